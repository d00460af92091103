// Printing through the spooler stand-in: printer settings, printer DCs and
// PDF output checked with poppler's tools.
#include <gtest/gtest.h>

#include "tools.h"
#include <wingdi.h>
#include <winspool.h>
#include <gdi/gdiextra.h>
#include <win32/process.h>
#include <cairo.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using gditest::haveTool;
using gditest::run;

class Printing : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = gditest::usePrinters("print_out", [](const fs::path& d) {
      return "[Printers]\nDefault=Office PDF\nNames=Office PDF, Plotter\n\n[Office PDF]\nFolder=" +
             (d / "jobs").string() + "\nPaper=9\nResolution=300\nMargin=5\n\n"
             "[Plotter]\nPaper=8\nOrientation=2\nResolution=150\nColor=0\nComment=big sheets\n";
    });
  }
  void TearDown() override { GdiSetPrinterSettingsFile(nullptr); }
};

TEST_F(Printing, EnumeratesPrintersWithSettings) {
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
  ASSERT_GT(needed, 2 * sizeof(PRINTER_INFO_2));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &count));
  ASSERT_EQ(count, 2u);
  auto* info = reinterpret_cast<PRINTER_INFO_2*>(buf.data());
  EXPECT_STREQ(info[0].pPrinterName, "Office PDF");
  EXPECT_TRUE(info[0].Attributes & PRINTER_ATTRIBUTE_DEFAULT);
  EXPECT_EQ(info[0].pDevMode->dmPaperSize, DMPAPER_A4);
  EXPECT_STREQ(info[1].pPrinterName, "Plotter");
  EXPECT_STREQ(info[1].pComment, "big sheets");
  EXPECT_EQ(info[1].pDevMode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_STREQ(reinterpret_cast<char*>(info[1].pDevMode->dmFormName), "A3");

  char name[64];
  DWORD size = sizeof name;
  ASSERT_TRUE(GetDefaultPrinter(name, &size));
  EXPECT_STREQ(name, "Office PDF");

  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinter(name, &h, nullptr));
  LONG dmSize = DocumentProperties(nullptr, h, name, nullptr, nullptr, 0);
  ASSERT_EQ(dmSize, (LONG)sizeof(DEVMODEA));
  DEVMODEA in{}, out{};
  in.dmSize = sizeof in;
  in.dmFields = DM_ORIENTATION | DM_COPIES;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  in.dmCopies = 3;
  ASSERT_EQ(DocumentProperties(nullptr, h, name, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmCopies, 3);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
  EXPECT_TRUE(ClosePrinter(h));
  EXPECT_FALSE(OpenPrinter(const_cast<char*>("No Such Printer"), &h, nullptr));
}

TEST_F(Printing, PrinterCapsFollowPaperOrientationAndResolution) {
  struct Case {
    short orientation, paper;
    int physW, physH;
  } cases[] = {{DMORIENT_PORTRAIT, DMPAPER_A4, 2480, 3508},
               {DMORIENT_LANDSCAPE, DMPAPER_A4, 3508, 2480},
               {DMORIENT_PORTRAIT, DMPAPER_LETTER, 2550, 3300}};
  for (const auto& c : cases) {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    dm.dmOrientation = c.orientation;
    dm.dmPaperSize = c.paper;
    HDC dc = CreateDC(nullptr, "Office PDF", nullptr, &dm);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physW);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.physH);
    int off = GetDeviceCaps(dc, PHYSICALOFFSETX);
    EXPECT_EQ(off, 59);  // 5 mm at 300 dots per inch
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.physW - 2 * off);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    POINT size, offset;
    ASSERT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
    ASSERT_GT(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
    EXPECT_EQ(size.x, c.physW);
    EXPECT_EQ(offset.y, off);
    DeleteDC(dc);
  }
  // A custom paper size in tenths of a millimetre, as set for drawings.
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
  dm.dmPaperWidth = 1000;
  dm.dmPaperLength = 500;
  HDC dc = CreateDC(nullptr, "Office PDF", nullptr, &dm);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 1181);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 591);
  // ResetDC switches the orientation between pages.
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  dm.dmPaperSize = DMPAPER_A4;
  EXPECT_EQ(ResetDC(dc, &dm), dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508);
  DeleteDC(dc);
  EXPECT_EQ(CreateDC(nullptr, "Missing", nullptr, nullptr), nullptr);
  // Screens answer no page escapes.
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  POINT p;
  EXPECT_EQ(Escape(screen, GETPHYSPAGESIZE, 0, nullptr, &p), 0);
  DeleteDC(screen);
}

