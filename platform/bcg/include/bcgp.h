// The docking toolkit: frames with a dock manager, docking panes with tab
// groups, floating and auto-hide, toolbars made of button objects, the menu
// bar, popup and context menus, customisation, visual managers, the shell
// manager, and layouts saved in the registry by the workspace.
#pragma once

#include <afxdlgs.h>
#include <afxext.h>
#include <afxwin.h>

#include <cstdint>
#include <vector>

class CBCGPBaseControlBar;
class CBCGPDockingControlBar;
class CBCGPTabbedControlBar;
class CBCGPMiniFrameWnd;
class CBCGPToolBar;
class CBCGPMenuBar;
class CBCGPPopupMenu;
class CBCGPAutoHideToolBar;
class CBCGPContextMenuManager;
class CBCGPDockManager;

// Registered window messages of the toolkit (sent to the owner frame).
extern AFX_EXT_DATA UINT BCGM_TOOLBAR_RBUTTONDOWN;  // w: toolbar, l: screen point; the frame answers
extern AFX_EXT_DATA UINT BCGM_CUSTOMIZE_CLOSE;      // the customisation dialog closed
extern AFX_EXT_DATA UINT BCGM_COMBO_COMMAND;        // w: command id of a toolbar combo whose choice changed
extern AFX_EXT_DATA UINT BCGM_TOOLBAR_ONDROP;       // w: the button dropped on a toolbar while customising
extern AFX_EXT_DATA UINT BCGM_RESETTOOLBAR;         // w: id of a toolbar that was reset
extern AFX_EXT_DATA UINT BCGM_CUSTOMIZETOOLBAR;     // w: TRUE when customisation starts, FALSE when it ends

// Pane styles.
#define CBRS_BCGP_FLOAT 0x0001
#define CBRS_BCGP_AUTOHIDE 0x0002
#define CBRS_BCGP_RESIZE 0x0004
#define CBRS_BCGP_CLOSE 0x0008
#define CBRS_BCGP_AUTO_ROLLUP 0x0010
#define CBRS_BCGP_REGULAR_TABS 0x0020
#define CBRS_BCGP_OUTLOOK_TABS 0x0040
#define CBRS_BCGP_BARSTYLE_DEFAULT 0x000F
#define AFX_DEFAULT_TOOLBAR_STYLE (WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE)
#define TBSTYLE_FLAT 0x0800

// Customisation options.
#define BCGCUSTOMIZE_MENU_SHADOWS 0x0001
#define BCGCUSTOMIZE_TEXT_LABELS 0x0002
#define BCGCUSTOMIZE_LOOK_2000 0x0004
#define BCGCUSTOMIZE_MENU_ANIMATIONS 0x0008
#define BCGCUSTOMIZE_NOHELP 0x0010
#define BCGCUSTOMIZE_CONTEXT_HELP 0x0020
#define BCGCUSTOMIZE_NOTOOLS 0x0040
#define BCGCUSTOMIZE_MENUAMPERS 0x0080
#define BCGCUSTOMIZE_SELECT_SKINS 0x0100

// Toolbar button styles beyond the framework's TBBS_*.
#define TBBS_BREAK 0x20000000

enum BCGP_DOCK_METHOD { DM_UNKNOWN = 0, DM_MOUSE = 1, DM_DBL_CLICK = 2, DM_SHOW = 3, DM_RECT = 4, DM_STANDARD = 5 };

// Toolbar buttons ------------------------------------------------------------------------

class AFX_EXT_CLASS CBCGPToolbarButton : public CObject {
  DECLARE_SERIAL(CBCGPToolbarButton)
 public:
  CBCGPToolbarButton();
  CBCGPToolbarButton(UINT uiID, int iImage, LPCSTR lpszText = nullptr, BOOL bUserButton = FALSE,
                     BOOL bLocked = FALSE);
  ~CBCGPToolbarButton() override;

  virtual void CopyFrom(const CBCGPToolbarButton& src);
  void Serialize(CArchive& ar) override;
  // Called when the button joins a toolbar (pWndParent) or leaves it (null).
  virtual void OnChangeParentWnd(CWnd* pWndParent) { m_pWndParent = pWndParent; }
  virtual BOOL IsDroppedDown() const { return FALSE; }
  virtual void EnableWindow(BOOL bEnable = TRUE);
  virtual BOOL IsEditable() const { return TRUE; }
  virtual BOOL HaveHotBorder() const { return TRUE; }
  virtual SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz);
  virtual void OnDraw(CDC*, const CRect&, void*, BOOL = TRUE, BOOL = FALSE, BOOL = FALSE, BOOL = TRUE, BOOL = FALSE) {}
  virtual BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE);

  int GetImage() const { return m_iImage; }
  void SetImage(int iImage) { m_iImage = iImage; }
  CWnd* GetParentWnd() const { return m_pWndParent; }
  BOOL IsHidden() const { return (m_nStyle & TBBS_HIDDEN) != 0; }
  void SetVisible(BOOL bShow = TRUE) { m_nStyle = bShow ? (m_nStyle & ~TBBS_HIDDEN) : (m_nStyle | TBBS_HIDDEN); }
  void SetRect(const CRect& rect) { m_rect = rect; }
  const CRect& Rect() const { return m_rect; }
  BOOL IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }

  UINT m_nID = 0;
  UINT m_nStyle = TBBS_BUTTON;
  int m_iImage = -1;
  int m_iUserImage = -1;
  CString m_strText;
  BOOL m_bText = FALSE;
  BOOL m_bImage = TRUE;
  BOOL m_bUserButton = FALSE;
  BOOL m_bLocked = FALSE;
  BOOL m_bDragFromCollection = FALSE;
  DWORD_PTR m_dwdItemData = 0;

 protected:
  CWnd* m_pWndParent = nullptr;
  CRect m_rect;
};

