// The main view's tool windows (made once, shown, destroyed with or without
// their object, deleted when the user closes them), its life cycle (the
// watermark, the bird's-eye window, the per-document helpers), its outside
// view interface and view-state proxy, the shared file dialog and the view
// helpers.
#include "doc_fixture.h"

#include <BaseView.h>
#include <EcadDialogs.h>
#include <EntityPropDlg.h>
#include <ModelTools3D.h>
#include <ModelTreeInfo.h>
#include <NyxFileDialog.h>
#include <NyxViewStateProxy.h>
#include <Tool3DDialogs.h>
#include <ViewHelpers.h>
#include <ViewPainter.h>
#include <Watermark.h>
#include <afxrescode.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using nyxtest::DocTest;

// Delivers what was posted to the windows of this thread.
void DispatchPosted() {
  // Runs until the queue is empty, so messages posted by the handlers on the way are delivered
  // too. Tools report their closing by a posted message, and until this is called the view has not
  // acted on it.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// An empty template of 120 by 80 without controls is enough for a tool to get a real window.
void RegisterTemplate(UINT id) { AfxRegisterDialogTemplate(id, CDialogTemplateDesc{"tool", 0, 120, 80, {}}); }

// One tool's triple, as the view offers it.
struct ToolCase {
  const char* name;
  UINT templateId;
  // Answers 1 when the tool is there, whether it was just made or existed already.
  std::function<int(CNyxView*)> create;
  std::function<int(CNyxView*, int)> show;
  // TRUE deletes the object along with its window; FALSE takes down the window and keeps the
  // object for the next create.
  std::function<int(CNyxView*, BOOL)> destroy;
  // Reads the view's pointer afresh at each call, so a test sees it turn null when the view
  // deletes the tool.
  std::function<CPanToolDialog*(CNyxView*)> member;
  bool keepsObjectWithoutWindow;  // a tool without a template of its own
};

// The functions capture nothing and take the view as an argument, so the same table serves
// whichever view is current.
std::vector<ToolCase> ToolCases() {
  return {
      {"3D view tools", IDD_3DVIEWTOOLS, [](CNyxView* v) { return v->Create3DViewToolsDlg(); },
       [](CNyxView* v, int s) { return v->Show3DViewToolsDlg(s); },
       [](CNyxView* v, BOOL d) { return v->Destroy3DViewToolsDlg(d); },
       [](CNyxView* v) -> CPanToolDialog* { return v->m_p3DViewToolsDlg; }, false},
      {"explode", IDD_3DEXPLODE, [](CNyxView* v) { return v->Create3DExplodeDlg(); },
       [](CNyxView* v, int s) { return v->Show3DExplodeDlg(s); },
       [](CNyxView* v, BOOL d) { return v->Destroy3DExplodeDlg(d); },
       [](CNyxView* v) -> CPanToolDialog* { return v->m_p3DExplodeDlg; }, false},
      {"3D bill of materials", IDD_3DBOM, [](CNyxView* v) { return v->Create3DBomDlg(); },
       [](CNyxView* v, int s) { return v->Show3DBomDlg(s); },
       [](CNyxView* v, BOOL d) { return v->Destroy3DBomDlg(d); },
       [](CNyxView* v) -> CPanToolDialog* { return v->m_p3DBomDlg; }, false},
      {"re-center", IDD_3DRECENTER, [](CNyxView* v) { return v->Create3DReCenterDlg(); },
       [](CNyxView* v, int s) { return v->Show3DReCenterDlg(s); },
       [](CNyxView* v, BOOL d) { return v->Destroy3DReCenterDlg(d); },
       [](CNyxView* v) -> CPanToolDialog* { return v->GetReCenterDlg(); }, false},
      {"3D search", IDD_3DSEARCH, [](CNyxView* v) { return v->Create3DSearchSheet(); },
       [](CNyxView* v, int s) { return v->Show3DSearchSheet(s); },
       [](CNyxView* v, BOOL d) { return v->Destroy3DSearchSheet(d); },
       [](CNyxView* v) -> CPanToolDialog* { return v->m_p3DSearchSheet; }, false},
      {"3D entity properties", IDD_3DENTITYPROPS, [](CNyxView* v) { return v->Create3DEntityPropertySheet(-1); },
       [](CNyxView* v, int s) { return v->Show3DEntityPropertySheet(s); },
       [](CNyxView* v, BOOL d) { return v->Destroy3DEntityPropertySheet(d); },
       [](CNyxView* v) -> CPanToolDialog* { return v->m_p3DEntityPropSheet; }, false},
      {"entity properties", IDD_ENTITYPROPS, [](CNyxView* v) { return v->CreateEntityPropDlg(); },
       [](CNyxView* v, int s) { return v->ShowEntityPropDlg(s); },
       [](CNyxView* v, BOOL d) { return v->DestroyEntityPropDlg(d); },
       [](CNyxView* v) -> CPanToolDialog* { return v->m_pEntityPropDlg; }, false},
  };
}

TEST_F(DocTest, A3DToolBringsItsTemplateAnotherToolWithoutOneKeepsOnlyItsObject) {
  CNyxView* view = View();
  for (const ToolCase& tool : ToolCases()) {
    SCOPED_TRACE(tool.name);
    if (tool.keepsObjectWithoutWindow) {
      EXPECT_EQ(tool.create(view), 1);
      ASSERT_NE(tool.member(view), nullptr);
      EXPECT_EQ(tool.member(view)->GetSafeHwnd(), nullptr);
      EXPECT_EQ(tool.show(view, SW_SHOW), 1) << "answers 1 even without a window";
    } else {
      // The 3D tools register their own templates when they are made.
      EXPECT_EQ(tool.create(view), 1);
      ASSERT_NE(tool.member(view), nullptr);
      EXPECT_NE(tool.member(view)->GetSafeHwnd(), nullptr);
      EXPECT_EQ(tool.show(view, SW_SHOW), 1);
    }
    // Destroying with the delete flag clears the view's pointer within the call, with no posted
    // message to wait for.
    EXPECT_EQ(tool.destroy(view, TRUE), 1);
    EXPECT_EQ(tool.member(view), nullptr);
  }
}

TEST_F(DocTest, AToolIsMadeOnceReusedAfterAPlainDestroyAndDeletedWhenTheUserClosesIt) {
  CNyxView* view = View();
  for (const ToolCase& tool : ToolCases()) {
    SCOPED_TRACE(tool.name);
    RegisterTemplate(tool.templateId);
    ASSERT_EQ(tool.create(view), 1);
    // Kept for comparing: the same address after a second create or a plain destroy means the
    // object was reused and not made anew.
    CPanToolDialog* made = tool.member(view);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(made->IsWindowVisible());
    EXPECT_EQ(tool.create(view), 1);
    EXPECT_EQ(tool.member(view), made) << "a second create reuses the tool";

    EXPECT_EQ(tool.show(view, SW_HIDE), 1);
    EXPECT_FALSE(made->IsWindowVisible());

    EXPECT_EQ(tool.destroy(view, FALSE), 1);
    EXPECT_EQ(made->GetSafeHwnd(), nullptr);
    // A closing message posted by the destroy above would be delivered here and cost the view its
    // object; the next line shows that none was.
    DispatchPosted();
    ASSERT_EQ(tool.member(view), made) << "without the delete flag the object stays";
    EXPECT_EQ(tool.create(view), 1);
    EXPECT_EQ(tool.member(view), made);
    if (!tool.keepsObjectWithoutWindow) EXPECT_NE(made->GetSafeHwnd(), nullptr) << "the kept object gets a new window";

    if (tool.keepsObjectWithoutWindow) {
      // These keep their windowless object: a create answers 1 without a window.
      EXPECT_EQ(made->GetSafeHwnd(), nullptr);
      tool.destroy(view, TRUE);
      ASSERT_EQ(tool.create(view), 1);
      made = tool.member(view);
    }
    EXPECT_NE(made->GetSafeHwnd(), nullptr);

    // The user closes the window: the tool tells its view, which deletes it.
    made->DestroyWindow();
    // The window is gone, but the object still stands, because the tool's message to the view is
    // posted and has not been delivered yet.
    EXPECT_EQ(tool.member(view), made);
    DispatchPosted();
    // From here on made points to a deleted object, so the view's own pointer is what gets
    // examined.
    EXPECT_EQ(tool.member(view), nullptr);
  }
}

TEST_F(DocTest, TheSectionBarToggles) {
  CNyxView* view = View();
  RegisterTemplate(IDD_SECTIONBAR);
  // Create works as a toggle: without a bar it makes one, with a hidden bar it shows that one, and
  // with a visible bar it deletes it.
  ASSERT_EQ(view->CreateSectionDlgBar(), 1);
  CNyxSecDlgBar* first = view->m_pSectionDlgBar;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetExportFlag(), 1);
  EXPECT_TRUE(first->IsWindowVisible());

  view->ShowSectionDlgBar(SW_HIDE);
  EXPECT_EQ(view->CreateSectionDlgBar(), 1);
  EXPECT_EQ(view->m_pSectionDlgBar, first) << "a hidden bar is shown again";
  EXPECT_TRUE(first->IsWindowVisible());

  // The answer is 1 for the destroying call as well, so it does not tell whether a bar exists
  // afterwards; the member does.
  EXPECT_EQ(view->CreateSectionDlgBar(), 1);
  EXPECT_EQ(view->m_pSectionDlgBar, nullptr) << "a visible bar is destroyed and deleted";
  EXPECT_EQ(view->CreateSectionDlgBar(), 1);
  // Tested against null and not against first: the old bar is deleted, and a new object may get
  // the same address.
  EXPECT_NE(view->m_pSectionDlgBar, nullptr);
  EXPECT_TRUE(view->m_pSectionDlgBar->IsWindowVisible());
}

