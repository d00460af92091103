// Drawing documents: DWG, DXF and DGN files read through dwgacc into pages
// (model space, then the paper layouts), layers, blocks, views, resources and
// 2D entities in world coordinates.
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
#include "fileio.h"
#include "text/measure.h"

// The drawing aids of the library (text strokes of shape fonts, linetype
// patterns, hatch boundaries and pattern lines), where the library has them.
#if __has_include(<dwgacc_draw.h>)
#include <dwgacc_draw.h>
#define CTLBASE_DRAWING_AIDS 1
#endif

namespace ctlbase::drawing {
namespace {

constexpr int kTrueColor = 0x40000000;     // a record colour that is kTrueColor | 0xRRGGBB
constexpr double kPi = 3.14159265358979323846;
constexpr double kFar = 1e15;              // coordinates beyond this are skipped
constexpr int kMaxDepth = 16;              // nested inserts
constexpr size_t kMaxEntities = 4000000;   // entities of a whole document
constexpr int kMaxArray = 10000;           // cells of one MINSERT

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) < kFar; }

// The end of a counter-clockwise sweep from a0: an end at or before the start
// comes round by whole turns to lie above it, at most one turn.
double SweepEnd(double a0, double a1) {
  if (a1 > a0) return a1;
  return a0 + (std::fmod(a1 - a0, 2 * kPi) + 2 * kPi);
}
bool Finite(const CE_Point& p) { return Finite(p.x) && Finite(p.y) && Finite(p.z); }

// The cubic curve through points (x and y) that leaves the first along
// the first segment and reaches the last along the last: a C2 spline on
// chord-length parameters, its end derivatives as long as the whole chord
// polygon, as drawing programs interpolate fit points with end tangents.
// Points repeated in a row count once; fewer than three come back as they
// are.
std::vector<CPanPoint> CurveThrough(const std::vector<CPanPoint>& given, int stepsPerSpan = 32) {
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
CPanRange UnboundedAnchor(const Entity& x) {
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
CPanRange FitExtents(const std::vector<Entity>& entities) {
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
CPanRange WithRoom(CPanRange ext) {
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

double Dot(const CE_Point& a, const CE_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The arbitrary axes of a unit direction n (its x and y axes).
void ArbitraryAxes(const CE_Point& n, CE_Point& ax, CE_Point& ay) {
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
thread_local const Map3* g_map = nullptr;

// The object coordinate system of an extrusion direction, seen from above
// (z dropped) or through the current map, with z as elevation.
Affine Ocs(const CE_Point& n0, double z = 0) {
  double len = std::sqrt(n0.x * n0.x + n0.y * n0.y + n0.z * n0.z);
  CE_Point n{0, 0, 1}, ax{1, 0, 0}, ay{0, 1, 0};
  if (len > 1e-12 && std::isfinite(len)) {
    n = {n0.x / len, n0.y / len, n0.z / len};
    if (!(std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z > 0)) ArbitraryAxes(n, ax, ay);
    else n = {0, 0, 1};
  }
  if (!std::isfinite(z)) z = 0;
  if (!g_map) {
    if (n.z == 1 && ax.x == 1 && ay.y == 1) return Affine::Move(0, 0);
    return {ax.x, ax.y, ay.x, ay.y, z * n.x, z * n.y};
  }
  const Map3& v = *g_map;
  CE_Point x = v.Vector(ax), y = v.Vector(ay), o = v.Apply({z * n.x, z * n.y, z * n.z});
  return {x.x, x.y, y.x, y.y, o.x, o.y};
}

CPanPoint P(const CE_Point& p) { return {p.x, p.y, 0}; }

// A true colour (0xRRGGBB) as the painter takes it: white on paper is black,
// as for colour 7.
COLORREF TrueColor(uint32_t rgb) {
  rgb &= 0xFFFFFF;
  if (rgb == 0xFFFFFF) return 0;
  return COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// 8-bit text of the drawing as UTF-8: valid UTF-8 stays, other bytes are
// taken as Latin-1.
std::string Utf8(const char* s, size_t max) {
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
std::string AttValue(int type, const CE_AttValue& v) {
  return type == 1 ? std::to_string(v.integer) : type == 2 ? std::to_string(v.real) : Utf8(v.text, sizeof v.text);
}

// TEXT control codes: %%d, %%p, %%c, %%nnn; %%u and %%o (under/overline)
// draw nothing here.
std::string TextCodes(const std::string& s) {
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
void Frame(Entity& x, const CPanPoint& along, const CPanPoint& up) {
  double la = std::hypot(along.x, along.y), lu = std::hypot(up.x, up.y);
  double cross = along.x * up.y - along.y * up.x, dot = along.x * up.x + along.y * up.y;
  x.rotation = la > 0 ? std::atan2(along.y, along.x) * 180 / kPi : 0;
  if (la > 0 && lu > 0 && cross > 0 && std::fabs(dot) <= 1e-9 * la * lu) {
    x.height *= lu;
    x.widthFactor *= la / lu;
    x.along = x.up = CPanPoint{};
    return;
  }
  x.along = along;
  x.up = up;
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
    x.font = face;
    x.fontBold = bold;
    x.fontItalic = italic;
    x.fontCharset = charset;
    x.fontPitchFamily = pitchFamily;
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
  std::vector<Item> items;       // as read, for inserts that see the block askew
};

// What an insert hands to the block's entities.
struct Inherit {
  uint32_t layer0 = 0;     // layer id of layer "0"
  uint32_t layer = 0;      // the insert's layer
  COLORREF color = kByLayer;
};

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
  // Converts an entity and marks what it drew with its source.
  void Convert(const Item& it, std::vector<Entity>& out, uint32_t defaultLayer);
  void ConvertEntity(const Item& it, std::vector<Entity>& out, uint32_t defaultLayer);
  uint32_t SourceFor(const Item& it);
  void Emit(Entity e, const CE_Entity& src, std::vector<Entity>& out);
  void Insert(const Item& it, std::vector<Entity>& out, int depth);
  const BlockInfo* Flat(int index, int depth);
  void Transform(const Entity& src, const Affine& t, const Inherit& inh, std::vector<Entity>& out);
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
  std::vector<std::string> linetypes_;                 // names by index
  std::unordered_map<uint64_t, uint32_t> sourceByHandle_;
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
  std::map<int, Pattern> patterns_;  // by linetype index
  std::map<int, bool> shx_;                      // styles drawn with shape fonts
  View modelView_;                               // the view of the model page
  std::vector<Entity>* model_ = nullptr;         // its entities
  // Model space as other views show it (and the model page's own, shared).
  std::vector<std::pair<View, std::shared_ptr<const std::vector<Entity>>>> views_;
  std::map<std::pair<const std::vector<Entity>*, std::vector<uint8_t>>, std::shared_ptr<const std::vector<Entity>>>
      withoutFrozen_;
};

bool Reader::Tick() {
  if (++read_ % 1000 == 0 && !ctx_.Progress("Loading drawing")) stopped_ = true;
  return !stopped_;
}

uint32_t Reader::LayerId(int index) const {
  if (kind_ == CE_KIND_DGN) index -= 1;  // levels count from 1
  if (index < 0 || index >= int(layers_.size())) return layers_.empty() ? 0 : layers_[0].id;
  return layers_[size_t(index)].id;
}

COLORREF Reader::Color(int aci) const {
  if (aci > 0 && (aci & kTrueColor)) return TrueColor(uint32_t(aci) & 0xFFFFFF);
  if (kind_ == CE_KIND_DGN) return DgnColor(aci);
  if (aci == -2 || aci == 0) return kByBlock;
  if (aci < 1 || aci > 255) return kByLayer;
  if (aci == 7) return 0;  // white on paper is black
  return COLORREF(lib_.GetColorMap(dwg_, aci) & 0xFFFFFF);
}

// A design-file colour from the file's colour table (the library's map,
// red in the low byte as in a COLORREF); white on paper is black.
COLORREF Reader::DgnColor(int index) const {
  COLORREF c = COLORREF(lib_.GetColorMap(dwg_, index) & 0xFFFFFF);
  return c == 0xFFFFFF ? 0 : c;
}

double Reader::PenWidth(const CE_Entity& e) const {
  if (kind_ == CE_KIND_DGN) {
    // Design files give the weight as a negative width: weight w is w
    // pixels wide, weights 0 and 1 one pixel.
    double w = -e.line_width;
    return w > 1 && w < 32 ? w : 0;
  }
  static const int kWeights[24] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                   53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (e.lineweight >= 24) return 0;
  double mm = kWeights[e.lineweight] / 100.0;
  return mm * 96 / 25.4;  // device pixels at screen resolution
}

void Reader::ReadTables() {
  // Layers: ids from 1 in table order.
  int n = lib_.GetNumTableEntries(dwg_, CE_TABLE_LAYER);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    Layer l;
    l.id = uint32_t(i + 1);
    LayerInfo info;
    if (lib_.GetTableEntryByIndex(dwg_, CE_TABLE_LAYER, i, &t)) {
      l.name = Utf8(t.u.layer.name, sizeof t.u.layer.name);
      if (kind_ == CE_KIND_DGN) {
        l.name = "Level " + std::to_string(i + 1);
        info.color = COLORREF(t.u.layer.rgb & 0xFFFFFF);
      } else {
        int aci = std::abs(t.u.layer.color);
        info.color = aci == 7 || aci == 0 || aci > 255 ? 0 : COLORREF(t.u.layer.rgb & 0xFFFFFF);
        if (aci > 0 && aci < 256) l.colorIndex = int16_t(aci);
        l.visible = lib_.IsLayerOn(dwg_, &t, -1) != 0;
        l.thawed = lib_.IsLayerFrozen(dwg_, &t, -1) == 0;
        l.readOnly = lib_.IsLayerLocked(dwg_, &t, -1) != 0;
      }
      info.linetype = t.u.layer.linetype;
      if (strcasecmp(l.name.c_str(), "defpoints") == 0) l.noPrint = true;
    }
    if (kind_ != CE_KIND_DGN) TakeLayerInfo(i, l, info);
    l.color = info.color;
    if (l.name == "0") layer0_ = l.id;
    layers_.push_back(l);
    layerInfo_.push_back(info);
  }
  if (layers_.empty()) {
    Layer l;
    l.id = 1;
    l.name = "0";
    l.color = 0;
    layer0_ = 1;
    layers_.push_back(l);
    layerInfo_.push_back({});
  }

  // Linetype names by index.
  n = kind_ == CE_KIND_DGN ? 0 : lib_.GetNumTableEntries(dwg_, CE_TABLE_LTYPE);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    linetypes_.push_back(lib_.GetTableEntryByIndex(dwg_, CE_TABLE_LTYPE, i, &t)
                             ? Utf8(t.u.ltype.name, sizeof t.u.ltype.name)
                             : std::string());
  }
  for (size_t i = 0; i < layers_.size() && i < layerInfo_.size(); ++i) {
    int lt = layerInfo_[i].linetype;
    if (lt >= 0 && size_t(lt) < linetypes_.size()) layers_[i].linetype = linetypes_[size_t(lt)];
  }

  std::string folder = path_.substr(0, path_.find_last_of('/') == std::string::npos ? 0 : path_.find_last_of('/'));
  auto exists = [&](const std::string& file) {
    if (file.empty()) return false;
    std::error_code ec;
    std::string name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.find('/') != std::string::npos && std::filesystem::is_regular_file(name, ec)) return true;
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    return std::filesystem::is_regular_file((folder.empty() ? "." : folder) + "/" + base, ec);
  };

  // Text styles and their fonts (resources).
  std::set<std::string> fonts;
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_STYLE);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    StyleInfo s;
    if (lib_.GetTableEntryByIndex(dwg_, CE_TABLE_STYLE, i, &t)) {
      std::string font = Utf8(t.u.style.font, sizeof t.u.style.font);
      if (t.u.style.width_factor > 0.01 && t.u.style.width_factor < 100) s.widthFactor = t.u.style.width_factor;
      if (Finite(t.u.style.oblique_angle)) s.oblique = t.u.style.oblique_angle * 180 / kPi;
      std::string lower = font;
      for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      bool ttf = lower.size() > 4 && (lower.ends_with(".ttf") || lower.ends_with(".ttc") || lower.ends_with(".otf"));
      if (ttf) {
        std::string face = font.substr(0, font.size() - 4);
        if (size_t slash = face.find_last_of("/\\"); slash != std::string::npos) face = face.substr(slash + 1);
        s.face = face;
      }
      bool shape = (t.u.style.flags & 1) != 0;  // a shape file, not a text font
      // The library's answer on the style's fonts: the file found, and the
      // TrueType face it names, which its texts are drawn in.
      CE_StyleFont f{};
      bool known = false;
#ifdef CTLBASE_DRAWING_AIDS
      known = !shape && lib_.GetStyleFont &&
              reinterpret_cast<int (*)(int, int, CE_StyleFont*)>(lib_.GetStyleFont)(dwg_, i, &f);
      if (known && f.face_name[0]) {
        s.face = Utf8(f.face_name, sizeof f.face_name);
        s.bold = (f.truetype_flags & CE_TRUETYPE_BOLD) != 0;
        s.italic = (f.truetype_flags & CE_TRUETYPE_ITALIC) != 0;
        s.charset = uint8_t(f.charset);
        s.pitchFamily = uint8_t(f.pitch_family);
      }
#endif
      if (!font.empty() && !shape && fonts.insert(lower).second) {
        std::string file = font;
        if (lower.find('.') == std::string::npos) file += ".shx";
        Resource r;
        r.type = 0;
        r.name = font;
        r.path = file;
        r.missing = !ttf && !exists(file);
        if (!r.missing) r.resolved = file;
        if (known) {
          r.missing = f.font == CE_FONT_MISSING;
          r.resolved = r.missing ? std::string() : f.font_path[0] ? std::string(f.font_path) : file;
        }
        doc_.resources.push_back(r);
      }
    }
    styles_.push_back(s);
  }

  // Blocks (read lazily), external references.
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_BLOCK);
  for (int i = 0; i < n && i < 100000; ++i) {
    CE_TableEntry t{};
    BlockInfo b;
    if (lib_.GetTableEntryByIndex(dwg_, CE_TABLE_BLOCK, i, &t)) {
      b.name = Utf8(t.u.block.name, sizeof t.u.block.name);
      b.xref = Utf8(t.u.block.xref_path, sizeof t.u.block.xref_path);
      b.layout = strncasecmp(b.name.c_str(), "*model_space", 12) == 0 ||
                 strncasecmp(b.name.c_str(), "*paper_space", 12) == 0;
      if (!b.xref.empty()) {
        XRef x;
        x.id = uint32_t(doc_.xrefs.size() + 1);
        x.name = b.name;
        x.file = b.xref;
        x.state = 1;
        doc_.xrefs.push_back(x);
        Resource r;
        r.type = 3;
        r.name = b.name;
        r.path = b.xref;
        r.missing = !exists(b.xref);
        if (!r.missing) r.resolved = b.xref;
        doc_.resources.push_back(r);
      }
    }
    blocks_.push_back(std::move(b));
  }

  // Named views.
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_VIEW);
  for (int i = 0; i < n && i < 10000; ++i) {
    CE_TableEntry t{};
    if (!lib_.GetTableEntryByIndex(dwg_, CE_TABLE_VIEW, i, &t)) continue;
    const double* w = t.u.view.window;
    if (!(Finite(w[0]) && Finite(w[1]) && Finite(w[3]) && Finite(w[4])) || w[3] <= w[0] || w[4] <= w[1]) continue;
    NamedView v;
    v.id = uint32_t(doc_.views.size() + 1);
    v.name = Utf8(t.u.view.name, sizeof t.u.view.name);
    if (v.name.empty()) v.name = "View " + std::to_string(i + 1);
    v.range = CPanRange({w[0], w[1], 0}, {w[3], w[4], 0});
    doc_.views.push_back(v);
  }

  // Raster images.
  n = lib_.GetNumTableEntries(dwg_, CE_TABLE_IMAGEDEF);
  for (int i = 0; i < n && i < 10000; ++i) {
    CE_TableEntry t{};
    if (!lib_.GetTableEntryByIndex(dwg_, CE_TABLE_IMAGEDEF, i, &t)) continue;
    Resource r;
    r.type = 4;
    r.name = Utf8(t.u.imagedef.name, sizeof t.u.imagedef.name);
    r.path = Utf8(t.u.imagedef.path, sizeof t.u.imagedef.path);
    if (r.path.empty()) continue;
    if (r.name.empty()) r.name = r.path;
    r.missing = !exists(r.path);
    if (!r.missing) r.resolved = r.path;
    doc_.resources.push_back(r);
  }
}

// Reads the next entity with what belongs to it (vertices, attributes).
bool Reader::Next(Item& it, bool& end) {
  end = false;
  if (!lib_.GetNextEntity(dwg_, &it.e)) {
    end = true;
    return false;
  }
  if (!Tick()) {
    end = true;
    return false;
  }
  TakeTrueColor(it.e);
  if (kind_ == CE_KIND_DXF && it.e.type == CE_ENT_NONE) DecodeLater(it.e);
  it.pts.clear(), it.bulges.clear(), it.sw.clear(), it.ew.clear(), it.knots.clear(), it.weights.clear();
  it.vflags.clear(), it.faces.clear(), it.fits.clear(), it.text.clear(), it.subs.clear();
  it.hpts.clear(), it.hpaths.clear(), it.hlines.clear(), it.hsolid = false, it.helev = 0;
  it.wruns.clear();
#ifdef CTLBASE_DRAWING_AIDS
  it.mverts.clear();
#endif
  const CE_Entity& e = it.e;
  switch (e.type) {
#ifdef CTLBASE_DRAWING_AIDS
    case CE_ENT_NONE:
    case CE_ENT_3DSOLID:
    case CE_ENT_BODY:
    case CE_ENT_REGION:
      // A mesh or an ACIS body: the edges the library finds.
      if (lib_.GetWires) {
        using WiresFn = int (*)(int, const CE_Entity*, CE_Point*, int, int32_t*, int, int*, int*);
        auto fn = reinterpret_cast<WiresFn>(lib_.GetWires);
        int points = 0, runs = 0;
        if (fn(dwg_, &e, nullptr, 0, nullptr, 0, &points, &runs) && points > 0 && runs > 0) {
          it.pts.resize(size_t(points));
          it.wruns.resize(size_t(runs));
          if (!fn(dwg_, &e, it.pts.data(), points, it.wruns.data(), runs, &points, &runs)) it.pts.clear(), it.wruns.clear();
        }
      }
      break;
#endif
    case CE_ENT_LWPOLYLINE: {
      const auto& l = e.u.lwpolyline;
      int n = std::clamp(l.numVertices, 0, 10000000);
      if (!l.vertices) n = 0;
      for (int i = 0; i < n; ++i) {
        it.pts.push_back(l.vertices[i]);
        it.bulges.push_back(l.bulges ? l.bulges[i] : 0);
        it.sw.push_back(l.start_widths ? l.start_widths[i] : l.constant_width);
        it.ew.push_back(l.end_widths ? l.end_widths[i] : l.constant_width);
      }
      break;
    }
    case CE_ENT_MTEXT:
      if (e.u.mtext.text) it.text = Utf8(e.u.mtext.text, 1 << 24);
      break;
    case CE_ENT_IMAGE: {
      // The clip boundary (pixel coordinates) is kept with the item.
      auto& im = it.e.u.image;
      if (im.clip_points && im.clip_count > 0 && im.clip_count < 1000000)
        it.pts.assign(im.clip_points, im.clip_points + im.clip_count);
      im.clip_points = nullptr;
      break;
    }
    case CE_ENT_SPLINE: {
      const auto& s = e.u.spline;
      if (s.lpConts && s.nCont > 0 && s.nCont < 1000000) it.pts.assign(s.lpConts, s.lpConts + s.nCont);
      if (s.lpKnots && s.nKnot > 0 && s.nKnot < 1000000) it.knots.assign(s.lpKnots, s.lpKnots + s.nKnot);
      if (s.lpWeights && s.nCont > 0 && s.nCont < 1000000) it.weights.assign(s.lpWeights, s.lpWeights + s.nCont);
      if (s.lpFits && s.nFit > 0 && s.nFit < 1000000) it.fits.assign(s.lpFits, s.lpFits + s.nFit);
      break;
    }
    case CE_ENT_MLINE:
      if (e.u.mline.lpVertices && e.u.mline.nVertex > 0 && e.u.mline.nVertex < 1000000)
        it.pts.assign(e.u.mline.lpVertices, e.u.mline.lpVertices + e.u.mline.nVertex);
      ReadMLine(it);
      break;
    case CE_ENT_LEADER:
      if (e.u.leader.lpVertices && e.u.leader.nVertex > 0 && e.u.leader.nVertex < 1000000)
        it.pts.assign(e.u.leader.lpVertices, e.u.leader.lpVertices + e.u.leader.nVertex);
      break;
    case CE_ENT_DGN_VERTEX_ELEMENT:
      if (e.u.vertex_element.lpVertices && e.u.vertex_element.nVertex > 0 && e.u.vertex_element.nVertex < 1000000)
        it.pts.assign(e.u.vertex_element.lpVertices, e.u.vertex_element.lpVertices + e.u.vertex_element.nVertex);
      break;
    case CE_ENT_POLYLINE: {
      // Vertices up to the SEQEND.
      CE_Entity v;
      while (lib_.GetNextEntity(dwg_, &v)) {
        if (!Tick()) break;
        if (v.type != CE_ENT_VERTEX) break;
        const auto& x = v.u.vertex;
        if (x.flags & 128 && !(x.flags & 64)) {
          // A face record of a polyface mesh.
          it.faces.push_back({x.face[0], x.face[1], x.face[2], x.face[3]});
          continue;
        }
        if (x.flags & 16) continue;  // spline frame control point
        it.pts.push_back(x.point);
        it.bulges.push_back(x.bulge);
        it.sw.push_back(x.start_width);
        it.ew.push_back(x.end_width);
        it.vflags.push_back(x.flags);
      }
      break;
    }
    case CE_ENT_HATCH:
      ReadHatch(it);
      break;
    case CE_ENT_INSERT:
      if (e.u.insert.attribs_follow) {
        Item a;
        while (lib_.GetNextEntity(dwg_, &a.e)) {
          if (!Tick()) break;
          if (a.e.type != CE_ENT_ATTRIB) break;
          TakeTrueColor(a.e);
          it.subs.push_back(a);
        }
      }
      break;
    default:
      break;
  }
  return true;
}

void Reader::Emit(Entity e, const CE_Entity& src, std::vector<Entity>& out) {
  if (produced_ >= kMaxEntities) {
    truncated_ = true;
    return;
  }
  for (const auto& p : e.points)
    if (!Finite(p.x) || !Finite(p.y)) return;
  if (e.type == EntityType::Arc && !(Finite(e.radius) && e.radius > 0)) return;
  if (e.type == EntityType::Text && !(Finite(e.height) && e.height > 0)) return;
  if (e.layer == 0) e.layer = LayerId(src.layer);
  if (e.width == 0) e.width = PenWidth(src);
  // Drawings plot by colour number.
  if (e.pen < 0 && src.color >= 1 && src.color <= 255) e.pen = int16_t(src.color);
  bool lined = !plain_ && e.dashes.empty() && e.type != EntityType::Text && e.type != EntityType::Image &&
               e.type != EntityType::Viewport && !(e.type == EntityType::Polygon && e.fill != kByLayer);
  if (lined) {
    e.dashes = Dashes(src, &e.dashPixels);
    if (!e.dashPixels && dashScale_ != 1)
      for (auto& d : e.dashes) d *= dashScale_;
  }
  // The path a complex linetype's shapes and texts go along.
  std::vector<CPanPoint> path;
  if (lined && !e.dashes.empty() && !e.dashPixels) {
    if (e.type == EntityType::Arc) {
      double a0 = e.startAngle * kPi / 180;
      ArcPoints(path, Affine{}, e.points[0].x, e.points[0].y, e.radius, e.radius, 0, a0, a0 + e.sweepAngle * kPi / 180);
    } else {
      path = e.points;
      if (e.type == EntityType::Polygon && !path.empty()) path.push_back(path.front());
    }
  }
  COLORREF color = e.color;
  e.id = uint32_t(++produced_);
  out.push_back(std::move(e));
  size_t marks = out.size();
  if (path.size() >= 2) LinetypeMarks(path, color, src, out);
  // The shapes and texts of the line style go with it.
  for (size_t i = marks; i < out.size(); ++i) out[i].parts |= PAN_PARTS_LINESTYLE;
}

void Reader::ArcPoints(std::vector<CPanPoint>& pts, const Affine& t, double cx, double cy, double rx, double ry,
                       double axisAngle, double a0, double a1) const {
  double sweep = a1 - a0;
  if (!(std::fabs(sweep) < 1e6)) return;
  int n = std::clamp(int(std::fabs(sweep) / (2 * kPi) * 72), 4, 720);
  double ca = std::cos(axisAngle), sa = std::sin(axisAngle);
  for (int i = 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    double x = rx * std::cos(a), y = ry * std::sin(a);
    pts.push_back(t.Apply(cx + x * ca - y * sa, cy + x * sa + y * ca));
  }
}

void Reader::Polyline(const Item& it, std::vector<Entity>& out) {
  const CE_Entity& e = it.e;
  bool lw = e.type == CE_ENT_LWPOLYLINE;
  int flags = lw ? int(e.u.lwpolyline.dwFlags) : e.u.polyline.flags;
  bool closed = (flags & 1) != 0;
  bool is3d = !lw && (flags & (8 | 16 | 64)) != 0;
  size_t n = it.pts.size();
  // The elevation: of the polyline, or (LWPOLYLINE) in its vertices' z.
  double elevation = lw ? (n > 0 && Finite(it.pts[0].z) ? it.pts[0].z : 0) : e.u.polyline.point.z;
  Affine t = is3d ? Affine{} : Ocs(e.extrusion, elevation);
  if (n == 0) return;
  if (!lw && (flags & 64)) {
    // Polyface mesh: the edges of its faces.
    for (const auto& f : it.faces) {
      Entity p;
      p.type = EntityType::Polyline;
      for (int k = 0; k < 4; ++k) {
        int v = std::abs(f[size_t(k)]);
        if (v >= 1 && size_t(v) <= n) p.points.push_back(P(it.pts[size_t(v - 1)]));
      }
      if (p.points.size() < 2) continue;
      p.points.push_back(p.points.front());
      p.color = Color(e.color);
      Emit(std::move(p), e, out);
    }
    return;
  }
  if (!lw && (flags & 16)) {
    // Polygon mesh: the rows and columns of its grid.
    int m = e.u.polyline.m_count, k = e.u.polyline.n_count;
    if (m > 0 && k > 0 && size_t(m) * size_t(k) <= n) {
      for (int r = 0; r < m; ++r) {
        Entity p;
        p.type = EntityType::Polyline;
        for (int c = 0; c < k; ++c) p.points.push_back(P(it.pts[size_t(r * k + c)]));
        p.color = Color(e.color);
        Emit(std::move(p), e, out);
      }
      for (int c = 0; c < k; ++c) {
        Entity p;
        p.type = EntityType::Polyline;
        for (int r = 0; r < m; ++r) p.points.push_back(P(it.pts[size_t(r * k + c)]));
        p.color = Color(e.color);
        Emit(std::move(p), e, out);
      }
      return;
    }
  }
  // Plain polyline with bulges; wide segments become filled quadrilaterals.
  Entity line;
  line.type = EntityType::Polyline;
  line.color = Color(e.color);
  size_t segs = closed ? n : n - 1;
  line.points.push_back(t.Apply(it.pts[0].x, it.pts[0].y));
  // A wide segment: the filled outline of its band.
  auto band = [&](std::vector<CPanPoint> outline) {
    Entity q;
    q.type = EntityType::Polygon;
    q.color = line.color;
    q.fill = line.color == kByLayer ? kFillByLayer : line.color;
    q.points = std::move(outline);
    Emit(std::move(q), e, out);
  };
  for (size_t i = 0; i < segs; ++i) {
    const CE_Point& a = it.pts[i];
    const CE_Point& b = it.pts[(i + 1) % n];
    double bulge = i < it.bulges.size() ? it.bulges[i] : 0;
    double w0 = i < it.sw.size() ? it.sw[i] : 0, w1 = i < it.ew.size() ? it.ew[i] : 0;
    if (!lw && w0 == 0 && w1 == 0) w0 = e.u.polyline.start_width, w1 = e.u.polyline.end_width;
    if (!Finite(w0) || w0 < 0) w0 = 0;
    if (!Finite(w1) || w1 < 0) w1 = 0;
    if (Finite(bulge) && std::fabs(bulge) > 1e-9 && std::fabs(bulge) < 1e6) {
      double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
      if (chord > 0) {
        double theta = 4 * std::atan(bulge);
        double r = chord / (2 * std::sin(std::fabs(theta) / 2));
        double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        double h = r * std::cos(theta / 2);
        double sgn = bulge > 0 ? 1 : -1;
        double cx = mx - sgn * h * dy / chord, cy = my + sgn * h * dx / chord;
        double a0 = std::atan2(a.y - cy, a.x - cx);
        std::vector<CPanPoint> arc;
        ArcPoints(arc, t, cx, cy, std::fabs(r), std::fabs(r), 0, a0, a0 + theta);
        for (size_t k = 1; k < arc.size(); ++k) line.points.push_back(arc[k]);
        if ((w0 > 0 || w1 > 0) && arc.size() >= 2) {
          // A wide arc keeps its widths: the band between half the width
          // outside and inside its radius, running from the start width to
          // the end width.
          std::vector<CPanPoint> outline(2 * arc.size());
          size_t m = arc.size() - 1;
          for (size_t k = 0; k <= m; ++k) {
            double f = double(k) / double(m), a = a0 + theta * f, w = w0 + (w1 - w0) * f;
            double ro = std::fabs(r) + w / 2, ri = std::max(std::fabs(r) - w / 2, 0.0);
            outline[k] = t.Apply(cx + ro * std::cos(a), cy + ro * std::sin(a));
            outline[2 * m + 1 - k] = t.Apply(cx + ri * std::cos(a), cy + ri * std::sin(a));
          }
          band(std::move(outline));
        }
        continue;
      }
    }
    if (w0 > 0 || w1 > 0) {
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len > 0) {
        double nx = -dy / len, ny = dx / len;
        band({t.Apply(a.x + nx * w0 / 2, a.y + ny * w0 / 2), t.Apply(b.x + nx * w1 / 2, b.y + ny * w1 / 2),
              t.Apply(b.x - nx * w1 / 2, b.y - ny * w1 / 2), t.Apply(a.x - nx * w0 / 2, a.y - ny * w0 / 2)});
      }
    }
    line.points.push_back(t.Apply(b.x, b.y));
  }
  if (line.points.size() == 1) line.points.push_back(line.points[0]);
  Emit(std::move(line), e, out);
}

