// GoRegister: the QuickView handler's registration, the association page,
// the confirmation and the registry writes.
#include "regmodule.h"

#include <afxrescode.h>
#include <baseio.h>
#include <driverlib/driverlib.h>
#include <strings.h>
#include <unistd.h>
#include <trapropsheet.h>
#include <uilang.h>
#include <win32/process.h>
#include <win32/registry.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace regmodule {
namespace {

// Starts the program that registers the handler, then fills the page's table, first with
// extensions whose default value is already the ProgID, then with those the import drivers
// declare. The user edits the selection in a property sheet, and the page's data exchange copies
// it back into the table. Each entry holds a starting flag and a chosen flag; the confirmation
// lists, and the last step writes, just the entries where the two differ. A failed check, a
// cancelled dialog or an unchanged selection ends the run before any association is written,
// though the handler's program may already have been started.
constexpr int kListId = 1000, kConfirmListId = 1001, kSelectAll = 1014, kDeselectAll = 1003, kRestore = 1005;
constexpr const char* kTitle = "Sorvano Viewer Registration";

void Message(HWND parent, const CString& text, UINT icon) { ::MessageBoxA(parent, text, kTitle, MB_OK | icon); }

// The default value of a key below HKEY_CLASSES_ROOT ("" when none).
std::string DefaultValue(LPCSTR key) {
  char value[261] = {};
  // The size counts the terminator, so a value longer than 260 characters makes the query fail and
  // reads as none.
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return "";
  value[sizeof value - 1] = 0;
  return value;
}

}  // namespace

// GoRegister calls this before it constructs a dialog, because the page and the confirmation refer
// to their templates by number.
void RegisterResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc page;
    page.caption = "D_FILEPRINT_CAPTION";
    page.dwStyle = WS_CHILD;
    page.cx = 360;
    page.cy = 300;
    // The texts are translation keys, which TranslateDlg works on when the dialog opens; a new
    // control with a text also needs its key in the English table below.
    page.items = {{"Static", "D_FILEPRINT_STATIC", 7427, 0, 10, 8, 340, 32},
                  {"ListBox", "", kListId, LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                   10, 44, 220, 210},
                  {"Button", "D_QUIKVIEW_SELALL", kSelectAll, WS_TABSTOP, 240, 44, 110, 24},
                  {"Button", "D_FILEPRINT_DESELALL", kDeselectAll, WS_TABSTOP, 240, 74, 110, 24},
                  {"Button", "D_QUIKVIEW_QVLOCATE", kRestore, WS_TABSTOP, 240, 104, 110, 24},
                  {"Static", "D_FILEPRINT_STATIC00", 7428, 0, 10, 262, 340, 32}};
    AfxRegisterDialogTemplate(kPageTemplate, page);
    CDialogTemplateDesc confirm;
    confirm.caption = "D_FILEASSO_CONFIRM_CAPTION";
    confirm.cx = 300;
    confirm.cy = 260;
    // The buttons use the standard IDOK and IDCANCEL, which CDialog handles itself, so the
    // confirmation needs no OnCommand.
    confirm.items = {{"Static", "D_FILEASSO_CONFIRM_STATIC", 7429, 0, 10, 8, 280, 32},
                     {"ListBox", "", kConfirmListId, LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10, 44, 280, 170},
                     {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 224, 85, 26},
                     {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 205, 224, 85, 26}};
    AfxRegisterDialogTemplate(kConfirmTemplate, confirm);
    static const std::pair<const char*, const char*> texts[] = {
        {"D_FILEPRINT_CAPTION", "File Types"},
        {"D_FILEPRINT_STATIC", "Files of the selected types open with the viewer."},
        {"D_FILEPRINT_STATIC00", "They can also be printed from the desktop."},
        {"D_QUIKVIEW_SELALL", "Select all"},
        {"D_FILEPRINT_DESELALL", "Deselect all"},
        {"D_QUIKVIEW_QVLOCATE", "Restore"},
        {"D_FILEASSO_CONFIRM_CAPTION", "Confirm"},
        {"D_FILEASSO_CONFIRM_STATIC", "The associations of these file types will change:"},
        {"D_OK", "OK"},
        {"D_CANCEL", "Cancel"},
        {"IDS_FILE_NOT_FOUND2", "The file %1 was not found."},
        {"OUTOFMEMORY_MESS", "Out of Memory"}};
    CTranslationUtils::AddEnglishDefaults(texts);
  });
}

