// Windows metafiles and enhanced metafiles: recording drawing calls into the
// public record formats, their bytes, files and playback.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "internal.h"

namespace gdi {

namespace {

// Registry of the recorders that currently exist. Each recorder adds itself in its constructor and
// removes itself in its destructor, so notifyObjectDeleted can reach every live recording without
// knowing the DCs behind it.
std::set<Recorder*>& activeRecorders() {
  static std::set<Recorder*> s;
  return s;
}

// ---------------------------------------------------------------- WMF
enum : WORD {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_REALIZEPALETTE = 0x0035,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCHAREXTRA = 0x0108,
  META_RESTOREDC = 0x0127,
  META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_OFFSETWINDOWORG = 0x020F,
  META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_OFFSETCLIPRGN = 0x0220,
  META_SELECTPALETTE = 0x0234,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_ESCAPE = 0x0626,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

// Parameter buffer of a WMF record, counted in 16-bit words. add() keeps the low 16 bits: -1 is
// stored as 0xFFFF and Reader::s16 turns it back into -1, while 70000 would come back as 4464, so
// callers have to stay within the 16-bit range.
struct Words {
  std::vector<WORD> w;
  void add(int v) { w.push_back((WORD)(v & 0xFFFF)); }
  // The low word goes first, which is the order Reader::u32 expects when it joins two words again.
  void dword(DWORD v) { add((int)(v & 0xFFFF)), add((int)(v >> 16)); }
  void bytes(const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    // Bytes are paired low byte first. An odd last byte gets a zero high byte, so three bytes take
    // two words; readers therefore compute string lengths as (n + 1) / 2 words.
    for (size_t i = 0; i < n; i += 2) w.push_back((WORD)(b[i] | (i + 1 < n ? b[i + 1] << 8 : 0)));
  }
};

// Gives one byte per UTF-16 unit, so the positions still match the dx array. Units above 255
// become '?', and a surrogate pair becomes two of them. Playback widens the bytes one to one,
// which restores every unit below 256.
std::string toAnsi(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 256 ? (char)c : '?';
  return out;
}

// Turns drawing calls into WMF records. Calls append words to body_ through rec(); finish() then
// adds the end record and the header and builds out_, so bytes() is empty until finish() has run.
// Objects become create records on first use and are afterwards named by slot number, which
// playback reproduces by filling its own table in the same order.
class WmfRecorder : public Recorder {
 public:
  explicit WmfRecorder(DC& dc) : dc_(dc) { activeRecorders().insert(this); }
  ~WmfRecorder() override { activeRecorders().erase(this); }

  std::vector<uint8_t> bytes() const { return out_; }

  void setMapMode(int m) override { rec(META_SETMAPMODE, {m}); }
  // WMF stores parameters in reverse order of the call, so y is written before x. playWmfRecord
  // reads word 1 as x and word 0 as y; both sides have to change together. The same holds for the
  // other records with coordinates.
  void setWindowOrg(int x, int y) override { rec(META_SETWINDOWORG, {y, x}); }
  void setWindowExt(int x, int y) override { rec(META_SETWINDOWEXT, {y, x}); }
  void setViewportOrg(int x, int y) override { rec(META_SETVIEWPORTORG, {y, x}); }
  void setViewportExt(int x, int y) override { rec(META_SETVIEWPORTEXT, {y, x}); }
  void offsetWindowOrg(int x, int y) override { rec(META_OFFSETWINDOWORG, {y, x}); }
  void offsetViewportOrg(int x, int y) override { rec(META_OFFSETVIEWPORTORG, {y, x}); }
  // The four values are fully reversed: word 3 is xn, word 2 xd, word 1 yn and word 0 yd, as
  // playback reads them.
  void scaleWindowExt(int xn, int xd, int yn, int yd) override { rec(META_SCALEWINDOWEXT, {yd, yn, xd, xn}); }
  void scaleViewportExt(int xn, int xd, int yn, int yd) override { rec(META_SCALEVIEWPORTEXT, {yd, yn, xd, xn}); }
  void setBkColor(COLORREF c) override { rec(META_SETBKCOLOR, {(int)(c & 0xFFFF), (int)(c >> 16)}); }
  void setTextColor(COLORREF c) override { rec(META_SETTEXTCOLOR, {(int)(c & 0xFFFF), (int)(c >> 16)}); }
  void setBkMode(int m) override { rec(META_SETBKMODE, {m}); }
  void setROP2(int r) override { rec(META_SETROP2, {r}); }
  void setPolyFillMode(int m) override { rec(META_SETPOLYFILLMODE, {m}); }
  void setStretchBltMode(int m) override { rec(META_SETSTRETCHBLTMODE, {m}); }
  void setTextAlign(UINT a) override { rec(META_SETTEXTALIGN, {(int)a}); }
  void setTextCharExtra(int e) override { rec(META_SETTEXTCHAREXTRA, {e}); }
  // None of the WMF record types listed above carries a brush origin, so the call leaves no trace
  // in the file.
  void setBrushOrg(int, int) override {}
  void moveTo(int x, int y) override { rec(META_MOVETO, {y, x}); }
  void lineTo(int x, int y) override { rec(META_LINETO, {y, x}); }
  // kind 0 is an open polyline, 1 a closed polygon, 2 a chain of cubic Bézier curves. For kind 2
  // the list must not be empty, because pts[0] is read unconditionally.
  void poly(int kind, const std::vector<POINT>& pts) override {
    if (kind == 2) {
      // Curves are written as the polyline that approximates them.
      std::vector<POINT> flat;
      flat.push_back(pts[0]);
      // Each curve uses four points and shares its last one with the next, hence the step of 3.
      // Sixteen segments are added per curve: 4 points give 1 + 16 = 17 polyline points, 7 points
      // give 33. Trailing points that do not complete a curve are ignored.
      for (size_t i = 0; i + 3 < pts.size(); i += 3)
        for (int k = 1; k <= 16; ++k) {
          double t = k / 16.0, u = 1 - t;
          // Evaluates the cubic Bernstein form for one coordinate. The member pointer selects x or
          // y so that both use the same formula.
          auto f = [&](LONG POINT::*m) {
            return (LONG)std::lround(u * u * u * (pts[i].*m) + 3 * u * u * t * (pts[i + 1].*m) +
                                     3 * u * t * t * (pts[i + 2].*m) + t * t * t * (pts[i + 3].*m));
          };
          flat.push_back({f(&POINT::x), f(&POINT::y)});
        }
      poly(0, flat);
      return;
    }
    Words w;
    w.add((int)pts.size());
    for (auto& p : pts) w.add(p.x), w.add(p.y);
    rec(kind == 1 ? META_POLYGON : META_POLYLINE, w);
  }
  // pts holds all the figures one after another, and counts says how many points belong to each,
  // so the counts must not add up to more than pts.size().
  void polyPoly(bool polygon, const std::vector<POINT>& pts, const std::vector<int>& counts) override {
    // The WMF set used here has a record for several polygons but none for several polylines, so
    // each line is written as its own polyline record.
    if (!polygon) {
      size_t at = 0;
      for (int c : counts) {
        poly(0, std::vector<POINT>(pts.begin() + at, pts.begin() + at + c));
        at += c;
      }
      return;
    }
    Words w;
    w.add((int)counts.size());
    // All counts come before the first point. Playback relies on this: with two polygons the
    // counts are words 1 and 2 and the points begin at word 3.
    for (int c : counts) w.add(c);
    for (auto& p : pts) w.add(p.x), w.add(p.y);
    rec(META_POLYPOLYGON, w);
  }
  // kind selects the figure: 0 rectangle, 1 ellipse, 2 rounded rectangle, 3 arc, 4 pie, and other
  // values chord. For kind 2, x3 and y3 are the corner ellipse's width and height; for the last
  // three kinds, (x3, y3) and (x4, y4) are the points that fix the start and end of the arc.
  void shape(int kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4) override {
    switch (kind) {
      case 0: rec(META_RECTANGLE, {b, r, t, l}); break;
      case 1: rec(META_ELLIPSE, {b, r, t, l}); break;
      case 2: rec(META_ROUNDRECT, {y3, x3, b, r, t, l}); break;
      case 3: rec(META_ARC, {y4, x4, y3, x3, b, r, t, l}); break;
      case 4: rec(META_PIE, {y4, x4, y3, x3, b, r, t, l}); break;
      default: rec(META_CHORD, {y4, x4, y3, x3, b, r, t, l}); break;
    }
  }
  void setPixel(int x, int y, COLORREF c) override { rec(META_SETPIXEL, {(int)(c & 0xFFFF), (int)(c >> 16), y, x}); }
  void text(int x, int y, UINT options, const RECT* rc, const std::u16string& s, const std::vector<INT>& dx) override {
    std::string a = toAnsi(s);
    // Plain text fits the shorter record, which has no room for a rectangle, options or widths.
    // There the string sits between the count and the position, so playback must work out the
    // string's length in words before it can find y and x.
    if (!rc && dx.empty() && !(options & (ETO_OPAQUE | ETO_CLIPPED))) {
      Words w;
      w.add((int)a.size());
      w.bytes(a.data(), a.size());
      w.add(y), w.add(x);
      rec(META_TEXTOUT, w);
      return;
    }
    Words w;
    w.add(y), w.add(x), w.add((int)a.size());
    // The rectangle flags are kept only if a rectangle is given, because playback decides from
    // these flags alone whether four rectangle words follow. A flag without a rectangle would make
    // it read string bytes as coordinates.
    UINT opts = rc ? (options & (ETO_OPAQUE | ETO_CLIPPED)) : 0;
    w.add((int)opts);
    // Opts being nonzero implies that rc is not null, since the line that sets opts gives 0
    // otherwise.
    if (opts) w.add(rc->left), w.add(rc->top), w.add(rc->right), w.add(rc->bottom);
    w.bytes(a.data(), a.size());
    // Widths are optional. Playback takes them only when the record has room for one per
    // character.
    if (!dx.empty())
      for (size_t i = 0; i < a.size() && i < dx.size(); ++i) w.add(dx[i]);
    rec(META_EXTTEXTOUT, w);
  }
  // The create record is written by objectIndex if the object is new, so it precedes the select
  // record that names its slot. Kinds that WMF cannot describe give -1 and are skipped.
  void selectObject(const std::shared_ptr<Object>& o) override {
    int idx = objectIndex(o);
    if (idx < 0) return;
    rec(o->kind == Kind::Palette ? META_SELECTPALETTE : META_SELECTOBJECT, {idx});
  }
  // Objects that were not used in this recording are ignored. Otherwise the slot is freed both in
  // the file and in used_, and the next new object takes the lowest free slot, just as playback
  // does.
  void deleteObject(const Object* o) override {
    auto it = table_.find(o);
    if (it == table_.end()) return;
    rec(META_DELETEOBJECT, {it->second.first});
    used_[it->second.first] = false;
    table_.erase(it);
  }
  void realizePalette() override { rec(META_REALIZEPALETTE, {}); }
  void saveDC() override { rec(META_SAVEDC, {}); }
  void restoreDC(int n) override { rec(META_RESTOREDC, {n}); }
  void clipRect(bool intersect, int l, int t, int r, int b) override {
    rec(intersect ? META_INTERSECTCLIPRECT : META_EXCLUDECLIPRECT, {b, r, t, l});
  }
  void selectClip(const Rgn* rgn) override {
    // The clip is reset, then narrowed to the region's rectangles' box.
    rec(META_SELECTCLIPREGION, {0});
    if (rgn && !rgn->empty()) {
      // The region's box is in device units while clip records take logical ones, so it is
      // converted back through the DC's current mapping.
      RECT b = logicalBox(rgn->box());
      clipRect(true, b.left, b.top, b.right, b.bottom);
    }
  }
  void offsetClip(int dx, int dy) override { rec(META_OFFSETCLIPRGN, {dy, dx}); }
  // Draws a region as PatBlt records, one per rectangle. kind 0 fills with the given brush, 1
  // draws a frame w wide and h high with it, 2 inverts, and other values paint with the brush
  // already selected. The brush is read only for kinds 0 and 1 and must not be null there.
  void regionOp(int kind, const Rgn& rgn, const Brush* brush, int w, int h) override {
    std::vector<RECT> rects;
    if (kind == 1) {
      // The inner part is what remains when the region is intersected with itself shifted right,
      // left, down and up. For a square 0..10 with w = h = 2 the horizontal shifts leave 2..8, and
      // likewise the vertical ones. Subtracting this from the region leaves a border 2 units
      // thick.
      Rgn inner = rgn;
      for (auto off : {std::pair<int, int>{w, 0}, {-w, 0}, {0, h}, {0, -h}}) {
        Rgn s = rgn;
        s.offset(off.first, off.second);
        inner = Rgn::combine(inner, s, RGN_AND);
      }
      rects = Rgn::combine(rgn, inner, RGN_DIFF).rects();
    } else {
      rects = rgn.rects();
    }
    DWORD rop = kind == 2 ? DSTINVERT : PATCOPY;
    std::shared_ptr<Object> oldBrush = dc_.s.brush;
    if (kind == 0 || kind == 1) {
      // The brush comes as a plain pointer without ownership, but the object table holds shared
      // pointers. A private copy gives it an entry of its own for the length of this call.
      auto b = std::make_shared<Brush>(*static_cast<const Brush*>(brush));
      selectObject(b);
      for (auto& r : rects) patBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
      // The former brush is selected again before the copy is deleted, so that playback does not
      // delete a brush that is still selected. If the former brush had not been recorded yet, this
      // also writes its create record.
      selectObject(oldBrush);
      deleteObject(b.get());
      return;
    }
    for (auto& r : rects) patBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
  }
  void patBlt(int x, int y, int w, int h, DWORD rop) override {
    rec(META_PATBLT, {(int)(rop & 0xFFFF), (int)(rop >> 16), h, w, y, x});
  }
  // Returns false and writes nothing if the image cannot be expressed as a record, so a refused
  // call leaves the recording as it was.
  bool stretchDib(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const std::vector<uint8_t>& dib,
                  DWORD rop, bool) override {
    // Positions and sizes are 16-bit words; the record's size counts words
    // in 32 bits.
    for (int v : {x, y, w, h, xs, ys, ws, hs})
      if (v < INT16_MIN || v > INT16_MAX) return false;
    // The 14 words are the 3 of the record head plus 11 of fixed parameters: two for the
    // operation, one for the colour usage and eight for positions and sizes.
    if (dib.size() < sizeof(BITMAPINFOHEADER) || dib.size() / 2 + 14 > UINT32_MAX) return false;
    Words wd;
    wd.dword(rop);
    wd.add(DIB_RGB_COLORS);
    // Source and destination go in reversed, sizes before positions. The DIB then starts at word
    // 11, which is byte 22 of the parameters, the offset used by playback.
    wd.add(hs), wd.add(ws), wd.add(ys), wd.add(xs), wd.add(h), wd.add(w), wd.add(y), wd.add(x);
    wd.bytes(dib.data(), dib.size());
    rec(META_STRETCHDIB, wd);
    return true;
  }
  void comment(const uint8_t* data, UINT cb) override {
    Words w;
    w.add(15);  // MFCOMMENT
    // The byte count is stored as well as the record size, because an odd number of bytes is
    // padded to a full word and the true length would otherwise be lost.
    w.add((int)cb);
    w.bytes(data, cb);
    rec(META_ESCAPE, w);
  }
  // Call once, after the last drawing call: it appends the end record and then builds the final
  // bytes. Without the end record PlayMetaFile would report failure.
  void finish() override {
    rec(META_EOF, {});
    METAHEADER h{};
    h.mtType = 1;
    h.mtHeaderSize = 9;
    h.mtVersion = 0x0300;
    // Counted in words: 9 for the header plus the whole body, including the end record.
    h.mtSize = (DWORD)(9 + body_.size());
    // used_ grows only when no slot is free and does not shrink, so its size is the largest number
    // of objects that existed at the same time, not the number ever created.
    h.mtNoObjects = (WORD)used_.size();
    h.mtMaxRecord = maxRecord_;
    out_.resize(sizeof h + body_.size() * 2);
    std::memcpy(out_.data(), &h, sizeof h);
    std::memcpy(out_.data() + sizeof h, body_.data(), body_.size() * 2);
  }

