// The markup layers dialog, the layer-name dialog and the layer colour dialog.
#include <MarkupControl.h>
#include <MarkupFormatDlgs.h>
#include <MarkupLayerDlgs.h>
#include <MarkupTree.h>
#include <afxrescode.h>
#include <stringutils.h>
#include <uilang.h>
#include <viewcore/panmrkview.h>

#include "MarkupEntityRead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

using markup_detail::LayerName;
using markup_detail::ReadLayers;

namespace {

// Edits the layers of the open markups on a working copy, m_layers, and sends the result to the
// markup control when OK is pressed. OnInitDialog activates each markup in turn to fill the copy,
// the button handlers change the copy together with the tree rows and the current-layer combo box,
// and OnOK sends deletions first and the remaining layers after them. Two numberings must stay in
// step: a tree row counts the undeleted layers across markups, while a position counts those of
// the active markup and is also the combo box index kept in m_nCurrent. The name and colour
// dialogs change no layer themselves; they hand a value back to the handler that opened them.
enum : int {
  kLayerRows = 6052,
  kCurrentLayer = 6053,
  kColor = 2027,
  kAllOff = 2004,
  kAllOn = 2005,
  kToggle = 2006,
  kNew = 2038,
  kActivate = 6059,
  kRename = 6060,
  kDelete = 6062,
  kListLabel = 6061,
  kNameEdit = 2039,
  kColorCombo = 2028,
};
// A COLORREF holds blue, green and red from high to low byte, so this value is pure red.
constexpr COLORREF kDefaultLayerColor = 0x0000FF;

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// The call_once guard makes repeated calls cheap and registers each template a single time,
// whichever dialog is constructed first. Captions are translation keys that TranslateDlg replaces
// once the window exists; the English texts are registered as defaults for those keys.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> texts[] = {
        {"D_MARKUP_LAYERS_CAPTION", "Markup Layers"},
        {"D_MARKUP_LAYERS_MRKUP_LAYER_LIST", "Markup layers"},
        {"D_MARKUP_LAYERS_STATIC", "Current layer:"},
        {"D_MARKUP_LAYERS_COLOR", "Color..."},
        {"D_MARKUP_LAYERS_LAYERS_ALLON", "All On"},
        {"D_MARKUP_LAYERS_LAYERS_ALLOFF", "All Off"},
        {"D_MARKUP_LAYERS_LAYERS_TOGGLE", "Toggle"},
        {"D_MARKUP_LAYERS_NEW", "New..."},
        {"D_MARKUP_LAYERS_LAYERS_ACTIVATE", "Activate"},
        {"D_MARKUP_LAYERS_LAYERS_RENAME", "Rename..."},
        {"IDS_MODIFY_DELETE", "Delete"},
        {"D_HELP0", "Help"},
        {"D_MARKUP_NEWLAYER_CAPTION", "Layer Name"},
        {"D_MARKUP_COLORDLG_CAPTION", "Layer Color"},
        {"IDS_MRKACTIVELAYEROFT", "Current Layer"},
    };
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc layers;
    layers.caption = "D_MARKUP_LAYERS_CAPTION";
    layers.cx = 420;
    layers.items = {{"Static", "", kLayerRows, WS_BORDER, 10, 10, 270, 220},
                    {"Static", "D_MARKUP_LAYERS_MRKUP_LAYER_LIST", kListLabel, 0, 10, 236, 200, 16},
                    {"Static", "D_MARKUP_LAYERS_STATIC", 7416, 0, 10, 262, 100, 16},
                    {"ComboBox", "", kCurrentLayer, WS_TABSTOP | CBS_DROPDOWNLIST, 110, 260, 170, 160},
                    {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 290, 10, 120, 24},
                    {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 290, 38, 120, 24},
                    {"Button", "D_HELP0", 57670, WS_TABSTOP, 290, 66, 120, 24},
                    {"Button", "D_MARKUP_LAYERS_COLOR", kColor, WS_TABSTOP, 290, 100, 120, 24},
                    {"Button", "D_MARKUP_LAYERS_LAYERS_ALLON", kAllOn, WS_TABSTOP, 290, 126, 120, 24},
                    {"Button", "D_MARKUP_LAYERS_LAYERS_ALLOFF", kAllOff, WS_TABSTOP, 290, 152, 120, 24},
                    {"Button", "D_MARKUP_LAYERS_LAYERS_TOGGLE", kToggle, WS_TABSTOP, 290, 178, 120, 24},
                    {"Button", "D_MARKUP_LAYERS_NEW", kNew, WS_TABSTOP, 290, 204, 120, 24},
                    {"Button", "D_MARKUP_LAYERS_LAYERS_ACTIVATE", kActivate, WS_TABSTOP, 290, 230, 120, 24},
                    {"Button", "D_MARKUP_LAYERS_LAYERS_RENAME", kRename, WS_TABSTOP, 290, 256, 120, 24},
                    {"Button", "IDS_MODIFY_DELETE", kDelete, WS_TABSTOP, 290, 282, 120, 24}};
    layers.cy = 345;
    AfxRegisterDialogTemplate(IDD_MARKUP_LAYERS, layers);

    CDialogTemplateDesc name;
    name.caption = "D_MARKUP_NEWLAYER_CAPTION";
    name.cx = 260;
    name.cy = 80;
    name.items = {{"Edit", "", kNameEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 160, 20},
                  {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 180, 10, 70, 24},
                  {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 180, 40, 70, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_LAYER_NAME, name);

    CDialogTemplateDesc color;
    color.caption = "D_MARKUP_COLORDLG_CAPTION";
    color.cx = 260;
    color.cy = 80;
    color.items = {{"ComboBox", "", kColorCombo, WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10, 160, 200},
                   {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 180, 10, 70, 24},
                   {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 180, 40, 70, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_LAYER_COLOR, color);
  });
}

