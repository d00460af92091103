// The 3D entity access: entities, PMI types and searchable attributes of the
// model, the tree walks and the identical-part search.
#include "3DLogic.h"

#include <algorithm>
#include <cctype>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <EntityDefinition.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/entitytypes.h>

C3DLogic::~C3DLogic() = default;

// Without a list the entity is dropped, yet the answer is still true.
bool CEnumAllEntities::AddEntity(IVecEntityPtr entity) {
  if (m_pList) m_pList->push_back(std::move(entity));
  return true;
}

// Appends to the list without clearing it and returns its whole size: with 3 entries already there
// and 5 delivered, the result is 8. Without a live control window nothing is asked and the old
// size comes back.
int C3DLogic::ListAllEntities(CVecEntityList& list) {
  HWND hwnd = GetControlWindow();
  if (hwnd && ::IsWindow(hwnd)) {
    // The collector lives on this stack frame, which works because SendMessage returns only after
    // the window has handled the message; a posted message would find it gone. The cast to the
    // interface comes before the cast to LPARAM because only a typed cast can adjust the pointer
    // to the right base.
    CEnumAllEntities all(&list);
    ::SendMessageA(hwnd, PAN_CTLM_GETENTITYDATA, 1, reinterpret_cast<LPARAM>(static_cast<IVecEnumEntities*>(&all)));
  }
  return int(list.size());
}

bool C3DLogic::HasPmiTypes(bool searchableOnly) {
  for (int i = 0, n = GetEntityDefinitionCount(); i < n; ++i) {
    CEntityDefinition d = GetEntityDefinitionAt(i);
    if (searchableOnly && d.IsNonSearchable()) continue;
    if (IsPmiDefinition(d)) return true;
  }
  return false;
}

bool C3DLogic::ListPmiTypes(std::vector<int>& indices, bool searchableOnly) {
  for (int i = 0, n = GetEntityDefinitionCount(); i < n; ++i) {
    CEntityDefinition d = GetEntityDefinitionAt(i);
    if (searchableOnly && d.IsNonSearchable()) continue;
    if (!IsPmiDefinition(d)) continue;
    int index = PmiTypeIndexOfName(d.GetTypeName());
    // Several definitions can map to one index, so each index goes in once. Indices the caller
    // already had in the vector count as present too.
    if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
  }
  return true;
}

namespace {

// The value kind of an attribute's value-type text; 0 when it is not
// searchable.
int32_t KindOfValueType(const std::string& format) {
  if (format == ENTITY_ATTRIB_FORMAT_INTEGRAL) return 2;
  if (format == ENTITY_ATTRIB_FORMAT_FLOATING) return 3;
  if (format == ENTITY_ATTRIB_FORMAT_BOOLEAN) return 4;
  // A prefix test, unlike the exact comparisons around it: rfind with start 0 can match only at
  // the beginning. The full text is handed on, so whatever follows the prefix can still decide the
  // kind.
  if (format.rfind(ENTITY_ATTRIB_FORMAT_PHYSICAL, 0) == 0) return PhysicalKindOfFormat(format);
  if (format == ENTITY_ATTRIB_FORMAT_STRING) return 1;
  if (format == ENTITY_ATTRIB_FORMAT_COMPOSITE) return 5;
  if (format == ENTITY_ATTRIB_FORMAT_COLOR) return 6;
  if (format == ENTITY_ATTRIB_FORMAT_POINT) return 7;
  return 0;
}

}  // namespace

