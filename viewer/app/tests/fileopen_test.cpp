// Opening files: File Open and its dialog settings, opening by path, the
// recent-file list, the last-file record and the page commands.
#include <afxdlgs.h>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;
namespace fs = std::filesystem;

// Runs file opening through the application and checks what it leaves behind: queued commands, the
// active document, the profile and the report. A responder answers the file dialog in place of a
// user, so an open runs to its end inside one call. Where opening is queued, the tests read the
// queue before Pump() runs it. The profile carries settings into the code and results back out, so
// each test writes the entries it depends on first.
class FileOpenTest : public DocTest {
 protected:
  // File Open with these files chosen in the dialog.
  void FileOpen(const std::vector<std::string>& chosen, DWORD filterIndex = 0) {
    // The responder has to be in place before the message is sent, because the dialog runs inside
    // SendMessage. A window that is not a file dialog fails the cast and is cancelled. It is
    // removed afterwards so that later dialogs do not get these files.
    AfxSetModalResponder([chosen, filterIndex](CWnd* w) {
      auto* dlg = dynamic_cast<CFileDialog*>(w);
      if (!dlg) return (INT_PTR)IDCANCEL;
      CStringArray paths;
      for (const std::string& p : chosen) paths.Add(p.c_str());
      dlg->SetResultPaths(paths, filterIndex);
      return (INT_PTR)IDOK;
    });
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    AfxSetModalResponder(nullptr);
  }
  // Reads File1 to File4 from the profile, newest first, so SaveStdProfileSettings must run before
  // it. The result has four items even for a shorter list, as a missing entry gives an empty
  // string.
  std::vector<std::string> RecentFiles() {
    std::vector<std::string> out;
    for (int i = 1; i <= 4; ++i) {
      CString key;
      key.Format("File%d", i);
      out.push_back((LPCSTR)app->GetProfileString("Recent File List", key, ""));
    }
    return out;
  }
};

TEST_F(FileOpenTest, ANewChildIsQueuedWhenTheWindowShowsAFile) {
  std::string spaced = Drawing("my plan.json"), plain = Drawing("plan.json");
  app->WriteProfileInt("Options", "NEWCHILD", 1);
  FileOpen({plain});
  EXPECT_EQ(Queued(), (std::vector<std::string>{})) << "the empty window is used";
  EXPECT_EQ(Doc()->GetFilePath(), plain.c_str());
  FileOpen({spaced});
  // The blank in "my plan.json" is why this path is quoted; paths without blanks are queued bare.
  EXPECT_EQ(Queued(), (std::vector<std::string>{"CHILD NEW", "VIEW \"" + spaced + "\""}));
}

TEST_F(FileOpenTest, SeveralFilesEachGetAWindowButTheEmptyOne) {
  std::string a = Drawing("a.json"), b = Drawing("b.json"), c = Drawing("c.json");
  // The empty window takes the first queued file, c, so only b and a are preceded by CHILD NEW.
  FileOpen({a, b, c});
  // The dialog's files come in reverse order.
  EXPECT_EQ(Queued(), (std::vector<std::string>{"VIEW " + c, "CHILD NEW", "VIEW " + b, "CHILD NEW", "VIEW " + a}));
  // Reverse queueing makes a the last file opened, so the file chosen first ends up in the active
  // window.
  Pump();
  EXPECT_EQ(Doc()->GetFilePath(), a.c_str());
  FileOpen({a, b});
  EXPECT_EQ(Queued(), (std::vector<std::string>{"CHILD NEW", "VIEW " + b, "CHILD NEW", "VIEW " + a}))
      << "the active window shows a file now";
}

TEST_F(FileOpenTest, TheRecentListKeepsTheFourNewestAndNoDocumentManagementNames) {
  std::vector<std::string> files;
  // Five files for four places: f5 becomes File1, f2 becomes File4 and f1 drops out.
  for (int i = 1; i <= 5; ++i) files.push_back(Drawing("f" + std::to_string(i) + ".json"));
  for (const std::string& f : files) Run("VIEW " + f);
  app->SaveStdProfileSettings();
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{files[4], files[3], files[2], files[1]}));
  EXPECT_EQ(app->GetProfileString("Recent File List", "LASTFILE", ""), files[4].c_str());
  EXPECT_EQ(app->GetProfileString("Options", "LastOpenPath", ""), (dir / "files").string() + "/");

  // Neither of the next two names may enter the list. files[0] had already dropped out, so it
  // would show up as File1 if it were accepted.
  app->AddToRecentFileList("::ODMA\\DOC\\1");
  Doc()->m_nPromptOnClose = 1;  // an unsaved scan or conversion
  app->AddToRecentFileList(files[0].c_str());
  app->SaveStdProfileSettings();
  EXPECT_EQ(RecentFiles()[0], files[4]);
}

