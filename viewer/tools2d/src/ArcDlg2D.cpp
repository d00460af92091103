// The arc page: its template, the two definitions (three points or an arc
// of the drawing), results with length and angle units, calibration on the
// radius, the radius or diameter dimension handed to the markup view, and
// the saved state.
#include "ArcDlg2D.h"

#include <afxrescode.h>

#include <cmath>
#include <cstring>

#include <baseio.h>
#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include "ArcInfo.h"
#include "DistCalibrate.h"
#include "DistDlg2D.h"
#include "EntityAccess.h"
#include "Measure2DMessages.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/panview.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.0174532925199433;
constexpr double kArcStep = 0.08726646259971647;  // 5 degrees

// The toggles in the order of the stored list.
const int kToggles[8] = {IDC_SNAP_END, IDC_SNAP_MIDDLE, IDC_SNAP_CENTER, IDC_SNAP_PIN,
                         IDC_SNAP_VIA, IDC_SNAP_COMPINST, IDC_SNAP_FREE, IDC_ARC_FILTER};
// The remembered form controls with their defaults (the angle unit is the
// combo's index: 0 degrees).
const int kFormControls[5] = {IDC_ARC_BY_POINTS, IDC_ARC_BY_ENTITY, IDC_ARC_ANGLE_UNITS, IDC_ARC_DIM_RADIUS,
                              IDC_ARC_DIM_DIAMETER};
// Matched by index with kFormControls in RestoreSettings: 1, 0, 0, 1, 0 starts with the definition
// by points, the first angle unit and the radius dimension. Both arrays must keep the same length
// and order.
const int kFormDefaults[5] = {1, 0, 0, 1, 0};
// The key the stored form has always used.
constexpr char kFormKey[] = "MINDISTDLGSETTINGS";

constexpr char kSettings[] = "ECADDLGSETTING";
constexpr char kPositions[] = "ECADDIALOGPOSITION";

// The static flag lets the body run once, however many pages are built. The constructor calls this
// because CreatePage needs the template to be registered under IDD_2DARC. The labels have bare
// numbers as ids, and HideSnapModeGroup lists those numbers: a label added here must be added
// there too, or it stays behind when the compact form moves its field.
void RegisterTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  const DWORD push = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  const DWORD edit = ES_READONLY | WS_BORDER;
  CDialogTemplateDesc d;
  d.dwStyle = WS_CHILD;
  d.cx = 330;
  d.cy = 360;
  d.items = {
      {"Button", "D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_AREADEFINITION", IDC_ARC_DEFINITION_GROUP, BS_GROUPBOX,
       5, 5, 320, 45},
      {"Button", "D_ECADVIEW_MEASUREARC_RADIO_VERTEX_ARC", IDC_ARC_BY_POINTS, radio | WS_GROUP, 15, 22, 140, 20},
      {"Button", "D_ECADVIEW_MEASUREARC_RADIO_ARCENTITY", IDC_ARC_BY_ENTITY, radio, 165, 22, 140, 20},
      {"Button", "D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_SNAPMODE", IDC_ARC_SNAPMODE_GROUP, BS_GROUPBOX, 5, 55,
       320, 70},
      {"Button", "", IDC_SNAP_END, push, 15, 72, 30, 26},
      {"Button", "", IDC_SNAP_MIDDLE, push, 50, 72, 30, 26},
      {"Button", "", IDC_SNAP_CENTER, push, 85, 72, 30, 26},
      {"Button", "", IDC_SNAP_PIN, push, 120, 72, 30, 26},
      {"Button", "", IDC_SNAP_VIA, push, 155, 72, 30, 26},
      {"Button", "", IDC_SNAP_COMPINST, push, 190, 72, 30, 26},
      {"Button", "", IDC_SNAP_FREE, push, 225, 72, 30, 26},
      {"Button", "D_3DMEASURE_ARC_CAPTION", IDC_ARC_FILTER, BS_AUTOCHECKBOX | BS_PUSHLIKE, 15, 100, 60, 20},
      {"Button", "ALL_ON", IDC_SNAP_ALLON, BS_PUSHBUTTON, 262, 68, 56, 22},
      {"Button", "ALL_OFF", IDC_SNAP_ALLOFF, BS_PUSHBUTTON, 262, 94, 56, 22},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_SEL_ARC", IDC_ARC_SELECT_PROMPT, 0, 15, 80, 240, 18},
      {"Button", "D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_INFO", IDC_ARC_INFO_GROUP, BS_GROUPBOX, 5, 130, 320,
       120},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_CENTER", 62072, 0, 15, 148, 60, 18},
      {"Edit", "", IDC_ARC_CENTRE, edit, 80, 146, 150, 20},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_RADIUS", 62075, 0, 15, 172, 60, 18},
      {"Edit", "", IDC_ARC_RADIUS, edit, 80, 170, 110, 20},
      {"Button", "D_ECADVIEW_MEASUREARC_2DMEASURE_RADIUS_CALIBRATE", IDC_ARC_CALIBRATE, BS_PUSHBUTTON | WS_TABSTOP,
       200, 168, 110, 24},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_DIAMETER", 62076, 0, 15, 196, 60, 18},
      {"Edit", "", IDC_ARC_DIAMETER, edit, 80, 194, 110, 20},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_LENGTH", 62077, 0, 15, 220, 60, 18},
      {"Edit", "", IDC_ARC_LENGTH, edit, 80, 218, 110, 20},
      {"Static", "UNITS_", 62078, 0, 200, 220, 40, 18},
      {"ComboBox", "", IDC_ARC_LENGTH_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 240, 218, 80, 160},
      {"Button", "D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_MEA_ANGLE", IDC_ARC_ANGLE_GROUP, BS_GROUPBOX, 5, 255,
       320, 75},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_START", 62082, 0, 15, 272, 40, 18},
      {"Edit", "", IDC_ARC_START_ANGLE, edit, 55, 270, 70, 20},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_END", 62079, 0, 130, 272, 40, 18},
      {"Edit", "", IDC_ARC_END_ANGLE, edit, 170, 270, 70, 20},
      {"Static", "D_ECADVIEW_MEASUREARC_STATIC_SWEEP", 62084, 0, 15, 298, 40, 18},
      {"Edit", "", IDC_ARC_SWEEP, edit, 55, 296, 70, 20},
      {"ComboBox", "", IDC_ARC_ANGLE_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 170, 296, 90, 100},
      {"Button", "D_ECADVIEW_MEASUREARC_MARKUP_ADDARC_RADIUS", IDC_ARC_DIM_RADIUS, radio | WS_GROUP, 15, 335, 100,
       20},
      {"Button", "D_ECADVIEW_MEASUREARC_MARKUP_ADDARC_DIAMETERS", IDC_ARC_DIM_DIAMETER, radio, 120, 335, 100, 20},
      {"Button", "D_ECADVIEW_MEASUREARC_MARKUP_ADDARC_NONE", IDC_ARC_DIM_NONE, radio, 225, 335, 90, 20},
  };
  AfxRegisterDialogTemplate(IDD_2DARC, d);
}

