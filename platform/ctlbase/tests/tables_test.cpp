// Table documents from CSV files (fields, the cell grid, its sizes, cell
// search and sorting by rows) and the line-style table of documents.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "ctlbase/panstyle.h"
#include "ctlbase/pantext.h"
#include "fixture.h"

using namespace ctlbase;

namespace {

class TablesTest : public EngineTest {
 protected:
  // Writes the text as a CSV file and opens it; the error code.
  int OpenCsv(const std::string& text, const char* name = "table.csv") {
    std::ofstream(name, std::ios::binary) << text;
    Send(PAN_CTLM_SETFILE, 0xFFFF, name);
    return PAN_GetCtlErrorCode();
  }
  LRESULT Size(UINT msg, LPARAM index) {
    PAN_ClearCtlErrorCode();
    return Send(msg, 4, reinterpret_cast<void*>(index));
  }
  // Sorts all rows by a column: the rows sorted, with no error.
  LRESULT Sort(int column, int key) {
    PAN_CtlSortInfo sort{};
    sort.nColumn = column;
    sort.nKey = key;
    LRESULT rows = Send(PAN_CTLM_SORT, 0, &sort);
    EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
    return rows;
  }
  // The page's strings, row by row, are these.
  void ExpectRows(const std::vector<const char*>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      char line[MAX_PATH] = {};
      Send(PAN_CTLM_GETSTRING, WPARAM(i), line);
      EXPECT_STREQ(line, rows[i]);
    }
  }
};

struct CsvCase {
  const char* text;
  int columns, rows;
  std::vector<const char*> cells;  // row by row, ragged rows filled with empty cells
};

TEST_F(TablesTest, FieldsOfACsvFileBecomeTheCellsRowByRow) {
  const CsvCase cases[] = {
      {"a,b,c\n1,2,3\n", 3, 2, {"a", "b", "c", "1", "2", "3"}},
      {"\"x, y\",\"say \"\"hi\"\"\"\r\nlast,\r\n", 2, 2, {"x, y", "say \"hi\"", "last", ""}},
      {"one\ntwo,three", 2, 2, {"one", "", "two", "three"}},
      {"\"two\nlines\",z\n", 2, 1, {"two\nlines", "z"}},
      {"\xEF\xBB\xBFh\n", 1, 1, {"h"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(OpenCsv(c.text), 0);
    PAN_CtlFileInfo info{};
    Send(PAN_CTLM_GETFILE, 0, &info);
    EXPECT_EQ(info.nType, PAN_KIND_DATABASE);
    PAN_CtlDimensions dims{};
    Send(PAN_CTLM_GETDIMS, 0, &dims);
    EXPECT_EQ(dims.nWidth, c.columns);
    EXPECT_EQ(dims.nHeight, c.rows);
    EXPECT_EQ(dims.nCols, c.columns);
    EXPECT_EQ(dims.nRows, c.rows);
    // Each cell is found as its own text position: the cell number.
    for (size_t k = 0; k < c.cells.size(); ++k) {
      if (!*c.cells[k]) continue;
      PAN_CtlSearchInfo s{};
      std::string needle = c.cells[k];
      needle = needle.substr(0, needle.find('\n'));
      s.pszText = needle.c_str();
      s.bDown = 1;
      s.bMatchCase = 1;
      s.bWholeWord = 0;
      s.Start = {1, int32_t(k + 1), 0};
      Send(PAN_CTLM_SEARCH, 0, &s);
      if (s.hPrevHits) GlobalFree(s.hPrevHits);
      if (s.hHits) GlobalFree(s.hHits);
      EXPECT_EQ(s.nFound, 1) << needle;
      EXPECT_EQ(s.Hit.nRow, int32_t(k + 1)) << needle;
    }
  }
}

TEST_F(TablesTest, BrokenCsvFilesAreRefusedWithTheirReason) {
  struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"a,\"open\n", "does not end"},
      {"\"closed\"x,b\n", "text after a quoted field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Quiet ctx;
    Document doc;
    std::string why;
    EXPECT_EQ(LoadCsvDocument(c.text, ctx, doc, &why), PAN_ERR_BADFORMAT);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(OpenCsv(c.text), PAN_ERR_BADFORMAT);
  }
}

TEST_F(TablesTest, RowsAndColumnsMeasureTheirCellsAroundTheHeader) {
  // Column 2 holds the longest text; a third row is shorter.
  ASSERT_EQ(OpenCsv("id,description\n1,a much longer text here\n2\n"), 0);
  const LRESULT header = Size(PAN_CTLM_GETCOLWIDTH, 0);
  const LRESULT first = Size(PAN_CTLM_GETCOLWIDTH, 1), second = Size(PAN_CTLM_GETCOLWIDTH, 2);
  EXPECT_GT(header, 0);
  EXPECT_GT(second, first) << "the column of the long text is wider";
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
  Size(PAN_CTLM_GETCOLWIDTH, 3);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE) << "past the last column";
  EXPECT_GT(Size(PAN_CTLM_GETROWHEIGHT, 0), 0);
  EXPECT_GT(Size(PAN_CTLM_GETROWHEIGHT, 3), 0);
  Size(PAN_CTLM_GETROWHEIGHT, 4);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  Send(PAN_CTLM_GETROWHEIGHT, 3, 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM) << "only code 4 is answered";

  // The page is the header and the cells.
  tagPAN_Rect page{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &page);
  EXPECT_DOUBLE_EQ(page.max.x - page.min.x, double(header + first + second));
  EXPECT_DOUBLE_EQ(page.max.y - page.min.y, double(Size(PAN_CTLM_GETROWHEIGHT, 0) * 4));
}

