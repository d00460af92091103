// The compare window's further commands and document steps from a script:
// hiding the rest of a 3D model, the model tree's rows and pane, the 3D
// viewpoint and options, the measurement sheet's ancestors and snaps, the
// fit of a model, anti-aliasing of 1-bit rasters, the go-to-page dialog,
// the password of the last document, the metafile cache flag of a side,
// the layer sets of a replaced side, the tools a loaded side closes, the
// view's reset on open and close, the shared menu in place and the axes of
// the view's coordinate systems.
#include <3DComControl.h>
#include <CfgAllDlgs.h>
#include <ComView.h>
#include <Props3DDialogs.h>
#include <MeasureSheet3D.h>
#include <NyxGuiFactory.h>
#include <LayersetMngr.h>
#include <ModelTreeInfo.h>
#include <NyxApp.h>
#include <NyxOle.h>
#include <NyxToolbars.h>
#include <PasswordDlg.h>
#include <StreamingMetafile.h>
#include <UserCoordSys.h>
#include <ViewDirection3D.h>
#include <ViewPointDlg.h>
#include <gdi/gdiextra.h>
#include <nyxtree.h>
#include <profileutils.h>
#include <solidlib/pantreeinfo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "doc_fixture.h"
#include "pmisheet_fixture.h"

namespace nyxtest {
namespace {

// A base plate both models hold, a part only the first holds and one only
// the second holds.
const char* kFirstModel = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "Gone", "children": [{"type": "body", "name": "G", "box": [0, 0, 1, 3, 3, 4]}]}]}})";
const char* kSecondModel = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "New", "children": [{"type": "body", "name": "N", "box": [7, 7, 1, 10, 10, 4]}]}]}})";

class CompareCommandTest : public DocTest {
 protected:
  CComDoc* Compare() const {
    CMDIChildWnd* child = Frame() ? Frame()->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CComDoc*>(child->GetActiveDocument()) : nullptr;
  }
  CComView* ComView() const { return FindComViewOfDoc(Compare()); }
  CComView* Open3D() {
    Run("VIEW " + File("first3d.json", kFirstModel));
    Run("COMPARE " + File("second3d.json", kSecondModel));
    CComView* view = ComView();
    return view && view->Is3DCompare() ? view : nullptr;
  }
  CComView* Open2D(const std::string& a, const std::string& b) {
    Run("VIEW " + a);
    Run("COMPARE " + b);
    return ComView();
  }
  // The compare-tree node of the first model named so.
  uint32_t CompareNode(CComView* view, const std::string& name) {
    uint32_t found = 0;
    std::function<void(CPanTreeInfo*)> walk = [&](CPanTreeInfo* n) {
      if (!n) return;
      if (n->GetName() == name) found = n->GetID();
      for (int i = 0; i < n->GetSize(); ++i) walk(n->GetAt(i));
    };
    walk(view->Get3DControl()->GetCompareState()->GetNodeMap()->GetCompareTree());
    return found;
  }
  void Send(CComView* view, UINT id) { view->SendMessage(WM_COMMAND, id); }
};

// ---- the 3D model tree ---------------------------------------------------------------------------

TEST_F(CompareCommandTest, HideRestLeavesOnlyTheSelectionShown) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  INyxTree* pane = view->GetModelTreePane();
  ASSERT_NE(pane, nullptr);
  const uint32_t base = CompareNode(view, "Base"), gone = CompareNode(view, "Gone");
  ASSERT_NE(base, 0u);
  ASSERT_NE(gone, 0u);
  control->SelectEntity(2, PAN_EntityRef(base, nullptr));
  pane->Get_CurIdList()->AddTail("0");
  Send(view, 41179);
  const uint32_t baseModel = control->GetMatchedNode(base, true), goneModel = control->GetMatchedNode(gone, true);
  EXPECT_TRUE(control->GetVisible(PAN_EntityRef(baseModel, nullptr)));
  EXPECT_FALSE(control->GetVisible(PAN_EntityRef(goneModel, nullptr)));
  EXPECT_EQ(pane->GetNodeState(pane->GetIndex_fromItemID(int(gone), TREE_MODELS), 0), 0);
  EXPECT_NE(pane->GetNodeState(pane->GetIndex_fromItemID(int(base), TREE_MODELS), 0), 0);
}

