// The layer-set combo of the main frame's toolbars over an ECAD board: the
// toolbars list the board's layer sets for the view, and choosing one
// applies it to the drawing.
#include <NyxToolbars.h>
#include <NyxView.h>
#include <LayersetHelper.h>
#include <LayersetMngr.h>
#include <bcgp.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panrecords.h>
#include <NyxApp.h>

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

// The "Layer sets" menu is one for all windows: activating a board's
// window fills it with that board's sets, unless its engine is busy.
TEST_F(EcadLayerSetsTest, ActivatingABoardsWindowFillsTheSharedLayerSetsMenu) {
  std::string board = ReadText(std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json");
  size_t at = board.find("Top only");
  ASSERT_NE(at, std::string::npos);
  std::string other = board;
  other.replace(at, 8, "Bottom only");
  CNyxDocTemplate* views = app->GetViewTemplate();
  ASSERT_NE(views->OpenDocumentFile(File("top.json", board).c_str()), nullptr);
  CMDIChildWnd* top = Frame()->MDIGetActive();
  CNyxView* topView = View();
  ASSERT_NE(views->OpenDocumentFile(File("bottom.json", other).c_str()), nullptr);
  CMDIChildWnd* bottom = Frame()->MDIGetActive();
  ASSERT_NE(top, bottom);
  HMENU menu = app->GetLayerSetsMenuHandle();
  ASSERT_NE(menu, nullptr);
  auto items = [&] {
    std::vector<std::string> out;
    char text[64];
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      ::GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
      out.push_back(text);
    }
    return out;
  };
  using Names = std::vector<std::string>;
  top->MDIActivate();
  EXPECT_EQ(items(), Names{"Top only"});
  bottom->MDIActivate();
  EXPECT_EQ(items(), Names{"Bottom only"});
  EXPECT_FALSE(View()->Refresh3DMenus(FALSE)) << "a board is no 3D view";

  ctlbase::test::SetBusy(topView->GetViewControl()->GetHwnd(), true);
  EXPECT_FALSE(topView->RefreshViewMenus(FALSE));
  top->MDIActivate();
  EXPECT_EQ(items(), Names{"Bottom only"}) << "a busy view leaves the menu as it was";
  ctlbase::test::SetBusy(topView->GetViewControl()->GetHwnd(), false);
  bottom->MDIActivate();
  top->MDIActivate();
  EXPECT_EQ(items(), Names{"Top only"});
}

// The page's stored set comes back after a page switch when it differs from
// the board's default set, and not when it is the default set or was made
// for another design's layers.
TEST_F(EcadLayerSetsTest, AStoredSetReturnsWhenItDiffersFromTheDefaultAndFitsTheBoard) {
  Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json\"");
  CNyxView* view = View();
  ASSERT_NE(view, nullptr);
  CDOLVControl* control = Control();
  const int count = control->GetLayerState(nullptr, 0, 0);
  ASSERT_GT(count, 1);
  std::vector<PAN_LAYER> defaults((size_t)count);
  control->GetLayerState(defaults.data(), count, 0);
  ASSERT_TRUE(LayerVisible("BOTTOM"));
  // The user's set: "Top only", kept as the page's user-defined set.
  CBCGPToolbarComboBoxButton* combo = CBCGPToolbarComboBoxButton::GetByCmd(36502);
  ASSERT_NE(combo, nullptr);
  CNyxToolbars::GetHost()->UpdateLayerSetCombo(view);
  combo->SelectItem(0, FALSE);
  view->SendMessage(WM_COMMAND, 36502);
  ASSERT_FALSE(LayerVisible("BOTTOM"));
  C2DLayersetMngr* sets = view->GetLayersetMngr();
  ASSERT_NE(sets, nullptr);
  const std::string& user = GetUserDefinedLayersetName();
  int page = -1;
  for (int p = 0; p < 4 && page < 0; ++p)
    if (sets->HasLayerset(p, user)) page = p;
  ASSERT_GE(page, 0);
  auto showAll = [&] {
    std::vector<PAN_LAYER> all = defaults;
    view->SetLayerStates(all.data(), count, -1);
    ASSERT_TRUE(LayerVisible("BOTTOM"));
  };

  showAll();
  EXPECT_TRUE(ApplyEcadPageLayerset(view));
  EXPECT_FALSE(LayerVisible("BOTTOM")) << "the stored set differs from the default: applied";

  // Stored as the board's default set: nothing to apply.
  sets->SetLayerset(page, count, user, defaults.data());
  showAll();
  EXPECT_FALSE(ApplyEcadPageLayerset(view)) << "the default set is not applied again";
  EXPECT_TRUE(LayerVisible("BOTTOM"));

  // A set of another design's layers is never applied.
  std::vector<PAN_LAYER> foreign = defaults;
  for (PAN_LAYER& l : foreign) l.nState = 0;
  for (PAN_LAYER& l : foreign) std::snprintf(l.szName, sizeof l.szName, "OTHER_%s", std::string(l.szName).c_str());
  sets->SetLayerset(page, count, user, foreign.data());
  showAll();
  EXPECT_FALSE(ApplyEcadPageLayerset(view));
  EXPECT_TRUE(LayerVisible("BOTTOM"));
}

}  // namespace
}  // namespace nyxtest
