// The ECAD, ECAD analysis and 3D board colour option pages.
#include "options/CfgEcadPages.h"
#include "options/CfgHeadings.h"

#include <afxrescode.h>
#include <afxwin.h>

#include <cstdlib>

#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

// Builds three option pages from dialog templates described in code, fills them from the user's
// profile and writes them back on OK. The page constructors register the templates, OnInitDialog
// reads the stored values and replaces unusable ones, and OnOK saves what the controls hold. Two
// tables drive much of the work: one maps unit codes to names, the other ties each colour button
// to its profile key and default. Thicknesses are kept in the unit the user chose and are turned
// into mils only to check their range, so a stored number means nothing without the stored unit
// code.
extern const unsigned char nyxgui_png_dimpreview[];
extern const size_t nyxgui_png_dimpreview_size;

namespace {

constexpr UINT IDD_CFG_ECAD = 6521, IDD_CFG_ECAD_ANALYSIS = 6522, IDD_CFG_VUV_COLORS = 6531;
constexpr int IDC_HL_ENTITY = 6289, IDC_HL_DIM = 6290, IDC_DIMLEVEL = 6291, IDC_THICK_HL = 6297,
              IDC_BOARD = 6250, IDC_COMPONENT = 6253, IDC_UNIT = 6237, IDC_LOAD3D = 6236, IDC_TIPS = 6296,
              IDC_PREVIEW = 6315;
// Upper limit for both thicknesses, in mils: 24000 mil is 24 inches.
constexpr double kLimitMils = 24000.0;
// Must stay equal to the code of the "mil" row in kUnits, because the conversions for the range
// check go through it.
constexpr short kMil = 12;

// The row order is the order of the unit list on the page, while the code is what goes to the
// profile. Codes have gaps: 3, 4, 6 and 13 have no row, and UnitName shows those as inch. The row
// count is repeated in UnitCount and UnitCode.
const struct {
  int code;
  const char* key;
  const char* name;
} kUnits[11] = {{12, "IDS_UNIT_MIL", "mil"},
                {1, "IDS_UNIT_INCH", "inch"},
                {14, "IDS_UNIT_MICRON", "micron"},
                {2, "IDS_UNIT_MILLIMETER", "millimeter"},
                {5, "IDS_UNIT_CENTIMETER", "centimeter"},
                {7, "IDS_UNIT_METER", "meter"},
                {15, "IDS_UNIT_MICROINCH", "micro-inch"},
                {9, "IDS_UNIT_FOOT", "foot"},
                {10, "IDS_UNIT_YARD", "yard"},
                {11, "IDS_UNIT_MILE", "mile"},
                {8, "IDS_UNIT_KILOMETER", "kilometer"}};

// The row index is shared with m_pickers and with the row positions in RegisterTemplates, and OnOK
// lists rows by number, so reordering the table means changing those too. A row with a null key is
// neither loaded nor saved.
const struct {
  int id;
  const char* label;
  const char* section;
  const char* key;
  COLORREF def;
} kVuvColors[7] = {{6262, "D_COLORS_BACKGROUND", "UI Colors", "BKCOLOREDA", RGB(192, 192, 192)},
                   {6263, "D_COLORS_SELECTION", "ECAD", "ECAD_3D_ENTITYSELECTIONCOLOR", RGB(255, 255, 0)},
                   {6264, "D_COLORS_MEASUREMENT", nullptr, nullptr, RGB(255, 0, 255)},
                   {6265, "D_COLORS_MIN_DIST1", "ECAD", "ECAD_3D_MINDISTSET1COLOR", RGB(0, 0, 255)},
                   {6266, "D_COLORS_MIN_DIST2", "ECAD", "ECAD_3D_MINDISTSET2COLOR", RGB(0, 255, 255)},
                   {6267, "D_COLORS_VUV_BOARD", "ECAD", "ECAD_3D_BOARDCOLOR", RGB(0, 100, 0)},
                   {6268, "D_COLORS_VUV_COMPONENT", "ECAD", "ECAD_3D_COMPONENTCOLOR", RGB(40, 40, 40)}};

void RegisterTemplates() {
  // All three page constructors call this, so the flag keeps the templates from being registered
  // again for each new page.
  static bool done = false;
  if (done) return;
  done = true;
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  CDialogTemplateDesc e;
  e.caption = "D_CAPTION_VUV";
  e.dwStyle = WS_CHILD;
  e.cx = 340;
  e.cy = 330;
  // The two highlight radios must stay next to each other with WS_GROUP on the first only.
  // DDX_Radio numbers them by position, so IDC_HL_ENTITY is 0 and IDC_HL_DIM is 1, and that number
  // is what the profile stores.
  e.items = {
      {"Static", "IDS_ECAD_SELECTION_TITLE", 6309, 0, 5, 5, 330, 16},
      {"Button", "IDS_HIGHLIGHT_ENTITY", IDC_HL_ENTITY, radio | WS_GROUP, 15, 25, 200, 20},
      {"Button", "IDS_HIGHLIGHT_DIMUNSELECTED", IDC_HL_DIM, radio, 15, 48, 200, 20},
      {"Static", "MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_LOW", 7119, 0, 30, 74, 40, 16},
      {TRACKBAR_CLASS, "", IDC_DIMLEVEL, WS_TABSTOP, 70, 70, 150, 26},
      {"Static", "MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_HIGH", 7121, 0, 225, 74, 40, 16},
      {"Static", "", IDC_PREVIEW, 0, 270, 25, 60, 60},
      {"Button", "THICKENH_HIGLIGHTED", IDC_THICK_HL, check, 15, 100, 250, 20},
      {"Static", "D_ECADOPTIONS_CFG_2D_3DVIEW_GROUPBOX", 6287, 0, 5, 130, 330, 16},
      {"Static", "D_ECADOPTIONS_CFG_2D_BOARD_STATIC", 6241, 0, 15, 154, 150, 16},
      {"Edit", "", IDC_BOARD, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 170, 150, 80, 22},
      {"Static", "D_ECADOPTIONS_CFG_2D_COMP_HEIGHT_STATIC", 6242, 0, 15, 182, 150, 16},
      {"Edit", "", IDC_COMPONENT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 170, 178, 80, 22},
      {"Static", "D_ECADOPTIONS_CFG_2D_UNITS_STATIC", 6243, 0, 15, 210, 150, 16},
      {"ComboBox", "", IDC_UNIT, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 170, 206, 120, 200},
      {"Button", "IDS_LOAD_3D_VIEW", IDC_LOAD3D, check, 15, 236, 250, 20},
      {"Static", "IDS_MISCELLANEOUS", 6295, 0, 5, 262, 330, 16},
      {"Button", "IDS_SHOW_BROWSETIP", IDC_TIPS, check, 15, 282, 250, 20},
  };
  AfxRegisterDialogTemplate(IDD_CFG_ECAD, e);

  CDialogTemplateDesc a;
  a.caption = "D_CAPTION_VUV_ANALYSIS";
  a.dwStyle = WS_CHILD;
  a.cx = 340;
  a.cy = 200;
  // The order of the three zoom radios fixes their stored value: 6311 is 0, 6294 is 1 and 6293 is
  // 2. Swapping them would change the meaning of profiles already written.
  a.items = {
      {"Static", "D_ECADOPTIONS_CFG_2D_COMPARE_GROUPBOX", 6288, 0, 5, 5, 330, 16},
      {"Button", "D_ECADOPTIONS_CFG_PROPAGATE_LAYER", 6239, check, 15, 25, 300, 20},
      {"Button", "D_ECADOPTIONS_CFG_PROPAGATE_PAGE", 6240, check, 15, 48, 300, 20},
      {"Static", "D_ECADFILE_CROSSPROBE_CAPTION", 6292, 0, 5, 80, 330, 16},
      {"Button", "IDS_KEEP_CURRENT_ZOOM", 6311, radio | WS_GROUP, 15, 100, 300, 20},
      {"Button", "IDS_CROSSPROBE_ZOOM_SEL", 6294, radio, 15, 123, 300, 20},
      {"Button", "IDS_CROSSPROBE_ZOOM_FIT", 6293, radio, 15, 146, 300, 20},
  };
  AfxRegisterDialogTemplate(IDD_CFG_ECAD_ANALYSIS, a);

  CDialogTemplateDesc c;
  c.caption = "D_CAPTION_VUV_COLORS";
  c.dwStyle = WS_CHILD;
  c.cx = 340;
  c.cy = 260;
  c.items = {{"Static", "IDS_COMMON", 6300, 0, 5, 5, 330, 16}, {"Static", "IDS_3D_VIEW", 6287, 0, 5, 140, 330, 16}};
  // Rows in table order; the hidden measurement button shares the row of
  // the first minimum-distance set.
  const int rows[7] = {25, 53, 81, 81, 109, 160, 188};
  // A label's id is its button's id plus 1000, so button 6264 has label 7264. OnInitDialog of the
  // colours page relies on this to hide both.
  for (int i = 0; i < 7; ++i) {
    c.items.push_back({"Static", kVuvColors[i].label, kVuvColors[i].id + 1000, 0, 15, rows[i] + 3, 180, 16});
    c.items.push_back({"Button", "", kVuvColors[i].id, BS_PUSHBUTTON | WS_TABSTOP, 200, rows[i], 100, 22});
  }
  AfxRegisterDialogTemplate(IDD_CFG_VUV_COLORS, c);
}

constexpr UINT kBitmapDimPreview = 1019;

// The preview picture, registered once.
void RegisterPreview() {
  // The comma expression makes the registration part of initialising a local static, so it runs on
  // the first call only. The flag becomes true whatever the registration returns.
  static const bool done = (AfxRegisterBitmap(kBitmapDimPreview, nyxgui_png_dimpreview, nyxgui_png_dimpreview_size), true);
  (void)done;
}

// ConvertUnits changes its argument in place; since value is a copy, the caller's number stays in
// its own unit. One inch comes back as 1000.
double ToMils(double value, int unit) {
  CUnitUtils::ConvertUnits(value, (short)unit, kMil);
  return value;
}

// Zero and negative values fail, exactly 24000 passes, and a NaN fails because both comparisons
// are false for it.
bool InRange(double mils) { return mils > 0 && mils <= kLimitMils; }

CString Message(UINT id, const char* fallback, const CString& limit, const CString& unit) {
  // The English fallback ends in its own space.
  CTraString loaded;
  if (loaded.LoadString(id)) return CString(loaded) + " " + limit + " " + unit;
  return CString(fallback) + limit + " " + unit;
}

}  // namespace

