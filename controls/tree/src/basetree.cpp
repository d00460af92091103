// Rows, selections, pictures and notifications shared by both containers.
#include <treecontainers.h>

#include <sfttree.h>

#include <stdexcept>
#include <string>

#include "compoundtree.h"
#include "treedlg.h"
#include "treeresources.h"

namespace {

// Resource numbers of the row pictures, in picture order.
const UINT kRowPictureIds[NYXTREE_ROW_PICTURES] = {
    // general: 7 flagged PMI rows, 8-16 the view pictures
    4023, 4024, 4025, 4026, 4013, 4078, 4015, 4112, 4100, 4101, 4102, 4103, 4104, 4105, 4106, 4107, 4108,
    // markup pictures 0-28
    4032, 4033, 4034, 4035, 4036, 4037, 4038, 4039, 4040, 4041, 4042, 4043, 4044, 4045, 4046, 4047, 4053, 4091, 4054,
    4055, 4056, 4079, 4080, 4113, 4048, 4051, 4050, 4049, 4052,
    // PMI type pictures 0-16
    4064, 4065, 4066, 4067, 4068, 4081, 4069, 4070, 4071, 4072, 4073, 4074, 4075, 4076, 4109, 4110, 4111};

// Start of each picture group in the table: general 0-16, markup 17-45, PMI types 46-62. PMI type
// 3, for example, is entry 49, resource 4067. Adding a picture inside a group shifts every later
// start, so these must change with the table.
const int kViewPictures = 8, kMarkupPictures = 17, kPmiPictures = 46;
// Item data of rows added without a PMI type. It lies above the PMI range 0-16, so RButton_OnText
// reports such a row as kind 0 in 3D mode.
const ULONG kItemDataPlain = 18;

// Rows and item ids are kept as decimal text, in the selection lists and in each row's row text,
// and read back with atoi.
CString Decimal(int n) {
  CString s;
  s.Format("%d", n);
  return s;
}

bool InList(CStringList* list, int row) { return list->Find(Decimal(row)) != nullptr; }

// Drops one copy only. The current list can hold a row several times, because AddToCurList and
// ctrl clicks append without looking for duplicates.
void RemoveFirst(CStringList* list, int row) {
  if (POSITION p = list->Find(Decimal(row))) list->RemoveAt(p);
}

// Each search starts again from the head, so the loop ends once no copy is left.
void RemoveAll(CStringList* list, int row) {
  while (POSITION p = list->Find(Decimal(row))) list->RemoveAt(p);
}

// Must be true before a grid is cast to CCompoundSftTree; a null grid gives false.
bool IsCompound(const CSftTree* grid) { return grid && grid->IsKindOf(RUNTIME_CLASS(CCompoundSftTree)); }

}  // namespace

CBaseTree::CBaseTree(TREEMODE mode)
    : m_pPrevList(new CStringList(10)), m_pCurList(new CStringList(10)), m_mode(mode) {
  for (int i = 0; i < NYXTREE_ROW_PICTURES; ++i) m_rowPictures[i] = LoadTreeBitmap(kRowPictureIds[i]);
}

// The lists, the row pictures and the CRowData records all belong to this object. Rows are given
// the same bitmap handles held here, so the pictures have to last as long as rows show them.
CBaseTree::~CBaseTree() {
  m_pPrevList->RemoveAll();
  m_pCurList->RemoveAll();
  delete m_pPrevList;
  delete m_pCurList;
  for (HBITMAP& b : m_rowPictures)
    if (b) ::DeleteObject(b);
  DeleteRowData();
  m_itemIdCaches.clear();
}

// The handle stays owned by this object, so callers must not delete it. An index outside the table
// gives null.
HBITMAP CBaseTree::GetRowPicture(int index) const {
  return index >= 0 && index < NYXTREE_ROW_PICTURES ? m_rowPictures[index] : nullptr;
}

// GetNext moves the position on before the record is deleted. The bookmark list may hold null
// entries for rows without a record, and deleting null does nothing.
void CBaseTree::DeleteRowData() {
  for (POSITION p = m_bookmarkRowData.GetHeadPosition(); p;) delete static_cast<CRowData*>(m_bookmarkRowData.GetNext(p));
  m_bookmarkRowData.RemoveAll();
  for (POSITION p = m_modelRowRecords.GetHeadPosition(); p;) delete static_cast<CRowData*>(m_modelRowRecords.GetNext(p));
  m_modelRowRecords.RemoveAll();
}

// SendMessage returns only after the parent has handled the message. Callers rely on this when
// they pass the address of a local TreeRowRef, so a handler must not keep that pointer. Without a
// parent window the answer is 0.
LRESULT CBaseTree::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* parent = GetParentWnd();
  return parent && parent->GetSafeHwnd() ? ::SendMessage(parent->m_hWnd, message, wParam, lParam) : 0;
}

// The two association ids have no tab of their own: each is the lower tree on the components or
// nets tab. The flag keeps the half that the mapped id no longer tells.
TREEID CBaseTree::AdjustTabId(TREEID id, bool* lower) {
  *lower = id == TREE_COMPONENT_ASSOC || id == TREE_NET_ASSOC;
  if (id == TREE_COMPONENT_ASSOC) return TREE_COMPONENTS;
  if (id == TREE_NET_ASSOC) return TREE_NETS;
  return id;
}

