// The cross-probe manager between ECAD views: the views taking part, the
// files opened for cross-probing whose views have not registered yet, the
// origin of the group (view, design and page kind), the entities of the
// next probe, and the requests it posts to the partner views. The
// application owns one for the whole run.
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

// What the selectors of every front end see of a manager.
class CCrossProbeMngrBase {
 public:
  virtual ~CCrossProbeMngrBase() { ClearProbeEntities(); }
  virtual bool IsRegistered(CWnd* view) const = 0;
  virtual bool Probe(CWnd* view, CEntityAccess* access, int action) = 0;

  // The entities of the next probe: (type, name) in the order added.
  bool AddProbeEntity(const std::string& type, const std::string& name) {
    m_probe.emplace_back(type, name);
    return true;
  }
  void ClearProbeEntities() { m_probe.clear(); }
  const CrossProbeEntities& GetProbeEntities() const { return m_probe; }

 protected:
  CrossProbeEntities m_probe;
};

class CCrossProbeManager : public CCrossProbeMngrBase {
 public:
  CCrossProbeManager() = default;
  ~CCrossProbeManager() override {
    m_views.clear();
    m_pending.clear();
  }
  CCrossProbeManager(const CCrossProbeManager&) = delete;
  CCrossProbeManager& operator=(const CCrossProbeManager&) = delete;

  bool IsRegistered(CWnd* view) const override;
  // Builds one request for the sender's current page (its file, design and
  // page kind, and a copy of the probe entities) and posts it to every
  // other registered view. False for a null sender or access, or when the
  // engine reports an error; nothing is posted then.
  bool Probe(CWnd* view, CEntityAccess* access, int action) override;

  // False when already registered; else appends the view and posts it
  // WM_NYX_CROSSPROBESHOW.
  bool RegisterView(CWnd* view);
  // False when not registered. When one view remains it gets
  // WM_NYX_CROSSPROBEEND and the group ends (both lists emptied).
  bool UnregisterView(CWnd* view);
  int GetRegisteredCount() const { return int(m_views.size()); }

  // Files opened for cross-probing, compared as text.
  bool IsPendingDocument(LPCSTR path) const;
  void AddPendingDocument(LPCSTR path);
  bool RemovePendingDocument(LPCSTR path);

  // The group origin: the view that started it, the design of its current
  // page and that page's kind. The view writes them when a group starts.
  CWnd* m_pOriginView = nullptr;
  std::string m_strOriginDesign;
  int m_nOriginPageKind = 0;

 private:
  std::vector<CWnd*> m_views;
  std::vector<std::string> m_pending;
};
