// Control bars (toolbars, status bars, dialog bars), static splitters and
// bitmap buttons.
#pragma once

#include "afxwin.h"

class CDockBar;
class CDockContext;

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// Styles of the mini frames that hold floating bars.
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

// The text of a bar's tooltip, asked of the bar's frame with WM_NOTIFY
// (code TTN_NEEDTEXT, idFrom the tool's command id, or its window with
// TTF_IDISHWND). The frame fills szText or points lpszText at its text.
#ifndef TTN_NEEDTEXT
#define TTN_FIRST (0U - 520U)
#define TTN_NEEDTEXTA (TTN_FIRST - 0)
#define TTN_NEEDTEXT TTN_NEEDTEXTA
#define TTF_IDISHWND 0x0001
typedef struct tagTOOLTIPTEXTA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
} TOOLTIPTEXTA, *LPTOOLTIPTEXTA, TOOLTIPTEXT, *LPTOOLTIPTEXT;
#endif

class AFX_EXT_CLASS CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  ~CControlBar() override;

  // Updates the bar's items through pTarget's update handlers.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetDockingStyle() const { return m_dwDockStyle; }
  // Docked in a floating mini frame.
  BOOL IsFloating() const;
  BOOL IsVisible() const { return IsWindowVisible(); }
  CFrameWnd* GetDockingFrame() const;
  void SetBorders(int l = 0, int t = 0, int r = 0, int b = 0) { m_cxLeftBorder = l; m_cyTopBorder = t; m_cxRightBorder = r; m_cyBottomBorder = b; }
  virtual int GetCount() const { return 0; }
  // Tooltips of a bar with CBRS_TOOLTIPS: a mouse move onto a tool asks
  // the bar's frame for the tool's text (TTN_NEEDTEXT) and shows it;
  // moving off every tool, leaving the bar or a click hides it. A bar whose
  // messages pass no message loop of its own runs it on each message.
  void FilterToolTipMessage(MSG* pMsg);
  // The command id of the tool at a client point; 0 for none.
  virtual UINT ToolHitTest(CPoint point) const;
  // The tip shown now (empty when none) and its tool.
  const CString& GetToolTipShown() const { return m_strToolTip; }
  UINT GetToolTipTool() const { return m_nToolTipTool; }

  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  void PostNcDestroy() override;
  // Commands of the bar's controls that the bar does not handle itself go
  // to its owner, as a click on a button of a dialog bar does.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  BOOL m_bAutoDelete = FALSE;
  int m_cxLeftBorder = 0, m_cxRightBorder = 0, m_cyTopBorder = 0, m_cyBottomBorder = 0;
  CDockBar* m_pDockBar = nullptr;       // the dock bar that holds the bar, null when not docked
  CFrameWnd* m_pDockSite = nullptr;
  CDockContext* m_pDockContext = nullptr;  // made by EnableDocking

 protected:
  CString m_strToolTip;
  UINT m_nToolTipTool = 0;

  BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszClass = nullptr);

  DECLARE_MESSAGE_MAP()
};

// Toolbar: a row of buttons with command ids; an update pass sets each
// button's enabled and checked state.
class AFX_EXT_CLASS CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  ~CToolBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
  // Buttons from the in-code toolbar table (AfxRegisterToolBar), with the
  // pictures of the bitmap resource of the same id when there is one.
  BOOL LoadToolBar(UINT nIDResource);
  // The button pictures: one image of the image size after another, in the
  // order of the buttons (separators have none); FALSE without the bitmap.
  BOOL LoadBitmap(UINT nIDResource);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCSTR lpszText);
  CString GetButtonText(int nIndex) const;
  int GetCount() const override;
  // The button at a point (separators and hidden buttons are none).
  UINT ToolHitTest(CPoint point) const override;
  // Presses a button as a click would: WM_COMMAND to the owner frame, unless disabled.
  BOOL PressButton(int nIndex);
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

 protected:
  // Buttons as raised squares (sunken when checked) with their picture and
  // text (the picture centred above the text); a disabled button's picture
  // and text are grey.
  afx_msg void OnPaint();
  struct Impl;
  Impl* m_pImpl;
  DECLARE_MESSAGE_MAP()
};

struct AFX_STATUSPANE_INFO;

class AFX_EXT_CLASS CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  ~CStatusBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
  // Panes with the given ids; ID_SEPARATOR panes start empty, the others take
  // the string table text of their id.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& s) const { s = GetPaneText(nIndex); }
  BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  int GetCount() const override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();

 protected:
  struct Impl;
  Impl* m_pImpl;
  DECLARE_MESSAGE_MAP()
};

// A bar made from a dialog template; its controls are updated like toolbar buttons.
class AFX_EXT_CLASS CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  ~CDialogBar() override;
  virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize m_sizeDefault;
};

