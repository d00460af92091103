// The shaded picture of a 3D document's model (OpenGL offscreen), the
// window's camera and what section planes, visibility and translucency do to
// the picture.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "ctlbase/panattrib.h"
#include "ctlbase/panmodel.h"
#include "fixture.h"
#include "gdi/gdiextra.h"
#include "viewcore/attribkeys.h"
#include "viewcore/vmatrix.h"

using namespace ctlbase;

namespace {

// A red cube at the origin and a blue sphere beside it.
const char* kScene = R"({"model": {"name": "Scene", "children": [
  {"type": "part", "name": "Cube", "color": "#ff0000",
   "children": [{"type": "body", "name": "C", "box": [0, 0, 0, 2, 2, 2]}]},
  {"type": "part", "name": "Ball", "color": "#0000ff",
   "children": [{"type": "body", "name": "S", "sphere": {"center": [5, 1, 1], "radius": 1}}]}]}})";

bool Reddish(uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 60 && r > 2 * g && r > 2 * b;
}
bool Bluish(uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return b > 60 && b > 2 * r && b > 2 * g;
}

class ModelViewTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(Open(Json(kScene)), PAN_ERR_NONE);
  }
  // The window's picture at 200 x 100.
  void Paint(Canvas& canvas) {
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 200, 100};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  }
  // Pixels of the picture that pass the test, and the distinct shades among them.
  template <class F>
  std::pair<int, size_t> Count(F test) {
    Canvas canvas(200, 100);
    Paint(canvas);
    int n = 0;
    std::set<uint32_t> shades;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (test(canvas.Pixel(x, y))) ++n, shades.insert(canvas.Pixel(x, y));
    return {n, shades.size()};
  }
  int SetCamera(PAN_CtlCamera c) {
    Send(PAN_CTLM_SETCAMERA, 0, &c);
    return PAN_GetCtlErrorCode();
  }
};

TEST_F(ModelViewTest, SeenFromAboveTheShadedModelFillsItsPage) {
  Canvas canvas(200, 100);
  Paint(canvas);
  // The page spans x 0..6, y 0..2: the cube fills the left third, the sphere
  // the right one, background between and around.
  EXPECT_TRUE(Reddish(canvas.Pixel(30, 50))) << std::hex << canvas.Pixel(30, 50);
  EXPECT_TRUE(Bluish(canvas.Pixel(166, 50))) << std::hex << canvas.Pixel(166, 50);
  EXPECT_EQ(canvas.Pixel(100, 50), 0xFFFFFFu);
  // The sphere is lit unevenly: its shading varies across it.
  EXPECT_GT(Count(Bluish).second, 5u);

  // The picture as a PNG file that an independent checker accepts.
  auto dir = std::filesystem::temp_directory_path() / ("modelview-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string png = (dir / "scene.png").string();
  ASSERT_TRUE(GdiSaveBitmapPng(canvas.bitmap(), png.c_str()));
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0)
    EXPECT_EQ(std::system(("pngcheck -q '" + png + "'").c_str()), 0);
  else
    GTEST_LOG_(INFO) << "pngcheck is not installed: the PNG was not checked";
  std::filesystem::remove_all(dir);
}

TEST_F(ModelViewTest, CameraIsKeptCheckedAndTurnsThePicture) {
  PAN_CtlCamera c{};
  Send(PAN_CTLM_GETCAMERA, 0, &c);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  // Without a camera of its own the window looks down on the box centre.
  EXPECT_DOUBLE_EQ(c.target.x, 3);
  EXPECT_DOUBLE_EQ(c.target.z, 1);
  EXPECT_DOUBLE_EQ(c.position.x, 3);
  EXPECT_GT(c.position.z, 2);
  EXPECT_DOUBLE_EQ(c.up.y, 1);

  const PAN_CtlCamera bad[] = {
      {{0, 0, 5}, {0, 0, 0}, {0, 0, 1}},            // up along the line of sight
      {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}},            // the eye on the target
      {{0, 0, NAN}, {0, 0, 0}, {0, 1, 0}},          // not a number
      {{0, 0, 5}, {0, 0, 0}, {0, 0, 0}},            // no up direction
  };
  for (const auto& b : bad) EXPECT_EQ(SetCamera(b), PAN_ERR_BADPARAM);
  PAN_CtlCamera again{};
  Send(PAN_CTLM_GETCAMERA, 0, &again);
  EXPECT_DOUBLE_EQ(again.position.z, c.position.z);

  // Looking along +x from the cube's side: the cube hides the sphere behind it.
  auto before = Count(Bluish).first;
  EXPECT_GT(before, 0);
  ASSERT_EQ(SetCamera({{-20, 1, 1}, {3, 1, 1}, {0, 0, 1}}), PAN_ERR_NONE);
  EXPECT_EQ(Count(Bluish).first, 0);
  EXPECT_GT(Count(Reddish).first, 0);
  Send(PAN_CTLM_GETCAMERA, 0, &again);
  EXPECT_DOUBLE_EQ(again.position.x, -20);
  EXPECT_DOUBLE_EQ(again.up.z, 1);
}