TEST_F(TablesTest, ACellsLineBreaksDrawItsLinesOneBelowTheOther) {
  // A row is as high as its cell of most lines; a column as wide as its
  // longest line.
  ASSERT_EQ(OpenCsv("one\nlongest\n"), 0);
  const LRESULT line = Size(PAN_CTLM_GETROWHEIGHT, 1), longest = Size(PAN_CTLM_GETCOLWIDTH, 1);
  ASSERT_EQ(OpenCsv("\"one\r\nlongest\"\n"), 0);
  EXPECT_EQ(Size(PAN_CTLM_GETROWHEIGHT, 1), 2 * line);
  EXPECT_EQ(Size(PAN_CTLM_GETCOLWIDTH, 1), longest);

  // The rows (from the top) that hold dark pixels of text; the grid lines
  // are grey.
  auto ink = [&](const std::string& csv, std::set<std::pair<int, int>>& dark) {
    EXPECT_EQ(OpenCsv(csv), 0);
    Canvas canvas(200, 200);
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 200, 200};
    tagPAN_Rect page{};
    Send(PAN_CTLM_GETPAGESIZE, 0, &page);
    ro.Range = {{page.min.x, page.min.y, 0}, {page.max.x, page.max.y, 0}};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        uint32_t p = canvas.Pixel(x, y);
        if ((p & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p >> 16) < 0x50) dark.insert({y, x});
      }
  };
  // Same sizes: two lines, the second one empty in the first file. The line
  // break itself draws nothing, and the second line lies wholly below the
  // first.
  std::set<std::pair<int, int>> first, both;
  ink("\"MM\n\"\n", first);
  ink("\"MM\nMM\"\n", both);
  ASSERT_FALSE(first.empty());
  int lowest = 0;
  for (const auto& p : first) {
    EXPECT_TRUE(both.count(p)) << "row " << p.first << " column " << p.second;
    lowest = std::max(lowest, p.first);
  }
  int added = 0;
  for (const auto& p : both)
    if (!first.count(p)) {
      ++added;
      EXPECT_GT(p.first, lowest) << "column " << p.second;
    }
  EXPECT_GT(added, 0) << "the second line is drawn";
}

