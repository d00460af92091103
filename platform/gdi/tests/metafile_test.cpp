// Metafiles: recording, bytes in the public record formats, playback equal
// to direct drawing, files read by an independent tool, damaged input.
#include <gtest/gtest.h>

#include "tools.h"
#include <wingdi.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using gditest::haveTool;
using gditest::run;

// Both sizes convert without a remainder (192 * 2540 / 96 = 5080, 144 * 2540 / 96 = 3810), so the
// whole-number frames of the EMF tests fit the canvas exactly.
const int W = 192, H = 144;  // 5080 x 3810 hundredths of a millimetre at 96 dpi

// The picture of the tests: lines, text and a filled polygon, with objects
// created, selected and deleted in between.
void drawPicture(HDC dc) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 0, 160));
  HBRUSH green = CreateSolidBrush(RGB(0, 180, 0));
  LOGFONTA lf{};
  lf.lfHeight = -16;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirectA(&lf);
  // The pen the DC came with is kept so that it can go back at the end. The test's own pens are
  // then no longer selected when they are deleted.
  HGDIOBJ oldPen = SelectObject(dc, red);
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 150, 30);
  POINT zig[] = {{5, 110}, {40, 60}, {75, 110}, {110, 60}};
  Polyline(dc, zig, 4);
  SelectObject(dc, wide);
  // Deleted in mid-picture, as soon as `wide` has replaced it in the DC. A recording must
  // therefore cope with an object that goes away while others stay in use.
  DeleteObject(red);
  HGDIOBJ oldBrush = SelectObject(dc, green);
  POINT tri[] = {{90, 40}, {150, 50}, {120, 100}};
  Polygon(dc, tri, 3);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(80, 0, 80));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 10, 35, "Metafile", 8);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(wide);
  DeleteObject(green);
  DeleteObject(font);
}

