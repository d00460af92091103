// Cross-probing in the main view (requests from partner views, the view's
// cross-probing window, probing a 3D selection), the ECAD commands and tool
// windows the view's message map handles, and the layer-set menu.
#include <CrossProbe.h>
#include <CrossProbeManager.h>
#include <CrossProbeTarget.h>
#include <EntitySearch.h>
#include <NavigationPanel.h>
#include <DOLVControl.h>
#include <EcadDialogs.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <IPanApp.h>
#include <LayersetMngr.h>
#include <NyxView.h>
#include <NyxViewCrossProbe.h>
#include <NyxViewEcad.h>
#include <NyxViewNav.h>
#include <ViewStateMngr.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>

#include <algorithm>

namespace {
// Names beyond this number are reached through the extra item at the end of the menu.
constexpr int kLayerSetMenuItems = 15;
}

// ---- capability and the cross-probe command ------------------------------------

BOOL CNyxView::IsCrossProbeCapable() {
  // A 2D view that shows a block, and not the page itself, cannot be probed. If the engine fails
  // to answer, block stays 0 and the check passes.
  if (!Is3DView()) {
    CDOLVControl* control = GetViewControl();
    int block = 0;
    if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { block = control->GetBlock(); });
    if (block != 0) return FALSE;
  }
  // A schematic or a board.
  if (m_fileInfo.dwHints & 0x180000) return TRUE;
  // A 3D model with a board's model among the designs imported into it.
  if (Is3DView() && m_pDesigns)
    for (const ImportedDesign& design : *m_pDesigns)
      if (design.loaded && (design.fileInfo.dwHints & 0x100000)) return TRUE;
  return FALSE;
}

void CNyxView::OnUpdateFileEcadCrossprobe(CCmdUI* ui) {
  ui->Enable(!IsEngineBusy() && IsCrossProbeCapable() && IsInteractive(0));
}

void CNyxView::OnFileEcadCrossprobe() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileEcadCrossprobe, ID_FILE_ECAD_CROSSPROBE)) return;
  CCrossProbeManager* manager = GetCrossProbeManager();
  // The origin is recorded before the dialog opens, because CreateCrossProbingWindow later reads
  // it to tell the starting view from its partners.
  if (manager && m_pEcadLogic) {
    CDOLVControl* control = GetViewControl();
    // Page 1 stands if there is no control or the engine fails.
    int page = 1;
    if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { page = int(control->GetPage()); });
    std::string pageName, design;
    int kind = 0;
    m_pEcadLogic->GetPageDesignInfo(page, pageName, design, kind);
    manager->m_pOriginView = this;
    manager->m_strOriginDesign = design;
    manager->m_nOriginPageKind = kind;
  }
  IPanApp* app = GetPanApp();
  std::vector<CrossProbeCandidate> candidates;
  if (app) {
    std::vector<std::pair<CWnd*, std::string>> open;
    app->GetCrossProbeCandidates(open);
    for (auto& [view, text] : open) candidates.push_back({view, text});
  }
  // The dialog's commands are queued with the application, not run inside the callback.
  CCrossProbeDlg dialog(AfxGetMainWnd(), manager, std::move(candidates), [app](const std::string& command) {
    if (app) app->QueueScriptCommand(command.c_str());
  });
  dialog.DoModal();
}

// ---- requests ------------------------------------------------------------------------

int CNyxView::ReleaseCrossProbeRequest(CCrossProbeRequest* request) {
  if (!request) return 0;
  // The number is worked out before Release, since the request must not be read once this view has
  // given up its share. With 3 receivers the result is 2.
  int left = request->nReceivers - 1;
  request->Release();
  return left;
}

// The result also tells who owns the request. False means the engine was busy and the caller still
// holds it; true means it has been released, even if no window was there to take it, and must not
// be used again.
bool CNyxView::HandleCrossProbeRequest(CCrossProbeRequest* request) {
  if (IsEngineBusy()) return false;
  if (m_pCrossProbingDlg) {
    // While the request is carried out, selection changes are not forwarded: ProbeSelection3D
    // returns early on this flag. Otherwise the view would answer a probe with a probe of its own.
    m_pCrossProbingDlg->m_bForwardSelection = FALSE;
    m_pCrossProbingDlg->OnProbeRequest(request);
    m_pCrossProbingDlg->m_bForwardSelection = TRUE;
  }
  ReleaseCrossProbeRequest(request);
  return true;
}

