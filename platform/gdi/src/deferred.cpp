// Deferred drawing: a memory DC that keeps its drawing calls with their
// state and draws them later, on whichever thread asks, mostly without the
// drawing lock.
#include <algorithm>

#include <gdi/gdiextra.h>

#include "internal.h"

namespace gdi {

namespace {

bool samePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
bool sameSize(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }

// The DCs that defer, so that a bitmap read another way finds its DC's
// drawing (under the lock).
std::vector<DC*>& deferringDCs() {
  static auto* list = new std::vector<DC*>;  // lives to the end of the process
  return *list;
}

void forget(DC* dc) { std::erase(deferringDCs(), dc); }

// Lists drawn are kept for the next DC that defers, with the room they grew
// (a page's drawing needs much the same room each time): that spares the
// thread that records them growing them again, page fault by page fault.
// A few are kept, none that grew past kKeptListBytes.
constexpr size_t kKeptLists = 16;
constexpr size_t kKeptListBytes = 16u << 20;

size_t Room(const Deferred& d) {
  return d.states.capacity() * sizeof(DcState) + d.ops.capacity() * sizeof(DeferredOp) +
         d.points.capacity() * sizeof(POINT) + d.counts.capacity() * sizeof(INT);
}

std::mutex& keptLock() {
  static auto* m = new std::mutex;  // lives to the end of the process
  return *m;
}
std::vector<std::unique_ptr<Deferred>>& kept() {
  static auto* k = new std::vector<std::unique_ptr<Deferred>>;
  return *k;
}

std::unique_ptr<Deferred> takeList() {
  std::lock_guard<std::mutex> lock(keptLock());
  if (kept().empty()) return std::make_unique<Deferred>();
  std::unique_ptr<Deferred> d = std::move(kept().back());
  kept().pop_back();
  return d;
}

void giveBack(std::unique_ptr<Deferred> d) {
  if (!d || Room(*d) > kKeptListBytes) return;
  std::lock_guard<std::mutex> lock(keptLock());
  if (kept().size() < kKeptLists) kept().push_back(std::move(d));
}

// Empties a list drawn, keeping its room.
void clearList(Deferred& d) {
  d.states.clear();
  d.ops.clear();
  d.points.clear();
  d.counts.clear();
}

// Draws the kept operations on the DC: each with its kept state, the
// state the DC had before given back afterwards. Text takes the drawing
// lock (its faces and glyphs are shared); the rest draws only on the DC's
// own bitmap.
void play(DC& dc, Deferred& d) {
  if (d.ops.empty()) return;
  DcState live = dc.s;
  {
    OwnStrokeBatch lines;
    uint32_t current = UINT32_MAX;
    for (DeferredOp& op : d.ops) {
      if (op.state != current) {
        // States are kept in the order they are used, once each.
        dc.s = std::move(d.states[op.state]);
        current = op.state;
      }
      // What joins no batch draws the queued lines first, as the call it
      // stands for did.
      if (!op.batches) flushStrokeBatch();
      switch (op.kind) {
        case DeferredOp::Lines: polylineBody(dc, d.points.data() + op.first, int(op.count)); break;
        case DeferredOp::Polygons:
          polyPolygonBody(dc, d.points.data() + op.points, d.counts.data() + op.first, int(op.count));
          break;
        case DeferredOp::Pixel: setPixelBody(dc, op.x, op.y, op.color); break;
        case DeferredOp::Call: op.call(dc); break;
        case DeferredOp::LockedCall: {
          std::lock_guard<std::recursive_mutex> lock(apiMutex());
          op.call(dc);
          break;
        }
      }
    }
  }
  dc.s = std::move(live);
  clearList(d);
}

}  // namespace

bool sameState(const DcState& a, const DcState& b) {
  return a.pen == b.pen && a.brush == b.brush && a.font == b.font && a.palette == b.palette && a.bitmap == b.bitmap &&
         a.textColor == b.textColor && a.bkColor == b.bkColor && a.bkMode == b.bkMode && a.rop2 == b.rop2 &&
         a.stretchMode == b.stretchMode && a.fillMode == b.fillMode && a.textAlign == b.textAlign &&
         a.textAlpha == b.textAlpha && a.smooth == b.smooth && a.charExtra == b.charExtra && samePoint(a.cur, b.cur) &&
         samePoint(a.brushOrg, b.brushOrg) && a.mapMode == b.mapMode && samePoint(a.wOrg, b.wOrg) &&
         samePoint(a.vOrg, b.vOrg) && sameSize(a.wExt, b.wExt) && sameSize(a.vExt, b.vExt) && a.clip == b.clip &&
         a.arcDir == b.arcDir && a.dcBrushColor == b.dcBrushColor && a.dcPenColor == b.dcPenColor &&
         a.graphicsMode == b.graphicsMode && a.mapperFlags == b.mapperFlags && a.placeSx == b.placeSx &&
         a.placeSy == b.placeSy && a.placeTx == b.placeTx && a.placeTy == b.placeTy;
}
// A field added to the state is compared above too.
static_assert(sizeof(DcState) == 256, "sameState compares every field of DcState");

void defer(DC& dc, DeferredOp&& op) {
  Deferred& d = *dc.deferred;
  if (d.states.empty() || !sameState(d.states.back(), dc.s)) d.states.push_back(dc.s);
  op.state = uint32_t(d.states.size() - 1);
  d.ops.push_back(std::move(op));
}

void deferCall(DC& dc, std::function<void(DC&)> call, bool locked, bool batches) {
  DeferredOp op{locked ? DeferredOp::LockedCall : DeferredOp::Call};
  op.batches = batches;
  op.call = std::move(call);
  defer(dc, std::move(op));
}

void drawDeferred(DC& dc) {
  if (!dc.deferred || dc.deferred->ops.empty()) return;
  play(dc, *dc.deferred);
}

void drawDeferredOf(const Bitmap* bitmap) {
  if (!bitmap) return;
  for (DC* dc : std::vector<DC*>(deferringDCs())) {
    bool uses = dc->s.bitmap.get() == bitmap;
    for (const DcState& s : dc->deferred->states) uses = uses || s.bitmap.get() == bitmap;
    if (uses) drawDeferred(*dc);
  }
}

void endDeferral(DC& dc) {
  if (!dc.deferred) return;
  drawDeferred(dc);
  giveBack(std::move(dc.deferred));
  forget(&dc);
}

}  // namespace gdi

using namespace gdi;

BOOL GdiBeginDeferred(HDC hdc) {
  DC_STATE_OR(FALSE);
  if (dc->type != DcType::Memory || dc->rec) return FALSE;
  if (!dc->deferred) {
    dc->deferred = takeList();
    deferringDCs().push_back(dc.get());
  }
  return TRUE;
}

BOOL GdiPlayDeferred(HDC hdc) {
  std::shared_ptr<DC> dc;
  std::unique_ptr<Deferred> list;
  {
    GDI_LOCK;
    dc = dcOf(hdc);
    if (!dc || !dc->deferred) return FALSE;
    list = std::move(dc->deferred);
    forget(dc.get());
  }
  // The DC is the calling thread's alone now: its drawing needs no lock.
  play(*dc, *list);
  giveBack(std::move(list));
  return TRUE;
}

BOOL GdiIsDeferring(HDC hdc) {
  DC_STATE_OR(FALSE);
  return dc->deferred ? TRUE : FALSE;
}
