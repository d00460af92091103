// Typed attributes of the whole model and of the 2D entities a window shows:
// the entity's own attribute map, what its file says of it (drawings), and
// the display attributes that change how it is drawn.
#include "entityattrs.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>

#include "ctlbase/model3d.h"
#include "ctlbase/panfilevalue.h"
#include "ctlbase/panmsgs.h"
#include "model3d/modelmsgs.h"

namespace ctlbase {

// A block number in range wins over the page; both count from 1, so block 1 is blocks[0]. A block
// out of range falls through to the page, and null means no document or no such page. The pointer
// leads into the document itself, so edits through it are edits of the document.
std::vector<Entity>* ShownEntityList(EngineWindow* w) {
  if (!w->doc) return nullptr;
  if (w->block > 0 && w->block <= int(w->doc->blocks.size())) return &w->doc->blocks[size_t(w->block - 1)].entities;
  if (w->page < 1 || w->page > int(w->doc->pages.size())) return nullptr;
  return &w->doc->pages[size_t(w->page - 1)].entities;
}

// Goes by the page even while a block is shown, so the layer ids of a block's entities are looked
// up in the current page's table.
const std::vector<Layer>* ShownLayers(EngineWindow* w) {
  if (!w->doc || w->page < 1 || w->page > int(w->doc->pages.size())) return nullptr;
  return &w->doc->pages[size_t(w->page - 1)].layers;
}

// Tries the handle first, which costs no search, then falls back to the identifier.
Entity* FindEntity(EngineWindow* w, const PAN_EntityRef& ref) {
  std::vector<Entity>* list = ShownEntityList(w);
  if (!list || list->empty()) return nullptr;
  // A handle is only trusted when it points at an entity of the list.
  auto at = reinterpret_cast<uintptr_t>(ref.second);
  auto first = reinterpret_cast<uintptr_t>(list->data());
  // The handle is compared as a number and not dereferenced, so a stale pointer does no harm here.
  // It must lie inside the array and on an element boundary: with 3 entities only the offsets 0, 1
  // and 2 times sizeof(Entity) pass.
  if (at >= first && at < first + list->size() * sizeof(Entity) && (at - first) % sizeof(Entity) == 0) {
    Entity& e = (*list)[(at - first) / sizeof(Entity)];
    // The same address may hold another entity after the list has changed, so the identifier must
    // agree as well.
    if (e.id == ref.first) return &e;
  }
  for (Entity& e : *list)
    if (e.id == ref.first) return &e;
  return nullptr;
}

// The handle is the entity's address in its list and goes stale when the vector reallocates;
// FindEntity then still finds the entity by its identifier.
PAN_EntityRef RefOf(const Entity& e) { return {e.id, &e}; }

namespace {

const char* TypeName(EntityType t) {
  switch (t) {
    case EntityType::Line: return "LINE";
    case EntityType::Arc: return "ARC";
    case EntityType::Polyline: return "POLYLINE";
    case EntityType::Polygon: return "POLYGON";
    case EntityType::Text: return "TEXT";
    case EntityType::Image: return "IMAGE";
    case EntityType::Viewport: return "VIEWPORT";
  }
  return "";
}

const Layer* LayerOf(EngineWindow* w, uint32_t id) {
  if (const auto* layers = ShownLayers(w))
    for (const auto& l : *layers)
      if (l.id == id) return &l;
  return nullptr;
}

// Index 0 means that the entity has no source record, so sources[0] is never handed out.
const EntitySource* SourceOf(EngineWindow* w, const Entity& e) {
  if (!w->doc || e.source == 0 || e.source >= w->doc->sources.size()) return nullptr;
  return &w->doc->sources[e.source];
}

// The colour the entity is drawn in.
COLORREF DrawnColor(EngineWindow* w, const Entity& e) {
  COLORREF c = e.color;
  if (c == kByLayer) {
    const Layer* l = LayerOf(w, e.layer);
    // A layer that is missing or has no colour of its own (0xFFFFFFFF) leaves the window's
    // foreground colour.
    c = l && l->color != 0xFFFFFFFF ? l->color : w->fg;
  } else if (c == kByBlock) {
    c = w->fg;  // by block, outside any block
  }
  // Drops the top byte, so only the 24 colour bits reach the caller.
  return c & 0xFFFFFF;
}

// Upper case with neither prefix nor leading zeros: 431 gives "1AF", 0 gives "0". The longest
// result, 16 digits and the terminator, fits the buffer.
std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%" PRIX64, v);
  return buf;
}

// An attribute derived from the entity's fields or its file (empty: none).
boost::any Derived(EngineWindow* w, const Entity& e, const std::string& key) {
  // May be null. The keys tested before the null check below must cope with that; those after it
  // can use the record freely.
  const EntitySource* s = SourceOf(w, e);
  if (key == DOLV_ATTRIB_COLOUR) return zeph::Color::FromRef(DrawnColor(w, e));
  if (key == DOLV_ATTRIB_VISIBLE) return !e.hidden;
  if (key == DOLV_ATTRIB_LAYER_ID) return static_cast<unsigned long>(e.layer);
  if (key == DOLV_ATTRIB_NAME) return std::string(s && s->type[0] ? s->type : TypeName(e.type));
  if (key == PAN_ATTRIB_TYPE) return std::string(s && s->type[0] ? s->type : TypeName(e.type));
  if (key == PAN_ATTRIB_LAYER) {
    // With a source record the name is that of the file's layer, not of e.layer, which a write of
    // DOLV_ATTRIB_LAYER_ID changes.
    const Layer* l = LayerOf(w, s ? s->layer : e.layer);
    return l ? boost::any(l->name) : boost::any();
  }
  if (!s) {
    if (key == PAN_ATTRIB_TEXT && e.type == EntityType::Text) return e.Text().text;
    return {};
  }
  if (key == PAN_ATTRIB_HANDLE) return Hex(s->handle);
  if (key == PAN_ATTRIB_COLOR) return long(s->color);
  // The true colour is reported only when the colour number is -1; with any other number the key
  // has no value.
  if (key == PAN_ATTRIB_TRUECOLOR) return s->color == -1 ? boost::any(long(s->trueColor)) : boost::any();
  if (key == PAN_ATTRIB_LINETYPE) return s->linetype.empty() ? boost::any() : boost::any(s->linetype.str());
  const SourceDetail& d = s->Detail();
  if (key == PAN_ATTRIB_BLOCK) return d.block.empty() ? boost::any() : boost::any(d.block);
  // An entity with attributes but no text of its own answers an empty string, which is a value,
  // rather than none.
  if (key == PAN_ATTRIB_TEXT) return d.text.empty() && d.attribs.empty() ? boost::any() : boost::any(d.text);
  if (key == PAN_ATTRIB_ATTRIBS) {
    if (d.attribs.empty()) return {};
    CPanAttribList list;
    for (const auto& [tag, value] : d.attribs) list.emplace_back(tag, value);
    return list;
  }
  return {};
}

// The display mode as the engine draws it: the mode word with the shading
// style's bits.
boost::any DisplayMode(const std::map<std::string, boost::any>& attributes) {
  auto mode = attributes.find(DOLV_ATTRIB_DISPLAY_MODE);
  auto shading = attributes.find(DOLV_ATTRIB_SHADING_STYLE);
  // The pointer form of any_cast gives null for another type instead of throwing, so a value of
  // the wrong type counts as missing here.
  const auto* m = mode == attributes.end() ? nullptr : boost::any_cast<unsigned long>(&mode->second);
  const auto* s = shading == attributes.end() ? nullptr : boost::any_cast<unsigned long>(&shading->second);
  // With no usable word on either side, the mode goes back just as it was stored, whatever its
  // type.
  if (!m && !s) return mode == attributes.end() ? boost::any() : mode->second;
  // Only bits 16 and 17 of the shading style are merged: mode 0x5 with style 0x20001 gives
  // 0x20005.
  return static_cast<unsigned long>((m ? *m : 0) | (s ? *s & 0x30000 : 0));
}

// A value kept in the entity's map hides the derived one of the same key. Colour, visibility and
// layer writes go to the entity's fields instead, so Derived reports them.
boost::any ReadEntity(EngineWindow* w, const Entity& e, const std::string& key) {
  if (key == PAN_ATTRIB_ALL) return EntityAttributes(w, e);
  if (key == DOLV_ATTRIB_DISPLAY_MODE) return DisplayMode(e.attributes.map());
  auto it = e.attributes.find(key);
  if (it != e.attributes.end()) return it->second;
  return Derived(w, e, key);
}

// Writes that change how the entity is drawn; other keys are kept with it.
int WriteEntity(EngineWindow* w, Entity& e, const std::string& key, const boost::any& value) {
  if (key == PAN_ATTRIB_ALL) return PAN_ERR_BADPARAM;
  if (key == DOLV_ATTRIB_COLOUR) {
    if (value.empty()) {
      e.color = kByLayer;
    } else if (const auto* c = boost::any_cast<zeph::Color>(&value)) {
      e.color = c->ToRef();
    } else {
      return PAN_ERR_BADPARAM;
    }
    return PAN_ERR_NONE;
  }
  if (key == DOLV_ATTRIB_VISIBLE) {
    if (value.empty()) {
      e.hidden = false;
    } else if (const auto* v = boost::any_cast<bool>(&value)) {
      e.hidden = !*v;
    } else {
      return PAN_ERR_BADPARAM;
    }
    return PAN_ERR_NONE;
  }
  if (key == DOLV_ATTRIB_LAYER_ID) {
    const auto* id = boost::any_cast<unsigned long>(&value);
    // The range is tested before the cast, which would otherwise turn 0x100000001 into layer 1. An
    // empty value is refused here too, since the cast above then yields null.
    if (!id || *id > UINT32_MAX || !LayerOf(w, uint32_t(*id))) return PAN_ERR_BADPARAM;
    e.layer = uint32_t(*id);
    return PAN_ERR_NONE;
  }
  // Once the key is erased, a read falls back to the derived value, if there is one.
  if (value.empty()) e.attributes.erase(key);
  else e.attributes[key] = value;
  return PAN_ERR_NONE;
}

// A density written on a node becomes its mass per volume in kilograms per
// cubic model unit (empty: the parent's again); false for another value.
bool NodeDensity(EngineWindow* w, model3d::Node& n, const boost::any& value) {
  if (value.empty()) {
    n.density = 0;
    return true;
  }
  const auto* d = boost::any_cast<zeph::Density>(&value);
  // Refuses negative numbers, infinities and NaN before they can reach the node.
  if (!d || !std::isfinite(d->value) || d->value < 0) return false;
  // Relies on the window having a document with a model; AnswerAttribute has checked both before a
  // node gets here.
  n.density = model3d::DensityInModelUnits(*w->doc->model, d->value, d->LengthUnit(), d->MassUnit());
  return true;
}

// Attributes of a node of the 3D model: its colour, visibility and name are
// the node's own; other keys are kept for it by the window.
int NodeAttribute(EngineWindow* w, model3d::Node& n, bool get, PAN_CtlAttribRequest& req, bool fileValue = false) {
  if (get && fileValue) {
    // What the document gave: its colours, every node shown, nothing else.
    if (req.key == DOLV_ATTRIB_COLOUR) {
      // A node without a file colour takes that of its nearest ancestor that has one; if the climb
      // passes the root, the answer is empty.
      const model3d::Node* c = &n;
      while (c && c->fileColor == 0xFFFFFFFF) c = c->parent;
      req.value = c ? boost::any(zeph::Color::FromRef(c->fileColor)) : boost::any();
    } else if (req.key == DOLV_ATTRIB_VISIBLE) {
      req.value = true;
    } else if (req.key == DOLV_ATTRIB_NAME) {
      req.value = n.name;
    } else if (boost::any own; model3d::NodeOwnAttribute(n, req.key, own)) {
      req.value = own;
    } else {
      req.value = boost::any();
    }
    return PAN_ERR_NONE;
  }
  // Creates an empty map for a node met for the first time, even on a read. File values are
  // answered above and don't touch it.
  auto& kept = w->nodeAttribs[n.id];
  if (get) {
    if (req.key == DOLV_ATTRIB_COLOUR) {
      // The same climb as for the file's colours, but over the current ones, which writes change.
      const model3d::Node* c = &n;
      while (c && c->color == 0xFFFFFFFF) c = c->parent;
      req.value = c ? boost::any(zeph::Color::FromRef(c->color)) : boost::any();
    } else if (req.key == DOLV_ATTRIB_VISIBLE) {
      req.value = n.visible;
    } else if (req.key == DOLV_ATTRIB_NAME) {
      req.value = n.name;
    } else if (req.key == DOLV_ATTRIB_DISPLAY_MODE) {
      req.value = DisplayMode(kept);
    } else if (boost::any own; model3d::NodeOwnAttribute(n, req.key, own)) {
      req.value = own;
    } else {
      auto it = kept.find(req.key);
      req.value = it == kept.end() ? boost::any() : it->second;
    }
    return PAN_ERR_NONE;
  }
  if (req.key == DOLV_ATTRIB_COLOUR) {
    const auto* c = boost::any_cast<zeph::Color>(&req.value);
    if (!c && !req.value.empty()) return PAN_ERR_BADPARAM;
    // An empty value restores the colour the document gave, which may itself be "none" and so
    // inherit again.
    n.color = c ? c->ToRef() : n.fileColor;
  } else if (req.key == DOLV_ATTRIB_VISIBLE) {
    const auto* v = boost::any_cast<bool>(&req.value);
    if (!v && !req.value.empty()) return PAN_ERR_BADPARAM;
    n.visible = v ? *v : true;
  } else if (req.key == DOLV_ATTRIB_LAYER_ID) {
    // An index into the model page's layer table; none: the parent's layer.
    const std::vector<Layer>* layers = w->doc ? model3d::ModelLayers(*w->doc) : nullptr;
    const auto* index = boost::any_cast<unsigned long>(&req.value);
    if (!req.value.empty() && (!index || !layers || *index >= layers->size())) return PAN_ERR_BADPARAM;
    // The caller passes a position, but the node stores the layer's identifier: index 2 stores the
    // id of the third layer. 0 stands for the parent's layer.
    n.layer = index ? (*layers)[*index].id : 0;
    model3d::ApplyLayerStates(*w->doc);
  } else if (req.key == DOLV_ATTRIB_NAME || req.key == PAN_ATTRIB_ALL) {
    return PAN_ERR_BADPARAM;  // read only
  } else if (req.key == DOLV_ATTRIB_DENSITY && !NodeDensity(w, n, req.value)) {
    return PAN_ERR_BADPARAM;
  } else if (req.value.empty()) {
    kept.erase(req.key);
  } else {
    // An accepted density arrives here too, because its branch above is taken only on failure. The
    // value is thus kept as written, beside the converted n.density.
    kept[req.key] = req.value;
  }
  // Refused writes have returned by now, so the log holds only those that took effect.
  w->attributeWrites.push_back({PAN_EntityRef(n.id, &n), req.key, req.flags, req.value});
  model3d::RedrawModel(w);
  return PAN_ERR_NONE;
}

}  // namespace

