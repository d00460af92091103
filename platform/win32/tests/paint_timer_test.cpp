// Update areas, WM_PAINT generation, timers and the test clock.
#include <atomic>
#include <future>
#include <thread>

#include <win32/internal.h>

#include "win32_test_util.h"

using namespace w32test;

namespace {

class PaintTest : public Win32Test {
 protected:
  void TearDown() override {
    // The hooks outlast a test, so they are cleared here even when an assertion ended it early,
    // and before the base teardown, which then runs without the fakes.
    nyx::win32::SetGdiHooks({});
    Win32Test::TearDown();
  }
};
class TimerTest : public Win32Test {};

// What the pump yields now, without dispatching.
std::vector<std::pair<HWND, UINT>> Peek(HWND filter = nullptr) {
  std::vector<std::pair<HWND, UINT>> out;
  MSG m;
  // One peek without removal shows just the next message, so the result has one entry or none.
  if (PeekMessage(&m, filter, 0, 0, PM_NOREMOVE)) out.emplace_back(m.hwnd, m.message);
  return out;
}

RECT Update(HWND h) {
  // The odd start value shows up in a comparison if the call writes nothing. FALSE keeps the query
  // from sending WM_ERASEBKGND, so looking changes nothing.
  RECT r{-1, -1, -1, -1};
  GetUpdateRect(h, &r, FALSE);
  return r;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

TEST_F(PaintTest, PaintComesWhenTheQueueIsOtherwiseEmpty) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // A visible window starts with its whole client area pending; without this the first peek would
  // find WM_PAINT.
  ValidateRect(h, nullptr);
  EXPECT_TRUE(Peek().empty());
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 45};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, TRUE);
  PostMessage(h, WM_USER, 0, 0);
  EXPECT_TRUE(Same(Update(h), RECT{10, 10, 60, 45})) << "the update area grows to cover both";
  bool erase = false;
  RECT area;
  ASSERT_TRUE(nyx::win32::PeekUpdateArea(h, &area, &erase));
  // One request to erase is enough: the first rectangle came with FALSE, the second with TRUE, and
  // the flag holds for the joined area.
  EXPECT_TRUE(erase);
  EXPECT_EQ(Peek(), (Seq{{h, WM_USER}})) << "posted messages go first";
  MSG m;
  GetMessage(&m, nullptr, 0, 0);
  ClearLog();
  ASSERT_EQ(Peek(), (Seq{{h, WM_PAINT}}));
  GetMessage(&m, nullptr, 0, 0);
  EXPECT_EQ(Peek(), (Seq{{h, WM_PAINT}})) << "taking WM_PAINT does not validate";
  DispatchMessage(&m);  // DefWindowProc validates
  EXPECT_TRUE(Peek().empty());
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
  RECT outside{200, 200, 300, 300};
  InvalidateRect(h, &outside, FALSE);
  EXPECT_TRUE(Peek().empty()) << "only the client area can need painting";
}

TEST_F(PaintTest, ValidationTakesOffWhatItCovers) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // The update area is a single rectangle, so validation can shrink it only where the rest is
  // still a rectangle. Taking {30, 0, 60, 100} from {10, 10, 50, 50} covers the full height at the
  // right edge and leaves {10, 10, 30, 50}; a hole in the middle takes off nothing.
  struct Case {
    RECT invalid, valid, left;  // left empty: nothing pending
  };
  const Case cases[] = {
      {{0, 0, 100, 100}, {0, 0, 100, 40}, {0, 40, 100, 100}},
      {{10, 10, 50, 50}, {0, 0, 100, 100}, {}},
      {{10, 10, 50, 50}, {20, 20, 30, 30}, {10, 10, 50, 50}},  // a hole: still painted whole
      {{10, 10, 50, 50}, {30, 0, 60, 100}, {10, 10, 30, 50}},
  };
  for (const Case& c : cases) {
    // Clears what the case before left pending, such as the whole square after the hole, which
    // would otherwise join the next rectangle.
    ValidateRect(h, nullptr);
    InvalidateRect(h, &c.invalid, FALSE);
    ValidateRect(h, &c.valid);
    RECT r;
    BOOL pending = GetUpdateRect(h, &r, FALSE);
    EXPECT_EQ(pending, !IsRectEmpty(&c.left));
    if (pending) {
      EXPECT_TRUE(Same(r, c.left)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
  }
}

TEST_F(PaintTest, ChildrenShareTheParentsInvalidationUnlessClipped) {
  HWND p = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND c = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, {50, 50, 150, 150}, p, 1);
  HWND hidden = Make(WS_CHILD, {0, 0, 40, 40}, p, 2);
  HWND clipper = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {300, 0, 400, 100});
  HWND clipped = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, clipper, 1);
  for (HWND h : {p, c, clipper, clipped}) ValidateRect(h, nullptr);

  RECT r{0, 0, 100, 100};
  InvalidateRect(p, &r, FALSE);
  // The border moves the child's client origin to (51, 51) in the parent, so an area ending at 100
  // reaches 100 - 51 = 49 in the child.
  EXPECT_TRUE(Same(Update(c), RECT{0, 0, 49, 49})) << "the overlap, in the child's client coordinates";
  EXPECT_FALSE(GetUpdateRect(hidden, nullptr, FALSE));
  InvalidateRect(clipper, nullptr, FALSE);
  EXPECT_FALSE(GetUpdateRect(clipped, nullptr, FALSE));
  // Leaves only p and c pending for the pump below.
  ValidateRect(clipper, nullptr);

  // Parents paint before their children; a filter picks one window's share.
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, c, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, c);
  std::vector<HWND> order;
  // PM_REMOVE doesn't take WM_PAINT away; it is the dispatch, ending in DefWindowProc, that
  // validates the window and lets this loop finish.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.hwnd);
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<HWND>{p, c}));
}