// Finds the grid that really holds the rows of an id. The compound flag describes the tab's
// control, so it is true even when the lower tree is returned. An association id falls back to the
// compound control while that has no lower tree.
CSftTree* CBaseTree::GetEcadTarget(TREEID id, bool* compound) {
  bool lower;
  CSftTree* grid = GetTreeCtrl(AdjustTabId(id, &lower));
  if (compound) *compound = IsCompound(grid);
  if (!IsCompound(grid)) return grid;
  CCompoundSftTree* c = static_cast<CCompoundSftTree*>(grid);
  return lower && c->GetLowerTree() ? c->GetLowerTree() : c;
}

// Caches are indexed by tab id, so id 5 needs six entries. Components and nets also make room for
// their association ids. This has to run before rows are added to a tab, because MarkStale and
// GetIndex_fromItemID throw for an id without a cache.
void CBaseTree::GrowItemIdCaches(TREEID id) {
  size_t need = (size_t)id + 1;
  if (id == TREE_COMPONENTS) need = TREE_COMPONENT_ASSOC + 1;
  if (id == TREE_NETS) need = TREE_NET_ASSOC + 1;
  if (m_itemIdCaches.size() >= need) return;
  m_itemIdCaches.resize(need);  // new entries are empty and stale
}

// Only flags the cache; the next GetIndex_fromItemID rebuilds it. A long run of inserts therefore
// costs one scan of the rows instead of one per insert.
void CBaseTree::MarkStale(int id) {
  if (id < 0 || (size_t)id >= m_itemIdCaches.size()) throw std::out_of_range("no item-id cache for this tab");
  m_itemIdCaches[id].stale = 1;
}

void CBaseTree::SetCheckCell(int row, int column, int kind, int style) {
  CTreeDlg* page = GetTreeDlg(TREE_MODELS);
  if (page) page->SetCheckPicture(row, column, FALSE, kind, (WORD)style, GetTreeCtrl(TREE_MODELS));
}

// Rows ------------------------------------------------------------------------------------------

namespace {
// Inserts a row with its item id and level; the index it got, or -1.
int InsertRow(CSftTree* grid, LPCSTR text, int row, int level, int itemId) {
  int idx = grid->InsertString(row, text ? text : "");
  if (idx < 0) return -1;
  // The row text carries the item id. GetItem_ID and the item-id cache read it from here, so
  // nothing else may be written to it.
  grid->SetRowText(idx, Decimal(itemId));
  grid->SetItemLevel(idx, level);
  return idx;
}
}  // namespace

// For a bookmark that gets its row, the record passes to the bookmark list, which deletes it
// later. For other ids the record is not kept, and only whether it is null matters.
void CBaseTree::AddItem(TREEID id, LPCSTR text, int row, int level, int picture, int itemId, CRowData* rowData,
                        int shown, double transparency) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) {
    // A bookmark's record belongs to the panel even when it has nowhere to go.
    if (id == TREE_BOOKMARKS) delete rowData;
    return;
  }
  int idx = InsertRow(grid, text, row, level, itemId);
  if (idx < 0) return;
  MarkStale(id);
  // Measuring the width after each row is slow in bulk loads, so callers can put it off with
  // SetDeferRecalcHorizontalExtent.
  if (!m_bDeferRecalc) grid->RecalcHorizontalExtent(0, 0);
  grid->SetItemData(idx, kItemDataPlain);
  CTreeDlg* page = GetTreeDlg(id);
  if (!rowData) {
    // Starting pictures for the four state columns. Columns 1 and 2 keep theirs; columns 0 and 3
    // are set again at the end from the shown and transparency arguments.
    if (id == TREE_MODELS && page) {
      page->SetCheckPicture(idx, 0, FALSE, 1, 0, grid);
      for (int c = 1; c <= 3; ++c) page->SetCheckPicture(idx, c, FALSE, 2, 1, grid);
    } else if (id == TREE_VIEWS && picture >= 0 && picture <= 8) {
      // View pictures 0-8 are entries 8-16 of the table, so picture 2 shows entry 10.
      grid->SetItemBitmap(idx, m_rowPictures[kViewPictures + picture]);
    } else if (id == TREE_BOOKMARKS) {
      // A null entry holds the place of a row without a record, because GetBmRowData finds records
      // by row number. Entries are appended, so row and record agree when bookmarks are added at
      // the end.
      m_bookmarkRowData.AddTail((void*)nullptr);
    }
  } else if (id == TREE_BOOKMARKS) {
    m_bookmarkRowData.AddTail(rowData);
  }
  // Transparency 0.4 gives column 3 kind 1, while 1.0, fully opaque, gives kind 2.
  if (id == TREE_MODELS && page) {
    page->SetCheckPicture(idx, 0, FALSE, shown ? 1 : 2, 0, grid);
    page->SetCheckPicture(idx, 3, FALSE, transparency < 1.0 ? 1 : 2, 0, grid);
  }
}