// An empty type takes in all definitions. The word PMI, in any letter case, selects the whole PMI
// group, while other type names must match exactly, case included. Results are appended, and true
// comes back even when nothing was added.
bool C3DLogic::CollectSearchAttributes(std::vector<SearchAttribute>& list, const std::string& type,
                                       bool searchableOnly) {
  const std::string upper = ToUpperString(type);
  for (int i = 0, n = GetEntityDefinitionCount(); i < n; ++i) {
    CEntityDefinition d = GetEntityDefinitionAt(i);
    if (searchableOnly && d.IsNonSearchable()) continue;
    if (!type.empty()) {
      if (upper == "PMI") {
        if (!IsPmiDefinition(d)) continue;
      } else if (d.GetTypeName() != type) {
        continue;
      }
    }
    for (int a = 0; a < d.GetAttributeCount(); ++a) {
      if (searchableOnly && !d.IsAttributeSearchable(a)) continue;
      int32_t kind = KindOfValueType(d.GetAttributeValueType(a));
      if (kind == 0) continue;
      SearchAttribute record{d.GetAttributeName(a), kind, d.GetAttributeCaption(a)};
      if (std::find(list.begin(), list.end(), record) == list.end()) list.push_back(record);
    }
  }
  return true;
}

// ---- Tree walks ----

void CollectTreeNodes(CDOLVControl* control, CPanTreeInfo* tree, std::vector<CPanTreeInfo*>* out, bool bodies,
                      bool childlessParts) {
  if (!control || !tree || !out) return;
  for (int i = 0; i < tree->GetSize(); ++i) {
    CPanTreeInfo* child = tree->GetAt(i);
    if (!child) continue;
    const std::string& type = child->GetType();
    if (type == DOLV3D_ENTITY_TYPE_BODY) {
      if (bodies) out->push_back(child);
    } else if (type == DOLV3D_ENTITY_TYPE_ASSEMBLY) {
      CollectTreeNodes(control, child, out, bodies, childlessParts);
    } else if (type == DOLV3D_ENTITY_TYPE_PART) {
      if (child->GetSize() > 0) {
        bool holdsBodies = false;
        for (int k = 0; k < child->GetSize(); ++k)
          if (CPanTreeInfo* g = child->GetAt(k); g && g->GetType() == DOLV3D_ENTITY_TYPE_BODY) holdsBodies = true;
        if (holdsBodies && !childlessParts) out->push_back(child);
      } else if (childlessParts) {
        out->push_back(child);
      }
    }
  }
}

// A node of the wanted type ends the descent on its branch, so an assembly nested in a matching
// assembly is not listed. Other assemblies and parts are searched through, which is how bodies
// inside parts are reached.
void CollectTypedNodes(CDOLVControl* control, CPanTreeInfo* tree, std::vector<CPanTreeInfo*>* out,
                       const std::string& type) {
  if (!control || !tree || !out) return;
  for (int i = 0; i < tree->GetSize(); ++i) {
    CPanTreeInfo* child = tree->GetAt(i);
    if (!child) continue;
    if (child->GetType() == type) {
      // Parts need a further check: one with children counts only if a direct child's type
      // contains the body type text. A part with no children, or with a null first child, is taken
      // as it is.
      if (type != DOLV3D_ENTITY_TYPE_PART || child->GetSize() == 0 || !child->GetAt(0)) {
        out->push_back(child);
        continue;
      }
      for (int k = 0; k < child->GetSize(); ++k) {
        CPanTreeInfo* g = child->GetAt(k);
        if (g && g->GetType().find(DOLV3D_ENTITY_TYPE_BODY) != std::string::npos) {
          out->push_back(child);
          break;
        }
      }
    } else if (child->GetType() == DOLV3D_ENTITY_TYPE_ASSEMBLY || child->GetType() == DOLV3D_ENTITY_TYPE_PART) {
      CollectTypedNodes(control, child, out, type);
    }
  }
}