// False for a null view, a 3D view or a file with either hint bit set. The page then takes its
// compact form, which offers neither the choice of definition nor the snap buttons.
bool Plain2D(IPanConvertView* view, const PAN_CtlFileInfo& info) {
  return view && !view->Is3DView() && !(info.dwHints & 0x2) && !(info.dwHints & 0x40000);
}

void Show(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The first line of an edit; false when it is empty or longer than 258
// characters.
bool EditNumber(CWnd* page, int id, double& value) {
  auto* e = static_cast<CEdit*>(page->GetDlgItem(id));
  if (!e || !e->GetSafeHwnd()) return false;
  int length = e->LineLength(0);
  if (length <= 0) return false;
  // Such a line is not parsed: the caller gets 1 and a true result.
  if (length > 258) {
    value = 1;
    return true;
  }
  char line[260] = {};
  int got = e->GetLine(0, line, 259);
  // CEdit::GetLine does not terminate the text it copies, so the end is set here. The index is
  // held between 0 and length, which is at most 258 at this point, so it stays inside the 260
  // characters even if the returned count is negative.
  line[std::min(std::max(got, 0), length)] = 0;
  if (!line[0]) return false;
  value = PAN_atof(line);
  return true;
}

void SetPoint(double (&out)[3], const CPanPoint& p) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

}  // namespace

// The snap toggles have no entry here; GetSnapSettings reads their check state when it is asked
// for the settings.
BEGIN_MESSAGE_MAP(C2DArcDlg, C2DMeasureDlg)
  ON_MESSAGE(WM_NYX_SNAP2D, &C2DArcDlg::OnSnap2D)
  ON_COMMAND(IDC_MEASURE_RESET, &C2DArcDlg::OnResetCommand)
  ON_BN_CLICKED(IDC_ARC_BY_POINTS, &C2DArcDlg::OnDefinitionChanged)
  ON_BN_CLICKED(IDC_ARC_BY_ENTITY, &C2DArcDlg::OnDefinitionChanged)
  ON_BN_CLICKED(IDC_ARC_CALIBRATE, &C2DArcDlg::OnCalibrate)
  ON_CBN_SELCHANGE(IDC_ARC_ANGLE_UNITS, &C2DArcDlg::OnAngleUnitsChanged)
  ON_CBN_SELCHANGE(IDC_ARC_LENGTH_UNITS, &C2DArcDlg::OnLengthUnitsChanged)
  ON_BN_CLICKED(IDC_SNAP_ALLON, &C2DArcDlg::OnAllOn)
  ON_BN_CLICKED(IDC_SNAP_ALLOFF, &C2DArcDlg::OnAllOff)
  ON_BN_CLICKED(IDC_ARC_DIM_RADIUS, &C2DArcDlg::OnDimRadius)
  ON_BN_CLICKED(IDC_ARC_DIM_DIAMETER, &C2DArcDlg::OnDimDiameter)
  ON_BN_CLICKED(IDC_ARC_DIM_NONE, &C2DArcDlg::OnDimNone)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

C2DArcDlg::C2DArcDlg(CWnd* parent, IPanConvertView* view) : C2DMeasureDlg(IDD_2DARC, parent, view) {
  RegisterTemplate();
  int unit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  // The profile's unit goes through GetFileUnits whenever there is a view, as the combo's
  // selection does in OnLengthUnitsChanged, so that the two codes can be compared.
  m_nLengthUnit = view ? view->GetFileUnits(unit) : unit;
}

C2DArcDlg::~C2DArcDlg() = default;

BOOL C2DArcDlg::CreatePage(CWnd* parent) { return CDialog::Create(IDD_2DARC, parent); }


void C2DArcDlg::DoDataExchange(CDataExchange* pDX) {
  C2DMeasureDlg::DoDataExchange(pDX);
  // The order of kToggles also fixes which button each element of m_buttons is bound to, besides
  // the meaning of the stored list.
  for (int i = 0; i < 8; ++i) DDX_Control(pDX, kToggles[i], m_buttons[i]);
}

