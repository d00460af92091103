// Internal model of the drawing stand-in: objects behind handles, regions,
// pixel stores, device contexts and the interface metafile recorders offer.
#pragma once

#include <wingdi.h>
#include <win32/partfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <cairo.h>

inline bool operator==(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

namespace gdi {

std::recursive_mutex& apiMutex();
// Lines queued by a thread that set a batch limit (GdiSetBatchLimit) are
// drawn before any call that could see or change pixels: every call locks
// with GDI_LOCK, which draws them first, except the calls that join the batch
// (lines, single pixels, pens) and take GDI_LOCK_BATCHING.
extern bool strokeBatchPending;
void flushStrokeBatch();
// Draws the lines of the shared batch (the one threads fill under the lock),
// whatever batch the calling thread draws into.
void flushSharedStrokeBatch();
struct ApiLock {
  std::lock_guard<std::recursive_mutex> lock;
  explicit ApiLock(bool flush) : lock(apiMutex()) {
    if (flush && strokeBatchPending) flushSharedStrokeBatch();
  }
};
#define GDI_LOCK ::gdi::ApiLock gdiLock_(true)
#define GDI_LOCK_BATCHING ::gdi::ApiLock gdiLock_(false)
struct DC;
// Draws what a deferring DC keeps (see GdiBeginDeferred), before a call that
// draws otherwise or reads pixels.
void drawDeferred(DC& dc);
// Opens a function taking `hdc`: locks and finds the DC, or answers `ret`.
// DC_OR draws what the DC defers first; DC_STATE_OR is for the calls that
// only read or set the DC's state, and DC_OR_BATCHING for the calls that
// join the line batch (or defer themselves).
#define DC_OR(ret)               \
  GDI_LOCK;                      \
  auto dc = ::gdi::dcOf(hdc);    \
  if (!dc) return ret;           \
  ::gdi::drawDeferred(*dc);
#define DC_STATE_OR(ret)         \
  GDI_LOCK;                      \
  auto dc = ::gdi::dcOf(hdc);    \
  if (!dc) return ret;
#define DC_OR_BATCHING(ret)      \
  GDI_LOCK_BATCHING;             \
  auto dc = ::gdi::dcOf(hdc);    \
  if (!dc) return ret;

inline COLORREF rgbOnly(COLORREF c) { return c & 0x00FFFFFF; }

// Device coordinates made from outside values are kept within
// +-kCoordLimit, far beyond any surface, so that sums and differences of a
// few of them stay within an int.
constexpr int64_t kCoordLimit = int64_t(1) << 29;
inline LONG clampCoord(int64_t v) { return (LONG)std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit); }
inline LONG coordOf(double v) {
  if (!(v == v)) return 0;
  return (LONG)std::llround(std::clamp(v, -(double)kCoordLimit, (double)kCoordLimit));
}

// ---------------------------------------------------------------- regions
// A region is a list of horizontal bands, each with sorted, disjoint
// x-intervals [x0, x1); bands are sorted, disjoint and coalesced.
struct Span {
  int x0, x1;
  bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1; }
};
struct Band {
  int y0, y1;
  std::vector<Span> spans;
};
class Rgn {
 public:
  std::vector<Band> bands;
  static Rgn rect(int l, int t, int r, int b);
  // Polygons sampled at pixel centres; fillMode ALTERNATE or WINDING. Rows
  // outside [yLimit0, yLimit1) are left out.
  static Rgn polygons(const std::vector<std::vector<std::pair<double, double>>>& polys, int fillMode,
                      int yLimit0 = -(1 << 22), int yLimit1 = 1 << 22);
  static Rgn combine(const Rgn& a, const Rgn& b, int mode);
  // The union of rectangles.
  static Rgn unite(const std::vector<RECT>& rects);
  bool empty() const { return bands.empty(); }
  RECT box() const;
  int kind() const;  // NULLREGION, SIMPLEREGION, COMPLEXREGION
  void offset(int dx, int dy);
  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  std::vector<RECT> rects() const;
  bool operator==(const Rgn& o) const;
};

// ---------------------------------------------------------------- objects
enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, DC, MetaFile, EnhMetaFile };

struct Object : std::enable_shared_from_this<Object> {
  Kind kind;
  uintptr_t handle = 0;
  bool stock = false;
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
};

