// The control view's 3D commands on a model: the mouse modes and their
// toggles, render modes on the selection, perspective, standard views, the
// enable rules, the measuring tools' snap modes and ancestor levels, the
// tool dialogs and the tree panel, and the 3D options' background.
#include <DOLVControl.h>
#include <MeasureSheet3D.h>
#include <Snap3D.h>
#include <Tool3DDialogs.h>
#include <afxresponder.h>
#include <ctlbase/panattrib.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>
#include <ViewDirection3D.h>
#include <ViewHelpers.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

// Runs the 3D commands by id through the control and reads the outcome back from the engine, the
// view, the profile and the commands' own update handlers. A test opens a document first, since
// View() and Engine() look up the active view anew on each call and have nothing to work on before
// that. Run() carries a command out, while Update() only asks how its menu item would look. The
// profile is shared state too: the render and background tests write a setting, run the command
// and check what the engine made of it.
class ControlCommands3D : public ViewerControl {
 protected:
  void OpenBolts() { Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json"); }
  CNyxXView* View() { return Control().ActiveView(); }
  CDOLVControl* Engine() { return View()->Engine(); }
  void Run(UINT id) { Control().RunViewCommand(id); }
  // Stands in for a menu item, so no menu has to exist. BOOL is an int and can hold -1 beside TRUE
  // and FALSE; compare with EXPECT_EQ, because -1 counts as true in a plain truth test.
  struct Recorder : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int c) override { check = c; }
    BOOL enabled = -1;  // -1: left as it was
    int check = -1;
  };
  // What the update of a command answers, as the view routes it.
  Recorder Update(UINT id) {
    Recorder ui;
    ui.m_nID = id;
    // Going through the message map tests the routing as well as the handler: for an id that no
    // handler takes, both fields stay at -1 and a check for FALSE or 0 fails.
    View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  // A null value deletes the key, which is how the tables below produce the case of an absent
  // setting.
  static void WriteProfile(const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, SorvanoXApp().ProfileName());
  }
  // The model's root carries the display mode the whole model shows, and
  // its shading style (0x10000 flat, 0x20000 smooth).
  DWORD RootDisplayMode() { return Engine()->GetDisplayMode(PAN_EntityRef(0, nullptr), 6); }
  unsigned long RootShading() {
    PAN_CtlAttribRequest request;
    request.target = PAN_EntityRef(0, nullptr);
    request.key = DOLV_ATTRIB_SHADING_STYLE;
    // The send returns only after the engine window has handled it, so the request can live on the
    // stack and is read right afterwards.
    SendMessageA(View()->EngineWindow(), PAN_CTLM_GETATTRIBUTE, 6, LPARAM(&request));
    // The pointer form of any_cast gives null when the value is empty or of another type, so a
    // missing style reads as 0 instead of throwing. A style of 0x20001 would come back as 0x20000.
    const auto* style = boost::any_cast<unsigned long>(&request.value);
    return style ? *style & 0x30000 : 0;
  }
};

// A fit of a model centres it and shows the square around its range where
// the view transform places it (the engine widens it to the window's
// shape), not the bare range where it lay.
TEST_F(ControlCommands3D, ZoomFitCentresTheModelAndShowsTheSquareAroundItsRange) {
  OpenBolts();
  // Zooming away first gives the fit something to undo; otherwise a fit that does nothing could
  // pass.
  ASSERT_EQ(Call("ZoomByFactor", {ole::Variant(0.3)}), S_OK);
  ASSERT_EQ(Call("ZoomFit"), S_OK);
  tagPAN_Rect page{}, shown{};
  View()->GetPageRange(page, FALSE);
  Engine()->GetViewExtents(shown);
  // The longest of the three extents is the side of the square, and it also scales the tolerances:
  // for a side of 40, 1e-9 * side allows an error of 4e-8.
  const double side = std::max({page.max.x - page.min.x, page.max.y - page.min.y, page.max.z - page.min.z});
  ASSERT_GT(side, 0);
  // Centred: the model's range lies about the origin.
  EXPECT_NEAR((page.min.x + page.max.x) / 2, 0, 1e-9 * side);
  EXPECT_NEAR((page.min.y + page.max.y) / 2, 0, 1e-9 * side);
  const tagPAN_Rect fit = ModelFitRange(Engine(), page);
  EXPECT_NEAR(fit.max.y - fit.min.y, side, 1e-9 * side);
  // Left and right must match the fit itself. In height only the middle and a lower bound are
  // checked, because the view may be taller than the square to suit the window.
  EXPECT_NEAR(shown.min.x, fit.min.x, 1e-9 * side);
  EXPECT_NEAR(shown.max.x, fit.max.x, 1e-9 * side);
  EXPECT_NEAR((shown.min.y + shown.max.y) / 2, (fit.min.y + fit.max.y) / 2, 1e-9 * side);
  EXPECT_GE(shown.max.y - shown.min.y, side * (1 - 1e-9));
}

