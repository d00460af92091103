// The generator's main dialog: the requests of the viewer, the work list and
// the worker thread that writes one streaming metafile at a time.
#include <MetafileCache.h>
#include <StreamGenDlg.h>
#include <UserResLocate.h>
#include <win32/process.h>
#include <win32/sync.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

// The document of the worker thread.
struct WorkerRecord {
  HWND dialog = nullptr;
  HWND engine = nullptr;
  // Empty means there is nothing to write; the worker then goes straight to its final message.
  CString cacheFile;
};

// Runs on a thread of its own with its own copy of the record. The priority is set for the kernel
// thread id, so the lowest priority, 19, applies to this thread and the dialog's thread keeps its
// own.
void StreamGenWorker(WorkerRecord work) {
  ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 19);
  // STREAMGEN_CMD_DONE is posted after this block whether or not anything was written. Without it
  // m_bBusy would stay set and the work list would stop.
  if (work.dialog && work.engine && !work.cacheFile.IsEmpty()) {
    ::SendMessageA(work.engine, PAN_CTLM_PAINT, 1, 0);
    // An excluded document gets no metafile, but the engine still receives the message that
    // follows.
    if (!IsDocExcludedFromMetafileCache(work.engine, nullptr)) WriteStreamingMetafile(work.engine, work.cacheFile);
    ::SendMessageA(work.engine, PAN_CTLM_SETFILE, 0, 0);
  }
  ::PostMessageA(work.dialog, WM_COMMAND, STREAMGEN_CMD_DONE, 0);
}

// Waits for the viewer's end, then asks the dialog to quit.
void StreamGenViewerWatch(HWND dialog, HANDLE viewer) {
  // With a null handle there is nothing to wait for, and the request to quit goes out at once.
  if (viewer) ::WaitForSingleObject(viewer, INFINITE);
  ::PostMessageA(dialog, WM_COMMAND, STREAMGEN_CMD_QUIT, 0);
}

LRESULT CALLBACK IgnoreNotification(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CSTREAMGENDlg, CDialog)
  ON_WM_COPYDATA()
  ON_WM_SYSCOMMAND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSTREAMGENDlg::CSTREAMGENDlg(CWnd* pParent) : CDialog(IDD_STREAMGEN_DIALOG, pParent) {
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
}

CSTREAMGENDlg::~CSTREAMGENDlg() {
  if (m_hViewerProcess) ::CloseHandle(m_hViewerProcess);
}

// Creates the dialog modeless and runs its own message loop, which goes on until EndDialog sets a
// result other than -1. Returns -1 if the window cannot be created.
INT_PTR CSTREAMGENDlg::RunModal() {
  RegisterStreamGenResources();
  if (!Create(IDD_STREAMGEN_DIALOG, m_pParentWnd)) return -1;
  MSG msg;
  // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetModalResult() == -1 && ::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  INT_PTR result = GetModalResult();
  if (m_hWnd) DestroyWindow();
  return result;
}

BOOL CSTREAMGENDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString about;
  if (about.LoadString(IDS_ABOUTBOX) && !about.IsEmpty()) {
    if (CMenu* menu = GetSystemMenu(FALSE)) {
      menu->AppendMenu(MF_SEPARATOR);
      menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SendMessage(WM_SETICON, 1 /* big */, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, 0 /* small */, reinterpret_cast<LPARAM>(m_hIcon));
  m_text.SubclassDlgItem(IDC_STREAMGEN_TEXT, this);
  // The controls are loaded before the engine window is created from them.
  PAN_LoadControls("streamgen.ini", "STREAMGEN");
  PAN_CtlRect rect{3, 3, 300 - 3, 150 - 3};
  m_hEngine = PAN_CreateControl(m_hWnd, IDC_STREAMGEN_ENGINE, &rect, nullptr, IgnoreNotification);
  if (!m_hEngine) EndDialog(-1);
  return TRUE;
}

// The sender waits until this returns and its data is valid only until then. The text is therefore
// copied, and the work is posted as a command instead of being done here.
BOOL CSTREAMGENDlg::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  if (!data) return TRUE;
  // The first cbData bytes of the data, at most 259.
  size_t n = std::min<size_t>(data->cbData, 259);
  CString text = data->lpData ? CString(static_cast<const char*>(data->lpData), int(strnlen(static_cast<const char*>(data->lpData), n))) : CString();
  if (data->dwData == STREAMGEN_COPYDATA_INI) {
    InitMetafileSettings(text);
    Post(STREAMGEN_CMD_SETTINGS);
  } else if (data->dwData == STREAMGEN_COPYDATA_FILE) {
    m_workList.AddTail(text);
    Post(STREAMGEN_CMD_NEXT);
  }
  return TRUE;
}

