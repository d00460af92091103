// The engine's part objects (mesh server, mass properties, PMI) handed out by
// entity-data requests, their exports (server/native/MODELDATA.md), identical-part
// detection and the release of what the engine keeps for entities.
#include "model3d/partdata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <unordered_map>

#include <boost/make_shared.hpp>

#include "ctlbase/model3d.h"
#include "engine.h"
#include "model3d/geometry.h"
#include "model3d/modelmsgs.h"
#include "viewcore/panstorage.h"

namespace ctlbase::model3d {
namespace {

// Turns a node of the model into an object (meshes, mass properties or annotations) that a caller
// can still export after the model has changed. PartObject finds the node, builds the object,
// files it in the window's partObjects under the node's id and hands it to the callback;
// ReleaseData later erases such entries by id. The objects gather their data in their
// constructors, and their exports write it to a storage in a fixed order. DetectIdenticalParts
// works on the model itself: it replaces equal meshes by one shared mesh, found through HashOf and
// confirmed by SameMesh.
constexpr int kTopologyOption = 0;
constexpr int kMassOption = 512;

// Walks depth first, a node before its children, and goes on below a node that matches.
// MeshServer::MapSubEntity counts in this order, so changing it renumbers the faces, edges and
// vertices that callers ask for.
void Collect(const Node& n, NodeKind kind, std::vector<const Node*>& out) {
  if (n.kind == kind) out.push_back(&n);
  for (const auto& c : n.children) Collect(*c, kind, out);
}

CPanTransform Relative(const Node& n, const Node& to) {
  CPanTransform inverse;
  to.World().Inverse(inverse);
  return n.World().Then(inverse);
}

// ---- Meshes --------------------------------------------------------------------

// A mesh kept with fewer triangles by clustering its points on a grid over
// its box: cells of the largest grid (by cells along the longest side)
// whose clustered mesh has at most `keep` triangles, found by bisection.
// Triangles that lose an edge, and repeats, go.
Mesh Clustered(const Mesh& m, size_t keep) {
  Vec3 lo{HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const Vec3& p : m.points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // The floor of 1e-300 keeps the cell size above zero when all points coincide; the division by
  // it below would otherwise be 0/0.
  const double side = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-300});
  auto cluster = [&](int cells) {
    Mesh out;
    const double size = side / cells;
    std::map<std::array<int64_t, 3>, uint32_t> cellOf;
    std::vector<uint32_t> index(m.points.size());
    std::vector<Vec3> sums;
    std::vector<int> counts;
    for (size_t i = 0; i < m.points.size(); ++i) {
      const Vec3& p = m.points[i];
      // With side 10 and 4 cells the size is 2.5, and a point 6 from the low corner falls in cell
      // 2. A point on the far side gets cell 4, so a grid of n cells can use n + 1 numbers along
      // an axis.
      std::array<int64_t, 3> key{int64_t(std::floor((p.x - lo.x) / size)), int64_t(std::floor((p.y - lo.y) / size)),
                                 int64_t(std::floor((p.z - lo.z) / size))};
      // The next free number is the current length of sums, so a cell's number is also its place
      // in sums, counts and, later, out.points.
      auto [it, added] = cellOf.try_emplace(key, uint32_t(sums.size()));
      if (added) {
        sums.push_back({0, 0, 0});
        counts.push_back(0);
      }
      sums[it->second] = {sums[it->second].x + p.x, sums[it->second].y + p.y, sums[it->second].z + p.z};
      ++counts[it->second];
      index[i] = it->second;
    }
    for (size_t c = 0; c < sums.size(); ++c)
      out.points.push_back({sums[c].x / counts[c], sums[c].y / counts[c], sums[c].z / counts[c]});
    std::map<std::array<uint32_t, 3>, bool> seen;
    for (const auto& t : m.triangles) {
      std::array<uint32_t, 3> c{index[t[0]], index[t[1]], index[t[2]]};
      if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
      std::array<uint32_t, 3> key = c;
      // Turning the smallest number to the front gives (7,3,5) and (5,7,3) the same key (3,5,7)
      // but keeps the direction round the triangle: (3,7,5) faces the other way and stays a
      // separate triangle.
      std::rotate(key.begin(), std::min_element(key.begin(), key.end()), key.end());
      if (seen.emplace(key, true).second) out.triangles.push_back(c);
    }
    return out;
  };
  // The coarsest grid is the first answer and stands when no finer one tried fits. Halving a range
  // of 2^20 cells builds 20 more meshes.
  int low = 1, high = 1 << 20;
  Mesh best = cluster(low);
  while (low < high) {
    // Rounded up, since low = mid must move on: with low 1 and high 2, rounding down would give 1
    // for ever.
    const int mid = low + (high - low + 1) / 2;
    Mesh candidate = cluster(mid);
    if (candidate.triangles.size() <= keep) {
      low = mid;
      best = std::move(candidate);
    } else {
      high = mid - 1;
    }
  }
  return best;
}

class MeshServer : public IPanJetMeshServer {
 public:
  // The bodies keep their meshes; the topology nodes are copied into plain
  // lists so that the server does not refer to the model after it changes.
  explicit MeshServer(const Node& entity) {
    std::vector<const Node*> bodies;
    Collect(entity, NodeKind::Body, bodies);
    for (const Node* b : bodies) {
      // Bodies without triangles are left out altogether, so neither the exports nor the numbering
      // in MapSubEntity counts them.
      if (!b->mesh || b->mesh->triangles.empty()) continue;
      BodyData d;
      d.id = b->id;
      d.mesh = b->mesh;
      d.place = Relative(*b, entity);
      std::vector<const Node*> faces, edges, vertices;
      Collect(*b, NodeKind::Face, faces);
      Collect(*b, NodeKind::Edge, edges);
      Collect(*b, NodeKind::Vertex, vertices);
      for (const Node* f : faces) d.faces.push_back({f->id, f->indices});
      for (const Node* e : edges) d.edges.push_back({e->id, e->indices});
      for (const Node* v : vertices) d.vertices.push_back({v->id, v->indices});
      count_ += long(b->mesh->triangles.size());
      bodies_.push_back(std::move(d));
    }
  }
  bool Empty() const { return bodies_.empty(); }

