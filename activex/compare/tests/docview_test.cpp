// The compare control's document, frame and view inside a stand-in control:
// the compare road over files on disk, the engine-window registry, the 3D
// test and mode switch, the back-buffer profile value around a 3D open, the
// password loop, host values out of range, status panes, toolbars and the
// commands' enable rules.
#include "comparex_fixture.h"

#include <3DComControl.h>
#include <3DCompareState.h>
#include <ModelTools3D.h>
#include <PasswordDlg.h>
#include <solidlib/pantreeinfo.h>
#include <win32/menu.h>
#include <win32/systest.h>
#include <afxresponder.h>

#include <sys/stat.h>

#include <functional>
#include <map>

using namespace comparex_test;

IPanApp* GetPanApp() { return nullptr; }

namespace {

// ---- compare road ------------------------------------------------------------------------------

TEST_F(CompareXTest, TwoDrawingsOpenIntoTheSidesAndRebuildTheResultFromTheFirst) {
  const std::string a = File("a.json", kLineA), b = File("b.json", kLineB);
  EXPECT_FALSE(view->OpenFiles(a.c_str(), ""));
  // The empty second path makes OpenFiles return FALSE before the first side is touched: its file
  // type is still 0, the value an empty side has throughout these tests.
  EXPECT_EQ(doc->GetFirstSide()->FileInfo().nType, 0) << "one file alone opens nothing";
  // The result window before, by its handle: handles are never given again,
  // while a new control may take the address of one deleted.
  CComControl* oldResult = doc->GetResultSide();
  const HWND oldWindow = oldResult ? oldResult->GetSafeHwnd() : nullptr;
  ASSERT_TRUE(view->OpenFiles(a.c_str(), b.c_str()));
  EXPECT_EQ(doc->GetFirstPath(), a.c_str());
  EXPECT_EQ(doc->GetSecondPath(), b.c_str());
  EXPECT_TRUE(view->AreComparableFiles());
  CComControl* result = doc->GetResultSide();
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result->GetSafeHwnd(), oldWindow) << "the result window is made anew as a copy of the first";
  EXPECT_EQ(result->FileInfo().nType, 2);
  EXPECT_FALSE(view->Is3DCompare());
  // Every engine window of the document is registered with this view and
  // control; the replaced result window is not.
  for (CComControl* c : {doc->GetFirstSide(), doc->GetSecondSide(), result}) {
    // The registry is keyed by window handle. Its entry leads from an engine window back to the
    // view and the owner, which is how a bare window message can find the control whose event has
    // to fire.
    const EngineWindowEntry* e = FindEngineWindow(c->GetSafeHwnd());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->view, view);
    EXPECT_EQ(e->owner, &owner);
  }
  // Exactly three entries: a replaced result window that stayed registered would make it four.
  EXPECT_EQ(EngineWindowCount(), 3u);
  // An update notification through the registry's procedure fires the
  // control's event.
  owner.events.clear();
  // The procedure is called directly with a side's handle, so the path from notification to event
  // is tested without waiting for the engine to send one.
  EngineWindowNotifyProc(doc->GetFirstSide()->GetSafeHwnd(), PAN_CTLN_UPDATED, 0, 0);
  EXPECT_EQ(owner.Count("StatusChanged"), 1);
  doc->DestroyControls();
  EXPECT_EQ(EngineWindowCount(), 0u) << "destroyed windows leave the registry";
}

TEST_F(CompareXTest, APathThatIsNoRegularFileEmptiesTheSideAndKeepsTheStoredPath) {
  const std::string a = File("a.json", kLineA);
  ASSERT_TRUE(doc->OpenSideFile(a.c_str(), doc->GetFirstSide(), nullptr, FALSE, FALSE));
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& bad : {(dir / "missing.json").string(), dir.string(), fifo}) {
    SCOPED_TRACE(bad);
    // The open reports TRUE although nothing could be loaded. A bad path counts as a completed
    // open that leaves the side empty, so callers must look at the file type to learn whether
    // there is a drawing.
    ASSERT_TRUE(doc->OpenSideFile(bad.c_str(), doc->GetFirstSide(), nullptr, FALSE, FALSE));
    EXPECT_EQ(doc->GetFirstSide()->FileInfo().nType, 0);
    EXPECT_EQ(doc->GetFirstPath(), a.c_str());
    // The drawing is loaded again so that the next bad path starts from a filled side. Without
    // this the check for type 0 would pass from the second round on even if nothing were emptied.
    ASSERT_TRUE(doc->OpenSideFile(a.c_str(), doc->GetFirstSide(), nullptr, FALSE, FALSE));
  }
}

