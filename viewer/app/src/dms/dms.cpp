// Document-management integration: the library table, the selection, open,
// save and close of live documents and their information items; a record
// without a connected library takes the plain-file road.
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxLibrary.h>
#include <afxdlgs.h>
#include <win32/filemap.h>

#include <cstring>
#include <filesystem>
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

namespace fs = std::filesystem;

// Buffer sizes of the library interface.
constexpr size_t kReferenceSize = 2080;
constexpr size_t kPathSize = 260;
constexpr size_t kSelectionSize = 64000;
constexpr size_t kInfoSize = 4096;

CNyxDMSLibrary*& DefaultLibrary() {
  static CNyxDMSLibrary* library = nullptr;
  return library;
}

std::map<std::string, std::unique_ptr<CNyxDMSLibrary>>& Libraries() {
  static std::map<std::string, std::unique_ptr<CNyxDMSLibrary>> table;
  return table;
}

// A library is known by its base name: whatever folder a configured name
// carries, the library comes from the program's folder.
std::string LibraryKey(LPCSTR name) {
  std::string n = name ? name : "";
  size_t slash = n.find_last_of("/\\");
  if (slash != std::string::npos) n.erase(0, slash + 1);
  return n == "." || n == ".." ? std::string() : n;
}

// The library is not asked for the path and items 6 and 7 of these.
bool IsPanReference(const CString& reference) {
  return reference.Find("\\pan") >= 0 || reference.Find("\\PAN") >= 0;
}

// The DMS reference of the record's context, or empty.
CString ContextText(const CNyxFile& record) {
  return record.m_pDMSContext ? record.m_pDMSContext->m_strDMSRef : CString();
}

// A zeroed text buffer preset to `text` (cut to leave the terminator).
std::vector<char> Buffer(size_t size, LPCSTR text = nullptr) {
  std::vector<char> buffer(size, '\0');
  if (text) std::strncpy(buffer.data(), text, size - 1);
  return buffer;
}

// The text a library left in a buffer, read within the buffer: the last
// byte is made the terminator whatever the library wrote.
CString Answer(std::vector<char>& buffer) {
  buffer.back() = '\0';
  return buffer.data();
}

// One call into a library: the busy count is raised for its length and,
// where asked, the main window is disabled and its earlier state restored.
class LibraryCall {
 public:
  explicit LibraryCall(bool disableMainWindow) {
    CWnd* main = disableMainWindow ? AfxGetMainWnd() : nullptr;
    if (main && main->GetSafeHwnd()) {
      m_main = main->GetSafeHwnd();
      m_wasEnabled = ::IsWindowEnabled(m_main);
      ::EnableWindow(m_main, FALSE);
    }
    m_app = NyxGetApp();
    if (m_app) m_app->AdjustBusyCount(1);
  }
  ~LibraryCall() {
    if (m_app) m_app->AdjustBusyCount(-1);
    if (m_main) ::EnableWindow(m_main, m_wasEnabled);
  }
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;

 private:
  CNyxApp* m_app = nullptr;
  HWND m_main = nullptr;
  BOOL m_wasEnabled = TRUE;
};

}  // namespace

// ---- libraries --------------------------------------------------------------------------------

CNyxDMSLibrary::~CNyxDMSLibrary() {
  if (m_hConnection && m_procs[kUnRegister]) Entry<UnRegisterProc>(kUnRegister)(m_hConnection);
  // The module goes with the object, whether or not a connection opened.
  if (m_hModule) ::FreeLibrary(m_hModule);
  m_hConnection = nullptr;
  m_hModule = nullptr;
}

