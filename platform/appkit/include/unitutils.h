// Length and area units.
//
// Unit codes: 0 pixel (needs a resolution in pixels per inch), 1 inch,
// 2 millimetre, 5 centimetre, 7 metre, 8 kilometre, 9 foot, 10 yard, 11 mile,
// 12 mil, 14 micron, 15 micro-inch. Other codes are not units.
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CUnitUtils {
 public:
  // Converts value in place; with `area` the factor is squared. FALSE (value
  // unchanged) for a code that is not a unit or a pixel unit without a
  // positive resolution.
  static BOOL ConvertUnits(double& value, short fromUnit, short toUnit, BOOL area = FALSE, double resolution = 0.0);
  // Converts count points of three doubles (x, y, z) in place.
  static BOOL ConvertPhysPoints(double* points, int count, short fromUnit, short toUnit, double resolution = 0.0);
  // Millimetres per unit; 0 for a code that is not a length unit (pixels too).
  static double MillimetresPerUnit(short unit);
  // Fill a combo box with the length units (names) or the area units (names
  // with "²"), the item data being the unit code, and select unitCode; a
  // code that is not listed selects the document's unit instead (0xFFFF:
  // none, nothing is selected). A measuring list (measuring TRUE) of a
  // document measured in pixels (document unit 0) offers pixels first.
  static void FillLengthUnitsCombo(CComboBox* pCombo, short unitCode, WORD documentUnit = 0xFFFF,
                                   BOOL measuring = FALSE);
  static void FillSurfaceUnitsCombo(CComboBox* pCombo, short unitCode, WORD documentUnit = 0xFFFF,
                                    BOOL measuring = FALSE);
  // The short name of a length unit ("mm"), empty for a code that is none.
  static CString GetPanUnitName(short unit);
  // Mass units 0 g, 1 kg, 2 mg, 3 lb, 4 t, 5 short ton, 6 oz, 7 slug: the
  // short name (empty for other codes), and the list of them.
  static CString GetMassUnitName(short unit);
  static void FillMassUnitsCombo(CComboBox* pCombo, short unitCode);
  // Degrees (item data 1), then radians (0), named by the translations of
  // "IDS_UNIT_ANGLE_DEGREES" and "IDS_UNIT_ANGLE_RADIANS"; degrees are
  // selected. flags is not used.
  static void FillAngleUnitsCombo(CComboBox* pCombo, int flags);
  // The short name of a unit ("mm", "in", ...); empty for a code that is
  // not a unit.
  static CString GetMeasureUnitString(short unit);
  // Selects the first item whose data is data; FALSE (selection kept) when
  // none has it.
  static BOOL SelectItemByData(CComboBox* pCombo, DWORD_PTR data);
};
