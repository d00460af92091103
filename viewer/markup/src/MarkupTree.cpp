// The markup tab's markup rows: found by their index and set in bold while
// their markup is the active one.
#include <MarkupTree.h>
#include <nyxtree.h>
#include <viewcore/panmrkview.h>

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
