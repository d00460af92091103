// Entity and 3D model messages of the engine window over a document's model.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ctlbase/model3d.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panquery.h"
#include "fixture.h"
#include "viewcore/collision3d.h"
#include "viewcore/pangeometry.h"

using namespace ctlbase;

namespace {

// Two parts, a unit cube and one 3 further along x.
const char* kTwoCubes = R"({"model": {"children": [
  {"type": "part", "name": "Left", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "Right", "children": [{"type": "body", "name": "B", "box": [4, 0, 0, 5, 1, 1]}]}]}})";

// Base for the tests below, including MassRequestTest. It adds a lookup by node name, so a test
// can name a node as its JSON does and get the reference that the entity messages take.
class ModelQueryTest : public EngineTest {
 protected:
  // The reference of the node named so in the window's document.
  PAN_EntityRef Find(const std::string& name, const boost::any& from = PAN_EntityRef(0, nullptr)) {
    // Lists the whole subtree under `from` and compares names one by one, so with equal names the
    // first in list order wins. The default reference, identifier 0 with a null handle, stands for
    // the root of the model.
    PAN_CtlEntityList list;
    list.entity = from;
    list.dwFlags = PAN_ENTITYLIST_SUBTREE;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
    for (const auto& a : list.result) {
      auto ref = boost::any_cast<PAN_EntityRef>(a);
      // The second half of a reference is a plain pointer to the model's node. It is read directly
      // here and in several tests, which works only while that model is the one loaded in the
      // window.
      auto* node = static_cast<const model3d::Node*>(ref.second);
      if (node->name == name) return ref;
    }
    // A missing name is recorded as a failure but does not end the test. The empty reference
    // returned then equals the root reference, so later requests would silently answer for the
    // whole model; look at this failure first when several appear together.
    ADD_FAILURE() << name;
    return {};
  }
};

}  // namespace

TEST_F(ModelQueryTest, TreeQueries) {
  ASSERT_EQ(Open(Json(kTwoCubes)), PAN_ERR_NONE);
  PAN_CtlEntityList top;
  top.entity = PAN_EntityRef(0, nullptr);
  // Without the subtree flag the list holds direct children only, here the two parts and not their
  // bodies. The message returns the same count as the size of the result.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &top), 2);
  ASSERT_EQ(top.result.size(), 2u);
  PAN_EntityRef left = boost::any_cast<PAN_EntityRef>(top.result[0]);
  EXPECT_NE(left.first, 0u);
  EXPECT_NE(left.second, nullptr);

  // Kinds and child counts; an id alone or a handle alone names the node.
  PAN_EntityRef a = Find("A");
  // The three forms are the full reference, the identifier with a null handle, and the handle with
  // identifier 0. The last is also a pair with a non-const pointer, a different type:
  // boost::any_cast matches types exactly, so the request has to accept both pair types.
  for (boost::any ref : {boost::any(a), boost::any(PAN_EntityRef(a.first, nullptr)),
                         boost::any(std::pair<unsigned long, void*>(0, const_cast<void*>(a.second)))}) {
    PAN_CtlEntityInfo info;
    info.entity = ref;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_KIND, &info);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    EXPECT_EQ(info.nKind, int32_t(model3d::NodeKind::Body));
    // A box body has its faces, edges and vertices as direct children: 6 + 12 + 8 = 26.
    EXPECT_EQ(info.nChildren, 26);
  }
  // Kind filter and subtree.
  PAN_CtlEntityList faces;
  faces.entity = a;
  faces.nParam = int32_t(model3d::NodeKind::Face);
  // `nParam` keeps one kind of node. The 26 children of the cube shrink to its 6 faces; left at
  // its default, as in the first list above, the parameter filters nothing.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &faces), 6);
  PAN_CtlEntityList all;
  all.entity = PAN_EntityRef(0, nullptr);
  all.dwFlags = PAN_ENTITYLIST_SUBTREE;
  all.nParam = int32_t(model3d::NodeKind::Vertex);
  // With the subtree flag the filter reaches through parts and bodies from the root: 2 cubes with
  // 8 corners each give 16.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &all), 16);
  // An entity without children: an empty list.
  PAN_CtlEntityList none;
  none.entity = all.result[0];
  // A leftover entry is put in first, so an empty result afterwards shows that the request clears
  // the list and does not append to it.
  none.result.push_back(boost::any(1));
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &none), 0);
  EXPECT_TRUE(none.result.empty());

  // Related entities.
  struct Case {
    // One row is a relation asked of body A, with the name it needs if it is a lookup by name. A
    // is the sole child of Left, so it has neither a next nor a previous sibling.
    int32_t param;
    const void* p;
    const char* expect;  // null: none
  } cases[] = {
      {PAN_RELATED_PARENT, nullptr, "Left"},       {PAN_RELATED_FIRSTCHILD, nullptr, "Face 1"},
      {PAN_RELATED_NEXT, nullptr, nullptr},        {PAN_RELATED_PREVIOUS, nullptr, nullptr},
      {PAN_RELATED_PART, nullptr, "Left"},         {PAN_RELATED_CHILDNAMED, "Edge 3", "Edge 3"},
      {PAN_RELATED_CHILDNAMED, "Nothing", nullptr}, {PAN_RELATED_CHILDNAMED, nullptr, nullptr},
      {99, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    PAN_CtlRelatedEntity r;
    r.entity = a;
    r.nParam = c.param;
    r.pParam = c.p;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RELATED, &r);
    // Having no such relative is not an error. The missing sibling, the unknown name, the null
    // name and even the unknown relation 99 report PAN_ERR_NONE and leave the result empty, so a
    // caller must test the result and not the error code.
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    if (!c.expect) {
      EXPECT_TRUE(r.result.empty()) << c.param;
      continue;
    }
    ASSERT_FALSE(r.result.empty()) << c.param;
    auto ref = boost::any_cast<PAN_EntityRef>(r.result);
    EXPECT_EQ(static_cast<const model3d::Node*>(ref.second)->name, c.expect);
  }
  // The parts are siblings under the root, so Left has a next one. The comparison covers both
  // halves of the reference, identifier and handle.
  PAN_CtlRelatedEntity next;
  next.entity = Find("Left");
  next.nParam = PAN_RELATED_NEXT;
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RELATED, &next);
  EXPECT_EQ(boost::any_cast<PAN_EntityRef>(next.result), Find("Right"));
  PAN_CtlRelatedEntity body;
  // The first vertex of the whole model belongs to the first cube, so climbing from it to its body
  // must end at A, with the part above left out.
  body.entity = all.result[0];
  body.nParam = PAN_RELATED_BODY;
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RELATED, &body);
  EXPECT_EQ(boost::any_cast<PAN_EntityRef>(body.result), a);
}

