// The user-view set: adding, deleting, applying and storing named user views
// per page over the view's saved view states.
#include <DOLVControl.h>
#include <UserViewMngr.h>
#include <ViewStateMngr.h>

#include <memory>

namespace {

// Names are read into buffers of 260 bytes.
constexpr size_t kMaxName = 259;

}  // namespace

// ---- one view ----

CUserView::~CUserView() {
  if (m_pStates && stateID != -1) m_pStates->DeleteViewState(stateID);
}

int CUserView::Write(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  return s.Write(page) + s.WriteString(name) + s.Write(stateID);
}

int CUserView::Read(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  const long start = s.GetPosition();
  int p = 0, id = -1;
  std::string text;
  if (!s.Read(p) || !s.ReadString(text, kMaxName) || !s.Read(id)) {
    s.Seek(0, start);
    return 0;
  }
  page = p;
  name = text;
  stateID = id;
  return int(s.GetPosition() - start);
}

// ---- the set ----

CUserViewMngr::CUserViewMngr(IPanViewStateProxy* proxy, int page, CViewStateMngr* states)
    : m_pProxy(proxy), m_pStates(states), m_nPage(page) {}

CUserViewMngr::CUserViewMngr(const CUserViewMngr& other, CViewStateMngr* states)
    : m_pProxy(other.m_pProxy),
      m_pStates(states),
      m_nPage(other.m_nPage),
      m_nCurrentItem(other.m_nCurrentItem),
      m_bModified(other.m_bModified) {
  for (const auto& [page, views] : other.m_views)
    for (const CUserView* v : views) m_views[page].push_back(new CUserView(m_pStates, v->page, v->name, v->stateID));
}

CUserViewMngr::~CUserViewMngr() { DeleteAll(); }

void CUserViewMngr::DeleteAll() {
  for (auto& [page, views] : m_views)
    for (CUserView* v : views) delete v;
  m_views.clear();
}

const std::vector<CUserView*>* CUserViewMngr::Views(int page) const {
  auto it = m_views.find(page < 0 ? m_nPage : page);
  return it == m_views.end() ? nullptr : &it->second;
}

int CUserViewMngr::GetCount(int page) const {
  const auto* views = Views(page);
  return views ? (int)views->size() : 0;
}

const CUserView* CUserViewMngr::GetView(int i, int page) const {
  const auto* views = Views(page);
  if (!views || i < 0 || i >= (int)views->size()) views = Views(-1);
  if (!views || i < 0 || i >= (int)views->size()) return nullptr;
  return (*views)[(size_t)i];
}

std::string CUserViewMngr::GetName(int i, int page) const {
  const CUserView* v = GetView(i, page);
  return v ? v->name : std::string();
}

bool CUserViewMngr::IsEmpty() const {
  for (const auto& [page, views] : m_views)
    if (!views.empty()) return false;
  return true;
}

bool CUserViewMngr::AddUserView(const std::string& name) {
  if (!m_pStates || name.empty() || name.size() > kMaxName) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (GetView(i)->name == name) return false;
  auto* view = new CUserView(m_pStates);
  view->name = name;
  view->page = m_nPage;
  // A model's view is a 3D state; a drawing's, or a 3D page that holds no
  // model tree, keeps the 2D state of its page.
  IPanConvertView* owner = m_pStates->GetOwner();
  if (!owner || owner->Is3DView()) view->stateID = m_pStates->CaptureViewState(true);
  if (view->stateID == -1) view->stateID = m_pStates->CaptureViewState(false);
  m_views[m_nPage].push_back(view);
  m_bModified = true;
  return true;
}

void CUserViewMngr::Merge(const CUserViewMngr& other, const std::map<int, int>& stateMap) {
  for (const auto& [page, views] : other.m_views)
    for (const CUserView* v : views) {
      auto mapped = stateMap.find(v->stateID);
      // The imported state carries the reference of the view it came with.
      const int stateID = v->stateID == -1 || mapped == stateMap.end() ? -1 : mapped->second;
      m_views[page].push_back(new CUserView(m_pStates, v->page, v->name, stateID));
      m_bModified = true;
    }
}

bool CUserViewMngr::DeleteUserView(int i) {
  auto it = m_views.find(m_nPage);
  if (it == m_views.end() || i < 0 || i >= (int)it->second.size()) return false;
  delete it->second[(size_t)i];
  it->second.erase(it->second.begin() + i);
  m_bModified = true;
  return true;
}

bool CUserViewMngr::ApplyUserView(int i) {
  auto it = m_views.find(m_nPage);
  if (it == m_views.end() || i < 0 || i >= (int)it->second.size() || !it->second[(size_t)i]) return false;
  const CUserView* v = it->second[(size_t)i];
  if (m_pStates && v->stateID != -1) m_pStates->ApplyViewState(v->stateID);
  m_nCurrentItem = i;
  return true;
}

int CUserViewMngr::Write(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  int count = 0;
  for (const auto& [page, views] : m_views) count += (int)views.size();
  int n = s.Write(count);
  for (const auto& [page, views] : m_views)
    for (CUserView* v : views) n += v->Write(s);
  return n;
}

int CUserViewMngr::Read(CPanStorage& s) {
  if (!s.IsUsable() || !m_pStates) return 0;
  const long start = s.GetPosition();
  int count = 0;
  // A view takes at least 11 bytes: a count beyond what is left is damage.
  if (!s.Read(count) || count < 0 || count > s.GetRemaining() / 11) {
    s.Seek(0, start);
    return 0;
  }
  // Read without the set: a view refused here releases no reference.
  std::vector<std::unique_ptr<CUserView>> read;
  read.reserve(size_t(count));
  for (int n = 0; n < count; ++n) {
    read.push_back(std::make_unique<CUserView>(nullptr));
    if (!read.back()->Read(s)) {
      s.Seek(0, start);
      return 0;
    }
  }
  for (std::unique_ptr<CUserView>& v : read) {
    // The stored id already counts this view among the state's references.
    v->m_pStates = m_pStates;
    const int page = v->page;
    m_views[page].push_back(v.release());
  }
  return int(s.GetPosition() - start);
}
