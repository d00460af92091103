// The thumbnail browser: its document (sort key and order), the view that
// hosts the thumbnail control window and drives it, and the dialogs that ask
// about a folder the catalogue does not know and show an update's progress.
#pragma once

#include <afxwin.h>

#include <string>

#define IDD_THUMB_NEWFOLDER 321
#define IDC_THUMB_NEWFOLDER_NAME 3063
#define IDC_THUMB_NEWFOLDER_SKIP 3064
#define IDD_THUMB_UPDATE 322
#define IDC_THUMB_UPD_LASTFILE 3042
#define IDC_THUMB_UPD_PICTURE 3043
#define IDC_THUMB_UPD_PROGRESS 3044
#define IDC_THUMB_UPD_CURRENT 3045
#define IDC_THUMB_UPD_STATUS 3065

class CThumbView;

class CThumbDoc : public CDocument {
  DECLARE_DYNCREATE(CThumbDoc)
 public:
  int GetDocKind() const { return 5; }
  // The document's view, or null.
  CThumbView* FindThumbView() const;
  // Shows a folder (or opens a file) in the view when its control exists and
  // the path exists. Always 0.
  int ShowPath(LPCSTR path);

  int m_nSortKey = 1;    // 1 name, 2 extension, 3 type, 4 size, 5 date
  int m_nSortOrder = 0;  // 0 ascending, 0x8000 descending
};

// Names the folder the catalogue does not know: OK catalogues it and builds
// its images, Skip (3064) only catalogues it, Cancel leaves everything.
class CThNewFoldDlg : public CDialog {
 public:
  CThNewFoldDlg(LPCSTR folder, CWnd* parent);
  CString m_strFolder;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSkip() { EndDialog(IDC_THUMB_NEWFOLDER_SKIP); }
  DECLARE_MESSAGE_MAP()
};

// The modeless progress window of an update; its Cancel button asks the
// update to stop.
class CTFolderUpdateDlg : public CDialog {
 public:
  explicit CTFolderUpdateDlg(CWnd* parent);
  bool m_bCancel = false;
  int m_nTotal = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override { m_bCancel = true; }
  void OnOK() override {}
};

class CThumbView : public CView {
  DECLARE_DYNCREATE(CThumbView)
 public:
  ~CThumbView() override;
  CThumbDoc* GetThumbDoc() const { return dynamic_cast<CThumbDoc*>(m_pDocument); }
  HWND GetThumbWnd() const { return m_hThumb; }

  // A file opens in a new viewer window; a folder is shown, and one the
  // catalogue does not know is first offered with OK, Skip and Cancel.
  void ShowPath(LPCSTR path, int flag);
  // Rebuilds the images of the whole folder (0) or of the selected items (1)
  // with the progress window open.
  void UpdateFolder(int selected);
  // The progress text after n items: a whole folder's total counts the
  // entries "." and "..", which are not reported, a selection's does not.
  static CString ProgressText(int n, int total, bool wholeFolder);
  CTFolderUpdateDlg* GetUpdateDlg() const { return m_pUpdateDlg; }
  // Loads the thumbnail library, makes the control, its catalogue and
  // options.
  void OnInitialUpdate() override;

 protected:
  void OnDraw(CDC* pDC) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnProgress(WPARAM w, LPARAM l);
  void Resize();
  HWND m_hThumb = nullptr;
  bool m_bLoaded = false;
  CTFolderUpdateDlg* m_pUpdateDlg = nullptr;
  bool m_bWholeFolder = true;
};
