// Mutation driver of metafile playback: damaged copies of an EMF and a WMF
// recorded here (fields of their records set to extreme values, records
// repeated, besides the byte-level damage) played onto a bitmap, onto new
// EMF and WMF recordings (whose results are played again) and onto a PDF
// printer page.
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gdi/gdiextra.h>
#include <wingdi.h>
#include <winspool.h>

#include "mutation.h"

namespace {

// Everything the playback knows how to draw, with the objects it creates.
void DrawSample(HDC dc) {
  // Matched by the last RestoreDC, which takes back the mapping, colours and text settings, so the
  // caller's DC keeps none of them.
  SaveDC(dc);
  // The mode comes first, because extents set in MM_TEXT are ignored. Window to viewport then
  // halves everything: the far point (390, 290) lands near (200, 147), inside the 256 x 192
  // canvas.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 400, 300, nullptr);
  SetViewportExtEx(dc, 200, 150, nullptr);
  SetWindowOrgEx(dc, -10, -5, nullptr);
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
  HPEN wide = CreatePen(PS_SOLID, 7, RGB(0, 0, 160));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
  HBRUSH solid = CreateSolidBrush(RGB(250, 200, 0));
  HGDIOBJ oldPen = SelectObject(dc, dashed);
  HGDIOBJ oldBrush = SelectObject(dc, hatch);
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 380, 60);
  POINT zig[] = {{5, 200}, {80, 120}, {150, 200}, {220, 120}};
  Polyline(dc, zig, 4);
  // Four points make exactly one curve: start, two control points and end.
  PolyBezier(dc, zig, 4);
  SelectObject(dc, wide);
  // Six points serve three calls: Polygon takes the first three, PolyPolygon two triangles (3 +
  // 3), PolyPolyline a line of two and one of four. The counts must add up to no more than the
  // array holds.
  POINT tri[] = {{180, 80}, {300, 100}, {240, 200}, {20, 20}, {60, 20}, {40, 60}};
  Polygon(dc, tri, 3);
  INT counts[] = {3, 3};
  PolyPolygon(dc, tri, counts, 2);
  DWORD lineCounts[] = {2, 4};
  PolyPolyline(dc, tri, lineCounts, 2);
  SelectObject(dc, solid);
  Rectangle(dc, 10, 210, 90, 280);
  Ellipse(dc, 100, 210, 180, 280);
  RoundRect(dc, 190, 210, 270, 280, 20, 20);
  // After the bounding box come two points that give the directions of start and end. Here they
  // lie at mid-height, right then left, so the default counter-clockwise direction gives the upper
  // half; Pie and Chord follow the same plan.
  Arc(dc, 280, 210, 360, 280, 360, 245, 280, 245);
  Pie(dc, 300, 10, 380, 90, 380, 50, 300, 50);
  Chord(dc, 300, 100, 380, 180, 380, 140, 300, 140);
  SetPixel(dc, 390, 290, RGB(1, 2, 3));

