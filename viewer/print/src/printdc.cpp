// The printer device context's units, paper and margins.
#include <PrintDC.h>

#include <cmath>
#include <cstdint>

namespace {

// One value from one unit to another at resolution r (pixels per inch);
// an unknown pair leaves it unchanged.
double Convert(double v, int from, int to, double r) {
  // The check keeps the combined key unique. Without it, from 0 and to 6 would give 6, the key of
  // from 1 and to 2.
  if (from < 0 || from > 3 || to < 0 || to > 3) return v;
  switch (from * 4 + to) {
    case kDCUnitPixels * 4 + kDCUnitInches: return v / r;
    case kDCUnitPixels * 4 + kDCUnitMM: return v * 25.4 / r;
    case kDCUnitPixels * 4 + kDCUnitTwips: return v * 1440 / r;
    case kDCUnitInches * 4 + kDCUnitPixels: return v * r;
    case kDCUnitInches * 4 + kDCUnitMM: return v * 25.4;
    case kDCUnitInches * 4 + kDCUnitTwips: return v * 1440;
    case kDCUnitMM * 4 + kDCUnitPixels: return v * r / 25.4;
    case kDCUnitMM * 4 + kDCUnitInches: return v / 25.4;
    // This is 1440 / 25.4, the number of twips in a millimetre.
    case kDCUnitMM * 4 + kDCUnitTwips: return v * 56.69291338582678;
    case kDCUnitTwips * 4 + kDCUnitPixels: return v * r / 1440;
    case kDCUnitTwips * 4 + kDCUnitInches: return v / 1440;
    case kDCUnitTwips * 4 + kDCUnitMM: return v * 0.017638888888888888;
  }
  return v;
}

// Adds half of the last decimal place and then cuts the rest off. With precision 2, 1.236 becomes
// 124.1, then 124, then 1.24.
void Round(double* values, int n, int precision) {
  double c = std::pow(10.0, precision);
  for (int i = 0; i < n; ++i) {
    double scaled = (values[i] + 0.5 / c) * c;
    // Values too large for the 32-bit truncation keep their whole part.
    if (std::fabs(scaled) < 2147483647.0)
      values[i] = (double)(int32_t)scaled / c;
    else
      values[i] = std::trunc(scaled) / c;
  }
}

}  // namespace

// A separate attribute DC, when given, replaces the one set by Attach and then answers the page
// measurements.
CPrintDC::CPrintDC(HDC hDC, HDC hAttribDC) {
  if (!Attach(hDC)) AfxThrowResourceException();
  if (hAttribDC) m_hAttribDC = hAttribDC;
}

// Lets go of the handle before the base class is destroyed, so the caller still owns the DC and
// can wrap it again.
CPrintDC::~CPrintDC() { Detach(); }

// Converts in place; n counts x, y pairs, not values. Four margins in the order left, top, right,
// bottom are therefore two pairs, which gives each one the resolution of its own direction.
void CPrintDC::ConvertUnits(double* pairs, int n, int fromUnit, int toUnit, BOOL bRound) {
  if (!pairs || n <= 0) return;
  double rx = ::GetDeviceCaps(m_hDC, LOGPIXELSX), ry = ::GetDeviceCaps(m_hDC, LOGPIXELSY);
  for (int i = 0; i < n; ++i) {
    double* p = pairs + 2 * i;
    p[0] = Convert(p[0], fromUnit, toUnit, rx);
    p[1] = Convert(p[1], fromUnit, toUnit, ry);
    if (bRound) RoundValues(p, 2);
  }
}

void CPrintDC::RoundValues(double* values, int n) const { Round(values, n, m_nPrecision); }

// Works without a device, so n counts single values here. Pixels would need a resolution, and such
// calls leave the values alone. The remaining unit pairs do not use the resolution, so 0 can be
// passed for it.
void ConvertLengthUnits(double* values, int n, int fromUnit, int toUnit, BOOL bRound) {
  if (!values || n <= 0 || fromUnit == kDCUnitPixels || toUnit == kDCUnitPixels) return;
  for (int i = 0; i < n; ++i) values[i] = Convert(values[i], fromUnit, toUnit, 0);
  if (bRound) Round(values, n, CPrintDC::kDefaultPrecision);
}

void CPrintDC::PixelPage(POINT& size) const {
  HDC dc = m_hAttribDC ? m_hAttribDC : m_hDC;
  // The page size includes the edges the printer cannot reach. A driver that does not answer the
  // escape ends in an exception, which passes through the margin methods to their caller.
  if (::Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size) <= 0) AfxThrowResourceException();
}

