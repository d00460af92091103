// Script commands of printing and conversion: the option tables written
// into the profile, and PRINT, CONVERT and PLOT with their file lists and
// one-time keys.
#include <NyxScriptTargets.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <gdi/gdiextra.h>
#include <win32/systest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "doc_fixture.h"
#include "pdf_pages.h"

namespace {

using namespace nyxtest;

const char* const kSections[] = {"NyxPrintOptions", "NyxPrintHeadersFooters", "NyxPrintWaterMark", "Output Options",
                                 "Export Options"};

class ScriptPrintTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    fs::create_directories(dir / "jobs");
    GdiSetPrintFolder((dir / "jobs").c_str());
  }
  void TearDown() override {
    GdiSetPrintFolder(nullptr);
    GetNyxScriptTargets() = NyxScriptTargets{};
    GetNyxWaitingRequests().clear();
    DocTest::TearDown();
  }
  // A one-page drawing of a thick red line.
  std::string RedLine(const std::string& name) {
    return File(name, R"({"kind": "vector", "pages": [{"width": 200, "height": 100, "entities": [
      {"type": "line", "color": "#ff0000", "width": 3, "points": [[10, 50], [190, 50]]}]}]})");
  }
  // The jobs the printer wrote into the folder ("<title>-<process>-<job>.pdf"),
  // in the order they were started.
  std::vector<fs::path> Jobs() {
    std::vector<std::pair<int, fs::path>> found;
    for (const auto& e : fs::directory_iterator(dir / "jobs")) {
      std::string stem = e.path().stem().string();
      found.emplace_back(std::atoi(stem.c_str() + stem.rfind('-') + 1), e.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
  }
  void OpenPlan() { Run("VIEW \"" + Drawing("plan.json") + "\""); }
  std::string Value(const char* section, const char* key) {
    return (LPCSTR)app->GetProfileString(section, key, "<none>");
  }
  void ClearSections() {
    for (const char* s : kSections) app->WriteProfileString(s, nullptr, nullptr);
  }
  // Every key of the five sections, as "section/key=value".
  std::vector<std::string> Written() {
    std::vector<std::string> out;
    fs::path ini = dir / "config" / "nyxwin.ini";
    std::string section;
    std::istringstream in(ReadText(ini));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 2 && line[0] == '[') {
        section = line.substr(1, line.size() - 2);
      } else if (line.find('=') != std::string::npos) {
        for (const char* s : kSections)
          if (section == s) out.push_back(section + "/" + line);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ScriptPrintTest, OptionCommandsWriteTheirTables) {
  OpenPlan();
  struct Case {
    std::string command;
    std::vector<std::string> written;  // sorted
  };
  const Case cases[] = {
      {"PRINT-OPTION SCALE 50%", {"NyxPrintOptions/Scaling=2", "NyxPrintOptions/ScalingFactor=50%"}},
      {"PRINT-OPTION SCALE 2",
       {"NyxPrintOptions/Factor1=1.0000000000", "NyxPrintOptions/Factor2=2", "NyxPrintOptions/Scaling=1"}},
      {"PRINT-OPTION SCALE fit", {"NyxPrintOptions/Scaling=0"}},
      {"PRINT-OPTION SCALE 0", {}},
      {"PRINT-OPTION PAGERANGE 3-7", {"NyxPrintOptions/FromPage=3", "NyxPrintOptions/Pages=2", "NyxPrintOptions/ToPage=7"}},
      {"PRINT-OPTION PAGERANGE 4", {"NyxPrintOptions/FromPage=4", "NyxPrintOptions/Pages=2", "NyxPrintOptions/ToPage=4"}},
      {"PRINT-OPTION PAGERANGE 5-", {"NyxPrintOptions/FromPage=5", "NyxPrintOptions/Pages=2", "NyxPrintOptions/ToPage=-1"}},
      {"PRINT-OPTION PAGERANGE 70000-2", {"NyxPrintOptions/FromPage=4464", "NyxPrintOptions/Pages=2", "NyxPrintOptions/ToPage=2"}},
      {"PRINT-OPTION PAGERANGE current", {"NyxPrintOptions/Pages=1"}},
      {"CONVERT-OPTION PAGERANGE 2-3", {"Output Options/FromPage=2", "Output Options/Pages=1", "Output Options/ToPage=3"}},
      {"PRINT-OPTION AREA display", {"NyxPrintOptions/Area=1"}},
      {"PRINT-OPTION AREA all", {}},
      {"CONVERT-OPTION AREA selected", {"Output Options/CONVERTAREA=SELECTED"}},
      {"PRINT-OPTION UNITS pixel", {"NyxPrintOptions/Units=0"}},
      {"CONVERT-OPTION UNITS mm", {"Output Options/UNITS=mm", "Output Options/VECTOROUTSIZE="}},
      {"CONVERT-OPTION COLORDEPTH auto", {"Output Options/COLORDEPTH=ORIGINAL"}},
      {"CONVERT-OPTION COLORDEPTH 8", {"Output Options/COLORDEPTH=8"}},
      {"CONVERT-OPTION SCALE 25%", {"Output Options/SCALING=1", "Output Options/SCALINGFACTOR=25%"}},
      {"CONVERT-OPTION SIZE 10 20.5",
       {"Output Options/HEIGHT=20.5000000000", "Output Options/SCALING=0", "Output Options/WIDTH=10.0000000000"}},
      {"CONVERT-OPTION SIZE 10 0", {}},
      {"CONVERT-OPTION FORMAT PDF", {"Output Options/CONVERTTO=PDF", "Output Options/CONVERTTOSUB=0"}},
      {"CONVERT-OPTION STEPSPERINCH 300", {"Output Options/STEPSPERINCH=300"}},
      {"CONVERT-OPTION OUTPUT /tmp/x.pdf", {"Output Options/OUTPUTFILE=/tmp/x.pdf"}},
      {"CONVERT-OPTION STL_POSITIVE_TRIANGLES on", {"Export Options/STL_POSITIVETRIANGLES=1"}},
      {"CONVERT-OPTION STL_POSITIVE_TRIANGLES off", {}},
      {"PRINT-OPTION ORIENTATION landscape", {"NyxPrintOptions/Orientation=2"}},
      {"PRINT-OPTION ORIENTATION upright", {}},
      {"PRINT-OPTION ALIGNMENT bottomright", {"NyxPrintOptions/Alignment=9"}},
      {"PRINT-OPTION PRINTOFFSETX 1.25", {"NyxPrintOptions/OffsetX=1.2500000000"}},
      {"PRINT-OPTION CF \"Page footer\"", {"NyxPrintHeadersFooters/CenterFooter=Page footer"}},
      {"PRINT-OPTION WATERMARK DRAFT", {"NyxPrintWaterMark/Text=DRAFT"}},
      {"PRINT-OPTION PRINTROWHEADERS 0", {"NyxPrintOptions/SSNoPrintRowHeader=1"}},
      {"PRINT-OPTION PRINTCOLHEADERS 1", {"NyxPrintOptions/SSNoPrintColHeader=0"}},
      {"PRINT-OPTION PAPERSIZE 9", {"NyxPrintOptions/PaperSize=9"}},
      {"PRINT-OPTION PAPERTRAY 2", {}},
      {"PRINT-OPTION COPIES 0", {}},
      {"PRINT-OPTION PRINTDRIVER \"Nyx PDF Printer\"", {"NyxPrintOptions/PrinterName=Nyx PDF Printer"}},
      {"PRINT-OPTION PRINTDRIVER \"No Such Printer\"", {}},
      // Options of the other command, SIZE short of a value, unknown names.
      {"CONVERT-OPTION LH text", {}},
      {"PRINT-OPTION STEPSPERINCH 300", {}},
      {"PRINT-OPTION SIZE 10 20", {}},
      {"CONVERT-OPTION SIZE 10", {}},
      {"PRINT-OPTION BOGUS 1", {}},
      {"PLOT-OPTION SCALE 2", {}},
  };
  for (const Case& c : cases) {
    ClearSections();
    Run(c.command);
    EXPECT_EQ(Written(), c.written) << c.command;
  }

  // UNITS are written only when they change.
  ClearSections();
  app->WriteProfileString("Output Options", "UNITS", "MM");
  Run("CONVERT-OPTION UNITS mm");
  EXPECT_EQ(Written(), std::vector<std::string>{"Output Options/UNITS=MM"});
}

TEST_F(ScriptPrintTest, OptionsNeedAViewShowingAFile) {
  Run("PRINT-OPTION COPIES 3");
  Run("CONVERT-OPTION FORMAT PDF");
  EXPECT_EQ(Value("NyxPrintOptions", "Copies"), "<none>");
  EXPECT_EQ(Value("Output Options", "CONVERTTO"), "<none>");
}

// PRINT with files prints each, in the order the words and the list file
// name them, one print job per file in the printer's folder, without a
// dialog; the one-time keys go after it. A file that does not open fails
// the command, and the others print all the same.
TEST_F(ScriptPrintTest, PrintOfAFileListWritesAJobPerFileAndForgetsTheOneTimeKeys) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
  OpenPlan();
  std::vector<std::string> names{"first", "one", "two words", "three", "last"};
  std::map<std::string, std::string> paths;
  for (const std::string& n : names) paths[n] = RedLine(n + ".json");
  File("list.txt", paths["one"] + "\r\n" + paths["two words"] + "\r\n\r\n" + paths["three"]);
  std::vector<CWnd*> asked;
  AfxSetModalResponder([&](CWnd* w) {
    asked.push_back(w);
    return (INT_PTR)IDCANCEL;
  });
  Run("PRINT-OPTION COPIES 3");
  EXPECT_EQ(Value("NyxPrintOptions", "Copies"), "3");
  Run("PRINT \"" + paths["first"] + "\" @" + (dir / "files" / "list.txt").string() + " \"" + paths["last"] + "\"");
  EXPECT_TRUE(asked.empty()) << "a script prints without the print dialog";
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), names.size()) << line;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(jobs[i]);
    EXPECT_EQ(jobs[i].filename().string().rfind(names[i] + ".json-", 0), 0u) << "the job of the file named in turn";
    Picture page = PdfPage(jobs[i], 1, 30, dir / "page");
    int red = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) red += page.Reddish(x, y);
    EXPECT_GT(red, 20) << "the drawing's line is on the page";
  }
  EXPECT_EQ(Value("NyxPrintOptions", "Copies"), "<none>") << "one print only";
  EXPECT_EQ(Value("NyxPrintOptions", "OUTPUTFILE"), "<none>");
  EXPECT_EQ(Doc()->GetFilePath(), Drawing("plan.json").c_str()) << "the window of the script stays as it was";

  // A missing file among them: the others print, the command fails.
  for (const fs::path& j : jobs) fs::remove(j);
  report.clear();
  std::string missing = (dir / "files" / "missing.json").string();
  Run("PRINT \"" + paths["one"] + "\" \"" + missing + "\" \"" + paths["two words"] + "\"");
  EXPECT_EQ(Jobs().size(), 2u);
  EXPECT_TRUE(Reported("cannot open " + missing + ": file not found; it is not printed")) << line;

  // A list that does not open adds nothing: the current document prints
  // through the view's own print command, without its print dialog.
  fs::path current = dir / "current.pdf";
  Run("PRINT-OPTION OUTPUTFILE \"" + current.string() + "\"");
  Run("PRINT @" + (dir / "missing.txt").string());
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(fs::exists(current)) << "the print command of the view ran";
  EXPECT_EQ(Jobs().size(), 2u);
}

