// User data of open markups: per-markup managers reading and writing the sets
// through the markup control, and the view's collection of them.
#include <DOLVControl.h>
#include <MrkUserData.h>
#include <NyxMarkupControl.h>
#include <UserDataSets.h>
#include <UserViewMngr.h>
#include <notelib.h>

namespace {

// Makes markup index active for the life of the object, then the one that
// was active before (skipped when nothing changed).
class ActiveMarkup {
 public:
  ActiveMarkup(CMarkupControl* control, int index) : m_pControl(control) {
    m_nBefore = control->GetActiveMarkupIndex();
    if (m_nBefore != index) control->SetActiveMarkup(index);
    m_bChanged = m_nBefore != index;
  }
  ~ActiveMarkup() {
    if (m_bChanged) m_pControl->SetActiveMarkup(m_nBefore);
  }

 private:
  // Not owned; it must outlive this object, whose destructor may call it.
  CMarkupControl* m_pControl;
  int m_nBefore;
  bool m_bChanged;
};

}  // namespace

CMrkUserDataMngr::CMrkUserDataMngr(IPanViewStateProxy* proxy, CMarkupControl* control, int index)
    : CUserDataMngr(proxy), m_pControl(control), m_nIndex(index) {}

CMrkUserDataMngr::CMrkUserDataMngr(const CUserDataMngr& other, CMarkupControl* control, int index)
    : CUserDataMngr(other), m_pControl(control), m_nIndex(index) {
  // The new manager starts as unmodified, whatever state the source was in.
  SetModified(false);
}

// Loads each set on its own: records are built for it, filled by the control, read back into the
// set and freed. Null sets and sets without records are skipped; only a missing control or window
// gives false.
bool CMrkUserDataMngr::ReadSets() {
  if (!m_pControl || !m_pControl->HasWindow()) return false;
  // The user data messages carry no markup index, so the manager's own markup must be active while
  // they are sent.
  ActiveMarkup active(m_pControl, m_nIndex);
  for (IPanUserPersistDataSet* set : GetSets()) {
    if (!set) continue;
    UserDataSetList list;
    list.Register(set);
    UserDataRecord* records = BuildUserDataRecords(list);
    if (!records) continue;
    m_pControl->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_USERDATA, reinterpret_cast<LPARAM>(records));
    ReadUserDataRecords(list, records, 1);
    FreeEntityUserData(&records, 1);
    // Filling a set from the markup is not an edit, so the flag is cleared once the data is in.
    set->SetModified(false);
  }
  return true;
}

bool CMrkUserDataMngr::WriteSets() {
  if (!m_pControl || !m_pControl->HasWindow()) return false;
  ActiveMarkup active(m_pControl, m_nIndex);
  for (IPanUserPersistDataSet* set : GetSets()) {
    if (!set) continue;
    set->SetModified(false);
    UserDataSetList list;
    list.Register(set);
    UserDataRecord* records = WriteUserDataRecords(list);
    if (!records) continue;
    // The records are freed right after this call, so the control must be finished with them when
    // it returns.
    m_pControl->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_USERDATA, reinterpret_cast<LPARAM>(records));
    FreeEntityUserData(&records, 1);
  }
  return true;
}

// A proxy passed in wins over the owner's; with neither, the managers are created with a null one.
CMrkUserDataSets::CMrkUserDataSets(IPanConvertView* owner, CMarkupControl* control, IPanViewStateProxy* proxy)
    : m_pControl(control), m_pOwner(owner), m_pProxy(proxy ? proxy : owner ? owner->GetViewStateProxy() : nullptr) {
  if (control) m_nRecordedActive = control->GetActiveMarkupIndex();
  // The cast gives null for a null control or another control type; then no listener is registered
  // and closing markups is not tracked here.
  if ((m_pListened = dynamic_cast<CNyxMarkupControl*>(control)))
    m_nListener = m_pListened->AddCloseListener([this](int index) { OnMarkupClosed(index); });
}

