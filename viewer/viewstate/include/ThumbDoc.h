// The thumbnail browser: its document (sort key and order), the view that
// hosts the thumbnail control window and drives it, and the dialogs that ask
// about a folder the catalogue does not know and show an update's progress.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

#define IDD_THUMB_NEWFOLDER 321
#define IDC_THUMB_NEWFOLDER_NAME 3063
#define IDC_THUMB_NEWFOLDER_SKIP 3064
#define IDD_THUMB_UPDATE 322
#define IDC_THUMB_UPD_LASTFILE 3042
#define IDC_THUMB_UPD_PICTURE 3043
#define IDC_THUMB_UPD_PROGRESS 3044
#define IDC_THUMB_UPD_CURRENT 3045
#define IDC_THUMB_UPD_STATUS 3065
#define IDD_THUMB_PROPS 320
// The seven rows of the properties window: a label and a text each.
#define IDC_THUMBPROP_LABEL1 3070
#define IDC_THUMBPROP_TEXT1 3080

// Commands of the browser.
enum : UINT {
  ID_THUMB_UPDATE = 22772,
  ID_THUMB_LOADFILE = 22773,
  ID_THUMB_CONFIGURATION = 22775,
  ID_THUMB_SORT_NAME = 22776,
  ID_THUMB_SORT_SIZE = 22777,
  ID_THUMB_SORT_DATE = 22778,
  ID_THUMB_SORT_TYPE = 22779,
  ID_THUMB_SORT_EXTENSION = 22780,
  ID_THUMB_SORTORDER_ASCENDING = 22781,
  ID_THUMB_SORTORDER_DESCENDING = 22782,
  ID_THUMB_UPDATESELECTED = 22783,
  ID_THUMB_PROPS = 22784,
  ID_THUMB_NEWFOLDERBROWSE = 22785,
  ID_THUMB_CLOSE = 22786,
  ID_THUMB_CONVERT_ALT = 22787,
  ID_THUMB_CONVERT = 22788,
  ID_THUMB_PRINT = 22789,
};

// What the browser asks of the program around it: viewer windows for the
// files it converts and prints, the batch conversion dialog, the batch-print
// list, the status bar and the toolbar mode.
class IThumbHost {
 public:
  virtual ~IThumbHost() = default;
  // A new viewer window with the file opened in it; its view, null when none
  // was made.
  virtual CView* OpenInNewViewer(LPCSTR path) = 0;
  // Runs the batch conversion dialog over that view with the files added.
  virtual void ConvertFiles(CView* view, const std::vector<CString>& files) = 0;
  // Replaces the program's batch-print list by the files; the number listed.
  virtual int SetBatchPrintFiles(const std::vector<CString>& files) = 0;
  // Status pane text (panes 2 to 6 describe the current item).
  virtual void SetStatusPane(int pane, LPCSTR text) { (void)pane, (void)text; }
  // A browser document closed: the toolbars follow the document now active.
  virtual void ReselectToolbarMode() {}
};
void SetThumbHost(IThumbHost* host);
IThumbHost* GetThumbHost();

class CThumbView;
struct THUMB_ItemInfo;

class CThumbDoc : public CDocument {
  DECLARE_DYNCREATE(CThumbDoc)
 public:
  int GetDocKind() const { return 5; }
  // The document's view, or null.
  CThumbView* FindThumbView() const;
  // Shows a folder (or opens a file) in the view when its control exists and
  // the path exists. Always 0.
  int ShowPath(LPCSTR path);
  // The standard close; the toolbars then follow the document that becomes
  // active.
  void OnCloseDocument() override;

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

// The modeless properties window of the current item: name, size, date and
// type, then pages, dimensions and colours under labels set by the view.
class CThumbProp : public CDialog {
 public:
  explicit CThumbProp(CWnd* parent);
  bool Open() const { return m_bOpen; }
  // Row 1-7; a row's label (rows 5-7 only) and text.
  void SetRow(int row, LPCSTR text);
  void SetLabel(int row, LPCSTR label);
  CString GetRow(int row) const;
  CString GetLabel(int row) const;
  void Clear();

 protected:
  BOOL OnInitDialog() override;
  // Close only destroys the window and clears the open flag.
  void OnCancel() override;
  void OnOK() override { OnCancel(); }

 private:
  bool m_bOpen = false;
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
  CThumbProp* GetPropertiesWnd() const { return m_pProps; }
  // The selected items that are existing files, in grid order.
  std::vector<CString> GetSelectedFiles() const;
  // Whether the first run of the selection holds a file.
  bool SelectionHasFile() const;
  // The current item's texts in the properties window and the status bar;
  // with clear, the old texts are emptied first.
  void ShowItemProperties(const THUMB_ItemInfo& item, int index, bool clear);
  void OnToggleProperties();
  void OnConvertSelected();
  void OnPrintSelected();
  // Loads the thumbnail library, makes the control, its catalogue and
  // options.
  void OnInitialUpdate() override;

 protected:
  void OnDraw(CDC* pDC) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg void OnUpdateFolderCmd() { UpdateFolder(0); }
  afx_msg void OnUpdateFolderUI(CCmdUI* ui);
  afx_msg void OnUpdateSelectedCmd() { UpdateFolder(1); }
  afx_msg void OnUpdateHasSelection(CCmdUI* ui);
  afx_msg void OnLoadFile();
  afx_msg void OnNewFolderBrowse();
  afx_msg void OnSort(UINT id);
  afx_msg void OnUpdateSort(CCmdUI* ui);
  afx_msg void OnConfiguration();
  afx_msg void OnUpdateProperties(CCmdUI* ui);
  afx_msg void OnUpdateHasFile(CCmdUI* ui);
  afx_msg void OnCloseBrowser();
  DECLARE_MESSAGE_MAP()

 private:
  void OnProgress(WPARAM w, LPARAM l);
  void DrawProgressImage(const THUMB_ItemInfo& item);
  void OnCurrentChanged();
  // The first of the selected items (0-based), -1 without a selection.
  int FirstSelected() const;
  int ShowStateToRestore();
  void Resize();
  CThumbProp* m_pProps = nullptr;
  HWND m_hThumb = nullptr;
  bool m_bLoaded = false;
  CTFolderUpdateDlg* m_pUpdateDlg = nullptr;
  bool m_bWholeFolder = true;
};
