// Rows of the model tab beyond the plain tree: PMI annotations under the
// list filter and the visibility map, and the compare states of a compare
// tree.
#include <fstream>
#include <functional>

#include "model3d_fixture.h"

namespace {

// A plate with a note, a dimension and a saved view.
constexpr const char* kAnnotated = R"({"model": {"children": [
  {"type": "part", "name": "Plate", "children": [
    {"type": "body", "name": "Slab", "box": [0, 0, 0, 10, 10, 1]},
    {"type": "pmi", "name": "Note A", "pmiType": "note"},
    {"type": "pmi", "name": "Size", "pmiType": "dimension"},
    {"type": "pmi", "name": "Saved", "pmiType": "view"}]}]}})";

// A panel that keeps what the compare rows were added with.
class CCompareRows : public CRecordingTree {
 public:
  using CRecordingTree::CRecordingTree;
  // Keeps the state by item id and then forwards, so the panel still gets its row. A second add of
  // the same id overwrites the first state.
  void Add3DComItem(TREEID id, LPCSTR text, int row, int level, int unused, int itemId, int shown,
                    Nyx_ComTreeNodeState state) override {
    states[itemId] = state;
    CRecordingTree::Add3DComItem(id, text, row, level, unused, itemId, shown, state);
  }
  void AddComPMIItem(TREEID id, LPCSTR text, int row, int level, int unused, int itemId, ULONG pmiType, int shown,
                     Nyx_ComTreeNodeState state) override {
    states[itemId] = state;
    // A list, not a map, so a PMI row added twice would show up in the count.
    pmiRows.push_back(itemId);
    CRecordingTree::AddComPMIItem(id, text, row, level, unused, itemId, pmiType, shown, state);
  }
  std::map<int, int> states;
  std::vector<int> pmiRows;
};

// An engine whose model tree carries compare states by node name.
class CComparedControl : public CDOLVControl {
 public:
  // Node names mapped to a compare state. A name that is not in the map keeps the flags the engine
  // gave it.
  std::map<std::string, int> states;
  // Lets the base class build the tree first and then writes the states into its nodes, since
  // before that call there are no nodes to mark.
  void GetModelTree(CPanTreeInfo* info, int mode) override {
    CDOLVControl::GetModelTree(info, mode);
    // Held in a std::function because the lambda calls itself for the children.
    std::function<void(CPanTreeInfo*)> mark = [&](CPanTreeInfo* n) {
      if (!n) return;
      auto it = states.find(n->GetName());
      // The state sits in bits 8 to 10: flags 0x712 with state 3 become 0x012 | 0x300 = 0x312. The
      // other flag bits stay. A state above 7 would run past the cleared bits.
      if (it != states.end()) n->SetFlags((n->GetFlags() & ~0x700u) | (uint32_t(it->second) << 8));
      for (int i = 0; i < n->GetSize(); ++i) mark(n->GetAt(i));
    };
    // Marking starts at the children of info, so info itself keeps its flags; a null info is
    // skipped.
    for (int i = 0; info && i < info->GetSize(); ++i) mark(info->GetAt(i));
  }
};

}  // namespace