TEST_F(CompareCommandTest, ExpandAllOpensEveryLevelAndCollapseAllLeavesClosedRowsClosed) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  INyxTree* pane = view->GetModelTreePane();
  ASSERT_NE(pane, nullptr);
  const int part = pane->GetIndex_fromItemID(int(CompareNode(view, "Base")), TREE_MODELS);
  ASSERT_GT(part, 0);
  // Whether a row is open; it stays as it was.
  auto open = [&](int row) {
    const int was = pane->TreeCollapse(TREE_MODELS, row, 0);
    if (was) pane->TreeExpand(TREE_MODELS, row, 0, 0);
    return was != 0;
  };
  pane->TreeCollapse(TREE_MODELS, 0, 0);
  pane->TreeCollapse(TREE_MODELS, part, 0);
  pane->Get_CurIdList()->RemoveAll();
  pane->Get_CurIdList()->AddTail("0");
  Send(view, 41172);
  EXPECT_TRUE(open(0));
  EXPECT_TRUE(open(part)) << "a part below the row opens too";
  pane->Get_CurIdList()->RemoveAll();
  pane->Get_CurIdList()->AddTail(CString(std::to_string(part).c_str()));
  pane->TreeCollapse(TREE_MODELS, part, 0);
  Send(view, 41170);
  EXPECT_FALSE(open(part)) << "a closed row is not opened by collapsing";
  // Nothing in the list: nothing changes.
  pane->Get_CurIdList()->RemoveAll();
  Send(view, 41172);
  EXPECT_FALSE(open(part));
}

TEST_F(CompareCommandTest, TheTreesCommandShowsAndHidesThePaneAndStoresIt) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  INyxTree* pane = view->GetModelTreePane();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(view->IsCommandEnabled(&CComView::OnUpdateToggleTrees));
  for (int step = 0; step < 2; ++step) {
    const int before = pane->TreeStatus();
    Send(view, 41326);
    EXPECT_NE(pane->TreeStatus(), before) << step;
    EXPECT_EQ(app->GetProfileInt("Options", "SHOWTREE", -1), pane->TreeStatus()) << step;
  }
  // A 2D compare has no pane to show.
  Run("VIEW " + Drawing("a.json"));
  Run("COMPARE " + Drawing("b.json"));
  ASSERT_NE(ComView(), nullptr);
  EXPECT_FALSE(ComView()->IsCommandEnabled(&CComView::OnUpdateToggleTrees));
}

// ---- 3D camera, fit and options ----------------------------------------------------------------------

TEST_F(CompareCommandTest, TheViewpointDialogTurnsTheCameraOfTheModels) {
  // The file properties shown first (their pages' templates made) leave the
  // viewpoint dialog its own.
  {
    CComView* flat = Open2D(Drawing("a.json"), Drawing("b.json"));
    ASSERT_NE(flat, nullptr);
    CPropertySheet sheet("properties");
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    ASSERT_GE(flat->BuildPropertyPages(sheet, pages), 2);
  }
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  CDOLVControl* control = view->GetViewControl();
  int asked = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (!dynamic_cast<CViewPointDlg*>(w)) return IDCANCEL;
    ++asked;
    if (!w->GetDlgItem(IDOK)) return IDCANCEL;
    const char* values[9] = {"0", "0", "1", "0", "0", "0", "0", "1", "0"};
    for (int i = 0; i < 9; ++i) w->SetDlgItemText(IDC_VIEW_POINT3D_FIRST + i, values[i]);
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  Set3DViewIso(control);
  Send(view, 41020);
  ASSERT_EQ(asked, 1);
  tagPAN_Point eye{}, target{}, up{};
  ASSERT_TRUE(Get3DViewDirection(control, eye, target, up));
  const double dx = eye.x - target.x, dy = eye.y - target.y, dz = eye.z - target.z;
  EXPECT_NEAR(dx, 0, 1e-6);
  EXPECT_NEAR(dy, 0, 1e-6);
  EXPECT_GT(dz, 0) << "the camera looks down from above";
}

TEST_F(CompareCommandTest, FitAllShowsTheCubeAboutTheModelsWhateverTheTurn) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  CDOLVControl* control = view->GetViewControl();
  // Both models span 10 x 10 x 4: the cube's edge is 10 in every view (the
  // engine widens the other direction to the window's shape).
  for (auto turn : {&Set3DViewTop, &Set3DViewIso, &Set3DViewFront}) {
    turn(control);
    Send(view, 32110);
    tagPAN_Rect shown{};
    control->GetViewExtents(shown);
    EXPECT_NEAR(std::min(shown.max.x - shown.min.x, shown.max.y - shown.min.y), 10, 1e-6);
    // Re-centred on the models: their centre is the middle of the view.
    EXPECT_NEAR((shown.min.x + shown.max.x) / 2, 0, 1e-6);
    EXPECT_NEAR((shown.min.y + shown.max.y) / 2, 0, 1e-6);
  }
}