TEST_F(TablesTest, ACellsCaretPointPlusTheHeaderIsTheCellsCorner) {
  // Ten columns: cell 11 is row 2, column 1; cell 13 row 2, column 3.
  std::string csv;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 10; ++c) csv += "r" + std::to_string(r + 1) + "c" + std::to_string(c + 1) + (c < 9 ? "," : "\n");
  ASSERT_EQ(OpenCsv(csv), 0);
  const double headerW = double(Size(PAN_CTLM_GETCOLWIDTH, 0)), headerH = double(Size(PAN_CTLM_GETROWHEIGHT, 0));
  tagPAN_Rect page{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &page);
  for (int k : {1, 11, 13, 30}) {
    SCOPED_TRACE(k);
    const int row = (k - 1) / 10 + 1, column = (k - 1) % 10 + 1;
    PAN_CtlCaretPos caret{1, k, 0};
    auto* p = reinterpret_cast<const tagPAN_Point*>(Send(PAN_CTLM_CARETTOWORLD, 0, &caret));
    ASSERT_NE(p, nullptr);
    double left = headerW, top = page.max.y - headerH;
    for (int c = 1; c < column; ++c) left += double(Size(PAN_CTLM_GETCOLWIDTH, c));
    for (int r = 1; r <= row; ++r) top -= double(Size(PAN_CTLM_GETROWHEIGHT, r));
    EXPECT_DOUBLE_EQ(p->x + headerW, left);
    EXPECT_DOUBLE_EQ(p->y + headerH, top) << "the cell's lower edge";
    // The cell's text lies inside that rectangle.
    PAN_CtlSearchInfo s{};
    std::string needle = "r" + std::to_string(row) + "c" + std::to_string(column);
    s.pszText = needle.c_str();
    s.bDown = 1;
    s.bWholeWord = 1;
    s.Start = {1, 1, 0};
    Send(PAN_CTLM_SEARCH, 0, &s);
    if (s.hPrevHits) GlobalFree(s.hPrevHits);
    if (s.hHits) GlobalFree(s.hHits);
    ASSERT_EQ(s.nFound, 1);
    EXPECT_EQ(s.Hit.nRow, k);
    EXPECT_GT(s.Corners[0].x, left);
    EXPECT_LT(s.Corners[2].x, left + double(Size(PAN_CTLM_GETCOLWIDTH, column)));
    EXPECT_GT(s.Corners[0].y, top);
    EXPECT_LT(s.Corners[2].y, top + double(Size(PAN_CTLM_GETROWHEIGHT, row)));
  }
  PAN_CtlCaretPos outside{1, 31, 0};
  EXPECT_EQ(Send(PAN_CTLM_CARETTOWORLD, 0, &outside), 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}

TEST_F(TablesTest, TableDocumentsWithoutAGridHaveNoCells) {
  std::ofstream("rows.json") << R"({"kind": "database", "pages": [{"width": 100, "height": 50,
    "entities": [{"type": "text", "at": [5, 40], "height": 5, "text": "a\tb"}]}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "rows.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  PAN_CtlDimensions dims{1, 1, 1, 1};
  Send(PAN_CTLM_GETDIMS, 0, &dims);
  EXPECT_EQ(dims.nWidth, 0);
  EXPECT_EQ(dims.nHeight, 0);
  EXPECT_EQ(Size(PAN_CTLM_GETCOLWIDTH, 0), 0) << "no header";
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
}

TEST_F(TablesTest, SortingATableMovesWholeRows) {
  ASSERT_EQ(OpenCsv("pear,3\napple,1\nfig,2\n"), 0);
  EXPECT_EQ(Sort(1, PAN_SORT_NUMBER), 3);
  ExpectRows({"apple\t1", "fig\t2", "pear\t3"});
  // The cells moved with their rows: "fig" is cell 3 now, its number cell 4.
  PAN_CtlSearchInfo s{};
  s.pszText = "fig";
  s.bDown = 1;
  s.Start = {1, 1, 0};
  Send(PAN_CTLM_SEARCH, 0, &s);
  if (s.hPrevHits) GlobalFree(s.hPrevHits);
  EXPECT_EQ(s.Hit.nRow, 3);
}

// Rows of different widths: "a" / "b,c,d" / "" / "e,,f". The cells that
// hold text keep their numbers as if every row were as wide as the widest.
const char* const kRagged = "a\nb,c,d\n\ne,,f\n";

// Searches down for the text (matching case) from the document's start;
// the answer, its blocks freed.
PAN_CtlSearchInfo Search(HWND hwnd, const char* text) {
  PAN_CtlSearchInfo s{};
  s.pszText = text;
  s.bDown = 1;
  s.bMatchCase = 1;
  s.Start = {1, 1, 0};
  SendMessageA(hwnd, PAN_CTLM_SEARCH, 0, reinterpret_cast<LPARAM>(&s));
  if (s.hPrevHits) GlobalFree(s.hPrevHits);
  if (s.hHits) GlobalFree(s.hHits);
  s.hPrevHits = s.hHits = nullptr;
  return s;
}

// The text position of the text's first hit (0: not found).
int FindCell(HWND hwnd, const char* text) {
  const PAN_CtlSearchInfo s = Search(hwnd, text);
  return s.nFound == 1 ? s.Hit.nRow : 0;
}

