// Custom attribute lists and the unit tables of the engine's physical values.
#include "viewcore/attribtypes.h"

#include <cmath>

void CPanAttribCustomAttributes::Set(const std::string& name, const std::string& value) {
  for (auto& [n, v] : items)
    if (n == name) {
      v = value;
      return;
    }
  items.emplace_back(name, value);
}

const std::string* CPanAttribCustomAttributes::Find(const std::string& name) const {
  for (const auto& [n, v] : items)
    if (n == name) return &v;
  return nullptr;
}

double PanUtil_InchesPerLengthUnit(int unit) {
  switch (unit) {
    case 1: return 0.03937007874015748;
    case 2: return 1.0 / 1440;
    case 3: return 0.39370078740157477;
    case 4: return 3.937007874015748;
    case 5: return 39.37007874015748;
    case 6: return 39370.07874015748;
    case 7: return 12;
    case 8: return 36;
    case 9: return 63360.12;
    case 10: return 0.001;
    case 11: return 0.0001;
    case 12: return 1.0 / 25400;  // micron
    case 13: return 0.000001;
    default: return 1;  // inch (0), and codes without a unit
  }
}

double PanUtil_GramsPerMassUnit(int unit) {
  switch (unit) {
    case 1: return 1000;
    case 2: return 0.001;
    case 3: return 453.59237;
    case 4: return 1000000;
    case 5: return 907187.74;
    case 6: return 28.34952312;
    case 7: return 14593.90293;
    default: return 1;
  }
}

namespace {
// Application length code, engine length code. The inch has no code of its
// own in the engine's table: 0 (any code without a unit) counts inches.
constexpr int kLengths[][2] = {{1, 0},  {2, 1},  {5, 3},   {7, 5},   {8, 6},  {9, 7},
                               {10, 8}, {11, 9}, {12, 10}, {14, 12}, {15, 13}};

// base^power by repeated multiplication; a negative power of a base too
// close to 0 is 0.
double IntPower(double base, int power) {
  if (power < 0 && std::fabs(base) < 1e-15) return 0;
  double r = 1;
  for (int i = 0; i < std::abs(power); ++i) r *= base;
  return power < 0 ? 1 / r : r;
}
}  // namespace

int PanUtil_ConvertLengthUnit(int unit, bool toEngine) {
  for (const auto& p : kLengths)
    if (p[toEngine ? 0 : 1] == unit) return p[toEngine ? 1 : 0];
  return 0;
}

int PanUtil_ConvertMassUnit(int unit, bool) { return unit >= 1 && unit <= 7 ? unit : 0; }

double PanUtil_DensityFactor(int fromLength, int fromMass, int toLength, int toMass) {
  double length = toLength == PAN_LENGTH_NONE
                      ? 1
                      : IntPower(PanUtil_InchesPerLengthUnit(fromLength) / PanUtil_InchesPerLengthUnit(toLength), -3);
  double mass = toMass == PAN_MASS_NONE ? 1 : PanUtil_GramsPerMassUnit(fromMass) / PanUtil_GramsPerMassUnit(toMass);
  return length * mass;
}
