// The control view's external-references dialog, the line thickness, line
// style and arrow style items of its context menus, the ECAD highlight of
// the selection and the engine window's scroll bars.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NavigationDlgs.h>
#include <ctlbase.h>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"

namespace {

constexpr DWORD kCapsScrollBars = 0x20 | 0x40;

}  // namespace

void CNyxXView::OnViewXRefs() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdateViewXRefs)) return;
  CXRefDlg dialog(c, this);
  if (dialog.DoModal() != IDOK || dialog.m_nCount <= 0) return;
  IgnoreDOLVError([&] { c->SetXRefState(dialog.m_xrefs.data(), dialog.m_nCount); });
  // The bird's-eye window shows the same references.
  if (CDOLVControl* clone = m_pBird && m_pBird->GetSafeHwnd() ? m_pBird->GetClone() : nullptr;
      clone && clone->GetSafeHwnd())
    IgnoreDOLVError([&] {
      clone->SetXRefState(dialog.m_xrefs.data(), dialog.m_nCount);
      clone->Regen(12);
    });
}

void CNyxXView::OnUpdateViewXRefs(CCmdUI* ui) { ui->Enable(Engine() && GetFileInfo().nType == PAN_KIND_VECTOR); }

void CNyxXView::OnUpdateLineMenu(CCmdUI* ui) {
  ui->Enable(TRUE);
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  if (!frame) return;
  if (ui->m_nID == 10163) frame->AttachLineThicknessMenu();
  else if (ui->m_nID == 10205) frame->AttachLineStyleMenu();
  else if (ui->m_nID == 10300) frame->AttachArrowStyleMenu();
}

void CNyxXView::OnDimUnselected() { ToggleEcadHighlightSelection(); }

void CNyxXView::ShowScrollBars(BOOL show) {
  CDOLVControl* c = Engine();
  if (!c) return;
  IgnoreDOLVError([&] {
    DWORD caps = c->GetCaps(0);
    c->SetCaps(0, show ? caps | kCapsScrollBars : caps & ~kCapsScrollBars);
  });
}
