// Hatch pattern lines and boundary paths through CE_GetHatch, checked
// against python3-ezdxf's own reading of the hatches it wrote.
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "../dxf/dxf_fixture.h"
#include "dwgacc_draw.h"

using namespace dxftest;

namespace {

// Checks the pattern lines, boundary paths and gradients that the library reads from hatches. The
// main test runs a Python script that writes a DXF file and a text listing of what ezdxf reads
// back from it; read_expected() parses the listing, and the records are compared with it in
// drawing order. CE_GetHatch() is called first without arrays for the counts, then with arrays of
// those sizes. The corpus tests have no listing and check closed outlines, bounds and finite
// numbers. This factor turns ezdxf's degrees into the library's radians.
constexpr double kDegree = 0.0174532925199433;

// Writes hatches with every kind of boundary edge and a pattern, then lists
// what ezdxf reads back: per hatch its pattern lines and, per boundary
// path, its flags and the area its flattened outline encloses.
const char* const kScript = R"PY(
import math
import sys
import ezdxf
from ezdxf import path

doc = ezdxf.new(sys.argv[3])
msp = doc.modelspace()

h = msp.add_hatch(color=1)
h.set_pattern_fill("ANSI31", scale=2.0, angle=15.0)
h.paths.add_polyline_path([(0, 0, 0), (10, 0, 0.5), (10, 10, 0), (0, 10, 0)], is_closed=True)
e = h.paths.add_edge_path()
e.add_line((2, 2), (6, 2))
e.add_arc((6, 4), 2, -90, 90, ccw=True)
e.add_ellipse((4, 6), (2, 0), 0.5, 0, 180, ccw=True)
e.add_line((2, 6), (2, 2))

h = msp.add_hatch(color=2)
h.set_pattern_fill("ANSI37", scale=0.5)
e = h.paths.add_edge_path()
e.add_spline(control_points=[(20, 0), (30, 0), (30, 10), (20, 10)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)
e.add_line((20, 10), (20, 0))

h = msp.add_hatch(color=3)
h.set_solid_fill()
e = h.paths.add_edge_path()
e.add_arc((50, 0), 5, 0, 360, ccw=True)
doc.saveas(sys.argv[1], fmt=sys.argv[4])

def area(vs):
    return abs(sum(a.x * b.y - b.x * a.y for a, b in zip(vs, vs[1:] + vs[:1]))) / 2

with open(sys.argv[2], "w") as out:
    for h in ezdxf.readfile(sys.argv[1]).modelspace().query("HATCH"):
        lines = h.pattern.lines if h.pattern else []
        out.write("hatch %d %d\n" % (h.dxf.solid_fill, len(lines)))
        for l in lines:
            out.write("line %r %r %r %r %r %s\n" % (l.angle, l.base_point.x, l.base_point.y,
                      l.offset.x, l.offset.y, " ".join(repr(d) for d in l.dash_length_items)))
        for p in h.paths:
            vs = list(path.from_hatch_boundary_path(p).flattening(0.0001))
            out.write("path %d %r\n" % (p.path_type_flags, area(vs)))
)PY";

// One hatch of the listing. A row of lines has five fixed numbers before the dashes, so a pattern
// line with two dashes has seven values; a solid hatch has no rows.
struct Expected {
  int solid = 0;
  std::vector<std::vector<double>> lines;  // angle, base x, y, offset x, y, dashes...
  std::vector<std::pair<int, double>> paths;
};

// A hatch line starts a new entry, and the line and path lines after it go to the last entry. A
// file that can't be opened gives an empty list, which the caller's count of 3 catches.
std::vector<Expected> read_expected(const std::string& file) {
  std::vector<Expected> hatches;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "hatch") {
      hatches.emplace_back();
      // The count of pattern lines that follows on this line is left unread; the rows are counted
      // instead.
      words >> hatches.back().solid;
    } else if (what == "line" && !hatches.empty()) {
      std::vector<double> values;
      double v;
      while (words >> v) values.push_back(v);
      hatches.back().lines.push_back(values);
    } else if (what == "path" && !hatches.empty()) {
      int flags = 0;
      double area = 0;
      words >> flags >> area;
      hatches.back().paths.emplace_back(flags, area);
    }
  }
  return hatches;
}