CMrkUserDataSets::~CMrkUserDataSets() {
  // The listener holds this object's address, so it goes before anything else is torn down.
  // OnMarkupClosed clears m_pListened when the control itself goes away, which skips this call.
  if (m_pListened) m_pListened->RemoveCloseListener(m_nListener);
  ReleaseAll();
}

CMrkUserDataMngr* CMrkUserDataSets::FindManager(int index) const {
  for (CMrkUserDataMngr* m : m_managers)
    if (m->GetMarkupIndex() == index) return m;
  return nullptr;
}

bool CMrkUserDataSets::AddLoadedMarkup(int index) {
  if (!m_pControl || index < 0) return false;
  auto* mngr = new CMrkUserDataMngr(m_pProxy, m_pControl, index);
  // The manager is kept whatever ReadSets returns.
  mngr->ReadSets();
  m_managers.push_back(mngr);
  return true;
}

// Call this after the markup has been added to the control, because its index is taken from the
// count. The first markup gets index 0 and takes its data from source, which must then not be
// null; a third one gets index 2 and starts from the proxy alone.
bool CMrkUserDataSets::AddNewMarkup(const CUserDataMngr* source) {
  if (!m_pControl) return false;
  int count = m_pControl->HasWindow() ? m_pControl->GetMarkupCount() : 0;
  CMrkUserDataMngr* mngr = nullptr;
  if (count == 1) {
    if (!source) return false;
    mngr = new CMrkUserDataMngr(*source, m_pControl, 0);
  } else if (count >= 2) {
    mngr = new CMrkUserDataMngr(m_pProxy, m_pControl, count - 1);
  } else {
    return false;
  }
  m_managers.push_back(mngr);
  return true;
}