// A B-spline (rational when it has weights) through de Boor's algorithm; its
// fit points or control polygon when the knots do not fit.
void Reader::Spline(const Item& it, std::vector<Entity>& out) {
  const CE_Entity& e = it.e;
  Entity s;
  s.type = EntityType::Polyline;
  s.color = Color(e.color);
  int p = e.u.spline.degree;
  size_t n = it.pts.size();
  std::vector<double> clamped;
  if (it.knots.empty() && p >= 1 && p < 16 && n > size_t(p)) {
    // No knots kept: the clamped uniform knots of the control points.
    for (int i = 0; i <= p; ++i) clamped.push_back(0);
    for (size_t i = 1; i < n - size_t(p); ++i) clamped.push_back(double(i));
    for (int i = 0; i <= p; ++i) clamped.push_back(double(n - size_t(p)));
  }
  const auto& U = it.knots.empty() ? clamped : it.knots;
  if (n >= 2 && p >= 1 && p < 16 && U.size() == n + size_t(p) + 1) {
    bool ok = true;
    for (size_t i = 1; i < U.size(); ++i) ok = ok && Finite(U[i]) && U[i] >= U[i - 1];
    double u0 = U[size_t(p)], u1 = U[n];
    if (ok && u1 > u0) {
      int steps = int(std::min<size_t>(std::max<size_t>(n * 8, 16), 20000));
      bool rational = it.weights.size() == n;
      std::vector<double> X(size_t(p) + 1), Y(size_t(p) + 1), W(size_t(p) + 1);
      for (int k = 0; k <= steps; ++k) {
        double u = u0 + (u1 - u0) * k / steps;
        size_t span = size_t(p);
        while (span + 1 < n && U[span + 1] <= u) ++span;
        for (int j = 0; j <= p; ++j) {
          size_t idx = span - size_t(p) + size_t(j);
          double w = rational ? it.weights[idx] : 1;
          if (!(w > 0)) w = 1;
          X[size_t(j)] = it.pts[idx].x * w, Y[size_t(j)] = it.pts[idx].y * w, W[size_t(j)] = w;
        }
        for (int r = 1; r <= p; ++r)
          for (int j = p; j >= r; --j) {
            size_t i = span - size_t(p) + size_t(j);
            double den = U[i + size_t(p) - size_t(r) + 1] - U[i];
            double a = den > 0 ? (u - U[i]) / den : 0;
            X[size_t(j)] = (1 - a) * X[size_t(j) - 1] + a * X[size_t(j)];
            Y[size_t(j)] = (1 - a) * Y[size_t(j) - 1] + a * Y[size_t(j)];
            W[size_t(j)] = (1 - a) * W[size_t(j) - 1] + a * W[size_t(j)];
          }
        double w = W[size_t(p)] != 0 ? W[size_t(p)] : 1;
        s.points.push_back({X[size_t(p)] / w, Y[size_t(p)] / w, 0});
      }
    }
  }
  s.curve = !s.points.empty();
  if (s.points.empty()) {
    const auto& src = it.fits.size() >= 2 ? it.fits : it.pts;
    for (const auto& q : src) s.points.push_back(P(q));
  }
  if (s.points.size() < 2) return;
  Emit(std::move(s), e, out);
}

void Reader::Text(const CE_Entity& e, const std::string& raw, const CE_Point& ins, const CE_Point& align, int style,
                  double height, double wf, double oblique, int h, int v, int generation, std::vector<Entity>& out) {
  std::string text = TextCodes(raw);
  height = std::fabs(height);  // design files keep it negative
  if (text.empty() || !(Finite(height) && height > 0)) return;
  Affine t = kind_ == CE_KIND_DGN ? Affine{} : Ocs(e.extrusion, Finite(ins.z) ? ins.z : 0);
  const StyleInfo* st = style >= 0 && size_t(style) < styles_.size() ? &styles_[size_t(style)] : nullptr;
  Entity x;
  x.type = EntityType::Text;
  x.color = Color(e.color);
  x.text = text;
  x.height = height;
  x.capHeight = true;
  x.widthFactor = wf > 0.01 && wf < 100 ? wf : (st ? st->widthFactor : 1);
  x.oblique = Finite(oblique) && oblique != 0 ? oblique * 180 / kPi : (st ? st->oblique : 0);
  if (st) st->FaceOf(x);
  double angle = Finite(e.angle) ? e.angle : 0;
  CE_Point at = ins;
  // Design-file texts are placed by their origin, and a negative length
  // there is no mirror.
  if (kind_ == CE_KIND_DGN) h = v = generation = 0;
  if (h == 3 || h == 5) {
    // Aligned and fitted texts run from the insertion to the alignment
    // point: aligned ones scaled whole to that length, fitted ones widened
    // to it at their height.
    double dx = align.x - ins.x, dy = align.y - ins.y, span = std::hypot(dx, dy);
    if (span > 0 && Finite(span)) {
      angle = std::atan2(dy, dx);
      const double natural = TextLength(style, text, height, x.widthFactor);
      const double k = natural > 0 ? span / natural : 0;
      if (k > 1e-6 && k < 1e6) {
        if (h == 5) x.widthFactor *= k;
        else height *= k, x.height = height;
      }
    }
    h = 0, v = 0;
  } else if (h == 4) {
    at = align, h = 1, v = 2;
  } else if (h != 0 || v != 0) {
    at = align;
  }
  x.hAlign = int8_t(std::clamp(h, 0, 2));
  x.vAlign = int8_t(std::clamp(v, 0, 3));
  // Text space: the base line from the insertion, in drawing units.
  Affine place = Affine::Turn(angle).Then(Affine::Move(at.x, at.y)).Then(t);
  if (generation & 2) x.widthFactor = -x.widthFactor;  // backwards
  x.points = {place.Apply(0, 0)};
  if (strings_) strings_->push_back(text);
  // Drawn in strokes of its shape font; without fonts the plain text stands in.
  if (StrokeText(e, raw, style, height, x.widthFactor, x.oblique, place, x.hAlign, x.vAlign, generation, out))
    x.standIn = PAN_PARTS_FONTS;
  Frame(x, place.Vector(1, 0), place.Vector(0, 1));
  Emit(std::move(x), e, out);
}

// Advances of MTEXT runs: text in the style's shape font as the library
// lays it out, other faces measured with the font the painter draws them
// with (a capital height is 0.72 of its em).
class Reader::MTextMeter {
 public:
  MTextMeter(Reader& r, int style, const StyleInfo* st) : r_(r), style_(style), st_(st) {}

