// Number and point texts, unit factors through inches, and the calibration
// factor of a file format.
#include "MeasureFormat3D.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <DOLVControl.h>
#include <baseio.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <viewcore/panview.h>

#include "UserCoordSys.h"

namespace {

// Counts outside 0 to 18 fall back to 4 rather than to the nearest bound, so 18 stays 18 but 19
// gives 4.
int ClampDecimals(int decimals) { return decimals < 0 || decimals > 18 ? 4 : decimals; }

// Both bounds are exclusive, and zero fails the test as well, so 0 prints through %lg as "0" and
// not as "0.0000".
bool Fixed(double value) {
  double m = std::fabs(value);
  return m > 0.0001 && m < 99999;
}

// printf into a string of whatever length the text needs.
std::string Print(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The first vsnprintf uses up args, so a second pass over a long text needs its own copy.
  va_copy(again, args);
  char small[128];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (n < 0) {
    va_end(again);
    return text;
  }
  // n leaves out the terminator, so 127 characters still fit the buffer and 128 do not.
  if (size_t(n) < sizeof small) {
    text.assign(small, size_t(n));
  } else {
    // One byte more than the text gives vsnprintf room for its terminator, which the next resize
    // cuts off again.
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(size_t(n));
  }
  va_end(again);
  return text;
}

// Inches per unit (length) and square inches per square unit (area).
struct UnitRow {
  int code;
  double length, area;
};
// A code without a row leaves the factor at 1, which treats it as inches.
constexpr UnitRow kUnits[] = {
    {2, 0.03937007874015748, 0.0015500031000062},
    {4, 0.0006944444444444445, 4.822530864197531e-7},
    {5, 0.39370078740157477, 0.1550003100006200063},
    {7, 39.37007874015748, 1550.0031000062002},
    {8, 39370.07874015748, 1550003100.0061998},
    {9, 12, 144},
    {10, 36, 1296},
    {11, 63360, 4.0144896e9},
    {12, 0.001, 1e-6},
    {14, 0.00003937007874015748, 1.5500031000062001e-9},
    {15, 1e-6, 1e-12},
};

// Converting into a unit: the inverse factor, multiplied or divided as the
// table of units writes it (so that 25.4 and 645.16 stay exact).
struct IntoRow {
  int code;
  double length, area;
  bool divide;
};
// With divide set, 24 inches into code 9 give 24 / 12 = 2.
constexpr IntoRow kInto[] = {
    {2, 25.4, 645.16, false},
    {4, 1440, 2073600, false},
    {5, 2.54, 6.4516, false},
    {7, 0.0254, 0.00064516, false},
    {8, 0.0000254, 6.451600000000001e-10, false},
    {9, 12, 144, true},
    {10, 36, 1296, true},
    {11, 63360, 4.0144896e9, true},
    {12, 1000, 1e6, false},
    {14, 25400, 6.4516e8, false},
    {15, 1e6, 1e12, false},
};

// The text serves as the profile key of a calibration. Without a control the zeroed record yields
// an empty string, and the last byte is forced to 0 before the array is read as a string.
std::string Description(CDOLVControl* control) {
  PAN_CtlFileInfo info{};
  if (control) control->GetFile(info);
  info.szDesc[sizeof info.szDesc - 1] = 0;
  return info.szDesc;
}

}  // namespace

// In %lg notation decimals counts significant digits, not places: with 2, 12.5 gives "12.50" but
// 250000 gives "2.5e+05".
void FormatDecimalValue(double value, std::string& out, int decimals) {
  decimals = ClampDecimals(decimals);
  out = Print(Fixed(value) ? "%.*lf" : "%.*lg", decimals, value);
}

void FormatPoint3D(std::string& out, const CPanPoint& point, int decimals) {
  std::string x, y, z;
  FormatDecimalValue(point.x, x, decimals);
  FormatDecimalValue(point.y, y, decimals);
  FormatDecimalValue(point.z, z, decimals);
  out = "(" + x + ", " + y + ", " + z + ")";
}

