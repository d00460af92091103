// The PMI visibility dialog over the profile: what it shows, what its
// buttons and OK write, and the settings read without it.
#include <afxresponder.h>
#include <functional>
#include <mcclist.h>

#include "PmiVisibDlg.h"
#include "model3d_fixture.h"

namespace {

// Each test drives the modal dialog through Run and then checks two results: the keys in the
// profile, and the maps the dialog object hands out after it has closed.
class PmiVisibilityTest : public Model3DTest {
 protected:
  std::string Profile() const { return app->m_pszProfileName; }
  // The default of -1 tells a key that was not written from a stored 0.
  int Key(const char* key) { return (int)GetPrivateProfileIntA("Options", key, -1, Profile().c_str()); }
  // Runs the dialog; the responder sees it open, then presses a button
  // (0: none) and ends it with the answer.
  INT_PTR Run(std::function<void(C3DPMIVisibDlg&)> look, UINT button, INT_PTR answer) {
    AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
      auto* dlg = dynamic_cast<C3DPMIVisibDlg*>(wnd);
      // A modal window of another type is cancelled, so it cannot block the test.
      if (!dlg) return IDCANCEL;
      if (look) look(*dlg);
      if (button) dlg->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED));
      // OK is sent as a command so that the dialog's own handler runs and saves. For another
      // answer the return value alone ends the dialog.
      if (answer == IDOK) dlg->SendMessage(WM_COMMAND, IDOK);
      return answer;
    });
    C3DPMIVisibDlg dlg(&view);
    INT_PTR result = dlg.DoModal();
    // The responder holds references to the locals of Run, so it must be gone before Run returns.
    AfxSetModalResponder(nullptr);
    dlg.GetTypeFlags(flags);
    dlg.GetTypeStates(states);
    return result;
  }
  std::map<int, bool> flags;
  std::map<int, int> states;
};

TEST_F(PmiVisibilityTest, AnEmptyProfileListsEveryTypeAsTheModelShowsIt) {
  int rows = 0, third = 0, disabled = 0;
  ASSERT_EQ(Run(
                [&](C3DPMIVisibDlg& dlg) {
                  CMCCListCtrl& list = dlg.GetList();
                  rows = list.GetItemCount();
                  for (int row = 0; row < rows; ++row) {
                    EXPECT_EQ(list.GetSubItemCheck(row, 1), 1) << row;
                    // The item data holds the type index, which differs from the row because
                    // indexes 5 and 8 have no row. Indexes 0 to 16 without these two give 15 rows,
                    // and 14 to 16 are the three without a view cell.
                    const int index = (int)list.GetItemData(row);
                    if (!list.IsSubItemCheckEnabled(row, 2)) {
                      ++disabled;
                      EXPECT_GE(index, 14);
                    } else if (list.GetSubItemCheck(row, 2) == 2) {
                      ++third;
                    }
                  }
                },
                0, IDOK),
            IDOK);
  EXPECT_EQ(rows, 15) << "every type but 5 and 8";
  EXPECT_EQ(disabled, 3) << "captures, views and references";
  EXPECT_EQ(third, 12);
  EXPECT_EQ(Key("PMI_TREE_NOTE"), -1) << "OK without changes writes nothing";
  EXPECT_EQ(Key("PMI_VIEW_NOTE"), -1);
  EXPECT_EQ(flags.size(), 15u);
  // The maps are keyed by kind code, not by type index: wires have index 13 but code 16.
  EXPECT_TRUE(flags[16]) << "wires, kind 16";
  EXPECT_EQ(states[9], 2);
}

TEST_F(PmiVisibilityTest, ButtonsAndOkWriteTheKeysAndCancelWritesNone) {
  // View none, then every view cell as the model defines.
  Run(nullptr, IDC_3DPMI_VIEW_NONE, IDOK);
  EXPECT_EQ(Key("PMI_VIEW_DIMENSION"), 0);
  EXPECT_EQ(states[4], 0);
  Run(nullptr, IDC_3DPMI_VIEW_DEFAULT, IDOK);
  for (const char* key : {"PMI_VIEW_COORDINATESYSTEM", "PMI_VIEW_DIMENSION", "PMI_VIEW_NOTE", "PMI_VIEW_WIRE"})
    EXPECT_EQ(Key(key), 2) << key;
  EXPECT_EQ(Key("PMI_VIEW_CAPTURE"), -1) << "captures have no view key";

  // Tree none, cancelled: the profile keeps its listed flags.
  Run(nullptr, IDC_3DPMI_TREE_NONE, IDCANCEL);
  // The 1 comes from the OK runs above, which saved the tree column along with the view column.
  EXPECT_EQ(Key("PMI_TREE_NOTE"), 1);
  Run(nullptr, IDC_3DPMI_TREE_NONE, IDOK);
  EXPECT_EQ(Key("PMI_TREE_NOTE"), 0);
  EXPECT_EQ(Key("PMI_TREE_REFERENCE"), 0);
  EXPECT_FALSE(flags[9]);
}

TEST_F(PmiVisibilityTest, AStoredStateOutsideTheThreeIsPassedOnUntilSaved) {
  WritePrivateProfileStringA("Options", "PMI_VIEW_NOTE", "5", Profile().c_str());
  WritePrivateProfileStringA("Options", "PMI_TREE_DIMENSION", "7", Profile().c_str());
  std::map<int, bool> listed;
  std::map<int, int> shown;
  // Works straight from the profile, with no dialog open, and passes the 5 through unchanged.
  LoadPmiVisibilitySettings(listed, shown);
  EXPECT_EQ(shown[9], 5);
  EXPECT_TRUE(listed[4]) << "a non-zero listed flag lists";
  EXPECT_EQ(shown.count(13), 0u) << "no view state for captures";
  EXPECT_EQ(listed.size(), 15u);

  int noteCell = -1;
  Run(
      [&](C3DPMIVisibDlg& dlg) {
        CMCCListCtrl& list = dlg.GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
          if (list.GetItemData(row) == 9) noteCell = list.GetSubItemCheck(row, 2);
      },
      0, IDOK);
  EXPECT_EQ(noteCell, 0) << "shown unchecked";
  // No button was pressed, yet OK writes here, unlike over an empty profile: the 5 is replaced by
  // the 0 the cell showed.
  EXPECT_EQ(Key("PMI_VIEW_NOTE"), 0) << "saved as shown";

  // The codes and indexes map both ways.
  const int pairs[][2] = {{0, 1}, {4, 5}, {6, 7}, {9, 9}, {13, 16}, {14, 13}, {16, 15}};
  for (const auto& p : pairs) {
    EXPECT_EQ(C3DPMIVisibDlg::TypeIndexToKindCode(p[0]), p[1]);
    EXPECT_EQ(C3DPMIVisibDlg::KindCodeToTypeIndex(p[1]), p[0]);
  }
  // The two indexes without a row have no kind code and give 0.
  EXPECT_EQ(C3DPMIVisibDlg::TypeIndexToKindCode(8), 0);
  EXPECT_EQ(C3DPMIVisibDlg::TypeIndexToKindCode(5), 0);
}

}  // namespace
