// The control view's 3D tool commands: which tool windows a command closes
// and keeps, the measurement sheet's toggle, user views by the dialog and
// the views tab, the manipulator's switch, PMI alignment, section planes,
// transforms and the model-tree refresh.
#include <Clearance3D.h>
#include <DOLVControl.h>
#include <Explode3D.h>
#include <Manipulator3D.h>
#include <MeasureSheet3D.h>
#include <ModelTools3D.h>
#include <SearchSheet3D.h>
#include <SectionDlgBar.h>
#include <Tool3DDialogs.h>
#include <UserViewMngr.h>
#include <ViewAddDlg.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmodel.h>
#include <nyxtree.h>
#include <solidlib/pantreeinfo.h>
#include <win32/systest.h>

#include <cstring>
#include <fstream>
#include <map>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

// Drives a live viewer control and checks what is left behind: the view's tool-window pointers,
// the engine's state and the tree panel's rows. The tests open a model, act through command
// messages or direct calls, then read the outcome back. Message boxes, modal dialogs and popup
// menus are answered by responder lambdas, so nothing waits for a user. A tool's member pointer
// and its visibility are separate facts: a closed tool reads as null, while this helper also wants
// a live, visible window and gives false for null, so it can be asked about a tool that may be
// gone.
bool Shown(CWnd* w) { return w && w->GetSafeHwnd() && w->IsWindowVisible(); }

class ControlToolCommands3D : public ViewerControl {
 protected:
  // Clears the responders before the base class takes the control down. Their lambdas hold
  // references to locals of the test body, which has already returned, so a prompt raised during
  // teardown would call into dead variables. Doing it here also covers a test that a failed ASSERT
  // ended early.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    NyxTest_SetMenuResponder(nullptr);
    ViewerControl::TearDown();
  }
  void OpenBolts() { Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json"); }
  CNyxXView* View() { return Control().ActiveView(); }
  // Sent, not posted: the command's handler has finished when this returns, so a test can check
  // its effects on the next line. The view is looked up for each command because opening a file
  // may change which one is active.
  void Command(UINT id) { SendMessageA(View()->GetSafeHwnd(), WM_COMMAND, id, 0); }
  // Selects the nodes in the engine, as a click does, and lets the
  // selector take the engine's selection.
  void Select(const std::vector<int>& ids) {
    CDOLVControl* engine = View()->Engine();
    // Emptying first makes the ids replace the old selection instead of adding to it. It also
    // makes an empty list mean "select nothing", which several tests rely on.
    engine->ClearSels();
    for (int id : ids) engine->SelectEntity(1, PAN_EntityRef(uint32_t(id), nullptr));
    View()->Get3DSelector()->ReloadSelection();
  }
  PAN_CtlCamera Camera() {
    PAN_CtlCamera c{};
    // The struct's address travels as a plain integer, so the compiler cannot check its type: it
    // must stay the camera struct this request fills in.
    View()->Engine()->Request1123(reinterpret_cast<LPARAM>(&c));
    return c;
  }
  // The node ids of the model by their names.
  std::map<std::string, int> NodeIds() {
    // A name that occurs twice keeps only the id of the node listed last, so tests should look up
    // names that are unique in their model. They check count() before at(), which throws for a
    // missing name.
    std::map<std::string, int> ids;
    CPanTreeInfo tree;
    std::vector<PAN_EntityRef> refs;
    View()->Engine()->GetModelTreeInfo(&tree, &refs);
    for (const PAN_EntityRef& r : refs) {
      // Cleared for each node, so a name from the round before cannot be stored under this node's
      // id.
      char name[256] = {};
      View()->Engine()->GetName(name, r);
      ids[name] = int(r.first);
    }
    return ids;
  }
};