// Shoelace formula: the square (0,0), (10,0), (10,10), (0,10) sums 0 + 100 + 100 + 0 = 200, so its
// area is 100. The absolute value makes the direction of travel irrelevant, and an outline that
// repeats its first point at the end adds a term of 0. With n = 0 the loop, and so the remainder
// by n, is not reached.
double area_of(const CE_Point* p, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const CE_Point& a = p[i];
    const CE_Point& b = p[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return std::fabs(sum) / 2;
}

// A DXF version and form ("asc" or "bin": binary DXF gives the path flags
// and counts as 32-bit integers).
struct HatchFile {
  const char* version;
  const char* form;
};

// GoogleTest finds this by its name and argument and prints the parameter with it, such as R2000
// bin, instead of raw bytes.
void PrintTo(const HatchFile& file, std::ostream* out) { *out << file.version << ' ' << file.form; }

class DrawHatchTest : public DxfTest, public ::testing::WithParamInterface<HatchFile> {};

TEST_P(DrawHatchTest, PatternLinesAndBoundariesAsEzdxfReadsThem) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string path = scratch_name("hatch.dxf"), listing = scratch_name("hatch.txt");
  // The order of the arguments is fixed by the script: sys.argv[1] is the drawing, [2] the
  // listing, [3] the version and [4] the form.
  ASSERT_EQ(run_python(kScript, {path, listing, GetParam().version, GetParam().form}), 0)
      << python_errors();
  const std::vector<Expected> expected = read_expected(listing);
  ASSERT_EQ(expected.size(), 3u);
  const int d = open(path);
  ASSERT_NE(d, 0);

  size_t h = 0;
  for (const CE_Entity& e : walk(d)) {
    // The DXF reader leaves hatches undecoded; their records still lead here.
    CE_HatchInfo info;
    // Null arrays with size 0 ask for the counts alone. A result of 0 passes over the record, so
    // hatches are told by this call and not by their type.
    if (!CE_GetHatch(d, &e, &info, nullptr, 0, nullptr, 0, nullptr, 0)) continue;
    ASSERT_LT(h, expected.size());
    const Expected& want = expected[h++];
    SCOPED_TRACE(h);
    EXPECT_EQ(info.solid_fill, want.solid);
    // These counts must be equal before going on, since the loops below use one index for both
    // sides.
    ASSERT_EQ(info.line_count, static_cast<int>(want.lines.size()));
    ASSERT_EQ(info.path_count, static_cast<int>(want.paths.size()));
    std::vector<CE_HatchLine> lines(static_cast<size_t>(info.line_count));
    std::vector<CE_HatchPath> paths(static_cast<size_t>(info.path_count));
    std::vector<CE_Point> points(static_cast<size_t>(info.point_count));
    ASSERT_EQ(CE_GetHatch(d, &e, &info, lines.data(), info.line_count, paths.data(),
                          info.path_count, points.data(), info.point_count),
              1);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::vector<double>& w = want.lines[i];
      EXPECT_NEAR(lines[i].angle, w[0] * kDegree, 1e-9);
      EXPECT_NEAR(lines[i].base_x, w[1], 1e-9);
      EXPECT_NEAR(lines[i].base_y, w[2], 1e-9);
      EXPECT_NEAR(lines[i].offset_x, w[3], 1e-9);
      EXPECT_NEAR(lines[i].offset_y, w[4], 1e-9);
      // Angle, base and offset take five values; the rest are dashes.
      ASSERT_EQ(lines[i].dash_count, static_cast<int>(w.size() - 5));
      for (int k = 0; k < lines[i].dash_count; ++k)
        EXPECT_NEAR(lines[i].dashes[k], w[5 + static_cast<size_t>(k)], 1e-9);
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(paths[i].flags, want.paths[i].first);
      ASSERT_GE(paths[i].count, 3);
      // The paths share one point array: first is where this one starts in it, so first + count
      // may not go past its end.
      ASSERT_LE(paths[i].first + paths[i].count, info.point_count);
      const CE_Point* p = &points[static_cast<size_t>(paths[i].first)];
      // Closed, and enclosing what ezdxf's outline encloses (flattening
      // costs a little area).
      EXPECT_EQ(p[0].x, p[paths[i].count - 1].x);
      // Compared exactly: the last point must be the first one again, not one that rounding has
      // moved slightly.
      EXPECT_EQ(p[0].y, p[paths[i].count - 1].y);
      // The first path has a bulge of 0.5 on one side of length 10, which adds 17.47 to the
      // square's 100; a straight side there would be 15% off. The circle of radius 5 needs about
      // 26 equal chords to stay within 1% of its 78.54.
      EXPECT_NEAR(area_of(p, paths[i].count), want.paths[i].second,
                  want.paths[i].second * 0.01);
    }
  }
  // Records without hatch data are skipped above, so a hatch the library failed to read would go
  // unnoticed without this count.
  EXPECT_EQ(h, expected.size());

  // Records that are not hatches of the drawing.
  CE_Entity line{};
  line.type = CE_ENT_LINE;
  CE_HatchInfo info;
  EXPECT_EQ(CE_GetHatch(d, &line, &info, nullptr, 0, nullptr, 0, nullptr, 0), 0);
  // d + 1 stands for a drawing that is not open.
  EXPECT_EQ(CE_GetHatch(d + 1, &line, &info, nullptr, 0, nullptr, 0, nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, DrawHatchTest,
                         ::testing::Values(HatchFile{"R2000", "asc"}, HatchFile{"R2000", "bin"},
                                           HatchFile{"R2007", "asc"}));

}  // namespace

