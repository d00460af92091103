// RTF writer.
#include "codepage.h"
#include "export.h"
#include "layer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace rtfconv {

namespace {

// Keys for the automatic text and background colors. They differ so that each gets its own color
// table entry, filled from the window colors in the settings.
constexpr uint32_t kAutoTextMarker = 0x80000001u;
constexpr uint32_t kAutoBackMarker = 0x80000002u;

// Thrown from any depth of the writer; ExportRtf turns it into its return value.
struct Failure {
  int status;
};

// The name may fill its field without a terminating zero, so the length is bounded. The view
// points into `f`, which must outlive it.
std::string_view FaceOf(const TextFont& f) {
  return std::string_view(f.faceName, strnlen(f.faceName, sizeof(f.faceName)));
}

// Expects only the upper four bits of pitchAndFamily, as FontTable masks them.
const char* FamilyWord(uint8_t family) {
  switch (family) {
    case 0x50: return "fdecor";
    case 0x30: return "fmodern";
    case 0x10: return "froman";
    case 0x40: return "fscript";
    case 0x20: return "fswiss";
    default: return "fnil";
  }
}

// Copies byte by byte because a structure inside picture data need not be aligned for its type.
template <typename T>
T Load(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof(T));
  return v;
}

// Writes one document in a single pass. The table methods fill fonts_, colorNumber_ and
// defaultTab_, which the body then looks up, while groupOpen_ and table_ carry the paragraph and
// table state from run to run and from block to block.
class Exporter {
 public:
  Exporter(const TextLayer& layer, const ExportSettings& settings, std::string& out)
      : layer_(layer), set_(settings), out_(out) {}

  // The order matters: Body needs the font and color numbers and the default tab, and RTF wants
  // its tables ahead of the text.
  void Run() {
    Put("{\\rtf1\\ansi \\deff0");
    FontTable();
    ColorTable();
    DefaultTab();
    Body();
    for (const std::string& fixed : layer_.fixedObjects) {
      Put("{\\*\\txfixedobj ");
      Hex(reinterpret_cast<const uint8_t*>(fixed.data()), fixed.size());
      Put("}");
    }
    Put("}");
  }

 private:
  void Put(std::string_view s) { out_.append(s); }
  // `fmt` must hold exactly one long long conversion. The buffer has room for a control word and a
  // number, not for free text.
  void Putf(const char* fmt, long long v) {
    char buf[48];
    std::snprintf(buf, sizeof(buf), fmt, v);
    out_.append(buf);
  }
  void Hex(const uint8_t* p, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    out_.reserve(out_.size() + 2 * n);
    for (size_t i = 0; i < n; ++i) {
      out_.push_back(kDigits[p[i] >> 4]);
      out_.push_back(kDigits[p[i] & 15]);
    }
  }

  // --- tables -----------------------------------------------------------

  void FontTable() {
    // Each block numbers its own fonts, so they are pooled here into one list for the document;
    // the place in that list becomes the \f number.
    for (const Block& b : layer_.blocks) {
      for (const TextFont& f : b.fonts) {
        const uint8_t family = f.pitchAndFamily & 0xF0;
        const std::string_view face = FaceOf(f);
        bool listed = false;
        for (const auto& [fam, name] : fonts_) listed = listed || (fam == family && name == face);
        if (!listed) fonts_.emplace_back(family, std::string(face));
      }
    }
    Put("{\\fonttbl");
    for (size_t i = 0; i < fonts_.size(); ++i) {
      Putf("{\\f%lld", (long long)i);
      Put("\\");
      Put(FamilyWord(fonts_[i].first));
      Put(" ");
      for (char c : fonts_[i].second) {
        const uint8_t b = uint8_t(c);
        // A semicolon would end the name early, and backslash and braces are RTF syntax. Byte
        // 0xE9, for example, becomes \'e9.
        if (b >= 0x80 || c == '\\' || c == '{' || c == '}' || c == ';') {
          Putf("\\'%02llx", b);
        } else {
          out_.push_back(c);
        }
      }
      Put(";}");
    }
    Put("}");
  }

