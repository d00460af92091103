// Damaged and extreme metafiles: records built by hand whose sizes, counts,
// offsets and coordinates are out of bounds, played onto bitmaps, onto new
// recordings and onto PDF pages.
#include <gtest/gtest.h>

#include "tools.h"
#include <gdi/gdiextra.h>
#include <wingdi.h>
#include <winspool.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const int W = 192, H = 144;  // 5080 x 3810 hundredths of a millimetre at 96 dpi
const RECT kAll{0, 0, W, H};

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }

// An enhanced metafile made record by record, its frame the canvas at 96 dpi.
struct Emf {
  Bytes body;
  DWORD records = 0;
  // A record: its type, then its fields after the size.
  void rec(DWORD type, const Bytes& fields) {
    put32(body, type);
    put32(body, DWORD(8 + fields.size()));
    body.insert(body.end(), fields.begin(), fields.end());
    ++records;
  }
  Bytes bytes(RECT frame = {0, 0, 5080, 3810}) const {
    Bytes all = body;
    put32(all, 14);  // EMR_EOF
    put32(all, 20);
    put32(all, 0), put32(all, 16), put32(all, 20);
    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    h.nSize = sizeof h;
    h.rclBounds = {0, 0, W - 1, H - 1};
    h.rclFrame = {frame.left, frame.top, frame.right, frame.bottom};
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nBytes = DWORD(sizeof h + all.size());
    h.nRecords = records + 2;
    h.nHandles = 4;
    h.szlDevice = {W, H};
    h.szlMillimeters = {51, 38};
    h.szlMicrometers = {50800, 38100};
    Bytes out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    out.insert(out.end(), all.begin(), all.end());
    return out;
  }
};

Bytes fields(std::initializer_list<int64_t> values) {
  Bytes b;
  for (int64_t v : values) put32(b, uint32_t(v));
  return b;
}

// A 4 x 3 24-bit bottom-up DIB, header then bits: columns red, green,
// blue, white.
Bytes dib4x3() {
  Bytes b = fields({40, 4, 3, 1 | (24 << 16), BI_RGB, 0, 0, 0, 0, 0});
  for (int row = 0; row < 3; ++row)
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)})
      b.push_back(GetBValue(c)), b.push_back(GetGValue(c)), b.push_back(GetRValue(c));
  return b;
}

// EMR_STRETCHDIBITS: destination, source and the DIB at `offBmi` from the
// record's start (padding before it as needed).
Bytes stretchDiBits(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const Bytes& dib, DWORD offBmi = 80) {
  Bytes f = fields({0, 0, W, H, x, y, xs, ys, ws, hs, offBmi, 40, offBmi + 40, int64_t(dib.size() - 40),
                    DIB_RGB_COLORS, SRCCOPY, w, h});
  f.resize(offBmi - 8, 0);
  f.insert(f.end(), dib.begin(), dib.end());
  while (f.size() % 4) f.push_back(0);
  return f;
}

struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(W, H, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  Canvas() { FillRect(dc, &kAll, (HBRUSH)GetStockObject(WHITE_BRUSH)); }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
  std::vector<BYTE> bits() const {
    std::vector<BYTE> v(W * H * 4);
    GetBitmapBits(bmp, (LONG)v.size(), v.data());
    return v;
  }
};

BOOL play(HDC dc, const Bytes& emf) {
  HENHMETAFILE h = SetEnhMetaFileBits(UINT(emf.size()), emf.data());
  EXPECT_TRUE(h);
  BOOL ok = PlayEnhMetaFile(dc, h, &kAll);
  DeleteEnhMetaFile(h);
  return ok;
}

// Records onto a new enhanced metafile what playing `emf` draws; its bytes.
Bytes rerecord(const Bytes& emf) {
  RECT frame{0, 0, 5080, 3810};
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  play(rec, emf);
  HENHMETAFILE again = CloseEnhMetaFile(rec);
  Bytes out(GetEnhMetaFileBits(again, 0, nullptr));
  GetEnhMetaFileBits(again, UINT(out.size()), out.data());
  DeleteEnhMetaFile(again);
  return out;
}

