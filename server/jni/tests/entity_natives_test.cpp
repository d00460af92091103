// The entity natives on a two-page schematic: extents of a range of
// components (a range reaching outside the list is refused), the page a
// named component lies on (the control back on its page afterwards), the
// visibility of entities named by their ID and the highlights; and the page
// of a named node of a 3D model.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "EcadLogic.h"
#include "SnapHits.h"
#include "ctlbase/ctltest.h"
#include "quor/DOLVContext.h"
#include "quor/JNIFrame.h"
#include "viewcore/pan2dgeom.h"
#include "viewcore/vecshow.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;

namespace {

const char kSchematic[] = R"({"ecad": {"type": "schematic",
  "designs": [{"name": "AMP", "schematicPages": [1, 2]}],
  "pages": [
    {"title": "One", "width": 50, "height": 50, "components": [
      {"refdes": "R1", "at": [5, 5], "size": [2, 2], "pins": [
        {"name": "1", "at": [4, 5], "net": "VCC"}, {"name": "2", "at": [6, 5], "net": "GND"}]},
      {"refdes": "R2", "at": [20, 10], "size": [4, 2]}]},
    {"title": "Two", "width": 50, "height": 50, "components": [
      {"refdes": "R3", "at": [5, 5], "size": [2, 2]}]}]}})";

class EntityNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    env->PushLocalFrame(256);
    std::string profile = WriteProfile("entities.ini", "[Options]\nResolveResources=0\n");
    handle = NATIVE(createDolvControl)(env, nullptr, env->NewStringUTF(profile.c_str()));
    ASSERT_NE(handle, 0);
    std::ofstream("entities.json") << kSchematic;
    NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("entities.json"), nullptr, 0, nullptr, JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  void TearDown() override {
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    env->PopLocalFrame(nullptr);
  }
  // The rectangles of the reply after its magic.
  std::vector<double> Extents(jint first, jint end) {
    jbyteArray bytes = NATIVE(fileGetExtentsForEntityRange)(env, nullptr, handle, env->NewStringUTF("COMPINST"), first, end);
    if (!bytes) return {};
    std::vector<uint8_t> data(size_t(env->GetArrayLength(bytes)));
    env->GetByteArrayRegion(bytes, 0, jsize(data.size()), reinterpret_cast<jbyte*>(data.data()));
    EXPECT_GE(data.size(), 2u);
    EXPECT_EQ(data[0] | data[1] << 8, 0xA55A);
    std::vector<double> values((data.size() - 2) / 8);
    if (!values.empty()) std::memcpy(values.data(), data.data() + 2, values.size() * 8);
    return values;
  }
  HWND Window() { return quor::ContextRegistry::Find(handle)->GetWnd(); }
  // Whether R1's outline is hit (hidden entities are not).
  bool R1IsHit() {
    CEcadLogic access(Window());
    C2DSnapHitsInfo hits;
    return access.HitTest2D(hits, CPanPoint(4, 5.5, 0), 0.2, 0.2, 0, IVec2DSnap::PAN_SNAP_DEFAULT,
                            IPan2DGeometry::PAN_GEOM_RECTANGLE, nullptr, 0, 1);
  }
  std::string IdOf(const char* type, const char* name) {
    CEcadLogic access(Window());
    IVecEntityPtr entity = access.FindEntityByName(type, name);
    const boost::any id = entity ? entity->GetId() : boost::any();
    const auto* ref = boost::any_cast<PAN_EntityRef>(&id);
    return ref ? std::to_string(ref->first) : "none";
  }
  // A Hashtable with "Visible" set to the value (null: without it).
  jobject VisibleTable(jobject value) {
    jclass cls = env->FindClass("java/util/Hashtable");
    jobject table = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    if (value)
      env->CallObjectMethod(table, env->GetMethodID(cls, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;"),
                            env->NewStringUTF("Visible"), value);
    EXPECT_FALSE(env->ExceptionCheck());
    return table;
  }
  jobject Boolean(bool on) {
    jclass cls = env->FindClass("java/lang/Boolean");
    jobject value = env->CallStaticObjectMethod(cls, env->GetStaticMethodID(cls, "valueOf", "(Z)Ljava/lang/Boolean;"), jboolean(on));
    EXPECT_FALSE(env->ExceptionCheck());
    return value;
  }
  jobjectArray Array(const char* cls, std::initializer_list<jobject> items) {
    jobjectArray a = env->NewObjectArray(jsize(items.size()), env->FindClass(cls), nullptr);
    jsize i = 0;
    for (jobject item : items) env->SetObjectArrayElement(a, i++, item);
    return a;
  }
  // The message of the refusal, empty when nothing was refused.
  std::string Refused() { return PendingMessage(env); }
  JNIEnv* env = nullptr;
  jlong handle = 0;
};

}  // namespace

TEST_F(EntityNativesTest, ExtentsOfARangeAndRangesOutsideTheList) {
  std::vector<double> all = Extents(0, 2);
  ASSERT_EQ(all.size(), 12u) << "two rectangles of two points";
  EXPECT_LT(all[0], all[3]) << "R1's minimum x below its maximum";
  EXPECT_GT(all[6], all[3]) << "R2 lies right of R1";
  EXPECT_EQ(Extents(1, 1).size(), 0u);
  EXPECT_EQ(Refused(), "");
  // Refused with the reason.
  const std::string outside = "Unexpected error in fileGetExtentsForEntityRange: entity range outside the list";
  EXPECT_TRUE(Extents(-1, 1).empty());
  EXPECT_EQ(Refused(), outside) << "a start before the list";
  EXPECT_TRUE(Extents(0, 3).empty());
  EXPECT_EQ(Refused(), outside) << "an end past the list";
}

