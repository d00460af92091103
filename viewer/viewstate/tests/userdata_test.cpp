// The user-data manager and its sets over a real engine control: the sets it
// makes and copies, user views added, applied, deleted and stored per page.
#include <DOLVControl.h>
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

// The proxy of a view that is only its control.
class ControlProxy : public StubProxy {
 public:
  using StubProxy::StubProxy;
  void Rotate(int angle) override { control->Rotate(WORD(angle)); }
  void Flip(int mode) override { control->Flip(WORD(mode)); }
  void SetPage(int page, BOOL reload) override { control->SetPage((UINT)page, reload); }
};

class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 300}, &parent, 1));
    std::ofstream("pages.json") << R"({"pages": [{"width": 200, "height": 100}, {"width": 200, "height": 100},
                                                {"width": 50, "height": 50}]})";
    control.SetFile("pages.json");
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
  static void ExpectSame(const tagPAN_Rect& a, const tagPAN_Rect& b) {
    EXPECT_NEAR(a.min.x, b.min.x, 1e-6);
    EXPECT_NEAR(a.min.y, b.min.y, 1e-6);
    EXPECT_NEAR(a.max.x, b.max.x, 1e-6);
    EXPECT_NEAR(a.max.y, b.max.y, 1e-6);
  }

  CWnd parent;
  CDOLVControl control;
  ControlProxy proxy{&control};
};

// A manager whose view-state set went missing.
class WithoutViewStates : public CUserDataMngr {
 public:
  explicit WithoutViewStates(IPanViewStateProxy* p) : CUserDataMngr(p) {
    delete m_pViewStates;
    m_pViewStates = nullptr;
  }
};

TEST_F(UserDataTest, TheManagerMakesFourNamedSetsForTheCurrentPageAndCopiesWhatItHas) {
  control.SetPage(2, TRUE);
  CUserDataMngr mngr(&proxy);
  const char* const names[] = {"UserLayerset", "UserView", "UserCoordSys", "ViewState"};
  ASSERT_EQ(mngr.GetSets().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_NE(mngr.GetSets()[i], nullptr);
    EXPECT_STREQ(mngr.GetSets()[i]->GetSetName(), names[i]);
    EXPECT_STREQ(mngr.GetSets()[i]->GetVersionTag(), "NYX17_2");
  }
  EXPECT_EQ(mngr.GetSets()[1], static_cast<IPanUserPersistDataSet*>(mngr.GetUserViewMngr()));
  EXPECT_EQ(mngr.GetUserViewMngr()->GetCurrentPage(), 2);
  EXPECT_EQ(mngr.GetUserCoordSysMngr()->GetCurrentPage(), 2);

  // A copy owns sets of its own with the same user views.
  ASSERT_TRUE(mngr.GetUserViewMngr()->AddUserView("north"));
  CUserDataMngr copy(mngr);
  EXPECT_NE(copy.GetUserViewMngr(), mngr.GetUserViewMngr());
  EXPECT_EQ(copy.GetUserViewMngr()->GetName(0), "north");
  ASSERT_TRUE(copy.GetUserViewMngr()->DeleteUserView(0));
  EXPECT_EQ(mngr.GetUserViewMngr()->GetCount(), 1);

  // A missing set stays missing in the copy, as a null entry in its place.
  WithoutViewStates partial(&proxy);
  CUserDataMngr fromPartial(partial);
  EXPECT_EQ(fromPartial.GetViewStateMngr(), nullptr);
  ASSERT_EQ(fromPartial.GetSets().size(), 4u);
  EXPECT_EQ(fromPartial.GetSets()[3], nullptr);
  EXPECT_NE(fromPartial.GetSets()[1], nullptr);

  // Without a control the sets are made for page 1.
  ControlProxy none(nullptr);
  CUserDataMngr bare(&none);
  EXPECT_EQ(bare.GetUserViewMngr()->GetCurrentPage(), 1);
  // Nothing to capture: the view is kept without a state and applies as nothing.
  ASSERT_TRUE(bare.GetUserViewMngr()->AddUserView("x"));
  EXPECT_EQ(bare.GetUserViewMngr()->GetView(0)->stateID, -1);
  EXPECT_TRUE(bare.GetUserViewMngr()->ApplyUserView(0));
}

TEST_F(UserDataTest, UserViewsAreKeptPerPageAndRestoreTheirView) {
  CViewStateMngr states(&proxy);
  CUserViewMngr views(&proxy, 1, &states);
  tagPAN_Rect part{{20, 10, 0}, {60, 30, 0}};
  control.SetViewExtents(part);
  control.Rotate(90);
  control.Flip(1);
  tagPAN_Rect saved = Extents();
  ASSERT_TRUE(views.AddUserView("detail"));
  EXPECT_FALSE(views.AddUserView("detail"));  // a name once per page
  EXPECT_FALSE(views.AddUserView(""));
  control.Rotate(0);
  control.Flip(0);
  control.SetViewExtents(tagPAN_Rect{{0, 0, 0}, {200, 100, 0}});
  ASSERT_TRUE(views.AddUserView("whole"));
  EXPECT_EQ(views.GetCount(), 2);

  // Another page has views of its own; the same name is allowed there.
  control.SetPage(3, TRUE);
  views.SetCurrentPage(3);
  EXPECT_EQ(views.GetCount(), 0);
  ASSERT_TRUE(views.AddUserView("detail"));
  EXPECT_EQ(views.GetCount(1), 2);
  EXPECT_EQ(views.GetName(1, 1), "whole");
  // A page without view i answers with view i of the current page.
  EXPECT_EQ(views.GetName(0, 7), "detail");
  EXPECT_EQ(views.GetName(5, 1), "");

  // Applying a view of page 1 from page 3 turns back to page 1 with its
  // extents, rotation and flip.
  views.SetCurrentPage(1);
  ASSERT_TRUE(views.ApplyUserView(0));
  EXPECT_EQ(control.GetPage(), 1u);
  EXPECT_EQ(control.GetRotation(), 90);
  EXPECT_EQ(control.GetFlip(), 1);
  ExpectSame(Extents(), saved);
  EXPECT_EQ(views.GetCurrentItem(), 0);
  EXPECT_FALSE(views.ApplyUserView(2));
  EXPECT_FALSE(views.ApplyUserView(-1));

  // Index == count is no view: refused like any index beyond.
  EXPECT_FALSE(views.DeleteUserView(2));
  EXPECT_FALSE(views.DeleteUserView(-1));
  EXPECT_EQ(views.GetCount(), 2);
  // Each view holds its state: deleting the view lets the state go.
  const int detail = views.GetView(0)->stateID;
  ASSERT_NE(states.GetState(detail), nullptr);
  ASSERT_TRUE(views.DeleteUserView(0));
  EXPECT_EQ(states.GetState(detail), nullptr);
  EXPECT_EQ(views.GetName(0), "whole");
  views.DeleteAll();
  EXPECT_EQ(views.GetCount(1) + views.GetCount(3), 0);
  EXPECT_TRUE(views.IsEmpty());
  EXPECT_TRUE(states.GetStates().empty());
}

