// Drawing markups through GDI, hit testing, extents, the window's own paint
// and mouse handling, note printing, and the drawing helpers of plug-ins.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <ctlbase/panmsgs.h>
#include <ctlbase/panprint.h>
#include <viewcore/pangeom.h>

#include "control.h"
#include "plugins.h"
#include "records.h"

namespace notelib {

namespace {

// Markup coordinates to device pixels for one paint. The markups' own turn
// and mirror (frame 0) act about the drawing's centre; then the drawing's
// orientation (frame 1) turns and mirrors them as the engine turns the
// drawing under them, about the middle of the drawing rectangle; then the
// rectangle, turned, fills the device rectangle (y grows upward in the
// drawing). A 3D view transform, when set, first carries model points into
// the view's plane.
struct Mapping {
  // Kept beside the transform because DrawOne hands both rectangles to plug-ins in their draw
  // context. The constructor leaves this one with min.y no greater than max.y.
  tagPAN_Rect drawing{};
  RECT device{};
  CPanTransform toDevice;
  // Applied before toDevice, and only while hasModel is set; toDevice alone describes how the flat
  // drawing lands on the device.
  CPanTransform model;
  bool hasModel = false;
  Mapping() = default;
  Mapping(const tagPAN_Rect& d, const RECT& dev, const Orientation& o = Orientation()) : drawing(d), device(dev) {
    // The view hands vector drawings over top first (y values exchanged):
    // drawing y still grows upwards. A raster's y grows downwards; it is
    // mapped as the upward drawing mirrored top to bottom, so that turns and
    // mirrors look the same on the device.
    if (drawing.min.y > drawing.max.y) std::swap(drawing.min.y, drawing.max.y);
    tagPAN_Rect up = drawing;
    // Negating y also swaps which end is the smaller, so min comes from max: rows 0 to 100 become
    // -100 to 0. Row 0 is then the highest y and lands at the top of the device.
    if (o.rowsDown) up.min.y = -drawing.max.y, up.max.y = -drawing.min.y;
    double w = up.max.x - up.min.x, h = up.max.y - up.min.y;
    const double turn = o.drawingAngle * M_PI / 180;
    // Width and height of the upright box around the turned rectangle; this box is what must fill
    // the device. A 200 by 100 drawing turned by 90 degrees gives tw = 100 and th = 200, so the
    // two scales are chosen for the exchanged sides.
    double tw = std::fabs(w * std::cos(turn)) + std::fabs(h * std::sin(turn));
    double th = std::fabs(w * std::sin(turn)) + std::fabs(h * std::cos(turn));
    // The two axes are scaled independently, so the rectangle fills the device even when the
    // proportions differ. A rectangle with no width or height gets scale 1 instead of a division
    // by zero.
    double sx = tw > 1e-12 ? (dev.right - dev.left) / tw : 1;
    double sy = th > 1e-12 ? (dev.bottom - dev.top) / th : 1;
    tagPAN_Point mid{(up.min.x + up.max.x) / 2, (up.min.y + up.max.y) / 2, 0};
    // The markups' own turn needs a pivot that stays put when the view scrolls, hence the centre
    // of the extents when known. Without it the middle of the visible rectangle serves.
    tagPAN_Point c = o.hasCentre ? o.centre : mid;
    if (o.hasCentre && o.rowsDown) c.y = -c.y;
    // The steps apply in reading order and don't commute. Coordinates are first relative to c for
    // the own turn and mirror, then relative to mid for the drawing's. Example: drawing 0..10 both
    // ways on a 100 by 100 device has scale 10; point (0,0) becomes (-5,-5), then (-50,50), then
    // (0,100), the bottom left corner.
    toDevice = CPanTransform::Scaling(1, o.rowsDown ? -1 : 1)
                   .Then(CPanTransform::Translation(-c.x, -c.y))
                   .Then(CPanTransform::RotationZ(o.ownAngle))
                   .Then(Mirror(o.ownMirror))
                   .Then(CPanTransform::Translation(c.x - mid.x, c.y - mid.y))
                   .Then(Mirror(o.drawingMirror))
                   .Then(CPanTransform::RotationZ(-o.drawingAngle))
                   .Then(CPanTransform::Scaling(sx, -sy))
                   .Then(CPanTransform::Translation((dev.left + dev.right) / 2.0, (dev.top + dev.bottom) / 2.0));
    if (o.hasModel) {
      model = o.model;
      hasModel = true;
    }
  }
  // Bit 1 mirrors left to right and bit 2 top to bottom; with both set (3) the result equals a
  // half turn.
  static CPanTransform Mirror(int state) {
    return CPanTransform::Scaling((state & 1) ? -1 : 1, (state & 2) ? -1 : 1);
  }
  // The z left after the model transform is dropped, which projects the point straight onto the
  // view's plane. Without a model transform x and y go into toDevice as they are.
  CPanPoint Exact(const tagPAN_Point& p) const {
    CPanPoint q(p.x, p.y, p.z);
    if (hasModel) q = model.Apply(q);
    return toDevice.Apply(CPanPoint(q.x, q.y, 0));
  }
  // Rounds to the nearest pixel rather than cutting off, so shapes sharing a point meet in the
  // same pixel, at negative coordinates too.
  POINT Map(const tagPAN_Point& p) const {
    CPanPoint d = Exact(p);
    return POINT{LONG(std::lround(d.x)), LONG(std::lround(d.y))};
  }
  // Device pixels back to markup coordinates in the drawing's plane.
  tagPAN_Point Unmap(double x, double y) const {
    // Only toDevice is undone, not the model transform, so under a 3D view the result lies in the
    // view's plane. PointAt therefore asks the parent first in that case.
    CPanTransform back;
    toDevice.Inverse(back);
    CPanPoint q = back.Apply(CPanPoint(x, y, 0));
    return tagPAN_Point{q.x, q.y, 0};
  }
  double Det() const { return toDevice.m[0][0] * toDevice.m[1][1] - toDevice.m[0][1] * toDevice.m[1][0]; }
  // One length factor for both axes, the geometric mean: axis scales 4 and 9 give 6. Line widths
  // and the hit tolerance use it, since they have no direction.
  double Scale() const { return std::sqrt(std::fabs(Det())); }
  // One mirror in the chain (the y flip to the device counts as none).
  bool Mirrored() const { return Det() > 0; }
  // The turn of the drawing's x axis on the device, counter-clockwise degrees.
  double TurnDegrees() const { return std::atan2(-toDevice.m[0][1], toDevice.m[0][0]) * 180 / M_PI; }
  // True while boxes stay boxes: quarter turns only.
  bool AxisAligned() const {
    // The tolerance is relative to the size of the entries, because the cosine of 90 degrees
    // doesn't come out as exactly zero and the scale may be tiny or huge.
    const double eps = 1e-9 * (std::fabs(toDevice.m[0][0]) + std::fabs(toDevice.m[0][1]) + 1e-300);
    return std::fabs(toDevice.m[0][1]) <= eps || std::fabs(toDevice.m[0][0]) <= eps;
  }
};

// The paint in progress on this thread: plug-ins draw through it.
struct PaintState {
  // The drawing helpers look entities up through this control, by the id they are given.
  Control* control = nullptr;
  Mapping map;
  bool printing = false;
};
// Points at a local of Control::Paint and is null when no paint runs on this thread. Paint puts
// the previous value back, so a nested paint doesn't leave a dangling pointer.
thread_local PaintState* g_paint = nullptr;

COLORREF EntityColor(const Control& c, const Markup& m, const MRK_CtlEntity& r) {
  (void)c;
  // A colour of -1 means the layer's colour. With -1 and a layer number outside the markup's list
  // the entity is drawn black.
  if (r.crColor == -1 && r.nLayer >= 0 && r.nLayer < (int)m.layers.size()) return COLORREF(m.layers[r.nLayer].crColor);
  return COLORREF(r.crColor == -1 ? 0 : r.crColor);
}

// The sign selects the unit: negative is device pixels (-3 gives 3 at any zoom), zero is one
// pixel, positive is drawing units (0.5 at scale 8 gives 4). The result is at least 1, so thin
// lines stay visible when zoomed out.
int PenWidth(const MRK_CtlEntity& r, const Mapping& map) {
  if (r.dLineWidth < 0) return std::max(1, int(std::lround(-r.dLineWidth)));
  if (r.dLineWidth == 0) return 1;
  return std::max(1, int(std::lround(r.dLineWidth * map.Scale())));
}

// Unknown line styles fall back to solid. GDI shows the broken styles of CreatePen at a width of
// one pixel; wider pens come out solid.
int PenStyle(int lineStyle) {
  switch (lineStyle) {
    case 1: return PS_DASH;
    case 2: return PS_DOT;
    case 3: return PS_DASHDOT;
    case 4: return PS_DASHDOTDOT;
    default: return PS_SOLID;
  }
}

// The head is a triangle reaching size pixels back from the tip and 0.4 of size to either side.
// Tip (100,50) coming from (0,50) with size 10 gives the corners (90,46) and (90,54). It is filled
// with the brush currently selected, so the caller selects one first.
void Arrow(HDC dc, POINT tip, POINT from, int size) {
  double dx = tip.x - from.x, dy = tip.y - from.y, len = std::hypot(dx, dy);
  // Coinciding points have no direction; the head is left out instead of dividing by zero.
  if (len < 1e-9) return;
  dx /= len;
  dy /= len;
  POINT head[3] = {tip,
                   {LONG(tip.x - size * dx + size * 0.4 * dy), LONG(tip.y - size * dy - size * 0.4 * dx)},
                   {LONG(tip.x - size * dx - size * 0.4 * dy), LONG(tip.y - size * dy + size * 0.4 * dx)}};
  ::Polygon(dc, head, 3);
}

std::vector<POINT> Mapped(const Mapping& map, const std::vector<tagPAN_Point>& points) {
  std::vector<POINT> out;
  for (const auto& p : points) out.push_back(map.Map(p));
  return out;
}

// The four corners of the box of two points, in drawing order.
std::vector<tagPAN_Point> Corners(const tagPAN_Point& a, const tagPAN_Point& b) {
  // The two added corners take their z from a. The order runs round the outline, so the result can
  // go straight to Polygon.
  return {a, {b.x, a.y, a.z}, b, {a.x, b.y, a.z}};
}

// The box of two corner points as a device rectangle (the bounds of its
// four corners, so a quarter turn keeps it exact).
RECT DeviceBox(const Mapping& map, const std::vector<tagPAN_Point>& pts) {
  // Needs at least one point. A single point stands for both corners and gives an empty rectangle
  // at its place.
  auto dev = Mapped(map, Corners(pts[0], pts.size() > 1 ? pts[1] : pts[0]));
  RECT r{dev[0].x, dev[0].y, dev[0].x, dev[0].y};
  for (const POINT& p : dev) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

// The ellipse inside the box of two points, as device points.
std::vector<POINT> EllipsePoints(const Mapping& map, const tagPAN_Point& a, const tagPAN_Point& b) {
  std::vector<POINT> out;
  double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  // One point per 5 degrees, 72 in all. The start isn't repeated at the end because Polygon closes
  // the outline itself. Mapping each point makes the ellipse follow turns that GDI's own Ellipse
  // can't draw.
  for (int i = 0; i < 72; ++i) {
    double t = i * M_PI / 36;
    out.push_back(map.Map(tagPAN_Point{cx + rx * std::cos(t), cy + ry * std::sin(t), a.z}));
  }
  return out;
}

// The caller owns the font and must delete it after selecting it out of the device context.
HFONT MakeFont(HDC dc, const MRK_CtlFont& font) {
  LOGFONTA lf = font.lf;
  // The stored height is in points whatever its sign, and 0 means 12. The negative result asks GDI
  // for a character height, and the 36 rounds to nearest: 12 points at 96 dpi give (1152 + 36) /
  // 72 = 16, so -16.
  int points = lf.lfHeight > 0 ? lf.lfHeight : (lf.lfHeight < 0 ? -lf.lfHeight : 12);
  lf.lfHeight = -std::max(1, (points * ::GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72);
  if (lf.lfItalic) lf.lfItalic = 1;
  if (!lf.lfFaceName[0]) std::strcpy(lf.lfFaceName, "Arial");
  return ::CreateFontIndirectA(&lf);
}

// Text from its top-left point, its lines running along the drawing's x
// axis as the mapping turns it (degrees, counter-clockwise).
void DrawText(HDC dc, POINT at, const char* text, const MRK_CtlFont& font, COLORREF colour, double turn = 0) {
  if (!text || !*text) return;
  MRK_CtlFont turned = font;
  // Brought into 0..3599 tenths of a degree: a turn of -90 becomes -900, then 2700. Escapement and
  // orientation get the same value so that the letters turn together with their line.
  int tenths = int(std::lround(turn * 10)) % 3600;
  if (tenths < 0) tenths += 3600;
  turned.lf.lfEscapement = turned.lf.lfOrientation = tenths;
  HFONT f = MakeFont(dc, turned);
  HGDIOBJ old = ::SelectObject(dc, f);
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, TRANSPARENT);
  // Measured with the turned font selected; if the metrics can't be read, lines are 14 pixels
  // apart.
  int lineHeight = 0;
  TEXTMETRICA tm{};
  if (::GetTextMetricsA(dc, &tm)) lineHeight = tm.tmHeight;
  std::string all = text;
  size_t start = 0;
  // Each further line starts one line height down the turned text.
  const double rad = tenths * M_PI / 1800;
  // The direction from one line to the next, in device pixels. Upright text gives (0,1); text
  // turned by 90 degrees runs upwards, so its next line lies to the right, (1,0).
  const double downX = std::sin(rad), downY = std::cos(rad);
  int line = 0;
  // Splits at '\n' and drops a '\r' before it, since TextOutA doesn't break lines. The start moves
  // past the newline each time, so the loop ends one step after the last piece, even when the text
  // ends in a newline.
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string piece = all.substr(start, end - start);
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    double step = double(line) * (lineHeight ? lineHeight : 14);
    ::TextOutA(dc, at.x + int(std::lround(step * downX)), at.y + int(std::lround(step * downY)), piece.c_str(),
               int(piece.size()));
    ++line;
    start = end + 1;
  }
  ::SelectObject(dc, old);
  ::DeleteObject(f);
}

// The text an entity shows: for the one being edited, the text typed so far.
const char* TextOf(const Control& c, const MRK_CtlEntity& r) {
  // The pointer leads into the edit buffer or the record, so it holds only until either changes;
  // callers use it at once. The record's text may be null, which DrawText accepts.
  if (c.editing_ && c.edit_.id == r.nId) return c.edit_.text.c_str();
  return r.pszText;
}

// The caret of an edit, after the text before it on its line (upright text only).
void Caret(HDC dc, POINT at, const TextEdit& edit, const MRK_CtlFont& font, double turn) {
  if (std::fabs(turn) > 0.05) return;
  std::string before = edit.text.substr(0, edit.caret);
  size_t lineStart = before.rfind('\n');
  int line = int(std::count(before.begin(), before.end(), '\n'));
  std::string column = lineStart == std::string::npos ? before : before.substr(lineStart + 1);
  // Measured in the font the text was drawn with; another font would put the caret beside the
  // letters.
  HFONT f = MakeFont(dc, font);
  HGDIOBJ old = ::SelectObject(dc, f);
  SIZE size{};
  ::GetTextExtentPoint32A(dc, column.c_str(), int(column.size()), &size);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  int height = tm.tmHeight ? tm.tmHeight : 14;
  ::SelectObject(dc, old);
  ::DeleteObject(f);
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ was = ::SelectObject(dc, pen);
  ::MoveToEx(dc, at.x + size.cx, at.y + line * height, nullptr);
  ::LineTo(dc, at.x + size.cx, at.y + (line + 1) * height);
  ::SelectObject(dc, was);
  ::DeleteObject(pen);
}

// Draws one entity and then its members, restoring what it selected into the device context. Pen
// and brush are set up once for the whole switch, so the shape cases mostly just map points and
// call GDI. Coordinates are mapped afresh on each paint, nothing is cached.
void DrawOne(Control& c, const Markup& m, Entity& e, HDC dc, const Mapping& map, bool selected) {
  MRK_CtlEntity& r = e.rec;
  COLORREF colour = EntityColor(c, m, r);
  std::vector<tagPAN_Point> pts = PointsOf(r);
  HPEN pen = ::CreatePen(PenStyle(r.nLineStyle), PenWidth(r, map), colour);
  // Filling needs both the flag and a colour other than -1. A fill of -3 takes the line's colour.
  // Without a brush NULL_BRUSH is selected, so closed shapes leave the drawing visible inside.
  bool filled = (r.dwFlags & MRK_EF_FILLVALID) && r.crFill != -1;
  COLORREF fillColour = r.crFill == -3 ? colour : COLORREF(r.crFill);
  HBRUSH brush = filled ? ::CreateSolidBrush(fillColour) : nullptr;
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush ? (HGDIOBJ)brush : ::GetStockObject(NULL_BRUSH));
  const int arrow = std::max(6, int(c.arrowSize_));
  switch (r.nKind) {
    case MRK_KIND_LINE:
    case MRK_KIND_POLYLINE:
    case MRK_KIND_SKETCH:
    case MRK_KIND_LEADER: {
      // A half-made or damaged record may hold fewer points than its kind needs; it is skipped
      // rather than indexed. The other cases check in the same way.
      if (pts.size() < 2) break;
      auto dev = Mapped(map, pts);
      ::Polyline(dc, dev.data(), int(dev.size()));
      // Arrow heads are solid in the line's colour, whatever the entity's own fill says, so they
      // need a brush of their own.
      HBRUSH head = ::CreateSolidBrush(colour);
      HGDIOBJ was = ::SelectObject(dc, head);
      // A leader points with its first point, always with a head, and carries its text at its last
      // point.
      if (r.nArrowStart || r.nKind == MRK_KIND_LEADER) Arrow(dc, dev[0], dev[1], arrow);
      if (r.nArrowEnd) Arrow(dc, dev.back(), dev[dev.size() - 2], arrow);
      ::SelectObject(dc, was);
      ::DeleteObject(head);
      if (r.nKind == MRK_KIND_LEADER) DrawText(dc, dev.back(), TextOf(c, r), r.font, colour, map.TurnDegrees());
      break;
    }
    case MRK_KIND_FILLED_POLYLINE: {
      if (pts.size() < 2) break;
      auto dev = Mapped(map, pts);
      ::Polygon(dc, dev.data(), int(dev.size()));
      break;
    }
    case MRK_KIND_BOX:
      if (r.nFillType == kFillTransparent) {
        // A highlight: a marker over the drawing, which shows through.
        if (pts.size() < 2) break;
        RECT box = DeviceBox(map, pts);
        // Yellow is the marker's colour when the entity has no valid fill of its own.
        HBRUSH marker = ::CreateSolidBrush(filled ? fillColour : RGB(255, 255, 0));
        HGDIOBJ was = ::SelectObject(dc, marker);
        HGDIOBJ nopen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        // Combines marker and background bit by bit with AND: yellow over white gives yellow, over
        // black stays black. The old mode must come back, or everything drawn afterwards would be
        // combined that way too.
        int rop = ::SetROP2(dc, R2_MASKPEN);
        ::Rectangle(dc, box.left, box.top, box.right + 1, box.bottom + 1);
        ::SetROP2(dc, rop);
        ::SelectObject(dc, nopen);
        ::SelectObject(dc, was);
        ::DeleteObject(marker);
        break;
      }
      [[fallthrough]];
    case MRK_KIND_CIRCLE: {
      if (pts.size() < 2) break;
      // GDI's Rectangle and Ellipse draw upright shapes only, so any other turn goes through
      // Polygon with mapped points. The 1 is added because both leave out the right and bottom
      // edge of the box they get.
      if (map.AxisAligned()) {
        RECT box = DeviceBox(map, pts);
        if (r.nKind == MRK_KIND_BOX) ::Rectangle(dc, box.left, box.top, box.right + 1, box.bottom + 1);
        else ::Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
      } else {
        auto dev = r.nKind == MRK_KIND_BOX ? Mapped(map, Corners(pts[0], pts[1])) : EllipsePoints(map, pts[0], pts[1]);
        ::Polygon(dc, dev.data(), int(dev.size()));
      }
      break;
    }
    case MRK_KIND_ARC: {
      // Centre, start point and end point, counter-clockwise.
      if (pts.size() < 3) break;
      // The start point sets the radius; the end point gives only a direction, as GDI cuts the arc
      // where the ray from the centre passes through it.
      double radius = MrkDistance(&pts[0], &pts[1]);
      tagPAN_Point lo{pts[0].x - radius, pts[0].y - radius, 0}, hi{pts[0].x + radius, pts[0].y + radius, 0};
      RECT box = DeviceBox(map, {lo, hi});
      POINT s = map.Map(pts[1]), t = map.Map(pts[2]);
      // A mirror turns the arc's direction on the device round.
      if (map.Mirrored()) std::swap(s, t);
      ::Arc(dc, box.left, box.top, box.right, box.bottom, s.x, s.y, t.x, t.y);
      break;
    }
    case MRK_KIND_TEXT: {
      POINT at = map.Map(r.textPos);
      DrawText(dc, at, TextOf(c, r), r.font, colour, map.TurnDegrees());
      if (c.editing_ && c.edit_.id == r.nId) Caret(dc, at, c.edit_, r.font, map.TurnDegrees());
      break;
    }
    case MRK_KIND_NOTE: {
      // The note's icon is 14 by 16 pixels at any zoom; only its position is mapped.
      POINT at = map.Map(r.textPos);
      HBRUSH paper = ::CreateSolidBrush(RGB(255, 255, 160));
      HGDIOBJ was = ::SelectObject(dc, paper);
      ::Rectangle(dc, at.x, at.y, at.x + 14, at.y + 16);
      ::SelectObject(dc, was);
      ::DeleteObject(paper);
      // While it is edited the note shows its text beside it.
      if (c.editing_ && c.edit_.id == r.nId) {
        POINT text{at.x + 18, at.y};
        DrawText(dc, text, c.edit_.text.c_str(), r.font, colour);
        Caret(dc, text, c.edit_, r.font, 0);
      }
      break;
    }
    case MRK_KIND_STAMP: {
      if (pts.size() < 2) break;
      RECT box = DeviceBox(map, pts);
      ::Rectangle(dc, box.left, box.top, box.right + 1, box.bottom + 1);
      ::Rectangle(dc, box.left + 3, box.top + 3, box.right - 2, box.bottom - 2);
      // Set inside the inner of the two frames. No turn is passed, so a stamp's text stays upright
      // even when its box is turned.
      DrawText(dc, POINT{box.left + 6, box.top + 6}, TextOf(c, r), r.font, colour);
      break;
    }
    case MRK_KIND_SYMBOL: {
      // A symbol's outline: its points as closed strokes in the box of the
      // first two points; without more points a framed cross.
      if (pts.size() < 2) break;
      RECT box = DeviceBox(map, pts);
      if (pts.size() > 2) {
        auto dev = Mapped(map, std::vector<tagPAN_Point>(pts.begin() + 2, pts.end()));
        ::Polygon(dc, dev.data(), int(dev.size()));
      } else {
        ::Rectangle(dc, box.left, box.top, box.right + 1, box.bottom + 1);
        ::MoveToEx(dc, box.left, box.top, nullptr);
        ::LineTo(dc, box.right, box.bottom);
        ::MoveToEx(dc, box.right, box.top, nullptr);
        ::LineTo(dc, box.left, box.bottom);
      }
      break;
    }
    // A group has no shape itself; its members are drawn by the loop at the end.
    case MRK_KIND_GROUP: break;
    default:
      // A plug-in entity without private data isn't drawn. During the call the plug-in can use the
      // Mrk drawing helpers, which find this paint through g_paint.
      if (IsPlugInKind(r.nKind) && r.plugin.pData) {
        if (PlugIn* plugin = PlugInOfKind(r.nKind)) {
          MRK_DrawContext context{};
          context.hDC = dc;
          context.nFlags = 0;
          context.drawing = map.drawing;
          context.device = map.device;
          plugin->draw(&context, &r);
        }
      }
      break;
  }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  if (brush) ::DeleteObject(brush);
  if (selected) {
    tagPAN_Rect box;
    // An entity without any extent gets no frame. The frame lies 3 pixels outside the box in
    // device units, so its distance doesn't change with the zoom.
    if (c.EntityBox(e, box)) {
      RECT around = DeviceBox(map, {box.min, box.max});
      HPEN dash = ::CreatePen(PS_DOT, 1, RGB(0, 0, 255));
      HGDIOBJ was = ::SelectObject(dc, dash);
      HGDIOBJ nob = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
      ::Rectangle(dc, around.left - 3, around.top - 3, around.right + 4, around.bottom + 4);
      ::SelectObject(dc, nob);
      ::SelectObject(dc, was);
      ::DeleteObject(dash);
    }
  }
  // Members pass false for the selection: a selected group shows one frame round its whole box,
  // not one per member. They come after the group's own drawing and so lie on top of it.
  for (auto& member : e.members) DrawOne(c, m, *member, dc, map, false);
}

// The flag tells whether the box holds anything yet; the first point initialises it, so callers
// may pass an unset box. The result is meant to be fed back as the flag of the next call. Only x
// and y grow; z stays that of the first point.
bool Grow(tagPAN_Rect& box, bool any, const tagPAN_Point& p) {
  if (!any) {
    box.min = box.max = p;
    return true;
  }
  box.min.x = std::min(box.min.x, p.x);
  box.min.y = std::min(box.min.y, p.y);
  box.max.x = std::max(box.max.x, p.x);
  box.max.y = std::max(box.max.y, p.y);
  return true;
}

}  // namespace

