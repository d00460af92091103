// The angle page: its template, set-up from the profile, the angle by three
// points or between two lines, the unit, the feedback drawing and the markup
// record of each finished angle.
#include "AngleDlg2D.h"

#include <afxrescode.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include "ArcInfo.h"
#include "EntityAccess.h"
#include "Measure2DMessages.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/panview.h"

// Turns picks in a 2D view into an angle, either from three points or from two lines, and shows,
// draws or hands it on as a markup record. Snap results arrive at OnSnap2D, which feeds AddPoint
// or AddLine; these gather picks until a measurement is complete, then call ShowAngle and either
// send a record to the view or keep the geometry for DrawFeedback. m_nSnapMode (0 points, 1 lines)
// chooses the path for queries, drawing and layout alike, so it must be settled before the layout
// and the snap provider are made. Reset drops picks and result whenever the mode, the page or the
// markup choice changes.
IMPLEMENT_DYNAMIC(C2DAngleDlg, C2DMeasureDlg)

using namespace PanVec;

namespace {

constexpr char kSettings[] = "ECADDLGSETTING";
constexpr char kPositions[] = "ECADDIALOGPOSITION";
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.0174532925199433;

// The bound buttons: the seven snap buttons and the line toggle.
const int kBoundButtons[8] = {1013, 1017, 1012, 1014, 1010, 1009, 1011, IDC_ANGLE_SNAP_LINE};
// Builds the page's two dialog templates in memory, once per process. The compact one has the same
// controls but is 120 units lower (205 becomes 85), so controls placed further down fit only after
// HideSnapModeGroup has moved them up.
void RegisterTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::pair<UINT, const char*> strings[] = {{IDS_UNIT_ANGLE_RADIANS, "IDS_UNIT_ANGLE_RADIANS"},
                                                   {IDS_UNIT_ANGLE_DEGREES, "IDS_UNIT_ANGLE_DEGREES"}};
  for (const auto& [id, key] : strings) {
    CString known;
    if (!known.LoadString(id)) AfxRegisterString(id, key);
  }
  const DWORD push = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  CDialogTemplateDesc d;
  d.caption = "D_ECADVIEW_MEASUREANGLE_CAPTION";
  d.dwStyle = WS_CHILD;
  d.cx = 330;
  d.cy = 205;
  d.items = {
      {"Button", "D_ECADVIEW_MEASUREANGLE_STATIC_2DMEASURE_AREADEFINITION", IDC_ANGLE_DEFINITION_GROUP, BS_GROUPBOX, 5,
       5, 320, 45},
      {"Button", "D_ECADVIEW_MEASUREANGLE_RADIO_VERTEX_ANGLE", IDC_ANGLE_BY_POINTS, radio | WS_GROUP, 15, 22, 145, 20},
      {"Button", "D_ECADVIEW_MEASUREANGLE_RADIO_2LINES", IDC_ANGLE_BY_LINES, radio, 170, 22, 145, 20},
      {"Button", "D_ECADVIEW_MEASUREANGLE_STATIC_2DMEASURE_SNAPMODE", IDC_ANGLE_SNAPMODE_GROUP, BS_GROUPBOX, 5, 55,
       320, 70},
      {"Button", "", 1009, push, 15, 77, 30, 26},
      {"Button", "", 1010, push, 50, 77, 30, 26},
      {"Button", "", 1011, push, 85, 77, 30, 26},
      {"Button", "", 1012, push, 120, 77, 30, 26},
      {"Button", "", 1013, push, 155, 77, 30, 26},
      {"Button", "", 1014, push, 190, 77, 30, 26},
      {"Button", "", 1017, push, 225, 77, 30, 26},
      {"Button", "D_ECADVIEW_MEASUREANGLE_BTN_ALLON", 1068, BS_PUSHBUTTON | WS_TABSTOP, 262, 70, 56, 22},
      {"Button", "D_ECADVIEW_MEASUREANGLE_BTN_ALLOFF", 1069, BS_PUSHBUTTON | WS_TABSTOP, 262, 96, 56, 22},
      {"Button", "D_ECADVIEW_MEASUREANGLE_CKB_SNAPLINE", IDC_ANGLE_SNAP_LINE, BS_AUTOCHECKBOX | BS_PUSHLIKE, 15, 77,
       60, 26},
      {"Static", "D_ECADVIEW_MEASUREANGLE_STATIC_SEL_LINES", IDC_ANGLE_SELECT_LINES, 0, 15, 80, 240, 36},
      {"Button", "D_ECADVIEW_MEASUREANGLE_STATIC_2DMEASURE_ANGLE", IDC_ANGLE_RESULT_GROUP, BS_GROUPBOX, 5, 130, 320,
       50},
      {"Edit", "", IDC_ANGLE_VALUE, ES_READONLY | WS_BORDER, 15, 150, 195, 20},
      {"Static", "", 62069, 0, 214, 152, 4, 18},
      {"ComboBox", "", IDC_ANGLE_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 220, 148, 95, 120},
      {"Button", "D_ADD_DIMENSION", IDC_ANGLE_ADD_DIMENSION, BS_AUTOCHECKBOX, 15, 182, 200, 20},
  };
  AfxRegisterDialogTemplate(IDD_2DANGLE, d);
  d.cy -= 120;
  AfxRegisterDialogTemplate(IDD_2DANGLE_COMPACT, d);
}

