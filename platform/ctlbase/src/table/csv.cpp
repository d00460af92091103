// CSV files as table documents: the fields read as RFC 4180 writes them, laid
// out as a cell grid with a header row and column, each cell a text.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"

namespace ctlbase {

namespace {

// Sizes of the drawn grid in world units.
constexpr double kTextHeight = CellGrid::kTextHeight;
// World units; a cell of n drawn lines is n times this high, so a cell of 3 lines makes its row 48
// high.
constexpr int32_t kRowHeight = 16;
constexpr int32_t kCharWidth = 6;  // the advance of a character of kTextHeight
constexpr int32_t kCellPadding = 8;
constexpr int32_t kMinColumnWidth = 24;
constexpr int32_t kHeaderWidth = 40;
constexpr int32_t kHeaderHeight = kRowHeight;
constexpr size_t kMaxCellChars = CellGrid::kMaxCellChars;
constexpr int32_t kMaxCellLines = CellGrid::kMaxCellLines;
// Larger tables are refused rather than laid out.
constexpr size_t kMaxCells = size_t(1) << 22;
// Split applies this limit and the cell limit while it reads.
constexpr size_t kMaxColumns = 16384;

// Splits the text into records of fields. False, with the reason, for a
// quoted field that never ends or a quote inside an unquoted field's text.
bool Split(const std::string& text, std::vector<std::vector<std::string>>& records, std::string& why) {
  // A UTF-8 byte order mark is skipped. Left in, it would become part of the first field, and a
  // quote right after it would no longer open a quoted field.
  size_t i = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::vector<std::string> record;
  std::string field;
  // cells counts the fields of finished records only; line counts from 1 and serves the messages.
  size_t cells = 0, line = 1;
  auto endField = [&] {
    record.push_back(std::move(field));
    // A moved-from string holds an unspecified value, so it is cleared before the next field grows
    // in it.
    field.clear();
  };
  auto endRecord = [&] {
    endField();
    cells += record.size();
    records.push_back(std::move(record));
    record.clear();
  };
  while (i < text.size()) {
    char c = text[i];
    // A quote opens a quoted field only where nothing of the field was read yet; later ones are
    // kept as plain characters, so a"b stays a"b.
    if (c == '"' && field.empty()) {
      const size_t start = line;
      ++i;
      for (;;) {
        if (i >= text.size()) {
          why = "csv: the quoted field of line " + std::to_string(start) + " does not end";
          return false;
        }
        // A doubled quote stands for one quote, a single one ends the field: "a""b" reads as a"b.
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // Breaks inside quotes belong to the field. Only \n advances the count, so \r\n counts
        // once.
        if (text[i] == '\n') ++line;
        field += text[i++];
      }
      // The separator is only looked at here; the next pass of the outer loop consumes it and ends
      // the field.
      if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        why = "csv: text after a quoted field on line " + std::to_string(line);
        return false;
      }
      continue;
    }
    if (c == ',') {
      endField();
      ++i;
    } else if (c == '\r' || c == '\n') {
      // An empty line becomes a record of one empty field, so it keeps its row in the grid.
      endRecord();
      i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      ++line;
    } else {
      field += c;
      ++i;
    }
    // Tested while reading, so an oversized table is refused before the rest of it is stored.
    if (record.size() > kMaxColumns || cells + record.size() > kMaxCells) {
      why = "csv: too many cells";
      return false;
    }
  }
  // The last record may lack a line break. After "a,b\n" nothing is pending and no extra row
  // appears, while "a," still gives two fields.
  if (!field.empty() || !record.empty()) endRecord();
  return true;
}

}  // namespace

// Returns the character count of the longest line and, where lines is not null, the number of
// lines: "ab\r\ncde" gives 3 and 2, an empty string 0 and 1.
size_t CellGrid::Chars(const std::string& s, int32_t* lines) {
  size_t n = 0, widest = 0;
  int32_t count = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c == '\r' || c == '\n') {
      widest = std::max(widest, n);
      n = 0;
      if (count < INT32_MAX) ++count;
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      continue;
    }
    // UTF-8 continuation bytes (10xxxxxx) do not count, so a character of several bytes counts
    // once.
    n += (c & 0xC0) != 0x80;
  }
  if (lines) *lines = count;
  return std::max(widest, n);
}

