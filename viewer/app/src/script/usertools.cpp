// User tools of the Tools menu: the [Tools] entries, running them, and the
// menu items they give.
#include <DOLVControl.h>
#include <NyxApp.h>
#include <NyxBracketFields.h>
#include <NyxDocs.h>
#include <NyxScript.h>
#include <NyxMainFrm.h>
#include <NyxTools.h>
#include <NyxUserTools.h>
#include <NyxView.h>
#include <uilang.h>
#include <win32/process.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The profile section shared by the count and all entries. Renaming it would cut users off from
// the tools they have stored.
constexpr char kSection[] = "Tools";
// First of ten consecutive command ids for the library items, 40052 to 40061. BuildToolDLLMenu
// removes and adds items in just this range.
constexpr UINT kToolLibraryFirst = 40052;

CWinApp* App() { return AfxGetApp(); }

// Entry 3 has its second value under "TOOL3VAL2". The index is part of the key, so changing the
// order of entries means rewriting their strings, as Move and Delete do.
CString Key(int index, LPCSTR suffix = "") {
  CString key;
  key.Format("TOOL%d%s", index, suffix);
  return key;
}

// The error box of a tool that could not run: the translated text, ": " and
// the tool's file.
void ShowToolError(LPCSTR key, LPCSTR fallback, LPCSTR value) {
  CString text = CTranslationUtils::sTranslate(key, fallback) + ": " + (value ? value : "");
  ::MessageBoxA(nullptr, text, AfxGetAppName(), MB_OK | MB_ICONERROR);
}

// The document and view a tool works on; either may be null, and Run has to allow for that.
struct ActiveContext {
  CNyxDoc* doc = nullptr;
  CNyxView* view = nullptr;
};

// Both pointers stay null without an active child window, and the casts give null for a document
// or view of another class.
ActiveContext Active() {
  ActiveContext a;
  CMDIChildWnd* child = GetScriptActiveChild();
  if (!child) return a;
  a.doc = dynamic_cast<CNyxDoc*>(child->GetActiveDocument());
  a.view = dynamic_cast<CNyxView*>(child->GetActiveView());
  return a;
}

}  // namespace

// The stored count alone decides which entries exist: Load refuses any index at or above it, even
// if strings are stored there. Without an application object there are no tools.
int GetToolCount() { return App() ? (int)App()->GetProfileInt(kSection, "COUNT", 0) : 0; }

void SetToolCount(int count) {
  if (App()) App()->WriteProfileInt(kSection, "COUNT", count);
}

// A null word is treated as an empty one, so the quoting function is not handed a null pointer.
CString QuoteCommandLineWord(LPCSTR word) { return Win32QuoteCommandLineWord(word ? word : "").c_str(); }

// ---- the entry in the profile -------------------------------------------------------------

CString CToolEntry::FormatHeader() const {
  // An empty text is one blank, so that the field keeps its place.
  CString text = m_strMenuText.IsEmpty() ? CString(" ") : EscapeBracketField(m_strMenuText);
  // ParseHeader skips runs of brackets, so an empty pair would vanish and the flags would be read
  // as the description. The blank prevents that and is turned back into an empty text on reading.
  CString description = m_strDescription.IsEmpty() ? CString(" ") : EscapeBracketField(m_strDescription);
  CString out;
  // The texts are escaped before they go between the brackets, because ParseHeader cuts at every
  // bracket it meets. The order of the four fields must match the order of the reads there.
  out.Format("[%d][%s][%s][%u]", m_nKind, (LPCSTR)text, (LPCSTR)description, m_nFlags);
  return out;
}

// The fields are cut at "=" and "[" and then at "]" and "[", as the stored
// form always had it; a missing kind is 1138, a missing text empty.
void CToolEntry::ParseHeader(LPCSTR text) {
  std::string s = text ? text : "";
  std::vector<std::string> fields;
  size_t i = 0;
  // Skips leading delimiters, appends the characters up to the next one to fields and stops on
  // that delimiter. At the end of the text it returns false and adds nothing, so fields.back() may
  // be used only after a true result.
  auto next = [&](const char* delims) -> bool {
    while (i < s.size() && strchr(delims, s[i])) ++i;
    if (i >= s.size()) return false;
    size_t end = s.find_first_of(delims, i);
    if (end == std::string::npos) end = s.size();
    fields.push_back(s.substr(i, end - i));
    i = end;
    return true;
  };
  // For "[5][Calc][ ][1]" the first cut gives "5]", which atoi reads as 5; the next ones give
  // "Calc", a blank and "1". Fields missing at the end become empty texts and flags of 0, so a
  // short header still loads.
  m_nKind = next("=[") ? atoi(fields.back().c_str()) : (int)kNoKind;
  if (fields.empty()) m_nKind = kNoKind;
  m_strMenuText = next("][") ? UnescapeBracketField(fields.back()) : CString();
  m_strDescription = next("][") ? UnescapeBracketField(fields.back()) : CString();
  m_nFlags = next("][") ? (UINT)atoi(fields.back().c_str()) : 0;
  // A text of exactly one blank stands for an empty one, so a menu text typed as a single blank
  // also reads back empty.
  if (m_strMenuText == " ") m_strMenuText.Empty();
  if (m_strDescription == " ") m_strDescription.Empty();
}

