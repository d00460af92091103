// The grid list (check boxes, in-place cell edits, sorting and its painting)
// and the multi-column check list with boxes per cell.
#include <mcclist.h>

#include <algorithm>

// ---- the grid ---------------------------------------------------------------------------------

CPanGridCtrl::CPanGridCtrl() = default;
CPanGridCtrl::~CPanGridCtrl() = default;

// Keeps m_titles in step with the list's columns, because Paint takes the captions from there. The
// title goes in at the index the list returned, which can differ from nCol.
int CPanGridCtrl::InsertColumn(int nCol, LPCSTR heading, int nFormat, int nWidth, int nSubItem) {
  int at = CListCtrl::InsertColumn(nCol, heading, nFormat, nWidth, nSubItem);
  m_titles.insert(m_titles.begin() + std::clamp(at, 0, (int)m_titles.size()), CString(heading ? heading : ""));
  return at;
}

BOOL CPanGridCtrl::DeleteColumn(int nCol) {
  // The title is erased only after the list has dropped its column, so a refused deletion leaves
  // both aligned.
  if (!CListCtrl::DeleteColumn(nCol)) return FALSE;
  if (nCol < (int)m_titles.size()) m_titles.erase(m_titles.begin() + nCol);
  return TRUE;
}

BOOL CPanGridCtrl::DeleteItem(int nItem) {
  // An edit open in this row is dropped first; otherwise its text could later be stored in the row
  // that moves up into its place.
  if (nItem == m_nEditRow) EndEditing(FALSE);
  return CListCtrl::DeleteItem(nItem);
}

BOOL CPanGridCtrl::DeleteAllItems() {
  EndEditing(FALSE);
  return CListCtrl::DeleteAllItems();
}

void CPanGridCtrl::SetCheckboxStyle(int style) {
  m_nCheckboxStyle = style;
  if (m_hWnd) Invalidate();
}

void CPanGridCtrl::SetEditable(BOOL editable) {
  m_bEditable = editable;
  // Turning editing off discards the text of an open editor instead of storing it.
  if (!editable) EndEditing(FALSE);
}

void CPanGridCtrl::SetGridLines(int style) {
  m_nGridLines = style;
  if (m_hWnd) Invalidate();
}