TEST_F(ControlToolCommands3D, ClearanceKeepsTheTransparencyDialogAndClosesTheOtherToolWindows) {
  OpenBolts();
  CNyxXView* view = View();
  ASSERT_EQ(view->Create3DTransparencyDlg(), 1);
  // Created and shown in two steps, because the check after the command asks for a visible window
  // and not just for an existing one.
  view->Show3DTransparencyDlg(SW_SHOW);
  ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
  ASSERT_EQ(view->Create3DViewToolsDlg(), 1);
  ASSERT_EQ(view->Create3DReCenterDlg(), 1);
  ASSERT_EQ(view->Create3DMeasureSheet(0, FALSE), 1);
  ASSERT_EQ(view->Create3DExplodeDlg(), 1);
  Command(ID_VIEW3D_CLEARANCE);
  ASSERT_TRUE(Shown(view->m_p3DClearanceDlg));
  EXPECT_TRUE(Shown(view->m_p3DTransparencyDlg)) << "group 2 stays";
  // Closing a tool must also reset the view's member. A pointer left behind to a destroyed window
  // would fail here.
  EXPECT_EQ(view->m_p3DLightToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DViewToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DReCenterDlg, nullptr);
  EXPECT_EQ(view->m_p3DMeasureSheet, nullptr);
  EXPECT_EQ(view->m_p3DExplodeDlg, nullptr);

  // Pressed again while the bar shows: nothing closes, nothing is made anew.
  C3DClearanceDlg* bar = view->m_p3DClearanceDlg;
  // Serves as a witness. The first press closed the earlier light tools, so if the second press
  // ran the closing step again, this new window would go as well.
  ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
  Command(ID_VIEW3D_CLEARANCE);
  // Compares addresses: a bar that was destroyed and made again would normally show up as a
  // different pointer, even though it is visible.
  EXPECT_EQ(view->m_p3DClearanceDlg, bar);
  EXPECT_NE(view->m_p3DLightToolsDlg, nullptr);
  EXPECT_TRUE(Shown(view->m_p3DTransparencyDlg));
}

TEST_F(ControlToolCommands3D, EachToolCommandClosesItsGroupsAndOpensItsWindow) {
  // Every tool window open, then the command: which of them are left.
  struct Case {
    UINT id;
    const char* opened;
    // Whether each tool's member is still set after the command. The view tools column is not read
    // for the transform command, nor the re-centre column for the re-centre command; those two
    // windows are checked for visibility instead.
    bool transparency, light, reCenter, section, viewTools, explode;
  };
  // Read a row against a full set of open tools. Part align has true only in the light column, so
  // the transparency, re-centre, section, view tools and explode windows must all go and the light
  // tools alone stay. The explode row has to remain last, because the check after the loop looks
  // at the window it opened.
  const Case kCases[] = {
      {IDM_VIEW3D_TRANSFORM, "view tools", false, false, true, true, true, false},
      {ID_VIEW3D_RECENTER_2, "re-centre", false, false, true, false, true, true},
      {ID_VIEW_COORD_SYSTEM, "coordinate systems", false, false, false, false, true, true},
      {ID_VIEW3D_PARTALIGN, "part align", false, true, false, false, false, false},
      {ID_VIEW3D_EXPLODE, "explode", false, false, true, false, false, true},
  };
  OpenBolts();
  CNyxXView* view = View();
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.opened);
    // Each round starts from closed tools, so that windows kept by the row before cannot be
    // mistaken for ones this round made. The explode dialog is destroyed by its own call.
    view->CloseToolWindows();
    view->Destroy3DExplodeDlg(TRUE);
    ASSERT_EQ(view->Create3DTransparencyDlg(), 1);
    ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
    ASSERT_EQ(view->CreateSectionDlgBar(), 1);
    ASSERT_EQ(view->Create3DExplodeDlg(), 1);
    // The window that the re-centre command opens is not made in advance, so finding it visible
    // later is the command's doing. The next line does the same for the view tools and the
    // transform command.
    if (k.id != ID_VIEW3D_RECENTER_2) ASSERT_EQ(view->Create3DReCenterDlg(), 1);
    if (k.id != IDM_VIEW3D_TRANSFORM) ASSERT_EQ(view->Create3DViewToolsDlg(), 1);
    Command(k.id);
    EXPECT_EQ(view->m_p3DTransparencyDlg != nullptr, k.transparency);
    EXPECT_EQ(view->m_p3DLightToolsDlg != nullptr, k.light);
    EXPECT_EQ(view->m_pSectionDlgBar != nullptr, k.section);
    EXPECT_EQ(view->m_p3DExplodeDlg != nullptr, k.explode);
    if (k.id == IDM_VIEW3D_TRANSFORM) EXPECT_TRUE(Shown(view->m_p3DViewToolsDlg));
    else EXPECT_EQ(view->m_p3DViewToolsDlg != nullptr, k.viewTools);
    if (k.id == ID_VIEW3D_RECENTER_2) EXPECT_TRUE(Shown(view->m_p3DReCenterDlg));
    else EXPECT_EQ(view->m_p3DReCenterDlg != nullptr, k.reCenter);
  }
  // Within the loop the explode dialog is only checked for existence, which its creation before
  // the command already gave. This is the check that the last row's command really shows it.
  EXPECT_TRUE(Shown(view->m_p3DExplodeDlg));
}

