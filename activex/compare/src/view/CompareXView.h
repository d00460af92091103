// The compare control's single-document application: what it asks of its
// control, the engine-window registry, the template, the compare document
// with its engine windows, the frame with its toolbars and status panes, and
// the control's compare view over the desktop compare view.
#pragma once

#include <ComView.h>
#include <CompareXViewOps.h>
#include <afxext.h>
#include <afxpreview.h>

#include <string>

namespace nyxcomparex {

class CComView;
class CComDoc;

// What the document, frame and view ask of the control that owns them; the
// control implements it.
class ICompareXOwner {
 public:
  virtual ~ICompareXOwner() = default;
  // The control's own window (the frame is its child).
  virtual CWnd* GetControlWindow() = 0;
  // The view's rotation, flip or page changed: the control stores it, fires
  // its event and marks itself modified.
  virtual void OnViewRotateChanged(int angle) = 0;
  virtual void OnViewFlipChanged(int code) = 0;
  virtual void OnViewPageChanged(int page) = 0;
  // Events only.
  virtual void FirePageChanged(int page) = 0;
  virtual void FireStatusChanged(long flags) = 0;
  virtual void FireHelpString(LPCSTR text) = 0;
  virtual void FireExtentsChanged() = 0;
  // The host's extents (ExtMinX, ExtMinY, ExtMaxX, ExtMaxY).
  virtual void GetHostExtents(double& minX, double& minY, double& maxX, double& maxY) = 0;
  // A toolbar of resource 215, 217, 242 or 243 was shown or hidden.
  virtual void OnToolBarShown(UINT resource, BOOL visible) = 0;
  // The open command chose a file for a side: File1 (first) or File2, and
  // the compare road runs.
  virtual void SetFileFromView(BOOL first, LPCSTR path) = 0;
  // Result filters: 0 additions, 1 deletions, 2 unchanged.
  virtual BOOL GetResultFilter(int filter) = 0;
  virtual void SetResultFilter(int filter, BOOL on) = 0;
};

// ---- engine-window registry (one per loaded library) ----------------------------------------

struct EngineWindowEntry {
  HWND window = nullptr;
  CComView* view = nullptr;
  ICompareXOwner* owner = nullptr;  // may be null
};
void RegisterEngineWindow(HWND window, CComView* view, ICompareXOwner* owner);
void UnregisterEngineWindow(HWND window);
// Drops every entry of a control (its destruction).
void UnregisterOwner(ICompareXOwner* owner);
// The first entry of the window; null when it has none.
const EngineWindowEntry* FindEngineWindow(HWND window);
size_t EngineWindowCount();
// The notification procedure of every engine window of a compare document.
LRESULT CALLBACK EngineWindowNotifyProc(HWND window, UINT code, WPARAM w, LPARAM l);

// ---- template ----------------------------------------------------------------------------------

// The control's template: frames are children of the control window and know
// the control before their window exists; the 3D flag says which compare
// mode the document's windows are made for.
class CCompareXDocTemplate : public CSingleDocTemplate {
 public:
  CCompareXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view,
                       ICompareXOwner* owner);
  // A document or frame that cannot be made is reported with the
  // framework's message.
  CDocument* CreateNewDocument() override;
  CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other) override;
  ICompareXOwner* Owner() const { return m_pOwner; }
  BOOL m_b3D = FALSE;

 private:
  CFrameWnd* MakeFrame(CDocument* doc, CFrameWnd* other);
  ICompareXOwner* m_pOwner;
};

// The three mode words the engine windows of the document use.
constexpr DWORD kModeHighlightSelection = 0x400000;

// The document: the engine windows of both modes, the two paths that opened
// and the password of the last protected file.
class CComDoc : public CDocument, public IComDocument {
 public:
  CComDoc();
  ~CComDoc() override;
  static CObject* CreateObject();
  static const CRuntimeClass classCComDoc;
  CRuntimeClass* GetRuntimeClass() const override;

  BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
  BOOL OnOpenDocument(LPCSTR path) override;
  void OnCloseDocument() override;

  // The last view of the document that is a control compare view.
  CComView* GetComView() const;
  BOOL Is3DMode() const;

