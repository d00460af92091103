// The section-plane walk over selected nodes and the camera facing an
// annotation, shared by the main view and the control's view.
#include <3DLogic.h>
#include <ModelTools3D.h>
#include <Snap3D.h>
#include <ColorEntity.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <ModelCommands3D.h>
#include <ViewDirection3D.h>
#include <ctlbase/panmodel.h>

#include <cmath>
#include <cstring>

namespace {

// The planes of one node, copied out of the engine's block (freed here).
std::vector<PAN_CtlDisplayItem> ReadPlanes(CDOLVControl* control, uint32_t node) {
  DOLV_DisplayItemsRequest request{};
  request.nId = node;
  control->GetDisplayItems(request);
  std::vector<PAN_CtlDisplayItem> planes;
  // The items are copied while the block is locked, because the pointer holds only until the
  // unlock. If locking fails the vector stays empty, but the block is still freed.
  if (request.hItems) {
    if (auto* items = static_cast<const PAN_CtlDisplayItem*>(::GlobalLock(request.hItems))) {
      planes.assign(items, items + request.nItems);
      ::GlobalUnlock(request.hItems);
    }
    ::GlobalFree(request.hItems);
  }
  // The same query can hand back a second block. It isn't read here, yet it has to be freed or it
  // would leak.
  if (request.hEntities) ::GlobalFree(request.hEntities);
  return planes;
}

// Codes that write to planes; 6 to 9 only ask about them. The split also decides how
// SectionPlaneCommand treats an engine error: a change rethrows it, a query answers -1.
bool IsChange(int code) { return (code >= 1 && code <= 5) || code == 100 || code == 200 || code == 300; }

}  // namespace

// A change returns -1 in any case and reports an engine error by exception, so its caller has to
// catch CDOLVException. Queries return 1 for yes, 0 for no and -1 when no plane gives an answer.
// The node list is taken by value because an empty one gets the entry 0 added here.
int SectionPlaneCommand(CDOLVControl* control, std::vector<PanNodeRef> nodes, int code, bool shadedFaces) {
  if (!control || !control->GetSafeHwnd()) return -1;
  if (!IsChange(code) && (code < 6 || code > 9)) return -1;
  if (nodes.empty()) nodes.push_back(PanNodeRef{0, 0});
  int result = -1;
  bool enabled = false, disabled = false;
  try {
    for (const PanNodeRef& node : nodes) {
      for (PAN_CtlDisplayItem plane : ReadPlanes(control, node.id)) {
        if (IsChange(code)) {
          int state = PAN_SECTION_LEAVE;
          // Codes 1 to 5, 200 and 300 replace the flags outright, while 100 clears just bit 0x1
          // and keeps the rest, so 0x5 becomes 0x4. Only 4 and 5 send a new state.
          switch (code) {
            case 1: plane.nFlags = 0x5; break;
            case 2: plane.nFlags = 0x2; break;
            case 3: plane.nFlags = 0xC; break;
            case 4: plane.nFlags = 0x10, state = PAN_SECTION_ENABLED; break;
            case 5: plane.nFlags = 0x10, state = PAN_SECTION_DISABLED; break;
            case 100: plane.nFlags &= ~0x1; break;
            default: plane.nFlags = 0x4; break;  // 200, 300
          }
          // This has to follow the switch: nearly all cases assign the flags and would wipe a bit
          // set earlier.
          if (shadedFaces) plane.nFlags |= PAN_SECTION_SHADED;
          plane.nState = state;
          control->SetDisplayItem(plane);
          continue;
        }
        if (code == 6) {
          // The walk goes over all planes because enabled wins: one enabled and two disabled
          // planes give 1, disabled ones alone give 0, and planes in neither state give -1.
          if (plane.nState == PAN_SECTION_ENABLED) enabled = true;
          else if (plane.nState == PAN_SECTION_DISABLED) disabled = true;
          continue;
        }
        // Code 7 tests 0x1, 8 tests 0x8 and 9 tests 0x2. The first plane with the bit settles the
        // answer as 1: flags 0xC match code 8 but not code 7. A 0 needs at least one plane that
        // was looked at.
        const int flag = code == 7 ? 0x1 : code == 8 ? 0x8 : 0x2;
        if (plane.nFlags & flag) return 1;
        result = 0;
      }
    }
  } catch (CDOLVException*) {
    // A query that fails finds no plane; a failed change ends its command.
    if (IsChange(code)) throw;
    return -1;
  }
  if (code == 6) return enabled ? 1 : disabled ? 0 : -1;
  return result;
}

