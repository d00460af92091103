// The ECAD layer window's two grids: the physical layer matrix with its
// tri-state cells and headers, the logical grid with visibility, colour
// swatches, sorting and drawing order, the context menu and the side buttons.
#include <ColorPicker.h>
#include <EcadLayerDlg.h>
#include <EcadLayerList.h>
#include <EcadLogic.h>
#include <IPanApp.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/attribkeys.h>
#include <viewcore/ecadkeys.h>

#include <boost/any.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <mutex>

namespace {

// The range is inclusive, so for a cell whose top-left corner is at (100, 40) PointerOnCheck
// accepts y from 43 to 52 and, in the logical grid, x from 103 to 112.
constexpr int kCheckLow = 3, kCheckHigh = 12;  // the check box within a cell, from its top-left corner

// Value kinds of a logical column, from its first row's value.
int ValueKind(const boost::any& value) {
  // Kind 2 sorts as real numbers, 1 as integers and 0 as text. A double 0.5 gives 2, an int 4
  // gives 1; a string or an empty any matches neither test and gives 0.
  if (value.type() == typeid(double) || value.type() == typeid(float)) return 2;
  if (value.type() == typeid(long) || value.type() == typeid(int) || value.type() == typeid(int64_t) ||
      value.type() == typeid(uint32_t) || value.type() == typeid(unsigned long))
    return 1;
  return 0;
}

// ShowContextMenu calls this each time it runs; the once flag keeps the menu from being registered
// again.
void RegisterMenu() {
  static std::once_flag once;
  std::call_once(once, [] {
    AfxRegisterMenu(IDR_ECADLAYER_MENU,
                    {{"MS_POPUP_ECADLAYER_LOGICAL",
                      {{"IDS_BRINGTOFRONT", ID_ECADLAYER_FRONT},
                       {nullptr, 0, MF_SEPARATOR},
                       {"D_ECADVIEW_LAYER_BUTTONMOVEUP", ID_ECADLAYER_MOVEUP},
                       {"D_ECADVIEW_LAYER_BUTTONMOVEDOWN", ID_ECADLAYER_MOVEDOWN},
                       {nullptr, 0, MF_SEPARATOR},
                       {"D_ECADVIEW_LAYER_STATIC00", ID_ECADLAYER_VISIBLE},
                       {nullptr, 0, MF_SEPARATOR},
                       {"IDS_MODIFYCOLOR", ID_ECADLAYER_COLOR},
                       {nullptr, 0, MF_SEPARATOR},
                       {"IDS_SELECTALL", ID_ECADLAYER_SELECTALL},
                       {"IDS_SELECTNONE", ID_ECADLAYER_SELECTNONE}}}});
  });
}

// Returns a copy, so callers can keep the text without depending on the lifetime of what
// sTranslate hands back.
std::string Translated(const char* key) { return (LPCSTR)CTranslationUtils::sTranslate(key, key); }

}  // namespace

// A row without a model counts as hidden, and its colour reads as 0.
bool CEcadLayerDlg::LayerRow::IsRowVisible() const { return model && model->IsLayerVisible(index); }
COLORREF CEcadLayerDlg::LayerRow::GetRowColour() const { return model ? model->GetLayerColor(index) : 0; }

// The item data was stored as an IGridRowState pointer, so the void pointer must be cast back to
// exactly that type before the step down to LayerRow. Returns null when the grid window does not
// exist or the row carries no data, and callers test for that.
CEcadLayerDlg::LayerRow* CEcadLayerDlg::RowOf(int row) const {
  void* data = m_logical.GetSafeHwnd() ? m_logical.GetItemDataPtr(row) : nullptr;
  return data ? static_cast<LayerRow*>(static_cast<IGridRowState*>(data)) : nullptr;
}

// Gives row positions in the grid, not model indices; use RowOf(row)->index for the model. The
// positions go stale as soon as rows are sorted or moved, so fetch them again after a sort. A
// missing window or a selection count of zero or less gives an empty list.
std::vector<int> CEcadLayerDlg::SelectedRows() const {
  std::vector<int> rows;
  if (!m_logical.GetSafeHwnd()) return rows;
  int n = m_logical.GetSelCount();
  rows.resize(size_t(std::max(n, 0)));
  if (n > 0) m_logical.GetSelItems(n, rows.data());
  return rows;
}

// The grid's item data are raw pointers into m_rows. After this call RowOf must not be used until
// the grid has been emptied, which FillLogicalGrid does shortly afterwards.
void CEcadLayerDlg::FreeRows() { m_rows.clear(); }

// m_swatches owns every bitmap made by SetColorSwatch. Recolouring a row adds a new one and leaves
// the old one in the list, so bitmaps pile up until the next call here.
void CEcadLayerDlg::FreeSwatches() {
  for (HBITMAP b : m_swatches) ::DeleteObject(b);
  m_swatches.clear();
}

// ---- building and filling ----------------------------------------------------------