TEST_F(CompareXTest, TwoModelsSwitchTo3DAndTheTestReadsTheFilesWithoutAWindow) {
  const std::string m1 = File("m1.json", kModel), m2 = File("m2.json", kModel), d = File("d.json", kLineA);
  view->SetActiveSide(nullptr);
  EXPECT_TRUE(view->AreBoth3D(m1.c_str(), m2.c_str()));
  // The mixed pair is tried in both orders, so an answer based on just the first or just the
  // second file fails one of the two checks.
  EXPECT_FALSE(view->AreBoth3D(m1.c_str(), d.c_str())) << "no current window must not answer both-3D";
  EXPECT_FALSE(view->AreBoth3D(d.c_str(), m1.c_str()));
  ASSERT_TRUE(view->SwitchMode(TRUE, m1.c_str(), m2.c_str()));
  EXPECT_TRUE(view->Is3DCompare());
  ASSERT_NE(doc->Get3DSide(), nullptr);
  // The modes do not share windows: going to 3D removes the 2D sides and leaves one engine window
  // registered, and going back removes the 3D side and brings the count to three again. Pointers
  // to sides must be fetched anew after a switch.
  EXPECT_EQ(doc->GetFirstSide(), nullptr);
  EXPECT_NE(doc->Get3DSide()->FileInfo().nType, 0);
  EXPECT_EQ(doc->GetFirstPath(), m1.c_str());
  EXPECT_EQ(doc->GetSecondPath(), m2.c_str());
  EXPECT_NE(FindEngineWindow(doc->Get3DSide()->GetSafeHwnd()), nullptr);
  EXPECT_EQ(EngineWindowCount(), 1u);
  // Back to 2D for a drawing pair.
  ASSERT_TRUE(view->SwitchMode(FALSE, d.c_str(), d.c_str()));
  EXPECT_EQ(doc->Get3DSide(), nullptr);
  EXPECT_EQ(EngineWindowCount(), 3u);
}

// The right button's popup follows the 3D selection: nothing selected, an
// unchanged part, a part whose properties changed (the popups differ in
// their last command).
TEST_F(CompareXTest, TheRightButtonPopupFollowsTheSelectedItemsCompareState) {
  // The models have the same boxes and part names. "Same" is equal in both, while "Props" differs
  // in its Material property alone, so its state comes from properties and not from geometry.
  const std::string m1 = File("m1.json", R"({"kind": "vector", "model": {"name": "M", "children": [
    {"type": "part", "name": "Same", "children": [{"type": "body", "name": "S", "box": [0, 0, 0, 1, 1, 1]}]},
    {"type": "part", "name": "Props", "properties": {"Material": "Steel"},
     "children": [{"type": "body", "name": "P", "box": [3, 0, 0, 4, 1, 1]}]}]}})");
  const std::string m2 = File("m2.json", R"({"kind": "vector", "model": {"name": "M", "children": [
    {"type": "part", "name": "Same", "children": [{"type": "body", "name": "S", "box": [0, 0, 0, 1, 1, 1]}]},
    {"type": "part", "name": "Props", "properties": {"Material": "Brass"},
     "children": [{"type": "body", "name": "P", "box": [3, 0, 0, 4, 1, 1]}]}]}})");
  ASSERT_TRUE(view->SwitchMode(TRUE, m1.c_str(), m2.c_str()));
  C3DComControl* control = view->Get3DControl();
  ASSERT_NE(control, nullptr);
  ASSERT_NE(view->Get3DSelector(), nullptr);
  // The compare tree, as the model tree panel has it built.
  CPanTreeInfo* tree = control->GetCompareState()->RebuildTrees(control->GetSafeHwnd(), nullptr, nullptr);
  ASSERT_NE(tree, nullptr);
  // The ids come from the tree that was built, so the test looks them up by part name instead of
  // assuming numbers.
  std::map<std::string, uint32_t> parts;
  // A lambda cannot name itself while it is being defined. Holding it in a std::function captured
  // by reference lets it descend into the children.
  std::function<void(CPanTreeInfo*)> walk = [&](CPanTreeInfo* n) {
    if (!n) return;
    parts[n->GetName()] = n->GetID();
    for (int i = 0; i < n->GetSize(); ++i) walk(n->GetAt(i));
  };
  walk(tree);
  // Checked before use, because operator[] on the map would quietly insert id 0 for a name the
  // tree lacks and select the wrong entity.
  ASSERT_TRUE(parts.count("Same") && parts.count("Props"));
  UINT last = 0;
  // The responder stands in for the user at the popup. It notes the id of the last item, in which
  // the three popups differ, and answers 0, so no command is carried out.
  NyxMenuResponder old = NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    last = ::GetMenuItemID(menu, ::GetMenuItemCount(menu) - 1);
    return 0;
  });
  auto popupAfterSelecting = [&](const char* part) {
    control->ClearSels();
    if (part) control->SelectEntity(2, PAN_EntityRef(parts[part], nullptr));
    // The entity is selected in the control, while the popup is chosen from what the selector
    // holds. Reloading brings the two together before the click.
    view->Get3DSelector()->ReloadSelection();
    // Reset for each call, so a click that opens no popup returns 0 and not the id from the call
    // before. SendMessage returns after the handler has finished, so the value is ready on the
    // next line.
    last = 0;
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20));
    return last;
  };
  EXPECT_EQ(popupAfterSelecting(nullptr), 32796u);  // "RMB_COMPARE_3D"
  EXPECT_EQ(popupAfterSelecting("Same"), 32842u);   // "RMB_COMPARE_3D_SELECTED"
  EXPECT_EQ(popupAfterSelecting("Props"), 32872u);  // "RMB_COMPARE_3D_SELECTED_MODIFIED"
  NyxTest_SetMenuResponder(old);
}

