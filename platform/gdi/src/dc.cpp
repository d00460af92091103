// Device contexts: creation, attributes, saved states, coordinate spaces,
// object selection, clipping and device capabilities.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "internal.h"

namespace gdi {

// Implements device contexts: an HDC leads to a shared DC object whose current settings sit in the
// DcState `s`, with SaveDC and RestoreDC keeping copies on the stack `saved`. Setters find the DC,
// pass the call to the recorder `rec` where there is one, and then change `s`. Logical coordinates
// become surface coordinates through xformOf, and clipRects reduces a drawing area to the surface,
// the visible region and the selected clip. Current and saved states each count in the
// selectedCount of the bitmap they hold, so code that drops a state, as this destructor does, has
// to take its count back.
DC::~DC() {
  if (s.bitmap) --s.bitmap->selectedCount;
  for (auto& st : saved)
    if (st.bitmap) --st.bitmap->selectedCount;
}

// The DC types that draw onto pixels directly; printer, information and metafile DCs answer false.
bool DC::raster() const { return type == DcType::Memory || type == DcType::Display || type == DcType::Window; }

std::shared_ptr<DC> dcOf(HDC hdc) { return lookupAs<DC>(hdc, Kind::DC); }

// One shared record, built on first use. New DCs copy it, so a later change does not reach DCs
// that already exist.
static DeviceCaps& screenCapsMutable() {
  static DeviceCaps caps;
  return caps;
}
const DeviceCaps& screenCaps() { return screenCapsMutable(); }

std::shared_ptr<Bitmap> screenSurface() {
  static std::shared_ptr<Bitmap> screen;
  const auto& caps = screenCaps();
  // Rebuilds the surface when the screen size has changed. The new one starts zeroed and the
  // earlier picture is not carried over; holders of the earlier pointer keep that bitmap alive.
  if (!screen || screen->width != caps.width || screen->height != caps.height) {
    screen = make<Bitmap>();
    screen->allocate(caps.width, caps.height, 32, false, false);
    // The cast widens the product before it is formed, so a large screen does not overflow int.
    std::memset(screen->bits, 0, (size_t)screen->stride * screen->height);
    registerObject(screen);
    // SelectObject lets stock bitmaps be selected into several DCs at once; without this mark the
    // screen could be in one only.
    screen->stock = true;
  }
  return screen;
}

// Puts a DC back to its defaults. The count of the held bitmap is taken off first, because
// assigning a fresh DcState drops the pointer to it.
void resetState(DC& dc) {
  if (dc.s.bitmap) --dc.s.bitmap->selectedCount;
  dc.s = DcState();
  dc.s.pen = std::static_pointer_cast<Pen>(stockObject(BLACK_PEN));
  dc.s.brush = std::static_pointer_cast<Brush>(stockObject(WHITE_BRUSH));
  dc.s.font = std::static_pointer_cast<Font>(stockObject(SYSTEM_FONT));
  dc.s.palette = std::static_pointer_cast<Palette>(stockObject(DEFAULT_PALETTE));
  // A memory DC holds a bitmap from the start. SelectObject and deviceArea use that pointer
  // without a null test, so this must stay true.
  if (dc.type == DcType::Memory) {
    dc.s.bitmap = stockBitmap();
    ++dc.s.bitmap->selectedCount;
  }
}

// The type is set before resetState, which looks at it to decide whether a bitmap is needed. The
// handle that creators return is read after registerObject.
std::shared_ptr<DC> newDC(DcType type) {
  auto dc = make<DC>();
  dc->type = type;
  dc->caps = screenCaps();
  if (type == DcType::Meta || type == DcType::EnhMeta) dc->caps.tech = DT_METAFILE;
  resetState(*dc);
  registerObject(dc);
  return dc;
}

COLORREF resolveColor(const DC& dc, COLORREF c) {
  // A top byte of 1 marks a palette index in the low 16 bits: 0x01000005 is entry 5 of the
  // selected palette. An index past the end gives black.
  if ((c >> 24) == 1 && dc.s.palette) {
    UINT i = c & 0xFFFF;
    if (i < dc.s.palette->entries.size()) {
      auto& e = dc.s.palette->entries[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return 0;
  }
  return rgbOnly(c);
}

// Builds the map from logical to surface units, scale then shift. With a window extent of 1000,
// viewport extent of 500, window origin 100 and viewport origin 20, sx is 0.5 and tx is 20 - 50 =
// -30, so logical 300 lands on 120. A zero window extent counts as scale 1 instead of dividing by
// zero.
Xform xformOf(const DcState& s) {
  Xform x;
  x.sx = s.wExt.cx ? (double)s.vExt.cx / s.wExt.cx : 1;
  x.sy = s.wExt.cy ? (double)s.vExt.cy / s.wExt.cy : 1;
  x.tx = s.vOrg.x - s.wOrg.x * x.sx;
  x.ty = s.vOrg.y - s.wOrg.y * x.sy;
  // The placement comes after the mapping and scales the shift too. These lines must follow the
  // computation of tx and ty, which needs the scale without placement.
  x.sx *= s.placeSx, x.tx = x.tx * s.placeSx + s.placeTx;
  x.sy *= s.placeSy, x.ty = x.ty * s.placeSy + s.placeTy;
  return x;
}

// Makes both axes of MM_ISOTROPIC equally large by shrinking the viewport extent of the axis with
// the larger scale, keeping its sign. Window 100 by 100 with viewport 200 by -300 has scales 2 and
// 3, so the viewport becomes 200 by -200.
void fixIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC || !s.wExt.cx || !s.wExt.cy) return;
  double xs = std::fabs((double)s.vExt.cx / s.wExt.cx), ys = std::fabs((double)s.vExt.cy / s.wExt.cy);
  if (xs < ys)
    s.vExt.cy = (LONG)std::lround((s.vExt.cy < 0 ? -1 : 1) * std::fabs((double)s.wExt.cy) * xs);
  else if (ys < xs)
    s.vExt.cx = (LONG)std::lround((s.vExt.cx < 0 ? -1 : 1) * std::fabs((double)s.wExt.cx) * ys);
}

void setMapModeExtents(DC& dc, int mode) {
  auto& s = dc.s;
  // Logical units per inch for the fixed modes; 0 means the mode has no fixed scale.
  int upi = 0;
  switch (mode) {
    case MM_LOMETRIC: upi = 254; break;
    case MM_HIMETRIC: upi = 2540; break;
    case MM_LOENGLISH: upi = 100; break;
    case MM_HIENGLISH: upi = 1000; break;
    case MM_TWIPS: upi = 1440; break;
    case MM_TEXT:
      s.wExt = {1, 1};
      s.vExt = {1, 1};
      break;
    case MM_ISOTROPIC:
      // Tests the mode being left, so it must run before s.mapMode is overwritten. Coming from
      // another mode than MM_TEXT, the extents already set are kept.
      if (s.mapMode == MM_TEXT) s.wExt = {1, 1}, s.vExt = {1, 1};
      break;
    default: break;
  }
  if (upi) {
    // One inch of logical units maps to one inch of pixels, with y pointing up: in MM_LOENGLISH at
    // 96 dpi, 100 units across are 96 pixels and 100 units of y go 96 pixels upward.
    s.wExt = {upi, upi};
    s.vExt = {dc.caps.dpiX, -dc.caps.dpiY};
  }
  s.mapMode = mode;
  // Must follow the assignment above, since fixIsotropic does nothing unless s.mapMode is already
  // MM_ISOTROPIC.
  fixIsotropic(s);
}

// The rectangle that clipping starts from when no clip is selected, in the units in which the clip
// is stored.
static RECT deviceArea(const DC& dc) {
  if (dc.preview && dc.visible) return dc.visible->box();
  switch (dc.type) {
    case DcType::Memory: return {0, 0, dc.s.bitmap->width, dc.s.bitmap->height};
    case DcType::Window:
    case DcType::Display: {
      if (dc.visible) {
        RECT b = dc.visible->box();
        // The visible region is in surface coordinates while the clip counts from the DC's origin,
        // so the origin is taken off here.
        return {b.left - dc.origin.x, b.top - dc.origin.y, b.right - dc.origin.x, b.bottom - dc.origin.y};
      }
      return {0, 0, dc.surface ? dc.surface->width : 0, dc.surface ? dc.surface->height : 0};
    }
    case DcType::Printer:
    case DcType::Info: return {0, 0, dc.caps.width, dc.caps.height};
    // Metafile DCs have no surface, so they get an area so wide that it hardly limits anything,
    // yet small enough that its width and height still fit in an int.
    default: return {-(1 << 26), -(1 << 26), 1 << 26, 1 << 26};
  }
}

// Gives the rectangles that drawing within `bounds` may touch, in surface coordinates. A DC
// without a target gives none.
std::vector<RECT> clipRects(const DC& dc, const RECT& bounds) {
  auto t = dc.target();
  std::vector<RECT> out;
  if (!t) return out;
  LONG l = std::max<LONG>(0, bounds.left), top = std::max<LONG>(0, bounds.top);
  LONG r = std::min<LONG>(t->width, bounds.right), b = std::min<LONG>(t->height, bounds.bottom);
  // Bounds wholly off the surface touch nothing (a region would swap them).
  if (l >= r || top >= b) return out;
  Rgn area = Rgn::rect(l, top, r, b);
  if (dc.visible) area = Rgn::combine(area, *dc.visible, RGN_AND);
  if (dc.s.clip) {
    // Works on a copy, because moving the stored clip by the origin would shift it again on the
    // next call.
    Rgn c = *dc.s.clip;
    c.offset(dc.origin.x, dc.origin.y);
    area = Rgn::combine(area, c, RGN_AND);
  }
  return area.rects();
}

}  // namespace gdi

