// The tree panel page: grids, pictures, fonts, layout and tabs. What the
// grids' notifications do is in treedlginput.cpp.
#include "treedlg.h"

#include <uilang.h>
#include <winctrlutils.h>

#include <string>
#include <vector>

#include "compoundtree.h"
#include "treecustdlg.h"

// Builds and runs a panel page: it creates the grids, keeps them in m_gridMap by identifier, and
// shows one of them at a time as m_pCurrentGrid. OnInitDialog loads the pictures before it calls
// CreateTreeCtrl, because the new grids are given those handles. m_tabMap links identifiers to
// strip positions, and ShowTab and RemoveTab work through it. ECAD column layouts are fetched from
// and sent back to the container in ECAD_TreeMsg messages. A compound grid places its own two
// halves, so layout code calls its ShowGrids instead of moving its window.
CCompoundSftTree* CTreeDlg::s_pLastCompound = nullptr;
WNDPROC g_markupGridProc = nullptr;

BEGIN_MESSAGE_MAP(CTreeDlg, CDialog)
ON_WM_SIZE()
ON_WM_PAINT()
ON_NOTIFY(TCN_SELCHANGE, IDC_TREE_TABS, &CTreeDlg::OnTabSelChange)
END_MESSAGE_MAP()

namespace {

bool IsCompound(const CSftTree* grid) { return grid && grid->IsKindOf(RUNTIME_CLASS(CCompoundSftTree)); }

// One column record as the page sets them up.
tagColumnEx Column(LPCSTR title, int width, HBITMAP picture, WORD kind, int value, WORD flags, int number) {
  tagColumnEx c{};
  c.width = width;
  c.style1 = 8;
  c.style2 = 64;
  c.lpszTitle = title;
  c.hHeaderBitmap = picture;
  c.wKind = kind;
  for (int& r : c.iReserved4) r = -1;
  c.iColumn = number;
  c.iValue = value;
  c.wFlags = flags;
  return c;
}

struct ColumnSpec {
  const char* key;
  int width;
  HBITMAP picture;
  WORD kind;
  int value;
};

void SetColumnsFrom(CSftTree* grid, std::initializer_list<ColumnSpec> specs) {
  // The titles are all collected before a c_str() is taken, because growing the vector can move
  // the strings and leave earlier pointers dangling. The vector must also outlive the SetColumns
  // call that receives those pointers.
  std::vector<std::string> titles;
  for (const ColumnSpec& s : specs) {
    char buf[100];
    titles.push_back(gTranslateChars(s.key, buf, sizeof buf));
  }
  std::vector<tagColumnEx> cols;
  int j = 0;
  for (const ColumnSpec& s : specs) {
    cols.push_back(Column(titles[j].c_str(), s.width, s.picture, s.kind, s.value, 12, j));
    ++j;
  }
  grid->SetColumns((int)cols.size(), cols.data());
}

}  // namespace

CTreeDlg::CTreeDlg() : CDialog(IDD_TREE_PAGE) {}

CTreeDlg::CTreeDlg(INyxTree* pTree) : CDialog(IDD_TREE_PAGE), m_pTree(pTree) {}

// The page owns its pictures, header font, cell fonts, tool tip and mapped grids, and releases
// them here. A lower grid detached from m_gridMap is not reached by the loop; its compound grid
// holds it.
CTreeDlg::~CTreeDlg() {
  HBITMAP* owned[] = {&m_hChecked, &m_hUnchecked, &m_hGreyed, &m_hRowHeaderPicture};
  for (HBITMAP* b : owned)
    if (*b) ::DeleteObject(*b);
  for (HBITMAP* set : {m_hStateHeaders, m_hCompare, m_hItemPictures, m_hBookmarkPictures, m_hMarkupHeaders}) {
    // The array length is lost once the sets are plain pointers, so it is recovered by identity:
    // the compare and markup header sets hold 5 pictures, the other three hold 3.
    int n = set == m_hCompare || set == m_hMarkupHeaders ? 5 : 3;
    for (int i = 0; i < n; ++i)
      if (set[i]) ::DeleteObject(set[i]);
  }
  delete m_pHeaderFont;
  for (INT_PTR i = 0; i < m_cellFonts.GetSize(); ++i) ::DeleteObject(m_cellFonts[i]);
  for (POSITION p = m_gridMap.GetStartPosition(); p;) {
    TREEID id;
    CSftTree* grid;
    m_gridMap.GetNextAssoc(p, id, grid);
    if (grid->GetSafeHwnd()) grid->DestroyWindow();
    delete grid;
  }
  m_gridMap.RemoveAll();
  delete m_pToolTip;
  if (m_hWnd) DestroyWindow();
}

void CTreeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TREE_TABS, m_tabStrip);
}

// Left empty so that Escape does not end the page; the base version would call EndDialog on it.
void CTreeDlg::OnCancel() {}

BOOL CTreeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // No control has the identifier -1, so Enter finds no default button to press.
  SendMessage(DM_SETDEFID, (WPARAM)-1);
  m_tabStrip.SendMessage(TCM_SETPADDING, 0, 0x00040004);
  SetTabImages(m_tabStrip, m_tabImages);

  TREEMODE mode = m_pTree ? m_pTree->GetTreeMode() : TREEMODE_2D;
  bool bookmarks = m_pTree && m_pTree->GetBookmark() != 0;
  bool model3d = mode == TREEMODE_3D || mode == TREEMODE_3D_COMPARE;
  const UINT itemIds[3] = {model3d ? (UINT)IDB_MODEL_COLLAPSED : (UINT)IDB_BOOK_CLOSED,
                           model3d ? (UINT)IDB_MODEL_EXPANDED : (UINT)IDB_BOOK_OPEN,
                           model3d ? (UINT)IDB_MODEL_LEAF : (UINT)IDB_PAGE};
  const UINT bookmarkIds[3] = {IDB_BOOK_CLOSED, IDB_BOOK_OPEN, IDB_PAGE};
  const UINT stateIds[3] = {IDB_HEADER_SECTION, IDB_HEADER_TRANSFORM, IDB_HEADER_TRANSPARENCY};
  const UINT compareIds[5] = {IDB_COMPARE_UNCHANGED, IDB_COMPARE_REMOVED, IDB_COMPARE_ADDED, IDB_COMPARE_MODIFIED,
                              IDB_COMPARE_MOVED};
  for (int i = 0; i < 3; ++i) {
    m_hItemPictures[i] = LoadTreeBitmap(itemIds[i]);
    m_hBookmarkPictures[i] = LoadTreeBitmap(bookmarkIds[i]);
    m_hStateHeaders[i] = LoadTreeBitmap(stateIds[i]);
  }
  m_hChecked = LoadTreeBitmap(IDB_BOX_TICKED);
  m_hUnchecked = LoadTreeBitmap(IDB_BOX_EMPTY);
  m_hGreyed = LoadTreeBitmap(IDB_BOX_GREYED);
  for (int i = 0; i < 5; ++i) {
    m_hCompare[i] = LoadTreeBitmap(compareIds[i]);
    m_hMarkupHeaders[i] = LoadTreeBitmap(IDB_SORT_UP + i);
  }

  // A single-tab page builds just its one grid and hides the strip. Otherwise the tree mode, the
  // bookmarks and the ECAD counts decide which grids exist.
  if (m_nSingleTab) {
    CreateTreeCtrl((TREEID)m_nSingleTab);
    m_tabStrip.ShowWindow(SW_HIDE);
  } else {
    if (mode == TREEMODE_3D) {
      CreateTreeCtrl(TREE_MODELS);
      CreateTreeCtrl(TREE_VIEWS);
    } else if (mode == TREEMODE_3D_COMPARE) {
      CreateTreeCtrl(TREE_MODELS);
    }
    if (bookmarks) CreateTreeCtrl(TREE_BOOKMARKS);
    // The container answers through count. It starts at 0 for each kind, so with no container or
    // no answer the grid is not created.
    for (int kind = 0; kind < 2; ++kind) {
      int count = 0;
      ECAD_TreeMsg msg{kind, 0, &count};
      if (m_pTree) m_pTree->EcadTreeNotif(WM_NYX_TREE_ECAD, &msg);
      if (count > 0) CreateTreeCtrl(kind == 0 ? TREE_COMPONENTS : TREE_NETS);
    }
    if (mode != TREEMODE_3D_COMPARE) CreateTreeCtrl(TREE_MARKUPS);
  }

  if (model3d && m_pCurrentGrid) {
    tagCellInfoParm info{};
    info.mask = SFTTREE_CELL_PICTURE;
    info.row = -1;
    info.column = 0;
    info.hBitmap = m_hChecked;
    m_pCurrentGrid->SetCellInfo(&info);
  }

  // Every grid that has a window is hidden before the current one is placed, so the page opens
  // with a single tab's grid in view.
  for (POSITION p = m_gridMap.GetStartPosition(); p;) {
    TREEID id;
    CSftTree* grid;
    m_gridMap.GetNextAssoc(p, id, grid);
    if (!grid->GetSafeHwnd()) continue;
    if (IsCompound(grid)) static_cast<CCompoundSftTree*>(grid)->ShowGrids(0);
    else grid->ShowWindow(SW_HIDE);
  }
  if (m_pCurrentGrid) PlaceGrid(m_pCurrentGrid, 1);
  return TRUE;
}