// Built anew from the control's fields for each mapping, so painting and hit testing see the same
// turn and mirror without anything to keep in step.
Orientation Control::Orient() const {
  Orientation o;
  o.ownAngle = rotation_[MRK_FRAME_MARKUP];
  o.ownMirror = mirror_[MRK_FRAME_MARKUP];
  o.drawingAngle = rotation_[MRK_FRAME_DRAWING];
  o.drawingMirror = mirror_[MRK_FRAME_DRAWING];
  if (hasExtents_) {
    o.hasCentre = true;
    o.centre = {(extents_.min.x + extents_.max.x) / 2, (extents_.min.y + extents_.max.y) / 2, 0};
  }
  o.rowsDown = frame_.nDocKind == PAN_KIND_RASTER;
  // A 3D view transform other than the identity (or an unset, all-zero one).
  hmatrix h;
  std::memcpy(&h, transform_, sizeof h);
  // Compared exactly, without tolerance: even a slight deviation from the identity counts as a 3D
  // view and changes how PointAt converts pixels.
  bool identity = true, zero = true;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      identity = identity && h.m[i][j] == (i == j ? 1.0 : 0.0);
      zero = zero && h.m[i][j] == 0.0;
    }
  if (!identity && !zero) {
    o.hasModel = true;
    o.model = CPanTransform(h);
  }
  return o;
}

