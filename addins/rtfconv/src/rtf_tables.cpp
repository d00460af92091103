/*
 * Turns the text of a font table, a colour table or a picture field into plain C++ values. The
 * parsers share no state: each puts a Cursor over its text and moves it forward only, peeking
 * ahead before it takes characters. Peeking past the end yields a zero character, so truncated
 * input runs into a failed check. Table entries are appended one at a time once complete, so a bad
 * entry ends the reading but leaves the ones before it in place.
 */
#include "rtf_tables.h"

#include "rtf_scan.h"

#include <limits>

namespace rtfconv {

namespace {

constexpr size_t kMaxFaceName = 39;
constexpr size_t kMaxPictureName = 79;

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}
  bool End() const { return i_ >= s_.size(); }
  char Peek(size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
  // Does not stop at the end: i_ may pass it, which End() and Peek() tolerate but the substr in
  // Letters() does not, as it throws for a start beyond the size.
  void Skip(size_t n = 1) { i_ += n; }
  void SkipBlanks() {
    while (Peek() == ' ') ++i_;
  }
  std::string_view Letters() {
    size_t start = i_;
    while (IsLower(Peek())) ++i_;
    return s_.substr(start, i_ - start);
  }
  // An optional minus sign and digits; false when there are no digits.
  bool Number(int& value) {
    bool neg = Peek() == '-' && IsDigit(Peek(1));
    if (neg) ++i_;
    if (!IsDigit(Peek())) return false;
    long long v = 0;
    while (IsDigit(Peek())) {
      // Growth stops once the int limit is reached, so a long digit run cannot overflow v:
      // "99999999999" stops at 9999999999, the last digit is only skipped, and the result becomes
      // 2147483647.
      if (v < std::numeric_limits<int>::max()) v = v * 10 + (Peek() - '0');
      ++i_;
    }
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    value = int(neg ? -v : v);
    return true;
  }
  // Skips a group that begins at the cursor, escapes respected.
  void SkipGroup() {
    // Depth becomes 1 at the opening brace, and the scan returns just after the brace that brings
    // it back to 0. An unclosed group takes the rest of the text.
    int depth = 0;
    while (!End()) {
      char c = s_[i_++];
      if (c == '\\') {
        ++i_;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth <= 0) {
        return;
      }
    }
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

uint8_t FamilyOf(std::string_view word) {
  if (word == "fdecor") return 0x50;
  if (word == "fmodern") return 0x30;
  if (word == "froman") return 0x10;
  if (word == "fscript") return 0x40;
  if (word == "fswiss") return 0x20;
  return 0;
}

// The face name up to ";", with \'hh escapes decoded.
bool FaceName(Cursor& c, std::string& face) {
  while (!c.End() && c.Peek() != ';') {
    char ch = c.Peek();
    if (ch == '{' || ch == '}') return false;
    if (ch == '\\' && c.Peek(1) == '\'' && HexValue(c.Peek(2)) >= 0 && HexValue(c.Peek(3)) >= 0) {
      // \'3b becomes 3 * 16 + 11 = 59, a semicolon that joins the name instead of ending it.
      face.push_back(char(HexValue(c.Peek(2)) * 16 + HexValue(c.Peek(3))));
      c.Skip(4);
    } else if (ch == '\\') {
      return false;
    } else {
      face.push_back(ch);
      c.Skip();
    }
    if (face.size() > kMaxFaceName) return false;
  }
  if (c.End()) return false;
  c.Skip();  // ";"
  return true;
}

}  // namespace

FontTableEnd ParseFontTable(std::string_view group, std::vector<FontEntry>& fonts) {
  Cursor c(group);
  for (;;) {
    c.SkipBlanks();
    if (c.End()) return FontTableEnd::Complete;
    FontEntry e;
    if (c.Peek() != '{' || c.Peek(1) != '\\' || c.Peek(2) != 'f' || !IsDigit(c.Peek(3)))
      return FontTableEnd::Malformed;
    c.Skip(3);
    c.Number(e.number);
    // Blanks between the control words and before the face name belong to
    // neither: "{\f0 \fswiss Helvetica;}" is an entry like "{\f0\fswiss Helvetica;}".
    c.SkipBlanks();
    // An entry such as "{\f0 Arial;}", with no family word, ends here with its own result instead
    // of Malformed.
    if (c.Peek() != '\\') return FontTableEnd::NoBackslash;
    c.Skip();
    std::string_view family = c.Letters();
    if (family.empty()) return FontTableEnd::Malformed;
    e.family = FamilyOf(family);
    int ignored;
    c.Number(ignored);
    for (;;) {
      c.SkipBlanks();
      // \'hh is already the first character of a face name, not a control word, so it is left for
      // FaceName().
      if (c.Peek() == '\\' && c.Peek(1) != '\'') {
        c.Skip();
        if (c.Letters().empty()) {
          c.Skip();  // a control symbol
        } else {
          c.Number(ignored);
        }
      } else if (c.Peek() == '{') {
        c.SkipGroup();
      } else {
        break;
      }
    }
    if (!FaceName(c, e.face)) return FontTableEnd::Malformed;
    c.SkipBlanks();
    if (c.Peek() != '}') return FontTableEnd::Malformed;
    c.Skip();
    fonts.push_back(std::move(e));
  }
}

void ParseColorTable(std::string_view group, std::vector<uint32_t>& colors) {
  Cursor c(group);
  for (;;) {
    c.SkipBlanks();
    if (c.End()) return;
    uint32_t rgb[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    int parts = 0;
    while (c.Peek() == '\\') {
      c.Skip();
      std::string_view word = c.Letters();
      int n = 0;
      int which = word == "red" ? 0 : word == "green" ? 1 : word == "blue" ? 2 : -1;
      if (which < 0 || seen[which] || !c.Number(n)) return;
      seen[which] = true;
      rgb[which] = uint32_t(n);
      ++parts;
      if (c.Peek() == ' ') c.Skip();
    }
    // No parts at all is the bare ";" and gives colour 0; otherwise all three are needed, so
    // "\red255;" ends the table.
    if (c.Peek() != ';' || (parts != 0 && parts != 3)) return;
    c.Skip();
    colors.push_back(rgb[0] + 256u * rgb[1] + 65536u * rgb[2]);
  }
}

bool FindIncludePicture(std::string_view field, std::string& name) {
  size_t at = 0;
  for (;;) {
    at = field.find("\\fldinst", at);
    if (at == std::string_view::npos) return false;
    at += 8;
    // A lower-case letter here means a longer control word that merely starts the same, so the
    // search goes on behind it.
    if (at >= field.size() || !IsLower(field[at])) break;
  }
  Cursor c(field.substr(at));
  while (c.Peek() == ' ' || c.Peek() == '{') c.Skip();
  std::string word;
  while (!c.End() && c.Peek() != ' ' && c.Peek() != '}') {
    word.push_back(c.Peek());
    c.Skip();
  }
  if (word != "INCLUDEPICTURE") return false;
  c.SkipBlanks();
  const bool quoted = c.Peek() == '"';
  if (quoted) c.Skip();
  std::string raw;
  while (!c.End()) {
    char ch = c.Peek();
    if (quoted ? ch == '"' : (ch == ' ' || ch == '}')) break;
    raw.push_back(ch);
    c.Skip();
  }
  // The limit counts characters before double backslashes are merged. On failure the caller's name
  // keeps its old value.
  if (raw.empty() || raw.size() > kMaxPictureName) return false;
  name.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    name.push_back(raw[i]);
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') ++i;
  }
  return true;
}

}  // namespace rtfconv
