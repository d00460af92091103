// RTF reader: tokens, reader state, destinations and block assembly.
#include "codepage.h"
#include "import.h"
#include "rtf_blocks.h"
#include "rtf_scan.h"
#include "rtf_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace rtfconv {

namespace {

// Turns RTF text into finished blocks of styled text, with pictures, links and fixed objects
// beside them. ImportRtf checks the signature and runs an Importer, whose loop sends braces to the
// group stack, backslashes to the control word code, and other bytes to text or picture data.
// Formatting words change the current state st_, which "{" saves and "}" restores; Characters,
// ParagraphEnd and PlaceObject hand that state to block_ with what they add. Flush moves the block
// to the result and advances the document offset that link and section positions build on. Setting
// stop_ ends the loop early but keeps what was read.
constexpr size_t kMaxWord = 41;
// Counts the characters of a number, a minus sign included. A longer one ends the import, while a
// shorter one too large for 32 bits is clamped.
constexpr size_t kMaxArgument = 9999;
constexpr size_t kMaxChunk = 9999;
constexpr size_t kMaxTableGroup = 9999;
constexpr size_t kMaxLinkPart = 80;
constexpr size_t kMaxLinkData = 32000;
constexpr size_t kMaxPictureFile = 12;
constexpr size_t kMaxPicturePath = 127;
// Two thresholds for closing a block. Past this length it closes at the next paragraph end, so
// blocks tend to break between paragraphs; kChunkSplit is higher and breaks inside a paragraph
// that runs on too long.
constexpr size_t kParagraphSplit = 10000;
constexpr size_t kChunkSplit = 20000;
// Link types up to this value put their name into the text; higher types record a position and
// leave the text alone.
constexpr int kMaxLinkTextType = 18;
// Groups nested deeper than this do not save their state; their "}" then
// restores nothing, as when the stack cannot grow.
constexpr size_t kMaxSavedStates = 10000;

// How ReadWord treats what follows a word. Signed takes an optional minus and digits, Digits takes
// digits alone, and None takes nothing, so in "\tab5" the 5 stays in the text.
enum class Arg : uint8_t { Signed, Digits, None };

// Dispatch switches on these. Several words share Skip, which drops the rest of their group:
// headers, footers, footnotes, style sheets and the like.
enum class W : uint8_t {
  Ansi, B, Bin, Box, BrdrB, BrdrDb, BrdrL, BrdrR, BrdrT, BrdrW, BrSp, Bullet, Cb, Cell, CellX, Cf,
  ColorTbl, Deff, DefTab, DiBitmap, Dn, EmDash, EnDash, F, Fi, Field, FontTbl, Fs, I, InTbl,
  LdblQuote, Li, Line, MacPict, Page, Par, Pard, PicBmp, PicBpp, PicCropB, PicCropL, PicCropR,
  PicCropT, PicH, PicHGoal, PicScaleX, PicScaleY, Pict, PicW, PicWGoal, Plain, PmMetafile, Qc, Qj,
  Ql, Qr, RdblQuote, Ri, Row, Rtf, Sa, Sb, Sect, Skip, Sl, Strike, Sub, Super, Tab, Tqc, TqDec, Tqr,
  TrowD, Tx, TxFixedObj, TxLink, U, Uc, Ul, UlNone, Up, WbBitsPixel, WBitmap, WbmPlanes,
  WbmWidthBytes, WMetafile,
};

// A new word needs an entry at its sorted place in kWords, an id here and a case in Dispatch.
// Words without an entry are still read with a signed argument, then ignored.
struct WordEntry {
  const char* name;
  W id;
  Arg arg;
};

// Sorted by character code.
constexpr WordEntry kWords[] = {
    {"ansi", W::Ansi, Arg::Signed},
    {"b", W::B, Arg::Signed},
    {"bin", W::Bin, Arg::Signed},
    {"box", W::Box, Arg::Signed},
    {"brdrb", W::BrdrB, Arg::Signed},
    {"brdrdb", W::BrdrDb, Arg::Signed},
    {"brdrl", W::BrdrL, Arg::Signed},
    {"brdrr", W::BrdrR, Arg::Signed},
    {"brdrt", W::BrdrT, Arg::Signed},
    {"brdrw", W::BrdrW, Arg::Signed},
    {"brsp", W::BrSp, Arg::Signed},
    {"bullet", W::Bullet, Arg::None},
    {"cb", W::Cb, Arg::Signed},
    {"cell", W::Cell, Arg::None},
    {"cellx", W::CellX, Arg::Signed},
    {"cf", W::Cf, Arg::Signed},
    {"colortbl", W::ColorTbl, Arg::Signed},
    {"deff", W::Deff, Arg::Signed},
    {"deftab", W::DefTab, Arg::Signed},
    {"dibitmap", W::DiBitmap, Arg::Signed},
    {"dn", W::Dn, Arg::Signed},
    {"emdash", W::EmDash, Arg::None},
    {"endash", W::EnDash, Arg::None},
    {"f", W::F, Arg::Signed},
    {"fi", W::Fi, Arg::Signed},
    {"field", W::Field, Arg::Signed},
    {"fonttbl", W::FontTbl, Arg::Signed},
    {"footer", W::Skip, Arg::Signed},
    {"footerf", W::Skip, Arg::Signed},
    {"footerl", W::Skip, Arg::Signed},
    {"footerr", W::Skip, Arg::Signed},
    {"footnote", W::Skip, Arg::Signed},
    {"fs", W::Fs, Arg::Signed},
    {"header", W::Skip, Arg::Signed},
    {"headerf", W::Skip, Arg::Signed},
    {"headerl", W::Skip, Arg::Signed},
    {"headerr", W::Skip, Arg::Signed},
    {"i", W::I, Arg::Signed},
    {"info", W::Skip, Arg::Signed},
    {"intbl", W::InTbl, Arg::Signed},
    {"ldblquote", W::LdblQuote, Arg::None},
    {"li", W::Li, Arg::Signed},
    {"line", W::Line, Arg::None},
    {"macpict", W::MacPict, Arg::Signed},
    {"page", W::Page, Arg::None},
    {"par", W::Par, Arg::None},
    {"pard", W::Pard, Arg::Signed},
    {"picbmp", W::PicBmp, Arg::Signed},
    {"picbpp", W::PicBpp, Arg::Signed},
    {"piccropb", W::PicCropB, Arg::Signed},
    {"piccropl", W::PicCropL, Arg::Signed},
    {"piccropr", W::PicCropR, Arg::Signed},
    {"piccropt", W::PicCropT, Arg::Signed},
    {"pich", W::PicH, Arg::Signed},
    {"pichgoal", W::PicHGoal, Arg::Signed},
    {"picscalex", W::PicScaleX, Arg::Signed},
    {"picscaley", W::PicScaleY, Arg::Signed},
    {"pict", W::Pict, Arg::Signed},
    {"picw", W::PicW, Arg::Signed},
    {"picwgoal", W::PicWGoal, Arg::Signed},
    {"plain", W::Plain, Arg::Signed},
    {"pmmetafile", W::PmMetafile, Arg::Signed},
    {"qc", W::Qc, Arg::Signed},
    {"qj", W::Qj, Arg::Signed},
    {"ql", W::Ql, Arg::Signed},
    {"qr", W::Qr, Arg::Signed},
    {"rdblquote", W::RdblQuote, Arg::None},
    {"ri", W::Ri, Arg::Signed},
    {"row", W::Row, Arg::None},
    {"rtf", W::Rtf, Arg::Signed},
    {"sa", W::Sa, Arg::Signed},
    {"sb", W::Sb, Arg::Signed},
    {"sect", W::Sect, Arg::Signed},
    {"sl", W::Sl, Arg::Signed},
    {"strike", W::Strike, Arg::Signed},
    {"stylesheet", W::Skip, Arg::Signed},
    {"sub", W::Sub, Arg::Signed},
    {"super", W::Super, Arg::Signed},
    {"tab", W::Tab, Arg::None},
    {"tqc", W::Tqc, Arg::Signed},
    {"tqdec", W::TqDec, Arg::Signed},
    {"tqr", W::Tqr, Arg::Signed},
    {"trowd", W::TrowD, Arg::Signed},
    {"tx", W::Tx, Arg::Signed},
    {"txfixedobj", W::TxFixedObj, Arg::Signed},
    {"txlink", W::TxLink, Arg::Signed},
    {"u", W::U, Arg::Signed},
    {"uc", W::Uc, Arg::Digits},
    {"ul", W::Ul, Arg::Signed},
    {"ulnone", W::UlNone, Arg::Signed},
    {"up", W::Up, Arg::Signed},
    {"wbitmap", W::WBitmap, Arg::Signed},
    {"wbmbitspixel", W::WbBitsPixel, Arg::Signed},
    {"wbmplanes", W::WbmPlanes, Arg::Signed},
    {"wbmwidthbytes", W::WbmWidthBytes, Arg::Signed},
    {"wmetafile", W::WMetafile, Arg::Signed},
    {"xe", W::Skip, Arg::Signed},
};

// Binary search, so an entry out of order in kWords could be missed. Returns null for an unknown
// word.
const WordEntry* FindWord(std::string_view name) {
  auto it = std::lower_bound(std::begin(kWords), std::end(kWords), name,
                             [](const WordEntry& e, std::string_view n) { return e.name < n; });
  return it != std::end(kWords) && it->name == name ? it : nullptr;
}

enum PictureKind { kMacPict = 1, kPmMetafile = 2, kWMetafile = 3, kDiBitmap = 4, kWBitmap = 5 };

// Collected from the control words of a picture group and reset by \pict, so one picture's sizes
// do not carry over to the next.
struct PictProps {
  int32_t kind = kWBitmap;
  int32_t mapping = 0;
  int32_t bitsPerPixel = 0, planes = 0, widthBytes = 0;
  int32_t width = 0, height = 0;
  int32_t crop[4] = {0, 0, 0, 0};
  int32_t goalWidth = 0, goalHeight = 0;
  int32_t scaleX = 100, scaleY = 100;
  bool bitmap = false;
};

// What a "{" saves and its "}" brings back. The whole struct is copied per group, which is why the
// number of saved states is bounded. Tables, the tab index and the pending surrogate live in
// Importer instead and pass through group ends unchanged.
struct ReaderState {
  ParaState para;
  RunStyle style;
  int32_t cells[kReaderTabs] = {};
  int32_t cellCount = 0;
  // While set, plain bytes are picture data and text is discarded. Nothing clears it directly: the
  // "}" of the picture group does so by restoring the state from before \pict.
  bool pict = false;
  PictProps pictProps;
  int32_t fallback = 1;
};

TextFont DefaultFont() {
  TextFont f{};
  // Twips, negative as \fs stores it: -240 is 12 points, the same as \fs24.
  f.height = -240;
  f.weight = 400;
  f.quality = 2;
  f.pitchAndFamily = 0x22;
  std::strcpy(f.faceName, "Times New Roman");
  return f;
}

// Copies at most one byte less than the field holds, after clearing it, so a long name is cut and
// still ends in a zero. The low four bits, the pitch, are kept and the family is merged in: 0x22
// with family 0x10 gives 0x12.
void SetFace(TextFont& font, const FontEntry& e) {
  std::memset(font.faceName, 0, sizeof(font.faceName));
  std::memcpy(font.faceName, e.face.data(), std::min(e.face.size(), sizeof(font.faceName) - 1));
  font.pitchAndFamily = uint8_t((font.pitchAndFamily & 0x0F) | e.family);
}

// Callers compute in 64 bits and clamp here, so a huge argument such as \fs2147483647 times -10
// ends at the 32-bit limit rather than overflowing.
int32_t Saturate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Builds the record in the order head, two zero bytes, an optional metafile frame, then the
// picture bits. The two bytes sit where LinkedPicture puts its path and terminator.
Picture EmbeddedPicture(const PictProps& p, std::string_view bits) {
  const bool metafile = p.kind == kWMetafile || p.kind == kPmMetafile;
  const size_t extra = sizeof(PictureHead) + 2 + (metafile ? sizeof(MetafileFrame) : 0);
  Picture pic;
  pic.head.scaleX = uint16_t(p.scaleX);
  pic.head.scaleY = uint16_t(p.scaleY);
  pic.head.goalWidth = uint32_t(p.goalWidth);
  pic.head.goalHeight = uint32_t(p.goalHeight);
  // Counts the complete record, its own head included, and must equal the final size of pic.data.
  pic.head.dataSize = uint32_t(bits.size() + extra);
  PictureHead ph{};
  ph.tag = 'x';
  ph.dataSize = pic.head.dataSize;
  if (metafile) std::memcpy(ph.typeName, "wmf", 3);
  if (p.kind == kDiBitmap || p.kind == kWBitmap) std::memcpy(ph.typeName, "bmp", 3);
  // Growing the vector fills it with zeros, which supplies the two bytes after the head without
  // writing them.
  pic.data.resize(extra);
  std::memcpy(pic.data.data(), &ph, sizeof(ph));
  if (metafile) {
    MetafileFrame fr{};
    fr.magic = TX_METAFILE_MAGIC;
    fr.right = p.width;
    fr.bottom = p.height;
    // Picture units per inch, from the width in those units and the wanted width in twips, 1440 to
    // the inch. A width of 2540 with a goal of 1440 gives 2540. When either is zero the ratio
    // cannot be formed and 1000 is used; the 64-bit product avoids overflow.
    fr.unitsPerInch =
        p.width && p.goalWidth ? uint16_t(int64_t(p.width) * 1440 / p.goalWidth) : uint16_t(1000);
    std::memcpy(pic.data.data() + sizeof(ph) + 2, &fr, sizeof(fr));
  }
  pic.data.insert(pic.data.end(), bits.begin(), bits.end());
  return pic;
}

// Stores the path in place of picture bits. The size is head plus path plus the two zero bytes
// that close it, so an 8-byte path adds 10 bytes to the head.
Picture LinkedPicture(std::string_view path) {
  Picture pic;
  pic.head.uniformScale = 100;
  pic.head.dataSize = uint32_t(path.size() + sizeof(PictureHead) + 2);
  PictureHead ph{};
  ph.tag = 'x';
  ph.dataSize = pic.head.dataSize;
  ph.nameLength = uint16_t(path.size());
  pic.data.resize(sizeof(ph));
  std::memcpy(pic.data.data(), &ph, sizeof(ph));
  pic.data.insert(pic.data.end(), path.begin(), path.end());
  pic.data.push_back(0);
  pic.data.push_back(0);
  return pic;
}

class Importer {
 public:
  Importer(std::string_view rtf, const ImportSettings& settings, ImportResult& out)
      : sc_(rtf), set_(settings), out_(out) {
    defaultStyle_.font = DefaultFont();
    st_.style = defaultStyle_;
  }