LRESULT CNyxView::OnCrossProbeRequest(WPARAM, LPARAM l) {
  auto* request = reinterpret_cast<CCrossProbeRequest*>(l);
  if (!request) return 0;
  // Without a manager the request cannot be served, but this view's share must still be given
  // back.
  if (!GetCrossProbeManager()) {
    ReleaseCrossProbeRequest(request);
    return 0;
  }
  // A busy engine: the request waits, in order, for a timer that tries
  // again, instead of being posted back at once over and over.
  if (!m_waitingProbes.empty() || IsEngineBusy()) {
    // The count starts afresh only with the first waiting request, so later arrivals do not
    // prolong the wait of those before them.
    if (m_waitingProbes.empty()) m_nCrossProbeRetries = 0;
    m_waitingProbes.push_back(request);
    // Setting a timer with the same id replaces the running one, so there is never more than one.
    if (GetSafeHwnd()) SetTimer(kCrossProbeRetryTimer, kCrossProbeRetryPeriod, nullptr);
    return 0;
  }
  HandleCrossProbeRequest(request);
  // 1 stands for a request handled at once, 0 for one that was queued or dropped.
  return 1;
}

void CNyxView::RetryWaitingCrossProbes() {
  while (!m_waitingProbes.empty()) {
    // A single call works through the queue until it is empty or the engine is busy. With a limit
    // of 5, four failures in a row would each wait for the next tick, and the fifth would drop the
    // whole queue.
    if (!HandleCrossProbeRequest(m_waitingProbes.front())) {
      // An engine that stays busy: the waiting requests are dropped.
      if (++m_nCrossProbeRetries < kCrossProbeRetryLimit) return;
      // The queue holds plain pointers, so each request is released before the list is cleared.
      for (CCrossProbeRequest* request : m_waitingProbes) ReleaseCrossProbeRequest(request);
      m_waitingProbes.clear();
      break;
    }
    m_waitingProbes.erase(m_waitingProbes.begin());
    // Progress resets the count: the limit applies to failures in a row, not to the total.
    m_nCrossProbeRetries = 0;
  }
  m_nCrossProbeRetries = 0;
  // The queue is empty here, whether handled or dropped, so the timer has no more work.
  if (GetSafeHwnd()) KillTimer(kCrossProbeRetryTimer);
}

void CNyxView::EndCrossProbing() {
  if (GetSafeHwnd()) {
    // The timer stops first, so that no retry starts while the requests are being released.
    KillTimer(kCrossProbeRetryTimer);
    // Requests still queued for this window would never be read.
    MSG msg;
    while (::PeekMessage(&msg, GetSafeHwnd(), WM_NYX_CROSSPROBE, WM_NYX_CROSSPROBE, PM_REMOVE))
      ReleaseCrossProbeRequest(reinterpret_cast<CCrossProbeRequest*>(msg.lParam));
  }
  // These requests have left the message queue but were never handled, so this view still owes
  // their release.
  for (CCrossProbeRequest* request : m_waitingProbes) ReleaseCrossProbeRequest(request);
  m_waitingProbes.clear();
  CloseCrossProbingWindow(TRUE);
  if (CCrossProbeManager* manager = GetCrossProbeManager(); manager && manager->IsRegistered(this))
    manager->UnregisterView(this);
}

// ---- the cross-probing window -------------------------------------------------------

BOOL CNyxView::CreateCrossProbingWindow() {
  // An existing window is kept. TRUE is also returned when there is no manager and no window is
  // made, so callers test the member, as OnCrossProbeShow does.
  if (m_pCrossProbingDlg) return TRUE;
  CCrossProbeManager* manager = GetCrossProbeManager();
  if (!manager) return TRUE;
  EnsureEcadHelpers();  // the window finds and shows entities through them
  // The view that started the probing passes an empty design and kind 0; a partner view passes the
  // design and page kind recorded for the origin.
  bool origin = manager->m_pOriginView == this;
  std::string design = origin ? std::string() : manager->m_strOriginDesign;
  int kind = origin ? 0 : manager->m_nOriginPageKind;
  CFrameWnd* frame = GetParentFrame();
  auto* self = static_cast<IPanConvertView*>(this);
  m_pCrossProbingDlg = new CCrossProbingDlg(frame, self, this, manager, design, kind, new CCrossProbeTarget(self));
  m_pCrossProbingDlg->CreateTool(frame);
  return TRUE;
}