TEST_F(ControlCommands3D, EachMouseModeTogglesBackToRotatingAndTheUpdatesCheckTheModeThatIsOn) {
  OpenBolts();
  CDOLVControl* engine = Engine();
  // The toggles fall back to rotating, so the test starts there and not in whatever mode the load
  // left.
  Run(IDM_VIEW3D_ROTATE);
  ASSERT_TRUE(View()->IsRotateMode());
  // The action is the engine's left button action expected after the command, and caps are the
  // bits that must then be set. Other caps bits are masked out: for selecting, 0x92 & 0x82 is 0x82
  // and passes, while 0x80 alone fails.
  const struct {
    UINT command;
    WORD action;
    DWORD caps;
  } kModes[] = {{IDM_VIEW3D_SELECT, 1, 0x82}, {IDM_VIEW3D_ZOOMINOUT, 5, 0x80}, {IDM_VIEW3D_SPIN, 6, 0x80}};
  for (const auto& k : kModes) {
    SCOPED_TRACE(k.command);
    // Caps bit 0x02 goes with selecting only: start without it.
    engine->EnableCaps(0x02, FALSE);
    Run(k.command);
    EXPECT_EQ(engine->GetLMBAction(), k.action);
    EXPECT_EQ(engine->GetCaps(0) & k.caps, k.caps);
    EXPECT_EQ(Update(k.command).check, 1);
    EXPECT_EQ(Update(IDM_VIEW3D_ROTATE).check, 0);
    // The same command a second time leaves its mode; action 3 is the rotating one.
    Run(k.command);
    EXPECT_EQ(engine->GetLMBAction(), 3);
    EXPECT_EQ(Update(k.command).check, 0);
    EXPECT_EQ(Update(IDM_VIEW3D_ROTATE).check, 1);
  }
  // Rotate while rotating stays; from another mode it comes back.
  Run(IDM_VIEW3D_ROTATE);
  EXPECT_EQ(engine->GetLMBAction(), 3);
  Run(IDM_VIEW3D_SPIN);
  Run(IDM_VIEW3D_ROTATE);
  EXPECT_EQ(engine->GetLMBAction(), 3);
  // A 2D pan mode ends when a mouse mode is chosen.
  ASSERT_TRUE(View()->StartPanMode());
  // Spin is off at this point, so this run switches it on and does not toggle it back.
  Run(IDM_VIEW3D_SPIN);
  EXPECT_FALSE(View()->IsPanModeActive());
  EXPECT_EQ(engine->GetLMBAction(), 6);
}

