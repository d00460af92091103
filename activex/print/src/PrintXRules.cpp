// The window-free rules of the print control.
#include "PrintXRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nyxprintx {

// ---- pages and printer values ---------------------------------------------------------------------

PageRange ClampPageRange(int from, int to) {
  PageRange r;
  r.first = std::clamp(from, 1, kMaxPrintPage);
  r.last = std::clamp(to, 1, kMaxPrintPage);
  // Both ends are already within range here, so the swap can't bring in a page out of bounds: from
  // 9000 to 3 becomes 8191 and 3, then 3..8191.
  if (r.last < r.first) std::swap(r.first, r.last);
  return r;
}

int ValidOrientation(int value) { return value == 1 || value == 2 ? value : 0; }

// ---- automatic PDF paper --------------------------------------------------------------------------

bool ComputeAutoPaper(double width, double height, double offsetX, double offsetY, int& paperWidth,
                      int& paperLength) {
  // Non-finite input has to go first: comparisons with NaN are false, so it would slip past the
  // emptiness test below and reach the conversions to int.
  if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(offsetX) || !std::isfinite(offsetY))
    return false;
  width = std::fabs(width), height = std::fabs(height);
  // Only a drawing with both sides zero is empty. A line with one zero side goes on.
  if (width <= 0 && height <= 0) return false;
  // A thin drawing gets a short side of 1270 with its aspect kept.
  if (width < kMinPaperTenths || height < kMinPaperTenths) {
    // The shorter side becomes 1270 and the longer one grows by the same factor: 100 x 400 gives
    // 1270 x 5080. The tests above zero keep a zero side from being a divisor.
    if (width <= height && width > 0) {
      height = height / width * kMinPaperTenths;
      width = kMinPaperTenths;
    } else if (height > 0) {
      width = width / height * kMinPaperTenths;
      height = kMinPaperTenths;
    }
  }
  // A negative offset counts as zero, so it can't make the paper smaller than the drawing.
  const double addX = 2 * std::max(0.0, offsetX), addY = 2 * std::max(0.0, offsetY);
  // The cap comes last: no side with its offsets beyond 16 bits.
  const double capX = kMaxPaperTenths - addX, capY = kMaxPaperTenths - addY;
  // Offsets that use up the whole 16-bit range leave no room for a drawing. The caller's two
  // results are untouched on this and the other false returns.
  if (capX < 1 || capY < 1) return false;
  // One factor for both sides keeps the aspect, and the 1.0 means this step never enlarges. With
  // no offsets, 40000 x 20000 is scaled by about 0.819 to 32767 x 16383. The tiny floor avoids
  // dividing by a zero side.
  double scale = std::min({1.0, capX / std::max(width, 1e-300), capY / std::max(height, 1e-300)});
  width *= scale, height *= scale;
  // The offsets are added after scaling, so they keep their full size. The lower bound turns a
  // zero side into 1, and fractions are cut off.
  paperWidth = (int)std::clamp(width + addX, 1.0, kMaxPaperTenths);
  paperLength = (int)std::clamp(height + addY, 1.0, kMaxPaperTenths);
  return true;
}

// ---- text fields ----------------------------------------------------------------------------------

