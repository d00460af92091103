// The multi-column check list: boxes per cell, clicks, and its painting.
#include <mcclist.h>

#include <algorithm>

int CMCCListCtrl::InsertColumn(int nCol, LPCSTR heading, int nFormat, int nWidth, int nSubItem) {
  int at = CPanGridCtrl::InsertColumn(nCol, heading, nFormat, nWidth, nSubItem);
  m_titles.insert(m_titles.begin() + std::clamp(at, 0, (int)m_titles.size()), CString(heading ? heading : ""));
  return at;
}

int CMCCListCtrl::InsertItem(int nItem, LPCSTR text, int nImage) {
  int at = CPanGridCtrl::InsertItem(nItem, text, nImage);
  // Boxes of the rows below move down with them.
  std::map<std::pair<int, int>, Cell> moved;
  for (auto& [key, cell] : m_cells) moved[{key.first >= at ? key.first + 1 : key.first, key.second}] = cell;
  m_cells.swap(moved);
  if (m_hWnd) Invalidate();
  return at;
}

BOOL CMCCListCtrl::DeleteItem(int nItem) {
  if (!CPanGridCtrl::DeleteItem(nItem)) return FALSE;
  std::map<std::pair<int, int>, Cell> moved;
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
  return it != m_columns.end() && it->second.checks;
}

void CMCCListCtrl::Set3rdStateBehaviorRotating(int column, BOOL rotating) {
  m_columns[column].rotating = rotating != FALSE;
}

void CMCCListCtrl::SetColumnChecked(int column, int state, BOOL redraw) {
  for (int row = 0; row < GetItemCount(); ++row)
    if (IsSubItemCheckEnabled(row, column)) SetSubItemCheck(row, column, state);
  if (redraw && m_hWnd) Invalidate();
}

int CMCCListCtrl::GetSubItemCheck(int row, int column) const {
  auto it = m_cells.find({row, column});
  return it == m_cells.end() ? kUnchecked : it->second.state;
}

BOOL CMCCListCtrl::SetSubItemCheck(int row, int column, int state) {
  if (row < 0 || row >= GetItemCount() || !IsColumnCheckEnabled(column)) return FALSE;
  if (state < kUnchecked || state > kThirdState) return FALSE;
  m_cells[{row, column}].state = state;
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CMCCListCtrl::EnableSubItemCheck(int row, int column, BOOL enable) {
  if (row < 0 || row >= GetItemCount()) return;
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

CRect CMCCListCtrl::GetCellRect(int row, int column) const {
  int x = 0;
  for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
  int y = kHeaderHeight + row * kRowHeight;
  return CRect(x, y, x + GetColumnWidth(column), y + kRowHeight);
}

BOOL CMCCListCtrl::HitTestCell(CPoint point, int& row, int& column) const {
  if (point.y < kHeaderHeight || point.x < 0) return FALSE;
  row = (point.y - kHeaderHeight) / kRowHeight;
  if (row >= GetItemCount()) return FALSE;
  int x = 0;
  for (column = 0; column < GetColumnCount(); ++column) {
    x += GetColumnWidth(column);
    if (point.x < x) return TRUE;
  }
  return FALSE;
}

void CMCCListCtrl::Click(CPoint point) {
  int row = 0, column = 0;
  if (!HitTestCell(point, row, column) || !IsSubItemCheckEnabled(row, column)) return;
  int state = GetSubItemCheck(row, column);
  bool rotating = m_columns[column].rotating;
  int next = state == kUnchecked ? kChecked : state == kChecked && rotating ? kThirdState : kUnchecked;
  SetSubItemCheck(row, column, next);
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

void CMCCListCtrl::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
  HPEN dark = ::CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, grey);
  // Header.
  RECT header{client.left, client.top, client.right, client.top + kHeaderHeight};
  ::FillRect(dc, &header, ::GetSysColorBrush(COLOR_BTNFACE));
  int x = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    int w = GetColumnWidth(c);
    RECT r{x + 4, 0, x + w - 2, kHeaderHeight};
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
    if (first.top > client.bottom) break;
    for (int c = 0; c < GetColumnCount(); ++c) {
      CRect cell = GetCellRect(row, c);
      if (!IsColumnCheckEnabled(c)) {
        CString text = GetItemText(row, c);
        RECT r{cell.left + 4, cell.top, cell.right - 2, cell.bottom};
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawText(dc, text, text.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        continue;
      }
      bool enabled = IsSubItemCheckEnabled(row, c);
      int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
      RECT box{cx - 6, cy - 6, cx + 7, cy + 7};
      ::FillRect(dc, &box, ::GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
      ::FrameRect(dc, &box, (HBRUSH)::GetStockObject(enabled ? BLACK_BRUSH : GRAY_BRUSH));
      int state = GetSubItemCheck(row, c);
      if (state == kChecked) {
        ::SelectObject(dc, dark);
        ::MoveToEx(dc, cx - 3, cy, nullptr);
        ::LineTo(dc, cx - 1, cy + 3);
        ::LineTo(dc, cx + 4, cy - 3);
        ::SelectObject(dc, grey);
      } else if (state == kThirdState) {
        RECT inner{cx - 3, cy - 3, cx + 4, cy + 4};
        ::FillRect(dc, &inner, (HBRUSH)::GetStockObject(GRAY_BRUSH));
      }
    }
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(grey);
  ::DeleteObject(dark);
  ::SelectObject(dc, oldFont);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CMCCListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  if (message == WM_LBUTTONDOWN) {
    Click(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
    return 0;
  }
  return CPanGridCtrl::WindowProc(message, wParam, lParam);
}
