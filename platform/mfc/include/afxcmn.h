// Common controls: tab, trackbar (slider), progress, up-down (spin), tooltip,
// list view, tree view, rich edit and image lists.
#pragma once

#include <functional>

#include "afxwin.h"

#define WC_TABCONTROL "SysTabControl32"
#define TRACKBAR_CLASS "msctls_trackbar32"
#define PROGRESS_CLASS "msctls_progress32"
#define UPDOWN_CLASS "msctls_updown32"
#define TOOLTIPS_CLASS "tooltips_class32"
#define WC_LISTVIEW "SysListView32"
#define WC_TREEVIEW "SysTreeView32"
#define RICHEDIT_CLASS "RichEdit20A"

#define NM_FIRST 0U
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)

// Tab control
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008
#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEM (TCM_FIRST + 5)
#define TCM_SETITEM (TCM_FIRST + 6)
#define TCM_INSERTITEM (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_SETPADDING (TCM_FIRST + 43)
#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
#define TCS_TABS 0x0000
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
#define TCS_MULTILINE 0x0200
#define TCS_FIXEDWIDTH 0x0400
typedef struct tagTCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} TCITEM, *LPTCITEM;

// Trackbar
#define TBS_HORZ 0x0000
#define TBS_VERT 0x0002
#define TBS_AUTOTICKS 0x0001
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)

// Progress
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)

// Up-down
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)
#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)
typedef struct _NM_UPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
} NMUPDOWN, *LPNMUPDOWN;

// List view / tree view (state kept by the wrapper classes below)
#define LVS_REPORT 0x0001
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_EDITLABELS 0x0200
#define LVS_NOCOLUMNHEADER 0x4000
#define LVSCW_AUTOSIZE -1
#define LVIF_TEXT 0x0001
#define LVN_FIRST (0U - 100U)
#define LVN_BEGINLABELEDITA (LVN_FIRST - 5)
#define LVN_BEGINLABELEDIT LVN_BEGINLABELEDITA
#define LVN_ENDLABELEDITA (LVN_FIRST - 6)
#define LVN_ENDLABELEDIT LVN_ENDLABELEDITA
#define LVIR_BOUNDS 0
#define LVIR_LABEL 2
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMLABEL 0x0004
typedef struct tagLVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} LVITEM, *LPLVITEM;
typedef struct tagLVDISPINFOA {
  NMHDR hdr;
  LVITEM item;
} NMLVDISPINFO;
// A click on a list item (NM_CLICK): the row and column hit.
typedef struct tagNMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_STATEIMAGEMASK 0xF000
#define INDEXTOSTATEIMAGEMASK(i) ((UINT)(i) << 12)
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_CHECKBOXES 0x00000004
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_INFOTIP 0x00000400
#define LVNI_ALL 0x0000
#define LVNI_SELECTED 0x0002
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_SHOWSELALWAYS 0x0020
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_CARET 0x0009
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVIS_SELECTED 0x0002
#define TVIS_EXPANDED 0x0020
#define TVS_TRACKSELECT 0x0200
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2
#define TVGN_FIRSTVISIBLE 0x0005
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_SELCHANGING TVN_SELCHANGINGA
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002
struct _TREEITEM;
typedef struct tagTVITEMA {
  UINT mask;
  struct _TREEITEM* hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
} TVITEM, *LPTVITEM;
typedef struct tagNMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
} NMTREEVIEW, *LPNMTREEVIEW;
class CImageList;
struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;

// The edit box of an in-place edit (list labels, grid cells): Enter and
// Escape end the edit (before a dialog or sheet takes them for OK or
// Cancel), and so does losing the focus; the owner is told whether the
// text is kept (Escape alone drops it).
class AFX_EXT_CLASS CInPlaceEdit : public CEdit {
 public:
  explicit CInPlaceEdit(std::function<void(bool keep)> end) : m_end(std::move(end)) {}
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  std::function<void(bool keep)> m_end;
};

