// The compare view's commands: zoom, rotation and flip, pages, the
// difference switches, image settings, tile mode, drawing information and
// the measuring helpers, each behind its own enable rule (the dialog commands
// are in ComViewDialogs.cpp).
#include <ComView.h>
#include <DOLVException.h>

#include <cmath>
#include <cstdlib>

namespace {

// Routes the compare view's messages and commands to their handlers and carries out the 2D ones.
// Each command is paired with an update rule where it can be disabled, and NYX_GATED runs that
// same rule again when the command arrives. Most handlers then make one call with fixed arguments,
// such as Zoom, Rotate, SetContrast or SetTileMode. Tick marks are worked out afresh from the
// view's flags, the active side or the application profile. The measuring helpers at the end turn
// client points into drawing points and compute area, length and the calibration factor.
enum : UINT {
  kZoomBox = 32109,
  kZoomFit = 32110,
  kZoomFitHorz = 32111,
  kZoomFitVert = 32112,
  kZoomFullRes = 32113,
  kZoomIn = 32114,
  kZoomOut = 32115,
  kZoomPrevious = 40030,
  kRotateCw = 32100,
  kRotateCcw = 32101,
  kFlipHorz = 32084,
  kFlipVert = 32085,
  kContrastDark = 32089,
  kContrastDarkest = 32090,
  kContrastLight = 32091,
  kContrastNormal = 32092,
  kInvert = 32093,
  kPageNext = 32095,
  kPagePrevious = 32097,
  kSyncPages = 41189,
  kTileAutomatic = 32104,
  kTileModel = 32105,
  kTilePaper = 32106,
  // This id and the next run the same handler and differ only in how OnUpdateTile ticks them.
  kTileNoViewports = 41099,
  kTileNoViewports2 = 40062,
  kInfoEntity = 32117,
  kInfoAtts = 32118,
  kInfoEnts = 32119,
  kViewAdditions = 40043,
  kViewDeletions = 40044,
  kViewUnchanged = 40045,
  kExitCompare = 32437,
  kViewpoint = 32107,
  kXRefs = 40034,
  kLayers = 32094,
  kBlocks = 32083,
  kViews = 32108,
  kOptions = 32067,
  kMailOptions = 32060,
  kMail = 32025,
  kFileProperties = 32032,
  kViewPan = 32098,
  kViewOffset = 41100,
  // The entity browser and entity visibility commands have two ids each; both ids of a pair must
  // be mapped to the same handler and update rule.
  kEcadEntityBrowser = 41301,
  kEcadEntityBrowserC = 41148,
  kEcadEntityVisibility = 41302,
  kEcadEntityVisibilityC = 41147,
  kEcadEntityProperties = 41101,
  kEcadZoomSelected = 41103,
  kEcadSelectionMode = 41102,
  kHideRest3D = 41179,
  kExpandAllChildren = 41172,
  kCollapseAllChildren = 41170,
  kToggleTrees = 41326,
  kViewpoint3D = 41020,
  kOptions3D = 41033,
  // First and last id of one inclusive range of 25 commands, all sent to OnAncestorLevel, so no
  // other command may take an id from 32409 to 32433.
  kAncestorFirst = 32409,
  kAncestorLast = 32433,
  kSnapMidEdge = 41159,
  kSnapArcCenter = 41162,
  kActiveUcsCombo = 36506,
  kAntiAlias = 32088,
  kPageNumber = 32096,
  // These four ids must stay consecutive and in this order: one range covers them all for the
  // command, while the update rules split them into 36508 to 36509 and 36510 to 36511.
  kToolbar2DZoom = 36508,
  kToolbar3DZoom = 36509,
  kToolbar2DRotate = 36510,
  kToolbar2DFlip = 36511,
};

}  // namespace

