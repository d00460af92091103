// The distance page: its template, set-up from the profile, the snap
// settings of its seven buttons, points in, results out (to the markup view
// in markup-entity mode), units, calibration and the saved state.
#include "DistDlg2D.h"

#include <afxrescode.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include "DistCalibrate.h"
#include "EntityAccess.h"
#include "Measure2DMessages.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/panview.h"

namespace {

// The snap buttons in the order of the stored list.
const int kSnapButtons[7] = {IDC_SNAP_END, IDC_SNAP_MIDDLE, IDC_SNAP_CENTER, IDC_SNAP_PIN,
                             IDC_SNAP_VIA, IDC_SNAP_COMPINST, IDC_SNAP_FREE};

constexpr char kSettings[] = "ECADDLGSETTING";
constexpr char kPositions[] = "ECADDIALOGPOSITION";

void RegisterTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  // These are check boxes drawn as push buttons, so the pressed look is the check state that
  // Checked() reads.
  const DWORD push = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
  CDialogTemplateDesc d;
  d.caption = "D_ECADVIEW_MEASUREDISTANCE_CAPTION";
  // A child window, because CreatePage embeds the page in a parent.
  d.dwStyle = WS_CHILD;
  d.cx = 330;
  d.cy = 260;
  d.items = {
      {"Button", "D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_SNAPMODE", IDC_SNAPMODE_GROUP, BS_GROUPBOX, 5, 5, 320,
       70},
      {"Button", "", IDC_SNAP_END, push, 15, 22, 30, 26},
      {"Button", "", IDC_SNAP_MIDDLE, push, 50, 22, 30, 26},
      {"Button", "", IDC_SNAP_CENTER, push, 85, 22, 30, 26},
      {"Button", "", IDC_SNAP_PIN, push, 120, 22, 30, 26},
      {"Button", "", IDC_SNAP_VIA, push, 155, 22, 30, 26},
      {"Button", "", IDC_SNAP_COMPINST, push, 190, 22, 30, 26},
      {"Button", "", IDC_SNAP_FREE, push, 225, 22, 30, 26},
      {"Button", "D_ECADVIEW_MEASUREAREA_BTN_ALLON", IDC_SNAP_ALLON, BS_PUSHBUTTON, 262, 18, 56, 22},
      {"Button", "D_ECADVIEW_MEASUREAREA_BTN_ALLOFF", IDC_SNAP_ALLOFF, BS_PUSHBUTTON, 262, 44, 56, 22},
      {"Button", "D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_MEASURED_DIST", IDC_RESULT_GROUP, BS_GROUPBOX, 5, 80,
       320, 150},
      {"Edit", "", IDC_DIST_VALUE, ES_READONLY | WS_BORDER, 15, 98, 150, 20},
      {"Static", "UNITS_", 62061, 0, 175, 100, 40, 18},
      {"ComboBox", "", IDC_DIST_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 220, 98, 95, 160},
      {"Static", "D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_DELTAX", 62059, 0, 15, 126, 60, 18},
      {"Edit", "", IDC_DIST_DX, ES_READONLY | WS_BORDER, 80, 124, 110, 20},
      {"Static", "D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_DELTAY", 62060, 0, 15, 150, 60, 18},
      {"Edit", "", IDC_DIST_DY, ES_READONLY | WS_BORDER, 80, 148, 110, 20},
      {"Static", "D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_MDISTANCE", IDC_DIST_SUM_LABEL, 0, 15, 174, 60, 18},
      {"Edit", "", IDC_DIST_SUM, ES_READONLY | WS_BORDER, 80, 172, 110, 20},
      {"Button", "D_ECADVIEW_MEASUREDISTANCE_CKB_CUMULATIVE", IDC_CUMULATIVE, BS_AUTOCHECKBOX | WS_TABSTOP, 15, 200,
       150, 20},
      {"Button", "D_ECADVIEW_MEASUREDISTANCE_BTN_CALIBRATE", IDC_CALIBRATE, BS_PUSHBUTTON | WS_TABSTOP, 220, 198, 95,
       24},
      {"Button", "D_ECADVIEW_MEASUREDISTANCE_CKB_ADD_DISTANCE", IDC_ADD_TO_MARKUP, BS_AUTOCHECKBOX, 15, 236, 200, 20},
  };
  AfxRegisterDialogTemplate(IDD_2DDISTANCE, d);
}

