// Display names of 3D entity types, PMI types, attribute value kinds,
// display modes and mesh resolutions, and the attribute values the search
// and the property pages see.
#include <cctype>
#include <cstdint>

#include <EntityDefinition.h>
#include <appkit.h>
#include <stringutils.h>
#include <uilang.h>
#include <viewcore/attribkeys.h>
#include <viewcore/entitytypes.h>

#include "3DLogic.h"

namespace {

// Turns entity type names, PMI type indices, value kinds and attribute values into text for
// display. One PMI table serves both directions: a row's position is the type index, its suffix
// completes the entity type name, and its id, key or fallback gives the shown text. The tests for
// PMI types, entities and definitions all end in the same name lookup, so they agree with each
// other. Attribute values take two steps: one function fetches the value or a default, another
// formats it.
std::string Pmi(const char* suffix) { return std::string(DOLV3D_ENTITY_TYPE_PMI_PREFIX) + suffix; }

std::string ById(UINT id, const char* fallback) { return (LPCSTR)CStringUtils::GetString(id, fallback); }
std::string ByKey(const char* key) { return (LPCSTR)CTranslationUtils::sTranslate(key); }

// PMI type indices with their entity-type suffix (empty: none) and display.
struct PmiType {
  const char* suffix;
  UINT id;  // 0: by key only
  const char* key;
  const char* fallback;
};
// The position of a row is the PMI type index that callers pass in, so rows must not be moved.
// Rows 8, 13 and 17 have no suffix: they can be shown but no entity type name leads to them.
const PmiType kPmiTypes[18] = {
    {"COORDINATESYSTEM", 26109, "IDS_PMI_TYPE_COORD_SYSTEM", "Coordinate System"},
    {"DATUMFEATURESYMBOL", 26110, "IDS_PMI_TYPE_DATUM_FEATSYMBOL", "Datum Feature Symbol"},
    {"DATUMTARGET", 26111, "IDS_PMI_TYPE_DATUM_TARGET", "Datum Target"},
    {"DIMENSION", 26112, "IDS_PMI_TYPE_DIMENSION", "Dimension"},
    {"FEATURECONTROLFRAME", 26113, "IDS_PMI_TYPE_CONTROL_FRAME", "Feature Control Frame"},
    {"GROUP", 26119, "IDS_PMI_TYPE_GROUP", "PMI Group"},
    {"LINEWELD", 26114, "IDS_PMI_TYPE_LINE_WELD", "Line Weld"},
    {"LOCATOR", 26115, "IDS_PMI_TYPE_LOCATOR", "Locator"},
    {"", 0, nullptr, "Unknown"},
    {"NOTE", 26117, "IDS_PMI_TYPE_NOTE", "Note"},
    {"REFERENCEGEOMETRY", 26120, "IDS_PMI_TYPE_REF_GEOMETRY", "Reference Geometry"},
    {"SPOTWELD", 26121, "IDS_PMI_TYPE_SPOT_WELD", "Spot Weld"},
    {"SURFACEFINISH", 26122, "IDS_PMI_TYPE_SURF_FINISH", "Surface Finish"},
    {"", 26118, "IDS_PMI_TYPE_WIRE", "Wire"},
    {"CAPTURE", 0, "IDS_PMI_TYPE_CAPTURE", nullptr},
    {"VIEW", 0, "IDS_PMI_TYPE_VIEW", nullptr},
    {"REFERENCE", 0, "IDS_PMI_TYPE_REFERENCE", nullptr},
    {"", 0, nullptr, "Unknown"},
};

// The order in which type names are compared.
const int kPmiNameOrder[] = {0, 3, 9, 12, 6, 10, 5, 2, 4, 7, 1, 11, 14, 15, 16};

}  // namespace

std::string GetPmiTypeName(int index) {
  // The bound 18 is the table's length and has to grow with it, here and in GetPmiEntityTypeName.
  if (index < 0 || index >= 18) return "Unknown";
  const PmiType& t = kPmiTypes[index];
  // The id is tried first, then the key, then the plain text. Index 3 loads string 26112, index 14
  // has id 0 and is translated by key, index 8 has neither and gives "Unknown". Rows with a key
  // alone have a null fallback, so the key must be tested before the last return builds a string
  // from it.
  if (t.id) return ById(t.id, t.fallback);
  if (t.key) return ByKey(t.key);
  return t.fallback;
}