  double operator()(const std::string& text, const MTextLook& look) {
    if (text.empty() || !(look.height > 0)) return 0;
    double wf = look.widthFactor > 0 ? look.widthFactor : (st_ ? st_->widthFactor : 1);
#ifdef CTLBASE_DRAWING_AIDS
    if (look.font.empty() && r_.ShxStyle(style_)) {
      int count = 0;
      double adv[2] = {0, 0};
      auto strokes = reinterpret_cast<int (*)(int, int, const char*, double, double, int, CE_StrokePoint*, int,
                                              int*, double*)>(r_.lib_.GetTextStrokes);
      if (strokes(r_.dwg_, style_, text.c_str(), look.height, wf, CE_TEXT_UTF8, nullptr, 0, &count, adv) &&
          std::isfinite(adv[0]))
        return std::fabs(adv[0]);
    }
#endif
    // Measured in the face the painter draws in (the style's, with its weight and slant).
    Entity as;
    if (!look.font.empty())
      as.font = look.font;
    else if (st_)
      st_->FaceOf(as);
    return TextAdvanceEm(as, text, wf) * look.height * kEmPerCapHeight;
  }

 private:
  Reader& r_;
  int style_;
  const StyleInfo* st_;
};

double Reader::TextLength(int style, const std::string& text, double height, double wf) {
  const StyleInfo* st = style >= 0 && size_t(style) < styles_.size() ? &styles_[size_t(style)] : nullptr;
  MTextLook look;
  look.height = height;
  look.widthFactor = wf;
  return MTextMeter(*this, style, st)(text, look);
}

// Whether the style draws with a shape font that loads.
bool Reader::ShxStyle(int style) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetStyleFont || !lib_.GetTextStrokes || style < 0) return false;
  auto known = shx_.find(style);
  if (known == shx_.end()) {
    CE_StyleFont f{};
    bool found = reinterpret_cast<int (*)(int, int, CE_StyleFont*)>(lib_.GetStyleFont)(dwg_, style, &f);
    known = shx_.emplace(style, found && f.font == CE_FONT_SHX).first;
  }
  return known->second;
#else
  (void)style;
  return false;
#endif
}

// Paragraph text: its lines wrapped to the reference width, each line
// placed in the column by its paragraph's indents and alignment (else the
// attachment's: left, centre or right of the insertion) and the whole block
// below the insertion, around it or above it. Lines are 5/3 of their
// height apart (the tallest run's; with the "exactly" spacing style the
// text's), times the spacing factor. Runs sit on the base line, centred in
// the line or at its top as \A says, tracked runs a character at a time;
// underlines, overlines and strokes through are lines of the run's colour.
void Reader::MText(const Item& it, std::vector<Entity>& out) {
  const CE_Entity& e = it.e;
  const auto& m = e.u.mtext;
  double height = m.height;
  if (!(Finite(height) && height > 0) || !Finite(m.insertion)) return;
  const StyleInfo* st = m.style >= 0 && size_t(m.style) < styles_.size() ? &styles_[size_t(m.style)] : nullptr;
  double width = Finite(m.reference_width) && m.reference_width > 0 ? m.reference_width : 0;
  MTextMeter meter(*this, m.style, st);
  auto measure = [&](const std::string& t, const MTextLook& l) { return meter(t, l); };
  MTextFrame frame = MTextFrameOf(e);
  bool columns = frame.columns > 0 && frame.width > 0;
  if (columns) width = frame.width;
  std::vector<MTextLine> lines = LayoutMText(it.text, height, width, measure);
  if (lines.empty()) return;
  int attach = std::clamp<int>(m.attachment, 1, 9);
  int col = (attach - 1) % 3, row = (attach - 1) / 3;  // 0 left/top .. 2 right/bottom
  double angle = Finite(e.angle) ? e.angle : 0;
  auto advance = [&](const MTextLine& l) { return (frame.exactly ? height : l.height) * 5 / 3 * frame.factor; };
  // Each line's column and its base line's depth below the top: a column
  // ends at \N, or when the next line would pass its height while more of
  // the columns given are left.
  std::vector<int> colOf(lines.size(), 0);
  std::vector<double> depth(lines.size(), 0);
  double total = 0;
  int used = 1;
  for (size_t i = 0, c = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    double d = i == 0 ? l.height : depth[i - 1] + advance(l);
    if (i > 0 && columns && c < 1000) {
      double limit = frame.Height(int(c));
      bool full = int(c) + 1 < frame.columns && limit > 0 && d > limit * (1 + 1e-9);
      if (l.columnStart || full) ++c, d = l.height;
    }
    colOf[i] = int(c), depth[i] = d;
    used = std::max(used, int(c) + 1);
    total = std::max(total, d);
  }
  // The column: the reference width, else the widest line.
  double column = width;
  if (!(column > 0))
    for (const auto& l : lines) column = std::max(column, l.indent + l.width);
  double step = columns ? frame.width + frame.gutter : 0;
  double block = column + (used - 1) * step;
  double left0 = col == 0 ? 0 : col == 1 ? -block / 2 : -block;
  if (columns && frame.reversed) left0 += (used - 1) * step, step = -step;
  // The top: the insertion (top), half the block above it (middle) or the
  // whole block.
  double top = row == 0 ? 0 : row == 1 ? total / 2 : total;
  // Text space: x along the first line from the insertion (the insertion
  // is on the page already), in the plane of the extrusion.
  Affine plane = Ocs(e.extrusion);
  plane.e = plane.f = 0;
  Affine place = Affine::Turn(angle).Then(plane).Then(Affine::Move(m.insertion.x, m.insertion.y));
  auto at = [&](double x, double yy) { return place.Apply(x, yy); };
  std::string all;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    double y = top - depth[i];
    double left = left0 + colOf[i] * step;
    int align = l.align >= kAlignLeft && l.align <= kAlignRight                      ? l.align
                : l.align == kAlignJustify || l.align == kAlignDistribute ? 0
                                                                            : col;
    double room = l.room > 0 ? l.room : std::max(column - l.indent, l.width);
    double start = left + l.indent + (align == 0 ? 0 : align == 1 ? (room - l.width) / 2 : room - l.width);
    // One run is aligned where it is drawn, at the point the line's
    // alignment names; runs of several looks are placed from the line's
    // measured start.
    bool single = l.runs.size() == 1 && l.runs[0].look.tracking == 1 && l.runs[0].spaceExtra == 0 &&
                  !l.runs[0].stack.kind;
    // A line of the run's colour from (x0, y0) to (x1, y1) of text space.
    auto rule = [&](COLORREF color, double x0, double y0, double x1, double y1) {
      Entity d;
      d.type = EntityType::Line;
      d.color = color;
      d.points = {at(x0, y0), at(x1, y1)};
      plain_ = true;
      Emit(std::move(d), e, out);
      plain_ = false;
    };
    for (const auto& r : l.runs) {
      if (r.text.find_first_not_of(" \t") == std::string::npos) continue;
      double ry = y + (r.look.valign == 1 ? (l.height - r.look.height) / 2
                       : r.look.valign == 2 ? l.height - r.look.height : 0);
      Entity x;
      x.type = EntityType::Text;
      x.color = r.look.color != kByLayer ? r.look.color : Color(e.color);
      if (r.look.aci >= 0) x.color = Color(r.look.aci);
      x.height = r.look.height;
      x.capHeight = true;
      x.widthFactor = r.look.widthFactor > 0 ? r.look.widthFactor : (st ? st->widthFactor : 1);
      x.oblique = r.look.oblique != 0 ? r.look.oblique : (st ? st->oblique : 0);
      if (!r.look.font.empty())
        x.font = r.look.font;
      else if (st)
        st->FaceOf(x);
      x.vAlign = 0;
      // Pieces drawn (text, x, base line, height): the run; its characters
      // one by one when tracked; its words apart where a justified line
      // widens its spaces; the two texts of a stacked fraction.
      struct Part {
        std::string text;
        double x, y, height;
      };
      std::vector<Part> parts;
      const double x0 = start + r.x, h = r.look.height;
      if (r.stack.kind) {
        // Over each other, half the height above and below a bar through
        // the middle of the capitals; or side by side across a slash.
        MTextLook small = r.look;
        small.height = h * kStackScale;
        double wu = measure(r.stack.upper, small), wl = measure(r.stack.lower, small), bar = ry + h / 2;
        if (r.stack.kind == '#') {
          parts.push_back({r.stack.upper, x0, ry + h * 0.45, small.height});
          parts.push_back({r.stack.lower, x0 + wu + h * 0.3, ry, small.height});
          rule(x.color, x0 + wu + h * 0.05, ry - h * 0.05, x0 + wu + h * 0.25, ry + h * 1.05);
        } else {
          bool centred = r.stack.kind == '/';
          parts.push_back({r.stack.upper, x0 + (centred ? (r.width - wu) / 2 : 0), bar + h * 0.15, small.height});
          parts.push_back({r.stack.lower, x0 + (centred ? (r.width - wl) / 2 : 0), bar - h * 0.85, small.height});
          if (centred) rule(x.color, x0, bar, x0 + r.width, bar);
        }
      } else if (r.look.tracking == 1 && r.spaceExtra == 0) {
        parts.push_back({r.text, x0, ry, h});
      } else if (r.look.tracking == 1) {
        // Each word where its text before it and the widened spaces put it.
        for (size_t k = 0; k < r.text.size();) {
          size_t end = r.text.find(' ', k);
          if (end == std::string::npos) end = r.text.size();
          if (end > k) {
            double spaces = double(std::count(r.text.begin(), r.text.begin() + long(k), ' '));
            parts.push_back({r.text.substr(k, end - k), x0 + measure(r.text.substr(0, k), r.look) + spaces * r.spaceExtra,
                             ry, h});
          }
          k = end + 1;
        }
      } else {
        double px = x0;
        for (size_t k = 0; k < r.text.size();) {
          size_t n = 1;
          while (k + n < r.text.size() && (static_cast<unsigned char>(r.text[k + n]) & 0xC0) == 0x80) ++n;
          std::string ch = r.text.substr(k, n);
          if (ch != " " && ch != "\t") parts.push_back({ch, px, ry, h});
          px += measure(ch, r.look) * r.look.tracking + (ch == " " ? r.spaceExtra : 0);
          k += n;
        }
      }
      for (auto& [text, px, py, ph] : parts) {
        if (text.empty()) continue;
        Entity piece = x;
        piece.text = text;
        piece.height = ph;
        piece.hAlign = int8_t(single ? align : 0);
        double ax = single ? start + (align == 1 ? l.width / 2 : align == 2 ? l.width : 0) : px;
        Affine run = Affine::Move(ax, py).Then(place);
        piece.points = {run.Apply(0, 0)};
        if (r.look.font.empty() && StrokeText(e, piece.text, m.style, piece.height, piece.widthFactor,
                                              piece.oblique, run, piece.hAlign, 0, 0, out))
          piece.standIn = PAN_PARTS_FONTS;
        Frame(piece, run.Vector(1, 0), run.Vector(0, 1));
        Emit(std::move(piece), e, out);
      }
      // Lines over, under and through the run.
      for (auto [on, dy] : {std::pair{r.look.underline, -h / 5}, std::pair{r.look.overline, h * 6 / 5},
                            std::pair{r.look.strike, h / 2}})
        if (on) rule(x.color, x0, ry + dy, x0 + r.width, ry + dy);
    }
    std::string t = l.Text();
    std::replace(t.begin(), t.end(), '\t', ' ');
    if (t.empty()) continue;
    if (!all.empty()) all += ' ';
    all += t;
  }
  if (strings_ && !all.empty()) strings_->push_back(all);
}

// The line spacing and columns of a paragraph text, where the library
// gives them.
Reader::MTextFrame Reader::MTextFrameOf(const CE_Entity& e) {
  MTextFrame frame;
#ifdef CTLBASE_DRAWING_AIDS
  CE_MTextFormat f{};
  if (!lib_.GetMTextFormat ||
      !reinterpret_cast<int (*)(int, const CE_Entity*, CE_MTextFormat*)>(lib_.GetMTextFormat)(dwg_, &e, &f))
    return frame;
  if (f.line_spacing_factor >= 0.25 && f.line_spacing_factor <= 4) frame.factor = f.line_spacing_factor;
  frame.exactly = f.line_spacing_style == 2;
  if ((f.column_type == 1 || f.column_type == 2) && f.column_count > 1 && Finite(f.column_width) &&
      f.column_width > 0) {
    frame.columns = std::min(f.column_count, 1000);
    frame.width = f.column_width;
    frame.gutter = Finite(f.column_gutter) && f.column_gutter >= 0 ? f.column_gutter : 0;
    frame.reversed = f.flow_reversed != 0;
    double defined = Finite(f.defined_height) && f.defined_height > 0 ? f.defined_height : 0;
    for (int k = 0; k < frame.columns; ++k) {
      double h = f.column_type == 2 && !f.auto_height && k < std::min(f.column_height_count, CE_MAX_MTEXT_COLUMNS)
                     ? f.column_heights[k]
                     : defined;
      frame.heights.push_back(Finite(h) && h > 0 ? h : 0);
    }
  }
#else
  (void)e;
#endif
  return frame;
}

#ifdef CTLBASE_DRAWING_AIDS
using LinetypeFn = int (*)(int, int, CE_LinetypePattern*, CE_LinetypeElement*, int);
using StyleFontFn = int (*)(int, int, CE_StyleFont*);
using TextStrokesFn = int (*)(int, int, const char*, double, double, int, CE_StrokePoint*, int, int*, double*);
using HatchFn = int (*)(int, const CE_Entity*, CE_HatchInfo*, CE_HatchLine*, int, CE_HatchPath*, int, CE_Point*, int);
#endif

// The dash pattern of the entity's linetype (BYLAYER: its layer's), scaled
// by LTSCALE and the entity's scale; empty for continuous lines. A pattern
// in device pixels (the line codes of design files) is not scaled: *pixels
// tells it.
// The pattern of the entity's linetype (BYLAYER: its layer's) and the
// scale its lengths take (LTSCALE times the entity's); null for continuous
// lines.
const Reader::Pattern* Reader::PatternOf(const CE_Entity& e, double* scale) {
  int lt = e.linetype;
  if (kind_ != CE_KIND_DGN && lt == -1) {
    int li = e.layer;
    lt = li >= 0 && size_t(li) < layerInfo_.size() ? layerInfo_[size_t(li)].linetype : -1;
  }
  if (lt < 0) return nullptr;
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetLinetypePattern) return nullptr;
  *scale = ltscale_ * (Finite(e.linetype_scale) && e.linetype_scale > 0 ? e.linetype_scale : 1);
  auto it = patterns_.find(lt);
  if (it == patterns_.end()) {
    Pattern d;
    CE_LinetypePattern pat{};
    CE_LinetypeElement el[CE_MAX_LINETYPE_ELEMENTS];
    if (reinterpret_cast<LinetypeFn>(lib_.GetLinetypePattern)(dwg_, lt, &pat, el, CE_MAX_LINETYPE_ELEMENTS) &&
        (pat.known || pat.units == CE_LTYPE_UNITS_PIXELS) && pat.count > 0) {
      bool marked = false;
      for (int i = 0; i < std::min(pat.count, CE_MAX_LINETYPE_ELEMENTS); ++i) {
        d.dashes.push_back(Finite(el[i].length) ? el[i].length : 0);
        marked = marked || el[i].kind == CE_LTYPE_SHAPE || el[i].kind == CE_LTYPE_TEXT;
      }
      d.pixels = !pat.known;
      if (marked && !d.pixels)
        for (int i = 0; i < std::min(pat.count, CE_MAX_LINETYPE_ELEMENTS); ++i) d.marks.push_back(el[i]);
    }
    it = patterns_.emplace(lt, std::move(d)).first;
  }
  return &it->second;
#else
  (void)scale;
  return nullptr;
#endif
}

// The dash pattern of the entity's linetype, scaled by LTSCALE and the
// entity's scale; empty for continuous lines. A pattern in device pixels
// (the line codes of design files) is not scaled: *pixels tells it.
const std::vector<double>& Reader::Dashes(const CE_Entity& e, bool* pixels) {
  static const std::vector<double> none;
  *pixels = false;
  double scale = 1;
  const Pattern* p = PatternOf(e, &scale);
  if (!p) return none;
  *pixels = p->pixels;
  if (p->dashes.empty() || scale == 1 || p->pixels) return p->dashes;
  static thread_local std::vector<double> scaled;
  scaled = p->dashes;
  for (auto& v : scaled) v *= scale;
  return scaled;
}

// The shapes and texts of a complex linetype along a path: the pattern is
// walked from the path's start as its dashes are, and each element that
// carries one draws it where the element ends, moved by its offsets along
// and across the line, turned by its rotation (relative to the line unless
// absolute) and sized by its scale, all lengths times the linetype's scale.
void Reader::LinetypeMarks(const std::vector<CPanPoint>& path, COLORREF color, const CE_Entity& src,
                           std::vector<Entity>& out) {
#ifdef CTLBASE_DRAWING_AIDS
  double scale = 1;
  const Pattern* p = PatternOf(src, &scale);
  if (!p || p->marks.empty() || path.size() < 2) return;
  double period = 0;
  size_t marked = 0;
  for (const auto& el : p->marks) {
    period += std::fabs(el.length) * scale;
    marked += el.kind != CE_LTYPE_PLAIN;
  }
  double total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
  if (!(period > 0) || !Finite(total) || total / period * double(marked) > 5000) return;
  size_t seg = 1;
  double segStart = 0;  // distance of path[seg - 1] from the start
  double pos = 0;
  for (size_t k = 0; pos <= total; k = (k + 1) % p->marks.size()) {
    const CE_LinetypeElement& el = p->marks[k];
    pos += std::fabs(el.length) * scale;
    if (el.kind == CE_LTYPE_PLAIN || pos > total * (1 + 1e-12)) continue;
    // The point at pos and the direction there.
    while (seg + 1 < path.size()) {
      double len = std::hypot(path[seg].x - path[seg - 1].x, path[seg].y - path[seg - 1].y);
      if (segStart + len >= pos) break;
      segStart += len;
      ++seg;
    }
    const CPanPoint& a = path[seg - 1];
    const CPanPoint& b = path[seg];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    double ux = len > 0 ? (b.x - a.x) / len : 1, uy = len > 0 ? (b.y - a.y) / len : 0;
    double f = len > 0 ? std::clamp((pos - segStart) / len, 0.0, 1.0) : 0;
    double ox = (Finite(el.offset_x) ? el.offset_x : 0) * scale, oy = (Finite(el.offset_y) ? el.offset_y : 0) * scale;
    CPanPoint at{a.x + (b.x - a.x) * f + ux * ox - uy * oy, a.y + (b.y - a.y) * f + uy * ox + ux * oy, 0};
    double turn = (el.flags & CE_LTYPE_ABSOLUTE) ? 0 : std::atan2(uy, ux);
    double rotation = (turn + (Finite(el.rotation) ? el.rotation : 0)) * 180 / kPi;
    double size = (Finite(el.scale) && el.scale > 0 ? el.scale : 1) * scale;
    // An upright mark that would read leftwards (or downwards) is turned
    // half round about the middle of what it draws.
    double cr = std::cos(rotation * kPi / 180), sr = std::sin(rotation * kPi / 180);
    bool turnOver = (el.flags & CE_LTYPE_UPRIGHT) && (cr < -1e-9 || (std::fabs(cr) <= 1e-9 && sr < 0));
    size_t first = out.size();
    if (el.kind == CE_LTYPE_SHAPE) {
      if (el.style >= 0) Glyph(src, el.style, el.shape, size, at, rotation, color, out);
      if (turnOver) TurnOver(out, first);
      continue;
    }
    std::string text = Utf8(el.text, sizeof el.text);
    if (text.empty()) continue;
    plain_ = true;
    Affine place = Affine::Turn(rotation * kPi / 180).Then(Affine::Move(at.x, at.y));
    if (!StrokeText(src, text, el.style, size, 1, 0, place, 0, 0, 0, out)) {
      const StyleInfo* st = el.style >= 0 && size_t(el.style) < styles_.size() ? &styles_[size_t(el.style)] : nullptr;
      Entity x;
      x.type = EntityType::Text;
      x.color = color;
      x.text = text;
      x.height = size;
      x.capHeight = true;
      x.widthFactor = st ? st->widthFactor : 1;
      if (st) st->FaceOf(x);
      x.rotation = rotation;
      x.points = {at};
      Emit(std::move(x), src, out);
    }
    plain_ = false;
    if (turnOver) TurnOver(out, first);
  }
#else
  (void)path, (void)color, (void)src, (void)out;
#endif
}

