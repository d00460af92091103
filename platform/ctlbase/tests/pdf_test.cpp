// PDF files in the engine: a page for each page of the file, drawn by
// poppler onto pixels and onto printed pages, its text found where it
// stands, its outline as bookmarks and its link annotations as links, its
// form fields drawn; damaged and encrypted files refused with their reason,
// and the password of an encrypted one taken from the window.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ctlbase/panmeta.h"
#include "ctlbase/panprint.h"
#include "ctlbase/pantext.h"
#include "fixture.h"
#include "pdffixtures.h"
#include "pdf/pdfscan.h"

namespace fs = std::filesystem;
using namespace ctlbase;

namespace {

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* f = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    pclose(f);
  }
  return out;
}
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

class PdfTest : public EngineTest {
 protected:
  PAN_CtlFileInfo Info() {
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    return fi;
  }
  PAN_CtlSearchInfo Search(const char* text, int page = 1, bool matchCase = true) {
    PAN_CtlSearchInfo s{};
    s.bDown = 1;
    s.bMatchCase = matchCase;
    s.pszText = text;
    s.Start = {page, 1, 0};
    Send(PAN_CTLM_SEARCH, 0, &s);
    GlobalFree(s.hHits);
    return s;
  }
};

TEST_F(PdfTest, APdfShowsEachOfItsPagesConvertsAndPrintsThemAndFindsItsText) {
  const pdffixtures::Sheets written = pdffixtures::WriteSheets("three.pdf");
  Send(PAN_CTLM_SETFILE, 0xFFFF, "three.pdf");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  PAN_CtlFileInfo fi = Info();
  EXPECT_EQ(fi.nType, PAN_KIND_VECTOR);
  EXPECT_EQ(fi.nPages, 3);
  EXPECT_STREQ(fi.szDesc, "PDF document");
  const double sizes[3][2] = {{300, 400}, {400, 300}, {200, 200}};
  for (int page = 1; page <= 3; ++page) {
    tagPAN_Rect r{};
    Send(PAN_CTLM_GETPAGESIZE, page, &r);
    EXPECT_NEAR(r.max.x - r.min.x, sizes[page - 1][0], 0.01) << page;
    EXPECT_NEAR(r.max.y - r.min.y, sizes[page - 1][1], 0.01) << page;
  }

  // Each page converted at one pixel a point: ink where the page has it.
  INT_PTR value = PAN_CONVERT_PNG;
  Send(PAN_CTLM_CONVERT, PAN_CONVERT_PNG, &value);
  auto png = reinterpret_cast<PAN_CONVERTPROC>(value);
  ASSERT_NE(png, nullptr);
  struct Spot {
    int page, x, y;  // pixels from the top left
    uint32_t color;
  } spots[] = {{1, 230, 70, 0x000000}, {1, 150, 200, 0xFFFFFF}, {1, 5, 5, 0xFFFFFF},
               {2, 200, 220, 0xFF0000}, {2, 200, 120, 0xFFFFFF}, {3, 100, 100, 0xFFFFFF}};
  for (int page = 1; page <= 3; ++page) {
    PAN_CtlConvertRequest r;
    r.nPage = page;
    r.nWidth = int(sizes[page - 1][0]);
    r.nHeight = int(sizes[page - 1][1]);
    const std::string out = "page" + std::to_string(page) + ".png";
    r.pszPath = out.c_str();
    ASSERT_EQ(png(hwnd, &r), 0) << page;
    Raster pic;
    ASSERT_EQ(LoadPngRaster(out, pic), 0) << page;
    ASSERT_EQ(pic.width, r.nWidth);
    for (const Spot& s : spots)
      if (s.page == page) EXPECT_EQ(pic.pixels[size_t(s.y) * pic.width + s.x] & 0xFFFFFF, s.color) << page << " " << s.x;
    if (Have("pngcheck")) EXPECT_EQ(std::system(("pngcheck -q " + out + " >/dev/null").c_str()), 0) << out;
  }
  // The words of page 1 are ink too: dark pixels along their base line.
  {
    Raster pic;
    ASSERT_EQ(LoadPngRaster("page1.png", pic), 0);
    int dark = 0;
    for (int x = 30; x < int(written.betaTo); ++x)
      for (int y = 285; y < 300; ++y) dark += (pic.pixels[size_t(y) * 300 + x] & 0xFF) < 128;
    EXPECT_GT(dark, 50);
  }

  // Text: every line of a page is one of its strings and a text the search
  // finds where the page shows it, page by page.
  EXPECT_EQ(Send(PAN_CTLM_GETSTRING, WPARAM(-1), 0), 1);
  char line[MAX_PATH] = {};
  Send(PAN_CTLM_GETSTRING, 0, line);
  EXPECT_STREQ(line, "Alpha beta");
  PAN_CtlSearchInfo s = Search("beta");
  ASSERT_EQ(s.nFound, 1);
  EXPECT_EQ(s.Hit.nPage, 1);
  EXPECT_EQ(s.Hit.nRow, 1);
  EXPECT_EQ(s.Hit.nCol, 6);
  EXPECT_NEAR(s.Corners[0].x, written.betaFrom, 1.5);
  EXPECT_NEAR(s.Corners[1].x, written.betaTo, 1.5);
  EXPECT_LT(s.Corners[0].y, written.baseline);  // the quadrilateral covers the word, its descent too
  EXPECT_GT(s.Corners[2].y, written.baseline + 10);
  // A box over the word meets its line and the page; one past its end
  // meets the page alone.
  auto boxHits = [&](double x0, double x1) {
    PAN_CtlBoxHits r{};
    r.box = {{x0, written.baseline + 2, 0}, {x1, written.baseline + 8, 0}};
    r.mode = 3;
    Send(PAN_CTLM_GETHITS, 0, &r);
    GlobalFree(r.hits);
    return r.count;
  };
  EXPECT_EQ(boxHits(written.betaFrom + 2, written.betaTo - 2), 2);
  EXPECT_EQ(boxHits(written.betaTo + 4, written.betaTo + 12), 1);
  s = Search("GAMMA", 1, false);
  EXPECT_EQ(s.nFound, 1);
  EXPECT_EQ(s.Hit.nPage, 2);
  EXPECT_EQ(Search("Alpha", 2).nFound, 0);

  // Printed into one job: a page of the job for each page, its words kept
  // as text.
  const fs::path folder = fs::current_path() / "printed";
  fs::remove_all(folder);
  fs::create_directories(folder);
  setenv("NYX_PRINT_FOLDER", folder.c_str(), 1);
  HDC printer = CreateDCA(nullptr, "Nyx PDF Printer", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  PAN_PrintDlgHead dlg{sizeof(PAN_PrintDlgHead), nullptr, nullptr, nullptr, printer};
  PAN_CtlPrintOptions o{};
  o.pPrintDlg = &dlg;
  o.nMarginUnits = PAN_MARGINUNITS_MM;
  o.dLeft = o.dTop = o.dRight = o.dBottom = 10;
  DOCINFOA doc{sizeof doc, "three", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(printer, &doc), 0);
  for (int page = 1; page <= 3; ++page) {
    Send(PAN_CTLM_PRINT, page, &o);
    EXPECT_EQ(PAN_GetCtlErrorCode(), 0) << page;
  }
  EndDoc(printer);
  GlobalFree(o.hSheetRanges);
  GlobalFree(o.hSheetRects);
  DeleteDC(printer);
  unsetenv("NYX_PRINT_FOLDER");
  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  if (Have("pdfinfo")) {
    const std::string info = Output("pdfinfo '" + pdfs[0].string() + "'");
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + at + 6), 3) << info;
  }
  if (Have("pdftotext")) {
    const std::string text = Output("pdftotext '" + pdfs[0].string() + "' -");
    EXPECT_NE(text.find("Alpha beta"), std::string::npos) << text;
    EXPECT_NE(text.find("Gamma delta"), std::string::npos) << text;
  }

  // The pages come from the file each time they are drawn: no display data
  // stands in for them.
  Quiet q;
  int error = 0;
  auto loaded = LoadDocument("three.pdf", q, error);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(SaveDisplayData(*loaded).empty());
}

