// The 3D vertex markup dialog: the vertex in a chosen coordinate system and
// unit, the unit suffix and the text font.
#include <MeasureFormat3D.h>
#include <UserCoordSys.h>
#include <VertexDimensionDlg.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <uilang.h>
#include <unitutils.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum : int {
  kCoordSys = 6050,
  kX = 6044,
  kY = 6048,
  kZ = 6049,
  kUnit = 6045,
  kAppend = 1021,
  kFont = 6047,
};

constexpr struct {
  short code;
  const char* key;
  const char* text;
} kUnits[] = {{1, "IDS_UNIT_ABBR_INCH", "in"},       {2, "IDS_UNIT_ABBR_MM", "mm"},
              {5, "IDS_UNIT_ABBR_CM", "cm"},         {7, "IDS_UNIT_ABBR_M", "m"},
              {8, "IDS_UNIT_ABBR_KM", "km"},         {9, "IDS_UNIT_ABBR_FOOT", "ft"},
              {10, "IDS_UNIT_ABBR_YARD", "yd"},      {11, "IDS_UNIT_ABBR_MILE", "mi"},
              {12, "IDS_UNIT_ABBR_MIL", "mil"},      {14, "IDS_UNIT_ABBR_MICRON", "µm"}};

void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> texts[] = {
        {"D_MARKUP_3DVERTEX_CAPTION", "Vertex Dimension"},
        {"D_MARKUP_3DVERTEX_STATIC02", "Coordinate system"},
        {"D_MARKUP_3DVERTEX_STATIC03", "Vertex"},
        {"D_MARKUP_3DVERTEX_STATIC04", "Unit"},
        {"D_MARKUP_3DVERTEX_REDLINE_ADDUNIT", "Append the unit to the values"},
        {"D_MARKUP_3DVERTEX_REDLINE_FONT", "Font..."},
    };
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc d;
    d.caption = "D_MARKUP_3DVERTEX_CAPTION";
    d.cx = 330;
    d.cy = 250;
    d.items = {{"Button", "D_MARKUP_3DVERTEX_STATIC02", 7413, BS_GROUPBOX, 10, 6, 220, 50},
               {"ComboBox", "", kCoordSys, WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 20, 24, 200, 160},
               {"Button", "D_MARKUP_3DVERTEX_STATIC03", 7414, BS_GROUPBOX, 10, 62, 220, 100},
               {"Static", "X", 7410, 0, 20, 82, 20, 16},
               {"Edit", "", kX, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 44, 80, 176, 20},
               {"Static", "Y", 7411, 0, 20, 108, 20, 16},
               {"Edit", "", kY, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 44, 106, 176, 20},
               {"Static", "Z", 7412, 0, 20, 134, 20, 16},
               {"Edit", "", kZ, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 44, 132, 176, 20},
               {"Button", "D_MARKUP_3DVERTEX_STATIC04", 7415, BS_GROUPBOX, 10, 168, 220, 50},
               {"ComboBox", "", kUnit, WS_TABSTOP | CBS_DROPDOWNLIST, 20, 186, 200, 160},
               {"Button", "D_MARKUP_3DVERTEX_REDLINE_ADDUNIT", kAppend, WS_TABSTOP | BS_AUTOCHECKBOX, 10, 224, 220, 18},
               {"Button", "D_MARKUP_3DVERTEX_REDLINE_FONT", kFont, WS_TABSTOP, 240, 80, 80, 24},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 240, 10, 80, 24},
               {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 240, 40, 80, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_3DVERTEX, d);
  });
}

UINT Registered() {
  RegisterTemplate();
  return IDD_MARKUP_3DVERTEX;
}

CComboBox* Combo(CWnd* dlg, int id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }

}  // namespace

BEGIN_MESSAGE_MAP(CVertexDimensionDlg, CDialog)
ON_CBN_SELCHANGE(kCoordSys, &CVertexDimensionDlg::OnCoordSysChange)
ON_CBN_SELCHANGE(kUnit, &CVertexDimensionDlg::OnUnitChange)
ON_BN_CLICKED(kFont, &CVertexDimensionDlg::OnFont)
END_MESSAGE_MAP()

CVertexDimensionDlg::CVertexDimensionDlg(CWnd* parent, CUserCoordSysMngr* systems, short displayUnit, short fileUnit,
                                         int appendUnit)
    : CDialog(Registered(), parent),
      m_nFileUnit(fileUnit),
      m_nDisplayUnit(displayUnit),
      m_bAppendUnit(appendUnit),
      m_pSystems(systems) {}

CString CVertexDimensionDlg::UnitAbbreviation(short unit) {
  for (const auto& u : kUnits)
    if (u.code == unit) return CTranslationUtils::sTranslate(u.key, u.text);
  return CString();
}