TEST_F(DocTest, TheMeasureSheetNeedsA3DViewAndIsReplacedOnlyForTheOtherMarkupFlag) {
  CNyxView* view = View();
  EXPECT_EQ(view->Create3DMeasureSheet(1, FALSE), 0) << "a 2D view has no measurement sheet";
  EXPECT_EQ(view->Get3DMeasureSheet(), nullptr);

  // Type 6 makes the view count as a 3D view, which the sheet requires.
  Doc()->SetDocType(6);
  ASSERT_EQ(view->Create3DMeasureSheet(2, FALSE), 1);
  C3DMeasurePropSheetDlg* sheet = view->Get3DMeasureSheet();
  ASSERT_NE(sheet, nullptr);
  // The first argument of the create picks the page the sheet opens on.
  EXPECT_EQ(sheet->GetActiveIndex(), 2);
  EXPECT_EQ(view->Create3DMeasureSheet(3, FALSE), 1);
  EXPECT_EQ(view->Get3DMeasureSheet(), sheet) << "the same flag leaves the open sheet";
  // An open sheet also keeps its page: the 3 asked for just now is ignored and 2 stays active.
  EXPECT_EQ(sheet->GetActiveIndex(), 2);

  // The sheet held so far is replaced, so the local pointer is no longer valid and the checks
  // fetch the new one from the view.
  ASSERT_EQ(view->Create3DMeasureSheet(0, TRUE), 1);
  ASSERT_NE(view->Get3DMeasureSheet(), nullptr);
  EXPECT_TRUE(view->Get3DMeasureSheet()->m_bMarkup) << "the other flag replaces it";

  // Measuring markups of a markup document needs the markup entity plug-ins.
  view->Destroy3DMeasureSheet(TRUE, FALSE);
  Doc()->SetDocType(7);
  // Emptied so that the count of one box below belongs to the refused create alone.
  NyxTest_ClearMessageBoxLog();
  EXPECT_EQ(view->Create3DMeasureSheet(0, TRUE), 0);
  EXPECT_EQ(view->Get3DMeasureSheet(), nullptr);
  auto boxes = NyxTest_MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(std::string(boxes[0].text).find("rir_rowk.dll OR rir_tuzb.dll OR rir_pefs.dll"), std::string::npos);
  EXPECT_EQ(NyxTest_MessageBeeps().size(), 1u);

  // A plain destroy with abort keeps the object and marks it.
  ASSERT_EQ(view->Create3DMeasureSheet(0, FALSE), 1);
  // With the markup flag off, the same document does get its sheet, so the refusal above depends
  // on the flag and not on the document type alone.
  sheet = view->Get3DMeasureSheet();
  // A running timer gives the destroy something to stop; the member must read 0 afterwards.
  view->m_n3DMeasureTimer = view->SetTimer(77, 1000, nullptr);
  // The first argument deletes the object and the second marks it as aborted. With FALSE and TRUE
  // the sheet must survive to carry the mark.
  EXPECT_EQ(view->Destroy3DMeasureSheet(FALSE, TRUE), 1);
  EXPECT_EQ(view->Get3DMeasureSheet(), sheet);
  EXPECT_TRUE(sheet->m_bAborted);
  EXPECT_EQ(view->m_n3DMeasureTimer, 0u);
}

