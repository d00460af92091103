// GoRegister over a scratch registry: the handler's registration program,
// the extensions offered, the user's changes and what is written.
#include <gtest/gtest.h>

#include <afxresponder.h>
#include <sys/stat.h>
#include <win32/registry.h>
#include <win32/systest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "regmodule.h"

namespace fs = std::filesystem;
using namespace regmodule;

namespace {

// Drives GoRegister with modal dialogs answered by callbacks and message boxes collected in a
// vector, then compares the registry and the files left behind with what the user's choices should
// produce. The fixture sets up known associations and a script that stands for the registration
// program and notes its arguments. Further tests cover the confirmation's comparison, the built
// registration program and the limits of the extension table without opening a dialog. Missing
// keys read as "(none)", which keeps them apart from keys with an empty value.
std::string Default(const char* key) {
  char value[300] = {};
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return "(none)";
  return value;
}

// SetUp prepares the folder, search path and registry; a test then installs its modal responder
// and calls Run. The responders capture locals of the test or the fixture itself, so TearDown has
// to remove them.
class GoRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: the registration program runs on its own and may
    // still be writing into the folder of the test before.
    root = fs::absolute(std::string("regmodule_run_") +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // A blank in the program's folder: every path must stay one word.
    fs::create_directories(root / "prog dir");
    program = (root / "prog dir" / "nyxwin").string();
    // The content doesn't matter; GoRegister only needs to find the file beside the program.
    std::ofstream(root / "prog dir" / "rozivoze.dll") << "x";
    // The registration program, beside the program, writes each argument it
    // was given on a line of its own.
    tool = root / "prog dir" / "qvdllreg";
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (root / "qv.txt").string() << "'\n";
    fs::permissions(tool, fs::perms::owner_all);
    // A program of that name on the search path must not be the one started.
    fs::create_directories(root / "bin");
    // If this decoy were started it would create wrong.txt, which the first test checks for. Its
    // folder goes first on the search path, so a lookup there would find it.
    std::ofstream(root / "bin" / "qvdllreg.exe") << "#!/bin/sh\ntouch '" << (root / "wrong.txt").string() << "'\n";
    fs::permissions(root / "bin" / "qvdllreg.exe", fs::perms::owner_all);
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((root / "bin").string() + ":" + oldPath).c_str(), 1);
    // Subkeys come before their parents, because RegDeleteKeyA doesn't delete a key that still has
    // subkeys.
    for (const char* key : {".dwg", ".DXF", ".dxf", ".txt", ".rtf", ".json", "Sorvano.Document\\shell\\print\\command",
                            "Sorvano.Document\\shell\\print\\ddeexec", "Sorvano.Document\\shell\\print",
                            "Sorvano.Document\\shell", "Sorvano.Document"})
      RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
    RegSetValueA(HKEY_CLASSES_ROOT, ".dwg", REG_SZ, "Sorvano.Document", 16);
    RegSetValueA(HKEY_CLASSES_ROOT, ".DXF", REG_SZ, "sorvano.document", 16);  // other case: not ours
    RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtfile", 7);
    // Records each message instead of showing it, so tests can check both the texts and their
    // number.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    setenv("PATH", oldPath.c_str(), 1);
  }
  void Run(const char* handler = "rozivoze.dll") {
    GoRegister(nullptr, nullptr, "Sorvano.Document", "File Types", "View it", program.c_str(), "{AB-12}", handler);
  }
  // The registration program runs on its own after GoRegister returns, so this polls for its file
  // for up to 200 times 10 ms, about two seconds. The extra 20 ms gives the script time to finish
  // writing after the file appears.
  std::vector<std::string> QuickViewArguments() {
    for (int i = 0; i < 200 && !fs::exists(root / "qv.txt"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(root / "qv.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  CWinApp app{"RegModuleTest"};
  fs::path root, tool;
  std::string program, oldPath;
  std::vector<std::string> messages;
};

}  // namespace

TEST_F(GoRegisterTest, ChangedExtensionsAreConfirmedAndWrittenWithThePrintVerb) {
  std::vector<std::string> listed, selected, confirmed;
  // One responder serves both dialogs, told apart by their type; the sheet comes first, then the
  // confirmation.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* sheet = dynamic_cast<CPropertySheet*>(w)) {
      auto* page = static_cast<CFPPage*>(sheet->GetActivePage());
      CListBox* list = page->m_pList;
      for (int i = 0; i < list->GetCount(); ++i) {
        CString t;
        list->GetText(i, t);
        listed.emplace_back(t);
        if (list->GetSel(i) > 0) selected.emplace_back(t);
      }
      // .dwg off, .rtf on.
      list->SetSel(list->FindStringExact(-1, ".dwg"), FALSE);
      list->SetSel(list->FindStringExact(-1, ".rtf"), TRUE);
      // The selected flags are set only in the page's data exchange, so OK is pressed on the sheet
      // as well as returned.
      sheet->PressButton(PSBTN_OK);
      return IDOK;
    }
    if (auto* dlg = dynamic_cast<CConfirmDlg*>(w)) {
      // The number repeats kConfirmListId, which is private to the source file of the dialogs.
      auto* list = static_cast<CListBox*>(dlg->GetDlgItem(1001));
      for (int i = 0; i < list->GetCount(); ++i) {
        CString t;
        list->GetText(i, t);
        confirmed.emplace_back(t);
      }
      return IDOK;
    }
    return IDCANCEL;
  });
  Run();
  // A single line shows that the blanks in the description and in the folder did not split the
  // argument.
  EXPECT_EQ(QuickViewArguments(),
            std::vector<std::string>{"{AB-12};View it;" + (root / "prog dir" / "rozivoze.dll").string()});
  EXPECT_FALSE(fs::exists(root / "wrong.txt"));
  // Our .dwg once, driver extensions in either case merged, others' types not offered.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ".dwg"), 1);
  // Either spelling may be listed, but not both, as the table holds names unique ignoring case.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ".DXF") + std::count(listed.begin(), listed.end(), ".dxf"), 1);
  EXPECT_NE(std::find(listed.begin(), listed.end(), ".rtf"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), ".txt"), listed.end());
  // Only .dwg starts selected: the value of .DXF differs from the ProgID in case and so doesn't
  // count as an association.
  EXPECT_EQ(selected, std::vector<std::string>{".dwg"});
  EXPECT_EQ(confirmed, (std::vector<std::string>{".dwg", ".rtf"}));
  // The key still exists with an empty value; a deleted key would read as "(none)".
  EXPECT_EQ(Default(".dwg"), "");
  EXPECT_EQ(Default(".rtf"), "Sorvano.Document");
  EXPECT_EQ(Default(".DXF"), "sorvano.document");
  EXPECT_EQ(Default("Sorvano.Document\\shell\\print\\command"), "\"" + program + "\" /p \"%1\"");
  EXPECT_EQ(Default("Sorvano.Document\\shell\\print\\ddeexec"), "FILE OPEN \"%1\"; PRINT");
  EXPECT_TRUE(messages.empty());
}