// Puts a text of several lines into one profile string: carriage returns are dropped and each line
// feed becomes a backslash and an n. Two lines a and b are stored as a\nb\n, with the closing mark
// added if it was absent; an empty text stays empty.
CString CToolEntry::EncodeLines(LPCSTR text) {
  std::string out;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '\r') continue;
    if (*c == '\n') out += "\\n";
    else out += *c;
  }
  // The last line is ended too.
  if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\\n") != 0)) out += "\\n";
  return out.c_str();
}

// Turns each backslash followed by n into a carriage return and line feed, the line end a
// multiline edit field needs. After a round trip a text that is not empty ends with a line break,
// which Run passes over as an empty line.
CString CToolEntry::DecodeLines(LPCSTR text) {
  std::string out;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (c[0] == '\\' && c[1] == 'n') {
      out += "\r\n";
      ++c;
    } else {
      out += *c;
    }
  }
  return out.c_str();
}

// Returns false and leaves the members as they were for an index outside the count. Strings
// missing from the profile do not make it fail.
bool CToolEntry::Load(int index) {
  if (index < 0 || index >= GetToolCount() || !App()) return false;
  CString header = App()->GetProfileString(kSection, Key(index), "");
  // Only the first 800 characters of the header are parsed; whatever lies beyond is ignored.
  ParseHeader(header.Left(800));
  m_strValue1 = App()->GetProfileString(kSection, Key(index, "VAL1"), "");
  m_strValue2 = App()->GetProfileString(kSection, Key(index, "VAL2"), "");
  m_strValue3 = DecodeLines(App()->GetProfileString(kSection, Key(index, "VAL3"), ""));
  return true;
}

// Does not look at the count, so it can write a new slot as well as an old one. Whoever appends an
// entry has to raise the count too, as CToolsDlg::OnOK does.
void CToolEntry::Save(int index) {
  if (!App() || index < 0) return;
  App()->WriteProfileString(kSection, Key(index), FormatHeader());
  App()->WriteProfileString(kSection, Key(index, "VAL1"), m_strValue1);
  App()->WriteProfileString(kSection, Key(index, "VAL2"), m_strValue2);
  App()->WriteProfileString(kSection, Key(index, "VAL3"), EncodeLines(m_strValue3));
}

void CToolEntry::Delete(int index) {
  int count = GetToolCount();
  if (index < 0 || index >= count) return;
  // Closes the gap by copying each later entry one place down, in ascending order so that none is
  // overwritten before it is copied. Deleting entry 1 of 4 copies 2 to 1 and 3 to 2, and then the
  // count becomes 3. The strings of the old last slot stay in the profile, out of reach of Load.
  for (int i = index + 1; i < count; ++i) {
    CToolEntry entry;
    if (entry.Load(i)) entry.Save(i - 1);
  }
  SetToolCount(count - 1);
}

// Swaps an entry with its neighbour; only the sign of direction counts, and zero moves down like a
// positive value. Both entries are loaded before either is saved, since the first Save overwrites
// the slot of the other.
void CToolEntry::Move(int index, int direction) {
  int count = GetToolCount();
  int other = index + (direction < 0 ? -1 : 1);
  if (index < 0 || index >= count || other < 0 || other >= count) return;
  CToolEntry a, b;
  if (!a.Load(index) || !b.Load(other)) return;
  a.Save(other);
  b.Save(index);
}

// ---- running ---------------------------------------------------------------------------------

CString CToolEntry::ApplicationCommandLine(LPCSTR documentPath) const {
  CString line = m_strValue1 + " " + m_strValue2;
  // The document is one word, whatever quotes or blanks its path holds.
  if (documentPath) line += " " + QuoteCommandLineWord(documentPath);
  return line;
}