TEST_F(ControlCommands3D, TheZoomBoxDrawnOnceGivesBackTheModeItWasChosenIn) {
  OpenBolts();
  CDOLVControl* engine = Engine();
  // Spinning is action 6 and rotating is 3, so starting from spin tells giving back the earlier
  // mode apart from simply falling back to rotating.
  Run(IDM_VIEW3D_SPIN);
  Run(IDM_VIEW3D_ZOOM_BOX_ONCE);
  EXPECT_TRUE(View()->IsZoomBoxMode());
  EXPECT_TRUE(View()->IsRotateOnReleasePending());
  EXPECT_EQ(Update(IDM_VIEW3D_ZOOM_BOX_ONCE).enabled, FALSE) << "not again while the box is drawn";
  RECT client{};
  GetClientRect(View()->EngineWindow(), &client);
  // The release alone ends the mode here; no button press is sent and no box is dragged. The
  // client rectangle starts at 0,0, so half of right and bottom is the window's middle.
  SendMessageA(View()->EngineWindow(), WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
  EXPECT_EQ(engine->GetLMBAction(), 6);
  EXPECT_FALSE(View()->IsRotateOnReleasePending());
}

TEST_F(ControlCommands3D, PerspectiveSwitchesTheModeBitAndIsRemembered) {
  OpenBolts();
  CDOLVControl* engine = Engine();
  // With the bit cleared first, the first run must set it and the second must clear it, whatever
  // the load had chosen.
  engine->EnableModes(0x1000, FALSE);
  Run(ID_VIEW3D_PERSPECTIVE_VIEW);
  EXPECT_TRUE(engine->GetMode(0) & 0x1000);
  EXPECT_EQ(Profile("Options", "PERSPECTIVE"), "1");
  EXPECT_EQ(Update(ID_VIEW3D_PERSPECTIVE_VIEW).check, 1);
  Run(ID_VIEW3D_PERSPECTIVE_VIEW);
  EXPECT_FALSE(engine->GetMode(0) & 0x1000);
  EXPECT_EQ(Profile("Options", "PERSPECTIVE"), "0");
  EXPECT_EQ(Update(ID_VIEW3D_PERSPECTIVE_VIEW).check, 0);
}

TEST_F(ControlCommands3D, RenderModesSetTheirFlagOnTheModelAndShadedFollowsSmoothShading) {
  OpenBolts();
  // The low 16 bits of mode are the display mode and 0x30000 holds the shading style, so 0x20001
  // is display mode 1 shaded smooth. An absent SMOOTHSHADING gives the same result as "1"; only
  // the "0" row expects flat.
  const struct {
    UINT command;
    const char* smooth;  // [Options] SMOOTHSHADING; null: absent
    DWORD mode;
  } kCases[] = {{ID_VIEW3D_RENDER_WIREFRAME, nullptr, 0x4},   {ID_VIEW3D_RENDER_SHADED, nullptr, 0x20001},
                {ID_VIEW3D_RENDER_SHADED, "0", 0x10001},       {ID_VIEW3D_RENDER_SHADED, "1", 0x20001},
                {ID_VIEW3D_RENDER_HIDDEN, nullptr, 0x8},      {ID_VIEW3D_RENDER_SHADEDWIRE, nullptr, 0x20},
                {ID_VIEW3D_RENDER_MATERIALWIRE, nullptr, 0x8000}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(std::to_string(k.command) + " " + (k.smooth ? k.smooth : "-"));
    // Written for every row before the command runs, so no row inherits the setting of the row
    // before it.
    WriteProfile("Options", "SMOOTHSHADING", k.smooth);
    Run(k.command);
    EXPECT_EQ(RootDisplayMode() & 0xFFFF, k.mode & 0xFFFF);
    // Rows without shading bits, such as wireframe's 0x4, make no claim about the style.
    if (k.mode & 0x30000) EXPECT_EQ(RootShading(), k.mode & 0x30000);
    EXPECT_EQ(Update(k.command).check, 1);
    // Any render mode but the row's own will do to show that the check mark moved; the hidden-line
    // row needs a different partner.
    const UINT other = k.command == ID_VIEW3D_RENDER_HIDDEN ? ID_VIEW3D_RENDER_WIREFRAME : ID_VIEW3D_RENDER_HIDDEN;
    EXPECT_EQ(Update(other).check, 0);
  }
  // Without the user's input the render modes stay.
  View()->EnableUserInput(FALSE);
  Run(ID_VIEW3D_RENDER_WIREFRAME);
  // 0x8000 is what the last row of the table left on the model.
  EXPECT_EQ(RootDisplayMode() & 0xFFFF, 0x8000u);
}

TEST_F(ControlCommands3D, TheStandardViewsTurnTheCameraEachItsOwnWay) {
  OpenBolts();
  std::vector<tagPAN_Point> directions;
  for (UINT id = ID_VIEW3D_STANDARD_FIRST; id < ID_VIEW3D_STANDARD_FIRST + 7; ++id) {
    Run(id);
    tagPAN_Point eye{}, target{}, up{};
    ASSERT_TRUE(Get3DViewDirection(Engine(), eye, target, up));
    tagPAN_Point d{eye.x - target.x, eye.y - target.y, eye.z - target.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    ASSERT_GT(length, 0);
    // Scaling to length 1 removes the camera's distance, so only the direction counts: offsets of
    // (0,0,50) and (0,0,20) both become (0,0,1) and would be found equal.
    directions.push_back({d.x / length, d.y / length, d.z / length});
  }
  // Each pair is compared once, 21 pairs for the seven views. Opposite views differ clearly:
  // (0,0,1) and (0,0,-1) are 2 apart.
  for (size_t i = 0; i < directions.size(); ++i)
    for (size_t j = i + 1; j < directions.size(); ++j) {
      const tagPAN_Point& a = directions[i];
      const tagPAN_Point& b = directions[j];
      EXPECT_GT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 1e-6) << i << " and " << j;
    }
  // The top view looks down the z axis.
  EXPECT_GT(directions[1].z, 0.99);
}

TEST_F(ControlCommands3D, ZoomSelectedShowsTheSelectedPartAndWithoutOneThePage) {
  OpenBolts();
  INyxTree* panel = View()->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  uint32_t bolt = 0;
  // The bolt is found by its name, so the test does not depend on how ids are given out. Id 0 is
  // the root and can therefore mean that nothing was found.
  for (int row = 0; row < panel->GetNumItems(TREE_MODELS) && !bolt; ++row) {
    const uint32_t id = uint32_t(panel->GetItem_ID(row, TREE_MODELS));
    char name[256] = "";
    Engine()->GetName(name, PAN_EntityRef(id, nullptr));
    if (std::string(name) == "Bolt 1") bolt = id;
  }
  ASSERT_NE(bolt, 0u);
  auto width = [this] {
    tagPAN_Rect shown{};
    Engine()->GetViewExtents(shown);
    return shown.max.x - shown.min.x;
  };
  Engine()->HighlightNode(2, bolt);
  // The highlight is made directly in the engine, so the test sends the pick notification itself
  // before it reads the view's selection. Clearing the selection below follows the same order.
  SorvanoXEngineNotify(View()->EngineWindow(), PAN_CTLN_PICKDONE, 0, 0);
  ASSERT_EQ(View()->GetSelectedNodeCount(), 1);
  EXPECT_EQ(Update(ID_VIEW3D_ZOOM_SELECTED).enabled, TRUE);
  EXPECT_EQ(Update(ID_VIEW3D_RECENTER_1).enabled, TRUE);
  Run(ID_VIEW3D_ZOOM_SELECTED);
  // A bolt is 4 units across on a 40 by 30 plate.
  const double part = width();
  // The lower bound sits just under the bolt's 4 units; the upper one leaves room for a margin but
  // stays far below the plate's 40.
  EXPECT_GT(part, 3.9);
  EXPECT_LT(part, 10);
  Engine()->ClearSels();
  SorvanoXEngineNotify(View()->EngineWindow(), PAN_CTLN_PICKDONE, 0, 0);
  ASSERT_EQ(View()->GetSelectedNodeCount(), 0);
  // Called directly, because the command's update is disabled while nothing is selected.
  View()->ZoomSelected3D();
  EXPECT_GT(width(), 39) << "the page";
}

TEST_F(ControlCommands3D, TheEnableRulesFollowTheModelTheUsersInputAndTheToolWindows) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  const UINT kModelOnly[] = {IDM_VIEW3D_SELECT,         IDM_VIEW3D_ZOOMINOUT, IDM_VIEW3D_SPIN,
                             ID_VIEW3D_RENDER_SHADED,   ID_VIEW3D_STANDARD_FIRST, ID_VIEW3D_PERSPECTIVE_VIEW,
                             ID_VIEW3D_RECENTER_0,      ID_VIEW3D_RESETTRANSFORM, ID_VIEW3D_SECTION,
                             ID_3DMEASURE_MASSPROPS,    IDM_VIEW3D_LIGHT,     IDM_VIEW3D_TREEMODEL,
                             ID_VIEW3D_MIDEDGE,         ID_VIEW3D_MIDEDGE + 1, ID_OPTIONS_3D,
                             IDM_VIEW3D_ZOOM_BOX_ONCE,  ID_USER_VIEW_FIRST};
  // The answer has to be FALSE; an item left untouched at -1 fails as well.
  for (UINT id : kModelOnly) EXPECT_EQ(Update(id).enabled, FALSE) << id << " on a drawing";

  OpenBolts();
  // Without input, choosing a selection, render mode or view is off, while zooming, spinning,
  // perspective, light and the options stay available.
  const struct {
    UINT id;
    BOOL withInput, withoutInput;
  } kInput[] = {{IDM_VIEW3D_SELECT, TRUE, FALSE},        {IDM_VIEW3D_ZOOMINOUT, TRUE, TRUE},
                {IDM_VIEW3D_SPIN, TRUE, TRUE},           {ID_VIEW3D_RENDER_SIL, TRUE, FALSE},
                {ID_VIEW3D_STANDARD_FIRST + 6, TRUE, FALSE}, {ID_VIEW3D_VIEWPOINT, TRUE, FALSE},
                {ID_VIEW3D_PERSPECTIVE_VIEW, TRUE, TRUE}, {ID_VIEW3D_TRANSPARENCY, TRUE, FALSE},
                {ID_VIEW3D_SECTION, TRUE, FALSE},        {ID_VIEW3D_ANCESTOR_LAST, TRUE, FALSE},
                {ID_USER_VIEW_FIRST + 29, TRUE, FALSE},  {ID_NATIVE_VIEW_FIRST, TRUE, FALSE},
                {ID_VIEW3D_RECENTER_0, TRUE, TRUE},      {IDM_VIEW3D_LIGHT, TRUE, TRUE},
                {ID_OPTIONS_3D, TRUE, TRUE}};
  for (bool input : {true, false}) {
    View()->EnableUserInput(input);
    for (const auto& k : kInput)
      EXPECT_EQ(Update(k.id).enabled, input ? k.withInput : k.withoutInput) << k.id << (input ? " with" : " without");
  }
  // The checks that follow expect enabled items, so input has to be back on.
  View()->EnableUserInput(TRUE);

  // Nothing selected: zoom and re-centre on the selection are off.
  ASSERT_EQ(View()->GetSelectedNodeCount(), 0);
  EXPECT_EQ(Update(ID_VIEW3D_ZOOM_SELECTED).enabled, FALSE);
  EXPECT_EQ(Update(ID_VIEW3D_RECENTER_1).enabled, FALSE);
  // The arc centre is left as it is without a snap.
  EXPECT_EQ(Update(ID_VIEW3D_ARCCENTER).enabled, -1);

  // A part-align bar turns both resets off, even hidden.
  EXPECT_EQ(Update(ID_VIEW3D_RESETALLTRANSFORM).enabled, TRUE);
  ASSERT_EQ(View()->CreatePartAlignDlg(), 1);
  View()->ShowPartAlignDlg(SW_HIDE);
  EXPECT_EQ(Update(ID_VIEW3D_RESETTRANSFORM).enabled, FALSE);
  EXPECT_EQ(Update(ID_VIEW3D_RESETALLTRANSFORM).enabled, FALSE);
  // Hiding the bar was not enough; the resets come back only once it is destroyed.
  View()->DestroyPartAlignDlg(TRUE);
  EXPECT_EQ(Update(ID_VIEW3D_RESETTRANSFORM).enabled, TRUE);

  // While the section bar shows, its own switches are the ones to use.
  Run(ID_VIEW3D_SECTION);
  ASSERT_TRUE(CNyxXView::IsToolShown(View()->m_pSectionDlgBar));
  EXPECT_EQ(Update(ID_VIEW3D_SECTION).check, 1);
  for (UINT id : {ID_VIEW3D_INVERTSECTION, ID_VIEW3D_SHOWBOTH, ID_VIEW3D_EDGESONLY}) {
    EXPECT_EQ(Update(id).enabled, FALSE) << id;
    EXPECT_EQ(Update(id).check, 0) << id;
  }
}

