// The control view's 3D commands and their update handlers: mouse modes,
// render modes, standard and user views, perspective, re-centring and
// transforms, section planes, the snap modes and ancestor levels of the
// measuring tools, tool dialogs, the tree panel, configurations and the 3D
// options.
#include <CfgAllDlgs.h>
#include <Clearance3D.h>
#include <Configurations3D.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <Lights3D.h>
#include <MeasureSheet3D.h>
#include <ModelTools3D.h>
#include <Props3DDialogs.h>
#include <SectionDlgBar.h>
#include <ViewDirection3D.h>
#include <ViewHelpers.h>
#include <ViewOptions.h>
#include <ViewPointDlg.h>
#include <nyxtree.h>

#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// The select caps in the next constant are this bit plus 0x02, so entering select mode also asks
// for what the rotate and spin commands switch on.
constexpr DWORD kMouseModeCaps = 0x80;
constexpr DWORD kSelectCaps = 0x82;
constexpr DWORD kPerspectiveMode = 0x1000;
constexpr UINT kOptionsTitle = 10224;

// Ids without a case yield Wireframe, so a new render command needs its own case or it silently
// acts as wireframe. The check mark and the command both go through this mapping, which keeps them
// in agreement.
Render3D RenderModeOf(UINT id) {
  switch (id) {
    case ID_VIEW3D_RENDER_SHADED: return Render3D::Shaded;
    case ID_VIEW3D_RENDER_HIDDEN: return Render3D::Hidden;
    case ID_VIEW3D_RENDER_SIL: return Render3D::Silhouette;
    case ID_VIEW3D_RENDER_WIREPOLY: return Render3D::WirePoly;
    case ID_VIEW3D_RENDER_SHADEDWIRE: return Render3D::ShadedWire;
    case ID_VIEW3D_RENDER_MATERIAL: return Render3D::Material;
    case ID_VIEW3D_RENDER_MATERIALWIRE: return Render3D::MaterialWire;
    default: return Render3D::Wireframe;
  }
}

}  // namespace

// A tool object can exist with no window or with a hidden one, so a non-null pointer does not mean
// the tool is on screen. The handle is tested before IsWindowVisible, which needs one and which
// also answers false while a parent window is hidden.
bool CNyxXView::IsToolShown(CWnd* window) {
  return window && window->GetSafeHwnd() && window->IsWindowVisible();
}

// Handlers pass this function to QueryCommandEnabled as their own precondition, On3DRecenter and
// On3DOptions among them, so tightening it blocks those commands as well as greying their items.
void CNyxXView::OnUpdate3DModel(CCmdUI* ui) { ui->Enable(Is3D()); }

// ---- mouse modes -------------------------------------------------------------------------------------

void CNyxXView::OnUpdate3DZoomInOut(CCmdUI* ui) {
  ui->Enable(Is3D());
  ui->SetCheck(IsZoomInOutMode() ? 1 : 0);
}

// The command is a toggle: out of zoom mode the left button gets action 5, and pressed again it
// goes back to 3, the rotate action.
void CNyxXView::On3DZoomInOut() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DZoomInOut)) return;
  // Taken before pan mode ends and the action changes, so the toggle decides on the mode that was
  // on when the command arrived.
  const BOOL active = IsZoomInOutMode();
  if (IsPanModeActive()) EndPanMode();
  IgnoreDOLVError([&] { c->SetLMBAction(active ? 3 : 5); });
}

void CNyxXView::OnUpdate3DRotate(CCmdUI* ui) { ui->SetCheck(IsRotateMode() ? 1 : 0); }

// Unlike zoom and spin this is no toggle: when the view already rotates, the command returns and
// leaves pan mode and the caps untouched.
void CNyxXView::On3DRotate() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DRotate) || IsRotateMode()) return;
  if (IsPanModeActive()) EndPanMode();
  IgnoreDOLVError([&] {
    c->EnableCaps(kMouseModeCaps, TRUE);
    c->SetLMBAction(3);
  });
}