TEST_F(TablesTest, ARaggedTablesTextsLieInTheirCellsAndKeepTheirNumbers) {
  Quiet ctx;
  Document doc;
  ASSERT_EQ(LoadCsvDocument(kRagged, ctx, doc), PAN_ERR_NONE);
  const CellGrid& g = *doc.grid;
  ASSERT_EQ(g.columns, 3);
  ASSERT_EQ(g.rows, 4);
  const Page& page = doc.pages[0];
  // Only the six cells with text are texts; then 5 lines across, 4 down.
  const std::vector<int64_t> cells{1, 4, 5, 6, 10, 12};
  EXPECT_EQ(g.cells, cells);
  ASSERT_EQ(page.entities.size(), cells.size() + 5 + 4);
  const char* texts[] = {"a", "b", "c", "d", "e", "f"};
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const Entity& e = page.entities[i];
    EXPECT_EQ(e.type, EntityType::Text);
    EXPECT_EQ(e.Text().text, texts[i]);
    // The cell's rectangle from the sizes: columns from the header right,
    // rows from the header down.
    const int row = int((cells[i] - 1) / 3), column = int((cells[i] - 1) % 3);
    double left = g.headerWidth, top = page.extents.high.y - g.headerHeight;
    for (int c = 0; c < column; ++c) left += g.widths[size_t(c)];
    for (int r = 0; r < row; ++r) top -= g.heights[size_t(r)];
    const CPanPoint corner = g.CellCorner(row + 1, column + 1);
    EXPECT_DOUBLE_EQ(corner.x, left);
    EXPECT_DOUBLE_EQ(corner.y, top - g.heights[size_t(row)]);
    ASSERT_EQ(e.points.size(), 1u);
    EXPECT_GT(e.points[0].x, left);
    EXPECT_LT(e.points[0].x, left + g.widths[size_t(column)]);
    EXPECT_GT(e.points[0].y, top - g.heights[size_t(row)]);
    EXPECT_LT(e.points[0].y + e.Text().height, top);
  }
  EXPECT_EQ(page.strings, (std::vector<std::string>{"a", "b\tc\td", "", "e\t\tf"}));

  // Through the engine window: search, caret points and caret ranges count
  // the same numbers.
  ASSERT_EQ(OpenCsv(kRagged), 0);
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(FindCell(hwnd, texts[i]), cells[i]) << texts[i];
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    PAN_CtlCaretPos caret{1, k, 0};
    auto* p = reinterpret_cast<const tagPAN_Point*>(Send(PAN_CTLM_CARETTOWORLD, 0, &caret));
    ASSERT_NE(p, nullptr);
    tagPAN_Point at = *p;
    auto* back = reinterpret_cast<const PAN_CtlCaretPos*>(Send(PAN_CTLM_WORLDTOCARET, 0, &at));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nRow, k);
  }
  // Rows 3 .. 9 of a caret range (from 0) are cells 4 .. 10: five texts.
  PAN_CtlCaretRange range{{1, 3, 0}, {1, 9, 0}};
  Send(PAN_CTLM_SETSEL, 0, &range);
  EXPECT_EQ(Send(PAN_CTLM_GETNUMSELS), 4);
}

TEST_F(TablesTest, SortingARaggedTableLaysEachRowsCellsOutInItsNewRow) {
  ASSERT_EQ(OpenCsv("b,2,x\na\nc,1\n"), 0);
  EXPECT_EQ(Sort(0, PAN_SORT_TEXT), 3);
  ExpectRows({"a", "b\t2\tx", "c\t1"});
  // "x" is in row 2, column 3 now; "1" in row 3, column 2.
  EXPECT_EQ(FindCell(hwnd, "x"), 6);
  EXPECT_EQ(FindCell(hwnd, "1"), 8);
  EXPECT_EQ(FindCell(hwnd, "a"), 1);
  // Its text lies in that cell.
  const PAN_CtlSearchInfo s = Search(hwnd, "x");
  PAN_CtlCaretPos caret{1, 6, 0};
  const tagPAN_Point corner = *reinterpret_cast<const tagPAN_Point*>(Send(PAN_CTLM_CARETTOWORLD, 0, &caret));
  const double headerW = double(Size(PAN_CTLM_GETCOLWIDTH, 0)), headerH = double(Size(PAN_CTLM_GETROWHEIGHT, 0));
  EXPECT_GT(s.Corners[0].x, corner.x + headerW);
  EXPECT_LT(s.Corners[2].x, corner.x + headerW + double(Size(PAN_CTLM_GETCOLWIDTH, 3)));
  EXPECT_GT(s.Corners[0].y, corner.y + headerH);
  EXPECT_LT(s.Corners[2].y, corner.y + headerH + double(Size(PAN_CTLM_GETROWHEIGHT, 2)));
}