TEST_F(ControlCommands3D, TheSectionSwitchesChangeTheModelsPlanesWithTheControlsShadedFaces) {
  OpenBolts();
  HWND engine = View()->EngineWindow();
  // Asks the engine again on each call, so every check sees the planes as they are after the
  // latest command.
  auto planes = [engine] {
    PAN_CtlDisplayItems r;
    r.nID = 0;
    SendMessageA(engine, PAN_CTLM_GETDISPLAYITEMS, 0, LPARAM(&r));
    return r.items;
  };
  for (UINT id : {ID_VIEW3D_EN_DISABLE, ID_VIEW3D_INVERTSECTION}) EXPECT_EQ(Update(id).enabled, FALSE) << "no plane";
  PAN_CtlDisplayItem plane;
  // Fields not set below are zero when the plane is handed to the engine.
  std::memset(&plane, 0, sizeof plane);
  plane.point = {0, 0, 2};
  plane.normal = {0, 0, 1};
  plane.nState = PAN_SECTION_ENABLED;
  plane.nFlags = PAN_SECTION_CUT;
  Engine()->SetDisplayItem(plane);
  EXPECT_EQ(Update(ID_VIEW3D_EN_DISABLE).check, 1);
  Run(ID_VIEW3D_EN_DISABLE);
  // The count is asserted first because the checks after it index the first plane.
  ASSERT_EQ(planes().size(), 1u);
  EXPECT_EQ(planes()[0].nState, PAN_SECTION_DISABLED);
  EXPECT_EQ(Update(ID_VIEW3D_EN_DISABLE).check, 0);
  Run(ID_VIEW3D_EN_DISABLE);
  EXPECT_EQ(planes()[0].nState, PAN_SECTION_ENABLED);

  WriteProfile("Options", "SHADEDSECTIONFACE", "1");
  Run(ID_VIEW3D_INVERTSECTION);
  // The whole flag word is compared, so a switch that leaves an older bit behind fails. The 0x2
  // expected after edges only shares no bit with the 0x5 expected here.
  EXPECT_EQ(planes()[0].nFlags, 0x5 | PAN_SECTION_SHADED);
  EXPECT_EQ(Update(ID_VIEW3D_INVERTSECTION).check, 1);
  Run(ID_VIEW3D_SHOWBOTH);
  EXPECT_EQ(Update(ID_VIEW3D_SHOWBOTH).check, 1);
  Run(ID_VIEW3D_EDGESONLY);
  EXPECT_EQ(planes()[0].nFlags, 0x2 | PAN_SECTION_SHADED);
  // Without the user's input the switches are off.
  View()->EnableUserInput(FALSE);
  EXPECT_EQ(Update(ID_VIEW3D_EDGESONLY).enabled, FALSE);
}

