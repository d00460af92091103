// The drawing painter's texts: single-line and paragraph texts, their frames and
// lengths, and the strokes of shape fonts.
#include "drawing/painter.h"

namespace ctlbase::drawing::painter {

void Reader::Text(const CE_Entity& e, const std::string& raw, const CE_Point& ins, const CE_Point& align, int style,
                  double height, double wf, double oblique, int h, int v, int generation, std::vector<Entity>& out) {
  std::string text = TextCodes(raw);
  height = std::fabs(height);  // design files keep it negative
  if (text.empty() || !(Finite(height) && height > 0)) return;
  Affine t = kind_ == CE_KIND_DGN ? Affine{} : Ocs(e.extrusion, Finite(ins.z) ? ins.z : 0);
  const StyleInfo* st = style >= 0 && size_t(style) < styles_.size() ? &styles_[size_t(style)] : nullptr;
  Entity x;
  x.type = EntityType::Text;
  x.color = Color(e.color);
  x.EditText().text = text;
  x.EditText().height = height;
  x.EditText().capHeight = true;
  x.EditText().widthFactor = wf > 0.01 && wf < 100 ? wf : (st ? st->widthFactor : 1);
  x.EditText().oblique = Finite(oblique) && oblique != 0 ? oblique * 180 / kPi : (st ? st->oblique : 0);
  if (st) st->FaceOf(x);
  double angle = Finite(e.angle) ? e.angle : 0;
  CE_Point at = ins;
  // Design-file texts are placed by their origin, and a negative length
  // there is no mirror.
  if (kind_ == CE_KIND_DGN) h = v = generation = 0;
  if (h == 3 || h == 5) {
    // Aligned and fitted texts run from the insertion to the alignment
    // point: aligned ones scaled whole to that length, fitted ones widened
    // to it at their height.
    double dx = align.x - ins.x, dy = align.y - ins.y, span = std::hypot(dx, dy);
    if (span > 0 && Finite(span)) {
      angle = std::atan2(dy, dx);
      const double natural = TextLength(style, text, height, x.Text().widthFactor);
      const double k = natural > 0 ? span / natural : 0;
      if (k > 1e-6 && k < 1e6) {
        if (h == 5) x.EditText().widthFactor *= k;
        else height *= k, x.EditText().height = height;
      }
    }
    h = 0, v = 0;
  } else if (h == 4) {
    at = align, h = 1, v = 2;
  } else if (h != 0 || v != 0) {
    at = align;
  }
  x.EditText().hAlign = int8_t(std::clamp(h, 0, 2));
  x.EditText().vAlign = int8_t(std::clamp(v, 0, 3));
  // Text space: the base line from the insertion, in drawing units.
  Affine place = Affine::Turn(angle).Then(Affine::Move(at.x, at.y)).Then(t);
  if (generation & 2) x.EditText().widthFactor = -x.Text().widthFactor;  // backwards
  x.points = {place.Apply(0, 0)};
  if (strings_) strings_->push_back(text);
  // Drawn in strokes of its shape font; without fonts the plain text stands in.
  const EntityText& look = x.Text();
  if (StrokeText(e, raw, style, height, look.widthFactor, look.oblique, place, look.hAlign, look.vAlign, generation, out))
    x.standIn = PAN_PARTS_FONTS;
  Frame(x, place.Vector(1, 0), place.Vector(0, 1));
  Emit(std::move(x), e, out);
}

// Advances of MTEXT runs: text in the style's shape font as the library
// lays it out, other faces measured with the font the painter draws them
// with (a capital height is 0.72 of its em). Runs without a width of their
// own are as wide as wf says.
class Reader::MTextMeter {
 public:
  MTextMeter(Reader& r, int style, const StyleInfo* st, double wf) : r_(r), style_(style), st_(st), wf_(wf) {}

