// Image readers: colour models, reduction while reading, size limits, memory
// after failed reads, non-regular files, and JSON documents sharing images.
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <new>

#include "fixture.h"
#include "rasterfixtures.h"

using namespace ctlbase;

namespace {
std::atomic<int64_t> g_newBytes{0};
}

// Every allocation of the program through operator new is counted.
void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_newBytes += int64_t(malloc_usable_size(p));
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  g_newBytes -= int64_t(malloc_usable_size(p));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
// The non-throwing forms too (temporary buffers of the standard library use
// them), so that no block is freed by a function that did not allocate it.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n ? n : 1);
  if (p) g_newBytes += int64_t(malloc_usable_size(p));
  return p;
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

// Bytes held by operator new (what C++ containers hold) and, without the
// address sanitizer, by malloc too.
size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return size_t(g_newBytes.load());
#else
  return size_t(g_newBytes.load()) + mallinfo2().uordblks;
#endif
}

using rasterfixtures::Rgba;

// Appends a PNG chunk.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  uint32_t n = uint32_t(data.size()), crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  for (uint32_t v : {n}) out += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out += body;
  out += {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
}

// An RGBA PNG; without pixels the file holds one short row of pixel data.
void WritePng(const std::string& path, int w, int h, const Rgba& px, bool interlaced = false) {
  ASSERT_TRUE(rasterfixtures::WritePng(path, w, h, px, interlaced));
  if (!px) {
    std::string row(size_t(w) * 4 + 1, '\0'), packed(compressBound(uLong(row.size())), '\0');
    uLongf n = uLongf(packed.size());
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(row.data()),
                       uLong(row.size())),
              Z_OK);
    std::string file;
    PutChunk(file, "IDAT", packed.substr(0, n));
    PutChunk(file, "IEND", "");
    std::ofstream(path, std::ios::binary | std::ios::app) << file;
  }
}

using rasterfixtures::JpegModel;

// A JPEG whose pixel (x, y) is px(x, y) (0xRRGGBB), stored in the given model.
void SaveJpeg(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& px,
               JpegModel model = JpegModel::Rgb) {
  ASSERT_TRUE(rasterfixtures::WriteJpeg(path, w, h, px, model));
}

int Channel(uint32_t px, int shift) { return int((px >> shift) & 0xFF); }

// Close enough for a JPEG round trip.
void ExpectColour(uint32_t got, uint32_t want, const std::string& what) {
  for (int s : {16, 8, 0}) EXPECT_NEAR(Channel(got, s), Channel(want, s), 24) << what;
}

uint32_t Halves(int x, int w) { return x < w / 2 ? 0xFF0000 : 0x0000FF; }

}  // namespace

TEST(ImageReaders, JpegColourModelsAllOpenAsRgb) {
  struct Case {
    JpegModel model;
    const char* name;
    int bits;
  } cases[] = {
      {JpegModel::Rgb, "rgb", 24},
      {JpegModel::Grey, "grey", 8},
      {JpegModel::AdobeYcck, "adobe-ycck", 32},
      {JpegModel::AdobeCmyk, "adobe-cmyk", 32},
      {JpegModel::PlainCmyk, "plain-cmyk", 32},
  };
  for (const Case& c : cases) {
    std::string path = std::string(c.name) + ".jpg";
    SaveJpeg(path, 32, 16, [](int x, int) { return Halves(x, 32); }, c.model);
    Raster r;
    std::string why;
    ASSERT_EQ(LoadJpegRaster(path, r, &why), PAN_ERR_NONE) << c.name << ": " << why;
    ASSERT_EQ(r.width, 32) << c.name;
    ASSERT_EQ(r.height, 16) << c.name;
    EXPECT_EQ(r.bitsPerPixel, c.bits) << c.name;
    uint32_t left = r.pixels[8 * 32 + 4], right = r.pixels[8 * 32 + 28];
    if (c.model == JpegModel::Grey) {
      EXPECT_NEAR(Channel(left, 16), 76, 12) << c.name;  // red's grey
      EXPECT_EQ(Channel(left, 16), Channel(left, 0)) << c.name;
      EXPECT_NEAR(Channel(right, 8), 28, 12) << c.name;  // blue's grey
    } else {
      ExpectColour(left, 0xFF0000, c.name);
      ExpectColour(right, 0x0000FF, c.name);
    }
  }
}

