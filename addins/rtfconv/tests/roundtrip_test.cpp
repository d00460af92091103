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
  char c;
  int32_t height, weight;
  uint8_t italic, underline, strikeOut, charSet, pitchAndFamily;
  std::string face;
  uint32_t color, background;
  int32_t baseline;
  uint16_t alignment, borders, borderWidth, borderSpace;
  int32_t left, right, first, before, after;
  std::vector<std::pair<int, int>> tabs;

  bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Look& l) {
  os << "'" << l.c << "' h" << l.height << " w" << l.weight << " i" << int(l.italic) << " u" << int(l.underline)
     << " s" << int(l.strikeOut) << " cs" << int(l.charSet) << " pf" << int(l.pitchAndFamily) << " " << l.face
     << " c" << l.color << " b" << l.background << " up" << l.baseline << " al" << l.alignment << " bd"
     << l.borders << "/" << l.borderWidth << "/" << l.borderSpace << " in" << l.left << "," << l.right << ","
     << l.first << " sp" << l.before << "," << l.after << " tabs";
  for (auto [t, p] : l.tabs) os << " " << t << ":" << p;
  return os;
}

std::vector<Look> Looks(const Imported& r) {
  std::vector<Look> looks;
  for (const Block& b : r.layer.blocks) {
    for (const TextRun& run : b.runs) {
      const TextFont& f = b.fonts.at(run.font - 1);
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
          l = Look{};
          l.c = c;
        }
        for (const ParagraphSpan& p : b.paragraphs) {
          if (pos < p.first || pos > p.last) continue;
          const ParagraphFormat& pf = b.formats.at(p.format - 1);
          l.alignment = pf.alignment, l.borders = pf.borders;
          l.borderWidth = pf.borderWidth[0], l.borderSpace = pf.borderSpace[0];
          l.left = pf.leftIndent, l.right = pf.rightIndent, l.first = pf.firstIndent;
          l.before = pf.spaceBefore, l.after = pf.spaceAfter;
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

TEST(RoundTrip, FormattingSurvivesExportAndImport) {
  const Imported first = Import(kDocument);
  ASSERT_EQ(first.status, TX_OK);
  const Exported e = Export(first.layer);
  ASSERT_EQ(e.status, TX_OK);
  const Imported second = Import(e.rtf);
  ASSERT_EQ(second.status, TX_OK);
  EXPECT_EQ(second.Text(), first.Text());
  const std::vector<Look> a = Looks(first), b = Looks(second);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "character " << i;

  // The document really holds what the comparison is about.
  const auto has = [&](auto pred) { return std::any_of(a.begin(), a.end(), pred); };
  EXPECT_TRUE(has([](const Look& l) { return l.weight == 700; }));
  EXPECT_TRUE(has([](const Look& l) { return l.italic && l.c == 'i'; }));
  EXPECT_TRUE(has([](const Look& l) { return l.face == "Arial" && l.height == -320; }));
  EXPECT_TRUE(has([](const Look& l) { return l.color == 0xFF0000 && l.background == 0x008000; }));
  EXPECT_TRUE(has([](const Look& l) { return l.baseline == -40; }));
  EXPECT_TRUE(has([](const Look& l) { return l.alignment == TX_ALIGN_CENTER && l.after == 240; }));
  EXPECT_TRUE(has([](const Look& l) { return l.alignment == TX_ALIGN_RIGHT && l.first == -360; }));
  EXPECT_TRUE(has([](const Look& l) { return l.tabs.size() > 2 && l.tabs[2] == std::make_pair(4, 4000); }));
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
    EXPECT_EQ(first.layer.blocks[0].fonts.back().charSet, c.charset);
    const Exported e = Export(first.layer);
    EXPECT_NE(e.rtf.find(c.word), std::string::npos) << e.rtf;
    const Imported second = Import(e.rtf);
    EXPECT_EQ(second.Text(), first.Text());
    EXPECT_EQ(Looks(second), Looks(first));

    // From the text layer's side as well.
    const Imported back = Import(Export(SimpleLayer(c.bytes, c.charset)).rtf);
    EXPECT_EQ(back.Text(), c.bytes);
    EXPECT_EQ(back.layer.blocks.at(0).fonts.at(0).charSet, c.charset);
  }
}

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

TEST(RoundTrip, AnIndependentReaderReadsTheOutput) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "unrtf is not installed (Debian package unrtf); the check with an independent reader is skipped";
  const Imported doc = Import(kDocument);
  const Exported e = Export(doc.layer);
  ASSERT_EQ(e.status, TX_OK);
  ASSERT_NE(e.rtf.find("\\'81"), std::string::npos);
  std::ofstream("interop.rtf", std::ios::binary) << e.rtf;

  FILE* pipe = popen("unrtf --text interop.rtf 2>unrtf.err", "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof(buf), pipe)) > 0;) output.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0);
  std::ifstream err("unrtf.err");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "");

  // unrtf starts with comment lines ("###") and a rule of dashes.
  std::istringstream lines(output);
  std::string line, body;
  while (std::getline(lines, line))
    if (!line.starts_with("###") && line.find_first_not_of('-') != std::string::npos) body += line + "\n";
  // Code page 1252 has no character 0x81, so unrtf shows nothing for it.
  std::string expected = doc.Text();
  std::erase(expected, '\x81');
  EXPECT_EQ(Normalized(body), Normalized(expected));
}

}  // namespace