// Ranges include both ends and pass the id to the handler, which is why OnMeasureSheet, taking a
// UINT, is mapped through ranges of a single id such as 41034 to 41034. Handlers that choose by
// id, such as OnStandardView3D and OnMassPropertiesOf, compare against the same plain numbers, so
// a changed id has to be changed in both places. A command without an update entry relies on its
// handler for checks.
BEGIN_MESSAGE_MAP(CComView, CBaseComView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(1794, &CComView::OnPickPointMessage)
  ON_MESSAGE(1795, &CComView::OnTrackRectMessage)
  ON_MESSAGE(1796, &CComView::OnPickPolylineMessage)
  ON_MESSAGE(2092, &CComView::OnSearchDlgClosed)
  ON_MESSAGE(2093, &CComView::OnEcadLayerDlgClosed)
  ON_MESSAGE(2094, &CComView::OnEcadEntityDlgClosed)
  ON_MESSAGE(2097, &CComView::OnEntityPropDlgClosed)
  ON_COMMAND(kViewPan, &CComView::OnViewPan)
  ON_UPDATE_COMMAND_UI(kViewPan, &CComView::OnUpdateViewPan)
  ON_COMMAND(kViewOffset, &CComView::OnViewOffset)
  ON_COMMAND(kEcadEntityBrowser, &CComView::OnEcadEntityBrowser)
  ON_COMMAND(kEcadEntityBrowserC, &CComView::OnEcadEntityBrowser)
  ON_UPDATE_COMMAND_UI(kEcadEntityBrowser, &CComView::OnUpdateEcadEntityBrowser)
  ON_UPDATE_COMMAND_UI(kEcadEntityBrowserC, &CComView::OnUpdateEcadEntityBrowser)
  ON_COMMAND(kEcadEntityVisibility, &CComView::OnEcadEntityVisibility)
  ON_COMMAND(kEcadEntityVisibilityC, &CComView::OnEcadEntityVisibility)
  ON_UPDATE_COMMAND_UI(kEcadEntityVisibility, &CComView::OnUpdateEcadSide)
  ON_UPDATE_COMMAND_UI(kEcadEntityVisibilityC, &CComView::OnUpdateEcadSide)
  ON_COMMAND(kEcadEntityProperties, &CComView::OnEcadEntityProperties)
  ON_UPDATE_COMMAND_UI(kEcadEntityProperties, &CComView::OnUpdateEcadEntityProperties)
  ON_COMMAND(kEcadZoomSelected, &CComView::OnEcadZoomSelected)
  ON_UPDATE_COMMAND_UI(kEcadZoomSelected, &CComView::OnUpdateEcadZoomSelected)
  ON_COMMAND(kEcadSelectionMode, &CComView::OnEcadSelectionMode)
  ON_UPDATE_COMMAND_UI(kEcadSelectionMode, &CComView::OnUpdateEcadSelectionMode)
  ON_WM_QUERYNEWPALETTE()
  ON_MESSAGE(1906, &CComView::OnNodeCompareClosed)
  ON_MESSAGE(1895, &CComView::OnReCenterDlgClosed)
  ON_MESSAGE(1897, &CComView::OnMeasureSheetClosed)
  ON_MESSAGE(1900, &CComView::OnUcsDlgClosed)
  ON_MESSAGE(1905, &CComView::OnEntityPropSheetClosed)
  ON_COMMAND(kZoomBox, &CComView::OnZoomBox)
  ON_UPDATE_COMMAND_UI(kZoomBox, &CComView::OnUpdateZoomBox)
  ON_COMMAND(41072, &CComView::OnMenuZoomBox)
  ON_UPDATE_COMMAND_UI(41072, &CComView::OnUpdateMenuZoomBox)
  ON_COMMAND(41004, &CComView::OnRotate3D)
  ON_UPDATE_COMMAND_UI(41004, &CComView::OnUpdateRotate3D)
  ON_COMMAND(41003, &CComView::OnZoomInOut3D)
  ON_UPDATE_COMMAND_UI(41003, &CComView::OnUpdateZoomInOut3D)
  ON_COMMAND(41041, &CComView::OnSelect3D)
  ON_UPDATE_COMMAND_UI(41041, &CComView::OnUpdateSelect3D)
  ON_COMMAND(41005, &CComView::OnZoomSelected3D)
  ON_UPDATE_COMMAND_UI(41005, &CComView::OnUpdateZoomSelected3D)
  ON_COMMAND(41023, &CComView::OnRecenter3D)
  ON_UPDATE_COMMAND_UI(41023, &CComView::OnUpdate3D)
  ON_COMMAND(41141, &CComView::OnRecenterSelected3D)
  ON_UPDATE_COMMAND_UI(41141, &CComView::OnUpdateRecenterSelected3D)
  ON_COMMAND(41142, &CComView::OnRecenterDialog)
  ON_COMMAND_RANGE(41013, 41019, &CComView::OnStandardView3D)
  ON_UPDATE_COMMAND_UI_RANGE(41013, 41019, &CComView::OnUpdate3D)
  ON_COMMAND(41059, &CComView::OnShowSelection)
  ON_UPDATE_COMMAND_UI(41059, &CComView::OnUpdateShowSelection)
  ON_COMMAND(41060, &CComView::OnHideSelection)
  ON_UPDATE_COMMAND_UI(41060, &CComView::OnUpdateHideSelection)
  ON_COMMAND(41027, &CComView::OnMassProperties3D)
  ON_UPDATE_COMMAND_UI(41027, &CComView::OnUpdate3D)
  ON_COMMAND_RANGE(41176, 41178, &CComView::OnMassPropertiesOf)
  ON_UPDATE_COMMAND_UI_RANGE(41176, 41178, &CComView::OnUpdate3D)
  ON_COMMAND_RANGE(63316, 63316, &CComView::OnMeasureSheet)
  ON_COMMAND_RANGE(41034, 41034, &CComView::OnMeasureSheet)
  ON_COMMAND_RANGE(41039, 41039, &CComView::OnMeasureSheet)
  ON_COMMAND_RANGE(41040, 41040, &CComView::OnMeasureSheet)
  ON_UPDATE_COMMAND_UI(63316, &CComView::OnUpdateMeasureSheet)
  ON_UPDATE_COMMAND_UI(41034, &CComView::OnUpdateMeasureSheet)
  ON_UPDATE_COMMAND_UI(41039, &CComView::OnUpdateMeasureSheet)
  ON_UPDATE_COMMAND_UI(41040, &CComView::OnUpdateMeasureSheet)
  ON_COMMAND(41022, &CComView::OnToggleModelTree)
  ON_UPDATE_COMMAND_UI(41022, &CComView::OnUpdateToggleModelTree)
  ON_COMMAND(41143, &CComView::OnCoordSystem)
  ON_UPDATE_COMMAND_UI(41143, &CComView::OnUpdateCoordSystem)
  ON_COMMAND(32033, &CComView::OnCompareSetsCommand)
  ON_UPDATE_COMMAND_UI(32033, &CComView::OnUpdateCompareSets)
  ON_COMMAND(32034, &CComView::OnCompareSetsCommand)
  ON_UPDATE_COMMAND_UI(32034, &CComView::OnUpdateCompareFile)
  ON_COMMAND(kZoomFit, &CComView::OnZoomFit)
  ON_COMMAND(kZoomFitHorz, &CComView::OnZoomFitHorz)
  ON_COMMAND(kZoomFitVert, &CComView::OnZoomFitVert)
  ON_COMMAND(kZoomFullRes, &CComView::OnZoomFullRes)
  ON_COMMAND(kZoomIn, &CComView::OnZoomIn)
  ON_COMMAND(kZoomOut, &CComView::OnZoomOut)
  ON_UPDATE_COMMAND_UI(kZoomFit, &CComView::OnUpdateLoaded)
  ON_UPDATE_COMMAND_UI(kZoomFitHorz, &CComView::OnUpdateLoaded)
  ON_UPDATE_COMMAND_UI(kZoomFitVert, &CComView::OnUpdateLoaded)
  ON_UPDATE_COMMAND_UI(kZoomFullRes, &CComView::OnUpdateLoaded)
  ON_UPDATE_COMMAND_UI(kZoomIn, &CComView::OnUpdateLoaded)
  ON_UPDATE_COMMAND_UI(kZoomOut, &CComView::OnUpdateLoaded)
  ON_COMMAND(kZoomPrevious, &CComView::OnZoomPrevious)
  ON_UPDATE_COMMAND_UI(kZoomPrevious, &CComView::OnUpdateZoomPrevious)
  ON_COMMAND(kRotateCw, &CComView::OnRotateCw)
  ON_COMMAND(kRotateCcw, &CComView::OnRotateCcw)
  ON_COMMAND(kFlipHorz, &CComView::OnFlipHorz)
  ON_COMMAND(kFlipVert, &CComView::OnFlipVert)
  ON_UPDATE_COMMAND_UI(kRotateCw, &CComView::OnUpdateHasFile)
  ON_UPDATE_COMMAND_UI(kRotateCcw, &CComView::OnUpdateHasFile)
  ON_UPDATE_COMMAND_UI(kFlipHorz, &CComView::OnUpdateHasFile)
  ON_UPDATE_COMMAND_UI(kFlipVert, &CComView::OnUpdateHasFile)
  ON_COMMAND(kPageNext, &CComView::OnPageNext)
  ON_UPDATE_COMMAND_UI(kPageNext, &CComView::OnUpdatePageNext)
  ON_COMMAND(kPagePrevious, &CComView::OnPagePrevious)
  ON_UPDATE_COMMAND_UI(kPagePrevious, &CComView::OnUpdatePagePrevious)
  ON_COMMAND(kSyncPages, &CComView::OnSynchronizePages)
  ON_UPDATE_COMMAND_UI(kSyncPages, &CComView::OnUpdateSynchronizePages)
  ON_COMMAND(kViewAdditions, &CComView::OnViewAdditions)
  ON_COMMAND(kViewDeletions, &CComView::OnViewDeletions)
  ON_COMMAND(kViewUnchanged, &CComView::OnViewUnchanged)
  ON_UPDATE_COMMAND_UI(kViewAdditions, &CComView::OnUpdateViewAdditions)
  ON_UPDATE_COMMAND_UI(kViewDeletions, &CComView::OnUpdateViewDeletions)
  ON_UPDATE_COMMAND_UI(kViewUnchanged, &CComView::OnUpdateViewUnchanged)
  ON_COMMAND(kInvert, &CComView::OnInvert)
  ON_UPDATE_COMMAND_UI(kInvert, &CComView::OnUpdateInvert)
  ON_COMMAND(kContrastDark, &CComView::OnContrastDark)
  ON_COMMAND(kContrastDarkest, &CComView::OnContrastDarkest)
  ON_COMMAND(kContrastLight, &CComView::OnContrastLight)
  ON_COMMAND(kContrastNormal, &CComView::OnContrastNormal)
  ON_UPDATE_COMMAND_UI(kContrastDark, &CComView::OnUpdateImage)
  ON_UPDATE_COMMAND_UI(kContrastDarkest, &CComView::OnUpdateImage)
  ON_UPDATE_COMMAND_UI(kContrastLight, &CComView::OnUpdateImage)
  ON_UPDATE_COMMAND_UI(kContrastNormal, &CComView::OnUpdateImage)
  ON_COMMAND(kTileAutomatic, &CComView::OnTileAutomatic)
  ON_COMMAND(kTileModel, &CComView::OnTileModel)
  ON_COMMAND(kTilePaper, &CComView::OnTilePaper)
  ON_COMMAND(kTileNoViewports, &CComView::OnTileNoViewports)
  ON_COMMAND(kTileNoViewports2, &CComView::OnTileNoViewports)
  ON_UPDATE_COMMAND_UI(kTileAutomatic, &CComView::OnUpdateTile)
  ON_UPDATE_COMMAND_UI(kTileModel, &CComView::OnUpdateTile)
  ON_UPDATE_COMMAND_UI(kTilePaper, &CComView::OnUpdateTile)
  ON_UPDATE_COMMAND_UI(kTileNoViewports, &CComView::OnUpdateTile)
  ON_UPDATE_COMMAND_UI(kTileNoViewports2, &CComView::OnUpdateTile)
  ON_COMMAND(kInfoEntity, &CComView::OnDrawingInfoEntity)
  ON_COMMAND(kInfoAtts, &CComView::OnDrawingInfoAtts)
  ON_COMMAND(kInfoEnts, &CComView::OnDrawingInfoEnts)
  ON_UPDATE_COMMAND_UI(kInfoEntity, &CComView::OnUpdateDrawingInfo)
  ON_UPDATE_COMMAND_UI(kInfoAtts, &CComView::OnUpdateDrawingInfo)
  ON_UPDATE_COMMAND_UI(kInfoEnts, &CComView::OnUpdateDrawingInfo)
  ON_COMMAND(kExitCompare, &CComView::OnExitCompare)
  ON_COMMAND(ID_FILE_PRINT, &CComView::OnFilePrint)
  ON_COMMAND_RANGE(63317, 63320, &CComView::OnMeasure)
  ON_UPDATE_COMMAND_UI_RANGE(63317, 63320, &CComView::OnUpdateMeasure)
  ON_COMMAND(kViewpoint, &CComView::OnViewpoint)
  ON_UPDATE_COMMAND_UI(kViewpoint, &CComView::OnUpdateViewpoint)
  ON_COMMAND(kXRefs, &CComView::OnXRefs)
  ON_UPDATE_COMMAND_UI(kXRefs, &CComView::OnUpdateXRefs)
  ON_COMMAND(kLayers, &CComView::OnLayers)
  ON_UPDATE_COMMAND_UI(kLayers, &CComView::OnUpdateLayers)
  ON_COMMAND(kBlocks, &CComView::OnBlocks)
  ON_UPDATE_COMMAND_UI(kBlocks, &CComView::OnUpdateBlocks)
  ON_COMMAND(kViews, &CComView::OnViews)
  ON_UPDATE_COMMAND_UI(kViews, &CComView::OnUpdateViews)
  ON_COMMAND(kOptions, &CComView::OnOptions)
  ON_COMMAND(kMailOptions, &CComView::OnMailOptions)
  ON_COMMAND(kMail, &CComView::OnMail)
  ON_UPDATE_COMMAND_UI(kMail, &CComView::OnUpdateMail)
  ON_COMMAND(kFileProperties, &CComView::OnFileProperties)
  ON_UPDATE_COMMAND_UI(kFileProperties, &CComView::OnUpdateFileProperties)
  ON_MESSAGE(1800, &CComView::OnSetStatusText)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, &CComView::OnUpdateFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CComView::OnFilePrintPreview)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, &CComView::OnUpdateFilePrint)
  ON_COMMAND(kHideRest3D, &CComView::OnHideRest3D)
  ON_COMMAND(kExpandAllChildren, &CComView::OnExpandAllChildren)
  ON_UPDATE_COMMAND_UI(kExpandAllChildren, &CComView::OnUpdate3D)
  ON_COMMAND(kCollapseAllChildren, &CComView::OnCollapseAllChildren)
  ON_UPDATE_COMMAND_UI(kCollapseAllChildren, &CComView::OnUpdate3D)
  ON_COMMAND(kToggleTrees, &CComView::OnToggleTrees)
  ON_UPDATE_COMMAND_UI(kToggleTrees, &CComView::OnUpdateToggleTrees)
  ON_COMMAND(kViewpoint3D, &CComView::OnViewpoint3D)
  ON_UPDATE_COMMAND_UI(kViewpoint3D, &CComView::OnUpdate3D)
  ON_COMMAND(kOptions3D, &CComView::OnOptions3D)
  ON_UPDATE_COMMAND_UI(kOptions3D, &CComView::OnUpdate3D)
  ON_COMMAND_RANGE(kAncestorFirst, kAncestorLast, &CComView::OnAncestorLevel)
  ON_UPDATE_COMMAND_UI_RANGE(kAncestorFirst, kAncestorLast, &CComView::OnUpdate3D)
  ON_COMMAND(kSnapMidEdge, &CComView::OnSnapMidEdge)
  ON_UPDATE_COMMAND_UI(kSnapMidEdge, &CComView::OnUpdate3D)
  ON_COMMAND(kSnapArcCenter, &CComView::OnSnapArcCenter)
  ON_UPDATE_COMMAND_UI(kSnapArcCenter, &CComView::OnUpdateSnapArcCenter)
  ON_COMMAND(kActiveUcsCombo, &CComView::OnActiveUcsCombo)
  ON_UPDATE_COMMAND_UI(kActiveUcsCombo, &CComView::OnUpdate3D)
  ON_COMMAND(kAntiAlias, &CComView::OnAntiAlias)
  ON_UPDATE_COMMAND_UI(kAntiAlias, &CComView::OnUpdateAntiAlias)
  ON_COMMAND(kPageNumber, &CComView::OnPageNumber)
  ON_UPDATE_COMMAND_UI(kPageNumber, &CComView::OnUpdatePageNumber)
  ON_COMMAND_RANGE(kToolbar2DZoom, kToolbar2DFlip, &CComView::OnToolbarMenuButtons)
  ON_UPDATE_COMMAND_UI_RANGE(kToolbar2DZoom, kToolbar3DZoom, &CComView::OnUpdateLoaded)
  ON_UPDATE_COMMAND_UI_RANGE(kToolbar2DRotate, kToolbar2DFlip, &CComView::OnUpdateHasFile)
