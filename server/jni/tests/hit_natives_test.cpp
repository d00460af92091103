// The hit, minimum-distance and acute-angle natives on a small board: which
// hit each snap query takes, the nearest entities of two sides (a net stands
// for its traces) and the sharpest corner of a net.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"
#include "viewcore/pan2dgeom.h"
#include "viewcore/vecshow.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using namespace quortest;

namespace {

// N turns back at 45 degrees at (10, 15); S runs straight along y = 28.
const char kBoard[] = R"({"ecad": {"type": "board", "designs": [{"name": "B", "pcbPage": 1}],
  "pages": [{"title": "B", "width": 30, "height": 30, "layers": [{"name": "TOP"}],
    "components": [{"refdes": "R1", "at": [5, 5], "size": [2, 2], "layer": "TOP"}],
    "nets": [{"name": "N", "traces": [{"layer": "TOP", "width": 0.2, "points": [[0, 15], [10, 15], [0, 25]]}]},
             {"name": "S", "traces": [{"layer": "TOP", "width": 0.2, "points": [[0, 28], [10, 28]]}]}]}]}})";

class HitNativesTest : public JavaTest {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    env->PushLocalFrame(512);
    std::string profile = WriteProfile("hits.ini", "[Options]\nResolveResources=0\n");
    handle = NATIVE(createDolvControl)(env, nullptr, env->NewStringUTF(profile.c_str()));
    ASSERT_NE(handle, 0);
    std::ofstream("hits.json") << kBoard;
    NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("hits.json"), nullptr, 0, nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  void TearDown() override {
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    env->PopLocalFrame(nullptr);
  }
  bool Refused() {
    bool thrown = env->ExceptionCheck();
    env->ExceptionClear();
    return thrown;
  }
  jmethodID M(jobject o, const char* name, const char* sig) {
    return Checked(env->GetMethodID(env->GetObjectClass(o), name, sig));
  }
  jobject New(const char* cls) {
    jclass c = env->FindClass(cls);
    return Checked(env->NewObject(c, env->GetMethodID(c, "<init>", "()V")));
  }
  template <class... A>
  void Call(jobject o, const char* name, const char* sig, A... args) {
    env->CallVoidMethod(o, M(o, name, sig), args...);
    Checked(0);
  }
  std::string Str(jobject o, const char* getter) {
    return CStringConverter::ToMultibyte(
        env, Checked(static_cast<jstring>(env->CallObjectMethod(o, M(o, getter, "()Ljava/lang/String;")))), 0);
  }
  jint Int(jobject o, const char* getter) { return Checked(env->CallIntMethod(o, M(o, getter, "()I"))); }
  double Double(jobject o, const char* getter) { return Checked(env->CallDoubleMethod(o, M(o, getter, "()D"))); }
  tagPAN_Point Point(jobject o, const char* getter) {
    return PointFromJava(env, Checked(env->CallObjectMethod(o, M(o, getter, "()Lcom/halvern/core/PAN_CtlPoint;"))));
  }
  jobject Snap(double x, double y, int mode, bool toEntity, std::vector<const char*> types) {
    jobject s = New("com/halvern/core/PAN_Snap");
    Call(s, "setOrigin", "(Lcom/halvern/core/PAN_CtlPoint;)V", PointToJava(env, tagPAN_Point{x, y, 0}));
    Call(s, "setSnapRadius", "(D)V", 0.3);
    Call(s, "setHitMode", "(I)V", jint(mode));
    Call(s, "setGeometryFilter", "(I)V", jint(IPan2DGeometry::PAN_GEOM_ALL));
    Call(s, "setSnapToEntity", "(Z)V", jboolean(toEntity));
    jobjectArray a = Checked(env->NewObjectArray(jsize(types.size()), env->FindClass("java/lang/String"), nullptr));
    for (size_t i = 0; i < types.size(); ++i) {
      env->SetObjectArrayElement(a, jsize(i), Checked(env->NewStringUTF(types[i])));
      Checked(0);
    }
    Call(s, "setEntityTypeFilters", "([Ljava/lang/String;)V", a);
    return s;
  }
  jobject Hits(jobject snap) { return NATIVE(fileGetHits)(env, nullptr, handle, snap); }
  jlong handle = 0;
};

}  // namespace

