// User tools: entries of [Tools] read back whole, deleted and moved; the
// program, script, DDE and library tools run on the active document; the
// Tools menu items; the list and entry dialogs.
#include <NyxTools.h>
#include <NyxView.h>
#include <afxresponder.h>
#include <NyxUserTools.h>
#include <sys/stat.h>
#include <win32/msgbox.h>
#include <win32/process.h>

#include <chrono>
#include <thread>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

// The tool list under test lives in the application's profile, section "Tools", so the helpers and
// the tested code share it: Add writes an entry, MenuTexts and Key read the state back. Add writes
// only the profile, so menus do not follow until something rebuilds them.
class UserToolsTest : public DocTest {
 protected:
  void TearDown() override {
    // The responder set by CollectBoxes holds this fixture's pointer, so it is dropped before the
    // base class takes the application down.
    NyxTest_SetMessageBoxResponder({});
    DocTest::TearDown();
  }
  std::string Key(const char* key) { return (LPCSTR)app->GetProfileString("Tools", key, "<none>"); }
  void Add(int kind, const char* text, const char* value1, const char* value2 = "", const char* value3 = "") {
    CToolEntry e;
    e.m_nKind = kind;
    e.m_strMenuText = text;
    e.m_strValue1 = value1;
    e.m_strValue2 = value2;
    e.m_strValue3 = value3;
    // The old count is the index of the new entry: with an empty list the count becomes 1 and the
    // entry is saved as number 0.
    int n = GetToolCount();
    SetToolCount(n + 1);
    e.Save(n);
  }
  std::vector<std::string> MenuTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < GetToolCount(); ++i) {
      CToolEntry e;
      // An entry that fails to load still takes its place in the result, so a gap shows up in a
      // comparison instead of shortening the list.
      out.push_back(e.Load(i) ? (LPCSTR)e.m_strMenuText : "<not loaded>");
    }
    return out;
  }
  // Message boxes shown, answered OK.
  std::vector<std::string> boxes;
  void CollectBoxes() {
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
};

TEST_F(UserToolsTest, TextsWithBracketsReadBackWholeAndOldEntriesReadAsBefore) {
  // Brackets delimit the fields of the stored header, so they are the characters that could cut a
  // text short. "%5B stays" covers the reverse: a text that already looks like an escaped bracket
  // must come back as typed and not turn into "[".
  const char* texts[][2] = {{"a[b]", "uses [x] and ]y["}, {"100% ]sure[", "%5B stays"}, {"", ""}};
  for (auto& t : texts) {
    CToolEntry e;
    e.m_strMenuText = t[0];
    e.m_strDescription = t[1];
    e.m_nFlags = 1;
    e.m_strValue3 = "first\r\n\r\nsecond";
    SetToolCount(GetToolCount() + 1);
    e.Save(GetToolCount() - 1);
  }
  for (int i = 0; i < 3; ++i) {
    CToolEntry e;
    ASSERT_TRUE(e.Load(i));
    EXPECT_EQ(e.m_strMenuText, CString(texts[i][0]));
    EXPECT_EQ(e.m_strDescription, CString(texts[i][1]));
    EXPECT_EQ(e.m_nFlags, 1u);
    // Each line is stored with its own end mark, so the text comes back with a final line break it
    // did not have when saved, and the blank line in the middle survives.
    EXPECT_EQ(e.m_strValue3, CString("first\r\n\r\nsecond\r\n"));
  }
  // The header holds kind, menu text, description and flags, in that order. No kind was set above,
  // so the 2 is what a new entry starts with.
  EXPECT_EQ(Key("TOOL0"), "[2][a%5Bb%5D][uses %5Bx%5D and %5Dy%5B][1]");
  EXPECT_EQ(Key("TOOL2"), "[2][ ][ ][1]") << "empty texts keep their place";
  EXPECT_EQ(Key("TOOL0VAL3"), "first\\n\\nsecond\\n");

  // Entries written by hand, and ones with fields missing.
  struct Case {
    const char* stored;
    int kind;
    const char* text;
    const char* description;
    UINT flags;
  } cases[] = {{"[4][Notify][Sends a note][1]", 4, "Notify", "Sends a note", 1},
               {"[3][Script]", 3, "Script", "", 0},
               {"", CToolEntry::kNoKind, "", "", 0}};
  for (const Case& c : cases) {
    // A fresh entry for each case, so that a value left by the case before cannot pass for the
    // default of a missing field.
    CToolEntry e;
    e.ParseHeader(c.stored);
    EXPECT_EQ(e.m_nKind, c.kind) << c.stored;
    EXPECT_EQ(e.m_strMenuText, CString(c.text)) << c.stored;
    EXPECT_EQ(e.m_strDescription, CString(c.description)) << c.stored;
    EXPECT_EQ(e.m_nFlags, c.flags) << c.stored;
  }
  CToolEntry none;
  // Entries 0 to 2 exist, so 3 is the first index past the end.
  EXPECT_FALSE(none.Load(3));
  EXPECT_FALSE(none.Load(-1));
}