// Association page -----------------------------------------------------------------------

CFPPage::CFPPage() : CPropertyPage(kPageTemplate) { std::memset(m_entries, 0, sizeof m_entries); }

bool CFPPage::Add(LPCSTR name, int registered) {
  // A name of 260 characters still fits with its terminator; one of 261 is refused, not cut.
  if (!name || !*name || std::strlen(name) >= sizeof m_entries[0].name || m_nCount >= kMaxEntries) return false;
  for (int i = 0; i < m_nCount; ++i)
    if (strcasecmp(m_entries[i].name, name) == 0) return false;
  AssocEntry& e = m_entries[m_nCount++];
  std::snprintf(e.name, sizeof e.name, "%s", name);
  // Both flags start equal, so an entry the user leaves alone never counts as a change.
  e.registered = e.selected = registered ? 1 : 0;
  return true;
}

// Fills the list from the table, selects the registered entries, then rewrites the table from the
// list. The base call runs the first data exchange, before m_list is attached, which is why
// DoDataExchange skips its first call.
BOOL CFPPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kPageTemplate, 0);
  m_list.SubclassDlgItem(kListId, this);
  m_pList = &m_list;
  for (int i = 0; i < m_nCount; ++i) m_list.AddString(m_entries[i].name);
  for (int i = 0; i < m_nCount; ++i)
    if (m_entries[i].registered) {
      // FindString matches prefixes, but in the sorted list the exact name comes before longer
      // ones: a search for .c meets .c before .cad.
      int at = m_list.FindString(-1, m_entries[i].name);
      if (at >= 0) m_list.SetSel(at, TRUE);
    }
  m_list.SetTopIndex(0);
  // From here on the table is in the list's order.
  for (int i = 0; i < m_nCount && i < m_list.GetCount(); ++i) {
    CString text;
    m_list.GetText(i, text);
    std::snprintf(m_entries[i].name, sizeof m_entries[i].name, "%s", (LPCSTR)text);
    // The flags are read back from the selection because names change places. A table of .dwg (1),
    // .bmp (0) becomes .bmp (0), .dwg (1), and from then on a list position is also a table index.
    m_entries[i].registered = m_entries[i].selected = m_list.GetSel(i) > 0 ? 1 : 0;
  }
  return TRUE;
}

// Puts the selection back to the starting associations by position, which works only while table
// and list share one order. The selected flags stay as they are until the next data exchange.
void CFPPage::Restore() {
  for (int i = 0; i < m_nCount && i < m_list.GetCount(); ++i) m_list.SetSel(i, m_entries[i].registered ? TRUE : FALSE);
  m_list.SetTopIndex(0);
  m_list.Invalidate();
}

BOOL CFPPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && m_list.m_hWnd) switch (LOWORD(wParam)) {
      // Position -1 addresses all items of a multiple-choice list.
      case kSelectAll: m_list.SetSel(-1, TRUE); return TRUE;
      case kDeselectAll: m_list.SetSel(-1, FALSE); return TRUE;
      case kRestore: Restore(); return TRUE;
    }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Turns the list's selection into the selected flags, which FillFrom and WriteAssociations later
// compare with the registered ones. It doesn't look at the direction of the exchange.
void CFPPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  if (!m_bReady) {
    m_bReady = 1;
    return;
  }
  if (!m_list.m_hWnd) return;
  // Clearing all flags first makes deselected entries count as removed, also when nothing is
  // selected and the function returns early.
  for (int i = 0; i < m_nCount; ++i) m_entries[i].selected = 0;
  m_nSelected = m_list.GetSelCount();
  if (m_nSelected <= 0) return;
  try {
    std::vector<int> positions((size_t)m_nSelected);
    m_list.GetSelItems(m_nSelected, positions.data());
    for (int p : positions)
      if (p >= 0 && p < m_nCount) m_entries[p].selected = 1;
  } catch (const std::bad_alloc&) {
    Message(m_hWnd, CTranslationUtils::sTranslate("OUTOFMEMORY_MESS", "Out of Memory"), MB_ICONERROR);
  }
}

// Confirmation ----------------------------------------------------------------------------

CConfirmDlg::CConfirmDlg(CWnd* pParent) : CDialog(kConfirmTemplate, pParent), m_texts(10) {}

