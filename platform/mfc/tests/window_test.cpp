// Window-message entries unpack their arguments as handlers expect, window
// handlers of base classes stay reachable, and notifications reach parents
// and, reflected, the controls that sent them.
#include <afxcmn.h>
#include <afxwin.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

UINT g_registered = ::RegisterWindowMessage("WindowTestMessage");

class CProbeWnd : public CWnd {
 public:
  std::vector<std::string> log;
  void Add(const char* what, long a = 0, long b = 0, long c = 0) {
    log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
  }
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    Add("create", cs->cx, cs->cy);
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) { Add("size", type, cx, cy); }
  afx_msg void OnLButtonDown(UINT flags, CPoint p) { Add("ldown", flags, p.x, p.y); }
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint p) {
    Add("wheel", flags, delta, p.x);
    return TRUE;
  }
  afx_msg void OnKeyDown(UINT ch, UINT rep, UINT flags) { Add("key", ch, rep, flags); }
  afx_msg void OnTimer(UINT_PTR id) { Add("timer", (long)id); }
  afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor) {
    Add("ctlcolor", nCtlColor);
    return nullptr;
  }
  afx_msg void OnContextMenu(CWnd* w, CPoint p) { Add("context", w == this, p.x, p.y); }
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar*) { Add("hscroll", code, pos); }
  afx_msg LRESULT OnMine(WPARAM w, LPARAM l) {
    Add("mine", (long)w, (long)l);
    return 42;
  }
  afx_msg LRESULT OnRegistered(WPARAM w, LPARAM) {
    Add("registered", (long)w);
    return 7;
  }
  afx_msg void OnEditChange() { Add("en_change"); }
  afx_msg void OnTabChange(NMHDR* hdr, LRESULT* result) {
    Add("tab", (long)hdr->idFrom);
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEWHEEL()
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_WM_CONTEXTMENU()
  ON_WM_HSCROLL()
  ON_MESSAGE(WM_APP + 5, &CProbeWnd::OnMine)
  ON_REGISTERED_MESSAGE(g_registered, &CProbeWnd::OnRegistered)
  ON_EN_CHANGE(11, &CProbeWnd::OnEditChange)
  ON_NOTIFY(TCN_SELCHANGE, 12, &CProbeWnd::OnTabChange)
END_MESSAGE_MAP()

// A combo box that handles its own selection change (reflected) and lets the
// parent see nothing.
class CSelfCombo : public CComboBox {
 public:
  int changes = 0;
  afx_msg void OnSelChange() { ++changes; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfCombo, CComboBox)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &CSelfCombo::OnSelChange)
END_MESSAGE_MAP()

TEST(WindowMessageTest, EntriesUnpackArguments) {
  CProbeWnd w;
  ASSERT_TRUE(w.CreateEx(0, AFX_WND_CLASS, "probe", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
  ASSERT_FALSE(w.log.empty());
  EXPECT_EQ(w.log[0], "create 300 200 0");  // the object saw its own WM_CREATE
  w.log.clear();
  struct Case {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    const char* expected;
    LRESULT result;
  };
  const Case cases[] = {
      {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), "size 2 640 480", 0},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 7), "ldown 1 -3 7", 0},
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -120), MAKELPARAM(5, 6), "wheel 8 -120 5", TRUE},
      {WM_KEYDOWN, VK_F2, MAKELPARAM(3, 0x40), "key 113 3 64", 0},
      {WM_TIMER, 9, 0, "timer 9 0 0", 0},
      {WM_CTLCOLOREDIT, 0, 0, "ctlcolor 1 0 0", 0},
      {WM_CTLCOLORSTATIC, 0, 0, "ctlcolor 6 0 0", 0},
      {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 77), 0, "hscroll 5 77 0", 0},
      {WM_APP + 5, 3, 4, "mine 3 4 0", 42},
      {g_registered, 8, 0, "registered 8 0 0", 7},
  };
  for (const Case& c : cases) {
    w.log.clear();
    EXPECT_EQ(w.SendMessage(c.msg, c.wp, c.lp), c.result) << c.expected;
    ASSERT_EQ(w.log.size(), 1u) << c.expected;
    EXPECT_EQ(w.log[0], c.expected);
  }
  w.log.clear();
  w.SendMessage(WM_CONTEXTMENU, (WPARAM)w.m_hWnd, MAKELPARAM(10, 20));
  EXPECT_EQ(w.log, std::vector<std::string>{"context 1 10 20"});
  w.DestroyWindow();
  EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST(WindowMessageTest, NotificationsReachParentAndReflectToControls) {
  CProbeWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 11));
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 60), &parent, 12));
  tab.InsertItem(0, "a");
  tab.InsertItem(1, "b");
  CSelfCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 70, 100, 200), &parent, 13));
  combo.AddString("x");
  combo.AddString("y");
  parent.log.clear();
  edit.SetWindowText("typed");
  tab.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 5));
  combo.SendMessage(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(parent.log, (std::vector<std::string>{"en_change 0 0 0", "tab 12 0 0"}));
  EXPECT_EQ(tab.GetCurSel(), 1);
  EXPECT_EQ(combo.changes, 1);
  parent.DestroyWindow();
  EXPECT_EQ(edit.m_hWnd, nullptr);  // children went with the parent
}