void CVertexDimensionDlg::ShowCoordinates() {
  CUserCoordSysMngr* systems = m_pSystems;
  CUserCoordSystem* system = systems ? systems->Find(m_nCoordSysId) : nullptr;
  if (!system) return;
  CPanPoint local = system->WorldToLocal(CPanPoint(m_vertex[0], m_vertex[1], m_vertex[2]));
  double values[3] = {local.x, local.y, local.z};
  const int decimals = AfxGetApp() ? AfxGetApp()->GetProfileInt("Options", "DECIMALDIGITS", 6) : 6;
  const int fields[3] = {kX, kY, kZ};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(values[i]) < 0.0001) values[i] = 0;
    if (m_nDisplayUnit != m_nFileUnit) CUnitUtils::ConvertUnits(values[i], m_nFileUnit, m_nDisplayUnit, FALSE, 0.0);
    std::string text;
    FormatDecimalValue(values[i], text, decimals);
    auto* edit = static_cast<CEdit*>(GetDlgItem(fields[i]));
    edit->SetLimitText(30);
    edit->SetWindowText(CString(text.substr(0, 30).c_str()));
  }
  auto* x = static_cast<CEdit*>(GetDlgItem(kX));
  x->SetSel(0, -1);
  x->SetFocus();
}

BOOL CVertexDimensionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CComboBox* units = Combo(this, kUnit);
  for (const auto& u : kUnits) {
    int at = units->AddString(UnitAbbreviation(u.code));
    units->SetItemData(at, (DWORD_PTR)u.code);
  }
  const short shown = m_nDisplayUnit >= 0 && m_nDisplayUnit <= 14 ? m_nDisplayUnit : 1;
  units->SelectString(-1, UnitAbbreviation(shown));

  CComboBox* systems = Combo(this, kCoordSys);
  if (CUserCoordSysMngr* mngr = m_pSystems) {
    std::vector<int> ids;
    mngr->GetIDs(ids);
    int row = 0;
    for (int id : ids) {
      CUserCoordSystem* system = mngr->Find(id);
      if (!system) continue;
      int at = systems->InsertString(row++, CString(system->m_strName.c_str()));
      systems->SetItemData(at, (DWORD_PTR)id);
      if (id == m_nCoordSysId) {
        systems->SetCurSel(at);
        ShowCoordinates();
      }
    }
  }
  CheckDlgButton(kAppend, m_bAppendUnit ? BST_CHECKED : BST_UNCHECKED);
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_3DVERTEX);
  return FALSE;
}

void CVertexDimensionDlg::OnCoordSysChange() {
  CComboBox* systems = Combo(this, kCoordSys);
  if (systems->GetCurSel() < 0) return;
  const int id = (int)systems->GetItemData(systems->GetCurSel());
  if (id == m_nCoordSysId) return;
  m_nCoordSysId = id;
  ShowCoordinates();
}

void CVertexDimensionDlg::OnUnitChange() {
  CComboBox* units = Combo(this, kUnit);
  if (units->GetCurSel() < 0) return;
  m_nDisplayUnit = (short)units->GetItemData(units->GetCurSel());
  ShowCoordinates();
}

void CVertexDimensionDlg::OnFont() {
  LOGFONTA start = m_font;
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  start.lfHeight = m_font.lfHeight * 20 * dpi / 1440;
  CFontDialog dlg(&start, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
  dlg.m_strFaceName = start.lfFaceName;
  dlg.m_nPointSize = m_font.lfHeight * 10;
  dlg.m_nWeight = start.lfWeight ? start.lfWeight : 400;
  dlg.m_bItalic = start.lfItalic != 0;
  dlg.m_bUnderline = start.lfUnderline != 0;
  if (dlg.DoModal() != IDOK) return;
  const BYTE charset = m_font.lfCharSet;
  LOGFONTA chosen{};
  std::strncpy(chosen.lfFaceName, dlg.GetFaceName(), sizeof chosen.lfFaceName - 1);
  chosen.lfHeight = dlg.GetSize() / 10;
  chosen.lfWeight = dlg.GetWeight();
  chosen.lfItalic = dlg.IsItalic() ? 1 : 0;
  chosen.lfUnderline = dlg.IsUnderline() ? 1 : 0;
  chosen.lfStrikeOut = dlg.IsStrikeOut() ? 1 : 0;
  chosen.lfCharSet = charset;
  m_font = chosen;
}

void CVertexDimensionDlg::OnOK() {
  m_bAppendUnit = IsDlgButtonChecked(kAppend) == BST_CHECKED ? 1 : 0;
  const int fields[3] = {kX, kY, kZ};
  double values[3];
  for (int i = 0; i < 3; ++i) {
    CString text;
    GetDlgItemText(fields[i], text);
    text.Trim();
    const char* begin = text;
    char* end = nullptr;
    values[i] = std::strtod(begin, &end);
    if (text.IsEmpty() || end == begin) {
      AfxMessageBox(CTranslationUtils::sTranslate("IDS_AU_ENTER_NUMBER", "Please enter a number."), MB_ICONEXCLAMATION);
      GetDlgItem(fields[i])->SetFocus();
      return;
    }
  }
  std::memcpy(m_shown, values, sizeof m_shown);
  EndDialog(IDOK);
}