  BOOL CreateCompareWindows(CComView* view);
  BOOL CreateResultWindow();
  virtual BOOL OpenSideFile(LPCSTR path, CComControl* target, CComControl* source, BOOL align, BOOL refresh);
  virtual BOOL ApplyFileSettings(CComControl* window, CComView* view);
  BOOL Open3DFirstFile(LPCSTR path, CDOLVControl* source, int page);
  BOOL Open3DSecondFile(LPCSTR path);
  BOOL AskPassword(CComControl* window);

  const CString& GetFirstPath() const { return m_strFirst; }
  const CString& GetSecondPath() const { return m_strSecond; }
  void SetFirstPath(LPCSTR path) { m_strFirst = path ? path : ""; }
  void SetSecondPath(LPCSTR path) { m_strSecond = path ? path : ""; }
  const CString& GetPasswordText() const { return m_strPassword; }
  void SetPasswordText(LPCSTR text) { m_strPassword = text ? text : ""; }
  COLORREF GetBackgroundColor() const override { return m_crBackground; }
  void SetBackgroundColor(COLORREF colour) override;
  // File name and extension without drive and folder.
  static std::string NamePart(LPCSTR path);

  // ---- IComDocument
  CComControl* GetFirstSide() override { return m_pFirst; }
  CComControl* GetSecondSide() override { return m_pSecond; }
  CComControl* GetResultSide() override { return m_pResult; }
  BOOL CreateControls(::CComView* view) override;
  BOOL DestroyControls() override;
  BOOL RecreateResultControl() override { return CreateResultWindow(); }
  BOOL OnSideFileOpened(CComControl* control, ::CComView* view) override;
  BOOL OpenFileIntoSide(LPCSTR path, CComControl* control, BOOL synchronise, BOOL reset, int page) override;
  int GetCompareDocType() const override { return Is3DMode() ? 8 : 2; }
  CString GetSideDisplayName(BOOL first) const override { return first ? m_strFirst : m_strSecond; }
  C3DComControl* Get3DSide() override { return m_p3D; }
  CComWnd* GetSideWindow(int index) override { return index >= 0 && index < 3 ? m_pWindows[index] : nullptr; }
  BOOL OpenFirst3DFile(LPCSTR path, int page) override { return Open3DFirstFile(path, nullptr, page); }
  BOOL OpenSecond3DFile(LPCSTR path, int) override { return Open3DSecondFile(path); }
  CString GetSideFilePath(BOOL first) const override { return first ? m_strFirst : m_strSecond; }

 private:
  void ApplyColours(CComControl* window, COLORREF colour);
  ICompareXOwner* Owner() const;

  CString m_strPassword;
  CString m_strFirst;
  CString m_strSecond;
  CComControl* m_pFirst = nullptr;
  CComControl* m_pSecond = nullptr;
  CComControl* m_pResult = nullptr;
  C3DComControl* m_p3D = nullptr;
  CComWnd* m_pWindows[3] = {nullptr, nullptr, nullptr};
  COLORREF m_crBackground = 0xC0C0C0;
};

// ---- frame --------------------------------------------------------------------------------------

class CCompareXMainFrm;

// The message that puts a text into the frame's last status pane while a
// preview shows.
constexpr UINT kFrameStatusText = 1800;

// Toolbar resources of the frame.
constexpr UINT kToolBar2DMain = 215;
constexpr UINT kToolBar2DAux = 217;
constexpr UINT kToolBar3DMain = 242;
constexpr UINT kToolBar3DAux = 243;

