// The 3D compare state: the side trees cut from the engine's model tree,
// node pairing by path, the compare of each pair, the compare tree, the
// display-mode switch, the extents of a mode and the import and removal of
// the second model.
#include <3DCompareState.h>
#include <EngineRequests.h>
#include <EntityAccess.h>
#include <ctlbase/panattrib.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/entitytypes.h>

#include <cstring>

namespace {

// A null node has no type and gives false, so callers may pass the result of a lookup directly.
bool IsType(const CPanTreeInfo* node, const char* type) { return node && node->GetType() == type; }
bool IsBody(const CPanTreeInfo* node) { return IsType(node, DOLV3D_ENTITY_TYPE_BODY); }

// An unnamed holder with id 0; the page nodes hang below it. Whoever receives the tree deletes it.
CPanTreeInfo* NewRoot() { return new CPanTreeInfo(std::string(), 0, std::string()); }

// The tree the sets name (each id's node and its subtree under one page
// node), or the whole tree; none without a page node.
CPanTreeInfo* BuildTree(HWND control, const std::vector<uint32_t>* set, std::vector<uint32_t>& nodes,
                        std::vector<uint32_t>& bodies, bool second) {
  CPanTreeInfo* root = NewRoot();
  if (set) {
    CPanTreeInfo full;
    // The full tree lives only in this block, which is why the chosen nodes are cloned into the
    // new page. Ids that the engine's tree does not hold are skipped.
    RequestModelTreeInfo(control, &full, nullptr);
    CPanTreeInfo* page = new CPanTreeInfo(std::string(), 1, DOLV3D_ENTITY_TYPE_PAGE);
    root->Add(page);
    for (uint32_t id : *set)
      if (CPanTreeInfo* found = full.FindNode(id)) page->Add(found->Clone());
    bodies.clear();
    nodes.clear();
    for (int i = 0; i < page->GetSize(); ++i) C3DCompareState::CollectNodeIds(nodes, bodies, page->GetAt(i));
    return root;
  }
  RequestModelTreeInfo(control, root, nullptr);
  CPanTreeInfo* page = root->GetAt(0);
  if (!page) {
    delete root;
    return nullptr;
  }
  if (!second) {
    // The imported second model leaves the first side's tree.
    for (int i = 0; i < page->GetSize();) {
      // The index stays put after a removal, because the next sibling has moved into that place.
      CPanTreeInfo* child = page->GetAt(i);
      if (IsType(child, DOLV3D_ENTITY_TYPE_ASSEMBLY) && (child->GetFlags() & PAN_TREEFLAG_COMPAREMODEL)) {
        child->Clear();
        page->RemoveAt(i);
      } else {
        ++i;
      }
    }
  } else {
    // Everything before the imported model goes; the imported model's
    // nodes move up under the page node in its place.
    while (page->GetSize() > 0 && !(page->GetAt(0)->GetFlags() & PAN_TREEFLAG_COMPAREMODEL)) page->RemoveAt(0);
    if (page->GetSize() > 0) {
      CPanTreeInfo* imported = page->GetAt(0);
      for (int i = 0; i < imported->GetSize(); ++i) {
        CPanTreeInfo* child = imported->GetAt(i);
        // Emptying the slot first leaves the child with one parent, so clearing the imported node
        // afterwards does not reach the children that moved.
        imported->SetAt(i, nullptr);
        page->Add(child);
      }
      imported->Clear();
      page->RemoveAt(0);
    }
  }
  bodies.clear();
  nodes.clear();
  // Collection starts below the page node, so the page's own id is in neither list.
  for (int i = 0; i < page->GetSize(); ++i) C3DCompareState::CollectNodeIds(nodes, bodies, page->GetAt(i));
  return root;
}

// The node's placement in its parent, with a body's own placement after it.
CPanTransform LocalPlacement(const CPanTreeInfo* node) {
  // Body transforms are kept apart from the node's transform; leaving them out would hide a body
  // that was moved within its node.
  CPanTransform t = node->GetTransform();
  if (IsBody(node)) t = t.Then(node->GetIBodyTransform());
  return t;
}

}  // namespace

// ---- Node map ----------------------------------------------------------------

C3DCompareNodeMap::C3DCompareNodeMap(CPanTreeInfo* first, CPanTreeInfo* second, uint32_t word)
    : m_pFirst(first), m_pSecond(second), m_nWord(word) {}

// Only the compare tree is owned here. The two side trees belong to the compare state.
C3DCompareNodeMap::~C3DCompareNodeMap() { Clear(); }

