// The area page: its template, set-up from the profile, vertex and shape
// picking, area and perimeter with calibration, scale and units, the net
// area, the feedback drawing and the markup records.
#include "AreaDlg2D.h"

#include <afxrescode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include "EntityAccess.h"
#include "Measure2DMessages.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/panview.h"

IMPLEMENT_DYNAMIC(C2DAreaDlg, C2DMeasureDlg)

namespace {

constexpr char kSettings[] = "ECADDLGSETTING";
constexpr char kPositions[] = "ECADDIALOGPOSITION";
constexpr char kFormKey[] = "ARCDLGSETTINGS";  // the key the stored settings have always used

// The bound buttons: the seven snap buttons, then the three shape toggles.
const int kBoundButtons[10] = {1013, 1017, 1012, 1014, 1010, 1009, 1011, 1114, 1115, 1116};
// The toggles in the order of the stored list.
const int kStoredToggles[10] = {1009, 1010, 1011, 1012, 1013, 1014, 1017, 1114, 1115, 1116};
// Registers both forms from one description, once, however many pages are built. The constructor
// calls it because CreatePage needs IDD_2DAREA to be registered.
void RegisterTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  const DWORD push = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  CDialogTemplateDesc d;
  d.caption = "D_ECADVIEW_MEASUREAREA_CAPTION";
  d.dwStyle = WS_CHILD;
  d.cx = 330;
  d.cy = 300;
  d.items = {
      {"Button", "D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_AREADEFINITION", IDC_AREA_DEFINITION_GROUP, BS_GROUPBOX, 5,
       5, 320, 45},
      {"Button", "D_ECADVIEW_MEASUREAREA_RADIO_VERTEX_AREA", IDC_AREA_BY_VERTEX, radio | WS_GROUP, 15, 22, 145, 20},
      {"Button", "D_ECADVIEW_MEASUREAREA_RADIO_SHAPE", IDC_AREA_BY_SHAPE, radio, 170, 22, 145, 20},
      {"Button", "D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_SNAPMODE", IDC_AREA_SNAPMODE_GROUP, BS_GROUPBOX, 5, 55, 320,
       70},
      {"Button", "", 1009, push, 15, 77, 30, 26},
      {"Button", "", 1010, push, 50, 77, 30, 26},
      {"Button", "", 1011, push, 85, 77, 30, 26},
      {"Button", "", 1012, push, 120, 77, 30, 26},
      {"Button", "", 1013, push, 155, 77, 30, 26},
      {"Button", "", 1014, push, 190, 77, 30, 26},
      {"Button", "", 1017, push, 225, 77, 30, 26},
      {"Button", "D_ECADVIEW_MEASUREAREA_BTN_ALLON", 1068, BS_PUSHBUTTON | WS_TABSTOP, 262, 70, 56, 22},
      {"Button", "D_ECADVIEW_MEASUREAREA_BTN_ALLOFF", 1069, BS_PUSHBUTTON | WS_TABSTOP, 262, 96, 56, 22},
      {"Static", "D_ECADVIEW_MEASUREAREA_STATIC_SEL_SHAPE", IDC_AREA_SELECT_SHAPE, 0, 15, 80, 240, 36},
      {"Button", "D_ECADVIEW_MEASUREAREA_CKB_SNAPPOLYGON", IDC_AREA_SNAP_POLYGON, BS_AUTOCHECKBOX | BS_PUSHLIKE, 15,
       77, 60, 26},
      {"Button", "D_ECADVIEW_MEASUREAREA_CKB_SNAPELLIPSE", IDC_AREA_SNAP_ELLIPSE, BS_AUTOCHECKBOX | BS_PUSHLIKE, 80,
       77, 60, 26},
      {"Button", "D_ECADVIEW_MEASUREAREA_CKB_SNAPRECTANGLE", IDC_AREA_SNAP_RECTANGLE, BS_AUTOCHECKBOX | BS_PUSHLIKE,
       145, 77, 60, 26},
      {"Button", "D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_MEA_AREA", IDC_AREA_RESULT_GROUP, BS_GROUPBOX, 5, 130, 320,
       80},
      {"Static", "D_ECADVIEW_MEASUREAREA_STATIC_AREA", 62067, 0, 15, 150, 60, 18},
      {"Edit", "", IDC_AREA_VALUE, ES_READONLY | WS_BORDER, 80, 148, 130, 20},
      {"Static", "", 62062, 0, 214, 150, 4, 18},
      {"ComboBox", "", IDC_AREA_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 220, 148, 95, 160},
      {"Static", "D_ECADVIEW_MEASUREAREA_STATIC_PERIMETER", 62068, 0, 15, 178, 60, 18},
      {"Edit", "", IDC_AREA_PERIMETER, ES_READONLY | WS_BORDER, 80, 176, 130, 20},
      {"Static", "", 62063, 0, 214, 178, 4, 18},
      {"ComboBox", "", IDC_AREA_PERIMETER_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 220, 176, 95, 160},
      {"Button", "D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_NETAREA", IDC_AREA_NET_GROUP, BS_GROUPBOX, 5, 215, 320, 75},
      {"Edit", "", IDC_AREA_NET, ES_READONLY | WS_BORDER, 15, 233, 195, 20},
      {"Button", "CLEAR", IDC_AREA_CLEAR, BS_PUSHBUTTON | WS_TABSTOP, 220, 231, 95, 24},
      {"Button", "D_ECADVIEW_MEASUREAREA_BTN_AREANONE", IDC_AREA_NET_NONE, radio | WS_GROUP, 15, 262, 90, 20},
      {"Button", "D_ECADVIEW_MEASUREAREA_BTN_ADDAREA", IDC_AREA_NET_ADD, radio, 110, 262, 90, 20},
      {"Button", "D_ECADVIEW_MEASUREAREA_BTN_SUBTRACTAREA", IDC_AREA_NET_SUBTRACT, radio, 205, 262, 110, 20},
      {"Button", "D_ECADVIEW_MEASUREAREA_CKB_ADDAREA", IDC_AREA_RESET_HIDDEN, BS_AUTOCHECKBOX, 15, 292, 150, 20},
  };
  AfxRegisterDialogTemplate(IDD_2DAREA, d);
  // The compact form: the same controls, without the snap-mode rows.
  d.cy -= 120;
  // Its height is 300 - 120 = 180. The item list is shared, so a control added above appears in
  // both templates.
  AfxRegisterDialogTemplate(IDD_2DAREA_COMPACT, d);
}

