// The engine window's view: the client rectangle, the page and plan ranges,
// the eye, the scale and the camera, the entities shown, rendering and
// painting.
#include "engine.h"
#include "engineview.h"

#include <gdi/gdiextra.h>
#include "viewcore/panprintsettings.h"
#include "model3d/modelmsgs.h"

#include "attrs/entityattrs.h"
#include "attrs/globalattrs.h"
#include "print/printing.h"
#include "select/copy.h"
#include "select/hits.h"
#include "select/selection.h"
#include "text/textops.h"
#include "ctlbase/pantext.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panband.h"
#include "textlib/charcache.h"
#include "viewcore/panstorage.h"
#include "ctlbase/panmeta.h"
#include "ctlbase/panprops.h"
#include "ctlbase/panstyle.h"
#include "ctlbase/panresource.h"
#include "drawing/dwgreader.h"
#include "model3d/queries.h"
#include "ctlbase/model3d.h"
#include "ecad/ecadmodel.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <wingdi.h>

namespace ctlbase {

using namespace engineview;

namespace engineview {

// ---- View ---------------------------------------------------------------------

RECT Client(EngineWindow* w) {
  RECT rc{0, 0, 1, 1};
  GetClientRect(w->hwnd, &rc);
  if (rc.right <= rc.left) rc.right = rc.left + 1;
  if (rc.bottom <= rc.top) rc.bottom = rc.top + 1;
  return rc;
}

// The characters of a UTF-8 text (a broken sequence gives its bytes).
std::vector<char32_t> Utf8ToCodes(const std::string& text) {
  std::vector<char32_t> codes;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra ? char32_t(b & (0x3F >> extra)) : b;
    bool ok = i + size_t(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(text[i + size_t(k)]);
      ok = (n & 0xC0) == 0x80;
      c = c << 6 | (n & 0x3F);
    }
    if (!ok) {
      codes.push_back(b);
      ++i;
      continue;
    }
    codes.push_back(c);
    i += size_t(extra) + 1;
  }
  return codes;
}

const Page* CurrentPage(EngineWindow* w) {
  if (!w->doc || w->page < 1 || w->page > int(w->doc->pages.size())) return nullptr;
  return &w->doc->pages[size_t(w->page - 1)];
}

const std::vector<Entity>& ShownEntities(EngineWindow* w);

CPanRange PlanRange(EngineWindow* w) {
  if (w->doc && w->block > 0 && w->block <= int(w->doc->blocks.size())) {
    const Block& b = w->doc->blocks[size_t(w->block - 1)];
    if (!b.extents.IsEmpty()) return b.extents;
  }
  const Page* p = CurrentPage(w);
  return p ? p->extents : CPanRange({0, 0, 0}, {1, 1, 0});
}

// The page or block as the view shows it: under a turned view direction the
// turned range of the page and of what lies on it (lifted off the page too),
// never flat in one direction.
CPanRange PageRange(EngineWindow* w) {
  if (model3d::ShowsModelPage(w)) return model3d::TurnedModelPageRange(w);
  CPanRange r = PlanRange(w);
  if (!w->turned) return r;
  for (const auto& e : ShownEntities(w)) r.Union(e.Extents());
  r.Transform(w->eye);
  double size = std::max(r.Width(), r.Height()), least = size / 100;
  if (r.Width() < least) r.low.x -= least / 2, r.high.x += least / 2;
  if (r.Height() < least) r.low.y -= least / 2, r.high.y += least / 2;
  return r;
}

// Turns the view to the direction of a view matrix (identity: the plan view).
void SetEye(EngineWindow* w, const CPanTransform& eye) {
  CPanTransform plan;
  w->eye = eye;
  w->turned = std::memcmp(eye.m, plan.m, sizeof plan.m) != 0;
}

CPanTransform ClientMapping(EngineWindow* w) { return ViewMapping(w->extents, w->rotation, w->flip, Client(w), RowsDown(w)); }

// The world rectangle that the client area shows.
CPanRange VisibleRange(EngineWindow* w) {
  CPanTransform back;
  ClientMapping(w).Inverse(back);
  RECT rc = Client(w);
  CPanRange r;
  for (auto p : {CPanPoint(rc.left, rc.top), CPanPoint(rc.right, rc.top), CPanPoint(rc.left, rc.bottom),
                 CPanPoint(rc.right, rc.bottom)})
    r.Add(back.Apply(p));
  return r;
}

double Scale(EngineWindow* w) {
  CPanTransform t = ClientMapping(w);
  CPanPoint a = t.Apply({0, 0, 0}), b = t.Apply({1, 0, 0});
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Shows the world range around centre at s device units per world unit.
void ShowAtScale(EngineWindow* w, const CPanPoint& centre, double s) {
  if (!(s > 0)) return;
  RECT rc = Client(w);
  double cw = (rc.right - rc.left) / s, ch = (rc.bottom - rc.top) / s;
  if (w->rotation == 90 || w->rotation == 270) std::swap(cw, ch);
  w->extents = CPanRange({centre.x - cw / 2, centre.y - ch / 2, 0}, {centre.x + cw / 2, centre.y + ch / 2, 0});
}

tagPAN_Rect ToRect(const CPanRange& r) {
  tagPAN_Rect out{};
  if (r.IsEmpty()) return out;
  out.min = {r.low.x, r.low.y, r.low.z};
  out.max = {r.high.x, r.high.y, r.high.z};
  return out;
}

CPanRange FromRect(const tagPAN_Rect& r) {
  return CPanRange({r.min.x, r.min.y, r.min.z}, {r.max.x, r.max.y, r.max.z});
}

void ViewChanged(EngineWindow* w) {
  InvalidateRect(w->hwnd, nullptr, FALSE);
  tagPAN_Rect r = ToRect(VisibleRange(w));
  Notify(w, PAN_CTLN_VIEWCHANGED, 0, reinterpret_cast<LPARAM>(&r));
}

}  // namespace engineview

CPanTransform CameraTurn(const PAN_CtlCamera& c) {
  double dir[3] = {c.position.x - c.target.x, c.position.y - c.target.y, c.position.z - c.target.z};
  double up[3] = {c.up.x, c.up.y, c.up.z}, right[3], upright[3];
  auto unit = [](double v[3]) {
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= n;
  };
  auto cross = [](const double a[3], const double b[3], double o[3]) {
    o[0] = a[1] * b[2] - a[2] * b[1], o[1] = a[2] * b[0] - a[0] * b[2], o[2] = a[0] * b[1] - a[1] * b[0];
  };
  unit(dir);
  cross(up, dir, right);
  unit(right);
  cross(dir, right, upright);
  CPanTransform turn;
  const double* axes[3] = {right, upright, dir};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) turn.m[row][col] = axes[col][row];
  return turn;
}

