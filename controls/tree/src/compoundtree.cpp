// The compound grid of the ECAD tabs and its transparent captions.
#include "compoundtree.h"

#include <baseio.h>
#include <uilang.h>

#include <vector>

#include "treedlg.h"
#include "treeresources.h"

// Shows two grids as one control: the object is the upper grid and owns the lower one, which its
// constructor takes over from the page. Methods with a lower flag pick the window through Grid and
// the column list through List, and both fall back to the upper side when there is no lower grid.
// The column lists are snapshots that must be rebuilt after the columns change. ShowGrids sets the
// first split, and OnSize then makes the lower part follow the upper grid's bottom edge.
IMPLEMENT_DYNAMIC(CCompoundSftTree, CSftTree)

BEGIN_MESSAGE_MAP(CCompoundSftTree, CSftTree)
ON_WM_SIZE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTranspStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CTranspStatic::OnPaint() {
  CPaintDC dc(this);
  CString text;
  GetWindowText(text);
  CRect rc;
  GetClientRect(&rc);
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  // WM_GETFONT gives null when the label uses the system font; the DC then keeps its own font and
  // nothing has to be put back.
  HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &rc, 0);
  if (old) dc.SelectObject(old);
}

CCompoundSftTree::CCompoundSftTree(TREEID id, CTreeDlg* pPage) : m_nTreeId(id), m_pPage(pPage) {
  // Without a page there are no captions and no lower grid, and the lower flags lead to this grid.
  if (!pPage) return;
  // The captions are the library's own texts.
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(NyxTreeInstance());
  // An id other than TREE_COMPONENTS is treated as the nets tab.
  bool components = id == TREE_COMPONENTS;
  CString upper = CTranslationUtils::sTranslate(components ? "IDS_TAB_COMPONENTS" : "IDS_TAB_NETS");
  CString lower = CTranslationUtils::sTranslate(components ? "IDS_CAPTION_COMPONENT_ASSOC" : "IDS_CAPTION_NET_ASSOC");
  AfxSetResourceHandle(previous);
  TREEID lowerId = components ? TREE_COMPONENT_ASSOC : TREE_NET_ASSOC;
  if (pPage->CreateTreeCtrl(lowerId)) {
    m_pLower = pPage->GetTreeCtrl(lowerId);
    // The compound grid holds the lower grid from now on, not the page.
    pPage->DetachTreeCtrl(lowerId);
  }
  // The upper list is not filled here, because this grid has no window yet in its own constructor;
  // RebuildUpperColumnInfo is a separate, later call.
  RebuildLowerColumnInfo();
  // The 15 by 15 rectangle is a placeholder; ShowGrids and OnSize give the captions their real
  // places.
  m_upperCaption.Create(upper, 0x5000000B, CRect(0, 0, 15, 15), pPage, 0xFFFF);
  m_lowerCaption.Create(lower, 0x5000000B, CRect(0, 0, 15, 15), pPage, 0xFFFF);
}

CCompoundSftTree::~CCompoundSftTree() {
  // The page class keeps a static pointer to a compound grid, which would dangle after this object
  // is gone.
  if (CTreeDlg::s_pLastCompound == this) CTreeDlg::s_pLastCompound = nullptr;
  if (m_pLower) {
    if (m_pLower->GetSafeHwnd()) m_pLower->DestroyWindow();
    delete m_pLower;
  }
  if (m_upperCaption.GetSafeHwnd()) m_upperCaption.DestroyWindow();
  if (m_lowerCaption.GetSafeHwnd()) m_lowerCaption.DestroyWindow();
}

CSftTree* CCompoundSftTree::Grid(int lower) { return lower && m_pLower ? m_pLower : this; }

int CCompoundSftTree::GetColumnsActive(tagColumnEx* columns) { return Grid(m_bLowerActive)->GetColumns(columns); }

BOOL CCompoundSftTree::SetColumnsActive(int count, const tagColumnEx* columns) {
  return Grid(m_bLowerActive)->SetColumns(count, columns);
}

int CCompoundSftTree::GetHeaderButtonOf(int lower) { return Grid(lower)->GetHeaderButton(); }

