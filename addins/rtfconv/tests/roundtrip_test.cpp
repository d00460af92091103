/*
 * Checks that RTF read into a text layer, written out and read back keeps its text and formatting.
 * The tests chain Import and Export, and Looks flattens an imported layer into one record per
 * character, so two layers compare equal even when their runs, font lists or format lists are
 * split or numbered differently. One test compares exported RTF with the export of its own
 * re-import instead. unrtf and pandoc serve as an outside reader and writer where they are
 * installed. The helpers that run them leave their files in the current directory.
 */
#include "helpers.h"

#include <baseio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace rtftest;
using rtfconv::Block;

namespace {

// The checks at the end of the first test look for particular values from this text, among them
// \fs32, \cf3\cb2, \dn4, \tx4000 and \brsp40, so a change here has to be matched there. The colour
// table opens with an empty entry, which makes \cf1 red, \cf2 green and \cf3 blue.
const char* const kDocument =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}{\\f2\\fmodern Courier New;}}\r\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\r\n"
    "\\pard\\qc\\sb120\\sa240 {\\b Bold} {\\i italic} {\\ul under}{\\strike gone}\\par\r\n"
    "\\pard\\qr\\li720\\ri360\\fi-360 {\\f1\\fs32 Arial 16}{\\cf1 red}{\\cf3\\cb2 blue on green}\\par\r\n"
    "\\pard\\qj\\tqr\\tx1000\\tqc\\tx3000\\tqdec\\tx4000 a\\tab b\\tab c\\tab d\\par\r\n"
    "\\pard\\box\\brdrdb\\brdrw15\\brsp40 {\\up6 up}{\\dn4 down}{\\f2 mono} \\{braces\\} \\\\ caf\\'e9 \\'81\\par\r\n"
    "\\pard\\li1440 last line}";

// What a character looks like: the character formatting of its run and the
// paragraph formatting that the writer carries over (line spacing aside,
// which is written as an exact value).
struct Look {
  // The raw byte from the block's text. A double-byte character therefore yields two Look records.
  char c;
  int32_t height, weight;
  uint8_t italic, underline, strikeOut, charSet, pitchAndFamily;
  std::string face;
  uint32_t color, background;
  int32_t baseline;
  uint16_t alignment, borders, borderWidth, borderSpace;
  int32_t left, right, first, before, after;
  std::vector<std::pair<int, int>> tabs;

  // Compares member by member, so a field added to Look takes part in the tests at once. The
  // printer below lists its fields by hand and has to be extended separately.
  bool operator==(const Look&) const = default;
};

// gtest uses this to print a mismatch. The uint8_t fields go through int because a stream would
// otherwise print them as characters.
std::ostream& operator<<(std::ostream& os, const Look& l) {
  os << "'" << l.c << "' h" << l.height << " w" << l.weight << " i" << int(l.italic) << " u" << int(l.underline)
     << " s" << int(l.strikeOut) << " cs" << int(l.charSet) << " pf" << int(l.pitchAndFamily) << " " << l.face
     << " c" << l.color << " b" << l.background << " up" << l.baseline << " al" << l.alignment << " bd"
     << l.borders << "/" << l.borderWidth << "/" << l.borderSpace << " in" << l.left << "," << l.right << ","
     << l.first << " sp" << l.before << "," << l.after << " tabs";
  // A tab prints as type:position, for example 4:4000.
  for (auto [t, p] : l.tabs) os << " " << t << ":" << p;
  return os;
}