// Decides between the full and the compact form. A null view counts as not plain and therefore
// gets the compact one. OnInitDialog and SaveState both ask this, and must get the same answer for
// the saved placement to be right.
bool Plain2D(IPanConvertView* view, const PAN_CtlFileInfo& info) {
  return view && !view->Is3DView() && !(info.dwHints & 0x2) && !(info.dwHints & 0x40000);
}

void Show(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Compares by distance, z included, with an absolute tolerance in world units that does not scale
// with the drawing.
bool AlmostEqual(const CPanPoint& a, const CPanPoint& b, double tolerance = 1e-9) {
  CPanPoint d = Sub(a, b);
  return std::sqrt(Dot(d, d)) <= tolerance;
}

// Into a field of a packed record (which may lie off its alignment).
void Store(double* out, const CPanPoint& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  memcpy(out, xyz, sizeof xyz);
}

// Works on its own copy, so the caller's vector keeps its length. DrawFeedback relies on that: it
// still needs the full arms for the bisector after taking their directions.
CPanPoint Unit(CPanPoint v) {
  Normalize(v);
  return v;
}

}  // namespace

// 5373 is the id of the sheet's reset button (IDC_MEASURE_SHEET_RESET), so a reset command routed
// to this page ends up in the page's own handler.
BEGIN_MESSAGE_MAP(C2DAngleDlg, C2DMeasureDlg)
  ON_COMMAND(5373, &C2DAngleDlg::OnResetCommand)
  ON_WM_DESTROY()
  ON_CBN_SELCHANGE(IDC_ANGLE_UNITS, &C2DAngleDlg::OnUnitsChanged)
  ON_BN_CLICKED(IDC_ANGLE_ADD_DIMENSION, &C2DAngleDlg::OnAddDimension)
  ON_BN_CLICKED(IDC_ANGLE_BY_LINES, &C2DAngleDlg::OnDefinitionChanged)
  ON_BN_CLICKED(IDC_ANGLE_BY_POINTS, &C2DAngleDlg::OnDefinitionChanged)
  ON_MESSAGE(WM_NYX_SNAP2D, &C2DAngleDlg::OnSnap2D)
  ON_BN_CLICKED(1069, &C2DAngleDlg::OnAllSnapsOff)
  ON_BN_CLICKED(1068, &C2DAngleDlg::OnAllSnapsOn)
END_MESSAGE_MAP()

