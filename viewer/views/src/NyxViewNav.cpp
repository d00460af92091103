// The main view's 2D navigation commands: pages, zoom, zoom box, pan,
// selection, rotation and flip, refresh, tile mode, the raster image
// settings, layers, blocks, external references and the viewpoint.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <IPanApp.h>
#include <NavigationDlgs.h>
#include <NyxView.h>
#include <NyxViewNav.h>
#include <PanMode2D.h>
#include <viewcore/vmatrix.h>

#include <cstring>

namespace {

// The kHint values are bits of m_fileInfo.dwHints, which describes the loaded file; the update
// handlers test them to decide what the file allows.
constexpr DWORD kHintImageSettings = 0x800;
constexpr DWORD kHint3DModel = 0x400;
constexpr DWORD kHintNoSelection = 0x40000000;
constexpr DWORD kHintViewpoint = 0x200000;
constexpr DWORD kHintFitOnLoad = 0x2000000;
constexpr DWORD kCapsInteractive = 0x80;
constexpr DWORD kModeViewMouse = 0x20;
constexpr UINT kPanOpenCursor = 1071, kPanClosedCursor = 84;

// The eye direction of the viewpoint command, kept for the program run.
double g_viewpoint[3] = {0, 0, 1};

// The owner of a command's dialog: the view, or the main window while the
// view has no window of its own.
CWnd* DialogParent(CWnd* view) { return view->GetSafeHwnd() ? view : nullptr; }


// The profile call returns an unsigned value, and the cast turns it back, so that a fallback of -1
// arrives as -1. Callers use that to recognise a setting that was never stored.
int ProfileInt(LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("Options", key, fallback) : fallback;
}

void WriteProfileInt(LPCSTR key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", key, value);
}

// Any id outside the three named ones means contrast 0, the neutral setting.
int ContrastOf(UINT id) {
  switch (id) {
    case ID_VIEW_IMAGE_CONTRAST_DARK: return 66;
    case ID_VIEW_IMAGE_CONTRAST_DARKEST: return 100;
    case ID_VIEW_IMAGE_CONTRAST_LIGHT: return -50;
    default: return 0;
  }
}

// Ids other than the two spaces give -1. That is also the fallback for a missing profile entry, so
// the remaining menu item is the checked one until a choice is stored.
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
  // The profile gets the rotation read back from the control, not the angle passed in, so the
  // stored value and the bird's eye follow the state the control really has. Flip does the same.
  WriteProfileInt("Rotate", control->GetRotation());
  if (CBird* bird = GetBirdsEye(); bird && bird->GetSafeHwnd()) bird->OnViewRotated(control->GetRotation());
}

void CNyxView::Flip(int mode, int) {
  CDOLVControl* control = GetViewControl();
  if (!control) return;
  control->Flip((WORD)mode);
  WriteProfileInt("Flip", control->GetFlip());
  if (CBird* bird = GetBirdsEye(); bird && bird->GetSafeHwnd()) bird->OnViewFlipped(control->GetFlip());
}

// Tells SetPage which kind of document is being paged: TRUE for raster files and for vector files
// with the image settings hint. The page commands in this section and the page number dialog all
// pass it.
BOOL CNyxView::PageCommandFlag() const {
  int kind = m_fileInfo.nType;
  return kind == PAN_KIND_RASTER || (kind == PAN_KIND_VECTOR && (m_fileInfo.dwHints & kHintImageSettings));
}

int CNyxView::GetRasterOverlayCount() const {
  CDOLVControl* control = GetViewControl();
  // Without a loaded file or a control window the count is 0, so the image commands can use it
  // without tests of their own.
  if (!control || m_fileInfo.nType == 0 || !control->GetSafeHwnd()) return 0;
  return control->GetNumOverlays();
}

// ---- Pages ---------------------------------------------------------------