  // Goes by the name alone and from the end, so a name listed under two families gives the later
  // entry.
  int FontNumber(const TextFont& f) const {
    const std::string_view face = FaceOf(f);
    for (size_t i = fonts_.size(); i-- > 0;)
      if (fonts_[i].second == face) return int(i);
    throw Failure{kExportFailed};
  }

  // TextKey and BackKey must be used both when listing and when looking up a color, or the lookup
  // misses.
  static uint32_t TextKey(uint32_t c) { return c == TX_COLOR_AUTO ? kAutoTextMarker : c; }
  static uint32_t BackKey(uint32_t c) {
    return c == TX_COLOR_AUTO || c == TX_COLOR_NONE2 ? kAutoBackMarker : c;
  }

  void ListColor(uint32_t key) {
    if (colorNumber_.count(key)) return;
    colors_.push_back(key);
    // Taken after the push, so the first color gets number 1; number 0 belongs to the empty entry
    // that opens the table.
    colorNumber_[key] = int(colors_.size());
  }

  void ColorTable() {
    for (const Block& b : layer_.blocks) {
      for (const TextRun& r : b.runs) {
        ListColor(TextKey(r.color));
        ListColor(BackKey(r.background));
      }
    }
    Put("{\\colortbl;");
    for (uint32_t c : colors_) {
      // The markers are replaced only in the output; colorNumber_ stays keyed by marker.
      if (c == kAutoTextMarker) c = set_.windowTextColor;
      if (c == kAutoBackMarker) c = set_.windowColor;
      // Red is the lowest byte: 0x00C08040 gives \red64\green128\blue192.
      Putf("\\red%lld", c & 0xFF);
      Putf("\\green%lld", (c >> 8) & 0xFF);
      Putf("\\blue%lld;", (c >> 16) & 0xFF);
    }
    Put("}");
  }

  void DefaultTab() {
    defaultTab_ = 0;
    if (!layer_.blocks.empty() && !layer_.blocks[0].formats.empty()) {
      const ParagraphFormat& f = layer_.blocks[0].formats[0];
      // A first stop at 0 does not tell the spacing, so the second is used: stops at 0 and 1440
      // give 1440.
      defaultTab_ = f.tabs[0].position ? f.tabs[0].position : f.tabs[1].position;
    }
    // Must not stay 0, because ParaFormat divides by it.
    if (defaultTab_ == 0) defaultTab_ = 720;
    Putf("\\deftab%lld", defaultTab_);
  }

  // --- formatting -------------------------------------------------------

  void CharFormat(const TextRun& r, const TextFont& f) {
    // \plain resets the character properties, so below only those that differ from the default are
    // written.
    Put("\\plain ");
    Putf("\\f%lld ", FontNumber(f));
    // \fs counts half points: a height of 240 or -240 gives \fs24.
    Putf("\\fs%lld ", std::llabs(f.height) / 10);
    if (f.weight == 700) Put("\\b ");
    if (f.italic) Put("\\i ");
    if (f.underline) Put("\\ul ");
    if (f.strikeOut) Put("\\strike ");
    // Black and automatic text get no \cf and keep the reader's default. The lookup finds its key
    // because ColorTable listed the colors of all runs.
    if (r.color != 0 && r.color != TX_COLOR_AUTO) Putf("\\cf%lld ", colorNumber_.at(TextKey(r.color)));
    if (r.background != TX_COLOR_AUTO && r.background != TX_COLOR_NONE2)
      Putf("\\cb%lld ", colorNumber_.at(BackKey(r.background)));
    if (r.baseline > 0) Putf("\\up%lld ", r.baseline / 10);
    if (r.baseline < 0) Putf("\\dn%lld ", std::llabs(r.baseline) / 10);
  }

