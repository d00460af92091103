// Typed entity attributes of the engine-control wrapper: colour, visibility,
// translucency, material and display mode, mesh resolution, name, density,
// layer, custom attributes, mass-property logic and the PMI configuration.
#include <algorithm>
#include <cstring>

#include "DOLVControl.h"
#include "ctlbase/panfilevalue.h"

namespace {
// The request wants the opposite sense of the callers' flag: TRUE is sent as 0 and FALSE as 1.
// Setters without a flag parameter send 1, as if it were FALSE.
BYTE InverseFlag(BOOL flag) { return flag ? 0 : 1; }
}  // namespace

// Common read path of the typed getters. The result is empty without a window or when the engine
// supplies no value, and the getters then see a null from any_cast and fall back to their default.
boost::any CDOLVControl::ReadAttribute(const PAN_EntityRef& entity, const char* key, int kind) {
  if (!m_hWnd) return {};
  PAN_CtlAttribRequest request;
  request.target = entity;
  request.key = key;
  // Only 6 and the file-value target pass through; every other kind, 0 included, is sent as 5.
  Request(PAN_CTLM_GETATTRIBUTE, kind == 6 || kind == PAN_ATTRIB_TARGET_FILEVALUE ? kind : 5, &request);
  return request.value;
}

// Common write path of the typed setters. The type stored in value matters: the getters' any_cast
// matches exact types only, so a setter and its getter must agree, as unsigned long does for
// layers.
void CDOLVControl::WriteAttribute(const boost::any& target, const char* key, BYTE flags, boost::any value) {
  if (!m_hWnd) return;
  PAN_CtlAttribRequest request;
  request.target = target;
  request.key = key;
  request.flags = flags;
  request.value = std::move(value);
  Request(PAN_CTLM_SETATTRIBUTE, 0, &request);
}

void CDOLVControl::SetColor(COLORREF colour, const PAN_EntityRef& entity, BOOL flag) {
  boost::any value;
  // COLORREF(-1) means no colour and is sent as an empty value. GetColor answers the same -1 when
  // it finds none.
  if (colour != COLORREF(-1)) value = zeph::Color::FromRef(colour);
  WriteAttribute(entity, DOLV_ATTRIB_COLOUR, InverseFlag(flag), std::move(value));
}

COLORREF CDOLVControl::GetColor(const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_COLOUR, kind);
  const auto* c = boost::any_cast<zeph::Color>(&v);
  return c ? c->ToRef() : COLORREF(-1);
}

void CDOLVControl::SetVisible(const PAN_CtlVisibleRequest& request) {
  WriteAttribute(request.target, DOLV_ATTRIB_VISIBLE, InverseFlag(request.flag), request.visible);
}

void CDOLVControl::SetVisible(bool visible, const PAN_EntityRef& entity, BOOL flag) {
  WriteAttribute(entity, DOLV_ATTRIB_VISIBLE, InverseFlag(flag), visible);
}

bool CDOLVControl::GetVisible(const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_VISIBLE, kind);
  const auto* b = boost::any_cast<bool>(&v);
  // An entity without the attribute counts as visible.
  return b ? *b : true;
}

void CDOLVControl::SetTranslucency(double translucency, const PAN_EntityRef& entity, BOOL flag) {
  WriteAttribute(entity, DOLV_ATTRIB_TRANSLUCENCY, InverseFlag(flag), translucency);
}

double CDOLVControl::GetTranslucency(const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_TRANSLUCENCY, kind);
  const auto* d = boost::any_cast<double>(&v);
  return d ? *d : 1.0;
}

void CDOLVControl::SetMaterial(const std::string& name, const PAN_EntityRef& entity, BOOL flag) {
  // The material is a list with a single field, the reflection map. HasMaterial recognises exactly
  // this shape, and an empty name counts as no material.
  CPanAttribList material{{DOLV_ATTRIB_FIELD_REFLECTIONMAP, name}};
  WriteAttribute(entity, DOLV_ATTRIB_MATERIAL, InverseFlag(flag), material);
}

int CDOLVControl::HasMaterial(const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_MATERIAL, kind);
  const auto* list = boost::any_cast<CPanAttribList>(&v);
  if (!list || list->size() != 1) return 0;
  const auto* name = boost::any_cast<std::string>(&list->front().second);
  return name && !name->empty() ? 1 : 0;
}

// Splits one flag word over up to three attributes. For 0x18000 the material becomes $metal and
// the word 0x10020; the shading style gets 0x10020 and the display mode 0x20. A word of 0 writes
// nothing.
void CDOLVControl::SetDisplayMode(DWORD flags, const PAN_EntityRef& entity, BOOL flag) {
  // Bit 0x8000 wins when 0x4000 is set too, since both are cleared together.
  if (flags & 0x8000) {
    SetMaterial("$metal", entity, flag);
    flags = (flags & ~DWORD(0xC000)) | 0x20;
  } else if (flags & 0x4000) {
    SetMaterial("$metal", entity, flag);
    flags = (flags & ~DWORD(0xC000)) | 0x1;
  } else if (flags & 0xFFFF) {
    // An ordinary mode removes the material, or GetDisplayMode would go on reporting a metal one.
    // A word with only shading bits leaves the material alone.
    SetMaterial("", entity, flag);
  }
  if (flags & 0x30000)
    WriteAttribute(entity, DOLV_ATTRIB_SHADING_STYLE, InverseFlag(flag), static_cast<unsigned long>(flags));
  flags &= ~DWORD(0x30000);
  if (flags) WriteAttribute(entity, DOLV_ATTRIB_DISPLAY_MODE, InverseFlag(flag), static_cast<unsigned long>(flags));
}