void CEcadLayerDlg::CreateLogicalGrid() {
  if (!m_logical.SetWndDlgItem(this, IDC_ECADLAYER_LOGICALPLACE) ||
      !m_logical.CreateTree(IDC_ECADLAYER_LOGICALGRID, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE | 0x300058))
    return;
  m_logical.InitCheckBmp();
  m_logical.SetBitmapAlgn(0);
  m_logical.SetShowHeaderButtons(TRUE);
  // A negative row draws nothing and only sets the grid's bitmap size to match the font.
  SetColorSwatch(-1, 0, 0);
  if (m_columnNames.empty()) return;
  std::vector<tagColumnEx> columns(m_columnNames.size());
  std::vector<std::string> titles(m_columnNames.size());
  for (size_t j = 0; j < m_columnNames.size(); ++j) {
    const std::string& name = m_columnNames[j];
    tagColumnEx& c = columns[j];
    c.iColumn = int(j);
    for (int& r : c.iReserved4) r = -1;
    if (name == ECAD_ATTRIB_IDENTIFIER) {
      titles[j] = Translated("D_ECADVIEW_LAYER_STATIC02");
      c.width = 40;
    } else if (name == DOLV_ATTRIB_VISIBLE) {
      c.hHeaderBitmap = m_visibleHeader;
      // The column positions found here drive the check boxes, swatches, click handling and
      // sorting, so the order of m_columnNames may change without touching those methods.
      c.width = 25;
      m_nVisibleColumn = int(j);
    } else if (name == DOLV_ATTRIB_COLOUR) {
      c.hHeaderBitmap = m_colorHeader;
      c.width = 25;
      m_nColorColumn = int(j);
    } else {
      titles[j] = name;
      c.width = 120;
    }
  }
  // Title pointers are taken only after every title has its final text, because assigning to a
  // string can move its buffer. The titles vector has to stay alive and unchanged until SetColumns
  // has run.
  for (size_t j = 0; j < columns.size(); ++j) columns[j].lpszTitle = titles[j].c_str();
  m_logical.SetColumns(int(columns.size()), columns.data());
  m_logical.SetShowGrid(TRUE);
  m_logical.SetGridStyle(2);
  m_logical.SetSelectionStyle(0);
}

// The square's side follows the grid font: a font height of -11 gives 11 pixels, and 13 is used
// when there is no window, no font or a zero height.
void CEcadLayerDlg::SetColorSwatch(int row, int column, COLORREF colour) {
  int side = 13;
  if (HFONT font = m_logical.GetSafeHwnd() ? (HFONT)m_logical.SendMessage(WM_GETFONT) : nullptr) {
    LOGFONT lf{};
    if (::GetObject(font, sizeof lf, &lf) && lf.lfHeight != 0) side = std::abs(int(lf.lfHeight));
  }
  if (row < 0) {
    m_logical.SetBitmapSize(side, side);
    return;
  }
  // The bitmap is made compatible with the screen DC, not the memory DC. A fresh memory DC holds a
  // monochrome bitmap, and a bitmap made from it would lose the colour.
  HDC screen = ::GetDC(nullptr);
  HBITMAP swatch = ::CreateCompatibleBitmap(screen, side, side);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  // Either object may have failed on its own, so each is released separately; the cell then keeps
  // the picture it had.
  if (!swatch || !dc) {
    if (swatch) ::DeleteObject(swatch);
    if (dc) ::DeleteDC(dc);
    return;
  }
  // From here the list owns the bitmap, and FreeSwatches deletes it.
  m_swatches.push_back(swatch);
  // The previous bitmap is kept so it can be selected back before the DC is deleted; the swatch
  // must be out of the DC before the grid draws with it.
  HGDIOBJ old = ::SelectObject(dc, swatch);
  RECT rc{0, 0, side, side};
  HBRUSH fill = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rc, fill);
  ::DeleteObject(fill);
  ::FrameRect(dc, &rc, ::GetSysColorBrush(COLOR_GRAYTEXT));
  ::SetPixel(dc, 0, 0, RGB(255, 255, 255));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  m_logical.SetBitmap(row, column, swatch);
}

