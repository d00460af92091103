// Capture and apply of a model-tree state: the five per-node attributes walked
// over the engine's model tree (stored where a node departs from its file
// value or its parent's), and the section planes of the model.
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ModelTreeInfo.h>
#include <ModelTreeState.h>
#include <ctlbase/panattrib.h>
#include <ctlbase/panfilevalue.h>
#include <ctlbase/panmodel.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/panview.h>

#include <cstring>
#include <map>
#include <set>

namespace {

// Reads the per-node attributes and section planes of a live model into a CModelTreeState and sets
// them back on a model. Capture and Apply each build an IndexedTree, which ties node pointers, ids
// and walk indices together, then send one CModAttrStates object per attribute down the tree and
// treat the planes last. CaptureWalk and ApplyWalk must choose between file value and parent value
// by the same rule, or a node left out of the maps would come back with the wrong value. Tree
// nodes are held by pointer, so the CPanTreeInfo must outlive the index.
constexpr uint32_t kDisplayMask = 0xC03F;
// Attribute reads: the node's value now, and the one its document gave.
constexpr int kCurrent = PAN_ATTRIB_TARGET_NODE;
constexpr int kFile = PAN_ATTRIB_TARGET_FILEVALUE;

// The model tree with its node indices, as the view's model-tree index
// numbers them (WalkIndexedTree).
class IndexedTree {
 public:
  // Nodes with id 0 use up an index but are not recorded, so IndexOf fails for them. Only the top
  // node of a repeated subtree enters m_skipped; that is enough, as the attribute walks turn back
  // there.
  explicit IndexedTree(const CPanTreeInfo* top) {
    WalkIndexedTree(
        top,
        [this](const CPanTreeInfo& node, uint32_t index) {
          if (node.GetID() == 0) return;
          m_index[&node] = index;
          m_ids[index] = node.GetID();
          m_byId[node.GetID()] = index;
        },
        [this](const CPanTreeInfo& node) { m_skipped.insert(&node); });
  }
  bool IndexOf(const CPanTreeInfo* node, uint32_t& index) const {
    auto it = m_index.find(node);
    if (it == m_index.end()) return false;
    index = it->second;
    return true;
  }
  bool IdOf(uint32_t index, uint32_t& id) const {
    auto it = m_ids.find(index);
    if (it == m_ids.end()) return false;
    id = it->second;
    return true;
  }
  bool Skipped(const CPanTreeInfo* node) const { return m_skipped.count(node) != 0; }
  bool IndexOfId(uint32_t id, uint32_t& index) const {
    auto it = m_byId.find(id);
    if (it == m_byId.end()) return false;
    index = it->second;
    return true;
  }

 private:
  std::map<const CPanTreeInfo*, uint32_t> m_index;
  std::map<uint32_t, uint32_t> m_ids;
  std::map<uint32_t, uint32_t> m_byId;
  std::set<const CPanTreeInfo*> m_skipped;
};

PAN_EntityRef Ref(const CPanTreeInfo* node) { return PAN_EntityRef(node->GetID(), nullptr); }

// Compares exactly, so the smallest deviation counts as a move; unit is not looked at.
bool IsIdentity(const hmatrix& h) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (h.m[r][c] != (r == c ? 1.0 : 0.0)) return false;
  return true;
}

hmatrix Identity() {
  hmatrix h{};
  for (int i = 0; i < 4; ++i) h.m[i][i] = 1;
  // unit lies outside the 16 numbers a state keeps, so ApplyStored relies on this value.
  h.unit = 1;
  return h;
}

// One attribute of the nodes and the map of the state that keeps it.
class CModAttrStates {
 public:
  CModAttrStates(CDOLVControl& control, const IndexedTree& tree) : m_control(control), m_tree(tree) {}
  virtual ~CModAttrStates() = default;