void TurnPageToCamera(EngineWindow* w, const PAN_CtlCamera& c) {
  SetEye(w, CameraTurn(c));
  w->extents = PageRange(w);
  ViewChanged(w);
}

namespace engineview {

const std::vector<Entity>& ShownEntities(EngineWindow* w) {
  static const std::vector<Entity> none;
  if (w->doc && w->block > 0 && w->block <= int(w->doc->blocks.size()))
    return w->doc->blocks[size_t(w->block - 1)].entities;
  const Page* p = CurrentPage(w);
  return p ? p->entities : none;
}

bool Render(EngineWindow* w, HDC hdc, const CPanRange& range, const RECT& dest, bool background, bool black,
            bool printing, const PAN_CtlRenderOptions* ro, std::string* refusal) {
  RenderRequest req;
  req.refusal = refusal;
  if (ro && ro->pPenWidths) req.penWidths = ro->pPenWidths, req.penWidthCount = ro->nPenWidths;
  if (ro && ro->pPenColors) req.penColors = ro->pPenColors, req.penColorCount = ro->nPenColors;
  req.hdc = hdc;
  req.dest = dest;
  req.toDevice = ViewMapping(range, w->rotation, w->flip, dest, RowsDown(w));
  req.rowsDown = RowsDown(w);
  if (w->turned) req.toDevice = w->eye.Then(req.toDevice);
  req.fg = w->fg;
  req.bg = w->bg;
  req.fillBackground = background;
  req.black = black || (w->modes[0] & PAN_MODE_BLACK);
  req.invert = w->imageEx[2] != 0;
  req.smooth = w->imageEx[1] != 0;
  req.endPixels = !(GetObjectType(hdc) == OBJ_DC && GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASPRINTER);
  // The DC smooths lines and fills as the anti-alias setting says, for this
  // render only.
  struct Smoothing {
    HDC dc;
    BOOL was;
    ~Smoothing() { GdiSetSmoothing(dc, was); }
  } smoothing{hdc, GdiSetSmoothing(hdc, req.smooth ? TRUE : FALSE)};
  req.selected = &Selection(w);
  req.highlights = &w->entityHighlights;
  req.dimLevel = w->dimLevel;
  req.highlightSelection = (w->modes[0] & PAN_MODE_HIGHLIGHTSELECTION) != 0;
  req.hideParts = w->options[6];
  req.printing = printing;
  req.baseFont = w->baseFont.lfFaceName[0] ? &w->baseFont : nullptr;
  CPanPoint a = req.toDevice.Apply({0, 0, 0}), b = req.toDevice.Apply({1, 0, 0});
  req.scale = std::hypot(b.x - a.x, b.y - a.y);
  req.rotation = w->rotation;
  req.keepGoing = [w] { return KeepGoing(w); };
  const Page* page = CurrentPage(w);
  static const std::vector<Layer> noLayers;
  if (!w->doc) {
    if (background) {
      HBRUSH br = CreateSolidBrush(w->bg);
      FillRect(hdc, &dest, br);
      DeleteObject(br);
    }
    return true;
  }
  // A model's own page is painted shaded through OpenGL; the page's edges,
  // turned as the model is, remain the picture when no OpenGL context can
  // be had.
  if (model3d::ShowsModelPage(w)) {
    if (model3d::PaintModelView(w, hdc, req.toDevice, dest)) return true;
    req.toDevice = model3d::ModelViewTurn(w).Then(req.toDevice);
  }
  const std::vector<Entity>& shown = ShownEntities(w);
  req.grid = TableGridOf(w->doc.get(), shown);
  return RenderEntities(shown, page ? page->layers : noLayers, req);
}

int PaintWindow(EngineWindow* w, HDC hdc) {
  // Nothing is drawn where nothing can be seen (a view moved out of view
  // while it prints); caps bit 0x10: an overlay window, painted without its
  // background.
  RECT seen;
  bool done = GetClipBox(hdc, &seen) == NULLREGION ||
              Render(w, hdc, w->extents, Client(w), (w->caps[0] & 0x10) == 0, false, false);
  Notify(w, PAN_CTLN_PAINTED, reinterpret_cast<WPARAM>(hdc), 0);
  return done ? PAN_ERR_NONE : PAN_ERR_INTERRUPTED;
}

}  // namespace engineview

}  // namespace ctlbase
