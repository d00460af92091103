// A small board made by the tests: entities with attributes and geometry
// behind a stand-in engine window that answers the entity, definition, file
// and collision requests the design-rule check sends. The entity types and
// their attributes are declared up front.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <ctlbase/panmodel.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <viewcore/attribtypes.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/pan2dgeom.h>
#include <viewcore/vecentity.h>
#include <windows.h>

#include "EntityAccess.h"

namespace drctest {

class Entity : public IVecEntity {
 public:
  std::string type, name;
  std::vector<std::pair<std::string, boost::any>> attributes;
  std::vector<std::shared_ptr<const IPan2DGeometry>> geometries;
  bool locatable = true;
  unsigned long id = 0;

  std::string GetTypeName() const override { return type; }
  std::string GetName() const override { return name; }
  boost::any GetId() const override { return std::pair<unsigned long, const void*>(id, this); }
  bool GetExtents(CPanRange& range, int) const override {
    range = CPanRange();
    if (!locatable) return false;
    for (const auto& g : geometries) {
      range.Add(g->GetStartPoint());
      range.Add(g->GetEndPoint());
      for (int i = 0; i < g->GetVertexCount(); ++i) range.Add(g->GetVertex(i));
    }
    if (range.IsEmpty()) range.Add(CPanPoint(0, 0));
    return true;
  }
  IVecEntityPtr GetParent() const override { return {}; }
  bool HasChildren() const override { return false; }
  void GetChildren(CVecEntityList&, int) const override {}
  bool GetAttribute(const std::string& key, boost::any& value) const override {
    const boost::any* v = PanFindAttribute(attributes, key);
    if (v) value = *v;
    return v != nullptr;
  }
  const IPan2DGeometry* GetNextGeometry(CPan2DGeomPool& pool, uint16_t kinds) const override {
    return pool.Next(this, geometries, kinds);
  }
  Entity& Set(const std::string& key, boost::any v) {
    attributes.emplace_back(key, std::move(v));
    return *this;
  }
};
typedef boost::shared_ptr<Entity> EntityPtr;

class Board {
 public:
  Board();
  ~Board();

  EntityPtr Add(const std::string& type, const std::string& name) {
    auto e = boost::make_shared<Entity>();
    e->type = type;
    e->name = name;
    e->id = (unsigned long)(entities.size() + 1);
    entities.push_back(e);
    return e;
  }
  // A trace segment of a net on a layer, with a width.
  EntityPtr Segment(const std::string& name, const std::string& net, CPanPoint a, CPanPoint b, double width = 0.1,
                    uint16_t layer = 1, const char* type = ECAD_ENTITY_TYPE_TRACESEG) {
    EntityPtr e = Add(type, name);
    e->Set(ECAD_ENTITY_TYPE_NET, std::string(net));
    e->geometries.push_back(std::make_shared<CPan2DPolyline>(IPan2DGeometry::PAN_GEOM_POLY,
                                                              std::vector<CPanPoint>{a, b}, layer, width));
    return e;
  }
  void SetScale(double sx, double sy, double ox = 0, double oy = 0) {
    info.Insert.Scale = tagPAN_Point{sx, sy, 1};
    info.Insert.Offset = tagPAN_Point{ox, oy, 0};
  }

  // Adds an attribute to a type's definition. The board's schema is fixed
  // before the first query, as an engine's is for a page: the entity access
  // caches the definitions and lists by attribute only over the types that
  // declare it.
  void Declare(const std::string& type, const std::string& attribute);

  HWND window = nullptr;
  CEntityAccess* Access() { return m_access.get(); }
  std::vector<EntityPtr> entities;
  // Entity types in report order with their attribute names.
  std::vector<std::pair<std::string, std::vector<std::string>>> schema;
  PAN_CtlFileInfo info{};
  std::vector<UINT> log;  // messages received
  // Answers PAN_CTLM_DETECTCOLLISIONS (l the request) when set; else the
  // search runs over the strokes of the sets' entities (trace geometry with
  // its width, pads as discs on every layer).
  std::function<void(LPARAM)> onCollisions;
  int collisionRequests = 0;

  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l);

 private:
  std::unique_ptr<CEntityAccess> m_access;
};

}  // namespace drctest