void CNyxXView::OnUpdate3DSpin(CCmdUI* ui) {
  ui->Enable(Is3D());
  ui->SetCheck(IsSpinMode() ? 1 : 0);
}

// Toggles between action 6 and the rotate action 3. The caps are switched on in both directions,
// before the action is set.
void CNyxXView::On3DSpin() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DSpin)) return;
  const BOOL active = IsSpinMode();
  if (IsPanModeActive()) EndPanMode();
  IgnoreDOLVError([&] {
    c->EnableCaps(kMouseModeCaps, TRUE);
    c->SetLMBAction(active ? 3 : 6);
  });
}

void CNyxXView::OnUpdate3DSelect(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  const int kind = c ? GetFileInfo().nType : 0;
  ui->Enable(Is3DInput() && (kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR));
  // Stays 0 without an engine or when the engine throws, which leaves the item unchecked.
  WORD action = 0;
  if (c) IgnoreDOLVError([&] { action = c->GetLMBAction(); });
  ui->SetCheck(action == 1 ? 1 : 0);
}

void CNyxXView::On3DSelect() {
  CDOLVControl* c = Engine();
  if (!c || !Is3D() || !QueryCommandEnabled(&CNyxXView::OnUpdate3DSelect)) return;
  // If the read fails this stays 0, and the command goes on to switch select mode on instead of
  // leaving it.
  WORD action = 0;
  IgnoreDOLVError([&] { action = c->GetLMBAction(); });
  if (action == 1) {
    // Select again: the left button rotates.
    IgnoreDOLVError([&] {
      c->EnableCaps(kMouseModeCaps, TRUE);
      c->SetLMBAction(3);
    });
    return;
  }
  // The magnifier and pan mode end first, so that action 1 is the last one set here.
  EndMagnifier();
  if (IsPanModeActive()) EndPanMode();
  IgnoreDOLVError([&] {
    c->EnableCaps(kSelectCaps, TRUE);
    c->SetLMBAction(1);
  });
}

// Refusing while a box is already on keeps a second press from replacing the stored action that
// the release has to restore.
void CNyxXView::OnUpdate3DZoomBoxOnce(CCmdUI* ui) { ui->Enable(!IsZoomBoxMode() && Is3D()); }

void CNyxXView::On3DZoomBoxOnce() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DZoomBoxOnce)) return;
  // Read before OnZoomBox starts the box. EndZoomBoxOnRelease restores it later: a stored 4 goes
  // through OnViewPan, another value straight to SetLMBAction, so 6 brings spin back.
  WORD action = 0;
  IgnoreDOLVError([&] { action = c->GetLMBAction(); });
  // The release that ends the box gives the left button this action back.
  SetRotateOnRelease(action);
  OnZoomBox();
}

void CNyxXView::OnUpdate3DZoomSelected(CCmdUI* ui) { ui->Enable(GetSelectedNodeCount() >= 1); }

// Also run by the tools without the selection test: the page's range then.
void CNyxXView::On3DZoomSelected() { ZoomSelected3D(); }

// ---- render modes -------------------------------------------------------------------------------------

void CNyxXView::OnUpdate3DRender(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  // The check mark speaks for the selection, not for the view: one selected node without the flag
  // clears it, and so does a missing selector or an engine error.
  BOOL all = FALSE;
  if (m_p3DSelector)
    IgnoreDOLVError([&] { all = m_p3DSelector->AllSelectedHaveFlag(Render3DFlag(RenderModeOf(ui->m_nID))); });
  ui->SetCheck(all ? 1 : 0);
}

