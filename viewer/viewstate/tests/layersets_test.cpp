// Layer sets and user coordinate systems: their rules per page, their stored
// form through a round trip, refused damage, and merging two sets.
#include <LayersetMngr.h>
#include <UserCoordSys.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the managers of layer sets and of user coordinate systems by filling small ones in
// memory, storing them as bytes and reading those into other managers. Stored and ReadBack go
// through the storage interface both managers share, so the same two helpers serve both kinds.
// Layer and System make the sample records; their ids, names and offsets are chosen so that a
// mixed-up entry shows in the result. Further tests merge one manager into another and follow how
// names or ids change.
PAN_LAYER Layer(int id, const char* name, int state) {
  PAN_LAYER layer{};
  layer.nID = id;
  // Copies at most one character less than the field holds; the record was zeroed, so a longer
  // name is cut but still ends in a null.
  std::strncpy(layer.szName, name, sizeof layer.szName - 1);
  layer.dwColor = 0x00FF00u + id;
  layer.nState = state;
  layer.nThawed = 1;
  layer.bNoPrint = 1;
  return layer;
}

std::vector<uint8_t> Stored(IPanUserPersistDataSet& set) {
  CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
  int written = set.Write(out);
  // A fatal assertion cannot be used in a function that returns a value, so a failed write is only
  // recorded here.
  EXPECT_GT(written, 0);
  return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + written);
}

// Takes the bytes by value, so the storage works on a copy and the caller can reuse its data. The
// result is the number of bytes read, or 0 when the data is refused.
int ReadBack(IPanUserPersistDataSet& set, std::vector<uint8_t> data) {
  CPanMemoryStorage in(data.data(), (long)data.size(), 0, 0x20000);
  return set.Read(in);
}

TEST(LayersetTest, SetsAreKeptPerPageWithTheirActiveNames) {
  C2DLayersetMngr sets;
  EXPECT_EQ(sets.GetActiveLayersetName(1), ECAD_LAYERSET_DEFAULT);
  PAN_LAYER layers[2] = {Layer(1, "walls", 1), Layer(2, "doors", 0)};
  ASSERT_TRUE(sets.AddLayerset(1, 2, "plan", layers));
  EXPECT_TRUE(sets.IsModified());
  // AddLayerset stores a set without making it active; SetLayerset, used further down, does both.
  EXPECT_EQ(sets.GetActiveLayersetName(1), ECAD_LAYERSET_DEFAULT);
  EXPECT_TRUE(sets.HasLayerset(1, "plan"));
  EXPECT_FALSE(sets.HasLayerset(2, "plan"));

  // Read back: a shorter array gets what fits, a longer one keeps its tail.
  PAN_LAYER out[3] = {Layer(9, "x", 0), Layer(9, "y", 0), Layer(9, "keep", 0)};
  ASSERT_TRUE(sets.GetLayerStates(1, 3, "plan", out));
  EXPECT_STREQ(out[1].szName, "doors");
  EXPECT_STREQ(out[2].szName, "keep");
  PAN_LAYER one[1] = {};
  ASSERT_TRUE(sets.GetLayerStates(1, 1, "plan", one));
  EXPECT_STREQ(one[0].szName, "walls");
  EXPECT_FALSE(sets.GetLayerStates(1, 1, "none", one));
  EXPECT_FALSE(sets.GetLayerStates(3, 1, "plan", one));

  // Another active set drops the page's user-defined set.
  const std::string user = GetUserDefinedLayersetName();
  ASSERT_TRUE(sets.SetLayerset(1, 1, user, layers));
  EXPECT_EQ(sets.GetActiveLayersetName(1), user);
  sets.SetActiveLayerset(1, "plan");
  EXPECT_FALSE(sets.HasLayerset(1, user));
  // The leftover "old" shows that passing true empties the list before the page's names go in.
  std::vector<std::string> names{"old"};
  sets.GetNames(1, names, true);
  EXPECT_EQ(names, std::vector<std::string>{"plan"});

  PAN_LAYER other[2] = {Layer(5, "doors", 1), Layer(6, "walls", 1)};
  // Only the names count here: ids, states and order all differ between the two arrays. A count of
  // zero is never a match.
  EXPECT_TRUE(C2DLayersetMngr::HaveSameLayers(2, layers, other));
  other[0] = Layer(5, "roof", 1);
  EXPECT_FALSE(C2DLayersetMngr::HaveSameLayers(2, layers, other));
  EXPECT_FALSE(C2DLayersetMngr::HaveSameLayers(0, layers, other));

  // States compared by layer name, in any order.
  PAN_LAYER same[2] = {layers[1], layers[0]};
  EXPECT_FALSE(C2DLayersetMngr::LayerStatesDiffer(2, layers, same));
  same[0].nState = same[0].nState ? 0 : 1;
  EXPECT_TRUE(C2DLayersetMngr::LayerStatesDiffer(2, layers, same));
  EXPECT_TRUE(C2DLayersetMngr::LayerStatesDiffer(2, layers, other)) << "a layer the other lacks";
}

