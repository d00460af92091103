// The user-view set: named views a user adds to the pages of a document, each
// holding one reference of a saved view state of the view.
#pragma once

#include <viewcore/panuserdata.h>
#include <viewcore/panview.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class CViewStateMngr;

// One named view. It holds one reference of its view state in the set (one
// the set already counts for it); the destructor releases it.
class CUserView : public IPanUserPersistData {
 public:
  explicit CUserView(CViewStateMngr* states) : m_pStates(states) {}
  CUserView(CViewStateMngr* states, int page, std::string name, int stateID)
      : page(page), name(std::move(name)), stateID(stateID), m_pStates(states) {}
  CUserView(const CUserView&) = delete;
  CUserView& operator=(const CUserView&) = delete;
  ~CUserView() override;
  // page, name (length + 1, bytes and a zero), view-state id.
  int Write(CPanStorage& storage) override;
  // Refuses a name over 259 bytes or one that runs past the data.
  int Read(CPanStorage& storage) override;

  int page = -1;
  std::string name;
  int stateID = -1;

 private:
  friend class CUserViewMngr;
  CViewStateMngr* m_pStates;
};

class CUserViewMngr : public IPanUserPersistDataSet {
 public:
  // The view states are those of the view the set belongs to.
  CUserViewMngr(IPanViewStateProxy* proxy, int page, CViewStateMngr* states = nullptr);
  // The copy works on the given view-state set, a copy of the other's whose
  // states carry the references of the copied views already.
  CUserViewMngr(const CUserViewMngr& other, CViewStateMngr* states);
  CUserViewMngr(const CUserViewMngr&) = delete;
  CUserViewMngr& operator=(const CUserViewMngr&) = delete;
  ~CUserViewMngr() override;

  // The number of views over all pages, then every view, pages ascending.
  int Write(CPanStorage& storage) override;
  // Appends the stored views to those the set has; all or nothing.
  int Read(CPanStorage& storage) override;
  const char* GetVersionTag() const override { return kPanUserDataVersion; }
  const char* GetSetName() const override { return "UserView"; }
  bool IsModified() const override { return m_bModified; }
  void SetModified(bool modified) override { m_bModified = modified; }
  bool IsEmpty() const;
  int GetCurrentItem() const { return m_nCurrentItem; }
  void SetCurrentItem(int item) { m_nCurrentItem = item; }
  CViewStateMngr* GetViewStateMngr() const { return m_pStates; }
  void SetViewStateMngr(CViewStateMngr* states) { m_pStates = states; }

  // The page the set works on (the view's current page).
  int GetCurrentPage() const { return m_nPage; }
  void SetCurrentPage(int page) { m_nPage = page; }
  // Views of a page; negative: the current page.
  int GetCount(int page = -1) const;
  // The name of view i of the page; of view i of the current page when the
  // page is negative or has no view i; empty when neither has.
  std::string GetName(int i, int page = -1) const;
  const CUserView* GetView(int i, int page = -1) const;
  // Captures the view's state under the name on the current page (a 3D state
  // of a model, else a 2D one; the view is kept without a state when nothing
  // can be captured); false for an empty name, one the page already has, or
  // without a view-state set.
  bool AddUserView(const std::string& name);
  // False when i is not a view of the current page.
  bool DeleteUserView(int i);
  // Applies the state of view i of the current page; false when out of range.
  bool ApplyUserView(int i);
  // Deletes every user view of every page.
  void DeleteAll();
  // Appends copies of the other set's views to their pages, their state ids
  // passed through the map that importing the other's view states gave.
  void Merge(const CUserViewMngr& other, const std::map<int, int>& stateMap);

 private:
  const std::vector<CUserView*>* Views(int page) const;
  IPanViewStateProxy* m_pProxy;
  CViewStateMngr* m_pStates;
  int m_nPage;
  std::map<int, std::vector<CUserView*>> m_views;
  int m_nCurrentItem = 0;
  bool m_bModified = false;
};
