// The two sets of the minimum-distance page: which entities enter and leave
// them, and the engine's minimum distance between them.
#include <algorithm>
#include <cmath>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <profileutils.h>
#include <uilang.h>

#include "3DLogic.h"
#include "Measure3D.h"
#include "MeasureFormat3D.h"
#include "ModelTools3D.h"
#include "SnapComposite3D.h"
#include "UserCoordSys.h"

namespace {

// Keeps two sets of model entities, numbered 1 and 16, and asks the engine for the shortest
// distance between them. Snap hits, tree selections and ancestor choices end in AddEntity, which
// keeps an entity out of both sets at once and lets a whole node stand for what lies below it.
// Highlights and tree selection are changed along with the sets. These callers mark the result
// dirty, and GetResult then runs Compute before it converts the stored distance and points for
// display.
int KindOfMask(int mask) {
  switch (mask) {
    case SNAP3D_VERTEX: return 9;
    case SNAP3D_EDGE: return 8;
    case SNAP3D_FACE: return 7;
    case SNAP3D_BODY: return 4;
    case SNAP3D_PART: return 3;
    case SNAP3D_ASSEMBLY: return 2;
    default: return 0;
  }
}

bool IsAncestor(CDOLVControl* control, uint32_t ancestor, uint32_t node) {
  std::vector<PanNodeRef> list;
  CollectNodeAncestors(control, {int32_t(node), 0}, list);
  // Entry 0 of the list is passed over, so a match there does not count as an ancestor.
  for (size_t i = 1; i < list.size(); ++i)
    if (uint32_t(list[i].id) == ancestor) return true;
  return false;
}

}  // namespace

// The colours are read once, here. A COLORREF holds blue in its high byte, so the defaults are
// blue (0xff0000) for the first set and cyan (0xffff00) for the second.
CMinDistSets::CMinDistSets(IPanConvertView* view, C3DHighlightList* highlights, IMeasureFeedback3D* painter)
    : m_pView(view), m_pHighlights(highlights), m_pPainter(painter) {
  m_first_colour = COLORREF(CProfileUtils::GetProfileIntA("Options", "MINDISTFIRSTSETCOLOR", 0xff0000));
  m_second_colour = COLORREF(CProfileUtils::GetProfileIntA("Options", "MINDISTSECONDSETCOLOR", 0xffff00));
}

// Clear still uses the view, the highlight list and the painter, so those that are not null must
// outlive this object.
CMinDistSets::~CMinDistSets() {
  IgnoreDOLVError([&] {
    Clear();
    if (m_pView) m_pView->SetTreeSelectionMode(0);
    // The engine lets go of its minimum-distance data.
    if (CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr) control->SetPair1147(9, 0);
  });
}

void CMinDistSets::Clear() {
  if (m_pHighlights) m_pHighlights->RemoveAll(COLORREF(-1));
  m_first.clear();
  m_second.clear();
  m_dDistance = 0;
  m_p1 = m_p2 = {};
  // Both sets draw their keys from this one counter. It may restart at 0 because both were emptied
  // above.
  m_nNextKey = 0;
  if (m_pPainter) m_pPainter->RemoveAll();
  if (C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr) {
    tree->DeselectAll();
    tree->EnableTreeInput(1);
  }
  m_bDirty = true;
  m_bLine = false;
}

void CMinDistSets::ClearSet(int set) {
  SetOf(set).clear();
  if (m_pHighlights) m_pHighlights->RemoveAll(ColourOf(set));
  if (C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr) tree->DeselectAll();
}

void CMinDistSets::SelectSet(int set) {
  m_nCurrent = set;
  C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr;
  if (!tree) return;
  tree->DeselectAll();
  // A number other than 1 or 16 means that no set is being filled, so the tree takes no input.
  if (set != 1 && set != 16) {
    tree->EnableTreeInput(0);
    return;
  }
  tree->EnableTreeInput(1);
  for (const auto& [key, e] : SetOf(set))
    if (e.kind == 4) tree->SelectNodeItem(int(e.node), true);
  tree->SetHighlightColor(ColourOf(set));
}