using namespace gdi;


// ------------------------------------------------------------ creation
HDC CreateCompatibleDC(HDC hdc) {
  GDI_LOCK;
  auto ref = hdc ? dcOf(hdc) : nullptr;
  // A null handle is allowed and means the screen, whose caps newDC has already copied; a handle
  // that is not a DC is an error.
  if (hdc && !ref) return nullptr;
  auto dc = newDC(DcType::Memory);
  if (ref) {
    dc->caps = ref->caps;
    // The result draws into a bitmap, so it must not report itself as a metafile device.
    if (dc->caps.tech == DT_METAFILE) dc->caps = screenCaps();
  }
  return (HDC)dc->handle;
}

BOOL DeleteDC(HDC hdc) {
  // The DC (and the bitmap it may hold last) goes after the lock is let go.
  std::shared_ptr<DC> dc;
  GDI_LOCK;
  dc = dcOf(hdc);
  if (!dc) return FALSE;
  endDeferral(*dc);
  // AbortDoc finds the DC by its handle, so an unfinished print job has to end before the handle
  // is unregistered.
  if (dc->job) AbortDoc(hdc);
  unregisterObject(hdc);
  return TRUE;
}

BOOL CancelDC(HDC hdc) {
  GDI_LOCK;
  // Cancels nothing; the answer only tells whether the handle is a DC.
  return dcOf(hdc) != nullptr;
}