TEST(ImageReaders, LargeJpegsAreScaledByTheDecoderAndKeepTheirSize) {
  SaveJpeg("wide.jpg", 128, 64, [](int x, int) { return Halves(x, 128); });
  struct Case {
    int maxSide, width, height;
  } cases[] = {{128, 128, 64}, {64, 64, 32}, {20, 16, 8}, {5, 4, 2}};  // the last: 1/8, then halved
  for (const Case& c : cases) {
    Raster r;
    ASSERT_EQ(LoadJpegRaster("wide.jpg", r, nullptr, c.maxSide), PAN_ERR_NONE) << c.maxSide;
    EXPECT_EQ(r.width, c.width) << c.maxSide;
    EXPECT_EQ(r.height, c.height) << c.maxSide;
    EXPECT_EQ(r.FullWidth(), 128) << c.maxSide;
    EXPECT_EQ(r.FullHeight(), 64) << c.maxSide;
    ASSERT_EQ(r.pixels.size(), size_t(c.width) * size_t(c.height));
    ExpectColour(r.pixels[size_t(c.width) * size_t(c.height / 2)], 0xFF0000, "left");
    ExpectColour(r.pixels[size_t(c.width) * size_t(c.height / 2) + size_t(c.width) - 1], 0x0000FF, "right");
  }
}

TEST(ImageReaders, LargePngsAreReducedRowByRowAveragingBoxes) {
  // A one-pixel checkerboard of black and white on the left, red on the
  // right, a transparent column at the far right.
  auto px = [](int x, int y) -> uint32_t {
    if (x == 39) return 0x00000000;
    if (x >= 20) return 0xFFFF0000;
    return (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000;
  };
  for (bool interlaced : {false, true}) {
    std::string path = interlaced ? "board-i.png" : "board.png";
    WritePng(path, 40, 20, px, interlaced);
    Raster full;
    ASSERT_EQ(LoadPngRaster(path, full), PAN_ERR_NONE);
    ASSERT_EQ(full.width, 40);
    ASSERT_EQ(full.height, 20);
    bool same = true;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        uint32_t want = px(x, y) >> 24 ? px(x, y) & 0xFFFFFF : 0xFFFFFF;  // transparent shows paper
        same = same && full.pixels[size_t(y) * 40 + size_t(x)] == want;
      }
    EXPECT_TRUE(same) << path;

    Raster small;
    ASSERT_EQ(LoadPngRaster(path, small, nullptr, 8), PAN_ERR_NONE) << path;
    EXPECT_EQ(small.width, 8) << path;  // boxes of 5 x 5
    EXPECT_EQ(small.height, 4) << path;
    EXPECT_EQ(small.FullWidth(), 40) << path;
    EXPECT_EQ(small.FullHeight(), 20) << path;
    EXPECT_EQ(small.pixels[5], 0xFF0000u) << path;
    if (!interlaced) {
      // Thirteen of the 25 pixels of the first box are black.
      EXPECT_NEAR(Channel(small.pixels[0], 16), 12 * 255 / 25, 1);
      EXPECT_EQ(Channel(small.pixels[0], 16), Channel(small.pixels[0], 0));
    } else {
      // Interlaced images are sampled: the box's first pixel stands for it.
      EXPECT_EQ(small.pixels[0], 0u);
    }
  }
}

TEST(ImageReaders, ARasterDocumentKeepsTheImagesOwnSizeWhenReduced) {
  WritePng("strip.png", kMaxRasterSide + 904, 3, [](int x, int) { return x < 100 ? 0xFF00FF00 : 0xFFFFFFFF; });
  Quiet ctx;
  int error = -1;
  auto doc = LoadDocument("strip.png", ctx, error);
  ASSERT_TRUE(doc) << ctx.reason;
  const Page& page = doc->pages.at(0);
  EXPECT_EQ(page.extents.high.x, kMaxRasterSide + 904);
  EXPECT_EQ(page.extents.high.y, 3);
  const Raster& img = *page.entities.at(0).Content().image;
  EXPECT_EQ(img.width, (kMaxRasterSide + 904 + 1) / 2);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.pixels[0], 0x00FF00u);
}

