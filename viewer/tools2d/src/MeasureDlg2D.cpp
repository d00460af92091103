// The base of the 2D measurement pages: construction from the view, the snap
// provider of the page's mode, value formatting, units, profile lists and
// the construction drawing on the engine window.
#include "MeasureDlg2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <baseio.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <settingutils.h>
#include <uilang.h>
#include <unitutils.h>
#include <utility>

#include "EcadLogic.h"
#include "viewcore/vmatrix.h"
#include "viewcore/panview.h"

double GetProfileReal2D(LPCSTR section, LPCSTR key, double defaultValue) {
  CString text = CProfileUtils::GetProfileStringA(section, key, "");
  if (text.IsEmpty()) return defaultValue;
  return PAN_atof(text);
}

BOOL WriteProfileReal2D(LPCSTR section, LPCSTR key, double value) {
  char text[64];
  snprintf(text, sizeof text, "%.15g", value);
  return CProfileUtils::WriteProfileStringA(section, key, text);
}

IMPLEMENT_DYNAMIC(C2DMeasureDlg, CPropertyPage)

void RegisterMeasureTexts2D() {
  static const std::pair<const char*, const char*> texts[] = {
      {"IDS_MEAS_TYPE_NAME", "Measure"},
      {"IDS_MEAS_MARKUP_ENTITY_MODE", "Measure (add to markup)"},
      {"IDS_RESET", "Reset"},
      {"IDS_STRCLOSE", "Close"},
      {"IDS_STRHELP", "Help"},
      {"D_ECADVIEW_MEASUREDISTANCE_CAPTION", "Distance"},
      {"D_ECADVIEW_MEASUREAREA_CAPTION", "Area"},
      {"D_ECADVIEW_MEASUREANGLE_CAPTION", "Angle"},
      {"D_ECADVIEW_MEASUREARC_CAPTION", "Arc"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_CAPTION", "Minimum Distance"},
      {"D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_SNAPMODE", "Snap mode"},
      {"D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_MEASURED_DIST", "Measured distance"},
      {"UNITS_", "Units"},
      {"D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_DELTAX", "Delta X:"},
      {"D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_DELTAY", "Delta Y:"},
      {"D_ECADVIEW_MEASUREDISTANCE_STATIC_2DDISTDLG_MDISTANCE", "X + Y:"},
      {"D_ECADVIEW_MEASUREDISTANCE_CKB_CUMULATIVE", "Cumulative"},
      {"D_ECADVIEW_MEASUREDISTANCE_BTN_CALIBRATE", "Calibrate..."},
      {"D_ECADVIEW_MEASUREDISTANCE_CKB_ADD_DISTANCE", "Add to markup"},
      {"D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_AREADEFINITION", "Area definition"},
      {"D_ECADVIEW_MEASUREAREA_RADIO_VERTEX_AREA", "By vertices"},
      {"D_ECADVIEW_MEASUREAREA_RADIO_SHAPE", "By shape"},
      {"D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_SNAPMODE", "Snap mode"},
      {"D_ECADVIEW_MEASUREAREA_BTN_ALLON", "All on"},
      {"D_ECADVIEW_MEASUREAREA_BTN_ALLOFF", "All off"},
      {"D_ECADVIEW_MEASUREAREA_STATIC_SEL_SHAPE", "Pick a polygon, rectangle, ellipse or arc of the drawing."},
      {"D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_MEA_AREA", "Measured area"},
      {"D_ECADVIEW_MEASUREAREA_STATIC_AREA", "Area:"},
      {"D_ECADVIEW_MEASUREAREA_STATIC_PERIMETER", "Perimeter:"},
      {"D_ECADVIEW_MEASUREAREA_STATIC_2DAREADLG_NETAREA", "Net area"},
      {"CLEAR", "Clear"},
      {"D_ECADVIEW_MEASUREAREA_BTN_AREANONE", "None"},
      {"D_ECADVIEW_MEASUREAREA_BTN_ADDAREA", "Add"},
      {"D_ECADVIEW_MEASUREAREA_BTN_SUBTRACTAREA", "Subtract"},
      {"D_ECADVIEW_MEASUREANGLE_STATIC_2DMEASURE_AREADEFINITION", "Angle definition"},
      {"D_ECADVIEW_MEASUREANGLE_RADIO_VERTEX_ANGLE", "By three points"},
      {"D_ECADVIEW_MEASUREANGLE_RADIO_2LINES", "By two lines"},
      {"D_ECADVIEW_MEASUREANGLE_STATIC_2DMEASURE_SNAPMODE", "Snap mode"},
      {"D_ECADVIEW_MEASUREANGLE_BTN_ALLON", "All on"},
      {"D_ECADVIEW_MEASUREANGLE_BTN_ALLOFF", "All off"},
      {"D_ECADVIEW_MEASUREANGLE_STATIC_SEL_LINES", "Pick two lines of the drawing."},
      {"D_ECADVIEW_MEASUREANGLE_STATIC_2DMEASURE_ANGLE", "Measured angle"},
      {"IDS_MSG_CHOOSE_DIFF_POINT", "Please choose a different point."},
      {"IDS_MSG_LINES_PARALLEL", "The lines are parallel."},
      {"IDS_SNAPMODE_ENDPT", "End point"},
      {"IDS_SNAPMODE_MIDPT", "Middle point"},
      {"IDS_SNAPMODE_CENTER", "Centre"},
      {"IDS_SNAPMODE_PIN", "Pin"},
      {"IDS_SNAPMODE_VIA", "Via"},
      {"IDS_SNAPMODE_ORIGIN", "Component origin"},
      {"IDS_SNAPMODE_FREESNAP", "Free point"},
      {"D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_AREADEFINITION", "Arc definition"},
      {"D_ECADVIEW_MEASUREARC_RADIO_VERTEX_ARC", "By three points"},
      {"D_ECADVIEW_MEASUREARC_RADIO_ARCENTITY", "Arc entity"},
      {"D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_SNAPMODE", "Snap mode"},
      {"ALL_ON", "All on"},
      {"ALL_OFF", "All off"},
      {"D_3DMEASURE_ARC_CAPTION", "Arc"},
      {"D_ECADVIEW_MEASUREARC_STATIC_SEL_ARC", "Pick an arc, circle or ellipse of the drawing."},
      {"D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_INFO", "Measured arc"},
      {"D_ECADVIEW_MEASUREARC_STATIC_CENTER", "Centre:"},
      {"D_ECADVIEW_MEASUREARC_STATIC_RADIUS", "Radius:"},
      {"D_ECADVIEW_MEASUREARC_2DMEASURE_RADIUS_CALIBRATE", "Calibrate..."},
      {"D_ECADVIEW_MEASUREARC_STATIC_DIAMETER", "Diameter:"},
      {"D_ECADVIEW_MEASUREARC_STATIC_LENGTH", "Length:"},
      {"D_ECADVIEW_MEASUREARC_STATIC_2DMEASURE_ARC_MEA_ANGLE", "Angles"},
      {"D_ECADVIEW_MEASUREARC_STATIC_START", "Start:"},
      {"D_ECADVIEW_MEASUREARC_STATIC_END", "End:"},
      {"D_ECADVIEW_MEASUREARC_STATIC_SWEEP", "Sweep:"},
      {"D_ECADVIEW_MEASUREARC_MARKUP_ADDARC_RADIUS", "Radius"},
      {"D_ECADVIEW_MEASUREARC_MARKUP_ADDARC_DIAMETERS", "Diameter"},
      {"D_ECADVIEW_MEASUREARC_MARKUP_ADDARC_NONE", "None"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC07", "Sets"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC00", "Set 1:"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC01", "Set 2:"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_ECADMINDISTANCE_POINTER_SET1", "Pick"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_2DDISTDLG_MINDISTANCE_BUTTONCLEAR", "Clear"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC", "Pick by"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_CKB_NET", "Net"},
      {"D_PIN", "Pin"},
      {"VIA", "Via"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_CKB_TRACE", "Trace"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_2DMINDISTDLG_COMPUTE", "Compute"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC02", "Minimum distance"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC04", "X:"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC05", "Y:"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_STATIC06", "X + Y:"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_CKB_ADD_MINDISTANCE", "Add to markup"},
      {"D_ECADVIEW_MEASUREMINDISTANCE_CKB_ZOOM_RESULT", "Zoom to result"},
      {"ID_VIEW_ECAD_MESURE_MIN_DIST_NET", "Net"},
      {"ID_VIEW_ECAD_MESURE_MIN_DIST_PIN", "Pin"},
      {"ID_VIEW_ECAD_MESURE_MIN_DIST_VIA", "Via"},
      {"ID_VIEW_ECAD_MESURE_MIN_DIST_TRACE", "Trace"},
      {"ID_VIEW_ECAD_MESURE_MIN_DIST_TRACE_SEG", "Trace segment"},
  };
  static bool done = false;
  if (done) return;
  done = true;
  CTranslationUtils::AddEnglishDefaults(texts);
}

C2DMeasureDlg::C2DMeasureDlg(UINT templateId, CWnd*, IPanConvertView* view) : CPropertyPage(templateId), m_pView(view) {
  RegisterMeasureTexts2D();
  memset(&m_fileInfo, 0, sizeof m_fileInfo);
  if (m_pView) m_pAccess = m_pView->GetEcadLogic();
  if (m_pAccess) m_pAccess->GetFile(m_fileInfo);
  uint32_t flags = m_fileInfo.dwHints;
  if (flags & 0x80000) m_bEcad = TRUE, m_nEcadKind = 1;
  else if (flags & 0x100000) m_bEcad = TRUE, m_nEcadKind = 0;
  else if (flags & 0x1000000) m_bEcad = TRUE, m_nEcadKind = 2;
}

BOOL C2DMeasureDlg::CreateSnapProvider() {
  if (!m_pView || !m_pAccess) return FALSE;
  C2DSnap* snap = nullptr;
  switch (m_nSnapMode) {
    case 0: snap = new C2DVertexSnap(this, m_pAccess); break;
    case 1: snap = new C2DGeometrySnap(this, m_pAccess); break;
    case 2: snap = new C2DEntitySnap(this, m_pAccess); break;
    default: return TRUE;
  }
  m_pView->SetSnap2D(snap);
  return TRUE;
}

void C2DMeasureDlg::RefreshView() {
  HWND hwnd = m_pAccess ? m_pAccess->GetControlWindow() : nullptr;
  if (!hwnd) return;
  ::InvalidateRect(hwnd, nullptr, FALSE);
  ::UpdateWindow(hwnd);
}

void C2DMeasureDlg::ClearPoints() {
  m_points.clear();
  m_prevPoints.clear();
  m_pointFlags.clear();
}

void C2DMeasureDlg::FormatValue(double value, CString& text, int digits) {
  if (digits < 0 || digits > 18) digits = 4;
  char format[16];
  double a = std::fabs(value);
  snprintf(format, sizeof format, a > 0.0001 && a < 99999 ? "%%.%dlf" : "%%.%dlg", digits);
  char out[256];
  snprintf(out, sizeof out, format, value);
  text = out;
}

void C2DMeasureDlg::FillUnitsCombo(CComboBox* combo) {
  if (!combo) return;
  int unit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  if (m_pView) unit = m_pView->GetFileUnits(unit);
  CUnitUtils::FillLengthUnitsCombo(combo, short(unit));
}

void C2DMeasureDlg::SelectDefaultUnit(int comboId) {
  CUnitUtils::SelectItemByData(static_cast<CComboBox*>(GetDlgItem(comboId)),
                               DWORD_PTR(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
}

void C2DMeasureDlg::MoveUpAndShrink(std::initializer_list<int> ids, int dy) {
  for (int id : ids) MoveBy(GetDlgItem(id), 0, dy);
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  GetWindowPlacement(&p);
  p.rcNormalPosition.bottom -= dy;
  SetWindowPlacement(&p);
}

void C2DMeasureDlg::SaveUnits(CComboBox* combo) {
  if (!combo || !combo->GetSafeHwnd()) return;
  int sel = combo->GetCurSel();
  if (sel < 0) return;
  CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", int(uint16_t(combo->GetItemData(sel))));
}

void C2DMeasureDlg::ApplyFactorToEdit(CEdit* edit, double factor) {
  if (!edit || !edit->GetSafeHwnd()) return;
  int length = edit->LineLength(0);
  if (length <= 0 || length > 258) return;
  char line[260] = {};
  int got = edit->GetLine(0, line, 259);
  line[std::min(std::max(got, 0), length)] = 0;
  if (!line[0]) return;
  CString text;
  FormatValue(PAN_atof(line) * factor, text, CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6));
  edit->SetWindowText(text);
}

void C2DMeasureDlg::ReadProfileIntList(LPCSTR section, LPCSTR key, int* values, int count) {
  CString stored = CProfileUtils::GetProfileStringA(section, key, "");
  // Read from the string itself, however long it is.
  std::string text = LPCSTR(stored);
  const char* p = text.c_str();
  for (int i = 0; values && i < count && *p; ++i) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) break;
    values[i] = int(v);
    p = end;
  }
}

void C2DMeasureDlg::WriteProfileIntList(LPCSTR section, LPCSTR key, const int* values, int count) {
  std::string text;
  for (int i = 0; values && i < count; ++i) text += " " + std::to_string(values[i]);
  CProfileUtils::WriteProfileStringA(section, key, text.c_str());
}

bool C2DMeasureDlg::ReadLegacyIntList(LPCSTR section, LPCSTR key, int* values, int count) {
  std::string text = LPCSTR(CProfileUtils::GetProfileStringA(section, key, ""));
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits = true;
    else if (c != ' ' && c != '-' && c != '+') return false;
  }
  if (!digits) return false;
  ReadProfileIntList(section, key, values, count);
  return true;
}

BOOL C2DMeasureDlg::GetPlacementOffset(CWnd* a, CWnd* b, int& dx, int& dy) {
  if (!a || !b || !a->GetSafeHwnd() || !b->GetSafeHwnd()) return FALSE;
  WINDOWPLACEMENT pa{}, pb{};
  pa.length = pb.length = sizeof(WINDOWPLACEMENT);
  a->GetWindowPlacement(&pa);
  b->GetWindowPlacement(&pb);
  dx = pb.rcNormalPosition.left - pa.rcNormalPosition.left;
  dy = pb.rcNormalPosition.top - pa.rcNormalPosition.top;
  return TRUE;
}

BOOL C2DMeasureDlg::MoveBy(CWnd* window, int dx, int dy) {
  if (!window || !window->GetSafeHwnd()) return FALSE;
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  window->GetWindowPlacement(&p);
  return window->SetWindowPos(&CWnd::wndTop, p.rcNormalPosition.left - dx, p.rcNormalPosition.top - dy, 0, 0,
                              SWP_NOSIZE);
}

// ---- drawing ----------------------------------------------------------------------------

COLORREF C2DMeasureDlg::MeasurementColour() {
  return COLORREF(CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_MEASUREMENTCOLOR", 0xFF00FF));
}

CPoint C2DMeasureDlg::ToClient(const CPanPoint& p) const { return WorldToClient2D(m_pAccess, p); }

HDC C2DMeasureDlg::GetEngineDC() const {
  HWND hwnd = m_pAccess ? m_pAccess->GetControlWindow() : nullptr;
  return hwnd ? ::GetDC(hwnd) : nullptr;
}

void C2DMeasureDlg::ReleaseEngineDC(HDC dc) const {
  if (dc) ::ReleaseDC(m_pAccess->GetControlWindow(), dc);
}

void C2DMeasureDlg::DrawPointMarkers(CPoint point, int size, bool focus) {
  HDC hdc = GetEngineDC();
  if (!hdc) return;
  CDC dc;
  dc.Attach(hdc);
  for (int extra = 2; extra >= 0; --extra) DrawPointMarker(&dc, point, size + extra, focus);
  dc.Detach();
  ReleaseEngineDC(hdc);
}

void C2DMeasureDlg::DrawSegment(const CPanPoint& a, const CPanPoint& b, int width, bool xorMode, int style,
                                bool markers) {
  HDC hdc = GetEngineDC();
  if (!hdc) return;
  CDC dc;
  dc.Attach(hdc);
  CPen pen(style, width, MeasurementColour());
  CPen* old = dc.SelectObject(&pen);
  int rop = dc.SetROP2(xorMode ? R2_XORPEN : R2_COPYPEN);
  CPoint pa = ToClient(a), pb = ToClient(b);
  if (markers) {
    DrawPointMarker(&dc, pa, 3, xorMode);
    DrawPointMarker(&dc, pb, 3, xorMode);
  }
  dc.MoveTo(pa);
  dc.LineTo(pb);
  dc.SetROP2(rop);
  dc.SelectObject(old);
  dc.Detach();
  ReleaseEngineDC(hdc);
}

void C2DMeasureDlg::DrawPointChain(const std::vector<CPanPoint>& p, int width, bool xorMode, bool solidClosingEdge) {
  size_t n = p.size();
  if (n < 2) return;
  auto closing = [&](const CPanPoint& a, const CPanPoint& b) {
    if (solidClosingEdge) DrawSegment(a, b, width, xorMode, PS_SOLID, true);
    else DrawSegment(a, b, 1, true, PS_DOT, true);
  };
  if (n == 2) {
    DrawSegment(p[0], p[1], width, xorMode, PS_SOLID, true);
  } else if (n == 3) {
    DrawSegment(p[0], p[1], width, xorMode, PS_SOLID, true);
    DrawSegment(p[1], p[2], width, xorMode, PS_SOLID, true);
    closing(p[2], p[0]);
  } else {
    DrawSegment(p[n - 2], p[n - 1], width, xorMode, PS_SOLID, true);
    closing(p[n - 1], p[0]);
    for (size_t i = 1; i + 1 < n; ++i) DrawSegment(p[i], p[i - 1], width, xorMode, PS_SOLID, true);
  }
}

void C2DMeasureDlg::DrawPolyline(const std::vector<CPanPoint>& points, int width) {
  if (points.empty()) return;
  HDC hdc = GetEngineDC();
  if (!hdc) return;
  CDC dc;
  dc.Attach(hdc);
  CPen pen(PS_SOLID, width, MeasurementColour());
  CPen* old = dc.SelectObject(&pen);
  int rop = dc.SetROP2(R2_COPYPEN);
  dc.MoveTo(ToClient(points[0]));
  for (size_t i = 1; i < points.size(); ++i) dc.LineTo(ToClient(points[i]));
  dc.SetROP2(rop);
  dc.SelectObject(old);
  dc.Detach();
  ReleaseEngineDC(hdc);
}

void C2DMeasureDlg::DrawCross(const CPanPoint& point, int s, int width) {
  HDC hdc = GetEngineDC();
  if (!hdc) return;
  CDC dc;
  dc.Attach(hdc);
  CPen pen(PS_SOLID, width, MeasurementColour());
  CPen* old = dc.SelectObject(&pen);
  int rop = dc.SetROP2(R2_COPYPEN);
  CPoint c = ToClient(point);
  dc.MoveTo(c.x - s, c.y - s);
  dc.LineTo(c.x + s, c.y + s);
  dc.MoveTo(c.x + s, c.y - s);
  dc.LineTo(c.x - s, c.y + s);
  dc.SetROP2(rop);
  dc.SelectObject(old);
  dc.Detach();
  ReleaseEngineDC(hdc);
}

void C2DMeasureDlg::DrawArcConstruction(const std::vector<CPanPoint>& points, const CPanPoint& centre, int width,
                                        bool xorMode) {
  DrawPolyline(points, width);
  if (points.size() < 2) return;
  DrawSegment(centre, points.front(), width, xorMode, PS_SOLID, false);
  DrawSegment(centre, points.back(), width, xorMode, PS_SOLID, false);
  DrawCross(centre, 3, width);
}

// ---- snap buttons shared by the angle and arc pages ------------------------------------

namespace {
const UINT kSevenSnapButtons[7] = {1009, 1010, 1011, 1012, 1013, 1014, 1017};
// The snap buttons with their bitmap and tooltip string.
const struct {
  int id;
  UINT bitmap;
  UINT tip;
  const char* key;
} kSnapImages[7] = {{1009, 1529, 61318, "IDS_SNAPMODE_ENDPT"},  {1010, 1532, 61319, "IDS_SNAPMODE_MIDPT"},
                    {1011, 1533, 61320, "IDS_SNAPMODE_CENTER"}, {1012, 1531, 61321, "IDS_SNAPMODE_PIN"},
                    {1013, 1534, 61322, "IDS_SNAPMODE_VIA"},    {1014, 1535, 61323, "IDS_SNAPMODE_ORIGIN"},
                    {1017, 1536, 61324, "IDS_SNAPMODE_FREESNAP"}};
}  // namespace

void C2DMeasureDlg::SetUpSnapButtons() {
  RegisterMeasurePictures2D();
  static bool strings = false;
  if (!strings) {
    strings = true;
    for (const auto& image : kSnapImages) {
      CString known;
      if (!known.LoadString(image.tip)) AfxRegisterString(image.tip, image.key);
    }
  }
  DeleteSnapButtonImages();
  for (int i = 0; i < 7; ++i) {
    const auto& image = kSnapImages[i];
    CWnd* button = GetDlgItem(image.id);
    if (!button) continue;
    if (m_bitmaps[i].LoadBitmap(image.bitmap))
      button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(m_bitmaps[i].GetSafeHandle()));
    if (auto* tipButton = dynamic_cast<CToolTipButton*>(button)) {
      CTraString tip;
      tip.LoadString(image.tip);
      tipButton->SetToolTipText(tip, 1);
    }
  }
}

void C2DMeasureDlg::DeleteSnapButtonImages() {
  for (CBitmap& b : m_bitmaps)
    if (b.GetSafeHandle()) b.DeleteObject();
}

void C2DMeasureDlg::SetSnapButtons(BOOL state) {
  if (!GetSafeHwnd()) return;
  UINT check = state ? BST_CHECKED : BST_UNCHECKED;
  for (UINT id : {1009u, 1010u, 1011u}) CheckDlgButton(int(id), check);
  if (m_nEcadKind == 0)
    for (UINT id : {1012u, 1013u, 1014u}) CheckDlgButton(int(id), check);
  CheckDlgButton(1017, check);
  if (m_nLineToggleId) CheckDlgButton(int(m_nLineToggleId), check);
}

void C2DMeasureDlg::ReadSnapButtons(int states[8]) {
  for (int i = 0; i < 7; ++i) states[i] = GetSafeHwnd() && IsDlgButtonChecked(int(kSevenSnapButtons[i])) == BST_CHECKED;
  states[7] = m_nLineToggleId && GetSafeHwnd() && IsDlgButtonChecked(int(m_nLineToggleId)) == BST_CHECKED;
}

void C2DMeasureDlg::ApplySnapButtons(const int states[8]) {
  if (!GetSafeHwnd()) return;
  for (int i = 0; i < 7; ++i)
    CheckDlgButton(int(kSevenSnapButtons[i]), states[i] == 1 ? BST_CHECKED : BST_UNCHECKED);
  if (m_nLineToggleId) CheckDlgButton(int(m_nLineToggleId), states[7] == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// ---- geometry ---------------------------------------------------------------------------

bool PanVec::Normalize(CPanPoint& v) {
  double n = std::sqrt(Dot(v, v));
  if (!(n > 1e-12)) return false;
  v = Scale(v, 1.0 / n);
  return true;
}

void ChooseFartherPoint(const CPanPoint& a, const CPanPoint& b, const CPanPoint& o, const CPanPoint& d,
                        CPanPoint& out) {
  CPanPoint u = PanVec::Sub(a, o), v = PanVec::Sub(b, o), w = PanVec::Sub(d, o);
  out = PanVec::Dot(w, v) < PanVec::Dot(w, u) ? a : b;
}

void PlaneNormal(const CPanPoint& a1, const CPanPoint& a2, const CPanPoint& b1, const CPanPoint& b2, CPanPoint& out) {
  out = PanVec::Cross(PanVec::Sub(a2, a1), PanVec::Sub(b2, b1));
  if (!PanVec::Normalize(out)) out = CPanPoint(0, 0, 0);
}

bool IntersectLines(const CPanPoint& a1, const CPanPoint& a2, const CPanPoint& b1, const CPanPoint& b2,
                    CPanPoint& out) {
  CPanPoint n;
  PlaneNormal(a1, a2, b1, b2, n);
  // Turn the lines into the plane view of their normal (a zero normal, for
  // parallel lines, gives the plan view), cross them there, turn back.
  hmatrix m;
  create_vmatrix(n.x, n.y, n.z, m);
  CPanTransform turn(m);
  CPanPoint p1 = turn.Apply(a1), p2 = turn.Apply(a2), q1 = turn.Apply(b1), q2 = turn.Apply(b2);
  double A1 = p2.y - p1.y, B1 = p1.x - p2.x, C1 = A1 * p1.x + B1 * p1.y;
  double A2 = q2.y - q1.y, B2 = q1.x - q2.x, C2 = A2 * q1.x + B2 * q1.y;
  double det = A1 * B2 - A2 * B1;
  if (std::fabs(det) <= 0.00001) return false;
  CPanPoint x((B2 * C1 - B1 * C2) / det, (A1 * C2 - A2 * C1) / det, q2.z);
  // The matrix is a rotation: its transpose turns back.
  CPanTransform back;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) back.m[r][c] = turn.m[c][r];
  out = back.Apply(x);
  return true;
}
