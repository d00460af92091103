// The modal dialogs of the 2D navigation commands: templates, list reading
// from the engine control and the editing of layer and reference states.
#include <DOLVControl.h>
#include <NavigationDlgs.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>

namespace {

// These ids tie the templates below to the GetDlgItem, DDX_Text and OnCommand code of the dialogs.
// A value has to be unique within its dialog; kHiddenLabel, kAllOn, kAllOff and kToggle serve both
// list dialogs, which share one layout.
constexpr int kHiddenLabel = 6007, kNoteEdit = 6013, kNoteModified = 6014, kNoteAuthor = 6015;
constexpr int kEditX = 6001, kEditY = 6002, kEditZ = 6003, kBlockCombo = 6004, kViewCombo = 6005,
              kPageEdit = 6006, kAllOn = 6008, kAllOff = 6009, kToggle = 6010, kXRefList = 6011,
              kLayerList = 6016;

CDialogItemTemplate OkButton() { return {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 150, 75, 24}; }
CDialogItemTemplate CancelButton() { return {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 175, 150, 75, 24}; }

// The dialog constructors reach this through Registered(). call_once makes repeated and concurrent
// construction harmless: the first caller registers all templates while others wait for it.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // One descriptor is refilled for each template, so a member that is not set again keeps its
    // last value. The 260 by 190 size set here therefore holds for the first four dialogs, until
    // listDialog changes it.
    CDialogTemplateDesc d;
    d.cx = 260;
    d.cy = 190;
    d.caption = "IDS_VPOINT_TITLE";
    d.items = {{"Edit", "", kEditX, WS_BORDER | WS_TABSTOP, 10, 10, 240, 20},
               {"Edit", "", kEditY, WS_BORDER | WS_TABSTOP, 10, 40, 240, 20},
               {"Edit", "", kEditZ, WS_BORDER | WS_TABSTOP, 10, 70, 240, 20},
               OkButton(), CancelButton()};
    AfxRegisterDialogTemplate(IDD_VPOINT, d);
    d.caption = "IDS_BLOCKS_TITLE";
    d.items = {{"ComboBox", "", kBlockCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 240, 120}, OkButton(),
               CancelButton()};
    AfxRegisterDialogTemplate(IDD_BLOCKS, d);
    d.caption = "IDS_VIEWS_TITLE";
    d.items = {{"ComboBox", "", kViewCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 240, 120}, OkButton(),
               CancelButton()};
    AfxRegisterDialogTemplate(IDD_VIEWS, d);
    d.caption = "IDS_PAGENUMBER_TITLE";
    d.items = {{"Edit", "", kPageEdit, WS_BORDER | WS_TABSTOP | ES_NUMBER, 10, 10, 240, 20}, OkButton(),
               CancelButton()};
    AfxRegisterDialogTemplate(IDD_PAGENUMBER, d);
    // This fills the shared descriptor but does not register it. Each call needs its own
    // AfxRegisterDialogTemplate before the next call overwrites the caption and items.
    auto listDialog = [&](const char* caption, int list) {
      d.caption = caption;
      d.cx = 360;
      d.cy = 260;
      d.items = {{"ListBox", "", list, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 10, 10, 240, 200},
                 {"Static", "", kHiddenLabel, 0, 10, 215, 240, 16},
                 {"Button", "IDS_ALL_ON", kAllOn, WS_TABSTOP, 260, 10, 90, 24},
                 {"Button", "IDS_ALL_OFF", kAllOff, WS_TABSTOP, 260, 40, 90, 24},
                 {"Button", "IDS_TOGGLE", kToggle, WS_TABSTOP, 260, 70, 90, 24},
                 {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 260, 160, 90, 24},
                 {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 260, 190, 90, 24}};
    };
    listDialog("IDS_LAYERS_TITLE", kLayerList);
    AfxRegisterDialogTemplate(IDD_LAYERS, d);
    listDialog("IDS_XREFS_TITLE", kXRefList);
    AfxRegisterDialogTemplate(IDD_XREFS, d);
    d.caption = "IDS_NOTE_TITLE";
    d.cx = 360;
    d.cy = 260;
    // The note is display only: its edit is read-only and the template has an OK button but no
    // Cancel.
    d.items = {{"Static", "", kNoteAuthor, 0, 10, 10, 340, 16},
               {"Static", "", kNoteModified, 0, 10, 30, 340, 16},
               {"Edit", "", kNoteEdit, WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 10, 50, 340, 160},
               {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 275, 220, 75, 24}};
    AfxRegisterDialogTemplate(IDD_NOTE, d);
  });
}