TEST_F(DocTest, ClosingToolDialogsByItemClosesOnlyTheChosenOnes) {
  CNyxView* view = View();
  for (UINT id : {UINT(IDD_3DEXPLODE), UINT(IDD_CLEARANCE), UINT(IDD_3DVIEWTOOLS)}) RegisterTemplate(id);
  ASSERT_EQ(view->Create3DExplodeDlg(), 1);
  ASSERT_EQ(view->Create3DClearanceDlg(), 1);
  ASSERT_EQ(view->Create3DViewToolsDlg(), 1);
  ASSERT_EQ(view->CreateUserCoordinateSysDlg(), 1);
  // Items map a number to whether it is to be closed. An item that is present with FALSE, such as
  // 2 here, closes nothing, just like one that is missing.
  std::map<int, BOOL> items{{7, TRUE}, {2, FALSE}, {8, TRUE}};
  EXPECT_EQ(view->CloseToolDialogs(&items), 1);
  EXPECT_EQ(view->m_p3DExplodeDlg, nullptr);
  EXPECT_EQ(view->m_p3DViewToolsDlg, nullptr);
  EXPECT_NE(view->m_p3DClearanceDlg, nullptr);
  // This dialog has no entry in the map, so the selective close leaves it alone.
  EXPECT_NE(view->GetUserCoordinateSysDlg(), nullptr);

  // Without a selection: the coordinate system dialog loses only its window.
  EXPECT_EQ(view->CloseToolDialogs(), 1);
  EXPECT_EQ(view->m_p3DClearanceDlg, nullptr);
  ASSERT_NE(view->GetUserCoordinateSysDlg(), nullptr);
  // The object outlives its window here, unlike the tools above, whose pointers become null.
  EXPECT_EQ(view->GetUserCoordinateSysDlg()->GetSafeHwnd(), nullptr);
  DispatchPosted();
  EXPECT_NE(view->GetUserCoordinateSysDlg(), nullptr) << "the view closed it: no close message";
}

