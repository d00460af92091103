// The entities of the public R13, R14 and R2000 drawings: every drawing
// walks to its end, its entities agree with its DXF twin as python3-ezdxf
// reads it, its preview image decodes in an image library, its solids give
// their ACIS data, and damaged copies never crash the walk.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dwgacc.h"
#include "corpus.h"
#include "dxf/dxf_fixture.h"

namespace fs = std::filesystem;

namespace {

using dwg13test::corpus;
using dwg13test::have_corpus;
using dwg13test::read_bytes;
using dwg13test::write_bytes;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Block names as both sides compare them: upper case, and the numbers of
// anonymous and layout blocks dropped (writers number them afresh).
std::string block_key(std::string name) {
  name = upper(name);
  if (!name.empty() && name[0] == '*')
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name;
}

// An entity as both readers present it: its kind, its layer and the
// coordinates, sizes and angles that place and shape it.
struct Item {
  std::string kind;
  std::string layer;
  std::vector<double> values;
  // Twins: half a unit of the last digit written for each value (a DXF
  // writer may keep fewer digits than the drawing has).
  std::vector<double> written;
  std::string text() const {
    std::ostringstream out;
    out.precision(17);
    out << kind << " on " << layer << ":";
    for (double v : values) out << " " << v;
    return out.str();
  }
  bool operator<(const Item& o) const {
    if (kind != o.kind) return kind < o.kind;
    if (layer != o.layer) return layer < o.layer;
    // Rounded, so that values within the tolerance sort alike.
    for (size_t i = 0; i < std::min(values.size(), o.values.size()); ++i) {
      const float a = static_cast<float>(values[i]), b = static_cast<float>(o.values[i]);
      if (a != b) return a < b;
    }
    return values.size() < o.values.size();
  }
};
using Blocks = std::map<std::string, std::vector<Item>>;

void add(std::vector<double>& v, const CE_Point& p) { v.insert(v.end(), {p.x, p.y, p.z}); }

// What places and shapes a text, an attribute definition or an attribute:
// height, rotation, oblique angle, width factor, both alignments and, where
// the text is not left-aligned on its base line, its alignment point.
template <class Text>
void add_text(std::vector<double>& v, const Text& t, double rotation) {
  v.insert(v.end(), {t.height, rotation, t.oblique_angle, t.width_factor, double(t.horizontal),
                     double(t.vertical)});
  if (t.horizontal || t.vertical) v.insert(v.end(), {t.alignment.x, t.alignment.y});
}

std::string layer_name(int drawing, int index) {
  CE_TableEntry e;
  if (!CE_GetTableEntryByIndex(drawing, CE_TABLE_LAYER, index, &e)) return "?";
  return e.u.named.name;
}

// The names of the entity record types, as the DXF twins name them.
const char* kind_name(int type) {
  static const std::map<int, const char*> names = {
      {CE_ENT_LINE, "LINE"},
      {CE_ENT_POINT, "POINT"},
      {CE_ENT_CIRCLE, "CIRCLE"},
      {CE_ENT_SHAPE, "SHAPE"},
      {CE_ENT_TEXT, "TEXT"},
      {CE_ENT_ARC, "ARC"},
      {CE_ENT_TRACE, "TRACE"},
      {CE_ENT_SOLID, "SOLID"},
      {CE_ENT_INSERT, "INSERT"},
      {CE_ENT_ATTDEF, "ATTDEF"},
      {CE_ENT_ATTRIB, "ATTRIB"},
      {CE_ENT_SEQEND, "SEQEND"},
      {CE_ENT_POLYLINE, "POLYLINE"},
      {CE_ENT_VERTEX, "VERTEX"},
      {CE_ENT_3DFACE, "3DFACE"},
      {CE_ENT_DIMENSION, "DIMENSION"},
      {CE_ENT_VIEWPORT, "VIEWPORT"},
      {CE_ENT_MTEXT, "MTEXT"},
      {CE_ENT_3DSOLID, "3DSOLID"},
      {CE_ENT_BODY, "BODY"},
      {CE_ENT_REGION, "REGION"},
      {CE_ENT_SPLINE, "SPLINE"},
      {CE_ENT_RAY, "RAY"},
      {CE_ENT_XLINE, "XLINE"},
      {CE_ENT_MLINE, "MLINE"},
      {CE_ENT_TOLERANCE, "TOLERANCE"},
      {CE_ENT_LEADER, "LEADER"},
      {CE_ENT_OLEFRAME, "OLEFRAME"},
      {CE_ENT_LWPOLYLINE, "LWPOLYLINE"},
      {CE_ENT_IMAGE, "IMAGE"},
      {CE_ENT_HATCH, "HATCH"},
      {CE_ENT_PROXY, "PROXY"},
  };
  const auto found = names.find(type);
  return found == names.end() ? nullptr : found->second;
}

// Reads the entities of one block (the stream stands on its header) up to
// its ENDBLK into the items of the block's key. False when a read fails.
bool read_block(int drawing, Blocks& blocks, bool* ended_at_end) {
  std::vector<Item>* items = nullptr;
  Item* owner = nullptr;  // the INSERT or POLYLINE whose parts follow
  CE_Entity e;
  while (CE_GetNextEntity(drawing, &e)) {
    switch (e.type) {
      case 46:
      case CE_ENT_BLOCK:
        items = &blocks[block_key(e.u.block.name)];
        continue;
      case CE_ENT_ENDBLK: {
        int32_t position = -1;
        CE_GetEntityPosition(drawing, &position);
        if (ended_at_end) *ended_at_end = position == 0;
        return items != nullptr;
      }
      case CE_ENT_SEQEND:
        owner = nullptr;
        continue;
      case CE_ENT_ATTRIB:
      case CE_ENT_VERTEX:
        if (!owner) return false;
        owner->values[owner->kind == "INSERT" ? 7 : 1] += 1;
        if (e.type == CE_ENT_ATTRIB) {
          add(owner->values, e.u.attrib.insertion);
          add_text(owner->values, e.u.attrib, e.angle);
        } else {
          add(owner->values, e.u.vertex.point);
          owner->values.push_back(e.u.vertex.bulge);
        }
        continue;
      default:
        break;
    }
    if (!items) return false;
    Item it;
    const char* name = kind_name(e.type);
    it.kind = name ? name : "type " + std::to_string(e.type);
    it.layer = layer_name(drawing, e.layer);
    std::vector<double>& v = it.values;
    switch (e.type) {
      case CE_ENT_LINE:
        add(v, e.u.line.from);
        add(v, e.u.line.to);
        break;
      case CE_ENT_POINT:
        add(v, e.u.point.point);
        break;
      case CE_ENT_CIRCLE:
        add(v, e.u.circle.center);
        v.push_back(e.u.circle.radius_x);
        break;
      case CE_ENT_ARC:
        add(v, e.u.arc.center);
        v.insert(v.end(), {e.u.arc.radius_x, e.u.arc.start_angle, e.u.arc.end_angle});
        break;
      case CE_ENT_TEXT:
        add(v, e.u.text.insertion);
        add_text(v, e.u.text, e.angle);
        break;
      case CE_ENT_ATTDEF:
        add(v, e.u.attdef.insertion);
        add_text(v, e.u.attdef, e.angle);
        break;
      case CE_ENT_SHAPE:
        add(v, e.u.shape.insertion);
        v.push_back(e.u.shape.height);
        break;
      case CE_ENT_INSERT:
        add(v, e.u.insert.insertion);
        v.insert(v.end(), {e.u.insert.scale_x, e.u.insert.scale_y, e.u.insert.scale_z, e.angle, 0});
        break;
      case CE_ENT_SOLID:
      case CE_ENT_TRACE:
        for (const CE_Point& p : e.u.trace.corner) add(v, p);
        break;
      case CE_ENT_3DFACE:
        for (const CE_Point& p : e.u.face.corner) add(v, p);
        break;
      case CE_ENT_LWPOLYLINE: {
        const CE_EntLwPolyline& p = e.u.lwpolyline;
        v.push_back(p.numVertices);
        for (int i = 0; i < p.numVertices; ++i)
          v.insert(v.end(), {p.vertices[i].x, p.vertices[i].y, p.bulges ? p.bulges[i] : 0.0});
        break;
      }
      case CE_ENT_POLYLINE:
        v.insert(v.end(), {double(e.u.polyline.flags), 0});
        break;
      case CE_ENT_DIMENSION:
        add(v, e.u.dimension.p0);
        v.insert(v.end(),
                 {e.u.dimension.pMid.x, e.u.dimension.pMid.y, double(e.u.dimension.dim_type & 7)});
        break;
      case CE_ENT_MTEXT:
        add(v, e.u.mtext.insertion);
        v.push_back(e.u.mtext.height);
        break;
      case CE_ENT_LEADER:
        v.push_back(e.u.leader.nVertex);
        for (int i = 0; i < e.u.leader.nVertex; ++i) add(v, e.u.leader.lpVertices[i]);
        break;
      case CE_ENT_IMAGE:
        add(v, e.u.image.insertion);
        break;
      case CE_ENT_VIEWPORT: {
        const CE_EntViewport& p = e.u.viewport;
        v.insert(v.end(),
                 {(p.lower_left.x + p.upper_right.x) / 2, (p.lower_left.y + p.upper_right.y) / 2,
                  p.upper_right.x - p.lower_left.x, p.upper_right.y - p.lower_left.y});
        break;
      }
      default:
        break;
    }
    items->push_back(it);
    if (e.type == CE_ENT_INSERT || e.type == CE_ENT_POLYLINE) owner = &items->back();
  }
  return false;
}

// Every block of a drawing: model space and paper space from the first
// position, then each block by its index.
Blocks dwg_blocks(const std::string& path) {
  Blocks blocks;
  const int drawing = CE_Open(path.c_str(), CE_OPEN_READ);
  if (!drawing) return blocks;
  int32_t position = 0;
  bool ended = false;
  EXPECT_EQ(CE_GetFirstEntityPosition(drawing, &position), 1);
  EXPECT_TRUE(read_block(drawing, blocks, nullptr)) << path;
  EXPECT_TRUE(read_block(drawing, blocks, &ended)) << path;
  EXPECT_TRUE(ended) << path << ": the stream ends behind *PAPER_SPACE";
  for (int i = 0; i < CE_GetNumTableEntries(drawing, CE_TABLE_BLOCK); ++i) {
    EXPECT_EQ(CE_FindBlockByIndex(drawing, i), 1);
    EXPECT_TRUE(read_block(drawing, blocks, nullptr)) << path << " block " << i;
  }
  CE_Close(drawing);
  return blocks;
}

// The same as python3-ezdxf reads them from a DXF file.
Blocks ezdxf_blocks(const std::string& dxf) {
  const std::string out = dxftest::scratch_name("twin.txt");
  const int status = dxftest::run_python(R"(
import sys, math, ezdxf
d = ezdxf.readfile(sys.argv[1])
R = math.radians
def p3(v): return [v[0], v[1], v[2] if len(v) > 2 else 0.0]
def text(a):
    h, w = a.get('halign', 0), a.get('valign', 0)
    v = [a.height, R(a.get('rotation', 0)), R(a.get('oblique', 0)), a.get('width', 1), h, w]
    return v + list(a.get('align_point', a.insert))[:2] if h or w else v
for b in d.blocks:
    for e in b:
        t = e.dxftype(); a = e.dxf; v = []
        if t == 'LINE': v = p3(a.start) + p3(a.end)
        elif t == 'POINT': v = p3(a.location)
        elif t == 'CIRCLE': v = p3(a.center) + [a.radius]
        elif t == 'ARC': v = p3(a.center) + [a.radius, R(a.start_angle), R(a.end_angle)]
        elif t in ('TEXT', 'ATTDEF'): v = p3(a.insert) + text(a)
        elif t == 'SHAPE': v = p3(a.insert) + [a.size]
        elif t == 'INSERT':
            v = p3(a.insert) + [a.xscale, a.yscale, a.zscale, R(a.rotation), len(e.attribs)]
            for x in e.attribs: v += p3(x.dxf.insert) + text(x.dxf)
        elif t in ('SOLID', 'TRACE', '3DFACE'): v = sum((p3(a.get('vtx%d' % i)) for i in range(4)), [])
        elif t == 'LWPOLYLINE':
            pts = e.get_points('xyb'); v = [len(pts)] + [c for p in pts for c in p]
        elif t == 'POLYLINE':
            v = [a.flags, len(e.vertices)]
            for x in e.vertices: v += p3(x.dxf.location) + [x.dxf.get('bulge', 0)]
        elif t == 'DIMENSION': v = p3(a.defpoint) + list(a.text_midpoint)[:2] + [a.dimtype & 7]
        elif t == 'MTEXT': v = p3(a.insert) + [a.char_height]
        elif t == 'LEADER':
            v = [len(e.vertices)]
            for x in e.vertices: v += p3(x)
        elif t == 'IMAGE': v = p3(a.insert)
        elif t == 'VIEWPORT': v = list(a.center)[:2] + [a.width, a.height]
        elif t == 'ELLIPSE' and abs(a.end_param - a.start_param - 2 * math.pi) < 1e-9:
            t = 'CIRCLE'; v = p3(a.center) + [a.major_axis.magnitude]
        elif t in ('MULTILEADER', 'ACAD_PROXY_ENTITY', 'PDFUNDERLAY'): t = 'PROXY'
        elif t == 'HELIX': t = 'SPLINE'
        print('\t'.join([b.name, t, a.layer] + [repr(float(x)) for x in v]))
)",
                                         {dxf}, out);
  Blocks blocks;
  EXPECT_EQ(status, 0) << dxftest::python_errors();
  std::ifstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
    if (f.size() < 3) continue;
    Item it{f[1], f[2], {}, {}};
    for (size_t i = 3; i < f.size(); ++i) {
      it.values.push_back(std::stod(f[i]));
      const size_t dot = f[i].find('.');
      const size_t end = f[i].find_first_of("eE");
      const int decimals = dot == std::string::npos || end != std::string::npos
                               ? 0
                               : static_cast<int>(f[i].size() - dot - 1);
      it.written.push_back(decimals > 0 && decimals < 9 ? 0.5 * std::pow(10.0, -decimals) : 0);
    }
    blocks[block_key(f[0])].push_back(it);
  }
  return blocks;
}

