// STEP and IGES models read by the B-rep reader program (ctlbase_brepread
// beside this library): it reads the file, meshes its distinct bodies and
// keeps them in a cache file of the engine's private folder; the records it
// hands back become the model tree, instances of one body sharing its
// mesh. Meshing again at another resolution and cutting sections go to the
// program too, with the cache. Whatever the kernel does on a file ends with
// the program: a crash, a limit passed or an error is a refusal with the
// reason, never the end of the viewer.
#include "model3d/brep.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "ctlbase/panmsgs.h"
#include "helper/helperrun.h"
#include "model3d/modeldoc.h"

namespace ctlbase::model3d {

// The private folder's cache file of one read: the bodies the program
// meshes again and cuts. It goes with the last model that uses it.
struct BrepStore {
  std::string path;
  ~BrepStore() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
  }
};

// One tessellation of a body: its mesh and the indices of each sub-shape
// (faces, then edges, then vertices, in the order of the body's maps).
struct Tessellation {
  int level = kMeshMedium;
  std::shared_ptr<const Mesh> mesh;
  std::vector<std::vector<uint32_t>> indices;
};

struct BrepShape {
  // Faces, edges, vertices: their place among the body's sub-shapes (-1 for
  // bodies) and their kind.
  int ordinal = -1;
  NodeKind kind = NodeKind::Body;
  double area = 0;    // faces
  double length = 0;  // edges
  // Bodies: their number in the store, their sub-shapes, the exact solid and
  // the tessellations made so far, by level (a failed level holds the one
  // the body kept).
  std::shared_ptr<BrepStore> store;
  uint32_t index = 0;
  size_t faces = 0, subShapes = 0;
  bool solid = false;
  double volume = 0;
  Vec3 centroid;
  double second[3][3] = {};
  mutable std::mutex lock;
  mutable std::map<int, std::shared_ptr<const Tessellation>> meshed;
};

namespace {

std::mutex g_limitsLock;
BrepLimits g_limits;

int Level(int level) { return level == kMeshLow || level == kMeshHigh ? level : kMeshMedium; }

Vec3 V(const double p[3]) { return {p[0], p[1], p[2]}; }

// ---- The private folder -------------------------------------------------------------

// A folder of this process for the reader's cache files, made on first use
// (only the user can enter it) and removed with what is left in it when the
// process ends.
class CacheFolder {
 public:
  ~CacheFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A new file name in it; empty when there is no folder.
  std::string NewFile() {
    std::lock_guard<std::mutex> hold(lock_);
    if (path_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/nyx-brep-XXXXXX";
      if (!::mkdtemp(templ.data())) return {};
      path_ = templ;
    }
    return path_ + "/" + std::to_string(++count_) + ".brep";
  }