// Loads the entry into this object and runs it by kind. The result is 0 when the tool could not be
// started; an index that does not load and a kind without a case give 1 with nothing done.
int CToolEntry::Run(int index) {
  if (!Load(index)) return 1;
  ActiveContext active = Active();
  CNyxApp* app = NyxGetApp();
  switch (m_nKind) {
    case kApplication: {
      CString path = active.doc ? active.doc->GetFilePath() : CString();
      // Null leaves the document argument out altogether, while an empty path would still add to
      // the line. The path is kept in a named variable so that the pointer stays valid during the
      // call.
      CString line = ApplicationCommandLine(active.doc ? (LPCSTR)path : nullptr);
      // WinExec reports success with a value above 31; smaller values are error codes.
      if (::WinExec(line, SW_SHOW) < 32) {
        ShowToolError("IDS_COULD_NOT_RUN_APP", "Could not run the application", m_strValue1);
        return 0;
      }
      return 1;
    }
    case kScriptFile:
      if (!app || !app->RunScriptFile(m_strValue1)) {
        ShowToolError("IDS_COULD_NOT_RUN_SCRIPT", "Could not run the script", m_strValue1);
        return 0;
      }
      return 1;
    case kDde: {
      if (!app) return 0;
      HCONV conversation = app->DdeClientConnect(m_strValue1, m_strValue2);
      if (!conversation) return 0;
      std::string commands = (LPCSTR)m_strValue3;
      size_t at = 0;
      // Cuts at every carriage return or line feed and skips the empty pieces between the two. For
      // a, CR, LF, b, CR, LF the commands sent are a and b. The first command that fails ends the
      // loop, and the conversation is still closed afterwards.
      while (at <= commands.size()) {
        size_t end = commands.find_first_of("\r\n", at);
        if (end == std::string::npos) end = commands.size();
        std::string line = commands.substr(at, end - at);
        if (!line.empty() && !app->DdeClientExecute(conversation, line.c_str(), 20000)) break;
        at = end + 1;
      }
      app->DdeClientDisconnect(conversation);
      return 1;
    }
    case kLibrary: {
      // The file must open under the stored path before it is loaded, so a bare name that only the
      // library search path would find is turned away here.
      FILE* probe = fopen(m_strValue1, "rb");
      if (!probe) {
        ShowToolError("IDS_COULD_NOT_LOAD_DLL", "Could not load the library", m_strValue1);
        return 0;
      }
      fclose(probe);
      HMODULE library = ::LoadLibraryA(m_strValue1);
      if (!library) {
        ShowToolError("IDS_COULD_NOT_LOAD_DLL", "Could not load the library", m_strValue1);
        return 0;
      }
      using ToolProc = void(WINAPI*)(LPCSTR path, LPCSTR text, void* extents, HWND engineWindow);
      // The pointer type must match the exported procedure exactly, calling convention included,
      // because GetProcAddress checks nothing but the name.
      auto proc = reinterpret_cast<ToolProc>(::GetProcAddress(library, m_strValue2));
      if (!proc) {
        ::FreeLibrary(library);
        ShowToolError("IDS_COULD_NOT_LOAD_DLL", "Could not load the library", m_strValue1);
        return 0;
      }
      // The extents go to the library as a plain pointer, so its code depends on this layout; the
      // assertion stops the build if the structure changes size.
      static_assert(sizeof(PAN_Rect) == 48, "two points of three doubles");
      PAN_Rect extents{};
      CDOLVControl* control = active.view ? active.view->GetViewControl() : nullptr;
      HWND engine = control ? control->GetSafeHwnd() : nullptr;
      if (engine) {
        // The extents are optional for the run: if the control throws, the exception is deleted
        // and the procedure is called all the same. They start as zeros and stay so when there is
        // no engine window.
        try {
          control->GetViewExtents(extents);
        } catch (CException* e) {
          e->Delete();
        }
      }
      CString path = active.doc ? active.doc->GetFilePath() : CString();
      // The library is freed as soon as the procedure returns, so unless something else keeps it
      // loaded, the procedure must finish its work before returning and leave no thread or window
      // that still runs its code.
      proc(path, "", &extents, engine);
      ::FreeLibrary(library);
      return 1;
    }
    default: return 1;
  }
}

// ---- the Tools menu ------------------------------------------------------------------------

CMenu* FindMenuContaining(CMenu* menu, UINT id) {
  if (!menu || !menu->GetSafeHmenu()) return nullptr;
  int count = (int)menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    // An item with a submenu has no command id of its own, so it is searched and not compared. The
    // search goes depth first and returns the menu that directly holds the command, which may be a
    // nested one.
    if (CMenu* sub = menu->GetSubMenu(i)) {
      if (CMenu* found = FindMenuContaining(sub, id)) return found;
    } else if (menu->GetMenuItemID(i) == id) {
      return menu;
    }
  }
  return nullptr;
}

// Unlike FindMenuContaining, gives the position in the menu itself of the item under which the
// command lies, however deep, or -1. That position is what is needed to grey or enable the whole
// drop-down.
int FindTopLevelPosition(CMenu* menu, UINT id) {
  if (!menu || !menu->GetSafeHmenu()) return -1;
  int count = (int)menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    CMenu* sub = menu->GetSubMenu(i);
    if (sub ? FindMenuContaining(sub, id) != nullptr : menu->GetMenuItemID(i) == id) return i;
  }
  return -1;
}

