// Length and area unit conversion and the unit lists.
#include <unitutils.h>

#include <uilang.h>

namespace {

struct Unit {
  short code;
  double mm;  // millimetres per unit
  const char* name;
};

// In list order.
const Unit kUnits[] = {
    {12, 0.0254, "mil"},       {1, 25.4, "in"},          {14, 0.001, "micron"}, {2, 1.0, "mm"},
    {5, 10.0, "cm"},           {7, 1000.0, "m"},         {15, 0.0000254, "uin"}, {9, 304.8, "ft"},
    {10, 914.4, "yd"},         {11, 1609344.0, "mi"},    {8, 1000000.0, "km"},
};

// Millimetres per unit, pixels through the resolution; 0 when unknown.
double Factor(short unit, double resolution) {
  if (unit == 0) return resolution > 0 ? 25.4 / resolution : 0.0;
  return CUnitUtils::MillimetresPerUnit(unit);
}

void Fill(CComboBox* pCombo, short unitCode, WORD documentUnit, BOOL measuring, const char* suffix) {
  if (!pCombo || !pCombo->GetSafeHwnd()) return;
  pCombo->ResetContent();
  int selected = -1, fallback = -1;
  auto add = [&](short code, const char* name) {
    int i = pCombo->AddString(CString(name) + suffix);
    if (i < 0) return;
    pCombo->SetItemData(i, (DWORD_PTR)code);
    if (code == unitCode) selected = i;
    if (code == short(documentUnit)) fallback = i;
  };
  if (measuring && documentUnit == 0) add(0, "pixel");
  for (const Unit& u : kUnits) add(u.code, u.name);
  pCombo->SetCurSel(selected >= 0 ? selected : fallback);
}

// Mass units by code (the engine's mass codes).
const char* const kMassNames[] = {"g", "kg", "mg", "lb", "t", "ton", "oz", "slug"};

}  // namespace

CString CUnitUtils::GetPanUnitName(short unit) {
  for (const Unit& u : kUnits)
    if (u.code == unit) return u.name;
  return CString();
}

CString CUnitUtils::GetMassUnitName(short unit) {
  return unit >= 0 && unit < short(sizeof kMassNames / sizeof kMassNames[0]) ? CString(kMassNames[unit]) : CString();
}

void CUnitUtils::FillMassUnitsCombo(CComboBox* pCombo, short unitCode) {
  if (!pCombo || !pCombo->GetSafeHwnd()) return;
  pCombo->ResetContent();
  int selected = -1;
  for (short code = 0; code < short(sizeof kMassNames / sizeof kMassNames[0]); ++code) {
    int i = pCombo->AddString(kMassNames[code]);
    if (i < 0) continue;
    pCombo->SetItemData(i, (DWORD_PTR)code);
    if (code == unitCode) selected = i;
  }
  pCombo->SetCurSel(selected);
}

double CUnitUtils::MillimetresPerUnit(short unit) {
  for (const Unit& u : kUnits)
    if (u.code == unit) return u.mm;
  return 0.0;
}

CString CUnitUtils::GetMeasureUnitString(short unit) {
  for (const Unit& u : kUnits)
    if (u.code == unit) return u.name;
  return "";
}

BOOL CUnitUtils::ConvertUnits(double& value, short fromUnit, short toUnit, BOOL area, double resolution) {
  double from = Factor(fromUnit, resolution), to = Factor(toUnit, resolution);
  if (from <= 0 || to <= 0) return FALSE;
  double f = from / to;
  value *= area ? f * f : f;
  return TRUE;
}

BOOL CUnitUtils::ConvertPhysPoints(double* points, int count, short fromUnit, short toUnit, double resolution) {
  double f = 1.0;
  if (!ConvertUnits(f, fromUnit, toUnit, FALSE, resolution)) return FALSE;
  for (int i = 0; points && i < count * 3; ++i) points[i] *= f;
  return TRUE;
}

void CUnitUtils::FillLengthUnitsCombo(CComboBox* pCombo, short unitCode, WORD documentUnit, BOOL measuring) {
  Fill(pCombo, unitCode, documentUnit, measuring, "");
}

void CUnitUtils::FillSurfaceUnitsCombo(CComboBox* pCombo, short unitCode, WORD documentUnit, BOOL measuring) {
  Fill(pCombo, unitCode, documentUnit, measuring, "\xC2\xB2");
}

void CUnitUtils::FillAngleUnitsCombo(CComboBox* pCombo, int) {
  if (!pCombo || !pCombo->GetSafeHwnd()) return;
  pCombo->ResetContent();
  int degrees = pCombo->AddString(CTranslationUtils::sTranslate("IDS_UNIT_ANGLE_DEGREES"));
  if (degrees >= 0) pCombo->SetItemData(degrees, 1);
  int radians = pCombo->AddString(CTranslationUtils::sTranslate("IDS_UNIT_ANGLE_RADIANS"));
  if (radians >= 0) pCombo->SetItemData(radians, 0);
  pCombo->SetCurSel(degrees);
}

BOOL CUnitUtils::SelectItemByData(CComboBox* pCombo, DWORD_PTR data) {
  if (!pCombo || !pCombo->GetSafeHwnd()) return FALSE;
  for (int i = 0; i < pCombo->GetCount(); ++i)
    if (pCombo->GetItemData(i) == data) {
      pCombo->SetCurSel(i);
      return TRUE;
    }
  return FALSE;
}
