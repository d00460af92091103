// Page strokes written by us: a gathered path of one pen becomes PDF text
// of our own making, and cairo's page keeps a marker in its place that the
// finished file has replaced by that text.
//
// Cairo formats every number of a path with printf and deflates its pages at
// its own level, which for a busy page costs several times the drawing. A
// group of lines drawn through here is written as cairo would write it (the
// same points rounded to its fixed point, the same segments dropped or
// merged, each number to the same three decimals), so the page shows the
// same pixels. In cairo's page the group is a fill of a marker colour over
// all its clip may show, so that cairo says the group's clip before it;
// when the job ends the marker (colour, path and fill) is replaced by the
// group's own state and stroke in a q/Q pair, and the page is deflated again
// (in pieces side by side). The groups' text is made on a helper thread
// while the page is drawn. Runs of texts of one look are written again as
// texts shown alone; where their glyphs allow, cairo is shown only the
// first text of a run and the glyphs its fonts lack, and the others are
// written by us from the codes cairo gave those glyphs.
#include <cairo-ft.h>
#include <cairo.h>
#include <cairo-pdf.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "internal.h"
#include "win32/process.h"

namespace gdi {

namespace {

bool strokeWriterOn = true;
// Runs of texts whose file could not be split again (tests read it).
std::atomic<unsigned long> unsplitRuns{0};
// Texts of runs written by us, and the runs of them whose text object a
// marker ended before another text (tests read them).
std::atomic<unsigned long> ownTexts{0}, endedRuns{0};

// The blue a marker has and no colour of 8-bit channels has; red and green
// say which group it stands for.
constexpr const char* kMarkerBlue = "0.000042";
constexpr double kMarkerBlueValue = 0.000042;
constexpr uint64_t kMarkerBase = 800000;

// ---- numbers as cairo writes them, without printf ----

void appendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// A 24.8 fixed-point value to three decimals (rounded half to even, as
// printf rounds the exact value), trailing zeros and point dropped.
void appendFixed(std::string& out, int32_t v) {
  int64_t k = v;
  if (k < 0) out += '-', k = -k;
  const int64_t n = k * 125;  // thousandths times 32
  int64_t q = n >> 5;
  const int64_t r = n & 31;
  if (r > 16 || (r == 16 && (q & 1))) ++q;
  appendInt(out, q / 1000);
  int frac = int(q % 1000);
  if (frac == 0) return;
  char d[4] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10), 0};
  int len = 3;
  while (d[len - 1] == '0') --len;
  out += '.';
  out.append(d, size_t(len));
}

// A real as cairo's "%f" writes it: six decimals from 0.1 up, six
// significant digits below, trailing zeros and point dropped.
void appendReal(std::string& out, double v) {
  if (v == 0) v = 0;  // no minus sign on zero
  char buf[64];
  std::to_chars_result r;
  if (std::fabs(v) >= 0.1 || !std::isfinite(v)) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 18);
    const char* p = buf + (buf[0] == '-');
    while (p < r.ptr && *p != '.') ++p;
    int zeros = 0;
    for (++p; p < r.ptr && *p == '0'; ++p) ++zeros;
    if (zeros + 6 < 18) r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, zeros + 6);
  }
  char* end = r.ptr;
  if (std::find(buf, end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  out.append(buf, end);
}

// ---- the path as cairo keeps it ----

struct Fixed {
  int32_t x, y;
  bool operator==(const Fixed& o) const { return x == o.x && y == o.y; }
};

int32_t toFixed(double v) { return int32_t(int64_t(std::nearbyint(v * 256.0))); }

enum Op : uint8_t { kMove, kLine, kClose };

// Cairo's path: a move is kept only once a line follows it; a line back to
// the current point is dropped (but for the first after a move, until
// another line replaces it); a line going on in the same direction as the
// one before replaces that one's end; closing drops a last line back to
// the start.
struct CairoPath {
  std::vector<Op> ops;
  std::vector<Fixed> pts;  // one a move or a line
  Fixed current{0, 0}, lastMove{0, 0};
  bool hasCurrent = false, needsMove = true;

  Op lastOp() const { return ops.back(); }
  // The current point stays where the dropped line ended.
  void dropLine() {
    ops.pop_back();
    pts.pop_back();
  }
  void moveTo(Fixed p) {
    needsMove = true;
    hasCurrent = true;
    current = lastMove = p;
  }
  void applyMove() {
    if (!needsMove) return;
    needsMove = false;
    ops.push_back(kMove);
    pts.push_back(current);
  }
  void lineTo(Fixed p) {
    if (!hasCurrent) return moveTo(p);
    applyMove();
    if (lastOp() != kMove && p == current) return;
    if (lastOp() == kLine) {
      const Fixed prev = pts[pts.size() - 2];
      if (prev == current) {
        dropLine();
      } else {
        const int64_t adx = int64_t(current.x) - prev.x, ady = int64_t(current.y) - prev.y;
        const int64_t bdx = int64_t(p.x) - current.x, bdy = int64_t(p.y) - current.y;
        const bool sameSlope = ady * bdx == bdy * adx;
        const bool backwards = ((adx ^ bdx) | (ady ^ bdy)) < 0;
        if (sameSlope && !backwards) dropLine();
      }
    }
    ops.push_back(kLine);
    pts.push_back(p);
    current = p;
  }
  void close() {
    if (!hasCurrent) return;
    lineTo(lastMove);
    if (lastOp() == kLine) dropLine();
    needsMove = true;
    ops.push_back(kClose);
  }
};

// The path's text as cairo's PDF writes it for a stroke: with caps other
// than round, a first line back to the move and a close of a path without
// lines say nothing; a path that ends closed ends with a move to its start.
// False when the path has no line.
bool appendStrokePath(std::string& out, const CairoPath& path, bool roundCap) {
  size_t at = 0;
  Fixed move{0, 0};
  bool hasSub = false, drawn = false;
  int onLine = 0;
  auto point = [&](Fixed p) {
    appendFixed(out, p.x);
    out += ' ';
    appendFixed(out, p.y);
  };
  auto breakLine = [&] {
    if (++onLine >= 8) out += '\n', onLine = 0;
  };
  for (Op op : path.ops) {
    switch (op) {
      case kMove:
        move = path.pts[at++];
        hasSub = false;
        point(move);
        out += " m ";
        breakLine();
        break;
      case kLine: {
        const Fixed p = path.pts[at++];
        if (!roundCap && !hasSub && p == move) break;
        hasSub = drawn = true;
        point(p);
        out += " l ";
        breakLine();
        break;
      }
      case kClose:
        if (!roundCap && !hasSub) break;
        out += "h\n";
        onLine = 0;
        break;
    }
  }
  if (path.needsMove && path.hasCurrent) {
    point(path.current);
    out += " m ";
  }
  return drawn;
}

bool cairoWritesFilesWeRead() {
  // Cairo from 1.17 may keep objects in streams; the splice reads plain
  // files only.
  static const bool plain = cairo_version() < CAIRO_VERSION_ENCODE(1, 17, 0);
  return plain;
}

// Cairo deflates a PDF page's contents unless CAIRO_DEBUG_PDF is set when
// the surface is made (the only change it makes). A file we finish is
// inflated and spliced, and deflated again by us faster (and a large page
// in pieces side by side), so cairo is asked to leave the contents plain.
// The variable is set once, as the library loads and before the program's
// threads start: set and unset around each surface it would change the
// environment under threads that start programs. The programs this process
// starts do not receive it, unless it was set before the start.
// A library loaded into a process whose threads already run (a Java virtual
// machine loading the server) sets nothing: cairo then deflates the contents
// itself, which is slower and as sound.
bool onlyThread() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  long threads = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "Threads:", 8) == 0) threads = std::strtol(line + 8, nullptr, 10);
  std::fclose(f);
  return threads == 1;
}