void C3DCompareNodeMap::Clear() {
  if (m_pCompareTree) {
    m_pCompareTree->Clear();
    delete m_pCompareTree;
    m_pCompareTree = nullptr;
  }
  m_matches.clear();
  m_results.clear();
  m_bodyStates.clear();
}

// Builds the key by which nodes of the two models are paired. A unique key is used as it stands;
// otherwise the name, or a word for the type, gets a running number among its siblings. Two
// children named "Bolt" under "Page 1" become "Page 1Bolt 1" and "Page 1Bolt 2", so for nodes
// without a unique key the order of equally named siblings decides which ones are paired.
std::string C3DCompareNodeMap::MakeNodePath(const CPanTreeInfo* node, const std::string& parentPath,
                                            std::map<std::string, int>& counters) {
  if (!node->GetUniqueKey().empty()) return parentPath + node->GetUniqueKey();
  std::string base;
  if (node->HasName() && !node->GetName().empty()) {
    base = node->GetName();
  } else {
    const std::string& type = node->GetType();
    if (type == DOLV3D_ENTITY_TYPE_PAGE) base = "Page";
    else if (type == DOLV3D_ENTITY_TYPE_ASSEMBLY) base = "Assembly";
    else if (type == DOLV3D_ENTITY_TYPE_PART) base = "Part";
    else if (type == DOLV3D_ENTITY_TYPE_BODY) base = "Body";
    else if (type == DOLV3D_ENTITY_TYPE_WIRE) base = "Wire";
    else if (type.find(DOLV3D_ENTITY_TYPE_PMI_PREFIX) != std::string::npos) base = "PMI";
    else base = "Entity";
  }
  int n = ++counters[base];
  char number[16];
  std::snprintf(number, sizeof number, " %d", n);
  return parentPath + base + number;
}

void C3DCompareNodeMap::BuildPathMaps(CPanTreeInfo* node, const std::string& path, PathTable& paths,
                                      ParentTable* parents) {
  // The root has an empty path and stays out of the table, so it is neither paired nor flagged.
  if (!path.empty()) paths.emplace(path, node);
  // A fresh set of counters for each parent, so numbering restarts at 1 on each level and a change
  // in one branch does not renumber another.
  std::map<std::string, int> counters;
  for (int i = 0; i < node->GetSize(); ++i) {
    CPanTreeInfo* child = node->GetAt(i);
    if (!child) continue;
    std::string childPath = MakeNodePath(child, path, counters);
    // Siblings with one unique key would share a path, leave the matching
    // and read as unchanged: later ones take an occurrence suffix.
    if (!child->GetUniqueKey().empty()) {
      // The \x01 prefix keeps these counts apart from those of plain names in the same map. The
      // first node with key K keeps the path ending in K, the second ends in "K 2".
      int n = ++counters["\x01" + child->GetUniqueKey()];
      if (n > 1) childPath += " " + std::to_string(n);
    }
    // The parent's path is recorded so that a node found only in the second model can later be
    // hung under the matching parent.
    if (parents) parents->emplace(childPath, path);
    BuildPathMaps(child, childPath, paths, parents);
  }
}