 private:
  void rec(WORD fn, std::initializer_list<int> params) {
    Words w;
    for (int p : params) w.add(p);
    rec(fn, w);
  }
  // Appends one record: size in words, function number, parameters. The size includes the 3 words
  // of the head, so a map mode record with one parameter has size 4. The largest size is
  // remembered for the header.
  void rec(WORD fn, const Words& params) {
    DWORD size = (DWORD)(3 + params.w.size());
    body_.push_back((WORD)(size & 0xFFFF));
    body_.push_back((WORD)(size >> 16));
    body_.push_back(fn);
    body_.insert(body_.end(), params.w.begin(), params.w.end());
    maxRecord_ = std::max(maxRecord_, size);
  }
  // Inverts the DC's mapping for a device rectangle. With sx = 2 and tx = 10, device 10..30
  // becomes logical 0..10. A negative scale swaps the edges, hence the min and max.
  RECT logicalBox(const RECT& d) const {
    Xform x = xformOf(dc_.s);
    double l = (d.left - x.tx) / x.sx, r = (d.right - x.tx) / x.sx, t = (d.top - x.ty) / x.sy, b = (d.bottom - x.ty) / x.sy;
    return {(LONG)std::lround(std::min(l, r)), (LONG)std::lround(std::min(t, b)), (LONG)std::lround(std::max(l, r)),
            (LONG)std::lround(std::max(t, b))};
  }
  // Hands out the lowest free slot. The choice matters: the file does not store the slot of a new
  // object, and playback's take() deduces it by the same lowest-free rule.
  int freeSlot() {
    for (size_t i = 0; i < used_.size(); ++i)
      if (!used_[i]) {
        used_[i] = true;
        return (int)i;
      }
    used_.push_back(true);
    return (int)used_.size() - 1;
  }
  // Returns the object's slot, writing a create record first if it has none. Stock objects get no
  // special treatment here and are recorded like others. The attributes are those at the time of
  // first use. Returns -1, with nothing written, for kinds without a record.
  int objectIndex(const std::shared_ptr<Object>& o) {
    auto it = table_.find(o.get());
    if (it != table_.end()) return it->second.first;
    Words w;
    WORD fn;
    switch (o->kind) {
      case Kind::Pen: {
        auto p = static_cast<Pen*>(o.get());
        // Five words: style, width, an unused y part of the width, and the colour in two. Playback
        // therefore reads the colour from word 3.
        w.add((int)(p->style & 0xFFFF)), w.add(p->width), w.add(0);
        w.dword(p->dcPen ? dc_.s.dcPenColor : p->color);
        fn = META_CREATEPENINDIRECT;
        break;
      }
      case Kind::Brush: {
        auto b = static_cast<Brush*>(o.get());
        if ((b->style == BS_PATTERN || b->style == BS_DIBPATTERN) && b->pattern) {
          // A pattern brush needs its pixels in the file, so the whole pattern is packed as a DIB
          // behind two words for style and colour usage. Playback looks for it at byte 4.
          auto dib = packDib(*b->pattern, 0, 0, b->pattern->width, b->pattern->height);
          w.add(BS_DIBPATTERNPT), w.add(DIB_RGB_COLORS);
          w.bytes(dib.data(), dib.size());
          fn = META_DIBCREATEPATTERNBRUSH;
        } else {
          w.add((int)b->style);
          w.dword(b->dcBrush ? dc_.s.dcBrushColor : b->color);
          w.add(b->hatch);
          fn = META_CREATEBRUSHINDIRECT;
        }
        break;
      }
      case Kind::Font: {
        const LOGFONTA& lf = static_cast<Font*>(o.get())->lf;
        w.add(lf.lfHeight), w.add(lf.lfWidth), w.add(lf.lfEscapement), w.add(lf.lfOrientation), w.add(lf.lfWeight);
        // These eight one-byte fields lie next to each other in LOGFONTA in this same order, which
        // lets playback copy them back as one block.
        BYTE rest[8] = {lf.lfItalic,         lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                        lf.lfOutPrecision,   lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
        w.bytes(rest, 8);
        // The full face name array is written, terminator and padding included. With 10 bytes of
        // numbers and 8 of flags before it, the name starts at byte 18.
        w.bytes(lf.lfFaceName, LF_FACESIZE);
        fn = META_CREATEFONTINDIRECT;
        break;
      }
      case Kind::Palette: {
        auto p = static_cast<Palette*>(o.get());
        w.add(0x300), w.add((int)p->entries.size());
        w.bytes(p->entries.data(), p->entries.size() * 4);
        fn = META_CREATEPALETTE;
        break;
      }
      default: return -1;
    }
    rec(fn, w);
    int idx = freeSlot();
    // The shared pointer keeps the object alive while it is in the table. The key is its address,
    // so if the object were freed, a new one at the same address would be mistaken for it.
    table_[o.get()] = {idx, o};
    return idx;
  }

  // A reference to the DC that is being recorded, read for colours, mapping and the current brush.
  // The DC must outlive the recorder.
  DC& dc_;
  // The records so far, as words, without the file header.
  std::vector<WORD> body_;
  std::vector<uint8_t> out_;
  // Size in words of the largest record.
  DWORD maxRecord_ = 0;
  // Which slots are taken, mirroring the table that playback will have at this point of the file.
  std::vector<bool> used_;
  std::map<const Object*, std::pair<int, std::shared_ptr<Object>>> table_;
};

// ---------------------------------------------------------------- EMF
enum : DWORD {
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_REALIZEPALETTE = 52,
  EMR_LINETO = 54,
  EMR_GDICOMMENT = 70,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
};
// Marks a handle in an EMF record as a stock object: the low bits are then the stock index rather
// than a slot in the handle table.
const DWORD kStock = 0x80000000u;

// Parameter buffer of an EMF record. u32 spells out little-endian order byte by byte; f32 passes
// the float's bit pattern through it unchanged.
struct Bytes {
  std::vector<uint8_t> b;
  void u32(DWORD v) { b.insert(b.end(), {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)}); }
  void i32(LONG v) { u32((DWORD)v); }
  void f32(float f) {
    DWORD v;
    std::memcpy(&v, &f, 4);
    u32(v);
  }
  void rect(const RECT& r) { i32(r.left), i32(r.top), i32(r.right), i32(r.bottom); }
  void raw(const void* p, size_t n) { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n); }
  void pad4() {
    while (b.size() % 4) b.push_back(0);
  }
};

// Lays a region out as RGNDATA: a header with the rectangle count and bounding box, then the
// rectangles. The header is 32 bytes and a rectangle 16, so a region of two rectangles takes 64.
// regionFrom hands the same layout to ExtCreateRegion at playback.
std::vector<uint8_t> regionData(const Rgn& g) {
  auto rects = g.rects();
  Bytes d;
  d.u32(sizeof(RGNDATAHEADER));
  d.u32(RDH_RECTANGLES);
  d.u32((DWORD)rects.size());
  d.u32((DWORD)(rects.size() * sizeof(RECT)));
  d.rect(g.box());
  for (auto& r : rects) d.rect(r);
  return d.b;
}

// Turns drawing calls into EMF records. rec() appends to body_, touch() collects the bounds of
// what is drawn, and finish() builds the header from both, so bytes() is empty before that. Unlike
// WMF, coordinates are 32-bit and in call order, and create records carry an explicit handle
// number.
class EmfRecorder : public Recorder {
 public:
  EmfRecorder(DC& dc, const RECT* frame, const DeviceCaps& ref, std::string desc)
      : dc_(dc), ref_(ref), desc_(std::move(desc)) {
    // A frame given by the caller overrides the one that finish() would derive from the bounds.
    // The rectangle is copied, so the caller need not keep it.
    if (frame) frame_ = *frame, hasFrame_ = true;
    activeRecorders().insert(this);
  }
  ~EmfRecorder() override { activeRecorders().erase(this); }
  std::vector<uint8_t> bytes() const { return out_; }

