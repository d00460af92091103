// 3D model tree, its JSON form and the geometry computed on its meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "model3d/geometry.h"
#include "model3d/normals.h"

using namespace ctlbase;
using namespace ctlbase::model3d;

namespace {

// The loads in these tests need a context but nobody to report to: Progress drops its text and
// answers true at each call.
class Quiet : public LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};

// A document of the model's JSON children.
std::shared_ptr<Document> ModelDoc(const std::string& children, std::string* why = nullptr, int* code = nullptr) {
  // The caller gives only the list inside "children"; several nodes may be joined by commas, as
  // the distance test does with "A" and its second body. Cases that break the model object itself,
  // or need "definitions", cannot go through here and call LoadJsonDocument directly.
  auto doc = std::make_shared<Document>();
  Quiet q;
  std::string reason;
  int e = LoadJsonDocument("{\"model\": {\"name\": \"M\", \"children\": [" + children + "]}}", ".", q, *doc, &reason);
  if (why) *why = reason;
  if (code) *code = e;
  // A caller that passes `code` takes the result into its own hands, so a refusal is no failure
  // here. Without it a refused document fails the test at once, with the reason printed.
  EXPECT_TRUE(code || e == PAN_ERR_NONE) << reason;
  // Null stands for a refused document, so tests check the pointer before they follow it to the
  // model.
  return e == PAN_ERR_NONE ? doc : nullptr;
}

// Depth first, with a node tested before its children, so the outermost match wins: the body
// "Cone" is found before its own face, which is also called "Cone". The pointer leads into the
// document's tree and lasts no longer than that tree; null means that no node bears the name.
const Node* Named(const Node& n, const std::string& name) {
  if (n.name == name) return &n;
  for (const auto& c : n.children)
    if (const Node* f = Named(*c, name)) return f;
  return nullptr;
}

// The node itself counts too: the comparison adds 1 or 0 before the children add theirs.
int CountKind(const Node& n, NodeKind k) {
  int c = n.kind == k;
  for (const auto& ch : n.children) c += CountKind(*ch, k);
  return c;
}

// A unit cube as points and triangles (outward), optionally with the
// triangles listed in the JSON text given.
const char* kCubePoints = "[[0,0,0],[1,0,0],[0,1,0],[1,1,0],[0,0,1],[1,0,1],[0,1,1],[1,1,1]]";
// Point i of the cube has x in bit 0, y in bit 1 and z in bit 2 of its number, so point 5 is (1,
// 0, 1). The triangles come in pairs, one pair a side: z = 0, z = 1, y = 0, y = 1, x = 0, x = 1.
// Tests that name triangles by number depend on this order; 0 and 1 are the bottom.
const char* kCubeTriangles =
    "[[0,2,3],[0,3,1],[4,5,7],[4,7,6],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5]]";

// All parts are pasted into the JSON as they stand, so a case can pass broken lists on purpose.
// `extra` follows the triangles directly and must bring its own leading comma.
std::string MeshBody(const std::string& name, const std::string& points, const std::string& triangles,
                     const std::string& extra = "") {
  return "{\"type\": \"body\", \"name\": \"" + name + "\", \"points\": " + points + ", \"triangles\": " + triangles +
         extra + "}";
}

// The tolerance holds for each coordinate by itself, not for the length of the difference.
void ExpectNear(const Vec3& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

// The JSON gives only a box; its faces, edges and vertices must be derived on loading. Later parts
// of the test look up nodes by the cube's id and by its address, then do the same in a copy.
TEST(Model3d, JsonModelBecomesATreeWithDerivedTopology) {
  auto doc = ModelDoc(
      "{\"type\": \"assembly\", \"name\": \"Top\", \"children\": ["
      "  {\"type\": \"part\", \"name\": \"Plate\", \"color\": \"#ff0000\", \"density\": 7.5, \"children\": ["
      "    {\"type\": \"body\", \"name\": \"Cube\", \"box\": [0, 0, 0, 1, 1, 1]}]},"
      "  {\"type\": \"part\", \"name\": \"Empty\"}]}");
  ASSERT_TRUE(doc && doc->model);
  EXPECT_TRUE(doc->hints & PAN_HINT_3DMODEL);
  const Node& root = doc->model->Root();
  EXPECT_EQ(root.kind, NodeKind::Model);
  const Node* cube = Named(root, "Cube");
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube->kind, NodeKind::Body);
  EXPECT_EQ(cube->parent->name, "Plate");
  EXPECT_EQ(cube->parent->color, RGB(255, 0, 0));
  // A box has six faces, twelve edges and eight corners.
  EXPECT_EQ(CountKind(*cube, NodeKind::Face), 6);
  EXPECT_EQ(CountKind(*cube, NodeKind::Edge), 12);
  EXPECT_EQ(CountKind(*cube, NodeKind::Vertex), 8);
  // A square side is two triangles and a straight edge has two ends, so both kinds hold two
  // indices. Vertices are left out because they are single points.
  for (const auto& c : cube->children) {
    if (c->kind != NodeKind::Vertex) {
      EXPECT_EQ(c->indices.size(), 2u) << c->name;
    }
  }
  // Ids and handles both find a node; (0, null) is the root.
  EXPECT_EQ(doc->model->Find(cube->id, nullptr), cube);
  EXPECT_EQ(doc->model->Find(0, cube), cube);
  EXPECT_EQ(doc->model->Find(0, nullptr), &root);
  EXPECT_EQ(doc->model->Find(99999, nullptr), nullptr);
  // The address of a local variable is a handle that belongs to no node. It must give null and not
  // the root, although the id beside it is 0.
  int stack = 0;
  EXPECT_EQ(doc->model->Find(0, &stack), nullptr);
  // The page shows the model from above: its extents and its edges.
  ASSERT_EQ(doc->pages.size(), 1u);
  EXPECT_EQ(doc->pages[0].extents.high.x, 1);
  EXPECT_EQ(doc->pages[0].entities.size(), 12u);
  // The body has no colour of its own, so its edges on the page show that the colour of the part
  // "Plate" is handed down.
  EXPECT_EQ(doc->pages[0].entities[0].color, RGB(255, 0, 0));
  // A copy keeps the ids and gets handles of its own.
  auto copy = doc->model->Clone();
  const Node* twin = copy->Find(cube->id, nullptr);
  ASSERT_TRUE(twin);
  EXPECT_NE(twin, cube);
  EXPECT_EQ(twin->name, "Cube");
  // The original's address means nothing in the copy. Whoever keeps a handle across a copy has to
  // go by the id instead.
  EXPECT_EQ(copy->Find(0, cube), nullptr);
  EXPECT_EQ(copy->NodeCount(), doc->model->NodeCount());
}