  // One byte decides the branch. Handlers for destinations consume their group but leave its "}"
  // for this loop, so that CloseGroup restores the state in one place.
  void Run() {
    try {
      while (!stop_) {
        const int c = sc_.Get();
        if (c < 0) break;
        if (c == '{') {
          OpenGroup();
        } else if (c == '}') {
          CloseGroup();
        } else if (c == '\\') {
          // Tested before the picture branch because picture groups hold control words ahead of
          // their data.
          Backslash();
        } else if (st_.pict) {
          PictureData(c);
        } else {
          TextChunk(std::string(1, char(c)));
        }
      }
      // Also runs after stop_ was set, so the text gathered before an error or the block limit is
      // delivered too.
      Flush();
    } catch (const std::bad_alloc&) {
      // The reading ends; the blocks finished so far remain.
    }
  }

 private:
  // --- groups ---------------------------------------------------------

  void OpenGroup() {
    if (saved_.size() < kMaxSavedStates) {
      saved_.push_back(st_);
    } else {
      // Groups past the limit are just counted. They are the innermost ones, so CloseGroup must
      // use up this count before it pops a saved state, or braces and states would no longer pair.
      ++unsaved_;
    }
  }

  // A "}" with nothing saved is ignored and leaves the current state as it is.
  void CloseGroup() {
    if (unsaved_) {
      --unsaved_;
    } else if (!saved_.empty()) {
      st_ = saved_.back();
      saved_.pop_back();
    }
  }

