// The dialogs of the markup formatting commands: entity colour, custom
// width, entity properties, move to a layer and the markup layers.
#include <MarkupControl.h>
#include <MarkupFormatDlgs.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/panmrkview.h>

#include "MarkupEntityRead.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

using markup_detail::LayerName;
using markup_detail::ReadLayers;

namespace {

// The position in this table is a contract: the colour lists show the names in this order, and
// ColorListIndex and ColorOfListIndex turn positions into rows and back. COLORREF holds blue in
// the high byte and red in the low one, so red is 0x0000FF and blue 0xFF0000. The count 8 is also
// written out in the loops and range checks.
constexpr struct {
  const char* key;
  const char* name;
  COLORREF color;
} kNamedColors[8] = {{"IDS_MARKP_RED", "Red", 0x0000FF},     {"IDS_MARKP_YELLOW", "Yellow", 0x00FFFF},
                     {"IDS_MARKP_GREEN", "Green", 0x00FF00}, {"IDS_MARKP_CYAN", "Cyan", 0xFFFF00},
                     {"IDS_MARKP_BLUE", "Blue", 0xFF0000},   {"IDS_MARKP_MAGENTA", "Magenta", 0xFF00FF},
                     {"IDS_MARKP_WHITE", "White", 0xFFFFFF}, {"IDS_MARKP_BLACK", "Black", 0x000000}};

// CBS_HASSTRINGS makes an owner-drawn combo keep the text of its items; without it AddString would
// store the pointer as item data. There is no CBS_SORT, since row numbers are read as values.
constexpr DWORD kOwnerDrawnList = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
constexpr int kLayerList = 2035;
constexpr int kColorCombo = 6092;
constexpr int kColorLabel = 6091;
constexpr int kWidthEdit = 6043;
// These ids tie the template in RegisterTemplates to the message map, the subclassing and the
// GetDlgItem calls. The custom width label has a name here because it is enabled and disabled
// together with its edit; the other labels are numbered only in the template.
enum : int {
  kPropStyle = 1009,
  kPropLineColor = 1012,
  kPropWidth = 1003,
  kPropCustomWidth = 1016,
  kPropArrows = 1013,
  kPropFillType = 1014,
  kPropFillColor = 1001,
  kPropLayer = 1008,
  kPropAlign = 1017,
  kPropTextBox = 1018,
  kPropCustomLabel = 6069
};

// The order runs row by row, so the index is row * 3 + column: top left is 0, centre 4, bottom
// right 8. That index is the alignment value the properties dialog takes and gives back.
constexpr const char* kAlignKeys[9] = {"IDS_ALIGN_TOP_LEFT",    "IDS_ALIGN_TOP_CENTER", "IDS_ALIGN_TOP_RIGHT",
                                       "IDS_ALIGN_CENTER_LEFT", "IDS_ALIGN_CENTER",     "IDS_ALIGN_CENTER_RIGHT",
                                       "IDS_ALIGN_BOT_LEFT",    "IDS_ALIGN_BOT_CENTER", "IDS_ALIGN_BOT_RIGHT"};

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// Builds the four dialog templates in code and registers them under their ids. call_once keeps
// this to one run even when dialogs are constructed on several threads, and a second caller waits
// until the first has finished.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> texts[] = {
        {"D_MARKUP_ENTITY_PROP_CAPTION", "Entity Properties"},
        {"D_MARKUP_ENTITY_PROP_LINESTYLE", "Line style:"},
        {"D_MARKUP_ENTCOLORDLG_STATIC", "Line color:"},
        {"D_MARKUP_CUSTOM_WIDTH_STATIC", "Line width:"},
        {"D_MARKUP_ENTITY_PROP_CUSTOMWIDTH", "Custom width:"},
        {"D_MARKUP_ENTITY_PROP_ARROWSTYLE", "Arrows:"},
        {"D_MARKUP_ENTCOLORDLG_STATIC01", "Fill type:"},
        {"D_MARKUP_ENTCOLORDLG_STATIC00", "Fill color:"},
        {"D_MARKUP_ENTITY_PROP_LAYER", "Layer:"},
        {"D_MARKUP_ENTITY_PROP_LEADERALIGN", "Leader alignment:"},
        {"D_MARKUP_ENTITY_PROP_TEXTBOXVIS", "Text box:"},
        {"D_MARKUP_ENTITY_PROP_CUSTOMIZE", "Customize..."},
        {"D_MARKUP_CUSTOM_WIDTH_CAPTION", "Custom Width"},
        {"D_MARKUP_CUSTOM_WIDTH_STATIC00", "px"},
        {"IDS_AU_COLOR", "Color"},
        {"D_MARKUP_MOVETO_LAYER_CAPTION", "Move to Layer"},
    };
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc color;
    color.caption = "IDS_AU_COLOR";
    color.cx = 260;
    color.cy = 110;
    // The label starts empty because its wording, line or fill colour, depends on the mode and is
    // set in OnInitDialog. The combo's height of 200 includes its dropped list, which is why it
    // may exceed the dialog's 110.
    color.items = {{"Static", "", kColorLabel, 0, 10, 10, 160, 16},
                   {"ComboBox", "", kColorCombo, WS_TABSTOP | kOwnerDrawnList, 10, 30, 160, 200},
                   {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 180, 10, 70, 24},
                   {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 180, 40, 70, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_ENTITY_COLOR, color);

    CDialogTemplateDesc width;
    width.caption = "D_MARKUP_CUSTOM_WIDTH_CAPTION";
    width.cx = 260;
    width.cy = 90;
    // ES_NUMBER only restricts typing to digits; the range is checked in
    // CCustomThickDlg::DoDataExchange.
    width.items = {{"Static", "D_MARKUP_CUSTOM_WIDTH_STATIC", 7408, 0, 10, 12, 80, 16},
                   {"Edit", "", kWidthEdit, WS_BORDER | WS_TABSTOP | ES_NUMBER, 90, 10, 50, 20},
                   {"Static", "D_MARKUP_CUSTOM_WIDTH_STATIC00", 7409, 0, 146, 12, 30, 16},
                   {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 180, 10, 70, 24},
                   {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 180, 40, 70, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_CUSTOM_WIDTH, width);

    CDialogTemplateDesc prop;
    prop.caption = "D_MARKUP_ENTITY_PROP_CAPTION";
    prop.cx = 340;
    prop.cy = 330;
    // One entry gives one label and control pair, and the order here is the order down the dialog.
    // The owner-drawn rows are those OnInitDialog subclasses; the style of the custom width row is
    // unused, as that row becomes an edit.
    const struct {
      int id, label;
      const char* key;
      DWORD style;
    } rows[] = {{kPropStyle, 6066, "D_MARKUP_ENTITY_PROP_LINESTYLE", kOwnerDrawnList},
                {kPropLineColor, 6067, "D_MARKUP_ENTCOLORDLG_STATIC", kOwnerDrawnList},
                {kPropWidth, 6068, "D_MARKUP_CUSTOM_WIDTH_STATIC", kOwnerDrawnList},
                {kPropCustomWidth, kPropCustomLabel, "D_MARKUP_ENTITY_PROP_CUSTOMWIDTH", 0},
                {kPropArrows, 6073, "D_MARKUP_ENTITY_PROP_ARROWSTYLE", kOwnerDrawnList},
                {kPropFillType, 6072, "D_MARKUP_ENTCOLORDLG_STATIC01", kOwnerDrawnList},
                {kPropFillColor, 6071, "D_MARKUP_ENTCOLORDLG_STATIC00", kOwnerDrawnList},
                {kPropLayer, 6070, "D_MARKUP_ENTITY_PROP_LAYER", CBS_DROPDOWNLIST},
                {kPropAlign, 6074, "D_MARKUP_ENTITY_PROP_LEADERALIGN", CBS_DROPDOWNLIST},
                {kPropTextBox, 6075, "D_MARKUP_ENTITY_PROP_TEXTBOXVIS", CBS_DROPDOWNLIST}};
    // Rows are 28 apart, so the tenth starts at 10 + 9 * 28 = 262 and ends at 282, inside the
    // height of 330. An eleventh would end at 310; a twelfth would no longer fit.
    int y = 10;
    for (const auto& r : rows) {
      prop.items.push_back({"Static", r.key, r.label, 0, 10, y + 2, 110, 16});
      if (r.id == kPropCustomWidth)
        prop.items.push_back({"Edit", "", r.id, WS_BORDER | WS_TABSTOP | ES_NUMBER, 124, y, 120, 20});
      else
        prop.items.push_back({"ComboBox", "", r.id, (DWORD)(WS_TABSTOP | r.style), 124, y, 120, 160});
      y += 28;
    }
    prop.items.push_back({"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 256, 10, 74, 24});
    prop.items.push_back({"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 256, 40, 74, 24});
    AfxRegisterDialogTemplate(IDD_MARKUP_ENTITY_PROP, prop);

    CDialogTemplateDesc move;
    move.caption = "D_MARKUP_MOVETO_LAYER_CAPTION";
    move.cx = 260;
    move.cy = 180;
    // The list is unsorted on purpose of use: CMarkupLayerList takes the row number as the layer
    // index, so LBS_SORT would select the wrong layer.
    move.items = {{"ListBox", "", kLayerList, WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 10, 10, 160, 160},
                  {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 180, 10, 70, 24},
                  {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 180, 40, 70, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_MOVETO_LAYER, move);

  });
}

// Passes the id through unchanged. Calling it within the argument to the CDialog constructor gets
// the templates registered before the base class is built, where no ordinary statement could run.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// The cast is unchecked, so the id must belong to a combo box of this dialog. For a control that
// is not subclassed, GetDlgItem may return a temporary MFC wrapper, so use the pointer within the
// handler and don't store it.
CComboBox* Combo(CWnd* dlg, int id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }

// Colour lists: (mode 1 only) the line colour, by layer, hidden, the eight
// named colours, custom.
void FillColorList(CColorComboBox* combo, int mode, CColorEntries& entries) {
  // This extra first row moves the later ones down by one. Mode 0 has by layer at 0, hidden at 1,
  // the names at 2 to 9 and custom at 10; mode 1 ends with custom at 11. Both index functions
  // below depend on this layout.
  if (mode == 1) combo->AddEntry(MakeColorEntry(entries, -1, Tr("IDS_MARKP_LINECOLOR", "Line Color"), 0));
  combo->AddEntry(MakeColorEntry(entries, -1, Tr("IDS_MARKP_BYLAYER", "By Layer"), 16));
  combo->AddEntry(MakeColorEntry(entries, -1, Tr("IDS_MARKP_HIDE", "Hidden"), 32));
  for (int i = 0; i < 8; ++i) combo->AddEntry(MakeColorEntry(entries, (int)GetMarkupColor(i), GetMarkupColorName(i)));
  combo->AddEntry(MakeColorEntry(entries, -1, Tr("IDS_MARKP_CUSTOMCOLOR", "Custom Color"), 96));
}

// Maps a colour value to its row: -1 is by layer, -2 hidden, and -3 the line colour in mode 1. Red
// gives row 2 in mode 0 and row 3 in mode 1. A value without a row of its own, such as 0x123456,
// selects the custom row.
int ColorListIndex(int color, int mode) {
  int first = mode == 1 ? 1 : 0;
  if (mode == 1 && color == -3) return 0;
  if (color == -1) return first;
  if (color == -2) return first + 1;
  int named = color < 0 ? -1 : FindMarkupColor((COLORREF)color);
  return named >= 0 ? first + 2 + named : first + 10;
}

// The inverse of ColorListIndex: row 5 is cyan in mode 0 (5 - 0 - 2 = 3) and green in mode 1 (5 -
// 1 - 2 = 2). The custom row cannot tell its colour, so the caller supplies it. Callers must rule
// out -1 first, because it would come back as -2, hidden.
int ColorOfListIndex(int index, int mode, int custom) {
  int first = mode == 1 ? 1 : 0;
  if (mode == 1 && index == 0) return -3;
  if (index == first) return -1;
  if (index == first + 1) return -2;
  if (index == first + 10) return custom;
  return (int)GetMarkupColor(index - first - 2);
}

// Custom is the last row, so this holds for a value that matched neither a special row nor a named
// colour.
bool IsCustomColor(int color, int mode) { return ColorListIndex(color, mode) == (mode == 1 ? 11 : 10); }

// The common colour chooser over a custom entry: started at the custom
// colour (else black); the chosen colour, or -1 when cancelled.
int ChooseCustomColor(CWnd* parent, int current, int mode) {
  // A named colour also starts the chooser at black. GetColor yields at most 0xFFFFFF, which stays
  // positive as an int, so -1 is free to mean cancelled.
  CColorDialog dlg(IsCustomColor(current, mode) ? (COLORREF)current : 0, 0, parent);
  return dlg.DoModal() == IDOK ? (int)dlg.GetColor() : -1;
}

}  // namespace

// An index outside 0 to 7 gives (COLORREF)-2, which turns into -2, the value for hidden, once cast
// to int.
COLORREF GetMarkupColor(int index) { return index >= 0 && index < 8 ? kNamedColors[index].color : (COLORREF)-2; }

// Only an exact match counts: 0x0000FE is not red and gives -1.
int FindMarkupColor(COLORREF color) {
  for (int i = 0; i < 8; ++i)
    if (kNamedColors[i].color == color) return i;
  return -1;
}

CString GetMarkupColorName(int index) {
  return index >= 0 && index < 8 ? Tr(kNamedColors[index].key, kNamedColors[index].name) : CString();
}

// ---- one colour -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEntityColorDlg, CDialog)
ON_CBN_SELCHANGE(kColorCombo, &CEntityColorDlg::OnSelChange)
END_MESSAGE_MAP()

CEntityColorDlg::CEntityColorDlg(int mode, int color, CWnd* parent)
    : CDialog(Registered(IDD_MARKUP_ENTITY_COLOR), parent), m_nMode(mode == 1 ? 1 : 0), m_nColor(color),
      m_nCustom(color) {}

BOOL CEntityColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(Tr("IDS_AU_COLOR", "Color"));
  GetDlgItem(kColorLabel)
      ->SetWindowText(m_nMode == 1 ? Tr("D_MARKUP_ENTCOLORDLG_STATIC00", "Fill color:")
                                   : Tr("D_MARKUP_ENTCOLORDLG_STATIC", "Line color:"));
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_ENTITY_COLOR);
  // m_combo has no window until it is subclassed, so filling it and selecting a row must come
  // after this.
  m_combo.SubclassDlgItem(kColorCombo, this);
  FillColorList(&m_combo, m_nMode, m_entries);
  // SetCurSel sends no CBN_SELCHANGE, so opening the dialog on a custom colour does not bring up
  // the chooser.
  m_combo.SetCurSel(ColorListIndex(m_nColor, m_nMode));
  return TRUE;
}

// The chosen colour goes to m_nCustom, not m_nColor, so cancelling the dialog leaves m_nColor as
// it was. Cancelling the chooser keeps the custom row selected with its former colour.
void CEntityColorDlg::OnSelChange() {
  if (Combo(this, kColorCombo)->GetCurSel() != CustomIndex()) return;
  int chosen = ChooseCustomColor(this, m_nCustom, m_nMode);
  if (chosen >= 0) m_nCustom = chosen;
}

void CEntityColorDlg::OnOK() {
  int index = Combo(this, kColorCombo)->GetCurSel();
  // Without a selection the dialog stays open, which also keeps -1 away from ColorOfListIndex.
  if (index < 0) return;
  // The custom entry gives the chooser's colour, or after a cancelled
  // chooser the colour the dialog had, named or not.
  m_nColor = ColorOfListIndex(index, m_nMode, m_nCustom);
  EndDialog(IDOK);
}

// ---- custom width ---------------------------------------------------------------------------------

CCustomThickDlg::CCustomThickDlg(CWnd* parent) : CDialog(Registered(IDD_MARKUP_CUSTOM_WIDTH), parent) {}

BOOL CCustomThickDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_CUSTOM_WIDTH);
  auto* edit = static_cast<CEdit*>(GetDlgItem(kWidthEdit));
  // CDialog::OnInitDialog has already put the number in the edit through DoDataExchange, so the
  // selection covers it and typing replaces it.
  edit->SetSel(0, -1);
  edit->SetFocus();
  // FALSE tells Windows that the focus is already set; TRUE would move it to the default control.
  return FALSE;
}

void CCustomThickDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kWidthEdit, m_nWidth);
  // Must directly follow the DDX call for the same edit, since a failed check returns the focus to
  // the control exchanged last. On saving, 1 and 10 pass, while 0 and 11 bring a message and fail
  // the exchange.
  DDV_MinMaxUInt(pDX, m_nWidth, 1, 10);
}

// ---- entity properties ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMrkEntityPropDlg, CDialog)
ON_CBN_SELCHANGE(kPropWidth, &CMrkEntityPropDlg::OnWidthChange)
ON_CBN_SELCHANGE(kPropLineColor, &CMrkEntityPropDlg::OnLineColorChange)
ON_CBN_SELCHANGE(kPropFillColor, &CMrkEntityPropDlg::OnFillColorChange)
END_MESSAGE_MAP()

CMrkEntityPropDlg::CMrkEntityPropDlg(int lineColor, int fillColor, int fillType, int lineStyle, int lineWidth,
                                     int arrows, int layer, int leaderAlign, int textBoxVisible, IPanMrkView* view,
                                     BOOL noLeaderAlign, CWnd* parent)
    : CDialog(Registered(IDD_MARKUP_ENTITY_PROP), parent), m_nLineColor(lineColor), m_nFillColor(fillColor),
      m_nFillType(fillType), m_nLineStyle(lineStyle), m_nLineWidth(lineWidth), m_nArrows(arrows), m_nLayer(layer),
      m_nLeaderAlign(leaderAlign), m_nTextBoxVisible(textBoxVisible), m_pView(view), m_bNoLeaderAlign(noLeaderAlign),
      m_nCustomLine(lineColor), m_nCustomFill(fillColor) {}