 private:
  std::mutex lock_;
  std::string path_;
  unsigned long count_ = 0;
};

CacheFolder& Cache() {
  static CacheFolder folder;
  return folder;
}

// ---- Running the program --------------------------------------------------------------

struct Run {
  char kind = 0;      // the result frame (0: none came)
  std::string body;
  std::string error;  // why there is no result
  std::vector<std::string> notes;
  bool interrupted = false;
  std::string crashedWhile;  // the stage the program ended abnormally in, without a word of why
};

std::string Fixed(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// Runs the program with these words and the limits, relaying its progress
// to ctx (false from it ends the program).
Run RunReader(std::vector<std::string> args, LoadContext& ctx, const char* status) {
  const BrepLimits limits = GetBrepLimits();
  args.insert(args.end(), {"--face-seconds", Fixed(limits.faceSeconds), "--total-seconds", Fixed(limits.meshSeconds),
                           "--seconds", Fixed(limits.seconds), "--megabytes", std::to_string(limits.megabytes)});
  helper::Limits watch;
  watch.seconds = limits.seconds;
  watch.megabytes = limits.megabytes;
  // Meshing one face may take a while without a word; the program's own
  // budget ends that.
  watch.stallSeconds = int(std::max(30.0, limits.faceSeconds * 8 + 10));
  Run run;
  std::string stage = "reading", suspect;
  // The status told is the caller's with the program's stage ("Reading
  // STEP model (meshing Bolt)"): the runner reads it through this buffer
  // each time it reports.
  char told[256] = {};
  if (status) std::snprintf(told, sizeof told, "%s", status);
  const helper::Outcome out = helper::Run(
      "ctlbase_brepread", args, -1, ctx, status ? told : nullptr, watch, [&](char kind, const std::string& body) {
        if (kind == kBrepStage) {
          stage = body;
          if (status) std::snprintf(told, sizeof told, "%s (%s)", status, body.c_str());
        }
        else if (kind == kBrepSuspect && suspect.empty()) suspect = body;
        else if (kind == kBrepNote) run.notes.push_back(body);
        return kind == kBrepStage || kind == kBrepSuspect || kind == kBrepNote;
      });
  run.interrupted = out.interrupted;
  const std::string tooLarge = "it is too large or too slow to read";
  if (out.startError) {
    run.error = "the reader program cannot be started (" + std::string(std::strerror(out.startError)) + ")";
  } else if (out.overMemory) {
    run.error = tooLarge + " (it needs more than " + std::to_string(limits.megabytes) + " MB)";
  } else if (out.kind == kBrepError) {
    run.error = out.body.rfind(kBrepTooLarge, 0) == 0
                    ? tooLarge + " (" + out.body.substr(std::strlen(kBrepTooLarge)) + ")"
                    : out.body.empty() ? "it could not be read" : out.body;
  } else if (out.kind) {
    run.kind = out.kind;
    run.body = out.body;
  } else if (out.stuck) {
    run.error = "the reader stopped responding while " + stage;
  } else if (out.overTime || out.signal == SIGXCPU || out.signal == SIGKILL) {
    run.error = tooLarge + " (it takes more than " + Fixed(limits.seconds) + " s)";
  } else if (!suspect.empty()) {
    run.error = "the reader failed at entity " + suspect;
    run.crashedWhile = stage;
  } else {
    run.error = "the reader failed while " + stage + (out.signal ? " (signal " + std::to_string(out.signal) + ")" : "");
    run.crashedWhile = stage;
  }
  return run;
}

// ---- Records back ----------------------------------------------------------------------

// A tessellation as the model keeps it.
std::shared_ptr<const Tessellation> FromRecord(BrepMeshRecord&& r) {
  auto t = std::make_shared<Tessellation>();
  t->level = Level(r.level);
  auto mesh = std::make_shared<Mesh>();
  mesh->points.resize(r.points.size() / 3);
  for (size_t i = 0; i < mesh->points.size(); ++i)
    mesh->points[i] = {r.points[i * 3], r.points[i * 3 + 1], r.points[i * 3 + 2]};
  mesh->triangles.resize(r.triangles.size() / 3);
  for (size_t i = 0; i < mesh->triangles.size(); ++i)
    mesh->triangles[i] = {r.triangles[i * 3], r.triangles[i * 3 + 1], r.triangles[i * 3 + 2]};
  t->indices.resize(r.offsets.empty() ? 0 : r.offsets.size() - 1);
  for (size_t i = 0; i < t->indices.size(); ++i)
    t->indices[i].assign(r.indices.begin() + r.offsets[i], r.indices.begin() + r.offsets[i + 1]);
  t->mesh = std::move(mesh);
  return t;
}

// Puts a tessellation on a body and its faces, edges and vertices.
void Apply(Node& body, const Tessellation& t) {
  body.mesh = t.mesh;
  body.tree.reset();
  for (auto& c : body.children)
    if (c->brep && c->brep->ordinal >= 0 && size_t(c->brep->ordinal) < t.indices.size())
      c->indices = t.indices[size_t(c->brep->ordinal)];
}

std::shared_ptr<const Analytic> ToAnalytic(const BrepExact& e, double area) {
  if (e.kind < Analytic::Plane || e.kind > Analytic::Circle) return nullptr;
  auto a = std::make_shared<Analytic>();
  a->kind = Analytic::Kind(e.kind);
  a->centre = V(e.centre);
  a->axis = V(e.axis);
  a->xdir = V(e.xdir);
  a->radius = e.radius;
  a->radius2 = e.radius2;
  a->height = e.height;
  a->area = area;
  if (a->kind == Analytic::Circle) a->start = e.start, a->end = e.end;
  return a;
}

// What one distinct body gives each body node that shows it: the exact
// figures, the sub-shapes with their exact shapes, colours and layers, and
// its tessellation.
struct BodyParts {
  std::shared_ptr<BrepShape> body;
  std::vector<std::shared_ptr<const BrepShape>> subs;
  std::vector<std::shared_ptr<const Analytic>> exact;
  std::vector<COLORREF> colours;
  std::vector<uint32_t> layers;
  std::shared_ptr<const Tessellation> mesh;
};

BodyParts MakeParts(BrepBodyRecord&& r, const std::shared_ptr<BrepStore>& store, uint32_t index) {
  BodyParts p;
  p.body = std::make_shared<BrepShape>();
  BrepShape& b = *p.body;
  b.store = store;
  b.index = index;
  b.faces = r.faces.size();
  b.subShapes = r.faces.size() + r.edges.size() + r.vertices;
  b.solid = r.solid != 0;
  b.volume = r.volume;
  b.centroid = V(r.centroid);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b.second[i][j] = r.second[i * 3 + j];
  int ordinal = 0;
  auto add = [&](NodeKind kind, double figure, const BrepExact* exact, uint32_t colour, uint32_t layer) {
    auto s = std::make_shared<BrepShape>();
    s->ordinal = ordinal++;
    s->kind = kind;
    (kind == NodeKind::Face ? s->area : s->length) = figure;
    p.subs.push_back(s);
    p.exact.push_back(exact ? ToAnalytic(*exact, kind == NodeKind::Face ? figure : 0) : nullptr);
    p.colours.push_back(colour);
    p.layers.push_back(layer);
  };
  for (const BrepFaceRecord& f : r.faces) add(NodeKind::Face, f.area, &f.exact, f.colour, f.layer);
  for (const BrepEdgeRecord& e : r.edges) add(NodeKind::Edge, e.length, &e.exact, 0xFFFFFFFF, 0);
  for (uint32_t v = 0; v < r.vertices; ++v) add(NodeKind::Vertex, 0, nullptr, 0xFFFFFFFF, 0);
  p.mesh = FromRecord(std::move(r.mesh));
  b.meshed[p.mesh->level] = p.mesh;
  return p;
}

// Whether a body has anything to draw: a triangle of a face, or an edge's
// polyline of two points or more.
bool Drawable(const BodyParts& p) {
  const Tessellation& t = *p.mesh;
  if (!t.mesh) return false;
  if (!t.mesh->triangles.empty()) return true;
  for (size_t i = 0; i < p.subs.size() && i < t.indices.size(); ++i)
    if (p.subs[i]->kind == NodeKind::Edge && t.indices[i].size() >= 2) return true;
  return false;
}

// A body node of the tree with its faces, edges and vertices; instances of
// one distinct body share its figures and its mesh.
void AddBody(Model& model, Node& parent, const BrepNodeRecord& rec, const BodyParts& parts) {
  Node& body = model.AddBody(parent, rec.name, parts.mesh->mesh, false);
  body.brep = parts.body;
  if (rec.colour != 0xFFFFFFFF) body.color = body.fileColor = rec.colour;
  body.layer = rec.layer;
  int faces = 0, edges = 0, vertices = 0;
  for (size_t i = 0; i < parts.subs.size(); ++i) {
    const NodeKind kind = parts.subs[i]->kind;
    const std::string name = kind == NodeKind::Face   ? "Face " + std::to_string(++faces)
                             : kind == NodeKind::Edge ? "Edge " + std::to_string(++edges)
                                                      : "Vertex " + std::to_string(++vertices);
    Node& n = model.Add(body, kind, name);
    n.brep = parts.subs[i];
    n.analytic = parts.exact[i];
    if (parts.colours[i] != 0xFFFFFFFF) n.color = n.fileColor = parts.colours[i];
    // A face's level where the body has none of its own, or another.
    if (parts.layers[i] && parts.layers[i] != body.layer) n.layer = parts.layers[i];
  }
  Apply(body, *parts.mesh);
}

int LoadBrepFile(const std::string& path, LoadContext& ctx, Document& doc, bool step) {
  const char* format = step ? "STEP" : "IGES";
  if (!ctx.Progress("Reading")) return PAN_ERR_INTERRUPTED;
  auto store = std::make_shared<BrepStore>();
  store->path = Cache().NewFile();
  Run run = RunReader({"read", path, step ? "step" : "iges", store->path, "--level", std::to_string(kMeshMedium)},
                      ctx, step ? "Reading STEP model" : "Reading IGES model");
  // An IGES file whose assembly structure ends the XDE reader's transfer
  // is read again by the kernel's plain reader (no names, no colours).
  if (!step && !run.interrupted && run.crashedWhile == "transferring")
    run = RunReader({"read", path, "iges", store->path, "--level", std::to_string(kMeshMedium), "--plain"}, ctx,
                    "Reading IGES model");
  if (run.interrupted) return PAN_ERR_INTERRUPTED;
  BrepSceneRecord scene;
  if (run.kind != kBrepScene || !UnpackScene(run.body, scene)) {
    if (run.error.empty()) run.error = "the reader's answer does not hold together";
    if (run.error.size() > 300) run.error.resize(300);
    ctx.reason = std::string("the ") + format + " file could not be read: " + run.error;
    return PAN_ERR_BADFORMAT;
  }
  auto model = std::make_shared<Model>();
  model->name = std::filesystem::path(path).stem().string();
  model->units = int32_t(scene.units);
  std::vector<BodyParts> parts;
  for (size_t i = 0; i < scene.bodies.size(); ++i) parts.push_back(MakeParts(std::move(scene.bodies[i]), store, uint32_t(i)));
  // The tree: node records come after their parents.
  std::vector<Node*> made(scene.nodes.size(), nullptr);
  made[0] = &model->Root();
  size_t bodies = 0, moreEmpty = 0;
  std::vector<std::string> empty;  // bodies read that have nothing to draw
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    if (!made[i]) continue;
    for (uint32_t c : scene.nodes[i].children) {
      const BrepNodeRecord& r = scene.nodes[c];
      if (r.kind == int32_t(NodeKind::Body)) {
        // A body the reader could not read, or that came out without a
        // triangle or an edge, shows nothing: left out, and said. A body of
        // edges only (a wireframe) shows its edges.
        if (r.body < 0 || size_t(r.body) >= parts.size()) continue;
        const BodyParts& p = parts[size_t(r.body)];
        if (Drawable(p)) {
          AddBody(*model, *made[i], r, p);
          ++bodies;
        } else if (!p.mesh->indices.empty()) {
          if (empty.size() < 4) empty.push_back("\"" + r.name + "\"");
          else ++moreEmpty;
        }
        continue;
      }
      Node& n = model->Add(*made[i], r.kind == int32_t(NodeKind::Assembly) ? NodeKind::Assembly : NodeKind::Part, r.name);
      std::memcpy(n.local.m, r.local, sizeof r.local);
      if (r.colour != 0xFFFFFFFF) n.color = n.fileColor = r.colour;
      n.layer = r.layer;
      made[c] = &n;
    }
  }
  if (!empty.empty()) {
    std::string list;
    for (const std::string& e : empty) list += (list.empty() ? "" : ", ") + e;
    if (moreEmpty) list += " and " + std::to_string(moreEmpty) + " more";
    run.notes.push_back("left out, with no face or edge that could be meshed: " + list);
  }
  if (!bodies) {
    // Bodies the kernel made of tessellated geometry come without a mesh:
    // the file is refused for what it holds.
    std::string why = kBrepNothingToShow;
    for (const std::string& n : run.notes)
      if (size_t at = n.find(" of tessellated geometry left out"); at != std::string::npos)
        why = "its geometry is tessellated only (" + n.substr(0, at) + "), which the kernel does not read";
    ctx.reason = std::string("the ") + format + " file could not be read: " + why;
    return PAN_ERR_BADFORMAT;
  }
  model->MeshesChanged();
  doc.kind = PAN_KIND_VECTOR;
  doc.description = step ? "STEP model" : "IGES model";
  doc.insertion.units = int16_t(scene.units);
  doc.notes = std::move(run.notes);
  doc.model = std::move(model);
  AddModelPage(doc);
  // The file's layers are the layers of the model's page.
  std::vector<Layer>& pageLayers = doc.pages[size_t(doc.model->page - 1)].layers;
  for (size_t i = 0; i < scene.layers.size(); ++i) {
    Layer l;
    l.id = uint32_t(i + 1);
    l.name = scene.layers[i];
    pageLayers.push_back(std::move(l));
  }
  return PAN_ERR_NONE;
}

bool IgesHead(const unsigned char* head, size_t n) {
  // The start section: 80-column lines with the letter S in column 73.
  return n >= 80 && head[72] == 'S' && std::all_of(head, head + 72, [](unsigned char c) { return c >= 32 && c < 127; });
}

}  // namespace