// Each case is one body "B" under a different difficulty: triangle order, placement, size of the
// coordinates or an inner shell. Volume and area must come out positive whichever way the
// triangles face.
TEST(Model3d, MassPropertiesOfSolids) {
  struct Case {
    const char* what;
    std::string body;
    // The hollow case shows how shells add up: a cube of side 3 with a unit hole has volume 27 - 1
    // = 26, while both surfaces count for the area, 54 + 6 = 60.
    double volume, area;
    // Worked for the moved box: scaling makes it 2 by 3 by 4, with volume 24, area 2(6 + 8 + 12) =
    // 52 and centre (1, 1.5, 2). The quarter turn takes the centre to (-1.5, 1, 2) and the move to
    // (8.5, 21, 32), so the order is scale, rotate, translate.
    Vec3 centroid;
  } cases[] = {
      {"unit cube", "{\"type\": \"body\", \"name\": \"B\", \"box\": [0,0,0,1,1,1]}", 1, 6, {0.5, 0.5, 0.5}},
      {"mesh cube", MeshBody("B", kCubePoints, kCubeTriangles), 1, 6, {0.5, 0.5, 0.5}},
      {"inside out",
       MeshBody("B", kCubePoints,
                "[[0,3,2],[0,1,3],[4,7,5],[4,6,7],[0,5,1],[0,4,5],[2,7,6],[2,3,7],[0,6,4],[0,2,6],[1,7,3],[1,5,7]]"),
       1, 6, {0.5, 0.5, 0.5}},
      {"some triangles turned",
       MeshBody("B", kCubePoints,
                "[[0,3,2],[0,3,1],[4,5,7],[4,6,7],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5]]"),
       1, 6, {0.5, 0.5, 0.5}},
      {"moved, turned and stretched",
       "{\"type\": \"body\", \"name\": \"B\", \"box\": [0,0,0,1,1,1], "
       "\"transform\": {\"scale\": [2, 3, 4], \"rotateZ\": 90, \"translate\": [10, 20, 30]}}",
       24, 52, {8.5, 21, 32}},
      {"mirrored by its placement",
       "{\"type\": \"body\", \"name\": \"B\", \"box\": [0,0,0,1,1,1], \"transform\": {\"scale\": [-1, 1, 1]}}", 1, 6,
       {-0.5, 0.5, 0.5}},
      {"far from the origin", "{\"type\": \"body\", \"name\": \"B\", \"box\": [1e9,1e9,1e9,1000000001,1000000001,1000000001]}",
       1, 6, {1e9 + 0.5, 1e9 + 0.5, 1e9 + 0.5}},
      {"hollow: an inner shell facing in",
       MeshBody("B",
                "[[0,0,0],[3,0,0],[0,3,0],[3,3,0],[0,0,3],[3,0,3],[0,3,3],[3,3,3],"
                "[1,1,1],[2,1,1],[1,2,1],[2,2,1],[1,1,2],[2,1,2],[1,2,2],[2,2,2]]",
                "[[0,2,3],[0,3,1],[4,5,7],[4,7,6],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5],"
                "[8,11,10],[8,9,11],[12,15,13],[12,14,15],[8,13,9],[8,12,13],[10,15,14],[10,11,15],[8,14,12],"
                "[8,10,14],[9,15,11],[9,13,15]]"),
       26, 60, {1.5, 1.5, 1.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = ModelDoc(c.body);
    ASSERT_TRUE(doc);
    MassProperties m = ComputeMassProperties({Named(doc->model->Root(), "B")});
    EXPECT_NEAR(m.volume, c.volume, 1e-9);
    EXPECT_NEAR(m.area, c.area, 1e-9);
    // No case gives a density, so mass equals volume: the default density is 1.
    EXPECT_NEAR(m.mass, c.volume, 1e-9);
    ExpectNear(m.centroid, c.centroid.x, c.centroid.y, c.centroid.z, 1e-9);
    EXPECT_EQ(m.status & kMassOpen, 0);
  }
}

TEST(Model3d, InertiaAndDensities) {
  auto doc = ModelDoc(
      "{\"type\": \"part\", \"name\": \"P\", \"density\": 2, \"children\": ["
      "  {\"type\": \"body\", \"name\": \"B\", \"box\": [0, 0, 0, 1, 2, 3]}]}");
  ASSERT_TRUE(doc);
  // The density stands on the part, but the body is measured alone. It must still find the 2 of
  // its parent.
  const Node* body = Named(doc->model->Root(), "B");
  MassProperties m = ComputeMassProperties({body});
  EXPECT_NEAR(m.volume, 6, 1e-12);
  EXPECT_NEAR(m.mass, 12, 1e-12);
  EXPECT_NEAR(m.density, 2, 1e-12);
  // A box's moments m(b^2 + c^2)/12 about its centre, smallest first.
  EXPECT_NEAR(m.moments[0], 5, 1e-9);
  // With mass 12 and sides 1, 2 and 3, the moment about z is 12(1 + 4)/12 = 5, about y 12(1 +
  // 9)/12 = 10 and about x 12(4 + 9)/12 = 13. The smallest therefore belongs to the long side.
  EXPECT_NEAR(m.moments[1], 10, 1e-9);
  EXPECT_NEAR(m.moments[2], 13, 1e-9);
  // A principal axis may point either way along its line, so only the size of the component is
  // compared.
  EXPECT_NEAR(std::fabs(m.axes[0].z), 1, 1e-9);
  EXPECT_NEAR(std::fabs(m.axes[2].x), 1, 1e-9);
  EXPECT_NEAR(m.inertia[0][0], 13, 1e-9);
  EXPECT_NEAR(m.inertia[0][1], 0, 1e-9);
  // The caller's density replaces the model's; the part counts as its bodies.
  MassProperties o = ComputeMassProperties({body->parent}, 3);
  EXPECT_NEAR(o.mass, 18, 1e-12);
  EXPECT_NEAR(o.volume, 6, 1e-12);
}

// Faulty meshes still get an answer: a status bit tells what is wrong, and the numbers stay finite
// and not negative. An open surface reports volume 0 but keeps its area.
TEST(Model3d, BadMeshesSayWhatTheyAre) {
  struct Case {
    const char* what;
    std::string body;
    int32_t status;  // bits that must be set
    // The two cubes that share an edge list its ends twice, as points 3 and 7 and again as 8 and
    // 12. By index each cube is closed by itself; only a comparison by position finds four
    // triangles on one edge and so the non-manifold bit.
    double volume, area;
  } cases[] = {
      {"open box (no lid)",
       MeshBody("B", kCubePoints, "[[0,2,3],[0,3,1],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5]]"),
       kMassOpen, 0, 5},
      {"one triangle", MeshBody("B", "[[0,0,0],[1,0,0],[0,1,0]]", "[[0,1,2]]"), kMassOpen, 0, 0.5},
      {"only degenerate triangles", MeshBody("B", "[[0,0,0],[1,0,0],[2,0,0]]", "[[0,0,1],[0,1,2]]"), kMassOpen, 0,
       0},
      {"cube with a repeated corner and a sliver on an edge",
       MeshBody("B", "[[0,0,0],[1,0,0],[0,1,0],[1,1,0],[0,0,1],[1,0,1],[0,1,1],[1,1,1],[0.5,0,0]]",
                "[[0,2,3],[0,3,1],[4,5,7],[4,7,6],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5],"
                "[3,3,5],[0,8,1]]"),
       kMassDegenerate, 1, 6},
      {"two cubes sharing an edge",
       MeshBody("B",
                "[[0,0,0],[1,0,0],[0,1,0],[1,1,0],[0,0,1],[1,0,1],[0,1,1],[1,1,1],"
                "[1,1,0],[2,1,0],[1,2,0],[2,2,0],[1,1,1],[2,1,1],[1,2,1],[2,2,1]]",
                "[[0,2,3],[0,3,1],[4,5,7],[4,7,6],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5],"
                "[8,10,11],[8,11,9],[12,13,15],[12,15,14],[8,9,13],[8,13,12],[10,14,15],[10,15,11],[8,12,14],"
                "[8,14,10],[9,11,15],[9,15,13]]"),
       kMassNonManifold, 2, 12},
      {"a sheet and its back", MeshBody("B", "[[0,0,0],[1,0,0],[0,1,0]]", "[[0,1,2],[0,2,1]]"), kMassOpen, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = ModelDoc(c.body);
    ASSERT_TRUE(doc);
    MassProperties m = ComputeMassProperties({Named(doc->model->Root(), "B")});
    // Only the expected bits are asked for; a case may set others as well.
    EXPECT_EQ(m.status & c.status, c.status) << m.status;
    EXPECT_NEAR(m.volume, c.volume, 1e-12);
    EXPECT_NEAR(m.area, c.area, 1e-12);
    EXPECT_GE(m.volume, 0);
    EXPECT_GE(m.mass, 0);
    // With no volume, and in the degenerate case no area either, a plain division for the centroid
    // or density would give NaN or infinity.
    for (double v : {m.volume, m.mass, m.density, m.centroid.x, m.centroid.y, m.centroid.z, m.moments[0]})
      EXPECT_TRUE(std::isfinite(v));
  }
  // Without a volume the centroid is the area's: the open box's is low.
  auto open = ModelDoc(cases[0].body);
  MassProperties m = ComputeMassProperties({Named(open->model->Root(), "B")});
  // Five sides of area 1 remain: the bottom at height 0 and four walls with their centres at 0.5.
  // The mean height is 4 * 0.5 / 5 = 0.4.
  ExpectNear(m.centroid, 0.5, 0.5, 0.4);
}

TEST(Model3d, BoxesAlongTheAxesAndOriented) {
  auto doc = ModelDoc(
      "{\"type\": \"body\", \"name\": \"B\", \"box\": [0,0,0,4,1,1], \"transform\": {\"rotateZ\": 30}}");
  ASSERT_TRUE(doc);
  const Node* b = Named(doc->model->Root(), "B");
  Box box = WorldBox(*b);
  // Turned by 30 degrees, the corner (0, 1) goes to (-s, c) and gives the lowest x, here -0.5. The
  // far top corner (4, 1) goes to (4c - s, 4s + c) and gives the highest y, about 2.87, while (4,
  // 0) reaches the highest x at 4c.
  double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  EXPECT_NEAR(box.lo.x, -s, 1e-12);
  EXPECT_NEAR(box.hi.x, 4 * c, 1e-12);
  EXPECT_NEAR(box.hi.y, 4 * s + c, 1e-12);
  // The oriented box follows the turned body: its sides are the body's.
  OrientedBox ob = WorldOrientedBox(*b);
  ASSERT_FALSE(ob.empty);
  Vec3 e = ob.high - ob.low;
  double sides[3] = {e.x, e.y, e.z};
  // The order of the box's axes is not part of what is tested, so the sides are sorted before they
  // are compared.
  std::sort(sides, sides + 3);
  EXPECT_NEAR(sides[0], 1, 1e-9);
  EXPECT_NEAR(sides[1], 1, 1e-9);
  EXPECT_NEAR(sides[2], 4, 1e-9);
  EXPECT_NEAR(std::fabs(Dot(ob.axis[0], ob.axis[1])), 0, 1e-12);
  // A face, an edge and a vertex have boxes of their own.
  for (const auto& ch : b->children) EXPECT_FALSE(WorldBox(*ch).Empty());
}

TEST(Model3d, MinimumDistanceBetweenSets) {
  struct Case {
    const char* what;
    std::string second;  // body "B" next to the unit cube "A"
    // Distance is measured between surfaces, not solids. The small cube from 0.25 to 0.75 lies
    // wholly inside the unit cube, yet is 0.25 from its nearest wall; cubes whose surfaces cross
    // are at 0.
    double distance;
    Vec3 a, b;           // nearest points when they are unique
    bool unique;
  } cases[] = {
      {"cubes 3 apart", "{\"type\": \"body\", \"name\": \"B\", \"box\": [4,0,0,5,1,1]}", 3, {}, {}, false},
      {"corner to corner", "{\"type\": \"body\", \"name\": \"B\", \"box\": [4,4,4,5,5,5]}", std::sqrt(27.0),
       {1, 1, 1}, {4, 4, 4}, true},
      {"overlapping", "{\"type\": \"body\", \"name\": \"B\", \"box\": [0.5,0.5,0.5,1.5,1.5,1.5]}", 0, {}, {}, false},
      {"inside (surfaces apart)", "{\"type\": \"body\", \"name\": \"B\", \"box\": [0.25,0.25,0.25,0.75,0.75,0.75]}",
       0.25, {}, {}, false},
      {"a triangle piercing a face",
       MeshBody("B", "[[0.5,0.5,-1],[0.5,0.5,0.5],[0.6,0.5,-1]]", "[[0,1,2]]"), 0, {0.5, 0.5, 0}, {0.5, 0.5, 0},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = ModelDoc("{\"type\": \"body\", \"name\": \"A\", \"box\": [0,0,0,1,1,1]}, " + c.second);
    ASSERT_TRUE(doc);
    Primitives a, b;
    // The numbers 7 and 9 are labels carried by the primitives. They differ so that the checks
    // below notice if the two sides of the result are exchanged.
    CollectPrimitives(*Named(doc->model->Root(), "A"), 7, a);
    CollectPrimitives(*Named(doc->model->Root(), "B"), 9, b);
    DistanceResult r = MinimumDistance(a, b);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.distance, c.distance, 1e-9);
    // The reported points must belong to the reported distance, even where many pairs are equally
    // near and the points themselves cannot be predicted.
    EXPECT_NEAR(std::sqrt(Dist2(r.a, r.b)), r.distance, 1e-12);
    EXPECT_EQ(r.ownerA, 7u);
    EXPECT_EQ(r.ownerB, 9u);
    if (c.unique) {
      ExpectNear(r.a, c.a.x, c.a.y, c.a.z, 1e-9);
      ExpectNear(r.b, c.b.x, c.b.y, c.b.z, 1e-9);
    }
  }
}

// Random triangles: the tree's answer is the all-pairs answer.
TEST(Model3d, MinimumDistanceMatchesAllPairs) {
  // A fixed seed and unsigned arithmetic, which wraps around by definition, give the same numbers
  // on each run, so a failing round can be repeated.
  uint64_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The upper 53 bits fit a double exactly, and dividing by 2^53 gives a value from 0 up to, but
    // not including, 1.
    return double(seed >> 11) / double(1ull << 53);
  };
  for (int round = 0; round < 5; ++round) {
    Primitives a, b;
    for (Primitives* set : {&a, &b}) {
      // Points of the first set stay below x = 1.2, and the second set starts there in round 0 and
      // at 2.4 in round 4. The sets thus range from almost touching to well apart.
      double shift = set == &b ? 1.2 + 0.3 * round : 0;
      for (int i = 0; i < 120; ++i) {
        Vec3 base{rnd() + shift, rnd(), rnd()};
        // The corner count runs through 1, 2 and 3, so points, segments and triangles are mixed
        // and each kind meets each other kind.
        Primitive p{{0, 0, 0}, uint8_t(1 + i % 3), uint32_t(i), nullptr};
        for (int k = 0; k < p.n; ++k) {
          p.v[k] = uint32_t(set->points.size());
          set->points.push_back(base + Vec3{rnd() * 0.2, rnd() * 0.2, rnd() * 0.2});
        }
        set->prims.push_back(p);
      }
    }
    DistanceResult tree = MinimumDistance(a, b);
    double best = HUGE_VAL;
    // These copies keep all points and only their primitive lists are replaced, so the corner
    // indices stay valid for a single pair. The 120 by 120 pairs make 14400 calls a round, each
    // with one primitive on either side.
    Primitives one = a, other = b;
    for (const auto& pa : a.prims) {
      one.prims = {pa};
      for (const auto& pb : b.prims) {
        other.prims = {pb};
        best = std::min(best, MinimumDistance(one, other).distance);
      }
    }
    EXPECT_DOUBLE_EQ(tree.distance, best) << "round " << round;
  }
}

// Two grids of many triangles: a plane and a tilted one above it.
TEST(Model3d, MinimumDistanceOfLargeMeshes) {
  // An n by n grid has (n + 1)^2 points, stored row by row, and two triangles a cell: 2 * 300 *
  // 300 = 180000. The slope raises z along x only.
  auto grid = [](int n, double z0, double slope) {
    Primitives p;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        double x = double(i) / n, y = double(j) / n;
        p.points.push_back({x, y, z0 + slope * x});
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // Corners a and b lie on one row, c and d above them on the next. For n = 300, the first
        // cell of row 1 has a = 301, b = 302, c = 602 and d = 603; both triangles share the
        // diagonal from a to d.
        uint32_t a = uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
        p.prims.push_back({{a, b, d}, 3, 0, nullptr});
        p.prims.push_back({{a, d, c}, 3, 0, nullptr});
      }
    return p;
  };
  Primitives low = grid(300, 0, 0), high = grid(300, 0.5, 0.1);
  ASSERT_EQ(low.prims.size(), 180000u);
  DistanceResult r = MinimumDistance(low, high);
  ASSERT_TRUE(r.found);
  EXPECT_NEAR(r.distance, 0.5, 1e-12);
  // The tilted grid is lowest along x = 0, where it stands 0.5 above the plane. Any y on that line
  // is equally near, so only x is checked.
  EXPECT_NEAR(r.b.x, 0, 1e-12);
}

TEST(Model3d, RayHitsTheNearestTriangle) {
  auto doc = ModelDoc(
      "{\"type\": \"body\", \"name\": \"A\", \"box\": [0,0,0,1,1,1]},"
      "{\"type\": \"body\", \"name\": \"B\", \"box\": [3,0,0,4,1,1]}");
  ASSERT_TRUE(doc);
  Primitives all;
  CollectPrimitives(doc->model->Root(), 0, all);
  RayHit h = CastRay(all, {10, 0.5, 0.25}, {-2, 0, 0});
  ASSERT_TRUE(h.hit);
  // t counts lengths of the direction vector, not units of distance: from x = 10 with steps of -2,
  // three steps reach x = 4, a distance of 6. The hit names the body, not its face.
  EXPECT_NEAR(h.t, 3, 1e-12);
  ExpectNear(h.point, 4, 0.5, 0.25);
  EXPECT_EQ(h.node->name, "B");
  EXPECT_FALSE(CastRay(all, {10, 0.5, 0.25}, {1, 0, 0}).hit);
  EXPECT_FALSE(CastRay(all, {10, 5, 0.25}, {-1, 0, 0}).hit);
  // A direction of zero length points nowhere and must give no hit.
  EXPECT_FALSE(CastRay(all, {10, 0.5, 0.25}, {0, 0, 0}).hit);
}

TEST(Model3d, MalformedModelsAreRefusedWithAReason) {
  const std::string cases[] = {
      "\"model\": []",
      "\"model\": {\"children\": 5}",
      "\"model\": {\"children\": [{\"type\": \"sphere\"}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"box\": [0,0,0,1,1]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0]]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1,3]]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1,-1]]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1.5,2]]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1]]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1,2]]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,\"a\",0],[1,0,0],[0,1,0]], \"triangles\": [[0,1,2]]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"box\": [0,0,0,1,1,1], \"color\": \"red\"}]}",
      "\"model\": {\"children\": [{\"type\": \"part\", \"transform\": [1,0,0]}]}",
      "\"model\": {\"children\": [{\"type\": \"part\", \"density\": -1}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1,2]], "
      "\"vertices\": [7]}]}",
      "\"model\": {\"children\": [{\"type\": \"body\", \"points\": [[0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1,2]], "
      "\"faces\": [[0, 1]]}]}",
  };
  // Each case is a whole "model" member, as some of them break the model object itself. A new
  // document for each keeps one refusal from touching the next, and the reason has to mention the
  // model.
  for (const std::string& c : cases) {
    Document doc;
    Quiet q;
    std::string why;
    EXPECT_EQ(LoadJsonDocument("{" + c + "}", ".", q, doc, &why), PAN_ERR_BADFORMAT) << c;
    EXPECT_NE(why.find("model"), std::string::npos) << c << ": " << why;
  }
}

TEST(Model3d, BodiesMayNameTheirOwnFacesEdgesAndVertices) {
  auto doc = ModelDoc(MeshBody("B", kCubePoints, kCubeTriangles,
                               ", \"faces\": [{\"name\": \"Bottom\", \"triangles\": [0, 1]}, [2, 3]],"
                               " \"edges\": [{\"name\": \"Rim\", \"points\": [0, 1, 3, 2, 0]}], \"vertices\": [7]"));
  ASSERT_TRUE(doc);
  const Node* b = Named(doc->model->Root(), "B");
  // Two faces, one edge and one vertex, in that order: the lists given in the JSON replace the 26
  // children that would otherwise be derived for a cube.
  ASSERT_EQ(b->children.size(), 4u);
  EXPECT_EQ(b->children[0]->name, "Bottom");
  // A face listed without a name is called by its place in the list, counted from 1.
  EXPECT_EQ(b->children[1]->name, "Face 2");
  EXPECT_EQ(b->children[2]->kind, NodeKind::Edge);
  EXPECT_EQ(b->children[3]->indices, std::vector<uint32_t>{7});
  MassProperties m = ComputeMassProperties({Named(doc->model->Root(), "Bottom")});
  EXPECT_NEAR(m.area, 1, 1e-12);
  // One side taken alone is a surface with a border, so it is open although the body around it is
  // closed.
  EXPECT_TRUE(m.status & kMassOpen);
  ExpectNear(m.centroid, 0.5, 0.5, 0);
  Box rim = WorldBox(*b->children[2]);
  ExpectNear(rim.hi, 1, 1, 0);
}

namespace {

// The name must exist in the model, since the result of Named is passed on without a check.
double Volume(const Document& doc, const char* name) {
  return ComputeMassProperties({Named(doc.model->Root(), name)}).volume;
}

std::vector<std::string> ChildNames(const Node& n) {
  std::vector<std::string> names;
  for (const auto& c : n.children) names.push_back(c->name);
  return names;
}

}  // namespace

TEST(Model3d, PrimitivesKeepTheirAnalyticFacesAndEdges) {
  auto doc = ModelDoc(
      R"({"type": "body", "name": "Cyl", "cylinder": {"base": [0, 0, 0], "radius": 1, "height": 2}},
         {"type": "body", "name": "Cone", "cone": {"base": [5, 0, 0], "radius": 1, "height": 3}},
         {"type": "body", "name": "Frustum", "cone": {"base": [9, 0, 0], "radius": 2, "topRadius": 1, "height": 1}},
         {"name": "Ball", "sphere": {"center": [0, 9, 0], "radius": 2}})");
  ASSERT_TRUE(doc);
  const Node& root = doc->model->Root();
  using V = std::vector<std::string>;
  // The curved side is one face in spite of its many triangles, and no seam is listed among the
  // edges. A cone without "topRadius" ends in an apex, where the frustum has a second plane and
  // circle.
  EXPECT_EQ(ChildNames(*Named(root, "Cyl")), (V{"Cylinder", "Plane", "Plane", "Circle", "Circle"}));
  EXPECT_EQ(ChildNames(*Named(root, "Cone")), (V{"Cone", "Plane", "Circle", "Apex"}));
  EXPECT_EQ(ChildNames(*Named(root, "Frustum")), (V{"Cone", "Plane", "Plane", "Circle", "Circle"}));
  EXPECT_EQ(ChildNames(*Named(root, "Ball")), (V{"Sphere"}));
  EXPECT_EQ(Named(root, "Ball")->kind, NodeKind::Body);
  // Closed, outward meshes: volumes within the faceting of 48 segments.
  const double pi = 3.14159265358979323846;
  // A regular polygon of 48 sides inscribed in a circle covers sin(x)/x of it with x = 2 pi / 48,
  // about 0.997, which leaves these volumes some 0.3 percent short. The ball is faceted in two
  // directions and is allowed 2 percent.
  EXPECT_NEAR(Volume(*doc, "Cyl"), pi * 2, pi * 2 * 0.005);
  EXPECT_NEAR(Volume(*doc, "Cone"), pi, pi * 0.005);
  EXPECT_NEAR(Volume(*doc, "Frustum"), pi / 3 * (4 + 2 + 1), pi * 7 / 3 * 0.005);
  EXPECT_NEAR(Volume(*doc, "Ball"), 4 * pi * 8 / 3, 4 * pi * 8 / 3 * 0.02);
  EXPECT_EQ(ComputeMassProperties({Named(root, "Ball")}).status & kMassOpen, 0);
  // The cone's apex is its tip; its rim a closed circle of radius 1.
  const Node* cone = Named(root, "Cone");
  const Node* apex = Named(*cone, "Apex");
  ExpectNear(cone->mesh->points[apex->indices[0]], 5, 0, 3);
  const Node* rim = Named(*cone, "Circle");
  // A closed edge repeats its first point index at the end.
  EXPECT_EQ(rim->indices.front(), rim->indices.back());
}

TEST(Model3d, MalformedPrimitivesAndNestingAreRefused) {
  std::string deep = "{\"name\": \"x\", \"sphere\": {\"center\": [0, 0, 0], \"radius\": 1}}";
  // Each turn wraps the text in another assembly, 300 levels around one sphere that is valid by
  // itself, so the depth is the only thing to refuse.
  for (int i = 0; i < 300; ++i) deep = "{\"type\": \"assembly\", \"children\": [" + deep + "]}";
  const std::pair<std::string, const char*> cases[] = {
      {MeshBody("B", kCubePoints, "[[0, 1, 8]]"), "triangle 0"},
      {R"({"name": "C", "cylinder": {"base": [0, 0, 0], "radius": 0, "height": 1}})", "radius"},
      {R"({"name": "C", "cone": {"base": [0, 0], "radius": 1}})", "height"},
      {R"({"name": "C", "cone": {"base": [0, 0], "radius": 1, "height": 1, "topRadius": -1}})", "topRadius"},
      {R"({"name": "S", "sphere": {"radius": 1}})", "center"},
      {R"({"instance": "Nowhere"})", "no definition"},
  };
  // Nesting that would exhaust the stack is refused (by the JSON reader or
  // the model's own limit).
  {
    std::string why;
    int code = 0;
    EXPECT_FALSE(ModelDoc(deep, &why, &code));
    EXPECT_EQ(code, PAN_ERR_BADFORMAT);
    EXPECT_FALSE(why.empty());
  }
  // Definitions that reach themselves, directly or through another.
  const char* cycles[] = {
      R"("definitions": {"A": {"type": "part", "children": [{"instance": "A"}]}}, "children": [{"instance": "A"}])",
      R"("definitions": {"A": {"type": "assembly", "children": [{"instance": "B"}]},
                         "B": {"type": "part", "children": [{"instance": "A"}]}}, "children": [{"instance": "B"}])",
  };
  // These texts need "definitions" beside "children", which ModelDoc has no place for. Expanding
  // such an instance would never end, so the cycle has to be found while loading.
  for (const char* c : cycles) {
    Document doc;
    Quiet q;
    std::string why;
    EXPECT_EQ(LoadJsonDocument(std::string("{\"model\": {") + c + "}}", ".", q, doc, &why), PAN_ERR_BADFORMAT);
    EXPECT_NE(why.find("contains itself"), std::string::npos) << why;
  }
  for (const auto& [body, words] : cases) {
    std::string why;
    int code = 0;
    EXPECT_FALSE(ModelDoc(body, &why, &code)) << words;
    EXPECT_EQ(code, PAN_ERR_BADFORMAT) << words;
    // rfind from position 0 can match only at the start, so this asks that the reason begins with
    // the prefix, not merely that it contains it.
    EXPECT_EQ(why.rfind("model: ", 0), 0u) << why;
    EXPECT_NE(why.find(words), std::string::npos) << words << ": " << why;
  }
}