  // Reads up to the "}" that closes the current group (left unread).
  // False at the end of the text or when more than `limit` bytes.
  bool GroupText(size_t limit, std::string* out) {
    int depth = 0;
    size_t n = 0;
    for (;;) {
      // Braces inside are counted, so "a{b}c}" yields "a{b}c" and stops at the last brace.
      const int c = sc_.Get();
      if (c < 0) return false;
      if (c == '}' && depth == 0) {
        sc_.Unget();
        return true;
      }
      if (++n > limit) return false;
      if (out) out->push_back(char(c));
      if (c == '{') {
        ++depth;
      } else if (c == '}') {
        --depth;
      } else if (c == '\\') {
        // The byte after a backslash is taken along unseen, so an escaped brace does not change
        // the depth.
        const int next = sc_.Get();
        if (next < 0) return false;
        if (out) out->push_back(char(next));
        ++n;
      }
    }
  }

  // With no limit, this fails just when the text ends before the group closes; there is then
  // nothing left to import.
  void SkipGroup() {
    if (!GroupText(SIZE_MAX, nullptr)) stop_ = true;
  }

  // --- control words and symbols ---------------------------------------

  void Backslash() {
    // The line break test comes first, since the byte returned then belongs to the next line. It
    // is put back, or a letter there would be taken for a control word.
    const int c = sc_.Get();
    if (c < 0) {
      stop_ = true;
    } else if (sc_.LineFeedBefore()) {
      // A backslash before a line break ends the paragraph.
      sc_.Unget();
      if (!st_.pict) ParagraphEnd();
    } else if (c >= 'a' && c <= 'z') {
      ControlWord(c);
    } else if (c == '\'') {
      int byte;
      if (!Escaped(byte)) return;
      // An escaped byte has no place among the hex digits of a picture, so the import ends here.
      if (st_.pict) {
        stop_ = true;
      } else {
        TextChunk(std::string(1, char(byte)));
      }
    } else {
      ControlSymbol(c);
    }
  }

