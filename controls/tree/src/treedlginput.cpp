// What the user does in a page's grids: the grids' notifications turned into
// selection changes, sorting and calls of the tree container.
#include <winctrlutils.h>

#include <string>
#include <vector>

#include "compoundtree.h"
#include "sortcallbacks.h"
#include "treedlg.h"

namespace {

// Turns grid notifications into selection changes, sorts and calls of the INyxTree container.
// OnCommand matches control ID and window to a grid and passes it to HandleGridNotify, which picks
// a handler by grid and then by code. The handlers work from the live cursor position and the
// caret row, as the notification carries neither. Selection and click handlers share
// m_bSelectionRefreshed, m_bClickRefreshed and m_nToggleState, so that one press is not acted on
// twice. Header pictures of the markups grid are derived from m_markupSort and m_markupFilter.
bool KeyDown(int vk) { return ::GetKeyState(vk) < 0; }

bool IsCompound(const CSftTree* grid) { return grid && grid->IsKindOf(RUNTIME_CLASS(CCompoundSftTree)); }

// Inclusive rectangle test against offsets from a cell's top-left corner.
bool InBox(CPoint p, const CRect& cell, int x1, int x2, int y1, int y2) {
  return p.x >= cell.left + x1 && p.x <= cell.left + x2 && p.y >= cell.top + y1 && p.y <= cell.top + y2;
}

}  // namespace

CPoint CTreeDlg::CursorIn(CSftTree* grid) const {
  CPoint p;
  ::GetCursorPos(&p);
  grid->ScreenToClient(&p);
  return p;
}

CCompoundSftTree* CTreeDlg::CurrentCompound() const {
  return IsCompound(m_pCurrentGrid) ? static_cast<CCompoundSftTree*>(m_pCurrentGrid) : nullptr;
}

