// Entity interfaces of the engine library: the entity objects the engine
// hands out by shared reference, the entity sets and enumerators the program
// implements for it, the receiver of entity-type definitions with its
// attribute registry, and the text form of typed values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include "viewcore/pangeom.h"

class IPan2DGeometry;
class CPan2DGeomPool;
class IVecEntity;

typedef boost::shared_ptr<IVecEntity> IVecEntityPtr;
typedef std::vector<IVecEntityPtr> CVecEntityList;

// One engine entity. The program reaches it only through shared references;
// the engine keeps it alive as long as a reference exists.
class IVecEntity {
 public:
  virtual ~IVecEntity() = default;
  virtual std::string GetTypeName() const = 0;
  virtual std::string GetName() const = 0;
  // A typed value that identifies the entity: a PAN_EntityRef
  // (std::pair<unsigned long, const void*>, identifier and engine handle).
  virtual boost::any GetId() const = 0;
  // The entity's extents; false (range left empty) when it has no geometry.
  virtual bool GetExtents(CPanRange& range, int flags) const = 0;
  virtual IVecEntityPtr GetParent() const = 0;
  virtual bool HasChildren() const = 0;
  // Appends the child entities to the list.
  virtual void GetChildren(CVecEntityList& list, int flags) const = 0;
  // The value of a named attribute; false when the entity has none of that name.
  virtual bool GetAttribute(const std::string& name, boost::any& value) const = 0;
  // The next geometry of the entity whose kind is in the mask
  // (IPan2DGeometry::PAN_GEOM_*), null at the end. The pool keeps the walk
  // and owns the geometries it hands out.
  virtual const IPan2DGeometry* GetNextGeometry(CPan2DGeomPool& pool, uint16_t kinds) const = 0;
};

// A set of entities as the engine asks for it: the wanted types and, per
// type, the identifying values (IVecEntity::GetId) of the wanted entities.
class IVecEntitySet {
 public:
  virtual ~IVecEntitySet() = default;
  // Number of wanted types; -1 every type.
  virtual int GetTypeCount() = 0;
  virtual bool GetType(int index, std::string& type) = 0;
  // Number of filter values of the type; -1 every entity of the type.
  virtual int GetFilterCount(const std::string& type) = 0;
  virtual bool GetFilter(int index, const std::string& type, boost::any& value) = 0;
};

// PAN_CTLM_GETENTITYDATA (w 1): the engine asks the types and filters, then
// passes each matching entity; AddEntity answering false stops the walk.
// The message answers the number of entities passed.
class IVecEnumEntities : public IVecEntitySet {
 public:
  virtual bool AddEntity(IVecEntityPtr entity) = 0;
};

// PAN_CTLM_SETATTRIBUTE (w 0) with an attribute for the entities of a set.
class IVecEntityAttribute : public IVecEntitySet {
 public:
  virtual const std::string& GetAttributeName() const = 0;
  virtual const boost::any& GetValue() const = 0;
  virtual unsigned char GetFlags() const = 0;
};

// The registry that comes with each entity-type definition: an identifier
// per attribute name (0 none) and a boolean property per identifier (true:
// the attribute is one of the engine's own, the engine keeps it for every
// entity of its kind).
class IPanAttributeRegistry {
 public:
  virtual ~IPanAttributeRegistry() = default;
  virtual uint16_t GetAttributeId(const std::string& name) const = 0;
  virtual bool GetAttributeProperty(uint16_t id) const = 0;
};

// PAN_CTLM_GETENTITYDEFINITIONS (w 0): the engine first asks GetVersion
// (-1: any), announces the number of types with BeginDefinitions, then
// delivers each entity type with AddDefinition: its name, its class list
// (ENTITYSCHEMA_ENTITYCLASS_* separated by ",") and its attribute schema
// (entries separated by ";", fields "KEY=VALUE" separated by ","). An
// answer of false stops the delivery.
class IVecEntityDefinitions {
 public:
  virtual ~IVecEntityDefinitions() = default;
  virtual int GetVersion() = 0;
  virtual bool BeginDefinitions(int count, int flags) = 0;
  virtual bool AddDefinition(const std::string& typeName, const std::string& classes, const std::string& schema,
                             const IPanAttributeRegistry& registry) = 0;
};