BOOL C2DArcDlg::OnInitDialog() {
  C2DMeasureDlg::OnInitDialog();
  bool compact = !Plain2D(m_pView, m_fileInfo);
  CDialogTranslate::TranslateDlg(this, compact ? 63046 : IDD_2DARC);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (CProfileUtils::GetProfileWindowPlacement(kPositions, "MESUREARCPOSITION", &placement))
    SetWindowPlacement(&placement);
  SetSnapButtons(TRUE);
  SetUpSnapButtons();
  auto* angles = static_cast<CComboBox*>(GetDlgItem(IDC_ARC_ANGLE_UNITS));
  // Filled before RestoreSettings, which selects an entry of this combo. The count test keeps an
  // already filled combo from getting its entries twice.
  if (angles && angles->GetCount() == 0) CUnitUtils::FillAngleUnitsCombo(angles, 1);
  FillUnitsCombo(static_cast<CComboBox*>(GetDlgItem(IDC_ARC_LENGTH_UNITS)));
  if (m_pAccess) {
    m_pAccess->GetFile(m_fileInfo);
    m_dCalibration = GetProfileReal2D("Calibrate", m_fileInfo.szDesc, 1.0);
    // Written as a negation so that a stored value that is not a number falls back to 1 as well,
    // not just zero and negative ones.
    if (!(m_dCalibration > 0)) m_dCalibration = 1.0;
  }
  if (CWnd* w = GetDlgItem(IDC_ARC_CALIBRATE)) w->EnableWindow(FALSE);
  RestoreSettings();
  // Follows RestoreSettings because it derives m_nDimensionKind from the radio buttons restored
  // there.
  UpdateDimensionKind();
  int states[20];
  // An entry that the read leaves untouched counts as checked, so a short list keeps the remaining
  // snap kinds on. Of the 20 places the first 8 are used.
  for (int& s : states) s = 1;
  ReadProfileIntList(kSettings, "MESUREARCSETTING", states, 20);
  for (int i = 0; i < 8; ++i) CheckDlgButton(kToggles[i], states[i] == 1 ? BST_CHECKED : BST_UNCHECKED);
  UpdateModeLayout();
  // For these kinds UpdateModeLayout has hidden the pin, via and component buttons, so the four
  // that remain in the points mode are moved.
  if (m_nEcadKind > 0 && GetSnapMode() == 0) {
    MoveBy(GetDlgItem(IDC_SNAP_END), -35, 0);
    MoveBy(GetDlgItem(IDC_SNAP_MIDDLE), -40, 0);
    MoveBy(GetDlgItem(IDC_SNAP_CENTER), -45, 0);
    MoveBy(GetDlgItem(IDC_SNAP_FREE), 40, 0);
  }
  // The compact form hides the definition radios, so a restored choice of the entity definition
  // could not be changed by the user. It is replaced by the points definition before
  // OnDefinitionChanged reads the radios.
  if (compact) {
    CheckDlgButton(IDC_ARC_BY_ENTITY, BST_UNCHECKED);
    CheckDlgButton(IDC_ARC_BY_POINTS, BST_CHECKED);
  }
  OnDefinitionChanged();
  // Has to come after OnDefinitionChanged, whose UpdateModeLayout shows the snap buttons again.
  if (compact) HideSnapModeGroup();
  return TRUE;
}

BOOL C2DArcDlg::OnSetActive() {
  SelectDefaultUnit(IDC_ARC_LENGTH_UNITS);
  if (m_pView) m_pView->StartEcadMeasurement(3);
  return TRUE;
}

BOOL C2DArcDlg::OnKillActive() {
  // Results and picked points do not outlive the page's turn as the active one.
  Reset();
  return TRUE;
}

void C2DArcDlg::RestoreSettings() {
  for (int i = 0; i < 5; ++i) m_settings.RegisterIntValue(UINT(kFormControls[i]), kFormDefaults[i]);
  auto* angles = static_cast<CComboBox*>(GetDlgItem(IDC_ARC_ANGLE_UNITS));
  int legacy[5] = {1, 0, -1, 1, 0};
  // The defaults in legacy stand for entries the stored list does not supply. The angle entry
  // starts at -1, which is not 0 and so selects degrees below.
  if (ReadLegacyIntList(kSettings, kFormKey, legacy, 5)) {
    // The integer list earlier versions stored: the two definition radios,
    // the angle unit (0 radians, 1 degrees) and the two dimension radios.
    CheckDlgButton(IDC_ARC_BY_POINTS, legacy[0] ? BST_CHECKED : BST_UNCHECKED);
    // If both entries are set, the points definition wins; the radius wins over the diameter in
    // the same way. Exactly one radio of each group ends up checked.
    CheckDlgButton(IDC_ARC_BY_ENTITY, legacy[1] && !legacy[0] ? BST_CHECKED : BST_UNCHECKED);
    CUnitUtils::SelectItemByData(angles, legacy[2] == 0 ? 0 : 1);
    CheckDlgButton(IDC_ARC_DIM_RADIUS, legacy[3] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ARC_DIM_DIAMETER, legacy[4] && !legacy[3] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ARC_DIM_NONE, !legacy[3] && !legacy[4] ? BST_CHECKED : BST_UNCHECKED);
  } else {
    m_settings.RestoreFormProfile(this, kSettings, kFormKey);
  }
  // A stored form that chooses no definition or no angle unit takes the
  // defaults for them.
  if (!Checked(IDC_ARC_BY_POINTS) && !Checked(IDC_ARC_BY_ENTITY)) CheckDlgButton(IDC_ARC_BY_POINTS, BST_CHECKED);
  if (angles && angles->GetCurSel() < 0) CUnitUtils::SelectItemByData(angles, 1);
  // The item's data, not its index, is kept: 0 for radians and 1 for degrees. OnAngleUnitsChanged
  // compares against this value to see whether the unit really changed.
  if (angles && angles->GetCurSel() >= 0) m_nAngleUnit = int(angles->GetItemData(angles->GetCurSel()));
}