// Rebuilds every row from the model and the layer entities. Row data and swatches belong to the
// dialog, not to the grid, so they are released along with the old content.
void CEcadLayerDlg::FillLogicalGrid() {
  if (!m_pPanView || !m_pPanView->IsEcad2DView() || !m_logical.GetSafeHwnd() || !m_pModel) return;
  FreeRows();
  FreeSwatches();
  m_logical.ResetContent();
  // New rows arrive in model order, which is what sort column 0 stands for, so moving rows is
  // allowed again. The sort states are rebuilt from the first record below.
  m_nSortColumn = 0;
  m_sort.clear();
  int records = m_pModel->GetCount();
  // With 10 layers and 8 model records, only indices 0 to 7 are filled.
  int count = std::min(int(m_layers.size()), records);
  for (int g = 0; g < count; ++g) {
    std::string name;
    m_pModel->GetLayerName(name, g);
    // g is the model's index, while m_layers may be ordered differently, so the entity that
    // supplies the attributes is looked up by name.
    size_t found = 0;
    for (size_t i = 0; i < m_layers.size(); ++i)
      if (m_layers[i] && m_layers[i]->GetName() == name) {
        found = i;
        break;
      }
    if (int(found) >= records || !m_layers[found]) continue;
    const IVecEntityPtr& layer = m_layers[found];
    // Must be read before the column loop, since that loop itself adds to m_sort and the test
    // would turn false after the first column.
    bool firstRecord = m_sort.empty();
    std::vector<std::string> texts(m_columnNames.size());
    for (size_t j = 0; j < m_columnNames.size(); ++j) {
      boost::any value;
      layer->GetAttribute(m_columnNames[j], value);
      // Direction 0 makes the first header click sort ascending. The kind comes from this one
      // record and holds for the whole column, whatever later rows contain.
      if (firstRecord) m_sort.push_back({0, ValueKind(value)});
      // The identifier cell shows the model index, not the attribute's value. The visibility and
      // colour cells keep empty text because they show a check box and a swatch.
      if (m_columnNames[j] == ECAD_ATTRIB_IDENTIFIER) texts[j] = std::to_string(g);
      else if (int(j) != m_nVisibleColumn && int(j) != m_nColorColumn) texts[j] = PanAny::ToString(value);
    }
    // These pointers refer into texts, so they are collected once all its strings are final.
    std::vector<LPCSTR> cells;
    for (const std::string& t : texts) cells.push_back(t.c_str());
    int row = m_logical.AddLine(cells.data(), int(cells.size()));
    if (row < 0) continue;
    m_logical.SetCheck(row, m_nVisibleColumn, m_pModel->IsLayerVisible(g));
    SetColorSwatch(row, m_nColorColumn, m_pModel->GetLayerColor(g));
    // Each LayerRow is allocated separately, so the pointer given to the grid stays valid when
    // m_rows grows. The cast to IGridRowState must match the one RowOf undoes.
    m_rows.push_back(std::make_unique<LayerRow>(m_pModel.get(), g));
    m_logical.SetItemDataPtr(row, static_cast<IGridRowState*>(m_rows.back().get()));
  }
  m_logical.RecalcHorizontalExtent();
  // The rebuild dropped the logical selection; this selects the layers of the current physical row
  // again and updates the buttons.
  if (m_physical.GetSafeHwnd() && m_physical.GetCount() > 0) OnPhysicalSelChange();
}

std::string CEcadLayerDlg::PhysicalRowName(int row) const {
  // The row's own matrix name: the cell text is only what the grid shows.
  std::vector<std::string> rows;
  if (!m_pModel || row < 0) return {};
  m_pModel->GetRowDefinitions(rows);
  // The item data holds the row's position in the model's row definitions, set by
  // FillPhysicalGrid, so the lookup does not rely on the displayed text.
  ULONG index = m_physical.GetItemData(row);
  return index < rows.size() ? rows[index] : std::string();
}

// Column 0 holds the row names, so grid column 3 maps to definition 2. Column 0, a negative column
// or one past the end gives an empty string; callers pass std::nullopt to the model for column 0
// instead.
std::string CEcadLayerDlg::PhysicalColumnName(int column) const {
  std::vector<std::string> columns;
  if (!m_pModel || column < 1) return {};
  m_pModel->GetColumnDefinitions(columns);
  return size_t(column - 1) < columns.size() ? columns[size_t(column - 1)] : std::string();
}

// The columns are read from the grid first and written back whole, so titles and widths survive
// while only the pictures change. The caller must have checked m_pModel.
void CEcadLayerDlg::SetPhysicalHeaderPictures() {
  std::vector<tagColumnEx> columns(size_t(m_physical.GetColumns()));
  if (columns.empty()) return;
  m_physical.GetColumns(columns.data());
  for (size_t j = 0; j < columns.size(); ++j) {
    // No row and no column asks for the state of the whole matrix, which is what the header of
    // column 0 shows; the other headers ask for one column over all rows.
    std::optional<std::string> column;
    if (j > 0) column = PhysicalColumnName(int(j));
    columns[j].hHeaderBitmap = GetStatePicture(m_pModel->GetGroupState(std::nullopt, column));
  }
  m_physical.SetColumns(int(columns.size()), columns.data());
}

void CEcadLayerDlg::CreatePhysicalGrid() {
  if (!m_pModel || !m_pModel->HasRowDefinitions()) return;
  // Extended selection is taken out of the style, so this grid works with one current row, as the
  // GetCurSel and SetCurSel calls elsewhere expect.
  if (!m_physical.SetWndDlgItem(this, IDC_ECADLAYER_PHYSICALPLACE) ||
      !m_physical.CreateTree(IDC_ECADLAYER_PHYSICALGRID,
                             (CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE & ~DWORD(SFTTREESTYLE_EXTENDEDSEL)) | 0x300040))
    return;
  m_physical.SetBitmapAlgn(0);
  m_physical.SetShowHeaderButtons(TRUE);
  std::vector<std::string> names;
  m_pModel->GetColumnDefinitions(names);
  std::vector<tagColumnEx> columns(names.size() + 1);
  for (size_t j = 0; j < columns.size(); ++j) {
    columns[j].iColumn = int(j);
    for (int& r : columns[j].iReserved4) r = -1;
    columns[j].width = j == 0 ? 100 : 60;
    columns[j].lpszTitle = j == 0 ? SelectAllText().c_str() : names[j - 1].c_str();
  }
  m_physical.SetColumns(int(columns.size()), columns.data());
  // Has to follow SetColumns, because it reads the columns back from the grid.
  SetPhysicalHeaderPictures();
  BITMAP bm{};
  // The first state picture sets the bitmap size for the whole grid.
  if (m_state[0] && ::GetObject(m_state[0], sizeof bm, &bm)) m_physical.SetBitmapSize(bm.bmWidth, bm.bmHeight);
  m_physical.SetShowGrid(TRUE);
  m_physical.SetGridStyle(2);
  m_physical.SetSelectionStyle(0);
}

