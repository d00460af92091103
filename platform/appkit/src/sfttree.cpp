// Grid tree control: rows, columns, selection, tree structure and input.
// Painting is in sfttreepaint.cpp.
#include "sfttreeimpl.h"

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_DYNAMIC(CSftTree, CWnd)

BEGIN_MESSAGE_MAP(CSftTree, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_VSCROLL()
ON_WM_GETDLGCODE()
ON_MESSAGE(WM_SETREDRAW, &CSftTree::OnSetRedraw)
ON_MESSAGE(WM_SETFONT, &CSftTree::OnSetFontMsg)
ON_MESSAGE(WM_GETFONT, &CSftTree::OnGetFontMsg)
END_MESSAGE_MAP()

namespace {

bool g_registered = false;

LOGFONT DefaultLogFont(LONG weight) {
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  strcpy(lf.lfFaceName, "MS Sans Serif");
  return lf;
}

}  // namespace

// Impl ------------------------------------------------------------------------------

CSftTree::Impl::Impl() {
  colors.colText = SFTTREE_SYSCOLOR(COLOR_WINDOWTEXT);
  colors.colBackground = SFTTREE_SYSCOLOR(COLOR_WINDOW);
  colors.colSelText = SFTTREE_SYSCOLOR(COLOR_HIGHLIGHTTEXT);
  colors.colSelBackground = SFTTREE_SYSCOLOR(COLOR_HIGHLIGHT);
  colors.colTreeLines = SFTTREE_SYSCOLOR(COLOR_GRAYTEXT);
  colors.colGridLines = SFTTREE_SYSCOLOR(COLOR_BTNFACE);
  colors.colHeaderText = SFTTREE_SYSCOLOR(COLOR_BTNTEXT);
  colors.colHeaderBackground = SFTTREE_SYSCOLOR(COLOR_BTNFACE);
  LOGFONT lf = DefaultLogFont(FW_NORMAL);
  ownFont = ::CreateFontIndirect(&lf);
  lf = DefaultLogFont(FW_BOLD);
  ownHeaderFont = ::CreateFontIndirect(&lf);
  font = ownFont;
  headerFont = ownHeaderFont;
}

CSftTree::Impl::~Impl() {
  ::DeleteObject(ownFont);
  ::DeleteObject(ownHeaderFont);
}

bool CSftTree::Impl::Valid(int row) const { return row >= 0 && row < (int)rows.size(); }

SftCell* CSftTree::Impl::CellOf(int row, int column) {
  if (column < 0 || column > 1000) return nullptr;
  if (row == -1) {
    if ((int)header.size() <= column) header.resize(column + 1);
    return &header[column];
  }
  if (!Valid(row)) return nullptr;
  auto& cells = rows[row].cells;
  if ((int)cells.size() <= column) cells.resize(column + 1);
  return &cells[column];
}

const SftCell* CSftTree::Impl::FindCell(int row, int column) const {
  if (column < 0) return nullptr;
  if (row == -1) return column < (int)header.size() ? &header[column] : nullptr;
  if (!Valid(row)) return nullptr;
  const auto& cells = rows[row].cells;
  return column < (int)cells.size() ? &cells[column] : nullptr;
}

int CSftTree::Impl::BlockEnd(int row) const {
  int n = (int)rows.size();
  int end = row + 1;
  while (end < n && rows[end].level > rows[row].level) ++end;
  return end;
}

std::vector<int> CSftTree::Impl::ShownRows() const {
  std::vector<int> shown;
  int hideBelow = INT_MAX;
  for (int i = 0; i < (int)rows.size(); ++i) {
    if (rows[i].level > hideBelow) continue;
    hideBelow = INT_MAX;
    shown.push_back(i);
    if (!rows[i].expanded) hideBelow = rows[i].level;
  }
  return shown;
}

int CSftTree::Impl::ShownColumnCount() const { return std::max<int>(1, (int)columns.size()); }

int CSftTree::Impl::ColumnWidth(int column, int clientWidth) const {
  if (columns.empty()) return column == 0 ? std::max(clientWidth, 0) : 0;
  if (column < 0 || column >= (int)columns.size()) return 0;
  return std::max(columns[column].width, 0);
}

int CSftTree::Impl::ColumnLeft(int column, int clientWidth) const {
  int x = -hScroll;
  for (int j = 0; j < column; ++j) x += ColumnWidth(j, clientWidth);
  return x;
}

int CSftTree::Impl::HeaderHeight() const { return showHeader ? kHeaderHeight : 0; }

// Parts of the tree column of a row, left to right: indentation, expand
// button, item picture, row picture, then the cell's own content.
CSftTree::Impl::TreeParts CSftTree::Impl::PartsOf(int row, int left) const {
  TreeParts p;
  int x = left + 2 + rows[row].level * kIndent;
  if (showButton0) {
    p.button = {x, 0, x + kIndent, 0};
    x += kIndent;
  }
  if (itemPictures[0] || itemPictures[1] || itemPictures[2]) {
    p.itemPicture = {x, 0, x + kPicture + 2, 0};
    x += kPicture + 2;
  }
  if (rows[row].picture) {
    p.rowPicture = {x, 0, x + kPicture + 2, 0};
    x += kPicture + 2;
  }
  p.contentLeft = x;
  return p;
}

bool CSftTree::Impl::HasDependents(int row) const {
  return row + 1 < (int)rows.size() && rows[row + 1].level > rows[row].level;
}

// CSftTree ---------------------------------------------------------------------------

CSftTree::CSftTree() : m_pImpl(new Impl) {}

CSftTree::~CSftTree() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  delete m_pImpl;
}

