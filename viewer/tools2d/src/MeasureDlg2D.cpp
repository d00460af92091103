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
#include <profileutils.h>
#include <unitutils.h>

#include "EcadLogic.h"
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

C2DMeasureDlg::C2DMeasureDlg(UINT templateId, CWnd*, IPanConvertView* view) : CPropertyPage(templateId), m_pView(view) {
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
