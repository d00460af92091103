// The print job of the main view end to end: pages laid out by the engine
// sheet by sheet, headers and footers with their fields, the watermark and
// stamps on the sheets, scales and their fall back to fit, banded
// rendering; checked in the PDF the printer wrote.
#include <NyxDMS.h>
#include <NyxView.h>
#include <PrintOptionsDlg.h>
#include <afxdlgs.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>

#include <cstdio>
#include <fstream>

#include "doc_fixture.h"
#include "pdf_pages.h"

namespace nyxtest {
namespace {

class PrintJobTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    ResetPrintSettings();
  }
  // Prints the active document into a PDF without the print sheet.
  fs::path Print(const std::string& name) {
    fs::path out = dir / name;
    fs::remove(out);
    Run("PRINT-OPTION OUTPUTFILE \"" + out.string() + "\"");
    Run("PRINT");
    return out;
  }
  std::string Text(const fs::path& pdf) { return PdfText(pdf); }
  int Pages(const fs::path& pdf) { return PdfPageCount(pdf); }
  Picture Page(const fs::path& pdf, int page, double dpi) { return PdfPage(pdf, page, dpi, dir / "page"); }
  // The paper of the first page: A3, wider than high (to the printer's
  // pixel).
  bool IsA3Landscape(const fs::path& pdf) {
    std::string out;
    RunTool("pdfinfo \"" + pdf.string() + "\"", out);
    size_t at = out.find("Page size:");
    double w = 0, h = 0;
    if (at == std::string::npos || std::sscanf(out.c_str() + at, "Page size: %lf x %lf", &w, &h) != 2) return false;
    EXPECT_NEAR(w, 420 / 25.4 * 72, 0.5) << out;
    EXPECT_NEAR(h, 297 / 25.4 * 72, 0.5) << out;
    return out.find("(A3)") != std::string::npos;
  }
  // The horizontal extent of the reddish pixels of a picture (0 when none).
  int RedWidth(const Picture& p) {
    int lo = p.width, hi = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.Reddish(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
    return hi < lo ? 0 : hi - lo + 1;
  }
};

TEST_F(PrintJobTest, AllPagesOfAThreePageDocumentPrintWithTheirHeadersAndFooters) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  Run("VIEW \"" + Drawing("three.json", "\"kind\": \"vector\",", 3) + "\"");
  Run("PRINT-OPTION LH \"Page %p of %n\"");
  Run("PRINT-OPTION RF \"%b%e sheet %P/%N\"");
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  fs::path pdf = Print("three.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(Pages(pdf), 3);
  // Each page was laid out once, and no page beyond the third was asked.
  EXPECT_EQ(Sent(PAN_CTLM_PRINTPREVIEW).size(), 3u);
  for (const auto& set : Sent(PAN_CTLM_SETPAGE)) EXPECT_LE((int)set.w, 3);
  std::string text = Text(pdf);
  for (const char* want : {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3", "three.json sheet 1/1"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(Control()->GetPage(), 1u) << "the view shows the page it showed";
}

// The job is named after the document, cut to 31 characters.
TEST_F(PrintJobTest, TheJobIsNamedAfterTheDocumentCutTo31Characters) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string name = "a-drawing-whose-name-runs-on-and-on.json";
  Run("VIEW \"" + Drawing(name, "\"kind\": \"vector\",", 1) + "\"");
  ASSERT_EQ(std::string((LPCSTR)Doc()->GetTitle()), name);
  fs::path pdf = Print("named.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  std::string out;
  RunTool("pdfinfo \"" + pdf.string() + "\"", out);
  size_t at = out.find("Title:");
  ASSERT_NE(at, std::string::npos) << out;
  std::string title = out.substr(at + 6, out.find('\n', at) - at - 6);
  title.erase(0, title.find_first_not_of(' '));
  EXPECT_EQ(title, name.substr(0, 31));
}

// The control's window is painted for a print only when part of it waits
// to be painted: the print draws on the printer's own device context.
TEST_F(PrintJobTest, APrintPaintsTheControlsWindowOnlyWhenItWaitsToBePainted) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  Run("VIEW \"" + Drawing("painted.json", "\"kind\": \"vector\",", 1) + "\"");
  HWND window = Control()->GetHwnd();
  UpdateWindow(window);
  ctlbase::test::ClearMessageLog(window);
  ASSERT_TRUE(fs::exists(Print("painted.pdf")));
  EXPECT_EQ(ctlbase::test::CountMessages(window, PAN_CTLM_PAINT), 0) << "painted again for the print";
  InvalidateRect(window, nullptr, FALSE);
  ctlbase::test::ClearMessageLog(window);
  ASSERT_TRUE(fs::exists(Print("invalid.pdf")));
  EXPECT_EQ(ctlbase::test::CountMessages(window, PAN_CTLM_PAINT), 1);
  EXPECT_EQ(Pages(fs::path(dir / "invalid.pdf")), 1);
}

// %F gives the file's own header or footer text of the same slot, its
// fields expanded and its own %F dropped; a file without one gives nothing.
TEST_F(PrintJobTest, TheFilesOwnHeaderAndFooterFillPercentF) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  std::string own = R"("kind": "vector", "print": {"header": ["Own left %p/%n%F", "", "Own right"],
                                               "footer": ["", "", "Own footer"]},)";
  Run("VIEW \"" + Drawing("own.json", own, 2) + "\"");
  Run("PRINT-OPTION LH \"[%F]\"");
  Run("PRINT-OPTION RH \"<%F>\"");
  Run("PRINT-OPTION CF \"(%F)\"");
  Run("PRINT-OPTION RF \"{%F}\"");
  std::string text = Text(Print("own.pdf"));
  for (const char* want : {"[Own left 1/2]", "[Own left 2/2]", "<Own right>", "()", "{Own footer}"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;

  Run("VIEW \"" + Drawing("plain.json", "\"kind\": \"vector\",") + "\"");
  text = Text(Print("plain-own.pdf"));
  EXPECT_NE(text.find("[]"), std::string::npos) << text;
  EXPECT_EQ(text.find("Own"), std::string::npos) << text;
}

TEST_F(PrintJobTest, TheWatermarkCrossesTheSheetInItsColour) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  Run("VIEW \"" + Drawing("mark.json", "\"kind\": \"vector\",") + "\"");
  Run("PRINT-OPTION WATERMARK \"DRAFT %p\"");
  app->WriteProfileString("NyxPrintWaterMark", "TextColor", "255,0,0");
  app->WriteProfileString("NyxPrintWaterMark", "LogFont", "-60,0,0,0,700,0,0,0,0,0,0,0,0");
  fs::path pdf = Print("mark.pdf");
  Picture page = Page(pdf, 1, 40);
  ASSERT_GT(page.width, 0);
  // Red text along the diagonal, around the middle of the sheet.
  int red = 0, redMiddle = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.Reddish(x, y)) {
        ++red;
        if (std::abs(x - page.width / 2) < page.width / 4 && std::abs(y - page.height / 2) < page.height / 4) ++redMiddle;
      }
  EXPECT_GT(red, 20);
  EXPECT_GT(redMiddle, red / 2);
  // Half transparent: even the fullest stroke is red mixed with the white
  // paper, never the pure colour.
  int leastGreen = 255;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.Reddish(x, y)) leastGreen = std::min<int>(leastGreen, page.At(x, y, 1));
  EXPECT_GT(leastGreen, 100);
  EXPECT_LT(leastGreen, 160);
  // Without a text nothing is drawn.
  app->WriteProfileString("NyxPrintWaterMark", "Text", "");
  Picture plain = Page(Print("plain.pdf"), 1, 40);
  EXPECT_EQ(RedWidth(plain), 0);
}

