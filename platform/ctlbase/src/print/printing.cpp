// Printing a document page through the printer's device context: the
// printable area of the device, margins, the sheets a page needs at a scale,
// and each sheet with its header and footer texts.
#include "printing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <gdi/userdraw.h>

namespace ctlbase {
namespace {

constexpr int kMaxSheets = 10000;

// The device as the layout sees it, in device pixels: the physical page, the
// offset of the printable area in it and the printable area's size.
struct Device {
  HDC hdc = nullptr;
  double dpiX = 96, dpiY = 96;
  int physW = 0, physH = 0, offX = 0, offY = 0, resW = 0, resH = 0;
};

bool DeviceOf(const PAN_CtlPrintOptions& o, Device& d) {
  if (!o.pPrintDlg || !o.pPrintDlg->hDC) return false;
  d.hdc = o.pPrintDlg->hDC;
  d.dpiX = std::max(1, GetDeviceCaps(d.hdc, LOGPIXELSX));
  d.dpiY = std::max(1, GetDeviceCaps(d.hdc, LOGPIXELSY));
  d.resW = GetDeviceCaps(d.hdc, HORZRES);
  d.resH = GetDeviceCaps(d.hdc, VERTRES);
  d.physW = GetDeviceCaps(d.hdc, PHYSICALWIDTH);
  d.physH = GetDeviceCaps(d.hdc, PHYSICALHEIGHT);
  d.offX = GetDeviceCaps(d.hdc, PHYSICALOFFSETX);
  d.offY = GetDeviceCaps(d.hdc, PHYSICALOFFSETY);
  if (d.physW <= 0 || d.physH <= 0) d.physW = d.resW, d.physH = d.resH, d.offX = d.offY = 0;
  return d.resW > 0 && d.resH > 0;
}

double MarginUnitsPerInch(int16_t units) {
  switch (units) {
    case PAN_MARGINUNITS_MM: return 25.4;
    case PAN_MARGINUNITS_TWIPS: return 1440;
    default: return 1;  // inches
  }
}

// Device pixels per print unit.
double PixelsPerUnit(int16_t units, double dpi) {
  switch (units) {
    case PAN_PRINTUNITS_INCHES: return dpi;
    case PAN_PRINTUNITS_MM: return dpi / 25.4;
    case PAN_PRINTUNITS_TWIPS: return dpi / 1440;
    default: return 1;
  }
}

bool Finite(double v) { return std::isfinite(v); }

const char* TextOf(const PAN_CtlPrintOptions& o, int i) { return o.pszTexts[i] && *o.pszTexts[i] ? o.pszTexts[i] : nullptr; }

HFONT MakeFont(const PAN_CtlPrintOptions& o, const Device& d) {
  LOGFONTA f = o.HeaderFont;
  f.lfFaceName[sizeof f.lfFaceName - 1] = 0;
  LONG height = f.lfHeight ? f.lfHeight : -12;
  f.lfHeight = LONG(std::lround(double(height) * d.dpiY / 96));
  if (f.lfHeight == 0) f.lfHeight = -1;
  if (!f.lfFaceName[0]) std::strcpy(f.lfFaceName, "Sans");
  return CreateFontIndirectA(&f);
}

// The layout of one page: the printable rectangle left for the drawing and
// the sheets with their world ranges and device rectangles.
struct Layout {
  RECT area{};
  int header = 0, footer = 0;
  int across = 1, down = 1;
  std::vector<tagPAN_Rect> ranges;
  std::vector<RECT> rects;
};

const Page* PageOf(EngineWindow* w, int page) {
  if (!w->doc) return nullptr;
  if (page == 0) page = w->page;
  if (page < 1 || page > int(w->doc->pages.size())) return nullptr;
  return &w->doc->pages[size_t(page - 1)];
}

int Plan(EngineWindow* w, int page, const PAN_CtlPrintOptions& o, const Device& d, Layout& out) {
  const Page* p = PageOf(w, page);
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (!p) return PAN_ERR_NOPAGE;
  double perInch = MarginUnitsPerInch(o.nMarginUnits);
  double margins[4] = {o.dLeft, o.dTop, o.dRight, o.dBottom};
  for (double m : margins)
    if (!Finite(m) || m < 0) return PAN_ERR_BADPARAM;
  // The drawing's rectangle in device pixels of the printable area.
  RECT area{LONG(std::lround(o.dLeft / perInch * d.dpiX)) - d.offX, LONG(std::lround(o.dTop / perInch * d.dpiY)) - d.offY,
            d.physW - d.offX - LONG(std::lround(o.dRight / perInch * d.dpiX)),
            d.physH - d.offY - LONG(std::lround(o.dBottom / perInch * d.dpiY))};
  area.left = std::max<LONG>(area.left, 0), area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, d.resW), area.bottom = std::min<LONG>(area.bottom, d.resH);
  // Header and footer bands, one line of the header font high and a half.
  if (TextOf(o, 0) || TextOf(o, 1) || TextOf(o, 2) || TextOf(o, 3) || TextOf(o, 4) || TextOf(o, 5)) {
    LONG h = o.HeaderFont.lfHeight ? std::labs(o.HeaderFont.lfHeight) : 12;
    int band = std::max(1, int(std::lround(h * d.dpiY / 96 * 1.5)));
    if (TextOf(o, 0) || TextOf(o, 1) || TextOf(o, 2)) out.header = band;
    if (TextOf(o, 3) || TextOf(o, 4) || TextOf(o, 5)) out.footer = band;
  }
  area.top += out.header;
  area.bottom -= out.footer;
  if (area.right - area.left < 1 || area.bottom - area.top < 1) return PAN_ERR_BADPARAM;
  out.area = area;

