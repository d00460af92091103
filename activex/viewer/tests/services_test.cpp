// The control view's services to the 3D tools: the active snap and what it
// takes from the engine, the tree selection kept in step with the model,
// the tree panel, tool windows and coordinate systems the tools reach,
// moving the model before a fit, and the coordinate vertex snap started
// afresh when the selection changes; the design import, and the
// bird's-eye window hearing of the view's paints.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <MeasureFormat3D.h>
#include <NyxImportDlgs.h>
#include <PartAlign3D.h>
#include <SnapComposite3D.h>
#include <SnapVertexCoord3D.h>
#include <Tool3DDialogs.h>
#include <UserCoordSys.h>
#include <UserDataMngr.h>
#include <ViewStateMngr.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>

#include <afxresponder.h>
#include <gdi/gdiextra.h>

#include <cmath>
#include <fstream>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

const std::string kExamples = std::string(NYX_SOURCE_DIR) + "/examples/";

class ViewServices : public ViewerControl {
 protected:
  void OpenBolts() { Open(kExamples + "bolts.json"); }
  CNyxXView* View() { return Control().ActiveView(); }
  CDOLVControl* Engine() { return View()->Engine(); }
  INyxTree* Panel() { return View()->GetModelTreePanel(); }
  // The model tab's last row: one bolt.
  uint32_t LastNode() { return uint32_t(Panel()->GetItem_ID(Panel()->GetNumItems(TREE_MODELS) - 1, TREE_MODELS)); }
  // The engine picks a node and tells the view, as a click in it does.
  void Pick(uint32_t node) {
    Engine()->HighlightNode(2, node);
    SorvanoXEngineNotify(View()->EngineWindow(), PAN_CTLN_PICKDONE, 0, 0);
  }
  int TreeSelectionCount() { return Panel()->Get_CurIdList()->GetCount(); }
  POINT ClientOf(tagPAN_Point p) {
    Engine()->WorldToClient(p);
    return {LONG(std::lround(p.x)), LONG(std::lround(p.y))};
  }
  tagPAN_Point PageCentre() {
    tagPAN_Rect box{};
    Engine()->GetPageSize(box, Engine()->GetPage());
    return {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2};
  }
};

// A snap that never hits; it tells when it goes.
struct IdleSnap : CSnap {
  explicit IdleSnap(int* deleted = nullptr) : m_deleted(deleted) {}
  ~IdleSnap() override {
    if (m_deleted) ++*m_deleted;
  }
  bool HitTest(int, int, UINT) override { return false; }
  int* m_deleted;
};