TEST_F(CompareCommandTest, TheThreeDOptionsGiveTheDocumentTheStoredBackground) {
  // The colour as the options sheet stores it: a new compare starts with it.
  CProfileUtils::WriteProfileColor("UI Colors", "BKCOLOR3DOPTION", 0x304050);
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Get3DControl()->GetFgBgColor(1), COLORREF(0x304050));
  CProfileUtils::WriteProfileColor("UI Colors", "BKCOLOR3DOPTION", 0x102030);
  int asked = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (!dynamic_cast<CCfgAllDlgs*>(w)) return IDCANCEL;
    ++asked;
    return IDOK;
  });
  Send(view, 41033);
  ASSERT_EQ(asked, 1);
  EXPECT_EQ(Compare()->GetBackgroundColor(), COLORREF(0x102030));
  EXPECT_EQ(view->Get3DControl()->GetFgBgColor(1), COLORREF(0x102030));
  // Cancelled: nothing changes.
  CProfileUtils::WriteProfileColor("UI Colors", "BKCOLOR3DOPTION", 0x405060);
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  Send(view, 41033);
  EXPECT_EQ(Compare()->GetBackgroundColor(), COLORREF(0x102030));
}

TEST_F(CompareCommandTest, TheThreeDOptionsBuildTheTreeAgainWithThePmiPagesFilters) {
  auto annotated = [&](const char* name, const char* model) {
    std::string text = model;
    const std::string body = R"({"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 1]})";
    text.replace(text.find(body), body.size(), body + R"(, {"type": "pmi", "name": "Note A", "pmiType": "note"})");
    return File(name, text);
  };
  Run("VIEW " + annotated("first3dpmi.json", kFirstModel));
  Run("COMPARE " + annotated("second3dpmi.json", kSecondModel));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Is3DCompare());
  INyxTree* pane = view->GetModelTreePane();
  ASSERT_NE(pane, nullptr);
  const int before = pane->GetNumItems(TREE_MODELS);
  // Unchanged filters leave the tree as it is.
  AfxSetModalResponder([](CWnd* w) -> INT_PTR { return dynamic_cast<CCfgAllDlgs*>(w) ? IDOK : IDCANCEL; });
  Send(view, 41033);
  EXPECT_EQ(pane->GetNumItems(TREE_MODELS), before);
  AfxSetModalResponder(UnlistPmiNotes);
  Send(view, 41033);
  AfxSetModalResponder(nullptr);
  EXPECT_LT(pane->GetNumItems(TREE_MODELS), before) << "the note leaves the tree";
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "PMI_TREE_NOTE", -1), 0u);
}

// ---- the measurement sheet's helpers and the coordinate systems ------------------------------------

TEST_F(CompareCommandTest, AncestorSnapAndSystemCommandsReachTheMeasurementSheet) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  Send(view, 63316);
  C3DMeasurePropSheetDlg* sheet = view->m_p3DMeasureSheet;
  ASSERT_NE(sheet, nullptr);
  Send(view, 32411);
  EXPECT_EQ(sheet->GetAncestorLevel(), 2);
  Send(view, 41159);
  EXPECT_EQ(sheet->GetSnapMode(), 2);
  Send(view, 41162);
  EXPECT_EQ(sheet->GetSnapMode(), 1);
  // The active system chosen: the sheet shown computes its page again.
  const int recomputed = sheet->GetRecomputeCount();
  Send(view, 36506);
  EXPECT_EQ(sheet->GetRecomputeCount(), recomputed + 1);
  // The view keeps coordinate systems of its own, drawn through its 3D
  // control.
  ASSERT_NE(view->GetUserCoordSysMngr(), nullptr);
  ASSERT_NE(view->GetViewStateProxy(), nullptr);
  EXPECT_EQ(view->GetViewStateProxy()->GetControl(), view->Get3DControl());
}

// Pixels of the control's picture near the colour.
int CountNear(CWnd* control, COLORREF want) {
  HBITMAP bmp = GdiRenderWindow(control->GetSafeHwnd());
  BITMAP info{};
  ::GetObject(bmp, sizeof info, &info);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  int n = 0;
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x) {
      COLORREF c = ::GetPixel(dc, x, y);
      if (std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
              std::abs(GetBValue(c) - GetBValue(want)) < 40)
        ++n;
    }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(bmp);
  return n;
}

