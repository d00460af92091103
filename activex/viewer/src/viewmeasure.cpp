// The control view's 2D measurement: the measurement sheet of drawings on
// the parent frame, the commands that open it and turn its pages, the snap
// provider its pages hand over, the pointer's rest that snaps, the click
// that gives the active page its point and the right click that ends a
// path or outline kept for markup.
#include <AreaDlg2D.h>
#include <DistDlg2D.h>
#include <EcadLogic.h>
#include <EntityAccess.h>
#include <Measure2DMessages.h>
#include <MeasureDlg2D.h>
#include <MeasureSheet2D.h>
#include <MeasureSheet3D.h>
#include <Snap2D.h>
#include <ctlbase/panrecords.h>

#include "MarkupCmds.h"
#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"

namespace {

constexpr UINT kMeasureSnapPeriod = 250;
constexpr DWORD kBoardHint = 0x100000;

bool Shown(const C2DMeasurePropSheetDlg* sheet) {
  return sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible();
}

// The 3D measurement sheet shown on a page.
bool ShownOn(const C3DMeasurePropSheetDlg* sheet, int page) {
  return sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible() && sheet->GetActiveIndex() == page;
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
  m_nMeasureTimer = SetTimer(kSnapTimer, kMeasureSnapPeriod, nullptr);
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

BOOL CNyxXView::SwitchMeasurePage(int page) {
  C2DMeasurePropSheetDlg* sheet = m_p2DMeasureSheet.get();
  if (!m_bMeasuring || !Shown(sheet)) return FALSE;
  if (m_nMeasurePage == page && sheet->GetMarkupEntityMode() == m_bMeasureMarkup) {
    // The same command again ends the measurement.
    CloseMeasureSheet(TRUE);
    return FALSE;
  }
  m_nMeasurePage = page;
  sheet->SetActivePage(page);
  sheet->SetMarkupEntityMode(m_bMeasureMarkup);
  return TRUE;
}

CNyxXView::MeasureRightClick CNyxXView::OnMeasureRightClick(UINT flags, CPoint point) {
  C2DMeasurePropSheetDlg* sheet = m_p2DMeasureSheet.get();
  if (!sheet || !sheet->GetSafeHwnd()) return MeasureRightClick::kNotTaken;
  // The path or outline the page kept goes to the markup control, which
  // makes it a markup; the page starts afresh.
  auto handOver = [&](C2DMeasureDlg& page, WPARAM kind, double value, uint16_t unit) {
    PAN_MeasureAreaRecord record;
    record.points = page.GetCurrentPoints();
    record.snapped = page.GetPointFlags();
    record.area = value;
    record.unit = unit;
    if (m_pMarkup && m_pMarkup->GetSafeHwnd())
      m_pMarkup->SendMarkupMessage(WM_NYX_ADDMEASUREMARKUP, LONG_PTR(kind), reinterpret_cast<LONG_PTR>(&record));
    page.ClearPoints();
  };
  const int active = sheet->GetActiveIndex();
  bool taken = false;
  if (active == C2DMeasurePropSheetDlg::kDistance && sheet->IsCumulativeDistance()) {
    C2DDistDlg* page = sheet->GetDistancePage();
    taken = page->OnRButtonDown(flags, point.x, point.y);
    if (page->GetCurrentPoints().size() > 1 && page->IsAddToMarkup()) {
      handOver(*page, PAN_MEASURE_RECORD_PATH, page->GetDistance(), page->GetUnit());
      return MeasureRightClick::kDone;
    }
  } else if (active == C2DMeasurePropSheetDlg::kArea) {
    C2DAreaDlg* page = sheet->GetAreaPage();
    if (!page) return MeasureRightClick::kDone;
    taken = page->OnRButtonDown(flags, point);
    if (page->GetCurrentPoints().size() > 2 && page->IsMarkupEntityMode()) {
      handOver(*page, PAN_MEASURE_RECORD_AREA, page->GetArea(), page->GetAreaUnit());
      return MeasureRightClick::kDone;
    }
  } else {
    return MeasureRightClick::kNotTaken;
  }
  return taken ? MeasureRightClick::kDefaultOnly : MeasureRightClick::kNotTaken;
}

LRESULT CNyxXView::OnAddMeasureMarkup(WPARAM w, LPARAM l) {
  if (!m_pMarkup || !m_pMarkup->GetSafeHwnd()) return 0;
  return m_pMarkup->SendMarkupMessage(WM_NYX_ADDMEASUREMARKUP, LONG_PTR(w), LONG_PTR(l));
}

// ---- the commands that measure ----------------------------------------------------------------

void CNyxXView::OnUpdateMeasurementsDlg(CCmdUI* ui) {
  if (Is3D()) {
    // The 3D measurement sheet is the model's.
    ui->Enable(TRUE);
    C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet();
    ui->SetCheck(sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible() && !m_pMarkup);
    return;
  }
  ui->Enable(EntityAccess() && !IsControlBusy() && Engine() && GetFileInfo().nType != 0);
  C2DMeasurePropSheetDlg* sheet = m_p2DMeasureSheet.get();
  ui->SetCheck(Shown(sheet) && !sheet->GetMarkupEntityMode());
}

// The 3D measurement sheet's page: the one it shows, the first without one.
static int Active3DMeasurePage(const C3DMeasurePropSheetDlg* sheet) {
  return sheet && sheet->GetSafeHwnd() ? sheet->GetActiveIndex() : 0;
}

void CNyxXView::OnMeasurementsDlg() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateMeasurementsDlg)) return;
  if (Is3D()) {
    ShowMeasureSheet(Active3DMeasurePage(Get3DMeasureSheet()), FALSE);
    return;
  }
  if (m_bMeasuring && !m_bMeasureMarkup) {
    CloseMeasureSheet(TRUE);
    return;
  }
  m_bMeasureMarkup = 0;
  if (m_bMeasuring) SwitchMeasurePage(C2DMeasurePropSheetDlg::kDistance);
  else StartEcadMeasurement(C2DMeasurePropSheetDlg::kDistance);
}

