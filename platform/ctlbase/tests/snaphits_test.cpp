// The 3D ray trace under a client point: vertices, edges and faces of a
// unit cube and a cylinder seen at a slant, the exact values of the
// cylinder's circles and faces, restrictions, hidden geometry, the face
// outline, and the exact areas of round faces.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ctlbase/model3d.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panquery.h"
#include "fixture.h"
#include "viewcore/pansnaphit.h"

using namespace ctlbase;

namespace {

// A unit cube at the origin and a cylinder (r 1, h 2) standing at (5, 0, 0).
const char* kScene = R"({"model": {"name": "Scene", "children": [
  {"type": "part", "name": "Cube", "children": [{"type": "body", "name": "C", "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "Can", "children": [
    {"type": "body", "name": "Cyl", "cylinder": {"base": [5, 0, 0], "radius": 1, "height": 2}}]}]}})";

class SnapHitsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(Open(Json(kScene)), PAN_ERR_NONE);
    // From the front right, above: the cube's top, front and right faces show.
    PAN_CtlCamera camera{{12, -10, 12}, {3, 0.5, 0.5}, {0, 0, 1}};
    Send(PAN_CTLM_SETCAMERA, 0, &camera);
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  }
  tagPAN_Point Client(double x, double y, double z) {
    tagPAN_Point p{x, y, z};
    Send(PAN_CTLM_WORLDTOCLIENT, 0, &p);
    return p;
  }
  // Traces at the client point of a model point, moved by a few pixels.
  std::unique_ptr<ArrayCPanSnapInfo> Trace(tagPAN_Point at, uint32_t kinds, uint32_t subs = 0, double tolerance = 5,
                                           std::vector<CPanEntitiesID>* only = nullptr,
                                           CPanSnapDetails* details = nullptr) {
    auto hits = std::make_unique<ArrayCPanSnapInfo>();
    CPanRayTrace r;
    r.m_screen[0] = at.x;
    r.m_screen[1] = at.y;
    r.m_dTolerance = tolerance;
    r.m_dwHitKinds = kinds;
    r.m_dwSubKinds = subs;
    r.m_pRestriction = only;
    r.m_pDetails = details;
    r.m_pHits = hits.get();
    Send(PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, &r);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    if (!hits->m_hits.empty()) {
      EXPECT_EQ(r.m_dNearest, hits->m_hits.front()->GetDistance());
    }
    return hits;
  }
  static const CPanSnapHit* OfKind(const ArrayCPanSnapInfo& hits, int kind) {
    for (const CPanSnapHit* h : hits.m_hits)
      if (h->GetKind() == kind) return h;
    return nullptr;
  }
  uint32_t Id(const std::string& name) {
    PAN_CtlEntityList list;
    list.entity = PAN_EntityRef(0, nullptr);
    list.dwFlags = PAN_ENTITYLIST_SUBTREE;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
    for (const auto& a : list.result) {
      auto ref = boost::any_cast<PAN_EntityRef>(a);
      if (static_cast<const model3d::Node*>(ref.second)->name == name) return uint32_t(ref.first);
    }
    return 0;
  }
};

#define EXPECT_POINT(p, X, Y, Z, tol)   \
  do {                                  \
    CPanPoint q_ = (p);                 \
    EXPECT_NEAR(q_.x, X, tol);          \
    EXPECT_NEAR(q_.y, Y, tol);          \
    EXPECT_NEAR(q_.z, Z, tol);          \
  } while (0)

