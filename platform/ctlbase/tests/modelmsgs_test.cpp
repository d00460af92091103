// Model tree, section planes, node transforms, entity data and show requests
// of the engine window over a 3D document's model.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "ctlbase/model3d.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/pandesign.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panshow.h"
#include "fixture.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"
#include "viewcore/entitytypes.h"

using namespace ctlbase;

namespace {

// Two parts, a unit cube and one 3 further along x; ids: 1 Left, 2 A, ...
const char* kTwoCubes = R"({"model": {"name": "Pair", "children": [
  {"type": "part", "name": "Left", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "Right", "color": "#0000ff",
   "children": [{"type": "body", "name": "B", "box": [4, 0, 0, 5, 1, 1]}]}]}})";

// In the matrix this yields the offsets stand in row 3, so Translation(-2, 5, 0) has m[3][0] = -2
// and m[3][1] = 5. The read-back checks further down index the matrix on that basis.
hmatrix Translation(double x, double y, double z) {
  hmatrix h;
  CPanTransform::Translation(x, y, z).ToHMatrix(h);
  return h;
}

// Opens the two cubes before each test, so every test starts from untouched planes, transforms and
// attributes. If the open fails, the fatal assertion in SetUp keeps googletest from running the
// test body at all.
class ModelMsgTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(Open(Json(kTwoCubes)), PAN_ERR_NONE);
  }
  // Finds a node by its name attribute through the same entity data request that other tests
  // examine. The name has to match exactly one node. With no match it records a failure and
  // returns an empty reference instead of indexing an empty result, so the calling test runs on.
  PAN_EntityRef Node(const std::string& name) {
    PAN_CtlEntityData data;
    data.nKind = PAN_ENTITYDATA_BYATTRIBUTE;
    data.attribute = DOLV_ATTRIB_NAME;
    data.value = name;
    Send(PAN_CTLM_GETENTITYDATA, 1, &data);
    EXPECT_EQ(data.result.size(), 1u) << name;
    return data.result.empty() ? PAN_EntityRef() : boost::any_cast<PAN_EntityRef>(data.result[0]);
  }
  // The window writes the answer into the request object, so the box comes back in the coordinates
  // the node has now, with all transforms above it applied.
  CPanRange Box(const PAN_EntityRef& ref) {
    CVecEntityBBoxRange box(ref);
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, &box);
    return box.range;
  }
  // Each side of the request is a list, here with one entity. For the untouched cubes the answer
  // is the gap between x = 1 and x = 4, which is 3.
  double Distance(const PAN_EntityRef& a, const PAN_EntityRef& b) {
    PAN_CtlMinimumDistance d;
    d.first = {{a, 0}};
    d.second = {{b, 0}};
    Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &d);
    EXPECT_EQ(d.nMode, 0);
    return d.dDistance;
  }
  // Returns the error code read straight after the message, so callers can compare it without
  // another request coming in between. The entity may be null, as it is for the transform of the
  // whole model. The const_cast is there because the request field is a pointer to non-const.
  int SetTransform(WPARAM sub, const boost::any* entity, hmatrix m) {
    PAN_CtlTransform t{};
    t.pEntity = const_cast<boost::any*>(entity);
    t.Matrix = m;
    Send(PAN_CTLM_SETTRANSFORM, sub, &t);
    return PAN_GetCtlErrorCode();
  }
  // Pixels of the colour when the window's page is rendered.
  int Count(COLORREF colour) {
    // The canvas, the target rectangle and the loops below all use 200 by 100 pixels. Change one
    // and the others must follow, or pixels are missed or read outside the canvas.
    Canvas canvas(200, 100);
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 200, 100};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    // A COLORREF keeps red in its lowest byte, while the canvas pixels are compared with red in
    // the highest of three. Red and blue therefore trade places: RGB(0, 0, 255) is 0xFF0000 and
    // becomes 0x0000FF.
    uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) n += canvas.Pixel(x, y) == rgb;
    // Only exact matches are counted; a pixel blended with its neighbours does not add to the
    // number. That is why callers test for zero or for more than some amount, not for an exact
    // count.
    return n;
  }
};

}  // namespace

