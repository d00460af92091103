// The markup tab of the tree panel: one row per open markup (its item data
// the markup index, bold while it is the active markup, its entity rows
// inactive while it is hidden), under it one row per entity (item data and
// row id the entity id, the category as its picture) and the members of
// groups one level deeper. Tree selections go to the control, and the
// control's selection and entity changes come back to the rows.
#include <MarkupEntityCategory.h>
#include <MarkupTree.h>
#include <MarkupView.h>
#include <NyxMarkupControl.h>
#include <ViewStateMngr.h>
#include <nyxtree.h>

#include "MarkupEntityRead.h"

using namespace markup_detail;

namespace {

int MarkupRow(INyxTree* tree, int index) { return CMrkTree::FindMarkupRow(tree, index); }

// Markup rows carry row id 0, so an entity row is found by its id alone.
int EntityRow(INyxTree* tree, int32_t id) { return id ? tree->GetIndex_fromItemID(id, TREE_MARKUPS) : -1; }

// The structure is zeroed before the query, so if GetObject fails the result is 0, which is
// ANSI_CHARSET.
int SystemCharSet() {
  LOGFONTA lf{};
  ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  return lf.lfCharSet;
}

}  // namespace

// Adds one row for entity id and returns its index, or -1 when the panel, the control, the
// entity's data or the row itself cannot be had. A negative row appends. Members are left to
// InsertEntityRows.
int CMarkupView::InsertEntityRow(int32_t id, int row, int level) {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup) return -1;
  MrkEntityInfo info;
  if (!GetEntityInfo(markup, id, info)) return -1;
  int before = tree->GetNumItems(TREE_MARKUPS);
  tree->AddMrkEntItem(TREE_MARKUPS, info.strText, info.strAuthor, info.strTime, info.strPage, info.strLayer, row,
                      level, id, info.nCategory);
  // Success is judged by the row count, so nothing may add or delete rows between the two counts.
  if (tree->GetNumItems(TREE_MARKUPS) == before) return -1;
  // Works out where the new row landed. With 5 rows before the call, row 3 gives 3, while -1 or 9
  // gives 5, the new last row.
  int at = row < 0 || row > before ? before : row;
  tree->SetItemData(TREE_MARKUPS, at, (ULONG)id);
  return at;
}

// Inserts the entity and, by recursion, its members, and returns the row at which the caller
// should insert next. A group put at row 4 with two plain members fills rows 4 to 6 and returns 7.
// If the entity gets no row, its members are skipped and row comes back unchanged.
int CMarkupView::InsertEntityRows(int32_t id, int row, int level) {
  int at = InsertEntityRow(id, row, level);
  if (at < 0) return row;
  // When appending, next stays -1 so the members are appended as well; otherwise they follow
  // directly below their parent.
  int next = row < 0 ? -1 : at + 1;
  CMarkupControl* markup = GetMarkupControl();
  for (int32_t member : Members(markup, id)) next = InsertEntityRows(member, next, level + 1);
  return next;
}

int CMarkupView::AddEntityRowToMarkup(int32_t id) {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup) return -1;
  int index = -1;
  {
    // The inner scope ends the entity read before the tree is changed; index stays -1 if the read
    // failed.
    EntityRead e(markup, id);
    if (e.ok) index = e.rec.nMarkup;
  }
  int markupRow = index < 0 ? -1 : MarkupRow(tree, index);
  if (markupRow < 0) return -1;
  // Skips the rows already under the markup: a markup at row 3 with 4 dependent rows puts the new
  // entity at row 8.
  int row = markupRow + tree->GetDependentNum(TREE_MARKUPS, markupRow, 1) + 1;
  InsertEntityRows(id, row, 1);
  return row;
}

void CMarkupView::AddEntityRow(int32_t id, int level) { InsertEntityRow(id, -1, level); }

// Appends at the end of the whole list, so rows must be added in tree order, as FillMarkupTree
// does. For a markup that already has others below it, use AddEntityRowToMarkup.
void CMarkupView::AddEntityRows(int32_t id, int level) { InsertEntityRows(id, -1, level); }

