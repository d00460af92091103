// Registered applications: the entries of [Applications] written, found,
// removed and read back whole (brackets too), the launch of a program with
// the document, and the associate and launch dialogs over the list.
#include <DistCalibrate.h>
#include <NyxAppAssoc.h>
#include <afxresponder.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app_fixture.h"

namespace {

using namespace nyxtest;

class ApplicationsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    MakeApp();
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    AppTest::TearDown();
  }
  std::string Key(const char* key) { return (LPCSTR)app->GetProfileString("Applications", key, "<none>"); }
  // The descriptions of the extension's entries, in order.
  std::vector<std::string> Descriptions(const char* extension) {
    std::vector<std::string> out;
    CAppAssociations list;
    for (int i = 0; i < list.Count(extension); ++i) out.push_back((LPCSTR)list.GetDescription(extension, i));
    return out;
  }
  // A program that writes its first argument into a file beside itself.
  std::string EchoProgram() {
    fs::path program = dir / "bin dir" / "echo.sh";
    WriteText(program, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/launched.txt.part\"\n"
                       "mv \"$(dirname \"$0\")/launched.txt.part\" \"$(dirname \"$0\")/launched.txt\"\n");
    chmod(program.c_str(), 0755);
    return program.string();
  }
  // What the echo program wrote, once it has run (it runs on its own).
  std::string Launched() {
    fs::path out = dir / "bin dir" / "launched.txt";
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(out) ? ReadText(out) : "<not run>";
  }
};

TEST_F(ApplicationsTest, EntriesShareOneNumberingAndShiftDownWhenRemoved) {
  CAppAssociations list;
  list.Add(".dwg", "Editor", "/bin/editor");
  list.Add(".dxf", "Text", "/bin/text");
  list.Add(".dwg", "Plotter", "/bin/plot");
  list.Add(".dwg", "Browser", "/bin/browse");
  EXPECT_EQ(Key("NUMBER"), "4");
  EXPECT_EQ(Key("APPLICATION002"), "[.dwg][Plotter][/bin/plot]");
  EXPECT_EQ(Descriptions(".dwg"), (std::vector<std::string>{"Editor", "Plotter", "Browser"}));
  EXPECT_EQ(Descriptions(".DWG"), std::vector<std::string>{}) << "extensions compare with case";
  EXPECT_EQ(list.FindIndex(".dwg", 1), 2);
  EXPECT_EQ(list.GetApplication(".dxf", 0), CString("/bin/text"));

  list.Remove(".dwg", 1);  // the middle one of the three
  EXPECT_EQ(Key("NUMBER"), "3");
  EXPECT_EQ(Key("APPLICATION002"), "[.dwg][Browser][/bin/browse]");
  EXPECT_EQ(Key("APPLICATION003"), "<none>");
  EXPECT_EQ(Descriptions(".dwg"), (std::vector<std::string>{"Editor", "Browser"}));

  // Registering a description again replaces it, at the end.
  list.RemoveDescription(".dwg", "Editor");
  list.Add(".dwg", "Editor", "/opt/editor2");
  EXPECT_EQ(Descriptions(".dwg"), (std::vector<std::string>{"Browser", "Editor"}));
  EXPECT_EQ(list.GetApplication(".dwg", 1), CString("/opt/editor2"));
  EXPECT_EQ(Key("NUMBER"), "3");

  // An empty entry ends every scan.
  app->WriteProfileString("Applications", "APPLICATION000", "");
  EXPECT_EQ(list.Count(".dwg"), 0);
  EXPECT_EQ(list.FindIndex(".dxf", 0), -1);
}