// Turns the values from the constructor into rows, and OnOK turns rows back into values. The two
// mappings must be changed together.
BOOL CMrkEntityPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_ENTITY_PROP);
  m_fillType.SubclassDlgItem(kPropFillType, this);
  m_lineColor.SubclassDlgItem(kPropLineColor, this);
  m_fillColor.SubclassDlgItem(kPropFillColor, this);
  m_style.SubclassDlgItem(kPropStyle, this);
  m_width.SubclassDlgItem(kPropWidth, this);
  m_arrows.SubclassDlgItem(kPropArrows, this);

  m_fillType.AddEntry(MakeColorEntry(m_entries, -1, Tr("IDS_MARKP_NOFILL", "No Fill"), 48));
  m_fillType.AddEntry(MakeColorEntry(m_entries, -1, Tr("IDS_MARKP_SOLIDFILL", "Solid Fill"), 64));
  m_fillType.AddEntry(MakeColorEntry(m_entries, -1, Tr("IDS_MARKP_TRANSPFILL", "Transparent Fill"), 80));
  // The fill type is the row number. Any other value leaves the list unselected, and OnOK then
  // won't close the dialog until one is picked.
  m_fillType.SetCurSel(m_nFillType >= 0 && m_nFillType <= 2 ? m_nFillType : -1);

  FillColorList(&m_lineColor, 0, m_entries);
  m_lineColor.SetCurSel(ColorListIndex(m_nLineColor, 0));
  FillColorList(&m_fillColor, 1, m_entries);
  m_fillColor.SetCurSel(ColorListIndex(m_nFillColor, 1));

  CComboBox* style = &m_style;
  for (int i = 0; i < 7; ++i) {
    CString text;
    text.Format("Line style %d", i);
    style->AddString(text);
  }
  // Seven rows stand for the styles 0 to 4, 6 and 7. Style 6 is therefore row 5 and style 7 row 6,
  // while 5 has no row and selects nothing.
  int styleIndex = m_nLineStyle >= 0 && m_nLineStyle <= 4 ? m_nLineStyle
                   : m_nLineStyle == 6                     ? 5
                   : m_nLineStyle == 7                     ? 6
                                                           : -1;
  style->SetCurSel(styleIndex);

  CComboBox* width = &m_width;
  for (int i = 0; i < 5; ++i) {
    CString text;
    text.Format("Line width  %d", i);
    width->AddString(text);
  }
  width->AddString("Line width  5");  // drawn as "Customize"
  // Rows 0 to 4 are the widths 1 to 5, and row 5 takes the larger ones: width 3 selects row 2,
  // width 8 selects row 5 with 8 in the edit. Below 1 nothing is selected.
  width->SetCurSel(m_nLineWidth >= 1 && m_nLineWidth <= 5 ? m_nLineWidth - 1 : m_nLineWidth >= 6 ? 5 : -1);
  CString number;
  number.Format("%d", m_nLineWidth);
  SetDlgItemText(kPropCustomWidth, number);
  BOOL custom = width->GetCurSel() == 5;
  GetDlgItem(kPropCustomWidth)->EnableWindow(custom);
  GetDlgItem(kPropCustomLabel)->EnableWindow(custom);

  CComboBox* arrows = &m_arrows;
  for (int i = 0; i < 4; ++i) {
    CString text;
    text.Format("Arrow style %d", i);
    arrows->AddString(text);
  }
  arrows->SetCurSel(m_nArrows >= 0 && m_nArrows <= 3 ? m_nArrows : -1);

  CComboBox* layers = Combo(this, kPropLayer);
  for (const MRK_CtlLayer& layer : ReadLayers(m_pView ? m_pView->GetMarkupControl() : nullptr))
    layers->AddString(LayerName(layer));
  // The row is the layer index; an index beyond the list clears the selection.
  layers->SetCurSel(m_nLayer);

  CComboBox* align = Combo(this, kPropAlign);
  for (int i = 0; i < 9; ++i) {
    int at = align->AddString(Tr(kAlignKeys[i], kAlignKeys[i]));
    // OnOK reads the alignment from the item data, but the selection below still takes row and
    // value to be equal.
    align->SetItemData(at, (DWORD_PTR)i);
  }
  align->SetCurSel(m_nLeaderAlign >= 0 && m_nLeaderAlign <= 8 ? m_nLeaderAlign : -1);
  // A disabled combo keeps its selection, so OnOK still returns the alignment it was given.
  align->EnableWindow(!m_bNoLeaderAlign);

  CComboBox* box = Combo(this, kPropTextBox);
  box->AddString(Tr("IDS_AU_ON", "On"));
  box->AddString(Tr("IDS_AU_OFF", "Off"));
  // On is row 0 and Off row 1, the reverse of the flag's values.
  box->SetCurSel(m_nTextBoxVisible ? 0 : 1);
  return TRUE;
}

