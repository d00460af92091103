// Page colours, layouts and viewport views: a DXF written by python3-ezdxf
// with true colours, plot flags, layouts and a turned viewport; hand-made
// R2000 groups; the corpus DWG drawings against their DXF twins.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../dxf/dxf_fixture.h"
#include "dwgacc_draw.h"

using namespace dxftest;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<CE_LayoutInfo> layouts_of(int d) {
  int count = 0;
  if (!CE_GetLayouts(d, nullptr, 0, &count)) return {};
  std::vector<CE_LayoutInfo> out(static_cast<size_t>(count));
  CE_GetLayouts(d, out.data(), count, &count);
  return out;
}

int layer_named(int d, const std::string& name) {
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LAYER); ++i)
    if (name == entry(d, CE_TABLE_LAYER, i).u.layer.name) return i;
  return -1;
}

std::string block_name(int d, int index) {
  return index >= 0 ? entry(d, CE_TABLE_BLOCK, index).u.block.name : "";
}

// The entities of a block definition between its BLOCK and ENDBLK.
std::vector<CE_Entity> block_entities(int d, int index) {
  std::vector<CE_Entity> out;
  if (!CE_FindBlockByIndex(d, index)) return out;
  CE_Entity e;
  while (CE_GetNextEntity(d, &e)) {
    if (e.type == CE_ENT_BLOCK) continue;
    if (e.type == CE_ENT_ENDBLK) break;
    out.push_back(e);
  }
  return out;
}

// x' and y' of a world point in the view of a direction and twist, as the
// arbitrary-axis rule and the twist make them.
std::pair<double, double> view_xy(CE_Point n, double twist, CE_Point p) {
  double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  n = {n.x / l, n.y / l, n.z / l};
  CE_Point ax = std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64 ? CE_Point{n.z, 0, -n.x} : CE_Point{-n.y, n.x, 0};
  l = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
  ax = {ax.x / l, ax.y / l, ax.z / l};
  CE_Point ay{n.y * ax.z - n.z * ax.y, n.z * ax.x - n.x * ax.z, n.x * ax.y - n.y * ax.x};
  const double c = std::cos(twist), s = std::sin(twist);
  auto dot = [&](double fx, double fy, double fz) { return fx * p.x + fy * p.y + fz * p.z; };
  return {dot(c * ax.x + s * ay.x, c * ax.y + s * ay.y, c * ax.z + s * ay.z),
          dot(-s * ax.x + c * ay.x, -s * ax.y + c * ay.y, -s * ax.z + c * ay.z)};
}

const char* const kScript = R"PY(
import sys
import ezdxf

doc = ezdxf.new("R2004")
red = doc.layers.add("TRUE")
red.rgb = (0x12, 0x34, 0x56)
red.dxf.plot = 0
doc.layers.add("BLUE", color=5)
doc.layers.add("HIDE", color=3)
msp = doc.modelspace()
msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "BLUE"})
line = msp.add_line((0, 5), (10, 5), dxfattribs={"layer": "BLUE"})
line.rgb = (0xAA, 0xBB, 0xCC)
msp.add_line((0, 9), (10, 9), dxfattribs={"layer": "HIDE"})
doc.layouts.get("Layout1").add_line((0, 0), (1, 1))
sheet = doc.layouts.new("Sheet A")
sheet.page_setup(size=(420, 297), margins=(0, 0, 0, 0), units="mm")
vp = sheet.add_viewport(center=(100, 80), size=(150, 100), view_center_point=(5, 5), view_height=20)
vp.dxf.view_direction_vector = (1, -1, 1)
vp.dxf.view_target_point = (2, 3, 0)
vp.dxf.view_twist_angle = 30
vp.frozen_layers = ["HIDE"]
doc.saveas(sys.argv[1], fmt=sys.argv[2])
)PY";

