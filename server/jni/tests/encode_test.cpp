// Encoders of rendered bitmaps: the chunks and transparency a PNG carries,
// the row order of PNG and JPEG, JPEG's blocks, GIFs as Pillow decodes them,
// and storages that take fewer bytes than offered.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "fixture.h"
#include "quor/CvtOutput.h"
#include "viewcore/panstorage.h"

using namespace quortest;

namespace {

// Takes up to a budget of bytes and remembers the size of every write.
class TestStorage : public CPanStorage {
 public:
  // Without an argument the storage takes everything; a small budget plays a disk that fills up in
  // the middle of a picture.
  explicit TestStorage(size_t budget = SIZE_MAX) : budget_(budget) {}
  bool IsUsable() const override { return true; }
  int WriteBytes(const void* data, uint16_t n) override {
    // The size offered is noted before the budget cuts it, so writes can differ from what bytes
    // holds.
    writes.push_back(n);
    // The bytes held never exceed the budget, so the difference cannot wrap. With a budget of 100
    // a first write of 4096 takes 100, and the next one takes 0.
    size_t take = std::min<size_t>(n, budget_ - bytes.size());
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + take);
    return int(take);
  }
  int ReadBytes(void*, uint16_t) override { return 0; }
  // Neither seeking nor reading back works here, so an encoder has to produce its file strictly
  // from front to back.
  bool Seek(int, long) override { return false; }
  long GetPosition() const override { return long(bytes.size()); }
  long GetRemaining() const override { return 0; }

  std::vector<uint8_t> bytes;
  std::vector<uint16_t> writes;

 private:
  size_t budget_;
};

// What the tests compare of a PNG. Transparency is kept in one of two forms, by colour type: alpha
// values for palette entries, or a single colour key. The rows stay as the file packs them, eight
// pixels to a byte at 1 bit and red, green, blue at 24.
struct DecodedPng {
  int depth = 0, colourType = 0, width = 0, height = 0;
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;  // tRNS of a palette image
  bool hasColourKey = false;
  png_color_16 colourKey{};
  png_color_8 sbit{};
  std::vector<std::vector<png_byte>> rows;
};

// Reads the picture with libpng from memory, without any conversion, so depth, palette and row
// bytes are those the encoder wrote. A picture that fails to decode adds a test failure and gives
// an empty result.
DecodedPng Decode(const std::vector<uint8_t>& bytes) {
  DecodedPng out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Source {
    const std::vector<uint8_t>* data;
    size_t at;
  } source{&bytes, 0};
  // libpng reports errors by jumping back to this point, so it has to be set before the first
  // read. A fresh result is returned because the one being filled may be incomplete.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    ADD_FAILURE() << "the PNG does not decode";
    return DecodedPng{};
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep to, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    // png_error does not return, so a truncated file never reaches the copy below.
    if (s->at + n > s->data->size()) png_error(p, "short");
    std::memcpy(to, s->data->data() + s->at, n);
    s->at += n;
  });
  png_read_info(png, info);
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  out.depth = png_get_bit_depth(png, info);
  out.colourType = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int n = 0;
  // Copied, because the pointer leads into memory that libpng frees with the read structure.
  if (png_get_PLTE(png, info, &plte, &n)) out.palette.assign(plte, plte + n);
  png_bytep trans = nullptr;
  png_color_16p key = nullptr;
  int nTrans = 0;
  if (png_get_tRNS(png, info, &trans, &nTrans, &key)) {
    // The call fills both outputs, but only one has a meaning: the alpha list for a palette image,
    // the key colour for the others.
    if (out.colourType == PNG_COLOR_TYPE_PALETTE) {
      out.alpha.assign(trans, trans + nTrans);
    } else {
      out.hasColourKey = true;
      out.colourKey = *key;
    }
  }
  png_color_8p sbit = nullptr;
  if (png_get_sBIT(png, info, &sbit)) out.sbit = *sbit;
  // The packed length of a row: 2 bytes for 16 pixels at 1 bit, 15 for 5 pixels of RGB.
  const size_t rowBytes = png_get_rowbytes(png, info);
  out.rows.assign(size_t(out.height), std::vector<png_byte>(rowBytes));
  // One pass over the rows is enough only for a picture that is not interlaced.
  for (auto& row : out.rows) png_read_row(png, row.data(), nullptr);
  // Reads on to the end chunk, so damage after the last row fails the decoding too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