int SaveDC(HDC hdc) {
  DC_STATE_OR(0);
  if (dc->rec) dc->rec->saveDC();
  dc->saved.push_back(dc->s);
  // The saved copy holds the bitmap as well, so it counts separately. This keeps the bitmap from
  // being selected elsewhere while a saved state could bring it back.
  if (dc->s.bitmap) ++dc->s.bitmap->selectedCount;
  // The depth is also the level that RestoreDC accepts: the first save answers 1.
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC hdc, int level) {
  DC_STATE_OR(FALSE);
  int n = (int)dc->saved.size();
  // Positive levels count from the bottom and negative ones from the top: with three saved states,
  // -1 is 3, -3 is 1 and 2 stays 2. Level 0 gives 0 or n + 1 in neither form and is refused by the
  // range test.
  int target = level < 0 ? n + level + 1 : level;
  if (target < 1 || target > n) return FALSE;
  // Records hold the relative form (-1 the last saved state): readers of
  // enhanced metafiles accept nothing else.
  if (dc->rec) dc->rec->restoreDC(target - n - 1);
  // Drops the states saved after the target, along with their bitmap counts.
  while ((int)dc->saved.size() > target) {
    if (dc->saved.back().bitmap) --dc->saved.back().bitmap->selectedCount;
    dc->saved.pop_back();
  }
  // Takes off the count of the state being replaced. The restored state brings the count it had on
  // the stack, so nothing is added after the copy.
  if (dc->s.bitmap) --dc->s.bitmap->selectedCount;
  dc->s = dc->saved.back();
  dc->saved.pop_back();
  return TRUE;
}

// Answers from the caps copied into the DC when it was created. An unknown index gives 0, which
// cannot be told from a real 0.
int GetDeviceCaps(HDC hdc, int index) {
  DC_STATE_OR(0);
  const auto& c = dc->caps;
  bool printer = c.tech == DT_RASPRINTER;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return c.tech;
    // Pixels to millimetres through the resolution: 960 pixels at 96 dpi are 254 mm.
    case HORZSIZE: return (int)std::lround(c.width * 25.4 / c.dpiX);
    case VERTSIZE: return (int)std::lround(c.height * 25.4 / c.dpiY);
    case HORZRES: return c.width;
    case VERTRES: return c.height;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMMARKERS:
    case NUMFONTS: return 0;
    // 8 bits per pixel answer 256 colours; deeper devices answer -1 because the number is not
    // meant to be counted.
    case NUMCOLORS: return c.bitsPixel <= 8 ? 1 << c.bitsPixel : -1;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
             RC_STRETCHDIB | (c.bitsPixel <= 8 ? RC_PALETTE : 0);
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return c.dpiX;
    case LOGPIXELSY: return c.dpiY;
    case SIZEPALETTE: return c.bitsPixel <= 8 ? 1 << c.bitsPixel : 0;
    case NUMRESERVED: return c.bitsPixel <= 8 ? 20 : 0;
    case COLORRES: return 24;
    // Paper size and margins apply to printers only, so other devices answer 0.
    case PHYSICALWIDTH: return printer ? c.physWidth : 0;
    case PHYSICALHEIGHT: return printer ? c.physHeight : 0;
    case PHYSICALOFFSETX: return printer ? c.offsetX : 0;
    case PHYSICALOFFSETY: return printer ? c.offsetY : 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    case VREFRESH: return printer ? 0 : 60;
    case DESKTOPHORZRES: return c.width;
    case DESKTOPVERTRES: return c.height;
    case BLTALIGNMENT: return 0;
    default: return 0;
  }
}

// ------------------------------------------------------------ attributes
namespace {

// Sets one attribute of the DC state after an optional validity test,
// records it on metafile DCs and answers the previous value.
template <class T, class V>
T setAttr(HDC hdc, T DcState::*field, T v, T fail, V valid, void (Recorder::*rec)(T)) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  // A bad handle and a refused value end here alike, before the recorder or the state is touched.
  if (!dc || !valid(v)) return fail;
  T old = dc->s.*field;
  // rec is null for attributes that have no recorder call, such as the arc direction.
  if (rec && dc->rec) ((*dc->rec).*rec)(v);
  dc->s.*field = v;
  return old;
}

template <class T>
T getAttr(HDC hdc, T DcState::*field, T fail) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  return dc ? dc->s.*field : fail;
}

template <class T>
BOOL getPair(HDC hdc, T DcState::*field, T* out) {
  DC_STATE_OR(FALSE);
  // A null `out` is allowed and still counts as success.
  if (out) *out = dc->s.*field;
  return TRUE;
}