TEST_F(ControlCommands3D, TheSnapModesAndAncestorLevelsGoToTheMeasurementSheet) {
  OpenBolts();
  ASSERT_EQ(View()->Create3DMeasureSheet(0, FALSE), 1);
  C3DMeasurePropSheetDlg* sheet = View()->Get3DMeasureSheet();
  ASSERT_NE(sheet, nullptr);
  // The highest level goes first, so the step to level 1 is a visible change and not a starting
  // value.
  Run(ID_VIEW3D_ANCESTOR_LAST);
  EXPECT_EQ(sheet->GetAncestorLevel(), 20);
  Run(ID_VIEW3D_MIDEDGE + 1);
  EXPECT_EQ(sheet->GetAncestorLevel(), 1);
  // The mid-edge entry is no ancestor level.
  Run(ID_VIEW3D_MIDEDGE);
  EXPECT_EQ(sheet->GetSnapMode(), 2);
  // Still 1 from the command before: choosing mid-edge changes the snap mode and leaves the level
  // alone.
  EXPECT_EQ(sheet->GetAncestorLevel(), 1);
  // The arc centre's item is enabled while a snap runs; the command itself
  // works on the sheet either way.
  struct IdleSnap : CSnap {
    bool HitTest(int, int, UINT) override { return false; }
  };
  ASSERT_EQ(View()->StartSnap(new IdleSnap), 1);
  EXPECT_EQ(Update(ID_VIEW3D_ARCCENTER).enabled, TRUE);
  Run(ID_VIEW3D_ARCCENTER);
  EXPECT_EQ(sheet->GetSnapMode(), 1);
  View()->EndSnap(FALSE);
}