  double operator()(const std::string& text, const MTextLook& look) {
    if (text.empty() || !(look.height > 0)) return 0;
    double wf = look.widthFactor > 0 ? look.widthFactor : wf_;
#ifdef CTLBASE_DRAWING_AIDS
    if (look.font.empty() && r_.ShxStyle(style_)) {
      int count = 0;
      double adv[2] = {0, 0};
      auto strokes = reinterpret_cast<int (*)(int, int, const char*, double, double, int, CE_StrokePoint*, int,
                                              int*, double*)>(r_.lib_.GetTextStrokes);
      if (strokes(r_.dwg_, style_, text.c_str(), look.height, wf, CE_TEXT_UTF8, nullptr, 0, &count, adv) &&
          std::isfinite(adv[0]))
        return std::fabs(adv[0]);
    }
#endif
    // Measured in the face the painter draws in (the style's, with its weight and slant).
    Entity as;
    if (!look.font.empty())
      as.EditText().font = look.font;
    else if (st_)
      st_->FaceOf(as);
    return TextAdvanceEm(as, text, wf) * look.height * kEmPerCapHeight;
  }

 private:
  Reader& r_;
  int style_;
  const StyleInfo* st_;
  double wf_;
};

double Reader::TextLength(int style, const std::string& text, double height, double wf) {
  const StyleInfo* st = style >= 0 && size_t(style) < styles_.size() ? &styles_[size_t(style)] : nullptr;
  MTextLook look;
  look.height = height;
  look.widthFactor = wf;
  return MTextMeter(*this, style, st, st ? st->widthFactor : 1)(text, look);
}

// Whether the style draws with a shape font that loads.
bool Reader::ShxStyle(int style) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetStyleFont || !lib_.GetTextStrokes || style < 0) return false;
  auto known = shx_.find(style);
  if (known == shx_.end()) {
    CE_StyleFont f{};
    bool found = reinterpret_cast<int (*)(int, int, CE_StyleFont*)>(lib_.GetStyleFont)(dwg_, style, &f);
    known = shx_.emplace(style, found && f.font == CE_FONT_SHX).first;
  }
  return known->second;
#else
  (void)style;
  return false;
#endif
}