// A white W x H memory bitmap. Tests give each picture its own canvas and compare the bytes.
struct Canvas {
  HDC dc;
  HBITMAP bmp;
  Canvas() {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(W, H, 1, 32, nullptr);
    SelectObject(dc, bmp);
    RECT r{0, 0, W, H};
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  ~Canvas() {
    // The DC goes first: the bitmap is still selected into it, and a selected bitmap cannot be
    // deleted.
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  // Rows come without padding at four bytes a pixel, so pixel (x, y) starts at byte (y * W + x) *
  // 4 and the whole is 192 * 144 * 4 = 110592 bytes.
  std::vector<BYTE> bits() const {
    std::vector<BYTE> v(W * H * 4);
    GetBitmapBits(bmp, (LONG)v.size(), v.data());
    return v;
  }
};

// Compares the three colour bytes of each pixel and leaves out the fourth, which holds no colour.
// Only the length of `a` bounds the loop, so `b` must be at least as long.
int differingPixels(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    if (std::memcmp(&a[i], &b[i], 3) != 0) ++n;
  return n;
}

// Counts the pixels that are not pure white. Tests use it beside the comparison, because two blank
// canvases would also be equal.
int inkPixels(const std::vector<BYTE>& a) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    if (a[i] != 255 || a[i + 1] != 255 || a[i + 2] != 255) ++n;
  return n;
}

TEST(MetaFile, PlaybackEqualsDirectDrawing) {
  Canvas direct, played;
  drawPicture(direct.dc);
  HDC rec = CreateMetaFileA(nullptr);
  ASSERT_TRUE(rec);
  drawPicture(rec);
  HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_TRUE(mf);
  EXPECT_EQ(GetObjectType(rec), 0u);  // the recording DC is gone
  ASSERT_TRUE(PlayMetaFile(played.dc, mf));
  EXPECT_GT(inkPixels(direct.bits()), 500);
  EXPECT_EQ(differingPixels(direct.bits(), played.bits()), 0);

  // The bytes: a memory metafile header, records, and the end record.
  UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(GetMetaFileBitsEx(mf, size, bytes.data()), size);
  METAHEADER h;
  // Copied out rather than cast, since the byte buffer promises no alignment for the header's
  // wider fields.
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(h.mtType, 1);
  EXPECT_EQ(h.mtHeaderSize, 9);
  EXPECT_EQ(h.mtVersion, 0x0300);
  // mtSize counts 16-bit words, as does mtHeaderSize above: 9 words are the 18 bytes of the
  // header.
  EXPECT_EQ(h.mtSize * 2, size);
  // The end record is six bytes: a 32-bit size of 3 words, whose low byte is at size - 6, then a
  // zero function number in the last two bytes.
  EXPECT_EQ(bytes[size - 6], 3);  // the last record is the 3-word end record
  EXPECT_EQ(bytes[size - 2] | bytes[size - 1] << 8, 0);

  // The same bytes make the same picture again.
  HMETAFILE copy = SetMetaFileBitsEx(size, bytes.data());
  Canvas again;
  PlayMetaFile(again.dc, copy);
  EXPECT_EQ(differingPixels(direct.bits(), again.bits()), 0);
  DeleteMetaFile(copy);
  DeleteMetaFile(mf);
}

TEST(MetaFile, WindowsMetafileIsReadByAnIndependentConverter) {
  if (!haveTool("wmf2svg")) GTEST_SKIP() << "libwmf-bin is not installed";
  fs::path file = fs::absolute("picture.wmf"), svg = fs::absolute("picture.svg");
  // Leftovers of an earlier run go first, otherwise the check that the file exists could pass
  // without anything having been written.
  fs::remove(file), fs::remove(svg);
  HDC rec = CreateMetaFileA(file.c_str());
  // The WMF header holds no picture size, so these records tell a reader how large the picture is.
  // The canvas it is played on below is in MM_TEXT, where the window extent has no effect, so the
  // pixels can still be compared one to one.
  SetWindowOrgEx(rec, 0, 0, nullptr);
  SetWindowExtEx(rec, W, H, nullptr);
  drawPicture(rec);
  HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_TRUE(mf);
  ASSERT_TRUE(fs::exists(file));
  int status = -1;
  run("wmf2svg -o '" + svg.string() + "' '" + file.string() + "' 2>&1", &status);
  ASSERT_EQ(status, 0);
  std::ifstream in(svg);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The word must arrive as text and the shapes as shapes; a converter given only outlines or a
  // bitmap would not write these.
  EXPECT_NE(text.find("Metafile"), std::string::npos) << text;
  EXPECT_NE(text.find("<polygon"), std::string::npos) << text;
  EXPECT_NE(text.find("<polyline"), std::string::npos) << text;
  HMETAFILE loaded = GetMetaFileA(file.c_str());
  ASSERT_TRUE(loaded);
  Canvas direct, played;
  drawPicture(direct.dc);
  PlayMetaFile(played.dc, loaded);
  EXPECT_EQ(differingPixels(direct.bits(), played.bits()), 0);
  DeleteMetaFile(loaded);
  DeleteMetaFile(mf);
}

TEST(EnhMetaFile, PlaybackEqualsDirectDrawingAndScales) {
  Canvas direct, played;
  drawPicture(direct.dc);
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  // Frame of the picture in 0.01 mm at 96 dots per inch.
  RECT frame{0, 0, W * 2540 / 96, H * 2540 / 96};
  // The description is two strings, each ended by a zero, with another zero after both. The
  // literal's own terminator supplies that last one.
  HDC rec = CreateEnhMetaFileA(screen, nullptr, &frame, "test\0picture\0");
  drawPicture(rec);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_TRUE(emf);
  ENHMETAHEADER h;
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  EXPECT_EQ(h.dSignature, (DWORD)ENHMETA_SIGNATURE);
  EXPECT_EQ(h.nBytes, GetEnhMetaFileBits(emf, 0, nullptr));
  // The picture's lines start at x = 5 and reach x = 150, so the recorded bounds must take in at
  // least that span; pen width may widen them.
  EXPECT_LE(h.rclBounds.left, 5);
  EXPECT_GE(h.rclBounds.right, 150);
  RECT all{0, 0, W, H};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc, emf, &all));
  // Text positions come from per-character widths; allow a little drift.
  EXPECT_LE(differingPixels(direct.bits(), played.bits()), 60);
  EXPECT_GT(inkPixels(played.bits()), 500);

  // Played into half the size, the picture shrinks with it.
  Canvas half;
  // 96 x 72 pixels, the top left quarter of the canvas.
  RECT small{0, 0, W / 2, H / 2};
  PlayEnhMetaFile(half.dc, emf, &small);
  auto hb = half.bits();
  int inside = 0, outside = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const BYTE* p = &hb[(y * W + x) * 4];
      // White is background; what remains is counted by whether it lies in the small rectangle.
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      (x < W / 2 && y < H / 2 ? inside : outside)++;
    }
  // Both counts are needed: a blank playback would also leave nothing outside.
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);

  std::vector<BYTE> bytes(h.nBytes);
  GetEnhMetaFileBits(emf, (UINT)bytes.size(), bytes.data());
  HENHMETAFILE copy = SetEnhMetaFileBits((UINT)bytes.size(), bytes.data());
  Canvas again;
  PlayEnhMetaFile(again.dc, copy, &all);
  // Compared with the first playback, not with the direct drawing: any text drift is the same in
  // both, so no tolerance is needed.
  EXPECT_EQ(differingPixels(played.bits(), again.bits()), 0);
  DeleteEnhMetaFile(copy);
  DeleteEnhMetaFile(emf);
  DeleteDC(screen);
}

