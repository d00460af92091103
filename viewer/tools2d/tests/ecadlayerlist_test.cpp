// The ECAD layer model over a board's physical layer matrix: combined states
// of rows, columns and cells, switching them, and the records' bookkeeping.
#include <viewcore/ecadkeys.h>

#include <cstring>

#include "EcadFixture.h"
#include "EcadLayerList.h"

namespace {

using ecadtest::EcadWindowTest;

// The base fixture's SetUp runs first, since Load and Records work through the control and the
// access object it sets up. Tests take the page's records from the engine and pass them to a model
// of their own.
class LayerListTest : public EcadWindowTest {
 protected:
  void SetUp() override {
    EcadWindowTest::SetUp();
    Load("board.json", ecadtest::kBoard);
  }
  // The engine's records of the page.
  std::vector<PAN_LAYER> Records() {
    // With a null buffer the call gives the record count in its low 16 bits. The mask drops the
    // upper bits, which would otherwise inflate the vector's size.
    int n = int(access->GetLayerState(nullptr, 0, 0) & 0xFFFF);
    std::vector<PAN_LAYER> records(static_cast<size_t>(n));
    access->GetLayerState(records.data(), n, 0);
    return records;
  }
  int IndexOf(const CEcadLayerList& model, const char* name) {
    for (int i = 0; i < model.GetCount(); ++i) {
      std::string n;
      model.GetLayerName(n, i);
      if (n == name) return i;
    }
    // A missing name gives -1, and the callers hand it on unchecked.
    return -1;
  }
};

// The matrix has three cells: TOP at L1/COPPER, SILK at L1/SILK and BOTTOM in COPPER outside L1. A
// nullopt row or column means the group is not limited in that direction.
TEST_F(LayerListTest, RowsOfTheMatrixCombineTheirCellsStates) {
  CEcadLayerList model(access.get());
  std::vector<PAN_LAYER> records = Records();
  ASSERT_EQ(model.GetCount(), 3);
  ASSERT_TRUE(model.SetLayerRecords(records.data(), int(records.size())));
  std::vector<std::string> rows, columns;
  model.GetRowDefinitions(rows);
  model.GetColumnDefinitions(columns);
  EXPECT_EQ(rows, (std::vector<std::string>{"L1", "L2"}));
  EXPECT_EQ(columns, (std::vector<std::string>{"COPPER", "SILK"}));

  EXPECT_EQ(model.GetGroupState(std::string("L1"), std::nullopt), CEcadLayerList::kAllOn);
  model.SetLayerVisible(IndexOf(model, "SILK"), false);
  EXPECT_EQ(model.GetGroupState(std::string("L1"), std::nullopt), CEcadLayerList::kMixed);
  EXPECT_EQ(model.GetGroupState(std::nullopt, std::string("COPPER")), CEcadLayerList::kAllOn);
  // A row the matrix lacks is told apart from a row whose cells are off.
  EXPECT_EQ(model.GetGroupState(std::string("L9"), std::nullopt), CEcadLayerList::kNoCells);
  EXPECT_FALSE(model.IsLayerOn("SILK"));

  // A whole column off reaches the records.
  model.SetGroupState(std::nullopt, std::string("COPPER"), false);
  EXPECT_FALSE(model.IsLayerVisible(IndexOf(model, "TOP")));
  EXPECT_FALSE(model.IsLayerVisible(IndexOf(model, "BOTTOM")));
  // SILK was hidden above and COPPER has just gone off, so no lit cell remains in the matrix.
  EXPECT_EQ(model.GetGroupState(std::nullopt, std::nullopt), CEcadLayerList::kAllOff);
  std::vector<int> indices;
  model.GetGroupLayerIndices(indices, "L1");
  EXPECT_EQ(indices, (std::vector<int>{IndexOf(model, "TOP"), IndexOf(model, "SILK")}));

  EXPECT_TRUE(model.SetLayerOn("TOP", true));
  EXPECT_TRUE(model.IsLayerVisible(IndexOf(model, "TOP")));
  EXPECT_FALSE(model.SetLayerOn("NOWHERE", true));
}

TEST_F(LayerListTest, RecordsAreReplacedReorderedAndCopiedBack) {
  CEcadLayerList model(access.get());
  std::vector<PAN_LAYER> records = Records();
  EXPECT_FALSE(model.SetLayerRecords(records.data(), 0)) << "no records: the old ones stay";
  model.SetLayerRecords(records.data(), int(records.size()));
  EXPECT_FALSE(model.Reorder({0, 1})) << "an order of the wrong size";
  EXPECT_FALSE(model.SetLayerColor(7, 1));
  EXPECT_EQ(model.GetLayerColor(7), 0u);
  // Entry i names the old index that moves to place i: {2, 0, 1} puts the old record 2 first. The
  // IDs are then renumbered to match the new places.
  ASSERT_TRUE(model.Reorder({2, 0, 1}));
  std::vector<PAN_LAYER> out(3);
  model.CopyRecords(out.data());
  EXPECT_STREQ(out[0].szName, records[2].szName);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[size_t(i)].nID, i);
  model.SetLayerVisible(1, false);
  model.CopyRecords(out.data());
  EXPECT_EQ(out[1].nState, 0);
  EXPECT_NE(out[1].bNoPrint, 0) << "a hidden layer does not print";
}

TEST(LayerListAloneTest, WithoutAccessThereAreNoCells) {
  CEcadLayerList model(nullptr);
  EXPECT_EQ(model.GetCount(), 0);
  PAN_LAYER one{};
  std::strcpy(one.szName, "A");
  one.nState = 1;
  EXPECT_TRUE(model.SetLayerRecords(&one, 1));
  // A layer record alone makes no cell. The unlimited group then reads as off, although record 0
  // itself is visible.
  EXPECT_EQ(model.GetGroupState(std::nullopt, std::nullopt), CEcadLayerList::kAllOff);
  EXPECT_TRUE(model.IsLayerVisible(0));
  EXPECT_FALSE(model.IsLayerOn("A"));
}

}  // namespace