// Returns true if something had to be left out, and part then holds the text to draw. On false
// part is empty and s is drawn as it is, which spares a copy for ordinary cells. widest is set
// either way.
bool CellGrid::Drawn(const std::string& s, std::string& part, size_t& widest) {
  // Where the drawn part ends, and whether a line was cut short.
  size_t n = 0, i = 0, end = s.size();
  int32_t line = 1;
  bool cut = false;
  widest = 0;
  part.clear();
  for (; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c == '\r' || c == '\n') {
      widest = std::max(widest, n);
      // The break after the last allowed line ends the drawn part and is itself left out.
      if (line == kMaxCellLines) {
        end = i;
        break;
      }
      n = 0;
      ++line;
      if (cut) part.push_back(char(c));
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
        if (cut) part.push_back('\n');
        ++i;
      }
      continue;
    }
    // A line is cut only where a character starts, so the remaining bytes of the last kept
    // character still follow it.
    const bool starts = (c & 0xC0) != 0x80;
    if (starts && n == kMaxCellChars) {
      // The rest of this line is left out.
      if (!cut) part.assign(s, 0, i), cut = true;
      while (i + 1 < s.size() && s[i + 1] != '\r' && s[i + 1] != '\n') ++i;
      continue;
    }
    n += starts;
    if (cut) part.push_back(char(c));
  }
  widest = std::max(widest, n);
  // Only the line limit applied, so nothing was copied yet; after an earlier cut, part is already
  // complete.
  if (end < s.size() && !cut) part.assign(s, 0, end), cut = true;
  return cut;
}

// Turns sizes into edge positions. It needs rows, columns, widths, heights and header sizes set,
// and must run again if they change, since the lookups below read its results. With a header 40
// wide and two columns of 24, lefts_ is 40, 64, 88, the last being the right edge.
void CellGrid::Measure() {
  lefts_.assign(size_t(columns) + 1, 0);
  double x = headerWidth;
  for (int32_t c = 0; c < columns; ++c) lefts_[size_t(c)] = x, x += widths[size_t(c)];
  lefts_[size_t(columns)] = width_ = x;
  bottoms_.assign(size_t(rows) + 1, 0);
  double y = 0;
  // y grows upwards, so rows are summed from the last one at 0. Heights 16 and 32 give bottoms 32
  // and 0.
  for (int32_t r = rows; r-- > 0;) bottoms_[size_t(r)] = y, y += heights[size_t(r)];
  height_ = y + headerHeight;
}

// Lower left corner of a cell, counted from 1. Column columns + 1 gives the table's right edge,
// row 0 the lower edge of the header, and values beyond are clamped.
CPanPoint CellGrid::CellCorner(int32_t row, int32_t column) const {
  const size_t c = size_t(std::clamp(column, 1, columns + 1)) - 1;
  const double y = row < 1 ? height_ - headerHeight : bottoms_[size_t(std::min(row, rows + 1)) - 1];
  return {lefts_[c], y, 0};
}

// Relies on cells being ascending; returns cells.size() where no text follows.
size_t CellGrid::TextAtOrAfter(int64_t cell) const {
  return size_t(std::lower_bound(cells.begin(), cells.end(), cell) - cells.begin());
}

int32_t CellGrid::RowAt(double y) const {
  if (rows <= 0) return 0;
  // bottoms_ descends, so this finds the first row whose bottom is not above y. With bottoms 32
  // and 0, y = 32 is row 1 and y = 10 row 2; points in the header give row 1, points below the
  // table the last row.
  auto below = std::partition_point(bottoms_.begin(), bottoms_.begin() + rows, [y](double b) { return b > y; });
  return int32_t(std::min<ptrdiff_t>(below - bottoms_.begin() + 1, rows));
}

int32_t CellGrid::ColumnAt(double x) const {
  if (columns <= 0) return 0;
  // An edge belongs to the column on its right; the row header counts as column 1.
  auto right = std::upper_bound(lefts_.begin(), lefts_.begin() + columns, x);
  return int32_t(std::max<ptrdiff_t>(right - lefts_.begin(), 1));
}

// Needs Measure to have run and a row within 1..rows, as heights is indexed unclamped.
void CellGrid::PlaceText(Entity& e, int32_t row, int32_t column) const {
  const CPanPoint corner = CellCorner(row, column);
  e.type = EntityType::Text;
  // The first line at the top of the row.
  const double top = corner.y + heights[size_t(row - 1)] - kRowHeight;
  e.points = {{corner.x + kCellPadding / 2.0, top + (kRowHeight - kTextHeight) / 2, 0}};
  e.EditText().height = kTextHeight;
}

