// Model-tree nodes of the solid-model library: a node's id, type, group,
// name, flags and placement, and its children, which it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewcore/pangeom.h"

class CPanTreeInfo {
 public:
  CPanTreeInfo() = default;
  CPanTreeInfo(std::string name, uint32_t id, std::string type = {});
  CPanTreeInfo(const CPanTreeInfo&) = delete;
  CPanTreeInfo& operator=(const CPanTreeInfo&) = delete;
  ~CPanTreeInfo();

  uint32_t GetID() const { return m_id; }
  void SetID(uint32_t id) { m_id = id; }
  // Nodes of one definition (bodies of one mesh) share the group id.
  uint32_t GetGroupID() const { return m_group; }
  void SetGroupID(uint32_t group) { m_group = group; }
  const std::string& GetType() const { return m_type; }
  void SetType(std::string type) { m_type = std::move(type); }
  // The display name; HasName is false for nodes without one.
  const std::string& GetName() const { return m_name; }
  bool HasName() const { return m_hasName; }
  void SetName(std::string name) {
    m_name = std::move(name);
    m_hasName = true;
  }
  const std::string& GetUniqueKey() const { return m_key; }
  void SetUniqueKey(std::string key) { m_key = std::move(key); }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  // The compare state (flags >> 8) & 7; 0x800 alone reads as unchanged.
  int GetCompareState() const { return int((m_flags >> 8) & 7); }

  // Placement relative to the parent and to the world (p' = p * M).
  const CPanTransform& GetTransform() const { return m_local; }
  void SetTransform(const CPanTransform& t) { m_local = t; }
  const CPanTransform& GetCompleteTransform() const { return m_world; }
  void SetCompleteTransform(const CPanTransform& t) { m_world = t; }
  // A body's own placement in its part.
  const CPanTransform& GetIBodyTransform() const { return m_body; }
  void SetIBodyTransform(const CPanTransform& t) { m_body = t; }

  // What a client keeps beside the engine's data: three placement slots,
  // identities until someone writes them.
  struct NodeInfo {
    hmatrix matrices[3];
    NodeInfo();
  };
  NodeInfo& GetNodeInfo() { return m_info; }
  const NodeInfo& GetNodeInfo() const { return m_info; }

  // Depth-first walk of the subtree below this node (the node itself is not
  // visited): InitNodeIter starts it, GetNextNode gives the next node or null
  // at the end. Changing the subtree during a walk ends it.
  void InitNodeIter();
  CPanTreeInfo* GetNextNode();

  CPanTreeInfo* GetParent() const { return m_parent; }
  int GetSize() const { return int(m_children.size()); }
  // Null out of range or in an emptied slot.
  CPanTreeInfo* GetAt(int index) const;
  // Takes the node (the slot's node before is deleted); null empties the slot.
  void SetAt(int index, CPanTreeInfo* node);
  // Takes the node; returns its index.
  int Add(CPanTreeInfo* node);
  void RemoveAt(int index);
  void Clear();
  // This node or a descendant with the id, depth first; null when none.
  CPanTreeInfo* FindNode(uint32_t id);
  // A deep copy of the node and its subtree (without a parent).
  CPanTreeInfo* Clone() const;

 private:
  std::string m_name;
  bool m_hasName = false;
  uint32_t m_id = 0;
  uint32_t m_group = 0;
  std::string m_type;
  std::string m_key;
  uint32_t m_flags = 0;
  CPanTransform m_local, m_world, m_body;
  NodeInfo m_info;
  std::vector<CPanTreeInfo*> m_iter;  // nodes still to visit, the next last
  CPanTreeInfo* m_parent = nullptr;
  std::vector<std::unique_ptr<CPanTreeInfo>> m_children;
};