// Each row gets the state of its whole group in column 0 and one state per matrix column after it.
// Finally the columns are fitted to their contents; column 0 keeps its width.
void CEcadLayerDlg::FillPhysicalGrid() {
  if (!m_pPanView || !m_pPanView->IsEcad2DView() || !m_physical.GetSafeHwnd() || !m_pModel) return;
  m_physical.ResetContent();
  std::vector<std::string> rows, columns;
  m_pModel->GetRowDefinitions(rows);
  m_pModel->GetColumnDefinitions(columns);
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<LPCSTR> cells(columns.size() + 1, "");
    cells[0] = rows[r].c_str();
    int row = m_physical.AddLine(cells.data(), int(cells.size()));
    if (row < 0) continue;
    // PhysicalRowName reads this index back to find the matrix name.
    m_physical.SetItemData(row, ULONG(r));
    m_physical.SetBitmap(row, 0, GetStatePicture(m_pModel->GetGroupState(rows[r], std::nullopt)));
    for (size_t j = 0; j < columns.size(); ++j)
      m_physical.SetBitmap(row, int(j + 1), GetStatePicture(m_pModel->GetGroupState(rows[r], columns[j])));
  }
  // Columns 1 to n as narrow as their contents and headings allow.
  std::vector<tagColumnEx> cols(size_t(m_physical.GetColumns()));
  if (!cols.empty()) {
    m_physical.GetColumns(cols.data());
    HDC dc = ::CreateCompatibleDC(nullptr);
    // Text is measured in the header's own font; the memory DC's default font would give other
    // widths.
    HGDIOBJ old = ::SelectObject(dc, m_physical.GetHeaderFont());
    for (size_t j = 1; j < cols.size(); ++j) {
      SIZE title{};
      const char* t = cols[j].lpszTitle ? cols[j].lpszTitle : "";
      ::GetTextExtentPoint32(dc, t, int(std::strlen(t)), &title);
      // A title 30 pixels wide needs 30 + 13 + 12 = 55, so with cell contents of 48 the column
      // becomes 55 wide.
      int heading = title.cx + 13 + 12;  // the state picture before the title and the margins
      cols[j].width = std::max(m_physical.CalcColumnContentWidth(int(j)), heading);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    m_physical.SetColumns(int(cols.size()), cols.data());
  }
  m_physical.RecalcHorizontalExtent();
}

// Replaces only the pictures, not the rows, so it can run after each visibility change without a
// refill. One change can alter the state of a cell, its row and its column, hence the full pass
// including the headers.
void CEcadLayerDlg::RefreshPhysicalGrid() {
  if (!m_pModel || !m_physical.GetSafeHwnd()) return;
  std::vector<std::string> columns;
  m_pModel->GetColumnDefinitions(columns);
  for (int row = 0; row < m_physical.GetCount(); ++row) {
    std::string name = PhysicalRowName(row);
    m_physical.SetBitmap(row, 0, GetStatePicture(m_pModel->GetGroupState(name, std::nullopt)));
    for (size_t j = 0; j < columns.size(); ++j)
      m_physical.SetBitmap(row, int(j + 1), GetStatePicture(m_pModel->GetGroupState(name, columns[j])));
  }
  SetPhysicalHeaderPictures();
  m_physical.Invalidate();
}

// Brings the logical check boxes in line after a group change made in the physical grid. Layers
// are found through the row's model index, so it works in any sort order.
void CEcadLayerDlg::RefreshVisibilityChecks() {
  if (!m_pModel) return;
  for (int row = 0; row < m_logical.GetCount(); ++row)
    if (LayerRow* r = RowOf(row)) {
      std::string name;
      m_pModel->GetLayerName(name, r->index);
      m_logical.SetCheck(row, m_nVisibleColumn, m_pModel->IsLayerOn(name));
    }
}

// Called after selection, visibility or sort changes. The visibility button is checked when at
// least one selected layer is visible, and keeps its check state when nothing is selected.
void CEcadLayerDlg::UpdateButtons() {
  if (!m_logical.GetSafeHwnd()) return;
  std::vector<int> selected = SelectedRows();
  bool any = !selected.empty(), anyVisible = false;
  for (int row : selected)
    if (LayerRow* r = RowOf(row); r && r->IsRowVisible()) anyVisible = true;
  if (auto* visible = static_cast<CButton*>(GetDlgItem(IDC_ECADLAYER_VISIBLE))) {
    visible->EnableWindow(any);
    if (any) visible->SetCheck(anyVisible ? BST_CHECKED : BST_UNCHECKED);
  }
  for (int id : {int(IDC_ECADLAYER_FRONT), int(IDC_ECADLAYER_COLOR)})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(any);
  // Moving rows changes the drawing order, and row positions match that order only while column 0
  // is the sort column.
  for (int id : {int(IDC_ECADLAYER_MOVEUP), int(IDC_ECADLAYER_MOVEDOWN)})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(any && m_nSortColumn == 0);
}

