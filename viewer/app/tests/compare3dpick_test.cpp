// The 3D compare's pick mode: a pick handed to the view takes the view
// control's presses, moves and ticks until it ends or another replaces it;
// the tool mode and a changed selection reach the model tree, the other
// model, the property sheet and the node-compare dialog.
#include <3DComDialogs.h>
#include <ComView.h>
#include <MeasureSheet3D.h>
#include <Props3DDialogs.h>
#include <Snap3D.h>
#include <SnapComposite3D.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "RecordingPicks.h"
#include "compare3d_fixture.h"

namespace nyxtest {
namespace {

class Compare3DPickTest : public Compare3DTest {
 protected:
  static void Click(CWnd* target, POINT at) {
    target->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    target->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
};

TEST_F(Compare3DPickTest, APickTakesTheControlsClicksMovesAndTicksUntilItEnds) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  ASSERT_NE(control, nullptr);
  POINT inControl{}, inView{};
  // The part only the second model holds.
  const uint32_t added = CompareNode(view, "N");
  ASSERT_TRUE(PointOn(view, added, inControl, inView));

  EXPECT_FALSE(view->Start3DPick(nullptr));
  control->SetLMBAction(1);
  PickLog log;
  auto* pick = new MeasuringPick(control, view, log);
  ASSERT_TRUE(view->Start3DPick(pick));
  EXPECT_TRUE(view->Is3DPickActive());
  EXPECT_EQ(view->Get3DPick(), pick);
  EXPECT_EQ(view->GetActiveSnap(), pick);
  EXPECT_EQ(control->GetLMBAction(), 3) << "selecting gives way to rotating";
  // Handed over again, the running pick stays alive.
  EXPECT_TRUE(view->Start3DPick(pick));
  EXPECT_EQ(log.deleted, 0);

  // A press traces at the point in the control and is accepted; the pick
  // keeps the click, so the release selects nothing.
  control->ClearSels();
  Click(view, inView);
  EXPECT_EQ(log.traces, 1);
  EXPECT_EQ(log.last.x, inControl.x);
  EXPECT_EQ(log.last.y, inControl.y);
  EXPECT_EQ(log.accepts, 1);
  EXPECT_EQ(control->GetNumSels(), 0);
  // The control's own clicks reach the pick as well.
  Click(control, inControl);
  EXPECT_EQ(log.accepts, 2);
  EXPECT_EQ(log.last.x, inControl.x);
  // A move traces; the tick shows the tip only while the measurement
  // sheet exists.
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inView.x + 1, inView.y));
  EXPECT_EQ(log.traces, 3);
  EXPECT_EQ(log.last.x, inControl.x + 1);
  view->SendMessage(WM_TIMER, CBaseComView::k3DPickTimer);
  EXPECT_EQ(log.tips, 0);

  // The sheet starts its own pick; ours replaces it, and closing the sheet
  // ends the measuring pick with it.
  ASSERT_EQ(view->Create3DMeasureSheet(0, FALSE), 1);
  PickLog measuring;
  ASSERT_TRUE(view->Start3DPick(new MeasuringPick(control, view, measuring)));
  EXPECT_EQ(log.deleted, 1) << "the earlier pick is replaced";
  view->SendMessage(WM_TIMER, CBaseComView::k3DPickTimer);
  EXPECT_EQ(measuring.tips, 1);
  view->CloseMeasureSheet();
  EXPECT_FALSE(view->Is3DPickActive());
  EXPECT_EQ(measuring.deleted, 1);

  // Another pick traces on moves only; one that lets the click through
  // leaves the release to select the body under it.
  PickLog plain;
  ASSERT_TRUE(view->Start3DPick(new PlainPick(plain, true)));

  control->ClearSels();
  Click(view, inView);
  EXPECT_EQ(plain.traces, 0);
  EXPECT_EQ(plain.accepts, 1);
  EXPECT_EQ(control->GetSelectedIds(), std::vector<uint32_t>{added});
  view->CloseMeasureSheet();
  EXPECT_TRUE(view->Is3DPickActive()) << "not a measuring pick";
  EXPECT_FALSE(view->End3DPick(FALSE));
  EXPECT_EQ(plain.deleted, 1);
  EXPECT_FALSE(view->End3DPick(TRUE)) << "none runs";
  // Without a pick the control's clicks stay the engine's.
  Click(control, inControl);
  EXPECT_EQ(plain.accepts, 1);
}