// Within 1e-9 relative, or the precision the twin was written with.
bool close_to(double a, double b, double written) {
  return std::fabs(a - b) <= std::max(1e-9 * std::max(1.0, std::fabs(b)), written * 1.000001);
}

void expect_same(const std::string& name, std::vector<Item> ours, std::vector<Item> twin) {
  std::sort(ours.begin(), ours.end());
  std::sort(twin.begin(), twin.end());
  ASSERT_EQ(ours.size(), twin.size()) << name;
  for (size_t i = 0; i < ours.size(); ++i) {
    const Item& a = ours[i];
    const Item& b = twin[i];
    bool same = a.kind == b.kind && a.layer == b.layer && a.values.size() == b.values.size();
    for (size_t k = 0; same && k < a.values.size(); ++k)
      same = close_to(a.values[k], b.values[k], b.written[k]);
    EXPECT_TRUE(same) << name << "\n  ours: " << a.text() << "\n  twin: " << b.text();
  }
}

class Dwg13WalkCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_corpus()) GTEST_SKIP() << "no drawing corpus at " << corpus();
    ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  }
  void TearDown() override { CE_UnloadLibrary(); }
};

}  // namespace

TEST_F(Dwg13WalkCorpus, EntitiesAgreeWithTheDxfTwins) {
  if (!dxftest::have_ezdxf()) GTEST_SKIP() << "no python3-ezdxf";
  for (const dwg13test::Twin& t : dwg13test::kTwins) {
    const Blocks ours = dwg_blocks(corpus() + "/" + t.dwg);
    const Blocks twin = ezdxf_blocks(corpus() + "/" + t.dxf);
    ASSERT_FALSE(ours.empty()) << t.dwg;
    ASSERT_FALSE(twin.empty()) << t.dxf;
    for (const auto& [name, items] : twin) {
      const auto found = ours.find(name);
      if (found == ours.end()) {
        EXPECT_TRUE(t.converted && name[0] == '_') << t.dwg << " lacks block " << name;
        continue;
      }
      expect_same(std::string(t.dwg) + " " + name, found->second, items);
    }
    for (const auto& [name, items] : ours)
      EXPECT_TRUE(twin.count(name) || items.empty()) << t.dxf << " lacks block " << name;
  }
}

