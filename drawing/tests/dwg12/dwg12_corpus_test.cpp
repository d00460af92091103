// The public DWG drawings of releases 1.x to 12: identification, complete
// walks, agreement with the DXF files that the same program saved of the
// same drawings (read by python3-ezdxf and, where it opens them, by this
// library's DXF reader), cut files, and edited and saved copies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/library.h"
#include "dwg12_writer.h"
#include "dwgacc.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// NYX_CORPUS_DIR in the environment names the corpus for builds outside the
// project's usual place.
fs::path corpus() {
  // A variable that is set but empty counts as unset, so `NYX_CORPUS_DIR=` still leads to the path
  // built in at compile time.
  const char* moved = std::getenv("NYX_CORPUS_DIR");
  return fs::path(moved && *moved ? moved : NYX_CORPUS_DIR);
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on without its corpus.
#define REQUIRE_CORPUS()                                                          \
  if (!fs::is_directory(corpus() / "dwg")) GTEST_SKIP() << "no corpus at " << corpus()

// A corpus folder and the release its drawings must be identified as. The code is compared with
// the upper 16 bits of what CE_Identify returns.
struct Folder {
  const char* name;
  int version_code;
};
constexpr Folder kFolders[] = {{"r1.4", 0x0100}, {"r2.10", 0x0205}, {"r2.6", 0x0206},
                               {"r9", 0x0900},   {"r10", 0x0A00},   {"r11", 0x0C00}};

// Returns the folder's .dwg files, or an empty list when the folder does not exist. Directory
// iteration has no defined order, so the list is sorted to make the failures of two runs come in
// the same order.
std::vector<fs::path> drawings_of(const char* folder) {
  std::vector<fs::path> files;
  const fs::path dir = corpus() / "dwg" / folder;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".dwg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Loads the library before each test and unloads it afterwards. The ASSERT in SetUp keeps a test
// body from running when the load fails.
class Library : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1); }
  void TearDown() override { CE_UnloadLibrary(); }
};

// --- canonical lines ---------------------------------------------------------
// One line per entity: "TYPE;layer;numbers;texts", numbers comma-separated.
// Both sides (this library and the twin's reader) write the same form.

std::string number(double v) {
  char text[40];
  // Values that are nearly zero are written as "0", so that "-0" or a remainder such as 1e-17 does
  // not differ from a plain zero. The script's num() applies the same threshold and format:
  // 1234567.891234 becomes 1234567.89 on both sides.
  std::snprintf(text, sizeof text, "%.9g", std::fabs(v) < 5e-10 ? 0.0 : v);
  return text;
}

// The third field always holds the numbers, even when there are none, because same_line treats the
// field at index 2 as numeric. LINE-like input such as ("TEXT", "0", {1, 2.5}, {"ab"}) gives
// "TEXT;0;1,2.5;ab", and ("OTHER", "", {}) gives "OTHER;;".
std::string line(const std::string& type, const std::string& layer,
                 std::initializer_list<double> numbers,
                 std::initializer_list<std::string> texts = {}) {
  std::string out = type + ";" + layer + ";";
  bool first = true;
  for (double v : numbers) {
    if (!first) out += ",";
    out += number(v);
    first = false;
  }
  for (const std::string& t : texts) out += ";" + t;
  return out;
}

double degrees(double radians) {
  double d = radians * 180.0 / kPi;
  // A full turn and no turn are the same direction: 2π becomes 360 and then 0, as the script's
  // ang() also writes it. Other angles are left as they are.
  if (std::fabs(d - 360.0) < 1e-9) d = 0;
  return d;
}

// When the table has no such entry, the index itself becomes the name, so layer 3 is "3". That
// matches the release 1.x twin, whose layer is the text after the comma.
std::string layer_name(int drawing, int index) {
  CE_TableEntry entry;
  // Release 1.x layers are numbers without a table.
  if (!CE_GetTableEntryByIndex(drawing, CE_TABLE_LAYER, index, &entry)) return std::to_string(index);
  return entry.u.layer.name;
}