// False for a null view, a 3D view or a file with either hint bit set; the page then takes its
// compact form and its toggle states are not stored on closing.
bool Plain2D(IPanConvertView* view, const PAN_CtlFileInfo& info) {
  return view && !view->Is3DView() && !(info.dwHints & 0x2) && !(info.dwHints & 0x40000);
}

void Show(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Area and perimeter are measured in the plane, so picked points lose their height before they are
// stored.
CPanPoint Flat(const CPanPoint& p) { return {p.x, p.y, 0}; }

// Into a field of a packed record (which may lie off its alignment).
void Store(double* out, const CPanPoint& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  memcpy(out, xyz, sizeof xyz);
}

}  // namespace

// Returns the handle of the image the button showed before. The button does not take over the
// bitmap, so the caller still has to free it.
LRESULT SetButtonBitmap(HWND button, HBITMAP bitmap) {
  return ::SendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

BEGIN_MESSAGE_MAP(C2DAreaDlg, C2DMeasureDlg)
  ON_WM_DESTROY()
  ON_COMMAND(5373, &C2DAreaDlg::OnResetCommand)
  ON_BN_CLICKED(IDC_AREA_CLEAR, &C2DAreaDlg::OnClearNetArea)
  ON_BN_CLICKED(1069, &C2DAreaDlg::OnAllOff)
  ON_BN_CLICKED(1068, &C2DAreaDlg::OnAllOn)
  ON_CBN_SELCHANGE(IDC_AREA_UNITS, &C2DAreaDlg::OnAreaUnitsChanged)
  ON_CBN_SELCHANGE(IDC_AREA_PERIMETER_UNITS, &C2DAreaDlg::OnPerimeterUnitsChanged)
  ON_BN_CLICKED(IDC_AREA_RESET_HIDDEN, &C2DAreaDlg::OnResetCommand)
  ON_BN_CLICKED(IDC_AREA_BY_VERTEX, &C2DAreaDlg::OnDefinitionChanged)
  ON_BN_CLICKED(IDC_AREA_BY_SHAPE, &C2DAreaDlg::OnDefinitionChanged)
  ON_MESSAGE(WM_NYX_SNAP2D, &C2DAreaDlg::OnSnap2D)
END_MESSAGE_MAP()

C2DAreaDlg::C2DAreaDlg(CWnd* parent, IPanConvertView* view) : C2DMeasureDlg(IDD_2DAREA, parent, view) {
  RegisterTemplate();
  int unit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  // Area and perimeter start in the same unit but are kept apart, because each has its own combo
  // and can be changed without the other.
  m_nAreaUnit = m_nPerimeterUnit = uint16_t(view ? view->GetFileUnits(unit) : unit);
  m_pSettings = new CSettingUtils;
}

// The settings object is created in the constructor and owned by the page alone.
C2DAreaDlg::~C2DAreaDlg() { delete m_pSettings; }

BOOL C2DAreaDlg::CreatePage(CWnd* parent) { return CDialog::Create(IDD_2DAREA, parent); }


void C2DAreaDlg::DoDataExchange(CDataExchange* pDX) {
  C2DMeasureDlg::DoDataExchange(pDX);
  for (int i = 0; i < 10; ++i) DDX_Control(pDX, kBoundButtons[i], m_buttons[i]);
}

double C2DAreaDlg::Resolution() const {
  double r = m_fileInfo.Insert.Resolution.x;
  // A missing or negative resolution is replaced by 1000, so the unit conversions always get a
  // positive one.
  return r > 0 ? r : 1000.0;
}

// Read from the profile at every measurement and not kept in a field, so a factor stored by the
// arc page's calibration under the same key applies to the next area. Values that are not positive
// count as 1.
double C2DAreaDlg::Calibration() const {
  double c = GetProfileReal2D("Calibrate", m_fileInfo.szDesc, 1.0);
  return c > 0 ? c : 1.0;
}

void C2DAreaDlg::RestoreSettings() {
  // The defaults for a first start: definition by shape, and a net area that does not accumulate.
  m_pSettings->RegisterIntValue(IDC_AREA_BY_VERTEX, 0);
  m_pSettings->RegisterIntValue(IDC_AREA_BY_SHAPE, 1);
  m_pSettings->RegisterIntValue(IDC_AREA_NET_NONE, 1);
  m_pSettings->RegisterIntValue(IDC_AREA_NET_ADD, 0);
  m_pSettings->RegisterIntValue(IDC_AREA_NET_SUBTRACT, 0);
  m_pSettings->RestoreFormProfile(this, kSettings, kFormKey);
}

BOOL C2DAreaDlg::OnInitDialog() {
  // Without a view there are no file units to fill the combos with, so the set-up stops here.
  if (!m_pView) return FALSE;
  C2DMeasureDlg::OnInitDialog();
  bool compact = !Plain2D(m_pView, m_fileInfo);
  CDialogTranslate::TranslateDlg(this, compact ? IDD_2DAREA_COMPACT : IDD_2DAREA, 0);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (CProfileUtils::GetProfileWindowPlacement(kPositions, "MESUREAREAPOSITION", &placement))
    SetWindowPlacement(&placement);
  int unit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  auto* areaUnits = static_cast<CComboBox*>(GetDlgItem(IDC_AREA_UNITS));
  if (!areaUnits) return FALSE;
  CUnitUtils::FillSurfaceUnitsCombo(areaUnits, short(m_pView->GetFileUnits(unit)));
  RestoreSettings();
  auto* perimeterUnits = static_cast<CComboBox*>(GetDlgItem(IDC_AREA_PERIMETER_UNITS));
  if (!perimeterUnits) return FALSE;
  FillUnitsCombo(perimeterUnits);
  SetSnapButtons(TRUE);
  SetUpSnapButtons();
  Show(this, IDC_AREA_RESET_HIDDEN, false);
  int states[20];
  // An entry that the read leaves untouched counts as checked. Of the 20 places the first 10 are
  // used, in the order of kStoredToggles.
  for (int& s : states) s = 1;
  ReadProfileIntList(kSettings, "MESUREAREASETTING", states, 20);
  for (int i = 0; i < 10; ++i) CheckDlgButton(kStoredToggles[i], states[i] == 1 ? BST_CHECKED : BST_UNCHECKED);
  ClearPoints();
  // The vertex definition wins if both radios are checked or neither is. The mode has to be known
  // before UpdateModeLayout, which shows the controls by it.
  m_nSnapMode = Checked(IDC_AREA_BY_SHAPE) && !Checked(IDC_AREA_BY_VERTEX) ? 1 : 0;
  UpdateModeLayout();
  // The pin, via and component buttons are hidden for these kinds, so the four that remain are
  // moved.
  if (m_bEcad && m_nEcadKind != 0 && m_nSnapMode == 0) {
    MoveBy(GetDlgItem(1009), -35, 0);
    MoveBy(GetDlgItem(1010), -40, 0);
    MoveBy(GetDlgItem(1011), -45, 0);
    MoveBy(GetDlgItem(1017), 40, 0);
  }
  // The compact form hides the definition radios, so the page is put on the vertex definition
  // before OnDefinitionChanged reads them.
  if (compact) {
    CheckDlgButton(IDC_AREA_BY_SHAPE, BST_UNCHECKED);
    CheckDlgButton(IDC_AREA_BY_VERTEX, BST_CHECKED);
  }
  OnDefinitionChanged();
  // Comes last because OnDefinitionChanged shows the snap buttons again through UpdateModeLayout.
  if (compact) HideSnapModeGroup();
  return TRUE;
}

BOOL C2DAreaDlg::OnSetActive() {
  SelectDefaultUnit(IDC_AREA_UNITS);
  if (m_pView) m_pView->StartEcadMeasurement(1);
  return TRUE;
}

BOOL C2DAreaDlg::OnKillActive() {
  Reset();
  return TRUE;
}

// ---- picking -----------------------------------------------------------------------------

LRESULT C2DAreaDlg::OnSnap2D(WPARAM, LPARAM l) {
  if (!l) return 0;
  auto* snap = reinterpret_cast<C2DSnap*>(l);
  // The snap object's modes are 1 for a point and 2 for a geometry, whereas m_nSnapMode is 0 for
  // vertices and 1 for shapes.
  switch (snap->GetSnapMode()) {
    case 1: AddPoint(0, snap->GetSnapPoint(), snap->IsHit()); break;
    case 2: {
      IPan2DGeometryPtr geometry = snap->GetHitGeometry();
      if (geometry && IsWantedShape(*geometry)) MeasureShape(geometry, snap->GetSnapPoint());
      break;
    }
    default: break;
  }
  return 1;
}

BOOL C2DAreaDlg::AddPoint(UINT, CPanPoint point, BOOL snapped) {
  // The previous outline's results stay on display until the first vertex of a new one clears
  // them.
  if (m_points.empty()) Reset();
  if (!m_pAccess) return FALSE;
  // A point that hit nothing counts only while free picking (1017) is on.
  if (!snapped && !Checked(1017)) return FALSE;
  m_points.push_back(Flat(point));
  m_pointFlags.push_back(snapped != 0);
  // From the third vertex on the results are computed anew with every point, as if the outline
  // were closed back to its first vertex.
  if (m_points.size() >= 3) {
    m_dArea = ComputeArea(m_points, m_nAreaUnit);
    m_dPerimeter = ComputePerimeter(m_points, m_nPerimeterUnit);
    ShowResults();
    // Only the closing point counts towards the net area. An outline of five vertices shows a
    // result at the third, fourth and fifth, but adding each of them would count the same surface
    // several times.
    if (m_bClosingPoint) AccumulateNetArea();
    RefreshView();
  } else {
    DrawPointMarkers(ToClient(m_points.back()), 3, true);
  }
  return TRUE;
}

// Closes the outline with one more vertex at the cursor. The result tells whether the click was
// used: without a vertex it is not, and with a single one it cancels the outline.
bool C2DAreaDlg::OnRButtonDown(UINT mouseFlags, CPoint client) {
  if (m_points.empty()) return false;
  if (m_points.size() == 1) {
    Reset();
    return true;
  }
  BOOL snapped = FALSE;
  CPanPoint point(0, 0, 0);
  auto* snap = m_pView ? dynamic_cast<C2DSnap*>(m_pView->GetSnap2D()) : nullptr;
  if (snap && snap->GetSnapMode() == 1) {
    C2DSnapSettings settings;
    GetSnapSettings(&settings);
    // The snap is run again at the click's own position, with the current settings, so the closing
    // vertex does not depend on an earlier mouse move.
    snap->Snap(&settings, client);
    snapped = snap->IsHit();
    point = snap->GetSnapPoint();
  }
  if (!snapped && !Checked(1017)) return false;
  // Set just around this one call, so that AddPoint adds the area to the net area for this vertex
  // and for no other.
  m_bClosingPoint = 1;
  AddPoint(mouseFlags, point, snapped);
  m_bClosingPoint = 0;
  if (m_pView && m_pView->IsMarkupMode() && m_bMarkupEntityMode) return true;
  // The closed outline is kept for DrawFeedback, while the emptied list makes the next pick start
  // a new one.
  m_prevPoints = m_points;
  m_points.clear();
  m_pointFlags.clear();
  RefreshView();
  return true;
}

bool C2DAreaDlg::IsWantedShape(const IPan2DGeometry& geometry) const {
  // The kind is a set of bits, and a shape passes as soon as one of its bits has its toggle
  // switched on.
  uint16_t kind = geometry.GetType();
  return (Checked(IDC_AREA_SNAP_ELLIPSE) && (kind & IPan2DGeometry::PAN_GEOM_ARC)) ||
         (Checked(IDC_AREA_SNAP_RECTANGLE) && (kind & IPan2DGeometry::PAN_GEOM_RECTANGLE)) ||
         (Checked(IDC_AREA_SNAP_POLYGON) && (kind & IPan2DGeometry::PAN_GEOM_POLY));
}

// ---- measuring ---------------------------------------------------------------------------

double C2DAreaDlg::ComputeArea(std::vector<CPanPoint> p, uint16_t unit) const {
  if (p.empty()) return 0;
  double c = Calibration();
  double s = 0;
  // Sums signed triangles from the origin, with the modulo joining the last vertex to the first.
  // The sign depends on the direction of picking and is dropped below. The square (0,0), (10,0),
  // (10,10), (0,10) sums to -100; with a calibration of 3 and a scale of 2 on both axes this
  // becomes -900, then -225, and the result is 225.
  for (size_t i = 0; i < p.size(); ++i) {
    const CPanPoint& a = p[i];
    const CPanPoint& b = p[(i + 1) % p.size()];
    s += 0.5 * (a.y * b.x - a.x * b.y);
  }
  // The calibration is a factor on lengths, so it enters an area twice.
  double a = s * c * c;
  const tagPAN_Point& scale = m_fileInfo.Insert.Scale;
  if (scale.x != 0 && scale.y != 0) a /= scale.y * scale.x;
  a = std::fabs(a);
  // TRUE asks for a conversion of areas; the perimeter's calls pass FALSE for lengths.
  CUnitUtils::ConvertUnits(a, m_fileInfo.Insert.nUnits, short(unit), TRUE, Resolution());
  return a;
}

double C2DAreaDlg::ComputePerimeter(std::vector<CPanPoint> p, uint16_t unit) const {
  if (p.empty()) return 0;
  double c = Calibration();
  const tagPAN_Point& scale = m_fileInfo.Insert.Scale;
  auto doc = [&](const CPanPoint& q) {
    // Each axis is divided by its own scale before any distance is taken, because unequal scales
    // cannot be taken out of a square root afterwards. With scales 2 and 4 a square of side 10 has
    // sides 5 and 2.5 and a perimeter of 15. A scale of zero leaves its axis as it is.
    return CPanPoint(scale.x != 0 ? q.x / scale.x : q.x, scale.y != 0 ? q.y / scale.y : q.y, 0);
  };
  double sum = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    CPanPoint a = doc(p[i]), b = doc(p[(i + 1) % p.size()]);
    sum += std::hypot(b.x - a.x, b.y - a.y);
  }
  double perimeter = std::fabs(sum * c);
  CUnitUtils::ConvertUnits(perimeter, m_fileInfo.Insert.nUnits, short(unit), FALSE, Resolution());
  return perimeter;
}