// Sorts by copying every row out (texts, data, state), ordering the copies and writing them back
// over the same list items. No item is inserted or deleted. FALSE for a column out of range, and
// then an open edit stays open.
BOOL CPanGridCtrl::SortItems(int column, BOOL ascending) {
  const int rows = GetItemCount(), columns = std::max(1, GetColumnCount());
  if (column < 0 || column >= columns) return FALSE;
  // Stores an open edit before the rows are copied, so the typed text takes part in the sort.
  EndEditing(TRUE);
  struct Row {
    std::vector<CString> texts;
    DWORD_PTR data;
    UINT state;
  };
  std::vector<Row> table;
  for (int i = 0; i < rows; ++i) {
    // The mask ~0u fetches all state bits, so selection, focus and tick travel with the row's
    // texts.
    Row r{{}, GetItemData(i), GetItemState(i, ~0u)};
    for (int c = 0; c < columns; ++c) r.texts.push_back(GetItemText(i, c));
    table.push_back(std::move(r));
  }
  // With check boxes on, column 0 is ordered by tick alone and its texts are ignored.
  const bool byTick = column == 0 && m_nCheckboxStyle != 0;
  auto less = [&](const Row& a, const Row& b) {
    if (byTick) {
      // State image 2 is the ticked box of a list view. Ascending order compares 0 with 1, so
      // unticked rows come first.
      int ta = (a.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
      int tb = (b.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
      return ascending ? ta < tb : ta > tb;
    }
    // Compare goes by character codes with regard to case: "10" sorts before "9" and "B" before
    // "a".
    int order = a.texts[size_t(column)].Compare(b.texts[size_t(column)]);
    return ascending ? order < 0 : order > 0;
  };
  // Stable, so rows with equal keys keep their order: sorting by column 2 and then by column 1
  // leaves ties in column 1 ordered by column 2.
  std::stable_sort(table.begin(), table.end(), less);
  for (int i = 0; i < rows; ++i) {
    const Row& r = table[size_t(i)];
    for (int c = 0; c < columns; ++c) SetItemText(i, c, r.texts[size_t(c)]);
    SetItemData(i, r.data);
    // The full mask also clears bits that the item's former row had set and this one has not.
    SetItemState(i, r.state, ~0u);
  }
  if (m_hWnd) Invalidate();
  return TRUE;
}

// Sends synchronously, so the parent has handled the message, and may have changed the list, by
// the time this returns. Without a window or parent the answer is 0, which EditCell takes as
// consent.
LRESULT CPanGridCtrl::Notify(UINT message, int row, int column) {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  return parent ? ::SendMessage(parent, message, WPARAM(row), LPARAM(column)) : 0;
}

CEdit* CPanGridCtrl::GetCellEditor() const { return m_pEditor.get(); }

// Opens an editor over a cell: stores any earlier edit, asks the parent, then creates the edit
// control with the cell's text selected. Returns null when the cell is out of range, the parent
// refuses or the window can't be created. The list keeps ownership of the returned editor.
CEdit* CPanGridCtrl::EditCell(int row, int column) {
  // EndEditing sends messages while it runs; a handler that asks for a new editor during that time
  // is refused.
  if (m_bEnding) return nullptr;
  EndEditing(TRUE);
  if (!m_hWnd || row < 0 || row >= GetItemCount() || column < 0 || column >= std::max(1, GetColumnCount()))
    return nullptr;
  // Any non-zero answer from the parent vetoes the edit.
  if (Notify(kBeginEdit, row, column) != 0) return nullptr;
  // The parent's handler may have destroyed the list or removed rows, so both are checked again.
  if (!m_hWnd || row >= GetItemCount()) return nullptr;
  // The editor closed last is freed only here, where a new one replaces it.
  m_pClosed.reset();
  m_pEditor = std::make_unique<CInPlaceEdit>([this](bool keep) { EndEditing(keep); });
  CRect cell = GetCellRect(row, column);
  if (!m_pEditor->CreateEx(0, "Edit", GetItemText(row, column), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, cell, this, 1)) {
    m_pEditor.reset();
    return nullptr;
  }
  // The position is recorded only once the window exists, so a failed creation leaves no row
  // marked as being edited.
  m_nEditRow = row;
  m_nEditColumn = column;
  m_pEditor->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), 0);
  m_pEditor->ShowWindow(SW_SHOW);
  m_pEditor->SetSel(0, -1);
  m_pEditor->SetFocus();
  return m_pEditor.get();
}

// Closes the editor and, with accept, stores its text. Returns TRUE when an editor was closed,
// even if nothing was stored, and FALSE when none was open or closing is already under way.
BOOL CPanGridCtrl::EndEditing(BOOL accept) {
  if (!m_pEditor || m_bEnding) return FALSE;
  // Moving the focus and destroying the window can lead back into this method through the editor's
  // callback; the flag makes such nested calls return at once.
  m_bEnding = true;
  CString text;
  // The text must be read before the window is destroyed.
  if (m_pEditor->m_hWnd) m_pEditor->GetWindowText(text);
  // Focus returns to the list only if the editor still has it; a control the user has just moved
  // to keeps it.
  if (m_pEditor->m_hWnd && ::GetFocus() == m_pEditor->m_hWnd && m_hWnd) ::SetFocus(m_hWnd);
  if (m_pEditor->m_hWnd) m_pEditor->DestroyWindow();
  // The editor is parked, not deleted, because this call may come from its own callback and the
  // object must outlive that.
  m_pClosed = std::move(m_pEditor);
  const int row = m_nEditRow, column = m_nEditColumn;
  m_nEditRow = m_nEditColumn = -1;
  // The row may have gone since the edit began; its text is then dropped.
  if (accept && row < GetItemCount()) {
    SetItemText(row, column, text);
    if (m_hWnd) Invalidate();
    // Sent after the text is stored, so the parent can read the new value from the list.
    Notify(kEndEdit, row, column);
  }
  m_bEnding = false;
  return TRUE;
}

