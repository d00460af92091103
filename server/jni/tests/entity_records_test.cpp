// Entity records of picks and checks between the natives and Java: entity
// headers, the picked geometry by kind, highlight requests, the design-rule
// request and its violations, 3D show records, collisions and compare states.
#include <cstring>

#include <gtest/gtest.h>

#include "record_fixture.h"
#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"
#include "quor/Observers.h"
#include "viewcore/pan2dgeom.h"

using namespace quor;
using namespace quortest;

namespace {

class EntityRecordsTest : public JavaRecordTest {
 protected:
  std::string ClassName(jobject o) {
    jobject cls = env->GetObjectClass(o);
    return CStringConverter::ToMultibyte(
        env, static_cast<jstring>(Obj(cls, "getName", "()Ljava/lang/String;")), 0);
  }
};

}  // namespace

TEST_F(EntityRecordsTest, HeadersCarryTheirSubEntityBesideTheReference) {
  jobject h = EntityHeaderToJava(env, 12, 3, 7);
  EXPECT_EQ(Int(h, "getSubEntityID"), 3);
  int32_t sub = 0;
  PanEntityRef ref = EntityHeaderFromJava(env, h, &sub);
  EXPECT_EQ(ref.nID, 12);
  EXPECT_EQ(ref.nReserved, 0);
  EXPECT_EQ(ref.nType, 7);
  EXPECT_EQ(sub, 3);
  EXPECT_EQ(EntitySubIdFromJava(env, h), 3);
}

