// The markup file dialogs answered headless: the save-as extension and
// information fields, the save prompt's answers and text, and the markup
// files a document's markup folder offers.
#include <MarkupFileDlgs.h>
#include <NyxMarkupControl.h>
#include <NyxMarkupFile.h>
#include <afxdlgs.h>
#include <afxresponder.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test drives a real modal dialog with nobody at the screen. Run installs a responder that
// gets the dialog while DoModal is running, types and clicks through its controls and copies what
// it sees into the test's locals. After DoModal the test checks the dialog object's members, the
// records it made and the strings stored in the profile, which app reads from an ini file in a
// temporary folder. That folder also serves as the markup folder of the file list test, so the
// files a test creates there decide what the dialog can list.
class MarkupDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nyx_markupdlgs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    profile = (dir / "markup.ini").string();
    // The ini starts empty, so a field that a dialog has not stored comes back as the "?" default
    // the checks pass.
    std::ofstream(profile) << "";
    // The application object holds a bare char pointer, so it gets a heap copy of its own and not
    // the buffer of profile.
    app.m_pszProfileName = strdup(profile.c_str());
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
  }
  void TearDown() override {
    // The last responder refers to locals of a test that has ended, so it goes before anything
    // else is torn down.
    AfxSetModalResponder(nullptr);
    parent.DestroyWindow();
    fs::remove_all(dir);
  }
  static CString Text(CWnd* dlg, int id) {
    CString s;
    dlg->GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  static void Click(CWnd* dlg, int id) { dlg->GetDlgItem(id)->SendMessage(BM_CLICK); }
  // Sends the WM_COMMAND a control sends its parent. Setting a text or selection from code does
  // not raise the focus and selection notifications, so the dialog's handlers would not run
  // without this.
  static void Notify(CWnd* dlg, int id, int code) {
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)dlg->GetDlgItem(id)->GetSafeHwnd());
  }
  // Runs dlg with what(dialog) as the person's answer.
  static INT_PTR Run(CDialog& dlg, std::function<void(CDialog*)> what) {
    // The lambda refers to the parameter what, so it may be called only until Run returns; each
    // further dialog needs a new Run.
    AfxSetModalResponder([&](CWnd* w) {
      what(static_cast<CDialog*>(w));
      // This answer counts only when what has not ended the dialog: a click on OK in it still
      // makes DoModal return IDOK.
      return (INT_PTR)IDCANCEL;
    });
    return dlg.DoModal();
  }

  fs::path dir;
  std::string profile;
  CWinApp app{"MarkupDlgApp"};
  CWnd parent;
};

