// The 3D search conditions and their tests, the operators per value kind,
// physical values with their units, and the search run over the model.
#include "Search3D.h"

#include <stringutils.h>
#include <uilang.h>

#include <ctlbase/panquery.h>
#include <viewcore/attribtypes.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Box tests add this as an absolute slack. CompareValues takes it as a tolerance that grows with
// values above 1, so a change here shifts both kinds of test.
constexpr double kClose = 1e-12;

// An id may be held as either of two pair types, and boost::any_cast matches only the exact type,
// so both are tried. The first member is cut to 32 bits. On false, id is left as the caller set
// it.
bool NodeIdOf(const IVecEntityPtr& entity, uint32_t& id) {
  if (!entity) return false;
  boost::any ref = entity->GetId();
  if (const auto* r = boost::any_cast<PAN_EntityRef>(&ref)) {
    id = uint32_t(r->first);
    return true;
  }
  if (const auto* r = boost::any_cast<std::pair<unsigned long, void*>>(&ref)) {
    id = uint32_t(r->first);
    return true;
  }
  return false;
}

// The order matters: the entity is checked before it is called, and the range is examined only
// once GetExtents has reported success. Entities without a usable box therefore fail both box
// criteria, whatever their mode.
bool Extents(const IVecEntityPtr& entity, CPanRange& range) {
  return entity && entity->GetExtents(range, 0) && !range.IsEmpty();
}

