// Filled outlines of artwork layers and the page they make.
#include "ecad/artworkink.h"

#include <algorithm>
#include <cmath>

#include "ecad/artwork.h"

namespace ctlbase::ecad {

void ArtworkInk::Add(std::vector<Ring> rings, bool clear) {
  rings.erase(std::remove_if(rings.begin(), rings.end(), [](const Ring& r) { return r.size() < 3; }), rings.end());
  if (!rings.empty()) shapes.push_back({std::move(rings), clear});
}

Ring ArtworkInk::Circle(CPanPoint c, double d, int steps) {
  if (steps <= 0) steps = 48;
  Ring r;
  for (int i = 0; i < steps; ++i) {
    double a = 2 * M_PI * i / steps;
    r.push_back({c.x + d / 2 * std::cos(a), c.y + d / 2 * std::sin(a)});
  }
  return r;
}

Ring ArtworkInk::Hull(std::vector<CPanPoint> p) {
  std::sort(p.begin(), p.end(), [](const CPanPoint& a, const CPanPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  auto cross = [](const CPanPoint& o, const CPanPoint& a, const CPanPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  Ring h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

Ring ArtworkInk::Moved(const Ring& r, CPanPoint by) {
  Ring out;
  out.reserve(r.size());
  for (const CPanPoint& p : r) out.push_back({p.x + by.x, p.y + by.y});
  return out;
}

std::vector<CPanPoint> ArtworkInk::ArcPoints(CPanPoint a, CPanPoint b, CPanPoint c, bool ccw) {
  double r = std::hypot(a.x - c.x, a.y - c.y);
  double a0 = std::atan2(a.y - c.y, a.x - c.x), a1 = std::atan2(b.y - c.y, b.x - c.x);
  double sweep = a1 - a0;
  if (ccw) {
    while (sweep <= 1e-9) sweep += 2 * M_PI;
  } else {
    while (sweep >= -1e-9) sweep -= 2 * M_PI;
  }
  // Pieces whose chords keep within 0.1 um of the arc, however flat it is
  // (a board's outline of a radius of half a metre bows out 0.15 mm from
  // its chord): as few as that needs, a tiny arc one.
  constexpr double kError = 1e-4;
  const double rb = std::hypot(b.x - c.x, b.y - c.y), far = std::max(r, rb);
  const double piece = far > kError ? 2 * std::acos(1 - kError / far) : M_PI / 2;
  int steps = int(std::clamp(std::ceil(std::fabs(sweep) / piece), 1.0, 16384.0));
  std::vector<CPanPoint> out{a};
  for (int i = 1; i < steps; ++i) {
    double t = double(i) / steps, ang = a0 + sweep * t, rr = r + (rb - r) * t;
    out.push_back({c.x + rr * std::cos(ang), c.y + rr * std::sin(ang)});
  }
  out.push_back(b);
  return out;
}

std::vector<Ring> ArtworkInk::Swept(const std::vector<CPanPoint>& path, double r) {
  size_t n = path.size();
  if (n < 3 || !(r > 0)) return {};
  bool closed = std::hypot(path.front().x - path.back().x, path.front().y - path.back().y) < 1e-9;
  // Each point's way along the path, and the sides it leaves at r.
  std::vector<CPanPoint> along(n), left(n), right(n);
  for (size_t k = 0; k < n; ++k) {
    const CPanPoint& p = k + 1 < n ? path[k + 1] : closed ? path[1] : path[k];
    const CPanPoint& q = k > 0 ? path[k - 1] : closed ? path[n - 2] : path[k];
    double dx = p.x - q.x, dy = p.y - q.y, len = std::hypot(dx, dy);
    if (!(len > 0)) return {};
    along[k] = {dx / len, dy / len};
    left[k] = {path[k].x - r * along[k].y, path[k].y + r * along[k].x};
    right[k] = {path[k].x + r * along[k].y, path[k].y - r * along[k].x};
  }
  // A side that turns back on itself (a circle wider than the arc's
  // radius) is no outline.
  for (size_t k = 1; k < n; ++k) {
    double dx = path[k].x - path[k - 1].x, dy = path[k].y - path[k - 1].y;
    for (const auto* side : {&left, &right})
      if (((*side)[k].x - (*side)[k - 1].x) * dx + ((*side)[k].y - (*side)[k - 1].y) * dy <= 0) return {};
  }
  if (closed) {
    left.pop_back(), right.pop_back();
    return {left, right};
  }
  // One side, the circle's half about the end, the other side back, the
  // half about the start.
  constexpr int kHalf = 24;
  Ring ring = left;
  auto half = [&](const CPanPoint& c, const CPanPoint& t, double sign) {
    for (int i = 1; i < kHalf; ++i) {
      double a = M_PI * i / kHalf, cs = std::cos(a), sn = std::sin(a);
      // From the left side (sign 1: about the end, ahead) round to the right.
      double nx = -t.y * sign, ny = t.x * sign;
      ring.push_back({c.x + r * (nx * cs + t.x * sign * sn), c.y + r * (ny * cs + t.y * sign * sn)});
    }
  };
  half(path[n - 1], along[n - 1], 1);
  ring.insert(ring.end(), right.rbegin(), right.rend());
  half(path[0], along[0], -1);
  return {ring};
}

void ArtworkInk::MakePage(Document& doc, const std::string& layer, const std::string& description) const {
  Page page;
  page.title = layer;
  Layer l;
  l.id = 1;
  l.name = layer;
  page.layers.push_back(l);
  CPanRange box;
  uint32_t id = 1;
  for (const Ink& s : shapes) {
    Entity e;
    e.id = id++;
    e.type = EntityType::Polygon;
    e.layer = 1;
    e.color = s.clear ? kBackground : kByLayer;
    e.fill = s.clear ? kBackground : kFillByLayer;
    for (const Ring& r : s.rings) {
      e.points.insert(e.points.end(), r.begin(), r.end());
      e.rings.push_back(uint32_t(r.size()));
      if (!s.clear)
        for (const CPanPoint& p : r) box.Add(p);
    }
    if (s.rings.size() == 1) e.rings.clear();
    page.entities.push_back(std::move(e));
  }
  if (box.IsEmpty()) box = CPanRange({0, 0, 0}, {10, 10, 0});
  double margin = std::max(0.5, 0.02 * std::max(box.Width(), box.Height()));
  page.extents = CPanRange({box.low.x - margin, box.low.y - margin, 0}, {box.high.x + margin, box.high.y + margin, 0});
  doc.kind = 2;  // vector
  doc.insertion.units = 2;  // millimetres
  doc.hints |= kArtworkHint;
  doc.description = description;
  doc.pages.clear();
  doc.pages.push_back(std::move(page));
}

}  // namespace ctlbase::ecad