TEST_F(EntityRecordsTest, PickedGeometryReachesJavaAsItsKindsClass) {
  CPan2DPolyline line(IPan2DGeometry::PAN_GEOM_LINE, {{1, 1, 0}, {4, 5, 0}});
  Pan2DHit hit;
  hit.strType = "TRACE";
  hit.strName = "N1";
  hit.HitPoint = {2, 2, 0};
  hit.nKind = IPan2DGeometry::PAN_GEOM_LINE;
  hit.pGeometry = &line;
  hit.nSnapping = 0xFFFF;
  hit.nHandle = 42;
  jobject info = HitInfoToJava(env, hit);
  EXPECT_EQ(Str(info, "getEntityType"), "TRACE");
  EXPECT_EQ(Int(info, "getSnappingType"), 0xFFFF) << "zero-extended";
  EXPECT_EQ(Int(info, "getHandle"), 42);
  jobject g = Obj(info, "getGeometry", "()Lcom/halvern/core/Pan2DGeometry;");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(ClassName(g), "com.halvern.core.Pan2DLine");
  tagPAN_Point d = Point(g, "getDirection");
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ(d.y, 4);

  CPan2DArc circle({5, 5, 0}, 2);
  jobject a = Pan2DGeometryToJava(env, IPan2DGeometry::PAN_GEOM_ARC, &circle);
  EXPECT_EQ(ClassName(a), "com.halvern.core.Pan2DArc");
  EXPECT_TRUE(Bool(a, "isClosed"));
  EXPECT_EQ(Point(a, "getCenter").x, 5);

  CPan2DRectangle box({0, 0, 0}, {2, 1, 0});
  jobject r = Pan2DGeometryToJava(env, IPan2DGeometry::PAN_GEOM_RECTANGLE, &box);
  EXPECT_EQ(Int(Obj(r, "getPoints", "()Ljava/util/List;"), "size"), box.GetVertexCount());
  // A polygon set: each ring a polygon of its own (closed by its first
  // point again), an empty ring an empty polygon.
  CPan2DPolyPolygon rings({{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, {}, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}});
  jobject pp = Pan2DGeometryToJava(env, IPan2DGeometry::PAN_GEOM_POLYPOLYGON, &rings);
  jobject polys = Obj(pp, "getPolys", "()Ljava/util/ArrayList;");
  ASSERT_EQ(Int(polys, "size"), 3);
  const int points[] = {4, 0, 5};
  for (int i = 0; i < 3; ++i) {
    jobject ring = env->CallObjectMethod(polys, env->GetMethodID(env->GetObjectClass(polys), "get", "(I)Ljava/lang/Object;"), i);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(Int(Obj(ring, "getPoints", "()Ljava/util/List;"), "size"), points[i]) << i;
  }
  // A polyline told to be a polygon set is no polygon set.
  CPan2DPolyline poly(IPan2DGeometry::PAN_GEOM_POLYPOLYGON, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(Pan2DGeometryToJava(env, IPan2DGeometry::PAN_GEOM_POLYPOLYGON, &poly), nullptr);

  // A kind outside the seven, or an arc given as a line: a hit without geometry.
  hit.nKind = 0x80;
  EXPECT_EQ(Obj(HitInfoToJava(env, hit), "getGeometry", "()Lcom/halvern/core/Pan2DGeometry;"), nullptr);
  EXPECT_EQ(Pan2DGeometryToJava(env, IPan2DGeometry::PAN_GEOM_LINE, &circle), nullptr);
}

TEST_F(EntityRecordsTest, HighlightsRulesAndViolations) {
  HighlightRequest plain = HighlightFromJava(env, New("java/lang/Object"));
  EXPECT_EQ(plain.nAction, 2);
  EXPECT_EQ(plain.nMode, 1);
  EXPECT_EQ(plain.nColor, -1);
  EXPECT_EQ(plain.bEnabled, 1);
  HighlightRequest net = HighlightFromJava(env, New("HighlightElement"));
  EXPECT_EQ(net.strType, "NET");
  EXPECT_EQ(net.strName, "VCC");
  EXPECT_EQ(net.nAction, 3);
  EXPECT_EQ(net.nMode, 0);
  EXPECT_EQ(net.bEnabled, 0);

  jobject rules = New("com/halvern/core/DRCRequest");
  Call(rules, "setMaxViolations", "(I)V", JInt(500));
  Call(rules, "setMinClearanceTraceToTrace", "(D)V", JDouble(0.2));
  Call(rules, "setMinAnnularRing", "(D)V", JDouble(0.05));
  Call(rules, "setShortCircuit", "(Z)V", JBool(true));
  Call(rules, "setSingleConnection", "(Z)V", JBool(true));
  DrcRequest r = DrcRequestFromJava(env, rules);
  EXPECT_EQ(r.nMaxViolations, 500);
  EXPECT_EQ(r.dTraceToTrace, 0.2);
  EXPECT_EQ(r.dMinAnnularRing, 0.05);
  EXPECT_EQ(r.bShortCircuit, 1);
  EXPECT_EQ(r.bSingleConnection, 1);
  EXPECT_EQ(r.bEmptyNets, 0);
  EXPECT_EQ(r.dUnset1 + r.dUnset2, 0.0);

  DrcViolation v{"Short", "Short between N1 and N2", "\"Short\",\"N1\"", -1};
  jobject j = DrcViolationToJava(env, v);
  EXPECT_EQ(Long(j, "getID"), -1) << "sign-extended";
  EXPECT_EQ(Str(j, "getCSVDescription"), v.strCsv);
}

TEST_F(EntityRecordsTest, MinimumDistanceCarriesPositionsOnlyWhenMeasured) {
  for (double measured : {-1.0, 0.0}) {
    tagPAN_CtlMinDistance d{};
    d.first = {5, 1, 2};
    d.second = {7, 0, 3};
    d.firstPosition = {1, 2, 3};
    d.secondPosition = {4, 5, 6};
    d.dDistance = measured;
    jobject o = MinimumDistanceToJava(env, d);
    jobject second = Obj(o, "getSecondEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;");
    ASSERT_TRUE(second) << measured;
    EXPECT_EQ(Int(second, "getID") * 10 + Int(second, "getType"), 73) << measured;
    EXPECT_EQ(Int(Obj(o, "getFirstEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;"), "getSubEntityID"), 1);
    jobject far = Obj(o, "getSecondPosition", "()Lcom/halvern/core/PAN_CtlPoint;");
    if (measured < 0) {
      EXPECT_FALSE(far) << "no positions without a distance";
      EXPECT_FALSE(Obj(o, "getFirstPosition", "()Lcom/halvern/core/PAN_CtlPoint;"));
    } else {
      ASSERT_TRUE(far);
      EXPECT_EQ(PointFromJava(env, far).z, 6);
      EXPECT_EQ(Point(o, "getFirstPosition").x, 1);
    }
  }
}

TEST_F(EntityRecordsTest, SnapQueriesAndHitHandles) {
  jobject snap = New("com/halvern/core/PAN_Snap");
  Call(snap, "setSnapRadius", "(D)V", JDouble(0.5));
  Call(snap, "setHitMode", "(I)V", JInt(0x10008));
  Call(snap, "setSnapToEntity", "(Z)V", JBool(true));
  jobjectArray types = env->NewObjectArray(2, env->FindClass("java/lang/String"), nullptr);
  env->SetObjectArrayElement(types, 0, env->NewStringUTF("PIN"));
  env->SetObjectArrayElement(types, 1, env->NewStringUTF("VIA"));
  Call(snap, "setEntityTypeFilters", "([Ljava/lang/String;)V", JObject(types));
  Snap2DRequest r = SnapFromJava(env, snap);
  EXPECT_EQ(r.dRadiusX, 0.5);
  EXPECT_EQ(r.dRadiusY, 0.5) << "one radius serves both directions";
  EXPECT_EQ(r.nHitMode, 8) << "the hit mode keeps 16 bits";
  EXPECT_EQ(r.bSnapToEntity, 1);
  ASSERT_EQ(r.typeFilters.size(), 2u);
  EXPECT_EQ(r.typeFilters[1], "VIA");
  EXPECT_TRUE(SnapFromJava(env, New("com/halvern/core/PAN_Snap")).typeFilters.empty()) << "no filter array";

  EXPECT_EQ(HitHandle(0x85, 0x12345678), 0x05345678);
  EXPECT_EQ(HitHandle(0, 42), 42);
}

TEST_F(EntityRecordsTest, ThreeDShowRecordsNameTheirNodeTwiceAndKeepSixteenActionBits) {
  jclass cls = env->FindClass("com/halvern/core/Quor3DShowEntity");
  jobject j = Checked(env->NewObject(cls, env->GetMethodID(cls, "<init>", "(IIIIII)V"), 5, 0x10002, 7, 3, 9, -1));
  tagPAN_CtlShow3DEntity e = Show3DEntityFromJava(env, j);
  uint8_t bytes[sizeof e];
  std::memcpy(bytes, &e, sizeof e);
  auto word = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  };
  EXPECT_EQ(word(0), 5u);
  EXPECT_EQ(word(4), 0u);
  EXPECT_EQ(word(8), 5u);
  EXPECT_EQ(word(12), 2u) << "action 2, then 16 zero bits";
  EXPECT_EQ(word(16), 7u);
  EXPECT_EQ(word(20), 3u);
  EXPECT_EQ(word(24), 9u);
  EXPECT_EQ(int32_t(word(28)), -1);
  EXPECT_EQ(Show3DEntityFromJava(env, nullptr).nID, 0u);
}

