// CMarkupControl over a real markup-control window: creation, saving and
// loading through it, and what is left once the window is gone.
#include <gtest/gtest.h>

#include <DOLVControl.h>
#include <MarkupControl.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class MarkupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMarkupControl());
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    dir = fs::temp_directory_path() / ("markupwindow_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    parent.DestroyWindow();
    fs::remove_all(dir);
  }
  CWnd parent;
  CDOLVControl engine;  // only its presence is asked for
  fs::path dir;
};

TEST_F(MarkupWindowTest, CreationNeedsAnEngineControlAndGivesAChildWindow) {
  CMarkupControl none;
  EXPECT_EQ(none.Create(RECT{0, 0, 50, 50}, &parent, nullptr), 0);
  EXPECT_EQ(none.IsAttached(), 0);
  EXPECT_FALSE(none.HasWindow());

  CMarkupControl control;
  ASSERT_EQ(control.Create(RECT{10, 20, 110, 70}, &parent, &engine), 1);
  EXPECT_EQ(control.IsAttached(), 1);
  EXPECT_EQ(::GetParent(control.GetHwnd()), parent.GetSafeHwnd());
  RECT client{};
  ::GetClientRect(control.GetHwnd(), &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 50);
  EXPECT_EQ(CWnd::FromHandlePermanent(control.GetHwnd()), &control);
}

TEST_F(MarkupWindowTest, SaveLoadAndNewReportFailureOnceTheWindowIsGone) {
  fs::path file = dir / "001.mrk";
  {
    CMarkupControl control;
    ASSERT_EQ(control.Create(RECT{0, 0, 100, 100}, &parent, &engine), 1);
    ASSERT_NE(control.SendMsg(MRK_CTLM_NEWMARKUP, 0, 0), 0);
    MRK_CtlEntity line{};
    line.nKind = MRK_KIND_LINE;
    line.nPoints = 2;
    line.points[1] = {5, 5, 0};
    ASSERT_NE(control.AddEntity(&line), 0);
    control.SetArrowState(3);
    EXPECT_EQ(control.GetArrowState(), 3);
    EXPECT_EQ(control.GetEntityCount(MRK_KIND_LINE), 1);
    EXPECT_EQ(control.GetVisibleMarkupCount(), 1);
    ASSERT_NE(control.SendMsg(MRK_CTLM_SAVEMARKUP, 0, (LPARAM)file.c_str()), 0);

    HWND window = control.GetHwnd();
    control.DestroyWindow();
    EXPECT_FALSE(::IsWindow(window));
    fs::path other = dir / "002.mrk";
    EXPECT_EQ(control.SendMsg(MRK_CTLM_SAVEMARKUP, 0, (LPARAM)other.c_str()), 0);
    EXPECT_EQ(control.SendMsg(MRK_CTLM_LOADMARKUP, 0, (LPARAM)file.c_str()), 0);
    EXPECT_EQ(control.SendMsg(MRK_CTLM_NEWMARKUP, 0, 0), 0);
    EXPECT_FALSE(fs::exists(other));
  }
  CMarkupControl again;
  ASSERT_EQ(again.Create(RECT{0, 0, 100, 100}, &parent, &engine), 1);
  ASSERT_NE(again.SendMsg(MRK_CTLM_NEWMARKUP, 0, 0), 0);
  ASSERT_NE(again.SendMsg(MRK_CTLM_LOADMARKUP, 0, (LPARAM)file.c_str()), 0);
  EXPECT_EQ(again.GetEntityCount(0), 1);
  auto ids = std::vector<int32_t>(1);
  ASSERT_EQ(again.GetEntityIds(0, ids.data(), 1), 1);
  MRK_CtlEntity read{};
  read.nId = ids[0];
  ASSERT_EQ(again.GetEntity(&read), 1);
  EXPECT_EQ(read.nKind, MRK_KIND_LINE);
  again.PutEntity(&read, 0);
}

}  // namespace