C2DAngleDlg::C2DAngleDlg(CWnd* parent, IPanConvertView* view) : C2DMeasureDlg(IDD_2DANGLE, parent, view) {
  // Registered here so that the templates exist by the time CreatePage makes the window from one
  // of them.
  RegisterTemplate();
  m_nLineToggleId = IDC_ANGLE_SNAP_LINE;
  // Owned by the page and deleted in the destructor; RestoreSettings and SaveState use the same
  // object, so the registrations made on opening also serve the saving.
  m_pSettings = new CSettingUtils;
}

C2DAngleDlg::~C2DAngleDlg() { delete m_pSettings; }

BOOL C2DAngleDlg::CreatePage(CWnd* parent) { return CDialog::Create(IDD_2DANGLE, parent); }


void C2DAngleDlg::DoDataExchange(CDataExchange* pDX) {
  C2DMeasureDlg::DoDataExchange(pDX);
  // The position in kBoundButtons decides which element of m_buttons a control is bound to, so the
  // order of that table matters.
  for (int i = 0; i < 8; ++i) DDX_Control(pDX, kBoundButtons[i], m_buttons[i]);
  DDX_CBIndex(pDX, IDC_ANGLE_UNITS, m_nUnit);
  DDX_Text(pDX, IDC_ANGLE_VALUE, m_dAngle);
}

// The controls have to be registered before the restore call, which is given only the page and the
// profile names.
void C2DAngleDlg::RestoreSettings() {
  m_pSettings->RegisterIntValue(IDC_ANGLE_BY_POINTS, 0);
  m_pSettings->RegisterIntValue(IDC_ANGLE_BY_LINES, 1);
  m_pSettings->RegisterIntValue(IDC_ANGLE_UNITS, 0);
  m_pSettings->RestoreFormProfile(this, kSettings, "ANGLEDLGSETTINGS");
}

BOOL C2DAngleDlg::OnInitDialog() {
  C2DMeasureDlg::OnInitDialog();
  bool compact = !Plain2D(m_pView, m_fileInfo);
  CDialogTranslate::TranslateDlg(this, compact ? IDD_2DANGLE_COMPACT : IDD_2DANGLE, 0);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (CProfileUtils::GetProfileWindowPlacement(kPositions, "MESUREANGLEPOSITION", &placement))
    SetWindowPlacement(&placement);
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_ANGLE_UNITS));
  // The combo has to be filled before RestoreSettings, or there would be no entry for a saved unit
  // to select. The count check keeps entries from being added twice.
  if (units && units->GetCount() == 0) CUnitUtils::FillAngleUnitsCombo(units, 1);
  RestoreSettings();
  OnUnitsChanged();
  SetSnapButtons(TRUE);
  SetUpSnapButtons();
  SetDlgItemText(IDC_ANGLE_VALUE, "");
  Show(this, IDC_ANGLE_ADD_DIMENSION, false);
  int states[20];
  // Every entry starts as on, so any that the profile read leaves untouched counts as a pressed
  // button.
  for (int& s : states) s = 1;
  ReadProfileIntList(kSettings, "MESUREANGLESETTING", states, 20);
  ApplySnapButtons(states);
  // Line mode needs its radio button alone to be checked; both or neither checked falls back to
  // three points.
  m_nSnapMode = Checked(IDC_ANGLE_BY_LINES) && !Checked(IDC_ANGLE_BY_POINTS) ? 1 : 0;
  UpdateModeLayout();
  // On these boards UpdateModeLayout hides the pin, via and component buttons, so the remaining
  // ones are shifted within the group.
  if (m_bEcad && m_nEcadKind != 0 && m_nSnapMode == 0) {
    for (int id : {1009, 1010, 1011}) MoveBy(GetDlgItem(id), -40, 0);
    MoveBy(GetDlgItem(1017), 40, 0);
  }
  // The compact form offers no choice of definition, so three points is forced whatever the
  // profile restored. This must precede OnDefinitionChanged, which reads the radio buttons.
  if (compact) {
    CheckDlgButton(IDC_ANGLE_BY_LINES, BST_UNCHECKED);
    CheckDlgButton(IDC_ANGLE_BY_POINTS, BST_CHECKED);
  }
  OnDefinitionChanged();
  // Has to come after OnDefinitionChanged, because UpdateModeLayout shows the snap buttons again
  // in point mode.
  if (compact) HideSnapModeGroup();
  return TRUE;
}