// ---- The records' readers --------------------------------------------------------------

bool UnpackMesh(Unpacker& in, BrepMeshRecord& m, size_t faces, size_t subShapes) {
  if (!in.I32(m.level) || !in.List(m.points) || !in.List(m.triangles) || !in.List(m.offsets) || !in.List(m.indices))
    return false;
  // A body the reader left out comes without sub-shapes or a mesh.
  if (m.offsets.empty()) return subShapes == 0 && m.points.empty() && m.triangles.empty() && m.indices.empty();
  if (m.points.size() % 3 || m.triangles.size() % 3 || m.offsets.size() != subShapes + 1) return false;
  const size_t points = m.points.size() / 3, triangles = m.triangles.size() / 3;
  for (double v : m.points)
    if (!std::isfinite(v)) return false;
  for (uint32_t c : m.triangles)
    if (c >= points) return false;
  if (m.offsets.front() != 0 || m.offsets.back() != m.indices.size()) return false;
  for (size_t i = 0; i + 1 < m.offsets.size(); ++i) {
    if (m.offsets[i] > m.offsets[i + 1]) return false;
    // Faces name triangles; edges and vertices name points.
    const size_t limit = i < faces ? triangles : points;
    for (uint32_t k = m.offsets[i]; k < m.offsets[i + 1]; ++k)
      if (m.indices[k] >= limit) return false;
  }
  return true;
}

