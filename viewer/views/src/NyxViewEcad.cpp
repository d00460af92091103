// The main view's ECAD commands and their update rules, the layer sets of
// ECAD designs (the toolbar combo and the context-menu popup), the ECAD
// selection, the ECAD tool windows the view keeps and the ECAD measurement.
#include <CrossProbeManager.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadDialogs.h>
#include <EcadHierarchy.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntityPropDlg.h>
#include <EntitySearch.h>
#include <IPanApp.h>
#include <LayersetHelper.h>
#include <LayersetMngr.h>
#include <MeasureSheet2D.h>
#include <NavigationPanel.h>
#include <NyxView.h>
#include <NyxViewEcad.h>
#include <NyxViewHooks.h>
#include <ViewHelpers.h>
#include <bcgp.h>
#include <nyxtree.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>

#include <string>
#include <vector>

namespace {

// Every combo button of the layer-set command on every toolbar.
std::vector<CBCGPToolbarComboBoxButton*> LayerSetCombos() {
  std::vector<CBCGPToolbarComboBoxButton*> out;
  CObList buttons;
  CBCGPToolBar::GetCommandButtons(ID_EDIT_LAYERSETS_COMBO, buttons);
  for (POSITION p = buttons.GetHeadPosition(); p;)
    if (auto* combo = DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, buttons.GetNext(p))) out.push_back(combo);
  return out;
}

// The entry of exactly that text; -1 when none.
int FindExact(const CBCGPToolbarComboBoxButton* combo, const std::string& text) {
  for (int i = 0; i < (int)combo->GetCount(); ++i)
    if (LPCSTR item = combo->GetItem(i); item && text == item) return i;
  return -1;
}

int FindMenuText(HMENU menu, const CString& text) {
  int n = menu ? ::GetMenuItemCount(menu) : 0;
  for (int i = 0; i < n; ++i) {
    char buffer[256] = {};
    ::GetMenuStringA(menu, (UINT)i, buffer, sizeof buffer, MF_BYPOSITION);
    if (text == buffer) return i;
  }
  return -1;
}

}  // namespace

// ---- helpers ------------------------------------------------------------------

BOOL CNyxView::EnsureEcadHelpers() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return FALSE;
  if (!m_pEcadLogic) m_pEcadLogic = new CEcadLogic(control->GetSafeHwnd());
  if (!m_pEcadSelector)
    m_pEcadSelector = new CEcadSelector(m_pEcadLogic, this, GetCrossProbeManager(), static_cast<IPanConvertView*>(this));
  if (!m_pNavigationPanel) m_pNavigationPanel = new CNavigationPanel(m_pEcadLogic);
  return TRUE;
}

void CNyxView::DeleteEcadObjects() {
  // The hover snaps and a measurement's snap work through the access.
  DeleteBrowseTips();
  DeleteHyperlinkSnap();
  EndEcadMeasurement(TRUE);
  delete m_pEcadSelector;
  m_pEcadSelector = nullptr;
  delete m_pNavigationPanel;
  m_pNavigationPanel = nullptr;
  delete m_pEcadLogic;
  m_pEcadLogic = nullptr;
}

// The entity properties window, while it is open, shows the selection
// whatever made it: a pick, the navigation panel, a search, a probe.
void CNyxView::RefreshEntityPropDlg() {
  if (m_pEntityPropDlg && m_pEntityPropDlg->GetSafeHwnd()) m_pEntityPropDlg->ShowSelection();
}

BOOL CNyxView::IsEngineBusy() const {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return FALSE;
  int status = 0;
  IgnoreDOLVError([&] { status = control->GetStatus(); });
  return status != 0;
}

BOOL CNyxView::IsBlockOpen() { return m_pEcadLogic && m_pEcadLogic->GetBlock() != 0; }

// ---- update rules -------------------------------------------------------------

void CNyxView::OnUpdateEditLayersetsCombo(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  bool on = IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsPdfViewerMode() &&
            m_fileInfo.nType == PAN_KIND_VECTOR && control && control->GetSafeHwnd() && !IsEngineBusy();
  if (on) IgnoreDOLVError([&] { on = control->GetLayerState(nullptr, 0, 0) > 0; });
  ui->Enable(on && !IsBlockOpen());
}

void CNyxView::OnUpdateViewEcadEntityTools(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsEngineBusy() && m_pEcadLogic && !IsBlockOpen());
}