TEST_F(PaintTest, OnlyWhatTheParentsLeaveInViewNeedsPainting) {
  HWND p = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
  HWND c = Make(WS_CHILD | WS_VISIBLE, {150, 50, 250, 150}, p, 1);
  HWND g = Make(WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, c, 1);
  for (HWND h : {p, c, g}) ValidateRect(h, nullptr);
  InvalidateRect(c, nullptr, FALSE);
  // The child starts at (150, 50) in a parent of 200 by 100, so 200 - 150 = 50 columns and 100 -
  // 50 = 50 rows are in view.
  EXPECT_TRUE(Same(Update(c), RECT{0, 0, 50, 50})) << "the part inside the parent";
  InvalidateRect(g, nullptr, FALSE);
  EXPECT_TRUE(Same(Update(g), RECT{0, 0, 50, 50})) << "cut by every ancestor";
  // Moved out of view (as a view is while it prints): nothing to paint.
  SetWindowPos(c, nullptr, 2048, 2048, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  for (HWND h : {p, c, g}) ValidateRect(h, nullptr);
  InvalidateRect(c, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(c, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(g, nullptr, FALSE));
  // Back in view, it is painted whole.
  SetWindowPos(c, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(Same(Update(c), RECT{0, 0, 100, 100}));
}

TEST_F(PaintTest, ShowingAndUpdateWindowPaint) {
  HWND h = Make(WS_POPUP, {0, 0, 30, 30});
  HWND kid = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, h, 1);
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << "a hidden window collects nothing";
  // Showing marks the whole client area without an InvalidateRect, and the child's too: it had the
  // visible style all along but was out of sight under its hidden parent.
  ShowWindow(h, SW_SHOWNA);
  EXPECT_TRUE(Same(Update(h), RECT{0, 0, 30, 30}));
  EXPECT_TRUE(Same(Update(kid), RECT{0, 0, 10, 10}));
  ClearLog();
  UpdateWindow(h);
  EXPECT_EQ(Only({WM_PAINT}), (Seq{{h, WM_PAINT}, {kid, WM_PAINT}})) << "sent at once, no pump";
  EXPECT_TRUE(Peek().empty());
  ClearLog();
  UpdateWindow(h);
  EXPECT_TRUE(Only({WM_PAINT}).empty()) << "nothing to paint, nothing sent";
}

// Stand-ins for the drawing layer's services.
HDC const kDc = reinterpret_cast<HDC>(0x600);
std::vector<std::pair<HWND, HBRUSH>> g_erased;
HDC FakeGetDC(HWND) { return kDc; }
int FakeReleaseDC(HWND, HDC) { return 1; }
BOOL FakeErase(HWND h, HDC dc, HBRUSH b) {
  EXPECT_EQ(dc, kDc);
  g_erased.emplace_back(h, b);
  return TRUE;
}

TEST_F(PaintTest, EraseGoesThroughTheDrawingLayer) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "NyxBrushWnd";
  // A class brush may be a system colour index plus one instead of a brush handle; the one added
  // keeps colour 0 apart from "no brush". The fake must receive this value unchanged.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClass(&wc);
  HWND h = CreateWindowEx(0, "NyxBrushWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
  HWND plain = Make(WS_POPUP | WS_VISIBLE);
  nyx::win32::GdiHooks hooks{};
  hooks.getDC = FakeGetDC;
  hooks.releaseDC = FakeReleaseDC;
  hooks.eraseBackground = FakeErase;
  nyx::win32::SetGdiHooks(hooks);
  g_erased.clear();
  ClearLog();
  RECT r;
  EXPECT_TRUE(GetUpdateRect(h, &r, TRUE));
  // This window gets the message as well, but its class has no brush, so nothing is filled and its
  // erase flag stays set.
  EXPECT_TRUE(GetUpdateRect(plain, &r, TRUE));
  EXPECT_EQ(Only({WM_ERASEBKGND}), (Seq{{h, WM_ERASEBKGND}, {plain, WM_ERASEBKGND}}));
  EXPECT_EQ(g_erased, (std::vector<std::pair<HWND, HBRUSH>>{{h, wc.hbrBackground}})) << "no brush, no fill";
  // Starts as the opposite of what is expected, so a call that leaves it alone fails the check.
  bool erase = true;
  nyx::win32::PeekUpdateArea(h, &r, &erase);
  EXPECT_FALSE(erase) << "erased once, the flag is cleared";
  nyx::win32::PeekUpdateArea(plain, &r, &erase);
  EXPECT_TRUE(erase) << "not erased: BeginPaint must still erase";
  ASSERT_TRUE(nyx::win32::TakeUpdateArea(plain, &r, &erase));
  EXPECT_TRUE(Same(r, RECT{0, 0, 100, 100}));
  EXPECT_FALSE(GetUpdateRect(plain, nullptr, FALSE)) << "taken means validated";
  // The window goes first, because a class can't be unregistered while a window of it exists.
  DestroyWindow(h);
  UnregisterClass("NyxBrushWnd", nullptr);
}

TEST_F(TimerTest, TimersFireOnlyWhenTheClockPassesThem) {
  NyxTest_SetClockManual(TRUE);
  HWND h = Make(WS_POPUP);
  ASSERT_EQ(SetTimer(h, 7, 100, nullptr), 7u);
  auto fired = [&] {
    int n = 0;
    MSG m;
    // The manual clock stands still during this loop, so a timer that was taken is not due again
    // and the loop ends.
    while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      EXPECT_EQ(m.hwnd, h);
      EXPECT_EQ(m.wParam, 7u);
      ++n;
    }
    return n;
  };
  struct Step {
    DWORD advance;
    int expected;
  };
  // The period is 100. Advancing by 350 passes three deadlines but yields one message, and the
  // next period counts from that moment: 99 more gives nothing, the 1 after it fires. On a fixed
  // grid of hundreds the timer would have fired within those 99.
  const Step steps[] = {{0, 0}, {99, 0}, {1, 1}, {0, 0}, {100, 1}, {350, 1} /* overdue ones merge */, {99, 0}, {1, 1}};
  for (const Step& s : steps) {
    NyxTest_AdvanceClock(s.advance);
    EXPECT_EQ(fired(), s.expected) << "after advancing " << s.advance;
  }
  SetTimer(h, 7, 50, nullptr);  // resets the existing timer
  NyxTest_AdvanceClock(50);
  EXPECT_EQ(fired(), 1);
  EXPECT_TRUE(KillTimer(h, 7));
  // The second kill fails, which shows that setting id 7 again replaced the timer and did not add
  // another.
  EXPECT_FALSE(KillTimer(h, 7));
  NyxTest_AdvanceClock(1000);
  EXPECT_EQ(fired(), 0);

  SetTimer(h, 1, 10, nullptr);
  DestroyWindow(h);
  NyxTest_AdvanceClock(10);
  EXPECT_EQ(fired(), 0) << "timers die with their window";
}

std::vector<std::pair<UINT_PTR, DWORD>> g_procCalls;
void CALLBACK OnTimer(HWND, UINT msg, UINT_PTR id, DWORD time) {
  EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
  g_procCalls.emplace_back(id, time);
}

TEST_F(TimerTest, ThreadTimersAndTimerProcedures) {
  NyxTest_SetClockManual(TRUE);
  g_procCalls.clear();
  // Without a window the id passed in is not used; the returned one names the timer and is needed
  // for KillTimer.
  UINT_PTR withProc = SetTimer(nullptr, 0, 20, OnTimer);
  UINT_PTR bare = SetTimer(nullptr, 0, 30, nullptr);
  ASSERT_NE(withProc, 0u);
  ASSERT_NE(bare, 0u);
  EXPECT_NE(withProc, bare);
  NyxTest_AdvanceClock(30);
  MSG m;
  std::vector<UINT_PTR> ids;
  // The filter value -1 picks messages that belong to no window, as these timers' messages do.
  while (PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.hwnd, nullptr);
    ids.push_back(m.wParam);
    DispatchMessage(&m);
  }
  EXPECT_EQ(ids, (std::vector<UINT_PTR>{withProc, bare})) << "the one due first comes first";
  // Only the timer with a procedure appears here; dispatching the bare one calls nothing. The time
  // can be compared exactly because the manual clock has not moved since.
  EXPECT_EQ(g_procCalls, (std::vector<std::pair<UINT_PTR, DWORD>>{{withProc, GetTickCount()}}));

  // A forged WM_TIMER does not reach an arbitrary procedure.
  MSG forged{nullptr, WM_TIMER, 999, reinterpret_cast<LPARAM>(&OnTimer), 0, {}};
  DispatchMessage(&forged);
  EXPECT_EQ(g_procCalls.size(), 1u);
  KillTimer(nullptr, withProc);
  KillTimer(nullptr, bare);
}