TEST_F(DocTest, ToolsOfAClosingDocumentWindowGoWithTheView) {
  RegisterTemplate(IDD_3DEXPLODE);
  RegisterTemplate(IDD_ENTITYPROPS);
  ASSERT_EQ(View()->Create3DExplodeDlg(), 1);
  ASSERT_EQ(View()->CreateEntityPropDlg(), 1);
  // The handle is copied while the tool exists. After the close the object is gone, and a handle
  // is what can still be asked about.
  HWND explode = View()->m_p3DExplodeDlg->GetSafeHwnd();
  Run("CHILD CLOSE");
  DispatchPosted();
  EXPECT_FALSE(::IsWindow(explode));  // the sanitizer build checks that nothing leaks
}

// Whether the engine window stood when each tool window was destroyed.
struct DestroyWitness {
  // A window procedure is a plain function with no object behind it, so what it needs is kept in
  // function-local statics that its functions share.
  static HWND& Engine() {
    static HWND engine = nullptr;
    return engine;
  }
  // The former procedure of each watched window, which Proc needs to pass messages on.
  static std::map<HWND, WNDPROC>& Procs() {
    static std::map<HWND, WNDPROC> procs;
    return procs;
  }
  // Gets one entry per WM_DESTROY, in the order the windows go: true if the engine window still
  // stood at that moment.
  static std::vector<bool>& Seen() {
    static std::vector<bool> seen;
    return seen;
  }
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC old = Procs()[w];
    // Noted before the message is passed on, so the entry shows the state at the start of the
    // tool's destruction.
    if (msg == WM_DESTROY) Seen().push_back(::IsWindow(Engine()) != FALSE);
    // The former procedure still handles every message, so the watched dialog behaves as before.
    return ::CallWindowProc(old, w, msg, wp, lp);
  }
  static void Watch(CWnd* window) {
    // SetWindowLongPtr returns the procedure it replaces. Watch a window once only: a second time
    // the stored procedure would be Proc itself, and it would call itself without end.
    Procs()[window->GetSafeHwnd()] =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtr(window->GetSafeHwnd(), GWLP_WNDPROC, (LONG_PTR)&Proc));
  }
};

