// The 3D side of the entity access: the model's entities, its PMI types and
// searchable attributes, walks over the model tree (ancestors, sub-nodes,
// nodes of a type, identical parts), and the display names of entity types,
// PMI types, value kinds and display modes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <EntityAccess.h>
#include <viewcore/panview.h>
#include <viewcore/vecentity.h>

class CDOLVControl;
class CEntityDefinition;
class CPanTreeInfo;

class C3DLogic : public CEntityAccess {
 public:
  explicit C3DLogic(HWND control) : CEntityAccess(control) {}
  ~C3DLogic() override;

  // Appends every entity of the model; the list's count.
  int ListAllEntities(CVecEntityList& list);
  bool HasPmiTypes(bool searchableOnly);
  // The PMI type index of every PMI definition, each once; always true.
  bool ListPmiTypes(std::vector<int>& indices, bool searchableOnly);
  struct SearchAttribute {
    std::string name;
    int32_t kind = 0;
    std::string caption;
    bool operator==(const SearchAttribute&) const = default;
  };
  // The searchable attributes of one type (empty: every type; "PMI" in any
  // case: the PMI types); always true.
  bool CollectSearchAttributes(std::vector<SearchAttribute>& list, const std::string& type, bool searchableOnly);
};

// Takes every entity the engine offers into a caller-owned list.
class CEnumAllEntities : public IVecEnumEntities {
 public:
  explicit CEnumAllEntities(CVecEntityList* list) : m_pList(list) {}
  int GetTypeCount() override { return -1; }
  bool GetType(int, std::string&) override { return true; }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }
  bool AddEntity(IVecEntityPtr entity) override;

 private:
  CVecEntityList* m_pList;
};

// ---- Walks over the model tree ----
void CollectTreeNodes(CDOLVControl* control, CPanTreeInfo* tree, std::vector<CPanTreeInfo*>* out, bool bodies,
                      bool childlessParts);
void CollectTypedNodes(CDOLVControl* control, CPanTreeInfo* tree, std::vector<CPanTreeInfo*>* out,
                       const std::string& type);
bool CollectSubNodes(CDOLVControl* control, std::vector<PanNodeRef>& nodes);
// The ids of the nodes below a node, at any depth or its direct children only
// (node 0: the whole model); empty without a control.
std::vector<uint32_t> ListChildNodeIds(CDOLVControl* control, uint32_t node, bool anyDepth);
// The node and each ancestor below the root, nearest first.
bool CollectNodeAncestors(CDOLVControl* control, const PanNodeRef& node, std::vector<PanNodeRef>& out);
bool GetParentNodeRef(CDOLVControl* control, const PanNodeRef& node, PanNodeRef& parent);
// The popup's items become one per node of the chain, named by the view,
// with the commands first, first + 1, ... (up to last); the current node's
// item is the default.
void FillAncestorMenu(HMENU popup, const std::vector<PanNodeRef>& chain, int current, UINT first, UINT last,
                      IPanConvertView* view);
bool IsNodeOfClass5Or6(CDOLVControl* control, const PanNodeRef& node);
// The nodes identical to the node (the node itself among them when it is a
// body or a part holding bodies).
bool FindIdenticalNodes(CDOLVControl* control, uint32_t node, std::vector<PanNodeRef>& out);
bool CollectIdenticalNodes(CDOLVControl* control, CPanTreeInfo* candidate, CPanTreeInfo* target,
                           std::vector<PanNodeRef>& out, bool recurse);

// ---- Names ----
constexpr int kNoPmiType = 18;
std::string Get3DEntityTypeName(const std::string& type);
std::string GetPmiTypeName(int index);
int PmiTypeIndexOfName(const std::string& type);
std::string GetPmiEntityTypeName(int index);
bool IsPmiEntityType(const std::string& type);
int GetPmiTypeIndex(const IVecEntityPtr& entity);
bool IsPmiEntity(const IVecEntityPtr& entity);
bool IsPmiDefinition(const CEntityDefinition& definition);
int PhysicalKindOfFormat(const std::string& format);
std::string GetValueKindName(int kind);
bool IsPhysicalKind(int kind);
std::string Format3DAttributeValue(const std::string& attribute, const boost::any& value);
bool GetEntityAttributeValue(const IVecEntityPtr& entity, const std::string& attribute, boost::any& value);
std::string ToUpperString(const std::string& text);

// An owned copy of a model-tree branch: node id, type and children.
class C3DBaseTreeInfo {
 public:
  explicit C3DBaseTreeInfo(const CPanTreeInfo& source);
  ~C3DBaseTreeInfo();
  C3DBaseTreeInfo(const C3DBaseTreeInfo&) = delete;
  C3DBaseTreeInfo& operator=(const C3DBaseTreeInfo&) = delete;

  std::vector<C3DBaseTreeInfo*> m_children;  // an entry may be null
  uint32_t m_nId = 0;
  std::string m_strType;
};