void CMarkupView::SetMarkupRowState(int index, BOOL shown) {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup) return;
  int row = MarkupRow(tree, index);
  if (row < 0) return;
  if (!shown) {
    // The first call turns the markup's row and everything under it inactive, the second makes the
    // markup's own row active again. Swapped, the markup's row would end up inactive too.
    tree->SetTreeItemStatus(TREE_MARKUPS, row, 0, 1);
    tree->SetTreeItemStatus(TREE_MARKUPS, row, 1, 0);
    return;
  }
  tree->SetTreeItemStatus(TREE_MARKUPS, row, 1, 0);
  ActiveMarkupKeeper keep(markup);
  if (index != keep.Active()) markup->SetActiveMarkup(index);
  // Asks twice: the call without a buffer gives the layer count, the second fills the buffer and
  // gives the number to keep. Negative answers are taken as 0.
  std::vector<MRK_CtlLayer> layers((size_t)std::max(0, (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0)));
  if (!layers.empty())
    layers.resize((size_t)std::max(
        0, (int)markup->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)layers.size(), reinterpret_cast<LPARAM>(layers.data()))));
  for (int32_t id : EntitiesOf(markup)) {
    int entityRow = EntityRow(tree, id);
    if (entityRow < 0) continue;
    int layer = -1;
    {
      EntityRead e(markup, id);
      if (e.ok) layer = e.rec.nLayer;
    }
    // A layer number outside the list, including the -1 of an entity that could not be read,
    // counts as shown. With 3 layers, number 2 follows the flag of the last one, while 3 or -1
    // leaves the row active.
    bool on = layer < 0 || layer >= (int)layers.size() || layers[(size_t)layer].bShown;
    tree->SetTreeItemStatus(TREE_MARKUPS, entityRow, on ? 1 : 0, 1);
  }
}

void CMarkupView::FillMarkupTree() {
  INyxTree* tree = GetViewTreePanel();
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!tree || !markup || !markup->HasWindow()) return;
  tree->AddTab(TREE_MARKUPS);
  tree->ClearList(TREE_MARKUPS);
  const int charSet = SystemCharSet();
  int active = 0;
  {
    ActiveMarkupKeeper keep(markup);
    active = keep.Active();
    for (int i = 0; i < markup->GetMarkupCount(); ++i) {
      // Entities are read from the active markup, so each markup has to be made active before its
      // rows are built.
      markup->SetActiveMarkup(i);
      std::string name = GetMarkupName(i);
      int row = tree->GetNumItems(TREE_MARKUPS);
      tree->AddMrkEntItem(TREE_MARKUPS, name.c_str(), "", "", "", "", -1, 0, 0, 0);
      // Without its markup row the entities are skipped too, as they would otherwise be appended
      // beneath the previous markup.
      if (tree->GetNumItems(TREE_MARKUPS) == row) continue;
      tree->SetTreeItemTextFont(TREE_MARKUPS, row, 0, charSet, FW_NORMAL);
      tree->SetItemData(TREE_MARKUPS, row, (ULONG)i);
      for (int32_t id : EntitiesOf(markup)) AddEntityRows(id, 1);
    }
    // Needs the finished rows, because SetMarkupRowState looks up the markup row and each entity
    // row in the tree.
    for (int i = 0; i < markup->GetMarkupCount(); ++i) SetMarkupRowState(i, IsMarkupShown(i));
  }
  if (CMrkTree* rows = GetMarkupTree()) rows->SetMarkupBold(active, TRUE);
  tree->SortMrkEntTree(-1);
  OnSelChangedNotify(0, 0);
}

BOOL CMarkupView::IsMarkupShown(int index) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || index < 0 || index >= markup->GetMarkupCount()) return FALSE;
  ActiveMarkupKeeper keep(markup);
  if (index != keep.Active()) markup->SetActiveMarkup(index);
  return markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_VISIBLE, 0) != 0;
}

void CMarkupView::RefreshEntityRows() {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup || !markup->HasWindow()) return;
  // Held in a std::function so that it can call itself for group members. An entity without a row
  // is passed over, but its members are still visited.
  std::function<void(int32_t)> refresh = [&](int32_t id) {
    int row = EntityRow(tree, id);
    MrkEntityInfo info;
    if (row >= 0 && GetEntityInfo(markup, id, info))
      tree->UpdateMrkEntItem(TREE_MARKUPS, row, (ULONG)id, info.strText, info.strAuthor, info.strTime, info.strPage,
                             info.strLayer, info.nCategory);
    for (int32_t member : Members(markup, id)) refresh(member);
  };
  for (int32_t id : EntitiesOf(markup)) refresh(id);
}

void CMarkupView::RemoveLayerRows(int index, int layer) {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup || !markup->HasWindow() || index < 0 || index >= markup->GetMarkupCount()) return;
  ActiveMarkupKeeper keep(markup);
  if (index != keep.Active()) markup->SetActiveMarkup(index);
  for (int32_t id : EntitiesOf(markup)) {
    int onLayer = -1;
    {
      EntityRead e(markup, id);
      if (e.ok) onLayer = e.rec.nLayer;
    }
    if (onLayer != layer) continue;
    // Looked up afresh for each entity, since every deletion shifts the rows below it.
    int row = EntityRow(tree, id);
    if (row >= 0) tree->DeleteItem(TREE_MARKUPS, row);  // its member rows go with it
  }
}

