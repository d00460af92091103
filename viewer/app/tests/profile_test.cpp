// Feature switches from the site file and the profile, the profile paths,
// the managed-memory file, the saved layouts and the language at exit.
#include <NyxLibrary.h>
#include <NyxMainFrm.h>
#include <NyxToolbars.h>
#include <baseio.h>

#include "app_fixture.h"

namespace {

using ProfileTest = nyxtest::AppTest;

// The site file lies beside the program; each test writes and removes its own.
struct SiteFile {
  // Set before the constructor's body runs, which writes to it. The tests create the file ahead of
  // MakeApp() and the switches' first read.
  nyxtest::fs::path path = nyxtest::ProgramFolder() / "nyxwinreg.ini";
  explicit SiteFile(const std::string& text) { nyxtest::WriteText(path, text); }
  // Runs on an early return from a failed ASSERT too; a file left behind would lock features in
  // later tests.
  ~SiteFile() { nyxtest::fs::remove(path); }
};

TEST_F(ProfileTest, SiteLocksWinOverTheProfile) {
  SiteFile site("[Disable]\nPrint=1\nMail=0\nConvert=-1\n");
  MakeApp();
  app->WriteProfileString("Disable", "Print", "0");
  app->WriteProfileString("Disable", "Mail", "1");
  app->WriteProfileString("Disable", "Convert", "-1");
  app->WriteProfileString("Disable", "SystemTray", "1");
  app->ReadFeatureSwitches();
  struct Case {
    const char* name;
    int state;
  };
  // 2 is a site lock, 1 a switch set by the profile, 0 not disabled. Print stays locked although
  // the profile says 0, Mail=0 in the site file leaves the choice to the profile, and -1 does not
  // disable. Names match in any case, and unknown ones give 0.
  const Case first[] = {{"Print", 2}, {"print", 2}, {"Mail", 1}, {"Convert", 0}, {"SystemTray", 1},
                        {"Browse", 0}, {"NoSuchSwitch", 0}};
  for (const Case& c : first) EXPECT_EQ(app->IsFeatureDisabled(c.name), c.state) << c.name;

  // Later reads: the profile changes everything but the locks and the tray.
  app->WriteProfileString("Disable", "Print", "0");
  app->WriteProfileString("Disable", "Mail", "0");
  app->WriteProfileString("Disable", "SystemTray", "0");
  app->WriteProfileString("Disable", "Browse", "1");
  app->ReadFeatureSwitches();
  // SystemTray keeps the 1 of the first read although the profile now says 0, while Mail and
  // Browse follow their new values.
  const Case later[] = {{"Print", 2}, {"Mail", 0}, {"SystemTray", 1}, {"Browse", 1}};
  for (const Case& c : later) EXPECT_EQ(app->IsFeatureDisabled(c.name), c.state) << c.name;
}

TEST_F(ProfileTest, DisabledCommandsFollowTheProfileNotTheSite) {
  SiteFile site("[Disable]\nLaunch=1\n");
  MakeApp();
  app->WriteProfileString("Disable", "Browse", "1");
  app->ReadFeatureSwitches();
  app->ApplyDisabledCommands();
  // The one Browse switch governs all three commands.
  for (UINT id : {ID_FILE_BROWSE, ID_FILE_NEXT, ID_FILE_PREVIOUS}) EXPECT_FALSE(app->IsCommandEnabled(id)) << id;
  EXPECT_TRUE(app->IsCommandEnabled(ID_FILE_LAUNCH)) << "a site lock alone does not disable the command";
  app->WriteProfileString("Disable", "Browse", "0");
  // ReadFeatureSwitches() is not called again: the new value must take effect through this call
  // alone.
  app->ApplyDisabledCommands();
  EXPECT_TRUE(app->IsCommandEnabled(ID_FILE_BROWSE));

  // The result does not tell whether the state changed. It is true for the first call on this id
  // and false afterwards, even for the call that enables the command again.
  EXPECT_TRUE(app->SetCommandEnabled(40000, FALSE)) << "absent before";
  EXPECT_FALSE(app->IsCommandEnabled(40000));
  EXPECT_FALSE(app->SetCommandEnabled(40000, FALSE));
  EXPECT_FALSE(app->SetCommandEnabled(40000, TRUE));
  EXPECT_TRUE(app->IsCommandEnabled(40000));
}

TEST_F(ProfileTest, ProfileValuesAndPaths) {
  MakeApp();
  EXPECT_TRUE(WriteProfileDouble("Options", "Scale", 1.0 / 3));
  EXPECT_EQ(app->GetProfileString("Options", "Scale", ""), CString("0.3333333333"));
  // The value is stored with ten digits, so the rounded number is what comes back; 1.0 / 3 itself
  // would not compare equal.
  EXPECT_DOUBLE_EQ(app->GetProfileDouble("Options", "Scale", 2), 0.3333333333);
  EXPECT_DOUBLE_EQ(app->GetProfileDouble("Options", "Missing", 2.5), 2.5);
  // Room for three characters and the terminator: the buffer gets the cut "0.3", while the
  // returned string is whole.
  char small[4];
  EXPECT_EQ(app->GetProfileStringBuf("Options", "Scale", "", small, sizeof small), CString("0.3333333333"));
  EXPECT_STREQ(small, "0.3");
  app->DeleteProfileKey("Options", "Scale");
  EXPECT_EQ(app->GetProfileString("Options", "Scale", "gone"), CString("gone"));

  struct Case {
    const char* profile;
    std::string full;
  };
  // A bare name gets the configuration folder, a full path stays, and backslashes become slashes
  // with the drive letter kept.
  const Case cases[] = {
      {"my.ini", (dir / "config" / "my.ini").string()},  // a bare name: where the INI functions look
      {"/etc/x/my.ini", "/etc/x/my.ini"},
      {"C:\\x\\my.ini", "C:/x/my.ini"},
  };
  for (const Case& c : cases) {
    // The program object owns this string as malloc memory, so it is freed and replaced by a
    // strdup copy, never by a literal.
    free(const_cast<char*>(app->m_pszProfileName));
    app->m_pszProfileName = strdup(c.profile);
    EXPECT_EQ(std::string(app->GetFullProfilePath()), c.full) << c.profile;
  }
}

TEST_F(ProfileTest, OnlyOwnTemporaryFilesAreDeletedAtStart) {
  nyxtest::fs::path tmp = dir / "tmp";
  nyxtest::fs::path other = dir / "elsewhere";
  struct Case {
    nyxtest::fs::path file;
    std::string setting;
    bool deleted;
  };
  // Both the folder and the name must fit before a file is deleted. The last path begins with the
  // temporary folder but leaves it through "..", so comparing the beginning of the path would not
  // be enough.
  const Case cases[] = {
      {tmp / "pan1a2b3c.tmp", (tmp / "pan1a2b3c.tmp").string(), true},
      {other / "pan1a2b3c.tmp", (other / "pan1a2b3c.tmp").string(), false},
      {tmp / "notes.txt", (tmp / "notes.txt").string(), false},
      {other / "pan9.tmp", (tmp / ".." / "elsewhere" / "pan9.tmp").string(), false},
  };
  for (const Case& c : cases) {
    nyxtest::WriteText(c.file, "keep me");
    MakeApp();
    // The leftover file and its key are dealt with even when managed memory is off.
    app->WriteProfileString("Options", "ManageMemoryUsage", "0");
    app->WriteProfileString("Options", "MngTempFname", c.setting.c_str());
    app->InitManagedMemory();
    EXPECT_EQ(!nyxtest::fs::exists(c.file), c.deleted) << c.setting;
    EXPECT_EQ(app->GetProfileString("Options", "MngTempFname", "none"), CString("none")) << "the key goes";
  }

  // With managed memory on, a new name of our own is made and removed at exit.
  MakeApp();
  app->WriteProfileString("Options", "ManageMemoryUsage", "1");
  app->InitManagedMemory();
  CString made = app->GetProfileString("Options", "MngTempFname", "");
  EXPECT_TRUE(nyxtest::fs::exists((LPCSTR)made));
  // Only the sign is checked, as the amount depends on the machine.
  EXPECT_EQ(app->GetProfileString("Options", "MaxManagedMemUsage", "").Left(1), CString("-"))
      << "the negated half of the available memory";
  app->CleanupManagedMemory();
  EXPECT_FALSE(nyxtest::fs::exists((LPCSTR)made));
}

TEST_F(ProfileTest, SavedToolbarLayoutsStayWithoutALanguageChange) {
  const char* key = "Software\\Halvern\\NYXWin1.0\\Workspace";
  struct Case {
    const char* traName;  // null: no key at all
    bool wiped;
  };
  // An absent or empty name counts as no change, like "en.tra"; only "de.tra" wipes the layouts.
  const Case cases[] = {{nullptr, false}, {"", false}, {"en.tra", false}, {"de.tra", true}};
  for (const Case& c : cases) {
    CPanRegistry reg;
    ASSERT_TRUE(reg.OpenKey(HKEY_CURRENT_USER, key, TRUE));
    reg.Close();
    MakeApp();
    // A null value deletes the entry, which gives the case without a key.
    app->WriteProfileString("Options", "TRA_NAME", c.traName);
    app.reset();  // the destructor decides
    // Opened without the TRUE used above, so that the check does not itself create the key.
    EXPECT_EQ(!reg.OpenKey(HKEY_CURRENT_USER, key), c.wiped) << (c.traName ? c.traName : "(none)");
  }
}

// The toolbars of the last run come back at the next start, saved where the
// language change at exit wipes them.
TEST_F(ProfileTest, ToolbarLayoutsOfTheLastRunComeBackUntilTheLanguageChanges) {
  // Looked up on each call, because every Start() brings a new program object and main window.
  auto mainBar = [this]() -> CBCGPToolBar* {
    auto* frame = dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd);
    return frame && frame->GetToolbars()
               ? DYNAMIC_DOWNCAST(CBCGPToolBar, frame->GetToolbars()->GetToolbarWnd(CNyxToolbars::kViewMain))
               : nullptr;
  };
  // Separators become 0, so their positions are compared too. A null bar gives an empty list.
  auto buttons = [](CBCGPToolBar* bar) {
    std::vector<UINT> ids;
    for (int i = 0; bar && i < bar->GetCount(); ++i) ids.push_back(bar->GetButton(i)->IsSeparator() ? 0 : bar->GetButton(i)->m_nID);
    return ids;
  };
  // Ends the run as the user does: the main window closes, then the program.
  auto closeAndExit = [this](const char* traName) {
    // The language is written while the program object still exists, since its destructor compares
    // it and wipes the layouts after the closing window has saved them.
    app->WriteProfileString("Options", "TRA_NAME", traName);
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    Stop();
    app.reset();
  };
  ASSERT_TRUE(Start("-nologo"));
  ASSERT_NE(mainBar(), nullptr);
  // Kept for the third run, which must show this toolbar again after the wipe.
  std::vector<UINT> defaults = buttons(mainBar());
  ASSERT_GT(defaults.size(), 2u);
  mainBar()->RemoveButton(0);
  std::vector<UINT> changed = buttons(mainBar());
  closeAndExit("en.tra");
  CPanRegistry reg;
  EXPECT_TRUE(reg.OpenKey(HKEY_CURRENT_USER, "Software\\" + CNyxApp::GetToolkitRegistryKey() + "\\Workspace"))
      << "saved under the toolkit's key";
  reg.Close();