TEST_F(CompareCommandTest, TheViewsCoordinateSystemsDrawTheirAxesOverTheModels) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  CUserCoordSysMngr* systems = view->GetUserCoordSysMngr();
  ASSERT_NE(systems, nullptr);
  systems->SetCurrentPage(int(control->GetPage()));
  // The Z axis is yellow, a colour no compare state and no face here has.
  const COLORREF yellow = RGB(255, 255, 0);
  ASSERT_EQ(CountNear(control, yellow), 0);
  auto* corner = new CUserCoordSystem;
  corner->m_transform = CPanTransform::Translation(5, 5, 1);
  ASSERT_TRUE(systems->Add(corner));
  const int id = corner->m_nID;
  ASSERT_TRUE(systems->Modify(id, "corner", corner->m_transform, true));
  EXPECT_GT(CountNear(control, yellow), 10);
  // Axes switched off, or the system on another page: not drawn.
  ASSERT_TRUE(systems->Modify(id, "corner", corner->m_transform, false));
  EXPECT_EQ(CountNear(control, yellow), 0);
  ASSERT_TRUE(systems->Modify(id, "corner", corner->m_transform, true));
  systems->SetCurrentPage(int(control->GetPage()) + 1);
  EXPECT_EQ(CountNear(control, yellow), 0);
}

TEST_F(CompareCommandTest, ANewCompareLetsThePropertySheetDropItsEntity) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  Send(view, 41027);
  ASSERT_NE(view->m_p3DEntityPropSheet, nullptr);
  view->m_p3DEntityPropSheet->m_nPendingRefresh = 1;
  const std::vector<uint32_t> set1{CompareNode(view, "Base")}, set2{CompareNode(view, "Base")};
  view->SetCompareNodeSets(0, &set1, &set2);
  EXPECT_EQ(view->m_p3DEntityPropSheet->m_nPendingRefresh, 0);
  ASSERT_NE(view->GetModelTreeInfo(), nullptr);
}

// ---- the status bar ------------------------------------------------------------------------------------

// While the sides print the panes describe none of them.
TEST_F(CompareCommandTest, ThePanesAreEmptiedWhileTheSidesPrint) {
  CComView* view = Open2D(Drawing("First.json"), Drawing("Second.json"));
  ASSERT_NE(view, nullptr);
  Frame()->ApplyModeToolbars(2);
  view->SetActiveSide(view->GetFirstControl());
  ASSERT_EQ(Frame()->GetStatusPaneText(1), "first.json");
  view->m_nShowPrintDialogs = 0;
  CPrintInfo info;
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, view);
  info.m_pPD = &dialog;
  ASSERT_TRUE(view->OnPreparePrinting(&info));
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "");
  view->OnEndPrinting(nullptr, &info);
  if (dialog.m_pd.hDC) ::DeleteDC(dialog.m_pd.hDC);
}

// The compare layout shows the active side: its file name in lower case,
// format, zoom, page, size and date; the result side, or both node sets
// of a 3D compare, show nothing.
TEST_F(CompareCommandTest, TheStatusPanesShowTheActiveSide) {
  CComView* view = Open2D(Drawing("First.json", "", 2), Drawing("Second.json"));
  ASSERT_NE(view, nullptr);
  Frame()->ApplyModeToolbars(2);
  ASSERT_EQ(Frame()->GetStatusLayout(), CNyxMainFrame::kStatusCompare);
  view->SetActiveSide(view->GetFirstControl());
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "first.json") << "the view's own refresh reached the bar";
  EXPECT_NE(Frame()->GetStatusPaneText(2), "");
  EXPECT_EQ(Frame()->GetStatusPaneText(3), CNyxMainFrame::FormatZoomText(view->GetFirstControl()->GetZoom(2)));
  EXPECT_EQ(Frame()->GetStatusPaneText(4), "pg 1/2");
  EXPECT_TRUE(Frame()->GetStatusPaneText(5).Find(" bytes") > 0);
  EXPECT_NE(Frame()->GetStatusPaneText(6), "");
  view->SetActiveSide(view->GetSecondControl());
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "second.json");
  EXPECT_EQ(Frame()->GetStatusPaneText(4), "pg 1/1");
  Frame()->UpdateStatusBar(1);
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "") << "cleared when asked";

  Run("CHILD CLOSE");
  view = Open3D();
  ASSERT_NE(view, nullptr);
  Frame()->ApplyModeToolbars(8);
  const struct {
    CWnd* window;
    const char* name;
  } sides[] = {{view->GetFirstWindow(), "first3d.json"}, {view->GetSecondWindow(), "second3d.json"},
               {view->GetResultWindow(), ""}};
  for (const auto& side : sides) {
    view->SetActive3DWindow(side.window);
    EXPECT_EQ(Frame()->GetStatusPaneText(1), side.name);
  }
  view->SetActive3DWindow(view->GetFirstWindow());
  const std::vector<uint32_t> set1{CompareNode(view, "Base")}, set2{CompareNode(view, "Base")};
  view->SetCompareNodeSets(0, &set1, &set2);
  Frame()->UpdateStatusBar(0);
  EXPECT_EQ(Frame()->GetStatusPaneText(1), "") << "two node sets are no file";
}

