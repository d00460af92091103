// Blank R13/R14 drawings written from nothing: read back with their tables,
// then opened for editing, given entities and a changed active viewport,
// saved and read again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "dwg13/writer/blank.h"
#include "dwgacc.h"
#include "independent.h"

namespace fs = std::filesystem;
using dwgacc::dwg13::blank_drawing;

namespace {

// Each test runs once per release number, 13 and 14. SetUp loads the library and makes a scratch
// directory, the test writes its drawing there through written(), and TearDown unloads the library
// and deletes the directory with all drawings in it.
class BlankDrawing : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("blank_dwg_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    CE_UnloadLibrary();
    fs::remove_all(dir_);
  }
  std::string written(const std::string& name) {
    const std::vector<uint8_t> bytes = blank_drawing(GetParam());
    const std::string p = (dir_ / name).string();
    FILE* f = std::fopen(p.c_str(), "wb");
    // This check is not fatal because gtest's ASSERT macros need a function returning void. The
    // path is returned even after a failed open, and the caller's CE_Open check then stops the
    // test.
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return p;
  }
  static std::vector<std::string> names(int dwg, int kind) {
    std::vector<std::string> out;
    const int n = CE_GetNumTableEntries(dwg, kind);
    for (int i = 0; i < n; ++i) {
      CE_TableEntry e = {};
      // An entry that cannot be fetched is left out, so the list may be shorter than the table's
      // count; the comparisons of whole lists then fail.
      if (CE_GetTableEntryByIndex(dwg, kind, i, &e)) out.emplace_back(e.u.named.name);
    }
    return out;
  }
  // The entities of model space; the control points of the last spline
  // are copied while its record is current.
  std::vector<CE_Entity> entities(int dwg) {
    std::vector<CE_Entity> out;
    int32_t position = 0;
    if (!CE_GetFirstEntityPosition(dwg, &position)) return out;
    CE_SetEntityPosition(dwg, position);
    CE_Entity e = {};
    // The limit of 100 counts every record read, block records included, so a stream that never
    // ends cannot hang the test.
    for (int guard = 0; guard < 100 && CE_GetNextEntity(dwg, &e); ++guard)
      // The stream also gives each space's block header record (46).
      if (e.type != CE_ENT_BLOCK && e.type != CE_ENT_ENDBLK && e.type != CE_ENT_NONE && e.type != 46) {
        // This copies the record with its pointers but not the arrays behind them. Callers should
        // read control points from spline_controls_, not through lpConts of a returned entity.
        out.push_back(e);
        if (e.type == CE_ENT_SPLINE && e.u.spline.lpConts)
          spline_controls_.assign(e.u.spline.lpConts, e.u.spline.lpConts + e.u.spline.nCont);
      }
    return out;
  }
  fs::path dir_;
  // Filled by entities() and replaced at each spline it meets; a walk without a spline leaves the
  // earlier content in place.
  std::vector<CE_Point> spline_controls_;
};

TEST_P(BlankDrawing, ReadsBackWithItsTablesAndNoEntities) {
  const std::vector<uint8_t> bytes = blank_drawing(GetParam());
  // Must stay fatal and come first, since the next check reads six bytes from the vector.
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), GetParam() == 14 ? "AC1014" : "AC1012");
  const std::string p = written("blank.dwg");
  // Only the low 16 bits name the kind of file; the upper half varies with the release.
  EXPECT_EQ(CE_Identify(p.c_str()) & 0xFFFF, CE_IDENTIFY_DWG);
  const int dwg = CE_Open(p.c_str(), CE_OPEN_READ);
  ASSERT_GT(dwg, 0);
  // Comparing whole lists also proves that the table holds no second entry.
  EXPECT_EQ(names(dwg, CE_TABLE_LAYER), std::vector<std::string>{"0"});
  EXPECT_EQ(names(dwg, CE_TABLE_STYLE), std::vector<std::string>{"STANDARD"});
  EXPECT_EQ(names(dwg, CE_TABLE_APPID), std::vector<std::string>{"ACAD"});
  EXPECT_EQ(names(dwg, CE_TABLE_DIMSTYLE), std::vector<std::string>{"STANDARD"});
  EXPECT_EQ(names(dwg, CE_TABLE_VPORT), std::vector<std::string>{"*ACTIVE"});
  // Linetypes are only searched for CONTINUOUS, so further entries in this table are accepted.
  const std::vector<std::string> ltypes = names(dwg, CE_TABLE_LTYPE);
  EXPECT_NE(std::find(ltypes.begin(), ltypes.end(), "CONTINUOUS"), ltypes.end());
  EXPECT_TRUE(names(dwg, CE_TABLE_BLOCK).empty()) << "only the two spaces";
  for (const CE_Entity& e : entities(dwg)) ADD_FAILURE() << "entity of type " << e.type;
  CE_Close(dwg);
  // The nearest releases on either side of 13 and 14 give no bytes at all.
  EXPECT_TRUE(blank_drawing(12).empty());
  EXPECT_TRUE(blank_drawing(15).empty());
}