BOOL CTreeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  HWND from = (HWND)lParam;
  if (from && id >= TREE_MODELS && id <= TREE_NET_ASSOC) {
    CSftTree* grid = GetTreeCtrl((TREEID)id);
    // A lower grid is held by its compound grid, not by the map, so it is found through the upper
    // one. The cast holds because CreateTreeCtrl makes compound grids for both upper identifiers.
    if (!grid && (id == TREE_COMPONENT_ASSOC || id == TREE_NET_ASSOC)) {
      CCompoundSftTree* upper = static_cast<CCompoundSftTree*>(
          GetTreeCtrl(id == TREE_COMPONENT_ASSOC ? TREE_COMPONENTS : TREE_NETS));
      grid = upper ? upper->GetLowerTree() : nullptr;
    }
    // The control ID alone is not enough: the message must also come from this grid's own window,
    // or it goes to the base class.
    if (grid && grid->m_hWnd == from) {
      HandleGridNotify(id, code, grid);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CTreeDlg::HandleGridNotify(int id, int code, CSftTree* grid) {
  // The handlers called below use m_pTree without a check of their own and depend on this test.
  if (!m_pTree) return;
  bool lower = id == TREE_COMPONENT_ASSOC || id == TREE_NET_ASSOC;
  switch (id) {
    case TREE_MODELS:
      switch (code) {
        case SFTTREEN_SELCHANGE: OnModelSelChange(grid); break;
        case SFTTREEN_COLUMNSCHANGED: m_pTree->ReDrawWindow(TREE_MODELS); break;
        case SFTTREEN_RBUTTONCLICK: OnModelRightClick(grid); break;
        case SFTTREEN_EXPANDBUTTON: ExpandToggle(grid); break;
        case SFTTREEN_CLICK: OnModelClick(grid); break;
        case SFTTREEN_HOVER: OnCompareHover(grid); break;
      }
      break;
    case TREE_VIEWS:
      switch (code) {
        case SFTTREEN_SELCHANGE:
          // A selection change does not switch the view: the selection is put back to the
          // container's view index. Only a click in column 0 selects the caret row and calls
          // ChangeView.
          grid->SetSel(-1, FALSE);
          grid->SetSel(m_pTree->GetViewIndex(), TRUE);
          break;
        case SFTTREEN_COLUMNSCHANGED: m_pTree->ReDrawWindow(TREE_VIEWS); break;
        case SFTTREEN_RBUTTONCLICK: {
          CPoint p = CursorIn(grid);
          int row = grid->CalcIndexFromPointEx(p), col = grid->CalcColumnFromPoint(p);
          CRect cell;
          if (col == 0 && row >= 8 && grid->GetDisplayCellRect(row, col, TRUE, &cell)) m_pTree->RButton_OnText2();
          break;
        }
        case SFTTREEN_EXPANDBUTTON:
        case SFTTREEN_ACTIVATE: ExpandToggle(grid); break;
        case SFTTREEN_CLICK:
          if (grid->CalcColumnFromPoint(CursorIn(grid)) == 0) {
            grid->SetSel(-1, FALSE);
            grid->SetSel(grid->GetCaretIndex(), TRUE);
            m_pTree->ChangeView();
          }
          break;
      }
      break;
    case TREE_BOOKMARKS:
      switch (code) {
        case SFTTREEN_EXPANDBUTTON:
        case SFTTREEN_ACTIVATE: ExpandToggle(grid); break;
        case SFTTREEN_PICTURECLICK:
        case SFTTREEN_CLICK:
          if (grid->CalcColumnFromPoint(CursorIn(grid)) == 0) m_pTree->Execute2DItem(Tab());
          break;
      }
      break;
    case TREE_MARKUPS:
      switch (code) {
        case SFTTREEN_SELCHANGE: OnMarkupSelChange(grid); break;
        case SFTTREEN_RBUTTONCLICK: {
          CPoint p = CursorIn(grid);
          int row = grid->CalcIndexFromPointEx(p), col = grid->CalcColumnFromPoint(p);
          CRect cell;
          if (row >= 0 && col == 0 && grid->GetDisplayCellRect(row, col, TRUE, &cell))
            m_pTree->RButton_OnText4(grid->GetItemLevel(row));
          break;
        }
        case SFTTREEN_EXPANDBUTTON: ExpandToggle(grid); break;
        case SFTTREEN_CLICK: OnMarkupClick(grid); break;
        case SFTTREEN_HEADERCLICK: OnMarkupHeaderClick(grid); break;
        case SFTTREEN_ACTIVATE: OnMarkupActivate(grid); break;
      }
      break;
    default:  // the component and net grids
      switch (code) {
        case SFTTREEN_SELCHANGE: ReportEcadSelection((TREEID)id); break;
        case SFTTREEN_COLUMNSCHANGED:
          // A lower grid is a plain grid, so its column change is reported to the current compound
          // grid; an upper grid is itself the compound grid.
          if (CCompoundSftTree* c = lower ? CurrentCompound() : static_cast<CCompoundSftTree*>(grid)) {
            if (lower) c->RebuildLowerColumnInfo();
            else c->RebuildUpperColumnInfo();
          }
          break;
        case SFTTREEN_RBUTTONCLICK: OnCompoundRightClick(lower ? 1 : 0); break;
        case SFTTREEN_CLICK: OnEcadClick((TREEID)id); break;
        case SFTTREEN_HEADERCLICK: SortCompoundColumn(lower ? 1 : 0); break;
      }
      break;
  }
}

void CTreeDlg::ExpandToggle(CSftTree* grid) {
  int row = grid->GetCaretIndex();
  if (row < 0) return;
  if (grid->GetItemExpand(row)) grid->Collapse(row, TRUE);
  else grid->Expand(row, TRUE, KeyDown(VK_CONTROL));
}

void CTreeDlg::RebuildSelection(CSftTree* grid) {
  // The container's list is the authority: the grid's own selection is dropped, and each string of
  // the list is read as a row number. A null or empty list leaves nothing selected.
  grid->SetSel(-1, FALSE);
  CStringList* list = m_pTree->Get_CurIdList();
  for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;) grid->SetSel(atoi(list->GetNext(p)), TRUE);
}

// Models grid ---------------------------------------------------------------------------------

void CTreeDlg::OnModelClick(CSftTree* grid) {
  CPoint p = CursorIn(grid);
  int col = grid->CalcColumnFromPoint(p), caret = grid->GetCaretIndex();
  bool shift = KeyDown(VK_SHIFT);
  if (col == 0 && m_pTree->GetTreeMode() == TREEMODE_2D) {
    m_pTree->Execute2DItem(Tab());
    m_bSelectionRefreshed = FALSE;
    return;
  }
  CRect cell;
  if (col == 0) {
    // The box covers offsets 3 to 12 in both directions, ends included. In a cell at (20, 40) a
    // press at (23, 52) hits it, while (33, 45) misses by one pixel.
    if (grid->GetDisplayCellRect(caret, 0, TRUE, &cell) && InBox(p, cell, 3, 12, 3, 12)) {
      m_pTree->TurnOnOffItem(Tab());
      m_bSelectionRefreshed = FALSE;
      return;
    }
    // The refresh is skipped when OnModelSelChange has already done it for this press, unless
    // Shift is held. m_bClickRefreshed then tells the selection handler the same in the other
    // direction.
    if (!m_bSelectionRefreshed || shift) {
      m_pTree->RefreshList(0, Tab());
      m_bClickRefreshed = TRUE;
    }
  } else if (col >= 1 && col <= 3 && grid->GetDisplayCellRect(caret, col, TRUE, &cell)) {
    CPoint c = cell.CenterPoint();
    // Only a press within 8 pixels across and 6 down of the cell's centre counts, so the rest of a
    // state column does nothing.
    if (p.x >= c.x - 8 && p.x <= c.x + 8 && p.y >= c.y - 6 && p.y <= c.y + 6) m_pTree->ClearTreeState(col, Tab());
  }
  // The mark is good for one click only; left set, it would suppress the refresh of the next one.
  m_bSelectionRefreshed = FALSE;
}

void CTreeDlg::OnModelSelChange(CSftTree* grid) {
  if (m_pTree->GetTreeMode() == TREEMODE_2D) return;
  CPoint p = CursorIn(grid);
  int col = grid->CalcColumnFromPoint(p), caret = grid->GetCaretIndex();
  bool shift = KeyDown(VK_SHIFT);
  CRect cell;
  if (col == 0) {
    if (!grid->GetDisplayCellRect(caret, 0, TRUE, &cell)) return;
    if (InBox(p, cell, 3, 12, 3, 12)) {
      m_pTree->RefreshList(1, Tab());
      m_bClickRefreshed = FALSE;
      return;
    }
    // A press more than 18 pixels into the cell refreshes the container's list. With the cell at
    // 20, x = 39 qualifies and x = 38 does not.
    if (p.x > cell.left + 18 && (!m_bClickRefreshed || shift)) {
      m_pTree->RefreshList(0, Tab());
      m_bSelectionRefreshed = TRUE;
      m_bClickRefreshed = FALSE;
      return;
    }
  }
  // A press that led to no refresh must not alter the selection, so the grid is set back to the
  // container's list.
  RebuildSelection(grid);
  m_bClickRefreshed = FALSE;
}

void CTreeDlg::OnModelRightClick(CSftTree* grid) {
  if (m_pTree->GetTreeMode() == TREEMODE_2D) return;
  CPoint p = CursorIn(grid);
  int row = grid->CalcIndexFromPointEx(p), col = grid->CalcColumnFromPoint(p);
  CRect cell;
  if (!grid->GetDisplayCellRect(row, col, TRUE, &cell)) return;
  // The strip at the left that holds the check box takes no right click.
  if (p.x <= cell.left + 18 && p.y >= cell.top + 3 && p.y <= cell.top + 12) return;
  if (m_bSelectionRefreshed) {
    m_pTree->AddToCurList(row);
    m_pTree->RefreshList(3, Tab());
  }
  m_pTree->RButton_OnText();
  // Rebuilt after the container call, so that the grid shows the list as that call left it.
  RebuildSelection(grid);
}

void CTreeDlg::OnCompareHover(CSftTree* grid) {
  if (m_pTree->GetTreeMode() != TREEMODE_3D_COMPARE) return;
  CPoint p = CursorIn(grid);
  int row = grid->CalcIndexFromPointEx(p), col = grid->CalcColumnFromPoint(p);
  // Hover notices that stay within the cell already described are ignored, which spares setting
  // the same text again.
  if (row == m_nToolTipRow && col == m_nToolTipColumn) return;
  m_nToolTipRow = row;
  m_nToolTipColumn = col;
  CRect cell;
  if (col == 1 && row != 0 && grid->GetDisplayCellRect(row, col, TRUE, &cell) && p.x > cell.left + 2 &&
      p.x < cell.left + 18) {
    CWinCtrlUtils::SetToolTipText(m_pToolTip, this, GetCompareStateText(row), p);
    return;
  }
  CWinCtrlUtils::SetToolTipText(m_pToolTip, this, "", p);
  // Forgetting the cell lets the text come back when the cursor returns to it.
  m_nToolTipRow = m_nToolTipColumn = -1;
}

// Markups grid ----------------------------------------------------------------------------------

int CTreeDlg::MarkupGroupState(CSftTree* grid, int row) {
  int level = grid->GetItemLevel(row);
  // A level 2 row answers for its whole group: the state is 1 when a row below the parent is
  // selected, or failing that the parent itself.
  if (level == 2) {
    int parent = grid->GetParent(row);
    if (parent < 0) return grid->GetSel(row) == 1;
    for (int r = parent + 1, end = parent + grid->GetDependentCount(parent, TRUE); r <= end; ++r)
      if (grid->GetSel(r) == 1) return 1;
    return grid->GetSel(parent) == 1;
  }
  if (level == 0 || level == 1) return grid->GetSel(row) == 1;
  // Deeper rows take their state from row 0, matching the target that SetMarkupGroup picks for
  // them.
  return grid->GetSel(0) == 1;
}

int CTreeDlg::SetMarkupGroup(CSftTree* grid, int row, int state) {
  int level = grid->GetItemLevel(row), target;
  if (level == 2) {
    // The selection moves from the row to its parent. For row 5 with two dependents and parent 3,
    // rows 5 to 7 are deselected, row 3 gets the state, and 3 is returned as the row to report.
    for (int r = row, end = row + grid->GetDependentCount(row, TRUE); r <= end; ++r) grid->SetSel(r, FALSE);
    target = grid->GetParent(row);
    if (target < 0) target = row;
  } else if (level == 0 || level == 1) {
    target = row;
  } else {
    target = 0;
  }
  grid->SetSel(target, state);
  return target;
}

void CTreeDlg::SendMarkup(UINT message, CSftTree* grid, int row, int selState) {
  // The record lives on the stack, so the receiver can use it only during the call.
  MRK_ItemInfo info{grid->GetItemLevel(row), row, (int)grid->GetItemData(row), selState};
  m_pTree->MrkItemNotify(message, &info);
}

void CTreeDlg::OnMarkupSelChange(CSftTree* grid) {
  // Holds the opposite of the caret group's state, so that the click belonging to this change does
  // not count as a second click in OnMarkupClick.
  m_nToggleState = MarkupGroupState(grid, grid->GetCaretIndex()) == 0 ? 1 : 0;
  for (int row = 0; row < grid->GetCount(); ++row) {
    if (!grid->GetItemStatus(row)) continue;
    // The state must be read before SetMarkupGroup runs, because that call deselects rows the
    // state is read from.
    int state = MarkupGroupState(grid, row);
    int target = SetMarkupGroup(grid, row, state);
    SendMarkup(WM_NYX_TREE_MARKUPSEL, grid, target, state);
  }
}

void CTreeDlg::OnMarkupClick(CSftTree* grid) {
  int caret = grid->GetCaretIndex();
  if (caret < 0) return;
  int s = grid->GetSel(caret);
  // Selecting a level 1 row leaves m_nToggleState 0; its click finds 1, does nothing and stores 1.
  // A further click without a selection change finds 1 again, and the group is deselected and
  // reported.
  if (s == m_nToggleState && s == 1) {
    int target = SetMarkupGroup(grid, caret, 0);
    SendMarkup(WM_NYX_TREE_MARKUPSEL, grid, target, grid->GetSel(target));
  }
  m_nToggleState = s;
}

void CTreeDlg::OnMarkupActivate(CSftTree* grid) {
  int caret = grid->GetCaretIndex();
  if (caret < 0 || grid->GetItemLevel(caret) == 0 || !grid->GetItemStatus(caret)) return;
  int target = SetMarkupGroup(grid, caret, 1);
  // The selection is reported before the opening, so the container already knows the row when it
  // is asked to open it.
  SendMarkup(WM_NYX_TREE_MARKUPSEL, grid, target, grid->GetSel(target));
  SendMarkup(WM_NYX_TREE_MARKUPOPEN, grid, target, grid->GetSel(target));
}

void CTreeDlg::OnMarkupHeaderClick(CSftTree* grid) {
  int column = grid->GetHeaderButton();
  if (column < 0 || column > 4) return;
  // An unsorted column starts ascending; after that each click reverses it: -1 gives 1, 1 gives 0,
  // 0 gives 1.
  int ascending = m_markupSort[column] == -1 ? 1 : (m_markupSort[column] == 1 ? 0 : 1);
  SortMarkups(column, ascending);
}

BOOL CTreeDlg::SortMarkups(int column, BOOL ascending) {
  if (column < 0 || column > 4) return FALSE;
  CSftTree* grid = GetTreeCtrl(TREE_MARKUPS);
  if (!grid) return FALSE;
  SFTTREE_SORTPROC compare;
  switch (column) {
    case 2: compare = ascending ? (SFTTREE_SORTPROC)CompareMarkupDates : CompareMarkupDatesDescending; break;
    case 3: compare = ascending ? SortIntegerAscending : SortIntegerDescending; break;
    default: compare = ascending ? SortTextAscending : SortTextDescending; break;
  }
  // Dependents are sorted within their own parent, so groups stay together and level 0 rows keep
  // their order. Going from the top down means a level 1 row is met at its new place, after its
  // parent's dependents were sorted.
  for (int row = 0; row < grid->GetCount(); ++row) {
    int level = grid->GetItemLevel(row);
    if (level == 0 || level == 1) grid->SortDependents(row, column, compare);
  }
  // At most one column carries a sort state. This must precede the header update below, since
  // GetHeaderPicture reads it.
  for (int j = 0; j < 5; ++j) m_markupSort[j] = j == column ? (ascending ? 1 : 0) : -1;
  std::vector<tagColumnEx> cols = ColumnsOf(grid);
  for (size_t j = 0; j < cols.size(); ++j) cols[j].hHeaderBitmap = GetHeaderPicture((int)j);
  grid->SetColumns((int)cols.size(), cols.data());
  return TRUE;
}

BOOL CTreeDlg::ResortMarkups(int column) {
  // With no sort recorded, column 2 ascending is the default, which SortMarkups compares as dates.
  int sortColumn = 2, ascending = 1;
  for (int j = 0; j < 5; ++j)
    if (m_markupSort[j] != -1) {
      sortColumn = j;
      ascending = m_markupSort[j] == 1;
      break;
    }
  // A column of -1 sorts again in any case. Another value does so only if it is the sorted column,
  // so a change in an unrelated column leaves the order alone.
  if (column != -1 && column != sortColumn) return FALSE;
  return SortMarkups(sortColumn, ascending);
}

HBITMAP CTreeDlg::GetHeaderPicture(int column) {
  if (column < 0 || column > 4) return nullptr;
  int state = m_markupSort[column];
  // Pictures 0 and 1 show ascending and descending without a filter, 2 and 3 the same with one,
  // and 4 a filter on an unsorted column. Sorted neither way and unfiltered, the header has no
  // picture.
  if (!m_markupFilter[column]) return state == 1 ? m_hMarkupHeaders[0] : state == 0 ? m_hMarkupHeaders[1] : nullptr;
  return state == 1 ? m_hMarkupHeaders[2] : state == 0 ? m_hMarkupHeaders[3] : m_hMarkupHeaders[4];
}

void CTreeDlg::ResetMarkupSort() {
  // Only the record is cleared; rows and header pictures stay as they are until the next
  // SortMarkups.
  for (int& s : m_markupSort) s = -1;
}

void CTreeDlg::SetMarkupFilter(int column, BYTE flag) {
  if (column < 0 || column > 4) return;
  // The flag alone is stored here; the header shows it once SortMarkups rebuilds the columns.
  m_markupFilter[column] = flag ? 1 : 0;
}

LRESULT CALLBACK MarkupGridWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // An exception must not leave a window procedure, because the callers above it belong to
  // Windows. After a catch the message still goes on to the grid.
  try {
    if (message == WM_KEYDOWN) {
      // FromHandlePermanent gives null for a window that has no lasting MFC object, so a parent
      // that is not a page simply yields no container.
      CTreeDlg* page = dynamic_cast<CTreeDlg*>(CWnd::FromHandlePermanent(::GetParent(hWnd)));
      INyxTree* tree = page ? page->GetTree() : nullptr;
      if (tree) {
        bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        if (wParam == VK_DELETE) tree->MrkItemNotify(WM_NYX_TREE_MARKUPDELETE, nullptr);
        else if (ctrl && wParam == 'Z') tree->MrkItemNotify(WM_NYX_TREE_MARKUPUNDO, nullptr);
        else if (ctrl && wParam == 'A') tree->MrkItemNotify(WM_NYX_TREE_MARKUPCTRLA, nullptr);
      }
    }
  } catch (...) {
  }
  return g_markupGridProc ? ::CallWindowProc(g_markupGridProc, hWnd, message, wParam, lParam)
                          : ::DefWindowProc(hWnd, message, wParam, lParam);
}

