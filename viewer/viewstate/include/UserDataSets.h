// The other persisted user-data sets of a view: layer sets, user coordinate
// systems and saved view states. So far they hold no items; they take their
// place in the user-data manager and are written and read as empty sets.
#pragma once

#include <viewcore/panuserdata.h>
#include <viewcore/panview.h>

// A persisted set without items yet, named name.
class CEmptyUserDataSet : public IPanUserPersistDataSet {
 public:
  explicit CEmptyUserDataSet(const char* name) : m_name(name) {}
  bool Write(std::vector<uint8_t>& out) const override;
  bool Read(const uint8_t* data, size_t size) override;
  const char* GetVersionTag() const override { return kPanUserDataVersion; }
  const char* GetSetName() const override { return m_name; }
  bool IsEmpty() const override { return true; }
  void Clear() override {}

 private:
  const char* m_name;
};

class C2DLayersetMngr : public CEmptyUserDataSet {
 public:
  C2DLayersetMngr() : CEmptyUserDataSet("UserLayerset") {}
  C2DLayersetMngr(const C2DLayersetMngr&) = default;
};

class CUserCoordSysMngr : public CEmptyUserDataSet {
 public:
  CUserCoordSysMngr(IPanViewStateProxy* proxy, int page)
      : CEmptyUserDataSet("UserCoordSys"), m_pProxy(proxy), m_nPage(page) {}
  CUserCoordSysMngr(const CUserCoordSysMngr&) = default;
  int GetCurrentPage() const { return m_nPage; }
  void SetCurrentPage(int page) { m_nPage = page; }

 private:
  IPanViewStateProxy* m_pProxy;
  int m_nPage;
};

class CViewStateMngr : public CEmptyUserDataSet {
 public:
  explicit CViewStateMngr(IPanViewStateProxy* proxy) : CEmptyUserDataSet("ViewState"), m_pProxy(proxy) {}
  CViewStateMngr(const CViewStateMngr&) = default;
  IPanViewStateProxy* GetProxy() const { return m_pProxy; }

 private:
  IPanViewStateProxy* m_pProxy;
};