END_MESSAGE_MAP()

BOOL CComView::IsCommandEnabled(void (CComView::*update)(CCmdUI*)) {
  // Runs the update rule against a stand-alone object and reads back what it passed to Enable. No
  // command is attached, so m_nID is 0 here, and a rule used this way must not let Enable depend
  // on the id.
  CDummyCmdUI ui;
  (this->*update)(&ui);
  return ui.m_bResult;
}

// ---- zoom ---------------------------------------------------------------------------------

void CComView::OnUpdateLoaded(CCmdUI* ui) { ui->Enable(IsActiveSideLoaded()); }

// Returns from the function that uses it, so it fits only void members of CComView. The caller's
// semicolon completes the return; because it opens with a bare if, it should stand as a statement
// of its own and not before an else.
#define NYX_GATED(update) \
  if (!IsCommandEnabled(&CComView::update)) return

void CComView::OnZoomFit() {
  NYX_GATED(OnUpdateLoaded);
  // The first argument picks the kind of zoom: 3, 1, 2 and 4 are the fixed fits and take 1.0,
  // while 0 applies the factor given.
  Zoom(3, 1.0);
}
void CComView::OnZoomFitHorz() {
  NYX_GATED(OnUpdateLoaded);
  Zoom(1, 1.0);
}
void CComView::OnZoomFitVert() {
  NYX_GATED(OnUpdateLoaded);
  Zoom(2, 1.0);
}
void CComView::OnZoomFullRes() {
  NYX_GATED(OnUpdateLoaded);
  Zoom(4, 1.0);
}
void CComView::OnZoomIn() {
  NYX_GATED(OnUpdateLoaded);
  // Two thirds is the inverse of the 1.5 in OnZoomOut, so one step in and one step out multiply to
  // 1 and cancel apart from rounding.
  Zoom(0, 0.6666666666666666);
}
void CComView::OnZoomOut() {
  NYX_GATED(OnUpdateLoaded);
  Zoom(0, 1.5);
}

