// What the entity natives share about entities named by Java: the entities a
// type and name stand for, and the two words of an entity's identifier.
#pragma once

#include <cstdint>
#include <string>

#include "EntityAccess.h"
#include "ctlbase/panattrib.h"
#include "viewcore/ecadkeys.h"

namespace quor {

// A net stands for its members; any other type for the one entity of that
// name. Appends to the list.
inline void AddNamedEntities(CEntityAccess& access, const std::string& type, const std::string& name,
                             CVecEntityList& list) {
  if (type == ECAD_ENTITY_TYPE_NET) {
    CVecEntityList members;
    access.ListEntitiesByAttribute(members, ECAD_ENTITY_TYPE_NET, name, false);
    for (const IVecEntityPtr& member : members)
      if (member) list.push_back(member);
    return;
  }
  if (IVecEntityPtr entity = access.FindEntityByName(type, name)) list.push_back(entity);
}

// The identifier of an entity as two 32-bit words, high word first; false
// for an empty reference or one without an engine identifier.
inline bool EntityIdWords(const IVecEntityPtr& entity, uint32_t& high, uint32_t& low) {
  if (!entity) return false;
  const boost::any id = entity->GetId();
  const auto* ref = boost::any_cast<PAN_EntityRef>(&id);
  if (!ref) return false;
  const uint64_t words = uint64_t(ref->first);
  high = uint32_t(words >> 32);
  low = uint32_t(words);
  return true;
}

}  // namespace quor
