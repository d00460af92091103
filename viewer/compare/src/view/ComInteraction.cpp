// The compare view's interaction: the pan cursors, the mouse over the view,
// ECAD picks and their highlight timer, the ECAD tools of the active side,
// the tool windows a compare view owns and the view's context menu.
#include <BaseComView.h>
#include <CompareOffsetDlg.h>
#include <DOLVException.h>
#include <EcadLayerDlg.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntityPropDlg.h>
#include <EntitySearch.h>
#include <IPanApp.h>
#include <ModelTools3D.h>
#include <NavigationPanel.h>
#include <PanMode2D.h>
#include <PanToolDialog.h>
#include <Snap3D.h>
#include <SnapHits.h>
#include <nyxtree.h>
#include <viewcore/pan2dgeom.h>

#include <algorithm>

#include <cmath>

namespace {

// On a button press, the mouse position is mapped from the view to the view control and offered to
// a running 3D pick, then to the pan mode, the ECAD pick or the control's notify procedure. A
// press point kept until button up tells a 3D click from a drag. The ECAD selector and navigation
// panel share one entity access, which is built on demand for the active side. CloseTools tears
// them down and raises the flag that lets InitEcadTools build them again.
constexpr DWORD kCapsInteractive = 0x80;
constexpr DWORD kModeViewMouse = 0x20;

bool HasWindow(CWnd* w) { return w && w->GetSafeHwnd(); }

// Destroys a tool window without the close message it would post, since the
// view already knows.
void DestroyToolWindow(CWnd* window) {
  // Ends the window only; the C++ object stays for the caller to delete. The two quiet types are
  // tested before the plain DestroyWindow, which would take them as well.
  if (!window) return;
  if (auto* tool = dynamic_cast<CPanToolDialog*>(window)) tool->DestroyQuietly();
  else if (auto* sheet = dynamic_cast<CEntitySearchDlg*>(window)) sheet->DestroyQuietly();
  else if (window->GetSafeHwnd()) window->DestroyWindow();
}

}  // namespace

// ---- pan cursors and left-button actions -------------------------------------------------------