BOOL CSTREAMGENDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands outside the generator's range go to the base class. Those inside count as handled,
  // even when no case matches.
  if (wParam < STREAMGEN_CMD_ATTACH || wParam > STREAMGEN_CMD_QUIT) return CDialog::OnCommand(wParam, lParam);
  switch (wParam) {
    case STREAMGEN_CMD_ATTACH: AttachViewer(DWORD(lParam)); break;
    // Posted and not called directly, so commands already waiting in the queue are handled first.
    case STREAMGEN_CMD_EXIT: Post(STREAMGEN_CMD_QUIT); break;
    case STREAMGEN_CMD_QUEUED: Drain(); break;
    case STREAMGEN_CMD_SETTINGS:
      if (m_hEngine) {
        CString ini = GetMetafileIniPath();
        ::SendMessageA(m_hEngine, PAN_CTLM_SETPROFILENAME, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(ini)));
      }
      break;
    case STREAMGEN_CMD_NEXT: ProcessNext(); break;
    case STREAMGEN_CMD_DONE: Done(); break;
    case STREAMGEN_CMD_QUIT: Quit(); break;
    default: break;  // the range is the generator's own
  }
  return TRUE;
}

void CSTREAMGENDlg::AttachViewer(DWORD processId) {
  if (m_hViewerProcess) ::CloseHandle(m_hViewerProcess);
  m_hViewerProcess = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
  // The watcher turns the viewer's end into STREAMGEN_CMD_QUIT, so the generator does not outlive
  // its viewer for long.
  std::thread(StreamGenViewerWatch, m_hWnd, m_hViewerProcess).detach();
  CString name;
  // The process id makes the name particular to one viewer: for process 1234 it ends in ":1234".
  name.Format("%s:%d", STREAMGEN_BLOCK_NAME, int(processId));
  m_queue.Create(name);
}

// If the lock is not to be had, the command is posted again, which lets other messages run between
// the attempts.
void CSTREAMGENDlg::Drain() {
  if (!m_queue.Lock(200)) {
    Post(STREAMGEN_CMD_QUEUED);
    return;
  }
  int taken = m_queue.TakeAll(m_workList);
  m_queue.Unlock();
  if (taken > 0) Post(STREAMGEN_CMD_NEXT);
}

void CSTREAMGENDlg::ProcessNext() {
  // One document at a time: further STREAMGEN_CMD_NEXT commands are dropped while busy, and Done
  // posts a new one if work is left.
  if (m_bBusy || m_workList.IsEmpty()) return;
  m_bBusy = TRUE;
  // The path stays at the head of the list while it is worked on; Done removes it. A document
  // already cached takes the same way through STREAMGEN_CMD_DONE.
  CString path = m_workList.GetHead();
  CString cached;
  if (FindCachedMetafile(m_hEngine, path, cached)) {
    Post(STREAMGEN_CMD_DONE);
    return;
  }
  StartMetafile(path);
}

void CSTREAMGENDlg::OpenDocument(const CString& path) {
  CUserResLocate locator(GetMetafileIniPath());
  const zeph::PAN_CtlSetFile* request = CUserResLocate::IsLoaded() ? locator.PrepareFile(path) : nullptr;
  if (request)
    ::SendMessageA(m_hEngine, PAN_CTLM_SETFILEEX, WPARAM(-1), reinterpret_cast<LPARAM>(request));
  else
    ::SendMessageA(m_hEngine, PAN_CTLM_SETFILE, WPARAM(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(path)));
  ::SendMessageA(m_hEngine, PAN_CTLM_PAINT, 1, 0);
}

void CSTREAMGENDlg::StartMetafile(const CString& path) {
  // The document is opened here on the dialog's thread, before the worker starts. From then until
  // Done the worker uses the engine, and m_bBusy keeps a second document from being opened.
  OpenDocument(path);
  WorkerRecord work{m_hWnd, m_hEngine, GetMetafileCachePath(path)};
  std::thread(StreamGenWorker, work).detach();
}

void CSTREAMGENDlg::Done() {
  if (!m_workList.IsEmpty()) m_workList.RemoveHead();
  m_bBusy = FALSE;
  // A pending exit goes before the remaining list: asked to quit during A of A, B, C, the dialog
  // ends without B and C.
  if (m_bExitPending) {
    EndDialog(1);
    return;
  }
  if (!m_workList.IsEmpty()) Post(STREAMGEN_CMD_NEXT);
}

void CSTREAMGENDlg::Quit() {
  // The worker still uses the engine window, which OnDestroy destroys, so the end waits for Done.
  if (m_bBusy) m_bExitPending = TRUE;
  else EndDialog(1);
}

void CSTREAMGENDlg::OnCancel() { Quit(); }

void CSTREAMGENDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of the command itself. IDM_ABOUTBOX is 16, so 0x12 also matches
  // after the mask.
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CDialog about(IDD_ABOUTBOX, this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(nID, lParam);
}

void CSTREAMGENDlg::OnDestroy() {
  if (m_hEngine) {
    ::SendMessageA(m_hEngine, PAN_CTLM_CLOSE, 0, 0);
    ::DestroyWindow(m_hEngine);
    // A settings command that arrives later finds null and skips the engine.
    m_hEngine = nullptr;
  }
  CDialog::OnDestroy();
}