void CNyxView::OnUpdateViewPageNext(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  // Pages count from 1, so on page 3 of 3 there is no next page, and the previous command needs a
  // page above 1.
  bool on = IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0 && control &&
            (int)control->GetPage() < control->GetNumPages();
  ui->Enable(on);
}

void CNyxView::OnUpdateViewPagePrevious(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0 && control && control->GetPage() > 1);
}

void CNyxView::OnViewPageNext() {
  // The command runs its own update handler again, so a call that does not come from an enabled
  // menu item is refused by the same rules.
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewPageNext, ID_VIEW_PAGE_NEXT)) return;
  if (GetSafeHwnd()) SetFocus();
  // The first argument is a step and the second an absolute page: here 1 and 0, while the page
  // number dialog passes 0 and the chosen page.
  SetPage(1, 0, PageCommandFlag(), FALSE);
}

void CNyxView::OnViewPagePrevious() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewPagePrevious, ID_VIEW_PAGE_PREVIOUS)) return;
  if (GetSafeHwnd()) SetFocus();
  SetPage(-1, 0, PageCommandFlag(), FALSE);
}

// ---- Zoom and refresh ----------------------------------------------------

void CNyxView::OnUpdateViewAnyFile(CCmdUI* ui) {
  const bool zoomTool = ui->m_nID == ID_VIEW_ZOOM_IN || ui->m_nID == ID_VIEW_ZOOM_OUT;
  // In PDF viewer mode zoom in and zoom out are mouse tools and not single steps, so they show a
  // check mark while active and do not depend on the file kind.
  if (zoomTool && IsPdfViewerMode()) {
    // The outside PDF viewer zooms by its mouse tools, as its own commands do.
    WORD action = 0;
    // If the engine call fails, the action stays 0 and neither tool is shown as checked.
    IgnoreDOLVError([&] { action = GetViewControl()->GetLMBAction(); });
    ui->Enable(IsCommandAllowed(ui->m_nID));
    ui->SetCheck(action == (ui->m_nID == ID_VIEW_ZOOM_IN ? 100 : 101));
    return;
  }
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0);
}

void CNyxView::OnViewZoomFitBoth() {
  // The first argument of Zoom selects the kind: 1 fits the width, 2 the height, 3 both, 4 is full
  // resolution and 0 scales by the second argument.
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
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_IN)) return;
  // The factors of zoom in and zoom out are reciprocal, 2/3 times 1.5 is 1, so one step each way
  // returns to the starting scale.
  if (!SetPdfViewerZoomTool(100)) Zoom(0, 2.0 / 3.0);
}
void CNyxView::OnViewZoomOut() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_ZOOM_OUT)) return;
  if (!SetPdfViewerZoomTool(101)) Zoom(0, 1.5);
}

// Returns true whenever the PDF viewer is in use, even if the engine refused the tool. The callers
// then leave out the ordinary zoom step, which is meant for the other files.
bool CNyxView::SetPdfViewerZoomTool(WORD action) {
  if (!IsPdfViewerMode()) return false;
  IgnoreDOLVError([&] {
    GetViewControl()->EnableCaps(0x80, TRUE);
    GetViewControl()->SetLMBAction(action);
  });
  return true;
}

void CNyxView::OnViewRefresh() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_VIEW_REFRESH)) return;
  // This marks the window and its children for repainting and returns; the drawing itself happens
  // with the next paint messages. The document is not regenerated.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- Rotation and flip ---------------------------------------------------

void CNyxView::OnUpdateViewRotate(CCmdUI* ui) {
  int kind = m_fileInfo.nType;
  bool kindTurns = kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR;
  // The PDF viewer reports its own abilities, and bit 0x8 decides here in place of the file kind.
  // Flip uses the same test.
  if (kindTurns && IsPdfViewerMode()) kindTurns = (GetPdfViewerCaps() & 0x8) != 0;
  ui->Enable(IsCommandAllowed(ui->m_nID) && kindTurns);
}

void CNyxView::OnUpdateViewFlip(CCmdUI* ui) { OnUpdateViewRotate(ui); }

