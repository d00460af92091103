// The main view's 3D commands on a live engine control: navigation, section
// planes, PMI and the 3D tools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <afxdlgs.h>
#include <dwgacc.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmodel.h>
#include <gdi/gdiextra.h>
#include <wingdi.h>
#include <win32/systest.h>

#include "Configurations3D.h"
#include "DOLVControl.h"
#include "HyperlinkList3D.h"
#include "Tool3DDialogs.h"
#include <solidlib/pantreeinfo.h>
#include <map>
#include "ModelTools3D.h"
#include "SnapFace3D.h"
#include "NyxView.h"
#include "NyxPrintJob.h"
#include "ViewOptions.h"
#include "NyxView3DNav.h"
#include "NyxView3DTools.h"
#include "NyxViewTools.h"
#include "SecConvert.h"
#include "Snap3D.h"
#include "SnapComposite3D.h"
#include <treecontainers.h>
#include <win32/testapi.h>
#include "ViewDirection3D.h"
#include "ViewStateMngr.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

class CFakeDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  CString path;
  int type = 6;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return type; }
  void SetDocType(int t) override { type = t; }
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return path; }
};

// A blue slab 20 x 20 x 10 about the origin, with a red post on it.
constexpr const char* kSlab = R"({"model": {"name": "Slab", "children": [
  {"type": "part", "name": "Plate", "color": "#2040E0", "children": [{"type": "body", "name": "B",
    "box": [-10, -10, -5, 10, 10, 5]}]},
  {"type": "part", "name": "Post", "color": "#E02020", "children": [{"type": "body", "name": "P",
    "box": [-1, -1, 5, 1, 1, 9]}]}]}})";

class View3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = (fs::current_path() / "view3d.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    app.m_pMainWnd = &frame;
    view.m_pDocument = &doc;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame, 2));
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &view, 1));
    doc.control = &control;
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    view.DestroyWindow();
    control.DestroyWindow();
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    FreeDOLVControls();
  }
  void Open(const char* json, int type = 6) {
    std::ofstream("view3d.json") << json;
    doc.path = "view3d.json";
    doc.type = type;
    control.SetFile("view3d.json");
    view.RefreshFileInfo();
    view.CreateDocumentHelpers();
    test::ClearMessageLog(control.GetHwnd());
  }
  bool Enabled(void (CNyxView::*update)(CCmdUI*), UINT id) { return view.IsCommandEnabled(update, id); }
  int Checked(void (CNyxView::*update)(CCmdUI*), UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    (view.*update)(&ui);
    return ui.m_nCheck;
  }
  PAN_CtlCamera Camera() {
    PAN_CtlCamera c{};
    control.Request1123(reinterpret_cast<LPARAM>(&c));
    return c;
  }
  // Selects the nodes in the engine, as a click or the tree does, and lets
  // the selector take the engine's selection.
  void Select(std::vector<PanNodeRef> nodes) {
    control.ClearSels();
    for (const PanNodeRef& n : nodes) control.SelectEntity(1, PAN_EntityRef(n.id, nullptr));
    view.Get3DSelector()->ReloadSelection();
  }

  std::string profile;
  CWinApp app{"View3DApp"};
  CFakeDoc doc;
  CFrameWnd& frame = *new CFrameWnd;  // deleted with its window
  CNyxView& view = *new CNyxView;     // deleted with its window
  CDOLVControl control;
};

}  // namespace

TEST_F(View3DTest, TopViewStandsSixHalfCubesAboveAndShowsTheShadedModel) {
  Open(kSlab);
  view.OnView3DStandard(ID_VIEW3D_VIEWTOP);
  PAN_CtlCamera cam = Camera();
  tagPAN_Rect page{};
  control.GetPageSize(page, control.GetPage());
  double cube = std::max({page.max.x - page.min.x, page.max.y - page.min.y, page.max.z - page.min.z});
  ASSERT_GT(cube, 0);
  EXPECT_NEAR(cam.position.x, 0, 1e-9);
  EXPECT_NEAR(cam.position.y, 0, 1e-9);
  EXPECT_NEAR(cam.position.z, 6 * cube / 2, 1e-9);
  EXPECT_EQ(cam.up.x, -1);
  EXPECT_EQ(cam.up.y, 0);
  EXPECT_EQ(cam.up.z, 0);

  // The picture: written as PNG, checked, and the shaded slab and the post
  // on top of it both seen from above.
  std::string png = (fs::current_path() / "view3d_top.png").string();
  ASSERT_TRUE(GdiRenderWindowToPng(control.GetHwnd(), png.c_str()));
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0)
    EXPECT_EQ(std::system(("pngcheck -q '" + png + "'").c_str()), 0);
  else
    GTEST_LOG_(INFO) << "pngcheck is not installed: the PNG was not checked";
  HBITMAP bmp = GdiRenderWindow(control.GetHwnd());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  int blue = 0, red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (GetBValue(c) > 2 * GetRValue(c) + 20 && GetBValue(c) > 60) ++blue;
      if (GetRValue(c) > 2 * GetBValue(c) + 20 && GetRValue(c) > 60) ++red;
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
  EXPECT_GT(blue, 1000) << "the slab fills much of the view";
  EXPECT_GT(red, 20) << "the post's top shows";

  // Every standard view keeps the distance; the bottom view's up is +x.
  view.OnView3DStandard(ID_VIEW3D_VIEWBOTTOM);
  cam = Camera();
  EXPECT_NEAR(cam.position.z, -6 * cube / 2, 1e-9);
  EXPECT_EQ(cam.up.x, 1);
  view.OnView3DStandard(ID_VIEW3D_ISO);
  cam = Camera();
  EXPECT_NEAR(std::sqrt(cam.position.x * cam.position.x + cam.position.y * cam.position.y +
                        cam.position.z * cam.position.z),
              6 * cube / 2, 1e-9);
}

TEST_F(View3DTest, ADrawingDisablesEveryNavigationCommandButZoomToSelection) {
  using Update = void (CNyxView::*)(CCmdUI*);
  const struct {
    Update update;
    UINT id;
  } commands[] = {
      {&CNyxView::OnUpdate3DEditSelect, ID_3DEDIT_SELECT},
      {&CNyxView::OnUpdateView3DRotate, ID_VIEW3D_ROTATE},
      {&CNyxView::OnUpdateView3DZoomInOut, ID_VIEW3D_ZOOMINOUT},
      {&CNyxView::OnUpdateView3DSpin, ID_VIEW3D_SPIN},
      {&CNyxView::OnUpdateView3DZoomBox, ID_VIEW3D_ZOOMBOX},
      {&CNyxView::OnUpdateView3DStandard, ID_VIEW3D_ISO},
      {&CNyxView::OnUpdateView3DStandard, ID_VIEW3D_VIEWLEFT},
      {&CNyxView::OnUpdateView3DViewpoint, ID_VIEW3D_VIEWPOINT},
      {&CNyxView::OnUpdateView3DPerspective, ID_VIEW3D_PERSPECTIVE_VIEW},
      {&CNyxView::OnUpdateView3DRecenter, ID_VIEW3D_RECENTER},
      {&CNyxView::OnUpdateView3DRecenterSelected, ID_VIEW3D_RECENTERSELECTED},
      {&CNyxView::OnUpdateView3DResetTransform, ID_VIEW3D_RESETTRANSFORM},
      {&CNyxView::OnUpdateView3DResetAllTransform, ID_VIEW3D_RESETALLTRANSFORM},
      {&CNyxView::OnUpdateView3DSubmenu, ID_VIEW3D_RENDER},
      {&CNyxView::OnUpdateView3DSubmenu, ID_VIEW3D_MESHRESOLUTION},
      {&CNyxView::OnUpdateView3DViewsSubmenu, ID_VIEW3D_VIEWS},
  };
  // With a 3D model and one node selected every command is offered.
  Open(kSlab);
  Select({{1, 0}});
  for (const auto& c : commands) EXPECT_TRUE(Enabled(c.update, c.id)) << c.id;
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateView3DZoomSelected, ID_VIEW3D_ZOOM_SELECTED));

  // The same model shown as a 2D document.
  Open(kSlab, 1);
  Select({{1, 0}});
  for (const auto& c : commands) EXPECT_FALSE(Enabled(c.update, c.id)) << c.id;
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateView3DZoomSelected, ID_VIEW3D_ZOOM_SELECTED));
  Select({});
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DZoomSelected, ID_VIEW3D_ZOOM_SELECTED));

  // While a long operation owns the view the standard views wait.
  Open(kSlab);
  view.SetInteractive(FALSE);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DStandard, ID_VIEW3D_VIEWTOP));
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateView3DSpin, ID_VIEW3D_SPIN));
}