TEST_F(ModelQueryTest, BadRequests) {
  PAN_CtlEntityList list;
  list.entity = PAN_EntityRef(0, nullptr);
  // This must come before the first Open: without a document even the root reference is answered
  // with PAN_ERR_NODOCUMENT.
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NODOCUMENT);
  // A 2D document has no model.
  ASSERT_EQ(Open(DocumentBuilder().AddPage(10, 10).AddLine(1, 2, 3, 4).Build()), PAN_ERR_NONE);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_UNSUPPORTED);
  // Its entities have boxes all the same.
  CVecEntityBBoxRange box(PAN_EntityRef(1, nullptr));
  // The request travels as an untyped message parameter, so it is cast to the base class first;
  // the receiver gets a base pointer whatever the derived box type is. Entity 1 is the line from
  // (1, 2) to (3, 4), hence low x 1 and high y 4.
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&box));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(box.range.low.x, 1);
  EXPECT_EQ(box.range.high.y, 4);

  ASSERT_EQ(Open(Json(kTwoCubes)), PAN_ERR_NONE);
  // The order of these two matters little, but the codes differ: a null structure is a bad
  // parameter, while an unknown sub-request with a valid structure is unsupported, the same code
  // the 2D document got for its missing model.
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  Send(PAN_CTLM_GETENTITYINFO, 77, &list);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_UNSUPPORTED);
  // Not an entity reference; an unknown identifier and handle.
  int local = 0;
  // An empty value and a string are the wrong type, which is a bad parameter. The loop after this
  // one passes references of the right type that match no node, and those give
  // PAN_ERR_NOTAVAILABLE.
  for (boost::any bad : {boost::any(), boost::any(std::string("A"))}) {
    list.entity = bad;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  }
  for (boost::any unknown : {boost::any(PAN_EntityRef(5000, nullptr)), boost::any(PAN_EntityRef(0, &local))}) {
    list.entity = unknown;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
    PAN_CtlMassProperties m;
    // Mass properties take a set of entities, and one unknown member makes the request fail with
    // the same code as the list.
    m.entities = {unknown};
    Send(PAN_CTLM_GETMASSPROPERTIES, 0, &m);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  }
  // Both sets are empty, so there is no pair to measure. `nMode` carries the mode in and the
  // outcome out, and here it comes back holding the error code.
  PAN_CtlMinimumDistance d;
  Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &d);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  EXPECT_EQ(d.nMode, PAN_ERR_BADPARAM);
}

TEST_F(ModelQueryTest, MeasuresOfTheCubes) {
  ASSERT_EQ(Open(Json(kTwoCubes)), PAN_ERR_NONE);
  PAN_EntityRef a = Find("A"), right = Find("Right");

  PAN_CtlMassProperties m;
  m.entities = {a};
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &m);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_NEAR(m.dVolume, 1, 1e-12);
  EXPECT_NEAR(m.dArea, 6, 1e-12);
  EXPECT_NEAR(m.dMass, 1, 1e-12);
  EXPECT_NEAR(m.centroid.x, 0.5, 1e-12);
  EXPECT_NEAR(m.centroid.y, 0.5, 1e-12);
  EXPECT_NEAR(m.centroid.z, 0.5, 1e-12);
  // The tensor is taken about the centroid: m (a² + b²) / 12 = 1 · (1 + 1) / 12 = 1/6. About the
  // origin it would be 1/6 + 0.5² + 0.5² = 2/3.
  EXPECT_NEAR(m.inertia[2][2], 1.0 / 6, 1e-12);
  EXPECT_EQ(m.nStatus, 0);
  // No entities: the whole model; a density of the caller's.
  PAN_CtlMassProperties whole;
  // Density 2 applies to both cubes: volume 1 + 1 = 2, mass 2 · 2 = 4. Their equal masses put the
  // centroid midway, at x = (0.5 + 4.5) / 2 = 2.5.
  whole.dParam1 = 2;
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &whole);
  EXPECT_NEAR(whole.dVolume, 2, 1e-12);
  EXPECT_NEAR(whole.dMass, 4, 1e-12);
  EXPECT_NEAR(whole.centroid.x, 2.5, 1e-12);

  PAN_CtlMinimumDistance d;
  // The number beside each entity is a tag of the caller's. It comes back with the nearest entity,
  // which tells which member of a set was the closest one.
  d.first = {{a, 11}};
  d.second = {{Find("A"), 12}, {right, 13}};
  // A leftover value must be replaced by the outcome, 0 for success.
  d.nMode = 99;
  Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &d);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(d.nMode, 0);
  EXPECT_NEAR(d.dDistance, 0, 1e-12) << "A touches itself";
  // Right is a part and is measured by the body inside it: from x = 1 to x = 4 is 3. Only x of the
  // two points is checked, since the facing sides are parallel and many pairs of points are
  // equally near.
  d.second = {{right, 13}};
  Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &d);
  EXPECT_NEAR(d.dDistance, 3, 1e-9);
  EXPECT_EQ(d.nearestFirst.nValue, 11);
  EXPECT_EQ(d.nearestSecond.nValue, 13);
  EXPECT_EQ(boost::any_cast<PAN_EntityRef>(d.nearestSecond.entity), right);
  EXPECT_NEAR(d.pointFirst.x, 1, 1e-12);
  EXPECT_NEAR(d.pointSecond.x, 4, 1e-12);

  // As surfaces a cube inside another is apart; as solids they touch.
  auto nested = Json(R"({"model": {"children": [{"type": "body", "name": "Outer", "box": [0, 0, 0, 10, 10, 10]},
    {"type": "body", "name": "Inner", "box": [2, 3, 4, 5, 6, 7]},
    {"type": "body", "name": "Sheet", "points": [[20,0,0],[21,0,0],[20,1,0]], "triangles": [[0,1,2]]}]}})");
  ASSERT_EQ(Open(nested), PAN_ERR_NONE);
  PAN_CtlMinimumDistance solid;
  solid.first = {{Find("Inner"), 1}};
  solid.second = {{Find("Sheet"), 2}, {Find("Outer"), 3}};
  Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &solid);
  // Inner spans x 2 to 5, y 3 to 6 and z 4 to 7 in a box from 0 to 10. Its smallest gap to a wall
  // is 2, at x = 0; the sheet is at least 15 away along x. So Outer decides the distance although
  // Inner touches nothing.
  EXPECT_NEAR(solid.dDistance, 2, 1e-12);
  // In this mode a body within a closed one counts as touching it. The distance is 0 and the two
  // points coincide, with Outer, tag 3, as the partner.
  solid.nMode = PAN_DISTANCE_SOLIDS;
  Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &solid);
  EXPECT_EQ(solid.nMode, 0);
  EXPECT_EQ(solid.dDistance, 0);
  EXPECT_EQ(solid.nearestSecond.nValue, 3);
  EXPECT_EQ(solid.pointFirst.x, solid.pointSecond.x);
  // The sets the other way round; an open sheet holds nothing inside.
  std::swap(solid.first, solid.second);
  // The previous answer overwrote `nMode` with 0, so the mode has to be set again before the
  // structure is reused; otherwise the request would measure surfaces and give 2.
  solid.nMode = PAN_DISTANCE_SOLIDS;
  Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &solid);
  EXPECT_EQ(solid.dDistance, 0);
  EXPECT_EQ(solid.nearestFirst.nValue, 3);
  // The sheet alone encloses no volume, so solid mode falls back on its real distance to Inner:
  // from (20, 1, 0) to (5, 3, 4), √(225 + 4 + 16) ≈ 15.65.
  solid.first = {{Find("Sheet"), 2}};
  solid.nMode = PAN_DISTANCE_SOLIDS;
  Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &solid);
  EXPECT_GT(solid.dDistance, 10);
  ASSERT_EQ(Open(Json(kTwoCubes)), PAN_ERR_NONE);
  // The references found earlier belong to a model that has since been replaced, so both are
  // looked up again after opening the document.
  a = Find("A");
  right = Find("Right");

  // Boxes along the axes and oriented.
  CVecEntityBBoxRange box(right);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&box));
  EXPECT_EQ(box.range.low.x, 4);
  EXPECT_EQ(box.range.high.x, 5);
  CVecEntityBBoxOrientedRange ob(right, 2);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&ob));
  // An oriented box gives its extent along its own axes. For an unturned cube these fall on the
  // model's axes, so the side is 1 and the x axis is (1, 0, 0).
  EXPECT_NEAR(ob.range.high.x - ob.range.low.x, 1, 1e-12);
  EXPECT_NEAR(ob.range.xAxis.x, 1, 1e-12);

  // Measures and points of a face, an edge and a vertex.
  PAN_CtlEntityList faces;
  faces.entity = a;
  faces.dwFlags = PAN_ENTITYLIST_SUBTREE;
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &faces);
  // Counters indexed by the numeric value of the node kind; the kinds found below A must stay
  // under 8, or the array has to grow.
  int seen[8] = {};
  for (const auto& item : faces.result) {
    auto ref = boost::any_cast<PAN_EntityRef>(item);
    auto kind = static_cast<const model3d::Node*>(ref.second)->kind;
    PAN_CtlEntityMeasure me;
    me.entity = ref;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_MEASURE, &me);
    PAN_CtlEntityPoints pts;
    pts.entity = ref;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_POINTS, &pts);
    ++seen[int(kind)];
    if (kind == model3d::NodeKind::Face) {
      EXPECT_NEAR(me.dArea, 1, 1e-12);
      // For a face, point 0 is the centroid and point 1 is the normal, a direction kept in the
      // same array and not a position.
      EXPECT_EQ(pts.nValue, 3);
      // For a unit vector the absolute components add up to 1 only if it lies along an axis: (0,
      // -1, 0) gives 1, while (0.6, 0.8, 0) gives 1.4.
      double n = std::fabs(pts.points[1].x) + std::fabs(pts.points[1].y) + std::fabs(pts.points[1].z);
      EXPECT_NEAR(n, 1, 1e-12) << "a unit normal along an axis";
      // The centroid lies on the face, half way across it.
      double c[3] = {pts.points[0].x, pts.points[0].y, pts.points[0].z};
      int halves = 0;
      // The face at x = 0 has its centroid at (0, 0.5, 0.5): two coordinates are one half and the
      // third is 0 or 1. Counting the halves avoids depending on the order of the faces.
      for (double v : c) halves += std::fabs(v - 0.5) < 1e-12;
      EXPECT_EQ(halves, 2);
    } else if (kind == model3d::NodeKind::Edge) {
      EXPECT_NEAR(me.dLength, 1, 1e-12);
      // For an edge, points 0 and 1 are its ends and point 2 is the middle between them.
      EXPECT_EQ(pts.nValue, 3);
      EXPECT_NEAR(std::hypot(pts.points[1].x - pts.points[0].x, pts.points[1].y - pts.points[0].y,
                             pts.points[1].z - pts.points[0].z), 1, 1e-12);
      EXPECT_NEAR(pts.points[2].x, (pts.points[0].x + pts.points[1].x) / 2, 1e-12);
    } else {
      // What is neither face nor edge is taken to be a vertex. This holds because the subtree list
      // leaves out the entity asked about, so the body A itself does not come by here.
      EXPECT_EQ(pts.nValue, 1);
      EXPECT_TRUE(pts.points[0].x == 0 || pts.points[0].x == 1);
    }
  }
  EXPECT_EQ(seen[int(model3d::NodeKind::Face)], 6);
  EXPECT_EQ(seen[int(model3d::NodeKind::Edge)], 12);
  EXPECT_EQ(seen[int(model3d::NodeKind::Vertex)], 8);
}

