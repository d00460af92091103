// Dialogs from in-code templates driven through messages: data exchange and
// validation, controls, property sheets with validation on page change,
// common dialogs and popup menus answered by responders.
#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <afxwin.h>
#include <gtest/gtest.h>
#include <win32/systest.h>

namespace {

// The radio button ids must stay consecutive, because GetCheckedRadioButton walks the range from
// the first to the last. IDC_COUNT and IDC_NAME serve both the options dialog and a page, which
// works because ids are looked up within one parent.
enum {
  IDD_OPTIONS = 300, IDD_PAGE1 = 301, IDD_PAGE2 = 302,
  IDC_NAME = 1001, IDC_COUNT = 1002, IDC_CHECK = 1003, IDC_RADIO1 = 1004, IDC_RADIO2 = 1005, IDC_RADIO3 = 1006,
  IDC_COMBO = 1007, IDC_LIST = 1008, IDC_RATIO = 1009
};

// Controls share the left edge and size; only y places them.
CDialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int y) {
  return {cls, text, id, style, 10, y, 120, 20};
}

// Has to run before a dialog with one of these ids is opened; the fixture's SetUp does so for each
// test.
void RegisterTemplates() {
  CDialogTemplateDesc options;
  options.caption = "Options";
  // WS_GROUP on the first radio button opens the group and WS_GROUP on the combo box ends it.
  // DDX_Radio numbers the buttons in between 0 to 2.
  options.items = {Item("Edit", "", IDC_NAME, WS_TABSTOP, 10),
                   Item("Edit", "", IDC_COUNT, WS_TABSTOP | ES_NUMBER, 35),
                   Item("Button", "Check", IDC_CHECK, BS_AUTOCHECKBOX | WS_TABSTOP, 60),
                   Item("Button", "One", IDC_RADIO1, BS_AUTORADIOBUTTON | WS_GROUP, 85),
                   Item("Button", "Two", IDC_RADIO2, BS_AUTORADIOBUTTON, 110),
                   Item("Button", "Three", IDC_RADIO3, BS_AUTORADIOBUTTON, 135),
                   Item("ComboBox", "", IDC_COMBO, CBS_DROPDOWNLIST | WS_GROUP, 160),
                   Item("ListBox", "", IDC_LIST, LBS_NOTIFY, 185),
                   Item("Edit", "", IDC_RATIO, 0, 210),
                   Item("Button", "OK", IDOK, BS_DEFPUSHBUTTON, 240),
                   Item("Button", "Cancel", IDCANCEL, 0, 265)};
  AfxRegisterDialogTemplate(IDD_OPTIONS, options);
  CDialogTemplateDesc page1;
  page1.caption = "General";
  page1.dwStyle = WS_CHILD;
  page1.items = {Item("Edit", "", IDC_COUNT, WS_TABSTOP, 10)};
  AfxRegisterDialogTemplate(IDD_PAGE1, page1);
  // Copied from page1 to keep WS_CHILD, which a page needs to sit inside the sheet; caption and
  // items are then replaced.
  CDialogTemplateDesc page2 = page1;
  page2.caption = "Paths";
  page2.items = {Item("Edit", "", IDC_NAME, WS_TABSTOP, 10)};
  AfxRegisterDialogTemplate(IDD_PAGE2, page2);
}