TEST_F(UserToolsTest, DeleteShiftsLaterEntriesDownAndMoveSwapsNeighbours) {
  Add(2, "zero", "/bin/0");
  Add(3, "one", "/s/1");
  Add(4, "two", "svc", "topic", "x");
  CToolEntry::Delete(0);
  EXPECT_EQ(Key("COUNT"), "2");
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"one", "two"}));
  CToolEntry moved;
  ASSERT_TRUE(moved.Load(1));
  // "two" was entry 2 and is now entry 1. Its values are stored under keys of their own, so this
  // checks that they moved along with the header.
  EXPECT_EQ(moved.m_strValue2, CString("topic"));

  // The second argument is the step to the neighbour: 0 with step 1 swaps entries 0 and 1, and 1
  // with step -1 swaps them back.
  CToolEntry::Move(0, 1);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"two", "one"}));
  CToolEntry::Move(1, -1);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"one", "two"}));
  // Beyond either end, or an index outside the list: nothing moves.
  CToolEntry::Move(0, -1);
  CToolEntry::Move(1, 1);
  CToolEntry::Delete(2);
  CToolEntry::Delete(-1);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Key("COUNT"), "2");
}

TEST_F(UserToolsTest, AProgramGetsTheDocumentAsOneArgumentWhateverItsPathHolds) {
  fs::path out = dir / "argv.txt";
  // (A value in quotes loses them when the profile is read, as on Windows:
  // the program's own path is best without blanks.)
  fs::path program = dir / "bin" / "printargs.sh";
  // The script writes to a ".part" file and renames it at the end, so once the awaited name exists
  // its content is complete.
  WriteText(program, "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\"; done > \"" + out.string() +
                         ".part\"\nmv \"" + out.string() + ".part\" \"" + out.string() + "\"\n");
  chmod(program.c_str(), 0755);
  // Blanks and double quotes are what would split or end an argument if the path were put on the
  // command line unescaped.
  std::string document = Png("my \"best\" plan.png", 20, 10, false);
  ASSERT_NE(app->OpenDocumentFile(document.c_str()), nullptr);
  ASSERT_EQ(Doc()->GetFilePath(), CString(document.c_str()));
  Add(2, "Print", program.c_str(), "-x");
  EXPECT_EQ(CToolEntry().Run(0), 1);
  // The program runs on its own after Run returns, so its output is polled for, up to 500 times 10
  // ms, about five seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Each argument stands on its own line in angle brackets: the entry's second value comes first,
  // then the document. A path split at its blanks would give more lines.
  EXPECT_EQ(ReadText(out), "<-x>\n<" + document + ">\n");

  // The words of the line as the program reads them, without a program.
  struct Case {
    const char* path;
  } paths[] = {{"/a b/c.dwg"}, {"/x/\"q\"/y.dwg"}, {"/ends with\\"}, {"/two\\\\\"quoted\\\""}};
  CToolEntry e;
  e.m_strValue1 = "prog";
  // In Windows command lines a backslash is an escape only in front of a double quote. A path
  // ending in a backslash is therefore the hard case: left single, it would escape the closing
  // quote and the argument would not end there.
  for (const Case& c : paths) {
    auto words = Win32SplitCommandLine(e.ApplicationCommandLine(c.path));
    ASSERT_EQ(words.size(), 2u) << c.path;
    EXPECT_EQ(words[1], c.path);
  }
  EXPECT_EQ(e.ApplicationCommandLine(nullptr), CString("prog "));
}