  void setMapMode(int m) override { rec(EMR_SETMAPMODE, {(DWORD)m}); }
  void setWindowOrg(int x, int y) override { rec(EMR_SETWINDOWORGEX, {(DWORD)x, (DWORD)y}); }
  void setWindowExt(int x, int y) override { rec(EMR_SETWINDOWEXTEX, {(DWORD)x, (DWORD)y}); }
  void setViewportOrg(int x, int y) override { rec(EMR_SETVIEWPORTORGEX, {(DWORD)x, (DWORD)y}); }
  void setViewportExt(int x, int y) override { rec(EMR_SETVIEWPORTEXTEX, {(DWORD)x, (DWORD)y}); }
  // An offset is written as an absolute origin. This reads the DC's present origin, so it has to
  // run before the DC applies the offset itself: from an origin of 10 an offset of 5 gives 15, but
  // if the DC had already moved it would give 20.
  void offsetWindowOrg(int x, int y) override { setWindowOrg(dc_.s.wOrg.x + x, dc_.s.wOrg.y + y); }
  void offsetViewportOrg(int x, int y) override { setViewportOrg(dc_.s.vOrg.x + x, dc_.s.vOrg.y + y); }
  void scaleWindowExt(int xn, int xd, int yn, int yd) override {
    rec(EMR_SCALEWINDOWEXTEX, {(DWORD)xn, (DWORD)xd, (DWORD)yn, (DWORD)yd});
  }
  void scaleViewportExt(int xn, int xd, int yn, int yd) override {
    rec(EMR_SCALEVIEWPORTEXTEX, {(DWORD)xn, (DWORD)xd, (DWORD)yn, (DWORD)yd});
  }
  void setBkColor(COLORREF c) override { rec(EMR_SETBKCOLOR, {c}); }
  void setTextColor(COLORREF c) override { rec(EMR_SETTEXTCOLOR, {c}); }
  void setBkMode(int m) override { rec(EMR_SETBKMODE, {(DWORD)m}); }
  void setROP2(int r) override { rec(EMR_SETROP2, {(DWORD)r}); }
  void setPolyFillMode(int m) override { rec(EMR_SETPOLYFILLMODE, {(DWORD)m}); }
  void setStretchBltMode(int m) override { rec(EMR_SETSTRETCHBLTMODE, {(DWORD)m}); }
  void setTextAlign(UINT a) override { rec(EMR_SETTEXTALIGN, {a}); }
  // None of the EMF record types listed above carries the extra spacing, so nothing is written.
  // text() stores a width for each character instead.
  void setTextCharExtra(int) override {}
  void setBrushOrg(int x, int y) override { rec(EMR_SETBRUSHORGEX, {(DWORD)x, (DWORD)y}); }
  void moveTo(int x, int y) override { rec(EMR_MOVETOEX, {(DWORD)x, (DWORD)y}); }
  void lineTo(int x, int y) override { rec(EMR_LINETO, {(DWORD)x, (DWORD)y}); }
  // Curves are kept as curves here, with their control points, since EMF has a Bézier record. kind
  // has the same meaning as in WmfRecorder::poly.
  void poly(int kind, const std::vector<POINT>& pts) override {
    Bytes b;
    b.rect(logicalBounds(pts));
    b.u32((DWORD)pts.size());
    for (auto& p : pts) b.i32(p.x), b.i32(p.y);
    rec(kind == 1 ? EMR_POLYGON : kind == 2 ? EMR_POLYBEZIER : EMR_POLYLINE, b);
  }
  void polyPoly(bool polygon, const std::vector<POINT>& pts, const std::vector<int>& counts) override {
    Bytes b;
    b.rect(logicalBounds(pts));
    b.u32((DWORD)counts.size());
    // The total is stored next to the number of figures, and playback rejects the record if the
    // counts do not add up to it.
    b.u32((DWORD)pts.size());
    for (int c : counts) b.u32((DWORD)c);
    for (auto& p : pts) b.i32(p.x), b.i32(p.y);
    rec(polygon ? EMR_POLYPOLYGON : EMR_POLYPOLYLINE, b);
  }
  void shape(int kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4) override {
    Bytes d;
    d.rect({l, t, r, b});
    switch (kind) {
      case 0: rec(EMR_RECTANGLE, d); break;
      case 1: rec(EMR_ELLIPSE, d); break;
      case 2:
        // Rounded rectangles add only the corner size to the box; arcs, pies and chords add two
        // points.
        d.i32(x3), d.i32(y3);
        rec(EMR_ROUNDRECT, d);
        break;
      default:
        d.i32(x3), d.i32(y3), d.i32(x4), d.i32(y4);
        rec(kind == 3 ? EMR_ARC : kind == 4 ? EMR_PIE : EMR_CHORD, d);
    }
  }
  void setPixel(int x, int y, COLORREF c) override { rec(EMR_SETPIXELV, {(DWORD)x, (DWORD)y, c}); }
  // Writes the text with explicit widths, so that spacing does not depend on the font found at
  // playback. If dx does not have one entry per UTF-16 unit, the widths are worked out from the
  // font selected now.
  void text(int x, int y, UINT options, const RECT* rc, const std::u16string& s, const std::vector<INT>& dx) override {
    std::vector<INT> widths = dx;
    if (widths.size() != s.size()) {
      // Character widths from the font, rounded so positions add up.
      std::vector<int> units;
      // Advances are per code point, the record's widths per UTF-16 unit. units[i] gives the unit
      // at which code point i starts.
      std::u32string t = fromUtf16(s.data(), (int)s.size(), &units);
      std::vector<double> adv = charAdvances(dc_, t);
      widths.assign(s.size(), 0);
      double cum = 0;
      for (size_t i = 0; i < t.size(); ++i) {
        // The running total is rounded, not each advance, so errors do not build up. Two advances
        // of 5.4 give 5 and then 11 - 5 = 6; rounding each by itself would give 10 in total
        // instead of 11.
        int w = (int)std::lround(cum + adv[i]) - (int)std::lround(cum);
        // A code point made of two units puts its whole width on the first; the second keeps the 0
        // assigned above.
        widths[units[i]] = w;
        cum += adv[i];
      }
    }
    Bytes b;
    b.rect(bounds_);
    b.u32(GM_COMPATIBLE);
    b.f32(1), b.f32(1);
    // Offsets inside the record count from the record's start, so the 8 bytes of type and size,
    // which are not in b yet, are added. With 28 bytes written so far the text block starts at 36.
    size_t emrTextAt = 8 + b.b.size();
    // The text block itself takes 40 bytes, so the string starts at 76. Its length is rounded up
    // to 4 to align the widths: 3 characters take 6 bytes, rounded to 8, which puts the widths at
    // 84.
    size_t offString = emrTextAt + 40, strBytes = (s.size() * 2 + 3) & ~size_t(3);
    b.i32(x), b.i32(y);
    b.u32((DWORD)s.size());
    b.u32((DWORD)offString);
    b.u32(rc ? options : options & ~(ETO_OPAQUE | ETO_CLIPPED));
    // The rectangle's place is fixed in this record, so an inverted one stands for none. Playback
    // recognises it by right being less than left.
    b.rect(rc ? *rc : RECT{0, 0, -1, -1});
    b.u32((DWORD)(offString + strBytes));
    b.raw(s.data(), s.size() * 2);
    b.pad4();
    for (INT w : widths) b.i32(w);
    rec(EMR_EXTTEXTOUTW, b);
  }
  // objectIndex writes the create record, if needed, ahead of the select record. A result of 0
  // means that the kind has no record, since 0 is not given to any object.
  void selectObject(const std::shared_ptr<Object>& o) override {
    DWORD ih = objectIndex(o);
    if (!ih) return;
    rec(o->kind == Kind::Palette ? EMR_SELECTPALETTE : EMR_SELECTOBJECT, {ih});
  }
  // Stock objects do not enter the table, so deleting one writes nothing. For others the handle
  // number is free for reuse from here on.
  void deleteObject(const Object* o) override {
    auto it = table_.find(o);
    if (it == table_.end()) return;
    rec(EMR_DELETEOBJECT, {it->second.first});
    used_[it->second.first] = false;
    table_.erase(it);
  }
  void realizePalette() override { rec(EMR_REALIZEPALETTE, {}); }
  void saveDC() override { rec(EMR_SAVEDC, {}); }
  void restoreDC(int n) override { rec(EMR_RESTOREDC, {(DWORD)n}); }
  void clipRect(bool intersect, int l, int t, int r, int b) override {
    rec(intersect ? EMR_INTERSECTCLIPRECT : EMR_EXCLUDECLIPRECT, {(DWORD)l, (DWORD)t, (DWORD)r, (DWORD)b});
  }
  // A null region is written with a data size of 0, which playback takes as resetting the clip.
  // The region itself goes in unchanged, in the device units of the recording.
  void selectClip(const Rgn* rgn) override {
    Bytes b;
    std::vector<uint8_t> data = rgn ? regionData(*rgn) : std::vector<uint8_t>();
    b.u32((DWORD)data.size());
    b.u32(RGN_COPY);
    b.raw(data.data(), data.size());
    rec(EMR_EXTSELECTCLIPRGN, b);
  }
  void offsetClip(int dx, int dy) override { rec(EMR_OFFSETCLIPRGN, {(DWORD)dx, (DWORD)dy}); }
  // Writes the region itself rather than the rectangles it would fill. The kinds are those of
  // WmfRecorder::regionOp.
  void regionOp(int kind, const Rgn& rgn, const Brush* brush, int w, int h) override {
    std::vector<uint8_t> data = regionData(rgn);
    Bytes b;
    b.rect(rgn.box());
    b.u32((DWORD)data.size());
    if (kind == 0 || kind == 1) {
      // Fill and frame records name the brush by handle. A temporary copy gets one, and it is
      // released again after the record that uses it.
      auto copy = std::make_shared<Brush>(*brush);
      DWORD ih = objectIndex(copy);
      b.u32(ih);
      // The frame record has two more fields before the region data. That is why playback finds
      // the data at byte 32 for a frame but at byte 24 for a fill.
      if (kind == 1) b.i32(w), b.i32(h);
      b.raw(data.data(), data.size());
      rec(kind == 0 ? EMR_FILLRGN : EMR_FRAMERGN, b);
      deleteObject(copy.get());
      return;
    }
    b.raw(data.data(), data.size());
    rec(kind == 2 ? EMR_INVERTRGN : EMR_PAINTRGN, b);
  }
  void patBlt(int x, int y, int w, int h, DWORD rop) override {
    Bytes b;
    b.rect(bounds_);
    b.i32(x), b.i32(y), b.i32(w), b.i32(h);
    b.u32(rop);
    // The rest of the bit block record describes a source that a pattern fill does not have: a
    // zero source point, an identity transform and zeros for colour, usage, offsets and sizes. The
    // zero header size tells playback to use PatBlt.
    b.i32(0), b.i32(0);
    for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) b.f32(f);
    for (int i = 0; i < 6; ++i) b.u32(0);
    rec(EMR_BITBLT, b);
  }
  bool stretchDib(int x, int y, int w, int h, int xs, int ys, int ws, int hs, const std::vector<uint8_t>& dib,
                  DWORD rop, bool) override {
    // The record's size is 32 bits of bytes.
    if (dib.size() < sizeof(BITMAPINFOHEADER) || dib.size() + 88 > UINT32_MAX) return false;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, dib.data(), sizeof bih);
    // The record stores header with colours and pixel bits as two parts, while dib has them back
    // to back. The split falls after the header and four bytes for each colour.
    size_t cbBmi = sizeof bih + dibColorCount(bih) * 4, cbBits = dib.size() - cbBmi;
    Bytes b;
    b.rect(bounds_);
    b.i32(x), b.i32(y), b.i32(xs), b.i32(ys), b.i32(ws), b.i32(hs);
    // The fixed fields take 72 bytes after the 8 of the record head, so the bitmap header starts
    // at 80 from the record's start.
    DWORD offBmi = 8 + 72;
    b.u32(offBmi), b.u32((DWORD)cbBmi), b.u32((DWORD)(offBmi + cbBmi)), b.u32((DWORD)cbBits);
    b.u32(DIB_RGB_COLORS), b.u32(rop), b.i32(w), b.i32(h);
    b.raw(dib.data(), dib.size());
    b.pad4();
    rec(EMR_STRETCHDIBITS, b);
    return true;
  }
  void comment(const uint8_t* data, UINT cb) override {
    Bytes b;
    b.u32(cb);
    b.raw(data, cb);
    b.pad4();
    rec(EMR_GDICOMMENT, b);
  }
  // Grows the bounding box of everything drawn. Edges count as inside, so a rectangle with left
  // equal to right is one column and is accepted, while an inverted one is empty and ignored. The
  // first rectangle replaces the initial zeros, which would otherwise pull the box to the origin.
  void touch(const RECT& r) override {
    if (r.left > r.right || r.top > r.bottom) return;
    if (!touched_)
      bounds_ = r, touched_ = true;
    else
      bounds_ = {std::min(bounds_.left, r.left), std::min(bounds_.top, r.top), std::max(bounds_.right, r.right),
                 std::max(bounds_.bottom, r.bottom)};
  }
  // Appends the end record, then builds header, description and body into out_. Call once, after
  // the last drawing call, as the header needs the final bounds, sizes and counts.
  void finish() override {
    // No palette entries, the offset where they would be, and the record's own size again: 8 bytes
    // of head and 12 of parameters make 20.
    rec(EMR_EOF, {0, 16, 20});
    // Frame in 0.01 mm: as given, or the bounds measured at the reference device.
    RECT frame = frame_;
    if (!hasFrame_)
      frame = {(LONG)std::lround(bounds_.left * 2540.0 / ref_.dpiX), (LONG)std::lround(bounds_.top * 2540.0 / ref_.dpiY),
               (LONG)std::lround(bounds_.right * 2540.0 / ref_.dpiX),
               (LONG)std::lround(bounds_.bottom * 2540.0 / ref_.dpiY)};
    std::u16string d;
    if (!desc_.empty()) {
      for (char32_t c : fromUtf8(desc_.c_str(), -1)) d += c < 0x10000 ? (char16_t)c : u'?';
      // Two terminators end the description, and both are included in nDescription: "abc" gives 5
      // units. That is 10 bytes, rounded up to 12 so that the first record starts on a multiple of
      // 4.
      d += u'\0';
      d += u'\0';
    }
    size_t descBytes = (d.size() * 2 + 3) & ~size_t(3);
    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    h.nSize = (DWORD)(sizeof h + descBytes);
    h.rclBounds = {bounds_.left, bounds_.top, bounds_.right, bounds_.bottom};
    // With nothing drawn the bounds are inverted, which distinguishes an empty picture from one
    // with a single pixel at 0, 0.
    if (!touched_) h.rclBounds = {0, 0, -1, -1};
    h.rclFrame = {frame.left, frame.top, frame.right, frame.bottom};
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nBytes = (DWORD)(h.nSize + body_.size());
    // The header counts as a record too, but it does not go through rec(), so it is added here.
    h.nRecords = records_ + 1;
    h.nHandles = (WORD)(used_.size() + 1);
    h.nDescription = (DWORD)d.size();
    h.offDescription = d.empty() ? 0 : sizeof h;
    h.szlDevice = {ref_.width, ref_.height};
    // Physical size follows from the resolution: 1920 pixels at 96 dpi are 508 mm, or 508000
    // micrometres below. PlayEnhMetaFile prefers the finer value to work out pixels per 0.01 mm.
    h.szlMillimeters = {(LONG)std::lround(ref_.width * 25.4 / ref_.dpiX), (LONG)std::lround(ref_.height * 25.4 / ref_.dpiY)};
    h.szlMicrometers = {(LONG)std::lround(ref_.width * 25400.0 / ref_.dpiX), (LONG)std::lround(ref_.height * 25400.0 / ref_.dpiY)};
    out_.assign(h.nBytes, 0);
    std::memcpy(out_.data(), &h, sizeof h);
    std::memcpy(out_.data() + sizeof h, d.data(), d.size() * 2);
    std::memcpy(out_.data() + h.nSize, body_.data(), body_.size());
  }

