// The view's layer-set helper: the document's layer sets read through the
// entity access, the user's sets kept by the view's user data, and both
// applied to the engine control.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadLogic.h>
#include <LayerSet.h>
#include <LayersetHelper.h>
#include <LayersetMngr.h>
#include <ctlbase/panrecords.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/panlayerset.h>
#include <viewcore/panview.h>

#include <algorithm>

namespace {

// Applies named layer sets to the drawing and lists them, drawing on two sources: the sets stored
// in the document, reached through the entity access, and the user's sets held per page by the
// view's layer-set manager. Setting a set active applies its layer states to the control first and
// then records its name for the page. When both sources know a name, the user's set wins. The
// access, manager and control are fetched from the view on each call and may be null, in which
// case the methods return an empty result or do nothing.
CEntityAccess* Access(IPanConvertView* view) { return view ? view->GetEcadLogic() : nullptr; }

}  // namespace

int CLayersetHelper::CurrentPage() const {
  CEntityAccess* access = Access(m_pView);
  return access ? access->GetPage() : -1;
}

// Calling GetLayerState with no buffer and a size of zero asks just for the number of layers. The
// count starts at 0 and a negative answer is raised to 0, so callers can size their vectors from
// it after testing for zero.
int CLayersetHelper::LayerCount() const {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return 0;
  int count = 0;
  IgnoreDOLVError([&] { count = control->GetLayerState(nullptr, 0, 0); });
  return std::max(count, 0);
}

// A negative page stands for the page on display; page 0 is passed on as it is.
std::string CLayersetHelper::GetActiveLayersetName(int page) const {
  C2DLayersetMngr* sets = m_pView ? m_pView->GetLayersetMngr() : nullptr;
  if (!Access(m_pView) || !sets) return {};
  return sets->GetActiveLayersetName(page < 0 ? CurrentPage() : page);
}

bool CLayersetHelper::IsValidLayerset(const std::string& name) const {
  CEntityAccess* access = Access(m_pView);
  return access && !name.empty() && access->FindEntityByName(DOLV_ENTITY_TYPE_LAYERSET, name) != nullptr;
}

bool CLayersetHelper::IsPartialLayerset(const std::string& name) const {
  CEntityAccess* access = Access(m_pView);
  if (!access) return false;
  C2DLayerSet set(access, name);
  return set.IsPartial();
}

// Fills one record per layer of the drawing, plus the flip and the view range the set carries. The
// outputs are written only once the access, the layer count and the name have passed the checks,
// so on false they keep what the caller put in them.
bool CLayersetHelper::ReadDocumentSet(const std::string& name, std::vector<PAN_LAYER>& records, int& flip,
                                      double range[4]) const {
  CEntityAccess* access = Access(m_pView);
  int count = LayerCount();
  if (!access || count <= 0 || !IsValidLayerset(name)) return false;
  records.assign((size_t)count, PAN_LAYER{});
  // A partial set starts from the states the drawing has now.
  C2DLayerSet set(access, name);
  set.ApplyToLayers(records.data(), count, false);
  flip = set.GetFlip();
  set.GetRange(range[0], range[1], range[2], range[3]);
  return true;
}

// Works on the page on display and only for 2D vector documents. The set's name is looked up among
// the user's sets first, then in the document.
void CLayersetHelper::ApplyLayerset(const std::string& name) {
  CEntityAccess* access = Access(m_pView);
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!access || !control || !m_pView->Is2DVectorDocument()) return;
  int page = access->GetPage();
  int count = LayerCount();
  C2DLayersetMngr* sets = m_pView->GetLayersetMngr();
  if (sets && sets->HasLayerset(page, name)) {
    if (count <= 0) return;
    std::vector<PAN_LAYER> records((size_t)count);
    // A user's set brings layer states only, so the flip and extents stay as they are. If its
    // states can't be read nothing is applied, and the document's set of the same name is not
    // tried.
    if (sets->GetLayerStates(page, count, name, records.data())) m_pView->SetLayerStates(records.data(), count, -1);
    return;
  }
  std::vector<PAN_LAYER> records;
  int flip = 0;
  double range[4] = {};
  if (!ReadDocumentSet(name, records, flip, range)) return;
  m_pView->SetLayerStates(records.data(), (int)records.size(), -1);
  ApplyLayersetExtents(m_pView, flip, range[0], range[1], range[2], range[3]);
}

void CLayersetHelper::DocumentLayers(std::vector<PAN_LAYER>& layers) const {
  layers.clear();
  CEntityAccess* access = Access(m_pView);
  int count = LayerCount();
  if (!access || count <= 0) return;
  // Its default set over the drawing's states.
  layers.assign((size_t)count, PAN_LAYER{});
  CDOLVControl* control = m_pView->GetViewControl();
  // The drawing's present states are read first because the default set is laid over them; layers
  // the set leaves alone then keep a real state instead of a zeroed record.
  IgnoreDOLVError([&] { control->GetLayerState(layers.data(), count, 0); });
  C2DLayerSet(access, ECAD_LAYERSET_DEFAULT).ApplyToLayers(layers.data(), count, true);
}

