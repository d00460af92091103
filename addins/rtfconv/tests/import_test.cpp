/*
 * Imports small RTF documents and checks the status, the text, the parsed text layer and the
 * extended data that come back. Most tests are tables of bodies: Doc wraps a body into a document,
 * Import reads it, and the result is compared with the case. In the formatting tables the expected
 * value starts as DefaultFont or DefaultFormat, and a case's lambda changes just the fields its
 * control words should change, so an unwanted side effect fails too. StyleOf and FormatOf then
 * find the run or paragraph of a marker character, usually X. Positions and list indexes in the
 * records count from 1, while the strings and vectors here count from 0.
 */
#include "helpers.h"

#include <baseio.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

using namespace rtftest;
using rtfconv::Block;

namespace {

// The blank after \rtf1 ends that control word and is not text, so a body may start with a letter
// or digit without being read as part of it.
std::string Doc(std::string_view body) { return "{\\rtf1 " + std::string(body) + "}"; }

// The font expected where no table entry applies. Its 0x22 differs from the 0x12 of a \froman
// table entry, so the tests can tell this font from a table's own "Times New Roman".
TextFont DefaultFont() {
  TextFont f = Font("Times New Roman", 0x22);
  f.quality = 2;
  return f;
}

void ExpectSameFont(const TextFont& a, const TextFont& b) {
  // The unary plus passes a promoted copy, so gtest binds no reference to the field itself and
  // prints byte-sized fields as numbers, not as characters.
  EXPECT_EQ(+a.height, +b.height);
  EXPECT_EQ(+a.weight, +b.weight);
  EXPECT_EQ(+a.italic, +b.italic);
  EXPECT_EQ(+a.underline, +b.underline);
  EXPECT_EQ(+a.strikeOut, +b.strikeOut);
  EXPECT_EQ(+a.charSet, +b.charSet);
  EXPECT_EQ(+a.quality, +b.quality);
  EXPECT_EQ(+a.pitchAndFamily, +b.pitchAndFamily);
  EXPECT_STREQ(a.faceName, b.faceName);
}

// The default paragraph format: stops every 720 twips.
ParagraphFormat DefaultFormat() { return PlainFormat(); }

void ExpectSameFormat(const ParagraphFormat& a, const ParagraphFormat& b) {
  // Compares the bytes of the whole structure, so tab entries beyond the ones set and their zero
  // bytes count as well. The message shows a few fields only; if those agree, the difference lies
  // in another one.
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a))) << "alignment " << a.alignment << "/" << b.alignment
                                               << " spacing " << a.lineSpacing << "/" << b.lineSpacing
                                               << " borders " << a.borders << "/" << b.borders
                                               << " tab0 " << a.tabs[0].position << "/" << b.tabs[0].position;
}

// Where character `c` first appears: its run and font.
std::pair<TextRun, TextFont> StyleOf(const Imported& r, char c) {
  // The pair is returned by value, so callers may pass a temporary Imported. The first block
  // holding the character decides, hence a marker must not occur earlier in a case's text.
  for (const Block& b : r.layer.blocks) {
    const size_t at = b.text.find(c);
    if (at == std::string::npos) continue;
    // A run covers first up to, but not including, first + count. In "ANameBCDE" the N is at index
    // 1, so position 2, and a run with first 2 and count 4 holds positions 2 to 5.
    for (const TextRun& run : b.runs)
      if (at + 1 >= run.first && at + 1 < size_t(run.first) + run.count) return {run, b.fonts[run.font - 1]};
  }
  // The failure is recorded without leaving the test, and the caller goes on with a zeroed run and
  // font.
  ADD_FAILURE() << "no run holds " << c;
  return {};
}

ParagraphFormat FormatOf(const Imported& r, char c) {
  for (const Block& b : r.layer.blocks) {
    const size_t at = b.text.find(c);
    if (at == std::string::npos) continue;
    // Unlike a run, a paragraph span names its last position, so the upper comparison includes it.
    for (const ParagraphSpan& p : b.paragraphs)
      if (at + 1 >= p.first && at + 1 <= p.last) return b.formats[p.format - 1];
  }
  ADD_FAILURE() << "no paragraph holds " << c;
  return {};
}