// A bitmap whose top row (stored last) differs from the others.
void MarkTopRow(quor::CCvtDIB& dib, uint8_t top, uint8_t rest) {
  // Bitmap rows are stored bottom first, so the top of a picture of 4 rows begins at 3 strides. An
  // encoder that forgets to turn the rows round shows the mark in its last row.
  const int h = dib.Header().biHeight;
  const size_t stride = dib.Stride();
  auto* bits = const_cast<uint8_t*>(dib.Bits());
  std::memset(bits, rest, stride * size_t(h));
  std::memset(bits + stride * size_t(h - 1), top, stride);
}

TEST(EncodeTest, AOneBitBitmapIsAPaletteImageWhoseBackgroundEntryIsClear) {
  FakeContext f;
  quor::CCvtDIB dib(&f.control());
  ASSERT_TRUE(dib.CreateBitmap(1, 16, 4));
  MarkTopRow(dib, 0x00, 0xFF);  // top row black, the rest white
  // White is entry 1 of the two-colour table, so that entry is the one expected to become clear
  // below.
  dib.m_crBackground = 0xFFFFFF;
  TestStorage storage;
  ASSERT_TRUE(quor::WritePNG(dib, 16, 4, storage));
  DecodedPng png = Decode(storage.bytes);
  EXPECT_EQ(png.depth, 1);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 2u);
  EXPECT_EQ(png.palette[0].red, 0);
  EXPECT_EQ(png.palette[1].red, 255);
  ASSERT_EQ(png.alpha.size(), 2u);
  // 255 is opaque and 0 clear: the black entry stays visible, the white background does not.
  EXPECT_EQ(png.alpha[0], 255);
  EXPECT_EQ(png.alpha[1], 0);
  EXPECT_EQ(png.sbit.red, 1);
  // One byte holds eight pixels here, so 0x00 means eight times entry 0, black.
  EXPECT_EQ(png.rows[0][0], 0x00) << "the first row is the top of the page";
  EXPECT_EQ(png.rows[1][0], 0xFF);
}

TEST(EncodeTest, ATrueColourBitmapIsRgbWithTheBackgroundAsColourKey) {
  FakeContext f;
  quor::CCvtDIB dib(&f.control());
  ASSERT_TRUE(dib.CreateBitmap(24, 5, 3));
  // Pixels are stored blue, green, red: the top row is pure blue.
  const size_t stride = dib.Stride();
  auto* bits = const_cast<uint8_t*>(dib.Bits());
  // Grey has equal bytes and cannot reveal swapped channels; the blue row set below can.
  std::memset(bits, 0x80, stride * 3);
  for (int x = 0; x < 5; ++x) {
    // The third stored row is the top one of a bitmap three rows high.
    uint8_t* p = bits + stride * 2 + size_t(x) * 3;
    p[0] = 255;
    p[1] = 0;
    p[2] = 0;
  }
  // Three different values, so that red and blue exchanged in the colour key would show.
  dib.m_crBackground = RGB(10, 20, 30);
  TestStorage storage;
  ASSERT_TRUE(quor::WritePNG(dib, 5, 3, storage));
  DecodedPng png = Decode(storage.bytes);
  EXPECT_EQ(png.depth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png.sbit.red, 8);
  EXPECT_EQ(png.sbit.blue, 8);
  ASSERT_TRUE(png.hasColourKey);
  EXPECT_EQ(png.colourKey.red, 10);
  EXPECT_EQ(png.colourKey.green, 20);
  EXPECT_EQ(png.colourKey.blue, 30);
  EXPECT_EQ(png.rows[0][0], 0);
  EXPECT_EQ(png.rows[0][2], 255) << "blue stays blue";
  EXPECT_EQ(png.rows[1][0], 0x80);

  // The same bitmap again: only the flag decides whether a key is written, while the background
  // colour stays set.
  dib.m_bTransparent = false;
  TestStorage opaque;
  ASSERT_TRUE(quor::WritePNG(dib, 5, 3, opaque));
  EXPECT_FALSE(Decode(opaque.bytes).hasColourKey);
}

TEST(EncodeTest, JpegIsWrittenInBlocksOf4096AndAShorterLastOne) {
  FakeContext f;
  quor::CCvtDIB dib(&f.control());
  ASSERT_TRUE(dib.CreateBitmap(24, 400, 300));
  auto* bits = const_cast<uint8_t*>(dib.Bits());
  // A pattern that compresses badly; a flat picture might fit into a single block and leave the
  // block size untested.
  for (size_t i = 0; i < dib.Stride() * 300; ++i) bits[i] = uint8_t(i * 7919 % 251);  // detail: many blocks
  TestStorage storage;
  ASSERT_TRUE(quor::WriteJPEG(dib, 400, 300, storage));
  // With fewer than two writes the loop below would check nothing.
  ASSERT_GE(storage.writes.size(), 2u);
  for (size_t i = 0; i + 1 < storage.writes.size(); ++i) EXPECT_EQ(storage.writes[i], 4096);
  EXPECT_LT(storage.writes.back(), 4096);
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(storage.bytes[0], 0xFF);
  EXPECT_EQ(storage.bytes[1], 0xD8);
}