const auto any = [](auto) { return true; };
// Builds a range test with both ends included, so it relies on the constants of a mode being
// consecutive.
const auto between = [](int lo, int hi) { return [lo, hi](int v) { return v >= lo && v <= hi; }; };

}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF c) { return setAttr(hdc, &DcState::bkColor, c, CLR_INVALID, any, &Recorder::setBkColor); }
COLORREF GetBkColor(HDC hdc) { return getAttr(hdc, &DcState::bkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return setAttr(hdc, &DcState::textColor, c, CLR_INVALID, any, &Recorder::setTextColor);
}
COLORREF GetTextColor(HDC hdc) { return getAttr(hdc, &DcState::textColor, CLR_INVALID); }
int SetBkMode(HDC hdc, int m) { return setAttr(hdc, &DcState::bkMode, m, 0, between(TRANSPARENT, OPAQUE), &Recorder::setBkMode); }
int GetBkMode(HDC hdc) { return getAttr(hdc, &DcState::bkMode, 0); }
int SetROP2(HDC hdc, int r) { return setAttr(hdc, &DcState::rop2, r, 0, between(R2_BLACK, R2_WHITE), &Recorder::setROP2); }
int GetROP2(HDC hdc) { return getAttr(hdc, &DcState::rop2, 0); }
int SetStretchBltMode(HDC hdc, int m) {
  return setAttr(hdc, &DcState::stretchMode, m, 0, between(BLACKONWHITE, HALFTONE), &Recorder::setStretchBltMode);
}
int GetStretchBltMode(HDC hdc) { return getAttr(hdc, &DcState::stretchMode, 0); }
int SetPolyFillMode(HDC hdc, int m) {
  return setAttr(hdc, &DcState::fillMode, m, 0, between(ALTERNATE, WINDING), &Recorder::setPolyFillMode);
}
int GetPolyFillMode(HDC hdc) { return getAttr(hdc, &DcState::fillMode, 0); }
UINT SetTextAlign(HDC hdc, UINT a) { return setAttr(hdc, &DcState::textAlign, a, GDI_ERROR, any, &Recorder::setTextAlign); }
UINT GetTextAlign(HDC hdc) { return getAttr(hdc, &DcState::textAlign, (UINT)GDI_ERROR); }
int SetTextCharacterExtra(HDC hdc, int e) {
  // The cast keeps the failure value the same type as the field, which template deduction demands:
  // the bare literal is unsigned. 0 is an ordinary spacing and so cannot signal failure.
  return setAttr(hdc, &DcState::charExtra, e, (int)0x80000000, any, &Recorder::setTextCharExtra);
}
int GetTextCharacterExtra(HDC hdc) { return getAttr(hdc, &DcState::charExtra, (int)0x80000000); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DC_STATE_OR(FALSE);
  // The previous origin is copied out before the new one is stored. This does not go through
  // setAttr because the recorder call takes two numbers.
  if (old) *old = dc->s.brushOrg;
  if (dc->rec) dc->rec->setBrushOrg(x, y);
  dc->s.brushOrg = {x, y};
  return TRUE;
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT pt) { return getPair(hdc, &DcState::brushOrg, pt); }
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) { return getPair(hdc, &DcState::cur, pt); }
int SetArcDirection(HDC hdc, int d) {
  // The cast is needed because a bare nullptr does not match the member pointer parameter during
  // deduction.
  return setAttr(hdc, &DcState::arcDir, d, 0, between(AD_COUNTERCLOCKWISE, AD_CLOCKWISE), (void (Recorder::*)(int)) nullptr);
}
int GetArcDirection(HDC hdc) { return getAttr(hdc, &DcState::arcDir, 0); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  return setAttr(hdc, &DcState::dcBrushColor, c, CLR_INVALID, any, (void (Recorder::*)(COLORREF)) nullptr);
}
COLORREF GetDCBrushColor(HDC hdc) { return getAttr(hdc, &DcState::dcBrushColor, CLR_INVALID); }
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  return setAttr(hdc, &DcState::dcPenColor, c, CLR_INVALID, any, (void (Recorder::*)(COLORREF)) nullptr);
}
COLORREF GetDCPenColor(HDC hdc) { return getAttr(hdc, &DcState::dcPenColor, CLR_INVALID); }
int SetGraphicsMode(HDC hdc, int m) {
  return setAttr(hdc, &DcState::graphicsMode, m, 0, between(GM_COMPATIBLE, GM_ADVANCED), (void (Recorder::*)(int)) nullptr);
}
int GetGraphicsMode(HDC hdc) { return getAttr(hdc, &DcState::graphicsMode, 0); }
DWORD SetMapperFlags(HDC hdc, DWORD f) {
  return setAttr(hdc, &DcState::mapperFlags, f, (DWORD)GDI_ERROR, any, (void (Recorder::*)(DWORD)) nullptr);
}

