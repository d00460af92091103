// The tree modifier: what it sends for each node (own changes, inherited
// ones, resets), the mode word and its restoring, lights, and the imports
// a 3D document's streaming metafile leaves out.
#include <filesystem>

#include "baseio.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/JNIFrame.h"
#include "quor/TreeModifier.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"

using namespace quortest;
using quor::CNodeModifier;
using quor::CTreeModifier;

namespace {

// Page (0) > Frame (1) > Bolt (2), Nut (3); Plate (4) beside the frame.
void BuildTree(CPanTreeInfo& root) {
  auto* page = new CPanTreeInfo("Model", 0, "PAGE");
  auto* frame = new CPanTreeInfo("Frame", 1);
  frame->Add(new CPanTreeInfo("Bolt", 2));
  frame->Add(new CPanTreeInfo("Nut", 3));
  page->Add(frame);
  page->Add(new CPanTreeInfo("Plate", 4));
  root.Add(page);
}

// The messages of one kind that name a node.
std::vector<FakeEngine::Logged> For(const FakeEngine& engine, UINT msg, uint32_t node) {
  std::vector<FakeEngine::Logged> out;
  for (const auto& e : engine.Log(msg))
    if ((msg == PAN_CTLM_SETDISPLAYITEM ? e.section.nID : e.target) == node) out.push_back(e);
  return out;
}

TEST(TreeModifierTest, NodeChangesPassDownButTransformsAndSectionsStay) {
  FakeContext f;
  CPanTreeInfo tree;
  BuildTree(tree);
  CTreeModifier modifier;
  CNodeModifier frame(1);
  frame.nTypes = quor::kModColour | quor::kModSectionPlane | quor::kModTransform;
  frame.nColour = 0x0000FF;
  frame.nVisibility = 0;    // given, but its flag is not set
  frame.nRenderMode = 32;   // likewise
  frame.transform = CPanTransform::Translation(5, 0, 0);
  frame.section.nState = 0;
  frame.section.nFlags = 24;
  CNodeModifier nut(3);
  nut.nTypes = quor::kModColour;  // colour -1: back to the engine's
  CNodeModifier shadow(3);
  shadow.nTypes = quor::kModVisibility;
  shadow.nVisibility = 0;
  modifier.m_nodeModifiers = {frame, nut, shadow};
  modifier.Apply(f.engine().hwnd(), tree.GetAt(0));

  // The frame: its transform, colour and section.
  ASSERT_EQ(For(f.engine(), PAN_CTLM_SETTRANSFORM, 1).size(), 1u);
  EXPECT_EQ(For(f.engine(), PAN_CTLM_SETTRANSFORM, 1)[0].w, 4u);
  EXPECT_EQ(For(f.engine(), PAN_CTLM_SETTRANSFORM, 1)[0].matrix.m[3][0], 5.0);
  auto frameAttrs = For(f.engine(), PAN_CTLM_SETATTRIBUTE, 1);
  ASSERT_EQ(frameAttrs.size(), 1u) << "visibility and render mode go only with their flags";
  EXPECT_EQ(frameAttrs[0].text, DOLV_ATTRIB_COLOUR);
  EXPECT_EQ(boost::any_cast<zeph::Color>(frameAttrs[0].value), zeph::Color(255, 0, 0));
  ASSERT_EQ(For(f.engine(), PAN_CTLM_SETDISPLAYITEM, 1).size(), 1u);
  EXPECT_EQ(For(f.engine(), PAN_CTLM_SETDISPLAYITEM, 1)[0].section.nFlags, 24);

  // The bolt inherits the colour, not the transform or the section.
  auto bolt = For(f.engine(), PAN_CTLM_SETATTRIBUTE, 2);
  ASSERT_EQ(bolt.size(), 1u);
  EXPECT_EQ(boost::any_cast<zeph::Color>(bolt[0].value), zeph::Color(255, 0, 0));
  EXPECT_TRUE(For(f.engine(), PAN_CTLM_SETTRANSFORM, 2).empty());
  EXPECT_TRUE(For(f.engine(), PAN_CTLM_SETDISPLAYITEM, 2).empty());

  // The nut has its own (first) modifier: its colour reset, nothing inherited.
  auto nutAttrs = For(f.engine(), PAN_CTLM_SETATTRIBUTE, 3);
  ASSERT_EQ(nutAttrs.size(), 1u);
  EXPECT_EQ(nutAttrs[0].text, DOLV_ATTRIB_COLOUR);
  EXPECT_TRUE(nutAttrs[0].value.empty());

  // Nodes without a modifier above them are reset whole.
  for (uint32_t node : {0u, 4u}) {
    SCOPED_TRACE(node);
    EXPECT_EQ(For(f.engine(), PAN_CTLM_SETATTRIBUTE, node).size(), 4u);
    for (const auto& e : For(f.engine(), PAN_CTLM_SETATTRIBUTE, node)) EXPECT_TRUE(e.value.empty());
    ASSERT_EQ(For(f.engine(), PAN_CTLM_SETDISPLAYITEM, node).size(), 1u);
    EXPECT_EQ(For(f.engine(), PAN_CTLM_SETDISPLAYITEM, node)[0].section.nState, 1);
    EXPECT_EQ(For(f.engine(), PAN_CTLM_SETDISPLAYITEM, node)[0].section.nFlags, 64);
    ASSERT_EQ(For(f.engine(), PAN_CTLM_SETTRANSFORM, node).size(), 1u);
    EXPECT_EQ(For(f.engine(), PAN_CTLM_SETTRANSFORM, node)[0].matrix.m[3][0], 0.0);
  }

  // Restoring resets every node.
  f.engine().ClearLog();
  modifier.Restore(f.engine().hwnd(), tree.GetAt(0));
  for (uint32_t node : {0u, 1u, 2u, 3u, 4u}) EXPECT_EQ(For(f.engine(), PAN_CTLM_SETATTRIBUTE, node).size(), 4u);
}

TEST(TreeModifierTest, ModeWordLightsAndCameraWithoutATree) {
  FakeContext f;
  FakeEngine& engine = f.engine();
  engine.mode0 = 0x200000 | 0x8;  // a PMI style and another bit of the window's
  CTreeModifier modifier;
  modifier.m_bPerspective = 1;
  modifier.m_nPmiTextStyle = 0x100000;
  modifier.m_pCamera = std::make_shared<PAN_CtlCamera>();
  modifier.m_pModelTransform = std::make_shared<quor::tagPAN_CtlTransform>();
  modifier.m_bLightsOn = 1;
  modifier.m_dAmbientLight = 0.4;
  modifier.Apply(engine.hwnd(), nullptr);
  EXPECT_EQ(engine.mode0, DWORD(0x1000 | 0x100000 | 0x8));
  EXPECT_EQ(engine.Count(PAN_CTLM_SETCAMERA), 1);
  ASSERT_EQ(engine.Count(PAN_CTLM_SETTRANSFORM), 1);
  EXPECT_EQ(engine.Log(PAN_CTLM_SETTRANSFORM)[0].w, 1u);
  EXPECT_EQ(engine.Count(PAN_CTLM_SETATTRIBUTE), 0) << "no tree, no node messages";
  // Lights on without a source: off, then the ambient light alone.
  auto lights = engine.Log(PAN_CTLM_SET3DLIGHTS);
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0].w, WPARAM(-2));
  EXPECT_EQ(lights[1].w, WPARAM(-1));
  EXPECT_EQ(lights[1].number, 0.4);

  // Restore gives the projection and the PMI style back, the window's own
  // bits stay.
  engine.mode0 |= 0x4;
  modifier.Restore(engine.hwnd(), nullptr);
  EXPECT_EQ(engine.mode0, DWORD(0x200000 | 0x8 | 0x4));

  engine.ClearLog();
  modifier.m_lights.resize(2);
  modifier.m_lights[0].position.x = 1;
  modifier.m_lights[1].position.x = 2;
  modifier.Apply(engine.hwnd(), nullptr);
  lights = engine.Log(PAN_CTLM_SET3DLIGHTS);
  ASSERT_EQ(lights.size(), 4u);
  EXPECT_EQ(lights[2].w, 1u);
  EXPECT_EQ(lights[2].number, 1.0);
  EXPECT_EQ(lights[3].w, 0u);
  EXPECT_EQ(lights[3].number, 2.0);
}