void ClearSectionPlanes(CDOLVControl* control, std::vector<PanNodeRef> nodes) {
  if (!control || !control->GetSafeHwnd()) return;
  if (nodes.empty()) nodes.push_back(PanNodeRef{0, 0});
  try {
    for (const PanNodeRef& node : nodes) {
      // No planes are read first. Each node gets a single request, zeroed so that the fields not
      // set below carry no stack garbage.
      PAN_CtlDisplayItem remove;
      std::memset(&remove, 0, sizeof remove);
      remove.nID = node.id;
      remove.nState = PAN_SECTION_REMOVE;
      remove.nFlags = PAN_SECTION_ALL;
      control->SetDisplayItem(remove);
    }
  } catch (CDOLVException* e) {
    // The engine's error ends the removal.
    LogDOLVError(e);
  }
}

void RemoveModelNodes(CDOLVControl* control, const std::vector<PanNodeRef>& nodes) {
  if (!control || !control->GetSafeHwnd()) return;
  // Each removal catches its own exception, so a node that can't be removed is logged and the walk
  // goes on. A failing parent or child query is caught outside the loop and ends it.
  auto remove = [&](uint32_t id, int page) {
    PAN_CtlShowEntityRequest request{};
    request.nID = id;
    request.hEntity = nullptr;  // the node by its identifier
    request.nPage = page;
    request.nAction = PAN_SHOW_REMOVE;
    try {
      control->ShowEntity(request);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  };
  try {
    // The selection goes first: it must not hold what leaves the model.
    control->ClearSels();
    int page = (int)control->GetPage();
    for (const PanNodeRef& node : nodes) {
      DOLV_ParentNodeRequest parent{};
      parent.nId = uint32_t(node.id);
      parent.nData = uint32_t(node.data);
      control->GetParentNode(parent);
      // Children are counted before the removal, so the count includes the node itself and a value
      // below 2 means it was the only child. With two selected children under one parent, the
      // first sees 2 and leaves the parent; once it is gone the second sees 1 and the parent
      // follows. Only the direct parent is considered, not the levels above it.
      int siblings = 0;
      if (parent.nParentId != 0) {
        DOLV_EntityListRequest below{parent.nParentId, nullptr, 0, 0, 0, nullptr};
        control->GetChildNodes(below);
        siblings = below.nCount;
        if (below.hList) GlobalFree(below.hList);
      }
      remove(uint32_t(node.id), page);
      // A parent left without children goes too; the model itself stays.
      if (parent.nParentId != 0 && siblings < 2) remove(parent.nParentId, page);
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

// TRUE means the dialog ended with OK, even if nothing was selected or the engine raised an error
// partway. After such an error the remaining nodes are not reached.
BOOL ChangeSelectionColour(CDOLVControl* control, C3DSelector* selector, CWnd* parent) {
  if (!control || !control->GetSafeHwnd() || !selector) return FALSE;
  CColorEntity dlg(0, 0, parent);
  if (dlg.DoModal() != IDOK) return FALSE;
  COLORREF colour = dlg.GetResultColor();
  std::vector<PanNodeRef> nodes;
  selector->GetSelectedNodes(&nodes, true);
  try {
    for (const PanNodeRef& node : nodes) control->SetColor(colour, PAN_EntityRef(uint32_t(node.id), nullptr));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  return TRUE;
}

bool PickBodyAncestors(CDOLVControl* control, HWND owner, POINT point, bool refuseKind5,
                       std::vector<PanNodeRef>& chain) {
  // Emptied before the checks, so a missing control or a missed hit never leaves the chain of an
  // earlier pick behind.
  chain.clear();
  if (!control || !control->GetSafeHwnd()) return false;
  try {
    CSnapBody snap(control, owner);
    if (!snap.HitTest(point.x, point.y, 0)) return false;
    PanNodeRef hit = snap.GetHitRef();
    if (refuseKind5) {
      DOLV_EntityInfoRequest info{uint32_t(hit.id), nullptr, 0, 0};
      control->GetEntityInfo1(info);
      if (info.nWord1 == 5) return false;
    }
    CollectNodeAncestors(control, hit, chain);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  return true;
}

void ResetNodeTransforms(CDOLVControl* control, C3DModelTree* tree, std::vector<PanNodeRef> nodes, bool all,
                         const std::function<void()>& fitWhole) {
  if (!control || !control->GetSafeHwnd()) return;
  try {
    // This works on the local copy, so the caller's list stays as it was. Whether the list is
    // empty afterwards picks the branch: single nodes get an identity transform, no nodes means
    // the whole view is reset.
    if (all) CollectSubNodes(control, nodes);
    if (!nodes.empty()) {
      hmatrix identity;
      CPanTransform().ToHMatrix(identity);
      for (const PanNodeRef& node : nodes)
        control->SetTransform(PAN_TRANSFORM_USER, &identity, PAN_EntityRef(uint32_t(node.id), nullptr));
      if (tree) tree->SyncNodeStates(&nodes, 2, 0);
    } else {
      Reset3DView(control);
      if (fitWhole) fitWhole();
      if (tree) tree->SyncNodeStates(nullptr, 2, 0);
    }
  } catch (CDOLVException* e) {
    // The engine's error object is process-wide and never deleted.
    LogDOLVError(e);
  }
}

BOOL AlignCameraToPlacement(CDOLVControl* control, uint32_t node) {
  if (!control || !control->GetSafeHwnd()) return FALSE;
  try {
    DOLV_EntityPointsRequest placement{};
    placement.nId = node;
    control->GetEntityPoints(placement);
    // Three entries are needed: the origin p, then two directions x and y that span the plane.
    if (placement.nValue < 3) return FALSE;
    const tagPAN_Point &p = placement.points[0], &x = placement.points[1];
    tagPAN_Point y = placement.points[2];
    double ly = std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z);
    // The normal is x cross y. For x = (1,0,0) and y = (0,2,0) it is (0,0,2), and dividing by the
    // lengths gives n = (0,0,1) and y = (0,1,0). The check below scales its limit by both lengths,
    // so it depends on the angle between the directions and not on their size.
    tagPAN_Point n{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    double ln = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Directions along one line span no plane to face: no camera can look
    // along a normal of length 0.
    if (!(ly > 0) || !(ln > 1e-12 * ly * std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z))) return FALSE;
    y = {y.x / ly, y.y / ly, y.z / ly};
    n = {n.x / ln, n.y / ln, n.z / ln};
    PAN_CtlCamera camera{};
    control->Request1123(reinterpret_cast<LPARAM>(&camera));
    const tagPAN_Point& e = camera.position;
    // The camera's present distance from the origin p is kept as the length of the new direction:
    // at distance 50 the example normal becomes (0,0,50). A distance of 0 would collapse it to a
    // zero vector, hence the fallback to 1.
    double d = std::sqrt((e.x - p.x) * (e.x - p.x) + (e.y - p.y) * (e.y - p.y) + (e.z - p.z) * (e.z - p.z));
    if (!(d > 0)) d = 1;
    return Set3DViewDirection(control, tagPAN_Point{n.x * d, n.y * d, n.z * d}, tagPAN_Point{0, 0, 0}, y, TRUE);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
}