void C2DArcDlg::SetSnapButtons(BOOL state) {
  UINT check = state ? BST_CHECKED : BST_UNCHECKED;
  for (int id : {IDC_SNAP_END, IDC_SNAP_MIDDLE, IDC_SNAP_CENTER}) CheckDlgButton(id, check);
  // For other ECAD kinds these three buttons are hidden and GetSnapSettings does not read them, so
  // their state is left alone.
  if (m_nEcadKind == 0)
    for (int id : {IDC_SNAP_PIN, IDC_SNAP_VIA, IDC_SNAP_COMPINST}) CheckDlgButton(id, check);
  CheckDlgButton(IDC_SNAP_FREE, check);
  CheckDlgButton(IDC_ARC_FILTER, check);
}

void C2DArcDlg::SetMarkupEntityMode(int mode) {
  m_bMarkupEntityMode = mode ? 1 : 0;
  // The mode can be set before the window exists. In that case OnInitDialog brings the radios and
  // the dimension kind in line later.
  if (GetSafeHwnd()) UpdateDimensionKind();
}

// Works out m_nDimensionKind (0 radius, 1 diameter, 2 none) from the radios and then corrects it
// for the markup mode. The button for none stays hidden in every case.
void C2DArcDlg::UpdateDimensionKind() {
  bool shown = m_pView && m_pView->IsMarkupMode() && m_bMarkupEntityMode;
  Show(this, IDC_ARC_DIM_RADIUS, shown);
  Show(this, IDC_ARC_DIM_DIAMETER, shown);
  if (Checked(IDC_ARC_DIM_RADIUS)) m_nDimensionKind = 0;
  if (Checked(IDC_ARC_DIM_DIAMETER)) m_nDimensionKind = 1;
  Show(this, IDC_ARC_DIM_NONE, false);
  if (Checked(IDC_ARC_DIM_NONE)) m_nDimensionKind = 2;
  // Without the entity mode no dimension is made, whatever the radios say. With it, none is not
  // allowed and becomes the radius, so a kind of 2 after this line means that the entity mode is
  // off.
  if (!m_bMarkupEntityMode) m_nDimensionKind = 2;
  else if (m_nDimensionKind == 2) m_nDimensionKind = 0;
}

void C2DArcDlg::SetDimensionKind(int kind) {
  m_nDimensionKind = kind;
  // The shown result belongs to the former kind, so the measurement starts over.
  Reset();
}

// Decides where a finished arc goes: to the view as a record, or into m_prevPoints for
// DrawFeedback. AddPoint, MeasureArcEntity and DrawFeedback all ask here, so that an arc is not
// both sent and drawn by the page.
bool C2DArcDlg::IsDimensionToMarkup() const {
  return m_pView && m_pView->IsMarkupMode() && (m_nDimensionKind == 0 || m_nDimensionKind == 1);
}

LRESULT C2DArcDlg::OnSnap2D(WPARAM, LPARAM l) {
  // The message carries the snap object's address in its LPARAM; without one there is nothing to
  // handle.
  if (!l) return 0;
  auto* snap = reinterpret_cast<C2DSnap*>(l);
  // The snap object counts its modes from 1 (1 a point, 2 a geometry), while the page's own
  // GetSnapMode is 0 for points and 1 for an entity. The two must not be compared with each other.
  if (snap->GetSnapMode() == 1) {
    AddPoint(0, snap->GetSnapPoint(), snap->IsHit());
  } else if (snap->GetSnapMode() == 2) {
    IPan2DGeometryPtr g = snap->GetHitGeometry();
    if (g && (g->GetType() & IPan2DGeometry::PAN_GEOM_ARC) && Checked(IDC_ARC_FILTER))
      MeasureArcEntity(g, snap->GetSnapPoint());
  }
  return 1;
}

bool C2DArcDlg::IsCollinear(const CPanPoint& p) const {
  if (m_points.size() != 2) return false;
  const CPanPoint& a = m_points[0];
  const CPanPoint& b = m_points[1];
  auto clean = [](double v) { return std::fabs(v) <= 1e-10 ? 0.0 : v; };
  // Both directions run towards b, from p and from a, in x and y only. Differences up to 1e-10
  // count as zero, so a p lying on b gives a zero direction.
  double d1x = clean(b.x - p.x), d1y = clean(b.y - p.y), d2x = clean(b.x - a.x), d2y = clean(b.y - a.y);
  // The sine of the angle between the two directions, so that the test
  // does not depend on the drawing's size.
  double cross = d2x * d1y - d2y * d1x;
  double lengths = std::hypot(d1x, d1y) * std::hypot(d2x, d2y);
  // Equality counts, so a zero direction (0 <= 0) is reported as collinear. For a = (0,0), b =
  // (10,0) and p = (20,0) the cross product is 0 and the point is refused; for p = (10,10) cross
  // and lengths are both 100 in size, a sine of 1, and it passes.
  return std::fabs(cross) <= 1e-9 * lengths;
}