TEST(MetaFile, BitmapsAndPatternBrushesSurviveRecording) {
  HBITMAP src = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC sdc = CreateCompatibleDC(nullptr);
  SelectObject(sdc, src);
  // Sixteen different colours, from RGB(0, 255, 40) at i = 0 to RGB(240, 15, 40) at i = 15, so
  // that a swapped, flipped or shifted pixel shows.
  for (int i = 0; i < 16; ++i) SetPixel(sdc, i % 4, i / 4, RGB(i * 16, 255 - i * 16, 40));
  // The same calls go to the bitmap and to both recorders. The hatch brush is deleted inside, so
  // by playback its handle is gone and the metafile must carry the brush itself.
  auto draw = [&](HDC dc) {
    StretchBlt(dc, 10, 10, 40, 40, sdc, 0, 0, 4, 4, SRCCOPY);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 200));
    RECT r{60, 10, 100, 50};
    FillRect(dc, &r, hatch);
    DeleteObject(hatch);
    // Uses neither source nor brush: the result depends on what the target holds at playback, here
    // white turned black.
    PatBlt(dc, 110, 10, 20, 20, DSTINVERT);
  };
  Canvas direct, wmf, emf;
  draw(direct.dc);
  HDC rec = CreateMetaFileA(nullptr);
  draw(rec);
  HMETAFILE mf = CloseMetaFile(rec);
  PlayMetaFile(wmf.dc, mf);
  EXPECT_EQ(differingPixels(direct.bits(), wmf.bits()), 0);
  RECT frame{0, 0, W * 2540 / 96, H * 2540 / 96}, all{0, 0, W, H};
  HDC erec = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  draw(erec);
  HENHMETAFILE e = CloseEnhMetaFile(erec);
  PlayEnhMetaFile(emf.dc, e, &all);
  EXPECT_EQ(differingPixels(direct.bits(), emf.bits()), 0);
  DeleteMetaFile(mf);
  DeleteEnhMetaFile(e);
  DeleteDC(sdc);
  DeleteObject(src);
}