 private:
  void rec(DWORD type, std::initializer_list<DWORD> params) {
    Bytes b;
    for (DWORD p : params) b.u32(p);
    rec(type, b);
  }
  // Appends one record of type, size and parameters. The size is in bytes, includes the 8 of the
  // head and is rounded up to a multiple of 4: 5 bytes of parameters give 16. Playback refuses
  // sizes that are not such multiples.
  void rec(DWORD type, const Bytes& params) {
    Bytes r;
    r.u32(type);
    r.u32((DWORD)(8 + ((params.b.size() + 3) & ~size_t(3))));
    r.raw(params.b.data(), params.b.size());
    r.pad4();
    body_.insert(body_.end(), r.b.begin(), r.b.end());
    ++records_;
  }
  RECT logicalBounds(const std::vector<POINT>& pts) const {
    // Starts inverted so that the first point sets all four edges. An empty list returns this
    // inverted rectangle.
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (auto& p : pts)
      r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    return r;
  }
  // Returns the handle number for an object, writing a create record if it has none yet, or 0 for
  // a kind without one. As in the WMF recorder, the attributes are those at first use.
  DWORD objectIndex(const std::shared_ptr<Object>& o) {
    if (o->stock) {
      // Stock objects are referred to by index with the high bit set and need no create record,
      // since playback can fetch them with GetStockObject.
      for (int i = 0; i <= DC_PEN; ++i)
        if (stockObject(i) == o) return kStock | (DWORD)i;
    }
    auto it = table_.find(o.get());
    if (it != table_.end()) return it->second.first;
    DWORD ih = 0;
    // The search starts at 1 because number 0 is reserved, which lets ih == 0 mean that nothing
    // was found.
    for (size_t i = 1; i < used_.size(); ++i)
      if (!used_[i]) {
        ih = (DWORD)i;
        break;
      }
    if (!ih) {
      // The first entry stands for the reserved number 0 and is marked as taken. The first object
      // thus gets number 1.
      if (used_.empty()) used_.push_back(true);
      used_.push_back(false);
      ih = (DWORD)used_.size() - 1;
    }
    Bytes b;
    b.u32(ih);
    DWORD type;
    switch (o->kind) {
      case Kind::Pen: {
        auto p = static_cast<Pen*>(o.get());
        b.u32(p->style), b.i32(p->width), b.i32(0), b.u32(p->dcPen ? dc_.s.dcPenColor : p->color);
        type = EMR_CREATEPEN;
        break;
      }
      case Kind::Brush: {
        auto br = static_cast<Brush*>(o.get());
        if ((br->style == BS_PATTERN || br->style == BS_DIBPATTERN) && br->pattern) {
          auto dib = packDib(*br->pattern, 0, 0, br->pattern->width, br->pattern->height);
          BITMAPINFOHEADER bih;
          std::memcpy(&bih, dib.data(), sizeof bih);
          size_t cbBmi = sizeof bih + dibColorCount(bih) * 4;
          b.u32(DIB_RGB_COLORS);
          // The bitmap starts at byte 32: 8 for the record head, then handle, usage, two offsets
          // and two sizes of 4 bytes each.
          b.u32(32), b.u32((DWORD)cbBmi), b.u32((DWORD)(32 + cbBmi)), b.u32((DWORD)(dib.size() - cbBmi));
          b.raw(dib.data(), dib.size());
          type = EMR_CREATEDIBPATTERNBRUSHPT;
        } else {
          b.u32(br->style), b.u32(br->dcBrush ? dc_.s.dcBrushColor : br->color), b.u32((DWORD)br->hatch);
          type = EMR_CREATEBRUSHINDIRECT;
        }
        break;
      }
      case Kind::Font: {
        const LOGFONTA& lf = static_cast<Font*>(o.get())->lf;
        LOGFONTW w{};
        // The two LOGFONT types have the same layout up to the face name, so that part is copied
        // as a block. Only the name needs converting, from UTF-8 to UTF-16.
        std::memcpy(&w, &lf, offsetof(LOGFONTA, lfFaceName));
        int i = 0;
        for (char32_t c : fromUtf8(lf.lfFaceName, -1))
          if (i < LF_FACESIZE - 1) w.lfFaceName[i++] = c < 0x10000 ? (char16_t)c : u'?';
        b.raw(&w, sizeof w);
        type = EMR_EXTCREATEFONTINDIRECTW;
        break;
      }
      case Kind::Palette: {
        auto p = static_cast<Palette*>(o.get());
        // The version is written as two literal bytes, 0x0300 in little-endian order, which is
        // where LOGPALETTE expects palVersion.
        b.raw("\x00\x03", 2);
        WORD n = (WORD)p->entries.size();
        b.raw(&n, 2);
        b.raw(p->entries.data(), p->entries.size() * 4);
        type = EMR_CREATEPALETTE;
        break;
      }
      default: return 0;
    }
    rec(type, b);
    // The number is marked as taken only once the record is written. The default case returns
    // earlier and leaves it free for the next object.
    used_[ih] = true;
    table_[o.get()] = {ih, o};
    return ih;
  }

  DC& dc_;
  // A copy of the reference device's properties, so the DC it came from may go away during the
  // recording.
  DeviceCaps ref_;
  std::string desc_;
  // In units of 0.01 mm, and meaningful only when hasFrame_ is set.
  RECT frame_{0, 0, 0, 0};
  bool hasFrame_ = false;
  // Device bounds gathered by touch(), valid once touched_ is set. They also go into text and
  // bitmap records as the bounds known so far.
  RECT bounds_{0, 0, 0, 0};
  bool touched_ = false;
  std::vector<uint8_t> body_, out_;
  DWORD records_ = 0;
  // Handle numbers in use. Once it is filled at all, entry 0 is the reserved one.
  std::vector<bool> used_;
  // From object address to handle number. The shared pointer keeps the address from being reused
  // while the entry exists.
  std::map<const Object*, std::pair<DWORD, std::shared_ptr<Object>>> table_;
};

struct MetaDcInfo {
  std::string file;
};
// Remembers for each recording DC the file to write on closing; an empty name means memory only.
// Keys are addresses of DCs, so finishMeta removes the entry before it lets the DC go.
std::map<const DC*, MetaDcInfo>& metaFiles() {
  static std::map<const DC*, MetaDcInfo> m;
  return m;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(data.data()), (std::streamsize)data.size());
  return (bool)out;
}

bool readFile(const std::string& path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// Tells every recording that an object is gone, so each can write a delete record and drop its own
// reference. The loop runs over a copy of the registry, so a change to the set meanwhile does not
// disturb it. obj serves only as a lookup key and is not dereferenced here.
void notifyObjectDeleted(const Object* obj) {
  for (Recorder* r : std::vector<Recorder*>(activeRecorders().begin(), activeRecorders().end())) r->deleteObject(obj);
}

std::unique_ptr<Recorder> makeWmfRecorder(DC& dc) { return std::make_unique<WmfRecorder>(dc); }
// Without a reference DC, or with a handle that is not a DC, the screen's properties are used. A
// null description becomes an empty one, for which the header stores no text.
std::unique_ptr<Recorder> makeEmfRecorder(DC& dc, const RECT* frame, HDC ref, const char* description) {
  auto r = ref ? dcOf(ref) : nullptr;
  return std::make_unique<EmfRecorder>(dc, frame, r ? r->caps : screenCaps(), description ? description : "");
}

}  // namespace gdi

