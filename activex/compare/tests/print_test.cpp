// Printing and preview of the compare control's view: the pages of a
// comparable and of a mixed pair in PDF, their header titles, the windows'
// state after a job, a page set-up the engine refuses, a missing printer,
// no default printer and printing to a file, the cut document title and
// the preview's print button.
#include "comparex_fixture.h"

#include <gdi/gdiextra.h>
#include <win32/systest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

using namespace comparex_test;

namespace {

// Collects the command's standard output. If the command can't be started the result is empty, so
// a check on the text fails instead of crashing.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Both tools are looked up through the shell; the result is true only if each is found.
bool HasPoppler() { return std::system("command -v pdfinfo > /dev/null && command -v pdftotext > /dev/null") == 0; }

// Takes the text after the field's colon, skips the padding and stops at the line end: "Pages:
// 5" gives "5". A field that is absent gives an empty string. The quotes keep a path with spaces
// in one piece.
std::string PdfInfo(const fs::path& pdf, const char* field) {
  std::string info = Output("pdfinfo '" + pdf.string() + "'");
  size_t at = info.find(std::string(field) + ":");
  if (at == std::string::npos) return "";
  at = info.find_first_not_of(' ', at + std::strlen(field) + 1);
  return info.substr(at, info.find('\n', at) - at);
}

std::string PageText(const fs::path& pdf, int page) {
  // First and last page are the same, so just one page is extracted; the final dash sends the text
  // to standard output, where Output reads it.
  return Output("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() + "' -");
}

// Adds to the compare fixture a printer that writes its jobs as files into a folder, and records
// the message boxes instead of showing them.
class ComparePrintTest : public CompareXTest {
 protected:
  void SetUp() override {
    // The base comes first, because the folder and the view used below are made there.
    CompareXTest::SetUp();
    jobs = dir / "jobs";
    fs::create_directories(jobs);
    // One printer, which is also the default, so a job finds its target without any dialog.
    std::ofstream(dir / "printers.ini") << "[Printers]\nDefault=Letter\nNames=Letter\n\n[Letter]\nFolder="
                                        << jobs.string() << "\nPaper=1\nResolution=72\nMargin=6.35\n";
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
    // Each box is answered with OK and its text kept. The lambda holds this fixture's pointer, so
    // TearDown has to remove it.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    // Printing as the control's direct print does: no options dialog.
    view->SetPrintOptionsPrompt(FALSE);
  }
  void TearDown() override {
    // Both global hooks are undone before the base fixture goes, as they refer to this object and
    // to a file in its folder.
    NyxTest_SetMessageBoxResponder(nullptr);
    GdiSetPrinterSettingsFile(nullptr);
    CompareXTest::TearDown();
  }
  void OpenPair(const char* first, const char* second) {
    // The paths are kept in a and b because the page headers are compared with them.
    a = File("first.json", first);
    b = File("second.json", second);
    ASSERT_TRUE(view->OpenFiles(a.c_str(), b.c_str()));
  }
  // The files the printer wrote.
  std::vector<fs::path> Jobs() const {
    std::vector<fs::path> out;
    // Directory order is unspecified, so tests that use the first entry first check that there is
    // exactly one.
    for (const auto& e : fs::directory_iterator(jobs)) out.push_back(e.path());
    return out;
  }
  // The view's place is taken relative to its parent, so it does not depend on where the frame
  // stands on the screen.
  CPoint ViewOrigin() const {
    CRect r;
    view->GetWindowRect(&r);
    view->GetParent()->ScreenToClient(&r);
    return r.TopLeft();
  }

  fs::path jobs;
  std::string a, b;
  std::vector<std::string> boxes;
};

// A raster paired with a drawing can't be compared, which leads to the two-page job.
const char* kRaster = R"({"kind": "raster", "pages": [{"width": 200, "height": 100}]})";

TEST_F(ComparePrintTest, AComparablePairPrintsFivePanesAndPutsTheWindowsBack) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  OpenPair(kLineA, kLineB);
  CComControl* sides[3] = {doc->GetFirstSide(), doc->GetSecondSide(), doc->GetResultSide()};
  // Bits the job clears (0x10, 0x20) and sets (0x02) on every window.
  sides[0]->SetMode(0, sides[0]->GetMode(0) | 0x30);
  // The second window starts with 0x10 and 0x02 clear (the mask 0x12) and 0x20 set, while the
  // first has 0x10 and 0x20 set. A job that restored by setting or clearing fixed bits would get
  // one of them wrong.
  sides[1]->SetMode(0, (sides[1]->GetMode(0) | 0x20) & ~DWORD(0x12));
  DWORD modes[3];
  // Read back after the changes above, so the comparison uses what the windows really hold.
  for (int i = 0; i < 3; ++i) modes[i] = sides[i]->GetMode(0);
  const COLORREF background = doc->GetBackgroundColor();
  const CPoint origin = ViewOrigin();

  // The result is the number of pages: both files, then deleted, added and unchanged.
  EXPECT_EQ(view->PrintCompare(), 5);
  EXPECT_TRUE(boxes.empty());
  const std::vector<fs::path> written = Jobs();
  ASSERT_EQ(written.size(), 1u);
  const fs::path pdf = written[0];
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "5");
  // The header of a file's page contains its full path; the pages of the result carry the name of
  // the difference class.
  EXPECT_NE(PageText(pdf, 1).find(a), std::string::npos) << PageText(pdf, 1);
  EXPECT_NE(PageText(pdf, 2).find(b), std::string::npos);
  EXPECT_NE(PageText(pdf, 3).find("Deleted (only in the first file)"), std::string::npos) << PageText(pdf, 3);
  EXPECT_NE(PageText(pdf, 5).find("Unchanged (in both files)"), std::string::npos);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(sides[i]->GetMode(0), modes[i]) << "window " << i;
  EXPECT_EQ(doc->GetBackgroundColor(), background);
  EXPECT_EQ(ViewOrigin(), origin) << "the view is back from its place off-screen";
}

