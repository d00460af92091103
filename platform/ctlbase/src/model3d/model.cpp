// The 3D model tree: nodes, their ids and handles, and the faces, edges and
// vertices derived from a body's mesh.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ctlbase/model3d.h"
#include "model3d/topology.h"
#include "model3d/vec.h"

namespace ctlbase::model3d {
namespace {

// More faces or edges than this on one body: the body keeps one face and no
// edges (a scan or a finely curved surface, not a designed shape).
constexpr size_t kMaxDerived = 65536;
const double kCrease = std::cos(30.0 * 3.14159265358979323846 / 180.0);

// Disjoint sets of triangle numbers. A set's root is its smallest member, because Join hangs the
// larger root under the smaller one.
struct UnionFind {
  std::vector<uint32_t> up;
  explicit UnionFind(size_t n) : up(n) { std::iota(up.begin(), up.end(), 0u); }
  // Halves the path while climbing, so a lookup also writes to `up`.
  uint32_t Find(uint32_t a) {
    while (up[a] != a) a = up[a] = up[up[a]];
    return a;
  }
  void Join(uint32_t a, uint32_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) up[std::max(a, b)] = std::min(a, b);
  }
};

}  // namespace

const Node* Node::OwningBody() const {
  const Node* n = this;
  while (n && n->kind != NodeKind::Body) n = n->parent;
  return n;
}

CPanTransform Node::Placement() const { return IsIdentity(user) ? local : local.Then(user); }

// Composes from the node outwards, the root's placement last, so a user transform on the root
// moves the whole model. Levels where both parts are identity are passed over.
CPanTransform Node::World() const {
  CPanTransform t = Placement();
  for (const Node* p = parent; p; p = p->parent)
    if (!IsIdentity(p->local) || !IsIdentity(p->user)) t = t.Then(p->Placement());
  return t;
}

// The root has id 0 and does not go through Index: Find answers it for id 0 without a handle.
Model::Model() : root_(std::make_unique<Node>()) {
  root_->kind = NodeKind::Model;
  root_->id = 0;
}

// Must run once the node has its final id, as the id is the key. The cached mesh groups are
// dropped because the new node may carry a mesh.
void Model::Index(Node& n) {
  groups_.reset();
  byId_[n.id] = &n;
  byHandle_[&n] = &n;
}

// Takes the whole subtree out of both maps. It has to run before the nodes are destroyed, or the
// maps would keep pointers to freed nodes.
void Model::Unindex(Node& n) {
  groups_.reset();
  for (auto& c : n.children) Unindex(*c);
  byId_.erase(n.id);
  byHandle_.erase(&n);
}

Node& Model::Add(Node& parent, NodeKind kind, std::string name) {
  auto n = std::make_unique<Node>();
  n->id = nextId_++;
  n->kind = kind;
  n->name = std::move(name);
  n->parent = &parent;
  // Moving the unique_ptr leaves the node where it is, so this reference and the indexed address
  // stay valid when the children list grows.
  Node& ref = *n;
  parent.children.push_back(std::move(n));
  Index(ref);
  return ref;
}

Node& Model::AddBody(Node& parent, std::string name, std::shared_ptr<const Mesh> mesh, bool derive) {
  Node& body = Add(parent, NodeKind::Body, std::move(name));
  body.mesh = std::move(mesh);
  if (derive) DeriveTopology(body);
  return body;
}

const Node* Model::Find(unsigned long id, const void* handle) const {
  if (id == 0 && !handle) return root_.get();
  // An id too wide for 32 bits is refused here rather than narrowed, since 4294967297 would turn
  // into 1 and name another node. The handle is still tried after it.
  if (id != 0 && uint64_t(id) <= UINT32_MAX) {
    auto it = byId_.find(uint32_t(id));
    if (it != byId_.end()) return it->second;
  }
  if (handle) {
    // The handle serves as a key and is not dereferenced, so one that is not in the map simply
    // finds nothing.
    auto it = byHandle_.find(handle);
    if (it != byHandle_.end()) return it->second;
  }
  return nullptr;
}

