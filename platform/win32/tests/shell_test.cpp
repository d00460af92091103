// The notification area: icons need a task bar, are kept per owner and id
// with their tip and callback, and a test mouse event reaches the owner.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32/shellapi.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::pair<WPARAM, LPARAM>> g_callbacks;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER + 5) {
    g_callbacks.push_back({w, l});
    return 77;
  }
  return DefWindowProcA(h, msg, w, l);
}

struct Owner {
  Owner() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "TrayOwnerTest";
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "TrayOwnerTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~Owner() { DestroyWindow(hwnd); }
  HWND hwnd;
};

NOTIFYICONDATAA Icon(HWND owner, UINT id, const char* tip) {
  NOTIFYICONDATAA d{};
  d.cbSize = NOTIFYICONDATAA_V2_SIZE;
  d.hWnd = owner;
  d.uID = id;
  d.uFlags = NIF_TIP | NIF_MESSAGE | NIF_ICON;
  d.uCallbackMessage = WM_USER + 5;
  d.hIcon = LoadIconA(nullptr, MAKEINTRESOURCE(32512));
  strncpy(d.szTip, tip, sizeof d.szTip);
  return d;
}

class TrayTest : public ::testing::Test {
 protected:
  void TearDown() override { NyxTest_SetTaskbar(FALSE); }
};

TEST_F(TrayTest, IconsNeedATaskbarAndAreKeptPerOwnerAndId) {
  Owner owner;
  NOTIFYICONDATAA d = Icon(owner.hwnd, 18, "Viewer");
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d)) << "no task bar yet";
  NyxTest_SetTaskbar(TRUE);
  EXPECT_NE(FindWindowA("Shell_TrayWnd", nullptr), nullptr);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d)) << "the same icon twice";
  NOTIFYICONDATAA bad = d;
  bad.cbSize = 12;
  bad.uID = 19;
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &bad)) << "a size word of no known form";

  auto icons = NyxTest_GetTrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].owner, owner.hwnd);
  EXPECT_EQ(icons[0].id, 18u);
  EXPECT_EQ(icons[0].tip, "Viewer");
  EXPECT_EQ(icons[0].callbackMessage, UINT(WM_USER + 5));

  // A tip that fills its field without a terminator is read within it.
  memset(d.szTip, 'x', sizeof d.szTip);
  d.uFlags = NIF_TIP;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  EXPECT_EQ(NyxTest_GetTrayIcons()[0].tip, std::string(128, 'x'));

  g_callbacks.clear();
  EXPECT_EQ(NyxTest_SendTrayMouse(owner.hwnd, 18, WM_RBUTTONUP), 77);
  ASSERT_EQ(g_callbacks.size(), 1u);
  EXPECT_EQ(g_callbacks[0], (std::pair<WPARAM, LPARAM>{18, WM_RBUTTONUP}));
  EXPECT_EQ(NyxTest_SendTrayMouse(owner.hwnd, 19, WM_RBUTTONUP), 0) << "no such icon";

  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_TRUE(NyxTest_GetTrayIcons().empty());

  // Taking the task bar away takes its icons.
  d = Icon(owner.hwnd, 18, "Viewer");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  NyxTest_SetTaskbar(FALSE);
  EXPECT_TRUE(NyxTest_GetTrayIcons().empty());
  EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr);
}

}  // namespace