// Copies a fixed width into the disabled edit, so that switching to custom starts from it: picking
// row 3 writes 4, and the custom row then opens the edit at 4.
void CMrkEntityPropDlg::OnWidthChange() {
  int index = Combo(this, kPropWidth)->GetCurSel();
  BOOL custom = index == 5;
  if (index >= 0 && index < 5) {
    CString number;
    number.Format("%d", index + 1);
    SetDlgItemText(kPropCustomWidth, number);
  }
  GetDlgItem(kPropCustomWidth)->EnableWindow(custom);
  GetDlgItem(kPropCustomLabel)->EnableWindow(custom);
}

void CMrkEntityPropDlg::OnLineColorChange() {
  // Row 10 is custom here, as the line colour list has no leading line colour row.
  if (Combo(this, kPropLineColor)->GetCurSel() != 10) return;
  int chosen = ChooseCustomColor(this, m_nCustomLine, 0);
  if (chosen >= 0) m_nCustomLine = chosen;
}

void CMrkEntityPropDlg::OnFillColorChange() {
  // Row 11 is custom here, because the fill list begins with the line colour row.
  if (Combo(this, kPropFillColor)->GetCurSel() != 11) return;
  int chosen = ChooseCustomColor(this, m_nCustomFill, 1);
  if (chosen >= 0) m_nCustomFill = chosen;
}

