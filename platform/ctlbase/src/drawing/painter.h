// The drawing painter's shared part: its limits, the geometry and text helpers
// its files use, the records of layers, styles, blocks and layouts it keeps, and
// the reader of a drawing's records (class Reader), whose work the files
// dwgreader, dwgentities, dwgtexts, dwglinetypes, dwghatches, dwgblocks and
// dwglayouts hold.
#pragma once

#include "drawing/dwgreader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <iterator>
#include <set>
#include <unordered_map>

#include <wingdi.h>

#include "ctlbase/panmsgs.h"
#include "ctlbase/panstyle.h"
#include "drawing/dwglib.h"
#include "drawing/mtext.h"
#include "drawing/sources.h"
#include "fileio.h"
#include "text/measure.h"

#if __has_include(<dwgacc_draw.h>)
#include <dwgacc_draw.h>
#define CTLBASE_DRAWING_AIDS 1
#endif

namespace ctlbase::drawing::painter {

constexpr int kTrueColor = 0x40000000;     // a record colour that is kTrueColor | 0xRRGGBB
constexpr double kPi = 3.14159265358979323846;
constexpr double kFar = 1e15;              // coordinates beyond this are skipped
constexpr int kMaxDepth = 16;              // nested inserts
constexpr size_t kMaxEntities = 4000000;   // entities of a whole document
constexpr int kMaxArray = 10000;           // cells of one MINSERT
// Fewest bytes a DXF entity takes in its file as writers write them (a LINE
// with its handle and layer is some 150; the model holds about one entity
// for each).
constexpr size_t kDxfBytesPerEntity = 100;

inline bool Finite(double v) { return std::isfinite(v) && std::fabs(v) < kFar; }

// The end of a counter-clockwise sweep from a0: an end at or before the start
// comes round by whole turns to lie above it, at most one turn.
inline double SweepEnd(double a0, double a1) {
  if (a1 > a0) return a1;
  return a0 + (std::fmod(a1 - a0, 2 * kPi) + 2 * kPi);
}
inline bool Finite(const CE_Point& p) { return Finite(p.x) && Finite(p.y) && Finite(p.z); }

// The cubic curve through points (x and y) that leaves the first along
// the first segment and reaches the last along the last: a C2 spline on
// chord-length parameters, its end derivatives as long as the whole chord
// polygon, as drawing programs interpolate fit points with end tangents.
// Points repeated in a row count once; fewer than three come back as they
// are.
inline std::vector<CPanPoint> CurveThrough(const std::vector<CPanPoint>& given, int stepsPerSpan = 32) {
  std::vector<CPanPoint> q;
  for (const CPanPoint& p : given)
    if (q.empty() || std::hypot(p.x - q.back().x, p.y - q.back().y) > 0) q.push_back(p);
  const size_t n = q.size();
  if (n < 3) return given;
  std::vector<double> t(n, 0);
  for (size_t i = 1; i < n; ++i) t[i] = t[i - 1] + std::hypot(q[i].x - q[i - 1].x, q[i].y - q[i - 1].y);
  const double length = t[n - 1];
  if (!(length > 0) || !std::isfinite(length)) return given;
  for (double& v : t) v /= length;
  // Second derivatives of one coordinate from the tridiagonal system of a
  // clamped cubic spline (Thomas algorithm).
  auto second = [&](auto coord, double d0, double dn) {
    std::vector<double> a(n), b(n), c(n), r(n);
    const double h0 = t[1] - t[0], hl = t[n - 1] - t[n - 2];
    b[0] = 2 * h0, c[0] = h0, r[0] = 6 * ((coord(1) - coord(0)) / h0 - d0);
    for (size_t i = 1; i + 1 < n; ++i) {
      const double hp = t[i] - t[i - 1], hn = t[i + 1] - t[i];
      a[i] = hp, b[i] = 2 * (hp + hn), c[i] = hn;
      r[i] = 6 * ((coord(i + 1) - coord(i)) / hn - (coord(i) - coord(i - 1)) / hp);
    }
    a[n - 1] = hl, b[n - 1] = 2 * hl, r[n - 1] = 6 * (dn - (coord(n - 1) - coord(n - 2)) / hl);
    for (size_t i = 1; i < n; ++i) {
      const double m = a[i] / b[i - 1];
      b[i] -= m * c[i - 1];
      r[i] -= m * r[i - 1];
    }
    std::vector<double> M(n);
    M[n - 1] = r[n - 1] / b[n - 1];
    for (size_t i = n - 1; i-- > 0;) M[i] = (r[i] - c[i] * M[i + 1]) / b[i];
    return M;
  };
  auto unit = [](const CPanPoint& from, const CPanPoint& to) {
    const double l = std::hypot(to.x - from.x, to.y - from.y);
    return CPanPoint{(to.x - from.x) / l, (to.y - from.y) / l, 0};
  };
  const CPanPoint s = unit(q[0], q[1]), e = unit(q[n - 2], q[n - 1]);
  const std::vector<double> mx = second([&](size_t i) { return q[i].x; }, s.x * length, e.x * length);
  const std::vector<double> my = second([&](size_t i) { return q[i].y; }, s.y * length, e.y * length);
  std::vector<CPanPoint> out{q[0]};
  for (size_t i = 0; i + 1 < n; ++i) {
    const double h = t[i + 1] - t[i];
    for (int k = 1; k <= stepsPerSpan; ++k) {
      const double b = double(k) / stepsPerSpan, a = 1 - b;
      auto at = [&](double y0, double y1, double m0, double m1) {
        return a * y0 + b * y1 + ((a * a * a - a) * m0 + (b * b * b - b) * m1) * h * h / 6;
      };
      out.push_back({at(q[i].x, q[i + 1].x, mx[i], mx[i + 1]), at(q[i].y, q[i + 1].y, my[i], my[i + 1]), q[i].z});
    }
  }
  return out;
}

// What a fit takes of a ray or a construction line (drawn as a long line
// whose "unbounded" attribute names its kind): its base point and the point
// one unit along it.
inline CPanRange UnboundedAnchor(const Entity& x) {
  if (x.points.size() < 2) return {};
  const auto* kind = boost::any_cast<std::string>(&x.attributes.at("unbounded"));
  const CPanPoint a = x.points.front(), b = x.points.back();
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  if (!(len > 0) || !std::isfinite(len)) return {};
  const bool xline = kind && *kind == "XLINE";
  const CPanPoint base = xline ? CPanPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, 0} : CPanPoint{a.x, a.y, 0};
  CPanRange r(base, base);
  r.Add({base.x + (b.x - a.x) / len, base.y + (b.y - a.y) / len, 0});
  return r;
}