// A 2D view whose document lacks the flag bits 2 and 0x40000: the snap
// buttons apply.
bool Plain2D(IPanConvertView* view, const PAN_CtlFileInfo& info) {
  return view && !view->Is3DView() && !(info.dwHints & 0x2) && !(info.dwHints & 0x40000);
}

}  // namespace

BEGIN_MESSAGE_MAP(C2DDistDlg, C2DMeasureDlg)
  ON_MESSAGE(WM_NYX_SNAP2D, &C2DDistDlg::OnSnap2D)
  ON_COMMAND(IDC_MEASURE_RESET, &C2DDistDlg::OnResetCommand)
  ON_CBN_SELCHANGE(IDC_DIST_UNITS, &C2DDistDlg::OnUnitChange)
  ON_BN_CLICKED(IDC_CUMULATIVE, &C2DDistDlg::OnCumulative)
  ON_BN_CLICKED(IDC_ADD_TO_MARKUP, &C2DDistDlg::OnAddToMarkup)
  ON_BN_CLICKED(IDC_SNAP_ALLON, &C2DDistDlg::OnAllOn)
  ON_BN_CLICKED(IDC_SNAP_ALLOFF, &C2DDistDlg::OnAllOff)
  ON_BN_CLICKED(IDC_CALIBRATE, &C2DDistDlg::OnCalibrate)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

C2DDistDlg::C2DDistDlg(CWnd* parent, IPanConvertView* view) : C2DMeasureDlg(IDD_2DDISTANCE, parent, view) {
  RegisterTemplate();
  int unit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  // The view maps the profile unit to its own code. OnUnitChange maps the combo selection in the
  // same way, so that the two can be compared.
  m_nUnit = uint16_t(view ? view->GetFileUnits(unit) : unit);
}

C2DDistDlg::~C2DDistDlg() = default;

BOOL C2DDistDlg::CreatePage(CWnd* parent) { return CDialog::Create(IDD_2DDISTANCE, parent); }


void C2DDistDlg::DoDataExchange(CDataExchange* pDX) {
  C2DMeasureDlg::DoDataExchange(pDX);
  for (int i = 0; i < 7; ++i) DDX_Control(pDX, kSnapButtons[i], m_buttons[i]);
}

