// Model-tree nodes of the solid-model library.
#include "solidlib/pantreeinfo.h"

CPanTreeInfo::CPanTreeInfo(std::string name, uint32_t id, std::string type)
    : m_name(std::move(name)), m_hasName(true), m_id(id), m_type(std::move(type)) {}

CPanTreeInfo::~CPanTreeInfo() = default;

CPanTreeInfo::NodeInfo::NodeInfo() {
  for (hmatrix& h : matrices) CPanTransform().ToHMatrix(h);
}

void CPanTreeInfo::InitNodeIter() {
  m_iter.clear();
  for (auto c = m_children.rbegin(); c != m_children.rend(); ++c)
    if (*c) m_iter.push_back(c->get());
}

CPanTreeInfo* CPanTreeInfo::GetNextNode() {
  if (m_iter.empty()) return nullptr;
  CPanTreeInfo* n = m_iter.back();
  m_iter.pop_back();
  for (auto c = n->m_children.rbegin(); c != n->m_children.rend(); ++c)
    if (*c) m_iter.push_back(c->get());
  return n;
}

CPanTreeInfo* CPanTreeInfo::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_children[size_t(index)].get() : nullptr;
}

void CPanTreeInfo::SetAt(int index, CPanTreeInfo* node) {
  if (index < 0 || index >= GetSize()) {
    delete node;
    return;
  }
  if (m_children[size_t(index)].get() == node) return;
  // A node that leaves its slot this way is not deleted when the caller
  // takes it back with null (it moves elsewhere).
  if (!node) {
    (void)m_children[size_t(index)].release();
    return;
  }
  node->m_parent = this;
  m_children[size_t(index)].reset(node);
}

int CPanTreeInfo::Add(CPanTreeInfo* node) {
  if (!node) return -1;
  node->m_parent = this;
  m_children.emplace_back(node);
  return GetSize() - 1;
}

void CPanTreeInfo::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) {
    m_iter.clear();
    m_children.erase(m_children.begin() + index);
  }
}

void CPanTreeInfo::Clear() {
  m_iter.clear();
  m_children.clear();
}

CPanTreeInfo* CPanTreeInfo::FindNode(uint32_t id) {
  if (m_id == id) return this;
  for (auto& c : m_children)
    if (c)
      if (CPanTreeInfo* f = c->FindNode(id)) return f;
  return nullptr;
}

CPanTreeInfo* CPanTreeInfo::Clone() const {
  auto* n = new CPanTreeInfo;
  n->m_name = m_name;
  n->m_hasName = m_hasName;
  n->m_id = m_id;
  n->m_group = m_group;
  n->m_type = m_type;
  n->m_key = m_key;
  n->m_flags = m_flags;
  n->m_local = m_local;
  n->m_world = m_world;
  n->m_body = m_body;
  n->m_info = m_info;
  for (const auto& c : m_children) {
    if (!c) {
      n->m_children.emplace_back();
      continue;
    }
    CPanTreeInfo* copy = c->Clone();
    copy->m_parent = n;
    n->m_children.emplace_back(copy);
  }
  return n;
}