// The members start with values that differ from those of empty controls, so a test can tell that
// the exchange carried them to the screen. OnInitDialog moves them out to the controls, and OK
// moves them back through the same DoDataExchange.
class COptionsDlg : public CDialog {
 public:
  COptionsDlg() : CDialog(IDD_OPTIONS) {}
  CString m_name = "abc";
  int m_count = 5;
  int m_check = 1;
  int m_radio = 2;
  CString m_combo = "beta";
  CString m_list = "two";
  double m_ratio = 0.5;
  CComboBox m_comboCtl;
  int m_selChanges = 0;
  BOOL OnInitDialog() override {
    // The lists are filled before the base class runs, because its OnInitDialog performs the first
    // exchange, which selects "beta" and "two" and can only find strings already there. The combo
    // is fetched with GetDlgItem since m_comboCtl is attached only during that exchange.
    CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO));
    for (const char* s : {"alpha", "beta", "gamma"}) combo->AddString(s);
    CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
    for (const char* s : {"one", "two", "three"}) list->AddString(s);
    return CDialog::OnInitDialog();
  }
  // Runs in both directions, chosen by pDX. Each DDV call must directly follow the DDX call for
  // its control, because a failure puts the focus on the control exchanged last. The failure
  // throws, so the lines after it do not run.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_COMBO, m_comboCtl);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 10);
    DDX_Check(pDX, IDC_CHECK, m_check);
    // Named by the first button of the group; the value is an index, so 2 means IDC_RADIO3.
    DDX_Radio(pDX, IDC_RADIO1, m_radio);
    DDX_CBString(pDX, IDC_COMBO, m_combo);
    DDX_LBString(pDX, IDC_LIST, m_list);
    DDX_Text(pDX, IDC_RATIO, m_ratio);
  }
  void OnListChange() { ++m_selChanges; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_LIST, &COptionsDlg::OnListChange)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
 protected:
  // The message box log outlives a single test, and tests below count its entries.
  void SetUp() override {
    RegisterTemplates();
    NyxTest_ClearMessageBoxLog();
  }
  // Responders are global and many capture a test's locals by reference, so they must be gone
  // before another test opens a dialog.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    NyxTest_SetMenuResponder(nullptr);
  }
};

CString Text(CWnd* dlg, int id) {
  CString s;
  dlg->GetDlgItemText(id, s);
  return s;
}

TEST_F(DialogTest, ModalDialogShowsItsDataAndTakesItBackOnOk) {
  COptionsDlg dlg;
  // The responder takes the place of the modal loop: DoModal calls it once the window exists and
  // holds its data, and it acts as the user by sending messages.
  AfxSetModalResponder([](CWnd* w) {
    // What the dialog shows.
    EXPECT_EQ(Text(w, IDC_NAME), "abc");
    EXPECT_EQ(Text(w, IDC_COUNT), "5");
    EXPECT_EQ(w->IsDlgButtonChecked(IDC_CHECK), 1u);
    EXPECT_EQ(w->GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), IDC_RADIO3);
    EXPECT_EQ(Text(w, IDC_COMBO), "beta");
    EXPECT_EQ(static_cast<CListBox*>(w->GetDlgItem(IDC_LIST))->GetCurSel(), 1);
    // A person's changes.
    w->SetDlgItemText(IDC_NAME, "new name");
    w->SetDlgItemText(IDC_COUNT, "9");
    // An automatic check box flips on a click, here from 1 to 0.
    w->GetDlgItem(IDC_CHECK)->SendMessage(BM_CLICK);
    w->GetDlgItem(IDC_RADIO1)->SendMessage(BM_CLICK);
    w->GetDlgItem(IDC_COMBO)->SendMessage(WM_KEYDOWN, VK_DOWN);
    // With rows 16 pixels high, y = 35 falls in row 2, "three".
    w->GetDlgItem(IDC_LIST)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2 * 16 + 3));
    w->SetDlgItemText(IDC_RATIO, "2.25");
    // SendMessage returns only after the click is handled, so the exchange has run and the result
    // IDOK is already set.
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return (INT_PTR)IDCANCEL;  // not used: the dialog ended itself
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_name, "new name");
  EXPECT_EQ(dlg.m_count, 9);
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_radio, 0);
  EXPECT_EQ(dlg.m_combo, "gamma");
  EXPECT_EQ(dlg.m_list, "three");
  // Counts the click alone: the selection made by the first exchange sends no notification.
  EXPECT_EQ(dlg.m_selChanges, 1);
  EXPECT_DOUBLE_EQ(dlg.m_ratio, 2.25);
  // DoModal destroys the window before it returns, which also detaches the control member.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_comboCtl.m_hWnd, nullptr);
}

