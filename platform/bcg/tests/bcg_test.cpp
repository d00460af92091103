// The docking toolkit: pane and toolbar layouts saved to the registry and
// restored by a new application, tab groups, floating and auto-hide panes,
// toolbar buttons with combo boxes and menus, popup menus, customisation and
// looks.
#include <afxrescode.h>
#include <afxresponder.h>
#include <bcgp.h>
#include <gtest/gtest.h>
#include <win32/systest.h>
#include <win32/testapi.h>

namespace {

enum {
  IDR_MAIN = 200, IDR_CONTEXT = 201, ID_A = 40001, ID_B = 40002, ID_C = 40003, ID_COMBO = 40010,
  ID_PANE = 5, ID_PANE2 = 6, ID_TOOLBAR2 = 0xE810
};

class CTestFrame : public CBCGPMDIFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)
 public:
  CBCGPToolBar m_toolBar;
  CBCGPDockingControlBar m_pane;
  CBCGPDockingControlBar m_pane2;
  std::vector<UINT> m_commands;
  std::vector<UINT> m_comboCommands;
  int m_customizeCloses = 0;

  int OnCreate(LPCREATESTRUCT lpcs) {
    if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_MAIN)) return -1;
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_FLOAT_MULTI;
    if (!m_pane.Create("Pane", this, CRect(0, 0, 200, 200), TRUE, ID_PANE, style, 32, 15)) return -1;
    if (!m_pane2.Create("Pane 2", this, CRect(0, 0, 120, 120), TRUE, ID_PANE2, style, 32, 15)) return -1;
    m_pane.EnableDocking(CBRS_ALIGN_ANY);
    m_pane2.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_pane, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_pane2, AFX_IDW_DOCKBAR_RIGHT);
    return 0;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_commands.push_back(LOWORD(wParam));
    return CBCGPMDIFrameWnd::OnCommand(wParam, lParam);
  }
  LRESULT OnComboCommand(WPARAM wParam, LPARAM) {
    m_comboCommands.push_back((UINT)wParam);
    return 0;
  }
  LRESULT OnCustomizeClose(WPARAM, LPARAM) {
    ++m_customizeCloses;
    return 0;
  }
  void OnUpdateB(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnA() {}
  void OnC() {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CBCGPMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CBCGPMDIFrameWnd)
  ON_WM_CREATE()
  ON_REGISTERED_MESSAGE(BCGM_COMBO_COMMAND, &CTestFrame::OnComboCommand)
  ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZE_CLOSE, &CTestFrame::OnCustomizeClose)
  ON_UPDATE_COMMAND_UI(ID_B, &CTestFrame::OnUpdateB)
  ON_COMMAND(ID_A, &CTestFrame::OnA)
  ON_COMMAND(ID_C, &CTestFrame::OnC)
END_MESSAGE_MAP()

// One application run: the application object, the workspace and the frame.
struct AppRun {
  CWinApp app{"BcgTest"};
  CBCGPWorkspace workspace;
  CTestFrame* frame = nullptr;
  AppRun() {
    workspace.SetRegistryBase("Layout");
    workspace.EnableLoadWindowPlacement(FALSE);
    workspace.InitContextMenuManager();
    frame = new CTestFrame;
    if (!frame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW)) {
      frame = nullptr;
      return;
    }
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 800, 600);
    frame->ShowWindow(SW_SHOW);
  }
  ~AppRun() {
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  CRect Rect(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
  }
  std::vector<UINT> Buttons(CBCGPToolBar& bar) {
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetButton(i)->IsSeparator() ? 0 : bar.GetButton(i)->m_nID);
    return ids;
  }
};

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxRegisterString(IDR_MAIN, "Toolkit");
    AfxRegisterToolBar(IDR_MAIN, {ID_A, ID_B, 0, ID_C});
    AfxRegisterMenu(IDR_MAIN, {{"&File", {{"&A", ID_A}, {"&B", ID_B}}}, {"&Edit", {{"&C", ID_C}}}});
    AfxRegisterMenu(IDR_CONTEXT, {{"ctx", {{"A", ID_A}, {"C", ID_C}}}});
  }
  void TearDown() override {
    NyxTest_SetMenuResponder(nullptr);
    AfxSetModalResponder(nullptr);
  }
};