using namespace gdi;

// ------------------------------------------------------------ recording API
HDC CreateMetaFileA(LPCSTR file) {
  GDI_LOCK;
  auto dc = newDC(DcType::Meta);
  dc->rec = makeWmfRecorder(*dc);
  metaFiles()[dc.get()].file = file ? file : "";
  return (HDC)dc->handle;
}

// Ends a recording: builds the bytes, moves them into a new metafile object and destroys the DC.
// Returns null without touching anything if the handle is not a recording DC of the expected type.
static HGDIOBJ finishMeta(HDC hdc, DcType type) {
  auto dc = dcOf(hdc);
  if (!dc || dc->type != type || !dc->rec) return nullptr;
  dc->rec->finish();
  auto mf = std::make_shared<MetaFileData>(type == DcType::Meta ? Kind::MetaFile : Kind::EnhMetaFile);
  // The casts depend on each DC type having its own recorder class, as set up by the two Create
  // functions. finish() has to come first, since it fills the bytes that are copied here.
  mf->bytes = type == DcType::Meta ? static_cast<WmfRecorder*>(dc->rec.get())->bytes()
                                   : static_cast<EmfRecorder*>(dc->rec.get())->bytes();
  std::string file = metaFiles()[dc.get()].file;
  metaFiles().erase(dc.get());
  // The recorder refers to the DC, so it is destroyed first. The local shared pointer keeps the DC
  // itself alive until this function returns.
  dc->rec.reset();
  unregisterObject(hdc);
  // A failed write returns null, but the DC has already been closed by then, so the caller cannot
  // try again with the same handle.
  if (!file.empty() && !writeFile(file, mf->bytes)) return nullptr;
  return reinterpret_cast<HGDIOBJ>(registerObject(mf));
}

HMETAFILE CloseMetaFile(HDC hdc) {
  GDI_LOCK;
  return (HMETAFILE)finishMeta(hdc, DcType::Meta);
}

// Starts an EMF recording. The new DC reports the reference device's properties, so that the
// program lays out its drawing for that device, but still identifies itself as a metafile.
HDC CreateEnhMetaFileA(HDC ref, LPCSTR file, const RECT* frame, LPCSTR description) {
  GDI_LOCK;
  auto refDc = ref ? dcOf(ref) : nullptr;
  auto dc = newDC(DcType::EnhMeta);
  if (refDc) dc->caps = refDc->caps, dc->caps.tech = DT_METAFILE;
  dc->rec = makeEmfRecorder(*dc, frame, ref, description);
  metaFiles()[dc.get()].file = file ? file : "";
  return (HDC)dc->handle;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  GDI_LOCK;
  return (HENHMETAFILE)finishMeta(hdc, DcType::EnhMeta);
}

static std::shared_ptr<MetaFileData> metaOf(const void* h, Kind k) { return lookupAs<MetaFileData>(h, k); }

// Frees the handle only if it really is a metafile of this kind; other handles give FALSE and stay
// registered.
BOOL DeleteMetaFile(HMETAFILE mf) {
  GDI_LOCK;
  if (!metaOf(mf, Kind::MetaFile)) return FALSE;
  unregisterObject(mf);
  return TRUE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
  GDI_LOCK;
  if (!metaOf(emf, Kind::EnhMetaFile)) return FALSE;
  unregisterObject(emf);
  return TRUE;
}

// Checks the header alone: type 1 or 2, a header of 9 words and a known version. Records are
// checked one by one when played. Accepting only buffers of at least header size lets PlayMetaFile
// start at byte 18.
static bool validWmf(const std::vector<uint8_t>& b) {
  if (b.size() < sizeof(METAHEADER)) return false;
  METAHEADER h;
  std::memcpy(&h, b.data(), sizeof h);
  return (h.mtType == 1 || h.mtType == 2) && h.mtHeaderSize == 9 && (h.mtVersion == 0x0300 || h.mtVersion == 0x0100);
}

// The smallest EMF header is 88 bytes; later fields are optional, so only the bytes present are
// copied and the rest stay zero. Requiring nSize to lie within the data lets playback start
// reading records there.
static bool validEmf(const std::vector<uint8_t>& b) {
  if (b.size() < 88) return false;
  ENHMETAHEADER h{};
  std::memcpy(&h, b.data(), std::min(b.size(), sizeof h));
  return h.iType == EMR_HEADER && h.dSignature == ENHMETA_SIGNATURE && h.nSize >= 88 && h.nSize <= b.size();
}

// Makes a metafile from a copy of the caller's bytes, so the buffer may be freed afterwards. Null
// data or an unusable header gives null.
HMETAFILE SetMetaFileBitsEx(UINT cb, const BYTE* data) {
  GDI_LOCK;
  if (!data) return nullptr;
  std::vector<uint8_t> b(data, data + cb);
  if (!validWmf(b)) return nullptr;
  auto mf = std::make_shared<MetaFileData>(Kind::MetaFile);
  mf->bytes = std::move(b);
  return (HMETAFILE)registerObject(mf);
}

// With a null buffer it returns the size needed. With a buffer that is too small it returns 0 and
// copies nothing, so a partial result cannot occur.
UINT GetMetaFileBitsEx(HMETAFILE h, UINT cb, LPVOID data) {
  GDI_LOCK;
  auto mf = metaOf(h, Kind::MetaFile);
  if (!mf) return 0;
  if (!data) return (UINT)mf->bytes.size();
  if (cb < mf->bytes.size()) return 0;
  std::memcpy(data, mf->bytes.data(), mf->bytes.size());
  return (UINT)mf->bytes.size();
}

HENHMETAFILE SetEnhMetaFileBits(UINT cb, const BYTE* data) {
  GDI_LOCK;
  if (!data) return nullptr;
  std::vector<uint8_t> b(data, data + cb);
  if (!validEmf(b)) return nullptr;
  auto mf = std::make_shared<MetaFileData>(Kind::EnhMetaFile);
  mf->bytes = std::move(b);
  return (HENHMETAFILE)registerObject(mf);
}

UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT cb, LPBYTE data) {
  GDI_LOCK;
  auto mf = metaOf(h, Kind::EnhMetaFile);
  if (!mf) return 0;
  if (!data) return (UINT)mf->bytes.size();
  if (cb < mf->bytes.size()) return 0;
  std::memcpy(data, mf->bytes.data(), mf->bytes.size());
  return (UINT)mf->bytes.size();
}

// Unlike the functions that return all the bits, this one accepts a short buffer and fills as much
// as fits. Without a buffer it returns the full header size. Clearing first keeps stale bytes out
// if the metafile is shorter than the request.
UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT cb, LPENHMETAHEADER header) {
  GDI_LOCK;
  auto mf = metaOf(h, Kind::EnhMetaFile);
  if (!mf) return 0;
  if (!header) return sizeof(ENHMETAHEADER);
  UINT n = std::min<UINT>(cb, sizeof(ENHMETAHEADER));
  std::memset(header, 0, n);
  std::memcpy(header, mf->bytes.data(), std::min<size_t>(n, mf->bytes.size()));
  return n;
}

HMETAFILE GetMetaFileA(LPCSTR file) {
  GDI_LOCK;
  std::vector<uint8_t> b;
  if (!file || !readFile(file, b)) return nullptr;
  // Files may start with the 22-byte placeable header.
  if (b.size() >= 22 && b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) b.erase(b.begin(), b.begin() + 22);
  // The lock is taken again inside this call, as in the other functions that end this way, so
  // GDI_LOCK has to allow nesting in one thread. An empty file fails there, since it has no
  // header.
  return SetMetaFileBitsEx((UINT)b.size(), b.data());
}

HENHMETAFILE GetEnhMetaFileA(LPCSTR file) {
  GDI_LOCK;
  std::vector<uint8_t> b;
  if (!file || !readFile(file, b)) return nullptr;
  return SetEnhMetaFileBits((UINT)b.size(), b.data());
}

// Creates a second, independent metafile and also writes a file if a name is given. A failed write
// gives null before the new object is made.
HMETAFILE CopyMetaFileA(HMETAFILE h, LPCSTR file) {
  GDI_LOCK;
  auto mf = metaOf(h, Kind::MetaFile);
  if (!mf || (file && !writeFile(file, mf->bytes))) return nullptr;
  return SetMetaFileBitsEx((UINT)mf->bytes.size(), mf->bytes.data());
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE h, LPCSTR file) {
  GDI_LOCK;
  auto mf = metaOf(h, Kind::EnhMetaFile);
  if (!mf || (file && !writeFile(file, mf->bytes))) return nullptr;
  return SetEnhMetaFileBits((UINT)mf->bytes.size(), mf->bytes.data());
}

// Only a recording DC stores the comment; on other DCs the call succeeds without effect. Null data
// fails even when cb is 0.
BOOL GdiComment(HDC hdc, UINT cb, const BYTE* data) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !data) return FALSE;
  if (dc->rec) dc->rec->comment(data, cb);
  return TRUE;
}

// ------------------------------------------------------------ playback
namespace {

// Bounds-checked access to the parameters of one record. A read past the end returns 0 and clears
// ok, which stays cleared, so a caller can read a group of fields and test once. s16, u16 and u32
// take an index in words, l32 an offset in bytes.
struct Reader {
  const uint8_t* p;
  size_t n;
  bool ok = true;
  size_t at = 0;
  int16_t s16(size_t i) {
    if (i * 2 + 2 > n) return ok = false, 0;
    return (int16_t)(p[i * 2] | p[i * 2 + 1] << 8);
  }
  uint16_t u16(size_t i) { return (uint16_t)s16(i); }
  uint32_t u32(size_t i) { return (uint32_t)(u16(i) | (uint32_t)u16(i + 1) << 16); }
  int32_t l32(size_t off) {
    if (off + 4 > n) return ok = false, 0;
    int32_t v;
    std::memcpy(&v, p + off, 4);
    return v;
  }
};

// A DIB taken from a record: header, colours and bits copied together, so
// that the header is aligned and every bit the header asks for is there.
struct RecordDib {
  // 64-bit elements, so that the bitmap header at the front is suitably aligned for access through
  // a BITMAPINFO pointer.
  std::vector<uint64_t> packed;
  // Bytes taken by header and colours, which is also where the pixel bits start.
  size_t infoSize = 0;
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(packed.data()); }
  const uint8_t* bits() const { return reinterpret_cast<const uint8_t*>(packed.data()) + infoSize; }
};

// The header and colours from cbInfo bytes at `info`, the bits from cbBits
// bytes at `bits`; false when the header is unusable or a part is short.
bool takeDib(const uint8_t* info, size_t cbInfo, const uint8_t* bits, size_t cbBits, UINT usage, RecordDib& dib) {
  BITMAPINFOHEADER h;
  // The null test covers a part that lay outside its record, which is how the EMF code reports a
  // bad offset.
  if (!info || !bits || cbInfo < sizeof h) return false;
  std::memcpy(&h, info, sizeof h);
  if (!dibFits(h, usage, cbInfo, cbBits)) return false;
  dib.infoSize = dibInfoSize(h, usage);
  const size_t bitsSize = (size_t)dibBitsSize(h);
  // Rounded up by adding one element, so up to 8 spare zero bytes may follow the bits.
  dib.packed.assign((dib.infoSize + bitsSize) / 8 + 1, 0);
  auto* to = reinterpret_cast<uint8_t*>(dib.packed.data());
  std::memcpy(to, info, dib.infoSize);
  std::memcpy(to + dib.infoSize, bits, bitsSize);
  return true;
}

// A packed DIB of n bytes: the bits follow the header and colours.
bool takePackedDib(const uint8_t* p, size_t n, UINT usage, RecordDib& dib) {
  BITMAPINFOHEADER h;
  if (n < sizeof h) return false;
  std::memcpy(&h, p, sizeof h);
  const size_t info = dibInfoSize(h, usage);
  // info <= n is tested first, because n - info would otherwise wrap round to a huge size.
  return info <= n && takeDib(p, info, p + info, n - info, usage, dib);
}