TEST_F(ViewServices, ASnapTurnsSelectingIntoRotatingAndItsEndGivesTheEngineItsCapabilitiesBackOnce) {
  OpenBolts();
  CNyxXView* view = View();
  CDOLVControl* engine = Engine();
  const struct {
    WORD before, during;
  } cases[] = {{1, 3}, {5, 5}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    engine->SetLMBAction(c.before);
    const DWORD caps = engine->GetCaps(0);
    int deleted = 0;
    auto* snap = new IdleSnap(&deleted);
    ASSERT_EQ(view->StartSnap(snap), 1);
    EXPECT_EQ(engine->GetLMBAction(), c.during);
    EXPECT_EQ(view->GetActiveSnap(), snap);
    EXPECT_TRUE(view->IsSnapActive());
    // A tool switched the engine's own mouse handling off meanwhile.
    engine->EnableCaps(0x80, FALSE);
    EXPECT_EQ(view->EndSnap(TRUE), 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(view->GetActiveSnap(), nullptr);
    EXPECT_FALSE(view->IsSnapActive());
    EXPECT_EQ(engine->GetCaps(0), caps);
    // A second end has nothing to give back.
    engine->EnableCaps(0x80, FALSE);
    EXPECT_EQ(view->EndSnap(TRUE), 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(engine->GetCaps(0) & 0x80, 0u);
    engine->EnableCaps(caps, TRUE);
  }
  // Starting one ends the one before; none given starts none.
  int first = 0;
  ASSERT_EQ(view->StartSnap(new IdleSnap(&first)), 1);
  EXPECT_EQ(view->StartSnap(nullptr), 0);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(view->IsSnapActive());
}

TEST_F(ViewServices, TheTreeFollowsTheModelOnlyWhileNotSuspendedAndTheSameSelectionModeChangesNothing) {
  OpenBolts();
  CNyxXView* view = View();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(view->SuspendTreeSync(TRUE), FALSE);
  Engine()->HighlightNode(2, LastNode());
  view->SyncTreeSelection();
  EXPECT_EQ(TreeSelectionCount(), 0);
  EXPECT_EQ(view->SuspendTreeSync(FALSE), TRUE);
  view->SyncTreeSelection();
  EXPECT_EQ(TreeSelectionCount(), 1);

  // Mode 1 hands the tree's selection to a tool: the rows are cleared once.
  view->SetTreeSelectionMode(1);
  EXPECT_EQ(view->GetTreeSelectionMode(), 1);
  EXPECT_EQ(TreeSelectionCount(), 0);
  Panel()->Get_CurIdList()->AddTail("0");
  view->SetTreeSelectionMode(1);
  EXPECT_EQ(TreeSelectionCount(), 1);
  // Back to 0 the model's selection shows again.
  view->SetTreeSelectionMode(0);
  EXPECT_EQ(view->GetTreeSelectionMode(), 0);
  view->SuspendTreeSync(FALSE);
  view->SyncTreeSelection();
  EXPECT_EQ(TreeSelectionCount(), 1);
}

TEST_F(ViewServices, TheToolsReachTheModelsTreePanelToolWindowsAndTheActiveCoordinateSystems) {
  Open(kExamples + "plan.json");
  CNyxXView* view = View();
  EXPECT_EQ(view->GetTreePanel(), nullptr);
  OpenBolts();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(view->GetTreePanel(), dynamic_cast<CWnd*>(Panel()));
  EXPECT_EQ(view->GetTransparencyDlg(), nullptr);
  EXPECT_EQ(view->GetSectionDlgBar(), nullptr);
  ASSERT_EQ(view->Create3DTransparencyDlg(), 1);
  EXPECT_EQ(view->GetTransparencyDlg(), view->m_p3DTransparencyDlg);
  EXPECT_NE(view->GetTransparencyDlg(), nullptr);

  // The coordinate systems are the active user data's; a replacement takes
  // their place there.
  CUserDataMngr* data = view->GetActiveUserDataMngr();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(view->GetUserCoordSysMngr(), data->GetUserCoordSysMngr());
  auto* systems = new CUserCoordSysMngr(view->GetViewStateProxy(), 1);
  view->ReplaceUserCoordSysMngr(systems);
  EXPECT_EQ(view->GetUserCoordSysMngr(), systems);
  EXPECT_EQ(data->GetUserCoordSysMngr(), systems);

  // The coordinate-system dialog closes only while it shows.
  EXPECT_EQ(view->CloseUserCoordinateSysDlg(), 0);
  ASSERT_EQ(view->CreateUserCoordinateSysDlg(), 1);
  ASSERT_NE(view->m_pUserCoordSysDlg, nullptr);
  view->m_pUserCoordSysDlg->ShowWindow(SW_SHOW);
  EXPECT_EQ(view->CloseUserCoordinateSysDlg(), 1);
  EXPECT_EQ(view->m_pUserCoordSysDlg, nullptr);
  EXPECT_EQ(view->CloseUserCoordinateSysDlg(), 0);
}

TEST_F(ViewServices, TranslationMovesTheModelAfterItsTransformAndCentringBringsThePageBoxToTheOrigin) {
  OpenBolts();
  CNyxXView* view = View();
  auto modelMoves = [&](const CPanPoint& p) {
    hmatrix h{};
    Engine()->GetTransform(PAN_TRANSFORM_MODEL, &h, PAN_EntityRef(0, nullptr));
    return CPanTransform(h).Apply(p);
  };
  const tagPAN_Point before = PageCentre();
  view->TranslateModel(10, -5, 2);
  view->TranslateModel(1, 1, 1);
  const CPanPoint origin = modelMoves(CPanPoint(0, 0, 0));
  EXPECT_NEAR(origin.x, 11, 1e-9);
  EXPECT_NEAR(origin.y, -4, 1e-9);
  EXPECT_NEAR(origin.z, 3, 1e-9);
  const tagPAN_Point moved = PageCentre();
  EXPECT_NEAR(moved.x - before.x, 11, 1e-9);
  EXPECT_NEAR(moved.y - before.y, -4, 1e-9);
  view->CenterModel();
  const tagPAN_Point centred = PageCentre();
  EXPECT_NEAR(centred.x, 0, 1e-9);
  EXPECT_NEAR(centred.y, 0, 1e-9);
}

TEST_F(ViewServices, ASelectionChangeStartsTheCoordinateSnapAfreshAndLeavesAMeasuringPickRunning) {
  OpenBolts();
  CNyxXView* view = View();
  ASSERT_NE(Panel(), nullptr);
  auto* snap = new CSnapVertexCoord(Engine(), static_cast<IPanConvertView*>(view), view->GetSafeHwnd());
  ASSERT_EQ(view->StartSnap(snap), 1);
  EXPECT_EQ(view->ActiveSnapMode(), 1);
  EXPECT_TRUE(view->Is3DToolActive());
  // The plate's top corner, picked and accepted.
  const tagPAN_Point corner{40, 30, 4};
  const POINT at = ClientOf(corner);
  ASSERT_TRUE(snap->HitTest(at.x, at.y, 0));
  EXPECT_EQ(snap->Accept(), 1);
  EXPECT_EQ(snap->m_nState, 1);
  std::string want;
  FormatPointWithDecimals(want, CPanPoint(40, 30, 4), 6);
  EXPECT_EQ(snap->FormatSnapInfo(-1), want);

  Pick(LastNode());
  auto* fresh = dynamic_cast<CSnapVertexCoord*>(view->GetActiveSnap());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->m_nState, -1);
  EXPECT_FALSE(fresh->HasHit());
  EXPECT_EQ(::GetCursor(), CBaseRegView::LoadViewCursor(CNyxXView::kVertexSnapCursor));

  // A measuring pick of a page keeps running over the selection change.
  auto* pick = new CSnapComposite(Engine(), view->GetSafeHwnd(), static_cast<IPanConvertView*>(view),
                                  std::vector<PanNodeRef>{{0, 0}}, 1);
  ASSERT_EQ(view->StartSnap(pick), 1);
  EXPECT_EQ(view->ActiveSnapMode(), 1);
  Pick(LastNode());
  EXPECT_EQ(view->GetActiveSnap(), pick);
  view->EndSnap(TRUE);
}

TEST_F(ViewServices, AnImportedDesignJoinsTheModelAndOnlyAShownPartAlignBarListsThePartsAgain) {
  OpenBolts();
  CNyxXView* view = View();
  const std::string design = (dir / "washer.json").string();
  std::ofstream(design) << R"({"kind": "vector", "model": {"name": "Washer", "children": [
    {"type": "part", "name": "Ring", "children": [{"name": "Disc", "box": [0, 0, 0, 4, 4, 1]}]}]}})";
  ASSERT_EQ(view->CreatePartAlignDlg(), 1);
  ASSERT_NE(view->m_pPartAlignDlg, nullptr);
  CPartAlignDlg* bar = view->m_pPartAlignDlg;
  bar->ShowWindow(SW_HIDE);
  int asked = 0;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    if (!dynamic_cast<CImportDesignDlg*>(dlg)) return IDCANCEL;
    ++asked;
    EXPECT_EQ(dlg->GetParent(), nullptr);
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_IMPORT_LIST));
    list->SetItemData(list->AddString(design.c_str()), 0);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view->SendMessage(WM_COMMAND, IDM_IMPORTDESIGN);
  EXPECT_EQ(asked, 1);
  ASSERT_NE(view->ActiveViewStates(), nullptr);
  ASSERT_EQ(view->ActiveViewStates()->GetDesignList()->size(), 1u);
  EXPECT_EQ(bar->GetRefreshCount(), 0);

  // Removed again while the bar shows: the bar collects the parts anew.
  bar->ShowWindow(SW_SHOW);
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    if (!dynamic_cast<CImportDesignDlg*>(dlg)) return IDCANCEL;
    static_cast<CListBox*>(dlg->GetDlgItem(IDC_IMPORT_LIST))->DeleteString(0);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view->SendMessage(WM_COMMAND, IDM_IMPORTDESIGN);
  EXPECT_TRUE(view->ActiveViewStates()->GetDesignList()->empty());
  EXPECT_EQ(bar->GetRefreshCount(), 1);
  // Cancelled, nothing is refreshed.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  view->SendMessage(WM_COMMAND, IDM_IMPORTDESIGN);
  EXPECT_EQ(bar->GetRefreshCount(), 1);
  AfxSetModalResponder(nullptr);

  // The command is a model's, and only while the user's input is on.
  EXPECT_TRUE(view->QueryCommandEnabled(&CNyxXView::OnUpdateImportDesign));
  view->EnableUserInput(FALSE);
  EXPECT_FALSE(view->QueryCommandEnabled(&CNyxXView::OnUpdateImportDesign));
  view->EnableUserInput(TRUE);
  Open(kExamples + "plan.json");
  EXPECT_FALSE(view->QueryCommandEnabled(&CNyxXView::OnUpdateImportDesign));
}