// ---- 2D: anti-aliasing, toolbar buttons, pages -------------------------------------------------------

TEST_F(CompareCommandTest, AntiAliasingTogglesBothOneBitRastersAndIsStored) {
  WriteMonoPng(dir / "files" / "a.png", 64, 32);
  WriteMonoPng(dir / "files" / "b.png", 64, 32);
  CComView* view = Open2D((dir / "files" / "a.png").string(), (dir / "files" / "b.png").string());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetFileInfo1().nColorDepth, 1);
  ASSERT_TRUE(view->IsCommandEnabled(&CComView::OnUpdateAntiAlias));
  for (int step = 0; step < 2; ++step) {
    const int before = view->GetFirstControl()->GetImageEx(1);
    Send(view, 32088);
    EXPECT_NE(view->GetFirstControl()->GetImageEx(1), before) << step;
    EXPECT_EQ(view->GetSecondControl()->GetImageEx(1), view->GetFirstControl()->GetImageEx(1)) << step;
    EXPECT_EQ(int(app->GetProfileInt("Options", "AntiAlias", -1)), view->GetFirstControl()->GetImageEx(1)) << step;
  }
}

TEST_F(CompareCommandTest, EnableRulesOfTheImageAndToolbarCommands) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  struct Case {
    void (CComView::*update)(CCmdUI*);
    bool enabled;
  } cases[] = {
      {&CComView::OnUpdateAntiAlias, false},   // no 1-bit raster
      {&CComView::OnUpdatePageNumber, false},  // one page
      {&CComView::OnUpdate3D, false},          // the ancestors, snaps and 3D options
      {&CComView::OnUpdateLoaded, true},       // the zoom menu buttons
      {&CComView::OnUpdateHasFile, true},      // the rotate and flip menu buttons
  };
  for (const Case& c : cases) EXPECT_EQ(view->IsCommandEnabled(c.update) != FALSE, c.enabled);
}

TEST_F(CompareCommandTest, TheGoToPageDialogTurnsTheActiveSide) {
  CComView* view = Open2D(Drawing("a.json", "", 3), Drawing("b.json", "", 3));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsCommandEnabled(&CComView::OnUpdatePageNumber));
  AfxSetModalResponder([](CWnd* w) -> INT_PTR {
    w->SetDlgItemText(6006, "3");
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  Send(view, 32096);
  EXPECT_EQ(int(view->GetFirstControl()->GetPage()), 3);
  EXPECT_EQ(int(view->GetSecondControl()->GetPage()), 1) << "pages are not synchronised";
}

// ---- the compare document ------------------------------------------------------------------------------

TEST_F(CompareCommandTest, TheSidesOpenWithThePasswordLastTyped) {
  const std::string secret = Drawing("secret.json", "\"password\": \"sesame\",");
  const std::string twin = Drawing("twin.json", "\"password\": \"sesame\",");
  const std::string other = Drawing("other.json", "\"password\": \"open\",");
  std::vector<std::string> typed;
  std::string answer = "sesame";
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* dlg = dynamic_cast<CPasswordDlg*>(w);
    if (!dlg) return IDCANCEL;
    typed.push_back(answer);
    if (answer.empty()) return IDCANCEL;
    dlg->GetDlgItem(IDC_PASSWORD_EDIT)->SetWindowText(answer.c_str());
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  Run("VIEW " + secret);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(std::string(NyxGetApp()->GetLastDocumentPassword()), "sesame");
  Run("COMPARE " + twin);
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(typed.size(), 1u) << "both sides open with the password just typed";
  EXPECT_EQ(view->GetFileInfo1().nType, 2);
  EXPECT_EQ(view->GetFileInfo2().nType, 2);
  // A side with another password asks for it; cancelled, the side stays
  // empty.
  answer = "";
  view->SetActiveSide(view->GetSecondControl());
  Compare()->OpenFileIntoSide(other.c_str(), nullptr, TRUE, TRUE, 0);
  EXPECT_EQ(typed.size(), 2u);
  EXPECT_EQ(view->GetFileInfo2().nType, 0);
  answer = "open";
  Compare()->OpenFileIntoSide(other.c_str(), nullptr, TRUE, TRUE, 0);
  EXPECT_EQ(typed.size(), 3u);
  EXPECT_EQ(view->GetFileInfo2().nType, 2);
}

TEST_F(CompareCommandTest, ASideKnowsWhetherTheMetafileCacheServedIt) {
  const std::string plain = Drawing("plain.json"), cached = Drawing("cached.json");
  StreamingMetafileServices services;
  services.isStreamingMetafile = [](LPCSTR p) { return BOOL(std::string(p).find("cached") != std::string::npos); };
  SetStreamingMetafileServices(services);
  CComView* view = Open2D(plain, cached);
  SetStreamingMetafileServices({});
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetFileInfo2().nType, 2);
  EXPECT_FALSE(Compare()->IsSideCached(true));
  EXPECT_TRUE(Compare()->IsSideCached(false));
}