TEST_F(ModelQueryTest, RayHitsAndNearestPoints) {
  ASSERT_EQ(Open(Json(kTwoCubes)), PAN_ERR_NONE);
  PAN_CtlRayHit ray;
  // The ray starts in the gap between the cubes and runs towards the second. No entity is set,
  // which for this request means the whole model, whereas the list request rejects an empty
  // entity. From x = 2.5 to x = 4 gives t = 1.5, a length because the direction has length 1.
  ray.origin = {2.5, 0.25, 0.75};
  ray.direction = {1, 0, 0};
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RAYHIT, &ray), 1);
  ASSERT_FALSE(ray.result.empty());
  // The hit names the face and not the body; the body is reached through the face's parent.
  auto face = static_cast<const model3d::Node*>(boost::any_cast<PAN_EntityRef>(ray.result).second);
  EXPECT_EQ(face->kind, model3d::NodeKind::Face);
  EXPECT_EQ(face->parent->name, "B");
  EXPECT_NEAR(ray.dT, 1.5, 1e-12);
  EXPECT_NEAR(ray.point.x, 4, 1e-12);
  // The face hit is the one at x = 4.
  CVecEntityBBoxRange box(boost::any_cast<PAN_EntityRef>(ray.result));
  // The box of a flat face has no thickness across it, so low and high x are both 4. The far side
  // of the same cube would give 5 twice.
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&box));
  EXPECT_EQ(box.range.low.x, 4);
  EXPECT_EQ(box.range.high.x, 4);
  // Only within the entity asked about; a ray away from everything.
  ray.entity = Find("A");
  // Cube A spans x 0 to 1, behind the start of the ray, so restricting the search to it finds
  // nothing. The result of the previous hit must be emptied as well.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RAYHIT, &ray), 0);
  EXPECT_TRUE(ray.result.empty());

  PAN_CtlNearestPoint near;
  near.entity = Find("B");
  // The point is straight above the cube's top at z = 1, so the nearest point is (4.5, 0.5, 1) at
  // distance 3 - 1 = 2.
  near.point = {4.5, 0.5, 3};
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_NEAREST, &near);
  EXPECT_NEAR(near.dDistance, 2, 1e-12);
  EXPECT_NEAR(near.nearest.z, 1, 1e-12);
  // A coordinate that is not a number has no nearest point; the request is refused instead of
  // returning a distance that compares false with everything.
  near.point = {NAN, 0, 0};
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_NEAREST, &near);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

