/*
 * Checks the RTF text that TX_Export makes from text layers. Most tests take a one-block layer
 * from SimpleLayer, change a run, font or paragraph format in place, and hand it to Export, which
 * serializes it and calls the C function. The result is mostly searched for a fragment, so a test
 * fails only on the words it is about. The picture tests get their layers by importing RTF first,
 * and one test goes back through Import to compare the text. Font, format and character positions
 * in a layer count from 1, while font numbers in the RTF count from 0.
 */
#include "helpers.h"

#include <baseio.h>
#include <wingdi.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

using namespace rtftest;
using rtfconv::Block;
using rtfconv::TextLayer;

namespace {

// The start of the output for an unchanged SimpleLayer. Its two colours are the system's window
// text and window colours, so comparisons with it need these to be black and white.
const char* const kHead =
    "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\\deftab720";

TextRun MakeRun(uint16_t font, uint16_t first, uint16_t count) {
  TextRun r{};
  r.font = font;
  r.first = first;
  r.count = count;
  r.color = r.background = TX_COLOR_AUTO;
  return r;
}

// Splits the single run of a simple layer at `at` (1-based) and gives the
// second run, which the caller may restyle.
TextRun& SplitRun(TextLayer& layer, uint16_t at) {
  Block& b = layer.blocks[0];
  TextRun& first = b.runs[0];
  // A copy, so the second run inherits font, colours and baseline. Splitting "ab" at 2 leaves the
  // first run with count 1 and gives the second first = 2, count = 1.
  TextRun second = first;
  second.first = at;
  second.count = uint16_t(first.first + first.count - at);
  // Must come before push_back, which may move the runs and leave `first` dangling. The returned
  // reference has the same limit: adding another run can invalidate it.
  first.count = uint16_t(at - first.first);
  b.runs.push_back(second);
  return b.runs.back();
}

TEST(Export, PlainTextComesOutByteForByte) {
  // The one case compared as a whole, so it also pins the order: header, default character format,
  // then the paragraph group with its own format and the escaped text.
  const Exported e = Export(SimpleLayer("Hello {x} \\ end"));
  ASSERT_EQ(e.status, TX_OK);
  EXPECT_EQ(e.rtf, std::string(kHead) +
                       "\\plain \\f0 \\fs24 {\\pard\\sl240 \\plain \\f0 \\fs24 Hello \\{x\\} \\\\ end}}");
}

TEST(Export, Characters) {
  struct Case {
    std::string text;
    uint8_t charset;
    std::string written;
  };
  // Worked values: byte C6 in the Russian code page is U+0416, decimal 1046. The Shift-JIS pair 94
  // 6E is U+99AC, 39340, written as 39340 - 65536 = -26196; the Hangul pair B0 A1 is U+AC00,
  // 44032, written as -21504.
  const Case cases[] = {
      // Nothing above ASCII is written raw: readers with another code page
      // (or none) would read other characters.
      {"\x80", 0, "\\u8364?"},
      {"caf\xe9 na\xefve", 0, "caf\\u233? na\\u239?ve"},
      {"\x93\xff", PAN_DEFAULT_CHARSET, "\\u8220?\\u255?"},
      {"\x81", 0, "\\'81"},  // no character of code page 1252
      {"\t\x0b\x0c\xa0", 0, "\\tab \\line \\page \\~"},
      {std::string("\x01\x02\x1f\x00", 4), 0, ""},
      {"\xc6", PAN_RUSSIAN_CHARSET, "\\u1046?"},
      {"A\\", PAN_RUSSIAN_CHARSET, "A\\\\"},
      {"\x94\x6e", PAN_SHIFTJIS_CHARSET, "\\u-26196?"},  // above 32767: negative, as RTF wants
      {"\x94", PAN_SHIFTJIS_CHARSET, "\\'94"},          // a lead byte without its trail byte
      {"\xb0\xa1", PAN_HANGUL_CHARSET, "\\u-21504?"},
  };
  const std::string locale = setlocale(LC_ALL, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // The angle brackets pin both ends of the result. Without them the case that expects nothing
    // to be written would match any output.
    const Exported e = Export(SimpleLayer("<" + c.text + ">", c.charset));
    ASSERT_EQ(e.status, TX_OK);
    EXPECT_NE(e.rtf.find("<" + c.written + ">"), std::string::npos) << e.rtf;
  }
  EXPECT_EQ(setlocale(LC_ALL, nullptr), locale);  // code pages are converted without the process locale
}

TEST(Export, CharacterFormattingAndColorTable) {
  TextLayer layer = SimpleLayer("ab");
  Block& b = layer.blocks[0];
  TextFont bold = Font("Arial", 0x22);
  bold.height = -320;
  bold.weight = 700;
  bold.italic = bold.underline = bold.strikeOut = 1;
  b.fonts.push_back(bold);
  TextRun& second = SplitRun(layer, 2);
  second.font = 2;
  // Colours are 0x00BBGGRR, so this is pure red and the next one pure green. They follow the empty
  // entry 0 and the two system colours in the table, which makes them \cf3 and \cb4.
  second.color = 0x0000FF;
  second.background = 0x00FF00;
  second.baseline = -40;
  const Exported e = Export(layer);
  ASSERT_EQ(e.status, TX_OK);
  EXPECT_NE(e.rtf.find("{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                       "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
                       "\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"),
            std::string::npos)
      << e.rtf;
  EXPECT_NE(e.rtf.find("a\\plain \\f1 \\fs32 \\b \\i \\ul \\strike \\cf3 \\cb4 \\dn4 b}"), std::string::npos)
      << e.rtf;

  // Black text and the "none" background values write no colour words.
  second.color = 0;
  second.background = TX_COLOR_NONE2;
  second.baseline = 60;
  EXPECT_NE(Export(layer).rtf.find("\\strike \\up6 b"), std::string::npos);
}

TEST(Export, AutomaticColoursAreTheSystemColours) {
  const INT which[2] = {COLOR_WINDOWTEXT, COLOR_WINDOW};
  const COLORREF before[2] = {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
  const COLORREF chosen[2] = {RGB(1, 2, 3), RGB(250, 251, 252)};
  SetSysColors(2, which, chosen);
  const Exported e = Export(SimpleLayer("x"));
  // Restored before anything is checked: the setting outlives this test, and other tests expect
  // black and white in kHead.
  SetSysColors(2, which, before);
  EXPECT_NE(e.rtf.find("{\\colortbl;\\red1\\green2\\blue3;\\red250\\green251\\blue252;}"), std::string::npos)
      << e.rtf;
}

TEST(Export, FontTableNamesFamiliesAndLastMatch) {
  TextLayer layer = SimpleLayer("abcdef");
  Block& b = layer.blocks[0];
  // The high four bits of the second argument choose the family word, the low ones do not show in
  // it: 0x22 gives \fswiss, 0x12 \froman, and 0x02 \fnil. In the last name the braces and the
  // semicolon have to come out as \'hh, since raw ones would end the entry or the group early.
  b.fonts = {Font("Arial", 0x22), Font("Arial", 0x12), Font("Deco", 0x52), Font("Mono", 0x31),
             Font("Hand", 0x40), Font("\x82\x6c{;}", 0x02)};
  b.runs.clear();
  // One character per font, so all six table entries are in use.
  for (uint16_t i = 0; i < 6; ++i) b.runs.push_back(MakeRun(uint16_t(i + 1), uint16_t(i + 1), 1));
  const Exported e = Export(layer);
  ASSERT_EQ(e.status, TX_OK);
  EXPECT_NE(e.rtf.find("{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Arial;}{\\f2\\fdecor Deco;}"
                       "{\\f3\\fmodern Mono;}{\\f4\\fscript Hand;}{\\f5\\fnil \\'82l\\'7b\\'3b\\'7d;}}"),
            std::string::npos)
      << e.rtf;
  // A face listed twice is written with its later number.
  EXPECT_NE(e.rtf.find("\\plain \\f1 \\fs24 {\\pard"), std::string::npos) << e.rtf;
  // The trailing blank matters: the table itself contains "\f0\fswiss" without one, so only a use
  // of font 0 in the text would match.
  EXPECT_EQ(e.rtf.find("\\f0 "), std::string::npos);
}

TEST(Export, ParagraphFormatting) {
  struct Case {
    std::function<void(ParagraphFormat&)> change;
    const char* written;  // after "{\pard"
  };
  // Line spacing is a percentage of 240 unless marked exact: 100 gives \sl240, 150 gives \sl360,
  // exact 300 stays 300. Tab stops are written up to the last one that differs from the default
  // left stops every 720. With the fourth moved from 2880 to 3000, the first three are written
  // too, and those from 3600 on are left out.
  const Case cases[] = {
      {[](ParagraphFormat&) {}, "\\sl240 \\plain"},
      {[](ParagraphFormat& f) { f.alignment = TX_ALIGN_CENTER; }, "\\qc \\sl240 \\plain"},
      {[](ParagraphFormat& f) { f.alignment = TX_ALIGN_RIGHT | 1; }, "\\qr \\sl240 \\plain"},
      {[](ParagraphFormat& f) { f.alignment = TX_ALIGN_JUSTIFY; }, "\\qj \\sl240 \\plain"},
      {[](ParagraphFormat& f) { f.firstIndent = -360, f.leftIndent = 720, f.rightIndent = 360, f.spaceBefore = 120, f.spaceAfter = 240; },
       "\\fi-360 \\li720 \\ri360 \\sb120 \\sa240 \\sl240 \\plain"},
      {[](ParagraphFormat& f) { f.lineSpacing = 150; }, "\\sl360 \\plain"},
      {[](ParagraphFormat& f) { f.lineSpacing = TX_SPACING_EXACT | 300; }, "\\sl300 \\plain"},
      {[](ParagraphFormat& f) {
         // All four side bits together become the single word \box; the case after it sets two
         // sides and gets one word for each.
         f.borders = 0xF | TX_BORDER_DOUBLE;
         f.borderWidth[0] = 15, f.borderSpace[0] = 40;
       },
       "\\sl240 \\box\\brdrdb\\brdrw15 \\brsp40 \\plain"},
      {[](ParagraphFormat& f) { f.borders = TX_BORDER_LEFT | TX_BORDER_BOTTOM | TX_BORDER_SINGLE; },
       "\\sl240 \\brdrl\\brdrb\\brdrs\\plain"},
      {[](ParagraphFormat& f) {
         f.tabs[0] = {TX_TAB_RIGHT, 0, 1000};
         f.tabs[1] = {TX_TAB_LEFT, 0, 1440};
         f.tabs[2] = {TX_TAB_CENTER, 0, 3000};
         f.tabs[3] = {TX_TAB_DECIMAL, 0, 3100};
         f.tabs[4] = {TX_TAB_LEFT, 0, 3600};
       },
       "\\sl240 \\tqr\\tx1000 \\tx1440 \\tqc\\tx3000 \\tqdec\\tx3100 \\plain"},
      {[](ParagraphFormat& f) { f.tabs[3] = {TX_TAB_LEFT, 0, 3000}; }, "\\sl240 \\tx720 \\tx1440 \\tx2160 \\tx3000 \\plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TextLayer layer = SimpleLayer("a\nb");
    Block& b = layer.blocks[0];
    b.formats.push_back(PlainFormat());
    c.change(b.formats[1]);
    // Format numbers count from 1, so 2 selects formats[1], the one just changed. The first
    // paragraph keeps the plain format, which shows that the change stays within its own group.
    b.paragraphs[1].format = 2;
    const Exported e = Export(layer);
    ASSERT_EQ(e.status, TX_OK);
    EXPECT_NE(e.rtf.find(std::string("a\\par }{\\pard") + c.written + " \\f0 \\fs24 b}}"), std::string::npos)
        << e.rtf;
  }
}

TEST(Export, DefaultTabWidth) {
  struct Case {
    uint16_t first, second;
    const char* written;
  };
  const Case cases[] = {
      {1000, 2000, "\\deftab1000"},
      {0, 500, "\\deftab500"},
      {0, 0, "\\deftab720"},
  };
  for (const Case& c : cases) {
    TextLayer layer = SimpleLayer("a");
    layer.blocks[0].formats[0].tabs[0].position = c.first;
    layer.blocks[0].formats[0].tabs[1].position = c.second;
    // The \plain appended to the expected text ends the number, so \deftab500 cannot match the
    // start of a longer value such as \deftab5000.
    EXPECT_NE(Export(layer).rtf.find(std::string(c.written) + "\\plain"), std::string::npos) << c.written;
  }
}

TEST(Export, TableMarkers) {
  // Row: gap 108, height 0, left 0, two cells; the first with borders of
  // styles 1, 0, 3, 7 and right edge 1000, the second without borders.
  const std::string row = "%RS%3108101012" "11210" "1010" "13220" "1715" "41000" "1010101010101010" "42000";
  // Each number in the row start is preceded by one digit giving its length: "3108" is 108, "10"
  // is 0, "12" is 2. A cell has a style and a width for each of its four sides, then its right
  // edge, so "11" "210" is style 1 with width 10, and "41000" is the edge 1000. The side with
  // style 0 writes no border words.
  const Exported e = Export(SimpleLayer("%TS%" + row + "A%CE%B%CE%%RE%%TE%after"));
  ASSERT_EQ(e.status, TX_OK);
  EXPECT_NE(e.rtf.find("\\par\\pard\\trowd\\trgaph108\\trrh0\\trleft0"
                       "\\clbrdrl\\brdrs\\brdrw10\\brsp0\\clbrdrr\\brdrdb\\brdrw20\\brsp0"
                       "\\clbrdrb\\brdrhair\\brdrw5\\brsp0\\cellx1000\\cellx2000\\intbl "
                       "A\\cell B\\cell \\intbl\\row\\pard after"),
            std::string::npos)
      << e.rtf;
  // A row start that does not hold together is written as text.
  EXPECT_NE(Export(SimpleLayer("%RS%0x")).rtf.find("%RS%0x"), std::string::npos);
  // The 3 announces three digits but only one follows, so the marker must survive as plain text.
  EXPECT_NE(Export(SimpleLayer("%RS%31")).rtf.find("%RS%31"), std::string::npos);
}

TEST(Export, EmptyParagraphAtARunStartKeepsItsMark) {
  TextLayer layer = SimpleLayer("A\n\nB");
  TextFont bold = Font("Times New Roman", 0x12);
  bold.weight = 700;
  layer.blocks[0].fonts.push_back(bold);
  // Position 3 is the second line feed, the mark of the empty paragraph, so the new run begins
  // exactly there. Importing the result again shows whether that mark was lost.
  SplitRun(layer, 3).font = 2;
  const Exported e = Export(layer);
  ASSERT_EQ(e.status, TX_OK);
  EXPECT_EQ(Import(e.rtf).Text(), "A\n\nB") << e.rtf;
}

TEST(Export, FixedObjectsAndFileOutput) {
  TextLayer layer = SimpleLayer("x");
  std::string fixed(TX_FIXED_HEAD, '\0');
  fixed[0] = 'F';
  // The header holds the number of data bytes that follow it, here the single byte AB appended
  // below.
  fixed[TX_FIXED_LENGTH_AT] = 1;
  layer.fixedObjects.push_back(fixed + "\xAB");
  const Exported e = Export(layer);
  ASSERT_EQ(e.status, TX_OK);
  // The 52 header bytes in hex: 46 for 'F', 27 zero bytes, the length 01 at offset 28, 23 more
  // zero bytes, and then the data byte in lower-case digits.
  const std::string hex = "46" + std::string(54, '0') + "01" + std::string(46, '0') + "ab";
  EXPECT_TRUE(e.rtf.ends_with("x}{\\*\\txfixedobj " + hex + "}}")) << e.rtf;

  std::vector<uint8_t> record;
  ASSERT_TRUE(rtfconv::SerializeTextLayer(layer, record));
  HGLOBAL in = MakeBlock(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
  int file = 0;
  ASSERT_TRUE(PanOpenFile("out.rtf", &file, PAN_OPEN_CREATE_WRITE));
  EXPECT_EQ(TX_Export(in, file, nullptr), TX_OK);
  PanCloseFile(file);
  GlobalFree(in);
  std::ifstream f("out.rtf", std::ios::binary);
  // Export() has cut the terminating zero from e.rtf, so equality also means that no such zero is
  // written to the file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), e.rtf);
}

TEST(Export, Failures) {
  struct Case {
    const char* name;
    std::function<void(TextLayer&)> change;
    WORD status;
    bool partial;  // the text written up to the failure is handed over
  };
  const Case cases[] = {
      {"run font 0", [](TextLayer& l) { l.blocks[0].runs[0].font = 0; }, TX_FAILED, true},
      {"run font beyond the fonts", [](TextLayer& l) { l.blocks[0].runs[0].font = 2; }, TX_FAILED, true},
      {"run past the text", [](TextLayer& l) { l.blocks[0].runs[0].count = 9; }, TX_FAILED, true},
      {"paragraph format 0", [](TextLayer& l) { l.blocks[0].paragraphs[0].format = 0; }, TX_FAILED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayer layer = SimpleLayer("abc");
    c.change(layer);
    const Exported e = Export(layer);
    EXPECT_EQ(e.status, c.status);
    // Compares in both directions: a case marked partial must still hand over the header although
    // the status is a failure.
    EXPECT_EQ(e.rtf.starts_with(kHead), c.partial) << e.rtf;
  }

  std::vector<uint8_t> record;
  ASSERT_TRUE(rtfconv::SerializeTextLayer(SimpleLayer("abc"), record));
  std::vector<uint8_t> old = record;
  // 429 is 0x01AD and the record starts with the low byte of the version, so replacing this one
  // byte is enough.
  old[0] = 0xAD;  // 429
  const Exported refused = ExportRecord(old);
  EXPECT_EQ(refused.status, TX_BAD_VERSION);
  EXPECT_TRUE(refused.rtf.empty());
  // Cuts from the first byte up to one byte short of the whole record. In contrast to the bad
  // indexes above, a record that cannot be parsed must give no text at all.
  for (size_t cut : {size_t(1), size_t(13), size_t(20), record.size() - 1}) {
    SCOPED_TRACE(cut);
    const Exported truncated = ExportRecord(std::vector<uint8_t>(record.begin(), record.begin() + cut));
    EXPECT_EQ(truncated.status, TX_FAILED);
    EXPECT_TRUE(truncated.rtf.empty());
  }
  HGLOBAL out = nullptr;
  EXPECT_EQ(TX_Export(nullptr, TX_TO_MEMORY, &out), TX_FAILED);
  // The output handle must stay as the caller set it when there is no input.
  EXPECT_EQ(out, nullptr);
}

TEST(Export, Pictures) {
  // The scaling and goal sizes must survive import and export unchanged; only the case of the hex
  // digits differs, AB coming back as ab.
  const Imported wmf = Import(
      "{\\rtf1 A{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal2880\\pichgoal720\\picscalex50\\picscaley75 0102AB}B}");
  const Exported e = Export(wmf.layer);
  ASSERT_EQ(e.status, TX_OK);
  EXPECT_NE(e.rtf.find("A{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal2880\\pichgoal720"
                       "\\picscalex50\\picscaley75 0102ab}B"),
            std::string::npos)
      << e.rtf;

  // Bitmaps have no metafile frame: their own bytes are written.
  const Imported bmp = Import("{\\rtf1 {\\pict\\dibitmap0\\picwgoal200\\pichgoal100 28000000ff}}");
  EXPECT_NE(Export(bmp.layer).rtf.find("{\\pict\\dibitmap0\\picw200\\pich100\\picwgoal200\\pichgoal100"
                                       "\\picscalex100\\picscaley100 28000000ff}"),
            std::string::npos);

  // A linked picture is read from its file; one that cannot be read is left
  // out and the text after it stays.
  std::ofstream("linked.wmf", std::ios::binary) << "\x01\x02";
  char folder[MAX_PATH];
  ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
  // The fields name the files without a path, so the import needs the working directory, where
  // linked.wmf was just written, as its picture folder.
  const ImportOptions o = Options(0, folder);
  const std::string fields =
      "{\\rtf1 A{\\field{\\*\\fldinst INCLUDEPICTURE linked.wmf}}B{\\field{\\*\\fldinst INCLUDEPICTURE missing.wmf}}C}";
  const Imported linked = Import(fields, &o);
  // Both fields become objects, even the one whose file does not exist; the difference only shows
  // when the export reads the files.
  ASSERT_EQ(linked.layer.blocks.at(0).objects.size(), 2u);
  const Exported le = Export(linked.layer);
  ASSERT_EQ(le.status, TX_OK);
  // "BC" directly after the first picture shows that the missing one leaves no empty group behind.
  EXPECT_NE(le.rtf.find("A{\\pict\\wmetafile8\\picw0\\pich0\\picwgoal0\\pichgoal0\\picscalex100\\picscaley100 0102}BC"),
            std::string::npos)
      << le.rtf;
}

}  // namespace