void CNyxView::OnViewRotateCw() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewRotate, ID_VIEW_ROTATE_CW)) return;
  // The flip is handed over together with the rotation, so the helper can take both into account
  // when it works out the angle. TRUE asks for clockwise.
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
  // With nothing stored the profile gives -1, which matches the item that is neither model space
  // nor paper space.
  ui->SetCheck(ProfileInt("TILEMODE", -1) == TileModeOf(ui->m_nID) ? 1 : 0);
}

void CNyxView::OnViewTileMode(UINT id) {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewTileMode, id)) return;
  // The mode is not an argument of Regen. It is written first, so that the stored value is already
  // in place when the main control and the bird's eye regenerate.
  WriteProfileInt("TILEMODE", TileModeOf(id));
  control->Regen(12);
  if (CDOLVControl* bird = GetBirdsEyeControl()) IgnoreDOLVError([&] { bird->Regen(12); });
}

// ---- Raster image settings -----------------------------------------------

void CNyxView::OnUpdateViewImageContrast(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  // Contrast needs a one-bit raster image, either the file itself or at least one raster overlay
  // on another document. Invert has the same condition.
  bool on = IsCommandAllowed(ui->m_nID) && control &&
            ((m_fileInfo.nType == PAN_KIND_RASTER && m_fileInfo.nColorDepth == 1) || GetRasterOverlayCount() > 0);
  ui->Enable(on);
  // The first term also protects the call, since it can only be true with a control. Image setting
  // 0 is the contrast, 1 the antialiasing and 2 the inversion.
  ui->SetCheck(on && control->GetImageEx(0) == ContrastOf(ui->m_nID) ? 1 : 0);
}

void CNyxView::OnViewImageContrast(UINT id) {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewImageContrast, id)) return;
  control->SetImageEx(0, ContrastOf(id));
  WriteProfileInt("Contrast", ContrastOf(id));
  // The bird's eye is told as well, but only when it has a window, so both show the same contrast.
  if (CBird* bird = GetBirdsEye(); bird && bird->GetSafeHwnd()) bird->SetContrast(ContrastOf(id));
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
  // The new value is derived from the control's state and not from the profile, so the command
  // toggles what is on screen.
  int invert = control->GetImageEx(2) ? 0 : 1;
  control->SetImageEx(2, invert);
  WriteProfileInt("Invert", invert);
  if (CBird* bird = GetBirdsEye(); bird && bird->GetSafeHwnd()) bird->SetInvert(invert);
}

void CNyxView::OnUpdateViewImageAntialias(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  // Antialiasing is offered for raster images of every colour depth, and also for vector files
  // with the image settings hint.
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

// ---- Shared tests --------------------------------------------------------

BOOL CNyxView::IsControlBusy() const {
  // Without a control window there is nothing to wait for, so the answer is FALSE. Callers that go
  // on to use the control therefore still test its window themselves.
  CDOLVControl* control = GetViewControl();
  return control && control->GetSafeHwnd() && control->GetStatus() != 0;
}

void CNyxView::OnUpdateToolbarDropDown(CCmdUI* ui) { ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0); }

void CNyxView::OnUpdateToolbar3DManipulators(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && Is3DView() && IsInteractive(0) && !m_bExplodeDialogVisible);
}

// ---- Page number -----------------------------------------------------------

void CNyxView::OnUpdateViewPageNumber(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  int count = control && control->GetSafeHwnd() ? control->GetNumPages() : 0;
  // A document without pages or with a single one leaves nothing to choose.
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0 && count != 0 && count != 1);
}

void CNyxView::OnViewPageNumber() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewPageNumber, ID_VIEW_PAGE_NUMBER)) return;
  CPageNumberDlg dlg(DialogParent(this), (int)control->GetPage());
  if (dlg.DoModal() == IDOK) SetPage(0, dlg.m_nPage, PageCommandFlag(), FALSE);
}

