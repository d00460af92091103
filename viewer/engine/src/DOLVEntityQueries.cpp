// Entity and 3D model queries of the engine-control wrapper: the callers'
// records become the engine's requests, results are copied back and entity
// lists become caller-owned global memory arrays.
#include <cstring>
#include <new>
#include <vector>

#include "DOLVControl.h"
#include "DOLVEntityQueries.h"

#include <viewcore/pansnaphit.h>

namespace {

// The any must hold exactly a PAN_EntityRef, since Unref asks for that very type.
boost::any Ref(uint32_t id, const void* handle) { return PAN_EntityRef(id, handle); }

// The identifier and handle of a typed entity reference; false when it holds
// none.
bool Unref(const boost::any& a, uint32_t& id, const void*& handle) {
  const auto* r = boost::any_cast<PAN_EntityRef>(&a);
  // On false the outputs keep their old values. ToArray relies on this for its zeroed items, and
  // GetRelatedEntity for the caller's result fields.
  if (!r) return false;
  id = uint32_t(r->first);
  handle = r->second;
  return true;
}

// A movable global array of the references; count 0 and null on failure or
// when there are none.
void ToArray(const std::vector<boost::any>& list, int32_t& count, HGLOBAL& handle) {
  count = 0;
  handle = nullptr;
  if (list.empty()) return;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, list.size() * sizeof(DOLV_EntityItem));
  if (!h) return;
  auto* items = static_cast<DOLV_EntityItem*>(GlobalLock(h));
  if (!items) {
    GlobalFree(h);
    return;
  }
  // Unref's answer is ignored on purpose of position: an element without a reference leaves a
  // zeroed item and still counts, so item i always matches list[i].
  for (size_t i = 0; i < list.size(); ++i) Unref(list[i], items[i].nId, items[i].hEntity);
  GlobalUnlock(h);
  count = int32_t(list.size());
  // The caller takes over the block and frees it.
  handle = h;
}

}  // namespace

void CDOLVControl::GetEntityBBox(DOLV_BBoxRequest& request) {
  // The flag picks both the engine record and the field that is filled: oriented here, range
  // below. The other field keeps what the caller had in it.
  if (request.dwFlags & DOLV_BBOX_ORIENTED) {
    CVecEntityBBoxOrientedRange box(Ref(request.nId, request.hEntity), request.dwFlags);
    // The engine is given the address as the common base type in both branches, so one message
    // serves both records. Passing the derived pointer uncast would leave that conversion out.
    Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&box));
    request.oriented = box.range;
    return;
  }
  CVecEntityBBoxRange box(Ref(request.nId, request.hEntity), request.dwFlags);
  Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&box));
  request.range.min = {box.range.low.x, box.range.low.y, box.range.low.z};
  request.range.max = {box.range.high.x, box.range.high.y, box.range.high.z};
}

void CDOLVControl::GetEntityInfo1(DOLV_EntityInfoRequest& request) {
  PAN_CtlEntityInfo info;
  info.entity = Ref(request.nId, request.hEntity);
  Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_KIND, &info);
  // The two generic words are the entity's kind, which GetParentNode compares with 2 when
  // climbing, and its number of children.
  request.nWord1 = info.nKind;
  request.nWord2 = info.nChildren;
}

// This and the next two pass the caller's LPARAM through unchanged, so the record behind it must
// already have the engine's layout.
void CDOLVControl::GetEntityInfo5(LPARAM l) { Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_MEASURE, l); }
void CDOLVControl::GetEntityInfo8(LPARAM l) { Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RAYHIT, l); }
void CDOLVControl::GetEntityInfo9(LPARAM l) { Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_NEAREST, l); }

IPanGeometryPtr CDOLVControl::GetEntityGeometry(uint32_t node, uint32_t sub, uint32_t shapes) {
  PAN_CtlEntityGeometry r;
  // A nonzero sub replaces the node altogether: node 12 with sub 0 asks about 12, with sub 40
  // about 40 alone.
  r.entity = PAN_EntityRef(sub ? sub : node, nullptr);
  r.dwShapes = shapes;
  if (!HasLiveWindow()) return nullptr;
  Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_GEOMETRY, &r);
  // Callers get a null pointer for no geometry, the same answer as without a live window, and need
  // not test the shape.
  if (r.nShape == PanGeomNone) return nullptr;
  return std::make_shared<CPanGeometry>(PanGeomShape(r.nShape), CPanPoint(r.origin.x, r.origin.y, r.origin.z),
                                        CPanPoint(r.direction.x, r.direction.y, r.direction.z), r.dRadius);
}

