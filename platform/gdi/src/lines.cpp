// One-pixel solid lines on 32-bit targets: a Bresenham walk that starts
// anywhere along a segment, so that a segment can be drawn piece by piece in
// tiles that stay in the processor's cache, and the batch of lines a thread
// queues between GdiSetBatchLimit and GdiFlush.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "internal.h"

namespace gdi {

namespace {

// Side of the square tiles a long run of segments is drawn in: 256 x 256
// 32-bit pixels are 256 kB, which stay in a core's own cache.
constexpr int kTile = 256;
// Segments a batch holds before it is drawn.
constexpr size_t kBatchSegments = 1 << 15;

int64_t ceilDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Fixed point of the minor axis: kFrac fraction bits, the slope amin / amaj
// rounded up. The sum k * slope + 1/2 then runs ahead of the exact one by
// less than k units of the last bit, too little to reach the next whole step
// before the exact value does while amaj^2 < 2^(kFrac - 1): its whole part
// is m(k) below, for segments shorter than kFixedLimit.
constexpr int kFrac = 40;
constexpr uint64_t kHalf = uint64_t(1) << (kFrac - 1);
constexpr int64_t kFixedLimit = int64_t(1) << 19;

// A segment as steps along its major axis. Step k (0 <= k <= kmax) sets the
// pixel k steps along the major axis from the start and m(k) steps along the
// minor one, m(k) = floor((2 k amin + amaj) / (2 amaj)): exactly the pixels
// of the error-term Bresenham walk from (xa, ya) to (xb, yb).
struct Walk {
  bool xMajor;
  int majStart, minStart, majSign, minSign;
  int64_t amaj, amin, kmax;
  uint64_t slope = 0;  // fixed point, below kFixedLimit

  explicit Walk(const LineSeg& s) {
    int dx = s.xb - s.xa, dy = s.yb - s.ya;
    int sx = s.xa < s.xb ? 1 : -1, sy = s.ya < s.yb ? 1 : -1;
    xMajor = std::abs(dx) >= std::abs(dy);
    majStart = xMajor ? s.xa : s.ya, minStart = xMajor ? s.ya : s.xa;
    majSign = xMajor ? sx : sy, minSign = xMajor ? sy : sx;
    amaj = xMajor ? std::abs(dx) : std::abs(dy);
    amin = xMajor ? std::abs(dy) : std::abs(dx);
    kmax = s.end ? amaj : amaj - 1;
    if (amaj && amaj < kFixedLimit) slope = (((uint64_t)amin << kFrac) + (uint64_t)amaj - 1) / (uint64_t)amaj;
  }
  int64_t minorSteps(int64_t k) const { return amaj ? (2 * k * amin + amaj) / (2 * amaj) : 0; }
  int64_t minorAt(int64_t k) const { return minStart + minSign * minorSteps(k); }
  int64_t majorAt(int64_t k) const { return majStart + majSign * k; }

  // The steps whose pixels lie in `r`: [k0, k1]; false when there are none.
  bool range(const RECT& r, int64_t& k0, int64_t& k1) const {
    int64_t majLo = xMajor ? r.left : r.top, majHi = (xMajor ? r.right : r.bottom) - 1;
    int64_t minLo = xMajor ? r.top : r.left, minHi = (xMajor ? r.bottom : r.right) - 1;
    int64_t lo = majSign > 0 ? majLo - majStart : majStart - majHi;
    int64_t hi = majSign > 0 ? majHi - majStart : majStart - majLo;
    k0 = std::max<int64_t>(0, lo), k1 = std::min(kmax, hi);
    if (k0 > k1) return false;
    // m(k) is non-decreasing: the bounds on it become bounds on k.
    int64_t mLo = minSign > 0 ? minLo - minStart : minStart - minHi;
    int64_t mHi = minSign > 0 ? minHi - minStart : minStart - minLo;
    if (mHi < 0) return false;
    if (amin == 0) return mLo <= 0;
    if (mLo > 0) k0 = std::max(k0, ceilDiv((2 * mLo - 1) * amaj, 2 * amin));
    k1 = std::min(k1, ceilDiv((2 * mHi + 1) * amaj, 2 * amin) - 1);
    return k0 <= k1;
  }