// ------------------------------------------------------------ coordinates
int SetMapMode(HDC hdc, int mode) {
  DC_STATE_OR(0);
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  // Read before setMapModeExtents, which overwrites the mode along with the extents.
  int old = dc->s.mapMode;
  if (dc->rec) dc->rec->setMapMode(mode);
  setMapModeExtents(*dc, mode);
  return old;
}
int GetMapMode(HDC hdc) {
  DC_STATE_OR(0);
  return dc->s.mapMode;
}
namespace {

// Sets or moves an origin, recording it on metafile DCs.
BOOL setOrigin(HDC hdc, POINT DcState::*field, int x, int y, bool offset, LPPOINT old,
               void (Recorder::*rec)(int, int)) {
  DC_STATE_OR(FALSE);
  if (old) *old = dc->s.*field;
  if (dc->rec) ((*dc->rec).*rec)(x, y);
  POINT& p = dc->s.*field;
  // An offset adds to the present origin, while a plain set replaces it. The recorder got the
  // caller's numbers unchanged, so offsets are recorded as distances.
  p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setOrigin(hdc, &DcState::wOrg, x, y, false, old, &Recorder::setWindowOrg);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setOrigin(hdc, &DcState::vOrg, x, y, false, old, &Recorder::setViewportOrg);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return setOrigin(hdc, &DcState::wOrg, dx, dy, true, old, &Recorder::offsetWindowOrg);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return setOrigin(hdc, &DcState::vOrg, dx, dy, true, old, &Recorder::offsetViewportOrg);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) { return getPair(hdc, &DcState::wOrg, pt); }
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) { return getPair(hdc, &DcState::vOrg, pt); }
BOOL GetWindowExtEx(HDC hdc, LPSIZE sz) { return getPair(hdc, &DcState::wExt, sz); }
BOOL GetViewportExtEx(HDC hdc, LPSIZE sz) { return getPair(hdc, &DcState::vExt, sz); }
static bool scalable(const DC& dc) { return dc.s.mapMode == MM_ISOTROPIC || dc.s.mapMode == MM_ANISOTROPIC; }
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  DC_STATE_OR(FALSE);
  if (old) *old = dc->s.wExt;
  if (dc->rec) dc->rec->setWindowExt(x, y);
  // In the fixed modes the call succeeds but leaves the extents alone, since the mode itself
  // dictates them. A DC of type Meta takes them in any mode.
  if (!scalable(*dc) && dc->type != DcType::Meta) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->s.wExt = {x, y};
  // In isotropic mode a new window extent can shrink the viewport extent too, so setting the
  // window extent first and the viewport extent second gives the expected fit.
  fixIsotropic(dc->s);
  return TRUE;
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  DC_STATE_OR(FALSE);
  if (old) *old = dc->s.vExt;
  if (dc->rec) dc->rec->setViewportExt(x, y);
  if (!scalable(*dc) && dc->type != DcType::Meta) return TRUE;
  // A zero viewport extent would make the scale 0, and DPtoLP divides by the scale.
  if (x == 0 || y == 0) return FALSE;
  dc->s.vExt = {x, y};
  // What is stored may differ from what was asked: with a window of 100 by 100, a viewport of 300
  // by 200 becomes 200 by 200.
  fixIsotropic(dc->s);
  return TRUE;
}
// An extent times num / den, in 64 bits; false when that is no extent.
static bool scaledExtent(LONG ext, int num, int den, LONG& out) {
  if (!den) return false;
  // Multiplying before dividing keeps the precision, as in 100 * 3 / 2 = 150, and the product of
  // two 32-bit values fits in 64 bits. The quotient is cut toward zero, so 1 * 1 / 2 is 0 and is
  // refused.
  const int64_t v = (int64_t)ext * num / den;
  if (v == 0 || v < INT32_MIN || v > INT32_MAX) return false;
  out = (LONG)v;
  return true;
}

BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old) {
  DC_STATE_OR(FALSE);
  if (old) *old = dc->s.wExt;
  if (dc->rec) dc->rec->scaleWindowExt(xn, xd, yn, yd);
  if (!scalable(*dc)) return TRUE;
  SIZE e;
  // Both axes are worked out in `e` first, so a failure on one leaves the stored extent as it was
  // on both.
  if (!scaledExtent(dc->s.wExt.cx, xn, xd, e.cx) || !scaledExtent(dc->s.wExt.cy, yn, yd, e.cy)) return FALSE;
  dc->s.wExt = e;
  fixIsotropic(dc->s);
  return TRUE;
}
BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old) {
  DC_STATE_OR(FALSE);
  if (old) *old = dc->s.vExt;
  if (dc->rec) dc->rec->scaleViewportExt(xn, xd, yn, yd);
  if (!scalable(*dc)) return TRUE;
  SIZE e;
  if (!scaledExtent(dc->s.vExt.cx, xn, xd, e.cx) || !scaledExtent(dc->s.vExt.cy, yn, yd, e.cy)) return FALSE;
  dc->s.vExt = e;
  fixIsotropic(dc->s);
  return TRUE;
}
// Logical to device units: on a preview DC the device is the printer, not
// the surface the page is drawn on.
static Xform deviceXform(const DC& dc) {
  Xform x = xformOf(dc.s);
  // Takes the preview placement out again. With a scale of 0.5 and a shift of 10, printer unit 200
  // lies at surface 110, and (110 - 10) / 0.5 gives 200 back.
  if (dc.preview) {
    x.sx /= dc.previewSx, x.tx = (x.tx - dc.previewTx) / dc.previewSx;
    x.sy /= dc.previewSy, x.ty = (x.ty - dc.previewTy) / dc.previewSy;
  }
  return x;
}