// Gives the key of the entry that is the node itself or one of its ancestors, or -1. Faces, edges
// and vertices (kinds 7 to 9) are left out, since their node is merely the one they lie on.
int32_t CMinDistSets::FindPickedNode(uint32_t node) const {
  if (m_nCurrent != 1 && m_nCurrent != 16) return -1;
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control) return -1;
  std::vector<PanNodeRef> list;
  CollectNodeAncestors(control, {int32_t(node), 0}, list);
  for (const auto& [key, e] : GetSet(m_nCurrent))
    if (e.kind < 7 && (e.node == node || std::any_of(list.begin(), list.end(), [&](const PanNodeRef& a) {
                         return uint32_t(a.id) == e.node;
                       })))
      return key;
  return -1;
}

bool CMinDistSets::GetPickedNodeId(uint32_t node, uint32_t, uint32_t& entryNode) const {
  int32_t key = FindPickedNode(node);
  if (key < 0) return false;
  // The key was just found in this same set, so at() finds it. On false, entryNode is left
  // untouched.
  entryNode = GetSet(m_nCurrent).at(key).node;
  return true;
}

void CMinDistSets::TakeTreeSelection() {
  C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr;
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!tree || !control) return;
  std::vector<PanNodeRef> selected;
  // The selection has to be read before DeselectAll empties it.
  tree->GetSelectedNodes(selected);
  tree->DeselectAll();
  m_bDirty = true;
  if (m_nCurrent != 1 && m_nCurrent != 16) return;
  // The tree selection replaces the entries of kinds 1 to 4; picked faces, edges and vertices
  // stay. The keys are gathered first because RemoveKeys erases from the map this loop walks.
  std::vector<int32_t> nodes;
  for (const auto& [key, e] : SetOf(m_nCurrent))
    if (e.kind >= 1 && e.kind <= 4) nodes.push_back(key);
  RemoveKeys(m_nCurrent, nodes);
  for (const PanNodeRef& r : selected) {
    DOLV_EntityInfoRequest cls{uint32_t(r.id), nullptr, 0, 0};
    control->GetEntityInfo1(cls);
    AddEntity(m_nCurrent, uint32_t(r.id), 0, int(cls.nWord1), false);
  }
}

void CMinDistSets::ReplaceWithAncestor(int index) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || index < 0 || (m_nCurrent != 1 && m_nCurrent != 16)) return;
  std::vector<PanNodeRef> list;
  CollectNodeAncestors(control, {int32_t(m_lastPick.node), 0}, list);
  if (size_t(index) >= list.size()) return;
  const uint32_t ancestor = uint32_t(list[size_t(index)].id);
  // An entry at or above the ancestor must go first, or AddEntity would find it covering the
  // ancestor and add nothing. Entries below it are dropped by AddEntity.
  if (int32_t key = FindPickedNode(ancestor); key >= 0) RemoveKeys(m_nCurrent, {key});
  DOLV_EntityInfoRequest cls{ancestor, nullptr, 0, 0};
  control->GetEntityInfo1(cls);
  AddEntity(m_nCurrent, ancestor, 0, int(cls.nWord1), false);
  m_bDirty = true;
}

// An entry covers the entity in three cases: it is the whole node the entity lies on, it is the
// same entity, or its node is an ancestor. With node 12 entered as a body (kind 4), face 40 on
// node 12 (kind 7) is covered.
int32_t CMinDistSets::FindCovering(uint32_t node, uint32_t sub, int kind, const Set& set) const {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control) return -1;
  for (const auto& [key, e] : set) {
    if ((e.kind < 6 && kind > 4 && e.node == node) || (e.node == node && e.kind == kind && e.sub == sub) ||
        IsAncestor(control, e.node, node))
      return key;
  }
  return -1;
}