// Used inside the base class initializers, so that the templates exist before CDialog's
// constructor is given the id. The id is handed back unchanged.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// A text field of an engine record, read within the field: the engine may
// fill it to the last character without a terminator.
template <size_t N>
CString Field(const char (&field)[N]) {
  // strnlen stops after N characters, so a field filled to its end is not read past. The temporary
  // std::string supplies the terminator that the CString constructor looks for.
  return CString(std::string(field, strnlen(field, N)).c_str());
}

// Reads an engine list in two steps: the count first, then the records.
template <typename T, typename Read>
int ReadList(std::vector<T>& list, Read read) {
  // The list is emptied first, so an early return or an exception cannot leave the records of an
  // earlier read behind.
  list.clear();
  try {
    // With a null buffer and a size of 0 the callback is asked for the number of records. Zero or
    // a negative answer means an empty list.
    int n = read(nullptr, 0);
    if (n <= 0) return 0;
    list.assign((size_t)n, T{});
    int filled = read(list.data(), n);
    // The second answer may differ from the first, so it is clamped to 0..n. With n = 5, an answer
    // of 3 keeps three records, 7 keeps five and -1 keeps none.
    list.resize((size_t)std::max(0, std::min(filled, n)));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    // If the second read throws, the list already holds n blank or half-filled records. Clearing
    // it makes failure look the same to the callers as an empty list.
    list.clear();
  }
  return (int)list.size();
}

}  // namespace

// ---- View direction and page number -------------------------------------------

CVPointDlg::CVPointDlg(double x, double y, double z, CWnd* parent)
    : CDialog(Registered(IDD_VPOINT), parent), m_x(x), m_y(y), m_z(z) {}

// UpdateData runs this in both directions: the three members go into the edits when the dialog
// opens and come back from them when the input is saved.
void CVPointDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kEditX, m_x);
  DDX_Text(pDX, kEditY, m_y);
  DDX_Text(pDX, kEditZ, m_z);
}

BOOL CVPointDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VPOINT);
  return TRUE;
}

CPageNumberDlg::CPageNumberDlg(CWnd* parent, int page) : CDialog(Registered(IDD_PAGENUMBER), parent), m_nPage(page) {}

void CPageNumberDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kPageEdit, m_nPage);
}

BOOL CPageNumberDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_PAGENUMBER);
  if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(kPageEdit))) {
    // The whole number is selected so that the first typed digit replaces it.
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
  // FALSE tells the dialog manager that the focus was set here. TRUE would move it to the default
  // control.
  return FALSE;
}

// ---- Blocks and named views ---------------------------------------------------

CBlocksDlg::CBlocksDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_BLOCKS), parent), m_pControl(control) {}

BOOL CBlocksDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_BLOCKS);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kBlockCombo));
  if (!combo || !m_pControl) return TRUE;
  ReadList(m_blocks, [&](PAN_BLOCK* p, int n) { return m_pControl->GetBlockNames(p, n); });
  // The item data, not the row position, identifies a choice: 0 is the complete drawing and i + 1
  // is m_blocks[i]. Both readers of the combo, the loop below and OnOK, depend on this.
  combo->SetItemData(combo->AddString(CTranslationUtils::sTranslate("IDS_COMPLETE_DRAWING", "Complete drawing")), 0);
  // Blocks without a name get no row, so rows and indexes can drift apart. If m_blocks[0] is
  // unnamed, m_blocks[1] sits in row 1 but carries item data 2.
  for (size_t i = 0; i < m_blocks.size(); ++i)
    if (m_blocks[i].szName[0]) combo->SetItemData(combo->AddString(Field(m_blocks[i].szName)), i + 1);
  // -1 stands for an unknown block. It survives when GetBlock throws, and the search below is then
  // skipped.
  int current = -1;
  try {
    current = m_pControl->GetBlock();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // Row 0 is chosen first as the fallback; the loop replaces it if a row carries the current block
  // number.
  combo->SetCurSel(0);
  for (int i = 0; current != -1 && i < combo->GetCount(); ++i)
    if ((int)combo->GetItemData(i) == current) combo->SetCurSel(i);
  return TRUE;
}