TEST_F(Printing, TwoPageJobBecomesPdfWithTextAndRotatedText) {
  if (!haveTool("pdfinfo") || !haveTool("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  HDC dc = CreateDC(nullptr, "Office PDF", nullptr, nullptr);
  ASSERT_TRUE(dc);
  DOCINFOA di{sizeof di, "Quarterly plan", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  LOGFONTA lf{};
  lf.lfHeight = -(24 * dpi / 72);
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT upright = CreateFontIndirect(&lf);
  lf.lfEscapement = lf.lfOrientation = 900;
  HFONT rotated = CreateFontIndirect(&lf);

  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, upright);
  TextOut(dc, 300, 300, "First page heading", 18);
  HPEN pen = CreatePen(PS_SOLID, 10, RGB(200, 0, 0));
  SelectObject(dc, pen);
  Rectangle(dc, 200, 600, 1200, 1200);
  SelectObject(dc, rotated);
  TextOut(dc, 1500, 2500, "Sideways note", 13);
  ASSERT_GT(EndPage(dc), 0);

  ASSERT_GT(StartPage(dc), 0);
  SelectObject(dc, upright);
  SetMapMode(dc, MM_LOMETRIC);
  TextOut(dc, 200, -200, "Second page body", 16);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteDC(dc);
  DeleteObject(upright), DeleteObject(rotated), DeleteObject(pen);

  std::string file = GdiLastPrintFile();
  ASSERT_EQ(fs::path(file).parent_path(), dir / "jobs");
  ASSERT_TRUE(fs::exists(file));
  std::string info = run("pdfinfo '" + file + "'");
  int pages = 0;
  size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  std::sscanf(info.c_str() + at, "Pages: %d", &pages);
  EXPECT_EQ(pages, 2);
  EXPECT_NE(info.find("595.2 x 841.92 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Quarterly plan"), std::string::npos) << info;
  std::string page1 = run("pdftotext -f 1 -l 1 '" + file + "' -");
  std::string page2 = run("pdftotext -f 2 -l 2 '" + file + "' -");
  EXPECT_NE(page1.find("First page heading"), std::string::npos) << page1;
  EXPECT_NE(page1.find("Sideways note"), std::string::npos) << page1;
  EXPECT_NE(page2.find("Second page body"), std::string::npos) << page2;
  // The rotated run reads bottom to top near the right of the page.
  std::string bbox = run("pdftotext -f 1 -l 1 -bbox '" + file + "' - | grep -i sideways");
  double xMin, yMin, xMax, yMax;
  ASSERT_EQ(std::sscanf(bbox.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin, &xMax,
                        &yMax),
            4)
      << bbox;
  EXPECT_GT(yMax - yMin, xMax - xMin);
}

// Reads a binary PPM (P6) as written by pdftoppm.
struct Ppm {
  int w = 0, h = 0;
  std::string px;
  COLORREF at(int x, int y) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(px.data()) + (size_t)(y * w + x) * 3;
    return RGB(p[0], p[1], p[2]);
  }
};

Ppm readPpm(const std::string& path) {
  Ppm img;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> img.w >> img.h >> max;
  in.get();
  std::ostringstream rest;  // the pixels in one copy: a page at 300 dpi is 26 MB
  rest << in.rdbuf();
  img.px = std::move(rest).str();
  if (magic != "P6" || img.px.size() < (size_t)img.w * img.h * 3) img.w = img.h = 0;
  return img;
}

TEST_F(Printing, FillsAndBitmapsLandOnThePage) {
  if (!haveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  HDC dc = CreateDC(nullptr, "Office PDF", nullptr, nullptr);
  std::string target = (dir / "pixels.pdf").string();
  DOCINFOA di{sizeof di, "pixels", target.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  // 300 dots per inch, printable area 59 pixels in from the paper edge.
  RECT red{0, 0, 600, 300};
  HBRUSH rb = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &red, rb);
  WORD rows[2] = {0xC0, 0x00};  // 2x2 mask: top row white (1), bottom row black (0)
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
  HDC mdc = CreateCompatibleDC(dc);
  SelectObject(mdc, mono);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkColor(dc, RGB(0, 255, 0));
  StretchBlt(dc, 0, 600, 600, 600, mdc, 0, 0, 2, 2, SRCCOPY);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(mdc), DeleteDC(dc), DeleteObject(mono), DeleteObject(rb);
  std::string base = (dir / "pixels").string();
  run("pdftoppm -r 30 -singlefile '" + target + "' '" + base + "'");
  Ppm img = readPpm(base + ".ppm");
  ASSERT_GT(img.w, 0);
  // At 30 dots per inch one printer pixel is a tenth; the offset is ~6.
  EXPECT_EQ(img.at(6 + 30, 6 + 15), RGB(255, 0, 0));
  EXPECT_EQ(img.at(6 + 30, 6 + 60 + 15), RGB(0, 255, 0));   // white bits: background colour
  EXPECT_EQ(img.at(6 + 30, 6 + 90 + 15), RGB(0, 0, 255));   // black bits: text colour
  EXPECT_EQ(img.at(6 + 90, 6 + 15), RGB(255, 255, 255));
}

TEST_F(Printing, LinesOfOnePenAreStrokedTogetherInTheirOrder) {
  if (!haveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  HDC dc = CreateDC(nullptr, "Office PDF", nullptr, nullptr);
  std::string target = (dir / "order.pdf").string();
  DOCINFOA di{sizeof di, "order", target.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  // Thick lines crossing at (300, 300), each drawn over the one before:
  // red across, blue down, a white fill over the middle, red down again
  // beside it; then a clip keeps the last red line to its left half.
  HPEN red = CreatePen(PS_SOLID, 60, RGB(255, 0, 0)), blue = CreatePen(PS_SOLID, 60, RGB(0, 0, 255));
  auto line = [&](HPEN pen, int x0, int y0, int x1, int y1) {
    SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  };
  line(red, 0, 300, 600, 300);
  line(blue, 300, 0, 300, 600);
  RECT mid{380, 240, 520, 360};
  FillRect(dc, &mid, (HBRUSH)GetStockObject(WHITE_BRUSH));
  line(red, 450, 0, 450, 600);
  HRGN left = CreateRectRgn(0, 0, 600, 150);
  SelectClipRgn(dc, left);
  line(red, 540, 0, 540, 600);
  SelectClipRgn(dc, nullptr);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteDC(dc), DeleteObject(red), DeleteObject(blue), DeleteObject(left);
  std::string base = (dir / "order").string();
  run("pdftoppm -r 30 -singlefile '" + target + "' '" + base + "'");
  Ppm img = readPpm(base + ".ppm");
  ASSERT_GT(img.w, 0);
  auto at = [&](int x, int y) { return img.at(6 + x / 10, 6 + y / 10); };  // printer pixels at 30 dpi
  EXPECT_EQ(at(300, 300), RGB(0, 0, 255)) << "the later pen lies above";
  EXPECT_EQ(at(150, 300), RGB(255, 0, 0));
  EXPECT_EQ(at(450, 300), RGB(255, 0, 0)) << "the line after the fill lies above it";
  EXPECT_EQ(at(400, 300), RGB(255, 255, 255)) << "the fill lies above the line before it";
  EXPECT_EQ(at(540, 80), RGB(255, 0, 0));
  EXPECT_EQ(at(540, 450), RGB(255, 255, 255)) << "each line keeps its own clip";
}

// A file's bytes (none when it cannot be read).
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text of a PDF's content streams (FlateDecode as cairo writes them).
std::vector<std::string> contentStreams(const std::string& pdf) {
  const std::string d = fileBytes(pdf);
  std::vector<std::string> streams;
  for (size_t at = d.find("stream"); at != std::string::npos; at = d.find("stream", at + 1)) {
    if (at >= 3 && d.compare(at - 3, 3, "end") == 0) continue;
    size_t start = at + 6;
    if (start < d.size() && d[start] == '\r') ++start;
    if (start < d.size() && d[start] == '\n') ++start;
    const size_t end = d.find("endstream", start);
    if (end == std::string::npos) break;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) continue;
    std::string out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.data() + start));
    z.avail_in = uInt(end - start);
    int rc = Z_OK;
    while (rc == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      rc = inflate(&z, Z_NO_FLUSH);
      out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    // Content streams are text; fonts and images are not.
    if (rc != Z_STREAM_END || std::any_of(out.begin(), out.end(), [](char c) { return (unsigned char)c >= 128 || c == 0; }))
      continue;
    streams.push_back(std::move(out));
  }
  return streams;
}

// The streams of a PDF whose dictionary names no filter.
size_t unfilteredStreams(const std::string& pdf) {
  const std::string d = fileBytes(pdf);
  size_t plain = 0;
  for (size_t at = d.find(">>\nstream"); at != std::string::npos; at = d.find(">>\nstream", at + 1)) {
    const size_t open = d.rfind(" obj", at);
    if (open == std::string::npos || d.substr(open, at - open).find("/Filter") == std::string::npos) ++plain;
  }
  return plain;
}

// The text objects of a PDF's content streams in their order, each with
// whitespace outside its strings dropped but where it parts two words.
std::vector<std::string> textObjects(const std::string& pdf) {
  std::vector<std::string> objects;
  for (const std::string& content : contentStreams(pdf)) {
    auto word = [](char c) { return !std::strchr("()<>[]{}/% \n\r\t", c); };
    for (size_t at = content.find("BT\n"); at != std::string::npos; at = content.find("BT\n", at + 1)) {
      std::string o;
      int depth = 0;
      for (size_t i = at; i < content.size(); ++i) {
        const char c = content[i];
        if (depth > 0) {
          o += c;
          if (c == '\\') o += content[++i];
          else depth += c == '(' ? 1 : c == ')' ? -1 : 0;
          continue;
        }
        if (std::isspace((unsigned char)c)) {
          size_t j = i;
          while (j < content.size() && std::isspace((unsigned char)content[j])) ++j;
          if (!o.empty() && j < content.size() && word(o.back()) && (word(content[j]) || content[j] == '/')) o += ' ';
          i = j - 1;
          continue;
        }
        o += c;
        if (c == '(') depth = 1;
        if (o.size() >= 2 && o.compare(o.size() - 2, 2, "ET") == 0) break;
      }
      objects.push_back(o);
    }
  }
  return objects;
}

// The operators of a PDF's content streams counted by name: numbers and
// names are left out.
std::map<std::string, int> contentOperators(const std::string& pdf) {
  std::map<std::string, int> ops;
  for (const std::string& content : contentStreams(pdf)) {
    std::istringstream words(content);
    for (std::string w; words >> w;)
      if (std::isalpha((unsigned char)w[0]) || w == "'" || w == "\"") ++ops[w];
  }
  return ops;
}

// Prints one page drawn by `draw` on the 300 dpi printer into `path`.
void printPage(const std::string& path, const std::function<void(HDC)>& draw) {
  HDC dc = CreateDC(nullptr, "Office PDF", nullptr, nullptr);
  DOCINFOA di{sizeof di, "page", path.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  draw(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
}

// A page of many short lines of a few pens drawn in turns (lying apart,
// crossed by others), under clips that come and go, with dashed and long
// lines, framed fills, pixels and text among them. Lines of one pen never
// meet (where they do, one path covers their common pixels' edges once, not
// twice, which anti-aliasing shows).
void busyPage(HDC dc) {
  const COLORREF colors[3] = {RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 220)};
  HPEN pens[5] = {CreatePen(PS_SOLID, 0, colors[0]), CreatePen(PS_SOLID, 0, colors[1]),
                  CreatePen(PS_SOLID, 3, colors[2]), CreatePen(PS_DASH, 0, RGB(90, 90, 0)),
                  CreatePen(PS_SOLID, 2, RGB(0, 0, 0))};
  HBRUSH fill = CreateSolidBrush(RGB(250, 200, 60));
  HFONT font = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
  HGDIOBJ oldPen = SelectObject(dc, pens[0]), oldBrush = SelectObject(dc, fill), oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  HRGN clip = CreateRectRgn(100, 100, 1300, 900);
  for (int i = 0; i < 1600; ++i) {
    const int x = 40 + (i % 40) * 50, y = 40 + (i / 40) * 60;
    if (i % 200 == 0) SelectClipRgn(dc, (i / 200) % 2 ? clip : nullptr);
    SelectObject(dc, pens[i % 3]);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 30, y + 12);
    if (i % 97 == 0) {  // a long line across many others, each of a pen of its own
      HPEN across = CreatePen(PS_SOLID, 0, RGB(i % 256, 100, 200));
      SelectObject(dc, across);
      MoveToEx(dc, x, 0, nullptr);
      LineTo(dc, 2000 - x, 2400);
      SelectObject(dc, pens[4]);
      DeleteObject(across);
    }
    if (i % 53 == 0) {
      SelectObject(dc, pens[3]);
      MoveToEx(dc, x - 20, y + 5, nullptr);
      LineTo(dc, x + 60, y + 5);
    }
    if (i % 31 == 0) {
      SelectObject(dc, pens[4]);
      Rectangle(dc, x + 10, y - 10, x + 45, y + 20);
    }
    if (i % 41 == 0) {
      SetTextColor(dc, colors[(i / 41) % 3]);
      TextOutA(dc, x - 10, y - 5, "Ab", 2);
    }
    if (i % 7 == 0) SetPixel(dc, x + 15, y + 6, RGB(0, 0, 0));
  }
  SelectClipRgn(dc, nullptr);
  SelectObject(dc, oldPen), SelectObject(dc, oldBrush), SelectObject(dc, oldFont);
  for (HPEN p : pens) DeleteObject(p);
  DeleteObject(fill), DeleteObject(font), DeleteObject(clip);
}

// The pixels that differ between every page of two PDF files drawn by
// poppler at the resolution (-1 when their pages differ in number or size).
long differingPixels(const std::string& a, const std::string& b, int dpi) {
  long differ = 0;
  for (int page = 1;; ++page) {
    const std::string ra = a + "-" + std::to_string(dpi), rb = b + "-" + std::to_string(dpi);
    const std::string range = " -f " + std::to_string(page) + " -l " + std::to_string(page);
    run("pdftoppm -r " + std::to_string(dpi) + range + " -singlefile '" + a + "' '" + ra + "' 2>/dev/null");
    run("pdftoppm -r " + std::to_string(dpi) + range + " -singlefile '" + b + "' '" + rb + "' 2>/dev/null");
    const bool hasA = fs::exists(ra + ".ppm"), hasB = fs::exists(rb + ".ppm");
    if (hasA != hasB) return -1;
    if (!hasA) return page > 1 ? differ : -1;
    const Ppm pa = readPpm(ra + ".ppm"), pb = readPpm(rb + ".ppm");
    fs::remove(ra + ".ppm"), fs::remove(rb + ".ppm");
    if (pa.w == 0 || pa.w != pb.w || pa.h != pb.h) return -1;
    if (pa.px == pb.px) continue;  // compared at once; counted only where they differ
    for (size_t i = 0; i < pa.px.size(); ++i) differ += pa.px[i] != pb.px[i];
  }
}

// Many small texts of a few colours among lines: texts one after another
// on a base line (closer than cairo's ten ems, and farther), texts on
// rows, turned texts, texts across a clip's edge and at the page's edge,
// underlined ones, texts drawn over each other and over lines, most of
// them a line apart, some right after another.
void textPage(HDC dc) {
  const COLORREF colors[3] = {RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 220)};
  HPEN pens[2] = {CreatePen(PS_SOLID, 0, RGB(0, 0, 0)), CreatePen(PS_SOLID, 0, RGB(200, 0, 0))};
  HFONT fonts[3] = {CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans"),
                    CreateFontA(-30, 0, 450, 450, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans"),
                    CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans")};
  HGDIOBJ oldPen = SelectObject(dc, pens[0]), oldFont = SelectObject(dc, fonts[0]);
  SetBkMode(dc, TRANSPARENT);
  // Before any line: texts of a look with a fill drawn between them.
  HBRUSH fill = CreateSolidBrush(RGB(250, 200, 60));
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  SetTextColor(dc, colors[0]);
  for (int k = 0; k < 6; ++k) {
    TextOutA(dc, 100 + k * 97, 3000, "first", 5);
    Rectangle(dc, 1500 + k * 40, 3000, 1530 + k * 40, 3030);
  }
  SelectObject(dc, oldBrush);
  DeleteObject(fill);
  HRGN clip = CreateRectRgn(300, 300, 1500, 1500);
  for (int i = 0; i < 720; ++i) {
    // Twelve to a row, most far apart (seventeen ems), every tenth close.
    const int x = (i % 12) * 200 - 20 + (i % 10 == 9 ? -150 : 0), y = 30 + (i / 12) * 56;
    if (i % 120 == 0) SelectClipRgn(dc, (i / 120) % 2 ? clip : nullptr);
    SelectObject(dc, fonts[i % 29 == 0 ? 1 : i % 37 == 0 ? 2 : 0]);
    SetTextColor(dc, colors[(i / 7) % 3]);
    const std::string text = std::to_string(i);
    TextOutA(dc, x, y, text.c_str(), (int)text.size());
    if (i % 13 == 0) TextOutA(dc, x + 2, y + 1, "x", 1);  // over the last
    if (i % 5 != 4) {  // most texts a line apart
      SelectObject(dc, pens[i % 11 == 0]);
      MoveToEx(dc, x, y + 12, nullptr);
      LineTo(dc, x + 40, y + (i % 7 == 0 ? -20 : 14));
    }
  }
  SelectClipRgn(dc, nullptr);
  SelectObject(dc, oldPen), SelectObject(dc, oldFont);
  for (HPEN p : pens) DeleteObject(p);
  for (HFONT f : fonts) DeleteObject(f);
  DeleteObject(clip);
}

TEST_F(Printing, GatheredLinesDrawTheSamePageAsLinesDrawnOneByOne) {
  if (!haveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string gathered = (dir / "gathered.pdf").string(), single = (dir / "single.pdf").string();
  printPage(gathered, busyPage);
  const BOOL was = GdiSetPageStrokeGathering(FALSE);
  printPage(single, busyPage);
  GdiSetPageStrokeGathering(was);
  auto many = contentOperators(single), few = contentOperators(gathered);
  EXPECT_GT(many["S"], 900);
  EXPECT_LT(few["S"] * 2, many["S"]) << "lines of a pen lying apart are one path";
  EXPECT_EQ(few["BT"], many["BT"]);
  EXPECT_EQ(few["f"], many["f"]);
  // At the printer's resolution and below it, every pixel the same.
  for (int dpi : {300, 75}) EXPECT_EQ(differingPixels(gathered, single, dpi), 0) << dpi << " dpi";
}

// A long run of lines of one pen is one path, stroked once, with its state
// said once and no transform around it; pens in turns whose lines lie apart
// are a path each.
TEST_F(Printing, ARunOfLinesOfOnePenIsOnePath) {
  const std::string one = (dir / "onepen.pdf").string(), three = (dir / "threepens.pdf").string();
  printPage(one, [](HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(10, 20, 30));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 3000; ++i) {
      MoveToEx(dc, 50 + (i % 60) * 30, 50 + (i / 60) * 40, nullptr);
      LineTo(dc, 70 + (i % 60) * 30, 80 + (i / 60) * 40);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  });
  printPage(three, [](HDC dc) {
    HPEN pens[3] = {CreatePen(PS_SOLID, 0, RGB(255, 0, 0)), CreatePen(PS_SOLID, 0, RGB(0, 255, 0)),
                    CreatePen(PS_SOLID, 0, RGB(0, 0, 255))};
    HGDIOBJ old = SelectObject(dc, pens[0]);
    for (int i = 0; i < 3000; ++i) {
      SelectObject(dc, pens[i % 3]);
      MoveToEx(dc, 50 + (i % 60) * 30, 50 + (i / 60) * 40, nullptr);
      LineTo(dc, 70 + (i % 60) * 30, 80 + (i / 60) * 40);
    }
    SelectObject(dc, old);
    for (HPEN p : pens) DeleteObject(p);
  });
  auto ops = contentOperators(one);
  EXPECT_EQ(ops["S"], 1);
  EXPECT_EQ(ops["m"], 3000);
  EXPECT_EQ(ops["w"], 1);
  EXPECT_EQ(ops["RG"], 1);
  EXPECT_LE(ops["cm"], 1) << "the page's own transform only";
  ops = contentOperators(three);
  EXPECT_EQ(ops["S"], 3);
  EXPECT_EQ(ops["RG"], 3);
  EXPECT_EQ(ops["m"], 3000);
}

// The stroked paths of a PDF's content streams in their order: each path's
// points and operators up to its S.
std::vector<std::string> strokedPaths(const std::string& pdf) {
  std::vector<std::string> paths;
  for (const std::string& content : contentStreams(pdf)) {
    std::istringstream words(content);
    std::string path;
    for (std::string w; words >> w;) {
      if (w == "S") paths.push_back(path);
      if (w == "m" || w == "l" || w == "h" || w == "re" || std::isdigit((unsigned char)w[0]) || w[0] == '-' ||
          w[0] == '.') {
        path += w + ' ';
      } else {
        path.clear();
      }
    }
  }
  return paths;
}

// Lines that cairo's path keeps otherwise than drawn: closed shapes,
// points twice, runs on in one direction and back, lone points, wide pens
// with each kind of cap and join, clips on, across and off the page, lines
// off the page, on two pages.
void edgePage(HDC dc) {
  const LOGBRUSH blue{BS_SOLID, RGB(0, 0, 200), 0}, purple{BS_SOLID, RGB(120, 0, 120), 0};
  HPEN pens[] = {CreatePen(PS_SOLID, 0, RGB(200, 0, 0)), CreatePen(PS_SOLID, 9, RGB(0, 120, 0)),
                 ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 12, &blue, 0, nullptr),
                 ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 7, &purple, 0, nullptr)};
  HGDIOBJ oldPen = SelectObject(dc, pens[0]), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HRGN clips[] = {CreateRectRgn(200, 200, 900, 700), CreateRectRgn(-400, 1500, 300, 4000),
                  CreateRectRgn(5000, 5000, 6000, 6000)};
  for (int k = 0; k < 4; ++k) {
    if (k > 0) SelectClipRgn(dc, clips[k - 1]);
    for (int p = 0; p < 4; ++p) {
      SelectObject(dc, pens[p]);
      const int x = 60 + p * 500, y = 60 + k * 800;
      const POINT shape[] = {{x, y}, {x + 200, y}, {x + 200, y + 150}, {x, y + 150}};
      Polygon(dc, shape, 4);  // a lone box
      const POINT tri[] = {{x + 250, y}, {x + 400, y + 100}, {x + 250, y + 200}, {x + 250, y}};
      Polygon(dc, tri, 4);  // closed, its first point again
      const POINT run[] = {{x, y + 250}, {x + 50, y + 250}, {x + 100, y + 250}, {x + 100, y + 250},
                           {x + 60, y + 250}, {x + 150, y + 300}, {x + 200, y + 350}, {x + 200, y + 350}};
      Polyline(dc, run, 8);  // on in one direction, twice a point, back
      MoveToEx(dc, x + 300, y + 300, nullptr);
      LineTo(dc, x + 300, y + 300);  // a lone point
      const POINT dot[] = {{x + 350, y + 300}, {x + 350, y + 300}, {x + 380, y + 330}};
      Polyline(dc, dot, 3);
      const POINT back[] = {{x, y + 400}, {x + 100, y + 400}, {x, y + 400}};
      Polygon(dc, back, 3);  // there and back, closed
      MoveToEx(dc, -3000, y + 450, nullptr);
      LineTo(dc, 9000, y + 460);  // across and beyond the page
      MoveToEx(dc, -2000, -2000, nullptr);
      LineTo(dc, -1500, -1900);  // off the page
      for (int i = 0; i < 40; ++i) {  // a group of many lines
        MoveToEx(dc, x + i * 5, y + 500, nullptr);
        LineTo(dc, x + i * 5 + 3, y + 560 + (i % 3) * 7);
      }
    }
  }
  SelectClipRgn(dc, nullptr);
  SelectObject(dc, oldPen), SelectObject(dc, oldBrush);
  for (HPEN p : pens) DeleteObject(p);
  for (HRGN r : clips) DeleteObject(r);
}

// A page whose contents pass four megabytes: short lines of three pens by
// the hundred thousand, a text now and then among them.
void crowdedPage(HDC dc) {
  HPEN pens[3] = {CreatePen(PS_SOLID, 0, RGB(200, 0, 0)), CreatePen(PS_SOLID, 0, RGB(0, 120, 0)),
                  CreatePen(PS_SOLID, 2, RGB(0, 0, 220))};
  HFONT font = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
  HGDIOBJ oldPen = SelectObject(dc, pens[0]), oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  uint32_t seed = 7;
  auto next = [&](int n) { return int((seed = seed * 1103515245u + 12345u) >> 8) % n; };
  for (int i = 0; i < 100000; ++i) {
    SelectObject(dc, pens[i / 50 % 3]);
    const int x = 60 + next(2300), y = 60 + next(3300);
    const POINT line[3] = {{x, y}, {x + 7 + next(20), y + next(15)}, {x + next(30), y + 9 + next(20)}};
    Polyline(dc, line, 3);
    if (i % 2500 == 0) TextOutA(dc, x, y, "crowded", 7);
  }
  SelectObject(dc, oldPen), SelectObject(dc, oldFont);
  for (HPEN p : pens) DeleteObject(p);
  DeleteObject(font);
}

// Gathered lines written by the drawing layer show the pixels cairo's own
// would at the printer's resolution, with the same points: a table of
// pages, one of them two pages long, each printed both ways. The file is
// whole by qpdf where it is installed. (Below the printer's resolution
// poppler widens thin lines to a pixel, and cairo cuts the clip of each of
// its strokes to the stroke's box, while a written group keeps its whole
// clip: a few pixels at a clip's edge may differ there.)
// Words of one look far apart, a line after each (runs of texts), with
// characters a string escapes, glyphs first shown in a run's later texts,
// a text too long for a run of ours and one beyond ASCII.
void wordsPage(HDC dc) {
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ oldFont = SelectObject(dc, font), oldPen = SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(20, 20, 20));
  const char* words[] = {"Text 1", "a(b)c", "back\\slash", "(x)", "QUICK brown", "fox; jumps!", "over [the] lazy",
                         "dog's {tail} ~ 42%", "caf\xe9", "#$&*+,-./:<=>?@^_`|"};
  for (int i = 0; i < 300; ++i) {
    const int x = (i % 12) * 200 - 20, y = 30 + (i / 12) * 56;
    const std::string text = i == 298 ? std::string(160, 'w') : std::string(words[(i * 7) % 10]) + std::to_string(i);
    TextOutA(dc, x, y, text.c_str(), (int)text.size());
    MoveToEx(dc, x, y + 12, nullptr);
    LineTo(dc, x + 40, y + 14);
  }
  SelectObject(dc, oldFont), SelectObject(dc, oldPen);
  DeleteObject(font), DeleteObject(pen);
}

