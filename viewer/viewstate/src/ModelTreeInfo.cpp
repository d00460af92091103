// The model-tree index of a view: node ids and their order, read from the
// view's engine control.
#include <DOLVControl.h>
#include <ModelTreeInfo.h>
#include <solidlib/pantreeinfo.h>

std::vector<uint32_t> C3DModelTreeInfo::Ids() const {
  std::vector<uint32_t> ids;
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return ids;
  CPanTreeInfo info;
  std::vector<PAN_EntityRef> nodes;
  try {
    control->GetModelTreeInfo(&info, &nodes);
  } catch (CDOLVException* e) {
    e->Delete();
    return ids;
  }
  ids.push_back(0);
  for (const PAN_EntityRef& n : nodes) ids.push_back(uint32_t(n.first));
  return ids;
}

uint32_t C3DModelTreeInfo::GetIDFromIndex(int index) const {
  const std::vector<uint32_t> ids = Ids();
  return index >= 0 && size_t(index) < ids.size() ? ids[size_t(index)] : 0;
}

int C3DModelTreeInfo::GetIndexFromID(uint32_t id) const {
  const std::vector<uint32_t> ids = Ids();
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return int(i);
  return -1;
}

int C3DModelTreeInfo::GetNodeCount() const { return int(Ids().size()); }
