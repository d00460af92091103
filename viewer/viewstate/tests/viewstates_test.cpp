// Saved view states over a real engine control, their set stored and read
// back through user-data records, and damaged payloads refused whole.
#include <DOLVControl.h>
#include <ModelTreeState.h>
#include <UserDataMngr.h>
#include <UserDataSets.h>
#include <UserViewMngr.h>
#include <ViewStateMngr.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "stubproxy.h"

namespace {

// A view's proxy over its control that keeps the markup rotation and flip
// per scope as the markup view would.
class MarkupProxy : public StubProxy {
 public:
  using StubProxy::StubProxy;
  void Rotate(int code) override { control->Rotate((WORD)code); }
  void Flip(int code) override { control->Flip((WORD)code); }
  void SetMarkupRotation(int degrees, int scope) override { rotation[scope] = degrees; }
  void SetMarkupFlip(int code, int scope) override { flip[scope] = code; }
  void SetPage(int page, BOOL reload) override {
    reloads.push_back(reload);
    control->SetPage((UINT)page, reload);
  }
  std::vector<BOOL> reloads;  // how each page change asked the engine
  int GetMarkupFlip(int scope) override { return flip[scope]; }
  int GetMarkupRotation(int scope) override { return rotation[scope]; }
  void SetMarkupTransform(const hmatrix& m) override { transformUnit = m.unit; }
  int rotation[2] = {0, 0};
  int flip[2] = {0, 0};
  int transformUnit = -1;
};

class ViewStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 300}, &parent, 1));
    std::ofstream("states.json") << R"({"pages": [{"width": 200, "height": 100}, {"width": 200, "height": 100}]})";
    control.SetFile("states.json");
  }
  void TearDown() override {
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  tagPAN_Rect Extents() {
    tagPAN_Rect r{};
    control.GetViewExtents(r);
    return r;
  }
  static std::vector<uint8_t> Body(IPanUserPersistDataSet& set) {
    CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
    int n = set.Write(out);
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + n);
  }
  // A 3D state with a little of everything in its model-tree state.
  CViewState3D* Make3D(int page) {
    auto* s = new CViewState3D(&proxy);
    s->m_low = {1, 2, 3};
    s->m_high = {4, 5, 6};
    s->m_transform[12] = 7;
    s->m_position = {0, 0, 10};
    s->m_up = {0, 1, 0};
    CModelTreeState* t = s->GetModelTreeState();
    t->visibility[3] = 0;
    t->transforms[4] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    t->translucency[5] = 0.5;
    t->colours[6] = 0xFF00;
    t->displayModes[7] = 0x2;
    ModelTreeSection section;
    section.node = 8;
    section.flags = 0x24;
    section.first = {0, 0, 1};
    section.second = {1, 0, 1};
    t->sections.push_back(section);
    // The page lives in the record: give it through a write/read.
    CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
    s->Write(out);
    std::vector<uint8_t> bytes(out.GetBuffer(), out.GetBuffer() + out.GetBufferSize());
    bytes[10] = uint8_t(page);
    bytes[11] = bytes[12] = bytes[13] = 0;
    CPanMemoryStorage in(bytes.data(), (long)bytes.size(), 0, 0);
    EXPECT_GT(s->Read(in), 0);
    return s;
  }

  CWnd parent;
  CDOLVControl control;
  MarkupProxy proxy{&control};
};