TEST_F(ScriptPrintTest, PrintWithoutADocumentMakesAWindowFirst) {
  Frame()->MDIGetActive()->SendMessage(WM_CLOSE);
  ASSERT_EQ(Frame()->MDIGetActive(), nullptr);
  std::vector<CWnd*> asked;
  AfxSetModalResponder([&](CWnd* w) {
    asked.push_back(w);
    return (INT_PTR)IDCANCEL;
  });
  fs::path out = dir / "empty.pdf";
  Run("PRINT-OPTION OUTPUTFILE \"" + out.string() + "\"");
  Run("PRINT");
  ASSERT_NE(Frame()->MDIGetActive(), nullptr);
  // The new window shows no file: its print command is off and asks nothing.
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ScriptPrintTest, ConvertUsesTheStoredSettingsAndPlotDoesNothing) {
  OpenPlan();
  int conversions = 0;
  GetNyxScriptTargets().convertWithOutputOptions = [&](CNyxView* view) {
    EXPECT_EQ(view, View());
    return ++conversions, TRUE;
  };
  Run("CONVERT ignored.dwg");
  EXPECT_EQ(conversions, 1);
  Run("PLOT \"" + RedLine("plotted.json") + "\"");
  Run("PLOT");
  EXPECT_EQ(conversions, 1);
  EXPECT_TRUE(Jobs().empty()) << "PLOT prints nothing";

  // Without a target the conversion runs itself; with no format it fails
  // and says so.
  GetNyxScriptTargets().convertWithOutputOptions = nullptr;
  app->WriteProfileString("Output Options", "CONVERTTO", nullptr);
  Run("CONVERT");
  EXPECT_TRUE(GetNyxWaitingRequests().empty());
  EXPECT_TRUE(Reported("the conversion failed: no output format")) << line;
}

