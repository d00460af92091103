// The main view's 3D tool commands: each opens its tool after closing the
// tools it does not work with, the measurement sheet with the offer of exact
// geometry, manipulate mode, and destroying every tool.
#include <DOLVControl.h>
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxView3DTools.h>
#include <Snap3D.h>
#include <SnapComposite3D.h>
#include <Tool3DDialogs.h>
#include <uilang.h>

#include <map>

namespace {

// The view's presses, moves and ticks handed to a measurement snap: a press
// traces at its point and clicks; the view goes on only when the snap lets
// the click through.
class CSnapInteraction : public I3DInteractionTool {
 public:
  explicit CSnapInteraction(CSnap* snap) : m_pSnap(snap) {}
  int GetToolKind() const override { return 1; }
  // Accept takes no point of its own, so the press is traced here before Begin accepts it.
  void OnButtonDown(CPoint point, UINT flags) override { m_pSnap->HitTest(point.x, point.y, flags); }
  void Begin() override { m_pSnap->Accept(); }
  bool PassOn() override { return m_pSnap->PassesClick(); }
  void OnMove(CPoint point, UINT flags) override { m_pSnap->HitTest(point.x, point.y, flags); }
  void OnTick() override { m_pSnap->ShowTip(); }

 private:
  // Borrowed, not owned: the view deletes this tool before it deletes the snap.
  CSnap* m_pSnap;
};

// The view's presses and moves handed to the manipulators' snap: a move
// hovers or drags a handle, a press takes the handle under it (and keeps
// the click from the view); the engine sees the moves too, and turns the
// model when the press took no handle.
class CManipulatorInteraction : public I3DInteractionTool {
 public:
  explicit CManipulatorInteraction(CSnapManipulator* snap) : m_pSnap(snap) {}
  int GetToolKind() const override { return 1; }
  void OnButtonDown(CPoint point, UINT flags) override {
    // A handle already found by an earlier move is kept; only a press without one looks for a
    // handle at its point.
    if (!m_pSnap->GetHandle()) m_pSnap->HitTest(point.x, point.y, flags);
    m_pSnap->Accept(point.x, point.y, flags);
  }
  // Empty because the press has already been accepted in OnButtonDown, where the point is known.
  void Begin() override {}
  bool PassOn() override { return m_pSnap->PassesClick(); }
  void OnMove(CPoint point, UINT flags) override { m_pSnap->HitTest(point.x, point.y, flags); }
  void OnTick() override {}
  bool OwnsMoves() const override { return false; }

 private:
  CSnapManipulator* m_pSnap;
};

// Null, a tool without a window and a hidden window all count as not visible.
template <class T>
bool Visible(T* tool) {
  return tool && tool->GetSafeHwnd() && tool->IsWindowVisible();
}

// Also true for a hidden window, so a check mark based on it stays while the dialog is merely
// hidden.
template <class T>
bool HasWindow(T* tool) {
  return tool && tool->GetSafeHwnd();
}

// Which tools (1 measurement sheet .. 10 markup tool) a command closes
// before it opens its own.
std::map<int, BOOL> CloseMap(const int (&flags)[10]) {
  // Tools count from 1 and the array from 0, so flags[2] becomes the entry for tool 3. All ten
  // tools get an entry, those left open as FALSE.
  std::map<int, BOOL> map;
  for (int i = 0; i < 10; ++i) map[i + 1] = flags[i] ? TRUE : FALSE;
  return map;
}

// In these tables place n stands for tool n: 1 closes it, 0 leaves it open. This one closes tools
// 2, 3, 7 and 9. A new tool number needs a place in every table and in CloseMap.
constexpr int kViewToolsMap[10] = {0, 1, 1, 0, 0, 0, 1, 0, 1, 0};
constexpr int kManipulateMap[10] = {1, 1, 1, 1, 1, 0, 1, 0, 0, 1};
constexpr int kReCenterMap[10] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 1};
// The first place is 0, so the measurement sheet itself survives and a command can go on to
// another page of it.
constexpr int kMeasureMap[10] = {0, 1, 1, 1, 1, 1, 0, 0, 1, 1};
constexpr int kUcsMap[10] = {1, 1, 1, 1, 0, 1, 0, 0, 1, 1};
constexpr int kPartAlignMap[10] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
constexpr int kClearanceMap[10] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kExplodeMap[10] = {0, 1, 1, 0, 0, 1, 0, 1, 1, 0};
constexpr int kSearchMap[10] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1};