void CDOLVControl::GetRelatedEntity(DOLV_RelatedRequest& request) {
  PAN_CtlRelatedEntity r;
  r.entity = Ref(request.nId, request.hEntity);
  r.nParam = request.nParam;
  r.pParam = request.pParam;
  Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RELATED, &r);
  // Left unset because both are read only after Unref has returned true.
  uint32_t id;
  const void* handle;
  // Without a related entity the result fields are not touched, so a caller that wants to tell the
  // cases apart must clear them first.
  if (Unref(r.result, id, handle)) {
    request.nResultId = id;
    request.hResult = handle;
  }
}

void CDOLVControl::GetEntityList(DOLV_EntityListRequest& request) {
  PAN_CtlEntityList r;
  r.entity = Ref(request.nId, request.hEntity);
  r.dwFlags = request.dwFlags;
  r.nParam = request.nParam;
  // Overwrites whatever handle the record held, so a caller that reuses a record must free the
  // earlier list first.
  request.nCount = 0;
  request.hList = nullptr;
  Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &r);
  ToArray(r.result, request.nCount, request.hList);
}

HGLOBAL CDOLVControl::GetEntityListFlagged(DOLV_EntityListRequest* request) {
  if (!request) return nullptr;
  request->dwFlags |= PAN_ENTITYLIST_SUBTREE;
  GetEntityList(*request);
  // The same handle is returned and left in the record. There is one block, to be freed once.
  return request->hList;
}

void CDOLVControl::GetRelatedEntities(DOLV_EntityListRequest& request) { GetEntityList(request); }

void CDOLVControl::GetHits(CPanRayTrace& request) { Request(PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, &request); }

void CDOLVControl::GetEntityPairs(DOLV_EntityListRequest& request) {
  // The subtree flag is set in the caller's record and remains there afterwards.
  request.dwFlags |= PAN_ENTITYLIST_SUBTREE;
  GetRelatedEntities(request);
}

void CDOLVControl::GetEntityPoints(DOLV_EntityPointsRequest& request) {
  PAN_CtlEntityPoints r;
  r.entity = Ref(request.nId, request.hEntity);
  r.nValue = request.nValue;
  // Both copies use the size of the engine's array, so the caller's array must be no smaller. The
  // points and nValue go in and come back through the same fields.
  std::memcpy(r.points, request.points, sizeof r.points);
  Request(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_POINTS, &r);
  request.nValue = r.nValue;
  std::memcpy(request.points, r.points, sizeof r.points);
}

void CDOLVControl::GetMassProperties(DOLV_MassPropsRequest& request) {
  PAN_CtlMassProperties r;
  // A null array sends an empty list whatever nCount says, and a negative count does the same.
  for (int32_t i = 0; request.pEntities && i < request.nCount; ++i)
    r.entities.push_back(Ref(request.pEntities[i].nId, request.pEntities[i].hEntity));
  r.nMode = request.nMode;
  r.dParam1 = request.dParam1;
  r.nValue1 = request.nValue1;
  r.nValue2 = request.nValue2;
  r.dParam2 = request.dParam2;
  Request(PAN_CTLM_GETMASSPROPERTIES, 0, &r);
  // The order of this array is the order the caller sees in dValues: volume, area, mass, density.
  const double values[4] = {r.dVolume, r.dArea, r.dMass, r.dDensity};
  std::memcpy(request.dValues, values, sizeof values);
  request.points[0] = r.centroid;
  request.points[1] = r.areaCentroid;
  std::memcpy(request.axes, r.axes, sizeof request.axes);
  // This form returns the engine's inertia matrix, while GetMassProps returns tensorOrigin; the
  // two are separate fields of the engine's record.
  std::memcpy(request.matrix, r.inertia, sizeof request.matrix);
  request.nStatus = r.nStatus;
}

void CDOLVControl::GetMassProps(MassPropsRequest& request) {
  PAN_CtlMassProperties r;
  // Nodes are named by identifier alone, with a null handle.
  for (uint32_t i = 0; request.pNodes && i < request.nCount; ++i)
    r.entities.push_back(Ref(uint32_t(request.pNodes[i].id), nullptr));
  r.nRequest = request.nRequested;
  // The assignments show what the engine's generic fields carry: dParam1 the density, nValue1 and
  // nValue2 its mass and length units, dParam2 the accuracy.
  r.dParam1 = request.dDensity;
  r.nValue1 = request.nDensityMassUnit;
  r.nValue2 = request.nDensityLengthUnit;
  r.dParam2 = request.dAccuracy;
  Request(PAN_CTLM_GETMASSPROPERTIES, 0, &r);
  request.dMass = r.dMass;
  // No length is taken from the engine, so callers see 0 here.
  request.dLength = 0;
  request.dVolume = r.dVolume;
  request.dArea = r.dArea;
  const tagPAN_Point& c = r.centroid;
  request.gravity[0] = c.x, request.gravity[1] = c.y, request.gravity[2] = c.z;
  for (int i = 0; i < 3; ++i) {
    request.moments[i] = r.moments[i];
    // Row i of the caller's array is axis i, with x, y and z as its columns, matching moments[i].
    request.axes[i][0] = r.axes[i].x, request.axes[i][1] = r.axes[i].y, request.axes[i][2] = r.axes[i].z;
  }
  std::memcpy(request.tensor, r.tensorOrigin, sizeof request.tensor);
  request.nComputed = r.nComputed;
}