int PmiTypeIndexOfName(const std::string& type) {
  // The whole name is compared, not just its prefix. The order list leaves out 8, 13 and 17, whose
  // empty suffix would otherwise make the bare prefix count as a type.
  for (int index : kPmiNameOrder)
    if (type == Pmi(kPmiTypes[index].suffix)) return index;
  return kNoPmiType;
}

std::string GetPmiEntityTypeName(int index) {
  // The range test comes first because the suffix test already reads the table. Indices without a
  // suffix give an empty string, as do those out of range.
  if (index < 0 || index >= 18 || !*kPmiTypes[index].suffix) return {};
  return Pmi(kPmiTypes[index].suffix);
}

bool IsPmiEntityType(const std::string& type) { return PmiTypeIndexOfName(type) != kNoPmiType; }

int GetPmiTypeIndex(const IVecEntityPtr& entity) {
  // A null entity counts as not being PMI, so callers need no check of their own.
  return entity ? PmiTypeIndexOfName(entity->GetTypeName()) : kNoPmiType;
}

bool IsPmiEntity(const IVecEntityPtr& entity) { return GetPmiTypeIndex(entity) != kNoPmiType; }

bool IsPmiDefinition(const CEntityDefinition& definition) { return IsPmiEntityType(definition.GetTypeName()); }

std::string Get3DEntityTypeName(const std::string& type) {
  static const struct {
    const char* type;
    UINT id;
    const char* fallback;
  } kTypes[] = {{DOLV3D_ENTITY_TYPE_BODY, 26123, "Body"},         {DOLV3D_ENTITY_TYPE_WIRE, 26124, "Wire"},
                {DOLV3D_ENTITY_TYPE_PART, 26130, "Part"},         {DOLV3D_ENTITY_TYPE_ASSEMBLY, 26125, "Assembly"},
                {DOLV3D_ENTITY_TYPE_PAGE, 26126, "Page"},         {DOLV3D_ENTITY_TYPE_FACE, 26127, "Face"},
                {DOLV3D_ENTITY_TYPE_EDGE, 26128, "Edge"},         {DOLV3D_ENTITY_TYPE_VERTEX, 26129, "Vertex"}};
  for (const auto& t : kTypes)
    if (type == t.type) return ById(t.id, t.fallback);
  int index = PmiTypeIndexOfName(type);
  // A type that neither table knows is returned unchanged, so the caller still has something to
  // show.
  return index == kNoPmiType ? type : GetPmiTypeName(index);
}

int PhysicalKindOfFormat(const std::string& format) {
  // The three exponents belong to length, mass and angle in that order. "(-3_1_0)" is mass per
  // cubed length and gives kind 11, which GetValueKindName shows as Density.
  static const struct {
    const char* exponents;
    int kind;
  } kKinds[] = {{"(3_0_0)", 8}, {"(2_0_0)", 9},  {"(1_0_0)", 10}, {"(-3_1_0)", 11},
                {"(0_1_0)", 12}, {"(0_0_1)", 13}, {"(2_1_0)", 14}};
  for (const auto& k : kKinds)
    if (format == std::string(ENTITY_ATTRIB_FORMAT_PHYSICAL) + k.exponents) return k.kind;
  return 0;
}

// The range covers exactly the kinds that PhysicalKindOfFormat hands out; its 0 for an unmatched
// format falls outside.
bool IsPhysicalKind(int kind) { return kind >= 8 && kind <= 14; }