void C2DAreaDlg::MeasureShape(std::shared_ptr<const IPan2DGeometry> geometry, const CPanPoint& picked) {
  if (!geometry) return;
  uint16_t kind = geometry->GetType();
  std::vector<CPanPoint> outline;
  const tagPAN_Point& scale = m_fileInfo.Insert.Scale;
  bool arcShape = false;
  PAN_MeasureArcRecord arc{};
  double rawPerimeter = 0;
  if (kind & IPan2DGeometry::PAN_GEOM_ARC) {
    // The clone is owned here and freed on every return path; g only points into it.
    std::unique_ptr<IPan2DGeometry> clone(geometry->CloneGeometry());
    auto* g = dynamic_cast<CPan2DArc*>(clone.get());
    if (!g) return;
    CPanPoint A = g->GetStartPoint(), B = g->GetEndPoint(), C = g->GetCenter();
    double R = g->GetRadius(), r = g->GetMinorRadius();
    CPanPoint M = g->GetMajorAxis();
    // This outline serves the feedback drawing only. Area and length are taken from the arc
    // itself, so the 5 degree steps do not affect the results.
    for (const CPanPoint& q : g->Tessellate(0.08726646259971647)) outline.push_back(Flat(q));
    double c = Calibration();
    // The arc and its chord, in document coordinates: each axis divided by
    // its own scale.
    double sx = scale.x != 0 ? std::fabs(scale.x) : 1, sy = scale.y != 0 ? std::fabs(scale.y) : 1;
    double chord = std::hypot((A.x - B.x) / sx, (A.y - B.y) / sy);
    double arcLength;
    if (sx == sy) {
      // With equal scales the arc keeps its form, and its own length needs just one division.
      arcLength = g->ComputeLength() / sx;
    } else {
      // Unequal scales make the arc elliptic in the document: summed in
      // fine steps.
      std::vector<CPanPoint> fine = g->Tessellate(0.001);
      arcLength = 0;
      for (size_t i = 1; i < fine.size(); ++i)
        arcLength += std::hypot((fine[i].x - fine[i - 1].x) / sx, (fine[i].y - fine[i - 1].y) / sy);
    }
    // The perimeter before scale, calibration and unit, kept so that the markup record can state
    // the ratio between the shown and the drawn length.
    rawPerimeter = g->ComputeLength() + std::hypot(A.x - B.x, A.y - B.y);
    // The surface between the arc and its chord. The perimeter below includes the chord as well,
    // so both describe the same closed shape.
    double area = g->ComputeArea(CPan2DArc::FILL_CHORD);
    if (scale.x != 0 && scale.y != 0) area /= scale.y * scale.x;
    area = std::fabs(area) * c * c;
    double perimeter = (arcLength + chord) * c;
    CUnitUtils::ConvertUnits(area, m_fileInfo.Insert.nUnits, short(m_nAreaUnit), TRUE, Resolution());
    CUnitUtils::ConvertUnits(perimeter, m_fileInfo.Insert.nUnits, short(m_nPerimeterUnit), FALSE, Resolution());
    m_dArea = area;
    m_dPerimeter = perimeter;
    arcShape = true;
    double theta = std::atan2(M.y, M.x);
    Store(arc.start, A);
    Store(arc.picked, picked);
    Store(arc.end, B);
    Store(arc.centre, C);
    // The major axis as a vector from the centre: its direction comes from M and its length is the
    // radius R.
    Store(arc.axis, CPanPoint(R * std::cos(theta), R * std::sin(theta), 0));
    Store(arc.normal, CPanPoint(0, 0, 1));
    arc.ratio = R > 0 ? r / R : 1;
    arc.startAngle = g->GetStartAngle();
    arc.endAngle = g->GetEndAngle();
    arc.entity = 1;
  } else if (kind & (IPan2DGeometry::PAN_GEOM_POLY | IPan2DGeometry::PAN_GEOM_RECTANGLE)) {
    std::unique_ptr<IPan2DGeometry> clone(geometry->CloneGeometry());
    if (!clone) return;
    for (int i = 0; i < clone->GetVertexCount(); ++i) outline.push_back(clone->GetVertex(i));
    // A shape without a point is not measured.
    if (outline.empty()) return;
    // Polygons and rectangles go through the same computations as picked vertices, so both
    // definitions give the same result for the same corners.
    m_dArea = ComputeArea(outline, m_nAreaUnit);
    m_dPerimeter = ComputePerimeter(outline, m_nPerimeterUnit);
  }
  // Replaces the last shape's outline; DrawFeedback joins these points and closes them.
  m_prevPoints = outline;
  m_points.clear();
  m_pointFlags.insert(m_pointFlags.end(), outline.size(), true);
  ShowResults();
  // A shape is complete with one click, so it counts at once, without the closing flag that picked
  // vertices need.
  AccumulateNetArea();
  if (m_pView && m_pView->IsMarkupMode() && m_bMarkupEntityMode) {
    if (arcShape) {
      // One factor for scale, calibration and unit together: a drawn perimeter of 200 shown as 50
      // gives 0.25. A shape without a perimeter gets 1, which avoids dividing by zero.
      arc.lengthFactor = rawPerimeter > 0 ? m_dPerimeter / rawPerimeter : 1;
      arc.unit = m_nAreaUnit;
      arc.dimension = 2;
      arc.area = m_dArea;
      // Both records are local variables, so they must be sent and not posted: their address is
      // good only during the call.
      m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_ARC, reinterpret_cast<LPARAM>(&arc));
    } else {
      PAN_MeasureAreaRecord record;
      record.points = outline;
      // One flag per point; the two lists must have the same length.
      record.snapped.assign(outline.size(), true);
      record.area = m_dArea;
      record.unit = m_nAreaUnit;
      m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_AREA, reinterpret_cast<LPARAM>(&record));
    }
  } else {
    RefreshView();
  }
}

