// Entities that engine requests name by reference, and their typed
// attributes (PAN_CTLM_GETATTRIBUTE and PAN_CTLM_SETATTRIBUTE).
#pragma once

#include <string>
#include <vector>

#include "../engine.h"
#include "ctlbase/panattrib.h"

namespace ctlbase {

// The entities of the page or block the window shows (null without a
// document), and the layers that go with them.
std::vector<Entity>* ShownEntityList(EngineWindow* w);
const std::vector<Layer>* ShownLayers(EngineWindow* w);

// The shown entity a reference names: by its handle when that is one of the
// list's entities with the identifier, else by the identifier. Null when
// there is none.
Entity* FindEntity(EngineWindow* w, const PAN_EntityRef& ref);
// The reference the engine hands out for an entity of the shown list.
PAN_EntityRef RefOf(const Entity& e);

// Every attribute of a 2D entity as (key, value) pairs: its own typed
// attributes, then what its file says of it.
CPanAttribList EntityAttributes(EngineWindow* w, const Entity& e);

// Answers PAN_CTLM_GETATTRIBUTE and PAN_CTLM_SETATTRIBUTE; returns the error
// code (PAN_ERR_*).
int AnswerAttribute(EngineWindow* w, UINT msg, WPARAM wp, PAN_CtlAttribRequest& req);

}  // namespace ctlbase