TEST_F(ModelMsgTest, ModelTreeHasThePageNodeThenTheAssembliesPartsAndBodies) {
  CPanTreeInfo root;
  std::vector<PAN_EntityRef> nodes;
  PAN_CtlModelTreeRequest req{&root, &nodes};
  Send(PAN_CTLM_GETMODELTREE, 0, &req);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  // The caller's root object is only a container: the page node is its single child, and the parts
  // start one level further down.
  ASSERT_EQ(root.GetSize(), 1);
  CPanTreeInfo* page = root.GetAt(0);
  EXPECT_EQ(page->GetType(), DOLV3D_ENTITY_TYPE_PAGE);
  EXPECT_EQ(page->GetName(), "Pair");
  ASSERT_EQ(page->GetSize(), 2);
  CPanTreeInfo* right = page->GetAt(1);
  EXPECT_EQ(right->GetName(), "Right");
  EXPECT_EQ(right->GetType(), DOLV3D_ENTITY_TYPE_PART);
  ASSERT_EQ(right->GetSize(), 1);  // faces, edges and vertices stay out of the tree
  EXPECT_EQ(right->GetAt(0)->GetType(), DOLV3D_ENTITY_TYPE_BODY);
  // Tree nodes carry the plain identifier, which is the first half of an entity reference, so only
  // that half is compared.
  EXPECT_EQ(right->GetAt(0)->GetID(), Node("B").first);
  // The node list walks the same order.
  ASSERT_EQ(nodes.size(), 4u);
  // The list holds Left, A, Right and B, in that order. The page node has no entry in it, which
  // makes Right index 2 and the size 4.
  EXPECT_EQ(nodes[2], Node("Right"));
  EXPECT_EQ(root.FindNode(Node("A").first)->GetName(), "A");

  // A second request replaces what the tree held.
  Send(PAN_CTLM_GETMODELTREE, 0, &req);
  EXPECT_EQ(root.GetSize(), 1);
  // A copied tree keeps its shape.
  std::unique_ptr<CPanTreeInfo> copy(root.Clone());
  // The path is page, second part, its body. Clone hands over ownership of the copy, which the
  // unique_ptr releases.
  EXPECT_EQ(copy->GetAt(0)->GetAt(1)->GetAt(0)->GetID(), Node("B").first);

  // With neither a tree nor a list to fill, the request has nowhere to put its answer and is
  // refused. Leaving out just the node list is allowed, as the mesh group test does.
  PAN_CtlModelTreeRequest none{nullptr, nullptr};
  Send(PAN_CTLM_GETMODELTREE, 0, &none);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

// Grouping goes by the mesh object, not by its contents. Bodies one and two hold the same pointer
// and both report the identifier of the first body, while the third holds an equal copy and forms
// a group of its own.
TEST_F(ModelMsgTest, BodiesOfOneMeshShareTheirGroup) {
  auto doc = std::make_shared<Document>();
  doc->model = std::make_shared<model3d::Model>();
  auto mesh = std::make_shared<model3d::Mesh>();
  mesh->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The four triangles close a tetrahedron: each edge belongs to exactly two of them, and they are
  // wound so that their normals point outwards.
  mesh->triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  auto& root = doc->model->Root();
  auto& p = doc->model->Add(root, model3d::NodeKind::Part, "P");
  auto& b1 = doc->model->AddBody(p, "one", mesh);
  auto& b2 = doc->model->AddBody(p, "two", mesh);
  auto& b3 = doc->model->AddBody(p, "other", std::make_shared<model3d::Mesh>(*mesh));
  // The document is put together by hand instead of being read from JSON, so its page and the
  // extents of that page have to be supplied here too.
  doc->pages.push_back(Page());
  doc->pages[0].extents = CPanRange({0, 0, 0}, {1, 1, 0});
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  CPanTreeInfo tree;
  PAN_CtlModelTreeRequest req{&tree, nullptr};
  Send(PAN_CTLM_GETMODELTREE, 0, &req);
  CPanTreeInfo* part = tree.GetAt(0)->GetAt(0);
  ASSERT_EQ(part->GetSize(), 3);
  EXPECT_EQ(part->GetAt(0)->GetGroupID(), b1.id);
  EXPECT_EQ(part->GetAt(1)->GetGroupID(), b1.id);
  EXPECT_NE(b2.id, b1.id);
  EXPECT_EQ(part->GetAt(2)->GetGroupID(), b3.id);
}

// Moves one part and checks that distance, box, mass properties, ray hits and page size all
// follow. The transform is set on the part while most queries name its body, so this also covers
// how placement passes down the tree.
TEST_F(ModelMsgTest, NodeTransformsMoveWhatTheQueriesReportAndWhatIsDrawn) {
  PAN_EntityRef a = Node("A"), b = Node("B");
  boost::any right = Node("Right");
  EXPECT_NEAR(Distance(a, b), 3, 1e-9);
  tagPAN_Rect pageBefore{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &pageBefore);

  // The part moves 2 towards the other along x and 5 up along y.
  ASSERT_EQ(SetTransform(PAN_TRANSFORM_USER, &right, Translation(-2, 5, 0)), PAN_ERR_NONE);
  // B now spans x 2 to 3 and y 5 to 6, and A still spans 0 to 1 on both axes. The gap is 1 along x
  // and 4 along y, hence the root of 1 + 16.
  EXPECT_NEAR(Distance(a, b), std::sqrt(1 + 16.0), 1e-9);
  CPanRange box = Box(b);
  EXPECT_NEAR(box.low.x, 2, 1e-12);
  EXPECT_NEAR(box.low.y, 5, 1e-12);
  PAN_CtlMassProperties mass;
  mass.entities = {boost::any(b)};
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &mass);
  // The centroid is the middle of the moved cube, (2 + 3) / 2 and (5 + 6) / 2. The volume stays 1
  // because the transform is a pure translation.
  EXPECT_NEAR(mass.centroid.x, 2.5, 1e-12);
  EXPECT_NEAR(mass.centroid.y, 5.5, 1e-12);
  EXPECT_NEAR(mass.dVolume, 1, 1e-12);
  PAN_CtlRayHit ray;
  // The ray starts above the middle of the moved cube and looks down, so it meets the top face at
  // z = 1. At the cube's old place, x 4 to 5 and y 0 to 1, it would pass by.
  ray.origin = {2.5, 5.5, 10};
  ray.direction = {0, 0, -1};
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RAYHIT, &ray), 1);
  EXPECT_NEAR(ray.point.z, 1, 1e-12);
  // The page grows to hold the moved part.
  tagPAN_Rect pageAfter{};
  // The sum min.y + max.y is twice the middle of the page. The model's range in y goes from 0..1
  // to 0..6, so the middle moves by 2.5 and the sum by 5.
  Send(PAN_CTLM_GETPAGESIZE, 0, &pageAfter);
  // (its room about the model is even on both sides, so its middle moves by half the growth).
  EXPECT_NEAR((pageAfter.min.y + pageAfter.max.y) - (pageBefore.min.y + pageBefore.max.y), 5, 1e-9);
  EXPECT_GE(pageAfter.max.y, 6);

  // Read back: the user transform as given, the body's complete placement.
  PAN_CtlTransform t{};
  t.pEntity = &right;
  Send(PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_USER, &t);
  // This is the part's own transform, with the offset 5 along y in row 3.
  EXPECT_EQ(t.Matrix.m[3][1], 5);
  boost::any body = b;
  t.pEntity = &body;
  Send(PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_USER, &t);
  // The body was never given a user transform, so it reports the identity, marked by the unit
  // flag. The offset it gets from its part appears only in the complete transform asked for next.
  EXPECT_EQ(t.Matrix.unit, 1);
  Send(PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_COMPLETE, &t);
  EXPECT_EQ(t.Matrix.m[3][0], -2);

  // The whole model's transform comes on top.
  ASSERT_EQ(SetTransform(PAN_TRANSFORM_MODEL, nullptr, Translation(100, 0, 0)), PAN_ERR_NONE);
  // A had no transform of its own and moves from 0 to 100. The distance stays the same since both
  // cubes move together.
  EXPECT_NEAR(Box(a).low.x, 100, 1e-12);
  EXPECT_NEAR(Distance(a, b), std::sqrt(1 + 16.0), 1e-9);
}