// The ASCII and the binary form of one drawing.
class DxfPagesTest : public DxfTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(DxfPagesTest, ColoursLayoutsAndViewportsOfAnEzdxfDrawing) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string path = scratch_name("pages.dxf");
  ASSERT_EQ(run_python(kScript, {path, GetParam()}), 0) << python_errors();
  const int d = open(path);
  ASSERT_NE(d, 0);

  // Layers: a true colour and the plot flag; a palette colour as RGB.
  CE_LayerInfo info{};
  ASSERT_EQ(CE_GetLayerInfo(d, layer_named(d, "TRUE"), &info), 1);
  EXPECT_EQ(info.true_color, 1);
  EXPECT_EQ(info.rgb, 0x123456u);
  EXPECT_EQ(info.plot, 0);
  EXPECT_EQ(info.color_kind, CE_COLOR_TRUE);
  ASSERT_EQ(CE_GetLayerInfo(d, layer_named(d, "BLUE"), &info), 1);
  EXPECT_EQ(info.true_color, 0);
  EXPECT_EQ(info.rgb, 0x0000FFu);
  EXPECT_EQ(info.plot, 1);
  EXPECT_EQ(info.color_kind, CE_COLOR_INDEX);
  EXPECT_EQ(info.color_index, 5);
  EXPECT_EQ(CE_GetLayerInfo(d, CE_GetNumTableEntries(d, CE_TABLE_LAYER), &info), 0);

  // Entities: the true colour of the line that has one, also when it is
  // asked for after the stream has moved on.
  std::vector<CE_Entity> model;
  for (const CE_Entity& e : walk(d))
    if (e.type == CE_ENT_LINE && !e.paper_space) model.push_back(e);
  ASSERT_EQ(model.size(), 3u);
  uint32_t rgb = 0;
  EXPECT_EQ(CE_GetEntityTrueColor(d, &model[0], &rgb), 0);
  EXPECT_EQ(model[0].color_kind, CE_COLOR_BYLAYER);
  ASSERT_EQ(CE_GetEntityTrueColor(d, &model[1], &rgb), 1);
  EXPECT_EQ(rgb, 0xAABBCCu);
  EXPECT_EQ(model[1].color_kind, CE_COLOR_TRUE);
  EXPECT_EQ(CE_GetEntityTrueColor(d, &model[2], &rgb), 0);

  // Layouts: model space, the active layout in the stream, the new one in
  // its block.
  std::map<std::string, CE_LayoutInfo> byName;
  for (const CE_LayoutInfo& l : layouts_of(d)) byName[l.name] = l;
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(byName["Model"].block, CE_LAYOUT_MODEL);
  EXPECT_EQ(byName["Model"].tab_order, 0);
  EXPECT_EQ(byName["Layout1"].block, CE_LAYOUT_STREAM_PAPER);
  EXPECT_EQ(byName["Layout1"].tab_order, 1);
  const CE_LayoutInfo sheet = byName["Sheet A"];
  EXPECT_GT(sheet.tab_order, 1);
  ASSERT_GE(sheet.block, 0);
  EXPECT_EQ(block_name(d, sheet.block).rfind("*Paper_Space", 0), 0u) << block_name(d, sheet.block);
  EXPECT_DOUBLE_EQ(sheet.limits_max.x - sheet.limits_min.x, 420);

  // The viewport of the new layout: its place on the sheet, its turned view
  // and its frozen layer.
  const CE_Entity* viewport = nullptr;
  std::vector<CE_Entity> sheetEntities = block_entities(d, sheet.block);
  for (const CE_Entity& e : sheetEntities)
    if (e.type == CE_ENT_VIEWPORT && std::fabs(e.u.viewport.lower_left.x - 25) < 1e-9) viewport = &e;
  ASSERT_NE(viewport, nullptr);
  CE_ViewportView view{};
  std::vector<uint8_t> frozen(static_cast<size_t>(CE_GetNumTableEntries(d, CE_TABLE_LAYER)), 9);
  ASSERT_EQ(CE_GetViewportView(d, viewport, &view, frozen.data(), static_cast<int>(frozen.size())), 1);
  EXPECT_DOUBLE_EQ(view.lower_left.y, 30);
  EXPECT_DOUBLE_EQ(view.upper_right.x, 175);
  EXPECT_DOUBLE_EQ(view.direction.x, 1);
  EXPECT_DOUBLE_EQ(view.direction.y, -1);
  EXPECT_DOUBLE_EQ(view.direction.z, 1);
  EXPECT_NEAR(view.twist, 30 * kPi / 180, 1e-12);
  const auto t = view_xy(view.direction, view.twist, {2, 3, 0});
  const double half_height = 10, half_width = 10 * 150.0 / 100.0;
  EXPECT_NEAR(view.window[0], 5 + t.first - half_width, 1e-9);
  EXPECT_NEAR(view.window[3], 5 + t.first + half_width, 1e-9);
  EXPECT_NEAR(view.window[1], 5 + t.second - half_height, 1e-9);
  EXPECT_NEAR(view.window[4], 5 + t.second + half_height, 1e-9);
  ASSERT_EQ(view.layer_count, static_cast<int>(frozen.size()));
  for (int i = 0; i < view.layer_count; ++i)
    EXPECT_EQ(frozen[static_cast<size_t>(i)], i == layer_named(d, "HIDE") ? 1 : 0) << i;

  // Not a viewport.
  EXPECT_EQ(CE_GetViewportView(d, &model[0], &view, nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, DxfPagesTest, ::testing::Values("asc", "bin"));

// An R2000 VIEWPORT written by hand (no extended data), an OBJECTS section
// that names a block "OBJECTS" before it, and a LAYOUT whose block record is
// unknown.
TEST_F(DxfTest, LayoutsAndViewportsOfHandMadeGroups) {
  const Groups tables = {
      {0, "SECTION"}, {2, "TABLES"},
      {0, "TABLE"}, {2, "LAYER"}, {70, "2"},
      {0, "LAYER"}, {5, "10"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
      {0, "LAYER"}, {5, "11"}, {2, "GONE"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}, {420, "16711935"}, {290, "0"},
      {0, "ENDTAB"},
      {0, "TABLE"}, {2, "BLOCK_RECORD"},
      {0, "BLOCK_RECORD"}, {5, "1F"}, {2, "*Model_Space"},
      {0, "BLOCK_RECORD"}, {5, "20"}, {2, "*Paper_Space"},
      {0, "BLOCK_RECORD"}, {5, "21"}, {2, "*Paper_Space0"},
      {0, "ENDTAB"},
      {0, "ENDSEC"}};
  const Groups blocks = {
      {0, "SECTION"}, {2, "BLOCKS"},
      {0, "BLOCK"}, {8, "0"}, {2, "OBJECTS"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {0, "ENDBLK"}, {8, "0"},
      {0, "BLOCK"}, {8, "0"}, {2, "*Paper_Space0"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
      {0, "VIEWPORT"}, {8, "0"}, {100, "AcDbEntity"}, {100, "AcDbViewport"}, {10, "50"}, {20, "40"}, {30, "0"},
      {40, "60"}, {41, "30"}, {68, "2"}, {69, "3"}, {12, "1"}, {22, "2"}, {16, "0"}, {26, "0"}, {36, "1"},
      {17, "0"}, {27, "0"}, {37, "0"}, {45, "10"}, {51, "90"}, {341, "11"},
      {0, "ENDBLK"}, {8, "0"},
      {0, "ENDSEC"}};
  const Groups entities = {{0, "SECTION"}, {2, "ENTITIES"},
                           {0, "LINE"}, {8, "GONE"}, {420, "65280"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
                           {0, "INSERT"}, {8, "0"}, {2, "OBJECTS"}, {10, "0"}, {20, "0"},
                           {0, "ENDSEC"}};
  const Groups objects = {{0, "SECTION"}, {2, "OBJECTS"},
                          {0, "LAYOUT"}, {5, "30"}, {100, "AcDbPlotSettings"}, {1, "setup"},
                          {100, "AcDbLayout"}, {1, "Second"}, {71, "2"}, {10, "-1"}, {20, "-2"}, {11, "30"},
                          {21, "20"}, {330, "21"},
                          {0, "LAYOUT"}, {5, "31"}, {100, "AcDbLayout"}, {1, "Lost"}, {71, "3"}, {330, "99"},
                          {0, "ENDSEC"}};
  std::string text = ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"}});
  text += ascii(tables) + ascii(blocks) + ascii(entities) + ascii(objects) + ascii({{0, "EOF"}});
  const int d = open(write_file("hand.dxf", text));
  ASSERT_NE(d, 0);

  const std::vector<CE_LayoutInfo> layouts = layouts_of(d);
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_STREQ(layouts[0].name, "Second");
  EXPECT_EQ(layouts[0].tab_order, 2);
  EXPECT_EQ(block_name(d, layouts[0].block), "*Paper_Space0");
  EXPECT_DOUBLE_EQ(layouts[0].limits_min.y, -2);
  EXPECT_DOUBLE_EQ(layouts[0].limits_max.x, 30);
  EXPECT_STREQ(layouts[1].name, "Lost");
  EXPECT_EQ(layouts[1].block, CE_LAYOUT_UNKNOWN);

  CE_LayerInfo info{};
  ASSERT_EQ(CE_GetLayerInfo(d, 1, &info), 1);
  EXPECT_EQ(info.true_color, 1);
  EXPECT_EQ(info.rgb, 0xFF00FFu);
  EXPECT_EQ(info.plot, 0);

  const std::vector<CE_Entity> stream = walk(d);
  ASSERT_FALSE(stream.empty());
  uint32_t rgb = 0;
  ASSERT_EQ(CE_GetEntityTrueColor(d, &stream[0], &rgb), 1);
  EXPECT_EQ(rgb, 0x00FF00u);

  std::vector<CE_Entity> sheet = block_entities(d, layouts[0].block);
  ASSERT_EQ(sheet.size(), 1u);
  ASSERT_EQ(sheet[0].type, CE_ENT_VIEWPORT);
  CE_ViewportView view{};
  uint8_t frozen[2] = {7, 7};
  ASSERT_EQ(CE_GetViewportView(d, &sheet[0], &view, frozen, 2), 1);
  EXPECT_DOUBLE_EQ(view.lower_left.x, 20);
  EXPECT_DOUBLE_EQ(view.upper_right.y, 55);
  EXPECT_EQ(view.id, 3);
  EXPECT_EQ(view.status, 2);
  EXPECT_NEAR(view.twist, kPi / 2, 1e-12);
  // Plan view turned by 90 degrees: the window is 20 wide and 10 high
  // around the view centre.
  EXPECT_NEAR(view.window[0], -9, 1e-9);
  EXPECT_NEAR(view.window[3], 11, 1e-9);
  EXPECT_NEAR(view.window[1], -3, 1e-9);
  EXPECT_NEAR(view.window[4], 7, 1e-9);
  EXPECT_EQ(frozen[0], 0);
  EXPECT_EQ(frozen[1], 1);
}

// The DWG readers and the DXF reader agree on the layouts, plot flags and
// true colours of the corpus drawings that have DXF twins.
TEST_F(DxfTest, CorpusPagesMatchTheDxfTwins) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the drawing corpus is absent";
  int compared = 0, matched = 0;
  for (const char* name : {"2000/PolyLine2D", "2000/entities-2d", "2004/Leader", "2007/Line", "2007/Text"}) {
    SCOPED_TRACE(name);
    const int dwg = CE_Open((corpus + "/dwg/" + name + ".dwg").c_str(), CE_OPEN_READ);
    const int dxf = CE_Open((corpus + "/dxf/" + name + ".dxf").c_str(), CE_OPEN_READ);
    if (dwg <= 0 || dxf <= 0) {
      if (dwg > 0) CE_Close(dwg);
      if (dxf > 0) CE_Close(dxf);
      continue;
    }
    std::map<std::string, std::pair<int, int>> a, b;  // name: tab order, block kind
    auto kind = [](int block) { return block >= 0 ? 0 : block; };
    for (const CE_LayoutInfo& l : layouts_of(dwg)) a[l.name] = {l.tab_order, kind(l.block)};
    for (const CE_LayoutInfo& l : layouts_of(dxf)) b[l.name] = {l.tab_order, kind(l.block)};
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["Model"].second, CE_LAYOUT_MODEL);

    const int layers = CE_GetNumTableEntries(dxf, CE_TABLE_LAYER);
    ASSERT_EQ(CE_GetNumTableEntries(dwg, CE_TABLE_LAYER), layers);
    for (int i = 0; i < layers; ++i) {
      const std::string layer = entry(dxf, CE_TABLE_LAYER, i).u.layer.name;
      const int j = layer_named(dwg, layer);
      ASSERT_GE(j, 0) << layer;
      CE_LayerInfo x{}, y{};
      ASSERT_EQ(CE_GetLayerInfo(dwg, j, &x), 1);
      ASSERT_EQ(CE_GetLayerInfo(dxf, i, &y), 1);
      EXPECT_EQ(x.plot, y.plot) << layer;
      EXPECT_EQ(x.rgb, y.rgb) << layer;
    }
    // Entity colours: R2004 and later keep RGB, which must be the palette
    // colour of the number the DXF twin gives; BYLAYER and BYBLOCK have none
    // (the twins give numbers to none of their entities, so those are what
    // this finds).
    const bool rgb_kept = std::string(name).rfind("2000/", 0) != 0;
    std::map<std::pair<uint32_t, uint32_t>, int32_t> twin_colors, twin_kinds;
    for (const CE_Entity& e : walk(dxf)) {
      twin_colors[{e.handle[0], e.handle[1]}] = e.color;
      twin_kinds[{e.handle[0], e.handle[1]}] = e.color_kind;
    }
    for (const CE_Entity& e : walk(dwg)) {
      auto twin = twin_colors.find({e.handle[0], e.handle[1]});
      if (twin == twin_colors.end() || e.type == CE_ENT_VIEWPORT) continue;
      ++matched;
      // Both tell the same kind of colour, RGB kept or not.
      EXPECT_EQ(e.color_kind, (twin_kinds[{e.handle[0], e.handle[1]}])) << e.type;
      uint32_t rgb = 0;
      const int has = CE_GetEntityTrueColor(dwg, &e, &rgb);
      if (!rgb_kept || twin->second < 1 || twin->second > 255) {
        EXPECT_EQ(has, rgb_kept && twin->second > 255 ? 1 : 0) << e.type;
        continue;
      }
      ASSERT_EQ(has, 1) << e.type;
      const uint32_t palette = CE_GetColorMap(dxf, twin->second);
      EXPECT_EQ(rgb, ((palette & 0xFF) << 16) | (palette & 0xFF00) | ((palette >> 16) & 0xFF)) << twin->second;
    }
    CE_Close(dwg);
    CE_Close(dxf);
    ++compared;
  }
  EXPECT_GE(compared, 3);
  EXPECT_GT(matched, 0);
}