TEST_F(View3DTest, MouseModesToggleAndPerspectiveIsRemembered) {
  Open(kSlab);
  control.EnableCaps(0x80, TRUE);
  control.SetLMBAction(1);
  view.On3DEditSelect();
  EXPECT_EQ(control.GetLMBAction(), 3) << "select again turns to rotating";
  view.On3DEditSelect();
  EXPECT_EQ(control.GetLMBAction(), 1);

  view.OnView3DRotate();
  EXPECT_EQ(control.GetLMBAction(), 3);
  EXPECT_EQ(Checked(&CNyxView::OnUpdateView3DRotate, ID_VIEW3D_ROTATE), 1);
  test::ClearMessageLog(control.GetHwnd());
  view.OnView3DRotate();
  EXPECT_EQ(test::CountMessages(control.GetHwnd(), PAN_CTLM_SETMBACTION), 0) << "rotating already";

  view.OnView3DZoomInOut();
  EXPECT_EQ(control.GetLMBAction(), 5);
  view.OnView3DZoomInOut();
  EXPECT_EQ(control.GetLMBAction(), 3);
  view.OnView3DSpin();
  EXPECT_EQ(control.GetLMBAction(), 6);
  EXPECT_EQ(Checked(&CNyxView::OnUpdateView3DSpin, ID_VIEW3D_SPIN), 1);
  view.OnView3DSpin();
  EXPECT_EQ(control.GetLMBAction(), 3);

  // The 3D zoom box remembers the action it interrupts.
  view.OnView3DZoomBox();
  EXPECT_EQ(control.GetLMBAction(), 2);
  EXPECT_TRUE(view.m_bReturnAfterZoomBox);
  EXPECT_EQ(view.m_wZoomBoxReturnAction, 3);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DZoomBox, ID_VIEW3D_ZOOMBOX));

  for (int on : {1, 0}) {
    view.OnView3DPerspective();
    EXPECT_EQ((control.GetMode(0) & 0x1000) != 0, on == 1);
    EXPECT_EQ(Checked(&CNyxView::OnUpdateView3DPerspective, ID_VIEW3D_PERSPECTIVE_VIEW), on);
    EXPECT_EQ((int)GetPrivateProfileIntA("Options", "PERSPECTIVE", -1, profile.c_str()), on);
  }
}

TEST_F(View3DTest, RecentringMovesTheModelCentreToTheOrigin) {
  Open(R"({"model": {"children": [{"box": [10, 20, 0, 14, 24, 2]}]}})");
  view.OnView3DRecenter();
  tagPAN_Rect page{};
  control.GetPageSize(page, control.GetPage());
  EXPECT_NEAR((page.min.x + page.max.x) / 2, 0, 1e-9);
  EXPECT_NEAR((page.min.y + page.max.y) / 2, 0, 1e-9);
  EXPECT_FALSE(Zoom3DViewToRange(&control, tagPAN_Rect{{1, 1, 1}, {-1, -1, -1}})) << "an empty range";
}

namespace {

PAN_CtlDisplayItem Plane(double z, int state) {
  PAN_CtlDisplayItem p;
  std::memset(&p, 0, sizeof p);
  p.point = {0, 0, z};
  p.normal = {0, 0, 1};
  p.nState = state;
  p.nFlags = PAN_SECTION_CUT;
  return p;
}

std::vector<PAN_CtlDisplayItem> Planes(CDOLVControl& control) {
  PAN_CtlDisplayItems r;
  r.nID = 0;
  ::SendMessage(control.GetHwnd(), PAN_CTLM_GETDISPLAYITEMS, 0, reinterpret_cast<LPARAM>(&r));
  return r.items;
}

}  // namespace

TEST_F(View3DTest, SectionPlanesAreQueriedEnabledAndInverted) {
  Open(kSlab);
  EXPECT_EQ(view.SectionPlanes(6), -1) << "no planes";
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DEnDisableSection, ID_VIEW3D_EN_DISABLE));
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DInvertSection, ID_VIEW3D_INVERTSECTION));

  control.SetDisplayItem(Plane(1, PAN_SECTION_ENABLED));
  control.SetDisplayItem(Plane(-1, PAN_SECTION_DISABLED));
  EXPECT_EQ(view.SectionPlanes(6), 1) << "mixed counts as enabled";
  EXPECT_EQ(Checked(&CNyxView::OnUpdateView3DEnDisableSection, ID_VIEW3D_EN_DISABLE), 1);
  view.OnView3DEnDisableSection();
  for (const auto& p : Planes(control)) EXPECT_EQ(p.nState, PAN_SECTION_DISABLED);
  EXPECT_EQ(view.SectionPlanes(6), 0);
  view.OnView3DEnDisableSection();
  for (const auto& p : Planes(control)) EXPECT_EQ(p.nState, PAN_SECTION_ENABLED);

  // Invert sets reversed cut, then clears only the reversed bit; with the
  // shaded-face option every written plane is shaded too.
  for (int shaded : {0, 1}) {
    SCOPED_TRACE(shaded);
    WritePrivateProfileStringA("Options", "SHADEDSECTIONFACE", shaded ? "1" : "0", profile.c_str());
    const int extra = shaded ? PAN_SECTION_SHADED : 0;
    view.OnView3DInvertSection();
    for (const auto& p : Planes(control)) EXPECT_EQ(p.nFlags, 0x5 | extra);
    EXPECT_EQ(Checked(&CNyxView::OnUpdateView3DInvertSection, ID_VIEW3D_INVERTSECTION), 1);
    view.OnView3DInvertSection();
    for (const auto& p : Planes(control)) EXPECT_EQ(p.nFlags, 0x4 | extra);
  }
  WritePrivateProfileStringA("Options", "SHADEDSECTIONFACE", "0", profile.c_str());

  // Edges only twice ends with a plain cut; both sides off leaves the state.
  view.OnView3DEdgesOnlySection();
  for (const auto& p : Planes(control)) EXPECT_EQ(p.nFlags, 0x2);
  view.OnView3DEdgesOnlySection();
  for (const auto& p : Planes(control)) EXPECT_EQ(p.nFlags, 0x4);
  view.OnView3DShowBothSections();
  EXPECT_EQ(view.SectionPlanes(8), 1);
  view.OnView3DShowBothSections();
  for (const auto& p : Planes(control)) {
    EXPECT_EQ(p.nFlags, 0x4);
    EXPECT_EQ(p.nState, PAN_SECTION_ENABLED);
  }

  // A selected node without planes finds none; the model's planes go with
  // the clear command.
  Select({{1, 0}});
  EXPECT_EQ(view.SectionPlanes(6), -1);
  Select({});
  view.OnView3DClearSection();
  EXPECT_TRUE(Planes(control).empty());
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DClearSection, ID_VIEW3D_CLEARSECTION));
}

