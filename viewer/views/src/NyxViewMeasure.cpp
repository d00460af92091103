// The main view's side of 2D measuring and hover tips: the engine window's
// mouse input, the timers that run the snap providers and hover tests after
// the pointer rested, the click that hands a snapped point to the
// measurement page, the end of measuring, the measurement records kept as
// markups and the hyperlink state.
#include <DOLVControl.h>
#include <EcadLogic.h>
#include <EntityAccess.h>
#include <HoverTips2D.h>
#include <Measure2DMessages.h>
#include <MeasureSheet2D.h>
#include <NyxView.h>
#include <NyxViewMeasure.h>
#include <Snap2D.h>
#include <ctlbase/panmsgs.h>

#include <cstring>

static_assert(WM_NYX_ADDMEASUREMARKUP_VIEW == WM_NYX_ADDMEASUREMARKUP);
static_assert(WM_NYX_HYPERLINKSTATE_VIEW == WM_NYX_HYPERLINKSTATE);

namespace {

constexpr UINT kMeasureSnapPeriod = 100;
constexpr UINT kHyperlinkHoverPeriod = 25;
constexpr UINT kBrowseTipPeriod = 500;

}  // namespace

void CNyxView::OnMeasureTipMove(int x, int y) {
  if (m_lastMeasurePoint.x == x && m_lastMeasurePoint.y == y) return;
  m_lastMeasurePoint = POINT{x, y};
  if (auto* snap = dynamic_cast<C2DSnap*>(m_pSnap2D)) snap->ShowToolTip("");
  if (!m_bEcadMeasuring || !GetSafeHwnd()) return;
  if (m_nEcadMeasureTimer) KillTimer(m_nEcadMeasureTimer);
  m_nEcadMeasureTimer = SetTimer(kMeasureSnapTimer, kMeasureSnapPeriod, nullptr);
}

void CNyxView::Measure2DClick(UINT flags, int x, int y) {
  if (m_nEcadMeasureTimer && GetSafeHwnd()) KillTimer(m_nEcadMeasureTimer);
  m_nEcadMeasureTimer = 0;
  auto* snap = dynamic_cast<C2DSnap*>(m_pSnap2D);
  if (!snap || !m_p2DMeasureSheet) return;
  C2DSnapSettings settings;
  m_p2DMeasureSheet->GetSnapSettings(&settings);
  snap->Snap(&settings, CPoint(x, y));
  snap->PostResult(flags);
}

void CNyxView::OnHyperlinkHoverMove(int x, int y) {
  if (m_lastHoverPoint.x == x && m_lastHoverPoint.y == y) return;
  m_bOverHyperlink = FALSE;
  m_lastHoverPoint = POINT{x, y};
  m_dwLastHoverTick = GetTickCount();
  if (m_nHoverTimer) KillTimer(m_nHoverTimer);
  m_nHoverTimer = SetTimer(kHoverTimer, kHyperlinkHoverPeriod, nullptr);
  m_bHoverPending = TRUE;
}

void CNyxView::OnBrowseTipMove(int x, int y) {
  if (m_lastBrowsePoint.x == x && m_lastBrowsePoint.y == y) return;
  m_lastBrowsePoint = POINT{x, y};
  if (m_pBrowseTipsSnap) m_pBrowseTipsSnap->ShowTip("");
  if (m_nHoverTimer) KillTimer(m_nHoverTimer);
  m_nHoverTimer = SetTimer(kHoverTimer, kBrowseTipPeriod, nullptr);
}

void CNyxView::StopHyperlinkHover() {
  if (m_nHoverTimer && GetSafeHwnd()) KillTimer(m_nHoverTimer);
  m_nHoverTimer = 0;
  m_bHoverPending = FALSE;
}

void CNyxView::DestroyInfoWindow() {
  StopHyperlinkHover();
  if (m_pHyperlinkSnap) m_pHyperlinkSnap->HideTip();
  if (m_pBrowseTipsSnap) m_pBrowseTipsSnap->ShowTip("");
}

LRESULT CNyxView::OnHyperlinkState(WPARAM w, LPARAM) {
  m_bOverHyperlink = w == 1 ? TRUE : FALSE;
  return 1;
}

BOOL CNyxView::KeepMeasureRecord(WPARAM kind, LPARAM record) {
  if (!record) return FALSE;
  size_t size = 0;
  switch (kind) {
    case 1: size = sizeof(PAN_MeasureArcRecord); break;
    case 2: size = sizeof(PAN_MeasureAngleRecord); break;
    case 4: size = sizeof(PAN_MeasureDistanceRecord); break;
    default: return FALSE;
  }
  m_nKeptMeasureKind = int(kind);
  m_keptMeasureRecord.assign(reinterpret_cast<const BYTE*>(record), reinterpret_cast<const BYTE*>(record) + size);
  return TRUE;
}

LRESULT CNyxView::OnAddMeasureMarkup(WPARAM kind, LPARAM record) {
  KeepMeasureRecord(kind, record);
  return 0;
}

BOOL CNyxView::SetUpHyperlinkSnap() {
  DeleteHyperlinkSnap();
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || Is3D() || IsEcad2DView()) return FALSE;
  if (control->GetLinks(nullptr, 0) <= 0) return FALSE;
  // An access of its own: the view's ECAD objects stand for ECAD documents.
  m_pLinkAccess = new CEntityAccess(control->GetSafeHwnd());
  m_pHyperlinkSnap = new C2DHyperLinkSnapEx(this, m_pLinkAccess);
  return TRUE;
}

BOOL CNyxView::SetUpBrowseTips() {
  DeleteBrowseTips();
  if (!IsEcad2DView() || !EnsureEcadHelpers()) return FALSE;
  CWinApp* app = AfxGetApp();
  if (app && app->GetProfileInt("ECAD", "BROWSINGTIPSENABLE", 1) == 0) return FALSE;
  m_pBrowseTipsSnap = new CEDABrowseTipsSnap(this, GetEcadLogic());
  return TRUE;
}

BOOL CNyxView::DeleteHyperlinkSnap() {
  StopHyperlinkHover();
  m_bOverHyperlink = FALSE;
  m_lastHoverPoint = POINT{-1, -1};
  bool had = m_pHyperlinkSnap != nullptr;
  delete m_pHyperlinkSnap;
  m_pHyperlinkSnap = nullptr;
  delete m_pLinkAccess;
  m_pLinkAccess = nullptr;
  return had;
}

void CNyxView::DeleteBrowseTips() {
  m_lastBrowsePoint = POINT{-1, -1};
  delete m_pBrowseTipsSnap;
  m_pBrowseTipsSnap = nullptr;
}