TEST_F(ViewStateTest, CapturedStatesAreSharedByReferenceAndAppliedInFull) {
  CViewStateMngr states(&proxy);
  control.SetViewExtents(tagPAN_Rect{{20, 10, 0}, {80, 40, 0}});
  const tagPAN_Rect atA = Extents();
  proxy.rotation[0] = 30;
  proxy.flip[0] = 2;
  int a = states.CaptureViewState(false);
  ASSERT_EQ(a, 0);
  EXPECT_EQ(states.CaptureViewState(false), a);  // the view did not move
  EXPECT_EQ(states.GetState(a)->GetRefCount(), 2);

  // Zoomed in around the same low corner: another state.
  control.SetViewExtents(tagPAN_Rect{{20, 10, 0}, {50, 25, 0}});
  tagPAN_Rect zoomed = Extents();
  int b = states.CaptureViewState(false);
  EXPECT_EQ(b, 1);

  // Leaving the view elsewhere and applying a brings back page, extents,
  // markup rotation and flip, and an identity markup transform.
  control.SetPage(2, TRUE);
  proxy.rotation[0] = 0;
  proxy.flip[0] = 0;
  ASSERT_TRUE(states.ApplyViewState(a));
  EXPECT_EQ(control.GetPage(), 1u);
  EXPECT_EQ(proxy.rotation[0], 30);
  EXPECT_EQ(proxy.flip[0], 2);
  EXPECT_EQ(proxy.transformUnit, 1);
  EXPECT_DOUBLE_EQ(Extents().max.x, atA.max.x);
  EXPECT_DOUBLE_EQ(Extents().max.y, atA.max.y);
  EXPECT_NE(atA.max.x, zoomed.max.x);
  EXPECT_FALSE(states.ApplyViewState(7));

  // One delete keeps a shared state, the second removes it.
  ASSERT_TRUE(states.DeleteViewState(a));
  EXPECT_NE(states.GetState(a), nullptr);
  ASSERT_TRUE(states.DeleteViewState(a));
  EXPECT_EQ(states.GetState(a), nullptr);
  EXPECT_FALSE(states.DeleteViewState(a));

  // Keys: a new capture for a key releases the old state; unlinking keeps it.
  control.SetViewExtents(tagPAN_Rect{{20, 10, 0}, {50, 25, 0}});
  ASSERT_TRUE(states.CaptureForKey(1, false));
  int linked = states.GetStateIDForKey(1);
  EXPECT_EQ(linked, b);  // the view still shows the zoomed state
  EXPECT_EQ(states.GetState(b)->GetRefCount(), 2);
  ASSERT_TRUE(states.UnlinkKey(1));
  EXPECT_EQ(states.GetStateIDForKey(1), -1);
  EXPECT_FALSE(states.UnlinkKey(9));
  ASSERT_TRUE(states.CaptureForKey(1, false));
  EXPECT_EQ(states.GetState(b)->GetRefCount(), 3);  // nothing released

  // A set of 2D states alone reads back whole.
  CPanMemoryStorage out(nullptr, -1, 0, 0);
  int written = states.Write(out);
  CViewStateMngr copy(&proxy);
  CPanMemoryStorage in(const_cast<uint8_t*>(out.GetBuffer()), written, 0, 0);
  ASSERT_EQ(copy.Read(in), written);
  ASSERT_EQ(copy.GetStates().size(), states.GetStates().size());
  for (const auto& [id, state] : states.GetStates()) EXPECT_TRUE(copy.GetState(id)->IsSame(*state)) << id;

  // Without a control nothing is captured.
  MarkupProxy none(nullptr);
  CViewStateMngr bare(&none);
  EXPECT_EQ(bare.CaptureViewState(false), -1);
  EXPECT_EQ(bare.CaptureViewState(true), -1);
}

// Applying a 2D state asks the engine to reload the page for a document of
// several pages (and for a raster), not for a drawing of one page.
TEST_F(ViewStateTest, ThePageIsReloadedOnlyForDocumentsOfSeveralPages) {
  std::ofstream("single.json") << R"({"pages": [{"width": 200, "height": 100}]})";
  for (const char* file : {"states.json", "single.json"}) {
    control.SetFile(file);
    CViewStateMngr states(&proxy);
    control.SetViewExtents(tagPAN_Rect{{20, 10, 0}, {80, 40, 0}});
    int id = states.CaptureViewState(false);
    proxy.reloads.clear();
    ASSERT_TRUE(states.ApplyViewState(id)) << file;
    EXPECT_EQ(proxy.reloads, std::vector<BOOL>{std::string(file) == "states.json"}) << file;
  }
}

