// Pictures that draw themselves with cairo (the pages of PDF files) painted
// into an image entity's rectangle: as vectors onto the page of a print job,
// else onto pixels a band at a time and copied onto the device.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gdi/gdiextra.h>
#include <wingdi.h>

#include "engine.h"

namespace ctlbase {
namespace {

// Pixels drawn at a time: a band of this many is drawn, copied and drawn
// over again, so that a large picture needs no more memory than this.
constexpr int64_t kBandPixels = int64_t(1) << 22;

struct Paint {
  const CairoPicture* picture;
  cairo_matrix_t toDevice;  // from the picture's own space
  bool drawn = false;
};

// The picture on white paper, cut to its own rectangle.
void PaintPicture(cairo_t* cr, void* context) {
  auto* p = static_cast<Paint*>(context);
  cairo_transform(cr, &p->toDevice);
  cairo_rectangle(cr, 0, 0, p->picture->Width(), p->picture->Height());
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  p->drawn = p->picture->Draw(cr);
}

// The picture's own space onto the device: its width and height fill the
// entity's rectangle (its first point the low corner, its second the high
// one), its top at the rectangle's top (the low y on pages whose y counts
// rows downwards). False when the map squeezes the picture to nothing.
bool PictureMap(const Entity& e, const RenderRequest& req, cairo_matrix_t& m) {
  const double w = e.Content().picture->Width(), h = e.Content().picture->Height();
  if (!(w > 0 && h > 0) || e.points.size() < 2) return false;
  const CPanPoint& lo = e.points[0];
  const CPanPoint& hi = e.points[1];
  const double sx = (hi.x - lo.x) / w, sy = (hi.y - lo.y) / h;
  auto world = [&](double u, double v) {
    return req.rowsDown ? CPanPoint{lo.x + u * sx, lo.y + v * sy, 0} : CPanPoint{lo.x + u * sx, hi.y - v * sy, 0};
  };
  const CPanPoint o = req.toDevice.Apply(world(0, 0)), a = req.toDevice.Apply(world(1, 0)),
                  b = req.toDevice.Apply(world(0, 1));
  cairo_matrix_init(&m, a.x - o.x, a.y - o.y, b.x - o.x, b.y - o.y, o.x, o.y);
  for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})
    if (!std::isfinite(v)) return false;
  cairo_matrix_t back = m;
  return cairo_matrix_invert(&back) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

void DrawPicture(const Entity& e, const RenderRequest& req) {
  if (req.refusal && req.refusal->empty()) *req.refusal = e.Content().picture->Refusal();
  Paint paint{e.Content().picture.get(), {}};
  if (!PictureMap(e, req, paint.toDevice)) return;
  // A black or inverted render changes the picture's pixels: those go
  // through pixels on every device.
  if (!req.black && !req.invert && GdiDrawCairo(req.hdc, PaintPicture, &paint)) return;

  // The picture's outline on the device, and the part of it to draw.
  const double w = e.Content().picture->Width(), h = e.Content().picture->Height();
  std::vector<POINT> outline;
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  const std::pair<double, double> corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (auto [x, y] : corners) {
    cairo_matrix_transform_point(&paint.toDevice, &x, &y);
    outline.push_back({LONG(std::lround(std::clamp(x, -1e9, 1e9))), LONG(std::lround(std::clamp(y, -1e9, 1e9)))});
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  RECT seen = req.dest;
  RECT clip;
  if (GetClipBox(req.hdc, &clip) != ERROR && clip.right > clip.left && clip.bottom > clip.top)
    IntersectRect(&seen, &seen, &clip);
  const RECT area{std::max(LONG(std::floor(std::max(left, -1e9))), seen.left),
                  std::max(LONG(std::floor(std::max(top, -1e9))), seen.top),
                  std::min(LONG(std::ceil(std::min(right, 1e9))), seen.right),
                  std::min(LONG(std::ceil(std::min(bottom, 1e9))), seen.bottom)};
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  // Only the pixels inside the outline change.
  const int saved = SaveDC(req.hdc);
  HRGN rgn = CreatePolygonRgn(outline.data(), int(outline.size()), ALTERNATE);
  ExtSelectClipRgn(req.hdc, rgn, RGN_AND);
  DeleteObject(rgn);
  const LONG band = LONG(std::clamp<int64_t>(kBandPixels / width, 1, height));
  std::vector<uint32_t> bits;
  for (LONG y = 0; y < height; y += band) {
    if (y > 0 && req.keepGoing && !req.keepGoing()) break;
    const LONG rows = std::min(band, height - y);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(rows));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      break;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -double(area.left), -double(area.top + y));
    PaintPicture(cr, &paint);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    bits.resize(size_t(width) * size_t(rows));
    for (LONG r = 0; r < rows; ++r) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(r) * size_t(stride));
      for (LONG c = 0; c < width; ++c) bits[size_t(r) * size_t(width) + size_t(c)] = ShownPixel(row[c] & 0xFFFFFF, req);
    }
    cairo_surface_destroy(surface);
    Blit(req.hdc, RECT{area.left, area.top + y, area.right, area.top + y + rows}, bits.data());
  }
  RestoreDC(req.hdc, saved);
}

}  // namespace ctlbase