TEST_F(UserDataTest, UserViewsAreStoredAndDamagedDataIsRefusedLeavingTheSet) {
  CViewStateMngr states(&proxy);
  CUserViewMngr views(&proxy, 1, &states);
  EXPECT_FALSE(views.IsModified());
  control.SetViewExtents(tagPAN_Rect{{10, 10, 0}, {50, 40, 0}});
  ASSERT_TRUE(views.AddUserView("a"));
  EXPECT_TRUE(views.IsModified());
  control.SetPage(2, TRUE);
  views.SetCurrentPage(2);
  ASSERT_TRUE(views.AddUserView("b c"));
  CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
  int written = views.Write(out);
  // count; per view: page, name length + 1, name and zero, state id.
  ASSERT_EQ(written, 4 + (4 + 2 + 2 + 4) + (4 + 2 + 4 + 4));
  std::vector<uint8_t> data(out.GetBuffer(), out.GetBuffer() + written);
  EXPECT_EQ(data[0], 2);
  EXPECT_EQ(data[8], 2);  // "a" + 1
  EXPECT_EQ(std::memcmp(&data[10], "a", 2), 0);

  CUserViewMngr back(&proxy, 1, &states);
  CPanMemoryStorage in(data.data(), (long)data.size(), 0, 0x20000);
  ASSERT_EQ(back.Read(in), written);
  EXPECT_EQ(back.GetName(0, 1), "a");
  EXPECT_EQ(back.GetName(0, 2), "b c");
  EXPECT_EQ(back.GetView(0, 1)->stateID, views.GetView(0, 1)->stateID);
  // Read again, the views come twice.
  CPanMemoryStorage again(data.data(), (long)data.size(), 0, 0x20000);
  ASSERT_EQ(back.Read(again), written);
  EXPECT_EQ(back.GetCount(1), 2);
  CPanMemoryStorage rewritten(nullptr, -1, 0, 0x20000);
  CUserViewMngr fresh(&proxy, 1, &states);
  CPanMemoryStorage in2(data.data(), (long)data.size(), 0, 0x20000);
  ASSERT_EQ(fresh.Read(in2), written);
  ASSERT_EQ(fresh.Write(rewritten), written);
  EXPECT_EQ(std::memcmp(rewritten.GetBuffer(), data.data(), data.size()), 0);

  // Every cut, a huge count, a name running past the end or over 259 bytes.
  std::vector<std::vector<uint8_t>> damaged;
  for (size_t n = 0; n < data.size(); ++n) damaged.emplace_back(data.begin(), data.begin() + long(n));
  auto huge = data;
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;
  damaged.push_back(huge);
  auto pastEnd = data;
  pastEnd[data.size() - 4 - 4 - 2] = 0x40;
  damaged.push_back(pastEnd);
  std::vector<uint8_t> longName = {1, 0, 0, 0, 1, 0, 0, 0, 5, 1};  // one view, a name of 260 bytes
  longName.insert(longName.end(), 261, 'n');
  longName.back() = 0;
  longName.insert(longName.end(), 4, 0);
  damaged.push_back(longName);
  for (auto& d : damaged) {
    CPanMemoryStorage bad(d.data(), (long)d.size(), 0, 0x20000);
    EXPECT_EQ(fresh.Read(bad), 0) << d.size();
    EXPECT_EQ(bad.GetPosition(), 0);
    EXPECT_EQ(fresh.GetCount(1), 1);
    EXPECT_EQ(fresh.GetCount(2), 1);
  }
  CPanMemoryStorage unusable(nullptr, 10, 0, 0);
  EXPECT_FALSE(unusable.IsUsable());
  EXPECT_EQ(back.Read(unusable), 0);
  EXPECT_EQ(back.Write(unusable), 0);

  // The manager is modified while one of its sets is; view states never are.
  CUserDataMngr mngr(&proxy);
  EXPECT_FALSE(mngr.IsModified());
  mngr.GetViewStateMngr()->SetModified(true);
  EXPECT_FALSE(mngr.IsModified());
  mngr.GetLayersetMngr()->SetModified(true);
  EXPECT_TRUE(mngr.IsModified());
  mngr.SetModified(false);
  EXPECT_FALSE(mngr.GetLayersetMngr()->IsModified());
}

}  // namespace