class AFX_EXT_CLASS CBCGPToolbarComboBoxButton : public CBCGPToolbarButton {
  DECLARE_SERIAL(CBCGPToolbarComboBoxButton)
 public:
  CBCGPToolbarComboBoxButton();
  CBCGPToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle = CBS_DROPDOWNLIST, int iWidth = 0);
  ~CBCGPToolbarComboBoxButton() override;

  void CopyFrom(const CBCGPToolbarButton& src) override;
  void Serialize(CArchive& ar) override;
  void OnChangeParentWnd(CWnd* pWndParent) override;
  void EnableWindow(BOOL bEnable = TRUE) override;
  // Makes the combo box control; derived buttons make their own class.
  virtual CComboBox* CreateCombo(CWnd* pWndParent, const CRect& rect);
  // The choice changed in the control: the owner frame hears of it.
  virtual void OnSelectionChanged();

  INT_PTR AddItem(LPCSTR lpszItem, DWORD_PTR dwData = 0);
  INT_PTR GetCount() const;
  LPCSTR GetItem(int iIndex = -1) const;
  DWORD_PTR GetItemData(int iIndex = -1) const;
  int GetCurSel() const { return m_iSelIndex; }
  BOOL SelectItem(int iIndex, BOOL bNotify = TRUE);
  BOOL SelectItem(DWORD_PTR dwData);
  BOOL SelectItem(LPCSTR lpszText);
  BOOL DeleteItem(int iIndex);
  void RemoveAllItems();
  int FindItem(LPCSTR lpszText) const;
  LPCSTR GetText() const { return m_strEdit; }
  void SetText(LPCSTR lpszText);
  CComboBox* GetComboBox() const { return m_pWndCombo; }
  int GetWidth() const { return m_iWidth; }
  DWORD GetComboStyle() const { return m_dwStyle; }

  static CBCGPToolbarComboBoxButton* GetByCmd(UINT uiCmd, BOOL bIsFocus = FALSE);
  static BOOL SelectItemAll(UINT uiCmd, int iIndex);
  static BOOL SelectItemAll(UINT uiCmd, LPCSTR lpszText);
  static int GetCountAll(UINT uiCmd);
  static int GetCurSelAll(UINT uiCmd);
  static LPCSTR GetItemAll(UINT uiCmd, int iIndex = -1);
  static void SetCenterVert(BOOL bCenterVert = TRUE) { m_bCenterVert = bCenterVert; }
  static BOOL IsCenterVert() { return m_bCenterVert; }

 protected:
  void SyncControl();
  CStringList m_lstItems;
  CList<DWORD_PTR, DWORD_PTR> m_lstItemData;
  int m_iSelIndex = -1;
  CString m_strEdit;
  DWORD m_dwStyle = CBS_DROPDOWNLIST;
  int m_iWidth = 150;
  CComboBox* m_pWndCombo = nullptr;
  static BOOL m_bCenterVert;
};

class AFX_EXT_CLASS CBCGPToolbarMenuButton : public CBCGPToolbarButton {
  DECLARE_SERIAL(CBCGPToolbarMenuButton)
 public:
  CBCGPToolbarMenuButton();
  CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCSTR lpszText = nullptr, BOOL bUserButton = FALSE);
  ~CBCGPToolbarMenuButton() override;
  void CopyFrom(const CBCGPToolbarButton& src) override;
  void Serialize(CArchive& ar) override;
  BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
  // Reads the items of a menu as child buttons (pop-ups become menu buttons).
  virtual void CreateFromMenu(HMENU hMenu);
  // A new menu built from the child buttons.
  virtual HMENU CreateMenu() const;
  const CObList& GetCommands() const { return m_listCommands; }
  void SetMenuOnly(BOOL bMenuOnly) { m_bMenuOnly = bMenuOnly; }
  void SetDefaultCommand(UINT uiCmd) { m_uiDefaultCommand = uiCmd; m_bDefaultCommand = uiCmd != 0; }
  UINT GetDefaultCommand() const { return m_uiDefaultCommand; }

  BOOL m_bMenuOnly = FALSE;
  BOOL m_bDrawDownArrow = FALSE;
  BOOL m_bDefaultCommand = FALSE;
  UINT m_uiDefaultCommand = 0;

 protected:
  friend class CBCGPPopupMenuBar;
  void RemoveAllCommands();
  CObList m_listCommands;
};

// Control bars ----------------------------------------------------------------------------

// Base of every toolkit bar: where it sits (docked on a side, in a tab group,
// floating in a mini frame or hidden at a side in auto-hide mode) and how
// thick it is when docked.
class AFX_EXT_CLASS CBCGPBaseControlBar : public CControlBar {
  DECLARE_DYNAMIC(CBCGPBaseControlBar)
 public:
  CBCGPBaseControlBar();
  ~CBCGPBaseControlBar() override;

