// The control view's 3D tool windows: what closing them takes away and
// keeps, and a new file or the view's end closing them too.
#include <DOLVControl.h>
#include <Explode3D.h>
#include <Manipulator3D.h>
#include <MeasureSheet3D.h>
#include <nyxtree.h>

#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

class ControlTools3D : public ViewerControl {
 protected:
  void OpenBolts() { Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json"); }
  CNyxXView* View() { return Control().ActiveView(); }
  // Opens the tool windows the view has, the explode dialog among them,
  // and a manipulator with its snap on the model's first node.
  void OpenTools() {
    CNyxXView* view = View();
    ASSERT_EQ(view->Create3DViewToolsDlg(), 1);
    ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
    ASSERT_EQ(view->Create3DMeasureSheet(0, FALSE), 1);
    ASSERT_EQ(view->Create3DReCenterDlg(), 1);
    ASSERT_EQ(view->Create3DExplodeDlg(), 1);
    INyxTree* panel = view->GetModelTreePanel();
    ASSERT_TRUE(panel && panel->GetNumItems(TREE_MODELS) > 0);
    const std::vector<PanNodeRef> nodes{{int32_t(panel->GetItem_ID(0, TREE_MODELS)), 0}};
    CManipulatorMngr* manager = view->GetManipulatorMngr();
    ASSERT_NE(manager, nullptr);
    manager->m_bActive = TRUE;
    manager->AddManipulator(nodes);
    ASSERT_EQ(view->StartSnap(new CSnapManipulator(view->Engine(), manager, nodes)), 1);
  }
};

TEST_F(ControlTools3D, ClosingTheToolsEndsEveryToolWindowButTheExplodeDialogAndTheManipulators) {
  OpenBolts();
  OpenTools();
  CNyxXView* view = View();
  HWND measure = view->m_p3DMeasureSheet->GetSafeHwnd();
  EXPECT_EQ(view->CloseToolWindows(), 1);
  EXPECT_EQ(view->m_p3DViewToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DLightToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DMeasureSheet, nullptr);
  EXPECT_FALSE(IsWindow(measure));
  EXPECT_EQ(view->m_p3DReCenterDlg, nullptr);
  ASSERT_NE(view->m_p3DExplodeDlg, nullptr) << "the explode dialog keeps the exploded model";
  EXPECT_TRUE(view->m_p3DExplodeDlg->GetSafeHwnd());
  EXPECT_FALSE(view->IsSnapActive());
  EXPECT_FALSE(view->HasManipulation());
  EXPECT_EQ(view->GetManipulatorMngr()->GetCurrent(), nullptr);
  // Nothing left to close is no fault.
  EXPECT_EQ(view->CloseToolWindows(), 1);
}

TEST_F(ControlTools3D, ANewFileClosesTheToolWindowsOfTheFileBefore) {
  OpenBolts();
  OpenTools();
  OpenBolts();
  CNyxXView* view = View();
  EXPECT_EQ(view->m_p3DViewToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DMeasureSheet, nullptr);
  EXPECT_FALSE(view->IsSnapActive());
  // The control closes with tool windows and a manipulator open: the
  // tools go before the engine they use (the sanitizer sees a late use).
  OpenTools();
  host.destroy();
}

}  // namespace
