// Text search, row sorting and the converters of the engine window.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ctlbase/pantext.h"
#include "fixture.h"

using namespace ctlbase;

namespace {

// Drives the engine window with messages for search, text listing, sorting and conversion, and
// checks both the answers and the error code that the calls leave. Search fills one request
// record, sends it and reduces the answer to four numbers; Walk repeats that from the last hit
// until nothing is found. The other tests send their messages directly. A test opens a small
// document built in memory before it sends, except where the answer without a document is what it
// checks. Inputs that differ only in their values stand in tables, whose label is printed when a
// case fails.
struct Hit {
  int found, page, row, col;
  // Compares all four members, which lets the tests compare whole vectors of hits in one
  // expectation.
  bool operator==(const Hit&) const = default;
};
// The test framework prints hits through this operator when an expectation fails.
std::ostream& operator<<(std::ostream& o, const Hit& h) {
  return o << "{" << h.found << ", " << h.page << ", " << h.row << ", " << h.col << "}";
}

class TextOpsTest : public EngineTest {
 protected:
  // Searches from the start given; the record then holds the answer.
  Hit Search(PAN_CtlSearchInfo& s, const char* text, bool down, bool matchCase, bool whole,
             PAN_CtlCaretPos start) {
    // Only the request fields are set. The rest of the record stays as the last search left it,
    // because the engine hands the old block of hits back through the same record.
    s.pszText = text;
    s.bDown = down;
    s.bMatchCase = matchCase;
    s.bWholeWord = whole;
    s.Start = start;
    Send(PAN_CTLM_SEARCH, 0, &s);
    // Frees the block handed back in hPrevHits. The block of this search, in hHits, stays with the
    // caller.
    FreeBlocks(s);
    return {s.nFound, s.Hit.nPage, s.Hit.nRow, s.Hit.nCol};
  }
  static void FreeBlocks(PAN_CtlSearchInfo& s) {
    if (s.hPrevHits) GlobalFree(s.hPrevHits);
    // Cleared so that a later call does not free the same block twice.
    s.hPrevHits = nullptr;
  }
  // Every hit from the start on, each search continuing from the last hit.
  std::vector<Hit> Walk(const char* text, bool down, bool matchCase, bool whole, PAN_CtlCaretPos start) {
    PAN_CtlSearchInfo s{};
    std::vector<Hit> hits;
    // The bound ends the walk even if a search kept returning the same hit; the longest list
    // expected here has four.
    for (int guard = 0; guard < 20; ++guard) {
      Hit h = Search(s, text, down, matchCase, whole, start);
      // Also checked for the last search, so running out of hits must not count as an error.
      EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
      if (h.found != 1) break;
      hits.push_back(h);
      // The next search starts at this hit and must not find it again: after {1, 1, 6} the walk
      // for "beta" goes on to {1, 2, 6}.
      start = s.Hit;
    }
    // Search has freed the earlier blocks, so only one from the last search can be left.
    if (s.hHits) GlobalFree(s.hHits);
    return hits;
  }
};

// Rows count from 1 on each page and columns from 0, so "beta" stands at column 6 in both rows of
// page 1, and at columns 0 and 2 on page 2.
std::shared_ptr<Document> TwoPages() {
  return DocumentBuilder()
      .AddPage(200, 100)
      .AddText(10, 80, 5, "Alpha beta")
      .AddText(10, 60, 5, "gamma BETA")
      .AddPage(200, 100)
      .AddText(10, 80, 5, "betamax")
      .AddText(10, 60, 5, "x beta")
      .Build();
}

}  // namespace

TEST_F(TextOpsTest, SearchesWalkTheHitsInBothDirections) {
  ASSERT_EQ(Open(TwoPages()), 0);
  struct Case {
    const char* what;
    const char* text;
    bool down, matchCase, whole;
    PAN_CtlCaretPos start;
    // The hits in the order walked. As a whole word "BETA" skips "betamax", which leaves three of
    // the four. A start at column 7 of row 2 lies just past the B at column 6, so the walk goes
    // straight to page 2. Row 99 is past the two rows of page 2, and the backward walk still
    // begins with its last row.
    std::vector<Hit> hits;
  } cases[] = {
      {"forward, any case", "beta", true, false, false, {1, 1, 0},
       {{1, 1, 1, 6}, {1, 1, 2, 6}, {1, 2, 1, 0}, {1, 2, 2, 2}}},
      {"whole words", "BETA", true, false, true, {1, 1, 0}, {{1, 1, 1, 6}, {1, 1, 2, 6}, {1, 2, 2, 2}}},
      {"match case", "BETA", true, true, false, {1, 1, 0}, {{1, 1, 2, 6}}},
      {"backward from the end", "beta", false, false, false, {2, 99, 0},
       {{1, 2, 2, 2}, {1, 2, 1, 0}, {1, 1, 2, 6}, {1, 1, 1, 6}}},
      {"start page 0 and row 0 are the current page and row 1", "alpha", true, false, false, {0, 0, -5},
       {{1, 1, 1, 0}}},
      {"from the middle of a text", "beta", true, false, false, {1, 2, 7}, {{1, 2, 1, 0}, {1, 2, 2, 2}}},
      {"not there", "delta", true, false, false, {1, 1, 0}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.text, c.down, c.matchCase, c.whole, c.start), c.hits) << c.what;
}