// Called inside the constructors' base initialisers, so the template is registered before CDialog
// receives its id.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

CComboBox* Combo(CWnd* dlg, int id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }

// Reads the colour that OnColor stored last; without an application object or a stored value it
// falls back to red.
COLORREF DefaultLayerColor() {
  CWinApp* app = AfxGetApp();
  return app ? (COLORREF)app->GetProfileInt("Markup Options", "DEF_LAYERCOLOR", (int)kDefaultLayerColor)
             : kDefaultLayerColor;
}

}  // namespace

// ---- colour ---------------------------------------------------------------------------------------

CColorDlg::CColorDlg(COLORREF color, CWnd* parent) : CDialog(Registered(IDD_MARKUP_LAYER_COLOR), parent), m_color(color) {}

BOOL CColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_LAYER_COLOR);
  m_combo.SubclassDlgItem(kColorCombo, this);
  // Entries are added in palette order, because OnOK turns the selected index straight back into a
  // colour with GetMarkupColor.
  for (int i = 0; i < 8; ++i) m_combo.AddEntry(MakeColorEntry(m_entries, (int)GetMarkupColor(i), GetMarkupColorName(i)));
  m_combo.SetCurSel(FindMarkupColor(m_color));
  return TRUE;
}

void CColorDlg::OnOK() {
  const int at = Combo(this, kColorCombo)->GetCurSel();
  // With nothing selected the dialog stays open and m_color keeps its value.
  if (at < 0) return;
  m_color = GetMarkupColor(at);
  EndDialog(IDOK);
}

// ---- layer name -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRedLayerNameDlg, CDialog)
ON_EN_CHANGE(kNameEdit, &CRedLayerNameDlg::OnNameChange)
END_MESSAGE_MAP()

CRedLayerNameDlg::CRedLayerNameDlg(CWnd* parent) : CDialog(Registered(IDD_MARKUP_LAYER_NAME), parent) {}

BOOL CRedLayerNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_LAYER_NAME);
  // Kept apart from m_strName so that OnOK can put the opening name back after rejecting an entry.
  m_strOpened = m_strName;
  auto* edit = static_cast<CEdit*>(GetDlgItem(kNameEdit));
  edit->SetLimitText(32);
  edit->SetWindowText(m_strName);
  edit->SetSel(0, -1);
  edit->SetFocus();
  // Sets the OK button for the opening text; with an empty name it starts disabled.
  OnNameChange();
  // FALSE tells the framework that the focus was already set here; TRUE would move it to the first
  // control.
  return FALSE;
}

