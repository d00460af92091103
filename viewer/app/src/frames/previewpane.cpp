// The bookmark preview pane: the bookmark model, its owner-drawn list and
// the pane's own splitter column.
#include <win32/utf8.h>
#include <afxcursors.h>
#include <DOLVControl.h>
#include <NyxDocs.h>
#include <NyxPreviewPane.h>
#include <NyxSplash.h>
#include <NyxView.h>

#include <algorithm>
#include <cstring>

#ifndef SHIFTJIS_CHARSET
#define SHIFTJIS_CHARSET 128
#endif

namespace {

constexpr int kGlyph = 15;           // glyph and picture cells, pixels
constexpr int kTitleLength = 260;    // UTF-16 units of a title
constexpr int kTargetLength = 1024;  // bytes of a target

// The pane's own cursor pictures; the system cursor when one is missing.
HCURSOR CursorOr(int id, LPCSTR fallback) {
  // The cursors must be registered before the lookup below, which goes by id.
  NyxRegisterAppCursors();
  HCURSOR c = AfxLoadCursor(UINT(id));
  return c ? c : ::LoadCursorA(nullptr, fallback);
}

HFONT PaneFont(int weight) {
  // A positive height is the cell height, so a text line is as tall as a 15-pixel glyph.
  // Double-byte systems get a face and character set that can show their characters.
  BOOL dbcs = ::GetSystemMetrics(SM_DBCSENABLED);
  return ::CreateFontA(kGlyph, 0, 0, 0, weight, FALSE, FALSE, FALSE, dbcs ? SHIFTJIS_CHARSET : ANSI_CHARSET,
                       OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       dbcs ? "MS Gothic" : "MS Sans Serif");
}

// A bitmap of the program's resources drawn at (x, y), 15 by 15; false when
// the program has no such picture.
bool DrawResourceBitmap(HDC hdc, int id, int x, int y) {
  HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
  if (!bmp) return false;
  HDC mem = ::CreateCompatibleDC(hdc);
  HGDIOBJ old = ::SelectObject(mem, bmp);
  ::BitBlt(hdc, x, y, kGlyph, kGlyph, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(bmp);
  return true;
}

// The pictures drawn when the program carries none: a boxed plus or minus,
// and a bookmark ribbon.
void DrawGlyph(HDC hdc, int id, int x, int y) {
  // Ids the fallback knows are 135 for the ribbon and 132 for the plus; any other id draws the
  // minus.
  if (DrawResourceBitmap(hdc, id, x, y)) return;
  HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
  if (id == 135) {
    HBRUSH brush = ::CreateSolidBrush(RGB(0x20, 0x60, 0xC0));
    // The old brush is kept because a brush must be selected out of the device context before it
    // can be deleted. The stock pen and white brush need no deletion.
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    POINT ribbon[5] = {{x + 4, y + 2}, {x + 11, y + 2}, {x + 11, y + 13}, {x + 7, y + 9}, {x + 4, y + 13}};
    ::Polygon(hdc, ribbon, 5);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(brush);
  } else {
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(WHITE_BRUSH));
    ::Rectangle(hdc, x + 3, y + 3, x + 12, y + 12);
    ::SelectObject(hdc, oldBrush);
    ::MoveToEx(hdc, x + 5, y + 7, nullptr);
    ::LineTo(hdc, x + 10, y + 7);
    if (id == 132) {
      ::MoveToEx(hdc, x + 7, y + 5, nullptr);
      ::LineTo(hdc, x + 7, y + 10);
    }
  }
  ::SelectObject(hdc, oldPen);
}

}  // namespace

// ---- bookmark model ------------------------------------------------------------------------

CPreviewBMarks::CPreviewBMarks() {
  // The constructor creates both fonts once for all rows; the destructor deletes them, so drawing
  // code must only borrow them.
  m_hCollapsedCursor = CursorOr(141, IDC_ARROW);
  m_hExpandedCursor = CursorOr(142, IDC_ARROW);
  m_hTextCursor = CursorOr(143, IDC_IBEAM);
  m_hNormalFont = PaneFont(FW_NORMAL);
  m_hBoldFont = PaneFont(FW_BOLD);
}

CPreviewBMarks::~CPreviewBMarks() {
  Clear();
  if (m_hNormalFont) ::DeleteObject(m_hNormalFont);
  if (m_hBoldFont) ::DeleteObject(m_hBoldFont);
}

