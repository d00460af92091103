// Rendering of document entities through the drawing stand-in.
#include <algorithm>
#include <cmath>

#include <wingdi.h>

#include "engine.h"

namespace ctlbase {

CPanTransform ViewMapping(const CPanRange& range, int rotation, int flip, const RECT& dest) {
  CPanRange r = range;
  if (r.IsEmpty()) r = CPanRange({0, 0, 0}, {1, 1, 0});
  double ew = std::max(r.Width(), 1e-9), eh = std::max(r.Height(), 1e-9);
  if (rotation == 90 || rotation == 270) std::swap(ew, eh);
  double dw = std::max<LONG>(dest.right - dest.left, 1), dh = std::max<LONG>(dest.bottom - dest.top, 1);
  double s = std::min(dw / ew, dh / eh);
  CPanPoint c = r.Center();
  return CPanTransform::Translation(-c.x, -c.y, 0)
      .Then(CPanTransform::Scaling((flip & 1) ? -1 : 1, (flip & 2) ? -1 : 1, 1))
      .Then(CPanTransform::RotationZ(-rotation))
      .Then(CPanTransform::Scaling(s, -s, 1))
      .Then(CPanTransform::Translation(dest.left + dw / 2, dest.top + dh / 2, 0));
}

namespace {

POINT Dev(const CPanTransform& t, const CPanPoint& p) {
  CPanPoint d = t.Apply(p);
  return {LONG(std::lround(d.x)), LONG(std::lround(d.y))};
}

COLORREF Resolve(const Entity& e, const Layer* layer, const RenderRequest& req, COLORREF c) {
  if (req.black) return 0;
  if (c != kByLayer) return c;
  if (layer && layer->color != 0xFFFFFFFF) return layer->color;
  return req.fg;
}

void DrawImage(const Entity& e, const RenderRequest& req) {
  const Raster& img = *e.image;
  if (img.width <= 0 || img.height <= 0 || e.points.size() < 2) return;
  POINT a = Dev(req.toDevice, e.points[0]), b = Dev(req.toDevice, e.points[1]);
  POINT c = Dev(req.toDevice, {e.points[0].x, e.points[1].y, 0}), d = Dev(req.toDevice, {e.points[1].x, e.points[0].y, 0});
  LONG left = std::min({a.x, b.x, c.x, d.x}), right = std::max({a.x, b.x, c.x, d.x});
  LONG top = std::min({a.y, b.y, c.y, d.y}), bottom = std::max({a.y, b.y, c.y, d.y});
  RECT area{std::max(left, req.dest.left), std::max(top, req.dest.top), std::min(right, req.dest.right),
            std::min(bottom, req.dest.bottom)};
  LONG w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0 || int64_t(w) * h > (1 << 26)) return;
  CPanTransform back;
  if (!req.toDevice.Inverse(back)) return;
  double x0 = e.points[0].x, y0 = e.points[0].y;
  double iw = e.points[1].x - x0, ih = e.points[1].y - y0;
  if (iw <= 0 || ih <= 0) return;
  std::vector<uint32_t> bits(size_t(w) * h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      CPanPoint wp = back.Apply({area.left + x + 0.5, area.top + y + 0.5, 0});
      double u = (wp.x - x0) / iw, v = (wp.y - y0) / ih;
      uint32_t px = req.bg & 0xFFFFFF;
      px = ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF);  // COLORREF to 0xRRGGBB
      if (u >= 0 && u < 1 && v >= 0 && v < 1) {
        int ix = std::min(img.width - 1, int(u * img.width));
        int iy = std::min(img.height - 1, int((1 - v) * img.height));  // row 0 at the top
        px = img.pixels[size_t(iy) * img.width + ix];
        if (req.invert) px = ~px & 0xFFFFFF;
        if (req.black) {
          unsigned lum = (((px >> 16) & 0xFF) * 30 + ((px >> 8) & 0xFF) * 59 + (px & 0xFF) * 11) / 100;
          px = lum > 127 ? 0xFFFFFF : 0;
        }
      } else if (!req.fillBackground) {
        continue;
      }
      bits[size_t(y) * w + x] = px;
    }
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(req.hdc, area.left, area.top, w, h, 0, 0, w, h, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
}

void DrawText(const Entity& e, COLORREF color, const RenderRequest& req) {
  if (e.points.empty() || e.text.empty()) return;
  int h = int(std::lround(e.height * req.scale));
  if (h < 1) return;
  LOGFONTA lf{};
  if (req.baseFont) lf = *req.baseFont;
  lf.lfHeight = -h;
  lf.lfWidth = 0;
  lf.lfEscapement = lf.lfOrientation = -req.rotation * 10;
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(req.hdc, font);
  SetTextColor(req.hdc, color);
  SetBkMode(req.hdc, TRANSPARENT);
  SetTextAlign(req.hdc, TA_BASELINE | TA_LEFT);
  POINT p = Dev(req.toDevice, e.points[0]);
  TextOutA(req.hdc, p.x, p.y, e.text.c_str(), int(e.text.size()));
  SelectObject(req.hdc, old);
  DeleteObject(font);
}

}  // namespace

