// Model-tree states and 3D view states over a real engine control showing a
// small model: which nodes are stored, how applying brings them back, and the
// camera, model transform and section planes of a 3D state.
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ModelTreeInfo.h>
#include <ModelTreeState.h>
#include <ViewStateMngr.h>
#include <ctlbase/panattrib.h>
#include <ctlbase/panfilevalue.h>
#include <ctlbase/panmodel.h>
#include <gtest/gtest.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/entitytypes.h>
#include <win32/testapi.h>

#include <fstream>

#include "stubproxy.h"

namespace {

class ModelProxy : public StubProxy {
 public:
  using StubProxy::StubProxy;
  void SetPage(int page, BOOL reload) override { control->SetPage((UINT)page, reload); }
  void RefreshTransformTools() override { ++refreshed; }
  int refreshed = 0;
};

// Node ids of the model below and their indices in the tree:
// page 0; Plate 1 (id 1) with Slab 2 (2); Fasteners 3 (id 10) with Bolt A 4
// (id 11: Shank 5, Head 6) and Bolt B 7 (id 14: Shank 8, Head 9).
class ModelTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NyxTest_SetClockManual(TRUE);
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 300}, &parent, 1));
    std::ofstream("bolted.json") << R"({"kind": "vector", "model": {"name": "M",
      "definitions": {"Bolt": {"type": "part", "color": "#b0b0c0", "children": [
        {"name": "Shank", "cylinder": {"base": [0, 0, -6], "radius": 1, "height": 10}},
        {"name": "Head", "cylinder": {"base": [0, 0, 4], "radius": 2, "height": 2}}]}},
      "children": [
        {"type": "part", "name": "Plate", "color": "#4060a0", "children": [{"name": "Slab", "box": [0, 0, 0, 40, 30, 4]}]},
        {"type": "assembly", "name": "Fasteners", "children": [
          {"instance": "Bolt", "name": "Bolt A", "transform": {"translate": [6, 6, 0]}},
          {"instance": "Bolt", "name": "Bolt B", "transform": {"translate": [34, 6, 0]}}]}]}})";
    control.SetFile("bolted.json");
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> nodes;
    control.GetModelTreeInfo(&info, &nodes);
    for (const PAN_EntityRef& n : nodes) ids.push_back(uint32_t(n.first));
    ASSERT_EQ(ids.size(), 9u);
  }
  void TearDown() override {
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    NyxTest_SetClockManual(FALSE);
  }
  // The node at a tree index (1-based: index 0 is the page).
  PAN_EntityRef Node(int index) { return PAN_EntityRef(ids[size_t(index - 1)], nullptr); }

  CWnd parent;
  CDOLVControl control;
  ModelProxy proxy{&control};
  std::vector<uint32_t> ids;
};