// Adds up the widths of the columns to the left: with widths 50 and 80, column 1 spans x from 50
// to 130. Paint, hit tests and the editor's placement rely on this same layout, so they must
// change together.
CRect CPanGridCtrl::GetCellRect(int row, int column) const {
  int x = 0;
  for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
  int y = kHeaderHeight + row * kRowHeight;
  return CRect(x, y, x + GetColumnWidth(column), y + kRowHeight);
}

CRect CPanGridCtrl::GetCheckboxRect(int row) const {
  CRect cell = GetCellRect(row, 0);
  int cy = (cell.top + cell.bottom) / 2;
  // Alone in its cell the box is centred; before a text it leads it.
  int cx = GetItemText(row, 0).IsEmpty() ? (cell.left + cell.right) / 2 : cell.left + 10;
  // The right and bottom edges are exclusive, so -6 and +7 give 13 pixels with the centre in the
  // middle: cx = 10 covers 4 to 16.
  return CRect(cx - 6, cy - 6, cx + 7, cy + 7);
}

// Finds the cell under a client point. The outputs may be overwritten even when the result is
// FALSE, so they count only after TRUE.
BOOL CPanGridCtrl::HitTestCell(CPoint point, int& row, int& column) const {
  // The header is ruled out before the division, which would round a small negative offset to row
  // 0.
  if (point.y < kHeaderHeight || point.x < 0) return FALSE;
  row = (point.y - kHeaderHeight) / kRowHeight;
  if (row >= GetItemCount()) return FALSE;
  int x = 0;
  for (column = 0; column < GetColumnCount(); ++column) {
    x += GetColumnWidth(column);
    // Right edges are exclusive: with widths 50 and 80, x = 49 is column 0, x = 50 is column 1 and
    // x = 130 hits nothing.
    if (point.x < x) return TRUE;
  }
  return FALSE;
}

// With check boxes on, column 0 reacts only inside the box and doesn't open an editor; other cells
// open one if the grid is editable.
void CPanGridCtrl::OnCellClick(CPoint point, int row, int column) {
  if (m_nCheckboxStyle && column == 0) {
    if (!GetCheckboxRect(row).PtInRect(point)) return;
    SetCheck(row, !GetCheck(row));
    if (m_hWnd) Invalidate();
    // Sent after the change, so the parent reads the new tick.
    Notify(kTickChanged, row, 0);
    return;
  }
  if (m_bEditable) EditCell(row, column);
}