void CNyxView::OnUpdateViewEcadBillOfMaterial(CCmdUI* ui) {
  bool on = IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsEngineBusy() && m_pEcadLogic && !IsBlockOpen();
  if (on) {
    auto boardRule = [&] {
      const CEntityDefinition* type = m_pEcadLogic->LookupEntityDefinition(ECAD_ENTITY_TYPE_COMPINST);
      return type && type->GetAttributeCount() > 0;
    };
    CDOLVControl* control = GetViewControl();
    int pages = 0;
    if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { pages = control->GetNumPages(); });
    if (IsEcadBoard()) on = boardRule();
    else if (IsEcadSchematic()) on = pages >= 2 || (pages == 1 && boardRule());
    else on = false;
  }
  ui->Enable(on);
}

void CNyxView::OnUpdateViewEcadAscendHierarchy(CCmdUI* ui) {
  bool on = IsCommandAllowed(ui->m_nID) && IsEcadSchematic();
  if (on) on = CEcadHierarchy(GetParentFrame(), this).HasCandidates();
  ui->Enable(on);
}

void CNyxView::OnUpdateViewEcadDescendHierarchy(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsEngineBusy() && m_pEcadSelector &&
             m_pEcadSelector->CanDescend());
}

void CNyxView::OnUpdateViewEcadGoToNetInstances(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsEngineBusy() &&
             CanGoToNetInstances(this, GetParentFrame()));
}

void CNyxView::OnUpdateViewEcadVerifyDesign(CCmdUI* ui) {
  bool dialogOpen = m_pVerifyDlg && m_pVerifyDlg->GetSafeHwnd();
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsEngineBusy() && m_pEcadLogic && !IsBlockOpen() &&
             !dialogOpen && IsEcadBoard());
}

void CNyxView::OnUpdateEcadEntityProperties(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsEngineBusy() && GetEcadSelectionCount() == 1);
  ui->SetCheck(m_pEntityPropDlg && m_pEntityPropDlg->GetSafeHwnd() && m_pEntityPropDlg->IsWindowVisible() ? 1 : 0);
}

void CNyxView::OnUpdateEcadZoomSelected(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView() && GetEcadSelectionCount() >= 1);
}

void CNyxView::OnUpdateEcadMeasureMinDist(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcadBoard() && IsEcad2DView() && !IsEngineBusy() && m_pEcadLogic &&
             !IsBlockOpen());
  bool shown = m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd() && m_p2DMeasureSheet->IsWindowVisible() &&
               m_p2DMeasureSheet->GetActiveIndex() == 4;
  ui->SetCheck(shown ? 1 : 0);
}

void CNyxView::OnUpdateEcadCustomize(CCmdUI* ui) { ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView()); }

// ---- commands -----------------------------------------------------------------

void CNyxView::OnEditLayersetsCombo() {
  std::vector<CBCGPToolbarComboBoxButton*> combos = LayerSetCombos();
  if (combos.empty() || combos.front()->GetCurSel() < 0) return;
  LPCSTR chosen = combos.front()->GetItem(combos.front()->GetCurSel());
  if (chosen && *chosen) SelectLayerSet(chosen, TRUE);
}

void CNyxView::OnViewEcadEntityVisibility() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewEcadEntityTools, ID_VIEW_ECAD_ENTITYVISIBILITY)) return;
  CreateEcadEntitySVDlg();
  ShowEcadEntitySVDlg(SW_SHOW);
}

void CNyxView::OnViewEcadAscendHierarchy() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewEcadAscendHierarchy, ID_VIEW_ECAD_ASCENDHIERARCHY)) return;
  int page = CEcadHierarchy(GetParentFrame(), this).SelectPage();
  if (page != -1) SetPage(0, page, 0, 1);
}

void CNyxView::OnViewEcadDescendHierarchy() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewEcadDescendHierarchy, ID_VIEW_ECAD_DESCENDHIERARCHY)) return;
  int page = m_pEcadSelector->GetLinkedPage();
  if (page != -1) SetPage(0, page, 0, 1);
}

void CNyxView::OnViewEcadGoToNetInstances() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewEcadGoToNetInstances, ID_VIEW_ECAD_GOTONETINSTANCES)) return;
  GoToNetInstances(this, GetParentFrame(), [this](int page) { SetPage(0, page, 0, 1); });
}

void CNyxView::OnViewEcadVerifyDesign() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewEcadVerifyDesign, ID_VIEW_ECAD_VERIFYDESIGN)) return;
  DestroyVerifyDlg();
  CFrameWnd* frame = GetParentFrame();
  m_pVerifyDlg = new CEcadVuvVerifyDlg(frame, this);
  if (!m_pVerifyDlg->CreateTool(frame)) return;  // kept: the next command makes another
  m_pVerifyDlg->ShowWindow(SW_SHOW);
}

