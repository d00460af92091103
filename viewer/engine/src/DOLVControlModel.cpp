// Engine-control wrapper: requests passed to the engine as given, the model
// tree, node transforms, display items (section planes), entity data and
// the 3D configuration.
#include <cstring>
#include <vector>

#include <solidlib/panconfig.h>
#include <solidlib/pantreeinfo.h>

#include "DOLVControl.h"
#include "DOLVEntityQueries.h"

namespace {

// A movable, zeroed global block holding the items; count 0 and a null
// handle when there are none or the block cannot be had.
template <class T, class Fill>
void ToBlock(size_t n, int32_t& count, HGLOBAL& handle, Fill fill) {
  // Both outputs are cleared first and set only at the very end, so each early return leaves count
  // 0 and a null handle, and a half-filled block is not handed out.
  count = 0;
  handle = nullptr;
  if (n == 0) return;
  // The zeroing matters: a fill may leave an item alone, as the entity fill of GetDisplayItems
  // does for an element of another type, and that item must then read as zeros.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * sizeof(T));
  if (!h) return;
  auto* items = static_cast<T*>(GlobalLock(h));
  if (!items) {
    // The handle has not been given to anyone yet, so it is freed here.
    GlobalFree(h);
    return;
  }
  for (size_t i = 0; i < n; ++i) fill(items[i], i);
  GlobalUnlock(h);
  count = int32_t(n);
  // From here the caller owns the block and has to free it.
  handle = h;
}

}  // namespace

LRESULT CDOLVControl::GetValue1119() { return Request(1119, 0, 0); }

// WPARAM -1 goes with the address of a double, here and in GetDouble1119, while SetInt1118 pairs
// -2 with the address of an int. The address carries no type, so the pairs must stay together.
void CDOLVControl::SetRecord1118(double value) { Request(1118, WPARAM(-1), &value); }

double CDOLVControl::GetDouble1119() {
  double value = 0;
  Request(1119, WPARAM(-1), &value);
  return value;
}

void CDOLVControl::SetInt1118(int value) { Request(1118, WPARAM(-2), &value); }
void CDOLVControl::Set1118(WPARAM w, LPARAM l) { Request(1118, w, l); }

BOOL CDOLVControl::Get1119(WPARAM w, void* out) {
  // The caller's buffer must have room for at least 40 bytes, which are zeroed even when no
  // request follows.
  if (out) std::memset(out, 0, 40);
  if (!HasLiveWindow()) return TRUE;
  return Request(1119, w, out) == 0;
}

void CDOLVControl::Set1118L(LPARAM l) { Request(1118, 0, l); }
void CDOLVControl::Set1118W(WPARAM w) { Request(1118, w, 0); }
void CDOLVControl::Request1122(LPARAM l) { Request(1122, 0, l); }
void CDOLVControl::Request1123(LPARAM l) { Request(1123, 0, l); }
void CDOLVControl::Request1132(LPARAM l) { Request(1132, 0, l); }
void CDOLVControl::Request1117(LPARAM l) { Request(1117, 1, l); }
void CDOLVControl::Request1150(LPARAM l) { Request(1150, 0, l); }

void CDOLVControl::GetModelTreeInfo(CPanTreeInfo* info, std::vector<PAN_EntityRef>* nodes) {
  // The request holds the caller's two pointers, not copies, so both objects must outlive the
  // call.
  PAN_CtlModelTreeRequest request{info, nodes};
  Request(PAN_CTLM_GETMODELTREE, 0, &request);
}

void CDOLVControl::SetTransform(int sub, const hmatrix* matrix, const PAN_EntityRef& entity) {
  if (!matrix) return;
  // The engine takes the entity as the address of a boost::any. This one lives on the stack, so
  // pEntity is valid only until the method returns.
  boost::any ref = entity;
  PAN_CtlTransform request{};
  request.pEntity = &ref;
  request.Matrix = *matrix;
  Request(PAN_CTLM_SETTRANSFORM, WPARAM(sub), &request);
}

