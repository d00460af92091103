// The main view's 2D navigation commands: pages, zoom, rotation and flip,
// refresh, tile mode and the raster image settings.
#include <DOLVControl.h>
#include <NyxView.h>
#include <NyxViewNav.h>

namespace {

constexpr DWORD kHintImageSettings = 0x800;

int ProfileInt(LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("Options", key, fallback) : fallback;
}

void WriteProfileInt(LPCSTR key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", key, value);
}

int ContrastOf(UINT id) {
  switch (id) {
    case ID_VIEW_IMAGE_CONTRAST_DARK: return 66;
    case ID_VIEW_IMAGE_CONTRAST_DARKEST: return 100;
    case ID_VIEW_IMAGE_CONTRAST_LIGHT: return -50;
    default: return 0;
  }
}

int TileModeOf(UINT id) {
  switch (id) {
    case ID_VIEW_TILEMODE_MODELSPACE: return 1;
    case ID_VIEW_TILEMODE_PAPERSPACE: return 0;
    default: return -1;
  }
}

}  // namespace

void CNyxView::Rotate(int angle, int) {
  CDOLVControl* control = GetViewControl();
  if (!control) return;
  control->Rotate((WORD)angle);
  WriteProfileInt("Rotate", control->GetRotation());
}

void CNyxView::Flip(int mode, int) {
  CDOLVControl* control = GetViewControl();
  if (!control) return;
  control->Flip((WORD)mode);
  WriteProfileInt("Flip", control->GetFlip());
}

BOOL CNyxView::PageCommandFlag() const {
  int kind = m_fileInfo.nType;
  return kind == PAN_KIND_RASTER || (kind == PAN_KIND_VECTOR && (m_fileInfo.dwHints & kHintImageSettings));
}

int CNyxView::GetRasterOverlayCount() const {
  CDOLVControl* control = GetViewControl();
  if (!control || m_fileInfo.nType == 0 || !control->GetSafeHwnd()) return 0;
  return control->GetNumOverlays();
}

// ---- Pages ---------------------------------------------------------------

void CNyxView::OnUpdateViewPageNext(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0 && control &&
            (int)control->GetPage() < control->GetNumPages();
  ui->Enable(on);
}

void CNyxView::OnUpdateViewPagePrevious(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0 && control && control->GetPage() > 1);
}

void CNyxView::OnViewPageNext() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewPageNext, ID_VIEW_PAGE_NEXT)) return;
  if (GetSafeHwnd()) SetFocus();
  SetPage(1, 0, PageCommandFlag(), FALSE);
}

void CNyxView::OnViewPagePrevious() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewPagePrevious, ID_VIEW_PAGE_PREVIOUS)) return;
  if (GetSafeHwnd()) SetFocus();
  SetPage(-1, 0, PageCommandFlag(), FALSE);
}

// ---- Zoom and refresh ----------------------------------------------------

void CNyxView::OnUpdateViewAnyFile(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0);
}

void CNyxView::OnViewZoomFitBoth() {
  if (IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_FIT_BOTH)) Zoom(3, 1.0);
}
void CNyxView::OnViewZoomFitHorz() {
  if (IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_FIT_HORZ)) Zoom(1, 1.0);
}
void CNyxView::OnViewZoomFitVert() {
  if (IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_FIT_VERT)) Zoom(2, 1.0);
}
void CNyxView::OnViewZoomFullRes() {
  if (IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_FULL_RES)) Zoom(4, 1.0);
}
void CNyxView::OnViewZoomIn() {
  if (IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_IN)) Zoom(0, 2.0 / 3.0);
}
void CNyxView::OnViewZoomOut() {
  if (IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_OUT)) Zoom(0, 1.5);
}

void CNyxView::OnViewRefresh() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_REFRESH)) return;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- Rotation and flip ---------------------------------------------------

void CNyxView::OnUpdateViewRotate(CCmdUI* ui) {
  int kind = m_fileInfo.nType;
  ui->Enable(IsCommandAllowed(ui->m_nID) && (kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR));
}

void CNyxView::OnUpdateViewFlip(CCmdUI* ui) { OnUpdateViewRotate(ui); }

void CNyxView::OnViewRotateCw() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewRotate, ID_VIEW_ROTATE_CW)) return;
  Rotate(RotateCommandAngle(control->GetRotation(), control->GetFlip(), TRUE), 0);
}

void CNyxView::OnViewRotateCcw() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewRotate, ID_VIEW_ROTATE_CCW)) return;
  Rotate(RotateCommandAngle(control->GetRotation(), control->GetFlip(), FALSE), 0);
}

void CNyxView::OnViewFlipHorzAxis() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewFlip, ID_VIEW_FLIP_HORZ_AXIS)) return;
  Flip(FlipCommandState(control->GetFlip(), TRUE), 0);
}

void CNyxView::OnViewFlipVertAxis() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewFlip, ID_VIEW_FLIP_VERT_AXIS)) return;
  Flip(FlipCommandState(control->GetFlip(), FALSE), 0);
}

// ---- Tile mode -----------------------------------------------------------

void CNyxView::OnUpdateViewTileMode(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType == PAN_KIND_VECTOR);
  ui->SetCheck(ProfileInt("TILEMODE", -1) == TileModeOf(ui->m_nID) ? 1 : 0);
}

void CNyxView::OnViewTileMode(UINT id) {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewTileMode, id)) return;
  WriteProfileInt("TILEMODE", TileModeOf(id));
  control->Regen(12);
}

// ---- Raster image settings -----------------------------------------------

void CNyxView::OnUpdateViewImageContrast(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && control &&
            ((m_fileInfo.nType == PAN_KIND_RASTER && m_fileInfo.nColorDepth == 1) || GetRasterOverlayCount() > 0);
  ui->Enable(on);
  ui->SetCheck(on && control->GetImageEx(0) == ContrastOf(ui->m_nID) ? 1 : 0);
}

void CNyxView::OnViewImageContrast(UINT id) {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewImageContrast, id)) return;
  control->SetImageEx(0, ContrastOf(id));
  WriteProfileInt("Contrast", ContrastOf(id));
}

void CNyxView::OnUpdateViewImageInvert(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && control &&
            ((m_fileInfo.nType == PAN_KIND_RASTER && m_fileInfo.nColorDepth == 1) || GetRasterOverlayCount() > 0);
  ui->Enable(on);
  ui->SetCheck(on && control->GetImageEx(2) ? 1 : 0);
}

void CNyxView::OnViewImageInvert() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewImageInvert, ID_VIEW_IMAGE_INVERT)) return;
  int invert = control->GetImageEx(2) ? 0 : 1;
  control->SetImageEx(2, invert);
  WriteProfileInt("Invert", invert);
}

void CNyxView::OnUpdateViewImageAntialias(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && control &&
            (m_fileInfo.nType == PAN_KIND_RASTER || GetRasterOverlayCount() > 0 ||
             (m_fileInfo.dwHints & kHintImageSettings));
  ui->Enable(on);
  ui->SetCheck(on && control->GetImageEx(1) ? 1 : 0);
}

void CNyxView::OnViewImageAntialias() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewImageAntialias, ID_VIEW_IMAGE_ANTIALIAS)) return;
  int on = control->GetImageEx(1) ? 0 : 1;
  control->SetImageEx(1, on);
  WriteProfileInt("AntiAlias", on);
}