bool CNyxDMSLibrary::Load(LPCSTR name) {
  static const char* const names[kProcCount] = {
      "NyxRegisterProc", "NyxUnRegisterProc", "NyxSelectProc",     "NyxOpenProc",       "NyxSaveProc",
      "NyxCloseProc",    "NyxNewProc",        "NyxSaveAsProc",     "NyxDMActionProc",   "NyxGetDocInfoProc",
      "NyxSetDocInfoProc", "RirGetInfoProc"};
  m_hModule = NyxLoadProgramLibrary(name);
  if (!m_hModule) return false;
  for (int i = 0; i < kProcCount; ++i) m_procs[i] = ::GetProcAddress(m_hModule, names[i]);
  for (int i = 0; i < kRirGetInfo; ++i)
    if (!m_procs[i]) {
      // Not used at all: nothing of it stays loaded.
      ::FreeLibrary(std::exchange(m_hModule, nullptr));
      for (FARPROC& proc : m_procs) proc = nullptr;
      return false;
    }
  m_strName = LibraryKey(name).c_str();
  CWnd* main = AfxGetMainWnd();
  Entry<RegisterProc>(kRegister)(&m_hConnection, main ? main->GetSafeHwnd() : nullptr, "Sorvano");
  return true;
}

BOOL CNyxDMS::AddLibrary(LPCSTR name) {
  std::string key = LibraryKey(name);
  if (key.empty() || Libraries().count(key)) return FALSE;
  auto library = std::make_unique<CNyxDMSLibrary>();
  if (!library->Load(key.c_str())) return FALSE;
  Libraries()[key] = std::move(library);
  return TRUE;
}

CNyxDMSLibrary* CNyxDMS::FindLibrary(LPCSTR name) {
  std::string key = LibraryKey(name);
  if (key.empty()) return DefaultLibrary();
  auto it = Libraries().find(key);
  return it == Libraries().end() ? nullptr : it->second.get();
}

int CNyxDMS::FreeLibraries() {
  DefaultLibrary() = nullptr;
  Libraries().clear();  // each closes its connection and unloads
  return 1;
}

CString CNyxDMS::GetDefaultLibrary() { return DefaultLibrary() ? DefaultLibrary()->m_strName : CString(); }

CString CNyxDMS::GetTempFolder() {
  char runtime[MAX_PATH] = {};
  DWORD n = NyxGetRuntimeDirectory(runtime, sizeof runtime);
  if (n == 0 || n >= sizeof runtime) return CString();
  fs::path folder = fs::path(runtime) / "dms";
  std::error_code ec;
  if (fs::create_directory(folder, ec)) fs::permissions(folder, fs::perms::owner_all, ec);
  if (!fs::is_directory(folder, ec) || fs::is_symlink(folder, ec)) return CString();
  return folder.string().c_str();
}

