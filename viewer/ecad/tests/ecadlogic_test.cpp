// ECAD logic over the schematic and board fixtures: design pages, net, pin
// and gate pages, cross-probe keys and their reverse, pins' owners and nets.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <ctlbase/ctltest.h>
#include <ctlbase/panattrib.h>

#include "DOLVControl.h"
#include "EcadLogic.h"
#include "viewcore/ecadkeys.h"

namespace {

// Opens schematic and board documents in a real control and puts queries to a CEcadLogic built on
// the control's window. Some documents are fixtures from the source tree, others are small JSON
// files written by the test itself. Many queries add to the list passed in, so the tests either
// clear it between calls or expect the accumulated result. Message counts on the control show when
// an answer came from information already held and when the document was asked again.
const std::string kFixtures = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/";

class LogicTest : public ::testing::Test {
 protected:
  // The parent window has to exist before the control, which is created as its child.
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
  }
  // The logic works through the control's window handle, so it goes before the window does; the
  // control library is freed once both windows are destroyed.
  void TearDown() override {
    logic.reset();
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // Each document gets a new logic object, so design information held for the previous one cannot
  // answer for this one. Entities and counts taken before a call belong to the earlier document.
  void Open(const std::string& path) {
    c.SetFile(path.c_str());
    logic = std::make_unique<CEcadLogic>(c.GetHwnd());
  }

  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> logic;
};

// Keeps order and repeats, so a net reached through two pins shows up twice in the comparison.
std::vector<std::string> Names(const CVecEntityList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e->GetTypeName() + ":" + e->GetName());
  return out;
}

}  // namespace

TEST_F(LogicTest, PagesOfTheDesign) {
  // The design claims pages 1 to 3, each in a different role, and leaves page 4 out, so one
  // document covers all four cases below.
  std::ofstream("designs.json") << R"({"ecad": {"type": "schematic",
      "designs": [{"name": "CTRL", "schematicPages": [2], "pcbPage": 3, "otherPages": [1]}],
      "pages": [{"title": "Cover", "width": 10, "height": 10}, {"title": "Sheet", "width": 10, "height": 10},
                {"title": "Board", "type": "board", "width": 10, "height": 10},
                {"title": "Loose", "width": 10, "height": 10}]}})";
  Open("designs.json");
  struct Case {
    int page;
    bool answer;
    const char* pageName;
    const char* design;
    int kind;
  } cases[] = {
      {2, true, "Sheet", "CTRL", ECAD_PAGEKIND_SCHEMATIC},
      {3, true, "Board", "CTRL", ECAD_PAGEKIND_PCB},
      {1, false, "Cover", "CTRL", ECAD_PAGEKIND_NONE},  // a page of the design that is none of its kinds
      {4, false, "", "untouched", 99},                  // a page of no design
  };
  for (const auto& k : cases) {
    // The outputs start with marker values to show which ones a call writes. For page 4 the name
    // is emptied while design and kind keep "untouched" and 99; for page 1 all three are written
    // although the answer is false.
    std::string pageName = "x", design = "untouched";
    int kind = 99;
    EXPECT_EQ(logic->GetPageDesignInfo(k.page, pageName, design, kind), k.answer) << k.page;
    EXPECT_EQ(pageName, k.pageName) << k.page;
    EXPECT_EQ(design, k.design) << k.page;
    EXPECT_EQ(kind, k.kind) << k.page;
  }
  // This list is deliberately never cleared: the first query adds 3, the three failing ones must
  // add nothing, and the schematic query further down appends 2, giving 3, 2.
  std::vector<int> pages;
  EXPECT_TRUE(logic->GetDesignPages("CTRL", ECAD_PAGEKIND_PCB, pages));
  EXPECT_FALSE(logic->GetDesignPages("CTRL", ECAD_PAGEKIND_PCB3D, pages));
  EXPECT_FALSE(logic->GetDesignPages("CTRL", 4, pages));
  EXPECT_FALSE(logic->GetDesignPages("OTHER", ECAD_PAGEKIND_SCHEMATIC, pages));
  EXPECT_EQ(pages, std::vector<int>{3});
  // The design information is asked for once it has loaded.
  int asked = ctlbase::test::CountMessages(c.GetHwnd(), PAN_CTLM_GETATTRIBUTE);
  // The earlier queries have already loaded the designs, so this one must be answered without
  // another attribute message to the control.
  logic->GetDesignPages("CTRL", ECAD_PAGEKIND_SCHEMATIC, pages);
  EXPECT_EQ(ctlbase::test::CountMessages(c.GetHwnd(), PAN_CTLM_GETATTRIBUTE), asked);
  EXPECT_EQ(pages, (std::vector<int>{3, 2}));
}

