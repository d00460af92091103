// The coordinate vertex snap: its units, its pick and its coordinate text.
#include <MeasureFormat3D.h>
#include <SnapVertexCoord3D.h>
#include <profileutils.h>

#include <cstdio>

CSnapVertexCoord::CSnapVertexCoord(CDOLVControl* control, IPanConvertView* view, HWND owner)
    : CSnapVertex(control, owner), m_pView(view), m_hOwner(owner) {
  m_nDisplayUnit = DefaultDisplayUnit(view);
  m_dCalibration = LoadCalibrationFactor(control);
  m_bDetail = CProfileUtils::GetProfileIntA("Options", "SnapDebugMode", 0) != 0;
}

int CSnapVertexCoord::Accept() {
  if (!HasHit()) return 0;
  m_nState = 1;
  if (!m_hOwner) return 0;
  return ::PostMessageA(m_hOwner, WM_NYX_SNAP3D, 0, reinterpret_cast<LPARAM>(this)) ? 1 : 0;
}

std::string CSnapVertexCoord::FormatSnapInfo(int digits) const {
  const tagPAN_Point p = GetSnapPoint();
  if (m_bDetail) {
    char text[160];
    std::snprintf(text, sizeof text, "x=%.5le, y=%.5le, z=%.5le", p.x, p.y, p.z);
    return text;
  }
  m_nDisplayUnit = DefaultDisplayUnit(m_pView);
  const CPanPoint shown = ToDisplayPoint(m_pView, CPanPoint(p.x, p.y, p.z), m_nDisplayUnit);
  const double k = m_dCalibration;
  std::string text;
  FormatPointWithDecimals(text, CPanPoint(shown.x * k, shown.y * k, shown.z * k), digits < 0 ? DecimalDigits() : digits);
  return text;
}