TEST_F(ControlCommands3D, ToolDialogsOpenShownAndTheTreePanelAndRenderBarToggle) {
  OpenBolts();
  CNyxXView* view = View();
  Run(ID_VIEW3D_TRANSPARENCY);
  EXPECT_TRUE(CNyxXView::IsToolShown(view->m_p3DTransparencyDlg));
  Run(IDM_VIEW3D_LIGHT);
  EXPECT_EQ(Update(IDM_VIEW3D_LIGHT).check, 1);
  Run(ID_3DMEASURE_MASSPROPS);
  EXPECT_EQ(Update(ID_3DMEASURE_MASSPROPS).check, 1);
  // Shown already: the same sheet stays.
  const void* sheet = view->m_p3DEntityPropSheet;
  // Without this the comparison below would also hold for two null pointers.
  ASSERT_NE(sheet, nullptr);
  Run(ID_3DMEASURE_MASSPROPS);
  EXPECT_EQ(view->m_p3DEntityPropSheet, sheet);

  INyxTree* panel = view->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  // The panel's starting state is not assumed; what is expected is worked out from it, and the
  // second run has to bring it back.
  const bool shown = panel->TreeStatus() != 0;
  Run(IDM_VIEW3D_TREEMODEL);
  EXPECT_EQ(panel->TreeStatus() != 0, !shown);
  EXPECT_EQ(Profile("Options", "SHOWTREE"), shown ? "0" : "1");
  EXPECT_EQ(Update(IDM_VIEW3D_TREEMODEL).check, shown ? 0 : 1);
  Run(IDM_VIEW3D_TREEMODEL);
  EXPECT_EQ(panel->TreeStatus() != 0, shown);

  auto* frame = dynamic_cast<CMainFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  CWnd* bar = frame->ToolBar(IDR_TOOLBAR_3DRENDER);
  ASSERT_NE(bar, nullptr);
  // A BOOL may be any nonzero value, so it is turned into a bool before it is negated or compared.
  const bool barShown = bar->IsWindowVisible() != FALSE;
  Run(IDM_VIEW3D_RENDER);
  EXPECT_EQ(bar->IsWindowVisible() != FALSE, !barShown);
  EXPECT_EQ(view->IsRenderBarShown() != FALSE, !barShown);
  Run(IDM_VIEW3D_RENDER);
  EXPECT_EQ(bar->IsWindowVisible() != FALSE, barShown);
}