// Paragraph text: its lines wrapped to the reference width, each line
// placed in the column by its paragraph's indents and alignment (else the
// attachment's: left, centre or right of the insertion) and the whole block
// below the insertion, around it or above it. Lines are 5/3 of their
// height apart (the tallest run's; with the "exactly" spacing style the
// text's), times the spacing factor. Runs sit on the base line, centred in
// the line or at its top as \A says, tracked runs a character at a time;
// underlines, overlines and strokes through are lines of the run's colour.
void Reader::MText(const Item& it, std::vector<Entity>& out) {
  const CE_Entity& e = it.e;
  const auto& m = e.u.mtext;
  double height = m.height;
  if (!(Finite(height) && height > 0) || !Finite(m.insertion)) return;
  const StyleInfo* st = m.style >= 0 && size_t(m.style) < styles_.size() ? &styles_[size_t(m.style)] : nullptr;
  double width = Finite(m.reference_width) && m.reference_width > 0 ? m.reference_width : 0;
  // The record's width factor, not the style's: \W codes set the others.
  const double wf = Finite(m.width_factor) && m.width_factor > 0.01 && m.width_factor < 100 ? m.width_factor : 1;
  MTextMeter meter(*this, m.style, st, wf);
  auto measure = [&](const std::string& t, const MTextLook& l) { return meter(t, l); };
  MTextFrame frame = MTextFrameOf(e);
  bool columns = frame.columns > 0 && frame.width > 0;
  if (columns) width = frame.width;
  std::vector<MTextLine> lines = LayoutMText(it.text, height, width, measure);
  if (lines.empty()) return;
  int attach = std::clamp<int>(m.attachment, 1, 9);
  int col = (attach - 1) % 3, row = (attach - 1) / 3;  // 0 left/top .. 2 right/bottom
  double angle = Finite(e.angle) ? e.angle : 0;
  auto advance = [&](const MTextLine& l) { return (frame.exactly ? height : l.height) * 5 / 3 * frame.factor; };
  // Each line's column and its base line's depth below the top: a column
  // ends at \N, or when the next line would pass its height while more of
  // the columns given are left.
  std::vector<int> colOf(lines.size(), 0);
  std::vector<double> depth(lines.size(), 0);
  double total = 0;
  int used = 1;
  for (size_t i = 0, c = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    double d = i == 0 ? l.height : depth[i - 1] + advance(l);
    if (i > 0 && columns && c < 1000) {
      double limit = frame.Height(int(c));
      bool full = int(c) + 1 < frame.columns && limit > 0 && d > limit * (1 + 1e-9);
      if (l.columnStart || full) ++c, d = l.height;
    }
    colOf[i] = int(c), depth[i] = d;
    used = std::max(used, int(c) + 1);
    total = std::max(total, d);
  }
  // The column: the reference width, else the widest line.
  double column = width;
  if (!(column > 0))
    for (const auto& l : lines) column = std::max(column, l.indent + l.width);
  double step = columns ? frame.width + frame.gutter : 0;
  double block = column + (used - 1) * step;
  double left0 = col == 0 ? 0 : col == 1 ? -block / 2 : -block;
  if (columns && frame.reversed) left0 += (used - 1) * step, step = -step;
  // The top: the insertion (top), half the block above it (middle) or the
  // whole block.
  double top = row == 0 ? 0 : row == 1 ? total / 2 : total;
  // Text space: x along the first line from the insertion (the insertion
  // is on the page already), in the plane of the extrusion.
  Affine plane = Ocs(e.extrusion);
  plane.e = plane.f = 0;
  Affine place = Affine::Turn(angle).Then(plane).Then(Affine::Move(m.insertion.x, m.insertion.y));
  auto at = [&](double x, double yy) { return place.Apply(x, yy); };
  std::string all;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    double y = top - depth[i];
    double left = left0 + colOf[i] * step;
    int align = l.align >= kAlignLeft && l.align <= kAlignRight                      ? l.align
                : l.align == kAlignJustify || l.align == kAlignDistribute ? 0
                                                                            : col;
    double room = l.room > 0 ? l.room : std::max(column - l.indent, l.width);
    double start = left + l.indent + (align == 0 ? 0 : align == 1 ? (room - l.width) / 2 : room - l.width);
    // One run is aligned where it is drawn, at the point the line's
    // alignment names; runs of several looks are placed from the line's
    // measured start.
    bool single = l.runs.size() == 1 && l.runs[0].look.tracking == 1 && l.runs[0].spaceExtra == 0 &&
                  !l.runs[0].stack.kind;
    // A line of the run's colour from (x0, y0) to (x1, y1) of text space.
    auto rule = [&](COLORREF color, double x0, double y0, double x1, double y1) {
      Entity d;
      d.type = EntityType::Line;
      d.color = color;
      d.points = {at(x0, y0), at(x1, y1)};
      plain_ = true;
      Emit(std::move(d), e, out);
      plain_ = false;
    };
    for (const auto& r : l.runs) {
      if (r.text.find_first_not_of(" \t") == std::string::npos) continue;
      double ry = y + (r.look.valign == 1 ? (l.height - r.look.height) / 2
                       : r.look.valign == 2 ? l.height - r.look.height : 0);
      Entity x;
      x.type = EntityType::Text;
      x.color = r.look.color != kByLayer ? r.look.color : Color(e.color);
      if (r.look.aci >= 0) x.color = Color(r.look.aci);
      x.EditText().height = r.look.height;
      x.EditText().capHeight = true;
      x.EditText().widthFactor = r.look.widthFactor > 0 ? r.look.widthFactor : wf;
      x.EditText().oblique = r.look.oblique != 0 ? r.look.oblique : (st ? st->oblique : 0);
      if (!r.look.font.empty())
        x.EditText().font = r.look.font;
      else if (st)
        st->FaceOf(x);
      x.EditText().vAlign = 0;
      // Pieces drawn (text, x, base line, height): the run; its characters
      // one by one when tracked; its words apart where a justified line
      // widens its spaces; the two texts of a stacked fraction.
      struct Part {
        std::string text;
        double x, y, height;
      };
      std::vector<Part> parts;
      const double x0 = start + r.x, h = r.look.height;
      if (r.stack.kind) {
        // Over each other, half the height above and below a bar through
        // the middle of the capitals; or side by side across a slash.
        MTextLook small = r.look;
        small.height = h * kStackScale;
        double wu = measure(r.stack.upper, small), wl = measure(r.stack.lower, small), bar = ry + h / 2;
        if (r.stack.kind == '#') {
          parts.push_back({r.stack.upper, x0, ry + h * 0.45, small.height});
          parts.push_back({r.stack.lower, x0 + wu + h * 0.3, ry, small.height});
          rule(x.color, x0 + wu + h * 0.05, ry - h * 0.05, x0 + wu + h * 0.25, ry + h * 1.05);
        } else {
          bool centred = r.stack.kind == '/';
          parts.push_back({r.stack.upper, x0 + (centred ? (r.width - wu) / 2 : 0), bar + h * 0.15, small.height});
          parts.push_back({r.stack.lower, x0 + (centred ? (r.width - wl) / 2 : 0), bar - h * 0.85, small.height});
          if (centred) rule(x.color, x0, bar, x0 + r.width, bar);
        }
      } else if (r.look.tracking == 1 && r.spaceExtra == 0) {
        parts.push_back({r.text, x0, ry, h});
      } else if (r.look.tracking == 1) {
        // Each word where its text before it and the widened spaces put it.
        for (size_t k = 0; k < r.text.size();) {
          size_t end = r.text.find(' ', k);
          if (end == std::string::npos) end = r.text.size();
          if (end > k) {
            double spaces = double(std::count(r.text.begin(), r.text.begin() + long(k), ' '));
            parts.push_back({r.text.substr(k, end - k), x0 + measure(r.text.substr(0, k), r.look) + spaces * r.spaceExtra,
                             ry, h});
          }
          k = end + 1;
        }
      } else {
        double px = x0;
        for (size_t k = 0; k < r.text.size();) {
          size_t n = 1;
          while (k + n < r.text.size() && (static_cast<unsigned char>(r.text[k + n]) & 0xC0) == 0x80) ++n;
          std::string ch = r.text.substr(k, n);
          if (ch != " " && ch != "\t") parts.push_back({ch, px, ry, h});
          px += measure(ch, r.look) * r.look.tracking + (ch == " " ? r.spaceExtra : 0);
          k += n;
        }
      }
      for (auto& [text, px, py, ph] : parts) {
        if (text.empty()) continue;
        Entity piece = x;
        piece.EditText().text = text;
        piece.EditText().height = ph;
        piece.EditText().hAlign = int8_t(single ? align : 0);
        double ax = single ? start + (align == 1 ? l.width / 2 : align == 2 ? l.width : 0) : px;
        Affine run = Affine::Move(ax, py).Then(place);
        piece.points = {run.Apply(0, 0)};
        const EntityText& t = piece.Text();
        if (r.look.font.empty() &&
            StrokeText(e, t.text, m.style, t.height, t.widthFactor, t.oblique, run, t.hAlign, 0, 0, out))
          piece.standIn = PAN_PARTS_FONTS;
        Frame(piece, run.Vector(1, 0), run.Vector(0, 1));
        Emit(std::move(piece), e, out);
      }
      // Lines over, under and through the run.
      for (auto [on, dy] : {std::pair{r.look.underline, -h / 5}, std::pair{r.look.overline, h * 6 / 5},
                            std::pair{r.look.strike, h / 2}})
        if (on) rule(x.color, x0, ry + dy, x0 + r.width, ry + dy);
    }
    std::string t = l.Text();
    std::replace(t.begin(), t.end(), '\t', ' ');
    if (t.empty()) continue;
    if (!all.empty()) all += ' ';
    all += t;
  }
  if (strings_ && !all.empty()) strings_->push_back(all);
}