  // The two hex digits after "\'"; when they are not, the symbol is ignored.
  bool Escaped(int& byte) {
    // On failure the scanner returns to just after the quote, so the bytes that were not hex
    // digits are read again as ordinary text. The quote itself stays consumed, which keeps the
    // main loop moving forward.
    const size_t at = sc_.Pos();
    const int h1 = HexValue(sc_.Get());
    const int h2 = h1 >= 0 ? HexValue(sc_.Get()) : -1;
    if (h2 < 0) {
      sc_.Seek(at);
      return false;
    }
    byte = h1 * 16 + h2;
    // Low codes are reserved, because character 1 marks an object in the text. A tab, code 9,
    // passes.
    if (byte < 9) byte = ' ';
    return true;
  }

  // The star is handled before the picture test, so an optional destination inside a picture group
  // is skipped instead of being read as data. Symbols not matched here have no effect.
  void ControlSymbol(int c) {
    if (c == '*') {
      IgnorableDestination();
      return;
    }
    if (st_.pict) return;
    if (c == '\\' || c == '{' || c == '}') {
      // Goes through Characters and not the main loop, where a brace would open or close a group.
      Characters(std::string(1, char(c)));
    } else if (c == '~') {
      Characters("\xA0");
    }
  }

  struct Word {
    std::string name;
    const WordEntry* entry = nullptr;
    bool hasArg = false;
    int32_t arg = 0;
  };

  // Reads a control word whose first letter is `first`, its argument and
  // the space that ends it. False on an over-long word or argument.
  bool ReadWord(int first, Word& w) {
    w.name.assign(1, char(first));
    bool lineEnded = false;
    for (;;) {
      const int c = sc_.Get();
      // A line break ends the word even when a letter follows on the next line.
      if (c >= 'a' && c <= 'z' && !sc_.LineFeedBefore()) {
        w.name.push_back(char(c));
        if (w.name.size() > kMaxWord) return false;
        continue;
      }
      lineEnded = sc_.LineFeedBefore();
      sc_.Unget();
      break;
    }
    w.entry = FindWord(w.name);
    const Arg kind = w.entry ? w.entry->arg : Arg::Signed;
    if (!lineEnded && kind != Arg::None) {
      const size_t at = sc_.Pos();
      int c = sc_.Get();
      const bool negative = c == '-' && kind == Arg::Signed && !sc_.LineFeedBefore();
      if (negative) c = sc_.Get();
      int64_t value = 0;
      size_t digits = 0;
      while (c >= '0' && c <= '9' && !sc_.LineFeedBefore()) {
        if (++digits + (negative ? 1 : 0) > kMaxArgument) return false;
        // Stops growing once past the 32-bit range while the remaining digits are still consumed,
        // so value cannot overflow. For 99999999999 it halts at 9999999999, which Saturate turns
        // into 2147483647.
        if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (c - '0');
        c = sc_.Get();
      }
      if (digits) {
        lineEnded = sc_.LineFeedBefore();
        sc_.Unget();
        w.hasArg = true;
        w.arg = Saturate(negative ? -value : value);
      } else {
        // No digits followed, so a minus that was read goes back and becomes text.
        sc_.Seek(at);
      }
    }
    if (!lineEnded) {
      // One space belongs to the word and is dropped; a second one is text. A space that starts
      // the next line is text as well, because the line break already ended the word.
      if (sc_.Get() != ' ' || sc_.LineFeedBefore()) sc_.Unget();
    }
    return true;
  }

  void ControlWord(int first) {
    Word w;
    if (!ReadWord(first, w)) {
      stop_ = true;
      return;
    }
    if (w.entry) Dispatch(w);
  }

  // Handles "\*". The two link and object words are understood and keep their data; for the others
  // the scanner goes back to just after the star and the group is skipped from there, so braces
  // and escapes are counted from the start.
  void IgnorableDestination() {
    const size_t at = sc_.Pos();
    if (sc_.Get() == '\\') {
      const int first = sc_.Get();
      Word w;
      if (first >= 'a' && first <= 'z') {
        if (!ReadWord(first, w)) {
          stop_ = true;
          return;
        }
        if (w.entry && w.entry->id == W::TxLink) return TextLink(w);
        if (w.entry && w.entry->id == W::TxFixedObj) return FixedObject();
      }
    }
    sc_.Seek(at);
    SkipGroup();
  }

