// Report lists of the application utilities: the grid list and the list with
// check boxes in chosen columns (multi-column check list).
#pragma once

#include <afxcmn.h>

#include <map>
#include <utility>
#include <vector>

// The grid list: a report list whose columns, items, texts and item data are
// those of the framework's list control.
class AFX_EXT_CLASS CPanGridCtrl : public CListCtrl {
 public:
  CPanGridCtrl() = default;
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
  // Pixels of a row and of the header.
  enum { kRowHeight = 18, kHeaderHeight = 20 };

  CMCCListCtrl() = default;

  // The list's own column and row operations keep the boxes with their rows
  // and the column titles for the header.
  int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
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
  // The cell under a client point: FALSE outside the rows.
  BOOL HitTestCell(CPoint point, int& row, int& column) const;
  // The rectangle of a cell in client coordinates.
  CRect GetCellRect(int row, int column) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void Paint();
  void Click(CPoint point);

  struct Column {
    bool checks = false;
    bool rotating = false;
  };
  struct Cell {
    int state = kUnchecked;
    bool disabled = false;
  };
  std::vector<CString> m_titles;
  std::map<int, Column> m_columns;
  std::map<std::pair<int, int>, Cell> m_cells;
};