// The line spacing and columns of a paragraph text, where the library
// gives them.
Reader::MTextFrame Reader::MTextFrameOf(const CE_Entity& e) {
  MTextFrame frame;
#ifdef CTLBASE_DRAWING_AIDS
  CE_MTextFormat f{};
  if (!lib_.GetMTextFormat ||
      !reinterpret_cast<int (*)(int, const CE_Entity*, CE_MTextFormat*)>(lib_.GetMTextFormat)(dwg_, &e, &f))
    return frame;
  if (f.line_spacing_factor >= 0.25 && f.line_spacing_factor <= 4) frame.factor = f.line_spacing_factor;
  frame.exactly = f.line_spacing_style == 2;
  if ((f.column_type == 1 || f.column_type == 2) && f.column_count > 1 && Finite(f.column_width) &&
      f.column_width > 0) {
    frame.columns = std::min(f.column_count, 1000);
    frame.width = f.column_width;
    frame.gutter = Finite(f.column_gutter) && f.column_gutter >= 0 ? f.column_gutter : 0;
    frame.reversed = f.flow_reversed != 0;
    double defined = Finite(f.defined_height) && f.defined_height > 0 ? f.defined_height : 0;
    for (int k = 0; k < frame.columns; ++k) {
      double h = f.column_type == 2 && !f.auto_height && k < std::min(f.column_height_count, CE_MAX_MTEXT_COLUMNS)
                     ? f.column_heights[k]
                     : defined;
      frame.heights.push_back(Finite(h) && h > 0 ? h : 0);
    }
  }
#else
  (void)e;
#endif
  return frame;
}