TEST_F(SnapHitsTest, VertexEdgeAndFaceUnderThePoint) {
  // Three pixels off the top front right corner.
  tagPAN_Point corner = Client(1, 0, 1);
  corner.x += 3;
  auto hits = Trace(corner, PAN_TRACE_VERTICES | PAN_TRACE_EDGES | PAN_TRACE_FACES);
  const CPanSnapHit* v = OfKind(*hits, PAN_SNAPHIT_VERTEX);
  ASSERT_TRUE(v);
  EXPECT_POINT(v->GetPosition(), 1, 0, 1, 0);
  EXPECT_EQ(v->GetReference().node, Id("C"));
  EXPECT_NE(v->GetReference().sub, 0u);

  // The middle of the cube's top front edge: a line of length 1.
  auto edge = Trace(Client(0.5, 0, 1), PAN_TRACE_EDGES);
  ASSERT_EQ(edge->m_hits.size(), 1u);
  const CPanSnapHit* e = edge->m_hits[0];
  EXPECT_EQ(e->GetKind(), PAN_SNAPHIT_EDGE);
  EXPECT_EQ(e->GetSubKind(), PAN_SNAPSUB_LINE);
  EXPECT_DOUBLE_EQ(e->GetEdgeLength(), 1);
  EXPECT_POINT(e->GetMiddle(), 0.5, 0, 1, 1e-12);
  EXPECT_POINT(e->GetPosition(), 0.5, 0, 1, 0.02);
  CPanPoint d = e->GetEdgeDirection();
  EXPECT_NEAR(std::fabs(d.x), 1, 1e-12);
  ASSERT_EQ(e->GetPointCount(), 2);
  CPanPoint ends[2];
  EXPECT_TRUE(e->GetPoints(ends, 0, -1));
  EXPECT_FALSE(e->GetPoints(ends, 1, 2));

  // Inside the top face: a plane face with its normal up.
  auto face = Trace(Client(0.5, 0.5, 1), PAN_TRACE_FACES, 0, 0);
  ASSERT_EQ(face->m_hits.size(), 1u);
  const CPanSnapHit* f = face->m_hits[0];
  EXPECT_EQ(f->GetKind(), PAN_SNAPHIT_FACE);
  EXPECT_EQ(f->GetSubKind(), PAN_SNAPSUB_PLANE);
  EXPECT_POINT(f->GetPosition(), 0.5, 0.5, 1, 1e-9);
  EXPECT_POINT(f->GetFaceNormal(), 0, 0, 1, 1e-12);

  // Whole bodies: the body of the face, sub-entity 0.
  auto body = Trace(Client(0.5, 0.5, 1), 0, 0, 0);
  ASSERT_EQ(body->m_hits.size(), 1u);
  EXPECT_EQ(body->m_hits[0]->GetReference(), (PanSnapRef{Id("C"), 0}));

  // Empty space: nothing.
  EXPECT_TRUE(Trace({1, 1, 0}, PAN_TRACE_VERTICES | PAN_TRACE_EDGES | PAN_TRACE_FACES)->m_hits.empty());
}

TEST_F(SnapHitsTest, CircleOfACylinderIsExact) {
  // On the top circle at its front.
  auto hits = Trace(Client(5, -1, 2), PAN_TRACE_EDGES, PAN_TRACE_ARCEDGES);
  ASSERT_EQ(hits->m_hits.size(), 1u);
  const CPanSnapHit* h = hits->m_hits[0];
  EXPECT_EQ(h->GetKind(), PAN_SNAPHIT_ARC);
  EXPECT_POINT(h->GetCentre(), 5, 0, 2, 1e-15);
  EXPECT_EQ(h->GetArcKind(), 1.0);
  EXPECT_DOUBLE_EQ(h->GetEdgeLength(), 2 * M_PI);
  CPanPoint a = h->GetArcFirstVector(), b = h->GetArcSecondVector();
  EXPECT_DOUBLE_EQ(a.Norm(), 1);
  EXPECT_DOUBLE_EQ(b.Norm(), 1);
  EXPECT_NEAR(a.x * b.x + a.y * b.y + a.z * b.z, 0, 1e-15);
  EXPECT_EQ(h->GetArcStartValue(), 0);
  EXPECT_DOUBLE_EQ(h->GetArcEndValue(), 2 * M_PI);
  // The snapped point lies on the true circle, not on the mesh's chord.
  CPanPoint p = h->GetPosition();
  EXPECT_NEAR(std::hypot(p.x - 5, p.y), 1, 1e-12);
  EXPECT_NEAR(p.z, 2, 1e-12);
  EXPECT_NEAR(p.y, -1, 0.05);

  // Arc edges only: the cube's straight edges are not offered.
  EXPECT_TRUE(Trace(Client(0.5, 0, 1), PAN_TRACE_EDGES, PAN_TRACE_ARCEDGES)->m_hits.empty());

  // The side face: a cylinder, its normal pointing away from the axis.
  auto side = Trace(Client(5, -1, 1), PAN_TRACE_FACES, 0, 0);
  ASSERT_EQ(side->m_hits.size(), 1u);
  EXPECT_EQ(side->m_hits[0]->GetSubKind(), PAN_SNAPSUB_CYLINDER);
  CPanPoint n = side->m_hits[0]->GetFaceNormal();
  EXPECT_NEAR(n.z, 0, 1e-12);
  EXPECT_NEAR(n.y, -1, 0.05);
}

