// The grid over a placeholder control: check pictures, columns by caption,
// lines of texts, cell pictures and pointer item data.
#include <sftctl.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCheckSide = 13;

HBITMAP MakeCheckPicture(bool checked) {
  HDC screen = ::GetDC(nullptr);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, kCheckSide, kCheckSide);
  ::ReleaseDC(nullptr, screen);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  RECT all{0, 0, kCheckSide, kCheckSide};
  ::FillSolidRect(dc, &all, RGB(255, 255, 255));
  HBRUSH frame = ::CreateSolidBrush(RGB(128, 128, 128));
  ::FrameRect(dc, &all, frame);
  ::DeleteObject(frame);
  if (checked) {
    // A tick, three pixels thick.
    for (int k = 0; k < 3; ++k) {
      for (int x = 3; x <= 5; ++x) ::SetPixel(dc, x, 5 + (x - 3) + k, RGB(0, 0, 0));
      for (int x = 6; x <= 9; ++x) ::SetPixel(dc, x, 6 - (x - 6) + k, RGB(0, 0, 0));
    }
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return bmp;
}

}  // namespace

CSftCtl::CSftCtl() = default;

CSftCtl::~CSftCtl() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  if (m_checked) ::DeleteObject(m_checked);
  if (m_unchecked) ::DeleteObject(m_unchecked);
}

BOOL CSftCtl::SetWndDlgItem(CWnd* parent, int placeholderId) {
  if (!parent || !parent->GetDlgItem(placeholderId)) return FALSE;
  m_pParent = parent;
  m_nPlaceholder = placeholderId;
  return TRUE;
}

BOOL CSftCtl::CreateTree(UINT id, DWORD style) {
  CWnd* holder = m_pParent ? m_pParent->GetDlgItem(m_nPlaceholder) : nullptr;
  if (!holder) return FALSE;
  CRect rc;
  holder->GetWindowRect(&rc);
  m_pParent->ScreenToClient(&rc);
  if (!Create(style | WS_CHILD, rc, m_pParent, id)) return FALSE;
  holder->ShowWindow(SW_HIDE);
  holder->EnableWindow(FALSE);
  // The grid takes the placeholder's place in the tab order.
  ::SetWindowPos(m_hWnd, holder->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CSftCtl::InitCheckBmp() {
  if (!m_checked) m_checked = MakeCheckPicture(true);
  if (!m_unchecked) m_unchecked = MakeCheckPicture(false);
  return m_checked && m_unchecked;
}

BOOL CSftCtl::SetItemLabelCheck(int row, BOOL checked) {
  if (!InitCheckBmp()) return FALSE;
  if (row == -1) {
    m_labelChecks = true;
    for (int i = 0; i < GetCount(); ++i) SetItemBitmap(i, GetCheckBitmap(checked));
    return TRUE;
  }
  return SetItemBitmap(row, GetCheckBitmap(checked));
}

BOOL CSftCtl::GetItemLabelCheck(int row) const { return m_checked && GetItemBitmap(row) == m_checked; }

BOOL CSftCtl::SetSftColumns(int count, const LPCSTR* titles, const int* widths) {
  if (count < 0) return FALSE;
  std::vector<tagColumnEx> cols((size_t)count);
  for (int j = 0; j < count; ++j) {
    tagColumnEx& c = cols[(size_t)j];
    std::fill(std::begin(c.iReserved4), std::end(c.iReserved4), -1);
    c.width = widths ? widths[j] : 64;
    c.lpszTitle = titles && titles[j] ? titles[j] : "";
    c.iColumn = j;
  }
  m_flags.assign((size_t)count, 0);
  m_sftFlags.assign((size_t)count, 0);
  return SetColumns(count, cols.data());
}

BOOL CSftCtl::SetFlags(int column, WORD flags) {
  if (column < 0 || column >= (int)m_flags.size()) return FALSE;
  m_flags[(size_t)column] = flags;
  return TRUE;
}

WORD CSftCtl::GetFlags(int column) const {
  return column >= 0 && column < (int)m_flags.size() ? m_flags[(size_t)column] : 0;
}

BOOL CSftCtl::SetSftFlags(int column, int flags) {
  if (column < 0 || column >= (int)m_sftFlags.size()) return FALSE;
  m_sftFlags[(size_t)column] = flags;
  return TRUE;
}

int CSftCtl::GetSftFlags(int column) const {
  return column >= 0 && column < (int)m_sftFlags.size() ? m_sftFlags[(size_t)column] : 0;
}

int CSftCtl::InsertLine(int before, const LPCSTR* texts, int count) {
  int row = InsertString(before, count > 0 && texts ? texts[0] : "");
  if (row < 0) return row;
  for (int j = 1; j < count; ++j) SetText(row, j, texts[j]);
  if (m_labelChecks) SetItemBitmap(row, GetCheckBitmap(FALSE));
  return row;
}

void CSftCtl::SetBitmapSize(int cx, int cy) { m_bitmapSize = {cx, cy}; }

BOOL CSftCtl::SetBitmap(int row, int column, HBITMAP picture) {
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_PICTURE;
  info.row = row;
  info.column = column;
  info.hBitmap = picture;
  info.wBitmapStyle = (WORD)(m_align == 1 ? SFTTREE_PICTURE_CENTER : SFTTREE_PICTURE_LEFT);
  return row >= 0 && row < GetCount() && SetCellInfo(&info);
}

HBITMAP CSftCtl::GetBitmap(int row, int column) const {
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_PICTURE;
  info.row = row;
  info.column = column;
  return GetCellInfo(&info) ? info.hBitmap : nullptr;
}

BOOL CSftCtl::SetCheck(int row, int column, BOOL checked) {
  return InitCheckBmp() && SetBitmap(row, column, GetCheckBitmap(checked));
}

BOOL CSftCtl::GetCheck(int row, int column) const { return m_checked && GetBitmap(row, column) == m_checked; }

BOOL CSftCtl::SetItemDataPtr(int row, void* data) {
  if (row < 0 || row >= GetCount()) return FALSE;
  m_data.push_back(data);
  return SetItemData(row, (ULONG)m_data.size());
}

void* CSftCtl::GetItemDataPtr(int row) const { return row >= 0 && row < GetCount() ? DataPtrOf(GetItemData(row)) : nullptr; }

void* CSftCtl::DataPtrOf(ULONG data) const { return data >= 1 && data <= m_data.size() ? m_data[data - 1] : nullptr; }

void CSftCtl::SetTextItemDefaultFont(HFONT font) {
  if (m_hWnd) SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
}

void CSftCtl::OptimizeColumns() {
  std::vector<tagColumnEx> cols((size_t)GetColumns());
  if (cols.empty()) return;
  GetColumns(cols.data());
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, GetHeaderFont());
  for (size_t j = 0; j < cols.size(); ++j) {
    SIZE title{};
    const char* t = cols[j].lpszTitle ? cols[j].lpszTitle : "";
    ::GetTextExtentPoint32(dc, t, (int)strlen(t), &title);
    cols[j].width = std::max<int>(title.cx + 10, CalcColumnContentWidth((int)j));
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  SetColumns((int)cols.size(), cols.data());
}