  CPanRange range({o.Range.min.x, o.Range.min.y, 0}, {o.Range.max.x, o.Range.max.y, 0});
  bool given = Finite(o.Range.min.x) && Finite(o.Range.min.y) && Finite(o.Range.max.x) && Finite(o.Range.max.y) &&
               range.Width() > 0 && range.Height() > 0;
  if (!given) range = p->extents;
  if (range.IsEmpty() || !(range.Width() > 0 || range.Height() > 0)) return PAN_ERR_BADPARAM;
  double rw = std::max(range.Width(), 1e-9), rh = std::max(range.Height(), 1e-9);
  double aw = area.right - area.left, ah = area.bottom - area.top;
  // A view turned a quarter prints turned: the range's width runs down the
  // sheet and its height across.
  const bool turned = w->rotation == 90 || w->rotation == 270;
  auto across = [&](double wide, double high) { return turned ? high : wide; };  // device x of world sizes
  auto down = [&](double wide, double high) { return turned ? wide : high; };    // device y

  auto sheet = [&](double x0, double y0, double x1, double y1, double dx, double dy, double kx, double ky) {
    out.ranges.push_back({{x0, y0, 0}, {x1, y1, 0}});
    out.rects.push_back({LONG(std::lround(area.left + dx)), LONG(std::lround(area.top + dy)),
                         LONG(std::lround(area.left + dx + across(x1 - x0, y1 - y0) * kx)),
                         LONG(std::lround(area.top + dy + down(x1 - x0, y1 - y0) * ky))});
  };
  bool fit = !(o.dScaleDrawing > 0 && o.dScalePaper > 0 && Finite(o.dScaleDrawing) && Finite(o.dScalePaper));
  if (fit) {
    // One sheet: the range as large as the area allows, centred, and the
    // sheet the whole area, as a picture is (lines that run on for ever
    // reach its edges).
    double k = std::min(aw / across(rw, rh), ah / down(rw, rh));
    const double gw = (turned ? ah : aw) / k - rw, gh = (turned ? aw : ah) / k - rh;  // the world it gains
    sheet(range.low.x - gw / 2, range.low.y - gh / 2, range.high.x + gw / 2, range.high.y + gh / 2, 0, 0, k, k);
    return PAN_ERR_NONE;
  }
  double factor = o.dScalePaper / o.dScaleDrawing;
  double kx = factor * PixelsPerUnit(o.nUnits, d.dpiX), ky = factor * PixelsPerUnit(o.nUnits, d.dpiY);
  if (!(kx > 0 && ky > 0 && Finite(kx) && Finite(ky))) return PAN_ERR_BADPARAM;
  // The world size one sheet holds, along the range's x and y.
  double sw = turned ? ah / ky : aw / kx, sh = turned ? aw / kx : ah / ky;
  double columns = std::ceil(rw / sw - 1e-9), rows = std::ceil(rh / sh - 1e-9);
  if (!(columns >= 1)) columns = 1;
  if (!(rows >= 1)) rows = 1;
  if (columns * rows > kMaxSheets) return PAN_ERR_BADPARAM;
  out.across = int(across(columns, rows)), out.down = int(down(columns, rows));
  // A page on one sheet goes where the alignment puts it: at the offsets, or
  // centred; more sheets start at the area's corner.
  double dx = 0, dy = 0;
  if (out.across == 1 && out.down == 1) {
    const double pw = across(rw, rh) * kx, ph = down(rw, rh) * ky;  // the page on the sheet
    if (o.nAlignment == 0) {
      dx = std::clamp(o.dOffsetX * PixelsPerUnit(o.nUnits, d.dpiX), 0.0, std::max(0.0, aw - pw));
      dy = std::clamp(o.dOffsetY * PixelsPerUnit(o.nUnits, d.dpiY), 0.0, std::max(0.0, ah - ph));
      if (!Finite(dx)) dx = 0;
      if (!Finite(dy)) dy = 0;
    } else {
      dx = (aw - pw) / 2, dy = (ah - ph) / 2;
    }
  }
  for (int j = 0; j < int(rows); ++j)
    for (int i = 0; i < int(columns); ++i) {
      double x0 = range.low.x + i * sw, x1 = std::min(range.high.x, x0 + sw);
      double y1 = range.high.y - j * sh, y0 = std::max(range.low.y, y1 - sh);
      sheet(x0, y0, x1, y1, dx, dy, kx, ky);
    }
  return PAN_ERR_NONE;
}

// Hands the layout over in the record; blocks the record held go first.
int Fill(const Layout& l, PAN_CtlPrintOptions& o) {
  size_t n = (o.dwFlags & PAN_PRINT_FIRSTSHEET) ? 1 : l.ranges.size();
  HGLOBAL ranges = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * sizeof(tagPAN_Rect));
  HGLOBAL rects = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * sizeof(RECT));
  void* a = ranges ? GlobalLock(ranges) : nullptr;
  void* b = rects ? GlobalLock(rects) : nullptr;
  if (!a || !b) {
    if (a) GlobalUnlock(ranges);
    if (b) GlobalUnlock(rects);
    if (ranges) GlobalFree(ranges);
    if (rects) GlobalFree(rects);
    return PAN_ERR_BADPARAM;
  }
  std::memcpy(a, l.ranges.data(), n * sizeof(tagPAN_Rect));
  std::memcpy(b, l.rects.data(), n * sizeof(RECT));
  GlobalUnlock(ranges);
  GlobalUnlock(rects);
  if (o.hSheetRanges && GlobalFlags(o.hSheetRanges) != GMEM_INVALID_HANDLE) GlobalFree(o.hSheetRanges);
  if (o.hSheetRects && GlobalFlags(o.hSheetRects) != GMEM_INVALID_HANDLE) GlobalFree(o.hSheetRects);
  o.hSheetRanges = ranges;
  o.hSheetRects = rects;
  o.nSheets = int32_t(n);
  o.nAcross = int16_t(l.across);
  o.nDown = int16_t(l.down);
  o.nHeaderFloor = l.header;
  o.nFooterFloor = l.footer;
  return PAN_ERR_NONE;
}