std::string GetValueKindName(int kind) {
  switch (kind) {
    case 1: return ById(26103, "String");
    case 2: return ById(26104, "Integer");
    case 3: return ById(26105, "Real");
    case 4: return ById(26106, "Boolean");
    case 5: return ById(26108, "User defined");
    case 6: return ById(26131, "Color");
    case 7: return (LPCSTR)CTranslationUtils::sTranslate("IDS_POINT_TYPE_NAME", "Point");
    case 8: return ById(1151, "Volume");
    case 9: return ById(1150, "Area");
    case 10: return ById(1149, "Length");
    case 11: return ById(1153, "Density");
    case 12: return ById(26144, "Mass");
    case 13: return ById(1152, "Angle");
    case 14: return ById(1154, "Inertia");
    default: return {};
  }
}

namespace {

// An unsigned value of an integral attribute, whatever integer type holds it.
bool ReadUnsigned(const boost::any& value, uint64_t& out) {
  // The pointer form of any_cast gives null unless the held type matches exactly, so each integer
  // type needs its own attempt. On false, out is left as it was.
  if (const auto* a = boost::any_cast<uint32_t>(&value)) return out = *a, true;
  if (const auto* b = boost::any_cast<unsigned long>(&value)) return out = *b, true;
  // The step through uint32_t keeps -1 at 0xFFFFFFFF instead of extending the sign over 64 bits.
  if (const auto* c = boost::any_cast<int32_t>(&value)) return out = uint64_t(uint32_t(*c)), true;
  if (const auto* d = boost::any_cast<long>(&value)) return out = uint64_t(*d), true;
  if (const auto* e = boost::any_cast<unsigned char>(&value)) return out = *e, true;
  return false;
}

}  // namespace

std::string Format3DAttributeValue(const std::string& attribute, const boost::any& value) {
  uint64_t v = 0;
  if (attribute == DOLV_ATTRIB_DISPLAY_MODE && ReadUnsigned(value, v)) {
    static const char* const kModes[] = {"SHADED",     "IDS_3DOPTION_WIRE_POLYGONS", "IDS_3DOPTION_WIRE_FRAME",
                                         "HIDDENLINE", "SILHOUETTE",                 "SHADEDWIRE"};
    // The lowest set bit decides: 6 has bits 1 and 2 set and is shown as wire polygons. With none
    // of the six bits set, the raw value is printed at the end.
    for (int bit = 0; bit < 6; ++bit)
      if (uint32_t(v) & (1u << bit)) return ByKey(kModes[bit]);
  } else if (attribute == DOLV_ATTRIB_MESH_RESOLUTION && ReadUnsigned(value, v)) {
    // Just the low byte is looked at. The codes do not rise with quality: 0 is medium, 1 low and 2
    // high.
    switch (uint8_t(v)) {
      case 1: return ByKey("IDS_3DOPTION_LOW");
      case 0: return ByKey("IDS_3DOPTION_MEDIUM");
      case 2: return ByKey("IDS_3DOPTION_HIGH");
      default: break;
    }
  }
  return PanAny::ToString(value);
}

bool GetEntityAttributeValue(const IVecEntityPtr& entity, const std::string& attribute, boost::any& value) {
  if (!entity) return false;
  if (attribute == DOLV_ATTRIB_SHADING_STYLE) return false;
  const std::string type = entity->GetTypeName();
  // Refused before the entity is asked, so that PMI and wires do not receive the default display
  // mode below. The prefix may stand anywhere in the type name, which also takes in PMI types
  // missing from the table.
  if (attribute == DOLV_ATTRIB_DISPLAY_MODE &&
      (type.find(DOLV3D_ENTITY_TYPE_PMI_PREFIX) != std::string::npos || type == DOLV3D_ENTITY_TYPE_WIRE))
    return false;
  if (entity->GetAttribute(attribute, value)) return true;
  // An entity that stores no visibility counts as visible.
  if (attribute == DOLV_ATTRIB_VISIBLE) {
    value = true;
    return true;
  }
  if (attribute == DOLV_ATTRIB_DISPLAY_MODE) {
    // The value must be one of the integer types ReadUnsigned knows; 1 sets bit 0 and is formatted
    // as SHADED.
    value = uint32_t(1);
    return true;
  }
  return false;
}

std::string ToUpperString(const std::string& text) {
  std::string out = text;
  // The cast is needed because toupper is undefined for negative values other than EOF, which a
  // signed char can yield for bytes above 127.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