const bool cairoLeavesContentsPlain = [] {
  if (cairoWritesFilesWeRead() && onlyThread()) NyxSetOwnEnvironmentVariable("CAIRO_DEBUG_PDF", "1");
  return std::getenv("CAIRO_DEBUG_PDF") != nullptr;
}();

// Whether the job's file is a PDF that is finished by us.
bool finishedByUs(const PrintJob& job) {
  return strokeWriterOn && job.format == GDI_FILE_PDF && cairoWritesFilesWeRead();
}

// ---- the groups' text, made beside the drawing ----

struct StrokeItem {
  uint64_t id;
  GroupLines lines;
  cairo_matrix_t m;
  double width, miter;
  int cap, join;
  COLORREF color;
};

// A group's text as cairo would write its state and stroke, in a q/Q pair;
// empty when its path has no line.
std::string strokeText(const StrokeItem& g) {
  CairoPath path;
  path.ops.reserve(g.lines.pts.size() + g.lines.size());
  path.pts.reserve(g.lines.pts.size());
  for (size_t k = 0; k < g.lines.size(); ++k) {
    const std::pair<double, double>* poly = g.lines.line(k);
    const size_t n = g.lines.count(k);
    if (n == 0) continue;
    for (size_t i = 0; i < n; ++i) {
      double x = poly[i].first + 0.5, y = poly[i].second + 0.5;
      cairo_matrix_transform_point(&g.m, &x, &y);
      const Fixed f{toFixed(x), toFixed(y)};
      if (i == 0) path.moveTo(f);
      else path.lineTo(f);
    }
    if (g.lines.closed[k]) path.close();
  }
  std::string text = "q\n";
  appendReal(text, GetRValue(g.color) / 255.0), text += ' ';
  appendReal(text, GetGValue(g.color) / 255.0), text += ' ';
  appendReal(text, GetBValue(g.color) / 255.0), text += " RG ";
  appendReal(text, g.width * g.m.xx), text += " w\n";
  appendInt(text, g.cap == CAIRO_LINE_CAP_BUTT ? 0 : g.cap == CAIRO_LINE_CAP_ROUND ? 1 : 2), text += " J\n";
  appendInt(text, g.join == CAIRO_LINE_JOIN_MITER ? 0 : g.join == CAIRO_LINE_JOIN_ROUND ? 1 : 2), text += " j\n";
  text += "[] 0.0 d\n";
  appendReal(text, g.miter), text += " M ";
  if (!appendStrokePath(text, path, g.cap == CAIRO_LINE_CAP_ROUND)) return {};
  text += "S\nQ\n";
  return text;
}

}  // namespace

// A run of texts as each of them would be written alone: the place of
// the run's first text (the last two numbers of its matrix), and of each
// other text, as cairo writes them.
struct TextRunSplit {
  std::string first;
  std::vector<std::string> others;
  // Set: the texts after the first are written by us, cairo shown only the
  // first and the glyphs of the others it had not been shown (`shown`, in
  // their order), so that its fonts hold them; each text's glyphs with the
  // move cairo would write before each (thousandths of an em, 0: none).
  bool ours = false;
  uint32_t face = 0;
  size_t firstGlyphs = 0;
  std::vector<uint32_t> shown;
  std::vector<std::vector<std::pair<int32_t, uint32_t>>> texts;
};

// What the job's page has shown of a glyph of a face: the character it
// stands for (kNoChar: none yet, kMixed: another than printable ASCII, or
// more than one), whether cairo surely holds it in its font (a run showed
// it), and its advance at one em as cairo's fonts measure it.
struct GlyphNote {
  static constexpr int16_t kNoChar = -2, kMixed = -1;
  int16_t ch = kNoChar;
  bool held = false;
  double advance = std::nan("");
};

// The groups' texts by marker, made on a helper thread when the process
// has one to spare, else as they come. Groups go to the helper a batch at a
// time, and it hands their emptied buffers back for the groups to come, so
// that the two threads seldom meet at a lock or free what the other made.
struct StrokeTexts {
  std::map<uint64_t, TextRunSplit> runs;  // text runs by marker (no text)
  // The glyphs shown, by face and index; each face's font at one em, as
  // cairo measures the advances it writes.
  std::unordered_map<const void*, uint32_t> faceIds;
  std::vector<cairo_scaled_font_t*> emFonts;
  std::vector<uint8_t> outlined;  // by face: cairo's font engine holds its outlines
  std::unordered_map<uint64_t, GlyphNote> glyphs;
  std::vector<std::string> texts;  // the helper's until it has ended
  uint64_t next = 0;
  std::mutex mu;
  std::condition_variable cv;
  std::vector<StrokeItem> queue, batch;  // the helper's; the drawing thread's
  std::vector<GroupLines> spare, emptied, ready;  // shared; the helper's; the drawing thread's
  bool ending = false, failed = false;
  std::thread helper;
  int helpers = 0;
  // The clip of the last marker (which the next group may join).
  bool openClipped = false;
  std::vector<std::array<double, 4>> openClip;
  std::array<double, 4> openShown{};  // its clip's extents on the page
  // A run whose texts after the first are ours was the last thing drawn:
  // its text object, which cairo holds open, must hold nothing else.
  bool ownRunOpen = false;
  PageClip ownRunClip;

  static constexpr size_t kBatch = 64, kSpare = 256;

  StrokeTexts() {
    helpers = takeHelpers(1);
    if (helpers > 0) helper = std::thread([this] { run(); });
  }
  ~StrokeTexts() {
    finish();
    for (cairo_scaled_font_t* f : emFonts) cairo_scaled_font_destroy(f);
  }

  uint32_t faceId(cairo_font_face_t* face) {
    const auto [it, added] = faceIds.emplace(face, uint32_t(emFonts.size()));
    if (added) {
      // As cairo makes the font it takes advances from for its subsets.
      cairo_matrix_t unit;
      cairo_matrix_init_identity(&unit);
      cairo_font_options_t* o = cairo_font_options_create();
      cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
      emFonts.push_back(cairo_scaled_font_create(face, &unit, &unit, o));
      cairo_font_options_destroy(o);
      // Cairo keeps glyphs without outlines (bitmap faces) in fonts of its
      // own, which write no latin strings.
      bool scalable = false;
      cairo_scaled_font_t* sf = emFonts.back();
      if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS && cairo_scaled_font_get_type(sf) == CAIRO_FONT_TYPE_FT)
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(sf)) {
          scalable = FT_IS_SCALABLE(ft);
          cairo_ft_scaled_font_unlock_face(sf);
        }
      outlined.push_back(scalable);
    }
    return it->second;
  }
  GlyphNote& note(uint32_t face, unsigned long glyph) { return glyphs[uint64_t(face) << 32 | (glyph & 0xFFFFFFFFu)]; }
  double advance(uint32_t face, unsigned long glyph, GlyphNote& n) {
    if (std::isnan(n.advance) && cairo_scaled_font_status(emFonts[face]) == CAIRO_STATUS_SUCCESS) {
      cairo_glyph_t g{glyph, 0, 0};
      cairo_text_extents_t te;
      cairo_scaled_font_glyph_extents(emFonts[face], &g, 1, &te);
      if (cairo_scaled_font_status(emFonts[face]) == CAIRO_STATUS_SUCCESS) n.advance = te.x_advance;
    }
    return n.advance;
  }

  void make(StrokeItem& item) {
    try {
      if (texts.size() <= item.id) texts.resize(item.id + 1);
      texts[item.id] += strokeText(item);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  }
  void run() {
    std::vector<StrokeItem> work;
    for (;;) {
      std::unique_lock<std::mutex> lock(mu);
      for (GroupLines& l : emptied)
        if (spare.size() < kSpare) spare.push_back(std::move(l));
      emptied.clear();
      cv.wait(lock, [this] { return !queue.empty() || ending; });
      if (queue.empty()) return;
      work.swap(queue);
      lock.unlock();
      for (StrokeItem& item : work) {
        make(item);
        if (emptied.size() < kSpare) {
          item.lines.pts.clear(), item.lines.ends.clear(), item.lines.closed.clear();
          emptied.push_back(std::move(item.lines));
        }
      }
      work.clear();
    }
  }
  // Hands the batch to the helper.
  void send() {
    if (batch.empty()) return;
    {
      std::lock_guard<std::mutex> lock(mu);
      if (queue.empty()) queue.swap(batch);
      else std::move(batch.begin(), batch.end(), std::back_inserter(queue));
      while (!spare.empty() && ready.size() < kBatch) ready.push_back(std::move(spare.back())), spare.pop_back();
    }
    batch.clear();
    cv.notify_one();
  }
  void add(StrokeItem&& item) {
    if (!helper.joinable()) return make(item);
    batch.push_back(std::move(item));
    if (batch.size() >= kBatch) send();
  }
  // Buffers for a new group's lines: one the helper has emptied, if any.
  GroupLines lines() {
    GroupLines l;
    if (!ready.empty()) l = std::move(ready.back()), ready.pop_back();
    return l;
  }
  // Every text made; the helper is given back.
  void finish() {
    if (helper.joinable()) {
      send();
      {
        std::lock_guard<std::mutex> lock(mu);
        ending = true;
      }
      cv.notify_one();
      helper.join();
    }
    giveBackHelpers(helpers);
    helpers = 0;
  }
};