// A document that closes, by itself (as the shared document of a batch
// print does) or with its window, stores its tree panel's visibility and
// takes the view's tool windows down while its engine window still stands.
TEST_F(DocTest, ToolsOfAClosingDocumentGoBeforeItsEngineWindow) {
  const std::pair<const char*, std::function<void()>> roads[] = {
      {"the document closes", [&] { Doc()->OnCloseDocument(); }},
      {"its window closes", [&] { Run("CHILD CLOSE"); }},
  };
  for (const auto& [road, close] : roads) {
    SCOPED_TRACE(road);
    // The road taken before has closed the document, so a new window is opened for the next one.
    if (!Doc()) app->OnNewChild();
    Run("VIEW \"" + (nyxtest::fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json").string() + "\"");
    // The visibility check at the end needs a document that has a tree panel.
    ASSERT_NE(View()->GetShownTree(), nullptr);
    // A value that stands for neither shown nor hidden, so the 1 read after the close must have
    // been written by the closing.
    app->WriteProfileInt("Options", "SHOWTREE", 7);
    // Taken before the close, because the witness compares against this handle while the document
    // comes apart.
    DestroyWitness::Engine() = Control()->GetSafeHwnd();
    // The statics outlast a pass of the loop, so the entries of the road before have to go.
    DestroyWitness::Seen().clear();
    std::vector<HWND> tools;
    for (const ToolCase& tool : ToolCases()) {
      RegisterTemplate(tool.templateId);
      ASSERT_EQ(tool.create(View()), 1) << tool.name;
      DestroyWitness::Watch(tool.member(View()));
      tools.push_back(tool.member(View())->GetSafeHwnd());
    }
    close();
    for (HWND w : tools) EXPECT_FALSE(::IsWindow(w));
    // As many entries as tools, each true: this catches a tool that was not destroyed as well as
    // one destroyed after the engine window.
    EXPECT_EQ(DestroyWitness::Seen(), std::vector<bool>(tools.size(), true));
    EXPECT_EQ(app->GetProfileInt("Options", "SHOWTREE", -1), 1);
  }
}

// Another document window taking the activation: the view's tool windows
// go; minimising keeps them.
TEST_F(DocTest, ToolsGoWhenAnotherWindowTakesTheActivation) {
  for (UINT id : {UINT(IDD_3DEXPLODE), UINT(IDD_ENTITYPROPS)}) RegisterTemplate(id);
  CNyxView* view = View();
  ASSERT_EQ(view->Create3DExplodeDlg(), 1);
  ASSERT_EQ(view->CreateEntityPropDlg(), 1);
  // Sent and not posted, so the minimising is over when the pointers are checked.
  view->GetParentFrame()->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_NE(view->m_p3DExplodeDlg, nullptr);
  EXPECT_NE(view->m_pEntityPropDlg, nullptr);
  app->OnNewChild();
  // The new window is now the current one, while view still points to the first, which has lost
  // the activation but is not closed.
  ASSERT_NE(View(), view);
  // Already null without delivering posted messages: the view deletes its tools during the change
  // of activation itself.
  EXPECT_EQ(view->m_p3DExplodeDlg, nullptr);
  EXPECT_EQ(view->m_pEntityPropDlg, nullptr);
}

TEST_F(DocTest, TheBirdsEyeWindowIsDeletedWhenItReportsClosing) {
  CNyxView* view = View();
  // A plain window is enough here, since the view's member takes a CWnd. The view deletes it, so
  // the test must not.
  auto* bird = new CWnd;
  ASSERT_TRUE(bird->CreateEx(0, AFX_WND_CLASS, "bird", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  HWND window = bird->GetSafeHwnd();
  view->m_pBirdsEye = bird;
  EXPECT_EQ(view->SendMessage(WM_NYX_BIRDSEYECLOSED, 0, 0), 1);
  EXPECT_EQ(view->m_pBirdsEye, nullptr);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(view->SendMessage(WM_NYX_BIRDSEYECLOSED, 0, 0), 1) << "nothing left to delete";
}

TEST_F(DocTest, TheWatermarkComesFromTheProfileWithItsFactorsLimited) {
  EXPECT_EQ(View()->GetWatermark(), nullptr) << "no text, no watermark";
  app->WriteProfileString("WATERMARK", "Text", "DRAFT");
  // Above the upper limit on purpose: 3 is expected to come out as 1.0.
  app->WriteProfileString("WATERMARK", "XFactor", "3");
  app->WriteProfileString("WATERMARK", "FontSize", "40");
  Run("CHILD NEW");
  CWatermark* mark = View()->GetWatermark();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetText(), "DRAFT");
  EXPECT_DOUBLE_EQ(mark->GetXFactor(), 1.0);
  // No YFactor was written, so this is the default; the same goes for the face, orientation, alpha
  // and colour below.
  EXPECT_DOUBLE_EQ(mark->GetYFactor(), 0.5);
  EXPECT_EQ(mark->GetSize(), 40);
  EXPECT_EQ(mark->GetFace(), "Serif");
  EXPECT_EQ(mark->GetOrientation(), 1);
  EXPECT_EQ(mark->GetAlpha(), 128);
  EXPECT_EQ(mark->GetColor(), 255u);
  EXPECT_NE(mark->GetFont(), nullptr);
}

TEST_F(DocTest, DocumentHelpersAreMadeOnceAndGoWithThePageBlocks) {
  CNyxView* view = View();
  EXPECT_EQ(view->GetUserDataMngr(), nullptr);
  Run("VIEW \"" + Drawing("helpers.json") + "\"");
  // Fetched again after the command, so that the checks use the view that now shows the document.
  view = View();
  ASSERT_NE(view, nullptr);
  CUserDataMngr* userData = view->GetUserDataMngr();
  ASSERT_NE(userData, nullptr) << "the document's open makes the helpers";
  EXPECT_NE(view->GetUserViewMngr(), nullptr);
  // A further call must leave existing helpers in place; a replaced manager would leave callers
  // holding a dead pointer.
  view->CreateDocumentHelpers();
  EXPECT_EQ(view->GetUserDataMngr(), userData);
  C3DSelector* selector = view->Get3DSelector();
  ASSERT_NE(selector, nullptr);
  ASSERT_NE(view->GetModelTree(), nullptr);
  ASSERT_NE(view->m_pManipulatorMngr, nullptr);
  ASSERT_NE(view->GetViewPainter(), nullptr);
  EXPECT_EQ(view->GetViewPainter()->GetControl(), Control());
  // The view is converted to the interface before comparing, because a base class part can lie at
  // another address than the whole object.
  EXPECT_EQ(selector->GetView(), static_cast<IPanConvertView*>(view));
  view->CreateDocumentHelpers();
  EXPECT_EQ(view->Get3DSelector(), selector) << "only what is missing is made";

  // The list takes the object over: the test does not delete it, and clearing the page blocks must
  // empty the list.
  view->m_viewOwnedList.AddTail(new CStringList);  // any object the view is handed
  view->ClearPageBlocks();
  EXPECT_EQ(view->Get3DSelector(), nullptr);
  EXPECT_EQ(view->GetModelTree(), nullptr);
  EXPECT_EQ(view->m_pManipulatorMngr, nullptr);
  EXPECT_EQ(view->GetViewPainter(), nullptr);
  EXPECT_EQ(view->GetUserDataMngr(), nullptr);
  EXPECT_TRUE(view->m_viewOwnedList.IsEmpty());
}

TEST_F(DocTest, TheOutsideInterfaceAnswersForTheView) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("two.json", "", 2).c_str()));
  CNyxView* view = View();
  IPanConvertView* pan = view->GetConvertView();
  ASSERT_EQ(pan, static_cast<IPanConvertView*>(view));
  EXPECT_EQ(pan->GetViewControl(), Control());
  EXPECT_FALSE(pan->Is3DView());
  EXPECT_TRUE(pan->Is2DVectorDocument());
  EXPECT_FALSE(pan->IsMarkupMode());
  EXPECT_EQ(pan->GetFileInfo().nType, PAN_KIND_VECTOR);
  EXPECT_EQ(pan->GetFileUnits(3), 3);

  tagPAN_Rect page{}, range{};
  Control()->GetPageSize(page, 0);
  // Kind 0 is the whole page and kind 1 the part currently visible.
  pan->GetViewRange(range, 0, nullptr);
  EXPECT_DOUBLE_EQ(range.max.x - range.min.x, page.max.x - page.min.x);
  // Zoomed so that the visible range differs from the page and the two kinds cannot be mistaken
  // for each other.
  view->Zoom(0, 0.5);
  tagPAN_Rect extents{};
  Control()->GetViewExtents(extents);
  pan->GetViewRange(range, 1, nullptr);
  EXPECT_DOUBLE_EQ(range.max.x, extents.max.x);
  pan->GetViewRange(range, 9, nullptr);
  // Emptiness is expressed by a minimum above the maximum, so callers can tell it from a range of
  // zero size.
  EXPECT_GT(range.min.x, range.max.x) << "an unknown kind is empty";

  // The call returns the state before it: FALSE while setting TRUE, then TRUE while setting it
  // back.
  EXPECT_FALSE(pan->SuspendTreeSync(TRUE));
  EXPECT_TRUE(pan->SuspendTreeSync(FALSE));

  Doc()->SetDocType(6);
  EXPECT_TRUE(pan->Is3DView());
  EXPECT_FALSE(pan->Is2DVectorDocument());
  Doc()->SetDocType(3);
  EXPECT_TRUE(pan->IsMarkupMode());
  Doc()->SetDocType(1);

  // A message posted through the interface reaches the view.
  RegisterTemplate(IDD_3DBOM);
  ASSERT_EQ(view->Create3DBomDlg(), 1);

  // Posting just queues the message; the view deletes its dialog when the queue is delivered
  // below.
  EXPECT_TRUE(pan->PostToView(WM_NYX_3DBOM_CLOSED, 0, 0));
  DispatchPosted();
  EXPECT_EQ(view->m_p3DBomDlg, nullptr);
}