namespace {

// A plate with a note lying in its top face, a note whose directions lie on
// one line, a hidden note, a PMI view, and a linked body.
constexpr const char* kAnnotated = R"({"model": {"children": [
  {"type": "part", "name": "Plate", "children": [
    {"type": "body", "name": "Slab", "box": [-10, -10, -1, 10, 10, 1],
     "links": [{"target": "ZOOM=250", "description": "Closer"}, "ZOOM=300\";QUIT"]},
    {"type": "pmi", "name": "Front", "pmiType": "note",
     "placement": {"origin": [0, -10, 0], "x": [1, 0, 0], "y": [0, 0, 1]}},
    {"type": "pmi", "name": "Flat", "pmiType": "dimension",
     "placement": {"origin": [0, 0, 1], "x": [1, 0, 0], "y": [-3, 0, 0]}},
    {"type": "pmi", "name": "Hidden", "pmiType": "note", "visible": false},
    {"type": "pmi", "name": "Saved", "pmiType": "view"}]}]}})";

}  // namespace

TEST_F(View3DTest, AnnotationsTurnTheCameraToFaceThem) {
  Open(kAnnotated);
  // Node ids in file order: part 1, slab 2 (with its faces, edges and
  // vertices), then the annotations; find them through the model tree.
  std::map<std::string, int> ids;
  CPanTreeInfo tree;
  std::vector<PAN_EntityRef> refs;
  control.GetModelTreeInfo(&tree, &refs);
  for (const PAN_EntityRef& r : refs) {
    char name[256] = {};
    control.GetName(name, r);
    ids[name] = (int)r.first;
  }
  ASSERT_TRUE(ids.count("Front") && ids.count("Flat") && ids.count("Hidden") && ids.count("Saved"));

  Select({{ids["Front"], 0}});
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateView3DPmiAlign, ID_VIEW3D_PMI_ALIGNTO));
  view.OnView3DPmiAlignTo();
  PAN_CtlCamera cam = Camera();
  // The note's normal x by y is -y: the camera looks at it from the front.
  EXPECT_NEAR(cam.position.x, 0, 1e-9);
  EXPECT_LT(cam.position.y, 0);
  EXPECT_NEAR(cam.position.z, 0, 1e-9);
  EXPECT_NEAR(cam.up.z, 1, 1e-9);

  // Directions along one line give no normal: the camera stays.
  Select({{ids["Flat"], 0}});
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateView3DPmiAlign, ID_VIEW3D_PMI_ALIGNTO));
  view.OnView3DPmiAlignTo();
  view.OnView3DPmiGoTo();
  PAN_CtlCamera after = Camera();
  EXPECT_EQ(std::memcmp(&after, &cam, sizeof cam), 0) << "the degenerate annotation left the camera";

  // Hidden annotations, PMI views, bodies with no PMI type... and two nodes.
  const struct {
    std::vector<PanNodeRef> nodes;
    bool enabled;
  } cases[] = {{{{ids["Hidden"], 0}}, false},
               {{{ids["Saved"], 0}}, false},
               {{{ids["Front"], 0}, {ids["Flat"], 0}}, false},
               {{}, false}};
  for (const auto& c : cases) {
    Select(c.nodes);
    EXPECT_EQ(Enabled(&CNyxView::OnUpdateView3DPmiAlign, ID_VIEW3D_PMI_GOTO), c.enabled) << c.nodes.size();
  }
}

namespace {

// Two configurations with a view and a note each, and a view naming a
// configuration the model does not have.
constexpr const char* kConfigured = R"({"model": {"children": [
  {"type": "part", "name": "Plate", "children": [{"box": [0, 0, 0, 10, 10, 1]}]},
  {"type": "part", "name": "Cap", "children": [{"box": [4, 4, 1, 6, 6, 3]}]},
  {"type": "pmi", "name": "Closed view", "pmiType": "view", "configuration": "Closed"},
  {"type": "pmi", "name": "Closed note", "pmiType": "note", "configuration": "Closed"},
  {"type": "pmi", "name": "Open view", "pmiType": "view", "configuration": "Open", "visible": false},
  {"type": "pmi", "name": "Open note", "pmiType": "note", "configuration": "Open", "visible": false},
  {"type": "pmi", "name": "Lost view", "pmiType": "view", "configuration": "Lost"},
  {"type": "pmi", "name": "Size", "pmiType": "dimension"}],
  "configurations": [{"name": "Closed", "show": ["Cap"]}, {"name": "Open", "hide": ["Cap"]}]}})";

}  // namespace

// A highlight style or colour changed in the options reaches the selector
// when the options are applied; the same settings again change nothing.
TEST_F(View3DTest, AppliedOptionsGiveTheSelectionTheHighlightChosen) {
  Open(kSlab);
  C3DSelector* selector = view.Get3DSelector();
  ASSERT_NE(selector, nullptr);
  app.WriteProfileInt("Options", "HIGHLIGHT", 1);
  app.WriteProfileInt("Options", "HIGHLIGHTCOLOR", int(RGB(0, 200, 0)));
  ASSERT_EQ(ApplyViewOptions(&view, &control), 1);
  EXPECT_EQ(selector->GetHighlightStyle(), 1);
  EXPECT_EQ(selector->GetHighlightColor(), RGB(0, 200, 0));
}