  long GetCount() const override { return count_; }

  bool ExportMesh(const PAN_CtlMeshRequest& r, CPanStorage& s) const override {
    if (bodies_.empty() || r.nExport != 1) return false;
    // A ratio outside 0 to 1, or one that is not a number, means the full mesh. The value written
    // below is the one applied, not the one asked for.
    const double ratio = r.fRatio > 0 && r.fRatio < 1 ? double(r.fRatio) : 1.0;
    s.WriteLong(r.nLevel);
    s.WriteLong(r.nSecond);
    s.Write(ratio);
    s.WriteLong(int32_t(r.dwFlags));
    s.WriteLong(int32_t(bodies_.size()));
    for (const BodyData& b : bodies_) {
      Mesh reduced;
      const Mesh* m = b.mesh.get();
      if (ratio < 1) {
        // Half of 25 triangles asks for floor(12.5) = 12; a ratio so small that the floor is 0
        // still asks for 1. The kept mesh is shared and const, so the smaller one is built beside
        // it.
        reduced = Clustered(*m, size_t(std::max(1.0, std::floor(ratio * double(m->triangles.size())))));
        m = &reduced;
      }
      s.WriteLong(int32_t(b.id));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.Write(b.place.m[i][j]);
      s.WriteLong(int32_t(m->points.size()));
      s.WriteLong(int32_t(m->triangles.size()));
      for (const Vec3& p : m->points) s.Write(p);
      for (const auto& t : m->triangles)
        for (uint32_t v : t) s.WriteLong(int32_t(v));
    }
    // Single writes are not checked; failure is asked for once here, so on false the storage may
    // hold part of the data.
    return !s.HasFailed();
  }

  // The indices of edges and vertices number the points of the full mesh, so they do not fit a
  // mesh exported with a ratio below 1.
  bool ExportTopology(int option, CPanStorage& s) const override {
    if (option != kTopologyOption || bodies_.empty()) return false;
    s.WriteLong(int32_t(bodies_.size()));
    auto list = [&](const std::vector<Item>& items) {
      s.WriteLong(int32_t(items.size()));
      for (const Item& it : items) {
        s.WriteLong(int32_t(it.id));
        s.WriteLong(int32_t(it.indices.size()));
        for (uint32_t i : it.indices) s.WriteLong(int32_t(i));
      }
    };
    for (const BodyData& b : bodies_) {
      s.WriteLong(int32_t(b.id));
      list(b.faces);
      list(b.edges);
      list(b.vertices);
    }
    return !s.HasFailed();
  }

  // Numbers the items of one kind through the bodies in order. With bodies of 6 and 4 faces, face
  // 7 skips the first body (7 - 6 = 1) and is the second face of the second; 10 runs off the end
  // and gives -1.
  int32_t MapSubEntity(int kind, int32_t index) const override {
    if (index < 0) return -1;
    size_t at = size_t(index);
    for (const BodyData& b : bodies_) {
      const std::vector<Item>* items = kind == PAN_SUBENTITY_FACE     ? &b.faces
                                       : kind == PAN_SUBENTITY_EDGE   ? &b.edges
                                       : kind == PAN_SUBENTITY_VERTEX ? &b.vertices
                                                                      : nullptr;
      if (!items) return -1;
      if (at < items->size()) return int32_t((*items)[at].id);
      at -= items->size();
    }
    return -1;
  }