// CONVERT writes a picture per page of a three-page drawing, or one PDF
// with every page, through the conversion library.
TEST_F(ScriptPrintTest, ConvertWritesEveryPageToPngAndOnePdf) {
  std::string plan = File("three.json", R"({ "kind": "vector", "pages": [
    { "width": 200, "height": 100, "entities": [ { "type": "line", "color": "#ff0000", "width": 3,
                                                   "points": [[10, 50], [190, 50]] } ] },
    { "width": 100, "height": 100, "entities": [ { "type": "circle", "center": [50, 50], "radius": 30 } ] },
    { "width": 100, "height": 50, "entities": [ { "type": "text", "at": [10, 20], "height": 10, "text": "Third" } ] }
  ] })");
  fs::create_directories(dir / "out");
  WriteText(dir / "printers.ini", "[Printers]\nNames=Sorvano Document Converter\n");
  GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
  Run("VIEW \"" + plan + "\"");
  ClearSections();
  Run("CONVERT-OPTION FORMAT PC_PNG");
  Run("CONVERT-OPTION OUTPUTFILE \"" + (dir / "out" / "three.png").string() + "\"");
  Run("CONVERT");
  for (int page = 1; page <= 3; ++page) {
    fs::path png = dir / "out" / ("three_" + std::to_string(page) + ".png");
    ASSERT_TRUE(fs::exists(png)) << png << " " << line;
    if (!std::system("command -v pngcheck > /dev/null")) {
      EXPECT_EQ(std::system(("pngcheck -q '" + png.string() + "'").c_str()), 0);
    }
  }
  EXPECT_EQ(Value("Output Options", "OUTPUTFILE"), "<none>") << "used once";

  Run("CONVERT-OPTION FORMAT PC_PDF");
  Run("CONVERT-OPTION OUTPUTFILE \"" + (dir / "out" / "three.pdf").string() + "\"");
  Run("CONVERT");
  fs::path pdf = dir / "out" / "three.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << line;
  if (!std::system("command -v pdfinfo > /dev/null")) {
    FILE* p = popen(("pdfinfo '" + pdf.string() + "'").c_str(), "r");
    std::string info;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) info += buf;
    if (p) pclose(p);
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  }
  GdiSetPrinterSettingsFile(nullptr);
}