void Texts(const PAN_CtlPrintOptions& o, const Device& d, const Layout& l) {
  HFONT font = MakeFont(o, d);
  HGDIOBJ old = font ? SelectObject(d.hdc, font) : nullptr;
  SetBkMode(d.hdc, TRANSPARENT);
  SetTextColor(d.hdc, 0);
  RECT header{l.area.left, l.area.top - l.header, l.area.right, l.area.top};
  RECT footer{l.area.left, l.area.bottom, l.area.right, l.area.bottom + l.footer};
  const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < 6; ++i) {
    const char* text = TextOf(o, i);
    if (!text) continue;
    RECT r = i < 3 ? header : footer;
    DrawTextA(d.hdc, text, -1, &r, align[i % 3] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (old) SelectObject(d.hdc, old);
  if (font) DeleteObject(font);
}

}  // namespace

int ValidateMargins(EngineWindow* w, PAN_CtlPrintOptions& o) {
  (void)w;
  Device d;
  if (!DeviceOf(o, d)) return PAN_ERR_BADPARAM;
  double perInch = MarginUnitsPerInch(o.nMarginUnits);
  double* m[4] = {&o.dLeft, &o.dTop, &o.dRight, &o.dBottom};
  for (double* v : m)
    if (!Finite(*v) || *v < 0) *v = 0;
  // Least margins: the printer's unprintable border, unless the caller
  // allows margins inside it.
  bool any = (o.dwFlags & PAN_PRINT_IGNOREMIN) != 0;
  double minL = any ? 0 : d.offX, minT = any ? 0 : d.offY;
  double minR = any ? 0 : std::max(0, d.physW - d.offX - d.resW), minB = any ? 0 : std::max(0, d.physH - d.offY - d.resH);
  auto clampPair = [&](double& lo, double& hi, double minLo, double minHi, double dpi, int phys) {
    double a = lo / perInch * dpi, b = hi / perInch * dpi;
    a = std::clamp(a, minLo, std::max(minLo, phys - minHi - 1));
    b = std::clamp(b, minHi, std::max(minHi, phys - a - 1));
    lo = a / dpi * perInch, hi = b / dpi * perInch;
  };
  clampPair(o.dLeft, o.dRight, minL, minR, d.dpiX, d.physW);
  clampPair(o.dTop, o.dBottom, minT, minB, d.dpiY, d.physH);
  return PAN_ERR_NONE;
}