// The extents a fit uses of entities: what the bounded ones cover (finite
// coordinates only); where there are none, the anchors of the rays and
// construction lines, so that a drawing of only those shows them.
inline CPanRange FitExtents(const std::vector<Entity>& entities) {
  CPanRange bounded, anchors;
  for (const auto& e : entities) {
    const bool unbounded = e.attributes.count("unbounded") != 0;
    CPanRange r = unbounded ? UnboundedAnchor(e) : e.Extents();
    if (r.IsEmpty() || !Finite(r.low.x) || !Finite(r.high.x) || !Finite(r.low.y) || !Finite(r.high.y)) continue;
    (unbounded ? anchors : bounded).Union(r);
  }
  return bounded.IsEmpty() ? anchors : bounded;
}

// A page's extents with a little room about them, so that lines on their
// edges show when the page is fitted (a frame drawn on a sheet's limits
// too); extents of no width or height grow to a square first.
inline CPanRange WithRoom(CPanRange ext) {
  if (ext.Width() <= 0 || ext.Height() <= 0) {
    double pad = std::max({ext.Width(), ext.Height(), 1.0}) / 2;
    ext = CPanRange({ext.low.x - pad, ext.low.y - pad, 0}, {ext.high.x + pad, ext.high.y + pad, 0});
  }
  double pad = std::max(ext.Width(), ext.Height()) * 0.01;
  return CPanRange({ext.low.x - pad, ext.low.y - pad, 0}, {ext.high.x + pad, ext.high.y + pad, 0});
}

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  CPanPoint Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f, 0}; }
  CPanPoint Vector(double x, double y) const { return {a * x + c * y, b * x + d * y, 0}; }
  // This, then o.
  Affine Then(const Affine& o) const {
    Affine r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.e = o.a * e + o.c * f + o.e;
    r.f = o.b * e + o.d * f + o.f;
    return r;
  }
  double Det() const { return a * d - b * c; }
  bool Conformal() const {
    double l1 = std::hypot(a, b), l2 = std::hypot(c, d);
    return l1 > 0 && std::fabs(l1 - l2) < 1e-9 * l1 && std::fabs(a * c + b * d) < 1e-9 * l1 * l1;
  }
  bool Identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
  static Affine Move(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  static Affine Turn(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

inline double Dot(const CE_Point& a, const CE_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The arbitrary axes of a unit direction n (its x and y axes).
inline void ArbitraryAxes(const CE_Point& n, CE_Point& ax, CE_Point& ay) {
  if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
    ax = {n.z, 0, -n.x};  // (0,1,0) x n
  else
    ax = {-n.y, n.x, 0};  // (0,0,1) x n
  double l = std::sqrt(Dot(ax, ax));
  ax = {ax.x / l, ax.y / l, ax.z / l};
  ay = {n.y * ax.z - n.z * ax.y, n.z * ax.x - n.x * ax.z, n.x * ax.y - n.y * ax.x};
}

// A view of the world: its x and y axes (the arbitrary axes of the view
// direction turned by the twist) and the direction, from the target to the
// eye. World points map to (x . p, y . p) on the page, depth z . p.
struct View {
  CE_Point x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  bool plan = true;  // seen from above, not turned

  static View Of(const CE_Point& direction, double twist) {
    View v;
    double len = std::sqrt(Dot(direction, direction));
    if (!(len > 1e-12) || !std::isfinite(len) || !std::isfinite(twist)) return v;
    CE_Point n{direction.x / len, direction.y / len, direction.z / len}, ax, ay;
    ArbitraryAxes(n, ax, ay);
    double c = std::cos(twist), s = std::sin(twist);
    v.x = {c * ax.x + s * ay.x, c * ax.y + s * ay.y, c * ax.z + s * ay.z};
    v.y = {-s * ax.x + c * ay.x, -s * ax.y + c * ay.y, -s * ax.z + c * ay.z};
    v.z = n;
    v.plan = std::fabs(v.x.x - 1) < 1e-12 && std::fabs(v.y.y - 1) < 1e-12 && std::fabs(v.z.z - 1) < 1e-12;
    return v;
  }
  CE_Point Apply(const CE_Point& p) const { return {Dot(x, p), Dot(y, p), Dot(z, p)}; }
  bool Same(const View& o) const {
    auto near = [](const CE_Point& a, const CE_Point& b) {
      return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
    };
    return plan == o.plan && near(x, o.x) && near(y, o.y);
  }
};

// An affine map of 3D points onto the page: rows give page x, page y and
// depth. World coordinates go through it to the page of a view, block
// coordinates through the inserts that place them and then the view.
struct Map3 {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  static Map3 Of(const View& v) {
    Map3 r;
    const CE_Point* rows[3] = {&v.x, &v.y, &v.z};
    for (int i = 0; i < 3; ++i) r.m[i][0] = rows[i]->x, r.m[i][1] = rows[i]->y, r.m[i][2] = rows[i]->z, r.m[i][3] = 0;
    return r;
  }
  // Columns: the images of the x, y and z axes, then of the origin.
  static Map3 Columns(const CE_Point& x, const CE_Point& y, const CE_Point& z, const CE_Point& o) {
    Map3 r;
    const CE_Point* cols[4] = {&x, &y, &z, &o};
    for (int j = 0; j < 4; ++j) r.m[0][j] = cols[j]->x, r.m[1][j] = cols[j]->y, r.m[2][j] = cols[j]->z;
    return r;
  }
  CE_Point Vector(const CE_Point& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
  }
  CE_Point Apply(const CE_Point& p) const {
    CE_Point v = Vector(p);
    return {v.x + m[0][3], v.y + m[1][3], v.z + m[2][3]};
  }
  // inner, then this.
  Map3 After(const Map3& inner) const {
    Map3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) {
        double v = j == 3 ? m[i][3] : 0;
        for (int k = 0; k < 3; ++k) v += m[i][k] * inner.m[k][j];
        r.m[i][j] = v;
      }
    return r;
  }
  // Whether the page position ignores z: the plane z = 0 then stands for
  // everything, and a flat copy mapped by Page() is exact.
  bool Flat() const {
    double size = std::fabs(m[0][0]) + std::fabs(m[0][1]) + std::fabs(m[1][0]) + std::fabs(m[1][1]);
    return std::fabs(m[0][2]) + std::fabs(m[1][2]) <= 1e-9 * size;
  }
  // The plane z = 0 onto the page.
  Affine Page() const { return {m[0][0], m[1][0], m[0][1], m[1][1], m[0][3], m[1][3]}; }
};

// The map model space or a block is converted through; null for the plan
// view (paper space, blocks kept in their own coordinates). Set only around
// conversions, under the library's lock.
inline thread_local const Map3* g_map = nullptr;

// The object coordinate system of an extrusion direction, seen from above
// (z dropped) or through the current map, with z as elevation.
// The unit extrusion and the x and y axes of the plane it stands on.
inline void PlaneAxes(const CE_Point& n0, CE_Point& n, CE_Point& ax, CE_Point& ay) {
  double len = std::sqrt(n0.x * n0.x + n0.y * n0.y + n0.z * n0.z);
  n = {0, 0, 1}, ax = {1, 0, 0}, ay = {0, 1, 0};
  if (len > 1e-12 && std::isfinite(len)) {
    n = {n0.x / len, n0.y / len, n0.z / len};
    if (!(std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z > 0)) ArbitraryAxes(n, ax, ay);
    else n = {0, 0, 1};
  }
}

// A world point in the entity's own coordinates: x and y in the plane of
// the extrusion, z the plane's elevation.
inline CE_Point ToOcs(const CE_Point& n0, const CE_Point& p) {
  CE_Point n, ax, ay;
  PlaneAxes(n0, n, ax, ay);
  return {Dot(ax, p), Dot(ay, p), Dot(n, p)};
}

inline Affine Ocs(const CE_Point& n0, double z = 0) {
  CE_Point n, ax, ay;
  PlaneAxes(n0, n, ax, ay);
  if (!std::isfinite(z)) z = 0;
  if (!g_map) {
    if (n.z == 1 && ax.x == 1 && ay.y == 1) return Affine::Move(0, 0);
    return {ax.x, ax.y, ay.x, ay.y, z * n.x, z * n.y};
  }
  const Map3& v = *g_map;
  CE_Point x = v.Vector(ax), y = v.Vector(ay), o = v.Apply({z * n.x, z * n.y, z * n.z});
  return {x.x, x.y, y.x, y.y, o.x, o.y};
}

inline CPanPoint P(const CE_Point& p) { return {p.x, p.y, 0}; }

// A true colour (0xRRGGBB) as the painter takes it: white on paper is black,
// as for colour 7.
inline COLORREF TrueColor(uint32_t rgb) {
  rgb &= 0xFFFFFF;
  if (rgb == 0xFFFFFF) return 0;
  return COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// 8-bit text of the drawing as UTF-8: valid UTF-8 stays, other bytes are
// taken as Latin-1.
inline std::string Utf8(const char* s, size_t max) {
  size_t n = strnlen(s, max);
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok) {
      out.append(s + i, len);
      i += len;
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

// An attribute's value as text (its type: 0 text, 1 integer, 2 real).
inline std::string AttValue(int type, const CE_AttValue& v) {
  return type == 1 ? std::to_string(v.integer) : type == 2 ? std::to_string(v.real) : Utf8(v.text, sizeof v.text);
}

// TEXT control codes: %%d, %%p, %%c, %%nnn; %%u and %%o (under/overline)
// draw nothing here.
inline std::string TextCodes(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      char c = char(std::tolower(static_cast<unsigned char>(s[i + 2])));
      if (c == 'd') { out += "\xC2\xB0"; i += 2; continue; }
      if (c == 'p') { out += "\xC2\xB1"; i += 2; continue; }
      if (c == 'c') { out += "\xC3\x98"; i += 2; continue; }
      if (c == '%') { out += '%'; i += 2; continue; }
      if (c == 'u' || c == 'o' || c == 'k') { i += 2; continue; }
      if (std::isdigit(static_cast<unsigned char>(c))) {
        size_t j = i + 2;
        int v = 0;
        while (j < s.size() && j < i + 5 && std::isdigit(static_cast<unsigned char>(s[j]))) v = v * 10 + (s[j++] - '0');
        // Codes 127, 128 and 129 are the degree, plus-minus and diameter
        // signs of the drawing fonts (what %%d, %%p and %%c give).
        if (v == 127) out += "\xC2\xB0";
        else if (v == 128) out += "\xC2\xB1";
        else if (v == 129) out += "\xC3\x98";
        else if (v > 0 && v < 256) {
          if (v < 128) out += char(v);
          else out += char(0xC0 | (v >> 6)), out += char(0x80 | (v & 0x3F));
        }
        i = j - 1;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::shared_ptr<Raster> LoadImageFile(const std::string& file);

// Places a text by the page vectors of one unit along its base line and one
// up its glyphs: upright glyphs (turn, height and width factor) where the two
// stand square and unmirrored, else the glyphs keep their own plane.
inline void Frame(Entity& x, const CPanPoint& along, const CPanPoint& up) {
  double la = std::hypot(along.x, along.y), lu = std::hypot(up.x, up.y);
  double cross = along.x * up.y - along.y * up.x, dot = along.x * up.x + along.y * up.y;
  EntityText& t = x.EditText();
  t.rotation = la > 0 ? std::atan2(along.y, along.x) * 180 / kPi : 0;
  if (la > 0 && lu > 0 && cross > 0 && std::fabs(dot) <= 1e-9 * la * lu) {
    t.height *= lu;
    t.widthFactor *= la / lu;
    t.along = t.up = CPanPoint{};
    return;
  }
  t.along = along;
  t.up = up;
}

struct LayerInfo {
  COLORREF color = 0;
  int linetype = -1;
};

struct StyleInfo {
  std::string face;      // TrueType face, empty for shape fonts
  double widthFactor = 1;
  double oblique = 0;
  // The face as the style names it: bold, italic, character set, pitch and
  // family (0: none named).
  bool bold = false, italic = false;
  uint8_t charset = 1, pitchFamily = 0;
  // Sets a text's face to the style's.
  void FaceOf(Entity& x) const {
    EntityText& t = x.EditText();
    t.font = face;
    t.fontBold = bold;
    t.fontItalic = italic;
    t.fontCharset = charset;
    t.fontPitchFamily = pitchFamily;
  }
};

struct Item;

struct BlockInfo {
  std::string name;
  std::string xref;
  bool layout = false;   // *Model_Space, *Paper_Space...
  bool read = false;
  bool busy = false;     // being flattened (an insert of itself is skipped)
  CE_Point base{};
  std::vector<Entity> entities;  // flattened, in block coordinates
  // Per entity, whose linetype it takes when inserted (Inherited).
  std::vector<uint8_t> linetypeFrom;
  std::vector<Item> items;       // as read, for inserts that see the block askew
};

// What an insert hands to the block's entities.
struct Inherit {
  uint32_t layer0 = 0;     // layer id of layer "0"
  uint32_t layer = 0;      // the insert's layer
  COLORREF color = kByLayer;
  // The insert's dash pattern (its layer's where it is BYLAYER), for the
  // block's entities of linetype BYBLOCK, and its layer's, for those of
  // linetype BYLAYER on layer "0".
  std::vector<double> dashes, layerDashes;
  bool dashPixels = false, layerDashPixels = false;
  enum From : uint8_t { kOwn, kInsert, kInsertLayer };
};

// Entities a linetype draws along: not texts, pictures, viewports or filled
// polygons.
inline bool TakesLinetype(const Entity& e) {
  return e.type != EntityType::Text && e.type != EntityType::Image && e.type != EntityType::Viewport &&
         !(e.type == EntityType::Polygon && e.fill != kByLayer);
}

// One entity of the stream with the data its record points to.
struct Item {
  CE_Entity e;
  std::vector<CE_Point> pts;
  std::vector<double> bulges, sw, ew, knots, weights;
  std::vector<int32_t> vflags;
  std::vector<std::array<int32_t, 4>> faces;
  std::vector<CE_Point> fits;
  std::string text;
  std::vector<Item> subs;  // ATTRIBs of an INSERT
  // HATCH: boundary paths (point ranges of hpts), pattern lines (angle, base
  // x y, offset x y, then the dashes), solid fill.
  std::vector<CE_Point> hpts;
  std::vector<std::pair<int, int>> hpaths;
  std::vector<std::vector<double>> hlines;
  bool hsolid = false;
  double helev = 0;
#ifdef CTLBASE_DRAWING_AIDS
  // MLINE: its style and vertices with their miters and parameters.
  std::vector<CE_MLineVertex> mverts;
  CE_MLineInfo minfo{};
  // HATCH: the colours of a gradient fill (hgradient).
  CE_HatchGradient hgrad{};
#endif
  bool hgradient = false;
  // Meshes and ACIS bodies: their edges as polylines of pts, points each.
  std::vector<int32_t> wruns;
};

// A paper layout: its name, limits and where its entities are.
struct LayoutPage {
  std::string name;
  CE_Point lo{}, hi{};
  bool limits = false;
  int block = CE_LAYOUT_UNKNOWN;  // a paper-space block, or the paper of the stream
};

class Reader {
 public:
  Reader(const DwgLib& lib, int dwg, int kind, const std::string& path, LoadContext& ctx, Document& doc)
      : lib_(lib), dwg_(dwg), kind_(kind), path_(path), ctx_(ctx), doc_(doc) {}
  // Entities are named by their position in the file, not their handle.
  bool byPosition = true;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  int Run();

 private:
  void ReadTables();
  void ReadLineStyles();
  bool Next(Item& it, bool& end);
  // Every entity of the drawing's stream from its first, without the block,
  // end-of-block, 46 and sequence-end records, until the stream ends or the
  // read is stopped.
  template <class Take>
  void ForEachStreamEntity(Take&& take) {
    int32_t pos = 0;
    if (lib_.GetFirstEntityPosition(dwg_, &pos)) lib_.SetEntityPosition(dwg_, pos);
    Item it;
    bool end = false;
    while (!stopped_ && Next(it, end)) {
      int type = it.e.type;
      if (type == CE_ENT_BLOCK || type == CE_ENT_ENDBLK || type == 46 || type == CE_ENT_SEQEND) continue;
      take(it);
    }
  }
  // Converts an entity and marks what it drew with its source.
  void Convert(const Item& it, std::vector<Entity>& out, uint32_t defaultLayer);
  void ConvertEntity(const Item& it, std::vector<Entity>& out, uint32_t defaultLayer);
  uint32_t SourceFor(const Item& it);
  void Emit(Entity e, const CE_Entity& src, std::vector<Entity>& out);
  void Insert(const Item& it, std::vector<Entity>& out, int depth);
  const BlockInfo* Flat(int index, int depth);
  void Transform(const Entity& src, const Affine& t, const Inherit& inh, uint8_t linetypeFrom, std::vector<Entity>& out);
  void Expand(BlockInfo& b, const Map3& map, const Inherit& inh, double scale, std::vector<Entity>& out, int depth);
  COLORREF Color(int aci) const;
  COLORREF DgnColor(int index) const;
  double PenWidth(const CE_Entity& e) const;
  uint32_t LayerId(int index) const;
  void ArcPoints(std::vector<CPanPoint>& pts, const Affine& t, double cx, double cy, double rx, double ry,
                 double axisAngle, double a0, double a1) const;
  void Polyline(const Item& it, std::vector<Entity>& out);
  void Spline(const Item& it, std::vector<Entity>& out);
  void Text(const CE_Entity& e, const std::string& text, const CE_Point& ins, const CE_Point& align, int style,
            double height, double wf, double oblique, int h, int v, int generation, std::vector<Entity>& out);
  void MText(const Item& it, std::vector<Entity>& out);
  // Line spacing and columns of a paragraph text.
  struct MTextFrame {
    double factor = 1;
    bool exactly = false;     // every line spaced by the text's height
    int columns = 0;          // 0: one column, as wide as the reference width
    double width = 0, gutter = 0;
    bool reversed = false;
    std::vector<double> heights;  // per column, 0 unlimited
    double Height(int k) const { return k >= 0 && size_t(k) < heights.size() ? heights[size_t(k)] : 0; }
  };
  MTextFrame MTextFrameOf(const CE_Entity& e);
  std::shared_ptr<const EntitySource::TextFrame> MTextPlacement(const Item& it);
  class MTextMeter;
  // The length of a line of text of the style at a height and width factor.
  double TextLength(int style, const std::string& text, double height, double wf);
  bool ShxStyle(int style);
  bool Tick();
  const std::vector<double>& Dashes(const CE_Entity& e, bool* pixels);
  bool StrokeText(const CE_Entity& e, const std::string& text, int style, double height, double wf, double oblique,
                  const Affine& place, int h, int v, int generation, std::vector<Entity>& out);
  void ReadHatch(Item& it);
  void ReadMLine(Item& it);
  bool MLine(const Item& it, std::vector<Entity>& out);
  void DecodeLater(CE_Entity& e);
  void Hatch(const Item& it, std::vector<Entity>& out);
  std::shared_ptr<const GradientFill> Gradient(const Item& it, const std::vector<CPanPoint>& pts, const Affine& t) const;
  void RasterImage(const Item& it, COLORREF color, std::vector<Entity>& out);
  // Pages and colours (the functions after Run).
  void TakeTrueColor(CE_Entity& e);
  void TakeLayerInfo(int index, Layer& l, LayerInfo& info);
  void ConvertModel(Item& it, std::vector<Entity>& out, const View* view);
  void ProjectItem(Item& it, const Map3& v);
  std::vector<LayoutPage> Layouts(bool streamPaper);
  std::shared_ptr<const std::vector<Entity>> ModelIn(const View& v, const std::vector<uint8_t>& frozen);
  void Viewport(const Item& it, std::vector<Entity>& out);
  int ViewportId(const Item& it);

  const DwgLib& lib_;
  int dwg_;
  int kind_;
  std::string path_;
  LoadContext& ctx_;
  Document& doc_;
  std::vector<Layer> layers_;
  std::vector<LayerInfo> layerInfo_;
  std::vector<SharedName> linetypes_;                  // names by index
  SourcesByHandle sourceByHandle_;
  std::vector<StyleInfo> styles_;
  std::vector<BlockInfo> blocks_;
  uint32_t layer0_ = 0;
  size_t produced_ = 0;
  size_t read_ = 0;
  bool stopped_ = false;
  bool truncated_ = false;
  int depth_ = 0;
  std::vector<std::string>* strings_ = nullptr;
  double ltscale_ = 1;
  double arrowSize_ = 0.18;  // DIMASZ: the length of a leader's arrowhead
  double dimScale_ = 1;      // DIMSCALE: the scale of dimension arrow sizes
  struct DimStyle {
    double arrowSize = 0, scale = 0;  // 0 where the style gives none
  };
  std::vector<DimStyle> dimStyles_;  // by table index
  std::map<std::string, std::shared_ptr<Raster>> rasters_;  // image files read, by path
  bool plain_ = false;  // text strokes and hatch lines take no linetype
  double dashScale_ = 1;  // the scale of the inserts a block is expanded through
  struct Pattern {
    std::vector<double> dashes;
    bool pixels = false;  // device pixels, not drawing units
#ifdef CTLBASE_DRAWING_AIDS
    // Elements of a complex linetype carrying a shape or text (the others
    // plain); empty when it has none.
    std::vector<CE_LinetypeElement> marks;
#endif
  };
  const Pattern* PatternOf(const CE_Entity& e, double* scale);
  void LinetypeMarks(const std::vector<CPanPoint>& path, COLORREF color, const CE_Entity& src,
                     std::vector<Entity>& out);
  static void TurnOver(std::vector<Entity>& out, size_t first);
  bool Glyph(const CE_Entity& e, int style, int code, double height, const CPanPoint& at, double rotation,
             COLORREF color, std::vector<Entity>& out);
#ifdef CTLBASE_DRAWING_AIDS
  void EmitStrokes(const CE_Entity& e, const CE_StrokePoint* pts, int count, const Affine& t, double shear,
                   COLORREF color, uint8_t parts, std::vector<Entity>& out);
#endif
  std::map<int, Pattern> patterns_;  // by linetype index
  std::map<int, bool> shx_;                      // styles drawn with shape fonts
  View modelView_;                               // the view of the model page
  std::vector<Entity>* model_ = nullptr;         // its entities
  // Model space as other views show it (and the model page's own, shared).
  std::vector<std::pair<View, std::shared_ptr<const std::vector<Entity>>>> views_;
  std::map<std::pair<const std::vector<Entity>*, std::vector<uint8_t>>, std::shared_ptr<const std::vector<Entity>>>
      withoutFrozen_;
};

#ifdef CTLBASE_DRAWING_AIDS
using LinetypeFn = int (*)(int, int, CE_LinetypePattern*, CE_LinetypeElement*, int);
using StyleFontFn = int (*)(int, int, CE_StyleFont*);
using TextStrokesFn = int (*)(int, int, const char*, double, double, int, CE_StrokePoint*, int, int*, double*);
using HatchFn = int (*)(int, const CE_Entity*, CE_HatchInfo*, CE_HatchLine*, int, CE_HatchPath*, int, CE_Point*, int);
#endif

}  // namespace ctlbase::drawing::painter
