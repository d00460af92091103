// Entity records of picks and checks as Java records and back: entity
// headers, the hit of a 2D pick with the picked geometry, highlight
// requests, the design-rule check request and its violations, 3D show
// records, collisions and comparison states.
#include <cstring>

#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"
#include "quor/Observers.h"
#include "viewcore/pan2dgeom.h"

namespace quor {

namespace {

// Carries entity records across JNI in both directions. For a Java record, a function finds the
// class, creates the object and fills it setter by setter, handing back a local reference the
// caller has to release. In the other direction a native record starts from its defaults, is
// returned as it is for a null object, and is otherwise overwritten from getters. Larger records
// are put together from smaller ones: a collision holds a minimum distance, which holds two entity
// headers, and a hit holds a picked geometry. No state is kept between calls.
constexpr char kPoint[] = "(Lcom/halvern/core/PAN_CtlPoint;)V";

// The Java point lives only for the one setter call. AddPoints and the ring loop call this once
// per vertex, so holding on to the points would pile up local references on a large polygon.
void SetPoint(JNIEnv* env, jobject object, jclass cls, const char* setter, const CPanPoint& p) {
  LocalRef<jobject> point(env, PointToJava(env, tagPAN_Point{p.x, p.y, p.z}));
  CallSetter(env, object, cls, setter, kPoint, {JObject(point.get())}, true);
}

void SetText(JNIEnv* env, jobject object, jclass cls, const char* setter, const std::string& text) {
  LocalRef<jstring> s(env, CStringConverter::ToJString(env, MBString(text), 0));
  CallSetter(env, object, cls, setter, "(Ljava/lang/String;)V", {JObject(s.get())}, true);
}

// addPoint for every vertex of the geometry.
void AddPoints(JNIEnv* env, jobject object, jclass cls, const IPan2DGeometry& g) {
  for (int i = 0; i < g.GetVertexCount(); ++i) SetPoint(env, object, cls, "addPoint", g.GetVertex(i));
}

// Hands the class back through cls because the caller needs it for its setters. It is assigned
// before the object is created, so the caller can release it even if creation throws.
jobject GeometryObject(JNIEnv* env, const char* className, jclass& cls) {
  cls = FindClassOrThrow(env, className);
  return NewJavaRecord(env, cls);
}

// HighlightFromJava passes a null class here, so the getter lookup has to cope with having only
// the object.
MBString GetString(JNIEnv* env, jobject object, jclass cls, const char* getter) {
  LocalRef<jstring> s(env, static_cast<jstring>(CallObjectGetter(env, object, cls, getter, "()Ljava/lang/String;")));
  return CStringConverter::ToMultibyte(env, s.get(), 0);
}

}  // namespace

// Returns null when the record cannot be created; otherwise the caller owns the local reference.
jobject EntityHeaderToJava(JNIEnv* env, int32_t id, int32_t subId, int32_t type) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlEntityHeader"));
  jobject object = NewJavaRecord(env, cls.get());
  if (!object) return nullptr;
  CallSetter(env, object, cls.get(), "setID", "(I)V", {JInt(id)});
  CallSetter(env, object, cls.get(), "setSubEntityID", "(I)V", {JInt(subId)});
  CallSetter(env, object, cls.get(), "setType", "(I)V", {JInt(type)});
  return object;
}

PanEntityRef EntityHeaderFromJava(JNIEnv* env, jobject header, int32_t* subId) {
  PanEntityRef ref{0, 0, 0};
  // Cleared before the null test, so a caller that passes subId reads 0 and not an unset value
  // when there is no header.
  if (subId) *subId = 0;
  if (!header) return ref;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PAN_CtlEntityHeader", header));
  ref.nID = CallIntGetter(env, header, cls.get(), "getID");
  if (subId) *subId = CallIntGetter(env, header, cls.get(), "getSubEntityID");
  ref.nType = CallIntGetter(env, header, cls.get(), "getType");
  return ref;
}

// Reads the whole header through EntityHeaderFromJava and keeps just the sub-entity word; a null
// header gives 0.
int32_t EntitySubIdFromJava(JNIEnv* env, jobject header) {
  int32_t subId = 0;
  EntityHeaderFromJava(env, header, &subId);
  return subId;
}