// Leaves an empty model that can be filled again or destroyed, and can be called repeatedly. Row
// numbers and record pointers handed out earlier are invalid afterwards.
void CPreviewBMarks::Clear() {
  if (m_hBlock) {
    ::GlobalUnlock(m_hBlock);
    ::GlobalFree(m_hBlock);
  }
  m_hBlock = nullptr;
  m_pRecords = nullptr;
  m_nRecords = 0;
  delete[] m_pVisible;
  m_pVisible = nullptr;
  m_nVisible = m_nVisibleCapacity = 0;
  m_nWidest = 0;
}

// Keeps its own copy of the records, which must be in document order with each child after its
// parent. The source must not be this model's own block, because Clear frees that before the copy
// is made. A null or empty input just clears the model.
void CPreviewBMarks::SetRecords(const PAN_BOOKMARK* records, int count) {
  Clear();
  if (!records || count <= 0) return;
  m_hBlock = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(PAN_BOOKMARK) * size_t(count));
  if (!m_hBlock) return;
  // The block stays locked until Clear, which is what keeps m_pRecords valid between calls.
  m_pRecords = static_cast<PAN_BOOKMARK*>(::GlobalLock(m_hBlock));
  if (!m_pRecords) {
    ::GlobalFree(m_hBlock);
    m_hBlock = nullptr;
    return;
  }
  std::memcpy(m_pRecords, records, sizeof(PAN_BOOKMARK) * size_t(count));
  m_nRecords = count;
  // Holds record indexes in display order. A record appears at most once, so room for all records
  // is enough for any combination of open rows.
  m_pVisible = new int[size_t(count)];
  m_nVisibleCapacity = count;
  // A record shows when every ancestor is expanded.
  std::vector<std::pair<int, bool>> ancestors;  // level, expanded
  // Counts the ancestors on the stack that are not expanded; a record is visible only at zero.
  // With levels 0, 1, 2, 1, 0 and states 1, 0, 2, 2, 2 the visible records are 0, 1, 3 and 4:
  // record 2 is hidden by its collapsed parent 1.
  int closed = 0;
  for (int i = 0; i < count; ++i) {
    int level = m_pRecords[i].nLevel;
    // Records at the same or a deeper level cannot be ancestors of this one, so they are dropped
    // and their share of the closed count is taken back.
    while (!ancestors.empty() && ancestors.back().first >= level) {
      closed -= ancestors.back().second ? 0 : 1;
      ancestors.pop_back();
    }
    if (closed == 0) m_pVisible[m_nVisible++] = i;
    // State 1 is expanded, 0 collapsed and 2 a row that cannot be toggled. State 2 counts as not
    // open too, which does no harm to its siblings, as the loop above pops it first.
    bool open = m_pRecords[i].nState == 1;
    ancestors.emplace_back(level, open);
    closed += open ? 0 : 1;
  }
}

// Turns a list row into a record index, or -1 for a row out of range, such as the -1 of an empty
// selection. The other row methods rely on this check.
int CPreviewBMarks::RecordOfRow(int row) const {
  if (row < 0 || row >= m_nVisible) return -1;
  int r = m_pVisible[row];
  return r >= 0 && r < m_nRecords ? r : -1;
}

const PAN_BOOKMARK* CPreviewBMarks::RowRecord(int row) const {
  int r = RecordOfRow(row);
  return r < 0 ? nullptr : &m_pRecords[r];
}

int CPreviewBMarks::RowLevel(int row) const {
  const PAN_BOOKMARK* b = RowRecord(row);
  return b ? b->nLevel : 0;
}

int CPreviewBMarks::RowState(int row) const {
  const PAN_BOOKMARK* b = RowRecord(row);
  // A missing row answers like one without children, so callers neither toggle it nor give it a
  // toggle cursor.
  return b ? b->nState : 2;
}

std::string CPreviewBMarks::RowTitle(int row) const {
  const PAN_BOOKMARK* b = RowRecord(row);
  // The length limits the read to the fixed field even if the title fills it without a terminator.
  return b ? nyx::win32::utf16FieldToUtf8(b->szName, kTitleLength) : std::string();
}

std::string CPreviewBMarks::RowTarget(int row) const {
  const PAN_BOOKMARK* b = RowRecord(row);
  // Bounded by the field size for the same reason; the text ends at the first zero byte or after
  // 1024 bytes.
  return b ? std::string(b->szTarget, strnlen(b->szTarget, kTargetLength)) : std::string();
}