double Coord(const CPanPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Everything except "true" and "t" in either case, or "1", counts as false, including text that is
// no boolean at all.
bool Truth(const std::string& text) {
  return strcasecmp(text.c_str(), "true") == 0 || text == "1" || strcasecmp(text.c_str(), "T") == 0;
}

// Physical values of the search: (length, mass, angle) exponents and the
// value's unit word.
template <int L, int M, int T>
bool PhysicalOf(const boost::any& a, double& value, uint16_t& units) {
  if (const auto* p = boost::any_cast<zeph::PhysicalValue<L, M, T>>(&a)) {
    value = p->value, units = p->units;
    return true;
  }
  return false;
}

// The exponent may be negative, as for the length part of a density: factor 10 with power -2 gives
// 1 / 100 = 0.01. Power 0 gives 1.
double UnitPower(double factor, int power) {
  double r = 1;
  for (int i = 0; i < std::abs(power); ++i) r *= factor;
  return power < 0 ? 1 / r : r;
}

// The factor that turns a value in the `from` units into one in `to` units.
double PhysicalFactor(uint16_t from, uint16_t to, int L, int M, int T) {
  double f = 1;
  if (L) f *= UnitPower(PanUtil_InchesPerLengthUnit(from & 0x7F) / PanUtil_InchesPerLengthUnit(to & 0x7F), L);
  if (M) f *= UnitPower(PanUtil_GramsPerMassUnit((from >> 7) & 0x1F) / PanUtil_GramsPerMassUnit((to >> 7) & 0x1F), M);
  // Angles: 1 degrees, 0 radians.
  if (T && ((from >> 12) & 0xF) != ((to >> 12) & 0xF)) f *= ((from >> 12) & 0xF) == 1 ? 3.14159265358979323846 / 180 : 180 / 3.14159265358979323846;
  return f;
}

// Each numeric type needs its own line because any_cast does no conversion. Strings and physical
// values return false and leave v alone.
bool NumberOf(const boost::any& a, double& v) {
  if (const auto* x = boost::any_cast<double>(&a)) return v = *x, true;
  if (const auto* x = boost::any_cast<float>(&a)) return v = *x, true;
  if (const auto* x = boost::any_cast<int>(&a)) return v = *x, true;
  if (const auto* x = boost::any_cast<unsigned>(&a)) return v = *x, true;
  if (const auto* x = boost::any_cast<long>(&a)) return v = double(*x), true;
  if (const auto* x = boost::any_cast<unsigned long>(&a)) return v = double(*x), true;
  if (const auto* x = boost::any_cast<long long>(&a)) return v = double(*x), true;
  if (const auto* x = boost::any_cast<short>(&a)) return v = *x, true;
  if (const auto* x = boost::any_cast<bool>(&a)) return v = *x ? 1 : 0, true;
  return false;
}

// Orders the entity value against the criterion's: negative, 0 or
// positive within the tolerance; false when they cannot be compared.
bool CompareValues(const boost::any& entity, const boost::any& criterion, double tolerance, int& result) {
  double a = 0, b = 0;
  uint16_t ua = 0, ub = 0;
  bool physical = false;
// The criterion's type picks the dimension, and the entity's value is converted to the criterion's
// units. A plain number on the entity is taken to be in those units already: ua = ub makes the
// factor 1. A physical value of another dimension is no plain number, so the comparison fails. The
// flag stops later expansions once one has matched.
#define NYX_PHYSICAL(L, M, T)                                                          \
  if (!physical && PhysicalOf<L, M, T>(criterion, b, ub)) {                          \
    if (!PhysicalOf<L, M, T>(entity, a, ua)) {                                        \
      if (!NumberOf(entity, a)) return false;                                          \
      ua = ub;                                                                         \
    }                                                                                  \
    a *= PhysicalFactor(ua, ub, L, M, T);                                              \
    physical = true;                                                                   \
  }
  NYX_PHYSICAL(3, 0, 0)
  NYX_PHYSICAL(2, 0, 0)
  NYX_PHYSICAL(1, 0, 0)
  NYX_PHYSICAL(-3, 1, 0)
  NYX_PHYSICAL(0, 1, 0)
  NYX_PHYSICAL(0, 0, 1)
  NYX_PHYSICAL(2, 1, 0)
#undef NYX_PHYSICAL
  if (!physical && (!NumberOf(entity, a) || !NumberOf(criterion, b))) return false;
  // The tolerance is absolute up to magnitude 1 and relative above it: with 1e-12, values near
  // 1000 count as equal when they differ by at most about 1e-9.
  result = std::fabs(a - b) <= tolerance * std::max(1.0, std::max(std::fabs(a), std::fabs(b))) ? 0 : a < b ? -1 : 1;
  return true;
}

// Expects non-negative arguments. The limits are tested by multiplying, so the division itself
// cannot overflow: d > 0 with s = 0 gives DBL_MAX, and 0 with 0 gives 0, which lets two points at
// the origin compare equal.
double SafeDivide(double d, double s) {
  if (s < 1 && d > s * DBL_MAX) return DBL_MAX;
  if (d == 0 || (s > 1 && d < s * DBL_MIN)) return 0;
  return d / s;
}

// Compares the largest absolute coordinates first, then the largest difference on one axis. The
// last check is needed: (1,0,0) and (0,1,0) have the same largest coordinate, yet diff is 1. For
// (1000,0,0) and (1000.0005,0,0), diff 0.0005 is within 1000 * 1e-6 = 0.001, so they are equal.
bool PointsEqual(const double p[3], const double q[3]) {
  double a = 0, b = 0, diff = 0;
  for (int i = 0; i < 3; ++i) {
    a = std::max(a, std::fabs(p[i]));
    b = std::max(b, std::fabs(q[i]));
    diff = std::max(diff, std::fabs(p[i] - q[i]));
  }
  double d = std::fabs(a - b);
  return SafeDivide(d, b) <= 1e-6 && SafeDivide(d, a) <= 1e-6 && diff <= a * 1e-6;
}

}  // namespace

// ---- Operators and values --------------------------------------------------------------------------

std::vector<int> GetOperatorsOfKind(int kind) {
  switch (kind) {
    case 1: return {0, 1, 6, 7};
    case 2:
    case 3: return {0, 4, 5, 7};
    case 4: return {0, 7};
    case 5: return {0, 7, 6};
    case 6:
    case 7: return {0, 7};
    default: return kind >= 8 && kind <= 14 ? std::vector<int>{0, 4, 5, 7} : std::vector<int>{};
  }
}

std::string GetOperatorName(int code) {
  static const char* const kKeys[8] = {"EQUALS", "BEGINWITH", "REGULAREXPRESSION", "", "LESSTHAN", "BIGGERTHAN",
                                       "CONTAINS", "DIFFERENTTHAN"};
  static const char* const kTexts[8] = {"equals", "begins with", "matches", "", "less than", "bigger than",
                                        "contains", "different than"};
  // The range check must come first, as it guards the array access after it. A code whose key is
  // empty has no name.
  if (code < 0 || code > 7 || !*kKeys[code]) return std::string();
  return std::string((LPCSTR)CTranslationUtils::sTranslate(kKeys[code], kTexts[code]));
}