// The order matters: the snap buttons are first all switched on, then set from the profile, and
// for a document that is not plain finally overridden by HideSnapModeGroup.
BOOL C2DDistDlg::OnInitDialog() {
  C2DMeasureDlg::OnInitDialog();
  if (!m_pView) return FALSE;
  bool plain = Plain2D(m_pView, m_fileInfo);
  CDialogTranslate::TranslateDlg(this, plain ? IDD_2DDISTANCE : 63048);
  WINDOWPLACEMENT placement{};
  // Windows requires the length field to be set before a placement structure is used.
  placement.length = sizeof placement;
  if (CProfileUtils::GetProfileWindowPlacement(kPositions, "MESUREDISTANCEPOSITION", &placement))
    SetWindowPlacement(&placement);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_DIST_UNITS));
  if (!combo) return FALSE;
  FillUnitsCombo(combo);
  SetSnapButtons(TRUE);
  SetUpSnapButtons();
  int cumulative = 0;
  ReadProfileIntList(kSettings, "DISTDLGSETTINGS", &cumulative, 1);
  CheckDlgButton(IDC_CUMULATIVE, cumulative == 1 ? BST_CHECKED : BST_UNCHECKED);
  int show = m_bEcad ? SW_SHOW : SW_HIDE;
  if (CWnd* w = GetDlgItem(IDC_DIST_SUM_LABEL)) w->ShowWindow(show);
  if (CWnd* w = GetDlgItem(IDC_DIST_SUM)) w->ShowWindow(show);
  // With a nonzero kind the pin, via and component snaps do not apply. Their buttons are hidden
  // and the other four shifted. GetSnapSettings and SetSnapButtons skip the same three.
  if (m_nEcadKind != 0) {
    for (int id : {IDC_SNAP_PIN, IDC_SNAP_VIA, IDC_SNAP_COMPINST})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    MoveBy(GetDlgItem(IDC_SNAP_END), -35, 0);
    MoveBy(GetDlgItem(IDC_SNAP_MIDDLE), -40, 0);
    MoveBy(GetDlgItem(IDC_SNAP_CENTER), -45, 0);
    MoveBy(GetDlgItem(IDC_SNAP_FREE), 40, 0);
  } else {
    for (int id : {IDC_SNAP_PIN, IDC_SNAP_VIA, IDC_SNAP_COMPINST})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
  }
  // OnAddToMarkup and OnCumulative flip their flags without reading the check boxes, so both flags
  // must start in step with the boxes.
  m_bAddToMarkup = Checked(IDC_ADD_TO_MARKUP) ? 1 : 0;
  if (CWnd* w = GetDlgItem(IDC_ADD_TO_MARKUP)) w->ShowWindow(SW_HIDE);
  if (CWnd* w = GetDlgItem(IDC_CUMULATIVE)) w->ShowWindow(SW_SHOW);
  m_bCumulative = Checked(IDC_CUMULATIVE) ? 1 : 0;
  if (CWnd* w = GetDlgItem(IDC_CALIBRATE)) w->EnableWindow(FALSE);
  int states[20];
  // Preset to on, so an entry that the profile read leaves untouched keeps its button checked.
  // Only the first seven are used, in the order of kSnapButtons.
  for (int& s : states) s = 1;
  ReadProfileIntList(kSettings, "MESUREDISTANCESETTING", states, 20);
  for (int i = 0; i < 7; ++i) CheckDlgButton(kSnapButtons[i], states[i] == 1 ? BST_CHECKED : BST_UNCHECKED);
  if (m_pAccess) {
    m_pAccess->GetFile(m_fileInfo);
    // The calibration is kept per document, with szDesc as the key.
    m_dCalibration = GetProfileReal2D("Calibrate", m_fileInfo.szDesc, 1.0);
    // Written as a negated comparison so that NaN is replaced by 1 as well as zero and negative
    // values.
    if (!(m_dCalibration > 0)) m_dCalibration = 1.0;
  }
  ClearPoints();
  if (m_pAccess) m_pView->SetSnap2D(new C2DVertexSnap(this, m_pAccess));
  // Comes after the stored states are applied, because it replaces them with free points alone.
  if (!plain) HideSnapModeGroup();
  return TRUE;
}

BOOL C2DDistDlg::OnSetActive() {
  SelectDefaultUnit(IDC_DIST_UNITS);
  if (m_pView) m_pView->StartEcadMeasurement(0);
  return TRUE;
}

// Leaving the page discards the measurement, while the unit, the calibration and the check boxes
// stay.
BOOL C2DDistDlg::OnKillActive() {
  Reset();
  return TRUE;
}

// Turns the button states into a snap request. End, middle and center are bits in hitMode; pins,
// vias and components are entity types, listed in acceptedTypes.
BOOL C2DDistDlg::GetSnapSettings(C2DSnapSettings* s) {
  if (!s) return FALSE;
  s->hitMode = 0;
  if (Checked(IDC_SNAP_CENTER)) s->hitMode |= IVec2DSnap::PAN_SNAP_CENTER;
  if (Checked(IDC_SNAP_END)) s->hitMode |= IVec2DSnap::PAN_SNAP_END;
  if (Checked(IDC_SNAP_MIDDLE)) s->hitMode |= IVec2DSnap::PAN_SNAP_MIDDLE;
  s->geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  s->segmentKinds = 0;
  s->radiusFactor = 1.0;
  s->engineEntityFilter.clear();
  s->closedShapesOnly = 0;
  s->freePoint = Checked(IDC_SNAP_FREE) ? 1 : 0;
  if (m_nEcadKind == 0) {
    bool comp = Checked(IDC_SNAP_COMPINST), pin = Checked(IDC_SNAP_PIN), via = Checked(IDC_SNAP_VIA);
    // One bit covers all three entity snaps and the type list tells them apart: pin and via
    // pressed give this bit once and two accepted types.
    if (comp || pin || via) s->hitMode |= IVec2DSnap::PAN_SNAP_DEFAULT;
    // The list is appended to and not cleared here, so callers pass a fresh structure, as
    // OnRButtonDown does.
    if (comp) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_COMPINST);
    if (pin) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_PIN);
    if (via) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_VIA);
  }
  return TRUE;
}

// The resolution of the file, handed to ConvertUnits as its factor. 1000 stands in when the file
// gives no positive value.
double C2DDistDlg::UnitFactor() const {
  double f = m_fileInfo.Insert.Resolution.x;
  return f > 0 ? f : 1000.0;
}