// The template's size is the client area: with the caption on top, the
// buttons at its foot still lie inside the window.
TEST_F(DialogTest, TheTemplateSizeIsTheClientAreaBelowTheCaption) {
  CDialogTemplateDesc d;
  d.caption = "Sized";
  d.cx = 200;
  d.cy = 100;
  // The button ends at 70 + 24 = 94, inside a client height of 100. If the caption were taken out
  // of those 100 pixels, the client height checked below would come out smaller.
  d.items = {{"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 70, 80, 24}};
  AfxRegisterDialogTemplate(310, d);
  CDialog dlg(310);
  CRect client, button;
  // The rectangles are copied out here because the window no longer exists once DoModal returns.
  AfxSetModalResponder([&](CWnd* w) {
    w->GetClientRect(&client);
    w->GetDlgItem(IDOK)->GetWindowRect(&button);
    // GetWindowRect gives screen coordinates; both rectangles must be in client coordinates to be
    // compared.
    w->ScreenToClient(&button);
    return (INT_PTR)IDCANCEL;
  });
  dlg.DoModal();
  EXPECT_EQ(client.Width(), 200);
  EXPECT_EQ(client.Height(), 100);
  EXPECT_LE(button.bottom, client.bottom);
}

TEST_F(DialogTest, ValidationFailuresKeepTheDialogOpen) {
  struct Case {
    const char* what;
    int id;
    const char* text;
  };
  // The count must lie in 1 to 10 and the name may have 8 characters, so 11 and a nine-digit text
  // are just over. Setting the text directly gets "1x" past ES_NUMBER, which filters typing only.
  const Case cases[] = {{"above range", IDC_COUNT, "11"},
                        {"not a number", IDC_COUNT, "1x"},
                        {"overflow", IDC_COUNT, "99999999999999999999"},
                        {"too long", IDC_NAME, "123456789"},
                        {"bad real", IDC_RATIO, "1.5.2"}};
  for (const Case& c : cases) {
    // A new dialog for each case, so the other fields hold valid values and only the tested one
    // can fail.
    COptionsDlg dlg;
    int refused = 0;
    AfxSetModalResponder([&](CWnd* w) {
      w->SetDlgItemText(c.id, c.text);
      w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
      COptionsDlg* d = static_cast<COptionsDlg*>(w);
      // -1 means that no result is set yet: the click on OK did not end the dialog.
      if (d->GetModalResult() == -1) ++refused;
      EXPECT_EQ(CWnd::GetFocus(), w->GetDlgItem(c.id)) << c.what;
      return (INT_PTR)IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.what;
    EXPECT_EQ(refused, 1) << c.what;
    EXPECT_EQ(NyxTest_MessageBoxLog().size(), 1u) << c.what;
    // SetUp clears the log once per test, so the loop has to do it between cases for the count of
    // 1 to hold.
    NyxTest_ClearMessageBoxLog();
  }
}

// m_count is filled whenever the page's data is validated, on leaving the page or on OK, while
// m_applied grows only in OnOK. That difference lets a test tell validating from applying.
class CCountPage : public CPropertyPage {
 public:
  CCountPage() : CPropertyPage(IDD_PAGE1) {}
  int m_count = 3;
  int m_applied = 0;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 10);
  }
  void OnOK() override { ++m_applied; }
};

class CNamePage : public CPropertyPage {
 public:
  CNamePage() : CPropertyPage(IDD_PAGE2) {}
  CString m_name = "x";
  int m_applied = 0;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, m_name); }
  void OnOK() override { ++m_applied; }
};