// Walks blocks, then runs, then the positions of a run, and resolves the font and paragraph format
// for each position. Runs, spans and the font and format numbers count from 1, hence the "- 1" at
// the lookups.
std::vector<Look> Looks(const Imported& r) {
  std::vector<Look> looks;
  for (const Block& b : r.layer.blocks) {
    for (const TextRun& run : b.runs) {
      const TextFont& f = b.fonts.at(run.font - 1);
      // A run with first 3 and count 2 covers positions 3 and 4, which are text[2] and text[3].
      // The sum is formed in size_t so that it cannot wrap in a narrower type.
      for (size_t pos = run.first; pos < size_t(run.first) + run.count; ++pos) {
        Look l{};
        l.c = b.text[pos - 1];
        l.height = f.height, l.weight = f.weight;
        l.italic = f.italic, l.underline = f.underline, l.strikeOut = f.strikeOut;
        l.charSet = f.charSet, l.pitchAndFamily = f.pitchAndFamily;
        l.face = f.faceName;
        l.color = run.color, l.background = run.background, l.baseline = run.baseline;
        if (l.c == '\n') {
          // A paragraph mark is written as "\par" with the formatting of the
          // text before it; its own character formatting is not kept.
          const char c = l.c;
          // This has to come before the paragraph loop: it wipes the character fields of the mark,
          // while alignment, indents and tabs are filled in afterwards and still compared.
          l = Look{};
          l.c = c;
        }
        // Spans include both their first and last position. The first span that holds the position
        // is used, and if none does the paragraph fields stay zero.
        for (const ParagraphSpan& p : b.paragraphs) {
          if (pos < p.first || pos > p.last) continue;
          const ParagraphFormat& pf = b.formats.at(p.format - 1);
          l.alignment = pf.alignment, l.borders = pf.borders;
          // Only the first of the border widths and spaces is compared; the sides themselves are
          // covered by the borders flags.
          l.borderWidth = pf.borderWidth[0], l.borderSpace = pf.borderSpace[0];
          l.left = pf.leftIndent, l.right = pf.rightIndent, l.first = pf.firstIndent;
          l.before = pf.spaceBefore, l.after = pf.spaceAfter;
          // The list of tabs ends at the first position beyond TX_TAB_END or after TX_TAB_STOPS
          // entries, whichever comes first.
          for (int i = 0; i < TX_TAB_STOPS && pf.tabs[i].position <= TX_TAB_END; ++i)
            l.tabs.emplace_back(pf.tabs[i].type, pf.tabs[i].position);
          break;
        }
        looks.push_back(l);
      }
    }
  }
  return looks;
}

// Compares the layer from the hand-written text with the layer from its export, character by
// character, so a failure names the index and prints both looks.
TEST(RoundTrip, FormattingSurvivesExportAndImport) {
  const Imported first = Import(kDocument);
  ASSERT_EQ(first.status, TX_OK);
  const Exported e = Export(first.layer);
  ASSERT_EQ(e.status, TX_OK);
  const Imported second = Import(e.rtf);
  ASSERT_EQ(second.status, TX_OK);
  EXPECT_EQ(second.Text(), first.Text());
  const std::vector<Look> a = Looks(first), b = Looks(second);
  // The loop below indexes both vectors by the same i, so a difference in length has to end the
  // test here.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "character " << i;

  // The document really holds what the comparison is about.
  const auto has = [&](auto pred) { return std::any_of(a.begin(), a.end(), pred); };
  EXPECT_TRUE(has([](const Look& l) { return l.weight == 700; }));
  EXPECT_TRUE(has([](const Look& l) { return l.italic && l.c == 'i'; }));
  // \fs counts half-points: \fs32 is 16 points, or 320 twips, and is held as a negative height.
  EXPECT_TRUE(has([](const Look& l) { return l.face == "Arial" && l.height == -320; }));
  // Colours are held with blue in the high byte, so \cf3 (0, 0, 255) becomes 0xFF0000 and \cb2 (0,
  // 128, 0) becomes 0x008000.
  EXPECT_TRUE(has([](const Look& l) { return l.color == 0xFF0000 && l.background == 0x008000; }));
  // \dn4 lowers the text by 4 half-points, which is 2 points or 40 twips; lowering is negative.
  EXPECT_TRUE(has([](const Look& l) { return l.baseline == -40; }));
  EXPECT_TRUE(has([](const Look& l) { return l.alignment == TX_ALIGN_CENTER && l.after == 240; }));
  EXPECT_TRUE(has([](const Look& l) { return l.alignment == TX_ALIGN_RIGHT && l.first == -360; }));
  // The size is tested first because most characters belong to paragraphs with fewer tabs. Index 2
  // is the decimal tab at 4000, the third one set in its paragraph.
  EXPECT_TRUE(has([](const Look& l) { return l.tabs.size() > 2 && l.tabs[2] == std::make_pair(4, 4000); }));
  // \box sets the four sides, the 0xF, and \brdrdb adds the double flag.
  EXPECT_TRUE(has([](const Look& l) { return l.borders == (0xF | TX_BORDER_DOUBLE) && l.borderSpace == 40; }));
}