// The half-transparent watermark lies over the drawing, even a filled one,
// where it blends with it.
TEST_F(PrintJobTest, TheWatermarkBlendsOverAFilledDrawing) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  Run("VIEW \"" + File("filled.json", "{\"kind\": \"vector\", \"pages\": [{\"width\": 200, \"height\": 100, "
                                     "\"entities\": [{\"type\": \"polygon\", \"color\": \"#0000ff\", "
                                     "\"fill\": \"#0000ff\", \"points\": [[0, 0], [200, 0], [200, 100], [0, 100]]}]}]}") +
      "\"");
  Run("PRINT-OPTION WATERMARK \"DRAFT\"");
  app->WriteProfileString("NyxPrintWaterMark", "TextColor", "255,0,0");
  app->WriteProfileString("NyxPrintWaterMark", "LogFont", "-60,0,0,0,700,0,0,0,0,0,0,0,0");
  Picture page = Page(Print("filled.pdf"), 1, 40);
  ASSERT_GT(page.width, 0);
  int blue = 0, mixed = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      blue += page.Bluish(x, y);
      mixed += page.At(x, y, 0) > 90 && page.At(x, y, 2) > 90 && page.At(x, y, 1) < 60;
    }
  ASSERT_GT(blue, 1000) << "the fill is printed";
  EXPECT_GT(mixed, 20) << "red over blue shows both";
}