// Enters the pair in the match table, then compares attributes, placement and, for two bodies,
// geometry. The match is recorded before the entities are fetched, so a pair whose entities cannot
// be read is still matched and returns a record with its default values.
C3DNodeCompareRecord C3DCompareNodeMap::CompareNodes(CPanTreeInfo* a, CPanTreeInfo* b, HWND control) {
  C3DNodeCompareRecord record;
  m_matches.emplace(a->GetID(), std::make_pair(a->GetID(), b->GetID()));
  CEntityAccess access(control);
  IVecEntityPtr ea = access.GetEntityById(PAN_EntityRef(a->GetID(), nullptr));
  IVecEntityPtr eb = access.GetEntityById(PAN_EntityRef(b->GetID(), nullptr));
  if (!ea || !eb) return record;
  const CEntityDefinition definition = access.FindEntityDefinition(a->GetType());
  for (int i = 0; i < definition.GetAttributeCount(); ++i) {
    // Only attributes that the entity definition marks as comparable count, and the definition is
    // taken from the first node's type.
    if (!definition.IsAttributeComparable(i)) continue;
    const std::string& name = definition.GetAttributeName(i);
    boost::any va, vb;
    bool hasA = ea->GetAttribute(name, va), hasB = eb->GetAttribute(name, vb);
    if (hasA && hasB) {
      if (PanAny::Compare(va, vb, 0.0) == 0) continue;
      record.changedAttributes.push_back(name);
    } else if (hasA) {
      record.removedAttributes.push_back(name);
    } else if (hasB) {
      record.addedAttributes.push_back(name);
    } else {
      // An attribute missing on both sides is no difference and must not reach the line that
      // clears the equal flag.
      continue;
    }
    record.bAttributesEqual = 0;
  }
  CPanTransform local1 = LocalPlacement(a), local2 = LocalPlacement(b);
  if (!PanTransformsEqual(local1, local2)) record.bLocalPlacementEqual = 0;
  record.firstLocal = local1;
  record.secondLocal = local2;
  // The world placement includes the parents, so it can differ while the local one is equal: a
  // part at the same place in an assembly that was itself moved.
  if (!PanTransformsEqual(a->GetCompleteTransform(), b->GetCompleteTransform())) record.bWorldPlacementEqual = 0;
  if (IsBody(a) && IsBody(b)) {
    // With 1 as the first message parameter the engine compares two bodies and writes its answer
    // into this request; ApplyMode sends the same message with 0 to switch the display.
    C3DIdentDetectRequest request(a->GetID(), b->GetID());
    ::SendMessageA(control, PAN_CTLM_GRAPHICALCOMPARE3D, 1, reinterpret_cast<LPARAM>(&request));
    if (request.IsIdentical()) {
      record.bGeometryIdentical = 1;
      const CPanTransform& t = request.GetTransform();
      record.identicalTransform = t;
      // The same shape may be modelled at another place in its own coordinates. The transform
      // between the shapes is then added to the second placement before comparing again, so a
      // shape shifted one way and placed back by the same amount counts as not moved.
      if (!PanTransformIsIdentity(t, 1)) {
        record.secondLocal = record.secondLocal.Then(t);
        record.bLocalPlacementEqual = PanTransformsEqual(record.secondLocal, record.firstLocal) ? 1 : 0;
        if (PanTransformsEqual(a->GetCompleteTransform(), b->GetCompleteTransform().Then(t))) record.bWorldPlacementEqual = 1;
      }
    } else {
      record.bGeometryIdentical = 0;
    }
  }
  return record;
}

// Pairs the two side trees by path and returns a clone of the first tree with flags set and the
// second model's extra nodes added. With Bolt and Nut in the first model and Bolt and Pin in the
// second, Bolt is compared, Nut is flagged as removed and Pin is cloned in as added. The map keeps
// ownership of the tree, and a later call or Clear deletes it. If a side is missing, the result is
// an empty root.
CPanTreeInfo* C3DCompareNodeMap::BuildCompareTree(HWND control) {
  Clear();
  if (!m_pFirst || !m_pSecond) {
    m_pCompareTree = NewRoot();
    return m_pCompareTree;
  }
  m_pCompareTree = m_pFirst->Clone();
  PathTable first, second;
  ParentTable parents;
  // The first table points into the clone, so flags and added nodes land in the compare tree and
  // leave the first side tree as it was.
  BuildPathMaps(m_pCompareTree, std::string(), first, nullptr);
  BuildPathMaps(m_pSecond, std::string(), second, &parents);
  for (const auto& [path, node] : first) {
    const uint32_t t = node->GetID();
    auto found = second.find(path);
    if (found == second.end()) {
      node->SetFlags(node->GetFlags() | COMPARE_FLAG_REMOVED);
      // A match is a pair of first and second id, with 0 for a side that lacks the node. Body
      // states are 0 unchanged, 1 only in the first model, 2 only in the second and 3 changed or
      // moved.
      m_matches.emplace(t, std::make_pair(t, 0u));
      if (IsBody(node)) m_bodyStates.emplace(t, 1);
      continue;
    }
    CPanTreeInfo* m = found->second;
    C3DNodeCompareRecord record = CompareNodes(node, m, control);
    uint8_t state;
    // Differences in attributes or geometry outrank placement, so a node that was both edited and
    // moved is flagged as modified.
    if (!record.bAttributesEqual || !record.bGeometryIdentical) {
      node->SetFlags(node->GetFlags() | COMPARE_FLAG_MODIFIED);
      state = 3;
    } else if (record.bLocalPlacementEqual) {
      node->SetFlags(node->GetFlags() | COMPARE_FLAG_UNCHANGED);
      // A body whose parent moved is flagged as unchanged in the tree, yet gets state 3 because
      // its place in the world differs.
      state = record.bWorldPlacementEqual ? 0 : 3;
    } else {
      node->SetFlags(node->GetFlags() | COMPARE_FLAG_MOVED);
      state = 3;
    }
    if (IsBody(node) && IsBody(m)) {
      m_bodyStates.emplace(t, state);
      // Both ids get the state, since the two models' bodies are separate entities in the engine.
      m_bodyStates.emplace(m->GetID(), state);
    }
    m_results.emplace(t, std::move(record));
    // What is left in the second table after the loop exists only in the second model.
    second.erase(found);
  }
  // All flags are set before the next loop clones anything, so the clone of an added assembly
  // carries the flag on its children too.
  for (auto& [path, m] : second) m->SetFlags(m->GetFlags() | COMPARE_FLAG_ADDED);
  for (const auto& [path, m] : second) {
    const uint32_t w = m->GetID();
    if (IsBody(m)) m_bodyStates.emplace(w, 2);
    m_matches.emplace(w, std::make_pair(0u, w));
    auto parent = parents.find(path);
    if (parent == parents.end()) continue;
    // The parent is found only if it exists in the first model. For an added assembly with two
    // added parts, just the assembly is cloned in, and the parts come along inside it instead of
    // being added twice.
    auto into = first.find(parent->second);
    if (into != first.end()) into->second->Add(m->Clone());
  }
  return m_pCompareTree;
}

