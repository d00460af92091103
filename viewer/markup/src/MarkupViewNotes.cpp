// The markup view's notes and the state it hands to others: notes under a
// set of rectangles, whether any markup holds a note, the markup state of a
// hyperlink history entry, the 3D model's attachable features, the markup
// tab of the tree panel, and what outside callers ask of the control.
#include <DOLVControl.h>
#include <MarkupEntityInfo.h>
#include <MarkupView.h>
#include <NyxMarkupControl.h>
#include <NyxViewHooks.h>
#include <ctlbase/panshow.h>

#include <algorithm>
#include <cstring>
#include <nyxtree.h>

// ---- entity copies --------------------------------------------------------------------------------

CEntityInfo::CEntityInfo() { std::memset(&m_entity, 0, sizeof m_entity); }

// Starts from a plain member copy and then clears pointers into the record's memory, because the
// control's record is given back while the copy lives on.
CEntityInfo::CEntityInfo(const MRK_CtlEntity& record) {
  m_entity = record;
  std::memset(&m_entity.font, 0, sizeof m_entity.font);
  m_entity.pPoints = nullptr;
  // Up to MRK_INLINE_POINTS the count stays as copied. Above that it is set to 0, so that no
  // reader follows the pointer just cleared.
  if (m_entity.nPoints > MRK_INLINE_POINTS) m_entity.nPoints = 0;
  m_entity.nUserData = 0;
  m_entity.pUserData = nullptr;
  if (m_entity.nKind >= 25) {
    m_entity.plugin.pszFile = nullptr;
    m_entity.plugin.pData = nullptr;
    // The size is zeroed with the pointer, so a size check on the copy fails instead of passing
    // with no data behind it.
    m_entity.plugin.nSize = 0;
  }
  if (m_entity.nKind != MRK_KIND_HYPERLINK) m_entity.pszLabel = nullptr;
  std::memset(&m_entity.link, 0, sizeof m_entity.link);
  m_entity.pszText = nullptr;
}

// ---- notes ----------------------------------------------------------------------------------------

namespace {

// The first entity of a kind among the members of an entity; 0 without one.
int32_t FirstMemberOfKind(CMarkupControl* markup, int32_t owner, int kind) {
  // The first call, without a buffer, only asks for the number; the second fills a vector of that
  // size.
  int n = markup->GetMembers(owner, nullptr, 0);
  if (n <= 0) return 0;
  std::vector<int32_t> ids((size_t)n);
  markup->GetMembers(owner, ids.data(), n);
  for (int32_t id : ids) {
    MRK_CtlEntity e{};
    e.nId = id;
    bool found = markup->GetEntity(&e) != 0;
    // The kind is read before the record goes back, since PutEntity ends its use. Every GetEntity
    // is paired with a PutEntity, also when the lookup failed.
    int got = e.nKind;
    markup->PutEntity(&e, 0);
    if (found && got == kind) return id;
  }
  // 0 stands for "no member", so callers can test the id directly.
  return 0;
}

}  // namespace

// Returns the state stored in the plug-in data, or -1 if the entity is no 3D leader.
// OnMeasureNotify writes 0 for a text, 1 for a note and 2 for a vertex. At least 60 bytes are
// needed, because the 4-byte state starts at 56.
int CMarkupView::Get3DLeaderState(const MRK_CtlEntity& entity) const {
  // A code that maps to no positive kind makes every entity answer -1.
  int leader = MapEntityCode(1040);
  if (leader <= 0 || entity.nKind != leader || !entity.plugin.pData || entity.plugin.nSize < 60) return -1;
  int32_t state = 0;
  std::memcpy(&state, static_cast<const char*>(entity.plugin.pData) + 56, sizeof state);
  return state;
}

