// The user coordinate systems dialog: the list of systems with the active
// one in bold, new, delete, rename and activate, the origin and axes typed
// or picked relative to a reference system, and Cancel putting back the
// systems as they were at opening.
#include "Tool3DDialogs.h"

#include <afxcmn.h>
#include <afxrescode.h>

#include <cmath>
#include <cstdio>

#include <DOLVControl.h>
#include <DOLVException.h>
#include <ctlbase/panshow.h>
#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include "Measure3D.h"
#include "MeasureFormat3D.h"
#include "Snap3D.h"
#include "SnapComposite3D.h"
#include "UserCoordSys.h"

namespace {

// Edits the view's coordinate systems in place: changes go straight into m_pSet, while m_pBackup
// holds the copy that Cancel gives back. The fields show one system, relative to the system in the
// reference box, with the origin in display units. Typed values pass from OnApply through
// ApplyFields; picks in the model arrive in OnSnap3D, gather in m_picks and reach ApplyFields
// through ProcessPicks. List rows carry system ids as item data, and system 0 is shown but its
// origin, axes and name are not editable.
enum : UINT {
  IDC_U_LIST = 5378, IDC_U_NEW = 5403, IDC_U_DELETE = 5394, IDC_U_SETACTIVE = 5397, IDC_U_NAME = 5402,
  IDC_U_TABS = 5408, IDC_U_METHOD = 5379, IDC_U_APPLY = 5270, IDC_U_OX = 5399, IDC_U_OY = 5400, IDC_U_OZ = 5401,
  IDC_U_XORIENT = 5380, IDC_U_YORIENT = 5381, IDC_U_ZORIENT = 5382, IDC_U_REFERENCE = 5421, IDC_U_TRIHEDRON = 5407,
  IDC_U_CANCEL = 5404,
};
const UINT kOrigin[3] = {IDC_U_OX, IDC_U_OY, IDC_U_OZ};
// One row for each axis, holding its x, y and z fields. kAxisLabels follows the same order as a
// flat list, at axis * 3 + component.
const UINT kAxes[3][3] = {{5383, 5386, 5387}, {5388, 5389, 5390}, {5391, 5392, 5393}};
const UINT kOriginLabels[6] = {5409, 5419, 5418, 5511, 5512, 5513};
const UINT kAxisLabels[9] = {5422, 5423, 5424, 5425, 5426, 5427, 5428, 5429, 5430};

// Registers the template once; later dialogs find it and leave. The origin fields and the axis
// fields share the same area of the tab, and SetupTab shows one group at a time.
void RegisterTemplate() {
  if (AfxFindDialogTemplate(IDD_USERCOORDSYS)) return;
  constexpr DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  CDialogTemplateDesc d;
  d.caption = "D_3DUCS_CAPTION";
  d.cx = 420;
  d.cy = 330;
  d.items = {
      {"Button", "D_3DUCS_STATIC", 7600, BS_GROUPBOX, 5, 5, 150, 280},
      {"ListBox", "", IDC_U_LIST,
       LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 12, 20, 136, 160},
      {"Button", "D_3DUCS_3DUCS_NEW", IDC_U_NEW, BS_PUSHBUTTON | WS_TABSTOP, 12, 186, 136, 22},
      {"Button", "D_3DUCS_3DUCS_DELETE", IDC_U_DELETE, BS_PUSHBUTTON | WS_TABSTOP, 12, 212, 136, 22},
      {"Button", "D_3DUCS_3DUCS_SETACTIVE", IDC_U_SETACTIVE, BS_DEFPUSHBUTTON | WS_TABSTOP, 12, 238, 136, 22},
      {"Button", "D_3DUCS_STATIC00", 7601, BS_GROUPBOX, 160, 5, 255, 40},
      {"Static", "D_ABOUT_REG_NAME", 7602, 0, 168, 22, 50, 16},
      {"Edit", "", IDC_U_NAME, edit, 222, 20, 185, 20},
      {WC_TABCONTROL, "", IDC_U_TABS, WS_TABSTOP, 160, 50, 255, 180},
      {"Static", "D_3DUCS_STATIC02", 7603, 0, 168, 78, 60, 16},
      {"ComboBox", "", IDC_U_METHOD, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 232, 76, 175, 140},
      {"Static", "LOWER_X_", 5409, 0, 168, 110, 20, 16},
      {"Edit", "", IDC_U_OX, edit, 192, 108, 150, 20},
      {"Static", "", 5511, 0, 346, 110, 60, 16},
      {"Static", "LOWER_Y_", 5419, 0, 168, 136, 20, 16},
      {"Edit", "", IDC_U_OY, edit, 192, 134, 150, 20},
      {"Static", "", 5512, 0, 346, 136, 60, 16},
      {"Static", "LOWER_Z_", 5418, 0, 168, 162, 20, 16},
      {"Edit", "", IDC_U_OZ, edit, 192, 160, 150, 20},
      {"Static", "", 5513, 0, 346, 162, 60, 16},
      {"Button", "D_3DUCS_3DUCS_XORIENT", IDC_U_XORIENT, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 168, 104, 40, 18},
      {"Button", "D_3DUCS_3DUCS_YORIENT", IDC_U_YORIENT, BS_AUTORADIOBUTTON | WS_TABSTOP, 168, 146, 40, 18},
      {"Button", "D_3DUCS_3DUCS_ZORIENT", IDC_U_ZORIENT, BS_AUTORADIOBUTTON | WS_TABSTOP, 168, 188, 40, 18},
  };
  // Columns are 68 apart and rows 42. For the z component of the Y axis (a = 1, c = 2), x is 348
  // and y is 144, which puts the edit field at 364.
  for (int a = 0; a < 3; ++a)
    for (int c = 0; c < 3; ++c) {
      const char* label[3] = {"LOWER_X_", "LOWER_Y_", "LOWER_Z_"};
      const int x = 212 + c * 68, y = 102 + a * 42;
      d.items.push_back({"Static", label[c], (int)kAxisLabels[a * 3 + c], 0, x, y + 2, 16, 16});
      d.items.push_back({"Edit", "", (int)kAxes[a][c], edit, x + 16, y, 50, 20});
    }
  d.items.push_back({"Button", "APPLY", IDC_U_APPLY, BS_PUSHBUTTON | WS_TABSTOP, 335, 204, 72, 22});
  d.items.push_back({"Button", "D_3DUCS_STATIC03", 7604, BS_GROUPBOX, 160, 234, 255, 40});
  d.items.push_back({"ComboBox", "", IDC_U_REFERENCE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 168, 248, 239, 140});
  d.items.push_back({"Button", "D_3DUCS_3DUCS_TRIHEDRON", IDC_U_TRIHEDRON, BS_AUTOCHECKBOX | WS_TABSTOP, 12, 292, 180, 18});
  d.items.push_back({"Button", "D_OK0", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 180, 298, 74, 24});
  d.items.push_back({"Button", "D_CANCEL1", IDC_U_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 260, 298, 74, 24});
  d.items.push_back({"Button", "D_HELP0", 57670, BS_PUSHBUTTON | WS_TABSTOP, 340, 298, 74, 24});
  AfxRegisterDialogTemplate(IDD_USERCOORDSYS, d);
}

CPanPoint Sub(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CPanPoint Scale(const CPanPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged, which avoids a division by zero.
CPanPoint Unit(const CPanPoint& a) {
  const double n = a.Norm();
  return n > 0 ? Scale(a, 1 / n) : a;
}
bool IsZero(const CPanPoint& a) { return std::fabs(a.x) <= 1e-9 && std::fabs(a.y) <= 1e-9 && std::fabs(a.z) <= 1e-9; }

// Fields hold text with DecimalDigits() decimals, so a value read back from a field is no finer
// than that.
std::string Number(double v) {
  std::string text;
  FormatDecimalValue(v, text, DecimalDigits());
  return text;
}

// The origin (row 3) and the axes (rows 0 to 2; points are row vectors).
CPanPoint OriginOf(const CPanTransform& t) { return {t.m[3][0], t.m[3][1], t.m[3][2]}; }
CPanPoint AxisOf(const CPanTransform& t, int axis) { return {t.m[axis][0], t.m[axis][1], t.m[axis][2]}; }

// A point of the world in a system's local coordinates; unchanged without one.
CPanPoint ToLocal(const CUserCoordSystem* s, const CPanPoint& p) { return s ? s->WorldToLocal(p) : p; }

}  // namespace

// ---- the bold list ----

void CListBoxBold::SetBoldIndex(int index) {
  m_nBold = index;
  // Before the list box is attached there is no window to repaint; the index alone is kept.
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CListBoxBold::DrawItem(LPDRAWITEMSTRUCT item) {
  // An empty list box can ask for item -1, which arrives as a large unsigned number and turns
  // negative in the cast.
  if (!item || GetCount() <= 0 || int(item->itemID) < 0 || int(item->itemID) >= GetCount()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CString text;
  GetText(int(item->itemID), text);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF oldText = dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const COLORREF oldBack = dc->SetBkColor(selected ? ::GetSysColor(COLOR_HIGHLIGHT) : dc->GetBkColor());
  CRect r(item->rcItem);
  dc->FillSolidRect(&r, dc->GetBkColor());
  CFont bold;
  CFont* oldFont = nullptr;
  if (int(item->itemID) == m_nBold) {
    LOGFONT lf{};
    // Starting from the current font keeps its face and size, so bold differs in weight only.
    if (CFont* current = dc->GetCurrentFont()) current->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    if (bold.CreateFontIndirect(&lf)) oldFont = dc->SelectObject(&bold);
  }
  r.DeflateRect(1, 0);
  dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The bold font is a local object and must be out of the device context before it is destroyed
  // at the end of the function.
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(CUserCoordinateSysDlg, CPanToolDialog)
  ON_MESSAGE(WM_NYX_SNAP3D, &CUserCoordinateSysDlg::OnSnap3D)
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_COMMAND(IDC_U_CANCEL, &CUserCoordinateSysDlg::OnCancel)
  ON_COMMAND(IDC_U_NEW, &CUserCoordinateSysDlg::OnNew)
  ON_COMMAND(IDC_U_DELETE, &CUserCoordinateSysDlg::OnDelete)
  ON_COMMAND(IDC_U_SETACTIVE, &CUserCoordinateSysDlg::OnSetActiveSystem)
  ON_LBN_DBLCLK(IDC_U_LIST, &CUserCoordinateSysDlg::OnSetActiveSystem)
  ON_LBN_SELCHANGE(IDC_U_LIST, &CUserCoordinateSysDlg::OnListSelChange)
  ON_COMMAND(IDC_U_APPLY, &CUserCoordinateSysDlg::OnApply)
  ON_COMMAND(IDC_U_XORIENT, &CUserCoordinateSysDlg::OnAxisX)
  ON_COMMAND(IDC_U_YORIENT, &CUserCoordinateSysDlg::OnAxisY)
  ON_COMMAND(IDC_U_ZORIENT, &CUserCoordinateSysDlg::OnAxisZ)
  ON_CBN_SELCHANGE(IDC_U_REFERENCE, &CUserCoordinateSysDlg::ChangeReference)
  ON_CBN_SELCHANGE(IDC_U_METHOD, &CUserCoordinateSysDlg::ChangeMethod)
  ON_NOTIFY(TCN_SELCHANGE, IDC_U_TABS, &CUserCoordinateSysDlg::OnTabChange)
  ON_EN_KILLFOCUS(IDC_U_NAME, &CUserCoordinateSysDlg::Rename)
  ON_EN_CHANGE(IDC_U_OX, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(IDC_U_OY, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(IDC_U_OZ, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5383, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5386, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5387, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5388, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5389, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5390, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5391, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5392, &CUserCoordinateSysDlg::OnFieldChange)
  ON_EN_CHANGE(5393, &CUserCoordinateSysDlg::OnFieldChange)
  ON_COMMAND(IDC_U_TRIHEDRON, &CUserCoordinateSysDlg::OnTrihedron)
END_MESSAGE_MAP()

CUserCoordinateSysDlg::CUserCoordinateSysDlg(IPanConvertView* view)
    : CPanToolDialog(view, IDD_USERCOORDSYS, WM_NYX_USERCOORDSYS_CLOSED, 1) {
  RegisterTemplate();
}

CUserCoordinateSysDlg::~CUserCoordinateSysDlg() {
  IgnoreDOLVError([&] { RemoveFilters(); });
  // OnOK and OnCancel set the pointer to null, so a copy is left here only if the window went away
  // by another path.
  delete m_pBackup;
}

BOOL CUserCoordinateSysDlg::OnInitDialog() {
  CPanToolDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_U_LIST, this);
  CDialogTranslate::TranslateDlg(this, IDD_USERCOORDSYS);
  m_dUnitScale = 1.0;
  const int document = m_pPanView ? m_pPanView->GetDocumentUnits() : 1;
  const int display = DefaultDisplayUnit(m_pPanView);
  // Factor from document units to display units, multiplied in on writing and divided out on
  // reading. With a factor of 0.001, an origin at 2500 is shown as 2.5 and read back as 2500.
  if (document != display) m_dUnitScale = GetUnitConversionFactor(document, display, 0);
  const CString unit = "(" + CUnitUtils::GetMeasureUnitString(short(display)) + ")";
  for (UINT id : {5511u, 5512u, 5513u}) SetDlgItemText(int(id), unit);
  CheckRadioButton(IDC_U_XORIENT, IDC_U_ZORIENT, IDC_U_XORIENT);
  m_pSet = m_pPanView ? m_pPanView->GetUserCoordSysMngr() : nullptr;
  if (!m_pSet) return FALSE;
  // The copy must be taken before the first edit, since it is what Cancel restores.
  m_pBackup = new CUserCoordSysMngr(*m_pSet);
  FillLists();
  if (CUserCoordSystem* current = m_pSet->Find(m_pSet->GetCurrentID())) {
    const int index = m_list.FindStringExact(-1, current->m_strName.c_str());
    ShowSystem(index >= 0 ? index : 0);
  } else {
    ShowSystem(0);
  }
  if (auto* reference = static_cast<CComboBox*>(GetDlgItem(IDC_U_REFERENCE))) reference->SetCurSel(0);
  m_nReferenceId = 0;
  if (auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_U_TABS))) {
    tabs->InsertItem(0, CTranslationUtils::sTranslate("IDS_3DCOORD_POSITION", "Position"));
    tabs->InsertItem(1, CTranslationUtils::sTranslate("IDS_3DCOORD_ORIENTATION", "Orientation"));
    tabs->SetCurSel(0);
  }
  SetupTab(0);
  return TRUE;
}

void CUserCoordinateSysDlg::FillLists() {
  m_list.ResetContent();
  auto* reference = static_cast<CComboBox*>(GetDlgItem(IDC_U_REFERENCE));
  if (reference) reference->ResetContent();
  std::vector<int> ids;
  m_pSet->GetIDs(ids);
  const int current = m_pSet->GetCurrentID();
  for (int id : ids) {
    CUserCoordSystem* s = m_pSet->Find(id);
    if (!s) continue;
    const int index = m_list.AddString(s->m_strName.c_str());
    m_list.SetItemData(index, DWORD_PTR(id));
    // The list has no sort style, so rows added later go to the end and this index stays right.
    if (id == current) m_list.SetBoldIndex(index);
    if (reference && (id == 0 || id == current))
      reference->SetItemData(reference->AddString(s->m_strName.c_str()), DWORD_PTR(id));
  }
}

// Offers the other systems as reference for the selected one, which is itself left out unless it
// is system 0. It relies on m_nSelectedId being up to date. SetCurSel sends no change
// notification, so the fields are not converted here; the callers also run ShowSystem, which
// writes world values.
void CUserCoordinateSysDlg::FillReferenceCombo() {
  auto* reference = static_cast<CComboBox*>(GetDlgItem(IDC_U_REFERENCE));
  if (!reference || !m_pSet) return;
  reference->ResetContent();
  std::vector<int> ids;
  m_pSet->GetIDs(ids);
  for (int id : ids) {
    CUserCoordSystem* s = m_pSet->Find(id);
    if (!s || (id != 0 && id == m_nSelectedId)) continue;
    reference->SetItemData(reference->AddString(s->m_strName.c_str()), DWORD_PTR(id));
  }
  reference->SetCurSel(0);
}

int CUserCoordinateSysDlg::SelectedIndex() const { return m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1; }

// Z is also the answer when no button is checked; OnInitDialog checks X at the start.
int CUserCoordinateSysDlg::ChosenAxis() const {
  if (IsDlgButtonChecked(IDC_U_XORIENT) == BST_CHECKED) return 0;
  if (IsDlgButtonChecked(IDC_U_YORIENT) == BST_CHECKED) return 1;
  return 2;
}

// Gives the numbers as typed. Callers take the display unit out of an origin themselves, while
// axis components have no unit.
CPanPoint CUserCoordinateSysDlg::ReadPoint(const UINT ids[3]) const {
  double v[3];
  for (int i = 0; i < 3; ++i) {
    CString text;
    GetDlgItemText(int(ids[i]), text);
    v[i] = ParseDoubleText(text);
  }
  return {v[0], v[1], v[2]};
}

void CUserCoordinateSysDlg::WritePoint(const UINT ids[3], const CPanPoint& p) {
  const double v[3] = {p.x, p.y, p.z};
  // Setting the text raises the field's change notification, which reaches OnFieldChange and
  // enables Apply.
  for (int i = 0; i < 3; ++i) SetDlgItemText(int(ids[i]), Number(v[i]).c_str());
}

CPanPoint CUserCoordinateSysDlg::ReadAxis(int axis) const { return ReadPoint(kAxes[axis]); }

// Loads the system of a list row into the fields. An index out of range, such as -1 for no
// selection, leaves everything as it was.
void CUserCoordinateSysDlg::ShowSystem(int index) {
  if (!m_pSet || index < 0 || index >= m_list.GetCount()) return;
  CUserCoordSystem* s = m_pSet->Find(int(m_list.GetItemData(index)));
  if (!s) return;
  m_list.SetCurSel(index);
  m_nSelectedId = s->m_nID;
  CheckDlgButton(IDC_U_TRIHEDRON, s->m_bShowAxes ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(IDC_U_NAME, s->m_strName.c_str());
  const CPanTransform t = s->GetTransform();
  // The origin is a length and is scaled to the display unit; the axes are directions and are not.
  WritePoint(kOrigin, Scale(OriginOf(t), m_dUnitScale));
  for (int a = 0; a < 3; ++a) WritePoint(kAxes[a], AxisOf(t, a));
  // The fields now hold world values: the reference follows them, so that
  // an apply reads them against the system they were written in.
  if (auto* reference = static_cast<CComboBox*>(GetDlgItem(IDC_U_REFERENCE))) reference->SetCurSel(0);
  m_nReferenceId = 0;
  // This comes last because writing the fields has just enabled Apply, and UpdateControls turns it
  // off again.
  UpdateControls();
}

void CUserCoordinateSysDlg::UpdateControls() {
  const bool editable = m_nSelectedId != 0;
  for (UINT id : {IDC_U_REFERENCE, IDC_U_METHOD, IDC_U_NAME, IDC_U_OX, IDC_U_OY, IDC_U_OZ, IDC_U_XORIENT,
                  IDC_U_YORIENT, IDC_U_ZORIENT, IDC_U_DELETE})
    if (CWnd* w = GetDlgItem(int(id))) w->EnableWindow(editable);
  for (const auto& axis : kAxes)
    for (UINT id : axis)
      if (CWnd* w = GetDlgItem(int(id))) w->EnableWindow(editable);
  if (CWnd* apply = GetDlgItem(IDC_U_APPLY)) apply->EnableWindow(FALSE);
  // The loop above enabled all nine axis fields; SelectAxis narrows that to the chosen axis.
  if (editable) SelectAxis(ChosenAxis());
}

// Only the chosen axis can be typed, as the other two are worked out from it. Picks gathered for
// the previous axis are dropped so that they cannot mix with new ones.
void CUserCoordinateSysDlg::SelectAxis(int axis) {
  m_picks.clear();
  for (int a = 0; a < 3; ++a)
    for (UINT id : kAxes[a])
      if (CWnd* w = GetDlgItem(int(id))) w->EnableWindow(a == axis && m_nSelectedId != 0);
}

// Fills the method list for the tab, stops any running snap and shows the tab's fields. The number
// stored with a method is the case OnSnap3D switches on. Several methods share 0, so code
// elsewhere goes by position: index 0 means typing in ChangeMethod, and index 4 means three
// vertices in ProcessPicks. Reordering the tables would break both.
void CUserCoordinateSysDlg::SetupTab(int tab) {
  m_nTab = tab;
  auto* method = static_cast<CComboBox*>(GetDlgItem(IDC_U_METHOD));
  if (method) {
    method->ResetContent();
    struct Item {
      const char* key;
      const char* text;
      int data;
    };
    static const Item position[] = {{"IDS_3DXYZCOORDINATE", "XYZ coordinates", 0}, {"IDS_VERTEX", "Vertex", 0},
                                    {"IDS_3DMEASURE_DISTANCE_EDGE", "Edge", 1},
                                    {"IDS_3DMEASURE_DISTANCE_MIDDLEEDGE", "Middle of edge", 2},
                                    {"IDS_3DMEASURE_DISTANCE_ARCCENTER", "Arc centre", 3}, {"IDS_FACE", "Face", 4}};
    static const Item orientation[] = {{"IDS_3DXYZCOORDINATE", "XYZ coordinates", 0},
                                       {"IDS_3DCOORD_EDGETANGENT", "Edge tangent", 1},
                                       {"IDS_3DCOORD_FACENORMAL", "Face normal", 4},
                                       {"IDS_3DCOORD_2VETICES", "Two vertices", 0},
                                       {"IDS_3DCOORD_3VETICES", "Three vertices", 0}};
    if (tab == 0)
      for (const Item& i : position) method->SetItemData(method->AddString(CTranslationUtils::sTranslate(i.key, i.text)), i.data);
    else if (tab == 1)
      for (const Item& i : orientation)
        method->SetItemData(method->AddString(CTranslationUtils::sTranslate(i.key, i.text)), i.data);
    method->SetCurSel(0);
  }
  // Selecting an entry from code sends no notification, so ChangeMethod does not run and the
  // method is reset by hand.
  m_nMethod = 0;
  IgnoreDOLVError([&] {
    StopSnap(TRUE);
    RemoveFilters();
  });
  const bool position = tab == 0, orientation = tab == 1;
  for (UINT id : kOrigin)
    if (CWnd* w = GetDlgItem(int(id))) w->ShowWindow(position ? SW_SHOW : SW_HIDE);
  for (UINT id : kOriginLabels)
    if (CWnd* w = GetDlgItem(int(id))) w->ShowWindow(position ? SW_SHOW : SW_HIDE);
  for (UINT id : {IDC_U_XORIENT, IDC_U_YORIENT, IDC_U_ZORIENT})
    if (CWnd* w = GetDlgItem(int(id))) w->ShowWindow(orientation ? SW_SHOW : SW_HIDE);
  for (const auto& axis : kAxes)
    for (UINT id : axis)
      if (CWnd* w = GetDlgItem(int(id))) w->ShowWindow(orientation ? SW_SHOW : SW_HIDE);
  for (UINT id : kAxisLabels)
    if (CWnd* w = GetDlgItem(int(id))) w->ShowWindow(orientation ? SW_SHOW : SW_HIDE);
}

void CUserCoordinateSysDlg::OnTabChange(NMHDR*, LRESULT* result) {
  if (auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_U_TABS))) SetupTab(tabs->GetCurSel());
  if (result) *result = 0;
}

// Starts the snap that fits the chosen method, or stops snapping for typed coordinates.
void CUserCoordinateSysDlg::ChangeMethod() {
  auto* method = static_cast<CComboBox*>(GetDlgItem(IDC_U_METHOD));
  const int index = method ? method->GetCurSel() : -1;
  m_nMethod = index >= 0 ? int(method->GetItemData(index)) : 0;
  IgnoreDOLVError([&] {
    if (index <= 0) {
      StopSnap(TRUE);
      RemoveFilters();
      return;
    }
    UpdateFilterHighlights();
    CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
    if (!control) return;
    // The measurement snap of the method's kind: it posts its hits here.
    int mask = 0;
    switch (m_nMethod) {
      case 0: mask = SNAP3D_VERTEX; break;
      case 1: mask = SNAP3D_EDGE; break;
      case 2: mask = SNAP3D_MIDDLE; break;
      case 3: mask = SNAP3D_ARCCENTRE; break;
      // For an orientation the face supplies its normal, for a position a point on it.
      case 4: mask = m_nTab == 1 ? SNAP3D_FACE : SNAP3D_FACEPOINT; break;
      default: return;
    }
    CSnap* snap = new CSnapComposite(control, GetSafeHwnd(), m_pPanView, {}, mask);
    // The running snap is ended before the new one starts. The new snap is handed to the view and
    // not deleted here.
    m_pPanView->EndSnap(FALSE);
    m_pPanView->StartSnap(snap);
  });
  // The returns above leave just the lambda, so old picks are dropped on those paths too.
  m_picks.clear();
}

// Chooses the highlights by method: the first flag for vertices, the second for edges and their
// middles, the third for arc centres. Face methods show none.
void CUserCoordinateSysDlg::UpdateFilterHighlights() {
  bool show[3] = {false, false, false};
  if (m_nTab == 1) {
    show[0] = m_nMethod == 0;
    show[1] = m_nMethod == 1;
  } else {
    show[0] = m_nMethod == 0;
    show[1] = m_nMethod == 1 || m_nMethod == 2;
    show[2] = m_nMethod == 3;
  }
  m_filters.ShowOnly(show[0], show[1], show[2]);
}

void CUserCoordinateSysDlg::StopSnap(BOOL repaint) {
  if (m_pPanView) m_pPanView->EndSnap(repaint);
}

void CUserCoordinateSysDlg::Repaint(BOOL erase) {
  if (CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr; control && control->GetSafeHwnd())
    ::RedrawWindow(control->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0) | RDW_UPDATENOW);
}

// Turns a snap hit into points in m_picks. A hit of the wrong kind for the method is ignored and
// leaves earlier picks in place.
LRESULT CUserCoordinateSysDlg::OnSnap3D(WPARAM, LPARAM l) {
  const CSnap* snap = reinterpret_cast<const CSnap*>(l);
  const CPanSnapHit* hit = SnapHitOf(snap);
  if (!hit) return 0;
  const int kind = hit->GetKind();
  const bool orientation = m_nTab == 1;
  switch (m_nMethod) {
    case 0: m_picks.push_back(hit->GetPosition()); break;
    case 1:
      if (kind != PAN_SNAPHIT_EDGE) return 0;
      if (orientation) {
        // A direction is stored as two points, the world origin and the tip, so ProcessPicks can
        // treat it like two picked vertices.
        m_picks.push_back({0, 0, 0});
        m_picks.push_back(hit->GetEdgeDirection());
      } else {
        m_picks.push_back(hit->GetPosition());
      }
      break;
    case 2:
      if (kind != PAN_SNAPHIT_EDGE) return 0;
      m_picks.push_back(hit->GetMiddle());
      break;
    case 3:
      if (kind != PAN_SNAPHIT_ARC) return 0;
      m_picks.push_back(hit->GetCentre());
      break;
    case 4:
      if (kind != PAN_SNAPHIT_FACE) return 0;
      if (orientation) {
        m_picks.push_back({0, 0, 0});
        m_picks.push_back(Unit(hit->GetFaceNormal()));
      } else {
        m_picks.push_back(hit->GetPosition());
      }
      break;
    default: return 0;
  }
  IgnoreDOLVError([&] { ProcessPicks(); });
  return 0;
}

void CUserCoordinateSysDlg::ProcessPicks() {
  if (!m_pSet || m_picks.empty()) return;
  auto* reference = static_cast<CComboBox*>(GetDlgItem(IDC_U_REFERENCE));
  const int sel = reference ? reference->GetCurSel() : -1;
  CUserCoordSystem* r = sel >= 0 ? m_pSet->Find(int(reference->GetItemData(sel))) : nullptr;
  if (m_nTab == 0) {
    if (!r) return;
    // The picked world point is first expressed in the reference system, then scaled to the
    // display unit.
    WritePoint(kOrigin, Scale(r->WorldToLocal(m_picks[0]), m_dUnitScale));
    m_picks.clear();
  } else {
    // The picks as the reference system sees them; directions relative to
    // its origin.
    std::vector<CPanPoint> q;
    // Both ends are converted before they are subtracted, which cancels the reference origin. With
    // a reference at (5, 0, 0) parallel to the world, direction (0, 0, 1) becomes (-5, 0, 0) and
    // (-5, 0, 1), whose difference is (0, 0, 1) again.
    for (const CPanPoint& p : m_picks) q.push_back(ToLocal(r, p));
    auto* method = static_cast<CComboBox*>(GetDlgItem(IDC_U_METHOD));
    const int index = method ? method->GetCurSel() : -1;
    if (index == 4) {
      // Too few picks so far: they are kept, and the next hit adds to them.
      if (q.size() < 3) return;
      // The normal follows the picking order: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives (0, 0, 1), and
      // swapping the last two turns it round.
      const CPanPoint n = Cross(Sub(q[1], q[0]), Sub(q[2], q[0]));
      if (IsZero(n)) return;
      SetAxis(Unit(n), false);
      m_picks.clear();
    } else {
      if (q.size() < 2) return;
      const CPanPoint v = Sub(q[1], q[0]);
      if (IsZero(v)) return;
      SetAxis(v, false);
      m_picks.clear();
    }
  }
  // A completed pick is stored at once, without the Apply button.
  ApplyFields(m_nSelectedId);
}

void CUserCoordinateSysDlg::SetAxis(CPanPoint v, bool fromFields) {
  const int chosen = ChosenAxis();
  // With fromFields set, the vector passed in is ignored and the chosen axis is read from its
  // fields.
  if (fromFields) v = ReadAxis(chosen);
  CPanPoint axes[3];
  // The chosen axis, the next one made square to it, the third their cross
  // product.
  if (!SetUcsAxis(axes, chosen, v)) return;
  for (int a = 0; a < 3; ++a) WritePoint(kAxes[a], axes[a]);
}

// Stores the fields in system id, reading them relative to the reference system. System 0 is
// refused, and nothing happens if either system is not found.
void CUserCoordinateSysDlg::ApplyFields(int id) {
  if (!m_pSet || id == 0) return;
  auto* reference = static_cast<CComboBox*>(GetDlgItem(IDC_U_REFERENCE));
  const int sel = reference ? reference->GetCurSel() : -1;
  CUserCoordSystem* r = sel >= 0 ? m_pSet->Find(int(reference->GetItemData(sel))) : nullptr;
  CUserCoordSystem* s = m_pSet->Find(id);
  if (!r || !s) return;
  const CPanPoint typed = ReadPoint(kOrigin);
  const CPanPoint origin = r->LocalToWorld(Scale(typed, 1 / m_dUnitScale));
  const CPanPoint zero = r->LocalToWorld({0, 0, 0});
  CPanPoint axes[3];
  // LocalToWorld moves points, so the image of the reference origin is subtracted to leave a
  // direction. The lengths do not matter, as MakeUcsTransform normalises them, but it does not
  // make the axes square; SetAxis does that beforehand.
  for (int a = 0; a < 3; ++a) axes[a] = Sub(r->LocalToWorld(ReadAxis(a)), zero);
  CPanTransform t;
  std::string error;
  // Zero or parallel axes make no system: refused, the system unchanged.
  if (!MakeUcsTransform(origin, axes, t, error)) {
    ::MessageBeep(UINT(-1));
    AfxMessageBox(CTranslationUtils::sTranslate(error.c_str(), "The axes do not make a coordinate system."), MB_OK);
    return;
  }
  CString name;
  GetDlgItemText(IDC_U_NAME, name);
  m_pSet->Modify(id, std::string(name), t, IsDlgButtonChecked(IDC_U_TRIHEDRON) == BST_CHECKED);
  Repaint(FALSE);
}

// Rewrites the fields for the newly chosen reference without changing the stored system. Values go
// from the old reference to the world and from there into the new one.
void CUserCoordinateSysDlg::ChangeReference() {
  auto* reference = static_cast<CComboBox*>(GetDlgItem(IDC_U_REFERENCE));
  if (!reference || !m_pSet || reference->GetCurSel() < 0) return;
  const int next = int(reference->GetItemData(reference->GetCurSel()));
  if (next == m_nReferenceId) return;
  const CUserCoordSystem* from = m_pSet->Find(m_nReferenceId);
  const CUserCoordSystem* to = m_pSet->Find(next);
  auto convert = [&](const CPanPoint& q) { return from && to ? to->WorldToLocal(from->LocalToWorld(q)) : q; };
  // The display unit is taken out before the conversion and put back after it, because the
  // transforms work in document units.
  WritePoint(kOrigin, Scale(convert(Scale(ReadPoint(kOrigin), 1 / m_dUnitScale)), m_dUnitScale));
  const CPanPoint zero = convert({0, 0, 0});
  for (int a = 0; a < 3; ++a) WritePoint(kAxes[a], Unit(Sub(convert(ReadAxis(a)), zero)));
  // This id names the system the fields are written in, so it changes only once they have been
  // converted.
  m_nReferenceId = next;
}

void CUserCoordinateSysDlg::OnApply() {
  if (CWnd* apply = GetDlgItem(IDC_U_APPLY)) apply->EnableWindow(FALSE);
  IgnoreDOLVError([&] {
    // On the orientation tab the typed axis is normalised and the other two are rebuilt before the
    // fields are stored.
    if (m_nTab == 1) SetAxis({0, 0, 0}, true);
    ApplyFields(m_nSelectedId);
  });
  // The fields are reloaded from the stored system, with the reference back at the first entry.
  // After a refused apply this brings the old values back.
  ShowSystem(SelectedIndex());
}

void CUserCoordinateSysDlg::OnNew() {
  if (!m_pSet) return;
  auto* s = new CUserCoordSystem;
  s->m_bShowAxes = true;
  if (!m_pSet->Add(s)) {
    // A system that was not added still belongs to this method.
    delete s;
    return;
  }
  std::string name = "UCS" + std::to_string(s->m_nID);
  // If the name built from the id is taken, numbers are tried from 1. For id 3 with UCS3 and UCS1
  // in the list, the result is UCS2. The list search ignores case, so ucs3 also counts as taken.
  for (int n = 1; m_list.FindStringExact(-1, name.c_str()) >= 0; ++n) name = "UCS" + std::to_string(n);
  m_pSet->Modify(s->m_nID, name, s->GetTransform(), true);
  const int index = m_list.AddString(name.c_str());
  m_list.SetItemData(index, DWORD_PTR(s->m_nID));
  // ShowSystem comes first: it selects the new row and sets m_nSelectedId, which the two calls
  // after it depend on.
  ShowSystem(index);
  FillReferenceCombo();
  OnSetActiveSystem();
}

void CUserCoordinateSysDlg::OnDelete() {
  const int index = SelectedIndex();
  // Row 0 cannot be deleted; it is also the row that takes over below.
  if (!m_pSet || index <= 0) return;
  const int id = int(m_list.GetItemData(index));
  // The active system is replaced before it is deleted, so the set is not left with a current id
  // that no longer exists.
  if (id == m_pSet->GetCurrentID()) {
    m_pSet->SetCurrent(int(m_list.GetItemData(0)));
    m_list.SetBoldIndex(0);
  }
  m_pSet->Delete(id);
  m_list.DeleteString(UINT(index));
  // Rows below the deleted one move up: with row 3 bold and row 1 deleted, the bold row becomes 2.
  if (m_list.GetBoldIndex() > index) m_list.SetBoldIndex(m_list.GetBoldIndex() - 1);
  m_nSelectedId = 0;
  FillReferenceCombo();
  ShowSystem(0);
  m_list.SetCurSel(0);
  Repaint(TRUE);
}

// Also called by OnNew and by a double click in the list; it acts on the selected row.
void CUserCoordinateSysDlg::OnSetActiveSystem() {
  const int index = SelectedIndex();
  if (!m_pSet || index < 0) return;
  m_pSet->SetCurrent(int(m_list.GetItemData(index)));
  m_list.SetBoldIndex(index);
  Repaint(TRUE);
}

void CUserCoordinateSysDlg::OnListSelChange() {
  // This must come before the reference list is filled, which leaves out the system selected here.
  ShowSystem(SelectedIndex());
  FillReferenceCombo();
}

// Runs when the name field loses the focus. Opening the message box and setting the focus can
// raise that event again, and m_bBusy stops the nested call.
void CUserCoordinateSysDlg::Rename() {
  if (m_bBusy || !m_pSet) return;
  const int index = SelectedIndex();
  CUserCoordSystem* s = index >= 0 ? m_pSet->Find(int(m_list.GetItemData(index))) : nullptr;
  if (!s || s->m_nID == 0) return;
  const std::string old = s->m_strName;
  CString text;
  GetDlgItemText(IDC_U_NAME, text);
  const std::string name(text);
  if (name == old) return;
  for (int i = 0; i < m_list.GetCount(); ++i) {
    CString other;
    m_list.GetText(i, other);
    // The row being renamed is skipped, so a name is compared with the other systems only.
    if (i != index && name == std::string(other)) {
      m_bBusy = TRUE;
      AfxMessageBox(CTranslationUtils::sTranslate("IDS_UCSNAMEEXIT", "A coordinate system of that name exists."), MB_OK);
      if (CWnd* field = GetDlgItem(IDC_U_NAME)) field->SetFocus();
      m_bBusy = FALSE;
      SetDlgItemText(IDC_U_NAME, old.c_str());
      return;
    }
  }
  m_pSet->Modify(s->m_nID, name, s->GetTransform(), s->m_bShowAxes);
  // A list box cannot change a row's text in place, so the row is deleted and inserted again. Its
  // id must be saved first, and the selection is lost with the row and set again. The position
  // stays the same, so the bold index remains right.
  const DWORD_PTR data = m_list.GetItemData(index);
  m_list.DeleteString(UINT(index));
  m_list.InsertString(index, name.c_str());
  m_list.SetItemData(index, data);
  m_list.SetCurSel(index);
}

// Takes effect without Apply and keeps the stored name and transform, so unsaved values in the
// fields are not written.
void CUserCoordinateSysDlg::OnTrihedron() {
  if (!m_pSet) return;
  if (CUserCoordSystem* s = m_pSet->Find(m_nSelectedId)) {
    m_pSet->Modify(s->m_nID, s->m_strName, s->GetTransform(), IsDlgButtonChecked(IDC_U_TRIHEDRON) == BST_CHECKED);
    Repaint(TRUE);
  }
}

void CUserCoordinateSysDlg::OnFieldChange() {
  // Also reached when code writes the fields, not just when the user types.
  if (CWnd* apply = GetDlgItem(IDC_U_APPLY)) apply->EnableWindow(m_nSelectedId != 0);
}

// The edits are already in the set, so accepting them means dropping the copy.
void CUserCoordinateSysDlg::OnOK() {
  Repaint(TRUE);
  delete m_pBackup;
  m_pBackup = nullptr;
  DestroyWindow();
}

void CUserCoordinateSysDlg::OnCancel() {
  // The copy can be given back once; a second call finds null and does nothing.
  if (!m_pBackup) return;
  CUserCoordSysMngr* backup = m_pBackup;
  m_pBackup = nullptr;
  // The edited set is about to be deleted by the view. Handlers that still run while the window
  // closes, such as Rename on loss of focus, test this pointer and leave.
  m_pSet = nullptr;
  // The view takes the copy back and deletes the edited set.
  if (m_pPanView) m_pPanView->ReplaceUserCoordSysMngr(backup);
  else delete backup;
  DestroyWindow();
}

void CUserCoordinateSysDlg::OnClose() {
  // Keeps Rename from acting when closing takes the focus from the name field.
  m_bBusy = TRUE;
  OnCancel();
}

void CUserCoordinateSysDlg::OnDestroy() {
  IgnoreDOLVError([&] {
    RemoveFilters();
    // The snap was created with this window's handle as its target, so it is stopped while the
    // window still exists.
    StopSnap(TRUE);
  });
  CPanToolDialog::OnDestroy();
}