// The rectangle set by the view comes first, then the drawing's extents. With neither, the client
// area itself is the drawing, so one unit is one pixel.
tagPAN_Rect Control::VisibleRect() const {
  if (hasViewRect_) return viewRect_;
  if (hasExtents_) return extents_;
  RECT client{};
  ::GetClientRect(window_, &client);
  return tagPAN_Rect{{0, 0, 0}, {double(client.right), double(client.bottom), 0}};
}

void Control::ToClient(tagPAN_Point& p) const {
  RECT client{};
  ::GetClientRect(window_, &client);
  // Uses the same rectangle and orientation as WM_PAINT, so the result is the pixel where the
  // point is painted. The z of p stays as it was.
  POINT d = Mapping(VisibleRect(), client, Orient()).Map(p);
  p.x = d.x;
  p.y = d.y;
}

void Control::ToDrawing(tagPAN_Point& p) const {
  RECT client{};
  ::GetClientRect(window_, &client);
  // The way back of ToClient, except that a 3D model transform isn't undone. Hit tests rely on
  // both using the same mapping.
  tagPAN_Point q = Mapping(VisibleRect(), client, Orient()).Unmap(p.x, p.y);
  p.x = q.x;
  p.y = q.y;
}

void Control::Paint(HDC dc, const tagPAN_Rect& drawing, const RECT& device, bool printing) {
  // One mapping serves the whole paint and the plug-ins called in it, so they line up with the
  // built-in shapes.
  PaintState state{this, Mapping(drawing, device, Orient()), printing};
  PaintState* outer = g_paint;
  g_paint = &state;
  // SaveDC and RestoreDC bracket the clip region, which would otherwise stay on the caller's
  // device context, for instance on a printer page.
  int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, device.left, device.top, device.right, device.bottom);
  // Drawn in list order, later ones on top; EntityAt searches backwards to match. A layer number
  // outside the list counts as shown. The filters here and in EntityAt have to agree, or the mouse
  // would find things that aren't drawn.
  for (auto& markup : markups_) {
    if (!markup->visible) continue;
    for (auto& e : markup->entities) {
      const MRK_CtlEntity& r = e->rec;
      if (r.nPage != page_ || (r.dwFlags & MRK_EF_HIDDEN)) continue;
      if (r.nLayer >= 0 && r.nLayer < (int)markup->layers.size() && !markup->layers[r.nLayer].bShown) continue;
      DrawOne(*this, *markup, *e, dc, state.map, !printing && markup.get() == Active() && selection_.count(r.nId));
    }
  }
  // The entity being made lies on top and isn't in a markup's list yet. This needs an active
  // markup for as long as creating_ is set.
  if (creating_ && !printing) DrawOne(*this, *Active(), *creating_, dc, state.map, false);
  ::RestoreDC(dc, saved);
  g_paint = outer;
}