bool UnpackScene(const std::string& bytes, BrepSceneRecord& s) {
  Unpacker in(bytes.data(), bytes.size());
  uint32_t layers = 0, bodies = 0, nodes = 0;
  if (!in.I32(s.units) || !in.U32(layers) || layers > in.Left()) return false;
  s.layers.resize(layers);
  for (std::string& l : s.layers)
    if (!in.Text(l)) return false;
  if (!in.U32(bodies) || bodies > in.Left()) return false;
  s.bodies.resize(bodies);
  for (BrepBodyRecord& b : s.bodies) {
    if (!UnpackFigures(in, b) || b.vertices > in.Left()) return false;
    if (!UnpackMesh(in, b.mesh, b.faces.size(), b.faces.size() + b.edges.size() + b.vertices)) return false;
    for (const BrepFaceRecord& f : b.faces)
      if (f.layer > layers) return false;
  }
  if (!in.U32(nodes) || nodes == 0 || nodes > in.Left()) return false;
  s.nodes.resize(nodes);
  std::vector<bool> placed(nodes, false);
  placed[0] = true;
  for (uint32_t i = 0; i < nodes; ++i) {
    BrepNodeRecord& n = s.nodes[i];
    if (!in.I32(n.kind) || !in.Text(n.name) || !in.F64(n.local, 16) || !in.U32(n.colour) || !in.U32(n.layer) ||
        !in.I32(n.body) || !in.List(n.children))
      return false;
    if (n.layer > layers || (n.kind == int32_t(NodeKind::Body) && (n.body < 0 || uint32_t(n.body) >= bodies)))
      return false;
    for (double v : n.local)
      if (!std::isfinite(v)) return false;
    for (uint32_t c : n.children) {
      if (c <= i || c >= nodes || placed[c]) return false;
      placed[c] = true;
    }
  }
  return in.Left() == 0;
}