LRESULT CNyxView::OnCrossProbeShow(WPARAM, LPARAM) {
  CreateCrossProbingWindow();
  if (m_pCrossProbingDlg && m_pCrossProbingDlg->GetSafeHwnd()) m_pCrossProbingDlg->ShowWindow(SW_SHOW);
  return 0;
}

LRESULT CNyxView::OnCrossProbeEnd(WPARAM, LPARAM) {
  CloseCrossProbingWindow(TRUE);
  if (CCrossProbeManager* manager = GetCrossProbeManager(); manager && manager->IsRegistered(this))
    manager->UnregisterView(this);
  return 0;
}

// With del FALSE only the window goes and the object stays, so a pointer that is set does not
// prove that there is a window.
BOOL CNyxView::CloseCrossProbingWindow(BOOL del) {
  if (!m_pCrossProbingDlg) return TRUE;
  // The view knows already: the window's close message is not posted.
  m_pCrossProbingDlg->DestroyQuietly();
  if (del) {
    delete m_pCrossProbingDlg;
    // The null pointer lets CreateCrossProbingWindow build a new window later.
    m_pCrossProbingDlg = nullptr;
  }
  return TRUE;
}

void CNyxView::ResetCrossProbeTarget() {
  if (m_pCrossProbingDlg) m_pCrossProbingDlg->ResetTarget();
}

LRESULT CNyxView::ProbeSelection3D() {
  CCrossProbeManager* manager = GetCrossProbeManager();
  // This is the other half of the guard in HandleCrossProbeRequest: a selection made by an
  // incoming request is not sent out again.
  if (m_pCrossProbingDlg && !m_pCrossProbingDlg->m_bForwardSelection) return (LRESULT)m_pCrossProbingDlg;
  if (!manager || !manager->IsRegistered(this)) return (LRESULT)m_pCrossProbingDlg;
  // The list is emptied first, or parts of an earlier selection would be probed along with the new
  // ones.
  manager->ClearProbeEntities();
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  CDOLVControl* control = GetViewControl();
  for (const PanNodeRef& node : nodes) {
    std::string name = GetNodeName(node.id);
    // A name is cut to 256 characters, so one of 300 loses its last 44; a node without a name is
    // left out.
    if (name.size() > 256) name.resize(256);
    if (!name.empty()) manager->AddProbeEntity(ECAD_ENTITY_TYPE_COMPINST, name);
  }
  if (control) manager->Probe(this, m_pEcadLogic, 0);
  ResetCrossProbeTarget();
  return 0;
}

// ---- ECAD helpers and commands ------------------------------------------------------------

BOOL CNyxView::ResetEcadHelpers() {
  delete m_pEcadSelector;
  // The selector is deleted and rebuilt, while the logic object is kept and only drops its entity
  // definitions. The pointer is cleared so that the helpers below do not meet a deleted object.
  m_pEcadSelector = nullptr;
  if (m_pEcadLogic) m_pEcadLogic->ResetEntityDefinitions();
  return EnsureEcadHelpers();
}

int CNyxView::CountEcadEntities(const std::string& type) {
  // Without the logic object the count is 0, which also keeps the net connectivity command
  // disabled.
  if (!m_pEcadLogic) return 0;
  CVecEntityList list;
  return m_pEcadLogic->ListEntitiesByType(list, type);
}

void CNyxView::OnEcadEntityProperties() {
  // The properties window describes one entity, so an empty or a multiple selection does nothing.
  if (GetEcadSelectionCount() != 1) return;
  CreateEntityPropDlg();
  ShowEntityPropDlg(SW_SHOW);
}

void CNyxView::OnEcadZoomSelected() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateEcadZoomSelected, ID_ECAD_ZOOM_SELECTED)) return;
  // The helpers are tested again here, because both are used directly below.
  if (IsEcad2DView() && m_pEcadSelector && m_pEcadLogic && m_pEcadSelector->GetCount() > 0) {
    int colour = -1;
    m_pEcadLogic->ShowEntities(4, m_pEcadSelector->GetSelection(), 0, colour, false);
  }
}