HCURSOR LoadAppCursor(UINT id) {
  // Ids 32001 to 65535 are taken as system cursors and loaded without a module, the rest from the
  // application's resources: 32512 gives the system arrow, 1109 a resource of the program. Id 0
  // falls back to the arrow.
  if (id == 0) return ::LoadCursor(nullptr, IDC_ARROW);
  if (id > 32000 && id <= 65535) return ::LoadCursor(nullptr, MAKEINTRESOURCE(id));
  return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

HCURSOR CBaseComView::GetModeCursor2D() const {
  if (!m_pPanMode) return nullptr;
  if (m_pPanMode->IsActive()) return m_hPanDragCursor;
  if (Is3DCompare()) return LoadAppCursor(1109);
  return m_hPanCursor;
}

BOOL CBaseComView::IsLeftAction(WORD action) {
  if (!Is3DCompare()) return FALSE;
  CDOLVControl* c = GetViewControl();
  if (!HasWindow(c)) return FALSE;
  BOOL on = FALSE;
  IgnoreDOLVError([&] { on = c->GetLMBAction() == action && (c->GetCaps(0) & kCapsInteractive); });
  return on;
}

POINT CBaseComView::ToViewControl(POINT point) {
  CDOLVControl* c = GetViewControl();
  if (GetSafeHwnd() && HasWindow(c)) ::MapWindowPoints(GetSafeHwnd(), c->GetSafeHwnd(), &point, 1);
  return point;
}

// ---- mouse ---------------------------------------------------------------------------------

void CBaseComView::OnLButtonDown(UINT flags, POINT point) {
  POINT p = ToViewControl(point);
  // Accept may end the pick and clear m_p3DPick, which is why the pointer is tested again after
  // the call. A measuring pick gets a hit test first, so it accepts what lies under this click and
  // not under the last move.
  if (m_p3DPick) {
    if (IsMeasuringPick()) m_p3DPick->HitTest(p.x, p.y, flags);
    m_p3DPick->Accept();
    // The pick keeps the click unless it lets it through.
    if (!m_p3DPick || !m_p3DPick->PassesClick()) return;
  }
  // A press whose button up never arrived may have left a point behind. Only a 3D compare keeps
  // one, so OnLButtonUp picks a body there alone.
  delete m_pPressPoint;
  m_pPressPoint = Is3DCompare() ? new POINT(p) : nullptr;
  if (m_pPanMode) {
    m_pPanMode->Start(p.x, p.y);
    ::SetCursor(m_hPanDragCursor);
  } else if (IsEcadDocument()) {
    EcadPick(flags, p.x, p.y);
  } else {
    CDOLVControl* c = GetViewControl();
    CallNotifyProc(c ? c->GetSafeHwnd() : nullptr, WM_LBUTTONDOWN, flags, MAKELPARAM(p.x, p.y));
    Default();
  }
}

void CBaseComView::OnMouseMove(UINT flags, POINT point) {
  POINT p = ToViewControl(point);
  if (m_p3DPick) {
    // Setting the same timer id again restarts it, so the 150 ms run out only once the mouse
    // rests.
    if (GetSafeHwnd()) m_n3DPickTimer = SetTimer(k3DPickTimer, 150, nullptr);
    m_p3DPick->HitTest(p.x, p.y, flags);
    return;
  }
  // Only a 2D pan is moved from here; in a 3D compare the control gets the move even while the pan
  // mode is on.
  if (!m_pPanMode || Is3DCompare()) {
    CDOLVControl* c = GetViewControl();
    CallNotifyProc(c ? c->GetSafeHwnd() : nullptr, WM_MOUSEMOVE, flags, MAKELPARAM(p.x, p.y));
    Default();
    return;
  }
  if (flags & (MK_LBUTTON | MK_MBUTTON)) m_pPanMode->MoveTo(p.x, p.y);
}

void CBaseComView::OnLButtonUp(UINT flags, POINT point) {
  POINT p = ToViewControl(point);
  if (m_pPressPoint) {
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    // A click without movement selects the 3D body there.
    if (m_pPressPoint->x == p.x && m_pPressPoint->y == p.y && client.PtInRect(point)) PickAt(flags, p.x, p.y);
    delete m_pPressPoint;
    m_pPressPoint = nullptr;
  }
  if (m_pPanMode) {
    m_pPanMode->Reset();
    ::SetCursor(m_hPanCursor);
    return;
  }
  CDOLVControl* c = GetViewControl();
  if (m_nMenuZoomBox && IsLeftAction2()) {
    // The box from the context menu is done: the button does what it did.
    const int saved = m_nMenuZoomSavedAction;
    // Both fields are cleared before the old action comes back, so later clicks take the normal
    // way. Action 4 stands for the pan mode, which has its own toggle and does not go through
    // SetLMBAction.
    m_nMenuZoomBox = m_nMenuZoomSavedAction = 0;
    if (saved == 4) TogglePanMode();
    else IgnoreDOLVError([&] { c->SetLMBAction(WORD(saved)); });
    return;
  }
  RefreshSnapshots();
  CallNotifyProc(c ? c->GetSafeHwnd() : nullptr, WM_LBUTTONUP, flags, MAKELPARAM(p.x, p.y));
  Default();
}

// ---- ECAD picks -------------------------------------------------------------------------------

void CBaseComView::EcadPick(UINT flags, int x, int y) {
  CDOLVControl* c = GetViewControl();
  if (!IsEcadDocument() || !HasWindow(c)) return;
  if (!m_pEcadSelector || !m_pEcadAccess) InitEcadTools();
  if (!m_pEcadSelector || !m_pEcadAccess) return;
  // Two points 3 pixels apart are mapped to world coordinates, and their distance in x is the pick
  // tolerance: at 0.5 units per pixel it is 1.5. fabs covers a view whose x axis runs the other
  // way.
  tagPAN_Point a{double(x), double(y), 0}, b{double(x + 3), double(y), 0};
  IgnoreDOLVError([&] {
    c->ClientToWorld(a);
    c->ClientToWorld(b);
  });
  const double tolerance = std::fabs(b.x - a.x);
  std::vector<std::string> types;
  // A failed hit test clears the selection with both arguments true, a hit on nothing clears it
  // with both false, and a hit entity joins the selection, replacing it unless Shift or Ctrl is
  // held. With no searchable type the selection is emptied too.
  if (CollectSearchableEntityTypes(m_pEcadAccess, GetSelectableTypeFlags(), types) > 0) {
    IVecEntityPtr entity;
    if (!CEcadSelector::HitEntityAt(m_pEcadAccess, CPanPoint(a.x, a.y, 0), tolerance, &types, entity)) {
      m_pEcadSelector->Clear(true, true);
    } else if (!entity) {
      m_pEcadSelector->Clear(false, false);
    } else {
      if (!(flags & (MK_SHIFT | MK_CONTROL))) m_pEcadSelector->Clear(false, false);
      m_pEcadSelector->AddEntity(entity, true, true);
    }
  } else {
    m_pEcadSelector->Clear(false, false);
  }
  m_pEcadSelector->HighlightSelection();
}

void CBaseComView::OnEcadTimer() {
  if (IsEcadDocument() && m_pEcadSelector && m_pEcadSelector->GetCount() > 0) m_pEcadSelector->OnHighlightTimer();
  // The measurement's tip names what lies under the resting cursor.
  if (m_p3DMeasureSheet && m_p3DPick) m_p3DPick->ShowTip();
}

// ---- ECAD tools --------------------------------------------------------------------------------

void CBaseComView::ClearEcadSelection() {
  if (!m_pEcadSelector) return;
  m_pEcadSelector->Clear(false, false);
  m_pEcadSelector->HighlightSelection();
}

int CBaseComView::InitEcadTools() {
  // Only a call made while the flag is up does any work; later ones return at once and keep the
  // tools as they are.
  if (!m_bEcadToolsNeedSetup) return 1;
  m_bEcadToolsNeedSetup = 0;
  // Open ECAD dialogs keep the entity access they were given.
  if (m_pEcadEntitySVDlg || m_pEntitySearchDlg || m_pEcadLayerDlg) return 1;
  ClearEcadSelection();
  DeleteEcadTools();
  CComControl* side = m_pActiveSide;
  // No tools are made for the result control. The pointers then stay null, which EcadPick checks
  // after calling here.
  if (!HasWindow(side) || side == GetResultControl()) return 1;
  m_pEcadAccess = new CEcadLogic(side->GetSafeHwnd());
  m_pNavigationPanel = new CNavigationPanel(m_pEcadAccess);
  m_pEcadSelector = new CEcadSelector(m_pEcadAccess, this, nullptr, GetConvertView());
  return 1;
}

void CBaseComView::DeleteEcadTools() {
  // The timer stops before the selector it serves is gone. The access goes last, because the
  // selector and the panel were built on it.
  if (m_pEcadSelector) m_pEcadSelector->StopHighlightTimer();
  delete m_pEcadSelector;
  m_pEcadSelector = nullptr;
  delete m_pNavigationPanel;
  m_pNavigationPanel = nullptr;
  delete m_pEcadAccess;
  m_pEcadAccess = nullptr;
}

int CBaseComView::CreateEcadEntitySVDlg() {
  InitEcadTools();
  return CBaseView::CreateEcadEntitySVDlg();
}

int CBaseComView::CloseTools(BOOL ecadReset, BOOL closeOffset) {
  // Raised first, so the next use builds fresh tools for whatever side is active then. The ECAD
  // dialogs close before DeleteEcadTools, since they keep the entity access that it frees.
  m_bEcadToolsNeedSetup = 1;
  if (ecadReset) ClearEcadSelection();
  if (closeOffset) CloseOffsetDlg();
  CloseEcadLayerDlg(TRUE);
  DestroyEcadEntitySVDlg(TRUE);
  CloseSearchDlg(TRUE);
  DeleteEcadTools();
  DestroyUserCoordinateSysDlg(TRUE);
  Destroy3DEntityPropertySheet(TRUE);
  Destroy3DMeasureSheet(TRUE, FALSE);
  Destroy3DReCenterDlg(TRUE);
  return 1;
}

void CBaseComView::DropSideFileState(CComControl* side) {
  if (Is3DCompare()) return;
  CloseTools(FALSE, TRUE);
  DeleteLayersetMngrOf(side);
}

void CBaseComView::OnEcadLayers() {
  CComControl* side = m_pActiveSide;
  if (!HasWindow(side)) return;
  // The dialog keeps the entity access it is given, so the view's one is
  // made when missing and not replaced under the selector.
  if (!m_pEcadAccess) InitEcadTools();
  if (!m_pEcadAccess) m_pEcadAccess = new CEcadLogic(side->GetSafeHwnd());
  CEcadLayerDlg::ToggleWindow(m_pEcadLayerDlg, this, GetConvertView());
}

void CBaseComView::CloseEcadLayerDlg(BOOL del) {
  if (!m_pEcadLayerDlg) return;
  DestroyToolWindow(m_pEcadLayerDlg);
  if (del) {
    delete m_pEcadLayerDlg;
    m_pEcadLayerDlg = nullptr;
  }
}

void CBaseComView::OnEntitySearch() {
  InitEcadTools();
  if (HasWindow(m_pEntitySearchDlg)) return;
  CloseSearchDlg(TRUE);
  auto* sheet = new CEntitySearchDlg(AfxGetMainWnd(), GetConvertView());
  // Stored before Create, so that CloseSearchDlg can free the sheet when creation fails.
  m_pEntitySearchDlg = sheet;
  if (!sheet->Create(AfxGetMainWnd())) {
    CloseSearchDlg(TRUE);
    return;
  }
  sheet->ShowWindow(SW_SHOW);
}

void CBaseComView::CloseSearchDlg(BOOL del) {
  if (!m_pEntitySearchDlg) return;
  DestroyToolWindow(m_pEntitySearchDlg);
  if (del) {
    delete m_pEntitySearchDlg;
    m_pEntitySearchDlg = nullptr;
  }
}

void CBaseComView::OnCompareOffset() {
  if (m_pOffsetDlg) return;
  m_pOffsetDlg = new CNyxCompareOffsetDlg(GetSecondControl(), GetParentFrame());
  if (!m_pOffsetDlg->Create(GetParentFrame())) {
    CloseOffsetDlg();
    return;
  }
  m_pOffsetDlg->ShowWindow(SW_SHOW);
}

void CBaseComView::CloseOffsetDlg() {
  if (!m_pOffsetDlg) return;
  if (m_pOffsetDlg->GetSafeHwnd()) m_pOffsetDlg->DestroyWindow();
  delete m_pOffsetDlg;
  m_pOffsetDlg = nullptr;
}

void CBaseComView::ShowEntityProperties() {
  if (auto* dialog = dynamic_cast<CEntityPropDlg*>(m_pEntityPropDlg); HasWindow(dialog)) dialog->ShowSelection();
}

// ---- context menu ------------------------------------------------------------------------------

void CBaseComView::ShowViewContextMenu(POINT point) {
  // A 3D compare's menu follows the model tree: nothing selected, or the
  // state of the first selected node (unchanged, removed or added against
  // modified or moved).
  int position = 0;
  if (INyxTree* tree = Is3DCompare() ? GetModelTreePane() : nullptr) {
    // One element more than the item count, so data() is valid for an empty tree as well; max
    // keeps a negative count from becoming a huge size.
    std::vector<int> rows(size_t(std::max(tree->GetNumItems(TREE_MODELS), 0)) + 1);
    // Submenu 0 serves 2D compares and a missing tree, 1 an empty selection. Otherwise the item
    // data of the first selected row decides: 2 or less gives submenu 2, more gives submenu 3.
    if (tree->GetSels(TREE_MODELS, rows.data()) <= 0) position = 1;
    else position = tree->GetItemDataFromIndex(TREE_MODELS, rows[0]) <= 2 ? 2 : 3;
  }
  HMENU popup = m_contextMenu.GetSafeHmenu() ? ::GetSubMenu(m_contextMenu.GetSafeHmenu(), position) : nullptr;
  IPanApp* app = GetPanApp();
  if (!popup || !app) return;
  if (GetSafeHwnd()) ClientToScreen(&point);
  app->TrackPopupMenu(popup, point.x, point.y, AfxGetMainWnd());
}