// The entity queries work on the active markup, so each markup is made active in turn and the
// former one is restored at the end. The search stops at the first note.
BOOL CMarkupView::HasNotes() {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return FALSE;
  int count = markup->GetMarkupCount();
  int active = markup->GetActiveMarkupIndex();
  BOOL found = FALSE;
  for (int i = 0; i < count && !found; ++i) {
    markup->SetActiveMarkup(i);
    if (markup->GetEntityCount(MRK_KIND_NOTE) > 0) {
      found = TRUE;
      break;
    }
    // Notes are mostly attached to the entity they are about.
    int n = markup->GetEntityCount(0);
    // A negative count is treated as 0, as a cast to size_t would ask for a huge vector.
    std::vector<int32_t> ids((size_t)std::max(n, 0));
    if (n > 0) markup->GetEntityIds(0, ids.data(), n);
    for (int32_t id : ids)
      if (FirstMemberOfKind(markup, id, MRK_KIND_NOTE)) {
        found = TRUE;
        break;
      }
  }
  // Reached after a hit as well, because the breaks leave only the loops. A return from inside
  // them would leave the wrong markup active.
  if (count > 0) markup->SetActiveMarkup(active);
  return found;
}

// Appends new CNoteInfo objects that the caller has to delete, and returns how many were added.
// Entries already in the list are kept and count as duplicates. The hit test works through the
// control's selection, so whatever the user had selected is cleared along the way.
int CMarkupView::CollectNotes(std::vector<CNoteInfo*>& list, int count, const tagPAN_Rect* rects) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || !rects) return 0;
  int added = 0;
  auto listed = [&](int32_t id) {
    return std::any_of(list.begin(), list.end(), [id](const CNoteInfo* n) { return n->GetEntityId() == id; });
  };
  for (int r = 0; r < count; ++r) {
    // The message takes a writable pointer, so a copy shields the caller's rectangle.
    tagPAN_Rect box = rects[r];
    markup->SendMsg(MRK_CTLM_HITTEST, 0, reinterpret_cast<LPARAM>(&box));
    for (int32_t id : markup->SelectedIds()) {
      MRK_CtlEntity e{};
      e.nId = id;
      if (!markup->GetEntity(&e)) {
        markup->PutEntity(&e, 0);
        continue;
      }
      // A 3D leader in state 1 is itself a note; other entities are searched for an attached note
      // below.
      bool isNote = e.nKind == MRK_KIND_NOTE || Get3DLeaderState(e) == 1;
      // Built while the record is still held, as it reads from e.
      CNoteInfo* info = isNote ? new CNoteInfo(e) : nullptr;
      markup->PutEntity(&e, 0);
      if (!info) {
        // Only the first attached note of an entity is taken.
        int32_t note = FirstMemberOfKind(markup, id, MRK_KIND_NOTE);
        if (!note) continue;
        MRK_CtlEntity n{};
        n.nId = note;
        if (markup->GetEntity(&n)) info = new CNoteInfo(n);
        markup->PutEntity(&n, 0);
        if (!info) continue;
      }
      // A note can be hit by two overlapping rectangles, or once directly and once through its
      // owner. For note 7 hit twice, the second object is deleted and the count stays at 1.
      if (listed(info->GetEntityId())) {
        delete info;
        continue;
      }
      list.push_back(info);
      ++added;
    }
    // Cleared for each rectangle, so that the next one does not find the hits of the last.
    markup->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
  }
  return added;
}

// ---- the hyperlink history ------------------------------------------------------------------------

int CMarkupView::CaptureMarkupState(int& active, int& layer, CObList& files) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  // The output arguments are untouched when 0 is returned.
  if (!markup || !markup->HasWindow() || markup->GetFileCount() == 0) return 0;
  // Read before the loop, which changes the active markup for every file.
  active = markup->GetActiveMarkupIndex();
  layer = markup->GetCurrentLayer();
  for (int i = 0; i < markup->GetFileCount(); ++i) {
    markup->SetActiveMarkup(i);
    // The list holds bare pointers and does not delete them, so these copies belong to whoever
    // receives it.
    auto* copy = new CNyxMarkupFile(*markup->GetMarkupAt(i));
    // The lock is asked for while this markup is the active one, and recorded in the copy.
    copy->m_bLocked = markup->IsMarkupLocked() ? 1 : 0;
    files.AddTail(copy);
  }
  markup->SetActiveMarkup(active);
  return 1;
}

// ---- the 3D model's features ----------------------------------------------------------------------