class AFX_EXT_CLASS CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  LONG InsertItem(int nItem, LPCSTR lpszItem);
  LONG InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int nItem);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  void AdjustRect(BOOL bLarger, LPRECT lpRect);
  CString GetItemText(int nItem) const;
  // Fixed item size (0 keeps the default 80 by 22); returns the old one.
  CSize SetItemSize(CSize size);
  void SetPadding(CSize size);
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const;
};

class AFX_EXT_CLASS CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetPos() const;
  void SetPos(int nPos);
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
  void GetRange(int& nMin, int& nMax) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
  int SetPageSize(int nSize);
  void SetTicFreq(int nFreq);
};

class AFX_EXT_CLASS CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const;
  int SetPos(int nPos);
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int StepIt();
};

class AFX_EXT_CLASS CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  int SetPos(int nPos);
  int GetPos() const;
  int SetPos32(int nPos) { return SetPos(nPos); }
  int GetPos32() const { return GetPos(); }
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
};

// Tooltips: tools and texts kept for tests to read. An active tip shows
// (its window becomes visible, with the tool's text) when Update follows a
// mouse move relayed for one of its tools; Pop and deactivating hide it.
#ifndef TTS_ALWAYSTIP
#define TTS_ALWAYSTIP 0x01
#endif
#ifndef TTDT_AUTOMATIC
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
#endif
class AFX_EXT_CLASS CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  CToolTipCtrl();
  ~CToolTipCtrl() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = nullptr, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const;
  void Activate(BOOL bActivate);
  void RelayEvent(LPMSG msg);
  // Shows the tip of the tool under the last relayed mouse move.
  void Update();
  int SetMaxTipWidth(int iWidth) { return iWidth; }
  void SetDelayTime(UINT) {}
  void SetDelayTime(DWORD dwDuration, int iTime);
  int GetDelayTime(DWORD dwDuration) const;
  void SetTipTextColor(COLORREF clr) { m_crText = clr; }
  void SetTipBkColor(COLORREF clr) { m_crBack = clr; }
  COLORREF GetTipTextColor() const { return m_crText; }
  COLORREF GetTipBkColor() const { return m_crBack; }
  // Room around the tip's text: the tip grows by the margins.
  void SetMargin(LPRECT lprc);
  void GetMargin(LPRECT lprc) const;
  void Pop();
  BOOL m_bActive = TRUE;

 private:
  struct Impl;
  Impl* m_pImpl;
  COLORREF m_crText = 0, m_crBack = 0xE1FFFF;
};

#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFFu
#endif
#define ILC_MASK 0x0001
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_BLEND50 0x0004

// Images of one size, each with its transparency (an alpha channel of
// 32-bit pictures, else the mask colour), drawn blended over a DC.
class AFX_EXT_CLASS CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)
 public:
  CImageList();
  ~CImageList() override;
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // The images of a bitmap resource, cx wide each.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  // Adds one image per cx columns of the bitmap (at least one); the index
  // of the first, -1 on failure.
  int Add(HBITMAP hbmImage, COLORREF crMask);
  int Add(HBITMAP hbmImage, HBITMAP hbmMask);
  // An icon's picture, scaled to the list's size (blank for an unknown icon).
  int Add(HICON hIcon);
  // A copy of another list's image; -1 when it has none at that index.
  int Add(CImageList* pOther, int nImage);
  // An icon of one image (null outside the list); it stays valid after
  // DestroyIcon, as the icons are kept by the framework.
  HICON ExtractIcon(int nImage);
  BOOL Remove(int nImage);
  int GetImageCount() const { return m_nCount; }
  BOOL DeleteImageList();
  BOOL GetImageInfo(int nImage, void* pImageInfo) const { (void)pImageInfo; return nImage >= 0 && nImage < m_nCount; }
  CSize GetIconSize() const { return CSize(m_cx, m_cy); }
  // Draws an image at pt; ILD_BLEND50 draws it greyed (disabled).
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
  // A pixel of an image and its alpha; CLR_NONE outside.
  COLORREF GetPixel(int nImage, int x, int y, BYTE* pAlpha = nullptr) const;
  void* m_hImageList = nullptr;
  int m_cx = 0, m_cy = 0, m_nCount = 0;

 private:
  struct Images;
  Images& Store();
  Images* m_pImages = nullptr;
};

