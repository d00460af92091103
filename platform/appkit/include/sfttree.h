// Grid tree control: rows with a level (a tree in the first column), any
// number of text columns, per-cell fonts and pictures, multi-selection, a
// header with buttons, and notifications to the parent as WM_COMMAND (control
// id in the low word, notification code in the high word).
#pragma once

#include <afxwin.h>

// Window class of the grid.
#define SFTTREE_CLASS "SftTree"

// Grid styles (low word of the window style).
#define SFTTREESTYLE_NOTIFY 0x0004       // notifications to the parent
#define SFTTREESTYLE_EXTENDEDSEL 0x0008  // Ctrl and Shift extend the selection
#define SFTTREESTYLE_RESIZEGRID 0x0020   // the grid is laid out by its owner when resized
#define SFTTREESTYLE_NOINTEGRAL 0x0040   // the last row may be cut off

// Notification codes (high word of WM_COMMAND's wParam).
#define SFTTREEN_SELCHANGE 0x05       // the selection changed (mouse or keyboard)
#define SFTTREEN_BEGINDRAG 0x08       // the pointer left the pressed row; SetDragType(1) starts a drag
#define SFTTREEN_DROP 0x0A            // a drag ended; the drop row is the caret row
#define SFTTREEN_COLUMNSCHANGED 0x0C  // the user resized a column
#define SFTTREEN_SETFOCUS 0x0E
#define SFTTREEN_KILLFOCUS 0x0F
#define SFTTREEN_HOVER 0x11           // the mouse moved over the cells (fly-by mode)
#define SFTTREEN_RBUTTONCLICK 0x14    // right button pressed (on a row: it became the caret row)
#define SFTTREEN_EXPANDBUTTON 0x21    // the expand button of the caret row was clicked
#define SFTTREEN_PICTURECLICK 0x22    // the row picture of the caret row was clicked
#define SFTTREEN_CLICK 0x23           // a cell of the caret row was clicked
#define SFTTREEN_CLICK2 0x31          // sent after SFTTREEN_CLICK (not for the row picture)
#define SFTTREEN_HEADERCLICK 0x24     // a header button was clicked (GetHeaderButton)
#define SFTTREEN_ACTIVATE 0x2D        // the caret row was double-clicked or Enter pressed
#define SFTTREEN_SCROLLED 0x4B

// Column flags word.
#define SFTTREE_COLFLAG_HIDDEN 0x0001

// Cell information mask.
#define SFTTREE_CELL_FONT 0x0001
#define SFTTREE_CELL_PICTURE 0x0002

// Cell picture styles: 0 at the cell's left edge, 1 centred in the cell.
#define SFTTREE_PICTURE_LEFT 0
#define SFTTREE_PICTURE_CENTER 1

// Colours: 0x80000000 | n stands for the system colour n.
#define SFTTREE_SYSCOLOR(n) (0x80000000u | (DWORD)(n))

// One column, as SetColumns and GetColumns exchange it.
struct tagColumnEx {
  int iReserved1;        // 0
  int iReserved2;        // 0
  int width;             // pixels; 0 = hidden
  int style1;            // header style
  int style2;            // cell style
  LPCSTR lpszTitle;      // copied by SetColumns
  int iReserved3;        // 0
  HBITMAP hHeaderBitmap; // picture left of the title; the caller keeps it
  WORD wKind;
  WORD wReserved[3];     // 0
  int iReserved4[4];     // -1
  int iColumn;           // column number
  int iValue;            // the owner's value
  WORD wFlags;           // SFTTREE_COLFLAG_...
  BYTE bFill[18];        // 0
};
static_assert(offsetof(tagColumnEx, width) == 8 && offsetof(tagColumnEx, style1) == 12 &&
              offsetof(tagColumnEx, style2) == 16);

// Information of one cell; row -1 is the header row.
struct tagCellInfoParm {
  int mask;              // SFTTREE_CELL_...
  int row;
  int column;
  int iReserved[4];
  HFONT hFont;           // null: the grid's font
  HBITMAP hBitmap;       // cell picture; the caller keeps it
  WORD wBitmapStyle;     // SFTTREE_PICTURE_...
  BYTE bFill[14];
};
static_assert(offsetof(tagCellInfoParm, row) == 4 && offsetof(tagCellInfoParm, column) == 8);

struct tagTreeColors {
  COLORREF colText;
  COLORREF colBackground;
  COLORREF colSelText;
  COLORREF colSelBackground;  // the selection highlight
  COLORREF colTreeLines;
  COLORREF colGridLines;
  COLORREF colHeaderText;
  COLORREF colHeaderBackground;
};

// Comparator of SortDependents: (grid window, text 1, text 2, data 1, data 2).
typedef int(CALLBACK* SFTTREE_SORTPROC)(HWND hWnd, LPCSTR text1, LPCSTR text2, ULONG data1, ULONG data2);

// Predefined expand-button sets for SetButtons.
#define SFTTREE_BUTTON_PLUSMINUS (-3)

class AFX_EXT_CLASS CSftTree : public CWnd {
  DECLARE_DYNAMIC(CSftTree)
 public:
  CSftTree();
  ~CSftTree() override;

  // Registers and unregisters the window class (once per process).
  static BOOL RegisterApp();
  static void UnregisterApp();

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  using CWnd::CreateEx;
  using CWnd::GetParent;