  // Works on st_ through references, so a change lasts until the enclosing "}". Toggles such as \b
  // turn on without an argument or with a nonzero one, and off with 0.
  void Dispatch(const Word& w) {
    const int32_t n = w.arg;
    ReaderState& s = st_;
    ParaState& p = s.para;
    TextFont& font = s.style.font;
    PictProps& pict = s.pictProps;
    switch (w.entry->id) {
      // character formatting
      case W::B: font.weight = w.hasArg && n == 0 ? 400 : 700; break;
      case W::I: font.italic = !(w.hasArg && n == 0); break;
      case W::Ul: font.underline = !(w.hasArg && n == 0); break;
      case W::Strike: font.strikeOut = !(w.hasArg && n == 0); break;
      case W::UlNone: font.underline = 0; break;
      // An unknown font number leaves the current face in place. The table must have been read
      // earlier, as fonts_ is empty until then.
      case W::F:
        for (const FontEntry& e : fonts_) {
          if (e.number == n) {
            SetFace(font, e);
            break;
          }
        }
        break;
      // The argument is in half points, which are ten twips: \fs24 gives -240.
      case W::Fs: font.height = Saturate(-10 * int64_t(n)); break;
      case W::Cf: s.style.color = TableColor(n); break;
      case W::Cb: s.style.background = TableColor(n); break;
      case W::Up: s.style.baseline = w.hasArg ? Saturate(10 * int64_t(n)) : 60; break;
      case W::Dn: s.style.baseline = w.hasArg ? Saturate(-10 * int64_t(n)) : -60; break;
      // Shifts by a quarter of the font height at this moment: 240 gives 60. A later \fs does not
      // move it.
      case W::Super: s.style.baseline = Saturate(std::abs(int64_t(font.height)) / 4); break;
      case W::Sub: s.style.baseline = Saturate(-(std::abs(int64_t(font.height)) / 4)); break;
      case W::Plain: s.style = defaultStyle_; break;
      case W::U: Unicode(n); break;
      case W::Uc: s.fallback = n; break;
      // paragraph formatting
      case W::Pard:
        p = ParaState();
        // The tab index must return to zero together with the cleared tabs, or the next \tx would
        // write after empty slots.
        nextTab_ = 0;
        break;
      case W::Ql: p.alignment = 0; break;
      case W::Qr: p.alignment = TX_ALIGN_RIGHT; break;
      case W::Qc: p.alignment = TX_ALIGN_CENTER; break;
      case W::Qj: p.alignment = TX_ALIGN_JUSTIFY; break;
      case W::Li: p.leftIndent = n; break;
      case W::Ri: p.rightIndent = n; break;
      case W::Fi: p.firstIndent = n; break;
      case W::Sb: p.spaceBefore = n; break;
      case W::Sa: p.spaceAfter = n; break;
      case W::Sl:
        // The sign is dropped and the size held to 15 bits, so it cannot spill into the flag it is
        // combined with.
        p.lineSpacing = TX_SPACING_EXACT | int32_t(std::min<int64_t>(std::abs(int64_t(n)), 0x7FFF));
        break;
      case W::Box: p.borderSides = TX_BORDER_LEFT | TX_BORDER_RIGHT | TX_BORDER_TOP | TX_BORDER_BOTTOM; break;
      case W::BrdrL: p.borderSides |= TX_BORDER_LEFT; break;
      case W::BrdrR: p.borderSides |= TX_BORDER_RIGHT; break;
      case W::BrdrT: p.borderSides |= TX_BORDER_TOP; break;
      case W::BrdrB: p.borderSides |= TX_BORDER_BOTTOM; break;
      case W::BrdrDb: p.borderDouble = 1; break;
      case W::BrdrW: p.borderWidth = n; break;
      case W::BrSp: p.borderSpace = n; break;
      case W::Tx:
        // Fills the current slot, whose type an earlier \tqr, \tqc or \tqdec may have set, then
        // moves on. "\tqr\tx1440" makes one right tab at 1440. Tabs beyond the array are ignored.
        if (nextTab_ < kReaderTabs) p.tabs[nextTab_++].position = uint16_t(n);
        break;
      case W::Tqr: SetTabType(TX_TAB_RIGHT); break;
      case W::Tqc: SetTabType(TX_TAB_CENTER); break;
      case W::TqDec: SetTabType(TX_TAB_DECIMAL); break;
      // tables
      case W::TrowD: s.cellCount = 0; break;
      case W::CellX:
        if (s.cellCount < kReaderTabs) s.cells[s.cellCount++] = n;
        break;
      case W::InTbl:
        // Table rows become paragraphs with tabs: boundaries at 2000 and 4000 give two left tabs
        // there and empty slots after them. \cell then inserts a tab character and \row ends the
        // paragraph. The tab array is replaced as a whole, so earlier \tx stops are lost.
        for (int i = 0; i < kReaderTabs; ++i)
          p.tabs[i] = {TX_TAB_LEFT, i < s.cellCount ? int32_t(uint16_t(s.cells[i])) : kEmptyTab};
        break;
      case W::Cell: Characters("\t"); break;
      case W::Par:
      case W::Row:
        if (!s.pict) ParagraphEnd();
        break;
      case W::Sect:
        // Records the position where the next character will go; outside link mode section breaks
        // leave no trace.
        if (set_.linkMode) out_.sectionBreaks.push_back(HereInDocument());
        break;
      // document
      case W::Deff: defaultFontNumber_ = n; break;
      case W::DefTab: defaultTab_ = n; break;
      case W::FontTbl: FontTable(); break;
      case W::ColorTbl: ColorTable(); break;
      // pictures
      case W::Pict:
        // From here on bytes without a backslash are hex data, until the group closes.
        s.pict = true;
        pict = PictProps();
        break;
      case W::WMetafile: SetPictureKind(kWMetafile, n); break;
      case W::PmMetafile: SetPictureKind(kPmMetafile, n); break;
      case W::DiBitmap: SetPictureKind(kDiBitmap, n); break;
      case W::WBitmap: SetPictureKind(kWBitmap, n); break;
      case W::MacPict: pict.kind = kMacPict; break;
      case W::PicW: pict.width = n; break;
      case W::PicH: pict.height = n; break;
      case W::PicWGoal: pict.goalWidth = n; break;
      case W::PicHGoal: pict.goalHeight = n; break;
      case W::PicScaleX: pict.scaleX = n; break;
      case W::PicScaleY: pict.scaleY = n; break;
      case W::PicCropL: pict.crop[0] = n; break;
      case W::PicCropT: pict.crop[1] = n; break;
      case W::PicCropR: pict.crop[2] = n; break;
      case W::PicCropB: pict.crop[3] = n; break;
      case W::PicBpp:
      case W::WbBitsPixel: pict.bitsPerPixel = n; break;
      case W::WbmPlanes: pict.planes = n; break;
      case W::WbmWidthBytes: pict.widthBytes = n; break;
      case W::PicBmp: pict.bitmap = true; break;
      case W::Bin: Binary(n); break;
      // destinations
      case W::Field: Field(); break;
      case W::TxLink: TextLink(w); break;
      case W::TxFixedObj: FixedObject(); break;
      case W::Skip: SkipGroup(); break;
      // characters
      case W::Bullet: Characters("\x95"); break;
      case W::EmDash: Characters("\x97"); break;
      case W::EnDash: Characters("\x96"); break;
      case W::LdblQuote: Characters("\x93"); break;
      case W::RdblQuote: Characters("\x94"); break;
      case W::Line: Characters("\x0B"); break;
      case W::Page: Characters("\x0C"); break;
      case W::Tab: Characters("\t"); break;
      case W::Ansi:
      case W::Rtf: break;
    }
  }

