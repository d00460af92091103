// The control view's 2D measurement: the measurement sheet of drawings on
// the parent frame, the snap provider its pages hand over, the pointer's
// rest that snaps and the click that gives the active page its point.
#include <EcadLogic.h>
#include <EntityAccess.h>
#include <Measure2DMessages.h>
#include <MeasureDlg2D.h>
#include <MeasureSheet2D.h>
#include <Snap2D.h>
#include <ctlbase/panrecords.h>

#include "MarkupX.h"
#include "SorvanoXDoc.h"

namespace {

constexpr UINT_PTR kMeasureSnapTimer = 5000;
constexpr UINT kMeasureSnapPeriod = 250;
constexpr DWORD kBoardHint = 0x100000;

bool Shown(const C2DMeasurePropSheetDlg* sheet) {
  return sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible();
}

}  // namespace

BOOL CNyxXView::OpenMeasureSheet() {
  if (m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd()) return TRUE;
  if (!EntityAccess()) return FALSE;
  if (m_p2DMeasureSheet) {
    m_p2DMeasureSheet->SetActivePage(m_nMeasurePage);
  } else {
    const PAN_CtlFileInfo& info = GetFileInfo();
    BYTE board = info.nType != 0 && (info.dwHints & kBoardHint) ? 1 : 0;
    m_p2DMeasureSheet = std::make_unique<C2DMeasurePropSheetDlg>(
        IDS_MEAS_TYPE_NAME, GetParentFrame(), static_cast<IPanConvertView*>(this), board, UINT(m_nMeasurePage), 1);
  }
  return m_p2DMeasureSheet->CreateModeless(GetParentFrame());
}

void CNyxXView::StartEcadMeasurement(int page) {
  if (m_bMeasuring && Shown(m_p2DMeasureSheet.get())) {
    m_p2DMeasureSheet->CreateSnapProvider();
    m_nMeasurePage = page;
    m_p2DMeasureSheet->SetMarkupEntityMode(m_bMeasureMarkup);
    return;
  }
  if (m_pPanMode) EndPanMode();
  if (GetMagnifier()) EndMagnifier();
  m_nMeasurePage = page;
  m_bMeasuring = TRUE;
  m_lastMeasurePoint = POINT{-1, -1};
  if (!OpenMeasureSheet()) return;
  m_p2DMeasureSheet->SetMarkupEntityMode(m_bMeasureMarkup);
  m_p2DMeasureSheet->ShowWindow(SW_SHOW);
  if (m_pMarkup) m_pMarkup->SendMarkupMessage(3198, 0, 0);
}

void CNyxXView::RefreshMeasureSheet() {
  if (!Shown(m_p2DMeasureSheet.get())) return;
  StartEcadMeasurement(m_p2DMeasureSheet->GetActiveIndex());
  m_p2DMeasureSheet->CreateSnapProvider();
}

void CNyxXView::CloseMeasureSheet(BOOL destroy) {
  if (m_nMeasureTimer && GetSafeHwnd()) KillTimer(m_nMeasureTimer);
  m_nMeasureTimer = 0;
  m_pSnap2D.reset();
  m_bMeasuring = FALSE;
  m_nMeasurePage = 0;
  m_bMeasureMarkup = 0;
  m_lastMeasurePoint = POINT{-1, -1};
  if (!destroy || !m_p2DMeasureSheet) return;
  // The sheet's own destruction posts its end to the view: by then the
  // sheet is gone and the end finds nothing more to do.
  if (m_p2DMeasureSheet->GetSafeHwnd()) m_p2DMeasureSheet->DestroyWindow();
  m_p2DMeasureSheet.reset();
}

LRESULT CNyxXView::OnEnd2DMeasure(WPARAM, LPARAM) {
  if (m_p2DMeasureSheet || m_bMeasuring) CloseMeasureSheet(TRUE);
  return 0;
}

void CNyxXView::SetSnap2D(IPanSnap2D* snap) {
  if (snap == m_pSnap2D.get()) return;
  m_pSnap2D.reset(snap);
}

void CNyxXView::StartMeasureHover() {
  if (!m_bMeasuring || !GetSafeHwnd()) return;
  if (m_nMeasureTimer) KillTimer(m_nMeasureTimer);
  m_nMeasureTimer = SetTimer(kMeasureSnapTimer, kMeasureSnapPeriod, nullptr);
}

void CNyxXView::OnMeasureMouseMove(UINT, CPoint point) {
  if (m_lastMeasurePoint.x == point.x && m_lastMeasurePoint.y == point.y) return;
  m_lastMeasurePoint = POINT{point.x, point.y};
  if (auto* snap = dynamic_cast<C2DSnap*>(m_pSnap2D.get())) snap->ShowToolTip("");
  StartMeasureHover();
}

void CNyxXView::OnMeasureClick(UINT flags, CPoint point) {
  if (m_nMeasureTimer && GetSafeHwnd()) KillTimer(m_nMeasureTimer);
  m_nMeasureTimer = 0;
  auto* snap = dynamic_cast<C2DSnap*>(m_pSnap2D.get());
  if (!snap) return;
  C2DSnapSettings settings;
  if (m_p2DMeasureSheet) m_p2DMeasureSheet->GetSnapSettings(&settings);
  snap->Snap(&settings, point);
  snap->PostResult(flags);
}

void CNyxXView::OnMeasureSnapTimer() {
  if (!IsVector2D() || !m_bMeasuring || !m_p2DMeasureSheet) return;
  auto* snap = dynamic_cast<C2DSnap*>(m_pSnap2D.get());
  if (!snap) return;
  C2DSnapSettings settings;
  m_p2DMeasureSheet->GetSnapSettings(&settings);
  snap->Snap(&settings, CPoint(m_lastMeasurePoint.x, m_lastMeasurePoint.y));
}

void CNyxXView::ClearMeasureOnRightRelease() {
  C2DMeasurePropSheetDlg* sheet = m_p2DMeasureSheet.get();
  if (!Shown(sheet)) return;
  int page = sheet->GetActiveIndex();
  if (page != C2DMeasurePropSheetDlg::kDistance && page != C2DMeasurePropSheetDlg::kArea) return;
  if (C2DMeasureDlg* active = sheet->GetActivePage()) active->ClearPoints();
}
