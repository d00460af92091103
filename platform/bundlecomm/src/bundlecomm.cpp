// The package tool's outside library on the package archive and the engine.
#include <bundlecomm.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

// ---- document-management handler -------------------------------------------------------------

namespace {
using RegisterFn = int (*)(void** connection, HWND mainWindow, LPCSTR product);
using UnRegisterFn = int (*)(void* connection);
using SelectFn = int (*)(void*, int, int, int, char*, char*);
using OpenFn = int (*)(void*, int, int, int, const char*, const char*, char*);
using GetDocInfoFn = int (*)(void*, int, int, int, const char*, const char*, void*, int);
}  // namespace

// During destruction the virtual call reaches this class's own NyxUnRegisterProc, not an override;
// with no session connected, no library procedure is called.
CQuorlinkHandler::~CQuorlinkHandler() { NyxUnRegisterProc(); }

void CQuorlinkHandler::Initialize(const DMSSTRUCTURE& table) {
  // The old session is ended before the table is replaced, because its unregister procedure has to
  // come from the same table that registered it.
  NyxUnRegisterProc();
  m_table = table;
  CString name;
  GetDMSLibraryName(name);
  NyxRegisterProc();
}

int CQuorlinkHandler::NyxRegisterProc() {
  m_nConnected = 0;
  // A table lacking either procedure is never called; the result is 1, and m_nConnected stays 0,
  // so the select, open and info calls return 1 as well.
  if (!m_table.NyxRegisterProc || !m_table.NyxGetDocInfoProc) return 1;
  int result = reinterpret_cast<RegisterFn>(m_table.NyxRegisterProc)(&m_pSession, nullptr, "Sorvano");
  // Both a zero result and a session pointer are needed, since every later call that passes
  // session 0 relies on m_pSession.
  m_nConnected = result == 0 && m_pSession ? 1 : 0;
  return result;
}

int CQuorlinkHandler::NyxUnRegisterProc() {
  if (m_nConnected && m_table.NyxUnRegisterProc) reinterpret_cast<UnRegisterFn>(m_table.NyxUnRegisterProc)(m_pSession);
  m_nConnected = 0;
  m_pSession = nullptr;
  return 0;
}

int CQuorlinkHandler::NyxSelectProc(void* session, HWND, int a, int b, char* input, char* output) {
  if (!m_nConnected || !m_table.NyxSelectProc) return 1;
  // The window is not passed on: the library gets 0 in its place. A null session stands for the
  // one NyxRegisterProc obtained.
  return reinterpret_cast<SelectFn>(m_table.NyxSelectProc)(session ? session : m_pSession, 0, a, b, input, output);
}

int CQuorlinkHandler::NyxOpenProc(void* session, HWND, int a, int b, const char* first, const char* second,
                                  char* output) {
  if (!m_nConnected || !m_table.NyxOpenProc) return 1;
  return reinterpret_cast<OpenFn>(m_table.NyxOpenProc)(session ? session : m_pSession, 0, a, b, first, second, output);
}

int CQuorlinkHandler::NyxGetDocInfoProc(void* session, HWND, int scope, int code, const char* first,
                                        const char* second, void* output, int size) {
  if (!m_nConnected || !m_table.NyxGetDocInfoProc) return 1;
  return reinterpret_cast<GetDocInfoFn>(m_table.NyxGetDocInfoProc)(session ? session : m_pSession, 0, scope, code,
                                                                   first, second, output, size);
}

// ---- list data and helper ---------------------------------------------------------------------

void CListViewData::SetColumns(LPCSTR columns) {
  m_columns.clear();
  CString all = columns ? columns : "";
  int start = 0;
  // Empty headings between separators are kept, but a trailing separator adds none: "A;;B" gives
  // "A", "" and "B", while "A;B;" leaves start at 4, the text's length, and gives just "A" and
  // "B".
  for (int at; (at = all.Find(';', start)) >= 0; start = at + 1) m_columns.push_back(all.Mid(start, at - start));
  if (start < all.GetLength()) m_columns.push_back(all.Mid(start));
}

void CListViewData::SetRowDate(const std::vector<CString>& texts) {
  m_rows.push_back(texts);
  // Each row gets its flag here, so m_rows and m_chosen stay equally long and share one index. A
  // new row starts out chosen.
  m_chosen.push_back(true);
}

int CListViewData::HowManyItemsSelected() const {
  int n = 0;
  for (bool c : m_chosen) n += c ? 1 : 0;
  return n;
}

void CListViewHelper::SetListCtrlStyles(CListCtrl& list) {
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
}

void CListViewHelper::SetListCtrlColumns(CListCtrl& list) {
  if (!m_pData || !list.GetSafeHwnd()) return;
  while (list.GetColumnCount() > 0) list.DeleteColumn(0);
  int i = 0;
  for (const CString& c : m_pData->GetColumns()) list.InsertColumn(i++, c, LVCFMT_LEFT, 120);
}

