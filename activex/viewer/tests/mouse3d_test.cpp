// The control view's 3D mouse: a running snap's share of presses, moves and
// timer ticks, a manipulator's handle dragged through the view and the
// manipulator following the selection, the zoom box drawn once that gives
// the left button back on its release, and the cursors of the 3D mouse
// modes.
#include <DOLVControl.h>
#include <Manipulator3D.h>
#include <ctlbase/panmodel.h>
#include <nyxtree.h>
#include <win32/testapi.h>

#include <algorithm>
#include <cmath>

#include "RecordingPicks.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

class ControlMouse3D : public ViewerControl {
 protected:
  void OpenBolts() { Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json"); }
  CNyxXView* View() { return Control().ActiveView(); }
  HWND Engine() { return View()->EngineWindow(); }
  // A mouse message to the engine window, which passes it on to the view.
  void Send(UINT message, WPARAM keys, POINT at) { SendMessageA(Engine(), message, keys, MAKELPARAM(at.x, at.y)); }
  POINT Centre() {
    RECT client{};
    GetClientRect(Engine(), &client);
    return {client.right / 2, client.bottom / 2};
  }
  POINT ClientOf(const tagPAN_Point& world) {
    tagPAN_Point p = world;
    View()->Engine()->WorldToClient(p);
    return {int(std::lround(p.x)), int(std::lround(p.y))};
  }
  bool Fired(int id) {
    const std::string prefix = std::to_string(id) + " ";
    return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
  // The model node of that name among the model tab's rows; 0 when none.
  uint32_t Node(const char* name) {
    INyxTree* panel = View()->GetModelTreePanel();
    for (int row = 0; panel && row < panel->GetNumItems(TREE_MODELS); ++row) {
      const uint32_t id = uint32_t(panel->GetItem_ID(row, TREE_MODELS));
      char text[256] = "";
      View()->Engine()->GetName(text, PAN_EntityRef(id, nullptr));
      if (std::string(text) == name) return id;
    }
    return 0;
  }
  void Rest(DWORD ms) {
    NyxTest_AdvanceClock(ms);
    Pump();
  }
  HCURSOR SetCursorAnswer() {
    ::SetCursor(nullptr);
    SendMessageA(View()->GetSafeHwnd(), WM_SETCURSOR, WPARAM(View()->GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  }
  static HCURSOR Cursor(UINT id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }
};

TEST_F(ControlMouse3D, ARunningSnapHasThePressFirstAndOnlyAPressItPassesReachesTheModelAndTheHost) {
  OpenBolts();
  CDOLVControl* engine = View()->Engine();
  const POINT centre = Centre();
  const struct {
    bool measuring;  // a measuring pick (mode 1) traces the press
    bool passes;
  } kCases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(std::string(k.measuring ? "measuring" : "plain") + (k.passes ? " passing" : " keeping"));
    PickLog log;
    CSnap* snap = k.measuring ? static_cast<CSnap*>(new MeasuringPick(engine, View(), log, k.passes))
                              : new PlainPick(log, k.passes);
    ASSERT_EQ(View()->StartSnap(snap), 1);
    EXPECT_EQ(View()->ActiveSnapMode(), k.measuring ? 1 : 0);
    engine->ClearSels();
    events.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    EXPECT_EQ(log.accepts, 1);
    EXPECT_EQ(log.traces, k.measuring ? 1 : 0);
    if (k.measuring) EXPECT_EQ(log.last.x, centre.x);
    Send(WM_LBUTTONUP, 0, centre);
    // Only a press let through is the model's click and the host's.
    EXPECT_EQ(engine->GetNumSels(), k.passes ? 1 : 0);
    EXPECT_EQ(Fired(9), k.passes);
    // A move is the snap's alone.
    Send(WM_MOUSEMOVE, 0, POINT{centre.x + 7, centre.y});
    EXPECT_EQ(log.traces, k.measuring ? 2 : 1);
    EXPECT_EQ(log.last.x, centre.x + 7);
    EXPECT_FALSE(Fired(18));
    View()->EndSnap(TRUE);
  }
  // Without a snap the press is the model's as before.
  events.clear();
  Send(WM_LBUTTONDOWN, MK_LBUTTON, centre);
  Send(WM_LBUTTONUP, 0, centre);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 1);
  EXPECT_TRUE(Fired(9));
}

TEST_F(ControlMouse3D, TheSnapsTipShowsOnTheMoveTimerOnlyWhileTheMeasurementSheetExists) {
  OpenBolts();
  PickLog log;
  ASSERT_EQ(View()->StartSnap(new MeasuringPick(View()->Engine(), View(), log, false)), 1);
  Send(WM_MOUSEMOVE, 0, Centre());
  Rest(260);
  EXPECT_EQ(log.tips, 0) << "no sheet to measure for";
  ASSERT_EQ(View()->Create3DMeasureSheet(0, FALSE), 1);
  // Opening the sheet may start its own pick: ours takes the view again.
  PickLog ours;
  ASSERT_EQ(View()->StartSnap(new MeasuringPick(View()->Engine(), View(), ours, false)), 1);
  Pump();  // a tick the sheet's opening left waiting
  Send(WM_MOUSEMOVE, 0, POINT{Centre().x + 3, Centre().y});
  Rest(200);
  EXPECT_EQ(ours.tips, 0) << "not rested long enough";
  Rest(60);
  EXPECT_GE(ours.tips, 1);
  View()->EndSnap(TRUE);
  View()->Destroy3DMeasureSheet(TRUE, FALSE);
}

TEST_F(ControlMouse3D, AManipulatorsHandleIsDraggedThroughTheViewAndItFollowsTheSelectionMadeBesideIt) {
  OpenBolts();
  CDOLVControl* engine = View()->Engine();
  CManipulatorMngr* manager = View()->GetManipulatorMngr();
  ASSERT_NE(manager, nullptr) << "made with the model's selector";
  const uint32_t plate = Node("Plate");
  ASSERT_NE(plate, 0u);
  const std::vector<PanNodeRef> nodes{{int32_t(plate), 0}};
  manager->m_bActive = TRUE;
  manager->AddManipulator(nodes);
  EXPECT_TRUE(View()->HasManipulation());
  const CManipBox box = manager->GetCurrent()->GetBox();
  ASSERT_FALSE(box.cleared);
  engine->SetLMBAction(1);
  auto* handles = new CSnapManipulator(engine, manager, nodes);
  ASSERT_EQ(View()->StartSnap(handles), 1);
  EXPECT_EQ(engine->GetLMBAction(), 3);
  EXPECT_FALSE(View()->Is3DToolActive()) << "a manipulator is no measuring pick";

  // The corner cube of the + sides, dragged away from the centre, scales
  // the plate; the press is the manipulator's, not the host's.
  const POINT corner = ClientOf(box.Corner(7)), centre = ClientOf(box.center);
  const POINT to{corner.x + (corner.x - centre.x) / 2, corner.y + (corner.y - centre.y) / 2};
  events.clear();
  Send(WM_MOUSEMOVE, 0, corner);
  EXPECT_EQ(handles->GetHandle(), 28) << "the hover finds the handle";
  Send(WM_LBUTTONDOWN, MK_LBUTTON, corner);
  EXPECT_EQ(engine->GetLMBAction(), 0) << "the engine leaves the drag alone";
  Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{(corner.x + to.x) / 2, (corner.y + to.y) / 2});
  Send(WM_MOUSEMOVE, MK_LBUTTON, to);
  Send(WM_LBUTTONUP, 0, to);
  Send(WM_MOUSEMOVE, 0, to);
  EXPECT_EQ(engine->GetLMBAction(), 3) << "the drag ended";
  hmatrix h{};
  engine->GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(plate, nullptr));
  const CPanTransform user(h);
  EXPECT_GT(std::hypot(user.m[0][0], user.m[0][1], user.m[0][2]), 1.2) << "grown";
  EXPECT_FALSE(Fired(9));
  EXPECT_FALSE(Fired(18));
  EXPECT_EQ(engine->GetNumSels(), 0);