  // Sets steps k0..k1 to `v` in `px`, where pixel (x, y) is
  // px[at0 + y * rowPixels + x].
  void draw(uint32_t* px, ptrdiff_t at0, ptrdiff_t rowPixels, int64_t k0, int64_t k1, uint32_t v) const {
    ptrdiff_t majUnit = xMajor ? 1 : rowPixels, minUnit = xMajor ? rowPixels : 1;
    ptrdiff_t majStep = majSign * majUnit, minMul = minSign * minUnit;
    // The pixel of step k0 with the minor axis at the start.
    ptrdiff_t base = at0 + (ptrdiff_t)majorAt(k0) * majUnit + (ptrdiff_t)minStart * minUnit;
    if (amaj < kFixedLimit) {
      uint64_t acc = (uint64_t)k0 * slope + kHalf;
      for (int64_t k = k0; k <= k1; ++k) {
        px[base + (ptrdiff_t)(acc >> kFrac) * minMul] = v;
        acc += slope;
        base += majStep;
      }
      return;
    }
    // Exact remainders for segments too long for the fixed point.
    int64_t lim = 2 * amaj, inc = 2 * amin;
    int64_t num = 2 * k0 * amin + amaj, m = num / lim, rem = num % lim;
    base += (ptrdiff_t)m * minMul;
    for (int64_t k = k0; k <= k1; ++k) {
      px[base] = v;
      rem += inc;
      if (rem >= lim) rem -= lim, base += minMul;
      base += majStep;
    }
  }
};

// A segment ready to be drawn from any step, in the fixed point.
struct Run {
  int32_t majStart, minStart;
  uint64_t slope;
  uint32_t value;
  int8_t xMajor, majSign, minSign;
};
// Steps k0..k1 of run `seg`, all in one tile.
struct Piece {
  uint32_t seg, k0, k1;
};
struct Bin {
  std::vector<Piece> pieces;
  int64_t pixels = 0;
};
// Kept between batches.
struct Tiles {
  std::vector<Run> runs;
  std::vector<Bin> bins;
  std::vector<uint32_t> scratch;
};
Tiles& tiles() {
  static Tiles* t = new Tiles;  // lives to the end of the process
  return *t;
}

}  // namespace

void drawSegments(Bitmap& t, const RECT& clipIn, const LineSeg* segs, size_t n) {
  RECT clip{std::max<LONG>(0, clipIn.left), std::max<LONG>(0, clipIn.top), std::min<LONG>(t.width, clipIn.right),
            std::min<LONG>(t.height, clipIn.bottom)};
  if (t.bpp != 32 || clip.left >= clip.right || clip.top >= clip.bottom || n == 0) return;
  // Pixel (x, y) of the target is px[at0 + y * rowPixels + x].
  uint32_t* px = reinterpret_cast<uint32_t*>(t.bits);
  ptrdiff_t rowPixels = t.stride / 4, at0 = 0;
  if (t.bottomUp) at0 = (ptrdiff_t)(t.height - 1) * rowPixels, rowPixels = -rowPixels;
  int64_t k0, k1;
  int tilesX = (clip.right - clip.left + kTile - 1) / kTile, tilesY = (clip.bottom - clip.top + kTile - 1) / kTile;
  bool tiled = n >= 64 && (tilesX > 1 || tilesY > 1);
  for (size_t i = 0; i < n && tiled; ++i)
    if (std::abs((int64_t)segs[i].xb - segs[i].xa) >= kFixedLimit || std::abs((int64_t)segs[i].yb - segs[i].ya) >= kFixedLimit)
      tiled = false;
  if (!tiled) {
    // Few segments: each in turn.
    for (size_t i = 0; i < n; ++i) {
      Walk w(segs[i]);
      if (w.range(clip, k0, k1)) w.draw(px, at0, rowPixels, k0, k1, segs[i].value);
    }
    return;
  }
  // Many segments: each is cut into the pieces that fall in one tile, then
  // the tiles are drawn one by one, their pieces in order, so that later
  // segments still cover earlier ones.
  Tiles& tl = tiles();
  auto& bins = tl.bins;
  if (bins.size() < (size_t)tilesX * tilesY) bins.resize((size_t)tilesX * tilesY);
  if (tl.runs.size() < n) tl.runs.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Walk w(segs[i]);
    if (!w.range(clip, k0, k1)) continue;
    tl.runs[i] = {w.majStart, w.minStart, w.slope, segs[i].value, (int8_t)w.xMajor, (int8_t)w.majSign,
                  (int8_t)w.minSign};
    auto minorSteps = [&w](int64_t k) { return (int64_t)(((uint64_t)k * w.slope + kHalf) >> kFrac); };
    auto add = [&](int64_t tileMaj, int64_t tileMin, int64_t a, int64_t b) {
      Bin& bin = bins[(size_t)(w.xMajor ? tileMin * tilesX + tileMaj : tileMaj * tilesX + tileMin)];
      bin.pieces.push_back({(uint32_t)i, (uint32_t)a, (uint32_t)b});
      bin.pixels += b - a + 1;
    };
    // Along the major axis one column (or row) of tiles at a time; within it
    // the minor coordinate runs monotonically from its first to its last step.
    int majOrigin = w.xMajor ? clip.left : clip.top, minOrigin = w.xMajor ? clip.top : clip.left;
    for (int64_t k = k0; k <= k1;) {
      int64_t tileMaj = (w.majorAt(k) - majOrigin) / kTile;
      int64_t edge = w.majSign > 0 ? majOrigin + (tileMaj + 1) * kTile - 1 : majOrigin + tileMaj * kTile;
      int64_t kEnd = std::min(k1, w.majSign > 0 ? edge - w.majStart : w.majStart - edge);
      int64_t ta = (w.minStart + w.minSign * minorSteps(k) - minOrigin) / kTile;
      int64_t tb = (w.minStart + w.minSign * minorSteps(kEnd) - minOrigin) / kTile;
      int64_t from = k;
      for (int64_t tm = ta; tm != tb; tm += w.minSign) {
        // The first step in the next tile: m(k) >= steps to its edge.
        int64_t c = w.minSign > 0 ? minOrigin + (tm + 1) * kTile : minOrigin + tm * kTile - 1;
        int64_t steps = w.minSign > 0 ? c - w.minStart : w.minStart - c;
        int64_t enter = ceilDiv((2 * steps - 1) * w.amaj, 2 * w.amin);
        add(tileMaj, tm, from, enter - 1);
        from = enter;
      }
      add(tileMaj, tb, from, kEnd);
      k = kEnd + 1;
    }
  }
  // A tile with many pixels to set is copied out to rows whose length is an
  // odd number of cache lines, drawn there and copied back: a column of a
  // bitmap whose rows are a power of two long falls into a handful of cache
  // sets and misses the cache at every pixel.
  auto& scratch = tl.scratch;
  for (int ty = 0; ty < tilesY; ++ty)
    for (int tx = 0; tx < tilesX; ++tx) {
      Bin& bin = bins[(size_t)ty * tilesX + tx];
      if (bin.pieces.empty()) continue;
      RECT tile{clip.left + tx * kTile, clip.top + ty * kTile, std::min<LONG>(clip.right, clip.left + (tx + 1) * kTile),
                std::min<LONG>(clip.bottom, clip.top + (ty + 1) * kTile)};
      int tw = tile.right - tile.left, th = tile.bottom - tile.top;
      bool copy = bin.pixels >= (int64_t)tw * th / 16;
      uint32_t* dst = px;
      ptrdiff_t dstAt0 = at0, dstRow = rowPixels;
      if (copy) {
        dstRow = (tw + 15) / 16 * 16 + 16;  // odd cache lines per row
        if (scratch.size() < (size_t)dstRow * th) scratch.resize((size_t)dstRow * th);
        for (int y = 0; y < th; ++y)
          std::memcpy(&scratch[(size_t)y * dstRow], px + at0 + (tile.top + y) * rowPixels + tile.left, tw * 4);
        dst = scratch.data(), dstAt0 = -(tile.top * dstRow + tile.left);
      }
      const Piece* pieces = bin.pieces.data();
      size_t count = bin.pieces.size();
      for (size_t j = 0; j < count; ++j) {
        if (j + 8 < count) __builtin_prefetch(&tl.runs[pieces[j + 8].seg]);
        const Piece& pc = pieces[j];
        const Run& r = tl.runs[pc.seg];
        ptrdiff_t majUnit = r.xMajor ? 1 : dstRow, minUnit = r.xMajor ? dstRow : 1;
        ptrdiff_t majStep = r.majSign * majUnit, minMul = r.minSign * minUnit;
        ptrdiff_t base = dstAt0 + (r.majStart + r.majSign * (ptrdiff_t)pc.k0) * majUnit + r.minStart * minUnit;
        uint64_t acc = (uint64_t)pc.k0 * r.slope + kHalf, slope = r.slope;
        uint32_t v = r.value;
        for (uint32_t k = pc.k0; k <= pc.k1; ++k) {
          dst[base + (ptrdiff_t)(acc >> kFrac) * minMul] = v;
          acc += slope;
          base += majStep;
        }
      }
      if (copy)
        for (int y = 0; y < th; ++y)
          std::memcpy(px + at0 + (tile.top + y) * rowPixels + tile.left, &scratch[(size_t)y * dstRow], tw * 4);
      bin.pieces.clear();
      bin.pixels = 0;
    }
}