TEST_F(HitNativesTest, SnapQueriesTakeTheFirstHitTheTypedEntityOrTheSnapPoint) {
  const int kDefault = IVec2DSnap::PAN_SNAP_DEFAULT, kEnd = IVec2DSnap::PAN_SNAP_END;
  // On the right edge of R1's body.
  jobject plain = Hits(Snap(6.05, 5, kDefault, false, {"COMPINST"}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(Str(plain, "getEntityType") + Str(plain, "getEntityName"), "COMPINSTR1");
  EXPECT_NEAR(Point(plain, "getHitPoint").x, 6, 0.3) << "the hit point as the engine found it";
  EXPECT_NE(Int(plain, "getHandle"), kNoHitHandle);
  EXPECT_EQ(Int(plain, "getSnappingType"), kDefault);

  jobject located = Hits(Snap(6.05, 5, kDefault, true, {"COMPINST"}));
  ASSERT_TRUE(located);
  EXPECT_EQ(Str(located, "getEntityName"), "R1");
  tagPAN_Point at = Point(located, "getHitPoint");
  EXPECT_EQ(at.x, 5) << "a typed entity is hit at its location";
  EXPECT_EQ(at.y, 5);
  EXPECT_EQ(Int(located, "getHandle"), Int(plain, "getHandle"));

  EXPECT_FALSE(Hits(Snap(6.05, 5, kDefault, true, {}))) << "an empty filter lets no entity through";
  // N's corner: with the end bit the snap point is still taken.
  jobject corner = Hits(Snap(10.1, 15.1, kDefault | kEnd, true, {}));
  ASSERT_TRUE(corner);
  EXPECT_EQ(Int(corner, "getSnappingType"), kEnd);
  at = Point(corner, "getHitPoint");
  EXPECT_EQ(at.x, 10);
  EXPECT_EQ(at.y, 15);

  EXPECT_FALSE(Hits(Snap(25, 5, kDefault, false, {}))) << "nothing there";
  EXPECT_FALSE(Hits(nullptr));
  EXPECT_FALSE(Refused());
  EXPECT_FALSE(NATIVE(fileGetHits)(env, nullptr, 0, Snap(6, 5, kDefault, false, {})));
  EXPECT_TRUE(Refused()) << "no context";
}

// A solid hatch with a hole, written by an independent writer, reaches Java
// as one polygon set of its two rings.
TEST_F(HitNativesTest, AHatchWithAHoleReachesJavaAsAPolygonSetOfItsRings) {
  const std::string script =
      "import sys, ezdxf\n"
      "d = ezdxf.new('R2000')\n"
      "h = d.modelspace().add_hatch(color=5)\n"
      "h.paths.add_polyline_path([(0, 0), (40, 0), (40, 40), (0, 40)], is_closed=True, flags=1)\n"
      "h.paths.add_polyline_path([(10, 10), (30, 10), (30, 30), (10, 30)], is_closed=True, flags=16)\n"
      "d.saveas(sys.argv[1])\n";
  std::ofstream("holed.py") << script;
  ASSERT_EQ(std::system("/usr/bin/python3 holed.py holed.dxf"), 0) << "python3-ezdxf writes the drawing";
  NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("holed.dxf"), nullptr, 0, nullptr, JNI_TRUE);
  ASSERT_FALSE(Refused());
  jobject hit = Hits(Snap(10.1, 20, IVec2DSnap::PAN_SNAP_DEFAULT, false, {}));
  ASSERT_TRUE(hit);
  jobject set = Checked(env->CallObjectMethod(hit, M(hit, "getGeometry", "()Lcom/halvern/core/Pan2DGeometry;")));
  ASSERT_TRUE(set);
  ASSERT_TRUE(env->IsInstanceOf(set, env->FindClass("com/halvern/core/Pan2DPolyPolygon")));
  jobject polys = Checked(env->CallObjectMethod(set, M(set, "getPolys", "()Ljava/util/ArrayList;")));
  ASSERT_EQ(Int(polys, "size"), 2);
  double widths[2];
  for (jint i = 0; i < 2; ++i) {
    jobject ring = Checked(env->CallObjectMethod(polys, M(polys, "get", "(I)Ljava/lang/Object;"), i));
    jobject points = Checked(env->CallObjectMethod(ring, M(ring, "getPoints", "()Ljava/util/List;")));
    ASSERT_EQ(Int(points, "size"), 5) << "ring " << i << ": four corners and the first again";
    double low = 1e9, high = -1e9;
    for (jint j = 0; j < 5; ++j) {
      jobject p = Checked(env->CallObjectMethod(points, M(points, "get", "(I)Ljava/lang/Object;"), j));
      const double x = PointFromJava(env, p).x;
      low = std::min(low, x), high = std::max(high, x);
    }
    widths[i] = high - low;
  }
  EXPECT_DOUBLE_EQ(widths[0], 40);
  EXPECT_DOUBLE_EQ(widths[1], 20);
}

TEST_F(HitNativesTest, MinimumDistanceBetweenANetAndAComponent) {
  auto request = [&](std::vector<std::pair<const char*, const char*>> first,
                     std::vector<std::pair<const char*, const char*>> second) {
    jobject r = New("com/halvern/core/Vec2DMinimumDistance");
    for (auto& [type, name] : first)
      Call(r, "addToFirstSet", "(Ljava/lang/String;Ljava/lang/String;)V", Checked(env->NewStringUTF(type)),
           Checked(env->NewStringUTF(name)));
    for (auto& [type, name] : second)
      Call(r, "addToSecondSet", "(Ljava/lang/String;Ljava/lang/String;)V", Checked(env->NewStringUTF(type)),
           Checked(env->NewStringUTF(name)));
    return r;
  };
  jobject r = request({{"COMPINST", "R1"}}, {{"NET", "N"}, {"COMPINST", "R9"}});
  jobject filled = NATIVE(fileGetMinimumDistance)(env, nullptr, handle, r);
  ASSERT_TRUE(filled);
  EXPECT_TRUE(env->IsSameObject(filled, r)) << "the request comes back filled in";
  EXPECT_EQ(Str(r, "getFirstEntityName"), "R1");
  EXPECT_EQ(Str(r, "getSecondEntityType"), "TRACE") << "the net stands for its traces";
  const double distance = Double(r, "getMinimumDistance");
  const tagPAN_Point near = Point(r, "getFirstPoint"), far = Point(r, "getSecondPoint");
  EXPECT_GT(distance, 8);
  EXPECT_LT(distance, 10) << "R1's top edge at y 6, N's nearest segment at y 15";
  EXPECT_NEAR(std::hypot(far.x - near.x, far.y - near.y), distance, 0.25);

  EXPECT_FALSE(NATIVE(fileGetMinimumDistance)(env, nullptr, handle, request({}, {}))) << "empty sides";
  EXPECT_FALSE(NATIVE(fileGetMinimumDistance)(env, nullptr, handle, nullptr));
  EXPECT_FALSE(Refused());
}

TEST_F(HitNativesTest, MinimumAcuteAngleOfANet) {
  struct Case {
    const char* net;
    double angle;
  } cases[] = {{"N", 45}, {"S", -1}, {"NOSUCH", -1}};
  for (const Case& c : cases)
    EXPECT_NEAR(NATIVE(fileGetMinAcuteAngle)(env, nullptr, handle, env->NewStringUTF(c.net)), c.angle, 1e-9) << c.net;
  EXPECT_FALSE(Refused());
  EXPECT_EQ(NATIVE(fileGetMinAcuteAngle)(env, nullptr, 0, env->NewStringUTF("N")), -1);
  EXPECT_TRUE(Refused());
}