void CDOLVControl::GetTransform(int sub, hmatrix* matrix, const PAN_EntityRef& entity) {
  if (!matrix) return;
  boost::any ref = entity;
  PAN_CtlTransform request{};
  request.pEntity = &ref;
  // The caller's matrix seeds the request, so it comes back unchanged if the engine writes
  // nothing.
  request.Matrix = *matrix;
  Request(PAN_CTLM_GETTRANSFORM, WPARAM(sub), &request);
  *matrix = request.Matrix;
}

void TurnRangeToView(CDOLVControl* control, tagPAN_Rect& range) {
  // An inverted range is left as it is: x running from 5 to 2 returns at once. Equal bounds pass,
  // and z is not tested.
  if (!control || range.min.x > range.max.x || range.min.y > range.max.y) return;
  hmatrix view;
  // GetTransform sends the matrix's present content along, so it is given a defined value first.
  CPanTransform().ToHMatrix(view);
  try {
    control->GetTransform(PAN_TRANSFORM_VIEW, &view, PAN_EntityRef(0, nullptr));
  } catch (CDOLVException* e) {
    // The error is thrown as a pointer and released through its own Delete. The range is assigned
    // only on the last line, so the caller keeps the old one.
    e->Delete();
    return;
  }
  CPanRange turned({range.min.x, range.min.y, range.min.z}, {range.max.x, range.max.y, range.max.z});
  turned.Transform(CPanTransform(view));
  if (turned.IsEmpty()) return;
  range = tagPAN_Rect{{turned.low.x, turned.low.y, turned.low.z}, {turned.high.x, turned.high.y, turned.high.z}};
}

void CDOLVControl::SetDisplayItem(const PAN_CtlDisplayItem& item) {
  // The engine gets the address of a copy, so it cannot write into the caller's const item.
  PAN_CtlDisplayItem copy = item;
  Request(PAN_CTLM_SETDISPLAYITEM, 0, &copy);
}

void CDOLVControl::GetDisplayItems(DOLV_DisplayItemsRequest& request) {
  PAN_CtlDisplayItems engine;
  engine.nID = request.nId;
  engine.bSubtree = request.bSubtree;
  engine.bOwners = request.bOwners;
  // Cleared before the request, because an engine error can leave this method by an exception and
  // the caller must not then find old handles.
  request.nItems = request.nEntities = 0;
  request.hItems = request.hEntities = nullptr;
  Request(PAN_CTLM_GETDISPLAYITEMS, 0, &engine);
  // The engine's vectors end with this method, so their items are copied into blocks the caller
  // owns. The two blocks are independent: one can fail while the other is delivered.
  ToBlock<PAN_CtlDisplayItem>(engine.items.size(), request.nItems, request.hItems,
                              [&](PAN_CtlDisplayItem& to, size_t i) { to = engine.items[i]; });
  ToBlock<DOLV_EntityItem>(engine.entities.size(), request.nEntities, request.hEntities,
                           [&](DOLV_EntityItem& to, size_t i) {
                             // The pointer form of any_cast gives null for another type instead of
                             // throwing. Such an item stays zeroed but is still counted: three
                             // elements with one of another type give nEntities 3.
                             if (const auto* r = boost::any_cast<PAN_EntityRef>(&engine.entities[i])) {
                               to.nId = uint32_t(r->first);
                               to.hEntity = r->second;
                             }
                           });
}

LRESULT CDOLVControl::GetEntityData(LPARAM l) { return Request(PAN_CTLM_GETENTITYDATA, 1, l); }
LRESULT CDOLVControl::GetEntityDefinitions(LPARAM l) { return Request(PAN_CTLM_GETENTITYDEFINITIONS, 0, l); }

BOOL CDOLVControl::Get3DConfiguration(int* configuration) {
  // The engine answers with a shared reference to the model's configuration
  // set: it gets a holder of that kind, never a 32-bit word.
  boost::shared_ptr<zeph::CPanConfigurationSet> set;
  Request(PAN_CTLM_GET3DCONFIGURATION, 0, &set);
  // The caller learns only whether a set exists, as 1 or 0. The reference itself is dropped when
  // the holder goes out of scope.
  if (configuration) *configuration = set ? 1 : 0;
  return set ? TRUE : FALSE;
}

