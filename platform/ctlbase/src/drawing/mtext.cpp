// Reading of MTEXT formatting codes into runs and lines wrapped to a width.
#include "drawing/mtext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ctlbase::drawing {
namespace {

// Values of 0x110000 and above append nothing. 0xB0 takes the two-byte branch: 0xB0 >> 6 is 2,
// giving 0xC2, and its low six bits give 0xB0.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
  }
}

// Paragraph settings of \p, in heights of the text.
struct Para {
  // LayoutMText multiplies these by its own height argument, so a \H inside the text does not
  // scale indents or tab stops.
  double first = 0, left = 0, right = 0;
  int8_t align = kAlignDefault;
  std::vector<double> tabs;
};

// The text as pieces: text that does not break, breakable spaces, tabs and
// paragraph breaks, each with its look and paragraph settings.
struct Piece {
  enum Kind { kText, kSpace, kTab, kBreak } kind;
  std::string text;
  MTextLook look;
  Para para;
  MTextStack stack;  // a stacked fraction (kText)
};

// Text after the number is ignored. No number at all, an infinite one or one of 1e9 and more gives
// the fallback, so callers passing the current setting keep it on bad input.
double Number(const std::string& v, double fallback) {
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  return end != v.c_str() && std::isfinite(d) && std::fabs(d) < 1e9 ? d : fallback;
}

// The items of a \p code (up to its ';') over the settings they change.
void ReadPara(const std::string& v, Para& p) {
  std::vector<std::string> items;
  size_t at = 0;
  while (at <= v.size()) {
    size_t comma = v.find(',', at);
    if (comma == std::string::npos) comma = v.size();
    items.push_back(v.substr(at, comma - at));
    at = comma + 1;
  }
  bool inTabs = false;
  for (std::string item : items) {
    if (item.empty()) continue;
    // "x" opens the extended form: "xi2" is "i2", "xqc" is "qc".
    while (!item.empty() && item[0] == 'x') item.erase(0, 1), inTabs = false;
    if (item.empty()) continue;
    char k = item[0];
    std::string rest = item.substr(1);
    bool number = std::isdigit(static_cast<unsigned char>(k)) || k == '.' || k == '-';
    // In "t4,8,i2" the 4 is read with the 't', the 8 here, and "i2" ends the list. A bare number
    // outside a tab list matches no case below and is ignored.
    if (inTabs && number) {
      if (p.tabs.size() < 64) p.tabs.push_back(Number(item, 0));
      continue;
    }
    inTabs = false;
    // "*" sets an item back to its default.
    bool reset = rest == "*";
    switch (k) {
      case 'i': p.first = reset ? 0 : Number(rest, p.first); break;
      case 'l': p.left = reset ? 0 : Number(rest, p.left); break;
      case 'r': p.right = reset ? 0 : Number(rest, p.right); break;
      case 'q':
        if (reset) {
          p.align = kAlignDefault;
        } else if (!rest.empty()) {
          char a = rest[0];
          p.align = a == 'l' ? kAlignLeft : a == 'c' ? kAlignCentre : a == 'r' ? kAlignRight
                  : a == 'j' ? kAlignJustify : a == 'd' ? kAlignDistribute : kAlignDefault;
        }
        break;
      case 't':
        inTabs = true;
        // A new list replaces the inherited stops instead of adding to them.
        p.tabs.clear();
        // A stop may carry its kind first ("tz", "tr5"): its number counts.
        while (!rest.empty() && std::isalpha(static_cast<unsigned char>(rest[0]))) rest.erase(0, 1);
        if (!rest.empty() && p.tabs.size() < 64) p.tabs.push_back(Number(rest, 0));
        break;
      default: break;
    }
  }
  // LayoutMText takes the first stop past the pen and counts its default stops from the last one,
  // so both rely on ascending order.
  std::sort(p.tabs.begin(), p.tabs.end());
}