// Every refused transform must leave B where it was, so the box is checked after each case and not
// just at the end. Malformed requests give PAN_ERR_BADPARAM, while a well-formed reference that
// leads to no node gives PAN_ERR_NOTAVAILABLE.
TEST_F(ModelMsgTest, BadTransformsAreRefusedAndChangeNothing) {
  boost::any b = Node("B");
  hmatrix singular = Translation(0, 0, 0);
  // A zero scale along z flattens the body, and such a matrix has determinant 0 and no inverse.
  singular.m[2][2] = 0;
  hmatrix nan = Translation(NAN, 0, 0);
  hmatrix projective = Translation(1, 0, 0);
  // Translations stand in row 3, so a value in column 3 of another row would make the matrix a
  // perspective one, which is not accepted for a node.
  projective.m[0][3] = 0.5;
  hmatrix tiny = Translation(0, 0, 0);
  // The determinant is 1e-9 here, yet the matrix can be inverted. A check for singular matrices
  // that used a coarse absolute limit would wrongly refuse it.
  tiny.m[0][0] = tiny.m[1][1] = tiny.m[2][2] = 1e-3;  // small but sound
  // A node of another model: its handle names nothing here.
  model3d::Model other;
  // The other model must outlive the loop below, because the reference made from this node keeps
  // its address.
  auto& stranger = other.Add(other.Root(), model3d::NodeKind::Part, "X");
  boost::any foreign = PAN_EntityRef(0, &stranger);
  boost::any unknown = PAN_EntityRef(9999, nullptr);
  boost::any notRef = std::string("B");
  struct Case {
    const char* what;
    WPARAM sub;
    const boost::any* entity;
    hmatrix m;
    int error;
  } cases[] = {
      {"singular", PAN_TRANSFORM_USER, &b, singular, PAN_ERR_BADPARAM},
      {"not a number", PAN_TRANSFORM_USER, &b, nan, PAN_ERR_BADPARAM},
      {"projective", PAN_TRANSFORM_USER, &b, projective, PAN_ERR_BADPARAM},
      {"complete is read only", PAN_TRANSFORM_COMPLETE, &b, Translation(1, 0, 0), PAN_ERR_BADPARAM},
      {"unknown sub-code", 9, &b, Translation(1, 0, 0), PAN_ERR_BADPARAM},
      {"handle of another model", PAN_TRANSFORM_USER, &foreign, Translation(1, 0, 0), PAN_ERR_NOTAVAILABLE},
      {"unknown identifier", PAN_TRANSFORM_USER, &unknown, Translation(1, 0, 0), PAN_ERR_NOTAVAILABLE},
      {"not a reference", PAN_TRANSFORM_USER, &notRef, Translation(1, 0, 0), PAN_ERR_BADPARAM},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetTransform(c.sub, c.entity, c.m), c.error) << c.what;
    EXPECT_NEAR(Box(boost::any_cast<PAN_EntityRef>(b)).low.x, 4, 1e-12) << c.what;
  }
  EXPECT_EQ(SetTransform(PAN_TRANSFORM_USER, &b, tiny), PAN_ERR_NONE);
  // The scale works about the origin, not about the body's own middle, so the far side goes from x
  // = 5 to 0.005.
  EXPECT_NEAR(Box(boost::any_cast<PAN_EntityRef>(b)).high.x, 0.005, 1e-12);
}

// A transform belongs to the window it was sent to. The first window moves B from 4 to 14, while
// the second, opened on the same document, still reports 4.
TEST_F(ModelMsgTest, AnotherWindowOnTheDocumentKeepsItsModel) {
  // Both windows show the same registered document.
  PAN_CtlRect r{0, 0, 200, 100};
  HWND second = PAN_CreateControl(nullptr, 2, &r, nullptr, nullptr);
  SendMessageA(second, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(("mem:" + std::to_string(counter)).c_str()));
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  boost::any b = Node("B");
  ASSERT_EQ(SetTransform(PAN_TRANSFORM_USER, &b, Translation(10, 0, 0)), PAN_ERR_NONE);
  // Only the identifier is passed, with a null handle, since a handle taken from one model names
  // nothing in another. The second window finds the node by number in its own model.
  CVecEntityBBoxRange box(PAN_EntityRef(boost::any_cast<PAN_EntityRef>(b).first, nullptr));
  SendMessageA(second, PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, reinterpret_cast<LPARAM>(&box));
  EXPECT_NEAR(box.range.low.x, 4, 1e-12);
  EXPECT_NEAR(Box(boost::any_cast<PAN_EntityRef>(b)).low.x, 14, 1e-12);
  DestroyWindow(second);
}