// Component and net grids -------------------------------------------------------------------------

BOOL CTreeDlg::ReportEcadSelection(TREEID id) {
  if (id < TREE_COMPONENTS || id > TREE_NET_ASSOC) return FALSE;
  CSftTree* grid = GetTreeCtrl(id);
  if (id == TREE_COMPONENT_ASSOC || id == TREE_NET_ASSOC) {
    CCompoundSftTree* c = CurrentCompound();
    grid = c ? c->GetLowerTree() : nullptr;
  }
  if (!grid) return FALSE;
  int caret = grid->GetCaretIndex();
  // Set to the opposite of the caret's state, so that the click following this change is not taken
  // for a second click in OnEcadClick.
  m_nToggleState = grid->GetSel(caret) == 1 ? 0 : 1;
  int last = grid->GetColumns() - 1;
  std::vector<int> rows(grid->GetSelCount());
  // Trimmed to the number of rows really returned. With nothing selected the list is empty, and
  // the container still receives the message.
  rows.resize(grid->GetSelItems((int)rows.size(), rows.data()));
  std::vector<std::string> texts;
  for (int row : rows) {
    char buf[260];
    // A row is reported by the text of its last column, cut to what the buffer holds.
    grid->GetText(row, last, buf, sizeof buf);
    texts.push_back(buf);
  }
  // Indexed by the distance from TREE_COMPONENTS, so the table must follow the order of the four
  // identifiers; TREE_COMPONENTS itself sends 3 and 6.
  static const int kinds[4][2] = {{3, 6}, {5, 0}, {4, 8}, {6, 0}};
  ECAD_TreeMsg msg{kinds[id - TREE_COMPONENTS][0], kinds[id - TREE_COMPONENTS][1], &texts};
  if (m_pTree) m_pTree->EcadTreeNotif(WM_NYX_TREE_ECAD, &msg);
  return TRUE;
}

