// The configuration native over a JSON 3D model: nested PAN_Configuration
// records with their keys, kinds, views, lights and node changes, read back
// through Java and through the server's own tree-modifier reader; null for
// documents without configurations and for a missing context.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document_fixture.h"
#include "quor/TreeModifierRecords.h"

// Opens JSON documents through the control of the base fixture, asks the native for their
// configurations and checks the Java objects by calling their getters. The first test walks down
// from the top-level records to the members of a set, and feeds the tree modifier of one member
// back through the server's own Java reader, so both directions of the conversion are held against
// the same JSON. The second test covers the answers that are null. Both work on the fixture's
// shared environment and handle, and a document must be opened before its configurations are asked
// for.
#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;

namespace {

// A plain configuration beside a set of two: "Cut" views the plate from
// above with three lights, cuts it with a shaded section and lifts the model;
// "Marked" highlights the bolt.
const char kConfigured[] = R"({"kind": "vector", "model": {"children": [
  {"type": "part", "name": "Plate", "children": [{"box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "Bolt", "children": [{"box": [1, 1, 1, 2, 2, 4]}]}],
  "configurations": [
    {"name": "Plain", "key": "P0", "hide": ["Bolt"]},
    {"name": "Variants", "key": "S1", "visible": false, "set": [
      {"name": "Cut", "key": "C1", "transform": {"translate": [0, 0, 3]},
       "view": {"camera": {"eye": [5, 5, 20], "target": [5, 5, 0], "up": [0, 2, 0]},
                "clip": [0, 0, -1, 10, 10, 4], "flags": 5},
       "lights": [{"color": "#ff0000", "kind": 1, "at": [0, 0, 10]},
                  {"color": 255, "at": [10, 0, 10]},
                  {"color": "#0000ff", "kind": 2, "at": [0, 10, 10]}],
       "sections": {"Plate": {"point": [0, 0, 0.5], "normal": [0, 0, 1], "options": 32}}},
      {"name": "Marked", "highlight": ["Bolt"]}]}]}})";

// Both signatures take no argument. The second returns an array of the record type that the native
// itself returns, which is how a set nests its members.
constexpr char kTree[] = "()Lcom/halvern/core/TreeModifier;";
constexpr char kMembers[] = "()[Lcom/halvern/core/PAN_Configuration;";

class ConfigurationNativesTest : public DocumentControlTest {
 protected:
  // The handle is a parameter so that a test can also pass 0, which names no context.
  jobjectArray Configurations(jlong h) { return NATIVE(fileGet3DConfiguration)(env, nullptr, h); }
  jobject At(jobjectArray a, jsize i) { return Checked(env->GetObjectArrayElement(a, i)); }
  // An empty text means that no exception is pending, so comparing with "" checks that the native
  // threw nothing.
  std::string Caught() { return PendingMessage(env); }
};

// The comparison is exact, without a tolerance. That holds because the coordinates used here, such
// as 0.5, 10 and -1, have exact binary values; a value like 0.1 that went through arithmetic could
// fail.
void ExpectPoint(const tagPAN_Point& p, double x, double y, double z, const char* what) {
  EXPECT_EQ(p.x, x) << what;
  EXPECT_EQ(p.y, y) << what;
  EXPECT_EQ(p.z, z) << what;
}

}  // namespace

