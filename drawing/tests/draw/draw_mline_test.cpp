// Multilines and paragraph-text formats through CE_GetMLine and
// CE_GetMTextFormat: DXF files written by python3-ezdxf against ezdxf's own
// reading, and the corpus DWG multilines against their styles.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../dxf/dxf_fixture.h"
#include "dwgacc_draw.h"

using namespace dxftest;

namespace {

// Writes the drawing, then per MLINE a line "M flags justification scale
// style-flags line-count offsets... colours..." and per vertex "V x y mx my
// p0 p1 ..." (the first parameter of each element line).
const char* const kMlineScript = R"PY(
import sys
import ezdxf

doc = ezdxf.new("R2000")
st = doc.mline_styles.new("TRIPLE")
st.elements.append(1.5, 1)
st.elements.append(0.0, 3, "DASHED")
st.elements.append(-0.5, 0)
st.dxf.flags = st.FILL | st.START_ROUND | st.END_SQUARE
doc.linetypes.add("DASHED", pattern=[1.0, 0.5, -0.5], description="dashed")
msp = doc.modelspace()
msp.add_mline([(0, 0), (10, 0), (10, 5), (3, 8)], dxfattribs={"style_name": "TRIPLE", "justification": 0, "scale_factor": 2})
closed = msp.add_mline([(20, 0), (30, 0), (25, 6)], dxfattribs={"style_name": "Standard", "justification": 2})
closed.close(True)
doc.saveas(sys.argv[1])
with open(sys.argv[2], "w") as out:
    for m in msp.query("MLINE"):
        s = m.style
        out.write("M %d %d %r %d %d %s %s\n" % (m.dxf.flags, m.dxf.justification, m.dxf.scale_factor, s.dxf.flags,
                  len(s.elements), " ".join(repr(e.offset) for e in s.elements), " ".join(str(e.color) for e in s.elements)))
        for v in m.vertices:
            out.write("V %r %r %r %r %s\n" % (v.location.x, v.location.y, v.miter_direction.x, v.miter_direction.y,
                      " ".join(repr(p[0]) for p in v.line_params)))
)PY";

// The two vectors of data run in parallel: entry k of a vertex's params and param_counts belongs
// to element line k, the same k that indexes offsets, colors and linetypes in info.
struct Mline {
  CE_MLineInfo info{};
  std::vector<CE_MLineVertex> vertices;
};

// Reads in two calls: the first passes no array and only learns vertex_count, the second fills an
// array of exactly that size. The checks are EXPECT because ASSERT returns without a value and
// cannot be used in a function that returns one.
Mline mline_of(int d, const CE_Entity& e) {
  Mline m;
  EXPECT_EQ(CE_GetMLine(d, &e, &m.info, nullptr, 0), 1);
  m.vertices.resize(static_cast<size_t>(m.info.vertex_count));
  if (!m.vertices.empty()) {
    EXPECT_EQ(CE_GetMLine(d, &e, &m.info, m.vertices.data(), static_cast<int>(m.vertices.size())), 1);
  }
  return m;
}

}  // namespace