// ---- State ----------------------------------------------------------------------

C3DCompareState::C3DCompareState() = default;

C3DCompareState::~C3DCompareState() {
  // The map holds plain pointers to both side trees, so it is deleted before them.
  delete m_pNodeMap;
  delete m_pFirstTree;
  delete m_pSecondTree;
}

// Lists a node ahead of its children. A body's id goes into both lists, so the bodies are a subset
// of the nodes.
void C3DCompareState::CollectNodeIds(std::vector<uint32_t>& nodes, std::vector<uint32_t>& bodies,
                                     const CPanTreeInfo* node) {
  if (!node) return;
  nodes.push_back(node->GetID());
  if (IsBody(node)) bodies.push_back(node->GetID());
  for (int i = 0; i < node->GetSize(); ++i) CollectNodeIds(nodes, bodies, node->GetAt(i));
}

// The slots of m_lists are 0 first bodies, 1 second bodies, 2 first nodes and 3 second nodes.
// ApplyMode and GetCompareExtents rely on this order.
CPanTreeInfo* C3DCompareState::BuildFirstTree(HWND control, const std::vector<uint32_t>* set) {
  return BuildTree(control, set, m_lists[2], m_lists[0], false);
}

CPanTreeInfo* C3DCompareState::BuildSecondTree(HWND control, const std::vector<uint32_t>* set) {
  return BuildTree(control, set, m_lists[3], m_lists[1], true);
}

// Replaces both side trees, the node map and the compare tree, so pointers from earlier calls die
// here. The returned tree stays owned by the node map, and callers clone what they want to keep.
CPanTreeInfo* C3DCompareState::RebuildTrees(HWND control, const std::vector<uint32_t>* set1,
                                            const std::vector<uint32_t>* set2) {
  // Going from whole models to chosen nodes, or back, marks the tree as changed; the next
  // ApplyMode passes the mark to the engine and clears it.
  if (!set1 && !set2 && m_bRestricted) {
    m_bRestricted = 0;
    m_bTreeChanged = 1;
  } else if ((set1 || set2) && !m_bRestricted) {
    m_bRestricted = 1;
    m_bTreeChanged = 1;
  }
  // The node map points into the old trees: it goes first.
  delete m_pNodeMap;
  m_pNodeMap = nullptr;
  delete m_pFirstTree;
  m_pFirstTree = BuildFirstTree(control, set1);
  delete m_pSecondTree;
  m_pSecondTree = BuildSecondTree(control, set2);
  m_pNodeMap = new C3DCompareNodeMap(m_pFirstTree, m_pSecondTree, m_nWord);
  if (!m_pNodeMap->GetCompareTree()) m_pNodeMap->BuildCompareTree(control);
  return m_pNodeMap->GetCompareTree();
}

// Looks the id up as a compare-tree key: the first model's id for shared and removed nodes, the
// second model's id for added ones. A 0 on the asked side means no counterpart, and out is left
// untouched.
bool C3DCompareState::GetMatchedNode1(uint32_t node, uint32_t& out) const {
  if (!m_pNodeMap) return false;
  auto it = m_pNodeMap->GetMatchTable().find(node);
  if (it == m_pNodeMap->GetMatchTable().end() || it->second.first == 0) return false;
  out = it->second.first;
  return true;
}