namespace {

// The entities of the whole drawing counted by kind ("ARC 1, LINE 2"),
// from the first position and from every block; the block headers, BLOCK
// and ENDBLK entities are counted apart. Reads that fail and records of
// no kind are counted as "failed" and "none".
std::string kind_counts(int drawing, int* structure) {
  std::map<std::string, int> counts;
  auto read_to_endblk = [&](bool whole) {
    CE_Entity e;
    for (int guard = 0; guard < 100000; ++guard) {
      int32_t position = 0;
      CE_GetEntityPosition(drawing, &position);
      if (position == 0) return;
      if (!CE_GetNextEntity(drawing, &e)) {
        ++counts["failed"];
        return;
      }
      if (e.type == 46 || e.type == CE_ENT_BLOCK || e.type == CE_ENT_ENDBLK) {
        ++*structure;
        if (e.type == CE_ENT_ENDBLK && !whole) return;
        continue;
      }
      const char* name = kind_name(e.type);
      ++counts[name ? name : "none"];
    }
  };
  int32_t position = 0;
  CE_GetFirstEntityPosition(drawing, &position);
  read_to_endblk(true);
  for (int i = 0; i < CE_GetNumTableEntries(drawing, CE_TABLE_BLOCK); ++i)
    if (CE_FindBlockByIndex(drawing, i)) read_to_endblk(false);
  std::string out;
  for (const auto& [name, n] : counts)
    out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
  return out;
}

}  // namespace