TEST_F(PrintJobTest, AThousandMillimetreLineKeepsItsLengthAtScale) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  std::string doc = File("line.json",
                         "{\"kind\": \"vector\", \"units\": 2, \"pages\": [{\"width\": 1000, \"height\": 10, "
                         "\"entities\": [{\"type\": \"line\", \"color\": \"#ff0000\", \"width\": 3, "
                         "\"points\": [[0, 5], [1000, 5]]}]}]}");
  Run("VIEW \"" + doc + "\"");
  Run("PRINT-OPTION PAPERSIZE 8");
  Run("PRINT-OPTION ORIENTATION LANDSCAPE");
  Run("PRINT-OPTION UNITS MM");
  Run("PRINT-OPTION ALIGNMENT TOPLEFT");
  // 1:100: one sheet, 10 mm of line.
  Run("PRINT-OPTION SCALE 0.01");
  fs::path small = Print("small.pdf");
  ASSERT_EQ(Pages(small), 1);
  EXPECT_TRUE(IsA3Landscape(small));
  Picture tenMm = Page(small, 1, 254);  // 10 pixels per millimetre
  EXPECT_NEAR(RedWidth(tenMm), 100, 3);
  // 1:1: the line runs over three sheets of A3, 1000 mm in all.
  Run("PRINT-OPTION SCALE 1");
  fs::path large = Print("large.pdf");
  int pages = Pages(large);
  ASSERT_EQ(pages, 3);
  int total = 0;
  for (int i = 1; i <= pages; ++i) total += RedWidth(Page(large, i, 50.8));  // 2 pixels per millimetre
  EXPECT_NEAR(total, 2000, 8);
}

TEST_F(PrintJobTest, AScaleNeedingTooManySheetsPrintsFitted) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  // 100 x 100 units at one unit per inch: 13 x 10 = 130 letter sheets.
  std::string doc = File("big.json",
                         "{\"kind\": \"vector\", \"pages\": [{\"width\": 100, \"height\": 100, \"entities\": "
                         "[{\"type\": \"line\", \"color\": \"#ff0000\", \"width\": 3, \"points\": [[0, 50], [100, 50]]}]}]}");
  Run("VIEW \"" + doc + "\"");
  Run("PRINT-OPTION PAPERSIZE 1");
  Run("PRINT-OPTION ORIENTATION PORTRAIT");
  Run("PRINT-OPTION UNITS INCH");
  Run("PRINT-OPTION SCALE 1");
  fs::path pdf = Print("big.pdf");
  EXPECT_EQ(Pages(pdf), 1);
  Picture page = Page(pdf, 1, 20);
  ASSERT_GT(page.width, 0);
  EXPECT_GT(RedWidth(page), page.width / 2) << "the whole line fitted on the sheet";
  // A scale that needs a few sheets is kept.
  Run("PRINT-OPTION SCALE 0.1");
  EXPECT_GT(Pages(Print("tiles.pdf")), 1);
}

TEST_F(PrintJobTest, BandedRenderingDrawsTheSheetBandByBand) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  std::string doc = File("band.json",
                         "{\"kind\": \"vector\", \"pages\": [{\"width\": 100, \"height\": 100, \"entities\": "
                         "[{\"type\": \"line\", \"color\": \"#ff0000\", \"width\": 3, \"points\": [[50, 0], [50, 100]]}]}]}");
  Run("VIEW \"" + doc + "\"");
  app->WriteProfileInt("NyxPrintOptions", "VecDirectRender", 0);
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  fs::path pdf = Print("band.pdf");
  EXPECT_GT(Sent(PAN_CTLM_RENDERONTODC).size(), 1u) << "one rendering per band";
  Picture page = Page(pdf, 1, 100);
  ASSERT_GT(page.width, 0);
  // The vertical line runs unbroken through the bands.
  int column = -1;
  for (int x = 0; x < page.width && column < 0; ++x)
    for (int y = 0; y < page.height && column < 0; ++y)
      if (page.Reddish(x, y)) column = x;
  ASSERT_GE(column, 0);
  int top = -1, bottom = -1, gaps = 0;
  for (int y = 0; y < page.height; ++y) {
    bool red = page.Reddish(column, y) || (column + 1 < page.width && page.Reddish(column + 1, y));
    if (red) {
      if (top < 0) top = y;
      else if (y - bottom > 1) ++gaps;
      bottom = y;
    }
  }
  EXPECT_EQ(gaps, 0);
  EXPECT_GT(bottom - top, page.height / 2);
}