// The kind picks the Java class, while the casts check that the object really has the matching
// native type. A mismatch, an unknown kind or a null geometry gives null, which HitInfoToJava
// passes on as a hit without geometry.
jobject Pan2DGeometryToJava(JNIEnv* env, uint16_t kind, const IPan2DGeometry* g) {
  if (!g) return nullptr;
  jclass found = nullptr;
  // Holds found by reference, so it sees the class that a case assigns later and frees it on every
  // way out, exceptions included. With found still null it does nothing.
  struct Release {
    JNIEnv* env;
    jclass& c;
    ~Release() {
      if (c) env->DeleteLocalRef(c);
    }
  } release{env, found};
  const auto* arc = dynamic_cast<const CPan2DArc*>(g);
  // Points, lines, polygons, rectangles and text boxes are all read through the polyline
  // interface; only arcs and polypolygons need a type of their own.
  const auto* poly = dynamic_cast<const CPan2DPolyline*>(g);
  switch (kind) {
    case IPan2DGeometry::PAN_GEOM_POINT: {
      if (!poly) return nullptr;
      jobject o = GeometryObject(env, "com/halvern/core/Pan2DPoint", found);
      SetPoint(env, o, found, "setPoint", poly->GetStartPoint());
      return o;
    }
    case IPan2DGeometry::PAN_GEOM_LINE: {
      if (!poly) return nullptr;
      jobject o = GeometryObject(env, "com/halvern/core/Pan2DLine", found);
      CPanPoint a = poly->GetStartPoint(), b = poly->GetEndPoint();
      SetPoint(env, o, found, "setOrigin", a);
      // The direction is the full vector from start to end, not a unit vector, so the end point
      // can be regained as origin plus direction: from (2, 3) to (5, 7) it is (3, 4).
      SetPoint(env, o, found, "setDirection", CPanPoint(b.x - a.x, b.y - a.y, b.z - a.z));
      return o;
    }
    case IPan2DGeometry::PAN_GEOM_ARC: {
      if (!arc) return nullptr;
      jobject o = GeometryObject(env, "com/halvern/core/Pan2DArc", found);
      SetPoint(env, o, found, "setCenter", arc->GetCenter());
      CallSetter(env, o, found, "setRadius", "(D)V", {JDouble(arc->GetRadius())});
      // Minor over major radius: radius 10 with minor radius 4 gives 0.4. A zero radius would
      // divide by zero, so it counts as a circle with ratio 1.
      double ratio = arc->GetRadius() != 0 ? arc->GetMinorRadius() / arc->GetRadius() : 1.0;
      CallSetter(env, o, found, "setRatio", "(D)V", {JDouble(ratio)});
      SetPoint(env, o, found, "setMajorAxis", arc->GetMajorAxis());
      SetPoint(env, o, found, "setMinorAxis", arc->GetMinorAxis());
      SetPoint(env, o, found, "setStartPoint", arc->GetStartPoint());
      SetPoint(env, o, found, "setEndPoint", arc->GetEndPoint());
      CallSetter(env, o, found, "setClosed", "(Z)V", {JBool(arc->IsClosed())});
      jvalue fill;
      // The setter's signature is (B)V, so the byte member of the jvalue has to be the one filled;
      // JNI reads the union by the signature and does no conversion.
      fill.b = jbyte(CPan2DArc::FILL_CHORD);
      CallSetter(env, o, found, "setFillMode", "(B)V", {fill});
      return o;
    }
    case IPan2DGeometry::PAN_GEOM_POLY: {
      if (!poly) return nullptr;
      jobject o = GeometryObject(env, "com/halvern/core/Pan2DPoly", found);
      AddPoints(env, o, found, *poly);
      CallSetter(env, o, found, "setClosed", "(Z)V", {JBool(poly->IsClosed())});
      jvalue fill;
      fill.b = 0;
      CallSetter(env, o, found, "setFillMode", "(B)V", {fill});
      return o;
    }
    case IPan2DGeometry::PAN_GEOM_POLYPOLYGON: {
      // Each ring a polygon of its own, without a closed flag or fill mode.
      const auto* set = dynamic_cast<const CPan2DPolyPolygon*>(g);
      if (!set) return nullptr;
      jobject o = GeometryObject(env, "com/halvern/core/Pan2DPolyPolygon", found);
      CallSetter(env, o, found, "ensureCapacity", "(I)V", {JInt(set->GetNumPoly())});
      // Looked up once for all rings and kept apart from found, which still has to name the outer
      // class for ensureCapacity and addPoly.
      LocalRef<jclass> inner(env, FindClassOrThrow(env, "com/halvern/core/Pan2DPoly"));
      for (int i = 0; i < set->GetNumPoly(); ++i) {
        // Each ring is filled before it is added, and its local reference is dropped at the end of
        // the round, so the number of rings does not add to the references held.
        LocalRef<jobject> p(env, NewJavaRecord(env, inner.get()));
        for (int j = 0; j < set->GetNumPoint(i); ++j) SetPoint(env, p.get(), inner.get(), "addPoint", set->GetPoint(i, j));
        CallSetter(env, o, found, "addPoly", "(Lcom/halvern/core/Pan2DPoly;)V", {JObject(p.get())}, true);
      }
      return o;
    }
    case IPan2DGeometry::PAN_GEOM_RECTANGLE:
    case IPan2DGeometry::PAN_GEOM_TEXTBBOX: {
      if (!poly) return nullptr;
      // Both kinds pass on their vertices in the same way and differ only in the Java class.
      jobject o = GeometryObject(env,
                                 kind == IPan2DGeometry::PAN_GEOM_RECTANGLE ? "com/halvern/core/Pan2DRectangle"
                                                                            : "com/halvern/core/Pan2DTextBBox",
                                 found);
      AddPoints(env, o, found, *poly);
      return o;
    }
    default:
      return nullptr;
  }
}