  LOGFONTA lf{};
  lf.lfHeight = -24;
  // In tenths of a degree, so the text rises at 30 degrees.
  lf.lfEscapement = lf.lfOrientation = 300;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(80, 0, 80));
  SetBkColor(dc, RGB(220, 220, 255));
  SetBkMode(dc, OPAQUE);
  SetTextAlign(dc, TA_BASELINE | TA_CENTER);
  TextOutA(dc, 120, 100, "Metafile", 8);
  RECT box{20, 130, 200, 170};
  // One advance for each of the five characters of "cells".
  INT dx[] = {14, 14, 14, 14, 14};
  ExtTextOutA(dc, 30, 160, ETO_OPAQUE | ETO_CLIPPED, &box, "cells", 5, dx);

  // Bitmaps: a 4 x 3 true-colour DIB, a palette DIB and a copy from a DC.
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Three rows of four 3-byte pixels. Rows of a DIB fill up to a multiple of four bytes, and 12
  // already is one.
  uint8_t bits[3 * 12];
  for (size_t i = 0; i < sizeof bits; ++i) bits[i] = uint8_t(i * 23);
  StretchDIBits(dc, 200, 120, 60, 45, 0, 0, 4, 3, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
  // BITMAPINFO has room for one colour only, so this lays two directly behind the header and is
  // cast below. The negative height puts the top row first.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } mono{{sizeof(BITMAPINFOHEADER), 8, -8, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  uint8_t monoBits[8 * 4];
  // A row is one byte of pixels padded to four, so i & 4 changes with each row and the two bit
  // patterns alternate into a chequerboard.
  for (size_t i = 0; i < sizeof monoBits; ++i) monoBits[i] = uint8_t(i & 4 ? 0xAA : 0x55);
  StretchDIBits(dc, 270, 120, 16, 16, 0, 0, 8, 8, monoBits, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS,
                SRCAND);
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP pic = CreateBitmap(6, 5, 1, 32, nullptr);
  HGDIOBJ oldPic = SelectObject(mem, pic);
  for (int i = 0; i < 30; ++i) SetPixel(mem, i % 6, i / 6, RGB(i * 8, 255 - i * 8, 90));
  BitBlt(dc, 300, 200, 6, 5, mem, 0, 0, SRCCOPY);
  StretchBlt(dc, 310, 200, 24, 20, mem, 0, 0, 6, 5, SRCINVERT);
  HBRUSH pattern = CreatePatternBrush(pic);
  SelectObject(dc, pattern);
  PatBlt(dc, 340, 200, 30, 30, PATCOPY);
  // The bitmap leaves the memory DC before that is deleted; its own deletion waits for the loop at
  // the end.
  SelectObject(mem, oldPic);
  DeleteDC(mem);

  // Regions and clipping.
  HRGN a = CreateRectRgn(20, 20, 60, 60), b = CreateEllipticRgn(40, 40, 90, 90);
  // The result replaces `a`, which is now both shapes without their overlap, while `b` stays a
  // plain ellipse for the calls below.
  CombineRgn(a, a, b, RGN_XOR);
  FillRgn(dc, a, solid);
  FrameRgn(dc, b, hatch, 2, 2);
  InvertRgn(dc, b);
  PaintRgn(dc, a);
  // A second level inside the outer SaveDC. RestoreDC(-1) takes back only the newest, so the
  // clipping ends here and the mapping stays.
  SaveDC(dc);
  SelectClipRgn(dc, a);
  IntersectClipRect(dc, 0, 0, 200, 200);
  ExcludeClipRect(dc, 30, 30, 40, 40);
  OffsetClipRgn(dc, 3, 3);
  Rectangle(dc, 0, 0, 200, 200);
  RestoreDC(dc, -1);

  // A palette.
  struct {
    WORD version, count;
    PALETTEENTRY entries[3];
  } pal{0x300, 3, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}};
  HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&pal));
  HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  // The former palette goes back so that the new one is no longer selected when it is deleted.
  SelectPalette(dc, oldPalette, FALSE);
  const BYTE note[] = "a comment";
  GdiComment(dc, sizeof note, note);

  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  // Runs after the old font, brush and pen are back, since objects still selected into the DC
  // cannot be deleted.
  for (HGDIOBJ o : {(HGDIOBJ)dashed, (HGDIOBJ)wide, (HGDIOBJ)hatch, (HGDIOBJ)solid, (HGDIOBJ)font, (HGDIOBJ)pattern,
                    (HGDIOBJ)pic, (HGDIOBJ)a, (HGDIOBJ)b, (HGDIOBJ)palette})
    DeleteObject(o);
  RestoreDC(dc, -1);
}

std::string EmfSample() {
  RECT frame{0, 0, 5080, 3810};
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, &frame, "mutate\0sample\0");
  DrawSample(rec);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  // The first call only asks for the size, the second fills the string. The bytes contain zeros,
  // so the length counts, not a terminator.
  std::string b(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
  GetEnhMetaFileBits(emf, UINT(b.size()), reinterpret_cast<BYTE*>(b.data()));
  DeleteEnhMetaFile(emf);
  return b;
}

