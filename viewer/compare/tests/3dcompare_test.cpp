// The 3D compare: path keys, node pairing and compare states of two
// models in one engine window, the display modes, the node translation of
// the control and the node sets.
#include <3DComControl.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>
#include <gtest/gtest.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/entitytypes.h>

#include <memory>
#include <set>

using namespace ctlbase;

namespace {

// Answers true to each progress report, so a load started from a test is not stopped halfway and
// needs no window to report to.
class Quiet : public LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};

// A parse error is recorded with EXPECT rather than ASSERT, because gtest's fatal assertions need
// a function returning void. The test is then marked failed, with the loader's reason, but the
// document is still returned and the caller goes on.
std::shared_ptr<Document> Json(const std::string& text) {
  auto doc = std::make_shared<Document>();
  Quiet q;
  std::string why;
  EXPECT_EQ(LoadJsonDocument(text, ".", q, *doc, &why), PAN_ERR_NONE) << why;
  return doc;
}

// An unnamed assembly of two unnamed parts; a part that moves, one whose
// properties change, one whose body's mesh is stored moved but lies where
// it did, and (second model) a part of its own.
const char* kFirst = R"({"model": {"name": "Rig", "children": [
  {"type": "assembly", "children": [
    {"type": "part", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]},
    {"type": "part", "children": [{"type": "body", "name": "B", "box": [2, 0, 0, 3, 1, 1]}]}]},
  {"type": "part", "name": "Moved", "children": [{"type": "body", "name": "M", "box": [0, 3, 0, 1, 4, 1]}]},
  {"type": "part", "name": "Props", "properties": {"Material": "Steel", "Mass": "2"},
   "children": [{"type": "body", "name": "P", "box": [0, 6, 0, 1, 7, 1]}]},
  {"type": "part", "name": "Rebased", "children": [{"type": "body", "name": "R", "box": [5, 0, 0, 6, 1, 1]}]}]}})";