// A cube with a missing lid, a repeated triangle, a pair back to back, a
// turned triangle and a corner given twice a hair apart.
TEST_F(ModelQueryTest, HealingMendsTheWindowsOwnModel) {
  // Corner n lies at x + 2y + 4z = n, and point 8 doubles corner 7. No triangle joins just corners
  // 4 to 7, so the lid is open. [1,5,7] runs against its neighbours, where [1,7,5] would fit. The
  // last row is surplus: a copy of [0,2,3], then [0,2,6] and [0,6,2] over a side that already has
  // its triangle.
  const char* broken = R"({"model": {"children": [{"type": "body", "name": "A",
    "points": [[0,0,0],[1,0,0],[0,1,0],[1,1,0],[0,0,1],[1,0,1],[0,1,1],[1,1,1],[1,1,1.0000000000001]],
    "triangles": [[0,2,3],[0,3,1],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,8],[1,5,7],
                  [0,2,3],[0,2,6],[0,6,2]]}]}})";
  auto doc = Json(broken);
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  PAN_CtlRect r{0, 0, 100, 100};
  HWND other = PAN_CreateControl(nullptr, 2, &r, nullptr, nullptr);
  // The second window loads the same document under its in-memory name, and does so before the
  // healing, for the comparison at the end. SendMessageA returns once the message has been
  // handled, so the temporary string lives long enough.
  SendMessageA(other, PAN_CTLM_SETFILE, 0xFFFF, LPARAM(("mem:" + std::to_string(counter)).c_str()));

  PAN_CtlMassProperties before;
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &before);
  // An open mesh encloses nothing. The volume is reported as 0 with the open bit set, not as a
  // partial sum over the triangles.
  EXPECT_TRUE(before.nStatus & PAN_MASS_OPEN);
  EXPECT_EQ(before.dVolume, 0);

  PAN_CtlHeal heal;
  Send(PAN_CTLM_HEAL, 0, &heal);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  // The slots match the damage: point 8 merged into 7 is 1, the last row of triangles is 3, and
  // the lid is 1 hole. Slots 8 and 9 come to 1 and 6, the volume and area of the closed unit cube.
  EXPECT_EQ(heal.dResults[0], 1) << "points joined";
  EXPECT_EQ(heal.dResults[2], 3) << "duplicates removed";
  EXPECT_GE(heal.dResults[3], 1) << "triangles turned";
  EXPECT_EQ(heal.dResults[4], 1) << "holes filled";
  EXPECT_EQ(heal.dResults[5], 0) << "open edges left";
  EXPECT_EQ(heal.dResults[7], 1) << "bodies changed";
  EXPECT_NEAR(heal.dResults[8], 1, 1e-9);
  EXPECT_NEAR(heal.dResults[9], 6, 1e-9);
  ASSERT_EQ(heal.result.size(), 1u);

  PAN_CtlMassProperties after;
  // The reference handed back by the healing is used as it is, so it must name the mended body in
  // the window's present model.
  after.entities = {heal.result[0]};
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &after);
  EXPECT_NEAR(after.dVolume, 1, 1e-9);
  EXPECT_NEAR(after.centroid.x, 0.5, 1e-9);
  EXPECT_EQ(after.nStatus & PAN_MASS_OPEN, 0);
  // The mended body has its faces anew: six.
  PAN_CtlEntityList faces;
  faces.entity = heal.result[0];
  faces.nParam = int32_t(model3d::NodeKind::Face);
  // Five sides had triangles before; the sixth face is the filled lid.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &faces), 6);
  // Healing again changes nothing.
  PAN_CtlHeal again;
  // A second pass over the mended body finds nothing left to do, so it reports no changed body and
  // returns no reference.
  Send(PAN_CTLM_HEAL, 0, &again);
  EXPECT_EQ(again.dResults[7], 0);
  EXPECT_TRUE(again.result.empty());

  // Another window showing the document keeps the broken model.
  PAN_CtlMassProperties theirs;
  // The request goes to the second window directly, because Send addresses the fixture's own. The
  // healing changed one window's model and not the document they share.
  SendMessageA(other, PAN_CTLM_GETMASSPROPERTIES, 0, LPARAM(&theirs));
  EXPECT_TRUE(theirs.nStatus & PAN_MASS_OPEN);
  DestroyWindow(other);
}

// A check pass finds without mending: a cube without its lid has the lid's
// border as open edges with its four corners, a turned triangle makes its
// face bad, and the whole cube beside them is clean.
TEST_F(ModelQueryTest, ACheckFindsOpenEdgesTheirCornersAndTurnedFacesAndMendsNothing) {
  // Corners are numbered as in the healing test, x + 2y + 4z. Here the ten triangles agree in
  // direction, so the missing lid is the one flaw of the first body.
  const char* shapes = R"({"model": {"children": [
    {"type": "body", "name": "Open",
     "points": [[0,0,0],[1,0,0],[0,1,0],[1,1,0],[0,0,1],[1,0,1],[0,1,1],[1,1,1]],
     "triangles": [[0,2,3],[0,3,1],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5]]},
    {"type": "body", "name": "Whole", "box": [5, 0, 0, 6, 1, 1]}]}})";
  auto doc = Json(shapes);
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  // The process number in the name keeps test runs in parallel from writing to one another's
  // report.
  const auto report = std::filesystem::temp_directory_path() / ("check-" + std::to_string(getpid()) + ".txt");
  PAN_CtlHeal check;
  // The check flag decides, whatever other bits are set beside it: the mass request further down
  // still finds the body open.
  check.nValue1 = 0x7 | PAN_HEAL_CHECK;
  check.nKinds = PAN_HEALCHECK_VERTICES | PAN_HEALCHECK_EDGES | PAN_HEALCHECK_FACES;
  check.strOutput = report.string();
  Send(PAN_CTLM_HEAL, 0, &check);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(check.nCounts[0], 4) << "the corners of the missing lid";
  EXPECT_GE(check.nCounts[1], 1) << "the lid's border";
  EXPECT_EQ(check.nCounts[2], 0);
  EXPECT_EQ(check.nCounts[5], 0);
  // Slot 0 counts vertices, slot 1 edges and slot 5 faces. With no bad face, the result must hold
  // one reference for each vertex and edge counted, without repeats or extras.
  ASSERT_EQ(check.result.size(), size_t(check.nCounts[0] + check.nCounts[1]));
  const PAN_EntityRef open = Find("Open");
  for (const boost::any& a : check.result) {
    PAN_CtlEntityInfo owner;
    owner.entity = a;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_KIND, &owner);
    EXPECT_TRUE(owner.nKind == int32_t(model3d::NodeKind::Vertex) || owner.nKind == int32_t(model3d::NodeKind::Edge));
  }
  std::ifstream in(report);
  std::string line;
  std::getline(in, line);
  // Searching backwards from position 0 can match only at the start of the line, so this tests the
  // prefix and leaves the rest of the line free.
  EXPECT_EQ(line.rfind("Open: 4 bad vertices", 0), 0u) << line;
  std::filesystem::remove(report);
  // Nothing was mended: the body is still open.
  PAN_CtlMassProperties mass;
  mass.entities = {open};
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &mass);
  EXPECT_TRUE(mass.nStatus & PAN_MASS_OPEN);

  // Only the kinds asked for, only the parts named.
  PAN_CtlHeal faces;
  faces.nValue1 = PAN_HEAL_CHECK;
  // The open body is still in the model, but its flaws are edges and vertices. Asking for faces
  // alone therefore finds nothing, which shows that the kinds filter the result.
  faces.nKinds = PAN_HEALCHECK_FACES;
  Send(PAN_CTLM_HEAL, 0, &faces);
  EXPECT_TRUE(faces.result.empty());
  PAN_CtlHeal whole;
  whole.nValue1 = PAN_HEAL_CHECK;
  whole.nKinds = PAN_HEALCHECK_VERTICES | PAN_HEALCHECK_EDGES | PAN_HEALCHECK_FACES;
  // Naming a part of the model limits the check to it; with an empty set, as in the first check,
  // the whole model is looked at.
  whole.entities = {Find("Whole")};
  Send(PAN_CTLM_HEAL, 0, &whole);
  EXPECT_TRUE(whole.result.empty());
  EXPECT_EQ(whole.nCounts[1], 0);

  // A progress callback that asks to stop: no result, no counts.
  PAN_CtlHeal stopped = check;
  // The copy brings along the results and counts of the first check, so the empty values expected
  // below show that a stopped run clears them. The report path is dropped so that the file removed
  // above is not written again.
  stopped.strOutput.clear();
  int calls = 0;
  stopped.pContext = &calls;
  // The callback counts its calls and returns the count. The first call thus returns 1, which asks
  // to stop, and a count still at 1 afterwards shows it was not called again. The counter comes
  // through the context because a lambda without captures is what converts to a plain function
  // pointer.
  stopped.pfnProgress = [](int32_t, int32_t, void* c) { return ++*static_cast<int*>(c); };
  Send(PAN_CTLM_HEAL, 0, &stopped);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(stopped.result.empty());
  EXPECT_EQ(stopped.nCounts[0], 0);
}

