// The trees kept with bodies between picks: ray hits and minimum distances
// through them agree with the geometry collected afresh in model
// coordinates, after placements change (no rebuild) and after the mesh or
// the faces change (rebuilt: a stale tree would answer with old triangles).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panquery.h"
#include "fixture.h"
#include "model3d/bodytree.h"
#include "model3d/geometry.h"

using namespace ctlbase;
using namespace ctlbase::model3d;

namespace {

// Rays from a ring around the model towards points near its middle.
std::vector<std::pair<Vec3, Vec3>> Rays() {
  std::vector<std::pair<Vec3, Vec3>> out;
  for (int i = 0; i < 60; ++i) {
    double a = 0.37 * i, b = 0.21 * i;
    Vec3 o{8 * std::cos(a), 8 * std::sin(a), 3 * std::sin(b)};
    Vec3 target{1.2 * std::sin(1.3 * i), 0.8 * std::cos(0.7 * i), 0.6 * std::sin(0.9 * i)};
    out.push_back({o, (target - o) * 0.5});
  }
  return out;
}

// Every ray hits the same node at the same place through the cached trees
// as through the model's geometry collected in model coordinates.
void ExpectSameHits(const Model& model, const char* when) {
  Primitives all;
  CollectPrimitives(model.Root(), 0, all);
  int hits = 0;
  for (const auto& [o, d] : Rays()) {
    RayHit want = CastRay(all, o, d);
    Geometry g;
    g.Add(model.Root(), 0);
    PlacedRayHit got = CastRay(g.Sets(), o, d);
    ASSERT_EQ(got.hit, want.hit) << when;
    if (!want.hit) continue;
    ++hits;
    EXPECT_EQ(got.node, want.node) << when;
    EXPECT_NEAR(got.t, want.t, 1e-9) << when;
    EXPECT_NEAR(Length(got.point - want.point), 0, 1e-9) << when;
  }
  EXPECT_GT(hits, 20) << when;
}

void ExpectSameDistance(const Node& a, const Node& b, const char* when) {
  Primitives pa, pb;
  CollectPrimitives(a, 0, pa);
  CollectPrimitives(b, 0, pb);
  DistanceResult want = MinimumDistance(pa, pb);
  Geometry ga, gb;
  ga.Add(a, 3);
  gb.Add(b, 5);
  DistanceResult got = MinimumDistance(ga.Sets(), gb.Sets());
  ASSERT_TRUE(want.found && got.found) << when;
  EXPECT_NEAR(got.distance, want.distance, 1e-9) << when;
  EXPECT_NEAR(Length(got.a - want.a), 0, 1e-6) << when;
  EXPECT_EQ(got.ownerA, 3u);
  EXPECT_EQ(got.ownerB, 5u);
  EXPECT_EQ(got.nodeA, want.nodeA) << when;
}

TEST(BodyTree, HitsAndDistancesFollowPlacementsAndMeshChanges) {
  Model model;
  Node& part = model.Add(model.Root(), NodeKind::Part, "P");
  Node& ball = model.AddBody(part, "Ball", SphereMesh({0, 0, 0}, 1, 12));
  Node& block = model.AddBody(model.Root(), "Block", BoxMesh({1.5, -0.5, -0.5}, {2.5, 0.5, 0.5}));
  ExpectSameHits(model, "as built");
  ExpectSameDistance(ball, block, "as built");
  const std::shared_ptr<const BodyTree> built = TreeOf(ball);

  // Placements: a turn and a shift on the body, a stretch on its part, a
  // move by the user. The tree stays; rays and boxes go through them.
  CPanTransform turn = CPanTransform::RotationZ(35);
  turn.m[3][0] = -0.4;
  turn.m[3][2] = 0.3;
  ball.local = turn;
  part.user = CPanTransform::Scaling(1.3, 0.8, 1.1);
  block.user = CPanTransform::Translation(-0.3, 0.2, 0.1);
  ExpectSameHits(model, "placed");
  ExpectSameDistance(ball, block, "placed");
  EXPECT_EQ(TreeOf(ball), built);

  // A mesh replaced (faces derived anew), and one swapped in directly.
  model.ReplaceMesh(ball, SphereMesh({0.5, 0.5, 0}, 0.6, 9));
  ExpectSameHits(model, "mesh replaced");
  ExpectSameDistance(ball, block, "mesh replaced");
  block.mesh = BoxMesh({1.0, -1.0, -0.2}, {1.4, 1.0, 0.2});
  ExpectSameHits(model, "mesh swapped");
  ExpectSameDistance(block, ball, "mesh swapped");
  EXPECT_NE(TreeOf(ball), built);
}

// The face reported for a body's triangle is a face of the body as it is
// now: faces built anew on the same mesh are not taken from the old tree.
TEST(BodyTree, FacesOfTrianglesFollowTheFaces) {
  Model model;
  Node& block = model.AddBody(model.Root(), "Block", BoxMesh({0, 0, 0}, {1, 1, 1}));
  auto faceHit = [&](const Vec3& o, const Vec3& d) -> const Node* {
    Geometry g;
    g.Add(model.Root(), 0);
    PlacedRayHit h = CastRay(g.Sets(), o, d);
    if (!h.hit || !h.set->body) return nullptr;
    return h.set->body->faceOf[h.triangle];
  };
  const Node* top = faceHit({0.3, 0.4, 5}, {0, 0, -1});
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->parent, &block);
  // The top's triangles (z = 1) hold the point hit.
  for (uint32_t i : top->indices)
    for (uint32_t k : block.mesh->triangles[i]) EXPECT_EQ(block.mesh->points[k].z, 1);