double C2DDistDlg::ToPageUnit(double value, int fromUnit) const {
  // Converts the by-value parameter in place, so the caller's own number is not changed.
  CUnitUtils::ConvertUnits(value, short(fromUnit), short(m_nUnit), FALSE, UnitFactor());
  return value;
}

// Divides out the insert scale on each axis: x = 10 with a scale of 2 becomes 5. An axis with
// scale 0 is left as it is, and z is not touched.
CPanPoint C2DDistDlg::ToDocument(const CPanPoint& p) const {
  CPanPoint d = p;
  if (m_fileInfo.Insert.Scale.x != 0) d.x /= m_fileInfo.Insert.Scale.x;
  if (m_fileInfo.Insert.Scale.y != 0) d.y /= m_fileInfo.Insert.Scale.y;
  return d;
}

// The LPARAM carries the snap object. Points are taken in snap mode 1 alone, and the message
// counts as handled even if AddPoint turns the point down.
LRESULT C2DDistDlg::OnSnap2D(WPARAM, LPARAM l) {
  if (!l) return 0;
  auto* snap = reinterpret_cast<C2DSnap*>(l);
  if (snap->GetSnapMode() == 1) AddPoint(0, snap->GetSnapPoint(), snap->IsHit());
  return 1;
}

// Without cumulative mode each pair of points makes one result and the list is then emptied. In
// cumulative mode the list keeps growing and each new point adds a segment to the shown distance.
// FALSE means the point was not taken; an accepted first point returns TRUE without a result.
BOOL C2DDistDlg::AddPoint(UINT, CPanPoint point, BOOL snapped) {
  // An empty list means a new measurement, so the old results go first. This also sets m_dDistance
  // to 0, the start value of the cumulative sum.
  if (m_points.empty()) Reset();
  if (!m_pAccess) return FALSE;
  // A point that hit nothing is accepted only while free points are switched on.
  if (!snapped && !Checked(IDC_SNAP_FREE)) return FALSE;
  m_points.emplace_back(point.x, point.y, 0);
  // Kept parallel to m_points: the same index belongs to the same point.
  m_pointFlags.push_back(snapped != 0);
  if (m_points.size() == 1) {
    DrawPointMarkers(ToClient(m_points[0]), 3, true);
    return TRUE;
  }
  const int docUnit = m_fileInfo.Insert.nUnits;
  auto calibrate = [&](double& distance, double& dx, double& dy, double& sum) {
    if (m_dCalibration != 0) {
      distance *= m_dCalibration;
      dx *= m_dCalibration;
      dy *= m_dCalibration;
      sum *= m_dCalibration;
    }
  };
  if (!m_bCumulative) {
    if (m_points.size() != 2) return TRUE;
    CPanPoint p0 = ToDocument(m_points[0]), p1 = ToDocument(m_points[1]);
    double dx = p1.x - p0.x, dy = p1.y - p0.y;
    // Points (0,0) and (3,4), with scale, unit conversion and calibration all neutral, give
    // distance 5, deltas 3 and 4 and sum 7.
    double distance = ToPageUnit(std::sqrt(dx * dx + dy * dy), docUnit);
    double ax = ToPageUnit(std::fabs(dx), docUnit), ay = ToPageUnit(std::fabs(dy), docUnit);
    double sum = ToPageUnit(std::fabs(dx) + std::fabs(dy), docUnit);
    calibrate(distance, ax, ay, sum);
    ShowResults(distance, ax, ay, sum);
    if (m_pView->IsMarkupMode() && m_bAddToMarkup) {
      PAN_MeasureDistanceRecord r;
      memset(&r, 0, sizeof r);
      r.p1[0] = m_points[0].x, r.p1[1] = m_points[0].y, r.p1[2] = m_points[0].z;
      r.p2[0] = m_points[1].x, r.p2[1] = m_points[1].y, r.p2[2] = m_points[1].z;
      r.snapped1 = m_pointFlags[0] ? 1 : 0;
      r.snapped2 = m_pointFlags[1] ? 1 : 0;
      r.deltaX = ax;
      r.deltaY = ay;
      r.zero = 0.0;
      r.distance = distance;
      r.unit = m_nUnit;
      // The record lives on the stack, so the view must be done with it before this block ends. A
      // posted message would arrive too late.
      m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, 4, reinterpret_cast<LPARAM>(&r));
    } else {
      // Keeps the pair for DrawFeedback, since m_points is emptied next.
      m_prevPoints = m_points;
    }
    m_points.clear();
    m_pointFlags.clear();
    RefreshView();
    return TRUE;
  }
  size_t n = m_points.size();
  CPanPoint a = ToDocument(m_points[n - 2]), b = ToDocument(m_points[n - 1]);
  double segment = ToPageUnit(std::hypot(b.x - a.x, b.y - a.y), m_pView->GetFileUnits(docUnit));
  // The stored distance already contains the calibration, so it is divided out before the raw
  // segment is added and applied again to the total. With calibration 2, a shown 10 and a new
  // segment of 3, 10 / 2 + 3 = 8 becomes 16.
  double distance = (m_dCalibration != 0 ? m_dDistance / m_dCalibration : m_dDistance) + segment;
  CPanPoint first = ToDocument(m_points.front()), last = ToDocument(m_points.back());
  // The deltas run from the first point to the last, not along the path. Going from (0,0) to
  // (10,0) and back gives distance 20 but deltas of 0.
  double ax = std::fabs(first.x - last.x), ay = std::fabs(first.y - last.y);
  // The sum is formed before ax and ay are converted; afterwards their values would go through the
  // conversion twice.
  double sum = ToPageUnit(ax + ay, docUnit);
  ax = ToPageUnit(ax, docUnit);
  ay = ToPageUnit(ay, docUnit);
  calibrate(distance, ax, ay, sum);
  ShowResults(distance, ax, ay, sum);
  // The whole path is still in m_points and is drawn from there, so no earlier figure may remain
  // beside it.
  m_prevPoints.clear();
  RefreshView();
  return TRUE;
}