TEST_F(UserToolsTest, FailuresShowTheirMessageAndOtherKindsDoNothing) {
  CollectBoxes();
  Add(2, "Missing program", (dir / "no such program").c_str());
  Add(3, "Missing script", (dir / "no such script.txt").c_str());
  Add(5, "Missing library", (dir / "nothing.dll").c_str(), "Proc");
  Add(5, "Missing procedure", (ProgramFolder() / "plg_nyxtest.dll").c_str(), "NoSuchProc");
  Add(1, "Hidden", "x");
  Add(4, "No server", "NOSUCHSERVICE", "System", "a");
  // Run gives 0 for a failure and 1 for success, and also 1 when there is nothing to do, as
  // entries 4 and 6 show below.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CToolEntry().Run(i), 0) << i;
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].rfind("Could not run the application: ", 0), 0u) << boxes[0];
  EXPECT_EQ(boxes[1].rfind("Could not run the script: ", 0), 0u) << boxes[1];
  EXPECT_EQ(boxes[2], "Could not load the library: " + (dir / "nothing.dll").string());
  // The library file itself is there; a missing procedure is reported with the same opening words
  // as a missing file.
  EXPECT_EQ(boxes[3].rfind("Could not load the library: ", 0), 0u) << boxes[3];
  EXPECT_EQ(CToolEntry().Run(4), 1) << "the hidden kind does nothing";
  EXPECT_EQ(CToolEntry().Run(5), 0) << "no conversation: silent";
  EXPECT_EQ(CToolEntry().Run(6), 1) << "no such entry: nothing to do";
  EXPECT_EQ(boxes.size(), 4u);
}

TEST_F(UserToolsTest, ScriptDdeAndLibraryToolsRun) {
  fs::path script = dir / "tool script.txt";
  WriteText(script, "ZOOM-FIT\n");
  Add(3, "Script", script.c_str());
  // DDE to the viewer's own service: every non-empty line is one execute.
  Add(4, "DDE", "ZIDOZUDODORE", "System", "LAYER ALL ON\r\n\r\nZOOM-FIT\r\n");
  Add(5, "Library", (ProgramFolder() / "plg_nyxtest.dll").c_str(), "UserToolProc");
  std::string drawing = Drawing("plan.json");
  ASSERT_NE(app->OpenDocumentFile(drawing.c_str()), nullptr);

  app->QueueScriptCommands("", nullptr, TRUE);  // nothing
  EXPECT_EQ(CToolEntry().Run(0), 1);
  bool queued = false;
  // Looked at before Pump, because the script tool only queues its commands; pumping works them
  // off.
  for (const std::string& c : Queued()) queued = queued || c.rfind("ZOOM-FIT", 0) == 0;
  EXPECT_TRUE(queued);
  Pump();

  report.clear();
  EXPECT_EQ(CToolEntry().Run(1), 1);
  std::vector<std::string> sent;
  // "dde: sent " is ten characters long, so substr(10) leaves the bare command. The report was
  // cleared before the run, so these lines belong to this tool alone.
  for (const std::string& line : report)
    if (line.rfind("dde: sent ", 0) == 0) sent.push_back(line.substr(10));
  EXPECT_EQ(sent, (std::vector<std::string>{"LAYER ALL ON", "ZOOM-FIT"}));
  Pump();

  int index = FindToolDLLByName("plg_nyxtest.dll");
  ASSERT_GE(index, 0);
  // The log function is taken from the module the application has already loaded, so it reads the
  // log of the same instance the tool runs in.
  auto log = reinterpret_cast<const char* (*)()>(::GetProcAddress(GetToolDLL(index)->m_hModule, "plgtest_log"));
  EXPECT_EQ(CToolEntry().Run(2), 1);
  std::string text = log();
  EXPECT_NE(text.find("tool " + drawing + " area engine;"), std::string::npos) << text;
}