// The colour the virtual screen shows at a client point of a window.
COLORREF ScreenPixel(HWND window, POINT at) {
  ClientToScreen(window, &at);
  HBITMAP screen = GdiGetScreenBitmap();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, screen);
  const COLORREF c = GetPixel(dc, at.x, at.y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

void PaintWhite(HWND window, POINT at) {
  HDC dc = GetDC(window);
  RECT r{at.x - 1, at.y - 1, at.x + 2, at.y + 2};
  FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
}

TEST_F(ViewServices, TheBirdsEyeWindowDrawsItsTrackerOnItsOwnPictureWhenTheViewPaints) {
  Open(kExamples + "plan.json");
  CNyxXView* view = View();
  view->SendMessage(WM_COMMAND, IDM_VIEW_BIRDSEYE, 0);
  CBird* bird = view->BirdsEye();
  ASSERT_TRUE(bird && bird->GetClone());
  ASSERT_EQ(Call("ZoomByFactor", {Variant(0.5)}), S_OK);
  bird->UpdateViewRect();
  const RECT tracker = bird->GetViewRect();
  ASSERT_LT(tracker.left, tracker.right);
  const POINT edge{tracker.left, (tracker.top + tracker.bottom) / 2};
  const HWND clone = bird->GetClone()->GetSafeHwnd(), engine = view->EngineWindow();
  // Right of and below the engine window's point that is looked at.
  POINT inView = edge;
  MapWindowPoints(engine, view->GetSafeHwnd(), &inView, 1);
  bird->SetWindowPos(nullptr, inView.x + 20, inView.y + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PaintWhite(clone, edge);
  PaintWhite(engine, edge);
  ASSERT_EQ(ScreenPixel(clone, edge), RGB(255, 255, 255));
  // The engine's paint notification comes with the engine window's device
  // context.
  HDC painted = GetDC(engine);
  SorvanoXEngineNotify(engine, PAN_CTLN_PAINTED, WPARAM(painted), 0);
  ReleaseDC(engine, painted);
  EXPECT_EQ(ScreenPixel(clone, edge), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(engine, edge), RGB(255, 255, 255));
}

}  // namespace