bool CollectSubNodes(CDOLVControl* control, std::vector<PanNodeRef>& nodes) {
  if (!control) return false;
  if (nodes.empty()) nodes.push_back({0, 0});
  // New nodes are gathered apart so that the loop queries just the nodes present at the start;
  // appending to the vector being walked would make it query the additions as well.
  std::vector<PanNodeRef> found;
  for (size_t i = 0; i < nodes.size(); ++i) {
    DOLV_EntityListRequest request{uint32_t(nodes[i].id), nullptr, 0, 0, 0, nullptr};
    control->GetAllChildNodes(request);
    if (!request.hList) continue;
    if (const auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(request.hList))) {
      for (int32_t k = 0; k < request.nCount; ++k) found.push_back({int32_t(items[k].nId), 0});
      GlobalUnlock(request.hList);
    }
    GlobalFree(request.hList);
  }
  // The check runs against the growing vector, so an id found under two start nodes is added only
  // once.
  for (const PanNodeRef& n : found)
    if (std::none_of(nodes.begin(), nodes.end(), [&](const PanNodeRef& m) { return m.id == n.id; }))
      nodes.push_back(n);
  return true;
}

void FillAncestorMenu(HMENU popup, const std::vector<PanNodeRef>& chain, int current, UINT first, UINT last,
                      IPanConvertView* view) {
  if (!popup) return;
  while (::GetMenuItemCount(popup) > 0) ::DeleteMenu(popup, 0, MF_BYPOSITION);
  // The command ids run from first to last inclusive: 100 to 109 leaves room for ten entries, and
  // id 103 stands for chain[3]. The difference is unsigned, so last must not be below first.
  for (size_t i = 0; i < chain.size() && i <= size_t(last - first); ++i) {
    std::string name = view ? view->GetNodeName(chain[i].id) : std::string();
    ::InsertMenuA(popup, UINT(i), MF_BYPOSITION | MF_STRING, first + UINT(i), name.c_str());
    if (chain[i].id == current) ::SetMenuDefaultItem(popup, UINT(i), TRUE);
  }
}

std::vector<uint32_t> ListChildNodeIds(CDOLVControl* control, uint32_t node, bool anyDepth) {
  std::vector<uint32_t> ids;
  if (!control) return ids;
  DOLV_EntityListRequest request{node, nullptr, 0, 0, 0, nullptr};
  if (anyDepth)
    control->GetAllChildNodes(request);
  else
    control->GetChildNodes(request);
  // The list arrives as a global memory handle that this function must free, even when locking it
  // fails. The ids are copied out before that.
  if (!request.hList) return ids;
  if (const auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(request.hList))) {
    for (int32_t i = 0; i < request.nCount; ++i) ids.push_back(items[i].nId);
    GlobalUnlock(request.hList);
  }
  GlobalFree(request.hList);
  return ids;
}

// True says only that there was a control to ask; the caller has to judge the parent id itself.
bool GetParentNodeRef(CDOLVControl* control, const PanNodeRef& node, PanNodeRef& parent) {
  if (!control) return false;
  DOLV_ParentNodeRequest request{uint32_t(node.id), uint32_t(node.data), 0, 0, 0, 0};
  control->GetParentNode(request);
  parent = {int32_t(request.nParentId), 0};
  return true;
}

// Appends the node first, then its ancestors from the nearest upwards.
bool CollectNodeAncestors(CDOLVControl* control, const PanNodeRef& node, std::vector<PanNodeRef>& out) {
  if (!control) return false;
  out.push_back({node.id, 0});
  PanNodeRef parent{};
  GetParentNodeRef(control, node, parent);
  // A cycle in the engine's answers cannot run away: no tree is deeper than
  // the number of its nodes, and every answer must be new.
  std::vector<int32_t> seen{node.id};
  // Ids 0 and 1 end the walk and are not listed: for 17 with parent 9 and grandparent 1, the
  // output gains 17 and 9. The unsigned comparison keeps ids with the top bit set, negative as
  // int32_t, from ending it early.
  while (uint32_t(parent.id) >= 2) {
    if (std::find(seen.begin(), seen.end(), parent.id) != seen.end()) break;
    seen.push_back(parent.id);
    out.push_back(parent);
    PanNodeRef next{};
    GetParentNodeRef(control, parent, next);
    parent = next;
  }
  return true;
}

