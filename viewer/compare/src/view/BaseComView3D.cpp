// The 3D side of the compare view: the three caption windows over which the
// one 3D control moves, their snapshots, the captions and node sets of the
// compare, the model tree, the selection that follows from one model to the
// other, shown and hidden parts, the node-compare dialog and the 3D ranges.
#include <3DComDialogs.h>
#include <BaseComView.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <ModelTools3D.h>
#include <ModelTreeInfo.h>
#include <PmiVisibDlg.h>
#include <UserCoordSys.h>
#include <ViewPainter.h>
#include <baseio.h>
#include <nyxtree.h>
#include <solidlib/pantreeinfo.h>
#include <uilang.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Holds both for a null pointer and for an object whose window is not created or already
// destroyed, so callers need one test before they send messages or move a window.
bool HasWindow(CWnd* w) { return w && w->GetSafeHwnd(); }

// The compare-tree node of a model node; the node itself when none matches.
uint32_t ToCompareNode(C3DComControl* control, uint32_t node) {
  uint32_t out = node;
  // The call takes out by reference, so out is set back to the node in case a failed search has
  // written to it.
  if (control && !control->FindNodeByMatch(node, out)) out = node;
  return out;
}

// Depth-first search, a node before its children and siblings in order, so the first match wins
// when an id occurs twice. Id 0 finds nothing, because it stands for no node here.
CPanTreeInfo* FindTreeNode(CPanTreeInfo* node, uint32_t id) {
  if (!node) return nullptr;
  if (node->GetID() == id && id != 0) return node;
  for (int i = 0; i < node->GetSize(); ++i)
    if (CPanTreeInfo* found = FindTreeNode(node->GetAt(i), id)) return found;
  return nullptr;
}

// The rows of a tree pane's item list.
bool HasCurrentItems(INyxTree* pane) {
  CStringList* list = pane ? pane->Get_CurIdList() : nullptr;
  return list && !list->IsEmpty();
}

}  // namespace

// ---- the windows ----------------------------------------------------------------------------

int CBaseComView::GetActiveCompareSide() {
  // The number returned is both the compare mode handed to SetCompareMode and the index into
  // m_hSnapshots: 0 first, 1 second, 2 result. With no active window it is 0, the same as for the
  // first window.
  CWnd* w = m_pActive3DWindow;
  if (w && w == GetSecondWindow()) return 1;
  if (w && w == GetResultWindow()) return 2;
  return 0;
}

// The result is a reference, so without a control it refers to the member m_emptyInfo rather than
// to a temporary that would be gone on return.
const PAN_CtlFileInfo& CBaseComView::Get3DFileInfo() {
  C3DComControl* c = Get3DControl();
  return c ? c->FileInfo() : m_emptyInfo;
}

IPan3DComCtl* CBaseComView::Get3DCompareInterface() {
  return Is3DCompare() ? static_cast<IPan3DComCtl*>(Get3DControl()) : nullptr;
}