TEST_F(ModelQueryTest, ACheckMarksAFaceWithATurnedTriangle) {
  // The bottom's second triangle runs against the rest of the closed cube.
  auto doc = Json(R"({"model": {"children": [{"type": "body", "name": "T",
    "points": [[0,0,0],[1,0,0],[0,1,0],[1,1,0],[0,0,1],[1,0,1],[0,1,1],[1,1,1]],
    "triangles": [[0,2,3],[0,1,3],[0,1,5],[0,5,4],[2,6,7],[2,7,3],[0,4,6],[0,6,2],[1,3,7],[1,7,5],
                  [4,5,7],[4,7,6]]}]}})");
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  PAN_CtlHeal check;
  check.nValue1 = PAN_HEAL_CHECK;
  check.nKinds = PAN_HEALCHECK_FACES | PAN_HEALCHECK_EDGES;
  Send(PAN_CTLM_HEAL, 0, &check);
  // The turned triangle [0,1,3] still shares its sides with its neighbours, so the cube stays
  // closed and no edge is open. The bottom has two triangles but is one face, hence one count and
  // one reference.
  EXPECT_EQ(check.nCounts[5], 1);
  EXPECT_EQ(check.nCounts[1], 0);
  EXPECT_EQ(check.result.size(), 1u);
}

namespace {

// A unit cube turned 45 degrees about z in its part, a cylinder (r 1, h 2)
// and a cone, each a part of its own.
const char* kShapes = R"({"model": {"children": [
  {"type": "part", "name": "Cube", "transform": {"rotateZ": 45},
   "children": [{"type": "body", "name": "C", "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "Round", "transform": {"translate": [10, 0, 0]},
   "children": [{"type": "body", "name": "Cyl", "cylinder": {"base": [0, 0, 0], "radius": 1, "height": 2}}]},
  {"type": "part", "name": "Pointed", "density": 3, "transform": {"scale": 2, "rotateX": 30},
   "children": [{"type": "body", "name": "Cone", "cone": {"base": [0, 0, 0], "radius": 1, "height": 3}}]}]}})";

}  // namespace

class MassRequestTest : public ModelQueryTest {
 protected:
  // Sends one mass request for the named node and returns the filled structure. Density 0 leaves
  // the densities as they are, a positive one is a default for parts without their own, and a
  // negative one replaces a part's own by its absolute value.
  PAN_CtlMassProperties Ask(const std::string& node, double density = 0, int32_t massUnit = 0) {
    PAN_CtlMassProperties m;
    m.entities = {Find(node)};
    // The request is a set of bits, and `nComputed` answers with those that could be computed; the
    // tests compare the two.
    m.nRequest = 0x5F;
    m.dParam1 = density;
    m.nValue1 = massUnit;
    m.dParam2 = 0.95;
    Send(PAN_CTLM_GETMASSPROPERTIES, 0, &m);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    return m;
  }
};

