// The index of a 3D model's tree that a view keeps over its outside
// interface: node names by id, invalidated when the model changes. Node
// indexes count the model's nodes in model-tree order (depth first), the
// model itself 0; they are read from the view's engine control when asked.
#pragma once

#include <viewcore/panview.h>

#include <cstdint>
#include <string>
#include <vector>

class C3DModelTreeInfo {
 public:
  explicit C3DModelTreeInfo(IPanConvertView* view) : m_pView(view) {}
  void Invalidate() { m_bValid = false; }
  bool IsValid() const { return m_bValid; }
  // The node's name; empty while the index knows none.
  std::string GetNodeName(int) const { return std::string(); }
  // The node id at an index (0 when there is none), the index of a node id
  // (-1 when the model has no such node) and the number of indexes.
  uint32_t GetIDFromIndex(int index) const;
  int GetIndexFromID(uint32_t id) const;
  int GetNodeCount() const;

 private:
  // The node ids in index order, the model first; empty without a control.
  std::vector<uint32_t> Ids() const;

  IPanConvertView* m_pView;
  bool m_bValid = true;
};
