// The main view's standard 3D views (isometric, top, bottom, front, back,
// left, right) and its 3D viewpoint dialog: each turns the view direction of
// the view's control.
#include <DOLVControl.h>
#include <NyxView.h>
#include <NyxView3DNav.h>
#include <ViewDirection3D.h>
#include <ViewPointDlg.h>

namespace {

// The views tab's standard rows 1 to 7 in order: isometric, top, bottom,
// front, back, left, right.
constexpr UINT kStandardViewCommands[7] = {ID_VIEW3D_ISO,      ID_VIEW3D_VIEWTOP,  ID_VIEW3D_VIEWBOTTOM,
                                           ID_VIEW3D_VIEWFRONT, ID_VIEW3D_VIEWBACK, ID_VIEW3D_VIEWLEFT,
                                           ID_VIEW3D_VIEWRIGHT};

}  // namespace

UINT CNyxView::StandardViewCommand(int type) {
  return type >= 1 && type <= 7 ? kStandardViewCommands[type - 1] : 0;
}

void CNyxView::OnUpdateView3DStandard(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(Is3D() && IsInteractive(0) && control && control->GetSafeHwnd());
}

void CNyxView::OnView3DStandard(UINT id) {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateView3DStandard, id)) return;
  try {
    switch (id) {
      case ID_VIEW3D_ISO: Set3DViewIso(control); break;
      case ID_VIEW3D_VIEWTOP: Set3DViewTop(control); break;
      case ID_VIEW3D_VIEWBOTTOM: Set3DViewBottom(control); break;
      case ID_VIEW3D_VIEWFRONT: Set3DViewFront(control); break;
      case ID_VIEW3D_VIEWBACK: Set3DViewBack(control); break;
      case ID_VIEW3D_VIEWRIGHT: Set3DViewRight(control); break;
      case ID_VIEW3D_VIEWLEFT: Set3DViewLeft(control); break;
      default: break;
    }
  } catch (CDOLVException*) {
    // The engine's error object is process-wide and never deleted.
  }
}

void CNyxView::OnUpdateView3DViewpoint(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(IsCommandAllowed(ui->m_nID) && Is3D() && IsInteractive(0) && control && control->GetSafeHwnd());
}

void CNyxView::OnView3DViewpoint() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateView3DViewpoint, ID_VIEW3D_VIEWPOINT)) return;
  tagPAN_Point eye{}, target{}, up{};
  try {
    if (!Get3DViewDirection(control, eye, target, up)) return;
  } catch (CDOLVException*) {
    return;
  }
  CViewPointDlg dlg(eye, target, up, GetSafeHwnd() ? this : nullptr);
  if (dlg.DoModal() != IDOK) return;
  try {
    Set3DViewDirection(control, dlg.Eye(), dlg.Target(), dlg.Up(), TRUE);
  } catch (CDOLVException*) {
  }
}
