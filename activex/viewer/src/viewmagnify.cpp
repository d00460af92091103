// The control view's magnifier commands (the glass and the window) and its
// bird's-eye window: making, toggling and ending them, their update
// handlers, and what the view's painting and cursor ask of them.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <MagnifyWnd.h>
#include <ctlbase.h>

#include <new>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"

namespace {

// Rasters and drawings; a model is shown in a vector kind too.
bool IsTwoD(CNyxXView* view) {
  int kind = view->GetFileInfo().nType;
  return (kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR) && !view->Is3D();
}

}  // namespace

// ---- magnifier -----------------------------------------------------------------------------------------

void CNyxXView::OnMagnifier(UINT id) {
  const int kind = id == IDM_VIEW_MAGNIFYWINDOW ? 1 : 0;
  EndPanMode();
  // A pending hyperlink tip must not come over the magnifier: the window
  // stops it at once, the glass once it is not being switched off.
  if (kind == 1 && m_bHoverPending) StopHyperlinkHover();
  if (CMagnifyWnd* magnifier = GetMagnifier()) {
    // The same command again switches it off; the other one swaps.
    const int was = magnifier->GetKind();
    EndMagnifier();
    if (was == kind) return;
  }
  if (kind == 0 && m_bHoverPending) StopHyperlinkHover();
  if (!Engine()) return;
  const DWORD style = kind == 1 ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_POPUP;
  OpenMagnifier(static_cast<IPanConvertView*>(this), kind, style, kind == 1 ? 5 : 7);
}

void CNyxXView::EndMagnifier() {
  if (Engine()) CloseMagnifier();
}

HCURSOR CNyxXView::MagnifierCursor() const {
  CMagnifyWnd* magnifier = GetMagnifier();
  if (!magnifier) return nullptr;
  if (magnifier->GetKind() == 0 && magnifier->GetSafeHwnd() && magnifier->IsWindowVisible()) return nullptr;
  return GetMagnifierCursor();
}

void CNyxXView::OnUpdateMagnifyGlass(CCmdUI* ui) {
  CMagnifyWnd* magnifier = GetMagnifier();
  ui->Enable(Engine() && GetFileInfo().nType != 0);
  ui->SetCheck(magnifier && magnifier->GetKind() == 0 ? 1 : 0);
}

void CNyxXView::OnUpdateMagnifyWindow(CCmdUI* ui) {
  // A window the user closed leaves its object behind.
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && !magnifier->GetSafeHwnd()) CloseMagnifier();
  CMagnifyWnd* magnifier = GetMagnifier();
  ui->Enable(Engine() && GetFileInfo().nType != 0);
  ui->SetCheck(magnifier && magnifier->GetKind() == 1 ? 1 : 0);
}

BOOL CNyxXView::OnEraseBkgnd(CDC* dc) {
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetSafeHwnd() && magnifier->IsWindowVisible())
    return TRUE;
  return CBaseRegView::OnEraseBkgnd(dc);
}

// ---- bird's-eye ------------------------------------------------------------------------------------------

void CNyxXView::OnBirdsEye() {
  CDOLVControl* c = Engine();
  if (!c || !IsTwoD(this)) return;
  auto show = [](CBird* bird) {
    bird->ShowWindow(SW_SHOWNORMAL);
    bird->UpdateWindow();
    bird->m_bOpen = TRUE;
  };
  if (m_pBird && m_pBird->GetSafeHwnd()) {
    if (m_pBird->IsWindowVisible()) {
      m_pBird->ShowWindow(SW_HIDE);
      m_pBird->m_bOpen = FALSE;
    } else {
      show(m_pBird);
    }
    return;
  }
  CloseBirdsEye();
  auto* bird = new (std::nothrow) CBird;
  if (!bird) return;
  // A window of its own over the view, with its menu bar.
  if (!bird->CreateFor(this, FALSE) || !bird->Open(c, this)) {
    if (bird->GetSafeHwnd()) bird->DestroyWindow();
    delete bird;
    return;
  }
  m_pBird = bird;
  show(bird);
}

void CNyxXView::OnUpdateBirdsEye(CCmdUI* ui) {
  ui->Enable(Engine() && IsTwoD(this));
  ui->SetCheck(m_pBird && m_pBird->GetSafeHwnd() && m_pBird->IsWindowVisible() ? 1 : 0);
}

void CNyxXView::UpdateBirdsEye(WPARAM, LPARAM rect) {
  if (!m_pBird || !m_pBird->GetSafeHwnd()) return;
  // Markups are drawn over the engine's picture: the whole window again.
  if (m_pMarkup) m_pBird->InvalidateRect(nullptr, TRUE);
  m_pBird->UpdateViewRect();
  // The window draws its tracker on the device context the notification
  // hands it: its clone's own, never the view's engine's that painted.
  CDOLVControl* clone = m_pBird->GetClone();
  HWND cloneWindow = clone ? clone->GetSafeHwnd() : nullptr;
  if (!cloneWindow) return;
  if (HDC dc = ::GetDC(cloneWindow)) {
    m_pBird->SendMessage(PAN_CTLN_PAINTED, WPARAM(dc), rect);
    ::ReleaseDC(cloneWindow, dc);
  }
}

LRESULT CNyxXView::OnBirdsEyeClosed(WPARAM, LPARAM) {
  CloseBirdsEye();
  return 1;
}