TEST_F(CompareCommandTest, AReplacedSideDropsItsLayerSetsOnly) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  view->ResetLayersetMngr();
  for (CComControl* side : {view->GetFirstControl(), view->GetSecondControl()})
    view->GetLayersetMngrOf(side)->SetActiveLayerset(1, "Mine");
  Compare()->OpenFileIntoSide(Drawing("c.json").c_str(), view->GetSecondControl(), TRUE, TRUE, 0);
  // The new document's sets start afresh; the other side keeps its own.
  C2DLayersetMngr* replaced = view->GetLayersetMngrOf(view->GetSecondControl());
  EXPECT_TRUE(!replaced || replaced->GetActiveLayersetName(1) != "Mine");
  ASSERT_NE(view->GetLayersetMngrOf(view->GetFirstControl()), nullptr);
  EXPECT_EQ(view->GetLayersetMngrOf(view->GetFirstControl())->GetActiveLayersetName(1), "Mine");
}

// Another window taking the activation closes the compare's tool windows.
TEST_F(CompareCommandTest, AnotherWindowTakingTheActivationClosesTheToolWindows) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  Send(view, 41100);
  ASSERT_NE(view->GetOffsetDlg(), nullptr);
  app->OnNewChild();
  ASSERT_EQ(ComView(), nullptr) << "the new window is active";
  EXPECT_EQ(view->GetOffsetDlg(), nullptr);
}

// While the application is busy the sides' reports change nothing: a
// file reported opened keeps the tool windows.
TEST_F(CompareCommandTest, TheSidesReportsWaitWhileTheApplicationIsBusy) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  Send(view, 41100);
  ASSERT_NE(view->GetOffsetDlg(), nullptr);
  app->SetBusy(TRUE);
  view->OnControlNotify(view->GetSecondControl(), PAN_CTLN_FILEOPENED, 0, 0);
  app->SetBusy(FALSE);
  EXPECT_NE(view->GetOffsetDlg(), nullptr);
  view->OnControlNotify(view->GetSecondControl(), PAN_CTLN_FILEOPENED, 0, 0);
  EXPECT_EQ(view->GetOffsetDlg(), nullptr);
}

// The menu item of the submenu that holds the command: its menu and position.
std::pair<HMENU, int> SubmenuHolding(HMENU menu, UINT id) {
  for (int i = 0, n = menu ? ::GetMenuItemCount(menu) : 0; i < n; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (!sub) continue;
    for (int j = 0, m = ::GetMenuItemCount(sub); j < m; ++j)
      if (::GetMenuItemID(sub, j) == id) return {menu, i};
    if (auto found = SubmenuHolding(sub, id); found.first) return found;
  }
  return {nullptr, -1};
}

// Whether the submenu holding the command is greyed in what the frame's menu
// bar drops down; -1 when the bar offers no such submenu.
int GreyedInMenuBar(CNyxMainFrame* frame, UINT id) {
  CBCGPMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
  for (int i = 0, n = bar ? bar->GetCount() : 0; i < n; ++i) {
    auto* button = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, bar->GetButton(i));
    HMENU popup = button ? button->CreateMenu() : nullptr;
    auto [holder, position] = SubmenuHolding(popup, id);
    int greyed = holder ? (::GetMenuState(holder, (UINT)position, MF_BYPOSITION) & MF_GRAYED) != 0 : -1;
    if (popup) ::DestroyMenu(popup);
    if (greyed >= 0) return greyed;
  }
  return -1;
}