TEST_F(MassRequestTest, ExactSolidsAndTheTensorAtTheOrigin) {
  ASSERT_EQ(Open(Json(kShapes)), PAN_ERR_NONE);
  const double pi = 3.14159265358979323846;
  // The turned cube: volume, area, mass, centre and moments do not depend on
  // the turn; the tensor about the origin carries the centre's offset.
  PAN_CtlMassProperties cube = Ask("Cube");
  EXPECT_EQ(cube.nComputed, 0x5Fu);
  EXPECT_NEAR(cube.dVolume, 1, 1e-12);
  EXPECT_NEAR(cube.dArea, 6, 1e-12);
  EXPECT_NEAR(cube.dMass, 1, 1e-12);
  // The centre (0.5, 0.5) turned by 45 degrees about z goes to (0, √0.5), about (0, 0.707), and z
  // stays at 0.5.
  EXPECT_NEAR(cube.centroid.x, 0, 1e-12);
  EXPECT_NEAR(cube.centroid.y, std::sqrt(0.5), 1e-12);
  for (double moment : cube.moments) EXPECT_NEAR(moment, 1.0 / 6, 1e-12);
  // About the origin: Izz = 1/6 + m (cx^2 + cy^2), Ixy = +integral of x y dm.
  EXPECT_NEAR(cube.tensorOrigin[2][2], 1.0 / 6 + 0.5, 1e-12);
  // A cube's tensor about its centre has no mixed terms however it is turned, so only the offset
  // remains: 0.707 · 0.5 ≈ 0.354, with a positive sign.
  EXPECT_NEAR(cube.tensorOrigin[1][2], cube.centroid.y * cube.centroid.z, 1e-12);
  EXPECT_NEAR(cube.tensorOrigin[0][1], cube.tensorOrigin[1][0], 1e-15);

  // The cylinder is exact, not its 48-sided mesh.
  PAN_CtlMassProperties cyl = Ask("Round");
  EXPECT_EQ(cyl.nComputed, 0x5Fu);
  // π r² h = 2π ≈ 6.2832, and the area is 2π r h + 2π r² = 4π + 2π. A prism with 48 sides would
  // hold about 6.2653, far outside the tolerance.
  EXPECT_NEAR(cyl.dVolume, 2 * pi, 1e-9);
  EXPECT_NEAR(cyl.dArea, 6 * pi, 1e-9);
  EXPECT_NEAR(cyl.centroid.x, 10, 1e-12);
  EXPECT_NEAR(cyl.centroid.z, 1, 1e-12);
  // The moments come smallest first. With m = 2π the one about the axis is m r² / 2 = π, and the
  // two across it are m (3r² + h²) / 12 = 2π · 7 / 12 = 7π/6.
  EXPECT_NEAR(cyl.moments[0], pi, 1e-9);
  EXPECT_NEAR(cyl.moments[1], 7 * pi / 6, 1e-9);
  EXPECT_NEAR(cyl.moments[2], 7 * pi / 6, 1e-9);
  // A default density does not touch a part's own; a negative one does.
  EXPECT_NEAR(Ask("Round", 2).dMass, 4 * pi, 1e-9);
  PAN_CtlMassProperties cone = Ask("Pointed", 5);
  const double volume = 8 * pi * 1 * 3 / 3;  // scaled 2: eight times the cone's
  EXPECT_NEAR(cone.dVolume, volume, 1e-9);
  // The part's own density of 3 wins over the default of 5, and its mass is multiplied by 1000. A
  // density from the caller is used without that factor, as the next expectation and the
  // cylinder's 4π show.
  EXPECT_NEAR(cone.dMass, 3 * volume * 1000, 1e-6) << "kilograms per cubic unit, asked in grams";
  EXPECT_NEAR(Ask("Pointed", -5).dMass, 5 * volume, 1e-9);
  // The cone's axis turned 30 degrees about x; its centre a quarter up.
  EXPECT_NEAR(cone.centroid.y, -2 * 0.75 * std::sin(pi / 6), 1e-12);
  // The centre of a cone is a quarter of its height above the base, 3 / 4 = 0.75, and 1.5 after
  // the scale. Turned by 30 degrees about x it goes to y = -0.75 and z ≈ 1.299.
  EXPECT_NEAR(cone.centroid.z, 2 * 0.75 * std::cos(pi / 6), 1e-12);
  // About its axis: 3/10 m r^2 (r 2 after the scale).
  EXPECT_NEAR(cone.moments[0], 0.3 * cone.dMass * 4, 1e-6);
}

TEST_F(MassRequestTest, OpenGeometryComputesOnlyTheArea) {
  ASSERT_EQ(Open(Json(R"({"model": {"children": [{"type": "part", "name": "Sheet", "children": [
    {"type": "body", "name": "S", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 2]]}]}]}})")),
            PAN_ERR_NONE);
  PAN_CtlMassProperties m = Ask("Sheet");
  // Ask has already checked that there is no error: what a lone triangle cannot give is left out
  // of the computed bits, not reported as a failure.
  EXPECT_EQ(m.nComputed, 0x04u);
  EXPECT_NEAR(m.dArea, 0.5, 1e-12);
}

TEST_F(ModelQueryTest, BoxesOfATurnedCube) {
  ASSERT_EQ(Open(Json(kShapes)), PAN_ERR_NONE);
  for (uint32_t flags : {0u, uint32_t(PAN_BBOX_UNTRANSFORMED)}) {
    CVecEntityBBoxRange box(Find("Cube"), flags);
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&box));
    // Along the model's axes the turned square reaches from -0.707 to 0.707 in x, its diagonal √2.
    // Untransformed, the box is taken in the part's own frame and the side is 1 again. The turn is
    // about z, so the height is 1 in both.
    const double side = flags ? 1 : std::sqrt(2.0);
    EXPECT_NEAR(box.range.high.x - box.range.low.x, side, 1e-12) << flags;
    EXPECT_NEAR(box.range.high.y - box.range.low.y, side, 1e-12) << flags;
    EXPECT_NEAR(box.range.high.z - box.range.low.z, 1, 1e-12) << flags;
  }
  // The oriented box lies along the cube's own axes.
  CVecEntityBBoxOrientedRange oriented(Find("Cube"), 2);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&oriented));
  EXPECT_NEAR(oriented.range.high.x - oriented.range.low.x, 1, 1e-12);
  EXPECT_NEAR(oriented.range.high.y - oriented.range.low.y, 1, 1e-12);
  EXPECT_NEAR(oriented.range.high.z - oriented.range.low.z, 1, 1e-12);
}

namespace {

// Collects what the 3D collision search reports; stops after `stopAfter`.
struct Collisions3D : IVec3DCollisionDetectionRequest {
  // The getters return references to these fields, so the request has to live until the message
  // returns.
  std::vector<PAN_3DNodeRef> first, second;
  double clearance = 0;
  size_t stopAfter = 1000;
  std::vector<boost::shared_ptr<IVec3DCollisionResult>> found;
  const std::vector<PAN_3DNodeRef>& GetFirstNodeSet() override { return first; }
  const std::vector<PAN_3DNodeRef>& GetSecondNodeSet() override { return second; }
  double GetClearance() override { return clearance; }
  bool OnCollision(boost::shared_ptr<IVec3DCollisionResult> r) override {
    // Keeping the shared pointer lets a test read the result after the search is over. Since the
    // new one is stored before the comparison, `stopAfter` = 1 stops after exactly one.
    found.push_back(r);
    return found.size() < stopAfter;
  }
};

}  // namespace