// Differences from the first model: the part holding B is gone, Moved is shifted by 10 in x, Props
// gains Finish, and New is added. R's mesh is stored at x 0..1 under a translation of 5, so it
// still covers 5..6 as in the first model. The expected flags, body states and extents below
// follow from these numbers; a changed box here changes them too.
const char* kSecond = R"({"model": {"name": "Rig", "children": [
  {"type": "assembly", "children": [
    {"type": "part", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]}]},
  {"type": "part", "name": "Moved", "transform": {"translate": [10, 0, 0]},
   "children": [{"type": "body", "name": "M", "box": [0, 3, 0, 1, 4, 1]}]},
  {"type": "part", "name": "Props", "properties": {"Material": "Steel", "Mass": "2", "Finish": "Painted"},
   "children": [{"type": "body", "name": "P", "box": [0, 6, 0, 1, 7, 1]}]},
  {"type": "part", "name": "Rebased", "children": [
    {"type": "body", "name": "R", "transform": {"translate": [5, 0, 0]}, "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "New", "children": [{"type": "body", "name": "N", "box": [0, 9, 0, 1, 10, 1]}]}]}})";

// Path -> node of a tree, as the node map keys them.
std::map<std::string, CPanTreeInfo*> Paths(C3DCompareNodeMap& map, CPanTreeInfo* root) {
  // The prefix starts empty and keys are joined without a separator, so a node's path is the keys
  // of its ancestors followed by its own, as in "Rig 1Moved 1M 1".
  C3DCompareNodeMap::PathTable paths;
  map.BuildPathMaps(root, std::string(), paths, nullptr);
  return paths;
}

// Holds one control with the first model loaded. The second is opened only by Compare(), so a test
// has no compare tree before it calls that.
class Compare3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    // Both documents are registered before a file is set, since the control finds them by these
    // names.
    RegisterDocument("mem:first3d", Json(kFirst));
    RegisterDocument("mem:second3d", Json(kSecond));
    control = std::make_unique<C3DComControl>();
    control->Create3D(RECT{0, 0, 300, 200}, &parent, 100, nullptr, nullptr, FALSE);
    control->SetFile("mem:first3d", 0xFFFF);
    control->ReloadFileInfo();
  }
  // Taken down in the reverse order of SetUp: the control's window goes while its parent still
  // exists, the object is released next, and the engine library is freed last, when no window uses
  // it.
  void TearDown() override {
    control->SetClosing(TRUE);
    control->DestroyWindow();
    control.reset();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // Opens the second model and builds the compare tree; its page node.
  CPanTreeInfo* Compare() {
    // An earlier compare is dropped first, so the second model is opened into a clean state.
    // RebuildTrees then pairs the nodes and returns the compare tree, whose first child is the
    // page node. The result is null when no tree was built, so callers assert on it before going
    // on.
    control->ResetCompareState();
    EXPECT_TRUE(control->OpenCompareFile("mem:second3d", 1));
    CPanTreeInfo* tree = control->GetCompareState()->RebuildTrees(control->GetSafeHwnd(), nullptr, nullptr);
    return tree ? tree->GetAt(0) : nullptr;
  }
  CWnd parent;
  std::unique_ptr<C3DComControl> control;
};

// Builds a tree by hand and keys it without any control. Unnamed nodes take their type as label,
// and the number counts siblings of the same label: the two parts become "Part 1" and "Part 2",
// while Bolt starts its own count at 1.
TEST(Compare3DPathTest, UnnamedSiblingsAreNumberedAndEqualKeysStillPairEveryNode) {
  CPanTreeInfo root;
  auto* page = new CPanTreeInfo(std::string(), 1, DOLV3D_ENTITY_TYPE_PAGE);
  root.Add(page);
  auto* assembly = new CPanTreeInfo(std::string(), 2, DOLV3D_ENTITY_TYPE_ASSEMBLY);
  page->Add(assembly);
  assembly->Add(new CPanTreeInfo(std::string(), 3, DOLV3D_ENTITY_TYPE_PART));
  assembly->Add(new CPanTreeInfo(std::string(), 4, DOLV3D_ENTITY_TYPE_PART));
  assembly->Add(new CPanTreeInfo("Bolt", 5, DOLV3D_ENTITY_TYPE_PART));
  // The type is the PMI prefix plus a kind, yet the expected key is just "PMI 1": the kind does
  // not enter the path.
  auto* pmi = new CPanTreeInfo(std::string(), 6, std::string(DOLV3D_ENTITY_TYPE_PMI_PREFIX) + "NOTE");
  assembly->Add(pmi);
  // Both nodes share name and unique key. The unique key takes the place of the name and bears no
  // number the first time; the second node gets "K 2", as otherwise it would overwrite the first
  // in the map.
  for (uint32_t id : {7u, 8u}) {
    auto* keyed = new CPanTreeInfo("Keyed", id, DOLV3D_ENTITY_TYPE_PART);
    keyed->SetUniqueKey("K");
    assembly->Add(keyed);
  }
  C3DCompareNodeMap map(nullptr, nullptr);
  auto paths = Paths(map, &root);
  std::map<std::string, uint32_t> ids;
  // Nodes are reduced to their ids so that the whole map can be compared at once. A surplus path,
  // such as one for the root, would fail the test as well as a missing one.
  for (const auto& [path, node] : paths) ids[path] = node->GetID();
  const std::map<std::string, uint32_t> expected = {
      {"Page 1", 1},
      {"Page 1Assembly 1", 2},
      {"Page 1Assembly 1Part 1", 3},
      {"Page 1Assembly 1Part 2", 4},
      {"Page 1Assembly 1Bolt 1", 5},
      {"Page 1Assembly 1PMI 1", 6},
      {"Page 1Assembly 1K", 7},
      {"Page 1Assembly 1K 2", 8},  // a second equal key is not left out of the matching
  };
  EXPECT_EQ(ids, expected);
}

TEST_F(Compare3DTest, PairsAreComparedAndTheCompareTreeCarriesTheirStates) {
  CPanTreeInfo* page = Compare();
  ASSERT_NE(page, nullptr);
  C3DCompareNodeMap* map = control->GetCompareState()->GetNodeMap();
  ASSERT_NE(map, nullptr);
  auto paths = Paths(*map, map->GetCompareTree());
  // Reports an unknown path as a failure and returns null, so the table below can run through its
  // remaining cases.
  auto node = [&](const std::string& path) -> CPanTreeInfo* {
    auto it = paths.find(path);
    EXPECT_NE(it, paths.end()) << path;
    return it == paths.end() ? nullptr : it->second;
  };
  // The compare state is one value within the bits 0xF00, not a set of flags: 0x300 stands for
  // changed properties, not for 0x100 and 0x200 together. A missing node gives 0xFFFF, which no
  // case expects.
  auto state = [&](const std::string& path) {
    CPanTreeInfo* n = node(path);
    return n ? n->GetFlags() & 0xF00 : 0xFFFFu;
  };
  const std::string top = "Rig 1";
  // States by example: 0x100 is in the first model only, 0x200 in the second only, 0x300 has other
  // attributes, 0x400 has moved and 0x800 is equal. A state describes the node relative to its
  // parent, so body M stays 0x800 although its part is 0x400.
  struct Case {
    std::string path;
    uint32_t flags;
  } cases[] = {
      {top + "Assembly 1Part 1", 0x800},
      {top + "Assembly 1Part 1A 1", 0x800},
      {top + "Assembly 1Part 2", 0x100},  // the second model has one unnamed part only
      {top + "Assembly 1Part 2B 1", 0x100},
      {top + "Moved 1", 0x400},
      {top + "Moved 1M 1", 0x800},  // the same place in its part
      {top + "Props 1", 0x300},
      {top + "Rebased 1R 1", 0x800},
      {top + "New 1", 0x200},
      {top + "New 1N 1", 0x200},
  };
  for (const auto& c : cases) EXPECT_EQ(state(c.path), c.flags) << c.path;
  // The added part hangs once in the compare tree, under the page node.
  int news = 0;
  for (int i = 0; i < page->GetSize(); ++i) news += page->GetAt(i)->GetName() == "New";
  EXPECT_EQ(news, 1);

  // An attribute only the second model has.
  C3DNodeCompareRecord record;
  // The entry is looked up by the id of the compare tree's node. Material and Mass are the same in
  // both models, so Finish is the one difference and the changed and removed lists stay empty.
  ASSERT_TRUE(control->GetNodeEntry(node(top + "Props 1")->GetID(), record));
  EXPECT_EQ(record.bAttributesEqual, 0);
  EXPECT_EQ(record.addedAttributes, std::vector<std::string>{"Finish"});
  EXPECT_TRUE(record.changedAttributes.empty());
  EXPECT_TRUE(record.removedAttributes.empty());

  // Body states: the same, a body of a moved part, the re-based mesh that
  // lies where it did after the reported motion, first and second only.
  const auto& bodies = map->GetBodyStates();
  // Gives -1 for a node without a body state, which keeps it apart from 0, the state of an
  // unchanged body.
  auto bodyState = [&](const std::string& path) {
    CPanTreeInfo* n = node(path);
    auto it = n ? bodies.find(n->GetID()) : bodies.end();
    return it == bodies.end() ? -1 : int(it->second);
  };
  EXPECT_EQ(bodyState(top + "Assembly 1Part 1A 1"), 0);
  // Unlike the tree state, the body state counts the place in the whole model: M is equal within
  // its part but lies 10 further along x, hence 3.
  EXPECT_EQ(bodyState(top + "Moved 1M 1"), 3);
  EXPECT_EQ(bodyState(top + "Rebased 1R 1"), 0);
  EXPECT_EQ(bodyState(top + "Assembly 1Part 2B 1"), 1);
  EXPECT_EQ(bodyState(top + "New 1N 1"), 2);
  ASSERT_TRUE(control->GetNodeEntry(node(top + "Rebased 1R 1")->GetID(), record));
  // The stored meshes differ by 5 in x, so the transform that makes them identical is no identity.
  // The node's own translation makes up for it, and the placement still counts as equal.
  EXPECT_FALSE(PanTransformIsIdentity(record.identicalTransform, 1));
  EXPECT_EQ(record.bLocalPlacementEqual, 1);
}

TEST_F(Compare3DTest, CompareTreeNodesReachTheirMatchesInEachModel) {
  CPanTreeInfo* page = Compare();
  ASSERT_NE(page, nullptr);
  C3DCompareState* state = control->GetCompareState();
  auto paths = Paths(*state->GetNodeMap(), state->GetNodeMap()->GetCompareTree());
  // The ids used from here on are those of the compare tree; at() throws on a missing path and so
  // ends the test there.
  const uint32_t both = paths.at("Rig 1Moved 1")->GetID();
  const uint32_t added = paths.at("Rig 1New 1")->GetID();
  uint32_t first = 0, second = 0;
  ASSERT_TRUE(state->GetMatchedNode1(both, first));
  ASSERT_TRUE(state->GetMatchedNode2(both, second));
  EXPECT_EQ(first, both) << "the compare tree is a copy of the first model's";
  EXPECT_NE(second, both);
  uint32_t out = 0;
  EXPECT_FALSE(state->GetMatchedNode1(added, out));
  ASSERT_TRUE(state->GetMatchedNode2(added, out));
  EXPECT_EQ(out, added);
  uint32_t found = 0;
  // The way back: an id of the second model leads to the compare tree's node, as a pick in that
  // model needs.
  ASSERT_TRUE(control->FindNodeByMatch(second, found));
  EXPECT_EQ(found, both);

  // Hiding a node hides both models' nodes; one only in the second model
  // reaches that model alone.
  test::ClearMessageLog(control->GetSafeHwnd());
  auto writes = [&] { return test::AttributeWrites(control->GetSafeHwnd()); };
  // Counts are taken relative to this value. The node in both models adds two attribute writes,
  // one for each model's node; the added one has no match in the first model and adds a single
  // write.
  size_t before = writes().size();
  control->SetVisible(false, PAN_EntityRef(both, nullptr));
  EXPECT_EQ(writes().size(), before + 2);
  control->SetVisible(false, PAN_EntityRef(added, nullptr));
  EXPECT_EQ(writes().size(), before + 3);
}

TEST_F(Compare3DTest, EntityPairsOfBothModelsMergeUnderCompareTreeNodes) {
  ASSERT_NE(Compare(), nullptr);
  C3DCompareState* state = control->GetCompareState();
  auto paths = Paths(*state->GetNodeMap(), state->GetNodeMap()->GetCompareTree());
  const std::string top = "Rig 1";
  // Below the unnamed assembly: the first model holds two parts, the second
  // one of them; the shared part and its body come once each.
  DOLV_EntityListRequest request{paths.at(top + "Assembly 1")->GetID(), nullptr, 0, 0, 0, nullptr};
  control->GetEntityPairs(request);
  ASSERT_NE(request.hList, nullptr);
  std::vector<uint32_t> ids;
  const auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(request.hList));
  for (int32_t i = 0; i < request.nCount; ++i) ids.push_back(items[i].nId);
  // The ids were copied out above, as the items can't be read once the memory is unlocked and
  // freed.
  GlobalUnlock(request.hList);
  GlobalFree(request.hList);
  std::set<uint32_t> unique(ids.begin(), ids.end());
  // Equal sizes mean that no id came twice. Part 1 and its body exist in both models, so without
  // merging they would be listed under two ids or repeated.
  EXPECT_EQ(unique.size(), ids.size());
  for (const char* below : {"Assembly 1Part 1", "Assembly 1Part 1A 1", "Assembly 1Part 2", "Assembly 1Part 2B 1"})
    EXPECT_TRUE(unique.count(paths.at(top + below)->GetID())) << below;
  // A part only in the second model answers its own body, as a compare
  // node; no node: the plain query.
  request = {paths.at(top + "New 1")->GetID(), nullptr, 0, 0, 0, nullptr};
  control->GetEntityPairs(request);
  ASSERT_NE(request.hList, nullptr);
  items = static_cast<const DOLV_EntityItem*>(GlobalLock(request.hList));
  bool body = false;
  for (int32_t i = 0; i < request.nCount; ++i) body = body || items[i].nId == paths.at(top + "New 1N 1")->GetID();
  GlobalUnlock(request.hList);
  GlobalFree(request.hList);
  EXPECT_TRUE(body);
}

TEST_F(Compare3DTest, DisplayModesSendTheRequestAndModeThreeSendsNothing) {
  ASSERT_NE(Compare(), nullptr);
  HWND h = control->GetSafeHwnd();
  test::ClearMessageLog(h);
  // One request message goes out when the mode changes to 2. Setting 2 again succeeds without a
  // second message, and mode 3 is stored without sending, so the count stays at 1 throughout.
  EXPECT_TRUE(control->SetCompareMode(2));
  EXPECT_EQ(test::CountMessages(h, PAN_CTLM_GRAPHICALCOMPARE3D), 1);
  C3DCompareState* state = control->GetCompareState();
  EXPECT_EQ(state->GetRequest().GetDisplayMode(), 2);
  EXPECT_EQ(state->GetRequest().GetBodyStates(), state->GetNodeMap()->GetBodyStates());
  EXPECT_EQ(state->GetRequest().GetFirstNodes(), state->GetList(2));
  EXPECT_TRUE(control->SetCompareMode(2));  // already there
  EXPECT_EQ(test::CountMessages(h, PAN_CTLM_GRAPHICALCOMPARE3D), 1);
  EXPECT_TRUE(control->SetCompareMode(3));
  EXPECT_EQ(test::CountMessages(h, PAN_CTLM_GRAPHICALCOMPARE3D), 1);
  EXPECT_EQ(control->GetCompareMode(), 3);
  EXPECT_TRUE(state->GetCompareExtents(h, 3).IsEmpty());

  // The extents of each model, and of both.
  CPanRange first = state->GetCompareExtents(h, 0), second = state->GetCompareExtents(h, 1),
            both = state->GetCompareExtents(h, 2);
  EXPECT_NEAR(first.high.x, 6, 1e-9);
  EXPECT_NEAR(second.high.x, 11, 1e-9) << "the moved part";
  EXPECT_NEAR(second.high.y, 10, 1e-9) << "the added part";
  EXPECT_NEAR(both.high.x, 11, 1e-9);
  EXPECT_NEAR(both.low.x, 0, 1e-9);
}

TEST_F(Compare3DTest, NodeSetsRestrictTheTreesAndAMissingSetClearsBoth) {
  ASSERT_NE(Compare(), nullptr);
  C3DCompareState* state = control->GetCompareState();
  CPanTreeInfo* firstPage = state->GetFirstTree()->GetAt(0);
  CPanTreeInfo* secondPage = state->GetSecondTree()->GetAt(0);
  ASSERT_EQ(firstPage->GetSize(), 4);
  ASSERT_EQ(secondPage->GetSize(), 5) << "the imported model's nodes sit under the page node";
  // Index 1 is Moved in both trees. The two models number their nodes separately, so each set
  // takes its id from its own tree.
  std::vector<uint32_t> set1{firstPage->GetAt(1)->GetID()}, set2{secondPage->GetAt(1)->GetID()}, none;
  control->SetNodeSets(0, &set1, &set2);
  EXPECT_EQ(control->GetNodeSet1(), set1);
  CPanTreeInfo info;
  // The page node is kept as the parent although it is in neither set; of its children just Moved
  // remains, still with its moved state.
  control->GetModelTree(&info, 0);
  ASSERT_EQ(info.GetSize(), 1);
  CPanTreeInfo* page = info.GetAt(0);
  ASSERT_EQ(page->GetSize(), 1);
  EXPECT_EQ(page->GetAt(0)->GetName(), "Moved");
  EXPECT_EQ(page->GetAt(0)->GetFlags() & 0xF00, 0x400u);
  EXPECT_TRUE(state->IsRestricted());
  EXPECT_TRUE(state->IsTreeChanged());
  // The first set is filled, yet it is cleared too: one empty set is enough to lift the
  // restriction on both sides.
  control->SetNodeSets(0, &set1, &none);
  EXPECT_TRUE(control->GetNodeSet1().empty());
  EXPECT_TRUE(control->GetNodeSet2().empty());
}

TEST_F(Compare3DTest, ResettingRemovesTheSecondModelFromTheDocument) {
  ASSERT_NE(Compare(), nullptr);
  // A root id other than 0 shows that the second model was brought into the first one's document,
  // which is what the reset has to undo.
  ASSERT_NE(control->GetCompareState()->GetImportedRoot(), 0u);
  PAN_CtlFileInfo info{};
  control->GetSecondFileInfo(info);
  EXPECT_EQ(info.nPages, 1);
  EXPECT_EQ(control->GetModelFileName(false), "mem:second3d");
  control->ResetCompareState();
  EXPECT_FALSE(control->IsModelLoaded());
  CPanTreeInfo tree;
  // The qualified call runs the base control's version and so lists what the document itself
  // holds. Four children are the first model's assembly, Moved, Props and Rebased; a leftover
  // import would add to them.
  control->CDOLVControl::GetModelTree(&tree, 0);
  ASSERT_NE(tree.GetAt(0), nullptr);
  EXPECT_EQ(tree.GetAt(0)->GetSize(), 4) << "only the first model's nodes";
}

}  // namespace
