// STEP and IGES fixtures the tests write with the B-rep kernel itself
// (brepfixtures.cpp): single solids in a length unit, assemblies of many
// instances of one part, a spring; and the text surgery that damages them:
// a GD&T annotation whose shape aspects name each other, an entity's level,
// a value of its data, and the damaged files that crashed or stalled the
// kernel.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace brepfixtures {

// A solid the fixtures are made of (the kernel stays in brepfixtures.cpp).
struct Solid {
  enum Kind { Box, Cylinder, Spring } kind = Box;
  double a = 0, b = 0, c = 0, d = 0;
};
// A box of dx, dy, dz from the origin.
inline Solid MakeBox(double dx, double dy, double dz) { return {Solid::Box, dx, dy, dz, 0}; }
// A cylinder of that radius and height along +z from the origin, or the
// sector of it `angle` radians wide from +x.
inline Solid MakeCylinder(double radius, double height, double angle = 0) {
  return {Solid::Cylinder, radius, height, angle, 0};
}
// A bolt: a shank of radius 2 and length 13 from z -10.
inline Solid Bolt() { return {Solid::Cylinder, 2, 13, 0, -10}; }
// A spring: a wire of radius `wire` swept along a helix of radius 10,
// pitch 3 and `turns` turns; its helical face meshes slowly.
inline Solid Spring(double turns, double wire = 1) { return {Solid::Spring, turns, wire, 0, 0}; }

// The solid as a STEP file of that length unit ("MM", "INCH", "M"; the
// kernel writes the millimetres of the solid in it).
bool WriteStep(const Solid& solid, const std::string& path, const char* unit = "MM");
// A STEP file of three straight edges joined as one open wire from
// (0,0,0) to (10,5,3), and no face.
bool WriteWireStep(const std::string& path);
// A STEP file of one vertex at (1,2,3): a shape with no face or edge.
bool WritePointStep(const std::string& path);
// A STEP file of one square face of 10 in the z = 0 plane.
bool WriteFaceStep(const std::string& path);
// As an IGES file: solids as B-rep entities (brep) or as trimmed surfaces.
bool WriteIges(const Solid& solid, const std::string& path, bool brep, const char* unit = "MM");
// An assembly "Rack" of `count` instances of the part `name` placed `step`
// apart along x, as STEP.
bool WriteInstances(const Solid& part, const std::string& name, int count, double step, const std::string& path);
// A placement: a turn of `degrees` about the axis (ax, ay, az) through the
// origin, then a move by (dx, dy, dz).
struct Placement {
  double ax, ay, az, degrees, dx, dy, dz;
};
// An assembly "Rack" of one instance of the part `name` for each placement,
// as STEP or as IGES (iges). Each placement's box of the part, exact for
// the box solids, is what PlacedBox gives.
bool WriteTurnedInstances(const Solid& part, const std::string& name, const std::vector<Placement>& placements,
                          const std::string& path, bool iges);
void PlacedBox(const Solid& part, const Placement& p, double lo[3], double hi[3]);

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

// The id (#n) of the first entity of that type in a STEP text; 0: none.
inline long FirstOf(const std::string& text, const std::string& type) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("#(\\d+)\\s*=\\s*" + type + "\\s*\\("))) return 0;
  return std::stol(m[1].str());
}

// The STEP text with a GD&T annotation on the first face of the part that
// the first shape representation shows: a size, a flatness tolerance, and
// two shape aspects that name each other (the kernel's GD&T reader follows
// them for ever).
inline std::string WithGdtLoop(const std::string& text) {
  std::smatch m;
  const long rep = FirstOf(text, "ADVANCED_BREP_SHAPE_REPRESENTATION"), face = FirstOf(text, "ADVANCED_FACE");
  if (!rep || !face || !std::regex_search(text, m, std::regex("SHAPE_DEFINITION_REPRESENTATION\\s*\\(\\s*#(\\d+)\\s*,\\s*#" +
                                                                std::to_string(rep) + "\\s*\\)")))
    return text;
  const std::string pds = m[1].str();
  std::smatch u;
  if (!std::regex_search(text, u, std::regex("#(\\d+)\\s*=\\s*\\(\\s*LENGTH_UNIT\\s*\\(")) ) return text;
  std::smatch c;
  if (!std::regex_search(text, c, std::regex("#(\\d+)\\s*=\\s*\\(\\s*GEOMETRIC_REPRESENTATION_CONTEXT\\s*\\(3\\)"))) return text;
  const std::string unit = u[1].str(), context = c[1].str(), r = std::to_string(rep), f = std::to_string(face);
  const std::string gdt =
      "#9001 = SHAPE_ASPECT('','',#" + pds + ",.T.);\n"
      "#9002 = GEOMETRIC_ITEM_SPECIFIC_USAGE('','',#9001,#" + r + ",#" + f + ");\n"
      "#9003 = DIMENSIONAL_SIZE(#9001,'thickness');\n"
      "#9004 = DIMENSIONAL_CHARACTERISTIC_REPRESENTATION(#9003,#9005);\n"
      "#9005 = SHAPE_DIMENSION_REPRESENTATION('',(#9006),#" + context + ");\n"
      "#9006 = LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(5.),#" + unit + ");\n"
      "#9007 = FLATNESS_TOLERANCE('flat','',#9008,#9001);\n"
      "#9008 = LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.05),#" + unit + ");\n"
      "#9020 = SHAPE_ASPECT('b','',#" + pds + ",.T.);\n"
      "#9021 = SHAPE_ASPECT_RELATIONSHIP('','',#9001,#9020);\n"
      "#9022 = SHAPE_ASPECT_RELATIONSHIP('','',#9020,#9001);\n";
  const size_t end = text.rfind("ENDSEC;");
  return end == std::string::npos ? text : text.substr(0, end) + gdt + text.substr(end);
}