  virtual void EnableDocking(DWORD dwAlignment);
  DWORD GetEnabledAlignment() const { return m_dwEnabledAlignment; }
  virtual DWORD GetCurrentAlignment() const { return m_dwAlignment; }
  virtual BOOL IsDocked() const;
  virtual BOOL IsFloating() const { return m_pMiniFrame != nullptr; }
  // A pane of a tab group hides with its group.
  virtual BOOL IsAutoHideMode() const;
  virtual BOOL IsTabbed() const { return m_pParentTabbed != nullptr; }
  virtual BOOL IsVisible() const;
  virtual BOOL CanFloat() const { return TRUE; }
  virtual void ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate);
  virtual BOOL DockToFrameWindow(DWORD dwAlignment, LPCRECT lpRect = nullptr, DWORD dwDockFlags = 0,
                                 CBCGPBaseControlBar* pRelativeBar = nullptr, int nRelativeIndex = -1,
                                 BOOL bOuterEdge = FALSE);
  virtual void UndockControlBar(BOOL bDelay = FALSE);
  virtual BOOL FloatControlBar(CRect rectFloat, BCGP_DOCK_METHOD dockMethod = DM_UNKNOWN, bool bShow = true);
  CBCGPMiniFrameWnd* GetParentMiniFrame(BOOL bNoAssert = FALSE) const;
  CBCGPTabbedControlBar* GetParentTabbedBar() const { return m_pParentTabbed; }
  CFrameWnd* GetDockSiteFrameWnd() const { return m_pDockSite; }
  CBCGPDockManager* GetDockManager() const;
  int GetDockSize() const { return m_nDockSize; }
  void SetDockSize(int n) { m_nDockSize = n; }
  void AdjustDockingLayout();
  virtual void AdjustLayout() {}

  // Layout state kept for the dock manager and the saved state.
  DWORD m_dwEnabledAlignment = 0;
  DWORD m_dwAlignment = 0;
  BOOL m_bAutoHide = FALSE;
  int m_nDockSize = 0;
  CRect m_rectFloat;
  CBCGPTabbedControlBar* m_pParentTabbed = nullptr;
  CBCGPMiniFrameWnd* m_pMiniFrame = nullptr;
  BOOL m_bInLayout = FALSE;
  DWORD m_dwBCGStyle = 0;
  DWORD m_dwRecentAlignment = 0;  // the side a floating bar last left
  // In auto-hide mode: the strip that holds the bar's tabs, and whether the
  // bar is slid out over the frame's content.
  CBCGPAutoHideToolBar* m_pAutoHideBar = nullptr;
  BOOL m_bSlidOut = FALSE;

  afx_msg LRESULT OnSizeParentNone(WPARAM, LPARAM) { return 0; }
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();

 protected:
  BOOL CreateToolkitBar(LPCSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, UINT nID, DWORD dwStyle);
  DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CBCGPControlBar : public CBCGPBaseControlBar {
  DECLARE_DYNAMIC(CBCGPControlBar)
 public:
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class AFX_EXT_CLASS CBCGPDockingControlBar : public CBCGPControlBar {
  DECLARE_DYNCREATE(CBCGPDockingControlBar)
 public:
  CBCGPDockingControlBar();
  ~CBCGPDockingControlBar() override;

  virtual BOOL Create(LPCSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper, UINT nID,
                      DWORD dwStyle, DWORD dwTabbedStyle = CBRS_BCGP_REGULAR_TABS,
                      DWORD dwBCGStyle = CBRS_BCGP_BARSTYLE_DEFAULT, CCreateContext* pContext = nullptr);
  // Joins the tab group of pTabControlBarAttachTo (making one when it has
  // none); returns the group.
  virtual CBCGPDockingControlBar* AttachToTabWnd(CBCGPDockingControlBar* pTabControlBarAttachTo,
                                                 BCGP_DOCK_METHOD dockMethod, BOOL bSetActive = TRUE,
                                                 CBCGPDockingControlBar** ppTabbedControlBar = nullptr);
  virtual CBCGPAutoHideToolBar* SetAutoHideMode(BOOL bMode, DWORD dwAlignment,
                                                CBCGPAutoHideToolBar* pCurrAutoHideToolBar = nullptr,
                                                BOOL bUseTimer = TRUE);
  BOOL HasGripper() const { return m_bHasGripper; }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CString m_strCaption;
  DWORD m_dwTabbedStyle = CBRS_BCGP_REGULAR_TABS;

  // The caption along the top of a pane with a gripper (a tab group has
  // none): the pane's title, then an auto-hide pin (docked panes only) and a
  // close button at the right end. The user drags the pane by it; a double
  // click floats a docked pane or docks a floating one on the side it left;
  // the pin toggles auto-hide; the close button hides the pane. The pane's
  // content goes below it (GetContentRect). Rectangles in client coordinates,
  // empty where there is no such part.
  static constexpr int kCaptionHeight = 18;
  virtual BOOL HasCaption() const { return m_bHasGripper; }
  CRect GetCaptionRect() const;
  CRect GetPinButtonRect() const;
  CRect GetCloseButtonRect() const;
  CRect GetContentRect() const;

  // Follows a drag of the pane begun at pt (screen) until the left button
  // comes up; let go over another pane's caption or a group's tab strip the
  // pane joins that group, over a side of the frame (the bars docked there,
  // or within the catch width of the frame's edge) it docks there, and
  // elsewhere it floats in a mini frame moved by the pointer's way (also
  // with Ctrl held). Let go over the place it is docked in, nothing changes.
  virtual void StartDrag(CPoint pt);
  // Floats a docked pane where it is; docks a floating one on the side it left.
  virtual void ToggleDocking();

  // Auto-hide: the bar (the pane, or its tab group) is shown over the frame's
  // content next to its tab strip, activated on request, until neither the
  // focus nor the pointer is in it or its tab strip.
  void SlideOut(BOOL bActivate);
  void SlideIn();
  BOOL IsSlidOut() const;
  static constexpr UINT kSlideTimer = 0xB5A1;

 protected:
  CBCGPDockingControlBar* Place();
  void ReleaseIfNotHeld(HWND hFocus, BOOL bPointerHolds);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()
  BOOL m_bHasGripper = TRUE;
};

// The tab strip of a tab group.
class AFX_EXT_CLASS CBCGPBaseTabWnd : public CWnd {
  DECLARE_DYNAMIC(CBCGPBaseTabWnd)
 public:
  int GetTabsNum() const { return (int)m_tabs.GetSize(); }
  int GetVisibleTabsNum() const;
  int GetActiveTab() const { return m_iActiveTab; }
  BOOL SetActiveTab(int iTab);
  CWnd* GetTabWnd(int iTab) const;
  CWnd* GetActiveWnd() const { return GetTabWnd(m_iActiveTab); }
  int GetTabFromHwnd(HWND hWnd) const;
  UINT GetTabID(int iTab) const;
  BOOL GetTabLabel(int iTab, CString& strLabel) const;
  BOOL RemoveTab(int iTab, BOOL bRecalcLayout = TRUE);
  CBCGPTabbedControlBar* m_pOwnerBar = nullptr;
  CPtrArray m_tabs;  // CBCGPDockingControlBar*
  int m_iActiveTab = -1;
};

class AFX_EXT_CLASS CBCGPTabWnd : public CBCGPBaseTabWnd {
  DECLARE_DYNAMIC(CBCGPTabWnd)
};

// A group of panes shown as tabs in one place.
class AFX_EXT_CLASS CBCGPTabbedControlBar : public CBCGPDockingControlBar {
  DECLARE_DYNCREATE(CBCGPTabbedControlBar)
 public:
  CBCGPTabbedControlBar();
  ~CBCGPTabbedControlBar() override;
  virtual BOOL AddTab(CBCGPDockingControlBar* pNewBar, BOOL bVisible = TRUE, BOOL bSetActive = TRUE);
  virtual BOOL RemoveControlBar(CBCGPDockingControlBar* pBar);
  CBCGPBaseTabWnd* GetUnderlinedWindow() { return &m_tabWnd; }
  CBCGPTabWnd* GetTabWnd() { return &m_tabWnd; }
  void ShowActiveTab();
  // The tabs are a strip along the group's bottom edge, one per shown pane,
  // labelled with the pane's caption; a click on one makes it active.
  static const int kTabStripHeight = 22;
  // The strip rectangle of a tab in client coordinates; empty when hidden.
  CRect GetTabRect(int iTab) const;
  BOOL HasCaption() const override { return FALSE; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
  CBCGPTabWnd m_tabWnd;
};

// Floating container of a pane.
class AFX_EXT_CLASS CBCGPMiniFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CBCGPMiniFrameWnd)
 public:
  CBCGPBaseControlBar* GetControlBar() const { return m_pBar; }
  void PostNcDestroy() override { delete this; }
  CBCGPBaseControlBar* m_pBar = nullptr;
};