TEST_F(ModelTreeTest, NodesAreStoredWhereTheyDepartFromTheirFileOrParentAndComeBack) {
  // A hidden bolt under a visible assembly: the bolt alone is stored.
  control.SetVisible(false, Node(7));
  CModelTreeState hidden;
  ASSERT_TRUE(hidden.Capture(&proxy));
  // Its bodies keep their own flags, which differ from the hidden bolt's.
  EXPECT_EQ(hidden.visibility, (std::map<uint32_t, int>{{7, 0}, {8, 1}, {9, 1}}));
  EXPECT_TRUE(hidden.colours.empty());
  EXPECT_TRUE(hidden.transforms.empty());
  EXPECT_TRUE(hidden.translucency.empty());
  EXPECT_TRUE(hidden.displayModes.empty());

  // The user then hides the assembly and shows the bolt: applying makes the
  // assembly visible again (its file value) and hides the bolt.
  control.SetVisible(false, Node(3));
  control.SetVisible(true, Node(7));
  ASSERT_TRUE(hidden.Apply(&proxy));
  EXPECT_TRUE(control.GetVisible(Node(3), 6));
  EXPECT_FALSE(control.GetVisible(Node(7), 6));
  EXPECT_TRUE(control.GetVisible(Node(4), 6));
  EXPECT_GT(proxy.refreshed, 0);
  control.SetVisible(true, Node(7));

  // A part recoloured with its body taking the colour: only the part is
  // stored; applying gives the body the part's colour again.
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  control.SetColor(red, Node(1));
  CModelTreeState coloured;
  ASSERT_TRUE(coloured.Capture(&proxy));
  EXPECT_EQ(coloured.colours, (std::map<uint32_t, uint32_t>{{1, red}}));
  for (int i = 1; i <= 9; ++i) control.SetColor(blue, Node(i));
  ASSERT_TRUE(coloured.Apply(&proxy));
  EXPECT_EQ(control.GetColor(Node(1), 6), red);
  EXPECT_EQ(control.GetColor(Node(2), 6), red);
  // The bolts had nothing stored: their file colours are back.
  for (int i = 3; i <= 9; ++i)
    EXPECT_EQ(control.GetColor(Node(i), 6), control.GetColor(Node(i), PAN_ATTRIB_TARGET_FILEVALUE)) << i;
  EXPECT_NE(control.GetColor(Node(5), 6), blue);

  // A moved bolt: its transform and those of its bodies (identity ones too).
  hmatrix moved{};
  CPanTransform::Translation(0, 0, 5).ToHMatrix(moved);
  control.SetTransform(PAN_TRANSFORM_USER, &moved, Node(4));
  CModelTreeState placed;
  ASSERT_TRUE(placed.Capture(&proxy));
  ASSERT_EQ(placed.transforms.size(), 3u);
  EXPECT_EQ(placed.transforms.at(4)[14], 5.0);
  EXPECT_EQ(placed.transforms.at(5)[14], 0.0);
  EXPECT_EQ(placed.transforms.count(6), 1u);
  hmatrix identity{};
  CPanTransform().ToHMatrix(identity);
  control.SetTransform(PAN_TRANSFORM_USER, &identity, Node(4));
  ASSERT_TRUE(placed.Apply(&proxy));
  hmatrix back{};
  control.GetTransform(PAN_TRANSFORM_USER, &back, Node(4));
  EXPECT_EQ(back.m[3][2], 5.0);
  EXPECT_TRUE(placed.IsSame(placed));
  EXPECT_FALSE(placed.IsSame(coloured));

  // Without a control nothing is captured or applied.
  ModelProxy none(nullptr);
  EXPECT_FALSE(placed.Capture(&none));
  EXPECT_FALSE(placed.Apply(&none));
  EXPECT_EQ(placed.transforms.size(), 3u);
}

TEST_F(ModelTreeTest, SectionPlanesOfNodesAreKeptByIndexAndSetAgain) {
  PAN_CtlDisplayItem plane{};
  plane.nID = ids[3];  // Bolt A, index 4
  plane.point = {0, 0, 2};
  plane.normal = {0, 0, 1};
  plane.nState = PAN_SECTION_ENABLED;
  plane.nFlags = PAN_SECTION_CUT | PAN_SECTION_SHADED;
  control.SetDisplayItem(plane);
  CModelTreeState state;
  ASSERT_TRUE(state.Capture(&proxy));
  ASSERT_EQ(state.sections.size(), 1u);
  EXPECT_EQ(state.sections[0].node, 4u);
  EXPECT_EQ(state.sections[0].second[2], 1.0);

  // Written and read back, the plane keeps its node, place and flags.
  CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
  const int n = state.Write(out);
  std::vector<uint8_t> bytes(out.GetBuffer(), out.GetBuffer() + n);
  CModelTreeState read;
  CPanMemoryStorage in(bytes.data(), n, 0, 0);
  ASSERT_EQ(read.Read(in), n);
  ASSERT_EQ(read.sections.size(), 1u);
  EXPECT_EQ(read.sections[0].node, 4u);
  EXPECT_EQ(read.sections[0].flags, state.sections[0].flags);
  EXPECT_EQ(read.sections[0].first, state.sections[0].first);
  EXPECT_EQ(read.sections[0].second, state.sections[0].second);

  // The plane is taken away by the user; applying the state sets it again.
  plane.nState = PAN_SECTION_REMOVE;
  plane.nFlags = PAN_SECTION_ALL;
  control.SetDisplayItem(plane);
  CModelTreeState bare;
  ASSERT_TRUE(bare.Capture(&proxy));
  EXPECT_TRUE(bare.sections.empty());
  ASSERT_TRUE(read.Apply(&proxy));
  CModelTreeState again;
  ASSERT_TRUE(again.Capture(&proxy));
  ASSERT_EQ(again.sections.size(), 1u);
  EXPECT_EQ(again.sections[0].node, 4u);
  EXPECT_EQ(again.sections[0].first[2], 2.0);
  EXPECT_EQ(again.sections[0].flags & PAN_SECTION_SHADED, unsigned(PAN_SECTION_SHADED));
  // Applying a state without planes takes the present ones away.
  ASSERT_TRUE(bare.Apply(&proxy));
  ASSERT_TRUE(again.Capture(&proxy));
  EXPECT_TRUE(again.sections.empty());
}