TEST_F(ToolkitTest, PaneAndToolbarLayoutComeBackInANewApplication) {
  {
    AppRun run;
    ASSERT_NE(run.frame, nullptr);
    CTestFrame& f = *run.frame;
    int toolbarHeight = run.Rect(f.m_toolBar).Height();
    EXPECT_GT(toolbarHeight, 0);
    // Defaults: the pane docked at the left, 200 wide, below the toolbar.
    EXPECT_EQ(f.m_pane.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
    EXPECT_EQ(run.Rect(f.m_pane), CRect(0, toolbarHeight, 200, run.Rect(f.m_pane).bottom));
    EXPECT_EQ(run.Buttons(f.m_toolBar), (std::vector<UINT>{ID_A, ID_B, 0, ID_C}));

    // The user's changes: pane at the bottom, 150 high; the second pane joins
    // it as a tab; the toolbar loses B and gets A again at the end.
    f.DockControlBar(&f.m_pane, AFX_IDW_DOCKBAR_BOTTOM);
    CRect r = run.Rect(f.m_pane);
    f.m_pane.SetWindowPos(nullptr, r.left, r.bottom - 150, r.Width(), 150, SWP_NOZORDER | SWP_NOACTIVATE);
    f.RecalcLayout();
    EXPECT_EQ(run.Rect(f.m_pane).Height(), 150);
    f.m_pane2.AttachToTabWnd(&f.m_pane, DM_SHOW, FALSE);
    f.m_toolBar.RemoveButton(f.m_toolBar.CommandToIndex(ID_B));
    f.m_toolBar.InsertButton(CBCGPToolbarButton(ID_A, 0));
    ASSERT_TRUE(run.workspace.SaveState(&f));
  }
  NyxTest_ReloadRegistry();
  {
    AppRun run;
    ASSERT_NE(run.frame, nullptr);
    CTestFrame& f = *run.frame;
    EXPECT_EQ(f.m_pane.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);  // defaults before loading
    ASSERT_TRUE(run.workspace.LoadState(&f));
    ASSERT_TRUE(f.m_pane.IsTabbed());
    CBCGPTabbedControlBar* group = f.m_pane.GetParentTabbedBar();
    EXPECT_EQ(f.m_pane2.GetParentTabbedBar(), group);
    EXPECT_EQ(group->GetCurrentAlignment(), (DWORD)CBRS_ALIGN_BOTTOM);
    EXPECT_EQ(group->GetUnderlinedWindow()->GetTabsNum(), 2);
    EXPECT_EQ(group->GetUnderlinedWindow()->GetActiveTab(), 0);
    CRect client;
    f.GetClientRect(&client);
    EXPECT_EQ(run.Rect(*group), CRect(0, client.bottom - 150, client.right, client.bottom));
    EXPECT_EQ(run.Buttons(f.m_toolBar), (std::vector<UINT>{ID_A, 0, ID_C, ID_A}));
    EXPECT_EQ(f.m_toolBar.GetButton(3)->GetImage(), 0);  // image of A in the toolbar resource
  }
  // A frame without saved state keeps its defaults.
  AppRun run;
  run.workspace.SetRegistryBase("Other");
  EXPECT_FALSE(run.workspace.LoadState(run.frame));
  EXPECT_EQ(run.frame->m_pane.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
}

TEST_F(ToolkitTest, TabGroupsFloatingAndAutoHide) {
  AppRun run;
  CTestFrame& f = *run.frame;
  CRect client;
  f.GetClientRect(&client);
  // Both panes in one group at the left; the group keeps the left place.
  CBCGPDockingControlBar* group = f.m_pane2.AttachToTabWnd(&f.m_pane, DM_SHOW, TRUE);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(f.m_pane.IsTabbed());
  EXPECT_EQ(group->GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
  CBCGPBaseTabWnd* tabs = f.m_pane.GetParentTabbedBar()->GetUnderlinedWindow();
  EXPECT_EQ(tabs->GetTabsNum(), 2);
  EXPECT_EQ(tabs->GetActiveTab(), 1);
  EXPECT_EQ(tabs->GetTabID(1), (UINT)ID_PANE2);
  EXPECT_EQ(run.Rect(f.m_pane2).Width(), 200);
  // The active pane sits above the tab strip; a click on a tab activates its pane.
  auto* tabbed = static_cast<CBCGPTabbedControlBar*>(group);
  CRect groupClient;
  tabbed->GetClientRect(&groupClient);
  EXPECT_EQ(run.Rect(f.m_pane2).Height(), groupClient.Height() - CBCGPTabbedControlBar::kTabStripHeight);
  CRect first = tabbed->GetTabRect(0);
  EXPECT_EQ(first.bottom, groupClient.bottom);
  tabbed->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(first.CenterPoint().x, first.CenterPoint().y));
  EXPECT_EQ(tabs->GetActiveTab(), 0);
  EXPECT_EQ(run.Rect(f.m_pane).Height(), groupClient.Height() - CBCGPTabbedControlBar::kTabStripHeight);
  tabs->SetActiveTab(1);
  // Hiding the active tab activates the other; hiding both hides the group.
  f.m_pane2.ShowControlBar(FALSE, FALSE, FALSE);
  EXPECT_EQ(tabs->GetActiveTab(), 0);
  f.m_pane.ShowControlBar(FALSE, FALSE, FALSE);
  EXPECT_FALSE(group->IsVisible());
  f.m_pane.ShowControlBar(TRUE, FALSE, TRUE);
  EXPECT_TRUE(group->IsVisible());
  // Leaving the group, then floating.
  static_cast<CBCGPTabbedControlBar*>(group)->RemoveControlBar(&f.m_pane2);
  EXPECT_FALSE(f.m_pane2.IsTabbed());
  EXPECT_EQ(tabs->GetTabsNum(), 1);
  EXPECT_TRUE(f.m_pane2.FloatControlBar(CRect(300, 300, 500, 450)));
  EXPECT_TRUE(f.m_pane2.IsFloating());
  ASSERT_NE(f.m_pane2.GetParentMiniFrame(), nullptr);
  EXPECT_EQ(f.m_pane2.GetCurrentAlignment(), 0u);
  f.DockControlBar(&f.m_pane2, AFX_IDW_DOCKBAR_TOP);
  EXPECT_FALSE(f.m_pane2.IsFloating());
  EXPECT_EQ(f.m_pane2.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_TOP);
  // Auto-hide frees the group's strip for a thin one of its tabs.
  f.m_pane.SetAutoHideMode(TRUE, CBRS_ALIGN_LEFT);
  EXPECT_TRUE(group->IsAutoHideMode());
  f.RecalcLayout();
  CWnd* mdiClient = CWnd::FromHandle(f.m_hWndMDIClient);
  EXPECT_EQ(run.Rect(*mdiClient).left, CBCGPAutoHideToolBar::kThickness);
  f.m_pane.SetAutoHideMode(FALSE, CBRS_ALIGN_LEFT);
  f.RecalcLayout();
  EXPECT_EQ(run.Rect(*mdiClient).left, 200);
}

namespace {

void DrainQueue() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

CPoint ScreenOf(CWnd& w, CPoint client) {
  w.ClientToScreen(&client);
  return client;
}

// A point of the pane's caption clear of its buttons, on the screen.
CPoint CaptionOf(CBCGPDockingControlBar& pane) {
  CRect cap = pane.GetCaptionRect();
  return ScreenOf(pane, CPoint(cap.left + 20, cap.CenterPoint().y));
}

// The user presses the left button at from, moves the mouse to to and lets
// go there: posted as the input system would and dispatched.
void MouseDrag(CPoint from, CPoint to) {
  NyxTest_PostMouse(WM_LBUTTONDOWN, from.x, from.y);
  NyxTest_PostMouse(WM_MOUSEMOVE, (from.x + to.x) / 2, (from.y + to.y) / 2);
  NyxTest_PostMouse(WM_MOUSEMOVE, to.x, to.y);
  NyxTest_PostMouse(WM_LBUTTONUP, to.x, to.y);
  DrainQueue();
}

void MouseClick(UINT down, CPoint at) {
  NyxTest_PostMouse(down, at.x, at.y);
  NyxTest_PostMouse(WM_LBUTTONUP, at.x, at.y);
  DrainQueue();
}

}  // namespace

TEST_F(ToolkitTest, PanesDraggedByTheirCaptionsDockTabAndFloat) {
  NyxTest_ResetInput();
  AppRun run;
  CTestFrame& f = *run.frame;
  CRect client;
  f.GetClientRect(&client);
  f.ClientToScreen(&client);
  const CPoint middle = client.CenterPoint();
  auto alone = [](CBCGPDockingControlBar& p) { return !p.IsTabbed() && !p.IsFloating(); };

  // Onto the bottom edge: docked there across the frame.
  MouseDrag(CaptionOf(f.m_pane), CPoint(middle.x, client.bottom - 3));
  EXPECT_TRUE(alone(f.m_pane));
  EXPECT_EQ(f.m_pane.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_BOTTOM);
  EXPECT_EQ(run.Rect(f.m_pane).bottom, client.Height());
  EXPECT_EQ(::GetCapture(), nullptr);

  // A click on the caption, or a drag let go in the pane's own place, moves nothing.
  MouseDrag(CaptionOf(f.m_pane), CaptionOf(f.m_pane) + CSize(30, 2));
  EXPECT_TRUE(alone(f.m_pane));
  EXPECT_EQ(f.m_pane.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_BOTTOM);

  // Into the middle: floating in a mini frame moved by the pointer's way.
  CRect before;
  f.m_pane.GetWindowRect(&before);
  CPoint grip = CaptionOf(f.m_pane);
  MouseDrag(grip, middle);
  ASSERT_TRUE(f.m_pane.IsFloating());
  CRect mini;
  f.m_pane.GetParentMiniFrame()->GetWindowRect(&mini);
  EXPECT_EQ(mini.TopLeft(), before.TopLeft() + (middle - grip));

  // The floating pane let go over the other pane's caption: one tab group
  // in the other pane's place, the dragged pane active.
  MouseDrag(CaptionOf(f.m_pane), CaptionOf(f.m_pane2));
  ASSERT_TRUE(f.m_pane.IsTabbed());
  CBCGPTabbedControlBar* group = f.m_pane.GetParentTabbedBar();
  EXPECT_EQ(f.m_pane2.GetParentTabbedBar(), group);
  EXPECT_FALSE(f.m_pane.IsFloating());
  EXPECT_EQ(group->GetCurrentAlignment(), (DWORD)CBRS_ALIGN_RIGHT);
  EXPECT_EQ(group->GetUnderlinedWindow()->GetActiveWnd(), &f.m_pane);

  // A tab dragged out onto the top edge takes its pane there; the group keeps the other.
  CRect tab = group->GetTabRect(0);
  ASSERT_FALSE(tab.IsRectEmpty());
  MouseDrag(ScreenOf(*group, tab.CenterPoint()), CPoint(middle.x, client.top + 2));
  EXPECT_TRUE(alone(f.m_pane2));
  EXPECT_EQ(f.m_pane2.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_TOP);
  EXPECT_EQ(group->GetUnderlinedWindow()->GetTabsNum(), 1);

  // The last pane dragged out of the group leaves no empty group behind,
  // and a group's tab strip takes a pane as well as a caption does.
  MouseDrag(CaptionOf(f.m_pane), CPoint(client.left + 2, middle.y));
  EXPECT_TRUE(alone(f.m_pane));
  EXPECT_EQ(f.m_pane.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
  EXPECT_FALSE(group->IsVisible());
  CBCGPDockingControlBar* left = f.m_pane2.AttachToTabWnd(&f.m_pane, DM_SHOW, TRUE);
  ASSERT_NE(left, nullptr);
  f.m_pane2.UndockControlBar();
  f.DockControlBar(&f.m_pane2, AFX_IDW_DOCKBAR_RIGHT);
  auto* leftGroup = static_cast<CBCGPTabbedControlBar*>(left);
  CRect strip;
  leftGroup->GetClientRect(&strip);
  strip.top = strip.bottom - CBCGPTabbedControlBar::kTabStripHeight;
  MouseDrag(CaptionOf(f.m_pane2), ScreenOf(*leftGroup, CPoint(strip.right - 5, strip.CenterPoint().y)));
  EXPECT_EQ(f.m_pane2.GetParentTabbedBar(), leftGroup);

  // With Ctrl held a drag onto an edge floats the pane.
  NyxTest_SetKeyDown(VK_CONTROL, TRUE);
  MouseDrag(CaptionOf(f.m_pane2), CPoint(client.right - 3, middle.y));
  NyxTest_SetKeyDown(VK_CONTROL, FALSE);
  EXPECT_TRUE(f.m_pane2.IsFloating());

  // A double click on the caption docks a floating pane on the side it
  // left, and floats a docked one where it is.
  MouseClick(WM_LBUTTONDBLCLK, CaptionOf(f.m_pane2));
  EXPECT_FALSE(f.m_pane2.IsFloating());
  EXPECT_EQ(f.m_pane2.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
  f.m_pane2.GetWindowRect(&before);
  MouseClick(WM_LBUTTONDBLCLK, CaptionOf(f.m_pane2));
  ASSERT_TRUE(f.m_pane2.IsFloating());
  f.m_pane2.GetParentMiniFrame()->GetWindowRect(&mini);
  EXPECT_EQ(mini.TopLeft(), before.TopLeft());
}

TEST_F(ToolkitTest, ThePinHidesAPaneToATabThatSlidesItOutAndTheCloseButtonHidesIt) {
  NyxTest_ResetInput();
  NyxTest_SetClockManual(TRUE);
  {
    AppRun run;
    CTestFrame& f = *run.frame;
    CWnd* mdiClient = CWnd::FromHandle(f.m_hWndMDIClient);
    CRect inside = run.Rect(*mdiClient);
    const CPoint away = ScreenOf(f, inside.CenterPoint() + CSize(100, 0));
    const int top = run.Rect(f.m_pane).top;
    EXPECT_EQ(f.m_pane.GetContentRect().top, CBCGPDockingControlBar::kCaptionHeight);

    MouseClick(WM_LBUTTONDOWN, ScreenOf(f.m_pane, f.m_pane.GetPinButtonRect().CenterPoint()));
    ASSERT_TRUE(f.m_pane.IsAutoHideMode());
    CBCGPAutoHideToolBar* strip = f.GetDockManager()->GetAutoHideBar(CBRS_ALIGN_LEFT, FALSE);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsWindowVisible());
    EXPECT_EQ(run.Rect(*strip).Width(), CBCGPAutoHideToolBar::kThickness);
    EXPECT_EQ(run.Rect(*mdiClient).left, CBCGPAutoHideToolBar::kThickness);
    EXPECT_EQ(run.Rect(f.m_pane).Width(), 0);  // collapsed to its tab
    EXPECT_TRUE(f.m_pane.IsVisible());
    ASSERT_EQ(strip->GetTabsNum(), 1);
    const CPoint tab = ScreenOf(*strip, strip->GetTabRect(0).CenterPoint());

    // Hovering the tab slides the pane out over the content; the pointer gone, it slides back.
    NyxTest_PostMouse(WM_MOUSEMOVE, tab.x, tab.y);
    DrainQueue();
    EXPECT_TRUE(f.m_pane.IsSlidOut());
    EXPECT_EQ(run.Rect(f.m_pane), CRect(CBCGPAutoHideToolBar::kThickness, top, CBCGPAutoHideToolBar::kThickness + 200,
                                        run.Rect(f.m_pane).bottom));
    EXPECT_EQ(run.Rect(*mdiClient).left, CBCGPAutoHideToolBar::kThickness);
    EXPECT_EQ(CWnd::WindowFromPoint(ScreenOf(f.m_pane, CPoint(100, 100))), &f.m_pane);
    NyxTest_AdvanceClock(500);
    DrainQueue();
    EXPECT_TRUE(f.m_pane.IsSlidOut());  // the pointer is still on the tab
    NyxTest_PostMouse(WM_MOUSEMOVE, away.x, away.y);
    NyxTest_AdvanceClock(500);
    DrainQueue();
    EXPECT_FALSE(f.m_pane.IsSlidOut());
    EXPECT_EQ(run.Rect(f.m_pane).Width(), 0);

    // A click on the tab slides it out with the focus, which holds it while
    // the pointer is away; losing the focus slides it back.
    MouseClick(WM_LBUTTONDOWN, tab);
    EXPECT_TRUE(f.m_pane.IsSlidOut());
    EXPECT_EQ(::GetFocus(), f.m_pane.m_hWnd);
    NyxTest_PostMouse(WM_MOUSEMOVE, away.x, away.y);
    NyxTest_AdvanceClock(500);
    DrainQueue();
    EXPECT_TRUE(f.m_pane.IsSlidOut());
    mdiClient->SetFocus();
    EXPECT_FALSE(f.m_pane.IsSlidOut());

    // The pin of the slid-out pane docks it again.
    MouseClick(WM_LBUTTONDOWN, tab);
    ASSERT_TRUE(f.m_pane.IsSlidOut());
    MouseClick(WM_LBUTTONDOWN, ScreenOf(f.m_pane, f.m_pane.GetPinButtonRect().CenterPoint()));
    EXPECT_FALSE(f.m_pane.IsAutoHideMode());
    EXPECT_FALSE(strip->IsWindowVisible());
    EXPECT_EQ(run.Rect(f.m_pane), CRect(0, top, 200, run.Rect(f.m_pane).bottom));
    EXPECT_EQ(run.Rect(*mdiClient).left, 200);

    // The close button hides the pane, out of auto-hide first.
    f.m_pane.SetAutoHideMode(TRUE, CBRS_ALIGN_LEFT);
    f.m_pane.SlideOut(FALSE);
    MouseClick(WM_LBUTTONDOWN, ScreenOf(f.m_pane, f.m_pane.GetCloseButtonRect().CenterPoint()));
    EXPECT_FALSE(f.m_pane.IsVisible());
    EXPECT_FALSE(f.m_pane.IsAutoHideMode());
    EXPECT_EQ(run.Rect(*mdiClient).left, 0);
  }
  NyxTest_SetClockManual(FALSE);
}

class CFontCombo : public CComboBox {
  DECLARE_DYNCREATE(CFontCombo)
};
IMPLEMENT_DYNCREATE(CFontCombo, CComboBox)

TEST_F(ToolkitTest, ToolbarButtonsCombosAndUpdates) {
  AppRun run;
  CTestFrame& f = *run.frame;
  CBCGPToolBar second;
  ASSERT_TRUE(second.Create(&f, AFX_DEFAULT_TOOLBAR_STYLE, ID_TOOLBAR2));
  second.InsertButton(CBCGPToolbarButton(ID_C, 2));

  // Combo boxes replace plain buttons; every copy of a command is found.
  CBCGPToolbarComboBoxButton combo(ID_COMBO, -1, CBS_DROPDOWNLIST, 120);
  combo.AddItem("one", 1);
  combo.AddItem("two", 2);
  EXPECT_EQ(f.m_toolBar.ReplaceButton(ID_C, combo), 1);
  second.ReplaceButton(ID_C, combo, TRUE);
  CObList all;
  EXPECT_EQ(CBCGPToolBar::GetCommandButtons(ID_COMBO, all), 2);
  EXPECT_TRUE(CBCGPToolbarComboBoxButton::SelectItemAll(ID_COMBO, "two"));
  CBCGPToolbarComboBoxButton* onBar = DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, f.m_toolBar.GetButton(3));
  ASSERT_NE(onBar, nullptr);
  ASSERT_NE(onBar->GetComboBox(), nullptr);
  EXPECT_EQ(onBar->GetComboBox()->GetCurSel(), 1);
  EXPECT_EQ(onBar->GetItemData(), 2u);
  EXPECT_TRUE(f.m_comboCommands.empty());
  EXPECT_TRUE(onBar->SelectItem(0));  // a choice the frame hears of
  EXPECT_EQ(f.m_comboCommands, std::vector<UINT>{ID_COMBO});
  EXPECT_EQ(run.Rect(*onBar->GetComboBox()).Width(), 120);

  // The update pass disables B; a click on a disabled button does nothing.
  run.app.DoPendingWork();
  int b = f.m_toolBar.CommandToIndex(ID_B);
  EXPECT_TRUE(f.m_toolBar.GetButton(b)->m_nStyle & TBBS_DISABLED);
  EXPECT_FALSE(f.m_toolBar.GetButton(0)->m_nStyle & TBBS_DISABLED);
  f.m_commands.clear();
  EXPECT_FALSE(f.m_toolBar.PressButton(b));
  EXPECT_TRUE(f.m_toolBar.PressButton(0));
  EXPECT_EQ(f.m_commands, std::vector<UINT>{ID_A});

  // Positions past the end append; removing past the end fails.
  EXPECT_EQ(second.InsertButton(CBCGPToolbarButton(ID_A, 0), 99), 1);
  EXPECT_FALSE(second.RemoveButton(7));
}

// A pop-up within a pop-up stays a pop-up whatever its size (its state
// carries its item count), with its commands and its greyed state.
TEST_F(ToolkitTest, APopupWithinAPopupKeepsItsCommandsAndState) {
  for (int count : {1, 8, 9, 16}) {
    SCOPED_TRACE(count);
    HMENU inner = ::CreatePopupMenu();
    for (int i = 0; i < count; ++i) ::AppendMenu(inner, MF_STRING, 100 + i, "Item");
    HMENU outer = ::CreatePopupMenu();
    ::AppendMenu(outer, MF_STRING, 1, "First");
    ::AppendMenu(outer, MF_POPUP | MF_GRAYED, (UINT_PTR)inner, "Inner");
    CBCGPToolbarMenuButton button(0, outer, -1, "Outer");
    HMENU shown = button.CreateMenu();
    ASSERT_NE(shown, nullptr);
    HMENU sub = ::GetSubMenu(shown, 1);
    EXPECT_NE(sub, nullptr) << "the pop-up is no separator";
    EXPECT_EQ(::GetMenuItemCount(sub), count);
    EXPECT_EQ(::GetMenuItemID(sub, count - 1), UINT(100 + count - 1));
    EXPECT_TRUE(::GetMenuState(shown, 1, MF_BYPOSITION) & MF_GRAYED);
    ::DestroyMenu(shown);
    ::DestroyMenu(outer);
  }
}

TEST_F(ToolkitTest, MenusPopupsCustomisationAndLooks) {
  AppRun run;
  CTestFrame& f = *run.frame;
  // Menu bar from a menu: one button per item, pop-ups keep their commands.
  CBCGPMenuBar bar;
  ASSERT_TRUE(bar.Create(&f));
  HMENU menu = AfxLoadMenu(IDR_MAIN);
  bar.CreateFromMenu(menu, TRUE, TRUE);
  EXPECT_EQ(bar.GetCount(), 2);
  EXPECT_EQ(bar.GetMenu(), menu);
  CBCGPToolbarMenuButton* file = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, bar.GetButton(0));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetCommands().GetCount(), 2);

  // A menu button: the responder picks from its drop-down; with a default
  // command the click runs it.
  NyxTest_SetMenuResponder([](HMENU h, UINT, int, int, HWND) { return ::GetMenuItemID(h, 1); });
  f.m_commands.clear();
  EXPECT_TRUE(bar.PressButton(0));
  run.app.DoPendingWork();
  EXPECT_EQ(f.m_commands, std::vector<UINT>{ID_B});
  file->SetDefaultCommand(ID_A);
  EXPECT_TRUE(bar.PressButton(0));
  EXPECT_EQ(f.m_commands.back(), (UINT)ID_A);

  // Context menus: the owner's own command, or an open popup that a message closes.
  CBCGPContextMenuManager* menus = run.workspace.GetContextMenuManager();
  ASSERT_TRUE(menus->AddMenu("ctx", IDR_CONTEXT));
  f.m_commands.clear();
  EXPECT_TRUE(menus->ShowPopupMenu(IDR_CONTEXT, 10, 10, &f, TRUE));
  run.app.DoPendingWork();
  EXPECT_EQ(f.m_commands, std::vector<UINT>{ID_C});
  NyxTest_SetMenuResponder(nullptr);
  EXPECT_TRUE(menus->ShowPopupMenu(IDR_CONTEXT, 10, 10, &f, TRUE));
  ASSERT_NE(CBCGPPopupMenu::GetActiveMenu(), nullptr);
  CBCGPPopupMenu::GetActiveMenu()->SendMessage(WM_CLOSE);
  EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu(), nullptr);

  // Customisation catalogue and the close notice.
  CBCGPToolbarCustomize* customize = new CBCGPToolbarCustomize(&f, FALSE, BCGCUSTOMIZE_NOHELP | BCGCUSTOMIZE_MENUAMPERS);
  customize->AddMenuCommands(CMenu::FromHandle(menu), FALSE);
  EXPECT_EQ(customize->GetCountInCategory("File"), 2);
  EXPECT_FALSE(customize->SetUserCategory("Nothing"));
  EXPECT_TRUE(customize->SetUserCategory("Edit"));
  CBCGPToolbarComboBoxButton combo(ID_B, -1, CBS_DROPDOWNLIST, 100);
  EXPECT_EQ(customize->ReplaceButton(ID_B, combo), 1);
  EXPECT_TRUE(DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, customize->GetCategoryButtons("File")->GetTail()));
  ASSERT_TRUE(customize->Create());
  EXPECT_TRUE(CBCGPToolBar::IsCustomizeMode());
  customize->DestroyWindow();  // deletes itself
  EXPECT_FALSE(CBCGPToolBar::IsCustomizeMode());
  EXPECT_EQ(f.m_customizeCloses, 1);

  // Looks.
  CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerLook2005));
  EXPECT_EQ(CBCGPVisualManager::GetInstance()->GetLookName(), "2005");
  CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CObject));  // not a manager: unchanged
  EXPECT_EQ(CBCGPVisualManager::GetInstance()->GetLookName(), "2005");
  CBCGPVisualManager::DestroyInstance();
  ::DestroyMenu(menu);
  bar.CreateFromMenu(nullptr, FALSE, TRUE);

  // Folder choice through the modal responder.
  run.workspace.InitShellManager();
  AfxSetModalResponder([](CWnd* w) {
    CBCGPBrowseFolderDialog* d = DYNAMIC_DOWNCAST(CBCGPBrowseFolderDialog, w);
    if (!d) return (INT_PTR)IDCANCEL;
    EXPECT_EQ(d->m_strInitialFolder, "/start");
    d->m_strFolder = "/chosen";
    return (INT_PTR)IDOK;
  });
  CString folder;
  EXPECT_TRUE(g_pShellManager->BrowseForFolder(folder, &f, "/start", nullptr, 2));
  EXPECT_EQ(folder, "/chosen");
}

}  // namespace