// The measurement pages of the four measurement commands.
int MeasurePage(UINT id) {
  switch (id) {
    case ID_3DMEASURE_VERTEXCOORD: return 4;
    case ID_3DMEASURE_EDGELENGTH: return 5;
    case ID_3DMEASURE_FACESURFACE: return 6;
    // The remaining measurement command has page 0, as does any id not listed.
    default: return 0;
  }
}

}  // namespace

// Either sign is enough. The view tools, manipulate, align and clearance commands are greyed while
// this is true.
BOOL CNyxView::IsExplodeVisible() const { return Visible(m_p3DExplodeDlg) || m_bExplodeDialogVisible; }

// The parameter type accepts only arrays of exactly ten entries, so a table of the wrong length
// does not compile. The map lives just for the duration of the call.
int CNyxView::CloseToolsByMap(const int (&flags)[10]) {
  std::map<int, BOOL> map = CloseMap(flags);
  return CloseToolDialogs(&map);
}

// ---- Measurement sheet and the offer of exact geometry ------------------------------------------

BOOL CNyxView::OfferExactGeometryReload(BOOL measure) {
  // TRUE means that nothing had to be loaded, that the user declined, or that the reload
  // succeeded. FALSE stands for a missing control or document, or a failed regeneration or reload.
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return FALSE;
  const DWORD faceted = 0x4000 | 0x8000 | 0x10000;
  // All three bits must be set, together 0x1C000. A file with only 0x4000 and 0x8000 gives 0xC000,
  // so no question is asked.
  if ((m_fileInfo.dwHints & faceted) != faceted) return TRUE;
  CString prompt = measure ? CTranslationUtils::sTranslate("IDS_MEASURE_BREP_PROMPT",
                                                           "The model holds faceted data only. Load the exact "
                                                           "geometry for measuring?")
                           : CTranslationUtils::sTranslate("IDS_SECTION_BREP_PROMPT",
                                                           "The model holds faceted data only. Load the exact "
                                                           "geometry for sectioning?");
  // Declining is no failure: the caller goes on with the geometry already loaded.
  if (AfxMessageBox(prompt, MB_YESNO | MB_ICONQUESTION) != IDYES) return TRUE;
  INyxViewDocument* doc = GetViewDocument();
  // The open tools go before the engine regenerates the model they work on.
  DestroyToolDialogs();
  SaveTreeVisibility();
  IgnoreDOLVError([&] { control->ClearSels(); });
  // The selector reads the selection again, so it does not hold on to nodes that were just
  // cleared.
  if (m_p3DSelector) m_p3DSelector->ReloadSelection();
  CWinApp* app = AfxGetApp();
  // The faceted-data switch is off only while the engine regenerates: it
  // goes back on whatever the regeneration does.
  struct RestoreFaceted {
    CWinApp* app;
    ~RestoreFaceted() {
      if (app) app->WriteProfileInt("Options", "LOADFACETEDDATA", 1);
    }
  } restore{app};
  // The switch must be off before Regen starts, and the guard above must already exist, so that
  // each way out turns it on again.
  if (app) app->WriteProfileInt("Options", "LOADFACETEDDATA", 0);
  try {
    control->Regen(0);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  if (!doc) return FALSE;
  return doc->ReloadViewState();
}

void CNyxView::Open3DMeasureSheet(int page, BOOL markup) {
  // The page already shown: the command closes the sheet.
  if (ToggleShown3DMeasureSheet(page, markup, TRUE)) return;
  CloseToolsByMap(kMeasureMap);
  // Has to come before the sheet is created, since accepting the offer destroys every tool dialog.
  // The answer is not used: the sheet opens even when the user declines.
  OfferExactGeometryReload(TRUE);
  if (Create3DMeasureSheet(page, markup)) Show3DMeasureSheet(SW_SHOW);
}

void CNyxView::OnUpdate3DMeasure(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet();
  // Checked only for the page in front: with the sheet on page 5, only the edge length command has
  // the mark.
  ui->SetCheck(Visible(sheet) && sheet->GetActiveIndex() == MeasurePage(ui->m_nID) ? 1 : 0);
}

void CNyxView::On3DMeasure(UINT id) { Open3DMeasureSheet(MeasurePage(id), FALSE); }

// ---- Dialogs of the 3D tools -------------------------------------------------------------------

void CNyxView::OnUpdate3DMassProps(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID));
  ui->SetCheck(Visible(m_p3DEntityPropSheet) ? 1 : 0);
}