TEST_F(ControlCommands3D, TheOptionsSheetGivesTheModelItsBackgroundAndNeverNoColour) {
  OpenBolts();
  CDOLVControl* engine = Engine();
  // Both "-1" and an absent key lead to the grey default. "65280" is a single decimal number,
  // 0xFF00, which as a COLORREF is pure green; "0,0,255" lists red, green and blue.
  const struct {
    const char* stored;  // null: no key
    COLORREF background;
  } kCases[] = {{"-1", 0xC0C0C0}, {nullptr, 0xC0C0C0}, {"0,0,255", RGB(0, 0, 255)}, {"65280", 0x00FF00}};
  // Answers the sheet with OK in place of a user, so Run() returns with the options applied.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDOK; });
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.stored ? k.stored : "-");
    // No row expects this colour, so a command that leaves the background alone fails.
    engine->SetFgBgColor(1, RGB(200, 10, 10));
    WriteProfile("UI Colors", "BKCOLOR3DOPTION", k.stored);
    Run(ID_OPTIONS_3D);
    EXPECT_EQ(engine->GetFgBgColor(1), k.background);
    EXPECT_EQ(Profile("UI Colors", "BKCOLOR3DOPTION"), k.stored ? k.stored : "<none>") << "the sheet kept it";
  }
  // Cancelled, the background stays.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  engine->SetFgBgColor(1, RGB(200, 10, 10));
  Run(ID_OPTIONS_3D);
  EXPECT_EQ(engine->GetFgBgColor(1), RGB(200, 10, 10));
  // The responder is not tied to the fixture and would otherwise answer dialogs of later tests.
  AfxSetModalResponder(nullptr);
}

}  // namespace