void CMarkupView::ShowAttachFeatures(int featureKind, BOOL show, int subKind) {
  CDOLVControl* engine = GetViewControl();
  if (!engine) return;
  CWinApp* app = AfxGetApp();
  int colour = 255;
  // Only feature kind 64 uses the stored colour setting; the others keep 255.
  if (featureKind == 64 && app) colour = app->GetProfileInt("Options", "VERTICESCOLOR", 255);
  // The model itself is the entity whose features are shown.
  PAN_CtlShowEntityRequest request{};
  request.nAction = show ? PAN_SHOW_HIGHLIGHT : PAN_SHOW_UNHIGHLIGHT;
  request.nValues[1] = featureKind;
  request.nValues[2] = subKind;
  request.nValues[3] = colour;
  // An engine failure is ignored, and the features are then simply not shown or hidden.
  IgnoreDOLVError([&] { engine->ShowEntity(request); });
}

// ---- requests of outside callers -----------------------------------------------------------------

void CMarkupView::SetControlProperty12(LPARAM value) {
  if (CMarkupControl* markup = GetMarkupControl()) markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_OUTSIDEVALUE, value);
}

void CMarkupView::SetCalibrationScale(double scale) {
  CMarkupControl* markup = GetMarkupControl();
  // One factor serves all three entries. The array lives on the stack, so the pointer is good only
  // during the message.
  double scales[3] = {scale, scale, scale};
  if (markup) markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_CALIBRATION, reinterpret_cast<LPARAM>(scales));
}

LRESULT CMarkupView::DrawMarkupsToDC(const MRK_DrawRequest& request) {
  CMarkupControl* markup = GetMarkupControl();
  return markup ? markup->Draw(request) : 0;
}

int CMarkupView::EndPendingEntity3D() {
  INyxViewDocument* doc = GetViewDocument();
  // Only document type 7 has its tool ended; the result is 1 either way.
  if (doc && doc->GetDocType() == 7) EndMarkupTool();
  return 1;
}

BOOL CMarkupView::CopyMarkupSelection() {
  CMarkupControl* markup = GetMarkupControl();
  // A hidden control counts as having nothing to copy, and FALSE tells the caller that no copy was
  // made.
  if (!markup || !markup->HasWindow() || !::IsWindowVisible(markup->GetHwnd())) return FALSE;
  if (markup->GetSelectedCount() <= 0) return FALSE;
  markup->SendMsg(MRK_CTLM_COPY, 0, 0);
  return TRUE;
}

BOOL CMarkupView::EnterMarkup(BOOL oldOpen) {
  if (!EnterMarkupMode(oldOpen)) return FALSE;
  NyxGetViewHooks()->ReselectToolbarMode(this);
  return TRUE;
}

BOOL CMarkupView::EnterFurtherMarkups() {
  OnEnterMarkupMode();
  return TRUE;
}

// ---- the markup tab -------------------------------------------------------------------------------

void CMarkupView::ShowMarkupTab(BOOL show) {
  INyxTree* tree = GetViewTreePanel();
  if (show) {
    if (!tree) NyxGetViewHooks()->SetUpTreePanels(this);
    // Fetched again, since the hook may just have created the panel; if it did not, there is
    // nothing to show.
    tree = GetViewTreePanel();
    if (!tree) return;
    tree->AddTab(TREE_MARKUPS);
    FillMarkupTree();
    CWinApp* app = AfxGetApp();
    // The tab is added and filled even when the SHOWTREE setting keeps the panel hidden. A missing
    // setting counts as shown.
    tree->ShowDialogBar((app ? app->GetProfileInt("Options", "SHOWTREE", 1) : 1) != 0);
    tree->ChangeTreeView(TREE_MARKUPS, 1);
    return;
  }
  if (!tree) return;
  tree->RemoveTab(TREE_MARKUPS);
  // In 3D the panel stays open once the tab is gone.
  if (Is3D()) return;
  // A 2D panel without bookmarks has nothing left to show; an ECAD design
  // keeps it for its components and nets.
  INyxViewDocument* doc = GetViewDocument();
  if (doc && doc->IsEcadDocument()) return;
  CDOLVControl* engine = GetViewControl();
  // Starts at 0, so a missing or failing engine counts as having no bookmarks and the panel is
  // hidden.
  LRESULT bookmarks = 0;
  if (engine) IgnoreDOLVError([&] { bookmarks = engine->GetBookmarks(nullptr, 0); });
  if (bookmarks <= 0) tree->ShowDialogBar(false);
}