void CBlocksDlg::OnOK() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kBlockCombo));
  int sel = combo ? combo->GetCurSel() : -1;
  // Without a combo or a selected row the dialog stays open and m_nBlock is untouched.
  if (sel < 0) return;
  int n = (int)combo->GetItemData(sel);
  // A negative nID marks a raster block, which is refused with a message while the dialog stays
  // open for another choice. The range test comes first because n = 0, the complete drawing, has
  // no record to look at.
  if (n > 0 && n <= (int)m_blocks.size() && m_blocks[(size_t)n - 1].nID < 0) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_CANNOT_VIEW_RASTER_BLOCK", "A raster block cannot be viewed."),
                  MB_ICONERROR);
    return;
  }
  // The result is 0 for the complete drawing or the one-based position in m_blocks.
  m_nBlock = n;
  EndDialog(IDOK);
}

CViewsDlg::CViewsDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_VIEWS), parent), m_pControl(control) {}

BOOL CViewsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VIEWS);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kViewCombo));
  if (!combo || !m_pControl) return TRUE;
  ReadList(m_views, [&](PAN_VIEW* p, int n) { return m_pControl->GetViewNames(p, n); });
  combo->AddString(CTranslationUtils::sTranslate("IDS_DEFAULT_VIEW", "Default view"));
  // Unlike the blocks, views with an empty name still get a row. Row i + 1 is thus m_views[i], and
  // OnOK can work from the row position alone.
  for (const PAN_VIEW& v : m_views) combo->AddString(Field(v.szName));
  // Zeroing the record makes an empty szName mean that no current view is known, whether the list
  // is empty or GetView threw.
  std::memset(&m_view, 0, sizeof m_view);
  if (!m_views.empty()) {
    try {
      m_pControl->GetView(m_view);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  int match = m_view.szName[0] ? combo->FindString(-1, Field(m_view.szName)) : -1;
  // An empty name and a failed search both give -1, and both end on row 0, the default view.
  combo->SetCurSel(match > 0 ? match : 0);
  return TRUE;
}

void CViewsDlg::OnOK() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kViewCombo));
  int sel = combo ? combo->GetCurSel() : -1;
  if (sel < 0) return;
  // Row 0 leaves m_view as OnInitDialog filled it and sets m_nView to -1. Row 3 copies m_views[2]
  // into m_view and sets m_nView to 2.
  if (sel >= 1 && sel <= (int)m_views.size()) m_view = m_views[(size_t)sel - 1];
  m_nView = sel - 1;
  EndDialog(IDOK);
}

// ---- Layers and references: the grid ------------------------------------------

namespace {

// Places the grid over the list box: one selected row at a time, check
// pictures centred in their cells.
void PlaceGrid(CSftCtl& grid, CWnd* dlg, int list, UINT id) {
  // Failure is not reported here. The dialogs test the grid's GetSafeHwnd() after the call and
  // stop filling it when there is no window.
  if (!grid.SetWndDlgItem(dlg, list) || !grid.CreateTree(id, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE & ~0x8u)) return;
  grid.InitCheckBmp();
  grid.SetBitmapAlgn(1);
  grid.SetShowHeaderButtons(TRUE);
}

// A click at the grid's cursor position that lies on the check of a cell of
// the caret row: within 8 pixels left and 2 right of the cell's centre.
int ClickedCheckColumn(CSftCtl& grid) {
  POINT pt{};
  ::GetCursorPos(&pt);
  grid.ScreenToClient(&pt);
  int column = grid.CalcColumnFromPoint(pt);
  CRect cell;
  if (column < 0 || !grid.GetDisplayCellRect(grid.GetCurSel(), column, FALSE, &cell)) return -1;
  // A cell from 100 to 164 has its centre at 132, so x from 124 to 134 counts as a hit. Other
  // positions give -1, like a click outside the columns.
  const int c = (cell.left + cell.right) / 2;
  return pt.x >= c - 8 && pt.x <= c + 2 ? column : -1;
}

// The column layout of a list dialog: check columns keep their width.
void SetColumns(CSftCtl& grid, const std::vector<CString>& titles, int checkColumns) {
  // The pointers in t refer to the buffers of the caller's titles, which live until SetSftColumns
  // has returned. The vector must not outlast this call.
  std::vector<LPCSTR> t;
  std::vector<int> widths(titles.size(), 64);
  for (const CString& title : titles) t.push_back(title);
  grid.SetSftColumns((int)titles.size(), t.data(), widths.data());
  // Check columns come first and the name last, so the first checkColumns indexes are the ones to
  // pin. The starting width of 64 is adjusted later by OptimizeColumns.
  for (int j = 0; j < checkColumns; ++j) {
    grid.SetFlags(j, SFTCTL_COLNOEXPAND);
    grid.SetSftFlags(j, 9);
  }
}

// Sort order of the rows while the layers are sorted by one column.
struct LayerSort {
  const CSftCtl* grid = nullptr;
  int key = 0;  // 0 status, 1 thawed, 2 name
  int direction = 1;
};
// The comparison callback has no parameter for a context, so the grid, key and direction reach it
// through this variable. Being thread_local, it keeps sorts on different threads apart.
thread_local LayerSort t_sort;

// Runs during SortDependents, while t_sort is filled. The status and thawed keys compare as plain
// on or off: states 0 and 1 give -1, so layers that are off come first when direction is 1. Rows
// whose records cannot be found count as equal.
int CALLBACK CompareLayers(HWND, LPCSTR text1, LPCSTR text2, ULONG data1, ULONG data2) {
  const auto* a = static_cast<const PAN_LAYER*>(t_sort.grid->DataPtrOf(data1));
  const auto* b = static_cast<const PAN_LAYER*>(t_sort.grid->DataPtrOf(data2));
  int order = 0;
  if (t_sort.key == 2) order = lstrcmp(text1, text2);
  else if (a && b) order = t_sort.key == 0 ? (a->nState > 0) - (b->nState > 0) : (a->nThawed > 0) - (b->nThawed > 0);
  return order * t_sort.direction;
}

}  // namespace