struct Bitmap;

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  DWORD style = PS_SOLID;  // full style with type, caps and joins
  int width = 0;           // logical units; 0 is one device pixel
  COLORREF color = 0;
  bool ext = false;
  bool dcPen = false;  // the DC_PEN stock object: colour comes from the DC
  int kindBits() const { return style & PS_STYLE_MASK; }
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<Bitmap> pattern;  // BS_PATTERN / BS_DIBPATTERN
  bool dcBrush = false;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTA lf{};
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
  UINT nearest(COLORREF c) const;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  int width = 0, height = 0, bpp = 32;
  int stride = 0;
  bool bottomUp = false;  // DIB sections with positive height
  bool dib = false;
  std::vector<uint8_t> storage;
  uint8_t* bits = nullptr;
  std::vector<RGBQUAD> table;  // colour table for depths up to 8
  int selectedCount = 0;
  SIZE dimension{0, 0};

  void allocate(int w, int h, int depth, bool isDib, bool bottom);
  uint8_t* row(int y) const { return bits + (size_t)(bottomUp ? height - 1 - y : y) * stride; }
  uint32_t get(int x, int y) const;
  void set(int x, int y, uint32_t v);
  COLORREF colorOf(uint32_t v) const;     // native value -> colour
  uint32_t nativeOf(COLORREF c) const;    // colour -> nearest native value
  bool monochrome() const;                // behaves as a 1-bit black/white bitmap
  uint32_t valueMask() const { return bpp >= 32 ? 0xFFFFFFu : ((1u << bpp) - 1); }
};

struct MetaFileData : Object {
  explicit MetaFileData(Kind k) : Object(k) {}
  std::vector<uint8_t> bytes;
};

struct RegionObj : Object {
  RegionObj() : Object(Kind::Region) {}
  Rgn rgn;
};

template <class T>
std::shared_ptr<T> make() {
  return std::make_shared<T>();
}
uintptr_t registerObject(std::shared_ptr<Object> obj);
std::shared_ptr<Object> lookup(const void* handle);
template <class T>
std::shared_ptr<T> lookupAs(const void* handle, Kind k) {
  auto o = lookup(handle);
  if (!o || o->kind != k) return nullptr;
  return std::static_pointer_cast<T>(o);
}
void unregisterObject(const void* handle);
std::shared_ptr<Object> stockObject(int index);
std::shared_ptr<Bitmap> stockBitmap();  // the 1x1 monochrome bitmap of new memory DCs
template <class H>
H handleOf(const std::shared_ptr<Object>& o) {
  return o ? reinterpret_cast<H>(o->handle) : nullptr;
}

// ---------------------------------------------------------------- devices
struct DeviceCaps {
  int tech = DT_RASDISPLAY;
  int dpiX = 96, dpiY = 96;
  int width = 1024, height = 768;  // HORZRES, VERTRES
  int physWidth = 1024, physHeight = 768;
  int offsetX = 0, offsetY = 0;
  int bitsPixel = 32;
};

class Recorder;
struct PrinterSettings;

// The DC's clip as it is now, to be set on the page later.
struct PageClip {
  bool operator==(const PageClip& o) const { return clipped == o.clipped && rects == o.rects; }
  bool clipped = false;
  std::vector<std::array<double, 4>> rects;
  void apply(cairo_t* cr) const;
};

// Solid lines of one pen under one clip, gathered to be stroked as one path
// (the page then says once what each line of them would say again).
// Lines kept one after another in one buffer (a line a run of points), so
// that a line joins its group without an allocation of its own.
struct GroupLines {
  std::vector<std::pair<double, double>> pts;
  std::vector<size_t> ends;  // line k: pts[start(k), ends[k])
  std::vector<bool> closed;
  size_t size() const { return ends.size(); }
  size_t start(size_t k) const { return k ? ends[k - 1] : 0; }
  size_t count(size_t k) const { return ends[k] - start(k); }
  const std::pair<double, double>* line(size_t k) const { return pts.data() + start(k); }
  void add(const std::vector<std::vector<std::pair<double, double>>>& polys, const std::vector<bool>& shut) {
    if (pts.capacity() == 0) pts.reserve(32), ends.reserve(8), closed.reserve(64);  // a group's first growth at once
    for (size_t k = 0; k < polys.size(); ++k) {
      pts.insert(pts.end(), polys[k].begin(), polys[k].end());
      ends.push_back(pts.size());
      closed.push_back(shut[k]);
    }
  }
};