void CNyxView::OnViewEcadBillOfMaterial() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewEcadBillOfMaterial, ID_VIEW_ECAD_BILLOFMATERIAL)) return;
  RunEcadBomDialogs(m_pEcadLogic);
}

void CNyxView::OnEcadMeasureMinDist() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateEcadMeasureMinDist, ID_VIEW_ECAD_MESURE_MIN_DIST)) return;
  StartEcadMeasure(4);
}

void CNyxView::StartEcadMeasure(int page) {
  if (m_bEcadMeasuring) SelectEcadMeasurePage(page);
  else StartEcadMeasurement(page);
}

BOOL CNyxView::SelectEcadMeasurePage(int page) {
  if (!m_bEcadMeasuring || !m_p2DMeasureSheet || !m_p2DMeasureSheet->GetSafeHwnd() ||
      !m_p2DMeasureSheet->IsWindowVisible())
    return FALSE;
  if (m_nEcadMeasureKind == page && m_p2DMeasureSheet->GetMarkupEntityMode() == BYTE(m_nMarkupEntityMode)) {
    // The same command again ends the measurement.
    EndEcadMeasurement(TRUE);
    return FALSE;
  }
  m_nEcadMeasureKind = page;
  m_p2DMeasureSheet->SetActivePage(page);
  m_p2DMeasureSheet->SetMarkupEntityMode(BYTE(m_nMarkupEntityMode));
  return TRUE;
}

void CNyxView::OnEcadCustomize() {
  if (!IsEcad2DView()) return;
  if (INyxTree* tree = GetViewTreePanel()) tree->Customize();
}

// ---- layer sets -----------------------------------------------------------------

void CNyxView::SelectLayerSet(LPCSTR name, BOOL updateCombo) {
  if (!name) return;
  std::string wanted = name;
  if (wanted == m_layersetHelper.GetActiveLayersetName(-1)) return;
  const std::string& user = GetUserDefinedLayersetName();
  std::string shown = wanted;
  bool copied = false;
  if (m_layersetHelper.IsValidLayerset(wanted)) {
    copied = m_layersetHelper.CopyToUserDefined(wanted);
    if (copied) shown = user;
  } else {
    m_layersetHelper.SetActiveLayerset(wanted, -1, false);
  }
  if (!updateCombo) return;
  for (CBCGPToolbarComboBoxButton* combo : LayerSetCombos()) {
    if (copied && FindExact(combo, user) < 0) combo->AddItem(user.c_str());
    int at = FindExact(combo, shown);
    if (at >= 0) combo->SelectItem(at, TRUE);
    if (shown != user)
      if (int old = FindExact(combo, user); old >= 0) combo->DeleteItem(old);
  }
}

void CNyxView::UpdateLayerSetCombo(CNyxView* view) {
  if (view) NyxGetViewHooks()->FillLayerSetCombo(view);
  if (!view || !view->GetLayersetMngr() || !view->m_pEcadLogic) return;
  std::string active = view->m_layersetHelper.GetActiveLayersetName(-1);
  const std::string& user = GetUserDefinedLayersetName();
  for (CBCGPToolbarComboBoxButton* combo : LayerSetCombos()) {
    if (active == user && FindExact(combo, user) < 0) combo->AddItem(user.c_str());
    if (int at = FindExact(combo, active); at >= 0) combo->SelectItem(at, FALSE);
  }
}

void CNyxView::UpdateLayerSetMenus() {
  IPanApp* app = GetPanApp();
  HMENU sets = app ? app->GetLayerSetsMenuHandle() : nullptr;
  HMENU context = app ? app->GetContextMenuHandle(NYX_VIEW_CONTEXT_MENU) : nullptr;
  if (!sets || !context) return;
  CString label = CTranslationUtils::sTranslate("IDS_VIEW_ECAD_LAYERSETS", "Layer sets");
  for (int position : {NYX_RMB_ECAD_VIEW, NYX_RMB_ECAD_VIEW_SELECTED}) {
    HMENU menu = ::GetSubMenu(context, position);
    int at = FindMenuText(menu, label);
    if (at < 1) continue;
    ::ModifyMenuA(menu, (UINT)at, MF_BYPOSITION | MF_POPUP, (UINT_PTR)sets, label);
    ::EnableMenuItem(menu, (UINT)at, MF_BYPOSITION | (::GetMenuItemCount(sets) > 0 ? MF_ENABLED : MF_GRAYED));
  }
}