// Walks the sheet through pages 3, 2, 3, closed, 0, closed. A command whose page is not in front
// turns to that page, and only a command whose page is already in front closes the sheet.
TEST_F(ControlToolCommands3D, AMeasureCommandPressedTwiceOnItsPageClosesTheSheet) {
  OpenBolts();
  CNyxXView* view = View();
  ASSERT_EQ(view->Create3DTransparencyDlg(), 1);
  Command(ID_3DMEASURE_MINDIST);
  C3DMeasurePropSheetDlg* sheet = view->Get3DMeasureSheet();
  ASSERT_TRUE(Shown(sheet));
  EXPECT_EQ(sheet->GetActiveIndex(), 3);
  EXPECT_EQ(view->m_p3DTransparencyDlg, nullptr) << "the sheet closes group 2";
  // Another page turns the shown sheet; its own page closes it.
  Command(ID_3DMEASURE_ARC);
  ASSERT_TRUE(Shown(view->Get3DMeasureSheet()));
  EXPECT_EQ(view->Get3DMeasureSheet()->GetActiveIndex(), 2);
  Command(ID_3DMEASURE_MINDIST);
  EXPECT_EQ(view->Get3DMeasureSheet()->GetActiveIndex(), 3);
  Command(ID_3DMEASURE_MINDIST);
  // The sheet is fetched anew after each command instead of through the first pointer, which may
  // be stale once it closes. The check passes whether closing hides the sheet or destroys it.
  EXPECT_FALSE(Shown(view->Get3DMeasureSheet()));
  // The sheet command opens it on its first page and closes it again.
  Command(ID_MEASUREMENTS_DLG);
  ASSERT_TRUE(Shown(view->Get3DMeasureSheet()));
  EXPECT_EQ(view->Get3DMeasureSheet()->GetActiveIndex(), 0);
  Command(ID_MEASUREMENTS_DLG);
  EXPECT_FALSE(Shown(view->Get3DMeasureSheet()));
}