// Removes the rows below this one up to the next row at its level or above, and returns how many
// went. With visible records 0, 1, 3, 4 at levels 0, 1, 1, 0, collapsing row 0 removes two and
// leaves 0 and 4.
int CPreviewBMarks::Collapse(int row) {
  PAN_BOOKMARK* b = const_cast<PAN_BOOKMARK*>(RowRecord(row));
  if (!b || b->nState != 1) return 0;
  int end = row + 1;
  while (end < m_nVisible && m_pRecords[m_pVisible[end]].nLevel > b->nLevel) ++end;
  int removed = end - row - 1;
  std::copy(m_pVisible + end, m_pVisible + m_nVisible, m_pVisible + row + 1);
  m_nVisible -= removed;
  // Only this record's state changes. Open descendants keep theirs, so a later Expand brings the
  // branch back as it was.
  b->nState = 0;
  // The widest title may just have gone, so the width is measured again as rows are drawn.
  m_nWidest = 0;
  return removed;
}

// Rebuilds the visible part of the branch from the records, because hidden rows leave no trace in
// the row array. Nested collapsed branches stay closed. Returns the number of rows added, which
// the list uses to add as many of its own.
int CPreviewBMarks::Expand(int row) {
  int r = RecordOfRow(row);
  if (r < 0 || m_pRecords[r].nState != 0) return 0;
  int level = m_pRecords[r].nLevel;
  std::vector<int> shown;
  std::vector<std::pair<int, bool>> ancestors;  // below the clicked row
  int closed = 0;
  // The branch ends at the first record that is not deeper than the clicked one.
  for (int i = r + 1; i < m_nRecords && m_pRecords[i].nLevel > level; ++i) {
    int l = m_pRecords[i].nLevel;
    while (!ancestors.empty() && ancestors.back().first >= l) {
      closed -= ancestors.back().second ? 0 : 1;
      ancestors.pop_back();
    }
    if (closed == 0) shown.push_back(i);
    bool open = m_pRecords[i].nState == 1;
    ancestors.emplace_back(l, open);
    closed += open ? 0 : 1;
  }
  InsertRows(row + 1, shown);
  m_pRecords[r].nState = 1;
  m_nWidest = 0;
  return int(shown.size());
}

void CPreviewBMarks::InsertRows(int at, const std::vector<int>& records) {
  int n = int(records.size());
  if (m_nVisible + n > m_nVisibleCapacity) {
    int capacity = std::max(m_nVisible + n, m_nRecords);
    int* grown = new int[size_t(capacity)];
    // The rows are copied before the old array is released; capacity and pointer then change
    // together.
    std::copy(m_pVisible, m_pVisible + m_nVisible, grown);
    delete[] m_pVisible;
    m_pVisible = grown;
    m_nVisibleCapacity = capacity;
  }
  // Shifts the tail right to open a gap. Source and target overlap, so the copy must run from the
  // back or it would overwrite rows not yet moved.
  std::copy_backward(m_pVisible + at, m_pVisible + m_nVisible, m_pVisible + m_nVisible + n);
  std::copy(records.begin(), records.end(), m_pVisible + at);
  m_nVisible += n;
}

// ---- list ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPreviewListBox, CListBox)
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CPreviewListBox::CPreviewListBox() = default;
CPreviewListBox::~CPreviewListBox() = default;

// The list box holds one empty string per visible row; the texts come from the model at drawing
// time. List indexes and model rows must therefore stay equal in number and order.
void CPreviewListBox::RefillRows() {
  if (!GetSafeHwnd()) return;
  SetRedraw(FALSE);
  ResetContent();
  for (int i = 0; i < m_marks.GetVisibleCount(); ++i) AddString("");
  SetRedraw(TRUE);
  Invalidate();
}

void CPreviewListBox::SetBookmarks(const PAN_BOOKMARK* records, int count) {
  m_marks.SetRecords(records, count);
  RefillRows();
}

// Changes the model first and then adds or removes the same number of list rows, keeping the two
// in step. Without a window only the model changes. Returns the number of rows changed.
int CPreviewListBox::ToggleRow(int row) {
  int state = m_marks.RowState(row);
  if (state == 2 || m_marks.RecordOfRow(row) < 0) return 0;
  bool window = GetSafeHwnd() != nullptr;
  if (window) SetRedraw(FALSE);
  int changed = 0;
  if (state == 1) {
    changed = m_marks.Collapse(row);
    // Deleting moves the following rows up, so the next one to go is again at row + 1.
    for (int i = 0; window && i < changed; ++i) DeleteString(UINT(row + 1));
  } else {
    changed = m_marks.Expand(row);
    // The inserted strings are all empty, so adding them at the same place needs no particular
    // order.
    for (int i = 0; window && i < changed; ++i) InsertString(row + 1, "");
  }
  if (window) {
    SetRedraw(TRUE);
    Invalidate();
  }
  return changed;
}

void CPreviewListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  CRect rc;
  if (GetSafeHwnd()) GetWindowRect(&rc);
  // Only the width is set; the row height stays as it arrived in the structure.
  mis->itemWidth = UINT(rc.Width());
}

void CPreviewListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty list can ask for drawing with an item number of -1, which has no row behind it.
  if (dis->itemID == 0xFFFF || dis->itemID == UINT(-1)) return;
  int row = int(dis->itemID);
  const PAN_BOOKMARK* b = m_marks.RowRecord(row);
  if (!b) return;
  HDC hdc = dis->hDC;
  RECT rc = dis->rcItem;
  int x0 = rc.left, level = b->nLevel;
  // Two glyph cells come before the title, one for the toggle box and one for the bookmark, plus
  // one cell per level. At level 2 the bookmark starts at x0 + 45 and the title at x0 + 60.
  int textX = x0 + 2 * kGlyph + kGlyph * level;
  // Font, colours and background mode changed below are undone by the matching RestoreDC.
  int saved = ::SaveDC(hdc);
  if (dis->itemState & ODS_SELECTED) {
    // The highlight covers the title area only, not the toggle box and bookmark.
    RECT fill{textX, rc.top, rc.right, rc.bottom};
    HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
    ::FillRect(hdc, &fill, brush);
    ::DeleteObject(brush);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    HBRUSH brush = ::CreateSolidBrush(::GetBkColor(hdc));
    ::FillRect(hdc, &rc, brush);
    ::DeleteObject(brush);
  }
  if (b->nState != 2) DrawGlyph(hdc, b->nState == 1 ? 133 : 132, x0, rc.top);
  DrawGlyph(hdc, 135, x0 + kGlyph + kGlyph * level, rc.top);
  std::string title = m_marks.RowTitle(row);
  ::SelectObject(hdc, b->nState == 2 ? m_marks.m_hNormalFont : m_marks.m_hBoldFont);
  ::SetBkMode(hdc, TRANSPARENT);
  ::TextOutA(hdc, textX, rc.top, title.c_str(), int(title.size()));
  // Measured while the row's font is still selected; bold and normal titles differ in width.
  SIZE size{};
  ::GetTextExtentPoint32A(hdc, title.c_str(), int(title.size()), &size);
  ::RestoreDC(hdc, saved);
  int end = textX + size.cx;
  // The scroll range grows as wider rows are drawn, so it reflects only rows drawn since the last
  // reset.
  if (end > m_marks.m_nWidest) {
    m_marks.m_nWidest = end;
    if (GetSafeHwnd()) SetHorizontalExtent(end);
  }
}

BOOL CPreviewListBox::OnSetCursor(CWnd*, UINT, UINT) {
  POINT pt{};
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  HCURSOR cursor = ::LoadCursorA(nullptr, IDC_ARROW);
  // Rows are searched from the top visible one and the loop stops once a row starts below the
  // pointer. Below the last row the plain arrow remains.
  for (int row = GetTopIndex(); row >= 0 && row < GetCount(); ++row) {
    RECT rc{};
    if (GetItemRect(row, &rc) == LB_ERR || rc.top > pt.y) break;
    if (pt.y >= rc.bottom) continue;
    if (pt.x > kGlyph && pt.x < rc.right) {
      cursor = m_marks.m_hTextCursor;
    } else if (pt.x <= kGlyph) {
      int state = m_marks.RowState(row);
      if (state == 1) cursor = m_marks.m_hExpandedCursor;
      else if (state == 0) cursor = m_marks.m_hCollapsedCursor;
    }
    break;
  }
  ::SetCursor(cursor);
  // TRUE ends the message here, so default handling does not replace the cursor just set.
  return TRUE;
}

void CPreviewListBox::OnLButtonDown(UINT flags, CPoint point) {
  // Only the first 15 pixels, 0 to 14, toggle a row, whatever its level, as the toggle box is not
  // indented.
  if (point.x <= kGlyph - 1) {
    for (int row = GetTopIndex(); row >= 0 && row < GetCount(); ++row) {
      RECT rc{};
      if (GetItemRect(row, &rc) == LB_ERR || rc.top > point.y) break;
      if (point.y >= rc.bottom) continue;
      if (m_marks.RowState(row) != 2) {
        ToggleRow(row);
        // Returning without the base handler keeps the click from selecting the row, which would
        // follow its bookmark.
        return;
      }
      break;
    }
  }
  CListBox::OnLButtonDown(flags, point);
}

// The click is still delivered, but it does not activate the list's window.
int CPreviewListBox::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

// ---- pane ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPreviewWnd, CWnd)