// ---- notifications ---------------------------------------------------------------

BOOL CEcadLayerDlg::OnCommand(WPARAM w, LPARAM l) {
  int id = LOWORD(w), code = HIWORD(w);
  // A non-zero l marks a control notification, as opposed to a menu or accelerator command. Both
  // the ID and the window must match; everything else goes on to the base class.
  if (l && id == IDC_ECADLAYER_LOGICALGRID && HWND(l) == m_logical.GetSafeHwnd()) {
    OnLogicalNotify(code);
    return TRUE;
  }
  if (l && id == IDC_ECADLAYER_PHYSICALGRID && HWND(l) == m_physical.GetSafeHwnd()) {
    OnPhysicalNotify(code);
    return TRUE;
  }
  return CPanToolDialog::OnCommand(w, l);
}

void CEcadLayerDlg::OnLogicalNotify(int code) {
  switch (code) {
    case SFTTREEN_SELCHANGE:
      UpdateButtons();
      // Once the user picks logical rows, the physical row no longer describes the selection, so
      // it is cleared.
      if (m_physical.GetSafeHwnd()) m_physical.SetCurSel(-1);
      break;
    case SFTTREEN_BEGINDRAG: OnLogicalBeginDrag(); break;
    case SFTTREEN_DROP: OnLogicalDrop(); break;
    case SFTTREEN_RBUTTONCLICK: ShowContextMenu(false); break;
    case SFTTREEN_CLICK: OnLogicalCellClick(); break;
    case SFTTREEN_HEADERCLICK: OnLogicalHeaderClick(); break;
    case SFTTREEN_CLICK2: OnLogicalColorClick(); break;
    default: break;
  }
}

void CEcadLayerDlg::OnPhysicalNotify(int code) {
  switch (code) {
    case SFTTREEN_SELCHANGE: OnPhysicalSelChange(); break;
    case SFTTREEN_RBUTTONCLICK: ShowContextMenu(true); break;
    case SFTTREEN_CLICK: OnPhysicalCellClick(); break;
    case SFTTREEN_HEADERCLICK: OnPhysicalHeaderClick(); break;
    default: break;
  }
}

// Tests the pointer against the caret row's cell, so the click must already have moved the caret.
// It overwrites the caller's point with the current position in client coordinates. In the
// physical grid there is no left limit: for a cell starting at x 100, any x up to 112 passes, and
// the caller picks the column from the pointer.
bool CEcadLayerDlg::PointerOnCheck(CSftCtl& grid, int column, bool physical, CPoint& at) const {
  ::GetCursorPos(&at);
  grid.ScreenToClient(&at);
  int caret = grid.GetCaretIndex();
  CRect cell;
  if (caret < 0 || column < 0 || !grid.GetDisplayCellRect(caret, column, FALSE, &cell)) return false;
  bool vertical = at.y >= cell.top + kCheckLow && at.y <= cell.top + kCheckHigh;
  bool horizontal = physical ? at.x <= cell.left + kCheckHigh
                             : at.x >= cell.left + kCheckLow && at.x <= cell.left + kCheckHigh;
  return vertical && horizontal;
}

// Reads the state back from the picture on display. State numbers and m_state positions differ:
// m_state[0] is state 1, m_state[2] is 2 and m_state[3] is 3. No picture or any other one gives 0.
int CEcadLayerDlg::GetPhysicalCellState(int row, int column) const {
  HBITMAP picture = m_physical.GetBitmap(row, column);
  if (picture && picture == m_state[0]) return 1;
  if (picture && picture == m_state[2]) return 2;
  if (picture && picture == m_state[3]) return 3;
  return 0;
}

void CEcadLayerDlg::OnPhysicalCellClick() {
  CPoint at;
  ::GetCursorPos(&at);
  m_physical.ScreenToClient(&at);
  int column = m_physical.CalcColumnFromPoint(at);
  int caret = m_physical.GetCaretIndex();
  if (m_pModel && caret >= 0 && PointerOnCheck(m_physical, column, true, at)) {
    // Only an off cell turns on; on, mixed and empty cells turn off.
    bool on = GetPhysicalCellState(caret, column) == 0;
    m_physical.SetBitmap(caret, column, GetStatePicture(on ? 1 : 0));
    std::optional<std::string> filter;
    // A click in column 0 leaves the filter empty and so switches the row across all columns.
    if (column > 0) filter = PhysicalColumnName(column);
    m_pModel->SetGroupState(PhysicalRowName(caret), filter, on);
    // The model decides the resulting states, so all pictures are read from it again, replacing
    // the one set above.
    RefreshPhysicalGrid();
    RefreshVisibilityChecks();
    m_bChanged = true;
    SwitchToUserDefined(true);
  }
  HideLastAction();
}

