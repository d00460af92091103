// The 3D model natives over the engine's JSON models: view transform, custom
// attributes, showing entities, minimum distance, the tree modifier's state,
// collision checks, import of a second model and the 3D compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panshow.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/ComparisonManager.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "solidlib/pantreeinfo.h"

// Calls the 3D natives as plain C++ functions, with arguments built from Java objects, and
// compares the results with what follows from the boxes in small JSON models. The fixture writes
// those models into the working directory, opens the rig on a new handle and also holds that
// handle's context, so a test can look at the tree, the mode, the modifier and the running task
// from the C++ side. Nodes are named in the tests and turned into ids through the tree. Each
// native call is followed by a look at the pending Java exception, which Raised reports and
// clears.
#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using namespace quortest;

namespace {

// A overlaps B by 1 along x; C lies 0.3 before A. Only A has properties.
const char kRig[] = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "PA", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 2, 2, 2],
    "properties": {"Maker": "Acme", "Finish": "Red"}}]},
  {"type": "part", "name": "PB", "children": [{"type": "body", "name": "B", "box": [1, 0, 0, 3, 2, 2]}]},
  {"type": "part", "name": "PC", "children": [{"type": "body", "name": "C", "box": [-1.3, 0, 0, -0.3, 2, 2]}]}]}})";
// The rig again with part PB moved.
const char kRigMoved[] = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "PA", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 2, 2, 2],
    "properties": {"Maker": "Acme", "Finish": "Red"}}]},
  {"type": "part", "name": "PB", "transform": {"translate": [0, 5, 0]},
    "children": [{"type": "body", "name": "B", "box": [1, 0, 0, 3, 2, 2]}]},
  {"type": "part", "name": "PC", "children": [{"type": "body", "name": "C", "box": [-1.3, 0, 0, -0.3, 2, 2]}]}]}})";

// Searches depth first and looks at a node before its children, so of several nodes with one name
// the first on that path wins. Names must match whole: "C" does not find "PC". A null node gives
// null, so a missing tree or subtree can be passed in directly. The result points into the
// searched tree.
const CPanTreeInfo* FindByName(const CPanTreeInfo* node, const std::string& name) {
  if (!node) return nullptr;
  if (node->GetName() == name) return node;
  for (int i = 0; i < node->GetSize(); ++i)
    if (const CPanTreeInfo* found = FindByName(node->GetAt(i), name)) return found;
  return nullptr;
}