  void ParaFormat(const ParagraphFormat& p, long long fontHeight, bool pard) {
    // Left out inside a table, where \pard would cancel the \intbl that RowStart has written. Zero
    // values are not written below, so outside a table they rely on this reset.
    if (pard) Put("\\pard");
    switch (p.alignment & TX_ALIGN_MASK) {
      case TX_ALIGN_RIGHT: Put("\\qr "); break;
      case TX_ALIGN_CENTER: Put("\\qc "); break;
      case TX_ALIGN_JUSTIFY: Put("\\qj "); break;
    }
    if (p.firstIndent) Putf("\\fi%lld ", p.firstIndent);
    if (p.leftIndent) Putf("\\li%lld ", p.leftIndent);
    if (p.rightIndent) Putf("\\ri%lld ", p.rightIndent);
    if (p.spaceBefore) Putf("\\sb%lld ", p.spaceBefore);
    if (p.spaceAfter) Putf("\\sa%lld ", p.spaceAfter);
    // Exact spacing holds its value in the low 15 bits. Otherwise lineSpacing is a percentage of
    // the font height: 150 with a height of 240 gives \sl360.
    if (p.lineSpacing & TX_SPACING_EXACT) {
      Putf("\\sl%lld ", p.lineSpacing & 0x7FFF);
    } else {
      Putf("\\sl%lld ", p.lineSpacing * fontHeight / 100);
    }
    const uint16_t sides = p.borders & 0xF;
    if (sides == 0xF) {
      Put("\\box");
    } else {
      if (sides & TX_BORDER_LEFT) Put("\\brdrl");
      if (sides & TX_BORDER_RIGHT) Put("\\brdrr");
      if (sides & TX_BORDER_TOP) Put("\\brdrt");
      if (sides & TX_BORDER_BOTTOM) Put("\\brdrb");
    }
    if (sides) {
      Put(p.borders & TX_BORDER_DOUBLE ? "\\brdrdb" : "\\brdrs");
      if (p.borderWidth[0]) Putf("\\brdrw%lld ", p.borderWidth[0]);
      if (p.borderSpace[0]) Putf("\\brsp%lld ", p.borderSpace[0]);
    }
    // Finds the last stop that \deftab does not already imply. With a default of 720 and left
    // stops at 720, 1000, 1440 and 2160, `last` is 1, so 720 and 1000 are written and the rest
    // left to the reader. This drops the stops that MakeParagraphFormat filled in.
    int last = -1;
    for (int i = 0; i < TX_TAB_STOPS && p.tabs[i].position <= TX_TAB_END; ++i) {
      const TabStop& t = p.tabs[i];
      if (t.type != TX_TAB_LEFT || t.position % defaultTab_ != 0) last = i;
    }
    // Default stops ahead of a set one are written too, because in RTF a set stop clears the
    // default stops before it.
    for (int i = 0; i <= last; ++i) {
      const TabStop& t = p.tabs[i];
      if (t.type == TX_TAB_RIGHT) Put("\\tqr");
      if (t.type == TX_TAB_CENTER) Put("\\tqc");
      if (t.type == TX_TAB_DECIMAL) Put("\\tqdec");
      Putf("\\tx%lld ", t.position);
    }
  }

  // --- tables in the text -------------------------------------------------

  // One number of a row start: a digit d from 1 to 9, then d digits.
  static bool RowNumber(std::string_view s, size_t& i, long long& v) {
    // "41440" is read as 1440 and moves `i` by 5; zero is written "10". With nine digits at most
    // the value cannot overflow, and `i` moves only on success.
    if (i >= s.size() || s[i] < '1' || s[i] > '9') return false;
    const size_t d = size_t(s[i] - '0');
    if (d > s.size() - i - 1) return false;
    v = 0;
    for (size_t k = i + 1; k <= i + d; ++k) {
      if (s[k] < '0' || s[k] > '9') return false;
      v = v * 10 + (s[k] - '0');
    }
    i += d + 1;
    return true;
  }

  // Style 0 writes nothing; a style not listed here gets a plain single line.
  static void CellBorder(std::string& w, const char* side, long long style, long long width) {
    if (style == 0) return;
    const char* kind = style == 2   ? "\\brdrth"
                       : style == 3 ? "\\brdrdb"
                       : style == 4 ? "\\brdrdash"
                       : style == 5 ? "\\brdrdot"
                       : style == 7 ? "\\brdrhair"
                                    : "\\brdrs";
    char buf[96];
    std::snprintf(buf, sizeof(buf), "%s%s\\brdrw%lld\\brsp0", side, kind, width);
    w += buf;
  }