void StrokeTextsEnd::operator()(StrokeTexts* t) const { delete t; }

namespace {

// The job's groups' texts, made when first asked for.
StrokeTexts& textsOf(PrintJob& job) {
  if (!job.strokeTexts) job.strokeTexts.reset(new StrokeTexts);
  return *job.strokeTexts;
}

}  // namespace

GroupLines spareGroupLines(PrintJob& job) { return job.strokeTexts ? job.strokeTexts->lines() : GroupLines{}; }

namespace {

// A marker of the group `id`. Under a clip it is a paint (which cairo
// writes as the page's box, after the clip, since a paint is unbounded),
// else a fill over the clip's extents (page units): an opaque paint without
// a clip would have cairo drop what the page holds before it. The fill
// covers more than the clip shows, so that cairo cannot leave the clip out,
// and is no box, so that it stays a fill.
void drawMarker(cairo_t* cr, uint64_t id, bool clipped, double x1, double y1, double x2, double y2) {
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, 0.1 + double(id % kMarkerBase) * 1e-6, 0.1 + double(id / kMarkerBase) * 1e-6,
                       kMarkerBlueValue);
  if (clipped) return cairo_paint(cr);
  const double bx = x1 - 8, by = y1 - 8, bw = x2 - x1 + 16, bh = y2 - y1 + 16;
  cairo_new_path(cr);
  cairo_move_to(cr, bx, by);
  cairo_line_to(cr, bx + 2 * bw, by);
  cairo_line_to(cr, bx, by + 2 * bh);
  cairo_close_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
}

}  // namespace

bool writeStrokeGroup(PrintJob& job, cairo_t* cr, StrokeGroup& g, bool& markerOpen) {
  if (!finishedByUs(job)) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!(m.xy == 0 && m.yx == 0 && m.xx == m.yy && m.xx > 0)) return false;
  {
    // Cairo writes a path that is one box (a move, three or four lines, a
    // close or a move) as a rectangle: left to it.
    size_t lines = 0, only = 0;
    for (size_t k = 0; k < g.lines.size(); ++k)
      if (g.lines.count(k) > 1) ++lines, only = k;
    if (lines == 1 && g.lines.count(only) >= 4) {
      CairoPath path;
      const std::pair<double, double>* line = g.lines.line(only);
      for (size_t i = 0; i < g.lines.count(only); ++i) {
        double x = line[i].first + 0.5, y = line[i].second + 0.5;
        cairo_matrix_transform_point(&m, &x, &y);
        if (i == 0) path.moveTo({toFixed(x), toFixed(y)});
        else path.lineTo({toFixed(x), toFixed(y)});
      }
      if (path.ops.size() <= 6) return false;
    }
  }
  StrokeTexts& texts = textsOf(job);
  // A group right after one of ours under the same clip joins its marker
  // (and what its clip shows is known).
  const bool join = markerOpen && texts.openClipped == g.clipped && texts.openClip == g.clip;
  double x1, y1, x2, y2;
  if (join) {
    x1 = texts.openShown[0], y1 = texts.openShown[1], x2 = texts.openShown[2], y2 = texts.openShown[3];
  } else {
    cairo_save(cr);
    if (g.clipped) {
      cairo_new_path(cr);
      for (const auto& r : g.clip) cairo_rectangle(cr, r[0], r[1], r[2], r[3]);
      cairo_clip(cr);
    }
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  }
  // A path that lies wholly outside what the clip shows (its pen's reach,
  // a miter's too, and a pixel around it) is not written, as cairo leaves
  // it out.
  const double reach = g.width * m.xx * (g.join == CAIRO_LINE_JOIN_MITER ? 10 : 1) + 1;
  double px1 = 1e300, py1 = 1e300, px2 = -1e300, py2 = -1e300;
  for (const auto& q : g.lines.pts) {
    double x = q.first + 0.5, y = q.second + 0.5;
    cairo_matrix_transform_point(&m, &x, &y);
    px1 = std::min(px1, x), py1 = std::min(py1, y), px2 = std::max(px2, x), py2 = std::max(py2, y);
  }
  if (!(x1 < x2 && y1 < y2 && px1 - reach < x2 && px2 + reach > x1 && py1 - reach < y2 && py2 + reach > y1)) {
    if (!join) cairo_restore(cr);  // nothing of it can be seen
    return true;
  }
  const uint64_t id = join ? texts.next - 1 : texts.next++;
  texts.add({id, std::move(g.lines), m, g.width, cairo_get_miter_limit(cr), g.cap, g.join,
             g.color});
  if (join) return true;
  markerOpen = true;
  texts.openClipped = g.clipped, texts.openClip = g.clip, texts.openShown = {x1, y1, x2, y2};
  texts.ownRunOpen = false;  // the marker ends any text object
  drawMarker(cr, id, g.clipped, x1, y1, x2, y2);
  cairo_restore(cr);
  return true;
}

bool pageTextRunsWritable(const PrintJob& job) {
  if (!finishedByUs(job) || !job.cr) return false;
  cairo_matrix_t m;
  cairo_get_matrix(job.cr, &m);
  return m.xy == 0 && m.yx == 0 && m.xx == m.yy && m.xx > 0;
}

void noteShownGlyphs(PrintJob& job, cairo_font_face_t* face, const std::vector<cairo_glyph_t>& glyphs,
                     const std::vector<cairo_text_cluster_t>* clusters, const std::string& utf8) {
  if (!finishedByUs(job) || !face) return;
  StrokeTexts& texts = textsOf(job);
  const uint32_t id = texts.faceId(face);
  const bool clustered = clusters && clusters->size() == glyphs.size();
  size_t byte = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    int16_t ch = GlyphNote::kMixed;
    if (clustered) {
      const cairo_text_cluster_t& c = (*clusters)[i];
      if (c.num_glyphs == 1 && c.num_bytes == 1 && byte < utf8.size() && utf8[byte] >= 0x20 && utf8[byte] <= 0x7e)
        ch = int16_t(utf8[byte]);
      byte += size_t(std::max(0, c.num_bytes));
    }
    GlyphNote& n = texts.note(id, glyphs[i].index);
    n.ch = n.ch == GlyphNote::kNoChar || n.ch == ch ? ch : GlyphNote::kMixed;
  }
}