TEST(MetaFile, DamagedBytesAreRefusedOrPlayedSafely) {
  HDC rec = CreateMetaFileA(nullptr);
  drawPicture(rec);
  HMETAFILE mf = CloseMetaFile(rec);
  std::vector<BYTE> good(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, (UINT)good.size(), good.data());
  HDC erec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  drawPicture(erec);
  HENHMETAFILE emf = CloseEnhMetaFile(erec);
  std::vector<BYTE> egood(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, (UINT)egood.size(), egood.data());
  Canvas c;
  RECT all{0, 0, W, H};
  // Whatever a playback meets, the DC keeps its own objects.
  const HGDIOBJ pen = GetCurrentObject(c.dc, OBJ_PEN), brush = GetCurrentObject(c.dc, OBJ_BRUSH),
                font = GetCurrentObject(c.dc, OBJ_FONT);
  // Compares handles, so even an equal-looking pen left behind by a playback would count as a
  // failure.
  auto restored = [&] {
    return GetCurrentObject(c.dc, OBJ_PEN) == pen && GetCurrentObject(c.dc, OBJ_BRUSH) == brush &&
           GetCurrentObject(c.dc, OBJ_FONT) == font;
  };
  // Cut short: refused without a header, else played up to the cut and
  // ended with an error.
  for (size_t cut : {size_t(0), size_t(10), good.size() / 3, good.size() - 7}) {
    SCOPED_TRACE(cut);
    // The last cut, seven bytes short, removes the six-byte end record and one byte of the record
    // before it, so playback meets an incomplete record.
    std::vector<BYTE> bad(good.begin(), good.begin() + cut);
    HMETAFILE h = SetMetaFileBitsEx((UINT)bad.size(), bad.data());
    // Cuts of 0 and 10 bytes are shorter than the 18-byte header and must give no handle.
    if (cut < sizeof(METAHEADER)) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_TRUE(h);
    EXPECT_FALSE(PlayMetaFile(c.dc, h));
    EXPECT_TRUE(restored());
    DeleteMetaFile(h);
  }
  for (size_t cut : {size_t(0), size_t(50), egood.size() / 2}) {
    SCOPED_TRACE(cut);
    std::vector<BYTE> bad(egood.begin(), egood.begin() + cut);
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)bad.size(), bad.data());
    if (cut < 88) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_TRUE(h);
    EXPECT_FALSE(PlayEnhMetaFile(c.dc, h, &all));
    EXPECT_TRUE(restored());
    DeleteEnhMetaFile(h);
  }
  // Record sizes and counts turned to nonsense.
  for (size_t i = 18; i + 6 < good.size(); i += 12) {
    // A fresh copy each round, so one word is damaged at a time. Steps of 12 from byte 18 stay on
    // word boundaries: a word of 0x0003 becomes 0xFF59.
    std::vector<BYTE> bad = good;
    bad[i] ^= 0x5A;
    bad[i + 1] ^= 0xFF;
    HMETAFILE h = SetMetaFileBitsEx((UINT)bad.size(), bad.data());
    ASSERT_TRUE(h);
    // The result is not checked, since the damage may hit a harmless coordinate as well as a size.
    // Only the DC's objects matter.
    PlayMetaFile(c.dc, h);
    EXPECT_TRUE(restored()) << i;
    DeleteMetaFile(h);
  }
  for (size_t i = 108; i + 8 < egood.size(); i += 20) {
    std::vector<BYTE> bad = egood;
    // 108 and the step of 20 are multiples of four, so this hits the low byte of a 32-bit field: a
    // size of 24 would become 103.
    bad[i] ^= 0x7F;
    HENHMETAFILE h = SetEnhMetaFileBits((UINT)bad.size(), bad.data());
    // Refusing the bytes is as good an answer as playing them.
    if (h) {
      PlayEnhMetaFile(c.dc, h, &all);
      EXPECT_TRUE(restored()) << i;
      DeleteEnhMetaFile(h);
    }
  }
  DeleteMetaFile(mf);
  DeleteEnhMetaFile(emf);
}

}  // namespace