struct StrokeGroup {
  COLORREF color = 0;
  double width = 1;
  int cap = 0, join = 0;
  std::vector<std::array<double, 4>> clip;  // rectangles, empty: none
  bool clipped = false;
  uint32_t seq = 0;  // place in the drawing order; later groups lie above
  // Set: no lines but other drawing (text) kept in its place, drawn by this.
  std::function<void(cairo_t*)> draw;
  // Set: no lines but texts of one look, shown in one call (vector.cpp).
  std::shared_ptr<struct PageText> text;
  GroupLines lines;
  size_t points = 0;
  // The groups this one stands for where each text is a group of its own
  // (the gathering of lines is decided as though it were: see PendingStrokes).
  size_t stands = 1;
};
// The groups waiting to be drawn, in their order. A line joins the last
// group of its pen and clip when no group after that one comes near it, so
// lines of a few pens drawn in turns become a few paths, and every line
// still lies above what it crosses of what was drawn before it. Whether a
// later group comes near is told by a grid over the page: each cell holds
// the latest group that drew in it.
struct PendingStrokes {
  std::deque<StrokeGroup> groups;
  uint32_t nextSeq = 1;
  uint32_t unmarked = 0;  // the latest group with lines left out of the grid
  std::unordered_map<COLORREF, uint32_t> latestOfColor;  // the latest group of each colour
  std::unordered_map<COLORREF, uint32_t> latestTextOfColor;  // the latest texts of each colour
  size_t points = 0;
  int cell = 2, cols = 0, rows = 0;  // device pixels a cell, cells across and down
  std::vector<uint32_t> latest;      // cols x rows; 0: none
  // Texts of one look join a run (one group) drawn in the place of its
  // first, while lines gather as though each text were a group of its
  // own, drawn at once where no group waits: `latest` holds the number
  // each text would have had then, `places` the group that draws it, and
  // `stands` counts the groups that would wait.
  std::vector<uint32_t> places;  // cols x rows
  size_t stands = 0;
  size_t textGlyphs = 0;  // glyphs of the waiting runs
  // What cairo's page was last sure to show: nothing or a shape (0), a
  // text of this colour and clip (1) or a text of a look not known (2):
  // cairo shows a text right after another of its colour and clip in the
  // same text object, which a run must not change.
  int lastShown = 0;
  COLORREF lastColor = 0;
  PageClip lastClip;
  std::array<double, 4> page{};  // the page's pixels: left, top, right, bottom
  // The clip lines were last drawn under, cut to the page box, and the
  // region and box it was made from (a page's lines mostly share one).
  std::optional<Rgn> clipOf;
  std::array<double, 4> clipBox{};
  std::vector<std::array<double, 4>> clipBoxes;
};

// The text of the groups of lines a PDF job writes itself, made on a helper
// thread while the page is drawn (pagewriter.cpp).
struct StrokeTexts;
struct StrokeTextsEnd {
  void operator()(StrokeTexts* t) const;
};

// A print job: one PDF document (or, from a vector file DC, a PostScript
// or SVG file), one page per StartPage.
struct PrintJob {
  std::string path;
  // The file being written beside `path`, renamed over it when the job ends.
  std::unique_ptr<nyx::PartFile> part;
  std::string docName;
  int format = 0;  // GDI_FILE_*
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  bool pageOpen = false;
  PendingStrokes strokes;
  int pages = 0;
  int id = 0;
  std::string bytes;  // a PDF job's file until it ends
  // Cairo left the page contents undeflated: the finished file deflates
  // every stream without a filter (pagewriter.cpp).
  bool plainContents = false;
  // Groups of lines written by us (pagewriter.cpp).
  std::unique_ptr<StrokeTexts, StrokeTextsEnd> strokeTexts;
  ~PrintJob();
};

struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Palette> palette;
  std::shared_ptr<Bitmap> bitmap;
  COLORREF textColor = 0, bkColor = 0xFFFFFF;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE, fillMode = ALTERNATE;
  UINT textAlign = 0;
  uint8_t textAlpha = 255;  // opacity of text (GdiSetTextAlpha)
  bool smooth = false;      // anti-aliased lines and fills on pixels (GdiSetSmoothing)
  int charExtra = 0;
  POINT cur{0, 0}, brushOrg{0, 0};
  int mapMode = MM_TEXT;
  POINT wOrg{0, 0}, vOrg{0, 0};
  SIZE wExt{1, 1}, vExt{1, 1};
  std::optional<Rgn> clip;  // device coordinates
  int arcDir = AD_COUNTERCLOCKWISE;
  COLORREF dcBrushColor = 0xFFFFFF, dcPenColor = 0;
  int graphicsMode = GM_COMPATIBLE;
  DWORD mapperFlags = 0;
  // Placement of a played-back enhanced metafile: device = place(mapped).
  double placeSx = 1, placeSy = 1, placeTx = 0, placeTy = 0;
};

// Whether two states draw alike: every field the same.
bool sameState(const DcState& a, const DcState& b);

enum class DcType { Memory, Display, Window, Printer, Info, Meta, EnhMeta };

struct Deferred;

struct DC : Object {
  DC() : Object(Kind::DC) {}
  ~DC() override;
  DcType type = DcType::Memory;
  DcState s;
  std::vector<DcState> saved;
  DeviceCaps caps;
  // Raster output: window DCs draw into `surface` at `origin`, limited to
  // `visible` (surface coordinates); memory DCs draw into the selected bitmap.
  std::shared_ptr<Bitmap> surface;
  POINT origin{0, 0};
  std::optional<Rgn> visible;
  HWND hwnd = nullptr;
  bool fromBeginPaint = false;
  // Printer output.
  std::shared_ptr<PrinterSettings> printer;
  std::unique_ptr<PrintJob> job;
  ABORTPROC abortProc = nullptr;
  // Metafile recording.
  std::unique_ptr<Recorder> rec;
  // Drawing kept to be drawn later (GdiBeginDeferred), or null.
  std::unique_ptr<Deferred> deferred;
  // A preview of a printer page: device units are the printer's pixels,
  // drawn at surface = device * previewScale + previewOffset.
  bool preview = false;
  double previewSx = 1, previewSy = 1, previewTx = 0, previewTy = 0;

