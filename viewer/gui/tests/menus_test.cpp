// Menus, accelerator tables and their translation: the menu and the
// accelerators of every document type, the toolbar drop-downs against the
// menu buttons, and menus shown in another language.
#include <NyxCmdDefs.h>
#include <NyxMenus.h>
#include <gtest/gtest.h>
#include <uilang.h>

#include <string>
#include <vector>

namespace {

std::string Text(HMENU menu, int position) {
  char buffer[256] = {};
  ::GetMenuStringA(menu, (UINT)position, buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

std::vector<std::string> TopLevel(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    if (::GetSubMenu(menu, i)) out.push_back(Text(menu, i));
  return out;
}

// Command items of a menu and its popups.
int Commands(HMENU menu) {
  int n = 0;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) n += Commands(sub);
    else if (::GetMenuItemID(menu, i) != 0) ++n;
  }
  return n;
}

bool Holds(HMENU menu, UINT id) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (sub ? Holds(sub, id) : ::GetMenuItemID(menu, i) == id) return true;
  }
  return false;
}

struct Menus : ::testing::Test {
  static void SetUpTestSuite() { NyxRegisterMenus(); }
  void TearDown() override {
    CTranslationUtils::SetCurLang("en");
    for (HMENU m : loaded) ::DestroyMenu(m);
  }
  HMENU Load(UINT id) {
    HMENU m = AfxLoadMenu(id);
    if (m) loaded.push_back(m);
    return m;
  }
  std::vector<HMENU> loaded;
};

const std::vector<std::string> kViewerPopups = {"MS_FILE",  "MS_EDIT",     "MS_VIEW",    "MS_MANIPULATE",
                                                "MS_ANALYSIS", "MS_POPUP_NYXMARKUP_MARKUP", "MS_COLLABORATE",
                                                "MS_TOOLS", "MS_OPTIONS",  "MS_WINDOW",  "MS_HELP"};

TEST_F(Menus, EveryDocumentTypeHasItsMenuAndAccelerators) {
  struct Case {
    int type;
    BOOL ecad;
    UINT menu;
    UINT accel;
    std::vector<std::string> popups;
    UINT holds;  // a command of that kind of document
  };
  const Case cases[] = {
      {1, FALSE, 8, 20, kViewerPopups, 32094},
      {3, FALSE, 8, 20, kViewerPopups, 32134},
      {1, TRUE, 277, 20, kViewerPopups, 41301},
      {3, TRUE, 277, 20, kViewerPopups, 41148},
      {2, FALSE, 19, 20,
       {"MS_FILE", "MS_EDIT", "MS_VIEW", "MS_MANIPULATE", "MS_ANALYSIS", "MS_OPTIONS", "MS_WINDOW", "MS_HELP"}, 32437},
      {6, FALSE, 160, 20, kViewerPopups, 41004},
      {7, FALSE, 160, 20, kViewerPopups, 32002},
      {8, FALSE, 178, 20,
       {"MS_POPUP_NYX3DCOMPARE_FILE", "MS_POPUP_NYX3DCOMPARE_EDIT", "MS_POPUP_NYX3DCOMPARE_VIEW",
        "MS_POPUP_NYX3DCOMPARE_ANALYSIS", "MS_POPUP_NYX3DCOMPARE_OPTIONS", "MS_POPUP_NYX3DCOMPARE_WINDOW",
        "MS_POPUP_NYX3DCOMPARE_HELP"},
       41145},
      {5, FALSE, 329, 329, {"MS_POPUP_NYXTHUMB_THUMBNAIL", "MS_OPTIONS", "MS_POPUP_NYX3DMARKUP_WINDOW", "MS_HELP"},
       22773},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " ecad " << c.ecad);
    ASSERT_EQ(NyxGetDocMenuId(c.type, c.ecad), c.menu);
    EXPECT_EQ(NyxGetDocAcceleratorId(c.type, c.ecad), c.accel);
    HMENU menu = Load(c.menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TopLevel(menu), c.popups);
    EXPECT_TRUE(Holds(menu, c.holds));
  }
  EXPECT_EQ(NyxGetDocMenuId(9, FALSE), 0u);
  EXPECT_FALSE(Holds(Load(8), 41301)) << "the entity browser is for ECAD designs";
}