TEST_F(DxfTest, MultilinesAsEzdxfReadsThem) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string path = scratch_name("mlines.dxf"), listing = scratch_name("mlines.txt");
  ASSERT_EQ(run_python(kMlineScript, {path, listing}), 0) << python_errors();
  const int d = open(path);
  std::vector<Mline> got;
  for (const CE_Entity& e : walk(d)) {
    Mline m;
    // The call doubles as a type test, since it answers 0 for entities that are not multilines.
    // The order of got is the stream order, which has to match the order of the M lines in the
    // listing, because the two are paired by index below.
    if (CE_GetMLine(d, &e, &m.info, nullptr, 0)) got.push_back(mline_of(d, e));
  }
  std::ifstream in(listing);
  std::string line;
  // Starts before the first multiline: each M line steps m forward and sets v back to 0, and the V
  // lines after it take the vertices in turn. The script writes an M line ahead of its vertices,
  // so m is a valid index when a V line is reached.
  int m = -1;
  size_t v = 0;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    w >> tag;
    if (tag == "M") {
      ++m, v = 0;
      ASSERT_LT(m, static_cast<int>(got.size()));
      const CE_MLineInfo& i = got[static_cast<size_t>(m)].info;
      int flags, just, style_flags, count;
      double scale;
      w >> flags >> just >> scale >> style_flags >> count;
      SCOPED_TRACE(i.style_name);
      EXPECT_EQ(i.flags, flags);
      EXPECT_EQ(i.justification, just);
      EXPECT_DOUBLE_EQ(i.scale, scale);
      EXPECT_EQ(i.style_known, 1);
      EXPECT_EQ(i.style_flags, style_flags);
      ASSERT_EQ(i.line_count, count);
      // The listing gives all offsets first and then all colours, so two loops in this order are
      // needed to keep the stream in step.
      for (int k = 0; k < count; ++k) {
        double offset;
        w >> offset;
        EXPECT_DOUBLE_EQ(i.offsets[k], offset);
      }
      for (int k = 0; k < count; ++k) {
        int colour;
        w >> colour;
        // DXF colour 256 is BYLAYER and 0 is BYBLOCK, which the interface reports as -1 and -2.
        // The TRIPLE colours 1, 3, 0 are therefore expected as 1, 3, -2.
        EXPECT_EQ(i.colors[k], colour == 256 ? -1 : colour == 0 ? -2 : colour);
      }
      continue;
    }
    ASSERT_EQ(tag, "V");
    const Mline& g = got[static_cast<size_t>(m)];
    ASSERT_LT(v, g.vertices.size());
    const CE_MLineVertex& x = g.vertices[v++];
    double px, py, mx, my;
    w >> px >> py >> mx >> my;
    EXPECT_DOUBLE_EQ(x.point.x, px);
    EXPECT_DOUBLE_EQ(x.point.y, py);
    EXPECT_NEAR(x.miter.x, mx, 1e-12);
    EXPECT_NEAR(x.miter.y, my, 1e-12);
    for (int k = 0; k < g.info.line_count; ++k) {
      double p;
      w >> p;
      // The listing holds just the first parameter of an element line, so further ones, such as
      // those for dash breaks, are allowed but not compared.
      EXPECT_GE(x.param_counts[k], 1);
      EXPECT_NEAR(x.params[k][0], p, 1e-12);
    }
  }
  // The check inside the loop catches a multiline the reader missed; this one catches a multiline
  // it reports beyond those listed.
  ASSERT_EQ(m + 1, static_cast<int>(got.size()));
  ASSERT_EQ(got.size(), 2u);
  // The element line's linetype by its name, the closed one closed.
  const CE_MLineInfo& triple = got[0].info;
  // A linetype here is an index into the linetype table, so it must be non-negative before entry()
  // looks it up. Element 0 was given no linetype by the script and reads as -1.
  ASSERT_GE(triple.linetypes[1], 0);
  EXPECT_STREQ(entry(d, CE_TABLE_LTYPE, triple.linetypes[1]).u.ltype.name, "DASHED");
  EXPECT_EQ(triple.linetypes[0], -1);
  EXPECT_EQ(got[1].info.flags & 2, 2);
  EXPECT_EQ(got[0].info.vertex_count, 4);
  // A small array takes the first vertices.
  CE_MLineVertex first{};
  CE_MLineInfo info{};
  for (const CE_Entity& e : walk(d))
    if (CE_GetMLine(d, &e, &info, &first, 1)) break;
  // The count is the full 4 although the array had room for 1, which is what lets a caller size
  // its array with a first call.
  EXPECT_EQ(info.vertex_count, 4);
  EXPECT_DOUBLE_EQ(first.point.x, 0);
}

// Line spacing and columns of paragraph texts: the groups of the entity,
// the embedded object of R2018 files and the extended data of R2007 ones;
// other entities and drawings answer 0.
TEST_F(DxfTest, ParagraphTextFormats) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  // The raw string passes both backslashes to Python, which reads them as one, so the text holds
  // \N, the MTEXT column break. The three parts a, b and c go with the three heights.
  const char* const script = R"PY(
