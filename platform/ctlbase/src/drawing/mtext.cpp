// Reading of MTEXT formatting codes into runs and lines wrapped to a width.
#include "drawing/mtext.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ctlbase::drawing {
namespace {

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

// The text as pieces: text that does not break, breakable spaces and
// paragraph breaks, each with its look.
struct Piece {
  enum Kind { kText, kSpace, kBreak } kind;
  std::string text;
  MTextLook look;
};

std::vector<Piece> Read(const std::string& s, double height) {
  std::vector<Piece> out;
  std::vector<MTextLook> stack(1);
  stack[0].height = height;
  auto put = [&](Piece::Kind kind, const std::string& t) {
    const MTextLook& look = stack.back();
    if (kind == Piece::kText && !out.empty() && out.back().kind == Piece::kText && out.back().look == look) {
      out.back().text += t;
      return;
    }
    out.push_back({kind, t, look});
  };
  auto text = [&](const std::string& t) { put(Piece::kText, t); };
  // The value of a code up to its ';' (or the end).
  auto value = [&](size_t& i) {
    size_t semi = s.find(';', i);
    if (semi == std::string::npos) semi = s.size();
    std::string v = s.substr(i, semi - i);
    i = semi;  // the loop's ++ steps over ';'
    return v;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '{') {
      if (stack.size() < 64) stack.push_back(stack.back());
      continue;
    }
    if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    if (c == '\n') {
      put(Piece::kBreak, {});
      continue;
    }
    if (c == '\r') continue;
    if (c == ' ' || c == '\t') {
      put(Piece::kSpace, " ");
      continue;
    }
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
      case 'N':  // new column
        put(Piece::kBreak, {});
        break;
      case '~':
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
          AppendUtf8(t, cp ? cp : '?');
          text(t);
          i += 5;
        }
        break;
      case 'H': {
        std::string v = value(++i);
        double h = std::atof(v.c_str());
        if (h > 0 && std::isfinite(h))
          st.height = (!v.empty() && (v.back() == 'x' || v.back() == 'X')) ? st.height * h : h;
        break;
      }
      case 'W': {
        double w = std::atof(value(++i).c_str());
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
        st.font = v.substr(0, v.find('|'));
        break;
      }
      case 'C': {
        int aci = std::atoi(value(++i).c_str());
        if (aci >= 1 && aci <= 255) st.aci = aci, st.color = 0xFFFFFFFF;
        break;
      }
      case 'c': {
        unsigned long v = std::strtoul(value(++i).c_str(), nullptr, 10);
        // Stored as 0xBBGGRR.
        st.color = COLORREF(v & 0xFFFFFF), st.aci = -1;
        break;
      }
      case 'T':
      case 'A':
      case 'p':
        value(++i);
        break;
      case 'S': {
        std::string v = value(++i);
        for (auto& ch : v)
          if (ch == '^' || ch == '#') ch = '/';
        text(v);
        break;
      }
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
        break;
      default:
        text(std::string(1, code));
        break;
    }
  }
  return out;
}

}  // namespace

std::string MTextLine::Text() const {
  std::string t;
  for (const auto& r : runs) t += r.text;
  return t;
}

std::vector<MTextLine> LayoutMText(const std::string& s, double height, double width,
                                   const MTextMeasure& measure) {
  std::vector<Piece> pieces = Read(s, height);
  std::vector<MTextLine> lines;
  MTextLine line;
  MTextLook last;
  last.height = height;
  bool wrapped = false;  // the line began at a wrap: its leading spaces go
  auto place = [&](const Piece& p, double w) {
    if (!line.runs.empty() && line.runs.back().look == p.look &&
        std::fabs(line.runs.back().x + line.runs.back().width - line.width) < 1e-12) {
      line.runs.back().text += p.text;
      line.runs.back().width += w;
    } else {
      line.runs.push_back({p.text, line.width, w, p.look});
    }
    line.width += w;
  };
  auto end = [&](bool wrap) {
    // Spaces at the end of a line take no room.
    while (!line.runs.empty()) {
      MTextRun& r = line.runs.back();
      size_t keep = r.text.find_last_not_of(' ');
      if (keep == std::string::npos) {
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
    lines.push_back(std::move(line));
    line = MTextLine{};
    wrapped = wrap;
  };
  bool wraps = width > 0 && std::isfinite(width);
  for (size_t i = 0; i < pieces.size();) {
    const Piece& p = pieces[i];
    last = p.look;
    if (p.kind == Piece::kBreak) {
      end(false);
      ++i;
      continue;
    }
    if (p.kind == Piece::kSpace) {
      if (!(wrapped && line.runs.empty())) place(p, measure(p.text, p.look));
      ++i;
      continue;
    }
    // A word: text pieces up to the next space or break.
    size_t j = i;
    double w = 0;
    std::vector<double> widths;
    for (; j < pieces.size() && pieces[j].kind == Piece::kText; ++j) {
      widths.push_back(measure(pieces[j].text, pieces[j].look));
      w += widths.back();
    }
    bool hasText = false;
    for (const auto& r : line.runs)
      if (r.text.find_first_not_of(' ') != std::string::npos) hasText = true;
    if (wraps && hasText && line.width + w > width * (1 + 1e-9)) {
      end(true);
    }
    for (size_t k = i; k < j; ++k) place(pieces[k], widths[k - i]);
    last = pieces[j - 1].look;
    i = j;
  }
  if (!line.runs.empty() || lines.empty()) end(false);
  // Trailing empty paragraphs add nothing.
  while (lines.size() > 1 && lines.back().runs.empty()) lines.pop_back();
  return lines;
}

}  // namespace ctlbase::drawing