// The view's window is painted for a conversion only when part of it waits
// to be painted: the conversion draws on a device context of its own.
TEST_F(ScriptPrintTest, AConversionPaintsTheWindowOnlyWhenItWaitsToBePainted) {
  Run("VIEW \"" + RedLine("red.json") + "\"");
  HWND window = Control()->GetHwnd();
  UpdateWindow(window);
  for (bool waiting : {false, true}) {
    if (waiting) InvalidateRect(window, nullptr, FALSE);
    ctlbase::test::ClearMessageLog(window);
    const fs::path png = dir / (waiting ? "waiting.png" : "painted.png");
    Run("CONVERT-OPTION FORMAT PNG");
    Run("CONVERT-OPTION OUTPUTFILE \"" + png.string() + "\"");
    Run("CONVERT");
    ASSERT_TRUE(fs::exists(png)) << line;
    EXPECT_EQ(ctlbase::test::CountMessages(window, PAN_CTLM_PAINT), waiting ? 1 : 0) << (waiting ? "waiting" : "painted");
  }
}

// A drawing of many entities converts and prints to its end while commands
// wait in the queue (the BREAK a script file ends with, the next VIEW):
// the engine's questions during the draw start none of them. Plain format
// names serve, and PDF needs no printer settings of its own.
TEST_F(ScriptPrintTest, ConversionsAndPrintsRunToTheirEndWhileCommandsWait) {
  std::string lines;
  for (int i = 0; i < 600; ++i)
    lines += std::string(i ? "," : "") + "{\"type\": \"line\", \"points\": [[" + std::to_string(i % 200) + ", 0], [" +
             std::to_string(i % 200) + ", 90]]}";
  std::string plan = File("many.json", R"({"kind": "vector", "pages": [{"width": 200, "height": 100, "entities": [)" +
                                           lines + "]}]}");
  std::string other = Drawing("other.json");
  Run("VIEW \"" + plan + "\"");
  ClearSections();
  GdiSetPrinterSettingsFile(nullptr);
  ASSERT_TRUE(app->GetBreakFlag());
  app->QueueScriptCommands(("VIEW \"" + other + "\"").c_str(), nullptr, TRUE, NyxCmdSource::ScriptFile);
  app->QueueScriptCommands("BREAK ON", nullptr, TRUE, NyxCmdSource::ScriptFile);
  fs::create_directories(dir / "out");
  for (const char* format : {"png", "PDF", "Tiff"}) {
    fs::path out = dir / "out" / (std::string("many.") + format);
    Run(std::string("CONVERT-OPTION FORMAT ") + format);
    Run("CONVERT-OPTION OUTPUTFILE \"" + out.string() + "\"");
    report.clear();
    Run("CONVERT");
    EXPECT_TRUE(fs::exists(out)) << format << ": " << (report.empty() ? "" : report.back());
  }
  EXPECT_EQ(Doc()->GetFilePath(), plan.c_str()) << "the queued VIEW waited";
  EXPECT_EQ(Queued().size(), 2u);

  fs::path printed = dir / "out" / "printed.pdf";
  Run("PRINT-OPTION OUTPUTFILE \"" + printed.string() + "\"");
  Run("PRINT");
  EXPECT_TRUE(fs::exists(printed));
  EXPECT_EQ(Doc()->GetFilePath(), plan.c_str()) << "the queued VIEW waited";
  EXPECT_EQ(Queued().size(), 2u);
}

}  // namespace

