// Texts and angles of measurement markups, and the tool sub-kinds of the
// measurement codes.
#include <MarkupMeasure.h>

#include <afxwin.h>

#include <cmath>
#include <cstdio>

namespace {

// Turns measurement records and codes into tool kinds and display text. A record kind goes through
// MeasureRecordToolCode to a tool code, and MeasureCodeToKind turns that into an MMK_ value: kind
// 0 gives 1037, then MMK_DISTANCE3D. ArcMeasureText computes radii, diameters or areas and has
// FormatMeasureValue write them with the digits its caller passes. The functions share no state.
constexpr double kTwoPi = 6.283185307179586;

double Length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

int MeasureCodeToKind(int code) {
  switch (code) {
    case 1031: return MMK_DISTANCE;
    case 1032: return MMK_CUMULATIVE;
    case 1037: return MMK_DISTANCE3D;
    case 1038: return MMK_ANGLE;
    case 1039: return MMK_ARC;
    case 1040: return MMK_VERTEX;
    case 1033: return MMK_AREA;
    default: return -1;
  }
}

int MeasureRecordToolCode(int recordKind) {
  switch (recordKind) {
    case 0: return 1037;
    case 1: return 1039;
    case 2: return 1038;
    case 3: return 1040;
    case 4: return 1031;
    case 5: return 1032;
    case 6: return 1033;
    default: return 0;
  }
}

std::string FormatMeasureValue(double value, int digits) {
  char format[32];
  // The format is built first: digits 2 gives "%.2lf". The 512 bytes below hold even the largest
  // double, 309 digits before the point, with the 20 decimals MeasureDecimalDigits allows.
  std::snprintf(format, sizeof format, "%s%d%s", "%.", digits, "lf");
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string ArcMeasureText(const PAN_MeasureArcRecord& arc, int digits) {
  // A factor of practically zero is taken as 1. It scales lengths; the stored area is shown
  // unscaled.
  double s = std::fabs(arc.lengthFactor) < 1e-12 ? 1.0 : arc.lengthFactor;
  auto plain = [&](double r) -> std::string {
    switch (arc.dimension) {
      case 0: return FormatMeasureValue(r, digits);
      case 1: return FormatMeasureValue(2 * r, digits);
      case 2: return FormatMeasureValue(arc.area, digits);
      default: return std::string();
    }
  };
  if (arc.entity == 0) {
    double d[3] = {arc.axis[0] - arc.centre[0], arc.axis[1] - arc.centre[1], arc.axis[2] - arc.centre[2]};
    return plain(Length(d) * s);
  }
  double n[3] = {arc.normal[0], arc.normal[1], arc.normal[2]};
  if (std::fabs(n[0]) < 1e-9 && std::fabs(n[1]) < 1e-9 && std::fabs(n[2]) < 1e-9) n[0] = 0, n[1] = 0, n[2] = 1;
  const double* a = arc.axis;
  // For a unit normal at right angles to the axis the cross product keeps the axis length: axis
  // (3,0,0), normal (0,0,1), ratio 0.5 give r1 = 3, r2 = 1.5.
  double cross[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
  double r1 = Length(a) * s;
  double r2 = Length(cross) * arc.ratio * s;
  if (std::fabs(arc.ratio - 1) < 1e-7) return plain(r1);
  switch (arc.dimension) {
    case 0: return "R = " + FormatMeasureValue(r1, digits) + " r = " + FormatMeasureValue(r2, digits);
    case 1: return "D = " + FormatMeasureValue(2 * r1, digits) + " d = " + FormatMeasureValue(2 * r2, digits);
    case 2: return FormatMeasureValue(arc.area, digits);
    default: return std::string();
  }
}

void NormaliseArcAngles(double& start, double& end) {
  // A whole turn only when the sweep is a multiple of 2π; a symmetric arc
  // (start = -end) is an arc like any other.
  double sweep = end - start;
  double turns = std::round(sweep / kTwoPi);
  // Equal angles land here too: a sweep of 0 is 0 turns and becomes the full circle.
  if (std::fabs(sweep - turns * kTwoPi) < 1e-7) {
    start = 0;
    end = kTwoPi;
    return;
  }
  auto bring = [](double v) {
    while (v > kTwoPi) v -= kTwoPi;
    while (v < -kTwoPi) v += kTwoPi;
    if (v < 0) v += kTwoPi;
    return v;
  };
  start = bring(start);
  end = bring(end);
  // Keeps end past start: -π/2 to π/2 becomes 3π/2 to 5π/2.
  if (start >= end) end += kTwoPi;
}

int MeasureDecimalDigits() {
  CWinApp* app = AfxGetApp();
  int digits = app ? (int)app->GetProfileInt("Options", "DECIMALDIGITS", 6) : 6;
  return digits < 0 ? 0 : digits > 20 ? 20 : digits;
}
