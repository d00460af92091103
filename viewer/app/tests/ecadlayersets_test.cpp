// The layer-set combo of the main frame's toolbars over an ECAD board: the
// toolbars list the board's layer sets for the view, and choosing one
// applies it to the drawing.
#include <NyxToolbars.h>
#include <NyxView.h>
#include <LayersetMngr.h>
#include <bcgp.h>
#include <ctlbase/panrecords.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class EcadLayerSetsTest : public DocTest {
 protected:
  bool LayerVisible(const char* name) {
    CDOLVControl* control = Control();
    int n = control->GetLayerState(nullptr, 0, 0);
    std::vector<PAN_LAYER> layers((size_t)std::max(n, 0));
    control->GetLayerState(layers.data(), n, 0);
    for (const PAN_LAYER& l : layers)
      if (std::string(l.szName) == name) return l.nState != 0;
    ADD_FAILURE() << "no layer " << name;
    return false;
  }
};

TEST_F(EcadLayerSetsTest, TheToolbarComboListsAndAppliesTheBoardsLayerSets) {
  Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json\"");
  CNyxView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsEcad2DView());
  INyxToolbarHost* host = CNyxToolbars::GetHost();
  ASSERT_NE(host, nullptr);
  CStringArray names;
  ASSERT_TRUE(host->GetLayerSetNames(view, names));
  ASSERT_EQ(names.GetSize(), 1);
  EXPECT_EQ(names[0], "Top only");

  host->UpdateLayerSetCombo(view);
  CBCGPToolbarComboBoxButton* combo = CBCGPToolbarComboBoxButton::GetByCmd(36502);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 1);
  EXPECT_STREQ(combo->GetItem(0), "Top only");
  ASSERT_TRUE(LayerVisible("BOTTOM"));

  combo->SelectItem(0, FALSE);
  view->SendMessage(WM_COMMAND, 36502);
  EXPECT_FALSE(LayerVisible("BOTTOM"));
  EXPECT_TRUE(LayerVisible("TOP"));
  const std::string user = GetUserDefinedLayersetName();
  ASSERT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(std::string(combo->GetItem(1)), user);
  EXPECT_EQ(combo->GetCurSel(), 1);

  // The toolbars refilled for the view keep showing the active set.
  host->UpdateLayerSetCombo(view);
  ASSERT_GE(combo->GetCurSel(), 0);
  EXPECT_EQ(std::string(combo->GetItem(combo->GetCurSel())), user);

  // A plain drawing lists none.
  Run("VIEW \"" + Drawing("plain.json") + "\"");
  host->GetLayerSetNames(View(), names);
  EXPECT_EQ(names.GetSize(), 0);
}

}  // namespace
}  // namespace nyxtest
