// The 3D compare control: its window, the compare state's operations and
// the engine operations that reach both models' matching nodes.
#include <3DComControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <StreamingMetafile.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/pansnaphit.h>

#include <cstdlib>
#include <cstring>

// Extends the plain compare control so that two models held in one engine window act as one
// compare tree. The compare state owns the second model, the side trees and the match table; the
// control translates between compare-tree ids and the ids of the two models. Selection, visibility
// and display calls fan out from a tree node to its matches, while hits and entity lists are
// translated back. A second model is opened first, then GetModelTree builds the trees and the
// match table; until that table exists, calls on a non-zero node reach nothing.
IMPLEMENT_DYNCREATE(C3DComControl, CComControl)

namespace {

// Length -1 makes the API count the terminating null, so "ab" gives n = 3 and is cut back to 2
// characters at the end. An n of 0 (failure) or 1 (empty text) gives an empty string.
std::u16string Wide(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 1) return {};
  std::u16string out(size_t(n), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
  out.resize(size_t(n - 1));
  return out;
}

// Accepts both separators, so "a\b/c.prt" gives "c.prt"; a path ending in a separator gives an
// empty name, as does null.
std::string FileNameOf(const char* path) {
  std::string p = path ? path : "";
  size_t slash = p.find_last_of("/\\");
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

C3DComControl::C3DComControl() : m_pState(std::make_unique<C3DCompareState>()) {}

C3DComControl::~C3DComControl() = default;

// Creates the engine window first and then subclasses it, so the control's handlers are attached
// only from that point. Null callbacks fall back to the default ones, and either failure throws
// code 24 instead of returning FALSE.
BOOL C3DComControl::Create3D(const RECT& rect, CWnd* parent, UINT id, PAN_NOTIFYPROC notifyProc,
                             PAN_EVENTPROC eventProc, BOOL paintByView) {
  m_pfnNotify = notifyProc ? notifyProc : DefNotifProc;
  m_pfnEvent = eventProc ? eventProc : DefEventProc;
  // PAN_CtlRect takes a size and not a right and bottom edge, so left 10 and right 110 become left
  // 10 and width 100.
  LONG width = std::abs(rect.right - rect.left), height = std::abs(rect.bottom - rect.top);
  PAN_CtlRect r{rect.left, rect.top, width, height};
  HWND h = PAN_CreateControl(parent ? parent->GetSafeHwnd() : nullptr, id, &r, m_pfnEvent, m_pfnNotify);
  if (!h) ThrowDOLVException(24);
  if (!SubclassWindow(h)) {
    ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
    ::DestroyWindow(h);
    // The window was never attached to this object, so it had to be closed and destroyed by its
    // handle before the throw.
    ThrowDOLVException(24);
  }
  SetPaintByView(paintByView);
  ReloadFileInfo();
  ShowWindow(SW_SHOW);
  return TRUE;
}

// ---- Compare state ----------------------------------------------------------------

BOOL C3DComControl::OpenCompareFile(LPCSTR path, UINT page) {
  if (!m_pState || !path || !*path) return FALSE;
  PAN_CtlImportFile record;
  record.wszPath = Wide(path);
  record.nPage = page;
  std::string load;
  // The metafile path is passed along with the original path, not instead of it.
  if (ResolveStreamingMetafile(path, load)) {
    record.wszMetafile = Wide(load);
    m_bCachedRendition = 1;
  }
  BOOL ok = m_pState->ImportSecondModel(m_hWnd, record) ? TRUE : FALSE;
  m_bModelLoaded = 1;
  return ok;
}

void C3DComControl::ResetCompareState() {
  if (!m_pState) return;
  // Must run on the old state, which alone knows the root id of the imported model. Replacing the
  // state then frees its trees, so tree pointers handed out earlier are no longer valid.
  m_pState->RemoveSecondModel(m_hWnd);
  m_bModelLoaded = 0;
  m_pState = std::make_unique<C3DCompareState>();
}

int C3DComControl::GetCompareMode() const { return m_pState ? m_pState->GetMode() : 0; }

BOOL C3DComControl::SetCompareMode(int mode) {
  if (!m_pState) return FALSE;
  // Asking for the mode already in force sends nothing to the engine.
  if (m_pState->GetMode() == mode) return TRUE;
  return m_pState->ApplyMode(mode, m_hWnd) ? TRUE : FALSE;
}

void C3DComControl::GetDocumentInfo(PAN_CtlFileInfo& info) {
  std::memset(&info, 0, sizeof info);
  if (!m_pState) return;
  // Mode 0 shows the first model and mode 1 the second. In another mode no single document
  // answers, and the record stays zeroed.
  if (m_pState->GetMode() == 0) info = FileInfo();
  else if (m_pState->GetMode() == 1) info = m_pState->GetSecondFileInfo();
}

// ---- IPan3DComCtl -------------------------------------------------------------------

CPanTreeInfo* C3DComControl::GetFirstTreeInfo() { return m_pState ? m_pState->GetFirstTree() : nullptr; }

CPanTreeInfo* C3DComControl::GetSecondTreeInfo() { return m_pState ? m_pState->GetSecondTree() : nullptr; }

// Only nodes paired in both models have a record, and it is filed under the first model's id.
// Nodes that were added or removed give false.
bool C3DComControl::GetNodeEntry(uint32_t node, C3DNodeCompareRecord& record) {
  if (!m_pState || !m_pState->GetNodeMap()) return false;
  const auto& results = m_pState->GetNodeMap()->GetResults();
  auto it = results.find(node);
  if (it == results.end()) return false;
  record = it->second;
  return true;
}

// The sets work only as a pair: if either is null or empty, both are dropped and the whole models
// are compared. They take effect at the next GetModelTree.
int C3DComControl::SetNodeSets(int, const std::vector<uint32_t>* set1, const std::vector<uint32_t>* set2) {
  if (set1 && set2 && !set1->empty() && !set2->empty()) {
    m_set1 = *set1;
    m_set2 = *set2;
  } else {
    m_set1.clear();
    m_set2.clear();
  }
  return 1;
}

void C3DComControl::GetSecondFileInfo(PAN_CtlFileInfo& info) {
  if (m_pState) info = m_pState->GetSecondFileInfo();
  else std::memset(&info, 0, sizeof info);
  // Raises the page count and the current page to at least 1, so callers can use them even when no
  // second file has been loaded.
  if (info.nPages < 1) info.nPages = 1;
  if (info.Insert.nPage < 1) info.Insert.nPage = 1;
}

void C3DComControl::GetFirstFileInfo(PAN_CtlFileInfo& info) { info = FileInfo(); }

std::string C3DComControl::GetModelFileName(bool first) {
  if (first) return FileNameOf(FileInfo().szFile);
  return m_pState ? FileNameOf(m_pState->GetSecondFileInfo().szFile) : std::string();
}

// Returns 0 when the node has no counterpart on the asked side. The node itself comes back only
// when there is no compare state.
uint32_t C3DComControl::GetMatchedNode(uint32_t node, bool first) {
  if (!m_pState) return node;
  uint32_t out = 0;
  bool found = first ? m_pState->GetMatchedNode1(node, out) : m_pState->GetMatchedNode2(node, out);
  return found ? out : 0;
}

bool C3DComControl::FindNodeByMatch(uint32_t modelNode, uint32_t& node) {
  return m_pState && m_pState->FindNodeByMatch(modelNode, node);
}

bool C3DComControl::GetMatchedNode1(uint32_t node, uint32_t& out) {
  return m_pState && m_pState->GetMatchedNode1(node, out);
}

bool C3DComControl::GetMatchedNode2(uint32_t node, uint32_t& out) {
  return m_pState && m_pState->GetMatchedNode2(node, out);
}

// ---- Engine operations on compare-tree nodes -------------------------------------------

template <class Op>
void C3DComControl::ForMatches(uint32_t node, Op op) {
  // Node 0 is passed through once, untranslated. Otherwise op runs once per side that has the
  // node: with 12 paired to 40 it runs for 12 and then 40, for an added or removed node once, and
  // for an id outside the match table not at all.
  if (node == 0 || !m_pState) {
    op(node);
    return;
  }
  uint32_t match = 0;
  if (m_pState->GetMatchedNode1(node, match)) op(match);
  if (m_pState->GetMatchedNode2(node, match)) op(match);
}

void C3DComControl::GetPageSize(tagPAN_Rect& rect, UINT page) {
  // Only the low word carries the page number here. A low word of 0 asks for the extents of what
  // the current compare mode shows; other pages go to the base class.
  if ((page & 0xFFFF) != 0 || !m_pState) {
    CComControl::GetPageSize(rect, page);
    return;
  }
  CPanRange r = m_pState->GetCompareExtents(m_hWnd, m_pState->GetMode());
  rect.min = {r.low.x, r.low.y, r.low.z};
  rect.max = {r.high.x, r.high.y, r.high.z};
}

void C3DComControl::SelectEntity(int mode, const PAN_EntityRef& entity) {
  ForMatches(uint32_t(entity.first), [&](uint32_t node) {
    // The entity pointer belongs to the id it came with, so a match with a different id is passed
    // with a null pointer.
    CComControl::SelectEntity(mode, PAN_EntityRef(node, node == entity.first ? entity.second : nullptr));
  });
}

void C3DComControl::HighlightNode(int mode, uint32_t node) {
  ForMatches(node, [&](uint32_t n) { CComControl::HighlightNode(mode, n); });
}

void C3DComControl::ShowEntity(const PAN_CtlShowEntityRequest& request) {
  ForMatches(uint32_t(request.nID), [&](uint32_t node) {
    PAN_CtlShowEntityRequest r = request;
    r.nID = int32_t(node);
    // The copied request still holds the handle of the original node, which must not travel with
    // another node's id.
    if (node != uint32_t(request.nID)) r.hEntity = nullptr;
    CComControl::ShowEntity(r);
  });
}

void C3DComControl::SetVisible(bool visible, const PAN_EntityRef& entity, BOOL flag) {
  ForMatches(uint32_t(entity.first), [&](uint32_t node) {
    CComControl::SetVisible(visible, PAN_EntityRef(node, node == entity.first ? entity.second : nullptr), flag);
  });
}

void C3DComControl::SetDisplayMode(DWORD flags, const PAN_EntityRef& entity, BOOL flag) {
  ForMatches(uint32_t(entity.first), [&](uint32_t node) {
    CComControl::SetDisplayMode(flags, PAN_EntityRef(node, node == entity.first ? entity.second : nullptr), flag);
  });
}

// Does nothing until a second model has been opened. Each call rebuilds both side trees and the
// match table, so ids should be looked up again afterwards.
void C3DComControl::GetModelTree(CPanTreeInfo* info, int mode) {
  if (!m_bModelLoaded || !m_pState) {
    (void)mode;
    return;
  }
  CPanTreeInfo* tree = m_pState->RebuildTrees(m_hWnd, m_set1.empty() ? nullptr : &m_set1,
                                              m_set2.empty() ? nullptr : &m_set2);
  if (!tree || !info) return;
  CPanTreeInfo* copy = tree->Clone();
  if (CPanTreeInfo* page = copy->GetAt(0)) {
    // The page node is taken out of the clone before it is given to the caller's tree; otherwise
    // deleting the clone would take the page with it.
    copy->SetAt(0, nullptr);
    info->Add(page);
  }
  delete copy;
}

void C3DComControl::GetHits(CPanRayTrace& request) {
  if (!m_pState) return;
  CComControl::GetHits(request);
  if (!request.m_pHits) return;
  for (CPanSnapHit* hit : request.m_pHits->m_hits) {
    if (!hit) continue;
    PanSnapRef ref = hit->GetReference();
    uint32_t node = 0;
    // The engine reports ids of the models, while callers work with compare-tree ids. With 12
    // paired to 40, a hit on 40 is reported as 12; a hit without a match keeps its id.
    if (FindNodeByMatch(ref.node, node)) {
      ref.node = node;
      hit->SetReference(ref);
    }
  }
}

// Asks the engine for each matched node's list and merges the answers into one list of
// compare-tree ids. The result is a movable global block that passes to the caller.
void C3DComControl::GetEntityPairs(DOLV_EntityListRequest& request) {
  if (request.nId == 0 || !m_pState) {
    CComControl::GetEntityPairs(request);
    return;
  }
  std::vector<DOLV_EntityItem> merged;
  auto add = [&](uint32_t match) {
    DOLV_EntityListRequest one{match, nullptr, request.dwFlags | PAN_ENTITYLIST_SUBTREE, request.nParam, 0, nullptr};
    GetRelatedEntities(one);
    if (!one.hList) return;
    if (const auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(one.hList))) {
      for (int32_t i = 0; i < one.nCount; ++i) {
        DOLV_EntityItem item = items[i];
        uint32_t node = 0;
        // Translation comes before the duplicate check, so the two halves of a pair collapse into
        // one item. The first model is asked first, so its item is the one kept.
        if (FindNodeByMatch(item.nId, node)) item.nId = node;
        bool seen = false;
        for (const DOLV_EntityItem& m : merged) seen = seen || m.nId == item.nId;
        if (!seen) merged.push_back(item);
      }
      GlobalUnlock(one.hList);
    }
    GlobalFree(one.hList);
  };
  uint32_t match = 0;
  if (m_pState->GetMatchedNode1(request.nId, match)) add(match);
  if (m_pState->GetMatchedNode2(request.nId, match)) add(match);
  // Cleared before the early returns, so an empty result or a failed allocation leaves a count of
  // 0 and no handle.
  request.nCount = 0;
  request.hList = nullptr;
  if (merged.empty()) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, merged.size() * sizeof(DOLV_EntityItem));
  if (!block) return;
  auto* out = static_cast<DOLV_EntityItem*>(GlobalLock(block));
  if (!out) {
    GlobalFree(block);
    return;
  }
  std::memcpy(out, merged.data(), merged.size() * sizeof(DOLV_EntityItem));
  GlobalUnlock(block);
  request.nCount = int32_t(merged.size());
  request.hList = block;
}