bool UnpackMeshes(const std::string& bytes, std::vector<uint32_t>& bodies, std::vector<BrepMeshRecord>& meshes,
                  const std::vector<std::pair<size_t, size_t>>& shapesOf) {
  Unpacker in(bytes.data(), bytes.size());
  if (!in.List(bodies)) return false;
  meshes.resize(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i] >= shapesOf.size() ||
        !UnpackMesh(in, meshes[i], shapesOf[bodies[i]].first, shapesOf[bodies[i]].second))
      return false;
  return in.Left() == 0;
}

bool UnpackSections(const std::string& bytes, std::vector<BrepSectionRecord>& cuts) {
  Unpacker in(bytes.data(), bytes.size());
  uint32_t n = 0;
  if (!in.U32(n) || n > in.Left()) return false;
  cuts.resize(n);
  for (BrepSectionRecord& c : cuts) {
    if (!in.List(c.curves) || !in.List(c.points) || c.points.size() % 3) return false;
    for (const BrepCurveRecord& k : c.curves)
      if (k.kind == 1 && (k.count < 2 || size_t(k.first) + k.count > c.points.size() / 3)) return false;
  }
  return in.Left() == 0;
}

// ---- The readers and the queries ----------------------------------------------------------

void SetBrepLimits(const BrepLimits& limits) {
  std::lock_guard<std::mutex> hold(g_limitsLock);
  g_limits = limits;
}