#ifdef CTLBASE_DRAWING_AIDS
// Strokes the library laid out, as polylines of the entity (a pen move
// starts the next), sheared along x by `shear` for each unit of y and then
// placed by `t`.
void Reader::EmitStrokes(const CE_Entity& e, const CE_StrokePoint* pts, int count, const Affine& t, double shear,
                         COLORREF color, uint8_t parts, std::vector<Entity>& out) {
  plain_ = true;
  Entity line;
  auto flush = [&] {
    if (line.points.size() >= 2) Emit(std::move(line), e, out);
    line = Entity{};
    line.type = EntityType::Polyline;
    line.color = color;
    line.parts = parts;
  };
  flush();
  for (int i = 0; i < count; ++i) {
    const CE_StrokePoint& p = pts[i];
    if (p.pen == CE_PEN_MOVE) flush();
    line.points.push_back(t.Apply(p.x + p.y * shear, p.y));
  }
  flush();
  plain_ = false;
}
#endif

// One shape of a shape file (its number in the style of the file) as
// strokes: `height` times the file's above value is its size.
bool Reader::Glyph(const CE_Entity& e, int style, int code, double height, const CPanPoint& at, double rotation,
                   COLORREF color, std::vector<Entity>& out) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetGlyphStrokes || !lib_.GetStyleFont) return false;
  CE_StyleFont font{};
  if (!reinterpret_cast<StyleFontFn>(lib_.GetStyleFont)(dwg_, style, &font) || font.font != CE_FONT_SHX) return false;
  double above = Finite(font.above) && font.above > 0 ? font.above : 1;
  auto fn = reinterpret_cast<int (*)(int, int, int, double, double, int, CE_StrokePoint*, int, int*, double*)>(
      lib_.GetGlyphStrokes);
  std::vector<CE_StrokePoint> pts(512);
  int count = 0;
  double adv[2] = {0, 0};
  if (!fn(dwg_, style, code, height * above, 1, 0, pts.data(), int(pts.size()), &count, adv)) return false;
  if (count > int(pts.size())) {
    pts.resize(size_t(std::min(count, 100000)));
    if (!fn(dwg_, style, code, height * above, 1, 0, pts.data(), int(pts.size()), &count, adv)) return false;
  }
  count = std::min(count, int(pts.size()));
  EmitStrokes(e, pts.data(), count, Affine::Turn(rotation * kPi / 180).Then(Affine::Move(at.x, at.y)), 0, color, 0,
              out);
  return true;
