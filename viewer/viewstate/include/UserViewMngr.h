// The user-view set: named views a user adds to the pages of a document,
// each the captured view of its page (extents, rotation and flip).
#pragma once

#include <ctlbase.h>
#include <viewcore/panuserdata.h>
#include <viewcore/panview.h>

#include <map>
#include <string>
#include <vector>

class CUserView {
 public:
  std::string name;
  int page = 1;
  tagPAN_Rect extents{};
  int rotation = 0;
  int flip = 0;
};

class CUserViewMngr : public IPanUserPersistDataSet {
 public:
  CUserViewMngr(IPanViewStateProxy* proxy, int page);
  CUserViewMngr(const CUserViewMngr& other);
  CUserViewMngr& operator=(const CUserViewMngr&) = delete;
  ~CUserViewMngr() override;

  int Write(CPanStorage& storage) override;
  // All or nothing: damaged data leaves the set as it was.
  int Read(CPanStorage& storage) override;
  const char* GetVersionTag() const override { return kPanUserDataVersion; }
  const char* GetSetName() const override { return "UserView"; }
  bool IsModified() const override { return m_bModified; }
  void SetModified(bool modified) override { m_bModified = modified; }
  bool IsEmpty() const;
  int GetCurrentItem() const { return m_nCurrentItem; }
  void SetCurrentItem(int item) { m_nCurrentItem = item; }

  // The page the set works on (the view's current page).
  int GetCurrentPage() const { return m_nPage; }
  void SetCurrentPage(int page) { m_nPage = page; }
  // Views of a page; -1 the current page.
  int GetCount(int page = -1) const;
  // The name of view i of the page; empty when there is none.
  std::string GetName(int i, int page = -1) const;
  const CUserView* GetView(int i, int page = -1) const;
  // Captures the view's current view under the name on the current page;
  // false for an empty name, a name the page already has, or without a
  // control to capture from.
  bool AddUserView(const std::string& name);
  // False when i is not a view of the current page.
  bool DeleteUserView(int i);
  // Restores view i of the current page on the view; false when out of range
  // or without a control.
  bool ApplyUserView(int i);
  // Deletes every user view of every page.
  void DeleteAll();
  // Appends copies of the other set's views; a name a page already has is
  // not taken twice.
  void Merge(const CUserViewMngr& other);

 private:
  const std::vector<CUserView*>* Views(int page) const;
  IPanViewStateProxy* m_pProxy;
  int m_nPage;
  std::map<int, std::vector<CUserView*>> m_views;
  int m_nCurrentItem = 0;
  bool m_bModified = false;
};
