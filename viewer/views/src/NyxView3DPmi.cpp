// The main view's PMI commands: turning the camera to face a selected
// annotation, and following the hyperlinks of a selected node along the
// view's checked link road.
#include <3DLogic.h>
#include <Configurations3D.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <EntityAccess.h>
#include <HyperlinkList3D.h>
#include <NyxView.h>
#include <NyxView3DNav.h>
#include <NyxView3DTools.h>
#include <PmiVisibDlg.h>
#include <ModelCommands3D.h>
#include <ModelTools3D.h>
#include <ViewDirection3D.h>
#include <ViewHelpers.h>
#include <ctlbase/panmodel.h>

#include <cmath>
#include <cstring>
#include <string>


void CNyxView::OnUpdateView3DPmiFilter(CCmdUI* ui) {
  // The model tab must have been built.
  ui->Enable(m_pModelTree && m_pModelTree->m_nPage != 0 && Is3D() && IsCommandAllowed(ui->m_nID) &&
             IsInteractive(0));
}

void CNyxView::OnView3DPmiFilter() { ShowPMIVisibilityDlg(); }

void CNyxView::ShowPMIVisibilityDlg() {
  C3DPMIVisibDlg::RunForView(static_cast<IPanConvertView*>(this), GetSafeHwnd() ? this : nullptr, m_pModelTree);
}

// The model tree again from the engine, with the PMI filters the user
// stored; then the tree panel and the picture when asked.
void CNyxView::RefreshModelTree(BOOL rebuild, BOOL, BOOL panel, int resync, int, BOOL display) {
  CDOLVControl* control = GetViewControl();
  if (!control || !m_pModelTree) return;
  if (rebuild) {
    m_pModelTree->m_nPage = 0;
    RefreshModelTab(m_pModelTree, resync ? TRUE : FALSE);
  }
  if (panel) RefreshViewTreeTabs(TRUE, FALSE, FALSE, resync ? TRUE : FALSE, 0, FALSE);
  if (display && control->GetSafeHwnd()) control->Invalidate(FALSE);
}

void CNyxView::OnUpdateView3DPmiAlign(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = Is3D() && IsCommandAllowed(ui->m_nID) && control && control->GetSafeHwnd();
  std::vector<PanNodeRef> nodes;
  if (on) on = GetSelectedNodes(nodes, FALSE) == 1 && nodes.size() == 1;
  if (on) {
    try {
      PAN_EntityRef node(nodes[0].id, nullptr);
      on = control->GetVisible(node, 6);
      IVecEntityPtr entity = on ? control->GetEntityAccess()->GetEntityById(node) : IVecEntityPtr();
      int index = entity ? GetPmiTypeIndex(entity) : 5;
      // Groups, captures, views and references have no plane of their own.
      on = on && entity && index != 5 && index != 14 && index != 15 && index != 16;
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      on = false;
    }
  }
  ui->Enable(on);
}

BOOL CNyxView::AlignCameraToAnnotation() {
  std::vector<PanNodeRef> nodes;
  if (!m_p3DSelector || GetSelectedNodes(nodes, FALSE) == 0 || nodes.empty()) return FALSE;
  return AlignCameraToPlacement(GetViewControl(), uint32_t(nodes[0].id));
}

void CNyxView::OnView3DPmiAlignTo() { AlignCameraToAnnotation(); }

void CNyxView::OnView3DPmiGoTo() {
  if (AlignCameraToAnnotation()) OnView3DZoomSelected();
}

void CNyxView::OnUpdateView3DFollowHyperlink(CCmdUI* ui) {
  bool on = Is3D() && IsCommandAllowed(ui->m_nID);
  if (on) on = CHyperlinkList(this, this).HasLinks();
  ui->Enable(on);
}

void CNyxView::OnView3DFollowHyperlink() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() ||
      !IsCommandEnabled(&CNyxView::OnUpdateView3DFollowHyperlink, ID_VIEW3D_FOLLOWHYPERLINK))
    return;
  CHyperlinkList links(this, this);
  std::vector<std::string> targets;
  if (!links.FollowLink(targets)) return;
  // The model's targets go the way of every link target: checked and quoted.
  for (const std::string& target : targets) FollowHyperlink(target.c_str(), FALSE);
}

void CNyxView::OnUpdateView3DPmiActivate(CCmdUI* ui) {
  bool on = Is3D() && IsCommandAllowed(ui->m_nID);
  if (on) on = C3DConfigurations(this).CanActivateSelection();
  ui->Enable(on);
}

void CNyxView::OnView3DPmiActivate() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateView3DPmiActivate, ID_VIEW3D_PMI_ACTIVATE)) return;
  C3DConfigurations(this).ActivateSelected();
}