void CMrkEntityPropDlg::OnOK() {
  int fill = Combo(this, kPropFillType)->GetCurSel();
  int line = Combo(this, kPropLineColor)->GetCurSel();
  int fillColor = Combo(this, kPropFillColor)->GetCurSel();
  // This check comes before the first assignment, so a refused OK changes no field. The other
  // lists may be unselected and have their own fallback below.
  if (fill < 0 || line < 0 || fillColor < 0) return;
  m_nFillType = fill;
  m_nLineColor = ColorOfListIndex(line, 0, m_nCustomLine);
  m_nFillColor = ColorOfListIndex(fillColor, 1, m_nCustomFill);
  int width = Combo(this, kPropWidth)->GetCurSel();
  // No selection is -1 and is stored as width 0.
  if (width < 5) {
    m_nLineWidth = width + 1;
  } else {
    CString text;
    GetDlgItemText(kPropCustomWidth, text);
    m_nLineWidth = std::atoi(text);
  }
  int style = Combo(this, kPropStyle)->GetCurSel();
  // Undoes the row mapping of OnInitDialog: row 5 gives 6, row 6 gives 7, and no selection gives
  // 0.
  m_nLineStyle = style < 0 ? 0 : style == 5 ? 6 : style == 6 ? 7 : style;
  // Arrows and layer are stored as plain row numbers, so -1 stands for no selection.
  m_nArrows = Combo(this, kPropArrows)->GetCurSel();
  m_nLayer = Combo(this, kPropLayer)->GetCurSel();
  CComboBox* align = Combo(this, kPropAlign);
  m_nLeaderAlign = align->GetCurSel() < 0 ? -1 : (int)align->GetItemData(align->GetCurSel());
  m_nTextBoxVisible = Combo(this, kPropTextBox)->GetCurSel() == 0 ? 1 : 0;
  EndDialog(IDOK);
}