TEST_F(FileOpenTest, AnOpenByPathLeavesWindowsThatCannotTakeIt) {
  std::string plan = Drawing("plan.json");
  Doc()->m_nPromptOnClose = 1;
  // Kept because Doc() follows the active window, which changes with the next open.
  CNyxDoc* result = Doc();
  CDocument* opened = app->OpenDocumentFile(plan.c_str());
  ASSERT_EQ(opened, Doc());
  EXPECT_NE(Doc(), result) << "a new window";
  EXPECT_EQ(result->GetFilePath(), "");

  // A markup document is the second kind of window that must be left alone.
  Doc()->SetDocType(NYX_DOC_2D_MARKUP);
  CNyxDoc* markup = Doc();
  app->OpenDocumentFile(plan.c_str());
  EXPECT_NE(Doc(), markup);
  EXPECT_EQ(Doc()->GetFilePath(), plan.c_str());

  // From the recent-file menu with NEWCHILD the open is queued.
  app->WriteProfileInt("Options", "NEWCHILD", 1);
  // The open resets this mark to 0, so one menu choice affects one open.
  app->m_nRecentMenuOpen = 1;
  app->OpenDocumentFile(plan.c_str());
  EXPECT_EQ(Queued(), (std::vector<std::string>{"CHILD NEW", "VIEW " + plan}));
  EXPECT_EQ(app->m_nRecentMenuOpen, 0);
  result->m_nPromptOnClose = 0;
}

TEST_F(FileOpenTest, TheDialogOffersTheUsersPatternAndRemembersTheChoice) {
  std::string plan = Drawing("plan.json");
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, CNyxApp::BuildFileFilter());
  char folder[MAX_PATH] = {}, custom[512] = {};
  // The dialog structure holds only pointers, so SetupFileDialog writes into these local buffers
  // and the test reads them directly.
  dlg.m_ofn.lpstrInitialDir = folder;
  dlg.m_ofn.lpstrCustomFilter = custom;
  dlg.m_ofn.nMaxCustFilter = sizeof custom;

  // Trailing semicolons are dropped, so "*.dwg;;;" is offered as "*.dwg". An empty pattern becomes
  // "*.*", and a last filter of "0" or none selects index 1.
  struct Offer {
    const char* stored;
    const char* lastFilter;
    const char* pattern;
    DWORD index;
  } offers[] = {{"*.dwg;;;", "3", "*.dwg", 3}, {"", "0", "*.*", 1}, {"*.*", "", "*.*", 1}};
  for (const Offer& o : offers) {
    app->WriteProfileString("Options", "CustomFileFilter", o.stored);
    // A null value deletes the entry, so the third row tests a missing one.
    app->WriteProfileString("Options", "LastFileFilter", *o.lastFilter ? o.lastFilter : nullptr);
    app->WriteProfileString("Options", "LastOpenPath", "/some/where/");
    // Reset so that an index left by the row before cannot pass for this row's result.
    dlg.m_ofn.nFilterIndex = 1;
    app->SetupFileDialog(&dlg);
    EXPECT_STREQ(folder, "/some/where/");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, o.index) << o.stored;
    // The buffer holds two strings, each ended by a zero: the label, then the pattern just past
    // it.
    EXPECT_STREQ(custom + strlen(custom) + 1, o.pattern) << o.stored;
    EXPECT_NE(strstr(custom, o.pattern), nullptr) << "the label shows it";
  }

  // With index 2 or 0 the typed patterns are stored without the plain name: "*.abc;*.def;plan"
  // becomes "*.abc;*.def", and the last filter "0". The other rows keep "old" and record their own
  // index.
  struct Choice {
    const char* typed;
    DWORD index;
    int readOnly;
    const char* stored;
    const char* lastFilter;
  } choices[] = {{"*.abc;plan", 2, 0, "*.abc", "0"},
                 {"*.abc;*.def;plan", 0, 0, "*.abc;*.def", "0"},
                 {"*.*", 1, 0, "old", "1"},
                 {"*.xyz", 3, 1, "old", "3"}};
  for (const Choice& c : choices) {
    app->WriteProfileString("Options", "CustomFileFilter", "old");
    app->WriteProfileInt("Options", "CustomFilterReadOnly", c.readOnly);
    std::memset(custom, 0, sizeof custom);
    strcpy(custom, "Mine");
    // "Mine" and its zero take five bytes, so the pattern starts at offset 5.
    strcpy(custom + 5, c.typed);
    AfxSetModalResponder([&](CWnd* w) {
      dynamic_cast<CFileDialog*>(w)->SetResultPath(plan.c_str(), c.index);
      return (INT_PTR)IDOK;
    });
    dlg.m_ofn.nFilterIndex = c.index;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Set again so that the store step sees this row's index, whatever the dialog run left there.
    dlg.m_ofn.nFilterIndex = c.index;
    app->StoreFileDialogChoice(&dlg);
    EXPECT_EQ(app->GetProfileString("Options", "CustomFileFilter", ""), c.stored) << c.typed;
    EXPECT_EQ(app->GetProfileString("Options", "LastFileFilter", ""), c.lastFilter) << c.typed;
    EXPECT_EQ(app->GetProfileString("Options", "LastOpenPath", ""), (dir / "files").string() + "/");
  }
}