TEST_F(Compare3DPickTest, TheRotateCursorWaitsWhileAPickRuns) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(LoadAppCursor(1019), LoadAppCursor(1110));
  EXPECT_EQ(view->GetModeCursor(2, TRUE), LoadAppCursor(1019));
  PickLog log;
  ASSERT_TRUE(view->Start3DPick(new PlainPick(log, false)));
  EXPECT_EQ(view->GetModeCursor(2, TRUE), LoadAppCursor(1110));
  EXPECT_EQ(view->GetModeCursor(2, FALSE), LoadAppCursor(1110));
  view->End3DPick(FALSE);
}

TEST_F(Compare3DPickTest, AChangedSelectionReachesTheOtherModelAndTheTools) {
  // The plate of the second model is thicker: its body is modified.
  second = File("thicker.json", R"({"kind": "vector", "model": {"name": "Rig", "children": [
    {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 2]}]},
    {"type": "part", "name": "New", "children": [{"type": "body", "name": "N", "box": [7, 7, 1, 10, 10, 4]}]}]}})");
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  INyxTree* pane = view->GetModelTreePane();
  CSftTree* grid = FindTreeGrid(Frame(), TREE_MODELS);
  ASSERT_TRUE(control && pane && grid);
  const uint32_t plate = CompareNode(view, "B"), gone = CompareNode(view, "G");
  uint32_t plate1 = 0, plate2 = 0;
  ASSERT_TRUE(control->GetMatchedNode1(plate, plate1));
  ASSERT_TRUE(control->GetMatchedNode2(plate, plate2));
  ASSERT_NE(plate1, plate2);

  // Selecting the plate in the first model selects it in the second too.
  control->SetLMBAction(1);
  control->ClearSels();
  control->SelectEntity(1, PAN_EntityRef(plate1, nullptr));
  view->OnSelectionChanged();
  std::vector<uint32_t> ids = control->GetSelectedIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), plate2), ids.end());

  // The node-compare dialog stays for a modified row and refreshes; a row
  // of one model only closes it. The property sheet goes the other way.
  struct Case {
    uint32_t node;
    bool dialogStays, sheetStays;
  } cases[] = {{plate, true, false}, {gone, false, true}};
  for (const Case& c : cases) {
    view->ShowNodeCompare();
    ASSERT_NE(view->GetNodeCompareDlg(), nullptr);
    if (view->Create3DEntityPropertySheet(-1)) view->Show3DEntityPropertySheet(SW_SHOW);
    ASSERT_NE(view->m_p3DEntityPropSheet, nullptr);
    const int row = pane->GetIndex_fromItemID(int(c.node), TREE_MODELS);
    ASSERT_GE(row, 0);
    grid->SetCaretIndex(row);
    control->ClearSels();
    control->SelectEntity(1, PAN_EntityRef(c.node, nullptr));
    EXPECT_EQ(view->OnSelectionChanged(), 1);
    EXPECT_EQ(view->GetNodeCompareDlg() != nullptr, c.dialogStays) << c.node;
    EXPECT_EQ(view->m_p3DEntityPropSheet != nullptr, c.sheetStays) << c.node;
    if (c.dialogStays) {
      auto* dialog = dynamic_cast<C3DNodeComDlg*>(view->GetNodeCompareDlg());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->GetRecord().bGeometryIdentical, 0) << "the plate's record is read";
    }
    view->DestroyNodeCompareDlg(TRUE);
    view->Destroy3DEntityPropertySheet(TRUE);
  }
}

TEST_F(Compare3DPickTest, AScriptMeasuresABodyOfEitherModelThroughThePick) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  Run("INTERNAL MEASURE3D 6");
  ASSERT_NE(view->Get3DMeasureSheet(), nullptr);
  ASSERT_TRUE(view->IsMeasuringPick());
  // The cube only the second model holds (3 on a side), then the plate
  // both hold (10 by 10 by 1).
  const fs::path result = dir / "area.txt";
  for (const char* name : {"N", "B"}) {
    POINT inControl{}, inView{};
    ASSERT_TRUE(PointOn(view, CompareNode(view, name), inControl, inView)) << name;
    Run("INTERNAL MEASURE3D PICK " + std::to_string(inControl.x) + " " + std::to_string(inControl.y));
    Run("INTERNAL MEASURE3D RESULT " + result.string());
  }
  EXPECT_EQ(ReadText(result), "Area=54.000000\nArea=240.000000\n");
  Run("INTERNAL MEASURE3D CLOSE");
  EXPECT_FALSE(view->Is3DPickActive());
}

}  // namespace
}  // namespace nyxtest
