// The script command OPTION as a script uses it: display switches and the
// colour written to the profile, the base font, the menu bar and its
// entries, and commands switched off by name or number.
#include <DOLVControl.h>
#include <NyxDocs.h>
#include <NyxScript.h>
#include <NyxView.h>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;

// Runs OPTION commands one at a time through the fixture and checks what they leave behind:
// profile keys, the document's background colour, the application's table of enabled commands, and
// the main menu. The profile, command switches and menu keep their state from one command to the
// next within a test, so many checks build on the commands before them. Refused commands are
// recognised by unchanged state, by the text they report, or by both.
class ScriptOptionTest : public DocTest {
 protected:
  // An absent key reads as "(none)", so it cannot pass for a stored value or an empty one.
  std::string Profile(const char* section, const char* key) {
    return (LPCSTR)app->GetProfileString(section, key, "(none)");
  }
};

TEST_F(ScriptOptionTest, OptionsWriteTheirProfileKeys) {
  struct Case {
    const char* command;
    const char* section;
    const char* key;
    const char* value;  // "(none)": nothing written
  };
  // The rows share one profile and run in order, so a refused row expects the value an earlier row
  // stored. Colours are kept as one decimal number with red in the lowest byte: 1 2 3 gives 1 +
  // 2*256 + 3*65536 = 197121, which the two refused BGCOLOR rows must leave in place.
  const Case cases[] = {
      {"OPTION TEXT on", "Options", "SHOWTEXT", "1"},
      {"OPTION TEXT OFF", "Options", "SHOWTEXT", "0"},
      {"OPTION FONTS ON", "Options", "SHOWFONTS", "1"},
      {"OPTION LINESTYLES OFF", "Options", "SHOWLINESTYLE", "0"},
      {"OPTION DIMENSIONS OFF", "Options", "SHOWDIMENSION", "0"},
      {"OPTION FILLING ON", "Options", "SHOWFILL", "1"},
      {"OPTION XREF OFF", "Options", "SHOWXREFS", "0"},
      {"OPTION FILLING YES", "Options", "SHOWFILL", "1"},  // refused: unchanged
      {"OPTION RASTERDISPLAY FIT", "Options", "RASTERFIT", "1"},
      {"OPTION RASTERDISPLAY full", "Options", "RASTERFIT", "0"},
      {"OPTION BGCOLOR 255 0 0", "UI Colors", "BKCOLOR", "255"},
      {"OPTION BGCOLOR 0 0 255", "UI Colors", "BKCOLOR", "16711680"},
      {"OPTION BGCOLOUR 1 2 3", "UI Colors", "BKCOLOR", "197121"},
      {"OPTION BGCOLOR 256 0 0", "UI Colors", "BKCOLOR", "197121"},  // refused
      {"OPTION BGCOLOR 1 2", "UI Colors", "BKCOLOR", "197121"},      // refused
  };
  for (const Case& c : cases) {
    Run(c.command);
    EXPECT_EQ(Profile(c.section, c.key), c.value) << c.command;
  }
}

TEST_F(ScriptOptionTest, BackgroundColourReachesTheDocument) {
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  Run("OPTION BGCOLOR 0 0 255");
  EXPECT_EQ(Doc()->GetBackgroundColor(), RGB(0, 0, 255));
}

TEST_F(ScriptOptionTest, BaseFontWritesTheFontRecord) {
  Run("OPTION BASEFONT Arial BOLD 10");
  EXPECT_EQ(Profile("BaseFont", "Face"), "Arial");
  EXPECT_EQ(Profile("BaseFont", "Weight"), "700");
  EXPECT_EQ(Profile("BaseFont", "IsItalic"), "0");
  // Only the sign is checked; a missing key would make stoi throw on "(none)".
  EXPECT_LT(std::stoi(Profile("BaseFont", "Size")), 0);
  Run("OPTION BASEFONT Serif bold-italic 12");
  EXPECT_EQ(Profile("BaseFont", "IsItalic"), "1");
  EXPECT_EQ(Profile("BaseFont", "Weight"), "700");
  // Serif is already stored by the command before, so the refusal shows in the report.
  Run("OPTION BASEFONT Serif HEAVY 12");
  EXPECT_EQ(Profile("BaseFont", "Face"), "Serif");
  EXPECT_TRUE(Reported("unknown font style"));
}

TEST_F(ScriptOptionTest, CommandsAreSwitchedOffByNameOrNumber) {
  constexpr UINT kPrint = 57607;
  Run("OPTION MENUITEM DISABLE all ID_FILE_PRINT");
  EXPECT_FALSE(app->IsCommandEnabled(kPrint));
  report.clear();
  Run("OPTION MENUITEM ENABLE ALL 57607");
  EXPECT_FALSE(app->IsCommandEnabled(kPrint)) << "numbers from 32000 up name no command";
  Run("OPTION MENUITEM ENABLE ALL id_file_print");
  EXPECT_TRUE(app->IsCommandEnabled(kPrint));
  // 31999 is the highest number accepted; the print command lies above it and is reached by name
  // only.
  Run("OPTION MENUITEM DISABLE all 31999");
  EXPECT_FALSE(app->IsCommandEnabled(31999));
  // Emptied so that the message looked for below can only come from the 40000 command.
  report.clear();
  Run("OPTION MENUITEM DISABLE all 40000");
  EXPECT_TRUE(app->IsCommandEnabled(40000));
  EXPECT_TRUE(Reported("names no command"));

  EXPECT_EQ(LookupScriptCommandId("id_view_zoom_pgwidth"), 40031u);
  EXPECT_EQ(LookupScriptCommandId("ID_COLLAB_CREATE_PNG"), 41282u);
  // Zero means no command, both for an unknown name and for the number 0.
  EXPECT_EQ(LookupScriptCommandId("ID_NOT_A_COMMAND"), 0u);
  EXPECT_EQ(LookupScriptCommandId("0"), 0u);
}

TEST_F(ScriptOptionTest, MenuEntriesAndTheMenuBar) {
  HMENU menu = app->GetMainMenuHandle();
  ASSERT_NE(menu, nullptr);
  int entries = ::GetMenuItemCount(menu);
  // Position 1 must exist, because GetMenuState returns all bits set for a missing entry, which
  // would read as grayed.
  ASSERT_GT(entries, 1);
  Run("OPTION MENU DELETE 99");
  EXPECT_EQ(::GetMenuItemCount(app->GetMainMenuHandle()), entries);
  Run("OPTION MENU DISABLE 1");
  EXPECT_TRUE(::GetMenuState(app->GetMainMenuHandle(), 1, MF_BYPOSITION) & MF_GRAYED);
  Run("OPTION MENU ENABLE 1");
  EXPECT_FALSE(::GetMenuState(app->GetMainMenuHandle(), 1, MF_BYPOSITION) & MF_GRAYED);
  HMENU first = ::GetSubMenu(app->GetMainMenuHandle(), 0);
  int items = ::GetMenuItemCount(first);
  // Positions count from 0: the first entry of the first menu goes, before that whole menu is
  // deleted below.
  Run("OPTION MENUITEM DELETE 0 0");
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(app->GetMainMenuHandle(), 0)), items - 1);
  Run("OPTION MENU DELETE 0");
  EXPECT_EQ(::GetMenuItemCount(app->GetMainMenuHandle()), entries - 1);

  Run("OPTION MENU OFF");
  EXPECT_EQ(::GetMenu(Frame()->GetSafeHwnd()), nullptr);
  Run("OPTION MENU ON");
  EXPECT_NE(app->GetMainMenuHandle(), nullptr);
}

}  // namespace