TEST_F(ControlToolCommands3D, AddingAViewAsksAgainForAnEmptyNameAndDeletingRowNineDeletesUserViewZero) {
  OpenBolts();
  CNyxXView* view = View();
  INyxTree* panel = view->GetModelTreePanel();
  CUserViewMngr* views = view->GetUserViewManager();
  ASSERT_TRUE(panel && views);
  // The nine fixed rows take indices 0 to 8, so user view n sits at row 9 + n. The row numbers in
  // the rest of the test follow from this.
  const int rows = panel->GetNumItems(TREE_VIEWS);
  ASSERT_EQ(rows, 9) << "seven views, a separator and the heading";
  EXPECT_FALSE(view->QueryCommandEnabled(&CNyxXView::OnUpdateDeleteUserView3D)) << "no user view row";
  std::vector<std::string> boxes;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDYES;
  });
  // The names typed, one a dialog; null cancels.
  std::vector<const char*> names;
  // Stands in for the modal loop and runs once for each dialog shown. A null is not removed from
  // the list, so every later prompt is cancelled too and a command that keeps asking cannot loop
  // for ever.
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CViewAddDlg*>(wnd);
    if (!dlg || names.empty() || !names.front()) return IDCANCEL;
    dlg->SetDlgItemText(IDC_VIEW_ADD_NAME, names.front());
    names.erase(names.begin());
    // Runs the dialog's own OK handling while its window still exists, so the typed text can be
    // taken from the edit field. Returning IDOK alone would skip that.
    dlg->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  // The first dialog gets the empty name, which brings up the box; the second dialog meets the
  // null and cancels, so no view is stored.
  names = {"", nullptr};
  Command(ID_VIEW3D_ADDVIEW);
  EXPECT_EQ(boxes, std::vector<std::string>{" View Name can not be empty !"});
  EXPECT_EQ(views->GetCount(-1), 0) << "cancelled after the empty name";
  boxes.clear();
  // One refusal, then "North" is accepted. The null behind it is there only to cancel a third
  // dialog, should one wrongly appear.
  names = {"", "North", nullptr};
  Command(ID_VIEW3D_ADDVIEW);
  names = {"South"};
  Command(ID_VIEW3D_ADDVIEW);
  ASSERT_EQ(views->GetCount(-1), 2);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(panel->GetNumItems(TREE_VIEWS), rows + 2);
  // With nine fixed rows, "North" is row 9 and "South", added last, is row 10, which is rows + 1.
  EXPECT_EQ(panel->GetSelectedItem(TREE_VIEWS), rows + 1) << "the new row is selected";

  EXPECT_TRUE(view->QueryCommandEnabled(&CNyxXView::OnUpdateDeleteUserView3D));
  // Row 9 is user view 0: the panel keeps only its row, selected.
  panel->DeleteItem(TREE_VIEWS, rows + 1);
  panel->DeleteItem(TREE_VIEWS, rows);
  panel->AddView("North");
  ASSERT_EQ(panel->GetSelectedItem(TREE_VIEWS), rows);
  boxes.clear();
  Command(ID_VIEW3D_DELETEVIEW);
  ASSERT_EQ(boxes.size(), 1u) << "asked first";
  ASSERT_EQ(views->GetCount(-1), 1);
  // "South" has moved down to index 0, which shows that the row was turned into an index by taking
  // off the fixed rows, and that the manager's entry went together with the panel's.
  EXPECT_EQ(views->GetName(0, -1), "South");
  EXPECT_EQ(panel->GetNumItems(TREE_VIEWS), rows);
}

TEST_F(ControlToolCommands3D, TheExplodeDialogsSaveViewAddsANamedView) {
  OpenBolts();
  CNyxXView* view = View();
  INyxTree* panel = view->GetModelTreePanel();
  CUserViewMngr* views = view->GetUserViewManager();
  ASSERT_TRUE(panel && views);
  const int rows = panel->GetNumItems(TREE_VIEWS);
  ASSERT_EQ(view->Create3DExplodeDlg(), 1);
  int asked = 0;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CViewAddDlg*>(wnd);
    // The count is raised only for a view-name dialog, since the test for the dialog's type comes
    // first. The first such dialog sees 0 and goes on; any later one sees at least 1 and is
    // cancelled.
    if (!dlg || asked++) return IDCANCEL;
    dlg->SetDlgItemText(IDC_VIEW_ADD_NAME, "Exploded");
    dlg->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  // Packs the button's id with the click code, as a real button's notification to its parent does.
  view->m_p3DExplodeDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPLODE_SAVEVIEW, BN_CLICKED), 0);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(views->GetCount(-1), 1);
  EXPECT_EQ(views->GetName(0, -1), "Exploded");
  EXPECT_EQ(panel->GetNumItems(TREE_VIEWS), rows + 1);
  // Cancelled, nothing is added.
  EXPECT_FALSE(view->AddUserView(nullptr));
  EXPECT_EQ(views->GetCount(-1), 1);
}

TEST_F(ControlToolCommands3D, TheManipulatorCommandSwitchesManipulatingOnAndOff) {
  OpenBolts();
  CNyxXView* view = View();
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Plate"));
  // The selection has to come before the command, because the manipulator is placed on what is
  // selected.
  Select({ids.at("Plate")});
  ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
  ASSERT_EQ(view->CreateSectionDlgBar(), 1);
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  EXPECT_TRUE(view->HasManipulation());
  EXPECT_TRUE(view->IsSnapActive()) << "a manipulator on the visible selection";
  EXPECT_EQ(view->m_p3DLightToolsDlg, nullptr);
  EXPECT_NE(view->m_pSectionDlgBar, nullptr) << "group 6 stays";
  // Again: the manipulator ends and no tool window closes.
  ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  EXPECT_FALSE(view->HasManipulation());
  EXPECT_FALSE(view->IsSnapActive());
  EXPECT_NE(view->m_p3DLightToolsDlg, nullptr);
}

