// User coordinate systems: named local frames of the pages of a 3D document,
// the world system (id 0) among them, stored with the markups.
#pragma once

#include <viewcore/pangeom.h>
#include <viewcore/panuserdata.h>
#include <viewcore/panview.h>

#include <map>
#include <string>
#include <vector>

class CUserCoordSystem : public IPanUserPersistData {
 public:
  // page, id, flags, name and the transform's 16 values.
  int Write(CPanStorage& storage) override;
  int Read(CPanStorage& storage) override;
  CPanTransform GetTransform() const { return m_transform; }
  // transform x point; coordinates below 0.0001 in magnitude become 0.
  CPanPoint LocalToWorld(const CPanPoint& p) const;
  CPanPoint WorldToLocal(const CPanPoint& p) const;

  int m_nPage = -1;
  int m_bCurrent = 0;
  int m_nID = -1;
  std::string m_strName;
  CPanTransform m_transform;
  bool m_bShowAxes = false;
};

class CUserCoordSysMngr : public IPanUserPersistDataSet {
 public:
  // The set holds the world system of the page from the start.
  CUserCoordSysMngr(IPanViewStateProxy* proxy, int page);
  CUserCoordSysMngr(const CUserCoordSysMngr& other);
  CUserCoordSysMngr& operator=(const CUserCoordSysMngr&) = delete;
  ~CUserCoordSysMngr() override;

  // The systems other than the world system, ascending ids.
  int Write(CPanStorage& storage) override;
  // All or nothing; a stored id replaces the system of that id.
  int Read(CPanStorage& storage) override;
  const char* GetVersionTag() const override { return kPanUserDataVersion; }
  const char* GetSetName() const override { return "UserCoordSys"; }
  bool IsModified() const override { return m_bModified; }
  void SetModified(bool modified) override { m_bModified = modified; }

  // Takes a system made for no page (page and id -1) for the current page
  // under the next id; false, the system still the caller's, when that id
  // is taken. Any other system is ignored (true).
  bool Add(CUserCoordSystem* system);
  CUserCoordSystem* Find(int id) const;
  // The ids of the current page's systems, ascending.
  void GetIDs(std::vector<int>& ids) const;
  bool Modify(int id, const std::string& name, const CPanTransform& transform, bool show);
  // Never the world system; the world system becomes current in place of a
  // deleted current one.
  bool Delete(int id);
  // The current page's system flagged current (the largest id), else 0.
  int GetCurrentID() const;
  void SetCurrent(int id);
  int GetCurrentPage() const { return m_nPage; }
  // The world system follows the page; the engine window repaints its axes.
  void SetCurrentPage(int page);
  CPanPoint WorldToCurrent(const CPanPoint& p) const;
  CPanPoint CurrentToWorld(const CPanPoint& p) const;
  // Copies of the other's systems but its world system, under fresh ids
  // (old id -> new id in map); their current flags only when keepCurrent.
  bool MergeFrom(const CUserCoordSysMngr& other, std::map<int, int>& map, bool keepCurrent);
  int GetCount() const { return (int)m_systems.size(); }
  // The tripods of the current page's systems whose axes are shown, the
  // current one twice the size; called with the engine's OpenGL context
  // current after it painted the 3D view.
  void DrawAxes();

 private:
  void DrawTripod(const CUserCoordSystem& system, bool current);
  IPanViewStateProxy* m_pProxy;
  int m_nNextID = 1;
  int m_nPage;
  std::map<int, CUserCoordSystem*> m_systems;
  bool m_bModified = false;
};