  // The numbers after "%RS%" in `s`; writes the row and gives the number
  // of characters used, or false (nothing written) when malformed.
  bool RowStart(std::string_view s, size_t& used) {
    // The row is gathered in `w` and put out only when all numbers were read, so a false return
    // lets the caller treat the tag as ordinary text.
    size_t i = 0;
    long long gap, height, left, cells;
    if (!RowNumber(s, i, gap) || !RowNumber(s, i, height) || !RowNumber(s, i, left) ||
        !RowNumber(s, i, cells))
      return false;
    char buf[128];
    std::snprintf(buf, sizeof(buf), "\\trowd\\trgaph%lld\\trrh%lld\\trleft%lld", gap, height, left);
    std::string w = buf;
    static const char* const kSides[4] = {"\\clbrdrl", "\\clbrdrt", "\\clbrdrr", "\\clbrdrb"};
    // Each cell has four pairs of style and width, in the order of kSides, then its right edge. A
    // borderless cell ending at 2000 reads "10" eight times and then "42000". A cell count that is
    // too large ends the loop when the numbers run out.
    for (long long c = 0; c < cells; ++c) {
      for (const char* side : kSides) {
        long long style, width;
        if (!RowNumber(s, i, style) || !RowNumber(s, i, width)) return false;
        CellBorder(w, side, style, width);
      }
      long long right;
      if (!RowNumber(s, i, right)) return false;
      std::snprintf(buf, sizeof(buf), "\\cellx%lld", right);
      w += buf;
    }
    // Marks the text that follows as cell content; the space ends the control word.
    w += "\\intbl ";
    Put(w);
    used = i;
    return true;
  }

  // --- characters -------------------------------------------------------

  void PlainByte(uint8_t b) {
    // A control word needs the space after it, which the reader swallows. Symbols such as \~ and
    // \{ end by themselves, and a space there would show up as text.
    switch (b) {
      case 9: Put("\\tab "); return;
      case 11: Put("\\line "); return;
      case 12: Put("\\page "); return;
      case 160: Put("\\~"); return;
      case '{': Put("\\{"); return;
      case '}': Put("\\}"); return;
      case '\\': Put("\\\\"); return;
    }
    // Drops, among others, the paragraph mark 10, for which the body writes \par, and character 1,
    // which stands for a picture.
    if (b < 32) return;
    if (b < 128) {
      out_.push_back(char(b));
    } else {
      Putf("\\'%02llx", b);
    }
  }

  // Writes the character at the start of `s`; gives the bytes it took.
  // Only ASCII is written as it stands: a character of a code page is
  // written as its Unicode value with a "?" for readers without Unicode,
  // whatever the code page, so readers that take another ANSI code page
  // (or none) read the same text. A byte that is no character of the code
  // page is written escaped.
  size_t Character(std::string_view s, unsigned codePage) {
    const uint8_t b = uint8_t(s[0]);
    // Byte 160 is a no-break space in code page 1252; in other code pages it may be a different
    // character or part of one, so there it is decoded.
    if (b < 128 || (b == 160 && codePage == 1252)) {
      PlainByte(b);
      return 1;
    }
    std::u16string units;
    const size_t used = DecodeChar(codePage, s, units);
    // Only this one byte is consumed, and decoding starts afresh at the next.
    if (used == 0) {
      Putf("\\'%02llx", b);
      return 1;
    }
    for (char16_t u : units) Putf("\\u%lld?", int16_t(u));  // signed, as RTF wants
    return used;
  }

  // --- pictures ---------------------------------------------------------

