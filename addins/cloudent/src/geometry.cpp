// Cloud outlines: the scalloped rectangle and the older six-arc ring, built
// from the two definition points and drawn through the markup library.
#include <cloudent/cloudent.h>

#include <algorithm>
#include <cmath>

#include <baseio.h>

namespace cloudent {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Widths or heights below this count as zero, and IsDegenerate then reduces the cloud to a plain
// line.
constexpr double kThin = 1e-12;

CloudEntityData* Data(MRK_CtlEntity* e) { return static_cast<CloudEntityData*>(e->plugin.pData); }

// The nine style words handed to the draw routines.
void BuildStyle(const MRK_DrawContext* context, const MRK_CtlEntity* e, int32_t style[9]) {
  // The override is read as at least nine 32-bit words. Words 5 and 6 of it are ignored and always
  // passed on as 0.
  const auto* over = static_cast<const int32_t*>(context->pTiles);
  if (!over) {
    const int32_t plain[9] = {-1, -1, e->nFillType, -1, -1, 0, 0, 0, 0};
    std::copy(plain, plain + 9, style);
    return;
  }
  // A -1 in word 2 means "use the entity's own fill type". The draw code tests word 2 for filling,
  // so an override can fill a cloud whose entity has no fill, or the reverse.
  const int32_t given[9] = {over[0], over[1], over[2] == -1 ? e->nFillType : over[2], over[3], over[4], 0, 0,
                            over[7], over[8]};
  std::copy(given, given + 9, style);
}

bool GeometricLineStyle(int32_t style) { return style == 6 || style == 7; }
}  // namespace

// Direction of (x, y) in radians, counterclockwise from the x axis and not negative. The acute
// angle t comes from the absolute values and is then mirrored into the right quadrant: (1, -1)
// gives t = pi/4 and returns 7pi/4. The zero vector gives pi/2, since x == 0 is handled before the
// division.
double VectorAngle(double x, double y) {
  const double t = x == 0 ? kPi / 2 : std::atan(std::fabs(y) / std::fabs(x));
  if (x <= 0 && y > 0) return kPi - t;
  if (x < 0 && y <= 0) return kPi + t;
  return y >= 0 ? t : 2 * kPi - t;
}

// Tries 3, 4 and 5 scallops on the short side and keeps the count that leaves the largest rest on
// the long side. For 4 by 9 the rests are 1, 0 and 0.2, so the step is 4/3. On a tie the smaller
// count stays. Rounding can decide: for 1 by 1, the rest for five comes out just under 0.2 instead
// of 0, so five wins.
double ChooseCloudStep(double shortSide, double longSide) {
  int best = 3;
  double bestRest = -1;
  for (int k = 3; k <= 5; ++k) {
    double rest = std::fmod(longSide, shortSide / k);
    if (rest > bestRest) {
      bestRest = rest;
      best = k;
    }
  }
  return shortSide / best;
}

// The result lies d away from p on the line to q, and beyond q when d exceeds their distance. The
// points must differ, because their distance is the divisor.
tagPAN_Point PointTowards(const tagPAN_Point& p, const tagPAN_Point& q, double d) {
  const double f = d / MrkDistance(&p, &q);
  return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.z + (q.z - p.z) * f};
}

// Returns the number of division points, both ends included, and writes them only when out is
// given. At least 2 come back, which BuildRectCloud relies on when it indexes the last two points.
// Length 10 with step 4 gives 0, 4, 8, 10; with step 4.5 the point at 9 is dropped in favour of
// the end, giving 0, 4.5, 10.
int DivideSegment(const tagPAN_Point& p1, const tagPAN_Point& p2, double step, tagPAN_Point* out) {
  const double len = MrkDistance(&p1, &p2);
  // The comparisons are negated so that a NaN step or length also lands here and yields a single
  // undivided piece.
  if (!(step > 0) || !(step < len) || !std::isfinite(len)) {
    if (out) {
      out[0] = p1;
      out[1] = p2;
    }
    return 2;
  }
  // However thin the scallops, a side gets at most so many of them.
  if (len / step > kMaxScallopsPerSide) step = len / kMaxScallopsPerSide;
  const int n = std::max(1, int(std::floor(len / step)));
  tagPAN_Point last = p1;
  if (out) out[0] = p1;
  for (int i = 1; i <= n; ++i) {
    last = PointTowards(last, p2, step);
    if (out) out[i] = last;
  }
  // A rest of at least a third of the step becomes a shorter piece of its own. A smaller one is
  // added to the last piece, which therefore stays under 4/3 of the step.
  if (MrkDistance(&last, &p2) >= step / 3) {
    if (out) out[n + 1] = p2;
    return n + 2;
  }
  if (out) out[n] = p2;
  return n + 1;
}

