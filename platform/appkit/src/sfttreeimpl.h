// State of the grid tree control, shared by its sources.
#pragma once

#include <sfttree.h>

#include <string>
#include <vector>

struct SftCell {
  std::string text;
  HFONT font = nullptr;
  HBITMAP picture = nullptr;
  WORD pictureStyle = 0;
};

struct SftRow {
  std::vector<SftCell> cells;
  std::string rowText;
  int level = 0;
  ULONG data = 0;
  HBITMAP picture = nullptr;
  int status = 0;
  bool expanded = true;
  bool selected = false;
};

struct CSftTree::Impl {
  static constexpr int kRowHeight = 18;
  static constexpr int kHeaderHeight = 20;
  static constexpr int kIndent = 16;
  static constexpr int kPicture = 16;

  Impl();
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  std::vector<SftRow> rows;
  std::vector<tagColumnEx> columns;
  std::vector<std::string> titles;  // the column records point here
  std::vector<SftCell> header;      // cell information of row -1
  int caret = -1;
  int anchor = -1;
  int top = 0;  // first shown row on screen, as an index into ShownRows()
  int hScroll = 0;
  int headerButton = -1;
  int extent = 0;
  int sizingColumn = -1, sizingStartX = 0, sizingStartWidth = 0;
  int pressedRow = -1;    // row of the left button press, -1 once a drag may start
  bool dragging = false;  // a drag the owner allowed runs

  tagTreeColors colors{};
  HFONT ownFont = nullptr, ownHeaderFont = nullptr;
  HFONT font = nullptr, headerFont = nullptr;
  HBITMAP itemPictures[3] = {};

  bool redraw = true;
  bool disableInput = false;
  bool showHeader = true;
  bool showButton0 = false;
  bool showTruncated = false;
  bool reorderColumns = false;
  bool flyby = false;
  bool openEnded = false;
  bool headerButtons = false;
  bool showGrid = false;
  bool dragBitmaps = false;
  int treeLineStyle = 0, buttonSet = 0, noFocusStyle = 0, selectionStyle = 1;
  int rowColHeaderStyle = 0, rowColPictureStyle = 0, dragType = 0, dropHighlightStyle = 0, gridStyle = 0;
  std::string rowColText;
  HBITMAP rowColPicture = nullptr;

  struct TreeParts {
    RECT button{};
    RECT itemPicture{};
    RECT rowPicture{};
    int contentLeft = 0;
  };

  bool Valid(int row) const;
  SftCell* CellOf(int row, int column);
  const SftCell* FindCell(int row, int column) const;
  int BlockEnd(int row) const;  // one past the row's last dependent
  bool HasDependents(int row) const;
  std::vector<int> ShownRows() const;
  int ShownColumnCount() const;
  int ColumnWidth(int column, int clientWidth) const;
  int ColumnLeft(int column, int clientWidth) const;
  int HeaderHeight() const;
  TreeParts PartsOf(int row, int left) const;
  int VisibleRowCount(const CWnd* wnd) const;
  void UpdateScroll(CWnd* wnd);
  bool SelectByClick(int row, bool ctrl, bool shift, bool extended);
};