void CNyxView::On3DMassProps() {
  // A sheet already on screen is left as it is; the command does not close it.
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DMassProps, ID_3DMEASURE_MASSPROPS) || Visible(m_p3DEntityPropSheet))
    return;
  if (Create3DEntityPropertySheet(-1)) Show3DEntityPropertySheet(SW_SHOW);
}

void CNyxView::On3DMassPropertiesDblClk(UINT flags, int x, int y) {
  (void)flags, (void)x, (void)y;
  // The active snap can keep the double-click for itself.
  if (m_pActiveSnap && !m_pActiveSnap->AllowsMassPropertiesDblClk()) return;
  // A double-click with nothing selected opens nothing.
  if (GetSelectedNodeCount() > 0) On3DMassProps();
}

void CNyxView::OnUpdate3DCoordSystems(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(2));
  ui->SetCheck(Visible(GetUserCoordinateSysDlg()) ? 1 : 0);
}

void CNyxView::On3DCoordSystems() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DCoordSystems, ID_VIEW_COORD_SYSTEM) ||
      Visible(GetUserCoordinateSysDlg()))
    return;
  CloseToolsByMap(kUcsMap);
  if (CreateUserCoordinateSysDlg()) ShowUserCoordinateSysDlg(SW_SHOW);
}

// Greyed as long as the dialog object exists, whether or not it is shown.
void CNyxView::OnUpdate3DReCenter(CCmdUI* ui) { ui->Enable(Is3D() && !m_p3DReCenterDlg); }

void CNyxView::On3DReCenter() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DReCenter, ID_VIEW3D_RECENTERDLG)) return;
  CloseToolsByMap(kReCenterMap);
  if (Create3DReCenterDlg()) Show3DReCenterDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DExplode(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0));
  ui->SetCheck(m_p3DExplodeDlg ? 1 : 0);
}

void CNyxView::On3DExplode() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DExplode, ID_VIEW3D_EXPLODE)) return;
  CloseToolsByMap(kExplodeMap);
  if (Create3DExplodeDlg()) Show3DExplodeDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DTransparency(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0));
  ui->SetCheck(HasWindow(m_p3DTransparencyDlg) ? 1 : 0);
}

void CNyxView::On3DTransparency() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DTransparency, ID_VIEW3D_TRANSPARENCY)) return;
  if (Create3DTransparencyDlg()) Show3DTransparencyDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DLights(CCmdUI* ui) {
  ui->Enable(Is3D());
  ui->SetCheck(Visible(m_p3DLightToolsDlg) ? 1 : 0);
}

void CNyxView::On3DLights() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DLights, ID_VIEW3D_LIGHT)) return;
  if (Create3DLightToolsDlg()) Show3DLightToolsDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DViewTools(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0) && !IsExplodeVisible());
  ui->SetCheck(Visible(m_p3DViewToolsDlg) ? 1 : 0);
}

void CNyxView::On3DViewTools() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DViewTools, ID_VIEW3D_TRANSFORM)) return;
  CloseToolsByMap(kViewToolsMap);
  if (Create3DViewToolsDlg()) Show3DViewToolsDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DManipulate(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0) && !IsExplodeVisible());
  ui->SetCheck(m_pManipulatorMngr && m_pManipulatorMngr->m_bActive ? 1 : 0);
}

void CNyxView::On3DManipulate() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || !m_pManipulatorMngr ||
      !IsCommandEnabled(&CNyxView::OnUpdate3DManipulate, ID_VIEW3D_MANIPULATORTRANSFORM))
    return;
  // Choosing the command again ends the mode, with a repaint to take the handles off the picture.
  if (m_pManipulatorMngr->m_bActive) {
    EndManipulateMode(TRUE);
    return;
  }
  CloseToolsByMap(kManipulateMap);
  // Switched on even if StartManipulators finds nothing to work on. The mode then waits, and
  // FollowSelectionWithManipulators adds the handles once something is selected.
  m_pManipulatorMngr->m_bActive = TRUE;
  StartManipulators();
}

