// The cross-probe target against live engine windows: which representation
// a probe goes to, the occurrences of instances, gates and pins in a
// schematic and on a board, and the zoom the profile asks for.
#include <CrossProbeTarget.h>
#include <EcadSelector.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/nullpanview.h>

#include "../../tools2d/tests/EcadFixture.h"

namespace {

// One design: U1's gate A on the first sheet, gate B and R1 on the second;
// on the board U1 and R1 with their pins.
const char kSheets[] = R"({ "kind": "vector", "ecad": { "type": "schematic",
  "designs": [ { "name": "D", "schematicPages": [1, 2] } ],
  "pages": [
    { "title": "Sheet 1", "width": 100, "height": 80,
      "components": [ { "refdes": "U1", "gate": "A", "at": [20, 20], "size": [6, 6],
                        "pins": [ { "name": "1", "net": "N1", "at": [17, 20] } ] } ],
      "nets": [ { "name": "N1", "traces": [ { "points": [[17, 20], [5, 20]] } ] } ] },
    { "title": "Sheet 2", "width": 100, "height": 80,
      "components": [ { "refdes": "U1", "gate": "B", "at": [60, 40], "size": [6, 6],
                        "pins": [ { "name": "5", "net": "N2", "at": [57, 40] } ] },
                      { "refdes": "R1", "at": [80, 40], "size": [4, 2],
                        "pins": [ { "name": "1", "net": "N2", "at": [78, 40] } ] } ],
      "nets": [ { "name": "N2", "traces": [ { "points": [[57, 40], [78, 40]] } ] } ] } ] } })";

// One page with U1 as a single component: pins 1 and 5, which the schematic splits between gates A
// and B, are both on it, and no gate is named.
const char kBoard[] = R"({ "kind": "vector", "ecad": { "type": "board",
  "designs": [ { "name": "D", "pcbPage": 1 } ],
  "padstacks": [ { "name": "SMD", "shape": "rect", "size": [0.4, 0.4] } ],
  "pages": [ { "title": "Board", "width": 100, "height": 80,
    "components": [ { "refdes": "U1", "at": [30, 40], "size": [8, 6],
                      "pins": [ { "name": "1", "net": "N1", "at": [27, 42], "padstack": "SMD" },
                                { "name": "5", "net": "N2", "at": [33, 38], "padstack": "SMD" } ] },
                    { "refdes": "R1", "at": [60, 40], "size": [4, 2],
                      "pins": [ { "name": "1", "net": "N2", "at": [58, 40], "padstack": "SMD" } ] } ] } ] } })";

// Gives the target a live engine window through an otherwise empty view and counts its zooms. The
// pointers are not owned and stay null until the fixture's Open sets them.
class PartnerView : public CNullPanView {
 public:
  CEcadLogic* GetEcadLogic() override { return access; }
  CEcadSelector* GetEcadSelector() override { return selector; }
  CDOLVControl* GetViewControl() const override { return control; }
  void ZoomToSelection(BOOL) override { ++zooms; }
  CEcadLogic* access = nullptr;
  CEcadSelector* selector = nullptr;
  CDOLVControl* control = nullptr;
  int zooms = 0;
};

class CrossProbeTargetTest : public ecadtest::EcadWindowTest {
 protected:
  // Has to run before the target is used. The logic object exists once the file is loaded, and the
  // selector needs both that and the view, so the view gets its selector last.
  void Open(const char* json) {
    Load("partner.json", json);
    view.access = access.get();
    view.control = &control;
    selector = std::make_unique<CEcadSelector>(access.get(), &owner, nullptr, &view);
    view.selector = selector.get();
  }
  // Labels come in the order in which the occurrences were added, which lets the tests look at the
  // last one after each further entry.
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (const auto& o : target.GetOccurrences()) labels.push_back(o.label);
    return labels;
  }
  PartnerView view;
  std::unique_ptr<CEcadSelector> selector;
  // Built before a file is open; it keeps the address of the view, whose members Open fills in
  // later.
  CCrossProbeTarget target{&view};
  const std::string d = ECAD_CROSSPROBE_DELIMITER;
};

TEST_F(CrossProbeTargetTest, AProbeGoesToTheOtherRepresentationTheDesignHas) {
  Open(kSheets);
  std::string design;
  int kind = -1;
  struct Case {
    int from, to;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {0, 0}};
  // This document has sheets (1) but neither board (2) nor model (3), so a probe from any of the
  // three goes to 1, even from sheets to sheets. An unknown origin of 0 stays 0.
  for (const auto& c : cases) {
    EXPECT_TRUE(target.ChooseTarget("D", c.from, design, kind));
    EXPECT_EQ(kind, c.to) << "from " << c.from;
    EXPECT_EQ(design, "D");
  }
  // A design the document lacks: its own current design answers.
  target.ChooseTarget("ELSEWHERE", 2, design, kind);
  EXPECT_EQ(design, "D");
  EXPECT_EQ(kind, 1);
}