void C2DAreaDlg::ShowResults() {
  int digits = CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6);
  CString text;
  FormatValue(m_dArea, text, digits);
  SetDlgItemText(IDC_AREA_VALUE, text);
  FormatValue(m_dPerimeter, text, digits);
  SetDlgItemText(IDC_AREA_PERIMETER, text);
}

void C2DAreaDlg::ShowNetArea() {
  char text[64];
  // The net area is shown with seven decimals, independent of the digits setting that ShowResults
  // follows: 12.5 appears as 12.5000000.
  snprintf(text, sizeof text, "%.7lf", m_dNetArea);
  SetDlgItemText(IDC_AREA_NET, text);
}

void C2DAreaDlg::AccumulateNetArea() {
  // With neither button checked the total stays as it is and is merely shown again. The total is
  // held in the current area unit, which is why OnAreaUnitsChanged converts it too.
  if (Checked(IDC_AREA_NET_ADD)) m_dNetArea += m_dArea;
  else if (Checked(IDC_AREA_NET_SUBTRACT)) m_dNetArea -= m_dArea;
  ShowNetArea();
}

void C2DAreaDlg::OnClearNetArea() {
  m_dNetArea = 0;
  // The field is emptied instead of showing zero, until the next measurement or change of unit
  // writes it again.
  SetDlgItemText(IDC_AREA_NET, "");
}