void CNyxView::OnUpdateEcadShowNetConnectivity(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsEcad2DView() && !IsEngineBusy() &&
             CountEcadEntities(ECAD_ENTITY_TYPE_NET) > 0 && GetEcadSelectionCount() > 0);
}

void CNyxView::OnEcadShowNetConnectivity() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateEcadShowNetConnectivity, ID_ECAD_SHOW_NET_CONNECTIVITY)) return;
  if (!m_pEcadSelector) return;
  // The order matters: the selection is extended first, then shown, then listed in the panel, so
  // that view and panel both include the connected entities.
  m_pEcadSelector->SelectNetConnectivity(true);
  m_pEcadSelector->ShowSelection();
  m_pEcadSelector->FillNavigationPanel(m_pNavigationPanel);
}

// ---- ECAD tool windows --------------------------------------------------------------------

LRESULT CNyxView::OnEntitySearchClosed(WPARAM, LPARAM) {
  // Not while a page moves the view to show its rows.
  if (auto* sheet = dynamic_cast<CEntitySearchDlg*>(m_pEntitySearchDlg); sheet && !sheet->MayClose()) return 0;
  DestroyEntitySearchDlg(TRUE);
  return 0;
}

void CNyxView::OnViewEcadEntityBrowser() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewEcadEntityTools, ID_VIEW_ECAD_ENTITYBROWSER)) return;
  // A schematic of several pages asks first whether to search the page or
  // the design.
  std::vector<int> pages;
  // The pages are asked for only in a schematic. With one page there is nothing to choose and the
  // browser opens directly; with two or more, cancelling the question ends the command.
  if ((m_fileInfo.dwHints & 0x80000) && m_pEcadLogic && m_pEcadLogic->GetCurrentDesignPages(pages) &&
      pages.size() >= 2) {
    CEcadBomScopeDlg scope(this);
    if (scope.DoModal() != IDOK) return;
  }
  if (!m_pEntitySearchDlg) {
    auto* sheet = new CEntitySearchDlg(AfxGetMainWnd(), static_cast<IPanConvertView*>(this));
    // The member is set before Create, so that on failure DestroyEntitySearchDlg finds the sheet
    // and removes it.
    m_pEntitySearchDlg = sheet;
    if (!sheet->Create(AfxGetMainWnd())) {
      DestroyEntitySearchDlg(TRUE);
      return;
    }
  }
  if (m_pEntitySearchDlg->GetSafeHwnd()) m_pEntitySearchDlg->ShowWindow(SW_SHOW);
}

LRESULT CNyxView::OnEcadTreeMessage(WPARAM w, LPARAM l) { return SelectFromNavigationTree(int(w), DWORD_PTR(l)); }

LRESULT CNyxView::OnEcadLayerDlgClosed(WPARAM, LPARAM) {
  DestroyEcadLayerDlg(TRUE);
  // The layer sets may have changed in the dialog, so the combo and the menu are rebuilt once it
  // is gone, and the menu bar is redrawn.
  RefreshLayerSetCombo(1);
  return 0;
}

LRESULT CNyxView::OnVerifyDlgClosed(WPARAM, LPARAM) {
  DestroyVerifyDlg();
  return 0;
}

BOOL CNyxView::CloseEcadLayerDlgAndShowLayers() {
  // A hidden dialog counts as closed: it is left alone and the result is FALSE.
  if (!m_pEcadLayerDlg || !m_pEcadLayerDlg->GetSafeHwnd() || !m_pEcadLayerDlg->IsWindowVisible()) return FALSE;
  DestroyEcadLayerDlg(TRUE);
  // The command is posted, not sent, so it runs after the current handler has returned.
  PostMessage(WM_COMMAND, ID_VIEW_LAYERS, 0);
  return TRUE;
}

void CNyxView::RefreshEcadDisplay(BOOL flag) {
  // The dialog closes first; the combo and the menu are then filled without it.
  CloseEcadLayerDlgAndShowLayers();
  RefreshLayerSetCombo(flag);
}

