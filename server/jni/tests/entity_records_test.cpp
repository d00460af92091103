// Entity records of 2D picks and checks between the natives and Java:
// entity headers, the picked geometry by kind, highlight requests, the
// design-rule request and its violations.
#include <gtest/gtest.h>

#include "jvm.h"
#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"
#include "quor/Observers.h"
#include "viewcore/pan2dgeom.h"

using namespace quor;
using namespace quortest;

namespace {

class EntityRecordsTest : public JavaFrameTest {
 protected:
  jmethodID M(jobject o, const char* name, const char* sig) { return env->GetMethodID(env->GetObjectClass(o), name, sig); }
  jint Int(jobject o, const char* name) { return Checked(env->CallIntMethod(o, M(o, name, "()I"))); }
  jlong Long(jobject o, const char* name) { return Checked(env->CallLongMethod(o, M(o, name, "()J"))); }
  bool Bool(jobject o, const char* name) { return Checked(env->CallBooleanMethod(o, M(o, name, "()Z"))); }
  jobject Obj(jobject o, const char* name, const char* sig) { return Checked(env->CallObjectMethod(o, M(o, name, sig))); }
  std::string Str(jobject o, const char* name) {
    return CStringConverter::ToMultibyte(env, static_cast<jstring>(Obj(o, name, "()Ljava/lang/String;")), 0);
  }
  tagPAN_Point Point(jobject o, const char* getter) {
    return PointFromJava(env, Obj(o, getter, "()Lcom/halvern/core/PAN_CtlPoint;"));
  }
  jobject New(const char* cls) {
    jclass c = env->FindClass(cls);
    return Checked(env->NewObject(c, env->GetMethodID(c, "<init>", "()V")));
  }
  void Call(jobject o, const char* name, const char* sig, jvalue v) {
    env->CallVoidMethodA(o, M(o, name, sig), &v);
    Checked(0);
  }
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
  CPan2DPolyline poly(IPan2DGeometry::PAN_GEOM_POLYPOLYGON, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  jobject pp = Pan2DGeometryToJava(env, IPan2DGeometry::PAN_GEOM_POLYPOLYGON, &poly);
  EXPECT_EQ(Int(Obj(pp, "getPolys", "()Ljava/util/ArrayList;"), "size"), 1);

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