// Returns false, with the box untouched, when nothing has an extent. A text contributes just its
// position here, since its size depends on font and zoom. An arc counts with its full circle.
bool Control::EntityBox(const Entity& e, tagPAN_Rect& box) const {
  const MRK_CtlEntity& r = e.rec;
  bool any = false;
  if (UsesTextPos(r.nKind)) any = Grow(box, any, r.textPos);
  if (r.nKind == MRK_KIND_ARC) {
    auto pts = PointsOf(r);
    if (pts.size() >= 3) {
      double radius = MrkDistance(&pts[0], &pts[1]);
      any = Grow(box, any, {pts[0].x - radius, pts[0].y - radius, 0});
      any = Grow(box, any, {pts[0].x + radius, pts[0].y + radius, 0});
    }
  } else if (IsPlugInKind(r.nKind)) {
    PlugIn* plugin = PlugInOfKind(r.nKind);
    if (plugin && plugin->boundingBox) {
      // A shallow copy is passed so that the plug-in can't overwrite the entity's own private
      // data. A pointer that differs from the original is the answer, two corner points, and is
      // freed here; an unchanged one means no box was given and must not be freed.
      MRK_CtlEntity probe = r;  // the box comes back in the private slot
      if (plugin->boundingBox(&probe) && probe.plugin.pData && probe.plugin.pData != r.plugin.pData) {
        auto* corners = static_cast<tagPAN_Point*>(probe.plugin.pData);
        any = Grow(box, any, corners[0]);
        any = Grow(box, any, corners[1]);
        MrkFree(probe.plugin.pData);
      }
    }
  } else {
    for (const auto& p : PointsOf(r)) any = Grow(box, any, p);
  }
  for (const auto& member : e.members) {
    tagPAN_Rect inner;
    if (EntityBox(*member, inner)) {
      any = Grow(box, any, inner.min);
      any = Grow(box, any, inner.max);
    }
  }
  return any;
}