  bool Picture(const rtfconv::Picture& pic) {
    // All checks come before the first Put, so a false return leaves no half-written group in the
    // output.
    const std::vector<uint8_t>& d = pic.data;
    if (d.size() < sizeof(PictureHead)) return false;
    const PictureHead ph = Load<PictureHead>(d.data());
    // A nonzero uniform scale overrides the separate horizontal and vertical ones.
    const bool uniform = pic.head.uniformScale != 0;
    const long long scaleX = uniform ? pic.head.uniformScale : pic.head.scaleX;
    const long long scaleY = uniform ? pic.head.uniformScale : pic.head.scaleY;
    const long long goalW = int32_t(pic.head.goalWidth), goalH = int32_t(pic.head.goalHeight);
    long long width = goalW, height = goalH;
    const char* kind = "\\wmetafile8";
    std::string fileBytes;
    const uint8_t* bits;
    size_t count;
    // Linked picture: the name follows the head, its length given by nameLength, and the bytes
    // come from the readFile callback. Without a callback the picture is refused.
    if (ph.nameLength) {
      const size_t nameAt = sizeof(PictureHead);
      if (ph.nameLength > d.size() - nameAt || !set_.readFile) return false;
      const std::string path(reinterpret_cast<const char*>(d.data() + nameAt), ph.nameLength);
      if (!set_.readFile(path, fileBytes)) return false;
      bits = reinterpret_cast<const uint8_t*>(fileBytes.data());
      count = fileBytes.size();
    } else if (std::string_view(ph.typeName, strnlen(ph.typeName, sizeof(ph.typeName))) == "bmp") {
      // Bitmaps carry no metafile frame: their bits follow the head.
      const size_t at = sizeof(PictureHead) + 2;
      if (d.size() < at) return false;
      kind = "\\dibitmap0";
      bits = d.data() + at;
      count = d.size() - at;
    } else {
      const size_t at = sizeof(PictureHead) + 2 + sizeof(MetafileFrame);
      if (d.size() < at) return false;
      const MetafileFrame fr = Load<MetafileFrame>(d.data() + sizeof(PictureHead) + 2);
      // For a metafile \picw and \pich come from its frame; in the other two cases they repeat the
      // goal size.
      width = fr.right;
      height = fr.bottom;
      bits = d.data() + at;
      count = d.size() - at;
    }
    Put("{\\pict");
    Put(kind);
    char buf[160];
    std::snprintf(buf, sizeof(buf), "\\picw%lld\\pich%lld\\picwgoal%lld\\pichgoal%lld\\picscalex%lld\\picscaley%lld ",
                  width, height, goalW, goalH, scaleX, scaleY);
    Put(buf);
    Hex(bits, count);
    Put("}");
    return true;
  }

  // --- body -------------------------------------------------------------

  void Body() {
    for (const Block& b : layer_.blocks) BlockBody(b);
    // The last paragraph may end one past the text and so have no mark to close it. A bare "}"
    // ends its group without adding an empty paragraph.
    if (groupOpen_) Put("}");
  }

  const ParagraphFormat& FormatOf(const Block& b, const ParagraphSpan& p) const {
    // Format numbers count from 1; 0 or a number past the list ends the whole export.
    if (p.format == 0 || p.format > b.formats.size()) throw Failure{kExportFailed};
    return b.formats[p.format - 1];
  }

  // Does nothing inside a table, where paragraphs have no group of their own and BlockBody writes
  // a plain \par.
  void CloseParagraph() {
    if (groupOpen_ && !table_) {
      Put("\\par }");
      groupOpen_ = false;
    }
  }

