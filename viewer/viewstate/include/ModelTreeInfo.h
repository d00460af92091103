// The index of a 3D model's tree that a view keeps: every node numbered in
// pre-order from the model's top node (0), node ids to numbers and back, and
// the nodes' display names; rebuilt on the first query after the model changed.
#pragma once

#include <viewcore/panview.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDOLVControl;
class CPanTreeInfo;

// Walks a model tree in index order from its top node. Every node takes the
// next index; only nodes with an id enter the index, and a node whose id was
// seen before is left out with its whole subtree (skipped is told of it), its
// nodes taking no index.
void WalkIndexedTree(const CPanTreeInfo* top,
                     const std::function<void(const CPanTreeInfo& node, uint32_t index)>& indexed,
                     const std::function<void(const CPanTreeInfo& node)>& skipped = nullptr);

// Default display names of model-tree nodes: the node's own name, the page's
// name, else "Assembly %d", "Part %d", "Body %d" or "Entity %d" with a counter
// of that kind that starts at 0.
class C3DNodeNamer {
 public:
  explicit C3DNodeNamer(CDOLVControl* control) : m_pControl(control) {}
  std::string GetNodeName(const CPanTreeInfo& node);
  // The name kept after an assembly or part with exactly one child.
  const std::string& GetSingleChildName() const { return m_strSingleChild; }

 private:
  CDOLVControl* m_pControl;
  std::string m_strSingleChild;
  int m_nAssemblies = 0;
  int m_nParts = 0;
  int m_nBodies = 0;
  int m_nEntities = 0;
};

class C3DModelTreeInfo {
 public:
  explicit C3DModelTreeInfo(IPanConvertView* view) : m_pView(view) {}
  // Indexes the view's tree (or the control's) unless already built.
  bool Build();
  void Invalidate() { m_bBuilt = false; }
  bool IsValid() const { return m_bBuilt; }
  // A tree the view holds, used instead of asking the control (not owned).
  void SetModelTree(const CPanTreeInfo* tree) {
    m_pTree = tree;
    m_bBuilt = false;
  }

  bool GetIndexFromID(uint32_t id, uint32_t& index);
  bool GetIDFromIndex(uint32_t index, uint32_t& id);
  bool GetNodeName(uint32_t id, std::string& name);
  // The number of indexes (every node up to the last indexed one).
  int GetNodeCount();
  const std::vector<uint32_t>& GetIDs() {
    Build();
    return m_ids;
  }

  // Shorthands: the index of an id (-1 when unknown), the id at an index (0
  // when none), the name of a node id (empty when none).
  int GetIndexFromID(uint32_t id) {
    uint32_t index = 0;
    return GetIndexFromID(id, index) ? int(index) : -1;
  }
  uint32_t GetIDFromIndex(int index) {
    uint32_t id = 0;
    return index >= 0 && GetIDFromIndex(uint32_t(index), id) ? id : 0;
  }
  std::string GetNodeName(int id) {
    std::string name;
    GetNodeName(uint32_t(id), name);
    return name;
  }

 private:
  bool m_bBuilt = false;
  IPanConvertView* m_pView;
  std::map<uint32_t, uint32_t> m_indexOf;
  std::map<uint32_t, uint32_t> m_idOf;
  std::vector<uint32_t> m_ids;
  std::map<uint32_t, std::string> m_names;
  const CPanTreeInfo* m_pTree = nullptr;
  uint32_t m_nCount = 0;
};