// Words of two colours in turn, far apart and with no line between, after
// lines (a run of each colour), and last a text of the first colour drawn
// at once through its outlines' map, right after that colour's run, where
// cairo would show it in the run's text object.
void coloursPage(HDC dc) {
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (int k = 0; k < 30; ++k) {
    MoveToEx(dc, 10 + k * 60, 10, nullptr);
    LineTo(dc, 40 + k * 60, 50 + k % 3);
  }
  for (int i = 0; i < 60; ++i) {
    SetTextColor(dc, i % 2 ? RGB(200, 0, 0) : RGB(0, 0, 200));
    const std::string text = "QUICK brown " + std::to_string(i);
    TextOutA(dc, 60 + (i % 6) * 400, 100 + (i / 6) * 80, text.c_str(), (int)text.size());
  }
  const double upright[4] = {1, 0, 0, 1};
  GdiTextOutAffine(dc, 300, 1200, upright, "after the run", 13);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

TEST_F(Printing, LinesWrittenByUsShowThePagesCairosOwnWould) {
  if (!haveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    int pages;
  };
  const Case cases[] = {{"busy", busyPage, 1},   {"edges", edgePage, 1},       {"twice", edgePage, 2},
                        {"texts", textPage, 1},  {"words", wordsPage, 1},      {"words twice", wordsPage, 2},
                        {"crowded", crowdedPage, 1}, {"colours", coloursPage, 1}};
  for (const Case& c : cases) {
    const unsigned long unsplit = GdiPageTextRunsUnsplit(), written = GdiPageTextsWrittenByUs(),
                        ended = GdiPageTextRunsEnded();
    const std::string ours = (dir / (std::string(c.name) + "-ours.pdf")).string();
    const std::string theirs = (dir / (std::string(c.name) + "-cairo.pdf")).string();
    auto print = [&](const std::string& path) {
      HDC dc = CreateDC(nullptr, "Office PDF", nullptr, nullptr);
      DOCINFOA di{sizeof di, c.name, path.c_str(), nullptr, 0};
      ASSERT_GT(StartDoc(dc, &di), 0);
      for (int i = 0; i < c.pages; ++i) {
        StartPage(dc);
        c.draw(dc);
        EndPage(dc);
      }
      ASSERT_GT(EndDoc(dc), 0);
      DeleteDC(dc);
    };
    print(ours);
    const unsigned long ownTexts = GdiPageTextsWrittenByUs() - written;
    const BOOL was = GdiSetPageStrokeWriter(FALSE);
    print(theirs);
    GdiSetPageStrokeWriter(was);
    // Each text as cairo writes it alone, whoever wrote it (texts that
    // do not meet may be in another order); on the page of colours the
    // last text is in a text object of its own where cairo's joins it to
    // the one before (its texts are in another order).
    const bool colours = std::string(c.name) == "colours";
    auto sorted = [](std::vector<std::string> v) { return std::sort(v.begin(), v.end()), v; };
    if (!colours) {
      EXPECT_EQ(sorted(textObjects(ours)), sorted(textObjects(theirs))) << c.name;
    }
    if (std::string(c.name).rfind("words", 0) == 0 || std::string(c.name) == "texts") {
      EXPECT_GT(ownTexts, 10u) << c.name << ": texts of runs after the first are ours";
    }
    if (colours) {
      EXPECT_GE(ownTexts, 50u) << c.name;
      EXPECT_GT(GdiPageTextRunsEnded(), ended) << c.name << ": a text after a run of ours is in a text object of its own";
    }
    const auto a = strokedPaths(ours), b = strokedPaths(theirs);
    EXPECT_GT(b.size(), colours ? 0u : 20u) << c.name;
    // Each path cairo writes, in its order and with its points; a path
    // that cairo leaves out as clipped away may be there.
    size_t found = 0;
    for (size_t i = 0; i < a.size() && found < b.size(); ++i) found += a[i] == b[found];
    EXPECT_EQ(found, b.size()) << c.name << ": " << a.size() << " paths; cairo's path " << found
                               << " is not among them in its place:\n"
                               << (found < b.size() ? b[found] : "");
    auto oursOps = contentOperators(ours), theirsOps = contentOperators(theirs);
    EXPECT_EQ(oursOps["f"], theirsOps["f"]) << c.name << ": no marker left";
    // Texts of a look gathered into runs are written each in a text object
    // of its own again, as cairo writes them alone.
    EXPECT_EQ(GdiPageTextRunsUnsplit(), unsplit) << c.name;
    EXPECT_EQ(oursOps["BT"], theirsOps["BT"] + colours) << c.name;
    EXPECT_EQ(oursOps["Td"], theirsOps["Td"]) << c.name;
    if (std::string(c.name) == "texts") {
      const std::vector<std::string> content = contentStreams(ours);
      size_t split = 0;
      for (const std::string& page : content)
        for (size_t at = page.find("ET\nBT\n"); at != std::string::npos; at = page.find("ET\nBT\n", at + 1)) ++split;
      EXPECT_GT(split, 20u) << "texts of a look are shown in runs";
    }
    EXPECT_EQ(differingPixels(ours, theirs, std::string(c.name) == "crowded" ? 100 : 300), 0) << c.name;
    // Cairo leaves the page's contents to the finished file to deflate.
    EXPECT_EQ(unfilteredStreams(ours), 0u) << c.name;
    if (std::string(c.name) == "crowded") {
      // Deflated side by side where the process has a processor to spare:
      // the page's contents are then streams in a list.
      const std::string d = fileBytes(ours);
      cpu_set_t cpus;
      if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 1) {
        EXPECT_NE(d.find("/Contents [ "), std::string::npos);
      }
    }
    if (haveTool("qpdf")) {
      EXPECT_EQ(std::system(("qpdf --check '" + ours + "' >/dev/null").c_str()), 0) << c.name;
    }
  }
}