// ECAD page -----------------------------------------------------------------------------

int CCfgEcadDlg::UnitCount() { return 11; }
// An index outside the table gives 1, the code for inch.
int CCfgEcadDlg::UnitCode(int index) { return index >= 0 && index < 11 ? kUnits[index].code : 1; }

CString CCfgEcadDlg::UnitName(int code) {
  for (const auto& u : kUnits)
    if (u.code == code) return CTranslationUtils::sTranslate(u.key, u.name);
  // Unknown codes are shown as inch. The call ends only because the table has a row with code 1;
  // without that row it would recurse for ever.
  return UnitName(1);
}

// Reverse of UnitName: it compares the translated names, so two units translated alike would both
// resolve to the earlier row. Text that matches no row, such as an empty one, gives inch.
int CCfgEcadDlg::CodeOfName(const CString& name) {
  for (const auto& u : kUnits)
    if (name == CTranslationUtils::sTranslate(u.key, u.name)) return u.code;
  return 1;
}

// A trackbar reports its movement to its parent as WM_HSCROLL, which is why the page handles that
// message for the dimming slider.
BEGIN_MESSAGE_MAP(CCfgEcadDlg, CPropertyPage)
  ON_BN_CLICKED(IDC_HL_ENTITY, &CCfgEcadDlg::OnHighlightStyle)
  ON_BN_CLICKED(IDC_HL_DIM, &CCfgEcadDlg::OnHighlightStyle)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