void CBaseTree::AddPMIItem(TREEID id, LPCSTR text, int row, int level, int picture, int itemId, ULONG pmiType,
                           int shown, double transparency, bool flagged) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  // AddItem does not return the new index, so it is worked out from the row count before the call.
  // An unchanged count means that nothing was inserted.
  int before = grid->GetCount();
  AddItem(id, text, row, level, picture, itemId, nullptr, shown, transparency);
  if (grid->GetCount() == before) return;
  // With 5 rows before the insert, row 2 stays 2, while -1 or 9 means the row went to the end, at
  // index 5.
  int idx = row < 0 || row > before ? before : row;
  // Replaces the plain value AddItem stored, so the row can later be told apart by its PMI type.
  grid->SetItemData(idx, pmiType);
  // The flagged picture wins over the type picture. A type above 16 without the flag leaves the
  // row without a PMI picture.
  if (flagged) grid->SetItemBitmap(idx, m_rowPictures[7]);
  else if (pmiType <= 16) grid->SetItemBitmap(idx, m_rowPictures[kPmiPictures + pmiType]);
}

void CBaseTree::Add3DComItem(TREEID id, LPCSTR text, int row, int level, int, int itemId, int shown,
                             Nyx_ComTreeNodeState state) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  int idx = InsertRow(grid, text, row, level, itemId);
  if (idx < 0) return;
  MarkStale(id);
  if (!m_bDeferRecalc) grid->RecalcHorizontalExtent(0, 0);
  // Comparison rows keep their compare state as item data, where AddItem stores the plain value.
  grid->SetItemData(idx, (ULONG)state);
  CTreeDlg* page = GetTreeDlg(id);
  if (!page) return;
  // Column 0 starts as kind 1 on every tab with a page; on the models tab it is then set from the
  // shown argument, and column 1 gets the compare state.
  page->SetCheckPicture(idx, 0, FALSE, 1, 0, grid);
  if (id == TREE_MODELS) {
    page->SetCheckPicture(idx, 0, FALSE, shown ? 1 : 2, 0, grid);
    page->SetCompareStatePicture(idx, 1, FALSE, state, 0, grid);
  }
}

// Finds the new row from the count as AddPMIItem does. The item data stays the compare state here,
// and the PMI type only picks the bitmap.
void CBaseTree::AddComPMIItem(TREEID id, LPCSTR text, int row, int level, int unused, int itemId, ULONG pmiType,
                              int shown, Nyx_ComTreeNodeState state) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  int before = grid->GetCount();
  Add3DComItem(id, text, row, level, unused, itemId, shown, state);
  if (grid->GetCount() == before) return;
  int idx = row < 0 || row > before ? before : row;
  grid->SetItemData(idx, (ULONG)state);
  if (pmiType <= 16) grid->SetItemBitmap(idx, m_rowPictures[kPmiPictures + pmiType]);
  // Add3DComItem draws this picture on the models tab alone; here it is set on whichever tab has a
  // page.
  if (CTreeDlg* page = GetTreeDlg(id)) page->SetCompareStatePicture(idx, 1, FALSE, state, 0, grid);
}

void CBaseTree::AddMrkEntItem(TREEID id, LPCSTR text0, LPCSTR text1, LPCSTR text2, LPCSTR text3, LPCSTR text4,
                              int row, int level, int itemId, int markupPicture) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  int idx = InsertRow(grid, text0, row, level, itemId);
  if (idx < 0) return;
  MarkStale(id);
  LPCSTR texts[] = {text1, text2, text3, text4};
  // Column 0 was filled by the insert, so text1 goes to column 1 and text4 to column 4. A null
  // text leaves its cell untouched.
  for (int c = 0; c < 4; ++c)
    if (texts[c]) grid->SetText(idx, c + 1, texts[c]);
  // Markup picture 5 is table entry 22. A number outside 0-28 sets no picture.
  if (markupPicture >= 0 && markupPicture <= 28) grid->SetItemBitmap(idx, m_rowPictures[kMarkupPictures + markupPicture]);
  grid->RecalcHorizontalExtent(0, 0);
}

void CBaseTree::AddEcadItem(TREEID id, const std::vector<std::string>& texts, int row, int level, int itemId, int) {
  bool lower;
  TREEID mapped = AdjustTabId(id, &lower);
  bool compound;
  CSftTree* grid = GetEcadTarget(id, &compound);
  // Association rows need a compound control. On an ordinary grid they would mix with the main
  // rows, so they are dropped.
  if (!grid || (lower && !compound)) return;
  int idx = InsertRow(grid, texts.empty() ? "" : texts[0].c_str(), row, level, itemId);
  if (idx < 0) return;
  for (size_t n = 1; n < texts.size(); ++n) grid->SetText(idx, (int)n, texts[n].c_str());
  MarkStale(mapped);
  if (!m_bDeferRecalc) grid->RecalcHorizontalExtent(0, 0);
}

// Appends the view, then makes it both the only selected row and the caret row. ChangeView and
// DeleteView read the caret, so moving the selection alone would leave them on the old view.
void CBaseTree::AddView(CString name) {
  CSftTree* grid = GetTreeCtrl(TREE_VIEWS);
  if (!grid) return;
  AddItem(TREE_VIEWS, name, -1, 1, 0, 0, nullptr, 1, 1.0);
  grid->SetSel(-1, FALSE);
  grid->SetSel(grid->GetCount() - 1, TRUE);
  // The new row is the selected one the views tab reports.
  grid->SetCaretIndex(grid->GetCount() - 1);
}