BOOL C2DArcDlg::AddPoint(UINT, CPanPoint p, BOOL snapped) {
  // The last result stays on display until the next arc begins; its first point clears it.
  if (m_points.empty()) Reset();
  if (!m_pAccess) return FALSE;
  // A point that hit nothing counts only while free picking is on. It is dropped without the
  // message box, unlike a point that is refused further down.
  if (!snapped && !Checked(IDC_SNAP_FREE)) return FALSE;
  auto same = [](const CPanPoint& a, const CPanPoint& b) {
    return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9;
  };
  bool refused = false;
  if (m_points.size() == 1) refused = same(p, m_points[0]);
  if (m_points.size() == 2) refused = same(p, m_points[0]) || same(p, m_points[1]) || IsCollinear(p);
  // With fewer than two points stored, all three arguments are p and the object is just a
  // placeholder. Its results are read only on the third point, after FillInInfo has succeeded.
  CArcInfo arc(m_points.size() == 2 ? m_points[0] : p, m_points.size() == 2 ? m_points[1] : p, p);
  // Points that pass the tests can still lie too nearly on one line for a
  // circle: those give no arc either.
  if (!refused && m_points.size() == 2) refused = !arc.FillInInfo(0);
  if (refused) {
    MessageBeep(UINT(-1));
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_CHOOSE_DIFF_POINT", "Please choose a different point."),
                  MB_OK);
    // The points already stored are kept, so the user can go on with another pick in place of the
    // refused one.
    return FALSE;
  }
  m_points.push_back(p);
  m_pointFlags.push_back(snapped != 0);
  if (m_points.size() <= 2) {
    DrawPointMarkers(ToClient(p), 3, true);
    return TRUE;
  }
  double end = arc.GetEndAngle();
  // Just the displayed end is brought back into one turn: a start of 350 degrees with a sweep of
  // 40 ends at 390 and is shown as 30. The markup record gets the unreduced end, so that end minus
  // start still gives the sweep.
  double shownEnd = end > kTwoPi ? end - kTwoPi : end;
  ShowArc(arc.GetCenter(), arc.GetRadius(), arc.GetLength(), arc.GetStartAngle(), shownEnd, arc.GetSweepAngle());
  if (IsDimensionToMarkup()) {
    // ShowArc must have run before this, because SendArcRecord reads the radius back from its edit
    // field. The first picked point serves as the axis, and the ratio of 1 marks a circle.
    SendArcRecord(m_points[0], m_points[1], m_points[2], arc.GetCenter(), m_points[0], arc.GetNormalVector(), 1,
                  arc.GetStartAngle(), end, 0, arc.GetRadius());
  } else {
    m_prevPoints = m_points;
  }
  // Emptying the list is what makes the next pick the first point of a new arc.
  m_points.clear();
  m_pointFlags.clear();
  RefreshView();
  return TRUE;
}

void C2DArcDlg::SendArcRecord(const CPanPoint& start, const CPanPoint& picked, const CPanPoint& end,
                              const CPanPoint& centre, const CPanPoint& axis, const CPanPoint& normal, double ratio,
                              double startAngle, double endAngle, int entity, double measuredRadius) {
  PAN_MeasureArcRecord r;
  // Fields that are not set below, such as the area, reach the view as zero.
  std::memset(&r, 0, sizeof r);
  SetPoint(r.start, start);
  SetPoint(r.picked, picked);
  SetPoint(r.end, end);
  SetPoint(r.centre, centre);
  SetPoint(r.axis, axis);
  SetPoint(r.normal, normal);
  r.ratio = ratio;
  r.startAngle = startAngle;
  r.endAngle = endAngle;
  r.entity = entity;
  double shown = 0;
  // Takes calibration, drawing scale and unit conversion together in one factor, by comparing the
  // displayed radius with the measured one. A measured radius of 50 displayed as 0.05 gives 0.001.
  // The factor is as exact as the displayed digits, and it is 1 when the radius is zero or the
  // field is empty.
  r.lengthFactor = measuredRadius > 0 && EditNumber(this, IDC_ARC_RADIUS, shown) ? shown / measuredRadius : 1;
  r.unit = uint16_t(m_nLengthUnit);
  r.dimension = m_nDimensionKind;
  // The record is a local variable, so its address is good only during this call. It must be sent
  // and not posted, and the receiver must not keep the pointer.
  m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, 1, reinterpret_cast<LPARAM>(&r));
}

void C2DArcDlg::MeasureArcEntity(const IPan2DGeometryPtr& geometry, const CPanPoint& q) {
  if (!geometry || !(geometry->GetType() & IPan2DGeometry::PAN_GEOM_ARC)) return;
  // The clone belongs to this method and is freed on every return path; g only points into it.
  std::unique_ptr<IPan2DGeometry> clone(geometry->CloneGeometry());
  auto* g = dynamic_cast<CPan2DArc*>(clone.get());
  if (!g) return;
  CPanPoint a = g->GetStartPoint(), b = g->GetEndPoint(), c = g->GetCenter();
  double radius = g->GetRadius(), minor = radius;
  double length = g->ComputeLength();
  // The geometry gives its angles in degrees, while ShowArc and the cosines below work in radians.
  // A start of 350 and a sweep of 40 give an end of 390 degrees, which keeps the end above the
  // start.
  double s = g->GetStartAngle() / kDegreesPerRadian, e = (g->GetStartAngle() + g->GetSweepAngle()) / kDegreesPerRadian;
  double sweep = s > e ? std::fabs(kTwoPi - (s - e)) : e - s;
  const tagPAN_Point& offset = m_fileInfo.Insert.Offset;
  // Only the displayed centre is moved by the insertion offset. The markup record and the feedback
  // outline keep the geometry's own coordinates.
  ShowArc(CPanPoint(c.x - offset.x, c.y - offset.y, c.z - offset.z), radius, length, s, e, sweep);
  if (IsDimensionToMarkup()) {
    // A circular arc: its major axis lies along x.
    SendArcRecord(a, q, b, c, CPanPoint(radius, 0, 0), CPanPoint(0, 0, 1), radius > 0 ? minor / radius : 1, s, e, 1,
                  radius);
  } else {
    m_prevPoints.clear();
    // Enough chords that none spans more than 5 degrees, and at least one, so the division by n is
    // valid for an arc without a sweep. A sweep of 92 degrees gives 18.4, hence 19 chords and 20
    // points.
    int n = std::max(1, int(std::ceil(std::fabs(e - s) / kArcStep)));
    for (int i = 0; i <= n; ++i) {
      double t = s + (e - s) * i / n;
      m_prevPoints.emplace_back(c.x + radius * std::cos(t), c.y + radius * std::sin(t), 0);
      m_pointFlags.push_back(false);
    }
    // DrawFeedback has just the outline points in this mode and cannot work the centre out of them
    // as it does for three picked points.
    m_entityCentre = c;
    RefreshView();
  }
  m_points.clear();
}