// Tests for emptiness only, so a name of three spaces still enables OK; OnOK rejects that case
// after trimming.
void CRedLayerNameDlg::OnNameChange() {
  CString text;
  GetDlgItemText(kNameEdit, text);
  GetDlgItem(IDOK)->EnableWindow(!text.IsEmpty());
}

void CRedLayerNameDlg::OnOK() {
  CString text;
  GetDlgItemText(kNameEdit, text);
  // Leading blanks alone are removed: "  Walls " becomes "Walls " with its trailing blank.
  text.TrimLeft();
  if (text.IsEmpty()) {
    AfxMessageBox(Tr("IDS_MRKPERR_INVALID_LAYER_NAME", "The layer name is not valid."), MB_ICONWARNING);
    SetDlgItemText(kNameEdit, m_strOpened);
    return;
  }
  // The cut to 32 characters also holds for text that did not come through the edit control's
  // typing limit.
  m_strName = text.Left(32);
  EndDialog(IDOK);
}

// ---- markup layers --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRedLayerDlg, CDialog)
ON_BN_CLICKED(kAllOn, &CRedLayerDlg::OnAllOn)
ON_BN_CLICKED(kAllOff, &CRedLayerDlg::OnAllOff)
ON_BN_CLICKED(kToggle, &CRedLayerDlg::OnToggle)
ON_BN_CLICKED(kColor, &CRedLayerDlg::OnColor)
ON_BN_CLICKED(kRename, &CRedLayerDlg::OnRename)
ON_BN_CLICKED(kNew, &CRedLayerDlg::OnNew)
ON_BN_CLICKED(kActivate, &CRedLayerDlg::OnActivate)
ON_BN_CLICKED(kDelete, &CRedLayerDlg::OnDelete)
ON_CONTROL(SFTTREEN_SELCHANGE, CRedLayerDlg::kTreeId, &CRedLayerDlg::OnRowChange)
ON_CONTROL(SFTTREEN_PICTURECLICK, CRedLayerDlg::kTreeId, &CRedLayerDlg::OnToggle)
ON_CONTROL(SFTTREEN_ACTIVATE, CRedLayerDlg::kTreeId, &CRedLayerDlg::OnToggle)
ON_CBN_SELCHANGE(kCurrentLayer, &CRedLayerDlg::OnCurrentChange)
END_MESSAGE_MAP()

CRedLayerDlg::CRedLayerDlg(CWnd* parent, IPanMrkView* view) : CDialog(Registered(IDD_MARKUP_LAYERS), parent), m_pView(view) {}

CRedLayerDlg::~CRedLayerDlg() {
  // The tree goes first because its rows still refer to the swatch bitmaps and the font deleted
  // below.
  if (m_tree.GetSafeHwnd()) m_tree.DestroyWindow();
  for (auto& [color, picture] : m_swatches) ::DeleteObject(picture);
  if (m_font) ::DeleteObject(m_font);
}

// Returns a square picture of the colour, made on first use and cached in m_swatches. The dialog
// owns the bitmap and deletes it in the destructor, so callers must not delete it.
HBITMAP CRedLayerDlg::Swatch(COLORREF color) {
  auto found = m_swatches.find(color);
  if (found != m_swatches.end()) return found->second;
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The side of the picture follows the height of the font used for the tree text; until m_font
  // exists the stock GUI font is measured.
  HGDIOBJ oldFont = ::SelectObject(dc, m_font ? m_font : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, oldFont);
  const int side = std::max<int>(1, tm.tmHeight);
  HDC screen = ::GetDC(nullptr);
  // The bitmap is made compatible with the screen, since a fresh memory DC holds a monochrome
  // bitmap and would give a picture without colour.
  HBITMAP picture = ::CreateCompatibleBitmap(screen, side, side);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, picture);
  RECT all{0, 0, side, side};
  ::FillSolidRect(dc, &all, RGB(255, 255, 255));
  // Centres an 8-pixel square on the white ground: with a side of 16 it runs from 4 to 12, while a
  // side of 8 or less is filled whole.
  RECT square = side <= 8 ? all : RECT{(side - 8) / 2, (side - 8) / 2, (side - 8) / 2 + 8, (side - 8) / 2 + 8};
  ::FillSolidRect(dc, &square, color & 0x00FFFFFF);
  ::SetPixel(dc, 0, 0, RGB(255, 255, 255));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  m_swatches[color] = picture;
  return picture;
}

