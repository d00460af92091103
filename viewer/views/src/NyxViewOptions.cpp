// The main view's options commands: the options sheet over the view's
// control, and what the view takes from the profile after OK.
#include <CfgAllDlgs.h>
#include <DOLVControl.h>
#include <NyxView.h>
#include <NyxViewNav.h>
#include <NyxViewOptions.h>
#include <Overlays.h>
#include <EcadSelector.h>
#include <ViewHelpers.h>
#include <ViewOptions.h>
#include <profileutils.h>

void CNyxView::OnUpdateOptionsGeneral(CCmdUI* ui) { ui->Enable(IsCommandAllowed(ui->m_nID)); }

void CNyxView::OnUpdateOptions3DGeneral(CCmdUI* ui) { ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID)); }

void CNyxView::TakeBackgroundColor(COLORREF colour) {
  CDOLVControl* control = GetViewControl();
  if (INyxViewDocument* doc = GetViewDocument()) doc->SetBackgroundColor(colour);
  if (!control || !control->GetSafeHwnd()) return;
  CDOLVControl* bird = GetBirdsEyeControl();
  if (bird && bird->GetSafeHwnd()) {
    bird->SetFgBgColor(1, control->GetFgBgColor(1));
    bird->SetFgBgColor(0, control->GetFgBgColor(0));
  }
  if (m_pOverlays && m_pOverlays->GetCount() > 0) m_pOverlays->SyncColors();
  for (CDOLVControl* c : {control, bird})
    if (c && c->GetSafeHwnd()) {
      c->Invalidate();
      c->UpdateWindow();
    }
}

void CNyxView::ApplyOptionsToControls() {
  CDOLVControl* control = GetViewControl();
  ApplyViewOptions(this, control);
  CDOLVControl* bird = GetBirdsEyeControl();
  if (bird && bird->GetSafeHwnd()) ApplyViewOptions(this, bird);
  if (m_pOverlays)
    for (int i = 0; i < m_pOverlays->GetCount(); ++i)
      if (CDOLVControl* c = m_pOverlays->GetControl(i); c && c->GetSafeHwnd()) ApplyViewOptions(this, c);
}

void CNyxView::OnOptionsGeneral() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateOptionsGeneral, ID_OPTIONS_GENERAL)) return;
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  const int oldFit = CProfileUtils::GetProfileIntA("Options", "RASTERFIT", 1);
  CCfgAllDlgs sheet(nyxcfg::kIdsConfiguration, nullptr, 0);
  sheet.AddPages(this, control, FALSE);
  if (sheet.DoModal() != IDOK) return;
  try {
    const COLORREF shown = control->GetFgBgColor(1);
    const COLORREF wanted = GetDocBackgroundColor(control);
    if (wanted != (COLORREF)-1 && wanted != shown) TakeBackgroundColor(wanted);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  ApplyOptionsToControls();
  ApplyOptionsSheetToView(this, sheet.GetPmiPage());
  RefreshFileInfo();
  if (m_fileInfo.nType == PAN_KIND_RASTER) {
    if (CProfileUtils::GetProfileIntA("Options", "RASTERFIT", 1) != oldFit) {
      if (oldFit) OnViewZoomFullRes();
      else OnViewZoomFitBoth();
    }
  } else if (m_fileInfo.nType == PAN_KIND_VECTOR && !(m_fileInfo.dwHints & 0x400) && m_pEcadSelector) {
    m_pEcadSelector->ShowSelection();
  }
  if (IsEcad2DView()) SetUpBrowseTips();
}

void CNyxView::OnOptions3DGeneral() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateOptions3DGeneral, ID_OPTIONS3D_GENERAL)) return;
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  CCfgAllDlgs sheet(nyxcfg::kIdsConfiguration, nullptr, 0);
  sheet.AddPages(this, control, FALSE);
  if (sheet.DoModal() != IDOK) return;
  try {
    const CString stored = CProfileUtils::GetProfileStringA("UI Colors", "BKCOLOR3DOPTION", "");
    const COLORREF wanted = Options3DBackground(control, stored, Is3D(), sheet.IsPageModified());
    if (wanted != COLORREF(-1)) TakeBackgroundColor(wanted);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  ApplyViewOptions(this, control);
  ApplyOptionsSheetToView(this, sheet.GetPmiPage());
}