TEST_F(GoRegisterTest, NothingChangedOrCancelledWritesNothing) {
  struct Case {
    const char* what;
    INT_PTR sheet, confirm;
    bool change;
  } cases[] = {{"OK without a change", IDOK, IDOK, false},
               {"cancelled sheet", IDCANCEL, IDOK, true},
               {"cancelled confirmation", IDOK, IDCANCEL, true}};
  // The registry isn't reset between the cases, so each one also relies on the one before having
  // written nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int confirms = 0;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (auto* sheet = dynamic_cast<CPropertySheet*>(w)) {
        auto* page = static_cast<CFPPage*>(sheet->GetActivePage());
        // Selecting everything adds the driver extensions, while .dwg stays associated, so there
        // is a difference to confirm.
        if (c.change) page->m_pList->SetSel(-1, TRUE);
        if (c.sheet == IDOK) sheet->PressButton(PSBTN_OK);
        return c.sheet;
      }
      ++confirms;
      return c.confirm;
    });
    Run();
    // The confirmation opens only after OK with a change, so the three cases expect 0, 0 and 1.
    EXPECT_EQ(confirms, c.change && c.sheet == IDOK ? 1 : 0);
    EXPECT_EQ(Default(".dwg"), "Sorvano.Document");
    EXPECT_EQ(Default(".rtf"), "(none)");
    // The print verb stays unwritten too, since it follows the same confirmation.
    EXPECT_EQ(Default("Sorvano.Document\\shell\\print\\command"), "(none)");
  }
}