 private:
  struct Item {
    uint32_t id;
    std::vector<uint32_t> indices;
  };
  // The shared pointer keeps the mesh alive even after the model drops it or DetectIdenticalParts
  // gives the body another.
  struct BodyData {
    uint32_t id = 0;
    std::shared_ptr<const Mesh> mesh;
    CPanTransform place;  // the body in the entity's coordinates
    std::vector<Item> faces, edges, vertices;
  };
  std::vector<BodyData> bodies_;
  long count_ = 0;
};

// ---- Mass properties -----------------------------------------------------------

class MassObject : public IPanMassPropertiesObject {
 public:
  // Worked out once here, so later changes to the model do not show in Export.
  explicit MassObject(const Node& entity) : props_(ComputeMassProperties({&entity})) {}
  bool Empty() const { return (props_.status & kMassEmpty) != 0; }

  // The values go out without names or lengths, so a reader depends on this exact order.
  bool Export(int option, CPanStorage& s) const override {
    if (option != kMassOption) return false;
    s.WriteLong(option);
    s.WriteLong(props_.status);
    s.WriteByte(props_.solid ? 1 : 0);
    for (double v : {props_.volume, props_.area, props_.mass, props_.density}) s.Write(v);
    s.Write(props_.centroid);
    s.Write(props_.areaCentroid);
    for (const auto& row : props_.inertia)
      for (double v : row) s.Write(v);
    for (int i = 0; i < 3; ++i) s.Write(props_.moments[i]);
    for (const Vec3& a : props_.axes) s.Write(a);
    return !s.HasFailed();
  }

 private:
  MassProperties props_;
};

// ---- PMI -------------------------------------------------------------------------

class PmiObject : public IPanPMIObject {
 public:
  // The annotations in the entity's subtree; for a body also those that
  // hang on the node that holds it (annotations sit on parts).
  explicit PmiObject(const Node& entity) {
    std::vector<const Node*> found;
    Collect(entity, NodeKind::Pmi, found);
    // These are siblings of the body, which the subtree walk above cannot reach, so nothing is
    // found twice.
    if (entity.kind == NodeKind::Body && entity.parent)
      for (const auto& c : entity.parent->children)
        if (c->kind == NodeKind::Pmi) found.push_back(c.get());
    for (const Node* n : found) {
      PAN_PMIAnnotation a;
      a.nID = n->id;
      a.type = n->pmiType;
      a.text = n->pmiText.empty() ? n->name : n->pmiText;
      a.configuration = n->configuration;
      const CPanTransform world = n->World();
      auto point = [&](const Vec3& v) {
        CPanPoint p = world.Apply(CPanPoint{v.x, v.y, v.z});
        return tagPAN_Point{p.x, p.y, p.z};
      };
      // Subtracting the moved origin takes the translation out: under a shift by 5 along x,
      // (1,0,0) becomes (6,0,0) - (5,0,0) = (1,0,0). The length is not brought back to 1, so a
      // scale shows in it.
      auto direction = [&](const Vec3& v) {
        CPanPoint o = world.Apply(CPanPoint{0, 0, 0}), p = world.Apply(CPanPoint{v.x, v.y, v.z});
        return tagPAN_Point{p.x - o.x, p.y - o.y, p.z - o.z};
      };
      a.origin = point(n->placement[0]);
      a.xDir = direction(n->placement[1]);
      a.yDir = direction(n->placement[2]);
      annotations_.push_back(std::move(a));
    }
  }
  const std::vector<PAN_PMIAnnotation>& GetAnnotations() const override { return annotations_; }