TEST_F(DocTest, TheStateProxyForwardsToItsViewAndIsHarmlessWithout) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("two.json", "", 2).c_str()));
  CNyxView* view = View();
  CNyxViewStateProxy* proxy = view->GetStateProxy();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(view->GetViewStateProxy(), proxy);
  EXPECT_EQ(proxy->GetControl(), Control());
  EXPECT_EQ(proxy->GetModelTreeInfo(), view->GetModelTreeInfo());
  proxy->SetPage(2, FALSE);
  EXPECT_EQ(Control()->GetPage(), 2u);

  // The model tree is one of these helpers, so it has to exist before its pending mark can be set
  // and cleared.
  view->CreateDocumentHelpers();
  view->GetModelTree()->m_bPending = TRUE;
  proxy->ClearModelTreePending();
  EXPECT_FALSE(view->GetModelTree()->m_bPending);

  Doc()->SetDocType(6);
  proxy->InvalidateModelTreeInfo();
  EXPECT_FALSE(view->GetModelTreeInfo()->IsValid());

  std::string path = "keep.dwg";
  // The path goes in and comes back through the same string, so success with an unchanged string
  // means the file is used where it is.
  EXPECT_TRUE(proxy->ResolveDmsFile(path, 0));
  EXPECT_EQ(path, "keep.dwg") << "no document-management library: the path itself";

  // A proxy without a view: its getters answer null and the path lookup FALSE.
  CNyxViewStateProxy orphan(nullptr);
  EXPECT_EQ(orphan.GetControl(), nullptr);
  EXPECT_EQ(orphan.GetModelTreeInfo(), nullptr);
  EXPECT_FALSE(orphan.ResolveDmsFile(path, 0));
  // These calls have no result to compare; the check is that they return without a view behind
  // them.
  orphan.SetPage(1, FALSE);
  orphan.Rotate(90);
  orphan.InvalidateModelTreeInfo();
}

