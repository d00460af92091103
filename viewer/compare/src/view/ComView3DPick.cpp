// The compare view's 3D pick mode and tool mode: the pick a measurement page
// or 3D tool hands over, the click that selects a body, and what follows a
// change of the 3D selection (measurement page, model tree and the other
// model, property sheet, node-compare dialog).
#include <3DComDialogs.h>
#include <BaseComView.h>
#include <DOLVException.h>
#include <MeasureSheet3D.h>
#include <ModelTools3D.h>
#include <Props3DDialogs.h>
#include <Snap3D.h>
#include <SnapComposite3D.h>
#include <nyxtree.h>

// ---- the pick ------------------------------------------------------------------------------

BOOL CBaseComView::IsMeasuringPick() const { return dynamic_cast<CSnapComposite*>(m_p3DPick) != nullptr; }

BOOL CBaseComView::Start3DPick(CSnap* pick) {
  // The pick already running stays: ending it would delete what is kept.
  if (pick && pick == m_p3DPick) return TRUE;
  End3DPick(TRUE);
  if (!pick) return FALSE;
  m_p3DPick = pick;
  m_h3DPickCursor = ::LoadCursor(nullptr, IDC_ARROW);
  ::SetCursor(m_h3DPickCursor);
  CDOLVControl* c = GetViewControl();
  if (c && c->GetSafeHwnd()) {
    // The pick takes the clicks: selecting gives way to rotating.
    IgnoreDOLVError([&] {
      if (c->GetLMBAction() == 1) c->SetLMBAction(3);
    });
  }
  RefreshSnapshots();
  return TRUE;
}

BOOL CBaseComView::End3DPick(BOOL redraw) {
  if (!m_p3DPick) return FALSE;
  delete m_p3DPick;
  m_p3DPick = nullptr;
  CDOLVControl* c = GetViewControl();
  if (redraw && c && c->GetSafeHwnd()) c->InvalidateRect(nullptr, TRUE);
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_h3DPickCursor = nullptr;
  if (m_n3DPickTimer && GetSafeHwnd()) KillTimer(m_n3DPickTimer);
  m_n3DPickTimer = 0;
  delete m_pPressPoint;
  m_pPressPoint = nullptr;
  if (!redraw) return FALSE;
  RefreshSnapshots();
  return TRUE;
}

void CBaseComView::PickAt(UINT flags, int x, int y) {
  const BYTE guard = m_bTreeReentry;
  m_bTreeReentry = 1;
  try {
    Select3DBodyAtPoint(GetConvertView(), flags, POINT{x, y});
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  m_bTreeReentry = guard;
}

// ---- tool mode and the selection -----------------------------------------------------------

void CBaseComView::Set3DToolMode(int mode) {
  if (mode == m_n3DToolMode) return;
  m_n3DToolMode = mode;
  if (!m_pModelTree) return;
  try {
    if (mode == 1) m_pModelTree->ClearSelection();
    else m_pModelTree->RestoreSelection();
    if (m_p3DSelector) m_p3DSelector->ReloadSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

int CBaseComView::OnSelectionChanged() {
  try {
    if (m_n3DToolMode == 1) {
      if (Visible(m_p3DMeasureSheet)) m_p3DMeasureSheet->RefreshActivePage();
    } else if (m_n3DToolMode == 0 && m_p3DSelector) {
      SyncTreeFromControl();
      m_p3DSelector->ReloadSelection();
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // The compare state of the tree's current row: 0 unchanged, 1 removed,
  // 2 added, 3 modified, 4 moved.
  int state = 0;
  if (INyxTree* pane = GetModelTreePane())
    state = int(pane->GetItemDataFromIndex(TREE_MODELS, pane->GetSelectedItem(TREE_MODELS)));
  const bool inOneOrUnchanged = state >= 0 && state <= 2;
  if (Visible(m_p3DEntityPropSheet)) {
    if (inOneOrUnchanged) {
      m_p3DEntityPropSheet->SetSelectionMode(0);
      m_p3DEntityPropSheet->RefreshActivePage();
    } else {
      Destroy3DEntityPropertySheet(TRUE);
    }
  }
  if (Visible(m_pNodeCompareDlg)) {
    if (inOneOrUnchanged) DestroyNodeCompareDlg(TRUE);
    else if (auto* dialog = dynamic_cast<C3DNodeComDlg*>(m_pNodeCompareDlg)) dialog->Refresh();
  }
  return 1;
}
