// 2D and 3D documents through the entity interfaces: the entities of a
// drawing's page and the nodes of a model handed out as entity objects, by
// type, by filter value and by reference.
#include <fstream>
#include <map>

#include "ctlbase/panattrib.h"
#include "ctlbase/panmodel.h"
#include "fixture.h"
#include "viewcore/attribkeys.h"
#include "viewcore/entitytypes.h"
#include "viewcore/pan2dgeom.h"

using namespace ctlbase;

namespace {

// An enumerator with fixed types and filters that keeps what it gets and
// stops after `limit` entities.
struct Enumerate : IVecEnumEntities {
  std::map<std::string, std::vector<boost::any>> wanted;  // empty: every type; no filters: all of a type
  size_t limit = 1000;
  CVecEntityList got;
  // -1 stands for no restriction, for types here and for filters below; 0 would mean an empty
  // selection.
  int GetTypeCount() override { return wanted.empty() ? -1 : int(wanted.size()); }
  // Index i follows the map's order, sorted by type name, and not the order in which a test filled
  // it in.
  bool GetType(int i, std::string& t) override {
    auto it = wanted.begin();
    std::advance(it, i);
    t = it->first;
    return true;
  }
  int GetFilterCount(const std::string& t) override { return wanted[t].empty() ? -1 : int(wanted[t].size()); }
  bool GetFilter(int i, const std::string& t, boost::any& v) override {
    v = wanted[t][size_t(i)];
    return true;
  }
  // The entity is stored before the limit is compared, so the one that reaches the limit is kept:
  // with a limit of 1, one entity arrives and the answer is already false.
  bool AddEntity(IVecEntityPtr e) override {
    got.push_back(e);
    return got.size() < limit;
  }
  // The order of arrival is kept, so comparing these lists checks the order as well as the
  // content.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : got) out.push_back(e->GetTypeName() + ":" + e->GetName());
    return out;
  }
};

// A null entity and a missing attribute both give "-", which differs from an attribute that is
// present but empty.
std::string Text(const IVecEntityPtr& e, const std::string& key) {
  boost::any v;
  return e && e->GetAttribute(key, v) ? PanAny::ToString(v) : "-";
}

}  // namespace

TEST_F(EngineTest, TheEntitiesOfADrawingAreEntityObjects) {
  std::ofstream("plan.json") << R"({"pages": [{"width": 100, "height": 100,
    "layers": [{"name": "Walls"}],
    "entities": [{"type": "line", "layer": "Walls", "points": [[0, 0], [10, 0]], "attributes": {"part": "W-1"}},
                 {"type": "polygon", "points": [[0, 0], [10, 0], [10, 10]]},
                 {"type": "line", "points": [[0, 5], [5, 5]], "attributes": {"part": "W-2"}},
                 {"type": "circle", "center": [50, 50], "radius": 5}]}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "plan.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);

  Enumerate all;
  // The pointer crosses as a bare LPARAM and loses its type, so it is converted to the interface
  // first; the receiver can then cast it back to exactly that.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&all)), 4);
  ASSERT_EQ(all.got.size(), 4u);
  // The type names are taken from the entities and reused as keys below, so the test does not
  // depend on their spelling.
  const std::string line = all.got[0]->GetTypeName(), polygon = all.got[1]->GetTypeName();
  EXPECT_NE(line, polygon);
  EXPECT_EQ(all.got[2]->GetTypeName(), line);
  EXPECT_EQ(Text(all.got[0], "part"), "W-1");
  EXPECT_EQ(Text(all.got[0], PAN_ATTRIB_LAYER), "Walls");
  EXPECT_EQ(Text(all.got[1], "part"), "-");

  // The drawn geometry: a line, the polygon closed, the circle as a closed arc.
  struct Case {
    size_t index;
    uint16_t kind;
    int vertices;
    CPanPoint end;
  } cases[] = {
      {0, IPan2DGeometry::PAN_GEOM_LINE, 2, {10, 0}},
      {1, IPan2DGeometry::PAN_GEOM_POLY, 4, {0, 0}},
      {3, IPan2DGeometry::PAN_GEOM_ARC, 0, {55, 50}},
  };
  for (const Case& c : cases) {
    // The walk through an entity's geometry goes on from call to call, so each entity gets a pool
    // of its own. One call yields the geometry and the next null, which ends the walk.
    CPan2DGeomPool pool;
    const IPan2DGeometry* g = all.got[c.index]->GetNextGeometry(pool, 0xFFFF);
    ASSERT_NE(g, nullptr) << c.index;
    EXPECT_EQ(g->GetType(), c.kind) << c.index;
    EXPECT_EQ(g->GetVertexCount(), c.vertices) << c.index;
    EXPECT_NEAR(g->GetEndPoint().x, c.end.x, 1e-9) << c.index;
    EXPECT_NEAR(g->GetEndPoint().y, c.end.y, 1e-9) << c.index;
    EXPECT_EQ(all.got[c.index]->GetNextGeometry(pool, 0xFFFF), nullptr) << c.index;
  }
  CPanRange r;
  EXPECT_TRUE(all.got[3]->GetExtents(r, 32));
  EXPECT_NEAR(r.Width(), 10, 1e-9);

  // By type, by reference, by (type, name), and the stop answer.
  Enumerate lines;
  // The key with an empty list matters: it names the type without any filter, so both lines come.
  lines.wanted[line] = {};
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&lines));
  EXPECT_EQ(lines.got.size(), 2u);
  Enumerate picked;
  // A filter value may be an entity's identifier or a pair of type and name; each picks one entity
  // here. The second line is left out although its type is asked for.
  picked.wanted[line] = {all.got[2]->GetId()};
  picked.wanted[polygon] = {std::make_pair(polygon, all.got[1]->GetName())};
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&picked));
  // The polygon comes first, as it does in the drawing, where it stands before the picked line.
  EXPECT_EQ(picked.Names(), (std::vector<std::string>{polygon + ":" + all.got[1]->GetName(),
                                                      line + ":" + all.got[2]->GetName()}));
  Enumerate first;
  first.limit = 1;
  // The result counts the entities handed over, so stopping at the first gives 1 and not 4.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&first)), 1);

  PAN_CtlEntityIdRequest byId;
  // The identifier is the same value that served as a filter above; the entity found comes back in
  // the record.
  byId.id = all.got[1]->GetId();
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &byId);
  ASSERT_TRUE(byId.entity);
  EXPECT_EQ(byId.entity->GetTypeName(), polygon);

  // The older record still answers with identifiers.
  PAN_CtlEntityData plain;
  plain.nKind = PAN_ENTITYDATA_BYATTRIBUTE;
  plain.attribute = "part";
  plain.value = "W-2";
  // Two lines carry a "part" attribute, but only one has the value W-2.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, &plain), 1);
}