TEST_F(EntityNativesTest, ThePageOfAnEntityIsFoundOnTheOtherPagesAndTheControlComesBack) {
  ASSERT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  EXPECT_EQ(NATIVE(fileGetPageForEntity)(env, nullptr, handle, env->NewStringUTF("COMPINST"), env->NewStringUTF("R3")), 2);
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  EXPECT_EQ(NATIVE(fileGetPageForEntity)(env, nullptr, handle, env->NewStringUTF("COMPINST"), env->NewStringUTF("R9")), -1);
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  EXPECT_EQ(NATIVE(fileGetPageForEntity)(env, nullptr, handle, env->NewStringUTF("COMPINST"), env->NewStringUTF("R1")), -1)
      << "the current page is not searched";
  EXPECT_EQ(Refused(), "");
}

TEST_F(EntityNativesTest, VisibilityIsSetByEntityIdUntilAnElementIsMissing) {
  ASSERT_TRUE(R1IsHit());
  const std::string r1 = IdOf("COMPINST", "R1");
  jstring id = env->NewStringUTF(r1.c_str());
  struct Case {
    const char* what;
    std::initializer_list<jobject> ids, tables;
    int writes;  // attribute writes the engine receives
    bool hitAfter;
  } cases[] = {
      {"two arrays of different lengths change nothing", {id}, {}, 0, true},
      {"an ID that names no entity changes nothing", {env->NewStringUTF("R1")}, {VisibleTable(Boolean(false))}, 1, true},
      {"a table without \"Visible\" stops before the write", {id}, {VisibleTable(nullptr)}, 0, true},
      {"a null ID stops", {nullptr, id}, {VisibleTable(Boolean(false)), VisibleTable(Boolean(false))}, 0, true},
      {"hidden by its ID", {id}, {VisibleTable(Boolean(false))}, 1, false},
      {"shown again", {id}, {VisibleTable(Boolean(true))}, 1, true},
  };
  for (const Case& c : cases) {
    ctlbase::test::ClearMessageLog(Window());
    NATIVE(fileSetEntityAttributes)(env, nullptr, handle, Array("java/lang/String", c.ids),
                                    Array("java/util/Hashtable", c.tables));
    EXPECT_EQ(Refused(), "") << c.what;
    EXPECT_EQ(ctlbase::test::CountMessages(Window(), PAN_CTLM_SETATTRIBUTE), c.writes) << c.what;
    EXPECT_EQ(R1IsHit(), c.hitAfter) << c.what;
  }
  NATIVE(fileSetEntityAttributes)(env, nullptr, handle, nullptr, nullptr);
  EXPECT_EQ(Refused(), "") << "null arrays do nothing";
}

TEST_F(EntityNativesTest, HighlightsReplaceEveryHighlightAndSkipNetsWithoutMembers) {
  jclass cls = env->FindClass("NamedHighlight");
  ASSERT_NE(cls, nullptr);
  jmethodID make = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;Ljava/lang/String;IIIZ)V");
  auto element = [&](const char* type, const char* name, int action) {
    return env->NewObject(cls, make, env->NewStringUTF(type), env->NewStringUTF(name), action, 1, 0x0000FF, JNI_TRUE);
  };
  jobjectArray elements = Array("java/lang/Object", {element("COMPINST", "R1", 2), nullptr,
                                                      element("NET", "NOSUCHNET", 2), element("NET", "VCC", 4)});
  ctlbase::test::ClearMessageLog(Window());
  EXPECT_EQ(NATIVE(fileSetHighlight)(env, nullptr, handle, elements), 0);
  EXPECT_EQ(Refused(), "");
  std::vector<WPARAM> shows;
  for (const auto& m : ctlbase::test::MessageLog(Window()))
    if (m.msg == PAN_CTLM_SHOWENTITY) shows.push_back(m.w);
  EXPECT_EQ(shows, (std::vector<WPARAM>{PAN_ECADSHOW_ENDALL, 2, 4}))
      << "every highlight ends first; the null element and the net without members send nothing";

  ctlbase::test::ClearMessageLog(Window());
  EXPECT_EQ(NATIVE(fileSetHighlight)(env, nullptr, handle, nullptr), 0);
  EXPECT_EQ(ctlbase::test::CountMessages(Window(), PAN_CTLM_SHOWENTITY), 1) << "null: the highlights only end";
  EXPECT_EQ(NATIVE(fileSetHighlight)(env, nullptr, 0, elements), 0);
  EXPECT_NE(Refused(), "") << "no context";
}

// A drawing page and a model page: on the model's page the search reads
// the names of the model tree's nodes, depth first.
TEST_F(EntityNativesTest, ThePageOfANamedModelNodeIsFoundInTheModelTree) {
  std::ofstream("model_pages.json") << R"({"kind": "vector", "modelPage": 2, "pages": [
    {"title": "Plan", "width": 10, "height": 10, "entities": [{"type": "line", "points": [[0, 0], [5, 5]]}]}],
    "model": {"name": "Bracket", "children": [
      {"type": "part", "name": "Plate", "children": [{"name": "Slab", "box": [0, 0, 0, 4, 3, 1]}]}]}})";
  NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF("model_pages.json"), nullptr, 0, nullptr, JNI_TRUE);
  ASSERT_EQ(Refused(), "");
  ASSERT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  auto find = [&](const char* name) {
    return NATIVE(fileGetPageForEntity)(env, nullptr, handle, env->NewStringUTF("NODE"), env->NewStringUTF(name));
  };
  EXPECT_EQ(find("Slab"), 2) << "a node below the top";
  EXPECT_EQ(find("Plate"), 2);
  EXPECT_EQ(find("Bolt"), -1);
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
  EXPECT_EQ(Refused(), "");
}