class Model3DNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    // Holds the local references a test makes; TearDown drops them together.
    env->PushLocalFrame(512);
    // The unnamed stream is destroyed at the end of the statement, which writes the file out and
    // closes it before fileOpen reads it.
    std::ofstream("rig.json") << kRig;
    std::ofstream("rig-moved.json") << kRigMoved;
    jstring profile = env->NewStringUTF(ServerProfile().c_str());
    handle = NATIVE(createDolvControl)(env, nullptr, profile);
    ASSERT_NE(handle, 0);
    NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("rig.json"), nullptr, 0, nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
    context = ContextRegistry::Find(handle);
    ASSERT_TRUE(context);
  }
  void TearDown() override {
    // A failed test may leave an exception pending, and the destroy call below must not be entered
    // with one.
    env->ExceptionClear();
    // The fixture's own reference goes first, so it does not keep the context alive past
    // destroyDolvControl.
    context.reset();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    env->PopLocalFrame(nullptr);
  }

  // The node id of a named node of the open model.
  jint Id(const std::string& name) {
    // The tree is asked anew on each call, since showing, importing or opening may have replaced
    // it. A missing name fails the test but still returns 0, so the caller goes on with an id that
    // names nothing.
    const CPanTreeInfo* node = FindByName(context->Get3DTree(), name);
    EXPECT_TRUE(node) << name;
    return node ? jint(node->GetID()) : 0;
  }
  jclass Class(const char* name) {
    jclass cls = env->FindClass(name);
    EXPECT_TRUE(cls) << name;
    return cls;
  }
  jobject Point(double x, double y, double z) {
    jclass cls = Class("com/halvern/core/PAN_CtlPoint");
    jobject p = env->NewObject(cls, env->GetMethodID(cls, "<init>", "(DDD)V"), x, y, z);
    Ok("PAN_CtlPoint");
    return p;
  }
  // Entity headers of (id, sub-entity) pairs, all of one type (3 a part,
  // 7 a face, 8 an edge, 9 a vertex).
  jobjectArray Headers(std::initializer_list<std::pair<jint, jint>> entities, jint type = 3) {
    // Each header leaves a local reference in the caller's frame besides its place in the array. A
    // caller that builds many lists in a loop should wrap each round in a frame of its own, as the
    // grid test does.
    jclass cls = Class("com/halvern/core/PAN_CtlEntityHeader");
    jobjectArray out = env->NewObjectArray(jsize(entities.size()), cls, nullptr);
    jsize i = 0;
    for (const auto& [id, sub] : entities) {
      jobject h = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
      env->CallVoidMethod(h, env->GetMethodID(cls, "setID", "(I)V"), id);
      Ok("setID");
      env->CallVoidMethod(h, env->GetMethodID(cls, "setSubEntityID", "(I)V"), sub);
      Ok("setSubEntityID");
      env->CallVoidMethod(h, env->GetMethodID(cls, "setType", "(I)V"), type);
      Ok("setType");
      env->SetObjectArrayElement(out, i++, h);
      Ok("PAN_CtlEntityHeader");
    }
    return out;
  }
  // Only the perspective is switched on; the rest stays as the Java constructor sets it. The tests
  // see its effect as a change in Mode().
  jobject PerspectiveModifier() {
    jclass cls = Class("com/halvern/core/TreeModifier");
    jobject m = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    env->CallVoidMethod(m, env->GetMethodID(cls, "setPerspectiveMode", "(Z)V"), JNI_TRUE);
    Ok("setPerspectiveMode");
    return m;
  }
  // Every Java call of the test is checked, as -Xcheck:jni wants.
  void Ok(const char* what) {
    // Records a failure and clears the exception, so the JNI calls that follow are allowed again
    // and the test can go on.
    EXPECT_FALSE(env->ExceptionCheck()) << what;
    env->ExceptionClear();
  }
  // A getter's result (empty when the method is missing) through call.
  template <class T, class Call>
  T Getter(jobject o, const char* name, const char* sig, Call call) {
    // JNI has one call function for each return type, so the caller passes in the fitting one and
    // the lookup and the checks are shared. A missing method raises a Java error, which Ok reports
    // and clears; the result is then null or 0.
    jclass cls = env->GetObjectClass(o);
    Ok(name);
    jmethodID m = env->GetMethodID(cls, name, sig);
    Ok(name);
    if (!m) return T{};
    T v = call(o, m);
    Ok(name);
    return v;
  }
  jobject Get(jobject o, const char* name, const char* sig) {
    return Getter<jobject>(o, name, sig, [&](jobject x, jmethodID m) { return env->CallObjectMethod(x, m); });
  }
  jint GetInt(jobject o, const char* name) {
    return Getter<jint>(o, name, "()I", [&](jobject x, jmethodID m) { return env->CallIntMethod(x, m); });
  }
  double GetDouble(jobject o, const char* name) {
    return Getter<double>(o, name, "()D", [&](jobject x, jmethodID m) { return env->CallDoubleMethod(x, m); });
  }
  double Coord(jobject point, const char* axis) {
    // Reads the Java field itself, not a getter; "D" is JNI's sign for double. The point must not
    // be null, so callers assert that first. A missing field fails the test and counts as 0.
    jfieldID f = env->GetFieldID(env->GetObjectClass(point), axis, "D");
    Ok("PAN_CtlPoint field");
    return f ? env->GetDoubleField(point, f) : 0;
  }
  double X(jobject point) { return Coord(point, "x"); }
  // A Java exception the last native raised: whether there was one.
  bool Raised() {
    // Unlike Ok this does not fail the test, so it serves both for expected exceptions and for
    // their absence. It clears as it reads: a second call in a row answers false.
    const bool raised = env->ExceptionCheck();
    env->ExceptionClear();
    return raised;
  }
  DWORD Mode() { return context->GetControl()->GetMode(0); }

  JNIEnv* env = nullptr;
  jlong handle = 0;
  boost::shared_ptr<DOLVContext> context;
};

TEST_F(Model3DNativesTest, TheViewTransformComesAsSixteenValuesRowByRow) {
  auto values = static_cast<jdoubleArray>(NATIVE(fileGet3DModelViewTransform)(env, nullptr, handle));
  ASSERT_FALSE(Raised());
  ASSERT_TRUE(values);
  ASSERT_EQ(env->GetArrayLength(values), 16);
  double m[16];
  // Of sixteen values row by row, 0, 5, 10 and 15 lie on the diagonal, so the test i % 5 == 0
  // below describes the identity.
  env->GetDoubleArrayRegion(values, 0, 16, m);
  // Seen from above the model's coordinates are the view's.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << i;

  // Seen from the front (the eye on -y, z up) the view's x is the model's x,
  // its y the model's z and its z (towards the eye) the model's -y:
  // p' = p * M with M given row by row.
  PAN_CtlCamera front{{1, -20, 1}, {1, 1, 1}, {0, 0, 1}};
  // The camera goes straight to the engine, past the natives. The next call must therefore read
  // the view as it is now and not repeat an earlier answer.
  context->GetControl()->SendMessageA(PAN_CTLM_SETCAMERA, 0, reinterpret_cast<LPARAM>(&front));
  values = static_cast<jdoubleArray>(NATIVE(fileGet3DModelViewTransform)(env, nullptr, handle));
  ASSERT_FALSE(Raised());
  env->GetDoubleArrayRegion(values, 0, 16, m);
  // With p as a row, (x, y, z) becomes (x, z, -y): the point (1, 2, 3) gives 1, then 3 from the
  // third row, then -2 from the second. The transposed matrix would give (1, -3, 2).
  const double expected[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-12) << i;
  EXPECT_FALSE(NATIVE(fileGet3DModelViewTransform)(env, nullptr, 0));
  EXPECT_TRUE(Raised()) << "no context is reported";
}

