// What the main view adds after the engine painted or scrolled: overlays,
// markups and the bird's-eye window kept current, the OLE and measurement
// hooks, the hits of a text search drawn over the drawing, the watermark
// drawn and repainted where scrolling moved it.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <DOLVPDFControl.h>
#include <MeasureSheet2D.h>
#include <Manipulator3D.h>
#include <NyxView.h>
#include <UserCoordSys.h>
#include <ViewPainter.h>
#include <NyxViewHooks.h>
#include <Overlays.h>
#include <Clearance3D.h>
#include <Explode3D.h>
#include <SectionDlgBar.h>
#include <TextSearch.h>
#include <Watermark.h>

#include <cmath>
#include <cstring>

namespace {

// Requests to the markup control window.
constexpr UINT kMarkupSetPage = 5162;  // w the page index

// The hooks that skip every step, while the program set none.
INyxViewHooks g_noHooks;
INyxViewHooks* g_hooks = &g_noHooks;

}  // namespace

INyxViewHooks* NyxGetViewHooks() { return g_hooks; }
void NyxSetViewHooks(INyxViewHooks* hooks) { g_hooks = hooks ? hooks : &g_noHooks; }

BOOL CNyxView::IsPdfViewerMode() const {
  auto* pdf = dynamic_cast<CDOLVPDFControl*>(GetViewControl());
  return pdf && pdf->GetWindowKind() == 2;
}

DWORD CNyxView::GetPdfViewerCaps() const {
  if (!IsPdfViewerMode()) return 0;
  DWORD caps = 0;
  IgnoreDOLVError([&] { caps = GetViewControl()->GetCaps(0); });
  return caps;
}

BOOL CNyxView::IsPdfDriven() { return IsPdfViewerMode() || NyxGetViewHooks()->IsPdfViewerMode(this); }

// ---- search hits -----------------------------------------------------------

int CNyxView::GetSearchHitCount() const {
  const PAN_CtlSearchInfo& r = m_searchRecord;
  return r.nFound > 0 && r.nHits > 0 ? r.nHits : 0;
}

HGLOBAL CNyxView::GetSearchHitBlock() const { return m_searchRecord.nHits >= 2 ? m_searchRecord.hHits : nullptr; }

void CNyxView::ForgetSearchHits() {
  PAN_CtlSearchInfo& r = m_searchRecord;
  // The engine hands the block of the search before back in hPrevHits.
  if (r.hPrevHits && r.hPrevHits != r.hHits) ::GlobalFree(r.hPrevHits);
  if (r.hHits) ::GlobalFree(r.hHits);
  r.hPrevHits = r.hHits = nullptr;
  r.nFound = r.nHits = 0;
  std::memset(r.Corners, 0, sizeof r.Corners);
}

BOOL CNyxView::SetSearchHits(const tagPAN_Point* corners, int hits) {
  ForgetSearchHits();
  if (!corners || hits <= 0 || hits > 0x7FFF) return hits == 0;
  PAN_CtlSearchInfo& r = m_searchRecord;
  if (hits >= 2) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)hits * sizeof r.Corners);
    void* points = block ? ::GlobalLock(block) : nullptr;
    if (!points) {
      if (block) ::GlobalFree(block);
      return FALSE;
    }
    std::memcpy(points, corners, (size_t)hits * sizeof r.Corners);
    ::GlobalUnlock(block);
    r.hHits = block;
  }
  std::memcpy(r.Corners, corners, sizeof r.Corners);
  r.nFound = 1;
  r.nHits = (int16_t)hits;
  return TRUE;
}

void CNyxView::DrawSearchHits(CDOLVControl* control) {
  if (!GetSearchHitCount() || !m_bDrawHitHighlight) return;
  const bool block = m_searchRecord.nHits >= 2;
  if (control && control->GetSafeHwnd()) DrawSearchHitOutlines(*this, *control, m_searchRecord);
  else FreeSearchHitBlock(m_searchRecord);
  if (block) m_searchRecord.nFound = m_searchRecord.nHits = 0;
  m_bDrawHitHighlight = FALSE;
}

// ---- watermark -------------------------------------------------------------

void CNyxView::DrawWatermark(CDOLVControl* control) {
  if (!m_pWatermark || m_pWatermark->GetText().IsEmpty() || !control || !control->GetSafeHwnd()) return;
  RECT client{};
  ::GetClientRect(control->GetSafeHwnd(), &client);
  POINT at{(LONG)(m_pWatermark->GetXFactor() * (client.right - client.left) + client.left),
           (LONG)(m_pWatermark->GetYFactor() * (client.bottom - client.top) + client.top)};
  CClientDC dc(control);
  m_pWatermark->Draw(&dc, at);
}

