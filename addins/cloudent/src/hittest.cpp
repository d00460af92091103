// Cloud hit testing against a selection box, and the cloud's extents.
#include <cloudent/cloudent.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <baseio.h>
#include <windows.h>

namespace cloudent {

namespace {
constexpr double kPi = 3.14159265358979323846;

// A drawing point as a whole device pixel of the control window (truncated
// toward zero); false when the window does not convert it.
bool ToPixel(HWND control, tagPAN_Point p, POINT& out) {
  if (!::SendMessageA(control, MRK_CTLM_WORLDTODEVICE, 0, reinterpret_cast<LPARAM>(&p))) return false;
  const double limit = 2147483647.0;
  if (!(std::fabs(p.x) < limit) || !(std::fabs(p.y) < limit)) return false;
  out.x = LONG(std::trunc(p.x));
  out.y = LONG(std::trunc(p.y));
  return true;
}

// Whether the device rectangle of the box touches the polygon (winding fill).
int BoxInPolygon(HWND control, const tagPAN_Point* box, const std::vector<POINT>& polygon) {
  POINT a, b;
  if (polygon.empty() || !ToPixel(control, box[0], a) || !ToPixel(control, box[1], b)) return 0;
  HRGN region = ::CreatePolygonRgn(polygon.data(), int(polygon.size()), WINDING);
  if (!region) return 0;
  const RECT rect{a.x, a.y, b.x, b.y};
  const int hit = ::RectInRegion(region, &rect) ? 1 : 0;
  ::DeleteObject(region);
  return hit;
}

CloudEntityData* Data(MRK_CtlEntity* e) { return static_cast<CloudEntityData*>(e->plugin.pData); }
}  // namespace

int ArcRegionHitTest(HWND control, const tagPAN_Point* box, const tagPAN_Point* centre, const tagPAN_Point* axis1,
                     const tagPAN_Point* axis2, double start, double end, POINT* first, POINT* last) {
  const double rx = MrkDistance(axis1, centre), ry = MrkDistance(axis2, centre);
  if (end < start) end += 2 * kPi;
  constexpr int kSamples = 40;
  tagPAN_Point samples[kSamples];
  const int n = get_arc_points(&samples[0].x, &centre->x, rx, ry, start, end, kPi / 18, kSamples);
  std::vector<POINT> pixels;
  for (int i = 0; i < n; ++i) {
    POINT p;
    if (!ToPixel(control, samples[i], p)) return 0;
    pixels.push_back(p);
  }
  if (pixels.empty()) return 0;
  if (first) *first = pixels.front();
  if (last) *last = pixels.back();
  // The polygon closes along the arc's chord.
  return BoxInPolygon(control, box, pixels);
}

}  // namespace cloudent

using namespace cloudent;

MRK_PLUGIN_EXPORT int SelectionTest(const tagPAN_Point* box, MRK_CtlEntity* e) {
  if (!box || !e) return 0;
  const CloudEntityData* d = Data(e);
  if (d && d->rectangular) return RectCloudProcess(nullptr, e, box);

  // The older form; an entity without private data is a cloud of size 0 at
  // the origin.
  const CloudEntityData ring = d ? *d : CloudEntityData{{0, 0, 0}, {0, 0, 0}, 2, 0};
  const bool geometric = e->nLineStyle == 6 || e->nLineStyle == 7;
  const bool filled = e->nFillType != 0;
  std::vector<POINT> ends;
  for (const CloudArc& a : BuildRingCloud(ring)) {
    int hit;
    if (geometric) {
      hit = MrkGeomArcVisibleInBox(e->nId, e->nLineStyle, &a.centre, &a.axis1, &a.axis2, &box[0], &box[1], a.start,
                                   a.end);
    } else if (filled) {
      POINT p{}, q{};
      hit = ArcRegionHitTest(e->hWnd, box, &a.centre, &a.axis1, &a.axis2, a.start, a.end, &p, &q);
      ends.push_back(p);
      ends.push_back(q);
    } else {
      hit = MrkArcVisibleInBox(&a.centre, &a.axis1, &a.axis2, &box[0], &box[1], a.start, a.end);
    }
    if (hit) return 1;
  }
  if (filled && !ends.empty()) return BoxInPolygon(e->hWnd, box, ends);
  return 0;
}

// The box comes back in the private slot (48 bytes: low corner, high
// corner); the markup library keeps the private data pointer and puts it back.
MRK_PLUGIN_EXPORT int BoundingBox(MRK_CtlEntity* e) {
  const CloudEntityData* d = Data(e);
  const CloudEntityData data = d ? *d : CloudEntityData{{0, 0, 0}, {0, 0, 0}, 2, 0};
  const tagPAN_Point& p1 = data.firstPoint;
  const tagPAN_Point& p2 = data.secondPoint;
  tagPAN_Point low, high;
  if (d && d->rectangular) {
    // The scallops stay inside the definition rectangle.
    low = {std::min(p1.x, p2.x), std::min(p1.y, p2.y), 0};
    high = {std::max(p1.x, p2.x), std::max(p1.y, p2.y), 0};
  } else {
    const double w = std::fabs(p2.x - p1.x) * 0.5, v = std::fabs(p2.y - p1.y) * 0.5;
    const double cx = (p1.x + p2.x) * 0.5, cy = (p1.y + p2.y) * 0.5;
    low = {cx - 1.5 * w, cy - 1.5 * v, 0};
    high = {cx + 1.5 * w, cy + 1.5 * v, 0};
  }
  auto* block = static_cast<tagPAN_Point*>(MrkAlloc(2 * sizeof(tagPAN_Point)));
  if (!block) return 0;  // no box: the slot keeps the private data
  block[0] = low;
  block[1] = high;
  e->plugin.pData = block;
  e->plugin.nSize = int32_t(2 * sizeof(tagPAN_Point));
  return 1;
}