// A right click adds a last point and closes the measurement. It returns false, leaving the click
// unused, when no measurement has begun or the point is not acceptable.
bool C2DDistDlg::OnRButtonDown(UINT mouseFlags, int x, int y) {
  if (!m_pView || m_points.empty()) return false;
  CPanPoint point(x, y, 0);
  BOOL snapped = FALSE;
  auto* snap = dynamic_cast<C2DSnap*>(m_pView->GetSnap2D());
  if (snap && snap->GetSnapMode() == 1) {
    // Snaps again at the click position, so the last point does not depend on an earlier mouse
    // move.
    C2DSnapSettings settings;
    GetSnapSettings(&settings);
    snap->Snap(&settings, CPoint(x, y));
    snapped = snap->IsHit();
    point = snap->GetSnapPoint();
  }
  if (!snapped && !Checked(IDC_SNAP_FREE)) return false;
  AddPoint(mouseFlags, point, snapped);
  if (m_pView->IsMarkupMode() && m_bAddToMarkup) return true;
  // A finished cumulative path moves to m_prevPoints and stays visible. The emptied list makes the
  // next point start a new measurement.
  m_prevPoints = m_points;
  m_points.clear();
  m_pointFlags.clear();
  return true;
}

BOOL C2DDistDlg::DrawFeedback() {
  if (!m_pAccess) return FALSE;
  auto join = [&](const std::vector<CPanPoint>& p) {
    // A single point has no segment to draw, so a marker shows it.
    if (p.size() == 1) DrawPointMarkers(ToClient(p[0]), 3, true);
    for (size_t i = 1; i < p.size(); ++i) DrawSegment(p[i], p[i - 1], 2, false, PS_SOLID, true);
  };
  if (m_bCumulative) join(m_points);
  else
    for (const auto& p : m_points) DrawPointMarkers(ToClient(p), 3, true);
  // When results go to the markup, AddPoint sends the pair to the view, and it is not drawn here
  // as well.
  if (!(m_pView && m_pView->IsMarkupMode() && m_bAddToMarkup))
    for (size_t i = 1; i < m_prevPoints.size(); ++i) DrawSegment(m_prevPoints[i], m_prevPoints[i - 1], 2, false, PS_SOLID, true);
  return TRUE;
}

