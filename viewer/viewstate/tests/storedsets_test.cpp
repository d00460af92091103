// The stored bodies of the four user-data sets: written, read into a fresh
// set and written again they are the same bytes; every shortened body, a
// count of 0x7FFFFFFF and a name running past the end are refused and leave
// the set as it was.
#include <LayersetMngr.h>
#include <ModelTreeState.h>
#include <UserCoordSys.h>
#include <UserViewMngr.h>
#include <ViewStateMngr.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "stubproxy.h"

namespace {

std::vector<uint8_t> Stored(IPanUserPersistDataSet& set) {
  CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
  const int written = set.Write(out);
  return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + written);
}

int ReadInto(IPanUserPersistDataSet& set, std::vector<uint8_t> data) {
  // A copy of exactly the bytes given, so that reading past them is seen.
  std::unique_ptr<uint8_t[]> block(new uint8_t[data.size() + 1]);
  if (!data.empty()) std::memcpy(block.get(), data.data(), data.size());
  CPanMemoryStorage in(block.get(), (long)data.size(), 0, 0);
  const int n = set.Read(in);
  if (n == 0) EXPECT_EQ(in.GetPosition(), 0);
  return n;
}

std::vector<uint8_t> With(std::vector<uint8_t> data, size_t at, std::vector<uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), data.begin() + long(at));
  return data;
}

const std::vector<uint8_t> kHugeCount = {0xFF, 0xFF, 0xFF, 0x7F};

// The whole check for one set: `fresh` makes an empty set of its kind and
// `counts` are the offsets of the body's counts and name lengths.
void ExpectStoredExactlyAndReadBounded(const char* what, IPanUserPersistDataSet& filled,
                                       const std::function<std::unique_ptr<IPanUserPersistDataSet>()>& fresh,
                                       const std::vector<size_t>& counts, const std::vector<size_t>& lengths) {
  SCOPED_TRACE(what);
  const std::vector<uint8_t> bytes = Stored(filled);
  ASSERT_FALSE(bytes.empty());
  auto back = fresh();
  ASSERT_EQ(ReadInto(*back, bytes), int(bytes.size()));
  EXPECT_EQ(Stored(*back), bytes);

  std::vector<std::vector<uint8_t>> damaged;
  for (size_t n = 0; n < bytes.size(); ++n) damaged.emplace_back(bytes.begin(), bytes.begin() + long(n));
  for (size_t at : counts) damaged.push_back(With(bytes, at, kHugeCount));
  for (size_t at : lengths) damaged.push_back(With(bytes, at, {0xFF, 0x7F}));
  auto target = fresh();
  const std::vector<uint8_t> before = Stored(*target);
  for (const auto& d : damaged) {
    EXPECT_EQ(ReadInto(*target, d), 0) << d.size();
    EXPECT_EQ(Stored(*target), before) << d.size();
  }
}

TEST(StoredSetsTest, ViewStatesRecordsHaveTheirSizesAndComeBackByteForByte) {
  StubProxy proxy;
  CViewStateMngr empty(&proxy);
  EXPECT_EQ(Stored(empty).size(), 16u) << "state and link counts, page key, no designs";

  CViewStateMngr states(&proxy);
  auto* flat = new CViewState2D(&proxy);
  flat->m_low = {1, 2, 0};
  flat->m_high = {30, 40, 0};
  flat->m_dRotation = 90;
  flat->m_nMarkupFlip = 2;
  const int flatID = states.AddState(flat);
  CPanMemoryStorage one(nullptr, -1, 0, 0x20000);
  EXPECT_EQ(flat->Write(one), 86);

  auto* solid = new CViewState3D(&proxy);
  solid->m_high = {1, 1, 1};
  solid->m_position = {0, 0, 9};
  CModelTreeState* tree = solid->GetModelTreeState();
  tree->visibility = {{3, 0}};
  tree->transforms[4] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1};
  tree->translucency = {{5, 0.25}};
  tree->colours = {{6, 0xFF}};
  tree->displayModes = {{7, 0x20}};
  tree->sections.push_back({8, 3, 0x24, 0, {0, 0, 1}, {0, 0, -1}});
  states.AddState(solid);
  states.CaptureForKey(1, false);  // no control: no state, no link
  states.SetCurrentPageKey(1);
  std::vector<ImportedDesign> designs(1);
  designs[0].page = 1;
  designs[0].path = "gear.json";
  designs[0].firstNode = 12;
  states.SetDesignList(&designs);

  // Offsets: state count 0, link count 4, page key 8, the 2D record from 12
  // (86 bytes), the 3D record from 98: header and view 62 + 128 + 72, then
  // the tree record with its format and five counts.
  const size_t treeAt = 98 + 262;
  const size_t visibilityAt = treeAt + 2, transformsAt = visibilityAt + 4 + 8, translucencyAt = transformsAt + 4 + 132,
               coloursAt = translucencyAt + 4 + 12, modesAt = coloursAt + 4 + 8, sectionsAt = modesAt + 4 + 8,
               designsAt = sectionsAt + 4 + 56;
  std::vector<ImportedDesign> freshDesigns;
  ExpectStoredExactlyAndReadBounded(
      "view states", states,
      [&] {
        freshDesigns.clear();
        auto set = std::make_unique<CViewStateMngr>(&proxy);
        set->SetDesignList(&freshDesigns);
        return set;
      },
      {0, 4, visibilityAt, transformsAt, translucencyAt, coloursAt, modesAt, sectionsAt, designsAt},
      {designsAt + 6});
  // A model-tree record of format 7 ends the read: the set keeps what it had.
  CViewStateMngr target(&proxy);
  EXPECT_EQ(ReadInto(target, With(Stored(states), treeAt, {7, 0})), 0);
  EXPECT_TRUE(target.GetStates().empty());
  EXPECT_NE(states.GetState(flatID), nullptr);
  // The largest stored id makes the next one.
  CViewStateMngr later(&proxy);
  ASSERT_GT(ReadInto(later, Stored(states)), 0);
  EXPECT_EQ(later.GetNextID(), 2);
  states.SetDesignList(nullptr);
}

