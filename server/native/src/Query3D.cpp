// 3D queries of a document context: the view transform, custom attributes,
// showing entities, identical parts, minimum distance, collisions and import.
#include <cstring>

#include <boost/any.hpp>

#include "ctlbase.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/pandesign.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panpartdata.h"
#include "ctlbase/panquery.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/Observers.h"
#include "quor/ZEPHException.h"
#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"

using quor::CDOLVControl;

namespace {

// The engine's model request (identical-part detection with w = 1).
// The engine's answer to an import it could not make.
constexpr LRESULT kImportFailed = 55;

// The header of an entity the engine hands back: the identifier and
// sub-entity from the reference, the type carried beside it.
PAN_CtlEntityHeader HeaderOf(const PAN_CtlDistanceEntity& e) {
  PAN_CtlEntityHeader h;
  if (const auto* ref = boost::any_cast<PAN_EntityRef>(&e.entity)) {
    h.nID = int32_t(ref->first);
    h.nSubID = int32_t(reinterpret_cast<uintptr_t>(ref->second));
  }
  h.nType = e.nValue;
  return h;
}

CDOLVControl* Control(DOLVContext& context, const char* failure) {
  CDOLVControl* control = context.GetControl();
  if (!control) throw ZEPHException(failure);
  return control;
}

}  // namespace

boost::any EntityReference(uint32_t id, uint32_t second) {
  return boost::any(PAN_EntityRef(id, reinterpret_cast<const void*>(uintptr_t(second))));
}

void DOLVContext::fileGet3DModelViewTransform(std::vector<double>& values) {
  Control(*this, "DOLVContext::fileGet3DModelViewTransform : NULL Control");
  PAN_CtlTransform request{};
  ::SendMessageA(m_hWnd, PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_VIEW, reinterpret_cast<LPARAM>(&request));
  values.resize(16);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) values[size_t(row * 4 + col)] = request.Matrix.m[row][col];
}

void DOLVContext::fileGet3DCustomAttributes(CPanAttribCustomAttributes& attributes, uint32_t entity) {
  CDOLVControl* control = Control(*this, "DOLVContext::fileGet3DCustomAttributes : NULL Control");
  PAN_CtlAttribRequest request;
  request.target = EntityReference(entity);
  request.key = DOLV_ATTRIB_CUSTOM_ATTRIBUTES;
  control->SendMessageA(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_NODE, reinterpret_cast<LPARAM>(&request));
  if (const auto* custom = boost::any_cast<CPanAttribCustomAttributes>(&request.value)) attributes = *custom;
}

void DOLVContext::fileShow3DEntity(const tagPAN_CtlShow3DEntity& show) {
  CDOLVControl* control = Control(*this, "DOLVContext::fileShow3DEntity : NULL Control");
  PAN_CtlShowEntityRef request;
  request.entity = EntityReference(show.nID, show.nReserved);
  request.nAction = int16_t(show.nAction);
  request.nValues[0] = int32_t(show.nOptions);
  request.nValues[1] = int32_t(show.nTopology);
  request.nValues[2] = int32_t(show.nGeometry);
  request.nValues[3] = show.nColorIndex;
  control->SendMessageA(PAN_CTLM_SHOWENTITY, 1, reinterpret_cast<LPARAM>(&request));
}

void DOLVContext::fileDetectIdenticalParts(const tagPAN_CtlEntityID& entity) {
  CDOLVControl* control = Control(*this, "DOLVContext::fileDetectIdenticalParts : Control is NULL");
  boost::any reference = EntityReference(uint32_t(entity.nID), uint32_t(entity.nSecond));
  control->SendMessageA(PAN_CTLM_MODELCOMMAND, 1, reinterpret_cast<LPARAM>(&reference));
}

void DOLVContext::fileGet3DMinimumDistance(const std::vector<PAN_CtlEntityHeader>& first,
                                           const std::vector<PAN_CtlEntityHeader>& second, uint32_t options,
                                           tagPAN_CtlMinDistance& result) {
  CDOLVControl* control = Control(*this, "DOLVContext::fileGet3DMinimumDistance : NULL Control");
  PAN_CtlMinimumDistance request;
  for (const PAN_CtlEntityHeader& e : first)
    request.first.push_back({EntityReference(uint32_t(e.nID), uint32_t(e.nSubID)), e.nType});
  for (const PAN_CtlEntityHeader& e : second)
    request.second.push_back({EntityReference(uint32_t(e.nID), uint32_t(e.nSubID)), e.nType});
  request.nMode = int32_t(options);
  control->SendMessageA(PAN_CTLM_GETMINIMUMDISTANCE, 0, reinterpret_cast<LPARAM>(&request));
  // The engine answers its result code in the option word: anything but 0
  // measured nothing.
  result.first = HeaderOf(request.nearestFirst);
  result.second = HeaderOf(request.nearestSecond);
  if (request.nMode != 0) {
    result.dDistance = -1;
    return;
  }
  result.firstPosition = request.pointFirst;
  result.secondPosition = request.pointSecond;
  result.dDistance = request.dDistance;
}

void DOLVContext::fileGetVec3DCollision(IVec3DCollisionDetectionRequest* request) {
  CDOLVControl* control = Control(*this, "DOLVContext::fileGetVec3DCollision : NULL Control");
  control->SendMessageA(PAN_CTLM_DETECTCOLLISIONS, 1, reinterpret_cast<LPARAM>(request));
}

int DOLVContext::fileImport3DModel(PAN_CtlImportFile& record) {
  CDOLVControl* control = Control(*this, "DOLVContext::fileImport3DModel : NULL Control");
  if (control->SendMessageA(PAN_CTLM_IMPORTFILE, 0, reinterpret_cast<LPARAM>(&record)) == kImportFailed) return -1;
  // A model read from its streaming metafile leaves identical parts alone.
  SetTestIdenticalParts(record.wszMetafile.empty());
  return int(record.nRootID);
}