void C2DDistDlg::ShowResults(double distance, double dx, double dy, double sum) {
  // The unrounded values are stored here. Unit changes and further cumulative segments start from
  // these members, not from the rounded text.
  m_dDistance = distance, m_dDeltaX = dx, m_dDeltaY = dy, m_dSum = sum;
  int digits = CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6);
  const std::pair<int, double> fields[] = {
      {IDC_DIST_VALUE, distance}, {IDC_DIST_DX, dx}, {IDC_DIST_DY, dy}, {IDC_DIST_SUM, sum}};
  for (const auto& [id, value] : fields) {
    CString text;
    FormatValue(value, text, digits);
    SetDlgItemText(id, text);
  }
  // Calibrate needs a positive distance to form a ratio and refuses to run without one, so the
  // button follows the same rule.
  if (CWnd* w = GetDlgItem(IDC_CALIBRATE)) w->EnableWindow(distance > 0);
}

// Clears the fields, the points and the stored results, then repaints so that drawn feedback
// disappears. The calibration is kept.
void C2DDistDlg::Reset() {
  for (int id : {IDC_DIST_VALUE, IDC_DIST_DX, IDC_DIST_DY, IDC_DIST_SUM}) SetDlgItemText(id, "");
  if (CWnd* w = GetDlgItem(IDC_CALIBRATE)) w->EnableWindow(FALSE);
  ClearPoints();
  m_dDistance = m_dDeltaX = m_dDeltaY = m_dSum = 0;
  if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
}

void C2DDistDlg::OnUnitChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_DIST_UNITS));
  if (!combo || combo->GetCurSel() < 0) return;
  int selected = int(combo->GetItemData(combo->GetCurSel()));
  uint16_t unit = uint16_t(m_pView ? m_pView->GetFileUnits(selected) : selected);
  if (unit != m_nUnit) {
    double values[4] = {m_dDistance, m_dDeltaX, m_dDeltaY, m_dSum};
    // The stored results are converted directly, with no need for the points. The calibration is a
    // plain ratio and stays valid in the new unit.
    for (double& v : values) CUnitUtils::ConvertUnits(v, short(m_nUnit), short(unit), FALSE, UnitFactor());
    m_nUnit = unit;
    ShowResults(values[0], values[1], values[2], values[3]);
  }
  SaveUnits(combo);
}

void C2DDistDlg::OnCumulative() {
  // Points gathered in one mode have no meaning in the other, so the measurement starts over.
  m_bCumulative = !m_bCumulative;
  Reset();
}

void C2DDistDlg::OnAddToMarkup() {
  m_bAddToMarkup = !m_bAddToMarkup;
  Reset();
}

void C2DDistDlg::SetSnapButtons(BOOL state) {
  UINT check = state ? BST_CHECKED : BST_UNCHECKED;
  CheckDlgButton(IDC_SNAP_END, check);
  CheckDlgButton(IDC_SNAP_MIDDLE, check);
  CheckDlgButton(IDC_SNAP_CENTER, check);
  if (m_nEcadKind == 0) {
    CheckDlgButton(IDC_SNAP_PIN, check);
    CheckDlgButton(IDC_SNAP_VIA, check);
    CheckDlgButton(IDC_SNAP_COMPINST, check);
  }
  CheckDlgButton(IDC_SNAP_FREE, check);
}

// For documents where snapping does not apply: hides the snap controls and closes the space they
// took.
BOOL C2DDistDlg::HideSnapModeGroup() {
  for (int id : kSnapButtons)
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  // Hidden buttons are still read through Checked(), so their states matter. With free points
  // alone switched on, AddPoint accepts points that hit nothing.
  for (int id : {IDC_SNAP_END, IDC_SNAP_MIDDLE, IDC_SNAP_CENTER, IDC_SNAP_PIN, IDC_SNAP_VIA, IDC_SNAP_COMPINST})
    CheckDlgButton(id, BST_UNCHECKED);
  CheckDlgButton(IDC_SNAP_FREE, BST_CHECKED);
  for (int id : {IDC_SNAP_ALLON, IDC_SNAP_ALLOFF})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  // Zeroed first, so that SaveState adds nothing to the saved height if the offset cannot be
  // determined.
  m_nGroupOffsetX = m_nGroupOffsetY = 0;
  int dx = 0, dy = 0;
  if (!GetPlacementOffset(GetDlgItem(IDC_SNAPMODE_GROUP), GetDlgItem(IDC_RESULT_GROUP), dx, dy)) return TRUE;
  m_nGroupOffsetY = dy;
  GetDlgItem(IDC_SNAPMODE_GROUP)->ShowWindow(SW_HIDE);
  // Each control that has to move up is named here. One added below the snap group must join this
  // list or it stays behind.
  MoveUpAndShrink({IDC_RESULT_GROUP, IDC_DIST_VALUE, IDC_DIST_SUM, IDC_DIST_DX, IDC_DIST_DY, IDC_DIST_UNITS, 62059, 62060,
                  62061, IDC_DIST_SUM_LABEL, IDC_ADD_TO_MARKUP, IDC_CUMULATIVE, IDC_CALIBRATE}, dy);
  return TRUE;
}