namespace {

// PRINT-OPTION COPIES prints that many whole copies of the document into
// its job, and the next print is one copy again.
TEST_F(ScriptPrintTest, CopiesPrintTheDocumentThatManyTimes) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
  Run("VIEW \"" + RedLine("red.json") + "\"");
  struct Case {
    const char* copies;
    int pages;
  };
  for (const Case& c : {Case{"2", 2}, Case{nullptr, 1}, Case{"3", 3}}) {
    SCOPED_TRACE(c.copies ? c.copies : "none");
    fs::path out = dir / ("copies-" + std::string(c.copies ? c.copies : "none") + ".pdf");
    if (c.copies) Run("PRINT-OPTION COPIES " + std::string(c.copies));
    Run("PRINT-OPTION OUTPUTFILE \"" + out.string() + "\"");
    Run("PRINT");
    EXPECT_EQ(PdfPageCount(out), c.pages);
  }
}

// A print job that cannot write its file fails the command with the
// reason, status 4, and leaves no file; a document whose title's 31st
// character is a two-byte letter (31 bytes end inside it) is named by its
// first 31 characters and prints whole.
TEST_F(ScriptPrintTest, FailedPrintJobsFailTheCommandWithTheirReason) {
  OpenPlan();
  fs::create_directories(dir / "a folder");
  struct Case {
    fs::path output;
    std::string why;
  };
  for (const Case& c : {Case{dir / "no such" / "plan.pdf", "the folder " + (dir / "no such").string() + " does not exist"},
                        Case{dir / "a folder", "Is a directory"}}) {
    SCOPED_TRACE(c.output.string());
    app->SetExitCode(0);
    report.clear();
    NyxTest_ClearMessageBoxLog();
    Run("PRINT-OPTION OUTPUTFILE \"" + c.output.string() + "\"");
    Run("PRINT");
    EXPECT_TRUE(Reported("\"PRINT\" [script file] failed: cannot write " + c.output.string() + ": " + c.why))
        << (report.empty() ? "" : report.back());
    EXPECT_EQ(app->GetExitCode(), CNyxApp::kExitCommandFailed);
    EXPECT_TRUE(NyxTest_MessageBoxLog().empty()) << "the script says it, not a message box";
    EXPECT_FALSE(fs::is_regular_file(c.output));
  }

  app->SetExitCode(0);
  report.clear();
  const std::string name = std::string(30, 'a') + "\xD0\x96";  // 30 x "a" and a two-byte letter
  Run("VIEW \"" + RedLine(name + ".json") + "\"");
  Run("PRINT");
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u) << (report.empty() ? "" : report.back());
  EXPECT_EQ(jobs[0].filename().string().rfind(name + "-", 0), 0u) << jobs[0];
  EXPECT_GT(fs::file_size(jobs[0]), 500u);
  EXPECT_EQ(app->GetExitCode(), 0);
}

}  // namespace