TEST(DamagedMetafile, AHugeSourceIsRecordedAsThePartOfTheBitmapItCovers) {
  // Source rectangles reaching far past a 4 x 3 bitmap: what is recorded
  // is the bitmap's part, drawn where the whole source would put it.
  struct {
    int xs, ys, ws, hs;
  } sources[] = {{0, 0, 8, 3}, {-4, 0, 8, 3}, {0, 0, 4, 1354830116}, {2, -1, 2, INT_MAX}};
  for (const auto& s : sources) {
    SCOPED_TRACE(std::to_string(s.xs) + "," + std::to_string(s.ys) + " " + std::to_string(s.ws) + "x" +
                 std::to_string(s.hs));
    Emf e;
    e.rec(81, stretchDiBits(10, 20, 160, 60, s.xs, s.ys, s.ws, s.hs, dib4x3()));
    const Bytes original = e.bytes();
    const Bytes again = rerecord(original);
    EXPECT_LT(again.size(), 2000u) << "no more than the bitmap is recorded";
    Canvas direct, replayed;
    EXPECT_TRUE(play(direct.dc, original));
    EXPECT_TRUE(play(replayed.dc, again));
    EXPECT_EQ(direct.bits(), replayed.bits());
  }
  // Half the source beyond the bitmap's right edge leaves the right half of
  // the destination as it was.
  Emf e;
  e.rec(81, stretchDiBits(10, 20, 160, 60, 0, 0, 8, 3, dib4x3()));
  Canvas c;
  play(c.dc, rerecord(e.bytes()));
  EXPECT_EQ(c.at(15, 50), RGB(255, 0, 0));
  EXPECT_EQ(c.at(75, 50), RGB(255, 255, 255));
  EXPECT_EQ(c.at(120, 50), RGB(255, 255, 255)) << "nothing beyond the bitmap";
}