TEST_F(ApplicationsTest, TextsWithBracketsAndPercentSignsReadBackWhole) {
  struct Case {
    const char* description;
    const char* application;
  };
  const Case cases[] = {
      {"Viewer [beta]", "/opt/[x]/viewer --mode=[a]"},
      {"]odd[ order", "C:\\Tools\\[old]\\app.exe"},
      {"100% [sure] %5B", "/bin/app %25 ]["},
  };
  CAppAssociations list;
  for (const Case& c : cases) list.Add(".pdf", c.description, c.application);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.GetDescription(".pdf", i), CString(cases[i].description));
    EXPECT_EQ(list.GetApplication(".pdf", i), CString(cases[i].application));
  }
  EXPECT_EQ(list.Count(".pdf"), 3);
  EXPECT_EQ(Key("APPLICATION000"), "[.pdf][Viewer %5Bbeta%5D][/opt/%5Bx%5D/viewer --mode=%5Ba%5D]");

  // Entries written by hand without escapes read as before.
  app->WriteProfileString("Applications", "APPLICATION003", "[.dwg][By hand][/usr/bin/app]");
  app->WriteProfileInt("Applications", "NUMBER", 4);
  EXPECT_EQ(list.GetDescription(".dwg", 0), CString("By hand"));
  EXPECT_EQ(ParseAppEntry("[.dwg][x][y]", 0, TRUE), CString("dwg"));
  EXPECT_EQ(ParseAppEntry("[.dwg][x][y]", 3, FALSE), CString(""));
  EXPECT_EQ(ParseAppEntry("[.dwg][x]", 2, FALSE), CString(""));
}

TEST_F(ApplicationsTest, LaunchPassesTheDocumentAsOneQuotedWord) {
  CAppAssociations list;
  list.Add(".dwg", "Echo", ("\"" + EchoProgram() + "\"").c_str());
  std::string document = (dir / "my drawings" / "plan one.dwg").string();
  EXPECT_TRUE(list.Launch(".dwg", 0, document.c_str()));
  EXPECT_EQ(Launched(), document);

  EXPECT_FALSE(list.Launch(".dwg", 1, document.c_str())) << "no second application";
  EXPECT_FALSE(list.Launch(".dwg", 0, "/tmp/a\" \"b.dwg")) << "a quote in the path could end the word";
  list.Add(".dxf", "Missing", (dir / "no such program").c_str());
  EXPECT_FALSE(list.Launch(".dxf", 0, document.c_str()));
}

TEST_F(ApplicationsTest, AssociateDialogRegistersReplacesAndRemoves) {
  ASSERT_TRUE(Start("-nologo"));
  CAppAssociations list;
  list.Add(".dwg", "Editor", "/bin/editor");
  list.Add(".dwg", "Plotter", "/bin/plot");

  // The first entry is shown; the user types a new application for it.
  std::vector<std::string> shown;
  AfxSetModalResponder([&](CWnd* w) {
    auto* dlg = static_cast<CAssociateDlg*>(w);
    CString text;
    dlg->GetDlgItemText(IDC_ASSOC_DOCUMENT, text);
    shown.push_back((LPCSTR)text);
    dlg->GetDlgItemText(IDC_ASSOC_DESCRIPTION, text);
    shown.push_back((LPCSTR)text);
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(IDC_ASSOC_APPLICATION));
    shown.push_back(std::to_string(combo->GetCount()));
    combo->SetCurSel(1);
    dlg->OnSelChangeApp();
    dlg->GetDlgItemText(IDC_ASSOC_DESCRIPTION, text);
    shown.push_back((LPCSTR)text);
    dlg->SetDlgItemText(IDC_ASSOC_APPLICATION, "/opt/plot [new]");
    dlg->GetDlgItem(IDOK)->SetFocus();
    dlg->OnOK();
    return (INT_PTR)IDCANCEL;  // not reached: the dialog ended itself
  });
  CAssociateDlg associate("/d/plan.dwg", ".dwg", nullptr);
  EXPECT_EQ(associate.DoModal(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"/d/plan.dwg", "Editor", "2", "Plotter"}));
  EXPECT_EQ(Descriptions(".dwg"), (std::vector<std::string>{"Editor", "Plotter"}));
  EXPECT_EQ(list.GetApplication(".dwg", 1), CString("/opt/plot [new]"));

  // OK with one field empty moves the focus there and keeps the dialog.
  AfxSetModalResponder([&](CWnd* w) {
    auto* dlg = static_cast<CAssociateDlg*>(w);
    dlg->SetDlgItemText(IDC_ASSOC_DESCRIPTION, "");
    dlg->GetDlgItem(IDOK)->SetFocus();
    dlg->OnOK();
    EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), dlg->GetDlgItem(IDC_ASSOC_DESCRIPTION)->GetSafeHwnd());
    EXPECT_EQ(dlg->GetModalResult(), -1);
    // Remove the selected entry.
    static_cast<CComboBox*>(dlg->GetDlgItem(IDC_ASSOC_APPLICATION))->SetCurSel(0);
    dlg->OnRemove();
    return (INT_PTR)IDCANCEL;
  });
  CAssociateDlg again("/d/plan.dwg", ".dwg", nullptr);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(Descriptions(".dwg"), std::vector<std::string>{"Plotter"});
}