// The Java TreeModifier set and restored through the natives over a fake
// engine: what reaches the engine for each node, and the mode word after.
TEST(TreeModifierTest, TheStateNativesSendTheJavaModifiersAndGiveTheModeBack) {
  StartServer();
  JNIEnv* env = Env();
  env->PushLocalFrame(64);
  FakeEngine engine;
  engine.mode0 = 0x8;
  engine.modelTree = [](CPanTreeInfo& root) { BuildTree(root); };
  quor::CDOLVControl control;
  control.Attach(engine.hwnd());
  const jlong handle = quor::ContextRegistry::Add(new DOLVContext(engine.hwnd()));
  auto ok = [&](const char* what) {
    EXPECT_FALSE(env->ExceptionCheck()) << what;
    env->ExceptionClear();
  };
  jclass node = env->FindClass("com/halvern/core/NodeModifier");
  jclass point = env->FindClass("com/halvern/core/PAN_CtlPoint");
  jclass tree = env->FindClass("com/halvern/core/TreeModifier");
  ASSERT_TRUE(node && point && tree);
  auto modifier = [&](int id) {
    jobject m = env->NewObject(node, env->GetMethodID(node, "<init>", "(I)V"), id);
    ok("NodeModifier");
    return m;
  };
  auto call = [&](jobject o, const char* name, const char* sig, auto... args) {
    env->CallVoidMethod(o, env->GetMethodID(env->GetObjectClass(o), name, sig), args...);
    ok(name);
  };
  // The frame: colour and a section plane; the nut: colour -1 first, then
  // a second modifier of the nut that hides it.
  jobject frame = modifier(1);
  call(frame, "setColor", "(I)V", jint(0x0000FF));
  jobject at = env->NewObject(point, env->GetMethodID(point, "<init>", "(DDD)V"), 0.0, 0.0, 1.0);
  ok("PAN_CtlPoint");
  call(frame, "setSectionPoint", "(Lcom/halvern/core/PAN_CtlPoint;)V", at);
  call(frame, "setSectionNormal", "(Lcom/halvern/core/PAN_CtlPoint;)V", at);
  jobject nut = modifier(3);
  call(nut, "setColor", "(I)V", jint(-1));
  jobject hidden = modifier(3);
  call(hidden, "setVisibility", "(Z)V", jboolean(JNI_FALSE));
  jobjectArray list = env->NewObjectArray(3, node, nullptr);
  env->SetObjectArrayElement(list, 0, frame);
  env->SetObjectArrayElement(list, 1, nut);
  env->SetObjectArrayElement(list, 2, hidden);
  ok("NodeModifier[]");
  jobject state = env->NewObject(tree, env->GetMethodID(tree, "<init>", "()V"));
  ok("TreeModifier");
  call(state, "setPerspectiveMode", "(Z)V", jboolean(JNI_TRUE));
  call(state, "setNodeModifiers", "([Lcom/halvern/core/NodeModifier;)V", list);

  Java_com_halvern_jquorserver_docserver_JDolvControlImpl_fileSet3DState(env, nullptr, handle, state);
  ok("fileSet3DState");
  EXPECT_NE(engine.mode0, DWORD(0x8));
  // The bolt under the frame: the frame's colour, no section of its own.
  auto bolt = For(engine, PAN_CTLM_SETATTRIBUTE, 2);
  ASSERT_EQ(bolt.size(), 1u);
  EXPECT_EQ(bolt[0].text, DOLV_ATTRIB_COLOUR);
  EXPECT_EQ(boost::any_cast<zeph::Color>(bolt[0].value), zeph::Color(255, 0, 0));
  EXPECT_TRUE(For(engine, PAN_CTLM_SETDISPLAYITEM, 2).empty());
  ASSERT_EQ(For(engine, PAN_CTLM_SETDISPLAYITEM, 1).size(), 1u);
  // The nut: the first of its modifiers, its colour key without a value.
  auto nutSent = For(engine, PAN_CTLM_SETATTRIBUTE, 3);
  ASSERT_EQ(nutSent.size(), 1u);
  EXPECT_EQ(nutSent[0].text, DOLV_ATTRIB_COLOUR);
  EXPECT_TRUE(nutSent[0].value.empty());

  Java_com_halvern_jquorserver_docserver_JDolvControlImpl_fileRestore3DState(env, nullptr, handle, 0);
  ok("fileRestore3DState");
  EXPECT_EQ(engine.mode0, DWORD(0x8));
  auto context = quor::ContextRegistry::Remove(handle);
  ASSERT_TRUE(context);
  EXPECT_FALSE(context->GetTreeModifier(false));
  control.Detach();
  context.reset();
  env->PopLocalFrame(nullptr);
}