void C2DAreaDlg::Reset() {
  // The fields can be cleared only while the window exists; the stored points and values are
  // cleared either way. The net area is left alone, since it adds up over several measurements and
  // has its own button.
  if (GetSafeHwnd()) {
    SetDlgItemText(IDC_AREA_VALUE, "");
    SetDlgItemText(IDC_AREA_PERIMETER, "");
  }
  ClearPoints();
  m_dArea = m_dPerimeter = 0;
  if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
}

void C2DAreaDlg::OnAreaUnitsChanged() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_AREA_UNITS));
  if (!combo || combo->GetCurSel() < 0) return;
  int data = int(combo->GetItemData(combo->GetCurSel()));
  uint16_t unit = uint16_t(m_pView ? m_pView->GetFileUnits(data) : data);
  if (unit != m_nAreaUnit) {
    // Both values are converted from the old unit, so m_nAreaUnit may change only afterwards. If
    // the net area were left out, later areas would be added to it in a different unit.
    CUnitUtils::ConvertUnits(m_dArea, short(m_nAreaUnit), short(unit), TRUE, Resolution());
    CUnitUtils::ConvertUnits(m_dNetArea, short(m_nAreaUnit), short(unit), TRUE, Resolution());
    ShowResults();
    ShowNetArea();
    m_nAreaUnit = unit;
  }
  SaveUnits(combo);
}