// The part-align bar moves the parts itself: opening it ends manipulate
// mode, its manipulators and their snap.
TEST_F(ControlToolCommands3D, OpeningPartAlignEndsManipulateMode) {
  OpenBolts();
  CNyxXView* view = View();
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Plate"));
  Select({ids.at("Plate")});
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  ASSERT_TRUE(view->HasManipulation());
  // The cast gives null both for no snap and for a snap of another kind. Here it proves the
  // manipulator's snap is active; after part align the same cast only rules that kind out, so the
  // bar may have a snap of its own.
  ASSERT_NE(dynamic_cast<CSnapManipulator*>(view->GetActiveSnap()), nullptr);
  Command(ID_VIEW3D_PARTALIGN);
  ASSERT_TRUE(Shown(view->m_pPartAlignDlg));
  EXPECT_FALSE(view->HasManipulation());
  EXPECT_EQ(dynamic_cast<CSnapManipulator*>(view->GetActiveSnap()), nullptr);
}

// While the engine is busy with its document the model-tree refresh
// leaves the panel as it is; once it is ready the refresh fills it.
TEST_F(ControlToolCommands3D, TheModelTreeRefreshWaitsForABusyEngine) {
  OpenBolts();
  CNyxXView* view = View();
  INyxTree* panel = view->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  const int rows = panel->GetNumItems(TREE_VIEWS);
  ASSERT_GT(rows, 0);
  // Emptied so that the refresh has something to restore. With the rows still in place, a refresh
  // that did nothing would look the same as one that worked.
  panel->ClearList(TREE_VIEWS);
  ctlbase::test::SetBusy(view->EngineWindow(), true);
  ASSERT_TRUE(view->IsControlBusy());
  // The same arguments are used for both refreshes, so the engine's busy state is the only
  // difference between them.
  view->RefreshModelTree(FALSE, TRUE, FALSE, 1, 0, FALSE);
  EXPECT_EQ(panel->GetNumItems(TREE_VIEWS), 0);
  ctlbase::test::SetBusy(view->EngineWindow(), false);
  view->RefreshModelTree(FALSE, TRUE, FALSE, 1, 0, FALSE);
  EXPECT_EQ(panel->GetNumItems(TREE_VIEWS), rows);
}

TEST_F(ControlToolCommands3D, AligningToAnAnnotationFacesItsPlaneAndADegeneratePlacementLeavesTheCamera) {
  const fs::path file = dir / "annotated.json";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is opened. For "Front", x (1,0,0) crossed with y (0,0,1) gives the normal (0,-1,0):
  // the camera belongs on the negative y side with z up. For "Flat", (1,0,0) crossed with (-3,0,0)
  // is the zero vector, which gives no direction to look along.
  std::ofstream(file) << R"({"model": {"children": [
    {"type": "part", "name": "Plate", "children": [
      {"type": "body", "name": "Slab", "box": [-10, -10, -1, 10, 10, 1]},
      {"type": "pmi", "name": "Front", "pmiType": "note",
       "placement": {"origin": [0, -10, 0], "x": [1, 0, 0], "y": [0, 0, 1]}},
      {"type": "pmi", "name": "Flat", "pmiType": "dimension",
       "placement": {"origin": [0, 0, 1], "x": [1, 0, 0], "y": [-3, 0, 0]}}]}]}})";
  Open(file.string());
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Front") && ids.count("Flat"));
  Select({ids.at("Front")});
  Command(ID_VIEW3D_PMI_ALIGNTO);
  const PAN_CtlCamera cam = Camera();
  EXPECT_NEAR(cam.position.x, 0, 1e-9);
  EXPECT_LT(cam.position.y, 0) << "in front of the note";
  EXPECT_NEAR(cam.up.z, 1, 1e-9);
  // Axes along one line span no plane: neither command moves the camera.
  Select({ids.at("Flat")});
  Command(ID_VIEW3D_PMI_ALIGNTO);
  Command(ID_VIEW3D_PMI_GOTO);
  const PAN_CtlCamera after = Camera();
  // The bytes are compared, not values within a tolerance, so even a camera set again with a tiny
  // rounding difference counts as moved.
  EXPECT_EQ(std::memcmp(&after, &cam, sizeof cam), 0) << "no NaN camera";
}