TEST_F(DocTest, TheBackgroundColourFollowsTheDocumentKind) {
  // Without a control there is no document to judge by, and the answer is the same grey that
  // vector documents fall back to.
  EXPECT_EQ(GetDocBackgroundColor(nullptr), 0xC0C0C0u);
  struct Case {
    const char* lines;
    const char* key;
    COLORREF fallback;
  } cases[] = {
      {"kind 1 depth 1\n", "BKCOLORMONORASTER", 0xFFFFFF},
      {"kind 1 depth 24\n", "BKCOLORCOLORRASTER", 0xFFFFFF},
      {"kind 2\n", "BKCOLORVECTOR", 0xC0C0C0},
      {"kind 2 hints 1024\n", "BKCOLOR3DOPTION", 0xC0C0C0},
      {"kind 2 hints 524288\n", "BKCOLOREDA", 0xC0C0C0},
      {"kind 3\n", "BKCOLORDATABASE", 0xFFFFFF},
      {"kind 4\n", "BKCOLORSPREADSHEET", 0xFFFFFF},
      {"kind 5\n", "BKCOLORDOCUMENT", 0xFFFFFF},
      {"kind 6\n", "BKCOLORARCHIVE", 0xFFFFFF},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // The counter gives every case a file of its own, k0.placed, k1.placed and so on.
    ASSERT_TRUE(Doc()->OnOpenDocument(Placed("k" + std::to_string(n++) + ".placed", c.lines).c_str()));
    EXPECT_EQ(GetDocBackgroundColor(Control()), c.fallback);
    // Just the key expected for this kind is set, so getting (1, 2, 3) back also shows which key
    // was read.
    app->WriteProfileString("UI Colors", c.key, "1,2,3");
    EXPECT_EQ(GetDocBackgroundColor(Control()), RGB(1, 2, 3));
    // A null value removes the entry, so the next case starts from its fallback again.
    app->WriteProfileString("UI Colors", c.key, nullptr);
  }
}