// Without a settings file the document converter's printer is there beside
// the default one and prints into the file its job names; a settings file
// that lists no printer has the default one only.
TEST_F(Printing, TheBuiltInPrintersHoldTheConverter) {
  const char* saved = std::getenv("NYX_PRINTERS_INI");
  std::string keep = saved ? saved : "";
  unsetenv("NYX_PRINTERS_INI");
  GdiSetPrinterSettingsFile(nullptr);
  auto names = [] {
    DWORD needed = 0, count = 0;
    EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buf(needed);
    std::vector<std::string> out;
    if (!EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &count)) return out;
    auto* info = reinterpret_cast<PRINTER_INFO_2*>(buf.data());
    for (DWORD i = 0; i < count; ++i)
      out.push_back(std::string(info[i].pPrinterName) + (info[i].Attributes & PRINTER_ATTRIBUTE_DEFAULT ? " *" : ""));
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Nyx PDF Printer *", "Sorvano Document Converter"}));
  HDC dc = CreateDC(nullptr, "Sorvano Document Converter", nullptr, nullptr);
  ASSERT_TRUE(dc);
  std::string target = (dir / "converted.pdf").string();
  DOCINFOA di{sizeof di, "converted", target.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::ifstream pdf(target, std::ios::binary);
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");

  std::ofstream(dir / "none.ini") << "[Printers]\n";
  GdiSetPrinterSettingsFile((dir / "none.ini").c_str());
  EXPECT_EQ(names(), (std::vector<std::string>{"Nyx PDF Printer *"}));
  if (!keep.empty()) setenv("NYX_PRINTERS_INI", keep.c_str(), 1);
}

TEST_F(Printing, OutputFileAndAbort) {
  HDC dc = CreateDC(nullptr, "Plotter", nullptr, nullptr);
  ASSERT_TRUE(dc);
  std::string target = (dir / "named.pdf").string();
  DOCINFOA di{sizeof di, "x", target.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(GdiLastPrintFile(), target);
  // An abort procedure that answers FALSE ends the job and leaves no file.
  SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
  std::string aborted = (dir / "aborted.pdf").string();
  DOCINFOA di2{sizeof di2, "y", aborted.c_str(), nullptr, 0};
  EXPECT_EQ(StartDoc(dc, &di2), SP_APPABORT);
  EXPECT_FALSE(fs::exists(aborted));
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  DeleteDC(dc);
}

// Printing changes nothing in the process environment, which threads that
// start programs read meanwhile, and a program started while or after a
// job is printed does not receive the variable that has cairo leave a PDF
// page's contents plain (the library set it for itself as it loaded).
TEST_F(Printing, ProgramsStartedWhilePrintingGetNothingOfThePrinter) {
  std::ifstream initial("/proc/self/environ", std::ios::binary);
  for (std::string e; std::getline(initial, e, '\0');)
    if (e.rfind("CAIRO_DEBUG_PDF=", 0) == 0) GTEST_SKIP() << "CAIRO_DEBUG_PDF was set before the start";
  const char* const held = std::getenv("CAIRO_DEBUG_PDF");
  if (cairo_version() < CAIRO_VERSION_ENCODE(1, 17, 0)) EXPECT_NE(held, nullptr) << "cairo deflates the pages itself";
  const std::string before = held ? held : "";
  std::atomic<bool> done{false}, changed{false};
  std::atomic<int> seenByChild{0};
  std::thread starter([&] {
    auto childSees = [] {
      std::string line = "/bin/sh -c \"exit ${CAIRO_DEBUG_PDF+7}0\"";
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION pi{};
      if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &pi))
        return true;
      DWORD code = 1;
      WaitForSingleObject(pi.hProcess, 10000);
      GetExitCodeProcess(pi.hProcess, &code);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      return code != 0;
    };
    do {
      const char* now = std::getenv("CAIRO_DEBUG_PDF");
      if ((now ? now : "") != before || bool(now) != bool(held)) changed = true;
      if (childSees()) ++seenByChild;
    } while (!done);
    if (childSees()) ++seenByChild;  // and one after
  });
  HDC dc = CreateDC(nullptr, "Plotter", nullptr, nullptr);
  ASSERT_TRUE(dc);
  const std::string target = (dir / "watched.pdf").string();
  for (int i = 0; i < 20; ++i) {
    DOCINFOA di{sizeof di, "x", target.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 100, 100);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DeleteDC(dc);
  done = true;
  starter.join();
  EXPECT_FALSE(changed) << "CAIRO_DEBUG_PDF changed in the environment while a job was printed";
  EXPECT_EQ(seenByChild.load(), 0) << "a program started while printing received CAIRO_DEBUG_PDF";
}

// A job's file is written beside its target and renamed over it: a link
// planted at the target or beside it (in a folder others may write into) is
// never written through, and an aborted job leaves the target as it was.
TEST_F(Printing, AJobNeverWritesThroughALinkAndAnAbortKeepsTheTarget) {
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "private";
  struct Case {
    const char* name;
    int format;  // 0: a printer DC (PDF)
  };
  for (const Case& c : {Case{"linked.pdf", 0}, Case{"linked.ps", GDI_FILE_PS}, Case{"linked.svg", GDI_FILE_SVG}}) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir / c.name;
    for (const fs::path& link : {target, fs::path(target.string() + ".part~")}) {
      fs::remove(target);
      fs::remove(target.string() + ".part~");
      fs::create_symlink(victim, link);
      HDC dc = c.format ? GdiCreateVectorFileDC(c.format, 100, 100, 72) : CreateDC(nullptr, "Plotter", nullptr, nullptr);
      ASSERT_TRUE(dc);
      DOCINFOA di{sizeof di, "x", target.c_str(), nullptr, 0};
      ASSERT_GT(StartDoc(dc, &di), 0);
      ASSERT_GT(StartPage(dc), 0);
      Rectangle(dc, 10, 10, 50, 50);
      ASSERT_GT(EndPage(dc), 0);
      EXPECT_GT(EndDoc(dc), 0);
      DeleteDC(dc);
      EXPECT_EQ(fileBytes(victim.string()), "private");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
      EXPECT_GT(fs::file_size(target), 100u);
    }
    // Aborted, the job takes nothing away.
    const std::string before = fileBytes(target.string());
    HDC dc = c.format ? GdiCreateVectorFileDC(c.format, 100, 100, 72) : CreateDC(nullptr, "Plotter", nullptr, nullptr);
    DOCINFOA di{sizeof di, "x", target.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(fileBytes(target.string()), before);
  }
  int parts = 0;
  for (const auto& e : fs::directory_iterator(dir)) parts += !e.is_symlink() && e.path().string().ends_with(".part~");
  EXPECT_EQ(parts, 0);
}

}  // namespace

