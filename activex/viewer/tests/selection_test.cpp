// The control view's selections: the ECAD selection the host's entities
// make, zoom to it and net connectivity, the 3D selection reported to the
// host, the 3D tree panel's rows, and what a new file ends.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <EcadSelector.h>
#include <Snap3D.h>
#include <convcore.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>

#include <set>

#include "CrossProbeX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

class Selections : public ViewerControl {
 protected:
  CNyxXView* View() { return Control().ActiveView(); }
  tagPAN_Rect Extents() {
    tagPAN_Rect r{};
    View()->Engine()->GetViewExtents(r);
    return r;
  }
  static bool Same(const tagPAN_Rect& a, const tagPAN_Rect& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
  }
  std::set<std::string> SelectedKeys() {
    std::set<std::string> keys;
    if (CEcadSelector* s = View()->GetEcadSelector())
      for (const IVecEntityPtr& e : s->GetSelection()) keys.insert(CEcadSelector::MakeEntityKey(e));
    return keys;
  }
  void Pick(uint32_t node) {
    View()->Engine()->HighlightNode(2, node);
    SorvanoXEngineNotify(View()->EngineWindow(), PAN_CTLN_PICKDONE, 0, 0);
  }
};

const std::string kExamples = std::string(NYX_SOURCE_DIR) + "/examples/";

// A snap that never hits: only its life matters here.
struct IdleSnap : CSnap {
  bool HitTest(int, int, UINT) override { return false; }
};

TEST_F(Selections, TheHostsEntitiesBecomeTheEcadSelectionThatZoomSelectedAndNetConnectivityUse) {
  Open(kExamples + "amp_board.json");
  ASSERT_EQ(Call("AddCrossProbeEntity", {Variant("COMPINST"), Variant("J1")}), S_OK);
  EXPECT_EQ(SelectedKeys(), std::set<std::string>{"COMPINST#J1"});
  ASSERT_EQ(Call("ZoomFit"), S_OK);
  const tagPAN_Rect whole = Extents();
  ASSERT_EQ(Call("ZoomSelected"), S_OK);
  // J1 spans (4, 16)-(8, 24) on a 60 by 40 board.
  const tagPAN_Rect zoomed = Extents();
  EXPECT_LT(zoomed.max.x - zoomed.min.x, (whole.max.x - whole.min.x) / 2);
  EXPECT_TRUE(zoomed.min.x <= 4 && zoomed.max.x >= 8 && zoomed.min.y <= 16 && zoomed.max.y >= 24)
      << zoomed.min.x << " " << zoomed.min.y << " " << zoomed.max.x << " " << zoomed.max.y;
  // The connector's nets take its place.
  ASSERT_EQ(Call("ShowNetConnectivity"), S_OK);
  EXPECT_EQ(SelectedKeys(), (std::set<std::string>{"NET#GND", "NET#IN"}));
  ASSERT_EQ(Call("ClearCrossProbeEntities"), S_OK);
  EXPECT_EQ(View()->GetEcadSelectionCount(), 0);
  // Without a selection ZoomSelected leaves the view alone.
  ASSERT_EQ(Call("ZoomFit"), S_OK);
  ASSERT_EQ(Call("ZoomSelected"), S_OK);
  EXPECT_TRUE(Same(Extents(), whole));

  // A plain drawing has no selection of either kind: nothing moves.
  Open(kExamples + "plan.json");
  const tagPAN_Rect plan = Extents();
  ASSERT_EQ(Call("ZoomSelected"), S_OK);
  ASSERT_EQ(Call("ShowNetConnectivity"), S_OK);
  EXPECT_TRUE(Same(Extents(), plan));
}

TEST_F(Selections, AClickOnADesignSelectsItsEntityAndTellsTheHost) {
  Open(kExamples + "amp_board.json");
  CDOLVControl* engine = View()->Engine();
  // J1's first pin lies at (6, 22) on the board.
  tagPAN_Point pin{6, 22, 0};
  engine->WorldToClient(pin);
  const int x = int(pin.x), y = int(pin.y);
  View()->PickEcadEntity(0, x, y);
  ASSERT_EQ(View()->GetEcadSelectionCount(), 1);
  const std::set<std::string> first = SelectedKeys();
  EXPECT_FALSE(events.empty());
  for (const std::string& e : events) EXPECT_EQ(e, "21 0");
  // Control on the same entity takes it out; a plain click on nothing
  // empties, a Shift click on nothing keeps.
  View()->PickEcadEntity(MK_CONTROL, x, y);
  EXPECT_EQ(View()->GetEcadSelectionCount(), 0);
  View()->PickEcadEntity(0, x, y);
  View()->PickEcadEntity(MK_SHIFT, 1, 1);
  EXPECT_EQ(SelectedKeys(), first);
  View()->PickEcadEntity(0, 1, 1);
  EXPECT_EQ(View()->GetEcadSelectionCount(), 0);
}