void C2DArcDlg::ShowCentre(const CPanPoint& centre) {
  int digits = CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6);
  CString x, y;
  FormatValue(centre.x, x, digits);
  FormatValue(centre.y, y, digits);
  SetDlgItemText(IDC_ARC_CENTRE, "(" + x + ", " + y + ")");
  // The field holds a pair in brackets, which cannot be read back as one number as the other
  // fields are. The numbers are kept here so that RescaleLengths can scale them.
  m_shownCentre = centre;
}

double C2DArcDlg::UnitRatio(int from, int to) const {
  // A missing or negative resolution is replaced by 1000, so the conversion always gets a positive
  // one.
  double r = m_fileInfo.Insert.Resolution.x > 0 ? m_fileInfo.Insert.Resolution.x : 1000.0;
  double k = 1.0;
  CUnitUtils::ConvertUnits(k, short(from), short(to), FALSE, r);
  return k;
}

// Fills the result fields from drawing lengths and angles in radians. The lengths are written with
// the calibration applied and are then rescaled in place for the drawing scale and the unit. A
// radius of 100 with a calibration of 2 and a scale of 4 is written as 200 and becomes 50 before
// any unit conversion.
void C2DArcDlg::ShowArc(CPanPoint centre, double radius, double length, double start, double end, double sweep) {
  double f = m_dCalibration;
  int digits = CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6);
  if (f != 0) centre = CPanPoint(centre.x * f, centre.y * f, centre.z * f);
  ShowCentre(centre);
  if (f != 0) {
    radius *= f;
    length *= f;
  }
  CString text;
  FormatValue(radius, text, digits);
  SetDlgItemText(IDC_ARC_RADIUS, text);
  FormatValue(2 * radius, text, digits);
  SetDlgItemText(IDC_ARC_DIAMETER, text);
  FormatValue(length, text, digits);
  SetDlgItemText(IDC_ARC_LENGTH, text);
  auto* angles = static_cast<CComboBox*>(GetDlgItem(IDC_ARC_ANGLE_UNITS));
  // The angles arrive in radians at every call, so they are converted from scratch here. Without a
  // selected unit the angle fields are left as they are.
  if (angles && angles->GetCurSel() >= 0) {
    CString selected;
    angles->GetLBText(angles->GetCurSel(), selected);
    if (selected == CTranslationUtils::sTranslate("IDS_UNIT_ANGLE_DEGREES", "Degrees")) {
      start *= kDegreesPerRadian;
      end *= kDegreesPerRadian;
      sweep *= kDegreesPerRadian;
    }
    const std::pair<int, double> fields[] = {
        {IDC_ARC_START_ANGLE, start}, {IDC_ARC_END_ANGLE, end}, {IDC_ARC_SWEEP, sweep}};
    for (const auto& [id, value] : fields) {
      FormatValue(value, text, digits);
      SetDlgItemText(id, text);
    }
  }
  // World to document lengths, then to the page's unit.
  double sx = m_fileInfo.Insert.Scale.x;
  // A scale of zero would make the division meaningless and is treated as 1.
  RescaleLengths(sx != 0 ? 1 / sx : 1);
  int fileUnit = m_pView ? m_pView->GetFileUnits(m_fileInfo.Insert.nUnits) : m_fileInfo.Insert.nUnits;
  if (fileUnit != m_nLengthUnit) RescaleLengths(UnitRatio(fileUnit, m_nLengthUnit));
  // There is now a radius to calibrate on; Reset disables the button again together with emptying
  // the fields.
  if (CWnd* w = GetDlgItem(IDC_ARC_CALIBRATE)) w->EnableWindow(TRUE);
}

void C2DArcDlg::RescaleLengths(double k) {
  // A factor of 1 leaves the text alone, which avoids formatting the same numbers once more.
  if (k == 1) return;
  ShowCentre(CPanPoint(m_shownCentre.x * k, m_shownCentre.y * k, m_shownCentre.z * k));
  for (int id : {IDC_ARC_RADIUS, IDC_ARC_DIAMETER, IDC_ARC_LENGTH})
    ApplyFactorToEdit(static_cast<CEdit*>(GetDlgItem(id)), k);
}

void C2DArcDlg::RescaleAngles(double k) {
  for (int id : {IDC_ARC_START_ANGLE, IDC_ARC_END_ANGLE, IDC_ARC_SWEEP})
    ApplyFactorToEdit(static_cast<CEdit*>(GetDlgItem(id)), k);
}

void C2DArcDlg::OnAngleUnitsChanged() {
  auto* angles = static_cast<CComboBox*>(GetDlgItem(IDC_ARC_ANGLE_UNITS));
  if (!angles || angles->GetCurSel() < 0) return;
  int data = int(angles->GetItemData(angles->GetCurSel()));
  // The fields are multiplied where they stand, so choosing the same unit again must not apply the
  // factor a second time.
  if (data == m_nAngleUnit) return;
  // Relies on there being two units, so that a change to one always comes from the other: 180 in
  // degrees becomes 3.14159 in radians, and back.
  if (data == 1) RescaleAngles(kDegreesPerRadian);
  else if (data == 0) RescaleAngles(kRadiansPerDegree);
  m_nAngleUnit = data;
}

