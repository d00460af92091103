// Sorting the rows of a table page by one of its tab-separated columns.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "ctlbase/panmsgs.h"
#include "textops.h"

namespace ctlbase {

namespace {

// The column'th tab-separated field; false when the row has fewer.
bool Column(const std::string& row, int column, std::string& out) {
  size_t start = 0;
  for (int i = 0; i < column; ++i) {
    size_t tab = row.find('\t', start);
    if (tab == std::string::npos) return false;
    start = tab + 1;
  }
  size_t end = row.find('\t', start);
  out = row.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return true;
}

struct Key {
  bool present = false;  // keys that are not there sort first
  std::string text;
  double number = 0;
};

// The key of one field.
Key FieldKey(std::string field, const PAN_CtlSortInfo& info) {
  Key k;
  if (info.nKey == PAN_SORT_NUMBER) {
    const char* begin = field.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    k.present = end != begin && std::isfinite(v);
    k.number = k.present ? v : 0;
    return k;
  }
  k.present = true;
  k.text = std::move(field);
  if (info.nKey == PAN_SORT_NOCASE)
    for (char& c : k.text)
      if (static_cast<unsigned char>(c) < 0x80) c = char(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

Key MakeKey(const std::string& row, const PAN_CtlSortInfo& info) {
  std::string field;
  if (!Column(row, info.nColumn, field)) return Key{};
  return FieldKey(std::move(field), info);
}

bool Less(const Key& a, const Key& b, bool number) {
  if (a.present != b.present) return !a.present;
  if (!a.present) return false;
  return number ? a.number < b.number : a.text < b.text;
}

// The order of rows first .. last (from 1) by their keys: the old row of
// each new place.
std::vector<int> Order(std::vector<std::pair<Key, int>> keyed, const PAN_CtlSortInfo& info) {
  const bool number = info.nKey == PAN_SORT_NUMBER;
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return info.bDescending ? Less(b.first, a.first, number) : Less(a.first, b.first, number);
  });
  std::vector<int> order;
  order.reserve(keyed.size());
  for (const auto& k : keyed) order.push_back(k.second);
  return order;
}

// A table's rows: each row's cells that hold text move with it, laid out
// in their new row; the row's searchable string moves too.
int SortCells(EngineWindow* w, Page& page, const CellGrid& grid, const PAN_CtlSortInfo& info, LRESULT& result) {
  const int first = info.nFirstRow == 0 ? 1 : info.nFirstRow;
  const int last = info.nLastRow == 0 ? grid.rows : std::min(info.nLastRow, grid.rows);
  if (first > last) return grid.rows == 0 ? PAN_ERR_NONE : PAN_ERR_BADPARAM;
  const size_t texts = std::min(grid.cells.size(), page.entities.size());
  auto rowStart = [&](int r) { return std::min(texts, grid.TextAtOrAfter(int64_t(r - 1) * grid.columns + 1)); };
  // A row without the key's column sorts as an empty field while the
  // column is in the table.
  std::vector<std::pair<Key, int>> keyed;
  for (int r = first; r <= last; ++r) {
    const int64_t cell = int64_t(r - 1) * grid.columns + info.nColumn + 1;
    const size_t at = grid.TextAtOrAfter(cell);
    if (at < texts && grid.cells[at] == cell) keyed.emplace_back(FieldKey(page.entities[at].Text().text, info), r);
    else if (info.nColumn < grid.columns) keyed.emplace_back(FieldKey(std::string(), info), r);
    else keyed.emplace_back(Key{}, r);
  }
  const std::vector<int> order = Order(std::move(keyed), info);

  auto sorted = std::make_shared<CellGrid>(grid);
  const size_t begin = rowStart(first), end = rowStart(last + 1);
  std::vector<Entity> moved;
  moved.reserve(end - begin);
  size_t next = begin;
  for (int r = first; r <= last; ++r) {
    const int from = order[size_t(r - first)];
    for (size_t i = rowStart(from), stop = rowStart(from + 1); i < stop; ++i) {
      Entity e = page.entities[i];
      const int32_t column = int32_t((grid.cells[i] - 1) % grid.columns) + 1;
      e.id = page.entities[next].id;  // identifiers stay with the places
      grid.PlaceText(e, r, column);
      sorted->cells[next++] = int64_t(r - 1) * grid.columns + column;
      moved.push_back(std::move(e));
    }
  }
  std::move(moved.begin(), moved.end(), page.entities.begin() + ptrdiff_t(begin));
  if (page.strings.size() >= size_t(last)) {
    std::vector<std::string> strings;
    for (int from : order) strings.push_back(std::move(page.strings[size_t(from - 1)]));
    std::move(strings.begin(), strings.end(), page.strings.begin() + (first - 1));
  }
  w->doc->grid = std::move(sorted);
  InvalidateRect(w->hwnd, nullptr, FALSE);
  result = LRESULT(last - first + 1);
  return PAN_ERR_NONE;
}

}  // namespace

int AnswerSort(EngineWindow* w, const PAN_CtlSortInfo& info, LRESULT& result) {
  result = 0;
  if (info.nKey != PAN_SORT_TEXT && info.nKey != PAN_SORT_NOCASE && info.nKey != PAN_SORT_NUMBER)
    return PAN_ERR_BADPARAM;
  if (info.nColumn < 0 || info.nFirstRow < 0 || info.nLastRow < 0) return PAN_ERR_BADPARAM;
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (w->doc->kind != PAN_KIND_DATABASE && w->doc->kind != PAN_KIND_SPREADSHEET) return PAN_ERR_UNSUPPORTED;
  if (w->page < 1 || w->page > int(w->doc->pages.size())) return PAN_ERR_NOPAGE;
  Page& page = w->doc->pages[size_t(w->page - 1)];

  // A row is one text; a table's rows are rows of cells.
  if (const CellGrid* grid = TableGridOf(w->doc.get(), page.entities); grid && grid->columns > 0)
    return SortCells(w, page, *grid, info, result);
  std::vector<Entity*> texts;
  for (Entity& e : page.entities)
    if (e.type == EntityType::Text) texts.push_back(&e);
  int count = int(texts.size());
  int first = info.nFirstRow == 0 ? 1 : info.nFirstRow;
  int last = info.nLastRow == 0 ? count : std::min(info.nLastRow, count);
  if (first > last) return count == 0 ? PAN_ERR_NONE : PAN_ERR_BADPARAM;

  std::vector<std::string> before;
  for (const Entity* e : texts) before.push_back(e->Text().text);
  std::vector<std::pair<Key, int>> keyed;
  for (int r = first; r <= last; ++r) keyed.emplace_back(MakeKey(before[size_t(r - 1)], info), r);
  const std::vector<int> order = Order(std::move(keyed), info);
  for (int r = first; r <= last; ++r)
    texts[size_t(r - 1)]->EditText().text = before[size_t(order[size_t(r - first)] - 1)];

  // The page's searchable strings begin with its texts: they follow.
  if (page.strings.size() >= before.size() && std::equal(before.begin(), before.end(), page.strings.begin()))
    for (int r = first; r <= last; ++r) page.strings[size_t(r - 1)] = before[size_t(order[size_t(r - first)] - 1)];
  InvalidateRect(w->hwnd, nullptr, FALSE);
  result = LRESULT(last - first + 1);
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
