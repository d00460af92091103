// The control view's services to the 3D tools: its tree panel and tool
// windows, the transform tools after a change of the view, the coordinate
// systems of the active user data, and moving the model before a 3D fit.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <Tool3DDialogs.h>
#include <UserCoordSys.h>
#include <UserDataMngr.h>
#include <ViewDirection3D.h>
#include <nyxtree.h>

#include "SorvanoXDoc.h"

CWnd* CNyxXView::GetTreePanel() { return dynamic_cast<CWnd*>(GetModelTreePanel()); }

void CNyxXView::RefreshTransformTools(BOOL manipulators, BOOL viewTools) {
  RefreshViewTools(manipulators, viewTools);
}

void CNyxXView::ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) {
  if (CUserDataMngr* data = GetActiveUserDataMngr()) data->ReplaceCoordSystems(manager);
  else delete manager;
}

int CNyxXView::CloseUserCoordinateSysDlg() {
  if (!IsToolShown(m_pUserCoordSysDlg)) return 0;
  DestroyUserCoordinateSysDlg(TRUE);
  return 1;
}

void CNyxXView::CenterModel() {
  if (CDOLVControl* engine = Engine()) IgnoreDOLVError([&] { Recenter3DView(engine); });
}

void CNyxXView::TranslateModel(double x, double y, double z) {
  if (CDOLVControl* engine = Engine()) IgnoreDOLVError([&] { TranslateModelView(engine, x, y, z); });
}
