// The render converters over an engine that answers as told: the depth a
// request gets, the flags and colours the engine sees, the colour table of a
// two-colour picture, and what is refused.
#include <algorithm>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <gdi/gdiextra.h>

#include "fixture.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVContext.h"
#include "quor/RenderOptions.h"
#include "quor/ZEPHException.h"
#include "ctlbase/document.h"
#include "ctlbase/panband.h"
#include "ctlbase/panmeta.h"
#include "quor/QuorServerApp.h"
#include "viewcore/panstorage.h"

using namespace quortest;

namespace {

tagPAN_Rect Range(double w, double h) { return tagPAN_Rect{{0, 0, 0}, {w, h, 0}}; }

struct Png {
  int depth = 0, colourType = 0;
  std::vector<uint8_t> plte;
};

Png Header(const CPanMemoryStorage& storage) {
  Png png;
  const uint8_t* b = storage.GetBuffer();
  const long n = storage.GetBufferSize();
  if (!b || n < 33) return png;
  png.depth = b[24];
  png.colourType = b[25];
  for (long i = 8; i + 8 < n;) {
    const long length = long(b[i]) << 24 | long(b[i + 1]) << 16 | long(b[i + 2]) << 8 | long(b[i + 3]);
    if (std::string(reinterpret_cast<const char*>(b + i + 4), 4) == "PLTE")
      png.plte.assign(b + i + 8, b + i + 8 + length);
    i += 12 + length;
  }
  return png;
}

TEST(RenderTest, AnInvalidDocumentIsRefusedAndNothingIsWritten) {
  FakeContext f;
  f.engine().kind = 0;
  quor::CCvtDIB dib(&f.control());
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  try {
    dib.Render(Range(10, 10), Range(10, 10), "PNG", storage);
    FAIL() << "no exception";
  } catch (const ZEPHException& e) {
    EXPECT_STREQ(e.what(), "CCvtDIB::Render: Invalid file info");
  }
  EXPECT_EQ(storage.GetBufferSize(), 0);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_RENDERONTODC), 0);
}

TEST(RenderTest, TheDepthFollowsFormatModesAndDocument) {
  const struct {
    const char* what;
    const char* format;
    uint32_t modes;
    uint32_t hints;
    uint8_t forceToBlack;
    int depth, colourType;
  } cases[] = {
      {"monochrome request", "PNG", 0x100, 0, 0, 1, 3},
      {"JPEG of a monochrome request is still true colour", "JPG", 0x100, 0, 0, 8, 2},
      {"several pages with force to black", "PNG", 0x100, PAN_HINT_MULTIPAGE, 1, 8, 2},
      {"several pages, plain monochrome", "PNG", 0x100, PAN_HINT_MULTIPAGE, 0, 1, 3},
  };
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().kind = 2;
    f.engine().hints = c.hints;
    quor::CCvtDIB dib(&f.control());
    dib.m_dwModes = c.modes;
    dib.m_bForceToBlack = c.forceToBlack;
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    ASSERT_TRUE(dib.Render(Range(100, 50), Range(40, 30), c.format, storage)) << c.what;
    if (std::string(c.format) == "JPG") {
      EXPECT_EQ(storage.GetBuffer()[0], 0xFF) << c.what;
      continue;
    }
    Png png = Header(storage);
    EXPECT_EQ(png.depth, c.depth) << c.what;
    EXPECT_EQ(png.colourType, c.colourType) << c.what;
  }
}