// A failed lookup gives "?", which lets the walk go on and shows up as a difference when the lines
// are compared.
std::string block_name(int drawing, int index) {
  CE_TableEntry entry;
  if (!CE_GetTableEntryByIndex(drawing, CE_TABLE_BLOCK, index, &entry)) return "?";
  return entry.u.block.name;
}

// Anonymous block names carry their number only in DXF files.
std::string plain_block_name(std::string name) {
  // "*D12" becomes "*D". The size limit keeps the star and one more character, and the cast is
  // needed because isdigit is undefined for negative char values.
  if (!name.empty() && name[0] == '*')
    while (name.size() > 2 && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name;
}

// Expands to three list elements, so a point can stand inside a braced list of numbers. The
// argument is evaluated three times and should have no side effects.
#define P(p) (p).x, (p).y, (p).z

// Lines of one record, and of the attributes of an INSERT read through the
// attribute calls; checks the owner of each attribute on the way.
void add_lines(int d, const CE_Entity& e, std::vector<std::string>* out) {
  const std::string layer = layer_name(d, e.layer);
  // The order and number of values in each case are a contract with emit() in the script and with
  // r1_twin_lines. A value added or moved here must change there too, or the lines no longer
  // agree.
  switch (e.type) {
    case CE_ENT_LINE: out->push_back(line("LINE", layer, {P(e.u.line.from), P(e.u.line.to)})); break;
    case CE_ENT_POINT: out->push_back(line("POINT", layer, {P(e.u.point.point)})); break;
    case CE_ENT_CIRCLE:
      out->push_back(line("CIRCLE", layer, {P(e.u.circle.center), e.u.circle.radius_x}));
      break;
    case CE_ENT_ARC:
      out->push_back(line("ARC", layer, {P(e.u.arc.center), e.u.arc.radius_x,
                                         degrees(e.u.arc.start_angle), degrees(e.u.arc.end_angle)}));
      break;
    case CE_ENT_TEXT:
      // Nine numbers: insertion point (3), height, rotation, horizontal alignment, alignment point
      // (3). The release 1.x reader fills the last five with zeros to reach the same count.
      out->push_back(line("TEXT", layer,
                          {P(e.u.text.insertion), e.u.text.height, degrees(e.angle),
                           double(e.u.text.horizontal), P(e.u.text.alignment)},
                          {e.u.text.text}));
      break;
    case CE_ENT_SHAPE:
      out->push_back(line("SHAPE", layer, {P(e.u.shape.insertion), e.u.shape.height, degrees(e.angle)}));
      break;
    case CE_ENT_TRACE:
    case CE_ENT_SOLID:
      // Both kinds are read through the trace member of the union; only the name written in front
      // differs.
      out->push_back(line(e.type == CE_ENT_TRACE ? "TRACE" : "SOLID", layer,
                          {P(e.u.trace.corner[0]), P(e.u.trace.corner[1]), P(e.u.trace.corner[2]),
                           P(e.u.trace.corner[3])}));
      break;
    case CE_ENT_3DFACE:
      out->push_back(line("3DFACE", layer,
                          {P(e.u.face.corner[0]), P(e.u.face.corner[1]), P(e.u.face.corner[2]),
                           P(e.u.face.corner[3])}));
      break;
    case CE_ENT_ATTDEF:
      out->push_back(line("ATTDEF", layer, {P(e.u.attdef.insertion), e.u.attdef.height},
                          {e.u.attdef.tag, e.u.attdef.value.text, e.u.attdef.prompt}));
      break;
    case CE_ENT_DIMENSION: {
      // The line has 21 numbers: p0 (3), pMid (2), pClone (3), the four definition points (12) and
      // the type (1). Only x and y of pMid are taken, and the script likewise leaves out the z of
      // text_midpoint.
      const CE_EntDimension& m = e.u.dimension;
      out->push_back(line("DIMENSION", layer,
                          {P(m.p0), m.pMid.x, m.pMid.y, P(m.pClone), P(m.pDef1), P(m.pDef2),
                           P(m.pDef3), P(m.pDef4), double(m.dim_type)}));
      break;
    }
    // Only the flags stand here. The vertices are records of their own in the walk and give the
    // VERTEX lines that follow, in the order the script prints them after their polyline.
    case CE_ENT_POLYLINE: out->push_back(line("POLYLINE", layer, {double(e.u.polyline.flags)})); break;
    case CE_ENT_VERTEX: out->push_back(line("VERTEX", layer, {P(e.u.vertex.point)})); break;
    case CE_ENT_INSERT: {
      const CE_EntInsert& i = e.u.insert;
      // Eleven numbers: insertion point, three scales, rotation, column and row counts, two
      // spacings. The block goes in by name, not index, since the twin knows it by name only.
      out->push_back(line("INSERT", layer,
                          {P(i.insertion), i.scale_x, i.scale_y, i.scale_z, degrees(e.angle),
                           double(i.columns), double(i.rows), i.column_spacing, i.row_spacing},
                          {plain_block_name(block_name(d, i.block))}));
      // Attributes are fetched by the position of their INSERT, which tests those calls along with
      // the walk. Their lines follow the INSERT line directly, as in the script.
      const int count = CE_GetNumAttribsByPosition(d, e.position);
      for (int k = 0; k < count; ++k) {
        CE_Entity a;
        // A failing ASSERT leaves only add_lines, and the caller's walk continues. ASSERT also
        // needs a function returning void, which is why the lines go out through a pointer.
        ASSERT_EQ(CE_GetAttribByPosition(d, e.position, k, &a), 1);
        ASSERT_EQ(a.type, CE_ENT_ATTRIB);
        EXPECT_EQ(CE_GetAttribOwnerPosition(d, &a), e.position) << a.u.attrib.tag;
        EXPECT_EQ(std::string(a.u.attrib.Set), block_name(d, i.block));
        out->push_back(line("ATTRIB", layer_name(d, a.layer), {P(a.u.attrib.insertion)},
                            {a.u.attrib.tag, a.u.attrib.value.text}));
      }
      break;
    }
    case CE_ENT_BLOCK:
    case CE_ENT_ENDBLK:
    case CE_ENT_SEQEND:
    case CE_ENT_ATTRIB:
      break;  // ATTRIBs come with their INSERT
    // The line holds the entity's place. Lists are compared by index, so leaving it out would
    // shift the lines behind it and report them too; the script prints the same line for types it
    // does not list.
    default: out->push_back(line("OTHER", "", {})); break;  // kinds without a record of their own
  }
}

// The entity section and every block definition of an open drawing. With
// end_of_walk the position where each walk stopped is reported.
std::vector<std::string> canonical(int d, std::vector<int32_t>* end_of_walk = nullptr) {
  std::vector<std::string> out;
  out.push_back("SECTION;ENTITIES");
  int32_t position = 0;
  CE_Entity e;
  // The callers each pass a drawing they have just opened. If this call fails, the entity section
  // contributes only its heading and no end position is recorded.
  if (CE_GetFirstEntityPosition(d, &position)) {
    while (CE_GetNextEntity(d, &e))
      if (!(e.flags & CE_FLAG_DELETED)) add_lines(d, e, &out);
    // CE_GetNextEntity returning zero ends the loop whatever the cause, so the position reached is
    // handed out for the caller to compare with the section's real end. Only this walk reports
    // one; the block walks below do not.
    if (end_of_walk && CE_GetEntityPosition(d, &position)) end_of_walk->push_back(position);
  }
  for (int b = 0; b < CE_GetNumTableEntries(d, CE_TABLE_BLOCK); ++b) {
    out.push_back("BLOCK;" + plain_block_name(block_name(d, b)));
    // On success the reading position stands at the block's definition, so the CE_GetNextEntity
    // calls below read that block until its ENDBLK.
    if (!CE_FindBlockByIndex(d, b)) {
      out.push_back("NOT FOUND");
      continue;
    }
    // The count bounds the walk, so a definition whose ENDBLK is never reached ends in a mismatch
    // instead of a test that does not return.
    for (int guard = 0; guard < 100000 && CE_GetNextEntity(d, &e); ++guard) {
      if (e.type == CE_ENT_ENDBLK) break;
      if (!(e.flags & CE_FLAG_DELETED)) add_lines(d, e, &out);
    }
  }
  return out;
}

std::vector<std::string> canonical_of(const std::string& path) {
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  // One marker line stands for a drawing that could not be opened. The twin test looks for it to
  // tell an unopened DXF file from one that reads differently.
  if (!d) return {"NOT OPENED"};
  std::vector<std::string> lines = canonical(d);
  CE_Close(d);
  return lines;
}

// Lines compare field by field, numbers within the precision DXF files keep.
bool same_line(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s, char c) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, c)) parts.push_back(part);
    // getline does not deliver an empty last field, so it is added here: "OTHER;;" splits into
    // "OTHER", "" and "", and its empty number field is still at index 2.
    if (!s.empty() && s.back() == c) parts.push_back("");
    return parts;
  };
  const auto fa = split(a, ';'), fb = split(b, ';');
  if (fa.size() != fb.size()) return false;
  for (size_t i = 0; i < fa.size(); ++i) {
    // Type, layer and texts must be equal character for character. A ';' within a text only makes
    // further fields, on both sides alike.
    if (i != 2) {
      if (fa[i] != fb[i]) return false;
      continue;
    }
    const auto na = split(fa[i], ','), nb = split(fb[i], ',');
    if (na.size() != nb.size()) return false;
    // The tolerance is absolute: 1 and 1.000001 agree, 1 and 1.000003 do not.
    for (size_t k = 0; k < na.size(); ++k)
      if (std::fabs(std::atof(na[k].c_str()) - std::atof(nb[k].c_str())) > 2e-6) return false;
  }
  return true;
}