TEST_F(LogicTest, NetPinAndGatePagesOfTheSchematic) {
  Open(kFixtures + "schematic2.json");
  std::vector<int> pages;
  EXPECT_TRUE(logic->GetCurrentDesignPages(pages));
  EXPECT_EQ(pages, (std::vector<int>{1, 2}));
  // Page queries append to the list, so it is emptied before each one whose result is compared.
  pages.clear();
  EXPECT_TRUE(logic->GetNetPages("CTRL", "SIG", pages));
  EXPECT_EQ(pages, (std::vector<int>{1, 2}));
  pages.clear();
  EXPECT_TRUE(logic->GetNetPages("CTRL", "OUT", pages));
  EXPECT_EQ(pages, std::vector<int>{2});
  pages.clear();
  EXPECT_TRUE(logic->GetPinPages("CTRL", "U1", "5", pages));
  EXPECT_EQ(pages, std::vector<int>{2});
  EXPECT_FALSE(logic->GetPinPages("CTRL", "U9", "5", pages));
  std::vector<std::pair<std::string, int>> gates;
  EXPECT_TRUE(logic->GetComponentGatePages("CTRL", "U1", "", gates));
  EXPECT_EQ(gates, (std::vector<std::pair<std::string, int>>{{"A", 1}, {"B", 2}}));
  gates.clear();
  // Naming a gate narrows the answer: U1 has gate A on page 1 and gate B on page 2, and asking for
  // B yields that pair alone.
  EXPECT_TRUE(logic->GetComponentGatePages("CTRL", "U1", "B", gates));
  EXPECT_EQ(gates, (std::vector<std::pair<std::string, int>>{{"B", 2}}));

  // A document without designs is asked again on every query.
  Open(kFixtures + "board2.json");
  std::ofstream("nodesign.json") << R"({"ecad": {"pages": [{"width": 10, "height": 10}]}})";
  Open("nodesign.json");
  int before = ctlbase::test::CountMessages(c.GetHwnd(), PAN_CTLM_GETATTRIBUTE);
  EXPECT_FALSE(logic->GetCurrentDesignPages(pages));
  EXPECT_FALSE(logic->GetCurrentDesignPages(pages));
  // Two failed queries cost two messages, one each, so a missing design is not remembered the way
  // a loaded one is.
  EXPECT_EQ(ctlbase::test::CountMessages(c.GetHwnd(), PAN_CTLM_GETATTRIBUTE), before + 2);
}

