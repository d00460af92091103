// Script commands on the current view as a script uses them: zoom, pan and
// offset move the engine's extents, layers and blocks switch what is drawn,
// pages follow bookmark titles, and the image settings reach the engine.
#include <DOLVControl.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <gdi/gdiextra.h>

#include <cmath>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;

// A page of 200 x 100 with a red line on layer Walls, a blue one on Doors
// and a green one on Roof; a block, two bookmarks titled "Details" (the
// first leads to no page) and one titled "Legend" leading to page 3.
const char* const kPlan = R"({
  "pages": [
    { "width": 200, "height": 100,
      "layers": [ { "name": "Walls" }, { "name": "Doors" }, { "name": "Roof" } ],
      "entities": [
        { "type": "line", "layer": "Walls", "color": "#ff0000", "width": 5, "points": [[10, 20], [190, 20]] },
        { "type": "line", "layer": "Doors", "color": "#0000ff", "width": 5, "points": [[10, 50], [190, 50]] },
        { "type": "line", "layer": "Roof", "color": "#00ff00", "width": 5, "points": [[10, 80], [190, 80]] } ] },
    { "width": 200, "height": 100 },
    { "width": 200, "height": 100 } ],
  "blocks": [ { "name": "Door", "entities": [ { "type": "line", "points": [[0, 0], [5, 5]] } ] },
              { "name": "Window", "entities": [ { "type": "line", "points": [[0, 0], [9, 9]] } ] } ],
  "bookmarks": [ { "name": "Details", "target": "LINK=somewhere" },
                 { "name": "Details", "target": "PAGE=2" },
                 { "name": "Legend", "target": "page=3" } ]
})";

class ScriptViewTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    Run("VIEW \"" + File("plan.json", kPlan) + "\"");
    ASSERT_EQ(View()->GetOpenFileKind(), 2);
  }
  // Gives the engine window a square client area, so that the extents it
  // shows are the extents it was given.
  void MakeSquare() { ::MoveWindow(Control()->GetSafeHwnd(), 0, 0, 300, 300, TRUE); }
  tagPAN_Rect Extents() {
    tagPAN_Rect r{};
    Control()->GetViewExtents(r);
    return r;
  }
  void SetExtents(double x1, double y1, double x2, double y2) {
    tagPAN_Rect r{{x1, y1, 0}, {x2, y2, 0}};
    Control()->SetViewExtents(r);
  }
  std::map<std::string, int> LayerStates() {
    std::vector<PAN_LAYER> layers(8);
    int n = Control()->GetLayerState(layers.data(), 8, 0);
    std::map<std::string, int> out;
    for (int i = 0; i < n; ++i) out[layers[(size_t)i].szName] = layers[(size_t)i].nState;
    return out;
  }
  // Whether the view shows a pixel of the colour.
  bool Shows(COLORREF colour) {
    HWND h = Control()->GetSafeHwnd();
    ::UpdateWindow(h);
    RECT r;
    ::GetClientRect(h, &r);
    HDC dc = ::GetDC(h);
    bool found = false;
    for (int y = 0; y < r.bottom && !found; y += 1)
      for (int x = 0; x < r.right && !found; x += 2) found = ::GetPixel(dc, x, y) == colour;
    ::ReleaseDC(h, dc);
    return found;
  }
};

void ExpectRect(const tagPAN_Rect& r, double x1, double y1, double x2, double y2, const std::string& what) {
  EXPECT_NEAR(r.min.x, x1, 1e-6) << what;
  EXPECT_NEAR(r.min.y, y1, 1e-6) << what;
  EXPECT_NEAR(r.max.x, x2, 1e-6) << what;
  EXPECT_NEAR(r.max.y, y2, 1e-6) << what;
}

TEST_F(ScriptViewTest, PanZoomAndOffsetMoveTheExtents) {
  MakeSquare();
  SetExtents(0, 0, 100, 100);
  ExpectRect(Extents(), 0, 0, 100, 100, "a square window shows what it is given");
  Run("PAN 10 20");
  ExpectRect(Extents(), 10, 20, 110, 120, "PAN dx dy");
  Run("PAN 5 5 0 -10");
  ExpectRect(Extents(), 5, 5, 105, 105, "PAN from one point to another");
  Run("ZOOM 20 30 60 70");
  ExpectRect(Extents(), 20, 30, 60, 70, "ZOOM x1 y1 x2 y2");
  for (const char* bad : {"ZOOM 1 2", "ZOOM 1 2 3", "PAN 1", "PAN 1 2 3", "ZOOM a b c d", "PAN x 2"}) {
    report.clear();
    Run(bad);
    EXPECT_TRUE(Reported("skipped")) << bad;
    ExpectRect(Extents(), 20, 30, 60, 70, bad);
  }

  Run("ZOOM 50");
  EXPECT_EQ(Control()->GetZoom(PAN_ZOOM_PERCENT), 50000) << "half a pixel per unit";
  Run("ZOOM 0");
  ExpectRect(Extents(), 0, -50, 200, 150, "ZOOM 0 shows the whole page of 200 x 100");

  Run("POS 7 8");
  tagPAN_Point offset{};
  Control()->GetOffset(offset);
  EXPECT_NEAR(offset.x, 7, 1e-6);
  EXPECT_NEAR(offset.y, 8, 1e-6);
}