TEST_F(ComparePrintTest, TheFrameworksPrintCommandsPrintAndPreviewAsTheControlDoes) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  OpenPair(kLineA, kLineB);
  // The desktop printing would ask its options (and, cancelled, print nothing).
  int dialogs = 0;
  // Counts and cancels any dialog. If the command went through the usual print dialog, the count
  // would be 1 and no job would be written.
  AfxSetModalResponder([&](CWnd*) -> INT_PTR { return ++dialogs, IDCANCEL; });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(PdfInfo(Jobs()[0], "Pages"), "5");
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  // While previewing, the preview view takes the compare view's place as the frame's active view;
  // closing it must give that place back.
  auto* preview = dynamic_cast<nyxcomparex::CNyxPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(std::string(frame->GetPaneText(7)), "Page 1");
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  EXPECT_EQ(frame->GetActiveView(), view);
}

TEST_F(ComparePrintTest, ARasterAgainstADrawingPrintsItsTwoSidesNamedByTheirPaths) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  OpenPair(kRaster, kLineA);
  ASSERT_FALSE(view->AreComparableFiles());
  // Without a comparison there are no result pages, so only the two sides are printed.
  EXPECT_EQ(view->PrintCompare(), 2);
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(PdfInfo(Jobs()[0], "Pages"), "2");
  EXPECT_NE(PageText(Jobs()[0], 2).find(b), std::string::npos);
}

TEST_F(ComparePrintTest, TwoModelsPrintBothModelsAndTheResultAndKeepTheDisplayMode) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  // Both files have the same content, so only their paths can tell the model pages apart.
  a = File("m1.json", kModel);
  b = File("m2.json", kModel);
  ASSERT_TRUE(view->SwitchMode(TRUE, a.c_str(), b.c_str()));
  C3DComControl* model = doc->Get3DSide();
  ASSERT_NE(model, nullptr);
  // Display mode and mode word are noted separately, because both have to be the same after the
  // job.
  const int mode = model->GetCompareMode();
  const DWORD word = model->GetMode(0);
  // Three pages here, not five: the models share one result page instead of one for each
  // difference class.
  EXPECT_EQ(view->PrintCompare(), 3);
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_NE(PageText(Jobs()[0], 1).find(a), std::string::npos) << PageText(Jobs()[0], 1);
  EXPECT_NE(PageText(Jobs()[0], 3).find("Compare Result"), std::string::npos);
  EXPECT_EQ(model->GetCompareMode(), mode);
  EXPECT_EQ(model->GetMode(0), word);
}