// PAN_CTLM_GETENTITYINFO with w PAN_ENTITYINFO_BYID (7): the entity whose
// identifier (a PAN_EntityRef as IVecEntity::GetId gives it) is in `id`;
// the reference stays empty when there is none.
#define PAN_ENTITYINFO_BYID 7
struct PAN_CtlEntityIdRequest {
  boost::any id;
  IVecEntityPtr entity;
};

// The text of a typed value: texts as they are, whole numbers in decimal,
// reals in their shortest exact form ("%.15g"), booleans "true"/"false",
// colours "#rrggbb", points "x,y,z"; an empty value or one of another type
// gives an empty text.
namespace PanAny {
std::string ToString(const boost::any& value);
}

// Schema keywords of the entity-type definitions.
inline constexpr char ENTITYSCHEMA_ENTITYCLASS_MIXED[] = "MIXED";
inline constexpr char ENTITYSCHEMA_ENTITYCLASS_ABSTRACT[] = "ABSTRACT";
inline constexpr char ENTITYSCHEMA_ENTITYCLASS_NONSEARCHABLE[] = "NONSEARCHABLE";
inline constexpr char ENTITYSCHEMA_ATTRIBFIELD_NAME[] = "NAME";
inline constexpr char ENTITYSCHEMA_ATTRIBFIELD_DISPLAYNAME[] = "DISPLAYNAME";
inline constexpr char ENTITYSCHEMA_ATTRIBFIELD_VALUETYPE[] = "VALUETYPE";
inline constexpr char ENTITYSCHEMA_ATTRIBFIELD_SUFFIX[] = "SUFFIX";
inline constexpr char ENTITYSCHEMA_ATTRIBFIELD_TYPE[] = "TYPE";
inline constexpr char ENTITYSCHEMA_ATTRIBTYPE_PUBLIC[] = "PUBLIC";
inline constexpr char ENTITYSCHEMA_ATTRIBTYPE_PRIVATE[] = "PRIVATE";
inline constexpr char ENTITYSCHEMA_ATTRIBTYPE_DISPLAYABLE[] = "DISPLAYABLE";
inline constexpr char ENTITYSCHEMA_ATTRIBTYPE_SEARCHABLE[] = "SEARCHABLE";
inline constexpr char ENTITYSCHEMA_ATTRIBTYPE_COMPARABLE[] = "COMPARABLE";
inline constexpr char ENTITYSCHEMA_ATTRIBTYPE_BROWSETIP[] = "BROWSETIP";
inline constexpr char ENTITYSCHEMA_ATTRIBTYPE_BOM[] = "BOM";

// Value types named by the schema's VALUETYPE field.
inline constexpr char ENTITY_ATTRIB_FORMAT_UNKNOWN[] = "UNKNOWN";
inline constexpr char ENTITY_ATTRIB_FORMAT_STRING[] = "STRING";
inline constexpr char ENTITY_ATTRIB_FORMAT_INTEGRAL[] = "INTEGRAL";
inline constexpr char ENTITY_ATTRIB_FORMAT_FLOATING[] = "FLOATING";
inline constexpr char ENTITY_ATTRIB_FORMAT_BOOLEAN[] = "BOOLEAN";
inline constexpr char ENTITY_ATTRIB_FORMAT_PHYSICAL[] = "PHYSICAL";
inline constexpr char ENTITY_ATTRIB_FORMAT_COLOR[] = "COLOR";
inline constexpr char ENTITY_ATTRIB_FORMAT_POINT[] = "POINT";
inline constexpr char ENTITY_ATTRIB_FORMAT_VECTOR[] = "VECTOR";
inline constexpr char ENTITY_ATTRIB_FORMAT_COMPOSITE[] = "COMPOSITE";