TEST_F(TextOpsTest, TheHitQuadrilateralCoversTheMatchedCharacters) {
  auto doc = DocumentBuilder().AddPage(200, 100).AddText(10, 20, 5, "Hello world").Build();
  doc->pages[0].entities[0].EditText().rotation = 90;
  // Opens an unturned copy first; the turned document is kept for the second half of the test.
  ASSERT_EQ(Open(DocumentBuilder().AddPage(200, 100).AddText(10, 20, 5, "Hello world").Build()), 0);
  PAN_CtlSearchInfo s{};
  ASSERT_EQ(Search(s, "world", true, false, false, {1, 1, 0}), (Hit{1, 1, 1, 6}));
  // A match on one line needs a single quadrilateral, which fits in Corners, so no block is
  // allocated.
  EXPECT_EQ(s.nHits, 1);
  EXPECT_EQ(s.hHits, nullptr);
  // Three units a character (0.6 of the height): "world" runs from 28 to 43.
  const double expect[4][2] = {{28, 20}, {43, 20}, {43, 25}, {28, 25}};
  // The corners run from the start of the baseline to its end, then back along the top.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.Corners[i].x, expect[i][0], 1e-9) << i;
    EXPECT_NEAR(s.Corners[i].y, expect[i][1], 1e-9) << i;
  }
  // Turned a quarter: the quadrilateral runs up the page.
  ASSERT_EQ(Open(doc), 0);
  PAN_CtlSearchInfo t{};
  ASSERT_EQ(Search(t, "world", true, false, false, {1, 1, 0}).found, 1);
  // The turn is about the text's origin (10, 20). The start of "world", 18 units along, moves to
  // (10, 20 + 18) = (10, 38); its far top corner, 33 along and 5 up, moves to (10 - 5, 20 + 33) =
  // (5, 53).
  EXPECT_NEAR(t.Corners[0].x, 10, 1e-9);
  EXPECT_NEAR(t.Corners[0].y, 38, 1e-9);
  EXPECT_NEAR(t.Corners[2].x, 5, 1e-9);
  EXPECT_NEAR(t.Corners[2].y, 53, 1e-9);
}

TEST_F(TextOpsTest, AMatchAcrossTheLinesOfOneEntityGivesAQuadrilateralPerLine) {
  // Two lines drawn for one entity of a file (one source), then another text.
  auto doc = DocumentBuilder()
                 .AddPage(200, 100)
                 .AddText(0, 50, 10, "first line ends")
                 .AddText(0, 30, 10, "here it goes")
                 .AddText(0, 10, 10, "ends")
                 .Build();
  // The shared source number makes the two lines one text, joined by a line break, which is why
  // the search text below contains one.
  doc->pages[0].entities[0].source = doc->pages[0].entities[1].source = 1;
  ASSERT_EQ(Open(doc), 0);
  PAN_CtlSearchInfo s{};
  s.pszText = "ends\nhere";
  s.bDown = 1;
  s.Start = {1, 1, 0};
  // Sent without the Search helper, which would free and clear hPrevHits before the check further
  // down could see it.
  Send(PAN_CTLM_SEARCH, 0, &s);
  ASSERT_EQ(s.nFound, 1);
  EXPECT_EQ(s.Hit.nRow, 1);  // both lines are one text
  // "first line " is 11 characters long, so "ends" starts at column 11. At height 10 a character
  // is 6 units wide, which gives the x values of 66 and 90 below.
  EXPECT_EQ(s.Hit.nCol, 11);
  // Counts quadrilaterals, not matches: one match over two lines gives two.
  ASSERT_EQ(s.nHits, 2);
  ASSERT_NE(s.hHits, nullptr);
  // Each quadrilateral takes four points, so the second one starts at q[4].
  auto* q = static_cast<tagPAN_Point*>(GlobalLock(s.hHits));
  ASSERT_NE(q, nullptr);
  EXPECT_NEAR(q[0].x, 11 * 6, 1e-9);  // "ends" on the first line
  EXPECT_NEAR(q[1].x, 15 * 6, 1e-9);
  EXPECT_NEAR(q[0].y, 50, 1e-9);
  EXPECT_NEAR(q[4].x, 0, 1e-9);  // "here" on the second
  EXPECT_NEAR(q[5].x, 4 * 6, 1e-9);
  EXPECT_NEAR(q[4].y, 30, 1e-9);
  // Corners repeats the first quadrilateral of the block.
  EXPECT_EQ(std::memcmp(q, s.Corners, sizeof s.Corners), 0);
  GlobalUnlock(s.hHits);
  // The next search hands the block back and finds the third text's word.
  HGLOBAL block = s.hHits;
  s.pszText = "ends";
  // "ends" also stands at this very start, so finding row 2 shows that a search looks past its
  // start position. The third text is row 2 because the two lines before it are one row.
  s.Start = s.Hit;
  Send(PAN_CTLM_SEARCH, 0, &s);
  EXPECT_EQ(s.hPrevHits, block);
  EXPECT_EQ(s.hHits, nullptr);
  EXPECT_EQ(s.Hit.nRow, 2);
  GlobalFree(block);
}