int LayOutSheets(EngineWindow* w, int page, PAN_CtlPrintOptions& o) {
  Device d;
  if (!DeviceOf(o, d)) return PAN_ERR_BADPARAM;
  Layout l;
  int error = Plan(w, page, o, d, l);
  return error ? error : Fill(l, o);
}

int PrintPage(EngineWindow* w, int page, PAN_CtlPrintOptions& o) {
  Device d;
  if (!DeviceOf(o, d)) return PAN_ERR_BADPARAM;
  Layout l;
  int error = Plan(w, page, o, d, l);
  if (error) return error;
  error = Fill(l, o);
  if (error) return error;
  const Page* p = PageOf(w, page);
  // The engine's own print job unless the caller has started one.
  DOCINFOA di{};
  di.cbSize = sizeof di;
  std::string name = w->path.substr(w->path.find_last_of('/') == std::string::npos ? 0 : w->path.find_last_of('/') + 1);
  di.lpszDocName = name.c_str();
  bool ownJob = StartDocA(d.hdc, &di) > 0;
  size_t sheets = size_t(o.nSheets);
  bool ok = true;
  for (size_t i = 0; i < sheets && ok; ++i) {
    if (StartPage(d.hdc) <= 0) {
      ok = false;
      break;
    }
    RenderRequest req;
    req.hdc = d.hdc;
    req.dest = l.rects[i];
    CPanRange range({l.ranges[i].min.x, l.ranges[i].min.y, 0}, {l.ranges[i].max.x, l.ranges[i].max.y, 0});
    req.toDevice = ViewMapping(range, w->rotation, w->flip, req.dest, RowsDown(w));
    req.rowsDown = RowsDown(w);
    CPanPoint a = req.toDevice.Apply({0, 0, 0}), b = req.toDevice.Apply({1, 0, 0});
    req.scale = std::hypot(b.x - a.x, b.y - a.y);
    req.fg = w->fg;
    req.bg = w->bg;
    req.fillBackground = (o.dwFlags & PAN_PRINT_OPAQUE) != 0;
    req.black = (w->modes[0] & PAN_MODE_BLACK) != 0;
    req.printing = true;
    req.endPixels = false;  // a page: square line ends
    req.baseFont = w->baseFont.lfFaceName[0] ? &w->baseFont : nullptr;
    req.hideParts = w->options[6];
    req.grid = TableGridOf(w->doc.get(), p->entities);
    if (!RenderEntities(p->entities, p->layers, req)) ok = false;
    Texts(o, d, l);
    if (EndPage(d.hdc) <= 0) ok = false;
  }
  if (ownJob) {
    if (ok) EndDoc(d.hdc);
    else AbortDoc(d.hdc);
  }
  return ok ? PAN_ERR_NONE : PAN_ERR_PRINTFAILED;
}

}  // namespace ctlbase