TEST_P(BlankDrawing, TakesEntitiesAndAViewportWhenEdited) {
  const std::string p = written("edited.dwg");
  int dwg = CE_Open(p.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(dwg, 0);
  CE_Entity line = {};
  line.type = line.entity_type = CE_ENT_LINE;
  line.linetype_scale = 1.0;
  line.extrusion = {0, 0, 1};
  line.color = 3;
  line.u.line.from = {1, 2, 0};
  line.u.line.to = {11, 2, 0};
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(dwg, line, -1, handle), 1);
  // Starting from the line carries over its colour, linetype scale and extrusion; the arc's own
  // fields are then cleared before they are set.
  CE_Entity arc = line;
  arc.type = arc.entity_type = CE_ENT_ARC;
  arc.u.arc = {};
  arc.u.arc.center = {5, 5, 0};
  arc.u.arc.radius_x = arc.u.arc.radius_y = 2;
  arc.u.arc.start_angle = 0;
  arc.u.arc.end_angle = M_PI;
  ASSERT_EQ(CE_NewEntity(dwg, arc, -1, handle), 1);
  CE_Entity spline = line;
  spline.type = spline.entity_type = CE_ENT_SPLINE;
  spline.u.spline = {};
  // A clamped knot vector: 4 control points + degree 3 + 1 = 8 knots, with each end value repeated
  // four times, so the curve starts at the first control point and ends at the last.
  double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  CE_Point controls[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  spline.u.spline.degree = 3;
  spline.u.spline.wFlags = 8;
  spline.u.spline.nKnot = 8;
  spline.u.spline.nCont = 4;
  spline.u.spline.lpKnots = knots;
  spline.u.spline.lpConts = controls;
  ASSERT_EQ(CE_NewEntity(dwg, spline, -1, handle), 1);
  CE_TableEntry vport = {};
  // The entry is fetched before it is changed, so that fields not set below go back with the
  // values they had.
  ASSERT_EQ(CE_GetTableEntryByIndex(dwg, CE_TABLE_VPORT, 0, &vport), 1);
  vport.u.vport.target = {5, 2, 0};
  // Indices 0 and 1 hold the low x and y, 3 and 4 the high ones: the window is 30 wide and 20
  // high.
  vport.u.vport.window[0] = -10;
  vport.u.vport.window[1] = -8;
  vport.u.vport.window[3] = 20;
  vport.u.vport.window[4] = 12;
  ASSERT_EQ(CE_SetTableEntryByIndex(dwg, CE_TABLE_VPORT, 0, vport), 1);
  ASSERT_EQ(CE_Update(dwg), 1);
  CE_Close(dwg);

  // Opened afresh so that the checks see what reached the file and not the state of the editing
  // session.
  dwg = CE_Open(p.c_str(), CE_OPEN_READ);
  ASSERT_GT(dwg, 0);
  const std::vector<CE_Entity> got = entities(dwg);
  // Fatal because the checks below index the list. They also rely on the entities coming back in
  // the order they were added.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].type, CE_ENT_LINE);
  EXPECT_EQ(got[0].color, 3);
  EXPECT_DOUBLE_EQ(got[0].u.line.to.x, 11);
  EXPECT_EQ(got[1].type, CE_ENT_ARC);
  EXPECT_DOUBLE_EQ(got[1].u.arc.radius_x, 2);
  EXPECT_NEAR(got[1].u.arc.end_angle, M_PI, 1e-12);
  EXPECT_EQ(got[2].type, CE_ENT_SPLINE);
  EXPECT_EQ(got[2].u.spline.nCont, 4);
  ASSERT_EQ(spline_controls_.size(), 4u);
  EXPECT_DOUBLE_EQ(spline_controls_[2].x, 3);
  CE_TableEntry back = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(dwg, CE_TABLE_VPORT, 0, &back), 1);
  EXPECT_NEAR(back.u.vport.target.x, 5, 1e-9);
  // Only the height is compared, 12 - (-8) = 20, not where the window lies.
  EXPECT_NEAR(back.u.vport.window[4] - back.u.vport.window[1], 20, 1e-9);
  CE_Close(dwg);

  // An independent reader finds the three entities on layer "0".
  const std::string independent = independent_read(p);
  // The checks through the library have already run here, so a missing reader skips only the rest.
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_NE(independent.find("{\"error\":0"), std::string::npos) << independent.substr(0, 300);
  // The opening quote belongs to the pattern: without it the count of "SPLINE" would match as
  // well.
  EXPECT_NE(independent.find("\"LINE\":1"), std::string::npos) << independent.substr(0, 300);
  EXPECT_NE(independent.find("\"ARC\":1"), std::string::npos) << independent.substr(0, 300);
  EXPECT_NE(independent.find("\"SPLINE\":1"), std::string::npos) << independent.substr(0, 300);
  EXPECT_NE(independent.find("\"layers\":[\"0\"]"), std::string::npos) << independent.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(Releases, BlankDrawing, ::testing::Values(13, 14));

}  // namespace