TEST_F(TimerTest, TimersComeAfterPaint) {
  NyxTest_SetClockManual(TRUE);
  HWND h = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  SetTimer(h, 1, 10, nullptr);
  NyxTest_AdvanceClock(10);
  // Both are pending now, the paint since the window was made and the timer since the clock moved,
  // and the paint wins until it is dispatched.
  EXPECT_EQ(Peek(), (Seq{{h, WM_PAINT}}));
  EXPECT_EQ(Peek(reinterpret_cast<HWND>(-1)), Seq{}) << "neither is a thread message";
  MSG m;
  GetMessage(&m, nullptr, 0, 0);
  DispatchMessage(&m);
  EXPECT_EQ(Peek(), (Seq{{h, WM_TIMER}}));
}

TEST_F(TimerTest, ClockTickAndSleep) {
  NyxTest_SetClockManual(TRUE);
  ULONGLONG t0 = GetTickCount64();
  NyxTest_AdvanceClock(1500);
  EXPECT_EQ(GetTickCount64(), t0 + 1500);
  Sleep(250);
  EXPECT_EQ(GetTickCount64(), t0 + 1750) << "sleeping moves a manual clock";
  // GetTickCount is the low 32 bits of the 64-bit count, hence the cast.
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(t0 + 1750));
  NyxTest_SetClockManual(FALSE);
  EXPECT_GE(GetTickCount64(), t0 + 1750) << "real time goes on from there";
}