// State 1 draws a tick, 2 a grey square, and other values leave the box empty. A disabled box gets
// a grey frame and face.
void CPanGridCtrl::DrawCheckbox(HDC dc, const CRect& box, int state, bool enabled) {
  RECT r = box;
  ::FillRect(dc, &r, ::GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  ::FrameRect(dc, &r, (HBRUSH)::GetStockObject(enabled ? BLACK_BRUSH : GRAY_BRUSH));
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  if (state == 1) {
    HPEN dark = ::CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    // The former pen is kept and selected again, because a pen must not be deleted while it is
    // selected in a device context.
    HGDIOBJ old = ::SelectObject(dc, dark);
    ::MoveToEx(dc, cx - 3, cy, nullptr);
    ::LineTo(dc, cx - 1, cy + 3);
    ::LineTo(dc, cx + 4, cy - 3);
    ::SelectObject(dc, old);
    ::DeleteObject(dark);
  } else if (state == 2) {
    RECT inner{cx - 3, cy - 3, cx + 4, cy + 4};
    ::FillRect(dc, &inner, (HBRUSH)::GetStockObject(GRAY_BRUSH));
  }
}

void CPanGridCtrl::DrawCell(HDC dc, int row, int column, const CRect& cell) {
  RECT r{cell.left + 4, cell.top, cell.right - 2, cell.bottom};
  if (column == 0 && m_nCheckboxStyle) {
    CRect box = GetCheckboxRect(row);
    DrawCheckbox(dc, box, GetCheck(row) ? 1 : 0, IsWindowEnabled() != FALSE);
    // The text starts after the box, matching the placement GetCheckboxRect uses for a cell with
    // text.
    r.left = box.right + 4;
  }
  CString text = GetItemText(row, column);
  ::SetTextColor(dc, ::GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  ::DrawText(dc, text, text.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CPanGridCtrl::Paint() {
  PAINTSTRUCT ps;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
  HGDIOBJ oldPen = ::SelectObject(dc, grey);
  // Header.
  RECT header{client.left, client.top, client.right, client.top + kHeaderHeight};
  ::FillRect(dc, &header, ::GetSysColorBrush(COLOR_BTNFACE));
  // After the header loop x is the right edge of the last column, where the horizontal grid lines
  // below end.
  int x = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    int w = GetColumnWidth(c);
    RECT r{x + 4, 0, x + w - 2, kHeaderHeight};
    // A column without a stored caption gets an empty one, so m_titles is not read past its end.
    CString title = c < (int)m_titles.size() ? m_titles[c] : CString();
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawText(dc, title, title.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    x += w;
    ::MoveToEx(dc, x - 1, 0, nullptr);
    ::LineTo(dc, x - 1, kHeaderHeight);
  }
  ::MoveToEx(dc, 0, kHeaderHeight - 1, nullptr);
  ::LineTo(dc, client.right, kHeaderHeight - 1);
  // Rows.
  for (int row = 0; row < GetItemCount(); ++row) {
    CRect first = GetCellRect(row, 0);
    // Rows run downwards, so once one starts below the client area the rest are out of view too.
    if (first.top > client.bottom) break;
    // The selection band goes in before the cells, whose texts are drawn over it with a
    // transparent background.
    if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) {
      RECT band{0, first.top, client.right, first.bottom};
      ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    for (int c = 0; c < GetColumnCount(); ++c) DrawCell(dc, row, c, GetCellRect(row, c));
    if (m_nGridLines) {
      ::MoveToEx(dc, 0, first.bottom - 1, nullptr);
      ::LineTo(dc, x, first.bottom - 1);
    }
  }
  if (m_nGridLines) {
    // Vertical lines stop at the last row, not at the bottom of the window.
    const int bottom = kHeaderHeight + GetItemCount() * kRowHeight;
    for (int c = 0, at = 0; c < GetColumnCount(); ++c) {
      at += GetColumnWidth(c);
      ::MoveToEx(dc, at - 1, kHeaderHeight, nullptr);
      ::LineTo(dc, at - 1, bottom);
    }
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(grey);
  ::SelectObject(dc, oldFont);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CPanGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      // The base class is skipped, since Paint has drawn the whole client area.
      return 0;
    case WM_LBUTTONDOWN: {
      // The casts to short keep the sign of negative coordinates.
      CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
      // The list selects the row and tells the parent first.
      LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
      int row = 0, column = 0;
      // The parent may have destroyed or disabled the list, or changed its rows, during the call
      // above, so the cell is looked up only now.
      if (m_hWnd && IsWindowEnabled() && HitTestCell(point, row, column)) OnCellClick(point, row, column);
      return r;
    }
    case WM_DESTROY:
      // The editor is a child window, so it is closed while the list's own window still exists.
      EndEditing(FALSE);
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// ---- the check list ---------------------------------------------------------------------------

int CMCCListCtrl::InsertItem(int nItem, LPCSTR text, int nImage) {
  int at = CPanGridCtrl::InsertItem(nItem, text, nImage);
  // Boxes of the rows below move down with them.
  std::map<std::pair<int, int>, Cell> moved;
  // Keys are row and column. After an insertion at row 2, the box at (2, 1) becomes (3, 1) and (1,
  // 1) stays. Map keys can't be changed in place, hence the second map.
  for (auto& [key, cell] : m_cells) moved[{key.first >= at ? key.first + 1 : key.first, key.second}] = cell;
  m_cells.swap(moved);
  if (m_hWnd) Invalidate();
  return at;
}

BOOL CMCCListCtrl::DeleteItem(int nItem) {
  // Boxes move only after the list has really deleted the row.
  if (!CPanGridCtrl::DeleteItem(nItem)) return FALSE;
  std::map<std::pair<int, int>, Cell> moved;
  // Deleting row 2 drops its boxes, and (3, 1) becomes (2, 1).
  for (auto& [key, cell] : m_cells)
    if (key.first != nItem) moved[{key.first > nItem ? key.first - 1 : key.first, key.second}] = cell;
  m_cells.swap(moved);
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CMCCListCtrl::DeleteAllItems() {
  m_cells.clear();
  if (m_hWnd) Invalidate();
  return CPanGridCtrl::DeleteAllItems();
}

void CMCCListCtrl::SetColumnCheckEnabled(int column, BOOL enable) { m_columns[column].checks = enable != FALSE; }

BOOL CMCCListCtrl::IsColumnCheckEnabled(int column) const {
  auto it = m_columns.find(column);
  // A column that was never configured has no boxes.
  return it != m_columns.end() && it->second.checks;
}

void CMCCListCtrl::Set3rdStateBehaviorRotating(int column, BOOL rotating) {
  m_columns[column].rotating = rotating != FALSE;
}

// Skips disabled boxes, and does nothing for a column without boxes.
void CMCCListCtrl::SetColumnChecked(int column, int state, BOOL redraw) {
  for (int row = 0; row < GetItemCount(); ++row)
    if (IsSubItemCheckEnabled(row, column)) SetSubItemCheck(row, column, state);
  if (redraw && m_hWnd) Invalidate();
}

int CMCCListCtrl::GetSubItemCheck(int row, int column) const {
  auto it = m_cells.find({row, column});
  // Cells are stored only once something is set; one without an entry counts as unchecked.
  return it == m_cells.end() ? kUnchecked : it->second.state;
}

// Refuses rows, columns and states out of range, but not a disabled box: disabling blocks clicks
// and SetColumnChecked, while code can still set a single box here.
BOOL CMCCListCtrl::SetSubItemCheck(int row, int column, int state) {
  if (row < 0 || row >= GetItemCount() || !IsColumnCheckEnabled(column)) return FALSE;
  if (state < kUnchecked || state > kThirdState) return FALSE;
  m_cells[{row, column}].state = state;
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CMCCListCtrl::EnableSubItemCheck(int row, int column, BOOL enable) {
  if (row < 0 || row >= GetItemCount()) return;
  // Only the flag changes, so a disabled box keeps its state and is drawn with it.
  m_cells[{row, column}].disabled = !enable;
  if (m_hWnd) Invalidate();
}

BOOL CMCCListCtrl::IsSubItemCheckEnabled(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || !IsColumnCheckEnabled(column)) return FALSE;
  auto it = m_cells.find({row, column});
  return it == m_cells.end() || !it->second.disabled;
}

void CMCCListCtrl::AdjustColumnIcons() {
  if (m_hWnd) Invalidate();
}

void CMCCListCtrl::OnCellClick(CPoint point, int row, int column) {
  if (!IsSubItemCheckEnabled(row, column)) return;
  int state = GetSubItemCheck(row, column);
  bool rotating = m_columns[column].rotating;
  // A rotating column steps unchecked, checked, third state, unchecked. In other columns a click
  // on a checked or third-state box clears it.
  int next = state == kUnchecked ? kChecked : state == kChecked && rotating ? kThirdState : kUnchecked;
  SetSubItemCheck(row, column, next);
  // WindowProc keeps the click from the list view, so NM_CLICK is sent from here, after the new
  // state is stored.
  if (CWnd* parent = GetParent()) {
    NMITEMACTIVATE nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    nm.hdr.code = NM_CLICK;
    nm.iItem = row;
    nm.iSubItem = column;
    nm.ptAction = point;
    parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
  }
}

// In a check column only the centred box is drawn; the item's text is not shown.
void CMCCListCtrl::DrawCell(HDC dc, int row, int column, const CRect& cell) {
  if (!IsColumnCheckEnabled(column)) {
    CPanGridCtrl::DrawCell(dc, row, column, cell);
    return;
  }
  const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
  DrawCheckbox(dc, CRect(cx - 6, cy - 6, cx + 7, cy + 7), GetSubItemCheck(row, column), IsSubItemCheckEnabled(row, column) != FALSE);
}

LRESULT CMCCListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A click steps a box without selecting the row.
  if (message == WM_LBUTTONDOWN) {
    CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    int row = 0, column = 0;
    // The whole cell takes the click, not just the box.
    if (HitTestCell(point, row, column)) OnCellClick(point, row, column);
    return 0;
  }
  return CPanGridCtrl::WindowProc(message, wParam, lParam);
}
