// Docking of control bars: dock bars on the frame's sides, the layout they
// take, floating in a mini frame and back, by call and by mouse drag.
#include <afxext.h>
#include <gtest/gtest.h>
#include <win32/testapi.h>

namespace {

// A bar of constant thickness, so the tests can tell in advance how wide a strip a docked bar
// takes. The command update is pure virtual in CControlBar and has nothing to do here.
class CFixedBar : public CControlBar {
 public:
  CSize size{40, 30};
  BOOL Create(CWnd* parent) { return CreateBar(parent, WS_VISIBLE | CBRS_LEFT, 0); }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  // 32767 stands for as long as the side allows; the other figure is the thickness. A bar at the
  // top or bottom is 30 high, one at the left or right 40 wide, and the offsets the tests expect
  // come from these two numbers.
  CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(32767, size.cy) : CSize(size.cx, 32767); }
};

struct DockingTest : ::testing::Test {
  // On the heap because a CFrameWnd deletes itself once its window is destroyed. TearDown
  // therefore destroys the window and must not delete the object; the view is a plain member whose
  // window goes as a child of the frame.
  CFrameWnd* frame = new CFrameWnd;
  CWnd view;
  void SetUp() override {
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    // The frame's layout gives the space the bars leave to the child with this id, so the 10 by 10
    // given here is soon overwritten.
    ASSERT_TRUE(view.CreateEx(0, AFX_WND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    // Creates the dock bars of the four sides. It has to come before DockControlBar, which looks
    // them up by their ids.
    frame->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override { frame->DestroyWindow(); }
};

}  // namespace

// One bar moves from side to side without being undocked between. The expected rectangle starts
// from the full client area each time, so a strip left behind at the previous side would show as a
// wrong view.
TEST_F(DockingTest, DockedBarsTakeTheirSideAndTheViewTheRest) {
  CFixedBar bar;
  ASSERT_TRUE(bar.Create(frame));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  struct Case {
    UINT dockBar;
    DWORD align;
  };
  const Case cases[] = {{AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                        {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
                        {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                        {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM}};
  CRect client;
  frame->GetClientRect(&client);
  for (const Case& c : cases) {
    frame->DockControlBar(&bar, c.dockBar);
    // Docking makes the dock bar the parent of the control bar, so the parent's id names the side.
    EXPECT_EQ(bar.GetParent()->GetDlgCtrlID(), (int)c.dockBar);
    EXPECT_EQ(bar.GetBarStyle() & CBRS_ALIGN_ANY, c.align);
    EXPECT_FALSE(bar.IsFloating());
    CRect v;
    view.GetWindowRect(&v);
    frame->ScreenToClient(&v);
    // At the left the view starts 40 further right and keeps its other three edges; at the bottom
    // its lower edge rises by 30.
    CRect expect = client;
    if (c.align == CBRS_ALIGN_LEFT) expect.left += 40;
    if (c.align == CBRS_ALIGN_RIGHT) expect.right -= 40;
    if (c.align == CBRS_ALIGN_TOP) expect.top += 30;
    if (c.align == CBRS_ALIGN_BOTTOM) expect.bottom -= 30;
    EXPECT_EQ(v, expect) << c.dockBar;
  }
  // A hidden bar gives its strip back.
  frame->ShowControlBar(&bar, FALSE, FALSE);
  // The last FALSE above asks for no delay, so the layout is already done and the view can be
  // measured at once.
  CRect v;
  view.GetWindowRect(&v);
  frame->ScreenToClient(&v);
  EXPECT_EQ(v, client);
  bar.DestroyWindow();
}

TEST_F(DockingTest, AFrameLaidOutWhileHiddenGivesItsShownBarsTheirStrips) {
  // A frame made hidden and shown later (as a control's frame is) keeps the
  // layout it got while hidden.
  frame->ShowWindow(SW_HIDE);
  CFixedBar bar;
  ASSERT_TRUE(bar.Create(frame));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  CRect client, v, b;
  frame->GetClientRect(&client);
  view.GetWindowRect(&v);
  frame->ScreenToClient(&v);
  // The frame is still hidden here, and a child of a hidden window does not count as visible to
  // IsWindowVisible. A layout that went by that would give the bar no strip and leave the view at
  // client.top instead of 30 below it.
  EXPECT_EQ(v.top, client.top + 30);
  bar.GetWindowRect(&b);
  EXPECT_EQ(b.Height(), 30);
  bar.DestroyWindow();
}

TEST_F(DockingTest, ToggleFloatsInAMiniFrameAndDocksBack) {
  CFixedBar bar;
  ASSERT_TRUE(bar.Create(frame));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  // EnableDocking on the bar creates this context; toggling and dragging both go through it.
  ASSERT_NE(bar.m_pDockContext, nullptr);
  bar.m_pDockContext->ToggleDocking();
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_TRUE(bar.GetBarStyle() & CBRS_FLOATING);
  // A floating bar sits in a dock bar of its own, and that dock bar sits in the mini frame, hence
  // two steps up.
  CWnd* mini = bar.GetParent()->GetParent();
  ASSERT_TRUE(mini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
  EXPECT_TRUE(mini->GetStyle() & MFS_4THICKFRAME);
  CRect v;
  view.GetWindowRect(&v);
  frame->ScreenToClient(&v);
  CRect client;
  frame->GetClientRect(&client);
  // A floating bar takes no strip, so the view has the whole client area again.
  EXPECT_EQ(v, client);

  // The second toggle is given no side: the context has to remember that the bar was last docked
  // at the left.
  bar.m_pDockContext->ToggleDocking();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetParent()->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
  bar.DestroyWindow();
}

namespace {

// Dispatches what a drag left unread, for any window of this thread, and returns as soon as the
// queue is empty. Leftovers would otherwise still be waiting when the next case starts.
void DrainQueue() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

}  // namespace

// StartDrag runs its own message loop and returns when the drag is over, so the mouse and key
// messages are posted beforehand and the loop finds them in the queue.
TEST_F(DockingTest, ADragDocksWhereThePointerEndsOrFloats) {
  CFixedBar bar;
  ASSERT_TRUE(bar.Create(frame));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  CRect client;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  const CPoint middle = client.CenterPoint();
  enum End { kRightEdge, kMiddle, kLeftEdge };
  struct Case {
    const char* what;
    End end;
    bool ctrl, escape, buttonUp;
    int dockedAt;  // 0: floating
  } cases[] = {
      {"to the right edge", kRightEdge, false, false, true, AFX_IDW_DOCKBAR_RIGHT},
      {"into the middle", kMiddle, false, false, true, 0},
      {"to the edge with Ctrl", kRightEdge, true, false, true, 0},
      {"cancelled by Escape", kMiddle, false, true, true, AFX_IDW_DOCKBAR_LEFT},
      {"never let go", kMiddle, false, false, false, AFX_IDW_DOCKBAR_LEFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NyxTest_ResetInput();
    // Puts the bar back at the left, also after a case that left it floating, so the cases do not
    // depend on each other.
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    CRect before;
    bar.GetWindowRect(&before);
    const CPoint grip = before.TopLeft() + CSize(5, 5);
    const CPoint end = c.end == kRightEdge ? CPoint(client.right - 3, middle.y) : middle;
    NyxTest_PostMouse(WM_MOUSEMOVE, (grip.x + end.x) / 2, (grip.y + end.y) / 2);
    NyxTest_PostMouse(WM_MOUSEMOVE, end.x, end.y);
    // Queued ahead of the button's release, so the cancel is met before the release could drop the
    // bar in the middle.
    if (c.escape) ::PostMessage(frame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    if (c.buttonUp) NyxTest_PostMouse(WM_LBUTTONUP, end.x, end.y);
    // Ctrl is a key state and not a queued message: it must be down while StartDrag runs and up
    // again afterwards. Held, it keeps the bar floating even at an edge where it would dock.
    if (c.ctrl) NyxTest_SetKeyDown(VK_CONTROL, TRUE);
    bar.m_pDockContext->StartDrag(grip);
    NyxTest_SetKeyDown(VK_CONTROL, FALSE);
    DrainQueue();
    // However the drag ended, by release, by Escape or with no release, the mouse capture must
    // have been given up.
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(bar.IsFloating(), c.dockedAt == 0);
    if (c.dockedAt) {
      EXPECT_EQ(bar.GetParent()->GetDlgCtrlID(), c.dockedAt);
    } else {
      // The floating frame went the pointer's way.
      CRect mini;
      bar.GetParent()->GetParent()->GetWindowRect(&mini);
      // The grip keeps its place under the pointer. A bar at (10, 40) gripped at (15, 45) and let
      // go at (115, 95) moves by (100, 50), to (110, 90).
      EXPECT_EQ(mini.TopLeft(), before.TopLeft() + (end - grip));
    }
  }
  // A floating bar dragged onto the left edge docks there again.
  CRect mini;
  bar.GetParent()->GetParent()->GetWindowRect(&mini);
  const CPoint grip = mini.TopLeft() + CSize(5, 5), end(client.left + 2, middle.y);
  NyxTest_PostMouse(WM_LBUTTONUP, end.x, end.y);
  bar.m_pDockContext->StartDrag(grip);
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetParent()->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
  bar.DestroyWindow();
}