// Grids ---------------------------------------------------------------------------------

BOOL CTreeDlg::CreateTreeCtrl(TREEID id) {
  // Creates, styles and registers the grid of one identifier. It enters m_gridMap only once its
  // window exists, so on FALSE nothing is left behind.
  if (id == TREE_NONE) return FALSE;
  // This range test needs the component, net and associated identifiers to stay contiguous in the
  // enumeration.
  bool ecad = id >= TREE_COMPONENTS && id <= TREE_NET_ASSOC;
  CSftTree* grid;
  if (id == TREE_COMPONENTS || id == TREE_NETS) {
    CCompoundSftTree* compound = new CCompoundSftTree(id, this);
    compound->SetPaneFlag(m_nSingleTab ? 1 : 0);
    grid = compound;
  } else {
    grid = new CSftTree;
  }
  DWORD exStyle = ecad ? WS_EX_STATICEDGE : 0;
  DWORD style = (id == TREE_COMPONENTS || id == TREE_NETS) ? 0x40B6006C : ecad ? 0x40B2006C : 0x40B2004C;
  // The identifier doubles as the control ID, which is how OnCommand finds the grid that sent a
  // notification.
  if (!grid->CreateEx(exStyle, style, CRect(0, 0, 10, 10), this, (UINT)id)) {
    delete grid;
    return FALSE;
  }
  // The replaced procedure is kept because MarkupGridWndProc hands every message on to it.
  if (id == TREE_MARKUPS)
    g_markupGridProc = (WNDPROC)::SetWindowLongPtr(grid->m_hWnd, GWLP_WNDPROC, (LONG_PTR)MarkupGridWndProc);

  grid->SetShowHeader(TRUE);
  grid->SetTreeLineStyle(2);
  grid->SetShowButton0(TRUE);
  grid->SetButtons(SFTTREE_BUTTON_PLUSMINUS);
  grid->SetShowTruncated(TRUE);
  grid->SetNoFocusStyle(0);
  if (id == TREE_MARKUPS) {
    grid->SetSelectionStyle(1);
    grid->SetReorderColumns(FALSE);
    grid->SetBitmaps(m_hItemPictures[0], m_hItemPictures[1], m_hItemPictures[2]);
  } else if (ecad) {
    grid->SetSelectionStyle(1);
    grid->SetReorderColumns(TRUE);
  } else {
    grid->SetSelectionStyle(2);
    grid->SetReorderColumns(FALSE);
    HBITMAP* pics = id == TREE_BOOKMARKS ? m_hBookmarkPictures : m_hItemPictures;
    grid->SetBitmaps(pics[0], pics[1], pics[2]);
  }
  grid->SetFlyby(FALSE);
  grid->SetOpenEnded(FALSE);
  grid->SetShowHeaderButtons(TRUE);

  TREEMODE mode = m_pTree ? m_pTree->GetTreeMode() : TREEMODE_2D;
  switch (id) {
    case TREE_MODELS:
      if (mode == TREEMODE_3D) {
        SetColumnsFrom(grid, {{"IDS_3DVIEW_MODEL_TREE", 80, nullptr, 2, 0},
                              {"SECTION", 23, m_hStateHeaders[0], 0, 1},
                              {"TRANSFORM", 23, m_hStateHeaders[1], 0, 1},
                              {"TRANSPARENCY", 23, m_hStateHeaders[2], 0, 1}});
      } else if (mode == TREEMODE_3D_COMPARE) {
        SetColumnsFrom(grid, {{"COMPARE_TREE", 80, nullptr, 2, 0}, {"STATE", 35, nullptr, 0, 1}});
        delete m_pToolTip;
        m_pToolTip = CWinCtrlUtils::CreateToolTip(this);
      }
      break;
    case TREE_VIEWS: SetColumnsFrom(grid, {{"IDS_VIEW_VIEWS", 120, nullptr, 2, 0}}); break;
    case TREE_BOOKMARKS: SetColumnsFrom(grid, {{"", 148, nullptr, 0, 0}}); break;
    case TREE_MARKUPS:
      SetColumnsFrom(grid, {{"MARKUP_ENTITY", 180, nullptr, 2, 0},
                            {"IDS_AUTHOR", 100, nullptr, 2, 1},
                            {"LAST_MODIFIED", 130, nullptr, 2, 1},
                            {"IDS_ENTTYPE_PAGE", 40, nullptr, 2, 1},
                            {"LAYER", 40, nullptr, 2, 1}});
      break;
    default:
      if (ecad) SetEcadColumns(id, grid);
      break;
  }

  grid->SetRowColText("?");
  grid->SetRowColHeaderStyle(0x40);
  grid->SetRowColBitmap(m_hRowHeaderPicture);
  grid->SetRowColBitmapStyle(2);
  grid->SetDragBitmaps(TRUE);
  grid->SetDragType(3);
  grid->SetDropHighlightStyle(2);
  grid->SetFlyby(TRUE);

  tagTreeColors colors;
  grid->GetCtlColors(&colors);
  colors.colTreeLines = SFTTREE_SYSCOLOR(COLOR_BTNSHADOW);
  colors.colGridLines = SFTTREE_SYSCOLOR(COLOR_BTNSHADOW);
  grid->SetCtlColors(&colors);

  // Made once, from the first grid that has a header font, and then shared by the later grids.
  // SetItemTextFont derives its fonts from it too and does nothing while it is null.
  if (!m_pHeaderFont && grid->GetHeaderFont()) {
    LOGFONT lf{};
    ::GetObject(grid->GetHeaderFont(), sizeof lf, &lf);
    lf.lfHeight = -11;
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = 0;
    strcpy(lf.lfFaceName, "MS Sans Serif");
    m_pHeaderFont = new CFont;
    m_pHeaderFont->CreateFontIndirect(&lf);
  }
  if (ecad) {
    // Kept so that HighlightCompoundSelection can put the normal selection colour back after
    // greying.
    m_defaultHighlight = colors.colSelBackground;
    if (IsCompound(grid)) static_cast<CCompoundSftTree*>(grid)->SetCaptionFont(m_pHeaderFont);
    grid->SetShowGrid(TRUE);
    grid->SetGridStyle(2);
  }
  grid->SetHeaderFont(m_pHeaderFont ? (HFONT)*m_pHeaderFont : nullptr, TRUE);
  grid->RecalcHorizontalExtent(0, 0);
  m_gridMap.SetAt(id, grid);

  // On a multi-tab page the first grid created becomes current and later ones do not replace it,
  // so the creation order in OnInitDialog decides which grid opens. The associated grids are
  // passed over there.
  if (m_nSingleTab) m_pCurrentGrid = grid;
  else if (!m_pCurrentGrid && id != TREE_COMPONENT_ASSOC && id != TREE_NET_ASSOC) m_pCurrentGrid = grid;
  return TRUE;
}