void C2DAreaDlg::OnPerimeterUnitsChanged() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_AREA_PERIMETER_UNITS));
  if (!combo || combo->GetCurSel() < 0) return;
  int data = int(combo->GetItemData(combo->GetCurSel()));
  uint16_t unit = uint16_t(m_pView ? m_pView->GetFileUnits(data) : data);
  // Converts the kept number and not the displayed text, so repeated changes of unit do not add up
  // the rounding of the display.
  CUnitUtils::ConvertUnits(m_dPerimeter, short(m_nPerimeterUnit), short(unit), FALSE, Resolution());
  ShowResults();
  m_nPerimeterUnit = unit;
}

BOOL C2DAreaDlg::GetSnapSettings(C2DSnapSettings* s) {
  if (!s) return FALSE;
  *s = C2DSnapSettings{};
  if (m_nSnapMode == 1) {
    s->hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
    s->geometryFilter = IPan2DGeometry::PAN_GEOM_POLYPOLYGON;
    if (Checked(IDC_AREA_SNAP_POLYGON)) s->geometryFilter |= IPan2DGeometry::PAN_GEOM_POLY;
    if (Checked(IDC_AREA_SNAP_ELLIPSE)) s->geometryFilter |= IPan2DGeometry::PAN_GEOM_ARC;
    if (Checked(IDC_AREA_SNAP_RECTANGLE)) s->geometryFilter |= IPan2DGeometry::PAN_GEOM_RECTANGLE;
    s->freePoint = 0;
    // Only a closed shape has an area, so open geometry is not offered to the user in this mode.
    s->closedShapesOnly = 1;
  } else {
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
      // Pins, vias and components are selected by the entity types listed above; the default hit
      // mode is what they share, so one of them being on is enough to set it.
      if (comp || pin || via) s->hitMode |= IVec2DSnap::PAN_SNAP_DEFAULT;
    }
  }
  s->engineEntityFilter.clear();
  s->segmentKinds = 0;
  return TRUE;
}