void CDOLVControl::GetModelTree(CPanTreeInfo* info, int mode) {
  if (!info) return;
  // A null node list marks the difference from GetModelTreeInfo, which passes a list and leaves
  // the mode at its default.
  PAN_CtlModelTreeRequest request{info, nullptr, mode};
  Request(PAN_CTLM_GETMODELTREE, 0, &request);
}

void CDOLVControl::HighlightNode(int mode, uint32_t node) {
  boost::any ref = PAN_EntityRef(node, nullptr);
  // Shares its message with SelectEntity, but any nonzero mode is sent as 1, so 5 and 1 act alike.
  Request(PAN_CTLM_SELECTENTITY, WPARAM(mode ? 1 : 0), &ref);
}

void CDOLVControl::GetParentNode(DOLV_ParentNodeRequest& request) {
  // Zero stands for no parent found, and each early return below relies on it. nParentData stays 0
  // on all paths.
  request.nParentId = request.nParentData = 0;
  PAN_CtlRelatedEntity r;
  r.entity = PAN_EntityRef(request.nId, nullptr);
  r.nParam = PAN_RELATED_PARENT;
  if (request.nMode == 1 && request.nKind == 3) r.nParam = PAN_RELATED_PART;
  if (!HasLiveWindow()) return;
  if (request.nMode == 1 && request.nKind == 2) {
    // The nearest assembly above the node.
    uint32_t id = request.nId;
    // Each round asks for the parent of id and then for that parent's kind. With node 9 under 7
    // (kind 3) under 4 (kind 2), the first round moves id to 7 and the second returns 4. The limit
    // ends the climb if the parents form a loop.
    for (int depth = 0; depth < 1000; ++depth) {
      PAN_CtlRelatedEntity up;
      up.entity = PAN_EntityRef(id, nullptr);
      up.nParam = PAN_RELATED_PARENT;
      Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RELATED, &up);
      const auto* p = boost::any_cast<PAN_EntityRef>(&up.result);
      // No reference, or identifier 0, means the top was reached without a match.
      if (!p || p->first == 0) return;
      PAN_CtlEntityInfo info;
      info.entity = PAN_EntityRef(p->first, nullptr);
      Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_KIND, &info);
      if (info.nKind == 2) {
        request.nParentId = uint32_t(p->first);
        return;
      }
      id = uint32_t(p->first);
    }
    return;
  }
  Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RELATED, &r);
  if (const auto* p = boost::any_cast<PAN_EntityRef>(&r.result)) request.nParentId = uint32_t(p->first);
}

void CDOLVControl::GetChildNodes(DOLV_EntityListRequest& request) {
  // The flag is changed in the caller's own record and stays changed after the call; GetEntityList
  // then copies it to the engine.
  request.dwFlags &= ~uint32_t(PAN_ENTITYLIST_SUBTREE);
  GetEntityList(request);
}

void CDOLVControl::GetAllChildNodes(DOLV_EntityListRequest& request) {
  request.dwFlags |= PAN_ENTITYLIST_SUBTREE;
  GetEntityList(request);
}

std::vector<uint32_t> CDOLVControl::GetSelectedIds() {
  std::vector<uint32_t> ids;
  if (!HasLiveWindow()) return ids;
  int n = GetNumSels();
  if (n <= 0) return ids;
  // GetNumSels reads a WORD, so at most 65535 items are reserved.
  std::vector<PAN_CtlSelItem> items(static_cast<size_t>(n));
  PAN_CtlSelList list{0, n, items.data()};
  GetSels(list);
  // The loop is held to both counts, so a reply with nSels 5 for a buffer of 3 yields three
  // identifiers and reads nothing past the buffer.
  for (int i = 0; i < list.nSels && i < n; ++i) ids.push_back(items[size_t(i)].nID);
  return ids;
}