  void BlockBody(const Block& b) {
    // Both counters only move forward and start anew in each block. The nth character 1 of the
    // block belongs to its nth object, even if an earlier picture could not be written.
    size_t para = 0, object = 0;
    const std::string_view text = b.text;
    auto current = [&]() -> const ParagraphSpan* {
      return para < b.paragraphs.size() ? &b.paragraphs[para] : nullptr;
    };
    for (const TextRun& r : b.runs) {
      // Run positions count from 1. In a text of 10 bytes a run with first 8 may have a count of 3
      // but not 4. The check comes before any use of the run, as the substr calls below rely on
      // it.
      if (r.font == 0 || r.font > b.fonts.size() || r.first == 0 ||
          size_t(r.first) + r.count - 1 > text.size())
        throw Failure{kExportFailed};
      const TextFont& font = b.fonts[r.font - 1];
      const long long fontHeight = std::llabs(font.height);
      // This run begins with the paragraph mark, so the paragraph is closed before the run's own
      // formatting is written, and `para` already names the next paragraph when the loop starts.
      if (const ParagraphSpan* p = current(); p && r.first == p->last) {
        // The paragraph mark keeps the character formatting of its own run,
        // which a reader gives it from the formatting in force at "\par".
        if (!groupOpen_ && !table_ && p->first == p->last) {
          // An empty paragraph whose group was never opened keeps its mark.
          Put("{");
          ParaFormat(FormatOf(b, *p), fontHeight, true);
          CharFormat(r, font);
          Put("\\par }");
        } else if (groupOpen_ && !table_) {
          CharFormat(r, font);
        }
        CloseParagraph();
        ++para;
      }
      CharFormat(r, font);
      const unsigned codePage = CodePageOfCharset(font.charSet ? font.charSet : 1);
      const size_t end = size_t(r.first) + r.count;
      for (size_t pos = r.first; pos < end;) {
        // Cut off at the end of the run, so a tag or multibyte character split between two runs is
        // not recognized as one.
        const std::string_view rest = text.substr(pos - 1, end - pos);
        // Start of a table. Tested ahead of the paragraph opening below, so that a paragraph
        // starting at this tag gets no group of its own.
        if (rest.starts_with("%TS%")) {
          Put("\\par\\pard");
          table_ = true;
          pos += 4;
          continue;
        }
        size_t used = 0;
        // If the numbers are malformed, the tag falls through and is written as text.
        if (rest.starts_with("%RS%") && RowStart(rest.substr(4), used)) {
          pos += 4 + used;
          continue;
        }
        const ParagraphSpan* p = current();
        // First character of a paragraph. A group still open from the previous block goes on
        // instead, without new paragraph properties.
        if (p && pos == p->first && !groupOpen_) {
          const bool opened = !table_;
          if (opened) {
            Put("{");
            groupOpen_ = true;
          }
          ParaFormat(FormatOf(b, *p), fontHeight, opened);
          // Repeated because the "}" of a paragraph closed within this run has dropped the
          // formatting written before the loop.
          CharFormat(r, font);
        }
        // Here the mark shares its run with text before it. A mark at the start of the run was
        // handled ahead of the loop, and pos > r.first keeps it from being counted twice.
        if (p && pos > r.first && pos == p->last) {
          CloseParagraph();
          ++para;
        }
        if (rest.starts_with("%CE%")) {
          Put("\\cell ");
          pos += 4;
          continue;
        }
        if (rest.starts_with("%RE%")) {
          Put("\\intbl\\row");
          pos += 4;
          continue;
        }
        // End of the table: paragraphs that start from here on get their own groups again.
        if (rest.starts_with("%TE%")) {
          Put("\\pard ");
          table_ = false;
          pos += 4;
          continue;
        }
        const uint8_t c = uint8_t(rest[0]);
        // Outside a table the mark needs no output here, since CloseParagraph has written its
        // \par.
        if (table_ && c == '\n') {
          Put("\\par ");
          ++pos;
        } else {
          pos += Character(rest, codePage);
        }
        // A picture that cannot be written is left out; the text after it stays.
        if (c == 1 && object < b.objects.size()) Picture(b.objects[object++]);
      }
    }
  }

  // The layer, the settings and the output string are only referred to and must outlive the
  // exporter.
  const TextLayer& layer_;
  const ExportSettings& set_;
  std::string& out_;
  // Family and face name; the index is the \f number.
  std::vector<std::pair<uint8_t, std::string>> fonts_;
  std::vector<uint32_t> colors_;
  // From TextKey or BackKey value to the number used by \cf and \cb.
  std::unordered_map<uint32_t, int> colorNumber_;
  long long defaultTab_ = 720;
  // True from the "{" of a paragraph until its "}".
  bool groupOpen_ = false;
  // True between the %TS% and %TE% tags.
  bool table_ = false;
};

}  // namespace

// When the writer fails midway, `out` keeps what was written so far, so only kExportOk means a
// whole document.
int ExportRtf(const uint8_t* record, size_t size, const ExportSettings& settings, std::string& out) {
  out.clear();
  try {
    TextLayer layer;
    switch (ParseTextLayer(record, size, layer)) {
      case ParseResult::BadVersion: return kExportBadVersion;
      case ParseResult::Malformed: return kExportFailed;
      case ParseResult::Ok: break;
    }
    Exporter(layer, settings, out).Run();
  } catch (const Failure& f) {
    return f.status;
  } catch (const std::bad_alloc&) {
    return kExportNoMemory;
  }
  return kExportOk;
}

}  // namespace rtfconv
