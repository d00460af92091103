// The user-view set: adding, deleting, applying and storing named user views
// per page.
#include <DOLVControl.h>
#include <UserViewMngr.h>

#include <cmath>
#include <cstring>

namespace {

// Stored form: "UVW1", the view count, then per view its page, rotation,
// flip, the six doubles of its extents and its name (length, bytes).
constexpr char kMagic[4] = {'U', 'V', 'W', '1'};
constexpr uint32_t kMaxName = 4096;

}  // namespace

CUserViewMngr::CUserViewMngr(IPanViewStateProxy* proxy, int page) : m_pProxy(proxy), m_nPage(page) {}

CUserViewMngr::CUserViewMngr(const CUserViewMngr& other)
    : m_pProxy(other.m_pProxy), m_nPage(other.m_nPage), m_nCurrentItem(other.m_nCurrentItem) {
  for (const auto& [page, views] : other.m_views)
    for (const CUserView* v : views) m_views[page].push_back(new CUserView(*v));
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
  if (name.empty() || name.size() > kMaxName) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (GetName(i) == name) return false;
  CDOLVControl* control = m_pProxy ? m_pProxy->GetControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return false;
  auto* view = new CUserView;
  view->name = name;
  view->page = m_nPage;
  try {
    control->GetViewExtents(view->extents);
    view->rotation = control->GetRotation();
    view->flip = control->GetFlip();
  } catch (CDOLVException*) {
    delete view;
    return false;
  }
  m_views[m_nPage].push_back(view);
  m_bModified = true;
  return true;
}

void CUserViewMngr::Merge(const CUserViewMngr& other) {
  for (const auto& [page, views] : other.m_views)
    for (const CUserView* v : views) {
      bool known = false;
      for (const CUserView* mine : m_views[page]) known = known || mine->name == v->name;
      if (known) continue;
      m_views[page].push_back(new CUserView(*v));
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
  const CUserView* v = GetView(i);
  CDOLVControl* control = m_pProxy ? m_pProxy->GetControl() : nullptr;
  if (!v || !control || !control->GetSafeHwnd()) return false;
  try {
    if ((int)control->GetPage() != v->page) m_pProxy->SetPage(v->page);
    if (control->GetRotation() != v->rotation) control->Rotate((WORD)v->rotation);
    if (control->GetFlip() != v->flip) control->Flip((WORD)v->flip);
    control->SetViewExtents(v->extents);
  } catch (CDOLVException*) {
    return false;
  }
  m_nCurrentItem = i;
  return true;
}

int CUserViewMngr::Write(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  int n = s.WriteBytes(kMagic, 4);
  int count = 0;
  for (const auto& [page, views] : m_views) count += (int)views.size();
  n += s.Write(count);
  for (const auto& [page, views] : m_views) {
    for (const CUserView* v : views) {
      n += s.Write(v->page) + s.Write(v->rotation) + s.Write(v->flip);
      n += s.Write(v->extents.min) + s.Write(v->extents.max);
      n += s.Write(int(v->name.size()));
      n += s.WriteBytes(v->name.data(), uint16_t(v->name.size()));
    }
  }
  return n;
}

int CUserViewMngr::Read(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  long start = s.GetPosition();
  auto refuse = [&] {
    s.Seek(0, start);
    return 0;
  };
  char magic[4] = {};
  int count = 0;
  if (!s.ReadBytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !s.Read(count)) return refuse();
  // Every view takes at least 65 bytes: a count beyond what is there is damage.
  if (count < 0 || count > s.GetRemaining() / 65) return refuse();
  std::map<int, std::vector<CUserView>> read;
  for (int n = 0; n < count; ++n) {
    CUserView v;
    int length = 0;
    if (!s.Read(v.page) || !s.Read(v.rotation) || !s.Read(v.flip) || !s.Read(v.extents.min) ||
        !s.Read(v.extents.max) || !s.Read(length))
      return refuse();
    if (length <= 0 || uint32_t(length) > kMaxName || length > s.GetRemaining()) return refuse();
    v.name.resize(size_t(length));
    s.ReadBytes(v.name.data(), uint16_t(length));
    for (double d : {v.extents.min.x, v.extents.min.y, v.extents.min.z, v.extents.max.x, v.extents.max.y,
                     v.extents.max.z})
      if (!std::isfinite(d)) return refuse();
    if (v.page < 1 || v.rotation < 0 || v.rotation % 90 != 0 || v.rotation >= 360 || v.flip < 0 || v.flip > 3)
      return refuse();
    for (const CUserView& same : read[v.page])
      if (same.name == v.name) return refuse();
    read[v.page].push_back(v);
  }
  DeleteAll();
  for (const auto& [page, views] : read)
    for (const CUserView& v : views) m_views[page].push_back(new CUserView(v));
  m_nCurrentItem = 0;
  return int(s.GetPosition() - start);
}
