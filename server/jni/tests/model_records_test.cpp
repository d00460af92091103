// 3D model records between the natives and Java: node modifiers both ways,
// a model's configurations and their view state, and the import request.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "record_fixture.h"
#include "quor/CStringConverter.h"
#include "quor/JavaRecords.h"
#include "quor/TreeModifierRecords.h"
#include "viewcore/attribkeys.h"

using namespace quor;
using namespace quortest;

namespace {

// Converts records in both directions and checks each result on the far side: Java objects are
// filled through their setters and read back as native structs, while native structs are converted
// and then read through the Java getters. The base class supplies the environment and the call
// helpers; this class adds points and int arrays. Each test builds its own records, and some reuse
// one in a loop, changing just the fields under test.
class ModelRecordsTest : public JavaRecordTest {
 protected:
  jobject JPoint(double x, double y, double z) { return PointToJava(env, tagPAN_Point{x, y, z}); }
  // A null array and an empty one both come back as an empty vector, so a test that must tell them
  // apart also checks the getter's object itself.
  std::vector<int32_t> Ints(jobject o, const char* getter) {
    std::vector<int32_t> v;
    IntArrayToVector(env, static_cast<jintArray>(Obj(o, getter, "()[I")), v);
    return v;
  }
};

constexpr char kNodes[] = "()[Lcom/halvern/core/NodeModifier;";

}  // namespace

TEST_F(ModelRecordsTest, JavaNodeModifiersReadOnlyTheChangesTheirTypesName) {
  jobject j = New("com/halvern/core/NodeModifier");
  Call(j, "setID", "(I)V", JInt(9));
  Call(j, "setColor", "(I)V", JInt(0x00FF00));
  Call(j, "setRenderMode", "(I)V", JInt(0x8000));
  Call(j, "setSectionPoint", "(Lcom/halvern/core/PAN_CtlPoint;)V", JObject(JPoint(0, 0, 2)));
  Call(j, "setSectionNormal", "(Lcom/halvern/core/PAN_CtlPoint;)V", JObject(JPoint(0, 0, 1)));
  // The transform is the one type added by hand, so that it is named while its matrix is still
  // null. Colour, render mode and section plane are expected in nTypes without such a call.
  Call(j, "addType", "(I)V", JInt(kModTransform));  // named, but no matrix given
  CNodeModifier m = NodeModifierFromJava(env, j);
  EXPECT_EQ(m.nID, 9);
  EXPECT_EQ(m.nTypes, kModColour | kModRenderMode | kModSectionPlane) << "a null matrix sets no transform";
  EXPECT_EQ(m.nColour, 0x00FF00);
  EXPECT_EQ(m.nRenderMode, 32);
  // -1 stands for a value that was not read, which keeps it apart from a real 0 such as visibility
  // switched off.
  EXPECT_EQ(m.nVisibility, -1) << "not named, not read";
  EXPECT_EQ(m.dTranslucency, -1.0);
  EXPECT_EQ(m.section.nID, 9u);
  EXPECT_EQ(m.section.point.z, 2);
  EXPECT_EQ(m.section.normal.z, 1);
  // No show option has been set on the Java record yet, so this code comes from the record's
  // defaults.
  EXPECT_EQ(m.section.nFlags, 16u) << "front only";

  // Render modes 0x4000 and 0x8000 are the engine's 1 and 32; others pass.
  for (auto [java, native] : {std::pair{0x4000, 1}, {0x8000, 32}, {2, 2}}) {
    Call(j, "setRenderMode", "(I)V", JInt(java));
    EXPECT_EQ(NodeModifierFromJava(env, j).nRenderMode, native) << java;
  }
  // The section's option code from the three show options.
  const struct {
    bool front, back, edges;
    uint32_t code;
  } options[] = {{true, true, false, 24}, {true, true, true, 24},    {false, true, true, 17}, {true, false, true, 16},
                 {false, false, true, 18}, {false, false, false, 16}};
  // Front and back together give 24 whatever the edges say. Back without front gives 17 even with
  // edges on, and front without back gives 16. Edges alone give 18, and with all three off the
  // code falls back to 16, the same as front.
  for (const auto& o : options) {
    Call(j, "setOptionShowFront", "(Z)V", JBool(o.front));
    Call(j, "setOptionShowBack", "(Z)V", JBool(o.back));
    Call(j, "setOptionShowEdges", "(Z)V", JBool(o.edges));
    // A failing row prints its flags as three digits, for example 011 for back and edges without
    // front.
    EXPECT_EQ(NodeModifierFromJava(env, j).section.nFlags, o.code) << o.front << o.back << o.edges;
  }
}

