// Metafile-cache settings and the link to the streaming-metafile generator.
#include <DOLVControl.h>
#include <MetafileCache.h>
#include <StreamGenLink.h>
#include <baseio.h>
#include <win32/filemap.h>
#include <win32/process.h>
#include <win32/sync.h>

#include <cstring>

namespace {
// Reads the metafile settings from an ini file and hands document paths to a separate generator
// process through a named shared memory block. A request passes the enabled checks, starts the
// generator if it is not running, creates the block on first use, adds the path under the mutex
// and posts a command to the generator's window. The ini path and the generator override are
// shared by the whole process, while a link caches its own enabled flags. With an empty ini path
// IsEnabled is false, so RequestMetafile takes nothing until SetIniFile has been given one.
CString& SettingsFile() {
  static CString file;
  return file;
}
// Read once by InitMetafileSettings, so a later change in the ini file shows only after that is
// called again.
BOOL g_pdfWriteEnabled = FALSE;

// Shared by every link in the process. An empty path means that GetGeneratorPath builds the
// default one.
CString& GeneratorOverride() {
  static CString path;
  return path;
}

// The first top-level window of the process with a title.
struct FindGenerator {
  DWORD pid;
  HWND found;
};
// Returning FALSE ends the enumeration, so the first match wins; without a match found stays null.
BOOL CALLBACK FindGeneratorWindowProc(HWND hwnd, LPARAM l) {
  auto* find = reinterpret_cast<FindGenerator*>(l);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid != find->pid) return TRUE;
  // Only whether there is a title matters, so a longer one may be cut to seven characters.
  char title[8] = {};
  if (::GetWindowTextA(hwnd, title, sizeof title) <= 0) return TRUE;
  find->found = hwnd;
  return FALSE;
}
}  // namespace

void InitMetafileSettings(LPCSTR fullProfilePath) {
  SettingsFile() = fullProfilePath ? fullProfilePath : "";
  g_pdfWriteEnabled = !SettingsFile().IsEmpty() &&
                      ::GetPrivateProfileIntA("Metafiles", "WriteEnabledPDF", 0, SettingsFile()) != 0;
  StreamingMetafileServices services;
  services.isStreamingMetafile = [](LPCSTR path) { return IsStreamingMetafile(path, nullptr); };
  services.findCachedMetafile = [](LPCSTR path, std::string& metafile) {
    CString found;
    if (!FindCachedMetafile(nullptr, path, found)) return FALSE;
    metafile = std::string(found);
    return TRUE;
  };
  // Asks the ini file at each call, unlike the PDF flag, which is held in a variable.
  services.isCacheEnabled = [] {
    CString ini = GetMetafileIniPath();
    return BOOL(!ini.IsEmpty() && ::GetPrivateProfileIntA("Metafiles", "Enabled", 0, ini) != 0);
  };
  SetStreamingMetafileServices(services);
}

BOOL IsPdfMetafileWriteEnabled() { return g_pdfWriteEnabled; }

CString GetMetafileIniPath() { return SettingsFile(); }

// ---- The shared block ------------------------------------------------------------

CStreamGenQueue::~CStreamGenQueue() {
  // Each member is tested on its own, since Create can stop after the mapping or after the view.
  if (m_pView) ::UnmapViewOfFile(m_pView);
  if (m_hMapping) ::CloseHandle(m_hMapping);
  if (m_hMutex) ::CloseHandle(m_hMutex);
}

BOOL CStreamGenQueue::Create(LPCSTR name) {
  if (m_pView) return TRUE;
  if (!name || !*name) return FALSE;
  // The block lives in this user's private runtime folder: other users can
  // neither read nor fill it.
  if (!m_hMapping)
    m_hMapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kStreamGenBlockSize, name);
  if (!m_hMapping) return FALSE;
  m_pView = static_cast<BYTE*>(::MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, kStreamGenBlockSize));
  if (!m_pView) return FALSE;
  if (!m_hMutex) m_hMutex = ::CreateMutexA(nullptr, FALSE, name);
  return m_hMutex != nullptr;
}

BOOL CStreamGenQueue::Lock(DWORD ms) {
  if (!m_hMutex) return FALSE;
  DWORD r = ::WaitForSingleObject(m_hMutex, ms);
  // An abandoned mutex also belongs to the waiter now: its last owner ended while holding it.
  // Either result therefore needs an Unlock.
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0;
}

void CStreamGenQueue::Unlock() {
  if (m_hMutex) ::ReleaseMutex(m_hMutex);
}

