// ECAD entities as the engine hands them out: identity, tree, attributes,
// extents and geometry walks.
#include "ecad/ecadmodel.h"

#include "ctlbase/panquery.h"

namespace ctlbase::ecad {

boost::any EcadEntity::GetId() const { return PAN_EntityRef(id, this); }

namespace {

// Grows the range without resetting it, so calls for several shapes accumulate.
void AddGeometryExtents(const IPan2DGeometry& g, CPanRange& range) {
  if (g.GetType() == IPan2DGeometry::PAN_GEOM_ARC) {
    // An arc is bounded by its whole circle whatever its sweep: centre (5,5) with radius 2 adds
    // (3,3) and (7,7).
    const auto& arc = static_cast<const CPan2DArc&>(g);
    CPanPoint c = arc.GetCenter();
    double r = arc.GetRadius();
    range.Add({c.x - r, c.y - r, c.z});
    range.Add({c.x + r, c.y + r, c.z});
    return;
  }
  // Vertices lie on the centre line, so each is padded by half the thickness: 0.2 at (1,1) adds
  // (0.9,0.9) and (1.1,1.1).
  double half = g.GetThickness() / 2;
  for (int i = 0; i < g.GetVertexCount(); ++i) {
    CPanPoint p = g.GetVertex(i);
    range.Add({p.x - half, p.y - half, p.z});
    range.Add({p.x + half, p.y + half, p.z});
  }
}

}  // namespace

bool EcadEntity::GetExtents(CPanRange& range, int) const {
  // Whatever the caller had in the range is discarded.
  range = CPanRange();
  for (const auto& g : geometries) AddGeometryExtents(*g, range);
  if (range.IsEmpty()) {
    // An entity without geometry of its own spans what lies below it.
    range = TreeExtents();
  }
  return !range.IsEmpty();
}

// Recursively joins own geometry with that of all descendants, whereas GetExtents ignores children
// once the entity's own shapes give a range.
CPanRange EcadEntity::TreeExtents() const {
  CPanRange range;
  for (const auto& g : geometries) AddGeometryExtents(*g, range);
  for (const auto& c : children) range.Union(c->TreeExtents());
  return range;
}

// Null when there is no parent or it has already been destroyed.
IVecEntityPtr EcadEntity::GetParent() const { return parent.lock(); }

// Appends direct children only; existing list entries stay.
void EcadEntity::GetChildren(CVecEntityList& list, int) const {
  for (const auto& c : children) list.push_back(c);
}

// On a missing key, value is left untouched.
bool EcadEntity::GetAttribute(const std::string& key, boost::any& value) const {
  const boost::any* v = Find(key);
  if (!v) return false;
  value = *v;
  return true;
}

const IPan2DGeometry* EcadEntity::GetNextGeometry(CPan2DGeomPool& pool, uint16_t kinds) const {
  return pool.Next(this, geometries, kinds);
}

// Overwriting in place keeps one entry per key and its position; new keys go last.
void EcadEntity::Set(const std::string& key, boost::any value) {
  for (auto& [k, v] : attributes)
    if (k == key) {
      v = std::move(value);
      return;
    }
  attributes.emplace_back(key, std::move(value));
}

const boost::any* EcadEntity::Find(const std::string& key) const { return PanFindAttribute(attributes, key); }

// An unknown id yields null.
EcadEntityPtr EcadModel::Find(uint32_t id) const {
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

}  // namespace ctlbase::ecad
