// The viewer's link to the streaming-metafile generator (the streamgen
// program): starting it, telling it the settings, and queueing documents
// through a shared block named after the viewer's process. Also the
// metafile-cache settings both programs read.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>
#include <win32/process.h>

// Remembers the INI file of the metafile-cache settings and lets the engine
// routine that opens files use the cache.
void InitMetafileSettings(LPCSTR fullProfilePath);
CString GetMetafileIniPath();
// [Metafiles] WriteEnabledPDF, read by InitMetafileSettings.
BOOL IsPdfMetafileWriteEnabled();

// The generator's commands (WM_COMMAND wParam) and the settings record.
#define STREAMGEN_CMD_ATTACH 100  // lParam: the viewer's process id
#define STREAMGEN_CMD_QUEUED 505  // new names wait in the block
#define STREAMGEN_CMD_EXIT 199    // finish the current document and end
#define STREAMGEN_COPYDATA_INI 1  // WM_COPYDATA: the settings INI path
#define STREAMGEN_COPYDATA_FILE 2 // WM_COPYDATA: one document to process
#define STREAMGEN_BLOCK_NAME "STREAMGEN"
#define STREAMGEN_ARGUMENT "-fromNYXWIN"

// The shared block: a count and fifteen names of 270 bytes.
constexpr int kStreamGenQueueEntries = 15;
constexpr int kStreamGenEntrySize = 270;
constexpr int kStreamGenBlockSize = 2 + kStreamGenQueueEntries * kStreamGenEntrySize;
static_assert(kStreamGenBlockSize == 4052);

// The block and its lock, which both programs take before touching it: a
// mutex named after the block, shared by the two processes.
class CStreamGenQueue {
 public:
  CStreamGenQueue() = default;
  ~CStreamGenQueue();
  CStreamGenQueue(const CStreamGenQueue&) = delete;
  CStreamGenQueue& operator=(const CStreamGenQueue&) = delete;

  // Creates or opens the block of that name and maps it; true when mapped.
  BOOL Create(LPCSTR name);
  BOOL IsMapped() const { return m_pView != nullptr; }
  // Takes the lock within ms milliseconds.
  BOOL Lock(DWORD ms);
  void Unlock();
  // Appends a name (at most 270 bytes of it); false when the block is not
  // mapped or already holds 15 names.
  BOOL AddFile(LPCSTR name);
  // Count 0, the names zeroed.
  void Clear();
  // Moves every queued name, newest first, to the list; the count ends at
  // 0. The number of names taken.
  int TakeAll(CStringList& list);
  int GetCount() const;

 private:
  HANDLE m_hMapping = nullptr;
  BYTE* m_pView = nullptr;
  HANDLE m_hMutex = nullptr;
};

class CStreamGenLink {
 public:
  CStreamGenLink();
  ~CStreamGenLink();
  CStreamGenLink(const CStreamGenLink&) = delete;
  CStreamGenLink& operator=(const CStreamGenLink&) = delete;

  void SetIniFile(LPCSTR fullProfilePath, HWND mainWindow);
  // [Metafiles] Enabled, read once.
  BOOL IsEnabled();
  // [Metafiles] WriteEnabled (default 1) and Enabled, read once.
  BOOL IsWriteEnabled();
  // Starts the generator and tells it the viewer and the settings; true
  // when its window is known afterwards.
  BOOL StartGenerator();
  // Queues a document for the generator (restarting it when it ended);
  // 1 when queued, 0 when it could not be.
  int QueueFile(LPCSTR documentPath);
  int RequestMetafile(LPCSTR documentPath);
  int RequestMetafileForRecord(const PAN_CtlFileInfo* info);
  int RequestMetafileForDoc(HWND control, const PAN_CtlFileInfo* info);
  // Asks the generator to end after its current document.
  void Shutdown();

  // The program started, and how long the start waits for it to be ready.
  static CString GetGeneratorPath();
  static void SetGeneratorPath(LPCSTR path);  // tests: another program
  static constexpr DWORD kStartTimeoutMs = 60000;
  HWND GetGeneratorWindow() const { return m_hGenWnd; }
  DWORD GetGeneratorProcessId() const { return m_procInfo.dwProcessId; }
  HANDLE GetGeneratorProcess() const { return m_procInfo.hProcess; }
  CStreamGenQueue& GetQueue() { return m_queue; }

 private:
  void CloseProcessHandles();

  PROCESS_INFORMATION m_procInfo{};
  CStreamGenQueue m_queue;
  CString m_strIniFile;
  HWND m_hMainWnd = nullptr;
  BOOL m_bQueueCreated = FALSE;
  HWND m_hGenWnd = nullptr;
  int m_nEnabled = -1;
  int m_nWriteEnabled = -1;
};