BrepLimits GetBrepLimits() {
  std::lock_guard<std::mutex> hold(g_limitsLock);
  return g_limits;
}

std::vector<DocumentReader> BrepReaders() {
  std::vector<DocumentReader> r(2);
  r[0].name = "STEP model";
  r[0].extensions = "*.stp;*.step;*.STP;*.STEP;*.p21";
  r[0].kind = PAN_KIND_VECTOR;
  r[0].probe = [](const unsigned char* head, size_t n, const std::string& ext) {
    static const char magic[] = "ISO-10303-21;";
    return ext == ".stp" || ext == ".step" || ext == ".p21" ||
           (n >= sizeof magic - 1 && std::memcmp(head, magic, sizeof magic - 1) == 0);
  };
  r[0].load = [](const std::string& path, LoadContext& ctx, Document& doc) { return LoadBrepFile(path, ctx, doc, true); };
  r[1].name = "IGES model";
  r[1].extensions = "*.igs;*.iges;*.IGS;*.IGES";
  r[1].kind = PAN_KIND_VECTOR;
  r[1].probe = [](const unsigned char* head, size_t n, const std::string& ext) {
    return ext == ".igs" || ext == ".iges" || IgesHead(head, n);
  };
  r[1].load = [](const std::string& path, LoadContext& ctx, Document& doc) { return LoadBrepFile(path, ctx, doc, false); };
  return r;
}

