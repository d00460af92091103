// ASCII DXF drawings read into markup entities: lines, circles, arcs,
// polylines, texts and multi-line texts of the ENTITIES section.
#include "formats.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace noteconv {

namespace {
// One DXF group: a numeric code on one line and its value on the next.
struct Pair {
  int code;
  std::string value;
};

// Drops the carriage return that a binary-mode read leaves on files with Windows line ends, and
// the padding DXF writers put before codes.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t start = s.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : s.substr(start);
}

// The pairs of the file; false when it is not ASCII DXF.
bool ReadPairs(const std::string& path, std::vector<Pair>& pairs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string code, value;
  while (std::getline(in, code)) {
    // Codes and values come in twos, so a code line without a value line means this is no DXF
    // file.
    if (!std::getline(in, value)) return false;
    code = Trim(code);
    char* end = nullptr;
    long c = std::strtol(code.c_str(), &end, 10);
    // The whole line must be a number. This turns away other text files, and usually binary ones,
    // at their first pair.
    if (code.empty() || *end) return false;
    pairs.push_back({int(c), Trim(value)});
  }
  // A DXF file opens with a section (comments may come first) and ends with EOF.
  for (const auto& p : pairs) {
    if (p.code == 999) continue;
    return p.code == 0 && p.value == "SECTION" && !pairs.empty() && pairs.back().code == 0 &&
           pairs.back().value == "EOF";
  }
  return false;
}

// Numbers without a case of their own, 7 and 256 (by layer) included, come out black.
COLORREF AciColour(int aci) {
  switch (aci) {
    case 1: return RGB(255, 0, 0);
    case 2: return RGB(255, 255, 0);
    case 3: return RGB(0, 255, 0);
    case 4: return RGB(0, 255, 255);
    case 5: return RGB(0, 0, 255);
    case 6: return RGB(255, 0, 255);
    case 8: return RGB(128, 128, 128);
    case 9: return RGB(192, 192, 192);
    default: return RGB(0, 0, 0);
  }
}

double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Strips MTEXT formatting: "{\fArial;Top}\PNext" becomes "Top", a line break, "Next". \P has to be
// tested before the search for a semicolon, which would otherwise swallow the text after it.
std::string MTextPlain(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[i + 1];
      if (n == 'P') {
        out += '\n';
        ++i;
        continue;
      }
      if (n == '\\' || n == '{' || n == '}') {
        out += n;
        ++i;
        continue;
      }
      // \f...; \H...; and the like run to a semicolon.
      size_t semi = s.find(';', i);
      if (semi != std::string::npos && std::isalpha((unsigned char)n)) {
        i = semi;
        continue;
      }
    }
    if (s[i] == '{' || s[i] == '}') continue;
    out += s[i];
  }
  return out;
}
}  // namespace

