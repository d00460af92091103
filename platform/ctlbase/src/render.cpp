// Rendering of document entities through the drawing stand-in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include <gdi/dibinfo.h>
#include <gdi/gdiextra.h>
#include <wingdi.h>

#include "engine.h"
#include "text/measure.h"

namespace ctlbase {

CPanTransform ViewMapping(const CPanRange& range, int rotation, int flip, const RECT& dest, bool rowsDown) {
  CPanRange r = range;
  if (r.IsEmpty()) r = CPanRange({0, 0, 0}, {1, 1, 0});
  if (rowsDown) {
    // Rows down: mapped as the y-up world mirrored top to bottom, so that
    // rotation and flip turn the picture on the device the same way.
    CPanRange up({r.low.x, -r.high.y, 0}, {r.high.x, -r.low.y, 0});
    return CPanTransform::Scaling(1, -1, 1).Then(ViewMapping(up, rotation, flip, dest, false));
  }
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

bool RowsDown(const EngineWindow* w) { return w && w->doc && w->doc->kind == PAN_KIND_RASTER; }

const CellGrid* TableGridOf(const Document* doc, const std::vector<Entity>& entities) {
  return doc && doc->grid && !doc->pages.empty() && &entities == &doc->pages[0].entities ? doc->grid.get() : nullptr;
}

uint32_t ShownPixel(uint32_t px, const RenderRequest& req) { return ShownPixel(px, req.invert, req.black); }

uint32_t ShownPixel(uint32_t px, bool invert, bool black) {
  if (invert) px = ~px & 0xFFFFFF;
  if (black) {
    unsigned lum = (((px >> 16) & 0xFF) * 30 + ((px >> 8) & 0xFF) * 59 + (px & 0xFF) * 11) / 100;
    px = lum > 127 ? 0xFFFFFF : 0;
  }
  return px;
}

void Blit(HDC hdc, const RECT& area, const uint32_t* bits) {
  LONG w = area.right - area.left, h = area.bottom - area.top;
  BITMAPINFO bmi = GdiTopDown32Info(w, h);
  StretchDIBits(hdc, area.left, area.top, w, h, 0, 0, w, h, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
}

namespace {

// std::lround without the library call: halves away from zero. Values
// whose fraction cannot be had exactly go to std::lround itself.
inline long RoundHalfAway(double v) {
  if (!(std::fabs(v) < 4.5e15)) return std::lround(v);
  long t = long(v);
  const double f = v - double(t);  // exact
  if (f >= 0.5) ++t;
  else if (f <= -0.5) --t;
  return t;
}

POINT Dev(const CPanTransform& t, const CPanPoint& p) {
  CPanPoint d = t.Apply(p);
  return {LONG(RoundHalfAway(d.x)), LONG(RoundHalfAway(d.y))};
}

COLORREF Plain(const Layer* layer, const RenderRequest& req, COLORREF c) {
  // What shows through: the paper of a print the caller laid (white) when
  // the render fills no background of its own.
  if (c == kBackground) return req.black || (req.printing && !req.fillBackground) ? 0xFFFFFF : req.bg;
  if (req.black) return 0;
  if (c == kByBlock) return req.fg;  // outside any block
  if (c != kByLayer) return c;
  if (layer && layer->color != 0xFFFFFFFF) return layer->color;
  return req.fg;
}

// Entities outside a selection fade towards the background; a black render
// draws all its ink black.
bool Dimmed(const Entity& e, const RenderRequest& req) {
  if (req.black) return false;
  if (req.dimAll) return req.dimLevel > 0;
  return req.selected && !req.selected->empty() && req.dimLevel > 0 &&
         !std::binary_search(req.selected->begin(), req.selected->end(), e.id);
}

COLORREF Resolve(const Entity& e, const Layer* layer, const RenderRequest& req, COLORREF c) {
  if (req.highlights && !req.black && !req.highlights->empty()) {
    auto it = req.highlights->find(e.id);
    if (it != req.highlights->end()) return it->second;
  }
  if (req.highlightSelection && !req.black && req.selected &&
      std::binary_search(req.selected->begin(), req.selected->end(), e.id))
    return kSelectionHighlight;
  COLORREF out = Plain(layer, req, c);
  if (!Dimmed(e, req)) return out;
  double k = std::clamp(req.dimLevel, 0.0, 1.0);
  auto mix = [&](int shift) {
    double a = (out >> shift) & 0xFF, b = (req.bg >> shift) & 0xFF;
    return COLORREF(std::lround(a + (b - a) * k)) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

// The device outline of an image in its parallelogram form: the clip
// boundary when it has one, else the four corners.
std::vector<POINT> ImageOutline(const Entity& e, const CPanTransform& toDevice, bool clip) {
  std::vector<POINT> pts;
  const auto& p = e.points;
  if (clip && p.size() >= 6) {
    for (size_t k = 3; k < p.size(); ++k) pts.push_back(Dev(toDevice, p[k]));
  } else {
    CPanPoint far{p[1].x + p[2].x - p[0].x, p[1].y + p[2].y - p[0].y, 0};
    pts = {Dev(toDevice, p[0]), Dev(toDevice, p[1]), Dev(toDevice, far), Dev(toDevice, p[2])};
  }
  return pts;
}

// Runs rows(first, end) over the rows of a picture, on several threads
// when it is large.
void ForRows(LONG height, LONG width, const std::function<void(LONG, LONG)>& rows) {
  const unsigned threads = int64_t(width) * height >= (1 << 20) ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 1u;
  if (threads <= 1) return rows(0, height);
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < threads; ++i)
    helpers.emplace_back(rows, LONG(int64_t(height) * i / threads), LONG(int64_t(height) * (i + 1) / threads));
  rows(0, LONG(height / threads));
  for (auto& t : helpers) t.join();
}

// What the pixels of a picture depend on, kept with the picture's drawing:
// the drawing of a deferring DC makes them later, on the thread that draws.
struct ImageLook {
  CPanTransform toDevice;
  bool smooth, invert, black, rowsDown, fillBackground;
  COLORREF bg;
  explicit ImageLook(const RenderRequest& req)
      : toDevice(req.toDevice),
        smooth(req.smooth),
        invert(req.invert),
        black(req.black),
        rowsDown(req.rowsDown),
        fillBackground(req.fillBackground),
        bg(req.bg) {}
};

// The picture's pixel at (u, v) of its unit square (v up, or down when
// rowsDown), with the request's inversion and black-and-white rule applied.
uint32_t ImagePixel(const Raster& img, double u, double v, bool rowsDown, const ImageLook& look) {
  int ix = std::min(img.width - 1, int(u * img.width));
  int iy = std::min(img.height - 1, int((rowsDown ? v : 1 - v) * img.height));  // row 0 at the top
  return ShownPixel(img.pixels[size_t(iy) * img.width + ix], look.invert, look.black);
}

// The picture as the device shows it: when its edges (from `o` to `along`
// for its rows, to `up` for its columns) are fewer device pixels long than
// it has pixels, the picture reduced to that size into `reduced`, so that
// every pixel of it counts in what is drawn; else the picture itself.
const Raster& ShownRaster(const Raster& img, const ImageLook& look, CPanPoint o, CPanPoint along, CPanPoint up,
                          Raster& reduced) {
  const CPanPoint d = look.toDevice.Apply(o), a = look.toDevice.Apply(along), b = look.toDevice.Apply(up);
  const double wide = std::floor(std::hypot(a.x - d.x, a.y - d.y)), high = std::floor(std::hypot(b.x - d.x, b.y - d.y));
  if (!std::isfinite(wide) || !std::isfinite(high)) return img;
  if (!(wide < img.width) && !(high < img.height)) return img;
  int w = int(std::clamp(wide, 1.0, double(img.width))), h = int(std::clamp(high, 1.0, double(img.height)));
  reduced = ReduceRaster(img, w, h, img.bitsPerPixel == 1 && !look.smooth);
  return reduced.width > 0 ? reduced : img;
}

// A picture in the parallelogram its first three points span (its first
// pixel's corner, the ends of the bottom and left edges), cut to the clip
// boundary that follows them. Its pixels are made as they are drawn.
void DrawImageSpanned(const Entity& e, const RenderRequest& req) {
  const CPanPoint o = e.points[0], p1 = e.points[1], p2 = e.points[2];
  const double ax = p1.x - o.x, ay = p1.y - o.y;
  const double bx = p2.x - o.x, by = p2.y - o.y;
  const double det = ax * by - ay * bx;
  if (!(std::fabs(det) > 0) || !std::isfinite(det)) return;
  CPanTransform back;
  if (!req.toDevice.Inverse(back)) return;
  std::vector<POINT> frame = ImageOutline(e, req.toDevice, false), clip;
  if (e.points.size() >= 6) clip = ImageOutline(e, req.toDevice, true);
  constexpr LONG kMost = std::numeric_limits<LONG>::max(), kLeast = std::numeric_limits<LONG>::min();
  LONG left = kMost, right = kLeast, top = kMost, bottom = kLeast;
  for (const POINT& p : frame) {
    left = std::min(left, p.x), right = std::max(right, p.x + 1);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y + 1);
  }
  RECT area{std::max(left, req.dest.left), std::max(top, req.dest.top), std::min(right, req.dest.right),
            std::min(bottom, req.dest.bottom)};
  LONG w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0 || int64_t(w) * h > (1 << 26)) return;
  auto make = [image = e.Content().image, look = ImageLook(req), back, area, w, h, o, p1, p2, ax, ay, bx, by,
               det](uint32_t* bits) {
    Raster reduced;
    const Raster& img = ShownRaster(*image, look, o, p1, p2, reduced);
    ForRows(h, w, [&](LONG first, LONG end) {
      for (LONG y = first; y < end; ++y)
        for (LONG x = 0; x < w; ++x) {
          CPanPoint wp = back.Apply({area.left + x + 0.5, area.top + y + 0.5, 0});
          double dx = wp.x - o.x, dy = wp.y - o.y;
          double u = (dx * by - dy * bx) / det, v = (ax * dy - ay * dx) / det;
          if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;  // outside: cut off by the outline below
          bits[size_t(y) * w + x] = ImagePixel(img, u, v, false, look);
        }
    });
    return true;
  };
  // Only the pixels inside the parallelogram and the clip boundary change.
  int saved = SaveDC(req.hdc);
  for (const auto* outline : {&frame, &clip}) {
    if (outline->size() < 3) continue;
    HRGN rgn = CreatePolygonRgn(outline->data(), int(outline->size()), ALTERNATE);
    ExtSelectClipRgn(req.hdc, rgn, RGN_AND);
    DeleteObject(rgn);
  }
  GdiDrawMadeImage(req.hdc, area, make);
  RestoreDC(req.hdc, saved);
}

void DrawImage(const Entity& e, const RenderRequest& req) {
  const Raster& img = *e.Content().image;
  if (img.width <= 0 || img.height <= 0 || e.points.size() < 2) return;
  if (e.points.size() >= 3) {
    DrawImageSpanned(e, req);
    return;
  }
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
  const CPanPoint p0 = e.points[0], p1 = e.points[1];
  double x0 = p0.x, y0 = p0.y;
  double iw = p1.x - x0, ih = p1.y - y0;
  if (iw <= 0 || ih <= 0) return;
  auto make = [image = e.Content().image, look = ImageLook(req), back, area, w, h, p0, p1, x0, y0, iw,
               ih](uint32_t* bits) {
    Raster reduced;
    const Raster& shown = ShownRaster(*image, look, p0, {p1.x, y0, 0}, {x0, p1.y, 0}, reduced);
    ForRows(h, w, [&](LONG first, LONG end) {
      for (LONG y = first; y < end; ++y)
        for (LONG x = 0; x < w; ++x) {
          CPanPoint wp = back.Apply({area.left + x + 0.5, area.top + y + 0.5, 0});
          double u = (wp.x - x0) / iw, v = (wp.y - y0) / ih;
          uint32_t px = look.bg & 0xFFFFFF;
          px = ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF);  // COLORREF to 0xRRGGBB
          if (u >= 0 && u < 1 && v >= 0 && v < 1) {
            px = ImagePixel(shown, u, v, look.rowsDown, look);
          } else if (!look.fillBackground) {
            continue;
          }
          bits[size_t(y) * w + x] = px;
        }
    });
    return true;
  };
  GdiDrawMadeImage(req.hdc, area, make);
}

// The request's base font with the text's own face.
LOGFONTA TextFont(const Entity& e, const RenderRequest& req) {
  const EntityText& t = e.Text();
  LOGFONTA lf{};
  if (req.baseFont) lf = *req.baseFont;
  // Without fonts every text takes the base font.
  if (!t.font.empty() && !(req.hideParts & PAN_PARTS_FONTS)) {
    size_t n = std::min(t.font.size(), sizeof lf.lfFaceName - 1);
    std::memcpy(lf.lfFaceName, t.font.data(), n);
    lf.lfFaceName[n] = 0;
    if (t.fontBold) lf.lfWeight = FW_BOLD;
    if (t.fontItalic) lf.lfItalic = 1;
    if (t.fontPitchFamily) {
      lf.lfCharSet = t.fontCharset;
      lf.lfPitchAndFamily = t.fontPitchFamily;
    }
  }
  return lf;
}

// The device alignment of a text's justification: its middle, and the top
// of a text measured by its capitals, are placed by hand on the base line.
UINT TextAlign(const Entity& e) {
  const EntityText& t = e.Text();
  UINT align = t.hAlign == 1 ? TA_CENTER : t.hAlign == 2 ? TA_RIGHT : TA_LEFT;
  return align | (t.vAlign == 3 && !t.capHeight ? TA_TOP : t.vAlign == 1 ? TA_BOTTOM : TA_BASELINE);
}

// How far the base line lies below the text's point (text height units
// down its up direction): half the height for the middle, the whole height
// for the top of a text measured by its capitals.
double BaseLineDrop(const Entity& e) {
  const EntityText& t = e.Text();
  return t.vAlign == 2 ? t.height / 2 : t.vAlign == 3 && t.capHeight ? t.height : 0;
}

// Texts up to this size (device pixels to the em) are drawn, cut to the
// output as any entity is; larger ones cover far more than any output.
constexpr double kMostTextEm = 1e7;

// Text whose glyphs stay in a plane: one em of text space is a capital
// height / 0.72 along and up that plane (the page vectors `along` and `up`
// of one unit; slanted by the oblique angle, widened by the width factor),
// as the view shows it. False where the device cannot draw glyphs through a
// map.
bool DrawAskew(const Entity& e, const CPanPoint& along, const CPanPoint& up, COLORREF color,
               const RenderRequest& req, bool drawing) {
  const EntityText& t = e.Text();
  CPanPoint at = e.points[0];
  const double drop = BaseLineDrop(e);
  at = {at.x - up.x * drop, at.y - up.y * drop, at.z};
  CPanPoint o = req.toDevice.Apply(at);
  CPanPoint a = req.toDevice.Apply({at.x + along.x, at.y + along.y, at.z});
  CPanPoint u = req.toDevice.Apply({at.x + up.x, at.y + up.y, at.z});
  double w = t.height * (drawing ? kEmPerCapHeight : 1.0);
  double slant = std::tan(std::clamp(t.oblique, -85.0, 85.0) * M_PI / 180);
  double ax = (a.x - o.x) * w, ay = (a.y - o.y) * w, ux = (u.x - o.x) * w, uy = (u.y - o.y) * w;
  // Text space y runs down the glyphs.
  double m[4] = {ax * t.widthFactor, ay * t.widthFactor, -(ux + ax * slant), -(uy + ay * slant)};
  double size = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
  if (!(size >= 0.5) || std::max(std::hypot(m[0], m[1]), std::hypot(m[2], m[3])) > kMostTextEm) return true;
  LOGFONTA lf = TextFont(e, req);
  lf.lfHeight = -64;
  lf.lfWidth = 0;
  lf.lfEscapement = lf.lfOrientation = 0;
  lf.lfItalic = t.fontItalic && !(req.hideParts & PAN_PARTS_FONTS) ? 1 : 0;  // the slant is the map's
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(req.hdc, font);
  SetTextColor(req.hdc, color);
  SetBkMode(req.hdc, TRANSPARENT);
  SetTextAlign(req.hdc, TextAlign(e));
  BOOL drawn = GdiTextOutAffine(req.hdc, o.x, o.y, m, t.text.c_str(), int(t.text.size()));
  SelectObject(req.hdc, old);
  DeleteObject(font);
  return drawn != FALSE;
}

// One line of text. Glyphs widened or narrowed by a width factor (or
// slanted, or seen askew) are drawn through the map of their plane, so that
// they are as wide as the factor says in any face.
void DrawTextLine(const Entity& e, COLORREF color, const RenderRequest& req) {
  const EntityText& t = e.Text();
  if (e.points.empty() || t.text.empty()) return;
  bool drawing = DrawingText(e);
  double em = t.height * req.scale * (drawing ? kEmPerCapHeight : 1.0);
  double r = t.rotation * M_PI / 180;
  const bool askew = t.along.x != 0 || t.along.y != 0 || t.up.x != 0 || t.up.y != 0;
  if (askew || std::fabs(t.widthFactor - 1) > 1e-3 || std::fabs(t.oblique) > 1e-3) {
    CPanPoint along = askew ? t.along : CPanPoint{std::cos(r), std::sin(r), 0};
    CPanPoint up = askew ? t.up : CPanPoint{-std::sin(r), std::cos(r), 0};
    if (DrawAskew(e, along, up, color, req, drawing)) return;
  }
  if (!(em >= 1) || em > kMostTextEm) return;
  int h = int(std::lround(em));
  LOGFONTA lf = TextFont(e, req);
  lf.lfHeight = -h;
  double wf = std::fabs(t.widthFactor);
  lf.lfWidth = wf > 0 && std::fabs(wf - 1) > 0.01 ? std::max(1L, std::lround(h * 0.5 * wf)) : 0;
  if (std::fabs(t.oblique) > 5) lf.lfItalic = 1;
  // The base line's point: the text's, moved down for the middle or top.
  const double drop = BaseLineDrop(e);
  const CPanPoint base{e.points[0].x + std::sin(r) * drop, e.points[0].y - std::cos(r) * drop, e.points[0].z};
  // Device rotation: the text's turn as the view shows it.
  CPanPoint o = req.toDevice.Apply(base);
  CPanPoint dir = req.toDevice.Apply({base.x + std::cos(r), base.y + std::sin(r), 0});
  double angle = std::atan2(-(dir.y - o.y), dir.x - o.x) * 180 / M_PI;
  lf.lfEscapement = lf.lfOrientation = LONG(std::lround(angle * 10));
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(req.hdc, font);
  SetTextColor(req.hdc, color);
  SetBkMode(req.hdc, TRANSPARENT);
  UINT align = TextAlign(e);
  POINT p = Dev(req.toDevice, base);
  SetTextAlign(req.hdc, align);
  TextOutA(req.hdc, p.x, p.y, t.text.c_str(), int(t.text.size()));
  SelectObject(req.hdc, old);
  DeleteObject(font);
}

// A text with line breaks (LF, CR LF or CR) is drawn a line at a time, each
// line one line pitch further down the text's up direction than the last.
void DrawText(const Entity& e, COLORREF color, const RenderRequest& req) {
  if (e.points.empty() || e.Text().text.empty()) return;
  if (e.Text().text.find_first_of("\r\n") == std::string::npos) return DrawTextLine(e, color, req);
  double ux = e.Text().up.x, uy = e.Text().up.y;
  if (ux == 0 && uy == 0 && e.Text().along.x == 0 && e.Text().along.y == 0) {
    double r = e.Text().rotation * M_PI / 180;
    ux = -std::sin(r), uy = std::cos(r);
  }
  const double pitch = e.Text().height * (DrawingText(e) ? 5.0 / 3 : 1.6);
  Entity line = e;
  size_t start = 0;
  for (int i = 0;; ++i) {
    size_t end = e.Text().text.find_first_of("\r\n", start);
    line.EditText().text = e.Text().text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    line.points[0] = {e.points[0].x - ux * pitch * i, e.points[0].y - uy * pitch * i, e.points[0].z};
    DrawTextLine(line, color, req);
    if (end == std::string::npos) break;
    start = end + (e.Text().text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

// Device points of a dashed path: the pattern (world lengths) is walked
// along it from `phase` (device pixels into the pattern at the path's
// start). False when the pattern cannot be drawn here (too fine, too many
// pieces, nothing but gaps): the path is then drawn solid.
bool Dash(const std::vector<POINT>& pts, const std::vector<double>& pattern, double scale, double phase,
          std::vector<POINT>& out, std::vector<DWORD>& counts) {
  double total = 0;
  for (double d : pattern) {
    if (!std::isfinite(d)) return false;
    total += std::fabs(d);
  }
  double period = total * scale;
  if (!(period >= 3)) return false;
  double length = 0;
  for (size_t i = 1; i < pts.size(); ++i) length += std::hypot(double(pts[i].x - pts[i - 1].x), double(pts[i].y - pts[i - 1].y));
  if (length / period * pattern.size() > 200000) return false;
  size_t k = 0;
  double left = pattern[0] == 0 ? 0.5 : std::fabs(pattern[0]) * scale;  // a dot: half a pixel
  phase = std::isfinite(phase) ? std::fmod(phase, period) : 0;
  if (phase < 0) phase += period;
  // The element the phase falls in, and what is left of it.
  for (double at = 0; phase > 0;) {
    double len = std::fabs(pattern[k]) * scale;
    if (at + len > phase) {
      left = at + len - phase;
      break;
    }
    at += len;
    k = (k + 1) % pattern.size();
    left = pattern[k] == 0 ? 0.5 : std::fabs(pattern[k]) * scale;
    if (k == 0) break;
  }
  bool on = pattern[k] >= 0;
  bool open = false;
  auto start = [&](double x, double y) {
    out.push_back({LONG(std::lround(x)), LONG(std::lround(y))});
    counts.push_back(1);
    open = true;
  };
  auto add = [&](double x, double y) {
    out.push_back({LONG(std::lround(x)), LONG(std::lround(y))});
    counts.back()++;
  };
  if (on) start(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) {
    double x0 = pts[i - 1].x, y0 = pts[i - 1].y, x1 = pts[i].x, y1 = pts[i].y;
    double seg = std::hypot(x1 - x0, y1 - y0), pos = 0;
    while (seg - pos > left) {
      pos += left;
      double x = x0 + (x1 - x0) * pos / seg, y = y0 + (y1 - y0) * pos / seg;
      if (on) add(x, y), open = false;
      k = (k + 1) % pattern.size();
      on = pattern[k] >= 0;
      left = std::fabs(pattern[k]) * scale;
      if (pattern[k] == 0) left = 0.5;  // a dot
      if (on) start(x, y);
    }
    left -= seg - pos;
    if (on && open) add(x1, y1);
  }
  return true;
}

// A path drawn with the entity's pen and dashes; `along` is the length of
// the entity's path before it (device pixels), where it is a piece.
void Stroke(HDC hdc, const std::vector<POINT>& pts, const Entity& e, COLORREF color, const RenderRequest& req,
            double along = 0) {
  if (pts.size() < 2) return;
  std::vector<POINT> dashed;
  std::vector<DWORD> counts;
  // Pixel patterns grow with the pen, world patterns with the view.
  double scale = e.DashPattern().dashPixels ? std::max(1.0, std::round(e.width)) : req.scale;
  double phase = e.DashPattern().dashPhase * scale + along;
  // Without line styles every line is continuous.
  if (!e.DashPattern().dashes.empty() && !(req.hideParts & PAN_PARTS_LINESTYLE) &&
      Dash(pts, e.DashPattern().dashes, scale, phase, dashed, counts)) {
    std::vector<DWORD> c2;
    std::vector<POINT> p2;
    size_t at = 0;
    int width = std::max(1, int(std::lround(e.width)));
    for (DWORD c : counts) {
      bool dot = c >= 1;
      for (DWORD i = 1; i < c && dot; ++i)
        dot = dashed[at + i].x == dashed[at].x && dashed[at + i].y == dashed[at].y;
      if (dot && width <= 1) {
        // A dot, or a dash shorter than a pixel: its pixel.
        SetPixelV(hdc, dashed[at].x, dashed[at].y, color);
      } else if (dot) {
        // A dot of a wide pen: a pixel-long dash the pen makes as wide.
        p2.push_back(dashed[at]);
        p2.push_back({dashed[at].x + 1, dashed[at].y});
        c2.push_back(2);
      } else if (c >= 2) {
        p2.insert(p2.end(), dashed.begin() + at, dashed.begin() + at + c);
        c2.push_back(c);
      }
      at += c;
    }
    if (!c2.empty()) PolyPolyline(hdc, p2.data(), c2.data(), DWORD(c2.size()));
    return;
  }
  Polyline(hdc, pts.data(), int(pts.size()));
  // A line includes its end pixel.
  if (req.endPixels) SetPixelV(hdc, pts.back().x, pts.back().y, color);
}

// A path whose points all fall on one device pixel (a point, a solid of
// four equal corners) drawn as a dot of the pen's width, at least that
// pixel; pages draw no line of length 0. False for any other path.
bool Dot(HDC hdc, const std::vector<CPanPoint>& dev, int width, COLORREF color) {
  const long x = std::lround(dev[0].x), y = std::lround(dev[0].y);
  for (const auto& p : dev)
    if (std::lround(p.x) != x || std::lround(p.y) != y) return false;
  if (width <= 1) {
    SetPixelV(hdc, int(x), int(y), color);
    return true;
  }
  const int half = width / 2;
  RECT r{int(x) - half, int(y) - half, int(x) - half + width, int(y) - half + width};
  HBRUSH b = CreateSolidBrush(color);
  FillRect(hdc, &r, b);
  DeleteObject(b);
  return true;
}

// Device points further than this outside the output are cut away before
// they are rounded: device coordinates are 32-bit, and a page's path
// coordinates hold less still.
constexpr double kFarOut = 1 << 20;

bool Near(const CPanPoint& d, const RECT& dest) {
  return d.x >= dest.left - kFarOut && d.x <= dest.right + kFarOut && d.y >= dest.top - kFarOut &&
         d.y <= dest.bottom + kFarOut;
}

void Rounded(const std::vector<CPanPoint>& d, std::vector<POINT>& out) {
  out.clear();
  out.reserve(d.size());
  for (const auto& p : d) out.push_back({LONG(RoundHalfAway(p.x)), LONG(RoundHalfAway(p.y))});
}

std::vector<POINT> Rounded(const std::vector<CPanPoint>& d) {
  std::vector<POINT> out;
  Rounded(d, out);
  return out;
}

// The pieces of a path of device points that lie near the output, each
// with the length of the path before it (so that dashes keep their places).
std::vector<std::pair<std::vector<CPanPoint>, double>> NearPieces(const std::vector<CPanPoint>& d, const RECT& dest) {
  const double lo[2] = {dest.left - kFarOut, dest.top - kFarOut}, hi[2] = {dest.right + kFarOut, dest.bottom + kFarOut};
  std::vector<std::pair<std::vector<CPanPoint>, double>> out;
  double along = 0;
  bool open = false;
  for (size_t i = 1; i < d.size(); ++i) {
    const CPanPoint a = d[i - 1], b = d[i];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(len)) {
      open = false;
      continue;
    }
    // Liang and Barsky: the part of the segment inside the box.
    double t0 = 0, t1 = 1;
    const double p0[2] = {a.x, a.y}, dp[2] = {b.x - a.x, b.y - a.y};
    bool visible = true;
    for (int k = 0; k < 2 && visible; ++k) {
      if (dp[k] == 0) {
        visible = p0[k] >= lo[k] && p0[k] <= hi[k];
        continue;
      }
      double ta = (lo[k] - p0[k]) / dp[k], tb = (hi[k] - p0[k]) / dp[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
      visible = t0 <= t1;
    }
    if (visible) {
      if (!open || t0 > 0) {
        out.push_back({{{a.x + dp[0] * t0, a.y + dp[1] * t0, 0}}, along + len * t0});
        open = true;
      }
      out.back().first.push_back({a.x + dp[0] * t1, a.y + dp[1] * t1, 0});
      open = t1 >= 1;
    } else {
      open = false;
    }
    along += len;
  }
  return out;
}

// A closed ring of device points cut to the box near the output
// (Sutherland and Hodgman); what lies inside keeps its winding.
std::vector<CPanPoint> NearRing(const std::vector<CPanPoint>& ring, const RECT& dest) {
  const double edges[4] = {dest.left - kFarOut, dest.right + kFarOut, dest.top - kFarOut, dest.bottom + kFarOut};
  std::vector<CPanPoint> cur = ring;
  for (int side = 0; side < 4 && !cur.empty(); ++side) {
    auto v = [&](const CPanPoint& p) { return side < 2 ? p.x : p.y; };
    auto inside = [&](const CPanPoint& p) { return side % 2 == 0 ? v(p) >= edges[side] : v(p) <= edges[side]; };
    std::vector<CPanPoint> next;
    for (size_t i = 0; i < cur.size(); ++i) {
      const CPanPoint& a = cur[i];
      const CPanPoint& b = cur[(i + 1) % cur.size()];
      if (inside(a)) next.push_back(a);
      if (inside(a) != inside(b)) {
        double t = (edges[side] - v(a)) / (v(b) - v(a));
        next.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0});
      }
    }
    cur = std::move(next);
  }
  return cur;
}

// A polygon's gradient fill in device points; false where the device draws
// none (the solid fill stands in).
bool GradientFillOf(const Entity& e, const Layer* layer, const RenderRequest& req, const std::vector<POINT>& pts,
                    const std::vector<INT>& counts) {
  const GradientFill& g = *e.Content().gradient;
  CPanPoint a = req.toDevice.Apply(g.from), b = req.toDevice.Apply(g.to);
  int kind = g.kind == GradientFill::kRadial ? GDI_GRADIENT_RADIAL
             : g.kind == GradientFill::kMirrored ? GDI_GRADIENT_MIRRORED
                                                 : GDI_GRADIENT_LINEAR;
  return GdiGradientPolyPolygon(req.hdc, pts.data(), counts.data(), int(counts.size()), kind, a.x, a.y, b.x, b.y,
                                Resolve(e, layer, req, g.first), Resolve(e, layer, req, g.second)) != FALSE;
}

// Draws entities one at a time with the pens, layers and clip of one
// request.
// Chords enough for an arc of the sweep (degrees) and device radius that
// none strays more than a fifth of a device pixel from it: a small circle
// takes a few, a large one many (at most 720).
int ArcSegments(double sweep, double radius) {
  const double r = std::isfinite(radius) ? std::max(radius, 0.5) : 1e9;
  const double step = std::max(2 * std::acos(std::max(-1.0, 1 - 0.2 / r)) * 180 / M_PI, 0.25);
  const double wanted = std::ceil(std::fabs(sweep) / step);
  return int(std::clamp(std::isfinite(wanted) ? wanted : 720.0, 4.0, 720.0));
}

class Painter {
 public:
  Painter(const std::vector<Layer>& layers, const RenderRequest& req) : layers_(layers), req_(req), hdc_(req.hdc) {
    saved_ = SaveDC(hdc_);
    IntersectClipRect(hdc_, req.dest.left, req.dest.top, req.dest.right, req.dest.bottom);
    // Lines wait in a batch and are drawn a tile of the output at a time; any
    // other drawing call draws them first.
    batchLimit_ = GdiSetBatchLimit(1 << 16);
    if (req.fillBackground) {
      HBRUSH bg = CreateSolidBrush(req.bg);
      FillRect(hdc_, &req.dest, bg);
      DeleteObject(bg);
    }
    // Layers by id, for the ids that are small.
    for (const auto& l : layers)
      if (l.id < 1000000) {
        if (byId_.size() <= l.id) byId_.resize(l.id + 1, nullptr);
        if (!byId_[l.id]) byId_[l.id] = &l;
      }
  }
  ~Painter() {
    GdiSetBatchLimit(batchLimit_);
    RestoreDC(hdc_, saved_);
    for (const MadePen& m : pens_) DeleteObject(m.pen);
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // False once the request's keepGoing says stop (asked every 256 entities).
  bool Draw(const Entity& e) {
    if (++count_ % 256 == 0 && req_.keepGoing && !req_.keepGoing()) return completed_ = false;
    const Layer* layer = nullptr;
    if (e.layer < byId_.size()) layer = byId_[e.layer];
    else
      for (const auto& l : layers_)
        if (l.id == e.layer) layer = &l;
    if (e.hidden || (layer && (!layer->visible || !layer->thawed || (req_.printing && layer->noPrint)))) return true;
    COLORREF own = e.color;
    double lineWidth = e.width;
    if (e.pen >= 0) {
      if (e.pen < req_.penColorCount && req_.penColors[e.pen] != CLR_INVALID) own = req_.penColors[e.pen] & 0xFFFFFF;
      if (e.pen < req_.penWidthCount && req_.penWidths[e.pen] >= 0) lineWidth = req_.penWidths[e.pen];
    }
    COLORREF color = Resolve(e, layer, req_, own);
    if (e.type == EntityType::Text && (req_.hideParts & PAN_PARTS_TEXT)) return true;
    if ((e.parts & req_.hideParts) || (e.standIn & ~req_.hideParts)) return true;
    if (e.worldWidth) lineWidth *= req_.scale;
    int width = (req_.hideParts & PAN_PARTS_LINEWEIGHT) && !e.worldWidth ? 1 : std::max(1, int(std::lround(lineWidth)));
    SelectPen(color, width);
    if (!nullBrush_) {
      SelectObject(hdc_, GetStockObject(NULL_BRUSH));
      nullBrush_ = true;
    }
    HBRUSH fill = nullptr;
    switch (e.type) {
      case EntityType::Line:
      case EntityType::Polyline:
      case EntityType::Polygon: {
        // The point buffers are the painter's, kept from entity to entity.
        std::vector<CPanPoint>& dev = dev_;
        dev.clear();
        dev.reserve(e.points.size());
        bool near = true;
        for (const auto& p : e.points) {
          dev.push_back(req_.toDevice.Apply(p));
          near = near && Near(dev.back(), req_.dest);
        }
        if (dev.size() < 2) break;
        if (near && Dot(hdc_, dev, width, color)) break;
        if (e.type == EntityType::Polygon) {
          if (e.fill != kByLayer && !(req_.hideParts & PAN_PARTS_FILL)) {
            fill = CreateSolidBrush(Resolve(e, layer, req_, e.fill == kFillByLayer ? kByLayer : e.fill));
            SelectObject(hdc_, fill);
            nullBrush_ = false;
            // A fill whose outline is no wide in the world (a board's
            // copper) has none: it covers the pixels whose centres it holds.
            if (e.worldWidth && !(e.width > 0)) {
              SelectObject(hdc_, GetStockObject(NULL_PEN));
              pen_ = nullptr;
            }
          }
          SetPolyFillMode(hdc_, ALTERNATE);
          size_t total = 0;
          for (uint32_t c : e.rings) total += c;
          bool rings = !e.rings.empty() && total == dev.size();
          if (!e.DashPattern().dashes.empty() && !fill && !rings) {
            dev.push_back(dev.front());
            for (const auto& [piece, along] : NearPieces(dev, req_.dest)) Stroke(hdc_, Rounded(piece), e, color, req_, along);
            break;
          }
          // Each ring cut to the output's surroundings.
          std::vector<CPanPoint> cut;
          std::vector<INT> counts;
          size_t at = 0;
          for (uint32_t c : rings ? e.rings.get() : std::vector<uint32_t>{uint32_t(dev.size())}) {
            std::vector<CPanPoint> ring(dev.begin() + long(at), dev.begin() + long(at + c));
            if (!near) ring = NearRing(ring, req_.dest);
            at += c;
            if (ring.size() < 2) continue;
            cut.insert(cut.end(), ring.begin(), ring.end());
            counts.push_back(INT(ring.size()));
          }
          std::vector<POINT>& pts = pts_;
          Rounded(cut, pts);
          if (counts.empty()) break;
          if (fill && e.Content().gradient && !req_.black && GradientFillOf(e, layer, req_, pts, counts)) break;
          if (counts.size() > 1 || rings) PolyPolygon(hdc_, pts.data(), counts.data(), int(counts.size()));
          else Polygon(hdc_, pts.data(), int(pts.size()));
        } else if (near) {
          Rounded(dev, pts_);
          Stroke(hdc_, pts_, e, color, req_);
        } else {
          for (const auto& [piece, along] : NearPieces(dev, req_.dest)) Stroke(hdc_, Rounded(piece), e, color, req_, along);
        }
        break;
      }
      case EntityType::Arc: {
        if (e.points.empty() || e.radius <= 0) break;
        int segments = ArcSegments(e.sweepAngle, e.radius * req_.scale);
        std::vector<POINT> pts;
        for (int i = 0; i <= segments; ++i) {
          double a = (e.startAngle + e.sweepAngle * i / segments) * M_PI / 180;
          pts.push_back(Dev(req_.toDevice, {e.points[0].x + e.radius * std::cos(a),
                                           e.points[0].y + e.radius * std::sin(a), e.points[0].z}));
        }
        if (e.DashPattern().dashes.empty() || (req_.hideParts & PAN_PARTS_LINESTYLE))
          Polyline(hdc_, pts.data(), int(pts.size()));
        else Stroke(hdc_, pts, e, color, req_);
        break;
      }
      case EntityType::Text:
        if (!e.Text().inPicture) DrawText(e, color, req_);
        break;
      case EntityType::Image:
        if (e.Content().picture) {
          DrawPicture(e, req_);
        } else if (e.Content().image) {
          DrawImage(e, req_);
        } else if (e.points.size() >= 3) {
          // A picture not found: its frame.
          std::vector<POINT> pts = ImageOutline(e, req_.toDevice, true);
          pts.push_back(pts.front());
          Polyline(hdc_, pts.data(), int(pts.size()));
        }
        break;
      case EntityType::Viewport:
        if (const ViewportContent* vp = e.Content().viewport.get(); vp && vp->entities && e.points.size() >= 2) {
          POINT a = Dev(req_.toDevice, e.points[0]), b = Dev(req_.toDevice, e.points[1]);
          RECT clip{std::max(std::min(a.x, b.x), req_.dest.left), std::max(std::min(a.y, b.y), req_.dest.top),
                    std::min(std::max(a.x, b.x), req_.dest.right), std::min(std::max(a.y, b.y), req_.dest.bottom)};
          if (clip.right <= clip.left || clip.bottom <= clip.top) break;
          RenderRequest inner = req_;
          inner.grid = nullptr;
          inner.dest = clip;
          inner.fillBackground = false;
          inner.toDevice = vp->toPage.Then(req_.toDevice);
          CPanPoint o = vp->toPage.Apply({0, 0, 0}), x = vp->toPage.Apply({1, 0, 0});
          inner.scale = req_.scale * std::hypot(x.x - o.x, x.y - o.y);
          // A viewport fades or shows what it holds as a whole.
          inner.selected = nullptr;
          inner.dimAll = Dimmed(e, req_);
          if (!RenderEntities(*vp->entities, layers_, inner)) completed_ = false;
        }
        break;
    }
    if (fill) {
      SelectObject(hdc_, GetStockObject(NULL_BRUSH));
      nullBrush_ = true;
      DeleteObject(fill);
    }
    return true;
  }
  bool Completed() const { return completed_; }

 private:
  // One pen while the colour and width stay the same; pens are made once
  // per colour and width, as drawings switch among few of them.
  void SelectPen(COLORREF color, int width) {
    if (pen_ && color == penColor_ && width == penWidth_) return;
    HPEN next = nullptr;
    for (const MadePen& m : pens_)
      if (m.color == color && m.width == width) next = m.pen;
    if (!next) {
      if (pens_.size() >= 64) {
        // Many colours: all but the selected pen go.
        for (const MadePen& m : pens_)
          if (m.pen != pen_) DeleteObject(m.pen);
        std::erase_if(pens_, [this](const MadePen& m) { return m.pen != pen_; });
      }
      next = CreatePen(PS_SOLID, width, color);
      pens_.push_back({color, width, next});
    }
    SelectObject(hdc_, next);
    pen_ = next, penColor_ = color, penWidth_ = width;
  }

  struct MadePen {
    COLORREF color;
    int width;
    HPEN pen;
  };
  const std::vector<Layer>& layers_;
  const RenderRequest& req_;
  HDC hdc_;
  int saved_ = 0;
  DWORD batchLimit_ = 0;
  std::vector<const Layer*> byId_;
  std::vector<MadePen> pens_;
  HPEN pen_ = nullptr;
  bool nullBrush_ = false;  // the null brush is selected
  std::vector<CPanPoint> dev_;
  std::vector<POINT> pts_;
  COLORREF penColor_ = 0;
  int penWidth_ = 0;
  size_t count_ = 0;
  bool completed_ = true;
};

// A table's page: its grid lines, then the texts of the cells in view. A
// cell's text is drawn as far as its cell's size counts it; a line of it
// may run on past its cell to the right, by no more than its characters at
// kWidestAdvance text heights each.
void DrawCells(const std::vector<Entity>& entities, const CellGrid& grid, const RenderRequest& req, Painter& painter) {
  const size_t texts = std::min(grid.cells.size(), entities.size());
  for (size_t i = texts; i < entities.size(); ++i)
    if (!painter.Draw(entities[i])) return;
  CPanTransform back;
  if (texts == 0 || grid.columns <= 0 || !req.toDevice.Inverse(back)) return;
  // Texts too small to be read are left out, as their drawing would.
  if (!(CellGrid::kTextHeight * req.scale >= 1)) return;
  CPanRange view;
  for (const auto& p : {CPanPoint(req.dest.left, req.dest.top), CPanPoint(req.dest.right, req.dest.top),
                        CPanPoint(req.dest.left, req.dest.bottom), CPanPoint(req.dest.right, req.dest.bottom)})
    view.Add(back.Apply(p));
  constexpr double kWidestAdvance = 1.5;
  const double advance = kWidestAdvance * CellGrid::kTextHeight;
  const int32_t top = grid.RowAt(view.high.y), bottom = grid.RowAt(view.low.y);
  const int32_t first = grid.ColumnAt(view.low.x - advance * double(CellGrid::kMaxCellChars)),
                last = grid.ColumnAt(view.high.x);
  std::string part;
  for (int32_t r = top; r <= bottom; ++r) {
    const int64_t rowStart = int64_t(r - 1) * grid.columns;
    for (size_t i = grid.TextAtOrAfter(rowStart + first); i < texts && grid.cells[i] <= rowStart + last; ++i) {
      const Entity& e = entities[i];
      size_t widest = 0;
      const bool cut = CellGrid::Drawn(e.Text().text, part, widest);
      if (e.points.empty() || e.points[0].x + advance * double(widest) < view.low.x) continue;
      if (!cut) {
        if (!painter.Draw(e)) return;
        continue;
      }
      Entity shorter = e;
      shorter.EditText().text = std::move(part);
      if (!painter.Draw(shorter)) return;
    }
  }
}

}  // namespace

bool RenderEntities(const std::vector<Entity>& entities, const std::vector<Layer>& layers,
                    const RenderRequest& req) {
  Painter painter(layers, req);
  if (req.grid) {
    DrawCells(entities, *req.grid, req, painter);
  } else {
    for (const auto& e : entities)
      if (!painter.Draw(e)) break;
  }
  return painter.Completed();
}

}  // namespace ctlbase