CCfgEcadDlg::CCfgEcadDlg(IPanConvertView*) : CPropertyPage(IDD_CFG_ECAD) {
  RegisterTemplates();
  // Has to come before SetImage, which refers to the picture by the id registered here.
  RegisterPreview();
  m_preview.SetImage(kBitmapDimPreview);
}

void CCfgEcadDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // The first exchange, run by the base OnInitDialog, attaches m_slider and m_preview to their
  // windows. Until then neither can be used as a control.
  DDX_Control(pDX, IDC_DIMLEVEL, m_slider);
  DDX_Control(pDX, IDC_PREVIEW, m_preview);
  DDX_Radio(pDX, IDC_HL_ENTITY, m_nHighlightStyle);
  DDX_Slider(pDX, IDC_DIMLEVEL, m_nDimLevel);
  DDX_Check(pDX, IDC_THICK_HL, m_bThickHighlight);
  // Selects the list entry whose text matches m_strUnit, so the list must be filled before the
  // members are pushed to the page.
  DDX_CBString(pDX, IDC_UNIT, m_strUnit);
  DDX_Check(pDX, IDC_LOAD3D, m_bLoad3DView);
  DDX_Check(pDX, IDC_TIPS, m_bBrowseTips);
  // The thickness boxes are written here but not read back: OnKillActive and OnOK take their text
  // directly. The two members therefore keep the loaded values, and a later UpdateData(FALSE)
  // would replace what the user typed with them.
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    text.Format("%g", m_dBoardThickness);
    SetDlgItemText(IDC_BOARD, text);
    text.Format("%g", m_dComponentThickness);
    SetDlgItemText(IDC_COMPONENT, text);
  }
}