// Parameters of WMF records are 16-bit words after the 6-byte record head.
void playWmfRecord(HDC hdc, WORD fn, Reader r, std::vector<HGDIOBJ>& table) {
  // Puts a new object into the lowest free slot, or at the end if there is none. This is the
  // counterpart of WmfRecorder::freeSlot and has to follow the same rule, as later records name
  // objects only by slot.
  auto take = [&](HGDIOBJ h) {
    for (auto& slot : table)
      if (!slot) {
        slot = h;
        return;
      }
    table.push_back(h);
  };
  // An index outside the table gives null, and the callers then skip the record.
  auto obj = [&](int i) -> HGDIOBJ { return i >= 0 && i < (int)table.size() ? table[i] : nullptr; };
  switch (fn) {
    case META_SETBKCOLOR: SetBkColor(hdc, r.u32(0)); break;
    case META_SETTEXTCOLOR: SetTextColor(hdc, r.u32(0)); break;
    case META_SETBKMODE: SetBkMode(hdc, r.u16(0)); break;
    case META_SETMAPMODE: SetMapMode(hdc, r.u16(0)); break;
    case META_SETROP2: SetROP2(hdc, r.u16(0)); break;
    case META_SETPOLYFILLMODE: SetPolyFillMode(hdc, r.u16(0)); break;
    case META_SETSTRETCHBLTMODE: SetStretchBltMode(hdc, r.u16(0)); break;
    case META_SETTEXTALIGN: SetTextAlign(hdc, r.u16(0)); break;
    case META_SETTEXTCHAREXTRA: SetTextCharacterExtra(hdc, r.s16(0)); break;
    case META_SETWINDOWORG: SetWindowOrgEx(hdc, r.s16(1), r.s16(0), nullptr); break;
    case META_SETWINDOWEXT: SetWindowExtEx(hdc, r.s16(1), r.s16(0), nullptr); break;
    case META_SETVIEWPORTORG: SetViewportOrgEx(hdc, r.s16(1), r.s16(0), nullptr); break;
    case META_SETVIEWPORTEXT: SetViewportExtEx(hdc, r.s16(1), r.s16(0), nullptr); break;
    case META_OFFSETWINDOWORG: OffsetWindowOrgEx(hdc, r.s16(1), r.s16(0), nullptr); break;
    case META_OFFSETVIEWPORTORG: OffsetViewportOrgEx(hdc, r.s16(1), r.s16(0), nullptr); break;
    case META_SCALEWINDOWEXT: ScaleWindowExtEx(hdc, r.s16(3), r.s16(2), r.s16(1), r.s16(0), nullptr); break;
    case META_SCALEVIEWPORTEXT: ScaleViewportExtEx(hdc, r.s16(3), r.s16(2), r.s16(1), r.s16(0), nullptr); break;
    case META_MOVETO: MoveToEx(hdc, r.s16(1), r.s16(0), nullptr); break;
    case META_LINETO: LineTo(hdc, r.s16(1), r.s16(0)); break;
    case META_POLYLINE:
    case META_POLYGON: {
      int n = r.s16(0);
      std::vector<POINT> pts;
      // Stops at the first missing point, so a count larger than the record cannot make the list
      // grow without end.
      for (int i = 0; i < n && r.ok; ++i) pts.push_back({r.s16(1 + 2 * i), r.s16(2 + 2 * i)});
      if (!r.ok || n < 0) break;
      if (fn == META_POLYLINE)
        Polyline(hdc, pts.data(), n);
      else
        Polygon(hdc, pts.data(), n);
      break;
    }
    case META_POLYPOLYGON: {
      int np = r.s16(0);
      if (np <= 0) break;
      std::vector<INT> counts;
      size_t total = 0;
      // The total number of points is the sum of the counts; it tells how many pairs follow after
      // the np counts. Negative counts add nothing to it.
      for (int i = 0; i < np && r.ok; ++i) counts.push_back(r.s16(1 + i)), total += std::max(0, counts.back());
      std::vector<POINT> pts;
      for (size_t i = 0; i < total && r.ok; ++i) pts.push_back({r.s16(1 + np + 2 * i), r.s16(2 + np + 2 * i)});
      if (r.ok) PolyPolygon(hdc, pts.data(), counts.data(), np);
      break;
    }
    case META_RECTANGLE: Rectangle(hdc, r.s16(3), r.s16(2), r.s16(1), r.s16(0)); break;
    case META_ELLIPSE: Ellipse(hdc, r.s16(3), r.s16(2), r.s16(1), r.s16(0)); break;
    case META_ROUNDRECT: RoundRect(hdc, r.s16(5), r.s16(4), r.s16(3), r.s16(2), r.s16(1), r.s16(0)); break;
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      int a[8];
      // Reading backwards from word 7 restores call order: box left, top, right, bottom, then the
      // two points.
      for (int i = 0; i < 8; ++i) a[i] = r.s16(7 - i);
      if (!r.ok) break;
      auto f = fn == META_ARC ? Arc : fn == META_PIE ? Pie : Chord;
      f(hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
      break;
    }
    case META_SETPIXEL: SetPixel(hdc, r.s16(3), r.s16(2), r.u32(0)); break;
    case META_PATBLT: PatBlt(hdc, r.s16(5), r.s16(4), r.s16(3), r.s16(2), r.u32(0)); break;
    case META_TEXTOUT: {
      int n = r.s16(0);
      // The string takes a whole number of words, and the position follows it. For 5 characters
      // that is 3 words, so y is word 4 and x word 5, and at least 2 + 6 + 4 = 12 bytes are
      // needed. A negative n is rejected before words is used.
      size_t words = (size_t)(n + 1) / 2;
      if (n < 0 || 2 + 2 * words + 4 > r.n) break;
      std::string s(reinterpret_cast<const char*>(r.p + 2), n);
      int y = r.s16(1 + words), x = r.s16(2 + words);
      std::u16string u;
      for (unsigned char c : s) u += (char16_t)c;
      TextOutW(hdc, x, y, u.c_str(), (int)u.size());
      break;
    }
    case META_EXTTEXTOUT: {
      int y = r.s16(0), x = r.s16(1), n = r.s16(2);
      UINT opts = r.u16(3);
      // The string begins at word 4, or at word 8 if the flags say that a rectangle comes in
      // between.
      size_t at = 4;
      RECT rc{};
      bool hasRect = opts & (ETO_OPAQUE | ETO_CLIPPED);
      if (hasRect) rc = {r.s16(4), r.s16(5), r.s16(6), r.s16(7)}, at = 8;
      if (!r.ok || n < 0 || at * 2 + n > r.n) break;
      std::u16string u;
      for (int i = 0; i < n; ++i) u += (char16_t)r.p[at * 2 + i];
      // Widths follow the string on a word boundary and are read only if all n are there. For 3
      // characters without a rectangle the string starts at byte 8 and the widths at word 6, so
      // the record must have at least 18 bytes.
      size_t dxAt = at + (n + 1) / 2;
      std::vector<INT> dx;
      if ((dxAt + n) * 2 <= r.n)
        for (int i = 0; i < n; ++i) dx.push_back(r.s16(dxAt + i));
      ExtTextOutW(hdc, x, y, opts, hasRect ? &rc : nullptr, u.c_str(), (UINT)n, dx.empty() ? nullptr : dx.data());
      break;
    }
    case META_CREATEPENINDIRECT: take(CreatePen(r.u16(0), r.s16(1), r.u32(3))); break;
    case META_CREATEBRUSHINDIRECT: {
      LOGBRUSH lb{r.u16(0), r.u32(1), r.u16(3)};
      // This record has no room for a bitmap, so a pattern style cannot be honoured and a solid
      // brush in the stored colour takes its place.
      if (lb.lbStyle == BS_PATTERN) lb.lbStyle = BS_SOLID;
      take(CreateBrushIndirect(&lb));
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      RecordDib dib;
      const UINT usage = r.u16(1);
      // The first two words are style and colour usage. Testing r.n > 4 comes first, so that r.n -
      // 4 cannot wrap round.
      take(r.n > 4 && takePackedDib(r.p + 4, r.n - 4, usage, dib) ? CreateDIBPatternBrushPt(dib.packed.data(), usage)
                                                                 : nullptr);
      break;
    }
    case META_CREATEFONTINDIRECT: {
      if (r.n < 18) {
        take(nullptr);
        break;
      }
      LOGFONTA lf{};
      lf.lfHeight = r.s16(0), lf.lfWidth = r.s16(1), lf.lfEscapement = r.s16(2), lf.lfOrientation = r.s16(3);
      lf.lfWeight = r.s16(4);
      std::memcpy(&lf.lfItalic, r.p + 10, 8);
      // At most 31 characters are copied into a structure cleared before, so the name is
      // terminated even if the record's is not. The earlier test for 18 bytes keeps r.n - 18 from
      // wrapping round.
      std::memcpy(lf.lfFaceName, r.p + 18, std::min<size_t>(LF_FACESIZE - 1, r.n - 18));
      take(CreateFontIndirectA(&lf));
      break;
    }
    case META_CREATEPALETTE: {
      int n = r.u16(1);
      if (n <= 0 || 4 + 4 * (size_t)n > r.n) {
        take(nullptr);
        break;
      }
      // LOGPALETTE already includes one entry, so this is one entry more than needed. The count
      // was checked against the record's length above.
      std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 4 * n);
      auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = (WORD)n;
      std::memcpy(lp->palPalEntry, r.p + 4, 4 * n);
      take(CreatePalette(lp));
      break;
    }
    case META_SELECTOBJECT:
      if (HGDIOBJ o = obj(r.u16(0))) SelectObject(hdc, o);
      break;
    case META_SELECTPALETTE:
      if (HGDIOBJ o = obj(r.u16(0))) SelectPalette(hdc, (HPALETTE)o, FALSE);
      break;
    case META_REALIZEPALETTE: RealizePalette(hdc); break;
    // Emptying the slot makes it available to take(), in step with the recorder, which frees it at
    // the same point.
    case META_DELETEOBJECT: {
      int i = r.u16(0);
      if (HGDIOBJ o = obj(i)) {
        DeleteObject(o);
        table[i] = nullptr;
      }
      break;
    }
    case META_SAVEDC: SaveDC(hdc); break;
    case META_RESTOREDC: RestoreDC(hdc, r.s16(0)); break;
    case META_INTERSECTCLIPRECT: IntersectClipRect(hdc, r.s16(3), r.s16(2), r.s16(1), r.s16(0)); break;
    case META_EXCLUDECLIPRECT: ExcludeClipRect(hdc, r.s16(3), r.s16(2), r.s16(1), r.s16(0)); break;
    case META_OFFSETCLIPRGN: OffsetClipRgn(hdc, r.s16(1), r.s16(0)); break;
    case META_SELECTCLIPREGION:
      if (r.u16(0) == 0) SelectClipRgn(hdc, nullptr);
      break;
    case META_STRETCHDIB: {
      DWORD rop = r.u32(0);
      UINT usage = r.u16(2);
      int hs = r.s16(3), ws = r.s16(4), ys = r.s16(5), xs = r.s16(6), h = r.s16(7), w = r.s16(8), y = r.s16(9), x = r.s16(10);
      RecordDib dib;
      // Word 10 was the last one read, so ok being set means there are at least 22 bytes and r.n -
      // 22 cannot wrap round.
      if (!r.ok || !takePackedDib(r.p + 22, r.n - 22, usage, dib)) break;
      StretchDIBits(hdc, x, y, w, h, xs, ys, ws, hs, dib.bits(), dib.bmi(), usage, rop);
      break;
    }
    case META_DIBSTRETCHBLT:
    case META_DIBBITBLT: {
      bool stretch = fn == META_DIBSTRETCHBLT;
      size_t base = stretch ? 20 : 16;
      DWORD rop = r.u32(0);
      int hs = 0, ws = 0, ys, xs, h, w, y, x;
      if (stretch)
        hs = r.s16(2), ws = r.s16(3), ys = r.s16(4), xs = r.s16(5), h = r.s16(6), w = r.s16(7), y = r.s16(8), x = r.s16(9);
      else
        ys = r.s16(2), xs = r.s16(3), h = r.s16(4), w = r.s16(5), y = r.s16(6), x = r.s16(7), hs = h, ws = w;
      if (!r.ok) break;
      if (r.n < base + sizeof(BITMAPINFOHEADER)) {
        PatBlt(hdc, x, y, w, h, rop);
        break;
      }
      RecordDib dib;
      if (!takePackedDib(r.p + base, r.n - base, DIB_RGB_COLORS, dib)) break;
      StretchDIBits(hdc, x, y, w, h, xs, ys, ws, hs, dib.bits(), dib.bmi(), DIB_RGB_COLORS, rop);
      break;
    }
    default: break;
  }
}

}  // namespace