TEST_F(Selections, AModelsSelectionIsReportedToTheHostAndZoomSelectedShowsItWithoutAReport) {
  Open(kExamples + "bolts.json");
  INyxTree* panel = View()->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_GT(panel->GetNumItems(TREE_MODELS), 2);
  // The last row: one bolt, smaller than the whole model.
  const uint32_t node = uint32_t(panel->GetItem_ID(panel->GetNumItems(TREE_MODELS) - 1, TREE_MODELS));
  char name[256] = "";
  ASSERT_TRUE(View()->Engine()->GetName(name, PAN_EntityRef(node, nullptr)));
  const tagPAN_Rect whole = Extents();
  Pick(node);
  EXPECT_EQ(events, std::vector<std::string>{"21 0"});
  EXPECT_EQ(Control().CrossProbe().GetProbeEntities(), (CrossProbeEntities{{"COMPINST", name}}));
  EXPECT_EQ(View()->GetSelectedNodeCount(), 1);
  // A conversion of the selection only takes that node.
  CCvtOptions3D options;
  View()->GetExportSelection(&options);
  ASSERT_EQ(options.GetSelectedEntities().size(), 1u);
  EXPECT_EQ(options.GetSelectedEntities()[0].GetID(), node);
  events.clear();
  ASSERT_EQ(Call("ZoomSelected"), S_OK);
  const tagPAN_Rect zoomed = Extents();
  EXPECT_LT(zoomed.max.x - zoomed.min.x, whole.max.x - whole.min.x);
  EXPECT_TRUE(events.empty());
  // The menu's zoom to the selection reports it, with the event's one type.
  Control().RunViewCommand(ID_VIEW3D_ZOOM_SELECTED);
  EXPECT_EQ(events, std::vector<std::string>{"21 0"});
  events.clear();
  // An emptied selection is reported too, with an empty list; the zoom
  // then has nothing to show.
  View()->Engine()->ClearSels();
  SorvanoXEngineNotify(View()->EngineWindow(), PAN_CTLN_PICKDONE, 0, 0);
  EXPECT_EQ(events, std::vector<std::string>{"21 0"});
  EXPECT_TRUE(Control().CrossProbe().GetProbeEntities().empty());
  const tagPAN_Rect before = Extents();
  ASSERT_EQ(Call("ZoomSelected"), S_OK);
  EXPECT_TRUE(Same(Extents(), before));
}

TEST_F(Selections, TheModelTabsRowsReachTheModelAndARestoredViewStateTicksThemAgain) {
  Open(kExamples + "bolts.json");
  INyxTree* panel = View()->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  CDOLVControl* engine = View()->Engine();
  const int row = 1;
  const uint32_t node = uint32_t(panel->GetItem_ID(row, TREE_MODELS));
  const PAN_EntityRef ref(node, nullptr);
  ASSERT_TRUE(engine->GetVisible(ref));
  const fs::path state = dir / "visible.state";
  Variant ok;
  ASSERT_EQ(Call("SaveViewStateToFile", {Variant(state.string())}, &ok), S_OK);
  ASSERT_TRUE(ok.vt == VT_BOOL && ok.boolVal);
  // The user empties the row's box: the panel tells its frame.
  panel->ModifiedCheckBox_Bmp(0, row);
  TreeRowRef clicked{row, 1};
  HWND frame = Control().Frame()->GetSafeHwnd();
  EXPECT_EQ(SendMessageA(frame, WM_USER + 7, 0, LPARAM(&clicked)), 0);
  EXPECT_FALSE(engine->GetVisible(ref));
  ASSERT_EQ(Call("RestoreViewStateFromFile", {Variant(state.string())}, &ok), S_OK);
  ASSERT_TRUE(ok.vt == VT_BOOL && ok.boolVal);
  EXPECT_TRUE(engine->GetVisible(ref));
  EXPECT_NE(panel->GetNodeState(row, 0), 0);
  // A cleared translucency cell makes the node opaque again.
  engine->SetTranslucency(0.5, ref);
  EXPECT_EQ(SendMessageA(frame, WM_USER + 11, 3, LPARAM(node)), 0);
  EXPECT_EQ(engine->GetTranslucency(ref), 1.0);
}

TEST_F(Selections, ASnapTakesTheLeftButtonFromSelectingAndEndsWithTheNextFile) {
  Open(kExamples + "bolts.json");
  CDOLVControl* engine = View()->Engine();
  engine->SetLMBAction(1);
  ASSERT_EQ(View()->StartSnap(new IdleSnap), 1);
  EXPECT_EQ(engine->GetLMBAction(), 3);
  EXPECT_TRUE(View()->IsSnapActive());
  // A 3D tree panel goes with its model.
  Open(kExamples + "plan.json");
  EXPECT_FALSE(View()->IsSnapActive());
  EXPECT_EQ(View()->GetModelTreePanel(), nullptr);
  EXPECT_EQ(View()->EndSnap(TRUE), 0);
}

TEST_F(Selections, ClosingTheControlReleasesTheSnapAndTheBirdsEyeWindowOfTheView) {
  Open(kExamples + "plan.json");
  struct CountedSnap : IdleSnap {
    explicit CountedSnap(bool* gone) : m_gone(gone) {}
    ~CountedSnap() override { *m_gone = true; }
    bool* m_gone;
  };
  bool gone = false;
  ASSERT_EQ(View()->StartSnap(new CountedSnap(&gone)), 1);
  View()->SendMessage(WM_COMMAND, IDM_VIEW_BIRDSEYE, 0);
  ASSERT_NE(View()->BirdsEye(), nullptr);
  const HWND bird = View()->BirdsEye()->GetSafeHwnd();
  const HWND engine = View()->EngineWindow();
  host.destroy();
  EXPECT_TRUE(gone);
  EXPECT_FALSE(IsWindow(bird));
  EXPECT_FALSE(IsWindow(engine));
}

}  // namespace