TEST_F(PdfTest, ATurnedPagesTextIsFoundWhereThePageShowsIt) {
  // A 300 x 200 pt page turned a quarter clockwise: shown 200 x 300, its
  // line running down the page.
  pdffixtures::Page page{300, 200, pdffixtures::Text(10, 10, 20, "Hello turned"), 90};
  WriteAll("turned.pdf", pdffixtures::WritePdf({page}));
  Send(PAN_CTLM_SETFILE, 0xFFFF, "turned.pdf");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  tagPAN_Rect r{};
  Send(PAN_CTLM_GETPAGESIZE, 1, &r);
  EXPECT_NEAR(r.max.x - r.min.x, 200, 0.01);
  EXPECT_NEAR(r.max.y - r.min.y, 300, 0.01);
  PAN_CtlSearchInfo s = Search("turned");
  ASSERT_EQ(s.nFound, 1);
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const tagPAN_Point& c : s.Corners)
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  // Shown turned, the line's foot is 10 pt from the page's left edge and it
  // starts 10 pt below its top; "turned" lies further down.
  EXPECT_NEAR(x0, 5, 6);
  EXPECT_LT(x1 - x0, 30);
  EXPECT_GT(y1 - y0, 40) << "the word runs down the page";
  EXPECT_LT(y1, 300 - 10 - 40);
}