CPanAttribList EntityAttributes(EngineWindow* w, const Entity& e) {
  CPanAttribList out;
  for (const auto& [key, value] : e.attributes) out.emplace_back(key, value);
  for (const char* key : {PAN_ATTRIB_HANDLE, PAN_ATTRIB_TYPE, PAN_ATTRIB_LAYER, PAN_ATTRIB_COLOR, PAN_ATTRIB_TRUECOLOR,
                          PAN_ATTRIB_LINETYPE, PAN_ATTRIB_BLOCK, PAN_ATTRIB_TEXT, PAN_ATTRIB_ATTRIBS}) {
    // The entity's own value is already in the list, so skipping the key keeps it from appearing
    // twice.
    if (e.attributes.count(key)) continue;
    boost::any v = Derived(w, e, key);
    if (!v.empty()) out.emplace_back(key, std::move(v));
  }
  return out;
}

// Finds what the target names, in this order: the whole model, an entity whose exact handle is
// given, a model node, then an entity by identifier. Writes accept only a zero wp; reads also take
// the listed target kinds.
int AnswerAttribute(EngineWindow* w, UINT msg, WPARAM wp, PAN_CtlAttribRequest& req) {
  bool get = msg == PAN_CTLM_GETATTRIBUTE;
  if (get ? (wp != 0 && wp != PAN_ATTRIB_TARGET_ANY && wp != PAN_ATTRIB_TARGET_NODE && wp != PAN_ATTRIB_TARGET_FILEVALUE)
          : wp != 0)
    return get && wp == 7 ? PAN_ERR_UNSUPPORTED : PAN_ERR_BADPARAM;
  const auto* target = boost::any_cast<PAN_EntityRef>(&req.target);
  if (!target) return PAN_ERR_BADPARAM;
  // Identifier 0 alone isn't enough: with a handle, the reference goes through the searches below.
  if (target->first == 0 && !target->second) {
    // The whole model keeps what it is given.
    if (get) {
      auto it = w->modelAttribs.find(req.key);
      req.value = req.key == DOLV_ATTRIB_DISPLAY_MODE ? DisplayMode(w->modelAttribs)
                  : it == w->modelAttribs.end()       ? boost::any()
                                                      : it->second;
    } else {
      // Null unless the value is a bool, so an empty or differently typed visibility is merely
      // kept, like other keys.
      const auto* shown = boost::any_cast<bool>(&req.value);
      if (w->doc && w->doc->model && req.key == DOLV_ATTRIB_VISIBLE && shown) {
        // Every node of the model is shown or hidden.
        auto all = [&](auto& self, model3d::Node& n) -> void {
          // Sets each node's own flag, overwriting what single nodes had been given. The lambda
          // receives itself as an argument because it can't name itself.
          n.visible = *shown;
          for (auto& c : n.children) self(self, *c);
        };
        all(all, model3d::OwnModel(*w->doc).Root());
        w->attributeWrites.push_back({*target, req.key, req.flags, req.value});
        model3d::RedrawModel(w);
        return PAN_ERR_NONE;
      }
      w->attributeWrites.push_back({*target, req.key, req.flags, req.value});
      if (req.value.empty()) w->modelAttribs.erase(req.key);
      else w->modelAttribs[req.key] = req.value;
      if (w->doc && w->doc->model) model3d::RedrawModel(w);
    }
    return PAN_ERR_NONE;
  }
  // A 3D document's nodes come before the entities of its page, unless the
  // reference carries the handle of one of those.
  Entity* e = target->second ? FindEntity(w, *target) : nullptr;
  // FindEntity may have fallen back to the identifier; such a match must not win over a node with
  // the same number.
  if (e && e != target->second) e = nullptr;
  if (!e && w->doc && w->doc->model)
    if (model3d::Node* n = w->doc->model->Find(target->first, target->second)) {
      // The node was found through the document's model, but a write must change the one OwnModel
      // returns, so it is looked up again there. The old handle is left out, and the root is asked
      // for as 0.
      if (!get) n = model3d::OwnModel(*w->doc).Find(n->kind == model3d::NodeKind::Model ? 0 : n->id, nullptr);
      return NodeAttribute(w, *n, get, req, wp == PAN_ATTRIB_TARGET_FILEVALUE);
    }
  if (!e) e = FindEntity(w, *target);
  if (!e) {
    // Clears whatever the caller's record held, so that an old value isn't taken for an answer.
    if (get) req.value = boost::any();
    return PAN_ERR_NOTAVAILABLE;
  }
  if (get) {
    req.value = ReadEntity(w, *e, req.key);
    return PAN_ERR_NONE;
  }
  int error = WriteEntity(w, *e, req.key, req.value);
  if (error == PAN_ERR_NONE) {
    // Logs the target as the caller gave it, which may lack a handle or carry a stale one.
    w->attributeWrites.push_back({*target, req.key, req.flags, req.value});
    InvalidateRect(w->hwnd, nullptr, FALSE);
  }
  return error;
}

namespace test {
// Returns a copy, which later writes don't change; a handle that yields no engine window gives an
// empty list.
std::vector<AttributeWrite> AttributeWrites(HWND hwnd) {
  EngineWindow* w = FromHwnd(hwnd);
  return w ? w->attributeWrites : std::vector<AttributeWrite>();
}
}  // namespace test

}  // namespace ctlbase
