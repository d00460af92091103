// Entity access: entity-type definitions from schema texts, the definition
// cache and its resets, the lists and searches over an ECAD board, a net's
// smallest trace angle, and drawings and models listed as entities.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>
#include <ctlbase/panmodel.h>

#include "DOLVControl.h"
#include "EntityAccess.h"
#include "viewcore/attribkeys.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/entitytypes.h"

using namespace ctlbase;

namespace {

// The counts, names and orders expected from the board and the schematic are those of these two
// source-tree files, so an edit there has to be matched in the tests.
const std::string kBoard = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json";
const std::string kSchematic = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/schematic2.json";

// SetUp makes only the windows; access stays null until Open or OpenEcad has loaded something, so
// a test has to call one of them first.
class AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
  }
  // The access object is still alive here and is released with the fixture, after both windows are
  // gone.
  void TearDown() override {
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // The access object is bound to the control's window and made anew for each file, so definitions
  // cached for an earlier file cannot leak into the next one.
  void Open(const std::string& path) {
    c.SetFile(path.c_str());
    access = std::make_unique<CEntityAccess>(c.GetHwnd());
  }
  // A board of one page written with the given "ecad" body members.
  void OpenEcad(const std::string& members) {
    // The members come without the outer braces, which are added here. The temporary stream closes
    // at the end of the statement, so the file is complete before Open reads it.
    std::ofstream("access.json") << R"({"ecad": {)" + members + "}}";
    Open("access.json");
  }
  std::vector<std::string> Names(const CVecEntityList& list) {
    std::vector<std::string> out;
    // A null entry becomes "-" rather than being dropped, so positions in the result match those
    // in the list.
    for (const auto& e : list) out.push_back(e ? e->GetTypeName() + ":" + e->GetName() : "-");
    return out;
  }

  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEntityAccess> access;
};

}  // namespace