// Walks one sequence of writes on two nodes, the model itself (identifier 0) and the part Left.
// The steps build on each other: both item requests are reused, so changing nID or bSubtree in one
// step affects all later ones.
TEST_F(ModelMsgTest, SectionPlanesAreKeptPerNode) {
  PAN_EntityRef left = Node("Left");
  PAN_CtlDisplayItem plane{};
  plane.nID = 0;
  plane.point = {0.5, 0, 0};
  plane.normal = {1, 0, 0};
  plane.nFlags = PAN_SECTION_CUT;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  PAN_CtlDisplayItem onPart = plane;
  onPart.nID = left.first;
  onPart.normal = {0, 0, 1};
  // This plane starts out disabled so that it can be told from the model's plane, which was
  // written with state 0 and came out enabled.
  onPart.nState = PAN_SECTION_DISABLED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &onPart);

  PAN_CtlDisplayItems items;
  // Without bSubtree only the planes of the asked node itself count, so the one on the part is not
  // seen yet.
  EXPECT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 1);
  EXPECT_EQ(items.items[0].nState, PAN_SECTION_ENABLED);
  EXPECT_EQ(items.items[0].dwStateFlags, 1u);
  // bSubtree adds the planes of the nodes below, and bOwners fills the list of entities that runs
  // parallel to the items: entry 1 names the node that holds item 1. The model's own plane comes
  // first.
  items.bSubtree = items.bOwners = 1;
  EXPECT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 2);
  ASSERT_EQ(items.entities.size(), 2u);
  EXPECT_EQ(boost::any_cast<PAN_EntityRef>(items.entities[1]).first, left.first);
  EXPECT_EQ(items.items[1].nState, PAN_SECTION_DISABLED);

  // The same plane written again takes the new flags; state 0 leaves its state.
  plane.nFlags = PAN_SECTION_REVERSED | PAN_SECTION_CUT;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  items.bSubtree = 0;
  // The point and normal were unchanged, so the write updated the existing plane instead of adding
  // a second one; the count is still 1.
  EXPECT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 1);
  EXPECT_EQ(items.items[0].nFlags, PAN_SECTION_REVERSED | PAN_SECTION_CUT);
  EXPECT_EQ(items.items[0].nState, PAN_SECTION_ENABLED);

  // A state for all planes of a node, then all removed.
  PAN_CtlDisplayItem all{};
  all.nID = left.first;
  all.nState = PAN_SECTION_ENABLED;
  // With this flag the record addresses all planes of the node, so it needs neither point nor
  // normal. The same record with the remove state then deletes them.
  all.nFlags = PAN_SECTION_ALL;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &all);
  items.nID = left.first;
  Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items);
  EXPECT_EQ(items.items[0].nState, PAN_SECTION_ENABLED);
  all.nState = PAN_SECTION_REMOVE;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &all);
  EXPECT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 0);

  // A tree modifier's records: its plane becomes the node's only one (both
  // faces shown: code 24), and its reset (code 64, no plane) clears them.
  PAN_CtlDisplayItem before = plane;
  before.nID = left.first;
  // A plane with another normal is put on the part first. Only then does the count of 1 after the
  // modifier's record show that it replaced what was there and did not simply add to it.
  before.normal = {0, 1, 0};
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &before);
  PAN_CtlDisplayItem modifier = plane;
  modifier.nID = left.first;
  modifier.normal = {1, 0, 0};
  modifier.nState = PAN_SECTION_LEAVE;
  modifier.nFlags = 24;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &modifier);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  ASSERT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 1);
  EXPECT_EQ(items.items[0].nFlags, PAN_SECTION_BOTHSIDES);
  // The record left the state alone, and a plane that is new to the node comes out enabled.
  EXPECT_EQ(items.items[0].nState, PAN_SECTION_ENABLED);
  EXPECT_EQ(items.items[0].normal.x, 1);
  PAN_CtlDisplayItem reset{};
  reset.nID = left.first;
  reset.nState = 1;
  reset.nFlags = 64;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &reset);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 0);

  // A record with nothing but the node removes the node's planes.
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &before);
  ASSERT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 1);
  // All other fields are zero, and that is what turns this record into a removal. Any record meant
  // to set a plane must therefore carry a normal.
  PAN_CtlDisplayItem onlyNode{};
  onlyNode.nID = left.first;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &onlyNode);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items), 0);

  // Bad planes and nodes.
  PAN_CtlDisplayItem flat = plane;
  // This copy still has a point and flags, so it is not the removal record tried above, and its
  // zero normal gives no direction to cut along.
  flat.normal = {0, 0, 0};
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &flat);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  flat.normal = {NAN, 0, 1};
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &flat);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  PAN_CtlDisplayItem nowhere = plane;
  nowhere.nID = 9999;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &nowhere);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  items.nID = 9999;
  Send(PAN_CTLM_GETDISPLAYITEMS, 0, &items);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}

TEST_F(ModelMsgTest, SectionCurvesAreWhereEnabledPlanesCutTheBodies) {
  struct Cut {
    int count = 0;
    double length = 0;
    std::set<COLORREF> colours;
    PAN_CtlSectionCurves request;
  };
  // Asks for the curves of one node and sums them up. The records arrive in a global memory block
  // which the caller has to free, so the handle inside the returned Cut is no longer valid;
  // afterwards only its null value, the counts and the extents may be used.
  auto curves = [&](uint32_t node) {
    Cut c;
    c.request.nID = node;
    Send(PAN_CTLM_GETSECTIONCURVES, 0, &c.request);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    c.count = c.request.nCurves;
    if (!c.request.hCurves) return c;
    const auto* rec = static_cast<const PAN_CtlSectionCurve*>(GlobalLock(c.request.hCurves));
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(rec[i].nType, PAN_SECTIONCURVE_LINE);
      double v[6];
      // A line record holds its start point and then its end point as six doubles. They are copied
      // out of the byte field so that no double is read through a badly aligned address.
      std::memcpy(v, rec[i].data, sizeof v);
      EXPECT_DOUBLE_EQ(v[2], 0.5);
      EXPECT_DOUBLE_EQ(v[5], 0.5);
      c.length += std::hypot(v[3] - v[0], v[4] - v[1]);
      c.colours.insert(rec[i].crColor);
    }
    GlobalUnlock(c.request.hCurves);
    GlobalFree(c.request.hCurves);
    return c;
  };
  EXPECT_EQ(curves(0).count, 0) << "no planes, no curves";
  EXPECT_EQ(curves(0).request.hCurves, nullptr);

  // A plane across both cubes, half way up, first disabled.
  PAN_CtlDisplayItem plane{};
  plane.point = {0, 0, 0.5};
  plane.normal = {0, 0, 1};
  // Sent first as disabled, then again with the same point and normal, so the second message only
  // switches the plane on.
  plane.nState = PAN_SECTION_DISABLED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  EXPECT_EQ(curves(0).count, 0);
  plane.nState = PAN_SECTION_ENABLED;
  Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
  Cut all = curves(0);
  EXPECT_EQ(all.count, 16) << "eight side triangles of each cube";
  // Each cube has four sides of two triangles. At half height the cut crosses each triangle over a
  // length of 0.5, so 16 pieces give 8, the perimeters of both unit squares.
  EXPECT_NEAR(all.length, 8, 1e-9);
  // A has no colour anywhere above it and gets the default grey. B takes the blue of its part, so
  // a curve shows the colour its body inherits.
  EXPECT_EQ(all.colours, (std::set<COLORREF>{RGB(192, 192, 192), RGB(0, 0, 255)}));
  EXPECT_DOUBLE_EQ(all.request.extMin.x, 0);
  EXPECT_DOUBLE_EQ(all.request.extMax.x, 5);

  // One part: the model's plane cuts only its body.
  Cut right = curves(Node("Right").first);
  EXPECT_NEAR(right.length, 4, 1e-9);
  EXPECT_DOUBLE_EQ(right.request.extMin.x, 4);
  // A hidden body is not cut.
  PAN_CtlAttribRequest hide;
  // Visibility is set on the body, but the part and the whole model are asked. Only the 8 pieces
  // of the other cube remain.
  hide.target = Node("B");
  hide.key = DOLV_ATTRIB_VISIBLE;
  hide.value = false;
  Send(PAN_CTLM_SETATTRIBUTE, 0, &hide);
  EXPECT_EQ(curves(Node("Right").first).count, 0);
  EXPECT_EQ(curves(0).count, 8);
  PAN_CtlSectionCurves nowhere;
  nowhere.nID = 9999;
  Send(PAN_CTLM_GETSECTIONCURVES, 0, &nowhere);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
}