bool Control::HitEntity(Entity& e, const tagPAN_Rect& box) const {
  MRK_CtlEntity& r = e.rec;
  // A click is a point: widen it by a few pixels of the visible window.
  RECT client{};
  ::GetClientRect(window_, &client);
  Mapping map(VisibleRect(), client, Orient());
  // Four pixels expressed in drawing units: at scale 2 this is 2 units, so clicking feels the same
  // at any zoom. The lower bound keeps a vanishing scale from dividing by zero.
  double tol = 4.0 / std::max(1e-12, map.Scale());
  tagPAN_Point lo{std::min(box.min.x, box.max.x) - tol, std::min(box.min.y, box.max.y) - tol, 0};
  tagPAN_Point hi{std::max(box.min.x, box.max.x) + tol, std::max(box.min.y, box.max.y) + tol, 0};
  auto pts = PointsOf(r);
  bool filled = (r.dwFlags & MRK_EF_FILLVALID) && r.crFill != -1;
  switch (r.nKind) {
    case MRK_KIND_LINE:
    case MRK_KIND_POLYLINE:
    case MRK_KIND_SKETCH:
    case MRK_KIND_LEADER:
      for (size_t i = 1; i < pts.size(); ++i)
        if (MrkSegmentVisibleInBox(&pts[i - 1], &pts[i], &lo, &hi)) return true;
      break;
    case MRK_KIND_FILLED_POLYLINE:
      // The modulo adds the closing side from the last point back to the first. A hit on the
      // outline is enough, filled or not.
      for (size_t i = 0; i < pts.size() && pts.size() >= 2; ++i)
        if (MrkSegmentVisibleInBox(&pts[i], &pts[(i + 1) % pts.size()], &lo, &hi)) return true;
      if (filled && pts.size() >= 3) {
        // Inside the closed outline (even-odd rule) counts as a hit.
        const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
        bool inside = false;
        // j trails i by one, so the pairs walk round all sides. Each side crossing the height of
        // the box's middle to its right flips the answer. The first comparison rules out level
        // sides, so the division has a non-zero divisor.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
          if ((pts[i].y > cy) != (pts[j].y > cy) &&
              cx < (pts[j].x - pts[i].x) * (cy - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
        if (inside) return true;
      }
      break;
    case MRK_KIND_BOX:
      if (pts.size() >= 2) {
        // A filled box or a highlight is hit anywhere inside, so the plain overlap of the two
        // boxes decides. The corners are sorted first because the points may have been drawn in
        // any direction.
        if (filled || r.nFillType == kFillTransparent) {
          tagPAN_Point a{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), 0};
          tagPAN_Point b{std::max(pts[0].x, pts[1].x), std::max(pts[0].y, pts[1].y), 0};
          if (!(hi.x < a.x || lo.x > b.x || hi.y < a.y || lo.y > b.y)) return true;
        }
        // Unfilled: the outline only.
        const tagPAN_Point c[5] = {pts[0], {pts[1].x, pts[0].y, 0}, pts[1], {pts[0].x, pts[1].y, 0}, pts[0]};
        for (int i = 0; i < 4; ++i)
          if (MrkSegmentVisibleInBox(&c[i], &c[i + 1], &lo, &hi)) return true;
      }
      break;
    case MRK_KIND_CIRCLE:
      if (pts.size() >= 2) {
        tagPAN_Point centre{(pts[0].x + pts[1].x) / 2, (pts[0].y + pts[1].y) / 2, 0};
        tagPAN_Point ax{pts[1].x, centre.y, 0}, ay{centre.x, pts[1].y, 0};
        if (MrkArcVisibleInBox(&centre, &ax, &ay, &lo, &hi, 0, 2 * M_PI)) return true;
        if (filled) {
          double rx = std::fabs(pts[1].x - centre.x), ry = std::fabs(pts[1].y - centre.y);
          double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
          // The ellipse equation, at most 1 inside. For half axes 10 and 5 a click 6 right and 3
          // up gives 0.36 + 0.36 = 0.72, a hit.
          if (rx > 0 && ry > 0 && std::pow((cx - centre.x) / rx, 2) + std::pow((cy - centre.y) / ry, 2) <= 1) return true;
        }
      }
      break;
    case MRK_KIND_ARC:
      if (pts.size() >= 3) {
        double a0 = std::atan2(pts[1].y - pts[0].y, pts[1].x - pts[0].x);
        double a1 = std::atan2(pts[2].y - pts[0].y, pts[2].x - pts[0].x);
        if (MrkArcVisibleInBox(&pts[0], &pts[1], &pts[1], &lo, &hi, a0, a1)) return true;
      }
      break;
    default:
      if (IsPlugInKind(r.nKind)) {
        PlugIn* plugin = PlugInOfKind(r.nKind);
        // Plug-ins get the box already widened by the tolerance and need not add their own.
        tagPAN_Point selection[2] = {lo, hi};
        if (plugin && plugin->selectionTest && plugin->selectionTest(selection, &r)) return true;
      } else {
        // Texts, notes, highlights, stamps, symbols: their box.
        tagPAN_Rect own;
        if (EntityBox(e, own)) {
          if (UsesTextPos(r.nKind)) {
            // A text reaches right and down from its position.
            double w = 8.0 * (r.pszText ? std::strlen(r.pszText) : 1) / std::max(1e-12, map.Scale());
            double h = 16.0 / std::max(1e-12, map.Scale());
            own.max.x = own.min.x + w;
            own.min.y = own.max.y - h;
          }
          if (!(hi.x < own.min.x || lo.x > own.max.x || hi.y < own.min.y || lo.y > own.max.y)) return true;
        }
      }
      break;
  }
  // Members get the original box, not the widened one, so the tolerance isn't added again at each
  // level. A hit on a member counts as a hit on the whole group.
  for (auto& member : e.members)
    if (HitEntity(*member, box)) return true;
  return false;
}

// Window messages other than requests: paint, mouse and keys.
LRESULT Control::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // EndPaint runs even without a device context; it validates the window, which would
      // otherwise receive WM_PAINT again and again.
      HDC dc = ::BeginPaint(window_, &ps);
      RECT client{};
      ::GetClientRect(window_, &client);
      if (dc) Paint(dc, VisibleRect(), client, false);
      ::EndPaint(window_, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the drawing under the markups shows through
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      // The coordinates are signed: with the mouse left of or above the client area they are
      // negative, and an unsigned word would turn -1 into 65535.
      Mouse(message, short(LOWORD(l)), short(HIWORD(l)));
      return 0;
    case WM_CHAR:
      if (editing_) EditKey(message, w);
      return 0;
    case WM_KEYDOWN:
      // An edit takes the keys first, so Delete and Escape act on the text and not on the
      // selection or the tool.
      if (editing_) {
        EditKey(message, w);
      } else if (w == VK_ESCAPE && creating_) {
        creating_.reset();
        ::InvalidateRect(window_, nullptr, TRUE);
        Notify(MRK_CTLN_TOOLCANCEL, 0, 0);
      } else if (w == VK_DELETE && Active() && !selection_.empty() && !Active()->locked) {
        Markup& m = *Active();
        // The undo state has to be stored before anything is removed. The ids are copied because
        // the selection is cleared before the notification that still needs them.
        PushUndo(m);
        std::vector<int32_t> gone(selection_.begin(), selection_.end());
        for (int32_t id : gone) TakeFromMarkup(m, id);
        selection_.clear();
        Changed(m);
        NotifyChanges({}, gone);
      }
      return 0;
  }
  return ::DefWindowProcA(window_, message, w, l);
}