// The view transform is the camera's turn: a view matrix turns the camera,
// the page keeps its model coordinates for the transform to turn, and the
// picture, a rotation and the client mapping all follow it.
TEST_F(ModelViewTest, AViewpointTurnsTheViewTransformThePictureAndTheClientMapping) {
  auto viewTransform = [&] {
    PAN_CtlTransform t{};
    Send(PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_VIEW, &t);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    return CPanTransform(t.Matrix);
  };
  const CPanTransform plan = viewTransform();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(plan.m[i][j], i == j ? 1 : 0) << i << j;
  const int redAbove = Count(Reddish).first, blueAbove = Count(Bluish).first;

  PAN_VIEW view{};
  create_vmatrix(1, -1, 1, view.Matrix);
  Send(PAN_CTLM_SETVIEW, WPARAM(0xFFFE), &view);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  const CPanTransform turn = viewTransform();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(turn.m[i][j], view.Matrix.m[i][j], 1e-12) << i << j;
  PAN_CtlCamera c{};
  Send(PAN_CTLM_GETCAMERA, 0, &c);
  const double dx = c.position.x - c.target.x, dy = c.position.y - c.target.y, dz = c.position.z - c.target.z;
  EXPECT_NEAR(dx, -dy, 1e-9);
  EXPECT_NEAR(dx, dz, 1e-9);
  EXPECT_GT(dx, 0) << "the eye stands at (1, -1, 1) from the target";
  PAN_VIEW back{};
  Send(PAN_CTLM_GETVIEW, 0, &back);
  EXPECT_NEAR(back.Matrix.m[0][2], view.Matrix.m[0][2], 1e-12);

  // The page in model coordinates (with 1% of its width about it), the
  // model's depth with it.
  tagPAN_Rect page{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &page);
  EXPECT_DOUBLE_EQ(page.min.x, -0.06);
  EXPECT_DOUBLE_EQ(page.max.x, 6.06);
  EXPECT_DOUBLE_EQ(page.max.y, 2.06);
  EXPECT_DOUBLE_EQ(page.min.z, 0);
  EXPECT_DOUBLE_EQ(page.max.z, 2);

  // The window shows the turned page: both bodies, seen otherwise than from above.
  const int redTurned = Count(Reddish).first, blueTurned = Count(Bluish).first;
  EXPECT_GT(redTurned, 0);
  EXPECT_GT(blueTurned, 0);
  EXPECT_NE(std::make_pair(redTurned, blueTurned), std::make_pair(redAbove, blueAbove));

  // A quarter turn keeps the ball round, and a point of the model mapped to
  // the client lands on its picture.
  Send(PAN_CTLM_ROTATE, 90, 0);
  Canvas canvas(200, 100);
  Paint(canvas);
  int left = 200, right = -1, top = 100, bottom = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (Bluish(canvas.Pixel(x, y))) left = std::min(left, x), right = std::max(right, x),
                                       top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GT(right, left);
  EXPECT_NEAR(double(bottom - top) / double(right - left), 1.0, 0.08);
  tagPAN_Point centre{5, 1, 1};
  Send(PAN_CTLM_WORLDTOCLIENT, 0, &centre);
  EXPECT_NEAR(centre.x, (left + right) / 2.0, 1.5);
  EXPECT_NEAR(centre.y, (top + bottom) / 2.0, 1.5);
  tagPAN_Point there{centre.x, centre.y, centre.z};
  Send(PAN_CTLM_CLIENTTOWORLD, 0, &there);
  EXPECT_NEAR(there.x, 5, 1e-6);
  EXPECT_NEAR(there.y, 1, 1e-6);
  EXPECT_NEAR(there.z, 1, 1e-6);

  // The next document is seen from above again, not through this camera.
  ASSERT_EQ(Open(Json(kScene)), PAN_ERR_NONE);
  const CPanTransform reopened = viewTransform();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(reopened.m[i][j], i == j ? 1 : 0) << i << j;
}