void C2DArcDlg::OnLengthUnitsChanged() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ARC_LENGTH_UNITS));
  if (!combo || combo->GetCurSel() < 0) return;
  int selected = int(combo->GetItemData(combo->GetCurSel()));
  int unit = m_pView ? m_pView->GetFileUnits(selected) : selected;
  if (unit != m_nLengthUnit) {
    // Converts from the old unit, so m_nLengthUnit may change only after this call.
    RescaleLengths(UnitRatio(m_nLengthUnit, unit));
    m_nLengthUnit = unit;
  }
  SaveUnits(combo);
}

void C2DArcDlg::OnCalibrate() {
  if (!Calibrate() || !(m_dCalibration > 0.00001)) return;
  // Stored per file description. The area page reads the same entry in its Calibration method, so
  // a factor set here also changes the areas and perimeters measured there.
  WriteProfileReal2D("Calibrate", m_fileInfo.szDesc, m_dCalibration);
}

bool C2DArcDlg::Calibrate() {
  double old = m_dCalibration == 0 ? 1.0 : m_dCalibration;
  double measured = 0;
  // The measured value is the displayed radius, which already contains the old factor. With an
  // empty field there is nothing to calibrate and the dialog does not open.
  if (!EditNumber(this, IDC_ARC_RADIUS, measured)) return false;
  CDistCalibrate dlg(1, this, measured, old, m_nLengthUnit);
  if (dlg.DoModal() != IDOK) return false;
  if (dlg.IsCalibrateToMode()) {
    double g = dlg.GetFactor();
    // Here the dialog's factor comes on top of the old one: with 2 in force and 1.5 entered, the
    // fields grow by 1.5 and the new calibration is 3. A product below 0.00001 or a factor of 1
    // changes nothing, yet the method still returns true.
    if (g * old >= 0.00001 && g != 1) {
      RescaleLengths(g);
      m_dCalibration = g * old;
    }
  } else {
    double g = dlg.GetFactorValue();
    // Here the dialog gives the whole new factor, so the fields change by the quotient: from 2 to
    // 3 they grow by 1.5. A value that is too small, or not a number, keeps the old factor.
    if (!(g > 0.00001)) g = old;
    if (old != g && old != 0) RescaleLengths(g / old);
    m_dCalibration = g;
  }
  return true;
}

BOOL C2DArcDlg::GetSnapSettings(C2DSnapSettings* s) {
  if (!s) return FALSE;
  s->segmentKinds = 0;
  s->closedShapesOnly = 0;
  s->radiusFactor = 1.0;
  s->engineEntityFilter.clear();
  s->acceptedTypes.clear();
  // Each branch below sets the hit mode, the geometry filter and the free point flag itself, since
  // the structure belongs to the caller and may still hold earlier values.
  if (GetSnapMode() == 1) {
    s->hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
    s->geometryFilter = Checked(IDC_ARC_FILTER) ? IPan2DGeometry::PAN_GEOM_ARC : 0;
    s->freePoint = 0;
    return TRUE;
  }
  s->hitMode = 0;
  if (Checked(IDC_SNAP_CENTER)) s->hitMode |= IVec2DSnap::PAN_SNAP_CENTER;
  if (Checked(IDC_SNAP_END)) s->hitMode |= IVec2DSnap::PAN_SNAP_END;
  if (Checked(IDC_SNAP_MIDDLE)) s->hitMode |= IVec2DSnap::PAN_SNAP_MIDDLE;
  s->geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  s->freePoint = Checked(IDC_SNAP_FREE) ? 1 : 0;
  if (m_nEcadKind == 0) {
    bool comp = Checked(IDC_SNAP_COMPINST), pin = Checked(IDC_SNAP_PIN), via = Checked(IDC_SNAP_VIA);
    // Pins, vias and components are found by their entity type, listed below. One default hit mode
    // serves all three, so it is set once if any of them is on.
    if (comp || pin || via) s->hitMode |= IVec2DSnap::PAN_SNAP_DEFAULT;
    if (comp) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_COMPINST);
    if (pin) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_PIN);
    if (via) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_VIA);
  }
  return TRUE;
}

BOOL C2DArcDlg::DrawFeedback() {
  if (!m_pAccess) return FALSE;
  // In this case the arc went to the view as a record and m_prevPoints was not filled, so the page
  // draws nothing of its own.
  if (IsDimensionToMarkup()) return TRUE;
  if (GetSnapMode() == 0) {
    for (const auto& p : m_points) DrawPointMarkers(ToClient(p), 3, true);
    // What m_prevPoints holds depends on the mode: here the three picked points, from which the
    // arc is computed afresh, and in the entity mode the finished outline. Code that fills it must
    // keep to the mode in force.
    if (m_prevPoints.size() == 3) {
      CArcInfo arc(m_prevPoints[0], m_prevPoints[1], m_prevPoints[2]);
      if (arc.FillInInfo(0)) DrawArcConstruction(arc.GetArcPoints(), arc.GetCenter(), 2, false);
    }
  } else if (!m_prevPoints.empty()) {
    DrawArcConstruction(m_prevPoints, m_entityCentre, 2, false);
  }
  return TRUE;
}

void C2DArcDlg::Reset() {
  ClearPoints();
  RefreshView();
  for (int id : {IDC_ARC_CENTRE, IDC_ARC_RADIUS, IDC_ARC_DIAMETER, IDC_ARC_LENGTH, IDC_ARC_START_ANGLE,
                 IDC_ARC_END_ANGLE, IDC_ARC_SWEEP})
    SetDlgItemText(id, "");
  if (CWnd* w = GetDlgItem(IDC_ARC_CALIBRATE)) w->EnableWindow(FALSE);
}

