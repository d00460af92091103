// The cross-probe manager between ECAD views. So far it holds no views; the
// application owns it for the whole run.
#pragma once

#include <afxwin.h>

class CCrossProbeManager {
 public:
  CCrossProbeManager() = default;
  bool IsRegistered(CView* view) const { return view && m_views.Find(view) != nullptr; }
  void UnregisterView(CView* view) {
    if (POSITION p = m_views.Find(view)) m_views.RemoveAt(p);
  }
  bool IsPendingDocument(LPCSTR) const { return false; }

 private:
  CPtrList m_views;
};