TEST_F(View3DTest, ActivatingAConfigurationShowsItsAnnotationsAndClearsTheSelection) {
  Open(kConfigured);
  std::map<std::string, int> ids;
  CPanTreeInfo tree;
  std::vector<PAN_EntityRef> refs;
  control.GetModelTreeInfo(&tree, &refs);
  for (const PAN_EntityRef& r : refs) {
    char name[256] = {};
    control.GetName(name, r);
    ids[name] = (int)r.first;
  }
  ASSERT_TRUE(ids.count("Open view") && ids.count("Size") && ids.count("Lost view") && ids.count("Cap"));
  auto shown = [&](const char* name) { return control.GetVisible(PAN_EntityRef(ids[name], nullptr), 6); };

  // Only one node naming a configuration can be activated.
  const struct {
    std::vector<PanNodeRef> nodes;
    bool enabled;
  } cases[] = {{{{ids["Open view"], 0}}, true},
               {{{ids["Size"], 0}}, false},
               {{{ids["Cap"], 0}}, false},
               {{{ids["Open view"], 0}, {ids["Closed view"], 0}}, false},
               {{}, false}};
  for (const auto& c : cases) {
    Select(c.nodes);
    EXPECT_EQ(Enabled(&CNyxView::OnUpdateView3DPmiActivate, ID_VIEW3D_PMI_ACTIVATE), c.enabled) << c.nodes.size();
  }
  // Invoked anyway on two nodes: nothing happens.
  Select({{ids["Open view"], 0}, {ids["Closed view"], 0}});
  view.OnView3DPmiActivate();
  EXPECT_EQ(control.GetSelectedIds().size(), 2u);
  EXPECT_TRUE(shown("Cap"));

  Select({{ids["Open view"], 0}});
  view.OnView3DPmiActivate();
  EXPECT_TRUE(shown("Open view"));
  EXPECT_TRUE(shown("Open note"));
  EXPECT_FALSE(shown("Closed view"));
  EXPECT_FALSE(shown("Closed note"));
  EXPECT_FALSE(shown("Cap"));
  EXPECT_TRUE(shown("Size")) << "an annotation of no configuration stays";
  EXPECT_TRUE(control.GetSelectedIds().empty());
  std::vector<PanNodeRef> left;
  EXPECT_EQ(view.Get3DSelector()->GetSelectedNodes(left, false), 0);

  // A configuration the model does not know: nothing changes, and the
  // selection stays.
  Select({{ids["Lost view"], 0}});
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateView3DPmiActivate, ID_VIEW3D_PMI_ACTIVATE));
  EXPECT_FALSE(C3DConfigurations(&view).ActivateSelected());
  EXPECT_EQ(control.GetSelectedIds(), std::vector<uint32_t>{uint32_t(ids["Lost view"])});
  EXPECT_EQ(view.Get3DSelector()->GetSelectedNodes(left, false), 1);
  EXPECT_TRUE(shown("Open note"));
  EXPECT_FALSE(shown("Cap"));
}

TEST_F(View3DTest, ModelLinksFollowTheCheckedLinkRoad) {
  Open(kAnnotated);
  Select({});
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DFollowHyperlink, ID_VIEW3D_FOLLOWHYPERLINK));
  CPanTreeInfo tree;
  std::vector<PAN_EntityRef> refs;
  control.GetModelTreeInfo(&tree, &refs);
  int slab = 0;
  for (const PAN_EntityRef& r : refs) {
    char name[256] = {};
    control.GetName(name, r);
    if (std::string(name) == "Slab") slab = (int)r.first;
  }
  Select({{slab, 0}});
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateView3DFollowHyperlink, ID_VIEW3D_FOLLOWHYPERLINK));

  // The chooser lists the descriptions sorted, the bare target by its text;
  // the line chosen maps back to its own target.
  std::string line;
  auto choose = [&](const char* want) {
    AfxSetModalResponder([&, want](CWnd* wnd) -> INT_PTR {
      auto* list = static_cast<CListBox*>(wnd->GetDlgItem(IDC_3DHYPERLINK_LIST));
      if (!list) return IDCANCEL;
      EXPECT_EQ(list->GetCount(), 2);
      CString first;
      list->GetText(0, first);
      line = (LPCSTR)first;
      list->SetCurSel(list->FindStringExact(-1, want));
      wnd->SendMessage(WM_COMMAND, IDOK, 0);
      return IDOK;
    });
  };
  LONG before = control.GetZoom(PAN_ZOOM_PERCENT);
  choose("ZOOM=300\";QUIT");
  view.OnView3DFollowHyperlink();
  EXPECT_EQ(line, "Closer");
  EXPECT_EQ(control.GetZoom(PAN_ZOOM_PERCENT), before) << "a value that breaks the quoting is dropped";
  choose("Closer");
  view.OnView3DFollowHyperlink();
  EXPECT_EQ(control.GetZoom(PAN_ZOOM_PERCENT), 250 * 1000) << "in thousandths of a percent";

  // Cancel follows nothing.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  control.SetZoom(PAN_ZOOM_PERCENT, before);
  view.OnView3DFollowHyperlink();
  EXPECT_EQ(control.GetZoom(PAN_ZOOM_PERCENT), before);
}

TEST_F(View3DTest, TheMeasurementsCommandOpensTheSheetOnItsFirstPageAndClosesTheOneShown) {
  Open(kSlab);
  view.OnMeasurementsDlg();
  ASSERT_NE(view.Get3DMeasureSheet(), nullptr);
  EXPECT_EQ(view.Get3DMeasureSheet()->GetActiveIndex(), 0);
  EXPECT_EQ(Checked(&CNyxView::OnUpdateMeasurementsDlg, ID_MEASUREMENTS_DLG), 1);
  view.On3DMeasure(ID_3DMEASURE_EDGELENGTH);
  ASSERT_NE(view.Get3DMeasureSheet(), nullptr);
  view.OnMeasurementsDlg();
  EXPECT_EQ(view.Get3DMeasureSheet(), nullptr) << "whatever page it showed";
  EXPECT_EQ(Checked(&CNyxView::OnUpdateMeasurementsDlg, ID_MEASUREMENTS_DLG), 0);
}

TEST_F(View3DTest, PartAlignClosesEveryOtherToolAndTheMeasureCommandTogglesItsPage) {
  Open(kSlab);
  view.On3DMeasure(ID_3DMEASURE_EDGELENGTH);
  ASSERT_NE(view.Get3DMeasureSheet(), nullptr);
  EXPECT_EQ(view.Get3DMeasureSheet()->GetActiveIndex(), 5);
  EXPECT_EQ(Checked(&CNyxView::OnUpdate3DMeasure, ID_3DMEASURE_EDGELENGTH), 1);
  view.On3DMeasure(ID_3DMEASURE_VERTEXCOORD);
  ASSERT_NE(view.Get3DMeasureSheet(), nullptr) << "another page switches";
  EXPECT_EQ(view.Get3DMeasureSheet()->GetActiveIndex(), 4);
  view.On3DMeasure(ID_3DMEASURE_VERTEXCOORD);
  EXPECT_EQ(view.Get3DMeasureSheet(), nullptr) << "the page shown again closes the sheet";

  // Every tool that part align closes is open, with the light tools that
  // it keeps; the explode dialog hidden, as part align needs.
  ASSERT_EQ(view.Create3DMeasureSheet(0, FALSE), 1);
  for (int made : {view.Create3DClearanceDlg(), view.Create3DReCenterDlg(), view.CreateUserCoordinateSysDlg(),
                   view.Create3DExplodeDlg(), view.Create3DViewToolsDlg(), view.Create3DSearchSheet(),
                   view.Create3DLightToolsDlg()})
    ASSERT_EQ(made, 1);
  Select({{1, 0}});
  view.StartManipulators();
  view.m_pManipulatorMngr->m_bActive = TRUE;
  ASSERT_NE(view.GetActiveSnap(), nullptr);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdate3DPartAlign, ID_VIEW3D_PARTALIGN)) << "not while exploding";
  view.m_p3DExplodeDlg->ShowWindow(SW_HIDE);

  view.On3DPartAlign();
  ASSERT_NE(view.m_pPartAlignDlg, nullptr);
  EXPECT_TRUE(view.m_pPartAlignDlg->IsWindowVisible());
  EXPECT_EQ(view.Get3DMeasureSheet(), nullptr);
  EXPECT_EQ(view.m_p3DClearanceDlg, nullptr);
  EXPECT_EQ(view.m_p3DReCenterDlg, nullptr);
  EXPECT_EQ(view.GetUserCoordinateSysDlg(), nullptr);
  EXPECT_EQ(view.m_p3DExplodeDlg, nullptr);
  EXPECT_EQ(view.m_p3DViewToolsDlg, nullptr);
  EXPECT_EQ(view.m_p3DSearchSheet, nullptr);
  EXPECT_FALSE(view.m_pManipulatorMngr->m_bActive);
  // The manipulators' snap went; the bar picks on the selected part with its own.
  EXPECT_NE(dynamic_cast<CSnapComposite*>(view.GetActiveSnap()), nullptr);
  EXPECT_TRUE(view.m_pManipulatorMngr->GetNumbers().empty());
  EXPECT_NE(view.m_p3DLightToolsDlg, nullptr) << "the light tools stay";

  // The view tools keep the measurement sheet, re-center and coordinate
  // systems.
  ASSERT_EQ(view.Create3DMeasureSheet(0, FALSE), 1);
  ASSERT_EQ(view.CreateUserCoordinateSysDlg(), 1);
  ASSERT_EQ(view.Create3DReCenterDlg(), 1);
  view.On3DViewTools();
  EXPECT_NE(view.m_p3DViewToolsDlg, nullptr);
  EXPECT_NE(view.Get3DMeasureSheet(), nullptr);
  EXPECT_NE(view.GetUserCoordinateSysDlg(), nullptr);
  EXPECT_NE(view.m_p3DReCenterDlg, nullptr);
  EXPECT_EQ(view.m_pPartAlignDlg, nullptr);

  view.DestroyToolDialogs();
  EXPECT_EQ(view.Get3DMeasureSheet(), nullptr);
  EXPECT_EQ(view.m_p3DViewToolsDlg, nullptr);
  EXPECT_EQ(view.GetUserCoordinateSysDlg(), nullptr);
}