void CNyxView::OnUpdate3DPartAlign(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0) && !IsExplodeVisible());
  ui->SetCheck(Visible(m_pPartAlignDlg) ? 1 : 0);
}

void CNyxView::On3DPartAlign() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DPartAlign, ID_VIEW3D_PARTALIGN) || Visible(m_pPartAlignDlg)) return;
  CloseToolsByMap(kPartAlignMap);
  if (CreatePartAlignDlg()) ShowPartAlignDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DHeal(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0));
  ui->SetCheck(Visible(m_pHealDlg) ? 1 : 0);
}

void CNyxView::On3DHeal() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DHeal, ID_VIEW3D_HEAL)) return;
  if (CreateHealDlg() && m_pHealDlg && m_pHealDlg->GetSafeHwnd()) m_pHealDlg->ShowWindow(SW_SHOW);
}

void CNyxView::OnUpdate3DClearance(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0) && !IsExplodeVisible());
  ui->SetCheck(Visible(m_p3DClearanceDlg) ? 1 : 0);
}

void CNyxView::On3DClearance() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DClearance, ID_VIEW_CLEARANCE) || Visible(m_p3DClearanceDlg)) return;
  CloseToolsByMap(kClearanceMap);
  if (Create3DClearanceDlg()) Show3DClearanceDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DBom(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  ui->SetCheck(Visible(m_p3DBomDlg) ? 1 : 0);
}

void CNyxView::On3DBom() {
  if (!IsCommandEnabled(&CNyxView::OnUpdate3DBom, ID_3DVIEW_BOM)) return;
  if (Create3DBomDlg()) Show3DBomDlg(SW_SHOW);
}

void CNyxView::OnUpdate3DSearch(CCmdUI* ui) {
  ui->Enable(Is3D() && IsInteractive(0));
  ui->SetCheck(HasWindow(m_p3DSearchSheet) ? 1 : 0);
}

void CNyxView::On3DSearch() {
  if (HasWindow(m_p3DSearchSheet)) return;
  CloseToolsByMap(kSearchMap);
  if (Create3DSearchSheet()) Show3DSearchSheet(SW_SHOW);
}

// ---- Manipulate mode and destroying every tool ---------------------------------------------------

void CNyxView::EndManipulateMode(BOOL repaint) {
  if (m_pManipulatorMngr) {
    // Off first, so that FollowSelectionWithManipulators does nothing from here on.
    m_pManipulatorMngr->m_bActive = FALSE;
    m_pManipulatorMngr->RemoveAll(TRUE);
  }
  // Ends whichever snap is active, not just one that belongs to the manipulators.
  EndSnap(repaint);
}

// Used when the view leaves a page and before exact geometry is loaded. Manipulate mode comes
// last, and its EndSnap also clears a snap that the dialogs left active.
void CNyxView::DestroyToolDialogs() {
  DestroySectionDlgBar(TRUE);
  Destroy3DViewToolsDlg(TRUE);
  Destroy3DLightToolsDlg(TRUE);
  Destroy3DReCenterDlg(TRUE);
  Destroy3DBomDlg(TRUE);
  Destroy3DEntityPropertySheet(TRUE);
  Destroy3DMeasureSheet(TRUE, TRUE);
  Destroy3DTransparencyDlg(TRUE);
  DestroyHealDlg(TRUE);
  DestroyUserCoordinateSysDlg(TRUE);
  DestroyPartAlignDlg(TRUE);
  Destroy3DClearanceDlg(TRUE);
  Destroy3DExplodeDlg(TRUE);
  Destroy3DSearchSheet(TRUE);
  EndManipulateMode(TRUE);
}

// ---- The active snap and the manipulators ------------------------------------------------------