TEST(ImageReaders, ImpossibleSizesAreRefusedBeforeAnythingIsAllocated) {
  // A few dozen bytes that declare huge images.
  WritePng("claims.png", 4096, 4096, nullptr);
  WritePng("giant.png", 40000, 40000, nullptr);
  SaveJpeg("ok.jpg", 8, 8, [](int, int) { return 0; });
  std::string jpeg = ReadAll("ok.jpg");
  // The frame header's height and width follow the SOF0 marker.
  size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  std::string claims = jpeg;
  claims[sof + 5] = char(0x75), claims[sof + 6] = char(0x30), claims[sof + 7] = char(0x75), claims[sof + 8] = char(0x30);
  std::ofstream("claims.jpg", std::ios::binary) << claims;

  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"claims.png", "image file too small for 4096 x 4096 pixels"},
      {"giant.png", "image too large: 40000 x 40000"},
      {"claims.jpg", "image file too small for 30000 x 30000 pixels"},
  };
  for (const Case& c : cases) {
    Raster r;
    std::string why;
    size_t before = AllocatedBytes();
    EXPECT_EQ(LoadImageRaster(c.file, r, &why), PAN_ERR_BADFORMAT) << c.file;
    EXPECT_EQ(why, c.reason);
    EXPECT_TRUE(r.pixels.empty());
    EXPECT_LT(AllocatedBytes(), before + (1u << 20)) << c.file;

    Quiet ctx;
    int error = 0;
    EXPECT_FALSE(LoadDocument(c.file, ctx, error));
    EXPECT_EQ(error, PAN_ERR_BADFORMAT);
    EXPECT_EQ(ctx.reason, c.reason);
  }
}

TEST(ImageReaders, FailedReadsLeaveNoMemoryBehind) {
  WritePng("noise.png", 64, 64, [](int x, int y) { return 0xFF000000u | uint32_t((x * 7919 + y * 104729) * 2654435761u >> 8); });
  std::string png = ReadAll("noise.png");
  ASSERT_GT(png.size(), 200u);
  std::ofstream("cut.png", std::ios::binary) << png.substr(0, png.size() / 2);
  std::string bad = png;
  bad[png.size() / 2] ^= 0x55;  // a CRC error inside the pixel data
  std::ofstream("flipped.png", std::ios::binary) << bad;
  SaveJpeg("photo.jpg", 64, 64, [](int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y * 4); });
  std::string jpeg = ReadAll("photo.jpg");
  std::ofstream("cut.jpg", std::ios::binary) << jpeg.substr(0, 200);

  for (const char* file : {"cut.png", "flipped.png", "cut.jpg"}) {
    Raster r;
    std::string why;
    EXPECT_EQ(LoadImageRaster(file, r, &why), PAN_ERR_BADFORMAT) << file;
    EXPECT_EQ(why.rfind("corrupt ", 0), 0u) << file << ": " << why;
    size_t before = AllocatedBytes();
    for (int i = 0; i < 200; ++i) LoadImageRaster(file, r, &why);
    size_t after = AllocatedBytes();
    // The rows of one 64 x 64 image alone are 16 KiB.
    EXPECT_LT(after, before + 16 * 1024) << file << " grew by " << (after - before) << " bytes";
  }
}

