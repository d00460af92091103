// Document-management integration: the library table and the information
// items of live documents; without a loaded library every record takes the
// plain-file road.
#include <NyxDMS.h>
#include <afxdlgs.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CNyxDMS, CObject)

CNyxDMS::~CNyxDMS() { ClearFiles(); }

void CNyxDMS::ClearFiles() {
  while (!m_files.IsEmpty()) delete static_cast<CNyxFile*>(m_files.RemoveHead());
}

CNyxFile* CNyxDMS::GetFile(int index) const {
  if (index < 0 || index >= GetFileCount()) return nullptr;
  return static_cast<CNyxFile*>(m_files.GetAt(m_files.FindIndex(index)));
}

namespace {

CString& DefaultLibrary() {
  static CString name;
  return name;
}

std::map<std::string, std::unique_ptr<CNyxDMSLibrary>>& Libraries() {
  static std::map<std::string, std::unique_ptr<CNyxDMSLibrary>> table;
  return table;
}

// The library is not asked for the path and items 6 and 7 of these.
bool IsPanReference(const CString& reference) {
  return reference.Find("\\pan") >= 0 || reference.Find("\\PAN") >= 0;
}

// The DMS reference of the record's context, or empty.
CString ContextText(const CNyxFile& record) {
  return record.m_pDMSContext ? record.m_pDMSContext->m_strDMSRef : CString();
}

}  // namespace

// ---- libraries --------------------------------------------------------------------------------

CNyxDMSLibrary::~CNyxDMSLibrary() {
  if (m_hConnection && m_procs[kUnRegister]) {
    reinterpret_cast<UnRegisterProc>(m_procs[kUnRegister])(m_hConnection);
    ::FreeLibrary(m_hModule);
  }
  m_hConnection = nullptr;
  m_hModule = nullptr;
}

bool CNyxDMSLibrary::Load(LPCSTR name) {
  static const char* const names[kProcCount] = {
      "NyxRegisterProc", "NyxUnRegisterProc", "NyxSelectProc",     "NyxOpenProc",       "NyxSaveProc",
      "NyxCloseProc",    "NyxNewProc",        "NyxSaveAsProc",     "NyxDMActionProc",   "NyxGetDocInfoProc",
      "NyxSetDocInfoProc", "RirGetInfoProc"};
  m_hModule = ::LoadLibraryA(name);
  if (!m_hModule) return false;
  for (int i = 0; i < kProcCount; ++i) m_procs[i] = ::GetProcAddress(m_hModule, names[i]);
  for (int i = 0; i < kRirGetInfo; ++i)
    if (!m_procs[i]) {
      ::FreeLibrary(std::exchange(m_hModule, nullptr));
      return false;
    }
  m_strName = name;
  CWnd* main = AfxGetMainWnd();
  reinterpret_cast<RegisterProc>(m_procs[kRegister])(&m_hConnection, main ? main->GetSafeHwnd() : nullptr, "Sorvano");
  return true;
}

BOOL CNyxDMS::AddLibrary(LPCSTR name) {
  std::string key = name ? name : "";
  if (key.empty() || Libraries().count(key)) return FALSE;
  auto library = std::make_unique<CNyxDMSLibrary>();
  if (!library->Load(key.c_str())) return FALSE;
  Libraries()[key] = std::move(library);
  return TRUE;
}

CNyxDMSLibrary* CNyxDMS::FindLibrary(LPCSTR name) {
  std::string key = name && *name ? name : (LPCSTR)DefaultLibrary();
  auto it = Libraries().find(key);
  return it == Libraries().end() ? nullptr : it->second.get();
}

int CNyxDMS::FreeLibraries() {
  Libraries().clear();
  return 1;
}

BOOL CNyxDMS::HasLibrary(const CNyxFile* record) const {
  CNyxDMSLibrary* library = record ? FindLibrary(record->m_strDMSLibrary) : nullptr;
  return library && library->m_hConnection;
}

CNyxDMSLibrary* CNyxDMS::LiveLibrary(const CNyxFile& record) const {
  if (record.m_nLocal != 0) return nullptr;
  CNyxDMSLibrary* library = FindLibrary(record.m_strDMSLibrary);
  return library && library->m_hConnection ? library : nullptr;
}

int CNyxDMS::AskItem(const CNyxFile& record, int item, void* output, int size) {
  CNyxDMSLibrary* library = LiveLibrary(record);
  if (!library) return -1;
  return library->GetDocInfo()(library->m_hConnection, 0, record.m_nDMSMode, item, ContextText(record),
                               record.m_strDMSRef, output, size);
}