TEST_F(SnapHitsTest, RestrictionsHiddenGeometryAndOutline) {
  // Limited to the cylinder, a pick on the cube finds nothing.
  std::vector<CPanEntitiesID> only{CPanEntitiesID(Id("Can"))};
  EXPECT_TRUE(Trace(Client(0.5, 0.5, 1), PAN_TRACE_FACES, 0, 0, &only)->m_hits.empty());
  EXPECT_EQ(Trace(Client(5, -1, 1), PAN_TRACE_FACES, 0, 0, &only)->m_hits.size(), 1u);

  // The back bottom left corner lies behind the cube: no vertex there.
  auto hidden = Trace(Client(0, 1, 0), PAN_TRACE_VERTICES);
  EXPECT_TRUE(hidden->m_hits.empty());

  // The outline of the top face: one closed loop of its four corners.
  auto top = Trace(Client(0.5, 0.5, 1), PAN_TRACE_FACES, 0, 0);
  ASSERT_EQ(top->m_hits.size(), 1u);
  PanSnapRef face = top->m_hits[0]->GetReference();
  std::vector<CPanPoint> outline;
  std::vector<uint32_t> loops;
  CPanSnapDetails details;
  details.dwWanted = PAN_SNAPDETAIL_OUTLINE;
  details.pOutline = &outline;
  details.pLoopCounts = &loops;
  std::vector<uint32_t> subs{face.sub};
  std::vector<CPanEntitiesID> justFace{CPanEntitiesID(face.node, &subs)};
  auto again = Trace(Client(0.5, 0.5, 1), PAN_TRACE_FACES, 0, 0, &justFace, &details);
  ASSERT_EQ(again->m_hits.size(), 1u);
  EXPECT_EQ(again->m_hits[0]->GetReference(), face);
  ASSERT_EQ(loops, std::vector<uint32_t>{5});
  EXPECT_EQ(outline.front(), outline.back());
  for (const CPanPoint& p : outline) {
    EXPECT_EQ(p.z, 1);
    EXPECT_TRUE(p.x == 0 || p.x == 1);
    EXPECT_TRUE(p.y == 0 || p.y == 1);
  }

  // Without a model or a request the trace is refused.
  Send(PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

TEST_F(SnapHitsTest, RoundFacesHaveTheirExactArea) {
  // Side 4 pi, base and top pi each; the cube's faces are exact on the mesh.
  struct Case {
    const char* name;
    double area;
  } cases[] = {{"Cylinder", 4 * M_PI}, {"Cyl", 6 * M_PI}, {"C", 6}};
  for (const Case& c : cases) {
    PAN_CtlMassProperties m;
    m.entities = {PAN_EntityRef(Id(c.name), nullptr)};
    Send(PAN_CTLM_GETMASSPROPERTIES, 0, &m);
    EXPECT_NEAR(m.dArea, c.area, 1e-9) << c.name;
  }
  // Scaled uniformly the area follows the square of the scale.
  boost::any can = PAN_EntityRef(Id("Can"), nullptr);
  PAN_CtlTransform t{};
  t.pEntity = &can;
  CPanTransform::Scaling(2, 2, 2).ToHMatrix(t.Matrix);
  Send(PAN_CTLM_SETTRANSFORM, PAN_TRANSFORM_USER, &t);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  PAN_CtlMassProperties m;
  m.entities = {PAN_EntityRef(Id("Cylinder"), nullptr)};
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &m);
  EXPECT_NEAR(m.dArea, 16 * M_PI, 1e-9);
}

}  // namespace

