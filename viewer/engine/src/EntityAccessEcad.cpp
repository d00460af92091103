// The ECAD searches of entity access: cross-probe keys and their reverse,
// the owners or nets of pins, and the nets an entity connects to.
#include "EntityAccess.h"

#include <algorithm>
#include <functional>

#include "viewcore/ecadkeys.h"

namespace {

bool Text(const IVecEntityPtr& e, const char* attribute, std::string& out) {
  boost::any v;
  if (!e || !e->GetAttribute(attribute, v)) return false;
  out = PanAny::ToString(v);
  return true;
}

}  // namespace

void CEntityAccess::GetCrossProbeKey(std::string& type, std::string& name, const IVecEntityPtr& entity) {
  if (!entity) return;
  std::string t = entity->GetTypeName(), text;
  if (t == ECAD_ENTITY_TYPE_COMPINST) {
    if (!Text(entity, ECAD_ATTRIB_REFDES, text)) return;
    type = ECAD_ENTITY_TYPE_COMPINST;
    name = text;
    std::string gate;
    if (Text(entity, ECAD_ATTRIB_GATENUMBER, gate)) name += ECAD_CROSSPROBE_DELIMITER + gate;
  } else if (t == ECAD_ENTITY_TYPE_PIN) {
    if (!Text(entity, ECAD_ATTRIB_CROSSPROBENAME, text)) return;
    type = ECAD_ENTITY_TYPE_PIN;
    name = text;
  } else if (t == ECAD_ENTITY_TYPE_NET) {
    if (!Text(entity, ECAD_ATTRIB_DISPLAYNAME, text)) return;
    type = ECAD_ENTITY_TYPE_NET;
    name = text;
  } else if (Text(entity, ECAD_ENTITY_TYPE_NET, text)) {
    IVecEntityPtr net = FindEntityByName(ECAD_ENTITY_TYPE_NET, text);
    std::string display;
    if (net && Text(net, ECAD_ATTRIB_DISPLAYNAME, display)) {
      type = ECAD_ENTITY_TYPE_NET;
      name = display;
    }
  }
}

int CEntityAccess::FindEntitiesByName(CVecEntityList& list, const std::string& type, const std::string& name) {
  if (type.empty() || name.empty()) return 0;
  CVecEntityList candidates;
  if (type == ECAD_ENTITY_TYPE_COMPINST) {
    size_t cut = name.find_first_of(ECAD_CROSSPROBE_DELIMITER);
    std::string refdes = cut == std::string::npos ? name : name.substr(0, cut);
    std::string gate = cut == std::string::npos ? "" : name.substr(cut + 1);
    ListEntitiesByAttribute(candidates, ECAD_ATTRIB_REFDES, refdes, false);
    for (const auto& c : candidates) {
      if (c->GetTypeName() != type) continue;
      std::string g;
      Text(c, ECAD_ATTRIB_GATENUMBER, g);
      if (g == gate || gate.empty() || g.empty()) list.push_back(c);
    }
  } else if (type == ECAD_ENTITY_TYPE_PIN || type == ECAD_ENTITY_TYPE_NET) {
    const char* key = type == ECAD_ENTITY_TYPE_PIN ? ECAD_ATTRIB_CROSSPROBENAME : ECAD_ATTRIB_DISPLAYNAME;
    ListEntitiesByAttribute(candidates, key, name, false);
    for (const auto& c : candidates)
      if (c->GetTypeName() == type) list.push_back(c);
  }
  return int(list.size());
}

int CEntityAccess::CollectPins(std::vector<std::string>& names, const std::vector<std::string>& pins, bool owners) {
  auto add = [&](const std::string& n) {
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  };
  for (const auto& pinName : pins) {
    IVecEntityPtr pin = FindEntityByName(ECAD_ENTITY_TYPE_PIN, pinName);
    if (!pin) continue;
    if (owners) {
      IVecEntityPtr top = pin;
      while (IVecEntityPtr up = top->GetParent()) top = up;
      if (top->GetTypeName() == ECAD_ENTITY_TYPE_COMPINST) add(top->GetName());
    } else {
      std::string net;
      if (Text(pin, ECAD_ENTITY_TYPE_NET, net) && !net.empty())
        if (IVecEntityPtr n = FindEntityByName(ECAD_ENTITY_TYPE_NET, net)) add(n->GetName());
    }
  }
  return int(names.size());
}

int CEntityAccess::GetConnectedEntities(CVecEntityList& list, const IVecEntityPtr& entity) {
  if (!entity) return int(list.size());
  auto addNet = [&](const IVecEntityPtr& e) {
    std::string net;
    if (Text(e, ECAD_ENTITY_TYPE_NET, net))
      if (IVecEntityPtr n = FindEntityByName(ECAD_ENTITY_TYPE_NET, net)) list.push_back(n);
  };
  boost::any link;
  if (entity->GetTypeName() == ECAD_ENTITY_TYPE_COMPINST || entity->GetAttribute(ECAD_ATTRIB_LINK, link)) {
    std::function<void(const IVecEntityPtr&)> walk = [&](const IVecEntityPtr& e) {
      CVecEntityList children;
      e->GetChildren(children, 0);
      for (const auto& c : children) {
        if (!c) continue;
        addNet(c);
        walk(c);
      }
    };
    walk(entity);
  } else {
    addNet(entity);
  }
  return int(list.size());
}