TEST_F(ViewStateTest, AViewStateSetSurvivesStoringThroughRecords) {
  CUserDataMngr source(&proxy);
  CViewStateMngr& states = *source.GetViewStateMngr();
  control.SetViewExtents(tagPAN_Rect{{20, 10, 0}, {80, 40, 0}});
  control.Rotate(90);
  proxy.rotation[0] = 45;
  ASSERT_TRUE(states.CaptureForKey(1, false));
  control.SetPage(2, TRUE);
  ASSERT_TRUE(states.CaptureForKey(2, false));
  states.AddState(Make3D(2));
  states.SetCurrentPageKey(2);
  std::vector<ImportedDesign> designs(1);
  designs[0].page = 2;
  designs[0].path = "/tmp/part.stp";
  designs[0].firstNode = 4;
  states.SetDesignList(&designs);
  ASSERT_TRUE(source.GetUserViewMngr()->AddUserView("whole"));

  UserDataSetList list;
  for (IPanUserPersistDataSet* set : source.GetSets()) ASSERT_TRUE(list.Register(set));
  EXPECT_FALSE(list.Register(source.GetSets()[0]));
  EXPECT_FALSE(list.Register(nullptr));
  UserDataRecord* records = WriteUserDataRecords(list);
  ASSERT_NE(records, nullptr);
  EXPECT_STREQ(records[3].szVersionTag, "NYX17_2");
  EXPECT_STREQ(records[3].szSetName, "ViewState");

  // The envelope: tag, name, then the body length the set's Write gave.
  std::vector<uint8_t> body = Body(states);
  const auto* p = static_cast<const uint8_t*>(records[3].pPayload);
  ASSERT_EQ(records[3].nSize, int(2 + 8 + 2 + 10 + 4 + body.size()));
  EXPECT_EQ(p[0] | p[1] << 8, 8);
  EXPECT_EQ(std::memcmp(p + 2, "NYX17_2", 8), 0);
  EXPECT_EQ(p[10] | p[11] << 8, 10);
  uint32_t length;
  std::memcpy(&length, p + 22, 4);
  EXPECT_EQ(length, body.size());
  EXPECT_EQ(std::memcmp(p + 26, body.data(), body.size()), 0);

  // Read into a fresh manager of another view with a design already loaded
  // at another first index: states, links, page key and user views are
  // back; the design's shift waits as a remap of its page.
  CUserDataMngr target(&proxy);
  std::vector<ImportedDesign> loaded(1);
  loaded[0] = designs[0];
  loaded[0].firstNode = 8;
  loaded[0].nodeCount = 3;
  loaded[0].loaded = true;
  target.GetViewStateMngr()->SetDesignList(&loaded);
  UserDataSetList back;
  for (IPanUserPersistDataSet* set : target.GetSets()) back.Register(set);
  ASSERT_TRUE(ReadUserDataRecords(back, records, 4));
  CViewStateMngr& read = *target.GetViewStateMngr();
  EXPECT_EQ(read.GetStates().size(), 3u);
  EXPECT_EQ(read.GetKeyLinks(), states.GetKeyLinks());
  EXPECT_EQ(read.GetCurrentPageKey(), 2);
  EXPECT_EQ(read.GetNextID(), 3);
  EXPECT_EQ(target.GetUserViewMngr()->GetName(0, 1), "whole");
  for (const auto& [id, state] : states.GetStates()) {
    ASSERT_NE(read.GetState(id), nullptr);
    EXPECT_TRUE(read.GetState(id)->IsSame(*state)) << id;
    EXPECT_EQ(read.GetState(id)->GetRefCount(), state->GetRefCount());
  }
  read.SetDesignList(nullptr);
  states.SetDesignList(nullptr);
  // Applying a state of page 2 first moves its stored node indices by +4.
  read.ApplyViewState(2);
  const auto* tree = static_cast<const CViewState3D*>(read.GetState(2))->GetModelTreeState();
  EXPECT_EQ(tree->visibility.count(3), 1u);  // below the design's nodes 4 to 6
  EXPECT_EQ(tree->transforms.count(8), 1u);
  EXPECT_EQ(tree->translucency.count(9), 1u);
  EXPECT_EQ(tree->colours.count(10), 1u);
  EXPECT_EQ(tree->displayModes.count(7), 1u);  // above them
  EXPECT_EQ(tree->sections.at(0).node, 8u);
  EXPECT_EQ(loaded.size(), 1u);  // matched, not appended

  // The applied 2D state restores rotation code and markup rotation.
  control.Rotate(0);
  ASSERT_TRUE(read.ApplyViewState(read.GetStateIDForKey(1)));
  EXPECT_EQ(control.GetRotation(), 90);
  EXPECT_EQ(proxy.rotation[0], 45);
  FreeEntityUserData(&records, 4);
  EXPECT_EQ(records, nullptr);
  FreeEntityUserData(&records, 4);  // a second call does nothing
}