// Maps a tree row to its layer by counting the layers not marked deleted. With A, deleted B and C,
// row 1 passes A, skips B without counting it and returns C. A negative row or one past the end
// gives null. The pointer goes into m_layers, so inserting or erasing there invalidates it.
CRedLayerDlg::Layer* CRedLayerDlg::RowLayer(int row) {
  if (row < 0) return nullptr;
  for (Layer& l : m_layers)
    if (!l.deleted && row-- == 0) return &l;
  return nullptr;
}

// True when the row belongs to the active markup. The optional position is the number of undeleted
// layers of that markup before it, which is the layer's index in the current-layer combo box; it
// is left untouched when the result is false.
bool CRedLayerDlg::InActive(int row, int* position) {
  Layer* layer = RowLayer(row);
  if (!layer || layer->markup != m_nActive) return false;
  if (position) {
    *position = 0;
    for (const Layer& l : m_layers) {
      if (&l == layer) break;
      if (!l.deleted && l.markup == m_nActive) ++*position;
    }
  }
  return true;
}

// Without a view or a markup control the answer is false.
bool CRedLayerDlg::ActiveLocked() {
  CMarkupControl* markup = m_pView ? m_pView->GetMarkupControl() : nullptr;
  return markup && markup->IsMarkupLocked();
}

// Rewrites an existing tree row from its layer. The row has to be in the tree already, so FillRows
// and OnNew add a blank line first; a row beyond the tree's count is ignored.
void CRedLayerDlg::ShowRow(int row) {
  const Layer* l = RowLayer(row);
  if (!l || row >= m_tree.GetCount()) return;
  m_tree.SetText(row, 0, m_pView ? CString(m_pView->GetMarkupName(l->markup).c_str()).Trim().GetString() : "");
  m_tree.SetText(row, 1, CString(l->name).Trim());
  m_tree.SetText(row, 2, GetMarkupColorName(FindMarkupColor(l->color)));
  m_tree.SetBitmap(row, 2, Swatch(l->color));
  m_tree.SetItemLabelCheck(row, l->on);
}

void CRedLayerDlg::FillRows() {
  // Read before the reset, which drops the selection.
  const int selected = SelectedRow();
  m_tree.ResetContent();
  for (int row = 0; RowLayer(row); ++row) {
    LPCSTR blank[3] = {"", "", ""};
    m_tree.AddLine(blank, 3);
    ShowRow(row);
  }
  const int rows = m_tree.GetCount();
  // Clamped in case the list has become shorter than the old selection.
  if (selected >= 0 && rows > 0) m_tree.SetCurSel(std::min(selected, rows - 1));
}

