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

Key MakeKey(const std::string& row, const PAN_CtlSortInfo& info) {
  Key k;
  std::string field;
  if (!Column(row, info.nColumn, field)) return k;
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

bool Less(const Key& a, const Key& b, bool number) {
  if (a.present != b.present) return !a.present;
  if (!a.present) return false;
  return number ? a.number < b.number : a.text < b.text;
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

  // A row is one text; in a cell grid, the texts of its cells (columns
  // joined by tabs for the key).
  std::vector<Entity*> texts;
  for (Entity& e : page.entities)
    if (e.type == EntityType::Text) texts.push_back(&e);
  const CellGrid* grid = w->doc->grid.get();
  const size_t span = grid && grid->columns > 0 ? size_t(grid->columns) : 1;
  int count = int(texts.size() / span);
  int first = info.nFirstRow == 0 ? 1 : info.nFirstRow;
  int last = info.nLastRow == 0 ? count : std::min(info.nLastRow, count);
  if (first > last) return count == 0 ? PAN_ERR_NONE : PAN_ERR_BADPARAM;

  std::vector<std::string> before, cells;
  for (const Entity* e : texts) cells.push_back(e->text);
  for (int r = 0; r < count; ++r) {
    std::string row;
    for (size_t c = 0; c < span; ++c) row += (c ? "\t" : "") + cells[size_t(r) * span + c];
    before.push_back(std::move(row));
  }
  std::vector<std::pair<Key, int>> keyed;
  for (int r = first; r <= last; ++r) keyed.emplace_back(MakeKey(before[size_t(r - 1)], info), r);
  bool number = info.nKey == PAN_SORT_NUMBER;
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return info.bDescending ? Less(b.first, a.first, number) : Less(a.first, b.first, number);
  });
  for (int r = first; r <= last; ++r)
    for (size_t c = 0; c < span; ++c)
      texts[size_t(r - 1) * span + c]->text = cells[size_t(keyed[size_t(r - first)].second - 1) * span + c];

  // The page's searchable strings begin with its texts: they follow.
  if (page.strings.size() >= before.size() && std::equal(before.begin(), before.end(), page.strings.begin()))
    for (int r = first; r <= last; ++r) page.strings[size_t(r - 1)] = before[size_t(keyed[size_t(r - first)].second - 1)];
  InvalidateRect(w->hwnd, nullptr, FALSE);
  result = LRESULT(last - first + 1);
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