// Keeps names for CheckRowName, for model rows in 3D mode only. The records live until
// ClearRowData or the destructor.
void CBaseTree::StoreItemName(TREEID id, LPCSTR name, int, int rowId) {
  if (id != TREE_MODELS || m_mode != TREEMODE_3D) return;
  CRowData* record = new CRowData;
  record->SetItemName(name ? name : "");
  record->SetRowID(Decimal(rowId));
  m_modelRowRecords.AddTail(record);
}

void CBaseTree::SetText(TREEID id, LPCSTR text, int row) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  grid->SetText(row, 1, text);
  if (!m_bDeferRecalc) grid->RecalcHorizontalExtent(0, 0);
}

void CBaseTree::SetItemData(TREEID id, int row, ULONG data) {
  if (CSftTree* grid = GetTreeCtrl(id)) grid->SetItemData(row, data);
}

// A missing tab or a row out of range gives 0, which can also be real item data, so 0 does not
// prove that the row is absent.
ULONG CBaseTree::GetItemDataFromIndex(TREEID id, int row) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid || row < 0 || row >= grid->GetCount()) return 0;
  return grid->GetItemData(row);
}

void CBaseTree::SetItemBitmap(TREEID id, int row, int picture) {
  CSftTree* grid = GetTreeCtrl(id);
  if (grid && picture >= 0 && picture < NYXTREE_ROW_PICTURES) grid->SetItemBitmap(row, m_rowPictures[picture]);
}

// Changes only what is given: data 0, a null text or a picture outside 0-28 leaves the present
// value. Item data can therefore not be set back to 0 through this call.
void CBaseTree::UpdateMrkEntItem(TREEID id, int row, ULONG data, LPCSTR text0, LPCSTR text1, LPCSTR text2,
                                 LPCSTR text3, LPCSTR text4, int markupPicture) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  if (data) grid->SetItemData(row, data);
  LPCSTR texts[] = {text0, text1, text2, text3, text4};
  for (int c = 0; c < 5; ++c)
    if (texts[c]) grid->SetText(row, c, texts[c]);
  if (markupPicture >= 0 && markupPicture <= 28) grid->SetItemBitmap(row, m_rowPictures[kMarkupPictures + markupPicture]);
  grid->RecalcHorizontalExtent(0, 0);
}

void CBaseTree::DeleteItem(TREEID id, int row) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  grid->Collapse(row, FALSE);
  grid->DeleteString(row);
  // Rows below the deleted one move up, so every cached row number after it would be wrong.
  MarkStale(id);
}

void CBaseTree::ClearList(TREEID id) {
  // For an association id this is the lower tree when there is one, so the main rows of that tab
  // survive.
  CSftTree* grid = GetEcadTarget(id);
  if (!grid) return;
  grid->ResetContent();
  if (id == TREE_MARKUPS) {
    // The columns are read back and set again with only the header bitmaps taken out, which keeps
    // their other settings.
    std::vector<tagColumnEx> cols = ColumnsOf(grid);
    for (tagColumnEx& c : cols) c.hHeaderBitmap = nullptr;
    grid->SetColumns((int)cols.size(), cols.data());
  } else if (id == TREE_BOOKMARKS) {
    for (POSITION p = m_bookmarkRowData.GetHeadPosition(); p;)
      delete static_cast<CRowData*>(m_bookmarkRowData.GetNext(p));
    m_bookmarkRowData.RemoveAll();
  }
}

void CBaseTree::DeleteView() {
  CSftTree* grid = GetTreeCtrl(TREE_VIEWS);
  if (!grid) return;
  int caret = grid->GetCaretIndex();
  if (caret != 8) grid->DeleteString(caret);
}

CString CBaseTree::GetItemLabel(TREEID id, int row) {
  CSftTree* grid = GetTreeCtrl(id);
  return grid ? grid->GetText(row, 0) : CString();
}

// Reverse of GetIndex_fromItemID. The result is 0 for a missing tab and also for row text that is
// not a number.
int CBaseTree::GetItem_ID(int row, int treeId) {
  CSftTree* grid = GetTreeCtrl(treeId);
  return grid ? atoi(grid->GetRowText(row)) : 0;
}

int CBaseTree::GetNumItems(TREEID id) {
  CSftTree* grid = GetTreeCtrl(id);
  return grid ? grid->GetCount() : 0;
}

int CBaseTree::GetSel(TREEID id, int row) {
  CSftTree* grid = GetTreeCtrl(id);
  return grid && grid->GetSel(row) == 1 ? 1 : 0;
}

void CBaseTree::SetSel(TREEID id, int row, int select) {
  if (CSftTree* grid = GetEcadTarget(id)) grid->SetSel(row, select);
}

// Pass null to learn the count, then call again with an array of at least that many entries.
int CBaseTree::GetSels(TREEID id, int* rows) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return 0;
  int count = grid->GetSelCount();
  if (rows) grid->GetSelItems(count, rows);
  return count;
}

int CBaseTree::GetSelectedItem(TREEID id) {
  CSftTree* grid = GetTreeCtrl(id);
  return grid ? grid->GetCaretIndex() : -1;
}