// Pins the smallest record: one block, one run, one font, one paragraph and one format.
TEST(Import, FiveLetterDocument) {
  const Imported r = Import("{\\rtf1 Hello}");
  ASSERT_EQ(r.status, TX_OK);
  TextLayerHeader h;
  std::memcpy(&h, r.record.data(), sizeof(h));
  EXPECT_EQ(+h.version, TX_FORMAT_VERSION);
  EXPECT_EQ(+h.blockCount, 1);
  EXPECT_EQ(+h.firstBlock, 14u);
  EXPECT_EQ(+h.fixedCount, 0);
  // With no fixed objects, their offset is the end of the record.
  EXPECT_EQ(+h.firstFixed, r.record.size());

  ASSERT_EQ(r.layer.blocks.size(), 1u);
  const Block& b = r.layer.blocks[0];
  EXPECT_EQ(b.text, "Hello");
  ASSERT_EQ(b.runs.size(), 1u);
  EXPECT_EQ(+b.runs[0].font, 1);
  EXPECT_EQ(+b.runs[0].first, 1);
  EXPECT_EQ(+b.runs[0].count, 5);
  EXPECT_EQ(+b.runs[0].color, TX_COLOR_AUTO);
  EXPECT_EQ(+b.runs[0].background, TX_COLOR_AUTO);
  ASSERT_EQ(b.fonts.size(), 1u);
  ExpectSameFont(b.fonts[0], DefaultFont());
  ASSERT_EQ(b.paragraphs.size(), 1u);
  EXPECT_EQ(+b.paragraphs[0].format, 1);
  EXPECT_EQ(+b.paragraphs[0].first, 1);
  // The last paragraph reaches one position past the text, 5 + 1 = 6, although the document has no
  // \par.
  EXPECT_EQ(+b.paragraphs[0].last, 6);
  ASSERT_EQ(b.formats.size(), 1u);
  ExpectSameFormat(b.formats[0], DefaultFormat());
}

TEST(Import, Statuses) {
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(arrow);
  EXPECT_EQ(Import("{\\rtf1 x}").status, TX_OK);
  EXPECT_EQ(GetCursor(), arrow);  // the wait cursor of the call is gone again
  EXPECT_EQ(Import("Hello").status, TX_NOT_RTF);
  EXPECT_EQ(Import("{\\rtf1 no closing brace").status, TX_NOT_RTF);
  EXPECT_EQ(Import("{\\rt1 x}").status, TX_NOT_RTF);
  // The options carry their own version, and a wrong one is refused even though the document is
  // good.
  ImportOptions o = Options();
  o.version = 429;
  EXPECT_EQ(Import("{\\rtf1 x}", &o).status, TX_BAD_VERSION);
  o = Options(2);
  EXPECT_EQ(Import("{\\rtf1 x}", &o).status, TX_FAILED);

  HGLOBAL in = MakeBlock("{\\rtf1 x}");
  // TX_Import takes the format version through the layer handle: the variable holds a plain number
  // on entry and the new block's handle after success. It must be set again before another call.
  HGLOBAL layer = reinterpret_cast<HGLOBAL>(uintptr_t(429));
  EXPECT_EQ(TX_Import(in, 0, &layer), TX_BAD_VERSION);
  o = Options(1);
  layer = nullptr;
  EXPECT_EQ(TX_ImportEx(in, 0, &layer, &o, nullptr), TX_FAILED);  // link mode needs the data handle
  EXPECT_EQ(layer, nullptr);
  // The block still belongs to the caller after a failed import; the same one served both calls
  // above.
  GlobalFree(in);
}

TEST(Import, FromFileAndBlockTail) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading. Binary mode keeps the bytes as written.
  std::ofstream("doc.rtf", std::ios::binary) << "{\\rtf1 From file\\par}";
  int file = 0;
  ASSERT_TRUE(PanOpenFile("doc.rtf", &file, PAN_OPEN_READ));
  HGLOBAL layer = reinterpret_cast<HGLOBAL>(uintptr_t(TX_FORMAT_VERSION));
  // With a null block the input comes from the file handle, which the test opens and closes
  // itself.
  ASSERT_EQ(TX_Import(nullptr, file, &layer), TX_OK);
  PanCloseFile(file);
  const std::string record = BlockBytes(layer);
  rtfconv::TextLayer parsed;
  ASSERT_EQ(rtfconv::ParseTextLayer(reinterpret_cast<const uint8_t*>(record.data()), record.size(), parsed),
            rtfconv::ParseResult::Ok);
  EXPECT_EQ(parsed.blocks.at(0).text, "From file\n");

  layer = reinterpret_cast<HGLOBAL>(uintptr_t(TX_FORMAT_VERSION));
  // With no block and a number that is not an open file, there is nothing to read, which is a
  // status of its own.
  EXPECT_EQ(TX_Import(nullptr, 4711, &layer), TX_NO_INPUT);

  // Only the bytes after the last "}" of a block are touched.
  HGLOBAL in = MakeBlock("{\\rtf1 a}tail");
  layer = reinterpret_cast<HGLOBAL>(uintptr_t(TX_FORMAT_VERSION));
  ASSERT_EQ(TX_Import(in, 0, &layer), TX_OK);
  GlobalFree(layer);
  // The document takes 9 bytes, the 4 bytes of "tail" have become zero and one more zero follows,
  // 14 in all. The length is given because the literal holds zeros, at which a plain conversion
  // would stop.
  EXPECT_EQ(BlockBytes(in), std::string("{\\rtf1 a}\0\0\0\0\0", 14));
}