// A region of device units as the surface units clipping works in.
static Rgn deviceToSurface(const DC& dc, const Rgn& r) {
  if (!dc.preview) return r;
  Rgn out;
  // Converts one rectangle at a time and joins the parts. Edges are rounded instead of widths, so
  // rectangles that shared an edge still share it afterwards.
  for (const RECT& rc : r.rects()) {
    Rgn part = Rgn::rect((int)std::lround(rc.left * dc.previewSx + dc.previewTx),
                         (int)std::lround(rc.top * dc.previewSy + dc.previewTy),
                         (int)std::lround(rc.right * dc.previewSx + dc.previewTx),
                         (int)std::lround(rc.bottom * dc.previewSy + dc.previewTy));
    out = out.empty() ? part : Rgn::combine(out, part, RGN_OR);
  }
  return out;
}

// The inverse of deviceToSurface, though not an exact one: at scale 0.25 with no shift, device
// edge 101 rounds to surface 25, which comes back as 100.
static Rgn surfaceToDevice(const DC& dc, const Rgn& r) {
  if (!dc.preview) return r;
  Rgn out;
  for (const RECT& rc : r.rects()) {
    Rgn part = Rgn::rect((int)std::lround((rc.left - dc.previewTx) / dc.previewSx),
                         (int)std::lround((rc.top - dc.previewTy) / dc.previewSy),
                         (int)std::lround((rc.right - dc.previewTx) / dc.previewSx),
                         (int)std::lround((rc.bottom - dc.previewTy) / dc.previewSy));
    out = out.empty() ? part : Rgn::combine(out, part, RGN_OR);
  }
  return out;
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
  DC_STATE_OR(FALSE);
  if (!pts || count < 0) return FALSE;
  // Uses deviceXform, not xformOf, so that on a preview DC callers see printer units and their
  // page layout matches the real printer. Halves round away from zero.
  Xform x = deviceXform(*dc);
  for (int i = 0; i < count; ++i)
    pts[i] = {(LONG)std::lround(x.x(pts[i].x)), (LONG)std::lround(x.y(pts[i].y))};
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
  DC_STATE_OR(FALSE);
  if (!pts || count < 0) return FALSE;
  Xform x = deviceXform(*dc);
  // Undoes the shift, then the scale: with scale 0.5 and shift -30, device 120 gives 150 / 0.5 =
  // 300. Rounding means that a trip there and back need not return the same point.
  for (int i = 0; i < count; ++i)
    pts[i] = {(LONG)std::lround((pts[i].x - x.tx) / x.sx), (LONG)std::lround((pts[i].y - x.ty) / x.sy)};
  return TRUE;
}
BOOL GetDCOrgEx(HDC hdc, LPPOINT pt) {
  DC_STATE_OR(FALSE);
  if (pt) *pt = dc->origin;
  return TRUE;
}

// ------------------------------------------------------------ selection
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DC_OR_BATCHING(nullptr);
  auto o = lookup(h);
  if (!o) return nullptr;
  // Pen and brush changes leave the stroke batch open; selecting an object of another kind flushes
  // it first.
  if (o->kind != Kind::Pen && o->kind != Kind::Brush) flushStrokeBatch();
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case Kind::Pen:
      old = handleOf<HGDIOBJ>(dc->s.pen);
      dc->s.pen = std::static_pointer_cast<Pen>(o);
      break;
    case Kind::Brush:
      old = handleOf<HGDIOBJ>(dc->s.brush);
      dc->s.brush = std::static_pointer_cast<Brush>(o);
      break;
    case Kind::Font:
      old = handleOf<HGDIOBJ>(dc->s.font);
      dc->s.font = std::static_pointer_cast<Font>(o);
      break;
    case Kind::Bitmap: {
      if (dc->type != DcType::Memory) return nullptr;
      auto b = std::static_pointer_cast<Bitmap>(o);
      // Selecting the bitmap already held changes nothing: no count moves and the clip stays.
      if (b == dc->s.bitmap) return h;
      // A bitmap belongs to one DC at a time, stock bitmaps excepted. States saved by SaveDC count
      // as well, so a bitmap waiting in one is refused here.
      if (b->selectedCount > 0 && !b->stock) return nullptr;
      old = handleOf<HGDIOBJ>(dc->s.bitmap);
      --dc->s.bitmap->selectedCount;
      dc->s.bitmap = b;
      ++b->selectedCount;
      // The clip was made for the previous bitmap, so the new one starts without any.
      dc->s.clip.reset();
      return old;
    }
    case Kind::Region: {
      // For a region the result is the kind of clip region, not a handle to an earlier object.
      // ExtSelectClipRgn does the recording, hence the return before the recorder call below.
      int r = SelectClipRgn(hdc, (HRGN)h);
      return reinterpret_cast<HGDIOBJ>((intptr_t)r);
    }
    default: return nullptr;
  }
  if (dc->rec) dc->rec->selectObject(o);
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DC_STATE_OR(nullptr);
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return handleOf<HGDIOBJ>(dc->s.pen);
    case OBJ_BRUSH: return handleOf<HGDIOBJ>(dc->s.brush);
    case OBJ_FONT: return handleOf<HGDIOBJ>(dc->s.font);
    case OBJ_PAL: return handleOf<HGDIOBJ>(dc->s.palette);
    case OBJ_BITMAP: return handleOf<HGDIOBJ>(dc->s.bitmap);
    default: return nullptr;
  }
}