// Plays the records on hdc and returns TRUE only if the end record was reached. Records before a
// damaged one have been drawn by then. The DC's state is saved first and restored afterwards.
BOOL PlayMetaFile(HDC hdc, HMETAFILE h) {
  GDI_LOCK;
  auto mf = metaOf(h, Kind::MetaFile);
  if (!mf || !dcOf(hdc)) return FALSE;
  // Playback works on its own copy, so it does not depend on the metafile object staying unchanged
  // while records run.
  std::vector<uint8_t> bytes = mf->bytes;
  const uint8_t* p = bytes.data();
  // The records start right after the 9-word header.
  size_t n = bytes.size(), at = 18;
  std::vector<HGDIOBJ> table;
  int saved = SaveDC(hdc);
  // A record that runs past the end, or no end record, ends the playback
  // with an error.
  bool ended = false;
  while (at + 6 <= n) {
    DWORD size;
    std::memcpy(&size, p + at, 4);
    WORD fn = (WORD)(p[at + 4] | p[at + 5] << 8);
    // Sizes are in words and include the 3-word head, so less than 3 is invalid, and 0 would keep
    // the loop in place for ever. The product is computed in 64 bits because twice a 32-bit size
    // can overflow.
    if (size < 3 || (uint64_t)size * 2 > n - at) break;
    if (fn == META_EOF) {
      ended = true;
      break;
    }
    // Parameters are copied so that records inside them are aligned.
    size_t len = (size_t)size * 2 - 6;
    std::vector<uint64_t> params(len / 8 + 1);
    std::memcpy(params.data(), p + at + 6, len);
    playWmfRecord(hdc, fn, Reader{reinterpret_cast<const uint8_t*>(params.data()), len}, table);
    at += (size_t)size * 2;
  }
  // Restoring comes before deleting, so that the objects created by the file are no longer
  // selected when they are destroyed.
  RestoreDC(hdc, saved);
  for (HGDIOBJ o : table)
    if (o) DeleteObject(o);
  return ended;
}

namespace {

// Resolves a handle number from a record: with the high bit set it is a stock object index,
// otherwise an entry of the table. Numbers beyond the table give null.
HGDIOBJ emfObject(const std::vector<HGDIOBJ>& table, DWORD ih) {
  if (ih & 0x80000000u) return GetStockObject((int)(ih & 0x7FFFFFFF));
  return ih < table.size() ? table[ih] : nullptr;
}

// The caller owns the returned region and has to delete it. Data shorter than a region header
// gives null.
HRGN regionFrom(const uint8_t* data, size_t cb) {
  if (cb < sizeof(RGNDATAHEADER)) return nullptr;
  return ExtCreateRegion(nullptr, (DWORD)cb, reinterpret_cast<const RGNDATA*>(data));
}

// Performs one EMF record. p points behind the 8-byte head, so field numbers count from there
// while offsets stored in the record count from its start. Unknown types are ignored.
void playEmfRecord(HDC hdc, DWORD type, const uint8_t* p, size_t n, std::vector<HGDIOBJ>& table) {
  Reader r{p, n};
  // L and D read the 32-bit field with the given index, signed and unsigned.
  auto L = [&](size_t i) { return r.l32(i * 4); };
  auto D = [&](size_t i) { return (DWORD)r.l32(i * 4); };
  // Reads a counted list of points. The count is compared with the space in the record before the
  // loop, so a false count fails at once instead of filling memory.
  auto points = [&](size_t countAt, size_t at, std::vector<POINT>& pts) {
    DWORD c = D(countAt);
    if (!r.ok || at * 4 + (size_t)c * 8 > n) return false;
    for (DWORD i = 0; i < c; ++i) pts.push_back({L(at + 2 * i), L(at + 2 * i + 1)});
    return true;
  };
  // A part of the record given by its offset from the record's start.
  auto part = [&](DWORD off, DWORD cb) -> const uint8_t* {
    // Subtracting 8 turns an offset from the record's start into one from p. Offsets into the head
    // itself are refused, and the sum is made in 64 bits so that offset plus size cannot wrap
    // round.
    return off >= 8 && (uint64_t)off - 8 + cb <= n ? p + off - 8 : nullptr;
  };
  // Stores an object under the number given in its record, which lets create records come in any
  // order. An object already there is deleted, as nothing else would free it.
  auto put = [&](DWORD ih, HGDIOBJ o) {
    // The table grows to the number asked for, so without this limit one damaged record could
    // demand billions of entries. The refused object is deleted here because it has no other
    // owner.
    if (ih >= 0x10000) {
      if (o) DeleteObject(o);
      return;
    }
    if (table.size() <= ih) table.resize(ih + 1, nullptr);
    if (table[ih]) DeleteObject(table[ih]);
    table[ih] = o;
  };
  switch (type) {
    case EMR_SETMAPMODE: SetMapMode(hdc, L(0)); break;
    case EMR_SETWINDOWORGEX: SetWindowOrgEx(hdc, L(0), L(1), nullptr); break;
    case EMR_SETWINDOWEXTEX: SetWindowExtEx(hdc, L(0), L(1), nullptr); break;
    case EMR_SETVIEWPORTORGEX: SetViewportOrgEx(hdc, L(0), L(1), nullptr); break;
    case EMR_SETVIEWPORTEXTEX: SetViewportExtEx(hdc, L(0), L(1), nullptr); break;
    case EMR_SCALEWINDOWEXTEX: ScaleWindowExtEx(hdc, L(0), L(1), L(2), L(3), nullptr); break;
    case EMR_SCALEVIEWPORTEXTEX: ScaleViewportExtEx(hdc, L(0), L(1), L(2), L(3), nullptr); break;
    case EMR_SETBRUSHORGEX: SetBrushOrgEx(hdc, L(0), L(1), nullptr); break;
    case EMR_SETBKCOLOR: SetBkColor(hdc, D(0)); break;
    case EMR_SETTEXTCOLOR: SetTextColor(hdc, D(0)); break;
    case EMR_SETBKMODE: SetBkMode(hdc, L(0)); break;
    case EMR_SETROP2: SetROP2(hdc, L(0)); break;
    case EMR_SETPOLYFILLMODE: SetPolyFillMode(hdc, L(0)); break;
    case EMR_SETSTRETCHBLTMODE: SetStretchBltMode(hdc, L(0)); break;
    case EMR_SETTEXTALIGN: SetTextAlign(hdc, D(0)); break;
    case EMR_MOVETOEX: MoveToEx(hdc, L(0), L(1), nullptr); break;
    case EMR_LINETO: LineTo(hdc, L(0), L(1)); break;
    case EMR_SETPIXELV: SetPixelV(hdc, L(0), L(1), D(2)); break;
    case EMR_POLYLINE:
    case EMR_POLYGON:
    case EMR_POLYBEZIER: {
      std::vector<POINT> pts;
      // The bounds fill fields 0 to 3, the count is field 4 and the points start at field 5.
      if (!points(4, 5, pts)) break;
      if (type == EMR_POLYLINE)
        Polyline(hdc, pts.data(), (int)pts.size());
      else if (type == EMR_POLYGON)
        Polygon(hdc, pts.data(), (int)pts.size());
      else
        PolyBezier(hdc, pts.data(), (DWORD)pts.size());
      break;
    }
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE: {
      DWORD np = D(4), total = D(5);
      // Fixed fields, counts and points all have to fit before anything is read. With two figures
      // and 7 points that is (6 + 2) * 4 + 7 * 8 = 88 bytes.
      if (!r.ok || (6 + (size_t)np) * 4 + (size_t)total * 8 > n) break;
      std::vector<INT> counts;
      size_t sum = 0;
      for (DWORD i = 0; i < np; ++i) counts.push_back(L(6 + i)), sum += (DWORD)counts.back();
      // The drawing functions take their points according to the counts, so a mismatch would make
      // them read past the list. A negative count is added as a large unsigned number and so fails
      // here too.
      if (sum != total) break;
      std::vector<POINT> pts;
      for (DWORD i = 0; i < total; ++i) pts.push_back({L(6 + np + 2 * i), L(7 + np + 2 * i)});
      if (type == EMR_POLYPOLYGON)
        PolyPolygon(hdc, pts.data(), counts.data(), (int)np);
      else {
        std::vector<DWORD> c(counts.begin(), counts.end());
        PolyPolyline(hdc, pts.data(), c.data(), np);
      }
      break;
    }
    case EMR_RECTANGLE: Rectangle(hdc, L(0), L(1), L(2), L(3)); break;
    case EMR_ELLIPSE: Ellipse(hdc, L(0), L(1), L(2), L(3)); break;
    case EMR_ROUNDRECT: RoundRect(hdc, L(0), L(1), L(2), L(3), L(4), L(5)); break;
    case EMR_ARC: Arc(hdc, L(0), L(1), L(2), L(3), L(4), L(5), L(6), L(7)); break;
    case EMR_PIE: Pie(hdc, L(0), L(1), L(2), L(3), L(4), L(5), L(6), L(7)); break;
    case EMR_CHORD: Chord(hdc, L(0), L(1), L(2), L(3), L(4), L(5), L(6), L(7)); break;
    case EMR_EXTTEXTOUTW: {
      // EMRTEXT follows bounds (16), graphics mode and two scales (12).
      size_t t = 28;
      int x = r.l32(t), y = r.l32(t + 4);
      DWORD count = (DWORD)r.l32(t + 8), offString = (DWORD)r.l32(t + 12), opts = (DWORD)r.l32(t + 16);
      RECT rc{r.l32(t + 20), r.l32(t + 24), r.l32(t + 28), r.l32(t + 32)};
      DWORD offDx = (DWORD)r.l32(t + 36);
      // The string's offset counts from the record's start. Values below 8 would make the
      // subtraction wrap round, so they are tested first.
      if (!r.ok || offString < 8 || (size_t)offString - 8 + (size_t)count * 2 > n) break;
      std::u16string s(count, 0);
      if (count) std::memcpy(s.data(), p + offString - 8, (size_t)count * 2);
      std::vector<INT> dx;
      // Widths are optional: if they do not fit in the record, the text is still drawn, with the
      // font's own spacing.
      if (count && offDx >= 8 && (size_t)offDx - 8 + (size_t)count * 4 <= n) {
        dx.resize(count);
        std::memcpy(dx.data(), p + offDx - 8, (size_t)count * 4);
      }
      // The rectangle is in the record whether used or not, so the flags and its width decide. The
      // recorder marks an absent one with right = -1.
      bool hasRect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) && rc.right >= rc.left;
      ExtTextOutW(hdc, x, y, opts, hasRect ? &rc : nullptr, s.c_str(), count, dx.empty() ? nullptr : dx.data());
      break;
    }
    case EMR_CREATEPEN: put(D(0), CreatePen(L(1), L(2), D(4))); break;
    case EMR_CREATEBRUSHINDIRECT: {
      LOGBRUSH lb{D(1), D(2), D(3)};
      // The record holds no bitmap, so pattern styles fall back to a solid brush. Pattern brushes
      // with pixels have a record type of their own.
      if (lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERNPT) lb.lbStyle = BS_SOLID;
      put(D(0), CreateBrushIndirect(&lb));
      break;
    }
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      DWORD usage = D(1), offBmi = D(2), cbBmi = D(3), offBits = D(4), cbBits = D(5);
      RecordDib dib;
      if (!r.ok || !takeDib(part(offBmi, cbBmi), cbBmi, part(offBits, cbBits), cbBits, usage, dib)) break;
      put(D(0), CreateDIBPatternBrushPt(dib.packed.data(), usage));
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      if (n < 4 + offsetof(LOGFONTW, lfFaceName)) break;
      LOGFONTW lf{};
      std::memcpy(&lf, p + 4, std::min(sizeof lf, n - 4));
      // The name comes from the record and may lack a terminator, so the last unit is forced to
      // zero.
      lf.lfFaceName[LF_FACESIZE - 1] = 0;
      put(D(0), CreateFontIndirectW(&lf));
      break;
    }
    case EMR_CREATEPALETTE: {
      if (n < 8) break;
      WORD count;
      std::memcpy(&count, p + 6, 2);
      if (!count || 8 + (size_t)count * 4 > n) break;
      std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 4 * count);
      // From byte 4 on the record is laid out like a LOGPALETTE: version, count, entries. It is
      // therefore copied in one piece, into a buffer with room for one entry more.
      std::memcpy(buf.data(), p + 4, 4 + 4 * (size_t)count);
      put(D(0), CreatePalette(reinterpret_cast<LOGPALETTE*>(buf.data())));
      break;
    }
    case EMR_SELECTOBJECT:
      if (HGDIOBJ o = emfObject(table, D(0))) SelectObject(hdc, o);
      break;
    case EMR_SELECTPALETTE:
      if (HGDIOBJ o = emfObject(table, D(0))) SelectPalette(hdc, (HPALETTE)o, FALSE);
      break;
    case EMR_REALIZEPALETTE: RealizePalette(hdc); break;
    case EMR_DELETEOBJECT: {
      DWORD ih = D(0);
      if (ih < table.size() && table[ih]) {
        DeleteObject(table[ih]);
        table[ih] = nullptr;
      }
      break;
    }
    case EMR_SAVEDC: SaveDC(hdc); break;
    case EMR_RESTOREDC: RestoreDC(hdc, L(0)); break;
    case EMR_INTERSECTCLIPRECT: IntersectClipRect(hdc, L(0), L(1), L(2), L(3)); break;
    case EMR_EXCLUDECLIPRECT: ExcludeClipRect(hdc, L(0), L(1), L(2), L(3)); break;
    case EMR_OFFSETCLIPRGN: OffsetClipRgn(hdc, L(0), L(1)); break;
    case EMR_EXTSELECTCLIPRGN: {
      DWORD cb = D(0), mode = D(1);
      if (!r.ok || 8 + (size_t)cb > n) break;
      // Size 0 stands for no region, which is how the recorder writes a null one; g then stays
      // null.
      HRGN g = cb ? regionFrom(p + 8, cb) : nullptr;
      if (g) {
        // Region records are in the device units of the recording; the
        // placement maps them to this device.
        auto dc = dcOf(hdc);
        // With no scaling and no shift the recorded units are already those of this device, and
        // the region is used as it is.
        if (dc && (dc->s.placeSx != 1 || dc->s.placeSy != 1 || dc->s.placeTx != 0 || dc->s.placeTy != 0)) {
          auto ro = lookupAs<RegionObj>(g, Kind::Region);
          std::vector<RECT> placed;
          for (auto& rc : ro->rgn.rects())
            placed.push_back({coordOf(rc.left * dc->s.placeSx + dc->s.placeTx),
                              coordOf(rc.top * dc->s.placeSy + dc->s.placeTy),
                              coordOf(rc.right * dc->s.placeSx + dc->s.placeTx),
                              coordOf(rc.bottom * dc->s.placeSy + dc->s.placeTy)});
          // The placed rectangles replace the contents of the region behind g, so the handle used
          // below already has the new shape. With a scale of 2 and a shift of 10, an edge at 5
          // lands at 20.
          ro->rgn = Rgn::unite(placed);
        }
      }
      ExtSelectClipRgn(hdc, g, (int)mode);
      if (g) DeleteObject(g);
      break;
    }
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: {
      DWORD cb = D(4);
      // The region follows the fields of its record type: bounds and size make 20 bytes, a brush
      // handle brings it to 24, and a frame's width and height to 32.
      size_t dataAt = type == EMR_FILLRGN ? 24 : type == EMR_FRAMERGN ? 32 : 20;
      if (!r.ok || dataAt + (size_t)cb > n) break;
      HRGN g = regionFrom(p + dataAt, cb);
      if (!g) break;
      if (type == EMR_FILLRGN)
        FillRgn(hdc, g, (HBRUSH)emfObject(table, D(5)));
      else if (type == EMR_FRAMERGN)
        FrameRgn(hdc, g, (HBRUSH)emfObject(table, D(5)), L(6), L(7));
      else if (type == EMR_INVERTRGN)
        InvertRgn(hdc, g);
      else
        PaintRgn(hdc, g);
      DeleteObject(g);
      break;
    }
    case EMR_BITBLT: {
      // Bounds, the destination, the operation, the source point and
      // transform, its background colour, then the bitmap.
      int x = L(4), y = L(5), w = L(6), h = L(7);
      DWORD rop = D(8), usage = D(18), offBmi = D(19), cbBmi = D(20), offBits = D(21), cbBits = D(22);
      if (!r.ok) break;
      // No bitmap header means a pattern-only operation, the form written by EmfRecorder::patBlt.
      if (!cbBmi) {
        PatBlt(hdc, x, y, w, h, rop);
        break;
      }
      RecordDib dib;
      if (!takeDib(part(offBmi, cbBmi), cbBmi, part(offBits, cbBits), cbBits, usage, dib)) break;
      // This record has no separate source size, so the destination's width and height are used
      // for both. ok was tested after field 22 was read, so fields 9 and 10 are present as well.
      StretchDIBits(hdc, x, y, w, h, L(9), L(10), w, h, dib.bits(), dib.bmi(), usage, rop);
      break;
    }
    case EMR_STRETCHDIBITS: {
      int x = L(4), y = L(5), xs = L(6), ys = L(7), ws = L(8), hs = L(9);
      DWORD offBmi = D(10), cbBmi = D(11), offBits = D(12), cbBits = D(13), usage = D(14), rop = D(15);
      int w = L(16), h = L(17);
      if (!r.ok) break;
      if (!cbBmi) {
        PatBlt(hdc, x, y, w, h, rop);
        break;
      }
      RecordDib dib;
      if (!takeDib(part(offBmi, cbBmi), cbBmi, part(offBits, cbBits), cbBits, usage, dib)) break;
      StretchDIBits(hdc, x, y, w, h, xs, ys, ws, hs, dib.bits(), dib.bmi(), usage, rop);
      break;
    }
    default: break;
  }
}

}  // namespace