// Turns the entities from `first` on half round about the middle of what
// they cover.
void Reader::TurnOver(std::vector<Entity>& out, size_t first) {
  CPanRange box;
  for (size_t i = first; i < out.size(); ++i) box.Union(out[i].Extents());
  if (box.IsEmpty()) return;
  CPanPoint c = box.Center();
  for (size_t i = first; i < out.size(); ++i) {
    Entity& x = out[i];
    for (auto& p : x.points) p = {2 * c.x - p.x, 2 * c.y - p.y, p.z};
    if (x.type == EntityType::Arc) x.startAngle += 180;
    if (x.type != EntityType::Text) continue;
    if (x.along.x != 0 || x.along.y != 0 || x.up.x != 0 || x.up.y != 0)
      x.along = {-x.along.x, -x.along.y, 0}, x.up = {-x.up.x, -x.up.y, 0};
    else
      x.rotation += 180;
  }
}

// One shape of a shape file (its number in the style of the file) as
// strokes: `height` times the file's above value is its size.
bool Reader::Glyph(const CE_Entity& e, int style, int code, double height, const CPanPoint& at, double rotation,
                   COLORREF color, std::vector<Entity>& out) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetGlyphStrokes || !lib_.GetStyleFont) return false;
  CE_StyleFont font{};
  if (!reinterpret_cast<StyleFontFn>(lib_.GetStyleFont)(dwg_, style, &font) || font.font != CE_FONT_SHX) return false;
  double above = Finite(font.above) && font.above > 0 ? font.above : 1;
  auto fn = reinterpret_cast<int (*)(int, int, int, double, double, int, CE_StrokePoint*, int, int*, double*)>(
      lib_.GetGlyphStrokes);
  std::vector<CE_StrokePoint> pts(512);
  int count = 0;
  double adv[2] = {0, 0};
  if (!fn(dwg_, style, code, height * above, 1, 0, pts.data(), int(pts.size()), &count, adv)) return false;
  if (count > int(pts.size())) {
    pts.resize(size_t(std::min(count, 100000)));
    if (!fn(dwg_, style, code, height * above, 1, 0, pts.data(), int(pts.size()), &count, adv)) return false;
  }
  count = std::min(count, int(pts.size()));
  Affine t = Affine::Turn(rotation * kPi / 180).Then(Affine::Move(at.x, at.y));
  plain_ = true;
  Entity line;
  auto flush = [&] {
    if (line.points.size() >= 2) Emit(std::move(line), e, out);
    line = Entity{};
    line.type = EntityType::Polyline;
    line.color = color;
  };
  flush();
  for (int i = 0; i < count; ++i) {
    if (pts[size_t(i)].pen == CE_PEN_MOVE) flush();
    line.points.push_back(t.Apply(pts[size_t(i)].x, pts[size_t(i)].y));
  }
  flush();
  plain_ = false;
  return true;
#else
  (void)e, (void)style, (void)code, (void)height, (void)at, (void)rotation, (void)color, (void)out;
  return false;
#endif
}

// Text in a shape font as the strokes the library lays out: polylines on the
// entity's layer. False when the style has no shape font that loads (the
// text is then drawn with a TrueType face).
bool Reader::StrokeText(const CE_Entity& e, const std::string& text, int style, double height, double wf,
                        double oblique, const Affine& place, int h, int v, int generation, std::vector<Entity>& out) {
#ifdef CTLBASE_DRAWING_AIDS
  if (text.empty() || !ShxStyle(style)) return false;
  int flags = CE_TEXT_UTF8 | (generation & (CE_TEXT_BACKWARD | CE_TEXT_UPSIDE_DOWN));
  double w = std::fabs(wf) > 0.01 ? std::fabs(wf) : 1;
  int count = 0;
  double adv[2] = {0, 0};
  auto strokes = reinterpret_cast<TextStrokesFn>(lib_.GetTextStrokes);
  std::vector<CE_StrokePoint> pts(256);
  if (!strokes(dwg_, style, text.c_str(), height, w, flags, pts.data(), int(pts.size()), &count, adv)) return false;
  if (count > int(pts.size())) {
    pts.resize(size_t(std::min(count, CE_MAX_STROKE_POINTS)));
    if (!strokes(dwg_, style, text.c_str(), height, w, flags, pts.data(), int(pts.size()), &count, adv)) return false;
  }
  count = std::min(count, int(pts.size()));
  double dx = h == 1 ? -adv[0] / 2 : h == 2 ? -adv[0] : 0;
  double dy = v == 2 ? -height / 2 : v == 3 ? -height : 0;
  double shear = std::tan(std::clamp(oblique, -85.0, 85.0) * kPi / 180);
  plain_ = true;
  Affine t = Affine::Move(dx, dy).Then(place);
  COLORREF color = Color(e.color);
  Entity line;
  auto flush = [&] {
    if (line.points.size() >= 2) Emit(std::move(line), e, out);
    line = Entity{};
    line.type = EntityType::Polyline;
    line.color = color;
    line.dashes = {};
    line.parts = PAN_PARTS_FONTS;  // drawn by the shape font
  };
  flush();
  for (int i = 0; i < count; ++i) {
    const auto& p = pts[size_t(i)];
    if (p.pen == CE_PEN_MOVE) flush();
    double x = p.x + p.y * shear, y = p.y;
    line.points.push_back(t.Apply(x, y));
  }
  flush();
  plain_ = false;
  return true;
#else
  (void)e, (void)text, (void)style, (void)height, (void)wf, (void)oblique, (void)place;
  (void)h, (void)v, (void)generation, (void)out;
  return false;
#endif
}

void Reader::ReadHatch(Item& it) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetHatch) return;
  auto fn = reinterpret_cast<HatchFn>(lib_.GetHatch);
  CE_HatchInfo info{};
  if (!fn(dwg_, &it.e, &info, nullptr, 0, nullptr, 0, nullptr, 0)) return;
  int nl = std::clamp(info.line_count, 0, CE_MAX_HATCH_LINES);
  int np = std::clamp(info.path_count, 0, CE_MAX_HATCH_PATHS);
  int nq = std::clamp(info.point_count, 0, CE_MAX_HATCH_POINTS);
  std::vector<CE_HatchLine> lines(size_t(std::max(nl, 1)));
  std::vector<CE_HatchPath> paths(size_t(std::max(np, 1)));
  it.hpts.resize(size_t(std::max(nq, 1)));
  if (!fn(dwg_, &it.e, &info, lines.data(), nl, paths.data(), np, it.hpts.data(), nq)) {
    it.hpts.clear();
    return;
  }
  it.hpts.resize(size_t(nq));
  for (int i = 0; i < np; ++i) {
    const auto& p = paths[size_t(i)];
    if (p.first >= 0 && p.count > 1 && int64_t(p.first) + p.count <= nq) it.hpaths.push_back({p.first, p.count});
  }
  for (int i = 0; i < nl; ++i) {
    const auto& l = lines[size_t(i)];
    std::vector<double> v{l.angle, l.base_x, l.base_y, l.offset_x, l.offset_y};
    for (int k = 0; k < std::clamp(l.dash_count, 0, CE_MAX_HATCH_DASHES); ++k) v.push_back(l.dashes[k]);
    it.hlines.push_back(std::move(v));
  }
  it.hsolid = info.solid_fill != 0;
  it.helev = Finite(info.elevation) ? info.elevation : 0;
  it.hgradient = info.gradient && lib_.GetHatchGradient &&
                 reinterpret_cast<int (*)(int, const CE_Entity*, CE_HatchGradient*)>(lib_.GetHatchGradient)(
                     dwg_, &it.e, &it.hgrad) &&
                 it.hgrad.color_count > 0;
#else
  (void)it;
#endif
}

// A multiline's style and vertices, where the library gives them.
void Reader::ReadMLine(Item& it) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetMLine) return;
  using Fn = int (*)(int, const CE_Entity*, CE_MLineInfo*, CE_MLineVertex*, int);
  auto fn = reinterpret_cast<Fn>(lib_.GetMLine);
  CE_MLineInfo info{};
  if (!fn(dwg_, &it.e, &info, nullptr, 0) || info.vertex_count < 2 || info.vertex_count > 13312) return;
  it.mverts.resize(size_t(info.vertex_count));
  if (!fn(dwg_, &it.e, &info, it.mverts.data(), int(it.mverts.size()))) {
    it.mverts.clear();
    return;
  }
  it.minfo = info;
#else
  (void)it;
#endif
}

// A multiline: each element line of its style through the points its
// vertices' miters give it (the first parameter of each line: its distance
// along the miter), in the line's colour and linetype; under them the fill,
// across them the miters, and at open ends the caps the style asks for
// (square, round over the outer lines, arcs over the inner ones) unless the
// entity suppresses them. False when the library gave no vertex data (the
// base line is drawn then).
bool Reader::MLine(const Item& it, std::vector<Entity>& out) {
#ifdef CTLBASE_DRAWING_AIDS
  const CE_Entity& e = it.e;
  const CE_MLineInfo& info = it.minfo;
  int lines = std::clamp(info.line_count, 0, CE_MAX_MLINE_LINES);
  size_t n = it.mverts.size();
  if (n < 2 || lines < 1) return false;
  double scale = Finite(info.scale) ? info.scale : 1;
  double lo = 0, hi = 0;
  for (int k = 0; k < lines; ++k) lo = std::min(lo, info.offsets[k]), hi = std::max(hi, info.offsets[k]);
  double shift = info.justification == 0 ? hi : info.justification == 2 ? lo : 0;
  // Element lines from the lowest offset to the highest.
  std::vector<int> order(static_cast<size_t>(lines), 0);
  for (int k = 0; k < lines; ++k) order[size_t(k)] = k;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return info.offsets[a] < info.offsets[b]; });
  int bottom = order.front(), top = order.back();
  // The point of each element line at each vertex.
  std::vector<std::vector<CPanPoint>> at(n, std::vector<CPanPoint>(size_t(lines)));
  for (size_t i = 0; i < n; ++i) {
    const CE_MLineVertex& v = it.mverts[i];
    if (!Finite(v.point) || !Finite(v.miter)) return false;
    for (int k = 0; k < lines; ++k) {
      double len = v.param_counts[k] > 0 ? v.params[k][0] : (info.offsets[k] - shift) * scale;
      if (!Finite(len)) len = 0;
      at[i][size_t(k)] = {v.point.x + v.miter.x * len, v.point.y + v.miter.y * len, 0};
    }
  }
  bool closed = (info.flags & 2) != 0;
  if (closed) at.push_back(at.front());
  auto colorOf = [&](int c) { return c == -1 ? kByLayer : c == -2 ? Color(e.color) : Color(c); };
  // The source record an element line is emitted with: its linetype.
  auto sourceOf = [&](int k) {
    CE_Entity src = e;
    int lt = info.linetypes[k];
    src.linetype = lt == -2 ? e.linetype : lt < 0 ? -1 : lt;
    return src;
  };
  auto line = [&](std::vector<CPanPoint> pts, int k) {
    Entity x;
    x.type = EntityType::Polyline;
    x.color = colorOf(info.colors[k]);
    x.points = std::move(pts);
    Emit(std::move(x), sourceOf(k), out);
  };
  if (info.style_flags & CE_MLINE_FILL) {
    Entity f;
    f.type = EntityType::Polygon;
    f.color = colorOf(info.fill_color);
    f.fill = f.color == kByLayer ? kFillByLayer : f.color;
    for (const auto& m : at) f.points.push_back(m[size_t(bottom)]);
    for (size_t i = at.size(); i-- > 0;) f.points.push_back(at[i][size_t(top)]);
    Emit(std::move(f), e, out);
  }
  // Each element line through its points at the vertices, cut where its
  // segments are broken: after the first, a vertex's parameters of the line
  // give where the line starts along the segment, then by turns where it
  // stops and starts again, from its point at the vertex.
  for (int k = 0; k < lines; ++k) {
    std::vector<CPanPoint> pts;
    bool joined = false;  // pts ends where the next segment starts
    auto flush = [&] {
      if (pts.size() >= 2) line(std::move(pts), k);
      pts.clear();
    };
    for (size_t i = 0; i + 1 < at.size(); ++i) {
      const CPanPoint a = at[i][size_t(k)], b = at[i + 1][size_t(k)];
      const CE_MLineVertex& v = it.mverts[i % n];
      double len = std::hypot(b.x - a.x, b.y - a.y);
      double ux = len > 0 ? (b.x - a.x) / len : 0, uy = len > 0 ? (b.y - a.y) / len : 0;
      int count = std::clamp(v.param_counts[k], 0, CE_MAX_MLINE_PARAMS);
      auto along = [&](int j) { return Finite(v.params[k][j]) ? std::clamp(v.params[k][j], 0.0, len) : 0.0; };
      std::vector<std::pair<double, double>> drawn;
      if (count < 2) drawn.push_back({0, len});
      for (int j = 1; j < count; j += 2) {
        double from = along(j), to = j + 1 < count ? along(j + 1) : len;
        if (to > from || (len == 0 && count == 2)) drawn.push_back({from, to});
      }
      double eps = 1e-9 * std::max(len, 1.0);
      for (auto [from, to] : drawn) {
        if (!(joined && from <= eps)) {
          flush();
          pts.push_back({a.x + ux * from, a.y + uy * from, 0});
        }
        pts.push_back({a.x + ux * to, a.y + uy * to, 0});
        joined = to >= len - eps;
      }
      if (drawn.empty()) joined = false;
    }
    flush();
  }
  // A line across from the top line to the bottom one, each half in its colour.
  auto across = [&](const std::vector<CPanPoint>& m) {
    CPanPoint a = m[size_t(top)], b = m[size_t(bottom)], mid{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
    line({a, mid}, top);
    line({b, mid}, bottom);
  };
  if (info.style_flags & CE_MLINE_MITERS)
    for (size_t i = closed ? 0 : 1; i + 1 < at.size(); ++i) across(at[i]);
  if (!closed) {
    // A half circle from line a to line b bulging away from the multiline
    // (against the first segment at the start, along the last at the end).
    auto cap = [&](const std::vector<CPanPoint>& m, int a, int b, const CE_Point& dir, double sign) {
      CPanPoint pa = m[size_t(a)], pb = m[size_t(b)];
      CPanPoint c{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, 0};
      double r = std::hypot(pa.x - c.x, pa.y - c.y), dl = std::hypot(dir.x, dir.y);
      if (!(r > 0) || !(dl > 0)) return;
      double ux = sign * dir.x / dl * r, uy = sign * dir.y / dl * r;
      std::vector<CPanPoint> first, second;
      for (int s = 0; s <= 36; ++s) {
        double t = kPi * s / 36;
        CPanPoint p{c.x + std::cos(t) * (pa.x - c.x) + std::sin(t) * ux, c.y + std::cos(t) * (pa.y - c.y) + std::sin(t) * uy, 0};
        if (s <= 18) first.push_back(p);
        if (s >= 18) second.push_back(p);
      }
      line(std::move(first), a);
      line(std::move(second), b);
    };
    const CE_Point& d0 = it.mverts.front().direction;
    const CE_Point& d1 = it.mverts[n - 2].direction;
    int f = info.style_flags;
    bool inner = lines > 3;
    if (!(info.flags & 4)) {
      if (f & CE_MLINE_START_SQUARE) across(at.front());
      if (f & CE_MLINE_START_ROUND) cap(at.front(), top, bottom, d0, -1);
      if ((f & CE_MLINE_START_INNER_ARCS) && inner) cap(at.front(), order[size_t(lines - 2)], order[1], d0, -1);
    }
    if (!(info.flags & 8)) {
      if (f & CE_MLINE_END_SQUARE) across(at.back());
      if (f & CE_MLINE_END_ROUND) cap(at.back(), bottom, top, d1, 1);
      if ((f & CE_MLINE_END_INNER_ARCS) && inner) cap(at.back(), order[1], order[size_t(lines - 2)], d1, 1);
    }
  }
  return true;
#else
  (void)it, (void)out;
  return false;
#endif
}

