// Entity-type definitions: parsing the class list and the attribute schema,
// the accessors and the merge of a second delivery.
#include "EntityDefinition.h"

#include "viewcore/vecentity.h"

namespace {

const std::string& Empty() {
  static const std::string empty;
  return empty;
}

// The non-empty pieces of a text split at a character.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void ApplyType(CAttributeDefinition& a, const std::string& type) {
  int upTo = -1;  // set the flags 0 .. upTo
  if (type == ENTITYSCHEMA_ATTRIBTYPE_PUBLIC) upTo = 0;
  else if (type == ENTITYSCHEMA_ATTRIBTYPE_DISPLAYABLE) upTo = 1;
  else if (type == ENTITYSCHEMA_ATTRIBTYPE_SEARCHABLE) upTo = 2;
  else if (type == ENTITYSCHEMA_ATTRIBTYPE_COMPARABLE) upTo = 3;
  else if (type == ENTITYSCHEMA_ATTRIBTYPE_BROWSETIP) upTo = 4;
  else if (type == ENTITYSCHEMA_ATTRIBTYPE_BOM) upTo = 5;
  else if (type == ENTITYSCHEMA_ATTRIBTYPE_PRIVATE) a.levels[0] = 0;
  for (int i = 0; i <= upTo; ++i) a.levels[i] = 1;
}

}  // namespace

CAttributeDefinition::CAttributeDefinition() : valueType(ENTITY_ATTRIB_FORMAT_UNKNOWN) {}

CEntityDefinition::CEntityDefinition() : CEntityDefinition("", "", "", nullptr) {}

CEntityDefinition::CEntityDefinition(const std::string& typeName, const std::string& classes,
                                     const std::string& schema, const IPanAttributeRegistry* registry)
    : m_schema(schema), m_typeName(typeName) {
  for (const auto& item : Split(classes, ',')) {
    if (item == ENTITYSCHEMA_ENTITYCLASS_MIXED) m_bMixed = true;
    else if (item == ENTITYSCHEMA_ENTITYCLASS_ABSTRACT) m_bAbstract = true;
    else if (item == ENTITYSCHEMA_ENTITYCLASS_NONSEARCHABLE) m_bNonSearchable = true;
  }
  if (!typeName.empty() && !schema.empty()) {
    for (const auto& entry : Split(schema, ';')) {
      CAttributeDefinition a;
      for (const auto& field : Split(entry, ',')) {
        std::vector<std::string> parts = Split(field, '=');
        if (parts.size() != 2) continue;
        const std::string &key = parts[0], &value = parts[1];
        if (key == ENTITYSCHEMA_ATTRIBFIELD_NAME) a.name = value;
        else if (key == ENTITYSCHEMA_ATTRIBFIELD_DISPLAYNAME) a.displayName = value;
        else if (key == ENTITYSCHEMA_ATTRIBFIELD_VALUETYPE) a.valueType = value;
        else if (key == ENTITYSCHEMA_ATTRIBFIELD_SUFFIX) a.suffix = value;
        else if (key == ENTITYSCHEMA_ATTRIBFIELD_TYPE) ApplyType(a, value);
      }
      m_attributes.push_back(std::move(a));
    }
  }
  if (schema.empty()) m_bNonSearchable = true;
  for (const auto& a : m_attributes) {
    uint16_t id = registry ? registry->GetAttributeId(a.name) : 0;
    m_index[a.name] = id != 0 && registry->GetAttributeProperty(id);
  }
}

CEntityDefinition& CEntityDefinition::operator=(const CEntityDefinition& other) {
  m_bNonSearchable = other.m_bNonSearchable;
  m_bAbstract = other.m_bAbstract;
  m_bMixed = other.m_bMixed;
  m_schema = other.m_schema;
  m_typeName = other.m_typeName;
  m_attributes = other.m_attributes;
  if (this != &other) m_index = other.m_index;
  return *this;
}

const std::string& CEntityDefinition::GetAttributeName(int i) const {
  return Has(i) ? m_attributes[size_t(i)].name : Empty();
}

const std::string& CEntityDefinition::GetAttributeDisplayName(int i) const {
  return Has(i) ? m_attributes[size_t(i)].displayName : Empty();
}

const std::string& CEntityDefinition::GetAttributeCaption(int i) const {
  if (!Has(i)) return Empty();
  const auto& a = m_attributes[size_t(i)];
  return a.displayName.empty() ? a.name : a.displayName;
}

const std::string& CEntityDefinition::GetAttributeValueType(int i) const {
  return Has(i) ? m_attributes[size_t(i)].valueType : Empty();
}

const std::string& CEntityDefinition::GetAttributeSuffix(int i) const {
  return Has(i) ? m_attributes[size_t(i)].suffix : Empty();
}

int CEntityDefinition::FindAttribute(const std::string& name) const {
  for (size_t i = 0; i < m_attributes.size(); ++i)
    if (m_attributes[i].name == name) return int(i);
  return -1;
}

bool CEntityDefinition::Merge(const CEntityDefinition& n) {
  if (n.m_bNonSearchable != m_bNonSearchable || n.m_bAbstract != m_bAbstract || n.m_bMixed != m_bMixed ||
      n.m_typeName != m_typeName)
    return false;
  for (const auto& a : n.m_attributes) {
    int i = FindAttribute(a.name);
    if (i < 0) {
      m_attributes.push_back(a);
    } else if (m_attributes[size_t(i)].valueType != a.valueType) {
      m_attributes[size_t(i)].valueType = ENTITY_ATTRIB_FORMAT_STRING;
    }
  }
  for (const auto& [name, value] : n.m_index) m_index.emplace(name, value);
  return true;
}