void CNyxXView::On3DRender(UINT id) {
  if (!m_p3DSelector || !QueryCommandEnabled(&CNyxXView::OnUpdate3DRender)) return;
  // Read from the profile at each command, so a changed setting takes effect at the next render
  // command. A missing key counts as 1.
  const int smooth = int(GetPrivateProfileIntA("Options", "SMOOTHSHADING", 1, SorvanoXApp().ProfileName()));
  SetRender3DOnSelection(m_p3DSelector.get(), RenderModeOf(id), smooth);
}

void CNyxXView::On3DRenderBar() {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  if (!Is3D() || !frame) return;
  // Flipped only once the frame is known. Flipping it earlier would let the flag and the toolbar
  // disagree after a command that could not show anything.
  m_bRenderBarShown = !m_bRenderBarShown;
  frame->ShowToolBarGroup(IDR_TOOLBAR_3DRENDER, m_bRenderBarShown);
}

// ---- views -----------------------------------------------------------------------------------------------

void CNyxXView::On3DStandardView(UINT id) {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DInput)) return;
  // The view is the id's offset: the first standard-view command gives 0, the next 1. The ids must
  // therefore stay contiguous and in the order Set3DStandardView expects.
  IgnoreDOLVError([&] { Set3DStandardView(c, int(id - ID_VIEW3D_STANDARD_FIRST)); });
}

void CNyxXView::On3DViewpoint() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DInput)) return;
  // The view is handed over as the dialog's parent only when it has a window of its own.
  IgnoreDOLVError([&] { Run3DViewpointDialog(c, GetSafeHwnd() ? this : nullptr); });
}

void CNyxXView::OnUpdate3DPerspective(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  ui->Enable(Is3D());
  // Zero when the view is not 3D or the engine throws, so the item is then unchecked.
  DWORD mode = 0;
  if (c && Is3D()) IgnoreDOLVError([&] { mode = c->GetMode(0); });
  ui->SetCheck(mode & kPerspectiveMode ? 1 : 0);
}

void CNyxXView::On3DPerspective() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DPerspective)) return;
  IgnoreDOLVError([&] {
    const BOOL on = Toggle3DPerspective(c);
    // Written inside the guarded block on purpose: if the toggle throws, this line is skipped and
    // the profile keeps its previous value.
    WritePrivateProfileStringA("Options", "PERSPECTIVE", on ? "1" : "0", SorvanoXApp().ProfileName());
  });
}

// ---- re-centring and transforms -----------------------------------------------------------------------------

void CNyxXView::On3DRecenter() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DModel)) return;
  IgnoreDOLVError([&] { Recenter3DView(c); });
}

void CNyxXView::OnUpdate3DRecenterSelected(CCmdUI* ui) { ui->Enable(Is3D() && GetSelectedNodeCount() > 0); }

void CNyxXView::On3DRecenterSelected() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DRecenterSelected)) return;
  IgnoreDOLVError([&] { Recenter3DViewOnSelection(c, m_p3DSelector.get()); });
}

// A part-align bar, shown or not, owns the transforms it works on.
void CNyxXView::OnUpdate3DResetTransform(CCmdUI* ui) { ui->Enable(Is3D() && !m_pPartAlignDlg); }

// ResetTransforms does not look at the part-align bar itself, so this check, shared with the
// command for all transforms, is what keeps both away from the parts the bar works on.
void CNyxXView::On3DResetTransform() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdate3DResetTransform)) ResetTransforms(FALSE);
}

void CNyxXView::On3DResetAllTransforms() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdate3DResetTransform)) ResetTransforms(TRUE);
}

// ---- section planes -------------------------------------------------------------------------------------------

void CNyxXView::OnUpdate3DSection(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  ui->SetCheck(IsToolShown(m_pSectionDlgBar) ? 1 : 0);
}

void CNyxXView::On3DSection() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdate3DSection)) CreateSectionDlgBar();
}

void CNyxXView::OnUpdate3DInvertSection(CCmdUI* ui) {
  // Code 7 asks for the inverted state, and -1 means there is no answer. While the section bar is
  // shown, -1 is put in without asking, which disables and unchecks the item.
  const int inverted = IsToolShown(m_pSectionDlgBar) ? -1 : SectionPlanes(7);
  ui->Enable(inverted != -1 && IsUserInputEnabled());
  ui->SetCheck(inverted != -1 && inverted != 0 ? 1 : 0);
}