// The later entity kinds of a DXF drawing (LWPOLYLINE, ELLIPSE, SPLINE,
// MTEXT, IMAGE, HATCH, ...), which the walk leaves undecoded, as the library
// decodes them: the same records as from a DWG. An image's file becomes a
// resource, found beside the drawing or left to the resolver.
void Reader::DecodeLater(CE_Entity& e) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.DecodeEntity) return;
  auto fn = reinterpret_cast<int (*)(int, const CE_Entity*, CE_Entity*)>(lib_.DecodeEntity);
  if (!fn(dwg_, &e, &e) || e.type != CE_ENT_IMAGE) return;
  auto& im = e.u.image;
  std::string file = Utf8(im.resolved_name, sizeof im.resolved_name);
  if (file.empty()) return;
  for (const auto& r : doc_.resources)
    if (r.type == 4 && r.path == file) {
      if (!r.missing && !r.resolved.empty()) std::snprintf(im.resolved_name, sizeof im.resolved_name, "%s", r.resolved.c_str());
      return;
    }
  Resource r;
  r.type = 4;
  r.name = Utf8(im.file_name, sizeof im.file_name);
  if (r.name.empty()) r.name = file;
  r.path = file;
  // As named, else by its name beside the drawing.
  std::string name = file;
  std::replace(name.begin(), name.end(), '\\', '/');
  std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  size_t slash = path_.find_last_of('/');
  std::string beside = (slash == std::string::npos ? std::string(".") : path_.substr(0, slash)) + "/" + base;
  std::error_code ec;
  if (std::filesystem::is_regular_file(name, ec)) r.resolved = name;
  else if (!base.empty() && std::filesystem::is_regular_file(beside, ec)) r.resolved = beside;
  r.missing = r.resolved.empty();
  if (!r.missing) std::snprintf(im.resolved_name, sizeof im.resolved_name, "%s", r.resolved.c_str());
  doc_.resources.push_back(r);
#else
  (void)e;
#endif
}

// An image in the parallelogram its pixel vectors span. Its points: the
// lower left corner, the ends of its bottom and left edges, then the clip
// boundary when clipping is on. The picture is drawn when its file is found
// (here or later through the resolver), else its frame.
void Reader::RasterImage(const Item& it, COLORREF color, std::vector<Entity>& out) {
  const CE_Entity& e = it.e;
  const auto& im = e.u.image;
  const CE_Point o = im.insertion, u = im.u_vector, v = im.v_vector;
  const double w = im.width, h = im.height;
  if (!Finite(o) || !Finite(u) || !Finite(v) || !(w >= 1 && w < 1e9) || !(h >= 1 && h < 1e9)) return;
  // Seen from above: a picture on edge covers nothing.
  const double area = std::fabs(u.x * v.y - u.y * v.x) * w * h;
  if (!(area > 0) || !std::isfinite(area)) return;
  auto at = [&](double px, double py) {
    return CPanPoint{o.x + px * u.x + py * v.x, o.y + px * u.y + py * v.y, 0};
  };
  Entity x;
  x.type = EntityType::Image;
  x.color = color;
  x.points = {at(0, 0), at(w, 0), at(0, h)};
  if (im.clipping && (im.clip_type == CE_IMAGE_CLIP_RECTANGLE || im.clip_type == CE_IMAGE_CLIP_POLYGON)) {
    // Pixel coordinates run down from the top row, with pixel centres on
    // whole numbers.
    auto clip = [&](double px, double py) { return at(px + 0.5, h - (py + 0.5)); };
    std::vector<CPanPoint> boundary;
    const auto& c = it.pts;
    if (im.clip_type == CE_IMAGE_CLIP_RECTANGLE && c.size() >= 2) {
      boundary = {clip(c[0].x, c[0].y), clip(c[1].x, c[0].y), clip(c[1].x, c[1].y), clip(c[0].x, c[1].y)};
    } else if (im.clip_type == CE_IMAGE_CLIP_POLYGON && c.size() >= 3) {
      size_t n = c.size();
      if (n > 3 && c[n - 1].x == c[0].x && c[n - 1].y == c[0].y) --n;  // closed by repeating its first point
      for (size_t k = 0; k < n; ++k) boundary.push_back(clip(c[k].x, c[k].y));
    }
    x.points.insert(x.points.end(), boundary.begin(), boundary.end());
  }
  std::string file = Utf8(im.resolved_name[0] ? im.resolved_name : im.file_name, 257);
  x.attributes["image"] = file;
  std::error_code ec;
  if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
    auto known = rasters_.find(file);
    if (known == rasters_.end()) known = rasters_.emplace(file, LoadImageFile(file)).first;
    x.image = known->second;
  }
  Emit(std::move(x), e, out);
}

// A hatch: solid ones filled (even-odd over all paths), pattern ones with
// their pattern lines clipped to the paths, and the paths drawn; a hatch
// whose pattern would need too many lines is outlined.
void Reader::Hatch(const Item& it, std::vector<Entity>& out) {
  const CE_Entity& e = it.e;
  if (it.hpaths.empty()) return;
  Affine t = Ocs(e.extrusion, it.helev);
  COLORREF color = Color(e.color);
  std::vector<CPanPoint> pts;
  std::vector<uint32_t> rings;
  CPanRange box;
  for (const auto& [first, count] : it.hpaths) {
    for (int i = 0; i < count; ++i) {
      const CE_Point& q = it.hpts[size_t(first + i)];
      if (!Finite(q)) return;
      pts.push_back(t.Apply(q.x, q.y));
      box.Add(pts.back());
    }
    rings.push_back(uint32_t(count));
  }
  if (it.hsolid || it.hgradient) {
    Entity x;
    x.type = EntityType::Polygon;
    x.color = color;
    x.fill = color == kByLayer ? kFillByLayer : color;
    if (it.hgradient) {
      // Drawn in its gradient; where a device draws none, in its first colour.
      x.gradient = Gradient(it, pts, t);
      x.fill = x.color = x.gradient->kind == GradientFill::kRadial ? x.gradient->second : x.gradient->first;
    }
    x.points = pts;
    x.rings = rings;
    Emit(std::move(x), e, out);
    return;
  }
  // Pattern lines in world coordinates (the pattern lies in the hatch's
  // plane: its base points and offsets go through the same mapping).
  size_t budget = 20000;
  std::vector<Entity> lines;
  bool tooMany = false;
  for (const auto& l : it.hlines) {
    if (l.size() < 5) continue;
    CPanPoint base = t.Apply(l[1], l[2]);
    CPanPoint dir = t.Vector(std::cos(l[0]), std::sin(l[0]));
    CPanPoint off = t.Vector(l[3], l[4]);
    double len = std::hypot(dir.x, dir.y);
    if (!(len > 0)) continue;
    dir = {dir.x / len, dir.y / len, 0};
    CPanPoint n{-dir.y, dir.x, 0};
    double step = off.x * n.x + off.y * n.y;
    if (!(std::fabs(step) > 1e-12 * std::max(box.Width(), box.Height()))) continue;
    double lo = 1e300, hi = -1e300;
    for (const CPanPoint& c : {box.low, box.high, CPanPoint{box.low.x, box.high.y, 0}, CPanPoint{box.high.x, box.low.y, 0}}) {
      double k = ((c.x - base.x) * n.x + (c.y - base.y) * n.y) / step;
      lo = std::min(lo, k), hi = std::max(hi, k);
    }
    if (hi - lo > double(budget)) {
      tooMany = true;
      break;
    }
    std::vector<double> dashes(l.begin() + 5, l.end());
    for (auto& d : dashes) d *= len;
    for (long k = long(std::ceil(lo)); k <= long(std::floor(hi)); ++k) {
      CPanPoint o{base.x + off.x * k, base.y + off.y * k, 0};
      // Where the line crosses the paths, along dir.
      std::vector<double> cuts;
      size_t at = 0;
      for (uint32_t rc : rings) {
        for (uint32_t i = 0; i < rc; ++i) {
          const CPanPoint& a = pts[at + i];
          const CPanPoint& b = pts[at + (i + 1) % rc];
          double sa = (a.x - o.x) * n.x + (a.y - o.y) * n.y, sb = (b.x - o.x) * n.x + (b.y - o.y) * n.y;
          if ((sa < 0) == (sb < 0)) continue;
          double f = sa / (sa - sb);
          double x = a.x + (b.x - a.x) * f, y = a.y + (b.y - a.y) * f;
          cuts.push_back((x - o.x) * dir.x + (y - o.y) * dir.y);
        }
        at += rc;
      }
      std::sort(cuts.begin(), cuts.end());
      for (size_t c = 0; c + 1 < cuts.size(); c += 2) {
        if (lines.size() >= budget) {
          tooMany = true;
          break;
        }
        Entity x;
        x.type = EntityType::Line;
        x.color = color;
        x.points = {{o.x + dir.x * cuts[c], o.y + dir.y * cuts[c], 0},
                    {o.x + dir.x * cuts[c + 1], o.y + dir.y * cuts[c + 1], 0}};
        x.dashes = dashes;
        // The dashes run from the pattern line's origin, not from the cut.
        x.dashPhase = cuts[c];
        lines.push_back(std::move(x));
      }
      if (tooMany) break;
    }
    if (tooMany) break;
  }
  plain_ = true;
  if (!tooMany)
    for (auto& x : lines) Emit(std::move(x), e, out);
  plain_ = false;
  size_t at = 0;
  for (uint32_t rc : rings) {
    Entity x;
    x.type = EntityType::Polyline;
    x.color = color;
    x.points.assign(pts.begin() + long(at), pts.begin() + long(at + rc));
    x.points.push_back(x.points.front());
    Emit(std::move(x), e, out);
    at += rc;
  }
}

// A gradient fill over the hatch's boundary points (on the page) as its
// name says: the colours run across the boundary along the gradient's angle
// (LINEAR), out to both sides from the second in the middle (CYLINDER) or
// out from a spot of the second colour in the middle (SPHERICAL, moved up
// and left by its shift), at the middle of the lower edge (HEMISPHERICAL),
// or up across it (CURVED); INV names swap the colours. A one-colour
// gradient's second colour is its first shaded towards black or tinted
// towards white.
std::shared_ptr<const GradientFill> Reader::Gradient(const Item& it, const std::vector<CPanPoint>& pts,
                                                     const Affine& t) const {
  auto g = std::make_shared<GradientFill>();
#ifdef CTLBASE_DRAWING_AIDS
  const CE_HatchGradient& h = it.hgrad;
  auto colorOf = [&](const CE_GradientColor& c) {
    if (c.true_color) return COLORREF(((c.rgb >> 16) & 0xFF) | (c.rgb & 0xFF00) | ((c.rgb & 0xFF) << 16));
    COLORREF k = Color(c.index);
    return k == kByLayer || k == kByBlock ? COLORREF(0) : k;
  };
  COLORREF a = colorOf(h.colors[0]), b = a;
  double tint = Finite(h.tint) ? std::clamp(h.tint, 0.0, 1.0) : 0.5;
  if (h.color_count >= 2 && !h.one_color) {
    b = colorOf(h.colors[1]);
  } else {
    auto ch = [&](int shift) {
      double v = (a >> shift) & 0xFF;
      v = tint < 0.5 ? v * tint * 2 : v + (255 - v) * (tint - 0.5) * 2;
      return COLORREF(std::lround(v)) << shift;
    };
    b = ch(0) | ch(8) | ch(16);
  }
  std::string name;
  for (const char* c = h.name; *c && name.size() < sizeof h.name; ++c) name += char(std::toupper((unsigned char)*c));
  if (name.rfind("INV", 0) == 0) std::swap(a, b), name.erase(0, 3);
  // The gradient's own axes on the page and the boundary's span along them.
  CPanPoint u = t.Vector(std::cos(h.angle), std::sin(h.angle));
  double ul = std::hypot(u.x, u.y);
  u = ul > 0 ? CPanPoint{u.x / ul, u.y / ul, 0} : CPanPoint{1, 0, 0};
  CPanPoint v{-u.y, u.x, 0};
  double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  for (const auto& p : pts) {
    double pu = p.x * u.x + p.y * u.y, pv = p.x * v.x + p.y * v.y;
    u0 = std::min(u0, pu), u1 = std::max(u1, pu), v0 = std::min(v0, pv), v1 = std::max(v1, pv);
  }
  auto at = [&](double pu, double pv) { return CPanPoint{u.x * pu + v.x * pv, u.y * pu + v.y * pv, 0}; };
  double um = (u0 + u1) / 2, vm = (v0 + v1) / 2;
  double shift = Finite(h.shift) ? std::clamp(h.shift, 0.0, 1.0) : 0;
  auto radial = [&](CPanPoint centre) {
    double far = 0;
    for (const auto& p : pts) far = std::max(far, std::hypot(p.x - centre.x, p.y - centre.y));
    g->kind = GradientFill::kRadial;
    g->from = centre, g->to = {centre.x + u.x * far, centre.y + u.y * far, 0};
    g->first = b, g->second = a;
  };
  g->first = a, g->second = b;
  g->from = at(u0, vm), g->to = at(u1, vm);
  if (name == "CYLINDER") {
    g->kind = GradientFill::kMirrored;
  } else if (name == "SPHERICAL") {
    radial(at(um - shift * (u1 - u0) / 4, vm + shift * (v1 - v0) / 4));
  } else if (name == "HEMISPHERICAL") {
    radial(at(um, v0));
  } else if (name == "CURVED") {
    g->from = at(um, v0), g->to = at(um, v1);
  }
#else
  (void)it, (void)pts, (void)t;
#endif
  return g;
}

namespace {
const char* TypeName(int type) {
  static const char* const names[] = {
      "",         "LINE",      "POINT",    "CIRCLE",    "SHAPE",     "TEXT",      "ARC",      "TRACE",
      "SOLID",    "BLOCK",     "ENDBLK",   "INSERT",    "ATTDEF",    "ATTRIB",    "SEQEND",   "POLYLINE",
      "VERTEX",   "3DFACE",    "DIMENSION", "VIEWPORT", "MTEXT",     "3DSOLID",   "BODY",     "REGION",
      "SPLINE",   "RAY",       "XLINE",    "MLINE",     "TOLERANCE", "LEADER",    "OLEFRAME", "COMPLEX",
      "VERTICES", "ATTDEFSET", "CONE",     "BSPLINESURFACE", "RASTER", "CELLLIBRARY", "GROUPDATA",
      "APPLICATION", "LWPOLYLINE", "IMAGE", "HATCH",  "PROXY"};
  return type >= 0 && size_t(type) < std::size(names) ? names[type] : "";
}
}  // namespace

// Where a paragraph text stands on the page, for those drawn in the page's
// plane as the file places them (plan views, the text facing up, one
// column); null for the others.
std::shared_ptr<const EntitySource::TextFrame> Reader::MTextPlacement(const Item& it) {
  const CE_Entity& e = it.e;
  const auto& m = e.u.mtext;
  const CE_Point& n = e.extrusion;
  bool up = (n.x == 0 && n.y == 0 && n.z == 0) || (std::fabs(n.x) < 1e-9 && std::fabs(n.y) < 1e-9 && n.z > 0);
  if (g_map || !up || !Finite(m.insertion) || !(Finite(m.height) && m.height > 0)) return nullptr;
  auto f = std::make_shared<EntitySource::TextFrame>();
  f->at = P(m.insertion);
  f->angle = Finite(e.angle) ? e.angle * 180 / kPi : 0;
  f->height = m.height;
  f->width = Finite(m.reference_width) && m.reference_width > 0 ? m.reference_width : 0;
  f->attach = std::clamp<int>(m.attachment, 1, 9);
  MTextFrame frame = MTextFrameOf(e);
  if (frame.columns > 0) return nullptr;
  f->spacing = frame.factor;
  f->exactly = frame.exactly;
  return f;
}

uint32_t Reader::SourceFor(const Item& it) {
  const CE_Entity& e = it.e;
  uint64_t handle = uint64_t(e.handle[1]) << 32 | e.handle[0];
  if (handle) {
    auto known = sourceByHandle_.find(handle);
    if (known != sourceByHandle_.end()) return known->second;
  }
  if (doc_.sources.empty()) doc_.sources.emplace_back();
  if (doc_.sources.size() >= UINT32_MAX) return 0;
  EntitySource s;
  s.handle = handle;
  if (byPosition) s.position = e.position;
  s.type = TypeName(e.type);
  s.layer = LayerId(e.layer);
  if (e.color == -1) s.color = 256;
  else if (e.color == -2) s.color = 0;
  else if (e.color & kTrueColor) s.color = -1, s.trueColor = COLORREF(e.color & 0xFFFFFF);
  else s.color = e.color;
  if (kind_ != CE_KIND_DGN) {
    if (e.linetype == -1) s.linetype = "BYLAYER";
    else if (e.linetype == -2) s.linetype = "BYBLOCK";
    else if (e.linetype >= 0 && size_t(e.linetype) < linetypes_.size()) s.linetype = linetypes_[size_t(e.linetype)];
  }
  switch (e.type) {
    case CE_ENT_TEXT:
      s.text = TextCodes(Utf8(e.u.text.text, sizeof e.u.text.text));
      break;
    case CE_ENT_MTEXT:
      s.text = it.text;
      s.frame = MTextPlacement(it);
      break;
    case CE_ENT_TOLERANCE:
      s.text = Utf8(e.u.tolerance.szText, sizeof e.u.tolerance.szText);
      break;
    case CE_ENT_ATTRIB:
      if (e.u.attrib.value_type == 0) s.text = Utf8(e.u.attrib.value.text, sizeof e.u.attrib.value.text);
      break;
    case CE_ENT_INSERT:
    case CE_ENT_DIMENSION: {
      int index = e.type == CE_ENT_DIMENSION ? e.u.dimension.block : e.u.insert.block;
      if (index >= 0 && size_t(index) < blocks_.size()) s.block = blocks_[size_t(index)].name;
      for (const Item& a : it.subs) {
        const auto& at = a.e.u.attrib;
        std::string value = at.value_type == 1   ? std::to_string(at.value.integer)
                            : at.value_type == 2 ? std::to_string(at.value.real)
                                                 : Utf8(at.value.text, sizeof at.value.text);
        s.attribs.emplace_back(Utf8(at.tag, sizeof at.tag), std::move(value));
      }
      break;
    }
    default:
      break;
  }
  doc_.sources.push_back(std::move(s));
  auto id = uint32_t(doc_.sources.size() - 1);
  if (handle) sourceByHandle_[handle] = id;
  return id;
}

void Reader::Convert(const Item& it, std::vector<Entity>& out, uint32_t defaultLayer) {
  size_t before = out.size();
  ConvertEntity(it, out, defaultLayer);
  if (out.size() == before) return;
  uint32_t source = SourceFor(it);
  bool first = true;
  for (size_t i = before; i < out.size(); ++i) {
    Entity& x = out[i];
    if (x.source) {
      // Drawn by an insert from a block entity: what it was there is kept.
      if (!x.innerSource) x.innerSource = x.source;
    } else if (first && x.type == EntityType::Text) {
      x.sourceStart = true;
      first = false;
    }
    x.source = source;
  }
}