bool TessellateBreps(Model& model, const std::function<int(uint32_t)>& level) {
  // The bodies that want another level, and what they want.
  std::vector<std::pair<Node*, int>> bodies;
  auto walk = [&](auto& self, Node& n) -> void {
    if (n.kind == NodeKind::Body) {
      if (n.brep && n.brep->ordinal < 0) bodies.push_back({&n, Level(level ? level(n.id) : kMeshMedium)});
      return;
    }
    for (auto& c : n.children) self(self, *c);
  };
  walk(walk, model.Root());
  // Meshes not made yet, one run of the program a store and level.
  std::map<std::pair<BrepStore*, int>, std::vector<const BrepShape*>> wanted;
  for (const auto& [node, want] : bodies) {
    const BrepShape& b = *node->brep;
    std::lock_guard<std::mutex> hold(b.lock);
    if (!b.meshed.count(want) && b.store) {
      auto& list = wanted[{b.store.get(), want}];
      if (std::find(list.begin(), list.end(), &b) == list.end()) list.push_back(&b);
    }
  }
  for (const auto& [key, list] : wanted) {
    std::vector<std::string> args{"mesh", key.first->path, "--level", std::to_string(key.second)};
    std::vector<std::pair<size_t, size_t>> shapesOf;  // faces and sub-shapes by body number
    for (const BrepShape* b : list) {
      args.push_back(std::to_string(b->index));
      if (shapesOf.size() <= b->index) shapesOf.resize(b->index + 1);
      shapesOf[b->index] = {b->faces, b->subShapes};
    }
    QuietLoad quiet;
    Run run = RunReader(args, quiet, nullptr);
    std::vector<uint32_t> got;
    std::vector<BrepMeshRecord> meshes;
    const bool ok = run.kind == kBrepMeshes && UnpackMeshes(run.body, got, meshes, shapesOf);
    for (const BrepShape* b : list) {
      std::shared_ptr<const Tessellation> t;
      for (size_t i = 0; ok && i < got.size(); ++i)
        if (got[i] == b->index && meshes[i].offsets.size() == b->subShapes + 1) t = FromRecord(std::move(meshes[i]));
      std::lock_guard<std::mutex> hold(b->lock);
      // A level that could not be made keeps the body's mesh of another.
      if (!t && !b->meshed.empty()) t = b->meshed.begin()->second;
      if (t) b->meshed[key.second] = t;
    }
  }
  bool changed = false;
  for (const auto& [node, want] : bodies) {
    const BrepShape& b = *node->brep;
    std::shared_ptr<const Tessellation> t;
    {
      std::lock_guard<std::mutex> hold(b.lock);
      auto it = b.meshed.find(want);
      if (it != b.meshed.end()) t = it->second;
    }
    if (t && t->mesh != node->mesh) {
      Apply(*node, *t);
      changed = true;
    }
  }
  if (changed) model.MeshesChanged();
  return changed;
}

bool BrepSolidMoments(const BrepShape& body, double& volume, Vec3& centroid, double second[3][3]) {
  if (body.ordinal >= 0 || !body.solid || !(body.volume > 0) || !std::isfinite(body.volume)) return false;
  volume = body.volume;
  centroid = body.centroid;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) second[i][j] = body.second[i][j];
  return true;
}

double BrepArea(const BrepShape& face) { return face.kind == NodeKind::Face ? face.area : 0; }

double BrepLength(const BrepShape& edge) { return edge.kind == NodeKind::Edge ? edge.length : 0; }

std::vector<std::optional<std::vector<BrepCurve>>> BrepSections(const std::vector<BrepCutJob>& jobs) {
  std::vector<std::optional<std::vector<BrepCurve>>> out(jobs.size());
  // One run of the program a store.
  std::map<BrepStore*, std::vector<size_t>> byStore;
  for (size_t i = 0; i < jobs.size(); ++i)
    if (jobs[i].body && jobs[i].body->store && jobs[i].body->ordinal < 0) byStore[jobs[i].body->store.get()].push_back(i);
  for (const auto& [store, list] : byStore) {
    std::vector<std::string> args{"section", store->path};
    for (size_t i : list) {
      const BrepCutJob& j = jobs[i];
      for (double v : {double(j.body->index), j.point.x, j.point.y, j.point.z, j.normal.x, j.normal.y, j.normal.z,
                       j.tolerance})
        args.push_back(Fixed(v));
    }
    QuietLoad quiet;
    Run run = RunReader(args, quiet, nullptr);
    std::vector<BrepSectionRecord> cuts;
    if (run.kind != kBrepSections || !UnpackSections(run.body, cuts) || cuts.size() != list.size()) continue;
    for (size_t k = 0; k < list.size(); ++k) {
      std::vector<BrepCurve> curves;
      for (const BrepCurveRecord& r : cuts[k].curves) {
        BrepCurve c;
        c.kind = r.kind;
        c.centre = V(r.centre), c.axis = V(r.axis), c.xdir = V(r.xdir);
        c.radius = r.radius, c.radius2 = r.radius2, c.start = r.start, c.end = r.end;
        for (uint32_t p = 0; r.kind == 1 && p < r.count; ++p) c.points.push_back(V(&cuts[k].points[size_t(r.first + p) * 3]));
        curves.push_back(std::move(c));
      }
      out[list[k]] = std::move(curves);
    }
  }
  return out;
}

}  // namespace ctlbase::model3d