void CEcadLayerDlg::OnPhysicalHeaderClick() {
  int column = m_physical.GetHeaderButton();
  std::vector<tagColumnEx> columns(size_t(m_physical.GetColumns()));
  if (!m_pModel || column < 0 || size_t(column) >= columns.size()) return;
  m_physical.GetColumns(columns.data());
  // Only a header showing the full on picture turns off. A mixed column therefore turns on, unlike
  // a mixed cell, which turns off. Column 0 switches the whole matrix.
  bool wasOn = columns[size_t(column)].hHeaderBitmap == m_state[0];
  std::optional<std::string> filter;
  if (column > 0) filter = PhysicalColumnName(column);
  m_pModel->SetGroupState(std::nullopt, filter, !wasOn);
  RefreshPhysicalGrid();
  RefreshVisibilityChecks();
  m_bChanged = true;
  Invalidate();
  SwitchToUserDefined(true);
}

// Selects in the logical grid the layers that belong to the current physical row. With no current
// row the logical selection is left alone, which matters because OnLogicalNotify clears the
// physical row after a logical selection.
void CEcadLayerDlg::OnPhysicalSelChange() {
  int caret = m_physical.GetCurSel();
  if (m_pModel && caret >= 0 && m_logical.GetSafeHwnd()) {
    std::vector<int> indices;
    m_pModel->GetGroupLayerIndices(indices, PhysicalRowName(caret));
    // Row -1 addresses all rows. Matching below goes by model index, since a sorted grid shows the
    // layers at other positions.
    m_logical.SetSel(-1, FALSE);
    for (int index : indices)
      for (int row = 0; row < m_logical.GetCount(); ++row)
        if (LayerRow* r = RowOf(row); r && r->index == index) {
          m_logical.SetSel(row, TRUE);
          m_logical.SetCaretIndex(row);
          if (row == 0) m_logical.MakeRowVisible(0);
        }
  }
  UpdateButtons();
  HideLastAction();
}

void CEcadLayerDlg::OnLogicalCellClick() {
  CPoint at;
  ::GetCursorPos(&at);
  m_logical.ScreenToClient(&at);
  int column = m_logical.CalcColumnFromPoint(at);
  int caret = m_logical.GetCaretIndex();
  LayerRow* r = RowOf(caret);
  if (r && column == m_nVisibleColumn) {
    if (!PointerOnCheck(m_logical, column, false, at)) return;
    std::string name;
    m_pModel->GetLayerName(name, r->index);
    // The box still shows the old state here, so its opposite is sent to the model; the box is
    // then set from what the model reports.
    m_pModel->SetLayerOn(name, !m_logical.GetCheck(caret, column));
    m_logical.SetCheck(caret, column, m_pModel->IsLayerOn(name));
    RefreshPhysicalGrid();
    m_bChanged = true;
    SwitchToUserDefined(true);
  } else if (r && column == m_nColorColumn) {
    // Selecting the clicked row makes the colour popup start from, and apply to, that layer.
    m_logical.SetCurSel(caret);
    if (CWnd* button = GetDlgItem(IDC_ECADLAYER_COLOR)) button->SetFocus();
  }
  UpdateButtons();
}

void CEcadLayerDlg::OnLogicalColorClick() {
  CPoint at;
  ::GetCursorPos(&at);
  // The popup needs screen coordinates and the hit test client ones, so both are kept.
  CPoint inGrid = at;
  m_logical.ScreenToClient(&inGrid);
  if (m_logical.CalcColumnFromPoint(inGrid) == m_nColorColumn && PointerOnCheck(m_logical, m_nColorColumn, false, inGrid))
    OpenColorPopup(at);
}

void CEcadLayerDlg::OnModifyColor() {
  CRect rc;
  if (CWnd* button = GetDlgItem(IDC_ECADLAYER_COLOR)) button->GetWindowRect(&rc);
  OpenColorPopup(CPoint(rc.left, rc.bottom));
}

// At most one popup exists at a time, so an earlier one is deleted first. It starts with the first
// selected row's colour, or CLR_NONE when nothing is selected.
void CEcadLayerDlg::OpenColorPopup(CPoint at) {
  delete m_pColorPopup;
  m_pColorPopup = nullptr;
  std::vector<int> selected = SelectedRows();
  COLORREF initial = CLR_NONE;
  if (!selected.empty())
    if (LayerRow* r = RowOf(selected.front())) initial = r->GetRowColour();
  m_pColorPopup = new CNyxColorPopup(this, at.x, at.y, initial);
}

LRESULT CEcadLayerDlg::OnColorPicked(WPARAM w, LPARAM) {
  // A value of -1 means no colour was chosen. The cast to LONG keeps the low 32 bits, so the test
  // also works where WPARAM has 64. The popup is released in either case.
  if (LONG(w) != -1 && m_pModel) {
    COLORREF colour = COLORREF(w);
    for (int row : SelectedRows())
      if (LayerRow* r = RowOf(row)) {
        SetColorSwatch(row, m_nColorColumn, colour);
        m_pModel->SetLayerColor(r->index, colour);
      }
    m_bChanged = true;
    SwitchToUserDefined(true);
    ShowLastAction(IDB_ECADLAYER_COLOR, "IDS_MODIFYCOLOR");
  }
  delete m_pColorPopup;
  m_pColorPopup = nullptr;
  return 1;
}