TEST_F(UserToolsTest, TheMenuShowsTheFirstTenAndTheCommandsRunThem) {
  // Started without entries: the place-holders went, the tool library's item
  // is there.
  CMenu* menu = CMenu::FromHandle(app->GetMainMenuHandle());
  EXPECT_EQ(FindMenuContaining(menu, kToolsFirstCommand), nullptr);
  ASSERT_NE(FindMenuContaining(menu, 40052), nullptr);
  CString library;
  menu->GetMenuString(40052, library, MF_BYCOMMAND);
  EXPECT_EQ(library, CString("Test &Tool"));
  int top = FindTopLevelPosition(menu, 40052);
  ASSERT_GT(top, 0);
  // An id that is in no menu gives -1, which the check for a position above 0 also rules out for
  // the library's item.
  EXPECT_EQ(FindTopLevelPosition(menu, 1), -1);
  // Kind 1 does nothing when run, yet its text still gets a menu item, so it serves as filler
  // here.
  for (int i = 0; i < 15; ++i) Add(1, ("Tool " + std::to_string(i)).c_str(), "x");
  ASSERT_EQ(BuildToolsMenu(FALSE), 1);
  EXPECT_EQ(FindTopLevelPosition(menu, kToolsFirstCommand), top);
  CMenu* drop = FindMenuContaining(menu, kToolsFirstCommand);
  ASSERT_NE(drop, nullptr);
  CString text;
  drop->GetMenuString(kToolsFirstCommand + 9, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("Tool 9"));
  int tools = 0;
  // The range tested is fifteen ids wide, not ten, so an item for any of the entries 10 to 14
  // would be counted and raise the total.
  for (int i = 0; i < (int)drop->GetMenuItemCount(); ++i)
    tools += drop->GetMenuItemID(i) >= kToolsFirstCommand && drop->GetMenuItemID(i) < kToolsFirstCommand + 15;
  EXPECT_EQ(tools, 10) << "only ten";
  EXPECT_EQ(drop->GetMenuItemID(0), kToolsFirstCommand);
  // The tool libraries beside the program follow.
  EXPECT_EQ(BuildToolDLLMenu(FALSE), 1);
  ASSERT_GE(GetToolDLLCount(), 1);
  // Library items have consecutive ids from 40052, so with one library the last item is 40052
  // itself.
  EXPECT_EQ(drop->GetMenuItemID((int)drop->GetMenuItemCount() - 1), UINT(40052 + GetToolDLLCount() - 1));
  // For a drop-down menu the state also carries the item count in its high byte, so only the grey
  // bit is tested.
  EXPECT_FALSE(menu->GetMenuState(top, MF_BYPOSITION) & MF_GRAYED);

  // A command of the view runs the entry of its number.
  CollectBoxes();
  Add(2, "Fails", (dir / "no such program").c_str());
  CToolEntry::Move(15, -1);  // now entry 14
  // The failing entry was added as number 15 and stands at 14 by now. The loop takes it from 14 to
  // 13 and so on, the last step being 4 to 3, which is the entry the command below must run. The
  // test does not rebuild the menu in between: the command's number picks the entry.
  for (int i = 14; i > 3; --i) CToolEntry::Move(i, -1);
  View()->SendMessage(WM_COMMAND, kToolsFirstCommand + 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("no such program"), std::string::npos);
}

// Whether the application's menu has a Tools item of that text.
bool MenuHasTool(CNyxApp* app, const char* text) {
  CMenu* menu = CMenu::FromHandle(app->GetMainMenuHandle());
  CMenu* drop = menu ? FindMenuContaining(menu, kToolsFirstCommand) : nullptr;
  // Without entries no item has the first tools command, so no drop-down is found and the answer
  // is no.
  if (!drop) return false;
  for (int i = 0; i < (int)drop->GetMenuItemCount(); ++i) {
    CString item;
    drop->GetMenuString(i, item, MF_BYPOSITION);
    if (item == text) return true;
  }
  return false;
}

TEST_F(UserToolsTest, AMarkupEntryRebuildsTheToolsMenuUnlessItIsLocked) {
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  ASSERT_NE(View(), nullptr);
  Add(1, "Tool A", "x");
  // An entry that opens nothing still rebuilds the menus.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  // The same call is made twice, locked and then unlocked, so the lock alone accounts for "Tool A"
  // being absent at first and present afterwards.
  app->m_nToolsMenuLock = 1;
  View()->OpenMarkupMode(TRUE);
  EXPECT_FALSE(MenuHasTool(app.get(), "Tool A"));
  app->m_nToolsMenuLock = 0;
  View()->OpenMarkupMode(TRUE);
  AfxSetModalResponder(nullptr);
  EXPECT_TRUE(MenuHasTool(app.get(), "Tool A"));
}