CLayerDlg::CLayerDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_LAYERS), parent), m_pControl(control) {}

BOOL CLayerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_LAYERS);
  if (!m_pControl) return TRUE;
  PlaceGrid(m_grid, this, kLayerList, kGridId);
  if (!m_grid.GetSafeHwnd()) return TRUE;
  ReadList(m_layers, [&](PAN_LAYER* p, int n) { return m_pControl->GetLayerState(p, n, 0); });
  PAN_CtlFileInfo info{};
  try {
    m_pControl->GetFile(info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (CWnd* hidden = GetDlgItem(kHiddenLabel)) hidden->ShowWindow(SW_HIDE);
  // The hint bit decides between two and three columns. When GetFile throws, info is still zeroed
  // and the Thawed column is left out.
  m_bThawedColumn = (info.dwHints & 0x200) != 0;
  // The titles are kept in members because OnHeaderClick compares them with the column headings.
  // Their index is also the sort key used by CompareLayers.
  m_strTitles[0] = CTranslationUtils::sTranslate("IDS_LAYER_TITLE_STATUS", "Status");
  m_strTitles[1] = CTranslationUtils::sTranslate("IDS_LAYER_TITLE_THAWED", "Thawed");
  m_strTitles[2] = CTranslationUtils::sTranslate("IDS_LAYER_TITLE_NAME", "Name");
  std::vector<CString> titles{m_strTitles[0]};
  if (m_bThawedColumn) titles.push_back(m_strTitles[1]);
  titles.push_back(m_strTitles[2]);
  SetColumns(m_grid, titles, m_bThawedColumn ? 2 : 1);
  for (PAN_LAYER& l : m_layers) {
    std::vector<LPCSTR> empty(titles.size(), "");
    int row = m_grid.AddLine(empty.data(), (int)empty.size());
    // The row keeps a pointer into m_layers. The vector must not be resized or reassigned while
    // the grid has rows, or these pointers would dangle.
    m_grid.SetItemDataPtr(row, &l);
    m_grid.SetText(row, NameColumn(), Field(l.szName));
    ShowRow(row);
  }
  m_grid.OptimizeColumns();
  if (m_grid.GetCount()) m_grid.SetCurSel(0);
  return TRUE;
}

// Changes go to the record first and are then shown through this method, so the checks are a
// picture of m_layers and are not read back.
void CLayerDlg::ShowRow(int row) {
  const PAN_LAYER* l = RowRecord(row);
  if (!l) return;
  m_grid.SetCheck(row, 0, l->nState != 0);
  if (m_bThawedColumn) m_grid.SetCheck(row, ThawedColumn(), l->nThawed != 0);
}

void CLayerDlg::SetAll(BOOL on) {
  // Both flags are written in the records, whether or not the Thawed column is displayed.
  for (PAN_LAYER& l : m_layers) l.nState = l.nThawed = on ? 1 : 0;
  for (int row = 0; row < m_grid.GetCount(); ++row) ShowRow(row);
}

void CLayerDlg::ToggleRow(int row) {
  PAN_LAYER* l = RowRecord(row);
  if (!l) return;
  // Any nonzero state turns into 0 and the next toggle gives 1, so a state of 2 does not come back
  // after two toggles.
  l->nState = l->nState ? 0 : 1;
  ShowRow(row);
}

// A click can change either flag, depending on the column hit, whereas ToggleRow, used for the
// button and for activation, changes the status alone.
void CLayerDlg::OnCellClick() {
  const int column = ClickedCheckColumn(m_grid);
  const int row = m_grid.GetCurSel();
  PAN_LAYER* l = RowRecord(row);
  if (!l || column < 0) return;
  if (column == 0) l->nState = l->nState ? 0 : 1;
  else if (column == ThawedColumn()) l->nThawed = l->nThawed ? 0 : 1;
  ShowRow(row);
}

void CLayerDlg::OnHeaderClick() {
  const int column = m_grid.GetHeaderButton();
  // The column count sizes the array that the next call fills. The header index is then checked
  // against it before use.
  std::vector<tagColumnEx> cols((size_t)m_grid.GetColumns());
  m_grid.GetColumns(cols.data());
  if (column < 0 || column >= (int)cols.size()) return;
  // The name is column 1 or 2, depending on the Thawed column, so the key is found by title and
  // not by position. Should two titles be translated alike, the higher key wins.
  int key = -1;
  for (int k = 0; k < 3; ++k)
    if (m_strTitles[k] == cols[(size_t)column].lpszTitle && (k != 1 || m_bThawedColumn)) key = k;
  if (key < 0) return;
  // Each key has its own click counter: an even count sorts upwards, an odd one downwards, and the
  // increment makes the next click reverse the order.
  t_sort = {&m_grid, key, (m_wSort[key]++ % 2) ? -1 : 1};
  m_grid.SortDependents(-1, column, &CompareLayers);
  // Resetting drops the pointer to this dialog's grid once the callback can no longer be running.
  t_sort = {};
}

BOOL CLayerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Every notification from the grid ends here, including those without a case. IDOK and IDCANCEL
  // fall through to the base class further down.
  if (LOWORD(wParam) == kGridId) {
    switch (HIWORD(wParam)) {
      case SFTTREEN_CLICK: OnCellClick(); return TRUE;
      case SFTTREEN_HEADERCLICK: OnHeaderClick(); return TRUE;
      case SFTTREEN_ACTIVATE: ToggleRow(m_grid.GetCurSel()); return TRUE;
      default: return TRUE;
    }
  }
  switch (LOWORD(wParam)) {
    case kAllOn: SetAll(TRUE); return TRUE;
    case kAllOff: SetAll(FALSE); return TRUE;
    // Without a grid window GetCurSel is not called; -1 is passed in its place.
    case kToggle: ToggleRow(m_grid.GetSafeHwnd() ? m_grid.GetCurSel() : -1); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

// No values are copied from the grid, since each edit went straight into m_layers. Sorting moves
// rows, not records, so m_layers stays in the order the engine delivered.
void CLayerDlg::OnOK() {
  // The rows the grid shows; without a grid there is nothing to apply.
  m_nCount = m_grid.GetSafeHwnd() ? std::min<int>(m_grid.GetCount(), (int)m_layers.size()) : 0;
  EndDialog(IDOK);
}

// ---- External references ------------------------------------------------------

CXRefDlg::CXRefDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_XREFS), parent), m_pControl(control) {}