// The strip along a frame side that holds the tabs of the side's auto-hidden
// bars, one tab per shown pane (a tab group shows one for each of its panes),
// labelled with the pane's caption. Hovering a tab slides its bar out; a
// click slides it out and gives it the focus.
class AFX_EXT_CLASS CBCGPAutoHideToolBar : public CBCGPControlBar {
  DECLARE_DYNAMIC(CBCGPAutoHideToolBar)
 public:
  static constexpr int kThickness = 22;
  BOOL Create(CBCGPDockManager* pManager, DWORD dwSide);
  void AddBar(CBCGPDockingControlBar* pBar);
  void RemoveBar(CBCGPDockingControlBar* pBar);
  BOOL IsEmpty();  // no tab to show
  DWORD GetSide() const { return m_dwSide; }
  int GetTabsNum() const { return (int)m_tabs.size(); }
  CBCGPDockingControlBar* GetTabPane(int iTab) const;
  CRect GetTabRect(int iTab) const;  // client coordinates
  int TabAt(CPoint point) const;

 protected:
  void CollectTabs();
  void OnTab(int iTab, BOOL bActivate);
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
  CBCGPDockManager* m_pManager = nullptr;
  DWORD m_dwSide = 0;
  std::vector<CBCGPDockingControlBar*> m_bars;  // the auto-hidden places
  std::vector<std::pair<CBCGPDockingControlBar*, CBCGPDockingControlBar*>> m_tabs;  // place, pane
};

// The pictures of toolbar buttons: equal-sized images taken in order from
// bitmap strips (a strip as wide as n images holds n of them). One list is
// shared by every toolbar; menus draw command images from it too.
class AFX_EXT_CLASS CBCGPToolBarImages {
 public:
  CBCGPToolBarImages() = default;
  ~CBCGPToolBarImages();
  CBCGPToolBarImages(const CBCGPToolBarImages&) = delete;
  CBCGPToolBarImages& operator=(const CBCGPToolBarImages&) = delete;
  void SetImageSize(SIZE sizeImage) { m_sizeImage = sizeImage; }
  CSize GetImageSize() const { return m_sizeImage; }
  // Appends copies of the images of a bitmap (the caller keeps the bitmap);
  // the index of the first, -1 when it holds none. A resource id remembers
  // where the bitmap's images start.
  int AddImage(HBITMAP hbmp, UINT uiResID = 0);
  // The index of the first image of a loaded bitmap resource, -1 when the
  // resource was not loaded.
  int GetResourceOffset(UINT uiResID) const;
  int GetCount() const { return m_nCount; }
  // Draws one image with its top-left corner at (x, y); transparent pixels
  // (zero alpha in a strip with alpha, else the strip's key colour
  // RGB(192,192,192)) leave the background. Disabled images are greyed.
  BOOL Draw(CDC* pDC, int x, int y, int iImage, BOOL bDisabled = FALSE) const;
  // The colour of one pixel of an image (CLR_INVALID outside or when
  // transparent).
  COLORREF GetPixel(int iImage, int x, int y) const;
  void Clear();

 private:
  struct Strip {
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top-down
    int width = 0, height = 0, first = 0, count = 0;
    bool alpha = false;
    UINT resource = 0;
  };
  const Strip* Find(int iImage) const;
  std::vector<Strip> m_strips;
  int m_nCount = 0;
  CSize m_sizeImage{16, 15};
};