// A window with a window menu keeps the items added to it until the menu is
// reverted; a window without one has none.
TEST(WindowMenu, KeepsChangesUntilReverted) {
  CWnd plain, framed;
  ASSERT_TRUE(plain.CreateEx(0, AFX_WND_CLASS, "plain", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  ASSERT_TRUE(framed.CreateEx(0, AFX_WND_CLASS, "framed", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100,
                              nullptr, nullptr));
  EXPECT_EQ(plain.GetSystemMenu(FALSE), nullptr);
  CMenu* menu = framed.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  UINT standard = menu->GetMenuItemCount();
  EXPECT_EQ(menu->GetMenuItemID(int(standard) - 1), UINT(SC_CLOSE));
  menu->AppendMenu(MF_STRING, 16, "&About");
  EXPECT_EQ(framed.GetSystemMenu(FALSE)->GetMenuItemCount(), standard + 1) << "the same menu, changed";
  EXPECT_EQ(framed.GetSystemMenu(TRUE), nullptr);
  EXPECT_EQ(framed.GetSystemMenu(FALSE)->GetMenuItemCount(), standard) << "reverted to the standard items";
  plain.DestroyWindow();
  framed.DestroyWindow();
}

}  // namespace

namespace {

// Parent of a list whose labels are edited: keeps the notifications and
// answers them as told.
class CLabelParent : public CWnd {
 public:
  std::vector<std::string> log;
  BOOL refuseBegin = FALSE, takeText = TRUE;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    if (info->hdr.code == LVN_BEGINLABELEDIT) {
      log.push_back("begin " + std::to_string(info->item.iItem) + " " + info->item.pszText);
      *pResult = refuseBegin;
      return TRUE;
    }
    if (info->hdr.code == LVN_ENDLABELEDIT) {
      log.push_back("end " + std::to_string(info->item.iItem) + " " +
                    (info->item.pszText ? info->item.pszText : "(cancelled)"));
      *pResult = takeText;
      return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
};

class ListLabelEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_EDITLABELS,
                            CRect(0, 0, 200, 120), &parent, 21));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 130, 100, 150), &parent, 22));
    list.InsertColumn(0, "");
    for (const char* t : {"alpha", "beta", "gamma"}) list.InsertItem(list.GetItemCount(), t);
  }
  void TearDown() override { parent.DestroyWindow(); }
  // Types text over the selected label, as keys do.
  static void Type(CEdit* edit, const char* text) {
    edit->SetSel(0, -1);
    for (const char* c = text; *c; ++c) edit->SendMessage(WM_CHAR, (unsigned char)*c, 0);
  }
  // A key as the message pump sees it: the windows under the parent may
  // take it first.
  void Key(UINT vk) {
    MSG msg{::GetFocus(), WM_KEYDOWN, vk, 0};
    if (!CWnd::WalkPreTranslateTree(parent.m_hWnd, &msg)) ::DispatchMessage(&msg);
  }
  CLabelParent parent;
  CListCtrl list;
  CEdit other;
};

