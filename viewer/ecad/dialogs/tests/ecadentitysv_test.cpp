// The ECAD entity visibility and selectability dialog: ticks from the view's
// arrays of the page, Apply sending every row's visibility only when it
// changed, the selectable types the view's picks then use, Close and a
// failed start.
#include "EcadDlgFixture.h"

#include <algorithm>

#include <ctlbase/panmsgs.h>
#include <viewcore/ecadkeys.h>

#include "EcadDialogs.h"

using namespace ecaddlgtest;
using namespace ctlbase;

namespace {

// Finds a type by its text in column 0; -1 means it is not listed.
int Row(CMCCListCtrl& list, const char* type) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemText(i, 0) == type) return i;
  return -1;
}

}  // namespace

// Two dialogs in turn: one on a view with nothing stored, one on arrays shorter than the list may
// be. Column 1 holds visibility, column 2 selectability.
TEST_F(EcadDlgTest, EntityTypesStartTickedAndStoredTicksComeBackWithMissingEntriesTicked) {
  Load("two.json", kTwoPages);
  std::vector<std::string> types;
  // With no filter all types are returned. More than one is needed, since rows 0 and 1 are read
  // below.
  ASSERT_GT(CollectSearchableEntityTypes(access.get(), nullptr, types), 1);
  {
    CEcadEntitySVDlg dlg(&view);
    ASSERT_TRUE(dlg.CreateTool(&owner));
    CMCCListCtrl& list = dlg.GetList();
    ASSERT_EQ(list.GetItemCount(), int(types.size()));
    for (int i = 0; i < list.GetItemCount(); ++i) {
      EXPECT_EQ(std::string((LPCSTR)list.GetItemText(i, 0)), types[size_t(i)]);
      EXPECT_EQ(list.GetSubItemCheck(i, 1), 1);
      EXPECT_EQ(list.GetSubItemCheck(i, 2), 1);
    }
    dlg.DestroyWindow();
  }
  // Stored before the second dialog is created, as it fills its ticks at the start. {0} covers row
  // 0 alone, so row 1 falls back to ticked; {1, 0} covers both rows.
  view.SetSelectableTypeFlags({0});
  view.SetVisibleTypeFlags({1, 0});
  CEcadEntitySVDlg dlg(&view);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  CMCCListCtrl& list = dlg.GetList();
  EXPECT_EQ(list.GetSubItemCheck(0, 2), 0);
  EXPECT_EQ(list.GetSubItemCheck(1, 2), 1) << "an entry the array lacks counts as ticked";
  EXPECT_EQ(list.GetSubItemCheck(0, 1), 1);
  EXPECT_EQ(list.GetSubItemCheck(1, 1), 0);
  dlg.DestroyWindow();
}

// Command 1000 is Apply. It is first sent with only a selectability tick changed, then twice with
// a visibility tick changed.
TEST_F(EcadDlgTest, ApplySendsVisibilityOfEveryRowOnlyWhenItChangedAndAlwaysStoresSelection) {
  Load("two.json", kTwoPages);
  CEcadEntitySVDlg dlg(&view);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  CMCCListCtrl& list = dlg.GetList();
  int rows = list.GetItemCount();
  int component = Row(list, ECAD_ENTITY_TYPE_COMPINST);
  ASSERT_GE(component, 0);

  // Creating the dialog may have sent messages of its own, so counting starts here.
  test::ClearMessageLog(control.GetHwnd());
  list.SetSubItemCheck(component, 2, 0);
  dlg.SendMessage(WM_COMMAND, 1000, 0);
  EXPECT_EQ(test::CountMessages(control.GetHwnd(), PAN_CTLM_SETATTRIBUTE), 0) << "visibility unchanged";
  EXPECT_EQ(view.visibleStores, 0);
  ASSERT_TRUE(view.selectableSet);
  std::vector<std::string> pickable;
  // The stored array now serves as a filter: with the component type unticked, one type fewer than
  // there are rows comes back.
  CollectSearchableEntityTypes(access.get(), &view.selectable, pickable);
  EXPECT_EQ(std::count(pickable.begin(), pickable.end(), std::string(ECAD_ENTITY_TYPE_COMPINST)), 0);
  EXPECT_EQ(int(pickable.size()), rows - 1);

  // The second round returns to the state the dialog opened with. It still counts as a change, so
  // Apply has to compare with what was last applied, not with the initial ticks.
  for (int visible : {0, 1}) {
    SCOPED_TRACE(visible ? "shown again" : "hidden");
    test::ClearMessageLog(control.GetHwnd());
    list.SetSubItemCheck(component, 1, visible);
    dlg.SendMessage(WM_COMMAND, 1000, 0);
    EXPECT_EQ(test::CountMessages(control.GetHwnd(), PAN_CTLM_SETATTRIBUTE), rows) << "every row is sent";
    ASSERT_TRUE(view.visibleSet);
    // The array is indexed by the row's item data, not by its position in the list.
    EXPECT_EQ(view.visible[size_t(list.GetItemData(component))], visible);
  }
  dlg.DestroyWindow();
}

TEST_F(EcadDlgTest, CloseAppliesNothingAndAStartWithoutEcadDocumentEndsTheDialog) {
  Load("two.json", kTwoPages);
  CEcadEntitySVDlg dlg(&view);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  // Leaves a pending change, so the check below proves that Close dropped it.
  dlg.GetList().SetSubItemCheck(0, 2, 0);
  dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(view.selectableSet);
  EXPECT_TRUE(view.WasPosted(WM_NYX_ECADENTITYSV_CLOSED));

  // No access object is set, so there are no entity types to list. CreateTool still returns TRUE,
  // and the missing window is the sign of failure.
  CDlgTestView empty;
  CEcadEntitySVDlg none(&empty);
  EXPECT_TRUE(none.CreateTool(&owner));
  EXPECT_EQ(none.GetSafeHwnd(), nullptr) << "destroyed, not merely ended";
  EXPECT_TRUE(empty.WasPosted(WM_NYX_ECADENTITYSV_CLOSED));
}
