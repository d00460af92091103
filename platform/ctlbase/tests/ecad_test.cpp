// ECAD documents in the engine: the JSON reader's faults, the drawn board,
// the entity-type definitions and enumerations the engine answers, and its
// collision search.
#include <cstdio>
#include <fstream>
#include <map>

#include "ctlbase/panmodel.h"
#include "ecad_requests.h"
#include "fixture.h"
#include "viewcore/collision2d.h"
#include "viewcore/designinfo.h"
#include "viewcore/ecadkeys.h"

using namespace ctlbase;
using namespace ctlbase::test;

namespace {

// Both designs are shared input: the tests below state exact pixels, type counts, pin counts, net
// names and gate letters of these files, so an edit to either JSON file has to be matched here.
const std::string kBoard = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json";
const std::string kSchematic = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/schematic2.json";

// Collects what the engine delivers for each type.
struct Definitions : IVecEntityDefinitions {
  // Kept in the order of delivery, since the test compares the whole sequence and also uses a
  // position in it as an index.
  std::vector<std::string> types;
  std::map<std::string, std::pair<std::string, std::string>> schemas;  // classes, schema
  // Gets an entry only for a name the registry knows, so a lookup with at() throws for an
  // unregistered attribute instead of reading as false.
  std::map<std::string, bool> ownAttribute;
  int GetVersion() override { return -1; }
  bool BeginDefinitions(int, int) override { return true; }
  // Asks the registry while the call lasts and keeps only the answers, so nothing here depends on
  // how long the registry lives.
  bool AddDefinition(const std::string& type, const std::string& classes, const std::string& schema,
                     const IPanAttributeRegistry& registry) override {
    types.push_back(type);
    schemas[type] = {classes, schema};
    // An id of 0 counts as "not registered" and leaves the name out of the map.
    for (const char* name : {"REFDES", "VALUE"})
      if (uint16_t id = registry.GetAttributeId(name)) ownAttribute[name] = registry.GetAttributeProperty(id);
    return true;
  }
};

// An enumerator with fixed types and filters that keeps what it gets and
// stops after `limit` entities.
struct Enumerate : IVecEnumEntities {
  // The map sorts its keys, so the types are offered in the order of their names and not in the
  // order a test adds them.
  std::map<std::string, std::vector<boost::any>> wanted;  // empty: every type; no filters: all of a type
  // Set to 1 by a test to end the walk early; the default has to stay above the number of entities
  // in the test designs, or a full enumeration would be cut short.
  size_t limit = 1000;
  CVecEntityList got;
  std::vector<std::string> typeOrder;
  // -1 stands for "no restriction", here for types and in GetFilterCount for the entities of one
  // type; a count of 0 is not used for that.
  int GetTypeCount() override { return wanted.empty() ? -1 : int(wanted.size()); }
  // Steps through the map from its start without a range check, so i has to lie below the count
  // that GetTypeCount gave.
  bool GetType(int i, std::string& t) override {
    auto it = wanted.begin();
    std::advance(it, i);
    t = it->first;
    return true;
  }
  int GetFilterCount(const std::string& t) override {
    return wanted[t].empty() ? -1 : int(wanted[t].size());
  }
  // The filter is handed on as the boost::any the test stored, so the type put into `wanted` is
  // exactly the type the engine gets to see.
  bool GetFilter(int i, const std::string& t, boost::any& v) override {
    v = wanted[t][size_t(i)];
    return true;
  }
  // Stores the entity before testing the limit, so the one that reaches the limit is kept too:
  // with limit 1 the first entity is stored, 1 < 1 is false, and the walk ends with one entity.
  bool AddEntity(IVecEntityPtr e) override {
    got.push_back(e);
    return got.size() < limit;
  }
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, which shows up as
// a failed load in the caller.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Each design is meant to fail for one reason only, and the test asks for a fragment of the
// message, so that a refusal for some other fault does not pass as the expected one.
TEST(EcadJson, BrokenDesignsAreRefusedWithTheirReason) {
  // Members of a page without the braces around them, so a case can append its faulty list inside
  // the same object. Title, width and height are valid, which leaves the appended part as the
  // thing to refuse.
  const std::string page = R"("title": "P", "width": 10, "height": 10)";
  struct Case {
    const char* what;
    std::string ecad;
    const char* reason;
  } cases[] = {
      {"not an object", "3", "ecad: not an object"},
      {"no pages", "{}", "at least one page"},
      {"unknown design type", R"({"type": "sketch", "pages": [{)" + page + "}]}", "unknown type"},
      {"page without size", R"({"pages": [{"title": "P"}]})", "needs \"width\""},
      {"page of no size", R"({"pages": [{"width": 0, "height": 5}]})", "needs a size"},
      {"layer without name", R"({"pages": [{)" + page + R"(, "layers": [{"color": "#ff0000"}]}]})", "a layer needs a name"},
      {"layer twice", R"({"pages": [{)" + page + R"(, "layers": [{"name": "T"}, {"name": "T"}]}]})", "given twice"},
      {"bad layer colour", R"({"pages": [{)" + page + R"(, "layers": [{"name": "T", "color": "red"}]}]})", "bad colour"},
      {"component without reference", R"({"pages": [{)" + page + R"(, "components": [{"at": [1, 1]}]}]})",
       "reference designator"},
      {"component point not a point", R"({"pages": [{)" + page + R"(, "components": [{"refdes": "U1", "at": "x"}]}]})",
       "bad point"},
      {"pin with unknown padstack",
       R"({"pages": [{)" + page + R"(, "components": [{"refdes": "U1", "at": [1, 1], "pins": [{"name": "1", "at": [1, 1], "padstack": "P"}]}]}]})",
       "unknown padstack"},
      {"trace of one point", R"({"pages": [{)" + page + R"(, "nets": [{"name": "N", "traces": [{"points": [[0, 0]]}]}]}]})",
       "two points"},
      {"trace on an unknown layer",
       R"({"pages": [{)" + page + R"(, "nets": [{"name": "N", "traces": [{"layer": "X", "points": [[0, 0], [1, 1]]}]}]}]})",
       "unknown layer"},
      {"negative width",
       R"({"pages": [{)" + page + R"(, "nets": [{"name": "N", "traces": [{"width": -1, "points": [[0, 0], [1, 1]]}]}]}]})",
       "negative width"},
      {"net twice", R"({"pages": [{)" + page + R"(, "nets": [{"name": "N"}, {"name": "N"}]}]})", "given twice"},
      {"attribute list", R"({"pages": [{)" + page + R"(, "nets": [{"name": "N", "attributes": {"A": [1]}}]}]})",
       "not a string, number or boolean"},
      {"via without padstack", R"({"pages": [{)" + page + R"(, "vias": [{"at": [1, 1]}]}]})", "needs a padstack"},
      {"padstack twice",
       R"({"padstacks": [{"name": "P", "diameter": 1}, {"name": "P", "diameter": 1}], "pages": [{)" + page + "}]}",
       "given twice"},
      {"padstack without size", R"({"padstacks": [{"name": "P", "shape": "rect"}], "pages": [{)" + page + "}]}",
       "needs \"size\""},
      {"design on a missing page", R"({"designs": [{"name": "D", "pcbPage": 5}], "pages": [{)" + page + "}]}",
       "no such page"},
      {"components not a list", R"({"pages": [{)" + page + R"(, "components": 7}]})", "not a list"},
  };
  // Document, reporter and reason are made anew for each case, so no message or half-read content
  // carries over to the next.
  for (const auto& c : cases) {
    Document doc;
    Quiet q;
    std::string why;
    EXPECT_EQ(LoadJsonDocument(R"({"ecad": )" + c.ecad + "}", ".", q, doc, &why), PAN_ERR_BADFORMAT) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    // rfind with position 0 only matches at the start, so this demands that the message begins
    // with "ecad" and thereby names the part of the file at fault.
    EXPECT_EQ(why.rfind("ecad", 0), 0u) << c.what << ": " << why;
  }
}

TEST(EcadJson, PlacementsNameTheirGatesAndAComponentWithoutOneHasOneUnnamed) {
  Document doc;
  Quiet q;
  ASSERT_EQ(LoadJsonDocument(Slurp(kSchematic), ".", q, doc, nullptr), PAN_ERR_NONE);
  CPanVUVDesignInfo info;
  // The design info travels as an attribute list inside a boost::any; any_cast throws if the
  // global is absent or holds another type, which fails the test at this point.
  ASSERT_TRUE(info.RestoreFromAttrValueVector(boost::any_cast<CPanAttribList>(doc.globals[ECAD_ATTRIB_DESIGNINFO])));
  auto design = info.GetDesign("CTRL");
  ASSERT_TRUE(design);
  // Gives "page:gate" for each gate of each placement. An unknown component or one without
  // placements gives an empty list, so the comparison fails with readable output instead of a
  // crash.
  auto gates = [&](const char* refdes) {
    std::vector<std::string> names;
    std::vector<CPanVUVDesignInfo::Placement> placements;
    if (auto c = design->GetComponent(refdes); c && c->GetPlacements(placements))
      for (const auto& p : placements) {
        std::vector<CPanVUVDesignInfo::Gate> list;
        p.GetGates(list);
        for (const auto& g : list) names.push_back(std::to_string(p.GetPage()) + ":" + g.GetName());
      }
    return names;
  };
  // One component with two placements: gate A on page 1 and gate B on page 2.
  EXPECT_EQ(gates("U1"), (std::vector<std::string>{"1:A", "2:B"}));
  // Nothing follows the colon because the gate is there but has no name. A placement without any
  // gate would add no string at all, and the list would be empty.
  EXPECT_EQ(gates("R1"), (std::vector<std::string>{"2:"}));
}

TEST(EcadJson, AModelOfABoardIsItsDesignsThreeDPage) {
  const std::string model = R"("model": {"children": [{"name": "U1", "box": [0, 0, 0, 1, 1, 1]}]})";
  Document doc;
  Quiet q;
  ASSERT_EQ(LoadJsonDocument(R"({"boardDesign": "CTRL", )" + model + "}", ".", q, doc, nullptr), PAN_ERR_NONE);
  // Masked to the two bits of interest, so other hints on the document do not matter; both have to
  // be set, as the page is a board and a 3D model at once.
  EXPECT_EQ(doc.hints & (PAN_HINT_BOARD | PAN_HINT_3DMODEL), uint32_t(PAN_HINT_BOARD | PAN_HINT_3DMODEL));
  CPanVUVDesignInfo info;
  ASSERT_TRUE(info.RestoreFromAttrValueVector(boost::any_cast<CPanAttribList>(doc.globals[ECAD_ATTRIB_DESIGNINFO])));
  auto design = info.GetDesign(1);
  // Has to be an ASSERT, since the lines after it dereference the design; the same holds for the
  // 3D page below.
  ASSERT_TRUE(design);
  EXPECT_EQ(design->GetName(), "CTRL");
  ASSERT_TRUE(design->GetPcb3DPage());
  EXPECT_EQ(design->GetPcb3DPage()->GetNumber(), 1);
  EXPECT_FALSE(design->GetPcbPage());
  EXPECT_EQ(info.GetPageName(1), "Model");

  // The last of these gives a valid name and an ecad part whose page has a size, so it is the
  // combination of the two that is refused. The reason has to name boardDesign in each case.
  for (const std::string& bad : {R"({"boardDesign": 5, )" + model + "}", R"({"boardDesign": "", )" + model + "}",
                                 R"({"boardDesign": "CTRL", "ecad": {"pages": [{"width": 1, "height": 1}]}, )" + model + "}"}) {
    Document refused;
    std::string why;
    EXPECT_EQ(LoadJsonDocument(bad, ".", q, refused, &why), PAN_ERR_BADFORMAT) << bad;
    EXPECT_NE(why.find("boardDesign"), std::string::npos) << why;
  }
}

TEST_F(EngineTest, ABrokenDesignFileLeavesTheWindowEmptyWithItsReason) {
  std::string path = std::string(NYX_TEST_WORK_DIR) + "/broken-board.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the engine opens the file. The via's point has one coordinate instead of two.
  std::ofstream(path) << R"({"ecad": {"pages": [{"width": 10, "height": 10, "vias": [{"at": [1]}]}]}})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADFORMAT);
  EXPECT_EQ(Send(PAN_CTLM_GETNUMPAGES, 0, LPARAM(0)), 0);
}

TEST_F(EngineTest, TheBoardIsDrawnInItsLayerColours) {
  Send(PAN_CTLM_SETFILE, 0xFFFF, kBoard.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  // 600 by 400 pixels for a page of 60 by 40 units keeps the proportions, so the scale is the same
  // in both directions and a pixel converts to a page position by simple division.
  Canvas canvas(600, 400);
  PAN_CtlRenderOptions ro{};
  ro.hDC = canvas.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, 600, 400};
  tagPAN_Rect page{{0, 0, 0}, {60, 40, 0}};
  // Has to come before the rendering, which draws the extents set here; other extents would move
  // the traces away from the pixels read below.
  Send(PAN_CTLM_SETVIEWEXTENTS, 0, &page);
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  // Ten pixels per unit, y up: the SIG trace on TOP runs down x = 20, the
  // GND trace on BOTTOM along y = 8, and the board is white elsewhere.
  EXPECT_EQ(canvas.Pixel(200, 250), 0xC00000u);
  // Pixel row 320 is 32 units below the top edge at 40, which is y = 8, and column 300 is x = 30.
  // The pixel tested before it lies at x = 20, y = 15 by the same reckoning.
  EXPECT_EQ(canvas.Pixel(300, 320), 0x0000C0u);
  EXPECT_EQ(canvas.Pixel(550, 50), 0xFFFFFFu);
}

TEST_F(EngineTest, DefinitionsNameEveryTypeWithItsSchemaAndRegistry) {
  Send(PAN_CTLM_SETFILE, 0xFFFF, kBoard.c_str());
  Definitions defs;
  // The cast hands Send a pointer to the interface and not to the test's own struct. The same
  // message also takes the plain list further down, and the answer is the number of types in both
  // cases.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDEFINITIONS, 0, static_cast<IVecEntityDefinitions*>(&defs)), 10);
  EXPECT_EQ(defs.types, (std::vector<std::string>{DOLV_ENTITY_TYPE_LAYER, ECAD_ENTITY_TYPE_PHYSICALLAYER,
                                                  ECAD_ENTITY_TYPE_PHYSICALLAYERMATRIX, DOLV_ENTITY_TYPE_LAYERSET,
                                                  ECAD_ENTITY_TYPE_PADSTACK, ECAD_ENTITY_TYPE_COMPINST,
                                                  ECAD_ENTITY_TYPE_PIN, ECAD_ENTITY_TYPE_NET, ECAD_ENTITY_TYPE_TRACE,
                                                  ECAD_ENTITY_TYPE_VIA}));
  // Only fragments of the schema are compared, so further attributes may be added to it without
  // touching the test.
  const auto& comp = defs.schemas[ECAD_ENTITY_TYPE_COMPINST].second;
  EXPECT_NE(comp.find("NAME=REFDES,DISPLAYNAME=Reference,TYPE=BOM"), std::string::npos) << comp;
  EXPECT_NE(comp.find("NAME=VALUE,TYPE=BOM"), std::string::npos) << comp;  // the file's own attribute
  EXPECT_EQ(defs.schemas[DOLV_ENTITY_TYPE_LAYERSET].first, "NONSEARCHABLE");
  // The registry knows the engine's own attributes from the file's.
  EXPECT_TRUE(defs.ownAttribute.at("REFDES"));
  // Present but false: at() would throw if VALUE were not registered, so this tells an attribute
  // of the file from an unknown one.
  EXPECT_FALSE(defs.ownAttribute.at("VALUE"));

  // The plain list of the older callers is filled from the same answer.
  PAN_CtlEntityDefinitions plain;
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDEFINITIONS, 0, &plain), 10);
  // Index 5 is the component type in the sequence compared above, counted from 0, so the plain
  // list has to keep that same order.
  EXPECT_EQ(plain.definitions[5].typeName, ECAD_ENTITY_TYPE_COMPINST);
  EXPECT_EQ(plain.definitions[5].attributes[0], ECAD_ATTRIB_REFDES);
}

TEST_F(EngineTest, EnumerationsFollowTypesFiltersAndTheStopAnswer) {
  Send(PAN_CTLM_SETFILE, 0xFFFF, kBoard.c_str());
  // Every type, in document order.
  Enumerate all;
  // The answer is the number of entities delivered, which has to agree with what the enumerator
  // stored.
  LRESULT n = Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&all));
  EXPECT_EQ(size_t(n), all.got.size());
  ASSERT_FALSE(all.got.empty());
  EXPECT_EQ(all.got.front()->GetTypeName(), DOLV_ENTITY_TYPE_LAYER);

  // A net by (type, name), a via by its identifier, every pin.
  Enumerate some;
  // Both halves are made std::string explicitly, because a boost::any is only read back as the
  // exact type stored; with plain literals the pair would hold char pointers.
  some.wanted[ECAD_ENTITY_TYPE_NET] = {std::make_pair(std::string(ECAD_ENTITY_TYPE_NET), std::string("GND"))};
  IVecEntityPtr via;
  // The identifier is taken from an entity the engine delivered, so the test does not depend on
  // how identifiers are built.
  for (const auto& e : all.got)
    if (e->GetName() == "V2") via = e;
  ASSERT_TRUE(via);
  some.wanted[ECAD_ENTITY_TYPE_VIA] = {via->GetId()};
  // An empty filter list makes GetFilterCount answer -1, which asks for all pins, whereas a type
  // missing from the map is not asked for at all.
  some.wanted[ECAD_ENTITY_TYPE_PIN] = {};
  Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&some));
  // Grouped by type, so the checks do not depend on the order in which the three types arrive.
  std::map<std::string, std::vector<std::string>> byType;
  for (const auto& e : some.got) byType[e->GetTypeName()].push_back(e->GetName());
  EXPECT_EQ(byType[ECAD_ENTITY_TYPE_NET], std::vector<std::string>{"GND"});
  EXPECT_EQ(byType[ECAD_ENTITY_TYPE_VIA], std::vector<std::string>{"V2"});
  EXPECT_EQ(byType[ECAD_ENTITY_TYPE_PIN].size(), 8u);

  // False from AddEntity stops the walk.
  Enumerate first;
  first.wanted[ECAD_ENTITY_TYPE_PIN] = {};
  first.limit = 1;
  // The entity that drew the false answer is counted as well, hence 1 and not 0.
  EXPECT_EQ(Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&first)), 1);
  EXPECT_EQ(first.got.size(), 1u);

  // The entity of an identifier, and none for an unknown one.
  PAN_CtlEntityIdRequest byId;
  byId.id = via->GetId();
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &byId);
  // Compares the entity pointers and not just names: the lookup has to give the entity the
  // enumeration gave.
  EXPECT_EQ(byId.entity, via);
  // The request is used again while it still holds the via from the first lookup, so the check
  // below also shows that an unknown identifier clears the old result.
  byId.id = PAN_EntityRef(99999, nullptr);
  Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BYID, &byId);
  EXPECT_FALSE(byId.entity);
}

