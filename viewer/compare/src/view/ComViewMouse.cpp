// The compare view's mouse and cursor messages, the messages of its modal
// picks and tool windows, and the pan, offset and ECAD commands.
#include <ComView.h>
#include <DOLVException.h>
#include <EcadSelector.h>
#include <EntityPropDlg.h>
#include <IPanApp.h>

namespace {

constexpr DWORD kEcadHints = 0x80000 | 0x100000;

int ProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, def) : def;
}

}  // namespace

BOOL CComView::IsViewFileReady() {
  CDOLVControl* c = GetViewControl();
  if (!c || !c->GetSafeHwnd() || c->IsDead()) return FALSE;
  int status = 0;
  IgnoreDOLVError([&] { status = c->GetStatus(); });
  return status != 0;
}

HCURSOR CComView::GetModeCursor(int mode, BOOL pressed) {
  switch (mode) {
    case 0: return LoadAppCursor(1071);
    case 1: return LoadAppCursor(84);
    case 2: return LoadAppCursor(pressed && !Is3DPickActive() ? 1019 : 1110);
    case 3: return LoadAppCursor(pressed ? 1101 : 1107);
    case 4: return LoadAppCursor(1102);
    default: return nullptr;
  }
}

void CComView::CallNotifyProc(HWND window, UINT event, WPARAM flags, LPARAM point) {
  if (IPanApp* app = GetPanApp()) app->CallNotifyProc(window, int(event), reinterpret_cast<LPCSTR>(flags), point);
}

// ---- mouse and cursor ------------------------------------------------------------------------------

void CComView::OnTimer(UINT_PTR) { OnEcadTimer(); }

BOOL CComView::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (hitTest != HTCLIENT) return FALSE;
  const BOOL pressed = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  HCURSOR cursor = nullptr;
  if (IsLeftAction3()) cursor = GetModeCursor(2, pressed);
  else if (IsLeftAction5()) cursor = GetModeCursor(3, pressed);
  else if (IsLeftAction2()) cursor = GetModeCursor(4, pressed);
  else if (IsPanMode()) cursor = GetModeCursor2D();
  else if (m_cursorStack.GetSize() > 0 && !IsViewFileReady() && m_cursorStack[0] != 0)
    cursor = LoadAppCursor(m_cursorStack[0]);
  ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

void CComView::OnMouseMove(UINT flags, CPoint point) { CBaseComView::OnMouseMove(flags, point); }
void CComView::OnLButtonDown(UINT flags, CPoint point) { CBaseComView::OnLButtonDown(flags, point); }
void CComView::OnLButtonUp(UINT flags, CPoint point) { CBaseComView::OnLButtonUp(flags, point); }

void CComView::OnRButtonDown(UINT flags, CPoint point) {
  CView::OnRButtonDown(flags, point);
  ShowViewContextMenu(point);
}

void CComView::OnLButtonDblClk(UINT flags, CPoint point) {
  if (IsEcadDocument()) {
    OnEcadEntityProperties();
    return;
  }
  CView::OnLButtonDblClk(flags, point);
}

// ---- modal picks on behalf of the engine window ----------------------------------------------------------

LRESULT CComView::OnPickPointMessage(WPARAM w, LPARAM l) {
  return PickPoint(reinterpret_cast<POINT*>(l), nullptr, (w & 0x8000) != 0);
}

LRESULT CComView::OnTrackRectMessage(WPARAM w, LPARAM l) {
  return TrackRect(reinterpret_cast<POINT*>(l), (w & 1) == 0, (w & 0x8000) != 0, nullptr, nullptr);
}

LRESULT CComView::OnPickPolylineMessage(WPARAM w, LPARAM l) {
  return PickPolyline(reinterpret_cast<POINT*>(l), int(w & ~WPARAM(0xC000)), (w & 0x8000) != 0, (w & 0x4000) != 0,
                      nullptr, nullptr);
}

// ---- the tool windows' close messages --------------------------------------------------------------

LRESULT CComView::OnSearchDlgClosed(WPARAM, LPARAM) {
  CloseSearchDlg(TRUE);
  return 0;
}

LRESULT CComView::OnEcadLayerDlgClosed(WPARAM, LPARAM) {
  CloseEcadLayerDlg(TRUE);
  return 0;
}

LRESULT CComView::OnEcadEntityDlgClosed(WPARAM, LPARAM) {
  DestroyEcadEntitySVDlg(TRUE);
  return 0;
}

LRESULT CComView::OnEntityPropDlgClosed(WPARAM, LPARAM) {
  DestroyEntityPropDlg(TRUE);
  return 0;
}

// ---- pan mode and offset ------------------------------------------------------------------------

void CComView::OnUpdateViewPan(CCmdUI* ui) {
  // Offered by the 2D compare menu as well: a loaded 2D side pans too.
  ui->Enable(Is3DCompare() || (IsSide(m_pActiveSide) && IsActiveSideLoaded()));
  ui->SetCheck(IsPanMode() ? 1 : 0);
}

void CComView::OnViewPan() {
  if (!IsCommandEnabled(&CComView::OnUpdateViewPan)) return;
  if (GetSafeHwnd()) SetCapture();
  TogglePanMode();
}

void CComView::OnViewOffset() {
  CloseOffsetDlg();
  OnCompareOffset();
}

// ---- ECAD commands ---------------------------------------------------------------------------------

void CComView::OnUpdateEcadEntityBrowser(CCmdUI* ui) {
  ui->Enable(IsSide(m_pActiveSide) && !IsViewFileReady() && (m_pActiveSide->FileInfo().dwHints & kEcadHints));
}

void CComView::OnEcadEntityBrowser() {
  if (!IsCommandEnabled(&CComView::OnUpdateEcadEntityBrowser)) return;
  OnEntitySearch();
}

void CComView::OnUpdateEcadSide(CCmdUI* ui) {
  ui->Enable(IsSide(m_pActiveSide) && (m_pActiveSide->FileInfo().dwHints & kEcadHints));
}

void CComView::OnEcadEntityVisibility() {
  if (!IsCommandEnabled(&CComView::OnUpdateEcadSide)) return;
  if (CreateEcadEntitySVDlg()) ShowEcadEntitySVDlg(SW_SHOW);
}

void CComView::OnUpdateEcadEntityProperties(CCmdUI* ui) {
  ui->Enable(IsEcadDocument() && !IsViewFileReady() && m_pEcadSelector && m_pEcadSelector->GetCount() == 1);
  ui->SetCheck(m_pEntityPropDlg && m_pEntityPropDlg->GetSafeHwnd() && m_pEntityPropDlg->IsWindowVisible() ? 1 : 0);
}

void CComView::OnEcadEntityProperties() {
  if (!IsCommandEnabled(&CComView::OnUpdateEcadEntityProperties)) return;
  if (CreateEntityPropDlg()) ShowEntityPropDlg(SW_SHOW);
}

void CComView::OnUpdateEcadZoomSelected(CCmdUI* ui) {
  ui->Enable(IsEcadDocument() && m_pEcadSelector && m_pEcadSelector->GetCount() > 0);
}

void CComView::OnEcadZoomSelected() {
  if (!IsCommandEnabled(&CComView::OnUpdateEcadZoomSelected)) return;
  m_pEcadSelector->ZoomToSelection(true);
}

void CComView::OnUpdateEcadSelectionMode(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(ProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) ? 1 : 0);
}

void CComView::OnEcadSelectionMode() { ToggleEcadHighlightSelection(); }
