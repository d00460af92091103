// What a dialog's grid shows, read back for the tests: column titles, widths,
// the widths their contents need, column flags, and the texts of every cell.
#pragma once

#include <sftctl.h>

#include <vector>

struct GridPicture {
  std::vector<CString> titles;
  std::vector<int> widths, contentWidths;
  std::vector<WORD> flags;
  std::vector<std::vector<CString>> cells;  // a row of column texts per grid row
};

inline GridPicture ReadGrid(CSftCtl& grid) {
  GridPicture picture;
  std::vector<tagColumnEx> columns((size_t)grid.GetColumns());
  grid.GetColumns(columns.data());
  for (size_t j = 0; j < columns.size(); ++j) {
    picture.titles.push_back(columns[j].lpszTitle);
    picture.widths.push_back(columns[j].width);
    picture.contentWidths.push_back(grid.CalcColumnContentWidth((int)j));
    picture.flags.push_back(grid.GetFlags((int)j));
  }
  for (int i = 0; i < grid.GetCount(); ++i) {
    picture.cells.emplace_back();
    for (size_t j = 0; j < columns.size(); ++j) picture.cells.back().push_back(grid.GetText(i, (int)j));
  }
  return picture;
}