void expect_same(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  // Running to the longer length makes surplus lines on either side show up against "(none)".
  const size_t n = std::max(ours.size(), theirs.size());
  // One missing line shifts the lines behind it and makes them differ as well, so reporting stops
  // after five; the first report is the one to look at.
  int reported = 0;
  for (size_t i = 0; i < n && reported < 5; ++i) {
    const std::string a = i < ours.size() ? ours[i] : "(none)";
    const std::string b = i < theirs.size() ? theirs[i] : "(none)";
    if (same_line(a, b)) continue;
    ADD_FAILURE() << "line " << i << "\n  dwg: " << a << "\n  dxf: " << b;
    ++reported;
  }
}

// --- the twin read by ezdxf ----------------------------------------------------

const char* kEzdxfScript = R"PY(
import sys, math
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
def num(v):
    if abs(v) < 5e-10: v = 0.0
    return '%.9g' % v
def out(t, layer, nums, texts=()):
    print(';'.join([t, layer, ','.join(num(float(v)) for v in nums)] + list(texts)))
def pt(p): return [p[0], p[1], p[2]]
def ang(a):
    a = float(a) % 360.0
    return 0.0 if abs(a - 360.0) < 1e-9 else a
def get(e, k, d): return e.dxf.get(k, d)
def emit(e):
    t = e.dxftype()
    if t not in ('LINE', 'POINT', 'CIRCLE', 'ARC', 'TEXT', 'SHAPE', 'TRACE', 'SOLID', '3DFACE',
                 'ATTDEF', 'DIMENSION', 'POLYLINE', 'INSERT'):
        out('OTHER', '', [])
        return
    L = e.dxf.layer
    if t == 'LINE': out(t, L, pt(e.dxf.start) + pt(e.dxf.end))
    elif t == 'POINT': out(t, L, pt(e.dxf.location))
    elif t == 'CIRCLE': out(t, L, pt(e.dxf.center) + [e.dxf.radius])
    elif t == 'ARC': out(t, L, pt(e.dxf.center) + [e.dxf.radius, ang(e.dxf.start_angle), ang(e.dxf.end_angle)])
    elif t == 'TEXT':
        out(t, L, pt(e.dxf.insert) + [e.dxf.height, ang(get(e, 'rotation', 0)), get(e, 'halign', 0)] +
            pt(get(e, 'align_point', (0, 0, 0))), [e.dxf.text])
    elif t == 'SHAPE': out(t, L, pt(e.dxf.insert) + [e.dxf.size, ang(get(e, 'rotation', 0))])
    elif t in ('TRACE', 'SOLID', '3DFACE'):
        out(t, L, sum((pt(e.dxf.get('vtx%d' % i, (0, 0, 0))) for i in range(4)), []))
    elif t == 'ATTDEF':
        out(t, L, pt(e.dxf.insert) + [e.dxf.height], [e.dxf.tag, e.dxf.text, get(e, 'prompt', '')])
    elif t == 'DIMENSION':
        m = get(e, 'text_midpoint', (0, 0, 0))
        out(t, L, pt(e.dxf.defpoint) + [m[0], m[1]] + pt(get(e, 'insert', (0, 0, 0))) +
            sum((pt(get(e, k, (0, 0, 0))) for k in ('defpoint2', 'defpoint3', 'defpoint4', 'defpoint5')), []) +
            [get(e, 'dimtype', 0)])
    elif t == 'POLYLINE':
        out(t, L, [get(e, 'flags', 0)])
        for v in e.vertices: out('VERTEX', v.dxf.layer, pt(v.dxf.location))
    elif t == 'INSERT':
        name = e.dxf.name
        if name.startswith('*'): name = name.rstrip('0123456789')
        out(t, L, pt(e.dxf.insert) + [get(e, 'xscale', 1), get(e, 'yscale', 1), get(e, 'zscale', 1),
            ang(get(e, 'rotation', 0)), get(e, 'column_count', 1), get(e, 'row_count', 1),
            get(e, 'column_spacing', 0), get(e, 'row_spacing', 0)], [name])
        for a in e.attribs: out('ATTRIB', a.dxf.layer, pt(a.dxf.insert), [a.dxf.tag, a.dxf.text])