// Walks the bytes once. Each piece gets a copy of the look and paragraph settings in force when it
// starts, so later codes do not alter pieces already read.
std::vector<Piece> Read(const std::string& s, double height) {
  std::vector<Piece> out;
  // The top entry is the open group's. Both stacks are pushed and popped together, and the bottom
  // entry stays, so back() is valid throughout.
  std::vector<MTextLook> stack(1);
  std::vector<Para> paras(1);
  stack[0].height = height;
  auto put = [&](Piece::Kind kind, const std::string& t) {
    const MTextLook& look = stack.back();
    // Text arrives mostly a byte at a time. Joining equal looks puts words and multi-byte UTF-8
    // characters back together before they are measured. A stacked fraction stays a piece of its
    // own.
    if (kind == Piece::kText && !out.empty() && out.back().kind == Piece::kText && !out.back().stack.kind &&
        out.back().look == look) {
      out.back().text += t;
      return;
    }
    out.push_back({kind, t, look, paras.back()});
  };
  auto text = [&](const std::string& t) { put(Piece::kText, t); };
  // The value of a code up to its ';' (or the end).
  auto value = [&](size_t& i) {
    // Callers pass ++i to step over the code letter. That is at most s.size(), where substr still
    // gives an empty string.
    size_t semi = s.find(';', i);
    if (semi == std::string::npos) semi = s.size();
    std::string v = s.substr(i, semi - i);
    i = semi;  // the loop's ++ steps over ';'
    return v;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '{') {
      if (stack.size() < 64) stack.push_back(stack.back()), paras.push_back(paras.back());
      continue;
    }
    if (c == '}') {
      if (stack.size() > 1) stack.pop_back(), paras.pop_back();
      continue;
    }
    if (c == '\n') {
      put(Piece::kBreak, {});
      continue;
    }
    // Dropped so that "\r\n" makes one break, not two.
    if (c == '\r') continue;
    if (c == ' ') {
      put(Piece::kSpace, " ");
      continue;
    }
    if (c == '\t' || (c == '^' && i + 1 < s.size() && s[i + 1] == 'I')) {
      put(Piece::kTab, "\t");
      if (c == '^') ++i;
      continue;
    }
    // "^J" breaks the line and "^M" is swallowed, as with a real line feed and carriage return.
    if (c == '^' && i + 1 < s.size() && (s[i + 1] == 'J' || s[i + 1] == 'M')) {
      if (s[++i] == 'J') put(Piece::kBreak, {});
      continue;
    }
    // With any other letter control falls through, and the '%' is kept as ordinary text.
    if (c == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      char k = char(std::tolower(static_cast<unsigned char>(s[i + 2])));
      if (k == 'd') { text("\xC2\xB0"); i += 2; continue; }
      if (k == 'p') { text("\xC2\xB1"); i += 2; continue; }
      if (k == 'c') { text("\xC3\x98"); i += 2; continue; }
      if (k == '%') { text("%"); i += 2; continue; }
    }
    if (c != '\\' || i + 1 >= s.size()) {
      text(std::string(1, c));
      continue;
    }
    char code = s[++i];
    MTextLook& st = stack.back();
    switch (code) {
      case 'P':
      case 'X':  // dimension text: the part below the line begins
        put(Piece::kBreak, {});
        break;
      case 'N':  // a paragraph break that also begins a new column
        // The text "N" is only a mark: LayoutMText reads it to set columnStart on the line that
        // follows.
        put(Piece::kBreak, "N");
        break;
      case '~':
        // Put as kText, not kSpace, so the words on both sides wrap as one. In the run it is a
        // plain space, which trimming and justifying treat like the others.
        text(" ");
        break;
      case '\\':
      case '{':
      case '}':
        text(std::string(1, code));
        break;
      case 'U':
      case 'u':
        if (i + 5 < s.size() && s[i + 1] == '+') {
          unsigned cp = unsigned(std::strtoul(s.substr(i + 2, 4).c_str(), nullptr, 16));
          std::string t;
          // Zero, which strtoul also returns for digits it cannot read, becomes '?', so no NUL
          // byte enters the text.
          AppendUtf8(t, cp ? cp : '?');
          text(t);
          i += 5;
        }
        break;
      case 'H': {
        std::string v = value(++i);
        double h = std::atof(v.c_str());
        // A trailing x makes the value a factor: at height 2.5, "\H0.7x;" gives 1.75 while "\H2;"
        // gives 2. Zero, negative and unreadable values leave the height alone.
        if (h > 0 && std::isfinite(h))
          st.height = (!v.empty() && (v.back() == 'x' || v.back() == 'X')) ? st.height * h : h;
        break;
      }
      case 'W': {
        double w = std::atof(value(++i).c_str());
        // The lower bound also rejects the 0 that atof gives for unreadable text, so the width
        // factor in force stays.
        if (w > 0.01 && w < 100) st.widthFactor = w;
        break;
      }
      case 'Q': {
        double q = std::atof(value(++i).c_str());
        if (std::isfinite(q) && std::fabs(q) < 85) st.oblique = q;
        break;
      }
      case 'f':
      case 'F': {
        std::string v = value(++i);
        // Only the face name is kept: "Name|b1|i0" gives "Name". Without a '|', find returns npos
        // and the whole value is taken.
        st.font = v.substr(0, v.find('|'));
        break;
      }
      case 'C': {
        int aci = std::atoi(value(++i).c_str());
        // Colour number and true colour clear each other, so the later code wins.
        if (aci >= 1 && aci <= 255) st.aci = aci, st.color = 0xFFFFFFFF;
        break;
      }
      case 'c': {
        // COLORREF has the same byte order, so 255 is pure red. The mask clears the top byte, so
        // the result cannot equal the 0xFFFFFFFF that means no true colour.
        unsigned long v = std::strtoul(value(++i).c_str(), nullptr, 10);
        // Stored as 0xBBGGRR.
        st.color = COLORREF(v & 0xFFFFFF), st.aci = -1;
        break;
      }
      case 'T': {
        // An unreadable value returns to normal spacing through the fallback of 1, while a number
        // outside the range changes nothing.
        double t = Number(value(++i), 1);
        if (t >= 0.75 && t <= 4) st.tracking = t;
        break;
      }
      case 'A': {
        int a = std::atoi(value(++i).c_str());
        if (a >= 0 && a <= 2) st.valign = int8_t(a);
        break;
      }
      case 'p':
        // Only the settings copied into a paragraph's first piece count, so a \p later in the
        // paragraph takes effect from the next one.
        ReadPara(value(++i), paras.back());
        break;
      case 'S': {
        // Upper and lower text around the first '/', '^' or '#'.
        std::string v = value(++i);
        size_t sep = v.find_first_of("/^#");
        if (sep == std::string::npos) {
          text(v);
          break;
        }
        // "1#2" gives the searchable text "1/2", upper "1", lower "2" and kind '#'. It is pushed
        // directly because put() could join it to the text before it.
        Piece stacked{Piece::kText, v.substr(0, sep) + "/" + v.substr(sep + 1), stack.back(), paras.back(),
                      {v.substr(0, sep), v.substr(sep + 1), v[sep]}};
        out.push_back(std::move(stacked));
        break;
      }
      case 'L': st.underline = true; break;
      case 'l': st.underline = false; break;
      case 'O': st.overline = true; break;
      case 'o': st.overline = false; break;
      case 'K': st.strike = true; break;
      case 'k': st.strike = false; break;
      default:
        text(std::string(1, code));
        break;
    }
  }
  return out;
}

}  // namespace