TEST_F(Model3DNativesTest, CustomAttributesPerEntity) {
  // Null in gives null out without an exception. The entity attribute blocks in the next test
  // treat a null array as an error, so the two natives differ here.
  EXPECT_FALSE(NATIVE(fileGet3DCustomAttributes)(env, nullptr, handle, nullptr));
  EXPECT_FALSE(Raised()) << "a null array is no failure";
  jintArray ids = env->NewIntArray(2);
  // The rows come in the order of the ids asked for: row 0 belongs to A, row 1 to B.
  const jint both[2] = {Id("A"), Id("B")};
  env->SetIntArrayRegion(ids, 0, 2, both);
  auto rows = static_cast<jobjectArray>(NATIVE(fileGet3DCustomAttributes)(env, nullptr, handle, ids));
  ASSERT_FALSE(Raised());
  ASSERT_TRUE(rows);
  ASSERT_EQ(env->GetArrayLength(rows), 2);
  auto a = static_cast<jobjectArray>(env->GetObjectArrayElement(rows, 0));
  ASSERT_EQ(env->GetArrayLength(a), 2);
  std::vector<std::string> seen;
  for (jsize i = 0; i < 2; ++i) {
    jobject attribute = env->GetObjectArrayElement(a, i);
    auto key = static_cast<jstring>(Get(attribute, "getKey", "()Ljava/lang/String;"));
    // getValue is declared to return Object. The cast to a string holds because both properties of
    // A are texts.
    auto value = static_cast<jstring>(Get(attribute, "getValue", "()Ljava/lang/Object;"));
    const char* k = env->GetStringUTFChars(key, nullptr);
    const char* v = env->GetStringUTFChars(value, nullptr);
    seen.push_back(std::string(k) + "=" + v);
    env->ReleaseStringUTFChars(key, k);
    env->ReleaseStringUTFChars(value, v);
  }
  // Sorted before the comparison, so the test does not depend on the order in which the attributes
  // arrive.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Finish=Red", "Maker=Acme"}));
  auto b = static_cast<jobjectArray>(env->GetObjectArrayElement(rows, 1));
  ASSERT_TRUE(b);
  EXPECT_EQ(env->GetArrayLength(b), 0) << "an entity without attributes has an empty row";
}