void CEcadLayerDlg::OnToggleVisibility() {
  std::vector<int> selected = SelectedRows();
  if (!m_pModel || selected.empty()) {
    UpdateButtons();
    return;
  }
  // A mixed selection goes to one common state: if one of three selected layers is visible, all
  // three are hidden, and the next call shows all three.
  bool anyVisible = false;
  for (int row : selected)
    if (LayerRow* r = RowOf(row); r && r->IsRowVisible()) anyVisible = true;
  for (int row : selected)
    if (LayerRow* r = RowOf(row)) {
      m_logical.SetCheck(row, m_nVisibleColumn, !anyVisible);
      m_pModel->SetLayerVisible(r->index, !anyVisible);
      RefreshPhysicalGrid();
    }
  ShowLastAction(IDB_ECADLAYER_VISIBLE, anyVisible ? "IDS_VISIBLITYOFF" : "IDS_VISIBLITYON");
  m_bChanged = true;
  SwitchToUserDefined(true);
  UpdateButtons();
}

void CEcadLayerDlg::OnSelectAll() {
  m_logical.SetSel(-1, TRUE);
  UpdateButtons();
}

void CEcadLayerDlg::OnSelectNone() {
  m_logical.SetSel(-1, FALSE);
  UpdateButtons();
}

// ---- sorting and row order ---------------------------------------------------------

void CEcadLayerDlg::SortBy(int column, SFTTREE_SORTPROC compare) {
  m_logical.SortDependents(-1, column, compare);
  m_logical.Invalidate();
}

void CEcadLayerDlg::OnLogicalHeaderClick() {
  int b = m_logical.GetHeaderButton();
  // m_sort stays empty until the grid has been filled, so a header click before that is ignored.
  if (b < 0 || size_t(b) >= m_sort.size() || size_t(b) >= m_columnNames.size()) return;
  m_nSortColumn = b;
  SortState& state = m_sort[size_t(b)];
  bool identifier = m_columnNames[size_t(b)] == ECAD_ATTRIB_IDENTIFIER;
  SFTTREE_SORTPROC compare;
  // Each column remembers its own direction: 0 sorts ascending now, 1 descending, and the value
  // flips after each sort. The visibility and colour columns have their own compare functions,
  // whatever their value kind.
  if (state.direction == 0) {
    if (b == m_nVisibleColumn) compare = CompareVisibleAsc;
    else if (b == m_nColorColumn) compare = CompareColourAsc;
    else if (identifier || state.kind == 1) compare = CompareIntAsc;
    else if (state.kind == 2) compare = CompareRealAsc;
    else compare = CompareTextAsc;
  } else {
    if (b == m_nVisibleColumn) compare = CompareVisibleDesc;
    else if (b == m_nColorColumn) compare = CompareColourDesc;
    else if (state.kind == 2) compare = CompareRealDesc;
    else if (identifier) compare = CompareIntAsc;
    else if (state.kind == 1) compare = CompareIntDesc;
    else compare = CompareTextDesc;
  }
  SortBy(b, compare);
  state.direction = 1 - state.direction;
  UpdateButtons();
}

// Makes the rows' current positions the model's layer order. The old indices must be collected
// before renumbering: if the last of three rows was moved to the top, order is {2, 0, 1} and the
// rows then become 0, 1, 2. Call it only when the grid stands in drawing order, apart from the
// moves just made.
void CEcadLayerDlg::ApplyRowOrder() {
  std::vector<int> order;
  for (int row = 0; row < m_logical.GetCount(); ++row)
    if (LayerRow* r = RowOf(row)) {
      order.push_back(r->index);
      r->index = row;
      m_logical.SetText(row, 0, std::to_string(row).c_str());
    }
  if (m_pModel) m_pModel->Reorder(order);
  m_bChanged = true;
  SwitchToUserDefined(true);
}

// n is zero or negative. Rows are taken from the top: moving rows 2 and 3 by -1 puts 2 at 1 first,
// which leaves row 3 where it was for its own move.
void CEcadLayerDlg::MoveSelectionUp(int n) {
  if (m_nSortColumn != 0) SortBy(0, CompareIntAsc);
  // Read after the sort, because sorting changes the row positions.
  std::vector<int> selected = SelectedRows();
  int first = -1;
  for (int row : selected) {
    int target = row + n;
    if (target < 0) break;  // no selected row moves any more
    if (target < m_logical.GetCount()) {
      int at = m_logical.MoveItem(row, target);
      m_logical.SetSel(at, TRUE);
      m_logical.SetCaretIndex(at);
      if (first < 0) first = at;
    }
  }
  if (first >= 0) m_logical.MakeRowVisible(first);
  ApplyRowOrder();
}