namespace {

// Plans the texts after the run's first to be written by us: each glyph of
// them is a printable ASCII character that the page showed as no other,
// and each text is one string of kerned glyphs on its base line as cairo
// writes it (no move within it, fewer glyphs than cairo buffers, surely
// written with kerning). `show` gets what cairo is to be shown: the first
// text and the others' glyphs it does not hold yet. False (nothing
// changed) when the run is to be shown whole.
bool planOwnTexts(StrokeTexts& texts, const PageText& run, const cairo_matrix_t& ctm, TextRunSplit& split,
                  PageText& show) {
  constexpr size_t kMostGlyphs = 150;
  const size_t n = run.glyphs.size();
  if (!run.clustered || run.clusters.size() != n || run.utf8.size() != n || run.members.size() < 2) return false;
  for (size_t i = 0; i < n; ++i)
    if (run.clusters[i].num_bytes != 1 || run.clusters[i].num_glyphs != 1 || run.utf8[i] < 0x20 || run.utf8[i] > 0x7e)
      return false;
  const cairo_font_type_t type = cairo_font_face_get_type(run.face.get());
  if (type != CAIRO_FONT_TYPE_TOY && type != CAIRO_FONT_TYPE_FT) return false;
  const uint32_t face = texts.faceId(run.face.get());
  if (!texts.outlined[face]) return false;
  cairo_matrix_t scale;
  cairo_matrix_multiply(&scale, &run.m, &ctm);
  std::vector<std::vector<std::pair<int32_t, uint32_t>>> plans(run.members.size());
  std::vector<GlyphNote*> notes(n);
  for (size_t k = 0; k < run.members.size(); ++k) {
    const size_t g0 = run.members[k].glyph, g1 = k + 1 < run.members.size() ? run.members[k + 1].glyph : n;
    if (g1 <= g0 || g1 - g0 >= kMostGlyphs) return false;
    plans[k].reserve(g1 - g0);
    // Text space as cairo sets it for a text shown alone: its first glyph
    // the origin, y up.
    double x0 = run.glyphs[g0].x, y0 = run.glyphs[g0].y;
    cairo_matrix_transform_point(&ctm, &x0, &y0);
    cairo_matrix_t toText;
    cairo_matrix_init(&toText, scale.xx, scale.yx, -scale.xy, -scale.yy, x0, y0);
    if (cairo_matrix_invert(&toText) != CAIRO_STATUS_SUCCESS) return false;
    double at = 0, advanced = 0;
    bool kerned = false;
    for (size_t i = g0; i < g1; ++i) {
      const unsigned long glyph = run.glyphs[i].index;
      if (glyph > 0xFFFFFFFFu) return false;
      notes[i] = &texts.note(face, glyph);
      if (notes[i]->ch != run.utf8[i]) return false;
      const double advance = texts.advance(face, glyph, *notes[i]);
      if (std::isnan(advance)) return false;
      double x = run.glyphs[i].x, y = run.glyphs[i].y;
      cairo_matrix_transform_point(&ctm, &x, &y);
      cairo_matrix_transform_point(&toText, &x, &y);
      // Cairo moves (Td) to a glyph off the base line or far on.
      if (!(std::fabs(y) < 1e-4 && std::fabs(x - advanced) < 9.5)) return false;
      // Glyphs each at the advance of the one before are written unkerned.
      if (std::fabs(x - advanced) > 0.05) kerned = true;
      int32_t move = 0;
      if (x != at) {
        const double d = -1000.0 * (x - at);
        move = int32_t(std::floor(d + 0.5));
        if (std::abs(move) < 3) move = 0;
        at += move / -1000.0;
      }
      plans[k].push_back({move, uint32_t(glyph)});
      at += advance;
      advanced += advance;
    }
    if (!kerned) return false;
  }
  show = run.ofLook();  // clustered, as the run is
  split.shown.clear();
  auto add = [&](size_t i) {
    show.glyphs.push_back(run.glyphs[i]);
    show.clusters.push_back({1, 1});
    show.utf8 += run.utf8[i];
    split.shown.push_back(uint32_t(run.glyphs[i].index));
  };
  const size_t first = run.members[1].glyph;
  for (size_t i = 0; i < first; ++i) add(i);
  for (size_t i = 0; i < first; ++i) notes[i]->held = true;
  for (size_t i = first; i < n; ++i)
    if (!notes[i]->held) add(i), notes[i]->held = true;
  split.ours = true;
  split.face = face;
  split.firstGlyphs = first;
  split.texts = std::move(plans);
  return true;
}

}  // namespace

bool writeTextRunMarker(PrintJob& job, cairo_t* cr, const PageText& run, PageText& show) {
  if (!pageTextRunsWritable(job)) return false;
  // Where cairo puts a text shown alone: its first glyph in the page's
  // units (by the context's matrix; the page's content turns them up
  // itself), the matrix's small parts dropped as cairo drops them.
  cairo_matrix_t ctm, scale;
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_multiply(&scale, &run.m, &ctm);
  const double most = std::max({std::fabs(scale.xx), std::fabs(scale.xy), std::fabs(scale.yx), std::fabs(scale.yy)});
  const double tiny = most * 1e-12;
  auto place = [&](std::pair<double, double> at) {
    double x = at.first, y = at.second;
    cairo_matrix_transform_point(&ctm, &x, &y);
    if (std::fabs(x) < tiny) x = 0;
    if (std::fabs(y) < tiny) y = 0;
    std::string out;
    appendReal(out, x), out += ' ', appendReal(out, y);
    return out;
  };
  StrokeTexts& texts = textsOf(job);
  const uint64_t id = texts.next++;
  TextRunSplit& split = texts.runs[id];
  auto start = [&](const PageText::Member& m) { return std::pair{run.glyphs[m.glyph].x, run.glyphs[m.glyph].y}; };
  split.first = place(start(run.members[0]));
  for (size_t i = 1; i < run.members.size(); ++i) split.others.push_back(place(start(run.members[i])));
  const bool ours = planOwnTexts(texts, run, ctm, split, show);
  cairo_save(cr);
  run.clip.apply(cr);
  cairo_identity_matrix(cr);
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  drawMarker(cr, id, run.clip.clipped, x1, y1, x2, y2);
  cairo_restore(cr);
  texts.ownRunOpen = ours;
  if (ours) texts.ownRunClip = run.clip;
  return true;
}

void endTextRunOfOurs(PrintJob& job) {
  if (!job.strokeTexts || !job.strokeTexts->ownRunOpen || !job.cr) return;
  StrokeTexts& texts = *job.strokeTexts;
  texts.ownRunOpen = false;
  // A marker that stands for nothing: it ends the text object and is taken
  // away when the file is finished.
  const uint64_t id = texts.next++;
  cairo_save(job.cr);
  texts.ownRunClip.apply(job.cr);
  cairo_identity_matrix(job.cr);
  double x1, y1, x2, y2;
  cairo_clip_extents(job.cr, &x1, &y1, &x2, &y2);
  drawMarker(job.cr, id, texts.ownRunClip.clipped, x1, y1, x2, y2);
  cairo_restore(job.cr);
  ++endedRuns;
}