CSftTree* CTreeDlg::GetTreeCtrl(TREEID id) {
  CSftTree* grid = nullptr;
  if (id == TREE_NONE || !m_gridMap.Lookup(id, grid)) return nullptr;
  return grid;
}

int CTreeDlg::GetTabIndex(TREEID id) {
  int index = -1;
  return m_tabMap.Lookup(id, index) ? index : -1;
}

TREEID CTreeDlg::GetTabTreeId(int index) {
  // m_tabMap is keyed by identifier, so finding one by position means walking the map. TREE_NONE
  // says that no tab has this index.
  for (POSITION p = m_tabMap.GetStartPosition(); p;) {
    TREEID id;
    int i;
    m_tabMap.GetNextAssoc(p, id, i);
    if (i == index) return id;
  }
  return TREE_NONE;
}

// Puts a grid where the page shows it: a compound grid lays itself out.
void CTreeDlg::PlaceGrid(CSftTree* grid, int show) {
  if (!grid || !grid->GetSafeHwnd()) return;
  if (IsCompound(grid)) {
    static_cast<CCompoundSftTree*>(grid)->ShowGrids(show);
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  // A client area of 200 by 300 gives (7, 7, 192, 270) on a multi-tab page, the same rectangle
  // that OnSize reaches in two steps. Change both together, or the grid jumps at the first resize.
  if (m_nSingleTab) rc.DeflateRect(3, 3);
  else rc.DeflateRect(7, 7, 8, 30);
  grid->MoveWindow(&rc);
  if (show) {
    grid->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    grid->ShowWindow(SW_SHOW);
  }
}

// Makes the grid at a strip index current. With show 0 the old grid is still hidden and
// m_pCurrentGrid still moves, but the new grid is not displayed. Asking for the grid that is
// already current does nothing.
void CTreeDlg::ShowTab(int index, int show) {
  if (index < 0) return;
  TREEID id = GetTabTreeId(index);
  if (id == TREE_NONE) return;
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid || grid == m_pCurrentGrid) return;
  if (show && grid->GetSafeHwnd()) {
    if (IsCompound(grid)) {
      static_cast<CCompoundSftTree*>(grid)->ShowGrids(1);
    } else {
      PlaceGrid(grid, 1);
    }
  }
  // The old grid is hidden only after the new one is up, so the page is not bare in between.
  if (m_pCurrentGrid && m_pCurrentGrid->GetSafeHwnd()) {
    if (IsCompound(m_pCurrentGrid)) static_cast<CCompoundSftTree*>(m_pCurrentGrid)->ShowGrids(0);
    else m_pCurrentGrid->ShowWindow(SW_HIDE);
  }
  m_pCurrentGrid = grid;
}

