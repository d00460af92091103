// Value types of the engine's typed attributes: colours, physical values with
// their units, custom attribute lists, and the unit codes and conversions
// between the application's units and the engine's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/any.hpp>

// A list of named values (materials, mass-property logic).
typedef std::vector<std::pair<std::string, boost::any>> CPanAttribList;

// The first value of the list named key; null when none is.
inline const boost::any* PanFindAttribute(const CPanAttribList& list, const std::string& key) {
  for (const auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}

namespace zeph {

struct Color {
  unsigned char red = 0, green = 0, blue = 0;
  Color() = default;
  Color(unsigned char r, unsigned char g, unsigned char b) : red(r), green(g), blue(b) {}
  // From and to a COLORREF (red | green << 8 | blue << 16).
  static Color FromRef(uint32_t ref) {
    return Color(uint8_t(ref & 0xFF), uint8_t((ref >> 8) & 0xFF), uint8_t((ref >> 16) & 0xFF));
  }
  uint32_t ToRef() const { return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16; }
  bool operator==(const Color&) const = default;
};

// A value of dimension length^L x mass^M x time^T with its units: bits 0-6 of
// the unit word are the engine's length unit, bits 7-11 its mass unit; bit 13
// marks values the application built.
template <int L, int M, int T>
struct PhysicalValue {
  double value = 0;
  uint16_t units = 0;
  PhysicalValue() = default;
  PhysicalValue(double v, uint16_t u) : value(v), units(u) {}
  int LengthUnit() const { return units & 0x7F; }
  int MassUnit() const { return (units >> 7) & 0x1F; }
};

typedef PhysicalValue<-3, 1, 0> Density;

}  // namespace zeph

// User-defined attributes of an entity: names with text values, in order.
class CPanAttribCustomAttributes {
 public:
  std::vector<std::pair<std::string, std::string>> items;

  void Set(const std::string& name, const std::string& value);
  // Null when the name is not there.
  const std::string* Find(const std::string& name) const;
  bool operator==(const CPanAttribCustomAttributes&) const = default;
};

// Engine length units (inches per unit): 1 mm, 2 twip, 3 cm, 4 dm, 5 m,
// 6 km, 7 foot, 8 yard, 9 mile, 10 mil, 11 tenth of a mil, 12 micron,
// 13 micro-inch, 0 (and codes without a unit) inch; 14 as a target means
// "no conversion". Engine mass units
// (grams per unit): 1 kg, 2 mg, 3 pound, 4 tonne, 5 short ton, 6 ounce,
// 7 slug; 8 as a target means "no conversion".
enum : int { PAN_LENGTH_NONE = 14, PAN_MASS_NONE = 8 };
double PanUtil_InchesPerLengthUnit(int engineUnit);
double PanUtil_GramsPerMassUnit(int engineUnit);

// The application's length codes (1 inch, 2 mm, 5 cm, 7 m, 8 km, 9 foot,
// 10 yard, 11 mile, 12 mil, 14 micron, 15 micro-inch) to the engine's and
// back (toEngine false); 0 (inches) for a code without a counterpart. The application's
// mass codes are the engine's.
int PanUtil_ConvertLengthUnit(int unit, bool toEngine = true);
int PanUtil_ConvertMassUnit(int unit, bool toEngine = true);

// The factor that turns a density in the engine's (length, mass) units into
// one in (toLength, toMass): (len(from) / len(to))^-3 x mass(from) / mass(to).
double PanUtil_DensityFactor(int fromLength, int fromMass, int toLength, int toMass);