TEST(RenderTest, AOneBitRenderAsksForBlackOnWhiteAndRecoloursTheTable) {
  FakeContext f;
  f.engine().kind = 2;
  quor::CCvtDIB dib(&f.control());
  dib.m_dwModes = 0x100;
  dib.m_crBackground = RGB(0, 0, 255);
  dib.m_crForeground = RGB(255, 0, 0);
  dib.m_bTransparent = false;
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  ASSERT_TRUE(dib.Render(Range(100, 50), Range(40, 30), "PNG", storage));
  const PAN_CtlRenderOptions& r = f.engine().rendered;
  EXPECT_TRUE(r.dwFlags & 0x8) << "a vector drawing";
  EXPECT_TRUE(r.dwFlags & 0x100) << "a one-bit bitmap";
  EXPECT_EQ(r.rcDest.right, 40);
  EXPECT_EQ(r.rcDest.bottom, 30);
  // Engine colours: white and black for the render, then the saved ones again.
  const auto& set = f.engine().coloursSet;
  ASSERT_EQ(set.size(), 4u);
  EXPECT_EQ(set[0], std::make_pair(WPARAM(3), COLORREF(0xFFFFFF)));
  EXPECT_EQ(set[1], std::make_pair(WPARAM(2), COLORREF(0)));
  EXPECT_EQ(set[2], std::make_pair(WPARAM(3), COLORREF(0xC0C0C0)));
  EXPECT_EQ(set[3], std::make_pair(WPARAM(2), COLORREF(0xC0C0C0)));
  // The table: the black entry carries the foreground, the white one the background.
  Png png = Header(storage);
  ASSERT_EQ(png.plte.size(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(png.plte.begin(), png.plte.begin() + 3), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(png.plte.begin() + 3, png.plte.end()), (std::vector<uint8_t>{0, 0, 255}));
}

TEST(RenderTest, ATextDocumentsMetafileGetsAWhiteBackgroundUnlessTheRequestHasNone) {
  for (COLORREF requested : {COLORREF(0), COLORREF(RGB(10, 20, 30))}) {
    FakeContext f;
    f.engine().kind = 5;
    quor::RenderOptions o;
    o.strFormat = "WMF";
    o.dstRange = Range(50, 40);
    o.crBackground = requested;
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    f.context().fileRender(o, storage);
    EXPECT_GT(storage.GetBufferSize(), 18);
    ASSERT_FALSE(f.engine().coloursSet.empty());
    EXPECT_EQ(f.engine().coloursSet[0], std::make_pair(WPARAM(3), requested ? COLORREF(0xFFFFFF) : COLORREF(0)));
  }
}

TEST(RenderTest, FormatsAreComparedExactlyAndOversizedBitmapsAreRefused) {
  const struct {
    const char* format;
    double width, height;
    const char* message;
  } cases[] = {
      {"jpg", 10, 10, "Unsupported format: jpg"},
      {"emf", 10, 10, "Unsupported format: emf"},
      {"PNG", 40000, 10, "CCvtDIB::Render: Invalid bitmap size"},
      {"PNG", 20000, 20000, "CCvtDIB::Render: Invalid bitmap size"},
      {"PNG", 0.5, 10, "CCvtDIB::Render: Invalid bitmap size"},
  };
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().kind = 2;
    quor::RenderOptions o;
    o.strFormat = c.format;
    o.dstRange = Range(c.width, c.height);
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    try {
      f.context().fileRender(o, storage);
      ADD_FAILURE() << c.format << " " << c.width << ": no exception";
    } catch (const ZEPHException& e) {
      EXPECT_STREQ(e.what(), c.message) << c.format << " " << c.width;
    }
    EXPECT_EQ(storage.GetBufferSize(), 0) << c.format;
  }
}

}  // namespace

namespace {

TEST(RenderTest, ACellDocumentRendersWholeCellsAndCutsTheRequestedPartOut) {
  FakeContext f;
  f.engine().kind = 3;
  f.engine().colWidths = {10, 20, 20, 20, 20};
  f.engine().rowHeights = {10, 20, 20, 20, 20};
  f.engine().dims.nWidth = 4;
  f.engine().dims.nHeight = 4;
  quor::CCvtDIB dib(&f.control());
  dib.m_bTransparent = false;
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  // Columns 35..65 (inside the second to fourth columns), rows 0..20.
  const tagPAN_Rect source{{35, 0, 0}, {65, 20, 0}};
  ASSERT_TRUE(dib.Render(source, Range(300, 200), "PNG", storage));
  ASSERT_EQ(f.engine().renders.size(), 1u);
  const PAN_CtlRenderOptions& r = f.engine().renders[0];
  // x snapped out to the edges 30 and 70; the row headers are drawn since the
  // header column (10) lies left of it. y starts at the top: no column headers.
  EXPECT_DOUBLE_EQ(r.Range.min.x, 30);
  EXPECT_DOUBLE_EQ(r.Range.max.x, 70);
  EXPECT_DOUBLE_EQ(r.Range.min.y, 0);
  EXPECT_DOUBLE_EQ(r.Range.max.y, 30);
  EXPECT_EQ(r.dwFlags & 0x12000, 0x12000u);
  EXPECT_FALSE(r.dwFlags & 0x4000);
  EXPECT_TRUE(r.dwFlags & 0x1) << "cells are drawn with their background";
  // Scratch: 40 units at 10 px each plus the 100-px header, 30 rows at 10 px.
  EXPECT_EQ(r.rcDest.right, 500 - 1);
  EXPECT_EQ(r.rcDest.bottom, 300 - 1);
  EXPECT_NE(r.hDC, nullptr);
  ASSERT_GT(storage.GetBufferSize(), 24);
  const uint8_t* b = storage.GetBuffer();
  EXPECT_EQ(b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19], 300) << "the output has the requested width";
  EXPECT_EQ(b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23], 200);
}