bool CConfirmDlg::FillFrom(const AssocEntry* entries, int count) {
  bool added = false;
  for (int i = 0; entries && i < count; ++i)
    if ((entries[i].registered != 0) != (entries[i].selected != 0)) {
      m_texts.AddTail(entries[i].name);
      added = true;
    }
  return added;
}

BOOL CConfirmDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kConfirmTemplate, 0);
  m_list.SubclassDlgItem(kConfirmListId, this);
  // The texts must have been added by FillFrom before DoModal, since the list is filled just once,
  // here.
  for (POSITION pos = m_texts.GetHeadPosition(); pos;) m_list.AddString(m_texts.GetNext(pos));
  return TRUE;
}

}  // namespace regmodule

using namespace regmodule;

namespace {

// The QuickView registration program's full path, in the program's folder
// beside the handler; empty when it is not there.
std::string FindRegistrationProgram(const std::string& programFolder) {
  // Without a folder the bare name would be looked up in the current directory.
  if (programFolder.empty()) return "";
  for (const char* name : {"qvdllreg", "qvdllreg.exe"}) {
    std::string candidate = programFolder + name;
    for (char& c : candidate)
      if (c == '\\') c = '/';
    // A file without execute permission is treated as absent, and the next name is tried.
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Steps 1-3: the program folder, the handler file and the registration
// program; false when the run ends here.
bool RegisterHandler(HWND parent, LPCSTR progId, LPCSTR description, LPCSTR programPath, LPCSTR classId,
                     LPCSTR handlerFile, std::string& program) {
  if (programPath) {
    program = programPath;
  } else {
    char server[260] = {};
    HKEY key = nullptr;
    const std::string sub = std::string(progId) + "\\protocol\\stdFileEditing";
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, sub.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      // One byte of the zeroed buffer is held back, so a value stored without a terminator still
      // ends properly.
      DWORD size = sizeof server - 1, type = 0;
      if (RegQueryValueExA(key, "server", nullptr, &type, (LPBYTE)server, &size) != ERROR_SUCCESS) server[0] = 0;
      RegCloseKey(key);
    }
    program = server;
  }
  const size_t slash = program.find_last_of("\\/");
  // The folder keeps its trailing separator, so file names can be appended directly. A path
  // without a separator gives an empty folder, for which FindRegistrationProgram finds nothing.
  const std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
  const std::string handler = folder + (handlerFile ? handlerFile : "");
  if (direct_f(handler.c_str()) != 1) {
    Message(parent, CTranslationUtils::sTranslateFormatString1("IDS_FILE_NOT_FOUND2", handlerFile), MB_ICONERROR);
    return false;
  }
  // The registration program is started by its full path, from the
  // program's folder, never through the search path;
  // its one argument is quoted so that blanks in the description or the
  // folders keep it one word.
  const std::string tool = FindRegistrationProgram(folder);
  if (tool.empty()) {
    Message(parent, CTranslationUtils::sTranslateFormatString1("IDS_FILE_NOT_FOUND2", "qvdllreg.exe"), MB_ICONERROR);
    return false;
  }
  const std::string command =
      Win32QuoteCommandLineWord(tool) + " " +
      Win32QuoteCommandLineWord(std::string(classId ? classId : "") + ";" + (description ? description : "") + ";" +
                                handler);
  const UINT started = WinExec(command.c_str(), SW_SHOW);
  // WinExec reports success with a value above 31; 2 and 3 mean that the file or the path was not
  // found. It doesn't wait for the program to finish, so the exit code is not seen here.
  if (started < 32) {
    CString text;
    if (started == 2 || started == 3) text = CTranslationUtils::sTranslateFormatString1("IDS_FILE_NOT_FOUND2", "qvdllreg.exe");
    else text.Format("WinExec failed; error code = %d", started);
    Message(parent, text, MB_ICONERROR);
    return false;
  }
  return true;
}

// Step 4: extensions already associated with the ProgID (exact case).
void ReadAssociations(CFPPage& page, LPCSTR progId) {
  for (DWORD i = 0;; ++i) {
    char name[261] = {};
    if (RegEnumKeyA(HKEY_CLASSES_ROOT, i, name, sizeof name) != ERROR_SUCCESS) break;
    if (std::strlen(name) > 260 || name[0] != '.' || std::strcmp(name, ".*") == 0) continue;
    const std::string value = DefaultValue(name);
    // The comparison is exact, so a ProgID in other case belongs to someone else; such an
    // extension can still be offered if a driver declares it.
    if (!value.empty() && value == progId) page.Add(name, 1);
  }
}

// Step 5: the extensions the import drivers declare.
void ReadDriverExtensions(CFPPage& page, LPCSTR profile) {
  static const char* const excluded[] = {".386", ".dll", ".drv", ".exe", ".fnt", ".htm", ".html"};
  LoadPAFSImportDLLS(profile, "Import PAFS");
  const unsigned count = (uint16_t)PAN_GetNumDrivers();
  for (unsigned d = 0; d < count; ++d) {
    char description[512] = {}, extensions[512] = {};
    PAN_GetFileFmtDesc((int)d, 0, description, sizeof description, extensions, sizeof extensions);
    std::string text(extensions, strnlen(extensions, sizeof extensions));
    size_t start = 0;
    while (start <= text.size()) {
      // Both '*' and '.' end a token, and empty tokens are dropped. "*.dwg*.dxf" yields two empty
      // tokens, dwg, two more empty ones and dxf, and the dot is put back in front of each name.
      size_t end = text.find_first_of("*.", start);
      if (end == std::string::npos) end = text.size();
      const std::string token = text.substr(start, end - start);
      start = end + 1;
      if (token.empty()) continue;
      const std::string ext = "." + token;
      bool skip = false;
      // The excluded types are skipped ignoring case, but only here; one already associated with
      // the ProgID is still listed by ReadAssociations.
      for (const char* x : excluded) skip = skip || strcasecmp(ext.c_str(), x) == 0;
      if (!skip) page.Add(ext.c_str(), 0);
    }
  }
  UnLoadPAFSImportDLLS();
}

// Step 7: the chosen changes and the print verb.
void WriteAssociations(const CFPPage& page, LPCSTR progId, const std::string& program) {
  for (int i = 0; i < page.m_nCount; ++i) {
    const AssocEntry& e = page.m_entries[i];
    // Only differences are written. Removing an association empties the default value and leaves
    // the extension's key and its subkeys in place.
    if (!e.registered && e.selected) RegSetValueA(HKEY_CLASSES_ROOT, e.name, REG_SZ, progId, (DWORD)std::strlen(progId));
    else if (e.registered && !e.selected) RegSetValueA(HKEY_CLASSES_ROOT, e.name, REG_SZ, "", 0);
  }
  HKEY print = nullptr;
  const std::string sub = std::string(progId) + "\\shell\\print";
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, sub.c_str(), &print) != ERROR_SUCCESS) return;
  // The program and the document in quotes, so that paths with blanks stay
  // one argument each.
  const std::string command = "\"" + program + "\" /p \"%1\"";
  const std::string dde = "FILE OPEN \"%1\"; PRINT";
  // The name is a subkey of the print key, and the text becomes that subkey's default value.
  RegSetValueA(print, "command", REG_SZ, command.c_str(), (DWORD)command.size());
  RegSetValueA(print, "ddeexec", REG_SZ, dde.c_str(), (DWORD)dde.size());
  RegCloseKey(print);
}

}  // namespace

