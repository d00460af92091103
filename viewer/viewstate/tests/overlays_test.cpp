// The overlay set's engine windows: kept at the base control's place, showing
// the base view through their placement, invalidated with it, deleted with
// their overlay.
#include <DOLVControl.h>
#include <Overlays.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(view.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(base.Create(RECT{10, 20, 300, 200}, &view, 1));
    std::ofstream("overlay_base.json") << R"({"pages": [{"width": 200, "height": 100}]})";
    base.SetFile("overlay_base.json");
    overlays.SetBaseControl(&base);
  }
  void TearDown() override {
    base.DestroyWindow();
    view.DestroyWindow();
    FreeDOLVControls();
  }
  // Adds an overlay with an engine window of its own at another place.
  CDOLVControl* AddShown(const char* path, double x, double y, double scale) {
    overlays.AddOverlays(path, 0, x, y, scale, 0);
    auto* control = new CDOLVControl;
    EXPECT_TRUE(control->Create(RECT{0, 0, 50, 50}, &view, 2));
    control->SetFile("overlay_base.json");
    overlays.SetControl(overlays.GetCount() - 1, control);
    return control;
  }

  CWnd view;
  CDOLVControl base;
  COverlays overlays{&view};
};

TEST_F(OverlaysTest, OverlayWindowsFollowTheBaseControlsPlaceAndView) {
  overlays.AddOverlays("/files/none.dwg", 1, 0, 0, 1, 0);  // not shown: skipped
  CDOLVControl* shifted = AddShown("/files/a.json", 40, -10, 1);
  CDOLVControl* halved = AddShown("/files/b.json", 0, 0, 0.5);

  overlays.ResizeAll();
  for (CDOLVControl* c : {shifted, halved}) {
    RECT r{};
    ::GetWindowRect(c->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, view.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 310);  // the base was made 300 x 200 at (10, 20)
    EXPECT_EQ(r.bottom, 220);
  }

  tagPAN_Rect range{{50, 20, 0}, {130, 70, 0}};
  base.SetViewExtents(range);
  overlays.UpdateAll();
  struct {
    CDOLVControl* control;
    double x, y, scale;
  } cases[] = {{shifted, 40, -10, 1}, {halved, 0, 0, 0.5}};
  for (const auto& c : cases) {
    // Every pixel shows, through the placement, the base point under it.
    for (tagPAN_Point pixel : {tagPAN_Point{0, 0, 0}, tagPAN_Point{150, 100, 0}, tagPAN_Point{299, 199, 0}}) {
      tagPAN_Point under = pixel, own = pixel;
      base.ClientToWorld(under);
      c.control->ClientToWorld(own);
      EXPECT_NEAR(c.x + c.scale * own.x, under.x, 1e-6) << c.scale;
      EXPECT_NEAR(c.y + c.scale * own.y, under.y, 1e-6) << c.scale;
    }
  }
}

TEST_F(OverlaysTest, InvalidationReachesEveryOverlayWindowAndRemovalDestroysIt) {
  CDOLVControl* a = AddShown("/files/a.json", 0, 0, 1);
  CDOLVControl* b = AddShown("/files/b.json", 0, 0, 1);
  overlays.ResizeAll();  // over the base: the same rectangle in their own client areas
  for (CDOLVControl* c : {a, b}) ::ValidateRect(c->GetSafeHwnd(), nullptr);
  RECT area{5, 6, 25, 26};
  overlays.InvalidateRect(&area);
  for (CDOLVControl* c : {a, b}) {
    RECT dirty{};
    ASSERT_TRUE(::GetUpdateRect(c->GetSafeHwnd(), &dirty, FALSE));
    EXPECT_EQ(dirty.left, 5);
    EXPECT_EQ(dirty.top, 6);
    EXPECT_EQ(dirty.right, 25);
    EXPECT_EQ(dirty.bottom, 26);
  }
  HWND gone = a->GetSafeHwnd();
  EXPECT_EQ(overlays.RemoveOverlay("/files/a.json"), 1);
  EXPECT_FALSE(::IsWindow(gone));
  EXPECT_EQ(overlays.GetControl(0), b);
  EXPECT_FALSE(overlays.SetControl(5, nullptr));
}

}  // namespace