namespace {

// The drop-down of the Tools menu and its top-level position: found by the
// first command, else by the second; a position not found (or 0) by the
// first is taken from the second.
CMenu* ToolsDropDown(CMenu* menu, UINT first, UINT second, int* position) {
  // When neither command is found the result is null and *position keeps the value the caller gave
  // it.
  CMenu* drop = FindMenuContaining(menu, first);
  if (!drop) drop = FindMenuContaining(menu, second);
  if (!drop) return nullptr;
  *position = FindTopLevelPosition(menu, first);
  if (*position <= 0) {
    int other = FindTopLevelPosition(menu, second);
    if (other >= 0) *position = other;
  }
  return drop;
}

void RemoveRange(CMenu* drop, UINT first, UINT last) {
  // Goes from the end to the start, because removing an item shifts those after it; counting
  // upwards would skip the item after each one removed. Items outside the range, submenus among
  // them, stay.
  for (int i = (int)drop->GetMenuItemCount() - 1; i >= 0; --i) {
    UINT id = drop->GetMenuItemID(i);
    if (id >= first && id <= last) drop->RemoveMenu(i, MF_BYPOSITION);
  }
}

}  // namespace

// Rebuilds the tool items at the top of the drop-down and enables or greys its top-level item.
// Returns 0 when there is no valid main menu or the drop-down cannot be found, otherwise 1.
int BuildToolsMenu(BOOL redraw) {
  CNyxApp* app = NyxGetApp();
  HMENU handle = app ? app->GetMainMenuHandle() : nullptr;
  if (!handle || !::IsMenu(handle)) return 0;
  CMenu* menu = CMenu::FromHandle(handle);
  int position = -1;
  CMenu* drop = ToolsDropDown(menu, kToolsFirstCommand, kToolLibraryFirst, &position);
  if (!drop) return 0;
  int count = GetToolCount();
  if (count <= 0 && GetToolDLLCount() == 0) {
    // With no tools and no libraries the old items stay under the greyed menu. The drop-down is
    // located by one of its two first commands, so removing both would leave nothing to find it by
    // on the next call.
    if (position >= 0) menu->EnableMenuItem(position, MF_BYPOSITION | MF_GRAYED);
  } else {
    RemoveRange(drop, kToolsFirstCommand, kToolsFirstCommand + kToolsInMenu - 1);
    for (int i = 0; i < count; ++i) {
      CToolEntry entry;
      // Entries from kToolsInMenu onwards remain in the profile and in the list dialog but get no
      // menu item, as their ids would run past the range cleared above.
      if (!entry.Load(i) || i >= kToolsInMenu) continue;
      // Inserting at position i puts the tools in entry order ahead of the other items, and
      // command kToolsFirstCommand + i stands for entry i.
      drop->InsertMenu(i, MF_BYPOSITION | MF_STRING, kToolsFirstCommand + i, entry.m_strMenuText);
    }
    if (position >= 0) menu->EnableMenuItem(position, MF_BYPOSITION | MF_ENABLED);
  }
  if (redraw) app->SetMainMenuHandle(handle);
  return 1;
}

int BuildToolDLLMenu(BOOL redraw) {
  CNyxApp* app = NyxGetApp();
  HMENU handle = app ? app->GetMainMenuHandle() : nullptr;
  if (!handle || !::IsMenu(handle)) return 0;
  CMenu* menu = CMenu::FromHandle(handle);
  int position = -1;
  // The two commands are given in the opposite order from BuildToolsMenu, so the library items
  // lead the search and the tool items are the fallback.
  CMenu* drop = ToolsDropDown(menu, kToolLibraryFirst, kToolsFirstCommand, &position);
  if (!drop) return 0;
  int libraries = GetToolDLLCount();
  // The same test as in BuildToolsMenu, so both functions agree on whether the menu is enabled.
  // Testing the libraries alone would grey a menu that still holds tools.
  if (GetToolCount() > 0 || libraries > 0) {
    RemoveRange(drop, kToolLibraryFirst, kToolLibraryFirst + 9);
    // At most ten libraries get an item, one for each id of the range; with twelve, the last two
    // are left out. They are appended at the end, while the tools are inserted at the front.
    for (int i = 0; i < libraries && i < 10; ++i)
      drop->AppendMenu(MF_STRING, kToolLibraryFirst + i, GetToolDLL(i)->m_strMenuText);
    if (position >= 0) menu->EnableMenuItem(position, MF_BYPOSITION | MF_ENABLED);
  } else if (position >= 0) {
    menu->EnableMenuItem(position, MF_BYPOSITION | MF_GRAYED);
  }
  if (redraw) app->SetMainMenuHandle(handle);
  return 1;
}