TEST_F(GoRegisterTest, AMissingHandlerStopsBeforeAnythingRuns) {
  int opened = 0;
  AfxSetModalResponder([&](CWnd*) -> INT_PTR {
    ++opened;
    return IDCANCEL;
  });
  // The handler file is checked before the registration program is looked up, so this message
  // names the handler.
  Run("missing.dll");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The file missing.dll was not found.");
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(fs::exists(root / "qv.txt"));
  // Without the registration program beside the program the run ends too,
  // whatever the search path holds.
  fs::remove(tool);
  Run();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "The file qvdllreg.exe was not found.");
  EXPECT_EQ(opened, 0);
}

TEST(ConfirmList, NamesTheEntriesWhoseFlagsDiffer) {
  // The four rows cover every combination of the two flags; only .b (1, 0) and .c (0, 1) differ.
  AssocEntry entries[4] = {{".a", 1, 1}, {".b", 1, 0}, {".c", 0, 1}, {".d", 0, 0}};
  CConfirmDlg dlg;
  EXPECT_TRUE(dlg.FillFrom(entries, 4));
  ASSERT_EQ(dlg.m_texts.GetCount(), 2);
  EXPECT_STREQ(dlg.m_texts.GetHead(), ".b");
  EXPECT_STREQ(dlg.m_texts.GetTail(), ".c");
  CConfirmDlg none;
  // With a count of 1 only .a is looked at, and its flags are equal.
  EXPECT_FALSE(none.FillFrom(entries, 1));
  EXPECT_FALSE(none.FillFrom(nullptr, 4));
  EXPECT_FALSE(none.FillFrom(entries, 0));
}

TEST(QuickViewRegistration, TheRegistrationProgramRecordsTheHandlerUnderItsClassId) {
  const std::string tool = std::string(NYX_BINARY_DIR) + "/bin/qvdllreg";
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{QV-1}\\InprocServer32");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{QV-1}");
  // Here the built program runs, not the script. std::system waits for it, so the keys can be read
  // at once, and the single quotes keep semicolons and blanks within one shell word.
  ASSERT_EQ(std::system(("'" + tool + "' '{QV-1};Nyx quick view;/opt/nyx dir/rozivoze.dll'").c_str()), 0);
  EXPECT_EQ(Default("CLSID\\{QV-1}"), "Nyx quick view");
  EXPECT_EQ(Default("CLSID\\{QV-1}\\InprocServer32"), "/opt/nyx dir/rozivoze.dll");
  // A text without its three fields is refused and writes nothing.
  EXPECT_NE(std::system(("'" + tool + "' '{QV-2}' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(Default("CLSID\\{QV-2}"), "(none)");
}

TEST(AssociationTable, HoldsAtMost1024UniqueExtensions) {
  CWinApp app{"RegModuleTableTest"};
  auto page = std::make_unique<CFPPage>();
  EXPECT_TRUE(page->Add(".dwg", 1));
  EXPECT_FALSE(page->Add(".DWG", 0));  // unique ignoring case
  // With .dwg already in place, .x1 to .x1023 fill the remaining 1023 places exactly.
  for (int i = 1; i < kMaxEntries; ++i) ASSERT_TRUE(page->Add((".x" + std::to_string(i)).c_str(), 0)) << i;
  EXPECT_EQ(page->m_nCount, kMaxEntries);
  // The name is new, so the refusal comes from the full table and not from the duplicate check.
  EXPECT_FALSE(page->Add(".one-too-many", 0));
  EXPECT_EQ(page->m_nCount, kMaxEntries);
  EXPECT_STREQ(page->m_entries[kMaxEntries - 1].name, ".x1023");
}