bool C3DCompareState::GetMatchedNode2(uint32_t node, uint32_t& out) const {
  if (!m_pNodeMap) return false;
  auto it = m_pNodeMap->GetMatchTable().find(node);
  if (it == m_pNodeMap->GetMatchTable().end() || it->second.second == 0) return false;
  out = it->second.second;
  return true;
}

// Goes the other way, from either model's id to the compare-tree id. The table is keyed by tree
// id, so this walks through it and costs time in proportion to the node count.
bool C3DCompareState::FindNodeByMatch(uint32_t modelNode, uint32_t& out) const {
  if (!m_pNodeMap) return false;
  for (const auto& [key, pair] : m_pNodeMap->GetMatchTable())
    if (pair.first == modelNode || pair.second == modelNode) {
      out = key;
      return true;
    }
  return false;
}

// Refreshes the whole request from the current lists and body states before sending, so the trees
// should be built before a mode is applied. A mode outside 0 to 2 is stored without a message to
// the engine.
bool C3DCompareState::ApplyMode(int mode, HWND control) {
  m_request.GetFirstBodies() = m_lists[0];
  m_request.GetSecondBodies() = m_lists[1];
  m_request.GetFirstNodes() = m_lists[2];
  m_request.GetSecondNodes() = m_lists[3];
  if (m_pNodeMap) m_request.SetBodyStates(m_pNodeMap->GetBodyStates());
  m_request.SetTreeChanged(m_bTreeChanged);
  if (mode >= 0 && mode <= 2) {
    m_request.SetDisplayMode(mode);
    ::SendMessageA(control, PAN_CTLM_GRAPHICALCOMPARE3D, 0,
                   reinterpret_cast<LPARAM>(static_cast<IVec3DGraphicalCompareRequest*>(&m_request)));
  }
  // Stored after SendMessage has returned, so code that asks for the mode while the engine handles
  // the message still sees the old one.
  m_nMode = mode;
  m_bTreeChanged = 0;
  return true;
}

CPanRange C3DCompareState::GetCompareExtents(HWND control, int mode) const {
  CPanRange range;
  auto add = [&](const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids) {
      EntityBoxRecord box{};
      box.nId = int32_t(id);
      CPanRange empty;
      // The box starts out as an empty range, so an entity for which the query fills in nothing
      // stays empty and is left out of the union.
      box.min[0] = empty.low.x, box.min[1] = empty.low.y, box.min[2] = empty.low.z;
      box.max[0] = empty.high.x, box.max[1] = empty.high.y, box.max[2] = empty.high.z;
      QueryEntityBBox(control, box);
      CPanRange r;
      r.low = CPanPoint(box.min[0], box.min[1], box.min[2]);
      r.high = CPanPoint(box.max[0], box.max[1], box.max[2]);
      if (!r.IsEmpty()) range.Union(r);
    }
  };
  // Mode 0 measures the first model, mode 1 the second and mode 2 both together; another mode
  // gives an empty range.
  if (mode == 0 || mode == 2) add(m_lists[2]);
  if (mode == 1 || mode == 2) add(m_lists[3]);
  return range;
}

bool C3DCompareState::ImportSecondModel(HWND control, PAN_CtlImportFile& record) {
  PAN_CtlFileInfo info{};
  record.pFileInfo = &info;
  record.nCompare = 1;
  LRESULT answer = SendLoadDesignRequest(control, record);
  // The record outlives this call but info does not, so the pointer is taken back before any
  // return.
  record.pFileInfo = nullptr;
  // An answer of 0 means success. On any other answer the stored file information and root id stay
  // as they were.
  if (answer != 0) return false;
  m_secondInfo = info;
  m_nImportedRoot = record.nRootID;
  m_nImportSecond = record.nPage;
  return true;
}

void C3DCompareState::RemoveSecondModel(HWND control) {
  // A root id of 0 means that nothing is imported. The id is reset at the end, so a second call
  // does nothing.
  if (m_nImportedRoot == 0) return;
  ShowEntityRequest request{};
  request.nId = int32_t(m_nImportedRoot);
  request.nPage = GetControlPage(control);
  request.nAction = 6;
  SendShowEntityRequest(control, request);
  m_nImportedRoot = 0;
}