TEST_F(View3DTest, ExactGeometryReloadRestoresTheFacetedSwitchOnEveryPath) {
  // A faceted model whose exact geometry can be loaded.
  Open(R"({"hints": 114688, "model": {"children": [{"box": [0, 0, 0, 1, 1, 1]}]}})");
  ASSERT_EQ(view.GetFileInfo().dwHints & 0x1C000u, 0x1C000u);
  int answer = IDYES;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return answer; });
  WritePrivateProfileStringA("Options", "LOADFACETEDDATA", "1", profile.c_str());
  test::InjectError(control.GetHwnd(), PAN_CTLM_REGEN, PAN_ERR_BADFORMAT, 1);
  EXPECT_FALSE(view.OfferExactGeometryReload(TRUE)) << "the regeneration failed";
  EXPECT_EQ((int)GetPrivateProfileIntA("Options", "LOADFACETEDDATA", -1, profile.c_str()), 1);
  test::ClearInjectedErrors();
  EXPECT_TRUE(view.OfferExactGeometryReload(TRUE));
  EXPECT_EQ((int)GetPrivateProfileIntA("Options", "LOADFACETEDDATA", -1, profile.c_str()), 1);
  EXPECT_EQ(test::CountMessages(control.GetHwnd(), PAN_CTLM_REGEN), 2);

  // Answered No: nothing regenerates, and the sheet still opens.
  answer = IDNO;
  test::ClearMessageLog(control.GetHwnd());
  view.On3DMeasure(ID_3DMEASURE_DISTANCEDLG);
  EXPECT_EQ(test::CountMessages(control.GetHwnd(), PAN_CTLM_REGEN), 0);
  EXPECT_NE(view.Get3DMeasureSheet(), nullptr);
  NyxTest_SetMessageBoxResponder(nullptr);
}

namespace {

// Where the node's user transform takes the origin.
CPanPoint Moved(CDOLVControl& control, uint32_t node) {
  hmatrix h{};
  control.GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(node, nullptr));
  return CPanTransform(h).Apply(CPanPoint(0, 0, 0));
}

void Move(CDOLVControl& control, uint32_t node, double dx) {
  hmatrix h{};
  CPanTransform::Translation(dx, 0, 0).ToHMatrix(h);
  control.SetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(node, nullptr));
}

}  // namespace

TEST_F(View3DTest, ResettingTransformsPutsTheSelectedPartsOrEveryPartBack) {
  Open(kSlab);
  uint32_t post = 0;
  CPanTreeInfo tree;
  std::vector<PAN_EntityRef> refs;
  control.GetModelTreeInfo(&tree, &refs);
  for (const PAN_EntityRef& r : refs) {
    char name[256] = {};
    control.GetName(name, r);
    if (std::string(name) == "Post") post = uint32_t(r.first);
  }
  ASSERT_NE(post, 0u);
  Move(control, 1, 5);
  Move(control, post, 7);
  ASSERT_NEAR(Moved(control, 1).x, 5, 1e-9);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DResetTransform, ID_VIEW3D_RESETTRANSFORM)) << "nothing selected";
  Select({{1, 0}});
  view.OnView3DResetTransform();
  EXPECT_NEAR(Moved(control, 1).x, 0, 1e-9);
  EXPECT_NEAR(Moved(control, post).x, 7, 1e-9) << "the post was not selected";

  // All parts: every node below the root.
  Move(control, 1, 5);
  Select({});
  view.OnView3DResetAllTransform();
  EXPECT_NEAR(Moved(control, 1).x, 0, 1e-9);
  EXPECT_NEAR(Moved(control, post).x, 0, 1e-9);
}