TEST_F(Dwg13WalkCorpus, EveryDrawingWalksToItsEnd) {
  struct Drawing {
    const char* path;
    const char* kinds;
    int blocks;  // block definitions besides the two spaces
  };
  const Drawing drawings[] = {
      {"dwg/example_r13.dwg",
       "3DFACE 2, 3DSOLID 1, ARC 5, ATTDEF 3, ATTRIB 2, CIRCLE 2, DIMENSION 9, INSERT 12, LINE "
       "1367, MLINE 1, MTEXT 19, POINT 46, POLYLINE 13, PROXY 5, RAY 1, REGION 2, SEQEND 15, SOLID "
       "16, SPLINE 2, TEXT 2, TOLERANCE 1, VERTEX 3725, VIEWPORT 2, XLINE 1",
       16},
      {"dwg/r14/Constraints.dwg", "CIRCLE 1, LINE 1", 1},
      {"dwg/r14/Leader.dwg", "IMAGE 5, LEADER 1, LINE 4, LWPOLYLINE 1, MTEXT 1, PROXY 1", 2},
      {"dwg/r14/v.dwg", "LINE 16, TEXT 1", 0},
      {"dwg/sample_2000.dwg", "CIRCLE 1, LINE 3, LWPOLYLINE 1, TEXT 1", 1},
      {"dwg/2000/Arc.dwg", "ARC 1", 1},
      {"dwg/2000/Cone.dwg", "3DSOLID 1", 1},
      {"dwg/2000/Constraints.dwg", "CIRCLE 1, LINE 1", 1},
      {"dwg/2000/ConstructionLine.dwg", "XLINE 1", 1},
      {"dwg/2000/Donut.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2000/Ellipse.dwg", "CIRCLE 1", 1},
      {"dwg/2000/Helix.dwg", "SPLINE 1", 1},
      {"dwg/2000/Leader.dwg", "IMAGE 5, LEADER 1, LINE 4, LWPOLYLINE 1, MTEXT 1, PROXY 1", 2},
      {"dwg/2000/Line.dwg", "LINE 1", 1},
      {"dwg/2000/Multiline.dwg", "MLINE 1", 1},
      {"dwg/2000/Point.dwg", "POINT 1", 1},
      {"dwg/2000/PolyLine2D.dwg", "LINE 4, POLYLINE 2, SEQEND 2, VERTEX 4, VIEWPORT 7", 9},
      {"dwg/2000/PolyLine3D.dwg", "POLYLINE 1, SEQEND 1, VERTEX 6", 1},
      {"dwg/2000/Polygon.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2000/Polyline.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2000/RAY.dwg", "RAY 1", 1},
      {"dwg/2000/Spline.dwg", "SPLINE 1", 1},
      {"dwg/2000/Text.dwg", "MTEXT 1", 1},
      {"dwg/2000/circle.dwg", "CIRCLE 1", 1},
      {"dwg/2000/entities-2d.dwg",
       "ARC 1, ATTDEF 2, ATTRIB 1, CIRCLE 1, DIMENSION 1, INSERT 2, LINE 5, LWPOLYLINE 1, POINT 4, "
       "SEQEND 1, SHAPE 1, SOLID 3, TEXT 1, TRACE 1",
       4},
      {"dwg/2000/entities-3d.dwg",
       "3DFACE 1, ARC 1, ATTDEF 2, ATTRIB 1, CIRCLE 1, DIMENSION 1, INSERT 2, LINE 5, LWPOLYLINE "
       "1, POINT 4, SEQEND 1, SHAPE 1, SOLID 3, TEXT 1, TRACE 1",
       4},
      {"dwg/2004/Arc.dwg", "ARC 1", 1},
      {"dwg/2004/Constraints.dwg", "CIRCLE 1, LINE 1", 1},
      {"dwg/2004/ConstructionLine.dwg", "XLINE 1", 1},
      {"dwg/2004/Donut.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2004/Ellipse.dwg", "CIRCLE 1", 1},
      {"dwg/2004/Helix.dwg", "SPLINE 1", 1},
      {"dwg/2004/Leader.dwg", "IMAGE 5, LEADER 1, LINE 4, LWPOLYLINE 1, MTEXT 1, PROXY 1", 2},
      {"dwg/2004/Line.dwg", "LINE 1", 1},
      {"dwg/2004/Multiline.dwg", "MLINE 1", 1},
      {"dwg/2004/Point.dwg", "POINT 1", 1},
      {"dwg/2004/PolyLine3D.dwg", "POLYLINE 1, SEQEND 1, VERTEX 6", 1},
      {"dwg/2004/Polygon.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2004/Polyline.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2004/RAY.dwg", "RAY 1", 1},
      {"dwg/2004/Spline.dwg", "SPLINE 1", 1},
      {"dwg/2004/Text.dwg", "MTEXT 1", 1},
      {"dwg/2004/circle.dwg", "CIRCLE 1", 1},
      {"dwg/2004/HatchG.dwg", "HATCH 2, LWPOLYLINE 2", 1},
      {"dwg/2004/Underlay.dwg", "PROXY 3", 1},
      {"dwg/2007/Arc.dwg", "ARC 1", 1},
      {"dwg/2007/Constraints.dwg", "CIRCLE 1, LINE 1", 1},
      {"dwg/2007/ConstructionLine.dwg", "XLINE 1", 1},
      {"dwg/2007/Donut.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2007/Ellipse.dwg", "CIRCLE 1", 1},
      {"dwg/2007/Helix.dwg", "SPLINE 1", 1},
      {"dwg/2007/Leader.dwg", "IMAGE 5, LEADER 1, LINE 4, LWPOLYLINE 1, MTEXT 1, PROXY 1", 2},
      {"dwg/2007/Line.dwg", "LINE 1", 1},
      {"dwg/2007/Multiline.dwg", "MLINE 1", 1},
      {"dwg/2007/Point.dwg", "POINT 1", 1},
      {"dwg/2007/PolyLine3D.dwg", "POLYLINE 1, SEQEND 1, VERTEX 6", 1},
      {"dwg/2007/Polygon.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2007/Polyline.dwg", "LWPOLYLINE 1", 1},
      {"dwg/2007/RAY.dwg", "RAY 1", 1},
      {"dwg/2007/Spline.dwg", "SPLINE 1", 1},
      {"dwg/2007/Text.dwg", "MTEXT 1", 1},
      {"dwg/2007/circle.dwg", "CIRCLE 1", 1},
  };
  for (const Drawing& d : drawings) {
    const int drawing = CE_Open((corpus() + "/" + d.path).c_str(), CE_OPEN_READ);
    ASSERT_GT(drawing, 0) << d.path;
    int structure = 0;
    EXPECT_EQ(kind_counts(drawing, &structure), d.kinds) << d.path;
    // Every block gives its header, BLOCK and ENDBLK once, the spaces too.
    const int blocks = CE_GetNumTableEntries(drawing, CE_TABLE_BLOCK);
    EXPECT_EQ(blocks, d.blocks) << d.path;
    EXPECT_EQ(structure, 3 * (blocks + 2)) << d.path;
    CE_Close(drawing);
  }
}