BEGIN_MESSAGE_MAP(CPreviewWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_LBN_SELCHANGE(CPreviewWnd::kListId, &CPreviewWnd::OnSelChangeList)
END_MESSAGE_MAP()

int CPreviewWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CRect rc;
  GetClientRect(&rc);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                LBS_NOINTEGRALHEIGHT;
  // A failed list makes the handler return -1, which cancels creation of the pane as well.
  return m_list.Create(style, rc, this, kListId) ? 0 : -1;
}

void CPreviewWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A size message can arrive before the list has been created.
  if (m_list.GetSafeHwnd()) m_list.MoveWindow(0, 0, cx, cy);
}

CSplitterWnd* CPreviewWnd::GetSplitter() const { return dynamic_cast<CSplitterWnd*>(GetParent()); }

// Finds the pane's position in the splitter's first row, or -1 if it is not there or has no
// splitter as parent.
int CPreviewWnd::GetOwnColumn() const {
  CSplitterWnd* split = GetSplitter();
  if (!split) return -1;
  for (int col = 0; col < split->GetColumnCount(); ++col)
    if (split->GetPane(0, col) == this) return col;
  return -1;
}

BOOL CPreviewWnd::IsPaneShown() {
  CSplitterWnd* split = GetSplitter();
  int col = GetOwnColumn();
  if (!split || col < 0) return FALSE;
  int cur = 0, min = 0;
  split->GetColumnInfo(col, cur, min);
  // The minimum width is the marker for a hidden pane, not the current width. ShowPane sets this
  // value when hiding, so other code must not use it as the minimum of a shown column.
  return min != kCollapsedMinWidth;
}

// Returns whether the pane was shown before the call. If it already has the wanted state, nothing
// is laid out again.
BOOL CPreviewWnd::ShowPane(BOOL show) {
  BOOL shown = IsPaneShown();
  if (!show == !shown) return show;
  CSplitterWnd* split = GetSplitter();
  int col = GetOwnColumn();
  if (!split || col < 0) return shown;
  if (show) {
    int width = m_nSavedWidth > 0 ? m_nSavedWidth : kFirstWidth;
    split->SetColumnInfo(col, width, width);
  } else {
    int cur = 0, min = 0;
    split->GetColumnInfo(col, cur, min);
    // Read before the column is set to zero, so that a pane hidden at 180 pixels comes back at
    // 180. The default width serves until there is a saved one.
    m_nSavedWidth = cur;
    split->SetColumnInfo(col, 0, kCollapsedMinWidth);
  }
  // Setting column sizes alone does not move the panes; the new layout has to be applied.
  split->RecalcLayout();
  return shown;
}

void CPreviewWnd::LoadBookmarks(CDOLVControl* control) {
  std::vector<PAN_BOOKMARK> marks;
  if (control && control->GetSafeHwnd()) {
    try {
      // The first call, without a buffer, asks for the count; the second fills a buffer of that
      // size.
      int count = int(control->GetBookmarks(nullptr, 0));
      if (count > 0) {
        marks.resize(size_t(count));
        control->GetBookmarks(marks.data(), count);
      }
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      // Drops a partly filled buffer, so after an error the pane shows an empty list instead of
      // incomplete records or those of the previous document.
      marks.clear();
    }
  }
  m_list.SetBookmarks(marks.data(), int(marks.size()));
}

void CPreviewWnd::OnSelChangeList() {
  CFrameWnd* frame = GetParentFrame();
  CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
  CNyxView* view = doc ? FindNyxViewOfDoc(doc) : nullptr;
  int row = m_list.GetCurSel();
  if (view) {
    CPreviewBMarks& marks = m_list.Model();
    if (marks.GetVisibleCount() > 0 && marks.RecordOfRow(row) >= 0) {
      // The target is copied out of the model, so the pointer passed on does not depend on the
      // records staying loaded.
      std::string target = marks.RowTarget(row);
      view->FollowHyperlink(target.c_str(), 0);
    } else {
      view->FollowHyperlink(nullptr, 0);
    }
  }
  // The selection serves only as a click signal and is cleared at once. Setting it from code sends
  // no new selection message, so this handler is not entered again.
  m_list.SetCurSel(-1);
}

// Works only for a view placed directly in the splitter, and looks for the pane in the first row.
// Null means that the view has no preview pane there.
CPreviewWnd* CPreviewWnd::FindOfView(CWnd* view) {
  CSplitterWnd* split = view ? dynamic_cast<CSplitterWnd*>(view->GetParent()) : nullptr;
  if (!split) return nullptr;
  for (int col = 0; col < split->GetColumnCount(); ++col)
    if (auto* pane = dynamic_cast<CPreviewWnd*>(split->GetPane(0, col))) return pane;
  return nullptr;
}