// A printed page through the metafile converter; the render requests the
// engine saw.
std::vector<PAN_CtlRenderOptions> PrintPage(FakeContext& f, const RECT& page, int dpi, const tagPAN_Rect& target) {
  quor::CCvtMF mf(&f.control());
  mf.m_bPrinting = true;
  mf.m_printInfo.rcPrinterPage = page;
  mf.m_printInfo.nPrinterResX = mf.m_printInfo.nPrinterResY = dpi;
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  EXPECT_TRUE(mf.Render(Range(1000, 1500), target, "EMF", storage));
  EXPECT_GT(storage.GetBufferSize(), 0);
  return f.engine().renders;
}

TEST(RenderTest, PrintingARasterGoesThroughBandsWithinTheMemoryBudget) {
  const std::string banding = WriteProfile("banding.ini", "[OPTIONS]\nUseServerBanding=1\n");
  const RECT a4{0, 0, 4960, 7016};      // 600 dpi: about 97 square inches
  const RECT large{0, 0, 9000, 12000};  // 300 square inches
  const struct {
    const char* what;
    RECT page;
    const std::string* profile;
    int bands;
  } cases[] = {
      {"A4 is cut by the 1 MiB budget", a4, nullptr, 3},
      {"a large page is one band", large, nullptr, 1},
      {"a large page is banded with UseServerBanding", large, &banding, 3},
  };
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().kind = 1;
    f.engine().colorDepth = 24;
    if (c.profile) f.engine().profile = *c.profile;
    // 1200 x 1000 pixels of 3 bytes: 3 bands of 334, 334 and 332 rows.
    const auto renders = PrintPage(f, c.page, 600, Range(1200, 1000));
    ASSERT_EQ(int(renders.size()), c.bands) << c.what;
    double covered = 0;
    for (size_t i = 0; i < renders.size(); ++i) {
      const PAN_CtlRenderOptions& b = renders[i];
      const int rows = b.rcDest.bottom - b.rcDest.top;
      const int full = (1000 + c.bands - 1) / c.bands;
      EXPECT_EQ(rows, std::min(full, 1000 - int(i) * full)) << c.what << " band " << i;
      EXPECT_EQ(b.rcDest.right, 1200) << c.what;
      // Rasters walk up from the smallest y; the bands join without a gap.
      EXPECT_NEAR(b.Range.min.y, covered, 1e-9) << c.what << " band " << i;
      covered = b.Range.max.y;
    }
    EXPECT_NEAR(covered, 1500, 1e-9) << c.what;
  }
}

TEST(RenderTest, PrintingWithoutAResolutionUsesOneHundredFiftyAndAVectorDrawingWalksDown) {
  StartServer();
  WriteProfile("QuorServer.ini", "[OPTIONS]\nVecDirectRender=0\n");
  FakeContext f;
  f.engine().kind = 2;
  // At 150 dpi the 1500 x 1500 page is 100 square inches, so it is banded
  // without UseServerBanding. A vector drawing's bands hold 8 bits a pixel
  // within 5 MiB: 3000 x 4000 pixels give 2 bands.
  const auto renders = PrintPage(f, RECT{0, 0, 1500, 1500}, 0, Range(3000, 4000));
  WriteProfile("QuorServer.ini", "[OPTIONS]\n");
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_NEAR(renders[0].Range.max.y, 1500, 1e-9) << "from the top";
  EXPECT_NEAR(renders[0].Range.min.y, 750, 1e-9);
  EXPECT_NEAR(renders[1].Range.max.y, 750, 1e-9);
  EXPECT_NEAR(renders[1].Range.min.y, 0, 1e-9);
}

TEST(RenderTest, ADirectPrintCarriesPensAndResolutionAndTheMarkupsFollow) {
  FakeContext f;
  f.engine().kind = 2;
  quor::CCvtMF mf(&f.control());
  mf.m_bPrinting = true;
  mf.m_printInfo.rcPrinterPage = RECT{0, 0, 4960, 7016};
  mf.m_printInfo.nPrinterResX = 600;
  mf.m_printInfo.nPrinterResY = 300;
  mf.m_penWidths = {0.5, -1, 0};
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  ASSERT_TRUE(mf.Render(Range(100, 100), Range(400, 400), "EMF", storage));
  ASSERT_EQ(f.engine().renders.size(), 1u);
  const PAN_CtlRenderOptions& r = f.engine().renders[0];
  EXPECT_TRUE(r.dwFlags & 0x20000);
  EXPECT_FALSE(r.dwFlags & 0x1) << "a printed drawing has no background";
  EXPECT_EQ(r.nXRes, 600);
  EXPECT_EQ(r.nYRes, 300);
  EXPECT_EQ(r.nPenWidths, 3) << "the pen table goes with the page";
}

}  // namespace

