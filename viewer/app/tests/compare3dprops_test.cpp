// The 3D compare's property sheet: it shows one node of the selection (a
// part selected in one model is selected in the other too, and their sum
// would count it twice); the first and second model's commands take that
// node from their model.
#include <Props3DDialogs.h>
#include <MassPropDlg.h>

#include <algorithm>

#include "compare3d_fixture.h"

namespace nyxtest {
namespace {

TEST_F(Compare3DTest, ThePropertySheetShowsTheFirstSelectedNodeOfTheChosenModels) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  ASSERT_NE(control, nullptr);
  uint32_t plate1 = 0, plate2 = 0;
  const uint32_t plate = CompareNode(view, "Base");
  ASSERT_TRUE(control->GetMatchedNode1(plate, plate1));
  ASSERT_TRUE(control->GetMatchedNode2(plate, plate2));
  ASSERT_NE(plate1, plate2);
  const uint32_t gone = CompareNode(view, "Gone");
  uint32_t gone1 = 0;
  ASSERT_TRUE(control->GetMatchedNode1(gone, gone1));

  auto shown = [&](UINT command) {
    view->Destroy3DEntityPropertySheet(TRUE);
    view->SendMessage(WM_COMMAND, command);
    auto* sheet = dynamic_cast<CNyx3DEntityPropertySheet*>(view->m_p3DEntityPropSheet);
    std::vector<uint32_t> ids;
    if (!sheet || !sheet->GetMassPage()) return ids;
    sheet->GetMassPage()->RefreshSelection();
    for (const PanNodeRef& n : sheet->GetMassPage()->GetSelectedNodes()) ids.push_back(uint32_t(n.id));
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  control->SetLMBAction(1);
  control->ClearSels();
  control->SelectEntity(1, PAN_EntityRef(plate1, nullptr));
  control->SelectEntity(1, PAN_EntityRef(gone1, nullptr));
  view->OnSelectionChanged();
  std::vector<PanNodeRef> selected;
  view->GetSelectedNodes(selected, FALSE);
  ASSERT_EQ(selected.size(), 3u) << "the plate is selected in both models";
  const std::vector<uint32_t> first{uint32_t(selected.front().id)};
  EXPECT_EQ(shown(41027), first);
  EXPECT_EQ(shown(41176), std::vector<uint32_t>{plate1});
  EXPECT_EQ(shown(41177), std::vector<uint32_t>{plate2}) << "the part only the first model holds has no node there";
  EXPECT_EQ(shown(41027), first) << "the sheet for both models forgets the filter";

  // A changed selection puts the open sheet back on the first node.
  auto* sheet = view->m_p3DEntityPropSheet;
  ASSERT_NE(sheet, nullptr);
  sheet->SetSelectionMode(-1);
  view->OnSelectionChanged();
  ASSERT_EQ(view->m_p3DEntityPropSheet, sheet);
  EXPECT_EQ(sheet->GetMassPage()->GetSelectionMode(), 0);
  view->Destroy3DEntityPropertySheet(TRUE);
}

}  // namespace
}  // namespace nyxtest
