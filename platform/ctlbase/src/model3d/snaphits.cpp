// The engine's 3D ray trace (PAN_CTLM_GETHITS w 3): the vertex, edge and
// face of the shown bodies under a client point, within the pick tolerance
// in pixels, as hit objects with their exact geometry (primitives' circles,
// planes and round faces are taken from their shapes, not their meshes).
#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"
#include "engine.h"
#include "model3d/bodytree.h"
#include "model3d/vec.h"
#include "viewcore/pansnaphit.h"

namespace ctlbase::model3d {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// How far behind the first face (in parts of the ray from the near to the
// far side of the model) geometry still counts as seen: what lies on the
// face's own border.
constexpr double kDepthSlack = 0.01;

CPanPoint P(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 Unit(const Vec3& v) {
  double l = Length(v);
  return l > 0 ? v * (1 / l) : v;
}

class Hit final : public CPanSnapHit {
 public:
  void Destroy() override { delete this; }
  int GetKind() const override { return kind; }
  CPanSnapHit* Clone() const override { return new Hit(*this); }
  void SetReference(const PanSnapRef& r) override { ref = r; }
  PanSnapRef GetReference() const override { return ref; }
  CPanPoint GetPosition() const override { return P(position); }
  double GetDistance() const override { return distance; }
  CPanPoint GetFaceNormal() const override { return P(normal); }
  int GetSubKind() const override { return sub; }
  int GetPointCount() const override { return int(points.size()); }
  bool GetPoints(CPanPoint* out, int first, int count) const override {
    if (!out || first < 0 || first > int(points.size())) return false;
    if (count < 0) count = int(points.size()) - first;
    if (first + count > int(points.size())) return false;
    for (int i = 0; i < count; ++i) out[i] = P(points[size_t(first + i)]);
    return true;
  }
  CPanPoint GetMiddle() const override { return P(middle); }
  double GetEdgeLength() const override { return length; }
  CPanPoint GetEdgeDirection() const override { return P(direction); }
  CPanPoint GetCentre() const override { return P(centre); }
  CPanPoint GetArcSecondVector() const override { return P(second); }
  CPanPoint GetArcFirstVector() const override { return P(first); }
  double GetArcKind() const override { return ratio; }
  double GetArcStartValue() const override { return start; }
  double GetArcEndValue() const override { return end; }
  void GetSurfaceParameters(double& pu, double& pv) const override {
    pu = u;
    pv = v;
  }
  std::string GetName() const override { return name; }

  int kind = 0, sub = 0;
  PanSnapRef ref;
  Vec3 position, normal, middle, direction, centre, first, second;
  double distance = 0, length = 0, ratio = 1, start = 0, end = 0;
  double u = kNoSurfaceParameter, v = kNoSurfaceParameter;
  std::string name;
  std::vector<Vec3> points;
};

// The surface parameters of a point of an exact face: a plane's distances
// along its x direction and the direction across it, a cylinder's or cone's
// angle round its axis (radians) and height along it, a sphere's longitude
// and latitude. Faces without an exact shape have none.
void SurfaceParameters(const Node& face, const CPanTransform& t, const Vec3& p, Hit& h) {
  const Analytic* a = face.analytic.get();
  if (!a || a->kind == Analytic::Circle) return;
  const Vec3 c = Apply(t, a->centre);
  const Vec3 axis = Unit(Apply(t, a->centre + a->axis) - c), xdir = Unit(Apply(t, a->centre + a->xdir) - c);
  const Vec3 ydir = Cross(axis, xdir), rel = p - c;
  switch (a->kind) {
    case Analytic::Plane:
      h.u = Dot(rel, xdir);
      h.v = Dot(rel, ydir);
      break;
    case Analytic::Cylinder:
    case Analytic::Cone:
      h.u = std::atan2(Dot(rel, ydir), Dot(rel, xdir));
      h.v = Dot(rel, axis);
      break;
    case Analytic::Sphere: {
      const double r = Length(rel);
      h.u = std::atan2(Dot(rel, ydir), Dot(rel, xdir));
      h.v = r > 0 ? std::asin(std::clamp(Dot(rel, axis) / r, -1.0, 1.0)) : 0;
      break;
    }
    default:
      break;
  }
}

// World to client pixels: the picture is a parallel projection, so four
// points fix it.
struct Projection {
  Vec3 origin, ex, ey, ez;  // client points of the origin and its steps
  Vec3 base;
  double step = 1;
  Vec3 ToClient(const Vec3& p) const {
    Vec3 d = (p - base) * (1 / step);
    return origin + (ex - origin) * d.x + (ey - origin) * d.y + (ez - origin) * d.z;
  }
  // The least client pixels per model unit across the view direction: the
  // smaller singular value of the map onto the picture's x and y (0 when
  // the map flattens the picture; every edge is then looked at).
  double LeastScale() const {
    const Vec3 cx{(ex - origin).x / step, (ey - origin).x / step, (ez - origin).x / step};
    const Vec3 cy{(ex - origin).y / step, (ey - origin).y / step, (ez - origin).y / step};
    const double a = Dot(cx, cx), b = Dot(cx, cy), c = Dot(cy, cy);
    const double least = (a + c) / 2 - std::sqrt(std::max(0.0, (a - c) * (a - c) / 4 + b * b));
    return least > 0 && std::isfinite(least) ? std::sqrt(least) : 0;
  }
};

Vec3 Send(HWND hwnd, UINT msg, Vec3 p) {
  tagPAN_Point q{p.x, p.y, p.z};
  ::SendMessageA(hwnd, msg, 0, LPARAM(&q));
  return {q.x, q.y, q.z};
}

void Bodies(const Node& n, std::vector<const Node*>& out) {
  if (n.kind == NodeKind::Body) {
    if (n.mesh && n.Shown()) out.push_back(&n);
    return;
  }
  for (const auto& c : n.children) Bodies(*c, out);
}

// One body of the trace and, when limited, the faces, edges and vertices of
// it that count.
struct Scoped {
  const Node* body;
  const std::set<uint32_t>* subs;  // null: all
};

class Tracer {
 public:
  Tracer(EngineWindow* w, Model& model, CPanRayTrace& r) : w_(w), model_(model), r_(r) {}

  int Run() {
    const Vec3 pick{r_.m_screen[0], r_.m_screen[1], 0};
    origin_ = Send(w_->hwnd, PAN_CTLM_CLIENTTOWORLD, pick);
    Vec3 far = Send(w_->hwnd, PAN_CTLM_CLIENTTOWORLD, {pick.x, pick.y, 1});
    dir_ = far - origin_;
    if (!(Dot(dir_, dir_) > 0) || !Finite(dir_)) return PAN_ERR_NONE;
    Box box = WorldBoxOf(model_.Root());
    proj_.base = box.Empty() ? Vec3{} : box.Centre();
    proj_.step = box.Empty() ? 1 : std::max(1e-9, Length(box.hi - box.lo));
    proj_.origin = Send(w_->hwnd, PAN_CTLM_WORLDTOCLIENT, proj_.base);
    proj_.ex = Send(w_->hwnd, PAN_CTLM_WORLDTOCLIENT, proj_.base + Vec3{proj_.step, 0, 0});
    proj_.ey = Send(w_->hwnd, PAN_CTLM_WORLDTOCLIENT, proj_.base + Vec3{0, proj_.step, 0});
    proj_.ez = Send(w_->hwnd, PAN_CTLM_WORLDTOCLIENT, proj_.base + Vec3{0, 0, proj_.step});

    Scope();
    // What hides geometry: the first face of any shown body.
    std::vector<const Node*> all;
    Bodies(model_.Root(), all);
    front_ = HUGE_VAL;
    for (const Node* b : all) {
      FaceHit f = FirstFace(*b, nullptr);
      front_ = std::min(front_, f.t);
    }
    const uint32_t kinds = r_.m_dwHitKinds;
    if (kinds & PAN_TRACE_VERTICES) Vertex();
    if (kinds & PAN_TRACE_EDGES) Edge();
    if (kinds & PAN_TRACE_FACES) Face(false);
    if (kinds == 0 || (kinds & PAN_TRACE_BODIES)) Face(true);
    if (r_.m_pHits) {
      r_.m_pHits->Sort();
      for (const CPanSnapHit* h : r_.m_pHits->m_hits) r_.m_dNearest = std::min(r_.m_dNearest, h->GetDistance());
    }
    return PAN_ERR_NONE;
  }

 private:
  struct FaceHit {
    double t = HUGE_VAL;
    const Node* face = nullptr;
    Vec3 a, b, c;  // the triangle hit
  };

  // A box holding the shown bodies, from their trees' boxes.
  static Box WorldBoxOf(const Node& n) {
    Box box;
    std::vector<const Node*> bodies;
    Bodies(n, bodies);
    Geometry g;
    for (const Node* b : bodies) g.Add(*b, 0);
    for (const PlacedSet& s : g.Sets())
      if (!s.tree->Empty()) box.Add(PlacedBox(s, s.tree->Nodes()[0].box));
    return box;
  }

  void Scope() {
    std::vector<CPanEntitiesID>* list = r_.m_pRestriction;
    if (!list || list->empty()) {
      std::vector<const Node*> bodies;
      Bodies(model_.Root(), bodies);
      for (const Node* b : bodies) scoped_.push_back({b, nullptr});
      return;
    }
    for (const CPanEntitiesID& e : *list) {
      const Node* n = e.m_nNodeID ? model_.Find(e.m_nNodeID, nullptr) : &model_.Root();
      if (!n) continue;
      const std::set<uint32_t>* subs = nullptr;
      if (e.m_pSubIDs) {
        subsKept_.emplace_back(e.m_pSubIDs->begin(), e.m_pSubIDs->end());
        subs = &subsKept_.back();
      }
      // A face, edge or vertex named as the node stands for itself.
      if (n->kind == NodeKind::Face || n->kind == NodeKind::Edge || n->kind == NodeKind::Vertex) {
        subsKept_.push_back({n->id});
        subs = &subsKept_.back();
        n = n->OwningBody();
        if (!n) continue;
      }
      std::vector<const Node*> bodies;
      Bodies(*n, bodies);
      for (const Node* b : bodies) scoped_.push_back({b, subs});
    }
  }

  static bool Counts(const Scoped& s, const Node& part) { return !s.subs || s.subs->count(part.id); }

  double Param(const Vec3& p) const { return Dot(p - origin_, dir_) / Dot(dir_, dir_); }
  bool Hidden(const Vec3& p) const { return front_ < HUGE_VAL && Param(p) > front_ + kDepthSlack; }
  double Pixels(const Vec3& p) const {
    Vec3 c = proj_.ToClient(p);
    return std::hypot(c.x - r_.m_screen[0], c.y - r_.m_screen[1]);
  }

  // The first triangle of the body's faces (those in scope) the ray meets,
  // through the body's tree.
  FaceHit FirstFace(const Node& body, const Scoped* scope) const {
    FaceHit best;
    Geometry g;
    g.Add(body, 0);
    PlacedRayHit h = CastRay(g.Sets(), origin_, dir_, [&](const PlacedSet& s, uint32_t prim) {
      const Node* face = s.FaceOf(prim);
      return face && (!scope || Counts(*scope, *face));
    });
    if (h.hit) best = {h.t, h.set->FaceOf(h.prim), h.corners[0], h.corners[1], h.corners[2]};
    return best;
  }

  void Add(Hit* h) {
    if (r_.m_pHits)
      r_.m_pHits->m_hits.push_back(h);
    else
      delete h;
  }

  void Vertex() {
    if (!(r_.m_dTolerance > 0)) return;
    double best = r_.m_dTolerance;
    Hit* hit = nullptr;
    for (const Scoped& s : scoped_) {
      CPanTransform t = s.body->World();
      for (const auto& c : s.body->children) {
        if (c->kind != NodeKind::Vertex || c->indices.empty() || !Counts(s, *c)) continue;
        if (c->indices[0] >= s.body->mesh->points.size()) continue;
        Vec3 p = Apply(t, s.body->mesh->points[c->indices[0]]);
        double d = Pixels(p);
        if (d > best || Hidden(p)) continue;
        best = d;
        delete hit;
        hit = new Hit;
        hit->kind = PAN_SNAPHIT_VERTEX;
        hit->ref = {s.body->id, c->id};
        hit->name = c->name;
        hit->position = hit->middle = hit->centre = p;
        hit->distance = Param(p) * Length(dir_);
      }
    }
    if (hit) Add(hit);
  }

  void Edge() {
    if (!(r_.m_dTolerance > 0)) return;
    const bool arcsOnly = (r_.m_dwSubKinds & PAN_TRACE_ARCEDGES) != 0;
    double best = r_.m_dTolerance;
    Hit* hit = nullptr;
    // How far from the ray (model units) a point within the tolerance can
    // lie: the tolerance over the least pixels per unit across the ray.
    const double reach = best / proj_.LeastScale() * (1 + 1e-9);
    for (const Scoped& s : scoped_) {
      CPanTransform t = s.body->World();
      const Mesh& m = *s.body->mesh;
      std::vector<const Node*> edges;
      if (std::isfinite(reach)) {
        edges = EdgesNear(*s.body, origin_, dir_, reach);
      } else {
        for (const auto& c : s.body->children) edges.push_back(c.get());
      }
      for (const Node* c : edges) {
        if (c->kind != NodeKind::Edge || c->indices.size() < 2 || !Counts(s, *c)) continue;
        const bool circle = c->analytic && c->analytic->kind == Analytic::Circle;
        if (arcsOnly && !circle) continue;
        std::vector<Vec3> pts;
        for (uint32_t i : c->indices)
          if (i < m.points.size()) pts.push_back(Apply(t, m.points[i]));
        if (pts.size() < 2) continue;
        // The point of the polyline nearest the pick on the screen.
        double d = HUGE_VAL;
        Vec3 near;
        size_t seg = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
          Vec3 a = proj_.ToClient(pts[i]), b = proj_.ToClient(pts[i + 1]);
          Vec3 ab{b.x - a.x, b.y - a.y, 0}, ap{r_.m_screen[0] - a.x, r_.m_screen[1] - a.y, 0};
          double l2 = Dot(ab, ab), u = l2 > 0 ? std::clamp(Dot(ap, ab) / l2, 0.0, 1.0) : 0;
          double di = std::hypot(ap.x - u * ab.x, ap.y - u * ab.y);
          if (di < d) d = di, near = pts[i] + (pts[i + 1] - pts[i]) * u, seg = i;
        }
        if (d > best) continue;
        Hit* h = new Hit;
        h->ref = {s.body->id, c->id};
        h->name = c->name;
        h->points = pts;
        if (circle) {
          Circle(*c->analytic, t, near, *h);
        } else {
          Polyline(pts, seg, *h);
          h->position = near;
        }
        if (Hidden(h->position)) {
          delete h;
          continue;
        }
        best = d;
        h->distance = Param(h->position) * Length(dir_);
        delete hit;
        hit = h;
      }
    }
    if (hit) Add(hit);
  }

  // A circle or an arc of a primitive or a B-rep edge: its exact centre,
  // axes, arc, length and the point of it nearest the polyline's.
  static void Circle(const Analytic& a, const CPanTransform& t, const Vec3& near, Hit& h) {
    Vec3 ydir = Cross(a.axis, a.xdir);
    Vec3 c = Apply(t, a.centre);
    h.kind = PAN_SNAPHIT_ARC;
    h.sub = PAN_SNAPSUB_ARC;
    h.centre = c;
    h.first = Apply(t, a.centre + a.xdir * a.radius) - c;
    h.second = Apply(t, a.centre + ydir * a.radius) - c;
    double l1 = Length(h.first), l2 = Length(h.second);
    h.ratio = l1 > 0 ? l2 / l1 : 1;
    h.start = a.start;
    h.end = a.end > a.start ? a.end : a.start + kTwoPi;
    const double sweep = h.end - h.start;
    // Where along the circle the pick lies (in the circle's own terms).
    Vec3 rel = near - c;
    double u = l1 > 0 ? Dot(rel, h.first) / (l1 * l1) : 0, v = l2 > 0 ? Dot(rel, h.second) / (l2 * l2) : 0;
    double angle = std::atan2(v, u);
    h.position = c + h.first * std::cos(angle) + h.second * std::sin(angle);
    h.direction = Unit(h.first * -std::sin(angle) + h.second * std::cos(angle));
    // Halfway along the arc (round from the start for a circle).
    const double half = h.start + sweep / 2;
    h.middle = c + h.first * std::cos(half) + h.second * std::sin(half);
    if (std::fabs(h.ratio - 1) < 1e-12) {
      h.ratio = 1;
      h.length = sweep * l1;
    } else {
      // An ellipse (a circle under a stretching placement): Ramanujan's
      // second approximation, the arc's share of it.
      double p = l1, q = l2, k = (p - q) * (p - q) / ((p + q) * (p + q));
      h.length = M_PI * (p + q) * (1 + 3 * k / (10 + std::sqrt(4 - 3 * k))) * (sweep / kTwoPi);
    }
    h.normal = Unit(Cross(h.first, h.second));
  }

  static void Polyline(const std::vector<Vec3>& pts, size_t seg, Hit& h) {
    h.kind = PAN_SNAPHIT_EDGE;
    double total = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) total += Length(pts[i + 1] - pts[i]);
    h.length = total;
    // Straight when every point lies on the line of the ends.
    Vec3 along = Unit(pts.back() - pts.front());
    bool straight = Length(pts.back() - pts.front()) > 0;
    for (size_t i = 1; straight && i + 1 < pts.size(); ++i) {
      Vec3 off = pts[i] - pts.front();
      straight = Length(off - along * Dot(off, along)) <= 1e-9 * std::max(1.0, total);
    }
    h.sub = straight ? PAN_SNAPSUB_LINE : 4;
    double half = total / 2, run = 0;
    h.middle = pts.front();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      double l = Length(pts[i + 1] - pts[i]);
      if (run + l >= half && l > 0) {
        h.middle = pts[i] + (pts[i + 1] - pts[i]) * ((half - run) / l);
        break;
      }
      run += l;
    }
    if (straight) h.middle = (pts.front() + pts.back()) * 0.5;
    h.direction = Unit(pts[seg + 1] - pts[seg]);
    h.centre = h.middle;
  }

  void Face(bool body) {
    FaceHit best;
    const Node* bestBody = nullptr;
    for (const Scoped& s : scoped_) {
      FaceHit f = FirstFace(*s.body, &s);
      if (f.t < best.t) best = f, bestBody = s.body;
    }
    if (!best.face) return;
    Vec3 p = origin_ + dir_ * best.t;
    if (Hidden(p)) return;
    Hit* h = new Hit;
    h->position = h->middle = h->centre = p;
    h->distance = best.t * Length(dir_);
    if (body) {
      // Where on its face the body was hit, and nothing else of the face.
      Hit face;
      SurfaceOf(*best.face, bestBody->World(), best, p, face);
      h->u = face.u;
      h->v = face.v;
      h->kind = PAN_SNAPHIT_FACE;
      h->ref = {bestBody->id, 0};
      h->name = bestBody->name;
      h->normal = Unit(Cross(best.b - best.a, best.c - best.a));
      Add(h);
      return;
    }
    h->kind = PAN_SNAPHIT_FACE;
    h->ref = {bestBody->id, best.face->id};
    h->name = best.face->name;
    SurfaceOf(*best.face, bestBody->World(), best, p, *h);
    if (r_.m_pDetails && (r_.m_pDetails->dwWanted & PAN_SNAPDETAIL_OUTLINE) && r_.m_pDetails->pOutline &&
        r_.m_pDetails->pLoopCounts)
      Outline(*bestBody, *best.face, *r_.m_pDetails->pOutline, *r_.m_pDetails->pLoopCounts);
    Add(h);
  }

  static void SurfaceOf(const Node& face, const CPanTransform& t, const FaceHit& f, const Vec3& p, Hit& h) {
    Vec3 flat = Unit(Cross(f.b - f.a, f.c - f.a));
    h.normal = flat;
    SurfaceParameters(face, t, p, h);
    if (const Analytic* a = face.kind == NodeKind::Face ? face.analytic.get() : nullptr) {
      Vec3 c = Apply(t, a->centre), axis = Unit(Apply(t, a->centre + a->axis) - c);
      switch (a->kind) {
        case Analytic::Plane:
          h.sub = PAN_SNAPSUB_PLANE;
          h.normal = Dot(axis, flat) < 0 ? axis * -1 : axis;
          return;
        case Analytic::Cylinder: {
          h.sub = PAN_SNAPSUB_CYLINDER;
          Vec3 rel = p - c;
          Vec3 radial = Unit(rel - axis * Dot(rel, axis));
          if (Length(radial) > 0) h.normal = radial;
          return;
        }
        case Analytic::Cone: h.sub = PAN_SNAPSUB_CONE; return;
        case Analytic::Sphere: {
          h.sub = PAN_SNAPSUB_SPHERE;
          Vec3 radial = Unit(p - c);
          if (Length(radial) > 0) h.normal = radial;
          return;
        }
        default: return;
      }
    }
    // A face of a mesh is plane when all its triangles lie in one plane.
    const Node* body = face.OwningBody();
    const Mesh& m = *body->mesh;
    bool plane = true;
    for (uint32_t i : face.indices) {
      if (i >= m.triangles.size()) continue;
      const auto& tr = m.triangles[i];
      Vec3 a = Apply(t, m.points[tr[0]]), b = Apply(t, m.points[tr[1]]), c = Apply(t, m.points[tr[2]]);
      Vec3 n = Cross(b - a, c - a);
      double l = Length(n);
      if (l == 0) continue;
      if (Length(Cross(n * (1 / l), flat)) > 1e-9 || std::fabs(Dot(a - f.a, flat)) > 1e-9 * (1 + Length(a))) {
        plane = false;
        break;
      }
    }
    h.sub = plane ? PAN_SNAPSUB_PLANE : 0;
    // A plane of the mesh: distances in the frame of its first triangle.
    if (plane) {
      for (uint32_t i : face.indices) {
        if (i >= m.triangles.size()) continue;
        const auto& tr = m.triangles[i];
        const Vec3 origin = Apply(t, m.points[tr[0]]), xdir = Unit(Apply(t, m.points[tr[1]]) - origin);
        const Vec3 ydir = Cross(flat, xdir);
        h.u = Dot(p - origin, xdir);
        h.v = Dot(p - origin, ydir);
        break;
      }
    }
  }

  // The boundary of a face's triangles as closed loops of model points.
  static void Outline(const Node& body, const Node& face, std::vector<CPanPoint>& points,
                      std::vector<uint32_t>& counts) {
    const Mesh& m = *body.mesh;
    CPanTransform t = body.World();
    std::map<std::pair<uint32_t, uint32_t>, int> used;
    for (uint32_t i : face.indices) {
      if (i >= m.triangles.size()) continue;
      const auto& tr = m.triangles[i];
      for (int k = 0; k < 3; ++k) {
        uint32_t a = tr[size_t(k)], b = tr[size_t((k + 1) % 3)];
        if (a == b) continue;
        auto back = used.find({b, a});
        if (back != used.end() && back->second > 0) {
          --back->second;
          continue;
        }
        ++used[{a, b}];
      }
    }
    std::multimap<uint32_t, uint32_t> next;
    for (const auto& [e, n] : used)
      for (int k = 0; k < n; ++k) next.emplace(e.first, e.second);
    while (!next.empty()) {
      auto it = next.begin();
      uint32_t start = it->first, at = it->second;
      next.erase(it);
      std::vector<uint32_t> loop{start};
      while (at != start && loop.size() <= m.points.size()) {
        loop.push_back(at);
        auto step = next.find(at);
        if (step == next.end()) break;
        at = step->second;
        next.erase(step);
      }
      loop.push_back(start);
      for (uint32_t i : loop)
        if (i < m.points.size()) {
          Vec3 p = Apply(t, m.points[i]);
          points.push_back(P(p));
        }
      counts.push_back(uint32_t(loop.size()));
    }
  }

  EngineWindow* w_;
  Model& model_;
  CPanRayTrace& r_;
  Vec3 origin_, dir_;
  Projection proj_;
  double front_ = HUGE_VAL;
  std::vector<Scoped> scoped_;
  std::list<std::set<uint32_t>> subsKept_;  // stable: the scope points into it
};

}  // namespace

bool HandleSnapHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error) {
  if (msg != PAN_CTLM_GETHITS || wp != PAN_GETHITS_RAYTRACE) return false;
  result = 0;
  if (!lp) {
    error = PAN_ERR_BADPARAM;
  } else if (!w->doc) {
    error = PAN_ERR_NODOCUMENT;
  } else if (!w->doc->model) {
    error = PAN_ERR_UNSUPPORTED;
  } else {
    auto& r = *reinterpret_cast<CPanRayTrace*>(lp);
    error = Tracer(w, *w->doc->model, r).Run();
    result = r.m_pHits ? LRESULT(r.m_pHits->m_hits.size()) : 0;
  }
  return true;
}

}  // namespace ctlbase::model3d