BOOL CCompoundSftTree::SortDependentsOf(int column, SFTTREE_SORTPROC compare, int lower) {
  return Grid(lower)->SortDependents(-1, column, compare);
}

int CCompoundSftTree::FindRowByName(LPCSTR name, int lower) {
  CSftTree* grid = Grid(lower);
  // The name is compared with the last column, so in a grid of 4 columns with column 3. A null
  // name counts as empty and finds the first row whose last cell is empty.
  int last = grid->GetColumns() - 1;
  for (int row = 0; row < grid->GetCount(); ++row) {
    char buf[260];
    grid->GetText(row, last, buf, sizeof buf);
    if (PanStrcmp(buf, name ? name : "") == 0) return row;
  }
  return -1;
}

void CCompoundSftTree::ResetContentOf(int lower) { Grid(lower)->ResetContent(); }
int CCompoundSftTree::SetSelOf(int row, BOOL select, int lower) { return Grid(lower)->SetSel(row, select); }
int CCompoundSftTree::GetSelCountOf(int lower) { return Grid(lower)->GetSelCount(); }
void CCompoundSftTree::SetCtlColorsOf(const tagTreeColors* colors, int lower) { Grid(lower)->SetCtlColors(colors); }
void CCompoundSftTree::GetCtlColorsOf(tagTreeColors* colors, int lower) { Grid(lower)->GetCtlColors(colors); }

int CCompoundSftTree::GetColumnInfoCount(int lower) { return (int)List(lower).GetSize(); }

int CCompoundSftTree::GetColumnDataType(int column, int lower) {
  auto& list = List(lower);
  // A column outside the list reads as 0, the same value as the text type.
  return column >= 0 && column < list.GetSize() ? list[column].m_nDataType : 0;
}

int CCompoundSftTree::GetColumnAscending(int column, int lower) {
  auto& list = List(lower);
  return column >= 0 && column < list.GetSize() ? list[column].m_bAscending : 0;
}

void CCompoundSftTree::SetColumnDataType(int column, int type, int lower) {
  auto& list = List(lower);
  if (column >= 0 && column < list.GetSize()) list[column].m_nDataType = type;
}

void CCompoundSftTree::ToggleColumnAscending(int column, int lower) {
  auto& list = List(lower);
  if (column >= 0 && column < list.GetSize()) list[column].m_bAscending = !list[column].m_bAscending;
}

int CCompoundSftTree::GetColumnWidth(int column) {
  auto& list = List(m_bLowerActive);
  return column >= 0 && column < list.GetSize() ? list[column].m_nWidth : 0;
}

void CCompoundSftTree::Rebuild(CSftTree* grid, CArray<CColumnInfo, const CColumnInfo&>& list) {
  if (!grid) return;
  std::vector<tagColumnEx> cols = ColumnsOf(grid);
  CArray<CColumnInfo, const CColumnInfo&> old;
  // The data types and directions live in this list and not in the grid, so they are saved before
  // the list is emptied. They are carried over by position: when 3 columns become 4, the first
  // three keep theirs and the fourth starts as ascending text.
  old.Copy(list);
  list.RemoveAll();
  for (int j = 0; j < (int)cols.size(); ++j) {
    CColumnInfo info;
    info.m_nColumn = j;
    info.m_nWidth = cols[j].width;
    info.m_strTitle = cols[j].lpszTitle ? cols[j].lpszTitle : "";
    // Zero width alone does not make a column hidden; its flags must be nonzero too.
    info.m_bHidden = cols[j].width == 0 && cols[j].wFlags != 0;
    info.m_nDataType = j < old.GetSize() ? old[j].m_nDataType : 0;
    info.m_bAscending = j < old.GetSize() ? old[j].m_bAscending : 1;
    list.SetAtGrow(j, info);
  }
}

void CCompoundSftTree::RebuildUpperColumnInfo() { Rebuild(this, m_upperColumns); }
void CCompoundSftTree::RebuildLowerColumnInfo() {
  if (m_pLower) Rebuild(m_pLower, m_lowerColumns);
}