void FormatPointWithDecimals(std::string& out, const CPanPoint& point, int decimals) {
  // Each coordinate picks its own notation; the clamp keeps the precision
  // within what printf gives meaning to, and the text has the length it needs.
  FormatPoint3D(out, point, decimals);
}

double GetUnitConversionFactor(int fromUnit, int toUnit, int area) {
  const int16_t from = int16_t(fromUnit), to = int16_t(toUnit);
  double factor = 1;
  for (const UnitRow& row : kUnits)
    if (row.code == from) factor = area ? row.area : row.length;
  for (const IntoRow& row : kInto)
    if (row.code == to) {
      double f = area ? row.area : row.length;
      factor = row.divide ? factor / f : factor * f;
    }
  return factor;
}

double ParseDoubleText(const char* text) { return text ? PAN_atof(text) : 0.0; }

// Files with the same description share one factor. A missing, too small or non-finite entry
// counts as 1.
double LoadCalibrationFactor(CDOLVControl* control) {
  CString text = CProfileUtils::GetProfileStringA("Calibrate", Description(control).c_str(), "");
  if (text.IsEmpty()) return 1.0;
  double factor = PAN_atof(text);
  return factor > kMinCalibrationFactor && std::isfinite(factor) ? factor : 1.0;
}

bool StoreCalibrationFactor(CDOLVControl* control, double factor) {
  // Written as a negated comparison so that NaN is refused too.
  if (!control || !(factor > kMinCalibrationFactor) || !std::isfinite(factor)) return false;
  return CProfileUtils::WriteProfileStringA("Calibrate", Description(control).c_str(), Print("%.15g", factor).c_str());
}

double CalibratedFactor(double old, bool calibrateTo, double value) {
  double next = calibrateTo ? value * old : value;
  return next > kMinCalibrationFactor && std::isfinite(next) ? next : old;
}

// Measured 50 against target 100 gives 2. Lengths too small to divide give 1, and a ratio within
// the tolerance of 1 is snapped to exactly 1.
double CalibrationRatio(double measured, double target) {
  if (target < kMinCalibrationFactor || measured < kMinCalibrationFactor) return 1;
  double f = target / measured;
  return std::fabs(f - 1) < kMinCalibrationFactor ? 1 : f;
}

// Returns radians from 0 to pi. A direction of zero length has no angle and gives 0.
double AngleBetween(const CPanPoint& d1, const CPanPoint& d2) {
  double n1 = d1.Norm(), n2 = d2.Norm();
  if (!(n1 > 0) || !(n2 > 0)) return 0;
  double k = (d1.x * d2.x + d1.y * d2.y + d1.z * d2.z) / (n1 * n2);
  // Rounding may carry k just past ±1 for parallel directions.
  if (k > 1) k = 1;
  if (k < -1) k = -1;
  return std::acos(k);
}

// displayUnit goes through GetFileUnits before the lookup, while the document unit is used as it
// comes.
double DisplayFactor(IPanConvertView* view, int displayUnit, int area) {
  if (!view) return 1;
  return GetUnitConversionFactor(view->GetDocumentUnits(), view->GetFileUnits(displayUnit), area);
}

CPanPoint ToDisplayPoint(IPanConvertView* view, const CPanPoint& world, int displayUnit) {
  CPanPoint p = world;
  if (!view) return p;
  // The change of coordinate system comes before the scaling, because WorldToCurrent is given the
  // unscaled world point.
  if (CUserCoordSysMngr* systems = view->GetUserCoordSysMngr()) p = systems->WorldToCurrent(world);
  double f = DisplayFactor(view, displayUnit);
  return {p.x * f, p.y * f, p.z * f};
}

// With a view the result has already been through GetFileUnits, so handing it to DisplayFactor
// would map it twice.
int DefaultDisplayUnit(IPanConvertView* view) {
  int unit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  return view ? view->GetFileUnits(unit) : unit;
}

// A missing entry gives 6, while a stored value out of range is turned into 4 later by
// FormatDecimalValue.
int DecimalDigits() { return CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 6); }