  // inherit says that the parent was stored: the node is then measured against the parent,
  // otherwise against its file value. Take three nested nodes, visible in the file and now hidden.
  // The first differs from the file and is stored, the second equals its stored parent and is not,
  // the third has an unstored parent, differs from the file and is stored.
  void CaptureWalk(const CPanTreeInfo* node, const CPanTreeInfo* parent, bool inherit) {
    if (m_tree.Skipped(node)) return;
    bool stored = false;
    uint32_t index = 0;
    // A node the index does not know has no key of its own: it is passed over.
    if (m_tree.IndexOf(node, index)) {
      stored = inherit && parent ? !IsSameAsParent(node, parent) : DiffersFromFileValue(node);
      if (stored) Store(node, index);
    }
    // stored speaks of this node alone, not of its ancestors, so each level chooses its yardstick
    // afresh.
    for (int i = 0; i < node->GetSize(); ++i)
      if (const CPanTreeInfo* child = node->GetAt(i)) CaptureWalk(child, IndexedOnly(node), stored);
  }

  // Follows the branches of CaptureWalk: a stored value is set, a node below a stored one takes
  // the parent's, and the rest return to the file value. The parent must be done before its
  // children, because TakeParentValue reads what the control holds for it at that moment.
  void ApplyWalk(const CPanTreeInfo* node, const CPanTreeInfo* parent, bool inherit) {
    if (m_tree.Skipped(node)) return;
    bool applied = false;
    uint32_t index = 0;
    if (m_tree.IndexOf(node, index)) {
      if (HasStored(index)) {
        ApplyStored(node, index, node->GetSize() == 0);
        applied = true;
      } else if (inherit && parent) {
        TakeParentValue(node, parent);
      } else {
        RestoreFileValue(node);
      }
    }
    for (int i = 0; i < node->GetSize(); ++i)
      if (const CPanTreeInfo* child = node->GetAt(i)) ApplyWalk(child, IndexedOnly(node), applied);
  }

 protected:
  // Asked only with a parent that the index knows, since the walks pass null for others.
  virtual bool IsSameAsParent(const CPanTreeInfo* node, const CPanTreeInfo* parent) = 0;
  virtual bool DiffersFromFileValue(const CPanTreeInfo* node) = 0;
  virtual void Store(const CPanTreeInfo* node, uint32_t index) = 0;
  virtual bool HasStored(uint32_t index) const = 0;
  virtual void ApplyStored(const CPanTreeInfo* node, uint32_t index, bool isLeaf) = 0;
  virtual void RestoreFileValue(const CPanTreeInfo* node) = 0;
  virtual void TakeParentValue(const CPanTreeInfo* node, const CPanTreeInfo* parent) = 0;

  // The top node (id 0) stands for the whole model: it is nobody's parent
  // whose value a child could take.
  const CPanTreeInfo* IndexedOnly(const CPanTreeInfo* node) const {
    uint32_t index;
    return m_tree.IndexOf(node, index) ? node : nullptr;
  }

  CDOLVControl& m_control;
  const IndexedTree& m_tree;
};

// Visibility, colour and translucency: plain values compared as they are.
template <class V>
class CModAttrValue : public CModAttrStates {
 public:
  // The map is a member of the state being captured or applied, held by reference, so Store fills
  // that state directly.
  CModAttrValue(CDOLVControl& control, const IndexedTree& tree, std::map<uint32_t, V>& map)
      : CModAttrStates(control, tree), m_map(map) {}