void CNyxXView::On3DInvertSection() {
  IgnoreDOLVError([&] {
    const int inverted = SectionPlanes(7);
    // Code 1 inverts and 100 takes it back: an answer of 0 sends 1, a non-zero one sends 100. With
    // -1 nothing is sent.
    if (inverted != -1) SectionPlanes(inverted ? 100 : 1);
  });
}

void CNyxXView::OnUpdate3DEnableSection(CCmdUI* ui) {
  const int state = SectionPlanes(6);
  ui->Enable(state != -1 && IsUserInputEnabled());
  // State 2 leaves the item enabled but unchecked. Unlike its neighbours, this handler does not
  // look at whether the section bar is shown.
  ui->SetCheck(state != -1 && state != 0 && state != 2 ? 1 : 0);
}

void CNyxXView::On3DEnableSection() {
  IgnoreDOLVError([&] { SectionPlanes(SectionPlanes(6) != 0 ? 5 : 4); });
}

void CNyxXView::OnUpdate3DShowBothSides(CCmdUI* ui) {
  const int both = IsToolShown(m_pSectionDlgBar) ? -1 : SectionPlanes(8);
  ui->Enable(both != -1 && IsUserInputEnabled());
  ui->SetCheck(both == 1 ? 1 : 0);
}

void CNyxXView::On3DShowBothSides() {
  // This check also stops the command while the section bar is shown, because the update handler
  // then disables the item.
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DShowBothSides)) return;
  IgnoreDOLVError([&] {
    const int both = SectionPlanes(8);
    // The same pairing as for inverting: 0 sends 3, a non-zero answer sends 300.
    if (both != -1) SectionPlanes(both ? 300 : 3);
  });
}

void CNyxXView::OnUpdate3DEdgesOnly(CCmdUI* ui) {
  const int edges = IsToolShown(m_pSectionDlgBar) ? -1 : SectionPlanes(9);
  ui->Enable(edges != -1 && IsUserInputEnabled());
  ui->SetCheck(edges == 1 ? 1 : 0);
}

void CNyxXView::On3DEdgesOnly() {
  IgnoreDOLVError([&] {
    const int edges = SectionPlanes(9);
    // An answer of 0 sends 2 and a non-zero one sends 200, while -1 sends nothing.
    if (edges != -1) SectionPlanes(edges ? 200 : 2);
  });
}

// ---- measuring tools and tool dialogs ---------------------------------------------------------------------------

void CNyxXView::OnUpdate3DMassProps(CCmdUI* ui) {
  ui->Enable(Is3D());
  ui->SetCheck(IsToolShown(m_p3DEntityPropSheet) ? 1 : 0);
}

void CNyxXView::On3DMassProps() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DMassProps)) return;
  // A sheet already on screen is left alone. A hidden or missing one goes through Create, and is
  // shown only if that succeeds.
  if (IsToolShown(m_p3DEntityPropSheet)) return;
  if (Create3DEntityPropertySheet(-1)) Show3DEntityPropertySheet(SW_SHOW);
}

// Without a snap running the item stays as it is.
void CNyxXView::OnUpdate3DArcCentre(CCmdUI* ui) {
  if (m_pActiveSnap) ui->Enable(Is3D());
}

void CNyxXView::On3DArcCentre() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DArcCentre)) return;
  // The snap mode belongs to the measurement sheet, so without a sheet the command does nothing.
  if (C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet()) sheet->SetSnapMode(1);
}

void CNyxXView::On3DMidEdge() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DModel)) return;
  if (C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet()) sheet->SetSnapMode(2);
}

