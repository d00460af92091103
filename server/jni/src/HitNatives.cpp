// Natives of the document control that answer geometric questions about a
// 2D or ECAD document: what lies under a point, the minimum distance between
// two sides of entities and the minimum acute angle of a net.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EcadLogic.h"
#include "EntityRefs.h"
#include "EntitySet.h"
#include "SnapHits.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "ctlbase/panattrib.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/mindist2d.h"
#include "viewcore/pan2dgeom.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

MBString Ansi(JNIEnv* env, jstring s) { return CStringConverter::ToMultibyte(env, s, 0); }

// One side of a minimum-distance request, for one call.
class CVec2DEntitySet : public IVecEntitySet {
 public:
  void Add(const IVecEntityPtr& entity) { m_set.AddEntity(entity); }
  int GetTypeCount() override { return m_set.GetTypeCount(); }
  bool GetType(int index, std::string& type) override { return m_set.GetType(index, type); }
  int GetFilterCount(const std::string& type) override { return m_set.GetFilterCount(type); }
  bool GetFilter(int index, const std::string& type, boost::any& value) override {
    return m_set.GetFilter(index, type, value);
  }

 private:
  CPan2DEntitySet m_set;
};

void AddNamed(CEntityAccess& access, CVec2DEntitySet& set, const std::string& type, const std::string& name) {
  CVecEntityList named;
  AddNamedEntities(access, type, name, named);
  for (const IVecEntityPtr& entity : named) set.Add(entity);
}

MBString StringAt(JNIEnv* env, jobject object, const char* getter, jint index) {
  LocalRef<jclass> cls(env, env->GetObjectClass(object));
  jmethodID id = env->GetMethodID(cls.get(), getter, "(I)Ljava/lang/String;");
  CheckJava(env, getter);
  LocalRef<jstring> s(env, static_cast<jstring>(env->CallObjectMethod(object, id, index)));
  CheckJava(env, getter);
  return Ansi(env, s.get());
}

void FillSide(JNIEnv* env, jobject request, CEntityAccess& access, CVec2DEntitySet& set, const char* sizeGetter,
              const char* typeGetter, const char* nameGetter) {
  const jint n = CallIntGetter(env, request, nullptr, sizeGetter);
  for (jint i = 0; i < n; ++i)
    AddNamed(access, set, StringAt(env, request, typeGetter, i), StringAt(env, request, nameGetter, i));
}

int32_t HandleOf(const IVecEntityPtr& entity) {
  uint32_t high = 0, low = 0;
  return EntityIdWords(entity, high, low) ? HitHandle(high, low) : kNoHitHandle;
}

bool LocationOf(const IVecEntityPtr& entity, CPanPoint& at) {
  boost::any value;
  if (!entity || !entity->GetAttribute(ECAD_ATTRIB_LOCATION, value)) return false;
  if (const auto* p = boost::any_cast<CPanPoint>(&value)) {
    at = *p;
    return true;
  }
  if (const auto* p = boost::any_cast<tagPAN_Point>(&value)) {
    at = CPanPoint(p->x, p->y, p->z);
    return true;
  }
  return false;
}

// The hit among the snap points (centre, end, middle) nearest the origin in
// the plane.
bool NearestSnapPoint(const C2DSnapHitsInfo& hits, const CPanPoint& origin, size_t& chosen) {
  double best = HUGE_VAL;
  bool found = false;
  for (size_t i = 0; i < hits.GetPoints().size(); ++i) {
    if (hits.GetKinds()[i] == IVec2DSnap::PAN_SNAP_DEFAULT) continue;
    const CPanPoint& p = hits.GetPoints()[i];
    const double d = std::hypot(p.x - origin.x, p.y - origin.y);
    if (d < best) best = d, chosen = i, found = true;
  }
  return found;
}

}  // namespace