TEST(Model3d, InstancesShareTheirDefinitionsMeshes) {
  Document doc;
  Quiet q;
  std::string why;
  const char* text = R"({"model": {"name": "Bolted",
    "definitions": {"Bolt": {"type": "part", "children": [
        {"name": "Shank", "cylinder": {"base": [0, 0, 0], "radius": 1, "height": 10}},
        {"name": "Head", "box": [-2, -2, 10, 2, 2, 12]}]}},
    "children": [
      {"instance": "Bolt", "name": "Bolt 1", "transform": {"translate": [10, 0, 0]}},
      {"instance": "Bolt", "name": "Bolt 2", "color": "#ff0000", "transform": {"translate": [20, 0, 0]}},
      {"type": "part", "name": "Plate", "children": [{"name": "P", "box": [0, -5, -1, 30, 5, 0]}]}]}})";
  ASSERT_EQ(LoadJsonDocument(text, ".", q, doc, &why), PAN_ERR_NONE) << why;
  const Node& root = doc.model->Root();
  const Node* b1 = Named(root, "Bolt 1");
  const Node* b2 = Named(root, "Bolt 2");
  ASSERT_TRUE(b1 && b2);
  EXPECT_EQ(b1->kind, NodeKind::Part);
  ASSERT_EQ(b1->children.size(), 2u);
  ASSERT_EQ(b2->children.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // The pointers are compared, not the contents: both instances use one mesh in memory, while
    // each has nodes with ids of their own.
    EXPECT_EQ(b1->children[i]->mesh, b2->children[i]->mesh);
    EXPECT_NE(b1->children[i]->id, b2->children[i]->id);
  }
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is the "#ff0000" of the JSON. It is given
  // on the instance, not in the definition.
  EXPECT_EQ(b2->color, COLORREF(0x0000FF));
  // Each instance is placed by its own transform.
  Box box1 = WorldBox(*b1), box2 = WorldBox(*b2);
  // The head is the widest piece, from -2 to 2, so the boxes begin at x = 8 and x = 18.
  EXPECT_NEAR(box2.lo.x - box1.lo.x, 10, 1e-9);
  EXPECT_NEAR(box1.hi.z, 12, 1e-9);
}

