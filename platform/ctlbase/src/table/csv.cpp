// CSV files as table documents: the fields read as RFC 4180 writes them, laid
// out as a cell grid with a header row and column, each cell a text.
#include <algorithm>
#include <string>
#include <vector>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"

namespace ctlbase {

namespace {

// Sizes of the drawn grid in world units.
constexpr double kTextHeight = 10;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kCharWidth = 6;  // the advance of a character of kTextHeight
constexpr int32_t kCellPadding = 8;
constexpr int32_t kMinColumnWidth = 24;
constexpr int32_t kHeaderWidth = 40;
constexpr int32_t kHeaderHeight = kRowHeight;
// Larger tables are refused rather than laid out.
constexpr size_t kMaxCells = size_t(1) << 22;
constexpr size_t kMaxColumns = 16384;

// The characters of the longest line of a cell's text and its number of
// lines (line breaks LF, CR LF or CR, as the text is drawn).
size_t Chars(const std::string& s, int32_t* lines = nullptr) {
  size_t n = 0, widest = 0;
  int32_t count = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c == '\r' || c == '\n') {
      widest = std::max(widest, n);
      n = 0;
      ++count;
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      continue;
    }
    n += (c & 0xC0) != 0x80;
  }
  if (lines) *lines = count;
  return std::max(widest, n);
}

// Splits the text into records of fields. False, with the reason, for a
// quoted field that never ends or a quote inside an unquoted field's text.
bool Split(const std::string& text, std::vector<std::vector<std::string>>& records, std::string& why) {
  size_t i = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::vector<std::string> record;
  std::string field;
  size_t cells = 0, line = 1;
  auto endField = [&] {
    record.push_back(std::move(field));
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
    if (c == '"' && field.empty()) {
      const size_t start = line;
      ++i;
      for (;;) {
        if (i >= text.size()) {
          why = "csv: the quoted field of line " + std::to_string(start) + " does not end";
          return false;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n') ++line;
        field += text[i++];
      }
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
      endRecord();
      i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      ++line;
    } else {
      field += c;
      ++i;
    }
    if (record.size() > kMaxColumns || cells + record.size() > kMaxCells) {
      why = "csv: too many cells";
      return false;
    }
  }
  if (!field.empty() || !record.empty()) endRecord();
  return true;
}

}  // namespace

CPanPoint CellGrid::CellCorner(int32_t row, int32_t column) const {
  double x = headerWidth, y = 0;
  for (int32_t c = 1; c < column && size_t(c) <= widths.size(); ++c) x += widths[size_t(c - 1)];
  for (int32_t r = row; r < rows && size_t(r) < heights.size(); ++r) y += heights[size_t(r)];
  return {x, y, 0};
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
  grid->widths.assign(size_t(grid->columns), kMinColumnWidth);
  grid->heights.assign(size_t(grid->rows), kRowHeight);
  // A row is as high as its cell of most lines.
  for (size_t row = 0; row < records.size(); ++row)
    for (size_t c = 0; c < records[row].size(); ++c) {
      int32_t lines = 1;
      size_t chars = Chars(records[row][c], &lines);
      grid->widths[c] = std::max(grid->widths[c], int32_t(std::min<size_t>(chars, 200)) * kCharWidth + kCellPadding);
      grid->heights[row] = std::max(grid->heights[row], std::min(lines, 200) * kRowHeight);
    }

  double width = grid->headerWidth, height = grid->headerHeight;
  for (int32_t w : grid->widths) width += w;
  for (int32_t h : grid->heights) height += h;

  Page page;
  page.title = "Sheet1";
  page.extents = CPanRange({0, 0, 0}, {width, height, 0});
  uint32_t id = 1;
  // Every cell is a text, row by row, empty cells too, so that the n-th text
  // of the page is cell n.
  for (int32_t r = 1; r <= grid->rows; ++r) {
    const auto& record = records[size_t(r - 1)];
    for (int32_t c = 1; c <= grid->columns; ++c) {
      CPanPoint corner = grid->CellCorner(r, c);
      Entity e;
      e.id = id++;
      e.type = EntityType::Text;
      // The first line at the top of the row.
      const double top = corner.y + grid->heights[size_t(r - 1)] - kRowHeight;
      e.points = {{corner.x + kCellPadding / 2.0, top + (kRowHeight - kTextHeight) / 2, 0}};
      e.height = kTextHeight;
      e.text = size_t(c) <= record.size() ? record[size_t(c - 1)] : std::string();
      page.entities.push_back(std::move(e));
    }
    std::string line;
    for (int32_t c = 1; c <= grid->columns; ++c)
      line += (c > 1 ? "\t" : "") + (size_t(c) <= record.size() ? record[size_t(c - 1)] : std::string());
    page.strings.push_back(std::move(line));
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
  for (double y = height - grid->headerHeight, r = 0;; ++r) {
    line(0, y, width, y);
    if (r >= grid->rows) break;
    y -= grid->heights[size_t(r)];
  }
  for (double x = grid->headerWidth, c = 0;; ++c) {
    line(x, 0, x, height);
    if (c >= grid->columns) break;
    x += grid->widths[size_t(c)];
  }
  doc.kind = PAN_KIND_DATABASE;
  doc.description = "Comma-separated values";
  doc.pages.clear();
  doc.pages.push_back(std::move(page));
  doc.grid = std::move(grid);
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
