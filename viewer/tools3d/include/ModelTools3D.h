// What a 3D view keeps per document over its outside interface: the 3D
// selector, the model-tree helper and the manipulator manager. So far they
// hold the state the view reads and clears; picking, tree building and
// manipulators come with the 3D tools.
#pragma once

#include <viewcore/panview.h>

#include <vector>

class C3DSelector {
 public:
  explicit C3DSelector(IPanConvertView* view) : m_pView(view) {}
  // Appends the selected nodes (without the root node unless asked) and
  // answers their count.
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, bool withRoot) const {
    int n = 0;
    for (const PanNodeRef& node : m_selection) {
      if (!withRoot && node.id == 0) continue;
      nodes.push_back(node);
      ++n;
    }
    return n;
  }
  int GetCount() const { return (int)m_selection.size(); }
  void Select(const std::vector<PanNodeRef>& nodes) { m_selection = nodes; }
  IPanConvertView* GetView() const { return m_pView; }

 private:
  IPanConvertView* m_pView;
  std::vector<PanNodeRef> m_selection;
};

class C3DModelTree {
 public:
  explicit C3DModelTree(IPanConvertView* view) : m_pView(view) {}
  IPanConvertView* GetView() const { return m_pView; }

  int m_nPage = 0;        // 0 forces a rebuild
  BOOL m_bPending = FALSE;  // a refresh waits

 private:
  IPanConvertView* m_pView;
};

class CManipulatorMngr {
 public:
  explicit CManipulatorMngr(IPanConvertView* view) : m_pView(view) {}
  IPanConvertView* GetView() const { return m_pView; }

  BOOL m_bActive = FALSE;  // manipulate mode

 private:
  IPanConvertView* m_pView;
};