TEST(EntityDefinition, SchemaTextGivesAttributesAndFlags) {
  // Semicolons part the attributes and commas the fields of one attribute. TYPE=BOM raises all six
  // levels, while b, without a TYPE, gets none.
  CEntityDefinition d("NET", "", "NAME=a,TYPE=BOM;NAME=b", nullptr);
  ASSERT_EQ(d.GetAttributeCount(), 2);
  EXPECT_EQ(d.GetAttributeName(0), "a");
  EXPECT_EQ(d.GetAttributeName(1), "b");
  for (int flag = 0; flag < 6; ++flag) {
    EXPECT_EQ(d.GetAttributes()[0].levels[flag], 1) << flag;
    EXPECT_EQ(d.GetAttributes()[1].levels[flag], 0) << flag;
  }
  EXPECT_TRUE(d.IsAttributeDisplayable(0) && d.IsAttributeSearchable(0) && d.IsAttributeComparable(0) &&
              d.IsAttributeBrowseTip(0) && d.IsAttributeBom(0));
  EXPECT_EQ(d.GetAttributeValueType(1), ENTITY_ATTRIB_FORMAT_UNKNOWN);
  EXPECT_FALSE(d.IsNonSearchable());

  // An empty schema alone makes a type non-searchable. An empty type name drops the attributes,
  // but its classes are still read. Empty pieces between separators are skipped, so "NAME==a"
  // still names a, whereas "NAME=a=b" has one piece too many: the attribute is counted, but its
  // name stays empty.
  struct Case {
    const char* what;
    const char* type;
    const char* classes;
    const char* schema;
    int count;
    const char* name0;
    bool nonSearchable, mixed, abstract;
  } cases[] = {
      {"empty schema", "NET", "", "", 0, "", true, false, false},
      {"empty type name", "", "MIXED", "NAME=a", 0, "", false, true, false},
      {"classes with empty items", "NET", ",MIXED,,ABSTRACT,other", "NAME=a", 1, "a", false, true, true},
      {"two equals signs in a row", "NET", "", "NAME==a", 1, "a", false, false, false},
      {"an equals sign in the value", "NET", "", "NAME=a=b", 1, "", false, false, false},
      {"empty entries skipped", "NET", "NONSEARCHABLE", ";;NAME=a;", 1, "a", true, false, false},
      {"later field wins", "NET", "", "NAME=a,NAME=b", 1, "b", false, false, false},
  };
  for (const auto& c : cases) {
    CEntityDefinition e(c.type, c.classes, c.schema, nullptr);
    // The count is checked beside the name because an empty name0 has two meanings: no attribute
    // at all, or one attribute without a usable name.
    EXPECT_EQ(e.GetAttributeCount(), c.count) << c.what;
    EXPECT_EQ(e.GetAttributeName(0), c.name0) << c.what;
    EXPECT_EQ(e.IsNonSearchable(), c.nonSearchable) << c.what;
    EXPECT_EQ(e.IsMixed(), c.mixed) << c.what;
    EXPECT_EQ(e.IsAbstract(), c.abstract) << c.what;
  }

  // BOM then PRIVATE: every flag but public stays; captions and suffixes.
  CEntityDefinition p("PIN", "", "NAME=w,DISPLAYNAME=Width,SUFFIX=mm,VALUETYPE=FLOATING,TYPE=BOM,TYPE=PRIVATE;NAME=n", nullptr);
  // Fields apply from left to right: BOM sets all six levels, then PRIVATE takes level 0 back.
  EXPECT_EQ(p.GetAttributes()[0].levels[0], 0);
  EXPECT_TRUE(p.IsAttributeBom(0));
  EXPECT_EQ(p.GetAttributeCaption(0), "Width");
  // Without a DISPLAYNAME the caption falls back to the attribute's name.
  EXPECT_EQ(p.GetAttributeCaption(1), "n");
  EXPECT_TRUE(p.HasAttributeSuffix(0));
  EXPECT_EQ(p.GetAttributeSuffix(0), "mm");
  EXPECT_EQ(p.FindAttribute("n"), 1);
  EXPECT_EQ(p.FindAttribute("N"), -1);
  // Outside the list: empty texts and false.
  EXPECT_EQ(p.GetAttributeName(2), "");
  EXPECT_EQ(p.GetAttributeCaption(-1), "");
  EXPECT_FALSE(p.IsAttributeBom(-1));
  EXPECT_FALSE(p.HasAttributeSuffix(5));

  // A second delivery: a value type that differs becomes text, new
  // attributes are appended; other class flags drop it.
  CEntityDefinition again("PIN", "", "NAME=w,VALUETYPE=INTEGRAL;NAME=z", nullptr);
  // w was FLOATING and arrives as INTEGRAL, so text is the type that can hold both. Its suffix
  // survives although the second schema has none, and z goes to the end, so indexes 0 and 1 keep
  // their meaning for callers.
  EXPECT_TRUE(p.Merge(again));
  EXPECT_EQ(p.GetAttributeValueType(0), ENTITY_ATTRIB_FORMAT_STRING);
  EXPECT_EQ(p.GetAttributeSuffix(0), "mm");
  EXPECT_EQ(p.GetAttributeName(2), "z");
  // A refused merge leaves the definition as it was: y is not added and the count stays at 3.
  EXPECT_FALSE(p.Merge(CEntityDefinition("PIN", "MIXED", "NAME=y", nullptr)));
  EXPECT_EQ(p.GetAttributeCount(), 3);
}