TEST_F(ModelViewTest, SectionPlanesVisibilityAndTranslucencyChangeThePicture) {
  ASSERT_GT(Count(Bluish).first, 0);
  // A plane at x = 3 facing +x cuts the sphere away (the cube stays).
  PAN_CtlDisplayItem plane{};
  plane.point = {3, 0, 0};
  plane.normal = {1, 0, 0};
  plane.nState = PAN_SECTION_ENABLED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Count(Bluish).first, 0);
  EXPECT_GT(Count(Reddish).first, 0);
  // Reversed, it keeps the sphere and cuts the cube.
  plane.nState = PAN_SECTION_LEAVE;
  plane.nFlags = PAN_SECTION_REVERSED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  EXPECT_GT(Count(Bluish).first, 0);
  EXPECT_EQ(Count(Reddish).first, 0);
  // Disabled, it cuts nothing.
  plane.nState = PAN_SECTION_DISABLED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  int red = Count(Reddish).first;
  EXPECT_GT(red, 0);

  // A hidden part is not drawn; a half-translucent one lets the white
  // background through (paler, still red).
  PAN_CtlEntityData data;
  data.nKind = PAN_ENTITYDATA_BYATTRIBUTE;
  data.attribute = DOLV_ATTRIB_NAME;
  data.value = std::string("Cube");
  Send(PAN_CTLM_GETENTITYDATA, 1, &data);
  ASSERT_EQ(data.result.size(), 1u);
  PAN_CtlAttribRequest a;
  a.target = data.result[0];
  a.flags = 1;
  a.key = DOLV_ATTRIB_TRANSLUCENCY;
  a.value = 0.5;
  Send(PAN_CTLM_SETATTRIBUTE, 0, &a);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  Canvas canvas(200, 100);
  Paint(canvas);
  uint32_t pale = canvas.Pixel(30, 50);
  EXPECT_GT(pale & 0xFF, 60u) << std::hex << pale;  // blue channel lifted by the white behind
  a.key = DOLV_ATTRIB_VISIBLE;
  a.value = false;
  Send(PAN_CTLM_SETATTRIBUTE, 0, &a);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Count(Reddish).first, 0);
}

// The model's own node (0, null) as an attribute target.
PAN_CtlAttribRequest ModelAttribute(const char* key, boost::any value) {
  PAN_CtlAttribRequest a;
  a.target = PAN_EntityRef(0, nullptr);
  a.key = key;
  a.value = std::move(value);
  return a;
}

TEST_F(ModelViewTest, DisplayModesChangeHowBodiesAreDrawn) {
  int redFill = Count(Reddish).first;
  ASSERT_GT(redFill, 1000);
  struct Case {
    unsigned long mode;
    bool faces;  // the cube's inside is filled red
  } cases[] = {{0x1, true}, {0x20, true}, {0x2, false}, {0x4, false}, {0x8, false}, {0x10, false}};
  for (const Case& c : cases) {
    PAN_CtlAttribRequest a = ModelAttribute(DOLV_ATTRIB_DISPLAY_MODE, c.mode);
    Send(PAN_CTLM_SETATTRIBUTE, 0, &a);
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    Canvas canvas(200, 100);
    Paint(canvas);
    EXPECT_EQ(Reddish(canvas.Pixel(30, 50)), c.faces) << std::hex << c.mode << " " << canvas.Pixel(30, 50);
    int red = Count(Reddish).first;
    if (c.faces) EXPECT_GT(red, redFill / 2) << c.mode;
    else EXPECT_LT(red, redFill / 4) << c.mode;
  }
  // Wire polygons draw the triangles' sides: more ink than the edges alone.
  auto ink = [&](unsigned long mode) {
    PAN_CtlAttribRequest a = ModelAttribute(DOLV_ATTRIB_DISPLAY_MODE, mode);
    Send(PAN_CTLM_SETATTRIBUTE, 0, &a);
    return Count([](uint32_t p) { return p != 0xFFFFFFu; }).first;
  };
  EXPECT_GT(ink(0x2), ink(0x4));
}