TEST_F(CompareXTest, TheBackBufferValueIsRestoredAfterA3DOpenAlsoWhenTheEngineFails) {
  const std::string m1 = File("m1.json", kModel);
  // The view is rebuilt in 3D mode, since the 3D open needs the 3D side, which does not exist
  // after a 2D start.
  Make(TRUE);
  ASSERT_NE(doc->Get3DSide(), nullptr);
  EXPECT_TRUE(doc->Open3DFirstFile(m1.c_str(), nullptr, 0));
  EXPECT_EQ(ProfileInt("Options", "DIBBackBuffer"), 0);
  // Both the message that sets a file and the one that reads it back are made to fail on this
  // window, so the open takes its error path after the profile value may already have been
  // changed.
  InjectError(doc->Get3DSide()->GetSafeHwnd(), PAN_CTLM_SETFILE, 7);
  InjectError(doc->Get3DSide()->GetSafeHwnd(), PAN_CTLM_GETFILE, 7);
  EXPECT_FALSE(doc->Open3DFirstFile(m1.c_str(), nullptr, 0));
  ClearInjectedErrors();
  // The same 0 as after the successful open: the error path has to put the value back as well, or
  // the setting would outlive the failed open.
  EXPECT_EQ(ProfileInt("Options", "DIBBackBuffer"), 0);
}

TEST_F(CompareXTest, AProtectedFileAsksAgainUntilTheRightPasswordOrCancel) {
  const std::string p = File("p.json", kProtected);
  std::vector<std::string> answers = {"wrong", "open sesame"};
  int asked = 0;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    auto* prompt = dynamic_cast<CPasswordDlg*>(dlg);
    if (!prompt) return IDCANCEL;
    // Once the prepared answers are used up the prompt is cancelled. A wrong password leads to
    // another prompt, so repeating it forever would keep the loop running.
    if (asked >= (int)answers.size()) return IDCANCEL;
    prompt->GetDlgItem(IDC_PASSWORD_EDIT)->SetWindowText(answers[asked++].c_str());
    // The button is clicked so that the dialog's own OK handling runs and takes the text from the
    // edit field. Returning IDOK alone would skip that.
    prompt->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  ASSERT_TRUE(doc->OpenSideFile(p.c_str(), doc->GetFirstSide(), nullptr, FALSE, FALSE));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(doc->GetPasswordText(), "open sesame");
  EXPECT_NE(doc->GetFirstSide()->FileInfo().nType, 0);
  EXPECT_FALSE(doc->GetFirstSide()->GetMode(0) & 0x2) << "the prompting bit is cleared again";

  // The responder holds references to these two variables, so new values are enough and it need
  // not be set again.
  answers = {"wrong"};
  asked = 0;
  ASSERT_TRUE(doc->OpenSideFile(p.c_str(), doc->GetSecondSide(), nullptr, FALSE, FALSE));
  // The cancelled second prompt is not counted, because the responder returns before it
  // increments: one wrong answer, then the cancel.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(doc->GetSecondSide()->FileInfo().nType, 0) << "cancelled: the side stays locked";
  // A failed attempt leaves the last password that worked in place.
  EXPECT_EQ(doc->GetPasswordText(), "open sesame");
}