TEST(RoundTrip, CharactersAboveU7FFF) {
  struct Case {
    const char* word;
    std::string bytes;
    uint8_t charset;
  };
  const Case cases[] = {
      {"\\u-26196?", "\x94\x6e", PAN_SHIFTJIS_CHARSET},  // U+99AC
      {"\\u-32768?", "\x97\x73", PAN_SHIFTJIS_CHARSET},  // U+8000
      {"\\u-10916?", "\xc7\xd1", PAN_HANGUL_CHARSET},    // U+D55C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const Imported first = Import(std::string("{\\rtf1 <") + c.word + ">}");
    ASSERT_EQ(first.Text(), "<" + c.bytes + ">");
    // The source has no font table, so a font with the fitting character set has to come from the
    // import itself.
    EXPECT_EQ(first.layer.blocks[0].fonts.back().charSet, c.charset);
    const Exported e = Export(first.layer);
    // The search includes the "?", so the export must use the signed number together with its
    // substitute character.
    EXPECT_NE(e.rtf.find(c.word), std::string::npos) << e.rtf;
    const Imported second = Import(e.rtf);
    EXPECT_EQ(second.Text(), first.Text());
    EXPECT_EQ(Looks(second), Looks(first));

    // From the text layer's side as well.
    const Imported back = Import(Export(SimpleLayer(c.bytes, c.charset)).rtf);
    // Starts from bytes and a character set instead of RTF, so the result does not depend on how
    // the import built the first layer.
    EXPECT_EQ(back.Text(), c.bytes);
    EXPECT_EQ(back.layer.blocks.at(0).fonts.at(0).charSet, c.charset);
  }
}

// Reduces text to words parted by single blanks, since layout blanks differ between readers: "\n a
// \t b\n" becomes "a b". The loop variable is unsigned because bytes from 0x80 up would be
// negative in a signed char and count as blanks.
std::string Normalized(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c <= ' ' || c == 0xA0) {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(char(c));
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The name goes into a shell command as it stands; the callers pass plain literals. The shell's
// "command -v" ends with 0 when it finds the program.
bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What `unrtf --text` shows of the RTF text, without its comment lines
// ("###") and the rule of dashes it starts with.
std::string UnrtfText(const std::string& rtf, const std::string& name) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before unrtf opens it.
  std::ofstream(name, std::ios::binary) << rtf;
  FILE* pipe = popen(("unrtf --text " + name + " 2>" + name + ".err").c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (!pipe) return {};
  std::string output;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof(buf), pipe)) > 0;) output.append(buf, n);
  // The result is 0 only if the command ended normally with exit code 0. Anything unrtf wrote to
  // its error file also fails the test, below.
  EXPECT_EQ(pclose(pipe), 0);
  std::ifstream err(name + ".err");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "");
  std::istringstream lines(output);
  std::string line, body;
  // Empty lines are dropped too, because find_first_not_of finds nothing in them either.
  while (std::getline(lines, line))
    if (!line.starts_with("###") && line.find_first_not_of('-') != std::string::npos) body += line + "\n";
  return body;
}

TEST(RoundTrip, AnIndependentReaderReadsTheOutput) {
  if (!HaveTool("unrtf"))
    GTEST_SKIP() << "unrtf is not installed (Debian package unrtf); the check with an independent reader is skipped";
  const Imported doc = Import(kDocument);
  const Exported e = Export(doc.layer);
  ASSERT_EQ(e.status, TX_OK);
  // The expected text below leaves 0x81 out, which means something only if the export really
  // contains that character.
  ASSERT_NE(e.rtf.find("\\'81"), std::string::npos);
  const std::string body = UnrtfText(e.rtf, "interop.rtf");
  // Code page 1252 has no character 0x81, so unrtf shows nothing for it; its
  // text output shows the "?" written for readers without Unicode in place
  // of the other characters above ASCII.
  std::string expected;
  // Works on bytes: "caf\xe9" is expected as "caf?". The unsigned loop variable makes the
  // comparison with 0x80 work.
  for (unsigned char c : doc.Text())
    if (c != 0x81) expected.push_back(c >= 0x80 ? '?' : char(c));
  EXPECT_EQ(Normalized(body), Normalized(expected));
}

// RTF as pandoc writes it: a blank after each font number, no character
// sets in the font table, and every character above ASCII as "\u" with a
// "?" (values above 32767 unsigned).
const char* const kPandocStyle =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "\\widowctrl\\hyphauto\n\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 caf\\u233? \\u8364? na\\u239?ve\\par}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 \\u20013?\\u25991?\\u23383?\\u31526? \\u26085?\\u26412?\\u35486? "
    "\\u54620?\\u44397?\\u50612?\\par}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 {\\f1 code} after\\par}\n"
    "}\n";
const char* const kPandocText = "café € naïve\n中文字符 日本語 한국어\ncode after\n";

