// The control view's 3D tool windows: closing every one of them at a page
// switch, a new file and the view's end, with the manipulators they drove.
#include <Manipulator3D.h>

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