int LoadCsvDocument(const std::string& text, LoadContext& ctx, Document& doc, std::string* message) {
  std::vector<std::vector<std::string>> records;
  std::string why;
  if (!ctx.Progress("Loading table")) return PAN_ERR_INTERRUPTED;
  if (!Split(text, records, why)) {
    if (message) *message = why;
    return PAN_ERR_BADFORMAT;
  }
  auto grid = std::make_shared<CellGrid>();
  grid->headerWidth = kHeaderWidth;
  grid->headerHeight = kHeaderHeight;
  grid->rows = int32_t(records.size());
  for (const auto& r : records) grid->columns = std::max(grid->columns, int32_t(r.size()));
  // Cells are numbered through a 32-bit text position.
  if (int64_t(grid->rows) * grid->columns > INT32_MAX) {
    // Split counts the fields present, but numbering covers the full rectangle: 200000 rows of one
    // field and one of 16000 pass there and fail here.
    if (message) *message = "csv: too many cells";
    return PAN_ERR_BADFORMAT;
  }
  grid->widths.assign(size_t(grid->columns), kMinColumnWidth);
  grid->heights.assign(size_t(grid->rows), kRowHeight);
  // A row is as high as its cell of most lines.
  size_t texts = 0;
  for (size_t row = 0; row < records.size(); ++row)
    for (size_t c = 0; c < records[row].size(); ++c) {
      if (records[row][c].empty()) continue;
      ++texts;
      int32_t lines = 1;
      size_t chars = CellGrid::Chars(records[row][c], &lines);
      // Capped before the cast so a huge field cannot overflow: 10 characters give 10 * 6 + 8 =
      // 68.
      const int32_t width = int32_t(std::min<size_t>(chars, kMaxCellChars)) * kCharWidth + kCellPadding;
      grid->widths[c] = std::max(grid->widths[c], width);
      grid->heights[row] = std::max(grid->heights[row], std::min(lines, kMaxCellLines) * kRowHeight);
    }
  grid->Measure();

  Page page;
  page.title = "Sheet1";
  page.extents = CPanRange({0, 0, 0}, {grid->Width(), grid->Height(), 0});
  // Besides the texts: one line per row and one under the header, one per column and one at the
  // right edge.
  page.entities.reserve(texts + size_t(grid->rows) + size_t(grid->columns) + 2);
  grid->cells.reserve(texts);
  page.strings.reserve(records.size());
  uint32_t id = 1;
  // The cells that hold text, row by row; a row's searchable string is its
  // fields joined by tabs.
  for (int32_t r = 1; r <= grid->rows; ++r) {
    auto& record = records[size_t(r - 1)];
    std::string line;
    for (int32_t c = 1; c <= int32_t(record.size()); ++c) {
      std::string& field = record[size_t(c - 1)];
      if (c > 1) line += '\t';
      // Copied before the field is moved into its entity below; empty fields still get their tab.
      line += field;
      if (field.empty()) continue;
      Entity e;
      e.id = id++;
      grid->PlaceText(e, r, c);
      e.EditText().text = std::move(field);
      page.entities.push_back(std::move(e));
      // Pushed together with the entity, so index i in cells is entity i of the page. In a grid of
      // 5 columns, row 2 column 3 is number 8.
      grid->cells.push_back(int64_t(r - 1) * grid->columns + c);
    }
    page.strings.push_back(std::move(line));
    record = {};
  }
  // The grid lines: one across below each row and the header, one down
  // beside each column and the header.
  auto line = [&](double x0, double y0, double x1, double y1) {
    Entity e;
    e.id = id++;
    e.type = EntityType::Line;
    e.color = 0x808080;
    e.points = {{x0, y0, 0}, {x1, y1, 0}};
    page.entities.push_back(std::move(e));
  };
  const double width = grid->Width(), height = grid->Height();
  line(0, height - grid->headerHeight, width, height - grid->headerHeight);
  for (int32_t r = 1; r <= grid->rows; ++r) {
    const double y = grid->CellCorner(r, 1).y;
    line(0, y, width, y);
  }
  for (int32_t c = 1; c <= grid->columns + 1; ++c) {
    const double x = grid->CellCorner(1, c).x;
    line(x, 0, x, height);
  }
  // doc is first touched here, so a failed load leaves it as it was.
  doc.kind = PAN_KIND_DATABASE;
  doc.description = "Comma-separated values";
  doc.pages.clear();
  doc.pages.push_back(std::move(page));
  doc.grid = std::move(grid);
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
