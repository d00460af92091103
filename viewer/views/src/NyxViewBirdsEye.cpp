// The main view's bird's-eye window: its command, and what the window's
// control follows of the view (the view rectangle, rotation, flip, image
// settings, layers, blocks, references, views and the viewpoint).
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <NyxView.h>
#include <NyxViewNav.h>

CBird* CNyxView::GetBirdsEye() const { return dynamic_cast<CBird*>(m_pBirdsEye); }

// A clone is returned only if both it and the window around it exist, so callers need to test for
// null alone.
CDOLVControl* CNyxView::GetBirdsEyeControl() const {
  CBird* bird = GetBirdsEye();
  CDOLVControl* clone = bird && bird->GetSafeHwnd() ? bird->GetClone() : nullptr;
  return clone && clone->GetSafeHwnd() ? clone : nullptr;
}

void CNyxView::OnUpdateViewBirdsEye(CCmdUI* ui) {
  int kind = m_fileInfo.nType;
  // A raster qualifies whatever its mode, a vector file only outside 3D and the PDF viewer mode.
  bool on = IsCommandAllowed(ui->m_nID) && !IsControlBusy() &&
            (kind == PAN_KIND_RASTER || (kind == PAN_KIND_VECTOR && !Is3DView() && !IsPdfViewerMode()));
  ui->Enable(on);
  CBird* bird = GetBirdsEye();
  // The check mark follows what is on screen: a window that was hidden but kept shows none.
  ui->SetCheck(bird && bird->GetSafeHwnd() && bird->IsWindowVisible() ? 1 : 0);
}

void CNyxView::OnViewBirdsEye() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewBirdsEye, ID_VIEW_BIRDS_EYE)) return;
  int kind = m_fileInfo.nType;
  if (kind != PAN_KIND_RASTER && kind != PAN_KIND_VECTOR) return;
  // An existing window is toggled, not rebuilt: hiding keeps the object and its clone for the next
  // time.
  if (CBird* bird = GetBirdsEye(); bird && bird->GetSafeHwnd()) {
    if (bird->IsWindowVisible()) {
      bird->ShowWindow(SW_HIDE);
      bird->m_bOpen = FALSE;
    } else {
      bird->ShowWindow(SW_SHOW);
      bird->BringWindowToTop();
      bird->m_bOpen = TRUE;
      bird->UpdateViewRect();
    }
    return;
  }
  // This point is reached with no object, or with one whose window is gone. That one is removed
  // before the member takes the new pointer.
  DeleteBirdsEye();
  auto* bird = new (std::nothrow) CBird;
  if (!bird) return;
  if (!bird->CreateFor(this)) {
    // The member does not hold the new object yet, so it is deleted directly; from the assignment
    // below on, DeleteBirdsEye does it.
    delete bird;
    return;
  }
  m_pBirdsEye = bird;
  PushCursor(32514);  // the wait cursor
  BOOL opened = bird->Open(control, this);
  // The cursor is popped before the result is tested, so success and failure both leave the stack
  // balanced.
  PopCursor();
  if (!opened) {
    DeleteBirdsEye();
    return;
  }
  bird->ShowWindow(SW_SHOW);
  bird->BringWindowToTop();
}

void CNyxView::FollowBirdsEye() {
  CBird* bird = GetBirdsEye();
  if (!bird || !bird->GetSafeHwnd()) return;
  INyxViewDocument* doc = GetViewDocument();
  // Markups and overlays are drawn over the page, so the whole window is repainted for them;
  // otherwise moving the rectangle is enough.
  if ((doc && doc->GetMarkupControl()) || m_pOverlays) bird->InvalidateRect(nullptr, TRUE);
  bird->UpdateViewRect();
}