TEST_F(ConfigurationNativesTest, AModelsConfigurationsReachJavaNestedWithViewLightsAndSections) {
  // The temporary stream closes at the end of this statement, so the text is wholly on disk before
  // the file is opened.
  std::ofstream("configured.json") << kConfigured;
  Open("configured.json");
  jobjectArray all = Configurations(handle);
  ASSERT_EQ(Caught(), "");
  ASSERT_TRUE(all);
  // The JSON names four configurations, but "Cut" and "Marked" belong to "Variants" and must not
  // show up at this level.
  ASSERT_EQ(env->GetArrayLength(all), 2) << "the members of the model's set";

  jobject plain = At(all, 0);
  EXPECT_EQ(Str(plain, "getName"), "Plain");
  EXPECT_EQ(Str(plain, "getKey"), "P0");
  // Type 1 is a configuration with changes of its own, type 2 a set. A set has members in its
  // definition and no tree modifier, as "Variants" shows below.
  EXPECT_EQ(Int(plain, "getType"), 1);
  // Hiding the bolt is a change, so there is a tree modifier even though the JSON gives neither
  // view nor lights.
  jobject plainTree = Obj(plain, "getTreeModifier", kTree);
  ASSERT_TRUE(plainTree);
  EXPECT_FALSE(Obj(plainTree, "getCameraPosition", "()Lcom/halvern/core/PAN_CtlPoint;")) << "no view, no camera";
  EXPECT_FALSE(Obj(plainTree, "getClipVolume", "()Lcom/halvern/core/PAN_CtlRange;"));
  EXPECT_FALSE(Bool(plainTree, "isLightSet")) << "no lights, none set";

  jobject variants = At(all, 1);
  EXPECT_EQ(Str(variants, "getName"), "Variants");
  EXPECT_EQ(Str(variants, "getKey"), "S1");
  EXPECT_EQ(Int(variants, "getType"), 2);
  EXPECT_FALSE(Bool(variants, "isVisible"));
  EXPECT_FALSE(Obj(variants, "getTreeModifier", kTree));
  auto members = static_cast<jobjectArray>(Obj(variants, "getDefinition", kMembers));
  ASSERT_TRUE(members);
  ASSERT_EQ(env->GetArrayLength(members), 2);

  jobject cut = At(members, 0);
  EXPECT_EQ(Str(cut, "getName"), "Cut");
  EXPECT_EQ(Str(cut, "getKey"), "C1");
  EXPECT_EQ(Int(cut, "getType"), 1);
  // "Cut" has no "visible" entry and counts as visible; the hidden state of the set around it is
  // not passed down.
  EXPECT_TRUE(Bool(cut, "isVisible"));
  jobject tree = Obj(cut, "getTreeModifier", kTree);
  ASSERT_TRUE(tree);
  EXPECT_EQ(Int(tree, "getViewFlags"), 5);
  ExpectPoint(Point(tree, "getCameraPosition"), 5, 5, 20, "eye");
  ExpectPoint(Point(tree, "getCameraTargetPosition"), 5, 5, 0, "target");
  // The JSON gives the up vector as 0, 2, 0. Divided by its length 2 it becomes 0, 1, 0, while eye
  // and target arrive unchanged.
  ExpectPoint(Point(tree, "getCameraUpDirection"), 0, 1, 0, "up, unit length");
  const tagPAN_Rect clip = quor::RangeFromJava(env, Obj(tree, "getClipVolume", "()Lcom/halvern/core/PAN_CtlRange;"));
  ExpectPoint(clip.min, 0, 0, -1, "clip low");
  ExpectPoint(clip.max, 10, 10, 4, "clip high");
  // The translation stands in the fourth row of the matrix, so the lift of 3 along z is found at
  // [3][2].
  EXPECT_EQ(quor::MatrixFromJava(env, Obj(tree, "getModelTransform", "()Lcom/halvern/core/HMatrix;")).m[3][2], 3);

  // Three lights, each with its own values at its own index.
  ASSERT_TRUE(Bool(tree, "isLightSet"));
  ASSERT_EQ(Int(tree, "getNumLightSources"), 3);
  std::vector<int32_t> colours, kinds;
  quor::IntArrayToVector(env, static_cast<jintArray>(Obj(tree, "getLightColors", "()[I")), colours);
  quor::IntArrayToVector(env, static_cast<jintArray>(Obj(tree, "getLightKinds", "()[I")), kinds);
  // A colour text is turned into COLORREF byte order, so "#0000ff" becomes 0xFF0000. A plain
  // number such as 255 is taken as it stands, which makes the second light red too.
  EXPECT_EQ(colours, (std::vector<int32_t>{0x0000FF, 255, 0xFF0000})) << "COLORREF: red is 0x0000FF";
  // The second light names no kind and gets 0.
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 0, 2}));
  auto positions = static_cast<jobjectArray>(Obj(tree, "getLightPositions", "()[Lcom/halvern/core/PAN_CtlPoint;"));
  ASSERT_EQ(env->GetArrayLength(positions), 3);
  ExpectPoint(quor::PointFromJava(env, At(positions, 0)), 0, 0, 10, "light 0");
  ExpectPoint(quor::PointFromJava(env, At(positions, 1)), 10, 0, 10, "light 1");
  ExpectPoint(quor::PointFromJava(env, At(positions, 2)), 0, 10, 10, "light 2");

  // The shaded section of the plate shows its front and its edges.
  auto nodes = static_cast<jobjectArray>(Obj(tree, "getNodeModifiers", "()[Lcom/halvern/core/NodeModifier;"));
  // Only the plate is named under "sections", so the bolt gets no node modifier.
  ASSERT_EQ(env->GetArrayLength(nodes), 1);
  jobject section = At(nodes, 0);
  EXPECT_EQ(Int(section, "getType"), 0x20);
  EXPECT_TRUE(Bool(section, "isEnabled"));
  EXPECT_TRUE(Bool(section, "isSectionShaded"));
  EXPECT_TRUE(Bool(section, "getOptionShowFront"));
  EXPECT_FALSE(Bool(section, "getOptionShowBack"));
  EXPECT_TRUE(Bool(section, "getOptionShowEdges"));
  ExpectPoint(Point(section, "getSectionPoint"), 0, 0, 0.5, "section point");

  // What Java got reads back as the render's tree modifier: camera and lights.
  quor::CTreeModifier back;
  quor::TreeModifierFromJava(env, tree, back);
  ASSERT_TRUE(back.m_pCamera);
  ExpectPoint(back.m_pCamera->position, 5, 5, 20, "read-back eye");
  ExpectPoint(back.m_pCamera->up, 0, 1, 0, "read-back up");
  EXPECT_EQ(back.m_bLightsOn, 1);
  ASSERT_EQ(back.m_lights.size(), 3u);
  EXPECT_EQ(back.m_lights[2].nColour, 0xFF0000u);
  ExpectPoint(back.m_lights[1].position, 10, 0, 10, "read-back light 1");
  ASSERT_EQ(back.m_nodeModifiers.size(), 1u);
  EXPECT_EQ(back.m_nodeModifiers[0].section.nFlags, 16u) << "front only, as the section options read";

  jobject marked = At(members, 1);
  jobject markedTree = Obj(marked, "getTreeModifier", kTree);
  auto markedNodes = static_cast<jobjectArray>(Obj(markedTree, "getNodeModifiers", "()[Lcom/halvern/core/NodeModifier;"));
  // "Marked" has neither view nor lights; its one highlighted part gives one node modifier.
  ASSERT_EQ(env->GetArrayLength(markedNodes), 1);
  EXPECT_TRUE(Bool(At(markedNodes, 0), "isHighlighted"));
}