// ------------------------------------------------------------ the batch
bool strokeBatchPending = false;

struct StrokeBatch {
  std::shared_ptr<Bitmap> target;
  RECT clip{};
  std::vector<LineSeg> segs;
  SmoothRun* smooth = nullptr;  // anti-aliased shapes in place of lines
  DWORD calls = 0;
  bool pending = false;
};

namespace {

thread_local DWORD batchLimit = 1;  // calls a thread may queue; 1: none
StrokeBatch& sharedBatch() {
  static StrokeBatch* b = new StrokeBatch;  // lives to the end of the process
  return *b;
}
// The batch of a thread that draws deferred drawing without the lock.
thread_local StrokeBatch* ownBatch = nullptr;
StrokeBatch& batch() { return ownBatch ? *ownBatch : sharedBatch(); }

void flushBatch(StrokeBatch& b) {
  if (!b.pending) return;
  b.pending = false;
  if (&b == &sharedBatch()) strokeBatchPending = false;
  if (b.target && !b.segs.empty()) drawSegments(*b.target, b.clip, b.segs.data(), b.segs.size());
  if (b.smooth) endSmoothRun(b.smooth);
  b.smooth = nullptr;
  b.segs.clear();
  b.target.reset();
  b.calls = 0;
}

// Where a thread's next queued call goes: the batch, emptied first when it
// holds another target or clip, or is full. Null when the thread does not
// batch.
StrokeBatch* openBatch(const std::shared_ptr<Bitmap>& t, const RECT& clip, size_t segments) {
  if (batchLimit <= 1) return nullptr;
  StrokeBatch& b = batch();
  if (b.pending &&
      (b.smooth || b.target != t || b.clip.left != clip.left || b.clip.top != clip.top || b.clip.right != clip.right ||
       b.clip.bottom != clip.bottom || b.calls >= batchLimit || b.segs.size() + segments > kBatchSegments))
    flushBatch(b);
  if (!b.pending) {
    b.target = t, b.clip = clip, b.calls = 0;
    b.pending = true;
    if (&b == &sharedBatch()) strokeBatchPending = true;
  }
  ++b.calls;
  return &b;
}

}  // namespace