print('SECTION;ENTITIES')
for e in doc.modelspace(): emit(e)
for b in doc.blocks:
    if b.name.lower() in ('*model_space', '*paper_space'): continue
    name = b.name.rstrip('0123456789') if b.name.startswith('*') else b.name
    print('BLOCK;' + name)
    for e in b: emit(e)
)PY";

bool ezdxf_available() {
  // The static makes Python start only once per test program, however many drawings ask.
  static const bool available =
      std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
  return available;
}

// The twin's lines as ezdxf reads them; a failed run gives a line that
// compares with nothing.
std::vector<std::string> ezdxf_lines(const fs::path& dxf) {
  // The script is written on first use and then shared by later calls. The path is made absolute
  // when the file is created, in the current directory.
  static const std::string script = [] {
    const std::string path = fs::absolute("dwg12_twin_dump.py").string();
    std::ofstream(path) << kEzdxfScript;
    return path;
  }();
  const std::string command = "/usr/bin/python3 " + script + " '" + dxf.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"PYTHON FAILED"};
  std::vector<std::string> lines;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string text(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    lines.push_back(text);
  }
  // A script that fails part of the way has already printed lines, and these are kept. The added
  // marker makes the comparison fail even if the lines before it agree.
  if (pclose(pipe) != 0) lines.push_back("PYTHON FAILED");
  return lines;
}