// Drops the strip item, empties the grid and forgets its index. The grid itself stays in
// m_gridMap, and m_pCurrentGrid is not changed, so choosing another tab is left to the caller.
void CTreeDlg::RemoveTab(int index) {
  if (m_tabStrip.GetSafeHwnd()) m_tabStrip.DeleteItem(index);
  if (index < 0) return;
  TREEID id = GetTabTreeId(index);
  if (id == TREE_NONE) return;
  if (CSftTree* grid = GetTreeCtrl(id)) {
    // Rows go from the top, each one collapsed first. The break ends the loop when a deletion
    // fails, since the count would then never reach 0.
    while (grid->GetCount() > 0) {
      grid->Collapse(0, FALSE);
      if (grid->DeleteString(0) < 0) break;
    }
  }
  m_tabMap.RemoveKey(id);
  // The items after the removed one move up in the strip; their entries follow.
  for (POSITION p = m_tabMap.GetStartPosition(); p;) {
    TREEID other;
    int i;
    m_tabMap.GetNextAssoc(p, other, i);
    // Giving an existing key a new value adds no entry, so the walk stays valid. Removing tab 1 of
    // 0, 1 and 2 turns the entry 2 into 1.
    if (i > index) m_tabMap.SetAt(other, i - 1);
  }
}