TEST_F(ModelRecordsTest, ConfigurationNodeModifiersReachJavaWithTheirTypes) {
  zeph::CPanConfigurationModifier m;
  m.node = 12;
  m.flags = zeph::PAN_CONFIGMOD_TRANSFORM | zeph::PAN_CONFIGMOD_HIGHLIGHT;
  m.transform = CPanTransform::Translation(5, 6, 7);
  // Each value is stored in the type that belongs to its key. boost::any matches types exactly, so
  // an int 0 could not stand in for the bool false.
  m.attributes = {{DOLV_ATTRIB_VISIBLE, boost::any(false)},
                  {DOLV_ATTRIB_COLOUR, boost::any(0x0000FF)},
                  {DOLV_ATTRIB_TRANSLUCENCY, boost::any(0.25)},
                  {DOLV_ATTRIB_MATERIAL, boost::any(std::string("steel"))},
                  {DOLV_ATTRIB_DISPLAY_MODE, boost::any(0x8000)}};
  jobject j = NodeModifierToJava(env, m);
  EXPECT_EQ(Int(j, "getID"), 12);
  // The bits add up to 0xCF: two come from the transform and highlight flags, four from the
  // attributes that have a counterpart in Java. The section's bit, 0x20, stays clear.
  EXPECT_EQ(Int(j, "getType"), 0x80 | 0x40 | 0x1 | 0x2 | 0x4 | 0x8) << "no section, material skipped";
  EXPECT_TRUE(Bool(j, "isHighlighted"));
  EXPECT_FALSE(Bool(j, "getVisibility"));
  EXPECT_EQ(Int(j, "getColor"), 0x0000FF);
  EXPECT_EQ(Double(j, "getTranslucency"), 0.25);
  EXPECT_EQ(Int(j, "getRenderMode"), 0x8000) << "passed unchanged in this direction";
  hmatrix h = MatrixFromJava(env, Obj(j, "getTransform", "()Lcom/halvern/core/HMatrix;"));
  // A translation moves the origin to its own offset, so a transposed matrix or swapped axes would
  // show here.
  EXPECT_EQ(CPanTransform(h).Apply(CPanPoint(0, 0, 0)), CPanPoint(5, 6, 7));

  // Read back, the same node changes result.
  CNodeModifier back = NodeModifierFromJava(env, j);
  // Six type bits went to Java and five come back: the highlight is not among the native node
  // changes.
  EXPECT_EQ(back.nTypes, kModTransform | kModVisibility | kModColour | kModTranslucency | kModRenderMode);
  EXPECT_EQ(back.nVisibility, 0);
  // The mode is translated only on the way in, so 0x8000 went out as it was and returns as 32.
  EXPECT_EQ(back.nRenderMode, 32);

  // The section's option bits as the four show options.
  const struct {
    uint32_t bits;
    bool front, back, edges, shaded;
  } sections[] = {{0, true, false, false, false},   {0x1, false, true, false, false},
                  {0x4, true, false, true, false},  {0x2, false, false, true, false},
                  {0x5, false, true, true, false},  {0x20, true, false, true, true},
                  {0x3, false, false, true, false}};
  zeph::CPanConfigurationModifier s;
  s.node = 3;
  // With the section as the sole flag and no attributes, the type must be exactly 0x20.
  s.flags = zeph::PAN_CONFIGMOD_SECTION;
  s.sectionPoint = {1, 2, 3};
  s.sectionNormal = {0, 1, 0};
  // Bit 0x1 turns front into back, and 0x4 adds the edges to whichever side is shown: 0x5 gives
  // back and edges. Bit 0x2 leaves the edges alone and wins over 0x1, so 0x3 gives the same as
  // 0x2. Bit 0x20 shows front and edges and adds the shading.
  for (const auto& k : sections) {
    s.sectionOptions = k.bits;
    jobject o = NodeModifierToJava(env, s);
    EXPECT_EQ(Int(o, "getType"), 0x20) << k.bits;
    EXPECT_TRUE(Bool(o, "isEnabled"));
    EXPECT_EQ(Bool(o, "getOptionShowFront"), k.front) << k.bits;
    EXPECT_EQ(Bool(o, "getOptionShowBack"), k.back) << k.bits;
    EXPECT_EQ(Bool(o, "getOptionShowEdges"), k.edges) << k.bits;
    EXPECT_EQ(Bool(o, "isSectionShaded"), k.shaded) << k.bits;
    EXPECT_EQ(PointFromJava(env, Obj(o, "getSectionPoint", "()Lcom/halvern/core/PAN_CtlPoint;")).z, 3);
  }
}