// Data goes to the controls twice: the base call attaches them and shows the members' initial
// values, then UpdateData(FALSE) near the end shows what was read from the profile.
BOOL CCfgEcadDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CFG_ECAD, 2);
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNIT));
  for (int i = 0; i < UnitCount(); ++i) units->AddString(UnitName(UnitCode(i)));
  m_strUnit = UnitName(kMil);
  int unit = CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTTHICKNESSUNIT", 12);
  if (unit < 0 || unit > 15) unit = 12;
  m_strUnit = UnitName(unit);
  // Reads a thickness in the stored unit and returns it in that unit; mils serve only for the
  // check. A value out of range becomes 40 mil expressed in the unit. With inch stored and no
  // thickness key, the default text "40" means 40000 mil, which is over the limit, so the result
  // is 0.04 inch.
  auto readThickness = [unit](LPCSTR key) {
    double v = atof(CProfileUtils::GetProfileStringA("ECAD", key, "40"));
    if (!InRange(ToMils(v, unit))) {
      v = 40.0;
      CUnitUtils::ConvertUnits(v, kMil, (short)unit);
    }
    return v;
  };
  m_dComponentThickness = readThickness("ECAD_3D_DEFAULTCOMPONENTTHICKNESS");
  m_dBoardThickness = readThickness("ECAD_3D_DEFAULTBOARDTHICKNESS");
  m_nHighlightStyle = CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) == 1 ? 1 : 0;
  m_slider.SetRange(5, 95);
  m_slider.SetTicFreq(10);
  double level = atof(CProfileUtils::GetProfileStringA("Options", "2DSELECTION_DIMLEVEL", "0.5"));
  // Written as a negated test so that a NaN also falls back to 0.5.
  if (!(level >= 0 && level <= 1)) level = 0.5;
  // The profile holds a fraction and the slider a percentage, so 0.5 becomes 50. The limits below
  // match the slider's range, turning a stored 0 into 5 and a stored 1 into 95.
  m_nDimLevel = (int)(level * 100);
  if (m_nDimLevel < 5) m_nDimLevel = 5;
  if (m_nDimLevel > 95) m_nDimLevel = 95;
  // Transparency runs against the dim level on a 0 to 255 scale: level 50 gives 127, level 5 gives
  // 242 and level 95 gives 12. OnHScroll repeats this formula.
  m_nTransparency = (100 - m_nDimLevel) * 255 / 100;
  m_preview.SetTransparency(m_nTransparency);
  NyxBindHeadings(this, {6309, 6287, 6295}, m_headings);
  m_bBrowseTips = CProfileUtils::GetProfileIntA("ECAD", "BROWSINGTIPSENABLE", 1) ? 1 : 0;
  m_bLoad3DView = CProfileUtils::GetProfileIntA("ECAD", "ECAD_LOAD_3D_VIEW", 0) ? 1 : 0;
  // The stored mode is 2 for thick and 1 for normal; a missing key counts as thick.
  m_bThickHighlight = CProfileUtils::GetProfileIntA("ECAD", "ECAD_HIGHLIGHT_MODE", 2) == 2;
  UpdateData(FALSE);
  // The box is hidden but still takes part in the data exchange, so OnOK writes back the setting
  // that was loaded.
  GetDlgItem(IDC_LOAD3D)->ShowWindow(SW_HIDE);
  // Must follow UpdateData, because EnableDimming looks at the radio button on screen and not at
  // m_nHighlightStyle.
  EnableDimming();
  return TRUE;
}

