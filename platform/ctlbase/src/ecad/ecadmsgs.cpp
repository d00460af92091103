// The engine's answers to the entity-interface requests: entity-type
// definitions and entity enumerations with the program's objects, entities
// by identifier; for ECAD documents from their entity model, for the others
// from their page or 3D model.
#include <algorithm>
#include <functional>
#include <set>

#include <boost/pointer_cast.hpp>

#include "ctlbase/panattrib.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panmodel.h"
#include "ecad/ecadmodel.h"
#include "viewcore/mindist2d.h"
#include "engine.h"
#include "model3d/modelmsgs.h"

namespace ctlbase::ecad {
namespace {

// Identifiers of attribute names: the model's list (from 1); the engine's
// own attributes come first and have the property set.
class Registry : public IPanAttributeRegistry {
 public:
  explicit Registry(const EcadModel* model) : model_(model) {}
  // The answer is the name's place in the model's list plus one, so that 0 stays free to mean an
  // unknown name: the first name has identifier 1. Without a model each name gets 0.
  uint16_t GetAttributeId(const std::string& name) const override {
    if (!model_) return 0;
    auto it = std::find(model_->attributeNames.begin(), model_->attributeNames.end(), name);
    return it == model_->attributeNames.end() ? 0 : uint16_t(it - model_->attributeNames.begin() + 1);
  }
  // Identifiers 1 to ownAttributes have the property: with ownAttributes at 5, identifier 5 has it
  // and 6 does not. The test against 1 keeps the unknown-name answer 0 out.
  bool GetAttributeProperty(uint16_t id) const override { return model_ && id >= 1 && id <= model_->ownAttributes; }