void CCompoundSftTree::SetCaptionFont(CFont* pFont) {
  WPARAM font = (WPARAM)(pFont ? (HFONT)*pFont : nullptr);
  if (m_upperCaption.GetSafeHwnd()) m_upperCaption.SendMessage(WM_SETFONT, font, TRUE);
  if (m_lowerCaption.GetSafeHwnd()) m_lowerCaption.SendMessage(WM_SETFONT, font, TRUE);
}

CRect CCompoundSftTree::Area() {
  CRect rc;
  m_pPage->GetClientRect(&rc);
  // The pane flag selects a thin even margin. Without it a page of 300 by 400 leaves the area from
  // (7, 7) to (292, 370).
  if (m_nPaneFlag) rc.DeflateRect(3, 3);
  else rc.DeflateRect(7, 7, 8, 30);
  return rc;
}

namespace {
void Place(CWnd& wnd, int l, int t, int r, int b) {
  if (!wnd.GetSafeHwnd()) return;
  // Sizes are clamped at zero, since a small page can put the right or bottom edge before the left
  // or top one.
  wnd.SetWindowPos(&CWnd::wndTop, l, t, std::max(0, r - l), std::max(0, b - t), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
}  // namespace

void CCompoundSftTree::ShowGrids(int show) {
  CWnd* parts[] = {this, m_pLower, &m_upperCaption, &m_lowerCaption};
  for (CWnd* w : parts)
    if (w && w->GetSafeHwnd()) w->ShowWindow(SW_HIDE);
  if (!show || !m_pPage || !m_pPage->GetSafeHwnd()) {
    // With no page window there is no area to divide, so this grid is shown where it stands.
    if (show && GetSafeHwnd()) ShowWindow(SW_SHOW);
    return;
  }
  CRect a = Area();
  // The upper caption and grid get three fifths of the height. With 300 pixels c is 180: caption 0
  // to 15, upper grid 15 to 180, lower caption 180 to 195, lower grid 195 to 300.
  int c = a.Height() * 3 / 5;
  Place(m_upperCaption, a.left, a.top, a.right, a.top + 15);
  Place(*this, a.left, a.top + 15, a.right, a.top + c);
  Place(m_lowerCaption, a.left, a.top + c, a.right, a.top + c + 15);
  if (m_pLower) Place(*m_pLower, a.left, a.top + c + 15, a.right, a.bottom);
}

void CCompoundSftTree::OnSize(UINT nType, int cx, int cy) {
  CSftTree::OnSize(nType, cx, cy);
  if (!m_pPage || !m_pLower || !m_pPage->GetSafeHwnd() || !IsWindowVisible()) return;
  CRect a = Area();
  CRect mine;
  GetWindowRect(&mine);
  m_pPage->ScreenToClient(&mine);
  // The upper grid's bottom edge is the split and may not pass the area. With the edge at 200 and
  // the area ending at 370, the lower caption takes 200 to 215 and the lower grid 215 to 370.
  int bottom = std::min(mine.bottom, a.bottom);
  // Moving the upper grid sends this handler again; the second pass finds it in place.
  if (mine.left != a.left || mine.top != a.top + 15 || mine.right != a.right || mine.bottom != bottom)
    Place(*this, a.left, a.top + 15, a.right, bottom);
  Place(*m_pLower, a.left, bottom + 15, a.right, a.bottom);
  Place(m_upperCaption, a.left, a.top, a.right, a.top + 15);
  Place(m_lowerCaption, a.left, bottom, a.right, bottom + 15);
}

BOOL CCompoundSftTree::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint p;
  ::GetCursorPos(&p);
  CRect mine;
  GetWindowRect(&mine);
  // The layout fixes the top, left and right edges, so near them the arrow replaces a sizing
  // cursor. The bottom edge is not tested, because moving it shifts the split.
  if (std::abs(p.y - mine.top) <= 2 || std::abs(p.x - mine.left) <= 2 || std::abs(p.x - mine.right) <= 3) {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
  }
  return CSftTree::OnSetCursor(pWnd, nHitTest, message);
}