jobject HitInfoToJava(JNIEnv* env, const Pan2DHit& hit) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/Pan2DHitInfo"));
  jobject object = NewJavaRecord(env, cls.get());
  SetText(env, object, cls.get(), "setEntityType", hit.strType);
  SetText(env, object, cls.get(), "setEntityName", hit.strName);
  SetPoint(env, object, cls.get(), "setHitPoint", CPanPoint(hit.HitPoint.x, hit.HitPoint.y, hit.HitPoint.z));
  LocalRef<jobject> geometry(env, Pan2DGeometryToJava(env, hit.nKind, hit.pGeometry));
  CallSetter(env, object, cls.get(), "setGeometry", "(Lcom/halvern/core/Pan2DGeometry;)V", {JObject(geometry.get())},
             true);
  // Going through uint16_t keeps the value in 0 to 65535: a field with all 16 bits set reaches
  // Java as 65535, not as -1.
  CallSetter(env, object, cls.get(), "setSnappingType", "(I)V", {JInt(jint(uint16_t(hit.nSnapping)))});
  CallSetter(env, object, cls.get(), "setHandle", "(I)V", {JInt(hit.nHandle)});
  return object;
}

Snap2DRequest SnapFromJava(JNIEnv* env, jobject snap) {
  Snap2DRequest r;
  if (!snap) return r;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/PAN_Snap", snap));
  LocalRef<jobject> origin(env, CallObjectGetter(env, snap, cls.get(), "getOrigin", "()Lcom/halvern/core/PAN_CtlPoint;"));
  // A snap without an origin keeps the default origin of the request.
  if (origin) r.Origin = PointFromJava(env, origin.get());
  // Java knows a single radius, so it serves both axes and the snap area is equally wide and high.
  r.dRadiusX = r.dRadiusY = CallDoubleGetter(env, snap, cls.get(), "getSnapRadius");
  r.dLimit = CallDoubleGetter(env, snap, cls.get(), "getSnapLimit");
  r.dViewScale = CallDoubleGetter(env, snap, cls.get(), "getViewScaleFactor");
  r.nShape = CallIntGetter(env, snap, cls.get(), "getSnapShape");
  // Only the low 16 bits survive the cast: 65537 would arrive as 1. The same holds for the
  // geometry filter below.
  r.nHitMode = uint16_t(CallIntGetter(env, snap, cls.get(), "getHitMode"));
  r.nGeometryFilter = uint16_t(CallIntGetter(env, snap, cls.get(), "getGeometryFilter"));
  r.bSnapToEntity = CallBoolGetter(env, snap, cls.get(), "isSnapToEntity") ? 1 : 0;
  LocalRef<jobjectArray> types(env, static_cast<jobjectArray>(CallObjectGetter(env, snap, cls.get(), "getEntityTypeFilters",
                                                                                "()[Ljava/lang/String;")));
  // A null array leaves the filter list empty, just as an array of length 0 does.
  if (types) {
    const jsize n = env->GetArrayLength(types.get());
    for (jsize i = 0; i < n; ++i) {
      LocalRef<jstring> type(env, static_cast<jstring>(env->GetObjectArrayElement(types.get(), i)));
      // Has to come before the string is converted, since most JNI calls are not allowed while an
      // exception is pending.
      CheckJava(env, "PAN_Snap.getEntityTypeFilters");
      r.typeFilters.push_back(CStringConverter::ToMultibyte(env, type.get(), 0));
    }
  }
  return r;
}