// A toolbar of the frame that tells the control when it is shown or hidden.
class CNyxCompareXToolBar : public CToolBar {
 public:
  CCompareXMainFrm* m_pFrame = nullptr;
  UINT m_nResourceId = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CCompareXMainFrm : public CFrameWnd {
 public:
  CCompareXMainFrm();
  ~CCompareXMainFrm() override;
  static CObject* CreateObject();
  static const CRuntimeClass classCCompareXMainFrm;
  CRuntimeClass* GetRuntimeClass() const override;

  CStatusBar m_wndStatusBar;
  CNyxCompareXToolBar m_toolBars[4];  // 215, 217, 242, 243
  CPrintPreviewState* m_pPreviewState = nullptr;
  ICompareXOwner* m_pOwnerCtrl = nullptr;  // not owned; set before the window exists
  // Set while the template makes the window: a window that fails as it is
  // made deletes its frame, which says so here.
  bool* m_pGone = nullptr;

  // The toolbar of a resource id; null for other ids.
  CNyxCompareXToolBar* ToolBar(UINT resource);
  void ShowToolBar(UINT resource, BOOL show);
  void ShowStatusBar(BOOL show);
  // Refills panes 0 to 6 from the active window; clear empties them.
  void UpdateStatusPanes(BOOL clear);
  CString GetPaneText(int pane) const;
  // The tooltip text of a command: after the string's first line break, at
  // most 79 characters.
  static BOOL GetToolTipText(UINT id, char (&buffer)[80]);
  // Times the module's idle processing ran from the default window procedure.
  int m_nIdleRuns = 0;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg LRESULT OnSetStatusText(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeItem(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMenu(WPARAM w, LPARAM l);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()

 private:
  void EmptyPanes();
  bool m_bInIdle = false;
};

// ---- view --------------------------------------------------------------------------------------

class CComView : public ::CComView, public ICompareXView {
 public:
  CComView();
  ~CComView() override;
  static CObject* CreateObject();
  static const CRuntimeClass classCComView;
  CRuntimeClass* GetRuntimeClass() const override;

  CComDoc* GetDocument() const;
  CCompareXMainFrm* GetFrame() const;
  ICompareXOwner* GetOwner() const;

  // ---- the compare road
  BOOL OpenFiles(LPCSTR first, LPCSTR second);
  BOOL AreBoth3D(LPCSTR first, LPCSTR second);
  BOOL SwitchMode(BOOL threeD, LPCSTR first, LPCSTR second);

  // ---- zoom, pages, image
  // Types 1 fit width, 2 fit height, 3 fit, 4 full resolution, 5 factor,
  // 6 the host's extents, others scale by the factor.
  void Zoom(int kind, double factor) override;
  void ZoomByType(int kind, double factor) override { Zoom(kind, factor); }
  void GoToPage(int direction, int page, BOOL keepRange, BOOL skipSamePage) override;
  virtual void NotifyRotateChanged(int angle);
  virtual void NotifyFlipChanged(int code);
  virtual void ToggleAntiAlias();
  void SetContrast(int value) override;
  virtual int GetContrast();
  virtual void NotifyPageChanged();
  virtual void SelectPage();
  // ---- host values: a value out of range leaves the view and fires nothing.
  BOOL ApplyHostPage(long page);
  BOOL ApplyHostRotate(long angle);
  BOOL ApplyHostFlip(long code);
  BOOL ApplyHostZoomFactor(double factor);
  void SetScrollBars(BOOL on);

  // ---- what the control asks of its view
  BOOL Is3DSetCompareActive() override { return HasBothNodeSets(); }
  void SetScrollBarSwitch(BOOL show) override { SetScrollBars(show); }
  void SetPopupSwitch(BOOL enable) override { SetPopupMenus(enable); }
  BOOL GetPrintOptionsPrompt() override { return m_nShowPrintDialogs != 0; }
  void SetPrintOptionsPrompt(BOOL prompt) override { m_nShowPrintDialogs = prompt ? 1 : 0; }
  void SetFileBackground(COLORREF colour) override;
  void RotateAll(int angle) override { ApplyHostRotate(angle); }
  void FlipAll(int code) override { ApplyHostFlip(code); }
  void ZoomPrevious() override { ViewPrevious(); }
  void ToggleInvert() override { ::CComView::ToggleInvert(); }
  void SetTileMode(int mode) override { ::CComView::SetTileMode(mode); }
  void SetResultFilter(int which, BOOL show) override;
  BOOL SetActiveExtents(double extents[4]) override;
  BOOL GetActiveExtents(double extents[4]) override;
  void RunCommand(CompareXCommand command) override;
  void SetPopupMenus(BOOL on) { m_bPopup = on; }
  BOOL GetPopupMenus() const { return m_bPopup; }

  // ---- the base's operations
  void UpdateStatusBar(int flag) override;
  LRESULT OnControlNotify(CComControl* control, UINT code, WPARAM w, LPARAM l) override;
  void OnInitialUpdate() override;
  // The window of the zoom commands: the 3D window, else the active one.
  CComControl* GetCurrentWindow();
  // A command's enable rule run against a dummy command state.
  BOOL QueryCommandEnabled(UINT id);

  // ---- commands of the control (the desktop handlers where the role is the same)
  afx_msg void OnFileOpen();
  afx_msg void OnUpdateFileOpen(CCmdUI* ui);
  afx_msg void OnUpdateLoadedSides(CCmdUI* ui);
  afx_msg void OnPrintCmd();
  afx_msg void OnPreviewCmd();
  afx_msg void OnRotateTo(UINT id);
  afx_msg void OnUpdateRotateTo(CCmdUI* ui);
  afx_msg void OnPageNextCmd();
  afx_msg void OnPagePrevCmd();
  afx_msg void OnPageNumberCmd();
  afx_msg void OnFilterCmd(UINT id);
  afx_msg void OnUpdateFilterCmd(CCmdUI* ui);
  afx_msg void OnBackgroundColor();
  afx_msg void OnZoomInCmd();
  afx_msg void OnZoomOutCmd();
  afx_msg void OnZoomFitCmd();
  afx_msg void OnZoomFitHorzCmd();
  afx_msg void OnUpdateNever(CCmdUI* ui);
  afx_msg void OnUpdateAlways(CCmdUI* ui);
  afx_msg void OnUpdate3DIdle(CCmdUI* ui);
  afx_msg void OnMeasureSheetCmd(UINT id);
  afx_msg void OnUpdateMeasureSheetCmd(CCmdUI* ui);
  afx_msg void OnStandardViewCmd(UINT id);
  afx_msg void OnMassPropsOfCmd(UINT id);
  // The 2D measurements of the base (distance 63317, cumulative distance
  // 63318, area 63319) show their value in the control's measurement dialog.
  void ShowMeasurement(CComControl* side, int kind, double value) override;

  // ---- printing and preview (the desktop compare view's page set-up,
  // state saving and page drawing serve; the job and the preview are the
  // control's own)
  // Runs a whole print job on the current printer; the pages printed.
  int PrintCompare();
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override { CView::OnPrepareDC(dc, info); }
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // What a header or footer code stands for on a page ("%f": the pane).
  void GetPaneTitle(int page, char code, CString& out);
  CString ExpandHeaderCode(int page, char code) override;
  CWnd* GetPrintOwnerWindow() override { return GetParentFrame(); }
  // Starts the print preview in the frame; false when it could not start.
  BOOL StartComparePreview();
  virtual void EndComparePreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bPopup = TRUE;
  BOOL m_bTitled = FALSE;
};

// ---- print preview -----------------------------------------------------------------------------

// Dialog bar template of the control's preview toolbar.
constexpr UINT kPreviewToolBar = 30723;

// The control's print preview: the framework's preview with the compare
// view's ending, page numbers in the frame's last pane, and the cached
// difference pictures dropped before every zoom.
class CNyxPreviewView : public CPreviewView {
 public:
  CNyxPreviewView();
  ~CNyxPreviewView() override;
  static CObject* CreateObject();
  static const CRuntimeClass classCNyxPreviewView;
  CRuntimeClass* GetRuntimeClass() const override;

  // Knows the view that started it before the job begins.
  BOOL SetPrintView(CView* view) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDisplayPageNumber(UINT page, UINT shown) override;
  void OnPreviewClose() override;
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnComparePreviewPrint();
  afx_msg void OnComparePreviewClose();
  afx_msg void OnCompareZoomIn();
  afx_msg void OnCompareZoomOut();

  // The view that started the preview.
  CComView* m_pStartView = nullptr;

 protected:
  void DropCachedPictures();
  DECLARE_MESSAGE_MAP()
};

}  // namespace nyxcomparex