TEST_F(DialogTest, PropertySheetValidatesOnKillActiveAndAppliesOnOk) {
  // The sheet keeps pointers to the pages, so they are declared first and outlive it.
  CCountPage p1;
  CNamePage p2;
  CPropertySheet sheet("Settings");
  sheet.AddPage(&p1);
  sheet.AddPage(&p2);
  AfxSetModalResponder([&](CWnd* w) {
    CPropertySheet* s = static_cast<CPropertySheet*>(w);
    CTabCtrl* tab = s->GetTabControl();
    EXPECT_EQ(tab->GetItemCount(), 2);
    EXPECT_EQ(tab->GetItemText(1), "Paths");
    EXPECT_EQ(Text(&p1, IDC_COUNT), "3");
    // Out of range: a click on the second tab keeps the first page.
    p1.SetDlgItemText(IDC_COUNT, "42");
    // x = 100 falls on the second tab. The page being left validates first, and 42 is outside 1 to
    // 10, so the switch is refused.
    tab->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 5));
    EXPECT_EQ(s->GetActiveIndex(), 0);
    EXPECT_EQ(tab->GetCurSel(), 0);
    // A page's window is created when the page is first shown, so a refused switch leaves it null.
    EXPECT_EQ(p2.m_hWnd, nullptr);
    EXPECT_EQ(NyxTest_MessageBoxLog().size(), 1u);
    // In range: the page changes.
    p1.SetDlgItemText(IDC_COUNT, "7");
    tab->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 5));
    EXPECT_EQ(s->GetActiveIndex(), 1);
    EXPECT_TRUE(p2.IsWindowVisible());
    // The page left behind is hidden, not destroyed; its data was already taken over when it lost
    // activation.
    EXPECT_FALSE(p1.IsWindowVisible());
    p2.SetDlgItemText(IDC_NAME, "paths");
    // Not applied before OK.
    EXPECT_EQ(p1.m_applied, 0);
    s->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return (INT_PTR)IDCANCEL;
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(p1.m_count, 7);
  EXPECT_EQ(p2.m_name, "paths");
  // OK applies both pages, including the one not shown at that moment.
  EXPECT_EQ(p1.m_applied, 1);
  EXPECT_EQ(p2.m_applied, 1);
}

TEST_F(DialogTest, PropertySheetOkRefusedByTheActivePage) {
  CCountPage p1;
  CNamePage p2;
  CPropertySheet sheet("Settings");
  sheet.AddPage(&p1);
  sheet.AddPage(&p2);
  AfxSetModalResponder([&](CWnd* w) {
    CPropertySheet* s = static_cast<CPropertySheet*>(w);
    p1.SetDlgItemText(IDC_COUNT, "0");
    // Pressing OK validates the active page first: 0 is below the minimum of 1, so neither page
    // gets OnOK and the sheet stays open until the responder cancels it.
    EXPECT_FALSE(s->PressButton(PSBTN_OK));
    EXPECT_EQ(s->GetModalResult(), -1);
    return (INT_PTR)IDCANCEL;
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(p1.m_applied, 0);
  EXPECT_EQ(p2.m_applied, 0);
}

// With no responder set, DoModal answers IDCANCEL instead of waiting for input, so a forgotten
// responder cannot hang the run.
TEST_F(DialogTest, WithoutResponderModalDialogsAreCancelled) {
  COptionsDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  CFileDialog file(TRUE, "txt", "start.txt");
  EXPECT_EQ(file.DoModal(), IDCANCEL);
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 10, "Ten");
  // With TPM_RETURNCMD the result is the chosen command id, and 0 means no choice.
  EXPECT_EQ(::TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
}

TEST_F(DialogTest, CommonDialogsCarryTheResponderAnswers) {
  // One responder serves all three dialogs and tells them apart by run-time class, since
  // DYNAMIC_DOWNCAST gives null for another class.
  AfxSetModalResponder([](CWnd* w) {
    if (CFileDialog* f = DYNAMIC_DOWNCAST(CFileDialog, w)) {
      EXPECT_EQ(f->m_strFilter, "Text (*.txt)|*.txt||");
      CStringArray paths;
      paths.Add("/data/a.txt");
      paths.Add("/data/b.txt");
      f->SetResultPaths(paths, 1);
    } else if (CColorDialog* c = DYNAMIC_DOWNCAST(CColorDialog, w)) {
      EXPECT_EQ(c->GetColor(), RGB(1, 2, 3));
      c->SetCurrentColor(RGB(9, 8, 7));
    } else if (CPrintDialog* p = DYNAMIC_DOWNCAST(CPrintDialog, w)) {
      p->m_strDeviceName = "PDF";
      // The page numbers count only with this flag; PrintRange() reports it.
      p->m_pd.Flags |= PD_PAGENUMS;
      p->m_pd.nFromPage = 2;
      p->m_pd.nToPage = 3;
    }
    return (INT_PTR)IDOK;
  });
  CFileDialog file(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, "Text (*.txt)|*.txt||");
  ASSERT_EQ(file.DoModal(), IDOK);
  // With several files chosen, the single-path getters describe the first one; the others are
  // reached by iteration.
  EXPECT_EQ(file.GetPathName(), "/data/a.txt");
  EXPECT_EQ(file.GetFileTitle(), "a");
  EXPECT_EQ(file.GetFileExt(), "txt");
  EXPECT_EQ(file.GetFolderPath(), "/data");
  std::vector<std::string> all;
  for (POSITION p = file.GetStartPosition(); p;) all.push_back((LPCSTR)file.GetNextPathName(p));
  EXPECT_EQ(all, (std::vector<std::string>{"/data/a.txt", "/data/b.txt"}));
  CColorDialog color(RGB(1, 2, 3));
  ASSERT_EQ(color.DoModal(), IDOK);
  EXPECT_EQ(color.GetColor(), RGB(9, 8, 7));
  CPrintDialog print(FALSE);
  ASSERT_EQ(print.DoModal(), IDOK);
  EXPECT_EQ(print.GetDeviceName(), "PDF");
  EXPECT_TRUE(print.PrintRange());
  EXPECT_EQ(print.GetFromPage(), 2);
}

class CMenuOwner : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The command id is in the low word; the high word tells where the command came from.
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

TEST_F(DialogTest, PopupMenuChoicesArePostedToTheOwner) {
  CMenuOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 10, "Ten");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED, 11, "Eleven");
  // The separator counts as an item too.
  EXPECT_EQ(menu.GetMenuItemCount(), 3u);
  EXPECT_EQ(menu.GetMenuState(11, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
  HMENU seen = nullptr;
  NyxTest_SetMenuResponder([&](HMENU h, UINT, int x, int y, HWND) {
    seen = h;
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    return 10u;
  });
  // Without TPM_RETURNCMD the choice is posted to the owner as a command, so nothing has arrived
  // when this call returns. The message loop below delivers it.
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 5, 6, &owner));
  EXPECT_EQ(seen, menu.m_hMenu);
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  EXPECT_EQ(owner.commands, std::vector<UINT>{10});
  owner.DestroyWindow();
}

}  // namespace