TEST_F(EntityRecordsTest, CollisionsSetIntersectionPointsOnlyWhenThereAreSome) {
  Vec3DCollisionInfo c;
  c.distance.first = {4, 0, 1};
  c.distance.second = {6, 0, 1};
  c.distance.dDistance = -1.0;
  c.clearanceFailureFirst = {1, 2, 3};
  c.clearanceFailureSecond = {1, 2, 3.3};
  jobject none = CollisionToJava(env, c);
  EXPECT_FALSE(Obj(none, "getIntersectionLines", "()[Lcom/halvern/core/PAN_CtlPoint;"));
  EXPECT_EQ(Point(none, "getClearanceFailureSecondPoint").z, 3.3);
  jobject d = Obj(none, "getMinimumDistance", "()Lcom/halvern/core/PAN_CtlMinimumDistance;");
  ASSERT_TRUE(d);
  EXPECT_EQ(Int(Obj(d, "getSecondEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;"), "getID"), 6);

  c.intersectionPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  auto points = static_cast<jobjectArray>(
      Obj(CollisionToJava(env, c), "getIntersectionLines", "()[Lcom/halvern/core/PAN_CtlPoint;"));
  ASSERT_TRUE(points);
  ASSERT_EQ(env->GetArrayLength(points), 3);
  tagPAN_Point last = PointFromJava(env, env->GetObjectArrayElement(points, 2));
  EXPECT_EQ(last.x + last.y, 2) << "points keep their order";
}

TEST_F(EntityRecordsTest, CompareCodesReadTheStatesOfTheGivenClass) {
  jclass states = env->FindClass("com/halvern/core/CompareState");
  auto field = [&](const char* name) { return env->GetStaticIntField(states, env->GetStaticFieldID(states, name, "I")); };
  const struct {
    int32_t code;
    const char* state;
  } cases[] = {{0, "ENTITY_UNCHANGED"}, {1, "ENTITY_REMOVED"}, {2, "ENTITY_ADDED"}, {3, "ENTITY_MODIFIED"},
               {4, "ENTITY_MOVED"},     {5, "ENTITY_UNCHANGED"}, {7, "ENTITY_UNCHANGED"}};
  for (const auto& k : cases) EXPECT_EQ(CompareStateToJava(env, k.code, states), field(k.state)) << k.code;
  // A class without the states is a failure, not a made-up state.
  EXPECT_THROW(CompareStateToJava(env, 1, env->FindClass("java/lang/Object")), JavaFailure);
}