TEST_F(ModelTreeTest, AThreeDStateBringsBackCameraModelTransformAndNodes) {
  CViewStateMngr states(&proxy);
  PAN_CtlCamera camera{{50, -40, 60}, {20, 15, 2}, {0, 0, 1}};
  control.Request1122(reinterpret_cast<LPARAM>(&camera));
  hmatrix turned{};
  CPanTransform::RotationZ(30).Then(CPanTransform::Translation(2, 0, 0)).ToHMatrix(turned);
  control.SetTransform(PAN_TRANSFORM_MODEL, &turned, PAN_EntityRef(0, nullptr));
  control.SetVisible(false, Node(1));
  const int id = states.CaptureViewState(true);
  ASSERT_NE(id, -1);
  // Nothing moved: the same state, one more reference.
  EXPECT_EQ(states.CaptureViewState(true), id);
  EXPECT_EQ(states.GetState(id)->GetRefCount(), 2);

  PAN_CtlCamera other{{0, 0, 100}, {20, 15, 0}, {0, 1, 0}};
  control.Request1122(reinterpret_cast<LPARAM>(&other));
  hmatrix plain{};
  CPanTransform().ToHMatrix(plain);
  control.SetTransform(PAN_TRANSFORM_MODEL, &plain, PAN_EntityRef(0, nullptr));
  control.SetVisible(true, Node(1));
  const int moved = states.CaptureViewState(true);
  EXPECT_NE(moved, id);

  // The move takes the default 500 ms on the test clock and ends exactly on
  // the stored camera and transform.
  const DWORD t0 = ::GetTickCount();
  ASSERT_TRUE(states.ApplyViewState(id));
  EXPECT_GE(::GetTickCount() - t0, 500u);
  PAN_CtlCamera now{};
  control.Request1123(reinterpret_cast<LPARAM>(&now));
  EXPECT_NEAR(now.position.x, 50, 1e-9);
  EXPECT_NEAR(now.target.y, 15, 1e-9);
  EXPECT_NEAR(now.up.z, 1, 1e-9);
  hmatrix m{};
  control.GetTransform(PAN_TRANSFORM_MODEL, &m, PAN_EntityRef(0, nullptr));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], turned.m[r][c], 1e-9) << r << c;
  EXPECT_FALSE(control.GetVisible(Node(1), 6));
  EXPECT_TRUE(states.GetState(id)->IsSame(*states.GetState(moved)) == false);

  // Stored and read into a fresh set, the 3D state is the same state.
  CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
  const int n = states.Write(out);
  std::vector<uint8_t> bytes(out.GetBuffer(), out.GetBuffer() + n);
  CViewStateMngr fresh(&proxy);
  CPanMemoryStorage in(bytes.data(), n, 0, 0);
  ASSERT_EQ(fresh.Read(in), n);
  EXPECT_TRUE(fresh.GetState(id)->IsSame(*states.GetState(id)));

  // A state that shows nothing is not applied.
  ASSERT_TRUE(states.DeleteViewState(id));
  ASSERT_TRUE(states.DeleteViewState(id));
  EXPECT_EQ(states.GetState(id), nullptr);
  EXPECT_FALSE(states.ApplyViewState(id));
}

// A node without a name, of a type.
CPanTreeInfo* Unnamed(uint32_t id, const char* type) {
  auto* node = new CPanTreeInfo;
  node->SetID(id);
  node->SetType(type);
  return node;
}