void CMarkupView::ForwardMarkupRequest(MRK_ItemInfo* item) {
  CMarkupControl* markup = GetMarkupControl();
  // Only rows directly under a markup are forwarded; markup rows (level 0) and group members
  // (level 2 and deeper) are ignored.
  if (!item || !markup || item->level != 1 || !item->itemData) return;
  // While this is 0, SelectEntityRows returns at once, so a selection notice arriving during the
  // call does not write back into the tree.
  m_nTreeSelectionEcho = 0;
  markup->SendMsg(item->selState ? MRK_CTLM_SELECTITEM : MRK_CTLM_DESELECTITEM, 1, reinterpret_cast<LPARAM>(item));
  m_nTreeSelectionEcho = 1;
}

// A nonzero id selects just that entity's row; 0 takes everything selected in the control.
void CMarkupView::SelectEntityRows(int32_t only) {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  if (!tree || !markup || !m_nTreeSelectionEcho) return;
  std::vector<int32_t> ids = only ? std::vector<int32_t>{only} : markup->SelectedIds();
  int last = -1;
  for (int32_t id : ids) {
    int row = EntityRow(tree, id);
    if (row < 0) continue;
    tree->SetSel(TREE_MARKUPS, row, 1);
    last = row;
  }
  if (last >= 0) tree->MakeRowVisible(TREE_MARKUPS, last);
}

// ---- the control's entity changes -----------------------------------------------------------------

LRESULT CMarkupView::OnEntitiesChangedNotify(WPARAM, LPARAM l) {
  INyxTree* tree = GetViewTreePanel();
  CMarkupControl* markup = GetMarkupControl();
  // Three list pointers: added, removed and re-created entities, each of which may be null. A list
  // starts with its count, so {2, 10, 11} names entities 10 and 11.
  auto* lists = reinterpret_cast<int32_t* const*>(l);
  if (!tree || !markup || !markup->HasWindow() || !lists) return 0;
  // Added entities go at the end of their markup's rows.
  if (const int32_t* added = lists[0]) {
    for (int32_t i = 0; i < added[0]; ++i) {
      int32_t id = added[1 + i];
      if (EntityRow(tree, id) >= 0) continue;  // its row came with the added notice
      AddEntityRowToMarkup(id);
    }
    tree->SortMrkEntTree(-1);
  }
  // Removed entities lose their rows and the view states saved with them.
  if (const int32_t* removed = lists[1]) {
    CViewStateMngr* states = GetViewStateMngr();
    for (int32_t i = 0; i < removed[0]; ++i) {
      int32_t id = removed[1 + i];
      int row = EntityRow(tree, id);
      if (row >= 0) tree->DeleteItem(TREE_MARKUPS, row);
      if (states) {
        // Done even when the entity had no row, since a saved view state does not depend on one;
        // -1 means there is none to delete.
        int state = ReadEntityReference(markup, id, states);
        if (state != -1) states->DeleteViewState(state);
      }
    }
  }
  // Re-created entities: the row is rewritten and its member rows replaced.
  if (const int32_t* recreated = lists[2]) {
    for (int32_t i = 0; i < recreated[0]; ++i) {
      // Ids come in pairs after the count: in {2, 10, 20, 11, 21}, i = 1 reads old id 11 and new
      // id 21. The row is still filed under the old id here.
      int32_t oldId = recreated[1 + 2 * i], newId = recreated[2 + 2 * i];
      int row = EntityRow(tree, oldId);
      if (row < 0) continue;
      MrkEntityInfo info;
      if (!GetEntityInfo(markup, newId, info)) continue;
      int oldMembers = tree->GetDependentNum(TREE_MARKUPS, row, 0);
      tree->UpdateMrkEntItem(TREE_MARKUPS, row, (ULONG)newId, info.strText, info.strAuthor, info.strTime,
                             info.strPage, info.strLayer, info.nCategory);
      // Entities of this category keep their existing member rows.
      if (info.nCategory == 21) continue;
      // Deletes at the same index each time because the next member moves up: with the entity at
      // row 4 and two members, row 5 is deleted twice.
      for (int k = 0; k < oldMembers; ++k) tree->DeleteItem(TREE_MARKUPS, row + 1);  // each with its own members
      int next = row + 1;
      for (int32_t member : Members(markup, newId)) next = InsertEntityRows(member, next, 2);
    }
  }
  tree->SortMrkEntTree(2);
  return 0;
}

LRESULT CMarkupView::OnEntityAddedNotify(WPARAM, LPARAM l) {
  INyxTree* tree = GetViewTreePanel();
  if (!l || !tree || !GetMarkupControl()) return 0;
  // The changed-entities notice can report the same entity, so whichever notice comes second finds
  // the row and adds none.
  if (EntityRow(tree, (int32_t)l) < 0) AddEntityRowToMarkup((int32_t)l);
  tree->SortMrkEntTree(2);
  return 1;
}