BOOL C2DAreaDlg::DrawFeedback() {
  // In this mode finished outlines belong to the markup view, so the page draws just the vertices
  // still being picked.
  bool markup = m_pView && m_pView->IsMarkupMode() && m_bMarkupEntityMode;
  if (m_nSnapMode == 0) {
    if (!m_pAccess) return FALSE;
    // Up to two vertices do not enclose anything and appear as markers; from the third on they are
    // drawn as a chain.
    if (m_points.size() > 2) DrawPointChain(m_points, 2, false, false);
    else
      for (const CPanPoint& p : m_points) DrawPointMarkers(ToClient(p), 3, true);
    if (!markup && m_prevPoints.size() > 2) DrawPointChain(m_prevPoints, 2, false, true);
  } else if (!markup) {
    size_t n = m_prevPoints.size();
    for (size_t i = 1; i < n; ++i) DrawSegment(m_prevPoints[i], m_prevPoints[i - 1], 2, false, PS_SOLID, false);
    // The loop joins neighbours only, so the side back to the first point is added here: four
    // corners give three lines and this one. Two points would get the same line twice, hence the
    // test for three.
    if (n >= 3) DrawSegment(m_prevPoints[0], m_prevPoints[n - 1], 2, false, PS_SOLID, false);
  }
  return TRUE;
}

// ---- layout ------------------------------------------------------------------------------

void C2DAreaDlg::SetSnapButtons(BOOL state) {
  UINT check = state ? BST_CHECKED : BST_UNCHECKED;
  // Each mode switches only its own buttons, so the hidden ones of the other mode keep their
  // state.
  if (m_nSnapMode == 1) {
    for (int id : {IDC_AREA_SNAP_POLYGON, IDC_AREA_SNAP_ELLIPSE, IDC_AREA_SNAP_RECTANGLE}) CheckDlgButton(id, check);
    return;
  }
  for (int id : {1009, 1010, 1011}) CheckDlgButton(id, check);
  if (m_nEcadKind == 0)
    for (int id : {1012, 1013, 1014}) CheckDlgButton(id, check);
  CheckDlgButton(1017, check);
}

