// Overlays opened in their own engine windows over a base drawing: where a
// vector drawing lands over a raster, Gerber layers at one to one, the
// windows' control ids, and TILEMODE left as it was.
#include <DOLVControl.h>
#include <Overlays.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class OverlayPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(view.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(base.Create(RECT{0, 0, 400, 200}, &view, 1));
    overlays.SetBaseControl(&base);
  }
  void TearDown() override {
    overlays.RemoveAll();
    base.DestroyWindow();
    view.DestroyWindow();
    FreeDOLVControls();
  }
  static std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
    return name;
  }
  static std::string Page(const char* kind, const char* description, const char* entities = "") {
    return std::string(R"({"kind": ")") + kind + R"(", "description": ")" + description +
           R"(", "pages": [{"width": 200, "height": 100, "entities": [)" + entities + "]}]}";
  }

  CWnd view;
  CDOLVControl base;
  COverlays overlays{&view};
};

TEST_F(OverlayPlaceTest, AVectorDrawingOverARasterRunsYTheOtherWay) {
  // A white scan of 200 x 100 pixels.
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 100);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 200, 100};
  ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  ASSERT_TRUE(GdiSaveBitmapPng(bitmap, "scan.png"));
  ::DeleteObject(bitmap);
  base.SetFile("scan.png");
  PAN_CtlFileInfo info{};
  base.GetFile(info);
  ASSERT_EQ(info.nType, 1);
  const std::string plan = Write("plan10.json", Page("vector", "Plan",
                                                      R"({"type": "line", "points": [[0, 10], [200, 10]]})"));
  ASSERT_EQ(overlays.AddOverlay(plan.c_str(), FALSE, 0, 100, 1, TRUE), 1);
  COverlay* overlay = overlays.FindByPath(plan.c_str());
  ASSERT_NE(overlay, nullptr);
  CDOLVControl* own = overlay->GetControl();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(own->GetSafeHwnd()), 200);
  EXPECT_EQ(::GetParent(own->GetSafeHwnd()), base.GetSafeHwnd());

  // The overlay shows what lies under the base's visible range with y
  // running the other way: base y b is overlay y 100 - b, so the overlay's
  // y 10 lies at base y 90.
  tagPAN_Rect shown{}, under{};
  base.GetViewExtents(under);
  own->GetViewExtents(shown);
  EXPECT_NEAR(shown.min.y, 100 - under.max.y, 1e-6);
  EXPECT_NEAR(shown.max.y, 100 - under.min.y, 1e-6);
  EXPECT_NEAR(shown.min.x, under.min.x, 1e-6);
  EXPECT_NEAR(shown.max.x, under.max.x, 1e-6);
  // A picture to look at: the line runs across the lower part of the scan.
  GdiRenderWindowToPng(base.GetSafeHwnd(), "overlay_over_scan.png");
  double scale = 0, x = 0, y = 0, fourth = -1;
  overlay->GetPlacement(&scale, &x, &y, &fourth);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(y, 100.0);
  EXPECT_EQ(fourth, 0.0);

  // A second overlay is window 201, and keeps that number when the first goes.
  ASSERT_EQ(overlays.AddOverlay(plan.c_str(), FALSE, 0, 0, 0, TRUE), 2);
  overlay = overlays.GetOverlay(1);
  overlay->GetPlacement(&scale, nullptr, nullptr, nullptr);
  EXPECT_EQ(scale, 1e-12) << "a scale of 0 is kept as the least scale";
  EXPECT_EQ(overlays.RemoveOverlay(plan.c_str()), 1);
  ASSERT_EQ(overlays.GetCount(), 1);
  EXPECT_EQ(::GetDlgCtrlID(overlays.GetControl(0)->GetSafeHwnd()), 201);
  EXPECT_EQ(overlays.RemoveOverlay("elsewhere.json"), 0);
}