TEST(DamagedMetafile, AWindowsMetafileRecordingRefusesASourceItsWordsCannotHold) {
  // 40 000 x 1 pixels at one bit: positions and sizes of a WMF record are
  // 16-bit words.
  std::vector<uint8_t> bits(40000 / 8 + 4, 0xF0);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } bmi{{sizeof(BITMAPINFOHEADER), 40000, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  HDC rec = CreateMetaFileA(nullptr);
  EXPECT_EQ(StretchDIBits(rec, 0, 0, 100, 10, 0, 0, 40000, 1, bits.data(), reinterpret_cast<BITMAPINFO*>(&bmi),
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(StretchDIBits(rec, 0, 0, 100, 10, 0, 0, 30000, 1, bits.data(), reinterpret_cast<BITMAPINFO*>(&bmi),
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  HMETAFILE mf = CloseMetaFile(rec);
  Bytes b(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, UINT(b.size()), b.data());
  DeleteMetaFile(mf);
  // The header, one STRETCHDIB of 30 000 columns and the end.
  EXPECT_LT(b.size(), 18 + 30000 / 8 + 200);
  EXPECT_GT(b.size(), 18 + 30000 / 8);
}

TEST(DamagedMetafile, BitmapRecordsAreCheckedAgainstTheirRecord) {
  Canvas c;
  const COLORREF white = RGB(255, 255, 255);
  auto untouched = [&] { return c.at(20, 30) == white && c.at(100, 60) == white; };
  // Sizes the record cannot hold, counted in 64 bits: the record is left out.
  Bytes wide = dib4x3();
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000, 3}, {4, 0x80000000},
                      {0x40000000, 0x40000000}, {4, 4}}) {
    std::memcpy(&wide[4], &w, 4);
    std::memcpy(&wide[8], &h, 4);
    Emf e;
    e.rec(81, stretchDiBits(10, 20, 160, 60, 0, 0, 4, 3, wide));
    EXPECT_TRUE(play(c.dc, e.bytes())) << w << " x " << h;
    EXPECT_TRUE(untouched()) << w << " x " << h;
  }
  // Offsets and sizes past the record.
  for (int field : {10, 11, 12, 13}) {
    Bytes f = stretchDiBits(10, 20, 160, 60, 0, 0, 4, 3, dib4x3());
    for (uint32_t v : {0xFFFFFFF0u, 0x7FFFFFFFu, 4u}) {
      std::memcpy(&f[size_t(field) * 4], &v, 4);
      Emf e;
      e.rec(81, f);
      EXPECT_TRUE(play(c.dc, e.bytes())) << field << " " << v;
      EXPECT_TRUE(untouched()) << field << " " << v;
    }
  }
  // The same in a WMF STRETCHDIB: width and height of 2^31 - 1.
  Bytes wmf(18, 0);
  Bytes params;
  put32(params, SRCCOPY), put16(params, DIB_RGB_COLORS);
  for (int v : {3, 4, 0, 0, 60, 160, 20, 10}) put16(params, uint16_t(v));
  Bytes bad = dib4x3();
  std::memset(&bad[4], 0x7F, 3), bad[7] = 0x7F;
  std::memset(&bad[8], 0x7F, 3), bad[11] = 0x7F;
  params.insert(params.end(), bad.begin(), bad.end());
  put32(wmf, uint32_t(3 + params.size() / 2)), put16(wmf, 0x0F43);
  wmf.insert(wmf.end(), params.begin(), params.end());
  put32(wmf, 3), put16(wmf, 0);
  METAHEADER mh{1, 9, 0x300, uint32_t(wmf.size() / 2), 0, uint32_t(3 + params.size() / 2), 0};
  std::memcpy(wmf.data(), &mh, sizeof mh);
  HMETAFILE mf = SetMetaFileBitsEx(UINT(wmf.size()), wmf.data());
  ASSERT_TRUE(mf);
  EXPECT_TRUE(PlayMetaFile(c.dc, mf));
  EXPECT_TRUE(untouched());
  DeleteMetaFile(mf);
}

TEST(DamagedMetafile, ABitmapHeaderAtAnUnalignedOffsetDrawsAsAnAlignedOne) {
  Canvas aligned, unaligned;
  Emf a, u;
  a.rec(81, stretchDiBits(10, 20, 160, 60, 0, 0, 4, 3, dib4x3(), 80));
  u.rec(81, stretchDiBits(10, 20, 160, 60, 0, 0, 4, 3, dib4x3(), 81));
  EXPECT_TRUE(play(aligned.dc, a.bytes()));
  EXPECT_TRUE(play(unaligned.dc, u.bytes()));
  EXPECT_EQ(aligned.at(15, 50), RGB(255, 0, 0));
  EXPECT_EQ(aligned.bits(), unaligned.bits());
}

TEST(DamagedMetafile, ABitBltRecordDrawsItsBitmap) {
  // EMR_BITBLT: bounds, destination 10,20 40x30, SRCCOPY, source 0,0,
  // its transform and background, then usage, the DIB's offsets and sizes.
  const Bytes dib = dib4x3();
  Bytes f = fields({0, 0, W, H, 10, 20, 4, 3, SRCCOPY, 0, 0});
  for (float v : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put32(f, u);
  }
  Bytes tail = fields({0, DIB_RGB_COLORS, 8 + 92, 40, 8 + 92 + 40, int64_t(dib.size() - 40)});
  f.insert(f.end(), tail.begin(), tail.end());
  ASSERT_EQ(f.size(), 92u);
  f.insert(f.end(), dib.begin(), dib.end());
  while (f.size() % 4) f.push_back(0);
  Emf e;
  e.rec(76, f);
  Canvas c;
  EXPECT_TRUE(play(c.dc, e.bytes()));
  EXPECT_EQ(c.at(10, 20), RGB(255, 0, 0));
  EXPECT_EQ(c.at(11, 22), RGB(0, 255, 0));
  EXPECT_EQ(c.at(13, 21), RGB(255, 255, 255));
  EXPECT_EQ(c.at(14, 21), RGB(255, 255, 255)) << "past the bitmap";
}

TEST(DamagedMetafile, ExtremeCoordinatesAndEmptyTextsPlayWithoutOverflow) {
  Canvas c;
  // A frame from INT_MIN to 10 000.
  Emf frame;
  frame.rec(43, fields({10, 10, 50, 50}));  // EMR_RECTANGLE
  EXPECT_TRUE(play(c.dc, frame.bytes({INT_MIN, 0, 10000, 3810})));
  // A wide pen along lines from the far ends of the coordinate range.
  Emf lines;
  lines.rec(38, fields({1, PS_SOLID, 3, 0, RGB(0, 0, 255)}));  // EMR_CREATEPEN 1, width 3
  lines.rec(37, fields({1}));
  lines.rec(7, fields({0, 0, W, H, 2, 4, 2, 2, INT_MIN, 40, 100, 40, INT_MAX, INT_MIN, INT_MIN, INT_MAX}));
  EXPECT_TRUE(play(c.dc, lines.bytes()));
  EXPECT_EQ(c.at(50, 40), RGB(0, 0, 255));
  // A text of no characters with a spacing array.
  Emf text;
  text.rec(84, fields({0, 0, W, H, GM_COMPATIBLE, 0, 0, 20, 20, 0, 76, 0, 0, 0, 0, 0, 76}));
  EXPECT_TRUE(play(c.dc, text.bytes()));
  // One character (a surrogate pair, two spacings that no int sums) at the
  // far left end, played onto a recording.
  Emf far;
  Bytes f = fields({0, 0, W, H, GM_COMPATIBLE, 0, 0, INT_MIN, 20, 2, 76, 0, 0, 0, 0, 0, 80, 0xD83D | (0xDE00 << 16),
                    INT_MAX, INT_MAX});
  far.rec(84, f);
  EXPECT_GT(rerecord(far.bytes()).size(), sizeof(ENHMETAHEADER));
}

TEST(DamagedMetafile, ExtentsScaledPastTheirRangeAreRefused) {
  Canvas c;
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowExtEx(c.dc, 400, 300, nullptr);
  SetViewportExtEx(c.dc, 200, 150, nullptr);
  struct {
    int xn, xd, yn, yd;
  } factors[] = {{12582984, 1, 1, 1}, {1, 1, INT_MAX, 1}, {INT_MIN, -1, 1, 1}, {1, 0, 1, 1}, {1, 1000, 1, 1}};
  for (const auto& f : factors) {
    EXPECT_FALSE(ScaleWindowExtEx(c.dc, f.xn, f.xd, f.yn, f.yd, nullptr));
    EXPECT_FALSE(ScaleViewportExtEx(c.dc, f.xn, f.xd, f.yn, f.yd, nullptr));
  }
  SIZE w{}, v{};
  GetWindowExtEx(c.dc, &w);
  GetViewportExtEx(c.dc, &v);
  EXPECT_EQ(w.cx, 400);
  EXPECT_EQ(w.cy, 300);
  EXPECT_EQ(v.cx, 200);
  EXPECT_EQ(v.cy, 150);
  EXPECT_TRUE(ScaleViewportExtEx(c.dc, 3, 2, 1, 3, nullptr));
  GetViewportExtEx(c.dc, &v);
  EXPECT_EQ(v.cx, 300);
  EXPECT_EQ(v.cy, 50);
}

TEST(DamagedMetafile, ARegionFarLargerThanTheBitmapFillsJustTheBitmap) {
  // EMR_FILLRGN of one rectangle of 2^31 x 2^31 pixels with a red brush.
  Emf e;
  e.rec(39, fields({1, BS_SOLID, RGB(255, 0, 0), 0}));
  Bytes f = fields({0, 0, W, H, 48, 1, sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, 16, -(1 << 30), -(1 << 30),
                    1 << 30, 1 << 30, -(1 << 30), -(1 << 30), 1 << 30, 1 << 30});
  e.rec(71, f);
  Canvas c;
  EXPECT_TRUE(play(c.dc, e.bytes()));
  EXPECT_EQ(c.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.at(W - 1, H - 1), RGB(255, 0, 0));
}

TEST(DamagedMetafile, ARegionsRectanglesMakeOneRegionInAnyOrder) {
  // A checkerboard of 40 x 40 squares, listed as a region lists them (by
  // bands, left to right), backwards, and with overlapping copies.
  std::vector<RECT> rects;
  for (int y = 0; y < 40; ++y)
    for (int x = y % 2; x < 40; x += 2) rects.push_back({x * 4, y * 4, x * 4 + 4, y * 4 + 4});
  auto region = [](const std::vector<RECT>& rs) {
    Bytes data = fields({sizeof(RGNDATAHEADER), RDH_RECTANGLES, int64_t(rs.size()), int64_t(rs.size() * 16), 0, 0,
                         160, 160});
    for (const RECT& r : rs) {
      Bytes f = fields({r.left, r.top, r.right, r.bottom});
      data.insert(data.end(), f.begin(), f.end());
    }
    return ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
  };
  HRGN banded = region(rects);
  std::vector<RECT> backwards(rects.rbegin(), rects.rend()), doubled = rects;
  doubled.insert(doubled.end(), rects.begin(), rects.begin() + 100);
  HRGN fromBackwards = region(backwards), fromDoubled = region(doubled);
  HRGN combined = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN one = CreateRectRgnIndirect(&r);
    CombineRgn(combined, combined, one, RGN_OR);
    DeleteObject(one);
  }
  ASSERT_TRUE(banded && fromBackwards && fromDoubled);
  EXPECT_TRUE(EqualRgn(banded, combined));
  EXPECT_TRUE(EqualRgn(fromBackwards, combined));
  EXPECT_TRUE(EqualRgn(fromDoubled, combined));
  EXPECT_TRUE(PtInRegion(banded, 1, 1));
  EXPECT_FALSE(PtInRegion(banded, 5, 1));
  for (HRGN g : {banded, fromBackwards, fromDoubled, combined}) DeleteObject(g);
}

TEST(DamagedMetafile, RecordsRunningPastTheEndEndThePlaybackWithAnError) {
  Emf e;
  e.rec(43, fields({10, 10, 50, 50}));
  Bytes b = e.bytes();
  // The rectangle's size made to run past the end of the file.
  const uint32_t huge = 0xFFFFFFF0;
  std::memcpy(&b[sizeof(ENHMETAHEADER) + 4], &huge, 4);
  Canvas c;
  EXPECT_FALSE(play(c.dc, b));
  EXPECT_EQ(c.at(30, 30), RGB(255, 255, 255));
}

class DamagedMetafilePrint : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = gditest::usePrinters("damaged_print", [](const fs::path&) {
      return std::string("[Printers]\nDefault=Page\nNames=Page\n\n[Page]\nPaper=9\nResolution=300\n");
    });
  }
  void TearDown() override { GdiSetPrinterSettingsFile(nullptr); }
};