// --- the release 1.x twin, in that release's interchange form ------------------
// "KIND,layer" lines followed by value lines (comma-separated numbers) and
// text lines.
std::vector<std::string> r1_twin_lines(const fs::path& twin) {
  // Opened in binary so that line ends arrive as stored; the loop below strips the carriage
  // returns itself.
  std::ifstream in(twin, std::ios::binary);
  // Each item is a heading line such as "LINE,3" with the lines that follow it, up to the next
  // heading.
  std::vector<std::pair<std::string, std::vector<std::string>>> items;
  std::string text;
  static const char* const kKinds[] = {"POINT", "LINE", "ARC", "CIRCLE", "TEXT", "TRACE", "SOLID",
                                       "SHAPE", "INSERT", "BLOCK", "ENDBLK", "REPEAT", "ENDREP",
                                       "LOAD"};
  while (std::getline(in, text)) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    const size_t comma = text.find(',');
    const std::string word = text.substr(0, comma);
    bool is_kind = false;
    // A heading needs both a known word and a comma, so a text line reading just "LINE" stays with
    // the item it belongs to.
    for (const char* k : kKinds) is_kind = is_kind || (comma != std::string::npos && word == k);
    if (is_kind) {
      items.push_back({text, {}});
    } else if (!items.empty()) {
      // Lines in front of the first heading belong to no item and are dropped by the test above.
      items.back().second.push_back(text);
    }
  }
  std::vector<std::string> lines = {"SECTION;ENTITIES"};
  for (const auto& [head, body] : items) {
    const size_t comma = head.find(',');
    const std::string kind = head.substr(0, comma);
    const std::string layer = head.substr(comma + 1);
    std::vector<double> numbers;
    std::vector<std::string> texts;
    for (const std::string& b : body) {
      // The first character decides: a digit or '-' makes a line of values, so "1.5,2" adds 1.5
      // and 2, and anything else, an empty line included, is a text.
      if (!b.empty() && (std::isdigit(static_cast<unsigned char>(b[0])) || b[0] == '-')) {
        std::stringstream values(b);
        std::string v;
        while (std::getline(values, v, ',')) numbers.push_back(std::atof(v.c_str()));
      } else {
        texts.push_back(b);
      }
    }
    // A value that is not there reads as 0, so the fixed lists below can index freely without
    // running past the end.
    auto n = [&](size_t i) { return i < numbers.size() ? numbers[i] : 0.0; };
    // These entities have two coordinates, so zeros are put in for z: a LINE with values 1, 2, 3,
    // 4 becomes 1,2,0,3,4,0. An INSERT also gets a z scale of 1, one column, one row and no
    // spacing. Angles pass unconverted, while add_lines turns its radians into degrees. BLOCK and
    // ENDBLK give no line; the remaining kinds give OTHER.
    if (kind == "POINT") lines.push_back(line(kind, layer, {n(0), n(1), 0}));
    else if (kind == "LINE") lines.push_back(line(kind, layer, {n(0), n(1), 0, n(2), n(3), 0}));
    else if (kind == "CIRCLE") lines.push_back(line(kind, layer, {n(0), n(1), 0, n(2)}));
    else if (kind == "ARC") lines.push_back(line(kind, layer, {n(0), n(1), 0, n(2), n(3), n(4)}));
    else if (kind == "TEXT")
      lines.push_back(line(kind, layer, {n(0), n(1), 0, n(2), n(3), 0, 0, 0, 0}, {texts.at(0)}));
    else if (kind == "SHAPE") lines.push_back(line(kind, layer, {n(0), n(1), 0, n(2), n(3)}));
    else if (kind == "TRACE" || kind == "SOLID")
      lines.push_back(line(kind, layer, {n(0), n(1), 0, n(2), n(3), 0, n(4), n(5), 0, n(6), n(7), 0}));
    else if (kind == "INSERT")
      lines.push_back(line(kind, layer, {n(0), n(1), 0, n(2), n(3), 1, n(4), 1, 1, 0, 0}, {texts.at(0)}));
    else if (kind == "BLOCK" || kind == "ENDBLK") continue;
    else lines.push_back(line("OTHER", "", {}));
  }
  return lines;
}

}  // namespace