// ---- Zoom box, pan and selection -------------------------------------------

void CNyxView::OnUpdateViewZoomBox(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  int kind = m_fileInfo.nType;
  ui->Enable(IsCommandAllowed(ui->m_nID) && (kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR));
  // The check mark is for 3D views, where the box zoom stays on until it is switched off. In a 2D
  // view it is not shown.
  bool checked = false;
  if (control && control->GetSafeHwnd() && Is3DView())
    checked = control->GetLMBAction() == 2 && control->GetCaps(0) >= kCapsInteractive;
  ui->SetCheck(checked ? 1 : 0);
}

void CNyxView::OnViewZoomBox() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewZoomBox, ID_VIEW_ZOOM_BOX)) return;
  IgnoreDOLVError([&] {
    bool boxOn3D = Is3DView() && control->GetLMBAction() == 2 && control->GetCaps(0) >= kCapsInteractive;
    // A running pan has to end first: ending it sets the mouse action again, which would overwrite
    // the zoom box if it came later.
    EndMouseMode();
    control->EnableCaps(kCapsInteractive, TRUE);
    // In a 3D view choosing the command again returns to action 3, the one EndMouseMode also sets
    // there. In a 2D view the command selects the box each time.
    control->SetLMBAction(boxOn3D ? 3 : 2);
  });
}

void CNyxView::OnUpdateViewPan(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType != 0);
  ui->SetCheck(IsInPanMode() ? 1 : 0);
}

// Toggles the pan mode. Starting it saves the mouse action, takes the mouse from the engine in a
// 2D view and loads the two cursors; EndMouseMode undoes this.
void CNyxView::OnViewPan() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewPan, ID_VIEW_PAN)) return;
  if (GetSafeHwnd()) SetCapture();
  if (IsInPanMode()) {
    EndMouseMode();
    return;
  }
  IgnoreDOLVError([&] {
    m_pPanMode = std::make_shared<CPanMode2D>(control);
    // The action has to be read before it is changed below, because EndMouseMode puts it back when
    // a 2D pan ends.
    m_wPanSavedAction = control->GetLMBAction();
    m_dwPanSavedMode = control->GetMode(0);
    if (Is3DView()) {
      control->SetLMBAction(4);  // the engine pans
      ::ReleaseCapture();
    } else {
      control->SetLMBAction(0);  // the view drags the drawing itself
    }
    // EndMouseMode turns this mode on again, so every way out of panning has to go through it.
    control->EnableModes(kModeViewMouse, FALSE);
    m_hPanOpenCursor = LoadViewCursor(kPanOpenCursor);
    m_hPanClosedCursor = LoadViewCursor(kPanClosedCursor);
    ::SetCursor(m_hPanOpenCursor);
  });
}

// May be called without a running pan, and then only releases the mouse capture. The other mouse
// commands rely on this and call it without a test.
void CNyxView::EndMouseMode() {
  ::ReleaseCapture();
  if (!m_pPanMode) return;
  // The mode object goes before the engine calls, so the view is out of pan mode even if one of
  // them fails.
  m_pPanMode.reset();
  CDOLVControl* control = GetViewControl();
  if (control && control->GetSafeHwnd())
    IgnoreDOLVError([&] {
      // A 3D view goes to action 3 whatever was active before the pan, while a 2D view gets its
      // saved action back.
      if (Is3DView()) {
        control->EnableCaps(kCapsInteractive, TRUE);
        control->SetLMBAction(3);
      } else {
        control->SetLMBAction(m_wPanSavedAction);
      }
      control->EnableModes(kModeViewMouse, TRUE);
    });
  ::SetCursor(LoadViewCursor(0));
  m_wPanSavedAction = 0;
  m_dwPanSavedMode = 0;
}