TEST_F(TablesTest, AWideRaggedTableHoldsOnlyTheCellsItHas) {
  // 5 041 lines of one cell and one line of 5 030: laid out as rows times
  // the widest row this is 25 million cells.
  std::string csv;
  for (int r = 0; r < 5040; ++r) csv += "x\n";
  for (int c = 1; c <= 5030; ++c) csv += (c > 1 ? "," : "") + std::string(c == 5030 ? "last" : "");
  csv += "\n";
  Quiet ctx;
  Document doc;
  ASSERT_EQ(LoadCsvDocument(csv, ctx, doc), PAN_ERR_NONE);
  ASSERT_EQ(doc.grid->rows, 5041);
  ASSERT_EQ(doc.grid->columns, 5030);
  // 5 041 texts, 5 042 lines across and 5 031 down.
  EXPECT_EQ(doc.pages[0].entities.size(), size_t(5041 + 5042 + 5031));
  size_t chars = 0;
  for (const auto& s : doc.pages[0].strings) chars += s.size();
  EXPECT_LE(chars, csv.size());
  ASSERT_EQ(OpenCsv(csv), 0);
  EXPECT_EQ(FindCell(hwnd, "last"), 5040 * 5030 + 5030);
  PAN_CtlDimensions dims{};
  Send(PAN_CTLM_GETDIMS, 0, &dims);
  EXPECT_EQ(dims.nCols, 5030);
  EXPECT_EQ(dims.nRows, 5041);
}

TEST_F(TablesTest, TablesWhoseCellsCannotBeNumberedAreRefused) {
  // 131 073 rows as wide as a row of 16 384 cells pass 2^31 cells.
  std::string csv(16383, ',');
  csv += "\n" + std::string(131072, '\n');
  Quiet ctx;
  Document doc;
  std::string why;
  EXPECT_EQ(LoadCsvDocument(csv, ctx, doc, &why), PAN_ERR_BADFORMAT);
  EXPECT_EQ(why, "csv: too many cells");
}

TEST(CellTexts, ACellDrawsNoMoreThanItsSizeCounts) {
  const std::string m200(200, 'M'), e200 = [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "\xC3\xA9";  // U+00E9, two bytes
    return s;
  }();
  std::string lines200, lines300;
  for (int i = 0; i < 300; ++i) (i < 200 ? lines200 : lines300) += std::string(i ? "\r\n" : "") + "ab";
  lines300 = lines200 + lines300;
  struct {
    std::string text, drawn;
    bool cut;
    size_t widest;
  } cases[] = {
      {"short\nlines", "", false, 5},
      {m200, "", false, 200},
      {m200 + "MMMM\nnext", m200 + "\nnext", true, 200},
      {e200 + "\xC3\xA9\xC3\xA9", e200, true, 200},
      {lines200, "", false, 2},
      {lines300, lines200, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    std::string part = "old";
    size_t widest = 0;
    EXPECT_EQ(CellGrid::Drawn(c.text, part, widest), c.cut);
    if (c.cut) EXPECT_EQ(part, c.drawn);
    EXPECT_EQ(widest, c.widest);
  }
}

TEST_F(TablesTest, TheLinesOfACellPastWhatItsRowHoldsAreNotDrawn) {
  // A cell of 300 lines; the row holds 200 of them. The second row's first
  // cell is empty, so any ink there comes from the long cell.
  std::string cell;
  for (int i = 0; i < 300; ++i) cell += i ? "\nMM" : "MM";
  ASSERT_EQ(OpenCsv("\"" + cell + "\"\n,x\n"), 0);
  const double row1 = double(Size(PAN_CTLM_GETROWHEIGHT, 1)),
               row2 = double(Size(PAN_CTLM_GETROWHEIGHT, 2)), headerW = double(Size(PAN_CTLM_GETCOLWIDTH, 0)),
               column1 = double(Size(PAN_CTLM_GETCOLWIDTH, 1));
  ASSERT_EQ(row1, 200 * row2);
  // The lowest 10 lines of row 1 and all of row 2, on 200 x 200 pixels.
  Canvas canvas(200, 200);
  PAN_CtlRenderOptions ro{};
  ro.hDC = canvas.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, 200, 200};
  const double span = 11 * row2;
  ro.Range = {{headerW, 0, 0}, {headerW + span, span, 0}};
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  // Dark pixels in rows [y0, y1) left of x1; the square range fills the
  // canvas, world y up.
  auto dark = [&](int y0, int y1, int x1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < x1; ++x) {
        uint32_t p = canvas.Pixel(x, y);
        n += (p & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p >> 16) < 0x50;
      }
    return n;
  };
  const int rowTwoTop = int(std::ceil(200 - row2 * 200 / span)) + 1;
  const int columnEnd = int(std::min(200.0, column1 * 200 / span)) - 1;
  EXPECT_GT(dark(0, rowTwoTop - 2, columnEnd), 0) << "the last lines row 1 holds are drawn";
  EXPECT_EQ(dark(rowTwoTop, 200, columnEnd), 0) << "the lines past them are not";
}