// Static splitter: a grid of panes created by CreateView.
class AFX_EXT_CLASS CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();
  ~CSplitterWnd() override;
  virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  // Every row and column but the last gets its ideal size (none when that is
  // below its minimum: the pane is hidden), the last the rest; a splitter
  // gap follows every row and column but the last, hidden ones too.
  virtual void RecalcLayout();
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
  virtual void DeleteView(int row, int col);
  // Draws (or takes away) the tracking bar while a splitter bar is dragged.
  virtual void OnInvertTracker(const CRect& rect);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Dragging the bar between two columns: a press on the gap after a column
  // starts it, moves follow it, the release gives the column its new ideal
  // width.
  afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  BOOL IsTracking() const { return m_bTracking; }

  int m_nRows = 0, m_nCols = 0;
  // Bar width, border share and the gap between panes.
  int m_cxSplitter = 7, m_cySplitter = 7;
  int m_cxBorderShare = 0, m_cyBorderShare = 0;
  int m_cxSplitterGap = 7, m_cySplitterGap = 7;
  int m_cxBorder = 2, m_cyBorder = 2;

 protected:
  struct Info {
    int nIdealSize = 0;
    int nMinSize = 0;
    int nCurSize = 0;
  };
  Info m_rows[16];
  Info m_cols[16];
  BOOL m_bTracking = FALSE;
  int m_nTrackCol = -1;   // the column whose right edge is dragged
  CRect m_rectTracker;    // the tracking bar drawn last
  DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  BOOL AutoLoad(UINT nID, CWnd* pParent);
  void SizeToContent() {}
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  UINT m_nIDBitmaps[4] = {};
};

// Docking of control bars: a frame that enables docking gets a dock bar on
// each side it allows (ids AFX_IDW_DOCKBAR_TOP ... BOTTOM); docked bars are
// children of their dock bar, floating bars of a mini frame's dock bar.
class AFX_EXT_CLASS CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
 public:
  explicit CDockBar(BOOL bFloating = FALSE);
  ~CDockBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
  BOOL RemoveControlBar(CControlBar* pBar);
  int GetDockedCount() const { return (int)m_arrBars.GetSize(); }
  // Lays the docked bars out in the dock bar's client area.
  void LayoutBars();
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

  BOOL m_bFloating;
  CPtrArray m_arrBars;  // CControlBar*

 protected:
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// Moves a bar between its docked and floating places.
//
// StartDrag (pt, the pointer on the screen) captures the mouse and follows
// the mouse messages until the left button comes up (TrackDrag); the bar is
// moved only then. It docks on the side whose dock bar the pointer is over
// (SideAt), and otherwise floats, the bar's frame moved by the pointer's way;
// with Ctrl held it floats anyway.
class AFX_EXT_CLASS CDockContext {
 public:
  explicit CDockContext(CControlBar* pBar);
  virtual ~CDockContext() = default;
  virtual void StartDrag(CPoint pt);
  virtual void ToggleDocking();
  static const int kCatch = 8;

  // The drag loop of any bar dragged with the mouse: captures the mouse for
  // hWnd and follows the mouse messages, ptLast following the pointer, until
  // the left button comes up (TRUE). Escape, the right button or a lost
  // capture cancel the drag (FALSE), and so does an empty message queue:
  // headless, no one is left at the mouse to finish it. Other messages are
  // dispatched meanwhile.
  static BOOL TrackDrag(HWND hWnd, CPoint& ptLast);
  // A side of a frame that a dragged bar can dock on: its alignment
  // (CBRS_ALIGN_*) and the screen rectangle of the bars docked there, no
  // thicker than a line along the frame's edge when it has none.
  struct DockSide {
    DWORD align;
    CRect rect;
  };
  // The first side whose rectangle, thickened to kCatch pixels from the
  // frame's edge when thinner, holds pt; -1 when none does.
  static int SideAt(const DockSide* sides, int count, CPoint pt);

  CControlBar* m_pBar;
  CFrameWnd* m_pDockSite;
  CPoint m_ptLast;
  CRect m_rectDragHorz, m_rectDragVert;
  CRect m_rectFrameDragHorz, m_rectFrameDragVert;
  int m_nHitTest = 0;     // while a floating bar is sized at its frame: HTTOPLEFT ...
  UINT m_uMRUDockID = 0;  // the dock bar the bar left when it began floating
  BOOL m_bDragging = FALSE;
};

// The small frame around a floating bar.
class AFX_EXT_CLASS CMiniDockFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CMiniDockFrameWnd)
 public:
  CMiniDockFrameWnd();
  ~CMiniDockFrameWnd() override;
  virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  CDockBar m_wndDockBar;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};

// A rectangle the user moves or resizes with the mouse: a frame with eight
// handles (resizeOutside: drawn outside the rectangle). Track follows the
// mouse from a press until the button goes up (or Escape), taking the
// mouse messages from the queue.
class AFX_EXT_CLASS CRectTracker {
 public:
  enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16,
                    hatchInside = 32 };
  enum TrackerHit { hitNothing = -1, hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
                    hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8 };
  CRectTracker() = default;
  CRectTracker(LPCRECT rect, UINT style) : m_rect(*rect), m_nStyle(style) {}
  // The part of the tracker under a point (client coordinates of the
  // window the tracker is drawn in).
  int HitTest(CPoint point) const;
  void Draw(CDC* pDC) const;
  // The cursor of the part under the window's cursor; FALSE outside.
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // Follows the mouse from a press at point; TRUE when the rectangle moved
  // or changed size.
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
  CRect m_rect;
  UINT m_nStyle = 0;
  int m_nHandleSize = 6;
  CSize m_sizeMin{4, 4};

 private:
  CRect HandleRect(int handle) const;
};