// ---- layer-set menu ------------------------------------------------------------------------

void CNyxView::BuildLayerSetMenu(BOOL flag) {
  // Other views return before the menu is emptied, so they leave its items as they are.
  if (!IsEcad2DView() || !AfxGetMainWnd()) return;
  IPanApp* app = GetPanApp();
  HMENU menu = app ? app->GetLayerSetsMenuHandle() : nullptr;
  if (!menu) return;
  while (::GetMenuItemCount(menu) > 0) ::DeleteMenu(menu, 0, MF_BYPOSITION);
  // This list belongs to the menu: item i has the id ID_LAYERSET_MENU_FIRST + i, and
  // OnLayerSetMenuItem looks the name up by that index. The two must be rebuilt together.
  m_layerSetNames.clear();
  m_layersetHelper.GetLayersetNames(m_layerSetNames, 3, false, -1);
  const std::string& user = GetUserDefinedLayersetName();
  // The user-defined set is taken out before the items are numbered; removing it later would shift
  // the indexes behind it.
  m_layerSetNames.erase(std::remove(m_layerSetNames.begin(), m_layerSetNames.end(), user), m_layerSetNames.end());
  // With 20 names, 15 items are shown, followed by a separator and the item for all sets; with
  // exactly 15, neither is added.
  int shown = std::min<int>(int(m_layerSetNames.size()), kLayerSetMenuItems);
  for (int i = 0; i < shown; ++i) {
    // "&" marks the mnemonic in a menu text: each is doubled to show itself.
    std::string text;
    // A set named "R&D" is written as "R&&D", which the menu shows as "R&D".
    for (char c : m_layerSetNames[size_t(i)]) {
      if (c == '&') text += '&';
      text += c;
    }
    ::AppendMenuA(menu, MF_STRING, UINT_PTR(ID_LAYERSET_MENU_FIRST + i), text.c_str());
  }
  if (int(m_layerSetNames.size()) > kLayerSetMenuItems) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    CString more = CTranslationUtils::sTranslate("IDS_MENU_LAYERSETS_MORE", "All Layer sets ...");
    ::AppendMenuA(menu, MF_STRING, ID_VIEW_LAYERS, more);
  }
  (void)flag;
  UpdateLayerSetMenus();
}

void CNyxView::OnLayerSetMenuItem(UINT id) {
  // The subtraction is unsigned: an id below the first one wraps to a huge index and fails the
  // range test, just as an id past the end of the list does.
  size_t index = id - ID_LAYERSET_MENU_FIRST;
  if (index < m_layerSetNames.size()) SelectLayerSet(m_layerSetNames[index].c_str(), TRUE);
}

namespace {
void RedrawMenuBar() {
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->DrawMenuBar();
}
}  // namespace

// The combo and the menu are refreshed together so that both offer the same sets; redraw decides
// only whether the menu bar is painted again.
void CNyxView::RefreshLayerSetCombo(int redraw) {
  if (!IsEcad2DView()) return;
  UpdateLayerSetCombo(this);
  BuildLayerSetMenu(TRUE);
  if (redraw) RedrawMenuBar();
}

// FALSE means a 3D view. A 2D view without ECAD data gets TRUE although BuildLayerSetMenu changes
// nothing for it.
BOOL CNyxView::RefreshLayerSetMenu(BOOL redraw) {
  if (Is3DView()) return FALSE;
  BuildLayerSetMenu(FALSE);
  if (redraw) RedrawMenuBar();
  return TRUE;
}

// A 3D view is refused, an ECAD view has its layer-set menu rebuilt, and any other 2D view has
// only its menu bar refreshed.
BOOL CNyxView::RefreshLayerSets(BOOL redraw) {
  if (Is3DView()) return FALSE;
  if (IsEcad2DView()) return RefreshLayerSetMenu(redraw);
  RefreshMenuBarUnless3D(redraw);
  return TRUE;
}

BOOL CNyxView::RefreshMenuBarUnless3D(BOOL refresh) {
  if (Is3DView()) return FALSE;
  // Setting the same menu handle again makes the application take up the menu anew. The result
  // does not depend on refresh: it only says that the view is not 3D.
  if (refresh)
    if (IPanApp* app = GetPanApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
  return TRUE;
}