 protected:
  virtual V Get(const CPanTreeInfo* node, int kind) = 0;
  virtual void Set(const CPanTreeInfo* node, V value) = 0;
  bool IsSameAsParent(const CPanTreeInfo* node, const CPanTreeInfo* parent) override {
    return Get(node, kCurrent) == Get(parent, kCurrent);
  }
  bool DiffersFromFileValue(const CPanTreeInfo* node) override { return Get(node, kCurrent) != Get(node, kFile); }
  void Store(const CPanTreeInfo* node, uint32_t index) override { m_map[index] = Get(node, kCurrent); }
  bool HasStored(uint32_t index) const override { return m_map.count(index) != 0; }
  // ApplyWalk has asked HasStored first, so the lookup finds an entry and adds none.
  void ApplyStored(const CPanTreeInfo* node, uint32_t index, bool) override { SetIfChanged(node, m_map[index]); }
  void RestoreFileValue(const CPanTreeInfo* node) override {
    if (Get(node, kCurrent) != Get(node, kFile)) Reset(node);
  }
  // The node takes its document's value again.
  virtual void Reset(const CPanTreeInfo* node) { Set(node, Get(node, kFile)); }
  void TakeParentValue(const CPanTreeInfo* node, const CPanTreeInfo* parent) override {
    SetIfChanged(node, Get(parent, kCurrent));
  }
  // The setter is called only for a real change, so a node that already has the value is left
  // alone.
  void SetIfChanged(const CPanTreeInfo* node, V value) {
    if (Get(node, kCurrent) != value) Set(node, value);
  }
  std::map<uint32_t, V>& m_map;
};

class CModAttrVisibility : public CModAttrValue<int> {
 public:
  using CModAttrValue::CModAttrValue;

 protected:
  // Reduced to 0 or 1, so that two different nonzero results compare as equal.
  int Get(const CPanTreeInfo* node, int kind) override { return m_control.GetVisible(Ref(node), kind) ? 1 : 0; }
  void Set(const CPanTreeInfo* node, int value) override { m_control.SetVisible(value != 0, Ref(node)); }
};

class CModAttrColor : public CModAttrValue<uint32_t> {
 public:
  using CModAttrValue::CModAttrValue;

 protected:
  uint32_t Get(const CPanTreeInfo* node, int kind) override { return m_control.GetColor(Ref(node), kind); }
  void Set(const CPanTreeInfo* node, uint32_t value) override { m_control.SetColor(value, Ref(node), TRUE); }
  // No colour of its own: the file's, or its parent's.
  void Reset(const CPanTreeInfo* node) override { m_control.SetColor(COLORREF(-1), Ref(node), TRUE); }
};

class CModAttrTranslucency : public CModAttrValue<double> {
 public:
  using CModAttrValue::CModAttrValue;

 protected:
  double Get(const CPanTreeInfo* node, int kind) override { return m_control.GetTranslucency(Ref(node), kind); }
  void Set(const CPanTreeInfo* node, double value) override { m_control.SetTranslucency(value, Ref(node)); }
};

// Display mode: only the bits 0xC03F count; plain shading (mode 1) is the
// file's. A shaded mode with more bits (outlines, wires) is a mode of its
// own and is stored, else restoring would drop it to plain shading.
class CModAttrDisplayMode : public CModAttrValue<uint32_t> {
 public:
  using CModAttrValue::CModAttrValue;

 protected:
  // Masked on each read, so bits outside 0xC03F cannot make two modes differ: 0x0101 reads as 0x1
  // and counts as plain shading.
  uint32_t Get(const CPanTreeInfo* node, int kind) override {
    return m_control.GetDisplayMode(Ref(node), kind) & kDisplayMask;
  }
  void Set(const CPanTreeInfo* node, uint32_t value) override { m_control.SetDisplayMode(value, Ref(node), TRUE); }
  bool DiffersFromFileValue(const CPanTreeInfo* node) override {
    const uint32_t mode = Get(node, kCurrent);
    // Mode 0 is not stored either, and the control is not asked for a file value here.
    return mode != 0 && mode != 0x1;
  }
  // A node without an entry gets mode 1, even if it stood at 0 when captured.
  void RestoreFileValue(const CPanTreeInfo* node) override { SetIfChanged(node, 1); }
};

