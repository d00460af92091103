// Layer sets of an ECAD board: the header (set type, flip, range in any
// case), partial and complete sets applied to layer-state records, and names
// that fill the record's name field.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include <ctlbase/panrecords.h>

#include "DOLVControl.h"
#include "EcadLogic.h"
#include "LayerSet.h"

namespace {

class LayerSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
    // Four layers; TOP visible, INNER hidden; one set per case.
    std::string longName(sizeof(PAN_LAYER::szName), 'L');
    std::ofstream("sets.json") << R"({"ecad": {"pages": [{"width": 10, "height": 10,
      "layers": [{"name": "TOP", "color": "#ff0000"}, {"name": "INNER", "visible": false},
                 {"name": "BOTTOM", "color": 255, "print": false}, {"name": ")" + longName + R"("}],
      "layerSets": [
        {"name": "caps", "header": "LAYERSETTYPE=PARTIAL;FLIP=XY;RANGE=1,2,3,4", "lines": "TOP\tV=Toggle"},
        {"name": "two numbers", "header": "range=5,6;flip=sideways"},
        {"name": "complete", "header": "layersettype=complete",
         "lines": "BOTTOM\tV=True,P=T,C=1,2,3\nTOP\tV=false\nINNER\tV=t,P=F"},
        {"name": "partial missing", "header": "layersettype=partial", "lines": "TOP\tV=F\nNOWHERE\tV=T\nBOTTOM\tV=F"},
        {"name": "long", "header": "layersettype=complete", "lines": ")" + longName + R"(\tV=T"}
      ]}]}})";
    c.SetFile("sets.json");
    logic = std::make_unique<CEcadLogic>(c.GetHwnd());
  }
  void TearDown() override {
    logic.reset();
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }

  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> logic;
};

}  // namespace

TEST_F(LayerSetTest, HeaderInCapitalsRangeAndFlip) {
  C2DLayerSet caps(logic.get(), "caps");
  EXPECT_TRUE(caps.IsPartial());
  EXPECT_EQ(caps.GetFlip(), 4);
  double a, d, cc, b;
  caps.GetRange(a, d, cc, b);
  EXPECT_EQ(std::vector<double>({a, d, cc, b}), std::vector<double>({1, 4, 3, 2}));

  C2DLayerSet two(logic.get(), "two numbers");
  EXPECT_FALSE(two.IsPartial());
  EXPECT_EQ(two.GetFlip(), 0);  // an unknown flip value is ignored
  two.GetRange(a, d, cc, b);
  EXPECT_EQ(std::vector<double>({a, d, cc, b}), std::vector<double>({5, 0, 0, 0}));

  C2DLayerSet unknown(logic.get(), "no such set");
  EXPECT_FALSE(unknown.IsPartial());
  PAN_LAYER records[2];
  std::memset(records, 0xAB, sizeof records);
  EXPECT_FALSE(unknown.ApplyToLayers(records, 2, false));
  EXPECT_EQ(records[1].nState, 0);
  EXPECT_TRUE(unknown.ApplyToLayers(records, 0, false));
}

TEST_F(LayerSetTest, PartialSetChangesOnlyTheLayersItNames) {
  PAN_LAYER records[4];
  C2DLayerSet caps(logic.get(), "caps");
  ASSERT_TRUE(caps.ApplyToLayers(records, 4, false));
  EXPECT_STREQ(records[0].szName, "TOP");
  EXPECT_EQ(records[0].nState, 0);  // toggled from visible
  EXPECT_EQ(records[0].dwColor, 0x0000FFu);
  EXPECT_EQ(records[1].nState, 0);  // INNER as it was
  EXPECT_EQ(records[2].nState, 1);
  EXPECT_EQ(records[2].bNoPrint, 1);

  // A line naming a layer the document lacks stops there: lines before it
  // stay applied, lines after it do not.
  PAN_LAYER again[4];
  C2DLayerSet missing(logic.get(), "partial missing");
  EXPECT_FALSE(missing.ApplyToLayers(again, 4, false));
  EXPECT_EQ(again[0].nState, 0);
  EXPECT_EQ(again[2].nState, 1);
}

TEST_F(LayerSetTest, CompleteSetFillsRecordsInLineOrder) {
  PAN_LAYER records[4];
  C2DLayerSet complete(logic.get(), "complete");
  EXPECT_FALSE(complete.ApplyToLayers(records, 4, false));  // three lines for four records
  EXPECT_STREQ(records[0].szName, "BOTTOM");
  EXPECT_EQ(records[0].nID, 3);
  EXPECT_EQ(records[0].nState, 1);      // V=True
  EXPECT_EQ(records[0].bNoPrint, 0);    // P=T, though the layer does not print
  EXPECT_EQ(records[0].dwColor, 3u);    // the last token after C
  EXPECT_EQ(records[0].nThawed, 1);
  EXPECT_EQ(records[1].nState, 0);      // V=false
  EXPECT_EQ(records[1].dwColor, 0x0000FFu);
  EXPECT_EQ(records[2].nState, 0);      // V=t: the comparison is case-sensitive
  EXPECT_EQ(records[2].bNoPrint, 1);
  EXPECT_EQ(records[3].szName[0], 0);   // the fourth stays zero
  PAN_LAYER three[3];
  EXPECT_TRUE(complete.ApplyToLayers(three, 3, false));
}

TEST_F(LayerSetTest, ANameOfTheFieldsSizeKeepsItsTerminator) {
  PAN_LAYER record;
  C2DLayerSet set(logic.get(), "long");
  ASSERT_TRUE(set.ApplyToLayers(&record, 1, false));
  const size_t field = sizeof record.szName;
  EXPECT_EQ(std::strlen(record.szName), field - 1);
  EXPECT_EQ(record.szName[field - 1], '\0');
  EXPECT_EQ(record.nState, 1);
}