TEST_F(ApplicationsTest, LaunchDialogStartsTheChosenApplication) {
  ASSERT_TRUE(Start("-nologo"));
  CAppAssociations list;
  list.Add(".dwg", "Nothing", "/bin/true");
  list.Add(".dwg", "Echo", ("\"" + EchoProgram() + "\"").c_str());
  std::string document = (dir / "plan.dwg").string();
  std::vector<std::string> rows;
  AfxSetModalResponder([&](CWnd* w) {
    auto* dlg = static_cast<CLaunchDlg*>(w);
    auto* box = static_cast<CListBox*>(dlg->GetDlgItem(IDC_LAUNCH_LIST));
    for (int i = 0; i < box->GetCount(); ++i) {
      CString text;
      box->GetText(i, text);
      rows.push_back((LPCSTR)text);
    }
    dlg->OnOK();  // nothing chosen: the dialog stays
    EXPECT_EQ(dlg->GetModalResult(), -1);
    box->SetCurSel(1);
    dlg->OnDblClkList();
    return (INT_PTR)IDCANCEL;
  });
  CLaunchDlg launch(document.c_str(), ".dwg", nullptr);
  EXPECT_EQ(launch.DoModal(), IDOK);
  EXPECT_EQ(rows, (std::vector<std::string>{"Nothing", "Echo"}));
  EXPECT_EQ(Launched(), document);
}

// Presses the dialog's Help button while it runs; answers the help page the
// program then handed out (the dialog must stay open).
std::string HelpPageShownBy(CNyxApp* app, const std::function<INT_PTR()>& runDialog) {
  fs::path page = ProgramFolder().parent_path() / "docs" / "en" / "SorvanoOnLineHelp.html";
  struct Cleanup {
    fs::path page;
    ~Cleanup() { fs::remove(page); }
  } cleanup{page};
  WriteText(page, "<html></html>");
  AfxSetModalResponder([&](CWnd* w) {
    auto* dlg = static_cast<CDialog*>(w);
    CWnd* help = dlg->GetDlgItem(ID_HELP);
    EXPECT_NE(help, nullptr);
    if (help) dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), (LPARAM)help->GetSafeHwnd());
    EXPECT_EQ(dlg->GetModalResult(), -1) << "help leaves the dialog open";
    return (INT_PTR)IDCANCEL;
  });
  EXPECT_EQ(app->GetLastHelpPage(), "");
  EXPECT_EQ(runDialog(), IDCANCEL);
  return fs::path((LPCSTR)app->GetLastHelpPage()) == fs::weakly_canonical(page) ? "page" : "<no page>";
}

TEST_F(ApplicationsTest, AssociateDialogHelpButtonOpensTheHelp) {
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_EQ(HelpPageShownBy(app.get(), [] { return CAssociateDlg("/d/plan.dwg", ".dwg", nullptr).DoModal(); }), "page");
}

TEST_F(ApplicationsTest, LaunchDialogHelpButtonOpensTheHelp) {
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_EQ(HelpPageShownBy(app.get(), [] { return CLaunchDlg("/d/plan.dwg", ".dwg", nullptr).DoModal(); }), "page");
}

// A Help button the dialog leaves to the framework (the calibration
// dialog's) reaches the program's help too.
TEST_F(ApplicationsTest, AToolDialogsHelpButtonOpensTheHelp) {
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_EQ(HelpPageShownBy(app.get(), [] { return CDistCalibrate(0, nullptr, 2.0, 1.0, 1).DoModal(); }), "page");
}

}  // namespace