TEST_F(Library, CorpusDrawingsIdentifyWithTheirReleaseAndWalkToTheEnd) {
  REQUIRE_CORPUS();
  for (const Folder& folder : kFolders) {
    const auto files = drawings_of(folder.name);
    // An empty folder fails here, because otherwise the loop below would run zero times and pass
    // without having read anything.
    EXPECT_FALSE(files.empty()) << folder.name;
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      // The upper half is the release and the lower half the kind of file: r9 must give
      // 0x09000001. The twin test looks at the lower half alone to recognise a DXF file.
      EXPECT_EQ(CE_Identify(file.c_str()), (folder.version_code << 16) | 1);
      const int d = CE_Open(file.c_str(), CE_OPEN_READ);
      ASSERT_GT(d, 0);
      // The slot is the library's internal state of the open drawing and gives the end of the
      // entity section to check against. It is used only before the CE_Close below.
      const dwgacc::Slot* slot = dwgacc::ce_open_slot(d);
      std::vector<int32_t> ends;
      const auto lines = canonical(d, &ends);
      // The walk stops where the entity section ends, not before it.
      ASSERT_EQ(ends.size(), 1u);
      EXPECT_EQ(ends[0], slot->entity_end);
      // Each entry of the block table must lead to a definition.
      for (const std::string& l : lines) EXPECT_NE(l, "NOT FOUND");
      EXPECT_EQ(CE_Close(d), 1);
    }
  }
}