bool Node::Shown() const {
  for (const Node* n = this; n; n = n->parent)
    if (n->Hidden()) return false;
  return true;
}

uint32_t Node::LayerId() const {
  for (const Node* n = this; n; n = n->parent)
    if (n->layer) return n->layer;
  return 0;
}

// Everything but identity and place in the tree: placement, colours,
// visibility, density, geometry, annotation and links.
void Node::CopyAttributes(const Node& from) {
  local = from.local;
  user = from.user;
  color = from.color;
  fileColor = from.fileColor;
  visible = from.visible;
  layer = from.layer;
  layerOff = from.layerOff;
  density = from.density;
  mesh = from.mesh;
  indices = from.indices;
  analytic = from.analytic;
  brep = from.brep;
  pmiType = from.pmiType;
  pmiText = from.pmiText;
  for (int i = 0; i < 3; ++i) placement[i] = from.placement[i];
  configuration = from.configuration;
  linkTargets = from.linkTargets;
  linkDescriptions = from.linkDescriptions;
  fileProperties = from.fileProperties;
  imported = from.imported;
  treeFlags = from.treeFlags;
}

// Ids are kept and addresses are not: whoever switches from a model to its clone has to look nodes
// up again by id.
std::unique_ptr<Model> Model::Clone() const {
  auto m = std::make_unique<Model>();
  m->name = name;
  m->units = units;
  m->ownPage = ownPage;
  m->page = page;
  m->configurations = configurations;
  // Carried over so that nodes added to the clone do not take ids its copied nodes already hold.
  m->nextId_ = nextId_;
  struct Copier {
    Model& to;
    void Copy(const Node& from, Node& into) {
      into.id = from.id;
      into.kind = from.kind;
      into.name = from.name;
      into.CopyAttributes(from);
      for (const auto& c : from.children) {
        auto n = std::make_unique<Node>();
        n->parent = &into;
        // Fills in the id before Index uses it as a key.
        Copy(*c, *n);
        to.Index(*n);
        into.children.push_back(std::move(n));
      }
    }
  } copier{*m};
  copier.Copy(*root_, *m->root_);
  return m;
}

// The old faces, edges and vertices go first, as DeriveTopology does nothing on a body with
// children. The new ones get new ids, so ids held for the old ones no longer resolve.
void Model::ReplaceMesh(Node& body, std::shared_ptr<const Mesh> mesh) {
  for (auto& c : body.children) Unindex(*c);
  body.children.clear();
  body.mesh = std::move(mesh);
  body.tree.reset();
  groups_.reset();
  // A B-rep body given another mesh is a mesh body from now on: the viewer
  // keeps the new mesh rather than mesh the B-rep anew.
  body.brep.reset();
  DeriveTopology(body);
}

// A group's number is the id of the first node in tree order that shares the mesh: if bodies 4 and
// 9 share one and 4 comes first, both answer 4. A node without a mesh is its own group.
uint32_t Model::GroupOf(const Node& n) const {
  if (!n.mesh) return n.id;
  if (groups_) {
    // A mesh put on a body by hand without MeshesChanged is still seen
    // where it is new or its group's first body holds another.
    auto it = groups_->find(n.mesh.get());
    const Node* first = it == groups_->end() ? nullptr : Find(it->second, nullptr);
    if (first && first->mesh == n.mesh) return it->second;
  }
  groups_ = std::make_unique<std::unordered_map<const Mesh*, uint32_t>>();
  auto walk = [&](auto& self, const Node& x) -> void {
    // emplace keeps an entry that is already there, which makes the first holder in tree order the
    // group's number.
    if (x.mesh) groups_->emplace(x.mesh.get(), x.id);
    for (const auto& c : x.children) self(self, *c);
  };
  walk(walk, *root_);
  auto it = groups_->find(n.mesh.get());
  return it == groups_->end() ? n.id : it->second;
}