// The two headers are filled in whatever the distance is; only the positions depend on it.
jobject MinimumDistanceToJava(JNIEnv* env, const tagPAN_CtlMinDistance& distance) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/PAN_CtlMinimumDistance"));
  jobject object = NewJavaRecord(env, cls.get());
  constexpr char kHeader[] = "(Lcom/halvern/core/PAN_CtlEntityHeader;)V";
  LocalRef<jobject> first(env, EntityHeaderToJava(env, distance.first.nID, distance.first.nSubID, distance.first.nType));
  CallSetter(env, object, cls.get(), "setFirstEntityHeader", kHeader, {JObject(first.get())}, true);
  LocalRef<jobject> second(env,
                           EntityHeaderToJava(env, distance.second.nID, distance.second.nSubID, distance.second.nType));
  CallSetter(env, object, cls.get(), "setSecondEntityHeader", kHeader, {JObject(second.get())}, true);
  // Exactly -1.0 marks a distance that was not found. The positions mean nothing then, so their
  // setters are not called and the Java record keeps its initial values.
  if (distance.dDistance != -1.0) {
    const tagPAN_Point& a = distance.firstPosition;
    const tagPAN_Point& b = distance.secondPosition;
    SetPoint(env, object, cls.get(), "setFirstPosition", CPanPoint(a.x, a.y, a.z));
    SetPoint(env, object, cls.get(), "setSecondPosition", CPanPoint(b.x, b.y, b.z));
  }
  return object;
}

HighlightRequest HighlightFromJava(JNIEnv* env, jobject element) {
  HighlightRequest r;
  if (!element) return r;
  r.strType = GetString(env, element, nullptr, "getType");
  r.strName = GetString(env, element, nullptr, "getName");
  // The record's own value goes in as the last argument of each getter from here on, so the
  // defaults of HighlightRequest act as fallbacks.
  r.nAction = CallIntGetter(env, element, nullptr, "getAction", r.nAction);
  r.nMode = CallIntGetter(env, element, nullptr, "getMode", r.nMode);
  r.nColor = CallIntGetter(env, element, nullptr, "getColor", r.nColor);
  r.bEnabled = CallBoolGetter(env, element, nullptr, "isEnabled", r.bEnabled != 0) ? 1 : 0;
  return r;
}

DrcRequest DrcRequestFromJava(JNIEnv* env, jobject request) {
  // Value initialization matters here: the helpers below read a field as the fallback before they
  // write it.
  DrcRequest r{};
  if (!request) return r;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/DRCRequest", request));
  auto d = [&](const char* getter, double& out) { out = CallDoubleGetter(env, request, cls.get(), getter, out); };
  // Java booleans are stored as exactly 1 or 0 in 32-bit fields, and the previous value, 0 at this
  // point, is the fallback.
  auto b = [&](const char* getter, int32_t& out) {
    out = CallBoolGetter(env, request, cls.get(), getter, out != 0) ? 1 : 0;
  };
  r.nMaxViolations = CallIntGetter(env, request, cls.get(), "getMaxViolations");
  d("getMinClearancePadToPad", r.dPadToPad);
  d("getMinClearancePadToTrace", r.dPadToTrace);
  d("getMinClearanceTraceToTrace", r.dTraceToTrace);
  d("getMinClearanceCompToComp", r.dCompToComp);
  r.nMaxViaCount = CallIntGetter(env, request, cls.get(), "getMaxViaCount");
  d("getMinDrillHoleSize", r.dMinDrill);
  d("getMaxDrillHoleSize", r.dMaxDrill);
  d("getMinRouteWidth", r.dMinRouteWidth);
  d("getMaxRouteWidth", r.dMaxRouteWidth);
  d("getMinRouteLength", r.dMinRouteLength);
  d("getMaxRouteLength", r.dMaxRouteLength);
  d("getMinPadDia", r.dMinPadDiameter);
  b("isShortCircuitSet", r.bShortCircuit);
  b("isUnconnectedPinSet", r.bUnconnectedPin);
  b("isEmptyNetsSet", r.bEmptyNets);
  b("isUnRoutedTracesSet", r.bUnroutedTraces);
  b("isSingleConnectionSet", r.bSingleConnection);
  d("getMinAnnularRing", r.dMinAnnularRing);
  d("getAcuteAngle", r.dAcuteAngle);
  return r;
}