// The images a file declares, read from the dictionaries of its streams.
TEST(PdfImages, TheLargestDeclaredImageIsFound) {
  struct Case {
    const char* bytes;
    uint64_t pixels;
  } cases[] = {
      {"4 0 obj\n<< /Type /XObject /Subtype /Image /Width 20000 /Height 30 >>\nstream\n", 600000},
      {"4 0 obj<</Subtype/Image/Height 7/Width 9/DecodeParms<</Columns 9>>>>stream\n", 63},
      {"4 0 obj << /Subtype /Image /Width 5 0 R /Height 10 >> stream\nendstream\n5 0 obj 1000 endobj", 10000},
      {"4 0 obj << /Subtype /Image /Width 5 0 R /Height 10 >> stream\n", UINT64_MAX},  // cannot be told
      {"4 0 obj << /Subtype /ImageB /Width 9 /Height 9 >> stream\n", 0},               // no image
      {"4 0 obj << /Subtype /Form /BBox [0 0 9 9] >> stream\n", 0},
      {"4 0 obj << /Subtype /Image /Width 2 /Height 2 >> stream\n"
       "6 0 obj << /Subtype /Image /Width 300 /Height 200 >> stream\n",
       60000},
  };
  for (const Case& c : cases) EXPECT_EQ(pdf::LargestImage(c.bytes).Pixels(), c.pixels) << c.bytes;
}