void CListViewHelper::SetListCtrlContent(CListCtrl& list) {
  if (!list.GetSafeHwnd()) return;
  // The list is emptied even when there is no data, so rows of earlier data do not stay on screen.
  list.DeleteAllItems();
  if (!m_pData) return;
  for (int r = 0; r < m_pData->GetRowCount(); ++r) {
    const auto& row = m_pData->GetRow(r);
    list.InsertItem(r, row.empty() ? "" : (LPCSTR)row[0]);
    // Column 0 was the item's own text, so the cells start at 1. Cells beyond the headings are
    // dropped, and a row with fewer cells leaves its last columns blank.
    for (int c = 1; c < (int)row.size() && c < (int)m_pData->GetColumns().size(); ++c) list.SetItemText(r, c, row[c]);
    // The check marks exist only with LVS_EX_CHECKBOXES, so SetListCtrlStyles has to be called
    // before this.
    list.SetCheck(r, m_pData->IsChosen(r));
  }
}

void CListViewHelper::SetCheck4AllItems(CListCtrl& list, int check) {
  for (int i = 0; i < list.GetItemCount(); ++i) list.SetCheck(i, check);
}

void CListViewHelper::ReadSelection(CListCtrl& list) {
  if (!m_pData) return;
  // Rows are matched by index, which holds while the list keeps the order SetListCtrlContent gave
  // it. If the list is shorter than the data, the remaining rows keep their flags.
  for (int r = 0; r < m_pData->GetRowCount() && r < list.GetItemCount(); ++r) m_pData->SetChosen(r, list.GetCheck(r));
}

// ---- engine helper and tickets ----------------------------------------------------------------

int CDolvHelper::HasFileOpened(HWND engine, char* path) {
  if (!engine || !::IsWindow(engine)) return 0;
  PAN_CtlFileInfo info{};
  ::SendMessage(engine, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  // The length is bounded by the field's size, so a path that fills it without a terminating zero
  // is not read past its end.
  size_t n = strnlen(info.szFile, sizeof info.szFile);
  if (n == 0) return 0;
  if (path) {
    // With the terminating zero the caller's buffer needs 260 bytes. A longer path is cut, and the
    // result is still 1.
    n = std::min<size_t>(n, 259);
    std::memcpy(path, info.szFile, n);
    path[n] = 0;
  }
  return 1;
}

BOOL CDolvHelper::IsValidResourcePath(LPCSTR path) {
  std::error_code ec;
  return path && *path && fs::is_regular_file(path, ec);
}

BOOL CDolvHelper::IsValidLocalPath(LPCSTR path) {
  if (!path || !*path) return FALSE;
  std::error_code ec;
  fs::path p(path);
  // A path ending in a separator, such as "out/", has an empty file name and is refused even if
  // that folder does not exist.
  if (p.filename().empty() || fs::is_directory(p, ec)) return FALSE;
  fs::path folder = p.parent_path();
  // A bare name such as "plan.png" has no parent and means the current folder, so it is accepted.
  // The file itself may exist or not.
  return folder.empty() || fs::is_directory(folder, ec);
}

CString CMyMD5::GetTrivialTicket() { return bundle::TrivialTicket().c_str(); }
CString CMyMD5::GetMD5Ticket(LPCSTR password) { return bundle::MakeTicket(password ? password : "").c_str(); }

// ---- package file -----------------------------------------------------------------------------

CMyBundleFile::CMyBundleFile(LPCSTR path, LPCSTR) { m_bOpen = path && m_writer.Open(path); }
// After a successful Close the writer holds neither an archive nor a temporary path, so Abort
// leaves the finished package alone.
CMyBundleFile::~CMyBundleFile() { m_writer.Abort(); }

void CMyBundleFile::SetAttribute(LPCSTR name, LPCSTR value) { m_writer.SetAttribute(name, value ? value : ""); }
void CMyBundleFile::SetAttribute(LPCSTR entry, LPCSTR name, LPCSTR value) {
  m_writer.SetEntryAttribute(entry, name, value ? value : "");
}
void CMyBundleFile::SetBaseDocument(LPCSTR entry) { m_writer.SetBaseDocument(entry); }
CString CMyBundleFile::NameResolver(LPCSTR wished) { return m_writer.ResolveName(wished ? wished : "").c_str(); }

int CMyBundleFile::WriteToPackage(LPCSTR localPath, LPCSTR entry) {
  return m_bOpen && localPath && m_writer.AddFile(localPath, entry ? entry : "") ? 1 : 0;
}

BOOL CMyBundleFile::Close() {
  if (!m_bOpen) return FALSE;
  // Cleared before the commit, whatever its outcome: a second Close returns FALSE and
  // WriteToPackage returns 0 from here on.
  m_bOpen = FALSE;
  return m_writer.Commit();
}
