// Report lists of the application utilities: the grid list and the list with
// check boxes in chosen columns (multi-column check list).
#pragma once

#include <afxcmn.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// The grid list: a report list drawn as a grid of cells, one row of
// kRowHeight pixels each under a header of kHeaderHeight. With check boxes
// (SetCheckboxStyle) every row has a box in column 0 that a click flips;
// the parent is told with kTickChanged (w row, l column 0). With editable
// cells (SetEditable) a click on any other cell asks the parent with
// kBeginEdit (w row, l column; a non-zero answer refuses) and opens an edit
// box over the cell; Enter or the box losing the focus ends the edit with
// the typed text as the cell's text and tells the parent kEndEdit (w row,
// l column); Escape ends it with no change and no message.
class AFX_EXT_CLASS CPanGridCtrl : public CListCtrl {
 public:
  // Pixels of a row and of the header.
  enum { kRowHeight = 18, kHeaderHeight = 20 };
  // Messages sent to the parent window.
  enum : UINT { kTickChanged = 33468, kBeginEdit = 33469, kEndEdit = 33470 };

  CPanGridCtrl();
  ~CPanGridCtrl() override;

  // The list's own column and row operations keep the titles for the header
  // and end a cell edit before its row goes.
  int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();

  // A check box in column 0 of every row (0: none).
  void SetCheckboxStyle(int style);
  int GetCheckboxStyle() const { return m_nCheckboxStyle; }
  void SetEditable(BOOL editable);
  BOOL IsEditable() const { return m_bEditable; }
  // Lines between the cells (0: none).
  void SetGridLines(int style);
  // Sorts the rows, texts, item data and states together, keeping the order
  // of equal rows. The key is the column's text compared as text, or in
  // column 0 of a grid with check boxes the tick; descending puts ticked
  // rows and later texts first.
  BOOL SortItems(int column, BOOL ascending);
  // Opens the edit box over a cell once the parent agreed; null when it
  // refused or the cell is none.
  CEdit* EditCell(int row, int column);
  // Ends an open cell edit, keeping the typed text with accept; FALSE when
  // no edit was open.
  BOOL EndEditing(BOOL accept);
  CEdit* GetCellEditor() const;
  int GetEditRow() const { return m_nEditRow; }
  int GetEditColumn() const { return m_nEditColumn; }

  // The cell under a client point: FALSE outside the rows.
  BOOL HitTestCell(CPoint point, int& row, int& column) const;
  // The rectangle of a cell in client coordinates.
  CRect GetCellRect(int row, int column) const;
  // The check box of a row in client coordinates (column 0).
  CRect GetCheckboxRect(int row) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void Paint();
  // Draws one cell's content; the grid draws its background and lines.
  virtual void DrawCell(HDC dc, int row, int column, const CRect& cell);
  // A left click on a cell of the rows.
  virtual void OnCellClick(CPoint point, int row, int column);
  static void DrawCheckbox(HDC dc, const CRect& box, int state, bool enabled);
  LRESULT Notify(UINT message, int row, int column);

  std::vector<CString> m_titles;

 private:
  int m_nCheckboxStyle = 0;
  BOOL m_bEditable = FALSE;
  int m_nGridLines = 0;
  // The open cell editor; a closed one is kept until the next edit, as an
  // edit may end inside the box's own message handling.
  std::unique_ptr<CInPlaceEdit> m_pEditor, m_pClosed;
  int m_nEditRow = -1, m_nEditColumn = -1;
  bool m_bEnding = false;
};

// A report list whose check columns hold one check box per row. A box is
// unchecked (0), checked (1) or, in a column that rotates through a third
// state, in that third state (2). A click on an enabled box moves it to the
// next state (0, 1, then 2 where the column rotates, then 0) and tells the
// parent with WM_NOTIFY NM_CLICK (NMITEMACTIVATE: row, column). Disabled
// boxes keep their state and are drawn greyed.
class AFX_EXT_CLASS CMCCListCtrl : public CPanGridCtrl {
 public:
  enum { kUnchecked = 0, kChecked = 1, kThirdState = 2 };

  CMCCListCtrl() = default;

  // The list's own row operations keep the boxes with their rows.
  int InsertItem(int nItem, LPCSTR lpszItem, int nImage = -1);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();

  // Gives the column check boxes (or takes them away).
  void SetColumnCheckEnabled(int column, BOOL enable = TRUE);
  BOOL IsColumnCheckEnabled(int column) const;
  // Clicks on the column's boxes pass through the third state.
  void Set3rdStateBehaviorRotating(int column, BOOL rotating = TRUE);
  // Sets every enabled box of the column to state; redraws when asked.
  void SetColumnChecked(int column, int state, BOOL redraw = TRUE);
  // A box's state; 0 for a cell that has none.
  int GetSubItemCheck(int row, int column) const;
  BOOL SetSubItemCheck(int row, int column, int state);
  void EnableSubItemCheck(int row, int column, BOOL enable);
  BOOL IsSubItemCheckEnabled(int row, int column) const;
  // Brings the header's check pictures in line with the boxes (redraws).
  void AdjustColumnIcons();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void DrawCell(HDC dc, int row, int column, const CRect& cell) override;
  void OnCellClick(CPoint point, int row, int column) override;

  struct Column {
    bool checks = false;
    bool rotating = false;
  };
  struct Cell {
    int state = kUnchecked;
    bool disabled = false;
  };
  std::map<int, Column> m_columns;
  std::map<std::pair<int, int>, Cell> m_cells;
};