TEST_F(CrossProbeTargetTest, APartnerWithOnlyTheBoardsModelIsProbedAsTheModel) {
  // No pages, just a model that names the board design it belongs to, so the answer is 3 wherever
  // the probe comes from.
  Open(R"({ "kind": "vector", "boardDesign": "D",
    "model": { "children": [ { "name": "U1", "box": [0, 0, 0, 4, 4, 1] } ] } })");
  std::string design;
  int kind = -1;
  for (int from : {1, 2, 3}) {
    target.ChooseTarget("D", from, design, kind);
    EXPECT_EQ(kind, 3) << "from " << from;
  }
}

TEST_F(CrossProbeTargetTest, InstancesGatesAndPinsAreFoundOnTheSheets) {
  Open(kSheets);
  // Name and gate together choose one gate, hence the first sheet alone. Without the gate, as
  // further down, both gates are found.
  target.AddEntries("D", 1, ECAD_ENTITY_TYPE_COMPINST, "U1" + d + "A");
  ASSERT_EQ(target.GetOccurrences().size(), 1u);
  EXPECT_EQ(target.GetOccurrences()[0].page, 1);
  EXPECT_EQ(target.GetOccurrences()[0].name, "U1" + d + "A");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Sheet 1: U1.A"}));

  // Entries add up from call to call, so the list is emptied before a new count starts.
  target.Reset(false);
  target.AddEntries("D", 1, ECAD_ENTITY_TYPE_COMPINST, "U1");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Sheet 1: U1.A", "Sheet 2: U1.B"})) << "every gate";
  target.AddEntries("D", 1, ECAD_ENTITY_TYPE_COMPINST, "R1");
  EXPECT_EQ(Labels().back(), "Sheet 2: R1") << "no gate, no separator";
  // The delimiter stays at the end with an empty gate behind it, so the name can later be split in
  // the same way as one with a gate.
  EXPECT_EQ(target.GetOccurrences().back().name, "R1" + d);

  target.Reset(false);
  target.AddEntries("D", 1, ECAD_ENTITY_TYPE_PIN, "U1" + d + "5");
  // Read without a delimiter, this could pass for U1 and pin 5; it must add nothing, or the label
  // would be listed twice.
  target.AddEntries("D", 1, ECAD_ENTITY_TYPE_PIN, "U15");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Sheet 2: U1-5"})) << "a pin name needs the delimiter";
  target.AddEntries("D", 1, ECAD_ENTITY_TYPE_NET, "N2");
  EXPECT_EQ(Labels().back(), "Sheet 2: N2");

  // Choosing the gateless occurrence selects R1 on its sheet.
  access->SetPage(1, 1);
  target.OnSelectionChange({2, ECAD_ENTITY_TYPE_COMPINST, "R1" + d, "Sheet 2: R1"});
  EXPECT_EQ(access->GetPage(), 2);
  ASSERT_EQ(selector->GetCount(), 1u);
  EXPECT_EQ(selector->GetSelection().front()->GetName(), "R1");
}

TEST_F(CrossProbeTargetTest, TheBoardListsInstancesWithoutGatesAndPinsByTheirProbeName) {
  Open(kBoard);
  // A board has no gates, so the gate of the probe is dropped and U1 is found by its name alone.
  target.AddEntries("D", 2, ECAD_ENTITY_TYPE_COMPINST, "U1" + d + "A");
  ASSERT_EQ(target.GetOccurrences().size(), 1u);
  EXPECT_EQ(target.GetOccurrences()[0].name, "U1");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Board: U1"}));
  target.AddEntries("D", 2, ECAD_ENTITY_TYPE_PIN, "U1" + d + "5");
  EXPECT_EQ(Labels().back(), "Board: U1-5");
  target.AddEntries("D", 2, ECAD_ENTITY_TYPE_PIN, "U15");
  // Still the instance and the pin from above; neither the name without a delimiter nor the
  // unknown net added an entry.
  EXPECT_EQ(target.GetOccurrences().size(), 2u) << "no pin of that name";
  target.AddEntries("D", 2, ECAD_ENTITY_TYPE_NET, "NONE");
  EXPECT_EQ(target.GetOccurrences().size(), 2u);
}

TEST_F(CrossProbeTargetTest, TheZoomFollowsTheProfile) {
  Open(kBoard);
  const CrossProbeOccurrence u1{1, ECAD_ENTITY_TYPE_COMPINST, "U1", "Board: U1"};
  struct Case {
    int setting, zooms;
  } cases[] = {{1, 1}, {0, 0}, {3, 0}, {2, 0}};
  // Of these settings only 1 zooms. The value is written between calls on the same target, so it
  // must be read at each selection change and not kept from the start.
  for (const auto& c : cases) {
    app.WriteProfileInt("ECAD", "ECAD_CROSSPROBE_ZOOM", c.setting);
    view.zooms = 0;
    target.OnSelectionChange(u1);
    EXPECT_EQ(view.zooms, c.zooms) << c.setting;
    // The selection is made whatever the zoom setting, and choosing the same occurrence again
    // leaves one item instead of adding another.
    EXPECT_EQ(selector->GetCount(), 1u) << c.setting;
  }
}

}  // namespace