void CDOLVControl::GetMinimumDistance(DOLV_MinDistanceRequest& request) {
  PAN_CtlMinimumDistance r;
  // Each list is guarded separately, so a null pointer on one side sends that side empty and still
  // sends the other.
  for (int32_t i = 0; request.pFirst && i < request.nFirst; ++i)
    r.first.push_back({Ref(request.pFirst[i].nId, request.pFirst[i].hEntity), request.pFirst[i].nValue});
  for (int32_t i = 0; request.pSecond && i < request.nSecond; ++i)
    r.second.push_back({Ref(request.pSecond[i].nId, request.pSecond[i].hEntity), request.pSecond[i].nValue});
  r.nMode = request.nMode;
  Request(PAN_CTLM_GETMINIMUMDISTANCE, 0, &r);
  // The mode is both a request and a reply, so the caller's value is replaced.
  request.nMode = r.nMode;
  auto out = [](const PAN_CtlDistanceEntity& from, DOLV_DistanceItem& to) {
    // An item without a reference keeps all three of its old fields, so identifier, handle and
    // value do not get mixed from two answers.
    if (Unref(from.entity, to.nId, to.hEntity)) to.nValue = from.nValue;
  };
  out(r.nearestFirst, request.nearestFirst);
  out(r.nearestSecond, request.nearestSecond);
  request.pointFirst = r.pointFirst;
  request.pointSecond = r.pointSecond;
  request.dDistance = r.dDistance;
}

void CDOLVControl::HealGeometry(PAN_CtlHealRequest& request) {
  PAN_CtlHeal r;
  r.nValue1 = int32_t(request.dwMode);
  r.nKinds = int32_t(request.dwKinds);
  if (request.pszOutput) r.strOutput = request.pszOutput;
  r.pfnProgress = request.pfnProgress;
  r.pContext = request.pContext;
  if (request.hParts && request.nParts > 0) {
    const auto* parts = static_cast<const PanNodeRef*>(GlobalLock(request.hParts));
    if (!parts) return;
    // The references are copied while the block is locked. The block stays the caller's and is
    // only unlocked afterwards.
    for (int32_t i = 0; i < request.nParts; ++i) r.entities.push_back(Ref(uint32_t(parts[i].id), nullptr));
    GlobalUnlock(request.hParts);
  }
  Request(PAN_CTLM_HEAL, 0, &r);
  request.hFound = nullptr;
  request.nFound = 0;
  if (r.result.empty()) return;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, r.result.size() * sizeof(PanNodeRef));
  // A null h skips the lock, so one test below covers both a failed allocation and a failed lock.
  auto* found = h ? static_cast<PanNodeRef*>(GlobalLock(h)) : nullptr;
  if (!found) {
    if (h) GlobalFree(h);
    return;
  }
  for (size_t i = 0; i < r.result.size(); ++i) {
    uint32_t id = 0;
    const void* handle = nullptr;
    // Only the identifier is kept. An entry without a reference stays zeroed and is still counted
    // in nFound.
    if (Unref(r.result[i], id, handle)) found[i] = PanNodeRef{int32_t(id), 0};
  }
  GlobalUnlock(h);
  request.hFound = h;
  request.nFound = int32_t(r.result.size());
  std::memcpy(request.nCounts, r.nCounts, sizeof request.nCounts);
}

void CDOLVControl::Heal(DOLV_HealRequest& request) {
  PAN_CtlHeal r;
  r.nValue1 = request.nValue1;
  r.nValue2 = request.nValue2;
  std::memcpy(r.nParam, request.nParam, sizeof r.nParam);
  // A null handle or a count of 0 or less still sends the request, with no entities in it.
  if (request.hEntities && request.nEntities > 0) {
    auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(request.hEntities));
    if (!items) {
      GlobalFree(request.hEntities);
      request.hEntities = nullptr;
      request.nEntities = 0;
      return;
    }
    for (int32_t i = 0; i < request.nEntities; ++i) r.entities.push_back(Ref(items[i].nId, items[i].hEntity));
    GlobalUnlock(request.hEntities);
  }
  Request(PAN_CTLM_HEAL, 0, &r);
  // The result is a new block for the caller to free, separate from the hEntities block that came
  // in.
  ToArray(r.result, request.nResult, request.hResult);
  std::memcpy(request.dResults, r.dResults, sizeof request.dResults);
}