TEST(Import, TextOfWordsSymbolsAndDestinations) {
  struct Case {
    const char* body;
    std::string text;
  };
  const Case cases[] = {
      {"\\bullet\\emdash\\endash\\ldblquote\\rdblquote", "\x95\x97\x96\x93\x94"},
      {"a\\line b\\page c\\tab d\\~e\\-f\\_g", "a\x0b" "b\x0c" "c\td\xa0" "efg"},
      {"\\{\\}\\\\", "{}\\"},
      {"\\'41\\'E9\\'01", "A\xe9 "},
      {"\\\\'41", "\\'41"},
      {"a{\\*\\unknownword hidden {nested}}b", "ab"},
      {"a{\\unknownword shown}b", "ashownb"},
      {"{\\header h}{\\footer f}{\\info{\\title t}}{\\stylesheet{\\s1 Normal;}}x", "x"},
      {"x\\par y", "x\ny"},
      {"x\\par5y", "x\n5y"},
      {"a\r\nb\\pa\nr", "abr"},
      {"a\\\nb", "a\nb"},
      {"\\b0Bold \\fs24  two", "Bold  two"},
      {"\\u8364?x", "\x80x"},
      {"\\uc2\\u8364\\'80\\'80x", "\x80x"},
      {"\\u-10179?\\u-8704?", "?"},  // no code page holds the character: its fallback stays
      {"\\u99999?", "?"},
      {"\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row", "A\tB\t\n"},
      {"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}y", "y"},
      // Only pictures place a character 1 in the text.
      {"a\x01" "b{\\*\\txlink 5#N\x02" "m#d}", "a bN m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Imported r = Import(Doc(c.body));
    ASSERT_EQ(r.status, TX_OK);
    EXPECT_EQ(r.Text(), c.text);
  }
  // Text after the closing brace of the document is not read.
  EXPECT_EQ(Import("{\\rtf1 a}b").Text(), "a");
}

TEST(Import, CharacterFormatting) {
  // Color 0 is the empty entry before the first semicolon, 1 is red and 2 is blue.
  const std::string tables =
      "{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
  struct Case {
    const char* body;
    std::function<void(TextFont&, TextRun&)> change;
  };
  const Case cases[] = {
      {"\\b X", [](TextFont& f, TextRun&) { f.weight = 700; }},
      {"\\b\\b0 X", [](TextFont&, TextRun&) {}},
      {"\\i\\ul\\strike X", [](TextFont& f, TextRun&) { f.italic = f.underline = f.strikeOut = 1; }},
      {"\\ul\\ulnone\\i1\\i0 X", [](TextFont&, TextRun&) {}},
      {"\\fs36 X", [](TextFont& f, TextRun&) { f.height = -360; }},
      {"\\f1 X", [](TextFont& f, TextRun&) { std::strcpy(f.faceName, "Arial"); }},
      {"\\f0 X", [](TextFont& f, TextRun&) { f.pitchAndFamily = 0x12; }},
      {"\\f9 X", [](TextFont&, TextRun&) {}},
      {"\\cf1\\cb2 X", [](TextFont&, TextRun& r) { r.color = 0xFF, r.background = 0xFF0000; }},
      {"\\cf0 X", [](TextFont&, TextRun& r) { r.color = 0; }},
      {"\\cf7 X", [](TextFont&, TextRun& r) { r.color = 7; }},
      {"\\up4 X", [](TextFont&, TextRun& r) { r.baseline = 40; }},
      {"\\up X", [](TextFont&, TextRun& r) { r.baseline = 60; }},
      {"\\dn X", [](TextFont&, TextRun& r) { r.baseline = -60; }},
      {"\\dn2 X", [](TextFont&, TextRun& r) { r.baseline = -20; }},
      {"\\super X", [](TextFont&, TextRun& r) { r.baseline = 60; }},
      {"\\fs48\\sub X", [](TextFont& f, TextRun& r) { f.height = -480, r.baseline = -120; }},
      {"\\b\\i\\cf1\\up2\\f1\\plain X", [](TextFont&, TextRun&) {}},
      {"{\\b\\cf1 a}X", [](TextFont&, TextRun&) {}},
      // A Unicode character does not change the character set of the text after it.
      {"\\u1046?X", [](TextFont&, TextRun&) {}},
      {"\\fs99999999999999999999 X", [](TextFont& f, TextRun&) { f.height = INT32_MIN; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Imported r = Import(Doc(tables + c.body));
    ASSERT_EQ(r.status, TX_OK);
    TextFont font = DefaultFont();
    TextRun run{};
    // Automatic is a value of its own, different from the 0 that \cf0 sets.
    run.color = run.background = TX_COLOR_AUTO;
    c.change(font, run);
    const auto [gotRun, gotFont] = StyleOf(r, 'X');
    ExpectSameFont(gotFont, font);
    EXPECT_EQ(+gotRun.color, +run.color);
    EXPECT_EQ(+gotRun.background, +run.background);
    EXPECT_EQ(+gotRun.baseline, +run.baseline);
    EXPECT_EQ(+gotRun.link, 0);
  }
}

TEST(Import, UnicodeTakesTheCodePageOfItsCharacterSet) {
  const Imported euro = Import(Doc("\\u8364?"));
  EXPECT_EQ(euro.Text(), "\x80");
  EXPECT_EQ(euro.layer.blocks.at(0).fonts.at(0).charSet, PAN_ANSI_CHARSET);
  const Imported cyrillic = Import(Doc("\\u1046?"));
  EXPECT_EQ(cyrillic.Text(), "\xC6");  // code page 1251
  const Imported kanji = Import(Doc("\\u-26196?"));  // U+99AC, signed as RTF writes it
  // One character takes two bytes here, so positions and run counts are in bytes, not characters.
  EXPECT_EQ(kanji.Text(), "\x94\x6E");  // code page 932
  EXPECT_EQ(kanji.layer.blocks.at(0).fonts.at(0).charSet, PAN_SHIFTJIS_CHARSET);
  // Both spellings name the same character: 65536 - 26196 = 39340 = 0x99AC.
  EXPECT_EQ(Import(Doc("\\u39340?")).Text(), "\x94\x6E");  // the unsigned form is read too
}

TEST(Import, BytesAfterUnicodeKeepTheFontsCharacterSet) {
  struct Case {
    const char* body;
    const char* utf8;  // the text read, each run in its own character set
  };
  const Case cases[] = {
      {"\\u1046?caf\\'e9 \\'80 na\\'efve", "Жcafé € naïve"},
      {"\\u-26196?caf\\'e9 \\u1046?\\'80", "馬café Ж€"},
      {"caf\\'e9 \\u-10916?\\'80 \\u8364?na\\'efve", "café 한€ €naïve"},
      {"{\\u1046?}\\'e9", "Жé"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Imported r = Import(Doc(c.body));
    ASSERT_EQ(r.status, TX_OK);
    EXPECT_EQ(r.Utf8(), c.utf8);
  }
  // The Unicode character's run has its own character set; the bytes after
  // it are in the font's.
  const Imported r = Import(Doc("\\u1046?\\'e9"));
  const Block& b = r.layer.blocks.at(0);
  ASSERT_EQ(b.runs.size(), 2u);
  EXPECT_EQ(b.fonts.at(b.runs[0].font - 1).charSet, PAN_RUSSIAN_CHARSET);
  EXPECT_EQ(b.fonts.at(b.runs[1].font - 1).charSet, PAN_ANSI_CHARSET);
}

TEST(Import, ParagraphFormatting) {
  struct Case {
    const char* body;
    std::function<void(ParagraphFormat&)> change;
  };
  // Writes the listed stops and fills the rest of the 14 entries with left stops, starting at next
  // and spaced by width. The entries must all be filled because ExpectSameFormat compares the
  // whole structure.
  auto stops = [](ParagraphFormat& f, std::initializer_list<std::pair<int, int>> list, int next, int width) {
    int i = 0;
    for (auto [type, pos] : list) f.tabs[i++] = {uint8_t(type), 0, uint16_t(pos)};
    for (; i < 14; ++i, next += width) f.tabs[i] = {TX_TAB_LEFT, 0, uint16_t(next)};
  };
  // Stop types are 1 for a plain \tx, 2 for \tqr, 3 for \tqc and 4 for \tqdec. Default stops go on
  // at the first multiple of 720 past the last explicit one: after 3100 that is 5 * 720 = 3600,
  // after 2500 it is 2880. The cell edges of a table row become left stops. A negative \sl is
  // stored as its absolute value with the top bit set. Borders named without a style come out
  // single.
  const Case cases[] = {
      {"\\qc X", [](ParagraphFormat& f) { f.alignment = TX_ALIGN_CENTER; }},
      {"\\qr X", [](ParagraphFormat& f) { f.alignment = TX_ALIGN_RIGHT; }},
      {"\\qj X", [](ParagraphFormat& f) { f.alignment = TX_ALIGN_JUSTIFY; }},
      {"\\qc\\ql X", [](ParagraphFormat&) {}},
      {"\\li720\\ri360\\fi-360\\sb120\\sa240 X",
       [](ParagraphFormat& f) { f.leftIndent = 720, f.rightIndent = 360, f.firstIndent = -360, f.spaceBefore = 120, f.spaceAfter = 240; }},
      {"\\sl-360 X", [](ParagraphFormat& f) { f.lineSpacing = 0x8000 | 360; }},
      {"\\box\\brdrdb\\brdrw15\\brsp40 X",
       [](ParagraphFormat& f) {
         // \box selects the four sides at once, so the width and space that follow it go to each
         // of them.
         f.borders = 0xF | TX_BORDER_DOUBLE;
         for (int i = 0; i < 4; ++i) f.borderWidth[i] = 15, f.borderSpace[i] = 40;
       }},
      {"\\brdrl\\brdrb X", [](ParagraphFormat& f) { f.borders = TX_BORDER_LEFT | TX_BORDER_BOTTOM | TX_BORDER_SINGLE; }},
      {"\\tqr\\tx1000\\tqc\\tx3000\\tqdec\\tx3100 X",
       [&](ParagraphFormat& f) { stops(f, {{2, 1000}, {3, 3000}, {4, 3100}}, 3600, 720); }},
      {"\\tx100 X", [&](ParagraphFormat& f) { stops(f, {{1, 100}}, 720, 720); }},
      {"\\tx500\\pard X", [](ParagraphFormat&) {}},
      {"\\trowd\\cellx1000\\cellx2500\\intbl X", [&](ParagraphFormat& f) { stops(f, {{1, 1000}, {1, 2500}}, 2880, 720); }},
      {"{\\pard\\qc X}", [](ParagraphFormat& f) { f.alignment = TX_ALIGN_CENTER; }},
      {"\\tx32500 X",
       [&](ParagraphFormat& f) {
         // The next multiple of 720 after 32500 is 46 * 720 = 33120. This call fills the other
         // entries with the left type, which they keep; just their positions are replaced by
         // 0xFFFF below.
         stops(f, {{1, 32500}}, 0, 0);
         f.tabs[1].position = 0xFFFF;  // the next default stop would lie past the end of the list
         for (int i = 2; i < 14; ++i) f.tabs[i].position = 0xFFFF;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Imported r = Import(Doc(c.body));
    ASSERT_EQ(r.status, TX_OK);
    ParagraphFormat want = DefaultFormat();
    c.change(want);
    ExpectSameFormat(FormatOf(r, 'X'), want);
  }
  // The document's default tab width spaces the default stops.
  ParagraphFormat want = DefaultFormat();
  // With no explicit stops the list is 1000, 2000 and so on up to 14000.
  stops(want, {}, 1000, 1000);
  ExpectSameFormat(FormatOf(Import("{\\rtf1\\deftab1000 X}"), 'X'), want);
}

TEST(Import, ParagraphsShareTheirFormats) {
  // A and C are both centered and share format 1, although C's comes from a new \qc after B's
  // \pard. Formats are therefore compared by content, not by where they were set.
  const Imported r = Import(Doc("\\qc A\\par\\pard B\\par\\qc C"));
  ASSERT_EQ(r.layer.blocks.size(), 1u);
  const Block& b = r.layer.blocks[0];
  EXPECT_EQ(b.text, "A\nB\nC");
  ASSERT_EQ(b.formats.size(), 2u);
  ASSERT_EQ(b.paragraphs.size(), 3u);
  // Each row is format, first and last. The "\n" belongs to the paragraph it ends, so A spans 1 to
  // 2, and C, which has none, ends at 5 + 1 = 6.
  const uint16_t expected[3][3] = {{1, 1, 2}, {2, 3, 4}, {1, 5, 6}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(+b.paragraphs[i].format, expected[i][0]);
    EXPECT_EQ(+b.paragraphs[i].first, expected[i][1]);
    EXPECT_EQ(+b.paragraphs[i].last, expected[i][2]);
  }
  EXPECT_EQ(+b.formats[0].alignment, TX_ALIGN_CENTER);
  EXPECT_EQ(+b.formats[1].alignment, 0);
}

// Every block keeps to the size limit, its runs cover its text in order and
// its last paragraph ends at L + 1.
void ExpectSoundBlocks(const Imported& r) {
  for (const Block& b : r.layer.blocks) {
    EXPECT_LE(b.text.size(), size_t(TX_MAX_BLOCK_TEXT));
    // next is the position where the following run must start, so a gap or an overlap fails at the
    // first run that is off. At the end it must be one past the text.
    size_t next = 1;
    for (const TextRun& run : b.runs) {
      EXPECT_EQ(+run.first, next);
      next += run.count;
    }
    EXPECT_EQ(next, b.text.size() + 1);
    ASSERT_FALSE(b.paragraphs.empty());
    EXPECT_EQ(b.paragraphs.back().last, b.text.size() + 1);
  }
}

TEST(Import, LongTextIsSplitIntoBlocks) {
  struct Case {
    const char* name;
    std::string body;
    std::string text;
    size_t minBlocks;
  };
  std::string paragraphs, paragraphsText;
  // Makes 25 paragraphs of 1000 characters including the "\n". Each has its own letter, so a lost,
  // doubled or misplaced one shows in the text.
  for (int i = 0; i < 25; ++i) {
    const std::string line(999, char('a' + i % 26));
    paragraphs += line + "\\par ";
    paragraphsText += line + "\n";
  }
  std::string tabs;
  for (int i = 0; i < 35000; ++i) tabs += "\\tab ";
  const Case cases[] = {
      {"paragraphs", paragraphs, paragraphsText, 3},
      {"characters from words", tabs, std::string(35000, '\t'), 2},
      {"one long stretch of text", std::string(25000, 'x'), std::string(25000, 'x'), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported r = Import(Doc(c.body));
    ASSERT_EQ(r.status, TX_OK);
    // Only a lower bound: where the reader splits is left open as long as the text is whole and
    // the blocks are sound.
    EXPECT_GE(r.layer.blocks.size(), c.minBlocks);
    EXPECT_EQ(r.Text(), c.text);
    ExpectSoundBlocks(r);
  }
  // Paragraph splits come at paragraph ends.
  for (const Block& b : Import(Doc(paragraphs)).layer.blocks) EXPECT_EQ(b.text.back(), '\n');
}

// Copies the head out because the picture data is a plain byte sequence without alignment for the
// structure. The data must hold at least a full head.
PictureHead HeadOf(const rtfconv::Picture& p) {
  PictureHead h;
  std::memcpy(&h, p.data.data(), sizeof(h));
  return h;
}

TEST(Import, EmbeddedPictures) {
  const Imported wmf = Import(Doc(
      "A{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal2880\\pichgoal720\\picscalex50\\picscaley75 01\r\n02ab}B"));
  ASSERT_EQ(wmf.status, TX_OK);
  const Block& b = wmf.layer.blocks.at(0);
  // The literal is split because a hex escape takes as many hex digits as follow, and B is one.
  EXPECT_EQ(b.text, "A\x01" "B");
  ASSERT_EQ(b.objects.size(), 1u);
  const rtfconv::Picture& p = b.objects[0];
  EXPECT_EQ(+p.head.scaleX, 50);
  EXPECT_EQ(+p.head.scaleY, 75);
  EXPECT_EQ(+p.head.goalWidth, 2880u);
  EXPECT_EQ(+p.head.goalHeight, 720u);
  EXPECT_EQ(+p.head.uniformScale, 0);
  // The 3 bytes of picture data come from the hex digits, with the line break between them
  // skipped. A metafile has 70 bytes in front of them, the 34 that a bitmap also has and then the
  // frame.
  EXPECT_EQ(+p.head.dataSize, 3u + 70);
  const PictureHead h = HeadOf(p);
  EXPECT_EQ(+h.tag, 'x');
  EXPECT_EQ(+h.dataSize, +p.head.dataSize);
  EXPECT_EQ(+h.nameLength, 0);
  EXPECT_STREQ(h.typeName, "wmf");
  MetafileFrame fr;
  std::memcpy(&fr, p.data.data() + 34, sizeof(fr));
  EXPECT_EQ(+fr.magic, TX_METAFILE_MAGIC);
  EXPECT_EQ(+fr.right, 100);
  EXPECT_EQ(+fr.bottom, 50);
  // The goal width of 2880 twips is 2 inches, and 100 units across 2 inches make 50 per inch.
  EXPECT_EQ(+fr.unitsPerInch, 100 * 1440 / 2880);
  EXPECT_EQ(std::string(p.data.begin() + 70, p.data.end()), "\x01\x02\xab");

  // Binary data is taken unchanged, braces and line breaks included.
  const std::string bits("\x02}\n{", 4);
  const Imported bmp = Import(Doc("{\\pict\\dibitmap0\\picwgoal200\\pichgoal100\\bin4 " + bits + "}"));
  ASSERT_EQ(bmp.layer.blocks.at(0).objects.size(), 1u);
  const rtfconv::Picture& q = bmp.layer.blocks[0].objects[0];
  EXPECT_EQ(+q.head.dataSize, 4u + 34);
  EXPECT_STREQ(HeadOf(q).typeName, "bmp");
  EXPECT_EQ(std::string(q.data.begin() + 34, q.data.end()), bits);
}

TEST(Import, MalformedInputEndsTheReadingAndKeepsWhatWasRead) {
  const std::string longWord(42, 'a');
  const std::string longArgument(10000, '1');
  std::string deep = "A";
  // Opens 20000 groups that are never closed. The reader has to get through that depth and still
  // deliver the B.
  for (int i = 0; i < 20000; ++i) deep += "{\\b ";
  deep += "B";
  struct Case {
    std::string rtf;
    std::string text;
  };
  // Malformed input is not an error for the caller: the status stays TX_OK and the text ends where
  // reading stopped. Several rows sit next to a limit: a control word of 41 letters is skipped as
  // unknown and one of 42 ends the reading. Surplus closing braces end nothing as long as another
  // brace follows, so the B before the last one is still read.
  const Case cases[] = {
      {Doc("A\\" + longWord + " B"), "A"},
      {Doc("A\\" + std::string(41, 'a') + " B"), "AB"},
      {Doc("A\\fs" + longArgument + " B"), "A"},
      {Doc("A{\\pict\\wmetafile8 01020}B"), "A"},       // a single digit left
      {Doc("A{\\pict\\wmetafile8 01 02}B"), "A"},       // a blank in the data
      {Doc("A{\\pict\\wmetafile8\\bin999 ab}B"), "A"},  // binary data past the end
      {Doc("A{\\pict\\bin-1 ab}B"), "A"},
      {Doc("A{\\fonttbl" + std::string(10001, ' ') + "}B"), "A"},
      {Doc("A{\\*\\txlink 5 no hash}B"), "A"},
      {Doc("A{\\*\\txlink 5#name}B"), "A"},
      {Doc("A{\\*\\txlink 5#name#" + std::string(32001, 'd') + "}B"), "A"},
      {"{\\rtf1 {{{A}", "A"},
      {"{\\rtf1 A}}}}B}", "AB"},
      {Doc(deep), "AB"},
  };
  for (const Case& c : cases) {
    // Some inputs have tens of thousands of characters, so the trace shows just the start.
    SCOPED_TRACE(c.rtf.substr(0, 60));
    const Imported r = Import(c.rtf);
    ASSERT_EQ(r.status, TX_OK);
    EXPECT_EQ(r.Text(), c.text);
  }
}

TEST(Import, FontTable) {
  struct Case {
    const char* table;
    const char* face;  // of the text "X" after it
    uint8_t pitchAndFamily;
  };
  // The family word gives the high digit: \fnil 0x02, \froman 0x12, \fswiss 0x22, \fmodern 0x32,
  // \fscript 0x42, \fdecor 0x52. A face name of 39 characters is accepted and cut to 31, while one
  // of 40 makes the entry malformed, leaving the default font.
  const Case cases[] = {
      {"\\deff1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}}", "Arial", 0x22},
      {"\\deff1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fmodern Courier;}}\\f0", "Times", 0x12},
      // a malformed entry ends the table, and the default font is not applied
      {"\\deff1{\\fonttbl{\\f0\\froman Times;}{junk}{\\f1\\fswiss Arial;}}\\f1", "Times New Roman", 0x22},
      {"\\deff0{\\fonttbl{\\f0\\froman Times;}{junk}}", "Times New Roman", 0x22},
      // an entry whose number is not followed by a backslash ends it too, but the default applies
      {"\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Other;}}", "Arial", 0x22},
      // blanks between the control words and before the face name belong to neither
      {"\\deff1{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}", "Courier", 0x32},
      {"{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\\f0", "Helvetica", 0x22},
      {"{\\fonttbl{\\f2  \\froman \\fcharset0  {\\*\\panose 02}  Times;}}\\f2", "Times", 0x12},
      {"{\\fonttbl{\\f3\\fnil{\\*\\panose 0203}\\fprq2\\fcharset0 Fancy;}}\\f3", "Fancy", 0x02},
      {"{\\fonttbl{\\f3\\fdecor\\fcharset128 \\'82\\'6c\\'82\\'72;}}\\f3", "\x82\x6c\x82\x72", 0x52},
      {"{\\fonttbl{\\f3\\fscript 123456789012345678901234567890123456789;}}\\f3",
       "1234567890123456789012345678901", 0x42},
      {"{\\fonttbl{\\f3\\fscript 1234567890123456789012345678901234567890;}}\\f3", "Times New Roman", 0x22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The blank ends a control word at the end of the table string. StyleOf searches for the X, so
    // it does not matter if the blank becomes text.
    const Imported r = Import(Doc(std::string(c.table) + " X"));
    ASSERT_EQ(r.status, TX_OK);
    const TextFont f = StyleOf(r, 'X').second;
    EXPECT_STREQ(f.faceName, c.face);
    EXPECT_EQ(+f.pitchAndFamily, c.pitchAndFamily);
  }
}

TEST(Import, ColorTable) {
  struct Case {
    const char* table;
    uint32_t color;  // of "\cf2"
  };
  // The components may come in any order, and an empty entry still takes an index. In the last row
  // color 2 is missing from the table, so the index itself is stored, as with \cf7 in the
  // character tests.
  const Case cases[] = {
      {"{\\colortbl;\\red1\\green2\\blue3;\\blue6\\red4\\green5;}", 0x060504},
      {"{\\colortbl;;\\red1\\green2\\blue3;}", 0x030201},
      {"{\\colortbl;\\red1\\green2;\\red4\\green5\\blue6;}", 2},  // malformed second entry ends the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(StyleOf(Import(Doc(std::string(c.table) + "\\cf2 X")), 'X').first.color, c.color);
  }
}

TEST(Import, LinkedPicturesStayInsideTheFolder) {
  struct Case {
    const char* name;
    const char* folder;
    const char* path;  // nullptr: no picture
    const char* text;
  };
  // Just the last part of the name is used and joined to the folder, whatever directories come
  // before it. Without a folder, or if that part is "..", there is no picture and the field leaves
  // no text. Quotes are dropped, a slash at the end of the folder is not doubled, and backslashes
  // come out as slashes. The name that is too long ends the reading, so the B is missing there.
  const Case cases[] = {
      {"pic.bmp", "/data/pics", "/data/pics/pic.bmp", "A\x01" "B"},
      {"\"pic.bmp\"", "/data/pics/", "/data/pics/pic.bmp", "A\x01" "B"},
      {"../../etc/passwd", "/data/pics", "/data/pics/passwd", "A\x01" "B"},
      {R"(C:\\\\windows\\\\win.ini)", R"(C:\pics)", "C:/pics/win.ini", "A\x01" "B"},
      {"/etc/passwd", "", nullptr, "AB"},
      {"pic.bmp", "", nullptr, "AB"},
      {"..", "/data/pics", nullptr, "AB"},
      {"a/b/..", "/data/pics", nullptr, "AB"},
      {"averyverylongname.bmp", "/data/pics", nullptr, "A"},  // more than 12 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportOptions o = Options(0, c.folder);
    const Imported r = Import(
        Doc(std::string("A{\\field{\\*\\fldinst INCLUDEPICTURE ") + c.name + " \\\\d}{\\fldrslt shown}}B"), &o);
    ASSERT_EQ(r.status, TX_OK);
    EXPECT_EQ(r.Text(), c.text);
    const auto& objects = r.layer.blocks.at(0).objects;
    ASSERT_EQ(objects.size(), c.path ? 1u : 0u);
    if (!c.path) continue;
    const rtfconv::Picture& p = objects[0];
    const std::string path(c.path);
    EXPECT_EQ(+p.head.uniformScale, 100);
    // The path follows 32 bytes of head and is closed by two zeros. "/data/pics/pic.bmp" has 18
    // characters, which makes 52 bytes.
    EXPECT_EQ(+p.head.dataSize, path.size() + 34);
    EXPECT_EQ(HeadOf(p).nameLength, path.size());
    EXPECT_EQ(std::string(p.data.begin() + 32, p.data.end()), path + std::string(2, '\0'));
  }
}

TEST(Import, LinksSectionsAndBackgroundsInLinkMode) {
  // The text becomes A at 1, Name at 2 to 5, B at 6, C at 7, D at 8 and E at 9. The first link
  // puts its name into the text; the second one, number 20, adds no text and is recorded by
  // position.
  const std::string rtf =
      "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}A{\\*\\txlink 5#Name#http://x/\\'41}B"
      "{\\*\\txlink20#Hidden#payload}\\sect C{\\cb1 D}{\\cb0 E}}";
  const ImportOptions linked = Options(1);
  const Imported r = Import(rtf, &linked);
  ASSERT_EQ(r.status, TX_OK);
  EXPECT_EQ(r.Text(), "ANameBCDE");
  const auto [nameRun, font] = StyleOf(r, 'N');
  EXPECT_EQ(+nameRun.link, 1);
  EXPECT_EQ(+nameRun.count, 4);
  ASSERT_EQ(r.ext.textLinks.size(), 1u);
  EXPECT_EQ(+r.ext.textLinks[0].first, 5);
  EXPECT_EQ(r.ext.textLinks[0].second, "http://x/A");
  ASSERT_EQ(r.ext.placedLinks.size(), 1u);
  EXPECT_EQ(+r.ext.placedLinks[0].type, 20);
  // The link stands between B and C and takes the position of the character after it, 7; the
  // section break is recorded the same way.
  EXPECT_EQ(+r.ext.placedLinks[0].offset, 7u);
  EXPECT_EQ(r.ext.placedLinks[0].data, "payload");
  EXPECT_EQ(r.ext.sections, std::vector<DWORD>{7});
  ASSERT_EQ(r.ext.ranges.size(), 1u);  // the run with background 0 is not listed
  EXPECT_EQ(+r.ext.ranges[0].first, 8u);
  // The end is exclusive, so the range from 8 to 9 holds just the D.
  EXPECT_EQ(+r.ext.ranges[0].end, 9u);

  // Without link mode the name is still in the text, but its run carries no link.
  const Imported plain = Import(rtf);
  EXPECT_EQ(plain.Text(), "ANameBCDE");
  EXPECT_EQ(StyleOf(plain, 'N').first.link, 0);
}

TEST(Import, FixedObjects) {
  std::string head(TX_FIXED_HEAD, '\0');
  head[0] = 'F';
  // The head states how many bytes follow it. 3 matches "xyz", while the copy with "w" appended
  // has 4.
  head[TX_FIXED_LENGTH_AT] = 3;
  const std::string good = head + "xyz";
  auto hex = [](const std::string& s) {
    std::string out;
    char buf[3];
    // The loop variable is unsigned so that a byte of 0x80 or more prints as two digits and is not
    // sign-extended. The buffer holds these and the terminator.
    for (unsigned char c : s) std::snprintf(buf, sizeof(buf), "%02X", c), out += buf;
    return out;
  };
  const Imported r = Import(Doc("A{\\*\\txfixedobj " + hex(good) + "}{\\*\\txfixedobj " + hex(good + "w") + "}B"));
  ASSERT_EQ(r.status, TX_OK);
  EXPECT_EQ(r.Text(), "AB");
  ASSERT_EQ(r.layer.fixedObjects.size(), 1u);  // the one whose length does not match is dropped
  EXPECT_EQ(r.layer.fixedObjects[0], good);
}

}  // namespace