BOOL C2DAngleDlg::OnSetActive() {
  // 2 is the angle page's index (kAngle in the sheet); SaveState passes the same number when it
  // reports the end of the measurement.
  if (m_pView) m_pView->StartEcadMeasurement(2);
  return TRUE;
}

// Leaving the page drops half-finished picks along with the result, so coming back starts a new
// measurement.
BOOL C2DAngleDlg::OnKillActive() {
  Reset();
  return TRUE;
}

// ---- picking -----------------------------------------------------------------------------

LRESULT C2DAngleDlg::OnSnap2D(WPARAM, LPARAM l) {
  if (!l) return 0;
  auto* snap = reinterpret_cast<C2DSnap*>(l);
  if (snap->GetSnapMode() == 1) {
    AddPoint(0, snap->GetSnapPoint(), snap->IsHit());
  } else if (snap->GetSnapMode() == 2) {
    IPan2DGeometryPtr g = snap->GetHitGeometry();
    if (g && (g->GetType() & IPan2DGeometry::PAN_GEOM_LINE) && Checked(IDC_ANGLE_SNAP_LINE))
      AddLine(g->GetStartPoint(), g->GetEndPoint(), snap->GetSnapPoint());
  }
  return 1;
}

// Collects the first arm's point, the vertex and the second arm's point, in that order, and
// finishes on the third. Returns FALSE for a point it did not take, which leaves the earlier ones
// in place so the user can try again.
BOOL C2DAngleDlg::AddPoint(UINT, CPanPoint point, BOOL snapped) {
  // The previous result stays visible until the next measurement's first click, which clears it
  // here.
  if (m_points.empty()) Reset();
  // A click that hit nothing counts only while the free-point button (1017) is on.
  if (!snapped && !Checked(1017)) return FALSE;
  // z is dropped, so the angle is measured in the drawing plane.
  m_points.emplace_back(point.x, point.y, 0);
  m_pointFlags.push_back(snapped != 0);
  size_t n = m_points.size();
  // Two equal points would leave an arm without a direction, or make both arms the same. Only the
  // newest point is removed again.
  bool coincident = (n == 2 && AlmostEqual(m_points[1], m_points[0])) ||
                    (n == 3 && (AlmostEqual(m_points[2], m_points[0]) || AlmostEqual(m_points[2], m_points[1])));
  if (coincident) {
    m_points.pop_back();
    ::MessageBeep(UINT(-1));
    ::MessageBoxA(GetSafeHwnd(), CTranslationUtils::sTranslate("IDS_MSG_CHOOSE_DIFF_POINT"), "", MB_OK);
    return FALSE;
  }
  if (n < 3) {
    if (m_pAccess) DrawPointMarkers(ToClient(m_points.back()), 3, true);
    return TRUE;
  }
  const CPanPoint &p0 = m_points[0], &p1 = m_points[1], &p2 = m_points[2];
  // Both arms point away from the vertex. With p0 (1,0), p1 (0,0) and p2 (0,1), u is (1,0) and v
  // is (0,1); their dot product is 0 and the arc cosine gives pi/2, shown as 90 degrees.
  CPanPoint u = Unit(Sub(p0, p1)), v = Unit(Sub(p2, p1));
  // Rounding can push the cosine of a straight angle just past -1: clamp
  // it, so that such an angle shows 180 degrees.
  double k = std::clamp(Dot(u, v), -1.0, 1.0);
  // Must run before the record is filled, since it sets m_dAngle in the unit on display and the
  // record carries that value together with m_nUnit.
  ShowAngle(std::acos(k));
  if (m_pView && m_pView->IsMarkupMode() && m_bMarkupEntityMode) {
    PAN_MeasureAngleRecord r{};
    r.kind = 100;
    Store(r.first, p0);
    Store(r.vertex, p1);
    Store(r.second, p2);
    Store(r.centre, p1);
    CPanPoint normal = Cross(u, v);
    // The arms of a straight angle have a zero cross product, which gives no plane; the z axis
    // stands in.
    Store(r.normal, AlmostEqual(normal, CPanPoint()) ? CPanPoint(0, 0, 1) : normal);
    r.angle = m_dAngle;
    r.unit = uint16_t(m_nUnit);
    // The record lives on this stack frame, so the receiver must be finished with it, or have
    // copied it, before the call returns.
    m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_ANGLE, reinterpret_cast<LPARAM>(&r));
  } else {
    // Without a markup record the page draws the finished angle itself: DrawFeedback reads this
    // copy once m_points is empty.
    m_prevPoints = m_points;
  }
  m_points.clear();
  m_pointFlags.clear();
  RefreshView();
  return TRUE;
}