// ---- host values -----------------------------------------------------------------------------------

TEST_F(CompareXTest, HostValuesOutOfRangeLeaveTheViewAndFireNothing) {
  const std::string a = File("a.json", kThreePages), b = File("b.json", kThreePages);
  ASSERT_TRUE(view->OpenFiles(a.c_str(), b.c_str()));
  CComControl* side = doc->GetFirstSide();
  view->SetActiveSide(side);
  tagPAN_Rect before{};
  side->GetViewExtents(before);
  const LONG zoom = side->GetZoom(0);
  owner.events.clear();
  // The drawings have three pages, so 4 is the first number past the end, and 0 the first one
  // before the start.
  for (long page : {0L, -3L, 4L}) EXPECT_FALSE(view->ApplyHostPage(page)) << page;
  for (double f : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(view->ApplyHostZoomFactor(f)) << f;
  // A full turn is refused and not reduced to 0; the host has to pass a quarter turn within one
  // revolution.
  for (long angle : {45L, -90L, 360L}) EXPECT_FALSE(view->ApplyHostRotate(angle)) << angle;
  for (long code : {-1L, 4L}) EXPECT_FALSE(view->ApplyHostFlip(code)) << code;
  const double nan = std::nan("");
  // In order: no width, no height, x inverted, y inverted, a value that is no number and an
  // infinite edge. The last two matter because a plain comparison of minimum and maximum does not
  // catch both.
  const double boxes[][4] = {{0, 0, 0, 50}, {0, 0, 100, 0}, {100, 0, 0, 50}, {0, 50, 100, 0}, {nan, 0, 100, 50},
                             {0, 0, HUGE_VAL, 50}};
  for (const auto& box : boxes) {
    // The extents are not an argument of ZoomByType. For type 6 the view takes them from its
    // owner, so the test places each box there first.
    std::copy(box, box + 4, owner.ext);
    view->ZoomByType(6, 1.0);
  }
  EXPECT_TRUE(owner.events.empty()) << owner.events.front();
  EXPECT_EQ(side->GetPage(), 1u);
  EXPECT_EQ(side->GetZoom(0), zoom);
  tagPAN_Rect after{};
  side->GetViewExtents(after);
  EXPECT_DOUBLE_EQ(after.min.x, before.min.x);
  EXPECT_DOUBLE_EQ(after.max.y, before.max.y);

  // In range they act.
  const double box[4] = {10, 20, 60, 45};
  std::copy(box, box + 4, owner.ext);
  view->ZoomByType(6, 1.0);
  EXPECT_EQ(owner.Count("ExtentsChanged"), 1);
  side->GetViewExtents(after);
  // The window keeps its aspect: the box is shown whole about its centre.
  EXPECT_NEAR((after.min.x + after.max.x) / 2, 35, 1e-6);
  EXPECT_NEAR((after.min.y + after.max.y) / 2, 32.5, 1e-6);
  EXPECT_LE(after.min.x, 10 + 1e-6);
  EXPECT_GE(after.max.x, 60 - 1e-6);
  EXPECT_LE(after.min.y, 20 + 1e-6);
  EXPECT_GE(after.max.y, 45 - 1e-6);
  EXPECT_TRUE(view->ApplyHostPage(3));
  EXPECT_EQ(side->GetPage(), 3u);
  EXPECT_EQ(owner.Count("PageChanged 3"), 1);
  EXPECT_TRUE(view->ApplyHostRotate(90));
  EXPECT_EQ(side->GetRotation(), 90);
  EXPECT_EQ(owner.Count("RotateChanged 90"), 1);
}

TEST_F(CompareXTest, PageStepsStopAtTheEndsAndTheResultFollowsTheFirstFile) {
  const std::string a = File("a.json", kThreePages), b = File("b.json", kThreePages);
  ASSERT_TRUE(view->OpenFiles(a.c_str(), b.c_str()));
  view->SetActiveSide(doc->GetFirstSide());
  owner.events.clear();
  // The view is on page 1, so a step back has nowhere to go. It does not wrap to page 3 and does
  // not fire an event for an unchanged page.
  view->GoToPage(-1, 0, TRUE, FALSE);
  EXPECT_TRUE(owner.events.empty());
  view->GoToPage(1, 0, TRUE, FALSE);
  view->GoToPage(1, 0, TRUE, FALSE);
  view->GoToPage(1, 0, TRUE, FALSE);
  EXPECT_EQ(doc->GetFirstSide()->GetPage(), 3u);
  EXPECT_EQ(doc->GetResultSide()->GetPage(), 3u);
  // From page 1 the three steps give 2, 3 and then nothing, so two events. The step past the end
  // is silent.
  EXPECT_EQ(owner.Count("PageChanged"), 2);
}

TEST_F(CompareXTest, TheControlsViewOperationsReachTheSides) {
  ICompareXView* ops = view;
  const std::string a = File("a.json", kLineA), b = File("b.json", kLineB);
  ops->RunCommand(CompareXCommand::Layers);  // disabled without documents: nothing
  ASSERT_TRUE(ops->OpenFiles(a.c_str(), b.c_str()));
  view->SetActiveSide(doc->GetFirstSide());
  double bad[4] = {50, 0, 10, 40};
  // The minimum x of 50 lies beyond the maximum of 10. A refused box leaves the caller's array as
  // it was.
  EXPECT_FALSE(ops->SetActiveExtents(bad));
  EXPECT_EQ(bad[0], 50);
  double box[4] = {0, 0, 100, 50};
  ASSERT_TRUE(ops->SetActiveExtents(box));
  // On success the array is also output: it returns the area really shown, which can be larger
  // than the box because the window keeps its aspect. Callers must expect their numbers to change.
  EXPECT_LE(box[0], 1e-6);
  EXPECT_GE(box[2], 100 - 1e-6);
  ops->SetResultFilter(2, TRUE);
  EXPECT_EQ(view->m_nViewUnchanged, 1);
  ops->SetFileBackground(RGB(10, 20, 30));
  EXPECT_EQ(doc->GetFirstSide()->GetFgBgColor(1), RGB(10, 20, 30));
  EXPECT_EQ(doc->GetSecondSide()->GetFgBgColor(1), RGB(10, 20, 30));
  ops->RotateAll(45);
  // Values are tested on this path too: 45 is no quarter turn, so the side keeps rotation 0.
  EXPECT_EQ(doc->GetFirstSide()->GetRotation(), 0);
  ops->SetPrintOptionsPrompt(FALSE);
  EXPECT_FALSE(ops->GetPrintOptionsPrompt());
}

// ---- frame and commands ------------------------------------------------------------------------------

TEST_F(CompareXTest, StatusPanesShowTheActiveFileAndStayEmptyForTheResult) {
  const std::string a = File("Plan A.json", kLineA), b = File("b.json", kLineB);
  ASSERT_TRUE(view->OpenFiles(a.c_str(), b.c_str()));
  view->SetActiveSide(doc->GetFirstSide());
  frame->UpdateStatusPanes(FALSE);
  // The pane shows the file name without its directory and in lower case, although the file is
  // called "Plan A.json".
  EXPECT_EQ(frame->GetPaneText(1), "plan a.json");
  EXPECT_EQ(frame->GetPaneText(4), "pg 1/1");
  EXPECT_EQ(frame->GetPaneText(5), (std::to_string(fs::file_size(a)) + " bytes").c_str());
  EXPECT_EQ(frame->GetPaneText(6).GetLength(), 10);
  view->SetActiveSide(doc->GetResultSide());
  frame->UpdateStatusPanes(FALSE);
  // The panes still hold the first file's texts from above, so this also shows that they are
  // emptied and not merely left unset.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frame->GetPaneText(i), "") << i;
  // A status text from the compare view's engine window does not go to the
  // pane through the frame's status message.
  frame->SendMessage(1800, 0, (LPARAM) "text");
  EXPECT_EQ(frame->GetPaneText(7), "");
}

TEST_F(CompareXTest, ToolbarsReportTheirVisibilityAndCommandsFollowTheirRules) {
  for (UINT id : {kToolBar2DMain, kToolBar2DAux, kToolBar3DMain, kToolBar3DAux})
    ASSERT_NE(frame->ToolBar(id), nullptr) << id;
  EXPECT_EQ(frame->ToolBar(216), nullptr);
  // Every button has its tip: the text after its string's line break.
  char tip[80] = {};
  for (const auto& [id, text] : std::vector<std::pair<UINT, const char*>>{
           {32772, "Print"}, {32785, "Rotate 270"}, {32808, "Zoom Fit"}, {32845, "Distance"}, {32873, "Compare Files"}}) {
    EXPECT_TRUE(CCompareXMainFrm::GetToolTipText(id, tip)) << id;
    EXPECT_STREQ(tip, text) << id;
  }
  EXPECT_FALSE(CCompareXMainFrm::GetToolTipText(32871, tip)) << "a menu item's text is the menu's";
  owner.toolbars.clear();
  frame->ShowToolBar(kToolBar3DMain, FALSE);
  // The owner hears about a bar that is hidden from the frame's side. The control needs this to
  // keep its toolbar property in step with what the user did.
  EXPECT_NE(std::find(owner.toolbars.begin(), owner.toolbars.end(), std::make_pair(kToolBar3DMain, FALSE)),
            owner.toolbars.end());
  for (const auto& [id, visible] : owner.toolbars)
    if (id == kToolBar3DMain) EXPECT_FALSE(visible);

  // Commands are asked about twice, before and after the files open, so the rule is tied to the
  // documents and not to the command as such.
  EXPECT_FALSE(view->QueryCommandEnabled(32772)) << "print waits for both sides";
  EXPECT_FALSE(view->QueryCommandEnabled(32771));
  const std::string a = File("a.json", kLineA), b = File("b.json", kLineB);
  ASSERT_TRUE(view->OpenFiles(a.c_str(), b.c_str()));
  EXPECT_TRUE(view->QueryCommandEnabled(32772));
  EXPECT_FALSE(view->QueryCommandEnabled(32814)) << "entity select has no handler";
  for (UINT id : {32842u, 32845u, 32854u, 32856u}) EXPECT_FALSE(view->QueryCommandEnabled(id)) << id;
  EXPECT_TRUE(view->QueryCommandEnabled(32810));
  // The additions filter toggles, is stored and tells the control.
  owner.events.clear();
  view->SendMessage(WM_COMMAND, 32789, 0);
  // One command has three effects that must agree: the owner is told once, its copy of the filter
  // becomes FALSE, and the profile holds 0 for the next start.
  EXPECT_EQ(owner.Count("Filter 0"), 1);
  EXPECT_FALSE(owner.filters[0]);
  EXPECT_EQ(ProfileInt("Compare", "ViewAdditions"), 0);
  // A rotation command turns the active side and tells the control.
  view->SetActiveSide(doc->GetFirstSide());
  view->SendMessage(WM_COMMAND, 32779, 0);
  EXPECT_EQ(doc->GetFirstSide()->GetRotation(), 180);
  EXPECT_EQ(owner.Count("RotateChanged 180"), 1);
}

// A view whose window refuses to be made, so the frame's creation fails
// after its window existed.
class RefusingView : public CWnd {
  DECLARE_DYNCREATE(RefusingView)
  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
  // The object is made from its runtime class on the heap and owns itself, so it is deleted with
  // its last window message.
  void PostNcDestroy() override { delete this; }
};
IMPLEMENT_DYNCREATE(RefusingView, CWnd)
BEGIN_MESSAGE_MAP(RefusingView, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(CompareXTest, AFrameWhoseWindowFailsIsNotTouchedAfterItDeletedItself) {
  CCompareXDocTemplate t(203, const_cast<CRuntimeClass*>(&CComDoc::classCComDoc),
                         const_cast<CRuntimeClass*>(&CCompareXMainFrm::classCCompareXMainFrm), RUNTIME_CLASS(RefusingView),
                         &owner);
  CComDoc document;
  std::vector<std::string> told;
  // The message box gets its answer here and does not wait for a user. The responder writes to a
  // local vector, so it is removed right after the one call that needs it.
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    told.push_back(text);
    return IDOK;
  });
  // When its creation fails the frame is deleted along with its window, so the template may
  // neither use nor delete it afterwards. What remains for the caller is a null result and a
  // single message.
  EXPECT_EQ(t.CreateNewFrame(&document, nullptr), nullptr);
  NyxTest_SetMessageBoxResponder(nullptr);
  EXPECT_EQ(told, std::vector<std::string>{"Failed to create empty document."});
}

}  // namespace