// The first call only counts, so the vector has its full size before the second call writes into
// it without a bound. Both calls must therefore arrive at the same count, whether or not out is
// given.
std::vector<tagPAN_Point> DivideSegment(const tagPAN_Point& p1, const tagPAN_Point& p2, double step) {
  std::vector<tagPAN_Point> points(size_t(DivideSegment(p1, p2, step, nullptr)));
  points.resize(size_t(DivideSegment(p1, p2, step, points.data())));
  return points;
}

// One flat axis is enough. The negated comparisons also make NaN coordinates degenerate.
bool IsDegenerate(const CloudEntityData& d) {
  return !(std::fabs(d.secondPoint.x - d.firstPoint.x) >= kThin) ||
         !(std::fabs(d.secondPoint.y - d.firstPoint.y) >= kThin);
}

// Arcs are stored side by side in the order top, left, bottom, right, and sideEnd holds the index
// just past each side's last arc. A degenerate cloud returns with its corners set and no arcs.
RectCloudOutline BuildRectCloud(const CloudEntityData& d) {
  RectCloudOutline out;
  const tagPAN_Point& p1 = d.firstPoint;
  const tagPAN_Point& p2 = d.secondPoint;
  const double xmin = std::min(p1.x, p2.x), xmax = std::max(p1.x, p2.x);
  const double ymin = std::min(p1.y, p2.y), ymax = std::max(p1.y, p2.y);
  const tagPAN_Point tl{xmin, ymax, 0}, tr{xmax, ymax, 0}, bl{xmin, ymin, 0}, br{xmax, ymin, 0};
  out.topLeft = tl;
  out.bottomRight = br;
  if (IsDegenerate(d)) return out;

  const bool wide = std::fabs(p2.y - p1.y) <= std::fabs(p2.x - p1.x);
  const double shortSide = wide ? MrkDistance(&tl, &bl) : MrkDistance(&tl, &tr);
  const double longSide = wide ? MrkDistance(&tl, &tr) : MrkDistance(&tl, &bl);
  const double step = ChooseCloudStep(shortSide, longSide);
  const double r = step * 0.5;

  // The dividing lines run through the scallop centres, half a step inside the edge, so that the
  // bulges just reach the edge.
  const auto top = DivideSegment({xmin, ymax - r, 0}, {xmax, ymax - r, 0}, step);
  const auto left = DivideSegment({xmin + r, ymax, 0}, {xmin + r, ymin, 0}, step);
  const size_t nt = top.size(), nl = left.size();
  // The last piece of a side may be shorter or longer than the step, and its scallop forms a
  // corner shared with the next side. Half its length therefore sets how far the bottom and right
  // sides lie inside the rectangle. For 10 by 25 the step is 10/3 and the left side ends in a
  // piece of 5/3, so hL is 5/6 and the bottom centres lie at y = 5/6.
  const double hT = MrkDistance(&top[nt - 1], &top[nt - 2]) * 0.5;
  const double hL = MrkDistance(&left[nl - 1], &left[nl - 2]) * 0.5;
  const double height = std::fabs(ymax - ymin), width = std::fabs(xmax - xmin);
  std::vector<tagPAN_Point> bottom(nt), right(nl);
  for (size_t i = 0; i < nt; ++i) bottom[i] = {top[i].x, top[i].y - height + r + hL, 0};
  for (size_t i = 0; i < nl; ++i) right[i] = {left[i].x + width - r - hT, left[i].y, 0};

  // Each side's scallops in order; the corner ellipses are shared by the
  // neighbouring sides, each drawing the three quarters outside the rectangle.
  enum Side { kTop, kLeft, kBottom, kRight };
  auto addSide = [&](const std::vector<tagPAN_Point>& p, Side side) {
    const size_t n = p.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      const tagPAN_Point m{(p[i].x + p[i + 1].x) * 0.5, (p[i].y + p[i + 1].y) * 0.5, 0};
      // A side with a single piece counts as first, not last.
      const bool first = i == 0, last = i == n - 2 && i > 0;
      // The piece's end point serves as the axis point along the side, half a piece from the
      // centre. The switch replaces the axis point across the side.
      CloudArc a{m, p[i + 1], p[i + 1], 0, 0};
      switch (side) {
        case kTop:
          a.axis2 = {m.x, m.y + r, 0};
          a.start = first ? 0 : last ? kPi / 2 : 0;
          a.end = first ? kPi / 2 : last ? kPi : kPi;
          break;
        case kLeft:
          a.axis1 = {m.x + r, m.y, 0};
          a.start = kPi / 2;
          a.end = 3 * kPi / 2;
          break;
        case kBottom:
          a.axis2 = {m.x, m.y - hL, 0};
          a.start = first ? 3 * kPi / 2 : kPi;
          a.end = first ? 2 * kPi : last ? 3 * kPi / 2 : 2 * kPi;
          break;
        case kRight:
          a.axis1 = {m.x + hT, m.y, 0};
          // Written as -pi/2 instead of 3pi/2 to keep the start below the end, as the filled
          // drawing samples these angles unchanged.
          a.start = -kPi / 2;
          a.end = kPi / 2;
          break;
      }
      out.arcs.push_back(a);
    }
    out.sideEnd[side] = out.arcs.size();
  };
  addSide(top, kTop);
  addSide(left, kLeft);
  addSide(bottom, kBottom);
  addSide(right, kRight);
  return out;
}