  // A press on no handle goes on: its release picks what lies there
  // (nothing, so the selection empties) and the host hears of it.
  hmatrix identity;
  CPanTransform().ToHMatrix(identity);
  engine->SetTransform(PAN_TRANSFORM_USER, &identity, PAN_EntityRef(plate, nullptr));
  manager->ApplyAll();
  engine->HighlightNode(2, plate);
  ASSERT_EQ(engine->GetNumSels(), 1);
  const POINT beside{5, 5};
  Send(WM_MOUSEMOVE, 0, beside);
  ASSERT_EQ(handles->GetHandle(), 0);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, beside);
  Send(WM_LBUTTONUP, 0, beside);
  EXPECT_EQ(engine->GetNumSels(), 0);
  EXPECT_TRUE(Fired(9));
  // Manipulating goes on without a manipulator or its snap.
  EXPECT_TRUE(manager->GetNumbers().empty());
  EXPECT_FALSE(View()->IsSnapActive());
  EXPECT_TRUE(View()->HasManipulation());

  // A click on a body makes a manipulator on it, with a snap of its own;
  // with the follow-up off, the next click leaves it there.
  auto click = [&](POINT at) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(WM_LBUTTONUP, 0, at);
  };
  click(ClientOf(box.center));
  ASSERT_EQ(engine->GetNumSels(), 1);
  ASSERT_NE(manager->GetCurrent(), nullptr);
  const std::vector<PanNodeRef> picked = manager->GetCurrent()->GetNodes();
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_NE(dynamic_cast<CSnapManipulator*>(View()->GetActiveSnap()), nullptr);
  View()->SetToolRefresh(FALSE);
  click(ClientOf(tagPAN_Point{6, 6, 6}));
  std::vector<PanNodeRef> now;
  View()->GetSelectedNodes(now, FALSE);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now[0].id, picked[0].id) << "a bolt's head";
  EXPECT_EQ(manager->GetCurrent()->GetNodes()[0].id, picked[0].id);
  View()->SetToolRefresh(TRUE);
  click(ClientOf(tagPAN_Point{6, 6, 6}));
  EXPECT_EQ(manager->GetCurrent()->GetNodes()[0].id, now[0].id);

  // The next file ends manipulating.
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  EXPECT_FALSE(View()->HasManipulation());
  EXPECT_FALSE(View()->IsSnapActive());
}