TEST_F(OverlayPlaceTest, AVectorOverlayLandsOnTheScanZoomedAndPanned) {
  // A white scan of 40 x 30 pixels with a red block at columns 28-35, rows
  // 4-9; over it a plan whose blue square (x 30-34, y 21-25) lies, placed at
  // y 30, on rows 5-9 inside the block.
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 30);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 40, 30}, block{28, 4, 36, 10};
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  ::FillRect(dc, &block, red);
  ::DeleteObject(red);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  ASSERT_TRUE(GdiSaveBitmapPng(bitmap, "blockscan.png"));
  ::DeleteObject(bitmap);
  base.SetFile("blockscan.png");
  const std::string plan =
      Write("blockplan.json", R"({"kind": "vector", "description": "Plan", "pages": [{"width": 40, "height": 30,
          "entities": [{"type": "polygon", "color": "#0000ff", "fill": "#0000ff",
                        "points": [[30, 21], [34, 21], [34, 25], [30, 25]]}]}]})");
  ASSERT_EQ(overlays.AddOverlay(plan.c_str(), FALSE, 0, 30, 1, TRUE), 1);

  // The base window's picture (the overlay window is its child) at the
  // client pixel of a base point.
  auto shown = [&](double x, double y) {
    tagPAN_Point p{x, y, 0};
    base.WorldToClient(p);
    HBITMAP shot = GdiRenderWindow(base.GetSafeHwnd());
    HDC pic = ::CreateCompatibleDC(nullptr);
    HGDIOBJ was = ::SelectObject(pic, shot);
    COLORREF c = ::GetPixel(pic, int(p.x), int(p.y));
    ::SelectObject(pic, was);
    ::DeleteDC(pic);
    ::DeleteObject(shot);
    return c;
  };
  const tagPAN_Rect views[] = {
      {{20, 0, 0}, {40, 15, 0}},  // zoomed on the top right
      {{14, 3, 0}, {34, 13, 0}},  // and panned
  };
  for (const tagPAN_Rect& v : views) {
    base.SetViewExtents(v);
    overlays.UpdateAll();
    EXPECT_EQ(shown(32, 7), RGB(0, 0, 255)) << v.min.x;   // the square, over the block
    EXPECT_EQ(shown(29, 4.5), RGB(255, 0, 0)) << v.min.x; // the block beside it
    EXPECT_EQ(shown(32, 12), RGB(255, 255, 255)) << v.min.x;
  }
}

TEST_F(OverlayPlaceTest, GerberLayersLieOneToOneWhateverPlacementWasAsked) {
  base.SetFile(Write("top.json", Page("vector", "Gerber RS-274X top copper")).c_str());
  const std::string bottom = Write("bottom.json", Page("vector", "GERBER bottom copper"));
  ASSERT_EQ(overlays.AddOverlay(bottom.c_str(), TRUE, 30, -20, 4, TRUE), 1);
  double scale = 0, x = -1, y = -1;
  overlays.GetOverlay(0)->GetPlacement(&scale, &x, &y, nullptr);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  // Not both Gerber: the placement asked for is kept.
  const std::string plan = Write("plain.json", Page("vector", "Plan"));
  ASSERT_EQ(overlays.AddOverlay(plan.c_str(), FALSE, 30, -20, 4, TRUE), 2);
  overlays.GetOverlay(1)->GetPlacement(&scale, &x, &y, nullptr);
  EXPECT_EQ(scale, 4.0);
  EXPECT_EQ(x, 30.0);
  EXPECT_EQ(y, -20.0);
}

TEST_F(OverlayPlaceTest, ThreeDFilesAndBasesOfOtherKindsTakeNoOverlay) {
  base.SetFile(Write("sheet.json", Page("vector", "Sheet")).c_str());
  const std::string model = Write("solid.json", R"({"kind": "vector", "model": {"name": "M", "children": [
    {"type": "part", "name": "P", "children": [{"name": "B", "box": [0, 0, 0, 1, 1, 1]}]}]}})");
  EXPECT_EQ(overlays.AddOverlay(model.c_str(), FALSE, 0, 0, 1, TRUE), -1);
  base.SetFile(Write("table.json", Page("database", "Table")).c_str());
  EXPECT_EQ(overlays.AddOverlay(Write("p.json", Page("vector", "P")).c_str(), FALSE, 0, 0, 1, TRUE), -1);
  EXPECT_EQ(overlays.GetCount(), 0);
}

}  // namespace