TEST_F(AccessTest, DefinitionsComeFromTheEngineOncePerPage) {
  OpenEcad(R"("types": {"NET": {"classes": "MIXED", "schema": "NAME=a,TYPE=BOM;NAME=b"}},
              "pages": [{"width": 10, "height": 10, "nets": [{"name": "N"}]},
                        {"width": 10, "height": 10}])");
  HWND h = c.GetHwnd();
  // Opening the file may already have sent such messages, so the checks below count from here.
  int before = test::CountMessages(h, PAN_CTLM_GETENTITYDEFINITIONS);
  CEntityDefinition net = access->FindEntityDefinition(ECAD_ENTITY_TYPE_NET);
  ASSERT_EQ(net.GetAttributeCount(), 2);
  EXPECT_TRUE(net.IsAttributeBom(0));
  EXPECT_FALSE(net.IsAttributeDisplayable(1));
  EXPECT_TRUE(net.IsMixed());
  int count = access->GetEntityDefinitionCount();
  // More than the one type declared in the document comes back, so callers cannot take the count
  // as the number of declared types.
  EXPECT_GT(count, 1);
  // The lookup and the count together cost one message, because the first query fetches the
  // definitions of all types.
  EXPECT_EQ(test::CountMessages(h, PAN_CTLM_GETENTITYDEFINITIONS), before + 1);
  // Copies and lookups outside the cache.
  EXPECT_TRUE(access->GetEntityDefinitionAt(-1).IsNonSearchable());
  // The index one past the end gives an empty definition instead of failing, so a caller has to
  // look at the type name or the count to notice it.
  EXPECT_EQ(access->GetEntityDefinitionAt(count).GetAttributeCount(), 0);
  EXPECT_EQ(access->GetEntityDefinitionAt(count).GetTypeName(), "");
  EXPECT_EQ(access->LookupEntityDefinition("nothing"), nullptr);
  EXPECT_FALSE(access->HasEntityDefinition("net"));  // case counts

  // A page change drops the cache: the next query asks the engine again.
  access->SetPage(2, 0);
  EXPECT_EQ(access->GetPage(), 2);
  access->GetEntityDefinitionCount();
  EXPECT_EQ(test::CountMessages(h, PAN_CTLM_GETENTITYDEFINITIONS), before + 2);
  // A repeated query on the same page is answered from the cache, so the total stays at before +
  // 2.
  access->GetEntityDefinitionCount();
  EXPECT_EQ(test::CountMessages(h, PAN_CTLM_GETENTITYDEFINITIONS), before + 2);
}

TEST_F(AccessTest, EndHighlightSendsItsActionAndNumber) {
  Open(kBoard);
  HWND h = c.GetHwnd();
  // The -1 goes out as action 6 with number 0, not as -1 itself; the 5 goes out as action 3 with
  // its number kept.
  access->EndHighlight(-1);
  access->EndHighlight(5);
  std::vector<std::pair<WPARAM, LPARAM>> sent;
  // Creating the control and opening the board log messages too, so only the highlight message is
  // picked out, in sending order.
  for (const auto& e : test::MessageLog(h))
    if (e.msg == PAN_CTLM_SHOWENTITY) sent.emplace_back(e.w, e.l);
  EXPECT_EQ(sent, (std::vector<std::pair<WPARAM, LPARAM>>{{6, 0}, {3, 5}}));
}

TEST_F(AccessTest, EntitiesOfTheBoardByType) {
  Open(kBoard);
  struct Case {
    const char* type;
    int count;
  } cases[] = {
      {DOLV_ENTITY_TYPE_LAYER, 2},      {ECAD_ENTITY_TYPE_PHYSICALLAYER, 2}, {DOLV_ENTITY_TYPE_LAYERSET, 1},
      {ECAD_ENTITY_TYPE_PADSTACK, 3},   {ECAD_ENTITY_TYPE_COMPINST, 3},      {ECAD_ENTITY_TYPE_PIN, 8},
      {ECAD_ENTITY_TYPE_NET, 3},        {ECAD_ENTITY_TYPE_TRACE, 4},         {ECAD_ENTITY_TYPE_VIA, 2},
      {ECAD_ENTITY_TYPE_TRACESEG, 0},   {"", 0},
  };
  // A fresh list for each type, since leftovers of the previous one would be counted as well.
  for (const auto& k : cases) {
    CVecEntityList list;
    EXPECT_EQ(access->ListEntitiesByType(list, k.type), k.count) << k.type;
    for (const auto& e : list) EXPECT_EQ(e->GetTypeName(), k.type);
  }
  // Lists are appended to.
  CVecEntityList list(1);
  // The result is the length of the whole list, not the number added: the null entry already there
  // plus 2 vias make 3.
  EXPECT_EQ(access->ListEntitiesByType(list, ECAD_ENTITY_TYPE_VIA), 3);
  EXPECT_FALSE(list[0]);
}