// Scans from the top and returns the first match, so of several rows with equal data only the
// highest one is found.
int CBaseTree::GetItemIndexFromData(TREEID id, ULONG data) {
  CSftTree* grid = GetTreeCtrl(id);
  for (int row = 0; grid && row < grid->GetCount(); ++row)
    if (grid->GetItemData(row) == data) return row;
  return -1;
}

int CBaseTree::GetItemIndexFromName(TREEID id, std::string name) {
  bool lower;
  CSftTree* grid = GetTreeCtrl(AdjustTabId(id, &lower));
  if (!IsCompound(grid)) return -1;
  return static_cast<CCompoundSftTree*>(grid)->FindRowByName(name.c_str(), lower);
}

int CBaseTree::GetDependentNum(TREEID id, int row, int kind) {
  CSftTree* grid = GetTreeCtrl(id);
  return grid ? grid->GetDependentCount(row, kind) : -1;
}

int CBaseTree::GetDependentChildren(TREEID id, int itemId, int kind) {
  CSftTree* grid = GetTreeCtrl(id);
  return grid ? grid->GetDependentCount(GetIndex_fromItemID(itemId, id), kind) : 0;
}

// Returns the expand state from before the call, so a caller can put it back later. A row already
// expanded is left alone, whatever the flags say.
int CBaseTree::TreeExpand(TREEID id, int row, int flag, int allLevels) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return 0;
  int former = grid->GetItemExpand(row);
  if (!former) grid->Expand(row, flag, allLevels);
  return former;
}

int CBaseTree::TreeCollapse(TREEID id, int row, int flag) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return 0;
  int former = grid->GetItemExpand(row);
  if (former) grid->Collapse(row, flag);
  return former;
}

void CBaseTree::MakeRowVisible(TREEID id, int row) {
  if (CSftTree* grid = GetEcadTarget(id)) grid->MakeRowVisible(row);
}

void CBaseTree::HightLightItem(int row, bool select) { HightLightItem(TREE_MODELS, row, select); }

void CBaseTree::HightLightItem(TREEID id, int row, bool select) {
  if (CSftTree* grid = GetTreeCtrl(id)) grid->SetSel(row, select);
}

void CBaseTree::UpdateBookMarkTree(int row) {
  CSftTree* grid = GetTreeCtrl(TREE_BOOKMARKS);
  if (!grid) return;
  grid->SetSel(-1, FALSE);
  grid->SetSel(row, TRUE);
}

// Climbs from the direct parent to the root, where GetParent turns negative. The row itself is not
// tested.
bool CBaseTree::IsItemParentSelected(TREEID id, int row) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return false;
  for (int p = grid->GetParent(row); p >= 0; p = grid->GetParent(p))
    if (grid->GetSel(p) == 1) return true;
  return false;
}

// Painting stays off after a call with 0 until another call passes a nonzero value. The result
// tells whether there was a window to send to.
int CBaseTree::SetRedrawFlag(TREEID id, int redraw) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid || !grid->GetSafeHwnd()) return 0;
  grid->SendMessage(WM_SETREDRAW, (WPARAM)redraw);
  return 1;
}

// Returns the former setting so that nested callers can restore it. Ending the deferral does not
// measure anything by itself; the width is updated by the next call that recalculates it.
int CBaseTree::SetDeferRecalcHorizontalExtent(int defer) {
  int old = m_bDeferRecalc;
  m_bDeferRecalc = defer;
  return old;
}

ULONG CBaseTree::GetTreeHighlightColor(TREEID id) {
  CSftTree* grid = GetEcadTarget(id);
  if (!grid) return RGB(0, 0, 255);
  tagTreeColors colors;
  grid->GetCtlColors(&colors);
  return colors.colSelBackground;
}

int CBaseTree::SetTreeHighlightColor(TREEID id, ULONG color) {
  if (CSftTree* grid = GetEcadTarget(id)) {
    tagTreeColors colors;
    // The present colours are read first, so that writing the structure back changes the selection
    // background alone.
    grid->GetCtlColors(&colors);
    colors.colSelBackground = color;
    grid->SetCtlColors(&colors);
  }
  return 1;
}

int CBaseTree::SetEcadColDataType(TREEID id, int column, unsigned dataType) {
  bool lower;
  CSftTree* grid = GetTreeCtrl(AdjustTabId(id, &lower));
  if (!IsCompound(grid)) return 0;
  static_cast<CCompoundSftTree*>(grid)->SetColumnDataType(column, (int)dataType, lower);
  return 1;
}

void CBaseTree::SetTreeItemStatus(TREEID id, int row, int status, int withDependents) {
  if (CTreeDlg* page = GetTreeDlg(id)) page->SetItemStatus(id, row, status, withDependents);
}

void CBaseTree::SetTreeItemTextFont(TREEID id, int row, int column, int charSet, LONG weight) {
  if (CTreeDlg* page = GetTreeDlg(id)) page->SetItemTextFont(id, row, column, charSet, weight);
}

int CBaseTree::GetTreeItemTextFont(TREEID id, int row, int column, int& charSet, LONG& weight) {
  // Defaults are set before the page is looked up, so both outputs are defined even when there is
  // no page.
  charSet = 0;
  weight = FW_NORMAL;
  CTreeDlg* page = GetTreeDlg(id);
  return page ? page->GetItemTextFont(id, row, column, charSet, weight) : 0;
}