namespace {

// ---- the finished file ----

bool inflateAll(const char* data, size_t size, std::string& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = uInt(size);
  out.clear();
  int rc = Z_OK;
  char buf[1 << 16];
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// The text as zlib streams at the fastest level: one for each part between
// the cuts (none: one stream), made side by side.
bool packParts(const std::string& in, const std::vector<size_t>& cuts, std::vector<std::string>& out) {
  std::vector<size_t> at{0};
  at.insert(at.end(), cuts.begin(), cuts.end());
  at.push_back(in.size());
  const size_t parts = at.size() - 1;
  out.assign(parts, std::string());
  std::vector<uint8_t> ok(parts, 0);
  auto pack = [&](size_t i) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    if (!c) return;
    const size_t size = at[i + 1] - at[i];
    out[i].resize(libdeflate_zlib_compress_bound(c, size));
    const size_t n = libdeflate_zlib_compress(c, in.data() + at[i], size, out[i].data(), out[i].size());
    libdeflate_free_compressor(c);
    out[i].resize(n);
    ok[i] = n > 0;
  };
  std::vector<std::thread> threads;
  for (size_t i = 1; i < parts; ++i) threads.emplace_back(pack, i);
  pack(0);
  for (auto& t : threads) t.join();
  return std::all_of(ok.begin(), ok.end(), [](uint8_t v) { return v != 0; });
}

// Where a page's contents may be cut into `parts` streams of about equal
// size: right after one of our groups' texts (whole there), so that each
// stream ends between two operators and every path stays in one stream.
std::vector<size_t> contentCuts(const std::string& in, const std::vector<std::string>& inserts, size_t parts) {
  constexpr size_t kTail = 32;
  std::unordered_multimap<std::string_view, size_t> byTail;  // an insert's last bytes: its number
  for (size_t i = 0; i < inserts.size(); ++i)
    if (inserts[i].size() >= kTail) byTail.emplace(std::string_view(inserts[i]).substr(inserts[i].size() - kTail), i);
  std::vector<size_t> cuts;
  const std::string_view text(in);
  for (size_t k = 1; k < parts; ++k) {
    for (size_t at = text.find("S\nQ\n", std::max(k * in.size() / parts, cuts.empty() ? 0 : cuts.back()));
         at != std::string_view::npos; at = text.find("S\nQ\n", at + 1)) {
      const size_t end = at + 4;
      if (end < kTail) continue;
      bool whole = false;
      const auto range = byTail.equal_range(text.substr(end - kTail, kTail));
      for (auto it = range.first; it != range.second && !whole; ++it) {
        const std::string& insert = inserts[it->second];
        whole = end >= insert.size() && text.compare(end - insert.size(), insert.size(), insert) == 0;
      }
      if (!whole) continue;
      if (end < in.size() && (cuts.empty() || end > cuts.back())) cuts.push_back(end);
      break;
    }
  }
  return cuts;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool isNumber(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!(std::isdigit((unsigned char)c) || c == '.' || c == '-')) return false;
  return true;
}

// A marker's red or green: 0.1 and millionths.
bool markerPart(std::string_view t, uint64_t& v) {
  if (t.size() < 3 || t.substr(0, 2) != "0.") return false;
  std::string_view digits = t.substr(2);
  if (digits.size() > 6) return false;
  uint64_t micro = 0;
  for (size_t i = 0; i < 6; ++i) {
    char c = i < digits.size() ? digits[i] : '0';
    if (!std::isdigit((unsigned char)c)) return false;
    micro = micro * 10 + uint64_t(c - '0');
  }
  if (micro < 100000 || micro >= 100000 + kMarkerBase) return false;
  v = micro - 100000;
  return true;
}

// The token before `end` (spaces skipped): its start.
size_t tokenBefore(const std::string& s, size_t end, std::string_view& t) {
  size_t e = end;
  while (e > 0 && isSpace(s[e - 1])) --e;
  size_t b = e;
  while (b > 0 && !isSpace(s[b - 1])) --b;
  t = std::string_view(s).substr(b, e - b);
  return b;
}

size_t tokenAfter(const std::string& s, size_t from, std::string_view& t) {
  size_t b = from;
  while (b < s.size() && isSpace(s[b])) ++b;
  size_t e = b;
  while (e < s.size() && !isSpace(s[e])) ++e;
  t = std::string_view(s).substr(b, e - b);
  return e;
}

// The next token of a content stream from `at`: a string, a hex string or
// a dictionary's brackets, an array's bracket, a name, a number or an
// operator; its start in `start`, its end returned (npos at the end).
size_t nextToken(const std::string& s, size_t at, size_t& start) {
  while (at < s.size() && isSpace(s[at])) ++at;
  start = at;
  if (at >= s.size()) return std::string::npos;
  const char c = s[at];
  if (c == '(') {
    int depth = 0;
    for (; at < s.size(); ++at) {
      if (s[at] == '\\') {
        ++at;
      } else if (s[at] == '(') {
        ++depth;
      } else if (s[at] == ')' && --depth == 0) {
        return at + 1;
      }
    }
    return std::string::npos;
  }
  if (c == '<' || c == '>') {
    if (at + 1 < s.size() && s[at + 1] == c) return at + 2;
    if (c == '>') return at + 1;
    const size_t e = s.find('>', at);
    return e == std::string::npos ? e : e + 1;
  }
  if (c == '[' || c == ']' || c == '{' || c == '}') return at + 1;
  ++at;
  while (at < s.size() && !isSpace(s[at]) && !std::strchr("()<>[]{}/%", s[at])) ++at;
  return at;
}

// The end of the BT of a run's text object after `from` (the run's colour
// and state before it); npos when something else is drawn first.
size_t textObjectAfter(const std::string& in, size_t from) {
  size_t start, e = from;
  for (int before = 0; before <= 16; ++before) {
    e = nextToken(in, e, start);
    if (e == std::string::npos) return e;
    const std::string_view t = std::string_view(in).substr(start, e - start);
    if (t == "BT") return e;
    if (t == "f" || t == "S" || t == "Do" || t == "sh" || t == "re" || t == "l" || t == "m") break;
  }
  return std::string::npos;
}

// Walks the text object of a run after `from` (see textObjectAfter) to
// its ET: `operand(token)` sees each operand, `op(token, operands, start,
// end)` each operator but the text matrix, with where its operands begin
// and where it begins and ends; either stops the walk by returning false.
// The matrix's operands in `matrix` (one matrix an object), the end of the
// object in `end`; false when the walk stopped or the object did not end.
template <class Operand, class Operator>
bool walkTextObject(const std::string& in, size_t from, std::string_view& matrix, size_t& end, Operand&& operand,
                    Operator&& op) {
  size_t start, e = textObjectAfter(in, from);
  if (e == std::string::npos) return false;
  size_t operands = e;
  bool haveOperands = false;
  for (;;) {
    e = nextToken(in, e, start);
    if (e == std::string::npos) return false;
    const std::string_view t = std::string_view(in).substr(start, e - start);
    if (!haveOperands) operands = start, haveOperands = true;
    const char c = t[0];
    if (std::isdigit((unsigned char)c) || c == '-' || c == '.' || c == '/' || c == '(' || c == '<' || c == '>' ||
        c == '[' || c == ']' || t == "true" || t == "false") {
      if (!operand(t)) return false;
      continue;
    }
    haveOperands = false;
    if (t == "ET") return end = e, true;
    if (t == "Tm") {
      if (!matrix.empty()) return false;
      matrix = std::string_view(in).substr(operands, start - operands);
    } else if (!op(t, operands, start, e)) {
      return false;
    }
  }
}

// A text matrix's operands parted into its first four numbers and its
// place (the last two).
void matrixPlace(std::string_view m, std::string_view& head, std::string_view& place) {
  while (!m.empty() && isSpace(m.back())) m.remove_suffix(1);
  size_t cut = m.size();
  for (int k = 0; k < 2; ++k) {
    while (cut > 0 && !isSpace(m[cut - 1])) --cut;
    if (k == 0)
      while (cut > 0 && isSpace(m[cut - 1])) --cut;
  }
  head = m.substr(0, cut), place = m.substr(cut);
}

// The text object cairo wrote for a run of texts, from `from` (after the
// run's marker), with each text after the first in a text object of its
// own, as cairo writes a text shown alone; the object's end in `end`.
// False when the object is not the run as drawn (it then stays as it is).
bool splitTextRun(const std::string& in, size_t from, const TextRunSplit& split, std::string& out, size_t& end) {
  std::string_view matrix, font;
  std::vector<std::pair<size_t, size_t>> moves;  // each Td: its operands' start, its end
  std::vector<std::string_view> fonts;           // the font said before each Td
  const bool whole = walkTextObject(
      in, from, matrix, end, [](std::string_view) { return true; },
      [&](std::string_view t, size_t operands, size_t, size_t e) {
        if (t == "Tf") {
          font = std::string_view(in).substr(operands, e - operands);
        } else if (t == "Td") {
          if (matrix.empty() || font.empty()) return false;
          moves.push_back({operands, e});
          fonts.push_back(font);
        } else if (t == "BT" || t == "TD" || t == "T*" || t == "'" || t == "\"") {
          return false;
        }
        return true;
      });
  if (!whole) return false;
  if (moves.size() != split.others.size()) return false;
  // The first text's place, as cairo wrote it, must be ours: the matrix's
  // last two numbers.
  std::string_view head, place;
  matrixPlace(matrix, head, place);
  if (place != split.first) return false;
  out.append(in, from, moves[0].first - from);
  for (size_t i = 0; i < moves.size(); ++i) {
    out += "ET\nBT\n";
    out.append(head);
    out.append(split.others[i]);
    out += " Tm\n";
    out.append(fonts[i]);
    out += '\n';
    const size_t next = i + 1 < moves.size() ? moves[i + 1].first : end;
    out.append(in, moves[i].second, next - moves[i].second);
  }
  return true;
}

// What cairo wrote for a glyph: its font's name and its code in a string.
// What cairo wrote for the glyphs of each face, by index: the number of
// the glyph's font among `fonts` (-1: not written yet) and its code in a
// string (a character or an escape).
struct GlyphCodes {
  struct Code {
    int32_t font = -1;
    uint8_t size = 0;
    char text[4] = {};
  };
  std::vector<std::string> fonts;
  std::vector<std::vector<Code>> faces;