jobject DrcViolationToJava(JNIEnv* env, const DrcViolation& violation) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/DRCViolation"));
  jobject object = NewJavaRecord(env, cls.get());
  SetText(env, object, cls.get(), "setBriefDescription", violation.strBrief);
  SetText(env, object, cls.get(), "setDescription", violation.strDescription);
  SetText(env, object, cls.get(), "setCSVDescription", violation.strCsv);
  // The identifier is widened to a Java long to fit the (J)V signature; passing it as an int would
  // leave half of the jvalue unset.
  CallSetter(env, object, cls.get(), "setID", "(J)V", {JLong(jlong(violation.nID))});
  return object;
}

// A null entity gives a record of zeros.
tagPAN_CtlShow3DEntity Show3DEntityFromJava(JNIEnv* env, jobject entity) {
  tagPAN_CtlShow3DEntity e{};
  if (!entity) return e;
  LocalRef<jclass> cls(env, FindClassOrOwn(env, "com/halvern/core/Quor3DShowEntity", entity));
  e.nID = uint32_t(CallIntGetter(env, entity, cls.get(), "getID"));
  e.nEntityID = uint32_t(CallIntGetter(env, entity, cls.get(), "getID"));
  e.nAction = uint16_t(CallIntGetter(env, entity, cls.get(), "getAction"));
  e.nOptions = uint32_t(CallIntGetter(env, entity, cls.get(), "getOptions"));
  e.nTopology = uint32_t(CallIntGetter(env, entity, cls.get(), "getTopology"));
  e.nGeometry = uint32_t(CallIntGetter(env, entity, cls.get(), "getGeometry"));
  // Keeps its sign, unlike the fields above, which are cast to unsigned types, so a negative index
  // survives.
  e.nColorIndex = CallIntGetter(env, entity, cls.get(), "getColorIndex");
  return e;
}

jobject CollisionToJava(JNIEnv* env, const Vec3DCollisionInfo& collision) {
  LocalRef<jclass> cls(env, FindClassOrThrow(env, "com/halvern/core/Vec3DCollision"));
  jobject object = NewJavaRecord(env, cls.get());
  LocalRef<jobject> distance(env, MinimumDistanceToJava(env, collision.distance));
  CallSetter(env, object, cls.get(), "setMinimumDistance", "(Lcom/halvern/core/PAN_CtlMinimumDistance;)V",
             {JObject(distance.get())}, true);
  // Without intersection points the setter is not called, so Java sees the record's initial value
  // and not an empty array.
  if (!collision.intersectionPoints.empty()) {
    LocalRef<jobjectArray> points(
        env, RecordsToJavaArray(env, "com/halvern/core/PAN_CtlPoint", collision.intersectionPoints, PointToJava));
    CallSetter(env, object, cls.get(), "setIntersectionLines", "([Lcom/halvern/core/PAN_CtlPoint;)V",
               {JObject(points.get())}, true);
  }
  const tagPAN_Point& a = collision.clearanceFailureFirst;
  const tagPAN_Point& b = collision.clearanceFailureSecond;
  // The clearance points are handed over for every collision, also when the distance inside it
  // carries no positions.
  SetPoint(env, object, cls.get(), "setClearanceFailureFirstPoint", CPanPoint(a.x, a.y, a.z));
  SetPoint(env, object, cls.get(), "setClearanceFailureSecondPoint", CPanPoint(b.x, b.y, b.z));
  return object;
}

// Reads the constant from the Java class by name, so the numbers Java uses may differ from the
// native codes. Code 3 yields the value of ENTITY_MODIFIED; 0 and any code outside 1 to 4 count as
// unchanged.
jint CompareStateToJava(JNIEnv* env, int32_t code, jclass compareState) {
  const char* field = code == 1   ? "ENTITY_REMOVED"
                      : code == 2 ? "ENTITY_ADDED"
                      : code == 3 ? "ENTITY_MODIFIED"
                      : code == 4 ? "ENTITY_MOVED"
                                  : "ENTITY_UNCHANGED";
  return StaticIntOfJavaClass(env, compareState, field);
}

}  // namespace quor