TEST_F(ComparePrintTest, APageSetUpTheEngineRefusesAbortsTheJobAndSaysSo) {
  OpenPair(kLineA, kLineB);
  const DWORD mode = doc->GetFirstSide()->GetMode(0);
  // The error is tied to the second side's window and to the print set-up message, so the refusal
  // comes from one pane of an otherwise valid pair.
  InjectError(doc->GetSecondSide()->GetSafeHwnd(), PAN_CTLM_PRINTPREVIEW, 7);
  EXPECT_EQ(view->PrintCompare(), 0);
  // Cleared before the checks, so that no later message to that window fails.
  ClearInjectedErrors();
  EXPECT_TRUE(Jobs().empty()) << "no empty document is left as printed";
  // The user is told once, not once for each page.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The pages could not be set up for printing; nothing was printed.");
  EXPECT_EQ(doc->GetFirstSide()->GetMode(0), mode);
  // An aborted job must restore the background colour just as a finished one does.
  EXPECT_EQ(doc->GetBackgroundColor(), 0xC0C0C0u);
}

TEST_F(ComparePrintTest, WithoutAPrinterTheMessageSaysSoAndNothingChanges) {
  OpenPair(kLineA, kLineB);
  // The application's printer is one that is not there.
  HGLOBAL names = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  // The block is a DEVNAMES: four WORD offsets, 8 bytes in all, followed by the names. The second
  // WORD is the device name's offset, so 8 points right behind the header; the zeroed memory ends
  // the string.
  auto* block = static_cast<BYTE*>(::GlobalLock(names));
  reinterpret_cast<WORD*>(block)[1] = 8;
  std::strcpy(reinterpret_cast<char*>(block + 8), "No Such Printer");
  ::GlobalUnlock(names);
  // The application's own handle is set aside and put back before the block is freed, so the
  // application does not keep a freed handle.
  HGLOBAL saved = std::exchange(app->m_hDevNames, names);
  const DWORD mode = doc->GetFirstSide()->GetMode(0);
  EXPECT_EQ(view->PrintCompare(), 0);
  app->m_hDevNames = saved;
  ::GlobalFree(names);
  EXPECT_TRUE(Jobs().empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "There is no printer to print on.");
  // The missing printer is noticed without leaving any print state on the windows.
  EXPECT_EQ(doc->GetFirstSide()->GetMode(0), mode);
}

// With no printer chosen and none the default, the print dialog asks for
// one; printing to a file there asks for the file, and the job goes there.
TEST_F(ComparePrintTest, WithoutADefaultPrinterThePrintDialogAsksAndCanPrintToAFile) {
  OpenPair(kLineA, kLineB);
  // Replaces the fixture's settings with ones that name a printer but have no default; setting the
  // file again makes them count.
  std::ofstream(dir / "printers.ini") << "[Printers]\nNames=Letter\nNoDefault=1\n\n[Letter]\nFolder=" << jobs.string()
                                      << "\nPaper=1\nResolution=72\nMargin=6.35\n";
  GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
  // A precondition: with a printer already chosen in the application, the print dialog would not
  // be needed.
  ASSERT_EQ(app->m_hDevNames, nullptr);
  const fs::path out = dir / "compare.prn";
  std::vector<std::string> asked;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // The responder meets two kinds of dialog and tells them apart by class, filling in what the
    // user's choices would have left there.
    if (auto* print = dynamic_cast<CPrintDialog*>(w)) {
      asked.push_back("print");
      print->m_pd.Flags |= PD_PRINTTOFILE;
      // The print code takes its device from the dialog, so the responder has to supply one for
      // the printer the settings name.
      print->m_pd.hDC = ::CreateDCA(nullptr, "Letter", nullptr, nullptr);
      return IDOK;
    }
    if (auto* file = dynamic_cast<CFileDialog*>(w)) {
      // Default extension and title are recorded with the order of the questions, giving "file prn
      // Print to File" after "print".
      asked.push_back(std::string("file ") + file->m_ofn.lpstrDefExt + " " + file->m_ofn.lpstrTitle);
      file->SetResultPath(out.c_str(), 1);
      return IDOK;
    }
    return IDCANCEL;
  });
  EXPECT_EQ(view->PrintCompare(), 5);
  EXPECT_EQ(asked, (std::vector<std::string>{"print", "file prn Print to File"}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(fs::exists(out));
  // The named file replaces the printer's folder as the target; it does not add a second copy.
  EXPECT_TRUE(Jobs().empty()) << "nothing went to the printer";
  if (HasPoppler()) {
    EXPECT_EQ(PdfInfo(out, "Pages"), "5");
  }

  // Cancelled, the print dialog prints nothing and says nothing.
  fs::remove(out);
  asked.clear();
  // The first output was removed above, so a file found afterwards could only come from this
  // cancelled job.
  AfxSetModalResponder([&](CWnd*) -> INT_PTR { return asked.push_back("asked"), IDCANCEL; });
  EXPECT_EQ(view->PrintCompare(), 0);
  EXPECT_EQ(asked.size(), 1u);
  // Cancelling is the user's choice, not an error, so no message box may appear.
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ComparePrintTest, TheDocumentTitleIsCutWithoutSplittingACharacter) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  OpenPair(kLineA, kLineB);
  // 29 bytes, then a three-byte character across byte 31.
  doc->SetTitle((std::string(29, 't') + "\xE2\x82\xAC" + "tail").c_str());
  EXPECT_EQ(view->PrintCompare(), 5);
  ASSERT_EQ(Jobs().size(), 1u);
  // A cut at 31 bytes would keep two of the character's three bytes (29 + 2). The whole character
  // is dropped instead, which leaves 29.
  EXPECT_EQ(PdfInfo(Jobs()[0], "Title"), std::string(29, 't'));
}