// The library decodes an image whole whatever size it is drawn at: a page
// that draws an image beyond the bound is not drawn (in the scan's helper
// nor here): its conversion and render are refused with the reason, and it
// stays blank; the file's other pages are drawn, and an image within the
// bound draws.
TEST_F(PdfTest, APageOfAnImageBeyondTheBoundIsRefused) {
  auto stream = [](const std::string& dict, const std::string& data) {
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  auto file = [&](int side, const std::string& image, const std::string& pixels) {
    return pdffixtures::Assemble(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im0 7 0 R >> >> "
         "/Contents 4 0 R >>",
         stream("", "q 200 0 0 200 0 0 cm /Im0 Do Q"),
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 6 0 R >>",
         stream("", "1 0 0 rg 0 0 200 200 re f"),
         stream("/Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                    " " + image,
                pixels)},
        "/Size 8 /Root 1 0 R");
  };
  // Black, a bit a pixel, in runs of 128 bytes: 67.2 Mpx in 131 kB.
  const int side = 8200;
  std::string runs;
  for (int64_t left = int64_t(side + 7) / 8 * side; left > 0; left -= 128) runs += char(257 - std::min<int64_t>(left, 128)), runs += '\0';
  runs += char(128);
  WriteAll("huge.pdf", file(side, "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /RunLengthDecode", runs));
  WriteAll("small.pdf", file(2, "/ColorSpace /DeviceRGB /BitsPerComponent 8", std::string(4, '\x00') + "\xff\xff" + std::string(6, '\x00')));
  INT_PTR value = PAN_CONVERT_PNG;
  Send(PAN_CTLM_CONVERT, PAN_CONVERT_PNG, &value);
  auto png = reinterpret_cast<PAN_CONVERTPROC>(value);
  ASSERT_NE(png, nullptr);
  auto convert = [&](int page) {
    PAN_CtlConvertRequest r;
    r.nPage = page;
    r.nWidth = r.nHeight = 100;
    r.pszPath = "image.png";
    return png(hwnd, &r);
  };
  Send(PAN_CTLM_SETFILE, 0xFFFF, "huge.pdf");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE) << "the file opens";
  Raster pic;
  EXPECT_EQ(convert(1), PAN_ERR_BADFORMAT) << "the page of the image is refused";
  char why[256] = {};
  PAN_GetCtlErrorText(hwnd, why, sizeof why);
  EXPECT_NE(std::string(why).find("image of 8200 x 8200 pixels"), std::string::npos) << why;
  // Drawn by a view, it is left blank.
  PAN_CtlRenderOptions ro{};
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 100, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  ro.hDC = dc;
  ro.rcDest = {0, 0, 100, 100};
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADFORMAT);
  GdiFlush();
  EXPECT_EQ(static_cast<const uint32_t*>(bits)[50 * 100 + 50] & 0xFFFFFF, 0xFFFFFFu);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ASSERT_EQ(convert(2), 0);
  ASSERT_EQ(LoadPngRaster("image.png", pic), 0);
  EXPECT_EQ(pic.pixels[50 * 100 + 50] & 0xFFFFFF, 0xFF0000u);

  Send(PAN_CTLM_SETFILE, 0xFFFF, "small.pdf");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  ASSERT_EQ(convert(1), 0);
  ASSERT_EQ(LoadPngRaster("image.png", pic), 0);
  EXPECT_EQ(pic.pixels[10 * 100 + 10] & 0xFFFFFF, 0x000000u) << "the image's dark top row";
}

TEST_F(PdfTest, DamagedAndEncryptedFilesAreRefusedWithTheirReason) {
  const std::string good = pdffixtures::WritePdf({{300, 400, pdffixtures::Text(20, 300, 12, "secret plan")}});
  WriteAll("cut.pdf", good.substr(0, good.size() / 3));
  WriteAll("header.pdf", "%PDF-1.4\n");
  WriteAll("empty.pdf", "");
  WriteAll("noise.pdf", std::string(2000, '\x7f'));
  WriteAll("locked.pdf", pdffixtures::WritePdf({{300, 400, pdffixtures::Text(20, 300, 12, "secret plan")}}, "sesame"));
  WriteAll("shown.pdf", good);
  struct Case {
    const char* path;
    const char* password;
    int code;
    const char* reason;
  } cases[] = {
      {"cut.pdf", "", PAN_ERR_BADFORMAT, "damaged or not a PDF document"},
      {"header.pdf", "", PAN_ERR_BADFORMAT, "damaged or not a PDF document"},
      {"empty.pdf", "", PAN_ERR_BADFORMAT, "file is empty"},
      {"noise.pdf", "", PAN_ERR_BADFORMAT, "damaged or not a PDF document"},
      {"locked.pdf", "", PAN_ERR_PASSWORD, "the PDF document is encrypted: it needs a password"},
      {"locked.pdf", "wrong", PAN_ERR_PASSWORD, "the password does not open the encrypted PDF document"},
  };
  for (const Case& c : cases) {
    Send(PAN_CTLM_SETPASSWORD, 0, "");
    Send(PAN_CTLM_SETFILE, 0xFFFF, "shown.pdf");
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    Send(PAN_CTLM_SETPASSWORD, 0, c.password);
    Send(PAN_CTLM_SETFILE, 0xFFFF, c.path);
    EXPECT_EQ(PAN_GetCtlOpenError(hwnd), c.code) << c.path;
    char text[256] = {};
    PAN_GetCtlErrorText(hwnd, text, sizeof text);
    EXPECT_EQ(std::string(text).rfind(c.reason, 0), 0u) << c.path << ": " << text;
    PAN_CtlFileInfo fi = Info();
    if (c.code == PAN_ERR_PASSWORD) {
      // The password prompt's road: nothing shown, the file named as one
      // that wants its password.
      EXPECT_EQ(fi.nType, PAN_KIND_NONE) << c.path;
      EXPECT_NE(fi.dwHints & PAN_HINT_PASSWORD, 0u) << c.path;
      EXPECT_STREQ(fi.szFile, c.path);
    } else {
      EXPECT_STREQ(fi.szFile, "shown.pdf") << c.path << ": the window goes on showing what it showed";
    }
  }

  // With its password the encrypted file opens, by the window's open and by
  // a read for it alike, and its text is found.
  Send(PAN_CTLM_SETPASSWORD, 0, "sesame");
  Send(PAN_CTLM_SETFILE, 0xFFFF, "locked.pdf");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Info().nPages, 1);
  EXPECT_NE(Info().dwHints & PAN_HINT_PASSWORD, 0u);
  EXPECT_EQ(Search("plan").nFound, 1);
  zeph::PAN_CtlSetFile request{};
  const std::u16string name = u"locked.pdf";
  std::copy(name.begin(), name.end(), request.szFile);
  PAN_HREADFILE read = PAN_ReadFile(hwnd, &request);
  ASSERT_NE(read, nullptr);
  Send(PAN_CTLM_SETREADFILE, 0xFFFF, read);
  PAN_FreeReadFile(read);
  EXPECT_EQ(PAN_GetCtlOpenError(hwnd), PAN_ERR_NONE);
  EXPECT_EQ(Search("secret").nFound, 1);
}