  std::shared_ptr<Bitmap> target() const { return type == DcType::Memory ? s.bitmap : surface; }
  bool raster() const;
  // The page being printed, or null; lines gathered for it are drawn
  // first, so that what is drawn next lies above them: all of them, or,
  // given the box (device pixels: left, top, right, bottom) that what is
  // drawn next stays within, those that it may touch and those before them.
  cairo_t* vectorContext() const;
  cairo_t* vectorContext(const std::array<double, 4>& box) const;
  bool onPage() const { return job && job->pageOpen; }
};

std::shared_ptr<DC> dcOf(HDC hdc);

// ------------------------------------------------------------ deferral
// A deferring DC keeps its drawing calls, each with the state it was made
// in, and draws them when asked (GdiPlayDeferred, or any call that needs the
// pixels). Lines, polygons and pixels keep their points; other calls keep
// what they draw as a function of the DC, run with the kept state.
struct DeferredOp {
  enum Kind : uint8_t { Lines, Polygons, Pixel, Call, LockedCall };
  Kind kind;
  bool batches = false;   // a call that joins the line batch (drawn without emptying it first)
  uint32_t state = 0;     // index of the kept state
  uint32_t first = 0;     // Lines: first point; Polygons: first count
  uint32_t count = 0;     // Lines: points; Polygons: rings
  uint32_t points = 0;    // Polygons: first point
  int x = 0, y = 0;       // Pixel
  COLORREF color = 0;     // Pixel
  std::function<void(DC&)> call;
};
struct Deferred {
  std::vector<DcState> states;
  std::vector<DeferredOp> ops;
  std::vector<POINT> points;
  std::vector<INT> counts;
};
// Keeps an operation of the DC with its state; the DC defers.
void defer(DC& dc, DeferredOp&& op);
void deferCall(DC& dc, std::function<void(DC&)> call, bool locked = false, bool batches = false);
// Draws the bitmaps' deferring DCs' kept drawing first (a bitmap about to be
// read or changed through another way than its DC).
void drawDeferredOf(const Bitmap* bitmap);
// Draws what the DC keeps and ends its deferral.
void endDeferral(DC& dc);
// The bodies of the calls that defer: what they draw on a DC's current state.
void polylineBody(DC& dc, const POINT* pts, int n);
void polyPolygonBody(DC& dc, const POINT* pts, const INT* counts, int polys);
COLORREF setPixelBody(DC& dc, int x, int y, COLORREF c);
void resetState(DC& dc);
std::shared_ptr<DC> newDC(DcType type);
const DeviceCaps& screenCaps();
std::shared_ptr<Bitmap> screenSurface();

// Mapping between logical and device space (device space is pixels of the
// output, before the window origin of window DCs is applied).
struct Xform {
  double sx, sy, tx, ty;
  double x(double lx) const { return lx * sx + tx; }
  double y(double ly) const { return ly * sy + ty; }
};
Xform xformOf(const DcState& s);
void fixIsotropic(DcState& s);
void setMapModeExtents(DC& dc, int mode);

COLORREF resolveColor(const DC& dc, COLORREF c);

// ------------------------------------------------------ raster primitives
// Coverage over a box of the output surface (surface coordinates).
struct Mask {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<uint8_t> a;
  void init(int x, int y, int ww, int hh) {
    x0 = x, y0 = y, w = ww > 0 ? ww : 0, h = hh > 0 ? hh : 0;
    a.assign((size_t)w * h, 0);
  }
  void put(int x, int y, uint8_t v = 255) {
    x -= x0, y -= y0;
    if (x >= 0 && y >= 0 && x < w && y < h) a[(size_t)y * w + x] = v;
  }
  uint8_t at(int x, int y) const { return a[(size_t)(y - y0) * w + (x - x0)]; }
};

typedef std::vector<std::pair<double, double>> Poly;  // device coordinates

// Rectangles of the surface that drawing may touch, in surface coordinates.
std::vector<RECT> clipRects(const DC& dc, const RECT& bounds);
// Fills (pixel-edge geometry) and strokes (pixel-centre geometry) drawn
// anti-aliased on a 32-bit target with a solid brush and a solid pen under
// R2_COPYPEN; false (nothing drawn) when the DC's pen, brush, mix or target
// need the exact pixel rules.
// Draws a thin (at most 1.5 pixels) anti-aliased stroke on a 32-bit target
// with one clip rectangle; false when it is not such a stroke.
bool smoothThinStroke(DC& dc, const std::vector<Poly>& outline, const std::vector<bool>& closed, const Pen& pen,
                      double w);