TEST_F(ModelRecordsTest, ConfigurationSetsNestAndConfigurationsCarryTheirViewState) {
  auto exploded = boost::make_shared<zeph::CPanConfiguration>();
  exploded->SetKey("K1");
  exploded->SetName("Exploded");
  // This flag decides whether the matrix is passed on. The plain configuration below leaves it out
  // and its transform is null in Java.
  exploded->m_flags = zeph::PAN_CONFIG_HASTRANSFORM;
  exploded->m_modelTransform = CPanTransform::Scaling(2, 2, 2);
  // The clear mask is the first mask without the bits of the second: 0x0F & ~0x05 = 0x0A.
  exploded->m_attribTypes[0] = 0x0F;
  exploded->m_attribTypes[1] = 0x05;
  exploded->m_layersOn = {7, 2, 5};
  exploded->m_modifiers.resize(2);
  exploded->m_modifiers[0].node = 4;
  exploded->m_modifiers[1].node = 8;
  auto plain = boost::make_shared<zeph::CPanConfiguration>();
  plain->SetName("Plain");
  plain->SetVisible(false);
  // The group kind becomes type 3 in Java, where a default set is type 2 and a single
  // configuration type 1.
  auto inner = boost::make_shared<zeph::CPanConfigurationSet>(zeph::PAN_CONFIG_GROUP);
  inner->SetName("Empty");
  auto top = boost::make_shared<zeph::CPanConfigurationSet>();
  top->SetName("All");
  // The Java array keeps the order of these calls, and the indexes 0, 1 and 2 below rely on it.
  top->AddElement(exploded);
  top->AddElement(plain);
  top->AddElement(inner);

  jobject j = ConfigurationToJava(env, top);
  EXPECT_EQ(Str(j, "getName"), "All");
  EXPECT_EQ(Int(j, "getType"), 2);
  EXPECT_FALSE(Obj(j, "getTreeModifier", "()Lcom/halvern/core/TreeModifier;")) << "a set has no view state";
  auto members = static_cast<jobjectArray>(Obj(j, "getDefinition", "()[Lcom/halvern/core/PAN_Configuration;"));
  ASSERT_TRUE(members);
  ASSERT_EQ(env->GetArrayLength(members), 3);

  jobject first = env->GetObjectArrayElement(members, 0);
  EXPECT_EQ(Str(first, "getKey"), "K1");
  EXPECT_EQ(Int(first, "getType"), 1);
  EXPECT_TRUE(Bool(first, "isVisible"));
  jobject tree = Obj(first, "getTreeModifier", "()Lcom/halvern/core/TreeModifier;");
  ASSERT_TRUE(tree);
  EXPECT_EQ(Int(tree, "getClearAttribType"), 0x0A) << "set in the first mask, clear in the second";
  EXPECT_EQ(Ints(tree, "getOnLayers"), (std::vector<int32_t>{2, 5, 7})) << "ascending";
  EXPECT_TRUE(Ints(tree, "getSelectedEntities").empty());
  EXPECT_FALSE(Obj(tree, "getSelectedEntities", "()[I")) << "an empty set is not passed";
  hmatrix h = MatrixFromJava(env, Obj(tree, "getModelTransform", "()Lcom/halvern/core/HMatrix;"));
  // A scaling leaves the origin where it is, so the point checked must lie away from it.
  EXPECT_EQ(CPanTransform(h).Apply(CPanPoint(1, 1, 1)), CPanPoint(2, 2, 2));
  auto nodes = static_cast<jobjectArray>(Obj(tree, "getNodeModifiers", kNodes));
  ASSERT_TRUE(nodes);
  ASSERT_EQ(env->GetArrayLength(nodes), 2);
  EXPECT_EQ(Int(env->GetObjectArrayElement(nodes, 1), "getID"), 8);

  jobject second = env->GetObjectArrayElement(members, 1);
  EXPECT_FALSE(Bool(second, "isVisible"));
  jobject plainTree = Obj(second, "getTreeModifier", "()Lcom/halvern/core/TreeModifier;");
  ASSERT_TRUE(plainTree);
  EXPECT_FALSE(Obj(plainTree, "getModelTransform", "()Lcom/halvern/core/HMatrix;")) << "no transform flag";
  auto none = static_cast<jobjectArray>(Obj(plainTree, "getNodeModifiers", kNodes));
  ASSERT_TRUE(none) << "an empty array, not null";
  EXPECT_EQ(env->GetArrayLength(none), 0);

  jobject group = env->GetObjectArrayElement(members, 2);
  EXPECT_EQ(Int(group, "getType"), 3);
  EXPECT_FALSE(Obj(group, "getDefinition", "()[Lcom/halvern/core/PAN_Configuration;")) << "no members, no call";
  // A null configuration gives a null record, not an exception.
  EXPECT_EQ(ConfigurationToJava(env, nullptr), nullptr);
}

TEST_F(ModelRecordsTest, ImportRequestsTakeParentPageAndBothPaths) {
  jclass cls = env->FindClass("com/halvern/core/PAN_CtlImportFile");
  jobject j = Checked(env->NewObject(cls, env->GetMethodID(cls, "<init>", "(II)V"), 3, 41));
  // The accented letter takes two bytes in the UTF-8 that JNI reads and must arrive as one UTF-16
  // unit.
  jstring path = env->NewStringUTF("/models/b\u00e4se.stl");
  PAN_CtlImportFile r = ImportFileFromJava(env, j, path, nullptr);
  EXPECT_EQ(r.nPage, 3u);
  EXPECT_EQ(r.nParentID, 41u);
  EXPECT_EQ(r.wszPath, u"/models/b\u00e4se.stl");
  EXPECT_TRUE(r.wszMetafile.empty());
  // One sum checks that both fields, which the Java request does not supply here, are zero.
  EXPECT_EQ(r.nRootID + r.nCompare, 0u);
  EXPECT_EQ(r.pFileInfo, nullptr);
  EXPECT_EQ(ImportFileFromJava(env, j, path, env->NewStringUTF("/cache/base.mf")).wszMetafile, u"/cache/base.mf");
}
