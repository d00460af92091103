// The streaming-file generator: its application object and its main dialog,
// which opens each queued document in an engine window of its own and writes
// its streaming metafile into the cache on a worker thread.
#pragma once

#include <StreamGenLink.h>
#include <afxwin.h>

#define IDD_STREAMGEN_DIALOG 102
#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128
#define IDS_ABOUTBOX 101
#define IDM_ABOUTBOX 16
#define IDC_STREAMGEN_TEXT 1000
#define IDC_STREAMGEN_ENGINE 101

// Commands the dialog posts to itself.
#define STREAMGEN_CMD_DONE 200
#define STREAMGEN_CMD_NEXT 501
#define STREAMGEN_CMD_SETTINGS 503
#define STREAMGEN_CMD_QUIT 510

// Registers the dialog templates and strings of the program.
void RegisterStreamGenResources();
// True when the command line is the one the viewer gives.
bool IsStreamGenCommandLine(LPCSTR commandLine);
extern const char kStreamGenRefusal[];

class CSTREAMGENDlg : public CDialog {
 public:
  explicit CSTREAMGENDlg(CWnd* pParent = nullptr);
  ~CSTREAMGENDlg() override;

  // Runs the dialog until it ends; its result.
  INT_PTR RunModal();

  const CStringList& GetWorkList() const { return m_workList; }
  HWND GetEngineWindow() const { return m_hEngine; }
  BOOL IsBusy() const { return m_bBusy; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnDestroy();
  void OnOK() override {}
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  void AttachViewer(DWORD processId);
  void Drain();
  void ProcessNext();
  void StartMetafile(const CString& path);
  void OpenDocument(const CString& path);
  void Done();
  void Quit();
  void Post(UINT command) { PostMessage(WM_COMMAND, command, 0); }

  HICON m_hIcon = nullptr;
  CStreamGenQueue m_queue;
  BOOL m_bBusy = FALSE;
  BOOL m_bExitPending = FALSE;
  CStringList m_workList;
  HANDLE m_hViewerProcess = nullptr;
  HWND m_hEngine = nullptr;
  CEdit m_text;
};

class CSTREAMGENApp : public CWinApp {
 public:
  CSTREAMGENApp();
  BOOL InitInstance() override;
};