bool CMrkUserDataSets::SaveMarkupSets(int index) {
  CMrkUserDataMngr* mngr = FindManager(index);
  if (!mngr) return false;
  CViewStateMngr* states = mngr->GetViewStateMngr();
  if (states) {
    // Page 1 is used when there is no engine window or the page query throws.
    int page = 1;
    CDOLVControl* engine = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
    if (engine && engine->GetSafeHwnd()) {
      try {
        page = int(engine->GetPage());
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
    }
    int kind = m_pOwner ? m_pOwner->GetDocumentKind() : 0;
    bool is3D = m_pOwner && m_pOwner->Is3DView() && (kind == 3 || kind == 7);
    states->CaptureForKey(page, is3D);
    // The page key is set only for the duration of WriteSets and put back to -1 afterwards.
    states->SetCurrentPageKey(page);
  }
  mngr->WriteSets();
  if (states) states->SetCurrentPageKey(-1);
  return true;
}

bool CMrkUserDataSets::IsMarkupModified(int index) const {
  CMrkUserDataMngr* mngr = FindManager(index);
  return mngr && mngr->IsModified();
}

void CMrkUserDataSets::CaptureMarkupView(int index, int page, bool is3D) {
  CMrkUserDataMngr* mngr = FindManager(index);
  if (mngr && mngr->GetViewStateMngr()) mngr->GetViewStateMngr()->CaptureForKey(page, is3D);
}

void CMrkUserDataSets::SetPageKeys(int key) {
  for (CMrkUserDataMngr* m : m_managers)
    if (m->GetViewStateMngr()) m->GetViewStateMngr()->SetCurrentPageKey(key);
}

void CMrkUserDataSets::ReleaseAll() {
  bool live = m_pControl && m_pControl->HasWindow();
  int active = live ? m_pControl->GetActiveMarkupIndex() : 0;
  for (CMrkUserDataMngr* m : m_managers) {
    // Each manager is destroyed while its own markup is active; the earlier active markup is
    // restored after the loop, provided any markup is open.
    if (live) m_pControl->SetActiveMarkup(m->GetMarkupIndex());
    delete m;
  }
  if (live && m_pControl->GetMarkupCount() > 0) m_pControl->SetActiveMarkup(active);
  m_managers.clear();
  m_nRecordedActive = 0;
}

// Merges the sources' data into the target's manager and records how old ids map to new ones. The
// maps are cleared first, so the Remap functions answer for the latest merge only. Sources without
// a manager are skipped, and the source managers stay in the collection.
bool CMrkUserDataSets::MergeInto(int target, const std::vector<int>& sources) {
  CMrkUserDataMngr* to = FindManager(target);
  if (!to) return false;
  m_viewStateRemap.clear();
  m_coordSysRemap.clear();
  for (int s : sources) {
    CMrkUserDataMngr* from = FindManager(s);
    if (!from) continue;
    // Compares with the recorded active index, not with the markup the control has active now.
    bool wasActive = s == m_nRecordedActive;
    // Must run before the user views are merged: it fills the view state map for this source,
    // which that merge is then given.
    if (to->GetViewStateMngr() && from->GetViewStateMngr())
      to->GetViewStateMngr()->ImportStates(*from->GetViewStateMngr(), m_viewStateRemap[s]);
    if (to->GetUserViewMngr() && from->GetUserViewMngr())
      to->GetUserViewMngr()->Merge(*from->GetUserViewMngr(), m_viewStateRemap[s]);
    // Only the active markup's active layer-set names and current coordinate
    // systems are taken over.
    if (to->GetLayersetMngr() && from->GetLayersetMngr())
      to->GetLayersetMngr()->Merge(*from->GetLayersetMngr(), wasActive);
    if (to->GetUserCoordSysMngr() && from->GetUserCoordSysMngr())
      to->GetUserCoordSysMngr()->MergeFrom(*from->GetUserCoordSysMngr(), m_coordSysRemap[s], wasActive);
  }
  return true;
}

namespace {

// Looks up the source markup first, then the old id, and gives -1 if either is missing. With {2:
// {5: 9}}, source 2 and id 5 give 9, while id 6 or source 1 gives -1.
int Remap(const std::map<int, std::map<int, int>>& remap, int source, int oldId) {
  auto s = remap.find(source);
  if (s == remap.end()) return -1;
  auto id = s->second.find(oldId);
  return id == s->second.end() ? -1 : id->second;
}

}  // namespace

int CMrkUserDataSets::RemapViewStateId(int source, int oldId) const { return Remap(m_viewStateRemap, source, oldId); }

int CMrkUserDataSets::RemapCoordSysId(int source, int oldId) const { return Remap(m_coordSysRemap, source, oldId); }

void CMrkUserDataSets::OnMarkupClosed(int index) {
  if (index < 0) {
    // The control is gone: the managers go without asking it anything.
    m_pListened = nullptr;
    // Clearing the pointer keeps later calls such as ReleaseAll from reaching the destroyed
    // control.
    m_pControl = nullptr;
    for (CMrkUserDataMngr* m : m_managers) delete m;
    m_managers.clear();
    m_nRecordedActive = 0;
    return;
  }
  for (auto it = m_managers.begin(); it != m_managers.end();) {
    if ((*it)->GetMarkupIndex() == index) {
      delete *it;
      it = m_managers.erase(it);
    } else {
      ++it;
    }
  }
  // Later markups move down by one: after closing 1, managers 2 and 3 become 1 and 2. This has to
  // follow the deletion loop, or the renumbered manager 1 would be deleted as well.
  for (CMrkUserDataMngr* m : m_managers)
    if (m->GetMarkupIndex() > index) m->SetMarkupIndex(m->GetMarkupIndex() - 1);
  if (m_nRecordedActive > index) --m_nRecordedActive;
}

// Drops the manager added last, which need not be the one with the highest markup index.
void CMrkUserDataSets::RemoveLastManager() {
  if (m_managers.empty()) return;
  delete m_managers.back();
  m_managers.pop_back();
}