  int32_t fontNumber(std::string_view name) {
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == name) return int32_t(i);
    fonts.emplace_back(name);
    return int32_t(fonts.size() - 1);
  }
  // Learns a glyph's code; false when it was written otherwise before.
  bool learn(uint32_t face, uint32_t glyph, int32_t font, std::string_view code) {
    if (code.size() > sizeof(Code::text) || glyph > (1u << 24)) return false;
    if (faces.size() <= face) faces.resize(face + 1);
    std::vector<Code>& codes = faces[face];
    if (codes.size() <= glyph) codes.resize(glyph + 1);
    Code& c = codes[glyph];
    if (c.font >= 0) return c.font == font && std::string_view(c.text, c.size) == code;
    c.font = font, c.size = uint8_t(code.size());
    std::memcpy(c.text, code.data(), code.size());
    return true;
  }
  const Code* find(uint32_t face, uint32_t glyph) const {
    if (face >= faces.size() || glyph >= faces[face].size() || faces[face][glyph].font < 0) return nullptr;
    return &faces[face][glyph];
  }
};

// Whitespace outside strings dropped: text as cairo writes it, whatever
// its line breaks.
std::string withoutBreaks(std::string_view t) {
  std::string out;
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (depth > 0) {
      out += c;
      if (c == '\\' && i + 1 < t.size()) out += t[++i];
      else if (c == '(') ++depth;
      else if (c == ')') --depth;
    } else if (!isSpace(c)) {
      out += c;
      if (c == '(') depth = 1;
    }
  }
  return out;
}

// The glyph codes of a literal string, each a character or an escape.
void stringCodes(std::string_view t, std::vector<std::string_view>& codes) {
  for (size_t i = 1; i + 1 < t.size();) {
    size_t len = 1;
    if (t[i] == '\\') {
      len = 2;
      while (len < 4 && i + len + 1 < t.size() && t[i + len] >= '0' && t[i + len] <= '7' && t[i + 1] >= '0' &&
             t[i + 1] <= '7')
        ++len;
    }
    codes.push_back(t.substr(i, len));
    i += len;
  }
}

// The text object cairo wrote for a run whose texts after the first are
// ours (from `from`, after the run's marker): the first text as cairo
// wrote it, the glyphs it was shown learnt (their codes in `codes`), and
// each other text in a text object of its own made from them, as cairo
// writes a text shown alone. False when the object is not the run as
// planned or the first text not as we would write it.
bool writeOwnTexts(const std::string& in, size_t from, const TextRunSplit& split, GlyphCodes& codes,
                   std::string& out, size_t& end) {
  std::string_view matrix, fontOp, font, firstFont;
  std::vector<std::string_view> glyphCodes;
  std::vector<std::string_view> glyphFonts;
  size_t firstStart = 0, firstEnd = 0;
  std::vector<std::string_view> strings;
  const bool whole = walkTextObject(
      in, from, matrix, end,
      [&](std::string_view t) {
        if (t[0] == '(') strings.push_back(t);
        return t[0] != '<';  // a font without a latin subset
      },
      [&](std::string_view t, size_t operands, size_t start, size_t e) {
        if (t == "Tf") {
          fontOp = std::string_view(in).substr(operands, e - operands);
          size_t b = operands;
          while (b < start && isSpace(in[b])) ++b;
          size_t fe = b;
          while (fe < start && !isSpace(in[fe])) ++fe;
          font = std::string_view(in).substr(b, fe - b);
        } else if (t == "TJ" || t == "Tj") {
          if (matrix.empty() || font.empty()) return false;
          for (std::string_view str : strings) stringCodes(str, glyphCodes);
          glyphFonts.resize(glyphCodes.size(), font);
          if (firstEnd == 0) {
            if (glyphCodes.size() != split.firstGlyphs) return false;
            firstStart = operands, firstEnd = e, firstFont = fontOp;
          }
        } else if (t != "Td" || firstEnd == 0) {
          return false;
        }
        strings.clear();
        return true;
      });
  if (!whole) return false;
  if (firstEnd == 0 || glyphCodes.size() != split.shown.size() || split.texts.size() != split.others.size() + 1)
    return false;
  std::string_view lastFont;
  int32_t fontNumber = -1, runFont = -1;
  for (size_t i = 0; i < glyphCodes.size(); ++i) {
    if (i == 0 || glyphFonts[i] != lastFont) lastFont = glyphFonts[i], fontNumber = codes.fontNumber(lastFont);
    if (i == 0) runFont = fontNumber;
    if (!codes.learn(split.face, split.shown[i], fontNumber, glyphCodes[i])) return false;
  }
  // A text as cairo writes its glyphs, strings broken by the moves, at the
  // end of `to`.
  auto write = [&](const std::vector<std::pair<int32_t, uint32_t>>& glyphs, std::string& to) {
    const size_t at = to.size();
    to.resize(at + 6 + glyphs.size() * 18);  // a glyph: a move of 11 characters, two breaks, a code of 4
    char* p = to.data() + at;
    *p++ = '[', *p++ = '(';
    for (const auto& [move, glyph] : glyphs) {
      const GlyphCodes::Code* c = codes.find(split.face, glyph);
      if (!c || c->font != runFont) return to.resize(at), false;
      if (move != 0) {
        *p++ = ')';
        p = std::to_chars(p, p + 11, move).ptr;
        *p++ = '(';
      }
      std::memcpy(p, c->text, sizeof c->text);
      p += c->size;
    }
    std::memcpy(p, ")]TJ", 4);
    to.resize(size_t(p + 4 - to.data()));
    return true;
  };
  std::string text;
  if (!write(split.texts[0], text) ||
      text != withoutBreaks(std::string_view(in).substr(firstStart, firstEnd - firstStart)))
    return false;
  // The first text's place, as cairo wrote it, must be ours.
  std::string_view head, place;
  matrixPlace(matrix, head, place);
  if (place != split.first) return false;
  out.append(in, from, firstEnd - from);
  for (size_t i = 1; i < split.texts.size(); ++i) {
    out += "\nET\nBT\n";
    out.append(head);
    out.append(split.others[i - 1]);
    out += " Tm\n";
    out.append(firstFont);
    out += "\n";
    if (!write(split.texts[i], out)) return false;
  }
  out += "\nET";
  ownTexts += split.texts.size() - 1;
  return true;
}