  ASSERT_TRUE(Start("-nologo"));
  EXPECT_EQ(buttons(mainBar()), changed) << "the user's toolbar is back";
  closeAndExit("de.tra");  // another language: the saved layouts go
  EXPECT_FALSE(reg.OpenKey(HKEY_CURRENT_USER, "Software\\" + CNyxApp::GetToolkitRegistryKey() + "\\Workspace"));

  ASSERT_TRUE(Start("-nologo"));
  EXPECT_EQ(buttons(mainBar()), defaults) << "the toolbar of a fresh start";
}

TEST_F(ProfileTest, NamedLibrariesComeOnlyFromTheProgramFolder) {
  std::string folder = nyxtest::ProgramFolder().string() + "/";
  struct Case {
    const char* name;
    std::string path;
  };
  // Only the last part of the name is kept, whichever slash divides it, and is put behind the
  // program folder. An empty name or ".." leaves no file name and gives an empty path.
  const Case cases[] = {
      {"oemhook.dll", folder + "oemhook.dll"},
      {"../lib/evil.dll", folder + "evil.dll"},
      {"/usr/lib/evil.dll", folder + "evil.dll"},
      {"C:\\dms\\dms.dll", folder + "dms.dll"},
      {"", ""},
      {"..", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(NyxProgramLibraryPath(c.name)), c.path) << c.name;

  // A library in the working folder is not found by its bare name.
  nyxtest::fs::copy_file(nyxtest::ProgramFolder() / "plg_nyxtest.dll", dir / "stray.dll",
                         nyxtest::fs::copy_options::overwrite_existing);
  // The working folder belongs to the whole process, so it is restored for the tests that follow.
  std::string cwd = nyxtest::fs::current_path();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // An EXPECT, so that the folder is restored below even when this check fails.
  EXPECT_EQ(NyxLoadProgramLibrary("stray.dll"), nullptr);
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

}  // namespace
