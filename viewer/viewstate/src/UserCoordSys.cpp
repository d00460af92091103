// User coordinate systems: the systems' conversions and stored form, and the
// set that keeps them per page with the world system.
#include <DOLVControl.h>
#include <UserCoordSys.h>

#include <cmath>
#include <cstring>

namespace {

constexpr char kWorldName[] = "<World Coordinate System>";

CPanPoint Snapped(CPanPoint p) {
  for (double* v : {&p.x, &p.y, &p.z})
    if (std::fabs(*v) < 0.0001) *v = 0;
  return p;
}

}  // namespace

// ---- one system ----

int CUserCoordSystem::Write(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  int n = storage.Write(m_nPage) + storage.Write(m_nID) + storage.WriteString(m_strName);
  n += storage.Write(int((m_bCurrent ? 1 : 0) | (m_bShowAxes ? 2 : 0)));
  for (const auto& row : m_transform.m)
    for (double v : row) n += storage.Write(v);
  return n;
}

int CUserCoordSystem::Read(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  long start = storage.GetPosition();
  int page = 0, id = 0, flags = 0;
  std::string name;
  CPanTransform transform;
  bool ok = storage.Read(page) && storage.Read(id) && storage.ReadString(name, 259) && storage.Read(flags);
  for (auto& row : transform.m)
    for (double& v : row) ok = ok && storage.Read(v);
  if (!ok) {
    storage.Seek(0, start);
    return 0;
  }
  m_nPage = page;
  m_nID = id;
  m_strName = name;
  m_bCurrent = flags & 1;
  m_bShowAxes = (flags & 2) != 0;
  m_transform = transform;
  return int(storage.GetPosition() - start);
}

CPanPoint CUserCoordSystem::LocalToWorld(const CPanPoint& p) const { return Snapped(m_transform.Apply(p)); }

CPanPoint CUserCoordSystem::WorldToLocal(const CPanPoint& p) const {
  CPanTransform inverse;
  m_transform.Inverse(inverse);
  return Snapped(inverse.Apply(p));
}

// ---- the set ----

CUserCoordSysMngr::CUserCoordSysMngr(IPanViewStateProxy* proxy, int page) : m_pProxy(proxy), m_nPage(page) {
  auto* world = new CUserCoordSystem;
  world->m_nPage = page;
  world->m_nID = 0;
  world->m_strName = kWorldName;
  world->m_bCurrent = 1;
  m_systems[0] = world;
}

CUserCoordSysMngr::CUserCoordSysMngr(const CUserCoordSysMngr& other)
    : m_pProxy(other.m_pProxy), m_nNextID(other.m_nNextID), m_nPage(other.m_nPage), m_bModified(other.m_bModified) {
  for (const auto& [id, system] : other.m_systems) m_systems[id] = new CUserCoordSystem(*system);
}

CUserCoordSysMngr::~CUserCoordSysMngr() {
  for (auto& entry : m_systems) delete entry.second;
}

int CUserCoordSysMngr::Write(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  int n = storage.Write(int(m_systems.size() - m_systems.count(0)));
  for (auto& [id, system] : m_systems)
    if (id != 0) n += system->Write(storage);
  return n;
}

int CUserCoordSysMngr::Read(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  long start = storage.GetPosition();
  int count = 0;
  // A system takes at least 143 bytes: a count beyond that is damage.
  bool ok = storage.Read(count) && count >= 0 && count <= storage.GetRemaining() / 143;
  std::vector<CUserCoordSystem*> read;
  for (int i = 0; ok && i < count; ++i) {
    auto* system = new CUserCoordSystem;
    read.push_back(system);
    ok = system->Read(storage) > 0 && system->m_nID > 0;
  }
  if (!ok) {
    for (CUserCoordSystem* system : read) delete system;
    storage.Seek(0, start);
    return 0;
  }
  for (CUserCoordSystem* system : read) {
    CUserCoordSystem*& slot = m_systems[system->m_nID];
    delete slot;
    slot = system;
  }
  m_nNextID = m_systems.rbegin()->first + 1;
  return int(storage.GetPosition() - start);
}

bool CUserCoordSysMngr::Add(CUserCoordSystem* system) {
  if (!system || system->m_nPage != -1 || system->m_nID != -1) return true;
  // A taken id is refused with the system left as it came: the caller
  // still owns it.
  if (m_systems.count(m_nNextID)) return false;
  system->m_nPage = m_nPage;
  system->m_nID = m_nNextID;
  m_systems[system->m_nID] = system;
  ++m_nNextID;
  m_bModified = true;
  return true;
}

CUserCoordSystem* CUserCoordSysMngr::Find(int id) const {
  auto it = m_systems.find(id);
  return it == m_systems.end() ? nullptr : it->second;
}

void CUserCoordSysMngr::GetIDs(std::vector<int>& ids) const {
  for (const auto& [id, system] : m_systems)
    if (system->m_nPage == m_nPage) ids.push_back(id);
}

bool CUserCoordSysMngr::Modify(int id, const std::string& name, const CPanTransform& transform, bool show) {
  CUserCoordSystem* system = Find(id);
  if (!system) return false;
  system->m_strName = name;
  system->m_transform = transform;
  system->m_bShowAxes = show;
  m_bModified = true;
  return true;
}

bool CUserCoordSysMngr::Delete(int id) {
  CUserCoordSystem* system = id == 0 ? nullptr : Find(id);
  if (!system) return false;
  bool wasCurrent = system->m_bCurrent != 0;
  delete system;
  m_systems.erase(id);
  if (wasCurrent)
    if (CUserCoordSystem* world = Find(0)) world->m_bCurrent = 1;
  m_bModified = true;
  return true;
}

int CUserCoordSysMngr::GetCurrentID() const {
  int current = 0;
  for (const auto& [id, system] : m_systems)
    if (system->m_nPage == m_nPage && system->m_bCurrent) current = id;
  return current;
}

void CUserCoordSysMngr::SetCurrent(int id) {
  if (CUserCoordSystem* present = Find(GetCurrentID())) present->m_bCurrent = 0;
  if (CUserCoordSystem* next = Find(id)) {
    next->m_bCurrent = 1;
    m_bModified = true;
  }
}

void CUserCoordSysMngr::SetCurrentPage(int page) {
  m_nPage = page;
  if (CUserCoordSystem* world = Find(0)) world->m_nPage = page;
  CDOLVControl* control = m_pProxy ? m_pProxy->GetControl() : nullptr;
  if (control && control->GetSafeHwnd()) ::InvalidateRect(control->GetSafeHwnd(), nullptr, FALSE);
}

CPanPoint CUserCoordSysMngr::WorldToCurrent(const CPanPoint& p) const {
  const CUserCoordSystem* system = Find(GetCurrentID());
  return system ? system->WorldToLocal(p) : CPanPoint{};
}

CPanPoint CUserCoordSysMngr::CurrentToWorld(const CPanPoint& p) const {
  const CUserCoordSystem* system = Find(GetCurrentID());
  return system ? system->LocalToWorld(p) : CPanPoint{};
}

bool CUserCoordSysMngr::MergeFrom(const CUserCoordSysMngr& other, std::map<int, int>& map, bool keepCurrent) {
  for (const auto& [id, system] : other.m_systems) {
    if (id == 0) continue;
    auto* copy = new CUserCoordSystem(*system);
    copy->m_nID = m_nNextID++;
    if (!keepCurrent) copy->m_bCurrent = 0;
    m_systems[copy->m_nID] = copy;
    map[id] = copy->m_nID;
    m_bModified = true;
  }
  return true;
}