// User transforms: a moved node and everything below it are stored.
class CModAttrUserTransf : public CModAttrStates {
 public:
  CModAttrUserTransf(CDOLVControl& control, const IndexedTree& tree, std::map<uint32_t, std::array<double, 16>>& map)
      : CModAttrStates(control, tree), m_map(map) {}

 protected:
  hmatrix Get(const CPanTreeInfo* node) {
    // Starts as the identity, so a node whose transform the call leaves unwritten counts as
    // unmoved.
    hmatrix h = Identity();
    m_control.GetTransform(PAN_TRANSFORM_USER, &h, Ref(node));
    return h;
  }
  // Saying no makes CaptureWalk store the child of a stored node, even one whose own matrix is the
  // identity, and so on downwards.
  bool IsSameAsParent(const CPanTreeInfo*, const CPanTreeInfo*) override { return false; }
  bool DiffersFromFileValue(const CPanTreeInfo* node) override { return !IsIdentity(Get(node)); }
  void Store(const CPanTreeInfo* node, uint32_t index) override {
    const hmatrix h = Get(node);
    // Copies the 4 by 4 values row by row; h.m and the array must both have the size of 16
    // doubles.
    std::memcpy(m_map[index].data(), h.m, sizeof h.m);
  }
  bool HasStored(uint32_t index) const override { return m_map.count(index) != 0; }
  void ApplyStored(const CPanTreeInfo* node, uint32_t index, bool) override {
    hmatrix h = Identity();
    std::memcpy(h.m, m_map[index].data(), sizeof h.m);
    m_control.SetTransform(PAN_TRANSFORM_USER, &h, Ref(node));
  }
  void RestoreFileValue(const CPanTreeInfo* node) override {
    const hmatrix h = Identity();
    m_control.SetTransform(PAN_TRANSFORM_USER, &h, Ref(node));
  }
  // An entry missing below a stored node, for example after Remap removed it, leaves the node the
  // transform it has.
  void TakeParentValue(const CPanTreeInfo*, const CPanTreeInfo*) override {}
  std::map<uint32_t, std::array<double, 16>>& m_map;

 private:
};