int CBaseTree::SortMrkEntTree(int column) {
  CTreeDlg* page = GetTreeDlg(TREE_MARKUPS);
  return page ? page->ResortMarkups(column) : 0;
}

void CBaseTree::ResetMrkEntTreeSortingStatus() {
  if (CTreeDlg* page = GetTreeDlg(TREE_MARKUPS)) page->ResetMarkupSort();
}

void CBaseTree::SetMrkEntTreeAttribFilterStatus(int column, bool filtered) {
  if (CTreeDlg* page = GetTreeDlg(TREE_MARKUPS)) page->SetMarkupFilter(column, filtered ? 1 : 0);
}

// Model rows and their state columns ----------------------------------------------------------------

int CBaseTree::GetNodeState(int row, int column) {
  CTreeDlg* page = GetTreeDlg(TREE_MODELS);
  CSftTree* grid = GetTreeCtrl(TREE_MODELS);
  if (!page || !grid) return 0;
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_FONT | SFTTREE_CELL_PICTURE;
  info.row = row;
  info.column = column;
  // A cell counts as ticked when it shows the very bitmap handle the page uses for its checked
  // picture. An empty cell, or any other picture, gives 0.
  return grid->GetCellInfo(&info) && info.hBitmap && info.hBitmap == page->GetCheckedPicture() ? 1 : 0;
}

void CBaseTree::ModifiedCheckBox_Bmp(int checked, int row) {
  if (!GetTreeDlg(TREE_MODELS)) return;
  SetCheckCell(row, 0, checked ? 1 : 0, 0);
  // An unticked row must leave both selection lists with all its copies, or a later restore would
  // select it again. Ticking does not add it to a list.
  if (!checked) {
    RemoveAll(m_pCurList, row);
    RemoveAll(m_pPrevList, row);
  }
}

// A state column of the model row of an item id (item id 0 is row 0). An id
// without row changes nothing.
void CBaseTree::SetModelColumn(int itemId, int column, int state, int style) {
  int row = itemId ? GetIndex_fromItemID(itemId, TREE_MODELS) : 0;
  if (row < 0) return;
  // A nonzero state becomes picture kind 1 and zero becomes kind 2.
  SetCheckCell(row, column, state ? 1 : 2, style);
}

void CBaseTree::UpdateShowHideColumn(int itemId, int state) {
  // State -1 means no change, so the cell keeps its picture.
  if (state != -1) SetModelColumn(itemId, 0, state, 0);
}

void CBaseTree::UpdateSectionColumn(int itemId, int state) {
  if (state != -1) SetModelColumn(itemId, 1, state, 1);
}

void CBaseTree::UpdateTransformColumn(int itemId, int state) { SetModelColumn(itemId, 2, state, 1); }

void CBaseTree::UpdateTranspColumn(double transparency, int itemId) {
  // Anything below 1.0 counts as transparent: 0.5 turns the column on, 1.0 turns it off.
  SetModelColumn(itemId, 3, transparency < 1.0 ? 1 : 0, 1);
}

// The index is the bookmark's row number. Null means either no such entry or a row added without a
// record, and the list keeps ownership of what is returned.
const CRowData* CBaseTree::GetBmRowData(int index) const {
  POSITION p = m_bookmarkRowData.FindIndex(index);
  return p ? static_cast<const CRowData*>(m_bookmarkRowData.GetAt(p)) : nullptr;
}

CString CBaseTree::CheckRowName(int rowId) {
  CString id = Decimal(rowId);
  for (POSITION p = m_modelRowRecords.GetHeadPosition(); p;) {
    CRowData* r = static_cast<CRowData*>(m_modelRowRecords.GetNext(p));
    if (r->GetRowID() == id) return r->GetItemName();
  }
  return CString();
}

// Drops the model records and the cached row numbers of every tab, while the bookmark records
// stay. The caches keep their number of entries, so ids in use remain valid for MarkStale.
void CBaseTree::ClearRowData() {
  for (POSITION p = m_modelRowRecords.GetHeadPosition(); p;) delete static_cast<CRowData*>(m_modelRowRecords.GetNext(p));
  m_modelRowRecords.RemoveAll();
  for (ItemIdCache& c : m_itemIdCaches) {
    c.rows.clear();
    c.stale = 1;
  }
}

// Item id to row ----------------------------------------------------------------------------------------

int CBaseTree::GetIndex_fromItemID(int itemId, TREEID id) {
  if ((int)id < 0 || (size_t)id >= m_itemIdCaches.size()) throw std::out_of_range("no item-id cache for this tab");
  ItemIdCache& cache = m_itemIdCaches[id];
  if (cache.stale) {
    if (CSftTree* grid = GetTreeCtrl(id)) {
      // Built from the rows as they are now; a row id met twice keeps its first row.
      cache.rows.clear();
      // emplace does not overwrite: rows with ids 7, 9, 7 give 7 at row 0 and 9 at row 1.
      for (int row = 0; row < grid->GetCount(); ++row) cache.rows.emplace(atoi(grid->GetRowText(row)), row);
      cache.stale = 0;
    }
  }
  auto it = cache.rows.find(itemId);
  return it == cache.rows.end() ? -1 : it->second;
}