std::vector<CloudArc> BuildRingCloud(const CloudEntityData& d) {
  const tagPAN_Point& p1 = d.firstPoint;
  const tagPAN_Point& p2 = d.secondPoint;
  const tagPAN_Point c{(p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5, 0};
  const double a = std::fabs(p2.x - p1.x) * 0.25;
  const double b = std::fabs(p2.y - p1.y) * 0.25;
  const double root = 1 - (a / 2) * (a / 2) / (a * a);
  const double h = root >= 0 ? b * std::sqrt(root) : 0;  // a zero width gives no number: 0
  const double H = 2 * h;
  const double t1 = VectorAngle(-a / 2, -H), t2 = VectorAngle(-a / 2, H);
  const double t3 = VectorAngle(a / 2, -H), t4 = VectorAngle(a / 2, H);
  const struct {
    double dx, dy, start, end;
  } table[6] = {{2 * a, 0, t1, t2}, {a, H, t3, kPi}, {-a, H, 0, t1},
                {-2 * a, 0, t4, t3}, {-a, -H, t2, 2 * kPi}, {a, -H, kPi, t4}};
  std::vector<CloudArc> arcs;
  for (const auto& row : table) {
    const tagPAN_Point centre{c.x + row.dx, c.y + row.dy, 0};
    arcs.push_back({centre, {centre.x + a, centre.y, 0}, {centre.x, centre.y + b, 0}, row.start, row.end});
  }
  return arcs;
}

// Hit-tests when a box is given and draws otherwise; only a hit returns 1. The context may be null
// only together with a box, so it must not be used before the box branches have returned.
int RectCloudProcess(MRK_DrawContext* context, MRK_CtlEntity* e, const tagPAN_Point* box) {
  if (!context && !box) return 0;
  CloudEntityData* d = Data(e);
  if (!d) return 0;
  int32_t style[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (context) BuildStyle(context, e, style);

  if (IsDegenerate(*d)) {
    if (box) return MrkSegmentVisibleInBox(&d->firstPoint, &d->secondPoint, &box[0], &box[1]) ? 1 : 0;
    MrkDrawLine(e->nId, context->hDC, &d->firstPoint, &d->secondPoint, context->nFlags, style);
    return 0;
  }
  const RectCloudOutline outline = BuildRectCloud(*d);

  if (box) {
    // Hit testing goes by the entity's own fill type, since there may be no context and so no
    // style override.
    const bool filled = e->nFillType != 0;
    for (const CloudArc& a : outline.arcs) {
      const int hit = filled ? ArcRegionHitTest(e->hWnd, box, &a.centre, &a.axis1, &a.axis2, a.start, a.end,
                                                nullptr, nullptr)
                             : MrkArcVisibleInBox(&a.centre, &a.axis1, &a.axis2, &box[0], &box[1], a.start, a.end);
      if (hit) return 1;
    }
    // No scallop was touched, but a box in the middle of a filled cloud still has to count, so the
    // whole rectangle is tested.
    if (filled) return MrkBoxVisibleInBox(&outline.topLeft, &outline.bottomRight, &box[0], &box[1]) ? 1 : 0;
    return 0;
  }

  if (style[2] == 0) {
    for (const CloudArc& a : outline.arcs)
      MrkDrawArc(e->nId, context->hDC, &a.centre, &a.axis1, &a.axis2, a.start, a.end, context->nFlags, style);
    return 0;
  }

  // Filled: every scallop sampled in 10-degree steps, each side's samples
  // ordered along the outline, the sides joined left, bottom, right, top into
  // one polygon.
  constexpr int kSamples = 40;
  std::vector<tagPAN_Point> sides[4];
  size_t from = 0;
  for (int s = 0; s < 4; ++s) {
    const size_t to = outline.sideEnd[s];
    std::vector<tagPAN_Point>& buffer = sides[s];
    // Room for 40 samples an arc, while half a turn in 10-degree steps needs about 19.
    buffer.assign((to - from + 1) * kSamples, tagPAN_Point{0, 0, 0});
    size_t count = 0;
    for (size_t i = from; i < to; ++i) {
      const CloudArc& a = outline.arcs[i];
      count += size_t(get_arc_points(&buffer[count].x, &a.centre.x, MrkDistance(&a.centre, &a.axis1),
                                     MrkDistance(&a.centre, &a.axis2), a.start, a.end, kPi / 18, kSamples));
    }
    buffer.resize(count);
    from = to;
  }
  auto byY = [](bool descending) {
    return [descending](const tagPAN_Point& p, const tagPAN_Point& q) { return descending ? p.y > q.y : p.y < q.y; };
  };
  auto byX = [](bool descending) {
    return [descending](const tagPAN_Point& p, const tagPAN_Point& q) { return descending ? p.x > q.x : p.x < q.x; };
  };
  // Top arcs are stored left to right, yet each is sampled right to left, so the raw samples would
  // zigzag; the right side has the same conflict. One coordinate is enough to sort by, because the
  // outline never turns back along its side.
  std::sort(sides[0].begin(), sides[0].end(), byX(true));   // top: x descending
  std::sort(sides[1].begin(), sides[1].end(), byY(true));   // left: y descending
  std::sort(sides[2].begin(), sides[2].end(), byX(false));  // bottom: x ascending
  std::sort(sides[3].begin(), sides[3].end(), byY(false));  // right: y ascending
  std::vector<tagPAN_Point> all;
  for (int s : {1, 2, 3, 0}) all.insert(all.end(), sides[s].begin(), sides[s].end());
  if (!all.empty()) MrkDrawPoly(e->nId, context->hDC, int(all.size()), all.data(), context->nFlags, style);
  return 0;
}

namespace {
// The older six-arc form: the arcs, or with a fill their sampled points as
// one polygon.
void DrawRing(MRK_DrawContext* context, MRK_CtlEntity* e) {
  // Draw has already checked that the private data exists.
  const CloudEntityData& d = *Data(e);
  int32_t style[9];
  BuildStyle(context, e, style);
  if (IsDegenerate(d)) {
    MrkDrawLine(e->nId, context->hDC, &d.firstPoint, &d.secondPoint, context->nFlags, style);
    return;
  }
  constexpr size_t kRingPoints = 360;
  std::vector<tagPAN_Point> buffer;
  // An empty buffer marks an unfilled ring for the rest of this function.
  if (style[2] != 0) buffer.assign(kRingPoints, tagPAN_Point{0, 0, 0});
  const bool geometric = GeometricLineStyle(style[3]);
  std::vector<tagPAN_Point> ends;
  size_t count = 0;
  for (const CloudArc& a : BuildRingCloud(d)) {
    // With a geometric line style the arcs are drawn one by one even when filled, as the polygon
    // below then only joins their ends.
    if (geometric || buffer.empty())
      MrkDrawArc(e->nId, context->hDC, &a.centre, &a.axis1, &a.axis2, a.start, a.end, context->nFlags, style);
    if (!buffer.empty()) {
      // Sampled the way the arc runs: through 0 when its end is below its start.
      const double end = a.end < a.start ? a.end + 2 * kPi : a.end;
      const int room = int(std::min<size_t>(60, kRingPoints - count));
      const int n = get_arc_points(&buffer[count].x, &a.centre.x, MrkDistance(&a.centre, &a.axis1),
                                   MrkDistance(&a.centre, &a.axis2), a.start, end, kPi / 30, room);
      if (n > 0) {
        ends.push_back(buffer[count]);
        ends.push_back(buffer[count + size_t(n) - 1]);
      }
      count += size_t(n);
    }
  }
  if (buffer.empty()) return;
  if (geometric) {
    int32_t ringStyle[9];
    std::copy(style, style + 9, ringStyle);
    // The arcs are already drawn in their geometric style, so the polygon gets line style 0 and
    // takes word 1 in place of word 0.
    ringStyle[0] = style[1];
    ringStyle[3] = 0;
    MrkDrawPoly(e->nId, context->hDC, int(ends.size()), ends.data(), context->nFlags, ringStyle);
  } else {
    MrkDrawPoly(e->nId, context->hDC, int(count), buffer.data(), context->nFlags, style);
  }
}
}  // namespace

}  // namespace cloudent

// TrackRubberBand calls this twice per mouse move and erases the old outline by drawing it again,
// so the same data must always give the same strokes.
MRK_PLUGIN_EXPORT void Draw(MRK_DrawContext* context, MRK_CtlEntity* e) {
  if (!context || !e || !e->plugin.pData) return;
  if (static_cast<const cloudent::CloudEntityData*>(e->plugin.pData)->rectangular)
    cloudent::RectCloudProcess(context, e, nullptr);
  else
    cloudent::DrawRing(context, e);
}