void C2DDistDlg::OnCalibrate() {
  if (!Calibrate() || !(m_dCalibration > 0.00001)) return;
  // Reached only after the dialog was confirmed and with a usable factor, so a cancelled dialog
  // leaves the stored value alone.
  WriteProfileReal2D("Calibrate", m_fileInfo.szDesc, m_dCalibration);
}

bool C2DDistDlg::Calibrate() {
  double k = m_dCalibration == 0 ? 1.0 : m_dCalibration;
  if (!(m_dDistance > 0)) return false;
  CDistCalibrate dlg(0, this, m_dDistance, k, m_nUnit);
  if (dlg.DoModal() != IDOK) return false;
  // In this mode the dialog's factor is relative to the shown distance, which already includes k,
  // so the two multiply. With k = 2, a shown 10 and target 15, g is 1.5 and k becomes 3.
  if (dlg.IsCalibrateToMode()) {
    double g = dlg.GetFactor();
    if (!(g * k < 0.00001) && g != 1) {
      ApplyFactor(g);
      k *= g;
    }
  } else {
    // Here the entered factor is absolute and replaces k, so the shown values change by g / k.
    // With k = 2 and an entered 3, a shown 10 becomes 15.
    double g = dlg.GetFactorValue();
    // A factor that is too small, or NaN, falls back to k, and nothing changes.
    if (!(g > 0.00001)) g = k;
    if (g != k && k != 0) ApplyFactor(g / k);
    k = g;
  }
  m_dCalibration = k;
  return true;
}

// Scales the stored results and the edit fields by the same factor to keep them in step. A factor
// of 0 leaves the stored results unchanged.
void C2DDistDlg::ApplyFactor(double g) {
  if (g != 0) {
    m_dDistance *= g;
    m_dDeltaX *= g;
    m_dDeltaY *= g;
    m_dSum *= g;
  }
  for (int id : {IDC_DIST_VALUE, IDC_DIST_DX, IDC_DIST_DY, IDC_DIST_SUM})
    ApplyFactorToEdit(static_cast<CEdit*>(GetDlgItem(id)), g);
}

void C2DDistDlg::OnDestroy() {
  // Runs before the base class handler, while the window and its controls still exist to be read.
  SaveState();
  C2DMeasureDlg::OnDestroy();
}

void C2DDistDlg::SaveState() {
  if (m_pView) {
    int cumulative = m_bCumulative ? 1 : 0;
    WriteProfileIntList(kSettings, "DISTDLGSETTINGS", &cumulative, 1);
    if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
    m_pView->PostToView(WM_NYX_END2DMEASURE, 2, 0);
    bool plain = Plain2D(m_pView, m_fileInfo);
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (GetSafeHwnd() && GetWindowPlacement(&p)) {
      // Adds back the height that HideSnapModeGroup removed, so the full layout is stored. With an
      // offset of 75, a bottom of 185 is saved as 260. Without this the page would shrink further
      // each time it is opened.
      if (!plain) p.rcNormalPosition.bottom += m_nGroupOffsetY;
      CProfileUtils::WriteProfileWindowPlacement(kPositions, "MESUREDISTANCEPOSITION", &p);
    }
    // For other documents the button states were forced by HideSnapModeGroup, and saving them
    // would overwrite the user's own choice.
    if (plain) {
      int states[7];
      for (int i = 0; i < 7; ++i) states[i] = Checked(kSnapButtons[i]) ? 1 : 0;
      WriteProfileIntList(kSettings, "MESUREDISTANCESETTING", states, 7);
    }
  }
  DeleteSnapButtonImages();
  SaveUnits(static_cast<CComboBox*>(GetDlgItem(IDC_DIST_UNITS)));
}