// Toolbar of button objects.
class AFX_EXT_CLASS CBCGPToolBar : public CBCGPControlBar {
  DECLARE_DYNCREATE(CBCGPToolBar)
 public:
  CBCGPToolBar();
  ~CBCGPToolBar() override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE, UINT nID = AFX_IDW_TOOLBAR);
  virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT, DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE,
                        CRect rcBorders = CRect(1, 1, 1, 1), UINT nID = AFX_IDW_TOOLBAR);
  // Buttons from the in-code toolbar table; images are numbered in order.
  virtual BOOL LoadToolBar(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                           UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0, UINT uiHotResID = 0);
  // Loads the regular images of a bitmap resource into the shared image list
  // (once per resource; images as high as the list's image size) and
  // remembers the resource ids; FALSE when the bitmap does not load.
  virtual BOOL LoadBitmap(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                          UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0);
  // Copies the button; returns its index, -1 when not inserted.
  virtual int InsertButton(const CBCGPToolbarButton& button, int iInsertAt = -1);
  virtual int InsertSeparator(int iInsertAt = -1);
  virtual BOOL RemoveButton(int iIndex);
  virtual void RemoveAllButtons();
  int GetCount() const override { return (int)m_Buttons.GetCount(); }
  CBCGPToolbarButton* GetButton(int iIndex) const;
  const CObList& GetAllButtons() const { return m_Buttons; }
  int CommandToIndex(UINT nIDFind, int iIndexFirst = 0) const;
  UINT GetItemID(int nIndex) const;
  // Replaces every (bAll) or the first button of a command; number replaced.
  int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll = FALSE);
  void InvalidateButton(int nIndex);
  void UpdateButton(int nIndex) { InvalidateButton(nIndex); }
  void AdjustLayout() override;
  // Clicks a button: WM_COMMAND to the owner frame unless it is disabled.
  BOOL PressButton(int nIndex);
  void EnableCustomizeButton(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeText,
                             BOOL bQuickCustomize = TRUE);
  BOOL IsCustomizeButton() const { return m_bCustomizeButton; }
  virtual BOOL LoadState(LPCSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1);
  virtual BOOL SaveState(LPCSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1);
  virtual BOOL RestoreOriginalstate();
  BOOL IsButtonExtraSizeAvailable() const { return TRUE; }

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

  // Every toolbar alive, and the buttons of a command on all of them.
  static const CObList& GetAllToolbars();
  static int GetCommandButtons(UINT uiCmd, CObList& listButtons);
  static void SetSizes(SIZE sizeButton, SIZE sizeImage);
  static void SetMenuSizes(SIZE sizeButton, SIZE sizeImage);
  static CSize GetButtonSize() { return m_sizeButton; }
  static CSize GetImageSize() { return m_sizeImage; }
  static void SetLargeIcons(BOOL bLargeIcons = TRUE);
  static BOOL IsLargeIcons() { return m_bLargeIcons; }
  static void SetLargeImageRatio(double dblRatio) { m_dblLargeImageRatio = dblRatio; }
  static double GetLargeImageRatio() { return m_dblLargeImageRatio; }
  static void EnableQuickCustomization(BOOL bEnable = TRUE) { m_bQuickCustomize = bEnable; }
  // The images shared by every toolbar.
  static CBCGPToolBarImages* GetImages();
  // The image the toolkit knows for a command (-1 when none): buttons
  // restored from a saved layout and menus take it.
  static void SetCommandImage(UINT uiCmd, int iImage);
  static int GetCommandImage(UINT uiCmd);
  static void ResetAllImages();
  static BOOL IsQuickCustomization() { return m_bQuickCustomize; }
  static BOOL IsCustomizeMode() { return m_bCustomizeMode; }
  static void SetCustomizeMode(BOOL bSet);

  UINT m_uiOriginalResID = 0;
  UINT m_uiImageResIDs[8] = {};

 protected:
  void OnButtonsChanged();
  CObList m_Buttons;
  CDWordArray m_arOriginalButtons;  // command ids from LoadToolBar, 0 = separator
  BOOL m_bCustomizeButton = FALSE;
  static CSize m_sizeButton;
  static CSize m_sizeImage;
  static CSize m_sizeMenuButton;
  static CSize m_sizeMenuImage;
  static BOOL m_bLargeIcons;
  static double m_dblLargeImageRatio;
  static BOOL m_bQuickCustomize;
  static BOOL m_bCustomizeMode;

  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  // Buttons drawn in a row: faces with their images from the shared list
  // (text when there is none), separators as thin lines, greyed while
  // disabled and sunk while checked.
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CBCGPMenuBar : public CBCGPToolBar {
  DECLARE_DYNCREATE(CBCGPMenuBar)
 public:
  CBCGPMenuBar();
  ~CBCGPMenuBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE, UINT nID = 0xE806) override;
  // Rebuilds the bar: one menu button per item of the menu.
  virtual void CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu = FALSE, BOOL bForceUpdate = FALSE);
  HMENU GetHMenu() const { return m_hMenu; }
  HMENU GetMenu() const { return m_hMenu; }
  HMENU GetDefaultMenu() const { return m_hDefaultMenu; }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  // The bar's items come from the frame's menu, never from a saved layout.
  BOOL LoadState(LPCSTR = nullptr, int = -1, UINT = (UINT)-1) override { return FALSE; }
  BOOL SaveState(LPCSTR = nullptr, int = -1, UINT = (UINT)-1) override { return TRUE; }

 protected:
  HMENU m_hMenu = nullptr;
  HMENU m_hDefaultMenu = nullptr;
};

// A status bar of the framework kind, laid out by the frame.
class AFX_EXT_CLASS CBCGPStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(CBCGPStatusBar)
 public:
  void SetPaneWidth(int nIndex, int cx);
  int GetPaneWidth(int nIndex) const;
  void SetPaneIcon(int, HICON, BOOL = TRUE) {}
  void SetPaneTextColor(int, COLORREF = (COLORREF)-1, BOOL = TRUE) {}
  void SetPaneBackgroundColor(int, COLORREF = (COLORREF)-1, BOOL = TRUE) {}
  void EnablePaneProgressBar(int nIndex, long nTotal = 100, BOOL bDisplayText = FALSE, COLORREF = (COLORREF)-1,
                             COLORREF = (COLORREF)-1, COLORREF = (COLORREF)-1);
  void SetPaneProgress(int nIndex, long nCurr, BOOL bUpdate = TRUE);
  long GetPaneProgress(int nIndex) const;
  void EnablePaneDoubleClick(BOOL = TRUE) {}

 private:
  CMap<int, int, long, long> m_progressTotal;
  CMap<int, int, long, long> m_progress;
};

// Frames --------------------------------------------------------------------------------