void CMinDistSets::RemoveKeys(int set, const std::vector<int32_t>& keys) {
  Set& s = SetOf(set);
  for (int32_t key : keys) {
    auto it = s.find(key);
    if (it == s.end()) continue;
    // The tree and the highlights are told before the erase, as both calls read the entry.
    if (it->second.kind >= 1 && it->second.kind <= 4)
      if (C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr) tree->SelectNodeItem(int(it->second.node), false);
    if (m_pHighlights) m_pHighlights->Remove(it->second.node, it->second.sub, ColourOf(set));
    s.erase(it);
  }
}

void CMinDistSets::RemoveEntry(int set, int32_t key) { RemoveKeys(set, {key}); }

// Drops faces, edges and vertices on the node itself and entries on nodes below it. An entry for
// the node as a whole is not matched by the first test.
void CMinDistSets::RemoveContained(int set, uint32_t node) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  const std::vector<uint32_t> below = ListChildNodeIds(control, node, true);
  std::vector<int32_t> keys;
  for (const auto& [key, e] : SetOf(set))
    if ((e.kind > 4 && e.node == node) || std::find(below.begin(), below.end(), e.node) != below.end())
      keys.push_back(key);
  RemoveKeys(set, keys);
}

// True does not mean that something was added: it is also returned when no set is current or the
// entity was already covered. The set passed must be m_nCurrent, as in the calls here, because the
// search goes by m_nCurrent and the insertion by set.
bool CMinDistSets::AddEntity(int set, uint32_t node, uint32_t sub, int kind, bool toggle) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control) return false;
  DOLV_EntityInfoRequest cls{node, nullptr, 0, 0};
  control->GetEntityInfo1(cls);
  if (cls.nWord1 == 5) return false;
  if (m_nCurrent != 1 && m_nCurrent != 16) return true;
  const int other = m_nCurrent == 1 ? 16 : 1;
  int32_t covering = -1;
  // An entity lies in one set at most: picked for this set it leaves the other.
  if (int32_t inOther = FindCovering(node, sub, kind, SetOf(other)); inOther >= 0)
    RemoveKeys(other, {inOther});
  else
    covering = FindCovering(node, sub, kind, SetOf(m_nCurrent));
  if (covering < 0) {
    Set& s = SetOf(set);
    s[m_nNextKey] = {m_nNextKey, node, sub, kind};
    ++m_nNextKey;
    if (m_pHighlights) m_pHighlights->Add(node, sub, ColourOf(set));
    if (kind >= 1 && kind <= 4) {
      // The new entry covers what lay below it; it stays itself.
      Entry self = s[m_nNextKey - 1];
      s.erase(m_nNextKey - 1);
      RemoveContained(set, node);
      s[self.key] = self;
      if (C3DModelTree* tree = m_pView->GetModelTree()) tree->SelectNodeItem(int(node), true);
    }
  } else if (toggle) {
    // The whole covering entry goes: picking a face of a body already in the set takes out the
    // body.
    RemoveKeys(set, {covering});
  }
  return true;
}

// The kind of hit overrides the mask, except that a face hit may stand for the body, part or
// assembly it belongs to.
bool CMinDistSets::AddSnapHit(const CPanSnapHit& hit, int mask, bool toggle) {
  switch (hit.GetKind()) {
    case PAN_SNAPHIT_VERTEX: mask = SNAP3D_VERTEX; break;
    case PAN_SNAPHIT_EDGE:
    case PAN_SNAPHIT_ARC: mask = SNAP3D_EDGE; break;
    case PAN_SNAPHIT_FACE:
      if (mask != SNAP3D_BODY && mask != SNAP3D_PART && mask != SNAP3D_ASSEMBLY) mask = SNAP3D_FACE;
      break;
  }
  PanSnapRef r = hit.GetReference();
  // A whole node is entered with sub 0, which makes Compute pass the node's own identifier.
  if (mask == SNAP3D_BODY || mask == SNAP3D_PART || mask == SNAP3D_ASSEMBLY) r.sub = 0;
  bool added = false;
  if (m_nCurrent == 1 || m_nCurrent == 16) added = AddEntity(m_nCurrent, r.node, r.sub, KindOfMask(mask), toggle);
  m_bDirty = true;
  return added;
}