int CStreamGenQueue::GetCount() const {
  if (!m_pView) return 0;
  // The count is stored low byte first: bytes 0x2C and 0x01 give 44 + 256 = 300.
  return int(m_pView[0] | m_pView[1] << 8);
}

// The caller holds the lock, because the count is read here and written back below.
BOOL CStreamGenQueue::AddFile(LPCSTR name) {
  int count = GetCount();
  if (!m_pView || !name || count >= kStreamGenQueueEntries) return FALSE;
  char* entry = reinterpret_cast<char*>(m_pView + 2 + count * kStreamGenEntrySize);
  std::memset(entry, 0, kStreamGenEntrySize);
  // A name that fills the entry gets no closing zero, which is why TakeAll bounds its reading with
  // strnlen.
  std::strncpy(entry, name, kStreamGenEntrySize);
  ++count;
  m_pView[0] = BYTE(count);
  m_pView[1] = BYTE(count >> 8);
  return TRUE;
}

void CStreamGenQueue::Clear() {
  if (m_pView) std::memset(m_pView, 0, kStreamGenBlockSize);
}

// Takes from the end, so names queued as a, b, c arrive in the list as c, b, a. The count is
// lowered after each one, so the block never lists a name already taken. The caller holds the
// lock.
int CStreamGenQueue::TakeAll(CStringList& list) {
  int count = GetCount();
  // A count beyond the block's room is read as a full block.
  if (count > kStreamGenQueueEntries) count = kStreamGenQueueEntries;
  int taken = 0;
  while (m_pView && count > 0) {
    const char* entry = reinterpret_cast<const char*>(m_pView + 2 + (count - 1) * kStreamGenEntrySize);
    list.AddTail(CString(entry, int(strnlen(entry, kStreamGenEntrySize))));
    --count;
    ++taken;
    m_pView[0] = BYTE(count);
    m_pView[1] = BYTE(count >> 8);
  }
  return taken;
}

// ---- The link -----------------------------------------------------------------------

CStreamGenLink::CStreamGenLink() = default;

CStreamGenLink::~CStreamGenLink() { CloseProcessHandles(); }

void CStreamGenLink::CloseProcessHandles() {
  if (m_procInfo.hThread) ::CloseHandle(m_procInfo.hThread);
  if (m_procInfo.hProcess) ::CloseHandle(m_procInfo.hProcess);
  // Clearing the handles makes a second call harmless and tells QueueFile that there is no
  // generator.
  m_procInfo = PROCESS_INFORMATION{};
}

void CStreamGenLink::SetIniFile(LPCSTR fullProfilePath, HWND mainWindow) {
  m_strIniFile = fullProfilePath ? fullProfilePath : "";
  m_hMainWnd = mainWindow;
  // -1 means not read yet, so both answers are looked up again in the new file.
  m_nEnabled = m_nWriteEnabled = -1;
}

BOOL CStreamGenLink::IsEnabled() {
  if (m_nEnabled < 0)
    m_nEnabled = !m_strIniFile.IsEmpty() && ::GetPrivateProfileIntA("Metafiles", "Enabled", 0, m_strIniFile) != 0;
  return m_nEnabled;
}

BOOL CStreamGenLink::IsWriteEnabled() {
  if (m_nWriteEnabled < 0) {
    // The defaults differ: a missing WriteEnabled counts as on, a missing Enabled as off. An ini
    // file with only Enabled=1 thus allows writing.
    bool write = m_strIniFile.IsEmpty() || ::GetPrivateProfileIntA("Metafiles", "WriteEnabled", 1, m_strIniFile) != 0;
    m_nWriteEnabled = write && IsEnabled() ? 1 : 0;
  }
  return m_nWriteEnabled;
}

CString CStreamGenLink::GetGeneratorPath() {
  if (!GeneratorOverride().IsEmpty()) return GeneratorOverride();
  char dir[MAX_PATH] = {};
  if (!PANGetBinDir(dir)) return CString();
  // The name is added without a separator, so the folder has to end in one.
  return CString(dir) + "streamgen";
}

void CStreamGenLink::SetGeneratorPath(LPCSTR path) { GeneratorOverride() = path ? path : ""; }