TEST_F(SnapHitsTest, FaceHitsTellWhereOnTheirSurfaceTheyLieAndHitsNameTheirEntity) {
  // Two points of the cube's top face lie 0.2 apart in its parameters.
  double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  auto a = Trace(Client(0.3, 0.7, 1), PAN_TRACE_FACES, 0, 0);
  auto b = Trace(Client(0.5, 0.7, 1), PAN_TRACE_FACES, 0, 0);
  ASSERT_EQ(a->m_hits.size(), 1u);
  ASSERT_EQ(b->m_hits.size(), 1u);
  a->m_hits[0]->GetSurfaceParameters(u1, v1);
  b->m_hits[0]->GetSurfaceParameters(u2, v2);
  EXPECT_NEAR(std::hypot(u1 - u2, v1 - v2), 0.2, 1e-9);
  // The can's side: the height along its axis, and an angle round it.
  auto side = Trace(Client(5, -1, 1), PAN_TRACE_FACES, 0, 0);
  ASSERT_EQ(side->m_hits.size(), 1u);
  double angle = 0, height = 0;
  side->m_hits[0]->GetSurfaceParameters(angle, height);
  EXPECT_NEAR(height, side->m_hits[0]->GetPosition().z, 1e-9);
  EXPECT_LE(std::fabs(angle), M_PI);
  // A whole body carries the parameters of its face and its own name.
  auto body = Trace(Client(0.3, 0.7, 1), 0, 0, 0);
  ASSERT_EQ(body->m_hits.size(), 1u);
  double bu = 0, bv = 0;
  body->m_hits[0]->GetSurfaceParameters(bu, bv);
  EXPECT_NEAR(bu, u1, 1e-9);
  EXPECT_NEAR(bv, v1, 1e-9);
  EXPECT_EQ(body->m_hits[0]->GetName(), "C");
  // A vertex lies on no surface.
  auto vertex = Trace(Client(1, 0, 1), PAN_TRACE_VERTICES);
  ASSERT_EQ(vertex->m_hits.size(), 1u);
  vertex->m_hits[0]->GetSurfaceParameters(bu, bv);
  EXPECT_EQ(bu, CPanSnapHit::kNoSurfaceParameter);
  EXPECT_EQ(bv, CPanSnapHit::kNoSurfaceParameter);
}

namespace {

// Edge snaps go through the edges indexed with each body: a body moved or
// meshed anew snaps to its edges where they are now, not where they were.
TEST_F(SnapHitsTest, EdgesFollowTheBodyMovedAndMeshedAnew) {
  auto doc = Json(kScene);
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  PAN_CtlCamera camera{{12, -10, 12}, {3, 0.5, 0.5}, {0, 0, 1}};
  Send(PAN_CTLM_SETCAMERA, 0, &camera);
  model3d::Model& model = *doc->model;
  model3d::Node* cube = model.Find(Id("C"), nullptr);
  ASSERT_TRUE(cube);
  auto edgeMiddle = [&](double x, double y, double z, CPanPoint& middle, double& length) {
    auto hits = Trace(Client(x, y, z), PAN_TRACE_EDGES);
    const CPanSnapHit* e = OfKind(*hits, PAN_SNAPHIT_EDGE);
    if (!e) return false;
    middle = e->GetMiddle();
    length = e->GetEdgeLength();
    return true;
  };
  CPanPoint middle;
  double length = 0;
  ASSERT_TRUE(edgeMiddle(0.5, 0, 1, middle, length));
  EXPECT_POINT(middle, 0.5, 0, 1, 1e-12);

  cube->user = CPanTransform::Translation(0, 0, 0.5);
  EXPECT_FALSE(edgeMiddle(0.5, 0, 1, middle, length));
  ASSERT_TRUE(edgeMiddle(0.5, 0, 1.5, middle, length));
  EXPECT_POINT(middle, 0.5, 0, 1.5, 1e-12);

  // Twice as tall and half as deep: the top front edge at z 2.5, and the
  // side edge at its top 0.5 long.
  auto tall = std::make_shared<model3d::Mesh>();
  for (int k = 0; k < 8; ++k) tall->points.push_back({k & 1 ? 1.0 : 0.0, k & 2 ? 0.5 : 0.0, k & 4 ? 2.0 : 0.0});
  tall->triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                     {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  model.ReplaceMesh(*cube, tall);
  EXPECT_FALSE(edgeMiddle(0.5, 0, 1.5, middle, length));
  ASSERT_TRUE(edgeMiddle(0.5, 0, 2.5, middle, length));
  EXPECT_POINT(middle, 0.5, 0, 2.5, 1e-12);
  ASSERT_TRUE(edgeMiddle(1, 0.25, 2.5, middle, length));
  EXPECT_POINT(middle, 1, 0.25, 2.5, 1e-12);
  EXPECT_DOUBLE_EQ(length, 0.5);
}

}  // namespace