// The third argument is ignored. Palettes are selected here because SelectObject refuses them.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
  DC_STATE_OR(nullptr);
  auto p = lookupAs<Palette>(pal, Kind::Palette);
  if (!p) return nullptr;
  HPALETTE old = handleOf<HPALETTE>(dc->s.palette);
  dc->s.palette = p;
  if (dc->rec) dc->rec->selectObject(p);
  return old;
}

UINT RealizePalette(HDC hdc) {
  DC_STATE_OR(GDI_ERROR);
  if (dc->rec) dc->rec->realizePalette();
  // Reports the number of palette entries; the DC's state is left unchanged.
  return dc->s.palette ? (UINT)dc->s.palette->entries.size() : 0;
}

COLORREF GetNearestColor(HDC hdc, COLORREF c) {
  DC_STATE_OR(CLR_INVALID);
  c = resolveColor(*dc, c);
  auto t = dc->target();
  // On surfaces of 8 bits or fewer the colour is turned into a pixel value and back, which gives
  // the colour that would really appear. Deeper surfaces return it as resolved.
  if (t && t->bpp <= 8) return t->colorOf(t->nativeOf(c));
  return c;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY out) {
  DC_STATE_OR(0);
  auto p = std::static_pointer_cast<Palette>(stockObject(DEFAULT_PALETTE));
  if (!out) return 256;
  UINT n = 0;
  // Stops at the end of the table as well as at count: start 250 with count 10 fills 6 entries.
  for (; n < count && start + n < 256; ++n) {
    // Index 255 takes static entry 19. Index 100 falls in the cube: 100 % 6 = 4, 16 % 6 = 4 and 2,
    // giving 204, 204, 102.
    UINT i = start + n;
    // The twenty static colours sit at both ends, a colour cube between.
    if (i < 10)
      out[n] = p->entries[i];
    else if (i >= 246)
      out[n] = p->entries[i - 236];
    else
      out[n] = {(BYTE)((i % 6) * 51), (BYTE)((i / 6 % 6) * 51), (BYTE)((i / 36 % 6) * 51), 0};
  }
  return n;
}

// ------------------------------------------------------------ clipping
static int clipKind(const DC& dc) { return dc.s.clip ? dc.s.clip->kind() : SIMPLEREGION; }

int ExtSelectClipRgn(HDC hdc, HRGN h, int mode) {
  DC_STATE_OR(ERROR);
  auto g = h ? lookupAs<RegionObj>(h, Kind::Region) : nullptr;
  if (h && !g) return ERROR;
  if (dc->rec) dc->rec->selectClip(g ? &g->rgn : nullptr);
  if (!g) {
    // A null region means no clip and makes sense for copying only; the other modes need a region
    // to combine with.
    if (mode != RGN_COPY) return ERROR;
    dc->s.clip.reset();
    return SIMPLEREGION;
  }
  Rgn given = deviceToSurface(*dc, g->rgn);
  // Without a clip the other modes start from the whole device area: on a 100 by 100 bitmap,
  // RGN_DIFF with the left half leaves columns 50 to 99.
  if (mode == RGN_COPY || !dc->s.clip) {
    Rgn base = dc->s.clip ? *dc->s.clip : [&] {
      RECT a = deviceArea(*dc);
      return Rgn::rect(a.left, a.top, a.right, a.bottom);
    }();
    dc->s.clip = mode == RGN_COPY ? given : Rgn::combine(base, given, mode);
  } else {
    dc->s.clip = Rgn::combine(*dc->s.clip, given, mode);
  }
  return clipKind(*dc);
}

int SelectClipRgn(HDC hdc, HRGN h) { return ExtSelectClipRgn(hdc, h, RGN_COPY); }