// Neither encoder may report a storage that refused bytes as success.
TEST(EncodeTest, AStorageThatTakesFewerBytesFailsBothEncoders) {
  FakeContext f;
  // One depth each for the two-colour, the table and the true-colour bitmap, as their rows reach
  // the encoder in different forms.
  for (int depth : {1, 8, 24}) {
    quor::CCvtDIB dib(&f.control());
    ASSERT_TRUE(dib.CreateBitmap(depth, 64, 64));
    MarkTopRow(dib, 0x12, 0x34);
    TestStorage full;
    ASSERT_TRUE(quor::WritePNG(dib, 64, 64, full)) << depth;
    // Half of the size just measured, so the storage runs out in the middle of the file whatever
    // the depth compresses to.
    TestStorage shortStorage(full.bytes.size() / 2);
    EXPECT_FALSE(quor::WritePNG(dib, 64, 64, shortStorage)) << depth;
  }
  quor::CCvtDIB dib(&f.control());
  ASSERT_TRUE(dib.CreateBitmap(24, 64, 64));
  // Less than one block of 4096, so already the first full write is cut short.
  TestStorage shortStorage(100);
  EXPECT_FALSE(quor::WriteJPEG(dib, 64, 64, shortStorage));
}

// What Pillow reads from a GIF file: format, size, mode and the colour of
// its clear entry ("opaque" without one), then the red, green and blue of
// the top-left and the bottom-left pixel.
std::string PillowReads(const std::string& path) {
  // The script is closed before Python starts. It finds the clear colour by cutting three bytes
  // from the palette at three times the entry: entry 255 gives bytes 765 to 767.
  std::ofstream("gif_read.py") << "import sys\n"
                                  "from PIL import Image\n"
                                  "im = Image.open(sys.argv[1])\n"
                                  "t = im.info.get('transparency')\n"
                                  "clear = 'opaque' if t is None else 'clear %d %d %d' % tuple(im.getpalette()[3 * t:3 * t + 3])\n"
                                  "print(im.format, im.size[0], im.size[1], im.mode, clear)\n"
                                  "rgb = im.convert('RGB')\n"
                                  "print(*rgb.getpixel((0, 0)), *rgb.getpixel((0, im.size[1] - 1)))\n";
  // Error output is merged into the text, so a Python or Pillow failure appears in the comparison
  // instead of an empty string. The path stands in single quotes and must not contain one.
  FILE* pipe = popen(("/usr/bin/python3 gif_read.py '" + path + "' 2>&1").c_str(), "r");
  if (!pipe) return "no python";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

TEST(EncodeTest, GifsOfEveryDepthArePaletteImagesThatPillowDecodesTopRowFirst) {
  const struct {
    int depth;
    bool transparent;
    uint8_t top, rest;  // bytes of the top row and of the others
    const char* reads;
  } cases[] = {
      // 1 bit: a black top row over white; white is the clear colour.
      {1, true, 0x00, 0xFF, "GIF 16 4 P clear 255 255 255\n0 0 0 255 255 255\n"},
      {1, false, 0x00, 0xFF, "GIF 16 4 P opaque\n0 0 0 255 255 255\n"},
      // 8 bits: the default 256-colour table (entry 9 is (32, 32, 0), 255 white).
      {8, false, 9, 255, "GIF 16 4 P opaque\n32 32 0 255 255 255\n"},
      // 24 bits: reduced to a palette in which grey and white stay exact.
      {24, true, 0x80, 0xFF, "GIF 16 4 P clear 255 255 255\n128 128 128 255 255 255\n"},
  };
  FakeContext f;
  for (const auto& c : cases) {
    quor::CCvtDIB dib(&f.control());
    ASSERT_TRUE(dib.CreateBitmap(c.depth, 16, 4)) << c.depth;
    MarkTopRow(dib, c.top, c.rest);
    dib.m_crBackground = 0xFFFFFF;
    // Set on each round, since case by case it decides between "clear" and "opaque" in the
    // expected text.
    dib.m_bTransparent = c.transparent;
    TestStorage storage;
    ASSERT_TRUE(quor::WriteGIF(dib, 16, 4, storage)) << c.depth;
    // Depth and transparency both go into the name, so the two 1-bit cases do not overwrite each
    // other.
    const std::string path = "depth" + std::to_string(c.depth) + (c.transparent ? "t" : "") + ".gif";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(storage.bytes.data()), std::streamsize(storage.bytes.size()));
    // One comparison covers everything: size and mode on the first line, the top-left and
    // bottom-left pixels on the second, which shows the row order.
    EXPECT_EQ(PillowReads(path), c.reads) << "depth " << c.depth << (c.transparent ? ", transparent" : "");
  }
}