// The same document written by pandoc, when it is installed.
std::string PandocRtf() {
  // Returns an empty string when pandoc is missing or its run fails, and callers then go on
  // without this document.
  if (!HaveTool("pandoc")) return {};
  std::ofstream("pandoc-in.md", std::ios::binary) << "café € naïve\n\n中文字符 日本語 한국어\n\n`code` after\n";
  if (std::system("pandoc -s -f markdown -t rtf -o pandoc-out.rtf pandoc-in.md") != 0) return {};
  std::ifstream in("pandoc-out.rtf", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RoundTrip, PandocDocumentsKeepTheirTextAndFonts) {
  // The document kept in this file is in the list in any case, so the test has something to check
  // without pandoc.
  std::vector<std::pair<std::string, std::string>> documents = {{"written in pandoc's form", kPandocStyle}};
  if (std::string rtf = PandocRtf(); !rtf.empty()) {
    documents.emplace_back("written by pandoc", rtf);
  } else {
    std::printf("pandoc is not installed (Debian package pandoc): only the document in its form is read\n");
  }
  const bool unrtf = HaveTool("unrtf");
  if (!unrtf) std::printf("unrtf is not installed (Debian package unrtf): the check with it is skipped\n");
  for (const auto& [what, rtf] : documents) {
    SCOPED_TRACE(what);
    const Imported first = Import(rtf);
    ASSERT_EQ(first.status, TX_OK);
    EXPECT_EQ(first.Utf8(), kPandocText);
    // The font table is read: the text is in Helvetica, "code" in Courier.
    const Block& b = first.layer.blocks.at(0);
    for (const TextRun& r : b.runs) {
      const std::string text = b.text.substr(r.first - 1, r.count);
      const TextFont& f = b.fonts.at(r.font - 1);
      // A run holding just the paragraph mark is passed over; its font is not part of what is
      // checked.
      if (text == "\n") continue;
      EXPECT_STREQ(f.faceName, text == "code" ? "Courier" : "Helvetica") << text;
      // The high four bits are the font family, 0x20 for swiss and 0x30 for modern; the mask
      // removes the pitch bits. The unary plus turns the byte into an int, so a failure prints a
      // number.
      EXPECT_EQ(+f.pitchAndFamily & 0xF0, text == "code" ? 0x30 : 0x20) << text;
    }

    const Exported e = Export(first.layer);
    ASSERT_EQ(e.status, TX_OK);
    // Read as unsigned, a raw byte such as 0xE9 is 233 and fails; as a signed char it would be
    // negative and pass.
    for (unsigned char c : e.rtf) ASSERT_LT(c, 0x80) << "a byte above ASCII is written raw";
    const Imported second = Import(e.rtf);
    EXPECT_EQ(second.Utf8(), kPandocText);
    EXPECT_EQ(Looks(second), Looks(first));

    if (unrtf) {
      const std::string shown = UnrtfText(rtf, "original.rtf");
      // The three question marks stand for é, € and ï, which unrtf replaces by the substitutes
      // from the source.
      EXPECT_NE(shown.find("caf? ? na?ve"), std::string::npos) << shown;
      EXPECT_EQ(Normalized(UnrtfText(e.rtf, "exported.rtf")), Normalized(shown));
    }
  }
}

}  // namespace

// What the writer makes, read and written again, is written the same: a
// hand-written document, one in pandoc's form (and one by pandoc when it is
// installed) and a rich one with pictures, links, a field, a table and
// characters beyond the code page.
TEST(RoundTrip, ASecondExportEqualsTheFirst) {
  // The export is compared with a second export and not with the source, whose spelling the writer
  // does not have to reproduce.
  std::vector<std::pair<std::string, std::string>> documents = {
      {"hand-written", kDocument},
      {"pandoc's form", kPandocStyle},
      {"rich",
       "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss\\fcharset204 Arial;}}"
       "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc{\\b\\cf1 Title}\\par\\pard "
       "A{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal1440\\pichgoal720 0102ab}B{\\*\\txfixedobj 00}C\\par "
       "{\\*\\txlink 5#Name#http://x}{\\*\\txlink20#H#p}\\sect \\u-26196?\\u1046\\'3f{\\f1 \\'c0\\'e1}\\uc2\\u8364 ab"
       "{\\field{\\*\\fldinst INCLUDEPICTURE pic.bmp}{\\fldrslt r}}\\par"
       "\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard {\\i\\ul end}\\line\\super s\\sub t\\par}"}};
  if (std::string rtf = PandocRtf(); !rtf.empty()) documents.emplace_back("written by pandoc", rtf);
  for (const auto& [what, rtf] : documents) {
    SCOPED_TRACE(what);
    const Imported first = Import(rtf);
    ASSERT_EQ(first.status, TX_OK);
    const Exported once = Export(first.layer);
    ASSERT_EQ(once.status, TX_OK);
    const Imported second = Import(once.rtf);
    ASSERT_EQ(second.status, TX_OK);
    EXPECT_EQ(second.Text(), first.Text());
    const Exported twice = Export(second.layer);
    ASSERT_EQ(twice.status, TX_OK);
    // Byte equality is stricter than equal looks: the order of the tables, the numbering and the
    // grouping have to settle after one pass.
    EXPECT_EQ(twice.rtf, once.rtf);
  }
}