namespace {

// Reads everything a caller can read of a drawing: every stream to its end
// and the preview. The number of records read.
int read_everything(int drawing) {
  int records = 0;
  CE_Entity e;
  auto stream = [&] {
    // A stream never yields more records than the drawing has objects.
    for (int guard = 0; guard < 10000 && CE_GetNextEntity(drawing, &e); ++guard) ++records;
  };
  int32_t position = 0;
  if (CE_GetFirstEntityPosition(drawing, &position)) stream();
  for (int i = 0; i < CE_GetNumTableEntries(drawing, CE_TABLE_BLOCK); ++i)
    if (CE_FindBlockByIndex(drawing, i)) stream();
  for (int kind : {2, 3})
    if (void* image = CE_GetPreview(drawing, kind)) GlobalFree(image);
  return records;
}

}  // namespace

TEST_F(Dwg13WalkCorpus, RandomBitFlipsNeverCrashTheWalk) {
  // One drawing of each object layout; the flips fall among its objects,
  // where the decoders read.
  struct Case {
    const char* path;
    int flips;
  };
  const Case cases[] = {{"dwg/2000/entities-2d.dwg", 1000}, {"dwg/r14/v.dwg", 300}};
  const std::string copy = fs::absolute(dxftest::scratch_name("flipped.dwg")).string();
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (const Case& k : cases) {
    const std::vector<uint8_t> original = read_bytes(corpus() + "/" + k.path);
    ASSERT_GT(original.size(), 1000u);
    int32_t map_offset = 0;
    std::memcpy(&map_offset, original.data() + 25 + 9 * 2 + 1, 4);
    ASSERT_GT(map_offset, 0x100);
    int opened = 0, records = 0;
    for (int i = 0; i < k.flips; ++i) {
      std::vector<uint8_t> flipped = original;
      flipped[0x100 + next() % (map_offset - 0x100)] ^= static_cast<uint8_t>(1u << (next() % 8));
      write_bytes(copy, flipped);
      if (const int drawing = CE_Open(copy.c_str(), CE_OPEN_READ)) {
        ++opened;
        records += read_everything(drawing);
        EXPECT_EQ(CE_Close(drawing), 1);
      }
    }
    // Most damaged copies still open and read.
    EXPECT_GT(opened, k.flips / 2) << k.path;
    EXPECT_GT(records, opened) << k.path;
  }
  fs::remove(copy);
}

