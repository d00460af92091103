// Wire edges of meshes and of ACIS bodies.
#include "base/wires.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace dwgacc {
namespace {

// Bounds for hostile input: points of all the wires, segments of one arc.
constexpr size_t kMostPoints = 2000000;
constexpr double kTwoPi = 6.283185307179586;

bool number(const std::string& t, double* v) {
  if (t.empty()) return false;
  char* end = nullptr;
  *v = std::strtod(t.c_str(), &end);
  // The whole token must be a finite number; "12a", "inf" and "nan" are refused.
  return end && *end == 0 && std::isfinite(*v);
}

// "$12" as 12; -1 for "$-1" and for anything else.
int pointer(const std::string& t) {
  if (t.size() < 2 || t[0] != '$') return -1;
  char* end = nullptr;
  long v = std::strtol(t.c_str() + 1, &end, 10);
  return end && *end == 0 && v >= 0 && v < 100000000 ? int(v) : -1;
}

// One SAT record. Fields are found by counting from the end of its pointers or numbers, so that
// additional ones in front do no harm.
struct Record {
  std::string type;
  std::vector<std::string> tokens;  // after the type
  // Null pointers stay in the list as -1; dropping them would shift the positions that acis_wires
  // counts from the end.
  std::vector<int> pointers() const {
    std::vector<int> p;
    for (const auto& t : tokens)
      if (!t.empty() && t[0] == '$') p.push_back(pointer(t));
    return p;
  }
  // The numbers behind the last pointer.
  std::vector<double> numbers() const {
    size_t from = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
      if (!tokens[i].empty() && tokens[i][0] == '$') from = i + 1;
    std::vector<double> out;
    double v;
    for (size_t i = from; i < tokens.size(); ++i)
      if (number(tokens[i], &v)) out.push_back(v);
    return out;
  }
};

CE_Point sub(const CE_Point& a, const CE_Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const CE_Point& a, const CE_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
CE_Point cross(const CE_Point& a, const CE_Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The records of SAT text: the three header lines passed over, then one
// record to each '#'. Counted strings ("@7 unknown") are kept as one token.
std::vector<Record> records(const std::string& sat) {
  std::vector<Record> out;
  size_t at = 0;
  // Fewer than three line ends leave at as npos, and the empty result makes acis_wires return
  // false.
  for (int line = 0; line < 3 && at != std::string::npos; ++line) {
    at = sat.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return out;
  Record r;
  std::string token;
  auto end_token = [&] {
    if (token.empty()) return;
    if (r.type.empty()) {
      // An index before the type ("-3 edge ...") is not the type.
      bool index = token.size() > 1 && token[0] == '-' &&
                   std::all_of(token.begin() + 1, token.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!index) r.type = token;
    } else {
      r.tokens.push_back(token);
    }
    token.clear();
  };
  for (size_t i = at; i < sat.size(); ++i) {
    char c = sat[i];
    if (c == '@' && token.empty()) {
      // @n then a space then n characters.
      size_t j = i + 1;
      long n = 0;
      while (j < sat.size() && sat[j] >= '0' && sat[j] <= '9' && n < 100000) n = n * 10 + (sat[j++] - '0');
      // Skipped by count, since the string may itself hold spaces or '#'. For "@7 unknown" with
      // '@' at 0, j stops at 2 and i becomes 9, the last character of the string; the loop then
      // steps past it.
      i = std::min(sat.size(), j + 1 + size_t(n)) - 1;
      r.tokens.push_back("@");
      continue;
    }
    if (c == '#') {
      end_token();
      // A record's place in this list is the number that "$n" pointers refer to, so even an empty
      // record must be kept. Text behind the last '#' is dropped.
      out.push_back(std::move(r));
      r = Record();
      if (out.size() > 10000000) break;
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') end_token();
    else token += c;
  }
  return out;
}

}  // namespace

void Wires::add(const std::vector<CE_Point>& run) {
  // A run is added whole or not at all, which keeps the sum of runs equal to the number of points.
  if (run.size() < 2 || points.size() + run.size() > kMostPoints) return;
  points.insert(points.end(), run.begin(), run.end());
  runs.push_back(int32_t(run.size()));
}

void mesh_wires(const std::vector<CE_Point>& vertices, const std::vector<int32_t>& faces, Wires* out) {
  std::set<std::pair<int32_t, int32_t>> drawn;
  const int32_t n = int32_t(vertices.size());
  for (size_t at = 0; at < faces.size();) {
    const int32_t count = faces[at++];
    // A count that is not positive or runs past the end stops the mesh, as the start of the next
    // face is then unknown. Edges found before it stay.
    if (count <= 0 || size_t(count) > faces.size() - at) break;
    for (int32_t k = 0; k < count; ++k) {
      // The modulo closes the face: with count 4, k = 3 joins the last vertex to the first.
      int32_t a = faces[at + size_t(k)], b = faces[at + size_t((k + 1) % count)];
      if (a < 0 || b < 0 || a >= n || b >= n || a == b) continue;
      // The smaller index goes first, so that 3-7 in one face and 7-3 in its neighbour are the
      // same key.
      if (!drawn.insert({std::min(a, b), std::max(a, b)}).second) continue;
      out->add({vertices[size_t(a)], vertices[size_t(b)]});
    }
    at += size_t(count);
  }
}

std::string acis_dxf_decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char u = static_cast<unsigned char>(text[i]);
    // "^ " is the caret itself, as DXF escapes it.
    if (u == '^' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    // The mapping is its own inverse and keeps 33 to 126 within that range. 'A' (65) is stored as
    // 159 - 65 = 94, the caret, so "^ " comes out as 'A'.
    out += u > 32 && u < 127 ? static_cast<char>(159 - u) : static_cast<char>(u);
  }
  return out;
}

bool acis_wires(const std::string& sat, Wires* out) {
  std::vector<Record> rs = records(sat);
  if (rs.empty()) return false;
  // Looks a record up by pointer value; null for -1, for an index past the end and for a record of
  // another type.
  auto of = [&](int i, const char* type) -> const Record* {
    return i >= 0 && size_t(i) < rs.size() && rs[size_t(i)].type == type ? &rs[size_t(i)] : nullptr;
  };
  // The body's transform: rows of the rotation, the translation, the scale.
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, t[3] = {0, 0, 0}, scale = 1;
  for (const auto& r : rs) {
    if (r.type != "body") continue;
    std::vector<int> p = r.pointers();
    if (const Record* x = p.empty() ? nullptr : of(p.back(), "transform")) {
      // The last 13 numbers: a history number may stand before them.
      std::vector<double> v = x->numbers();
      if (v.size() >= 13) {
        const auto at = v.end() - 13;
        std::copy_n(at, 9, m);
        std::copy_n(at + 9, 3, t);
        scale = at[12];
      }
    }
    break;
  }
  // The point is a row vector: rotated first, then scaled, then moved. With no rotation, scale 2
  // and translation (10, 0, 0), the point (1, 0, 0) lands on (12, 0, 0).
  auto place = [&](const CE_Point& p) {
    return CE_Point{scale * (p.x * m[0] + p.y * m[3] + p.z * m[6]) + t[0],
                    scale * (p.x * m[1] + p.y * m[4] + p.z * m[7]) + t[1],
                    scale * (p.x * m[2] + p.y * m[5] + p.z * m[8]) + t[2]};
  };
  // Follows the vertex's last pointer to its point record, whose last three numbers are the
  // coordinates, not yet transformed.
  auto vertex_point = [&](int v, CE_Point* p) {
    const Record* vr = of(v, "vertex");
    if (!vr) return false;
    std::vector<int> ptr = vr->pointers();
    const Record* pr = ptr.empty() ? nullptr : of(ptr.back(), "point");
    if (!pr) return false;
    std::vector<double> n = pr->numbers();
    if (n.size() < 3) return false;
    *p = {n[n.size() - 3], n[n.size() - 2], n[n.size() - 1]};
    return true;
  };
  for (const auto& r : rs) {
    if (r.type != "edge") continue;
    std::vector<int> p = r.pointers();
    if (p.size() < 5) continue;
    // Counted from the last pointer: the curve is last, the end vertex third from last, the start
    // vertex fourth from last.
    const int vs = p[p.size() - 4], ve = p[p.size() - 3], curve = p[p.size() - 1];
    const bool reversed = std::find(r.tokens.begin(), r.tokens.end(), "reversed") != r.tokens.end();
    CE_Point a{}, b{};
    const bool hasA = vertex_point(vs, &a), hasB = vertex_point(ve, &b);
    if (of(curve, "straight-curve")) {
      if (hasA && hasB && (a.x != b.x || a.y != b.y || a.z != b.z)) out->add({place(a), place(b)});
      continue;
    }
    const Record* e = of(curve, "ellipse-curve");
    if (!e) continue;
    std::vector<double> v = e->numbers();
    if (v.size() < 10) continue;
    const CE_Point c{v[0], v[1], v[2]}, major{v[6], v[7], v[8]};
    CE_Point n{v[3], v[4], v[5]};
    const double ratio = v[9], nl = std::sqrt(dot(n, n)), ml = dot(major, major);
    if (!(nl > 0) || !(ml > 0) || !(ratio > 0)) continue;
    n = {n.x / nl, n.y / nl, n.z / nl};
    const CE_Point ax = cross(n, major);  // as long as the major axis
    // The inverse of the point formula in the loop below: gives the parameter u of a point on the
    // ellipse. Dividing by ratio makes this the ellipse's parameter and not the geometric angle.
    // It works on untransformed points, as c and major are untransformed too.
    auto param = [&](const CE_Point& q) {
      CE_Point d = sub(q, c);
      return std::atan2(dot(d, ax) / (ml * ratio), dot(d, major) / ml);
    };
    double from = 0, sweep = kTwoPi;
    if (hasA && hasB && vs != ve) {
      double ta = param(a), tb = param(b);
      // A reversed edge runs against its curve, so its end vertex comes first in the direction of
      // growing u.
      if (reversed) std::swap(ta, tb);
      from = ta;
      // Both angles lie within -pi to pi, so adding two turns keeps the dividend positive. From 3
      // to -3 gives -6 + 12.566 = 6.566, and fmod leaves a sweep of 0.283 across the seam.
      sweep = std::fmod(tb - ta + 2 * kTwoPi, kTwoPi);
      if (!(sweep > 1e-12)) sweep = kTwoPi;
    } else if (hasA) {
      from = param(a);
    }
    // A full turn gets 96 segments and half a turn 48; short arcs still get 8.
    const int segments = std::clamp(int(std::ceil(sweep / kTwoPi * 96)), 8, 96);
    std::vector<CE_Point> run;
    for (int k = 0; k <= segments; ++k) {
      double u = from + sweep * k / segments, cu = std::cos(u), su = std::sin(u) * ratio;
      run.push_back(place({c.x + cu * major.x + su * ax.x, c.y + cu * major.y + su * ax.y,
                           c.z + cu * major.z + su * ax.z}));
    }
    out->add(run);
  }
  // True means that records were found, even if no edge gave a wire.
  return true;
}

}  // namespace dwgacc