TEST_F(ListLabelEditTest, EnterAndFocusLossCommitEscapeCancels) {
  CEdit* edit = list.EditLabel(1);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(list.GetEditControl(), edit);
  EXPECT_EQ(::GetFocus(), edit->m_hWnd);
  CRect box, row;
  edit->GetWindowRect(&box);
  list.ScreenToClient(&box);
  list.GetItemRect(1, &row, LVIR_LABEL);
  EXPECT_EQ(box, row) << "the box lies over the edited row";
  CString shown;
  edit->GetWindowText(shown);
  EXPECT_STREQ(shown, "beta");
  Type(edit, "/opt/b");
  Key(VK_RETURN);
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_STREQ(list.GetItemText(1, 0), "/opt/b");

  Type(list.EditLabel(2), "never");
  Key(VK_ESCAPE);
  EXPECT_STREQ(list.GetItemText(2, 0), "gamma");

  Type(list.EditLabel(0), "/opt/a");
  other.SetFocus();
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_STREQ(list.GetItemText(0, 0), "/opt/a");
  EXPECT_EQ(parent.log, (std::vector<std::string>{"begin 1 beta", "end 1 /opt/b", "begin 2 gamma",
                                                  "end 2 (cancelled)", "begin 0 alpha", "end 0 /opt/a"}));
}

TEST_F(ListLabelEditTest, TheParentMayRefuseTheEditOrTheText) {
  parent.refuseBegin = TRUE;
  EXPECT_EQ(list.EditLabel(0), nullptr);
  EXPECT_EQ(list.GetEditControl(), nullptr);
  parent.refuseBegin = FALSE;
  parent.takeText = FALSE;
  Type(list.EditLabel(0), "refused");
  Key(VK_RETURN);
  EXPECT_STREQ(list.GetItemText(0, 0), "alpha");
  EXPECT_EQ(list.EditLabel(7), nullptr);  // no such row
  // A click on the selected row edits it; deleting the rows ends the edit.
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  CRect row;
  list.GetItemRect(2, &row, LVIR_BOUNDS);
  list.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, row.top + 2));
  ASSERT_NE(list.GetEditControl(), nullptr);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_EQ(parent.log.back(), "end 2 (cancelled)");
}

}  // namespace

namespace {

// File-system completion on an edit box: a typed character at the end of
// the text completes the last name to the first match of its folder and
// selects the added part; folders only unless files are asked for.
TEST(AutoComplete, CompletesTheLastNameFromItsFolder) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nyx-complete-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "models");
  std::filesystem::create_directories(dir / "markups");
  std::ofstream(dir / "mfile.txt") << "x";
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 280, 20), &parent, 5));
  EXPECT_EQ(SHAutoComplete(edit.m_hWnd, SHACF_FILESYS_DIRS), 0);
  EXPECT_NE(SHAutoComplete(nullptr, SHACF_FILESYSTEM), 0);
  std::string base = dir.string() + "/";
  auto type = [&](const std::string& before, char c) {
    edit.SetWindowText(before.c_str());
    edit.SetSel(-1, -1);
    edit.SendMessage(WM_CHAR, (unsigned char)c, 0);
    CString text;
    edit.GetWindowText(text);
    int a = 0, b = 0;
    edit.GetSel(a, b);
    return std::make_tuple(std::string(text), a, b);
  };
  int end = (int)base.size();
  // "markups" sorts before "models"; the added part is selected.
  EXPECT_EQ(type(base, 'm'), std::make_tuple(base + "markups", end + 1, end + 7));
  EXPECT_EQ(type(base + "m", 'o'), std::make_tuple(base + "models", end + 2, end + 6));
  // Folders only: the file is not offered; nothing matches "x".
  EXPECT_EQ(type(base + "m", 'f'), std::make_tuple(base + "mf", end + 2, end + 2));
  EXPECT_EQ(type(base, 'x'), std::make_tuple(base + "x", end + 1, end + 1));
  // Backspace completes nothing; nor does a character typed before the end.
  EXPECT_EQ(std::get<0>(type(base + "mo", '\b')), base + "m");
  edit.SetWindowText((base + "od").c_str());
  edit.SetSel(end, end);
  edit.SendMessage(WM_CHAR, 'm', 0);
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(std::string(text), base + "mod");
  // Files too when asked for.
  SHAutoComplete(edit.m_hWnd, SHACF_FILESYSTEM);
  EXPECT_EQ(std::get<0>(type(base + "m", 'f')), base + "mfile.txt");
  parent.DestroyWindow();
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The pixels of a rendered window, row by row.
std::vector<COLORREF> Pixels(HWND hwnd) {
  HBITMAP bmp = GdiRenderWindow(hwnd);
  BITMAP bm{};
  ::GetObject(bmp, sizeof bm, &bm);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) pixels.push_back(::GetPixel(dc, x, y));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(bmp);
  return pixels;
}

