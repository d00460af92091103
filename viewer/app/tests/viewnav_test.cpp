// The main view's bird's-eye command and the window it opens over the view
// (its rectangle follows zoom and turns and is drawn over the whole page),
// and the view directions of a 3D view: standard views and the viewpoint.
#include <BirdsEye.h>
#include <NyxView.h>
#include <NyxView3DNav.h>
#include <NyxViewNav.h>
#include <ViewDirection3D.h>
#include <ViewPointDlg.h>
#include <gdi/gdiextra.h>
#include <wingdi.h>

#include <cmath>
#include <string>
#include <vector>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class ViewNavTest : public DocTest {
 protected:
  tagPAN_Rect Extents() {
    tagPAN_Rect r{};
    Control()->GetViewExtents(r);
    return r;
  }
  void Command(UINT id) { View()->SendMessage(WM_COMMAND, id); }
  // Black pixels of a window's picture inside a rectangle of its client area.
  static int BlackPixels(HWND window, const RECT& area) { return Pixels(window, area, RGB(0, 0, 0)); }
  // Pixels of one colour in a window's picture inside an area of its client.
  static int Pixels(HWND window, const RECT& area, COLORREF colour) {
    HBITMAP bmp = GdiRenderWindow(window);
    BITMAP info{};
    GetObject(bmp, sizeof info, &info);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = info.bmWidth;
    bmi.bmiHeader.biHeight = -info.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bits(size_t(info.bmWidth) * info.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bmp, 0, (UINT)info.bmHeight, bits.data(), &bmi, DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(bmp);
    uint32_t want = (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
    int n = 0;
    for (LONG y = std::max(0L, (long)area.top); y < std::min((long)area.bottom, (long)info.bmHeight); ++y)
      for (LONG x = std::max(0L, (long)area.left); x < std::min((long)area.right, (long)info.bmWidth); ++x)
        n += (bits[size_t(y) * info.bmWidth + x] & 0xFFFFFF) == want;
    return n;
  }
  int RedInView() {
    RECT client{};
    ::GetClientRect(Control()->GetHwnd(), &client);
    return Pixels(Control()->GetHwnd(), client, RGB(255, 0, 0));
  }
  // The view direction the control shows (the eye seen from the target).
  tagPAN_Point Eye() {
    PAN_VIEW v{};
    Control()->GetView(v);
    return {v.Matrix.m[0][2], v.Matrix.m[1][2], v.Matrix.m[2][2]};
  }
};

TEST_F(ViewNavTest, TheBirdsEyeCommandTogglesAWindowThatMarksWhatTheViewShows) {
  // An empty landscape page: every black pixel of the clone is the tracker.
  Run("VIEW " + File("plan.json", R"({"pages": [{"width": 400, "height": 200}]})"));
  CNyxView* view = View();
  ASSERT_EQ(view->GetOpenFileKind(), PAN_KIND_VECTOR);
  Command(ID_VIEW_ZOOM_FIT_BOTH);
  Command(ID_VIEW_BIRDS_EYE);
  CBird* bird = view->GetBirdsEye();
  ASSERT_NE(bird, nullptr);
  ASSERT_TRUE(bird->IsWindowVisible());
  EXPECT_EQ(bird->GetParent(), view) << "a child of the view";
  CDOLVControl* clone = bird->GetClone();
  ASSERT_NE(clone, nullptr);
  CRect client;
  bird->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 256) << "landscape: 256 wide";
  EXPECT_EQ(client.Height(), 128);
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_BIRDS_EYE;
  view->OnUpdateViewBirdsEye(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 1);

  // Zoomed in twice about the centre: the rectangle shrinks about the same
  // point, and the tracker is drawn there over the clone's picture.
  RECT whole = bird->GetViewRect();
  Command(ID_VIEW_ZOOM_IN);
  Command(ID_VIEW_ZOOM_IN);
  RECT part = bird->GetViewRect();
  tagPAN_Rect zoomed = Extents();
  tagPAN_Point low = zoomed.min, high = zoomed.max;
  clone->WorldToClient(low);
  clone->WorldToClient(high);
  EXPECT_NEAR(part.right - part.left, std::fabs(high.x - low.x), 2) << "the view's window in the clone";
  EXPECT_NEAR(part.bottom - part.top, std::fabs(high.y - low.y), 2);
  EXPECT_LT(part.right - part.left, (whole.right - whole.left) * 0.6);
  EXPECT_NEAR((part.left + part.right) / 2.0, (whole.left + whole.right) / 2.0, 2);
  HWND cloneWindow = clone->GetSafeHwnd();
  RECT edge{part.left, part.top, part.right + 1, part.top + 1};
  EXPECT_GT(BlackPixels(cloneWindow, edge), (part.right - part.left) / 2) << "the tracker's top edge";
  RECT inside{part.left + 2, part.top + 2, part.right - 2, part.bottom - 2};
  EXPECT_EQ(BlackPixels(cloneWindow, inside), 0);

  // The rectangle drawn in the bird's eye becomes the view's window.
  RECT left{part.left - 20, part.top, part.right - 20, part.bottom};
  bird->ApplyTrackerRect(left);
  tagPAN_Rect shown = Extents();
  tagPAN_Point a{(double)left.left, (double)left.bottom, 0}, b{(double)left.right, (double)left.top, 0};
  clone->ClientToWorld(a);
  clone->ClientToWorld(b);
  EXPECT_LE(shown.min.x, a.x + 1e-6);
  EXPECT_GE(shown.max.x, b.x - 1e-6);
  EXPECT_NEAR((shown.min.x + shown.max.x) / 2, (a.x + b.x) / 2, 1e-6);
  RECT moved = bird->GetViewRect();
  EXPECT_NEAR((moved.left + moved.right) / 2.0, (left.left + left.right) / 2.0, 2) << "and the tracker moved there";

  // A quarter turn: the page stands, the window follows, the view keeps its
  // centre and scale.
  tagPAN_Rect before = Extents();
  Command(ID_VIEW_ROTATE_CW);
  EXPECT_EQ(clone->GetRotation(), 90);
  bird->GetClientRect(&client);
  EXPECT_EQ(client.Height(), 256) << "the frame turned with the page";
  EXPECT_EQ(client.Width(), 128);
  tagPAN_Rect after = Extents();
  EXPECT_NEAR(after.min.x + after.max.x, before.min.x + before.max.x, 1e-6);
  EXPECT_NEAR(after.max.x - after.min.x, before.max.y - before.min.y, 1e-6);

  // Pressed again it hides, and once more it shows the same window.
  Command(ID_VIEW_BIRDS_EYE);
  EXPECT_FALSE(bird->IsWindowVisible());
  EXPECT_FALSE(bird->m_bOpen);
  Command(ID_VIEW_BIRDS_EYE);
  EXPECT_EQ(view->GetBirdsEye(), bird);
  EXPECT_TRUE(bird->IsWindowVisible());

  // A 3D model has no bird's eye.
  Run("VIEW " + File("model.json", R"({"hints": 1024, "pages": [{"width": 10, "height": 10}]})"));
  ui.m_nID = ID_VIEW_BIRDS_EYE;
  View()->OnUpdateViewBirdsEye(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
}

// Another file in the window: the bird's eye of the old one and its pan
// mode end with it.
TEST_F(ViewNavTest, ANewFileEndsTheOldFilesWindowsAndPanMode) {
  Run("VIEW " + File("plan.json", R"({"pages": [{"width": 400, "height": 200}]})"));
  Command(ID_VIEW_BIRDS_EYE);
  Command(ID_VIEW_PAN);
  ASSERT_NE(View()->GetBirdsEye(), nullptr);
  ASSERT_NE(View()->GetPanMode(), nullptr);
  Run("VIEW " + File("other.json", R"({"pages": [{"width": 100, "height": 300}]})"));
  EXPECT_EQ(View()->GetBirdsEye(), nullptr);
  EXPECT_EQ(View()->GetPanMode(), nullptr);
  EXPECT_EQ(Control()->GetLMBAction(), 2) << "the left button does what it did before the pan";
}

// A 3D model: a red post standing 80 high at the middle of a 100 x 100
// plate, and one native view.
constexpr const char* kModel = R"({"hints": 1024, "views": [{"name": "", "range": [0, 0, 50, 50]}],
    "pages": [{"width": 100, "height": 100,
               "entities": [{"type": "line", "color": "#FF0000", "width": 3, "points": [[50, 50, 0], [50, 50, 80]]},
                            {"type": "polyline", "color": "#0000FF",
                             "points": [[0, 0], [100, 0], [100, 100], [0, 100], [0, 0]]}]}]})";