// Selection lists -----------------------------------------------------------------------------------------

CStringList* CBaseTree::Get_PrevIdList() { return m_pPrevList; }
CStringList* CBaseTree::Get_CurIdList() { return m_pCurList; }

void CBaseTree::AddToCurList(int row) { m_pCurList->AddTail(Decimal(row)); }

// Unlike AddToCurList, this keeps each row at most once.
void CBaseTree::AddtoPreList(int row, int clearFirst) {
  if (clearFirst) m_pPrevList->RemoveAll();
  if (!InList(m_pPrevList, row)) m_pPrevList->AddTail(Decimal(row));
}

void CBaseTree::RemovefromCurList(int row) { RemoveFirst(m_pCurList, row); }

void CBaseTree::RemovefromPreList(int row, int keep) {
  if (!keep) RemoveFirst(m_pPrevList, row);
}

void CBaseTree::RemoveAllFromPrev() { m_pPrevList->RemoveAll(); }

void CBaseTree::ClearSel(TREEID id) {
  bool lower, compound;
  AdjustTabId(id, &lower);
  CSftTree* grid = GetEcadTarget(id, &compound);
  if (!grid) return;
  // A compound control also has its highlight handled by the page, which is told whether the lower
  // or the upper half is meant. The rows are then deselected one by one as on other tabs.
  if (compound)
    if (CTreeDlg* page = GetTreeDlg(AdjustTabId(id, &lower))) page->HighlightCompoundSelection(lower ? 1 : 0);
  for (int row = 0; row < grid->GetCount(); ++row)
    if (grid->GetSel(row) == 1) grid->SetSel(row, FALSE);
}

// Clicks ---------------------------------------------------------------------------------------------------

void CBaseTree::ToggleCaretRow(CSftTree* grid) {
  int caret = grid->GetCaretIndex();
  TreeRowRef ref{caret, m_nSelCount};
  // The state is read before the cell changes, since both the new picture and the message depend
  // on the old one.
  bool ticked = GetNodeState(caret, 0) == 1;
  if (ticked) {
    SetCheckCell(caret, 0, 0, 0);
    RemoveAll(m_pCurList, caret);
    RemoveAll(m_pPrevList, caret);
  } else {
    SetCheckCell(caret, 0, 1, 0);
  }
  // Sent last, so the parent finds the cell and lists already updated. The value is the new state,
  // 1 for ticked. The selection count in ref is the one RefreshList last stored.
  Send(WM_NYX_TREE_CHECK, ticked ? 0 : 1, (LPARAM)&ref);
}

// Brings the current list in line with a click, tells the parent, then restores the selection if
// asked. Mode 0 reports a selection change, mode 3 only sends a notice without a row, and other
// modes toggle the caret row's tick.
void CBaseTree::RefreshList(int mode, TREEID id) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  // GetKeyState sets the high bit while a key is down, which makes the value negative.
  bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
  int caret = grid->GetCaretIndex();
  m_nSelCount = grid->GetSelCount();
  if (mode == 3) {
    Send(WM_NYX_TREE_CHECK, 2, 0);
    return;
  }
  if (!ctrl && !shift && mode == 0) {
    // A plain click on a row of the previous list selects the rows of the current list again, then
    // takes the clicked one off it. With previous 4 and current 2, 4, a click on 4 leaves 2
    // listed. Any other row becomes the only entry.
    if (InList(m_pPrevList, caret)) {
      for (POSITION p = m_pCurList->GetHeadPosition(); p;) grid->SetSel(atoi(m_pCurList->GetNext(p)), TRUE);
      RemoveFirst(m_pCurList, caret);
    } else {
      m_pCurList->RemoveAll();
      m_pCurList->AddTail(Decimal(caret));
    }
  }
  // A shift range is taken whole from the grid. The array is sized by the selection count and then
  // cut to the number of rows actually returned.
  if (shift && !ctrl) {
    m_pCurList->RemoveAll();
    std::vector<int> rows(m_nSelCount);
    rows.resize(grid->GetSelItems((int)rows.size(), rows.data()));
    for (int row : rows)
      if (!InList(m_pCurList, row)) m_pCurList->AddTail(Decimal(row));
  }
  if (ctrl && mode == 0) {
    // A ctrl click takes a row of the previous list off the current one. Another row is added
    // unless one of its ancestors is already selected.
    if (InList(m_pPrevList, caret)) RemoveFirst(m_pCurList, caret);
    else if (!IsItemParentSelected(id, caret)) m_pCurList->AddTail(Decimal(caret));
  }
  if (mode == 0) {
    TreeRowRef ref{caret, m_nSelCount};
    Send(WM_NYX_TREE_CHECK, 2, (LPARAM)&ref);
  } else if (!m_bRestoreSelection) {
    ToggleCaretRow(grid);
  }
  if (m_bRestoreSelection) {
    // The grid's own selection is replaced by the rows of the current list.
    grid->SetSel(-1, FALSE);
    for (POSITION p = m_pCurList->GetHeadPosition(); p;) grid->SetSel(atoi(m_pCurList->GetNext(p)), TRUE);
  }
  // The flag serves one call only; left set, it would block the next tick.
  m_bRestoreSelection = 0;
}