TEST_F(ViewStateTest, DamagedViewStatePayloadsAreRefusedAndLeaveTheSetAsItWas) {
  CViewStateMngr states(&proxy);
  control.SetViewExtents(tagPAN_Rect{{20, 10, 0}, {80, 40, 0}});
  ASSERT_TRUE(states.CaptureForKey(1, false));
  states.AddState(Make3D(1));
  std::vector<ImportedDesign> designs(1);
  designs[0].page = 1;
  designs[0].path = "a.stp";
  states.SetDesignList(&designs);
  const std::vector<uint8_t> good = Body(states);
  states.SetDesignList(nullptr);

  // Offsets: counts at 0 and 4, one link (8), page key 16, the 2D record at
  // 20 (86 bytes), the 3D record at 106 whose tree record starts at 106 + 262.
  const size_t tree = 106 + 262;
  const size_t designsAt = good.size() - 22;  // count, page, "a.stp", 0, first index
  const size_t sectionsAt = designsAt - 56 - 4;
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    auto d = good;
    std::copy(bytes.begin(), bytes.end(), d.begin() + long(at));
    return d;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"cut in the counts", {good.begin(), good.begin() + 6}},
      {"cut in a 2D record", {good.begin(), good.begin() + 60}},
      {"cut in the tree record", {good.begin(), good.begin() + long(tree) + 20}},
      {"cut in the designs", {good.begin(), good.end() - 3}},
      {"state count beyond the bytes", with(0, {0xFF, 0xFF, 0, 0})},
      {"negative state count", with(0, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"more states than written", with(0, {3, 0, 0, 0})},
      {"link count beyond the bytes", with(4, {0x00, 0x00, 0x10, 0x00})},
      {"visibility count beyond the bytes", with(tree + 2, {0xFF, 0xFF, 0, 0})},
      {"section count beyond the bytes", with(sectionsAt, {0x40, 0, 0, 0})},
      {"design count beyond the bytes", with(designsAt, {9, 0, 0, 0})},
      {"path length beyond the bytes", with(designsAt + 6, {0x70, 0})},
      {"unknown tree record format", with(tree, {5, 0})},
      {"a newer tree record format", with(tree, {7, 0})},
  };
  // The state of a set that read everything: written out again, it must be
  // the same bytes.
  CViewStateMngr target(&proxy);
  ASSERT_TRUE(target.CaptureForKey(5, false));
  const std::vector<uint8_t> before = Body(target);
  for (auto& c : cases) {
    CPanMemoryStorage in(c.data.data(), (long)c.data.size(), 0, 0);
    EXPECT_EQ(target.Read(in), 0) << c.what;
    EXPECT_EQ(in.GetPosition(), 0) << c.what;
    EXPECT_EQ(Body(target), before) << c.what;
  }
  CPanMemoryStorage in(const_cast<uint8_t*>(good.data()), (long)good.size(), 0, 0);
  EXPECT_EQ(target.Read(in), int(good.size()));

  // Inside a record the same damage makes the set refuse its payload and keep
  // what it had; the envelope's own lengths are checked too.
  CViewStateMngr other(&proxy);
  ASSERT_TRUE(other.CaptureForKey(3, false));
  const std::vector<uint8_t> otherBefore = Body(other);
  UserDataSetList one;
  one.Register(&states);
  UserDataRecord* records = WriteUserDataRecords(one);
  ASSERT_NE(records, nullptr);
  auto* payload = static_cast<uint8_t*>(records[0].pPayload);
  payload[tree + 26] = 5;  // the tree record's format
  UserDataSetList target2;
  target2.Register(&other);
  EXPECT_TRUE(ReadUserDataRecords(target2, records, 1));
  EXPECT_EQ(Body(other), otherBefore);
  payload[tree + 26] = 6;
  payload[24] = 1;  // body length beyond the payload
  EXPECT_TRUE(ReadUserDataRecords(target2, records, 1));
  EXPECT_EQ(Body(other), otherBefore);
  payload[24] = 0;
  payload[1] = 0x7F;  // tag length beyond the payload
  CPanMemoryStorage envelope(payload, records[0].nSize, 0, 0);
  EXPECT_EQ(ReadSetPayload(envelope, &other), 0);
  EXPECT_EQ(envelope.GetPosition(), 0);
  EXPECT_EQ(Body(other), otherBefore);
  payload[1] = 0;
  CPanMemoryStorage whole(payload, records[0].nSize, 0, 0);
  EXPECT_EQ(ReadSetPayload(whole, &other), records[0].nSize);
  EXPECT_EQ(other.GetStates().size(), 2u);
  FreeEntityUserData(&records, 1);
}