namespace {

// Bytes of the UTF-8 character that starts with this byte (1 for a stray
// continuation byte or an invalid lead).
size_t CharLength(unsigned char lead) {
  // Only the first byte is looked at, so the length may reach past the end of a damaged text.
  // Callers must limit it themselves.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

std::string Number(const char* format, int value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// Declared early because the expansion is mutually recursive: text to field, field "F" to the
// document's own text, and that back to text.
std::string ExpandTextImpl(const std::string& text, const FieldNumbers& n, const FieldContext& c, bool inFileField);

std::string ExpandFileField(const FieldNumbers& n, const FieldContext& c, bool inFileField) {
  // The document's own text never expands itself again.
  if (inFileField || c.slot < 0 || c.slot > 5 || !c.fileText) return std::string();
  // The text is asked for only when an "F" field is met. Passing true below ends the recursion
  // after one level: an "F" inside the document's text gives nothing.
  std::string own = c.fileText(c.slot);
  if (own.empty()) return std::string();
  return ExpandTextImpl(own, n, c, true);
}

std::string ExpandFieldImpl(char field, const FieldNumbers& n, const FieldContext& c, bool inFileField) {
  // Without a time, day, month, year and weekday print as zero, while hour, minute and second
  // print as -1, because 0 would be a real time of day.
  const std::tm* t = c.now;
  switch (field) {
    case '%': return "%";
    case 'D': return Number("%02d", t ? t->tm_mday : 0);
    case 'M': return Number("%02d", t ? t->tm_mon + 1 : 0);
    case 'Y': return Number("%d", t ? t->tm_year + 1900 : 0);
    case 'H': return Number("%02d", t ? t->tm_hour : -1);
    case 'U': return Number("%02d", t ? t->tm_min : -1);
    case 'S': return Number("%02d", t ? t->tm_sec : -1);
    // tm_wday counts from Sunday as 0, so Sunday prints as 1 and Saturday as 7.
    case 'W': return Number("%d", t ? t->tm_wday + 1 : 0);
    case 'n': return Number("%d", n.pages);
    case 'p': return Number("%d", n.page);
    case 'N': return Number("%d", n.sheets);
    case 'P': return Number("%d", n.sheet);
    case 'b': return PathFileName(c.path);
    case 'd': return PathFolder(c.path);
    case 'e': return PathExtension(c.path);
    case 'f': return c.path;
    // Everything up to the first colon, with the colon: "C:\plans\a.dwg" gives "C:". A path
    // without a colon gives nothing.
    case 'v': {
      size_t colon = c.path.find(':');
      return colon == std::string::npos ? std::string() : c.path.substr(0, colon + 1);
    }
    case 'F': return ExpandFileField(n, c, inFileField);
    // An unknown letter stands for itself, so "%x" gives "x". Case matters: "D" is the day, "d"
    // the folder.
    default: return std::string(1, field);
  }
}

std::string ExpandTextImpl(const std::string& text, const FieldNumbers& n, const FieldContext& c, bool inFileField) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char ch = (unsigned char)text[i];
    if (ch == '%') {
      if (i + 1 >= text.size()) break;  // a "%" at the very end gives nothing
      unsigned char next = (unsigned char)text[i + 1];
      if (next >= 0x80) {
        // "%" before a character beyond ASCII: the character itself.
        size_t len = std::min(CharLength(next), text.size() - (i + 1));
        out.append(text, i + 1, len);
        i += 1 + len;
        continue;
      }
      // The result goes straight to the output and is not scanned again, so a "%" in a file path
      // stays as it is. With page 2 of 7, "%p/%n" gives "2/7".
      out += ExpandFieldImpl((char)next, n, c, inFileField);
      i += 2;
      continue;
    }
    size_t len = std::min(CharLength(ch), text.size() - i);
    out.append(text, i, len);
    i += len;
  }
  return out;
}

}  // namespace

std::string ExpandFieldText(const std::string& text, const FieldNumbers& n, const FieldContext& c) {
  return ExpandTextImpl(text, n, c, false);
}

std::string ExpandField(char field, const FieldNumbers& n, const FieldContext& c) {
  return ExpandFieldImpl(field, n, c, false);
}

std::string PathFileName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string PathFolder(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string PathExtension(const std::string& path) {
  // The dot is looked for in the file name alone; otherwise "C:\v1.2\plan" would give ".2\plan".
  // The result keeps its dot, and "a.tar.gz" gives ".gz".
  std::string name = PathFileName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// ---- UTF-8 ----------------------------------------------------------------------------------------

std::string CutUtf8Bytes(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = 0;
  while (end < text.size()) {
    size_t len = CharLength((unsigned char)text[end]);
    // A character that doesn't fit as a whole ends the cut. A one-byte letter followed by a
    // two-byte one, cut at 2 bytes, leaves just the first. Since the text is longer than the limit
    // here, this also stops the walk before its end.
    if (end + len > maxBytes) break;
    end += len;
  }
  return text.substr(0, end);
}

std::vector<std::string> SplitTextLines(const std::string& text, size_t maxBytes) {
  std::vector<std::string> lines;
  std::string cut = CutUtf8Bytes(text, maxBytes), line;
  for (char ch : cut) {
    if (ch == '\r' || ch == '\n') {
      // A carriage return and line feed pair ends a line twice; the second time the line is empty
      // and is dropped.
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int CountTextLinesOf(const std::string& text) {
  if (text.empty()) return 0;
  // Unlike SplitTextLines, this counts blank lines, and only line feeds separate: "a\n\nb" gives
  // 3. A final line feed opens no further line, so "a\n" gives 1.
  int n = 1 + (int)std::count(text.begin(), text.end(), '\n');
  if (text.back() == '\n') --n;
  return std::max(n, 1);
}

}  // namespace nyxprintx
