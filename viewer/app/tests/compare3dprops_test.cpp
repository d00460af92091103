// The 3D compare's property sheet for one model: the first and second
// model's commands show the nodes of that model that the selection stands
// for, the mass-properties command the whole selection.
#include <Props3DDialogs.h>
#include <MassPropDlg.h>

#include <algorithm>

#include "compare3d_fixture.h"

namespace nyxtest {
namespace {

TEST_F(Compare3DTest, EachModelsPropertiesShowThatModelsNodesOfTheSelection) {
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
  std::vector<uint32_t> both = {plate1, plate2, gone1};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(shown(41027), both);
  std::vector<uint32_t> firsts = {plate1, gone1};
  std::sort(firsts.begin(), firsts.end());
  EXPECT_EQ(shown(41176), firsts);
  EXPECT_EQ(shown(41177), std::vector<uint32_t>{plate2}) << "the part only the first model holds has no node there";
  EXPECT_EQ(shown(41027), both) << "the sheet for both models forgets the filter";
  view->Destroy3DEntityPropertySheet(TRUE);
}

}  // namespace
}  // namespace nyxtest