void CNyxView::EndToolWindow() {
  if (!IsInteractiveToolRunning()) return;
  // The value is copied before the magnifier is closed, so the restore does not depend on what
  // closing does to the member.
  const DWORD saved = m_dwMagnifierSavedMode;
  CloseMagnifier();
  CDOLVControl* control = GetViewControl();
  // The view-mouse bit is set in addition to the saved mode, so mouse handling is on afterwards
  // even if it was off before. A saved 0x4 becomes 0x24.
  if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { control->SetMode(0, saved | kModeViewMouse); });
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

HCURSOR CNyxView::GetPanCursor() const {
  if (!m_pPanMode) return nullptr;
  // The drag is tested before the view kind, so the closed hand also appears in a 3D view while a
  // drag is active. Null means that no pan is running.
  if (m_pPanMode->IsActive()) return m_hPanClosedCursor;
  if (Is3DView()) return LoadViewCursor(1109);
  return m_hPanOpenCursor;
}

void CNyxView::OnUpdateEditSelect(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  IPanApp* app = GetPanApp();
  bool on = IsCommandAllowed(ui->m_nID) && !(app && app->IsFeatureDisabled("Clipboard"));
  DWORD hints = m_fileInfo.dwHints;
  // A raster file is barred by the no-selection hint alone. For a vector file the 3D model hint
  // overrides it, so 0x40000400 allows selection there and 0x40000000 does not; in the PDF viewer
  // bit 0x10 of its abilities decides. Other kinds have no selection.
  switch (m_fileInfo.nType) {
    case PAN_KIND_RASTER: on = on && !(hints & kHintNoSelection); break;
    case PAN_KIND_VECTOR:
      on = on && (IsPdfViewerMode() ? (GetPdfViewerCaps() & 0x10) != 0
                                    : !(hints & kHintNoSelection) || (hints & kHint3DModel));
      break;
    default: on = false;
  }
  ui->Enable(on);
  ui->SetCheck(control && control->GetSafeHwnd() && control->GetLMBAction() == 1 ? 1 : 0);
}

void CNyxView::OnEditSelect() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateEditSelect, ID_EDIT_SELECT)) return;
  IgnoreDOLVError([&] {
    // As with the zoom box, the pan must end before the new mouse action is set.
    EndMouseMode();
    control->EnableCaps(0x82, TRUE);
    control->SetLMBAction(1);
  });
}

// ---- Layers, blocks and external references --------------------------------

void CNyxView::SetLayerStates(PAN_LAYER* layers, int count, int flags) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || !layers || count <= 0) return;
  // Errors of the main control pass to the caller, and the bird's eye is then left unchanged.
  // Errors of the bird's eye are swallowed, since the main view already shows the new layers.
  control->SetLayerState(layers, count, flags);
  if (CDOLVControl* bird = GetBirdsEyeControl()) IgnoreDOLVError([&] { bird->SetLayerState(layers, count, flags); });
}

void CNyxView::OnUpdateViewLayers(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  // The terms are ordered so that the control and its window are known to exist before the engine
  // is asked, and a busy control is not asked for its layers at all.
  bool on = IsCommandAllowed(ui->m_nID) && m_fileInfo.nType == PAN_KIND_VECTOR && !IsPdfViewerMode() && control &&
            control->GetSafeHwnd() && !IsControlBusy();
  if (on) IgnoreDOLVError([&] { on = control->GetLayerState(nullptr, 0, 0) > 0; });
  ui->Enable(on);
}

void CNyxView::OnViewLayers() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewLayers, ID_VIEW_LAYERS)) return;
  // Electronic 2D designs have their own layer command, which takes over completely.
  if (IsEcad2DView()) {
    OnEcadLayers();
    return;
  }
  CLayerDlg dlg(control, DialogParent(this));
  if (dlg.DoModal() != IDOK || dlg.m_nCount <= 0) return;
  IgnoreDOLVError([&] { SetLayerStates(dlg.m_layers.data(), dlg.m_nCount, -1); });
}