BOOL CXRefDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_XREFS);
  if (!m_pControl) return TRUE;
  PlaceGrid(m_grid, this, kXRefList, kGridId);
  if (!m_grid.GetSafeHwnd()) return TRUE;
  ReadList(m_xrefs, [&](PAN_XREF* p, int n) { return m_pControl->GetXRefState(p, n); });
  // With no references the grid stays without columns or rows, and m_nCount becomes 0 on OK.
  if (m_xrefs.empty()) return TRUE;
  SetColumns(m_grid,
             {CTranslationUtils::sTranslate("IDS_LAYER_TITLE_STATUS", "Status"),
              CTranslationUtils::sTranslate("IDS_LAYER_TITLE_NAME", "Name")},
             1);
  for (PAN_XREF& x : m_xrefs) {
    CString name = Field(x.szName) + " " + Field(x.szFile);
    // The array points into the local name, which has to stay alive until AddLine returns.
    LPCSTR texts[2] = {"", name};
    int row = m_grid.AddLine(texts, 2);
    m_grid.SetItemDataPtr(row, &x);
    // State -1 marks a reference that cannot be switched. It gets a different item status here,
    // and SetAll and ToggleRow both leave it alone.
    m_grid.SetItemStatus(row, x.nState == -1 ? 0 : 1);
    ShowRow(row);
  }
  m_grid.OptimizeColumns();
  m_grid.SetCurSel(0);
  return TRUE;
}

