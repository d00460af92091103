// The cross-probe manager between ECAD views: the views taking part, the
// files opened for cross-probing whose views have not registered yet, the
// source view with its design, and the requests it posts to the partner
// views. The application owns it for the whole run.
#pragma once

#include <CrossProbeRequest.h>
#include <afxwin.h>

#include <string>
#include <utility>
#include <vector>

// Messages of the cross-probe traffic, posted to the views.
#define WM_NYX_CROSSPROBE 2099      // l a CCrossProbeRequest the receiver releases
#define WM_NYX_CROSSPROBESHOW 2100  // the view was registered: show its window
#define WM_NYX_CROSSPROBEEND 2101   // the view left, or its window closed

class CEntityAccess;

class CCrossProbeManager {
 public:
  CCrossProbeManager() = default;
  bool IsRegistered(CView* view) const { return view && m_views.Find(view) != nullptr; }
  void RegisterView(CView* view) {
    if (view && !IsRegistered(view)) m_views.AddTail(view);
  }
  void UnregisterView(CView* view) {
    if (POSITION p = m_views.Find(view)) m_views.RemoveAt(p);
    if (m_pSource == view) m_pSource = nullptr;
  }
  // Files opened for cross-probing, by path as given.
  void AddPendingDocument(LPCSTR path) {
    if (path && *path && !IsPendingDocument(path)) m_pending.AddTail(path);
  }
  bool IsPendingDocument(LPCSTR path) const { return path && m_pending.Find(path) != nullptr; }
  void RemovePendingDocument(LPCSTR path) {
    if (POSITION p = path ? m_pending.Find(path) : nullptr) m_pending.RemoveAt(p);
  }

  // The view cross-probing started from, its design and hierarchy position.
  void SetSource(CView* view, const CString& design, int position) {
    m_pSource = view;
    m_strDesign = design;
    m_nPosition = position;
  }
  CView* GetSourceView() const { return m_pSource; }
  const CString& GetDesignName() const { return m_strDesign; }
  int GetPosition() const { return m_nPosition; }

  // The entities of the next probe.
  void ClearRequests() { m_probe.clear(); }
  void AddProbeEntity(const std::string& type, const std::string& name) { m_probe.emplace_back(type, name); }
  const std::vector<std::pair<std::string, std::string>>& GetProbeEntities() const { return m_probe; }
  // Posts one request (the sender's file, the design and page kind of its
  // current page, the action: 0 selection, 1 zoom) to every other
  // registered view; the receivers read the probe entities from here. False
  // without a sender or its entity access, or on an engine error.
  bool Probe(CView* from, CEntityAccess* access, int action);

 private:
  CPtrList m_views;
  CStringList m_pending;
  CView* m_pSource = nullptr;
  CString m_strDesign;
  int m_nPosition = 0;
  std::vector<std::pair<std::string, std::string>> m_probe;
};