TEST_F(ComparePrintTest, PaneTitlesNameTheFilesAndTheDifferenceClasses) {
  OpenPair(kLineA, kLineB);
  // Code 'f' depends on the page: 1 and 2 give the paths, 3 to 5 the difference classes. Other
  // codes come back as the character itself, whatever the page.
  const struct {
    int page;
    char code;
    std::string title;
  } cases[] = {{1, 'f', a},
               {2, 'f', b},
               {3, 'f', "Deleted (only in the first file)"},
               {4, 'f', "Added (only in the second file)"},
               {5, 'f', "Unchanged (in both files)"},
               {1, 'p', "p"},
               {2, '%', "%"}};
  for (const auto& c : cases) {
    // The string starts filled to show that the title replaces the old content and is not appended
    // to it.
    CString out = "left over";
    view->GetPaneTitle(c.page, c.code, out);
    EXPECT_EQ(std::string(out), c.title) << c.page << " " << c.code;
  }
}

TEST_F(ComparePrintTest, ThePreviewShowsPageNumbersAndItsPrintButtonPrintsWithoutAskingAndCloses) {
  if (!HasPoppler()) GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  OpenPair(kLineA, kLineB);
  int dialogs = 0;
  // Unlike the other responders this one accepts, since a cancelled options dialog would not lead
  // to a preview.
  AfxSetModalResponder([&](CWnd*) -> INT_PTR { return ++dialogs, IDOK; });
  // The fixture turned the prompt off; it is needed here to tell asking once from asking twice.
  view->SetPrintOptionsPrompt(TRUE);
  ASSERT_TRUE(view->StartComparePreview());
  EXPECT_EQ(dialogs, 1) << "the options are asked once, when the preview starts";
  auto* preview = dynamic_cast<nyxcomparex::CNyxPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->m_pStartView, view);
  EXPECT_EQ(frame->m_pPreviewState, nullptr);
  EXPECT_TRUE(frame->m_wndStatusBar.IsWindowVisible()) << "the page numbers show in the status bar";
  EXPECT_EQ(std::string(frame->GetPaneText(7)), "Page 1");
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(std::string(frame->GetPaneText(7)), "Page 2");
  // Opening the preview and turning its pages must not write a job.
  EXPECT_TRUE(Jobs().empty());

  // The one command is expected to print all five pages, not just the page in view, and then close
  // the preview.
  frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT);
  EXPECT_EQ(dialogs, 1) << "printing from the preview asks nothing";
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(PdfInfo(Jobs()[0], "Pages"), "5");
  EXPECT_EQ(frame->GetActiveView(), view) << "the preview closed";
  EXPECT_TRUE(view->IsWindowVisible());
  // Printing without a question must not leave the prompt switched off for the next job.
  EXPECT_TRUE(view->GetPrintOptionsPrompt());
  EXPECT_EQ(doc->GetBackgroundColor(), 0xC0C0C0u);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