TEST_F(ScriptViewTest, LayersSwitchByNameOrAllAndThePictureFollows) {
  Run("ZOOM-FIT");
  ASSERT_TRUE(Shows(RGB(255, 0, 0)));
  struct Step {
    const char* command;
    std::map<std::string, int> states;
  };
  const Step steps[] = {
      {"LAYER walls OFF", {{"Walls", 0}, {"Doors", 1}, {"Roof", 1}}},
      {"LAYER Doors Roof off", {{"Walls", 0}, {"Doors", 0}, {"Roof", 0}}},
      {"LAYER Walls Doors ON", {{"Walls", 1}, {"Doors", 1}, {"Roof", 0}}},
      {"LAYER Cellar OFF", {{"Walls", 1}, {"Doors", 1}, {"Roof", 0}}},
      {"LAYER ON", {{"Walls", 1}, {"Doors", 1}, {"Roof", 0}}},
      {"LAYER Walls MAYBE", {{"Walls", 1}, {"Doors", 1}, {"Roof", 0}}},
      {"LAYER ALL off", {{"Walls", 0}, {"Doors", 0}, {"Roof", 0}}},
  };
  for (const Step& s : steps) {
    Run(s.command);
    EXPECT_EQ(LayerStates(), s.states) << s.command;
  }
  EXPECT_FALSE(Shows(RGB(255, 0, 0)));
  EXPECT_FALSE(Shows(RGB(0, 0, 255)));
  Run("LAYER ALL ON");
  EXPECT_TRUE(Shows(RGB(255, 0, 0)));
  EXPECT_TRUE(Shows(RGB(0, 255, 0)));
  Run("LAYER Walls OFF");
  GdiRenderWindowToPng(View()->GetSafeHwnd(), (dir / "walls-off.png").c_str());
  EXPECT_FALSE(Shows(RGB(255, 0, 0)));
  EXPECT_TRUE(Shows(RGB(0, 0, 255)));
}

TEST_F(ScriptViewTest, BlocksAndPagesAreFoundByName) {
  int shown = Control()->GetBlock();
  Run("BLOCK Cellar");
  EXPECT_EQ(Control()->GetBlock(), shown) << "an unknown block changes nothing";
  Run("BLOCK window");
  EXPECT_EQ(Control()->GetBlock(), 2);

  Run("PAGETITLE Details");
  EXPECT_EQ(Control()->GetPage(), 1u) << "the first bookmark of the title leads to no page";
  Run("PAGETITLE LEGEND");
  EXPECT_EQ(Control()->GetPage(), 3u);
  Run("PAGETITLE Nowhere");
  EXPECT_EQ(Control()->GetPage(), 3u);
}

TEST_F(ScriptViewTest, ImageSettingsReachTheEngine) {
  struct Case {
    const char* command;
    int index;
    int value;
  };
  const Case cases[] = {{"CONTRAST DARK", 0, 66},   {"CONTRAST light", 0, -50}, {"CONTRAST DARKEST", 0, 100},
                        {"CONTRAST NORMAL", 0, 0},  {"ANTI-ALIAS ON", 1, 1},    {"ANTI-ALIAS off", 1, 0}};
  for (const Case& c : cases) {
    Run(c.command);
    EXPECT_EQ(Control()->GetImageEx(c.index), c.value) << c.command;
  }
  report.clear();
  Run("CONTRAST BRIGHT");
  EXPECT_TRUE(Reported("unknown CONTRAST word"));
  EXPECT_EQ(Control()->GetImageEx(0), 0);
}

// ANTI-ALIAS before a VIEW holds for the documents opened after it, in the
// window in hand and in new ones.
TEST_F(DocTest, AntiAliasBeforeTheFirstViewHoldsForWhatOpensAfter) {
  std::string plan = File("plan.json", kPlan);
  ASSERT_EQ(View()->GetOpenFileKind(), 0) << "nothing is open yet";
  report.clear();
  Run("ANTI-ALIAS OFF");
  EXPECT_TRUE(Reported("anti-alias: off for the documents opened from now on"));
  Run("VIEW \"" + plan + "\"");
  ASSERT_NE(View()->GetOpenFileKind(), 0);
  EXPECT_EQ(Control()->GetImageEx(1), 0);
  Run("CHILD NEW");
  Run("VIEW \"" + plan + "\"");
  EXPECT_EQ(Control()->GetImageEx(1), 0) << "a new window too";
  Run("ANTI-ALIAS ON");
  EXPECT_EQ(Control()->GetImageEx(1), 1);
}

}  // namespace