void CNyxView::OnEngineScrolledWatermark(CDOLVControl* control, int dx, int dy) {
  if (!m_pWatermark || m_pWatermark->GetText().IsEmpty() || !control || !control->GetSafeHwnd()) return;
  RECT moved = m_pWatermark->GetRect();
  ::OffsetRect(&moved, dx, dy);
  ::InvalidateRect(control->GetSafeHwnd(), &moved, FALSE);
}

// ---- after a paint ---------------------------------------------------------

void CNyxView::OnEnginePainted(CDOLVControl* control, WPARAM w, const RECT* rect) {
  if (w == 1) {
    // The engine's 3D drawing hook, its OpenGL context current; the tools
    // draw over the model in this order.
    const bool shown3D = Is3DView() != FALSE;
    auto visible = [](CWnd* tool) { return tool && tool->GetSafeHwnd() && tool->IsWindowVisible(); };
    // The section bar's plane and its section area.
    if (shown3D && visible(m_pSectionDlgBar)) {
      m_pSectionDlgBar->DrawSectionPlane();
      m_pSectionDlgBar->RefreshSection();
    }
    // The clearance bar's distance line or crossing.
    if (shown3D && visible(m_p3DClearanceDlg)) m_p3DClearanceDlg->DrawMinDistance();
    // The painter's shapes.
    if (m_pViewPainter) m_pViewPainter->Paint(shown3D);
    // The manipulators of manipulate mode.
    if (m_pManipulatorMngr && shown3D) m_pManipulatorMngr->DrawAll();
    // The axes of the coordinate systems shown.
    if (shown3D)
      if (CUserCoordSysMngr* systems = GetUserCoordSysMngr()) systems->DrawAxes();
    // The explode arrows.
    if (shown3D && visible(m_p3DExplodeDlg)) m_p3DExplodeDlg->UpdateExplode();
    // A pending B-rep release is done now.
    if (m_bBrepReleasePending) {
      m_bBrepReleasePending = FALSE;
      if (control) control->SetPair1147(8, 0);
    }
    return;
  }
  INyxViewHooks* hooks = NyxGetViewHooks();
  INyxViewDocument* doc = GetViewDocument();
  bool overlays = m_pOverlays && m_pOverlays->GetCount() > 0;
  // 1. Overlays repaint what the base repainted.
  if (overlays && rect) m_pOverlays->InvalidateRect(rect);
  // 2. The markups follow the page and are drawn over the new picture.
  HWND markup = doc ? doc->GetMarkupWindow() : nullptr;
  bool hasMarkup = markup && ::IsWindow(markup);
  if (hasMarkup && control && control->GetSafeHwnd()) {
    int page = m_fileInfo.nType == 5 ? 0 : (int)control->GetPage() - 1;
    ::SendMessage(markup, kMarkupSetPage, (WPARAM)page, 0);
    RECT area{};
    if (rect) area = *rect;
    else ::GetClientRect(markup, &area);
    ::MapWindowPoints(control->GetSafeHwnd(), markup, reinterpret_cast<POINT*>(&area), 2);
    if (IsPdfDriven())
      ::SetWindowPos(control->GetSafeHwnd(), markup, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    ::InvalidateRect(markup, &area, FALSE);
    ::UpdateWindow(markup);
  }
  // 3. The bird's-eye window shows where the view now is.
  if (m_pBirdsEye && m_pBirdsEye->GetSafeHwnd()) {
    if (hasMarkup || overlays) m_pBirdsEye->Invalidate(TRUE);
    if (auto* bird = dynamic_cast<CBird*>(m_pBirdsEye)) bird->UpdateViewRect();
  }
  // 4. OLE client items of the document.
  if (hooks->HasOleItems(this)) hooks->UpdateOleItems(this, control && control->GetStatus() == 0);
  // 5. The hits of the last text search.
  DrawSearchHits(control);
  // 6. The 2D measurement sheet's feedback.
  if (hooks->HasMeasureSheet(this)) hooks->DrawMeasureFeedback(this);
  else if (m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd() && m_p2DMeasureSheet->IsWindowVisible())
    m_p2DMeasureSheet->DrawFeedback();
  // 7. The watermark.
  DrawWatermark(control);
}