TEST_F(UserToolsTest, ListDialogButtonsFollowTheCountAndEntriesAreAddedThroughTheEntryDialog) {
  for (int i = 0; i < 15; ++i) Add(2, ("T" + std::to_string(i)).c_str(), "/bin/true");
  std::vector<std::string> seen;
  bool added = false;
  // One responder answers two nested dialogs: the click on Add inside the list's branch opens the
  // entry dialog, which comes back here before that SendMessage returns. That is why the texts of
  // the entry dialog stand in the middle of seen, between "no up" and "16".
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* list = dynamic_cast<CListToolsDlg*>(w)) {
      auto* box = static_cast<CListBox*>(list->GetDlgItem(IDC_TOOLS_LIST));
      seen.push_back(std::to_string(box->GetCount()));
      seen.push_back(list->GetDlgItem(IDC_TOOLS_ADD)->IsWindowEnabled() ? "add" : "no add");
      seen.push_back(list->GetDlgItem(IDC_TOOLS_UP)->IsWindowEnabled() ? "up" : "no up");
      list->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOOLS_ADD, BN_CLICKED), (LPARAM)list->GetDlgItem(IDC_TOOLS_ADD)->m_hWnd);
      seen.push_back(std::to_string(box->GetCount()));
      seen.push_back(std::to_string(box->GetCurSel()));
      return IDOK;
    }
    auto* entry = dynamic_cast<CToolsDlg*>(w);
    if (!entry) return IDCANCEL;
    // OK without a menu text stays open, the text field focused.
    entry->SetDlgItemText(IDC_TOOLS_DDE_SERVICE, "SERVICE");
    // The kind chosen here decides which dialog Configure opens further down.
    entry->CheckRadioButton(IDC_TOOLS_KIND_APP, IDC_TOOLS_KIND_SCRIPT, IDC_TOOLS_KIND_DDE);
    entry->SendMessage(WM_COMMAND, IDOK);
    seen.push_back(::IsWindow(entry->m_hWnd) ? "open" : "closed");
    seen.push_back(::GetFocus() == entry->GetDlgItem(IDC_TOOLS_MENUTEXT)->m_hWnd ? "text focused" : "?");
    entry->SetDlgItemText(IDC_TOOLS_MENUTEXT, "Ask [server]");
    // Configure opens a third dialog, for the DDE settings, so the responder is replaced before
    // the button is clicked.
    AfxSetModalResponder([&](CWnd* c) -> INT_PTR {
      auto* dde = dynamic_cast<CToolsToDDEDlg*>(c);
      if (!dde) return IDCANCEL;
      dde->SetDlgItemText(IDC_TOOLS_DDE_TOPIC, "System");
      dde->SetDlgItemText(IDC_TOOLS_DDE_COMMANDS, "one\r\ntwo");
      static_cast<CButton*>(dde->GetDlgItem(IDC_TOOLS_DDE_STARTAPP))->SetCheck(1);
      dde->SendMessage(WM_COMMAND, IDOK);
      return IDOK;
    });
    entry->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOOLS_CONFIGURE, BN_CLICKED),
                       (LPARAM)entry->GetDlgItem(IDC_TOOLS_CONFIGURE)->m_hWnd);
    entry->SendMessage(WM_COMMAND, IDOK);
    // The dialog's own result is checked, since the value this responder returns would not show
    // whether the second OK was accepted.
    added = entry->GetModalResult() == IDOK;
    return IDOK;
  });
  View()->SendMessage(WM_COMMAND, 32070);  // the view's Tools > Customize command
  EXPECT_TRUE(added);
  EXPECT_EQ(seen, (std::vector<std::string>{"15", "add", "no up", "open", "text focused", "16", "15"}));
  CToolEntry e;
  // The fifteen entries made at the start are 0 to 14, so the one added through the dialogs is 15.
  ASSERT_TRUE(e.Load(15));
  EXPECT_EQ(e.m_nKind, CToolEntry::kDde);
  EXPECT_EQ(e.m_strMenuText, CString("Ask [server]"));
  EXPECT_EQ(e.m_strValue1, CString("SERVICE"));
  EXPECT_EQ(e.m_strValue2, CString("System"));
  EXPECT_EQ(e.m_strValue3, CString("one\r\ntwo\r\n"));
  EXPECT_EQ(e.m_nFlags, 1u);

  // With twenty entries the list adds no more.
  for (int i = 16; i < 20; ++i) Add(2, "more", "/bin/true");
  // Starts as true, so the test fails if the responder is never called.
  bool addEnabled = true;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    addEnabled = w->GetDlgItem(IDC_TOOLS_ADD)->IsWindowEnabled();
    return IDCANCEL;
  });
  CListToolsDlg full;
  full.DoModal();
  EXPECT_FALSE(addEnabled);
}

}  // namespace
}  // namespace nyxtest