void CNyxView::OnUpdateViewBlocks(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && m_fileInfo.nType == PAN_KIND_VECTOR && !IsPdfViewerMode() && control &&
            control->GetSafeHwnd();
  if (on) IgnoreDOLVError([&] { on = control->GetBlockNames(nullptr, 0) > 0; });
  ui->Enable(on);
}

void CNyxView::OnViewBlocks() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewBlocks, ID_VIEW_BLOCKS)) return;
  CBlocksDlg dlg(control, DialogParent(this));
  if (dlg.DoModal() != IDOK) return;
  IgnoreDOLVError([&] {
    // This return leaves only the lambda. The bird's eye below is still set to the chosen block,
    // even when the main control already showed it.
    if (dlg.m_nBlock == control->GetBlock()) return;
    control->SetBlock(dlg.m_nBlock);
    if (!(m_fileInfo.dwHints & 0x1180000)) control->Regen(24);
  });
  if (CDOLVControl* bird = GetBirdsEyeControl())
    IgnoreDOLVError([&] {
      bird->SetBlock(dlg.m_nBlock);
      // The mask is narrower than the one for the main control. With hint 0x1000000 alone the main
      // control does not regenerate here but the bird's eye does.
      if (!(m_fileInfo.dwHints & 0x180000)) bird->Regen(24);
    });
}

void CNyxView::OnUpdateViewXRefs(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && m_fileInfo.nType == PAN_KIND_VECTOR && !IsPdfViewerMode() && control &&
            control->GetSafeHwnd() && !IsControlBusy();
  if (on) IgnoreDOLVError([&] { on = control->GetXRefState(nullptr, 0) > 0; });
  ui->Enable(on);
}

void CNyxView::OnViewXRefs() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewXRefs, ID_VIEW_XREFS)) return;
  CXRefDlg dlg(control, DialogParent(this));
  if (dlg.DoModal() != IDOK || dlg.m_nCount <= 0) return;
  // The two controls are set in separate guarded calls, so a failure in the main control does not
  // keep the states from the bird's eye.
  IgnoreDOLVError([&] { control->SetXRefState(dlg.m_xrefs.data(), dlg.m_nCount); });
  if (CDOLVControl* bird = GetBirdsEyeControl())
    IgnoreDOLVError([&] { bird->SetXRefState(dlg.m_xrefs.data(), dlg.m_nCount); });
}

// ---- Viewpoint and fit on load ----------------------------------------------

void CNyxView::GetKeptViewpoint(double& x, double& y, double& z) {
  // The direction is shared by all views of the program run and starts at (0, 0, 1), so a view can
  // read what was chosen in another.
  x = g_viewpoint[0];
  y = g_viewpoint[1];
  z = g_viewpoint[2];
}

void CNyxView::OnUpdateViewViewpoint(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_fileInfo.nType == PAN_KIND_VECTOR && !IsPdfViewerMode() &&
             (m_fileInfo.dwHints & kHintViewpoint));
}

void CNyxView::OnViewViewpoint() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewViewpoint, ID_VIEW_VIEWPOINT)) return;
  CVPointDlg dlg(g_viewpoint[0], g_viewpoint[1], g_viewpoint[2], DialogParent(this));
  if (dlg.DoModal() != IDOK) return;
  // The direction is kept before it is applied, so the dialog offers it again next time even if
  // the engine refuses it now.
  g_viewpoint[0] = dlg.m_x;
  g_viewpoint[1] = dlg.m_y;
  g_viewpoint[2] = dlg.m_z;
  IgnoreDOLVError([&] { SetViewpoint(dlg.m_x, dlg.m_y, dlg.m_z); });
}