// Smooth corners take the mean of the normals within the crease at their
// point, of their own node only; copies of a triangle count once each.
TEST(Model3d, SmoothCornerNormals) {
  using model3d::Vec3;
  model3d::Model m;
  const model3d::Node* a = &m.Add(m.Root(), model3d::NodeKind::Part, "a");
  const model3d::Node* b = &m.Add(m.Root(), model3d::NodeKind::Part, "b");
  const double t = std::tan(20 * M_PI / 180);  // the second triangle bends 20 degrees
  model3d::Primitives p;
  // Point 3 lies 1/sqrt(2) from the line through points 1 and 2. Raising it by tan(20
  // degrees)/sqrt(2) therefore tilts the second triangle by exactly 20 degrees.
  p.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, t / std::sqrt(2.0)}, {0, 0, 1}};
  p.prims = {
      {{0, 1, 2}, 3, 0, a},  // flat: +z, three copies
      {{0, 1, 2}, 3, 0, a},
      {{0, 1, 2}, 3, 0, a},
      {{1, 3, 2}, 3, 0, a},  // across the edge from 1 to 2, 20 degrees off
      {{0, 2, 4}, 3, 0, a},  // upright at point 0 and 2: +x, beyond the crease
      {{1, 3, 2}, 3, 0, b},  // the bent one in another node
      {{1, 3, 2}, 3, 0, a},  // the bent one, not smooth
  };
  // One flag for each primitive, in the same order.
  const std::vector<bool> smooth = {true, true, true, true, true, true, false};
  // The crease is passed as a cosine: at 30 degrees it joins the triangles bent by 20 and parts
  // those that meet at 90.
  auto normals = model3d::CornerNormals(p, smooth, std::cos(30 * M_PI / 180));
  ASSERT_EQ(normals.size(), p.prims.size());
  const Vec3 up{0, 0, 1}, side{1, 0, 0};
  const Vec3 bent{-std::sin(20 * M_PI / 180) / std::sqrt(2.0), -std::sin(20 * M_PI / 180) / std::sqrt(2.0),
                  std::cos(20 * M_PI / 180)};
  auto unit = [](Vec3 v) { return v * (1 / model3d::Length(v)); };
  auto expectNear = [](const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-12) << what;
    EXPECT_NEAR(got.y, want.y, 1e-12) << what;
    EXPECT_NEAR(got.z, want.z, 1e-12) << what;
  };
  expectNear(model3d::TriangleNormal(p, p.prims[3]), bent, "the bent triangle's own");
  // The last primitive is a second bent triangle at the same points and in the same node, but it
  // is not smooth and adds nothing; otherwise the sum would hold `bent` twice.
  const Vec3 edge = unit(up * 3 + bent);  // three flat copies and the bent one
  for (int copy = 0; copy < 3; ++copy) {
    expectNear(normals[copy][0], up, "flat at 0: the upright one is beyond the crease");
    expectNear(normals[copy][1], edge, "flat at 1");
    expectNear(normals[copy][2], edge, "flat at 2");
  }
  expectNear(normals[3][0], edge, "bent at 1");
  expectNear(normals[3][1], bent, "bent at 3: alone there in its node");
  expectNear(normals[4][0], side, "upright at 0");
  expectNear(normals[4][1], side, "upright at 2");
  // Its points are shared with triangles of node `a`, yet their normals must not be mixed in.
  expectNear(normals[5][0], bent, "the other node's triangle is alone at its points");
  for (int k = 0; k < 3; ++k) expectNear(normals[6][size_t(k)], bent, "not smooth: its own normal");
}