// A cylinder cut across its axis is one exact circle; cut along its axis,
// the lines of its facets.
class SectionCurveTest : public EngineTest {};

TEST_F(SectionCurveTest, CylindersAndSpheresCutGiveTheirExactCircleEllipseOrArcs) {
  ASSERT_EQ(Open(Json(R"({"model": {"name": "Pin", "children": [{"type": "part", "name": "P",
    "transform": {"translate": [10, 0, 0]},
    "children": [{"type": "body", "name": "C", "cylinder": {"base": [0, 0, 0], "radius": 2, "height": 4}}]}]}})")),
            PAN_ERR_NONE);
  // Every call first removes the model's planes, so the curves returned come from the one plane
  // given. The default point lies on the cylinder's axis, which the part's transform has moved to
  // x = 10, at height 1. The records are copied before the memory block is freed.
  auto cut = [&](tagPAN_Point normal, tagPAN_Point at = {10, 0, 1}) {
    PAN_CtlDisplayItem remove{};
    remove.nState = PAN_SECTION_REMOVE;
    remove.nFlags = PAN_SECTION_ALL;
    Send(PAN_CTLM_SETDISPLAYITEM, 0, &remove);
    PAN_CtlDisplayItem plane{};
    plane.point = at;
    plane.normal = normal;
    plane.nState = PAN_SECTION_ENABLED;
    Send(PAN_CTLM_SETDISPLAYITEM, 0, &plane);
    PAN_CtlSectionCurves request;
    Send(PAN_CTLM_GETSECTIONCURVES, 0, &request);
    std::vector<PAN_CtlSectionCurve> out;
    if (request.hCurves) {
      const auto* rec = static_cast<const PAN_CtlSectionCurve*>(GlobalLock(request.hCurves));
      out.assign(rec, rec + request.nCurves);
      GlobalUnlock(request.hCurves);
      GlobalFree(request.hCurves);
    }
    return out;
  };
  std::vector<PAN_CtlSectionCurve> across = cut({0, 0, 1});
  ASSERT_EQ(across.size(), 1u) << "the caps lie off the plane; the side is one circle";
  EXPECT_EQ(across[0].nType, PAN_SECTIONCURVE_CIRCLE);
  // A circle record starts with the centre and then the radius. The centre is given in model
  // coordinates, with the part's offset of 10 included.
  double v[4];
  std::memcpy(v, across[0].data, sizeof v);
  EXPECT_DOUBLE_EQ(v[0], 10);
  EXPECT_DOUBLE_EQ(v[1], 0);
  EXPECT_DOUBLE_EQ(v[2], 1);
  EXPECT_DOUBLE_EQ(v[3], 2);
  // This plane contains the axis, so it meets the side in straight lines along the cylinder and
  // crosses both caps.
  std::vector<PAN_CtlSectionCurve> along = cut({0, 1, 0});
  ASSERT_GT(along.size(), 2u);
  for (const PAN_CtlSectionCurve& c : along) EXPECT_EQ(c.nType, PAN_SECTIONCURVE_LINE);

  // Oblique cuts are ellipses: every point of the record lies on the side
  // and in the plane. Tilted a little, the whole ellipse lies between the
  // caps; tilted by 45 degrees through z = 1, the cut leaves through the
  // bottom cap, which keeps the arc from pi/3 to 5 pi/3.
  struct Oblique {
    tagPAN_Point normal, at;
    // The ratio of minor to major half-axis is the cosine of the angle between the plane's normal
    // and the cylinder's axis: 1 / sqrt(1.04) for (0, 0.2, 1). For the second cut z = 1 - y, and
    // the parameter starts at the lowest point, y = 2. With y = 2 cos t, height 0 is reached at
    // cos t = 0.5, so at pi/3.
    double ratio, start, end;
  } obliques[] = {{{0, 0.2, 1}, {10, 0, 2}, 1 / std::sqrt(1.04), 0, 2 * M_PI},
                  {{0, 1, 1}, {10, 0, 1}, std::sqrt(0.5), M_PI / 3, 5 * M_PI / 3}};
  for (const Oblique& o : obliques) {
    std::vector<PAN_CtlSectionCurve> curves = cut(o.normal, o.at);
    // The 45 degree cut also crosses the bottom cap, which gives straight pieces, so the ellipse
    // is picked out by its type.
    std::vector<PAN_CtlSectionCurve> ellipses;
    for (const PAN_CtlSectionCurve& c : curves)
      if (c.nType == PAN_SECTIONCURVE_ELLIPSE) ellipses.push_back(c);
    ASSERT_EQ(ellipses.size(), 1u);
    // Twelve doubles: the centre, the major half-axis as a vector, the plane's normal, the ratio,
    // and the start and end parameters.
    double e[12];
    std::memcpy(e, ellipses[0].data, sizeof e);
    EXPECT_NEAR(e[9], o.ratio, 1e-12);
    EXPECT_NEAR(e[10], o.start, 1e-12);
    EXPECT_NEAR(e[11], o.end, 1e-12);
    const double major = std::sqrt(e[3] * e[3] + e[4] * e[4] + e[5] * e[5]);
    EXPECT_NEAR(major * o.ratio, 2, 1e-12) << "the minor half-axis is the radius";
    // The normals in the table are not of unit length, so the plane equation is divided by this to
    // give a real distance.
    const double nl = std::sqrt(o.normal.x * o.normal.x + o.normal.y * o.normal.y + o.normal.z * o.normal.z);
    for (double t = o.start; t <= o.end; t += 0.25) {
      // centre + cos t major + sin t ratio |major| (normal x unit major)
      const double mx = e[3] / major, my = e[4] / major, mz = e[5] / major;
      const double cx = e[7] * mz - e[8] * my, cy = e[8] * mx - e[6] * mz, cz = e[6] * my - e[7] * mx;
      const double k = std::sin(t) * o.ratio * major;
      const double x = e[0] + std::cos(t) * e[3] + k * cx, y = e[1] + std::cos(t) * e[4] + k * cy,
                   z = e[2] + std::cos(t) * e[5] + k * cz;
      // The axis runs through x = 10, y = 0, so a point on the side is 2 away from it in the xy
      // plane, whatever its height. The caps bound z to 0 through 4.
      EXPECT_NEAR(std::hypot(x - 10, y), 2, 1e-9) << t;
      EXPECT_NEAR(((x - o.at.x) * o.normal.x + (y - o.at.y) * o.normal.y + (z - o.at.z) * o.normal.z) / nl, 0, 1e-9);
      EXPECT_GE(z, -1e-9);
      EXPECT_LE(z, 4 + 1e-9);
    }
  }

  // A sphere cut off z: a circle that keeps its plane, as an ellipse of ratio 1.
  ASSERT_EQ(Open(Json(R"({"model": {"children": [{"type": "body", "name": "S", "sphere": {"center": [0, 0, 0],
    "radius": 1}}]}})")),
            PAN_ERR_NONE);
  // The plane lies 0.5 from the centre of a unit sphere, so the circle has radius sqrt(1 - 0.25).
  // A circle record as read above gives just a centre and a radius, while an ellipse record has
  // room for the tilted plane.
  std::vector<PAN_CtlSectionCurve> ball = cut({1, 0, 0}, {0.5, 0, 0});
  ASSERT_EQ(ball.size(), 1u);
  EXPECT_EQ(ball[0].nType, PAN_SECTIONCURVE_ELLIPSE);
  double e[12];
  std::memcpy(e, ball[0].data, sizeof e);
  EXPECT_NEAR(e[0], 0.5, 1e-12);
  EXPECT_NEAR(std::sqrt(e[3] * e[3] + e[4] * e[4] + e[5] * e[5]), std::sqrt(0.75), 1e-12);
  // The normal may point either way along x, so only its size is checked.
  EXPECT_NEAR(std::fabs(e[6]), 1, 1e-12);
  EXPECT_EQ(e[9], 1);
}