TEST_F(Model3DNativesTest, EntityAttributeBlocksAreFramedPerEntity) {
  EXPECT_FALSE(NATIVE(fileGet3DEntityAttributes)(env, nullptr, handle, nullptr));
  EXPECT_TRUE(Raised()) << "a null array is reported";
  // Asks for the block of some ids and copies it out. A null block becomes an empty vector, which
  // the comparisons below then refuse.
  auto bytesOf = [&](std::vector<jint> ids) {
    jintArray array = env->NewIntArray(jsize(ids.size()));
    env->SetIntArrayRegion(array, 0, jsize(ids.size()), ids.data());
    auto block = static_cast<jbyteArray>(NATIVE(fileGet3DEntityAttributes)(env, nullptr, handle, array));
    EXPECT_FALSE(Raised());
    std::vector<uint8_t> out(block ? size_t(env->GetArrayLength(block)) : 0);
    if (block) env->GetByteArrayRegion(block, 0, jsize(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
  };
  // Numbers in the block are stored with the lowest byte first. Each byte is widened to 32
  // unsigned bits before its shift, as a byte of 0x80 or more shifted by 24 would not fit an int.
  auto word = [](const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  // None asked: the mark, a count of 0 and the end mark.
  EXPECT_EQ(bytesOf({}), (std::vector<uint8_t>{0x5A, 0xA5, 0, 0, 0, 0, 0xFF, 0xFF}));
  const jint a = Id("A"), b = Id("B");
  const std::vector<uint8_t> two = bytesOf({a, b});
  // Two marks of 2 bytes, the count and two ids already take 2 + 4 + 4 + 4 + 2 = 16 bytes.
  // Anything above that belongs to the attribute lists.
  ASSERT_GT(two.size(), 16u);
  EXPECT_EQ(two[0], 0x5A);
  EXPECT_EQ(two[1], 0xA5);
  EXPECT_EQ(word(two, 2), 2u);
  // Layout so far: mark at 0, count at 2, first id at 6, that entity's list from 10 on.
  EXPECT_EQ(word(two, 6), uint32_t(a));
  EXPECT_EQ(two[two.size() - 2], 0xFF);
  EXPECT_EQ(two[two.size() - 1], 0xFF);
  // The second entity's identifier follows the first one's list.
  const std::vector<uint8_t> one = bytesOf({a});
  // A block for A alone is 10 bytes of mark, count and id, then the list, then the 2 bytes of the
  // end mark. Taking off 12 leaves the list's length, and in the block of two the next id must
  // stand right behind a list of that length.
  const size_t firstList = one.size() - 2 - 10;
  EXPECT_EQ(word(two, 10 + firstList), uint32_t(b));
}

TEST_F(Model3DNativesTest, AShownRemovalLeavesTheRebuiltTree) {
  // Fetched before the removal, after which the name can no longer be found.
  const jint c = Id("PC");
  jclass cls = Class("com/halvern/core/Quor3DShowEntity");
  jobjectArray list = env->NewObjectArray(1, cls, nullptr);
  env->SetObjectArrayElement(list, 0,
                             env->NewObject(cls, env->GetMethodID(cls, "<init>", "(IIIIII)V"), c, PAN_SHOW_REMOVE, 0, 0,
                                            0, -1));
  NATIVE(fileShow3DEntity)(env, nullptr, handle, 0, nullptr);
  EXPECT_FALSE(Raised());
  EXPECT_TRUE(FindByName(context->Get3DTree(), "PC")) << "a null array changes nothing";
  NATIVE(fileShow3DEntity)(env, nullptr, handle, 0, list);
  ASSERT_FALSE(Raised());
  // The tree is fetched again without a call to rebuild it, so the native has to have done that
  // itself. The other parts must still be in it.
  EXPECT_FALSE(FindByName(context->Get3DTree(), "PC"));
  EXPECT_TRUE(FindByName(context->Get3DTree(), "PA"));
}

TEST_F(Model3DNativesTest, MinimumDistanceGivesBackJavasSubEntities) {
  // A begins at x = 0 and C ends at x = -0.3, so the nearest points lie on those two planes. Only
  // x is checked below: the facing sides are parallel, and many pairs of points with other y and z
  // are equally near.
  auto d = NATIVE(fileGet3DMinimumDistance)(env, nullptr, handle, 0, Headers({{Id("A"), -1}}), Headers({{Id("C"), 7}}));
  ASSERT_FALSE(Raised());
  ASSERT_TRUE(d);
  jobject first = Get(d, "getFirstEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;");
  jobject second = Get(d, "getSecondEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;");
  EXPECT_EQ(GetInt(first, "getID"), Id("A"));
  // The engine need not know -1 or 7 as parts of these bodies. The header handed back has to carry
  // the numbers Java sent, so that the caller recognises its own request.
  EXPECT_EQ(GetInt(first, "getSubEntityID"), -1);
  EXPECT_EQ(GetInt(second, "getID"), Id("C"));
  EXPECT_EQ(GetInt(second, "getSubEntityID"), 7);
  EXPECT_EQ(GetInt(first, "getType"), 3);
  jobject a = Get(d, "getFirstPosition", "()Lcom/halvern/core/PAN_CtlPoint;");
  jobject c = Get(d, "getSecondPosition", "()Lcom/halvern/core/PAN_CtlPoint;");
  ASSERT_TRUE(a && c);
  EXPECT_NEAR(X(a), 0.0, 1e-9);
  EXPECT_NEAR(X(c), -0.3, 1e-9);

  // Nothing measured (an entity the model lacks): the headers, no positions.
  auto none = NATIVE(fileGet3DMinimumDistance)(env, nullptr, handle, 0, Headers({{Id("A"), 0}}), Headers({{9999, 0}}));
  ASSERT_FALSE(Raised());
  ASSERT_TRUE(none);
  EXPECT_TRUE(Get(none, "getFirstEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;"));
  EXPECT_FALSE(Get(none, "getFirstPosition", "()Lcom/halvern/core/PAN_CtlPoint;"));
}

// Two faces of one body, numbered as Java numbers them: opposite faces of
// the 2 x 2 x 2 box are 2 apart, neighbouring ones touch; each result names
// the face asked for.
TEST_F(Model3DNativesTest, MinimumDistanceBetweenTwoFacesOfOneBodyIsTheirs) {
  const jint part = Id("PA");  // the part of body A: its mesh server numbers A's faces
  // Six faces make 15 pairs: 3 of opposite faces and 12 of neighbours that share an edge. A native
  // that measured the whole body and ignored the face numbers would give the same distance for all
  // 15.
  int apart = 0, touching = 0;
  for (jint i = 0; i < 6; ++i)
    for (jint j = i + 1; j < 6; ++j) {
      SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
      auto d = NATIVE(fileGet3DMinimumDistance)(env, nullptr, handle, 0, Headers({{part, i}}, 7),
                                                Headers({{part, j}}, 7));
      ASSERT_FALSE(Raised());
      ASSERT_TRUE(d);
      EXPECT_EQ(GetInt(Get(d, "getFirstEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;"), "getSubEntityID"), i);
      EXPECT_EQ(GetInt(Get(d, "getSecondEntityHeader", "()Lcom/halvern/core/PAN_CtlEntityHeader;"), "getSubEntityID"), j);
      jobject a = Get(d, "getFirstPosition", "()Lcom/halvern/core/PAN_CtlPoint;");
      jobject b = Get(d, "getSecondPosition", "()Lcom/halvern/core/PAN_CtlPoint;");
      ASSERT_TRUE(a && b);
      const double dist = std::hypot(Coord(a, "x") - Coord(b, "x"), Coord(a, "y") - Coord(b, "y"),
                                     Coord(a, "z") - Coord(b, "z"));
      // Only 2 and 0 are possible for whole faces of this box; any other distance is a failure of
      // its own and not just a wrong count.
      if (std::fabs(dist - 2) < 1e-9) ++apart;
      else if (dist < 1e-9) ++touching;
      else ADD_FAILURE() << "distance " << dist;
    }
  EXPECT_EQ(apart, 3) << "three pairs of opposite faces";
  EXPECT_EQ(touching, 12);
  // An edge of the box against its opposite edge across the body: the
  // diagonal of a 2 x 2 face at least, never 0 for all of them.
  double farthest = 0;
  // Edge 0 against each of the other eleven. Edges that meet it give 0, others lie 2 away, and the
  // one edge parallel to it across the body lies 2 away in two directions at once: the root of 4 +
  // 4, about 2.83.
  for (jint j = 1; j < 12; ++j) {
    auto d = NATIVE(fileGet3DMinimumDistance)(env, nullptr, handle, 0, Headers({{part, 0}}, 8), Headers({{part, j}}, 8));
    ASSERT_FALSE(Raised());
    jobject a = Get(d, "getFirstPosition", "()Lcom/halvern/core/PAN_CtlPoint;");
    jobject b = Get(d, "getSecondPosition", "()Lcom/halvern/core/PAN_CtlPoint;");
    ASSERT_TRUE(a && b);
    farthest = std::max(farthest, std::hypot(Coord(a, "x") - Coord(b, "x"), Coord(a, "y") - Coord(b, "y"),
                                             Coord(a, "z") - Coord(b, "z")));
  }
  EXPECT_NEAR(farthest, std::sqrt(8.0), 1e-9) << "the edge across the body";
}

TEST_F(Model3DNativesTest, CollisionsAsATaskAndTheTreeGivenBack) {
  // Taken before any modifier is applied; each case has to come back to this mode.
  const DWORD before = Mode();
  struct Case {
    const char* name;
    const char* with;
    double clearance;
    size_t collisions;
  };
  // A spans 0 to 2 in x and B 1 to 3, so they overlap and collide with no clearance at all. C ends
  // 0.3 before A: a clearance of 0.5 is not kept and counts as a collision, one of 0.2 is kept and
  // gives none.
  for (const Case& k : {Case{"overlap", "B", 0.0, 1}, Case{"gap within clearance", "C", 0.5, 1},
                        Case{"gap beyond clearance", "C", 0.2, 0}}) {
    SCOPED_TRACE(k.name);
    jobject results = NATIVE(fileGet3DCollisions)(env, nullptr, handle, 0, Headers({{Id("A"), 0}}),
                                                  Headers({{Id(k.with), 0}}), k.clearance, JNI_TRUE, JNI_TRUE,
                                                  PerspectiveModifier());
    ASSERT_FALSE(Raised());
    ASSERT_TRUE(results);
    // Progress is 1 for a finished check, also when it found nothing.
    EXPECT_EQ(GetDouble(results, "getProgress"), 1.0);
    auto list = static_cast<jobjectArray>(Get(results, "getResults", "()[Ljava/lang/Object;"));
    // A result without collisions may carry a null list or an empty one; both count as 0.
    const size_t n = list ? size_t(env->GetArrayLength(list)) : 0;
    ASSERT_EQ(n, k.collisions);
    // The perspective modifier was passed along with the check, so an unchanged mode means that it
    // was taken back before the native returned.
    EXPECT_EQ(Mode(), before) << "the modifier's perspective stays on after the check";
    // Asked with false, the context answers null when it has no modifier, so asking does not bring
    // one about.
    EXPECT_FALSE(context->GetTreeModifier(false));
    EXPECT_FALSE(context->GetCurrentTask());
    if (!n) continue;
    jobject hit = env->GetObjectArrayElement(list, 0);
    auto crossings = static_cast<jobjectArray>(Get(hit, "getIntersectionLines", "()[Lcom/halvern/core/PAN_CtlPoint;"));
    jobject a = Get(hit, "getClearanceFailureFirstPoint", "()Lcom/halvern/core/PAN_CtlPoint;");
    jobject b = Get(hit, "getClearanceFailureSecondPoint", "()Lcom/halvern/core/PAN_CtlPoint;");
    ASSERT_TRUE(a && b);
    // A real overlap has crossing lines. Parts that only come too close have none, and their two
    // points show the gap: 0.3 apart in x, the distance from C to A.
    if (k.clearance == 0) {
      ASSERT_TRUE(crossings);
      EXPECT_GT(env->GetArrayLength(crossings), 0);
    } else {
      EXPECT_FALSE(crossings) << "apart parts do not cross";
      EXPECT_NEAR(std::fabs(X(a) - X(b)), 0.3, 1e-9);
    }
  }
}

// A long check (every pair of a grid of bodies within a wide clearance) is
// polled from a second Java thread, which cancels it once it has seen
// collisions: the check stops early and leaves the document without task
// or modifier for the next check.
TEST_F(Model3DNativesTest, ALongCheckIsPolledAndCancelledFromAnotherThread) {
  // 64 unit boxes set 0.8 apart, so the whole grid is less than 7 wide. With a clearance of 100
  // each pair counts as a collision, which makes the number of results known beforehand.
  constexpr int kSide = 8;
  std::string json = R"({"kind": "vector", "model": {"name": "Grid", "children": [)";
  for (int i = 0; i < kSide * kSide; ++i) {
    const double x = 0.8 * (i % kSide), y = 0.8 * (i / kSide);
    json += (i ? ",\n" : "") + std::string(R"({"type": "body", "name": "G)") + std::to_string(i) +
            R"(", "box": [)" + std::to_string(x) + ", " + std::to_string(y) + ", 0, " + std::to_string(x + 1) + ", " +
            std::to_string(y + 1) + ", 1]}";
  }
  json += "]}}";
  std::ofstream("grid.json") << json;
  // Opens the grid on the handle that held the rig, so names are looked up in the new model from
  // here on.
  NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("grid.json"), nullptr, 0, nullptr, JNI_TRUE);
  ASSERT_FALSE(Raised());
  const DWORD before = Mode();
  jclass cls = Class("com/halvern/core/PAN_CtlEntityHeader");
  jobjectArray all = env->NewObjectArray(kSide * kSide, cls, nullptr);
  for (int i = 0; i < kSide * kSide; ++i) {
    // One frame for each round, so the references made for 64 headers do not pile up. The header
    // outlives its frame because the array holds it.
    env->PushLocalFrame(16);
    jobjectArray one = Headers({{Id("G" + std::to_string(i)), 0}});
    env->SetObjectArrayElement(all, i, env->GetObjectArrayElement(one, 0));
    Ok("PAN_CtlEntityHeader[]");
    env->PopLocalFrame(nullptr);
  }
  // 64 * 63 / 2 = 2016, the number of results if the check were to run to its end.
  const size_t pairs = size_t(kSide * kSide) * (kSide * kSide - 1) / 2;

  size_t polled = 0;
  bool cancelled = false;
  // A JNIEnv belongs to one thread. The watcher gets its own and does not use the fixture's
  // helpers, which work with the main thread's; this is why it has a count function of its own.
  std::thread watcher([&] {
    JNIEnv* e = Env();
    e->PushLocalFrame(64);
    auto count = [&](jobject results) -> size_t {
      if (!results) return 0;
      jclass rc = e->GetObjectClass(results);
      auto list = static_cast<jobjectArray>(
          e->CallObjectMethod(results, e->GetMethodID(rc, "getResults", "()[Ljava/lang/Object;")));
      EXPECT_FALSE(e->ExceptionCheck());
      e->ExceptionClear();
      return list ? size_t(e->GetArrayLength(list)) : 0;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls until the first collisions arrive. The limit of 60 seconds keeps a check that delivers
    // none from holding the test for good.
    while (polled == 0 && std::chrono::steady_clock::now() < until) {
      e->PushLocalFrame(16);
      jobject r = NATIVE(fileGetPartialResults)(e, nullptr, handle, nullptr);
      EXPECT_FALSE(e->ExceptionCheck());
      e->ExceptionClear();
      // No results yet, perhaps because the main thread has not begun its check. A short sleep
      // leaves it the processor.
      if (!r) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      polled += count(r);
      e->PopLocalFrame(nullptr);
    }
    // Sent also when the time ran out, so that the main thread's call can end. Whether collisions
    // had been seen before is noted separately.
    NATIVE(fileCancelCurrentTask)(e, nullptr, handle);
    EXPECT_FALSE(e->ExceptionCheck());
    e->ExceptionClear();
    cancelled = polled > 0;
    e->PopLocalFrame(nullptr);
    // Env attached this thread, and an attached thread has to be detached before it ends.
    Jvm()->DetachCurrentThread();
  });
  // With null as the second set the bodies of the first are checked against each other. The call
  // blocks here until the check is done or the watcher cancels it.
  jobject results = NATIVE(fileGet3DCollisions)(env, nullptr, handle, 0, all, nullptr, 100.0, JNI_TRUE, JNI_FALSE,
                                                nullptr);
  // The join comes before polled and cancelled are read. It orders the watcher's writes before
  // these reads, so plain variables are enough.
  watcher.join();
  ASSERT_FALSE(Raised());
  ASSERT_TRUE(results);
  // A cancelled check reports full progress as well, so this value does not tell whether all pairs
  // were looked at.
  EXPECT_EQ(GetDouble(results, "getProgress"), 1.0);
  auto rest = static_cast<jobjectArray>(Get(results, "getResults", "()[Ljava/lang/Object;"));
  const size_t returned = rest ? size_t(env->GetArrayLength(rest)) : 0;
  EXPECT_TRUE(cancelled) << "collisions were polled while the check ran";
  // What was polled and what the call returned are added up. A check that ran through would
  // account for all 2016 pairs, so a smaller sum shows that the cancel took effect.
  EXPECT_LT(polled + returned, pairs) << "the cancel stopped the check";
  EXPECT_EQ(Mode(), before);
  EXPECT_FALSE(context->GetTreeModifier(false));
  EXPECT_FALSE(context->GetCurrentTask());
  // The next check runs whole.
  jobject next = NATIVE(fileGet3DCollisions)(env, nullptr, handle, 0, Headers({{Id("G0"), 0}}),
                                             Headers({{Id("G1"), 0}}), 0.0, JNI_FALSE, JNI_FALSE, nullptr);
  ASSERT_FALSE(Raised());
  auto one = static_cast<jobjectArray>(Get(next, "getResults", "()[Ljava/lang/Object;"));
  ASSERT_TRUE(one);
  // G0 spans 0 to 1 in x and G1 0.8 to 1.8, so they overlap by 0.2 and collide without any
  // clearance. A leftover of the cancelled check would disturb this result.
  EXPECT_EQ(env->GetArrayLength(one), 1);
}

TEST_F(Model3DNativesTest, AFailingCollisionCheckStillGivesTheTreeBack) {
  const DWORD before = Mode();
  // Another long operation holds the document's task slot: the check fails
  // after its modifier was applied.
  CTask<int> other(context.get());
  // The task made above keeps the slot until the end of the test, so this check cannot start one.
  // It has to raise and return null, yet still undo the perspective it had already applied.
  jobject results = NATIVE(fileGet3DCollisions)(env, nullptr, handle, 0, Headers({{Id("A"), 0}}),
                                                Headers({{Id("B"), 0}}), 0.0, JNI_TRUE, JNI_FALSE,
                                                PerspectiveModifier());
  EXPECT_TRUE(Raised());
  EXPECT_FALSE(results);
  EXPECT_EQ(Mode(), before);
  EXPECT_FALSE(context->GetTreeModifier(false));
}

TEST_F(Model3DNativesTest, SetAndRestoreTheStateThroughTheNatives) {
  const DWORD before = Mode();
  // Null means no changes, but a modifier is made all the same. A later restore then has something
  // to remove.
  NATIVE(fileSet3DState)(env, nullptr, handle, nullptr);
  ASSERT_FALSE(Raised());
  EXPECT_TRUE(context->GetTreeModifier(false)) << "made, changing nothing";
  EXPECT_EQ(Mode(), before);
  // Given the existing modifier the new state goes through it, and the restore below leads back to
  // the mode from before both calls.
  NATIVE(fileSet3DState)(env, nullptr, handle, PerspectiveModifier());
  ASSERT_FALSE(Raised());
  EXPECT_NE(Mode(), before);
  NATIVE(fileRestore3DState)(env, nullptr, handle, 0);
  ASSERT_FALSE(Raised());
  EXPECT_EQ(Mode(), before);
  EXPECT_FALSE(context->GetTreeModifier(false));
  NATIVE(fileRestore3DState)(env, nullptr, handle, 0);
  EXPECT_FALSE(Raised()) << "nothing to restore";
}

TEST_F(Model3DNativesTest, ImportGivesANewModelAndSetsTheIdenticalPartsRule) {
  jclass cls = Class("com/halvern/core/PAN_CtlImportFile");
  EXPECT_FALSE(NATIVE(fileImport3DModel)(env, nullptr, handle, nullptr, env->NewStringUTF("rig-moved.json"), nullptr));
  EXPECT_FALSE(Raised());

  // Switched off first, so that a successful import, which switches it on, can be told from one
  // that leaves it alone.
  context->SetTestIdenticalParts(false);
  jobject missing = env->NewObject(cls, env->GetMethodID(cls, "<init>", "(II)V"), 1, 0);
  // The references themselves are compared. That works because the native is called directly and
  // returns the very argument it got; two different references to one object would need
  // IsSameObject.
  EXPECT_EQ(NATIVE(fileImport3DModel)(env, nullptr, handle, missing, env->NewStringUTF("no-such.json"), nullptr),
            missing);
  EXPECT_FALSE(Raised());
  // A file that cannot be read is reported in the request by an id of -1 and not by an exception.
  EXPECT_EQ(GetInt(missing, "getID"), -1);
  EXPECT_FALSE(context->GetTestIdenticalParts()) << "a refused import leaves the rule";

  jobject request = env->NewObject(cls, env->GetMethodID(cls, "<init>", "(II)V"), 1, 0);
  jobject done = NATIVE(fileImport3DModel)(env, nullptr, handle, request, env->NewStringUTF("rig-moved.json"), nullptr);
  ASSERT_FALSE(Raised());
  EXPECT_EQ(done, request);
  const jint id = GetInt(request, "getID");
  EXPECT_GT(id, 0);
  EXPECT_EQ(GetInt(request, "getPage"), 1);
  jobject info = Get(request, "getFileInfo", "()Lcom/halvern/core/PAN_CtlFileInfo;");
  ASSERT_TRUE(info);
  EXPECT_EQ(GetInt(info, "getPagesNumber"), 1);
  EXPECT_TRUE(context->GetTestIdenticalParts()) << "an import without a metafile tests identical parts";
  // The tree is built again before the new model's root is looked for by its id.
  context->Regen3DTree();
  const CPanTreeInfo* imported = context->Get3DTree() ? context->Get3DTree()->FindNode(uint32_t(id)) : nullptr;
  EXPECT_TRUE(imported) << "the new model is in the tree";
  // Searched below the imported root only, as the rig already open has a PB of its own.
  EXPECT_TRUE(FindByName(imported, "PB"));
}

// A mesh file imported beside the model, once with a candidate metafile
// that is none: the candidate is dropped and the file itself read.
TEST_F(Model3DNativesTest, AnImportedMeshFileGetsANewModelAndAFalseMetafileIsDropped) {
  std::ofstream("tetra.stl") << "solid t\n"
                                 "facet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\nendloop\nendfacet\n"
                                 "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nendloop\nendfacet\n"
                                 "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 1\nvertex 0 1 0\nendloop\nendfacet\n"
                                 "facet normal 1 1 1\nouter loop\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\nendloop\nendfacet\n"
                                 "endsolid t\n";
  std::ofstream("tetra.mtf") << "not a metafile of anything";
  jclass cls = Class("com/halvern/core/PAN_CtlImportFile");
  jmethodID make = env->GetMethodID(cls, "<init>", "(II)V");
  jint ids[2] = {0, 0};
  // Round 0 passes no metafile, round 1 one that cannot be read as such. Both must give a model,
  // and the rule is switched off before each, so finding it on is the work of that round.
  for (int i = 0; i < 2; ++i) {
    context->SetTestIdenticalParts(false);
    jobject request = env->NewObject(cls, make, 1, 0);
    NATIVE(fileImport3DModel)(env, nullptr, handle, request, env->NewStringUTF("tetra.stl"),
                              i ? env->NewStringUTF("tetra.mtf") : nullptr);
    ASSERT_FALSE(Raised());
    ids[i] = GetInt(request, "getID");
    EXPECT_GT(ids[i], 0) << i;
    EXPECT_TRUE(context->GetTestIdenticalParts()) << "read without a metafile: " << i;
  }
  // The same file twice is not shared: each import has its own root id.
  EXPECT_NE(ids[0], ids[1]) << "each import is a model of its own";
}

TEST_F(Model3DNativesTest, CompareLoadsOnceGivesStatesAndEnds) {
  jclass cls = Class("com/halvern/core/PAN_CtlCompareFile");
  jmethodID make = env->GetMethodID(cls, "<init>", "(II)V");
  // A file that cannot be loaded: the request as it was, no manager.
  jobject bad = env->NewObject(cls, make, 1, 0);
  EXPECT_EQ(NATIVE(fileCompare3DModel)(env, nullptr, handle, bad, env->NewStringUTF("no-such.json"), nullptr), bad);
  EXPECT_FALSE(Raised());
  EXPECT_FALSE(Get(bad, "getFileInfo", "()Lcom/halvern/core/PAN_CtlFileInfo;"));
  EXPECT_FALSE(Get(bad, "getComparisonResults", "()[Lcom/halvern/core/CompareState;"));
  // The failed load must not leave a half-made manager, which the next compare would take for one
  // with a model already loaded.
  EXPECT_FALSE(context->GetComparisonManager(false));

  // Looked up before the second model is loaded, because that has parts of the same names.
  const jint pa = Id("PA"), pb = Id("PB");
  jobject request = env->NewObject(cls, make, 1, 0);
  ASSERT_EQ(NATIVE(fileCompare3DModel)(env, nullptr, handle, request, env->NewStringUTF("rig-moved.json"), nullptr),
            request);
  ASSERT_FALSE(Raised());
  // Owned by the context. The pointer is good until fileEndCompare below and is not used after it.
  CPanComparisonManager* manager = context->GetComparisonManager(false);
  ASSERT_TRUE(manager);
  EXPECT_TRUE(Get(request, "getFileInfo", "()Lcom/halvern/core/PAN_CtlFileInfo;"));
  EXPECT_EQ(GetInt(request, "getID"), jint(manager->GetImportedRoot()));
  auto states = static_cast<jobjectArray>(Get(request, "getComparisonResults", "()[Lcom/halvern/core/CompareState;"));
  ASSERT_TRUE(states);
  jclass stateClass = Class("com/halvern/core/CompareState");
  // The state numbers are read from the Java class, so the test follows its constants and does not
  // repeat them.
  const jint moved = env->GetStaticIntField(stateClass, env->GetStaticFieldID(stateClass, "ENTITY_MOVED", "I"));
  const jint unchanged = env->GetStaticIntField(stateClass, env->GetStaticFieldID(stateClass, "ENTITY_UNCHANGED", "I"));
  int movedSeen = 0;
  // A value to start from in case PA is not reported at all; the comparison after the loop then
  // fails unless the constant happened to be the same.
  jint stateOfA = -1;
  for (jsize i = 0; i < env->GetArrayLength(states); ++i) {
    jobject s = env->GetObjectArrayElement(states, i);
    // PB is shifted by 5 along y in the second file, so it must appear as moved, with its
    // counterpart as second node, and exactly once.
    if (GetInt(s, "getFirstNode") == pb) {
      EXPECT_EQ(GetInt(s, "getState"), moved);
      EXPECT_NE(GetInt(s, "getSecondNode"), 0) << "the moved part has its match";
      ++movedSeen;
    }
    if (GetInt(s, "getFirstNode") == pa) stateOfA = GetInt(s, "getState");
  }
  EXPECT_EQ(movedSeen, 1);
  EXPECT_EQ(stateOfA, unchanged);

  // Again with a set: no new load, other states.
  const uint32_t root = manager->GetImportedRoot();
  jobject again = env->NewObject(cls, make, 1, 0);
  jintArray only = env->NewIntArray(1);
  env->SetIntArrayRegion(only, 0, 1, &pa);
  // The set restricts the compare to PA. The number of states must then differ from that of the
  // full compare.
  env->CallVoidMethod(again, env->GetMethodID(cls, "setFirstSet", "([I)V"), only);
  Ok("setFirstSet");
  NATIVE(fileCompare3DModel)(env, nullptr, handle, again, env->NewStringUTF("rig-moved.json"), nullptr);
  ASSERT_FALSE(Raised());
  // The same manager with the same imported root means the second request used the model already
  // loaded. The missing file info below says so to Java.
  EXPECT_EQ(context->GetComparisonManager(false), manager);
  EXPECT_EQ(manager->GetImportedRoot(), root);
  EXPECT_FALSE(Get(again, "getFileInfo", "()Lcom/halvern/core/PAN_CtlFileInfo;")) << "not loaded again";
  auto fewer = static_cast<jobjectArray>(Get(again, "getComparisonResults", "()[Lcom/halvern/core/CompareState;"));
  ASSERT_TRUE(fewer);
  EXPECT_NE(env->GetArrayLength(fewer), env->GetArrayLength(states));

  NATIVE(fileEndCompare)(env, nullptr, handle, 0);
  ASSERT_FALSE(Raised());
  EXPECT_FALSE(context->GetComparisonManager(false));
  context->Regen3DTree();
  // Looked up by the id kept from the manager, which no longer exists at this point, and in a tree
  // built after the compare ended.
  EXPECT_FALSE(context->Get3DTree()->FindNode(root)) << "the compared model left the window";
  NATIVE(fileEndCompare)(env, nullptr, handle, 0);
  EXPECT_FALSE(Raised()) << "no compare, nothing to end";
}

}  // namespace