TEST_F(TextOpsTest, BadSearchRequestsGetAClearCode) {
  PAN_CtlSearchInfo s{};
  // Sent before a document is open, so the missing document is what gets reported.
  EXPECT_EQ(Search(s, "x", true, false, false, {1, 1, 0}).found, 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NODOCUMENT);
  ASSERT_EQ(Open(TwoPages()), 0);
  // A long buffer without a terminator is read no further than the limit.
  std::vector<char> huge(PAN_SEARCH_MAXTEXT + 40, 'b');
  // Exactly at the limit and therefore accepted: the search runs, finds nothing and leaves no
  // error.
  std::string longest(PAN_SEARCH_MAXTEXT, 'b');
  struct Case {
    const char* what;
    const char* text;
    PAN_CtlCaretPos start;
    int error;
  } cases[] = {
      {"no text", nullptr, {1, 1, 0}, PAN_ERR_BADPARAM},
      {"empty text", "", {1, 1, 0}, PAN_ERR_BADPARAM},
      {"too long, unterminated", huge.data(), {1, 1, 0}, PAN_ERR_BADPARAM},
      {"longest taken", longest.c_str(), {1, 1, 0}, PAN_ERR_NONE},
      {"page past the end", "beta", {3, 1, 0}, PAN_ERR_NOPAGE},
      {"negative page", "beta", {-1, 1, 0}, PAN_ERR_NOPAGE},
  };
  for (const auto& c : cases) {
    Hit h = Search(s, c.text, true, false, false, c.start);
    EXPECT_EQ(PAN_GetCtlErrorCode(), c.error) << c.what;
    EXPECT_EQ(h.found, 0) << c.what;
  }
  // A null record is refused with a code instead of being read.
  EXPECT_EQ(Send(PAN_CTLM_SEARCH, 0, 0), 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

TEST_F(TextOpsTest, TheEventCallbackAbandonsALongSearch) {
  DocumentBuilder b;
  b.AddPage(100, 100);
  // The remainder keeps every text within the page height of 100.
  for (int i = 0; i < 600; ++i) b.AddText(0, i % 100, 1, "row " + std::to_string(i));
  ASSERT_EQ(Open(b.Build()), 0);
  // Set after Open, so it is not in force while the document loads.
  StopAfter() = 0;
  PAN_CtlSearchInfo s{};
  // -1 tells an abandoned search from one that ran to the end without a hit, which gives 0.
  // Neither is an error.
  EXPECT_EQ(Search(s, "nowhere", true, false, false, {1, 1, 0}).found, -1);
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
}

TEST_F(TextOpsTest, TheStringEnumeratorGivesTheTextsOfEveryPageAsWideTexts) {
  PanStringEnumPtr texts;
  EXPECT_EQ(Send(PAN_CTLM_GETSTRING, WPARAM(-2), &texts), 0) << "no document, no texts";
  ASSERT_EQ(Open(DocumentBuilder()
                     .AddPage(200, 100)
                     .AddText(10, 80, 5, "Alpha")
                     .AddPage(200, 100)
                     .AddText(10, 80, 5, "Grüße")
                     .AddText(10, 60, 5, "x")
                     .Build()),
            0);
  // The current page alone for the count of -1; every page for -2.
  EXPECT_EQ(Send(PAN_CTLM_GETSTRING, WPARAM(-1), LPARAM(0)), 1);
  // One text on page 1 and two on page 2.
  EXPECT_EQ(Send(PAN_CTLM_GETSTRING, WPARAM(-2), &texts), 3);
  ASSERT_TRUE(texts);
  std::vector<std::u16string> seen;
  for (; texts->IsValid(); texts->Next()) seen.push_back(texts->Current());
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Alpha", u"Grüße", u"x"}));
  EXPECT_TRUE(texts->Current().empty()) << "past the end";
  // For the count of -2 the enumerator needs somewhere to go, so a null target is an error, unlike
  // for -1 above.
  Send(PAN_CTLM_GETSTRING, WPARAM(-2), LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

TEST_F(TextOpsTest, SortingOrdersTheRowsOfATablePage) {
  // Built anew for each case, because a sort changes the row order of the open document.
  auto table = [] {
    return DocumentBuilder()
        .Kind(PAN_KIND_SPREADSHEET)
        .AddPage(100, 100)
        .AddText(0, 90, 5, "b\t2")
        .AddText(0, 80, 5, "a\t10")
        .AddText(0, 70, 5, "C\t1")
        .AddText(0, 60, 5, "x")
        .Build();
  };
  struct Case {
    const char* what;
    // In order: the column from 0, the key, the descending flag, then the first and last row from
    // 1, where 0 stands for the table's own first or last row. Cells are split at tabs, so "x" has
    // no column 1 and comes before the numbers when ascending.
    PAN_CtlSortInfo info;
    std::vector<std::string> rows;
  } cases[] = {
      {"bytes", {0, PAN_SORT_TEXT, 0, 0, 0}, {"C\t1", "a\t10", "b\t2", "x"}},
      {"without case", {0, PAN_SORT_NOCASE, 0, 0, 0}, {"a\t10", "b\t2", "C\t1", "x"}},
      {"numbers, missing first", {1, PAN_SORT_NUMBER, 0, 0, 0}, {"x", "C\t1", "b\t2", "a\t10"}},
      {"numbers, largest first", {1, PAN_SORT_NUMBER, 1, 0, 0}, {"a\t10", "b\t2", "C\t1", "x"}},
      {"rows 2 to 3", {0, PAN_SORT_TEXT, 0, 2, 3}, {"b\t2", "C\t1", "a\t10", "x"}},
      {"last row past the end", {0, PAN_SORT_TEXT, 1, 3, 9}, {"b\t2", "a\t10", "x", "C\t1"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Open(table()), 0);
    LRESULT sorted = Send(PAN_CTLM_SORT, 0, &c.info);
    EXPECT_EQ(PAN_GetCtlErrorCode(), 0) << c.what;
    // The answer is the number of rows in the sorted range. For rows 3 to 9 of four, the last row
    // is cut to 4 and the count is 4 - 3 + 1 = 2.
    int last = c.info.nLastRow ? std::min(c.info.nLastRow, 4) : 4;
    EXPECT_EQ(sorted, last - (c.info.nFirstRow ? c.info.nFirstRow : 1) + 1) << c.what;
    std::vector<std::string> rows;
    for (int i = 0; i < 4; ++i) {
      char text[MAX_PATH] = {};
      // The string index counts from 0, while the rows of a sort request count from 1.
      Send(PAN_CTLM_GETSTRING, WPARAM(i), text);
      rows.push_back(text);
    }
    EXPECT_EQ(rows, c.rows) << c.what;
  }
}

TEST_F(TextOpsTest, BadSortRequestsAreRefused) {
  PAN_CtlSortInfo ok{0, PAN_SORT_TEXT, 0, 0, 0};
  Send(PAN_CTLM_SORT, 0, &ok);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NODOCUMENT);
  // A table of one row, so a first row of 5 lies past its end.
  ASSERT_EQ(Open(DocumentBuilder().Kind(PAN_KIND_DATABASE).AddPage(10, 10).AddText(0, 0, 1, "a").Build()), 0);
  struct Case {
    const char* what;
    PAN_CtlSortInfo info;
    int error;
  } cases[] = {
      {"unknown key", {0, 7, 0, 0, 0}, PAN_ERR_BADPARAM},
      {"negative column", {-1, PAN_SORT_TEXT, 0, 0, 0}, PAN_ERR_BADPARAM},
      {"negative row", {0, PAN_SORT_TEXT, 0, -2, 0}, PAN_ERR_BADPARAM},
      {"first row past the end", {0, PAN_SORT_TEXT, 0, 5, 0}, PAN_ERR_BADPARAM},
  };
  for (const auto& c : cases) {
    Send(PAN_CTLM_SORT, 0, &c.info);
    EXPECT_EQ(PAN_GetCtlErrorCode(), c.error) << c.what;
  }
  Send(PAN_CTLM_SORT, 0, 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  ASSERT_EQ(Open(TwoPages()), 0);  // a drawing has no rows to sort
  // The same request as at the top, so the refusal comes from the kind of document and not from
  // the request.
  Send(PAN_CTLM_SORT, 0, &ok);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_UNSUPPORTED);
}

TEST_F(TextOpsTest, ConvertersWriteThePictureAndTheTexts) {
  ASSERT_EQ(Open(DocumentBuilder()
                     .AddPage(200, 100)
                     .AddLine(0, 50, 200, 50, RGB(255, 0, 0), 3)
                     .AddText(10, 80, 5, "top")
                     .AddPage(200, 100)
                     .AddText(10, 80, 5, "second")
                     .Build()),
            0);
  // Goes in as the format and comes back as the address of the converter function.
  INT_PTR value = PAN_CONVERT_PNG;
  Send(PAN_CTLM_CONVERT, PAN_CONVERT_PNG, &value);
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  auto png = reinterpret_cast<PAN_CONVERTPROC>(value);
  ASSERT_NE(png, nullptr);
  // Links planted beside the outputs, where part files were once named, are
  // never written through.
  std::ofstream("victim.txt") << "private";
  for (const char* link : {"converted.png.part~", "converted.txt.part~"}) {
    // Removes what an earlier run left, since creating a link over an existing name throws.
    std::filesystem::remove(link);
    std::filesystem::create_symlink("victim.txt", link);
  }
  PAN_CtlConvertRequest r;
  r.nWidth = 200;
  r.nHeight = 100;
  r.pszPath = "converted.png";
  ASSERT_EQ(png(hwnd, &r), 0);
  Raster pic;
  ASSERT_EQ(LoadPngRaster("converted.png", pic), 0);
  ASSERT_EQ(pic.width, 200);
  // Pixels lie row by row, so this is row 50, column 100. The mask drops the top byte, and red is
  // the high byte of the remaining three, unlike in a COLORREF.
  EXPECT_EQ(pic.pixels[50 * 200 + 100] & 0xFFFFFF, 0xFF0000u);  // the red line across the middle
  // "top" ends near x = 19, so column 100 shows plain background here.
  EXPECT_EQ(pic.pixels[20 * 200 + 100] & 0xFFFFFF, 0xFFFFFFu);

  value = PAN_CONVERT_TEXT;
  Send(PAN_CTLM_CONVERT, PAN_CONVERT_TEXT, &value);
  auto text = reinterpret_cast<PAN_CONVERTPROC>(value);
  ASSERT_NE(text, nullptr);
  r.pszPath = "converted.txt";
  ASSERT_EQ(text(hwnd, &r), 0);
  // Binary mode keeps line ends as written, so the comparison is exact.
  std::ifstream in("converted.txt", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  // A line break ends each text and a form feed each page.
  EXPECT_EQ(all.str(), "top\n\fsecond\n\f");
  std::ifstream kept("victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "private");
  // The links themselves keep that ending and are skipped; a regular file with it would be a
  // leftover of a conversion.
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_FALSE(!e.is_symlink() && e.path().string().ends_with(".part~")) << e.path();

  // Bad requests.
  value = 99;
  Send(PAN_CTLM_CONVERT, 99, &value);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_UNSUPPORTED);
  // Cleared on failure, so the caller cannot mistake the old value for a converter.
  EXPECT_EQ(value, 0);
  Send(PAN_CTLM_CONVERT, PAN_CONVERT_PNG, 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  PAN_CtlConvertRequest bad;
  EXPECT_EQ(png(hwnd, &bad), PAN_ERR_BADPARAM);  // no path
  EXPECT_EQ(png(hwnd, nullptr), PAN_ERR_BADPARAM);
  bad.pszPath = "bad.png";
  bad.nPage = 3;
  EXPECT_EQ(png(hwnd, &bad), PAN_ERR_NOPAGE);
  // Back to the default page, so that the width is the only thing wrong.
  bad.nPage = 0;
  bad.nWidth = 100000;
  EXPECT_EQ(png(hwnd, &bad), PAN_ERR_BADPARAM);
  EXPECT_EQ(png(nullptr, &r), PAN_ERR_BADPARAM);
  // None of the refused requests may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists("bad.png"));
}