namespace {

class COwnerList : public CListBox {
 public:
  std::vector<std::pair<UINT, UINT>> drawn;  // item, state
  bool hadDC = true;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 20; }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    // Other state bits, such as the focus, are masked out so that the comparison depends on the
    // selection alone.
    drawn.push_back({dis->itemID, dis->itemState & ODS_SELECTED});
    // Once a call comes without a device context, this stays false.
    hadDC = hadDC && dis->hDC != nullptr;
  }
};

TEST_F(DialogTest, OwnerDrawListBoxMeasuresAndDrawsThroughItsObject) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  COwnerList list;
  // The object must be attached before items arrive, as DDX_Control does in OnInitDialog.
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 100, 50), &parent, 7));
  for (const char* s : {"a", "b", "c", "d"}) list.AddString(s);
  // 20 comes from MeasureItem, which shows that the call reached the object.
  EXPECT_EQ(list.GetItemHeight(0), 20);
  list.SetCurSel(1);
  CString text;
  list.GetText(2, text);
  EXPECT_EQ(text, "c");
  list.Invalidate();
  // Invalidate only marks the area; UpdateWindow paints it at once, so the drawn items can be
  // checked on the next line.
  list.UpdateWindow();
  // 50 pixels show items 0, 1 and part of 2.
  EXPECT_EQ(list.drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {1, ODS_SELECTED}, {2, 0}}));
  EXPECT_TRUE(list.hadDC);
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

// A dialog program makes its dialog the main window before running it.
TEST_F(DialogTest, ADialogThatIsTheMainWindowRunsWithoutAParent) {
  CWinApp app("DialogProgram");
  COptionsDlg dlg;
  app.m_pMainWnd = &dlg;
  // A non-null start value, so the null checked later proves that the responder ran and found no
  // parent.
  HWND seenParent = reinterpret_cast<HWND>(1);
  AfxSetModalResponder([&](CWnd* w) {
    seenParent = ::GetParent(w->m_hWnd);
    return (INT_PTR)IDOK;
  });
  // A dialog normally takes the main window as its parent; here that is the dialog itself, which
  // has no window yet.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seenParent, nullptr);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  // dlg is destroyed before app, so the pointer is cleared while it is still valid.
  app.m_pMainWnd = nullptr;
}