TEST_F(MarkupDlgTest, SaveAsProposesTheFirstExtensionAndStoresTheInformationFields) {
  // The number in the key counts from 1, so field 2 names the second label, IDC_MARKUP_INFOLABEL1
  // + 1.
  app.WriteProfileString("Markup Options", "REDINFOFIELD2", "Team");
  CMarkupSaveAsDlg dlg(&parent);
  CString shown;
  bool notifyEnabled = true;
  INT_PTR result = Run(dlg, [&](CDialog* d) {
    shown = Text(d, IDC_MARKUP_EXTENSION);
    EXPECT_EQ(Text(d, IDC_MARKUP_INFOLABEL1 + 1), "Team");
    EXPECT_EQ(static_cast<CEdit*>(d->GetDlgItem(IDC_MARKUP_EXTENSION))->GetLimitText(), 3u);
    notifyEnabled = d->GetDlgItem(IDC_MARKUP_NOTIFY)->IsWindowEnabled();
    d->GetDlgItem(IDC_MARKUP_INFO1)->SetWindowText("ann");
    // The fifth information box, which is stored as INFO_TEL.
    d->GetDlgItem(IDC_MARKUP_INFO1 + 4)->SetWindowText("555");
    Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shown, "001");
  EXPECT_FALSE(notifyEnabled);
  EXPECT_EQ(dlg.m_strExtension, "001");
  EXPECT_EQ(app.GetProfileString("Markup Options", "INFO_USER", "?"), "ann");
  // A box nobody filled is stored as an empty string; a key that was never written would give "?".
  EXPECT_EQ(app.GetProfileString("Markup Options", "INFO_DEPT", "?"), "");
  EXPECT_EQ(app.GetProfileString("Markup Options", "INFO_TEL", "?"), "555");

  // ".002" shows as "002"; a box left empty gets "001" back; cancel keeps
  // the profile as it was.
  CMarkupSaveAsDlg second(&parent);
  second.m_strExtension = ".002";
  CString given, refilled;
  result = Run(second, [&](CDialog* d) {
    given = Text(d, IDC_MARKUP_EXTENSION);
    d->GetDlgItem(IDC_MARKUP_EXTENSION)->SetWindowText("");
    // Replacing the text from code does not move the focus, so the loss of focus that refills the
    // box is sent by hand.
    Notify(d, IDC_MARKUP_EXTENSION, EN_KILLFOCUS);
    refilled = Text(d, IDC_MARKUP_EXTENSION);
    d->GetDlgItem(IDC_MARKUP_INFO1)->SetWindowText("bob");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(given, "002");
  EXPECT_EQ(refilled, "001");
  // "ann" is from the first dialog; the "bob" typed before Cancel was not written.
  EXPECT_EQ(app.GetProfileString("Markup Options", "INFO_USER", "?"), "ann");
}

TEST_F(MarkupDlgTest, TheSavePromptNamesTheMarkupAndAnswersSaveNoOrCancel) {
  struct {
    int button;
    BOOL cancelDisabled;
    INT_PTR result;
  } cases[] = {{IDOK, FALSE, IDOK}, {IDC_MARKUP_NOSAVE, FALSE, IDC_MARKUP_NOSAVE}, {IDCANCEL, FALSE, IDCANCEL},
               {IDC_MARKUP_NOSAVE, TRUE, IDC_MARKUP_NOSAVE}};
  for (auto& c : cases) {
    // The name holds %s and %d on purpose: passed through a formatting call as the format, it
    // would come out changed and the search below would fail.
    CMarkupSaveDlg dlg(&parent, c.cancelDisabled, "plan.%s%d.001");
    CString text;
    bool cancelEnabled = false;
    INT_PTR result = Run(dlg, [&](CDialog* d) {
      text = Text(d, IDC_MARKUP_CHANGED);
      cancelEnabled = d->GetDlgItem(IDCANCEL)->IsWindowEnabled();
      Click(d, c.button);
    });
    EXPECT_EQ(result, c.result) << c.button;
    EXPECT_NE(text.Find("plan.%s%d.001"), -1) << (LPCSTR)text;  // a name is never a format
    EXPECT_EQ(cancelEnabled, !c.cancelDisabled);
  }
}

TEST_F(MarkupDlgTest, TheFilesListOffersTheDocumentsMarkupsAndMakesRecordsOfTheChosen) {
  // The markup folder is the document's own folder here.
  for (const char* name : {"plan.dwg", "plan.001", "plan.abc", "plan.BAK", "plans.001", "other.001", "plan"})
    std::ofstream(dir / name) << "x";
  // A folder whose name matches the document's, to show that the list takes files and not folders.
  fs::create_directories(dir / "plan.dir");
  std::string doc = (dir / "plan.dwg").string();
  CNyxMarkupControl control(doc.c_str(), dir.string().c_str());
  CNyxMarkupFile docFile;  // any file record stands for the document's
  CRedFilesDlg dlg(&parent, &control, &docFile, "");
  std::vector<CString> listed;
  bool okAtStart = true;
  dlg.m_strActive = "PLAN.ABC";
  INT_PTR result = Run(dlg, [&](CDialog* d) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_MARKUP_FILELIST));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString s;
      list->GetText(i, s);
      listed.push_back(s);
    }
    okAtStart = d->GetDlgItem(IDOK)->IsWindowEnabled();
    EXPECT_EQ(Text(d, IDC_MARKUP_FOLDER), dir.string().c_str());
    list->SetSel(0);
    list->SetSel(1);
    // SetSel sends no LBN_SELCHANGE, and it is that notification which makes the dialog look at
    // the selection and enable OK.
    Notify(d, IDC_MARKUP_FILELIST, LBN_SELCHANGE);
    EXPECT_TRUE(d->GetDlgItem(IDOK)->IsWindowEnabled());
    Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(okAtStart);
  // Left out are the drawing itself, the .BAK file, names with another stem such as "plans.001",
  // the file without an extension and the folder.
  EXPECT_EQ(listed, (std::vector<CString>{"plan.001", "plan.abc"}));
  // The remembered active name is found whatever its case.
  EXPECT_EQ(dlg.m_nActive, 1);
  EXPECT_EQ(dlg.m_strActive, "plan.abc");
  // Taking the files passes their ownership to the test, which deletes them below.
  std::vector<CNyxMarkupFile*> files = dlg.TakeChosenFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]->GetFullPath(), (dir.string() + "/plan.001").c_str());
  // The records keep the address of the document's record, so docFile has to outlive them.
  EXPECT_EQ(files[1]->m_pDocFile, &docFile);
  EXPECT_EQ(files[1]->m_nKind, CNyxMarkupFile::kMarkupKind);
  EXPECT_FALSE(files[1]->IsUntitled());
  for (CNyxMarkupFile* f : files) delete f;

  // New: one untitled record at the head, made active.
  CRedFilesDlg fresh(&parent, &control, &docFile, "");
  // The New button ends the dialog with IDOK by itself; no click on OK follows.
  result = Run(fresh, [&](CDialog* d) { Click(d, IDC_MARKUP_NEW); });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(fresh.GetChosenFiles().size(), 1u);
  EXPECT_TRUE(fresh.GetChosenFiles()[0]->IsUntitled());
  EXPECT_EQ(fresh.m_nActive, 0);

  // Import: the chosen files become imported records.
  CRedFilesDlg import(&parent, &control, &docFile, "");
  std::string outside = (dir / "other.001").string();
  result = Run(import, [&](CDialog* d) {
    // Import opens a file dialog inside this one, so the responder is exchanged before the click;
    // the new one answers the inner dialog.
    AfxSetModalResponder([&](CWnd* w) {
      static_cast<CFileDialog*>(w)->SetResultPath(outside.c_str());
      return (INT_PTR)IDOK;
    });
    Click(d, IDC_MARKUP_IMPORT);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(import.GetChosenFiles().size(), 1u);
  // "other.001" does not share the document's name, so the list would not have offered it.
  EXPECT_EQ(import.GetChosenFiles()[0]->m_strPath, outside.c_str());
  EXPECT_TRUE(import.GetChosenFiles()[0]->m_bImported);

  // An empty folder offers nothing and leaves the list disabled.
  fs::create_directories(dir / "empty");
  CNyxMarkupControl bare(doc.c_str(), (dir / "empty").string().c_str());
  CRedFilesDlg none(&parent, &bare, &docFile, "");
  bool listEnabled = true;
  Run(none, [&](CDialog* d) {
    listEnabled = d->GetDlgItem(IDC_MARKUP_FILELIST)->IsWindowEnabled();
    Click(d, IDCANCEL);
  });
  EXPECT_FALSE(listEnabled);
}

}  // namespace