// Kinds 8 to 10 read unit1 as a length unit. Kinds 11 and 14 read unit1 as mass and unit2 as
// length. Kind 13 puts unit1 straight into the angle bits without conversion. Other kinds give an
// empty any, which the attribute test treats as no match.
boost::any MakePhysicalValue(int kind, double value, int unit1, int unit2) {
  const uint16_t l1 = uint16_t(PanUtil_ConvertLengthUnit(unit1)), l2 = uint16_t(PanUtil_ConvertLengthUnit(unit2));
  const uint16_t m1 = uint16_t(PanUtil_ConvertMassUnit(unit1));
  auto word = [](uint16_t length, uint16_t mass, uint16_t angle) {
    // Masking keeps a field from spilling into its neighbour. Length 14, mass 8 and angle 1 give
    // 14 + 1024 + 4096 = 5134.
    return uint16_t((length & 0x7F) | ((mass & 0x1F) << 7) | ((angle & 0xF) << 12));
  };
  switch (kind) {
    case 8: return zeph::PhysicalValue<3, 0, 0>(value, word(l1, 8, 2));
    case 9: return zeph::PhysicalValue<2, 0, 0>(value, word(l1, 8, 2));
    case 10: return zeph::PhysicalValue<1, 0, 0>(value, word(l1, 8, 2));
    case 11: return zeph::PhysicalValue<-3, 1, 0>(value, word(l2, m1, 2));
    case 12: return zeph::PhysicalValue<0, 1, 0>(value, word(14, m1, 2));
    case 13: return zeph::PhysicalValue<0, 0, 1>(value, word(14, 8, uint16_t(unit1)));
    case 14: return zeph::PhysicalValue<2, 1, 0>(value, word(l2, m1, 2));
    default: return boost::any();
  }
}

// Accepts "1,2,3" as well as " ( 1, 2, 3 ) ". Exactly three comma-separated parts are required,
// and point is written only after that check.
bool PointFromText(const std::string& text, double point[3]) {
  std::string t = text;
  auto trim = [](std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  trim(t);
  if (!t.empty() && t.front() == '(') t.erase(0, 1);
  if (!t.empty() && t.back() == ')') t.pop_back();
  // The second trim removes blanks that stood just inside the parentheses. The first had to run
  // earlier so that the parentheses were at the ends.
  trim(t);
  if (t.empty()) return false;
  std::vector<std::string> parts;
  size_t start = 0;
  // The loop runs one step past the last character so that the final part, which no comma closes,
  // is stored too.
  for (size_t i = 0; i <= t.size(); ++i)
    if (i == t.size() || t[i] == ',') {
      parts.push_back(t.substr(start, i - start));
      start = i + 1;
    }
  if (parts.size() != 3) return false;
  for (int i = 0; i < 3; ++i) point[i] = std::atof(parts[size_t(i)].c_str());
  return true;
}

// ---- The criteria ----------------------------------------------------------------------------------

bool C3DSelectionSearchCriteria::Test(const IVecEntityPtr& entity) {
  if (!entity) return false;
  uint32_t id = 0;
  // A node itself (sub-entity word 0) is selected when its id is listed.
  bool found = NodeIdOf(entity, id) && std::any_of(m_nodes.begin(), m_nodes.end(), [&](const PanNodeRef& n) {
                 return uint32_t(n.id) == id && n.data == 0;
               });
  switch (m_nMode) {
    case 1: return found;
    case 0: return !found;
    case -1: return true;
    default: return false;
  }
}

bool C3DTypeSearchCriteria::Test(const IVecEntityPtr& entity) {
  if (!entity || m_strType.empty()) return false;
  // "PMI" is recognised in any letter case and stands for the whole group that IsPmiEntity
  // accepts. Other type names must match exactly, case included.
  if (ToUpperString(m_strType) == "PMI") return IsPmiEntity(entity);
  return entity->GetTypeName() == m_strType;
}

// The entity is judged by the children it returns, not by its own type. An empty m_strPmiType
// accepts any PMI child, and one hit is enough.
bool C3DPMISearchCriteria::Test(const IVecEntityPtr& entity) {
  if (!entity) return false;
  CVecEntityList children;
  entity->GetChildren(children, 0);
  bool found = false;
  for (const IVecEntityPtr& c : children)
    if (c && IsPmiEntity(c) && (m_strPmiType.empty() || c->GetTypeName() == m_strPmiType)) {
      found = true;
      break;
    }
  switch (m_nMode) {
    case 1: return found;
    case 0: return !found;
    case -1: return true;
    default: return false;
  }
}

C3DLocationCriteria::C3DLocationCriteria(double x1, double y1, double z1, double x2, double y2, double z2, int fits)
    : m_nFits(fits) {
  const double a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2};
  // The two corners may come in any order: x1 = 5 and x2 = -2 are stored as minimum -2 and maximum
  // 5. Test relies on this ordering.
  for (int i = 0; i < 3; ++i) m_min[i] = std::min(a[i], b[i]), m_max[i] = std::max(a[i], b[i]);
}