tagPAN_Point Control::PointAt(int x, int y, bool snap) {
  tagPAN_Point at{double(x), double(y), 0};
  // Snapping comes first, then conversion, and the flat mapping last. Each request that isn't
  // answered with 1 falls through to the next, and at still holds the plain pixel because the
  // requests work on copies.
  if (Orient().hasModel) {
    // Over a 3D model the view knows where a pixel lies: snapped to the
    // model's features the attach mode names while an entity is made, else
    // converted through the engine.
    int kinds = attachMode_ & MRK_ATTACH_ALL;
    if (snap && kinds) {
      double xyz[3] = {double(x), double(y), 0};
      if (Ask(MRK_CTLN_SNAP3D, WPARAM(kinds), reinterpret_cast<LPARAM>(xyz)) == 1) return {xyz[0], xyz[1], xyz[2]};
    }
    tagPAN_Point world = at;
    if (Ask(MRK_CTLN_CONVERT, 1, reinterpret_cast<LPARAM>(&world)) == 1) return world;
  }
  ToDrawing(at);
  return at;
}

// Returns 0 when nothing is hit, so that id stands for none. The reported id is that of the
// top-level entity; link is also true when one of its direct members is a hyperlink.
int32_t Control::EntityAt(const tagPAN_Point& at, bool& link) {
  link = false;
  Markup* m = Active();
  if (!m) return 0;
  tagPAN_Rect box{at, at};
  for (auto it = m->entities.rbegin(); it != m->entities.rend(); ++it) {
    Entity& e = **it;
    if (e.rec.nPage != page_ || (e.rec.dwFlags & MRK_EF_HIDDEN)) continue;
    if (e.rec.nLayer >= 0 && e.rec.nLayer < (int)m->layers.size() && !m->layers[e.rec.nLayer].bShown) continue;
    if (!HitEntity(e, box)) continue;
    link = e.rec.nKind == MRK_KIND_HYPERLINK;
    for (const auto& member : e.members) link = link || member->rec.nKind == MRK_KIND_HYPERLINK;
    return e.rec.nId;
  }
  return 0;
}

void Control::Mouse(UINT message, int x, int y) {
  Markup* m = Active();
  // Typed text is committed before the click does anything else, so the click works on the
  // finished entity.
  if (editing_ && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)) EndEdit(true);
  const bool making = mode_ == MRK_MODE_CREATE && toolKind_ > 0;
  // Snapping is asked for on clicks while an entity is made, not on moves, which keeps the
  // frequent move messages to a plain conversion.
  tagPAN_Point at = PointAt(x, y, making && message != WM_MOUSEMOVE);
  // The entity under the mouse, told to the parent when it changes; its
  // answer is the cursor to show over it.
  if (message == WM_MOUSEMOVE && !creating_ && !dragging_) {
    bool link = false;
    int32_t under = EntityAt(at, link);
    // The parent is asked only when the entity or the link state changes; its cursor is kept and
    // set again on each move. This stands before the check for an active markup, so with none the
    // hover falls back to 0.
    if (under != hover_ || int(link) != hoverLink_) {
      hover_ = under;
      hoverLink_ = link ? 1 : 0;
      hoverCursor_ = reinterpret_cast<HCURSOR>(Ask(MRK_CTLN_ATTACHMENT, WPARAM(hoverLink_), LPARAM(under)));
    }
    if (hoverCursor_) ::SetCursor(hoverCursor_);
  }
  if (message == WM_RBUTTONDOWN) {
    if (creating_) {
      creating_.reset();
      Notify(MRK_CTLN_TOOLCANCEL, 0, 0);
      ::InvalidateRect(window_, nullptr, TRUE);
    }
    return;
  }
  if (!m) return;
  // With a locked markup the create tool does nothing: this branch is skipped and the select
  // branch below needs the other mode.
  if (mode_ == MRK_MODE_CREATE && toolKind_ > 0 && !m->locked) {
    const int kind = toolKind_;
    if (IsPlugInKind(kind)) {
      PlugIn* plugin = PlugInOfKind(kind);
      if (!plugin || !plugin->mouseProc) return;
      // The press that begins the creation also goes on to the plug-in as its first event.
      if (!creating_ && message == WM_LBUTTONDOWN) BeginPlugInCreation();
      if (!creating_ || !creating_->rec.plugin.pData) return;
      // What is neither press nor move arrives as a release, a double click included.
      int event = message == WM_LBUTTONDOWN ? MRK_MOUSE_DOWN : message == WM_MOUSEMOVE ? MRK_MOUSE_MOVE : MRK_MOUSE_UP;
      int answer = plugin->mouseProc(event, 0, &at, &creating_->rec);
      if (answer == MRK_MOUSE_DONE) CompletePlugInCreation();
      ::InvalidateRect(window_, nullptr, TRUE);
      return;
    }
    const bool twoPoint = kind == MRK_KIND_LINE || kind == MRK_KIND_BOX || kind == MRK_KIND_CIRCLE ||
                          kind == MRK_KIND_STAMP || kind == MRK_KIND_SYMBOL;
    if (kind == MRK_KIND_SKETCH) {
      // Freehand: every move while the button is down adds a point.
      if (message == WM_LBUTTONDOWN && !creating_) {
        Request(MRK_CTLM_ADDPOINT, 0, reinterpret_cast<LPARAM>(&at));
      } else if (message == WM_MOUSEMOVE && creating_) {
        Request(MRK_CTLM_ADDPOINT, 0, reinterpret_cast<LPARAM>(&at));
        ::InvalidateRect(window_, nullptr, TRUE);
      } else if (message == WM_LBUTTONUP && creating_) {
        Request(MRK_CTLM_ADDLASTPOINT, 0, reinterpret_cast<LPARAM>(&at));
      }
      return;
    }
    // The first press begins the entity. Texts and notes need just that point. Two-point kinds get
    // the same point twice, so that moves have a second point to drag; other kinds collect a point
    // per press until a double click.
    if (message == WM_LBUTTONDOWN && !creating_) {
      Request(MRK_CTLM_ADDPOINT, 0, reinterpret_cast<LPARAM>(&at));
      if (kind == MRK_KIND_TEXT || kind == MRK_KIND_NOTE) FinishCreation();
      else if (twoPoint) Request(MRK_CTLM_ADDPOINT, 0, reinterpret_cast<LPARAM>(&at));
    } else if (message == WM_MOUSEMOVE && creating_) {
      auto pts = PointsOf(creating_->rec);
      if (!pts.empty()) {
        // The last point follows the mouse as a preview. It is replaced, not added, so the number
        // of points doesn't grow with the moves.
        pts.back() = at;
        SetPoints(creating_->rec, pts);
        ::InvalidateRect(window_, nullptr, TRUE);
      }
    } else if (message == WM_LBUTTONUP && creating_ && twoPoint) {
      auto pts = PointsOf(creating_->rec);
      pts.back() = at;
      SetPoints(creating_->rec, pts);
      // The release fixes the second corner and ends the entity; a press and release without a
      // move leaves both points in the same place.
      FinishCreation();
    } else if (message == WM_LBUTTONDOWN && creating_) {
      Request(MRK_CTLM_ADDPOINT, 0, reinterpret_cast<LPARAM>(&at));
    } else if (message == WM_LBUTTONDBLCLK && creating_) {
      FinishCreation();
    }
    return;
  }
  if (mode_ == MRK_MODE_SELECT) {
    if (message == WM_LBUTTONDOWN) {
      tagPAN_Rect box{at, at};
      dragging_ = HitTest(&box) != 0 && !m->locked;
      dragFrom_ = at;
      // Stored once at the start of the drag and not per move, so one undo takes back the whole
      // drag.
      if (dragging_) PushUndo(*m);
    } else if (message == WM_MOUSEMOVE && dragging_) {
      // Only the step since the last move is applied, and dragFrom_ follows along: from x 10 to 12
      // to 15 the steps are 2 and 3. Measuring from the first press each time would add up the
      // earlier steps again.
      tagPAN_Point delta{at.x - dragFrom_.x, at.y - dragFrom_.y, 0};
      for (auto& e : m->entities)
        if (selection_.count(e->rec.nId)) Translate(*e, delta);
      dragFrom_ = at;
      Changed(*m);
    } else if (message == WM_LBUTTONUP) {
      dragging_ = false;
    } else if (message == WM_LBUTTONDBLCLK) {
      for (auto& e : m->entities) {
        // Acts on the first selected entity in the markup's order; the break statements keep
        // further selected ones from reacting too.
        if (!selection_.count(e->rec.nId)) continue;
        // A double click on a text or a note edits it.
        if (e->rec.nKind == MRK_KIND_TEXT || e->rec.nKind == MRK_KIND_NOTE) {
          BeginEdit(e->rec.nId);
          break;
        }
        Entity* link = e->rec.nKind == MRK_KIND_HYPERLINK ? e.get() : nullptr;
        for (auto& member : e->members)
          if (!link && member->rec.nKind == MRK_KIND_HYPERLINK) link = member.get();
        if (link) {
          MRK_CtlEntity copy{};
          // The record is filled for the duration of the notification and released right after it,
          // so the receiver must copy what it wants to keep.
          FillRecord(*link, active_, copy);
          Notify(MRK_CTLN_HYPERLINK, 0, reinterpret_cast<LPARAM>(&copy));
          ReleaseRecord(copy);
        }
        break;
      }
    }
  }
}