  // The faces taken away and one face of every triangle added instead.
  std::vector<Node*> old;
  for (auto& c : block.children) old.push_back(c.get());
  for (Node* c : old) model.Remove(*c);
  Node& whole = model.Add(block, NodeKind::Face, "Whole");
  for (uint32_t i = 0; i < block.mesh->triangles.size(); ++i) whole.indices.push_back(i);
  EXPECT_EQ(faceHit({0.3, 0.4, 5}, {0, 0, -1}), &whole);
  // A face list changed in place: the triangle hit no longer has a face.
  whole.indices = {0, 1};
  EXPECT_EQ(faceHit({0.3, 0.4, 5}, {0, 0, -1}), nullptr);
}

class BodyTreeEngine : public EngineTest {};

// Through the engine: the ray hit names the face of the body as moved and
// as meshed anew.
TEST_F(BodyTreeEngine, RayHitThroughTheEngine) {
  auto doc = std::make_shared<Document>();
  doc->model = std::make_shared<Model>();
  Node& block = doc->model->AddBody(doc->model->Root(), "Block", BoxMesh({0, 0, 0}, {1, 1, 1}));
  Page page;
  page.extents = CPanRange({0, 0, 0}, {1, 1, 0});
  doc->pages.push_back(page);
  doc->hints = PAN_HINT_3DMODEL;
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  auto pick = [&](double x, double y, double& z) -> const Node* {
    PAN_CtlRayHit hit;
    hit.origin = {x, y, 10};
    hit.direction = {0, 0, -1};
    if (Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RAYHIT, &hit) != 1) return nullptr;
    z = hit.point.z;
    unsigned long id = 0;
    const void* handle = nullptr;
    if (const auto* ref = boost::any_cast<PAN_EntityRef>(&hit.result)) id = ref->first, handle = ref->second;
    return doc->model->Find(id, handle);
  };
  double z = 0;
  const Node* face = pick(0.5, 0.5, z);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->kind, NodeKind::Face);
  EXPECT_DOUBLE_EQ(z, 1);
  block.user = CPanTransform::Translation(3, 0, 2);
  EXPECT_EQ(pick(0.5, 0.5, z), nullptr);
  EXPECT_EQ(pick(3.5, 0.5, z), face);
  EXPECT_DOUBLE_EQ(z, 3);
  doc->model->ReplaceMesh(block, BoxMesh({0, 0, 0}, {1, 1, 4}));
  const Node* taller = pick(3.5, 0.5, z);
  ASSERT_NE(taller, nullptr);
  EXPECT_EQ(taller->parent, &block);
  EXPECT_NE(taller, face);
  EXPECT_DOUBLE_EQ(z, 6);
}

// Bodies of one shape share a group (the first such body's id); the group
// index built once follows new bodies, removed ones and meshes put on bodies.
TEST(BodyTree, GroupsFollowSharedMeshesThroughChanges) {
  Model model;
  auto shape = BoxMesh({0, 0, 0}, {1, 1, 1});
  Node& part = model.Add(model.Root(), NodeKind::Part, "P");
  Node& a = model.AddBody(part, "A", shape);
  Node& b = model.AddBody(part, "B", shape);
  Node& c = model.AddBody(part, "C", BoxMesh({0, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(model.GroupOf(a), a.id);
  EXPECT_EQ(model.GroupOf(b), a.id);
  EXPECT_EQ(model.GroupOf(c), c.id);
  EXPECT_EQ(model.GroupOf(part), part.id) << "no mesh: its own id";
  // A mesh put on a body by hand, with and without telling the model.
  c.mesh = shape;
  EXPECT_EQ(model.GroupOf(c), a.id);
  a.mesh = BoxMesh({0, 0, 0}, {3, 3, 3});
  EXPECT_EQ(model.GroupOf(b), b.id) << "the group's first body holds another mesh now";
  a.mesh = shape;
  model.MeshesChanged();
  EXPECT_EQ(model.GroupOf(b), a.id);
  // The first body goes: the next of its shape heads the group.
  const uint32_t bId = b.id, cId = c.id;
  model.Remove(a);
  EXPECT_EQ(model.GroupOf(*model.Find(cId, nullptr)), bId);
  // A body added later of that shape joins the group.
  Node& later = model.AddBody(model.Root(), "Later", shape);
  EXPECT_EQ(model.GroupOf(later), bId);
}

}  // namespace

