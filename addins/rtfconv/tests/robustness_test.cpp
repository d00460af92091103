// Mutated RTF through the reader, and what it makes through the writer and
// the reader again. Run under the sanitizers, this finds overruns and other
// undefined behaviour; the checks below find records that do not hold
// together.
#include "helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace rtftest;
using rtfconv::Block;

namespace {

const char* const kSeeds[] = {
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\deftab720"
    "\\pard\\qc\\li720\\tqr\\tx1000\\tx2000 {\\b\\cf1 Bold}\\tab {\\i\\cb2 it}\\par\\pard\\box\\brdrdb x\\par}",
    "{\\rtf1 A{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal1440\\pichgoal720 0102ab}"
    "{\\pict\\dibitmap0\\bin3 xyz}B{\\*\\txfixedobj 00}C}",
    "{\\rtf1 {\\*\\txlink 5#Name#http://x}{\\*\\txlink20#H#p}\\sect \\u-26196?\\u1046\\'3f\\uc2\\u8364 ab"
    "{\\field{\\*\\fldinst INCLUDEPICTURE pic.bmp}{\\fldrslt r}}}",
    "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard {\\header h}{\\*\\x y}"
    "\\'41\\'e9\\~\\-\\emdash\\bullet\\line\\page\\super s\\sub t\\up\\dn\\plain z}",
};

const char* const kTokens[] = {
    "{", "}", "\\", "\\'", "\\'0", "\\bin5 ", "\\bin99999 ", "\\u-1?", "\\u70000 ", "\\uc9 ", "{\\*\\txlink ",
    "#", "{\\*\\txfixedobj ", "\\pict ", "\\wmetafile8 ", "\\fonttbl", "{\\f9\\fnil X;}", "\\colortbl",
    "\\red300;", "\\cellx", "\\intbl", "\\fs99999999999 ", "\\tx-5 ", "\\deftab0 ", "\\field", "\\par ",
    "\\sect ", "\\*", "\\tab ", "ff", "\r\n", "\\fldinst INCLUDEPICTURE ..\\\\x ", "\\sl-99999 "};

std::string Mutate(std::string s, std::mt19937& rng) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n ? n - 1 : 0)(rng); };
  const int edits = 1 + int(pick(8));
  for (int e = 0; e < edits; ++e) {
    const size_t at = pick(s.size() + 1);
    switch (pick(6)) {
      case 0:
        if (at < s.size()) s[at] = char(pick(256) | 1);  // never a zero byte: the text ends there
        break;
      case 1: s.insert(at, kTokens[pick(std::size(kTokens))]); break;
      case 2: s.erase(at, pick(16)); break;
      case 3: s.insert(at, s.substr(at, pick(64))); break;
      case 4: s.insert(at, std::string(pick(4) + 1, "{}\\'0a-*#?"[pick(10)])); break;
      case 5: s.insert(at, std::to_string(int(pick(200000)) - 100000)); break;
    }
  }
  return s;
}

// A record that holds together: runs cover the text in order, indexes point
// into their lists, every object has its character 1.
void ExpectSound(const rtfconv::TextLayer& layer) {
  for (const Block& b : layer.blocks) {
    ASSERT_LE(b.text.size(), size_t(TX_MAX_BLOCK_TEXT));
    size_t next = 1;
    for (const TextRun& r : b.runs) {
      ASSERT_EQ(r.first, next);
      ASSERT_GE(r.font, 1);
      ASSERT_LE(r.font, b.fonts.size());
      next += r.count;
    }
    ASSERT_EQ(next, b.text.size() + 1);
    ASSERT_FALSE(b.paragraphs.empty());
    for (const ParagraphSpan& p : b.paragraphs) {
      ASSERT_GE(p.format, 1);
      ASSERT_LE(p.format, b.formats.size());
      ASSERT_LE(p.first, p.last);
    }
    ASSERT_EQ(b.paragraphs.back().last, b.text.size() + 1);
    ASSERT_EQ(size_t(std::count(b.text.begin(), b.text.end(), '\x01')), b.objects.size());
  }
}

TEST(Robustness, MutatedInputs) {
  std::mt19937 rng(20240611);
  const ImportOptions linked = Options(1, "pictures");
  int read = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string input = Mutate(kSeeds[i % std::size(kSeeds)], rng);
    SCOPED_TRACE(input);
    const Imported first = Import(input, i % 2 ? &linked : nullptr);
    ASSERT_TRUE(first.status == TX_OK || first.status == TX_NOT_RTF) << first.status;
    if (first.status != TX_OK) continue;
    ++read;
    ExpectSound(first.layer);
    const Exported e = Export(first.layer);
    ASSERT_EQ(e.status, TX_OK);
    const Imported second = Import(e.rtf);
    ASSERT_EQ(second.status, TX_OK);
    ExpectSound(second.layer);
  }
  EXPECT_GT(read, 500);  // the mutations leave most inputs readable RTF
}

}  // namespace