void C2DArcDlg::OnDefinitionChanged() {
  // The mode is set first because UpdateModeLayout reads it, and the snap provider is created
  // last, once mode and buttons agree. With neither radio checked the mode stays as it was.
  if (Checked(IDC_ARC_BY_POINTS)) SetSnapMode(0);
  else if (Checked(IDC_ARC_BY_ENTITY)) SetSnapMode(1);
  UpdateModeLayout();
  CreateSnapProvider();
}

void C2DArcDlg::UpdateModeLayout() {
  Reset();
  bool points = GetSnapMode() == 0;
  Show(this, IDC_SNAP_ALLON, points);
  Show(this, IDC_SNAP_ALLOFF, points);
  Show(this, IDC_ARC_SELECT_PROMPT, !points);
  for (int id : {IDC_SNAP_END, IDC_SNAP_MIDDLE, IDC_SNAP_CENTER, IDC_SNAP_FREE}) Show(this, id, points);
  for (int id : {IDC_SNAP_PIN, IDC_SNAP_VIA, IDC_SNAP_COMPINST}) Show(this, id, points && m_nEcadKind == 0);
  // The filter is hidden from the user, so it is switched on at every change of layout. OnSnap2D
  // ignores arcs while it is off, and this also overrides the state read from the stored list.
  CheckDlgButton(IDC_ARC_FILTER, BST_CHECKED);
  Show(this, IDC_ARC_FILTER, false);
}

BOOL C2DArcDlg::HideSnapModeGroup() {
  for (int id : {IDC_SNAP_END, IDC_SNAP_MIDDLE, IDC_SNAP_CENTER, IDC_SNAP_PIN, IDC_SNAP_VIA, IDC_SNAP_COMPINST,
                 IDC_SNAP_FREE})
    Show(this, id, false);
  for (int id : {IDC_SNAP_END, IDC_SNAP_MIDDLE, IDC_SNAP_CENTER, IDC_SNAP_PIN, IDC_SNAP_VIA, IDC_SNAP_COMPINST})
    CheckDlgButton(id, BST_UNCHECKED);
  // With the other snap kinds off and their buttons hidden, free picking is the one way left to
  // place a point.
  CheckDlgButton(IDC_SNAP_FREE, BST_CHECKED);
  for (int id : {IDC_SNAP_ALLOFF, IDC_SNAP_ALLON, IDC_ARC_BY_ENTITY, IDC_ARC_BY_POINTS, IDC_ARC_SELECT_PROMPT,
                 IDC_ARC_SNAPMODE_GROUP, IDC_ARC_DEFINITION_GROUP})
    Show(this, id, false);
  // Cleared first, so that SaveState adds nothing to the window height if the offset cannot be
  // found and the controls stay in place.
  m_nGroupOffsetX = m_nGroupOffsetY = 0;
  int dx = 0, dy = 0;
  if (!GetPlacementOffset(GetDlgItem(IDC_ARC_DEFINITION_GROUP), GetDlgItem(IDC_ARC_INFO_GROUP), dx, dy)) return TRUE;
  m_nGroupOffsetX = dx;
  m_nGroupOffsetY = dy;
  // Everything below the hidden groups has to be in this list, the labels with bare numbers
  // included; a control left out would keep its old position.
  MoveUpAndShrink({IDC_ARC_INFO_GROUP, IDC_ARC_CENTRE, IDC_ARC_START_ANGLE, IDC_ARC_END_ANGLE, IDC_ARC_SWEEP,
                  IDC_ARC_RADIUS, IDC_ARC_DIAMETER, IDC_ARC_LENGTH, IDC_ARC_LENGTH_UNITS, IDC_ARC_ANGLE_UNITS,
                  IDC_ARC_CALIBRATE, IDC_ARC_DIM_RADIUS, IDC_ARC_DIM_DIAMETER, IDC_ARC_DIM_NONE, 62072, 62075, 62076,
                  62077, 62078, 62082, 62079, 62084, IDC_ARC_ANGLE_GROUP}, dy);
  return TRUE;
}

void C2DArcDlg::OnDestroy() {
  // The controls still exist at this moment, so their states can be read and stored before the
  // base class finishes.
  SaveState();
  C2DMeasureDlg::OnDestroy();
}

void C2DArcDlg::SaveState() {
  // The flag makes a second call harmless: settings are stored and the view is told of the end
  // once.
  if (!m_pView || m_bSaved) return;
  m_bSaved = true;
  if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
  m_settings.SaveInProfile(this, kSettings, kFormKey);
  m_pView->PostToView(WM_NYX_END2DMEASURE, 2, 0);
  bool plain = Plain2D(m_pView, m_fileInfo);
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  if (GetSafeHwnd() && GetWindowPlacement(&p)) {
    // The compact form made the page shorter by this amount. Adding it back stores the full
    // height, so the page does not shrink further each time it is opened.
    if (!plain) p.rcNormalPosition.bottom += m_nGroupOffsetY;
    CProfileUtils::WriteProfileWindowPlacement(kPositions, "MESUREARCPOSITION", &p);
  }
  // The compact form has forced its own toggle states, and storing them would replace the user's
  // choice for plain drawings.
  if (plain) {
    int states[8];
    for (int i = 0; i < 8; ++i) states[i] = Checked(kToggles[i]) ? 1 : 0;
    WriteProfileIntList(kSettings, "MESUREARCSETTING", states, 8);
  }
  SaveUnits(static_cast<CComboBox*>(GetDlgItem(IDC_ARC_LENGTH_UNITS)));
}