TEST_F(ModelViewTest, NodesAreSelectedHighlightedAndReported) {
  PAN_CtlEntityData data;
  data.nKind = PAN_ENTITYDATA_BYATTRIBUTE;
  data.attribute = DOLV_ATTRIB_NAME;
  data.value = std::string("Cube");
  Send(PAN_CTLM_GETENTITYDATA, 1, &data);
  ASSERT_EQ(data.result.size(), 1u);
  const auto cube = boost::any_cast<PAN_EntityRef>(data.result[0]);
  boost::any byId = PAN_EntityRef(cube.first, nullptr);
  auto selected = [&] {
    PAN_CtlSelItem items[4]{};
    PAN_CtlSelList list{0, 4, items};
    Send(PAN_CTLM_GETSELS, 0, &list);
    std::vector<uint32_t> ids;
    for (int i = 0; i < list.nSels && i < 4; ++i) ids.push_back(items[i].nID);
    return ids;
  };
  int edgesBefore = Count(Reddish).first;
  Send(PAN_CTLM_SELECTENTITY, 1, &byId);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(selected(), std::vector<uint32_t>{uint32_t(cube.first)});
  EXPECT_EQ(Send(PAN_CTLM_GETNUMSELS), 1);
  // The selected cube's edges are drawn in red.
  EXPECT_GT(Count(Reddish).first, edgesBefore);
  Send(PAN_CTLM_SELECTENTITY, 0, &byId);
  EXPECT_TRUE(selected().empty());
  // The whole model is no node to select; an unknown node is refused.
  boost::any root = PAN_EntityRef(0, nullptr), unknown = PAN_EntityRef(999999, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 1, &root);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  Send(PAN_CTLM_SELECTENTITY, 1, &unknown);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  Send(PAN_CTLM_SELECTENTITY, 3, &byId);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

TEST_F(ModelViewTest, HidingTheWholeModelHidesEveryNode) {
  PAN_CtlAttribRequest a = ModelAttribute(DOLV_ATTRIB_VISIBLE, false);
  Send(PAN_CTLM_SETATTRIBUTE, 0, &a);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Count(Reddish).first, 0);
  EXPECT_EQ(Count(Bluish).first, 0);
  a.value = true;
  Send(PAN_CTLM_SETATTRIBUTE, 0, &a);
  EXPECT_GT(Count(Bluish).first, 0);
}

TEST_F(ModelViewTest, MeshResolutionShadesSurfacesSmoothOrFaceted) {
  // How much the sphere's shading bends along its rows: facets drawn flat
  // give steps at their borders, smooth shading an even slope.
  auto steps = [&](int level) {
    PAN_CtlAttribRequest a = ModelAttribute(DOLV_ATTRIB_MESH_RESOLUTION,
                                            level < 0 ? boost::any() : boost::any((unsigned char)level));
    Send(PAN_CTLM_SETATTRIBUTE, 0, &a);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    Canvas canvas(200, 100);
    Paint(canvas);
    long bend = 0;
    for (int y = 20; y < 80; ++y)
      for (int x = 135; x < 199; ++x) {
        uint32_t l = canvas.Pixel(x - 1, y), c = canvas.Pixel(x, y), r = canvas.Pixel(x + 1, y);
        if (!Bluish(l) || !Bluish(c) || !Bluish(r)) continue;
        bend += std::labs(long(r & 0xFF) - 2 * long(c & 0xFF) + long(l & 0xFF));
      }
    return bend;
  };
  long unset = steps(-1), low = steps(1), medium = steps(0), high = steps(2);
  EXPECT_EQ(low, unset);
  EXPECT_LT(2 * medium, low) << medium << " " << low;
  EXPECT_LT(2 * high, low) << high << " " << low;
}

}  // namespace