void CPrintDC::PixelMinimum(double m[4]) {
  POINT size{}, offset{};
  PixelPage(size);
  HDC dc = m_hAttribDC ? m_hAttribDC : m_hDC;
  if (::Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset) <= 0) AfxThrowResourceException();
  m[0] = offset.x;
  m[1] = offset.y;
  // What remains of the page after the left offset and the printable width is the right margin. A
  // page of 5100 with offset 75 and printable width 4950 leaves 75.
  m[2] = size.x - offset.x - ::GetDeviceCaps(dc, HORZRES);
  m[3] = size.y - offset.y - ::GetDeviceCaps(dc, VERTRES);
}

void CPrintDC::GetPhysicalPageSize(double& width, double& height, int unit) {
  POINT size{};
  PixelPage(size);
  double p[2] = {(double)size.x, (double)size.y};
  ConvertUnits(p, 1, kDCUnitPixels, unit, FALSE);
  width = p[0];
  height = p[1];
}

void CPrintDC::GetMinimumMargins(double& left, double& top, double& right, double& bottom, int unit, BOOL bRound) {
  double m[4];
  PixelMinimum(m);
  ConvertUnits(m, 2, kDCUnitPixels, unit, bRound);
  left = m[0], top = m[1], right = m[2], bottom = m[3];
}

void CPrintDC::GetMaximumMargins(double& left, double& top, double& right, double& bottom, int unit, BOOL bRound) {
  POINT size{};
  PixelPage(size);
  double m[4];
  PixelMinimum(m);
  // A margin can reach as far as the opposite minimum. On a page 5100 wide with a right minimum of
  // 75, the left margin may be up to 5025.
  double x[4] = {size.x - m[2], size.y - m[3], size.x - m[0], size.y - m[1]};
  ConvertUnits(x, 2, kDCUnitPixels, unit, bRound);
  left = x[0], top = x[1], right = x[2], bottom = x[3];
}

// Compares in pixels and converts back at the end, so rounding touches just the result. At 600
// pixels per inch with a minimum of 75, a left margin of 0.1 inch is 60 pixels, is raised to 75
// and returns as 0.125 when unrounded.
void CPrintDC::ClampMargins(double& left, double& top, double& right, double& bottom, int unit, BOOL bRound,
                            BOOL bRelative) {
  double lo[4], hi[4];
  GetMinimumMargins(lo[0], lo[1], lo[2], lo[3], kDCUnitPixels, FALSE);
  GetMaximumMargins(hi[0], hi[1], hi[2], hi[3], kDCUnitPixels, FALSE);
  double v[4] = {left, top, right, bottom};
  ConvertUnits(v, 2, unit, kDCUnitPixels, FALSE);
  for (int i = 0; i < 4; ++i) {
    if (v[i] < lo[i]) v[i] = lo[i];
    if (v[i] > hi[i]) v[i] = hi[i];
    // Relative margins count from the edge of the printable area, so one at its minimum becomes 0.
    if (bRelative) v[i] -= lo[i];
  }
  ConvertUnits(v, 2, kDCUnitPixels, unit, bRound);
  left = v[0], top = v[1], right = v[2], bottom = v[3];
}

// This and the wrappers below act on m_hDC, not on the attribute DC that the page measurements
// prefer.
BOOL CPrintDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CPrintDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }
BOOL CPrintDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
BOOL CPrintDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}
CSize CPrintDC::TabbedTextOut(int x, int y, LPCSTR text, int count, int nTabs, LPINT tabs, int tabOrigin) {
  LONG r = ::TabbedTextOutA(m_hDC, x, y, text, count, nTabs, tabs, tabOrigin);
  // The call packs the width into the low word and the height into the high word.
  return CSize((int)(r & 0xFFFF), (int)((r >> 16) & 0xFFFF));
}
int CPrintDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}
int CPrintDC::DrawTextEx(LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  return ::DrawTextExA(m_hDC, text, count, rect, format, params);
}
BOOL CPrintDC::GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                          int height) {
  return ::GrayStringA(m_hDC, brush ? (HBRUSH)brush->GetSafeHandle() : nullptr, output, data, count, x, y, width,
                       height);
}
int CPrintDC::Escape(int escape, int count, LPCSTR in, LPVOID out) { return ::Escape(m_hDC, escape, count, in, out); }

// Codes without an entry become pixels, and DCUnitsToPanUnits turns pixels into 0, so inches,
// millimetres and twips survive a round trip.
int PanUnitsToDCUnits(int panUnits) {
  switch (panUnits) {
    case 1: return kDCUnitInches;
    case 2: return kDCUnitMM;
    case 4: return kDCUnitTwips;
  }
  return kDCUnitPixels;
}

int DCUnitsToPanUnits(int dcUnits) {
  switch (dcUnits) {
    case kDCUnitInches: return 1;
    case kDCUnitMM: return 2;
    case kDCUnitTwips: return 4;
  }
  return 0;
}

// Valid codes pass through unchanged because both sides use the same numbering from 0 to 3.
int PrintUnitsToDCUnits(int printUnits) { return printUnits >= 0 && printUnits <= 3 ? printUnits : kDCUnitPixels; }