// A single-line edit scrolls its caret (the end of the selection) into view
// when asked, when its selection is set through CEdit and, with automatic
// scrolling, while it is typed into; it paints from its first shown
// character and starts from the first again with a new text.
TEST(EditScroll, TheCaretIsScrolledIntoViewAndTheTextShownFromThere) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
  CEdit edit, plain, tail;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 60, 20), &parent, 5));
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 60, 50), &parent, 6));
  ASSERT_TRUE(tail.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(100, 0, 160, 20), &parent, 7));
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
  edit.SetWindowText(text.c_str());
  edit.SetSel(0, -1, TRUE);
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0) << "no scroll asked for";
  edit.SendMessage(EM_SCROLLCARET);
  const int first = edit.GetFirstVisibleLine();
  ASSERT_GT(first, 0);
  // Shown from there: as an edit holding only the rest of the text, whose
  // end lies inside the text area (two pixels in from the right side).
  tail.SetWindowText(text.substr(first).c_str());
  const std::vector<COLORREF> shown = Pixels(edit.m_hWnd);
  EXPECT_EQ(shown, Pixels(tail.m_hWnd));
  int inkRight = -1;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != shown[0]) inkRight = std::max(inkRight, int(i % 60));
  EXPECT_GE(inkRight, 44) << "the end of the text is near the right side";
  EXPECT_LE(inkRight, 57);
  // Scrolled just far enough: the rest fits, one character more would not.
  tail.SetSel(-1, -1);
  EXPECT_EQ(tail.GetFirstVisibleLine(), 0);
  tail.SetWindowText(text.substr(first - 1).c_str());
  tail.SetSel(-1, -1);
  EXPECT_EQ(tail.GetFirstVisibleLine(), 1);
  edit.SetSel(0, 0);
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0) << "the caret at the start";
  edit.SetSel(-1, -1);
  EXPECT_EQ(edit.GetFirstVisibleLine(), first) << "the caret at the end";
  edit.SetWindowText("short");
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0) << "a new text";

  // Typing: the automatically scrolling edit follows the caret, the other
  // one only when asked.
  edit.SetWindowText("");
  for (char c : text) {
    edit.SendMessage(WM_CHAR, (unsigned char)c, 0);
    plain.SendMessage(WM_CHAR, (unsigned char)c, 0);
  }
  EXPECT_EQ(edit.GetFirstVisibleLine(), first);
  EXPECT_EQ(plain.GetFirstVisibleLine(), 0);
  plain.SendMessage(EM_SCROLLCARET);
  EXPECT_EQ(plain.GetFirstVisibleLine(), first);
  // Deleting back to the start keeps the caret in view.
  for (size_t i = 0; i < text.size(); ++i) edit.SendMessage(WM_CHAR, '\b', 0);
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
  parent.DestroyWindow();
}

}  // namespace