bool RenderEntities(const std::vector<Entity>& entities, const std::vector<Layer>& layers,
                    const RenderRequest& req) {
  HDC hdc = req.hdc;
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, req.dest.left, req.dest.top, req.dest.right, req.dest.bottom);
  if (req.fillBackground) {
    HBRUSH bg = CreateSolidBrush(req.bg);
    FillRect(hdc, &req.dest, bg);
    DeleteObject(bg);
  }
  bool completed = true;
  size_t n = 0;
  for (const auto& e : entities) {
    if (++n % 256 == 0 && req.keepGoing && !req.keepGoing()) {
      completed = false;
      break;
    }
    const Layer* layer = nullptr;
    for (const auto& l : layers)
      if (l.id == e.layer) layer = &l;
    if (layer && (!layer->visible || !layer->thawed || (req.printing && layer->noPrint))) continue;
    COLORREF color = Resolve(e, layer, req, e.color);
    int width = std::max(1, int(std::lround(e.width)));
    HPEN pen = CreatePen(PS_SOLID, width, color);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    HBRUSH fill = nullptr;
    switch (e.type) {
      case EntityType::Line:
      case EntityType::Polyline:
      case EntityType::Polygon: {
        std::vector<POINT> pts;
        for (const auto& p : e.points) pts.push_back(Dev(req.toDevice, p));
        if (pts.size() < 2) break;
        if (e.type == EntityType::Polygon) {
          if (e.fill != kByLayer) {
            fill = CreateSolidBrush(Resolve(e, layer, req, e.fill));
            SelectObject(hdc, fill);
          }
          Polygon(hdc, pts.data(), int(pts.size()));
        } else {
          Polyline(hdc, pts.data(), int(pts.size()));
          // A line includes its end pixel.
          SetPixelV(hdc, pts.back().x, pts.back().y, color);
        }
        break;
      }
      case EntityType::Arc: {
        if (e.points.empty() || e.radius <= 0) break;
        int segments = std::clamp(int(std::fabs(e.sweepAngle) / 3), 8, 720);
        std::vector<POINT> pts;
        for (int i = 0; i <= segments; ++i) {
          double a = (e.startAngle + e.sweepAngle * i / segments) * M_PI / 180;
          pts.push_back(Dev(req.toDevice, {e.points[0].x + e.radius * std::cos(a),
                                           e.points[0].y + e.radius * std::sin(a), 0}));
        }
        Polyline(hdc, pts.data(), int(pts.size()));
        break;
      }
      case EntityType::Text:
        DrawText(e, color, req);
        break;
      case EntityType::Image:
        if (e.image) DrawImage(e, req);
        break;
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    if (fill) DeleteObject(fill);
  }
  RestoreDC(hdc, saved);
  return completed;
}

}  // namespace ctlbase