// Returns true only when states were sent to the view. False therefore also covers the ordinary
// case of a stored set that matches the document's defaults. Unlike ApplyLayerset, a document set
// used here changes no flip or extents.
bool CLayersetHelper::ApplyPageLayerset() {
  CEntityAccess* access = Access(m_pView);
  C2DLayersetMngr* sets = m_pView ? m_pView->GetLayersetMngr() : nullptr;
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!access || !sets || !control || !control->GetSafeHwnd() || !m_pView->IsEcad2DView()) return false;
  const int page = access->GetPage();
  const int count = LayerCount();
  const std::string name = sets->GetActiveLayersetName(page);
  if (count <= 0) return false;
  std::vector<PAN_LAYER> records((size_t)count);
  if (sets->HasLayerset(page, name)) {
    // A stored set is applied when it differs from the document's default
    // set; a set made for another design's layers would set the states of
    // layers this one does not have, and is not applied.
    std::vector<PAN_LAYER> layers;
    DocumentLayers(layers);
    if (!sets->GetLayerStates(page, count, name, records.data()) ||
        !C2DLayersetMngr::HaveSameLayers(count, records.data(), layers.data()) ||
        !C2DLayersetMngr::LayerStatesDiffer(count, records.data(), layers.data()))
      return false;
  } else {
    int flip = 0;
    double range[4] = {};
    if (!ReadDocumentSet(name, records, flip, range)) return false;
  }
  m_pView->SetLayerStates(records.data(), count, -1);
  return true;
}

// Without force, a name that is already active for the page counts as done and its layers are not
// applied again. True means the name was recorded, not that the drawing changed.
bool CLayersetHelper::SetActiveLayerset(const std::string& name, int page, bool force) {
  C2DLayersetMngr* sets = m_pView ? m_pView->GetLayersetMngr() : nullptr;
  if (!Access(m_pView) || !sets) return false;
  if (page < 0) page = CurrentPage();
  if (!force && sets->GetActiveLayersetName(page) == name) return true;
  ApplyLayerset(name);
  sets->SetActiveLayerset(page, name);
  return true;
}

bool CLayersetHelper::CopyToUserDefined(const std::string& name) {
  C2DLayersetMngr* sets = m_pView ? m_pView->GetLayersetMngr() : nullptr;
  if (!sets) return false;
  std::vector<PAN_LAYER> records;
  int flip = 0;
  double range[4] = {};
  if (!ReadDocumentSet(name, records, flip, range)) return false;
  int page = CurrentPage();
  const std::string& user = GetUserDefinedLayersetName();
  sets->SetLayerset(page, (int)records.size(), user, records.data());
  // Force is needed here: the user-defined set may already be the active one, and its new content
  // would otherwise not reach the drawing. The set must be stored before this call, because
  // ApplyLayerset looks it up by name.
  SetActiveLayerset(user, page, true);
  // The manager was given only the layer records, so the flip and range of the copied set are
  // applied separately.
  ApplyLayersetExtents(m_pView, flip, range[0], range[1], range[2], range[3]);
  return true;
}

// Kind 1 lists the document's sets, 2 the user's sets for the page, and 3 both, document first; a
// name found in both appears twice. The fitting test concerns the user's sets only, and with no
// layers to compare against none of them passes. Here page 0 also means the current page.
int CLayersetHelper::GetLayersetNames(std::vector<std::string>& names, int kind, bool fittingOnly, int page) const {
  names.clear();
  CEntityAccess* access = Access(m_pView);
  if (access && (kind == 1 || kind == 3)) {
    CVecEntityList sets;
    access->ListEntitiesByType(sets, DOLV_ENTITY_TYPE_LAYERSET);
    for (const IVecEntityPtr& set : sets)
      if (set) names.push_back(set->GetName());
  }
  C2DLayersetMngr* sets = m_pView ? m_pView->GetLayersetMngr() : nullptr;
  if (sets && (kind == 2 || kind == 3)) {
    if (page <= 0) page = CurrentPage();
    std::vector<std::string> user;
    sets->GetNames(page, user, true);
    int count = fittingOnly ? LayerCount() : 0;
    std::vector<PAN_LAYER> layers, stored;
    if (fittingOnly) DocumentLayers(layers);
    for (const std::string& name : user) {
      if (fittingOnly) {
        if (layers.empty()) continue;
        stored.assign((size_t)count, PAN_LAYER{});
        if (!sets->GetLayerStates(page, count, name, stored.data()) ||
            !C2DLayersetMngr::HaveSameLayers(count, stored.data(), layers.data()))
          continue;
      }
      names.push_back(name);
    }
  }
  return 1;
}

bool ApplyEcadPageLayerset(IPanConvertView* view) { return CLayersetHelper(view).ApplyPageLayerset(); }

void ApplyLayersetExtents(IPanConvertView* view, int flipType, double x1, double y1, double x2, double y2) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  bool changed = false;
  // A range of four zeros means the set has no extents of its own. One non-zero corner value is
  // enough for the range to be used, as in 0, 0, 10, 5.
  if (x1 != 0 || y1 != 0 || x2 != 0 || y2 != 0) {
    tagPAN_Rect rect{{x1, y1, 0}, {x2, y2, 0}};
    IgnoreDOLVError([&] { control->SetViewExtents(rect); });
    changed = true;
  }
  // Flip types 1 to 4 stand for the control's flips 0 to 3, so type 3 asks for flip 2. Values
  // outside that range leave the flip alone, and so does a flip the control already has.
  if (flipType >= 1 && flipType <= 4) {
    int flip = 0;
    IgnoreDOLVError([&] { flip = control->GetFlip(); });
    if (flip != flipType - 1)
      if (IPanViewStateProxy* proxy = view->GetViewStateProxy()) {
        proxy->Flip(flipType - 1);
        changed = true;
      }
  }
  if (changed) ::RedrawWindow(control->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