// The lines of an IGES text, and the text of lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The IGES text with the entities of a type on the given levels in turn.
inline std::string IgesLevels(const std::string& text, int type, const std::vector<int>& levels) {
  std::vector<std::string> lines = Lines(text);
  size_t k = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string& l = lines[i];
    if (l.size() < 73 || l[72] != 'D' || std::atoi(l.substr(0, 8).c_str()) != type) continue;
    char field[9];
    std::snprintf(field, sizeof field, "%8d", levels[k++ % levels.size()]);
    l.replace(32, 8, field);
    ++i;  // the entry's second line
  }
  return Joined(lines);
}

// The IGES text with the first number after the entity type of the first
// entity of that type set to `value` (written as it stands); unchanged when
// that does not fit the line.
inline std::string IgesValue(const std::string& text, int type, const std::string& value) {
  std::vector<std::string> lines = Lines(text);
  for (std::string& l : lines) {
    if (l.size() < 73 || l[72] != 'P') continue;
    const std::string data = l.substr(0, 64);
    const size_t comma = data.find(',');
    if (comma == std::string::npos || std::atoi(data.substr(0, comma).c_str()) != type) continue;
    const size_t next = data.find_first_of(",;", comma + 1);
    if (next == std::string::npos) continue;
    std::string changed = data.substr(0, comma + 1) + value + data.substr(next);
    while (!changed.empty() && changed.back() == ' ') changed.pop_back();
    if (changed.size() > 64) continue;
    changed.resize(64, ' ');
    l = changed + l.substr(64);
    return Joined(lines);
  }
  return text;
}

// The IGES text with the entities of a type made the members of one
// subfigure definition (type 308) whose name parameter is `name`, written as
// it stands ("4HRack"), placed once by a singular subfigure instance (408).
inline std::string IgesSubfigure(const std::string& text, int type, const std::string& name) {
  std::vector<std::string> start, global, entries, params;
  for (const std::string& l : Lines(text)) {
    if (l.size() < 73 || !std::strchr("SGDP", l[72])) continue;  // the terminate record is written anew
    (l[72] == 'S' ? start : l[72] == 'G' ? global : l[72] == 'D' ? entries : params).push_back(l);
  }
  std::string members;
  int count = 0;
  for (size_t i = 0; i + 1 < entries.size(); i += 2) {
    if (std::atoi(entries[i].substr(0, 8).c_str()) != type) continue;
    entries[i].replace(64, 8, "00010000");  // physically dependent: placed by the instance only
    members += "," + std::to_string(i + 1);
    ++count;
  }
  char line[96];
  auto entry = [&](int kind, const char* status) {
    const int at = int(entries.size()) + 1;
    std::snprintf(line, sizeof line, "%8d%8zu%8d%8d%8d%8d%8d%8d%8sD%7d", kind, params.size(), 0, 0, 0, 0, 0, 0, status, at);
    entries.push_back(line);
    std::snprintf(line, sizeof line, "%8d%8d%8d%8d%8d%8s%8s%8s%8dD%7d", kind, 0, 0, 1, 0, "", "", "", 0, at + 1);
    entries.push_back(line);
    return at;
  };
  auto param = [&](const std::string& data, int at) {
    std::snprintf(line, sizeof line, "%-64s%8dP%7zu", data.c_str(), at, params.size() + 1);
    params.push_back(line);
  };
  const int definition = int(entries.size()) + 1;
  param("308,0," + name + "," + std::to_string(count) + members + ";", definition);
  entry(308, "00020200");
  param("408," + std::to_string(definition) + ",0.,0.,0.,1.;", definition + 2);
  entry(408, "00000000");
  std::snprintf(line, sizeof line, "S%7zuG%7zuD%7zuP%7zu%40sT%7d", start.size(), global.size(), entries.size(), params.size(),
                "", 1);
  std::vector<std::string> all = start;
  for (const auto* part : {&global, &entries, &params}) all.insert(all.end(), part->begin(), part->end());
  all.push_back(line);
  return Joined(all);
}

// Files damaged as they crashed the kernel, kept it busy or drove its
// meshing out of memory, each with a word of the reason it is refused for.
// They are made from a box (box.step, and box.igs as a B-rep solid) and a
// cylinder of trimmed surfaces (cylinder.igs) that are written into
// `folder` and stay there whole; empty when a fixture could not be made.
struct Damaged {
  std::string name, text, why;
};
std::vector<Damaged> DamagedFiles(const std::string& folder);

}  // namespace brepfixtures