int CNyxView::StartSnap(CSnap* snap) {
  // Takes over the snap, which EndSnap later deletes. Starting the active snap again must stop
  // here, because the next step would delete the very object being started.
  if (snap && snap == m_pActiveSnap) return 1;
  EndSnap(TRUE);
  // Null is allowed: it ends the current snap and starts none.
  if (!snap) return 0;
  m_pActiveSnap = snap;
  // A tool that is already in place keeps the mouse. Otherwise composite and manipulator snaps get
  // their adapter, and other kinds of snap get none.
  if (!m_p3DTool) {
    if (dynamic_cast<CSnapComposite*>(snap)) m_p3DTool = new CSnapInteraction(snap);
    else if (auto* handles = dynamic_cast<CSnapManipulator*>(snap)) m_p3DTool = new CManipulatorInteraction(handles);
  }
  // GetModeCursor hands this out for as long as the snap is active.
  m_hSnapCursor = ::LoadCursor(nullptr, IDC_ARROW);
  ::SetCursor(m_hSnapCursor);
  CDOLVControl* control = GetViewControl();
  if (control && control->GetSafeHwnd()) {
    IgnoreDOLVError([&] {
      // Saved so that EndSnap can undo changes made to the capabilities while the snap runs. The
      // mouse action is not saved, so after a change from selecting the view stays in rotating.
      m_dwSnapSavedCaps = control->GetCaps(0);
      // A snap takes the clicks: selecting gives way to rotating.
      if (control->GetLMBAction() == 1) control->SetLMBAction(3);
    });
  }
  return 1;
}

int CNyxView::EndSnap(BOOL repaint) {
  if (!m_pActiveSnap) return 0;
  // Only the two adapters made by StartSnap are deleted; another tool in this place stays. A null
  // tool fails both casts.
  if (dynamic_cast<CSnapInteraction*>(m_p3DTool) || dynamic_cast<CManipulatorInteraction*>(m_p3DTool)) {
    // The adapter goes before the snap because it holds a pointer to it.
    delete m_p3DTool;
    m_p3DTool = nullptr;
  }
  delete m_pActiveSnap;
  m_pActiveSnap = nullptr;
  CDOLVControl* control = GetViewControl();
  if (control && control->GetSafeHwnd()) {
    IgnoreDOLVError([&] {
      DWORD now = control->GetCaps(0);
      // Only the differences are switched. With 0x81 saved and 0x90 now, 0x10 is turned off here
      // and 0x01 is turned on next, which gives 0x81 again.
      if (now & ~m_dwSnapSavedCaps) control->EnableCaps(now & ~m_dwSnapSavedCaps, FALSE);
      if (m_dwSnapSavedCaps & ~now) control->EnableCaps(m_dwSnapSavedCaps & ~now, TRUE);
    });
    if (repaint) ::InvalidateRect(control->GetSafeHwnd(), nullptr, TRUE);
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_hSnapCursor = nullptr;
  return 0;
}

void CNyxView::StartManipulators() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || !m_pManipulatorMngr) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  // An empty selection is asked about as id 0.
  PAN_EntityRef first(nodes.empty() ? 0u : uint32_t(nodes[0].id), nullptr);
  BOOL visible = FALSE;
  IgnoreDOLVError([&] { visible = control->GetVisible(first, 6); });
  // A failed query leaves FALSE, so handles appear only when the engine has confirmed that the
  // first node is visible.
  if (!visible) return;
  AddSelectionManipulator(control, nodes);
}

void CNyxView::AddSelectionManipulator(CDOLVControl* control, const std::vector<PanNodeRef>& nodes) {
  m_pManipulatorMngr->AddManipulator(nodes);
  // The old snap ends without a repaint, as a new one follows at once. StartSnap then finds none
  // active, and it takes ownership of the new object.
  EndSnap(FALSE);
  StartSnap(new CSnapManipulator(control, m_pManipulatorMngr, nodes));
}

// Brings the handles in line with a changed selection while manipulate mode is on, and does
// nothing otherwise.
void CNyxView::FollowSelectionWithManipulators() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || !m_pManipulatorMngr || !m_pManipulatorMngr->m_bActive) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  if (nodes.empty()) {
    // An empty selection removes the handles but leaves m_bActive set, so the next selection gets
    // handles again without a new command.
    m_pManipulatorMngr->RemoveAll(TRUE);
    EndSnap(TRUE);
    return;
  }
  AddSelectionManipulator(control, nodes);
  m_pManipulatorMngr->RetargetCurrent(nodes);
}