TEST(StoredSetsTest, UserViewsLayerSetsAndCoordinateSystemsComeBackByteForByte) {
  StubProxy proxy;
  CViewStateMngr states(&proxy);
  CUserViewMngr views(&proxy, 1, &states);
  ASSERT_TRUE(views.AddUserView("front"));  // no control: kept without a state
  views.SetCurrentPage(3);
  ASSERT_TRUE(views.AddUserView("top"));
  // count 0; page 4, length 8, "front" 10, id 16; page 20, length 24.
  ExpectStoredExactlyAndReadBounded(
      "user views", views, [&] { return std::make_unique<CUserViewMngr>(&proxy, 1, &states); }, {0}, {8, 24});

  C2DLayersetMngr layersets;
  PAN_LAYER layers[2]{};
  layers[0].nID = 1;
  std::strcpy(layers[0].szName, "walls");
  layers[0].nState = 256;  // stored as its low byte
  layers[1].nID = 2;
  std::strcpy(layers[1].szName, "doors");
  layers[1].nThawed = 1;
  ASSERT_TRUE(layersets.AddLayerset(1, 2, "plan", layers));
  layersets.SetActiveLayerset(1, "plan");
  layersets.SetActiveLayerset(2, "print");
  // Active names: count 0; page 4, length 8, "plan" 10; page 15, length 19,
  // "print" 21. Sets: total 27; page 31, length 35, "plan" 37, layer count
  // 42, the first layer's id 44 and name length 48.
  ExpectStoredExactlyAndReadBounded(
      "layer sets", layersets, [] { return std::make_unique<C2DLayersetMngr>(); }, {0, 27}, {8, 19, 35, 42, 48});
  C2DLayersetMngr back;
  ASSERT_GT(ReadInto(back, Stored(layersets)), 0);
  PAN_LAYER out[2]{};
  ASSERT_TRUE(back.GetLayerStates(1, 2, "plan", out));
  EXPECT_EQ(out[0].nState, 0);
  EXPECT_EQ(out[1].nThawed, 1);

  CUserCoordSysMngr systems(&proxy, 1);
  auto* corner = new CUserCoordSystem;
  corner->m_strName = "corner";
  corner->m_transform = CPanTransform::Translation(1, 2, 3);
  ASSERT_TRUE(systems.Add(corner));
  // count 0; page 4, id 8, name length 12.
  ExpectStoredExactlyAndReadBounded(
      "coordinate systems", systems, [&] { return std::make_unique<CUserCoordSysMngr>(&proxy, 1); }, {0}, {12});

  // Names of 260 bytes are refused where they are read into 260-byte buffers.
  std::vector<uint8_t> longName = {1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 5, 1};
  longName.insert(longName.end(), 260, 'n');
  longName.push_back(0);
  longName.insert(longName.end(), 4 + 128, 0);
  CUserCoordSysMngr target(&proxy, 1);
  EXPECT_EQ(ReadInto(target, longName), 0);
  EXPECT_EQ(target.GetCount(), 1);
  longName[12] = 4;  // 259 bytes and the zero fit
  longName.erase(longName.begin() + 14);
  EXPECT_EQ(ReadInto(target, longName), int(longName.size()));
  EXPECT_EQ(target.Find(9)->m_strName.size(), 259u);
}

}  // namespace