void CComView::OnUpdateZoomPrevious(CCmdUI* ui) {
  // With comparable files the history of the first control decides for the view; otherwise it is
  // the active side's own. A null control disables the command.
  CComControl* c = AreComparableFiles() ? GetFirstControl() : m_pActiveSide;
  ui->Enable(IsActiveSideLoaded() && c && c->CanGoBack());
}

void CComView::OnZoomPrevious() {
  NYX_GATED(OnUpdateZoomPrevious);
  ViewPrevious();
}

// ---- rotation and flip ----------------------------------------------------------------------

void CComView::OnUpdateHasFile(CCmdUI* ui) { ui->Enable(HasActiveFile()); }

// The current flip goes into the angle as well as the current rotation. m_pActiveSide is used
// without a null test of its own, so this and the three commands below depend on HasActiveFile()
// being false when there is no active side.
void CComView::OnRotateCw() {
  NYX_GATED(OnUpdateHasFile);
  Rotate(RotateCommandAngle(m_pActiveSide->GetRotation(), m_pActiveSide->GetFlip(), TRUE), 0);
}

void CComView::OnRotateCcw() {
  NYX_GATED(OnUpdateHasFile);
  Rotate(RotateCommandAngle(m_pActiveSide->GetRotation(), m_pActiveSide->GetFlip(), FALSE), 0);
}

