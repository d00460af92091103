// Entity-type definitions built from the engine's schema texts: a type name,
// three class flags and one record per attribute with its display name,
// value type, six level flags and suffix.
#pragma once

#include <map>
#include <string>
#include <vector>

class IPanAttributeRegistry;

struct CAttributeDefinition {
  std::string name;
  std::string displayName;
  std::string valueType;  // ENTITY_ATTRIB_FORMAT_UNKNOWN until the schema sets it
  // Level flags: public, displayable, searchable, comparable, browse-tip,
  // bill-of-materials.
  unsigned char levels[6] = {0, 0, 0, 0, 0, 0};
  std::string suffix;

  CAttributeDefinition();
};

class CEntityDefinition {
 public:
  // The empty definition: no type, no attributes, NONSEARCHABLE.
  CEntityDefinition();
  // Built from what the engine delivers for one type (registry may be null).
  CEntityDefinition(const std::string& typeName, const std::string& classes, const std::string& schema,
                    const IPanAttributeRegistry* registry);
  CEntityDefinition(const CEntityDefinition&) = default;
  CEntityDefinition& operator=(const CEntityDefinition& other);
  virtual ~CEntityDefinition() = default;

  std::string GetTypeName() const { return m_typeName; }
  bool IsNonSearchable() const { return m_bNonSearchable; }
  bool IsAbstract() const { return m_bAbstract; }
  bool IsMixed() const { return m_bMixed; }
  const std::string& GetSchema() const { return m_schema; }

  int GetAttributeCount() const { return int(m_attributes.size()); }
  const std::string& GetAttributeName(int i) const;
  const std::string& GetAttributeDisplayName(int i) const;
  const std::string& GetAttributeCaption(int i) const;
  const std::string& GetAttributeValueType(int i) const;
  bool IsAttributeDisplayable(int i) const { return Level(i, 1); }
  bool IsAttributeSearchable(int i) const { return Level(i, 2); }
  bool IsAttributeComparable(int i) const { return Level(i, 3); }
  bool IsAttributeBrowseTip(int i) const { return Level(i, 4); }
  bool IsAttributeBom(int i) const { return Level(i, 5); }
  bool HasAttributeSuffix(int i) const { return Has(i) && !m_attributes[size_t(i)].suffix.empty(); }
  const std::string& GetAttributeSuffix(int i) const;
  int FindAttribute(const std::string& name) const;
  bool HasAttribute(const std::string& name) const { return FindAttribute(name) >= 0; }

  // The attribute records and the index (name -> the registry's property).
  const std::vector<CAttributeDefinition>& GetAttributes() const { return m_attributes; }
  const std::map<std::string, bool>& GetAttributeIndex() const { return m_index; }

  // Merges a later delivery of the same type: dropped when its class flags
  // or name differ; attributes of another value type become text, new ones
  // are appended, new index entries added. False when dropped.
  bool Merge(const CEntityDefinition& other);

 private:
  bool Has(int i) const { return i >= 0 && size_t(i) < m_attributes.size(); }
  bool Level(int i, int flag) const { return Has(i) && m_attributes[size_t(i)].levels[flag] != 0; }

  bool m_bNonSearchable = false;
  bool m_bAbstract = false;
  bool m_bMixed = false;
  std::string m_schema;
  std::string m_typeName;
  std::vector<CAttributeDefinition> m_attributes;
  std::map<std::string, bool> m_index;
};