// Toggles the caret row only when it is in the current list. The flag then makes the next
// RefreshList skip its own toggle, which would undo this one, and put the listed selection back.
void CBaseTree::TurnOnOffItem(TREEID id) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid || !InList(m_pCurList, grid->GetCaretIndex())) return;
  ToggleCaretRow(grid);
  m_bRestoreSelection = 1;
}

void CBaseTree::Execute2DItem(TREEID id) {
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid) return;
  grid->SetSel(-1, FALSE);
  int caret = grid->GetCaretIndex();
  // The caret must have an entry in the bookmark list. The entry itself may be null, and the
  // parent then receives a null record.
  if (caret < 0 || caret >= (int)m_bookmarkRowData.GetCount()) AfxThrowInvalidArgException();
  grid->SetSel(caret, TRUE);
  Send(WM_NYX_TREE_EXECUTE, (WPARAM)caret, (LPARAM)GetBmRowData(caret));
}

void CBaseTree::ClearTreeState(int column, TREEID id) {
  CTreeDlg* page = GetTreeDlg(id);
  CSftTree* grid = GetTreeCtrl(id);
  if (!page || !grid) return;
  int caret = grid->GetCaretIndex();
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_FONT | SFTTREE_CELL_PICTURE;
  info.row = caret;
  info.column = column;
  // Tells the parent only when the caret row's cell shows the checked picture. The cell is not
  // changed here; the message carries the column and the item id.
  if (caret >= 0 && grid->GetCellInfo(&info) && info.hBitmap && info.hBitmap == page->GetCheckedPicture())
    Send(WM_NYX_TREE_CLEARSTATE, (WPARAM)column, (LPARAM)GetItem_ID(caret, id));
}

void CBaseTree::RButton_OnText() {
  CSftTree* grid = GetTreeCtrl(TREE_MODELS);
  if (!grid) return;
  int caret = grid->GetCaretIndex();
  // A ctrl right click adds the row to the current list before the menu request, so the parent
  // sees it as part of the selection.
  if (::GetKeyState(VK_CONTROL) < 0 && !InList(m_pPrevList, caret)) {
    m_pCurList->AddTail(Decimal(caret));
    Send(WM_NYX_TREE_CHECK, 2, 0);
  }
  // The focus style is changed and painted at once, and any mouse capture is cancelled, before the
  // parent is asked for a menu. Send waits for the parent, so the style goes back to 0 only after
  // it has finished.
  grid->SetNoFocusStyle(2);
  grid->UpdateWindow();
  grid->SendMessage(WM_CANCELMODE);
  ULONG data = grid->GetItemData(caret);
  // In 3D mode item data 0-16 gives kind 1 and the plain value 18 gives kind 0. In the other modes
  // data 3 or 4 gives kind 4, and the rest kind 3.
  int kind = m_mode == TREEMODE_3D ? (data <= 16 ? 1 : 0) : (data == 3 || data == 4 ? 4 : 3);
  Send(WM_NYX_TREE_CONTEXT, (WPARAM)kind, 0);
  grid->SetNoFocusStyle(0);
}

void CBaseTree::RButton_OnText2() { Send(WM_NYX_TREE_CONTEXT, 2, 0); }
void CBaseTree::RButton_OnText_TreeComponent1() { Send(WM_NYX_TREE_CONTEXT, 5, 0); }
void CBaseTree::RButton_OnText_TreeComponent2() { Send(WM_NYX_TREE_CONTEXT, 6, 0); }

void CBaseTree::RButton_OnText4(int level) {
  if (!level) {
    Send(WM_NYX_TREE_CONTEXT, 8, 0);
    return;
  }
  CSftTree* grid = GetTreeCtrl(TREE_MARKUPS);
  // Away from level 0 the menu is requested only when the caret row has a nonzero status.
  if (grid && grid->GetItemStatus(grid->GetCaretIndex())) Send(WM_NYX_TREE_CONTEXT, 7, 0);
}

void CBaseTree::ChangeView() {
  CSftTree* grid = GetTreeCtrl(TREE_VIEWS);
  if (!grid) return;
  // Stored before the message goes out, so a handler that calls GetViewIndex gets the new view.
  m_nViewIndex = grid->GetCaretIndex();
  Send(WM_NYX_TREE_VIEW, (WPARAM)m_nViewIndex, 0);
}

void CBaseTree::UpdateTreeModel() { Send(WM_NYX_TREE_REFRESHMODEL, 0, 0); }

// The result is 1 whatever the parent answers. An answer can only come back through the structure
// msg points to.
int CBaseTree::EcadTreeNotif(ULONG message, ECAD_TreeMsg* msg) {
  Send(message, 0, (LPARAM)msg);
  return 1;
}

void CBaseTree::MrkItemNotify(ULONG message, MRK_ItemInfo* info) { Send(message, 0, (LPARAM)info); }

TREEMODE CBaseTree::GetTreeMode() { return m_mode; }
int CBaseTree::GetViewIndex() { return m_nViewIndex; }
int CBaseTree::GetBookmark() { return m_nBookmark; }
void CBaseTree::SetBookmark(int bookmark) { m_nBookmark = bookmark; }
int CBaseTree::SaveTabPositions(TREEID) { return 0; }
int CBaseTree::RestoreTabPositions(TREEID) { return 0; }