void CNyxDMS::SetDefaultLibrary(LPCSTR name) { DefaultLibrary() = name ? name : ""; }
CString CNyxDMS::GetDefaultLibrary() { return DefaultLibrary(); }

int CNyxDMS::SelectFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related, int) {
  ClearFiles();
  return SelectLocalFiles(dialog, dmsMode, related);
}

int CNyxDMS::SelectLocalFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related) {
  if (!dialog) return 2;
  if (dialog->DoModal() != IDOK) return 1;
  for (POSITION p = dialog->GetStartPosition(); p;) {
    auto* record = new CNyxFile;
    record->m_strDMSRef = dialog->GetNextPathName(p);
    record->m_nLocal = 1;
    record->m_nDMSMode = dmsMode;
    record->m_pDMSContext = related;
    LoadPackageDms(record);
    m_files.AddHead(record);
  }
  return 0;
}

int CNyxDMS::OpenFile(CNyxFile& record, int) {
  // A package's document is extracted; the record stays one of the package
  // library, its path the extracted file.
  if (record.m_nLocal == 0 && record.m_strDMSLibrary == NYX_PACKAGE_DMS && !record.m_strDMSRef.IsEmpty())
    return OpenPackage(record);
  record.m_nLocal = 1;
  if (record.m_strDMSRef.IsEmpty() && !record.m_strPath.IsEmpty()) record.m_strDMSRef = record.m_strPath;
  if (record.m_strPath.IsEmpty() && !record.m_strDMSRef.IsEmpty()) record.m_strPath = record.m_strDMSRef;
  return 0;
}

int CNyxDMS::CloseFile(const CNyxFile&) { return 0; }

// ---- information items ------------------------------------------------------------------------

int CNyxDMS::GetDocPath(const CNyxFile& record, CString& text) {
  if (!LiveLibrary(record)) {
    text = record.m_strPath;
    return 1;
  }
  if (IsPanReference(record.m_strDMSRef)) return 0;
  std::vector<char> buffer(260, '\0');
  if (AskItem(record, 0, buffer.data(), (int)buffer.size()) != 0) return 0;
  buffer.back() = '\0';
  text = buffer.data();
  return 1;
}

int CNyxDMS::QueryInfo1(const CNyxFile&) { return -1; }

int CNyxDMS::QueryInfo6(const CNyxFile& record, CString& text) {
  if (!LiveLibrary(record)) return 1;
  if (IsPanReference(record.m_strDMSRef)) return 0;
  CString answer;
  if (AskItem(record, 6, &answer, 0) != 0) return 0;
  text = answer;
  return 1;
}

int CNyxDMS::QueryInfo7(const CNyxFile& record, LPCSTR key, CString& text) {
  if (!LiveLibrary(record)) return 1;
  if (IsPanReference(record.m_strDMSRef)) return 0;
  CString answer = key ? key : "";
  if (AskItem(record, 7, &answer, 0) != 0) return 0;
  text = answer;
  return 1;
}
int CNyxDMS::QueryInfo28(const CNyxFile&, LPCSTR, CString&) { return 1; }
int CNyxDMS::SetInfo31(const CNyxFile&, LPCSTR, LPCSTR) { return 1; }
int CNyxDMS::QueryInfo34(const CNyxFile&, CString&) { return 1; }
int CNyxDMS::QueryInfo35(const CNyxFile*) { return 0; }

int CNyxDMS::IsActionAllowed(const CNyxFile*, const CNyxFile& file, LPCSTR) {
  // Only a library refuses; the libraries' own answer joins with them.
  return HasLibrary(&file) ? 0 : 1;
}

int CNyxDMS::CheckInFile(const CNyxFile& file) { return HasLibrary(&file) ? 0 : 1; }

int CNyxDMS::GetDocInfoString(const CNyxFile& record, int item, CString& text) {
  // Only the library and its entry point count, not the connection or the
  // local word. A record without one has nothing to say (0).
  CNyxDMSLibrary* library = FindLibrary(record.m_strDMSLibrary);
  if (!library || !library->GetDocInfo()) return 0;
  std::vector<char> buffer(4096, '\0');
  std::strncpy(buffer.data(), text, buffer.size() - 1);
  int answer = library->GetDocInfo()(library->m_hConnection, 0, record.m_nDMSMode, item, ContextText(record),
                                     record.m_strDMSRef, buffer.data(), (int)buffer.size());
  if (answer != 0) return 0;
  buffer.back() = '\0';
  text = buffer.data();
  return 1;
}

int NotifyDMSAction(const CNyxFile& record, int item, LPCSTR action) {
  if (record.m_nLocal != 0) return 0;
  CNyxDMS dms;
  CString text = action ? action : "";
  return dms.GetDocInfoString(record, item, text);
}