 private:
  const EcadModel* model_;
};

// An ECAD document has its types ready in the model; for another document they are put together
// from the plain definitions. Both then go out through the same loop. A program that declines in
// BeginDefinitions gets no definitions, a result of 0 and no error.
int Definitions(EngineWindow* w, IVecEntityDefinitions& r, LRESULT& result) {
  result = 0;
  const EcadModel* model = w->doc ? w->doc->ecad.get() : nullptr;
  std::vector<std::pair<std::string, TypeSchema>> types;
  if (model) {
    types = model->types;
  } else if (w->doc) {
    // Other documents: the types and attribute names the entity-data answer
    // of the document gives.
    PAN_CtlEntityDefinitions plain;
    LRESULT n = 0;
    int error = 0;
    model3d::HandleModelViewMessage(w, PAN_CTLM_GETENTITYDEFINITIONS, 0, LPARAM(&plain), n, error);
    // A 3D model's attributes name their value formats: the name is a
    // text, the visibility a truth, colour and translucency as kept.
    auto format = [&](const std::string& key) -> std::string {
      if (!w->doc->model) return {};
      if (key == DOLV_ATTRIB_NAME) return ",VALUETYPE=STRING";
      if (key == DOLV_ATTRIB_VISIBLE) return ",VALUETYPE=BOOLEAN";
      if (key == DOLV_ATTRIB_COLOUR) return ",VALUETYPE=COLOR";
      if (key == DOLV_ATTRIB_TRANSLUCENCY) return ",VALUETYPE=FLOATING";
      if (key == DOLV_ATTRIB_DISPLAY_MODE || key == DOLV_ATTRIB_LAYER_ID) return ",VALUETYPE=INTEGRAL";
      return {};
    };
    // The file properties of a model's nodes are what a 3D compare compares.
    std::set<std::string> properties;
    if (w->doc->model) {
      // The lambda takes itself as a parameter because a lambda held in an auto variable cannot
      // name itself in its own body.
      auto walk = [&](auto& self, const model3d::Node& n) -> void {
        for (const auto& [k, v] : n.fileProperties) properties.insert(k);
        for (const auto& c : n.children) self(self, *c);
      };
      walk(walk, w->doc->model->Root());
    }
    for (const auto& d : plain.definitions) {
      TypeSchema s;
      // Attributes are joined with ';'. A name found among the file properties becomes COMPARABLE
      // with a STRING value whatever format() would say; the visibility of a 3D model otherwise
      // ends in ",TYPE=SEARCHABLE,VALUETYPE=BOOLEAN".
      for (const auto& a : d.attributes)
        s.schema += (s.schema.empty() ? "" : ";") +
                    ("NAME=" + a + (properties.count(a) ? ",TYPE=COMPARABLE,VALUETYPE=STRING" : ",TYPE=SEARCHABLE" + format(a)));
      types.emplace_back(d.typeName, s);
    }
  }
  r.GetVersion();
  if (!r.BeginDefinitions(int(types.size()), 0)) return PAN_ERR_NONE;
  // For documents other than ECAD ones the model is null and the registry answers 0 for each name.
  // It lives on this call's stack, so a program must not keep a reference to it.
  Registry registry(model);
  for (const auto& [type, schema] : types) {
    // Counted before the call, so the definition at which the program stops is part of the result:
    // a stop at the third one gives 3.
    ++result;
    if (!r.AddDefinition(type, schema.classes, schema.schema, registry)) break;
  }
  return PAN_ERR_NONE;
}

// The page's flat list already holds the entities of all levels, so no descent is needed here. A
// document without a model or a page number out of range gives no entities and no error.
int EntityData(EngineWindow* w, IVecEnumEntities& r, LRESULT& result) {
  result = 0;
  const EcadModel* model = w->doc ? w->doc->ecad.get() : nullptr;
  if (!model || w->page < 1 || size_t(w->page) > model->pages.size()) return PAN_ERR_NONE;
  const model3d::EntitySetFilter filter(r);
  const std::set<uint32_t> removed(w->removedEntities.begin(), w->removedEntities.end());
  for (const auto& e : model->pages[size_t(w->page - 1)].all) {
    if (removed.count(e->id)) continue;
    if (!filter.Accepts(e->type, e->id, e.get(), e->name)) continue;
    ++result;
    if (!r.AddEntity(e)) break;
  }
  return PAN_ERR_NONE;
}

// An entity is handed out when the identifier is in the model, the window has not removed it and
// the handle, if one is given, is that same object. Otherwise r.entity stays as the caller cleared
// it and the answer is still PAN_ERR_NONE, so a program has to look at the entity and not at the
// error.
int EntityById(EngineWindow* w, PAN_CtlEntityIdRequest& r) {
  const EcadModel* model = w->doc ? w->doc->ecad.get() : nullptr;
  if (!model) return PAN_ERR_NONE;
  unsigned long id = 0;
  const void* handle = nullptr;
  // any_cast on a pointer matches the exact type held and gives null for another, so the two
  // accepted types are tried in turn.
  if (const auto* ref = boost::any_cast<PAN_EntityRef>(&r.id)) id = ref->first, handle = ref->second;
  else if (const auto* ref2 = boost::any_cast<std::pair<unsigned long, void*>>(&r.id)) id = ref2->first, handle = ref2->second;
  else return PAN_ERR_BADPARAM;
  EcadEntityPtr e = model->Find(uint32_t(id));
  if (e && (!handle || handle == e.get()) &&
      std::find(w->removedEntities.begin(), w->removedEntities.end(), e->id) == w->removedEntities.end())
    r.entity = e;
  return PAN_ERR_NONE;
}

// Writes an attribute to the entities of a set: the visibility hides or
// shows what they draw (and what lies below them).
int SetAttribute(EngineWindow* w, IVecEntityAttribute& r) {
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (!w->doc->ecad) return PAN_ERR_UNSUPPORTED;
  if (r.GetAttributeName() != DOLV_ATTRIB_VISIBLE) return PAN_ERR_UNSUPPORTED;
  // The value must hold a bool: an int of 0 or 1 gives null here and is refused.
  const bool* visible = boost::any_cast<bool>(&r.GetValue());
  if (!visible) return PAN_ERR_BADPARAM;
  std::set<uint32_t> ids;
  // Descendants are taken whether or not the set names them. A std::function is used because the
  // lambda calls itself.
  std::function<void(const EcadEntity&)> add = [&](const EcadEntity& e) {
    ids.insert(e.id);
    for (const auto& c : e.children) add(*c);
  };
  // The identifiers are gathered first because the page's drawing is a flat list, tied to the
  // entity tree by identifier.
  for (const auto& e : SetMembers(w, r)) add(*e);
  for (auto& e : w->doc->pages[size_t(w->page - 1)].entities)
    if (ids.count(e.id)) e.hidden = !*visible;
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return PAN_ERR_NONE;
}

}  // namespace

// The work is done by EntityData, so the members pass the same filter and the same test for
// removed entities as in an enumeration by the program.
std::vector<EcadEntityPtr> SetMembers(EngineWindow* w, IVecEntitySet& set) {
  std::vector<EcadEntityPtr> out;
  const EcadModel* model = w->doc ? w->doc->ecad.get() : nullptr;
  if (!model || w->page < 1 || size_t(w->page) > model->pages.size()) return out;
  // Stands between the set and EntityData: questions about types and filters go on to the set, and
  // the entities offered are gathered. It holds references, so it must not outlive this call.
  struct Collect : IVecEnumEntities {
    IVecEntitySet& set;
    std::vector<EcadEntityPtr>& out;
    Collect(IVecEntitySet& s, std::vector<EcadEntityPtr>& o) : set(s), out(o) {}
    int GetTypeCount() override { return set.GetTypeCount(); }
    bool GetType(int i, std::string& t) override { return set.GetType(i, t); }
    int GetFilterCount(const std::string& t) override { return set.GetFilterCount(t); }
    bool GetFilter(int i, const std::string& t, boost::any& v) override { return set.GetFilter(i, t, v); }
    bool AddEntity(IVecEntityPtr e) override {
      // The downcast holds because EntityData offers nothing but entries of EcadPage::all, which
      // are EcadEntity objects.
      out.push_back(boost::static_pointer_cast<EcadEntity>(e));
      return true;
    }
  } collect(set, out);
  LRESULT n = 0;
  EntityData(w, collect, n);
  return out;
}

// The value in lp is cast straight to the interface type, so a program must pass a pointer to
// exactly that interface. The dynamic_cast then tells the plain structures from a program's own
// objects.
bool HandleEcadMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error) {
  const bool isEcad = w->doc && w->doc->ecad;
  switch (msg) {
    case PAN_CTLM_GETENTITYDEFINITIONS: {
      if (wp != 0 || !lp) return false;
      auto* r = reinterpret_cast<IVecEntityDefinitions*>(lp);
      // The plain list of the other documents keeps its own answer.
      if (!isEcad && dynamic_cast<PAN_CtlEntityDefinitions*>(r)) return false;
      // Emptied first, so that a structure used for a second request does not keep the definitions
      // of the first.
      if (auto* plain = dynamic_cast<PAN_CtlEntityDefinitions*>(r)) plain->definitions.clear();
      error = w->doc ? Definitions(w, *r, result) : PAN_ERR_NODOCUMENT;
      return true;
    }
    case PAN_CTLM_GETENTITYDATA: {
      if (wp != 1 || !lp) return false;
      auto* r = reinterpret_cast<IVecEnumEntities*>(lp);
      auto* plain = dynamic_cast<PAN_CtlEntityData*>(r);
      if (!isEcad && plain) return false;
      if (plain) {
        plain->result.clear();
        if (plain->nKind != PAN_ENTITYDATA_BYTYPE && plain->nKind != PAN_ENTITYDATA_BYATTRIBUTE) {
          error = PAN_ERR_BADPARAM;
          return true;
        }
      }
      if (!isEcad) error = model3d::EnumerateEntities(w, *r, result);  // 2D and 3D documents
      else error = EntityData(w, *r, result);
      // For the plain structure the count is that of the list as filled, in place of the count of
      // entities offered.
      if (plain) result = LRESULT(plain->result.size());
      return true;
    }
    case PAN_CTLM_GETENTITYINFO:
      if (wp != PAN_ENTITYINFO_BYID) return false;
      // A null pointer is answered here as a bad parameter, unlike in the two requests above,
      // which leave it to the other handlers.
      if (!lp) {
        error = PAN_ERR_BADPARAM;
        return true;
      }
      // Cleared before the document is looked at, so a request that fails cannot leave an entity
      // from an earlier one.
      reinterpret_cast<PAN_CtlEntityIdRequest*>(lp)->entity.reset();
      if (!w->doc) {
        error = PAN_ERR_NODOCUMENT;
      } else if (!isEcad) {
        auto& r = *reinterpret_cast<PAN_CtlEntityIdRequest*>(lp);
        r.entity = model3d::EntityOfRef(w, r.id);
      } else {
        error = EntityById(w, *reinterpret_cast<PAN_CtlEntityIdRequest*>(lp));
      }
      return true;
    case PAN_CTLM_DETECTCOLLISIONS:
      if (wp != 0) return false;  // w 1 is the 3D request
      error = lp ? DetectCollisions(w, *reinterpret_cast<IVec2DCollisionDetectionRequest*>(lp)) : PAN_ERR_BADPARAM;
      return true;
    case PAN_CTLM_GETMINIMUMDISTANCE:
      if (wp != 1) return false;  // w 0 is the 3D request
      error = lp ? MinimumDistance2D(w, *reinterpret_cast<CVec2DEntityMinimumDistance*>(lp)) : PAN_ERR_BADPARAM;
      return true;
    case PAN_CTLM_SETATTRIBUTE:
      if (wp != PAN_ATTRIB_TARGET_SET) return false;
      error = lp ? SetAttribute(w, *reinterpret_cast<IVecEntityAttribute*>(lp)) : PAN_ERR_BADPARAM;
      return true;
    default:
      return false;
  }
}

}  // namespace ctlbase::ecad