TEST_F(View3DTest, TheModeCursorFollowsTheNavigationModeAndTheButton) {
  Open(kSlab);
  control.EnableCaps(0x80, TRUE);
  const struct {
    int mode;
    UINT up, down;
  } modes[] = {{3, 1110, 1019}, {6, 1108, 1100}, {5, 1107, 1101}};
  for (const auto& m : modes) {
    control.SetLMBAction(1);
    if (m.mode == 3) view.OnView3DRotate();
    if (m.mode == 6) view.OnView3DSpin();
    if (m.mode == 5) view.OnView3DZoomInOut();
    EXPECT_EQ(view.GetModeCursor(), CNyxView::LoadViewCursor(m.up)) << m.up;
    NyxTest_SetKeyDown(VK_LBUTTON, TRUE);
    EXPECT_EQ(view.GetModeCursor(), CNyxView::LoadViewCursor(m.down)) << m.down;
    NyxTest_SetKeyDown(VK_LBUTTON, FALSE);
  }

  // The 3D zoom box shows its cursor, and the release that ends the box
  // gives the left button its rotating back (the engine still sees it).
  view.OnView3DRotate();
  view.OnView3DZoomBox();
  ASSERT_EQ(control.GetLMBAction(), 2);
  EXPECT_EQ(view.GetModeCursor(), CNyxView::LoadViewCursor(1102));
  view.OnControlMouse(&control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  view.OnControlMouse(&control, WM_LBUTTONUP, 0, MAKELPARAM(80, 60));
  EXPECT_EQ(control.GetLMBAction(), 3);
  EXPECT_FALSE(view.m_bReturnAfterZoomBox);

  // Select mode: the cursor stack decides, else a link under the pointer.
  control.SetLMBAction(1);
  EXPECT_EQ(view.GetModeCursor(), ::LoadCursor(nullptr, IDC_ARROW));
  view.OnHyperlinkState(1, 0);
  EXPECT_EQ(view.GetModeCursor(), CNyxView::LoadViewCursor(CNyxView::kHyperlinkCursor));
  view.PushCursor(32514);
  EXPECT_EQ(view.GetModeCursor(), nullptr);
  view.PopCursor();
  view.OnHyperlinkState(0, 0);

  // An active snap keeps the arrow and turns selecting into rotating; its
  // end gives the capability word back.
  const DWORD caps = control.GetCaps(0);
  ASSERT_EQ(view.StartSnap(new CSnapBody(&control, view.GetSafeHwnd())), 1);
  EXPECT_EQ(control.GetLMBAction(), 3);
  EXPECT_EQ(view.GetModeCursor(), ::LoadCursor(nullptr, IDC_ARROW));
  control.EnableCaps(0x4000, TRUE);
  view.EndSnap(FALSE);
  EXPECT_EQ(control.GetCaps(0), caps);
  EXPECT_EQ(view.StartSnap(nullptr), 0);
}

TEST_F(View3DTest, TheAncestorMenuListsTheBodyUnderThePointAndItsParents) {
  Open(kSlab);
  // The post's top, seen from above.
  view.OnView3DStandard(ID_VIEW3D_VIEWTOP);
  tagPAN_Point top{0, 0, 9};
  control.WorldToClient(top);
  POINT at{LONG(std::lround(top.x)), LONG(std::lround(top.y))};
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuA(popup, MF_STRING, 1, "earlier");
  // The node the menu was asked for is its default item: the post's part.
  CPanTreeInfo tree;
  std::vector<PAN_EntityRef> refs;
  control.GetModelTreeInfo(&tree, &refs);
  int post = 0;
  for (const PAN_EntityRef& r : refs) {
    char name[64] = {};
    control.GetName(name, r);
    if (std::string(name) == "Post") post = int(r.first);
  }
  ASSERT_NE(post, 0);
  ASSERT_TRUE(view.BuildAncestorMenu(popup, at, post));
  EXPECT_EQ(::GetMenuDefaultItem(popup, TRUE, 0), 1u);
  std::vector<std::string> names;
  for (int i = 0, n = ::GetMenuItemCount(popup); i < n; ++i) {
    char text[64] = "";
    ::GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
    names.push_back(text);
    EXPECT_EQ(::GetMenuItemID(popup, i), UINT(ID_VIEW3D_ANCESTOR_FIRST + i));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"P", "Post"}));

  // Empty space: no hit, and the popup keeps what it had.
  EXPECT_FALSE(view.BuildAncestorMenu(popup, POINT{2, 2}, 3));
  EXPECT_EQ(::GetMenuItemCount(popup), 2);
  ::DestroyMenu(popup);
}

TEST_F(View3DTest, SnapModesAndAncestorLevelsGoToTheMeasurementSheetFirst) {
  Open(kSlab);
  ASSERT_EQ(view.Create3DMeasureSheet(0, FALSE), 1);
  view.OnView3DMidEdge();
  EXPECT_EQ(view.Get3DMeasureSheet()->GetSnapMode(), 2);
  view.OnView3DArcCenter();
  EXPECT_EQ(view.Get3DMeasureSheet()->GetSnapMode(), 1);
  // The open sheet snaps for its tab: the arc menu works only meanwhile.
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateView3DArcCenter, ID_VIEW3D_ARCCENTER)) << "only while a snap is active";

  // The ancestor level goes to the sheet, else to the clearance check.
  view.OnView3DAncestor(ID_VIEW3D_ANCESTOR_FIRST + 2);
  EXPECT_EQ(view.Get3DMeasureSheet()->GetAncestorLevel(), 2);
  view.Destroy3DMeasureSheet(1, 0);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DArcCenter, ID_VIEW3D_ARCCENTER));
  ASSERT_EQ(view.Create3DClearanceDlg(), 1);
  view.OnView3DAncestor(ID_VIEW3D_ANCESTOR_FIRST + 1);
  EXPECT_EQ(view.m_p3DClearanceDlg->GetAncestorLevel(), 1);
  view.Destroy3DClearanceDlg(1);
}

TEST_F(View3DTest, TheFaceSnapGivesThePointWhereTheRayMeetsTheFace) {
  Open(kSlab);
  view.OnView3DStandard(ID_VIEW3D_VIEWTOP);
  tagPAN_Point top{0, 0, 9};
  control.WorldToClient(top);
  CSnapFace snap(&control, view.GetSafeHwnd());
  ASSERT_TRUE(snap.HitTest(int(std::lround(top.x)), int(std::lround(top.y)), 0));
  EXPECT_NEAR(snap.GetSnapPoint().z, 9.0, 1e-6);
  EXPECT_NE(snap.GetHitRef().id, 0);
  // Beside the model nothing is hit.
  tagPAN_Point beside{30, 30, 0};
  control.WorldToClient(beside);
  EXPECT_FALSE(snap.HitTest(int(std::lround(beside.x)), int(std::lround(beside.y)), 0));
  EXPECT_FALSE(snap.HasHit());
}

TEST_F(View3DTest, SectionExportWritesTheCutAsADxfDrawing) {
  Open(R"({"kind": "vector", "model": {"name": "Slab", "children": [
    {"type": "part", "name": "Plate", "color": "#2040E0", "children": [{"box": [-10, -10, -5, 10, 10, 5]}]},
    {"type": "part", "name": "Post", "children": [{"box": [-1, -1, 5, 1, 1, 9]}]}]}})");
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateView3DSectionExport, ID_VIEW3D_SECTIONEXPORT)) << "no planes";
  // Without a cut there is nothing to write, and the export says so.
  fs::path none = fs::current_path() / "view3d_nosection.dxf";
  fs::remove(none);
  EXPECT_FALSE(view.ExportSectionCurves(none.c_str()));
  EXPECT_FALSE(fs::exists(none));
  PAN_CtlDisplayItem plane{};
  plane.normal = {0, 0, 1};
  plane.nState = PAN_SECTION_ENABLED;
  control.SetDisplayItem(plane);
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateView3DSectionExport, ID_VIEW3D_SECTIONEXPORT));

  fs::path out = fs::current_path() / "view3d_section.dxf";
  fs::remove(out);
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  EXPECT_FALSE(view.ExportSectionCurves(nullptr));
  EXPECT_FALSE(fs::exists(out)) << "cancelled";
  DWORD filter = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* ask = dynamic_cast<CFileDialog*>(w);
    if (!ask) return IDCANCEL;
    ++filter;
    EXPECT_STREQ(ask->m_ofn.lpstrDefExt, "dxf");
    ask->SetResultPath(out.c_str(), 1);
    return IDOK;
  });
  view.OnView3DSectionExport();
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(filter, 1u) << "one save dialog";
  EXPECT_TRUE(view.ExportSectionCurves(out.c_str())) << "a written section is reported as written";

  // Read back by an independent reader: the slab's outline at z = 0 in its
  // blue's colour number, the post above the plane not cut.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "python3-ezdxf missing";
  fs::path report = fs::current_path() / "view3d_section.txt";
  std::string command =
      "/usr/bin/python3 -c \"import ezdxf,sys,math; d=ezdxf.readfile(sys.argv[1]); "
      "ls=[e for e in d.modelspace() if e.dxftype()=='LINE']; "
      "print(len(ls), round(sum(math.dist(e.dxf.start, e.dxf.end) for e in ls), 6), "
      "sorted({e.dxf.start.z for e in ls}|{e.dxf.end.z for e in ls}), d.header['\\$EXTMAX'][0])\" " + out.string() + " > " + report.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(report);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "8 80.0 [0.0] 10.0");
}