SmoothRun* openSmoothRun(const std::shared_ptr<Bitmap>& t, const std::vector<RECT>& clip) {
  if (batchLimit <= 1) return nullptr;
  StrokeBatch& b = batch();
  if (b.pending && (!b.smooth || !sameSmoothRun(*b.smooth, t, clip) || b.calls >= batchLimit)) flushBatch(b);
  if (!b.pending) {
    b.target = t, b.calls = 0;
    b.smooth = beginSmoothRun(t, clip);
    b.pending = true;
    if (&b == &sharedBatch()) strokeBatchPending = true;
  }
  ++b.calls;
  return b.smooth;
}

void flushStrokeBatch() { flushBatch(batch()); }

void flushSharedStrokeBatch() { flushBatch(sharedBatch()); }

OwnStrokeBatch::OwnStrokeBatch() : previous_(ownBatch), limit_(batchLimit) {
  ownBatch = new StrokeBatch;
  batchLimit = 1 << 16;
}

OwnStrokeBatch::~OwnStrokeBatch() {
  flushBatch(*ownBatch);
  delete ownBatch;
  ownBatch = previous_;
  batchLimit = limit_;
}

bool thinSolidStroke(DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const Pen& pen) {
  auto t = dc.target();
  if (!t || t->bpp != 32 || pen.kindBits() != PS_SOLID || dc.s.rop2 != R2_COPYPEN) return false;
  double w = penDeviceWidth(dc, pen);
  if (w > 1.5) return false;
  RECT clip;
  if (!singleClipRect(dc, *t, {0, 0, t->width, t->height}, clip)) return false;
  RECT box;
  if (!strokeBox(dc, *t, polys, w, box) || clip.left >= clip.right || clip.top >= clip.bottom)
    return true;  // nothing to draw
  uint32_t v = t->nativeOf(penColor(dc, pen));
  size_t segments = 0;
  for (auto& p : polys) segments += p.size();
  StrokeBatch* b = openBatch(t, clip, segments);
  if (!b) flushStrokeBatch();
  thread_local std::vector<LineSeg> now;
  std::vector<LineSeg>& out = b ? b->segs : now;
  size_t first = out.size();
  int stylePos = 0;
  thinSegments(dc, polys, closed, box, stylePos, 0, [&](int xa, int ya, int xb, int yb, bool cutEnd) {
    out.push_back({xa, ya, xb, yb, v, cutEnd ? 1u : 0u});
  });
  if (!b) {
    drawSegments(*t, clip, out.data() + first, out.size() - first);
    out.clear();
  }
  return true;
}

int queuePixel(DC& dc, int x, int y, uint32_t value) {
  auto t = dc.target();
  if (batchLimit <= 1 || !t || t->bpp != 32) return -1;
  RECT clip;
  if (!singleClipRect(dc, *t, {0, 0, t->width, t->height}, clip)) return -1;
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return 0;
  // A pixel among a run of anti-aliased shapes takes its place in the run.
  StrokeBatch& run = batch();
  if (run.pending && run.smooth && run.target == t && smoothRunPixel(*run.smooth, clip, x, y, value)) return 1;
  StrokeBatch* b = openBatch(t, clip, 1);
  b->segs.push_back({x, y, x, y, value, 1});
  return 1;
}

}  // namespace gdi

using namespace gdi;

BOOL GdiFlush() {
  GDI_LOCK;
  return TRUE;
}

DWORD GdiSetBatchLimit(DWORD limit) {
  GDI_LOCK;
  DWORD old = batchLimit;
  batchLimit = limit ? limit : 1;
  return old;
}

DWORD GdiGetBatchLimit() { return batchLimit; }
