// Number and point texts of the measuring tools, unit factors between the
// viewer's unit codes, and the calibration factor kept per file format.
#pragma once

#include <string>

#include <viewcore/pangeom.h>

class CDOLVControl;
class IPanConvertView;

// Fixed notation with `decimals` decimals when 0.0001 < |value| < 99999,
// general notation otherwise; decimals outside 0..18 count as 4.
void FormatDecimalValue(double value, std::string& out, int decimals);
// "(x, y, z)", each coordinate by FormatDecimalValue.
void FormatPoint3D(std::string& out, const CPanPoint& point, int decimals);
// The same text, each coordinate choosing its notation by the same rule
// (decimals clamped the same way).
void FormatPointWithDecimals(std::string& out, const CPanPoint& point, int decimals);
// Factor that converts a length (an area when `area` is non-zero) from one
// unit code to another, through inches; unknown codes count as inches.
double GetUnitConversionFactor(int fromUnit, int toUnit, int area);
// 0.0 for a null text, else the number the text starts with.
double ParseDoubleText(const char* text);

// Smallest calibration factor that is taken; below it a factor means none.
constexpr double kMinCalibrationFactor = 0.00001;

// The calibration factor stored for the control's file format (profile
// section "Calibrate", keyed by the format description); 1.0 when none is
// stored or the stored one is not above kMinCalibrationFactor.
double LoadCalibrationFactor(CDOLVControl* control);
// Stores a factor for the control's file format; false (nothing written)
// for a factor not above kMinCalibrationFactor or without a control.
bool StoreCalibrationFactor(CDOLVControl* control, double factor);
// The factor after the calibration dialog was accepted: in calibrate-to
// mode `value` is the dialog's ratio (new = ratio x old), in factor mode
// the typed factor; a result not above kMinCalibrationFactor keeps `old`.
double CalibratedFactor(double old, bool calibrateTo, double value);

// The ratio that makes `measured` read as `target` (the calibration
// dialog's answer): 1 when either is below kMinCalibrationFactor or the
// ratio differs from 1 by less than it.
double CalibrationRatio(double measured, double target);

// Angle in radians between two directions (0 when either has no length).
double AngleBetween(const CPanPoint& d1, const CPanPoint& d2);

// A model point as the measuring tools show it: in the view's active user
// coordinate system (world coordinates without one), converted from the
// document's unit to the display unit code (the view's reading of it).
CPanPoint ToDisplayPoint(IPanConvertView* view, const CPanPoint& world, int displayUnit);
// The factor from the document's unit to the display unit (area: squared).
double DisplayFactor(IPanConvertView* view, int displayUnit, int area = 0);
// The display unit of the profile: [Options] DEFAULTUNITS (default 1) as the
// view reads it.
int DefaultDisplayUnit(IPanConvertView* view);
// [Options] DECIMALDIGITS (default 6).
int DecimalDigits();