// Docking bars of one frame: where each sits and in which order; lays them
// out along the frame's client edges.
class AFX_EXT_CLASS CBCGPDockManager {
 public:
  explicit CBCGPDockManager(CFrameWnd* pFrame) : m_pFrame(pFrame) {}
  void EnableDocking(DWORD dwStyle) { m_dwEnabledAlignment |= dwStyle; }
  void EnableAutoHideBars(DWORD dwStyle) { m_dwEnabledAutoHide |= dwStyle; }
  DWORD GetEnabledAlignment() const { return m_dwEnabledAlignment; }
  void AddControlBar(CBCGPBaseControlBar* pBar);
  void RemoveControlBar(CBCGPBaseControlBar* pBar);
  // Docks (or moves) a bar to a side: the last docked is innermost.
  BOOL DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect);
  void Undock(CBCGPBaseControlBar* pBar);
  // Places the docked bars; returns the client area that remains.
  CRect AdjustDockingLayout();
  CBCGPBaseControlBar* FindBarByID(UINT uID) const;
  const CObList& GetControlBars() const { return m_lstBars; }
  BOOL SaveState(LPCSTR lpszProfileName);
  BOOL LoadState(LPCSTR lpszProfileName);
  CFrameWnd* GetFrame() const { return m_pFrame; }

  // Targets of a pane dragged to pt (screen): the pane whose caption or the
  // tab group whose tab strip is there (never pDragged itself), and the side
  // (CBRS_ALIGN_*, of those allowed) whose docked bars or edge catch it; 0
  // when none does.
  CBCGPDockingControlBar* TabTargetAt(CPoint pt, CBCGPDockingControlBar* pDragged) const;
  DWORD SideAt(CPoint pt, DWORD dwAllowed) const;
  // The tab strip of a side's auto-hidden bars, made when asked for.
  CBCGPAutoHideToolBar* GetAutoHideBar(DWORD dwSide, BOOL bCreate);
  void OnAutoHideBarGone(CBCGPAutoHideToolBar* pBar);
  // The bar slid out of its auto-hide strip, if any (one at a time).
  CBCGPDockingControlBar* m_pSlidOut = nullptr;

  CObList m_lstBars;      // every toolkit bar of the frame
  CPtrList m_lstDocked;   // docked places in docking order (bars or tab groups)

 private:
  CRect m_rectInner;  // the frame's client area inside the auto-hide strips, as last laid out
  CBCGPAutoHideToolBar* m_autoHide[4] = {};
  CFrameWnd* m_pFrame;
  DWORD m_dwEnabledAlignment = 0;
  DWORD m_dwEnabledAutoHide = 0;
};

#define BCGP_FRAME_MEMBERS(theBase) \
 public: \
  CBCGPDockManager* GetDockManager() { return &m_dockManager; } \
  void EnableDocking(DWORD dwDockStyle) { m_dockManager.EnableDocking(dwDockStyle); } \
  void EnableAutoHideBars(DWORD dwDockStyle) { m_dockManager.EnableAutoHideBars(dwDockStyle); } \
  void DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr) { \
    m_dockManager.DockControlBar(pBar, nDockBarID, lpRect); \
  } \
  void ShowControlBar(CBCGPBaseControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate) { \
    if (pBar) pBar->ShowControlBar(bShow, bDelay, bActivate); \
  } \
  void RecalcLayout(BOOL bNotify = TRUE) override; \
  virtual BOOL OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) { (void)pMenuPopup; return TRUE; } \
  BOOL IsMenuBarAvailable() const { return m_pMenuBar != nullptr; } \
  CBCGPMenuBar* GetMenuBar() const { return m_pMenuBar; } \
  void SetMenuBar(CBCGPMenuBar* pMenuBar) { m_pMenuBar = pMenuBar; } \
  /* The menu bar, when there is one, shows every menu the frame is given. */ \
  BOOL OnSetMenu(HMENU hMenu) override; \
  /* The main frame's bars are saved by the workspace when it closes. */ \
  afx_msg void OnClose(); \
  CBCGPDockManager m_dockManager{this}; \
  CBCGPMenuBar* m_pMenuBar = nullptr;

class AFX_EXT_CLASS CBCGPFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CBCGPFrameWnd)
  BCGP_FRAME_MEMBERS(CFrameWnd)  DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CBCGPMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CBCGPMDIFrameWnd)
  BCGP_FRAME_MEMBERS(CMDIFrameWnd)  DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CBCGPMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CBCGPMDIChildWnd)
  BCGP_FRAME_MEMBERS(CMDIChildWnd)  DECLARE_MESSAGE_MAP()
};

// The dock manager of a toolkit frame, null for other windows.
AFX_EXT_API CBCGPDockManager* BCGPGetDockManager(CWnd* pFrame);

// Menus ----------------------------------------------------------------------------------

// The items of a popup menu as buttons (sub-menus as menu buttons with
// their own items), which the owner frame may replace before it is shown.
class AFX_EXT_CLASS CBCGPPopupMenuBar : public CObject {
 public:
  void CreateFromMenu(HMENU hMenu) { m_items.CreateFromMenu(hMenu); }
  // A new menu of the buttons as they are now.
  HMENU CreateMenu() const { return m_items.CreateMenu(); }
  int GetCount() const { return (int)m_items.m_listCommands.GetCount(); }
  CBCGPToolbarButton* GetButton(int iIndex) const;
  // Index of the first button of the command at or after iIndexFirst, -1 when none.
  int CommandToIndex(UINT nIDFind, int iIndexFirst = 0) const;
  // Puts a copy of button in place of the command's first (or every) button;
  // answers how many were replaced.
  int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll = FALSE);

 private:
  CBCGPToolbarMenuButton m_items;
};