// A 3D document's streaming metafile leaves the imported designs out: the
// top imported node of each is taken out of the model, nothing below it.
TEST(TreeModifierTest, AMetafileOfAModelLeavesTheImportsOut) {
  StartServer();
  FakeContext f;
  f.engine().hints = 0x400;
  f.engine().modelTree = [](CPanTreeInfo& root) {
    auto* page = new CPanTreeInfo("Model", 0, "PAGE");
    page->Add(new CPanTreeInfo("Own", 1));
    auto* import = new CPanTreeInfo("Design", 2);
    import->SetFlags(0x10000000);
    auto* inner = new CPanTreeInfo("Design part", 3);
    inner->SetFlags(0x10000000);
    import->Add(inner);
    page->Add(import);
    root.Add(page);
  };
  char temp[MAX_PATH] = {};
  PanGetTempPath(MAX_PATH, temp);
  const std::filesystem::path file = std::filesystem::path(temp) / "imports_test.mtf";
  std::filesystem::remove(file);
  EXPECT_TRUE(f.context().fileCreateMetafile(file.u16string()));
  std::vector<uint32_t> removed;
  for (const auto& e : f.engine().Log(PAN_CTLM_SHOWENTITY))
    if (e.w == 1 && e.action == 6) removed.push_back(e.target);
  EXPECT_EQ(removed, std::vector<uint32_t>{2});
  std::filesystem::remove(file);
}

}  // namespace