TEST_F(EngineTest, TheNodesOfAModelAreEntityObjects) {
  std::ofstream("frame.json") << R"({"model": {"name": "M", "children": [
    {"type": "assembly", "name": "Frame", "children": [
      {"type": "part", "name": "Plate", "children": [{"type": "body", "name": "Block", "box": [0, 0, 0, 4, 2, 1]}]},
      {"type": "part", "name": "Pin", "children": [{"type": "body", "name": "Rod", "box": [0, 0, 0, 1, 1, 5]}]}]}]}})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "frame.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);

  Enumerate parts;
  parts.wanted[DOLV3D_ENTITY_TYPE_PART] = {};
  // Parts are found at any depth, here below the assembly, while the assembly and the bodies are
  // left out.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&parts)), 2);
  ASSERT_EQ(parts.Names(), (std::vector<std::string>{std::string(DOLV3D_ENTITY_TYPE_PART) + ":Plate",
                                                     std::string(DOLV3D_ENTITY_TYPE_PART) + ":Pin"}));
  // Up and down the tree; the model itself is no parent.
  const IVecEntityPtr& plate = parts.got[0];
  IVecEntityPtr frame = plate->GetParent();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetName(), "Frame");
  // The file nests Frame inside the model M, yet Frame is a root: code climbing the tree must
  // expect a null parent here.
  EXPECT_FALSE(frame->GetParent());
  CVecEntityList below;
  frame->GetChildren(below, 0);
  // Two children means direct ones; with the bodies below the parts there would be four.
  ASSERT_EQ(below.size(), 2u);
  EXPECT_EQ(below[1]->GetName(), "Pin");
  EXPECT_EQ(Text(plate, DOLV_ATTRIB_NAME), "Plate");

  // What the window keeps for a node is an attribute of its entity.
  PAN_CtlAttribRequest set;
  // The attribute is addressed to the node by its identifier and stored by the window, not written
  // to the file.
  set.target = plate->GetId();
  set.key = "material";
  set.value = std::string("steel");
  Send(PAN_CTLM_SETATTRIBUTE, 0, &set);
  Enumerate byName;
  // Both halves are made std::string explicitly. From literals make_pair would build a pair of
  // const char*, and boost::any gives a value back only as the exact type it holds.
  byName.wanted[DOLV3D_ENTITY_TYPE_PART] = {std::make_pair(std::string(DOLV3D_ENTITY_TYPE_PART), std::string("Plate"))};
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&byName));
  ASSERT_EQ(byName.got.size(), 1u);
  EXPECT_EQ(Text(byName.got[0], "material"), "steel");
  // Pin shows that the attribute went to the one node addressed and not to the type as a whole.
  EXPECT_EQ(Text(parts.got[1], "material"), "-");
}