TEST(EncodeTest, AGifIntoAStorageThatTakesFewerBytesFails) {
  FakeContext f;
  quor::CCvtDIB dib(&f.control());
  ASSERT_TRUE(dib.CreateBitmap(8, 64, 64));
  auto* bits = const_cast<uint8_t*>(dib.Bits());
  // Varied bytes keep the file from shrinking to almost nothing, so that half of it is still a
  // real part of the picture.
  for (size_t i = 0; i < dib.Stride() * 64; ++i) bits[i] = uint8_t(i * 7919 % 251);
  TestStorage full;
  ASSERT_TRUE(quor::WriteGIF(dib, 64, 64, full));
  TestStorage shortStorage(full.bytes.size() / 2);
  EXPECT_FALSE(quor::WriteGIF(dib, 64, 64, shortStorage));
}

TEST(EncodeTest, TheNearestTableColourPrefersTheEarlierEntryOnATie) {
  RGBQUAD table[3] = {{0, 0, 10, 0}, {0, 0, 30, 0}, {255, 255, 255, 0}};  // blue, green, red, reserved
  // Red 20 lies 10 away from both 10 and 30, and the entry met first wins. The table puts blue
  // first, so its third number is the red.
  EXPECT_EQ(quor::NearestTableColour(table, 3, RGB(20, 0, 0)), RGB(10, 0, 0));
  EXPECT_EQ(quor::NearestTableColour(table, 3, RGB(250, 250, 250)), RGB(255, 255, 255));
  // Without a table there is nothing to choose from and the answer is white.
  EXPECT_EQ(quor::NearestTableColour(nullptr, 0, 0), COLORREF(0xFFFFFF));
}

}  // namespace

namespace {

// Rows of noise, of flat colour and of thin lines: what photographs and
// drawings give, in bands (uint8_t per byte of the bitmap's rows).
void Paint(quor::CCvtDIB& dib) {
  const int h = dib.Header().biHeight;
  const size_t stride = dib.Stride();
  auto* bits = const_cast<uint8_t*>(dib.Bits());
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = bits + stride * size_t(y);
    // Thirds of the height, counted from the bottom: with 700 rows, 0 to 233 are noise, 234 to 466
    // flat and 467 onwards lines.
    const int band = (y * 3 / h);
    for (size_t x = 0; x < stride; ++x) {
      // The product wraps at 32 bits, which unsigned arithmetic allows; the highest byte is the
      // one used.
      seed = seed * 1664525 + 1013904223;
      row[x] = band == 0 ? uint8_t(seed >> 24) : band == 1 ? uint8_t(0xFF) : uint8_t(x % 97 == 0 || y % 53 == 0 ? 0 : 0xFF);
    }
  }
}

}  // namespace

