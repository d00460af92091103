// The cross-probe manager between ECAD views: the views taking part and the
// files opened for cross-probing whose views have not registered yet. The
// application owns it for the whole run.
#pragma once

#include <afxwin.h>

class CCrossProbeManager {
 public:
  CCrossProbeManager() = default;
  bool IsRegistered(CView* view) const { return view && m_views.Find(view) != nullptr; }
  void RegisterView(CView* view) {
    if (view && !IsRegistered(view)) m_views.AddTail(view);
  }
  void UnregisterView(CView* view) {
    if (POSITION p = m_views.Find(view)) m_views.RemoveAt(p);
  }
  // Files opened for cross-probing, by path as given.
  void AddPendingDocument(LPCSTR path) {
    if (path && *path && !IsPendingDocument(path)) m_pending.AddTail(path);
  }
  bool IsPendingDocument(LPCSTR path) const { return path && m_pending.Find(path) != nullptr; }
  void RemovePendingDocument(LPCSTR path) {
    if (POSITION p = path ? m_pending.Find(path) : nullptr) m_pending.RemoveAt(p);
  }

 private:
  CPtrList m_views;
  CStringList m_pending;
};