TEST(ImageReaders, OnlyRegularFilesAreOpened) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("nyx-ctl-" + std::to_string(getpid()));
  fs::create_directories(dir / "folder.json");
  std::string fifo = (dir / "pipe.png").string(), fifoJson = (dir / "pipe.json").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(fifoJson.c_str(), 0600), 0);
  std::ofstream(dir / "uses-pipe.json") << R"({"pages": [{"width": 5, "height": 5, "entities": [)"
                                           R"({"type": "image", "from": [0,0], "to": [1,1], "file": "pipe.png"}]}]})";
  struct Case {
    std::string path;
    std::string reason;
    int error;
  } cases[] = {
      {fifo, "not a regular file", PAN_ERR_FILENOTFOUND},
      {fifoJson, "not a regular file", PAN_ERR_FILENOTFOUND},
      {"/dev/null", "not a regular file", PAN_ERR_FILENOTFOUND},
      {(dir / "folder.json").string(), "file is a folder", PAN_ERR_FILENOTFOUND},
      {(dir / "none.png").string(), "file not found", PAN_ERR_FILENOTFOUND},
      {(dir / "uses-pipe.json").string(), "cannot read image " + fifo + ": not a regular file", PAN_ERR_BADFORMAT},
  };
  // A reader that opened a FIFO would wait for a writer for ever: the loads
  // run on a thread, and a writer is opened to free it if it hangs.
  auto loads = std::async(std::launch::async, [&] {
    std::vector<std::pair<int, std::string>> out;
    for (const Case& c : cases) {
      Quiet ctx;
      int error = 0;
      auto doc = LoadDocument(c.path, ctx, error);
      out.push_back({doc ? 0 : error, ctx.reason});
      Raster r;
      std::string why;
      out.push_back({LoadImageRaster(c.path, r, &why), why});
    }
    return out;
  });
  if (loads.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    for (const std::string& p : {fifo, fifoJson}) close(open(p.c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "a load waited on a FIFO";
  }
  auto results = loads.get();
  ASSERT_EQ(results.size(), std::size(cases) * 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(results[i * 2].first, cases[i].error) << cases[i].path;
    EXPECT_EQ(results[i * 2].second, cases[i].reason) << cases[i].path;
    if (cases[i].error == PAN_ERR_FILENOTFOUND) {
      EXPECT_EQ(results[i * 2 + 1].first, PAN_ERR_FILENOTFOUND) << cases[i].path;
      EXPECT_EQ(results[i * 2 + 1].second, cases[i].reason) << cases[i].path;
    }
  }
  fs::remove_all(dir);
}

TEST_F(EngineTest, AFifoIsRefusedByTheEngineWindow) {
  std::string dir = (std::filesystem::temp_directory_path() / ("nyx-fifo-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  std::string fifo = dir + "/plan.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Send(PAN_CTLM_SETFILE, 0xFFFF, fifo.c_str());
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_FILENOTFOUND);
  PAN_CtlFileInfo fi{};
  Send(PAN_CTLM_GETFILE, 0, &fi);
  EXPECT_EQ(fi.nType, 0);
  Send(PAN_CTLM_GETFILETYPE, 0, fifo.c_str());
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_FILENOTFOUND);
  std::filesystem::remove_all(dir);
}

TEST(JsonDocument, ImagesAreReadOncePerDocumentAndAByteOrderMarkIsAccepted) {
  WritePng("shared.png", 6, 4, [](int, int) { return 0xFF336699; });
  std::string text =
      "\xEF\xBB\xBF"
      R"({"pages": [{"width": 50, "height": 50, "entities": [
           {"type": "image", "from": [0, 0], "to": [10, 10], "file": "shared.png"},
           {"type": "image", "from": [20, 0], "to": [30, 10], "file": "./shared.png"}]},
         {"width": 50, "height": 50, "entities": [
           {"type": "image", "from": [0, 0], "to": [5, 5], "file": "shared.png"}]}]})";
  Document doc;
  Quiet q;
  std::string why;
  ASSERT_EQ(LoadJsonDocument(text, ".", q, doc, &why), PAN_ERR_NONE) << why;
  const auto& a = doc.pages.at(0).entities.at(0).Content().image;
  ASSERT_TRUE(a);
  EXPECT_EQ(a->pixels.at(0), 0x336699u);
  EXPECT_EQ(a.get(), doc.pages[0].entities.at(1).Content().image.get());
  EXPECT_EQ(a.get(), doc.pages.at(1).entities.at(0).Content().image.get());

  // The byte-order mark is also accepted in a file, found by its contents.
  std::ofstream("bom.doc", std::ios::binary) << "\xEF\xBB\xBF" << R"({"pages": [{"width": 5, "height": 5}]})";
  Quiet ctx;
  int error = -1;
  EXPECT_TRUE(LoadDocument("bom.doc", ctx, error)) << ctx.reason;
  EXPECT_EQ(error, PAN_ERR_NONE);
}

TEST(JsonDocument, ReasonsNameTheFault) {
  struct Case {
    std::string text;
    std::string reason;  // the start of the reason
  } cases[] = {
      {"{\"pages\": [{\"width\": 0, \"height\": 5}]}", "page 1 needs a size"},
      {"{\"pages\": [{\"width\": 5, \"height\": 5}, {\"width\": 5}]}", "page 2 needs a size"},
      {"{\"pages\": []}", "a document needs at least one page"},
      {"[1]", "the document is not an object"},
      {"{\"pages\": [{\"width\": 5, \"height\": 5, \"entities\": [{\"type\": \"spline\"}]}]}",
       "unknown entity type \"spline\""},
      {"{\"pages\": [{\"width\": 5, \"height\": 5, \"entities\": [{\"type\": \"line\", \"color\": \"#12345g\", "
       "\"points\": [[0,0],[1,1]]}]}]}",
       "bad colour in \"color\""},
      {"{\"pages\": [{\"width\": 5, \"height\": 5}], \"kind\": true}", "unknown kind"},
      {"{\"a\": " + std::string(100, '[') + std::string(100, ']') + "}", "nesting too deep"},
      {"{\"pages\": [{\"width\": 5, \"height\": 5}]} x", "malformed JSON at line 1, column 40"},
      {"{\"a\": \"\xff\"}", "malformed JSON"},
  };
  for (const Case& c : cases) {
    Document doc;
    Quiet q;
    std::string why;
    EXPECT_EQ(LoadJsonDocument(c.text, ".", q, doc, &why), PAN_ERR_BADFORMAT) << c.text;
    EXPECT_EQ(why.substr(0, c.reason.size()), c.reason) << c.text;
  }
}