BOOL CSftTree::RegisterApp() {
  if (g_registered) return TRUE;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = SFTTREE_CLASS;
  g_registered = ::RegisterClass(&wc) != 0;
  return g_registered;
}

void CSftTree::UnregisterApp() {
  if (g_registered) ::UnregisterClass(SFTTREE_CLASS, nullptr);
  g_registered = false;
}

BOOL CSftTree::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CSftTree::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  RegisterApp();
  if (!CWnd::CreateEx(dwExStyle, SFTTREE_CLASS, "", dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
  m_pImpl->UpdateScroll(this);
  return TRUE;
}

void CSftTree::Notify(int code) {
  if (!m_hWnd || !(GetStyle() & SFTTREESTYLE_NOTIFY)) return;
  HWND parent = ::GetParent(m_hWnd);
  if (parent) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

void CSftTree::Changed() {
  if (m_hWnd && m_pImpl->redraw) {
    m_pImpl->UpdateScroll(this);
    Invalidate(FALSE);
  }
}

// Rows -------------------------------------------------------------------------------

int CSftTree::InsertString(int index, LPCSTR text) {
  Impl& d = *m_pImpl;
  int n = (int)d.rows.size();
  if (index < 0 || index > n) index = n;
  SftRow r;
  r.cells.resize(1);
  r.cells[0].text = text ? text : "";
  d.rows.insert(d.rows.begin() + index, std::move(r));
  if (d.caret >= index) ++d.caret;
  if (d.anchor >= index) ++d.anchor;
  Changed();
  return index;
}

int CSftTree::MoveItem(int row, int to) {
  Impl& d = *m_pImpl;
  if (!d.Valid(row)) return -1;
  int end = d.BlockEnd(row), size = end - row;
  int n = (int)d.rows.size();
  to = std::max(0, std::min(to, n - size));
  if (to == row) return row;
  std::vector<int> order;  // order[new index] = old index
  for (int i = 0; i < n; ++i)
    if (i < row || i >= end) order.push_back(i);
  std::vector<int> block;
  for (int i = row; i < end; ++i) block.push_back(i);
  order.insert(order.begin() + to, block.begin(), block.end());
  std::vector<SftRow> moved;
  std::vector<int> newIndex(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    newIndex[size_t(order[i])] = i;
    moved.push_back(std::move(d.rows[size_t(order[i])]));
  }
  d.rows = std::move(moved);
  if (d.caret >= 0) d.caret = newIndex[size_t(d.caret)];
  if (d.anchor >= 0) d.anchor = newIndex[size_t(d.anchor)];
  Changed();
  return to;
}

int CSftTree::DeleteString(int index) {
  Impl& d = *m_pImpl;
  if (!d.Valid(index)) return -1;
  int end = d.BlockEnd(index);
  d.rows.erase(d.rows.begin() + index, d.rows.begin() + end);
  auto fix = [&](int& i) {
    if (i >= end) i -= end - index;
    else if (i >= index) i = -1;
  };
  fix(d.caret);
  fix(d.anchor);
  d.top = std::min(d.top, std::max(0, (int)d.ShownRows().size() - 1));
  Changed();
  return (int)d.rows.size();
}

void CSftTree::ResetContent() {
  Impl& d = *m_pImpl;
  d.rows.clear();
  d.caret = d.anchor = -1;
  d.top = 0;
  Changed();
}

int CSftTree::GetCount() const { return (int)m_pImpl->rows.size(); }

BOOL CSftTree::SetText(int row, int column, LPCSTR text) {
  SftCell* c = row >= 0 ? m_pImpl->CellOf(row, column) : nullptr;
  if (!c) return FALSE;
  c->text = text ? text : "";
  Changed();
  return TRUE;
}

CString CSftTree::GetText(int row, int column) const {
  const SftCell* c = row >= 0 ? m_pImpl->FindCell(row, column) : nullptr;
  return c ? CString(c->text.c_str()) : CString();
}

int CSftTree::GetText(int row, int column, LPSTR buffer, int size) const {
  if (!buffer || size <= 0) return -1;
  buffer[0] = 0;
  if (!m_pImpl->Valid(row)) return -1;
  const SftCell* c = m_pImpl->FindCell(row, column);
  std::string t = c ? c->text : "";
  size_t k = std::min<size_t>(t.size(), (size_t)size - 1);
  memcpy(buffer, t.data(), k);
  buffer[k] = 0;
  return (int)k;
}

BOOL CSftTree::SetRowText(int row, LPCSTR text) {
  if (!m_pImpl->Valid(row)) return FALSE;
  m_pImpl->rows[row].rowText = text ? text : "";
  return TRUE;
}

CString CSftTree::GetRowText(int row) const {
  return m_pImpl->Valid(row) ? CString(m_pImpl->rows[row].rowText.c_str()) : CString();
}

BOOL CSftTree::SetItemLevel(int row, int level) {
  if (!m_pImpl->Valid(row) || level < 0) return FALSE;
  m_pImpl->rows[row].level = level;
  Changed();
  return TRUE;
}

int CSftTree::GetItemLevel(int row) const { return m_pImpl->Valid(row) ? m_pImpl->rows[row].level : -1; }

BOOL CSftTree::SetItemData(int row, ULONG data) {
  if (!m_pImpl->Valid(row)) return FALSE;
  m_pImpl->rows[row].data = data;
  return TRUE;
}

ULONG CSftTree::GetItemData(int row) const { return m_pImpl->Valid(row) ? m_pImpl->rows[row].data : 0; }

BOOL CSftTree::SetItemBitmap(int row, HBITMAP picture) {
  if (!m_pImpl->Valid(row)) return FALSE;
  m_pImpl->rows[row].picture = picture;
  Changed();
  return TRUE;
}

HBITMAP CSftTree::GetItemBitmap(int row) const { return m_pImpl->Valid(row) ? m_pImpl->rows[row].picture : nullptr; }

BOOL CSftTree::SetItemStatus(int row, int status) {
  if (!m_pImpl->Valid(row)) return FALSE;
  m_pImpl->rows[row].status = status;
  return TRUE;
}

int CSftTree::GetItemStatus(int row) const { return m_pImpl->Valid(row) ? m_pImpl->rows[row].status : 0; }

// Tree structure -------------------------------------------------------------------------

int CSftTree::GetParent(int row) const {
  const Impl& d = *m_pImpl;
  if (!d.Valid(row)) return -1;
  for (int i = row - 1; i >= 0; --i)
    if (d.rows[i].level < d.rows[row].level) return i;
  return -1;
}

int CSftTree::GetDependentCount(int row, BOOL bAll) const {
  const Impl& d = *m_pImpl;
  if (!d.Valid(row)) return 0;
  int end = d.BlockEnd(row);
  if (bAll) return end - row - 1;
  int count = 0;
  for (int i = row + 1; i < end; i = d.BlockEnd(i)) ++count;
  return count;
}

int CSftTree::GetDependent(int row, int which) const {
  const Impl& d = *m_pImpl;
  if (!d.Valid(row) || !d.HasDependents(row)) return -1;
  return which == 2 ? d.BlockEnd(row) - 1 : row + 1;
}

BOOL CSftTree::Expand(int row, BOOL, BOOL bAllLevels) {
  Impl& d = *m_pImpl;
  if (!d.Valid(row)) return FALSE;
  d.rows[row].expanded = true;
  if (bAllLevels)
    for (int i = row + 1, end = d.BlockEnd(row); i < end; ++i) d.rows[i].expanded = true;
  Changed();
  return TRUE;
}

BOOL CSftTree::Collapse(int row, BOOL) {
  Impl& d = *m_pImpl;
  if (!d.Valid(row)) return FALSE;
  d.rows[row].expanded = false;
  d.top = std::min(d.top, std::max(0, (int)d.ShownRows().size() - 1));
  Changed();
  return TRUE;
}

BOOL CSftTree::GetItemExpand(int row) const { return m_pImpl->Valid(row) && m_pImpl->rows[row].expanded; }

BOOL CSftTree::IsRowShown(int row) const {
  for (int p = GetParent(row); p >= 0; p = GetParent(p))
    if (!m_pImpl->rows[p].expanded) return FALSE;
  return m_pImpl->Valid(row);
}

BOOL CSftTree::SortDependents(int row, int column, SFTTREE_SORTPROC compare) {
  Impl& d = *m_pImpl;
  if (!compare || (row != -1 && !d.Valid(row))) return FALSE;
  int begin = row == -1 ? 0 : row + 1;
  int end = row == -1 ? (int)d.rows.size() : d.BlockEnd(row);
  struct Block {
    int first, end;
  };
  std::vector<Block> blocks;
  for (int i = begin; i < end; i = d.BlockEnd(i)) blocks.push_back({i, d.BlockEnd(i)});
  if (blocks.size() < 2) return TRUE;
  auto text = [&](int r) {
    const SftCell* c = d.FindCell(r, column);
    return c ? c->text.c_str() : "";
  };
  std::stable_sort(blocks.begin(), blocks.end(), [&](const Block& a, const Block& b) {
    return compare(m_hWnd, text(a.first), text(b.first), d.rows[a.first].data, d.rows[b.first].data) < 0;
  });
  std::vector<SftRow> sorted;
  std::vector<int> newIndex(d.rows.size());
  for (int i = 0; i < (int)d.rows.size(); ++i) newIndex[i] = i;
  for (const Block& b : blocks)
    for (int i = b.first; i < b.end; ++i) {
      newIndex[i] = begin + (int)sorted.size();
      sorted.push_back(std::move(d.rows[i]));
    }
  std::move(sorted.begin(), sorted.end(), d.rows.begin() + begin);
  if (d.caret >= 0) d.caret = newIndex[d.caret];
  if (d.anchor >= 0) d.anchor = newIndex[d.anchor];
  Changed();
  return TRUE;
}

// Selection ----------------------------------------------------------------------------------

int CSftTree::SetSel(int row, BOOL bSelect) {
  Impl& d = *m_pImpl;
  if (row == -1) {
    for (SftRow& r : d.rows) r.selected = bSelect != 0;
  } else if (d.Valid(row)) {
    d.rows[row].selected = bSelect != 0;
  } else {
    return -1;
  }
  Changed();
  return 0;
}

int CSftTree::GetSel(int row) const { return m_pImpl->Valid(row) ? (m_pImpl->rows[row].selected ? 1 : 0) : -1; }

int CSftTree::GetSelCount() const {
  return (int)std::count_if(m_pImpl->rows.begin(), m_pImpl->rows.end(), [](const SftRow& r) { return r.selected; });
}

int CSftTree::GetSelItems(int maxItems, LPINT rows) const {
  int n = 0;
  for (int i = 0; i < (int)m_pImpl->rows.size() && n < maxItems; ++i)
    if (m_pImpl->rows[i].selected) {
      if (rows) rows[n] = i;
      ++n;
    }
  return n;
}

int CSftTree::GetCaretIndex() const { return m_pImpl->caret; }

int CSftTree::SetCaretIndex(int row) {
  if (row != -1 && !m_pImpl->Valid(row)) return -1;
  m_pImpl->caret = m_pImpl->anchor = row;
  Changed();
  return 0;
}

int CSftTree::GetCurSel() const {
  const Impl& d = *m_pImpl;
  return d.Valid(d.caret) && d.rows[d.caret].selected ? d.caret : -1;
}

int CSftTree::SetCurSel(int row) {
  Impl& d = *m_pImpl;
  if (row != -1 && !d.Valid(row)) return -1;
  for (SftRow& r : d.rows) r.selected = false;
  d.caret = d.anchor = row;
  if (row >= 0) {
    d.rows[row].selected = true;
    MakeRowVisible(row);
  }
  Changed();
  return row;
}

// Columns ------------------------------------------------------------------------------------

int CSftTree::GetColumns(tagColumnEx* columns) const {
  const Impl& d = *m_pImpl;
  if (columns)
    for (size_t j = 0; j < d.columns.size(); ++j) columns[j] = d.columns[j];
  return (int)d.columns.size();
}

const tagColumnEx* CSftTree::GetColumnArray() const { return m_pImpl->columns.empty() ? nullptr : m_pImpl->columns.data(); }

BOOL CSftTree::SetColumns(int count, const tagColumnEx* columns) {
  Impl& d = *m_pImpl;
  if (count < 0 || (count > 0 && !columns)) return FALSE;
  std::vector<std::string> titles;
  for (int j = 0; j < count; ++j) titles.push_back(columns[j].lpszTitle ? columns[j].lpszTitle : "");
  d.titles = std::move(titles);
  d.columns.assign(columns, columns + count);
  for (int j = 0; j < count; ++j) d.columns[j].lpszTitle = d.titles[j].c_str();
  Changed();
  return TRUE;
}

int CSftTree::GetHeaderButton() const { return m_pImpl->headerButton; }

// Cells, fonts and colours ----------------------------------------------------------------------

BOOL CSftTree::GetCellInfo(tagCellInfoParm* info) const {
  if (!info) return FALSE;
  if (info->row != -1 && !m_pImpl->Valid(info->row)) return FALSE;
  if (info->column < 0) return FALSE;
  const SftCell* c = m_pImpl->FindCell(info->row, info->column);
  if (info->mask & SFTTREE_CELL_FONT) info->hFont = c ? c->font : nullptr;
  if (info->mask & SFTTREE_CELL_PICTURE) {
    info->hBitmap = c ? c->picture : nullptr;
    info->wBitmapStyle = c ? c->pictureStyle : 0;
  }
  return TRUE;
}

BOOL CSftTree::SetCellInfo(const tagCellInfoParm* info) {
  if (!info) return FALSE;
  SftCell* c = m_pImpl->CellOf(info->row, info->column);
  if (!c) return FALSE;
  if (info->mask & SFTTREE_CELL_FONT) c->font = info->hFont;
  if (info->mask & SFTTREE_CELL_PICTURE) {
    c->picture = info->hBitmap;
    c->pictureStyle = info->wBitmapStyle;
  }
  Changed();
  return TRUE;
}

void CSftTree::GetCtlColors(tagTreeColors* colors) const {
  if (colors) *colors = m_pImpl->colors;
}

void CSftTree::SetCtlColors(const tagTreeColors* colors) {
  if (!colors) return;
  m_pImpl->colors = *colors;
  Changed();
}

COLORREF CSftTree::ResolveColor(COLORREF c) {
  return (c & 0x80000000u) ? ::GetSysColor((int)(c & 0xFF)) : (c & 0x00FFFFFF);
}

HFONT CSftTree::GetHeaderFont() const { return m_pImpl->headerFont; }

void CSftTree::SetHeaderFont(HFONT font, BOOL bRedraw) {
  m_pImpl->headerFont = font ? font : m_pImpl->ownHeaderFont;
  if (bRedraw) Changed();
}

LRESULT CSftTree::OnSetFontMsg(WPARAM wParam, LPARAM lParam) {
  m_pImpl->font = wParam ? (HFONT)wParam : m_pImpl->ownFont;
  if (lParam) Changed();
  return 0;
}

LRESULT CSftTree::OnGetFontMsg(WPARAM, LPARAM) { return (LRESULT)m_pImpl->font; }

LRESULT CSftTree::OnSetRedraw(WPARAM wParam, LPARAM) {
  m_pImpl->redraw = wParam != 0;
  Changed();
  return 0;
}

// Geometry --------------------------------------------------------------------------------------

int CSftTree::GetRowHeight() const { return Impl::kRowHeight; }
int CSftTree::GetHeaderHeight() const { return m_pImpl->HeaderHeight(); }
int CSftTree::GetTopIndex() const {
  std::vector<int> shown = m_pImpl->ShownRows();
  return m_pImpl->top < (int)shown.size() ? shown[m_pImpl->top] : -1;
}

int CSftTree::CalcIndexFromPointEx(POINT pt) const {
  const Impl& d = *m_pImpl;
  int y = pt.y - d.HeaderHeight();
  if (y < 0 || pt.x < 0) return -1;
  std::vector<int> shown = d.ShownRows();
  int k = d.top + y / Impl::kRowHeight;
  return k < (int)shown.size() ? shown[k] : -1;
}

int CSftTree::CalcColumnFromPoint(POINT pt) const {
  const Impl& d = *m_pImpl;
  CRect rc;
  if (m_hWnd) GetClientRect(&rc);
  for (int j = 0; j < d.ShownColumnCount(); ++j) {
    int left = d.ColumnLeft(j, rc.Width()), w = d.ColumnWidth(j, rc.Width());
    if (w > 0 && pt.x >= left && pt.x < left + w) return j;
  }
  return -1;
}

BOOL CSftTree::GetDisplayCellRect(int row, int column, BOOL bContent, LPRECT rect) const {
  const Impl& d = *m_pImpl;
  if (!rect || !d.Valid(row) || column < 0 || column >= d.ShownColumnCount() || !m_hWnd) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  int w = d.ColumnWidth(column, rc.Width());
  if (w <= 0) return FALSE;
  std::vector<int> shown = d.ShownRows();
  auto it = std::find(shown.begin(), shown.end(), row);
  if (it == shown.end()) return FALSE;
  int k = (int)(it - shown.begin()) - d.top;
  int top = d.HeaderHeight() + k * Impl::kRowHeight;
  if (k < 0 || top >= rc.bottom) return FALSE;
  int left = d.ColumnLeft(column, rc.Width());
  *rect = {left, top, left + w, top + Impl::kRowHeight};
  if (bContent && column == 0) rect->left = std::min<LONG>(d.PartsOf(row, left).contentLeft, rect->right);
  return TRUE;
}

void CSftTree::MakeRowVisible(int row) {
  Impl& d = *m_pImpl;
  if (!d.Valid(row)) return;
  for (int p = GetParent(row); p >= 0; p = GetParent(p)) d.rows[p].expanded = true;
  std::vector<int> shown = d.ShownRows();
  int k = (int)(std::find(shown.begin(), shown.end(), row) - shown.begin());
  int visible = std::max(1, d.VisibleRowCount(this));
  if (k < d.top) d.top = k;
  else if (k >= d.top + visible) d.top = k - visible + 1;
  Changed();
}

int CSftTree::CalcColumnContentWidth(int column) const {
  const Impl& d = *m_pImpl;
  int widest = 0;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, d.font);
  for (int i = 0; i < (int)d.rows.size(); ++i) {
    const SftCell* c = d.FindCell(i, column);
    SIZE sz{};
    if (c && !c->text.empty()) {
      HGDIOBJ f = ::SelectObject(dc, c->font ? c->font : d.font);
      ::GetTextExtentPoint32(dc, c->text.c_str(), (int)c->text.size(), &sz);
      ::SelectObject(dc, f);
    }
    int need = (column == 0 ? d.PartsOf(i, 0).contentLeft : 0) + 2 + sz.cx + 4;
    if (c && c->picture) {
      BITMAP bm{};
      ::GetObject(c->picture, sizeof bm, &bm);
      need += std::max<int>(bm.bmWidth, Impl::kPicture) + 2;
    }
    widest = std::max(widest, need);
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return widest;
}

void CSftTree::RecalcHorizontalExtent(int, int) {
  Impl& d = *m_pImpl;
  int extent = 0;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, d.font);
  for (int j = 1; j < (int)d.columns.size(); ++j) extent += std::max(d.columns[j].width, 0);
  int tree = d.columns.empty() ? 0 : std::max(d.columns[0].width, 0);
  for (int i = 0; i < (int)d.rows.size(); ++i) {
    const SftCell* c = d.FindCell(i, 0);
    SIZE sz{};
    if (c && !c->text.empty()) ::GetTextExtentPoint32(dc, c->text.c_str(), (int)c->text.size(), &sz);
    int need = d.PartsOf(i, 0).contentLeft + (c && c->picture ? Impl::kPicture + 2 : 0) + sz.cx + 4;
    tree = std::max(tree, need);
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  d.extent = extent + tree;
}

int CSftTree::GetHorizontalExtent() const { return m_pImpl->extent; }

// Settings ----------------------------------------------------------------------------------------

void CSftTree::SetDisableInput(BOOL bDisable) { m_pImpl->disableInput = bDisable != 0; }
BOOL CSftTree::GetDisableInput() const { return m_pImpl->disableInput; }
void CSftTree::SetShowHeader(BOOL bShow) { m_pImpl->showHeader = bShow != 0; Changed(); }
void CSftTree::SetTreeLineStyle(int style) { m_pImpl->treeLineStyle = style; Changed(); }
void CSftTree::SetShowButton0(BOOL bShow) { m_pImpl->showButton0 = bShow != 0; Changed(); }
void CSftTree::SetButtons(int buttonSet) { m_pImpl->buttonSet = buttonSet; Changed(); }
void CSftTree::SetShowTruncated(BOOL bShow) { m_pImpl->showTruncated = bShow != 0; Changed(); }
void CSftTree::SetNoFocusStyle(int style) { m_pImpl->noFocusStyle = style; Changed(); }
int CSftTree::GetNoFocusStyle() const { return m_pImpl->noFocusStyle; }
void CSftTree::SetSelectionStyle(int style) { m_pImpl->selectionStyle = style; Changed(); }
int CSftTree::GetSelectionStyle() const { return m_pImpl->selectionStyle; }
void CSftTree::SetReorderColumns(BOOL bAllow) { m_pImpl->reorderColumns = bAllow != 0; }
void CSftTree::SetBitmaps(HBITMAP collapsed, HBITMAP expanded, HBITMAP leaf) {
  m_pImpl->itemPictures[0] = collapsed;
  m_pImpl->itemPictures[1] = expanded;
  m_pImpl->itemPictures[2] = leaf;
  Changed();
}
void CSftTree::SetFlyby(BOOL bFlyby) { m_pImpl->flyby = bFlyby != 0; }
void CSftTree::SetOpenEnded(BOOL bOpenEnded) { m_pImpl->openEnded = bOpenEnded != 0; Changed(); }
void CSftTree::SetShowHeaderButtons(BOOL bShow) { m_pImpl->headerButtons = bShow != 0; }
void CSftTree::SetRowColText(LPCSTR text) { m_pImpl->rowColText = text ? text : ""; }
void CSftTree::SetRowColHeaderStyle(int style) { m_pImpl->rowColHeaderStyle = style; }
void CSftTree::SetRowColBitmap(HBITMAP picture) { m_pImpl->rowColPicture = picture; }
void CSftTree::SetRowColBitmapStyle(int style) { m_pImpl->rowColPictureStyle = style; }
void CSftTree::SetDragBitmaps(BOOL bDrag) { m_pImpl->dragBitmaps = bDrag != 0; }
void CSftTree::SetDragType(int type) { m_pImpl->dragType = type; }
void CSftTree::SetDropHighlightStyle(int style) { m_pImpl->dropHighlightStyle = style; }
void CSftTree::SetShowGrid(BOOL bShow) { m_pImpl->showGrid = bShow != 0; Changed(); }
void CSftTree::SetGridStyle(int style) { m_pImpl->gridStyle = style; Changed(); }

// Input ---------------------------------------------------------------------------------------------

int CSftTree::Impl::VisibleRowCount(const CWnd* wnd) const {
  CRect rc;
  if (wnd->GetSafeHwnd()) wnd->GetClientRect(&rc);
  return std::max(0, (rc.Height() - HeaderHeight()) / kRowHeight);
}

void CSftTree::Impl::UpdateScroll(CWnd* wnd) {
  if (!wnd->GetSafeHwnd() || !(wnd->GetStyle() & WS_VSCROLL)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, (int)ShownRows().size() - 1);
  si.nPage = (UINT)VisibleRowCount(wnd);
  si.nPos = top;
  ::SetScrollInfo(wnd->m_hWnd, SB_VERT, &si, FALSE);
}

// Applies a click's selection rule to the rows; true when the selection changed.
bool CSftTree::Impl::SelectByClick(int row, bool ctrl, bool shift, bool extended) {
  std::vector<bool> before(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) before[i] = rows[i].selected;
  if (extended && ctrl && !shift) {
    rows[row].selected = !rows[row].selected;
    anchor = row;
  } else if (extended && shift && anchor >= 0 && Valid(anchor)) {
    std::vector<int> shown = ShownRows();
    auto a = std::find(shown.begin(), shown.end(), anchor), b = std::find(shown.begin(), shown.end(), row);
    if (!ctrl)
      for (SftRow& r : rows) r.selected = false;
    if (a != shown.end() && b != shown.end()) {
      if (a > b) std::swap(a, b);
      for (auto it = a; it <= b; ++it) rows[*it].selected = true;
    } else {
      rows[row].selected = true;
    }
  } else {
    for (SftRow& r : rows) r.selected = false;
    rows[row].selected = true;
    anchor = row;
  }
  caret = row;
  for (size_t i = 0; i < rows.size(); ++i)
    if (before[i] != rows[i].selected) return true;
  return false;
}

void CSftTree::OnLButtonDown(UINT nFlags, CPoint point) {
  Impl& d = *m_pImpl;
  if (d.disableInput) return;
  if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
  CRect rc;
  GetClientRect(&rc);
  if (point.y < d.HeaderHeight()) {
    // A column's right edge starts resizing it; elsewhere the header is a button.
    for (int j = 0; j < (int)d.columns.size(); ++j) {
      int right = d.ColumnLeft(j, rc.Width()) + d.ColumnWidth(j, rc.Width());
      if (d.columns[j].width > 0 && std::abs(point.x - right) <= 3) {
        d.sizingColumn = j;
        d.sizingStartX = point.x;
        d.sizingStartWidth = d.columns[j].width;
        SetCapture();
        return;
      }
    }
    d.headerButton = CalcColumnFromPoint(point);
    if (d.headerButton >= 0 && d.headerButtons) Notify(SFTTREEN_HEADERCLICK);
    return;
  }
  int row = CalcIndexFromPointEx(point);
  if (row < 0) return;
  int left = d.ColumnLeft(0, rc.Width());
  Impl::TreeParts parts = d.PartsOf(row, left);
  bool inTree = CalcColumnFromPoint(point) == 0;
  if (inTree && d.showButton0 && d.HasDependents(row) && point.x >= parts.button.left &&
      point.x < parts.button.right) {
    d.caret = row;
    Changed();
    Notify(SFTTREEN_EXPANDBUTTON);
    return;
  }
  bool extended = (GetStyle() & SFTTREESTYLE_EXTENDEDSEL) != 0;
  bool changed = d.SelectByClick(row, (nFlags & MK_CONTROL) != 0, (nFlags & MK_SHIFT) != 0, extended);
  Changed();
  if (changed) Notify(SFTTREEN_SELCHANGE);
  bool onPicture = inTree && ((parts.itemPicture.right > parts.itemPicture.left && point.x >= parts.itemPicture.left &&
                               point.x < parts.itemPicture.right) ||
                              (parts.rowPicture.right > parts.rowPicture.left && point.x >= parts.rowPicture.left &&
                               point.x < parts.rowPicture.right));
  Notify(onPicture ? SFTTREEN_PICTURECLICK : SFTTREEN_CLICK);
  if (!onPicture) Notify(SFTTREEN_CLICK2);
  d.pressedRow = row;
}

void CSftTree::OnLButtonUp(UINT, CPoint point) {
  Impl& d = *m_pImpl;
  d.pressedRow = -1;
  if (d.dragging) {
    // The drop row becomes the caret row; the owner moves what it drags.
    d.dragging = false;
    d.dragType = 0;
    ::ReleaseCapture();
    int row = CalcIndexFromPointEx(point);
    if (row < 0) {
      std::vector<int> shown = d.ShownRows();
      if (!shown.empty()) row = point.y < d.HeaderHeight() ? shown.front() : shown.back();
    }
    if (row >= 0) d.caret = row;
    Changed();
    Notify(SFTTREEN_DROP);
    return;
  }
  if (d.sizingColumn < 0) return;
  d.sizingColumn = -1;
  ::ReleaseCapture();
  Notify(SFTTREEN_COLUMNSCHANGED);
}

void CSftTree::OnMouseMove(UINT nFlags, CPoint point) {
  Impl& d = *m_pImpl;
  if ((nFlags & MK_LBUTTON) && d.pressedRow >= 0 && !d.dragging && d.sizingColumn < 0 &&
      CalcIndexFromPointEx(point) != d.pressedRow) {
    // Leaving the pressed row starts a drag when the owner sets a drag type.
    d.pressedRow = -1;
    Notify(SFTTREEN_BEGINDRAG);
    if (d.dragType != 0) {
      d.dragging = true;
      SetCapture();
    }
    return;
  }
  if (d.sizingColumn >= 0 && d.sizingColumn < (int)d.columns.size()) {
    d.columns[d.sizingColumn].width = std::max(4, d.sizingStartWidth + point.x - d.sizingStartX);
    Changed();
    return;
  }
  if (!d.disableInput && d.flyby && point.y >= d.HeaderHeight()) Notify(SFTTREEN_HOVER);
}

void CSftTree::OnLButtonDblClk(UINT, CPoint point) {
  Impl& d = *m_pImpl;
  if (d.disableInput || point.y < d.HeaderHeight()) return;
  int row = CalcIndexFromPointEx(point);
  if (row < 0) return;
  d.caret = row;
  Notify(SFTTREEN_ACTIVATE);
}

void CSftTree::OnRButtonDown(UINT, CPoint point) {
  Impl& d = *m_pImpl;
  if (d.disableInput) return;
  if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
  // The row under the mouse becomes the caret row; the selection stays.
  int row = point.y >= d.HeaderHeight() ? CalcIndexFromPointEx(point) : -1;
  if (row >= 0) {
    d.caret = row;
    Changed();
  }
  Notify(SFTTREEN_RBUTTONCLICK);
}

BOOL CSftTree::OnMouseWheel(UINT, short zDelta, CPoint) {
  OnVScroll(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
  return TRUE;
}

void CSftTree::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  Impl& d = *m_pImpl;
  int count = (int)d.ShownRows().size(), page = std::max(1, d.VisibleRowCount(this));
  int top = d.top;
  switch (nSBCode) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = count; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = (int)nPos; break;
    default: return;
  }
  d.top = std::clamp(top, 0, std::max(0, count - page));
  Changed();
}

void CSftTree::OnKeyDown(UINT nChar, UINT, UINT) {
  Impl& d = *m_pImpl;
  if (d.disableInput) return;
  if (nChar == VK_RETURN) {
    if (d.caret >= 0) Notify(SFTTREEN_ACTIVATE);
    return;
  }
  std::vector<int> shown = d.ShownRows();
  if (shown.empty()) return;
  int k = (int)(std::find(shown.begin(), shown.end(), d.caret) - shown.begin());
  int page = std::max(1, d.VisibleRowCount(this));
  switch (nChar) {
    case VK_UP: k = k >= (int)shown.size() ? 0 : k - 1; break;
    case VK_DOWN: k = k >= (int)shown.size() ? 0 : k + 1; break;
    case VK_PRIOR: k -= page; break;
    case VK_NEXT: k += page; break;
    case VK_HOME: k = 0; break;
    case VK_END: k = (int)shown.size() - 1; break;
    default: return;
  }
  int row = shown[std::clamp(k, 0, (int)shown.size() - 1)];
  bool shift = ::GetKeyState(VK_SHIFT) < 0;
  bool extended = (GetStyle() & SFTTREESTYLE_EXTENDEDSEL) != 0;
  bool changed = d.SelectByClick(row, false, shift, extended);
  MakeRowVisible(row);
  if (changed) Notify(SFTTREEN_SELCHANGE);
}

UINT CSftTree::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CSftTree::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Impl& d = *m_pImpl;
  int count = (int)d.ShownRows().size();
  d.top = std::clamp(d.top, 0, std::max(0, count - std::max(1, d.VisibleRowCount(this))));
  Changed();
}