void CXRefDlg::ShowRow(int row) {
  // The check needs a state of exactly 1, so a reference with -1 appears unchecked, just like one
  // with 0.
  if (const PAN_XREF* x = RowRecord(row)) m_grid.SetCheck(row, 0, x->nState == 1);
}

void CXRefDlg::SetAll(BOOL on) {
  for (PAN_XREF& x : m_xrefs)
    if (x.nState != -1) x.nState = on ? 1 : 0;
  for (int row = 0; row < m_grid.GetCount(); ++row) ShowRow(row);
}

void CXRefDlg::ToggleRow(int row) {
  PAN_XREF* x = RowRecord(row);
  if (!x || x->nState == -1) return;
  x->nState = x->nState ? 0 : 1;
  ShowRow(row);
}

BOOL CXRefDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kGridId) {
    // Column 0 is the sole check column, so a hit elsewhere is ignored. Clicks and activation
    // share ToggleRow and with it the refusal of state -1.
    if (HIWORD(wParam) == SFTTREEN_CLICK && ClickedCheckColumn(m_grid) == 0) ToggleRow(m_grid.GetCurSel());
    if (HIWORD(wParam) == SFTTREEN_ACTIVATE) ToggleRow(m_grid.GetCurSel());
    return TRUE;
  }
  switch (LOWORD(wParam)) {
    case kAllOn: SetAll(TRUE); return TRUE;
    case kAllOff: SetAll(FALSE); return TRUE;
    case kToggle: ToggleRow(m_grid.GetSafeHwnd() ? m_grid.GetCurSel() : -1); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CXRefDlg::OnOK() {
  // References with state -1 are counted too, because they also have rows.
  m_nCount = m_grid.GetSafeHwnd() ? std::min<int>(m_grid.GetCount(), (int)m_xrefs.size()) : 0;
  EndDialog(IDOK);
}

// ---- Document note --------------------------------------------------------------

CNoteDlg::CNoteDlg(CWnd* parent, LPCSTR note) : CDialog(Registered(IDD_NOTE), parent), m_pszNote(note) {}

// Opens the dialog modeless. The template is already registered, because the constructor passed
// IDD_NOTE through Registered().
BOOL CNoteDlg::Create(CWnd* parent) { return CDialog::Create(IDD_NOTE, parent); }

BOOL CNoteDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_NOTE);
  if (!m_pszNote) return TRUE;
  // Names match by prefix and without regard to case, so "SUBJECT" and "Subject line" both count
  // as "Subject".
  auto startsWith = [](const std::string& name, const char* word) {
    const size_t n = strlen(word);
    return name.size() >= n && strncasecmp(name.c_str(), word, n) == 0;
  };
  std::string note = m_pszNote;
  size_t start = 0;
  // Fields are separated by \x01, and \x02 divides name from value. The last field sets start to
  // size + 1, which ends the loop; an empty note yields one empty field that is skipped.
  while (start <= note.size()) {
    size_t end = note.find('\x01', start);
    if (end == std::string::npos) end = note.size();
    std::string field = note.substr(start, end - start);
    start = end + 1;
    size_t mark = field.find('\x02');
    if (mark == std::string::npos || mark + 1 == field.size()) continue;  // no value: the control stays
    // The split is at the first \x02, so further ones remain part of the value.
    std::string name = field.substr(0, mark), value = field.substr(mark + 1);
    if (startsWith(name, "Subject")) {
      // The subject replaces the window caption, which is why the fields are applied after
      // TranslateDlg.
      SetWindowText(value.c_str());
    } else if (startsWith(name, "Author")) {
      SetDlgItemText(kNoteAuthor, value.c_str());
    } else if (startsWith(name, "Modified")) {
      SetDlgItemText(kNoteModified, value.c_str());
    } else if (startsWith(name, "Notes")) {
      // Every line end, whichever kind, as the edit's "\r\n".
      std::string text;
      for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
          // Skipping the "\n" of a pair makes it one line end. "a\r\nb\rc\n" therefore gets three
          // breaks, not four.
          if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
          text += "\r\n";
        } else {
          text += value[i];
        }
      }
      SetDlgItemText(kNoteEdit, text.c_str());
    }
  }
  return TRUE;
}