void CNyxXView::OnMarkupMeasurements() {
  // Measuring for markup needs no markup mode: no enable test.
  if (Is3D()) {
    ShowMeasureSheet(Active3DMeasurePage(Get3DMeasureSheet()), TRUE);
    return;
  }
  if (Shown(m_p2DMeasureSheet.get()) && m_bMeasureMarkup) {
    CloseMeasureSheet(TRUE);
    return;
  }
  m_bMeasureMarkup = 1;
  if (m_bMeasuring) SwitchMeasurePage(C2DMeasurePropSheetDlg::kDistance);
  else StartEcadMeasurement(C2DMeasurePropSheetDlg::kDistance);
}

void CNyxXView::OnUpdateMeasureArc(CCmdUI* ui) {
  BOOL enable = m_pMarkup ? m_pMarkup->IsToolAvailable(14) : TRUE;
  if ((Is3D() && !IsUserInputEnabled()) || !Engine() || GetFileInfo().nType == 0 || IsControlBusy()) enable = FALSE;
  ui->Enable(enable);
  if (Is3D()) ui->SetCheck(ShownOn(Get3DMeasureSheet(), 2));
  else
    ui->SetCheck(Shown(m_p2DMeasureSheet.get()) && m_p2DMeasureSheet->GetActiveIndex() == C2DMeasurePropSheetDlg::kArc);
}

void CNyxXView::OnMeasureArc() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateMeasureArc)) return;
  if (Is3D()) {
    ShowMeasureSheet(2, FALSE);
    return;
  }
  if (m_bMeasuring) SwitchMeasurePage(C2DMeasurePropSheetDlg::kArc);
  else StartEcadMeasurement(C2DMeasurePropSheetDlg::kArc);
}

void CNyxXView::OnUpdateMeasureDistance(CCmdUI* ui) {
  ui->Enable(Is3D() && IsUserInputEnabled() && (!m_pMarkup || m_pMarkup->IsToolAvailable(13)));
  ui->SetCheck(ShownOn(Get3DMeasureSheet(), 0));
}

void CNyxXView::OnUpdateMeasureMinDistance(CCmdUI* ui) {
  ui->Enable(Is3D() && IsUserInputEnabled());
  ui->SetCheck(ShownOn(Get3DMeasureSheet(), 3));
}