// Shifts in x and y and leaves z alone. A plug-in entity moves its private data itself, because
// the control can't read it. Members are moved here as well, or a group would fall apart.
void Control::Translate(Entity& e, const tagPAN_Point& delta) {
  MRK_CtlEntity& r = e.rec;
  if (IsPlugInKind(r.nKind)) {
    PlugIn* plugin = PlugInOfKind(r.nKind);
    if (plugin && plugin->translate && r.plugin.pData) plugin->translate(&delta, &r);
  } else {
    auto pts = PointsOf(r);
    for (auto& p : pts) {
      p.x += delta.x;
      p.y += delta.y;
    }
    SetPoints(r, pts);
    if (UsesTextPos(r.nKind)) {
      r.textPos.x += delta.x;
      r.textPos.y += delta.y;
    }
  }
  for (auto& member : e.members) Translate(*member, delta);
}

// Searches the top level only, so a member of a group isn't taken out; an unknown id changes
// nothing. Erasing shifts the entities behind it, so callers go by id and not by index.
void Control::TakeFromMarkup(Markup& m, int32_t id) {
  for (size_t i = 0; i < m.entities.size(); ++i)
    if (m.entities[i]->rec.nId == id) {
      m.entities.erase(m.entities.begin() + long(i));
      return;
    }
}

// Note printing: the notes of the request, in its order, one per page or
// several to a page when they follow one another.
int Control::BeginNotePrint(MRK_CtlNotePrint* print) {
  if (!print || print->nNotes <= 0 || !print->pIds) return 0;
  notePrint_.clear();
  // Ids that aren't found or aren't notes are dropped, so the page count follows the notes kept
  // and not the number asked for.
  for (int i = 0; i < print->nNotes; ++i)
    if (Entity* e = Find(print->pIds[i]); e && e->rec.nKind == MRK_KIND_NOTE) notePrint_.push_back(print->pIds[i]);
  if (notePrint_.empty()) return 0;
  notesPerPage_ = print->bContinuous ? 4 : 1;
  // Rounds up so that a partly filled last page counts: 9 notes at 4 a page give (9 + 3) / 4 = 3
  // pages.
  int pages = int((notePrint_.size() + size_t(notesPerPage_) - 1) / size_t(notesPerPage_));
  std::memset(print->nLayout, 0, sizeof print->nLayout);
  print->nLayout[0] = pages;
  print->nLayout[1] = int32_t(notePrint_.size());
  print->nLayout[2] = notesPerPage_;
  // PrintNotePage refuses to work until this is set, because it depends on the list and the notes
  // per page stored above.
  inNotePrint_ = true;
  return pages;
}

// Runs the whole job: prepares the list through BeginNotePrint, works out the printable area once,
// then has PrintNotePage fill each page. Returns the number of pages, or 0 when any of them
// failed.
int Control::PrintNotes(MRK_CtlNotePrint* print) {
  auto* dialog = print ? static_cast<PAN_PrintDlgHead*>(print->pExtra) : nullptr;
  HDC dc = dialog ? dialog->hDC : nullptr;
  if (!dc || BeginNotePrint(print) <= 0) return 0;
  const int pages = print->nLayout[0];
  // The margins in device units of the printer (inches or millimetres).
  const double perUnit = print->nUnits == 2 ? 1.0 / 25.4 : 1.0;
  const int dpiX = std::max(1, ::GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, ::GetDeviceCaps(dc, LOGPIXELSY));
  const int width = ::GetDeviceCaps(dc, HORZRES), height = ::GetDeviceCaps(dc, VERTRES);
  MRK_CtlNotePage page{};
  page.hDC = dc;
  page.nDevice[0] = int(std::lround(print->dLeft * perUnit * dpiX));
  page.nDevice[1] = int(std::lround(print->dTop * perUnit * dpiY));
  page.nDevice[2] = width - int(std::lround(print->dRight * perUnit * dpiX));
  page.nDevice[3] = height - int(std::lround(print->dBottom * perUnit * dpiY));
  // Margins that leave no room are ignored altogether and the full printable area is used.
  if (page.nDevice[2] <= page.nDevice[0] || page.nDevice[3] <= page.nDevice[1]) {
    page.nDevice[0] = page.nDevice[1] = 0;
    page.nDevice[2] = width;
    page.nDevice[3] = height;
  }
  // The note font at its point size on the printer.
  LOGFONTA lf = print->font;
  // Only a positive height is in points, 10 points at 600 dpi becoming -83; a negative one is
  // passed on unchanged. With neither face nor height no font is made and the printer's current
  // one stays.
  if (lf.lfHeight > 0) lf.lfHeight = -int(std::lround(lf.lfHeight * dpiY / 72.0));
  HFONT font = lf.lfFaceName[0] || lf.lfHeight ? ::CreateFontIndirectA(&lf) : nullptr;
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "Markup notes";
  int printed = 0;
  if (::StartDocA(dc, &doc) > 0) {
    for (int n = 0; n < pages; ++n) {
      if (::StartPage(dc) <= 0) break;
      HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
      page.nPage = n + 1;
      PrintNotePage(&page);
      // Deselected again on every page, so that the font can be deleted after the loop whichever
      // way it ends.
      if (old) ::SelectObject(dc, old);
      if (::EndPage(dc) <= 0) break;
      ++printed;
    }
    // A job that stopped halfway is aborted, so it isn't ended as if it were complete.
    if (printed == pages) ::EndDoc(dc);
    else ::AbortDoc(dc);
  }
  if (font) ::DeleteObject(font);
  // Ends the state BeginNotePrint set up; a later PrintNotePage returns 0 until a new list is
  // prepared.
  notePrint_.clear();
  inNotePrint_ = false;
  return printed == pages ? printed : 0;
}