DWORD CDOLVControl::GetDisplayMode(const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_DISPLAY_MODE, kind);
  const auto* word = boost::any_cast<unsigned long>(&v);
  if (!word) return 0;
  // Undoes the mapping of SetDisplayMode: with a material, a stored 0x20 is reported as 0x18000
  // and a stored 0x1 as 0x14000. Other bits are dropped in this case.
  if (HasMaterial(entity, kind))
    return ((*word & 0x20) ? 0x8000 : 0x4000) | ((*word & 0x20000) ? 0x20000 : 0x10000);
  return DWORD(*word);
}

void CDOLVControl::SetMeshResolution(const unsigned char* resolution, const PAN_EntityRef& entity) {
  if (!resolution) return;
  WriteAttribute(entity, DOLV_ATTRIB_MESH_RESOLUTION, 1, *resolution);
}

bool CDOLVControl::GetMeshResolution(unsigned char* resolution, const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_MESH_RESOLUTION, kind);
  const auto* r = boost::any_cast<unsigned char>(&v);
  if (!r) return false;
  // A null pointer is allowed and turns the call into a test of whether a value exists.
  if (resolution) *resolution = *r;
  return true;
}

bool CDOLVControl::GetName(char name[256], const PAN_EntityRef& entity) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_NAME, 6);
  const auto* s = boost::any_cast<std::string>(&v);
  if (!s || !name) return false;
  // Leaves room for the terminator: a name of 300 bytes is cut to 255. On FALSE the buffer is not
  // touched.
  size_t n = std::min<size_t>(s->size(), 255);
  std::memcpy(name, s->data(), n);
  name[n] = 0;
  return true;
}

void CDOLVControl::SetDensity(const PAN_CtlDensity& density, const PAN_EntityRef& entity) {
  int mass = PanUtil_ConvertMassUnit(density.massUnit);
  int length = PanUtil_ConvertLengthUnit(density.lengthUnit);
  // The length unit fills bits 0 to 6 and the mass unit bits 7 to 11, with 0x2000 always set.
  // Engine mass 1 and length 5 give 0x2085.
  auto units = uint16_t(((mass << 7) & 0xFFF) | (length & 0x7F) | 0x2000);
  WriteAttribute(entity, DOLV_ATTRIB_DENSITY, 1, zeph::Density(density.value, units));
}

bool CDOLVControl::GetDensity(PAN_CtlDensity& density, const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_DENSITY, kind);
  const auto* d = boost::any_cast<zeph::Density>(&v);
  if (!d) return false;
  // Kilograms (engine mass 1) per cubic metre (engine length 5).
  density.value = d->value * PanUtil_DensityFactor(d->LengthUnit(), d->MassUnit(), 5, 1);
  // These are the caller's unit numbers, the ones SetDensity converts, not the engine's: the metre
  // is 7 here but 5 in the factor above.
  density.massUnit = 1;
  density.lengthUnit = 7;
  return true;
}

void CDOLVControl::SetLayerId(unsigned long layer, const PAN_EntityRef& entity) {
  WriteAttribute(entity, DOLV_ATTRIB_LAYER_ID, 1, layer);
}

long CDOLVControl::GetLayerId(const PAN_EntityRef& entity, int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_LAYER_ID, kind);
  const auto* id = boost::any_cast<unsigned long>(&v);
  // -1 means that the entity has no layer attribute.
  return id ? long(*id) : -1;
}

bool CDOLVControl::GetCustomAttributes(CPanAttribCustomAttributes& attributes, const PAN_EntityRef& entity,
                                       int kind) {
  boost::any v = ReadAttribute(entity, DOLV_ATTRIB_CUSTOM_ATTRIBUTES, kind);
  const auto* a = boost::any_cast<CPanAttribCustomAttributes>(&v);
  if (!a) return false;
  attributes = *a;
  return true;
}

void CDOLVControl::SetCustomAttributes(const CPanAttribCustomAttributes& attributes, const PAN_EntityRef& entity) {
  WriteAttribute(entity, DOLV_ATTRIB_CUSTOM_ATTRIBUTES, 1, attributes);
}

// Reads without naming an entity. Fields missing from the list keep the caller's values, so logic
// should be initialised before the call.
bool CDOLVControl::GetMassPropsLogic(PAN_CtlMassPropsLogic& logic, int kind) {
  boost::any v = ReadAttribute(PAN_EntityRef(0, nullptr), DOLV_ATTRIB_MASSPROPS_SHEET_MESH_LOGIC, kind);
  const auto* list = boost::any_cast<CPanAttribList>(&v);
  if (!list) return false;
  // Fields of other keys or types are passed over; the answer is true
  // whatever the list held.
  for (const auto& [key, value] : *list) {
    const auto* byte = boost::any_cast<unsigned char>(&value);
    if (!byte) continue;
    if (key == DOLV_ATTRIB_MASSPROPS_SHEET_LOGIC) logic.sheetLogic = *byte;
    else if (key == DOLV_ATTRIB_MASSPROPS_MESH_LOGIC) logic.meshLogic = *byte;
  }
  return true;
}

bool CDOLVControl::GetPMIConfiguration(const PAN_EntityRef& entity, std::string& configuration) {
  boost::any v = ReadAttribute(entity, PMI_ATTRIB_CONFIGURATION, 6);
  const auto* s = boost::any_cast<std::string>(&v);
  if (!s) return false;
  configuration = *s;
  return true;
}

void CDOLVControl::GetGlobalAttributeInfo(IPanGlobalAttributeInfo* info) {
  // The interface goes straight into LPARAM in place of an attribute request; the global target
  // tells the engine which of the two it gets.
  Request(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_GLOBAL, info);
}