bool C3DLocationCriteria::Test(const IVecEntityPtr& entity) {
  CPanRange range;
  if (!Extents(entity, range)) return false;
  for (int axis = 0; axis < 3; ++axis) {
    // Both ends inside, each allowed to lie a hair outside.
    const bool inside = m_min[axis] <= Coord(range.low, axis) + kClose && Coord(range.high, axis) <= m_max[axis] + kClose;
    // With m_nFits equal to 1, the first axis that sticks out decides against the entity. With
    // other values, the first axis that lies wholly inside decides for it.
    if (m_nFits == 1 && !inside) return false;
    if (m_nFits != 1 && inside) return true;
  }
  return m_nFits == 1;
}

// The limits are kept as given, without sorting, so callers must pass each minimum no greater than
// its maximum.
C3DVolumeCriteria::C3DVolumeCriteria(double minX, double minY, double minZ, double maxX, double maxY, double maxZ,
                                     int contains)
    : m_min{minX, minY, minZ}, m_max{maxX, maxY, maxZ}, m_nContains(contains) {}

bool C3DVolumeCriteria::Test(const IVecEntityPtr& entity) {
  CPanRange range;
  if (!Extents(entity, range)) return false;
  for (int axis = 0; axis < 3; ++axis) {
    // The edge length of the box is tested, not its position or its cubic volume: a box from 10 to
    // 14 on an axis has e = 4 and passes limits 3 to 5.
    const double e = Coord(range.high, axis) - Coord(range.low, axis);
    const bool pass = (m_min[axis] <= e && e <= m_max[axis]) || std::fabs(m_min[axis] - e) <= kClose ||
                      std::fabs(m_max[axis] - e) <= kClose;
    if (m_nContains == 1 && !pass) return false;
    if (m_nContains != 1 && pass) return true;
  }
  return m_nContains == 1;
}

C3DAttributeCriteria::C3DAttributeCriteria(const C3DLogic::SearchAttribute& attribute, int op, std::string value,
                                           int unit1, int unit2)
    : m_attribute(attribute), m_nOperator(op), m_strValue(std::move(value)), m_nUnit1(unit1), m_nUnit2(unit2) {}

C3DAttributeCriteria::C3DAttributeCriteria(const C3DLogic::SearchAttribute& attribute)
    : m_attribute(attribute), m_bAnyValue(1) {}