TEST_F(Dwg13WalkCorpus, BitmapPreviewsDecodeInAnImageLibrary) {
  if (dxftest::run_python("import PIL", {}) != 0) GTEST_SKIP() << "no python3-pil";
  struct Case {
    const char* path;
    int width, height;
  };
  const Case cases[] = {{"dwg/example_r13.dwg", 216, 140},
                        {"dwg/r14/Leader.dwg", 184, 140},
                        {"dwg/2000/entities-2d.dwg", 180, 92}};
  for (const Case& k : cases) {
    const int drawing = CE_Open((corpus() + "/" + k.path).c_str(), CE_OPEN_READ);
    ASSERT_GT(drawing, 0);
    int32_t before = 0, after = 0;
    CE_GetEntityPosition(drawing, &before);
    void* image = CE_GetPreview(drawing, 2);
    CE_GetEntityPosition(drawing, &after);
    EXPECT_EQ(before, after) << "the stream stays where it was";
    // These drawings hold a bitmap and no metafile; kind 1 is no image.
    EXPECT_EQ(CE_GetPreview(drawing, 3), nullptr);
    EXPECT_EQ(CE_GetPreview(drawing, 1), nullptr);
    CE_Close(drawing);
    ASSERT_NE(image, nullptr) << k.path;
    const SIZE_T size = GlobalSize(image);
    const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(image));
    ASSERT_GT(size, 54u);
    uint32_t stated = 0;
    std::memcpy(&stated, bytes + 2, 4);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(stated, size);
    const std::string bmp = dxftest::scratch_name("preview.bmp");
    write_bytes(bmp, std::vector<uint8_t>(bytes, bytes + size));
    GlobalUnlock(image);
    GlobalFree(image);
    const std::string out = dxftest::scratch_name("preview.txt");
    ASSERT_EQ(dxftest::run_python("import sys\nfrom PIL import Image\n"
                                  "i = Image.open(sys.argv[1]); i.load()\n"
                                  "print(i.size[0], i.size[1], len(set(i.getdata())) > 1)\n",
                                  {bmp}, out),
              0)
        << dxftest::python_errors();
    std::ifstream in(out);
    int width = 0, height = 0;
    std::string drawn;
    in >> width >> height >> drawn;
    EXPECT_EQ(width, k.width) << k.path;
    EXPECT_EQ(height, k.height) << k.path;
    EXPECT_EQ(drawn, "True") << k.path;
  }
}