TEST_F(ViewNavTest, StandardViewsTurnTheViewDirectionOfA3DModel) {
  Run("VIEW " + File("post.json", kModel));
  CNyxView* view = View();
  ASSERT_TRUE(view->Is3D());
  EXPECT_LT(RedInView(), 30) << "the post from above is a dot";
  const double r3 = 1 / std::sqrt(3.0);
  struct {
    UINT id;
    int row;  // the views tab's row of the same view
    tagPAN_Point eye;
    bool postStands;
  } cases[] = {{ID_VIEW3D_VIEWFRONT, 4, {1, 0, 0}, true},  {ID_VIEW3D_VIEWBACK, 5, {-1, 0, 0}, true},
               {ID_VIEW3D_VIEWLEFT, 6, {0, -1, 0}, true},  {ID_VIEW3D_VIEWRIGHT, 7, {0, 1, 0}, true},
               {ID_VIEW3D_VIEWTOP, 2, {0, 0, 1}, false},   {ID_VIEW3D_VIEWBOTTOM, 3, {0, 0, -1}, false},
               {ID_VIEW3D_ISO, 1, {r3, r3, r3}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    for (bool byRow : {false, true}) {
      Reset3DView(Control());
      EXPECT_LT(RedInView(), 30) << "the plan again";
      if (byRow) View()->ApplyViewsTabItem(c.row);
      else Command(c.id);
      tagPAN_Point eye = Eye();
      EXPECT_NEAR(eye.x, c.eye.x, 1e-9);
      EXPECT_NEAR(eye.y, c.eye.y, 1e-9);
      EXPECT_NEAR(eye.z, c.eye.z, 1e-9);
      if (c.postStands) EXPECT_GT(RedInView(), 100) << "the post stands in the picture";
      else EXPECT_LT(RedInView(), 30);
    }
  }

  // A native view starts from the neutral view: the plan again.
  Command(ID_VIEW3D_ISO);
  View()->ApplyNativeView(0);
  PAN_VIEW v{};
  Control()->GetView(v);
  EXPECT_EQ(v.Matrix.unit, 1);

  // A drawing has no standard views.
  Run("VIEW " + File("flat.json", R"({"pages": [{"width": 100, "height": 100}]})"));
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW3D_VIEWFRONT;
  View()->OnUpdateView3DStandard(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  Command(ID_VIEW3D_VIEWFRONT);
  Control()->GetView(v);
  EXPECT_EQ(v.Matrix.unit, 1) << "the command did nothing";
}

TEST_F(ViewNavTest, AFitOfA3DModelShowsTheCubeAroundItAsTheCameraSeesIt) {
  Run("VIEW " + File("post.json", kModel));
  Command(ID_VIEW3D_VIEWFRONT);
  Command(ID_VIEW_ZOOM_FIT_BOTH);
  // From the front the plate is 100 wide and the post 80 high: the cube
  // around them is 100 each way, centred on the middle of both.
  tagPAN_Rect shown = Extents();
  EXPECT_NEAR((shown.min.x + shown.max.x) / 2, 50, 1e-6);
  EXPECT_NEAR((shown.min.y + shown.max.y) / 2, 40, 1e-6);
  EXPECT_GE(shown.max.y - shown.min.y, 100 - 1e-6) << "not just the 80 of the post";
  EXPECT_GE(shown.max.x - shown.min.x, 100 - 1e-6);

  // The manipulators drop-down follows the 3D view and its explode dialog.
  CTestCmdUI ui;
  ui.m_nID = ID_TOOLBAR_3DMANIPULATORS;
  View()->OnUpdateToolbar3DManipulators(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  View()->m_bExplodeDialogVisible = TRUE;
  View()->OnUpdateToolbar3DManipulators(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  View()->m_bExplodeDialogVisible = FALSE;
}

TEST_F(ViewNavTest, TheViewpointDialogShowsTheCameraAndSetsTheOneEntered) {
  Run("VIEW " + File("post.json", kModel));
  Command(ID_VIEW3D_VIEWFRONT);
  double shown[9] = {};
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CViewPointDlg*>(wnd);
    if (!dlg) return IDCANCEL;
    for (int i = 0; i < 9; ++i) {
      CString text;
      wnd->GetDlgItemText(IDC_VIEW_POINT3D_FIRST + i, text);
      shown[i] = std::atof(text);
    }
    // From the left, looking at the middle of the plate.
    const char* values[9] = {"50", "-200", "40", "50", "50", "40", "0", "0", "1"};
    for (int i = 0; i < 9; ++i) wnd->SetDlgItemText(IDC_VIEW_POINT3D_FIRST + i, values[i]);
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  tagPAN_Point before{}, aim{}, up{};
  ASSERT_TRUE(Get3DViewDirection(Control(), before, aim, up));
  Command(ID_VIEW3D_VIEWPOINT);
  // The front view's camera as the engine has it: out along +x, six
  // half-cube dimensions from the target.
  EXPECT_GT(shown[0], 0) << "the eye of the front view";
  EXPECT_NEAR(shown[0], before.x, 1e-5);
  EXPECT_DOUBLE_EQ(shown[1], 0);
  EXPECT_DOUBLE_EQ(shown[2], 0);
  EXPECT_NEAR(shown[3], aim.x, 1e-5);
  EXPECT_DOUBLE_EQ(shown[8], 1) << "z is up";
  tagPAN_Point eye = Eye();
  EXPECT_NEAR(eye.y, -1, 1e-9);
  EXPECT_NEAR(eye.x, 0, 1e-9);
  EXPECT_GT(RedInView(), 100);
  // The camera is the one typed, not moved to fit the model.
  tagPAN_Point camera{}, target{};
  ASSERT_TRUE(Get3DViewDirection(Control(), camera, target, up));
  EXPECT_NEAR(camera.x, 50, 1e-9);
  EXPECT_NEAR(camera.y, -200, 1e-9);
  EXPECT_NEAR(camera.z, 40, 1e-9);
  EXPECT_NEAR(target.y, 50, 1e-9);

  // Cancelled: the view stays.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  Command(ID_VIEW3D_VIEWPOINT);
  EXPECT_NEAR(Eye().y, -1, 1e-9);
}

// Cameras that cannot be made are refused with a warning, the earlier
// values put back, and the dialog stays open.
TEST_F(ViewNavTest, TheViewpointDialogRefusesAnEyeOnTheTargetAndAnUpAlongTheSight) {
  Run("VIEW " + File("post.json", kModel));
  Command(ID_VIEW3D_VIEWFRONT);
  struct Case {
    const char* values[9];
    const char* warning;  // null: accepted
    int restoredFirst;
  } cases[] = {
      {{"0", "0", "0", "0", "0", "0", "0", "0", "1"}, "The camera position must differ from the target.", 0},
      {{"5", "5", "5", "5", "5", "5", "0", "0", "0"}, "The camera position must differ from the target.", 0},
      {{"1", "0", "0", "0", "0", "0", "0", "0", "0"}, "The up direction must not lie along the line of sight.", 6},
      {{"1", "0", "0", "0", "0", "0", "-2", "0", "0"}, "The up direction must not lie along the line of sight.", 6},
      {{"1", "2", "0", "0", "0", "0", "0", "0", "1"}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.values[0]) + " " + c.values[6] + c.values[7] + c.values[8]);
    NyxTest_ClearMessageBoxLog();
    std::string firstShown, restored;
    AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
      if (!dynamic_cast<CViewPointDlg*>(wnd)) return IDCANCEL;
      CString text;
      wnd->GetDlgItemText(IDC_VIEW_POINT3D_FIRST + c.restoredFirst, text);
      firstShown = text.GetString();
      for (int i = 0; i < 9; ++i) wnd->SetDlgItemText(IDC_VIEW_POINT3D_FIRST + i, c.values[i]);
      wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
      wnd->GetDlgItemText(IDC_VIEW_POINT3D_FIRST + c.restoredFirst, text);
      restored = text.GetString();
      return IDCANCEL;
    });
    Command(ID_VIEW3D_VIEWPOINT);
    const auto log = NyxTest_MessageBoxLog();
    if (!c.warning) {
      EXPECT_TRUE(log.empty());
      EXPECT_NEAR(Eye().y, 2 / std::sqrt(5.0), 1e-9) << "the camera entered";
      continue;
    }
    ASSERT_EQ(log.size(), 1u) << "one warning, the position's first";
    EXPECT_EQ(log[0].text, c.warning);
    EXPECT_EQ(std::atof(restored.c_str()), std::atof(firstShown.c_str())) << "the earlier value is back";
  }
  AfxSetModalResponder({});
}

TEST_F(ViewNavTest, TheContextMenusCarryTheViewsOfA3DModel) {
  Run("VIEW " + File("views.json", R"({"hints": 1024, "views": [{"name": "", "range": [0, 0, 5, 5]},
      {"name": "Side", "range": [0, 0, 9, 9]}], "pages": [{"width": 10, "height": 10}]})"));
  ASSERT_TRUE(View()->Is3D());
  HMENU context = app->GetContextMenuHandle(16);
  HMENU tree = app->GetContextMenuHandle(278);
  ASSERT_NE(context, nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(::GetMenuItemCount(context), 11);
  EXPECT_EQ(::GetMenuItemCount(tree), 11);
  View()->UpdateViewsMenus(TRUE, FALSE);
  auto submenu = [](HMENU menu, const char* text) -> HMENU {
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
      char buffer[128] = {};
      ::GetMenuStringA(menu, (UINT)i, buffer, sizeof buffer, MF_BYPOSITION);
      if (std::string(buffer) == text) return ::GetSubMenu(menu, i);
    }
    return nullptr;
  };
  for (int position : {2, 3, 5}) {
    SCOPED_TRACE(position);
    HMENU views = submenu(::GetSubMenu(context, position), "&Views");
    ASSERT_NE(views, nullptr);
    HMENU native = submenu(views, "&Native Views");
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(::GetMenuItemCount(native), 2);
    EXPECT_EQ(::GetMenuItemID(native, 1), 41111u);
    char name[64] = {};
    ::GetMenuStringA(native, 0, name, sizeof name, MF_BYPOSITION);
    EXPECT_STREQ(name, "Native View 0");
    HMENU user = submenu(views, "&User Defined Views");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(::GetMenuItemID(user, 0), 41109u) << "the fixed items stay";
  }
  EXPECT_EQ(submenu(::GetSubMenu(context, 0), "&Views"), nullptr) << "2D views have none";
  HMENU viewPanel = ::GetSubMenu(tree, 2);
  ASSERT_NE(viewPanel, nullptr);
  EXPECT_EQ(::GetMenuItemID(viewPanel, 0), 41065u);
  EXPECT_EQ(::GetMenuItemID(viewPanel, 1), 41066u);

  // A native view chosen from the context menu shows that view.
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  View()->SendMessage(WM_COMMAND, 41111);
  auto set = Sent(PAN_CTLM_SETVIEW);
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(set.back().w, 1u);
}