TEST_F(Library, CorpusDrawingsAgreeWithTheirDxfTwins) {
  REQUIRE_CORPUS();
  // Counts the drawings compared with an outside reading. Comparisons with the library's own DXF
  // reader do not count, so the test is marked as skipped when only those took place.
  int compared = 0;
  for (const Folder& folder : kFolders) {
    for (const fs::path& file : drawings_of(folder.name)) {
      // filename() returns a new path, so the extension changes on that copy and not on the
      // drawing's path.
      const fs::path twin = corpus() / "dxf" / folder.name / file.filename().replace_extension(".dxf");
      if (!fs::exists(twin)) continue;
      SCOPED_TRACE(file.string());
      const auto ours = canonical_of(file.string());
      if (std::string(folder.name) == "r1.4") {
        // The release 1.x twin is that release's own interchange form:
        // only the entity section is compared (its blocks stand inline).
        const auto theirs = r1_twin_lines(twin);
        std::vector<std::string> section;
        for (const std::string& l : ours) {
          // canonical writes the entity section first, so the first "BLOCK;" line marks its end.
          if (l.rfind("BLOCK;", 0) == 0) break;
          section.push_back(l);
        }
        expect_same(section, theirs);
        ++compared;
        continue;
      }
      if (ezdxf_available()) {
        expect_same(ours, ezdxf_lines(twin));
        ++compared;
      }
      // The library's own DXF reader, once it opens DXF files.
      if ((CE_Identify(twin.c_str()) & 0xFFFF) == CE_IDENTIFY_DXF) {
        const auto dxf = canonical_of(twin.string());
        // A DXF file that the library identifies but does not open is passed over; once it opens,
        // its lines must agree.
        if (dxf.front() != "NOT OPENED") expect_same(ours, dxf);
      }
    }
  }
  if (compared == 0) GTEST_SKIP() << "python3-ezdxf is not available";
}

TEST_F(Library, CutR12DrawingsFailCleanly) {
  REQUIRE_CORPUS();
  const fs::path source = corpus() / "dwg" / "r11" / "entities-3d.dwg";
  ASSERT_TRUE(fs::exists(source));
  const std::string bytes = dwg12test::read_file(source.string());
  const auto whole = canonical_of(source.string());
  // The last section ends where the extra entity section ends.
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  // Start and size of the section share their words with other bits: the start uses the low 28
  // bits, the size the low 24. Without the masks the sum would point far outside the file.
  const size_t content_end = (word(0x24) & 0x0FFFFFFF) + (word(0x28) & 0xFFFFFF);
  ASSERT_LT(content_end, bytes.size());
  const std::string path = dwg12test::test_path("cut.dwg");
  for (int i = 0; i < 50; ++i) {
    // Multiplying before dividing spreads the cuts evenly: a file of 10000 bytes is cut at 0, 200,
    // 400 and so on up to 9800. The first cut is an empty file, and the whole file is never among
    // them.
    const size_t length = bytes.size() * static_cast<size_t>(i) / 50;
    SCOPED_TRACE(length);
    dwg12test::write_file(path, bytes.substr(0, length));
    const int d = CE_Open(path.c_str(), CE_OPEN_READ);
    // A cut within the sections must be refused at the open. A cut behind them loses only the end
    // of the file, and the drawing must then read exactly like the whole one.
    if (length < content_end) {
      EXPECT_EQ(d, 0);
    } else {
      ASSERT_GT(d, 0);
    }
    if (d) {
      EXPECT_EQ(canonical(d), whole);
      CE_Close(d);
    }
  }
}