TEST_F(ControlMouse3D, AZoomBoxDrawnOnceGivesTheLeftButtonBackOnItsRelease) {
  OpenBolts();
  CDOLVControl* engine = View()->Engine();
  const POINT at = Centre();
  const struct {
    WORD saved;
    WORD after;
    bool panning;
  } kCases[] = {{3, 3, false}, {6, 6, false}, {4, 4, true}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.saved);
    engine->EnableCaps(0x80, TRUE);
    engine->SetLMBAction(2);
    ASSERT_TRUE(View()->IsZoomBoxMode());
    View()->SetRotateOnRelease(k.saved);
    events.clear();
    Send(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(engine->GetLMBAction(), k.after);
    EXPECT_EQ(View()->IsPanModeActive(), k.panning);
    EXPECT_FALSE(View()->IsRotateOnReleasePending());
    EXPECT_FALSE(Fired(10)) << "the release ended the box";
    if (k.panning) View()->EndPanMode();
  }
  // Out of the zoom-box mode the release is the host's and the action
  // waits.
  engine->SetLMBAction(3);
  View()->SetRotateOnRelease(6);
  events.clear();
  Send(WM_LBUTTONUP, 0, at);
  EXPECT_TRUE(Fired(10));
  EXPECT_EQ(engine->GetLMBAction(), 3);
  EXPECT_TRUE(View()->IsRotateOnReleasePending());
}

TEST_F(ControlMouse3D, EachMouseModeOfAModelHasItsCursorAndAMeasuringPickTakesThePanCursorAway) {
  OpenBolts();
  CDOLVControl* engine = View()->Engine();
  const struct {
    WORD action;
    UINT up, down;
  } kCases[] = {{3, 1110, 1019}, {6, 1108, 1100}, {5, 1107, 1101}, {2, 1102, 1102}};
  engine->EnableCaps(0x80, TRUE);
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.action);
    engine->SetLMBAction(k.action);
    EXPECT_EQ(SetCursorAnswer(), Cursor(k.up));
    NyxTest_SetKeyDown(VK_LBUTTON, TRUE);
    EXPECT_EQ(SetCursorAnswer(), Cursor(k.down));
    // A snap drives the press: the mode's resting form shows.
    PickLog log;
    View()->StartSnap(new PlainPick(log, false));
    EXPECT_EQ(SetCursorAnswer(), Cursor(k.up));
    View()->EndSnap(FALSE);
    NyxTest_SetKeyDown(VK_LBUTTON, FALSE);
  }
  // Without capability 0x80 no mode is on.
  engine->SetLMBAction(3);
  engine->EnableCaps(0x80, FALSE);
  EXPECT_FALSE(View()->IsRotateMode());
  EXPECT_EQ(SetCursorAnswer(), LoadCursorA(nullptr, IDC_ARROW));

  // The pan mode's cursor is the mode cursor until a measuring pick runs.
  SendMessageA(View()->GetSafeHwnd(), WM_COMMAND, IDM_VIEW_PAN, 0);
  ASSERT_TRUE(View()->IsPanModeActive());
  EXPECT_EQ(View()->ModeCursor(), Cursor(1109));
  PickLog log;
  View()->StartSnap(new MeasuringPick(engine, View(), log, false));
  EXPECT_TRUE(View()->Is3DToolActive());
  EXPECT_EQ(View()->ModeCursor(), nullptr);
  View()->EndSnap(FALSE);
  EXPECT_EQ(View()->ModeCursor(), Cursor(1109));

  // A drawing has no 3D modes, whatever its engine's left button does.
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  View()->Engine()->EnableCaps(0x80, TRUE);
  View()->Engine()->SetLMBAction(3);
  EXPECT_FALSE(View()->IsRotateMode());
  EXPECT_NE(SetCursorAnswer(), Cursor(1110));
}

}  // namespace