void CTreeDlg::OnEcadClick(TREEID id) {
  bool lower = id == TREE_COMPONENT_ASSOC || id == TREE_NET_ASSOC;
  CSftTree* grid = GetTreeCtrl(id);
  if (lower) {
    CCompoundSftTree* c = CurrentCompound();
    grid = c ? c->GetLowerTree() : nullptr;
  }
  if (!grid) return;
  int caret = grid->GetCaretIndex();
  int s = grid->GetSel(caret);
  // A click that finds the state unchanged since the last one flips it and reports the result. A
  // change in a lower grid is followed by a report of the upper grid as well.
  if (s == m_nToggleState) {
    grid->SetSel(caret, !s);
    ReportEcadSelection(id);
    if (id == TREE_COMPONENT_ASSOC) ReportEcadSelection(TREE_COMPONENTS);
    if (id == TREE_NET_ASSOC) ReportEcadSelection(TREE_NETS);
  }
  // Stored after the reports, because ReportEcadSelection writes the same field.
  m_nToggleState = s;
  HighlightCompoundSelection(lower ? 1 : 0);
}

BOOL CTreeDlg::HighlightCompoundSelection(int which) {
  CCompoundSftTree* c = CurrentCompound();
  if (!c) return FALSE;
  tagTreeColors colors;
  c->GetCtlColorsOf(&colors, which);
  // While this half has a selection, the other half is given a grey selection background, which
  // marks it as the inactive one.
  if (c->GetSelCountOf(which) > 0) colors.colSelBackground = RGB(0xC0, 0xC0, 0xC0);
  c->SetCtlColorsOf(&colors, which ? 0 : 1);
  // Read again because the record was altered for the other half; this half then gets the default
  // highlight back.
  c->GetCtlColorsOf(&colors, which);
  colors.colSelBackground = m_defaultHighlight;
  c->SetCtlColorsOf(&colors, which);
  return TRUE;
}