// Mesh against mesh: crossing parts, a part inside another, parts within
// the clearance, and the search stopped by its request.
TEST_F(ModelQueryTest, CollisionsBetweenParts) {
  auto doc = Json(R"({"model": {"children": [
    {"type": "part", "name": "Plate", "children": [{"type": "body", "name": "Slab", "box": [0, 0, 0, 10, 10, 2]}]},
    {"type": "part", "name": "Pin", "children": [{"type": "body", "name": "P", "box": [4, 4, -1, 5, 5, 3]}]},
    {"type": "part", "name": "Chip", "children": [{"type": "body", "name": "C", "box": [7, 7, 0.5, 8, 8, 1.5]}]},
    {"type": "part", "name": "Near", "children": [{"type": "body", "name": "N", "box": [12, 0, 0, 13, 1, 1]}]}]}})");
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  auto ref = [&](const char* name) {
    PAN_3DNodeRef r;
    // The collision interface names nodes by identifier alone, so the handle found by name is
    // dropped.
    r.nID = uint32_t(Find(name).first);
    r.nType = 3;
    return r;
  };
  Collisions3D plate;
  plate.first = {ref("Plate")};
  plate.second = {ref("Pin"), ref("Chip"), ref("Near")};
  // The clearance is 0, so the part named Near, 2 away from the plate, must stay out of the
  // result.
  Send(PAN_CTLM_DETECTCOLLISIONS, 1, static_cast<IVec3DCollisionDetectionRequest*>(&plate));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  ASSERT_EQ(plate.found.size(), 2u) << "the pin crosses the plate, the chip lies inside it";
  EXPECT_EQ(plate.found[0]->GetSecondNode().nID, ref("Pin").nID);
  EXPECT_EQ(plate.found[0]->GetFirstNode().nType, 3u);
  std::vector<CPanPoint> crossings;
  plate.found[0]->GetIntersectionPoints(crossings);
  ASSERT_FALSE(crossings.empty());
  for (const CPanPoint& p : crossings) {
    // The pin runs through the plate from z = -1 to z = 3, so their surfaces cross where its sides
    // pass the plate's faces at z = 0 and z = 2, within the pin's own x range of 4 to 5.
    EXPECT_TRUE(std::fabs(p.z) < 1e-9 || std::fabs(p.z - 2) < 1e-9) << "on the plate's faces: " << p.z;
    EXPECT_TRUE(p.x >= 4 - 1e-9 && p.x <= 5 + 1e-9) << p.x;
  }
  CPanPoint a, b;
  plate.found[1]->GetClosestPoints(a, b);
  EXPECT_EQ(a, b) << "inside: one point";
  // The vector still holds the pin's crossings here, so finding it empty shows that the call
  // replaces its contents.
  plate.found[1]->GetIntersectionPoints(crossings);
  EXPECT_TRUE(crossings.empty()) << "the surfaces of the chip and the plate do not cross";

  // Within one set and a clearance of 2.5: the plate and the part 2 away
  // come in; a part and its own body are no pair.
  Collisions3D within;
  // With no second set the members are paired among themselves: Plate-Near, Plate-Slab and
  // Near-Slab. Plate-Slab is dropped because the body belongs to the part. The gap from x = 10 to
  // x = 12 is 2, within 2.5.
  within.first = {ref("Plate"), ref("Near"), ref("Slab")};
  within.clearance = 2.5;
  Send(PAN_CTLM_DETECTCOLLISIONS, 1, static_cast<IVec3DCollisionDetectionRequest*>(&within));
  ASSERT_EQ(within.found.size(), 2u);  // Plate-Near, Near-Slab
  // The first point belongs to the first node of the pair, the plate at x = 10, and the second to
  // the other at x = 12, so the difference is positive.
  within.found[0]->GetClosestPoints(a, b);
  EXPECT_NEAR(b.x - a.x, 2, 1e-9);
  within.found[0]->GetClearanceFailurePoints(a, b);
  EXPECT_NEAR(b.x - a.x, 2, 1e-9);
  within.found[0]->GetIntersectionPoints(crossings);
  EXPECT_TRUE(crossings.empty());

  Collisions3D once = plate;
  // The copy also took over the two results already found; without clearing them the count would
  // start at 2.
  once.found.clear();
  once.stopAfter = 1;
  Send(PAN_CTLM_DETECTCOLLISIONS, 1, static_cast<IVec3DCollisionDetectionRequest*>(&once));
  EXPECT_EQ(once.found.size(), 1u) << "a request answering false ends the search";

  Collisions3D unknown;
  unknown.first = {ref("Plate")};
  // One identifier without a node fails the request as a whole, though the other set is valid.
  unknown.second = {PAN_3DNodeRef{99999, 0, 3}};
  Send(PAN_CTLM_DETECTCOLLISIONS, 1, static_cast<IVec3DCollisionDetectionRequest*>(&unknown));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}

TEST_F(ModelQueryTest, ExactShapesOfFacesEdgesAndVertices) {
  ASSERT_EQ(Open(Json(R"({"model": {"children": [
    {"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]},
    {"type": "body", "name": "Round", "cylinder": {"base": [3, 0, 0], "radius": 0.5, "height": 2}}]}})")),
            PAN_ERR_NONE);
  struct Case {
    // Nodes are looked up by name and the first match counts. For "Plane" that is the flat end at
    // the base, as its origin at z = 0 and its normal pointing down show.
    const char* node;
    int shape;
    tagPAN_Point origin, direction;
    double radius;
  } cases[] = {
      {"Cylinder", PanGeomCylinder, {3, 0, 0}, {0, 0, 1}, 0.5},
      {"Plane", PanGeomPlane, {3, 0, 0}, {0, 0, -1}, 0},
      {"Circle", PanGeomCircle, {3, 0, 0}, {0, 0, 1}, 0.5},
      {"Face 1", 0, {}, {}, 0},  // a face of a mesh has no exact shape
      {"A", 0, {}, {}, 0},       // nor has a body
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    PAN_CtlEntityGeometry g;
    g.entity = Find(c.node);
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_GEOMETRY, &g);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    ASSERT_EQ(g.nShape, c.shape);
    // Having no exact shape is a regular answer, shape 0 without an error, and the remaining
    // fields are then not looked at.
    if (!c.shape) continue;
    EXPECT_NEAR(g.origin.x, c.origin.x, 1e-12);
    EXPECT_NEAR(g.origin.z, c.origin.z, 1e-12);
    EXPECT_NEAR(g.direction.z, c.direction.z, 1e-12);
    EXPECT_NEAR(g.dRadius, c.radius, 1e-12);
  }
  // A straight edge of the cube is a line along it, a vertex its point.
  PAN_CtlEntityList edges, vertices;
  edges.entity = vertices.entity = Find("A");
  edges.nParam = int32_t(model3d::NodeKind::Edge);
  vertices.nParam = int32_t(model3d::NodeKind::Vertex);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &edges);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &vertices);
  ASSERT_FALSE(edges.result.empty());
  ASSERT_FALSE(vertices.result.empty());
  PAN_CtlEntityGeometry line, point;
  line.entity = edges.result[0];
  point.entity = vertices.result[0];
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_GEOMETRY, &line);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_GEOMETRY, &point);
  EXPECT_EQ(line.nShape, PanGeomLine);
  EXPECT_NEAR(std::fabs(line.direction.x) + std::fabs(line.direction.y) + std::fabs(line.direction.z), 1, 1e-12);
  EXPECT_EQ(point.nShape, PanGeomPoint);
  for (double v : {point.origin.x, point.origin.y, point.origin.z}) EXPECT_TRUE(v == 0 || v == 1);
  // A node that is not there.
  PAN_CtlEntityGeometry missing;
  // Unlike a node without an exact shape, an unknown node gives an error as well as shape 0, so
  // the two cases can be told apart.
  missing.entity = PAN_EntityRef(99999, nullptr);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_GEOMETRY, &missing);
  EXPECT_NE(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(missing.nShape, 0);
}

namespace {

// Distance of p from the surface of the axis-aligned box lo-hi (negative inside).
double BoxSurfaceDistance(const CPanPoint& p, const double* lo, const double* hi) {
  const double v[3] = {p.x, p.y, p.z};
  double outside = 0, inside = HUGE_VAL;
  for (int k = 0; k < 3; ++k) {
    // Per axis, `d` is positive by how far the point lies beyond the nearer wall and negative by
    // how deep it lies within.
    const double d = std::max(lo[k] - v[k], v[k] - hi[k]);
    outside += d > 0 ? d * d : 0;
    inside = std::min(inside, -d);
  }
  // Outside, the excesses combine as a length: (3, 3, 1) against a box from 0 to 2 gives √2.
  // Otherwise the shallowest depth counts: (1, 1, 0.5) gives -0.5. A point on a wall gives 0,
  // which the tests below rely on.
  return outside > 0 ? std::sqrt(outside) : -inside;
}

}  // namespace