bool IsNodeOfClass5Or6(CDOLVControl* control, const PanNodeRef& node) {
  if (!control) return false;
  DOLV_EntityInfoRequest request{uint32_t(node.id), nullptr, 0, 0};
  control->GetEntityInfo1(request);
  return request.nWord1 == 5 || request.nWord1 == 6;
}

// The search does not exclude the node itself from the results. True means that the model tree
// could be read, even if nothing was found.
bool FindIdenticalNodes(CDOLVControl* control, uint32_t node, std::vector<PanNodeRef>& out) {
  if (!control) return false;
  CPanTreeInfo tree;
  control->GetModelTree(&tree, 2);
  if (tree.GetSize() == 0 || !tree.GetAt(0)) return false;
  CPanTreeInfo* target = tree.FindNode(node);
  // The container itself answers a search for id 0; that is no node.
  if (!target || target == &tree) return true;
  // Plain ids are kept rather than tree pointers, since the tree is local and ends with this call.
  std::vector<PanNodeRef> found;
  CollectIdenticalNodes(control, &tree, target, found, true);
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

// Compares a with b and, where child count or type differ, tries the children of a against the
// same b if recurse is set. A pair equal in both is decided on the spot, without going deeper.
bool CollectIdenticalNodes(CDOLVControl* control, CPanTreeInfo* a, CPanTreeInfo* b, std::vector<PanNodeRef>& out,
                           bool recurse) {
  if (!control || !a || !b) return false;
  if (a->GetSize() == b->GetSize() && a->GetType() == b->GetType()) {
    if (a->GetSize() > 0) {
      std::vector<CPanTreeInfo*> bodiesA, bodiesB;
      CollectTypedNodes(control, a, &bodiesA, DOLV3D_ENTITY_TYPE_BODY);
      CollectTypedNodes(control, b, &bodiesB, DOLV3D_ENTITY_TYPE_BODY);
      if (bodiesA.empty() || bodiesA.size() != bodiesB.size()) return false;
      // Bodies are compared by group id regardless of order: groups 4 and 9 match 9 and 4, but not
      // 4 and 8.
      for (CPanTreeInfo* body : bodiesA) {
        bool match = body && std::any_of(bodiesB.begin(), bodiesB.end(), [&](CPanTreeInfo* other) {
                       return other && other->GetGroupID() == body->GetGroupID();
                     });
        if (!match) return false;
      }
      out.push_back({int32_t(a->GetID()), 0});
      return true;
    }
    // Without children there are no bodies to compare, so only a body can match here, by its own
    // group id.
    if (a->GetGroupID() == b->GetGroupID() && a->GetType() == DOLV3D_ENTITY_TYPE_BODY) {
      out.push_back({int32_t(a->GetID()), 0});
      return true;
    }
    return false;
  }
  if (!recurse) return false;
  for (int i = 0; i < a->GetSize(); ++i) CollectIdenticalNodes(control, a->GetAt(i), b, out, true);
  // Looks at the whole output vector, so the result speaks for this search only if the vector was
  // empty at the start.
  return !out.empty();
}

// ---- Snapshots ----

C3DBaseTreeInfo::C3DBaseTreeInfo(const CPanTreeInfo& source) : m_nId(source.GetID()), m_strType(source.GetType()) {
  m_children.resize(size_t(source.GetSize()), nullptr);
  for (int i = 0; i < source.GetSize(); ++i)
    if (const CPanTreeInfo* c = source.GetAt(i)) m_children[size_t(i)] = new C3DBaseTreeInfo(*c);
}

// Each node owns its children, and deleting one releases its subtree in turn. A node must
// therefore have a single parent, or it would be deleted twice; null slots are harmless to delete.
C3DBaseTreeInfo::~C3DBaseTreeInfo() {
  for (C3DBaseTreeInfo* c : m_children) delete c;
}
