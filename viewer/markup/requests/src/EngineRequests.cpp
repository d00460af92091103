// Requests sent straight to an engine control's window.
#include <EngineRequests.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panquery.h>

#include <vector>

namespace {

// Packs plain 32-bit values into the engine's own request types and sends them synchronously, so
// requests built on the stack stay valid until the engine has answered. Entity ids pass through
// the unsigned casts here, which keep a negative word from being sign-extended: -1 becomes
// 0xFFFFFFFF.
boost::any Reference(int32_t id, int32_t second) {
  return PAN_EntityRef(static_cast<unsigned long>(uint32_t(id)),
                       reinterpret_cast<const void*>(uintptr_t(uint32_t(second))));
}

}  // namespace

LRESULT RequestModelTreeInfo(HWND control, CPanTreeInfo* info, void* nodes) {
  PAN_CtlModelTreeRequest request;
  request.pInfo = info;
  request.pNodes = static_cast<std::vector<PAN_EntityRef>*>(nodes);
  return ::SendMessageA(control, PAN_CTLM_GETMODELTREE, 0, reinterpret_cast<LPARAM>(&request));
}

LRESULT SendLoadDesignRequest(HWND control, const DesignLoadRecord& record) {
  return ::SendMessageA(control, PAN_CTLM_IMPORTFILE, 0, reinterpret_cast<LPARAM>(&record));
}

int GetControlPage(HWND control) {
  if (!control) return 1;
  int32_t page = 0;
  if (::IsWindow(control)) ::SendMessageA(control, PAN_CTLM_GETPAGE, 0, reinterpret_cast<LPARAM>(&page));
  // Only the low word decides, but the full value is returned: 0x10002 comes back unchanged, while
  // 0x10000 gives 1.
  return (page & 0xFFFF) != 0 ? page : 1;
}

void SendShowEntityRequest(HWND control, const ShowEntityRequest& request) {
  PAN_CtlShowEntityRef engine;
  engine.entity = Reference(request.nId, request.nRef2);
  engine.nPage = request.nPage;
  engine.nAction = request.nAction;
  for (int i = 0; i < 4; ++i) engine.nValues[i] = request.nValues[i];
  ::SendMessageA(control, PAN_CTLM_SHOWENTITY, 1, reinterpret_cast<LPARAM>(&engine));
}

void QueryEntityBBox(HWND control, EntityBoxRecord& record) {
  // The engine writes its answer into this local object, and the corners are then copied out
  // whether or not it did.
  CVecEntityBBoxRange box(Reference(record.nId, record.nRef2), uint32_t(record.nValue));
  ::SendMessageA(control, PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX,
                 reinterpret_cast<LPARAM>(static_cast<CVecEntityBBox*>(&box)));
  record.min[0] = box.range.low.x;
  record.min[1] = box.range.low.y;
  record.min[2] = box.range.low.z;
  record.max[0] = box.range.high.x;
  record.max[1] = box.range.high.y;
  record.max[2] = box.range.high.z;
}