TEST_F(View3DTest, SectionExportWritesTheCutAsADwgDrawingTheEngineStillReads) {
  Open(R"({"kind": "vector", "model": {"name": "Slab", "children": [
    {"type": "part", "name": "Plate", "color": "#2040E0", "children": [{"box": [-10, -10, -5, 10, 10, 5]}]},
    {"type": "part", "name": "Post", "children": [{"box": [-1, -1, 5, 1, 1, 9]}]}]}})");
  PAN_CtlDisplayItem plane{};
  plane.normal = {0, 0, 1};
  plane.nState = PAN_SECTION_ENABLED;
  control.SetDisplayItem(plane);
  fs::path out = fs::current_path() / "view3d_section.dwg";
  fs::remove(out);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* ask = dynamic_cast<CFileDialog*>(w);
    if (!ask) return IDCANCEL;
    ask->SetResultPath(out.c_str(), 2);
    return IDOK;
  });
  view.OnView3DSectionExport();
  ASSERT_TRUE(fs::exists(out));

  // Read back by the drawing library: the slab's outline at z = 0, eight
  // lines 80 long in all, in the plate's blue.
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  int dwg = CE_Open(out.c_str(), CE_OPEN_READ);
  ASSERT_GT(dwg, 0);
  // The colour number the DXF export gives the plate's blue.
  int blue = 0;
  {
    CSecConvert_DXF dxf((fs::current_path() / "view3d_palette.dxf").c_str(), nullptr, nullptr);
    ASSERT_EQ(dxf.Open(), 1);
    blue = dxf.ColorIndex(RGB(0x20, 0x40, 0xE0));
  }
  int lines = 0, others = 0;
  double length = 0, highest = -1;
  int32_t position = 0;
  ASSERT_EQ(CE_GetFirstEntityPosition(dwg, &position), 1);
  CE_SetEntityPosition(dwg, position);
  CE_Entity e = {};
  while (CE_GetNextEntity(dwg, &e)) {
    if (e.type == CE_ENT_BLOCK || e.type == CE_ENT_ENDBLK || e.type == 46) continue;  // 46: a space's block header
    if (e.type != CE_ENT_LINE) {
      ++others;
      continue;
    }
    ++lines;
    length += std::hypot(e.u.line.to.x - e.u.line.from.x, e.u.line.to.y - e.u.line.from.y,
                         e.u.line.to.z - e.u.line.from.z);
    highest = std::max({highest, std::fabs(e.u.line.from.z), std::fabs(e.u.line.to.z)});
    EXPECT_EQ(e.color, blue) << "the plate's blue";
  }
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(others, 0);
  EXPECT_NEAR(length, 80.0, 1e-9);
  EXPECT_NEAR(highest, 0.0, 1e-12);
  CE_TableEntry vport = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(dwg, CE_TABLE_VPORT, 0, &vport), 1);
  EXPECT_DOUBLE_EQ(vport.u.vport.direction.z, 1.0) << "looking along the plane's normal";
  CE_Close(dwg);
  CE_UnloadLibrary();

  // The export unloaded the library the engine reads drawings with: the
  // engine still opens one.
  EXPECT_NO_THROW(control.SetFile(out.c_str()));
  PAN_CtlFileInfo info{};
  control.GetFile(info);
  EXPECT_EQ(info.nType, PAN_KIND_VECTOR);
}

TEST_F(View3DTest, TheTransformationToolShowsThePlacementOfTheSelectedNode) {
  Open(kSlab);
  // The plate scaled by 2, turned 30 degrees about z and moved to (10, 2, 3).
  hmatrix h;
  CPanTransform::Scaling(2, 2, 2).Then(CPanTransform::RotationZ(30)).Then(CPanTransform::Translation(10, 2, 3))
      .ToHMatrix(h);
  control.SetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(1, nullptr));
  Select({{1, 0}});
  view.On3DViewTools();
  C3DViewToolsDlg2* tools = view.m_p3DViewToolsDlg;
  ASSERT_NE(tools, nullptr);
  // The readouts belong to absolute mode.
  auto absolute = [&] {
    tools->CheckDlgButton(IDC_3DTOOL_ABSOLUTE, 1);
    tools->OnAbsolute();
  };
  absolute();
  auto text = [&](UINT id) {
    CString t;
    tools->GetDlgItemText(id, t);
    return std::string(t);
  };
  EXPECT_EQ(text(IDC_3DTOOL_TRANSLATE_X), "10");
  EXPECT_EQ(text(IDC_3DTOOL_TRANSLATE_Y), "2");
  EXPECT_EQ(text(IDC_3DTOOL_TRANSLATE_Z), "3");
  EXPECT_EQ(text(IDC_3DTOOL_SCALE), "2");
  EXPECT_EQ(text(IDC_3DTOOL_ROTATE_Z), "30");
  EXPECT_EQ(text(IDC_3DTOOL_ROTATE_X), "0");
  EXPECT_TRUE(tools->GetDlgItem(IDC_3DTOOL_ABSOLUTE)->IsWindowEnabled());

  // Two nodes: neutral values, no absolute mode.
  Select({{1, 0}, {2, 0}});
  view.OnSelectionChanged3D();
  EXPECT_EQ(text(IDC_3DTOOL_TRANSLATE_X), "0");
  EXPECT_EQ(text(IDC_3DTOOL_SCALE), "1");
  EXPECT_FALSE(tools->GetDlgItem(IDC_3DTOOL_ABSOLUTE)->IsWindowEnabled());
  // The plate again, moved elsewhere by another tool: the readout follows.
  Select({{1, 0}});
  view.OnSelectionChanged3D();
  absolute();
  CPanTransform::Translation(-4, 0, 0).ToHMatrix(h);
  control.SetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(1, nullptr));
  view.RefreshTransformTools(FALSE, TRUE);
  EXPECT_EQ(text(IDC_3DTOOL_TRANSLATE_X), "-4");
  EXPECT_EQ(text(IDC_3DTOOL_SCALE), "1");
  // Absolute values that are all neutral put the plate back, as Reset does.
  for (UINT id : {IDC_3DTOOL_TRANSLATE_X, IDC_3DTOOL_TRANSLATE_Y, IDC_3DTOOL_TRANSLATE_Z, IDC_3DTOOL_ROTATE_X,
                  IDC_3DTOOL_ROTATE_Y, IDC_3DTOOL_ROTATE_Z})
    tools->SetDlgItemText(id, "0");
  tools->SetDlgItemText(IDC_3DTOOL_SCALE, "1");
  tools->OnApply();
  control.GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(1, nullptr));
  EXPECT_DOUBLE_EQ(h.m[3][0], 0);
  EXPECT_DOUBLE_EQ(h.m[0][0], 1);
  view.DestroyToolDialogs();
}

TEST_F(View3DTest, TheHealCommandOpensOneCheckAndHealBar) {
  Open(kSlab);
  view.On3DHeal();
  CNyxHealDlg* bar = view.m_pHealDlg;
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->GetGrid().GetCount(), 3);
  view.On3DHeal();
  EXPECT_EQ(view.m_pHealDlg, bar) << "no second bar";
  view.DestroyToolDialogs();
}