class CListLabelEdit;

// List view in report form; the wrapper keeps columns and items and draws
// them, one row of kRowHeight pixels each under a header (unless
// LVS_NOCOLUMNHEADER). A click selects the row under it (NM_CLICK tells the
// parent); with LVS_EDITLABELS a click on the selected row or F2 edits its
// label in place.
class AFX_EXT_CLASS CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
  friend class CListLabelEdit;
 public:
  CListCtrl();
  ~CListCtrl() override;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  int GetColumnCount() const;
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int cx);
  int InsertItem(int nItem, LPCSTR lpszItem, int nImage = -1);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  UINT GetItemState(int nItem, UINT nMask) const;
  int GetNextItem(int nItem, int nFlags) const;
  UINT GetSelectedCount() const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  int FindItemByData(DWORD_PTR dwData) const;
  BOOL EnsureVisible(int, BOOL) { return TRUE; }
  DWORD SetExtendedStyle(DWORD dwNewStyle);
  DWORD GetExtendedStyle() const;
  // Check boxes (LVS_EX_CHECKBOXES): state image 2 ticked, 1 empty.
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
  BOOL GetCheck(int nItem) const;
  // The pictures of the rows (LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE); the
  // lists stay the caller's. A row shows its image (InsertItem; -1 or none
  // given: the first) of the small images before its label.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageListType) const;
  // The row's rectangle in client coordinates (any code: the whole row).
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  // The row under a client point, -1 (LVHT_NOWHERE) when none.
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;

  // In-place label editing. EditLabel asks the parent first
  // (LVN_BEGINLABELEDIT; a non-zero answer refuses) and opens an edit box
  // over the row holding its label, with the focus and the text selected.
  // Enter or the box losing the focus ends the edit with the typed text,
  // Escape with none (LVN_ENDLABELEDIT, pszText null); when the parent
  // answers TRUE to a text, it becomes the label. Null when no edit opened.
  CEdit* EditLabel(int nItem);
  // The open edit box, null when no label is being edited.
  CEdit* GetEditControl() const;
  // Ends an open edit as Escape does.
  BOOL CancelEditLabel();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  enum { kListRowHeight = 18, kListHeaderHeight = 20 };

 private:
  void EndLabelEdit(bool cancel);
  void PaintRows();
  struct Impl;
  Impl* m_pImpl;
};

// Tree view; the wrapper keeps the items.
class AFX_EXT_CLASS CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  UINT GetCount() const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  HTREEITEM GetSelectedItem() const;
  BOOL SelectItem(HTREEITEM hItem);
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL EnsureVisible(HTREEITEM) { return TRUE; }
  BOOL SelectSetFirstVisible(HTREEITEM hItem);
  // The images drawn before the items (TVSIL_NORMAL); the list stays the caller's.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageListType) const;
  // Selecting an item with a window asks the parent first (TVN_SELCHANGING,
  // which may refuse) and tells it after (TVN_SELCHANGED); a click on an
  // item selects it and toggles its branch.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Impl;
  Impl* m_pImpl;
};

class AFX_EXT_CLASS CRichEditCtrl : public CEdit {
  DECLARE_DYNAMIC(CRichEditCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  long GetTextLength() const { return GetWindowTextLength(); }
  // The background: the system's window colour, or the colour given; the
  // previous colour comes back.
  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
  DWORD SetEventMask(DWORD dwEventMask) { DWORD old = m_dwEventMask; m_dwEventMask = dwEventMask; return old; }
  DWORD m_dwEventMask = 0;
};

AFX_EXT_API BOOL AfxInitRichEdit2();
AFX_EXT_API void InitCommonControls();

#include "afxdtctl.h"
