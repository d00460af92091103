// The cross-probe manager: registration of the views, pending documents and
// the broadcast of probe requests.
#include <CrossProbeManager.h>

#include <EcadLogic.h>
#include <ctlbase.h>

#include <algorithm>
#include <new>

// A null view counts as not registered.
bool CCrossProbeManager::IsRegistered(CWnd* view) const {
  return view && std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

// Every receiver gets a pointer to the same request, and nReceivers counts the posts that
// succeeded. The result is true even when nobody received it.
bool CCrossProbeManager::Probe(CWnd* view, CEntityAccess* access, int action) {
  if (!view || !access) return false;
  PAN_CtlFileInfo info{};
  access->GetFile(info);
  int page = access->GetPage();
  if (PAN_GetCtlErrorCode() != 0) return false;
  std::string pageName, design;
  int kind = 0;
  // For other kinds of access the design stays empty and the kind 0.
  if (auto* logic = dynamic_cast<CEcadLogic*>(access)) logic->GetPageDesignInfo(page, pageName, design, kind);
  auto* request = new (std::nothrow) CCrossProbeRequest(action, info, design, kind);
  if (!request) return false;
  request->probeEntities = m_probe;
  // The loop walks a copy, so a change to m_views meanwhile cannot invalidate the iterator.
  for (CWnd* partner : std::vector<CWnd*>(m_views)) {
    if (!partner || partner == view) continue;
    // Counted before the post and taken back on failure: one live partner, then one that is gone,
    // gives 1, 2, 1.
    ++request->nReceivers;
    // A window that is gone gets nothing and is not counted.
    if (!partner->GetSafeHwnd() || !::PostMessage(partner->GetSafeHwnd(), WM_NYX_CROSSPROBE, 0, (LPARAM)request))
      --request->nReceivers;
  }
  // With no post made, no window holds the pointer, so it is freed here. Otherwise it must outlive
  // this call.
  if (request->nReceivers == 0) delete request;
  return true;
}

bool CCrossProbeManager::RegisterView(CWnd* view) {
  if (!view || IsRegistered(view)) return false;
  m_views.push_back(view);
  if (view->GetSafeHwnd()) ::PostMessage(view->GetSafeHwnd(), WM_NYX_CROSSPROBESHOW, 1, 0);
  return true;
}

// A single view has no partner, so it is dropped too. With A and B registered, removing A empties
// the list and notifies B; a later call for B returns false.
bool CCrossProbeManager::UnregisterView(CWnd* view) {
  auto it = view ? std::find(m_views.begin(), m_views.end(), view) : m_views.end();
  if (it == m_views.end()) return false;
  m_views.erase(it);
  if (m_views.size() <= 1) ClearProbeEntities();
  if (m_views.size() == 1) {
    CWnd* last = m_views.front();
    m_views.clear();
    if (last && last->GetSafeHwnd()) ::PostMessage(last->GetSafeHwnd(), WM_NYX_CROSSPROBEEND, 0, 0);
  }
  return true;
}

bool CCrossProbeManager::IsPendingDocument(LPCSTR path) const {
  return path && std::find(m_pending.begin(), m_pending.end(), path) != m_pending.end();
}

// Duplicates are ignored, so one removal is enough to clear a path.
void CCrossProbeManager::AddPendingDocument(LPCSTR path) {
  if (path && !IsPendingDocument(path)) m_pending.push_back(path);
}

bool CCrossProbeManager::RemovePendingDocument(LPCSTR path) {
  if (!path) return false;
  auto it = std::find(m_pending.begin(), m_pending.end(), path);
  if (it == m_pending.end()) return false;
  m_pending.erase(it);
  return true;
}
