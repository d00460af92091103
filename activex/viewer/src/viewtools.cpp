// The control view's 3D tool windows: closing every one of them at a page
// switch, a new file and the view's end, with the manipulators they drove,
// and what they draw over the model from the engine's 3D paint hook.
#include <Clearance3D.h>
#include <Explode3D.h>
#include <Manipulator3D.h>
#include <PmiVisibDlg.h>
#include <SectionDlgBar.h>
#include <UserCoordSys.h>
#include <UserDataMngr.h>
#include <ViewPainter.h>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

int CNyxXView::CloseToolWindows() {
  DestroySectionDlgBar(TRUE);
  Destroy3DViewToolsDlg(TRUE);
  Destroy3DLightToolsDlg(TRUE);
  Destroy3DReCenterDlg(TRUE);
  Destroy3DBomDlg(TRUE);
  Destroy3DEntityPropertySheet(TRUE);
  Destroy3DMeasureSheet(TRUE, FALSE);
  Destroy3DTransparencyDlg(TRUE);
  DestroyUserCoordinateSysDlg(TRUE);
  DestroyPartAlignDlg(TRUE);
  Destroy3DClearanceDlg(TRUE);
  Destroy3DSearchSheet(TRUE);
  // The explode dialog stays: it keeps the model's exploded state.
  if (m_pManipulatorMngr) {
    m_pManipulatorMngr->m_bActive = FALSE;
    // What the manipulators moved stays where it is.
    m_pManipulatorMngr->RemoveAll(FALSE);
  }
  EndSnapManipulator();
  return 1;
}

void CNyxXView::EndSnapManipulator() {
  if (dynamic_cast<CSnapManipulator*>(m_pActiveSnap)) EndSnap(TRUE);
}

void CNyxXView::EndManipulateMode() {
  if (m_pManipulatorMngr) {
    m_pManipulatorMngr->m_bActive = FALSE;
    m_pManipulatorMngr->RemoveAll(TRUE);
  }
  EndSnapManipulator();
}

CUserCoordSysMngr* CNyxXView::GetUserCoordSysMngr() {
  CUserDataMngr* data = GetActiveUserDataMngr();
  return data ? data->GetUserCoordSysMngr() : nullptr;
}

void CNyxXView::Paint3DTools() {
  if (IsToolShown(m_pSectionDlgBar)) {
    m_pSectionDlgBar->DrawSectionPlane();
    m_pSectionDlgBar->RefreshSection();
  }
  if (IsToolShown(m_p3DClearanceDlg)) m_p3DClearanceDlg->DrawMinDistance();
  if (m_pManipulatorMngr && m_pManipulatorMngr->m_bActive) m_pManipulatorMngr->DrawAll();
  if (m_pViewPainter) m_pViewPainter->Paint(Is3D() != FALSE);
  if (CUserCoordSysMngr* systems = GetUserCoordSysMngr()) systems->DrawAxes();
  if (IsToolShown(m_p3DExplodeDlg)) m_p3DExplodeDlg->UpdateExplode();
}

void CNyxXView::ShowPMIVisibilityDlg() {
  C3DPMIVisibDlg::RunForView(static_cast<IPanConvertView*>(this), GetSafeHwnd() ? this : nullptr,
                             m_pModelTree.get());
}

void CNyxXView::DeleteOwnedRecords() {
  for (CViewOwnedRecord* record : m_ownedRecords) delete record;
  m_ownedRecords.clear();
}