void CCfgEcadDlg::EnableDimming() {
  const BOOL dim = IsDlgButtonChecked(IDC_HL_DIM) == BST_CHECKED;
  GetDlgItem(IDC_DIMLEVEL)->EnableWindow(dim);
  GetDlgItem(IDC_PREVIEW)->EnableWindow(dim);
}

void CCfgEcadDlg::OnHighlightStyle() { EnableDimming(); }

void CCfgEcadDlg::OnHScroll(UINT, UINT, CScrollBar*) {
  // The position is taken from the slider itself, so the message's arguments are not needed.
  // m_nDimLevel stays behind until the next UpdateData(TRUE).
  m_nTransparency = (100 - m_slider.GetPos()) * 255 / 100;
  m_preview.SetTransparency(m_nTransparency);
  // Repaints at once so that the preview follows the thumb while it is dragged.
  if (m_preview.m_hWnd) m_preview.UpdateWindow();
}

// Checks both thicknesses when the page is about to lose activation, and returning FALSE keeps the
// user on it. The base version, which transfers the controls to the members, runs only when both
// values pass.
BOOL CCfgEcadDlg::OnKillActive() {
  CString unitText, text;
  GetDlgItemText(IDC_UNIT, unitText);
  const int unit = CodeOfName(unitText);
  double limit = kLimitMils;
  // The limit is shown in the unit the user picked: for inch the message ends in "24.000000 inch".
  CUnitUtils::ConvertUnits(limit, kMil, (short)unit);
  CString limitText;
  limitText.Format("%f", limit);
  GetDlgItemText(IDC_COMPONENT, text);
  // atof gives 0 for empty or non-numeric text, and InRange then rejects it.
  const bool componentOk = InRange(ToMils(atof(text), unit));
  GetDlgItemText(IDC_BOARD, text);
  const bool boardOk = InRange(ToMils(atof(text), unit));
  if (componentOk && boardOk) return CPropertyPage::OnKillActive();
  CString message;
  if (!componentOk && !boardOk)
    message = Message(20062, "The values for Component Height and Board Thickness must be greater than 0 and less than ",
                      limitText, unitText);
  else if (!componentOk)
    message = Message(20061, "The value for Component Height must be greater than 0 and less than ", limitText,
                      unitText);
  else
    message = Message(20060, "The value for Board Thickness must be greater than 0 and less than ", limitText,
                      unitText);
  AfxMessageBox(message, MB_OK);
  // Focus goes to the component box only when that value alone is wrong; if both are, the board
  // box gets it.
  GetDlgItem(boardOk ? IDC_COMPONENT : IDC_BOARD)->SetFocus();
  return FALSE;
}

// Does no range check of its own; the thicknesses are tested in OnKillActive. The unit code and
// both thickness texts are saved together because the numbers are read back in that unit.
void CCfgEcadDlg::OnOK() {
  UpdateData(TRUE);
  CString text;
  // Stored as a code and not as the displayed name, so the setting survives a change of language.
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_3D_DEFAULTTHICKNESSUNIT", CodeOfName(m_strUnit));
  GetDlgItemText(IDC_COMPONENT, text);
  CProfileUtils::WriteProfileStringA("ECAD", "ECAD_3D_DEFAULTCOMPONENTTHICKNESS", text);
  GetDlgItemText(IDC_BOARD, text);
  CProfileUtils::WriteProfileStringA("ECAD", "ECAD_3D_DEFAULTBOARDTHICKNESS", text);
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", m_nHighlightStyle);
  // Turns the percentage back into the fraction that OnInitDialog expects: 50 is written as "0.5".
  text.Format("%g", m_nDimLevel / 100.0);
  CProfileUtils::WriteProfileStringA("Options", "2DSELECTION_DIMLEVEL", text);
  CProfileUtils::WriteProfileInt("ECAD", "BROWSINGTIPSENABLE", m_bBrowseTips ? 1 : 0);
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_LOAD_3D_VIEW", m_bLoad3DView ? 1 : 0);
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_HIGHLIGHT_MODE", m_bThickHighlight ? 2 : 1);
  CPropertyPage::OnOK();
}