// A user's edit of a copy of each R11/R12 drawing: its first LINE deleted,
// LTSCALE doubled and a layer added, saved and reopened. The saved drawing
// reads as the original less that LINE, by this library and against the
// twin that ezdxf reads.
TEST_F(Library, EditedCopiesOfCorpusR12DrawingsAgreeWithTheirTwinsAfterTheSave) {
  REQUIRE_CORPUS();
  // The process number keeps test programs that run at the same time out of each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("dwg12_user_edit_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto files = drawings_of("r11");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const fs::path copy = dir / file.filename();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    const std::vector<std::string> before = canonical_of(copy.string());

    const int d = CE_Open(copy.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    int32_t first = 0;
    ASSERT_EQ(CE_GetFirstEntityPosition(d, &first), 1);
    ASSERT_EQ(CE_SetEntityPosition(d, first), 1);
    CE_Entity e;
    std::vector<std::string> removed;
    // The emptiness check comes first, so no further entity is read once a LINE is found. After
    // the loop, e is therefore still that LINE, and its position can be used for the deletion.
    while (removed.empty() && CE_GetNextEntity(d, &e))
      if (e.type == CE_ENT_LINE && !(e.flags & CE_FLAG_DELETED)) add_lines(d, e, &removed);
    ASSERT_EQ(removed.size(), 1u);
    ASSERT_EQ(CE_DelEntityByPosition(d, e.position), 1);
    double ltscale = 0;
    ASSERT_EQ(CE_GetHeaderVar(d, "LTSCALE", &ltscale), 1);
    const double doubled = 2 * ltscale;
    ASSERT_EQ(CE_SetHeaderVar(d, "LTSCALE", &doubled), 1);
    CE_TableEntry layer = {};
    std::strcpy(layer.u.layer.name, "EDITED");
    layer.u.layer.color = 3;
    ASSERT_GE(CE_NewTableEntry(d, CE_TABLE_LAYER, layer), 0);
    // The save is asked for explicitly and checked on its own; the close that follows must succeed
    // as well.
    ASSERT_EQ(CE_Update(d), 1);
    ASSERT_EQ(CE_Close(d), 1);
    // Nothing but the drawing stays beside it.
    int beside = 0;
    // Side files of an edit share the drawing's stem and differ in their extension, so a count of
    // 1 means that only the drawing is left.
    for (const auto& entry : fs::directory_iterator(dir)) beside += entry.path().stem() == copy.stem();
    EXPECT_EQ(beside, 1);

    std::vector<std::string> expected = before;
    // The deleted LINE was formatted by the same add_lines as the list, so its text is found by
    // exact comparison. Where several lines are equal it does not matter which one is named, since
    // the first is taken out and the rest keep their order.
    expected.erase(std::find(expected.begin(), expected.end(), removed[0]));
    const std::vector<std::string> after = canonical_of(copy.string());
    EXPECT_EQ(after, expected);
    // Opened anew, so that the values checked below come from the saved file and not from the edit
    // just closed.
    const int r = CE_Open(copy.c_str(), CE_OPEN_READ);
    ASSERT_GT(r, 0);
    double saved_ltscale = 0;
    ASSERT_EQ(CE_GetHeaderVar(r, "LTSCALE", &saved_ltscale), 1);
    EXPECT_EQ(saved_ltscale, doubled);
    CE_TableEntry read = {};
    ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_LAYER, "EDITED", &read), 1);
    EXPECT_EQ(read.u.layer.color, 3);
    CE_Close(r);

    const fs::path twin = corpus() / "dxf" / "r11" / file.filename().replace_extension(".dxf");
    if (fs::exists(twin) && ezdxf_available()) {
      std::vector<std::string> theirs = ezdxf_lines(twin);
      // The twin's numbers are rounded, so the LINE is looked up with same_line's tolerance
      // instead of exact equality.
      const auto gone = std::find_if(theirs.begin(), theirs.end(),
                                     [&](const std::string& l) { return same_line(l, removed[0]); });
      // This must stop the test before the erase, because erasing end() is undefined.
      ASSERT_NE(gone, theirs.end());
      theirs.erase(gone);
      expect_same(after, theirs);
    }
  }
  // Reached only when no ASSERT has stopped the test, so after such a failure the edited copies
  // remain in the directory.
  fs::remove_all(dir);
}
