// Entity and 3D model queries over a document's model tree: kinds, boxes,
// related entities and lists, measures and points, ray hits, mass
// properties, minimum distances and heal requests.
#include "model3d/queries.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "ctlbase/model3d.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panquery.h"
#include "model3d/bodytree.h"
#include "model3d/brep.h"
#include "model3d/collide.h"
#include "model3d/geometry.h"
#include "model3d/heal.h"
#include "viewcore/attribtypes.h"
#include "viewcore/pangeometry.h"

namespace ctlbase::model3d {
namespace {

// Answers questions about a document's model that arrive as window messages. HandleModelMessage
// tests the message, its pointer and the document, then passes the request to the function for it,
// which turns entity references into nodes, computes from them and writes the answer into the
// caller's structure. Errors come back as PAN_ERR codes, apart from the result value. A heal
// request that is more than a check puts a changed copy in the place of the document's model, so
// nodes found before it belong to the old model.
tagPAN_Point P(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 V(const tagPAN_Point& p) { return {p.x, p.y, p.z}; }

// The identifier and handle of a typed entity reference.
bool RefOf(const boost::any& a, unsigned long& id, const void*& handle) {
  // any_cast matches a type exactly, so a pair with a non-const pointer needs the second test
  // below.
  if (const auto* r = boost::any_cast<PAN_EntityRef>(&a)) {
    id = r->first;
    handle = r->second;
    return true;
  }
  if (const auto* r = boost::any_cast<std::pair<unsigned long, void*>>(&a)) {
    id = r->first;
    handle = r->second;
    return true;
  }
  return false;
}

// The root goes out under id 0, whatever its own id. The handle is the node's address, which ties
// the reference to the model that owns the node.
boost::any RefTo(const Node& n) { return PAN_EntityRef(n.kind == NodeKind::Model ? 0 : n.id, &n); }

struct Answer {
  LRESULT& result;
  int& error;
};

// error is written only on failure, so callers start it at PAN_ERR_NONE and can return it either
// way.
const Node* Resolve(Model* model, const boost::any& ref, int& error) {
  unsigned long id = 0;
  const void* handle = nullptr;
  if (!RefOf(ref, id, handle)) {
    error = PAN_ERR_BADPARAM;
    return nullptr;
  }
  const Node* n = model ? model->Find(id, handle) : nullptr;
  if (!n) error = PAN_ERR_NOTAVAILABLE;
  return n;
}

// The node itself is not listed. With deep set, the search also goes on below nodes of another
// kind; kind 0 takes every node.
void Subtree(const Node& n, int32_t kind, bool deep, std::vector<boost::any>& out) {
  for (const auto& c : n.children) {
    if (kind == 0 || int32_t(c->kind) == kind) out.push_back(RefTo(*c));
    if (deep) Subtree(*c, kind, deep, out);
  }
}

const Node* Related(const Node& n, int32_t param, const void* p) {
  const Node* parent = n.parent;
  // A node does not store its place among its siblings, so the parent's list is searched for it.
  // The root has no siblings, and there is nothing before the first child or after the last.
  auto sibling = [&](int step) -> const Node* {
    if (!parent) return nullptr;
    const auto& list = parent->children;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == &n) {
        if (step > 0) return i + 1 < list.size() ? list[i + 1].get() : nullptr;
        return i > 0 ? list[i - 1].get() : nullptr;
      }
    return nullptr;
  };
  switch (param) {
    case PAN_RELATED_PARENT: return parent;
    case PAN_RELATED_FIRSTCHILD: return n.children.empty() ? nullptr : n.children.front().get();
    case PAN_RELATED_NEXT: return sibling(1);
    case PAN_RELATED_PREVIOUS: return sibling(-1);
    case PAN_RELATED_BODY: return n.OwningBody();
    case PAN_RELATED_PART:
      // Starts at the parent, so a part within a part gets the outer one and not itself.
      for (const Node* a = n.parent; a; a = a->parent)
        if (a->kind == NodeKind::Part) return a;
      return nullptr;
    case PAN_RELATED_CHILDNAMED:
      if (!p) return nullptr;
      for (const auto& c : n.children)
        if (c->name == static_cast<const char*>(p)) return c.get();
      return nullptr;
    // An unknown relation gives null like one that does not exist; EntityInfo passes both on as an
    // empty result without an error.
    default: return nullptr;
  }
}

// For a node that is not an edge this is the sum over the edges below it. An edge is measured
// along its exact curve when it has a usable one, otherwise by adding up its straight segments.
double EdgeLength(const Node& n) {
  double len = 0;
  if (n.kind == NodeKind::Edge && n.brep) {
    // A B-rep edge: along its exact curve, under a placement that keeps shapes.
    const Node* body = n.OwningBody();
    // A single factor can carry a length only through an even scale: 10 at scale 2 is 20. When
    // UniformScale gives 0, the segments below are added up instead.
    if (double s = body ? UniformScale(body->World()) : 0; s > 0) return BrepLength(*n.brep) * s;
  }
  if (n.kind == NodeKind::Edge) {
    Primitives p;
    CollectPrimitives(n, 0, p);
    for (const auto& pr : p.prims)
      if (pr.n == 2) len += std::sqrt(Dist2(p.points[pr.v[0]], p.points[pr.v[1]]));
    return len;
  }
  for (const auto& c : n.children) len += EdgeLength(*c);
  return len;
}

// The exact shape of a vertex, edge or face in model coordinates.
void GeometryOf(const Node& n, PAN_CtlEntityGeometry& r) {
  // Stays 0 on every early return, so a caller reads 0 as no exact shape known.
  r.nShape = 0;
  const Node* body = n.OwningBody();
  if (!body || !body->mesh) return;
  const CPanTransform world = body->World();
  const Mesh& mesh = *body->mesh;
  auto set = [&](PanGeomShape shape, const Vec3& o, const Vec3& d, double radius) {
    // The direction is the difference of two moved points, so a translation drops out. For a unit
    // direction its new length is the scale along it, which the radius takes on: radius 3 with a
    // length of 2 becomes 6. A zero direction, as given for a point, is not divided by.
    const Vec3 wo = Apply(world, o), wd = Apply(world, o + d) - wo;
    const double len = Length(wd);
    r.nShape = shape;
    r.origin = P(wo);
    r.direction = P(len > 0 ? wd * (1 / len) : wd);
    r.dRadius = radius * (len > 0 ? len : 1);
  };
  const Analytic* a = n.analytic.get();
  switch (n.kind) {
    case NodeKind::Vertex:
      if (!n.indices.empty() && n.indices[0] < mesh.points.size())
        set(PanGeomPoint, mesh.points[n.indices[0]], {0, 0, 0}, 0);
      return;
    case NodeKind::Edge: {
      if (a && a->kind == Analytic::Circle) {
        set(PanGeomCircle, a->centre, a->axis, a->radius);
        return;
      }
      if (n.indices.size() < 2) return;
      for (uint32_t i : n.indices)
        if (i >= mesh.points.size()) return;
      const Vec3 first = mesh.points[n.indices.front()], last = mesh.points[n.indices.back()];
      const Vec3 along = last - first;
      const double len = Length(along);
      // An edge that ends where it starts has no direction and is not reported as a line.
      if (len <= 0) return;
      // Taking from each offset its part along the chord leaves the distance from the line. For a
      // chord of 2000 the limit is 1e-9 * 2000 = 2e-6; chords shorter than 1 use 1e-9.
      for (uint32_t i : n.indices) {
        const Vec3 off = mesh.points[i] - first;
        if (Length(off - along * (Dot(off, along) / (len * len))) > 1e-9 * std::max(1.0, len)) return;
      }
      set(PanGeomLine, first, along * (1 / len), 0);
      return;
    }
    case NodeKind::Face:
      if (!a) return;
      switch (a->kind) {
        case Analytic::Plane: set(PanGeomPlane, a->centre, a->axis, 0); return;
        case Analytic::Cylinder: set(PanGeomCylinder, a->centre, a->axis, a->radius); return;
        case Analytic::Cone: set(PanGeomCone, a->centre, a->axis, a->radius); return;
        case Analytic::Sphere: set(PanGeomSphere, a->centre, {0, 0, 0}, a->radius); return;
        default: return;
      }
    default: return;
  }
}

// The face of a body that holds a triangle (the body when none does).
const Node* FaceOf(const Node* body, const Vec3& point) {
  // Measures the distance from the point to each face and takes the nearest; the first of equally
  // near ones stays. The ray query turns to this when the hit primitive names no face. A node that
  // is not a body comes back unchanged.
  if (!body || body->kind != NodeKind::Body) return body;
  const Node* best = body;
  double bestD = HUGE_VAL;
  for (const auto& c : body->children) {
    if (c->kind != NodeKind::Face) continue;
    Primitives f, q;
    CollectPrimitives(*c, 0, f);
    q.points = {point};
    q.prims = {{{0, 0, 0}, 1, 0, nullptr}};
    DistanceResult d = MinimumDistance(f, q);
    if (d.found && d.distance < bestD) bestD = d.distance, best = c.get();
  }
  return best;
}

void Points(const Node& n, PAN_CtlEntityPoints& r) {
  // Entries that a kind of node does not fill stay zero.
  std::memset(r.points, 0, sizeof r.points);
  if (n.kind == NodeKind::Pmi) {
    // An annotation's placement: its origin and the unit x and y directions
    // of its plane, in model coordinates.
    CPanTransform world = n.World();
    CPanPoint o = world.Apply(CPanPoint(n.placement[0].x, n.placement[0].y, n.placement[0].z));
    r.nValue = 3;
    r.points[0] = {o.x, o.y, o.z};
    // Each direction is moved as the difference of two points, which drops the translation, and
    // then brought to length 1; a zero one stays zero.
    for (int i = 1; i < 3; ++i) {
      const Vec3& d = n.placement[i];
      CPanPoint e = world.Apply(CPanPoint(n.placement[0].x + d.x, n.placement[0].y + d.y, n.placement[0].z + d.z));
      Vec3 v{e.x - o.x, e.y - o.y, e.z - o.z};
      double len = Length(v);
      if (len > 0) v = v * (1 / len);
      r.points[i] = P(v);
    }
    return;
  }
  Primitives p;
  CollectPrimitives(n, 0, p);
  if (p.prims.empty()) {
    r.nValue = 0;
    return;
  }
  if (n.kind == NodeKind::Vertex) {
    r.nValue = 1;
    r.points[0] = P(p.points[p.prims[0].v[0]]);
  } else if (n.kind == NodeKind::Edge) {
    r.nValue = 3;
    const Primitive& first = p.prims.front();
    const Primitive& last = p.prims.back();
    // Taking the ends from the first and the last primitive relies on the primitives running along
    // the edge in order.
    r.points[0] = P(p.points[first.v[0]]);
    r.points[1] = P(p.points[last.v[last.n - 1]]);
    double total = EdgeLength(n), walked = 0;
    // The start stands in when no segment reaches the middle.
    r.points[2] = r.points[0];
    for (const auto& pr : p.prims) {
      if (pr.n != 2) continue;
      const Vec3 &a = p.points[pr.v[0]], &b = p.points[pr.v[1]];
      double l = std::sqrt(Dist2(a, b));
      // Finds the segment in which half the length is reached. With segments of 2 and 6 the half
      // is 4: the first ends at 2, so the point lies (4 - 2) / 6 = 1/3 along the second. The test
      // on l keeps a segment of no length from being divided by.
      if (walked + l >= total / 2 && l > 0) {
        r.points[2] = P(a + (b - a) * ((total / 2 - walked) / l));
        break;
      }
      walked += l;
    }
  } else if (n.kind == NodeKind::Face) {
    r.nValue = 3;
    MassProperties m = ComputeMassProperties({&n});
    Vec3 normal;
    for (const auto& pr : p.prims)
      if (pr.n == 3) {
        const Vec3 &a = p.points[pr.v[0]], &b = p.points[pr.v[1]], &c = p.points[pr.v[2]];
        // The cross product is twice as long as the triangle's area, so large triangles weigh more
        // in the sum; the factor 2 goes when the sum is brought to length 1. Normals that cancel
        // out leave a zero normal.
        normal = normal + Cross(b - a, c - a);
      }
    double len = Length(normal);
    r.points[0] = P(m.areaCentroid);
    r.points[1] = P(len > 0 ? normal * (1 / len) : Vec3{});
    Primitives q;
    q.points = {m.areaCentroid};
    q.prims = {{{0, 0, 0}, 1, 0, nullptr}};
    // The centroid of a curved face, or of one with a hole, can lie off the face, so the third
    // point is the nearest one on it.
    DistanceResult d = MinimumDistance(p, q);
    r.points[2] = P(d.found ? d.a : m.areaCentroid);
  } else {
    r.nValue = 1;
    r.points[0] = P(ComputeMassProperties({&n}).centroid);
  }
}

// Collects the nodes of an entity list; false (error set) when one is not a
// node of the model.
bool NodesOf(Model* model, const std::vector<boost::any>& list, std::vector<const Node*>& out, int& error) {
  for (const auto& a : list) {
    const Node* n = Resolve(model, a, error);
    if (!n) return false;
    out.push_back(n);
  }
  // An empty list stands for the whole model.
  if (out.empty() && model) out.push_back(&model->Root());
  return true;
}

// w names the question and with it the structure that l points to, so each case must cast to the
// type its senders pass. HandleModelMessage has already refused a null l.
int EntityInfo(Document& doc, const Page* page, WPARAM w, LPARAM l, LRESULT& result) {
  Model* model = doc.model.get();
  int error = PAN_ERR_NONE;
  switch (w) {
    case PAN_ENTITYINFO_KIND: {
      auto* r = reinterpret_cast<PAN_CtlEntityInfo*>(l);
      if (const Node* n = Resolve(model, r->entity, error)) {
        r->nKind = int32_t(n->kind);
        r->nChildren = int32_t(n->children.size());
      }
      return error;
    }
    case PAN_ENTITYINFO_BBOX: {
      auto* base = reinterpret_cast<CVecEntityBBox*>(l);
      unsigned long id = 0;
      const void* handle = nullptr;
      if (!RefOf(base->entity, id, handle)) return PAN_ERR_BADPARAM;
      // Looked up without Resolve, because a missing node is not yet an error: the id may belong
      // to an entity of the 2D page. The model can be null here, as HandleModelMessage lets this
      // query through without one.
      const Node* n = model ? model->Find(id, handle) : nullptr;
      // The dynamic type of the request says which kind of box is wanted.
      if (auto* o = dynamic_cast<CVecEntityBBoxOrientedRange*>(base)) {
        if (!n) return PAN_ERR_NOTAVAILABLE;
        OrientedBox ob = WorldOrientedBox(*n);
        o->range = {};
        if (!ob.empty) o->range = {P(ob.low), P(ob.high), P(ob.axis[0]), P(ob.axis[1]), P(ob.axis[2])};
        return PAN_ERR_NONE;
      }
      auto* r = dynamic_cast<CVecEntityBBoxRange*>(base);
      if (!r) return PAN_ERR_BADPARAM;
      // A node with an empty box leaves this default range and still counts as answered.
      r->range = CPanRange();
      if (n) {
        Box b = (base->dwFlags & PAN_BBOX_UNTRANSFORMED) ? LocalBox(*n) : WorldBox(*n);
        if (!b.Empty()) r->range = CPanRange({b.lo.x, b.lo.y, b.lo.z}, {b.hi.x, b.hi.y, b.hi.z});
        return PAN_ERR_NONE;
      }
      // An entity of a 2D page, by its identifier.
      if (page && id != 0)
        for (const auto& e : page->entities)
          if (e.id == id) {
            r->range = e.Extents();
            return PAN_ERR_NONE;
          }
      return PAN_ERR_NOTAVAILABLE;
    }
    case PAN_ENTITYINFO_RELATED: {
      auto* r = reinterpret_cast<PAN_CtlRelatedEntity*>(l);
      r->result = boost::any();
      if (const Node* n = Resolve(model, r->entity, error))
        if (const Node* rel = Related(*n, r->nParam, r->pParam)) r->result = RefTo(*rel);
      return error;
    }
    case PAN_ENTITYINFO_LIST: {
      auto* r = reinterpret_cast<PAN_CtlEntityList*>(l);
      r->result.clear();
      if (const Node* n = Resolve(model, r->entity, error))
        Subtree(*n, r->nParam, (r->dwFlags & PAN_ENTITYLIST_SUBTREE) != 0, r->result);
      result = LRESULT(r->result.size());
      return error;
    }
    case PAN_ENTITYINFO_MEASURE: {
      auto* r = reinterpret_cast<PAN_CtlEntityMeasure*>(l);
      if (const Node* n = Resolve(model, r->entity, error)) {
        r->dLength = EdgeLength(*n);
        MassProperties m = ComputeMassProperties({n});
        r->dArea = m.area;
        r->dVolume = m.volume;
        r->nStatus = m.status;
      }
      return error;
    }
    case PAN_ENTITYINFO_POINTS: {
      auto* r = reinterpret_cast<PAN_CtlEntityPoints*>(l);
      if (const Node* n = Resolve(model, r->entity, error)) Points(*n, *r);
      return error;
    }
    case PAN_ENTITYINFO_GEOMETRY: {
      auto* r = reinterpret_cast<PAN_CtlEntityGeometry*>(l);
      if (const Node* n = Resolve(model, r->entity, error)) GeometryOf(*n, *r);
      return error;
    }
    case PAN_ENTITYINFO_RAYHIT: {
      auto* r = reinterpret_cast<PAN_CtlRayHit*>(l);
      r->result = boost::any();
      if (!model) return PAN_ERR_UNSUPPORTED;
      // A ray without an entity is cast at the whole model.
      const Node* scope = r->entity.empty() ? &model->Root() : Resolve(model, r->entity, error);
      if (!scope) return error;
      Geometry set;
      set.Add(*scope, 0);
      PlacedRayHit h = CastRay(set.Sets(), V(r->origin), V(r->direction));
      if (h.hit) {
        const Node* hit = h.node;
        if (hit && hit->kind == NodeKind::Body) {
          // The face that holds the triangle; the nearest face for one that
          // no face names.
          const Node* face = h.set->FaceOf(h.prim);
          hit = face ? face : FaceOf(hit, h.point);
        }
        r->result = RefTo(*hit);
        r->point = P(h.point);
        r->dT = h.t;
        result = 1;
      }
      // A miss is not an error: result stays 0 and the reference empty.
      return PAN_ERR_NONE;
    }
    case PAN_ENTITYINFO_NEAREST: {
      auto* r = reinterpret_cast<PAN_CtlNearestPoint*>(l);
      const Node* n = Resolve(model, r->entity, error);
      if (!n) return error;
      Geometry set;
      set.Add(*n, 0);
      Primitives q;
      q.points = {V(r->point)};
      q.prims = {{{0, 0, 0}, 1, 0, nullptr}};
      // Tested before a tree is built on the point.
      if (!Finite(q.points[0])) return PAN_ERR_BADPARAM;
      Bvh qt(q);
      // The point is dressed up as a set of one primitive with its own tree, so that the general
      // distance search can serve. The set refers to the locals q and qt, which must live until
      // the search is done.
      PlacedSet qs;
      qs.set = &q;
      qs.tree = &qt;
      DistanceResult d = MinimumDistance(set.Sets(), {qs});
      if (!d.found) return PAN_ERR_UNSUPPORTED;
      r->nearest = P(d.a);
      r->dDistance = d.distance;
      return PAN_ERR_NONE;
    }
    default:
      return PAN_ERR_UNSUPPORTED;
  }
}

int MassProps(Document& doc, PAN_CtlMassProperties& r) {
  int error = PAN_ERR_NONE;
  std::vector<const Node*> nodes;
  if (!NodesOf(doc.model.get(), r.entities, nodes, error)) return error;
  MassProperties m;
  // Request 0 passes dParam1 on only when it is positive and finite, otherwise 0. Other requests
  // make a rule of it: its size is the fallback density and a minus sign sets all, so -7.8 gives
  // fallback 7.8 with all true.
  if (r.nRequest == 0) {
    m = ComputeMassProperties(nodes, r.dParam1 > 0 && std::isfinite(r.dParam1) ? r.dParam1 : 0);
  } else {
    DensityRule rule;
    if (std::isfinite(r.dParam1) && r.dParam1 != 0) rule.fallback = std::fabs(r.dParam1), rule.all = r.dParam1 < 0;
    // Own densities are kilograms per cubic model unit.
    rule.ownFactor = PanUtil_GramsPerMassUnit(1) / PanUtil_GramsPerMassUnit(r.nValue1);
    m = ComputeMassProperties(nodes, rule);
  }
  r.dVolume = m.volume;
  r.dArea = m.area;
  r.dMass = m.mass;
  r.dDensity = m.density;
  r.centroid = P(m.centroid);
  r.areaCentroid = P(m.areaCentroid);
  for (int i = 0; i < 3; ++i) r.axes[i] = P(m.axes[i]);
  std::memcpy(r.inertia, m.inertia, sizeof r.inertia);
  r.nStatus = m.status;
  // Request 0 ends here, so nComputed, the moments and the tensor about the origin are left
  // unwritten.
  if (r.nRequest == 0) return PAN_ERR_NONE;
  r.nComputed = 0;
  if (m.area > 0) r.nComputed |= PAN_MASSPROP_AREA;
  // These values need an enclosed volume; open surfaces report at most their area.
  if (m.solid) {
    r.nComputed |= PAN_MASSPROP_VOLUME | PAN_MASSPROP_MASS | PAN_MASSPROP_CENTER | PAN_MASSPROP_MOMENTS |
                   PAN_MASSPROP_TENSOR;
    // Moves the tensor from the centroid to the origin by the parallel axis theorem; entries off
    // the diagonal also change sign and become plain products of inertia. Mass 2 at (3,4,0) with a
    // zero tensor of its own has c2 = 25, so entry 00 is 2 * (25 - 9) = 32, entry 01 is 2 * 3 * 4
    // = 24 and entry 22 is 2 * 25 = 50.
    const double c[3] = {m.centroid.x, m.centroid.y, m.centroid.z};
    const double c2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    for (int i = 0; i < 3; ++i) {
      r.moments[i] = m.moments[i];
      for (int j = 0; j < 3; ++j)
        r.tensorOrigin[i][j] = i == j ? m.inertia[i][i] + m.mass * (c2 - c[i] * c[i])
                                      : -m.inertia[i][j] + m.mass * c[i] * c[j];
    }
  }
  if (r.nComputed == 0) r.nComputed = PAN_MASSPROP_FAILED;
  // Reports just the bits that were asked for, but lets the failure bit through unasked. The
  // values themselves are filled in regardless of the request.
  r.nComputed &= r.nRequest | PAN_MASSPROP_FAILED;
  return PAN_ERR_NONE;
}

// The node a distance item measures: its entity, or the face, edge or
// vertex below it whose id the reference's second member carries.
const Node* DistanceNode(Model* model, const boost::any& ref, int& error) {
  const Node* n = Resolve(model, ref, error);
  unsigned long id = 0;
  const void* handle = nullptr;
  if (!n || !RefOf(ref, id, handle) || id == 0 || !handle) return n;
  // The second member is read as a number and not followed as an address. One that does not fit in
  // 32 bits cannot be an id, and the entity itself is measured.
  const uintptr_t sub = reinterpret_cast<uintptr_t>(handle);
  if (sub > UINT32_MAX || sub == n->id) return n;
  const Node* part = model->Find(static_cast<unsigned long>(sub), nullptr);
  if (!part || (part->kind != NodeKind::Face && part->kind != NodeKind::Edge && part->kind != NodeKind::Vertex))
    return n;
  // The part must lie below the entity; for one from elsewhere in the model the entity is measured
  // instead.
  for (const Node* up = part->parent; up; up = up->parent)
    if (up == n) return part;
  return n;
}

int MinDistance(Document& doc, PAN_CtlMinimumDistance& r) {
  if (r.first.empty() || r.second.empty()) return PAN_ERR_BADPARAM;
  int error = PAN_ERR_NONE;
  Geometry sets[2];
  const std::vector<PAN_CtlDistanceEntity>* lists[2] = {&r.first, &r.second};
  for (int s = 0; s < 2; ++s)
    for (size_t i = 0; i < lists[s]->size(); ++i) {
      const Node* n = DistanceNode(doc.model.get(), (*lists[s])[i].entity, error);
      if (!n) return error;
      // The item's place in its list goes along as the owner, so that the result can be traced
      // back to the item at the end.
      sets[s].Add(*n, uint32_t(i));
    }
  DistanceResult d = MinimumDistance(sets[0].Sets(), sets[1].Sets());
  if (!d.found) return PAN_ERR_UNSUPPORTED;  // a set without geometry
  if ((r.nMode & PAN_DISTANCE_SOLIDS) && d.distance > 0) {
    // Apart surfaces may still be one inside the other: a point of each
    // item of one set inside a closed body of the other makes them touch.
    for (int s = 0; s < 2 && d.distance > 0; ++s) {
      // The first pass tests points of the first list against bodies of the second, the next pass
      // the reverse, since either side may be the inner one. A hit in the first pass skips the
      // second.
      std::vector<const Node*> bodies;
      for (const auto& item : *lists[1 - s]) {
        const Node* n = DistanceNode(doc.model.get(), item.entity, error);
        // An explicit stack walks down from the item to its bodies; what lies below a body is not
        // searched.
        std::vector<const Node*> stack{n};
        while (!stack.empty()) {
          const Node* c = stack.back();
          stack.pop_back();
          if (c->kind == NodeKind::Body) bodies.push_back(c);
          else for (const auto& k : c->children) stack.push_back(k.get());
        }
      }
      // One point is tried for each item. The surfaces do not meet at this stage, so a connected
      // surface lies wholly inside a body or wholly outside it.
      std::vector<uint8_t> tried(lists[s]->size(), 0);
      // The first point of each item.
      auto inside = [&](uint32_t owner, const Vec3& p) {
        for (const Node* body : bodies)
          if (InsideBody(*body, p)) {
            // Being inside is reported as distance 0 with the same point on both sides. s tells
            // which list the point came from, and so which of the two owners it sets.
            d.distance = 0;
            d.a = d.b = p;
            (s == 0 ? d.ownerA : d.ownerB) = owner;
            // The other set's item: the one holding the body.
            for (size_t i = 0; i < lists[1 - s]->size(); ++i) {
              // The body is matched to its item by walking up from it; when several items hold the
              // body, the last one is named.
              const Node* n = DistanceNode(doc.model.get(), (*lists[1 - s])[i].entity, error);
              for (const Node* up = body; up; up = up->parent)
                if (up == n) (s == 0 ? d.ownerB : d.ownerA) = uint32_t(i);
            }
            return true;
          }
        return false;
      };
      for (const PlacedSet& ps : sets[s].Sets()) {
        for (const auto& prim : ps.set->prims) {
          // A placed set may carry one owner for all its primitives; otherwise each primitive
          // names its own.
          const uint32_t owner = ps.ownOwner ? ps.owner : prim.owner;
          if (tried[owner]) continue;
          tried[owner] = 1;
          const Vec3& q = ps.set->points[prim.v[0]];
          if (inside(owner, ps.placed ? Apply(ps.world, q) : q)) break;
        }
        // The break above leaves only the loop over primitives; this one ends the search through
        // the sets.
        if (d.distance == 0) break;
      }
    }
  }
  r.nearestFirst = r.first[d.ownerA];
  r.nearestSecond = r.second[d.ownerB];
  r.pointFirst = P(d.a);
  r.pointSecond = P(d.b);
  r.dDistance = d.distance;
  return PAN_ERR_NONE;
}

// Fits the request's callback to the form the checker calls; context is the request itself.
// HealCheck passes this function only when pfnProgress is set, so it is not tested here.
bool AskProgress(int32_t done, int32_t total, void* context) {
  const auto* r = static_cast<const PAN_CtlHeal*>(context);
  return r->pfnProgress(done, total, r->pContext) != 0;
}

int HealCheck(const Model& model, const std::vector<uint32_t>& ids, PAN_CtlHeal& r) {
  CheckReport found = CheckBodiesWith(model, ids, uint32_t(r.nKinds), r.pfnProgress ? AskProgress : nullptr, &r);
  r.result.clear();
  std::memset(r.nCounts, 0, sizeof r.nCounts);
  // A stopped check is not an error: it returns an empty list and zero counts, and writes no
  // report.
  if (found.stopped) return PAN_ERR_NONE;
  // The order matches the counts below, which is how a caller splits the list: with 2 vertices and
  // 3 open edges, entries 0 and 1 are vertices and 2 to 4 are open edges. Counts 3 and 4 stay
  // zero.
  for (const auto* list : {&found.vertices, &found.openEdges, &found.nonManifoldEdges, &found.faces})
    for (const Node* n : *list) r.result.push_back(RefTo(*n));
  r.nCounts[0] = int32_t(found.vertices.size());
  r.nCounts[1] = int32_t(found.openEdges.size());
  r.nCounts[2] = int32_t(found.nonManifoldEdges.size());
  r.nCounts[5] = int32_t(found.faces.size());
  if (!r.strOutput.empty()) {
    std::ofstream out(r.strOutput, std::ios::binary | std::ios::trunc);
    for (const std::string& line : found.lines) out << line << "\n";
    // A file that could not be opened leaves the stream in a failed state, so this one test covers
    // opening, writing and flushing. The result list is already filled by then.
    if (!out.flush()) return PAN_ERR_FILENOTFOUND;
  }
  return PAN_ERR_NONE;
}

int Heal(Document& doc, PAN_CtlHeal& r) {
  int error = PAN_ERR_NONE;
  std::vector<const Node*> nodes;
  if (!NodesOf(doc.model.get(), r.entities, nodes, error)) return error;
  std::vector<uint32_t> ids;
  // Ids are handed on instead of nodes, because the nodes belong to the current model while the
  // mending is done on a copy.
  for (const Node* n : nodes) ids.push_back(n->kind == NodeKind::Model ? 0 : n->id);
  if (r.nValue1 & PAN_HEAL_CHECK) return HealCheck(*doc.model, ids, r);
  // The mended model is a copy: other windows showing the document keep theirs.
  auto copy = std::shared_ptr<Model>(doc.model->Clone());
  HealReport report = HealBodies(*copy, ids, uint32_t(r.nValue1));
  r.result.clear();
  // These references point into the copy, so it has to become the document's model below for them
  // to stay valid.
  for (const Node* b : report.changed) r.result.push_back(RefTo(*b));
  const double values[10] = {double(report.joined),      double(report.degenerate), double(report.duplicates),
                             double(report.turned),      double(report.holes),      double(report.openEdges),
                             double(report.nonManifold), double(report.changed.size()), report.volume,
                             report.area};
  // Copies ten doubles in the order listed above, so dResults must have room for ten.
  std::memcpy(r.dResults, values, sizeof values);
  doc.model = std::move(copy);
  return PAN_ERR_NONE;
}

}  // namespace

// The return value says whether the message belongs here, not whether it succeeded. False leaves
// result and error untouched; with true, error holds the outcome.
bool HandleModelMessage(Document* doc, const Page* page, UINT msg, WPARAM w, LPARAM l, LRESULT& result, int& error) {
  if (msg != PAN_CTLM_GETENTITYINFO && msg != PAN_CTLM_GETMASSPROPERTIES && msg != PAN_CTLM_GETMINIMUMDISTANCE &&
      msg != PAN_CTLM_HEAL && !(msg == PAN_CTLM_DETECTCOLLISIONS && w == 1))
    return false;
  result = 0;
  if (!l) {
    error = PAN_ERR_BADPARAM;
    return true;
  }
  if (!doc) {
    error = PAN_ERR_NODOCUMENT;
    // nMode brings the mode in and carries the error out, so early failures must write it as well.
    if (msg == PAN_CTLM_GETMINIMUMDISTANCE) reinterpret_cast<PAN_CtlMinimumDistance*>(l)->nMode = error;
    return true;
  }
  // A box can also be asked of an entity on a 2D page, so that query goes on without a model.
  if (!doc->model && !(msg == PAN_CTLM_GETENTITYINFO && w == PAN_ENTITYINFO_BBOX)) {
    error = PAN_ERR_UNSUPPORTED;
    if (msg == PAN_CTLM_GETMINIMUMDISTANCE) reinterpret_cast<PAN_CtlMinimumDistance*>(l)->nMode = error;
    return true;
  }
  switch (msg) {
    case PAN_CTLM_GETENTITYINFO:
      error = EntityInfo(*doc, page, w, l, result);
      break;
    case PAN_CTLM_GETMASSPROPERTIES:
      error = w == 0 ? MassProps(*doc, *reinterpret_cast<PAN_CtlMassProperties*>(l)) : PAN_ERR_UNSUPPORTED;
      break;
    case PAN_CTLM_GETMINIMUMDISTANCE: {
      auto* r = reinterpret_cast<PAN_CtlMinimumDistance*>(l);
      error = w == 0 ? MinDistance(*doc, *r) : PAN_ERR_UNSUPPORTED;
      // Written only now, since MinDistance reads nMode as its input.
      r->nMode = error;
      break;
    }
    case PAN_CTLM_HEAL:
      error = w == 0 ? Heal(*doc, *reinterpret_cast<PAN_CtlHeal*>(l)) : PAN_ERR_UNSUPPORTED;
      break;
    case PAN_CTLM_DETECTCOLLISIONS:
      // w is 1 here; the test at the top returns false for this message with other values.
      error = DetectCollisions3D(*doc, *reinterpret_cast<IVec3DCollisionDetectionRequest*>(l));
      break;
  }
  return true;
}

}  // namespace ctlbase::model3d