void CComView::OnFlipHorz() {
  NYX_GATED(OnUpdateHasFile);
  // The new state is derived from the present flip, so a flip in one direction takes account of
  // one already made in the other.
  Flip(FlipCommandState(m_pActiveSide->GetFlip(), TRUE), 0);
}

void CComView::OnFlipVert() {
  NYX_GATED(OnUpdateHasFile);
  Flip(FlipCommandState(m_pActiveSide->GetFlip(), FALSE), 0);
}

// ---- pages ------------------------------------------------------------------------------------

void CComView::OnUpdatePageNext(CCmdUI* ui) { ui->Enable(HasSeveralPages() && GetCurrentPage() < GetPageCount()); }
// Page numbers start at 1. With three pages, Previous is enabled on pages 2 and 3 and Next on
// pages 1 and 2, so neither steps past an end.
void CComView::OnUpdatePagePrevious(CCmdUI* ui) { ui->Enable(HasSeveralPages() && GetCurrentPage() > 1); }

void CComView::OnPageNext() {
  NYX_GATED(OnUpdatePageNext);
  // The first argument is a step relative to the current page, 1 here and -1 in OnPagePrevious.
  // SwitchSide follows the page change in both.
  GoToPage(1, 0, TRUE, TRUE);
  SwitchSide();
}