// A popup menu on the screen: headless, its choice comes from the menu
// responder (NyxTest_SetMenuResponder) when it is created. The owner frame
// sees its items first (OnShowPopupMenu) and may replace them or refuse it.
class AFX_EXT_CLASS CBCGPPopupMenu : public CWnd {
  DECLARE_DYNAMIC(CBCGPPopupMenu)
 public:
  CBCGPPopupMenu();
  ~CBCGPPopupMenu() override;
  virtual BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE);
  static CBCGPPopupMenu* GetActiveMenu() { return m_pActivePopupMenu; }
  HMENU GetHMenu() const { return m_hMenu; }
  CBCGPPopupMenuBar* GetMenuBar() { return &m_menuBar; }
  void SetRightAlign(BOOL bRightAlign = TRUE) { m_bRightAlign = bRightAlign; }
  void CloseMenu(BOOL bSetFocusToBar = FALSE);
  void PostNcDestroy() override;
  afx_msg void OnDestroy();
  // Shown but not yet chosen: the choice waits for Choose().
  BOOL m_bWaitForChoice = FALSE;
  // Picks a command as a click would (0 closes without a command).
  void Choose(UINT uiCmd);

 protected:
  HMENU m_hMenu = nullptr;
  CBCGPPopupMenuBar m_menuBar;
  HWND m_hWndOwner = nullptr;
  BOOL m_bOwnMessage = FALSE;
  BOOL m_bRightAlign = FALSE;
  static CBCGPPopupMenu* m_pActivePopupMenu;
  DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CBCGPContextMenuManager : public CObject {
 public:
  CBCGPContextMenuManager();
  ~CBCGPContextMenuManager() override;
  BOOL AddMenu(UINT uiMenuNameResId, UINT uiMenuResId);
  BOOL AddMenu(LPCSTR lpszName, UINT uiMenuResId);
  HMENU GetMenuById(UINT nMenuResId) const;
  // Shows a popup; its command goes to pWndOwner (bOwnMessage) or the main frame.
  virtual BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                             BOOL bRightAlign = FALSE);
  // The popup takes the menu and destroys it after use. FALSE when it could
  // not be shown.
  virtual BOOL ShowPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                             BOOL bAutoDestroy = TRUE, BOOL bRightAlign = FALSE);
  // Shows a popup and returns the chosen command without sending it.
  virtual UINT TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bRightAlign = FALSE);

 private:
  CMap<UINT, UINT, HMENU, HMENU> m_menus;
};

extern AFX_EXT_DATA CBCGPContextMenuManager* g_pContextMenuManager;

// Customisation -------------------------------------------------------------------------

class AFX_EXT_CLASS CBCGPToolbarCustomize : public CPropertySheet {
  DECLARE_DYNAMIC(CBCGPToolbarCustomize)
 public:
  CBCGPToolbarCustomize(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus = FALSE,
                        UINT uiFlags = BCGCUSTOMIZE_MENU_SHADOWS | BCGCUSTOMIZE_TEXT_LABELS | BCGCUSTOMIZE_LOOK_2000 |
                                       BCGCUSTOMIZE_MENU_ANIMATIONS,
                        CList<CRuntimeClass*, CRuntimeClass*>* plistCustomPages = nullptr);
  ~CBCGPToolbarCustomize() override;

  void AddButton(UINT uiCategoryId, const CBCGPToolbarButton& button, int iInsertAfter = -1);
  void AddButton(LPCSTR lpszCategory, const CBCGPToolbarButton& button, int iInsertAfter = -1);
  int RemoveButton(UINT uiCategoryId, UINT uiCmdId);
  int RemoveButton(LPCSTR lpszCategory, UINT uiCmdId);
  // Replaces the catalogue's buttons of a command; number replaced.
  int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button);
  BOOL AddMenu(UINT uiMenuResId);
  void AddMenuCommands(const CMenu* pMenu, BOOL bPopup, LPCSTR lpszCategory = nullptr, LPCSTR lpszMenuPath = nullptr);
  BOOL SetUserCategory(LPCSTR lpszCategory);
  CString GetUserCategory() const { return m_strUserCategory; }
  int GetCountInCategory(LPCSTR lpszCategory) const;
  void GetCategories(CStringList& listCategories) const;
  const CObList* GetCategoryButtons(LPCSTR lpszCategory) const;
  UINT GetFlags() const { return m_uiFlags; }
  // Opens the dialog (modeless); the frame hears BCGM_CUSTOMIZETOOLBAR, and
  // BCGM_CUSTOMIZE_CLOSE when it closes. The object deletes itself then.
  virtual BOOL Create();
  void PostNcDestroy() override;
  afx_msg void OnDestroy();

 protected:
  CFrameWnd* m_pParentFrame;
  UINT m_uiFlags;
  CString m_strUserCategory;
  CStringList m_lstCategories;
  CMapStringToOb m_mapButtons;  // category -> CObList of buttons
  DECLARE_MESSAGE_MAP()
};

// Looks -----------------------------------------------------------------------------------

class AFX_EXT_CLASS CBCGPVisualManager : public CObject {
  DECLARE_DYNCREATE(CBCGPVisualManager)
 public:
  CBCGPVisualManager();
  ~CBCGPVisualManager() override;
  static CBCGPVisualManager* GetInstance();
  // Makes a manager of the class the current one.
  static void SetDefaultManager(CRuntimeClass* pRTI);
  static void DestroyInstance();
  void SetLook2000(BOOL bLook2000 = TRUE) { m_bLook2000 = bLook2000; }
  BOOL IsLook2000() const { return m_bLook2000; }
  void SetShadowHighlightedImage(BOOL bShadow = TRUE) { m_bShadowHighlightedImage = bShadow; }
  BOOL IsShadowHighlightedImage() const { return m_bShadowHighlightedImage; }
  virtual CString GetLookName() const { return "2000"; }

 protected:
  BOOL m_bLook2000 = FALSE;
  BOOL m_bShadowHighlightedImage = TRUE;
};

class AFX_EXT_CLASS CBCGPVisualManagerLookXP : public CBCGPVisualManager {
  DECLARE_DYNCREATE(CBCGPVisualManagerLookXP)
 public:
  CString GetLookName() const override { return "XP"; }
};

class AFX_EXT_CLASS CBCGPVisualManagerLook2003 : public CBCGPVisualManagerLookXP {
  DECLARE_DYNCREATE(CBCGPVisualManagerLook2003)
 public:
  CString GetLookName() const override { return "2003"; }
};

class AFX_EXT_CLASS CBCGPVisualManagerLook2005 : public CBCGPVisualManagerLook2003 {
  DECLARE_DYNCREATE(CBCGPVisualManagerLook2005)
 public:
  CString GetLookName() const override { return "2005"; }
};

