// Focus, activation, capture, key state, simulated input, default handling
// and the window tree dump.
#include <thread>

#include "win32_test_util.h"

using namespace w32test;

namespace {

class InputTest : public Win32Test {};

TEST_F(InputTest, FocusMovesWithKillAndSetFocusAndActivatesItsTopLevel) {
  HWND a = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND a1 = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, a, 1);
  HWND b = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  HWND b1 = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, b, 1);
  ASSERT_EQ(GetActiveWindow(), b) << "showing a top-level window activates it";
  ASSERT_EQ(GetFocus(), b) << "and DefWindowProc gives it the focus";
  ClearLog();
  // The focus starts on b because b was shown last, and SetFocus returns the window that had it
  // before.
  EXPECT_EQ(SetFocus(a1), b);
  // Activation runs before the focus move. b is deactivated and a activated, then a's default
  // handling of WM_ACTIVATE takes the focus for a, so a gains it from b and at once loses it to
  // a1.
  EXPECT_EQ(Only({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}), (Seq{{b, WM_NCACTIVATE},
                                                                              {b, WM_ACTIVATE},
                                                                              {a, WM_NCACTIVATE},
                                                                              {a, WM_ACTIVATE},
                                                                              {b, WM_KILLFOCUS},
                                                                              {a, WM_SETFOCUS},
                                                                              {a, WM_KILLFOCUS},
                                                                              {a1, WM_SETFOCUS}}));
  EXPECT_EQ(GetFocus(), a1);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetForegroundWindow(), a);
  for (const Entry& e : LogEntries()) {
    if (e.h == a1 && e.m == WM_SETFOCUS) {
      EXPECT_EQ(reinterpret_cast<HWND>(e.w), a) << "wParam names the window that lost it";
    }
    if (e.h == b && e.m == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(e.w), WA_INACTIVE);
      EXPECT_EQ(reinterpret_cast<HWND>(e.l), a);
    }
  }
  ClearLog();
  DestroyWindow(a1);
  // Destroying the focused child leaves the thread without a focus; it does not fall back to the
  // parent.
  EXPECT_EQ(GetFocus(), nullptr);
  SetFocus(b1);
  EnableWindow(b1, FALSE);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
  std::thread([b] { EXPECT_EQ(SetFocus(b), nullptr) << "not this thread's window"; }).join();
}

TEST_F(InputTest, CaptureChangesAreAnnounced) {
  HWND a = Make(WS_POPUP);
  HWND b = Make(WS_POPUP);
  ClearLog();
  // No window held the capture yet, so this call announces nothing and the log ends up with two
  // entries, not three.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(GetCapture(), b);
  HWND elsewhere = a;
  std::thread([&] { elsewhere = GetCapture(); }).join();
  EXPECT_EQ(elsewhere, nullptr) << "the capture belongs to this thread";
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Only({WM_CAPTURECHANGED}), (Seq{{a, WM_CAPTURECHANGED}, {b, WM_CAPTURECHANGED}}));
  auto log = LogEntries();
  // lParam names the window that takes over: b in the first message and null in the second, where
  // ReleaseCapture leaves no successor.
  EXPECT_EQ(reinterpret_cast<HWND>(log[0].l), b);
  EXPECT_EQ(log[1].l, 0);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, KeyStateFollowsTestsAndRetrievedKeyMessages) {
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  NyxTest_SetKeyDown(VK_LSHIFT, TRUE);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "the left key drives the generic one";
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), static_cast<SHORT>(0x8000));
  NyxTest_SetKeyDown(VK_LSHIFT, FALSE);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // Each press flips the toggle bit.
  NyxTest_SetKeyDown(VK_CAPITAL, TRUE);
  NyxTest_SetKeyDown(VK_CAPITAL, FALSE);
  // Bit 0 is the toggle and the high bit is the down state, so a released key reads 1 after one
  // press and 0 after two.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  NyxTest_SetKeyDown(VK_CAPITAL, TRUE);
  NyxTest_SetKeyDown(VK_CAPITAL, FALSE);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);

  HWND h = Make(WS_POPUP | WS_VISIBLE);
  SHORT during = 0;
  SetHandler(h, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // GetKeyState follows the messages retrieved so far. Control left the queue before C and its
    // release is posted later, so the last write to during happens with control down.
    if (m == WM_KEYDOWN) during = GetKeyState(VK_CONTROL);
    return std::nullopt;
  });
  EXPECT_EQ(NyxTest_PostKey(VK_CONTROL, TRUE), h);
  NyxTest_PostKey('C', TRUE);
  PumpAll();
  EXPECT_LT(during, 0) << "control was down when C arrived";
  BYTE keys[256];
  GetKeyboardState(keys);
  EXPECT_TRUE(keys['C'] & 0x80);
  NyxTest_PostKey(VK_CONTROL, FALSE);
  PumpAll();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(InputTest, SimulatedMouseGoesToTheWindowUnderTheCursorOrTheCapture) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
  HWND kid = Make(WS_CHILD | WS_VISIBLE, {10, 20, 60, 70}, top, 1);
  NyxTest_SetKeyDown(VK_SHIFT, TRUE);
  struct Case {
    UINT msg;
    int x, y;
    HWND capture;
    HWND target;
    LPARAM where;
    WPARAM keys;
  };
  // kid starts at screen (110, 120), its offset (10, 20) added to top's (100, 100), so (115, 125)
  // becomes client (5, 5). Under capture, (50, 50) becomes (-60, -70). The rows depend on their
  // order: the button pressed in the first is still down in the second and is let go in the third.
  const Case cases[] = {
      {WM_LBUTTONDOWN, 115, 125, nullptr, kid, MAKELPARAM(5, 5), MK_LBUTTON | MK_SHIFT},
      {WM_MOUSEMOVE, 200, 200, nullptr, top, MAKELPARAM(100, 100), MK_LBUTTON | MK_SHIFT},
      {WM_LBUTTONUP, 50, 50, kid, kid, MAKELPARAM(-60, -70), MK_SHIFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    if (c.capture) SetCapture(c.capture);
    EXPECT_EQ(NyxTest_PostMouse(c.msg, c.x, c.y), c.target);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, c.msg, c.msg, PM_REMOVE));
    EXPECT_EQ(m.hwnd, c.target);
    EXPECT_EQ(m.lParam, c.where);
    EXPECT_EQ(m.wParam, c.keys);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, c.x);
  }
  // Without this, kid would keep the capture from the last row and still be the target of the
  // move.
  ReleaseCapture();
  EXPECT_EQ(NyxTest_PostMouse(WM_MOUSEMOVE, 5, 5), nullptr) << "nothing there";
}