TEST_F(ModelMsgTest, EntityDefinitionsAndEntitiesByTypeAndAttribute) {
  PAN_CtlEntityDefinitions defs;
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDEFINITIONS, 0, &defs), 5);  // part, body, face, edge, vertex
  EXPECT_EQ(defs.definitions[0].typeName, DOLV3D_ENTITY_TYPE_PART);
  EXPECT_EQ(defs.definitions[0].attributes[0], DOLV_ATTRIB_NAME);

  PAN_CtlEntityData bodies;
  bodies.type = DOLV3D_ENTITY_TYPE_BODY;
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, &bodies), 2);
  // Reusing the request with this flag stops at the first match in model order, which is A.
  bodies.bFirstOnly = true;
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, &bodies), 1);
  EXPECT_EQ(boost::any_cast<PAN_EntityRef>(bodies.result[0]), Node("A"));

  // Attributes the window keeps for a node are found too.
  PAN_CtlAttribRequest set;
  set.target = Node("B");
  set.key = "material code";
  set.value = std::string("S235");
  Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
  PAN_CtlEntityData coded;
  coded.nKind = PAN_ENTITYDATA_BYATTRIBUTE;
  coded.attribute = "material code";
  // No value is set yet, so any node that has the attribute matches. Once a value is given it must
  // be equal, and S355 does not match the stored S235.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, &coded), 1);
  coded.value = "S355";
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, &coded), 0);

  PAN_CtlEntityData bad;
  bad.nKind = 7;
  Send(PAN_CTLM_GETENTITYDATA, 1, &bad);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

TEST_F(ModelMsgTest, EntityDataOfADrawingPage) {
  auto doc = DocumentBuilder()
                 .AddPage(200, 100)
                 .AddLine(0, 25, 100, 25)
                 .Attribute("part", "W-12")
                 .AddLine(0, 50, 100, 50)
                 .Attribute("part", "W-13")
                 .Build();
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  PAN_CtlEntityData data;
  data.nKind = PAN_ENTITYDATA_BYATTRIBUTE;
  data.attribute = "part";
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, &data), 2);
  data.value = "W-13";
  ASSERT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, &data), 1);
  // Entities of a drawing page are found the same way as model nodes, and the second line added
  // has identifier 2.
  EXPECT_EQ(boost::any_cast<PAN_EntityRef>(data.result[0]).first, 2u);
  PAN_CtlEntityDefinitions defs;
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDEFINITIONS, 0, &defs), 1);
  // The 3D-only requests are not for drawings.
  CPanTreeInfo tree;
  PAN_CtlModelTreeRequest req{&tree, nullptr};
  Send(PAN_CTLM_GETMODELTREE, 0, &req);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_UNSUPPORTED);
}

TEST_F(ModelMsgTest, HighlightsAreDrawnAndRemovedNodesLeaveTheModel) {
  const COLORREF kGreen = RGB(0, 255, 0);
  // Green appears nowhere in the model, so any green pixel counted later comes from the highlight.
  ASSERT_EQ(Count(kGreen), 0);
  PAN_CtlShowEntityRef show;
  show.entity = Node("A");
  show.nAction = PAN_SHOW_HIGHLIGHT;
  // The fourth value of a highlight request is its colour, as a COLORREF stored in a signed
  // integer.
  show.nValues[3] = int32_t(kGreen);
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_GT(Count(kGreen), 20);
  show.nAction = PAN_SHOW_UNHIGHLIGHT;
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  EXPECT_EQ(Count(kGreen), 0);
  show.nAction = PAN_SHOW_HIGHLIGHT;
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  Send(PAN_CTLM_SHOWENTITY, 6, 0);  // every highlight ends
  EXPECT_EQ(Count(kGreen), 0);
  // The highlight is switched on again and checked before each way of ending it; otherwise a zero
  // count would prove nothing.
  show.nAction = PAN_SHOW_HIGHLIGHT;
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  ASSERT_GT(Count(kGreen), 20);
  Send(PAN_CTLM_SHOWENTITY, 0, LPARAM(0));  // so it does with an empty highlight list
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Count(kGreen), 0);

  // The blue part leaves the model: not in the tree, not drawn, not found.
  const COLORREF kBlue = RGB(0, 0, 255);
  EXPECT_GT(Count(kBlue), 0);
  PAN_EntityRef right = Node("Right");
  show.entity = right;
  show.nAction = PAN_SHOW_REMOVE;
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Count(kBlue), 0);
  PAN_CtlEntityInfo info;
  info.entity = right;
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_KIND, &info);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  // An identifier of 0 with a null handle stands for the top of the model. With the part Right
  // removed, only Left is listed.
  PAN_CtlEntityList top;
  top.entity = PAN_EntityRef(0, nullptr);
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &top), 1);

  // Requests the engine cannot do.
  Send(PAN_CTLM_SHOWENTITY, 1, &show);  // gone already
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  show.entity = std::string("A");
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  show.entity = Node("A");
  show.nAction = 42;
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
}