bool C3DAttributeCriteria::Test(const IVecEntityPtr& entity) {
  boost::any value;
  // An entity that lacks the attribute never matches, not even with the "different than" operator.
  if (!entity || !GetEntityAttributeValue(entity, m_attribute.name, value)) return false;
  if (m_bAnyValue) return true;
  const int kind = m_attribute.kind;
  const std::vector<int> ops = GetOperatorsOfKind(kind);
  if (std::find(ops.begin(), ops.end(), m_nOperator) == ops.end()) return false;
  const std::string text = PanAny::ToString(value);
  switch (kind) {
    case 1:
      switch (m_nOperator) {
        case 0: return text == m_strValue;
        // A text shorter than the wanted prefix compares unequal here, so no separate length check
        // is needed.
        case 1: return text.compare(0, m_strValue.size(), m_strValue) == 0;
        case 6: return text.find(m_strValue) != std::string::npos;
        case 7: return text != m_strValue;
        default: return false;
      }
    case 4: {
      // Both sides are reduced to a truth value first, so "T" equals "1", and "no" equals "0".
      const bool equal = Truth(text) == Truth(m_strValue);
      return m_nOperator == 0 ? equal : !equal;
    }
    case 5:
    case 6:
      switch (m_nOperator) {
        case 0: return text == m_strValue;
        // Only kind 5 gets here with "contains"; for kind 6 the operator check above has already
        // returned.
        case 6: return text.find(m_strValue) != std::string::npos;
        case 7: return text != m_strValue;
        default: return false;
      }
    case 7: {
      double p[3], q[3];
      // If either text is no point, the result is false for both operators, so an unreadable value
      // does not count as different.
      if (!PointFromText(m_strValue, p) || !PointFromText(text, q)) return false;
      return m_nOperator == 0 ? PointsEqual(p, q) : !PointsEqual(p, q);
    }
    default: {
      boost::any wanted;
      // The wanted value is built in the type that CompareValues expects, and the entity's
      // original value is used rather than its text, so its units are kept. For kind 2 atoi drops
      // a fraction: "12.7" becomes 12.
      if (kind == 2) wanted = int32_t(std::atoi(m_strValue.c_str()));
      else if (kind == 3) wanted = std::atof(m_strValue.c_str());
      else wanted = MakePhysicalValue(kind, std::atof(m_strValue.c_str()), m_nUnit1, m_nUnit2);
      int c = 0;
      if (wanted.empty() || !CompareValues(value, wanted, kClose, c)) return false;
      switch (m_nOperator) {
        case 0: return c == 0;
        case 4: return c < 0;
        case 5: return c > 0;
        case 7: return c != 0;
        default: return false;
      }
    }
  }
}

// Builds a readable line such as "Length" bigger than "5 mm", with the unit inside the closing
// quotes. The units are display text; Test works from m_nUnit1 and m_nUnit2.
std::string C3DAttributeCriteria::Text() const {
  std::string text = "\"" + m_attribute.name + "\"";
  if (m_bAnyValue)
    return text + " = " + std::string((LPCSTR)CStringUtils::GetString(26100, "Any value"));
  text += " " + GetOperatorName(m_nOperator) + " \"" + m_strValue;
  if (!m_strUnits.empty()) text += " " + m_strUnits;
  return text + "\"";
}

// ---- The list and the run --------------------------------------------------------------------------

void C3DSearchCriteriaList::Clear() {
  // The list owns its criteria, so they must be heap objects that nobody else deletes.
  for (I3DSearchCriteria* c : m_list) delete c;
  m_list.clear();
}

// All criteria must hold, and the first failure ends the check. An empty list matches every
// entity, while a null entry makes every match fail.
bool C3DSearchCriteriaList::Match(const IVecEntityPtr& entity) const {
  for (I3DSearchCriteria* c : m_list)
    if (!c || !c->Test(entity)) return false;
  return true;
}

void Run3DSearch(C3DLogic& logic, const C3DSearchCriteriaList& criteria, CVecEntityList& results) {
  results.clear();
  CVecEntityList all;
  logic.ListAllEntities(all);
  // The pointer is copied rather than referenced because it may be replaced by a parent below,
  // which must not alter the list being walked.
  for (IVecEntityPtr entity : all) {
    if (!entity || !criteria.Match(entity)) continue;
    // The criteria were applied to the PMI entity itself; the parent that takes its place is not
    // tested again. The walk climbs past nested PMI entities, and a hit with no other ancestor is
    // dropped.
    if (criteria.m_bPmiParent && IsPmiEntity(entity)) {
      IVecEntityPtr parent = entity->GetParent();
      while (parent && IsPmiEntity(parent)) parent = parent->GetParent();
      if (!parent) continue;
      entity = parent;
    }
    uint32_t id = 0;
    const bool hasId = NodeIdOf(entity, id);
    // Several PMI hits can lead to the same parent, which must be listed once. Entities are the
    // same if the pointers or the ids agree; without an id only the pointer counts. Every hit
    // scans the results so far, so the cost grows with the square of their number.
    const bool listed = std::any_of(results.begin(), results.end(), [&](const IVecEntityPtr& r) {
      uint32_t other = 0;
      return r == entity || (hasId && NodeIdOf(r, other) && other == id);
    });
    if (!listed) results.push_back(entity);
  }
}
