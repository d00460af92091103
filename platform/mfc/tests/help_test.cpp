// The help command: a dialog's or a property page's Help button reaches the
// application, which asks the dialog of the button (or the window with the
// focus, or the active one) for its topic, the dialog's template; without
// one the contents.
#include <afxdlgs.h>
#include <afxrescode.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

enum { IDD_HELPED = 340, IDD_HELPPAGE1 = 341, IDD_HELPPAGE2 = 342, IDD_OTHER = 343, IDC_FIELD = 1001 };

// An application with the framework's help commands, keeping the help
// requests it is asked for.
class CHelpApp : public CWinApp {
 public:
  CHelpApp() : CWinApp("HelpTest") {}
  void WinHelpInternal(DWORD_PTR data, UINT command) override { helps.emplace_back(data, command); }
  std::vector<std::pair<DWORD_PTR, UINT>> helps;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHelpApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
ON_COMMAND(ID_DEFAULT_HELP, &CWinApp::OnHelpIndex)
END_MESSAGE_MAP()

// A dialog that answers its Help button itself.
class COwnHelpDlg : public CDialog {
 public:
  COwnHelpDlg() : CDialog(IDD_HELPED) {}
  int own = 0;
  afx_msg void OnOwnHelp() { ++own; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnHelpDlg, CDialog)
ON_COMMAND(ID_HELP, &COwnHelpDlg::OnOwnHelp)
END_MESSAGE_MAP()

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDialogTemplateDesc d;
    d.caption = "Helped";
    d.items = {{"Edit", "", IDC_FIELD, WS_TABSTOP, 10, 10, 100, 20}, {"Button", "Help", ID_HELP, WS_TABSTOP, 10, 40, 80, 24}};
    AfxRegisterDialogTemplate(IDD_HELPED, d);
    d.caption = "Other";
    AfxRegisterDialogTemplate(IDD_OTHER, d);
    CDialogTemplateDesc page;
    page.dwStyle = WS_CHILD;
    page.items = {{"Edit", "", IDC_FIELD, WS_TABSTOP, 10, 10, 100, 20}};
    page.caption = "One";
    AfxRegisterDialogTemplate(IDD_HELPPAGE1, page);
    page.caption = "Two";
    AfxRegisterDialogTemplate(IDD_HELPPAGE2, page);
  }
  static void Press(CWnd& dialog, UINT id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(dialog.GetDlgItem(int(id))->GetSafeHwnd()));
  }
  CHelpApp app;
  using Helps = std::vector<std::pair<DWORD_PTR, UINT>>;
};

}  // namespace

TEST_F(HelpTest, ADialogsHelpButtonShowsTheTopicOfItsTemplate) {
  CDialog dlg(IDD_HELPED);
  ASSERT_TRUE(dlg.Create(IDD_HELPED, nullptr));
  dlg.ShowWindow(SW_SHOW);
  dlg.GetDlgItem(ID_HELP)->SetFocus();
  Press(dlg, ID_HELP);
  EXPECT_EQ(app.helps, (Helps{{HID_BASE_RESOURCE + IDD_HELPED, HELP_CONTEXT}}));

  // With the focus in another dialog (a click need not move it) the dialog
  // of the button still answers.
  app.helps.clear();
  CDialog other(IDD_OTHER);
  ASSERT_TRUE(other.Create(IDD_OTHER, nullptr));
  other.GetDlgItem(IDC_FIELD)->SetFocus();
  Press(dlg, ID_HELP);
  EXPECT_EQ(app.helps, (Helps{{HID_BASE_RESOURCE + IDD_HELPED, HELP_CONTEXT}}));
  other.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(HelpTest, ASheetAsksThePageShownAndADialogsOwnHandlerComesFirst) {
  CPropertyPage one(IDD_HELPPAGE1), two(IDD_HELPPAGE2);
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  ASSERT_TRUE(sheet.Create(nullptr));
  ASSERT_TRUE(sheet.SetActivePage(1));
  two.GetDlgItem(IDC_FIELD)->SetFocus();
  sheet.SendMessage(WM_COMMAND, ID_HELP, 0);
  EXPECT_EQ(app.helps, (Helps{{HID_BASE_RESOURCE + IDD_HELPPAGE2, HELP_CONTEXT}}));
  sheet.DestroyWindow();

  app.helps.clear();
  COwnHelpDlg own;
  ASSERT_TRUE(own.Create(IDD_HELPED, nullptr));
  own.GetDlgItem(ID_HELP)->SetFocus();
  Press(own, ID_HELP);
  EXPECT_EQ(own.own, 1);
  EXPECT_TRUE(app.helps.empty());
  own.DestroyWindow();
}

// A window that knows no topic leaves the application's contents.
TEST_F(HelpTest, WithoutATopicTheContentsShow) {
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 100, 100)));
  app.m_pMainWnd = main;
  main->SetFocus();
  app.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(app.helps, (Helps{{0, 0x000B}}));
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}