  // An index the table does not hold is returned as the colour value itself, which also happens
  // while no table has been read.
  uint32_t TableColor(int32_t n) const {
    if (n >= 0 && size_t(n) < colors_.size()) return colors_[size_t(n)];
    return uint32_t(n);
  }

  // Applies to the slot that the next \tx will fill, so the type word has to precede its position.
  void SetTabType(int32_t type) {
    if (nextTab_ < kReaderTabs) st_.para.tabs[nextTab_].type = type;
  }

  void SetPictureKind(int32_t kind, int32_t mapping) {
    st_.pictProps.kind = kind;
    st_.pictProps.mapping = mapping;
  }

  // --- Unicode ----------------------------------------------------------

  void Unicode(int32_t n) {
    if (st_.pict) return;
    if (n < -32768 || n > 65535) return;
    const char16_t unit = char16_t(n < 0 ? n + 65536 : n);
    char32_t ch = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
      // Half a character cannot be encoded, so it waits for its partner. Its fallback is skipped
      // now, as it stands between the two halves.
      highSurrogate_ = unit;
      SkipFallback();
      return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
      if (!highSurrogate_) return;
      // 0xD83D with 0xDE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
      ch = 0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    highSurrogate_ = 0;
    const uint8_t charset = CharsetOfChar(ch);
    std::string bytes;
    if (!EncodeChar(CodePageOfCharset(charset), ch, bytes)) return;  // the fallback stays
    // The character's run takes the character set that holds it; the font
    // keeps its own, so bytes after it are read as before.
    const uint8_t own = st_.style.font.charSet;
    // Characters takes its style from st_, so the character set has to be switched before the call
    // and put back after it.
    st_.style.font.charSet = charset;
    Characters(bytes);
    st_.style.font.charSet = own;
    SkipFallback();
  }

  // Skips the fallback characters after a Unicode character: plain or
  // escaped characters and control symbols count one each.
  void SkipFallback() {
    for (int32_t left = st_.fallback; left > 0; --left) {
      // Remembered so that a brace or control word can be put back: it ends the fallback early and
      // must still be acted on by the main loop.
      const size_t at = sc_.Pos();
      const int c = sc_.Get();
      if (c < 0) return;
      if (c == '{' || c == '}') {
        sc_.Seek(at);
        return;
      }
      if (c != '\\') continue;
      const int next = sc_.Get();
      if (next < 0) return;
      // A backslash before a line break is a paragraph end and not a fallback character, so it is
      // left unread.
      if ((next >= 'a' && next <= 'z') || sc_.LineFeedBefore()) {
        sc_.Seek(at);
        return;
      }
      int byte;
      // Called for its effect on the scanner: \'e9 counts as one character and its two digits go
      // with it.
      if (next == '\'') Escaped(byte);
    }
  }

  // --- text -------------------------------------------------------------

  // A chunk of text: up to the next "{", "}" or control word.
  void TextChunk(std::string chunk) {
    bool full = false;
    for (;;) {
      if (chunk.size() >= kMaxChunk) {
        full = true;
        break;
      }
      const size_t at = sc_.Pos();
      const int c = sc_.Get();
      if (c < 0) {
        // The chunk is still added below; the flag ends the main loop afterwards.
        stop_ = true;
        break;
      }
      if (c == '{' || c == '}') {
        sc_.Seek(at);
        break;
      }
      if (c == '\\') {
        int byte;
        // Hex escapes are joined to the chunk so that text in another character set stays in one
        // piece. For anything else the scanner returns to the backslash, and Backslash handles it.
        if (sc_.Get() == '\'' && !sc_.LineFeedBefore() && Escaped(byte)) {
          chunk.push_back(char(byte));
          continue;
        }
        sc_.Seek(at);
        break;
      }
      chunk.push_back(char(c));
    }
    Characters(std::move(chunk));
    // A chunk that reached its limit closes the block even when the block itself is short of its
    // threshold.
    if (full || block_.Length() > kChunkSplit) Flush();
  }

  // The link number is not part of the reader state; it is passed per call, and 0 means no link.
  RunStyle CurrentStyle(uint16_t link = 0) const {
    RunStyle style = st_.style;
    style.link = link;
    return style;
  }

  // Appends text. Bytes below 9 become spaces: a character 1 in the text
  // stands for an object, and only pictures place one.
  void Characters(std::string bytes, uint16_t link = 0) {
    if (st_.pict || bytes.empty()) return;
    for (char& b : bytes)
      if (uint8_t(b) < 9) b = ' ';
    if (!block_.Fits(bytes.size())) Flush();
    block_.Append(bytes, CurrentStyle(link), st_.para);
  }