TEST_F(TimerTest, AWaitingThreadWakesWhenTheClockReachesItsTimer) {
  NyxTest_SetClockManual(TRUE);
  std::promise<void> ready;
  std::atomic<UINT> got{0};
  std::thread t([&] {
    UINT_PTR id = SetTimer(nullptr, 0, 1000, nullptr);
    ready.set_value();
    MSG m;
    GetMessage(&m, nullptr, 0, 0);
    got = m.message;
    KillTimer(nullptr, id);
  });
  // The timer must be set before the clock moves. If the 999 passed first, the deadline would lie
  // 1000 beyond it, the last step of 1 would not reach it, and the join would hang.
  ready.get_future().wait();
  NyxTest_AdvanceClock(999);
  // Real time, to give a worker that woke too early the chance to store its message.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(got.load(), 0u) << "not due yet";
  NyxTest_AdvanceClock(1);
  t.join();
  EXPECT_EQ(got.load(), static_cast<UINT>(WM_TIMER));
}

TEST_F(TimerTest, MsgWaitReportsInputAndTimesOutOnTheClock) {
  NyxTest_SetClockManual(TRUE);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  PostMessage(nullptr, WM_USER, 0, 0);
  // With no handles to wait for, the index that reports input is 0, so the result is plain
  // WAIT_OBJECT_0. The next call leaves posted messages out of its mask and times out although the
  // message is still queued.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_PAINT), static_cast<DWORD>(WAIT_TIMEOUT));
  MSG m;
  // Taken out, or the wait below would return for it at once.
  PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
  std::thread advance([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    NyxTest_AdvanceClock(5000);
  });
  // The 5000 is measured on the test clock, so the wait ends when the helper thread moves that
  // clock, after about 20 real milliseconds.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  advance.join();
}

}  // namespace