// A file reported opened sets the compare menu's submenus for it, and the
// menu bar, which holds copies of their states, offers them as set.
TEST_F(CompareCommandTest, TheMenuBarOffersTheSubmenusAsTheOpenedFileSetsThem) {
  for (bool threeD : {false, true}) {
    SCOPED_TRACE(threeD ? "3D" : "2D");
    CComView* view = threeD ? Open3D() : Open2D(Drawing("a.json"), Drawing("b.json"));
    ASSERT_NE(view, nullptr);
    HMENU menu = Compare()->GetDefaultMenu();
    ASSERT_EQ(app->GetMainMenuHandle(), menu);
    // The zoom submenu greyed before the file came, in the bar as well.
    auto [holder, position] = SubmenuHolding(menu, 32114);
    ASSERT_NE(holder, nullptr);
    ::EnableMenuItem(holder, (UINT)position, MF_BYPOSITION | MF_GRAYED);
    app->SetMainMenuHandle(menu);
    ASSERT_EQ(GreyedInMenuBar(Frame(), 32114), 1);
    CComControl* side = threeD ? view->Get3DControl() : view->GetFirstControl();
    view->OnControlNotify(side, PAN_CTLN_FILEOPENED, 0, 0);
    EXPECT_EQ(::GetMenuState(holder, (UINT)position, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(GreyedInMenuBar(Frame(), 32114), 0) << "the bar offers the zoom submenu";
  }
}

// The print commands are offered while the sides exist and the application
// has not turned them off.
TEST_F(CompareCommandTest, ThePrintCommandsFollowTheApplicationsDisabledCommands) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  auto enabled = [&](UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnabled;
  };
  for (UINT id : {UINT(ID_FILE_PRINT), UINT(ID_FILE_PRINT_PREVIEW)}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(enabled(id));
    app->SetCommandEnabled(id, FALSE);
    EXPECT_FALSE(enabled(id));
    app->SetCommandEnabled(id, TRUE);
    EXPECT_TRUE(enabled(id));
  }
}

// Activating a side shows the compare's toolbars again, as the frame's
// mode-toolbar switch stands.
TEST_F(CompareCommandTest, ActivatingASideShowsTheComparesToolbarsAgain) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  auto shown = [&] {
    CWnd* bar = Frame()->GetToolbars()->GetToolbarWnd(CNyxToolbars::kCompareMain);
    return bar && (bar->GetStyle() & WS_VISIBLE) != 0;
  };
  // The window lost the activation with no other to take it.
  Frame()->ApplyModeToolbars(9);
  ASSERT_FALSE(shown());
  view->SetActiveSide(view->GetSecondControl());
  EXPECT_TRUE(shown());
  Frame()->ShowModeToolbars(0);
  view->SetActiveSide(view->GetFirstControl());
  EXPECT_FALSE(shown()) << "switched off, they stay off";
  Frame()->ShowModeToolbars(1);
  EXPECT_TRUE(shown());
}

// A view below the least size (two captioned sides with their scroll bars
// one above the other) lays its sides out as if it had that size.
TEST_F(CompareCommandTest, ASmallViewLaysItsSidesOutAtTheLeastSize) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  view->MoveWindow(0, 0, 20, 20);
  view->RecalcLayout();
  const int width = 2 * ::GetSystemMetrics(SM_CXVSCROLL) + 44;
  const int height = 2 * (::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYHSCROLL)) + 44;
  const int w = (width - 24) / 2, h = (height - 24) / 2;
  struct Case {
    CComControl* side;
    CRect place;
  } cases[] = {{view->GetFirstControl(), CRect(8, 8, 8 + w, 8 + h)},
               {view->GetSecondControl(), CRect(w + 16, 8, 2 * w + 16, 8 + h)},
               {view->GetResultControl(), CRect((width - w) / 2, h + 16, (width - w) / 2 + w, 2 * h + 16)}};
  for (const Case& c : cases) {
    ASSERT_NE(c.side, nullptr);
    CRect r;
    c.side->GetWindowRect(&r);
    view->ScreenToClient(&r);
    EXPECT_EQ(r, c.place);
  }
}