namespace {

// A tool that picks on its own switches the view's click selection off.
TEST_F(View3DTest, ClicksSelectOnlyWhileTheViewsOwnSelectionIsOn) {
  Open(kSlab);
  view.OnView3DStandard(ID_VIEW3D_VIEWTOP);
  tagPAN_Point plate{6, 6, 5};
  control.WorldToClient(plate);
  const LPARAM at = MAKELPARAM(short(std::lround(plate.x)), short(std::lround(plate.y)));
  control.SetLMBAction(3);
  auto click = [&] {
    view.OnControlMouse(&control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    view.OnControlMouse(&control, WM_LBUTTONUP, 0, at);
    return control.GetSelectedIds().size();
  };
  view.EnableViewSelection(FALSE);
  EXPECT_EQ(click(), 0u);
  view.EnableViewSelection(TRUE);
  EXPECT_EQ(click(), 1u);
}

TEST_F(View3DTest, MeasurementSheetMeasuresWhatTheViewsClicksPick) {
  Open(kSlab);
  view.OnView3DStandard(ID_VIEW3D_VIEWTOP);
  // Vertex tab: the post's top corner, picked with the view's own mouse.
  ASSERT_EQ(view.Create3DMeasureSheet(4, FALSE), 1);
  C3DMeasurePropSheetDlg* sheet = view.Get3DMeasureSheet();
  ASSERT_TRUE(view.GetActiveSnap());
  tagPAN_Point corner{1, 1, 9};
  control.WorldToClient(corner);
  LPARAM at = MAKELPARAM(short(std::lround(corner.x)) + 2, short(std::lround(corner.y)) - 1);
  view.OnControlMouse(&control, WM_MOUSEMOVE, 0, at);
  EXPECT_TRUE(view.OnControlMouse(&control, WM_LBUTTONDOWN, MK_LBUTTON, at));
  view.OnControlMouse(&control, WM_LBUTTONUP, 0, at);
  MSG msg;
  while (PeekMessageA(&msg, sheet->GetSafeHwnd(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(sheet->GetResultText(), "X=1.000000;Y=1.000000;Z=9.000000");
  // A click on empty space picks nothing: the values stay.
  view.OnControlMouse(&control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  while (PeekMessageA(&msg, sheet->GetSafeHwnd(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(sheet->GetResultText(), "X=1.000000;Y=1.000000;Z=9.000000");
  // Closing the sheet ends its snap.
  view.Destroy3DMeasureSheet(1, 0);
  EXPECT_FALSE(view.GetActiveSnap());
}

}  // namespace

namespace {

// A 3D model takes part in cross-probing once a board's model is imported
// into it: the design keeps the file information the import read.
TEST_F(View3DTest, ABoardModelImportedIntoAModelMakesItCrossProbeCapable) {
  Open(kSlab);
  EXPECT_FALSE(view.IsCrossProbeCapable());
  CViewStateMngr* states = view.GetViewStateMngr();
  ASSERT_NE(states, nullptr);
  // Another plain model changes nothing.
  std::ofstream("post.json") << R"({"model": {"name": "Extra", "children": [{"type": "part", "name": "Q",
    "children": [{"type": "body", "name": "Q", "box": [20, 20, 0, 22, 22, 2]}]}]}})";
  ASSERT_GT(states->AddImportedDesign((fs::current_path() / "post.json").string(), 1), 0);
  EXPECT_FALSE(view.IsCrossProbeCapable());
  std::ofstream("boardmodel.json") << R"({"boardDesign": "CTRL", "model": {"children": [
    {"name": "U1", "box": [30, 0, 0, 31, 1, 1]}]}})";
  ASSERT_GT(states->AddImportedDesign((fs::current_path() / "boardmodel.json").string(), 1), 0);
  ASSERT_EQ(states->GetDesignList()->size(), 2u);
  EXPECT_TRUE(states->GetDesignList()->back().fileInfo.dwHints & 0x100000);
  EXPECT_TRUE(view.IsCrossProbeCapable());
}

}  // namespace

namespace {

// A plate with a note and a dimension.
constexpr const char* kNoteAndSize = R"({"model": {"children": [
  {"type": "part", "name": "Plate", "children": [
    {"type": "body", "name": "Slab", "box": [0, 0, 0, 10, 10, 1]},
    {"type": "pmi", "name": "Note A", "pmiType": "note"},
    {"type": "pmi", "name": "Size", "pmiType": "dimension"}]}]}})";

// Refreshing the tree tabs (markup entry, a page switch, the panel shown)
// builds the model tab with the PMI the user lists, and a shown
// coordinate-systems dialog opens again for the page's systems.
TEST_F(View3DTest, RefreshingTheTreeTabsListsThePmiTheUserChoseAndReopensTheSystemsDialog) {
  app.WriteProfileInt("Options", "PMI_TREE_NOTE", 0);
  Open(kNoteAndSize);
  std::map<std::string, int> ids;
  {
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> refs;
    control.GetModelTreeInfo(&info, &refs);
    for (const PAN_EntityRef& r : refs) {
      char name[256] = "";
      control.GetName(name, PAN_EntityRef(r.first, nullptr));
      ids[name] = int(r.first);
    }
  }
  ASSERT_TRUE(ids.count("Note A") && ids.count("Size"));
  auto* tree = new CNyxTree(TREEMODE_3D);  // the view deletes it
  view.SetViewTreePanel(tree);
  ASSERT_TRUE(view.ShowModelTree());
  const int withoutNote = tree->GetNumItems(TREE_MODELS);
  EXPECT_LT(tree->GetIndex_fromItemID(ids["Note A"], TREE_MODELS), 0) << "the note is not listed";
  EXPECT_GE(tree->GetIndex_fromItemID(ids["Size"], TREE_MODELS), 0);

  app.WriteProfileInt("Options", "PMI_TREE_NOTE", 1);
  view.GetModelTree()->m_nPage = 0;  // as a page switch leaves it
  ASSERT_EQ(view.CreateUserCoordinateSysDlg(), 1);
  view.ShowUserCoordinateSysDlg(SW_SHOW);
  MSG stale;
  while (::PeekMessage(&stale, view.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
  view.RefreshViewTreeTabs(TRUE, FALSE, FALSE, TRUE, 0, FALSE);
  EXPECT_EQ(tree->GetNumItems(TREE_MODELS), withoutNote + 1);
  EXPECT_GE(tree->GetIndex_fromItemID(ids["Note A"], TREE_MODELS), 0);
  CWnd* systems = view.GetUserCoordinateSysDlg();
  EXPECT_FALSE(systems && systems->GetSafeHwnd() && systems->IsWindowVisible()) << "closed to open again";
  MSG posted{};
  ASSERT_TRUE(::PeekMessage(&posted, view.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(posted.wParam), ID_VIEW_COORD_SYSTEM);
}

}  // namespace

// The selection's highlight is off while a model prints and back after.
TEST_F(View3DTest, APrintTakesTheSelectionsHighlightOffAndPutsItBack) {
  Open(kSlab);
  Select({{1, 0}});
  HWND engine = control.GetHwnd();
  CUserData job;
  for (bool printing : {true, false}) {
    test::ClearMessageLog(engine);
    if (printing)
      view.PrepareViewForPrinting(&job);
    else
      view.RestoreViewAfterPrinting(&job);
    EXPECT_GT(test::CountMessages(engine, PAN_CTLM_SHOWENTITY), 0) << (printing ? "before" : "after") << " the print";
  }
}