void Reader::ConvertEntity(const Item& it, std::vector<Entity>& out, uint32_t defaultLayer) {
  const CE_Entity& e = it.e;
  if (e.flags & CE_FLAG_DELETED) return;
  (void)defaultLayer;
  COLORREF color = Color(e.color);
  auto line = [&](std::vector<CPanPoint> pts, EntityType type = EntityType::Polyline) {
    Entity x;
    x.type = type;
    x.color = color;
    x.points = std::move(pts);
    Emit(std::move(x), e, out);
  };
  switch (e.type) {
    case CE_ENT_LINE:
      if (Finite(e.u.line.from) && Finite(e.u.line.to)) line({P(e.u.line.from), P(e.u.line.to)}, EntityType::Line);
      break;
    case CE_ENT_POINT:
      if (Finite(e.u.point.point)) line({P(e.u.point.point), P(e.u.point.point)}, EntityType::Line);
      break;
    case CE_ENT_RAY:
    case CE_ENT_XLINE: {
      // Drawn as a long line; the page extents take only its anchor.
      const auto& r = e.u.ray;
      double len = std::hypot(r.p1.x, r.p1.y);
      if (!Finite(r.p0) || !Finite(r.p1) || len <= 0) break;
      double k = 1e6 / len;
      CPanPoint a = e.type == CE_ENT_XLINE ? CPanPoint{r.p0.x - r.p1.x * k, r.p0.y - r.p1.y * k, 0} : P(r.p0);
      Entity x;
      x.type = EntityType::Line;
      x.color = color;
      x.points = {a, {r.p0.x + r.p1.x * k, r.p0.y + r.p1.y * k, 0}};
      x.attributes["unbounded"] = std::string(e.type == CE_ENT_XLINE ? "XLINE" : "RAY");
      Emit(std::move(x), e, out);
      break;
    }
    case CE_ENT_CIRCLE: {
      const auto& c = e.u.circle;
      if (!Finite(c.center)) break;
      bool ellipse = c.ratio > 0 && c.ratio < 0.999999 && c.radius_y > 0;
      if (kind_ == CE_KIND_DGN || ellipse) {
        std::vector<CPanPoint> pts;
        double ry = ellipse ? c.radius_y : (c.radius_y > 0 ? c.radius_y : c.radius_x);
        if (ellipse && (c.major_axis.x != 0 || c.major_axis.y != 0)) {
          double ang = std::atan2(c.major_axis.y, c.major_axis.x);
          ArcPoints(pts, Affine{}, c.center.x, c.center.y, c.radius_x, ry, ang, 0, 2 * kPi);
        } else {
          Affine t = kind_ == CE_KIND_DGN ? Affine{} : Ocs(e.extrusion);
          CPanPoint cc = kind_ == CE_KIND_DGN ? P(c.center) : CPanPoint{c.center.x, c.center.y, 0};
          ArcPoints(pts, t, cc.x, cc.y, c.radius_x, ry, e.angle, 0, 2 * kPi);
        }
        line(std::move(pts));
        break;
      }
      Affine t = Ocs(e.extrusion, c.center.z);
      if (!t.Conformal()) {  // seen askew: an ellipse
        std::vector<CPanPoint> pts;
        ArcPoints(pts, t, c.center.x, c.center.y, c.radius_x, c.radius_x, 0, 0, 2 * kPi);
        line(std::move(pts));
        break;
      }
      Entity x;
      x.type = EntityType::Arc;
      x.color = color;
      x.points = {t.Apply(c.center.x, c.center.y)};
      x.radius = c.radius_x * std::sqrt(std::fabs(t.Det()));
      x.startAngle = 0;
      x.sweepAngle = 360;
      Emit(std::move(x), e, out);
      break;
    }
    case CE_ENT_ARC: {
      const auto& a = e.u.arc;
      if (!Finite(a.center)) break;
      bool elliptic = a.ratio > 0 && a.ratio < 0.999999 && a.radius_y > 0;
      if (elliptic || kind_ == CE_KIND_DGN) {
        std::vector<CPanPoint> pts;
        double a0 = elliptic ? a.start_param : a.start_angle, a1 = elliptic ? a.end_param : a.end_angle;
        if (!Finite(a0) || !Finite(a1)) break;
        if (elliptic) a1 = SweepEnd(a0, a1);
        Affine t = kind_ == CE_KIND_DGN ? Affine{} : Ocs(e.extrusion);
        double ry = a.radius_y > 0 ? a.radius_y : a.radius_x;
        ArcPoints(pts, t, a.center.x, a.center.y, a.radius_x, ry, elliptic || kind_ == CE_KIND_DGN ? e.angle : 0, a0,
                  a1);
        line(std::move(pts));
        break;
      }
      Affine t = Ocs(e.extrusion, a.center.z);
      double a0 = a.start_angle, a1 = a.end_angle;
      if (!Finite(a0) || !Finite(a1)) break;
      a1 = SweepEnd(a0, a1);
      if (t.Det() < 0 || !t.Conformal()) {
        std::vector<CPanPoint> pts;
        ArcPoints(pts, t, a.center.x, a.center.y, a.radius_x, a.radius_x, 0, a0, a1);
        line(std::move(pts));
        break;
      }
      Entity x;
      x.type = EntityType::Arc;
      x.color = color;
      x.points = {t.Apply(a.center.x, a.center.y)};
      x.radius = a.radius_x * std::sqrt(t.Det());
      double turn = std::atan2(t.b, t.a);
      x.startAngle = (a0 + turn) * 180 / kPi;
      x.sweepAngle = (a1 - a0) * 180 / kPi;
      Emit(std::move(x), e, out);
      break;
    }
    case CE_ENT_TRACE:
    case CE_ENT_SOLID: {
      const auto& c = e.u.trace.corner;
      Affine t = Ocs(e.extrusion, c[0].z);
      Entity x;
      x.type = EntityType::Polygon;
      x.color = color;
      x.fill = color == kByLayer ? kFillByLayer : color;
      for (int k : {0, 1, 3, 2}) x.points.push_back(t.Apply(c[k].x, c[k].y));
      Emit(std::move(x), e, out);
      break;
    }
    case CE_ENT_3DFACE: {
      const auto& f = e.u.face;
      // Seen from above: z is dropped; invisible edges stay out.
      for (int k = 0; k < 4; ++k) {
        if (f.invisible & (1 << k)) continue;
        const CE_Point& a = f.corner[k];
        const CE_Point& b = f.corner[(k + 1) % 4];
        if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
        line({P(a), P(b)}, EntityType::Line);
      }
      break;
    }
    case CE_ENT_POLYLINE:
    case CE_ENT_LWPOLYLINE:
      Polyline(it, out);
      break;
    case CE_ENT_SPLINE:
      Spline(it, out);
      break;
    case CE_ENT_MLINE:
    case CE_ENT_LEADER: {
      if (e.type == CE_ENT_MLINE && MLine(it, out)) break;
      std::vector<CPanPoint> pts;
      for (const auto& q : it.pts) pts.push_back(P(q));
      if (e.type == CE_ENT_MLINE && (e.u.mline.fClosed & 2) && !pts.empty()) pts.push_back(pts.front());
      if (e.type == CE_ENT_LEADER && e.u.leader.wType == 1 && pts.size() >= 3) {
        // A leader of path type 1 runs as a spline through its vertices.
        Entity x;
        x.type = EntityType::Polyline;
        x.color = color;
        x.points = CurveThrough(pts);
        x.curve = true;
        Emit(std::move(x), e, out);
        break;
      }
      if (pts.size() >= 2) line(std::move(pts));
      break;
    }
    case CE_ENT_DGN_VERTEX_ELEMENT: {
      std::vector<CPanPoint> pts;
      for (const auto& q : it.pts) pts.push_back(P(q));
      if (pts.size() < 2) break;
      if (e.u.vertex_element.fClosed || e.u.vertex_element.wType == 2) {
        Entity x;
        x.type = EntityType::Polygon;
        x.color = color;
        x.points = std::move(pts);
        Emit(std::move(x), e, out);
      } else {
        line(std::move(pts));
      }
      break;
    }
    case CE_ENT_TEXT: {
      const auto& t = e.u.text;
      Text(e, Utf8(t.text, sizeof t.text), t.insertion, t.alignment, t.style, t.height, t.width_factor,
           t.oblique_angle, t.horizontal, t.vertical, t.generation, out);
      break;
    }
    case CE_ENT_ATTRIB: {
      const auto& a = e.u.attrib;
      if (a.flags & 1) break;  // invisible
      Text(e, AttValue(a.value_type, a.value), a.insertion, a.alignment, a.style, a.height, a.width_factor, a.oblique_angle, a.horizontal,
           a.vertical, a.generation, out);
      break;
    }
    case CE_ENT_ATTDEF: {
      // A definition standing outside a block shows its tag; inside a block
      // its inserts show their attributes instead, and a constant one (which
      // inserts hold no attribute of) its value, unless it is invisible.
      const auto& a = e.u.attdef;
      std::string shown;
      if (depth_ == 0)
        shown = Utf8(a.tag, sizeof a.tag);
      else if ((a.flags & 3) == 2)
        shown = AttValue(a.value_type, a.value);
      if (shown.empty()) break;
      Text(e, shown, a.insertion, a.alignment, a.style, a.height, a.width_factor, a.oblique_angle, a.horizontal,
           a.vertical, a.generation, out);
      break;
    }
    case CE_ENT_MTEXT:
      MText(it, out);
      break;
    case CE_ENT_TOLERANCE: {
      const auto& t = e.u.tolerance;
      CE_Point none{};
      Text(e, Utf8(t.szText, sizeof t.szText), t.p0, none, -1, 0.18, 1, 0, 0, 0, 0, out);
      break;
    }
    case CE_ENT_IMAGE:
      RasterImage(it, color, out);
      break;
    case CE_ENT_HATCH:
      Hatch(it, out);
      break;
    case CE_ENT_DIMENSION:
    case CE_ENT_INSERT:
      Insert(it, out, depth_);
      break;
    default: {
      // Meshes and ACIS bodies as their edges; proxies and the rest are
      // not drawn.
      size_t at = 0;
      for (int32_t n : it.wruns) {
        if (n < 2 || size_t(n) > it.pts.size() - at) break;
        std::vector<CPanPoint> pts;
        for (size_t k = at; k < at + size_t(n); ++k)
          if (Finite(it.pts[k])) pts.push_back(P(it.pts[k]));
        if (pts.size() == size_t(n)) line(std::move(pts), n == 2 ? EntityType::Line : EntityType::Polyline);
        at += size_t(n);
      }
      break;
    }
  }
}

// Block contents in block coordinates, flattened once (inserts inside it
// expanded); null for a block that is missing, inserts itself or is too deep.
const BlockInfo* Reader::Flat(int index, int depth) {
  if (index < 0 || size_t(index) >= blocks_.size()) return nullptr;
  BlockInfo& b = blocks_[size_t(index)];
  if (b.busy || depth > kMaxDepth) return nullptr;
  if (b.read) return &b;
  b.busy = true;
  std::vector<Entity> ents;
  if (lib_.FindBlockByIndex(dwg_, index)) {
    // The block's own entity list: read it whole first, since converting an
    // insert reads other blocks.
    std::vector<Item> items;
    Item it;
    bool end = false, started = false;
    while (!stopped_ && Next(it, end)) {
      if (it.e.type == CE_ENT_BLOCK) {
        if (started) break;
        started = true;
        b.base = it.e.u.block.base;
        if (!Finite(b.base)) b.base = {};
        continue;
      }
      if (it.e.type == CE_ENT_ENDBLK) break;
      if (it.e.type == 46) continue;  // block header record
      items.push_back(it);
      if (items.size() > 2000000) break;
    }
    int saved = depth_;
    const Map3* map = g_map;
    double dashScale = dashScale_;
    g_map = nullptr;  // blocks are kept in their own coordinates
    dashScale_ = 1;
    depth_ = depth + 1;
    for (const auto& item : items) {
      if (stopped_) break;
      Convert(item, ents, 0);
    }
    depth_ = saved;
    g_map = map;
    dashScale_ = dashScale;
    b.items = std::move(items);
  }
  b.entities = std::move(ents);
  b.busy = false;
  b.read = true;
  return &b;
}

void Reader::Transform(const Entity& src, const Affine& t, const Inherit& inh, std::vector<Entity>& out) {
  if (produced_ >= kMaxEntities) {
    truncated_ = true;
    return;
  }
  Entity e = src;
  if (e.layer == inh.layer0 && inh.layer) e.layer = inh.layer;
  if (e.color == kByBlock) e.color = inh.color;
  if (e.fill == kByBlock) e.fill = inh.color;
  double scale = std::sqrt(std::fabs(t.Det()));
  if (!e.dashPixels) {
    for (auto& d : e.dashes) d *= scale;
    e.dashPhase *= scale;
  }
  switch (e.type) {
    case EntityType::Arc: {
      if (t.Conformal() && t.Det() > 0) {
        e.points[0] = t.Apply(e.points[0].x, e.points[0].y);
        e.radius *= scale;
        e.startAngle += std::atan2(t.b, t.a) * 180 / kPi;
      } else {
        Entity p = e;
        p.type = EntityType::Polyline;
        p.points.clear();
        ArcPoints(p.points, t, src.points[0].x, src.points[0].y, src.radius, src.radius, 0,
                  src.startAngle * kPi / 180, (src.startAngle + src.sweepAngle) * kPi / 180);
        e = std::move(p);
      }
      break;
    }
    case EntityType::Text: {
      double r = e.rotation * kPi / 180;
      bool askew = e.along.x != 0 || e.along.y != 0 || e.up.x != 0 || e.up.y != 0;
      CPanPoint along = askew ? t.Vector(e.along.x, e.along.y) : t.Vector(std::cos(r), std::sin(r));
      CPanPoint up = askew ? t.Vector(e.up.x, e.up.y) : t.Vector(-std::sin(r), std::cos(r));
      e.points[0] = t.Apply(e.points[0].x, e.points[0].y);
      Frame(e, along, up);
      break;
    }
    case EntityType::Image: {
      if (e.points.size() >= 3) {  // a parallelogram (and clip boundary): any transform keeps its form
        for (auto& p : e.points) p = t.Apply(p.x, p.y);
        break;
      }
      CPanPoint a = t.Apply(e.points[0].x, e.points[0].y), b = t.Apply(e.points[1].x, e.points[1].y);
      e.points = {{std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0}};
      break;
    }
    default:
      for (auto& p : e.points) p = t.Apply(p.x, p.y);
      break;
  }
  for (const auto& p : e.points)
    if (!Finite(p.x) || !Finite(p.y)) return;
  e.id = uint32_t(++produced_);
  out.push_back(std::move(e));
}

// A block converted again through the whole map from its coordinates onto
// the page (an insert seen askew): its entities projected point by point,
// inserts inside it composing their maps with this one.
void Reader::Expand(BlockInfo& b, const Map3& map, const Inherit& inh, double scale, std::vector<Entity>& out,
                    int depth) {
  if (b.busy || depth > kMaxDepth) return;
  b.busy = true;
  const Map3* savedMap = g_map;
  std::vector<std::string>* savedStrings = strings_;
  double savedScale = dashScale_;
  int savedDepth = depth_;
  g_map = &map;
  strings_ = nullptr;
  dashScale_ *= scale;
  depth_ = depth + 1;
  std::vector<Entity> made;
  for (const Item& item : b.items) {
    if (stopped_ || produced_ >= kMaxEntities) break;
    Item copy = item;
    ProjectItem(copy, map);
    Convert(copy, made, 0);
  }
  g_map = savedMap;
  strings_ = savedStrings;
  dashScale_ = savedScale;
  depth_ = savedDepth;
  b.busy = false;
  for (auto& e : made) {
    if (e.layer == inh.layer0 && inh.layer) e.layer = inh.layer;
    if (e.color == kByBlock) e.color = inh.color;
    if (e.fill == kByBlock) e.fill = inh.color;
    out.push_back(std::move(e));
  }
}

void Reader::Insert(const Item& it, std::vector<Entity>& out, int depth) {
  const CE_Entity& e = it.e;
  bool dim = e.type == CE_ENT_DIMENSION;
  int index = dim ? e.u.dimension.block : e.u.insert.block;
  size_t first = out.size();
  Inherit inh;
  inh.layer0 = layer0_;
  inh.layer = LayerId(e.layer);
  inh.color = Color(e.color);
  if (inh.color == kByLayer || inh.color == kByBlock) {
    int li = kind_ == CE_KIND_DGN ? e.layer - 1 : e.layer;
    if (li >= 0 && size_t(li) < layerInfo_.size()) inh.color = layerInfo_[size_t(li)].color;
  }
  if (dim && strings_ && e.u.dimension.text[0]) {
    std::string t = Utf8(e.u.dimension.text, sizeof e.u.dimension.text);
    if (t != " " && t != "<>") strings_->push_back(TextCodes(t));
  }
  const BlockInfo* b = index >= 0 && size_t(index) < blocks_.size() && !blocks_[size_t(index)].layout
                           ? Flat(index, depth)
                           : nullptr;
  if (b && !stopped_) {
    // Block coordinates go through the insert into the world, then through
    // the map of the world onto the page. Where the page ignores the
    // block's z, the flat copy of the block is mapped; else the block's
    // entities are converted again through the whole map.
    Map3 world = g_map ? *g_map : Map3{};
    auto place = [&](const Map3& insert, double scale) {
      Map3 full = world.After(insert);
      if (full.Flat() || kind_ == CE_KIND_DGN) {
        Affine t = full.Page();
        for (const auto& x : b->entities) Transform(x, t, inh, out);
      } else {
        Expand(blocks_[size_t(index)], full, inh, scale, out, depth);
      }
    };
    if (dim) {
      // Dimension blocks hold world coordinates.
      place(Map3{}, 1);
    } else {
      const auto& in = e.u.insert;
      double sx = Finite(in.scale_x) && in.scale_x != 0 ? in.scale_x : 1;
      double sy = Finite(in.scale_y) && in.scale_y != 0 ? in.scale_y : 1;
      double sz = Finite(in.scale_z) && in.scale_z != 0 ? in.scale_z : 1;
      double angle = Finite(e.angle) ? e.angle : 0;
      int cols = std::max(1, in.columns), rows = std::max(1, in.rows);
      if (int64_t(cols) * rows > kMaxArray) cols = rows = 1;
      // The insert's object coordinate system: its axes in the world.
      CE_Point ax{1, 0, 0}, ay{0, 1, 0}, n{0, 0, 1};
      double len = std::sqrt(Dot(e.extrusion, e.extrusion));
      if (kind_ != CE_KIND_DGN && len > 1e-12 && std::isfinite(len)) {
        CE_Point u{e.extrusion.x / len, e.extrusion.y / len, e.extrusion.z / len};
        if (!(std::fabs(u.x) < 1e-12 && std::fabs(u.y) < 1e-12 && u.z > 0)) n = u, ArbitraryAxes(n, ax, ay);
      }
      CE_Point ins{in.insertion.x, in.insertion.y, Finite(in.insertion.z) ? in.insertion.z : 0};
      double ca = std::cos(angle), sa = std::sin(angle);
      // Turned axes of the block, scaled, in the world.
      auto axis = [&](double x, double y, double s) {
        return CE_Point{(ax.x * x + ay.x * y) * s, (ax.y * x + ay.y * y) * s, (ax.z * x + ay.z * y) * s};
      };
      CE_Point bx = axis(ca, sa, sx), by = axis(-sa, ca, sy), bz{n.x * sz, n.y * sz, n.z * sz};
      double scale = std::sqrt(std::fabs(sx * sy));
      for (int r = 0; r < rows && !stopped_; ++r)
        for (int c = 0; c < cols && !stopped_; ++c) {
          double ox = c * (Finite(in.column_spacing) ? in.column_spacing : 0);
          double oy = r * (Finite(in.row_spacing) ? in.row_spacing : 0);
          // The block's base point lands on the insertion, moved by the cell.
          double qx = ca * ox - sa * oy + ins.x, qy = sa * ox + ca * oy + ins.y;
          CE_Point at{ax.x * qx + ay.x * qy + n.x * ins.z, ax.y * qx + ay.y * qy + n.y * ins.z,
                      ax.z * qx + ay.z * qy + n.z * ins.z};
          const CE_Point& base = b->base;
          at.x -= bx.x * base.x + by.x * base.y + bz.x * base.z;
          at.y -= bx.y * base.x + by.y * base.y + bz.y * base.z;
          at.z -= bx.z * base.x + by.z * base.y + bz.z * base.z;
          place(Map3::Columns(bx, by, bz, at), scale);
          if (!Tick()) break;
        }
    }
  }
  for (const auto& a : it.subs) Convert(a, out, 0);
  // What a dimension or an external reference draws is hidden with it.
  bool xref = !dim && index >= 0 && size_t(index) < blocks_.size() && !blocks_[size_t(index)].xref.empty();
  if (dim || xref)
    for (size_t i = first; i < out.size(); ++i) out[i].parts |= dim ? PAN_PARTS_DIMENSIONS : PAN_PARTS_XREFS;
}

