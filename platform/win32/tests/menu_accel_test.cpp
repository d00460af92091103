// Menus (items found by command through pop-ups, state bits, ownership of
// pop-ups) and accelerator tables (modifier matching).
#include <gtest/gtest.h>
#include <windows.h>
#include <win32/testapi.h>

namespace {

// Builds bar > file > recent, the inner pop-up attached first. Attaching hands a pop-up over to
// its parent, so destroying bar frees all three. A test that detaches a pop-up has to attach it
// again or destroy it itself.
struct MenuTree {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  MenuTree() {
    AppendMenu(recent, MF_STRING, 30, "One");
    AppendMenu(file, MF_STRING, 10, "&Open");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_POPUP, (UINT_PTR)recent, "Recent");
    AppendMenu(bar, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenu(bar, MF_STRING, 20, "&Help");
  }
  ~MenuTree() { DestroyMenu(bar); }
};

TEST(MenuTest, CommandsAreFoundThroughPopups) {
  MenuTree t;
  EXPECT_EQ(GetMenuItemCount(t.bar), 2);
  EXPECT_EQ(GetMenuItemID(t.bar, 0), (UINT)-1);  // a pop-up
  EXPECT_EQ(GetMenuItemID(t.bar, 1), 20u);
  EXPECT_EQ(GetSubMenu(t.bar, 0), t.file);
  // Pop-up state carries the item count in the high byte.
  EXPECT_EQ(GetMenuState(t.bar, 0, MF_BYPOSITION) >> 8, 3u);
  EXPECT_TRUE(GetMenuState(t.file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  // By command, nested items answer from the top menu.
  EXPECT_EQ(EnableMenuItem(t.bar, 30, MF_BYCOMMAND | MF_GRAYED), (UINT)MF_ENABLED);
  EXPECT_EQ(GetMenuState(t.recent, 30, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
  EXPECT_EQ(CheckMenuItem(t.bar, 10, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(t.bar, 10, MF_BYCOMMAND | MF_UNCHECKED), (DWORD)MF_CHECKED);
  char text[16];
  EXPECT_EQ(GetMenuString(t.bar, 30, text, sizeof text, MF_BYCOMMAND), 3);
  EXPECT_STREQ(text, "One");
  // A buffer of 3 holds two characters and the terminator, and the result counts the characters
  // without it.
  EXPECT_EQ(GetMenuString(t.bar, 30, text, 3, MF_BYCOMMAND), 2);  // cut to the buffer
  // Missing items and handles.
  EXPECT_EQ(EnableMenuItem(t.bar, 99, MF_BYCOMMAND), (UINT)-1);
  EXPECT_EQ(GetMenuState(t.bar, 7, MF_BYPOSITION), (UINT)-1);
  EXPECT_FALSE(AppendMenu((HMENU)(UINT_PTR)0x1234, MF_STRING, 1, "x"));
  EXPECT_FALSE(AppendMenu(t.bar, MF_POPUP, (UINT_PTR)0x1234, "bad pop-up"));
}

TEST(MenuTest, RemoveKeepsPopupsDeleteDestroysThem) {
  MenuTree t;
  // Position 2 is recent, after the command and the separator. Removing only detaches it, so the
  // same handle can be inserted again below.
  ASSERT_TRUE(RemoveMenu(t.file, 2, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(t.recent));
  ASSERT_TRUE(InsertMenu(t.file, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)t.recent, "Recent"));
  EXPECT_EQ(GetSubMenu(t.file, 0), t.recent);
  ASSERT_TRUE(DeleteMenu(t.file, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(t.recent));
  ASSERT_TRUE(ModifyMenu(t.bar, 20, MF_BYCOMMAND | MF_STRING, 21, "About"));
  // The item keeps position 1 while its command changes from 20 to 21.
  EXPECT_EQ(GetMenuItemID(t.bar, 1), 21u);
  ASSERT_TRUE(CheckMenuRadioItem(t.bar, 0, 1, 1, MF_BYPOSITION));
  EXPECT_TRUE(GetMenuState(t.bar, 1, MF_BYPOSITION) & MF_CHECKED);
}

TEST(MenuTest, OneDefaultItemPerMenuByPositionOrCommand) {
  MenuTree t;
  EXPECT_EQ(GetMenuDefaultItem(t.file, FALSE, 0), (UINT)-1);
  ASSERT_TRUE(SetMenuDefaultItem(t.file, 0, TRUE));
  EXPECT_EQ(GetMenuDefaultItem(t.file, FALSE, 0), 10u);
  EXPECT_EQ(GetMenuDefaultItem(t.file, TRUE, 0), 0u);
  EXPECT_TRUE(GetMenuState(t.file, 10, MF_BYCOMMAND) & MF_DEFAULT);
  // A command of a pop-up further down is not an item of this menu.
  EXPECT_FALSE(SetMenuDefaultItem(t.file, 30, FALSE));
  ASSERT_TRUE(SetMenuDefaultItem(t.recent, 30, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(t.file, FALSE, 0), 10u) << "each menu keeps its own";
  // An item of -1 clears the default, which also takes MF_DEFAULT off the item that had it.
  ASSERT_TRUE(SetMenuDefaultItem(t.file, (UINT)-1, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(t.file, TRUE, 0), (UINT)-1);
  EXPECT_FALSE(GetMenuState(t.file, 10, MF_BYCOMMAND) & MF_DEFAULT);
}

TEST(AcceleratorTest, KeysWithTheirModifiersBecomeCommands) {
  WNDCLASS wc{};
  // Static because a lambda has to be free of captures to convert to a window procedure.
  static std::vector<UINT> commands;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Packs the command into the low word and the notification code into the high word; a code of
    // 1 marks an accelerator.
    if (m == WM_COMMAND) commands.push_back(LOWORD(w) | (HIWORD(w) << 16));
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "AccelTarget";
  RegisterClass(&wc);
  HWND wnd = CreateWindowEx(0, "AccelTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 100}, {FVIRTKEY, VK_F5, 101}, {0, 'x', 102}};
  HACCEL table = CreateAcceleratorTable(entries, 3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 3);
  struct Case {
    UINT message;
    WPARAM key;
    bool control;
    int translated;
  };
  // Modifiers must match exactly: S without control fails, and so does F5 with it. Entries with
  // FVIRTKEY match key-down messages, the plain 'x' entry matches WM_CHAR, and releasing a key
  // translates nothing.
  const Case cases[] = {{WM_KEYDOWN, 'S', true, 1},  {WM_KEYDOWN, 'S', false, 0}, {WM_KEYDOWN, VK_F5, false, 1},
                        {WM_KEYDOWN, VK_F5, true, 0}, {WM_CHAR, 'x', false, 1},    {WM_KEYUP, 'S', true, 0}};
  for (const Case& c : cases) {
    // Clears the keys left down by the previous case.
    NyxTest_ResetInput();
    NyxTest_SetKeyDown(VK_CONTROL, c.control);
    MSG msg{wnd, c.message, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAccelerator(wnd, table, &msg), c.translated) << c.key << " " << c.control;
  }
  NyxTest_ResetInput();
  // Three of the six cases translate. No pump is needed before this check, as the command is sent
  // and not posted.
  EXPECT_EQ(commands, (std::vector<UINT>{100 | 1u << 16, 101 | 1u << 16, 102 | 1u << 16}));
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // The first call ended the handle, so a second one must report failure.
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  DestroyWindow(wnd);
}

}  // namespace
