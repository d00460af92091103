// The control view's ECAD tool windows: the layer window of a design, the
// closing of every ECAD and 2D measurement window, and the tree panel's
// ECAD requests answered by the design's navigation panel.
#include <EcadLayerDlg.h>
#include <EcadSelector.h>
#include <NavigationPanel.h>
#include <nyxtree.h>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

void CNyxXView::ToggleEcadLayerWindow() {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !EntityAccess()) return;
  CEcadLayerDlg::ToggleWindow(m_pEcadLayerDlg, frame, static_cast<IPanConvertView*>(this));
}

LRESULT CNyxXView::OnEcadLayerWindowClosed(WPARAM, LPARAM) {
  CEcadLayerDlg::CloseWindow(m_pEcadLayerDlg);
  return 0;
}

void CNyxXView::CloseEcadToolWindows() {
  DestroyEntitySearchDlg();
  DestroyEcadEntitySVDlg(TRUE);
  CEcadLayerDlg::CloseWindow(m_pEcadLayerDlg);
  CloseMeasureSheet(TRUE);
  DestroyVerifyDlg();
  DestroyEcadBomDlg(TRUE);
  DestroyEntityPropDlg(TRUE);
}

LRESULT CNyxXView::OnNavigationTreeItem(WPARAM w, LPARAM l) {
  CNavigationPanel* navigation = GetNavigationPanel();
  if (!IsEcad() || !navigation || !m_pEcadSelector) return 0;
  if (INyxTree* shown = ShownTreePanel()) navigation->SetTree(shown);
  navigation->SelectFromTree(int(w), reinterpret_cast<ECAD_TreeMsg*>(l), m_pEcadSelector.get());
  return 1;
}