// The linetypes that have a pattern, in table order, as the drawing's
// line-style table (lengths as the drawing gives them, the scale LTSCALE).
void Reader::ReadLineStyles() {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetLinetypePattern) return;
  for (size_t i = 0; i < linetypes_.size(); ++i) {
    CE_LinetypePattern pat{};
    CE_LinetypeElement el[CE_MAX_LINETYPE_ELEMENTS];
    if (!reinterpret_cast<LinetypeFn>(lib_.GetLinetypePattern)(dwg_, int(i), &pat, el, CE_MAX_LINETYPE_ELEMENTS) ||
        !(pat.known || pat.units == CE_LTYPE_UNITS_PIXELS) || pat.count <= 0)
      continue;
    LineStyle style;
    style.id = int32_t(doc_.lineStyles.size() + 1);
    style.name = linetypes_[i];
    style.scale = ltscale_;
    if (!pat.known) style.flags |= PAN_LINESTYLE_PIXELS;
    for (int k = 0; k < std::min(pat.count, CE_MAX_LINETYPE_ELEMENTS); ++k) {
      style.elements.push_back(Finite(el[k].length) ? el[k].length : 0);
      if (el[k].kind == CE_LTYPE_SHAPE || el[k].kind == CE_LTYPE_TEXT) style.flags |= PAN_LINESTYLE_COMPLEX;
    }
    doc_.lineStyles.push_back(std::move(style));
  }
#endif
}

int Reader::Run() {
  ReadTables();
  double ltscale = 1;
  if (lib_.GetHeaderVar(dwg_, "LTSCALE", &ltscale) && Finite(ltscale) && ltscale > 0) ltscale_ = ltscale;
  ReadLineStyles();
  // Model space as the active view shows it: its direction and twist.
  CE_Point vpoint{0, 0, 1};
  double twist = 0;
  if (kind_ != CE_KIND_DGN && lib_.GetHeaderVar(dwg_, "VPOINT", &vpoint) && Finite(vpoint)) {
    if (!lib_.GetHeaderVar(dwg_, "VIEWTWIST", &twist) || !Finite(twist)) twist = 0;
    modelView_ = View::Of(vpoint, twist);
  }

  // Blocks first: their entities are flattened once and copied per insert.
  for (size_t i = 0; i < blocks_.size() && !stopped_; ++i)
    if (!blocks_[i].layout) Flat(int(i), 0);
  if (stopped_) return PAN_ERR_INTERRUPTED;

  // Model space and the paper space of the active layout from the stream.
  Page model;
  model.title = "Model";
  model_ = &model.entities;
  std::vector<Entity> paperEntities;
  std::vector<std::string> paperStrings;
  std::vector<Item> paperViewports;
  int32_t pos = 0;
  if (lib_.GetFirstEntityPosition(dwg_, &pos)) lib_.SetEntityPosition(dwg_, pos);
  {
    Item it;
    bool end = false;
    while (!stopped_ && Next(it, end)) {
      int type = it.e.type;
      if (type == CE_ENT_BLOCK || type == CE_ENT_ENDBLK || type == 46 || type == CE_ENT_SEQEND) continue;
      if (it.e.paper_space) {
        if (type == CE_ENT_VIEWPORT) {
          if (paperViewports.size() < 10000) paperViewports.push_back(it);
          continue;
        }
        strings_ = &paperStrings;
        Convert(it, paperEntities, 0);
      } else {
        strings_ = &model.strings;
        ConvertModel(it, model.entities, &modelView_);
      }
    }
  }
  if (stopped_) return PAN_ERR_INTERRUPTED;

  // Layout pages: the layouts by tab order; each shows its paper-space
  // block or the paper space of the stream. Where the drawing does not say
  // which, the first shows the paper space of the stream and later ones the
  // other paper-space blocks in table order.
  std::vector<LayoutPage> layouts = Layouts(!paperEntities.empty() || !paperViewports.empty());
  std::vector<int> paperBlocks;
  for (size_t i = 0; i < blocks_.size(); ++i)
    if (strncasecmp(blocks_[i].name.c_str(), "*paper_space", 12) == 0 && blocks_[i].name.size() > 12)
      paperBlocks.push_back(int(i));

  std::vector<Page> pages;
  size_t activeLayout = 0;  // the layout of the paper space of the stream
  for (size_t k = 0; k < layouts.size() && !stopped_; ++k) {
    Page p;
    p.title = layouts[k].name;
    strings_ = &p.strings;
    std::vector<Item> items;
    int index = layouts[k].block;
    if (index == CE_LAYOUT_UNKNOWN) index = k == 0 ? CE_LAYOUT_STREAM_PAPER : k - 1 < paperBlocks.size() ? paperBlocks[k - 1] : -4;
    if (index == CE_LAYOUT_STREAM_PAPER) {
      activeLayout = k;
      p.entities = std::move(paperEntities);
      p.strings = std::move(paperStrings);
      items = std::move(paperViewports);
      paperEntities.clear(), paperStrings.clear(), paperViewports.clear();
    } else if (index >= 0) {
      if (lib_.FindBlockByIndex(dwg_, index)) {
        Item it;
        bool end = false, started = false;
        while (!stopped_ && Next(it, end)) {
          if (it.e.type == CE_ENT_BLOCK) {
            if (started) break;
            started = true;
            continue;
          }
          if (it.e.type == CE_ENT_ENDBLK) break;
          if (it.e.type == 46 || it.e.type == CE_ENT_SEQEND) continue;
          items.push_back(it);
        }
      }
    }
    // The viewport that is the sheet itself: the one numbered 1; where the
    // drawing numbers none of them (DWG from R2000 on), the first. A layout
    // whose viewports are all numbered from 2 shows every one of them.
    const Item *sheet = nullptr, *first = nullptr;
    bool numbered = false;
    for (const auto& it : items) {
      if (stopped_ || it.e.type != CE_ENT_VIEWPORT) continue;
      if (!first) first = &it;
      int id = ViewportId(it);
      numbered = numbered || id > 0;
      if (id == 1) {
        sheet = &it;
        break;
      }
    }
    if (!numbered) sheet = first;
    for (const auto& it : items) {
      if (stopped_) break;
      if (it.e.type != CE_ENT_VIEWPORT) {
        Convert(it, p.entities, 0);
        continue;
      }
      if (&it != sheet) Viewport(it, p.entities);
    }
    CPanRange ext;
    if (layouts[k].limits) {
      ext = CPanRange(P(layouts[k].lo), P(layouts[k].hi));
    }
    CPanRange computed = FitExtents(p.entities);
    if (ext.IsEmpty()) ext = computed;
    else if (!computed.IsEmpty()) ext.Union(computed);
    if (ext.IsEmpty()) ext = CPanRange({0, 0, 0}, {12, 9, 0});
    p.extents = WithRoom(ext);
    pages.push_back(std::move(p));
  }
  if (stopped_) return PAN_ERR_INTERRUPTED;

  // Model extents: the header's when they hold the drawing and are not more
  // than twice as large, else computed. Readers give stand-in extents where
  // a file has none, which are taken as none: a DXF header without $EXTMIN
  // and $EXTMAX keeps the reader's initial -100 to 100; one whose extents
  // are empty or out of range (a writer's "no extents" of +-1e20 reads as
  // 0) or that has no view gets a fixed sheet up to (10500, 8000); binary
  // DXF always gets 0 to 21000. One without a header gives 2.5 times the
  // range of its first groups (larger than the drawing).
  CPanRange computed = FitExtents(model.entities);
  CE_Point lo{}, hi{};
  auto standIn = [&] {
    if (kind_ != CE_KIND_DXF) return false;
    return (lo.x == -100 && lo.y == -100 && lo.z == -100 && hi.x == 100 && hi.y == 100 && hi.z == 100) ||
           (hi.x == 10500 && hi.y == 8000) || (lo.x == 0 && lo.y == 0 && hi.x == 21000 && hi.y == 21000);
  };
  // The header's extents are of the world seen from above.
  bool header = modelView_.plan && lib_.GetHeaderVar(dwg_, "EXTMIN", &lo) && lib_.GetHeaderVar(dwg_, "EXTMAX", &hi) &&
                Finite(lo) && Finite(hi) && hi.x > lo.x && hi.y > lo.y && !standIn();
  CPanRange ext;
  if (header) {
    ext = CPanRange(P(lo), P(hi));
    if (!computed.IsEmpty()) {
      double sw = std::max(ext.Width(), ext.Height()) * 0.05;
      bool holds = computed.low.x >= ext.low.x - sw && computed.low.y >= ext.low.y - sw &&
                   computed.high.x <= ext.high.x + sw && computed.high.y <= ext.high.y + sw;
      double size = std::max(computed.Width(), computed.Height());
      bool tooLarge = size > 0 && std::max(ext.Width(), ext.Height()) > 2 * size;
      if (!holds || tooLarge) ext = computed;
    }
  } else {
    ext = computed;
  }
  if (ext.IsEmpty()) ext = CPanRange({0, 0, 0}, {1, 1, 0});
  model.extents = WithRoom(ext);

  // A drawing saved with paper space active (TILEMODE 0) whose model page
  // is empty opens on the layout it was saved on.
  int32_t tilemode = 1;
  if (model.entities.empty() && !pages.empty() && lib_.GetHeaderVar(dwg_, "TILEMODE", &tilemode) && tilemode == 0)
    doc_.startPage = int(activeLayout) + 2;
  else
    doc_.startPage = 1;
  model.layers = layers_;
  doc_.pages.clear();
  doc_.pages.push_back(std::move(model));
  for (auto& p : pages) {
    p.layers = layers_;
    doc_.pages.push_back(std::move(p));
  }

  // Blocks as their own documents' parts.
  for (size_t i = 0; i < blocks_.size() && !stopped_; ++i) {
    if (blocks_[i].layout) continue;
    const BlockInfo* b = Flat(int(i), 0);
    Block out;
    out.id = uint32_t(i + 1);
    out.name = blocks_[i].name;
    if (b) {
      out.entities = b->entities;
      out.extents = FitExtents(out.entities);
    }
    doc_.blocks.push_back(std::move(out));
  }
  if (stopped_) return PAN_ERR_INTERRUPTED;
  return PAN_ERR_NONE;
}

// --- Pages and colours -------------------------------------------------------

#ifdef CTLBASE_DRAWING_AIDS
using TrueColorFn = int (*)(int, const CE_Entity*, uint32_t*);
using LayerInfoFn = int (*)(int, int, CE_LayerInfo*);
using LayoutsFn = int (*)(int, CE_LayoutInfo*, int, int*);
using ViewportViewFn = int (*)(int, const CE_Entity*, CE_ViewportView*, uint8_t*, int);
#endif

// An entity's true colour goes into its colour as kTrueColor | 0xRRGGBB.
void Reader::TakeTrueColor(CE_Entity& e) {
#ifdef CTLBASE_DRAWING_AIDS
  uint32_t rgb = 0;
  if (kind_ != CE_KIND_DGN && lib_.GetEntityTrueColor &&
      reinterpret_cast<TrueColorFn>(lib_.GetEntityTrueColor)(dwg_, &e, &rgb))
    e.color = int32_t(kTrueColor | (rgb & 0xFFFFFF));
#else
  (void)e;
#endif
}

// A layer's true colour and plot flag.
void Reader::TakeLayerInfo(int index, Layer& l, LayerInfo& info) {
#ifdef CTLBASE_DRAWING_AIDS
  CE_LayerInfo li{};
  if (!lib_.GetLayerInfo || !reinterpret_cast<LayerInfoFn>(lib_.GetLayerInfo)(dwg_, index, &li)) return;
  if (li.true_color) info.color = TrueColor(li.rgb);
  l.colorIndex = li.color_kind == CE_COLOR_INDEX && li.color_index > 0 && li.color_index < 256 ? li.color_index
                 : li.true_color                                                                 ? 0
                                                                                                 : l.colorIndex;
  if (!li.plot) l.noPrint = true;
#else
  (void)index, (void)l, (void)info;
#endif
}

// A model-space entity in the view given (null or plan: from above).
void Reader::ConvertModel(Item& it, std::vector<Entity>& out, const View* view) {
  Map3 map;
  if (view && !view->plan) {
    map = Map3::Of(*view);
    g_map = &map;
    ProjectItem(it, map);
  }
  Convert(it, out, 0);
  g_map = nullptr;
}

// The points an entity keeps in world coordinates turned into the view's,
// so that dropping z shows them as the view does; those in the entity's own
// coordinate system go through Ocs(), which knows the view. An ellipse
// becomes the 3D polyline of its outline.
void Reader::ProjectItem(Item& it, const Map3& v) {
  CE_Entity& e = it.e;
  auto vec = [&](const CE_Point& p) { return v.Apply(p); };
  switch (e.type) {
    case CE_ENT_LINE:
      e.u.line.from = vec(e.u.line.from), e.u.line.to = vec(e.u.line.to);
      break;
    case CE_ENT_POINT:
      e.u.point.point = vec(e.u.point.point);
      break;
    case CE_ENT_3DFACE:
      for (auto& c : e.u.face.corner) c = vec(c);
      break;
    case CE_ENT_RAY:
    case CE_ENT_XLINE:
      e.u.ray.p0 = vec(e.u.ray.p0), e.u.ray.p1 = v.Vector(e.u.ray.p1);
      break;
    case CE_ENT_POLYLINE:
      if (e.u.polyline.flags & (8 | 16 | 64))
        for (auto& p : it.pts) p = vec(p);
      break;
    case CE_ENT_NONE:
    case CE_ENT_3DSOLID:
    case CE_ENT_BODY:
    case CE_ENT_REGION:
    case CE_ENT_SPLINE:
    case CE_ENT_MLINE:
    case CE_ENT_LEADER:
      for (auto& p : it.pts) p = vec(p);
      for (auto& p : it.fits) p = vec(p);
#ifdef CTLBASE_DRAWING_AIDS
      for (auto& m : it.mverts) m.point = vec(m.point), m.direction = vec(m.direction), m.miter = vec(m.miter);
#endif
      break;
    case CE_ENT_MTEXT:
      e.u.mtext.insertion = vec(e.u.mtext.insertion);
      break;
    case CE_ENT_IMAGE: {
      // The pixel vectors as the view shows them.
      auto& im = e.u.image;
      const CE_Point o = im.insertion, u = im.u_vector, w = im.v_vector;
      im.insertion = vec(o);
      const CE_Point pu = vec({o.x + u.x, o.y + u.y, o.z + u.z}), pv = vec({o.x + w.x, o.y + w.y, o.z + w.z});
      im.u_vector = {pu.x - im.insertion.x, pu.y - im.insertion.y, pu.z - im.insertion.z};
      im.v_vector = {pv.x - im.insertion.x, pv.y - im.insertion.y, pv.z - im.insertion.z};
      break;
    }
    case CE_ENT_CIRCLE: {
      // An ellipse by its world axes (elliptic arcs are in their own
      // coordinate system).
      const CE_Point c = e.u.circle.center, major = e.u.circle.major_axis;
      double ratio = e.u.circle.ratio, ry = e.u.circle.radius_y;
      if (!(ratio > 0 && ratio < 0.999999 && ry > 0) || !Finite(c) || !Finite(major)) break;
      if (major.x == 0 && major.y == 0 && major.z == 0) break;
      double a0 = 0, a1 = 2 * kPi;
      // The minor axis: the extrusion across the major one.
      CE_Point n = e.extrusion;
      if (!(Dot(n, n) > 1e-24)) n = {0, 0, 1};
      CE_Point minor{n.y * major.z - n.z * major.y, n.z * major.x - n.x * major.z, n.x * major.y - n.y * major.x};
      double ml = std::sqrt(Dot(minor, minor));
      if (!(ml > 0)) break;
      minor = {minor.x / ml * ry, minor.y / ml * ry, minor.z / ml * ry};
      it.pts.clear();
      int steps = std::clamp(int(std::fabs(a1 - a0) / (2 * kPi) * 72), 4, 720);
      for (int i = 0; i <= steps; ++i) {
        double t = a0 + (a1 - a0) * i / steps;
        double cs = std::cos(t), sn = std::sin(t);
        it.pts.push_back(vec({c.x + major.x * cs + minor.x * sn, c.y + major.y * cs + minor.y * sn,
                              c.z + major.z * cs + minor.z * sn}));
      }
      std::memset(&e.u, 0, sizeof e.u);
      e.type = CE_ENT_POLYLINE;
      e.u.polyline.flags = 8;
      it.bulges.assign(it.pts.size(), 0);
      it.sw.assign(it.pts.size(), 0), it.ew.assign(it.pts.size(), 0);
      break;
    }
    default:
      break;
  }
}