bool smoothOutput(DC& dc, const std::vector<Poly>& fill, const std::vector<Poly>& outline,
                  const std::vector<bool>& closed, const Brush* brush, const Pen* pen);
// Composes coverage with a colour source under a binary raster operation.
// `source(x, y, covered) -> {native value, use}`; text blends partial
// coverage on true-colour surfaces.
void compose(DC& dc, const Mask& m, const std::function<bool(int, int, uint32_t&)>& source, int rop2,
             bool blendPartial);
bool brushSource(DC& dc, const Brush* b, std::function<bool(int, int, uint32_t&)>& out);
void rasterFillPolys(DC& dc, const std::vector<Poly>& polys, int fillMode, const Brush* brush, Mask* exclude);
struct StrokeMasks {
  Mask fg, bg;  // pen pixels, and gaps of styled pens drawn in the background colour
  // Thin pens keep the pixels they set instead of coverage, so that a stroke
  // costs its length, not its box: fg and bg then hold only the box.
  bool sparse = false;
  std::vector<POINT> fgPoints, bgPoints;  // surface coordinates
  // Turns sparse pixels into coverage (a fill that must leave the outline alone).
  void densify();
};
StrokeMasks strokeMasks(DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const Pen& pen);
// The box a stroke of pen width `w` may touch: the outline's bounds padded by
// the pen, cut to the target (surface coordinates). False when it is empty.
bool strokeBox(const DC& dc, const Bitmap& t, const std::vector<Poly>& polys, double w, RECT& box);
// Walks the segments of a one-pixel stroke in surface pixels: each segment,
// cut to the box when it reaches far outside it, goes to `emit(xa, ya, xb,
// yb, cutEnd)`, which sets the pixels from (xa, ya) up to (xb, yb) excluded,
// and (xb, yb) too when `cutEnd`. `stylePos` runs on by the length cut away.
void thinSegments(const DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const RECT& box,
                  int& stylePos, int styleTotal, const std::function<void(int, int, int, int, bool)>& emit);
// The drawable part of `bounds` when the window's visible area and the clip
// are plain rectangles; false when either has more pieces.
bool singleClipRect(const DC& dc, const Bitmap& t, const RECT& bounds, RECT& out);

// One-pixel solid lines of one value each, in surface coordinates: the pixels
// from (xa, ya) towards (xb, yb) as Bresenham sets them, the end pixel only
// when `end` is set.
struct LineSeg {
  int32_t xa, ya, xb, yb;
  uint32_t value;
  uint32_t end;
};
// Sets the pixels of the segments that lie in `clip` (a part of the 32-bit
// target), later segments over earlier ones.
void drawSegments(Bitmap& t, const RECT& clip, const LineSeg* segs, size_t n);
// Draws a stroke of a one-pixel solid pen copied onto a 32-bit target, or
// queues it when the thread batches. False when the stroke needs the general
// path (styles, wide pens, other raster operations, clips of many pieces).
// While one lives, the thread's lines go to a batch of its own (drawn when
// it goes), not to the shared one: a thread drawing deferred drawing
// without the lock.
struct StrokeBatch;
class OwnStrokeBatch {
 public:
  OwnStrokeBatch();
  ~OwnStrokeBatch();
  OwnStrokeBatch(const OwnStrokeBatch&) = delete;
  OwnStrokeBatch& operator=(const OwnStrokeBatch&) = delete;

 private:
  StrokeBatch* previous_;
  DWORD limit_;
};
bool thinSolidStroke(DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const Pen& pen);
// Anti-aliased drawing kept open on one 32-bit bitmap with one clip while
// the thread batches (smooth.cpp): thin lines wait and are drawn in tiles,
// one cairo context, clipped once, draws the other shapes, and the unused
// fourth byte of the pixels cairo drew is cleared once when the run ends
// (when the batch is drawn).
struct SmoothRun;
// The thread's run for the target and clip, begun (and what the batch held
// drawn first) when the batch holds something else; null when the thread
// does not batch.
SmoothRun* openSmoothRun(const std::shared_ptr<Bitmap>& t, const std::vector<RECT>& clip);
SmoothRun* beginSmoothRun(const std::shared_ptr<Bitmap>& t, const std::vector<RECT>& clip);
bool sameSmoothRun(const SmoothRun& run, const std::shared_ptr<Bitmap>& t, const std::vector<RECT>& clip);
void endSmoothRun(SmoothRun* run);
// A pixel set among the run's shapes (clip: the pixel's one clip
// rectangle); false when the run's clip is another.
bool smoothRunPixel(SmoothRun& run, const RECT& clip, int x, int y, uint32_t value);
// Queues one pixel (surface coordinates, inside the target) when the thread
// batches and the clip is one rectangle. 1: queued; 0: clipped away; -1: not
// batched, to be set now.
int queuePixel(DC& dc, int x, int y, uint32_t value);
void composeStroke(DC& dc, const Pen& pen, StrokeMasks& m);
// Pen width in device pixels (1 for cosmetic pens).
double penDeviceWidth(const DC& dc, const Pen& pen);
COLORREF penColor(const DC& dc, const Pen& pen);
COLORREF brushColor(const DC& dc, const Brush& b);