BOOL CTreeDlg::OnCompoundRightClick(int which) {
  CCompoundSftTree* c = CurrentCompound();
  if (!c || (which && !c->GetLowerTree())) return FALSE;
  // Remembered for Customize, which on a single-tab page has no other way to know the grid.
  if (m_nSingleTab) s_pLastCompound = c;
  CSftTree* grid = which ? c->GetLowerTree() : c;
  CPoint p = CursorIn(grid);
  int row = grid->CalcIndexFromPointEx(p), col = grid->CalcColumnFromPoint(p);
  CRect cell;
  if (grid->GetDisplayCellRect(row, col, TRUE, &cell)) m_pTree->RButton_OnText_TreeComponent1();
  else m_pTree->RButton_OnText_TreeComponent2();
  c->SetLowerActive(which);
  return TRUE;
}

BOOL CTreeDlg::SortCompoundColumn(int which) {
  CCompoundSftTree* c = CurrentCompound();
  if (!c) return FALSE;
  int column = c->GetHeaderButtonOf(which);
  int type = c->GetColumnDataType(column, which), ascending = c->GetColumnAscending(column, which);
  SFTTREE_SORTPROC compare;
  if (ascending) compare = type == 1 ? SortIntegerAscending : type == 2 ? SortRealAscending : SortAlphaNumDescending;
  else compare = type == 1 ? SortIntegerDescending : type == 2 ? SortRealDescending : SortAlphaNumAscending;
  c->SortDependentsOf(column, compare, which);
  // The direction turns after the sort, so the next click on the same header sorts the other way.
  // Columns without a record are left out.
  if (column >= 0 && column < c->GetColumnInfoCount(which)) c->ToggleColumnAscending(column, which);
  return TRUE;
}