TEST_F(ConfigurationNativesTest, DocumentsWithoutConfigurationsAndMissingContextsGiveNull) {
  // A model without configurations, a 2D drawing.
  for (const char* name : {"bolts.json", "plan.json"}) {
    Open(std::string(QUOR_EXAMPLES) + "/" + name);
    // Null without an exception is the normal answer for a document that has no configurations,
    // unlike the missing context below, which throws.
    EXPECT_EQ(Configurations(handle), nullptr) << name;
    EXPECT_EQ(Caught(), "") << name;
  }
  // An empty list of configurations is none.
  std::ofstream("unconfigured.json")
      << R"({"kind": "vector", "model": {"children": [{"box": [0, 0, 0, 1, 1, 1]}], "configurations": []}})";
  Open("unconfigured.json");
  EXPECT_EQ(Configurations(handle), nullptr);
  EXPECT_EQ(Caught(), "");
  // Capturing has to start before the call, because a missing context is reported twice: as a Java
  // exception and as a line on standard output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Configurations(0), nullptr);
  EXPECT_EQ(Caught(), "DolvContext is NULLL");
  // The text is compared to the last character, including the spelling of NULLL, the space after
  // it and both line ends.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CJNIDolvControl ERROR: DolvContext is NULLL \n\n");
}
