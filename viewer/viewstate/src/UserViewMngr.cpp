// The user-view set: adding, deleting, applying and storing named user views
// per page.
#include <DOLVControl.h>
#include <UserViewMngr.h>

#include <cmath>
#include <cstring>

namespace {

// Stored form: "UVW1", the view count, then per view its page, rotation,
// flip, the six doubles of its extents and its name (length, bytes); all
// little-endian.
constexpr char kMagic[4] = {'U', 'V', 'W', '1'};
constexpr uint32_t kMaxName = 4096;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutDouble(std::vector<uint8_t>& out, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), left_(data ? size : 0) {}
  bool Get32(uint32_t& v) {
    if (left_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(p_[i]) << (8 * i);
    p_ += 4;
    left_ -= 4;
    return true;
  }
  bool GetDouble(double& d) {
    if (left_ < 8) return false;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(p_[i]) << (8 * i);
    std::memcpy(&d, &v, 8);
    p_ += 8;
    left_ -= 8;
    return std::isfinite(d);
  }
  bool GetBytes(std::string& s, size_t n) {
    if (left_ < n) return false;
    s.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    left_ -= n;
    return true;
  }
  size_t Left() const { return left_; }

 private:
  const uint8_t* p_;
  size_t left_;
};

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
  return true;
}

bool CUserViewMngr::DeleteUserView(int i) {
  auto it = m_views.find(m_nPage);
  if (it == m_views.end() || i < 0 || i >= (int)it->second.size()) return false;
  delete it->second[(size_t)i];
  it->second.erase(it->second.begin() + i);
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

bool CUserViewMngr::Write(std::vector<uint8_t>& out) const {
  out.insert(out.end(), kMagic, kMagic + 4);
  uint32_t count = 0;
  for (const auto& [page, views] : m_views) count += (uint32_t)views.size();
  Put32(out, count);
  for (const auto& [page, views] : m_views) {
    for (const CUserView* v : views) {
      Put32(out, (uint32_t)v->page);
      Put32(out, (uint32_t)v->rotation);
      Put32(out, (uint32_t)v->flip);
      for (double d : {v->extents.min.x, v->extents.min.y, v->extents.min.z, v->extents.max.x, v->extents.max.y,
                       v->extents.max.z})
        PutDouble(out, d);
      Put32(out, (uint32_t)v->name.size());
      out.insert(out.end(), v->name.begin(), v->name.end());
    }
  }
  return true;
}

bool CUserViewMngr::Read(const uint8_t* data, size_t size) {
  Reader in(data, size);
  std::string magic;
  uint32_t count = 0;
  if (!in.GetBytes(magic, 4) || magic != std::string(kMagic, 4) || !in.Get32(count)) return false;
  // Every view takes at least 64 bytes: a count beyond what is there is damage.
  if (count > in.Left() / 64) return false;
  std::map<int, std::vector<CUserView>> read;
  for (uint32_t n = 0; n < count; ++n) {
    CUserView v;
    uint32_t page, rotation, flip, length;
    double d[6];
    if (!in.Get32(page) || !in.Get32(rotation) || !in.Get32(flip)) return false;
    for (double& x : d)
      if (!in.GetDouble(x)) return false;
    if (!in.Get32(length) || length == 0 || length > kMaxName || !in.GetBytes(v.name, length)) return false;
    if ((int32_t)page < 1 || rotation % 90 != 0 || rotation >= 360 || flip > 3) return false;
    v.page = (int)page;
    v.rotation = (int)rotation;
    v.flip = (int)flip;
    v.extents = {{d[0], d[1], d[2]}, {d[3], d[4], d[5]}};
    for (const CUserView& same : read[v.page])
      if (same.name == v.name) return false;
    read[v.page].push_back(v);
  }
  if (in.Left() != 0) return false;
  DeleteAll();
  for (const auto& [page, views] : read)
    for (const CUserView& v : views) m_views[page].push_back(new CUserView(v));
  m_nCurrentItem = 0;
  return true;
}
