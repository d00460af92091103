// Page output: drawing on the PDF page of a print job with cairo, in device
// pixels of the printer.
#include <cairo.h>

#include <cmath>
#include <vector>

#include "internal.h"

namespace gdi {

cairo_t* DC::vectorContext() const { return job && job->pageOpen ? job->cr : nullptr; }

void vectorClip(DC& dc, cairo_t* cr) {
  if (!dc.s.clip) return;
  cairo_new_path(cr);
  for (const RECT& r : dc.s.clip->rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
}

static void setRgb(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

static uint32_t argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Sets the brush as the source; false for a hollow brush.
static bool setBrush(DC& dc, cairo_t* cr, const Brush* b) {
  if (!b || b->style == BS_NULL) return false;
  if (b->style == BS_SOLID || (b->style != BS_HATCHED && !b->pattern)) {
    setRgb(cr, brushColor(dc, *b));
    return true;
  }
  cairo_surface_t* img;
  if (b->style == BS_HATCHED) {
    img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
    int stride = cairo_image_surface_get_stride(img) / 4;
    uint32_t fg = argb(brushColor(dc, *b)), bg = dc.s.bkMode == OPAQUE ? argb(resolveColor(dc, dc.s.bkColor)) : 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = false;
        switch (b->hatch) {
          case HS_HORIZONTAL: on = y == 0; break;
          case HS_VERTICAL: on = x == 0; break;
          case HS_FDIAGONAL: on = x == y; break;
          case HS_BDIAGONAL: on = x == 7 - y; break;
          case HS_CROSS: on = x == 0 || y == 0; break;
          default: on = x == y || x == 7 - y; break;
        }
        px[y * stride + x] = on ? fg : bg;
      }
  } else {
    const Bitmap& p = *b->pattern;
    img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
    int stride = cairo_image_surface_get_stride(img) / 4;
    bool mono = p.monochrome();
    COLORREF fg = resolveColor(dc, dc.s.textColor), bg = resolveColor(dc, dc.s.bkColor);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        uint32_t v = p.get(x, y);
        px[y * stride + x] = argb(mono ? (v ? bg : fg) : p.colorOf(v));
      }
  }
  cairo_surface_mark_dirty(img);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -dc.s.brushOrg.x, -dc.s.brushOrg.y);
  cairo_pattern_set_matrix(pat, &m);
  cairo_set_source(cr, pat);
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(img);
  return true;
}

// Binary raster operations on a page: the common ones exactly, the others
// as the nearest blend.
static bool applyRop2(DC& dc, cairo_t* cr) {
  switch (dc.s.rop2) {
    case R2_NOP: return false;
    case R2_BLACK: setRgb(cr, 0); break;
    case R2_WHITE: setRgb(cr, 0xFFFFFF); break;
    case R2_NOT:
      setRgb(cr, 0xFFFFFF);
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      break;
    case R2_XORPEN:
    case R2_NOTXORPEN: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
    case R2_MASKPEN: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
    case R2_MERGEPEN: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); break;
    default: break;
  }
  return true;
}

static void pathOf(cairo_t* cr, const std::vector<Poly>& polys, const std::vector<bool>* closed, double off) {
  cairo_new_path(cr);
  for (size_t k = 0; k < polys.size(); ++k) {
    const Poly& p = polys[k];
    if (p.empty()) continue;
    cairo_move_to(cr, p[0].first + off, p[0].second + off);
    for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first + off, p[i].second + off);
    if (!closed || (*closed)[k]) cairo_close_path(cr);
  }
}

void vectorFillPolys(DC& dc, const std::vector<Poly>& polys, int fillMode, const Brush* brush) {
  cairo_t* cr = dc.vectorContext();
  if (!cr) return;
  cairo_save(cr);
  vectorClip(dc, cr);
  if (setBrush(dc, cr, brush) && applyRop2(dc, cr)) {
    pathOf(cr, polys, nullptr, 0);
    cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void vectorStrokePolys(DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const Pen* pen) {
  cairo_t* cr = dc.vectorContext();
  if (!cr || !pen || pen->kindBits() == PS_NULL) return;
  cairo_save(cr);
  vectorClip(dc, cr);
  double w = penDeviceWidth(dc, *pen);
  setRgb(cr, penColor(dc, *pen));
  if (applyRop2(dc, cr)) {
    pathOf(cr, polys, &closed, 0.5);
    cairo_set_line_width(cr, w);
    DWORD cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
    cairo_set_line_cap(cr, w <= 1.5 ? CAIRO_LINE_CAP_SQUARE
                           : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                           : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                            : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
    std::vector<double> dash;
    switch (pen->kindBits()) {
      case PS_DASH: dash = {18, 6}; break;
      case PS_DOT: dash = {3, 3}; break;
      case PS_DASHDOT: dash = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: dash = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: dash = {1, 1}; break;
      default: break;
    }
    if (!dash.empty()) {
      // One-pixel dashes are scaled with the resolution so they stay visible.
      double unit = std::max(1.0, dc.caps.dpiX / 96.0) * (w > 1.5 ? w : 1);
      for (double& d : dash) d *= unit;
      cairo_set_dash(cr, dash.data(), (int)dash.size(), 0);
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void vectorImage(DC& dc, int x, int y, int w, int h, const Bitmap& img, int xs, int ys, int ws, int hs, DWORD rop) {
  cairo_t* cr = dc.vectorContext();
  if (!cr || w == 0 || h == 0) return;
  uint32_t code = (rop >> 16) & 0xFF;
  cairo_save(cr);
  vectorClip(dc, cr);
  if (!ropUsesSource(rop)) {
    cairo_rectangle(cr, x, y, w, h);
    bool draw = true;
    switch (code) {
      case 0x00: setRgb(cr, 0); break;
      case 0xFF: setRgb(cr, 0xFFFFFF); break;
      case 0x55:
        setRgb(cr, 0xFFFFFF);
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        break;
      case 0xAA: draw = false; break;
      default:
        draw = setBrush(dc, cr, dc.s.brush.get());
        if (code == 0x5A) cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    }
    if (draw) cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  if (ws < 0) xs += ws, ws = -ws, x += w, w = -w;
  if (hs < 0) ys += hs, hs = -hs, y += h, h = -h;
  if (ws == 0 || hs == 0) {
    cairo_restore(cr);
    return;
  }
  bool invert = code == 0x33 || code == 0x11 || code == 0xBB;
  bool mono = img.monochrome();
  COLORREF fg = resolveColor(dc, dc.s.textColor), bg = resolveColor(dc, dc.s.bkColor);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ws, hs);
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int j = 0; j < hs; ++j)
    for (int i = 0; i < ws; ++i) {
      int sx = xs + i, sy = ys + j;
      uint32_t v = 0xFFFFFFFF;
      if (sx >= 0 && sy >= 0 && sx < img.width && sy < img.height) {
        uint32_t raw = img.get(sx, sy);
        COLORREF c = mono ? (raw ? bg : fg) : img.colorOf(raw);
        if (invert) c = ~c & 0xFFFFFF;
        v = argb(c);
      }
      px[j * stride + i] = v;
    }
  cairo_surface_mark_dirty(s);
  switch (code) {
    case 0x88: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
    case 0xEE:
    case 0xBB: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); break;
    case 0x66: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
    default: break;
  }
  cairo_translate(cr, x, y);
  cairo_scale(cr, (double)w / ws, (double)h / hs);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), (mono || std::abs(w) >= ws) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, ws, hs);
  cairo_fill(cr);
  cairo_surface_destroy(s);
  cairo_restore(cr);
}

}  // namespace gdi