// Raster operation on native values (ROP3 byte; all 256 supported).
inline uint32_t rop3(uint32_t ropByte, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (ropByte & (1u << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}
inline uint32_t rop2(int r2, uint32_t p, uint32_t d) {
  uint32_t code = (uint32_t)(r2 - 1) & 15, r = 0;
  for (int i = 0; i < 4; ++i)
    if (code & (1u << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  return r;
}
inline bool ropUsesSource(DWORD rop) {
  uint32_t b = (rop >> 16) & 0xFF;
  return ((b >> 2) & 0x33) != (b & 0x33);
}
inline bool ropUsesPattern(DWORD rop) {
  uint32_t b = (rop >> 16) & 0xFF;
  return ((b >> 4) & 0x0F) != (b & 0x0F);
}

// Block transfer between device rectangles. `src` may be null for
// pattern-only operations; coordinates are device coordinates.
bool blit(DC& dst, int x, int y, int w, int h, DC* src, const Bitmap* srcBits, int xs, int ys, int ws, int hs,
          DWORD rop);

// ------------------------------------------------------------- vector output
// The part [u0, u1] of the segment from (ax, ay) along (dx, dy) inside the
// box [l, r] x [t, b] (parametric clipping); false when none of it is.
bool segmentInBox(double ax, double ay, double dx, double dy, double l, double t, double r, double b, double& u0,
                  double& u1);
// Geometry far off the page is cut to a box around it before it reaches
// cairo, whose fixed-point paths hold only a few million pixels.
struct PageBox {
  double l, t, r, b;
  bool holds(const std::pair<double, double>& p) const {
    return p.first >= l && p.first <= r && p.second >= t && p.second <= b;
  }
};
// A closed polygon cut to the box, one side at a time; what lies inside
// keeps its fill and winding.
Poly boxPolygon(const PageBox& box, const Poly& p);
// A new path of the closed polygons, cut to a box around the page.
void vectorPolysPath(const DC& dc, cairo_t* cr, const std::vector<Poly>& polys);
void vectorFillPolys(DC& dc, const std::vector<Poly>& polys, int fillMode, const Brush* brush);
// Inverts the page under the polygons (which do not overlap).
void vectorInvertPolys(DC& dc, const std::vector<Poly>& polys);
void vectorStrokePolys(DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const Pen* pen);
void vectorClip(DC& dc, cairo_t* cr);
PageClip pageClipOf(const DC& dc);
// Text of a page as cairo is to show it: glyphs in device pixels, each
// character a cluster of one glyph when `clustered`.
struct PageText {
  PageClip clip;
  COLORREF color = 0;
  BYTE alpha = 255;
  std::shared_ptr<cairo_font_face_t> face;
  cairo_matrix_t m{};
  bool clustered = false;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  // The texts of a run: where each begins in the glyphs, clusters and
  // bytes, the number it would have as a group of its own (see
  // PendingStrokes) and its box. Texts join a run only where its file can
  // be written as though each were shown by itself (pagewriter.cpp);
  // `joinable` is false for a text no other may join.
  struct Member {
    uint32_t seq = 0;
    size_t glyph = 0, cluster = 0, byte = 0;
    std::array<double, 4> box{};
    bool pinned = false;  // stays in its own place
    bool waits = false;   // would have waited as a group of its own
  };
  std::vector<Member> members;
  bool joinable = false;
  // A text of this look without glyphs.
  PageText ofLook() const;
  // The texts `from` (indices into members) as one text of this look.
  PageText part(const std::vector<size_t>& from) const;
};
// Shows the text on `cr` under its clip and in its colour (left set there).
void showPageText(cairo_t* cr, const PageText& t);
// Shows the text on the page now or, while lines are gathered, in its place
// among them: texts of one colour, alpha, face, size and clip join one run
// (one call to cairo) as lines of a pen join a path, when nothing drawn
// after the run comes near. `box` (device pixels: left, top, right, bottom)
// holds all the text may touch.
void vectorShowText(DC& dc, const std::array<double, 4>& box, PageText&& text);
// Draws on the page what stays within the box (device pixels: left, top,
// right, bottom) with `draw`, now or, while lines are gathered, in its
// place among them (then `draw` must hold all it needs).
void vectorDrawWithin(DC& dc, const std::array<double, 4>& box, std::function<void(cairo_t*)> draw);
// Strokes the lines gathered for the page: all, or those that may touch the
// box (device pixels: left, top, right, bottom) and the ones before them.
void flushVectorStrokes(PrintJob& job);
// A group of lines of a PDF page written by us: a marker on cairo's page
// now, the group's own text in its place when the file is finished. False
// when cairo is to stroke it (another kind of file, a turned page, a lone
// box of a wide pen).
// The group's lines are taken. `markerOpen`: nothing was drawn since the
// last marker (the group may join it when its clip is the same); set when
// this group's marker is the last.
bool writeStrokeGroup(PrintJob& job, cairo_t* cr, StrokeGroup& g, bool& markerOpen);
// Emptied buffers of written groups, for the lines of a new group (none
// when the job has none to spare).
GroupLines spareGroupLines(PrintJob& job);
// Whether the job's file can hold runs of texts: a PDF page written by us
// under a plain scale.
bool pageTextRunsWritable(const PrintJob& job);
// A run of more than one text: a marker before it on cairo's page, so that
// when the file is finished each text of the run is written by itself (its
// own text object and matrix), as cairo writes a text shown alone. False
// when the run cannot be written so. Where we can write the texts after
// the first ourselves, `show` gets what cairo is to be shown in the run's
// place instead (the first text and the glyphs its fonts lack); else it
// stays empty.
bool writeTextRunMarker(PrintJob& job, cairo_t* cr, const PageText& run, PageText& show);
// Ends the text object of a run whose texts after the first are ours when
// it is the last thing drawn, so that the text drawn next is not shown in
// it (call before a text is drawn on the page).
void endTextRunOfOurs(PrintJob& job);
// Notes the glyphs of a face shown on the job's page with the characters
// they stand for (`clusters`: a cluster a glyph, of the bytes of `utf8`;
// null: not known), so that texts we write keep cairo's map of glyphs to
// characters.
void noteShownGlyphs(PrintJob& job, cairo_font_face_t* face, const std::vector<cairo_glyph_t>& glyphs,
                     const std::vector<cairo_text_cluster_t>* clusters, const std::string& utf8);
// The finished PDF of the job with each marker replaced by its group; false
// (and why) when the file or a marker is not as drawn.
bool spliceStrokeInserts(PrintJob& job, std::string& why);
// The job's PDF surface writing through `write`: where the file is finished
// by us, one whose page contents cairo leaves undeflated, since they are
// read and deflated again then.
cairo_surface_t* newPdfJobSurface(PrintJob& job, cairo_write_func_t write, double wpt, double hpt);

// Helper threads (smooth.cpp): takes up to `want` of the process's spare
// helpers (a few, fewer than the processors it may run on), the number
// taken; and gives them back.
int takeHelpers(int want);
void giveBackHelpers(int count);
void flushVectorStrokes(PrintJob& job, const std::array<double, 4>& box);
// The box of the polygons' points (device pixels: left, top, right, bottom),
// grown by `pad` on each side.
std::array<double, 4> polysBox(const std::vector<Poly>& polys, double pad);
void vectorImage(DC& dc, int x, int y, int w, int h, const Bitmap& img, int xs, int ys, int ws, int hs, DWORD rop);

// ------------------------------------------------------------------ text
struct TextRun;
SIZE textExtent(DC& dc, const std::u32string& text);
std::vector<double> charAdvances(DC& dc, const std::u32string& text);  // logical units
void textMetrics(DC& dc, TEXTMETRICA& tm);
bool drawText(DC& dc, int x, int y, UINT options, const RECT* rc, const std::u32string& text, const INT* dx);
std::u32string fromUtf8(const char* s, int count, std::vector<int>* byteOfChar = nullptr);
std::u32string fromUtf16(const char16_t* s, int count, std::vector<int>* unitOfChar = nullptr);
std::string toUtf8(const std::u32string& s);

// -------------------------------------------------------------- metafiles
// A recorder receives every drawing call made on a metafile DC, with its
// arguments in logical units, and keeps the records.
class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void setMapMode(int m) = 0;
  virtual void setWindowOrg(int x, int y) = 0;
  virtual void setWindowExt(int x, int y) = 0;
  virtual void setViewportOrg(int x, int y) = 0;
  virtual void setViewportExt(int x, int y) = 0;
  virtual void offsetWindowOrg(int x, int y) = 0;
  virtual void offsetViewportOrg(int x, int y) = 0;
  virtual void scaleWindowExt(int xn, int xd, int yn, int yd) = 0;
  virtual void scaleViewportExt(int xn, int xd, int yn, int yd) = 0;
  virtual void setBkColor(COLORREF c) = 0;
  virtual void setTextColor(COLORREF c) = 0;
  virtual void setBkMode(int m) = 0;
  virtual void setROP2(int r) = 0;
  virtual void setPolyFillMode(int m) = 0;
  virtual void setStretchBltMode(int m) = 0;
  virtual void setTextAlign(UINT a) = 0;
  virtual void setTextCharExtra(int e) = 0;
  virtual void setBrushOrg(int x, int y) = 0;
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  virtual void poly(int kind, const std::vector<POINT>& pts) = 0;  // kind: 0 polyline, 1 polygon, 2 bezier
  virtual void polyPoly(bool polygon, const std::vector<POINT>& pts, const std::vector<int>& counts) = 0;
  // kind: 0 rectangle, 1 ellipse, 2 round rect (x3,y3 = corner), 3 arc, 4 pie, 5 chord
  virtual void shape(int kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4) = 0;
  virtual void setPixel(int x, int y, COLORREF c) = 0;
  virtual void text(int x, int y, UINT options, const RECT* rc, const std::u16string& s, const std::vector<INT>& dx) = 0;
  virtual void selectObject(const std::shared_ptr<Object>& obj) = 0;
  virtual void deleteObject(const Object* obj) = 0;
  virtual void realizePalette() = 0;
  virtual void saveDC() = 0;
  virtual void restoreDC(int n) = 0;
  virtual void clipRect(bool intersect, int l, int t, int r, int b) = 0;
  virtual void selectClip(const Rgn* rgnDevice) = 0;
  virtual void offsetClip(int dx, int dy) = 0;
  virtual void regionOp(int kind, const Rgn& rgn, const Brush* brush, int w, int h) = 0;  // 0 fill,1 frame,2 invert,3 paint
  virtual void patBlt(int x, int y, int w, int h, DWORD rop) = 0;
  // Source pixels as a packed DIB (header, colours, bits); false when the
  // format's record cannot hold them.
  virtual bool stretchDib(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const std::vector<uint8_t>& dib,
                          DWORD rop, bool fromBlt) = 0;
  virtual void comment(const uint8_t* data, UINT cb) = 0;
  virtual void finish() = 0;
  // Bounds tracking in device units, for enhanced metafiles.
  virtual void touch(const RECT&) {}
};

std::unique_ptr<Recorder> makeWmfRecorder(DC& dc);
std::unique_ptr<Recorder> makeEmfRecorder(DC& dc, const RECT* frame, HDC ref, const char* description);
void notifyObjectDeleted(const Object* obj);
std::vector<uint8_t> packDib(const Bitmap& bmp, int xs, int ys, int w, int h);
std::shared_ptr<Bitmap> bitmapFromDib(const BITMAPINFO* bmi, const void* bits, UINT usage, const DC* dc,
                                      std::string* error = nullptr);
size_t dibColorCount(const BITMAPINFOHEADER& h);
// Bitmaps of 32 bits a pixel hold at most this many pixels; bitmaps of fewer
// bits as many more as fit in the same bytes.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 28;
bool bitmapSizeOk(int64_t w, int64_t h, int bpp = 32);
// Bytes of a DIB's header and colour table.
size_t dibInfoSize(const BITMAPINFOHEADER& h, UINT usage);
// Bytes of the bits of a DIB that bitmapFromDib reads (0 for any other).
uint64_t dibBitsSize(const BITMAPINFOHEADER& h);
// Whether a DIB that bitmapFromDib reads has its header and colours within
// cbInfo bytes and its bits within cbBits.
bool dibFits(const BITMAPINFOHEADER& h, UINT usage, size_t cbInfo, size_t cbBits);

// ---------------------------------------------------------------- printing
struct PrinterSettings {
  std::string name, folder, comment, port = "PDF:", driver = "Nyx PDF";
  int paper = DMPAPER_A4, orientation = DMORIENT_PORTRAIT, dpi = 300, copies = 1, color = DMCOLOR_COLOR;
  double marginMm = 4.0;
  int paperWidth = 0, paperLength = 0;  // tenths of mm for DMPAPER_USER
  std::string formName;
  bool isDefault = false;
  int fileFormat = 0;  // GDI_FILE_* its jobs write
};
std::vector<PrinterSettings> printers();
// The printer settings file ("" when none is set).
std::string printerSettingsPath();
// The names of a comma-separated list, trimmed, empty ones left out.
std::vector<std::string> splitNames(const std::string& list);
std::optional<PrinterSettings> findPrinter(const std::string& name);
void applyDevMode(PrinterSettings& p, const DEVMODEA* dm);
void fillDevMode(const PrinterSettings& p, DEVMODEA& dm);
bool paperSizeMm(int paper, double& w, double& h);
void computePrinterCaps(const PrinterSettings& p, DeviceCaps& caps);
void setLastPrintFile(const std::string& path);

// ---------------------------------------------------------------- helpers
int mulDiv(int a, int b, int c);
bool writePng(const Bitmap& bmp, const char* path);
// A cairo write function into the nyx::PartFile given as closure.
cairo_status_t writeToPart(void* closure, const unsigned char* data, unsigned int length);
}  // namespace gdi