TEST(ModelTreeIndexTest, NodesAreNumberedInWalkOrderAndNamedByKind) {
  // root > page(0) > [assembly(5) > [part(6) > body(7), part(8)], part(9) "Lid", group(0) > part(10), part(5)]
  CPanTreeInfo root;
  CPanTreeInfo* page = Unnamed(0, DOLV3D_ENTITY_TYPE_PAGE);
  root.Add(page);
  CPanTreeInfo* assembly = Unnamed(5, DOLV3D_ENTITY_TYPE_ASSEMBLY);
  page->Add(assembly);
  CPanTreeInfo* part = Unnamed(6, DOLV3D_ENTITY_TYPE_PART);
  assembly->Add(part);
  part->Add(Unnamed(7, DOLV3D_ENTITY_TYPE_BODY));
  assembly->Add(Unnamed(8, DOLV3D_ENTITY_TYPE_PART));
  page->Add(new CPanTreeInfo("Lid", 9, DOLV3D_ENTITY_TYPE_PART));
  CPanTreeInfo* group = Unnamed(0, "GROUP");
  page->Add(group);
  group->Add(Unnamed(10, DOLV3D_ENTITY_TYPE_PART));
  // The id 5 again: left out with its subtree, taking no index.
  CPanTreeInfo* again = Unnamed(5, DOLV3D_ENTITY_TYPE_PART);
  page->Add(again);
  again->Add(Unnamed(11, DOLV3D_ENTITY_TYPE_BODY));

  C3DModelTreeInfo tree(nullptr);
  tree.SetModelTree(&root);
  const std::map<uint32_t, uint32_t> expected{{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 7}};
  for (const auto& [id, index] : expected) {
    SCOPED_TRACE(id);
    uint32_t got = 99, back = 99;
    ASSERT_TRUE(tree.GetIndexFromID(id, got));
    EXPECT_EQ(got, index);
    ASSERT_TRUE(tree.GetIDFromIndex(index, back));
    EXPECT_EQ(back, id);
  }
  uint32_t none = 0;
  EXPECT_FALSE(tree.GetIndexFromID(11, none)) << "below a repeated id";
  EXPECT_FALSE(tree.GetIDFromIndex(6, none)) << "a node without an id has an index but no id";
  EXPECT_EQ(tree.GetNodeCount(), 8);
  EXPECT_EQ(tree.GetIDs(), (std::vector<uint32_t>{5, 6, 7, 8, 9, 10}));

  // Unnamed parts count from 0 in walk order; a name of its own wins.
  const std::map<uint32_t, std::string> names{
      {0, "Page 1"}, {5, "Assembly 0"}, {6, "Part 0"}, {7, "Body 0"}, {8, "Part 1"}, {9, "Lid"}, {10, "Part 2"}};
  for (const auto& [id, name] : names) EXPECT_EQ(tree.GetNodeName(int(id)), name) << id;

  // The index is kept until the model changes.
  page->Add(Unnamed(12, DOLV3D_ENTITY_TYPE_PART));
  EXPECT_EQ(tree.GetIndexFromID(12), -1);
  tree.Invalidate();
  EXPECT_EQ(tree.GetIndexFromID(12), 8);
  EXPECT_EQ(tree.GetNodeName(12), "Part 3");
}

TEST(ModelTreeIndexTest, TheNamerRemembersTheNameOfAContainerWithOneChild) {
  C3DNodeNamer namer(nullptr);
  CPanTreeInfo single;
  single.SetType(DOLV3D_ENTITY_TYPE_ASSEMBLY);
  single.Add(Unnamed(2, DOLV3D_ENTITY_TYPE_PART));
  EXPECT_EQ(namer.GetNodeName(single), "Assembly 0");
  EXPECT_EQ(namer.GetSingleChildName(), "Assembly 0");
  CPanTreeInfo* other = Unnamed(3, "SOMETHING");
  EXPECT_EQ(namer.GetNodeName(*other), "Entity 0");
  EXPECT_EQ(namer.GetSingleChildName(), "");
  delete other;
}

}  // namespace