TEST_F(AccessTest, SearchesByNameAttributeNetAndComponent) {
  Open(kBoard);
  IVecEntityPtr gnd = access->FindEntityByName(ECAD_ENTITY_TYPE_NET, "GND");
  ASSERT_TRUE(gnd);
  // The search goes by the name GND; the text shown to users is a separate attribute.
  EXPECT_EQ(GetEcadEntityDisplayName(gnd), "Ground");
  EXPECT_FALSE(access->FindEntityByName(ECAD_ENTITY_TYPE_NET, "gnd"));
  EXPECT_EQ(access->GetEntityById(gnd->GetId()), gnd);

  // Everything on GND: pins, the trace and the via, in the engine's order.
  CVecEntityList onGnd;
  access->ListEntitiesByAttribute(onGnd, ECAD_ENTITY_TYPE_NET, "GND", false);
  // PIN:2 appears twice because a pin's name need not be unique on a board; only together with its
  // component does it tell which pin is meant.
  EXPECT_EQ(Names(onGnd), (std::vector<std::string>{"PIN:2", "PIN:4", "PIN:2", "TRACE:GND#1", "VIA:V2"}));
  CVecEntityList first;
  // With the last argument true the search stops at its first match, so 1 comes back instead of 5.
  EXPECT_EQ(access->ListEntitiesByAttribute(first, ECAD_ENTITY_TYPE_NET, "GND", true), 1);
  CVecEntityList any;
  // An empty value matches whatever has the attribute at all: 8 pins, 4 traces and 2 vias, the
  // counts of the by-type test. The nets themselves do not carry it.
  EXPECT_EQ(access->ListEntitiesByAttribute(any, ECAD_ENTITY_TYPE_NET, "", false), 8 + 4 + 2);
  CVecEntityList none;
  // An empty value does not widen the search to entities lacking the attribute, so an unknown or
  // empty attribute name finds nothing.
  EXPECT_EQ(access->ListEntitiesByAttribute(none, "NO SUCH ATTRIBUTE", "", false), 0);
  EXPECT_EQ(access->ListEntitiesByAttribute(none, "", "", false), 0);

  CVecEntityList nodes;
  EXPECT_EQ(access->ListNetNodes(nodes, {"SIG", "VCC"}), 5);
  CVecEntityList pins;
  EXPECT_EQ(access->ListPins(pins, {"U1", "C1"}), 6);
  EXPECT_EQ(Names(pins).front(), "PIN:1");
  // An unknown component adds nothing; the 6 is the length the list already had.
  EXPECT_EQ(access->ListPins(pins, {"nothing"}), 6);

  // A pin's relatives: its component, the net and padstack it names.
  CVecEntityList related;
  access->CollectRelatedEntities(related, pins[1]);  // U1 pin 2, on GND
  EXPECT_EQ(Names(related), (std::vector<std::string>{"COMPINST:U1", "NET:GND", "PADSTACK:TH"}));
  // A net's relatives: its traces, then everything naming it.
  CVecEntityList ofNet;
  access->CollectRelatedEntities(ofNet, gnd);
  // The trace GND#1 is in the list twice, once as the net's own trace and once among the 5
  // entities naming the net: 1 + 5 = 6. Callers who need each entity once have to drop the repeats
  // themselves.
  EXPECT_EQ(ofNet.size(), 1 + onGnd.size());

  // Attribute texts and the names of a type's attributes.
  EXPECT_EQ(access->GetAttributeText(pins[1], ECAD_ENTITY_TYPE_NET), "GND");
  // An attribute the entity lacks reads as an empty text, so HasEntityAttribute is what tells a
  // missing one from an empty one.
  EXPECT_EQ(access->GetAttributeText(pins[1], "VALUE"), "");
  EXPECT_TRUE(access->HasEntityAttribute(pins[1], ECAD_ATTRIB_LOCATION));
  std::vector<std::string> names;
  access->ListAttributeNames(names, ECAD_ENTITY_TYPE_NET, false);
  EXPECT_EQ(names, (std::vector<std::string>{ECAD_ATTRIB_DISPLAYNAME, "VOLTAGE"}));
  names.clear();
  access->ListAttributeNames(names, ECAD_ENTITY_TYPE_COMPINST, true);
  EXPECT_EQ(names, (std::vector<std::string>{"REFDES", "GATENUMBER", "DISPLAYNAME", "LOCATION", "LAYER", "PART", "VALUE"}));
}