  // Rows. Indices are zero-based over all rows, shown or not.
  int InsertString(int index, LPCSTR text);  // -1 appends; returns the index or -1
  int AddString(LPCSTR text) { return InsertString(-1, text); }
  int DeleteString(int index);               // returns the remaining count, or -1
  // Moves a row with its dependents so that it starts at index to (of the
  // rows as they are after the move); returns where it went, -1 for a bad row.
  int MoveItem(int row, int to);
  void ResetContent();
  int GetCount() const;
  BOOL SetText(int row, int column, LPCSTR text);
  CString GetText(int row, int column) const;
  int GetText(int row, int column, LPSTR buffer, int size) const;
  BOOL SetRowText(int row, LPCSTR text);
  CString GetRowText(int row) const;
  BOOL SetItemLevel(int row, int level);
  int GetItemLevel(int row) const;
  BOOL SetItemData(int row, ULONG data);
  ULONG GetItemData(int row) const;
  BOOL SetItemBitmap(int row, HBITMAP picture);
  HBITMAP GetItemBitmap(int row) const;
  BOOL SetItemStatus(int row, int status);
  int GetItemStatus(int row) const;

  // Tree structure: a row's dependents are the rows after it with a greater
  // level; its parent is the nearest row before it with a smaller level.
  int GetParent(int row) const;
  // All dependents (bAll non-zero) or the direct ones.
  int GetDependentCount(int row, BOOL bAll) const;
  // First (1) or last (2) dependent row; -1 without dependents.
  int GetDependent(int row, int which) const;
  BOOL Expand(int row, BOOL bNotify, BOOL bAllLevels);
  BOOL Collapse(int row, BOOL bNotify);
  BOOL GetItemExpand(int row) const;
  BOOL IsRowShown(int row) const;
  // Sorts the direct dependents of row (-1: the top-level rows) by the text of
  // column, each moving with its own dependents; the order is stable.
  BOOL SortDependents(int row, int column, SFTTREE_SORTPROC compare);

  // Selection and caret.
  int SetSel(int row, BOOL bSelect);  // row -1: every row
  int GetSel(int row) const;
  int GetSelCount() const;
  int GetSelItems(int maxItems, LPINT rows) const;  // in row order
  int GetCaretIndex() const;
  // One-row selection: the caret row when it is selected, else -1; SetCurSel
  // selects only the row (-1: none), makes it the caret and shows it.
  int GetCurSel() const;
  int SetCurSel(int row);
  int SetCaretIndex(int row);

  // Columns.
  int GetColumns(tagColumnEx* columns = nullptr) const;  // returns the count
  const tagColumnEx* GetColumnArray() const;             // the grid's own array
  // Copies the records and their titles, also titles that point into the
  // grid's own records (as GetColumns gives them).
  BOOL SetColumns(int count, const tagColumnEx* columns);
  int GetHeaderButton() const;  // column of the last header click, -1 none
  // Pixels the widest cell of a column needs (tree parts, picture, text).
  int CalcColumnContentWidth(int column) const;

  // Cells, fonts, colours.
  BOOL GetCellInfo(tagCellInfoParm* info) const;
  BOOL SetCellInfo(const tagCellInfoParm* info);
  void GetCtlColors(tagTreeColors* colors) const;
  void SetCtlColors(const tagTreeColors* colors);
  static COLORREF ResolveColor(COLORREF c);
  HFONT GetHeaderFont() const;
  void SetHeaderFont(HFONT font, BOOL bRedraw);

  // Geometry and hit tests (client coordinates).
  int CalcIndexFromPointEx(POINT pt) const;  // row under the point, -1
  int CalcColumnFromPoint(POINT pt) const;   // column under the point, -1
  // Rectangle of a shown cell; with bContent the part after the tree's
  // indentation, expand button and row pictures. FALSE when not shown.
  BOOL GetDisplayCellRect(int row, int column, BOOL bContent, LPRECT rect) const;
  void MakeRowVisible(int row);
  int GetTopIndex() const;
  void RecalcHorizontalExtent(int reserved1 = 0, int reserved2 = 0);
  int GetHorizontalExtent() const;
  int GetRowHeight() const;
  int GetHeaderHeight() const;

  // Appearance and behaviour settings.
  void SetDisableInput(BOOL bDisable);
  BOOL GetDisableInput() const;
  void SetShowHeader(BOOL bShow);
  void SetTreeLineStyle(int style);
  void SetShowButton0(BOOL bShow);
  void SetButtons(int buttonSet);
  void SetShowTruncated(BOOL bShow);
  void SetNoFocusStyle(int style);
  int GetNoFocusStyle() const;
  void SetSelectionStyle(int style);  // 1 whole row, 2 the first column's text
  int GetSelectionStyle() const;
  void SetReorderColumns(BOOL bAllow);
  // Collapsed, expanded and leaf pictures of the tree column; the caller keeps them.
  void SetBitmaps(HBITMAP collapsed, HBITMAP expanded, HBITMAP leaf);
  void SetFlyby(BOOL bFlyby);
  void SetOpenEnded(BOOL bOpenEnded);
  void SetShowHeaderButtons(BOOL bShow);
  void SetRowColText(LPCSTR text);
  void SetRowColHeaderStyle(int style);
  void SetRowColBitmap(HBITMAP picture);
  void SetRowColBitmapStyle(int style);
  void SetDragBitmaps(BOOL bDrag);
  // 1 lets the drag announced by SFTTREEN_BEGINDRAG run; every drag ends at 0.
  void SetDragType(int type);
  void SetDropHighlightStyle(int style);
  void SetShowGrid(BOOL bShow);
  void SetGridStyle(int style);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnSetRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetFontMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFontMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct Impl;
  Impl* m_pImpl;
  void Notify(int code);
  void Changed();
};

// Draws a picture with its magenta (RGB 255, 0, 255) pixels left out.
AFX_EXT_API void SftDrawPicture(HDC hdc, HBITMAP picture, int x, int y);
