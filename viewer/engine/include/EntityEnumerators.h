// The request objects behind the entity queries: the receiver of the
// entity-type definitions, the five enumerators the engine calls back during
// PAN_CTLM_GETENTITYDATA, and the attribute-setting request.
#pragma once

#include <string>
#include <vector>

#include <boost/any.hpp>

#include "EntityDefinition.h"
#include "viewcore/vecentity.h"

// Fills a definition cache: a new type is appended, a known one merged.
class CGetEntDefs : public IVecEntityDefinitions {
 public:
  explicit CGetEntDefs(std::vector<CEntityDefinition>* cache) : m_pCache(cache) {}
  int GetVersion() override { return -1; }
  bool BeginDefinitions(int, int) override { return true; }
  bool AddDefinition(const std::string& typeName, const std::string& classes, const std::string& schema,
                     const IPanAttributeRegistry& registry) override;

 private:
  std::vector<CEntityDefinition>* m_pCache;
};

// The one entity a filter value names; with an empty type text, the type
// the engine first names.
class CGetEntInfo : public IVecEnumEntities {
 public:
  CGetEntInfo(boost::any filter, std::string type) : m_filter(std::move(filter)), m_type(std::move(type)) {}
  int GetTypeCount() override { return m_type.empty() ? -1 : 1; }
  bool GetType(int, std::string& type) override {
    type = m_type;
    return true;
  }
  int GetFilterCount(const std::string&) override { return 1; }
  bool GetFilter(int, const std::string& type, boost::any& value) override {
    if (m_type.empty()) m_type = type;
    value = m_filter;
    return true;
  }
  bool AddEntity(IVecEntityPtr entity) override {
    m_entity = std::move(entity);
    return true;
  }
  const IVecEntityPtr& GetEntity() const { return m_entity; }

 private:
  boost::any m_filter;
  std::string m_type;
  IVecEntityPtr m_entity;
};

// Every entity of one type.
class CEcadListByType : public IVecEnumEntities {
 public:
  CEcadListByType(CVecEntityList* list, std::string type) : m_pList(list), m_type(std::move(type)) {}
  int GetTypeCount() override { return 1; }
  bool GetType(int, std::string& type) override {
    type = m_type;
    return true;
  }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }
  bool AddEntity(IVecEntityPtr entity) override {
    m_pList->push_back(std::move(entity));
    return true;
  }

 private:
  CVecEntityList* m_pList;
  std::string m_type;
};

// Entities of the listed types that carry an attribute (with the wanted
// text, when one is given); optionally only the first.
class CEcadListByAttr : public IVecEnumEntities {
 public:
  CEcadListByAttr(CVecEntityList* list, bool stopAtFirst, std::string attribute, std::string value,
                  std::vector<std::string> types)
      : m_pList(list), m_bStop(stopAtFirst), m_attribute(std::move(attribute)), m_value(std::move(value)),
        m_types(std::move(types)) {}
  int GetTypeCount() override { return int(m_types.size()); }
  bool GetType(int index, std::string& type) override {
    if (index >= 0 && size_t(index) < m_types.size()) type = m_types[size_t(index)];
    return true;
  }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }
  bool AddEntity(IVecEntityPtr entity) override;

 private:
  CVecEntityList* m_pList;
  bool m_bStop;
  std::string m_attribute;
  std::string m_value;
  std::vector<std::string> m_types;
};

// Pins on any of the named nets.
class CEcadNPNetNodeList : public IVecEnumEntities {
 public:
  CEcadNPNetNodeList(CVecEntityList* list, std::vector<std::string> nets) : m_pList(list), m_nets(std::move(nets)) {}
  int GetTypeCount() override { return 1; }
  bool GetType(int, std::string& type) override;
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }
  bool AddEntity(IVecEntityPtr entity) override;

 private:
  CVecEntityList* m_pList;
  std::vector<std::string> m_nets;
};

// Pins under the named component instances (the engine picks the
// instances by the (type, name) filters).
class CEcadNPPinList : public IVecEnumEntities {
 public:
  CEcadNPPinList(CVecEntityList* list, std::vector<std::string> components)
      : m_pList(list), m_components(std::move(components)) {}
  int GetTypeCount() override { return 1; }
  bool GetType(int, std::string& type) override;
  int GetFilterCount(const std::string&) override { return int(m_components.size()); }
  bool GetFilter(int index, const std::string& type, boost::any& value) override;
  bool AddEntity(IVecEntityPtr entity) override;

 private:
  void AddPins(const IVecEntityPtr& entity);
  CVecEntityList* m_pList;
  std::vector<std::string> m_components;
};

// The attribute-setting request of CEntityAccess::SetEntityAttribute: the
// name, a copy of the value, a flag byte (0) and the set of target entities.
class CPan2DEntityAttrib : public IVecEntityAttribute {
 public:
  CPan2DEntityAttrib(std::string name, boost::any value, IVecEntitySet* entities)
      : m_name(std::move(name)), m_value(std::move(value)), m_pEntities(entities) {}
  const std::string& GetAttributeName() const override { return m_name; }
  const boost::any& GetValue() const override { return m_value; }
  unsigned char GetFlags() const override { return m_flags; }
  int GetTypeCount() override { return m_pEntities ? m_pEntities->GetTypeCount() : 0; }
  bool GetType(int index, std::string& type) override { return m_pEntities && m_pEntities->GetType(index, type); }
  int GetFilterCount(const std::string& type) override { return m_pEntities ? m_pEntities->GetFilterCount(type) : 0; }
  bool GetFilter(int index, const std::string& type, boost::any& value) override {
    return m_pEntities && m_pEntities->GetFilter(index, type, value);
  }

 private:
  std::string m_name;
  boost::any m_value;
  unsigned char m_flags = 0;
  IVecEntitySet* m_pEntities;
};