// Replaces the markers of a content stream by their groups; false when a
// marker is not what was drawn.
bool spliceContent(const std::string& in, std::string& out, const std::vector<std::string>& inserts,
                   std::vector<uint8_t>& used, const std::map<uint64_t, TextRunSplit>& runs, GlyphCodes& codes) {
  const std::string tag = std::string(" ") + kMarkerBlue + " rg";
  out.clear();
  out.reserve(in.size() * 4);
  size_t copied = 0;
  for (size_t at = in.find(tag); at != std::string::npos; at = in.find(tag, at + 1)) {
    std::string_view g, r, t;
    const size_t gStart = tokenBefore(in, at, g);
    const size_t rStart = tokenBefore(in, gStart, r);
    uint64_t lo, hi;
    if (!markerPart(r, lo) || !markerPart(g, hi) || rStart < copied) return false;
    const uint64_t id = hi * kMarkerBase + lo;
    if (id >= inserts.size() || used[id]) return false;
    // The marker's path and fill; what it sets besides (its opacity) stays.
    std::string kept;
    size_t pos = at + tag.size();
    for (;;) {
      const size_t end = tokenAfter(in, pos, t);
      if (t.empty()) return false;
      if (t == "f") {
        pos = end;
        break;
      }
      if (t[0] == '/') {
        std::string_view op;
        const size_t opEnd = tokenAfter(in, end, op);
        if (op != "gs") return false;
        kept.append(t), kept += " gs ";
        pos = opEnd;
        continue;
      }
      if (!(isNumber(t) || t == "m" || t == "l" || t == "h" || t == "re")) return false;
      pos = end;
    }
    out.append(in, copied, rStart - copied);
    out += kept;
    out += '\n';
    out += inserts[id];
    used[id] = 1;
    copied = pos;
    at = pos - 1;
    const auto run = runs.find(id);
    size_t end;
    if (run != runs.end() && run->second.ours) {
      // Only the first of these texts is in cairo's page.
      if (!writeOwnTexts(in, pos, run->second, codes, out, end)) return false;
      copied = end, at = end - 1;
    } else if (run != runs.end() && splitTextRun(in, pos, run->second, out, end)) {
      // What lay between the marker and the text object is in `out` too.
      copied = end, at = end - 1;
    } else if (run != runs.end()) {
      ++unsplitRuns;
    }
  }
  out.append(in, copied, std::string::npos);
  return true;
}

struct ObjectSpan {
  int num;
  size_t start, end;  // [start, end) in the file
};

size_t parseSize(const std::string& s, size_t at, size_t* end = nullptr) {
  while (at < s.size() && isSpace(s[at])) ++at;
  size_t v = 0, b = at;
  while (at < s.size() && std::isdigit((unsigned char)s[at])) v = v * 10 + size_t(s[at++] - '0');
  if (end) *end = at == b ? std::string::npos : at;
  return v;
}

// Writes `value` in place of the number at `at` (spaces before it kept);
// false when there is none.
bool replaceNumber(std::string& s, size_t at, size_t value) {
  size_t end;
  parseSize(s, at, &end);
  if (end == std::string::npos) return false;
  while (isSpace(s[at])) ++at;
  std::string n;
  appendInt(n, int64_t(value));
  s.replace(at, end - at, n);
  return true;
}

}  // namespace

cairo_surface_t* newPdfJobSurface(PrintJob& job, cairo_write_func_t write, double wpt, double hpt) {
  // Contents cairo leaves plain are deflated when the file is finished,
  // whether or not our stroke writer draws the page.
  job.plainContents = job.format == GDI_FILE_PDF && cairoWritesFilesWeRead() && cairoLeavesContentsPlain;
  return cairo_pdf_surface_create_for_stream(write, &job, wpt, hpt);
}