void C2DAreaDlg::OnDefinitionChanged() {
  // The mode is set before UpdateModeLayout reads it, and the snap provider is created last, when
  // mode and buttons agree. With neither radio checked the mode stays.
  if (Checked(IDC_AREA_BY_VERTEX)) m_nSnapMode = 0;
  else if (Checked(IDC_AREA_BY_SHAPE)) m_nSnapMode = 1;
  UpdateModeLayout();
  CreateSnapProvider();
}

void C2DAreaDlg::UpdateModeLayout() {
  // Points and results of one definition have no meaning under the other, so each change of layout
  // starts empty.
  Reset();
  bool vertices = m_nSnapMode == 0;
  Show(this, IDC_AREA_SELECT_SHAPE, !vertices);
  Show(this, 1068, vertices);
  Show(this, 1069, vertices);
  for (int id : {1009, 1010, 1011, 1017}) Show(this, id, vertices);
  for (int id : {1012, 1013, 1014}) Show(this, id, vertices && m_nEcadKind == 0);
  for (int id : {IDC_AREA_SNAP_POLYGON, IDC_AREA_SNAP_ELLIPSE, IDC_AREA_SNAP_RECTANGLE}) {
    // The shape toggles are hidden in both modes and the user cannot switch them back on. They are
    // therefore checked at every change of layout, which also overrides the stored states.
    CheckDlgButton(id, BST_CHECKED);
    Show(this, id, false);
  }
}

BOOL C2DAreaDlg::HideSnapModeGroup() {
  for (int id : {1009, 1010, 1011, 1012, 1013, 1014, 1017}) Show(this, id, false);
  for (int id : {1009, 1010, 1011, 1012, 1013, 1014}) CheckDlgButton(id, BST_UNCHECKED);
  // Free picking is the one snap kind left on, since the buttons for the others are no longer
  // there to use.
  CheckDlgButton(1017, BST_CHECKED);
  for (int id : {1069, 1068, IDC_AREA_BY_SHAPE, IDC_AREA_BY_VERTEX, IDC_AREA_SELECT_SHAPE, IDC_AREA_SNAPMODE_GROUP,
                 IDC_AREA_DEFINITION_GROUP})
    Show(this, id, false);
  int dx = 0, dy = 0;
  // If the distance between the two groups cannot be found, the remaining controls simply stay
  // where they are.
  if (!GetPlacementOffset(GetDlgItem(IDC_AREA_DEFINITION_GROUP), GetDlgItem(IDC_AREA_RESULT_GROUP), dx, dy)) return TRUE;
  m_nGroupOffsetX = dx;
  m_nGroupOffsetY = dy;
  // The labels with bare numbers belong in this list too; a control left out would not move up
  // with its field.
  MoveUpAndShrink({IDC_AREA_RESULT_GROUP, 62067, IDC_AREA_VALUE, IDC_AREA_UNITS, 62062, 62068, IDC_AREA_PERIMETER,
                  IDC_AREA_PERIMETER_UNITS, 62063, IDC_AREA_NET_GROUP, IDC_AREA_NET, IDC_AREA_CLEAR, IDC_AREA_NET_ADD,
                  IDC_AREA_NET_SUBTRACT, IDC_AREA_NET_NONE, IDC_AREA_RESET_HIDDEN}, dy);
  return TRUE;
}

// ---- closing -----------------------------------------------------------------------------

void C2DAreaDlg::OnDestroy() {
  // Runs while the controls still exist, since the states to be stored are read from them.
  SaveState();
  C2DMeasureDlg::OnDestroy();
}

void C2DAreaDlg::SaveState() {
  if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
  m_pSettings->SaveInProfile(this, kSettings, kFormKey);
  if (m_pView) {
    m_pView->PostToView(WM_NYX_END2DMEASURE, 2, 0);
    bool plain = Plain2D(m_pView, m_fileInfo);
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (GetSafeHwnd() && GetWindowPlacement(&p)) {
      // Adds back the height the compact form took away, so that the stored size is the full one
      // and the page does not shrink with each opening.
      if (!plain) p.rcNormalPosition.bottom += m_nGroupOffsetY;
      CProfileUtils::WriteProfileWindowPlacement(kPositions, "MESUREAREAPOSITION", &p);
    }
    // The compact form has forced its own toggle states; storing them would overwrite the user's
    // choice for plain drawings.
    if (plain) {
      int states[10];
      for (int i = 0; i < 10; ++i) states[i] = Checked(kStoredToggles[i]) ? 1 : 0;
      WriteProfileIntList(kSettings, "MESUREAREASETTING", states, 10);
    }
  }
  DeleteSnapButtonImages();
  SaveUnits(static_cast<CComboBox*>(GetDlgItem(IDC_AREA_UNITS)));
}