TEST_F(PrintJobTest, AStampForTheFirstPagePrintsOnlyThere) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  Run("VIEW \"" + Drawing("stamped.json", "\"kind\": \"vector\",", 2) + "\"");
  std::string stamp = File("stamp.json",
                           "{\"kind\": \"vector\", \"pages\": [{\"width\": 10, \"height\": 10, \"entities\": "
                           "[{\"type\": \"polygon\", \"color\": \"#0000ff\", \"fill\": \"#0000ff\", "
                           "\"points\": [[0, 0], [10, 0], [10, 10], [0, 10]]}]}]}");
  app->WriteProfileInt("NyxPrintStamp", "NumberOfStamp", 1);
  app->WriteProfileInt("NyxPrintStamp", "Stamp_entry_Units_0", 1);
  app->WriteProfileString("NyxPrintStamp", "Stamp_entry_Posx_0", "20");
  app->WriteProfileString("NyxPrintStamp", "Stamp_entry_Posy_0", "30");
  app->WriteProfileString("NyxPrintStamp", "Stamp_entry_Sizex_0", "40");
  app->WriteProfileString("NyxPrintStamp", "Stamp_entry_Sizey_0", "40");
  app->WriteProfileString("NyxPrintStamp", "Stamp_entry_PageChoice_0", "0");
  app->WriteProfileString("NyxPrintStamp", "Stamp_entry_Filename_0", stamp.c_str());
  fs::path pdf = Print("stamped.pdf");
  ASSERT_EQ(Pages(pdf), 2);
  Picture first = Page(pdf, 1, 25.4), second = Page(pdf, 2, 25.4);  // 1 pixel per millimetre
  ASSERT_GT(first.width, 0);
  int blue = 0, lo = first.width, hi = -1;
  for (int y = 0; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x)
      if (first.Bluish(x, y)) ++blue, lo = std::min(lo, x), hi = std::max(hi, x);
  EXPECT_GT(blue, 300);
  EXPECT_NEAR(hi - lo + 1, 40, 3) << "the stamp keeps its size on the paper";
  int secondBlue = 0;
  for (int y = 0; y < second.height; ++y)
    for (int x = 0; x < second.width; ++x) secondBlue += second.Bluish(x, y);
  EXPECT_EQ(secondBlue, 0);
}

TEST_F(PrintJobTest, ACorpusDrawingPrintsOnA3AtFullSize) {
  fs::path corpus = fs::path(NYX_CORPUS_DIR) / "dwg" / "2000" / "Line.dwg";
  if (!fs::exists(corpus)) GTEST_SKIP() << "the corpus is not at " << corpus;
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  Run("VIEW \"" + corpus.string() + "\"");
  ASSERT_EQ(View()->GetOpenFileKind(), 2);
  Run("PRINT-OPTION PAPERSIZE 8");
  Run("PRINT-OPTION ORIENTATION LANDSCAPE");
  Run("PRINT-OPTION UNITS MM");
  Run("PRINT-OPTION SCALE 1");
  Run("PRINT-OPTION CH \"%f\"");
  fs::path pdf = Print("corpus.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(IsA3Landscape(pdf));
  EXPECT_NE(Text(pdf).find("Line.dwg"), std::string::npos);
  Picture page = Page(pdf, 1, 30);
  ASSERT_GT(page.width, 0);
  // The drawing starts on the first sheet's left, away from the centred
  // header.
  int inked = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width / 4; ++x) inked += page.Inked(x, y);
  EXPECT_GT(inked, 5) << "the drawing is on the sheet";
}