TEST_F(Menus, CommandCountsOfTheMenus) {
  const struct {
    UINT menu;
    int commands;
  } cases[] = {{8, 166},  {277, 169}, {19, 54}, {160, 175}, {178, 49}, {329, 21}, {330, 28}, {332, 28},
               {331, 4},  {20, 10},   {16, 189}, {17, 62},  {278, 96}, {259, 114}, {267, 2},  {18, 3},
               {1033, 8}, {1583, 8},  {2015, 8}, {2021, 1}};
  for (const auto& c : cases) {
    HMENU menu = Load(c.menu);
    ASSERT_NE(menu, nullptr) << c.menu;
    EXPECT_EQ(Commands(menu), c.commands) << "menu " << c.menu;
  }
}

TEST_F(Menus, ToolbarDropDownsFollowTheMenuButtons) {
  HMENU popups = Load(nyxmenu::kToolbarPopups);
  ASSERT_NE(popups, nullptr);
  ASSERT_EQ(::GetMenuItemCount(popups), 20);
  EXPECT_EQ(Text(popups, 0), "Line Color");
  EXPECT_EQ(Text(popups, 19), "3D Manipulators");
  int n = 0;
  const UINT* buttons = GetMenuButtonCommands(&n);
  for (int i = 0; i < n; ++i) {
    HMENU popup = ::GetSubMenu(popups, GetMenuButtonPopup(buttons[i]));
    ASSERT_NE(popup, nullptr) << buttons[i];
    if (UINT def = GetMenuButtonDefault(buttons[i])) EXPECT_TRUE(Holds(popup, def)) << buttons[i];
  }
  // Line colours: by layer, hidden, the thirteen colours, more.
  HMENU line = ::GetSubMenu(popups, 0);
  ASSERT_EQ(::GetMenuItemCount(line), 16);
  EXPECT_EQ(::GetMenuItemID(line, 0), 32314u);
  EXPECT_EQ(::GetMenuItemID(line, 2), 32300u);
  EXPECT_EQ(::GetMenuItemID(line, 15), 32313u);
  // The 2D zoom ends with a separator.
  HMENU zoom = ::GetSubMenu(popups, 9);
  EXPECT_EQ(::GetMenuItemID(zoom, 4), 32113u);
  EXPECT_TRUE(::GetMenuState(zoom, 5, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(Menus, AcceleratorTables) {
  auto find = [](UINT table, BYTE virt, WORD key) -> int {
    HACCEL h = AfxLoadAccelerators(table);
    if (!h) return -1;
    ACCEL entries[64];
    int n = ::CopyAcceleratorTable(h, entries, 64);
    for (int i = 0; i < n; ++i)
      if (entries[i].fVirt == virt && entries[i].key == key) return entries[i].cmd;
    return 0;
  };
  const BYTE v = FVIRTKEY, ctrl = FVIRTKEY | FCONTROL, shift = FVIRTKEY | FSHIFT, alt = FVIRTKEY | FALT;
  const struct {
    UINT table;
    BYTE virt;
    WORD key;
    int cmd;
  } cases[] = {
      {20, ctrl, 'Y', 32127},       {20, ctrl, 'C', 57634},        {20, ctrl, VK_INSERT, 57634},
      {20, ctrl, 'F', 32004},       {20, ctrl, 'O', 57601},        {20, ctrl, 'P', 57607},
      {20, v, VK_ADD, 32114},       {20, v, VK_SUBTRACT, 32115},   {20, ctrl, VK_BACK, 40030},
      {20, v, VK_F1, 57670},        {20, shift, VK_F1, 57669},     {20, v, VK_F10, 32028},
      {20, v, VK_F9, 32031},        {20, v, VK_F3, 40032},         {20, v, VK_F6, 57680},
      {20, shift, VK_F6, 57681},    {20, shift, VK_INSERT, 57637}, {20, ctrl, 'V', 57637},
      {20, v, VK_NEXT, 32095},      {20, v, VK_PRIOR, 32097},      {20, alt, VK_RETURN, 32032},
      {20, ctrl, 'Z', 32124},       {20, v, VK_F5, 0},
      {329, v, VK_F5, 57610},       {329, v, VK_RETURN, 22773},    {329, alt, VK_RETURN, 22784},
      {329, ctrl, 'O', 0},
      {2015, v, VK_F1, 57670},      {2015, shift, VK_F1, 57669},
      {30997, v, VK_NEXT, 58114},   {30997, v, VK_PRIOR, 58115},   {30997, v, VK_ESCAPE, 58112},
      {8, ctrl, 'O', -1},  // the 2D documents use the main frame's table
  };
  for (const auto& c : cases)
    EXPECT_EQ(find(c.table, c.virt, c.key), c.cmd) << "table " << c.table << " key " << c.key << " virt " << (int)c.virt;
}

TEST_F(Menus, MenusShowTheTextsOfTheLanguage) {
  CTranslationUtils::AddTexts("de", {{"MS_FILE", "&Datei"},
                                     {"MS_NYXVIEW_FILE_OPEN", "Ö&ffnen..."},
                                     {"MS_POPUP_ZOOM", "&Zoomen"},
                                     {"MS_NYXVIEW_VIEW_ZOOM_IN", "Ver&größern"}});
  CTranslationUtils::SetCurLang("de");
  HMENU menu = Load(8);
  ASSERT_NE(menu, nullptr);
  CTranslationUtils::TranslateMenu(menu);
  EXPECT_EQ(Text(menu, 0), "&Datei");
  EXPECT_EQ(Text(menu, 1), "&Edit") << "English where the language has no text";
  HMENU file = ::GetSubMenu(menu, 0);
  EXPECT_EQ(Text(file, 0), "Ö&ffnen...");
  EXPECT_EQ(::GetMenuItemID(file, 0), 57601u);
  HMENU zoom = ::GetSubMenu(::GetSubMenu(menu, 2), 0);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(Text(::GetSubMenu(menu, 2), 0), "&Zoomen");
  EXPECT_EQ(Text(zoom, 1), "Ver&größern");
  EXPECT_EQ(::GetMenuItemID(zoom, 1), 32114u);

  // In English every document menu item has a text; a key nobody translates stays.
  CTranslationUtils::SetCurLang("en");
  for (UINT id : {8u, 277u, 19u, 160u, 178u, 329u, 20u}) {
    HMENU m = Load(id);
    CTranslationUtils::TranslateMenu(m);
    std::vector<HMENU> todo = {m};
    while (!todo.empty()) {
      HMENU h = todo.back();
      todo.pop_back();
      for (int i = 0; i < ::GetMenuItemCount(h); ++i) {
        if (::GetMenuState(h, i, MF_BYPOSITION) & MF_SEPARATOR) continue;
        if (HMENU sub = ::GetSubMenu(h, i)) todo.push_back(sub);
        std::string t = Text(h, i);
        EXPECT_NE(t.rfind("MS_", 0), 0u) << "menu " << id << ": " << t;
      }
    }
  }
  HMENU popups = Load(nyxmenu::kToolbarPopups);
  CTranslationUtils::TranslateMenu(popups);
  EXPECT_EQ(Text(::GetSubMenu(popups, 6), 0), "WIREFRAME");
  EXPECT_EQ(Text(::GetSubMenu(popups, 0), 2), "Black");
}

}  // namespace