// Analysis page -------------------------------------------------------------------------

CCfgEcadAnalysisDlg::CCfgEcadAnalysisDlg(IPanConvertView*) : CPropertyPage(IDD_CFG_ECAD_ANALYSIS) {
  RegisterTemplates();
}

void CCfgEcadAnalysisDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, 6239, m_bPropagateLayer);
  DDX_Check(pDX, 6240, m_bPropagatePage);
  DDX_Radio(pDX, 6311, m_nZoom);
}

BOOL CCfgEcadAnalysisDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CFG_ECAD_ANALYSIS, 2);
  m_nZoom = CProfileUtils::GetProfileIntA("ECAD", "ECAD_CROSSPROBE_ZOOM", 1);
  // Anything outside the three radio positions falls back to 1, zoom to selection, so that one
  // button is selected.
  if (m_nZoom < 0 || m_nZoom > 2) m_nZoom = 1;
  m_bPropagatePage = CProfileUtils::GetProfileIntA("ECAD", "COMPARE_PROPAGATE_PAGE", 0) ? 1 : 0;
  m_bPropagateLayer = CProfileUtils::GetProfileIntA("ECAD", "COMPARE_PROPAGATE_LAYER", 1) ? 1 : 0;
  UpdateData(FALSE);
  NyxBindHeadings(this, {6288, 6292}, m_headings);
  // Hidden, yet still exchanged by DoDataExchange, so its loaded value is written back unchanged
  // on OK.
  GetDlgItem(6240)->ShowWindow(SW_HIDE);
  return TRUE;
}

void CCfgEcadAnalysisDlg::OnOK() {
  // Refreshes the members from the controls first; the lines below write members only.
  UpdateData(TRUE);
  CProfileUtils::WriteProfileInt("ECAD", "COMPARE_PROPAGATE_PAGE", m_bPropagatePage);
  CProfileUtils::WriteProfileInt("ECAD", "COMPARE_PROPAGATE_LAYER", m_bPropagateLayer);
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_CROSSPROBE_ZOOM", m_nZoom);
  CPropertyPage::OnOK();
}

// 3D board colours page ------------------------------------------------------------------

CCfgVuvColorsDlg::CCfgVuvColorsDlg(IPanConvertView*) : CPropertyPage(IDD_CFG_VUV_COLORS) {
  RegisterTemplates();
  // Gives each picker its default before any profile value is read. The measurement row has no
  // key, so this is the only colour it gets here.
  for (int i = 0; i < 7; ++i) m_pickers[i].SetColor(kVuvColors[i].def);
}

void CCfgVuvColorsDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  for (int i = 0; i < 7; ++i) DDX_Control(pDX, kVuvColors[i].id, m_pickers[i]);
}

BOOL CCfgVuvColorsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CFG_VUV_COLORS, 2);
  // Must run after the base call has attached the pickers. Rows without a key are skipped and keep
  // the default set in the constructor.
  for (int i = 0; i < 7; ++i)
    if (kVuvColors[i].key)
      m_pickers[i].SetColor(CProfileUtils::GetProfileColor(kVuvColors[i].section, kVuvColors[i].key, kVuvColors[i].def));
  NyxBindHeadings(this, {6300, 6287}, m_headings);
  // Hides the measurement button and its label, which occupy the same row as the first
  // minimum-distance colour.
  GetDlgItem(6264)->ShowWindow(SW_HIDE);
  GetDlgItem(7264)->ShowWindow(SW_HIDE);
  return TRUE;
}

void CCfgVuvColorsDlg::OnOK() {
  CPropertyPage::OnOK();
  // Index 2 is left out because its section and key are null. The colours come straight from the
  // pickers, so no UpdateData is needed.
  for (int i : {1, 6, 5, 3, 4, 0})
    CProfileUtils::WriteProfileColor(kVuvColors[i].section, kVuvColors[i].key, m_pickers[i].GetColor());
}