// The fifth triangle repeats the fourth, which gives the healing something to remove. The body is
// highlighted beforehand to show that the highlight survives when the page is made anew.
TEST_F(ModelMsgTest, HealedModelIsDrawnAnewAndAnnounced) {
  // A body with a doubled triangle mends; the host hears of it.
  const char* kDoubled = R"({"model": {"children": [{"type": "body", "name": "T",
    "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]],
    "triangles": [[0, 2, 1], [0, 1, 3], [0, 3, 2], [1, 2, 3], [1, 2, 3]]}]}})";
  ASSERT_EQ(Open(Json(kDoubled)), PAN_ERR_NONE);
  const COLORREF kRed = RGB(255, 0, 0);
  PAN_CtlShowEntityRef show;
  show.entity = Node("T");
  show.nAction = PAN_SHOW_HIGHLIGHT;
  show.nValues[3] = int32_t(kRed);
  Send(PAN_CTLM_SHOWENTITY, 1, &show);
  int before = Count(kRed);
  // Cleared here so that the update notice checked below can only come from the healing, not from
  // opening or highlighting.
  Notes().clear();
  PAN_CtlHeal heal;
  Send(PAN_CTLM_HEAL, 0, &heal);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  ASSERT_EQ(heal.result.size(), 1u);
  EXPECT_TRUE(Noted(PAN_CTLN_UPDATED));
  // The page shows the mended body's new edges, still highlighted.
  EXPECT_GT(before, 0);
  EXPECT_GT(Count(kRed), 0);
  PAN_CtlEntityData edges;
  edges.type = DOLV3D_ENTITY_TYPE_EDGE;
  Send(PAN_CTLM_GETENTITYDATA, 1, &edges);
  ASSERT_FALSE(edges.result.empty());
  // The page's entities are the new edges (they can be selected there).
  PAN_EntityRef edge = boost::any_cast<PAN_EntityRef>(edges.result[0]);
  // The handle is left null, so the page has to find the edge by its identifier. That works only
  // if the page was rebuilt from the healed model.
  boost::any onPage = PAN_EntityRef(edge.first, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 2, &onPage);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
}

// The volume is 1000 in cubic document units in every case, and only the factors differ. In
// millimetres that is 1e-6 cubic metres, so 7850 gives 0.00785 kg; 1 pound per cubic inch gives
// 1000 pounds, or 453.59237 kg.
TEST_F(EngineTest, DensityWrittenOnANodeGivesTheMassInKilograms) {
  // A cube of side 10 in the document's units, a density in its own units:
  // the mass is density x volume in kilograms.
  struct Case {
    const char* what;
    int units;                // the document's length unit (application code)
    double density;
    int engineLength, engineMass;
    double kg;
  } cases[] = {
      {"steel, millimetres", 2, 7850, 5, 1, 7850 * 1e-6},
      {"water, microns", 14, 1000, 5, 1, 1000 * 1e-15},
      {"kg per cubic micron, microns", 14, 2, 12, 1, 2000},
      {"pound per cubic inch, inches", 1, 1, 0, 3, 1000 * 0.45359237},
      {"tonne per cubic metre, metres", 7, 1, 5, 4, 1e6},
      {"mg per cubic mm, metres", 7, 1, 1, 2, 1e6},
  };
  for (const auto& c : cases) {
    auto doc = Json(R"({"units": )" + std::to_string(c.units) +
                    R"(, "model": {"children": [{"type": "body", "name": "C", "box": [0, 0, 0, 10, 10, 10]}]}})");
    ASSERT_EQ(Open(doc), PAN_ERR_NONE) << c.what;
    PAN_CtlEntityData find;
    find.type = DOLV3D_ENTITY_TYPE_BODY;
    Send(PAN_CTLM_GETENTITYDATA, 1, &find);
    ASSERT_EQ(find.result.size(), 1u);
    PAN_CtlAttribRequest set;
    set.target = find.result[0];
    set.key = DOLV_ATTRIB_DENSITY;
    // The unit word packs the length code into the low bits and the mass code from bit 7 up.
    // Length 5 with mass 1 gives 0x2085 once 0x2000 is set.
    set.value = zeph::Density(c.density, uint16_t((c.engineMass << 7) | c.engineLength | 0x2000));
    Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE) << c.what;
    PAN_CtlMassProperties mass;
    Send(PAN_CTLM_GETMASSPROPERTIES, 0, &mass);
    EXPECT_NEAR(mass.dVolume, 1000, 1e-9) << c.what;
    // The tolerance is relative because the expected masses run from 1e-12 to 1e6 kilograms; a
    // fixed one would be useless at one end.
    EXPECT_NEAR(mass.dMass, c.kg, c.kg * 1e-12) << c.what;
    // The value reads back as written.
    PAN_CtlAttribRequest get;
    get.target = find.result[0];
    get.key = DOLV_ATTRIB_DENSITY;
    Send(PAN_CTLM_GETATTRIBUTE, 6, &get);
    // The number comes back exactly as given, with no conversion into the document's units.
    EXPECT_EQ(boost::any_cast<zeph::Density>(get.value).value, c.density);
  }
}

