// The drawing painter's entities: arcs, polylines and splines, multilines, raster
// images and the entity records each kind of drawing entity becomes.
#include "drawing/painter.h"

namespace ctlbase::drawing::painter {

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
    x.EditContent().image = known->second;
  }
  Emit(std::move(x), e, out);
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

uint32_t Reader::SourceFor(const Item& it) {
  const CE_Entity& e = it.e;
  uint64_t handle = uint64_t(e.handle[1]) << 32 | e.handle[0];
  if (handle)
    if (uint32_t known = sourceByHandle_.Find(handle, doc_.sources)) return known;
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
    static const SharedName byLayer("BYLAYER"), byBlock("BYBLOCK");
    if (e.linetype == -1) s.linetype = byLayer;
    else if (e.linetype == -2) s.linetype = byBlock;
    else if (e.linetype >= 0 && size_t(e.linetype) < linetypes_.size()) s.linetype = linetypes_[size_t(e.linetype)];
  }
  switch (e.type) {
    case CE_ENT_TEXT:
      s.EditDetail().text = TextCodes(Utf8(e.u.text.text, sizeof e.u.text.text));
      break;
    case CE_ENT_MTEXT:
      s.EditDetail() = {std::string(), it.text, {}, MTextPlacement(it)};
      break;
    case CE_ENT_TOLERANCE:
      s.EditDetail().text = Utf8(e.u.tolerance.szText, sizeof e.u.tolerance.szText);
      break;
    case CE_ENT_ATTRIB:
      if (e.u.attrib.value_type == 0) s.EditDetail().text = Utf8(e.u.attrib.value.text, sizeof e.u.attrib.value.text);
      break;
    case CE_ENT_INSERT:
    case CE_ENT_DIMENSION: {
      int index = e.type == CE_ENT_DIMENSION ? e.u.dimension.block : e.u.insert.block;
      SourceDetail& d = s.EditDetail();
      if (index >= 0 && size_t(index) < blocks_.size()) d.block = blocks_[size_t(index)].name;
      for (const Item& a : it.subs) {
        const auto& at = a.e.u.attrib;
        std::string value = at.value_type == 1   ? std::to_string(at.value.integer)
                            : at.value_type == 2 ? std::to_string(at.value.real)
                                                 : Utf8(at.value.text, sizeof at.value.text);
        d.attribs.emplace_back(Utf8(at.tag, sizeof at.tag), std::move(value));
      }
      break;
    }
    default:
      break;
  }
  doc_.sources.push_back(std::move(s));
  auto id = uint32_t(doc_.sources.size() - 1);
  if (handle) sourceByHandle_.Add(handle, id, doc_.sources);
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
      CE_EntArc a = e.u.arc;
      if (!Finite(a.center)) break;
      // An elliptical arc keeps its centre in world coordinates and its
      // parameters from its major axis, turned by e.angle in its own plane;
      // only the sense of the parameters follows the extrusion.
      double axis = kind_ == CE_KIND_DGN ? e.angle : 0;
      if (kind_ != CE_KIND_DGN && a.ratio > 0) {
        a.center = ToOcs(e.extrusion, a.center);
        axis = Finite(e.angle) ? e.angle : 0;
        a.start_angle = a.start_param + axis;
        a.end_angle = a.end_param + axis;
        if (a.ratio >= 0.999999) axis = 0;  // a circular arc: its angles are its parameters turned by the axis
      }
      bool elliptic = a.ratio > 0 && a.ratio < 0.999999 && a.radius_y > 0;
      if (elliptic || kind_ == CE_KIND_DGN) {
        std::vector<CPanPoint> pts;
        double a0 = elliptic ? a.start_param : a.start_angle, a1 = elliptic ? a.end_param : a.end_angle;
        if (!Finite(a0) || !Finite(a1)) break;
        if (elliptic) a1 = SweepEnd(a0, a1);
        Affine t = kind_ == CE_KIND_DGN ? Affine{} : Ocs(e.extrusion, a.center.z);
        double ry = a.radius_y > 0 ? a.radius_y : a.radius_x;
        ArcPoints(pts, t, a.center.x, a.center.y, a.radius_x, ry, axis, a0, a1);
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
      // A leader's line and arrow take the dimension line colour its own
      // style override gives.
      if (e.type == CE_ENT_LEADER && e.u.leader.dim_color >= 0 && e.u.leader.dim_color <= 256)
        color = Color(e.u.leader.dim_color);
      if (e.type == CE_ENT_LEADER && e.u.leader.arrowhead && pts.size() >= 2) {
        // The arrowhead: a closed filled arrow at the first vertex, pointing
        // along the first segment, of the arrow size times the dimension
        // scale of the leader's override, else of its style, else of the drawing.
        const CE_EntLeader& l = e.u.leader;
        const DimStyle style = l.nDim >= 0 && size_t(l.nDim) < dimStyles_.size() ? dimStyles_[l.nDim] : DimStyle{};
        auto pick = [](double own, double styled, double drawing) {
          return Finite(own) && own > 0 ? own : styled > 0 ? styled : drawing;
        };
        const double size = pick(l.arrow_size, style.arrowSize, arrowSize_) * pick(l.dim_scale, style.scale, dimScale_);
        const double dx = pts[0].x - pts[1].x, dy = pts[0].y - pts[1].y, len = std::hypot(dx, dy);
        if (len > 0 && Finite(len) && Finite(size)) {
          const double ux = dx / len, uy = dy / len, half = size / 6;
          const CPanPoint base{pts[0].x - ux * size, pts[0].y - uy * size, 0};
          Entity x;
          x.type = EntityType::Polygon;
          x.color = color;
          x.fill = color == kByLayer ? kFillByLayer : color;
          x.points = {pts[0], {base.x - uy * half, base.y + ux * half, 0}, {base.x + uy * half, base.y - ux * half, 0}};
          Emit(std::move(x), e, out);
        }
      }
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

}  // namespace ctlbase::drawing::painter