int Control::PrintNotePage(const MRK_CtlNotePage* page) {
  // Note pages are numbered from 1.
  if (!page || !page->hDC || !inNotePrint_ || page->nPage < 1) return 0;
  // Index of the page's first note: page 2 at 4 notes a page starts at note 4, counted from 0. A
  // page past the end returns 0.
  size_t first = size_t(page->nPage - 1) * size_t(notesPerPage_);
  if (first >= notePrint_.size()) return 0;
  int left = page->nDevice[0], top = page->nDevice[1];
  // An area without width or height is replaced by 600 by 800 device units, so the slots below
  // have room.
  int right = page->nDevice[2] > left ? page->nDevice[2] : left + 600;
  int bottom = page->nDevice[3] > top ? page->nDevice[3] : top + 800;
  // Equal strips, one per note: 800 units with 4 notes give 200 each, and the third note gets 400
  // to 600 below the top.
  int slot = (bottom - top) / notesPerPage_;
  for (size_t i = first; i < notePrint_.size() && i < first + size_t(notesPerPage_); ++i) {
    int where = -1;
    Entity* e = Find(notePrint_[i], &where);
    // A note deleted since the list was made leaves its strip empty; the others keep their places.
    if (!e) continue;
    // Each note under the name of the markup that holds it.
    std::string text = MarkupName(where);
    std::string label = e->rec.pszLabel ? e->rec.pszLabel : "";
    text += text.empty() || label.empty() ? "" : "\n";
    text += label;
    if (e->rec.note.pszRtf && e->rec.note.nRtfLength > 0) {
      // One byte longer than the RTF and filled with zeros, which leaves room for the end of the
      // string that the append below relies on.
      std::vector<char> plain(size_t(e->rec.note.nRtfLength) + 1);
      MrkParseRTF(e->rec.note.pszRtf, e->rec.note.nRtfLength, plain.data(), int(plain.size()));
      text += text.empty() ? "" : "\n";
      text += plain.data();
    }
    RECT area{left, top + slot * int(i - first), right, top + slot * int(i - first + 1)};
    ::DrawTextA(page->hDC, text.c_str(), int(text.size()), &area, DT_LEFT | DT_TOP | DT_WORDBREAK);
  }
  return 1;
}

}  // namespace notelib

using namespace notelib;

// Helpers of plug-ins: they draw with the colour and width of the entity the
// attributes word names, in the mapping of the paint in progress.
namespace {
// The attributes word serves as the entity's id. Entity can be null even during a paint, when the
// id isn't found; outside a paint both pointers are null and a default mapping is returned.
// Callers have to cope with that.
Mapping CurrentMapping(int32_t id, HDC dc, Control** owner, Entity** entity) {
  if (g_paint) {
    *owner = g_paint->control;
    *entity = g_paint->control->Find(id);
    return g_paint->map;
  }
  *owner = nullptr;
  *entity = nullptr;
  (void)dc;
  return Mapping();
}

// Selects pen and brush for one helper call and puts the old ones back in the destructor,
// whichever way the helper returns. The old objects go back before the deletion, because GDI
// objects shouldn't be deleted while selected.
struct PenScope {
  HDC dc;
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  PenScope(HDC d, Entity* e, const Mapping& map, const int32_t* style, bool canFill) : dc(d) {
    // Without an entity the pen is black and one pixel wide. A colour of -1 is black here; the
    // layer isn't consulted.
    COLORREF colour = e ? COLORREF(e->rec.crColor == -1 ? 0 : e->rec.crColor) : 0;
    pen = ::CreatePen(PS_SOLID, e ? PenWidth(e->rec, map) : 1, colour);
    oldPen = ::SelectObject(dc, pen);
    // The third style value asks for a fill, so style, when given to a filling helper, must hold
    // at least three numbers. The entity's fill colour is used when flagged valid, else its line
    // colour.
    bool filled = canFill && style && style[2] != 0;
    if (filled && e) brush = ::CreateSolidBrush((e->rec.dwFlags & MRK_EF_FILLVALID) ? COLORREF(e->rec.crFill) : colour);
    oldBrush = ::SelectObject(dc, brush ? (HGDIOBJ)brush : ::GetStockObject(NULL_BRUSH));
  }
  ~PenScope() {
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    if (brush) ::DeleteObject(brush);
  }
};
}  // namespace

void MrkDrawLine(int32_t attributes, HDC dc, const tagPAN_Point* a, const tagPAN_Point* b, int, const int32_t* style) {
  if (!dc || !a || !b) return;
  Control* owner;
  Entity* e;
  Mapping map = CurrentMapping(attributes, dc, &owner, &e);
  // Lines have no inside, so filling is switched off whatever the style says.
  PenScope scope(dc, e, map, style, false);
  POINT p = map.Map(*a), q = map.Map(*b);
  ::MoveToEx(dc, p.x, p.y, nullptr);
  ::LineTo(dc, q.x, q.y);
}

void MrkDrawArc(int32_t attributes, HDC dc, const tagPAN_Point* centre, const tagPAN_Point* axis1,
                const tagPAN_Point* axis2, double start, double end, int, const int32_t* style) {
  if (!dc || !centre || !axis1 || !axis2) return;
  Control* owner;
  Entity* e;
  Mapping map = CurrentMapping(attributes, dc, &owner, &e);
  PenScope scope(dc, e, map, style, false);
  // Only the lengths of the axes count, not their directions: the ellipse lies along the drawing's
  // x and y and turns with the mapping alone.
  double rx = MrkDistance(centre, axis1), ry = MrkDistance(centre, axis2);
  // Angles are in radians, running counter-clockwise from start. An end at or before the start
  // goes on past the full turn: 3π/2 to π/2 gives -π, then π. Equal angles give a whole ellipse.
  double sweep = end - start;
  while (sweep <= 0) sweep += 2 * M_PI;
  // About one segment per 5 degrees, at least 4 for short arcs. The loop includes the last step,
  // so the line ends exactly at the end angle.
  int steps = std::max(4, int(sweep / (M_PI / 36)));
  std::vector<POINT> pts;
  for (int i = 0; i <= steps; ++i) {
    double t = start + sweep * i / steps;
    pts.push_back(map.Map(tagPAN_Point{centre->x + rx * std::cos(t), centre->y + ry * std::sin(t), 0}));
  }
  ::Polyline(dc, pts.data(), int(pts.size()));
}

void MrkDrawPoly(int32_t attributes, HDC dc, int count, const tagPAN_Point* points, int, const int32_t* style) {
  if (!dc || !points || count < 2) return;
  Control* owner;
  Entity* e;
  Mapping map = CurrentMapping(attributes, dc, &owner, &e);
  PenScope scope(dc, e, map, style, true);
  std::vector<POINT> pts;
  // The first point need not be repeated at the end, as Polygon closes the outline.
  for (int i = 0; i < count; ++i) pts.push_back(map.Map(points[i]));
  ::Polygon(dc, pts.data(), count);
}

void MrkDrawText(int32_t attributes, HDC dc, const tagPAN_Point* at, const char* text) {
  if (!dc || !at || !text) return;
  Control* owner;
  Entity* e;
  Mapping map = CurrentMapping(attributes, dc, &owner, &e);
  // The font comes from the entity, so without one, and thus outside a paint, no text is drawn;
  // the line helpers still draw with their default pen.
  if (!e) return;
  COLORREF colour = COLORREF(e->rec.crColor == -1 ? 0 : e->rec.crColor);
  DrawText(dc, map.Map(*at), text, e->rec.font, colour, map.TurnDegrees());
}

void MrkAdjustPoints(HWND control, tagPAN_Point* points, int count) {
  // Plug-ins call it for the points they read from a markup file; outside a
  // load the points already are the markup's.
  AdjustLoadedPoints(control, points, count);
}