// ---- ECAD selection and navigation panel ------------------------------------------

void CNyxView::ClearEcadSelection(int a, int b) {
  if (!m_pEcadSelector) return;
  m_pEcadSelector->Clear(a, b);
  m_pEcadSelector->ShowSelection();
}

CCrossProbeManager* CNyxView::GetCrossProbeManager() {
  IPanApp* app = GetPanApp();
  return app ? app->GetAppCrossProbeManager() : nullptr;
}

int CNyxView::GetEcadSelectionCount() { return m_pEcadSelector ? m_pEcadSelector->GetCount() : 0; }

BOOL CNyxView::SelectFromNavigationTree(int item, DWORD_PTR data) {
  if (!IsEcad2DView() || !m_pNavigationPanel || !m_pEcadSelector) return FALSE;
  m_pNavigationPanel->SetTree(GetViewTreePanel());
  m_pNavigationPanel->SelectFromTree(item, reinterpret_cast<ECAD_TreeMsg*>(data), m_pEcadSelector);
  return TRUE;
}

// ---- ECAD tool windows ---------------------------------------------------------

void CNyxView::DestroyEcadDialogs() {
  if (m_p2DMeasureSheet) {
    if (m_p2DMeasureSheet->GetSafeHwnd()) m_p2DMeasureSheet->DestroyWindow();
    delete m_p2DMeasureSheet;
    m_p2DMeasureSheet = nullptr;
  }
  DestroyEntitySearchDlg(TRUE);
  DestroyEcadEntitySVDlg(TRUE);
  DestroyEcadLayerDlg(TRUE);
  DestroyEcadBomDlg(TRUE);
  DestroyEntityPropDlg(TRUE);
  DestroyVerifyDlg();
}

void CNyxView::DestroyEntitySearchDlg(BOOL del) {
  if (!m_pEntitySearchDlg) return;
  if (auto* sheet = dynamic_cast<CEntitySearchDlg*>(m_pEntitySearchDlg)) sheet->DestroyQuietly();
  else if (m_pEntitySearchDlg->GetSafeHwnd()) m_pEntitySearchDlg->DestroyWindow();
  if (del) {
    delete m_pEntitySearchDlg;
    m_pEntitySearchDlg = nullptr;
  }
}

void CNyxView::DestroyEcadLayerDlg(BOOL del) {
  if (!m_pEcadLayerDlg) return;
  if (del) {
    CEcadLayerDlg::CloseWindow(m_pEcadLayerDlg);
    return;
  }
  // The view knows: no close message that could reach a later window.
  if (auto* tool = dynamic_cast<CPanToolDialog*>(m_pEcadLayerDlg)) tool->DestroyQuietly();
  else if (m_pEcadLayerDlg->GetSafeHwnd()) m_pEcadLayerDlg->DestroyWindow();
}

void CNyxView::ShowEcadLayerDlg() { CEcadLayerDlg::ToggleWindow(m_pEcadLayerDlg, GetParentFrame(), this); }

void CNyxView::OnEcadLayers() { ShowEcadLayerDlg(); }

void CNyxView::DestroyVerifyDlg() {
  if (!m_pVerifyDlg) return;
  m_pVerifyDlg->DestroyQuietly();
  delete m_pVerifyDlg;
  m_pVerifyDlg = nullptr;
}

// ---- ECAD measurement ---------------------------------------------------------------

void CNyxView::StartEcadMeasurement(int kind) {
  if (m_bEcadMeasuring) {
    if (m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd() && m_p2DMeasureSheet->IsWindowVisible()) {
      m_p2DMeasureSheet->CreateSnapProvider();
      m_nEcadMeasureKind = kind;
      m_p2DMeasureSheet->SetMarkupEntityMode(BYTE(m_nMarkupEntityMode));
    }
    return;
  }
  if (IsInPanMode()) EndMouseMode();
  EndMagnifier();
  m_nEcadMeasureKind = kind;
  m_bEcadMeasuring = TRUE;
  delete m_pSnap2D;  // the sheet's page makes the next one
  m_pSnap2D = nullptr;
  m_lastMeasurePoint = POINT{-1, -1};
  if (!Open2DMeasureSheet()) return;
  m_p2DMeasureSheet->SetMarkupEntityMode(BYTE(m_nMarkupEntityMode));
  m_p2DMeasureSheet->ShowWindow(SW_SHOW);
}