// The paper layouts in tab order. streamPaper: the stream has paper-space
// entities (a layout for them when the drawing lists none).
std::vector<LayoutPage> Reader::Layouts(bool streamPaper) {
  std::vector<std::pair<int, LayoutPage>> found;
  auto add = [&](const char* rawName, size_t size, int tab, const CE_Point& lo, const CE_Point& hi, int block) {
    std::string name = Utf8(rawName, size);
    if (block == CE_LAYOUT_MODEL || strcasecmp(name.c_str(), "model") == 0) return;
    LayoutPage lp;
    lp.name = name;
    lp.lo = lo;
    lp.hi = hi;
    lp.limits = Finite(lo) && Finite(hi) && hi.x > lo.x && hi.y > lo.y;
    lp.block = block;
    found.push_back({tab, lp});
  };
  bool listed = false;
#ifdef CTLBASE_DRAWING_AIDS
  if (lib_.GetLayouts) {
    auto fn = reinterpret_cast<LayoutsFn>(lib_.GetLayouts);
    int count = 0;
    if (fn(dwg_, nullptr, 0, &count) && count > 0) {
      std::vector<CE_LayoutInfo> all(size_t(std::min(count, CE_MAX_LAYOUTS)));
      if (fn(dwg_, all.data(), int(all.size()), &count)) {
        listed = true;
        for (const auto& l : all) add(l.name, sizeof l.name, l.tab_order, l.limits_min, l.limits_max, l.block);
      }
    }
  }
#endif
  if (!listed) {
    int n = lib_.GetNumTableEntries(dwg_, CE_TABLE_LAYOUT);
    for (int i = 0; i < n && i < 1000; ++i) {
      CE_TableEntry t{};
      if (!lib_.GetTableEntryByIndex(dwg_, CE_TABLE_LAYOUT, i, &t)) continue;
      add(t.u.layout.name, sizeof t.u.layout.name, t.u.layout.tab_order, t.u.layout.limits_min,
          t.u.layout.limits_max, CE_LAYOUT_UNKNOWN);
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LayoutPage> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  if (out.empty() && streamPaper) {
    LayoutPage lp;
    lp.name = "Layout1";
    lp.block = CE_LAYOUT_STREAM_PAPER;
    out.push_back(lp);
  }
  return out;
}

// Model space in a view, without the layers frozen there: the model page's
// entities when the view is its own, else model space walked again in that
// view (a few views at most; more are shown as the model page's).
std::shared_ptr<const std::vector<Entity>> Reader::ModelIn(const View& v, const std::vector<uint8_t>& frozen) {
  std::shared_ptr<const std::vector<Entity>> all;
  for (const auto& [view, entities] : views_)
    if (view.Same(v)) all = entities;
  if (!all && (v.Same(modelView_) || views_.size() >= 8)) {
    for (const auto& [view, entities] : views_)
      if (view.Same(modelView_)) all = entities;
    if (!all) {
      all = std::make_shared<const std::vector<Entity>>(*model_);
      views_.push_back({modelView_, all});
    }
  }
  if (!all) {
    auto walked = std::make_shared<std::vector<Entity>>();
    std::vector<std::string>* strings = strings_;
    strings_ = nullptr;
    int32_t pos = 0;
    if (lib_.GetFirstEntityPosition(dwg_, &pos)) lib_.SetEntityPosition(dwg_, pos);
    Item it;
    bool end = false;
    while (!stopped_ && Next(it, end)) {
      int type = it.e.type;
      if (type == CE_ENT_BLOCK || type == CE_ENT_ENDBLK || type == 46 || type == CE_ENT_SEQEND) continue;
      if (!it.e.paper_space) ConvertModel(it, *walked, &v);
    }
    strings_ = strings;
    all = walked;
    views_.push_back({v, all});
  }
  bool any = false;
  for (uint8_t f : frozen) any = any || f;
  if (!any) return all;
  // Without the frozen layers (ids count from 1 in table order); a few such
  // copies at most, shared by the viewports that freeze the same layers.
  auto key = std::make_pair(all.get(), frozen);
  if (auto known = withoutFrozen_.find(key); known != withoutFrozen_.end()) return known->second;
  if (withoutFrozen_.size() >= 32) return all;
  auto kept = std::make_shared<std::vector<Entity>>();
  for (const auto& e : *all)
    if (!(e.layer >= 1 && e.layer <= frozen.size() && frozen[e.layer - 1])) kept->push_back(e);
  withoutFrozen_[key] = kept;
  return kept;
}

// The number of a layout's viewport as the drawing stores it (1 for the
// sheet), 0 where it stores none.
int Reader::ViewportId(const Item& it) {
  int id = it.e.u.viewport.id;
#ifdef CTLBASE_DRAWING_AIDS
  CE_ViewportView vv{};
  if (lib_.GetViewportView &&
      reinterpret_cast<ViewportViewFn>(lib_.GetViewportView)(dwg_, &it.e, &vv, nullptr, 0))
    id = vv.id;
#endif
  return std::max(id, 0);
}

// A viewport of a layout: its frame, and model space as its view shows it
// through its window, scaled to its size on the sheet.
void Reader::Viewport(const Item& it, std::vector<Entity>& out) {
  const auto& v = it.e.u.viewport;
  CE_Point lower = v.lower_left, upper = v.upper_right;
  double w[6];
  std::memcpy(w, v.extents, sizeof w);
  View view;
  std::vector<uint8_t> frozen;
#ifdef CTLBASE_DRAWING_AIDS
  CE_ViewportView vv{};
  if (lib_.GetViewportView) {
    frozen.assign(layers_.size(), 0);
    if (reinterpret_cast<ViewportViewFn>(lib_.GetViewportView)(dwg_, &it.e, &vv, frozen.data(), int(frozen.size()))) {
      lower = vv.lower_left, upper = vv.upper_right;
      std::memcpy(w, vv.window, sizeof w);
      view = View::Of(vv.direction, vv.twist);
      frozen.resize(size_t(std::clamp(vv.layer_count, 0, int(frozen.size()))));
    } else {
      frozen.clear();
    }
  }
#endif
  if (!Finite(lower) || !Finite(upper)) return;
  double pw = upper.x - lower.x, ph = upper.y - lower.y;
  if (!(pw > 0 && ph > 0)) return;
  Entity frame;
  frame.type = EntityType::Polyline;
  frame.color = Color(it.e.color);
  frame.points = {{lower.x, lower.y, 0}, {upper.x, lower.y, 0}, {upper.x, upper.y, 0}, {lower.x, upper.y, 0},
                  {lower.x, lower.y, 0}};
  double ww = w[3] - w[0], wh = w[4] - w[1];
  if (Finite(w[0]) && Finite(w[1]) && Finite(w[3]) && Finite(w[4]) && ww > 0 && wh > 0 && model_) {
    double s = std::min(pw / ww, ph / wh);
    auto content = std::make_shared<ViewportContent>();
    content->entities = ModelIn(view, frozen);
    content->toPage = CPanTransform::Translation(-(w[0] + w[3]) / 2, -(w[1] + w[4]) / 2, 0)
                          .Then(CPanTransform::Scaling(s, s, 1))
                          .Then(CPanTransform::Translation((lower.x + upper.x) / 2, (lower.y + upper.y) / 2, 0));
    Entity vp;
    vp.type = EntityType::Viewport;
    vp.points = {P(lower), P(upper)};
    vp.viewport = content;
    vp.color = frame.color;
    Emit(std::move(vp), it.e, out);
  }
  Emit(std::move(frame), it.e, out);
}

// The release of a DWG file's first bytes as its users know it.
std::string ReleaseName(const std::string& text) {
  static const struct {
    const char* text;
    const char* name;
  } kReleases[] = {{"AC1.2", "1.2"},     {"AC1.40", "1.4"},   {"AC1.50", "2.0"},   {"AC2.10", "2.10"},
                   {"AC1001", "2.5"},    {"AC1002", "2.6"},   {"AC1003", "9"},     {"AC1004", "10"},
                   {"AC1006", "10"},     {"AC1009", "11/12"}, {"AC1012", "13"},    {"AC1014", "14"},
                   {"AC1015", "2000"},   {"AC1018", "2004"},  {"AC1021", "2007"},  {"AC1024", "2010"},
                   {"AC1027", "2013"},   {"AC1032", "2018"}};
  for (const auto& r : kReleases)
    if (text.rfind(r.text, 0) == 0) return r.name;
  return {};
}

// Why a drawing did not open, in its user's words: from what the library
// found, else from the kind of file its name promises.
std::string OpenFailureText(const DwgLib& lib, const std::string& kindName) {
  char text[8] = {};
  const int failure = lib.GetOpenFailure ? lib.GetOpenFailure(text) : CE_OPEN_FAILURE_DAMAGED;
  const std::string release = text;
  const std::string name = ReleaseName(release);
  const std::string drawing =
      release.empty() ? "the " + kindName
                      : "the DWG drawing (release " + (name.empty() ? release : name + ", " + release) + ")";
  switch (failure) {
    case CE_OPEN_FAILURE_UNREADABLE: return "file cannot be read";
    case CE_OPEN_FAILURE_EMPTY: return "file is empty";
    case CE_OPEN_FAILURE_UNKNOWN: return "not a drawing of a known kind";
    case CE_OPEN_FAILURE_RELEASE:
      return name.empty() ? "a DWG drawing of an unknown release (" + release + ")"
                          : "a DWG drawing of release " + name + " (" + release +
                                "), which is not read: DWG drawings up to release 2007 are";
    case CE_OPEN_FAILURE_CUT_SHORT: return drawing + " is cut short: the file ends before its data do";
    default: return drawing + " is damaged";
  }
}

// How a DXF text file ends: with its EOF record (nothing but blanks after
// it); in garbage (bytes that no DXF text holds, zero and other control
// bytes, at its end, or content after its EOF record); or early (cut off
// before its EOF record). Binary DXF is not looked at.
enum class DxfEnd { Whole, Garbage, Early };

DxfEnd DxfEndOf(const std::string& path) {
  static const char kBinary[] = "AutoCAD Binary DXF";
  {
    int error = 0;
    FilePtr f = OpenRegularFile(path, error);
    char head[sizeof kBinary - 1] = {};
    if (f && std::fread(head, 1, sizeof head, f.get()) == sizeof head && std::memcmp(head, kBinary, sizeof head) == 0)
      return DxfEnd::Whole;
  }
  const std::string tail = LastContent(path, 4096);
  for (unsigned char c : tail)
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) return DxfEnd::Garbage;
  // The EOF record: a line "EOF" after a group code 0; nothing but blanks
  // may follow it.
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  for (size_t at = tail.rfind("EOF"); at != std::string::npos; at = at ? tail.rfind("EOF", at - 1) : std::string::npos) {
    size_t before = at, after = at + 3;
    while (before > 0 && space(tail[before - 1])) --before;
    while (after < tail.size() && space(tail[after])) ++after;
    const bool line = (before == 0 || tail[before - 1] == '\n') &&
                      (after == tail.size() || tail[after] == '\r' || tail[after] == '\n');
    if (line) return after != tail.size() ? DxfEnd::Garbage : DxfEnd::Whole;
  }
  return DxfEnd::Early;
}

// Where a DXF text file cut short ends, for its user: its last line and the
// section it was in (the file is read through once, as group code and value
// lines).
std::string DxfCutText(const std::string& path) {
  int error = 0;
  FilePtr f = OpenRegularFile(path, error);
  if (!f) return "the DXF file ends early, without its EOF record";
  std::string section, code, value;
  bool inSection = false, closed = false;
  long long lines = 0;
  std::vector<char> buf(1 << 16);
  std::string line;
  bool valueLine = false, sectionName = false;
  auto trimmed = [](std::string t) {
    size_t b = t.find_first_not_of(" \t\r"), e = t.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  };
  auto take = [&](const std::string& raw) {
    ++lines;
    if (!valueLine) {
      code = trimmed(raw);
      valueLine = true;
      return;
    }
    valueLine = false;
    value = trimmed(raw);
    if (code == "0" && strcasecmp(value.c_str(), "SECTION") == 0) {
      sectionName = true;
      return;
    }
    if (sectionName && code == "2") section = value, inSection = true, closed = false;
    sectionName = false;
    if (code == "0" && strcasecmp(value.c_str(), "ENDSEC") == 0) inSection = false, closed = true;
  };
  size_t got;
  while ((got = std::fread(buf.data(), 1, buf.size(), f.get())) > 0) {
    for (size_t i = 0; i < got; ++i) {
      if (buf[i] != '\n') {
        if (line.size() < 4096) line += buf[i];
        continue;
      }
      take(line);
      line.clear();
    }
  }
  if (!line.empty()) take(line);
  std::string where = "at line " + std::to_string(lines);
  if (inSection && !section.empty()) where += ", in its " + section + " section";
  else if (closed && !section.empty()) where += ", after its " + section + " section";
  return "the DXF file ends early (" + where + ", without its EOF record): what it holds is shown";
}

int LoadDrawing(const std::string& path, LoadContext& ctx, Document& doc) {
  std::string reason;
  const DwgLib* lib = Library(&reason);
  if (!lib) {
    ctx.reason = reason;
    return PAN_ERR_NOTLOADED;
  }
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  if (!ctx.Progress("Opening drawing")) return PAN_ERR_INTERRUPTED;
  int id = lib->Identify(path.c_str());
  // Another user of the library in this process (an export through it)
  // may have unloaded it since it was started: start it again once.
  if (id == 0 && lib->StartLibrary("", "", 0)) id = lib->Identify(path.c_str());
  int kind = (id & 0xFFFF) == CE_IDENTIFY_DGN ? CE_KIND_DGN : (id & 0xFFFF) == CE_IDENTIFY_DXF ? CE_KIND_DXF : 1;
  const DxfEnd end = kind == CE_KIND_DXF ? DxfEndOf(path) : DxfEnd::Whole;
  if (end == DxfEnd::Garbage) {
    ctx.reason = kTrailingBytes;
    return PAN_ERR_BADFORMAT;
  }
  int dwg = lib->Open(path.c_str(), CE_OPEN_READ);
  if (dwg <= 0) {
    const int claimed = id & 0xFFFF;
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const char* kindName = claimed == CE_IDENTIFY_DXF || (!claimed && ext == ".dxf")   ? "DXF drawing"
                           : claimed >= CE_IDENTIFY_DGN || (!claimed && ext == ".dgn") ? "DGN design file"
                                                                                       : "DWG drawing";
    ctx.reason = OpenFailureText(*lib, kindName);
    return PAN_ERR_BADFORMAT;
  }
  doc.kind = PAN_KIND_VECTOR;
  doc.description = kind == CE_KIND_DGN ? "DGN design file" : kind == CE_KIND_DXF ? "DXF drawing" : "DWG drawing";
  int err;
  {
    Reader reader(*lib, dwg, kind, path, ctx, doc);
    // DWG from release 13 on names its entities by handle.
    reader.byPosition = !(kind == 1 && ((uint32_t(id) >> 24) & 0xFF) >= 0x0D);
    err = reader.Run();
  }
  lib->Close(dwg);
  // Drawings of these formats keep 3D data; the view shows them from above.
  if (kind != CE_KIND_DGN) doc.hints |= PAN_HINT_VIEWPOINT;
  if (err != PAN_ERR_NONE) {
    Document empty;
    empty.kind = doc.kind;
    empty.description = doc.description;
    doc = std::move(empty);
  } else if (end == DxfEnd::Early) {
    // What a cut file holds is shown; its user is told where it ends.
    doc.notes.push_back(DxfCutText(path));
  }
  return err;
}

bool ProbeDwg(const unsigned char* h, size_t n, const std::string& ext) {
  if (ext == ".dwg") return true;
  return n >= 6 && h[0] == 'A' && h[1] == 'C' && (std::isdigit(h[2]) != 0) && (std::memcmp(h, "AC1", 3) == 0 || std::memcmp(h, "AC2", 3) == 0);
}

bool ProbeDxf(const unsigned char* h, size_t n, const std::string& ext) {
  if (ext == ".dxf") return true;
  static const char kBinary[] = "AutoCAD Binary DXF";
  if (n >= sizeof kBinary - 1 && std::memcmp(h, kBinary, sizeof kBinary - 1) == 0) return true;
  size_t i = n >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF ? 3 : 0;  // byte-order mark
  while (i < n && (h[i] == ' ' || h[i] == '\r' || h[i] == '\n' || h[i] == '\t')) ++i;
  if (i >= n || h[i] != '0') return false;
  ++i;
  while (i < n && (h[i] == ' ' || h[i] == '\r' || h[i] == '\n' || h[i] == '\t')) ++i;
  return n - i >= 7 && std::memcmp(h + i, "SECTION", 7) == 0;
}

bool ProbeDgn(const unsigned char* h, size_t n, const std::string& ext) {
  if (ext == ".dgn" || ext == ".cel") return true;
  return n >= 4 && (h[0] == 0x08 || h[0] == 0xC8) && h[1] == 0x09 && h[2] == 0xFE && h[3] == 0x02;
}

}  // namespace

namespace {

std::shared_ptr<Raster> LoadImageFile(const std::string& file) {
  std::string lower = file;
  for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  auto raster = std::make_shared<Raster>();
  int err = lower.ends_with(".png")                               ? LoadPngRaster(file, *raster)
            : lower.ends_with(".jpg") || lower.ends_with(".jpeg") ? LoadJpegRaster(file, *raster)
            : lower.ends_with(".tif") || lower.ends_with(".tiff") ? LoadTiffRaster(file, *raster)
                                                                  : PAN_ERR_BADFORMAT;
  return err == PAN_ERR_NONE ? raster : nullptr;
}

}  // namespace

void ShowResolvedImages(Document& doc) {
  std::map<std::string, std::shared_ptr<Raster>> found;
  for (const auto& r : doc.resources) {
    if (r.type != 4 || r.missing || r.resolved.empty()) continue;
    auto raster = LoadImageFile(r.resolved);
    if (!raster) continue;
    found[r.path] = raster;
    found[r.name] = raster;
  }
  if (found.empty()) return;
  for (auto& page : doc.pages)
    for (auto& e : page.entities) {
      auto a = e.attributes.find("image");
      if (a == e.attributes.end() || e.type != EntityType::Image || e.image) continue;
      const auto* name = boost::any_cast<std::string>(&a->second);
      if (!name) continue;
      auto f = found.find(*name);
      if (f != found.end()) e.image = f->second;
    }
}

std::vector<DocumentReader> DrawingReaders() {
  std::vector<DocumentReader> r;
  r.push_back({"DWG drawing", "*.dwg", PAN_KIND_VECTOR, ProbeDwg, LoadDrawing, nullptr});
  r.push_back({"DXF drawing", "*.dxf", PAN_KIND_VECTOR, ProbeDxf, LoadDrawing, nullptr});
  r.push_back({"DGN design file", "*.dgn;*.cel", PAN_KIND_VECTOR, ProbeDgn, LoadDrawing, nullptr});
  return r;
}

}  // namespace ctlbase::drawing