BOOL CNyxDMS::InitDefaultLibrary(LPCSTR name) {
  if (!AddLibrary(name)) return FALSE;
  if (!DefaultLibrary()) DefaultLibrary() = FindLibrary(LibraryKey(name).c_str());
  // References of a fetched document are looked for beside its local copy,
  // in the program's own temporary folder (never a folder anyone can fill).
  CString folder = GetTempFolder();
  CWinApp* app = AfxGetApp();
  if (folder.IsEmpty() || !app) return TRUE;
  CString paths = app->GetProfileString("Options", "XREFPATHS", "");
  if (paths.Find(folder) < 0) {
    if (paths.IsEmpty()) paths = folder;
    else if (paths.Right(1) == ";") paths += folder;
    else paths += ";" + folder;
    app->WriteProfileString("Options", "XREFPATHS", paths);
  }
  return TRUE;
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

int CNyxDMS::GetUserInfo(const CNyxFile* record, LPCSTR name, CString& value) {
  if (!record || !name || record->m_nLocal != 0) return 0;
  CNyxDMSLibrary* library = FindLibrary(record->m_strDMSLibrary);
  if (!library || !library->m_procs[CNyxDMSLibrary::kRirGetInfo]) return 0;
  std::vector<char> buffer = Buffer(kPathSize);
  int result;
  {
    LibraryCall call(false);
    result = library->Entry<CNyxDMSLibrary::RirGetInfoProc>(CNyxDMSLibrary::kRirGetInfo)(0, name, buffer.data());
  }
  value = Answer(buffer);
  return result;
}

BOOL CNyxDMS::GetProcTable(const CNyxFile* record, FARPROC table[CNyxDMSLibrary::kProcCount]) {
  CNyxDMSLibrary* library = DefaultLibrary();
  if (!record || !table || !library || !library->m_hConnection) return FALSE;
  std::memcpy(table, library->m_procs, sizeof library->m_procs);
  return TRUE;
}

// ---- selection --------------------------------------------------------------------------------

int CNyxDMS::SelectFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related, int option) {
  ClearFiles();
  CNyxDMSLibrary* library = FindLibrary(related ? (LPCSTR)related->m_strDMSLibrary : "");
  bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (!library || !library->m_hConnection || shift) return SelectLocalFiles(dialog, dmsMode, related);

  std::vector<char> buffer = Buffer(kSelectionSize);
  int result;
  {
    LibraryCall call(true);
    result = library->Entry<CNyxDMSLibrary::SelectProc>(CNyxDMSLibrary::kSelect)(
        library->m_hConnection, 0, dmsMode, option, related ? (LPCSTR)related->m_strDMSRef : "", buffer.data());
  }
  buffer.back() = '\0';  // the list is read within the buffer
  auto add = [&](const char* reference) {
    auto* record = new CNyxFile;
    record->m_strDMSLibrary = library->m_strName;
    record->m_strDMSRef = reference;
    record->m_nLocal = 0;
    record->m_nDMSMode = dmsMode;
    record->m_pDMSContext = related;
    m_files.AddTail(record);
  };
  switch (result) {
    case 0:
      // An empty answer chooses nothing (it would open an empty path).
      if (buffer[0]) add(buffer.data());
      return 0;
    case 7:
      for (size_t at = 0; at < buffer.size() && buffer[at]; at += std::strlen(&buffer[at]) + 1) add(&buffer[at]);
      return 0;
    case 2:
      if (dmsMode == 1 || dmsMode == 3 || dmsMode == 8) return SelectLocalFiles(dialog, dmsMode, related);
      return 2;
    default:
      return result;
  }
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

// ---- open, save, close ------------------------------------------------------------------------

int CNyxDMS::OpenFile(CNyxFile& record, int option) {
  if (CNyxDMSLibrary* library = LiveLibrary(record)) {
    std::vector<char> reference = Buffer(kReferenceSize, record.m_strDMSRef);
    std::vector<char> path = Buffer(kPathSize);
    int result;
    {
      LibraryCall call(true);
      result = library->Entry<CNyxDMSLibrary::OpenProc>(CNyxDMSLibrary::kOpen)(
          library->m_hConnection, 0, record.m_nDMSMode, option, ContextText(record), reference.data(), path.data());
    }
    CString newReference = Answer(reference), newPath = Answer(path);
    if (result == 0 && !newPath.IsEmpty()) {
      record.m_strDMSRef = newReference;
      record.m_strPath = newPath;
      record.m_nLocal = 0;
      return 0;
    }
    if (result == 1) return 1;
  } else if (record.m_nLocal == 0 && record.m_strDMSLibrary == NYX_PACKAGE_DMS && !record.m_strDMSRef.IsEmpty()) {
    // Without the package library the program extracts the package's
    // document itself; the record stays one of the package library, its
    // path the extracted file.
    return OpenPackage(record);
  }
  record.m_nLocal = 1;
  if (record.m_strDMSRef.IsEmpty() && !record.m_strPath.IsEmpty()) record.m_strDMSRef = record.m_strPath;
  if (record.m_strPath.IsEmpty() && !record.m_strDMSRef.IsEmpty()) record.m_strPath = record.m_strDMSRef;
  return 0;
}

int CNyxDMS::SaveFile(CNyxFile& record) {
  CNyxDMSLibrary* library = LiveLibrary(record);
  if (!library) return 2;
  std::vector<char> reference = Buffer(kReferenceSize, record.m_strDMSRef);
  std::vector<char> path = Buffer(kPathSize, record.m_strPath);
  std::vector<char> newReference = reference, newPath = path;
  int result;
  {
    LibraryCall call(true);
    result = library->Entry<CNyxDMSLibrary::SaveProc>(CNyxDMSLibrary::kSave)(
        library->m_hConnection, 0, record.m_nDMSMode, ContextText(record), reference.data(), path.data(),
        newReference.data(), newPath.data());
  }
  if (result != 0) return result;
  record.m_strDMSRef = Answer(newReference);
  record.m_strPath = Answer(newPath);
  record.m_nLocal = 0;
  return 0;
}

int CNyxDMS::CloseFile(const CNyxFile& record) {
  CNyxDMSLibrary* library = LiveLibrary(record);
  if (!library) return 0;
  LibraryCall call(true);
  return library->Entry<CNyxDMSLibrary::CloseProc>(CNyxDMSLibrary::kClose)(
      library->m_hConnection, 0, record.m_nDMSMode, ContextText(record), record.m_strDMSRef, record.m_strPath,
      nullptr);
}

// ---- information items ------------------------------------------------------------------------

int CNyxDMS::AskItem(const CNyxFile& record, int item, void* output, int size) {
  CNyxDMSLibrary* library = LiveLibrary(record);
  if (!library) return -1;
  LibraryCall call(false);
  return library->GetDocInfo()(library->m_hConnection, 0, record.m_nDMSMode, item, ContextText(record),
                               record.m_strDMSRef, output, size);
}

int CNyxDMS::AskNumber(const CNyxFile& record, int item, int failed) {
  if (!LiveLibrary(record)) return failed;
  int32_t value = 0;
  return AskItem(record, item, &value, (int)sizeof value) == 0 ? value : 0;
}

int CNyxDMS::AskText(const CNyxFile& record, int item, int size, LPCSTR preset, CString& text) {
  std::vector<char> buffer = Buffer((size_t)size, preset);
  if (AskItem(record, item, buffer.data(), size) != 0) return 0;
  text = Answer(buffer);
  return 1;
}

int CNyxDMS::AskString(const CNyxFile& record, int item, LPCSTR preset, CString& text) {
  CString answer = preset ? preset : "";
  if (AskItem(record, item, &answer, 0) != 0) return 0;
  text = answer;
  return 1;
}

int CNyxDMS::GetDocPath(const CNyxFile& record, CString& text) {
  if (!LiveLibrary(record)) {
    text = record.m_strPath;
    return 1;
  }
  if (IsPanReference(record.m_strDMSRef)) return 0;
  return AskText(record, 0, (int)kPathSize, nullptr, text);
}

int CNyxDMS::QueryInfo1(const CNyxFile& record) { return AskNumber(record, 1, -1); }
int CNyxDMS::QueryInfo2(const CNyxFile& record) { return AskNumber(record, 2, 0); }
int CNyxDMS::QueryInfo3(const CNyxFile& record) { return AskNumber(record, 3, 0); }
int CNyxDMS::QueryInfo5(const CNyxFile& record) { return AskNumber(record, 5, 0); }

int CNyxDMS::GetContentName(const CNyxFile& record, int number, CString& text) {
  if (!LiveLibrary(record)) return 0;
  std::vector<char> buffer = Buffer(kPathSize);
  int32_t sent = number;
  std::memcpy(buffer.data(), &sent, sizeof sent);
  if (AskItem(record, 4, buffer.data(), (int)buffer.size()) != 0) return 0;
  if (std::memcmp(buffer.data(), &sent, sizeof sent) == 0) return 0;  // not answered
  text = Answer(buffer);
  return 1;
}

int CNyxDMS::QueryInfo6(const CNyxFile& record, CString& text) {
  if (!LiveLibrary(record)) return 1;
  if (IsPanReference(record.m_strDMSRef)) return 0;
  return AskString(record, 6, nullptr, text);
}

int CNyxDMS::QueryInfo7(const CNyxFile& record, LPCSTR key, CString& text) {
  if (!LiveLibrary(record)) return 1;
  if (IsPanReference(record.m_strDMSRef)) return 0;
  return AskString(record, 7, key, text);
}

int CNyxDMS::QueryInfo28(const CNyxFile& record, LPCSTR key, CString& text) {
  if (!LiveLibrary(record)) return 1;
  return AskString(record, 28, key, text);
}

int CNyxDMS::SetInfo31(const CNyxFile& record, LPCSTR key, LPCSTR value) {
  CNyxDMSLibrary* library = LiveLibrary(record);
  if (!library) return 1;
  CString text = CString(key ? key : "") + ";" + (value ? value : "");
  LibraryCall call(false);
  return library->Entry<CNyxDMSLibrary::SetDocInfoProc>(CNyxDMSLibrary::kSetDocInfo)(
             library->m_hConnection, 0, record.m_nDMSMode, 31, ContextText(record), record.m_strDMSRef, text) == 0;
}

int CNyxDMS::SetInfo36(const CNyxFile& record) {
  CNyxDMSLibrary* library = LiveLibrary(record);
  if (!library) return 1;
  LibraryCall call(false);
  return library->Entry<CNyxDMSLibrary::SetDocInfoProc>(CNyxDMSLibrary::kSetDocInfo)(
             library->m_hConnection, 0, record.m_nDMSMode, 36, record.m_strDMSRef, nullptr, nullptr) == 0;
}

int CNyxDMS::QueryInfo34(const CNyxFile& record, CString& text) {
  if (!LiveLibrary(record)) return 1;
  return AskText(record, 34, (int)kPathSize, text, text);
}

int CNyxDMS::QueryInfo35(const CNyxFile* record) {
  if (!record || record->m_nLocal != 0 || !LiveLibrary(*record)) return 0;
  CString answer;
  return AskText(*record, 35, 100, nullptr, answer) && answer == "1";
}

int CNyxDMS::HasRendition(const CNyxFile& record) {
  if (!LiveLibrary(record)) return 1;
  return AskItem(record, 32, nullptr, 0) == 0;
}

int CNyxDMS::GetRenditionName(const CNyxFile& record, CString& text) {
  if (!LiveLibrary(record)) return 1;
  return AskText(record, 33, (int)kPathSize, nullptr, text);
}

int CNyxDMS::IsActionAllowed(const CNyxFile* document, const CNyxFile& file, LPCSTR action) {
  CNyxDMSLibrary* library = LiveLibrary(document ? *document : file);
  if (!library) return 1;
  if (!document) return 0;
  std::vector<char> buffer = Buffer(kPathSize, action);
  int result;
  {
    LibraryCall call(false);
    result = library->GetDocInfo()(library->m_hConnection, 0, 6, 30, document->m_strDMSRef, file.m_strDMSRef,
                                   buffer.data(), (int)buffer.size());
  }
  return result == 0 && Answer(buffer) == "MP_ACTION_ALLOW";
}

int CNyxDMS::GetDocInfoString(const CNyxFile& record, int item, CString& text) {
  // Only the library and its entry point count, not the connection or the
  // local word; without them there is nothing to refuse (1).
  CNyxDMSLibrary* library = FindLibrary(record.m_strDMSLibrary);
  if (!library || !library->GetDocInfo()) return 1;
  std::vector<char> buffer = Buffer(kInfoSize, text);
  int result;
  {
    LibraryCall call(false);
    result = library->GetDocInfo()(library->m_hConnection, 0, record.m_nDMSMode, item, ContextText(record),
                                   record.m_strDMSRef, buffer.data(), (int)buffer.size());
  }
  if (result != 0) return 0;
  text = Answer(buffer);
  return 1;
}

int NotifyDMSAction(const CNyxFile& record, int item, LPCSTR action) {
  if (record.m_nLocal != 0) return 0;
  CNyxDMS dms;
  CString text = action ? action : "";
  return dms.GetDocInfoString(record, item, text);
}
