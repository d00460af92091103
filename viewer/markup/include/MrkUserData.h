// User data of open markups: a manager per markup that reads and writes its
// sets as the markup's own user data, and the view's collection of them,
// kept bound to the right markups as markups close.
#pragma once

#include <UserDataMngr.h>

#include <map>
#include <vector>

class CMarkupControl;
class CNyxMarkupControl;

class CMrkUserDataMngr : public CUserDataMngr {
 public:
  // Empty sets for markup index of the control.
  CMrkUserDataMngr(IPanViewStateProxy* proxy, CMarkupControl* control, int index);
  // A copy of other's sets, every one marked as not modified.
  CMrkUserDataMngr(const CUserDataMngr& other, CMarkupControl* control, int index);
  ~CMrkUserDataMngr() override = default;

  int GetMarkupIndex() const { return m_nIndex; }
  void SetMarkupIndex(int index) { m_nIndex = index; }
  // Each set from the markup's stored data (the markup made active for the
  // while); modified flags cleared. False without a control.
  bool ReadSets();
  // Each set into the markup's stored data; modified flags cleared first.
  bool WriteSets();

 private:
  CMarkupControl* m_pControl;
  int m_nIndex;
};

class CMrkUserDataSets {
 public:
  // Managers are made on the owner's view-state proxy, or on proxy when given.
  CMrkUserDataSets(IPanConvertView* owner, CMarkupControl* control, IPanViewStateProxy* proxy = nullptr);
  CMrkUserDataSets(const CMrkUserDataSets&) = delete;
  CMrkUserDataSets& operator=(const CMrkUserDataSets&) = delete;
  ~CMrkUserDataSets();

  bool AddLoadedMarkup(int index);
  // With one markup open: a copy of source for markup 0 (false without
  // source); with more: empty sets for the last markup.
  bool AddNewMarkup(const CUserDataMngr* source);
  bool SaveMarkupSets(int index);
  bool IsMarkupModified(int index) const;
  void CaptureMarkupView(int index, int page, bool is3D);
  void SetPageKeys(int key);
  void ReleaseAll();
  bool MergeInto(int target, const std::vector<int>& sources);
  int RemapViewStateId(int source, int oldId) const;
  int RemapCoordSysId(int source, int oldId) const;

  // Markup index closed: its manager goes, the managers of later markups
  // move down by one. The collection hears closes made through a
  // CNyxMarkupControl by itself. -1: the control was destroyed; every
  // manager goes and the collection forgets the control.
  void OnMarkupClosed(int index);
  CMarkupControl* GetControl() const { return m_pControl; }

  CMrkUserDataMngr* FindManager(int index) const;
  int GetManagerCount() const { return (int)m_managers.size(); }
  CMrkUserDataMngr* GetManager(int i) const { return m_managers[(size_t)i]; }
  // Destroys the last manager (the one made for a consolidated markup).
  void RemoveLastManager();
  int GetRecordedActive() const { return m_nRecordedActive; }
  void RecordActive(int index) { m_nRecordedActive = index; }

 private:
  std::vector<CMrkUserDataMngr*> m_managers;
  int m_nRecordedActive = 0;
  CMarkupControl* m_pControl;
  IPanConvertView* m_pOwner;
  IPanViewStateProxy* m_pProxy;
  std::map<int, std::map<int, int>> m_viewStateRemap;
  std::map<int, std::map<int, int>> m_coordSysRemap;
  CNyxMarkupControl* m_pListened = nullptr;
  int m_nListener = 0;
};