void CEcadLayerDlg::MoveSelectionDown(int n) {
  bool resorted = m_nSortColumn != 0;
  if (resorted) {
    SortBy(0, CompareIntAsc);
    m_nSortColumn = 0;
  }
  std::vector<int> selected = SelectedRows();
  // Checked for the whole selection before the first move, so the block never moves in part. With
  // 5 rows, rows 3 and 4 cannot go down by 1, since 4 + 1 reaches the row count.
  for (int row : selected)
    if (row + n >= m_logical.GetCount()) return;  // nothing moves, the order stays
  int moved = 0, first = -1;
  // Goes from the bottom up: for rows 1 and 2, row 2 moves to 3 and then 1 to 2. The other way
  // round, the first move would push the second row out of its noted position.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    int at = m_logical.MoveItem(*it, *it + n);
    m_logical.SetSel(at, TRUE);
    m_logical.SetCaretIndex(at);
    if (first < 0) first = at;
    ++moved;
  }
  if (first >= 0) m_logical.MakeRowVisible(first);
  if (moved == int(selected.size())) ApplyRowOrder();
}

void CEcadLayerDlg::OnMoveUp() {
  MoveSelectionUp(-1);
  ShowLastAction(IDB_ECADLAYER_MOVEUP, "IDS_MOVEUP");
  UpdateButtons();
}

void CEcadLayerDlg::OnMoveDown() {
  MoveSelectionDown(1);
  ShowLastAction(IDB_ECADLAYER_MOVEDOWN, "IDS_MOVEDOWN");
  UpdateButtons();
}

void CEcadLayerDlg::OnLogicalBeginDrag() {
  // Dragging changes the drawing order, so it starts only in the unsorted view and with a
  // selection.
  if (m_nSortColumn != 0 || SelectedRows().empty()) return;
  m_logical.SetDragType(1);
  m_nDragRow = m_logical.GetCaretIndex();
}

void CEcadLayerDlg::OnLogicalDrop() {
  if (m_nSortColumn != 0 || SelectedRows().empty() || m_nDragRow < 0) return;
  // The caret's travel is the distance for the whole selection: started on row 6 and dropped on
  // row 2, it gives -4.
  int distance = m_logical.GetCaretIndex() - m_nDragRow;
  // Cleared so that a drop without a new drag start does nothing.
  m_nDragRow = -1;
  if (distance > 0) MoveSelectionDown(distance);
  else MoveSelectionUp(distance);
  UpdateButtons();
}

void CEcadLayerDlg::OnBringToFront() {
  // Model indices are noted before the sort below, which makes row positions useless.
  std::vector<int> indices;
  for (int row : SelectedRows())
    if (LayerRow* r = RowOf(row)) indices.push_back(r->index);
  m_nSortColumn = 0;
  SortBy(0, CompareIntAsc);
  m_logical.SetSel(-1, FALSE);
  // The selected layers land on rows 0, 1, 2 and so on in the order they were displayed. Each is
  // searched for anew because every move shifts other rows; the indices stay usable until
  // ApplyRowOrder renumbers them.
  for (size_t i = 0; i < indices.size(); ++i)
    for (int row = 0; row < m_logical.GetCount(); ++row)
      if (LayerRow* r = RowOf(row); r && r->index == indices[i]) {
        int at = m_logical.MoveItem(row, int(i));
        m_logical.SetSel(at, TRUE);
        break;
      }
  m_logical.MakeRowVisible(0);
  ApplyRowOrder();
  ShowLastAction(IDB_ECADLAYER_FRONT, "IDS_BRINGTOFRONT");
  UpdateButtons();
}

// ---- context menu --------------------------------------------------------------------

void CEcadLayerDlg::ShowContextMenu(bool fromPhysical) {
  // Must come before LoadMenu, which loads the menu by the registered ID.
  RegisterMenu();
  CMenu menu;
  if (!menu.LoadMenu(IDR_ECADLAYER_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  CTranslationUtils::TranslateMenu(popup);
  std::vector<int> selected = SelectedRows();
  int s = int(selected.size()), t = m_logical.GetSafeHwnd() ? m_logical.GetCount() : 0;
  bool anyVisible = false;
  for (int row : selected)
    if (LayerRow* r = RowOf(row); r && r->IsRowVisible()) anyVisible = true;
  auto enable = [&](UINT id, bool on) { popup->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(ID_ECADLAYER_MOVEUP, s > 0 && m_nSortColumn == 0);
  enable(ID_ECADLAYER_MOVEDOWN, s > 0 && m_nSortColumn == 0);
  enable(ID_ECADLAYER_FRONT, s > 0);
  enable(ID_ECADLAYER_VISIBLE, s > 0);
  enable(ID_ECADLAYER_COLOR, s > 0);
  popup->CheckMenuItem(ID_ECADLAYER_VISIBLE, MF_BYCOMMAND | (anyVisible ? MF_CHECKED : MF_UNCHECKED));
  // Grey when every row is already selected, which includes an empty grid, and whenever the menu
  // was opened from the physical grid.
  enable(ID_ECADLAYER_SELECTALL, s != t && !fromPhysical);
  enable(ID_ECADLAYER_SELECTNONE, s != 0 && !fromPhysical);
  CPoint at;
  ::GetCursorPos(&at);
  // The application's own menu tracking is preferred; without an application object the standard
  // popup is used, with this dialog receiving the commands.
  if (IPanApp* app = GetPanApp()) app->TrackPopupMenu(popup->GetSafeHmenu(), at.x, at.y, this);
  else popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}
