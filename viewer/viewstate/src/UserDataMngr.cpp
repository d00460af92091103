// The user-data manager: makes, copies, lists and deletes the four persisted
// user-data sets of a view.
#include <DOLVControl.h>
#include <UserDataMngr.h>
#include <UserCoordSys.h>
#include <UserDataSets.h>
#include <UserViewMngr.h>

#include <cstring>

namespace {

// Falls back to page 1 when there is no control, when it has no window, or when it throws.
int CurrentPage(IPanViewStateProxy* proxy) {
  CDOLVControl* control = proxy ? proxy->GetControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return 1;
  try {
    return (int)control->GetPage();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return 1;
  }
}

}  // namespace

// The view states must exist before the user views, which keep a pointer to them. ListSets comes
// last because it copies the four pointers as they are then.
CUserDataMngr::CUserDataMngr(IPanViewStateProxy* proxy) {
  int page = CurrentPage(proxy);
  m_pLayersets = new C2DLayersetMngr();
  m_pViewStates = new CViewStateMngr(proxy);
  m_pUserViews = new CUserViewMngr(proxy, page, m_pViewStates);
  m_pCoordSystems = new CUserCoordSysMngr(proxy, page);
  ListSets();
}

// A deep copy. The copied user views are tied to the copied view states, not to those of the other
// manager, so neither manager reaches into the other.
CUserDataMngr::CUserDataMngr(const CUserDataMngr& other) {
  if (other.m_pLayersets) m_pLayersets = new C2DLayersetMngr(*other.m_pLayersets);
  if (other.m_pViewStates) m_pViewStates = new CViewStateMngr(*other.m_pViewStates);
  if (other.m_pUserViews) m_pUserViews = new CUserViewMngr(*other.m_pUserViews, m_pViewStates);
  if (other.m_pCoordSystems) m_pCoordSystems = new CUserCoordSysMngr(*other.m_pCoordSystems);
  ListSets();
}

// Takes ownership of the new set. Passing the present one does nothing, since it would otherwise
// be deleted and kept. The list entry is switched before the old set goes.
void CUserDataMngr::ReplaceCoordSystems(CUserCoordSysMngr* systems) {
  if (!systems || systems == m_pCoordSystems) return;
  for (IPanUserPersistDataSet*& set : m_sets)
    if (set == m_pCoordSystems) set = systems;
  delete m_pCoordSystems;
  m_pCoordSystems = systems;
}

CUserDataMngr::~CUserDataMngr() {
  delete m_pLayersets;
  m_pLayersets = nullptr;
  // User views let go of their view states before those go.
  delete m_pUserViews;
  m_pUserViews = nullptr;
  delete m_pCoordSystems;
  m_pCoordSystems = nullptr;
  delete m_pViewStates;
  m_pViewStates = nullptr;
  m_sets.clear();
}

// The list only borrows the sets; the destructor deletes them through the members. Whenever a
// member changes, the list must follow.
void CUserDataMngr::ListSets() {
  m_sets = {m_pLayersets, m_pUserViews, m_pCoordSystems, m_pViewStates};
}

bool CUserDataMngr::IsModified() const {
  for (IPanUserPersistDataSet* set : m_sets)
    if (set && set->IsModified()) return true;
  return false;
}

void CUserDataMngr::SetModified(bool modified) {
  for (IPanUserPersistDataSet* set : m_sets)
    if (set) set->SetModified(modified);
}