void CTreeDlg::EnableInput(int enable) {
  for (POSITION p = m_gridMap.GetStartPosition(); p;) {
    TREEID id;
    CSftTree* grid;
    m_gridMap.GetNextAssoc(p, id, grid);
    if (!grid->GetSafeHwnd()) continue;
    grid->SetDisableInput(!enable);
    // The lower grid of a compound grid is held by it, not by the map.
    if (IsCompound(grid))
      if (CSftTree* lower = static_cast<CCompoundSftTree*>(grid)->GetLowerTree())
        if (lower->GetSafeHwnd()) lower->SetDisableInput(!enable);
  }
}

// A multi-tab page customises its current grid. A single-tab page uses the compound grid
// remembered by the last right click and clears it afterwards, so a new right click is needed
// before the next call does anything.
void CTreeDlg::Customize() {
  if (!m_nSingleTab) {
    if (!m_pCurrentGrid) return;
    CTreeCustDlg dlg(m_pCurrentGrid);
    dlg.DoModal();
    return;
  }
  if (!s_pLastCompound) return;
  CTreeCustDlg dlg(s_pLastCompound);
  dlg.DoModal();
  s_pLastCompound = nullptr;
}

// Cells -------------------------------------------------------------------------------------

namespace {
// Puts a picture into a cell; the old one is deleted only when asked, when it
// was replaced, and when it is not one of the page's own.
int SetCellPicture(CSftTree* grid, int row, int column, BOOL deleteOld, HBITMAP picture, WORD style,
                   bool (*isOwn)(const CTreeDlg*, HBITMAP), const CTreeDlg* page) {
  if (!grid) return 1;
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_FONT | SFTTREE_CELL_PICTURE;
  info.row = row;
  info.column = column;
  if (!grid->GetCellInfo(&info)) return 1;
  HBITMAP old = info.hBitmap;
  // Without a new picture the old one stays and only the style changes. The old handle then equals
  // info.hBitmap, so the deletion below is skipped.
  if (picture) info.hBitmap = picture;
  info.wBitmapStyle = style;
  grid->SetCellInfo(&info);
  // Deleting comes after SetCellInfo, when the cell has already been given the other bitmap.
  if (deleteOld && old && old != info.hBitmap && !isOwn(page, old)) ::DeleteObject(old);
  return 1;
}

// These pictures are shared by many cells and freed by the page's destructor. Deleting one on
// behalf of a single cell would spoil the others that show it.
bool IsPagePicture(const CTreeDlg* page, HBITMAP b) {
  if (b == page->GetCheckedPicture() || b == page->GetUncheckedPicture() || b == page->GetGreyedPicture()) return true;
  for (int i = 0; i < 5; ++i)
    if (b == page->GetComparePicture(i)) return true;
  return false;
}
}  // namespace

int CTreeDlg::SetCompareStatePicture(int row, int column, BOOL deleteOld, int state, WORD style, CSftTree* grid) {
  if (!grid) grid = GetTreeCtrl(TREE_MODELS) ? GetTreeCtrl(TREE_MODELS) : m_pCurrentGrid;
  // A state outside 0 to 4 gives null, which makes SetCellPicture keep the present picture.
  HBITMAP picture = state >= 0 && state < 5 ? m_hCompare[state] : nullptr;
  return SetCellPicture(grid, row, column, deleteOld, picture, style, IsPagePicture, this);
}

int CTreeDlg::SetCheckPicture(int row, int column, BOOL deleteOld, int kind, WORD style, CSftTree* grid) {
  if (!grid) grid = GetTreeCtrl(TREE_MODELS) ? GetTreeCtrl(TREE_MODELS) : m_pCurrentGrid;
  HBITMAP picture = kind == 0 ? m_hUnchecked : kind == 1 ? m_hChecked : kind == 2 ? m_hGreyed : nullptr;
  return SetCellPicture(grid, row, column, deleteOld, picture, style, IsPagePicture, this);
}