TEST_F(Model3DTest, PmiRowsFollowTheListFilterAndTheVisibilityMap) {
  const std::string file = (dir / "annotated.json").string();
  // The temporary stream closes at the end of this statement, so the file is complete before
  // SetFile reads it.
  std::ofstream(file) << kAnnotated;
  CDOLVControl annotated;
  ASSERT_TRUE(annotated.Create(RECT{0, 0, 100, 100}, &parent, 3));
  annotated.SetFile(file.c_str());
  ASSERT_EQ(annotated.GetError(), 0);
  // The view now points at a local control, so it must get the fixture's control back before this
  // test ends.
  view.control = &annotated;
  std::map<std::string, int> ids;
  {
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> refs;
    annotated.GetModelTreeInfo(&info, &refs);
    for (const PAN_EntityRef& r : refs) {
      char name[256] = "";
      annotated.GetName(name, PAN_EntityRef(r.first, nullptr));
      ids[name] = int(r.first);
    }
  }
  // Checked first because ids[...] would quietly insert 0 for a missing name, and the lookups
  // below would then ask for node 0.
  ASSERT_TRUE(ids.count("Note A") && ids.count("Size") && ids.count("Saved"));

  // Notes (kind 9) not listed; dimensions (kind 4) hidden, notes shown.
  const C3DModelTree::PmiFilter filter{{9, false}};
  const C3DModelTree::PmiVisibility visibility{{4, 0}, {9, 1}};
  tree->m_nPage = 0;
  tree->Refresh(TRUE, &filter, &visibility);
  EXPECT_TRUE(tree->m_bHasPmi);
  // A negative index means that the panel has no row for this item.
  EXPECT_LT(panel->GetIndex_fromItemID(ids["Note A"], TREE_MODELS), 0) << "not listed";
  const int size = panel->GetIndex_fromItemID(ids["Size"], TREE_MODELS);
  ASSERT_GE(size, 0);
  EXPECT_EQ(panel->GetNodeState(size, 0), 0);
  EXPECT_FALSE(annotated.GetVisible(PAN_EntityRef(uint32_t(ids["Size"]), nullptr), 6)) << "hidden as the map says";
  EXPECT_TRUE(annotated.GetVisible(PAN_EntityRef(uint32_t(ids["Note A"]), nullptr), 6)) << "unlisted, still shown";
  EXPECT_GE(panel->GetIndex_fromItemID(ids["Saved"], TREE_MODELS), 0) << "views are listed by default";

  // Without maps every annotation is listed as the engine shows it.
  tree->m_nPage = 0;
  tree->Refresh(TRUE);
  EXPECT_GE(panel->GetIndex_fromItemID(ids["Note A"], TREE_MODELS), 0);
  // The dimension is still unchecked without a map: the first refresh hid it in the engine itself,
  // and this one reads that back.
  EXPECT_EQ(panel->GetNodeState(panel->GetIndex_fromItemID(ids["Size"], TREE_MODELS), 0), 0);
  view.control = &control;
  annotated.DestroyWindow();
}

TEST_F(Model3DTest, CompareRowsCarryTheCompareStateOfTheirNodes) {
  const std::string file = (dir / "annotated.json").string();
  std::ofstream(file) << kAnnotated;
  CComparedControl compared;
  // "Note A" and "Saved" are left out on purpose; the note must come out as unchanged.
  compared.states = {{"Plate", NYX_COMTREE_MODIFIED}, {"Slab", NYX_COMTREE_ADDED}, {"Size", NYX_COMTREE_REMOVED}};
  ASSERT_TRUE(compared.Create(RECT{0, 0, 100, 100}, &parent, 4));
  compared.SetFile(file.c_str());
  ASSERT_EQ(compared.GetError(), 0);
  CCompareRows rows(TREEMODE_3D_COMPARE);
  rows.CreateTree(frame);
  rows.AddTab(TREE_MODELS);
  view.control = &compared;
  // The panel is a local object too, so the fixture's own panel goes back in below, before rows is
  // destroyed.
  tree->SetPanel(&rows);
  tree->m_nPage = 0;
  tree->Refresh(TRUE);

  std::map<std::string, int> byName;
  // The rows were recorded by id, so the engine is asked for each name to compare by name.
  for (const auto& [id, state] : rows.states) {
    char name[256] = "";
    compared.GetName(name, PAN_EntityRef(uint32_t(id), nullptr));
    byName[name] = state;
  }
  EXPECT_EQ(byName["Plate"], NYX_COMTREE_MODIFIED);
  EXPECT_EQ(byName["Slab"], NYX_COMTREE_ADDED);
  EXPECT_EQ(byName["Size"], NYX_COMTREE_REMOVED) << "a PMI row";
  EXPECT_EQ(byName["Note A"], NYX_COMTREE_UNCHANGED);
  // Note, dimension and view: with no filter passed, the saved view counts as well.
  EXPECT_EQ(rows.pmiRows.size(), 3u) << "the annotations as compare PMI rows";
  tree->SetPanel(panel);
  view.control = &control;
  compared.DestroyWindow();
}