static Rgn logicalRectToDevice(const DC& dc, int l, int t, int r, int b) {
  // Uses xformOf because the clip is stored with the preview placement included; deviceXform would
  // give printer units there.
  Xform x = xformOf(dc.s);
  return Rgn::rect((int)std::lround(x.x(l)), (int)std::lround(x.y(t)), (int)std::lround(x.x(r)),
                   (int)std::lround(x.y(b)));
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  DC_STATE_OR(ERROR);
  if (dc->rec) dc->rec->clipRect(true, l, t, r, b);
  Rgn rc = logicalRectToDevice(*dc, l, t, r, b);
  // Without a clip the rectangle itself becomes the clip, even where it reaches past the surface;
  // clipRects cuts that off when drawing.
  dc->s.clip = dc->s.clip ? Rgn::combine(*dc->s.clip, rc, RGN_AND) : rc;
  return clipKind(*dc);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  DC_STATE_OR(ERROR);
  if (dc->rec) dc->rec->clipRect(false, l, t, r, b);
  RECT a = deviceArea(*dc);
  // Taking something away needs a starting area, so without a clip this is the whole device area.
  Rgn base = dc->s.clip ? *dc->s.clip : Rgn::rect(a.left, a.top, a.right, a.bottom);
  dc->s.clip = Rgn::combine(base, logicalRectToDevice(*dc, l, t, r, b), RGN_DIFF);
  return clipKind(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DC_STATE_OR(ERROR);
  if (dc->rec) dc->rec->offsetClip(dx, dy);
  if (dc->s.clip) {
    Xform x = xformOf(dc->s);
    // A distance is scaled but not shifted by the origins. Without a clip there is nothing to
    // move, and the call still succeeds.
    dc->s.clip->offset((int)std::lround(dx * x.sx), (int)std::lround(dy * x.sy));
  }
  return clipKind(*dc);
}

int GetClipBox(HDC hdc, LPRECT rc) {
  DC_STATE_OR(ERROR);
  if (!rc) return ERROR;
  RECT a = deviceArea(*dc);
  Rgn area = Rgn::rect(a.left, a.top, a.right, a.bottom);
  if (dc->s.clip) area = Rgn::combine(area, *dc->s.clip, RGN_AND);
  RECT b = area.box();
  Xform x = xformOf(dc->s);
  // The box goes back to logical units. When y points up, top and bottom change places, so the
  // smaller and larger values are sorted out before they are stored.
  double l = (b.left - x.tx) / x.sx, r = (b.right - x.tx) / x.sx;
  double t = (b.top - x.ty) / x.sy, bo = (b.bottom - x.ty) / x.sy;
  *rc = {(LONG)std::lround(std::min(l, r)), (LONG)std::lround(std::min(t, bo)), (LONG)std::lround(std::max(l, r)),
         (LONG)std::lround(std::max(t, bo))};
  return area.kind();
}

int GetClipRgn(HDC hdc, HRGN h) {
  DC_STATE_OR(-1);
  auto g = lookupAs<RegionObj>(h, Kind::Region);
  if (!g) return -1;
  // 0 means that no clip is set and leaves the caller's region untouched; 1 means that it was
  // filled, and -1 is an error.
  if (!dc->s.clip) return 0;
  g->rgn = surfaceToDevice(*dc, *dc->s.clip);
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC_STATE_OR(FALSE);
  POINT p{x, y};
  Xform xf = xformOf(dc->s);
  p = {(LONG)std::lround(xf.x(p.x)), (LONG)std::lround(xf.y(p.y))};
  RECT a = deviceArea(*dc);
  // The right and bottom edges lie outside: on a bitmap 100 wide, device x 99 is visible and 100
  // is not.
  if (p.x < a.left || p.x >= a.right || p.y < a.top || p.y >= a.bottom) return FALSE;
  return !dc->s.clip || dc->s.clip->contains(p.x, p.y);
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  DC_STATE_OR(FALSE);
  if (!rc) return FALSE;
  Rgn r = logicalRectToDevice(*dc, rc->left, rc->top, rc->right, rc->bottom);
  RECT a = deviceArea(*dc);
  Rgn area = Rgn::rect(a.left, a.top, a.right, a.bottom);
  if (dc->s.clip) area = Rgn::combine(area, *dc->s.clip, RGN_AND);
  // True as soon as any part of the rectangle overlaps the clipped area; it need not be wholly
  // inside.
  return !Rgn::combine(area, r, RGN_AND).empty();
}

// ------------------------------------------------------------ extra services
void GdiSetScreenSize(int width, int height) {
  GDI_LOCK;
  if (width <= 0 || height <= 0) return;
  // Affects DCs created from now on. The screen surface follows at the next screenSurface call,
  // which sees the different size.
  auto& c = screenCapsMutable();
  c.width = c.physWidth = width;
  c.height = c.physHeight = height;
}

HBITMAP GdiGetScreenBitmap() {
  GDI_LOCK;
  // After a change of screen size this answers a new bitmap, so a handle kept from before no
  // longer stands for the current screen.
  return handleOf<HBITMAP>(screenSurface());
}

HDC GdiCreatePreviewDC(HDC printer, double sx, double sy, int x, int y) {
  GDI_LOCK;
  auto ref = dcOf(printer);
  // Written as !(sx > 0) so that NaN is refused along with zero and negative scales.
  if (!ref || !(sx > 0) || !(sy > 0)) return nullptr;
  auto dc = newDC(DcType::Memory);
  dc->caps = ref->caps;
  if (dc->caps.tech == DT_METAFILE) dc->caps = screenCaps();
  dc->preview = true;
  // The same four numbers are stored twice: the preview fields convert between printer and surface
  // units, while the place fields in the state feed xformOf for drawing. They have to agree.
  dc->previewSx = sx, dc->previewSy = sy, dc->previewTx = x, dc->previewTy = y;
  dc->s.placeSx = sx, dc->s.placeSy = sy, dc->s.placeTx = x, dc->s.placeTy = y;
  // Limits drawing to the page. A printer page 2400 units wide at scale 0.25 with x = 10 covers
  // surface columns 10 to 609.
  dc->visible = Rgn::rect(x, y, x + (int)std::lround(dc->caps.width * sx), y + (int)std::lround(dc->caps.height * sy));
  return (HDC)dc->handle;
}

BOOL GdiSaveBitmapPng(HBITMAP h, const char* path) {
  GDI_LOCK;
  auto b = lookupAs<Bitmap>(h, Kind::Bitmap);
  return b && path && writePng(*b, path);
}
