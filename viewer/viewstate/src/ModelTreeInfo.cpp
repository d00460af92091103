// The model-tree index of a view and the default names of its nodes.
#include <DOLVControl.h>
#include <ModelTreeInfo.h>
#include <solidlib/pantreeinfo.h>
#include <uilang.h>
#include <viewcore/entitytypes.h>

#include <set>

namespace {

// Numbers the nodes of a model tree depth first, parent before children, and serves index, id and
// name lookups from the result. WalkIndexedTree starts the count at 0 and calls back for each
// numbered node; Build uses those calls to fill the maps, with names from C3DNodeNamer. A node
// with id 0 takes an index too, while a repeated nonzero id is skipped with its whole subtree and
// uses none: ids 0, 5, 7, 5, 9 in walk order give 0, 1, 2, skipped, 3. The lookups call Build
// first, so their callers need not.
void Walk(const CPanTreeInfo& node, uint32_t& next, std::set<uint32_t>& seen,
          const std::function<void(const CPanTreeInfo&, uint32_t)>& indexed,
          const std::function<void(const CPanTreeInfo&)>& skipped) {
  if (const uint32_t id = node.GetID(); id != 0) {
    if (!seen.insert(id).second) {
      if (skipped) skipped(node);
      return;
    }
  }
  indexed(node, next);
  ++next;
  for (int i = 0; i < node.GetSize(); ++i)
    if (const CPanTreeInfo* child = node.GetAt(i)) Walk(*child, next, seen, indexed, skipped);
}

// The pattern must take exactly one int. The counter is shared with the next call, so from 1 two
// calls give "Part 1" and "Part 2".
std::string Numbered(const char* pattern, int& counter) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, counter++);
  return text;
}

}  // namespace

// The skipped callback may be empty, but indexed must hold a function, since Walk calls it
// untested.
void WalkIndexedTree(const CPanTreeInfo* top, const std::function<void(const CPanTreeInfo&, uint32_t)>& indexed,
                     const std::function<void(const CPanTreeInfo&)>& skipped) {
  if (!top) return;
  uint32_t next = 0;
  std::set<uint32_t> seen;
  Walk(*top, next, seen, indexed, skipped);
}

std::string C3DNodeNamer::GetNodeName(const CPanTreeInfo& node) {
  const std::string& type = node.GetType();
  std::string name;
  // A node with a name of its own does not advance a counter, so the numbers run over unnamed
  // nodes only.
  if (node.HasName() && !node.GetName().empty()) {
    name = node.GetName();
  } else if (type == DOLV3D_ENTITY_TYPE_PAGE) {
    int page = 1;
    if (m_pControl && m_pControl->GetSafeHwnd()) {
      try {
        page = int(m_pControl->GetPage());
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
    }
    // The page's pattern takes the page number and nothing else.
    const std::string pattern = (LPCSTR)CTranslationUtils::sTranslate("IDS_3DPAGE_NODE", "Page %d");
    const size_t at = pattern.find("%d");
    // Replaced by hand, so a translated text without %d is used as it stands; "Page %d" with page
    // 3 becomes "Page 3".
    name = at == std::string::npos ? pattern : pattern.substr(0, at) + std::to_string(page) + pattern.substr(at + 2);
  } else if (type == DOLV3D_ENTITY_TYPE_ASSEMBLY) {
    name = Numbered("Assembly %d", m_nAssemblies);
  } else if (type == DOLV3D_ENTITY_TYPE_PART) {
    name = Numbered("Part %d", m_nParts);
  } else if (type == DOLV3D_ENTITY_TYPE_BODY) {
    name = Numbered("Body %d", m_nBodies);
  } else {
    name = Numbered("Entity %d", m_nEntities);
  }
  const bool container = type == DOLV3D_ENTITY_TYPE_ASSEMBLY || type == DOLV3D_ENTITY_TYPE_PART;
  if (container && node.GetSize() == 1) m_strSingleChild = name;
  else m_strSingleChild.clear();
  return name;
}

bool C3DModelTreeInfo::Build() {
  if (m_bBuilt) return true;
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  // Must outlive the walk, because root may point to it.
  CPanTreeInfo asked;
  const CPanTreeInfo* root = m_pTree;
  if (!root && control && control->GetSafeHwnd()) {
    try {
      control->GetModelTreeInfo(&asked, nullptr);
      root = &asked;
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  m_indexOf.clear();
  m_idOf.clear();
  m_ids.clear();
  m_names.clear();
  m_nCount = 0;
  C3DNodeNamer namer(control);
  WalkIndexedTree(root && root->GetSize() > 0 ? root->GetAt(0) : nullptr,
                  [&](const CPanTreeInfo& node, uint32_t index) {
                    m_nCount = index + 1;
                    if (node.GetType() == DOLV3D_ENTITY_TYPE_PAGE) m_names[0] = namer.GetNodeName(node);
                    const uint32_t id = node.GetID();
                    if (id == 0) return;
                    m_indexOf[id] = index;
                    m_idOf[index] = id;
                    m_ids.push_back(id);
                    // A page takes its name from entry 0, filled just above, so the namer is asked
                    // once per page.
                    m_names[id] = node.GetType() == DOLV3D_ENTITY_TYPE_PAGE ? m_names[0] : namer.GetNodeName(node);
                  });
  m_bBuilt = true;
  return true;
}

bool C3DModelTreeInfo::GetIndexFromID(uint32_t id, uint32_t& index) {
  Build();
  auto it = m_indexOf.find(id);
  if (it == m_indexOf.end()) return false;
  index = it->second;
  return true;
}

bool C3DModelTreeInfo::GetIDFromIndex(uint32_t index, uint32_t& id) {
  Build();
  auto it = m_idOf.find(index);
  if (it == m_idOf.end()) return false;
  id = it->second;
  return true;
}

bool C3DModelTreeInfo::GetNodeName(uint32_t id, std::string& name) {
  Build();
  auto it = m_names.find(id);
  if (it == m_names.end()) return false;
  name = it->second;
  return true;
}

int C3DModelTreeInfo::GetNodeCount() {
  Build();
  return int(m_nCount);
}