  // The paragraph takes the formatting in force at its end, so words such as \qc count even when
  // they come after the text.
  void ParagraphEnd() {
    if (!block_.Fits(1)) Flush();
    block_.EndParagraph(CurrentStyle(), st_.para);
    if (block_.Length() > kParagraphSplit) Flush();
  }

  void PlaceObject(Picture pic) {
    if (!block_.Fits(1)) Flush();
    block_.AddObject(std::move(pic), CurrentStyle(), st_.para);
  }

  // Counts from 1: with 100 characters flushed and 20 in the open block, the result is 121.
  uint32_t HereInDocument() const { return uint32_t(documentOffset_ + block_.Length() + 1); }

  // An empty block is not emitted, so calling this twice in a row is harmless.
  void Flush() {
    if (block_.Empty()) return;
    Block b = block_.Finish(st_.para, defaultTab_);
    if (set_.linkMode) {
      for (const TextRun& r : b.runs) {
        // Runs with a background of 0 or the automatic colour count as having none and are left
        // out.
        if (r.background == 0 || r.background == TX_COLOR_AUTO) continue;
        // Needs the offset from before this block is added, so the offset moves on after the loop.
        // With offset 100, a run at 5 of 10 characters is stored as 105 and 115.
        const uint32_t first = uint32_t(documentOffset_ + r.first);
        out_.backgroundRanges.emplace_back(first, first + r.count);
      }
    }
    documentOffset_ += b.text.size();
    out_.layer.blocks.push_back(std::move(b));
    if (out_.layer.blocks.size() >= set_.maxBlocks) stop_ = true;
  }

  // --- tables -----------------------------------------------------------

  void FontTable() {
    std::string group;
    if (!GroupText(kMaxTableGroup, &group)) {
      stop_ = true;
      return;
    }
    const FontTableEnd end = ParseFontTable(group, fonts_);
    // A malformed table leaves the faces alone, but the import goes on.
    if (end == FontTableEnd::Malformed) return;
    for (const FontEntry& e : fonts_) {
      if (e.number != defaultFontNumber_) continue;
      SetFace(defaultStyle_.font, e);
      SetFace(st_.style.font, e);
      // Enclosing groups saved their state before the table was read. Without this, the "}" of the
      // table would bring back the old face.
      for (ReaderState& saved : saved_) SetFace(saved.style.font, e);
      break;
    }
  }

  void ColorTable() {
    std::string group;
    // The limit guards against a table whose closing brace is missing and would swallow the
    // document.
    if (!GroupText(kMaxTableGroup, &group)) {
      stop_ = true;
      return;
    }
    ParseColorTable(group, colors_);
  }

  // --- pictures and objects ---------------------------------------------

  // Pairs of hex digits up to the "}" of the group (left unread).
  bool HexData(int first, std::string& out) {
    // Holds the first digit of a pair, or -1 between pairs. A "}" that arrives with a digit
    // pending means an odd count and fails; "4a6F}" gives the two bytes 0x4A and 0x6F.
    int high = -1;
    for (int c = first;; c = sc_.Get()) {
      if (c == '}') {
        sc_.Unget();
        return high < 0;
      }
      const int v = HexValue(c);
      // Anything but a hex digit fails, including the end of the text or a control word after the
      // data has begun.
      if (v < 0) return false;
      if (high < 0) {
        high = v;
      } else {
        out.push_back(char(high * 16 + v));
        high = -1;
      }
    }
  }

  // The first digit was consumed by the main loop, so it is handed on to HexData.
  void PictureData(int first) {
    std::string bits;
    if (!HexData(first, bits)) {
      stop_ = true;
      return;
    }
    PlaceObject(EmbeddedPicture(st_.pictProps, bits));
  }

  // Takes the n bytes as they are, so braces and backslashes among them have no meaning. Outside a
  // picture they are passed over; a negative count or too few bytes ends the import.
  void Binary(int32_t n) {
    std::string_view bytes;
    if (n < 0 || !sc_.TakeRaw(size_t(n), bytes)) {
      stop_ = true;
      return;
    }
    if (st_.pict) PlaceObject(EmbeddedPicture(st_.pictProps, bytes));
  }

  // Reads the entire group, the stored field result included, so none of it reaches the text. What
  // can come out is a linked picture; other fields vanish.
  void Field() {
    std::string group;
    if (!GroupText(SIZE_MAX, &group)) {
      stop_ = true;
      return;
    }
    std::string name;
    if (!FindIncludePicture(group, name)) return;
    std::string path;
    switch (PicturePath(name, path)) {
      case PathCheck::Ok: PlaceObject(LinkedPicture(path)); break;
      case PathCheck::Refused: break;
      case PathCheck::TooLong: stop_ = true; break;
    }
  }

  // Refused drops this picture and reading goes on, while TooLong ends the import.
  enum class PathCheck { Ok, Refused, TooLong };

  // A linked picture is looked for only inside the folder given: its file
  // name is joined to the folder, and names that leave it are refused.
  PathCheck PicturePath(std::string_view name, std::string& path) const {
    const std::string& folder = set_.pictureFolder;
    if (folder.empty()) return PathCheck::Refused;
    // Keeps what follows the last separator or drive colon, so "C:\pics\logo.bmp" becomes
    // "logo.bmp". With the folder "D:\img" the result is "D:/img/logo.bmp".
    const size_t cut = name.find_last_of("\\/:");
    const std::string_view file = cut == std::string_view::npos ? name : name.substr(cut + 1);
    if (file == "." || file == "..") return PathCheck::Refused;
    // An empty name, from a path that ends in a separator, is answered like one that is too long.
    if (file.empty() || file.size() > kMaxPictureFile) return PathCheck::TooLong;
    path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.back() != '/') path.push_back('/');
    path.append(file);
    return path.size() > kMaxPicturePath ? PathCheck::TooLong : PathCheck::Ok;
  }