 private:
  std::vector<PAN_PMIAnnotation> annotations_;
};

// Content hash of a mesh, for finding equal ones.
size_t HashOf(const Mesh& m) {
  size_t h = m.points.size() * 1000003u ^ m.triangles.size();
  auto mix = [&](uint64_t v) { h ^= size_t(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  for (const Vec3& p : m.points)
    for (double d : {p.x, p.y, p.z}) {
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      mix(bits);
    }
  for (const auto& t : m.triangles)
    for (uint32_t v : t) mix(v);
  return h;
}

// Exact equality, with no tolerance and in the same order. The counts are compared first, so that
// the loop can index both lists.
bool SameMesh(const Mesh& a, const Mesh& b) {
  if (a.points.size() != b.points.size() || a.triangles != b.triangles) return false;
  for (size_t i = 0; i < a.points.size(); ++i)
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y || a.points[i].z != b.points[i].z)
      return false;
  return true;
}

}  // namespace

int PartObject(EngineWindow* w, const PAN_CtlEntityDataRequest& r, LRESULT& result) {
  result = 0;
  Model* model = w->doc ? w->doc->model.get() : nullptr;
  if (!model) return PAN_ERR_UNSUPPORTED;
  int error = PAN_ERR_NONE;
  const Node* n = Resolve(*model, r.entity, error);
  // A reference that was given but leads nowhere is told apart from one that was not given.
  if (!n) return r.entity.empty() ? PAN_ERR_BADPARAM : PAN_ERR_NOTAVAILABLE;
  boost::shared_ptr<IPanEngineObject> object;
  switch (r.nKind) {
    case PAN_ENTITYDATA_MESHSERVER: {
      auto m = boost::make_shared<MeshServer>(*n);
      if (!m->Empty()) object = m;
      break;
    }
    case PAN_ENTITYDATA_MASSPROPERTIES: {
      auto m = boost::make_shared<MassObject>(*n);
      if (!m->Empty()) object = m;
      break;
    }
    case PAN_ENTITYDATA_PMI: {
      auto p = boost::make_shared<PmiObject>(*n);
      if (!p->GetAnnotations().empty()) object = p;
      break;
    }
    default:
      return PAN_ERR_BADPARAM;
  }
  // Having nothing to deliver is not an error: result stays 0 and nothing is filed.
  if (!object) return PAN_ERR_NONE;
  // Filed before delivery, so the window holds a reference whatever the callback does with its
  // own. A repeated request adds to the node's list and does not replace the earlier object.
  w->partObjects[n->id].push_back(object);
  if (r.pfnDeliver) r.pfnDeliver(r.pResult, object);
  result = 1;
  return PAN_ERR_NONE;
}

int DetectIdenticalParts(EngineWindow* w, const boost::any& ref, LRESULT& result) {
  result = 0;
  if (!w->doc || !w->doc->model) return PAN_ERR_UNSUPPORTED;
  int error = PAN_ERR_NONE;
  const Node* found = Resolve(*w->doc->model, ref, error);
  if (!found) return PAN_ERR_NOTAVAILABLE;
  // Only the id is carried past OwnModel: the model it returns need not be the one that found
  // points into, so the node is looked up afresh.
  const uint32_t id = found->id;
  Model& model = OwnModel(*w->doc);
  Node* top = id == 0 ? &model.Root() : model.Find(id, nullptr);
  if (!top) return PAN_ERR_NOTAVAILABLE;
  std::vector<const Node*> bodies;
  Collect(*top, NodeKind::Body, bodies);
  // Different meshes may share a hash and must both stay candidates, hence a map that allows
  // repeated keys.
  std::unordered_multimap<size_t, std::shared_ptr<const Mesh>> kept;
  for (const Node* cb : bodies) {
    Node* b = const_cast<Node*>(cb);
    if (!b->mesh) continue;
    const size_t h = HashOf(*b->mesh);
    auto [from, to] = kept.equal_range(h);
    bool shared = false;
    for (auto it = from; it != to && !shared; ++it)
      if (it->second == b->mesh || SameMesh(*it->second, *b->mesh)) {
        // A body that already uses the kept mesh is not counted. Three equal bodies with meshes of
        // their own give a result of 2, and a second run gives 0.
        if (it->second != b->mesh) {
          b->mesh = it->second;
          ++result;
        }
        shared = true;
      }
    if (!shared) kept.emplace(h, b->mesh);
  }
  if (result > 0) model.MeshesChanged();
  return PAN_ERR_NONE;
}

int ReleaseData(EngineWindow* w, const PAN_CtlReleaseData& r) {
  if (r.nEntities < 0) return PAN_ERR_BADPARAM;
  // Emptied before the array is checked, so a call with a count but no array leaves the list empty
  // too.
  w->lastReleased.clear();
  if (r.nEntities > 0) {
    if (!r.pEntities) return PAN_ERR_BADPARAM;
    w->lastReleased.assign(r.pEntities, r.pEntities + r.nEntities);
  }
  // Erasing drops the window's references; an object that a caller still holds lives on through
  // its own shared pointer.
  if (r.nCleanupTypes & 0x8)
    for (uint32_t id : w->lastReleased) w->partObjects.erase(id);
  return PAN_ERR_NONE;
}

}  // namespace ctlbase::model3d