// The engine walks the page into a DC that keeps its drawing; the pixels are
// made afterwards, when the document's guard is let go, so that other
// threads use the document meanwhile.
TEST(RenderTest, TheEngineDrawsIntoAKeptDrawingWhosePixelsAreMadeWithoutTheDocumentsGuard) {
  FakeContext f;
  f.engine().kind = 2;
  f.engine().colorDepth = 24;
  DOLVContext& context = f.context();
  bool deferring = false, madeWithoutGuard = false, made = false;
  f.engine().onRender = [&](const PAN_CtlRenderOptions& ro) {
    deferring = GdiIsDeferring(ro.hDC) != FALSE;
    GdiDrawMadeImage(ro.hDC, RECT{2, 2, 6, 6}, [&](uint32_t*) {
      made = true;
      std::thread([&] { madeWithoutGuard = context.TryLock3D().owns_lock(); }).join();
      return true;  // black: the rows come as zeros
    });
  };
  quor::RenderOptions options;
  options.strFormat = "DIB";
  options.nPage = 1;
  options.srcRange = Range(10, 10);
  options.dstRange = Range(8, 8);
  options.crBackground = 0xFFFFFF;
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  DOLVContext::C3DLock lock = context.Lock3D();
  context.fileRender(options, storage, &lock);
  EXPECT_TRUE(deferring) << "the engine drew pixels itself";
  EXPECT_TRUE(made);
  EXPECT_TRUE(madeWithoutGuard) << "the pixels were made under the document's guard";
  EXPECT_FALSE(lock.owns_lock());
  // The black square is in the picture.
  ASSERT_GT(storage.GetBufferSize(), 40);
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(storage.GetBuffer());
  const uint8_t* bits = storage.GetBuffer() + storage.GetBufferSize() - header->biSizeImage;
  EXPECT_NE(std::count(bits, bits + header->biSizeImage, bits[0]), long(header->biSizeImage));
}

namespace {

// A one-bit bitmap of 20 000 pixels a side is 50 MB, within the caps: it is
// made, drawn and encoded like a small one.
TEST(RenderTest, ALargeOneBitRenderWithinTheCapsIsMade) {
  FakeContext f;
  f.engine().kind = 2;
  quor::CCvtDIB dib(&f.control());
  dib.m_dwModes = 0x100;
  CPanMemoryStorage storage(nullptr, -1, 0, 1 << 20);
  ASSERT_TRUE(dib.Render(Range(100, 50), Range(20000, 20000), "PNG", storage));
  Png png = Header(storage);
  EXPECT_EQ(png.depth, 1);
  const uint8_t* b = storage.GetBuffer();
  EXPECT_EQ(uint32_t(b[16]) << 24 | uint32_t(b[17]) << 16 | uint32_t(b[18]) << 8 | b[19], 20000u);
}

}  // namespace

namespace {

// A memory storage that notes the threads that write into it.
class ThreadNotingStorage : public CPanMemoryStorage {
 public:
  ThreadNotingStorage() : CPanMemoryStorage(nullptr, -1, 0, 4096) {}
  int WriteBytes(const void* data, uint16_t n) override {
    threads.insert(GetCurrentThreadId());
    return CPanMemoryStorage::WriteBytes(data, n);
  }
  std::set<DWORD> threads;
};

// A band is made on the thread that asks for it: the rendering thread only
// copies its entities, and serves the other contexts meanwhile.
TEST(RenderTest, BandsAreMadeOnTheCallingThread) {
  StartServer();
  std::string json = R"({"kind": "vector", "pages": [{"width": 100, "height": 50, "entities": [)";
  for (int i = 0; i < 600; ++i)
    json += std::string(i ? "," : "") + R"({"type": "line", "points": [[0, 0], [10, )" + std::to_string(i % 50) + "]]}";
  std::ofstream("bands.json") << json << "]}]}";
  DOLVContext* context = createControl(WriteProfile("bands.ini", "[Options]\nResolveResources=0\n"));
  ASSERT_NE(context, nullptr);
  context->fileOpen(u"bands.json", u"", 0, "", true);
  const DWORD rendering = GetApplication()->GetDOLVThread()->m_dwThreadId;
  ASSERT_NE(rendering, GetCurrentThreadId());
  std::vector<uint8_t> state;
  for (int index : {0, 2}) {
    ThreadNotingStorage storage;
    PAN_CtlBand band{0, index, &storage, &state, nullptr};
    context->GetControl()->GetMetafileBand(&band);
    std::vector<ctlbase::Entity> entities;
    std::vector<ctlbase::Layer> layers;
    ASSERT_TRUE(ctlbase::LoadBandData(storage.GetBuffer(), size_t(storage.GetBufferSize()), entities, layers)) << index;
    EXPECT_EQ(entities.size(), index == 0 ? 256u : 88u);
    EXPECT_EQ(storage.threads, std::set<DWORD>{GetCurrentThreadId()}) << index;
  }
  delete context;
}

}  // namespace