void C2DAngleDlg::AddLine(const CPanPoint& start, const CPanPoint& end, const CPanPoint& picked) {
  if (m_lines.empty()) Reset();
  // Each line takes three entries, its start, its end and the picked position, so the size here is
  // 3 after the first line and 6 after the second.
  m_lines.insert(m_lines.end(), {start, end, picked});
  if (m_lines.size() == 3) {
    DrawSegment(start, end, 2, false, PS_SOLID, true);
    return;
  }
  if (m_lines.size() != 6) return;
  const CPanPoint a1 = m_lines[0], a2 = m_lines[1], q1 = m_lines[2];
  const CPanPoint b1 = m_lines[3], b2 = m_lines[4], q2 = m_lines[5];
  CPanPoint x;
  if (!IntersectLines(a1, a2, b1, b2, x)) {
    ::MessageBeep(UINT(-1));
    ::MessageBoxA(GetSafeHwnd(), CTranslationUtils::sTranslate("IDS_MSG_LINES_PARALLEL"), "", MB_OK);
    // Parallel lines have no vertex. Cutting back to three entries keeps the first line, and the
    // next pick replaces the second.
    m_lines.resize(3);
    return;
  }
  m_lines.push_back(x);
  CPanPoint arm1, arm2;
  ChooseFartherPoint(a1, a2, x, q1, arm1);
  ChooseFartherPoint(b1, b2, x, q2, arm2);
  // The arc's ends lie halfway along each arm. With the lines crossing at (0,0) and arms ending at
  // (4,0) and (0,4), s is (2,0) and e is (0,2).
  CPanPoint s = Scale(Add(x, arm1), 0.5), e = Scale(Add(x, arm2), 0.5);
  // An end that coincides with the crossing would give the arc no direction, so the arm's own end
  // is used instead.
  if (AlmostEqual(s, x)) s = arm1;
  if (AlmostEqual(e, x)) e = arm2;
  CArcInfo arc(s, x, e);
  // Mode 1 goes with a middle point that is the vertex; DrawFeedback uses mode 0 where the middle
  // point lies on the arc.
  arc.FillInInfo(1);
  ShowAngle(arc.GetSweepAngle());
  if (m_pView && m_pView->IsMarkupMode() && m_bMarkupEntityMode) {
    PAN_MeasureAngleRecord r{};
    r.kind = 101;
    Store(r.first, s);
    Store(r.vertex, x);
    Store(r.second, e);
    Store(r.centre, arc.GetCenter());
    CPanPoint normal = arc.GetNormalVector();
    Store(r.normal, AlmostEqual(normal, CPanPoint()) ? CPanPoint(0, 0, 1) : normal);
    r.angle = m_dAngle;
    r.unit = uint16_t(m_nUnit);
    m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_ANGLE, reinterpret_cast<LPARAM>(&r));
  } else {
    // DrawFeedback reads these by position: vertex, arc start, arc end, then the two arm ends.
    m_arcPoints = {x, s, e, arm1, arm2};
  }
  m_lines.clear();
  RefreshView();
}