BOOL CRedLayerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_LAYERS);
  // The layer grid over the list area: a check on each row's label, then
  // markup, layer and colour columns.
  m_tree.SetWndDlgItem(this, kLayerRows);
  m_tree.CreateTree(kTreeId, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE & ~0x8u);
  m_tree.InitCheckBmp();
  m_tree.SetItemLabelCheck(-1, FALSE);
  const CString captions[3] = {CStringUtils::LoadStringA(52), CStringUtils::LoadStringA(53), CStringUtils::LoadStringA(54)};
  // These pointers refer to the strings in captions, which must therefore live until SetSftColumns
  // has returned.
  LPCSTR titles[3] = {captions[0], captions[1], captions[2]};
  const int widths[3] = {64, 64, 64};
  m_tree.SetSftColumns(3, titles, widths);
  GetDlgItem(kListLabel)->ShowWindow(SW_HIDE);
  LOGFONT lf{};
  // A negative height asks for the character height rather than the cell height.
  lf.lfHeight = -14;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = (BYTE)(::GetSystemMetrics(SM_DBCSENABLED) ? SHIFTJIS_CHARSET : ANSI_CHARSET);
  lf.lfPitchAndFamily = VARIABLE_PITCH;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Courier New");
  m_font = ::CreateFontIndirect(&lf);
  GetDlgItem(kListLabel)->SendMessage(WM_SETFONT, (WPARAM)m_font, FALSE);
  // m_font must be in place before the first ShowRow, as Swatch measures it and caches the picture
  // at that size.
  m_tree.SetTextItemDefaultFont(m_font);
  CMarkupControl* markup = m_pView ? m_pView->GetMarkupControl() : nullptr;
  CComboBox* current = Combo(this, kCurrentLayer);
  // Without a markup window the dialog still opens, with an empty tree and an empty combo box.
  if (!markup || !markup->HasWindow()) return TRUE;
  // Remembered because the loop below makes each markup active in turn to read its layers.
  m_nActive = markup->GetActiveMarkupIndex();
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    markup->SetActiveMarkup(i);
    std::vector<MRK_CtlLayer> layers = ReadLayers(markup);
    // An only layer without a name is called "0" in the markup at once.
    if (layers.size() == 1 && layers[0].szName[0] == 0) {
      std::snprintf(layers[0].szName, sizeof layers[0].szName, "0");
      // Sent while the dialog is opening, so this name does not wait for OK.
      markup->SendMsg(MRK_CTLM_SETLAYER, 1, reinterpret_cast<LPARAM>(layers.data()));
    }
    for (size_t n = 0; n < layers.size(); ++n) {
      Layer l;
      l.markup = i;
      // The layer's place in the control's own list. OnNew uses -1 instead, which tells OnOK that
      // the control does not have the layer yet.
      l.index = (int)n;
      l.name = LayerName(layers[n]);
      l.color = (COLORREF)layers[n].crColor;
      l.on = layers[n].bShown != 0;
      m_layers.push_back(l);
      // Only the active markup's layers go into the combo box, in list order, so an index there
      // equals a position from InActive.
      if (i == m_nActive) current->AddString(l.name.IsEmpty() ? CString(" ") : l.name);
    }
  }
  markup->SetActiveMarkup(m_nActive);
  FillRows();
  m_tree.OptimizeColumns();
  // Asked after the active markup has been restored, so that the number refers to that markup.
  m_nCurrent = markup->GetCurrentLayer();
  int before = 0;
  for (const Layer& l : m_layers)
    if (l.markup < m_nActive) ++before;
  if (m_nCurrent >= 0 && m_nCurrent < current->GetCount()) {
    current->SetCurSel(m_nCurrent);
    // Rows run through the markups in order: with two layers in markup 0, markup 1 active and its
    // layer 2 current, the row is 2 + 2 = 4. Nothing is marked deleted yet, so counting the layers
    // is enough.
    m_tree.SetCurSel(before + m_nCurrent);
  }
  UpdateButtons();
  return TRUE;
}

void CRedLayerDlg::UpdateButtons() {
  const int row = SelectedRow();
  const Layer* layer = RowLayer(row);
  // With no row selected the buttons keep their present state.
  if (!layer) return;
  const bool active = InActive(row);
  // Name, colour and current layer can be changed for the active markup alone; the on/off buttons
  // are left out because they work on the rows of other markups too.
  for (int id : {kRename, kActivate, kNew, kColor, kCurrentLayer}) GetDlgItem(id)->EnableWindow(active);
  // A markup keeps at least one layer.
  int same = 0;
  for (const Layer& l : m_layers)
    if (!l.deleted && l.markup == layer->markup) ++same;
  GetDlgItem(kDelete)->EnableWindow(active && same > 1);
}

void CRedLayerDlg::OnRowChange() { UpdateButtons(); }

void CRedLayerDlg::OnCurrentChange() { m_nCurrent = Combo(this, kCurrentLayer)->GetCurSel(); }

void CRedLayerDlg::OnAllOn() {
  // Covers the layers of every markup, not just the active one. The change stays in m_layers until
  // OnOK.
  for (Layer& l : m_layers) l.on = TRUE;
  FillRows();
}