// At height 10 the parts are measured at height 7. Widths of 4 and 6 give 6 when stacked, and 4 +
// 6 + 3 = 13 side by side.
double StackWidth(const MTextStack& stack, const MTextLook& look, const MTextMeasure& measure) {
  MTextLook small = look;
  small.height = look.height * kStackScale;
  double upper = measure(stack.upper, small), lower = measure(stack.lower, small);
  // Side by side: room for the slash between them.
  return stack.kind == '#' ? upper + lower + look.height * 0.3 : std::max(upper, lower);
}

std::string MTextLine::Text() const {
  std::string t;
  for (const auto& r : runs) t += r.text;
  return t;
}

// Fills lines greedily: place() adds pieces to the open line, and end() finishes it, stores it and
// opens the next. The lambdas share line, para and wrapped, so setUp() must run again whenever
// para or wrapped changes.
std::vector<MTextLine> LayoutMText(const std::string& s, double height, double width,
                                   const MTextMeasure& measureText) {
  // Tracking spreads every character's advance.
  auto measure = [&](const std::string& t, const MTextLook& l) { return measureText(t, l) * l.tracking; };
  auto widthOf = [&](const Piece& p) { return p.stack.kind ? StackWidth(p.stack, p.look, measure) : measure(p.text, p.look); };
  std::vector<Piece> pieces = Read(s, height);
  std::vector<MTextLine> lines;
  MTextLine line;
  MTextLook last;
  last.height = height;
  bool wraps = width > 0 && std::isfinite(width);
  bool wrapped = false;  // the line began at a wrap: its leading spaces go
  bool fresh = true;     // no piece of the paragraph read yet
  Para para;             // the settings of the paragraph
  auto place = [&](const Piece& p, double w) {
    bool tab = p.kind == Piece::kTab;
    // Text joins the last run only if the look is equal and that run ends at the pen. Tabs stay
    // separate because their width comes from a stop, not from measuring.
    if (!tab && !p.stack.kind && !line.runs.empty() && line.runs.back().look == p.look &&
        line.runs.back().text != "\t" && !line.runs.back().stack.kind &&
        std::fabs(line.runs.back().x + line.runs.back().width - line.width) < 1e-12) {
      line.runs.back().text += p.text;
      line.runs.back().width += w;
    } else {
      line.runs.push_back({p.text, line.width, w, p.look, p.stack});
    }
    line.width += w;
  };
  // Where a line of the paragraph starts and the room it has.
  auto setUp = [&] {
    line.paragraphStart = !wrapped;
    // With left 2, first -2 and height 2.5, the first line starts at 0 and wrapped lines at 5: a
    // hanging indent.
    line.indent = (para.left + (line.paragraphStart ? para.first : 0)) * height;
    line.align = para.align;
    line.room = wraps ? std::max(width - line.indent - para.right * height, 0.0) : 0;
  };
  auto end = [&](bool wrap) {
    // Spaces and tabs at the end of a line take no room.
    while (!line.runs.empty()) {
      MTextRun& r = line.runs.back();
      if (r.stack.kind) break;
      size_t keep = r.text.find_last_not_of(" \t");
      if (keep == std::string::npos) {
        // The whole run was blank, so the pen returns to its start and the run before it is tried.
        line.width = r.x;
        line.runs.pop_back();
        continue;
      }
      if (keep + 1 < r.text.size()) {
        r.text.resize(keep + 1);
        r.width = measure(r.text, r.look);
        line.width = r.x + r.width;
      }
      break;
    }
    line.height = 0;
    for (const auto& r : line.runs) line.height = std::max(line.height, r.look.height);
    if (line.runs.empty()) line.height = last.height;
    // Justified: the spaces share the room the line leaves.
    if (((wrap && para.align == kAlignJustify) || para.align == kAlignDistribute) && line.room > line.width) {
      // Counted after trimming, so spaces at the line's end take no share. The last line of a
      // justified paragraph comes with wrap false and stays as it is.
      size_t spaces = 0;
      for (const auto& r : line.runs)
        if (!r.stack.kind) spaces += size_t(std::count(r.text.begin(), r.text.end(), ' '));
      if (spaces > 0) {
        // Room 50, width 44 and three spaces give 2 each. A run with two of them widens by 4, and
        // the runs after it move right by 4.
        double extra = (line.room - line.width) / double(spaces), shift = 0;
        for (auto& r : line.runs) {
          r.x += shift;
          if (r.stack.kind) continue;
          double gain = extra * double(std::count(r.text.begin(), r.text.end(), ' '));
          r.spaceExtra = gain > 0 ? extra : 0;
          r.width += gain, shift += gain;
        }
        line.width = line.room;
      }
    }
    lines.push_back(std::move(line));
    line = MTextLine{};
    // Must precede setUp(), which derives paragraphStart and the first-line indent from it.
    wrapped = wrap;
    setUp();
  };
  setUp();
  for (size_t i = 0; i < pieces.size();) {
    const Piece& p = pieces[i];
    last = p.look;
    if (fresh && p.kind != Piece::kBreak) {
      // The paragraph takes the settings in force at its first piece.
      para = p.para;
      fresh = false;
      // end() set this line up with the previous paragraph's settings, so its indent, alignment
      // and room are worked out again.
      setUp();
    }
    if (p.kind == Piece::kBreak) {
      // An empty paragraph has no other piece, so it takes the settings held by its break.
      if (fresh) para = p.para, setUp();
      end(false);
      // Set after end(), because line is now the new one; setUp() leaves this flag alone.
      line.columnStart = p.text == "N";
      fresh = true;
      ++i;
      continue;
    }
    if (p.kind == Piece::kSpace) {
      // Only spaces opening a wrapped line are dropped; those at a paragraph's start remain as
      // typed.
      if (!(wrapped && line.runs.empty())) place(p, measure(p.text, p.look));
      ++i;
      continue;
    }
    if (p.kind == Piece::kTab) {
      // To the next stop past the pen, measured from the column's edge.
      double at = line.indent + line.width, stop = 0;
      bool found = false;
      for (double t : para.tabs)
        if (t * height > at + 1e-9) {
          stop = t * height, found = true;
          break;
        }
      if (!found) {
        double step = 4 * height;
        double from = para.tabs.empty() ? 0 : para.tabs.back() * height;
        // With no stops and height 2.5 the step is 10: a pen at 12 goes to 20. One already at 10
        // also goes to 20, as the small term keeps rounding from stopping it there.
        stop = from + (std::floor((at - from) / step + 1e-9) + 1) * step;
      }
      place(p, std::max(stop - at, 0.0));
      ++i;
      continue;
    }
    // A word: text pieces up to the next space, tab or break.
    size_t j = i;
    double w = 0;
    std::vector<double> widths;
    // A word may span several looks, so its pieces are measured together and a change of font or
    // colour inside it offers no break.
    for (; j < pieces.size() && pieces[j].kind == Piece::kText; ++j) {
      widths.push_back(widthOf(pieces[j]));
      w += widths.back();
    }
    bool hasText = false;
    for (const auto& r : line.runs)
      if (r.text.find_first_not_of(" \t") != std::string::npos) hasText = true;
    // Without hasText, an overlong word would leave a blank line before it. The tolerance lets a
    // word that fills the room exactly stay despite rounding.
    if (wraps && hasText && line.width + w > line.room * (1 + 1e-9)) {
      end(true);
    }
    for (size_t k = i; k < j; ++k) place(pieces[k], widths[k - i]);
    last = pieces[j - 1].look;
    i = j;
  }
  // Empty input still yields one line, while a break at the very end opens a line that is not
  // stored.
  if (!line.runs.empty() || lines.empty()) end(false);
  // Trailing empty paragraphs add nothing.
  while (lines.size() > 1 && lines.back().runs.empty()) lines.pop_back();
  return lines;
}

}  // namespace ctlbase::drawing