TEST_F(CompareCommandTest, ALoadedSideClosesItsToolsAndAThreeDCompareKeepsItsOwn) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  Send(view, 41100);
  ASSERT_NE(view->GetOffsetDlg(), nullptr);
  view->ResetLayersetMngr();
  view->GetLayersetMngrOf(view->GetFirstControl())->SetActiveLayerset(1, "Mine");
  // The engine's report of a file opened in the second side.
  view->OnControlNotify(view->GetSecondControl(), PAN_CTLN_FILEOPENED, 0, 0);
  EXPECT_EQ(view->GetOffsetDlg(), nullptr) << "the side's tool windows close";
  EXPECT_EQ(view->GetLayersetMngrOf(view->GetSecondControl()), nullptr);
  ASSERT_NE(view->GetLayersetMngrOf(view->GetFirstControl()), nullptr);
  EXPECT_EQ(view->GetLayersetMngrOf(view->GetFirstControl())->GetActiveLayersetName(1), "Mine");

  // A running 3D compare: its tree, helpers and measurement sheet stay.
  view = Open3D();
  ASSERT_NE(view, nullptr);
  Send(view, 63316);
  ASSERT_NE(view->m_p3DMeasureSheet, nullptr);
  INyxTree* pane = view->GetModelTreePane();
  ASSERT_NE(pane, nullptr);
  const int rows = pane->GetNumItems(TREE_MODELS);
  C3DSelector* selector = view->Get3DSelector();
  C3DModelTree* tree = view->GetModelTree();
  CUserCoordSysMngr* systems = view->GetUserCoordSysMngr();
  ASSERT_NE(selector, nullptr);
  ASSERT_TRUE(Compare()->OnSideFileOpened(view->Get3DControl(), view));
  EXPECT_EQ(view->GetModelTreePane(), pane);
  EXPECT_EQ(pane->GetNumItems(TREE_MODELS), rows);
  EXPECT_EQ(view->Get3DSelector(), selector);
  EXPECT_EQ(view->GetModelTree(), tree);
  EXPECT_EQ(view->GetUserCoordSysMngr(), systems);
  EXPECT_NE(view->m_p3DMeasureSheet, nullptr);
}

TEST_F(CompareCommandTest, InPlaceTheSharedMenuIsBuiltAgainAndTheTemplatesMenuKept) {
  CComView* view = Open2D(Drawing("a.json"), Drawing("b.json"));
  ASSERT_NE(view, nullptr);
  CComDoc* doc = Compare();
  CDocTemplate* t = doc->GetDocTemplate();
  ASSERT_NE(t, nullptr);
  HMENU templateMenu = t->m_hMenuInPlaceServer;
  auto* frame = new CNyxInPlaceFrame;
  ASSERT_TRUE(frame->Create(nullptr, "", WS_CHILD, CRect(0, 0, 100, 100), app->m_pMainWnd));
  frame->m_pServerDoc = doc;
  doc->m_pInPlaceFrame = frame;
  ASSERT_TRUE(doc->IsInPlaceActive());
  view->RefreshFrameMenu(TRUE);
  EXPECT_NE(frame->m_hSharedMenu, nullptr) << "the in-place frame's menu is built";
  EXPECT_EQ(t->m_hMenuInPlaceServer, templateMenu);
  if (templateMenu) {
    EXPECT_TRUE(::IsMenu(templateMenu));
  }
  // Out of place again: the main frame's menu, the in-place one untouched.
  HMENU shared = frame->m_hSharedMenu;
  doc->m_pInPlaceFrame = nullptr;
  view->RefreshFrameMenu(TRUE);
  EXPECT_EQ(frame->m_hSharedMenu, shared);
  frame->m_pServerDoc = nullptr;
  frame->DestroyWindow();
}

TEST_F(CompareCommandTest, OpeningResetsTheThreeDToolsAndClosingGivesTheMenuBarBack) {
  CComView* view = Open3D();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetModelTreePane(), nullptr);
  ASSERT_TRUE(Compare()->OnOpenDocument(nullptr));
  EXPECT_EQ(view->GetModelTreePane(), nullptr) << "the tree pane goes";
  EXPECT_NE(view->Get3DSelector(), nullptr) << "the tools are made again";
  EXPECT_NE(view->GetUserCoordSysMngr(), nullptr);
  INyxMenuBar* bar = Frame()->GetNyxMenuBar();
  if (!bar) GTEST_SKIP() << "no menu bar in this frame";
  Compare()->OnCloseDocument();
  EXPECT_EQ(bar->GetMenu(), ::GetMenu(Frame()->GetSafeHwnd()));
}

}  // namespace
}  // namespace nyxtest