void CComView::OnPagePrevious() {
  NYX_GATED(OnUpdatePagePrevious);
  GoToPage(-1, 0, TRUE, TRUE);
  SwitchSide();
}

void CComView::OnUpdateSynchronizePages(CCmdUI* ui) {
  ui->Enable(MatchPageCounts());
  ui->SetCheck(m_nPropagatePage ? 1 : 0);
}

void CComView::OnSynchronizePages() {
  NYX_GATED(OnUpdateSynchronizePages);
  // The old state is kept because only switching on has more to do: the side is switched and the
  // page fitted again with zoom kind 3. Switching off leaves the view as it stands.
  BOOL wasOff = !m_nPropagatePage;
  m_nPropagatePage = wasOff ? 1 : 0;
  if (wasOff) {
    SwitchSide();
    Zoom(3, 1.0);
  }
}

// ---- difference switches ----------------------------------------------------------------------

void CComView::ToggleDifference(int& flag, LPCSTR key) {
  // The flag is a reference to one of the view's m_nView members, so the change is made in place.
  // Without a result control the function leaves before the flag or the stored setting changes,
  // which keeps the two in step.
  CComControl* result = GetResultControl();
  if (!result) return;
  // Any value other than 0 becomes 0, so the flag is afterwards exactly 0 or 1, which the update
  // rules hand straight to SetCheck; MFC would show a 2 as indeterminate.
  flag = flag ? 0 : 1;
  if (result->GetSafeHwnd()) {
    // Invalidating without erasing the background and then forcing the paint shows the new state
    // at once and avoids a blank flash.
    result->InvalidateRect(nullptr, FALSE);
    result->UpdateWindow();
  }
  // Stored even when the result control has no window yet, since the flag has changed by then.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Compare", key, flag);
}

void CComView::OnUpdateViewAdditions(CCmdUI* ui) {
  ui->Enable(AreComparableFiles());
  ui->SetCheck(m_nViewAdditions);
}
void CComView::OnUpdateViewDeletions(CCmdUI* ui) {
  ui->Enable(AreComparableFiles());
  ui->SetCheck(m_nViewDeletions);
}
void CComView::OnUpdateViewUnchanged(CCmdUI* ui) {
  ui->Enable(AreComparableFiles());
  ui->SetCheck(m_nViewUnchanged);
}