// Plays the records so that the picture's frame fills rc, given in the DC's logical units. Returns
// TRUE only if the end record was reached; what came before a damaged record is already drawn. The
// DC's state is restored at the end.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE h, const RECT* rc) {
  GDI_LOCK;
  auto mf = metaOf(h, Kind::EnhMetaFile);
  auto dc = dcOf(hdc);
  if (!mf || !dc || !rc) return FALSE;
  std::vector<uint8_t> bytes = mf->bytes;
  ENHMETAHEADER hd{};
  std::memcpy(&hd, bytes.data(), std::min(bytes.size(), sizeof hd));
  // The frame (0.01 mm) in reference-device pixels is placed on `rc`.
  auto perHundredth = [](LONG px, LONG mm, LONG um) {
    // Gives pixels per 0.01 mm, from micrometres if known, else from millimetres, else as for 96
    // dpi. For example, 1920 pixels over 508000 micrometres are 1920 / 50800, about 0.0378.
    if (um > 0) return (double)px / (um / 10.0);
    return mm > 0 ? (double)px / (mm * 100.0) : 96 / 2540.0;
  };
  // Only a header of at least 108 bytes has the micrometre size. In a shorter one those bytes
  // already belong to something else, so 0 is passed and the millimetres are used.
  double refPxX = perHundredth(hd.szlDevice.cx, hd.szlMillimeters.cx, hd.nSize >= 108 ? hd.szlMicrometers.cx : 0);
  double refPxY = perHundredth(hd.szlDevice.cy, hd.szlMillimeters.cy, hd.nSize >= 108 ? hd.szlMicrometers.cy : 0);
  double fl = hd.rclFrame.left * refPxX, ft = hd.rclFrame.top * refPxY;
  // The edges are converted to double before subtracting, so extreme values in the file cannot
  // overflow.
  double fw = ((double)hd.rclFrame.right - hd.rclFrame.left) * refPxX;
  double fh = ((double)hd.rclFrame.bottom - hd.rclFrame.top) * refPxY;
  // The target has to be measured with the caller's mapping, so this happens before that mapping
  // is replaced below.
  Xform xf = xformOf(dc->s);
  double dl = xf.x(rc->left), dt = xf.y(rc->top), dr = xf.x(rc->right), db = xf.y(rc->bottom);
  // A frame of no width (or next to none) is not stretched.
  double sx = fw > 1e-3 ? (dr - dl) / fw : 1, sy = fh > 1e-3 ? (db - dt) / fh : 1;
  int saved = SaveDC(hdc);
  DcState& s = dc->s;
  // The shift makes the frame's corner land on the target's corner. A frame of 0..2540 is 96
  // reference pixels; placed on device pixels 100..292, the scale is 2 and the shift 100.
  double tx = dl - fl * sx, ty = dt - ft * sy;
  // Records set up their own mapping from a neutral start, so the caller's mapping and clip are
  // set aside. SaveDC above has kept them for RestoreDC.
  s.mapMode = MM_TEXT;
  s.wOrg = s.vOrg = {0, 0};
  s.wExt = s.vExt = {1, 1};
  s.clip.reset();
  // `rc` was measured through any placement already in force, so the new
  // placement maps reference pixels straight to this device.
  s.placeSx = sx, s.placeSy = sy, s.placeTx = tx, s.placeTy = ty;
  // Clips to the frame in reference pixels, which requires the placement to be set already.
  // Rounding outwards and adding 1 keeps what lies on the right and bottom edges: a frame of 0..96
  // clips to 0..97.
  IntersectClipRect(hdc, coordOf(std::floor(fl)), coordOf(std::floor(ft)), coordOf(std::ceil(fl + fw) + 1),
                    coordOf(std::ceil(ft + fh) + 1));
  std::vector<HGDIOBJ> table;
  // The first record follows the header including its description. nSize was checked when the
  // bytes were taken in, or written by the recorder.
  size_t at = hd.nSize;
  // A record that runs past the end, or no end record, ends the playback
  // with an error.
  bool ended = false;
  while (at + 8 <= bytes.size()) {
    DWORD type, size;
    std::memcpy(&type, bytes.data() + at, 4);
    std::memcpy(&size, bytes.data() + at + 4, 4);
    // A size below 8 could not even hold the record head, and 0 would stop the loop from
    // advancing. Sizes must also be multiples of 4, as the recorder writes them.
    if (size < 8 || size > bytes.size() - at || (size & 3)) break;
    if (type == EMR_EOF) {
      ended = true;
      break;
    }
    playEmfRecord(hdc, type, bytes.data() + at + 8, size - 8, table);
    at += size;
  }
  // The state is restored first, so that the objects in the table are no longer selected when they
  // are deleted below.
  RestoreDC(hdc, saved);
  for (HGDIOBJ o : table)
    if (o) DeleteObject(o);
  return ended;
}