// The window search has to follow the wait for idle, because a process that is still starting may
// have no window yet. The attach command and the ini path go to the window found.
BOOL CStreamGenLink::StartGenerator() {
  CloseProcessHandles();
  CString program = GetGeneratorPath();
  // The quotes keep a program path with spaces together as one argument.
  CString line = "\"" + program + "\" " STREAMGEN_ARGUMENT;
  STARTUPINFOA startup{};
  startup.cb = 68;
  if (program.IsEmpty() ||
      // It watches the viewer once told its process id; before that, and
      // should that watch fail, it ends with the viewer all the same.
      !::CreateProcessA(program, line.GetBuffer(), nullptr, nullptr, FALSE,
                        IDLE_PRIORITY_CLASS | NYX_CREATE_ENDS_WITH_PARENT, nullptr, nullptr, &startup, &m_procInfo)) {
    line.ReleaseBuffer();
    m_procInfo = PROCESS_INFORMATION{};
    return m_hGenWnd != nullptr;
  }
  line.ReleaseBuffer();
  // A generator that never gets ready must not hold the viewer up for good.
  if (::WaitForInputIdle(m_procInfo.hProcess, kStartTimeoutMs) != 0) {
    ::TerminateProcess(m_procInfo.hProcess, 1);
    CloseProcessHandles();
    m_hGenWnd = nullptr;
    return FALSE;
  }
  m_hGenWnd = nullptr;
  FindGenerator find{m_procInfo.dwProcessId, nullptr};
  ::EnumWindows(FindGeneratorWindowProc, reinterpret_cast<LPARAM>(&find));
  m_hGenWnd = find.found;
  if (!m_hGenWnd) return FALSE;
  ::PostMessageA(m_hGenWnd, WM_COMMAND, STREAMGEN_CMD_ATTACH, LPARAM(::GetCurrentProcessId()));
  InitMetafileSettings(m_strIniFile);
  char path[260] = {};
  std::strncpy(path, m_strIniFile, 259);
  COPYDATASTRUCT data{};
  data.dwData = STREAMGEN_COPYDATA_INI;
  // The closing zero is not counted, so the receiver has to take the length from cbData.
  data.cbData = DWORD(std::strlen(path));
  // A local buffer will do because SendMessage returns only after the message has been handled.
  data.lpData = path;
  ::SendMessageA(m_hGenWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hMainWnd), reinterpret_cast<LPARAM>(&data));
  return TRUE;
}

int CStreamGenLink::QueueFile(LPCSTR documentPath) {
  DWORD code = 0;
  // Also starts a new generator when the earlier one has ended.
  if (!m_procInfo.hProcess || !::GetExitCodeProcess(m_procInfo.hProcess, &code) || code != STILL_ACTIVE) {
    m_hGenWnd = nullptr;
    StartGenerator();
  }
  if (!m_hGenWnd) return 0;
  if (!m_bQueueCreated) {
    CString name;
    // The process id gives each viewer a block of its own.
    name.Format("%s:%d", STREAMGEN_BLOCK_NAME, int(::GetCurrentProcessId()));
    if (!m_queue.Create(name)) return 0;
    if (m_queue.Lock(200)) {
      m_queue.Clear();
      m_queue.Unlock();
    }
    m_bQueueCreated = TRUE;
  }
  // A path that is too long is refused, not cut, since a cut path would name another file.
  if (!documentPath || std::strlen(documentPath) >= 260) return 0;
  // Three tries of up to 200 ms, each followed by a 100 ms pause, hold the caller for about 900 ms
  // at worst.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (m_queue.Lock(200)) {
      // A full block refuses the name: the request is not taken.
      BOOL added = m_queue.AddFile(documentPath);
      // Unlocked before the message is posted, so the generator need not wait for the mutex when
      // it wakes.
      m_queue.Unlock();
      if (!added) return 0;
      ::PostMessageA(m_hGenWnd, WM_COMMAND, STREAMGEN_CMD_QUEUED, 0);
      return 1;
    }
    ::Sleep(100);
  }
  return 0;
}

// 1 means that the path was queued, not that a metafile exists.
int CStreamGenLink::RequestMetafile(LPCSTR documentPath) {
  return IsWriteEnabled() ? QueueFile(documentPath) : 0;
}

int CStreamGenLink::RequestMetafileForRecord(const PAN_CtlFileInfo* info) {
  if (!info || IsExcludedFromMetafileCache(info)) return 0;
  return RequestMetafile(info->szFile);
}

int CStreamGenLink::RequestMetafileForDoc(HWND control, const PAN_CtlFileInfo* info) {
  if (!info || IsDocExcludedFromMetafileCache(control, info)) return 0;
  return RequestMetafile(info->szFile);
}

// Only asks the generator to end and does not wait for it; the destructor closes the handles.
void CStreamGenLink::Shutdown() {
  if (m_hGenWnd) ::PostMessageA(m_hGenWnd, WM_COMMAND, STREAMGEN_CMD_EXIT, 0);
}