NATIVE(jobject, fileGetHits)(JNIEnv* env, jobject, jlong handle, jobject snap) {
  return NativeFrame<jobject>(env, "fileGetHits", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, "fileGetHits: DolvContext is NULL");
    if (!c || !snap) return nullptr;
    const Snap2DRequest r = SnapFromJava(env, snap);
    CDOLVControl* control = c->GetControl();
    CEcadLogic access(control->GetSafeHwnd());
    const std::vector<std::string> filter(r.typeFilters.begin(), r.typeFilters.end());
    const CPanPoint origin(r.Origin.x, r.Origin.y, r.Origin.z);
    C2DSnapHitsInfo hits;
    const bool filtered = !filter.empty() && !r.bSnapToEntity;
    if (!access.HitTest2D(hits, origin, r.dRadiusX, r.dRadiusY, uint32_t(r.nShape), r.nHitMode, r.nGeometryFilter,
                          filtered ? &filter : nullptr, r.dLimit, r.dViewScale))
      return nullptr;

    uint16_t kind = 0;
    CPanPoint point;
    IPan2DGeometryPtr geometry;
    IVecEntityPtr entity;
    if (!r.bSnapToEntity) {
      if (!hits.GetFirstHit(kind, point, geometry, entity)) return nullptr;
    } else {
      bool snapped = false;
      if (r.nHitMode & (IVec2DSnap::PAN_SNAP_CENTER | IVec2DSnap::PAN_SNAP_END | IVec2DSnap::PAN_SNAP_MIDDLE)) {
        size_t i = 0;
        snapped = NearestSnapPoint(hits, origin, i);
        if (snapped) {
          kind = hits.GetKinds()[i];
          point = hits.GetPoints()[i];
          geometry = hits.GetGeometries()[i];
          entity = hits.GetEntities()[i];
        }
      }
      // The nearest geometry; it takes the entity and geometry when found.
      uint16_t nearKind = 0;
      CPanPoint nearPoint;
      const bool polygonsOnly = r.nGeometryFilter == (IPan2DGeometry::PAN_GEOM_ARC | IPan2DGeometry::PAN_GEOM_RECTANGLE |
                                                      IPan2DGeometry::PAN_GEOM_POLY);
      const bool near = hits.GetNearestHit(origin, nearKind, nearPoint, entity, geometry, polygonsOnly);
      const bool typed =
          near && entity && std::find(filter.begin(), filter.end(), entity->GetTypeName()) != filter.end();
      if (typed) {
        kind = nearKind;
        point = nearPoint;
        CPanPoint at;
        if (LocationOf(entity, at)) {
          const PAN_CtlFileInfo info = control->GetFile();
          point = CPanPoint(at.x * info.Insert.Scale.x + info.Insert.Offset.x,
                            at.y * info.Insert.Scale.y + info.Insert.Offset.y, at.z);
        }
      } else if (!snapped) {
        return nullptr;
      }
    }

    Pan2DHit hit;
    if (entity) {
      hit.strType = entity->GetTypeName();
      hit.strName = entity->GetName();
    }
    hit.HitPoint = tagPAN_Point{point.x, point.y, point.z};
    hit.pGeometry = geometry.get();
    hit.nKind = geometry ? geometry->GetType() : 0;
    hit.nSnapping = kind;
    hit.nHandle = HandleOf(entity);
    return HitInfoToJava(env, hit);
  });
}

NATIVE(jobject, fileGetMinimumDistance)(JNIEnv* env, jobject, jlong handle, jobject request) {
  return NativeFrame<jobject>(env, "fileGetMinimumDistance", nullptr, [&]() -> jobject {
    Context c = WithControl(env, handle, kNoControl);
    if (!c || !request) return nullptr;
    CDOLVControl* control = c->GetControl();
    CEcadLogic access(control->GetSafeHwnd());
    CVec2DEntitySet first, second;
    FillSide(env, request, access, first, "getFirstSetSize", "getEntityTypeFromFirstSet", "getEntityNameFromFirstSet");
    FillSide(env, request, access, second, "getSecondSetSize", "getEntityTypeFromSecondSet",
             "getEntityNameFromSecondSet");
    CVec2DEntityMinimumDistance distance(&first, &second, true, true, true);
    control->GetVec2DMinimumDistance(&distance);
    const IVecEntityPtr& a = distance.m_entities[0];
    const IVecEntityPtr& b = distance.m_entities[1];
    if (!a || !b) return nullptr;
    auto text = [&](const char* setter, const std::string& value) {
      LocalRef<jstring> s(env, CStringConverter::ToJString(env, MBString(value), 0));
      CallSetter(env, request, nullptr, setter, "(Ljava/lang/String;)V", {JObject(s.get())});
    };
    auto point = [&](const char* setter, const CPanPoint& p) {
      LocalRef<jobject> o(env, PointToJava(env, tagPAN_Point{p.x, p.y, p.z}));
      CallSetter(env, request, nullptr, setter, "(Lcom/halvern/core/PAN_CtlPoint;)V", {JObject(o.get())});
    };
    text("setFirstEntityType", a->GetTypeName());
    text("setFirstEntityName", a->GetName());
    text("setSecondEntityType", b->GetTypeName());
    text("setSecondEntityName", b->GetName());
    CallSetter(env, request, nullptr, "setMinimumDistance", "(D)V", {JDouble(distance.m_dMinimum)});
    point("setFirstPoint", distance.m_point1);
    point("setSecondPoint", distance.m_point2);
    return env->NewLocalRef(request);
  });
}

NATIVE(jdouble, fileGetMinAcuteAngle)(JNIEnv* env, jobject, jlong handle, jstring net) {
  return NativeFrame<jdouble>(env, "fileGetMinAcuteAngle", -1.0, [&]() -> jdouble {
    Context c = WithControl(env, handle, "DolvContext is NULL");
    if (!c) return -1.0;
    CEcadLogic access(c->GetControl()->GetSafeHwnd());
    IVecEntityPtr found = access.FindEntityByName(ECAD_ENTITY_TYPE_NET, Ansi(env, net));
    if (!found) return -1.0;
    return access.GetMinimumAngle(found);
  });
}