std::string WmfSample() {
  HDC rec = CreateMetaFileA(nullptr);
  DrawSample(rec);
  HMETAFILE wmf = CloseMetaFile(rec);
  std::string b(GetMetaFileBitsEx(wmf, 0, nullptr), '\0');
  GetMetaFileBitsEx(wmf, UINT(b.size()), b.data());
  DeleteMetaFile(wmf);
  return b;
}

// Where the records start: EMF sizes in bytes after the header record,
// WMF sizes in words after the 18-byte header.
std::vector<size_t> Records(const std::string& b, bool emf) {
  std::vector<size_t> at;
  // For an EMF the walk begins at byte 0, so the header is itself the first entry and can be
  // damaged like the others. The WMF header is stepped over.
  size_t i = emf ? 0 : 18;
  while (i + (emf ? 8 : 6) <= b.size()) {
    uint32_t size = 0;
    // An EMF record begins with its type and has the size at byte 4; a WMF record begins with the
    // size. A WMF size of 5 words thus gives 10 bytes.
    std::memcpy(&size, b.data() + i + (emf ? 4 : 0), 4);
    size_t bytes = emf ? size : size_t(size) * 2;
    // A size of 0 would keep the walk in place for ever, and one past the end would give an offset
    // range outside the string. Either ends the list with the records found so far.
    if (bytes < (emf ? 8u : 6u) || i + bytes > b.size()) break;
    at.push_back(i);
    i += bytes;
  }
  return at;
}

