// Saved view states: capture, apply and comparison of 2D states, the stored
// records of 2D and 3D states, and the set that shares them by id.
#include <DOLVControl.h>
#include <ModelTreeInfo.h>
#include <ViewStateMngr.h>
#include <ctlbase.h>
#include <ctlbase/pandesign.h>
#include <ctlbase/panmodel.h>
#include <ole/object.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

int WritePoint(CPanStorage& s, const PanStatePoint& p) { return s.Write(p); }

bool Finite(const PanStatePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Least bytes of a stored record, id, count, kind and page included.
constexpr long kRecord2D = 14 + 48 + 8 + 4 + 8 + 4;
// 14 for the header, 48 for two corners, 128 for sixteen matrix values, 72 for three camera points
// and 2 for the start of the tree record make 264.
constexpr long kRecord3D = 14 + 48 + 128 + 72 + 2;

// Gives null unless the control exists and has a window, so callers need a single test.
CDOLVControl* LiveControl(IPanViewStateProxy* proxy) {
  CDOLVControl* control = proxy ? proxy->GetControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

}  // namespace

// Id, count and kind code must stay the first ten bytes, in this order: the set's Read peeks at
// them to choose the class before it lets the state read itself.
int CViewState::WriteHeader(CPanStorage& s, long code) {
  return s.Write(m_nID) + s.Write(m_nRefs) + s.Write(code) + s.Write(m_nPage);
}

// The kind code is read only to step over it, since the set has already picked the class from it.
bool CViewState::ReadHeader(CPanStorage& s, int& id, short& refs, int& page) {
  long code = 0;
  return s.Read(id) && s.Read(refs) && s.Read(code) && s.Read(page);
}

// ---- 2D ----

int CViewState2D::Write(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  return WriteHeader(s, kCode2D) + WritePoint(s, m_low) + WritePoint(s, m_high) + s.Write(m_dRotation) +
         s.Write(m_nFlip) + s.Write(m_dMarkupRotation) + s.Write(m_nMarkupFlip);
}

int CViewState2D::Read(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  long start = s.GetPosition();
  // Reads into a copy, which also carries the proxy along, so a refused record leaves this state
  // as it was.
  CViewState2D r(*this);
  if (s.GetRemaining() < kRecord2D || !ReadHeader(s, r.m_nID, r.m_nRefs, r.m_nPage)) return 0;
  s.Read(r.m_low);
  s.Read(r.m_high);
  s.Read(r.m_dRotation);
  s.Read(r.m_nFlip);
  s.Read(r.m_dMarkupRotation);
  s.Read(r.m_nMarkupFlip);
  // A value that is infinite or not a number would never compare equal in IsSame and would spoil
  // the extents, so the whole record is refused.
  if (s.HasFailed() || !Finite(r.m_low) || !Finite(r.m_high) || !std::isfinite(r.m_dRotation) ||
      !std::isfinite(r.m_dMarkupRotation)) {
    s.Seek(0, start);
    return 0;
  }
  *this = r;
  return int(s.GetPosition() - start);
}

bool CViewState2D::Capture() {
  CDOLVControl* control = LiveControl(m_pProxy);
  if (!control) return false;
  try {
    tagPAN_Rect r{};
    m_nPage = int(control->GetPage());
    control->GetViewExtents(r);
    m_low = {r.min.x, r.min.y, r.min.z};
    m_high = {r.max.x, r.max.y, r.max.z};
    m_dRotation = control->GetRotation();
    m_nFlip = control->GetFlip();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  // These come from the proxy, not the control, and are read with index 0, the same index under
  // which Apply puts them back.
  m_dMarkupRotation = m_pProxy->GetMarkupRotation(0);
  m_nMarkupFlip = m_pProxy->GetMarkupFlip(0);
  return true;
}

// Restores the page first and the extents last, so the page change, flips and rotations made in
// between cannot replace the saved extents.
bool CViewState2D::Apply() {
  CDOLVControl* control = LiveControl(m_pProxy);
  if (!control) return false;
  try {
    if (m_nPage < 1 || m_nPage > control->GetNumPages()) return false;
    // Extents that are zero in both x and y count as nothing saved; z is not looked at.
    if (m_low.x == 0 && m_low.y == 0 && m_high.x == 0 && m_high.y == 0) return false;
    // A raster, or a vector document of several pages, has its page reloaded.
    PAN_CtlFileInfo info{};
    control->GetFile(info);
    bool reload = info.nType == PAN_KIND_RASTER || (info.nType == PAN_KIND_VECTOR && (info.dwHints & 0x800));
    m_pProxy->SetPage(m_nPage, reload ? TRUE : FALSE);
    hmatrix identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
    identity.unit = 1;
    m_pProxy->SetMarkupTransform(identity);
    m_pProxy->Flip(m_nFlip);
    // Index 1 takes the view's own flip and index 0 the one saved for the markup; the rotations
    // below follow the same split.
    m_pProxy->SetMarkupFlip(m_nFlip, 1);
    m_pProxy->SetMarkupFlip(m_nMarkupFlip, 0);
    // The fraction is dropped towards zero: 90.7 becomes 90 and -90.7 becomes -90.
    int r = int16_t(std::trunc(m_dRotation));
    int m = int16_t(std::trunc(m_dMarkupRotation));
    m_pProxy->SetMarkupRotation(r, 1);
    m_pProxy->SetMarkupRotation(m, 0);
    m_pProxy->Rotate(r);
    control->SetViewExtents(tagPAN_Rect{{m_low.x, m_low.y, m_low.z}, {m_high.x, m_high.y, m_high.z}});
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  return true;
}

// Compares exactly, z of the corners left out. The Is3D test has to come first, because the cast
// below relies on it.
bool CViewState2D::IsSame(const CViewState& other) const {
  if (other.Is3D() || other.GetPage() != m_nPage) return false;
  const auto& o = static_cast<const CViewState2D&>(other);
  return m_low.x == o.m_low.x && m_low.y == o.m_low.y && m_high.x == o.m_high.x && m_high.y == o.m_high.y &&
         m_dRotation == o.m_dRotation && m_dMarkupRotation == o.m_dMarkupRotation && m_nFlip == o.m_nFlip &&
         m_nMarkupFlip == o.m_nMarkupFlip;
}

// ---- 3D ----

CViewState3D::CViewState3D(IPanViewStateProxy* proxy) : CViewState(1, proxy), m_pTree(new CModelTreeState) {}

// Copies the tree as well, so two states never share one and a remap of one leaves the other
// alone.
CViewState3D::CViewState3D(const CViewState3D& o)
    : CViewState(o),
      m_low(o.m_low),
      m_high(o.m_high),
      m_position(o.m_position),
      m_target(o.m_target),
      m_up(o.m_up),
      m_pTree(o.m_pTree ? new CModelTreeState(*o.m_pTree) : nullptr) {
  std::copy(std::begin(o.m_transform), std::end(o.m_transform), m_transform);
}

int CViewState3D::Write(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  int n = WriteHeader(s, kCode3D) + WritePoint(s, m_low) + WritePoint(s, m_high);
  for (double d : m_transform) n += s.Write(d);
  n += WritePoint(s, m_position) + WritePoint(s, m_target) + WritePoint(s, m_up);
  if (m_pTree) n += m_pTree->Write(s);
  return n;
}

int CViewState3D::Read(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  long start = s.GetPosition();
  // The copy has its own tree, so a tree record that fails halfway does not touch the tree of this
  // state.
  CViewState3D r(*this);
  if (s.GetRemaining() < kRecord3D || !ReadHeader(s, r.m_nID, r.m_nRefs, r.m_nPage)) return 0;
  s.Read(r.m_low);
  s.Read(r.m_high);
  for (double& d : r.m_transform) s.Read(d);
  s.Read(r.m_position);
  s.Read(r.m_target);
  s.Read(r.m_up);
  if (!r.m_pTree) r.m_pTree.reset(new CModelTreeState);
  // The tree record carries no length: a format this reader does not know
  // leaves the rest of the set unreadable.
  if (s.HasFailed() || !r.m_pTree->Read(s)) {
    s.Seek(0, start);
    return 0;
  }
  *this = std::move(r);
  return int(s.GetPosition() - start);
}

namespace {

// Undoes the copy made in Capture, so both must keep the sixteen values in the same order.
hmatrix ToHMatrix(const double (&values)[16]) {
  hmatrix h{};
  std::memcpy(h.m, values, sizeof h.m);
  h.unit = 1;
  return h;
}

PanStatePoint Of(const tagPAN_Point& p) { return {p.x, p.y, p.z}; }
tagPAN_Point Of(const PanStatePoint& p) { return {p.x, p.y, p.z}; }
// Runs from a at s = 0 to b at s = 1: between 10 and 20, s = 0.25 gives 12.5.
PanStatePoint Mix(const PanStatePoint& a, const PanStatePoint& b, double s) {
  return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
}

// In milliseconds, as it is measured against GetTickCount. Text that is no number gives 0, which
// switches the animation off.
double TransitionDuration() {
  CWinApp* app = AfxGetApp();
  if (!app) return 500;
  const CString text = app->GetProfileString("Options", "AnimatedTransitionDuration", "500");
  return std::atof((LPCSTR)text);
}

}  // namespace

// Succeeds only if the model tree can be captured too. On failure some members may already be
// overwritten, which is why CaptureViewState works on a fresh state and drops it.
bool CViewState3D::Capture() {
  CDOLVControl* control = LiveControl(m_pProxy);
  if (!control || !m_pTree) return false;
  try {
    tagPAN_Rect r{};
    hmatrix h{};
    PAN_CtlCamera camera{};
    m_nPage = int(control->GetPage());
    control->GetViewExtents(r);
    control->GetTransform(PAN_TRANSFORM_MODEL, &h, PAN_EntityRef(0, nullptr));
    // The control fills the camera through the address passed as the message parameter.
    control->Request1123(reinterpret_cast<LPARAM>(&camera));
    m_low = Of(r.min);
    m_high = Of(r.max);
    std::memcpy(m_transform, h.m, sizeof h.m);
    m_position = Of(camera.position);
    m_target = Of(camera.target);
    m_up = Of(camera.up);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  return m_pTree->Capture(m_pProxy);
}

// Moves the view to the saved state, in steps if a duration is set, then sets the exact values and
// restores the model tree last.
bool CViewState3D::Apply() {
  CDOLVControl* control = LiveControl(m_pProxy);
  if (!control) return false;
  const PanStatePoint* corners[] = {&m_low, &m_high};
  bool someExtent = false;
  // One coordinate other than zero in either corner is enough; corners that are all zero count as
  // nothing saved.
  for (const PanStatePoint* p : corners) someExtent = someExtent || p->x != 0 || p->y != 0 || p->z != 0;
  try {
    if (m_nPage < 1 || m_nPage > control->GetNumPages() || !someExtent) return false;
    m_pProxy->SetPage(m_nPage, FALSE);
    const hmatrix target = ToHMatrix(m_transform);
    const double duration = TransitionDuration();
    if (duration > 0) {
      hmatrix h0{};
      tagPAN_Rect r0{};
      PAN_CtlCamera c0{};
      control->GetTransform(PAN_TRANSFORM_MODEL, &h0, PAN_EntityRef(0, nullptr));
      control->GetViewExtents(r0);
      control->Request1123(reinterpret_cast<LPARAM>(&c0));
      const CPanTransform m0(h0);
      CPanTransform inverse0;
      m0.Inverse(inverse0);
      // Row vectors: p * M0 * delta = p * M, so delta = M0^-1 * M.
      const CPanTransform delta = inverse0.Then(CPanTransform(target));
      // Progress follows the clock and not the number of frames, so a slow model shows fewer
      // frames but takes about the same time.
      const DWORD t0 = ::GetTickCount();
      double elapsed = 0, s = 0;
      do {
        s = elapsed / duration;
        // The first frame would otherwise repeat the present view. With a duration of 500 it is
        // drawn at 0.04; later ones use elapsed / 500, so 250 ms gives 0.5.
        if (s == 0) s = 0.04;
        // Capped so that a late frame does not overshoot. The frame drawn at 1 is also the last,
        // as the loop tests s after drawing.
        if (s > 1) s = 1;
        hmatrix h{};
        // Each frame starts again from the first transform and takes a share s of the way, so
        // rounding does not build up from frame to frame. At s = 1 the whole delta applies and the
        // result is the saved transform.
        m0.Then(delta.Slerp(s)).ToHMatrix(h);
        control->SetTransform(PAN_TRANSFORM_MODEL, &h, PAN_EntityRef(0, nullptr));
        control->SetViewExtents(tagPAN_Rect{Of(Mix(Of(r0.min), m_low, s)), Of(Mix(Of(r0.max), m_high, s))});
        PAN_CtlCamera c{Of(Mix(Of(c0.position), m_position, s)), Of(Mix(Of(c0.target), m_target, s)),
                        Of(Mix(Of(c0.up), m_up, s))};
        // An up direction that passes through the line of sight is left out
        // of that frame.
        try {
          control->Request1122(reinterpret_cast<LPARAM>(&c));
        } catch (CDOLVException* e) {
          LogDOLVError(e);
        }
        ::RedrawWindow(control->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // One frame's time; a clock that stands still is moved by it.
        ::Sleep(40);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        elapsed = double(::GetTickCount() - t0);
      } while (s < 1);
    }
    // Sets the saved values themselves, free of the rounding of the blended frames. Without
    // animation this is the only move.
    control->SetTransform(PAN_TRANSFORM_MODEL, &target, PAN_EntityRef(0, nullptr));
    control->SetViewExtents(tagPAN_Rect{Of(m_low), Of(m_high)});
    PAN_CtlCamera camera{Of(m_position), Of(m_target), Of(m_up)};
    // Unlike in the frames above, a camera refused here ends in the outer handler, and Apply fails
    // before the tree is touched.
    control->Request1122(reinterpret_cast<LPARAM>(&camera));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  return m_pTree ? m_pTree->Apply(m_pProxy) : false;
}

// Extents and camera allow a small difference, the transform none. A difference of 5e-8 passes in
// a corner, where 1e-7 is allowed, but not in the camera, where the limit is 1e-9.
bool CViewState3D::IsSame(const CViewState& other) const {
  if (!other.Is3D() || other.GetPage() != m_nPage) return false;
  const auto& o = static_cast<const CViewState3D&>(other);
  auto near = [](const PanStatePoint& a, const PanStatePoint& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
  };
  if (!near(m_low, o.m_low, 1e-7) || !near(m_high, o.m_high, 1e-7)) return false;
  for (int i = 0; i < 16; ++i)
    if (m_transform[i] != o.m_transform[i]) return false;
  if (!near(m_position, o.m_position, 1e-9) || !near(m_target, o.m_target, 1e-9) || !near(m_up, o.m_up, 1e-9))
    return false;
  // A state without a tree equals no other, not even one that also lacks it.
  return m_pTree && o.m_pTree && m_pTree->IsSame(*o.m_pTree);
}

// ---- the set ----

CViewStateMngr::CViewStateMngr(const CViewStateMngr& o)
    : m_pProxy(o.m_pProxy),
      m_pOwner(o.m_pOwner),
      m_pDesigns(o.m_pDesigns),
      m_nNextID(o.m_nNextID),
      m_links(o.m_links),
      m_nCurrentPageKey(o.m_nCurrentPageKey) {
  // The clones keep their ids, so the copied links and the user views that name a state by id
  // still fit.
  for (const auto& [id, state] : o.m_states) m_states[id] = state->Clone();
}

CViewStateMngr::~CViewStateMngr() {
  for (auto& [id, state] : m_states) delete state;
}

// The state stays owned by the set; the pointer ends with the state's last reference.
const CViewState* CViewStateMngr::GetState(int id) const {
  auto it = m_states.find(id);
  return it == m_states.end() ? nullptr : it->second;
}

// Returns the id of the captured state, or -1 when nothing could be captured. Each success adds
// one reference, which the caller gives back through DeleteViewState.
int CViewStateMngr::CaptureViewState(bool is3D) {
  if (!m_pProxy) return -1;
  std::unique_ptr<CViewState> state(is3D ? static_cast<CViewState*>(new CViewState3D(m_pProxy))
                                         : new CViewState2D(m_pProxy));
  if (!state->Capture()) return -1;
  // An equal state is shared instead of stored again. Capturing an unchanged view twice gives the
  // same id, and the state then needs two more releases.
  for (auto& [id, stored] : m_states)
    if (state->IsSame(*stored)) {
      stored->AddRef();
      return id;
    }
  int id = m_nNextID++;
  state->SetID(id);
  state->AddRef();
  // Until this point the unique_ptr owns the state; from here on the map does.
  m_states[id] = state.release();
  return id;
}

// Gives back one reference and removes the state only when none is left. True therefore means that
// the id was known, not that the state is gone.
bool CViewStateMngr::DeleteViewState(int id) {
  auto it = m_states.find(id);
  if (it == m_states.end() || !it->second) return false;
  if (it->second->Release() <= 0) {
    delete it->second;
    m_states.erase(it);
  }
  return true;
}

bool CViewStateMngr::ApplyViewState(int id) {
  auto it = m_states.find(id);
  if (it == m_states.end() || !it->second) return false;
  // Node shifts noted for this page must reach the saved trees first, or the state would be
  // applied to the wrong nodes.
  ApplyPendingRemap(it->second->GetPage());
  return it->second->Apply();
}

bool CViewStateMngr::CaptureForKey(int key, bool is3D) {
  auto link = m_links.find(key);
  if (link != m_links.end()) DeleteViewState(link->second);
  int id = CaptureViewState(is3D);
  if (id != -1) m_links[key] = id;
  return true;
}

int CViewStateMngr::GetStateIDForKey(int key) const {
  auto it = m_links.find(key);
  return it == m_links.end() ? -1 : it->second;
}

// Keeps the key with -1, the same answer GetStateIDForKey gives for an unknown key. The state's
// reference count is not changed.
bool CViewStateMngr::UnlinkKey(int key) {
  auto it = m_links.find(key);
  if (it == m_links.end()) return false;
  it->second = -1;
  return true;
}

// Every clone gets a fresh id, and the map tells which. With the next id at 7, states 0 and 3
// become 7 and 8, and the map holds 0 to 7 and 3 to 8. Merge of the user views needs it to
// translate their ids.
bool CViewStateMngr::ImportStates(const CViewStateMngr& other, std::map<int, int>& map) {
  for (const auto& [id, state] : other.m_states) {
    CViewState* clone = state->Clone();
    clone->SetProxy(m_pProxy);
    clone->SetID(m_nNextID++);
    m_states[clone->GetID()] = clone;
    map[id] = clone->GetID();
  }
  return true;
}

// Notes that nodes first to last, both included, have moved by shift. The saved trees are changed
// later, when a state of that page is applied.
void CViewStateMngr::AddPendingRemap(int page, uint32_t first, uint32_t last, int shift) {
  m_remaps[page].Add(first, last, false, shift);
}

void CViewStateMngr::ApplyPendingRemap(int page) {
  auto it = m_remaps.find(page);
  if (it == m_remaps.end()) return;
  RemapStates(page, it->second);
  // Dropped once used, since a second run would shift the same nodes again.
  m_remaps.erase(it);
}

// Touches only 3D states of the given page, as node indices mean nothing to a 2D state or to
// another page's tree.
void CViewStateMngr::RemapStates(int page, const C3DNodeIndexRemapper& remapper) {
  if (remapper.IsIdentity()) return;
  for (auto& [id, state] : m_states)
    if (state->Is3D() && state->GetPage() == page)
      if (CModelTreeState* tree = static_cast<CViewState3D*>(state)->GetModelTreeState()) tree->Remap(remapper);
}

// The map is sorted, so its last key is the highest id: 0, 3 and 9 give 10, and an empty set
// starts at 0.
int CViewStateMngr::ComputeNextID() {
  m_nNextID = m_states.empty() ? 0 : m_states.rbegin()->first + 1;
  return m_nNextID;
}

// Takes ownership of the state and replaces its id. Unlike CaptureViewState it does not look for
// an equal state.
int CViewStateMngr::AddState(CViewState* state) {
  if (!state) return -1;
  state->SetID(m_nNextID++);
  state->AddRef();
  state->SetProxy(m_pProxy);
  m_states[state->GetID()] = state;
  return state->GetID();
}

// Writes both counts, the links, the page key, the states and then the designs. Read depends on
// this order. The return value is the sum of the bytes written.
int CViewStateMngr::Write(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  int n = s.Write(int(m_states.size())) + s.Write(int(m_links.size()));
  for (const auto& [key, id] : m_links) n += s.Write(key) + s.Write(id);
  n += s.Write(m_nCurrentPageKey);
  for (auto& [id, state] : m_states) n += state->Write(s);
  // The count is written even without a design list, because Read expects it.
  n += s.Write(int(m_pDesigns ? m_pDesigns->size() : 0));
  if (m_pDesigns)
    for (const ImportedDesign& d : *m_pDesigns)
      n += s.Write(short(d.page)) + s.WriteString(d.path) + s.Write((unsigned long)0) +
           s.Write((unsigned long)d.firstNode);
  return n;
}

// Collects everything in locals and changes the set only after the last field has been read. A
// refusal goes back to the start and leaves the set as it was.
int CViewStateMngr::Read(CPanStorage& s) {
  if (!s.IsUsable() || !m_pProxy) return 0;
  long start = s.GetPosition();
  std::vector<std::unique_ptr<CViewState>> states;
  std::vector<std::pair<int, int>> links;
  std::vector<ImportedDesign> designs;
  auto refuse = [&] {
    s.Seek(0, start);
    return 0;
  };
  int stateCount = -1, linkCount = -1, pageKey = -1, designCount = -1;
  if (!s.Read(stateCount) || !s.Read(linkCount)) return refuse();
  // A link takes two ints, 8 bytes, so 40 bytes left allow at most 5 links. A damaged count is
  // caught before the loop.
  if (linkCount < 0 || linkCount > s.GetRemaining() / 8) return refuse();
  for (int i = 0; i < linkCount; ++i) {
    int key = 0, id = 0;
    s.Read(key);
    s.Read(id);
    links.emplace_back(key, id);
  }
  if (!s.Read(pageKey)) return refuse();
  // The 2D record is the shorter kind, so its size gives the highest count that could fit.
  if (stateCount < 0 || stateCount > s.GetRemaining() / kRecord2D) return refuse();
  for (int i = 0; i < stateCount; ++i) {
    // Peek id, reference count and kind code, then step back over them.
    int id = 0;
    short refs = 0;
    long code = 0;
    if (!s.Read(id) || !s.Read(refs) || !s.Read(code)) return refuse();
    // Steps back 4 + 2 + 4 = 10 bytes from the present position, so that the state reads its
    // record from the id on.
    s.Seek(1, -10);
    std::unique_ptr<CViewState> state(code & 2 ? static_cast<CViewState*>(new CViewState3D(m_pProxy))
                                               : new CViewState2D(m_pProxy));
    if (!state->Read(s) || state->GetID() < 0) return refuse();
    // Two states under one id cannot both be kept in the map, so such a set is refused.
    for (const auto& seen : states)
      if (seen->GetID() == state->GetID()) return refuse();
    states.push_back(std::move(state));
  }
  if (!s.Read(designCount) || designCount < 0 || designCount > s.GetRemaining() / 12) return refuse();
  for (int i = 0; i < designCount; ++i) {
    ImportedDesign d;
    short page = 0;
    unsigned long zero = 0, first = 0;
    if (!s.Read(page) || !s.ReadString(d.path, 259) || !s.Read(zero) || !s.Read(first)) return refuse();
    d.page = page;
    d.firstNode = int(first);
    designs.push_back(std::move(d));
  }

  // Everything read: take it over.
  for (const auto& [key, id] : links) m_links[key] = id;
  m_nCurrentPageKey = pageKey;
  for (auto& state : states) {
    int id = state->GetID();
    auto it = m_states.find(id);
    // A stored state replaces one already held under the same id, which has to be deleted before
    // its pointer is overwritten.
    if (it != m_states.end()) delete it->second;
    m_states[id] = state.release();
  }
  // Must follow the takeover, so that new ids start above those just read.
  ComputeNextID();
  if (m_pDesigns) {
    // Counts the entries already handled per path, because a design may be imported more than
    // once. The first stored entry of a path is paired with the first listed one, the second with
    // the second; an entry without a partner is added to the list.
    std::map<std::string, int> matched;
    for (ImportedDesign& d : designs) {
      int n = matched[d.path]++;
      ImportedDesign* listed = nullptr;
      for (ImportedDesign& l : *m_pDesigns)
        if (l.path == d.path && n-- == 0) {
          listed = &l;
          break;
        }
      if (listed) {
        // The stored trees use the node numbers of the time they were saved. If a design of 10
        // nodes was stored at 120 and is now listed at 150, nodes 120 to 129 are noted to move by
        // 30.
        if (listed->firstNode != d.firstNode)
          AddPendingRemap(listed->page, uint32_t(d.firstNode), uint32_t(d.firstNode + listed->nodeCount - 1),
                          listed->firstNode - d.firstNode);
      } else {
        m_pDesigns->push_back(d);
      }
    }
  }
  return int(s.GetPosition() - start);
}

// ---- Imported designs ------------------------------------------------------------------------------

bool CViewStateMngr::LoadImportedDesign(ImportedDesign& design, int page) {
  // Finds the file, has the control import it and records where its nodes ended up. The design is
  // written only on success, so a failed load leaves it as it was.
  CDOLVControl* control = LiveControl(m_pProxy);
  C3DModelTreeInfo* tree = m_pOwner ? m_pOwner->GetModelTreeInfo() : nullptr;
  if (!m_pOwner || !control || !tree) return false;
  std::string path = design.path;
  // When it cannot be resolved, the search goes on with the path as stored.
  if (!m_pProxy->ResolveDmsFile(path, 15)) path = design.path;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // A design moved with its document is found beside it.
    const std::filesystem::path document(m_pOwner->GetFileInfo().szFile);
    // For a document in /docs and a design stored as /old/part, this tries /docs/part.
    const std::filesystem::path beside = document.parent_path() / std::filesystem::path(path).filename();
    path = !document.empty() && std::filesystem::exists(beside, ec) ? beside.string() : std::string();
  }
  if (path.empty()) return false;
  // The request only points into this string, so it has to live until the message has been
  // answered.
  const std::u16string wide = ole::Utf8ToUtf16(path);
  PAN_CtlFileInfo info{};
  PAN_CtlImportDesign request;
  request.pszPath = wide.c_str();
  request.pFileInfo = &info;
  // Taken before the import, since the growth is the design's node count: from 200 to 230 nodes
  // makes 30.
  const int before = tree->GetNodeCount();
  LRESULT answer = PAN_IMPORTDESIGN_FAILED;
  try {
    answer = control->SendMessageA(PAN_CTLM_IMPORTDESIGN, 0, reinterpret_cast<LPARAM>(&request));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (answer == PAN_IMPORTDESIGN_FAILED || request.nRootID == 0) return false;
  // Has to come before the index and the count are read, as both must take in the new nodes.
  m_pProxy->InvalidateModelTreeInfo();
  design.page = page;
  design.handle = request.hDesign;
  design.firstNode = tree->GetIndexFromID(request.nRootID);
  design.loaded = true;
  design.nodeCount = tree->GetNodeCount() - before;
  design.fileInfo = info;
  return true;
}

// Returns the design's first node, or 0 when nothing was added. The list grows only after a
// successful load.
int CViewStateMngr::AddImportedDesign(const std::string& path, int page) {
  if (!m_pDesigns) return 0;
  ImportedDesign design;
  design.path = path;
  if (!LoadImportedDesign(design, page)) return 0;
  m_pDesigns->push_back(design);
  return design.firstNode;
}

bool CViewStateMngr::LoadImportedDesigns(int page) {
  if (!m_pProxy || !m_pDesigns) return false;
  for (ImportedDesign& d : *m_pDesigns) {
    if (d.page != page || d.loaded) continue;
    // Kept because loading overwrites it. Saved trees still use the old number: a design of 20
    // nodes that moves from 100 to 140 has nodes 100 to 119 noted to move by 40.
    const int first = d.firstNode;
    if (LoadImportedDesign(d, page) && d.firstNode != first && d.nodeCount > 0)
      AddPendingRemap(page, uint32_t(first), uint32_t(first + d.nodeCount - 1), d.firstNode - first);
  }
  return true;
}

// Removes the design whose first node is the given root and renumbers the saved trees and the
// designs behind it on that page.
bool CViewStateMngr::RemoveImportedDesign(uint32_t rootNode, int page) {
  C3DModelTreeInfo* tree = m_pOwner ? m_pOwner->GetModelTreeInfo() : nullptr;
  if (!m_pOwner || !m_pDesigns || !m_pProxy || !tree) return false;
  const int first = tree->GetIndexFromID(rootNode);
  if (first <= 0) return false;
  auto design = m_pDesigns->end();
  for (auto it = m_pDesigns->begin(); it != m_pDesigns->end(); ++it)
    if (it->firstNode == first && it->page == page) design = it;
  if (design == m_pDesigns->end()) return false;
  const int count = std::max(design->nodeCount, 1);
  // Taken before the nodes are removed, because the remapper works in the old numbering.
  const int highest = tree->GetNodeCount() - 1;
  m_pProxy->RemoveNodes({PanNodeRef{int32_t(rootNode), 0}});
  m_pProxy->InvalidateModelTreeInfo();
  C3DNodeIndexRemapper remapper;
  // With first 100, count 20 and highest 150, nodes 100 to 119 are marked as removed and 120 to
  // 150 move down to 100 to 130. If the design came last, nothing has to move.
  remapper.Add(uint32_t(first), uint32_t(first + count - 1), true);
  if (first + count <= highest) remapper.Add(uint32_t(first + count), uint32_t(highest), false, -count);
  // Done at once and not left pending, unlike the shifts found while loading.
  RemapStates(page, remapper);
  m_pDesigns->erase(design);
  // The designs behind it move down as well, so that firstNode still matches the tree: in the same
  // example a design at 120 is now at 100.
  for (ImportedDesign& d : *m_pDesigns)
    if (d.page == page && d.firstNode >= first + count) d.firstNode -= count;
  return true;
}
