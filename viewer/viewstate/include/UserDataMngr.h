// The user-data manager of a view: it makes and owns the view's four
// persisted user-data sets and lists them for the code that stores them.
#pragma once

#include <viewcore/panuserdata.h>
#include <viewcore/panview.h>

#include <vector>

class C2DLayersetMngr;
class CUserViewMngr;
class CUserCoordSysMngr;
class CViewStateMngr;

class CUserDataMngr {
 public:
  // The sets of a view on its proxy, made for the current page of the
  // proxy's control (1 without one).
  explicit CUserDataMngr(IPanViewStateProxy* proxy);
  // Copies every set the other has; a set it lacks stays null here too.
  CUserDataMngr(const CUserDataMngr& other);
  CUserDataMngr& operator=(const CUserDataMngr&) = delete;
  virtual ~CUserDataMngr();

  CUserViewMngr* GetUserViewMngr() const { return m_pUserViews; }
  CUserCoordSysMngr* GetUserCoordSysMngr() const { return m_pCoordSystems; }
  C2DLayersetMngr* GetLayersetMngr() const { return m_pLayersets; }
  CViewStateMngr* GetViewStateMngr() const { return m_pViewStates; }
  // Layer sets, user views, user coordinate systems, view states; a missing
  // set is a null entry.
  const std::vector<IPanUserPersistDataSet*>& GetSets() const { return m_sets; }
  // The coordinate systems become systems (owned from now on); the old set
  // is deleted.
  void ReplaceCoordSystems(CUserCoordSysMngr* systems);
  // True when a set changed since it was last stored or loaded.
  bool IsModified() const;
  void SetModified(bool modified);

 protected:
  CUserViewMngr* m_pUserViews = nullptr;
  CUserCoordSysMngr* m_pCoordSystems = nullptr;
  C2DLayersetMngr* m_pLayersets = nullptr;
  std::vector<IPanUserPersistDataSet*> m_sets;
  CViewStateMngr* m_pViewStates = nullptr;

 private:
  void ListSets();
};