TEST_F(ViewNavTest, ScriptCommandsTurnACorpusDrawingAndItsBirdsEyeFollows) {
  const fs::path drawing = fs::path(NYX_CORPUS_DIR) / "dwg" / "2000" / "entities-2d.dwg";
  if (!fs::exists(drawing)) GTEST_SKIP() << "no drawing corpus at " << drawing.parent_path();
  Run("VIEW \"" + drawing.string() + "\"");
  CNyxView* view = View();
  ASSERT_EQ(view->GetOpenFileKind(), PAN_KIND_VECTOR);
  EXPECT_TRUE(view->GetFileInfo().dwHints & 0x200000) << "a drawing is a 2D view of 3D data";
  Run("ZOOM-FIT");
  Command(ID_VIEW_BIRDS_EYE);
  ASSERT_NE(view->GetBirdsEye(), nullptr);
  tagPAN_Rect plan = Extents();

  // From the south-west and above: the page is seen foreshortened.
  Run("VPOINT 1 -1 1");
  PAN_VIEW v{};
  Control()->GetView(v);
  EXPECT_NE(v.Matrix.unit, 1);
  tagPAN_Rect turned = Extents();
  EXPECT_NE(turned.max.x - turned.min.x, plan.max.x - plan.min.x);
  PAN_VIEW birdView{};
  view->GetBirdsEye()->GetClone()->GetView(birdView);
  EXPECT_NEAR(birdView.Matrix.m[2][2], v.Matrix.m[2][2], 1e-12) << "the bird's eye looks the same way";

  Run("ROTATE 90");
  EXPECT_EQ(Control()->GetRotation(), 90);
  EXPECT_EQ(view->GetBirdsEye()->GetClone()->GetRotation(), 90);
  Run("ROTATE 45");
  EXPECT_EQ(Control()->GetRotation(), 90) << "only quarter turns";
  Run("FLIP HORZ");
  EXPECT_EQ(Control()->GetFlip(), 1);
  Run("VPOINT 0 0 1");
  Control()->GetView(v);
  EXPECT_EQ(v.Matrix.unit, 1) << "from above: the plan again";
}

}  // namespace
}  // namespace nyxtest