// Vector file DCs write PostScript with every page and SVG with one, each
// at the page size asked for; the text stays text.
TEST_F(Printing, VectorFileDcsWritePostScriptAndSvg) {
  EXPECT_EQ(GdiCreateVectorFileDC(7, 100, 100, 72), nullptr);
  EXPECT_EQ(GdiCreateVectorFileDC(GDI_FILE_SVG, 0, 100, 72), nullptr);
  auto draw = [](HDC dc, const char* text) {
    Rectangle(dc, 10, 10, 200, 100);
    TextOut(dc, 20, 40, text, (int)std::strlen(text));
  };
  std::string ps = (dir / "two.ps").string();
  HDC dc = GdiCreateVectorFileDC(GDI_FILE_PS, 254, 127, 100);  // 10 x 5 inches
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1000);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 500);
  DOCINFOA di{sizeof di, "plan", ps.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  for (const char* text : {"first sheet", "second sheet"}) {
    ASSERT_GT(StartPage(dc), 0);
    draw(dc, text);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::string body = fileBytes(ps);
  EXPECT_EQ(body.rfind("%!PS", 0), 0u);
  EXPECT_NE(body.find("%%Pages: 2"), std::string::npos);
  EXPECT_NE(body.find("%%DocumentMedia: 254x127mm 720 360"), std::string::npos)
      << body.substr(0, 400);

  std::string svg = (dir / "one.svg").string();
  dc = GdiCreateVectorFileDC(GDI_FILE_SVG, 50.8, 25.4, 96);
  ASSERT_TRUE(dc);
  DOCINFOA one{sizeof one, "plan", svg.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &one), 0);
  ASSERT_GT(StartPage(dc), 0);
  draw(dc, "only sheet");
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_LE(StartPage(dc), 0) << "an SVG file holds one page";
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  if (!haveTool("xmllint")) GTEST_SKIP() << "libxml2-utils is not installed";
  int status = -1;
  std::string width = run("xmllint --xpath 'string(/*/@width)' '" + svg + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(width.substr(0, width.find_last_not_of("\n") + 1), "144pt");
}