TEST_F(DamagedMetafilePrint, LinesFromFarOffThePageKeepTheirDashes) {
  if (!gditest::haveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  // Two dashed lines across the page: one from 40 000 pixels left of it,
  // cut before it is drawn, one from 97 dash periods (75 pixels each at
  // 300 dpi) nearer, drawn whole. On the page their dashes are the same.
  const fs::path pdf = dir / "lines.pdf";
  HDC dc = CreateDC(nullptr, "Page", nullptr, nullptr);
  ASSERT_TRUE(dc);
  DOCINFOA di{sizeof di, "lines", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, dashed);
  MoveToEx(dc, -40000, 300, nullptr);
  LineTo(dc, 2000, 300);
  MoveToEx(dc, -40000 + 97 * 75, 600, nullptr);
  LineTo(dc, 2000, 600);
  // And a line from far beyond the coordinates cairo holds.
  MoveToEx(dc, -1000000000, 900, nullptr);
  LineTo(dc, 1000000000, 900);
  SelectObject(dc, old);
  DeleteObject(dashed);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_LT(fs::file_size(pdf), 100000u);
  int status = 0;
  gditest::run("pdftoppm -r 300 -gray -singlefile " + pdf.string() + " " + (dir / "lines").string(), &status);
  ASSERT_EQ(status, 0);
  // The page as a grey map (P5), and its rows that hold the lines.
  std::ifstream in(dir / "lines.pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  in >> magic >> width >> height >> depth;
  in.get();
  ASSERT_EQ(magic, "P5");
  std::vector<uint8_t> page(size_t(width) * height);
  in.read(reinterpret_cast<char*>(page.data()), std::streamsize(page.size()));
  std::vector<int> rows;
  for (int y = 0; y < height; ++y) {
    int dark = 0;
    for (int x = 0; x < width; ++x) dark += page[size_t(y) * width + x] < 128;
    if (dark > 500 && (rows.empty() || y > rows.back() + 1)) rows.push_back(y);
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1] - rows[0], 300);
  EXPECT_EQ(rows[2] - rows[1], 300);
  // Each line starts 25 pixels into a dash period where the page begins.
  const int end = std::min(width, 1900);
  auto row = [&](int y) { return std::vector<uint8_t>(&page[size_t(y) * width], &page[size_t(y) * width + end]); };
  EXPECT_EQ(row(rows[0]), row(rows[1]));
  EXPECT_EQ(row(rows[0]), row(rows[2]));
}

}  // namespace