// A 32-bit bitmap selected into a memory DC.
struct Canvas {
  // The order of the members matters: `old` is initialised last because it selects `bmp` into
  // `dc`.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(256, 192, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

const RECT kArea{0, 0, 256, 192};

// Plays a metafile onto every kind of DC.
void PlayEverywhere(const std::function<void(HDC)>& play) {
  {
    Canvas c;
    play(c.dc);
  }
  HDC emfRec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  play(emfRec);
  // Closing turns the recording into a metafile and ends its DC, so it happens whatever the
  // playback did. The result is then played in turn, which tests what the recorder wrote from
  // damaged input.
  if (HENHMETAFILE again = CloseEnhMetaFile(emfRec)) {
    Canvas c;
    PlayEnhMetaFile(c.dc, again, &kArea);
    DeleteEnhMetaFile(again);
  }
  HDC wmfRec = CreateMetaFileA(nullptr);
  play(wmfRec);
  if (HMETAFILE again = CloseMetaFile(wmfRec)) {
    Canvas c;
    PlayMetaFile(c.dc, again);
    DeleteMetaFile(again);
  }
  // Without the printer that main sets up this part is skipped. The process number in the file
  // name keeps parallel runs apart.
  if (HDC printer = CreateDCA(nullptr, "Mutate PDF", nullptr, nullptr)) {
    const std::string out = "/tmp/metafile_mutate_" + std::to_string(getpid()) + ".pdf";
    DOCINFOA di{sizeof di, "mutant", out.c_str(), nullptr, 0};
    if (StartDocA(printer, &di) > 0) {
      StartPage(printer);
      play(printer);
      EndPage(printer);
      EndDoc(printer);
    }
    DeleteDC(printer);
    std::remove(out.c_str());
  }
}

// Values a damaged size, count or coordinate tends to take.
uint32_t Extreme(std::mt19937& rng) {
  // Mostly limits of 8, 16 and 32-bit fields, signed and unsigned, and their neighbours. A quarter
  // of the draws skip the table for an arbitrary number.
  static const uint32_t values[] = {0,          1,          2,          3,          0x7F,       0x80,
                                    0xFF,       0x7FFF,     0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF,
                                    0x80000000, 0x80000001, 0xFFFFFFFF, 0xFFFFFFFE, 0x40000000, 0x3FFFFFFF,
                                    0x01000000, 0x00FFFFFF, 0x50BEE824};
  if (rng() % 4 == 0) return uint32_t(rng());
  return values[rng() % std::size(values)];
}

// Damage by the records' structure: a field of a record (at the format's
// word size from the record's start) set to an extreme value, or a record
// repeated up to a few thousand times.
std::string RecordMutant(const std::string& seed, std::mt19937& rng, bool emf) {
  std::string b = seed;
  const std::vector<size_t> records = Records(b, emf);
  if (records.empty()) return b;
  const size_t word = emf ? 4 : 2;
  for (int k = 0, edits = 1 + int(rng() % 3); k < edits; ++k) {
    const size_t r = rng() % records.size();
    // The last record ends with the string. That holds through the loop because field edits keep
    // the length and an insertion leaves it.
    const size_t start = records[r], end = r + 1 < records.size() ? records[r + 1] : b.size();
    if (rng() % 5 == 0) {
      const std::string record = b.substr(start, end - start);
      const size_t times = rng() % 8 == 0 ? 1 + rng() % 4096 : 1 + rng() % 16;
      std::string run;
      // The size is checked before each append, so the run stops at the first copy that reaches
      // 524288 bytes and may pass that by part of a record.
      for (size_t i = 0; i < times && run.size() < (1u << 19); ++i) run += record;
      b.insert(start, run);
      break;  // the offsets have moved
    }
    // Picks a whole field: a 24-byte EMF record has six, at offsets 0 to 20, its type and size
    // among them. Records() admits none under 8 or 6 bytes, so the divisor is never zero.
    const size_t at = start + (rng() % ((end - start) / word)) * word;
    const uint32_t v = Extreme(rng);
    const size_t width = rng() % 2 ? 4 : 2;
    // Low byte first. The width is drawn regardless of format: two bytes change half an EMF field,
    // four cover two WMF words and may run into the next record's size.
    for (size_t i = 0; i < width && at + i < b.size(); ++i) b[at + i] = char(v >> (8 * i));
  }
  return b;
}

void PlayEmf(const std::string& path) {
  HENHMETAFILE emf = GetEnhMetaFileA(path.c_str());
  // A mutant refused at loading is an ordinary outcome and simply ends the round.
  if (!emf) return;
  PlayEverywhere([&](HDC dc) { PlayEnhMetaFile(dc, emf, &kArea); });
  DeleteEnhMetaFile(emf);
}

void PlayWmf(const std::string& path) {
  HMETAFILE wmf = GetMetaFileA(path.c_str());
  if (!wmf) return;
  // Unlike the EMF call this takes no target rectangle; the mapping records in the file decide the
  // scale.
  PlayEverywhere([&](HDC dc) { PlayMetaFile(dc, wmf); });
  DeleteMetaFile(wmf);
}

}  // namespace

int main(int argc, char** argv) {
  // A PDF printer writing where the job says.
  const std::string printers = "/tmp/metafile_mutate_" + std::to_string(getpid()) + ".ini";
  // The unnamed stream closes at the end of this statement, so the settings are on disk before the
  // next line names the file.
  std::ofstream(printers) << "[Printers]\nDefault=Mutate PDF\nNames=Mutate PDF\n\n"
                             "[Mutate PDF]\nPaper=9\nResolution=150\n";
  GdiSetPrinterSettingsFile(printers.c_str());
  // The lengths are given because a plain literal would end at its first zero byte.
  const std::vector<std::string> words = {std::string("\0\0\0\x80", 4), std::string("\xFF\xFF\xFF\x7F", 4),
                                          std::string("\0\0\0\0", 4)};
  std::vector<nyxmutate::Format> formats = {
      {"emf", ".emf", {EmfSample()}, words, PlayEmf,
       [](const std::string& seed, std::mt19937& rng) { return RecordMutant(seed, rng, true); }},
      {"wmf", ".wmf", {WmfSample()}, words, PlayWmf,
       [](const std::string& seed, std::mt19937& rng) { return RecordMutant(seed, rng, false); }},
  };
  const int found = nyxmutate::Run(argc, argv, formats);
  GdiSetPrinterSettingsFile(nullptr);
  std::remove(printers.c_str());
  return found;
}