TEST_F(LogicTest, CrossProbeKeysAndTheirReverse) {
  Open(kFixtures + "schematic2.json");
  // Gate B of U1 sits on page 2, so the page is turned before the lookup; the key built from the
  // entity found then ends in B.
  logic->SetPage(2, 0);
  IVecEntityPtr u1 = logic->FindEntityByName(ECAD_ENTITY_TYPE_COMPINST, "U1");
  ASSERT_TRUE(u1);
  std::string type, name;
  logic->GetCrossProbeKey(type, name, u1);
  EXPECT_EQ(type, ECAD_ENTITY_TYPE_COMPINST);
  EXPECT_EQ(name, std::string("U1") + ECAD_CROSSPROBE_DELIMITER + "B");
  // The list is not cleared between the calls, and the numbers expected are its running length: 1
  // after the full key, still 1 after the other gate, 2 once the bare name matches again.
  CVecEntityList found;
  EXPECT_EQ(logic->FindEntitiesByName(found, type, name), 1);
  EXPECT_EQ(logic->FindEntitiesByName(found, type, "U1:A"), 1);  // the gate differs: nothing more
  EXPECT_EQ(logic->FindEntitiesByName(found, type, "U1"), 2);    // every gate of U1
  EXPECT_EQ(logic->FindEntitiesByName(found, "", "U1"), 0);

  // A pin's key is its cross-probe name; a net's its display name; a
  // trace's the display name of its net.
  CVecEntityList pins;
  logic->ListPins(pins, {"U1"});
  ASSERT_EQ(pins.size(), 2u);
  logic->GetCrossProbeKey(type, name, pins[0]);
  EXPECT_EQ(type + "/" + name, std::string("PIN/U1") + ECAD_CROSSPROBE_DELIMITER + "5");
  // A fresh list, so its size counts the matches of the reverse lookup alone.
  CVecEntityList back;
  logic->FindEntitiesByName(back, ECAD_ENTITY_TYPE_PIN, std::string("U1") + ECAD_CROSSPROBE_DELIMITER + "5");
  EXPECT_EQ(back.size(), 1u);
  CVecEntityList traces;
  logic->ListEntitiesByType(traces, ECAD_ENTITY_TYPE_TRACE);
  logic->GetCrossProbeKey(type, name, traces[1]);
  EXPECT_EQ(type + "/" + name, "NET/OUT");
  // Without the needed attribute nothing changes.
  IVecEntityPtr layer = logic->FindEntityByName(DOLV_ENTITY_TYPE_LAYER, "SCHEMATIC");
  // Type and name still hold the trace's NET and OUT from the call before, and that is what shows
  // the layer left both outputs alone.
  logic->GetCrossProbeKey(type, name, layer);
  EXPECT_EQ(type + "/" + name, "NET/OUT");
}

TEST_F(LogicTest, OwnersNetsAndAttributeTextsOfTheBoard) {
  Open(kFixtures + "board2.json");
  // Pins are found by name (the engine's last match, C1's pin 1 here): the
  // same pin twice adds its owner once.
  std::vector<std::string> names;
  // The flag chooses what is collected: true gives the owning components, false the nets. The
  // result is the length of the whole list, so the second call answers 2 after adding one name.
  EXPECT_EQ(logic->CollectPins(names, {"1", "1"}, true), 1);
  EXPECT_EQ(names, std::vector<std::string>{"C1"});
  EXPECT_EQ(logic->CollectPins(names, {"2"}, false), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "GND"}));

  IVecEntityPtr u1 = logic->FindEntityByName(ECAD_ENTITY_TYPE_COMPINST, "U1");
  CVecEntityList nets;
  logic->GetConnectedEntities(nets, u1);
  // One net per pin in pin order, without merging: GND appears twice because two pins of U1 are on
  // it.
  EXPECT_EQ(Names(nets), (std::vector<std::string>{"NET:VCC", "NET:GND", "NET:SIG", "NET:GND"}));
  CVecEntityList pins;
  logic->ListPins(pins, {"U1"});
  CVecEntityList one;
  logic->GetConnectedEntities(one, pins[1]);
  EXPECT_EQ(Names(one), std::vector<std::string>{"NET:GND"});

  // The net a pin names shows by the net's display name; other attributes
  // as their text.
  EXPECT_EQ(logic->GetAttributeText(pins[1], ECAD_ENTITY_TYPE_NET), "Ground");
  // The qualified call bypasses the override and yields the raw attribute, GND, where CEcadLogic
  // looks up the net and yields its display name.
  EXPECT_EQ(logic->CEntityAccess::GetAttributeText(pins[1], ECAD_ENTITY_TYPE_NET), "GND");
  EXPECT_EQ(logic->GetAttributeText(u1, "VALUE"), "LM358");
}