// Takes radians whatever the unit. The unit is recognised by comparing the selected text with the
// loaded degrees string, so both must come from the same language. Without a selection neither
// m_dAngle nor the field changes.
void C2DAngleDlg::ShowAngle(double radians) {
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_ANGLE_UNITS));
  if (!units || units->GetCurSel() < 0) return;
  CString selected;
  units->GetLBText(units->GetCurSel(), selected);
  CTraString degrees;
  degrees.LoadString(IDS_UNIT_ANGLE_DEGREES);
  m_dAngle = selected == degrees ? radians * kDegreesPerRadian : radians;
  CString text;
  FormatValue(m_dAngle, text, CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6));
  SetDlgItemText(IDC_ANGLE_VALUE, text);
}

// Converts the shown value instead of measuring again, since the picks are already gone. Item data
// 1 means degrees: switching to it turns 1.570796 into about 90, and switching back reverses this.
void C2DAngleDlg::OnUnitsChanged() {
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_ANGLE_UNITS));
  if (!units || units->GetCurSel() < 0) return;
  int code = int(units->GetItemData(units->GetCurSel()));
  // Without this check, choosing the same unit again would convert the value a second time.
  if (code == m_nUnit) return;
  m_nUnit = code;
  // Reset leaves the angle at 0, so with no result only the new unit is remembered and the field
  // stays empty.
  if (m_dAngle == 0) return;
  int length = units ? int(SendDlgItemMessage(IDC_ANGLE_VALUE, EM_LINELENGTH, 0, 0)) : 0;
  if (length < 1 || length > 259) return;
  m_dAngle *= code == 1 ? kDegreesPerRadian : kRadiansPerDegree;
  CString text;
  FormatValue(m_dAngle, text, CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6));
  SetDlgItemText(IDC_ANGLE_VALUE, text);
}

// The reset keeps a measurement begun under one setting from being finished under the other.
void C2DAngleDlg::OnAddDimension() {
  m_bMarkupEntityMode = !m_bMarkupEntityMode;
  Reset();
}

BOOL C2DAngleDlg::GetSnapSettings(C2DSnapSettings* s) {
  if (!s) return FALSE;
  *s = C2DSnapSettings{};
  if (m_nSnapMode == 0) {
    if (Checked(1011)) s->hitMode |= IVec2DSnap::PAN_SNAP_CENTER;
    if (Checked(1009)) s->hitMode |= IVec2DSnap::PAN_SNAP_END;
    if (Checked(1010)) s->hitMode |= IVec2DSnap::PAN_SNAP_MIDDLE;
    s->geometryFilter = IPan2DGeometry::PAN_GEOM_POINT | IPan2DGeometry::PAN_GEOM_POLYPOLYGON |
                        IPan2DGeometry::PAN_GEOM_POLY | IPan2DGeometry::PAN_GEOM_ARC |
                        IPan2DGeometry::PAN_GEOM_TEXTBBOX | IPan2DGeometry::PAN_GEOM_LINE |
                        IPan2DGeometry::PAN_GEOM_RECTANGLE;
    s->freePoint = Checked(1017) ? 1 : 0;
    if (m_nEcadKind == 0) {
      bool comp = Checked(1014), pin = Checked(1012), via = Checked(1013);
      if (comp) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_COMPINST);
      if (pin) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_PIN);
      if (via) s->acceptedTypes.push_back(ECAD_ENTITY_TYPE_VIA);
      // Component, pin and via hits need this extra hit kind; acceptedTypes alone only names the
      // types. With no snap button on, hitMode stays 0 and only free points remain.
      if (comp || pin || via) s->hitMode |= IVec2DSnap::PAN_SNAP_DEFAULT;
    }
  } else {
    s->hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
    s->geometryFilter = Checked(IDC_ANGLE_SNAP_LINE) ? IPan2DGeometry::PAN_GEOM_POLY | IPan2DGeometry::PAN_GEOM_LINE |
                                                           IPan2DGeometry::PAN_GEOM_RECTANGLE
                                                     : 0;
    s->freePoint = 0;
    // Polygons and rectangles pass the filter above but are reduced to their nearest segment,
    // which is what lets OnSnap2D accept them as lines.
    s->segmentKinds = IPan2DGeometry::PAN_GEOM_LINE;
  }
  s->closedShapesOnly = 0;
  return TRUE;
}