void CRedLayerDlg::OnAllOff() {
  for (Layer& l : m_layers) l.on = FALSE;
  FillRows();
}

// Also serves a click on the check picture and the activation of a row, and accepts rows of
// markups that are not active.
void CRedLayerDlg::OnToggle() {
  const int row = SelectedRow();
  Layer* l = RowLayer(row);
  if (!l) return;
  l->on = !l->on;
  ShowRow(row);
  m_tree.SetCurSel(row);
}

void CRedLayerDlg::OnColor() {
  const int row = SelectedRow();
  if (!InActive(row)) return;
  Layer* l = RowLayer(row);
  CColorDlg dlg(l->color, m_pView ? m_pView->GetViewWnd() : this);
  // The lock is tested after the colour dialog closes, so a locked markup still shows it but
  // discards the choice.
  if (dlg.DoModal() != IDOK || ActiveLocked()) return;
  l->color = dlg.m_color;
  // The next new layer takes this colour, also after a restart.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Markup Options", "DEF_LAYERCOLOR", (int)dlg.m_color);
  ShowRow(row);
  UpdateButtons();
}

void CRedLayerDlg::OnRename() {
  const int row = SelectedRow();
  int position = 0;
  if (!InActive(row, &position)) return;
  Layer* l = RowLayer(row);
  CRedLayerNameDlg dlg(this);
  dlg.m_strName = l->name;
  if (dlg.DoModal() != IDOK || ActiveLocked()) return;
  l->name = dlg.m_strName;
  ShowRow(row);
  // A combo box cannot change an entry's text, so the entry is deleted and inserted again at the
  // same index. Deleting the selected entry clears the selection, which is why it is read before
  // and set again after.
  CComboBox* current = Combo(this, kCurrentLayer);
  const int selected = current->GetCurSel();
  current->DeleteString((UINT)position);
  current->InsertString(position, l->name);
  current->SetCurSel(selected);
}

void CRedLayerDlg::OnNew() {
  if (ActiveLocked()) return;
  CRedLayerNameDlg dlg(m_pView ? m_pView->GetViewWnd() : this);
  if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty()) return;
  Layer l;
  l.markup = m_nActive;
  // Makes the deletion pass in OnOK skip this layer, even if the user deletes it again before
  // closing.
  l.index = -1;
  l.name = dlg.m_strName;
  l.color = DefaultLayerColor();
  l.on = TRUE;
  // After the active markup's last layer.
  size_t at = 0;
  // m_layers is ordered by markup. With layers of markups 0, 0, 1, 1, 2 and markup 1 active, the
  // new one goes in at 4. Using <= also finds the right place when the active markup has no
  // layers.
  for (size_t i = 0; i < m_layers.size(); ++i)
    if (m_layers[i].markup <= m_nActive) at = i + 1;
  m_layers.insert(m_layers.begin() + (long)at, l);
  // Its row follows the active markup's last shown row; the selection stays.
  int row = 0;
  for (size_t i = 0; i < at; ++i)
    if (!m_layers[i].deleted) ++row;
  LPCSTR blank[3] = {"", "", ""};
  m_tree.InsertLine(row, blank, 3);
  ShowRow(row);
  // Appending is right because the new layer is the last of the active markup.
  Combo(this, kCurrentLayer)->AddString(l.name);
}

void CRedLayerDlg::OnActivate() {
  const int row = SelectedRow();
  int position = 0;
  if (!InActive(row, &position)) return;
  Combo(this, kCurrentLayer)->SetCurSel(position);
  // Only the dialog's choice changes here; the control learns of it in OnOK.
  m_nCurrent = position;
}

void CRedLayerDlg::OnDelete() {
  const int row = SelectedRow();
  int position = 0;
  // The state of the button carries the rule that a markup keeps one layer, so it is tested here
  // as well.
  if (!GetDlgItem(kDelete)->IsWindowEnabled() || !InActive(row, &position)) return;
  Layer* l = RowLayer(row);
  // Marked rather than erased, because OnOK still needs the entry to delete the layer in the
  // control. From here on RowLayer skips it, and the tree row has to go too.
  l->deleted = TRUE;
  CComboBox* current = Combo(this, kCurrentLayer);
  current->DeleteString((UINT)position);
  // The layer before the deleted one becomes current: deleting position 2 selects 1, deleting 0
  // selects the new first one.
  m_nCurrent = std::max(position - 1, 0);
  current->SetCurSel(m_nCurrent);
  m_tree.DeleteString(row);
  m_tree.SetCurSel(std::min(row, m_tree.GetCount() - 1));
  UpdateButtons();
}