namespace {

// Every hatch of the corpus DWG files gives closed, finite boundary paths
// that enclose an area, and its pattern lines within their bounds.
TEST_F(DxfTest, CorpusDwgHatchesGiveClosedBoundaries) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the drawing corpus is absent";
  int hatches = 0;
  for (const char* name : {"2004/HatchG.dwg", "sample_2000.dwg", "example_r13.dwg",
                           "2000/entities-2d.dwg", "r14/v.dwg"}) {
    SCOPED_TRACE(name);
    const std::string path = corpus + "/dwg/" + name;
    const int d = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_NE(d, 0);
    for (const CE_Entity& e : walk(d)) {
      // Here the records have the hatch type, so a failure of CE_GetHatch() after this is an error
      // and not a record to skip.
      if (e.type != CE_ENT_HATCH) continue;
      ++hatches;
      CE_HatchInfo info;
      ASSERT_EQ(CE_GetHatch(d, &e, &info, nullptr, 0, nullptr, 0, nullptr, 0), 1);
      ASSERT_GT(info.path_count, 0);
      std::vector<CE_HatchLine> lines(static_cast<size_t>(info.line_count));
      std::vector<CE_HatchPath> paths(static_cast<size_t>(info.path_count));
      std::vector<CE_Point> points(static_cast<size_t>(info.point_count));
      ASSERT_EQ(CE_GetHatch(d, &e, &info, lines.data(), info.line_count, paths.data(),
                            info.path_count, points.data(), info.point_count),
                1);
      EXPECT_EQ(info.solid_fill, e.u.hatch.solid_fill);
      // The gradient fills of HatchG keep the island style behind a comma in
      // their pattern name, as the file stores it (between a gradient name
      // and a solid-fill bit that read as they should).
      if (std::string(name) == "2004/HatchG.dwg") {
        EXPECT_STREQ(e.u.hatch.pattern, "SOLID,_O");
        EXPECT_EQ(e.u.hatch.solid_fill, 1);
      }
      for (const CE_HatchPath& p : paths) {
        ASSERT_GE(p.count, 3);
        ASSERT_LE(p.first + p.count, info.point_count);
        const CE_Point* q = &points[static_cast<size_t>(p.first)];
        for (int i = 0; i < p.count; ++i) ASSERT_TRUE(std::isfinite(q[i].x) && std::isfinite(q[i].y));
        EXPECT_EQ(q[0].x, q[p.count - 1].x);
        EXPECT_EQ(q[0].y, q[p.count - 1].y);
        // A path that runs back over itself is closed too, but has area 0.
        EXPECT_GT(area_of(q, p.count), 0);
      }
      for (const CE_HatchLine& l : lines) {
        EXPECT_GE(l.dash_count, 0);
        EXPECT_LE(l.dash_count, CE_MAX_HATCH_DASHES);
      }
    }
    CE_Close(d);
  }
  // Without this the test would pass with no hatch read at all.
  EXPECT_GT(hatches, 0);
}

}  // namespace