TEST_F(ControlToolCommands3D, SectionQueriesFindNoPlanesAndResettingWithoutASelectionFitsTheModel) {
  OpenBolts();
  CNyxXView* view = View();
  IPanConvertView* iface = view;
  for (int query : {6, 7, 8, 9, 42}) EXPECT_EQ(iface->SectionPlanes(query), -1) << query;
  EXPECT_FALSE(view->QueryCommandEnabled(&CNyxXView::OnUpdateClearSection));
  CDOLVControl* engine = view->Engine();
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Plate"));
  // A moved part comes back with the selection's reset.
  hmatrix moved;
  CPanTransform::Translation(5, 0, 0).ToHMatrix(moved);
  const PAN_EntityRef plate(uint32_t(ids.at("Plate")), nullptr);
  // Only the user transform is changed, moving the plate by 5 along x. The reset has to undo
  // exactly this layer.
  engine->SetTransform(PAN_TRANSFORM_USER, &moved, plate);
  Select({ids.at("Plate")});
  iface->ResetTransforms(FALSE);
  // Starts as all zeros, which is not the identity, so the comparison below cannot pass unless the
  // engine really wrote a transform.
  hmatrix now{};
  engine->GetTransform(PAN_TRANSFORM_USER, &now, plate);
  hmatrix identity;
  CPanTransform().ToHMatrix(identity);
  EXPECT_EQ(std::memcmp(&now, &identity, sizeof now), 0);
  // Nothing selected: the whole view is reset and fitted.
  Select({});
  // A factor below 1 shrinks the shown range, so the view ends up close in on part of the model.
  // The fit must then show a wider range than this one.
  view->ZoomByFactor(0.25);
  tagPAN_Rect zoomed{};
  engine->GetViewExtents(zoomed);
  iface->ResetTransforms(FALSE);
  tagPAN_Rect fitted{};
  engine->GetViewExtents(fitted);
  EXPECT_GT(fitted.max.x - fitted.min.x, zoomed.max.x - zoomed.min.x);
}

TEST_F(ControlToolCommands3D, RemovingAskedFirstTakesTheSelectedPartOutOfTheModelTab) {
  OpenBolts();
  CNyxXView* view = View();
  INyxTree* panel = view->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Plate"));
  const int rows = panel->GetNumItems(TREE_MODELS);
  EXPECT_FALSE(view->QueryCommandEnabled(&CNyxXView::OnUpdateRemove3D)) << "nothing selected";
  Select({ids.at("Plate")});
  // The responder captures this by reference, so changing it later switches the reply from No to
  // Yes without installing another responder.
  int answer = IDNO;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return answer; });
  Command(ID_VIEW3D_REMOVE);
  EXPECT_EQ(panel->GetNumItems(TREE_MODELS), rows) << "No keeps the part";
  answer = IDYES;
  Command(ID_VIEW3D_REMOVE);
  EXPECT_LT(panel->GetNumItems(TREE_MODELS), rows);
  EXPECT_EQ(NodeIds().count("Plate"), 0u);
  // The removed node must leave the selection too, or later commands would act on an id the model
  // no longer has.
  EXPECT_EQ(view->GetSelectedNodeCount(), 0);
}

TEST_F(ControlToolCommands3D, ThePickMenuListsTheAncestorsOfTheBodyUnderThePoint) {
  OpenBolts();
  CNyxXView* view = View();
  IPanConvertView* iface = view;
  RECT client{};
  GetClientRect(view->EngineWindow(), &client);
  const POINT centre{client.right / 2, client.bottom / 2};
  std::vector<std::string> items;
  UINT defaultItem = 0;
  // The item texts are copied out here because the menu may be gone once the call returns. The
  // returned id plays the part of the user's choice, and a menu with items therefore gives a
  // result other than 0.
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) {
    items.clear();
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
      char text[128] = "";
      GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
      items.push_back(text);
    }
    // FALSE asks for the item's id and not its position, so this can be compared with a command
    // id.
    defaultItem = GetMenuDefaultItem(menu, FALSE, 0);
    // The first item is chosen: the mid-edge snap, or the nearest node.
    return GetMenuItemID(menu, 0);
  });
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Slab"));
  EXPECT_NE(iface->ShowModelContextMenu(centre, 0, 0), 0);
  EXPECT_EQ(items, (std::vector<std::string>{"MSX_POPUP_TREE_VIEW3D_ARCCENTER", "MSX_POPUP_TREE_VIEW3D_MIDEDGE"}));
  items.clear();
  EXPECT_NE(iface->ShowModelContextMenu(centre, 1, ids.at("Slab")), 0);
  ASSERT_FALSE(items.empty()) << "the plate's slab lies under the centre";
  EXPECT_EQ(items.front(), "Slab") << "nearest first";
  EXPECT_EQ(defaultItem, 40274u) << "the given node's item is the default, at level 1";
  // Outside the model no menu shows; other kinds show none either.
  items.clear();
  EXPECT_EQ(iface->ShowModelContextMenu(POINT{1, 1}, 1, 0), 0);
  EXPECT_EQ(iface->ShowModelContextMenu(centre, 7, 0), 0);
  NyxTest_SetMenuResponder(nullptr);
  EXPECT_TRUE(items.empty());
}