// Three 200 x 300 pt pages. Page 1 has links to page 3 (by destination and
// by a named destination), to page 2 of another file, to a web address and
// to the next page, a link that would start a program, one whose address
// holds a line break, and a filled-in text
// field drawn in blue; the outline holds "Introduction" (page 2, open) with
// "Détails" (page 3) below it, and "Web site".
std::string LinkedPdf() {
  auto stream = [](const std::string& dict, const std::string& data) {
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  auto link = [](const char* rect, const std::string& action) {
    return std::string("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [") + rect + "] " + action + " >>";
  };
  std::vector<std::string> o(16);
  o[0] = "<< /Type /Catalog /Pages 2 0 R /Outlines 7 0 R /Dests << /legend [6 0 R /Fit] >>"
         " /AcroForm << /Fields [12 0 R] >> >>";
  o[1] = "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>";
  o[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  const std::string annots = " /Annots [" + link("10 250 60 270", "/Dest [6 0 R /XYZ 0 300 0]") + link("10 220 60 240", "/Dest (legend)") +
                             link("10 190 60 210", "/A << /S /GoToR /F (other.pdf) /D [1 /Fit] >>") +
                             link("10 160 60 180", "/A << /S /URI /URI (http://example.com/plan) >>") +
                             link("10 130 60 150", "/A << /S /Named /N /NextPage >>") +
                             link("100 250 150 270", "/A << /S /Launch /F (tool.sh) >>") +
                             link("100 220 150 240", "/A << /S /URI /URI (http://example.com/a\\nAPPLICATION=xterm) >>") +
                             " 12 0 R]";
  for (int i = 0; i < 3; ++i)
    o[size_t(3 + i)] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources << /Font << /F1 3 0 R >> >>"
                       " /Contents " + std::to_string(13 + i) + " 0 R" + (i == 0 ? annots : "") + " >>";
  o[6] = "<< /Type /Outlines /First 8 0 R /Last 10 0 R /Count 3 >>";
  o[7] = "<< /Title (Introduction) /Parent 7 0 R /Next 10 0 R /First 9 0 R /Last 9 0 R /Count 1"
         " /Dest [5 0 R /XYZ 0 300 0] >>";
  o[8] = "<< /Title <FEFF004400E9007400610069006C0073> /Parent 8 0 R /Dest (legend) >>";  // Détails... in UTF-16
  o[9] = "<< /Title (Web site) /Parent 7 0 R /Prev 8 0 R /A << /S /URI /URI (http://example.com/) >> >>";
  o[10] = stream("/Type /XObject /Subtype /Form /BBox [0 0 80 20] /Resources << >>", "0 0 1 rg 0 0 80 20 re f");
  o[11] = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (owner) /V (Filled) /F 4 /Rect [100 50 180 70] /P 4 0 R"
          " /AP << /N 11 0 R >> >>";
  for (int i = 0; i < 3; ++i)
    o[size_t(12 + i)] = stream("", pdffixtures::Text(20, 20, 12, "Page " + std::to_string(i + 1)));
  o.pop_back();
  return pdffixtures::Assemble(o, "/Size 16 /Root 1 0 R");
}

TEST_F(PdfTest, APdfsOutlineIsItsBookmarksAndItsLinksLeadWhereTheFileSays) {
  WriteAll("linked.pdf", LinkedPdf());
  Send(PAN_CTLM_SETFILE, 0xFFFF, "linked.pdf");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  ASSERT_EQ(Info().nPages, 3);
  const std::string folder = fs::current_path().string();

  // The outline: entries in order, each before its children, with levels,
  // titles and the page each leads to.
  ASSERT_EQ(Send(PAN_CTLM_GETBOOKMARKS, 0, LPARAM(0)) & 0xFFFF, 3);
  std::vector<PAN_BOOKMARK> marks(3);
  EXPECT_EQ(Send(PAN_CTLM_GETBOOKMARKS, 3, marks.data()), 3);
  const struct {
    int level, state;
    std::u16string name;
    const char* target;
  } outline[] = {{0, 1, u"Introduction", "PAGE=2"}, {1, 0, u"D\u00e9tails", "PAGE=3"}, {0, 0, u"Web site", "DOC=http://example.com/"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(marks[i].nLevel, outline[i].level) << i;
    EXPECT_EQ(marks[i].nState, outline[i].state) << i;
    EXPECT_EQ(std::u16string(marks[i].szName), outline[i].name) << i;
    EXPECT_STREQ(marks[i].szTarget, outline[i].target) << i;
  }

  // The links of page 1, where they stand (points, y up); the program a
  // link would start is a file to open, named from the PDF's folder, and
  // the file's text never makes a line of a target.
  ASSERT_EQ(Send(PAN_CTLM_GETLINKS, 0, LPARAM(0)) & 0xFFFF, 7);
  std::vector<CPanLink> links(7);
  EXPECT_EQ(Send(PAN_CTLM_GETLINKS, 7, links.data()), 7);
  const struct {
    double x0, y0;
    std::string target;
  } expected[] = {{10, 250, "PAGE=3"},
                  {10, 220, "PAGE=3"},
                  {10, 190, "DOC=" + folder + "/other.pdf\nPAGE=2"},
                  {10, 160, "DOC=http://example.com/plan"},
                  {10, 130, "PAGE=2"},
                  {100, 250, "DOC=" + folder + "/tool.sh"},
                  {100, 220, "DOC=http://example.com/a APPLICATION=xterm"}};
  for (const auto& e : expected) {
    auto k = std::find_if(links.begin(), links.end(), [&](const CPanLink& l) {
      return l.Target == e.target && std::fabs(l.Range.min.x - e.x0) < 0.01 && std::fabs(l.Range.min.y - e.y0) < 0.01;
    });
    ASSERT_NE(k, links.end()) << e.target;
    EXPECT_EQ(k->nPage, 1) << e.target;
    EXPECT_NEAR(k->Range.max.x - k->Range.min.x, 50, 0.01) << e.target;
    EXPECT_NEAR(k->Range.max.y - k->Range.min.y, 20, 0.01) << e.target;
  }

  // The filled-in form field shows as the page shows it.
  INT_PTR value = PAN_CONVERT_PNG;
  Send(PAN_CTLM_CONVERT, PAN_CONVERT_PNG, &value);
  auto png = reinterpret_cast<PAN_CONVERTPROC>(value);
  ASSERT_NE(png, nullptr);
  PAN_CtlConvertRequest r;
  r.nPage = 1;
  r.nWidth = 200;
  r.nHeight = 300;
  r.pszPath = "form.png";
  ASSERT_EQ(png(hwnd, &r), 0);
  Raster pic;
  ASSERT_EQ(LoadPngRaster("form.png", pic), 0);
  ASSERT_EQ(pic.width, 200);
  EXPECT_EQ(pic.pixels[size_t(300 - 60) * 200 + 140] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(pic.pixels[size_t(300 - 90) * 200 + 140] & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
