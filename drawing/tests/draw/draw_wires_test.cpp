// Wire edges through CE_GetWires: the ACIS bodies and meshes of the corpus
// drawings give edges inside the drawing's extents; ACIS text read as its
// curves and vertices say (arcs by their sense, the body's transform).
#include <cmath>
#include <string>
#include <vector>

#include "../dxf/dxf_fixture.h"
#include "base/wires.h"
#include "dwgacc_draw.h"

using namespace dxftest;

namespace {

struct Got {
  std::vector<CE_Point> points;
  std::vector<int32_t> runs;
};

bool wires_of(int d, const CE_Entity& e, Got* out) {
  int points = 0, runs = 0;
  if (!CE_GetWires(d, &e, nullptr, 0, nullptr, 0, &points, &runs)) return false;
  out->points.resize(static_cast<size_t>(points));
  out->runs.resize(static_cast<size_t>(runs));
  return CE_GetWires(d, &e, out->points.data(), points, out->runs.data(), runs, &points, &runs) == 1;
}

// Every ACIS body and mesh of these corpus drawings gives edges, all of
// them within the drawing's extents.
TEST_F(DxfTest, CorpusBodiesAndMeshesGiveEdgesInsideTheDrawing) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the drawing corpus is absent";
  for (const char* name : {"dwg/2000/Cone.dwg", "dxf/2000/TS1.dxf", "dxf/2004/Surface.dxf"}) {
    SCOPED_TRACE(name);
    const std::string path = corpus + "/" + name;
    const int d = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_NE(d, 0);
    CE_Point lo{}, hi{};
    ASSERT_TRUE(CE_GetHeaderVar(d, "EXTMIN", &lo) && CE_GetHeaderVar(d, "EXTMAX", &hi));
    const double margin = 0.01 * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1.0});
    int with = 0;
    for (const CE_Entity& e : walk(d)) {
      Got g;
      if (!wires_of(d, e, &g)) continue;
      ++with;
      size_t total = 0;
      for (int32_t n : g.runs) {
        EXPECT_GE(n, 2);
        total += static_cast<size_t>(n);
      }
      EXPECT_EQ(total, g.points.size());
      for (const CE_Point& p : g.points) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GE(p.x, lo.x - margin);
        EXPECT_LE(p.x, hi.x + margin);
        EXPECT_GE(p.y, lo.y - margin);
        EXPECT_LE(p.y, hi.y + margin);
      }
    }
    EXPECT_GT(with, 0);
    CE_Close(d);
  }
}

// ACIS text: a reversed arc runs against its curve, a closed edge is the
// whole ellipse, the body's transform (rotation rows, translation, scale)
// places every point; curves other than lines and ellipses are left out.
TEST(AcisWires, EdgesFollowTheirCurvesAndTheBodyTransform) {
  const std::string sat =
      "700 0 1 0\n"
      "@33 test producer @12 ACIS 7.0 NT @24 Thu Jan 01 00:00:00 2026\n"
      "1 9.9999999999999995e-07 1e-10\n"
      "body $-1 -1 $-1 $-1 $-1 $1 #\n"                                                  // 0
      "transform $-1 -1 0 1 0 -1 0 0 0 0 1 10 20 0 2 rotate no_reflect no_shear #\n"  // 1
      "edge $-1 -1 $-1 $4 0 $5 3.14 $-1 $7 reversed @7 unknown #\n"                    // 2
      "edge $-1 -1 $-1 $4 0 $5 1 $-1 $8 forward @7 unknown #\n"                        // 3
      "vertex $-1 -1 $-1 $2 $9 #\n"                                                     // 4
      "vertex $-1 -1 $-1 $2 $10 #\n"                                                    // 5
      "edge $-1 -1 $-1 $4 0 $4 1 $-1 $11 forward @7 unknown #\n"                       // 6
      "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 1 0 0 1 I I #\n"                           // 7
      "intcurve-curve $-1 -1 $-1 forward { exactcur nullbs } I I #\n"                  // 8
      "point $-1 -1 $-1 1 0 0 #\n"                                                      // 9
      "point $-1 -1 $-1 -1 0 0 #\n"                                                     // 10
      "straight-curve $-1 -1 $-1 1 0 0 0 1 0 I I #\n"                                   // 11
      "End-of-ACIS-data\n";
  dwgacc::Wires w;
  ASSERT_TRUE(dwgacc::acis_wires(sat, &w));
  // The reversed half circle from (1,0) to (-1,0) is the lower one; the
  // closed straight edge and the spline edge give nothing.
  ASSERT_EQ(w.runs.size(), 1u);
  // Rotated a quarter turn (x to y), doubled, moved by (10, 20): the
  // lower half (y <= 0) lies at x >= 10.
  for (const CE_Point& p : w.points) {
    EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 2, 1e-9);
    EXPECT_GE(p.x, 10 - 1e-9);
  }
  // From the end vertex (-1,0), turned to (0,-1), to the start (1,0).
  EXPECT_NEAR(w.points.front().y, 20 - 2, 1e-9);
  EXPECT_NEAR(w.points.back().y, 20 + 2, 1e-9);
}

// A mesh's shared edges are drawn once; indices outside it are passed over.
TEST(MeshWires, SharedEdgesOnceAndBadIndicesSkipped) {
  const std::vector<CE_Point> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  dwgacc::Wires w;
  dwgacc::mesh_wires(v, {3, 0, 1, 2, 3, 0, 2, 3, 3, 0, 9, 1, 7}, &w);
  EXPECT_EQ(w.runs.size(), 5u);  // the square's four sides and the diagonal
  EXPECT_EQ(w.points.size(), 10u);
}

}  // namespace
