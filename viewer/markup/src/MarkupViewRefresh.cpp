// After the active markup changed: the page's saved view of the markup now
// active, an ECAD page's layer set, the user views, the page's coordinate
// systems and the menus; the markup toolbars and combos follow the control.
// Consolidation's user data: the sets of the merged markups taken over into
// the new markup, and dropped again.
#include <DOLVControl.h>
#include <LayersetHelper.h>
#include <MarkupToolbarHooks.h>
#include <MarkupView.h>
#include <MrkUserData.h>
#include <NyxMarkupControl.h>
#include <NyxViewHooks.h>
#include <UserCoordSys.h>
#include <ViewStateMngr.h>

void CMarkupView::RefreshAfterMarkupChange(BOOL menus) {
  CDOLVControl* engine = GetViewControl();
  int page = -1;
  if (engine && engine->GetSafeHwnd()) IgnoreDOLVError([&] { page = (int)engine->GetPage(); });
  if (CViewStateMngr* states = GetViewStateMngr(); states && page >= 0) {
    // Unlinked first: applying the state may turn to its page again.
    auto apply = [&](int key) {
      int state = states->GetStateIDForKey(key);
      if (state < 0) return;
      states->UnlinkKey(key);
      states->ApplyViewState(state);
    };
    int last = states->GetCurrentPageKey();
    apply(page);
    if (last >= 0 && last != page) apply(last);
  }
  if (m_pUserDataSets) m_pUserDataSets->SetPageKeys(-1);
  // An ECAD page shows the layer set the markup now active (or the document,
  // outside markup mode) keeps for it, as a page switch does.
  INyxViewDocument* doc = GetViewDocument();
  if (doc && doc->IsEcadDocument()) {
    ApplyEcadPageLayerset(this);
    InvalidateViewRect(nullptr, FALSE);
  }
  FillUserViewsTab(FALSE);
  // The coordinate systems of the set now in use follow the page shown.
  if (CUserCoordSysMngr* systems = GetUserCoordSysMngr(); systems && page >= 0) systems->SetCurrentPage(page);
  if (menus) NyxGetViewHooks()->RefreshMenus(this);
}

void CMarkupView::UpdateToolbars(BOOL menus) {
  CMarkupControl* markup = GetMarkupControl();
  if (markup && markup->HasWindow()) NyxGetMarkupToolbarHooks()->RefreshFromMarkup(this, markup->GetHwnd());
  RefreshAfterMarkupChange(menus);
}

BOOL CMarkupView::TakeOverMarkupUserData(int target, const std::vector<int>& sources) {
  return m_pUserDataSets && m_pUserDataSets->AddNewMarkup(nullptr) && m_pUserDataSets->MergeInto(target, sources);
}

void CMarkupView::DropConsolidatedUserData() {
  if (m_pUserDataSets && m_pUserDataSets->GetManagerCount() != m_pUserDataSets->GetRecordedActive() + 1)
    m_pUserDataSets->RemoveLastManager();
}
