// The markup tab's rows: markup rows found by their index, set in bold while
// their markup is the active one and collapsed; entity rows active while
// their markup shows and their layer is on.
#include <MarkupControl.h>
#include <MarkupTree.h>
#include <nyxtree.h>
#include <viewcore/panmrkview.h>

#include <algorithm>
#include <vector>

#include "MarkupEntityRead.h"

CMrkTree::CMrkTree(IPanMrkView* owner) : m_pOwner(owner) {
  if (INyxTree* tree = m_pOwner ? m_pOwner->GetTree() : nullptr) tree->ResetMrkEntTreeSortingStatus();
}

int CMrkTree::FindMarkupRow(INyxTree* tree, int index) {
  if (!tree || index < 0) return -1;
  // Entity rows carry their id as row id, so a markup row is one with row id
  // 0 and the index as its data.
  for (int row = 0, n = tree->GetNumItems(TREE_MARKUPS); row < n; ++row)
    if (tree->GetItem_ID(row, TREE_MARKUPS) == 0 && (int)tree->GetItemDataFromIndex(TREE_MARKUPS, row) == index)
      return row;
  return -1;
}

BOOL CMrkTree::SetMarkupBold(int index, BOOL bold) {
  INyxTree* tree = m_pOwner ? m_pOwner->GetTree() : nullptr;
  int row = FindMarkupRow(tree, index);
  if (row < 0) return FALSE;
  int charSet = 0;
  LONG weight = FW_NORMAL;
  tree->GetTreeItemTextFont(TREE_MARKUPS, row, 0, charSet, weight);
  tree->SetTreeItemTextFont(TREE_MARKUPS, row, 0, charSet, bold ? FW_BOLD : FW_NORMAL);
  return TRUE;
}

BOOL CMrkTree::CollapseMarkup(int index, BOOL flag) {
  INyxTree* tree = m_pOwner ? m_pOwner->GetTree() : nullptr;
  CMarkupControl* markup = m_pOwner ? m_pOwner->GetMarkupControl() : nullptr;
  if (!tree || !markup) return FALSE;
  int row = FindMarkupRow(tree, index);
  if (row < 0) return FALSE;
  tree->TreeCollapse(TREE_MARKUPS, row, flag);
  return TRUE;
}

namespace {

// A layer index that names no layer of the markup counts as on.
bool LayerOn(const std::vector<MRK_CtlLayer>& layers, int layer) {
  return layer < 0 || layer >= (int)layers.size() || layers[(size_t)layer].bShown != 0;
}

}  // namespace

BOOL CMrkTree::UpdateMarkupRows(int index, BOOL shown, BOOL apply) {
  if (!apply) return TRUE;
  INyxTree* tree = m_pOwner ? m_pOwner->GetTree() : nullptr;
  CMarkupControl* markup = m_pOwner ? m_pOwner->GetMarkupControl() : nullptr;
  const int row = FindMarkupRow(tree, index);
  if (row < 0 || !markup) return TRUE;
  if (!shown) {
    tree->SetTreeItemStatus(TREE_MARKUPS, row, 0, 1);
    tree->SetTreeItemStatus(TREE_MARKUPS, row, 1, 0);
    return TRUE;
  }
  tree->SetTreeItemStatus(TREE_MARKUPS, row, 1, 0);
  markup_detail::ActiveMarkupKeeper keep(markup);
  markup->SetActiveMarkup(index);
  const std::vector<MRK_CtlLayer> layers = markup_detail::ReadLayers(markup);
  // The entity rows directly under the markup's row, each with its members.
  // The tab counts every row under a row with kind 1, so the markup's block
  // ends there and each entity's block is stepped over whole: members of
  // nested groups are not taken for top-level rows, and the walk never
  // reaches the next markup's rows.
  const int end = std::min(row + 1 + std::max(tree->GetDependentNum(TREE_MARKUPS, row, 1), 0),
                           tree->GetNumItems(TREE_MARKUPS));
  for (int at = row + 1; at < end;) {
    const int32_t id = tree->GetItem_ID(at, TREE_MARKUPS);
    markup_detail::EntityRead e(markup, id);
    const bool on = !e.ok || LayerOn(layers, e.rec.nLayer);
    tree->SetTreeItemStatus(TREE_MARKUPS, at, on ? 1 : 0, 1);
    at += 1 + std::max(tree->GetDependentNum(TREE_MARKUPS, at, 1), 0);
  }
  return TRUE;
}

BOOL CMrkTree::UpdateEntityRowsForLayers(int index) {
  INyxTree* tree = m_pOwner ? m_pOwner->GetTree() : nullptr;
  CMarkupControl* markup = m_pOwner ? m_pOwner->GetMarkupControl() : nullptr;
  if (!tree || !markup || !markup->HasWindow()) return FALSE;
  markup_detail::ActiveMarkupKeeper keep(markup);
  markup->SetActiveMarkup(index);
  const std::vector<MRK_CtlLayer> layers = markup_detail::ReadLayers(markup);
  const bool visible = ::IsWindowVisible(markup->GetHwnd()) && markup->IsMarkupVisible();
  for (int32_t id : markup_detail::EntitiesOf(markup)) {
    markup_detail::EntityRead e(markup, id);
    if (!e.ok || e.rec.nMarkup != index) continue;
    const int row = tree->GetIndex_fromItemID(id, TREE_MARKUPS);
    if (row < 0) continue;
    const bool on = LayerOn(layers, e.rec.nLayer) && visible;
    tree->SetTreeItemStatus(TREE_MARKUPS, row, on ? 1 : 0, 1);
  }
  return TRUE;
}