#else
  (void)e, (void)style, (void)code, (void)height, (void)at, (void)rotation, (void)color, (void)out;
  return false;
#endif
}

// Text in a shape font as the strokes the library lays out: polylines on the
// entity's layer. False when the style has no shape font that loads (the
// text is then drawn with a TrueType face).
bool Reader::StrokeText(const CE_Entity& e, const std::string& text, int style, double height, double wf,
                        double oblique, const Affine& place, int h, int v, int generation, std::vector<Entity>& out) {
#ifdef CTLBASE_DRAWING_AIDS
  if (text.empty() || !ShxStyle(style)) return false;
  int flags = CE_TEXT_UTF8 | (generation & (CE_TEXT_BACKWARD | CE_TEXT_UPSIDE_DOWN));
  double w = std::fabs(wf) > 0.01 ? std::fabs(wf) : 1;
  int count = 0;
  double adv[2] = {0, 0};
  auto strokes = reinterpret_cast<TextStrokesFn>(lib_.GetTextStrokes);
  std::vector<CE_StrokePoint> pts(256);
  if (!strokes(dwg_, style, text.c_str(), height, w, flags, pts.data(), int(pts.size()), &count, adv)) return false;
  if (count > int(pts.size())) {
    pts.resize(size_t(std::min(count, CE_MAX_STROKE_POINTS)));
    if (!strokes(dwg_, style, text.c_str(), height, w, flags, pts.data(), int(pts.size()), &count, adv)) return false;
  }
  count = std::min(count, int(pts.size()));
  double dx = h == 1 ? -adv[0] / 2 : h == 2 ? -adv[0] : 0;
  double dy = v == 2 ? -height / 2 : v == 3 ? -height : 0;
  double shear = std::tan(std::clamp(oblique, -85.0, 85.0) * kPi / 180);
  // Drawn by the shape font.
  EmitStrokes(e, pts.data(), count, Affine::Move(dx, dy).Then(place), shear, Color(e.color), PAN_PARTS_FONTS, out);
  return true;
#else
  (void)e, (void)text, (void)style, (void)height, (void)wf, (void)oblique, (void)place;
  (void)h, (void)v, (void)generation, (void)out;
  return false;
#endif
}

// Where a paragraph text stands on the page, for those drawn in the page's
// plane as the file places them (plan views, the text facing up, one
// column); null for the others.
std::shared_ptr<const EntitySource::TextFrame> Reader::MTextPlacement(const Item& it) {
  const CE_Entity& e = it.e;
  const auto& m = e.u.mtext;
  const CE_Point& n = e.extrusion;
  bool up = (n.x == 0 && n.y == 0 && n.z == 0) || (std::fabs(n.x) < 1e-9 && std::fabs(n.y) < 1e-9 && n.z > 0);
  if (g_map || !up || !Finite(m.insertion) || !(Finite(m.height) && m.height > 0)) return nullptr;
  auto f = std::make_shared<EntitySource::TextFrame>();
  f->at = P(m.insertion);
  f->angle = Finite(e.angle) ? e.angle * 180 / kPi : 0;
  f->height = m.height;
  f->width = Finite(m.reference_width) && m.reference_width > 0 ? m.reference_width : 0;
  f->attach = std::clamp<int>(m.attachment, 1, 9);
  MTextFrame frame = MTextFrameOf(e);
  if (frame.columns > 0) return nullptr;
  f->spacing = frame.factor;
  f->exactly = frame.exactly;
  return f;
}

}  // namespace ctlbase::drawing::painter