TEST_F(ViewStateTest, RecordsMatchByExactTagAndNameAndReferencesCarryIds) {
  CUserDataReference viewRef(kPanUserDataVersion, "ViewState", 4);
  CUserDataReference ucsRef(kPanUserDataVersion, "UserCoordSys", 9);
  UserDataSetList list;
  list.Register(&viewRef);
  list.Register(&ucsRef);
  UserDataRecord* records = WriteUserDataRecords(list);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records[0].nSize, 2 + 8 + 2 + 10 + 4 + 4);

  // Read back with references of id -1, as an entity's user data is.
  CUserDataReference readView(kPanUserDataVersion, "ViewState");
  CUserDataReference readUcs(kPanUserDataVersion, "UserCoordSys");
  CUserDataReference caseDiffers(kPanUserDataVersion, "viewstate");
  CUserDataReference otherTag("NYX16", "ViewState");
  UserDataSetList back;
  for (auto* r : {&readView, &readUcs, &caseDiffers, &otherTag}) back.Register(r);
  ASSERT_TRUE(ReadUserDataRecords(back, records, 2));
  EXPECT_EQ(readView.GetID(), 4);
  EXPECT_EQ(readUcs.GetID(), 9);
  EXPECT_EQ(caseDiffers.GetID(), -1);
  EXPECT_EQ(otherTag.GetID(), -1);
  EXPECT_FALSE(ReadUserDataRecords(back, records, 0));
  EXPECT_FALSE(ReadUserDataRecords(back, nullptr, 2));

  // Two records of one set: only the first is read.
  CUserDataReference first(kPanUserDataVersion, "ViewState", 1), second(kPanUserDataVersion, "ViewState", 2);
  UserDataSetList twice;
  twice.Append(&first);
  twice.Append(&second);
  UserDataRecord* doubled = WriteUserDataRecords(twice);
  CUserDataReference reader(kPanUserDataVersion, "ViewState");
  UserDataSetList one;
  one.Register(&reader);
  ASSERT_TRUE(ReadUserDataRecords(one, doubled, 2));
  EXPECT_EQ(reader.GetID(), 1);

  // Empty records ask for stored data; a null entry gives no array.
  UserDataRecord* empty = BuildUserDataRecords(list);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty[1].szSetName, "UserCoordSys");
  EXPECT_EQ(empty[1].nSize, 0);
  EXPECT_EQ(empty[1].pPayload, nullptr);
  ASSERT_TRUE(ReadUserDataRecords(one, empty, 2));  // no payload: unchanged
  EXPECT_EQ(reader.GetID(), 1);
  UserDataSetList withNull;
  withNull.Append(&viewRef);
  withNull.Append(nullptr);
  EXPECT_EQ(WriteUserDataRecords(withNull), nullptr);
  EXPECT_EQ(BuildUserDataRecords(withNull), nullptr);
  FreeEntityUserData(&records, 2);
  FreeEntityUserData(&doubled, 2);
  FreeEntityUserData(&empty, 2);
}

TEST(ModelTreeStateTest, SectionCodesAndRemapsFollowTheirRules) {
  uint32_t flags, mode;
  CModelTreeState::DecodeSection(0x15, flags, mode);
  EXPECT_EQ(flags, 0x24u);
  EXPECT_EQ(mode, 0u);
  struct {
    uint32_t flags, mode;
  } records[] = {{0x1, 0}, {0x8, 1}, {0x0, 2}, {0x2, 0}, {0x21, 3}};
  for (auto r : records) {
    int code = CModelTreeState::SectionCode(r.flags, r.mode);
    CModelTreeState::DecodeSection(code, flags, mode);
    EXPECT_EQ(CModelTreeState::SectionCode(flags, mode), code) << r.flags;
  }

  C3DNodeIndexRemapper remapper;
  remapper.Add(5, 7, true);
  remapper.Add(8, 0xFFFFFFFF, false, -3);
  uint32_t i = 9;
  EXPECT_FALSE(remapper.Map(i));
  EXPECT_EQ(i, 6u);
  i = 6;
  EXPECT_TRUE(remapper.Map(i));
  i = 4;
  EXPECT_FALSE(remapper.Map(i));
  EXPECT_EQ(i, 4u);
  EXPECT_FALSE(remapper.IsIdentity());
  C3DNodeIndexRemapper still;
  still.Add(0, 5, false, 0);
  EXPECT_TRUE(still.IsIdentity());

  CModelTreeState state;
  state.visibility = {{4, 0}, {6, 0}, {9, 1}};
  state.sections.push_back({9, 0, 0x4, 0, {}, {}});
  state.Remap(remapper);
  EXPECT_EQ(state.visibility, (std::map<uint32_t, int>{{4, 0}, {6, 1}}));
  EXPECT_EQ(state.sections.at(0).node, 6u);
}

}  // namespace
