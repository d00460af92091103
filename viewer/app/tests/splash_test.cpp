// The start-up picture: shown over the main window from the resource that
// the screen's depth picks, closed after five seconds on the test clock or
// at the first key, which it swallows.
#include <NyxSplash.h>
#include <gdi/gdiextra.h>
#include <win32/testapi.h>

#include "app_fixture.h"

namespace nyxtest {
namespace {

// A window that counts the keys it gets.
struct KeyWindow {
  static int& Keys() {
    static int keys = 0;
    return keys;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_KEYDOWN) ++Keys();
    return ::DefWindowProcA(h, msg, w, l);
  }
  KeyWindow() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "SplashTestKeys";
      ::RegisterClassA(&wc);
      registered = true;
    }
    Keys() = 0;
    hwnd = ::CreateWindowExA(0, "SplashTestKeys", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
  }
  ~KeyWindow() { ::DestroyWindow(hwnd); }
  HWND hwnd;
};

class SplashTest : public AppTest {
 protected:
  void TearDown() override {
    NyxTest_SetClockManual(FALSE);
    AppTest::TearDown();
  }
  // Runs what the message loop has, through the application's filter.
  void Loop() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
      if (app->PreTranslateMessage(&msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
};

TEST_F(SplashTest, ThePictureShowsFiveSecondsOverTheMainWindow) {
  NyxTest_SetClockManual(TRUE);
  ASSERT_TRUE(Start(""));
  CNyxSplashWnd* splash = CNyxSplashWnd::GetShown();
  ASSERT_NE(splash, nullptr);
  HWND window = splash->GetSafeHwnd();
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(::GetWindow(window, GW_OWNER), app->m_pMainWnd->GetSafeHwnd());
  RECT r{};
  ::GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, 462) << "the 256-colour picture";
  EXPECT_EQ(r.bottom - r.top, 267);

  fs::path png = dir / "splash.png";
  ASSERT_TRUE(GdiRenderWindowToPng(window, png.c_str()));
  ASSERT_TRUE(fs::exists(png));
  // The painted pixels are the picture's own colours.
  HDC dc = ::GetDC(window);
  COLORREF sky = ::GetPixel(dc, 5, 5);
  COLORREF sheet = ::GetPixel(dc, 60, 90);
  ::ReleaseDC(window, dc);
  EXPECT_LT(GetRValue(sky), 60) << "the dark blue top";
  EXPECT_GT(GetBValue(sky), 120);
  EXPECT_GT(GetRValue(sheet), 200) << "the white drawing sheet";

  NyxTest_AdvanceClock(4900);
  Loop();
  EXPECT_EQ(CNyxSplashWnd::GetShown(), splash);
  NyxTest_AdvanceClock(200);
  Loop();
  EXPECT_EQ(CNyxSplashWnd::GetShown(), nullptr);
  EXPECT_FALSE(::IsWindow(window));

  // Shown once a run: the main frame is made once.
  CNyxSplashWnd::ShowSplashScreen(app->m_pMainWnd);
  ASSERT_NE(CNyxSplashWnd::GetShown(), nullptr) << "enabled stays enabled";
  ::DestroyWindow(CNyxSplashWnd::GetShown()->GetSafeHwnd());
  EXPECT_EQ(CNyxSplashWnd::GetShown(), nullptr);
}

TEST_F(SplashTest, TheFirstKeyClosesItAndNeverReachesAWindow) {
  ASSERT_TRUE(Start(""));
  ASSERT_NE(CNyxSplashWnd::GetShown(), nullptr);
  KeyWindow keys;
  ::SetFocus(keys.hwnd);
  ::PostMessageA(keys.hwnd, WM_KEYDOWN, 'A', 0);
  Loop();
  EXPECT_EQ(CNyxSplashWnd::GetShown(), nullptr);
  EXPECT_EQ(KeyWindow::Keys(), 0) << "swallowed";
  ::PostMessageA(keys.hwnd, WM_KEYDOWN, 'B', 0);
  Loop();
  EXPECT_EQ(KeyWindow::Keys(), 1) << "the next key goes through";
}

TEST_F(SplashTest, NotShownWithNoLogo) {
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_EQ(CNyxSplashWnd::GetShown(), nullptr);
}

}  // namespace
}  // namespace nyxtest