void CNyxXView::On3DAncestorLevel(UINT id) {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DInput)) return;
  // The level counts from the mid-edge id: the command right after it gives level 1, the one after
  // that 2. ShowModelContextMenu fills the pick menu with the same id range, so the two must
  // change together.
  Select3DAncestorLevel(Get3DMeasureSheet(), m_p3DClearanceDlg, m_p3DSelector.get(), int(id - ID_VIEW3D_MIDEDGE));
}

void CNyxXView::On3DTransparency() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DInput)) return;
  if (Create3DTransparencyDlg()) Show3DTransparencyDlg(SW_SHOW);
}

void CNyxXView::OnUpdate3DLight(CCmdUI* ui) {
  ui->Enable(Is3D());
  ui->SetCheck(IsToolShown(m_p3DLightToolsDlg) ? 1 : 0);
}

void CNyxXView::On3DLight() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DLight)) return;
  if (Create3DLightToolsDlg()) Show3DLightToolsDlg(SW_SHOW);
}

void CNyxXView::OnUpdate3DTreeModel(CCmdUI* ui) {
  INyxTree* panel = GetModelTreePanel();
  ui->Enable(Is3D());
  ui->SetCheck(panel && panel->TreeStatus() ? 1 : 0);
}

void CNyxXView::On3DTreeModel() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DTreeModel)) return;
  LPCSTR profile = SorvanoXApp().ProfileName();
  if (INyxTree* panel = GetModelTreePanel()) {
    // TreeStatus of 0 means hidden, so the command shows the panel then and hides it otherwise.
    // The new state is stored in the profile under SHOWTREE.
    const bool show = panel->TreeStatus() == 0;
    panel->ShowDialogBar(show);
    WritePrivateProfileStringA("Options", "SHOWTREE", show ? "1" : "0", profile);
    return;
  }
  CreateModelTreePanel();
  // Looked up again because creation may have produced no panel. SHOWTREE is set to 1 only when
  // there is one to show.
  if (INyxTree* panel = GetModelTreePanel()) {
    panel->ShowDialogBar(true);
    WritePrivateProfileStringA("Options", "SHOWTREE", "1", profile);
  }
}

// ---- configurations and the 3D options ------------------------------------------------------------------------

void CNyxXView::OnUpdate3DPmiActivate(CCmdUI* ui) {
  // Stays FALSE for a view that is not 3D and after an engine error, so the item is greyed in both
  // cases.
  BOOL can = FALSE;
  if (Is3D()) IgnoreDOLVError([&] { can = C3DConfigurations(this).CanActivateSelection(); });
  ui->Enable(can);
}

void CNyxXView::On3DPmiActivate() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DPmiActivate)) return;
  IgnoreDOLVError([&] { C3DConfigurations(this).ActivateSelected(); });
}

void CNyxXView::On3DOptions() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdate3DModel)) return;
  CCfgAllDlgs sheet(kOptionsTitle, nullptr, 0);
  sheet.AddPages(this, c, TRUE);
  // Leaving the sheet by anything but OK skips every step below.
  if (sheet.DoModal() != IDOK) return;
  // This value marks "no new colour". RGB values have a zero top byte, so it cannot be mistaken
  // for one, and black, which is 0, still counts as a colour.
  COLORREF back = COLORREF(-1);
  char stored[64] = "";
  GetPrivateProfileStringA("UI Colors", "BKCOLOR3DOPTION", "", stored, sizeof stored, SorvanoXApp().ProfileName());
  IgnoreDOLVError([&] { back = Options3DBackground(c, stored, Is3D(), sheet.IsPageModified()); });
  if (back != COLORREF(-1)) SetBackgroundColor(back);
  // Guarded apart from the background step, so an engine error there does not keep the other
  // options from being applied.
  IgnoreDOLVError([&] { ApplyViewOptions(this, c); });
  // The PMI page comes from the local sheet, so it has to be used before this method returns.
  ApplyOptionsSheetToView(this, sheet.GetPmiPage());
}