TEST_F(DocTest, ModelFilesAreToldByTheirFileInformation) {
  EXPECT_FALSE(IsModelFile(""));
  EXPECT_FALSE(IsModelFile(nullptr));
  EXPECT_TRUE(IsModelFile(Placed("m.placed", "kind 2 hints 1024\n").c_str()));
  EXPECT_TRUE(IsModelFile(Placed("n.placed", "kind 2 hints 131072\n").c_str()));
  // Kind 2 alone does not make a model file: the hints decide, and this value is not among those
  // that count.
  EXPECT_FALSE(IsModelFile(Placed("p.placed", "kind 2 hints 524288\n").c_str()));
  EXPECT_FALSE(IsModelFile((dir / "missing.placed").c_str()));
}

TEST_F(DocTest, LayerNamesByIndex) {
  std::string path = File("layers.json", R"({"pages": [{"width": 10, "height": 10,
      "layers": [{"name": "Walls"}, {"name": "Doors"}]}]})");
  ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
  EXPECT_EQ(GetLayerName(Control(), 0), "Walls");
  EXPECT_EQ(GetLayerName(Control(), 1), "Doors");
  // Indexes start at 0, so with two layers 2 is the first one past the end. It gives an empty
  // name, as do a negative index and a missing control.
  EXPECT_EQ(GetLayerName(Control(), 2), "");
  EXPECT_EQ(GetLayerName(Control(), -1), "");
  EXPECT_EQ(GetLayerName(nullptr, 0), "");
}

TEST_F(DocTest, TheFileDialogKeepsItsOwnBufferOnlyForMultipleFiles) {
  {
    CNyxFileDialog single(TRUE, nullptr, "a.dwg", OFN_FILEMUSTEXIST, "All|*.*||", nullptr);
    EXPECT_EQ(single.m_ofn.nMaxFile, (DWORD)MAX_PATH) << "the framework's own buffer";
    EXPECT_STREQ(single.m_ofn.lpstrFile, "a.dwg");
    EXPECT_EQ(single.m_ofn.lpstrInitialDir, nullptr) << "no folder remembered yet";
  }
  std::string longFolder(300, 'f');
  // 3 + 300 = 303 characters, longer than MAX_PATH, which is 260. It is written after the first
  // dialog is gone, since that one expects no remembered folder.
  app->WriteProfileString("Options", "LastOpenPath", ("/x/" + longFolder).c_str());
  CNyxFileDialog multi(TRUE, nullptr, "*.*", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "All|*.*||", nullptr);
  EXPECT_EQ(multi.m_ofn.nMaxFile, 3900000u);
  EXPECT_STREQ(multi.m_ofn.lpstrFile, "*.*");
  ASSERT_NE(multi.m_ofn.lpstrInitialDir, nullptr);
  // Only the first 260 characters of the folder are kept, so an overlong entry is cut and not
  // refused.
  EXPECT_EQ(std::string(multi.m_ofn.lpstrInitialDir), ("/x/" + longFolder).substr(0, MAX_PATH));
}

}  // namespace

namespace {

TEST_F(DocTest, TheLastActivatedViewIsRecordedOnce) {
  CNyxView* first = View();
  EXPECT_EQ(CNyxView::GetLastActiveView(), first);
  Run("CHILD NEW");
  CNyxView* second = View();
  ASSERT_NE(second, first);
  EXPECT_EQ(CNyxView::GetLastActiveView(), second);
  Run("CHILD CLOSE");
  // The second view is deleted by now; its address is compared but not followed. Which view is
  // recorded instead is left open.
  EXPECT_NE(CNyxView::GetLastActiveView(), second) << "a closed view is forgotten";
}

}  // namespace