void CRedLayerDlg::OnOK() {
  CMarkupControl* markup = m_pView ? m_pView->GetMarkupControl() : nullptr;
  if (!markup || !markup->HasWindow()) return EndDialog(IDOK);
  // The layer chosen as current left off asks first.
  int position = 0;
  for (const Layer& l : m_layers) {
    if (l.deleted || l.markup != m_nActive) continue;
    // The position advances for each undeleted layer of the active markup, so it must be counted
    // before the other test. Cancelling the question returns with nothing sent and the dialog
    // still open.
    if (position++ != m_nCurrent || l.on) continue;
    CString text;
    text.Format(Tr("IDS_MRKACTIVELAYEROFF", "The current layer %s is off. Continue?"), (LPCSTR)l.name);
    if (MessageBox(text, Tr("IDS_MRKACTIVELAYEROFT", "Current Layer"), MB_ICONQUESTION | MB_OKCANCEL) == IDCANCEL)
      return;
  }
  // Saved because both loops below switch the active markup.
  const int active = markup->GetActiveMarkupIndex();
  // Deletions, in the order of the layers; later layers move up.
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    int n = 0;
    for (auto it = m_layers.begin(); it != m_layers.end();) {
      // Layers of other markups and layers the control has never seen do not count towards n.
      if (it->markup != i || it->index < 0) {
        ++it;
        continue;
      }
      if (!it->deleted) {
        ++n;
        ++it;
        continue;
      }
      // n is the layer's index in the control at this moment. Deleting layers 1 and 2 of four
      // sends index 1 twice, since the first deletion moves layer 2 down to 1. The view's rows are
      // removed before the control drops the layer.
      m_pView->RemoveLayerRows(i, n);
      markup->SetActiveMarkup(i);
      markup->SendMsg(MRK_CTLM_DELETELAYER, (WPARAM)n, 0);
      it = m_layers.erase(it);
    }
  }
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    markup->SetActiveMarkup(i);
    // Holds pointers into m_layers, which must not change while this list is in use.
    std::vector<const Layer*> mine;
    for (const Layer& l : m_layers)
      if (l.markup == i && !l.deleted) mine.push_back(&l);
    if (mine.empty()) continue;
    // Read after the deletions, so the records line up with the kept layers; resize then adds
    // zeroed records at the end, where OnNew put the new layers.
    std::vector<MRK_CtlLayer> records = ReadLayers(markup);
    records.resize(mine.size());
    for (size_t n = 0; n < mine.size(); ++n) {
      // A locked markup keeps the names and colours just read from it, but the on/off state is
      // written all the same.
      if (!markup->IsMarkupLocked()) {
        std::memset(records[n].szName, 0, sizeof records[n].szName);
        // One byte less than the field, which was cleared first, so the name stays
        // zero-terminated.
        std::strncpy(records[n].szName, mine[n]->name, sizeof records[n].szName - 1);
        records[n].crColor = (int32_t)mine[n]->color;
      }
      records[n].bShown = mine[n]->on ? 1 : 0;
    }
    markup->SendMsg(MRK_CTLM_SETLAYER, (WPARAM)records.size(), reinterpret_cast<LPARAM>(records.data()));
    if (CMrkTree* tree = m_pView->GetMarkupTree()) tree->UpdateEntityRowsForLayers(i);
  }
  markup->SetActiveMarkup(active);
  m_pView->RefreshEntityRows();
  // Goes to the active markup, hence after SetActiveMarkup has restored it.
  if (m_nCurrent >= 0) markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LAYER, (LPARAM)m_nCurrent);
  if (!m_pView->IsCurrentLayerOn()) m_pView->CloseViewToolDialogs();
  EndDialog(IDOK);
}
