// The tray icon of the main frame: added with a task bar, its menu with the
// show item as default, the double click that brings the hidden window
// back, the exit item, the switch that keeps it away, and the tip's cut.
#include <NyxAboutDlg.h>
#include <NyxTrayIcon.h>
#include <uilang.h>
#include <utf8text.h>
#include <win32/menu.h>
#include <win32/shellapi.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class TrayTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    NyxTest_SetTaskbar(TRUE);
  }
  void TearDown() override {
    NyxTest_SetMenuResponder({});
    AppTest::TearDown();
    NyxTest_SetTaskbar(FALSE);
  }
  CNyxMainFrame* Frame() const { return dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd); }
  HWND FrameWnd() const { return Frame()->GetSafeHwnd(); }
  // Lets posted messages (a close, a chosen command) run.
  void Drain() {
    MSG msg;
    for (int i = 0; i < 100 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      ::DispatchMessageA(&msg);
    }
  }
};

TEST_F(TrayTest, TheFrameAddsIconEighteenAndItsMenuShowsTheShowItemFirst) {
  ASSERT_TRUE(Start("-nologo"));
  auto icons = NyxTest_GetTrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].id, 18u);
  EXPECT_EQ(icons[0].owner, FrameWnd());
  EXPECT_EQ(icons[0].callbackMessage, UINT(WM_NYX_TRAYNOTIFY));
  EXPECT_EQ(icons[0].tip, std::string(CTranslationUtils::sTranslate("IDR_MAINFRAME")));

  UINT defaultItem = 0;
  std::vector<std::string> items;
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    defaultItem = GetMenuDefaultItem(menu, FALSE, 0);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
      items.push_back(text);
    }
    return 0;
  });
  EXPECT_EQ(NyxTest_SendTrayMouse(FrameWnd(), 18, WM_RBUTTONUP), 1);
  EXPECT_EQ(defaultItem, UINT(ID_SHOW_APP));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], "&Show") << "translated";
  EXPECT_EQ(items[4], "&About...");

  EXPECT_EQ(Frame()->SendMessage(WM_NYX_TRAYNOTIFY, 19, WM_RBUTTONUP), 0) << "another icon";
  EXPECT_EQ(NyxTest_SendTrayMouse(FrameWnd(), 18, WM_MOUSEMOVE), 1) << "other mouse messages do nothing";
}

TEST_F(TrayTest, ClosingHidesToTheTrayADoubleClickShowsAgainAndExitEnds) {
  ASSERT_TRUE(Start("-nologo"));
  ASSERT_TRUE(::IsWindowVisible(FrameWnd()));
  Frame()->SendMessage(WM_CLOSE);
  ASSERT_TRUE(::IsWindow(FrameWnd()));
  EXPECT_FALSE(::IsWindowVisible(FrameWnd())) << "hidden in the tray";

  EXPECT_EQ(NyxTest_SendTrayMouse(FrameWnd(), 18, WM_LBUTTONDBLCLK), 1);
  EXPECT_TRUE(::IsWindowVisible(FrameWnd()));
  EXPECT_NE(Frame()->MDIGetActive(), nullptr) << "a document window again";

  // The menu's exit item ends the program though a close would only hide.
  NyxTest_SetMenuResponder([](HMENU, UINT, int, int, HWND) -> UINT { return ID_EXIT_APP; });
  HWND frame = FrameWnd();
  NyxTest_SendTrayMouse(frame, 18, WM_RBUTTONUP);
  Drain();
  EXPECT_FALSE(::IsWindow(frame));
  app->m_pMainWnd = nullptr;
  EXPECT_TRUE(NyxTest_GetTrayIcons().empty()) << "the icon goes with the frame";
}

// The menu's About item (as the Help menu's) shows the About box with the
// branding's long name, version and copyright.
TEST_F(TrayTest, TheAboutItemShowsTheProductVersionAndCopyright) {
  ASSERT_TRUE(Start("-nologo"));
  app->WriteProfileString("OEM", "LONGNAME", "Plan Viewer Pro");
  app->WriteProfileString("OEM", "VERSION", "7.1");
  app->WriteProfileString("OEM", "COPYRIGHT", "(c) Plan Works");
  app->ReadOemBranding();
  std::vector<std::string> shown;
  AfxSetModalResponder([&](CWnd* w) {
    if (auto* about = dynamic_cast<CNyxAboutDlg*>(w))
      for (int id : {IDC_ABOUT_PRODUCT, IDC_ABOUT_VERSION, IDC_ABOUT_COPYRIGHT}) {
        CString text;
        about->GetDlgItemText(id, text);
        shown.push_back((LPCSTR)text);
      }
    return (INT_PTR)IDOK;
  });
  NyxTest_SetMenuResponder([](HMENU, UINT, int, int, HWND) -> UINT { return ID_APP_ABOUT; });
  NyxTest_SendTrayMouse(FrameWnd(), 18, WM_RBUTTONUP);
  Drain();
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"Plan Viewer Pro", "7.1", "(c) Plan Works"}));
}

TEST_F(TrayTest, TheSwitchKeepsTheIconAwayAndTheApplicationTurnsItOnAndOff) {
  MakeApp();
  app->WriteProfileInt("Disable", "SystemTray", 1);
  app.reset();
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_TRUE(NyxTest_GetTrayIcons().empty());
  EXPECT_EQ(NyxTest_SendTrayMouse(FrameWnd(), 18, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_TRAYNOTIFY, 18, WM_LBUTTONDBLCLK), 0) << "switched off";

  EXPECT_TRUE(app->SetSystemTray(TRUE, TRUE));
  EXPECT_EQ(NyxTest_GetTrayIcons().size(), 1u);
  EXPECT_EQ(app->GetProfileInt("Disable", "SystemTray", -1), 0);
  EXPECT_TRUE(app->SetSystemTray(FALSE, FALSE));
  EXPECT_TRUE(NyxTest_GetTrayIcons().empty());
  // Without a task bar there is nothing to show, and that is no failure.
  NyxTest_SetTaskbar(FALSE);
  EXPECT_TRUE(app->SetSystemTray(TRUE, FALSE));
  EXPECT_TRUE(NyxTest_GetTrayIcons().empty());
  // No icon: a close ends the program.
  HWND frame = FrameWnd();
  Frame()->SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(frame));
  app->m_pMainWnd = nullptr;
}

TEST(TrayTip, LongTipsAreCutAtACharacterBoundary) {
  struct Case {
    std::string tip;
    size_t kept;
  } cases[] = {{std::string(200, 'a'), 127},
               {std::string(126, 'a') + "\xC3\xA9", 126},       // a two-byte character across the end
               {std::string(125, 'a') + "\xE2\x82\xAC", 125},   // a three-byte one
               {std::string(125, 'a') + "\xC3\xA9", 127},       // fits exactly
               {"short", 5},
               {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(Utf8PrefixLength(c.tip.c_str(), 127), c.kept) << c.tip.size();

  NyxTest_SetTaskbar(TRUE);
  CTrayNotifyIcon icon;
  std::string tip = std::string(126, 'x') + "\xC3\xA9 and more";
  ASSERT_TRUE(icon.Create(nullptr, 7, tip.c_str(), nullptr, WM_USER));
  EXPECT_EQ(std::string(icon.GetData().szTip), std::string(126, 'x'));
  EXPECT_EQ(icon.GetData().cbSize, 488u);
  icon.Remove();
  EXPECT_EQ(icon.GetIcon(), nullptr);
  NyxTest_SetTaskbar(FALSE);
}

}  // namespace
}  // namespace nyxtest