import sys
import ezdxf
doc = ezdxf.new(sys.argv[2])
msp = doc.modelspace()
m = msp.add_mtext("spaced", dxfattribs={"line_spacing_factor": 1.5, "line_spacing_style": 2})
msp.add_mtext_dynamic_manual_height_columns("a\\Nb\\Nc", width=4, gutter_width=0.5, heights=[3, 4, 5])
msp.add_line((0, 0), (1, 1))
doc.saveas(sys.argv[1])
)PY";
  for (const char* version : {"R2018", "R2007"}) {
    SCOPED_TRACE(version);
    const std::string path = scratch_name(std::string("mtext-") + version + ".dxf");
    ASSERT_EQ(run_python(script, {path, version}), 0) << python_errors();
    const int d = open(path);
    std::vector<CE_MTextFormat> formats;
    int others = 0;
    for (const CE_Entity& e : walk(d)) {
      CE_MTextFormat f{};
      if (CE_GetMTextFormat(d, &e, &f)) formats.push_back(f);
      else ++others;
    }
    EXPECT_GE(others, 1);  // the line
    // The first two formats are checked by script order; more than two are accepted.
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(formats[0].line_spacing_style, 2);
    EXPECT_DOUBLE_EQ(formats[0].line_spacing_factor, 1.5);
    EXPECT_EQ(formats[0].column_type, 0);
    const CE_MTextFormat& c = formats[1];
    EXPECT_EQ(c.column_type, 2);
    EXPECT_EQ(c.column_count, 3);
    EXPECT_DOUBLE_EQ(c.column_width, 4);
    EXPECT_DOUBLE_EQ(c.column_gutter, 0.5);
    ASSERT_EQ(c.column_height_count, 3);
    EXPECT_DOUBLE_EQ(c.column_heights[2], 5);
  }
}

// The multilines of the corpus DWG files: each element line's first
// parameter at the first vertex is its style offset, moved by the
// justification and times the scale, along a miter across the line.
TEST_F(DxfTest, CorpusDwgMultilinesFollowTheirStyles) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the drawing corpus is absent";
  int seen = 0;
  for (const char* name : {"2000/Multiline", "2007/Multiline"}) {
    const std::string path = corpus + "/dwg/" + name + ".dwg";
    SCOPED_TRACE(path);
    const int d = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_NE(d, 0);
    int32_t position = 0;
    ASSERT_EQ(CE_GetFirstEntityPosition(d, &position), 1);
    CE_Entity e;
    while (CE_GetNextEntity(d, &e)) {
      if (e.type != CE_ENT_MLINE) continue;
      // The record's vertices before the multiline is read again.
      ASSERT_NE(e.u.mline.lpVertices, nullptr);
      const std::vector<CE_Point> points(e.u.mline.lpVertices, e.u.mline.lpVertices + e.u.mline.nVertex);
      const Mline m = mline_of(d, e);
      ++seen;
      EXPECT_EQ(m.info.vertex_count, e.u.mline.nVertex);
      EXPECT_EQ(m.info.style_known, 1);
      ASSERT_GE(m.info.line_count, 2);
      ASSERT_GE(m.vertices.size(), 2u);
      // Both limits start at 0, so the range always includes the reference line, even when every
      // offset lies on one side.
      double lo = 0, hi = 0;
      for (int k = 0; k < m.info.line_count; ++k)
        lo = std::min(lo, m.info.offsets[k]), hi = std::max(hi, m.info.offsets[k]);
      // Justification 0 puts the highest line on the vertices and 2 the lowest. With offsets 0.5
      // and -0.5 and scale 2, the parameters are 0 and -2 for 0, 2 and 0 for 2, and 1 and -1
      // otherwise.
      const double shift = m.info.justification == 0 ? hi : m.info.justification == 2 ? lo : 0;
      const CE_MLineVertex& v = m.vertices[0];
      // A unit miter square to the direction makes a parameter equal the plain distance from the
      // vertex. At a corner the miter leans and the parameter is longer, so just the first vertex
      // is tested this way.
      EXPECT_NEAR(std::hypot(v.miter.x, v.miter.y), 1, 1e-9);
      EXPECT_NEAR(v.miter.x * v.direction.x + v.miter.y * v.direction.y, 0, 1e-9);
      for (int k = 0; k < m.info.line_count; ++k)
        EXPECT_NEAR(v.params[k][0], (m.info.offsets[k] - shift) * m.info.scale, 1e-9) << k;
      for (size_t i = 0; i < m.vertices.size(); ++i) {
        EXPECT_DOUBLE_EQ(m.vertices[i].point.x, points[i].x);
        EXPECT_DOUBLE_EQ(m.vertices[i].point.y, points[i].y);
      }
    }
    CE_Close(d);
  }
  // Without this the test would pass if the loops met no multiline at all. The count is the total
  // over both drawings.
  EXPECT_GE(seen, 2);
}