// For the root, its children go and the root stays. Otherwise n itself is destroyed, so the caller
// must not use the reference afterwards; `removed` receives the ids of the subtree, parents before
// children.
void Model::Remove(Node& n, std::vector<uint32_t>* removed) {
  auto collect = [&](auto&& self, const Node& x) -> void {
    if (removed) removed->push_back(x.id);
    for (const auto& c : x.children) self(self, *c);
  };
  if (!n.parent) {
    for (auto& c : n.children) {
      collect(collect, *c);
      Unindex(*c);
    }
    n.children.clear();
    return;
  }
  collect(collect, n);
  Unindex(n);
  // A body whose face goes picks through faces built anew.
  for (Node* up = n.parent; up; up = up->parent)
    if (up->kind == NodeKind::Body) up->tree.reset();
  auto& list = n.parent->children;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &n; }), list.end());
}

void Model::DeriveTopology(Node& body) {
  if (!body.mesh || !body.children.empty()) return;
  const Mesh& mesh = *body.mesh;
  MeshTopology topo = Analyse(mesh);
  const size_t nt = mesh.triangles.size();

  // Faces: triangles joined across edges of two triangles that bend less than
  // the crease angle; triangles without area join a neighbour.
  std::vector<Vec3> normal(nt);
  for (size_t t = 0; t < nt; ++t) {
    if (!topo.usable[t]) continue;
    const Vec3 &a = mesh.points[topo.P(mesh, uint32_t(t), 0)], &b = mesh.points[topo.P(mesh, uint32_t(t), 1)],
               &c = mesh.points[topo.P(mesh, uint32_t(t), 2)];
    Vec3 n = Cross(b - a, c - a);
    double len = Length(n);
    // A triangle without area, or one whose size is not finite, keeps the zero vector, which
    // `flat` tests for. The flip sign makes neighbours of opposite winding comparable.
    if (len > 0 && std::isfinite(len)) normal[t] = n * ((topo.flip[t] ? -1.0 : 1.0) / len);
  }
  auto flat = [&](uint32_t t) { return normal[t].x == 0 && normal[t].y == 0 && normal[t].z == 0; };
  UnionFind uf(nt);
  std::vector<uint8_t> attached(nt, 0);
  for (size_t g = 0; g + 1 < topo.groups.size(); ++g) {
    uint32_t from = topo.groups[g], to = topo.groups[g + 1];
    // Groups are ranges in topo.edges, one range per mesh edge. A border edge (one triangle) or an
    // edge shared by three or more joins nothing.
    if (to - from != 2) continue;
    uint32_t a = topo.edges[from].tri, b = topo.edges[from + 1].tri;
    if (!flat(a) && !flat(b)) {
      if (Dot(normal[a], normal[b]) >= kCrease) uf.Join(a, b);
    } else if (flat(a) != flat(b)) {
      uint32_t f = flat(a) ? a : b;
      // A flat triangle joins one neighbour, the first met. Joined to both sides it would bridge a
      // crease and merge two faces.
      if (!attached[f]) {
        attached[f] = 1;
        uf.Join(a, b);
      }
    }
  }
  std::vector<uint32_t> faceOf(nt, UINT32_MAX);
  std::vector<std::vector<uint32_t>> faces;
  {
    std::vector<uint32_t> faceOfRoot(nt, UINT32_MAX);
    for (size_t t = 0; t < nt; ++t) {
      if (!topo.usable[t]) continue;
      uint32_t r = uf.Find(uint32_t(t));
      // Faces are numbered by their lowest triangle, so the numbering depends on nothing but the
      // triangle order.
      if (faceOfRoot[r] == UINT32_MAX) {
        faceOfRoot[r] = uint32_t(faces.size());
        faces.emplace_back();
      }
      faceOf[t] = faceOfRoot[r];
      faces[faceOf[t]].push_back(uint32_t(t));
    }
  }
  bool simple = faces.size() > kMaxDerived;
  if (simple) {
    faces.assign(1, {});
    for (size_t t = 0; t < nt; ++t)
      if (topo.usable[t]) faces[0].push_back(uint32_t(t)), faceOf[t] = 0;
  }
  int index = 0;
  for (auto& f : faces) {
    Node& face = Add(body, NodeKind::Face, "Face " + std::to_string(++index));
    face.indices = std::move(f);
  }
  if (simple) return;

  // Edges: where faces meet, where the surface ends, and where more than two
  // triangles share an edge; chained between points where other than two of
  // them meet.
  std::vector<std::pair<uint32_t, uint32_t>> feature;
  for (size_t g = 0; g + 1 < topo.groups.size(); ++g) {
    uint32_t from = topo.groups[g], to = topo.groups[g + 1];
    // Two triangles of one face make no edge here even where they bend sharply, as when the face
    // joins them by another way round.
    bool crease = to - from != 2;
    for (uint32_t i = from + 1; i < to && !crease; ++i)
      crease = faceOf[topo.edges[i].tri] != faceOf[topo.edges[from].tri];
    if (crease) {
      uint64_t key = topo.edges[from].key;
      feature.emplace_back(uint32_t(key >> 32), uint32_t(key & 0xFFFFFFFF));
    }
  }
  if (feature.size() > kMaxDerived * 4) return;
  const size_t np = mesh.points.size();
  // Offsets of each point's slots in `incident`. For segments (0,1) and (1,2) on three points the
  // counts 0,1,2,1 sum to 0,1,3,4, so point 1 owns slots 1 and 2.
  std::vector<uint32_t> start(np + 1, 0);
  for (auto& [a, b] : feature) ++start[a + 1], ++start[b + 1];
  for (size_t i = 0; i < np; ++i) start[i + 1] += start[i];
  std::vector<uint32_t> incident(start[np]);
  {
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t e = 0; e < feature.size(); ++e) {
      incident[fill[feature[e].first]++] = e;
      incident[fill[feature[e].second]++] = e;
    }
  }
  auto degree = [&](uint32_t p) { return start[p + 1] - start[p]; };
  std::vector<uint8_t> used(feature.size(), 0);
  std::vector<std::vector<uint32_t>> chains;
  // Follows unused segments from p until a point where other than two meet, or until none is left.
  // A closed loop therefore ends on the point it began with.
  auto walk = [&](uint32_t p, uint32_t e) {
    std::vector<uint32_t> chain{p};
    while (true) {
      used[e] = 1;
      p = feature[e].first == p ? feature[e].second : feature[e].first;
      chain.push_back(p);
      if (degree(p) != 2) break;
      uint32_t next = UINT32_MAX;
      for (uint32_t i = start[p]; i < start[p + 1]; ++i)
        if (!used[incident[i]]) next = incident[i];
      if (next == UINT32_MAX) break;  // back at the start of a loop
      e = next;
    }
    chains.push_back(std::move(chain));
  };
  std::vector<uint32_t> corners;
  // Chains from corners come before loops: started in mid-chain, the walk below would split one
  // edge in two. What is still unused afterwards has no corner on it. A cube gives 8 corners and
  // 12 chains.
  for (uint32_t p = 0; p < np; ++p) {
    if (degree(p) == 0 || degree(p) == 2) continue;
    corners.push_back(p);
    for (uint32_t i = start[p]; i < start[p + 1]; ++i)
      if (!used[incident[i]]) walk(p, incident[i]);
  }
  for (uint32_t e = 0; e < feature.size(); ++e)
    if (!used[e]) walk(feature[e].first, e);
  if (chains.size() > kMaxDerived) return;
  index = 0;
  for (auto& c : chains) {
    Node& edge = Add(body, NodeKind::Edge, "Edge " + std::to_string(++index));
    edge.indices = std::move(c);
  }
  if (corners.size() > kMaxDerived) return;
  index = 0;
  for (uint32_t p : corners) {
    Node& v = Add(body, NodeKind::Vertex, "Vertex " + std::to_string(++index));
    v.indices = {p};
  }
}

}  // namespace ctlbase::model3d