  // Fixed objects go to the layer's own list and take no place in the text. A group without digits
  // yields no bytes and adds nothing.
  void FixedObject() {
    std::string bytes;
    const int first = sc_.Get();
    if (!HexData(first, bytes)) {
      stop_ = true;
      return;
    }
    // A record whose length field does not match its bytes is dropped.
    if (!bytes.empty() &&
        FixedObjectLength(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) == bytes.size())
      out_.layer.fixedObjects.push_back(std::move(bytes));
  }

  // --- links ------------------------------------------------------------

  // One character of a link's number, name or data: escapes are decoded.
  // -1 at the end of the text or at a "{"; -2 at a "}" (left unread).
  int LinkChar() {
    const size_t at = sc_.Pos();
    const int c = sc_.Get();
    if (c == '}') {
      sc_.Seek(at);
      return -2;
    }
    if (c < 0 || c == '{') return -1;
    if (c != '\\') return c;
    const int next = sc_.Get();
    if (next == '\\' || next == '{' || next == '}') return next;
    int byte;
    if (next == '\'' && Escaped(byte)) return byte;
    // Other escapes, control words among them, are not allowed inside a link and make the caller
    // fail.
    return -1;
  }

  // Text up to "#" (read) or, with `untilClose`, up to the "}" (unread).
  bool LinkPart(std::string& out, size_t limit, bool untilClose) {
    for (;;) {
      const int c = LinkChar();
      // A closing brace is right for the last part, the data, and an error in the number or name,
      // which need their "#".
      if (c == -2) return untilClose;
      if (c < 0) return false;
      if (c == '#' && !untilClose) return true;
      out.push_back(char(c));
      // Fails on reaching the limit, so a part holds at most one character less: 79 for a number
      // or name. The data caller passes one more than its maximum so that the full 32000 fit.
      if (out.size() >= limit) return false;
    }
  }

  // Accepts the type as the word's argument or as text, then name and data: "\txlink5#name#data}".
  // In the first form the "#" must follow directly.
  void TextLink(const Word& w) {
    int64_t type = w.arg;
    std::string number, name, data;
    if (w.hasArg) {
      if (LinkChar() != '#') {
        stop_ = true;
        return;
      }
    } else {
      if (!LinkPart(number, kMaxLinkPart, false)) {
        stop_ = true;
        return;
      }
      const size_t digitsAt = number.find_first_not_of(' ');
      const bool negative = digitsAt != std::string::npos && number[digitsAt] == '-';
      type = 0;
      for (size_t i = digitsAt + (negative ? 1 : 0); digitsAt != std::string::npos && i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9') break;
        // The cap keeps a long row of digits from overflowing.
        type = std::min<int64_t>(type * 10 + (number[i] - '0'), 1 << 20);
      }
      if (negative) type = -type;
    }
    if (!LinkPart(name, kMaxLinkPart, false) || !LinkPart(data, kMaxLinkData + 1, true)) {
      stop_ = true;
      return;
    }
    if (type <= kMaxLinkTextType) {
      // The name is visible text, so it is inserted even outside link mode, but then without a
      // number and with its data dropped.
      const uint16_t link = set_.linkMode ? linkCounter_ : 0;
      Characters(name, link);
      if (set_.linkMode) {
        out_.textLinks.push_back({uint16_t(type), 0, std::move(data)});
        // Advances together with textLinks, so the run with link number 1 belongs to the first
        // entry, number 2 to the second.
        ++linkCounter_;
      }
    } else if (set_.linkMode) {
      // The name is not used here; the link is tied to the place where the next character goes.
      out_.placedLinks.push_back({uint16_t(type), HereInDocument(), std::move(data)});
    }
  }

  Scanner sc_;
  // Settings and result are held by reference and must outlive the importer.
  const ImportSettings& set_;
  ImportResult& out_;
  ReaderState st_;
  std::vector<ReaderState> saved_;
  size_t unsaved_ = 0;
  // What \plain returns to. FontTable changes its face once the default font is known.
  RunStyle defaultStyle_;
  std::vector<FontEntry> fonts_;
  std::vector<uint32_t> colors_;
  int32_t defaultFontNumber_ = -1;
  // Twips, so half an inch until \deftab says otherwise; it is handed over when a block is
  // finished.
  int32_t defaultTab_ = 720;
  int nextTab_ = 0;
  uint16_t linkCounter_ = 1;
  char16_t highSurrogate_ = 0;
  // Characters in the blocks already handed over; the open block is not included.
  uint64_t documentOffset_ = 0;
  BlockBuilder block_;
  // Checked once per round of the main loop, so the handler that sets it still finishes its own
  // work.
  bool stop_ = false;
};

}  // namespace

// Cuts off whatever trails the last brace: "{a}xy" gives 3. Zero means there is no brace at all.
size_t RtfExtent(std::string_view text) {
  const size_t last = text.rfind('}');
  return last == std::string_view::npos ? 0 : last + 1;
}

// The result is cleared first, so a refused text leaves it empty. kImportOk says that reading took
// place, not that it reached the end: a malformed part stops it and the blocks before it are kept.
int ImportRtf(std::string_view rtf, const ImportSettings& settings, ImportResult& out) {
  out = ImportResult{};
  const size_t end = RtfExtent(rtf);
  if (end == 0 || rtf.substr(0, 5) != "{\\rtf") return kImportNotRtf;
  try {
    Importer importer(rtf.substr(0, end), settings, out);
    importer.Run();
  } catch (const std::bad_alloc&) {
    // Run deals with running out of memory by itself, so this covers setting up the importer.
    return kImportNoMemory;
  }
  return kImportOk;
}

}  // namespace rtfconv