void CTreeDlg::SetItemTextFont(TREEID id, int row, int column, int charSet, LONG weight) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid || !m_pHeaderFont) return;
  LOGFONT lf{};
  m_pHeaderFont->GetLogFont(&lf);
  lf.lfCharSet = (BYTE)charSet;
  lf.lfWeight = weight;
  HFONT font = nullptr;
  // Character set and weight are enough to recognise a font, because everything else comes from
  // the header font. A hundred bold cells in one character set thus share one handle, which
  // m_cellFonts owns until the page is destroyed.
  for (INT_PTR i = 0; i < m_cellFonts.GetSize() && !font; ++i) {
    LOGFONT have{};
    ::GetObject(m_cellFonts[i], sizeof have, &have);
    if (have.lfCharSet == lf.lfCharSet && have.lfWeight == lf.lfWeight) font = m_cellFonts[i];
  }
  if (!font) {
    font = ::CreateFontIndirect(&lf);
    m_cellFonts.Add(font);
  }
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_FONT | SFTTREE_CELL_PICTURE;
  info.row = row;
  info.column = column;
  if (!grid->GetCellInfo(&info)) return;
  info.hFont = font;
  grid->SetCellInfo(&info);
}

BOOL CTreeDlg::GetItemTextFont(TREEID id, int row, int column, int& charSet, LONG& weight) {
  // The results get their defaults first, so they are usable even on FALSE, which is also the
  // answer for a cell without a font of its own.
  charSet = 0;
  weight = FW_NORMAL;
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return FALSE;
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_FONT | SFTTREE_CELL_PICTURE;
  info.row = row;
  info.column = column;
  if (!grid->GetCellInfo(&info) || !info.hFont) return FALSE;
  LOGFONT lf{};
  ::GetObject(info.hFont, sizeof lf, &lf);
  charSet = lf.lfCharSet;
  weight = lf.lfWeight;
  return TRUE;
}

void CTreeDlg::SetItemStatus(TREEID id, int row, int status, int withDependents) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  grid->SetItemStatus(row, status);
  if (!withDependents) return;
  // The dependents are taken as one run of rows, both ends included; a negative first row means
  // there are none.
  int first = grid->GetDependent(row, 1), last = grid->GetDependent(row, 2);
  if (first < 0) return;
  for (int r = first; r <= last; ++r) grid->SetItemStatus(r, status);
}

CString CTreeDlg::GetCompareStateText(int row) {
  if (!m_pTree || m_pTree->GetTreeMode() != TREEMODE_3D_COMPARE) return CString();
  CSftTree* grid = GetTreeCtrl(TREE_MODELS);
  if (!grid) return CString();
  static const char* texts[] = {"Unchanged", "Removed", "Added", "Modified", "Moved"};
  // The item data of a models row is its compare state. It is held unsigned, so a negative value
  // turns into a large one and fails the test against 5.
  ULONG state = grid->GetItemData(row);
  return state < 5 ? CString(texts[state]) : CString();
}

// ECAD columns --------------------------------------------------------------------------------

void CTreeDlg::SetEcadColumns(TREEID id, CSftTree* grid) {
  if (!grid) return;
  std::vector<EcadColumnDesc> descs;
  ECAD_TreeMsg msg{2, (int)id, &descs};
  if (m_pTree) m_pTree->EcadTreeNotif(WM_NYX_TREE_ECAD, &msg);
  // The container fills the list. If it stays empty, the grid keeps the columns it has.
  if (descs.empty()) return;
  std::vector<tagColumnEx> cols;
  for (size_t j = 0; j < descs.size(); ++j) {
    const EcadColumnDesc& d = descs[j];
    // The title pointers lead into descs, which must therefore stay unchanged until SetColumns has
    // returned.
    cols.push_back(Column(d.title.c_str(), d.hidden ? 0 : d.width, nullptr, 0, d.value,
                          d.hidden ? SFTTREE_COLFLAG_HIDDEN : 0, (int)j));
  }
  grid->SetColumns((int)cols.size(), cols.data());
  if (IsCompound(grid)) static_cast<CCompoundSftTree*>(grid)->RebuildUpperColumnInfo();
}