// The window's lights: the fast preset keeps the engine's own picture until
// a light of the host's replaces it; lights are numbered from 1, added,
// replaced, read and removed, and a preset brings its own list back.
TEST_F(ModelViewTest, LightsAreKeptReadBackAndLightThePicture) {
  Canvas before(200, 100);
  Paint(before);
  EXPECT_EQ(Send(PAN_CTLM_GET3DLIGHTS, 0, LPARAM(0)), 1);
  PAN_CtlLight light{};
  Send(PAN_CTLM_GET3DLIGHTS, 1, &light);
  EXPECT_EQ(light.Color1, 0xFFFFFFu);
  EXPECT_EQ(light.Direction[2], 1.0);
  double ambient = 0;
  Send(PAN_CTLM_GET3DLIGHTS, WPARAM(-1), &ambient);
  EXPECT_DOUBLE_EQ(ambient, 0.3);

  // Choosing the fast preset again paints the same picture.
  int fast = 0;
  Send(PAN_CTLM_SET3DLIGHTS, WPARAM(-2), &fast);
  Canvas same(200, 100);
  Paint(same);
  EXPECT_EQ(same.Pixel(166, 50), before.Pixel(166, 50));
  EXPECT_EQ(same.Pixel(30, 50), before.Pixel(30, 50));

  // A single green light without ambient: the blue sphere goes dark, the
  // red cube too.
  double none = 0;
  Send(PAN_CTLM_SET3DLIGHTS, WPARAM(-1), &none);
  PAN_CtlLight green{0x00FF00, 0, {0, 0, 1}, 1, 0};
  Send(PAN_CTLM_SET3DLIGHTS, 1, &green);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  Canvas dark(200, 100);
  Paint(dark);
  EXPECT_FALSE(Bluish(dark.Pixel(166, 50))) << std::hex << dark.Pixel(166, 50);
  EXPECT_LT(dark.Pixel(30, 50) >> 16 & 0xFF, 40u);

  // Appended, replaced, refused past the end, removed.
  PAN_CtlLight white{0xFFFFFF, 0xFFFFFF, {0.6, 0, 0.8}, 1, 0};
  Send(PAN_CTLM_SET3DLIGHTS, 0, &white);
  EXPECT_EQ(Send(PAN_CTLM_GET3DLIGHTS, 0, LPARAM(0)), 2);
  Send(PAN_CTLM_SET3DLIGHTS, 3, &white);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  Send(PAN_CTLM_SET3DLIGHTS, 1, LPARAM(0));
  ASSERT_EQ(Send(PAN_CTLM_GET3DLIGHTS, 0, LPARAM(0)), 1);
  Send(PAN_CTLM_GET3DLIGHTS, 1, &light);
  EXPECT_DOUBLE_EQ(light.Direction[0], 0.6) << "the later light moved down";
  Canvas lit(200, 100);
  Paint(lit);
  EXPECT_TRUE(Bluish(lit.Pixel(166, 50))) << std::hex << lit.Pixel(166, 50);

  int nice = 1;
  Send(PAN_CTLM_SET3DLIGHTS, WPARAM(-2), &nice);
  EXPECT_EQ(Send(PAN_CTLM_GET3DLIGHTS, 0, LPARAM(0)), 2);
  Send(PAN_CTLM_SET3DLIGHTS, WPARAM(-2), LPARAM(0));
  EXPECT_EQ(Send(PAN_CTLM_GET3DLIGHTS, 0, LPARAM(0)), 1) << "no preset named: the fast one";
}

// A picture of the whole page, as a conversion of the extents makes it: the
// page's size rendered into a picture of its aspect. The model keeps the
// same 1% room from every edge that a drawing's extents give, and fills the
// picture but for that room.
TEST_F(ModelViewTest, APictureOfThePageKeepsRoomAboutTheModel) {
  const char* kBoxes[] = {
      R"({"model": {"name": "Box", "children": [{"type": "part", "name": "B", "color": "#ff0000",
         "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 4, 2, 1]}]}]}})",
      R"({"model": {"name": "Tall", "children": [{"type": "part", "name": "T", "color": "#ff0000",
         "children": [{"type": "body", "name": "T", "box": [-3, 10, 0, 0, 19, 5]}]}]}})",
  };
  for (const char* box : kBoxes) {
    SCOPED_TRACE(box);
    ASSERT_EQ(Open(Json(box)), PAN_ERR_NONE);
    tagPAN_Rect page{};
    Send(PAN_CTLM_GETPAGESIZE, 0, &page);
    const double pw = page.max.x - page.min.x, ph = page.max.y - page.min.y;
    ASSERT_GT(pw, 0);
    ASSERT_GT(ph, 0);
    const int width = pw >= ph ? 400 : int(std::lround(400 * pw / ph));
    const int height = pw >= ph ? int(std::lround(400 * ph / pw)) : 400;
    Canvas canvas(width, height);
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.Range = page;
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, width, height};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (canvas.Pixel(x, y) != 0xFFFFFFu)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right, left) << "no model drawn";
    // At least a pixel of background on every side.
    EXPECT_GE(left, 1);
    EXPECT_GE(top, 1);
    EXPECT_LE(right, width - 2);
    EXPECT_LE(bottom, height - 2);
    // The room is a hundredth of the larger side on each side, no more: the
    // model spans the picture but for it (a pixel for rounding).
    const int side = std::max(width, height), room = int(std::ceil(side * 0.01 / 1.02)) + 1;
    EXPECT_LE(left, room);
    EXPECT_LE(top, room);
    EXPECT_GE(right, width - 1 - room);
    EXPECT_GE(bottom, height - 1 - room);
  }
}