// The order of the steps matters: the handler's program is started before the sheet opens, so
// cancelling later doesn't undo its work. The print verb is written only after a confirmed change.
extern "C" void GoRegister(HWND hParent, LPCSTR profile, LPCSTR progId, LPCSTR caption, LPCSTR handlerDescription,
                           LPCSTR programPath, LPCSTR handlerClassId, LPCSTR handlerFile) {
  if (!progId || !*progId) return;
  RegisterResources();
  std::string program;
  if (!RegisterHandler(hParent, progId, handlerDescription, programPath, handlerClassId, handlerFile, program)) return;
  try {
    // The table takes 1024 entries of 272 bytes, about 272 KB, so the page lives on the heap. It
    // is declared before the sheet and therefore outlives it.
    auto page = std::make_unique<CFPPage>();
    ReadAssociations(*page, progId);
    ReadDriverExtensions(*page, profile);
    CTranslatablePropSheet sheet(caption ? caption : "", CWnd::FromHandle(hParent), 0);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(page.get());
    if (sheet.DoModal() != IDOK) return;
    CConfirmDlg confirm(CWnd::FromHandle(hParent));
    // With no entry changed there is nothing to confirm, and the run ends without writing the
    // print verb.
    if (!confirm.FillFrom(page->m_entries, page->m_nCount)) return;
    if (confirm.DoModal() != IDOK) return;
    WriteAssociations(*page, progId, program);
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers and are released with Delete.
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
}