TEST_F(AccessTest, SuffixesMixedEntitiesAndDisplayNames) {
  OpenEcad(R"("types": {"TRACE": {"schema": "NAME=WIDTH,SUFFIX=mm"}, "VIA": {"classes": "MIXED", "schema": "NAME=NET"}},
              "padstacks": [{"name": "V", "diameter": 1}],
              "pages": [{"width": 10, "height": 10,
                         "components": [{"refdes": "U7", "name": "X", "at": [5, 5], "displayName": ""}],
                         "nets": [{"name": "N", "traces": [{"width": 10, "points": [[0, 0], [1, 1]]}]}],
                         "vias": [{"name": "V1", "net": "N", "at": [1, 1], "padstack": "V"}]}])");
  CVecEntityList traces;
  access->ListEntitiesByType(traces, ECAD_ENTITY_TYPE_TRACE);
  ASSERT_EQ(traces.size(), 1u);
  // The suffix comes from the type's schema, not from the trace, and is joined to the value with a
  // blank.
  EXPECT_EQ(access->GetAttributeText(traces[0], ECAD_ATTRIB_WIDTH), "10 mm");
  EXPECT_EQ(access->GetAttributeText(traces[0], "ABSENT"), "");

  IVecEntityPtr net = access->FindEntityByName(ECAD_ENTITY_TYPE_NET, "N");
  CVecEntityList mixed;
  // VIA is the type this document declares MIXED, and V1 names the net N. It is listed once
  // although two entities are passed in, and neither of those two is in the result.
  access->CollectMixedEntities(mixed, {net, traces[0]});
  EXPECT_EQ(Names(mixed), std::vector<std::string>{"VIA:V1"});

  // Display names: the reference designator, else the own name.
  IVecEntityPtr comp = access->FindEntityByName(ECAD_ENTITY_TYPE_COMPINST, "X");
  // The component's displayName is present but empty, which counts as having none, so U7 is shown
  // rather than the name X it was found by.
  EXPECT_EQ(GetEcadEntityDisplayName(comp), "U7");
  // The trace was given no name in the document; it goes by its net's name and its number within
  // the net.
  EXPECT_EQ(GetEcadEntityDisplayName(traces[0]), "N#1");
  EXPECT_EQ(GetEcadEntityDisplayName(nullptr), "");
}

TEST_F(AccessTest, ABlockShownListsOnlyLayersAndLayerSets) {
  RegisterDocument("mem:block", DocumentBuilder().AddPage(10, 10).AddLayer("L").BeginBlock("B").EndBlock().Build());
  Open("mem:block");
  // The block is set by a message straight to the window, past the access object, so GetBlock has
  // to ask the window rather than rely on a value of its own.
  SendMessageA(c.GetHwnd(), PAN_CTLM_SETBLOCK, 1, 0);
  ASSERT_EQ(access->GetBlock(), 1);
  CVecEntityList list(2);
  // Unlike the usual appending, a refused type empties the list: the two null entries put in
  // beforehand are gone.
  EXPECT_EQ(access->ListEntitiesByType(list, ECAD_ENTITY_TYPE_NET), 0);
  EXPECT_TRUE(list.empty());
  // The request for layers goes to the engine (a drawing gives none here).
  int before = test::CountMessages(c.GetHwnd(), PAN_CTLM_GETENTITYDATA);
  // The list comes back empty whether the engine was asked or not, so the message count is what
  // shows the request was really sent.
  access->ListEntitiesByType(list, DOLV_ENTITY_TYPE_LAYER);
  EXPECT_EQ(test::CountMessages(c.GetHwnd(), PAN_CTLM_GETENTITYDATA), before + 1);
}

TEST_F(AccessTest, SchematicPagesHaveTheirOwnEntities) {
  Open(kSchematic);
  CVecEntityList pins;
  EXPECT_EQ(access->ListPins(pins, {"U1"}), 3);
  access->SetPage(2, 0);
  CVecEntityList pins2;
  // U1 is on both pages with different pins, 3 on the first and 2 here, so entities fetched before
  // a page change do not stand for those of the new page.
  EXPECT_EQ(access->ListPins(pins2, {"U1"}), 2);
  EXPECT_EQ(access->GetAttributeText(access->FindEntityByName(ECAD_ENTITY_TYPE_COMPINST, "U1"), ECAD_ATTRIB_GATENUMBER),
            "B");
}