// ---- move to a layer ------------------------------------------------------------------------------

CMarkupLayerList::CMarkupLayerList(CWnd* parent, IPanMrkView* view, int layer)
    : CDialog(Registered(IDD_MARKUP_MOVETO_LAYER), parent), m_nLayer(layer), m_pView(view) {}

BOOL CMarkupLayerList::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_MOVETO_LAYER);
  auto* list = static_cast<CListBox*>(GetDlgItem(kLayerList));
  std::vector<MRK_CtlLayer> layers = ReadLayers(m_pView ? m_pView->GetMarkupControl() : nullptr);
  for (const MRK_CtlLayer& layer : layers) list->AddString(LayerName(layer));
  // The layers are kept in a vector for this range check. An index outside it leaves the list
  // unselected, and OnOK then waits for a choice.
  if (m_nLayer >= 0 && m_nLayer < (int)layers.size()) list->SetCurSel(m_nLayer);
  return TRUE;
}

// m_nLayer changes only when a row is selected, so a cancelled dialog still holds the layer it was
// given.
void CMarkupLayerList::OnOK() {
  int chosen = static_cast<CListBox*>(GetDlgItem(kLayerList))->GetCurSel();
  if (chosen < 0) return;
  m_nLayer = chosen;
  EndDialog(IDOK);
}