// Null if the proxy, its control or the control's window is missing; Capture and Apply then return
// false without touching anything.
CDOLVControl* LiveControl(IPanViewStateProxy* proxy) {
  CDOLVControl* control = proxy ? proxy->GetControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

// The top node of the model tree, or null for an empty tree.
const CPanTreeInfo* TopNode(CDOLVControl& control, CPanTreeInfo& info) {
  try {
    control.GetModelTreeInfo(&info, nullptr);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return nullptr;
  }
  // The result points into info, so the caller must keep info alive as long as it uses the node.
  return info.GetSize() > 0 ? info.GetAt(0) : nullptr;
}

// Every section plane of the model with the node that holds it.
std::vector<std::pair<uint32_t, PAN_CtlDisplayItem>> Planes(CDOLVControl& control) {
  std::vector<std::pair<uint32_t, PAN_CtlDisplayItem>> planes;
  // Zeroed, so both handles are null if the call fails before filling them, and the release below
  // passes over them.
  DOLV_DisplayItemsRequest request{};
  request.nId = 0;
  request.bSubtree = 1;
  request.bOwners = 1;
  try {
    control.GetDisplayItems(request);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  const auto* items = request.hItems ? static_cast<const PAN_CtlDisplayItem*>(::GlobalLock(request.hItems)) : nullptr;
  const auto* owners =
      request.hEntities ? static_cast<const DOLV_EntityItem*>(::GlobalLock(request.hEntities)) : nullptr;
  // Items and owners run in parallel; a plane without an owner entry gets id 0.
  for (int i = 0; items && i < request.nItems; ++i)
    planes.emplace_back(owners && i < request.nEntities ? owners[i].nId : 0u, items[i]);
  // The handles are released here, also after a failed call; planes holds copies by now.
  if (request.hItems) {
    ::GlobalUnlock(request.hItems);
    ::GlobalFree(request.hItems);
  }
  if (request.hEntities) {
    ::GlobalUnlock(request.hEntities);
    ::GlobalFree(request.hEntities);
  }
  return planes;
}

}  // namespace

bool CModelTreeState::Capture(IPanViewStateProxy* proxy) {
  CDOLVControl* control = LiveControl(proxy);
  if (!control) return false;
  CPanTreeInfo info;
  const CPanTreeInfo* top = TopNode(*control, info);
  if (!top) return false;
  IndexedTree tree(top);
  // Collected apart and moved in at the end, so an early return leaves the old state whole.
  CModelTreeState captured;
  CModAttrVisibility(*control, tree, captured.visibility).CaptureWalk(top, nullptr, false);
  CModAttrUserTransf(*control, tree, captured.transforms).CaptureWalk(top, nullptr, false);
  CModAttrTranslucency(*control, tree, captured.translucency).CaptureWalk(top, nullptr, false);
  CModAttrColor(*control, tree, captured.colours).CaptureWalk(top, nullptr, false);
  CModAttrDisplayMode(*control, tree, captured.displayModes).CaptureWalk(top, nullptr, false);
  // A plane of a node the index does not know cannot be placed again: left out.
  for (const auto& [owner, item] : Planes(*control)) {
    uint32_t index = 0;
    // Owner 0 keeps index 0, which Apply turns back into id 0.
    if (owner != 0 && !tree.IndexOfId(owner, index)) continue;
    ModelTreeSection r;
    r.node = index;
    r.mode = uint32_t(item.nState);
    r.flags = uint32_t(item.nFlags);
    r.further = item.dwStateFlags;
    r.first = {item.point.x, item.point.y, item.point.z};
    r.second = {item.normal.x, item.normal.y, item.normal.z};
    captured.sections.push_back(r);
  }
  *this = std::move(captured);
  return true;
}

bool CModelTreeState::Apply(IPanViewStateProxy* proxy) {
  CDOLVControl* control = LiveControl(proxy);
  if (!control) return false;
  CPanTreeInfo info;
  const CPanTreeInfo* top = TopNode(*control, info);
  if (!top) return false;
  IndexedTree tree(top);
  CModAttrVisibility(*control, tree, visibility).ApplyWalk(top, nullptr, false);
  CModAttrUserTransf(*control, tree, transforms).ApplyWalk(top, nullptr, false);
  CModAttrTranslucency(*control, tree, translucency).ApplyWalk(top, nullptr, false);
  CModAttrColor(*control, tree, colours).ApplyWalk(top, nullptr, false);
  CModAttrDisplayMode(*control, tree, displayModes).ApplyWalk(top, nullptr, false);

  // Planes: the model's own go first, then the stored ones are set again.
  const auto present = Planes(*control);
  // An exception in either loop ends both; it is logged and does not change the result.
  try {
    for (const auto& [owner, item] : present) {
      PAN_CtlDisplayItem clear{};
      clear.nID = owner;
      clear.nState = PAN_SECTION_REMOVE;
      clear.nFlags = PAN_SECTION_ALL;
      control->SetDisplayItem(clear);
    }
    for (const ModelTreeSection& r : sections) {
      uint32_t id = 0;
      // Index 0 stands for id 0 without a lookup; a plane whose node has no id in this tree is
      // left out.
      if (r.node != 0 && !tree.IdOf(r.node, id)) continue;
      PAN_CtlDisplayItem item{};
      item.nID = id;
      item.point = {r.first[0], r.first[1], r.first[2]};
      item.normal = {r.second[0], r.second[1], r.second[2]};
      item.nState = 0;
      item.nFlags = int32_t(r.flags);
      item.dwStateFlags = r.further;
      control->SetDisplayItem(item);
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // Comes after the attributes and planes are set, and runs even when setting the planes failed.
  proxy->RefreshTransformTools();
  return true;
}