TEST_F(Dwg13WalkCorpus, SolidsGiveTheirAcisData) {
  struct Case {
    const char* path;
    int type;
    const char* first_line;
  };
  const Case cases[] = {{"dwg/2000/Cone.dwg", CE_ENT_3DSOLID, "400 27 1 0"},
                        {"dwg/example_r13.dwg", CE_ENT_REGION, "106 26 1 0"}};
  const std::string sat = fs::absolute(dxftest::scratch_name("solid.sat")).string();
  for (const Case& k : cases) {
    const int drawing = CE_Open((corpus() + "/" + k.path).c_str(), CE_OPEN_READ);
    ASSERT_GT(drawing, 0);
    int32_t position = 0;
    CE_GetFirstEntityPosition(drawing, &position);
    CE_Entity e, line = {};
    bool found = false;
    while (!found && CE_GetNextEntity(drawing, &e)) {
      if (e.type == CE_ENT_LINE || e.type == CE_ENT_ARC) line = e;
      found = e.type == k.type;
    }
    ASSERT_TRUE(found) << k.path;
    fs::remove(sat);
    const int written = CE_ACISOut(drawing, e.handle[0], e.handle[1], sat.c_str());
    ASSERT_GT(written, 100) << k.path;
    EXPECT_EQ(static_cast<uintmax_t>(written), fs::file_size(sat));
    std::ifstream in(sat);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind(k.first_line, 0), 0u) << first;
    // Other entities and unknown handles give nothing, and no file.
    fs::remove(sat);
    EXPECT_EQ(CE_ACISOut(drawing, line.handle[0], line.handle[1], sat.c_str()), 0);
    EXPECT_EQ(CE_ACISOut(drawing, 0xFFFFFF, 0, sat.c_str()), 0);
    EXPECT_FALSE(fs::exists(sat));
    // Reading goes on as before.
    EXPECT_EQ(CE_GetEntityByHandle(drawing, e.handle[0], e.handle[1], &line), 1);
    EXPECT_EQ(line.type, k.type);
    CE_Close(drawing);
  }
}

