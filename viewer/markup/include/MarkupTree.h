// The markup tab of the tree panel as the markup view keeps it in step with
// the markup control: each markup has a row (row id 0, item data its index)
// followed by the rows of its entities (row id and item data the entity id).
#pragma once

#include <windows.h>

class INyxTree;
class IPanMrkView;

class CMrkTree {
 public:
  // Forgets the sort state of the markup tab.
  explicit CMrkTree(IPanMrkView* owner);
  virtual ~CMrkTree() = default;
  CMrkTree(const CMrkTree&) = delete;
  CMrkTree& operator=(const CMrkTree&) = delete;

  // The row of open markup index in the markup tab; -1 when it has none.
  static int FindMarkupRow(INyxTree* tree, int index);
  // The markup's row in bold (700) or plain (400) type, its character set
  // kept; FALSE without a tree panel or a row.
  BOOL SetMarkupBold(int index, BOOL bold);
  // Collapses the markup's row; FALSE without a tree panel, markup control
  // or row.
  BOOL CollapseMarkup(int index, BOOL flag);
  // The markup's row active, and its entity rows active while the markup is
  // shown and their layer is on (inactive otherwise); nothing unless apply.
  BOOL UpdateMarkupRows(int index, BOOL shown, BOOL apply);
  // The entity rows of the markup after its layers changed: active while
  // their layer is on and the markup shows.
  BOOL UpdateEntityRowsForLayers(int index);

 private:
  IPanMrkView* m_pOwner;
};