TEST_F(FileOpenTest, RecentFilesAreOffOnlyWhileACompareShowsNoComparedFile) {
  EXPECT_TRUE(app->IsRecentFileEnabled());
  CDocTemplate* compare = nullptr;
  // Finds the compare template by its document class, whatever its place in the list.
  for (POSITION p = app->GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* t = app->GetNextDocTemplate(p);
    if (t->m_pDocClass == RUNTIME_CLASS(CComDoc)) compare = t;
  }
  ASSERT_NE(compare, nullptr);
  CDocument* doc = compare->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(app->GetActiveDocType(), NYX_DOC_COMPARE_2D);
  // A new compare shows its first side; on the result no file is shown.
  CComView* view = FindComViewOfDoc(doc);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(app->IsRecentFileEnabled());
  view->SetActiveSide(view->GetResultControl());
  EXPECT_FALSE(app->IsRecentFileEnabled());
}

TEST_F(FileOpenTest, PagesMoveWithinTheDocument) {
  Run("PAGE-NEXT");
  EXPECT_FALSE(Reported("page:")) << "no file: nothing happens";
  Run("VIEW " + Drawing("three.json", "", 3));
  // The steps build on each other, starting from page 1 of three. PAGE-NEXT on page 3 and PAGE 7
  // both leave page 3 showing.
  struct Step {
    const char* command;
    UINT page;
  } steps[] = {{"PAGE-NEXT", 2}, {"PAGE 3", 3}, {"PAGE-NEXT", 3}, {"PAGE 7", 3}, {"PAGE-PREV", 2}, {"PAGE 1", 1}};
  for (const Step& s : steps) {
    Run(s.command);
    EXPECT_EQ(Control()->GetPage(), s.page) << s.command;
  }
}

TEST_F(FileOpenTest, TheLoadLineGivesTheDrawingsPagesAndLayers) {
  const std::string site = std::string(NYX_SOURCE_DIR) + "/examples/site.dxf";
  Run("VIEW \"" + site + "\"");
  // Model space and one layout; layer 0 and the six layers of the site plan.
  EXPECT_TRUE(Reported("document kind 1, 2 pages, 7 layers,")) << (report.empty() ? "" : report.back());
  EXPECT_TRUE(Reported("open: " + site + " opened"));
}

// Built on AppTest because the test starts the application itself, with its own command line.
class LastFileTest : public nyxtest::AppTest {};

TEST_F(LastFileTest, TheLastFileHoldsExactlyThePathOfTheLastOpen) {
  fs::path record = dir / "last.txt";
  // Old content must be replaced whole; the check compares the entire file, so any leftover tail
  // would fail it.
  nyxtest::WriteText(record, "something longer than a path of before");
  ASSERT_TRUE(Start("-nologo -lastfile " + record.string()));
  fs::path plan = dir / "plan.json";
  nyxtest::WriteText(plan, "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
  app->RunScriptCommand(("VIEW " + plan.string()).c_str(), nullptr, NyxCmdSource::ScriptFile);
  EXPECT_EQ(nyxtest::ReadText(record), plan.string());
  app->RunScriptCommand("VIEW /no/such/file.json", nullptr, NyxCmdSource::ScriptFile);
  EXPECT_EQ(nyxtest::ReadText(record), plan.string()) << "a failed open records nothing";
}

}  // namespace