class AFX_EXT_CLASS CBCGPSkinManager : public CObject {
 public:
  BOOL SetActiveSkin(int iSkin) {
    m_iActiveSkin = iSkin;
    return TRUE;
  }
  int GetActiveSkin() const { return m_iActiveSkin; }

 private:
  int m_iActiveSkin = -1;
};

// Folder choice: a modal request answered by the modal responder.
class AFX_EXT_CLASS CBCGPBrowseFolderDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CBCGPBrowseFolderDialog)
 public:
  CBCGPBrowseFolderDialog() = default;
  CString m_strInitialFolder;
  CString m_strTitle;
  UINT m_uiFlags = 0;
  CString m_strFolder;  // set by the responder
  // What the user typed into the edit box (BIF_EDITBOX), set by the
  // responder. With BIF_VALIDATE a name that is no existing folder is
  // reported invalid and the chooser ends as cancelled; an existing folder
  // typed there is the choice.
  CString m_strTyped;
};

// Flags of the folder chooser.
#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_STATUSTEXT 0x0004
#define BIF_EDITBOX 0x0010
#define BIF_VALIDATE 0x0020

class AFX_EXT_CLASS CBCGPShellManager : public CObject {
 public:
  BOOL BrowseForFolder(CString& strOutFolder, CWnd* pWndParent = nullptr, LPCSTR lplszInitialFolder = nullptr,
                       LPCSTR lpszTitle = nullptr, UINT ulFlags = 1, LPINT piFolderImage = nullptr);
  // The typed name the last chooser reported invalid ("" when none).
  CString GetLastInvalidName() const { return m_strInvalid; }

 private:
  CString m_strInvalid;
};

extern AFX_EXT_DATA CBCGPShellManager* g_pShellManager;

// The workspace ---------------------------------------------------------------------------

// The toolkit's own registry key ("Maker\\Product1.0"): when set, the saved
// state lives under HKEY_CURRENT_USER\Software\<key> instead of below the
// application's key and name.
AFX_EXT_API void BCGPSetRegistryKey(LPCSTR lpszRegistryKey);
AFX_EXT_API CString BCGPGetRegistryKey();
// The module the toolkit takes its own texts and pictures from (a language
// library); null: its built-in English. The application's resources are not
// affected. Returns the previous handle.
AFX_EXT_API HINSTANCE BCGCBProSetResourceHandle(HINSTANCE hinstResource);
AFX_EXT_API HINSTANCE BCGCBProGetResourceHandle();

// Saved toolkit state lives in the registry under
// HKEY_CURRENT_USER\Software\<registry key or application name>\<registry base>.
class AFX_EXT_CLASS CBCGPWorkspace {
 public:
  explicit CBCGPWorkspace(BOOL bResourceSmartUpdate = FALSE);
  virtual ~CBCGPWorkspace();

  LPCSTR SetRegistryBase(LPCSTR lpszSectionName = nullptr);
  LPCSTR GetRegistryBase() const { return m_strRegSection; }
  // The full key path of a section below the registry base.
  CString GetRegSectionPath(LPCSTR szSectionAdd = "") const;

  BOOL InitContextMenuManager();
  BOOL InitShellManager();
  BOOL InitSkinManager(LPCSTR lpszSkinsDirectory = nullptr);
  BOOL InitKeyboardManager() { return TRUE; }
  BOOL InitMouseManager() { return TRUE; }
  CBCGPContextMenuManager* GetContextMenuManager() const { return g_pContextMenuManager; }
  CBCGPShellManager* GetShellManager() const { return g_pShellManager; }
  CBCGPSkinManager* GetSkinManager() const { return m_pSkinManager; }
  void EnableLoadWindowPlacement(BOOL bEnable = TRUE) { m_bLoadWindowPlacement = bEnable; }
  BOOL IsLoadWindowPlacement() const { return m_bLoadWindowPlacement; }

  // Saves and restores the bars of a toolkit frame (and its window placement
  // when enabled).
  virtual BOOL SaveState(CFrameWnd* pFrame, LPCSTR lpszSectionName = nullptr);
  virtual BOOL LoadState(CFrameWnd* pFrame, LPCSTR lpszSectionName = nullptr);
  virtual BOOL CleanState(LPCSTR lpszSectionName = nullptr);

  BOOL WriteInt(LPCSTR lpszEntry, int nValue);
  int GetInt(LPCSTR lpszEntry, int nDefault = 0);
  BOOL WriteString(LPCSTR lpszEntry, LPCSTR lpszValue);
  CString GetString(LPCSTR lpszEntry, LPCSTR lpszDefault = "");

  static CBCGPWorkspace* GetInstance() { return m_pInstance; }

 protected:
  CString m_strRegSection;
  BOOL m_bLoadWindowPlacement = TRUE;
  CBCGPSkinManager* m_pSkinManager = nullptr;
  static CBCGPWorkspace* m_pInstance;
};

// Registry helpers of the saved state (HKEY_CURRENT_USER paths).
class AFX_EXT_CLASS CBCGPRegistry {
 public:
  CBCGPRegistry(BOOL bAdmin, BOOL bReadOnly);
  ~CBCGPRegistry();
  BOOL CreateKey(LPCSTR pszPath);
  BOOL Open(LPCSTR pszPath);
  void Close();
  BOOL Write(LPCSTR pszKey, int iVal);
  BOOL Write(LPCSTR pszKey, LPCSTR pszVal);
  BOOL Write(LPCSTR pszKey, const BYTE* pData, UINT nBytes);
  BOOL Read(LPCSTR pszKey, int& iVal);
  BOOL Read(LPCSTR pszKey, CString& sVal);
  BOOL Read(LPCSTR pszKey, BYTE** ppData, UINT* pBytes);
  BOOL DeleteKey(LPCSTR pszPath);

 private:
  HKEY m_hKey = nullptr;
  BOOL m_bReadOnly;
};