TEST_F(EngineTest, ASchematicKeepsItsPagesAndTheirEntities) {
  Send(PAN_CTLM_SETFILE, 0xFFFF, kSchematic.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Send(PAN_CTLM_GETNUMPAGES, 0, LPARAM(0)), 2);
  // Makes a new enumerator on each call and asks about the page current at that moment, so the
  // same lambda serves before and after the page change.
  auto nets = [&] {
    Enumerate e;
    e.wanted[ECAD_ENTITY_TYPE_NET] = {};
    // The 1 is not a page number: the same value is sent again after the change to page 2 and
    // brings that page's nets.
    Send(PAN_CTLM_GETENTITYDATA, 1, static_cast<IVecEnumEntities*>(&e));
    std::vector<std::string> names;
    for (const auto& n : e.got) names.push_back(n->GetName());
    return names;
  };
  EXPECT_EQ(nets(), (std::vector<std::string>{"VCC", "GND", "SIG"}));
  Send(PAN_CTLM_SETPAGE, 2, LPARAM(0));
  // GND is named by a pin only on this page: it is a net all the same.
  EXPECT_EQ(nets(), (std::vector<std::string>{"SIG", "OUT", "GND"}));
}

TEST_F(EngineTest, CollisionSearchFindsThePairsWithinItsDistance) {
  // Net A's two traces touch each other (one net: never a pair); B's TOP
  // trace runs 0.3 from A's first trace, its BOTTOM one closer but on the
  // other layer; the via lies 1.4 from A's second trace and further from
  // everything else.
  std::ofstream("clearance.json") << R"({"ecad": {"type": "board",
      "padstacks": [{"name": "VIA", "shape": "round", "diameter": 1, "hole": 0.5}],
      "pages": [{"title": "B", "width": 20, "height": 20,
        "layers": [{"name": "TOP"}, {"name": "BOTTOM"}],
        "nets": [
          {"name": "A", "traces": [{"layer": "TOP", "width": 0.2, "points": [[0, 0], [10, 0]]},
                                   {"layer": "TOP", "width": 0.2, "points": [[10, 0], [10, 5]]}]},
          {"name": "B", "traces": [{"layer": "TOP", "width": 0.2, "points": [[0, 0.5], [8, 0.5]]},
                                   {"layer": "BOTTOM", "width": 0.2, "points": [[0, 0.2], [8, 0.2]]}]},
          {"name": "C", "traces": [{"layer": "TOP", "width": 0.2, "points": [[0, 3], [8, 3]]}]}],
        "vias": [{"name": "V1", "net": "C", "at": [12, 3], "padstack": "VIA"}]}]}})";
  // A relative name, so the file is written to and read from the working directory of the test
  // run.
  Send(PAN_CTLM_SETFILE, 0xFFFF, "clearance.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);

  // With `self` left true the request gives the same set twice, and the result below shows the
  // pair once, not again as B#1|A#1.
  Collisions traces(ECAD_ENTITY_TYPE_TRACE, ECAD_ENTITY_TYPE_TRACE);
  // Gaps are measured between outlines: the centre lines lie 0.5 apart and each trace takes half
  // its width of 0.2, so 0.5 - 0.1 - 0.1 = 0.3, just within this distance.
  traces.distance = 0.35;
  Send(PAN_CTLM_DETECTCOLLISIONS, 0, static_cast<IVec2DCollisionDetectionRequest*>(&traces));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(traces.pairs, std::vector<std::string>{"A#1|B#1 0 0.300"});

  // Traces against vias: the via's pads lie on both layers.
  Collisions mixed(ECAD_ENTITY_TYPE_TRACE, ECAD_ENTITY_TYPE_VIA);
  // Without this the second set would be the traces again and the vias would not be searched.
  mixed.self = false;
  mixed.distance = 1.5;
  Send(PAN_CTLM_DETECTCOLLISIONS, 0, static_cast<IVec2DCollisionDetectionRequest*>(&mixed));
  // The via's centre is 2 from the trace at x = 10; less its radius of 0.5 and the trace's half
  // width of 0.1 that leaves 1.4, within the 1.5 asked for. The trace lies on TOP only, so the
  // pair comes once, on layer 0.
  EXPECT_EQ(mixed.pairs, std::vector<std::string>{"A#2|V1 0 1.400"});

  // Requests the engine cannot run answer an error.
  Collisions unset(ECAD_ENTITY_TYPE_TRACE, ECAD_ENTITY_TYPE_TRACE);
  // A negative distance is refused as a bad parameter, while 0, the default of the request, is not
  // a negative value and asks for no clearance.
  unset.distance = -1;
  Send(PAN_CTLM_DETECTCOLLISIONS, 0, static_cast<IVec2DCollisionDetectionRequest*>(&unset));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  Send(PAN_CTLM_DETECTCOLLISIONS, 0, LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  // A document with a page but no ecad part, to show that the search answers "unsupported" there
  // and not an empty result.
  std::ofstream("plain.json") << R"({"pages": [{"width": 10, "height": 10}]})";
  Send(PAN_CTLM_SETFILE, 0xFFFF, "plain.json");
  Send(PAN_CTLM_DETECTCOLLISIONS, 0, static_cast<IVec2DCollisionDetectionRequest*>(&traces));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_UNSUPPORTED);
  // Still the one pair from the first search: the refused request added nothing to the list.
  EXPECT_EQ(traces.pairs.size(), 1u);
}
