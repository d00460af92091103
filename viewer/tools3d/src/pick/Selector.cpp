// The view's 3D selector: the engine's selected nodes, their highlight in
// the user's style and colour, display modes of the selection, the ancestor
// walk from a SHIFT-picked body, and the click that selects bodies.
#include <algorithm>
#include <set>

#include <DOLVControl.h>
#include <ctlbase/panshow.h>

#include "3DLogic.h"
#include "ModelTools3D.h"
#include "Snap3D.h"

namespace {

CDOLVControl* LiveControl(IPanConvertView* view) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

int ProfileInt(const char* key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("Options", key, fallback) : fallback;
}

}  // namespace

C3DSelector::~C3DSelector() { delete m_pNodes; }

int C3DSelector::LoadHighlightSettings() {
  m_nStyle = ProfileInt("HIGHLIGHT", 0);
  m_color = (COLORREF)ProfileInt("HIGHLIGHTCOLOR", (int)m_color);
  return 1;
}

int C3DSelector::ReloadSelection() {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return 0;
  HighlightNodes(false);
  delete m_pNodes;
  m_pNodes = nullptr;
  if (control->GetNumSels() != 0) {
    m_pNodes = new std::vector<PanNodeRef>;
    for (uint32_t id : control->GetSelectedIds()) m_pNodes->push_back({int32_t(id), 0});
  }
  LoadHighlightSettings();
  HighlightNodes(true);
  return 1;
}

int C3DSelector::HighlightNodes(bool on) {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return 0;
  if (!m_pNodes || m_pNodes->empty()) return 1;
  int32_t style = m_nStyle == 0 ? 1 : m_nStyle == 1 ? 2 : 0;
  for (const PanNodeRef& node : *m_pNodes) {
    PAN_CtlShowEntityRequest request{};
    request.nID = node.id;
    request.nAction = on ? PAN_SHOW_HIGHLIGHT : PAN_SHOW_UNHIGHLIGHT;
    request.nValues[0] = style;
    request.nValues[3] = int32_t(m_color);
    control->ShowEntity(request);
  }
  return 1;
}

int C3DSelector::GetSelectedNodes(std::vector<PanNodeRef>* nodes, bool addRoot) const {
  if (!nodes) return 0;
  nodes->clear();
  if (m_pNodes) *nodes = *m_pNodes;
  if (nodes->empty() && addRoot) nodes->push_back({0, 0});
  return 1;
}

int C3DSelector::GetSelectedNodes(std::vector<PanNodeRef>& nodes, bool withRoot) const {
  // A tool's kept list holds the selection afterwards, not what was
  // selected before as well.
  nodes.clear();
  int n = 0;
  if (m_pNodes)
    for (const PanNodeRef& node : *m_pNodes) {
      if (!withRoot && node.id == 0) continue;
      nodes.push_back(node);
      ++n;
    }
  return n;
}

tagPAN_Rect C3DSelector::GetSelectionRange() const {
  // Empty (minimum above maximum) until nodes add to it.
  tagPAN_Rect range{{1, 1, 1}, {-1, -1, -1}};
  if (!LiveControl(m_pView) || !m_pNodes || m_pNodes->empty()) return range;
  m_pView->GetNodesRange(*m_pNodes, 0, range);
  return range;
}

bool C3DSelector::AllSelectedHaveFlag(DWORD mask) const {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return false;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(&nodes, true);
  DWORD common = mask;
  for (const PanNodeRef& node : nodes) common &= control->GetDisplayMode(PAN_EntityRef(uint32_t(node.id), nullptr), 6);
  return common != 0;
}

int C3DSelector::SetFlagOnSelected(DWORD mode, bool save) {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return 0;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(&nodes, true);
  for (const PanNodeRef& node : nodes) control->SetDisplayMode(mode, PAN_EntityRef(uint32_t(node.id), nullptr));
  if (save) SaveDisplayMode();
  return 1;
}

int C3DSelector::SaveDisplayMode() {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return 0;
  DWORD mode = control->GetDisplayMode(PAN_EntityRef(0, nullptr), 6);
  DWORD saved = 1;
  for (DWORD bit : {0x8000u, 0x4000u, 1u, 2u, 4u, 8u, 0x10u, 0x20u})
    if (mode & bit) {
      saved = bit;
      break;
    }
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", "DISPLAYMODE", (int)saved);
  return 1;
}

bool C3DSelector::FindSelectedAncestor(const PanNodeRef& ref, int32_t& node) const {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control || !m_pNodes || m_pNodes->empty()) return false;
  std::vector<PanNodeRef> chain;
  CollectNodeAncestors(control, ref, chain);
  for (const PanNodeRef& selected : *m_pNodes)
    for (const PanNodeRef& link : chain)
      if (link.id == selected.id) {
        node = selected.id;
        return true;
      }
  return false;
}

bool C3DSelector::OnLButtonDown(int x, int y, HWND view) {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return false;
  CSnapBody snap(control, view);
  if (!snap.HitTest(x, y, 0)) return false;
  int32_t node = 0;
  if (!FindSelectedAncestor(snap.GetHitRef(), node)) return false;
  m_pick = snap.GetHitRef();
  m_pView->ShowModelContextMenu(POINT{x, y}, 1, node);
  return true;
}

void C3DSelector::SelectAncestorLevel(int level) {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return;
  std::vector<PanNodeRef> chain;
  CollectNodeAncestors(control, m_pick, chain);
  for (const PanNodeRef& node : chain) control->HighlightNode(0, uint32_t(node.id));
  if (level >= 0 && level < (int)chain.size()) control->HighlightNode(1, uint32_t(chain[(size_t)level].id));
}

bool Select3DBodyAtPoint(IPanConvertView* view, UINT keys, POINT point) {
  CDOLVControl* control = LiveControl(view);
  if (!control || control->GetLMBAction() == 1) return false;
  std::vector<uint32_t> ids = control->GetSelectedIds();
  std::set<uint32_t> selected(ids.begin(), ids.end());
  CSnapBody snap(control, nullptr);
  if (snap.HitTest(point.x, point.y, 0)) {
    uint32_t id = uint32_t(snap.GetHitRef().id);
    if (keys & MK_CONTROL) {
      control->HighlightNode(selected.count(id) ? 0 : 1, id);
    } else if (keys & MK_SHIFT) {
      if (!selected.count(id)) control->HighlightNode(1, id);
    } else {
      BOOL old = view->SuspendTreeSync(TRUE);
      control->ClearSels();
      view->SuspendTreeSync(old);
      control->HighlightNode(1, id);
    }
    return true;
  }
  if (!(keys & (MK_CONTROL | MK_SHIFT))) control->ClearSels();
  return false;
}
