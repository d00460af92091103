// Entity sets: grouping references by type and answering the engine's
// type and filter queries.
#include "EntitySet.h"

void CPan2DEntitySet::AddEntity(const IVecEntityPtr& entity) {
  if (!entity) return;
  std::string type = entity->GetTypeName();
  auto it = m_index.find(type);
  if (it == m_index.end()) {
    auto* group = new CVecEntityList;
    it = m_index.emplace(type, group).first;
    m_groups.push_back(group);
  }
  it->second->push_back(entity);
}

void CPan2DEntitySet::AddEntities(const CVecEntityList& entities) {
  for (const auto& e : entities) AddEntity(e);
}

void CPan2DEntitySet::Clear() {
  for (auto*& group : m_groups) {
    delete group;
    group = nullptr;
  }
  m_groups.clear();
  m_index.clear();
}

int CPan2DEntitySet::GetTypeCount() { return m_bTypeOnly ? 1 : int(m_groups.size()); }

bool CPan2DEntitySet::GetType(int index, std::string& type) {
  if (m_bTypeOnly) {
    type = m_typeFilter;
    return index == 0;
  }
  if (index < 0 || size_t(index) >= m_groups.size()) return false;
  type = m_groups[size_t(index)]->front()->GetTypeName();
  return true;
}

int CPan2DEntitySet::GetFilterCount(const std::string& type) {
  if (m_bTypeOnly) return -1;
  auto it = m_index.find(type);
  return it == m_index.end() ? 0 : int(it->second->size());
}

bool CPan2DEntitySet::GetFilter(int index, const std::string& type, boost::any& value) {
  if (m_bTypeOnly) return false;
  auto it = m_index.find(type);
  if (it == m_index.end() || index < 0 || size_t(index) >= it->second->size()) return false;
  value = (*it->second)[size_t(index)]->GetId();
  return true;
}