TEST_F(Dwg13WalkCorpus, BlocksByNameAndAttributeOwners) {
  const int drawing = CE_Open((corpus() + "/dwg/2000/entities-2d.dwg").c_str(), CE_OPEN_READ);
  ASSERT_GT(drawing, 0);
  // Names are compared exactly.
  EXPECT_EQ(CE_FindBlockByName(drawing, "block2"), 0);
  ASSERT_EQ(CE_FindBlockByName(drawing, "BLOCK2"), 1);
  CE_Entity e;
  ASSERT_EQ(CE_GetNextEntity(drawing, &e), 1);
  EXPECT_EQ(e.type, 46);
  EXPECT_STREQ(e.u.block.name, "BLOCK2");
  // The ATTRIB of the model space names the block of its INSERT, whose
  // position is its owner's.
  int32_t position = 0, insert = 0;
  CE_GetFirstEntityPosition(drawing, &position);
  bool found = false;
  while (!found && CE_GetNextEntity(drawing, &e)) {
    if (e.type == CE_ENT_INSERT) insert = e.position;
    found = e.type == CE_ENT_ATTRIB;
  }
  ASSERT_TRUE(found);
  EXPECT_STREQ(e.u.attrib.Set, "BLOCK2");
  EXPECT_STREQ(e.u.attrib.tag, "ATTR2");
  EXPECT_EQ(CE_GetAttribOwnerPosition(drawing, &e), insert);
  CE_Close(drawing);
}
