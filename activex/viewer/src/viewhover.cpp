// The control view's hover tips: the hyperlink tip of drawings and the
// browse tip of ECAD designs after the pointer rested, the click that
// follows the hyperlink under it, the hover cursor and the view's timers.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntityAccess.h>
#include <HoverTips2D.h>
#include <Snap3D.h>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

constexpr UINT_PTR kHoverTimer = 5100;
// The control waits longer than the desktop viewer before a tip shows.
constexpr UINT kHyperlinkHoverPeriod = 250;
constexpr UINT kBrowseTipPeriod = 1250;
constexpr UINT kHoverCursor = 1047;

}  // namespace

BOOL CNyxXView::IsControlBusy() const {
  CDOLVControl* c = Engine();
  // An engine told to close answers a status of its own while it goes.
  if (!c || c->IsDead() || !c->GetSafeHwnd()) return FALSE;
  int status = 0;
  IgnoreDOLVError([&] { status = c->GetStatus(); });
  return status != 0;
}

BOOL CNyxXView::CreateHyperlinkSnap() {
  DeleteHyperlinkSnap();
  CDOLVControl* c = Engine();
  if (!c || !c->GetSafeHwnd() || Is3D() || IsEcad()) return FALSE;
  int links = 0;
  IgnoreDOLVError([&] { links = c->GetLinks(nullptr, 0); });
  if (links <= 0) return FALSE;
  // An access of its own: the view's ECAD access stands for designs only.
  m_pLinkAccess = std::make_unique<CEntityAccess>(c->GetSafeHwnd());
  m_pHyperlinkSnap = std::make_unique<C2DHyperLinkSnapEx>(this, m_pLinkAccess.get());
  return TRUE;
}

BOOL CNyxXView::DeleteHyperlinkSnap() {
  StopHyperlinkHover();
  m_bHoverCursor = FALSE;
  m_lastHoverPoint = POINT{-1, -1};
  const bool had = m_pHyperlinkSnap != nullptr;
  m_pHyperlinkSnap.reset();
  m_pLinkAccess.reset();
  return had;
}

BOOL CNyxXView::CreateBrowseTipsSnap() {
  DeleteBrowseTipsSnap();
  if (!IsEcad() || Is3D()) return FALSE;
  if (GetPrivateProfileIntA("ECAD", "BROWSINGTIPSENABLE", 1, SorvanoXApp().ProfileName()) == 0) return FALSE;
  CEcadLogic* access = EntityAccess();
  if (!access) return FALSE;
  m_pBrowseTipsSnap = std::make_unique<CEDABrowseTipsSnap>(this, access);
  return TRUE;
}

void CNyxXView::DeleteBrowseTipsSnap() {
  m_lastBrowsePoint = POINT{-1, -1};
  m_pBrowseTipsSnap.reset();
}

void CNyxXView::StartHyperlinkHover(CPoint point) {
  if (m_lastHoverPoint.x == point.x && m_lastHoverPoint.y == point.y) return;
  m_lastHoverPoint = POINT{point.x, point.y};
  if (m_nHoverTimer) KillTimer(m_nHoverTimer);
  m_nHoverTimer = SetTimer(kHoverTimer, kHyperlinkHoverPeriod, nullptr);
  m_bHoverPending = TRUE;
}

void CNyxXView::StopHyperlinkHover() {
  if (m_nHoverTimer && GetSafeHwnd()) KillTimer(m_nHoverTimer);
  m_nHoverTimer = 0;
  m_bHoverPending = FALSE;
}

void CNyxXView::StartBrowseTipHover(CPoint point) {
  if (m_lastBrowsePoint.x == point.x && m_lastBrowsePoint.y == point.y) return;
  m_lastBrowsePoint = POINT{point.x, point.y};
  if (m_pBrowseTipsSnap) m_pBrowseTipsSnap->ShowTip("");
  if (m_nHoverTimer) KillTimer(m_nHoverTimer);
  m_nHoverTimer = SetTimer(kHoverTimer, kBrowseTipPeriod, nullptr);
}

void CNyxXView::FollowHyperlinkAt(UINT, CPoint point) {
  StopHyperlinkHover();
  if (!m_pHyperlinkSnap) return;
  m_pHyperlinkSnap->HoverAt(point);
  const std::vector<CPanLink*>& links = m_pHyperlinkSnap->GetHyperlinks();
  if (links.empty() || !links.front()) return;
  // The list belongs to the snap, which following the link may replace.
  const std::string target = links.front()->Target;
  FollowLink(target, FALSE);
}

void CNyxXView::OnTimer(UINT_PTR id) {
  if (IsControlBusy()) return;
  CDOLVControl* c = Engine();
  if (IsEcad()) {
    if (m_pEcadSelector && id == m_pEcadSelector->GetTimerId() && m_pEcadSelector->GetCount() > 0)
      m_pEcadSelector->OnHighlightTimer();
    if (id == kHoverTimer && m_pBrowseTipsSnap && c) {
      // Only while the pointer is still over the drawing.
      POINT cursor{};
      ::GetCursorPos(&cursor);
      if (::WindowFromPoint(cursor) == c->GetSafeHwnd())
        m_pBrowseTipsSnap->HoverAt(CPoint(m_lastBrowsePoint.x, m_lastBrowsePoint.y));
    }
  }
  // A 3D snap's tip, while the 3D measurement sheet it picks for exists.
  if (Get3DMeasureSheet() && m_pActiveSnap) IgnoreDOLVError([&] { m_pActiveSnap->ShowTip(); });
  if (id == kSnapTimer) OnMeasureSnapTimer();
  if (id == kHoverTimer && m_bHoverPending && m_pHyperlinkSnap)
    m_pHyperlinkSnap->HoverAt(CPoint(m_lastHoverPoint.x, m_lastHoverPoint.y));
}

LRESULT CNyxXView::OnHyperlinkState(WPARAM w, LPARAM) {
  if (w == 1) m_bHoverCursor = TRUE;
  else if (w == 0) m_bHoverCursor = FALSE;
  return 1;
}

HCURSOR CNyxXView::HoverCursor() {
  if (!m_hHoverCursor) m_hHoverCursor = LoadViewCursor(kHoverCursor);
  return m_hHoverCursor;
}