namespace {

// The gradients of an ezdxf drawing's hatches: name, angle, shift, tint and
// colours; a pattern hatch has none.
TEST_F(DxfTest, GradientFillsOfAnEzdxfDrawing) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const char* const script = R"PY(
import sys
import ezdxf
doc = ezdxf.new("R2004")
msp = doc.modelspace()
h = msp.add_hatch()
h.set_gradient((255, 0, 0), (0, 0, 255), rotation=30, centered=1.0, name="LINEAR")
h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10)])
h = msp.add_hatch()
h.set_gradient((0, 128, 255), rotation=0, one_color=1, tint=0.25, name="INVSPHERICAL")
h.paths.add_polyline_path([(20, 0), (30, 0), (30, 10)])
h = msp.add_hatch()
h.set_pattern_fill("ANSI31")
h.paths.add_polyline_path([(40, 0), (50, 0), (50, 10)])
doc.saveas(sys.argv[1])
)PY";
  const std::string path = scratch_name("gradient.dxf");
  ASSERT_EQ(run_python(script, {path}), 0) << python_errors();
  const int d = open(path);
  ASSERT_NE(d, 0);
  std::vector<CE_HatchGradient> found;
  int hatches = 0;
  for (const CE_Entity& e : walk(d)) {
    CE_HatchInfo info;
    if (!CE_GetHatch(d, &e, &info, nullptr, 0, nullptr, 0, nullptr, 0)) continue;
    ++hatches;
    CE_HatchGradient g;
    if (CE_GetHatchGradient(d, &e, &g)) found.push_back(g);
  }
  // The pattern hatch counts as a hatch but gives no gradient, hence three hatches and two
  // gradients.
  EXPECT_EQ(hatches, 3);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_STREQ(found[0].name, "LINEAR");
  EXPECT_NEAR(found[0].angle, 30 * kDegree, 1e-9);
  EXPECT_DOUBLE_EQ(found[0].shift, 1.0);
  EXPECT_EQ(found[0].one_color, 0);
  ASSERT_EQ(found[0].color_count, 2);
  EXPECT_EQ(found[0].colors[0].true_color, 1);
  // Red is in the high byte: (255, 0, 0) is 0xFF0000, and the second hatch's (0, 128, 255) is
  // 0x0080FF.
  EXPECT_EQ(found[0].colors[0].rgb, 0xFF0000u);
  EXPECT_EQ(found[0].colors[1].rgb, 0x0000FFu);
  EXPECT_DOUBLE_EQ(found[0].colors[1].value, 1.0);
  EXPECT_STREQ(found[1].name, "INVSPHERICAL");
  EXPECT_EQ(found[1].one_color, 1);
  EXPECT_DOUBLE_EQ(found[1].tint, 0.25);
  // A one-colour gradient may list a further colour, so just the first is required and checked.
  ASSERT_GE(found[1].color_count, 1);
  EXPECT_EQ(found[1].colors[0].rgb, 0x0080FFu);
  CE_Entity line{};
  line.type = CE_ENT_LINE;
  CE_HatchGradient g;
  EXPECT_EQ(CE_GetHatchGradient(d, &line, &g), 0);
}

// The gradient fills of a corpus DWG drawing (R2004) give their names and
// two colours.
TEST_F(DxfTest, CorpusDwgGradientFills) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the drawing corpus is absent";
  const std::string path = corpus + "/dwg/2004/HatchG.dwg";
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_NE(d, 0);
  int gradients = 0;
  for (const CE_Entity& e : walk(d)) {
    if (e.type != CE_ENT_HATCH) continue;
    CE_HatchGradient g;
    // Hatches without a gradient are passed over; the count after the loop makes sure that some
    // had one.
    if (!CE_GetHatchGradient(d, &e, &g)) continue;
    ++gradients;
    SCOPED_TRACE(g.name);
    EXPECT_GT(std::strlen(g.name), 0u);
    EXPECT_GE(g.color_count, 1);
    EXPECT_TRUE(std::isfinite(g.angle) && std::isfinite(g.tint));
  }
  CE_Close(d);
  EXPECT_GT(gradients, 0);
}

}  // namespace
