// Reading of MTEXT formatting codes into lines of plain text.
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

struct State {
  double height;
  double widthFactor = 0;
  double oblique = 0;
  std::string font;
  COLORREF color = 0xFFFFFFFF;
  int aci = -1;
};

}  // namespace

std::vector<MTextLine> ParseMText(const std::string& s, double height) {
  std::vector<MTextLine> lines;
  std::vector<State> stack{State{height}};
  MTextLine cur;
  bool started = false;  // the line has text: its look is fixed
  auto look = [&] {
    if (started) return;
    const State& st = stack.back();
    cur.height = st.height;
    cur.widthFactor = st.widthFactor;
    cur.oblique = st.oblique;
    cur.font = st.font;
    cur.color = st.color;
    cur.aci = st.aci;
  };
  auto put = [&](const std::string& t) {
    look();
    started = true;
    cur.text += t;
  };
  auto endLine = [&] {
    look();
    lines.push_back(cur);
    cur = MTextLine{};
    started = false;
  };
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
      endLine();
      continue;
    }
    if (c == '\r') continue;
    if (c == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      char k = char(std::tolower(static_cast<unsigned char>(s[i + 2])));
      if (k == 'd') { put("\xC2\xB0"); i += 2; continue; }
      if (k == 'p') { put("\xC2\xB1"); i += 2; continue; }
      if (k == 'c') { put("\xC3\x98"); i += 2; continue; }
      if (k == '%') { put("%"); i += 2; continue; }
    }
    if (c != '\\' || i + 1 >= s.size()) {
      put(std::string(1, c));
      continue;
    }
    char code = s[++i];
    State& st = stack.back();
    switch (code) {
      case 'P':
        endLine();
        break;
      case 'X':  // dimension text: the part below the line begins
      case 'N':  // new column
        endLine();
        break;
      case '~':
        put(" ");
        break;
      case '\\':
      case '{':
      case '}':
        put(std::string(1, code));
        break;
      case 'U':
      case 'u':
        if (i + 5 < s.size() + 0 && s[i + 1] == '+') {
          unsigned cp = unsigned(std::strtoul(s.substr(i + 2, 4).c_str(), nullptr, 16));
          std::string t;
          AppendUtf8(t, cp ? cp : '?');
          put(t);
          i += 5;
        }
        break;
      case 'H': {
        std::string v = value(++i);
        double h = std::atof(v.c_str());
        if (h > 0 && std::isfinite(h)) st.height = (!v.empty() && (v.back() == 'x' || v.back() == 'X')) ? st.height * h : h;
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
        put(v);
        break;
      }
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
        break;
      default:
        put(std::string(1, code));
        break;
    }
  }
  if (started || lines.empty() || !cur.text.empty()) endLine();
  // Trailing empty paragraphs add nothing.
  while (lines.size() > 1 && lines.back().text.empty()) lines.pop_back();
  return lines;
}

}  // namespace ctlbase::drawing