void CComView::OnViewAdditions() {
  NYX_GATED(OnUpdateViewAdditions);
  // The text is the name of the entry in the profile's Compare section; a different spelling would
  // write a separate entry and leave the old value behind.
  ToggleDifference(m_nViewAdditions, "ViewAdditions");
}
void CComView::OnViewDeletions() {
  NYX_GATED(OnUpdateViewDeletions);
  ToggleDifference(m_nViewDeletions, "ViewDeletions");
}
void CComView::OnViewUnchanged() {
  NYX_GATED(OnUpdateViewUnchanged);
  ToggleDifference(m_nViewUnchanged, "ViewUnchanged");
}

// ---- image settings ---------------------------------------------------------------------------

void CComView::OnUpdateImage(CCmdUI* ui) {
  ui->Enable(IsImageAdjustable());
  // Ticked: the contrast of the first 1-bit raster side is the command's.
  const int contrast = ui->m_nID == kContrastDark ? 66 : ui->m_nID == kContrastDarkest ? 100
                       : ui->m_nID == kContrastLight ? -50 : 0;
  // The tick reads the first 1-bit raster side, not the active one as the invert rule does. If
  // that side reports 66, only kContrastDark is ticked; with no such side nothing is.
  CComControl* side = GetFirstMonoRasterSide();
  int shown = 0;
  if (side) IgnoreDOLVError([&] { shown = side->GetImageEx(0); });
  // The id test is needed because an id of 0, as in a gate check, falls through to contrast 0
  // above and would otherwise count as the normal setting.
  ui->SetCheck(side && ui->m_nID != 0 && shown == contrast ? 1 : 0);
}

void CComView::OnUpdateInvert(CCmdUI* ui) {
  ui->Enable(IsImageAdjustable());
  // Item 2 of GetImageEx holds the inversion, while the contrast rule above reads item 0. With no
  // active side the command is simply unticked.
  ui->SetCheck(m_pActiveSide && m_pActiveSide->GetImageEx(2) ? 1 : 0);
}

void CComView::OnInvert() {
  NYX_GATED(OnUpdateInvert);
  ToggleInvert();
}
void CComView::OnContrastDark() {
  NYX_GATED(OnUpdateImage);
  // The values in these four handlers, 66, 100, -50 and 0, must equal those in OnUpdateImage, or a
  // chosen contrast would never be ticked.
  SetContrast(66);
}
void CComView::OnContrastDarkest() {
  NYX_GATED(OnUpdateImage);
  SetContrast(100);
}
void CComView::OnContrastLight() {
  NYX_GATED(OnUpdateImage);
  SetContrast(-50);
}
void CComView::OnContrastNormal() {
  NYX_GATED(OnUpdateImage);
  SetContrast(0);
}

// ---- tile mode ----------------------------------------------------------------------------------

// Ticked: the stored tile mode while viewports are shown, or the
// no-viewports state.
void CComView::OnUpdateTile(CCmdUI* ui) {
  const BOOL tile = IsActiveVector();
  ui->Enable(tile);
  CWinApp* app = AfxGetApp();
  // GetProfileInt returns an unsigned value, so the default is -1 converted to UINT and then cast
  // back to int. A missing entry, like a missing application object, therefore reads as -1 and
  // ticks the automatic mode.
  const int mode = app ? (int)app->GetProfileInt("Options", "TILEMODE", UINT(-1)) : -1;
  BOOL check = FALSE;
  // Hiding viewports overrides the stored mode: while m_nNoViewports is set, none of the first
  // three commands is ticked. An id of 0 from a gate check matches no case and leaves check FALSE.
  switch (ui->m_nID) {
    case kTileAutomatic: check = tile && !m_nNoViewports && mode == -1; break;
    case kTileModel: check = tile && !m_nNoViewports && mode == 1; break;
    case kTilePaper: check = tile && !m_nNoViewports && mode == 0; break;
    case kTileNoViewports2: check = tile && m_nNoViewports; break;
    // Unlike kTileNoViewports2, this id shows the flag alone, whether or not the active side is a
    // vector file.
    case kTileNoViewports: check = m_nNoViewports != 0; break;
  }
  ui->SetCheck(check ? 1 : 0);
}

void CComView::OnTileAutomatic() {
  NYX_GATED(OnUpdateTile);
  // -1, 1 and 0 are the same numbers that OnUpdateTile compares with the stored TILEMODE.
  SetTileMode(-1);
}
void CComView::OnTileModel() {
  NYX_GATED(OnUpdateTile);
  SetTileMode(1);
}
void CComView::OnTilePaper() {
  NYX_GATED(OnUpdateTile);
  SetTileMode(0);
}
void CComView::OnTileNoViewports() {
  NYX_GATED(OnUpdateTile);
  // 2 has no counterpart among the stored modes that OnUpdateTile looks for; that state is ticked
  // from m_nNoViewports.
  SetTileMode(2);
}