// The calls to the main control are not guarded, so the caller has to catch engine errors, as
// OnViewViewpoint does. After such an error the bird's eye keeps its old direction.
void CNyxView::SetViewpoint(double x, double y, double z) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || !(m_fileInfo.dwHints & kHintViewpoint)) return;
  PAN_VIEW view;
  // Only the matrix is filled in below, so the rest of the record has to be zero and not whatever
  // was on the stack.
  std::memset(&view, 0, sizeof view);
  create_vmatrix(x, y, z, view.Matrix);
  control->SetView(-2, &view);
  control->Regen(24);
  if (CDOLVControl* bird = GetBirdsEyeControl()) {
    IgnoreDOLVError([&] {
      bird->SetView(-2, &view);
      bird->Regen(24);
    });
    GetBirdsEye()->ShowWholePage();
  }
}

BOOL CNyxView::IsVectorFitWanted(CDOLVControl* control, const PAN_CtlFileInfo& info) {
  if (!control || !control->GetSafeHwnd()) return FALSE;
  int fit = ProfileInt("VECTORFIT", -1);
  // A stored 1 asks for the fit and -1, nothing stored, leaves it to the file's hint. Any other
  // value declines it, subject to the test below.
  BOOL wanted = fit == 1 || (fit == -1 && (info.dwHints & kHintFitOnLoad));
  tagPAN_Rect page{}, view{};
  IgnoreDOLVError([&] {
    control->GetPageSize(page, 0);
    control->GetViewExtents(view);
    // If page and view do not overlap, nothing of the drawing would be visible, so the fit is made
    // even against the stored setting. A page from x 0 to 100 and a view from 200 to 300 is such a
    // case; edges that just touch count as overlapping.
    if (page.max.x < view.min.x || page.min.x > view.max.x || page.max.y < view.min.y || page.min.y > view.max.y)
      wanted = TRUE;
  });
  return wanted;
}

void CNyxView::FitVectorIfWanted() {
  // 3D views and the PDF viewer are left alone; the fit is for 2D vector drawings.
  if (m_fileInfo.nType != PAN_KIND_VECTOR || IsPdfViewerMode() || Is3DView()) return;
  if (IsVectorFitWanted(GetViewControl(), m_fileInfo)) Zoom(3, 1.0);
}

// ---- Content navigation -------------------------------------------------------

void CNyxView::OnUpdateViewContent(CCmdUI* ui) {
  // Without a document-management library that offers content navigation the
  // item leaves its menu, with the separator before it when it was the last.
  if (CMenu* menu = ui->m_pMenu) {
    UINT index = ui->m_nIndex;
    int count = menu->GetMenuItemCount();
    // The position is used only if the item there still has this command's id, so a menu changed
    // in the meantime does not lose another item.
    if ((int)index < count && menu->GetMenuItemID(index) == ui->m_nID) {
      menu->DeleteMenu(index, MF_BYPOSITION);
      // The count was taken before the deletion, so the last item has index count - 1. Of five
      // items, index 4 was the last, and index 3 is then looked at.
      bool wasLast = (int)index == count - 1;
      // A separator has the id 0. The test for index > 0 comes first because the unsigned index
      // would otherwise wrap around.
      if (wasLast && index > 0 && menu->GetMenuItemID(index - 1) == 0) menu->DeleteMenu(index - 1, MF_BYPOSITION);
    }
  }
  ui->Enable(FALSE);
}

// ---- Named views ----------------------------------------------------------------

void CNyxView::OnUpdateViewViews(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && m_fileInfo.nType == PAN_KIND_VECTOR && !IsPdfViewerMode() && control &&
            control->GetSafeHwnd();
  // A call without a buffer returns just the number of named views, which is enough to enable the
  // command.
  if (on) IgnoreDOLVError([&] { on = control->GetViewNames(nullptr, 0) > 0; });
  ui->Enable(on);
}

void CNyxView::OnViewViews() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateViewViews, ID_VIEW_VIEWS)) return;
  CViewsDlg dlg(control, DialogParent(this));
  if (dlg.DoModal() != IDOK) return;
  // The dialog supplies both the index and the record, so SetNamedView can also restore the
  // extents stored with the view and bring the bird's eye along.
  SetNamedView(dlg.m_nView, &dlg.m_view);
}