// A vector file that asks for it (hint 0x2000000) shows its page before an
// Extents print, in the job and in the options page's range; the displayed
// area and other files keep the view, and the job gives the view back.
TEST_F(PrintJobTest, AnExtentsPrintOfAFileAskingForItShowsThePageFirst) {
  const struct {
    bool hinted;
    int area;
    bool reset;
  } cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
  for (const auto& c : cases) {
    std::string name = c.hinted ? "hinted.json" : "plain.json";
    Run("VIEW \"" +
        File(name, std::string("{\"kind\": \"vector\", ") + (c.hinted ? "\"hints\": 33554432, " : "") +
                       "\"pages\": [{\"width\": 200, \"height\": 100}]}") +
        "\"");
    ASSERT_NE(View(), nullptr);
    const tagPAN_Rect zoomed{{20, 10, 0}, {60, 40, 0}};
    auto showsPage = [&] {
      tagPAN_Rect now{};
      Control()->GetViewExtents(now);
      return now.min.x <= 0.5 && now.max.x >= 199.5;
    };
    CPrintDialog printer(FALSE);
    CNyxPrintOptionsDlg page(nullptr, &printer, Control(), View(), FALSE, FALSE, nullptr);
    for (int path = 0; path < 2; ++path) {
      Control()->SetViewExtents(zoomed);
      ASSERT_FALSE(showsPage());
      tagPAN_Rect range{};
      if (path == 0) {
        View()->ComputePrintRange(c.area, nullptr, range);
      } else {
        page.m_nArea = c.area;
        page.ComputePrintSettings(range);
      }
      if (c.area == 0) EXPECT_DOUBLE_EQ(range.max.x - range.min.x, 200) << name;
      EXPECT_EQ(showsPage(), c.reset) << name << " area " << c.area << " path " << path;
    }
    if (c.reset) {
      Control()->SetViewExtents(zoomed);
      fs::path pdf = Print("hinted.pdf");
      EXPECT_TRUE(fs::exists(pdf));
      EXPECT_FALSE(showsPage()) << "the job gives the view back";
    }
  }
}

// A document that came from a document-management library: its %X<...>
// fields are the library's answers (none for a local file or an attribute
// the library does not know), and the library hears of the print.
TEST_F(PrintJobTest, DocumentManagementFieldsComeFromTheDocumentsLibrary) {
  DmsVault vault(dir / "vault");
  vault.Put("plan.json", "x", "0=vault/plans/plan.json\n6=Owner;;Project;Retired\n7:Owner=Jane Roe\n7:Project=Alpha\n");
  ASSERT_TRUE(CNyxDMS::AddLibrary("dmstest.dll"));
  std::string plan = Drawing("plan.json");
  Run("VIEW \"" + plan + "\"");
  Run("PRINT-OPTION LH \"Owner [%X<Owner>] of [%X<Project>]\"");
  Run("PRINT-OPTION RH \"Other [%X<Unknown>]\"");
  std::string local = Text(Print("local.pdf"));
  EXPECT_NE(local.find("Owner [] of []"), std::string::npos) << local;

  CNyxFile record;
  record.m_strDMSLibrary = "dmstest.dll";
  record.m_strDMSRef = "plan.json";
  record.m_strPath = plan.c_str();
  record.m_nLocal = 0;
  Doc()->SetFileRecord(record);
  vault.ClearCalls();
  std::string managed = Text(Print("managed.pdf"));
  EXPECT_NE(managed.find("Owner [Jane Roe] of [Alpha]"), std::string::npos) << managed;
  EXPECT_NE(managed.find("Other []"), std::string::npos) << managed;
  std::vector<std::string> notices;
  for (const std::string& call : vault.Calls()) {
    size_t at = call.find(" text=");
    if (call.find(" item=11 ") == std::string::npos || at == std::string::npos) continue;
    std::string text = call.substr(at + 6);
    notices.push_back(text.substr(0, text.find(" (main window")));
  }
  EXPECT_EQ(notices, (std::vector<std::string>{"PRINT_BEFORE", "PRINT_AFTER"}));
  CNyxDMS::FreeLibraries();
  EXPECT_EQ(CNyxDMS::FindLibrary("dmstest.dll"), nullptr);
}

}  // namespace
}  // namespace nyxtest
