// The compare offset dialog shows the second side's alignment, refuses a
// scale not above 0 and re-places that side's view once for a new one.
#include <ComControl.h>
#include <viewcore/pancompare.h>
#include <CompareOffsetDlg.h>
#include <gtest/gtest.h>
#include <win32/systest.h>

#include <string>
#include <vector>

namespace {

// A compare side without an engine window: its view extents are kept here.
class CSide : public CComControl {
 public:
  tagPAN_Rect view{{0, 0, 0}, {100, 50, 0}};
  int sets = 0;
  void GetViewExtents(tagPAN_Rect& r) override { r = view; }
  void SetViewExtents(const tagPAN_Rect& r) override {
    view = r;
    ++sets;
  }
};

class COwner : public IPanCompareView {
 public:
  std::vector<std::string> calls;
  CSide* side = nullptr;
  void IgnoreNextViewChange() override { calls.push_back("ignore@" + std::to_string(side->sets)); }
  void DiscardDifferenceMasks() override { calls.push_back("discard@" + std::to_string(side->sets)); }
  CComControl* GetResultControl() override { return nullptr; }
};

class CompareOffsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "compare", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    owner.side = &side;
    side.SetOwner(&owner);
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    parent.DestroyWindow();
  }
  CWnd parent;
  CSide side;
  COwner owner;
  std::vector<std::string> messages;
};

CString Text(CWnd& dlg, int id) {
  CString text;
  dlg.GetDlgItemText(id, text);
  return text;
}

TEST_F(CompareOffsetTest, ShowsTheAlignmentRefusesABadScaleAndAppliesANewOne) {
  side.SetAlignment(2.5, -1, 1);
  CNyxCompareOffsetDlg dlg(&side, &parent);
  ASSERT_TRUE(dlg.Create(&parent));
  EXPECT_EQ(Text(dlg, 6207), "2.500000");
  EXPECT_EQ(Text(dlg, 6208), "-1.000000");
  EXPECT_EQ(Text(dlg, 6209), "1.000000");
  EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(6207)->GetSafeHwnd());

  // A scale of 0: the message, nothing applied, the scale edit focused.
  dlg.SetDlgItemText(6209, "0");
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6210, BN_CLICKED), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The scale must be greater than 0.");
  EXPECT_EQ(side.sets, 0);
  EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(6209)->GetSafeHwnd());

  // Offset (10, 20) at scale 2, from (2.5, -1) at 1: the view is re-placed
  // once, the other side told to ignore it; Apply keeps the dialog.
  dlg.SetDlgItemText(6207, "10");
  dlg.SetDlgItemText(6208, "20");
  dlg.SetDlgItemText(6209, "2");
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6210, BN_CLICKED), 0);
  EXPECT_EQ(side.sets, 1);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"ignore@0", "discard@1"}));
  EXPECT_DOUBLE_EQ(side.view.min.x, (0 + 2.5 - 10) / 2);
  EXPECT_DOUBLE_EQ(side.view.max.x, (100 + 2.5 - 10) / 2);
  EXPECT_DOUBLE_EQ(side.view.min.y, (0 - 1 - 20) / 2.0);
  EXPECT_DOUBLE_EQ(side.view.max.y, (50 - 1 - 20) / 2.0);
  double x, y, scale;
  side.GetAlignment(x, y, scale);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(scale, 2);
  ASSERT_TRUE(::IsWindow(dlg.GetSafeHwnd()));

  // OK with the same alignment applies once more (nothing moves) and closes.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6211, BN_CLICKED), 0);
  EXPECT_EQ(side.sets, 2);
  EXPECT_DOUBLE_EQ(side.view.min.x, (0 + 2.5 - 10) / 2);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(CompareOffsetTest, CancelClosesWithoutApplyingAndASideWithoutOwnerStaysPut) {
  CNyxCompareOffsetDlg dlg(&side, &parent);
  ASSERT_TRUE(dlg.Create(&parent));
  dlg.SetDlgItemText(6207, "7");
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6212, BN_CLICKED), 0);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(side.sets, 0);

  side.SetOwner(nullptr);
  side.SetAlignment(5, 5, 1);
  side.ApplyAlignment();
  EXPECT_EQ(side.sets, 0);
}

}  // namespace