TEST_F(InputTest, DefaultHandlingOfInputMessages) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 300});  // frame 4, caption 19
  HWND kid = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, top, 1);
  struct Hit {
    int x, y;
    LRESULT code;
  };
  // The window spans 100 to 300 on both axes. y 110 lies between the end of the frame at 104 and
  // the end of the caption at 123. 298 falls in the last four pixels both across and down, which
  // makes it a corner.
  const Hit hits[] = {{150, 150, HTCLIENT}, {150, 110, HTCAPTION}, {101, 200, HTLEFT},
                      {298, 298, HTBOTTOMRIGHT}, {50, 50, HTNOWHERE}};
  for (const Hit& h : hits)
    EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(h.x, h.y)), h.code) << h.x << "," << h.y;

  ClearLog();
  SendMessage(kid, WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
  EXPECT_EQ(Only({WM_CONTEXTMENU}), (Seq{{kid, WM_CONTEXTMENU}, {top, WM_CONTEXTMENU}}))
      << "the child's default passes it to the parent";
  // The client area of top begins at 100 + 4 across and 100 + 4 + 19 down, and kid sits at its
  // origin.
  EXPECT_EQ(LogEntries().back().l, MAKELPARAM(104 + 5, 123 + 6)) << "screen coordinates";

  // With the cursor cleared first, the arrow found below can only come from WM_SETCURSOR.
  SetCursor(nullptr);
  EXPECT_TRUE(SendMessage(kid, WM_SETCURSOR, reinterpret_cast<WPARAM>(kid), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW)) << "the class cursor";
  EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_WAIT));

  SendMessage(top, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(top));
  SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(InputTest, WindowTreeDump) {
  HWND top = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, {10, 20, 110, 120}, nullptr, 0, {}, 0, "Main \"frame\"");
  Make(WS_CHILD | WS_VISIBLE | WS_TABSTOP, {1, 2, 31, 22}, top, 5, {}, WS_EX_CLIENTEDGE, "OK");
  HWND box = Make(WS_CHILD | WS_DISABLED, {0, 30, 50, 60}, top, 6);
  Make(WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, box, 7);
  // The client size is the window size less its edges: 100 - 2 * 1 = 98 for the border, and 30 - 2
  // * 2 = 26 for the client edge. Item 7 has WS_VISIBLE but is listed as hidden because its parent
  // is not shown. Each level indents by two spaces, and quotes in a title are escaped.
  EXPECT_EQ(NyxTest_DumpWindows(top),
            "NyxTestWnd \"Main \\\"frame\\\"\" id=0 (10,20)-(110,120) client=98x98 WS_POPUP|WS_BORDER visible\n"
            "  NyxTestWnd \"OK\" id=5 (1,2)-(31,22) client=26x16 WS_CHILD|WS_TABSTOP|WS_EX_CLIENTEDGE visible\n"
            "  NyxTestWnd \"\" id=6 (0,30)-(50,60) client=50x30 WS_CHILD hidden disabled\n"
            "    NyxTestWnd \"\" id=7 (0,0)-(5,5) client=5x5 WS_CHILD hidden\n");
  EXPECT_EQ(NyxTest_DumpWindows(nullptr), NyxTest_DumpWindows(top)) << "the only top-level window";
}

TEST_F(InputTest, DisplaySizeDrivesMetricsAndTheDesktop) {
  NyxTest_SetDisplaySize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  RECT r;
  GetWindowRect(GetDesktopWindow(), &r);
  EXPECT_EQ(r.right, 800);
  // The work area reaches the bottom of the display, so no strip is reserved for a taskbar.
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  EXPECT_EQ(r.bottom, 600);
  // Both axes are clamped to 0 up to size - 1, so 5000 becomes 799 and -3 becomes 0.
  SetCursorPos(5000, -3);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 799) << "the cursor stays on the display";
  EXPECT_EQ(p.y, 0);
}

}  // namespace