// Large bitmaps are deflated in strips on several threads: the picture and
// every chunk decode as the single-threaded libpng output does, noise and
// drawings alike, and a drawing stays about as small.
TEST(EncodeTest, AStripedPngDecodesAsTheSerialOneAtEveryDepth) {
  // The cases cover each form of transparency and its absence, with widths such as 1777 at 4 bits,
  // where the last byte of a row is only half used.
  const struct {
    int depth, width, height;
    bool transparent;
  } cases[] = {{24, 1100, 700, true}, {8, 1500, 900, false}, {4, 1777, 500, true}, {1, 3000, 1000, true}};
  FakeContext f;
  for (const auto& c : cases) {
    quor::CCvtDIB dib(&f.control());
    ASSERT_TRUE(dib.CreateBitmap(c.depth, c.width, c.height)) << c.depth;
    Paint(dib);
    dib.m_crBackground = 0xFFFFFF;
    dib.m_bTransparent = c.transparent;
    TestStorage serial, striped;
    ASSERT_TRUE(quor::WriteSerialPNG(dib, c.width, c.height, serial)) << c.depth;
    ASSERT_TRUE(quor::WriteStripedPNG(dib, c.width, c.height, striped, 7)) << c.depth;
    // The decoded pictures are compared and not the files, since the two compressed streams may
    // differ while the pixels agree.
    const DecodedPng a = Decode(serial.bytes), b = Decode(striped.bytes);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    EXPECT_EQ(a.depth, b.depth) << c.depth;
    EXPECT_EQ(a.colourType, b.colourType) << c.depth;
    ASSERT_EQ(a.palette.size(), b.palette.size()) << c.depth;
    for (size_t i = 0; i < a.palette.size(); ++i)
      EXPECT_TRUE(a.palette[i].red == b.palette[i].red && a.palette[i].green == b.palette[i].green &&
                  a.palette[i].blue == b.palette[i].blue)
          << c.depth << " entry " << i;
    EXPECT_EQ(a.alpha, b.alpha) << c.depth;
    EXPECT_EQ(a.hasColourKey, b.hasColourKey) << c.depth;
    EXPECT_EQ(a.colourKey.red, b.colourKey.red);
    EXPECT_EQ(a.colourKey.blue, b.colourKey.blue);
    EXPECT_EQ(a.sbit.red, b.sbit.red) << c.depth;
    // Compared inside EXPECT_TRUE so that a failure prints this message and not every row of both
    // pictures.
    EXPECT_TRUE(a.rows == b.rows) << "depth " << c.depth << ": the pictures differ";
  }
}

TEST(EncodeTest, LargeBitmapsAreStripedAndDrawingsStayAboutAsSmall) {
  FakeContext f;
  quor::CCvtDIB dib(&f.control());
  // 24 bits, 2400 x 2400: 17 MB of rows, a drawing's lines on white.
  ASSERT_TRUE(dib.CreateBitmap(24, 2400, 2400));
  auto* bits = const_cast<uint8_t*>(dib.Bits());
  // Black vertical lines stand every 150 pixels, and diagonals run where x + y is a multiple of
  // 400.
  for (int y = 0; y < 2400; ++y)
    for (int x = 0; x < 2400; ++x)
      std::memset(bits + dib.Stride() * size_t(y) + size_t(x) * 3, (x % 150 == 0 || (x + y) % 400 == 0) ? 0 : 0xFF, 3);
  // The stride is 2400 x 3 = 7200, so the rows hold 17,280,000 bytes. If the threshold rose above
  // that, the comparison with the striped file would lose its ground, so the test stops here.
  ASSERT_GE(uint64_t(dib.Stride()) * 2400, quor::kStripedPngBytes);
  TestStorage chosen, serial, striped;
  ASSERT_TRUE(quor::WritePNG(dib, 2400, 2400, chosen));
  ASSERT_TRUE(quor::WriteSerialPNG(dib, 2400, 2400, serial));
  ASSERT_TRUE(quor::WriteStripedPNG(dib, 2400, 2400, striped));
  // Equal bytes show which encoder WritePNG took; this needs the striped output to be the same on
  // each run, whatever the order of its threads.
  EXPECT_EQ(chosen.bytes, striped.bytes) << "a large bitmap is not striped";
  // Cutting the picture into strips may cost some compression, up to a fifth over the serial file.
  EXPECT_LT(double(striped.bytes.size()), 1.2 * double(serial.bytes.size()));
  EXPECT_TRUE(Decode(serial.bytes).rows == Decode(striped.bytes).rows);
  // Noise takes the fastest level after its first MiB and still decodes.
  Paint(dib);
  TestStorage noise;
  ASSERT_TRUE(quor::WriteStripedPNG(dib, 2400, 2400, noise, 3));
  const DecodedPng n = Decode(noise.bytes);
  ASSERT_EQ(n.rows.size(), 2400u);
  // The first and last rows, and the pairs on either side of one third and two thirds of the
  // height, where three equal strips would meet.
  for (int y : {0, 1, 799, 800, 1599, 1600, 2399}) {
    // Row 0 of the picture is the last stored one, 2399.
    const uint8_t* row = dib.Bits() + dib.Stride() * size_t(2399 - y);
    // Red is byte 0 in the PNG and byte 2 in the bitmap, and blue the reverse. The loop asserts,
    // so it stops at the first wrong pixel instead of reporting thousands.
    for (int x = 0; x < 2400; ++x)
      ASSERT_TRUE(n.rows[size_t(y)][size_t(x) * 3] == row[x * 3 + 2] && n.rows[size_t(y)][size_t(x) * 3 + 2] == row[x * 3])
          << "row " << y << " pixel " << x;
  }
}