// ---- Line styles ----

std::vector<tagPAN_CtlLineStyle> LineStyles(HWND hwnd) {
  LRESULT n = SendMessageA(hwnd, PAN_CTLM_GETLINESTYLETABLE, 0, 0);
  std::vector<tagPAN_CtlLineStyle> styles(size_t(std::max<LRESULT>(n, 0)));
  if (n > 0) SendMessageA(hwnd, PAN_CTLM_GETLINESTYLETABLE, WPARAM(n), reinterpret_cast<LPARAM>(styles.data()));
  return styles;
}

void FreeElements(std::vector<tagPAN_CtlLineStyle>& styles) {
  for (auto& s : styles) std::free(const_cast<double*>(s.pElements));
}

TEST_F(TablesTest, TheLineStyleTableCarriesEachPatternInItsOwnArray) {
  std::ofstream("styles.json") << R"({"lineStyles": [
      {"name": "DASHED", "pattern": [5, -2.5], "scale": 2},
      {"name": "DOTS", "pattern": [0, -3], "pixels": true},
      {"name": "EMPTY", "pattern": []}],
    "pages": [{"width": 10, "height": 10}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "styles.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  auto styles = LineStyles(hwnd);
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(styles[0].nID, 1);
  ASSERT_EQ(styles[0].nElements, 2);
  EXPECT_EQ(styles[0].pElements[0], 5);
  EXPECT_EQ(styles[0].pElements[1], -2.5);
  EXPECT_EQ(styles[0].dScale, 2);
  EXPECT_EQ(styles[0].dwFlags, 0u);
  EXPECT_EQ(styles[1].dwFlags, uint32_t(PAN_LINESTYLE_PIXELS));
  EXPECT_EQ(styles[1].pElements[0], 0);
  EXPECT_EQ(styles[2].nElements, 0);
  EXPECT_EQ(styles[2].pElements, nullptr);
  // Every answer has arrays of its own.
  auto again = LineStyles(hwnd);
  EXPECT_NE(again[0].pElements, styles[0].pElements);
  FreeElements(styles);
  FreeElements(again);

  std::ofstream("badstyle.json") << R"({"lineStyles": [{"name": "X", "pattern": [1, "a"]}], "pages": [{}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "badstyle.json");
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADFORMAT);
  std::ofstream("plain.json") << R"({"pages": [{"width": 10, "height": 10}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "plain.json");
  EXPECT_EQ(Send(PAN_CTLM_GETLINESTYLETABLE, 0, 0), 0) << "a document without line styles";
}

TEST_F(TablesTest, ADrawingsPatternedLinetypesAreItsLineStyles) {
  const std::string path = std::string(NYX_CORPUS_DIR) + "/dxf/2000/Leader.dxf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus drawing " << path;
  Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  auto styles = LineStyles(hwnd);
  // ByBlock, ByLayer and Continuous have no pattern; the ISO dash has one.
  ASSERT_EQ(styles.size(), 1u);
  ASSERT_GT(styles[0].nElements, 1);
  bool dash = false, gap = false;
  for (int i = 0; i < styles[0].nElements; ++i) dash |= styles[0].pElements[i] > 0, gap |= styles[0].pElements[i] < 0;
  EXPECT_TRUE(dash && gap);
  EXPECT_GT(styles[0].dScale, 0);
  FreeElements(styles);
}

}  // namespace