// Two boxes side by side along x: crossing ones give the points where their
// surfaces cross, near ones the two points that fail the clearance, and
// ones apart by more than it nothing.
TEST_F(ModelQueryTest, CollisionsOfTwoBoxesAlongX) {
  struct Case {
    const char* what;
    // Low corner first, then high corner, so `second` and `second + 3` serve as the two corners of
    // the box.
    double second[6];  // the first box is 0 0 0 2 2 2
    double clearance;
    bool found;
    double distance;  // of the failure points
  } cases[] = {
      {"overlap of 1, faces in one plane", {1, 0, 0, 3, 2, 2}, 0, true, 0},
      {"overlap of 1, smaller section", {1, 0.5, 0.5, 3, 1.5, 1.5}, 0, true, 0},
      {"overlap of 1, turned section", {1, -0.5, 0.25, 3, 1.5, 2.5}, 0.1, true, 0},
      {"gap 0.3 within 0.5", {2.3, 0, 0, 4.3, 2, 2}, 0.5, true, 0.3},
      {"gap 0.3 beyond 0.2", {2.3, 0, 0, 4.3, 2, 2}, 0.2, false, 0},
      {"far apart", {50, 40, 30, 52, 42, 32}, 0.5, false, 0},
  };
  const double lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char doc[512];
    // The numbers of the cases are short enough for %g to print them in full. A value with more
    // than six significant digits would be rounded, and the box in the document would no longer be
    // the one compared below.
    std::snprintf(doc, sizeof doc, R"({"model": {"children": [
      {"type": "body", "name": "First", "box": [0, 0, 0, 2, 2, 2]},
      {"type": "body", "name": "Second", "box": [%g, %g, %g, %g, %g, %g]}]}})",
                  c.second[0], c.second[1], c.second[2], c.second[3], c.second[4], c.second[5]);
    ASSERT_EQ(Open(Json(doc)), PAN_ERR_NONE);
    Collisions3D request;
    request.first = {PAN_3DNodeRef{uint32_t(Find("First").first), 0, 3}};
    request.second = {PAN_3DNodeRef{uint32_t(Find("Second").first), 0, 3}};
    request.clearance = c.clearance;
    Send(PAN_CTLM_DETECTCOLLISIONS, 1, static_cast<IVec3DCollisionDetectionRequest*>(&request));
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    ASSERT_EQ(request.found.size(), c.found ? 1u : 0u);
    if (!c.found) continue;
    const IVec3DCollisionResult& r = *request.found[0];
    CPanPoint a, b;
    // For crossing boxes the two points coincide, so the common point must lie on both surfaces.
    // For the gap, one lies at x = 2 and the other at x = 2.3, which gives 0.3.
    r.GetClearanceFailurePoints(a, b);
    EXPECT_NEAR(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)),
                c.distance, 1e-9);
    EXPECT_NEAR(BoxSurfaceDistance(a, lo, hi), 0, 1e-9) << "on the first box";
    EXPECT_NEAR(BoxSurfaceDistance(b, c.second, c.second + 3), 0, 1e-9) << "on the second box";
    std::vector<CPanPoint> crossings;
    r.GetIntersectionPoints(crossings);
    // Boxes that are merely too close share no surface point, so there are no crossings and the
    // checks of the section do not apply.
    if (c.distance > 0) {
      EXPECT_TRUE(crossings.empty());
      continue;
    }
    ASSERT_FALSE(crossings.empty());
    // Every point lies on both surfaces; together they reach both ends of
    // the overlap's section in y and z.
    double yMin = HUGE_VAL, yMax = -HUGE_VAL;
    for (const CPanPoint& p : crossings) {
      EXPECT_NEAR(BoxSurfaceDistance(p, lo, hi), 0, 1e-9) << p.x << " " << p.y << " " << p.z;
      EXPECT_NEAR(BoxSurfaceDistance(p, c.second, c.second + 3), 0, 1e-9) << p.x << " " << p.y << " " << p.z;
      yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    // The overlap in y runs from the larger low side to the smaller high side. For the turned
    // section that is max(0, -0.5) = 0 up to min(2, 1.5) = 1.5.
    EXPECT_NEAR(yMin, std::max(0.0, c.second[1]), 1e-9);
    EXPECT_NEAR(yMax, std::min(2.0, c.second[4]), 1e-9);
  }
}

// Two flat triangles of one plane laid over each other as a star: they
// cross at the six corners of the hexagon they share.
TEST_F(ModelQueryTest, CollisionOfTrianglesInOnePlane) {
  ASSERT_EQ(Open(Json(R"({"model": {"children": [
    {"type": "body", "name": "Up", "points": [[0, 0, 1], [4, 0, 1], [2, 4, 1]], "triangles": [[0, 1, 2]]},
    {"type": "body", "name": "Down", "points": [[0, 3, 1], [2, -1, 1], [4, 3, 1]], "triangles": [[0, 1, 2]]}]}})")),
            PAN_ERR_NONE);
  Collisions3D request;
  request.first = {PAN_3DNodeRef{uint32_t(Find("Up").first), 0, 3}};
  request.second = {PAN_3DNodeRef{uint32_t(Find("Down").first), 0, 3}};
  Send(PAN_CTLM_DETECTCOLLISIONS, 1, static_cast<IVec3DCollisionDetectionRequest*>(&request));
  // Both triangles lie at z = 1, so their planes have no single line of intersection to clip; the
  // contact has to come from the sides crossing within the plane.
  ASSERT_EQ(request.found.size(), 1u);
  std::vector<CPanPoint> crossings;
  request.found[0]->GetIntersectionPoints(crossings);
  // Each corner is where two sides meet. The left side of Up is y = 2x and that of Down is y = 3 -
  // 2x, which gives x = 0.75, y = 1.5; y = 2x meets the top side y = 3 at x = 1.5.
  const CPanPoint hexagon[] = {{1.5, 0, 1}, {2.5, 0, 1}, {3.25, 1.5, 1}, {2.5, 3, 1}, {1.5, 3, 1}, {0.75, 1.5, 1}};
  // Requiring exactly six rules out a corner reported twice and points from inside the shared
  // hexagon. The order is left free, so the loop looks for each corner among all the points.
  ASSERT_EQ(crossings.size(), std::size(hexagon));
  for (const CPanPoint& corner : hexagon) {
    bool met = false;
    for (const CPanPoint& p : crossings)
      met = met || (std::fabs(p.x - corner.x) < 1e-9 && std::fabs(p.y - corner.y) < 1e-9 && p.z == 1);
    EXPECT_TRUE(met) << corner.x << " " << corner.y;
  }
}