TEST_F(EngineTest, BadDensitiesAreRefusedAndAnEmptyOneInherits) {
  auto doc = Json(R"({"model": {"density": 3, "children": [{"type": "body", "name": "C", "box": [0, 0, 0, 1, 1, 1]}]}})");
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  PAN_CtlEntityData find;
  find.type = DOLV3D_ENTITY_TYPE_BODY;
  Send(PAN_CTLM_GETENTITYDATA, 1, &find);
  PAN_CtlAttribRequest set;
  set.target = find.result.at(0);
  set.key = DOLV_ATTRIB_DENSITY;
  // A bare number is refused because it carries no units, so the value must be a Density. Negative
  // and NaN densities are refused as well.
  for (boost::any bad : {boost::any(2.5), boost::any(zeph::Density(-1, 0x2000 | 5 | 1 << 7)),
                         boost::any(zeph::Density(NAN, 0x2000 | 5 | 1 << 7))}) {
    set.value = bad;
    Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  }
  PAN_CtlMassProperties mass;
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &mass);
  // The refused writes left the body without a density of its own, so it still uses the model's 3,
  // and its volume is 1.
  EXPECT_DOUBLE_EQ(mass.dMass, 3);
  set.value = zeph::Density(5, 0x2000 | 0 | 1 << 7);  // kg per cubic inch, a model in inches
  Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &mass);
  EXPECT_DOUBLE_EQ(mass.dMass, 5);
  // An empty value takes away the body's own density instead of setting it to zero, so the model's
  // 3 applies again.
  set.value = boost::any();
  Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
  Send(PAN_CTLM_GETMASSPROPERTIES, 0, &mass);
  EXPECT_DOUBLE_EQ(mass.dMass, 3);
}

TEST_F(ModelMsgTest, ImportedDesignJoinsTheWindowsModelAsAnAssembly) {
  const std::string design = ::testing::TempDir() + "bracket.json";
  {
    FILE* f = std::fopen(design.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"model": {"name": "Bracket", "children": [
      {"type": "part", "name": "Foot", "children": [{"type": "body", "name": "F", "box": [0, 0, 2, 1, 1, 3]}]}]}})",
               f);
    std::fclose(f);
  }
  // Copies each char into one UTF-16 unit, which is right only for paths in plain ASCII.
  const std::u16string path16(design.begin(), design.end());
  PAN_CtlModelTreeRequest tree;
  std::vector<PAN_EntityRef> nodesBefore;
  // The same request is used for all three snapshots, pointed at a new list and tree each time, so
  // the earlier ones stay available for comparison.
  tree.pNodes = &nodesBefore;
  CPanTreeInfo infoBefore;
  tree.pInfo = &infoBefore;
  Send(PAN_CTLM_GETMODELTREE, 0, &tree);

  PAN_CtlFileInfo info{};
  PAN_CtlImportDesign request;
  request.pszPath = path16.c_str();
  request.pFileInfo = &info;
  ASSERT_EQ(Send(PAN_CTLM_IMPORTDESIGN, 0, &request), 0);
  EXPECT_NE(request.hDesign, 0u);
  EXPECT_EQ(info.nType, PAN_KIND_VECTOR);
  EXPECT_NE(std::string(info.szFile).find("bracket.json"), std::string::npos);
  // The design hangs under the root as an assembly named after the file,
  // its body where the file put it; the model's own nodes stay.
  ASSERT_GT(request.nRootID, 0u);
  std::vector<PAN_EntityRef> nodesAfter;
  CPanTreeInfo infoAfter;
  tree.pNodes = &nodesAfter;
  tree.pInfo = &infoAfter;
  Send(PAN_CTLM_GETMODELTREE, 0, &tree);
  EXPECT_EQ(nodesAfter.size(), nodesBefore.size() + 3) << "the assembly, the part and the body";
  // The tree marks what the import added, and only that.
  const CPanTreeInfo* page = infoAfter.GetAt(0);
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < page->GetSize(); ++i) {
    const CPanTreeInfo* top = page->GetAt(i);
    const bool added = top->GetID() == request.nRootID;
    // The bit 0x10000000 in the flags marks imported nodes. It must be set on the new assembly and
    // on the part below it, and clear on Left and Right.
    EXPECT_EQ((top->GetFlags() & 0x10000000) != 0, added) << top->GetName();
    if (added) EXPECT_NE(top->GetAt(0)->GetFlags() & 0x10000000, 0u);
  }
  EXPECT_NEAR(Box(Node("F")).high.z, 3, 1e-12);
  EXPECT_NEAR(Box(Node("A")).high.z, 1, 1e-12);
  CVecEntityBBoxRange whole(PAN_EntityRef(request.nRootID, nullptr));
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, &whole);
  // The new assembly can be asked for by the identifier the import returned. Its box starts at z =
  // 2, where the file put the body, so nothing was shifted on the way in.
  EXPECT_NEAR(whole.range.low.z, 2, 1e-12);

  // A file that is no model, a missing one, or no path: 55 and nothing added.
  const std::u16string missing = u"/no/such/design.json";
  const std::string text = ::testing::TempDir() + "notes.txt";
  {
    FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("just words\n", f);
    std::fclose(f);
  }
  const std::u16string text16(text.begin(), text.end());
  for (const char16_t* bad : {missing.c_str(), text16.c_str(), static_cast<const char16_t*>(nullptr)}) {
    // A fresh request for each path, so a root identifier from an earlier import cannot hide a
    // failed one.
    PAN_CtlImportDesign r;
    r.pszPath = bad;
    EXPECT_EQ(Send(PAN_CTLM_IMPORTDESIGN, 0, &r), PAN_IMPORTDESIGN_FAILED);
    EXPECT_EQ(r.nRootID, 0u);
  }
  std::vector<PAN_EntityRef> nodesLast;
  CPanTreeInfo infoLast;
  tree.pNodes = &nodesLast;
  tree.pInfo = &infoLast;
  Send(PAN_CTLM_GETMODELTREE, 0, &tree);
  // Comparing with the count after the good import shows that the failed ones left no half-built
  // assembly behind.
  EXPECT_EQ(nodesLast.size(), nodesAfter.size());
  std::remove(design.c_str());
  std::remove(text.c_str());
}

// The page holds one line and no model, so there is no root for a design to hang under. The reply
// is the same failure code that a bad file gives.
TEST_F(EngineTest, DesignImportNeedsAWindowShowingAModel) {
  ASSERT_EQ(Open(Json(R"({"pages": [{"width": 10, "height": 10, "entities": [{"type": "line", "points": [[0, 0], [1, 1]]}]}]})")), PAN_ERR_NONE);
  const std::u16string path = u"whatever.json";
  PAN_CtlImportDesign r;
  r.pszPath = path.c_str();
  EXPECT_EQ(Send(PAN_CTLM_IMPORTDESIGN, 0, &r), PAN_IMPORTDESIGN_FAILED);
}