// Redraws from the stored picks, so it can be repeated on any repaint. In line mode a finished
// angle takes precedence over a first line; AddLine's reset clears the former before a new line is
// stored.
BOOL C2DAngleDlg::DrawFeedback() {
  if (!m_pAccess) return FALSE;
  bool markup = m_pView && m_pView->IsMarkupMode() && m_bMarkupEntityMode;
  if (m_nSnapMode == 0) {
    for (const CPanPoint& p : m_points) DrawPointMarkers(ToClient(p), 3, true);
    if (!markup && m_prevPoints.size() == 3) {
      const CPanPoint &p0 = m_prevPoints[0], &p1 = m_prevPoints[1], &p2 = m_prevPoints[2];
      DrawSegment(p0, p1, 2, false, PS_SOLID, true);
      DrawSegment(p1, p2, 2, false, PS_SOLID, true);
      CPanPoint d0 = Sub(p0, p1), d2 = Sub(p2, p1);
      // Half the shorter arm, so the arc stays within both: arms of 4 and 6 give a radius of 2.
      double r = std::min(std::sqrt(Dot(d0, d0)), std::sqrt(Dot(d2, d2))) / 2;
      CPanPoint s = Add(p1, Scale(Unit(d0), r)), e = Add(p1, Scale(Unit(d2), r));
      CPanPoint bisector = Add(d0, d2);
      // Opposite arms add up to nothing, or to a vector along one of them, and so cannot show the
      // side of the arc. For d0 (2,0) and d2 (-2,0) the perpendicular (0,2) is used.
      if (Cross(d0, d2) == CPanPoint(0, 0, 0)) bisector = CPanPoint(-d0.y, d0.x, 0);  // a straight angle
      CPanPoint m = Add(p1, Scale(Unit(bisector), r));
      CArcInfo arc(s, m, e);
      if (arc.FillInInfo(0)) DrawArcConstruction(arc.GetArcPoints(), arc.GetCenter(), 2, false);
    }
  } else if (m_arcPoints.size() == 5) {
    const CPanPoint &x = m_arcPoints[0], &s = m_arcPoints[1], &e = m_arcPoints[2];
    CArcInfo arc(s, x, e);
    if (arc.FillInInfo(1)) DrawArcConstruction(arc.GetArcPoints(), arc.GetCenter(), 2, false);
    DrawSegment(m_arcPoints[3], x, 2, false, PS_SOLID, true);
    DrawSegment(x, m_arcPoints[4], 2, false, PS_SOLID, true);
  } else if (m_lines.size() == 3) {
    DrawSegment(m_lines[0], m_lines[1], 2, false, PS_SOLID, true);
  }
  return TRUE;
}

// Guards the window handle and the entity access, so it also works while either is absent. The
// repaint removes the feedback drawn in the engine window.
void C2DAngleDlg::Reset() {
  if (GetSafeHwnd()) SetDlgItemText(IDC_ANGLE_VALUE, "");
  ClearPoints();
  m_lines.clear();
  m_arcPoints.clear();
  m_dAngle = 0;
  if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
}

// ---- layout ------------------------------------------------------------------------------