void CTreeDlg::SaveEcadColumns(TREEID id, CSftTree* grid) {
  if (!grid || !grid->GetSafeHwnd() || !m_pTree) return;
  std::vector<EcadColumnDesc> descs;
  for (const tagColumnEx& c : ColumnsOf(grid)) {
    std::string title = c.lpszTitle ? c.lpszTitle : "";
    // A hidden column has width 0 in the grid, so 60 is stored as the width for showing it again.
    // A visible column of width 85 is stored with 85.
    if (c.width == 0) descs.push_back({c.iValue, 60, title, 1, 0, 1});
    else if (!(c.wFlags & SFTTREE_COLFLAG_HIDDEN)) descs.push_back({c.iValue, c.width, title, 0, 0, 1});
  }
  ECAD_TreeMsg msg{7, (int)id, &descs};
  m_pTree->EcadTreeNotif(WM_NYX_TREE_ECAD, &msg);
}

void CTreeDlg::SaveAllEcadColumns() {
  // Only the upper grids are looked up here; the lower ones are reached through their compound
  // grid and saved under the associated identifiers.
  for (TREEID id : {TREE_COMPONENTS, TREE_NETS}) {
    CSftTree* grid = GetTreeCtrl(id);
    if (!grid) continue;
    SaveEcadColumns(id, grid);
    if (IsCompound(grid))
      SaveEcadColumns(id == TREE_COMPONENTS ? TREE_COMPONENT_ASSOC : TREE_NET_ASSOC,
                      static_cast<CCompoundSftTree*>(grid)->GetLowerTree());
  }
}

// Layout ------------------------------------------------------------------------------------

void CTreeDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  if (m_nSingleTab) {
    rc.DeflateRect(3, 3);
    if (m_pCurrentGrid && m_pCurrentGrid->GetSafeHwnd()) {
      if (IsCompound(m_pCurrentGrid)) static_cast<CCompoundSftTree*>(m_pCurrentGrid)->ShowGrids(1);
      else m_pCurrentGrid->MoveWindow(&rc);
    }
  } else {
    rc.DeflateRect(5, 5);
    if (m_tabStrip.GetSafeHwnd()) {
      int tabs = m_tabStrip.GetItemCount();
      // Three tabs in a width of 300 get 300 / 3 - 10 = 90 each. Eight tabs in a width of 80 would
      // get 10 - 10 = 0, so the size is left alone.
      if (tabs > 1 && cx > 60 && cx / tabs - 10 > 0) m_tabStrip.SetItemSize(CSize(cx / tabs - 10, 20));
      m_tabStrip.MoveWindow(&rc);
    }
    CRect gridRect(rc.left + 2, rc.top + 2, rc.right - 3, rc.bottom - 25);
    if (m_pCurrentGrid && m_pCurrentGrid->GetSafeHwnd()) {
      if (IsCompound(m_pCurrentGrid)) static_cast<CCompoundSftTree*>(m_pCurrentGrid)->ShowGrids(1);
      else m_pCurrentGrid->MoveWindow(&gridRect);
    }
  }
  m_nLastWidth = cx;
}

// CPaintDC validates the update region. With a truly empty handler Windows would keep sending
// WM_PAINT.
void CTreeDlg::OnPaint() { CPaintDC dc(this); }

void CTreeDlg::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  int index = m_tabStrip.GetCurSel();
  // The switch comes first, so m_pCurrentGrid is up to date when the container is told to update
  // its model for the first tab.
  ShowTab(index, 1);
  if (index == 0 && m_pTree) m_pTree->UpdateTreeModel();
  *pResult = 0;
}