TEST_F(ControlToolCommands3D, HidingShowingAndMeshCommandsActOnTheSelectedPartAndItsNodes) {
  OpenBolts();
  CNyxXView* view = View();
  CDOLVControl* engine = view->Engine();
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Plate") && ids.count("Slab"));
  const PAN_EntityRef plate(uint32_t(ids.at("Plate")), nullptr), slab(uint32_t(ids.at("Slab")), nullptr);
  Select({ids.at("Plate")});
  Command(ID_VIEW3D_HIDE);
  EXPECT_FALSE(engine->GetVisible(plate, 6));
  EXPECT_FALSE(engine->GetVisible(slab, 6)) << "the part's nodes go with it";
  Command(ID_VIEW3D_SHOW);
  EXPECT_TRUE(engine->GetVisible(plate, 6));
  EXPECT_TRUE(engine->GetVisible(slab, 6));

  const struct {
    UINT id;
    unsigned char level;
  } kMeshes[] = {{ID_VIEW3D_MESH_HIGH, 2}, {ID_VIEW3D_MESH_HIGH + 1, 0}, {ID_VIEW3D_MESH_LOW, 1}};
  for (const auto& k : kMeshes) {
    SCOPED_TRACE(k.id);
    Command(k.id);
    // Preset to a value that no row expects, so a query that writes nothing fails instead of
    // passing by chance.
    unsigned char level = 0xFF;
    engine->GetMeshResolution(&level, plate, 6);
    EXPECT_EQ(level, k.level);
  }
}

TEST_F(ControlToolCommands3D, AManipulatorFollowingTheSelectionKeepsOnlyTheSearchSheetOpen) {
  OpenBolts();
  CNyxXView* view = View();
  const std::map<std::string, int> ids = NodeIds();
  ASSERT_TRUE(ids.count("Plate") && ids.count("Slab"));
  Select({ids.at("Plate")});
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  ASSERT_TRUE(view->HasManipulation());
  // These tools are made after the manipulator command, because that command itself closes the
  // light tools.
  ASSERT_EQ(view->Create3DSearchSheet(), 1);
  ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
  ASSERT_EQ(view->CreateSectionDlgBar(), 1);
  // While the tree's selection belongs to a tool, the manipulator stays put.
  view->SetTreeSelectionMode(1);
  Select({ids.at("Slab")});
  EXPECT_EQ(view->OnSelectionChanged3D(), 1);
  // The light tools are still open, which shows that the selection change stopped before its
  // closing step while the mode was 1.
  EXPECT_NE(view->m_p3DLightToolsDlg, nullptr);
  view->SetTreeSelectionMode(0);
  // The same node is selected as before, so the changed outcome comes from the mode alone.
  Select({ids.at("Slab")});
  view->OnSelectionChanged3D();
  EXPECT_TRUE(view->IsSnapActive()) << "a manipulator on the new selection";
  EXPECT_EQ(view->m_p3DLightToolsDlg, nullptr);
  // Stricter than the manipulator command, which leaves the section bar open: following a new
  // selection closes it as well.
  EXPECT_EQ(view->m_pSectionDlgBar, nullptr);
  EXPECT_NE(view->m_p3DSearchSheet, nullptr);
  // An emptied selection ends the manipulator's snap.
  Select({});
  view->OnSelectionChanged3D();
  EXPECT_FALSE(view->IsSnapActive());
}

}  // namespace