void CBaseComView::Place3DControl() {
  C3DComControl* c = Get3DControl();
  CWnd* w = m_pActive3DWindow;
  if (!HasWindow(c) || !HasWindow(w) || !GetSafeHwnd()) return;
  CRect r;
  w->GetClientRect(&r);
  // SetWindowPos takes a child's position in its parent's client coordinates, so the rectangle
  // goes from the caption window's client area to the screen and from there into this view.
  w->ClientToScreen(&r);
  ScreenToClient(&r);
  c->SetWindowPos(&CWnd::wndTop, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Moves the control to another caption window. The previous window is kept in a local because
// m_pActive3DWindow is overwritten halfway, while the old window must still be repainted at the
// end. Null is accepted and leaves no window active; Place3DControl then returns without moving
// the control.
void CBaseComView::SetActive3DWindow(CWnd* window) {
  CWnd* previous = m_pActive3DWindow;
  if (previous && previous != window && HasWindow(previous)) {
    previous->SendMessageA(WM_NCACTIVATE, FALSE, 0);
    CloseTools(TRUE, FALSE);
  }
  if (HasWindow(window)) {
    window->SendMessageA(WM_NCACTIVATE, TRUE, 0);
    window->SetFocus();
  }
  if (Is3DCompare()) {
    // Must be set before the lines below: GetActiveCompareSide and Place3DControl both read it.
    // Choosing the second window, for example, gives compare mode 1 and then puts the control over
    // that window.
    m_pActive3DWindow = window;
    if (C3DComControl* c = Get3DControl(); HasWindow(c)) {
      try {
        if (c->IsModelLoaded()) c->SetCompareMode(GetActiveCompareSide());
        Place3DControl();
        c->Paint();
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
    }
    // The window left shows its snapshot again.
    if (HasWindow(previous) && previous != window) previous->Invalidate(TRUE);
  }
  UpdateStatusBar(0);
  UpdateMenuPopups();
}

// ---- snapshots ---------------------------------------------------------------------------------

int CBaseComView::Render3DSnapshots() {
  // Draws the model once per compare mode into three bitmaps and returns 1 only if all three
  // succeed. Until then the new handles stay in made, so a failure returns 0 and leaves the
  // snapshots held in m_hSnapshots untouched.
  C3DComControl* c = Get3DControl();
  CWnd* windows[3] = {GetFirstWindow(), GetSecondWindow(), GetResultWindow()};
  if (!Is3DCompare() || !HasWindow(c) || !c->IsModelLoaded()) return 0;
  for (CWnd* w : windows)
    if (!HasWindow(w)) return 0;
  HDC memory[3] = {};
  HGDIOBJ old[3] = {};
  HBITMAP made[3] = {};
  RECT rects[3] = {};
  // Held at 0 while the control is switched through the modes. The restore stands after the catch
  // block, so it also runs when the control throws.
  int saved = m_nSync1;
  m_nSync1 = 0;
  BOOL ok = TRUE;
  try {
    tagPAN_Rect extents{};
    c->GetViewExtents(extents);
    COLORREF background = c->GetFgBgColor(1);
    for (int i = 0; i < 3; ++i) {
      windows[i]->GetClientRect(&rects[i]);
      HDC dc = ::GetDC(windows[i]->GetSafeHwnd());
      int depth = dc ? ::GetDeviceCaps(dc, BITSPIXEL) : 32;
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof bi.bmiHeader;
      // CreateDIBSection fails for a zero width or height, so an empty client area still gets a
      // bitmap of 1 by 1 and does not make the whole set fail.
      bi.bmiHeader.biWidth = std::max<LONG>(1, rects[i].right - rects[i].left);
      bi.bmiHeader.biHeight = std::max<LONG>(1, rects[i].bottom - rects[i].top);
      bi.bmiHeader.biPlanes = 1;
      // At least 24 bits, so no colour table is needed: a 16-bit display gets a 24-bit bitmap, a
      // 32-bit display keeps 32.
      bi.bmiHeader.biBitCount = WORD(depth >= 24 ? depth : 24);
      bi.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      made[i] = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      memory[i] = ::CreateCompatibleDC(dc);
      if (dc) ::ReleaseDC(windows[i]->GetSafeHwnd(), dc);
      if (!made[i] || !memory[i]) {
        ok = FALSE;
        break;
      }
      // The bitmap that came with the DC is remembered, because ours must be selected out again
      // before the DC is deleted and the bitmap is used elsewhere or freed.
      old[i] = ::SelectObject(memory[i], made[i]);
      HBRUSH brush = ::CreateSolidBrush(background);
      ::FillRect(memory[i], &rects[i], brush);
      ::DeleteObject(brush);
    }
    if (ok) {
      DWORD mode = c->GetMode(0);
      c->UpdateWindow();
      // Bit 0x2 is added to the bits already set, for the renders only; the saved word goes back
      // after the loop.
      c->SetMode(0, mode | 0x2);
      // The current mode comes last, so the control ends in it.
      int current = c->GetCompareMode();
      int order[3] = {0, 1, 2};
      // Mode 0 gives the order 1, 2, 0 and mode 1 gives 0, 2, 1. For mode 2 the initial order 0,
      // 1, 2 already ends in the right place.
      if (current == 0) order[0] = 1, order[1] = 2, order[2] = 0;
      else if (current == 1) order[0] = 0, order[1] = 2, order[2] = 1;
      for (int m : order) {
        // Here m is the compare mode and also the index of the DC and rectangle, so bitmap i shows
        // mode i whatever the order of drawing.
        c->SetCompareMode(m);
        PAN_CtlRenderOptions ro{};
        ro.hDC = memory[m];
        // The same extents, read once before the loop, go to all three renders, so the pictures
        // show the same part of the model.
        ro.Range = extents;
        ro.dwFlags = 8;
        ro.rcDest = rects[m];
        c->RenderOntoDC(ro);
      }
      c->SetMode(0, mode);
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    ok = FALSE;
  }
  m_nSync1 = saved;
  for (int i = 0; i < 3; ++i) {
    if (memory[i]) {
      if (old[i]) ::SelectObject(memory[i], old[i]);
      ::DeleteDC(memory[i]);
    }
    // On failure the bitmaps made so far are freed here. On success they are kept, and
    // m_hSnapshots takes them over below.
    if (!ok && made[i]) ::DeleteObject(made[i]);
  }
  if (!ok) return 0;
  // The old set is freed only now that a complete new one exists; the assignment below would
  // otherwise lose its handles.
  DeleteGdiObjects();
  for (int i = 0; i < 3; ++i) m_hSnapshots[i] = made[i];
  return 1;
}

// The three snapshots count as one set: if a single one is missing, the others are dropped too and
// all are drawn again, so pictures of different model states are not mixed.
int CBaseComView::EnsureSnapshots() {
  if (!Is3DCompare()) return 0;
  if (m_hSnapshots[0] && m_hSnapshots[1] && m_hSnapshots[2]) return 1;
  DeleteGdiObjects();
  if (Render3DSnapshots()) return 1;
  DeleteGdiObjects();
  return 0;
}

// Draws the set on first use and can still return null if that fails. The view keeps ownership,
// and the handle is good until the next DeleteGdiObjects.
HBITMAP CBaseComView::GetSecondSnapshot() {
  if (!m_hSnapshots[1]) EnsureSnapshots();
  return m_hSnapshots[1];
}

HBITMAP CBaseComView::GetResultSnapshot() {
  if (!m_hSnapshots[2]) EnsureSnapshots();
  return m_hSnapshots[2];
}

// The handles are set to null as well as freed, since null is what tells EnsureSnapshots and the
// getters to draw again.
void CBaseComView::DeleteGdiObjects() {
  for (HBITMAP& b : m_hSnapshots) {
    if (b) ::DeleteObject(b);
    b = nullptr;
  }
}

// Draws through GetDC rather than BeginPaint, so it can be called outside WM_PAINT, as
// RepaintSideWindows does. It does not validate the window's update region.
void CBaseComView::Paint3DWindow(CWnd* window) {
  if (!Is3DCompare() || !HasWindow(window) || !window->IsWindowVisible()) return;
  int index = window == GetFirstWindow() ? 0 : window == GetSecondWindow() ? 1 : window == GetResultWindow() ? 2 : -1;
  if (index < 0) return;
  // Stands before the test for the active window, so a paint of that window also creates a missing
  // set, although nothing is copied to it.
  if (!m_hSnapshots[index]) EnsureSnapshots();
  // The live control covers the active window.
  HBITMAP snapshot = m_hSnapshots[index];
  if (window == m_pActive3DWindow || !snapshot) return;
  CRect client;
  window->GetClientRect(&client);
  HDC dc = ::GetDC(window->GetSafeHwnd());
  if (!dc) return;
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, snapshot);
  ::BitBlt(dc, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(window->GetSafeHwnd(), dc);
}

// Goes through all three windows; Paint3DWindow itself leaves out the active one and those that
// are not visible.
void CBaseComView::RepaintSideWindows() {
  C3DComControl* c = Get3DControl();
  if (!c || !c->IsModelLoaded()) return;
  for (CWnd* w : {GetFirstWindow(), GetSecondWindow(), GetResultWindow()}) Paint3DWindow(w);
}

// Dropping the handles first is what forces a new render, because Paint3DWindow draws only missing
// snapshots. m_nSync1 ends at 1 whatever it was before, whereas Render3DSnapshots puts back the
// value it found.
void CBaseComView::RefreshSnapshots() {
  if (!Is3DCompare() || !Get3DControl() || IsMaximized()) return;
  m_nSync1 = 0;
  DeleteGdiObjects();
  RepaintSideWindows();
  m_nSync1 = 1;
}

// ---- the compare and its node sets ----------------------------------------------------------

void CBaseComView::RefreshCompareSides() {
  C3DComControl* c = Get3DControl();
  if (!c) return;
  // A new compare: the node names and the tree are built afresh, and the
  // property sheet lets go of the entity it showed.
  if (m_pModelTreeInfo) m_pModelTreeInfo->Invalidate();
  if (m_pModelTree) m_pModelTree->m_nPage = 0;
  Clear3DEntityPropertyFlag();
  RefreshModelTree(TRUE, FALSE, FALSE, 0, 0, FALSE);
  CWnd* first = GetFirstWindow();
  CWnd* second = GetSecondWindow();
  // Both sets must be filled for the set captions. With one set or none the captions are the two
  // model file names.
  if (HasBothNodeSets()) {
    if (HasWindow(first)) first->SetWindowText(CTranslationUtils::sTranslate("IDS_3DCOMPARE_SET1", "Set 1"));
    if (HasWindow(second)) second->SetWindowText(CTranslationUtils::sTranslate("IDS_3DCOMPARE_SET2", "Set 2"));
  } else {
    if (HasWindow(first)) first->SetWindowText(c->GetModelFileName(true).c_str());
    if (HasWindow(second)) second->SetWindowText(c->GetModelFileName(false).c_str());
  }
  if (!HasWindow(c)) return;
  try {
    if (c->IsModelLoaded()) c->SetCompareMode(GetActiveCompareSide());
    c->SetLMBAction(3);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // The old pictures show the previous compare, so they go after the mode is set and before the
  // zoom and the repaint, which then draw from the new state.
  DeleteGdiObjects();
  Zoom(3, 1.0);
  RepaintSideWindows();
}

// Null for both sets ends the set compare, as OnCompareSets does. Despite its name, the first
// argument is passed on to the control.
int CBaseComView::SetCompareNodeSets(int unused, const std::vector<uint32_t>* set1, const std::vector<uint32_t>* set2) {
  C3DComControl* c = Get3DControl();
  if (!c) return 0;
  c->SetNodeSets(unused, set1, set2);
  RefreshCompareSides();
  return 1;
}

BOOL CBaseComView::HasBothNodeSets() {
  C3DComControl* c = Get3DControl();
  return c && !c->GetNodeSet1().empty() && !c->GetNodeSet2().empty();
}

// Works as a toggle: with both sets present the command clears them, otherwise it opens the
// dialog.
void CBaseComView::OnCompareSets() {
  if (HasBothNodeSets()) {
    SetCompareNodeSets(0, nullptr, nullptr);
    return;
  }
  if (!Get3DControl()) return;
  C3DComSetsDlg dialog(this, this);
  dialog.DoModal();
}

// Looks the node up by its compare id, not its model id. The pointer returned leads into the tree
// held by the compare state, so the caller must not delete it. Null means no compare tree or no
// such node.
CPanTreeInfo* CBaseComView::FindCompareTreeNode(int node) {
  C3DComControl* c = Get3DControl();
  C3DCompareState* state = c ? c->GetCompareState() : nullptr;
  C3DCompareNodeMap* map = state ? state->GetNodeMap() : nullptr;
  if (!map || !map->GetCompareTree()) return nullptr;
  return FindTreeNode(map->GetCompareTree(), ToCompareNode(c, uint32_t(node)));
}

std::string CBaseComView::GetNodeName(int node) {
  CPanTreeInfo* found = FindCompareTreeNode(node);
  return found ? found->GetName() : std::string();
}

// Each selected node becomes the node of the model that its compare node
// has there; nodes without one go, and each node is kept once.
void CBaseComView::KeepModelNodes(std::vector<PanNodeRef>& nodes, bool first) {
  C3DComControl* c = Get3DControl();
  if (!c) return;
  std::vector<PanNodeRef> kept;
  for (const PanNodeRef& n : nodes) {
    // Two steps: from the given id to the compare node, then to the node of the model chosen by
    // first. If ids 5 and 9 both lead to node 12, kept gets 12 once.
    const uint32_t node = c->GetMatchedNode(ToCompareNode(c, uint32_t(n.id)), first);
    if (node == 0) continue;
    const PanNodeRef ref{int32_t(node), 0};
    if (std::none_of(kept.begin(), kept.end(), [&](const PanNodeRef& k) { return k.id == ref.id; })) kept.push_back(ref);
  }
  // The caller's list is replaced as a whole, in the order of first appearance. Without a control
  // the method has returned earlier and the list is unchanged.
  nodes.swap(kept);
}

// ---- selection and visibility -----------------------------------------------------------------

int CBaseComView::GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL withRoot) {
  return m_p3DSelector ? m_p3DSelector->GetSelectedNodes(nodes, withRoot != FALSE) : 0;
}

int CBaseComView::GetSelection3DCount() {
  std::vector<PanNodeRef> nodes;
  return m_p3DSelector ? m_p3DSelector->GetSelectedNodes(nodes, false) : 0;
}

// The ids come from the selector if there is one, otherwise straight from the view's control. The
// pointer half of each pair is null in both cases. A nonzero fresh has the selector reload first;
// it makes no difference to the second source.
std::vector<std::pair<uint32_t, const void*>> CBaseComView::GetSelectedEntities(int fresh) {
  std::vector<std::pair<uint32_t, const void*>> out;
  if (fresh && m_p3DSelector) m_p3DSelector->ReloadSelection();
  if (m_p3DSelector) {
    std::vector<PanNodeRef> nodes;
    m_p3DSelector->GetSelectedNodes(nodes, false);
    for (const PanNodeRef& n : nodes) out.emplace_back(uint32_t(n.id), nullptr);
  } else if (CDOLVControl* c = GetViewControl(); c && c->GetSafeHwnd()) {
    for (uint32_t id : c->GetSelectedIds()) out.emplace_back(id, nullptr);
  }
  return out;
}

void CBaseComView::SyncTreeFromControl() {
  C3DComControl* c = Get3DControl();
  // m_bTreeReentry is set while the tree is being refreshed, and m_bSelectionSync is 0 while the
  // loop below runs. Either one stops this method from being entered again through the selection
  // changes it makes.
  if (!HasWindow(c) || m_bTreeReentry || !m_bSelectionSync) return;
  try {
    if (c->GetLMBAction() != 1 || c->GetNumSels() <= 0) return;
    m_bSelectionSync = 0;
    // A copy of the ids, because SelectEntity changes the selection while the loop runs.
    std::vector<uint32_t> ids = c->GetSelectedIds();
    for (uint32_t id : ids) c->SelectEntity(1, PAN_EntityRef(ToCompareNode(c, id), nullptr));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  m_bSelectionSync = 1;
}

// Returns 1 if the rows looked at are all shown, 0 if all are hidden, 2 if they differ and -1 if
// there are no rows. States 1, 1, 0 give 2 at the third row. Without a pane or control the result
// is 0.
int CBaseComView::GetSelectionVisibility() {
  INyxTree* pane = GetModelTreePane();
  C3DComControl* c = Get3DControl();
  if (!pane || !c) return 0;
  auto selected = GetSelectedEntities(1);
  std::vector<int> rows;
  // With nothing selected, or no current items in the pane, the answer is for all rows of the
  // models list.
  if (selected.empty() || !HasCurrentItems(pane)) {
    for (int i = 0, n = pane->GetNumItems(TREE_MODELS); i < n; ++i) rows.push_back(i);
  } else {
    for (const auto& s : selected) rows.push_back(pane->GetIndex_fromItemID(int(ToCompareNode(c, s.first)), TREE_MODELS));
  }
  int state = -1;
  for (int row : rows) {
    int shown = pane->GetNodeState(row, 0) ? 1 : 0;
    if (state == -1) state = shown;
    else if (state != shown) return 2;
  }
  return state;
}

void CBaseComView::SetSelectionVisibility(BOOL show) {
  INyxTree* pane = GetModelTreePane();
  C3DComControl* c = Get3DControl();
  if (!pane || !HasWindow(c)) return;
  auto selected = GetSelectedEntities(1);
  if (selected.empty() || !HasCurrentItems(pane)) return;
  // Reduced to 0 or 1 because it is compared with node states reduced in the same way; another
  // nonzero BOOL would not equal 1.
  const int wanted = show ? 1 : 0;
  // Marks the item of the node and shows or hides the node in both models.
  auto apply = [&](uint32_t node, int row) {
    // A node without a row has no check box to change, but the control is still told to select and
    // show or hide it.
    if (row >= 0) pane->ModifiedCheckBox_Bmp(wanted, row);
    c->SelectEntity(wanted, PAN_EntityRef(node, nullptr));
    c->SetVisible(show != FALSE, PAN_EntityRef(node, nullptr));
  };
  try {
    for (const auto& s : selected) {
      uint32_t node = ToCompareNode(c, s.first);
      int row = pane->GetIndex_fromItemID(int(node), TREE_MODELS);
      if ((pane->GetNodeState(row, 0) ? 1 : 0) != wanted) apply(node, row);
      // The related entities follow: each one whose item differs is marked
      // and acted on, itself rather than the selected node again.
      DOLV_EntityListRequest related{node, nullptr, 0, 0, 0, nullptr};
      c->GetEntityPairs(related);
      std::vector<uint32_t> ids;
      if (related.hList) {
        // The list comes back in a global memory block that this method must free. The ids are
        // copied out first, so the block is unlocked and released before apply calls the control
        // again.
        if (const auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(related.hList))) {
          for (int32_t i = 0; i < related.nCount; ++i) ids.push_back(items[i].nId);
          GlobalUnlock(related.hList);
        }
        GlobalFree(related.hList);
      }
      for (uint32_t id : ids) {
        int r = pane->GetIndex_fromItemID(int(id), TREE_MODELS);
        if ((pane->GetNodeState(r, 0) ? 1 : 0) != wanted) apply(id, r);
      }
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // Also runs after an exception, since some nodes may already have changed and the pictures of
  // the side windows would then be out of date.
  RefreshSnapshots();
}

// ---- model tree ---------------------------------------------------------------------------------

INyxTree* CBaseComView::GetModelTreePane() const {
  return m_pModelTreePane && m_pModelTreePane->IsTreeCreated() ? m_pModelTreePane : nullptr;
}

void CBaseComView::UpdateModelTree() {
  if (m_nTreeLock || !m_pModelTree || !GetModelTreePane()) return;
  // Keeps SyncTreeFromControl from acting on selection changes that the refresh itself causes.
  m_bTreeReentry = 1;
  m_pModelTree->Refresh(TRUE);
  m_bTreeReentry = 0;
}

// Each helper is made only if it is missing, so the method can be called again to fill gaps, for
// instance after ReplaceUserCoordSysMngr was given null. The tree's panel is set on every call
// that gets past the first test, as the pane may have changed.
void CBaseComView::Create3DHelpers() {
  C3DComControl* c = Get3DControl();
  if (!Is3DCompare() || !c) return;
  if (!m_p3DSelector) m_p3DSelector = new C3DSelector(this);
  if (!m_pModelTree) m_pModelTree = new C3DModelTree(this);
  m_pModelTree->SetPanel(m_pModelTreePane);
  if (!m_pViewPainter) m_pViewPainter = new CViewPainter(c);
  if (!m_pUserCoordSysMngr) {
    // Page 1 stands if the control has no window yet or GetPage throws.
    int page = 1;
    if (HasWindow(c)) {
      try {
        page = int(c->GetPage());
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
    }
    m_pUserCoordSysMngr = new CUserCoordSysMngr(&m_viewProxy, page);
  }
  if (!m_pModelTreeInfo) m_pModelTreeInfo = new C3DModelTreeInfo(this);
}

void CBaseComView::Delete3DHelpers() {
  delete m_p3DSelector;
  m_p3DSelector = nullptr;
  delete m_pModelTree;
  m_pModelTree = nullptr;
  delete m_pViewPainter;
  m_pViewPainter = nullptr;
  delete m_pUserCoordSysMngr;
  m_pUserCoordSysMngr = nullptr;
  delete m_pModelTreeInfo;
  m_pModelTreeInfo = nullptr;
}

// Takes ownership of the manager. The comparison comes first because passing the current one would
// otherwise delete the object that is to be kept.
void CBaseComView::ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) {
  if (manager == m_pUserCoordSysMngr) return;
  delete m_pUserCoordSysMngr;
  m_pUserCoordSysMngr = manager;
}

IPanViewStateProxy* CBaseComView::GetViewStateProxy() { return &m_viewProxy; }

// Only rebuild and resync have an effect: without rebuild nothing happens, and resync becomes the
// first argument of the tree's Refresh. The PMI settings are loaded anew for each refresh.
void CBaseComView::RefreshModelTree(BOOL rebuild, BOOL, BOOL, int resync, int, BOOL) {
  if (!GetModelTreePane() || !rebuild || !m_pModelTree) return;
  C3DModelTree::PmiFilter flags;
  C3DModelTree::PmiVisibility states;
  LoadPmiVisibilitySettings(flags, states);
  m_bTreeReentry = 1;
  try {
    m_pModelTree->Refresh(resync ? TRUE : FALSE, &flags, &states);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  m_bTreeReentry = 0;
}

// ---- node-compare dialog ------------------------------------------------------------------------

void CBaseComView::CreateNodeCompareDlg() {
  if (m_pNodeCompareDlg) return;
  auto* dialog = new C3DNodeComDlg(GetParentFrame(), this);
  // The member is set only after Create succeeds, so a non-null m_pNodeCompareDlg means that the
  // dialog was once created.
  if (!dialog->Create(11147, GetParentFrame())) {
    delete dialog;
    return;
  }
  m_pNodeCompareDlg = dialog;
}

void CBaseComView::ShowNodeCompareDlg(int show) {
  if (m_pNodeCompareDlg && m_pNodeCompareDlg->GetSafeHwnd()) m_pNodeCompareDlg->ShowWindow(show);
}

// With remove FALSE the window goes but the object and the pointer stay; CreateNodeCompareDlg
// makes a new dialog only when the pointer is null.
void CBaseComView::DestroyNodeCompareDlg(BOOL remove) {
  if (!m_pNodeCompareDlg) return;
  if (m_pNodeCompareDlg->GetSafeHwnd()) m_pNodeCompareDlg->DestroyWindow();
  if (remove) {
    delete m_pNodeCompareDlg;
    m_pNodeCompareDlg = nullptr;
  }
}

// ---- 3D ranges ----------------------------------------------------------------------------------

tagPAN_Rect CBaseComView::Get3DRange(int kind, const std::vector<PanNodeRef>& entities) {
  tagPAN_Rect range{};
  C3DComControl* c = Get3DControl();
  if (!HasWindow(c)) return range;
  try {
    // Kind 0 is the page, 1 the visible extents, 2 the selection or the page if nothing is
    // selected, and 3 the entities passed in. Another kind gives a range of zeros.
    switch (kind) {
      case 0:
        c->GetPageSize(range, 0);
        break;
      case 1:
        c->GetViewExtents(range);
        // Leaves before the transform below, so the extents come back just as the control reports
        // them.
        return range;
      case 2:
        if (GetSelection3DCount() > 0 && m_p3DSelector) {
          std::vector<PanNodeRef> nodes;
          m_p3DSelector->GetSelectedNodes(nodes, false);
          GetEntitySetRange(range, nodes, 0);
        } else {
          c->GetPageSize(range, 0);
        }
        break;
      case 3:
        GetEntitySetRange(range, entities, 0);
        break;
      default:
        return range;
    }
    // Six zeros mean an empty range. It is returned as it is, because a transform with a shift
    // would turn it into a point somewhere else that no longer looks empty.
    if (range.min.x == 0 && range.max.x == 0 && range.min.y == 0 && range.max.y == 0 && range.min.z == 0 &&
        range.max.z == 0)
      return range;
    hmatrix m{};
    // Starts from the unit matrix, so the range stays as it is if GetTransform writes nothing.
    create_unitmatrix(&m);
    c->GetTransform(3, &m, PAN_EntityRef(0, nullptr));
    CPanRange r({range.min.x, range.min.y, range.min.z}, {range.max.x, range.max.y, range.max.z});
    r.Transform(CPanTransform(m));
    range.min = {r.low.x, r.low.y, r.low.z};
    range.max = {r.high.x, r.high.y, r.high.z};
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    // A failure halfway must not hand out a partly filled range, so callers get the empty one.
    range = {};
  }
  return range;
}
