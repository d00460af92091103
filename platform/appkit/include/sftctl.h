// Grid placed over a dialog's placeholder control: check boxes on row labels
// and in cells, column captions and widths, per-row lines of texts, cell
// pictures and pointer item data, on top of the grid tree control.
#pragma once

#include "sfttree.h"

#include <vector>

// Column flag: the column keeps its width when the grid grows.
#define SFTCTL_COLNOEXPAND 0x0002

class AFX_EXT_CLASS CSftCtl : public CSftTree {
 public:
  // Notifying, single-selection grid with a border; bit 0x8 (extended
  // selection) is what callers clear for a one-row selection.
  static constexpr DWORD SFTCTL_DEFAULT_WINDOW_STYLE =
      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | SFTTREESTYLE_NOTIFY | SFTTREESTYLE_EXTENDEDSEL;

  CSftCtl();
  ~CSftCtl() override;

  // The placeholder child control whose place the grid takes.
  BOOL SetWndDlgItem(CWnd* parent, int placeholderId);
  // Creates the grid over the placeholder (which is hidden) with the id.
  BOOL CreateTree(UINT id, DWORD style);

  // Makes the checked and unchecked pictures (13 x 13).
  BOOL InitCheckBmp();
  HBITMAP GetCheckBitmap(BOOL checked) const { return checked ? m_checked : m_unchecked; }
  // Label check of a row (the row's picture); row -1 turns label checks on
  // and sets every row.
  BOOL SetItemLabelCheck(int row, BOOL checked);
  BOOL GetItemLabelCheck(int row) const;
  // Placement of the check pictures in cells: 0 left, 1 centred.
  void SetBitmapAlgn(int align) { m_align = align; }

  // Columns by caption and width; all earlier columns go.
  BOOL SetSftColumns(int count, const LPCSTR* titles, const int* widths);
  BOOL SetFlags(int column, WORD flags);
  WORD GetFlags(int column) const;
  BOOL SetSftFlags(int column, int flags);
  int GetSftFlags(int column) const;

  // A row from one text per column; InsertLine puts it before a row.
  int AddLine(const LPCSTR* texts, int count) { return InsertLine(-1, texts, count); }
  int InsertLine(int before, const LPCSTR* texts, int count);

  // Cell pictures; the caller keeps them.
  void SetBitmapSize(int cx, int cy);
  SIZE GetBitmapSize() const { return m_bitmapSize; }
  BOOL SetBitmap(int row, int column, HBITMAP picture);
  HBITMAP GetBitmap(int row, int column) const;

  // Check box of a cell.
  BOOL SetCheck(int row, int column, BOOL checked);
  BOOL GetCheck(int row, int column) const;

  BOOL SetItemDataPtr(int row, void* data);
  void* GetItemDataPtr(int row) const;
  // The pointer an item data value stands for (as sort callbacks get it).
  void* DataPtrOf(ULONG data) const;

  void SetTextItemDefaultFont(HFONT font);
  // Each column as wide as its widest content or caption.
  void OptimizeColumns();

 private:
  CWnd* m_pParent = nullptr;
  int m_nPlaceholder = 0;
  HBITMAP m_checked = nullptr, m_unchecked = nullptr;
  bool m_labelChecks = false;
  int m_align = 0;
  SIZE m_bitmapSize{16, 16};
  std::vector<WORD> m_flags;
  std::vector<int> m_sftFlags;
  std::vector<void*> m_data;  // item data holds a 1-based slot here
};