bool ReadDxf(const std::string& path, std::vector<NewEntity>& out) {
  std::vector<Pair> pairs;
  if (!ReadPairs(path, pairs)) return false;
  size_t i = 0;
  bool inEntities = false;
  // Steps over the header and other sections, leaving i on the pair after the section name, where
  // the first entity begins.
  for (; i + 1 < pairs.size(); ++i)
    if (pairs[i].code == 0 && pairs[i].value == "SECTION" && pairs[i + 1].code == 2 && pairs[i + 1].value == "ENTITIES") {
      inEntities = true;
      i += 2;
      break;
    }
  if (!inEntities) return false;
  NewEntity* polyline = nullptr;
  while (i < pairs.size() && !(pairs[i].code == 0 && pairs[i].value == "ENDSEC")) {
    // One entity: its type, then pairs up to the next code 0.
    std::string type = pairs[i].value;
    std::multimap<int, std::string> g;
    // Keeps the file's order across different codes, which the map loses; polyline vertices and
    // text pieces depend on it.
    std::vector<std::pair<int, std::string>> ordered;
    for (++i; i < pairs.size() && pairs[i].code != 0; ++i) {
      g.emplace(pairs[i].code, pairs[i].value);
      ordered.emplace_back(pairs[i].code, pairs[i].value);
    }
    // A missing group gives the fallback, so an absent coordinate is 0 and an absent colour is 7.
    auto get = [&](int code, double fallback = 0) {
      auto it = g.find(code);
      return it == g.end() ? fallback : Num(it->second);
    };
    NewEntity e;
    e.layer = g.count(8) ? g.find(8)->second : "0";
    e.colour = AciColour(int(get(62, 7)));
    if (type == "LINE") {
      e.kind = MRK_KIND_LINE;
      e.points = {{get(10), get(20), 0}, {get(11), get(21), 0}};
    } else if (type == "CIRCLE") {
      double r = get(40);
      e.kind = MRK_KIND_CIRCLE;
      // A circle is kept as the corners of its bounding square: centre (10,5) with radius 2 gives
      // (8,3) and (12,7).
      e.points = {{get(10) - r, get(20) - r, 0}, {get(10) + r, get(20) + r, 0}};
    } else if (type == "ARC") {
      double r = get(40), a0 = get(50) * M_PI / 180, a1 = get(51) * M_PI / 180;
      tagPAN_Point c{get(10), get(20), 0};
      e.kind = MRK_KIND_ARC;
      // Centre, start and end, with the DXF angles in degrees. Centre (0,0), radius 10, from 0 to
      // 90 gives (0,0), (10,0), (0,10).
      e.points = {c, {c.x + r * std::cos(a0), c.y + r * std::sin(a0), 0}, {c.x + r * std::cos(a1), c.y + r * std::sin(a1), 0}};
    } else if (type == "LWPOLYLINE") {
      e.kind = MRK_KIND_POLYLINE;
      double x = 0;
      for (const auto& [code, value] : ordered) {
        // Each vertex is an x under code 10 followed by its y under code 20, so x is held until
        // the y completes the point.
        if (code == 10) x = Num(value);
        if (code == 20) e.points.push_back({x, Num(value), 0});
      }
      // Bit 1 of group 70 means closed. The first point is repeated at the end because the
      // polyline kind is drawn open: a closed square has five points.
      if ((int(get(70)) & 1) && !e.points.empty()) e.points.push_back(e.points.front());
    } else if (type == "POLYLINE") {
      e.kind = MRK_KIND_POLYLINE;
      out.push_back(e);
      // The vertices of this older form are entities of their own. The polyline is therefore added
      // now, and the VERTEX and SEQEND entities that follow complete it through this pointer.
      polyline = &out.back();
      if (int(get(70)) & 1) polyline->text = "closed";  // marker until SEQEND
      continue;
    } else if (type == "VERTEX" && polyline) {
      polyline->points.push_back({get(10), get(20), 0});
      continue;
    } else if (type == "SEQEND" && polyline) {
      if (polyline->text == "closed" && !polyline->points.empty()) polyline->points.push_back(polyline->points.front());
      polyline->text.clear();
      // It was added before its vertices were known, so one left with fewer than two points is
      // taken out again here.
      if (polyline->points.size() < 2) out.pop_back();
      polyline = nullptr;
      continue;
    } else if (type == "TEXT" || type == "MTEXT") {
      e.kind = MRK_KIND_TEXT;
      e.points = {{get(10), get(20), 0}};
      std::string text;
      // Long texts come as pieces under code 3 with the remainder under code 1, joined in file
      // order.
      for (const auto& [code, value] : ordered)
        if (code == 3 || code == 1) text += value;
      e.text = type == "MTEXT" ? MTextPlain(text) : text;
      if (e.text.empty()) continue;
    } else {
      continue;  // kinds a markup has no counterpart for
    }
    if (e.kind == MRK_KIND_POLYLINE && e.points.size() < 2) continue;
    out.push_back(std::move(e));
  }
  // Having an ENTITIES section is enough: a drawing with nothing convertible in it still succeeds,
  // with no entities added.
  return true;
}

}  // namespace noteconv