TEST_F(AccessTest, MinimumAngleOfANetsTraces) {
  // N: 45 degrees where its first trace turns back; its second trace leaves
  // the first at 90; the BOTTOM trace would meet it at under 6 degrees but
  // lies on the other layer. S is one straight trace.
  OpenEcad(R"("pages": [{"title": "B", "width": 20, "height": 20,
      "layers": [{"name": "TOP"}, {"name": "BOTTOM"}],
      "nets": [{"name": "N", "traces": [{"layer": "TOP", "width": 0.2, "points": [[0, 5], [10, 5], [0, 15]]},
                                        {"layer": "TOP", "width": 0.2, "points": [[0, 5], [0, 0]]},
                                        {"layer": "BOTTOM", "width": 0.2, "points": [[10, 5], [0, 6]]}]},
               {"name": "S", "traces": [{"layer": "TOP", "points": [[0, 18], [10, 18]]}]}]}])");
  // At (10, 5) the first trace leaves towards (0, 5) and (0, 15), directions (-10, 0) and (-10,
  // 10), which is 45 degrees. The BOTTOM trace leaves there along (-10, 1), about 5.7 degrees
  // away. S has no corner and meets no other trace, for which the answer is -1.
  struct Case {
    const char* net;
    double angle;
  } cases[] = {{"N", 45}, {"S", -1}};
  for (const Case& c : cases) {
    IVecEntityPtr net = access->FindEntityByName(ECAD_ENTITY_TYPE_NET, c.net);
    // A null net gives -1 as well, which would let the S case pass without S ever having been
    // found.
    ASSERT_TRUE(net) << c.net;
    EXPECT_NEAR(access->GetMinimumAngle(net), c.angle, 1e-9) << c.net;
  }
  EXPECT_EQ(access->GetMinimumAngle(IVecEntityPtr()), -1);
}

TEST_F(AccessTest, DrawingsAndModelsAreListedThroughTheEntityInterfaces) {
  std::ofstream("frame.json") << R"({"model": {"name": "M", "children": [
    {"type": "part", "name": "Plate", "children": [{"type": "body", "name": "Block", "box": [0, 0, 0, 4, 2, 1]}]},
    {"type": "part", "name": "Pin", "children": [{"type": "body", "name": "Rod", "box": [0, 0, 0, 1, 1, 5]}]}]}})";
  Open("frame.json");
  CVecEntityList list;
  EXPECT_EQ(access->ListEntitiesByType(list, DOLV3D_ENTITY_TYPE_BODY), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{std::string(DOLV3D_ENTITY_TYPE_BODY) + ":Block",
                                                   std::string(DOLV3D_ENTITY_TYPE_BODY) + ":Rod"}));
  list.clear();
  // No type is given, so parts and bodies are both searched; only the part is called Pin, its body
  // being Rod.
  EXPECT_EQ(access->ListEntitiesByAttribute(list, DOLV_ATTRIB_NAME, "Pin", false), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->GetTypeName(), DOLV3D_ENTITY_TYPE_PART);
  EXPECT_EQ(access->GetEntityById(list[0]->GetId())->GetName(), "Pin");

  std::ofstream("plan.json") << R"({"pages": [{"width": 100, "height": 100,
    "entities": [{"type": "line", "points": [[0, 0], [10, 0]], "attributes": {"part": "W-1"}},
                 {"type": "line", "points": [[0, 5], [5, 5]], "attributes": {"part": "W-2"}}]}]})";
  Open("plan.json");
  // The entities of the model have to go first, since the search appends and its result counts
  // what is already in the list.
  list.clear();
  EXPECT_EQ(access->ListEntitiesByAttribute(list, "part", "W-2", false), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(access->GetAttributeText(list[0], "part"), "W-2");
  // Both lines have the same type, so this finds W-2 again only if the engine gives each line a
  // name of its own.
  IVecEntityPtr found = access->FindEntityByName(list[0]->GetTypeName(), list[0]->GetName());
  ASSERT_TRUE(found);
  EXPECT_EQ(access->GetAttributeText(found, "part"), "W-2");
}