BOOL CNyxView::Open2DMeasureSheet() {
  if (m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd()) return TRUE;
  // Any 2D drawing is measured through the entity access of its control.
  if (!m_pEcadLogic && !EnsureEcadHelpers()) return FALSE;
  if (m_p2DMeasureSheet) {
    m_p2DMeasureSheet->SetActivePage(m_nEcadMeasureKind);
  } else {
    BYTE withMinDistance = IsEcadBoard() ? 1 : 0;
    m_p2DMeasureSheet = new C2DMeasurePropSheetDlg(IDS_MEAS_TYPE_NAME, GetParentFrame(), this, withMinDistance,
                                                    UINT(m_nEcadMeasureKind), 0);
  }
  return m_p2DMeasureSheet->CreateModeless(GetParentFrame());
}

LRESULT CNyxView::OnEnd2DMeasure(WPARAM, LPARAM) {
  EndEcadMeasurement(TRUE);
  return 0;
}

void CNyxView::EndEcadMeasurement(BOOL destroySheet) {
  if (m_nEcadMeasureTimer && GetSafeHwnd()) KillTimer(m_nEcadMeasureTimer);
  m_nEcadMeasureTimer = 0;
  delete m_pSnap2D;
  m_pSnap2D = nullptr;
  m_nEcadMeasureKind = 0;
  m_bEcadMeasuring = FALSE;
  m_lastMeasurePoint = POINT{-1, -1};
  m_nMarkupEntityMode = 0;
  if (destroySheet && m_p2DMeasureSheet) {
    if (m_p2DMeasureSheet->GetSafeHwnd()) m_p2DMeasureSheet->DestroyWindow();
    delete m_p2DMeasureSheet;
    m_p2DMeasureSheet = nullptr;
  }
}

// ---- go to net instances -------------------------------------------------------------

namespace {

// The one selected entity when it is a net; empty otherwise.
IVecEntityPtr SelectedNet(IPanConvertView* view) {
  CEcadSelector* selector = view ? view->GetEcadSelector() : nullptr;
  if (!selector || selector->GetCount() != 1) return {};
  const IVecEntityPtr& entity = selector->GetSelection().front();
  return entity && entity->GetTypeName() == ECAD_ENTITY_TYPE_NET ? entity : IVecEntityPtr();
}

}  // namespace

bool CanGoToNetInstances(IPanConvertView* view, CWnd* parentFrame) {
  IVecEntityPtr net = SelectedNet(view);
  return net && CEcadGoToNet(parentFrame, view, net).HasCandidates();
}

void GoToNetInstances(IPanConvertView* view, CWnd* parentFrame, const std::function<void(int)>& showPage) {
  IVecEntityPtr net = SelectedNet(view);
  if (!net) return;
  std::string name = net->GetName();
  int page = CEcadGoToNet(parentFrame, view, net).SelectPage();
  if (page == -1) return;
  showPage(page);
  CEcadLogic* access = view->GetEcadLogic();
  CEcadSelector* selector = view->GetEcadSelector();
  if (!access || !selector) return;
  IVecEntityPtr there = access->FindEntityByName(ECAD_ENTITY_TYPE_NET, name);
  selector->Clear(TRUE, 0);
  if (there) selector->Select(CVecEntityList{there});
  selector->ShowSelection();
  // The net is the navigation panel's current entity too.
  if (CNavigationPanel* panel = view->GetNavigationPanel()) selector->FillNavigationPanel(panel);
}

// ---- entity visibility and selectability by page -----------------------------------

namespace {

int FlagsPage(CNyxView* view) {
  CDOLVControl* control = view->GetViewControl();
  int page = 0;
  if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { page = int(control->GetPage()); });
  return page;
}

}  // namespace

const std::vector<int>* CNyxView::GetVisibleTypeFlags() {
  auto found = m_visibleTypeFlags.find(FlagsPage(this));
  return found == m_visibleTypeFlags.end() ? nullptr : &found->second;
}

void CNyxView::SetVisibleTypeFlags(std::vector<int> flags) { m_visibleTypeFlags[FlagsPage(this)] = std::move(flags); }

const std::vector<int>* CNyxView::GetSelectableTypeFlags() {
  auto found = m_selectableTypeFlags.find(FlagsPage(this));
  return found == m_selectableTypeFlags.end() ? nullptr : &found->second;
}

void CNyxView::ApplyLayersetExtents(int flip, double x1, double y1, double x2, double y2) {
  ::ApplyLayersetExtents(this, flip, x1, y1, x2, y2);
}

void CNyxView::SetSelectableTypeFlags(std::vector<int> flags) {
  m_selectableTypeFlags[FlagsPage(this)] = std::move(flags);
}