bool CMinDistSets::Compute(bool draw) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (m_first.empty() || m_second.empty() || !control) return false;
  // The engine knows a face, edge or vertex by its own identifier.
  auto items = [](const Set& s) {
    std::vector<DOLV_DistanceItem> out;
    // The key travels with the item and comes back as nValue, which leads from the engine's answer
    // to the entry. Face 40 on node 12 is passed as 40, the whole of node 12 as 12.
    for (const auto& [key, e] : s) out.push_back({e.sub ? e.sub : e.node, nullptr, key});
    return out;
  };
  std::vector<DOLV_DistanceItem> a = items(m_first), b = items(m_second);
  DOLV_MinDistanceRequest request{};
  // The request points into a and b, so both must stay alive and unchanged during the call.
  request.pFirst = a.data();
  request.nFirst = int32_t(a.size());
  request.pSecond = b.data();
  request.nSecond = int32_t(b.size());
  control->GetMinimumDistance(request);
  auto n1 = m_first.find(request.nearestFirst.nValue), n2 = m_second.find(request.nearestSecond.nValue);
  if (request.nMode != 0 || n1 == m_first.end() || n2 == m_second.end()) {
    ::MessageBeep(UINT(-1));
    CString text = CTranslationUtils::sTranslate("IDS_MSG_UNABLE_COMPUTE_MIN_DIST", "The minimum distance cannot be computed.");
    ::MessageBoxA(nullptr, text, "", MB_OK);
    return false;
  }
  m_dDistance = request.dDistance;
  m_p1 = {request.pointFirst.x, request.pointFirst.y, request.pointFirst.z};
  m_p2 = {request.pointSecond.x, request.pointSecond.y, request.pointSecond.z};
  const Entry& e1 = n1->second;
  const Entry& e2 = n2->second;
  if (m_pHighlights) {
    // From here the highlights show just the two nearest entities, while the sets keep all their
    // entries.
    m_pHighlights->RemoveAll(COLORREF(-1));
    m_pHighlights->Add(e1.node, e1.sub, m_first_colour);
    m_pHighlights->Add(e2.node, e2.sub, m_second_colour);
  }
  bool same = e1.node == e2.node && e1.sub == e2.sub;
  bool touch = std::fabs(m_p1.x - m_p2.x) <= 1e-9 && std::fabs(m_p1.y - m_p2.y) <= 1e-9 &&
               std::fabs(m_p1.z - m_p2.z) <= 1e-9 && m_dDistance == 0;
  m_bLine = false;
  // No line is drawn when both ends are the same entity at the same point.
  if (draw && !(same && touch) && m_pPainter) {
    m_pPainter->AddPolyline({m_p1, m_p2}, COLORREF(CProfileUtils::GetProfileIntA("Options", "DISTANCECOLOR", 0xff00ff)));
    m_pPainter->InvalidateView();
    m_bLine = true;
  }
  return true;
}

bool CMinDistSets::GetResult(int unit, double& d, CPanPoint& p1, CPanPoint& p2, bool draw, bool raw) {
  if (m_bDirty) {
    // On failure the dirty flag stays set, so the next call computes again. The draw argument
    // matters only when Compute runs.
    if (!Compute(draw)) return false;
    m_bDirty = false;
  }
  d = m_dDistance * DisplayFactor(m_pView, unit);
  p1 = m_p1;
  p2 = m_p2;
  // With raw set, the points stay as the engine gave them, but the distance is already in the
  // display unit.
  if (raw) return true;
  p1 = ToDisplayPoint(m_pView, m_p1, unit);
  p2 = ToDisplayPoint(m_pView, m_p2, unit);
  return true;
}