TEST(LayersetTest, StoredSetsComeBackAndDamageChangesNothing) {
  C2DLayersetMngr sets;
  // 256 is 0x100, whose low byte is 0, so this state comes back as 0 while the 1 of the second
  // layer survives.
  PAN_LAYER layers[2] = {Layer(1, "walls", 256), Layer(2, "doors", 1)};
  ASSERT_TRUE(sets.SetLayerset(1, 2, "plan", layers));
  // Passes only the second layer, "doors", as the single layer of page 3.
  ASSERT_TRUE(sets.AddLayerset(3, 1, "roof", layers + 1));
  std::vector<uint8_t> data = Stored(sets);

  C2DLayersetMngr back;
  ASSERT_EQ(ReadBack(back, data), (int)data.size());
  EXPECT_EQ(back.GetActiveLayersetName(1), "plan");
  EXPECT_EQ(back.GetActiveLayersetName(3), ECAD_LAYERSET_DEFAULT);
  PAN_LAYER out[2] = {};
  ASSERT_TRUE(back.GetLayerStates(1, 2, "plan", out));
  EXPECT_EQ(out[0].nID, 1);
  EXPECT_STREQ(out[0].szName, "walls");
  EXPECT_EQ(out[0].dwColor, layers[0].dwColor);
  EXPECT_EQ(out[0].nState, 0) << "a state word is stored by its low byte";
  EXPECT_EQ(out[1].nState, 1);
  EXPECT_EQ(out[1].nThawed, 1);
  EXPECT_EQ(out[1].bNoPrint, 1);
  ASSERT_TRUE(back.GetLayerStates(3, 1, "roof", out));
  EXPECT_STREQ(out[0].szName, "doors");

  // Cut anywhere, or with a count far beyond the bytes: refused whole.
  C2DLayersetMngr kept;
  ASSERT_TRUE(kept.AddLayerset(7, 1, "mine", layers));
  for (size_t cut : {size_t(1), size_t(9), data.size() / 2, data.size() - 1}) {
    EXPECT_EQ(ReadBack(kept, std::vector<uint8_t>(data.begin(), data.begin() + long(cut))), 0) << cut;
  }
  auto huge = data;
  huge[0] = huge[1] = 0xFF;
  EXPECT_EQ(ReadBack(kept, huge), 0);
  // The damaged data described pages 1 and 3, so an empty page 1 shows that no part of it was
  // taken over, and "mine" shows that the old content was not cleared.
  std::vector<std::string> names;
  kept.GetNames(1, names, true);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(kept.HasLayerset(7, "mine"));
}

TEST(LayersetTest, MergingFindsTheFirstFreeName) {
  PAN_LAYER layer = Layer(1, "walls", 1);
  C2DLayersetMngr into, from;
  ASSERT_TRUE(into.AddLayerset(1, 1, "T", &layer));
  ASSERT_TRUE(into.AddLayerset(1, 1, "T_0", &layer));
  ASSERT_TRUE(from.SetLayerset(1, 1, "T", &layer));
  ASSERT_TRUE(from.AddLayerset(2, 1, "U", &layer));
  // "T" and "T_0" are taken on page 1, so the incoming "T" becomes "T_1". "U" is free on page 2
  // and keeps its name. With false the active names stay as they were.
  into.Merge(from, false);
  std::vector<std::string> names;
  into.GetNames(1, names, true);
  EXPECT_EQ(names, (std::vector<std::string>{"T", "T_0", "T_1"}));
  EXPECT_TRUE(into.HasLayerset(2, "U"));
  EXPECT_EQ(into.GetActiveLayersetName(1), ECAD_LAYERSET_DEFAULT);
  // With true the active name of the source is taken over as well. The sets are copied once more,
  // so "U" now becomes "U_0".
  into.Merge(from, true);
  EXPECT_EQ(into.GetActiveLayersetName(1), "T");
  EXPECT_TRUE(into.HasLayerset(2, "U_0"));
}

CUserCoordSystem* System(const char* name, double dx) {
  auto* system = new CUserCoordSystem;
  system->m_strName = name;
  system->m_transform = CPanTransform::Translation(dx, 0, 0);
  return system;
}