// ---- drawing information -----------------------------------------------------------------------

void CComView::OnUpdateDrawingInfo(CCmdUI* ui) {
  // The order matters: IsSide comes first so that the file information is read only through a
  // pointer it has accepted. The file must then be of type 2 and have the lowest bit of dwHints
  // set; hints of 3 pass, 2 do not.
  ui->Enable(IsSide(m_pActiveSide) && m_pActiveSide->FileInfo().nType == 2 && (m_pActiveSide->FileInfo().dwHints & 0x1));
}

void CComView::OnDrawingInfoEntity() {
  NYX_GATED(OnUpdateDrawingInfo);
  // Library and function are named by text, so a misspelling compiles and shows up only when the
  // command runs. The same holds for the two commands below.
  RunToolFunction("entinfo.dll", "GET_ENTITY_INFO", 0, 0);
}
void CComView::OnDrawingInfoAtts() {
  NYX_GATED(OnUpdateDrawingInfo);
  RunToolFunction("blockattr.dll", "GET_BLOCK_ATTRIBUTE", 0, 0);
}
void CComView::OnDrawingInfoEnts() {
  NYX_GATED(OnUpdateDrawingInfo);
  RunToolFunction("entlister.dll", "LIST_ENTITIES", 0, 0);
}

// The close is posted, not sent, so this handler has returned before it is processed; a sent one
// could destroy the view while its own member function is still running.
void CComView::OnExitCompare() { PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0); }

// ---- measuring ------------------------------------------------------------------------------------

double CComView::GetMeasureFactor(CComControl* side) {
  // Without a side the factor is neutral, so a caller can multiply by the result in every case.
  if (!side) return 1.0;
  const PAN_CtlFileInfo& f = side->FileInfo();
  double factor = 1.0;
  if (CWinApp* app = AfxGetApp()) {
    // The calibration is looked up by the file's szDesc, so files with the same szDesc share one
    // factor.
    CString text = app->GetProfileString("Calibrate", f.szDesc, "");
    if (!text.IsEmpty()) factor = std::atof(text);
  }
  // atof gives 0 for text that is not a number, and this line turns that, negative values and
  // anything below 0.001 back into 1.0.
  if (factor < 0.001) factor = 1.0;
  // The insertion scale is divided out, using x only; a scale of 0.001 or less is ignored, which
  // also prevents division by zero. A stored 2.5 with a scale of 2 gives 1.25.
  if (f.Insert.Scale.x > 0.001) factor /= f.Insert.Scale.x;
  return factor;
}

// The result has one point for each input point, in the same order, or none when the side is null.
// PolygonArea and PolylineLength take points in this form.
std::vector<tagPAN_Point> CComView::ClientToDrawing(CComControl* side, const std::vector<POINT>& points) {
  std::vector<tagPAN_Point> out;
  if (!side) return out;
  for (POINT p : points) {
    tagPAN_Point d{double(p.x), double(p.y), 0};
    // Converts the point in place, from client pixels to the drawing's coordinates.
    side->ClientToWorld(d);
    // z is cleared again after the conversion, which may have written to it, because measuring
    // here is flat.
    d.z = 0;
    out.push_back(d);
  }
  return out;
}

// Sums the cross products of neighbouring corners and halves the total. For the corners (0,0),
// (4,0), (4,3), (0,3) the terms are 0, -12, -12 and 0, giving -24 and an area of 12. z is ignored.
// The result is in squared drawing units, so a length factor has to be applied twice. In an
// outline that crosses itself, parts running in opposite directions cancel.
double PolygonArea(const std::vector<tagPAN_Point>& points) {
  double sum = 0;
  size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const tagPAN_Point& a = points[i];
    // The remainder joins the last corner to the first, so the caller need not repeat the starting
    // point; repeating it adds only a zero term. With one or two points the terms come to 0, and
    // an empty list never gets here.
    const tagPAN_Point& b = points[(i + 1) % n];
    sum += a.y * b.x - a.x * b.y;
  }
  // The sign only tells which way round the corners were given, so it is dropped.
  return std::fabs(sum / 2);
}

double PolylineLength(const std::vector<tagPAN_Point>& points) {
  double sum = 0;
  // Starts at the second point, since each step measures back to the one before; an empty list or
  // a single point gives 0. The line is not closed: (0,0), (3,4), (3,10) gives 5 + 6 = 11, without
  // the way back to the start.
  for (size_t i = 1; i < points.size(); ++i)
    sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return sum;
}
