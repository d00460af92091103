// The file browser: a modeless tool window listing one folder (or the files
// matching a pattern) beside the main window, or the lines of a list file.
// A watcher thread refills the list when names in the folder change.
#pragma once

#include <afxwin.h>

#include <atomic>
#include <thread>

#define IDD_FILE_BROWSE 40
#define IDC_BROWSE_FOLDER 1050
#define IDC_BROWSE_LIST 1073

// Folders show as "<name>" drawn bold; sorted with "." and ".." first, then
// files, then folders.
class CBrowseSubListBox : public CListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  int CompareItem(LPCOMPAREITEMSTRUCT cis) override;
};

class CBrowseDlg : public CDialog {
 public:
  explicit CBrowseDlg(CWnd* owner = nullptr);
  ~CBrowseDlg() override;

  BOOL Create(CWnd* owner);
  // Refills the list when stale (or forced): false only without a window.
  BOOL RefreshList(LPCSTR folderText, BOOL force);
  // Opens the selected file; a folder opens nothing. False without a window.
  BOOL OpenSelected();
  void SetFolder(LPCSTR folder, LPCSTR fileName);
  // Stops a running watcher and watches the current folder text.
  void StartWatcher();
  // Stops the watcher and waits for its thread.
  void StopWatcher();
  CString GetFolder() const;
  CString GetPattern() const;
  // Fills the list with the lines of a list file (full paths) for good.
  void SetFileList(const CStringArray& paths);
  // Selects the file entry whose text is exactly the given one (case
  // counts) and gives the path it stands for: the entry itself in file-list
  // mode, else joined with the folder. Empty when no file entry has it.
  CString SelectFileEntry(LPCSTR text);

  // A document window became active: the browser is shown (not activated)
  // or hidden as its shown flag wishes.
  void FollowShownWish();
  // Hidden for a window that takes no browser; the shown flag stays for the
  // next FollowShownWish.
  void HideKeepingWish();

  CString m_strFolder;    // folder, or folder with a pattern
  CString m_strSelected;  // the list's selected text
  int m_nStale = 1;
  CWnd* m_pOwner = nullptr;
  int m_nFileListMode = 0;
  CBrowseSubListBox m_list;
  int m_nLastWidth = 0, m_nLastHeight = 0;
  int m_nMinWidth = 0, m_nMinHeight = 0;
  BYTE m_bShown = 0;
  int m_nReloads = 0;  // lists made by the watcher's requests

  // Posted by the watcher to the dialog: the folder changed.
  static constexpr UINT kReloadMessage = WM_APP + 0x142;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  afx_msg void OnSelChangeList();
  afx_msg void OnChangeFolder();
  afx_msg void OnDblClkList();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnDestroy();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnReload(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  // The listing of the current pattern, keeping the top row.
  void ReloadList();
  void ListPattern();
  void WriteControls();

 private:
  std::thread m_watcher;
  std::atomic<bool> m_bStopWatcher{false};
  bool m_bInFolderChange = false;
  static void WatchFolder(std::atomic<bool>* stop, HWND dialog, CString folder);
};