bool spliceStrokeInserts(PrintJob& job, std::string& why) {
  std::string& pdf = job.bytes;
  std::vector<std::string> none;
  const std::map<uint64_t, TextRunSplit> noRuns;
  if (job.strokeTexts) {
    job.strokeTexts->finish();
    if (job.strokeTexts->failed) return why = "out of memory", false;
    job.strokeTexts->texts.resize(job.strokeTexts->next);
  }
  std::vector<std::string>& inserts = job.strokeTexts ? job.strokeTexts->texts : none;
  const std::map<uint64_t, TextRunSplit>& runs = job.strokeTexts ? job.strokeTexts->runs : noRuns;
  // The cross-reference table: "xref", one section "0 N", N entries.
  const size_t sx = pdf.rfind("startxref");
  if (sx == std::string::npos) return why = "no startxref", false;
  const size_t xref = parseSize(pdf, sx + 9);
  if (pdf.compare(xref, 5, "xref\n") != 0) return why = "no plain cross-reference table", false;
  size_t p;
  const size_t first = parseSize(pdf, xref + 5, &p);
  const size_t count = parseSize(pdf, p, &p);
  if (p == std::string::npos || first != 0 || count == 0) return why = "an unexpected cross-reference section", false;
  const size_t entries = pdf.find('\n', p) + 1;
  std::vector<ObjectSpan> objects;
  for (size_t i = 0; i < count; ++i) {
    const size_t e = entries + i * 20;
    if (e + 20 > pdf.size()) return why = "a short cross-reference table", false;
    if (pdf[e + 17] != 'n') continue;
    objects.push_back({int(i), parseSize(pdf, e), 0});
  }
  const size_t trailer = entries + count * 20;
  if (pdf.compare(trailer, 7, "trailer") != 0) return why = "no trailer after the table", false;
  std::sort(objects.begin(), objects.end(), [](const ObjectSpan& a, const ObjectSpan& b) { return a.start < b.start; });
  for (size_t i = 0; i < objects.size(); ++i) objects[i].end = i + 1 < objects.size() ? objects[i + 1].start : xref;
  std::map<int, size_t> byNum;
  for (size_t i = 0; i < objects.size(); ++i) byNum[objects[i].num] = i;

  // The pages: the object whose contents each stream is.
  std::map<int, int> pageOf;
  for (const ObjectSpan& o : objects) {
    const std::string_view obj = std::string_view(pdf).substr(o.start, o.end - o.start);
    if (obj.find("/Type /Page") == std::string_view::npos) continue;
    const size_t c = obj.find("/Contents ");
    if (c == std::string_view::npos) continue;
    size_t numEnd;
    const size_t num = parseSize(pdf, o.start + c + 10, &numEnd);
    if (numEnd != std::string::npos && pdf.compare(numEnd, 4, " 0 R") == 0) pageOf[int(num)] = o.num;
  }

  std::vector<uint8_t> used(inserts.size(), 0);
  std::map<int, std::string> replaced;  // object number: its new text
  std::map<int, size_t> newLengths;     // length objects: their new value
  std::vector<std::string> added;       // new objects (numbers from `count` on), their text
  std::string content, spliced;
  std::vector<std::string> packed;
  GlyphCodes codes;  // learnt page by page, in the order cairo was shown them
  for (const ObjectSpan& o : objects) {
    const std::string_view obj = std::string_view(pdf).substr(o.start, o.end - o.start);
    const size_t s = obj.find(">>\nstream\n");
    if (s == std::string_view::npos) continue;
    const std::string_view dict = obj.substr(0, s);
    // A stream cairo left undeflated (page contents, forms, patterns) is
    // deflated now, those with markers spliced first.
    const bool plain = job.plainContents && dict.find("/Filter") == std::string_view::npos;
    if (!plain && (dict.find("/FlateDecode") == std::string_view::npos ||
                   dict.find("/Length1") != std::string_view::npos ||
                   dict.find("/Subtype /Image") != std::string_view::npos))
      continue;
    const size_t l = dict.find("/Length ");
    if (l == std::string_view::npos) continue;
    size_t after;
    const size_t lenValue = parseSize(pdf, o.start + l + 8, &after);
    if (after == std::string::npos) continue;
    int lengthObj = -1;
    size_t length = lenValue, lengthEnd = after;  // the length's end in the dictionary
    if (pdf.compare(after, 4, " 0 R") == 0) {
      lengthEnd = after + 4;
      lengthObj = int(lenValue);
      auto it = byNum.find(lengthObj);
      if (it == byNum.end()) return why = "a stream length that is not there", false;
      const ObjectSpan& lo = objects[it->second];
      const size_t body = pdf.find("obj", lo.start);
      length = parseSize(pdf, body + 3, &after);
      if (after == std::string::npos) return why = "a stream length that is no number", false;
    }
    const size_t dataAt = o.start + s + 10;
    if (dataAt + length > o.end) return why = "a stream longer than its object", false;
    if (plain) content.assign(pdf, dataAt, length);
    else if (!inflateAll(pdf.data() + dataAt, length, content)) continue;
    if (content.find(kMarkerBlue) != std::string::npos) {
      if (!spliceContent(content, spliced, inserts, used, runs, codes)) return why = "a marker that is not as drawn", false;
    } else if (plain) {
      spliced.swap(content);
    } else {
      continue;
    }
    // A large page is cut into streams deflated side by side on the
    // helpers the process can spare; the page lists them in order.
    constexpr size_t kPart = 1 << 21;
    const auto page = pageOf.find(o.num);
    const int helpers =
        page != pageOf.end() && replaced.count(page->second) == 0 && spliced.size() >= 2 * kPart ? takeHelpers(3) : 0;
    const std::vector<size_t> cuts =
        helpers > 0 ? contentCuts(spliced, inserts, std::min<size_t>(size_t(helpers) + 1, spliced.size() / kPart))
                    : std::vector<size_t>();
    const bool packedOk = packParts(spliced, cuts, packed);
    giveBackHelpers(helpers);
    if (!packedOk) return why = "deflate failed", false;
    if (packed.size() > 1) {
      const ObjectSpan& po = objects[byNum[page->second]];
      std::string pageText = pdf.substr(po.start, po.end - po.start);
      const size_t c = pageText.find("/Contents ") + 10;
      std::string list = "[ ";
      appendInt(list, o.num);
      list += " 0 R";
      for (size_t i = 1; i < packed.size(); ++i) {
        const int num = int(count + added.size());
        list += ' ', appendInt(list, num), list += " 0 R";
        std::string obj;
        appendInt(obj, num);
        obj += " 0 obj\n<< /Length ";
        appendInt(obj, int64_t(packed[i].size()));
        obj += "\n   /Filter /FlateDecode\n>>\nstream\n";
        obj += packed[i];
        obj += "\nendstream\nendobj\n";
        added.push_back(std::move(obj));
      }
      list += " ]";
      pageText.replace(c, pageText.find(" 0 R", c) + 4 - c, list);
      replaced[page->second] = std::move(pageText);
    }
    std::string text = pdf.substr(o.start, dataAt - o.start);
    // The filter goes after the length, as cairo writes it.
    if (plain) text.insert(lengthEnd - o.start, "\n   /Filter /FlateDecode");
    if (lengthObj >= 0) {
      newLengths[lengthObj] = packed[0].size();
    } else {
      replaceNumber(text, l + 8, packed[0].size());
    }
    text += packed[0];
    text.append(pdf, dataAt + length, o.end - dataAt - length);
    replaced[o.num] = std::move(text);
  }
  for (uint8_t u : used)
    if (!u) return why = "a group whose marker is not on its page", false;
  for (const auto& [num, value] : newLengths) {
    std::string text;
    appendInt(text, num);
    text += " 0 obj\n   ";
    appendInt(text, int64_t(value));
    text += "\nendobj\n";
    replaced[num] = std::move(text);
  }

  // The file again: its head, the objects with their new offsets, a new
  // table, the trailer.
  std::string out;
  size_t total = objects.empty() ? xref : objects.front().start;
  for (const ObjectSpan& o : objects) {
    auto it = replaced.find(o.num);
    total += it == replaced.end() ? o.end - o.start : it->second.size();
  }
  for (const std::string& a : added) total += a.size() + 20;
  out.reserve(total + count * 20 + (pdf.size() - trailer) + 64);
  out.append(pdf, 0, objects.empty() ? xref : objects.front().start);
  std::vector<size_t> offsets(count, 0);
  for (const ObjectSpan& o : objects) {
    offsets[size_t(o.num)] = out.size();
    auto it = replaced.find(o.num);
    if (it == replaced.end()) out.append(pdf, o.start, o.end - o.start);
    else out += it->second;
  }
  for (const std::string& a : added) offsets.push_back(out.size()), out += a;
  const size_t newXref = out.size();
  auto offset = [&](size_t v) {
    char num[11];
    for (int d = 9; d >= 0; --d) num[d] = char('0' + v % 10), v /= 10;
    out.append(num, 10);
  };
  if (added.empty()) {
    out.append(pdf, xref, entries - xref);
  } else {
    out += "xref\n0 ";
    appendInt(out, int64_t(count + added.size()));
    out += '\n';
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t e = entries + i * 20;
    if (pdf[e + 17] != 'n') {
      out.append(pdf, e, 20);
      continue;
    }
    offset(offsets[i]);
    out.append(pdf, e + 10, 10);
  }
  for (size_t i = 0; i < added.size(); ++i) offset(offsets[count + i]), out += " 00000 n \n";
  std::string tail = pdf.substr(trailer, sx - trailer);
  if (!added.empty()) {
    // The trailer's size counts the new objects.
    const size_t at = tail.find("/Size ");
    if (at == std::string::npos || !replaceNumber(tail, at + 6, count + added.size()))
      return why = "a trailer without a size", false;
  }
  out += tail;
  out += "startxref\n";
  appendInt(out, int64_t(newXref));
  out += "\n%%EOF\n";
  pdf.swap(out);
  return true;
}

}  // namespace gdi

BOOL GdiSetPageStrokeWriter(BOOL on) {
  GDI_LOCK;
  const BOOL was = gdi::strokeWriterOn;
  gdi::strokeWriterOn = on != FALSE;
  return was;
}

unsigned long GdiPageTextRunsUnsplit(void) { return gdi::unsplitRuns; }

unsigned long GdiPageTextsWrittenByUs(void) { return gdi::ownTexts; }

unsigned long GdiPageTextRunsEnded(void) { return gdi::endedRuns; }