TEST(UserCoordSysTest, SystemsBelongToAPageAndTheWorldStays) {
  CUserCoordSysMngr systems(nullptr, 1);
  EXPECT_EQ(systems.GetCurrentID(), 0);
  EXPECT_EQ(systems.Find(0)->m_strName, "<World Coordinate System>");
  ASSERT_TRUE(systems.Add(System("a", 10)));
  EXPECT_TRUE(systems.IsModified());
  // New systems go to the current page, but ids run on across pages: "a" is 1 on page 1 and "b" is
  // 2 on page 2. The world system, id 0, is listed on both.
  systems.SetCurrentPage(2);
  ASSERT_TRUE(systems.Add(System("b", 20)));
  std::vector<int> ids;
  systems.GetIDs(ids);
  EXPECT_EQ(ids, (std::vector<int>{0, 2}));
  systems.SetCurrent(2);
  EXPECT_EQ(systems.GetCurrentID(), 2);
  // The current system is moved by 20 along x, so local x 1 is world x 21, and the way back gives
  // 1 again.
  CPanPoint world = systems.CurrentToWorld({1, 2, 3});
  EXPECT_DOUBLE_EQ(world.x, 21);
  EXPECT_DOUBLE_EQ(systems.WorldToCurrent(world).x, 1);
  EXPECT_FALSE(systems.Delete(0));
  EXPECT_FALSE(systems.Delete(9));
  // Deleting the current system makes the world system current, so the current id stays valid.
  ASSERT_TRUE(systems.Delete(2));
  EXPECT_EQ(systems.GetCurrentID(), 0);

  // Conversions snap tiny values to 0.
  CUserCoordSystem near;
  // The limit itself is not snapped: 0.00005 and -0.00009 become exactly 0, while 0.0001 is kept.
  near.m_transform = CPanTransform::Translation(0.00005, -0.00009, 0.0001);
  CPanPoint p = near.LocalToWorld({0, 0, 0});
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_DOUBLE_EQ(p.z, 0.0001);
}

TEST(UserCoordSysTest, StoredSystemsComeBackAndMergeUnderNewIds) {
  CUserCoordSysMngr empty(nullptr, 1);
  EXPECT_EQ(Stored(empty), (std::vector<uint8_t>{0, 0, 0, 0})) << "the world system is never stored";

  CUserCoordSysMngr systems(nullptr, 1);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(systems.Add(System("s", i)));
  // Leaves only id 7 beside the world system, so the round trip shows that ids are stored and not
  // counted afresh from 1.
  for (int id = 1; id < 7; ++id) systems.Delete(id);
  systems.SetCurrent(7);
  systems.Modify(7, "corner", CPanTransform::Translation(5, 6, 7), true);
  std::vector<uint8_t> data = Stored(systems);

  CUserCoordSysMngr back(nullptr, 1);
  ASSERT_EQ(ReadBack(back, data), (int)data.size());
  const CUserCoordSystem* corner = back.Find(7);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->m_strName, "corner");
  EXPECT_TRUE(corner->m_bShowAxes);
  EXPECT_DOUBLE_EQ(corner->LocalToWorld({0, 0, 0}).z, 7);
  EXPECT_EQ(back.GetCurrentID(), 7);
  ASSERT_TRUE(back.Add(System("next", 0)));
  EXPECT_NE(back.Find(8), nullptr) << "after reading, ids go on from the largest";
  // One missing byte is enough for a refusal, and the manager keeps its three systems: the world,
  // 7 and 8.
  EXPECT_EQ(ReadBack(back, std::vector<uint8_t>(data.begin(), data.end() - 1)), 0);
  EXPECT_EQ(back.GetCount(), 3);

  // Merging: fresh ids, the map from old to new, current kept only when asked.
  CUserCoordSysMngr into(nullptr, 1);
  // Takes id 1, so the merged systems 7 and 8 get 2 and 3. The world system is not merged and has
  // no entry in the map.
  ASSERT_TRUE(into.Add(System("own", 1)));
  std::map<int, int> map;
  ASSERT_TRUE(into.MergeFrom(back, map, false));
  EXPECT_EQ(map, (std::map<int, int>{{7, 2}, {8, 3}}));
  EXPECT_EQ(into.Find(2)->m_strName, "corner");
  EXPECT_EQ(into.GetCurrentID(), 0);
  map.clear();
  // The same systems come in again as 4 and 5. System 7 is current in the source, so its new id,
  // 4, becomes the current one.
  ASSERT_TRUE(into.MergeFrom(back, map, true));
  EXPECT_EQ(into.GetCurrentID(), 4);
}

}  // namespace