void C2DAngleDlg::OnDefinitionChanged() {
  if (Checked(IDC_ANGLE_BY_POINTS)) m_nSnapMode = 0;
  else if (Checked(IDC_ANGLE_BY_LINES)) m_nSnapMode = 1;
  // The mode must be set first: the layout depends on it, and the snap provider is made anew for
  // the chosen way of picking.
  UpdateModeLayout();
  CreateSnapProvider();
}

void C2DAngleDlg::UpdateModeLayout() {
  Reset();
  bool points = m_nSnapMode == 0;
  Show(this, 1068, points);
  Show(this, 1069, points);
  Show(this, IDC_ANGLE_SELECT_LINES, !points);
  for (int id : {1009, 1010, 1011, 1017}) Show(this, id, points);
  for (int id : {1012, 1013, 1014}) Show(this, id, points && m_nEcadKind == 0);
  // Kept checked although hidden, because GetSnapSettings and OnSnap2D both read it; unchecked,
  // line mode would ask for no geometry and ignore every line.
  CheckDlgButton(IDC_ANGLE_SNAP_LINE, BST_CHECKED);
  Show(this, IDC_ANGLE_SNAP_LINE, false);
}

BOOL C2DAngleDlg::HideSnapModeGroup() {
  for (int id : {1009, 1010, 1011, 1012, 1013, 1014, 1017}) Show(this, id, false);
  Show(this, IDC_ANGLE_SNAP_LINE, false);
  for (int id : {1009, 1010, 1011, 1012, 1013, 1014}) CheckDlgButton(id, BST_UNCHECKED);
  // With all snap kinds off, free points are the only ones AddPoint can still accept.
  CheckDlgButton(1017, BST_CHECKED);
  for (int id : {1069, 1068, IDC_ANGLE_BY_LINES, IDC_ANGLE_BY_POINTS, IDC_ANGLE_SNAPMODE_GROUP,
                 IDC_ANGLE_DEFINITION_GROUP})
    Show(this, id, false);
  int dx = 0, dy = 0;
  if (!GetPlacementOffset(GetDlgItem(IDC_ANGLE_DEFINITION_GROUP), GetDlgItem(IDC_ANGLE_RESULT_GROUP), dx, dy))
    return TRUE;
  m_nGroupOffsetX = dx;
  m_nGroupOffsetY = dy;
  // Closes the gap left by the hidden groups. In the template the result group starts at 130 and
  // the definition group at 5, a shift of 125 dialog units, which brings it inside the compact
  // height.
  MoveUpAndShrink({IDC_ANGLE_RESULT_GROUP, IDC_ANGLE_VALUE, 62069, IDC_ANGLE_UNITS, IDC_ANGLE_ADD_DIMENSION}, dy);
  return TRUE;
}

// ---- closing -----------------------------------------------------------------------------

void C2DAngleDlg::OnDestroy() {
  // Saving comes before the base class's handling, while the controls can still be read.
  SaveState();
  C2DMeasureDlg::OnDestroy();
}

void C2DAngleDlg::SaveState() {
  if (m_pView) {
    if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
    m_pSettings->SaveInProfile(this, kSettings, "ANGLEDLGSETTINGS");
    m_pView->PostToView(WM_NYX_END2DMEASURE, 2, 0);
    bool plain = Plain2D(m_pView, m_fileInfo);
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (GetSafeHwnd() && GetWindowPlacement(&p)) {
      // HideSnapModeGroup shrank the compact form by this offset; adding it back stores the full
      // height, so a later full form does not open too small.
      if (!plain) p.rcNormalPosition.bottom += m_nGroupOffsetY;
      CProfileUtils::WriteProfileWindowPlacement(kPositions, "MESUREANGLEPOSITION", &p);
    }
    // The compact form forces its button states, so saving them would overwrite the user's own
    // choice.
    if (plain) {
      int states[8];
      ReadSnapButtons(states);
      WriteProfileIntList(kSettings, "MESUREANGLESETTING", states, 8);
    }
  }
  DeleteSnapButtonImages();
}
