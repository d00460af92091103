// PDF files in the engine: a page for each page of the file, drawn by
// poppler onto pixels and onto printed pages, its text found where it
// stands; damaged and encrypted files refused with their reason, and the
// password of an encrypted one taken from the window.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ctlbase/panmeta.h"
#include "ctlbase/panprint.h"
#include "ctlbase/pantext.h"
#include "fixture.h"
#include "pdffixtures.h"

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

}  // namespace
