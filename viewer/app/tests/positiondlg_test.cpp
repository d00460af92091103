// The placement-keeping dialog base: a dialog moved and closed reopens where
// it was left; without a section or entry nothing is read or written.
#include <NyxPositionDlg.h>
#include <afxrescode.h>

#include "app_fixture.h"

namespace nyxtest {
namespace {

constexpr UINT kTemplate = 9501;

class PlacedDlg : public CPositionDlg {
 public:
  PlacedDlg(LPCSTR section, LPCSTR entry) : CPositionDlg(Registered(), nullptr, section, entry) {}
  static UINT Registered() {
    static bool done = false;
    if (!done) {
      CDialogTemplateDesc desc;
      desc.caption = "Placed";
      desc.cx = 200;
      desc.cy = 100;
      desc.items = {{"Button", "IDOK", IDOK, WS_TABSTOP, 10, 60, 80, 22}};
      AfxRegisterDialogTemplate(kTemplate, desc);
      done = true;
    }
    return kTemplate;
  }
  RECT Place() {
    RECT r{};
    GetWindowRect(&r);
    return r;
  }
};

class PositionDlgTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    MakeApp();
  }
};

TEST_F(PositionDlgTest, AMovedDialogReopensWhereItWasLeft) {
  RECT first{};
  {
    PlacedDlg dlg("TESTPOSITIONS", "PLACED");
    ASSERT_TRUE(dlg.Create(kTemplate));
    first = dlg.Place();
    dlg.MoveWindow(120, 80, 200, 100);
    dlg.DestroyWindow();
  }
  EXPECT_NE(app->GetProfileString("TESTPOSITIONS", "PLACED", ""), CString(""));
  PlacedDlg again("TESTPOSITIONS", "PLACED");
  ASSERT_TRUE(again.Create(kTemplate));
  RECT r = again.Place();
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  again.DestroyWindow();

  // Without an entry or a section: the dialog stays where it opens and
  // nothing is stored.
  for (auto names : {std::pair<LPCSTR, LPCSTR>{"TESTPOSITIONS", ""}, {"", "PLACED2"}}) {
    PlacedDlg dlg(names.first, names.second);
    ASSERT_TRUE(dlg.Create(kTemplate));
    RECT opened = dlg.Place();
    EXPECT_EQ(opened.left, first.left);
    EXPECT_EQ(opened.top, first.top);
    dlg.MoveWindow(300, 300, 200, 100);
    dlg.DestroyWindow();
  }
  EXPECT_EQ(app->GetProfileString("TESTPOSITIONS", "", "<none>"), CString("<none>"));
  EXPECT_EQ(app->GetProfileString("", "PLACED2", "<none>"), CString("<none>"));
}

}  // namespace
}  // namespace nyxtest
