// The user layer-set set of a view: named sets of layer states per page and
// the name of each page's active set, stored with the markups.
#pragma once

#include <ctlbase.h>
#include <viewcore/panlayerset.h>
#include <viewcore/panuserdata.h>

#include <map>
#include <string>
#include <vector>

// One layer set: the states of its layers, in the drawing's layer order.
class C2DLayerset : public IPanUserPersistData {
 public:
  C2DLayerset() = default;
  C2DLayerset(const PAN_LAYER* layers, int count);
  // Per layer: id, name, colour and the four state words by their low byte.
  int Write(CPanStorage& storage) override;
  // Reads as many layers as the set holds now (the caller sizes it first).
  int Read(CPanStorage& storage) override;
  std::vector<PAN_LAYER> m_layers;
};

class C2DLayersetMngr : public IPanUserPersistDataSet {
 public:
  C2DLayersetMngr() = default;
  C2DLayersetMngr(const C2DLayersetMngr&) = default;
  C2DLayersetMngr& operator=(const C2DLayersetMngr&) = delete;

  int Write(CPanStorage& storage) override;
  // All or nothing: damaged data leaves the set as it was. The sets read are
  // added to those the set holds; the active names are replaced.
  int Read(CPanStorage& storage) override;
  const char* GetVersionTag() const override { return kPanUserDataVersion; }
  const char* GetSetName() const override { return "UserLayerset"; }
  bool IsModified() const override { return m_bModified; }
  void SetModified(bool modified) override { m_bModified = modified; }

  bool HasLayerset(int page, const std::string& name) const;
  bool IsNameUnused(int page, const std::string& name) const { return !HasLayerset(page, name); }
  // Copies at most count records of the set into out; false for an unknown
  // page or name or an empty set.
  bool GetLayerStates(int page, int count, const std::string& name, PAN_LAYER* out) const;
  // Stores a copy of the records under the name (replacing a set of that
  // name); the page keeps its active name, a page without one records the
  // default set's name.
  bool AddLayerset(int page, int count, const std::string& name, const PAN_LAYER* records);
  // Makes the name active and stores the records under it.
  bool SetLayerset(int page, int count, const std::string& name, const PAN_LAYER* records);
  void RemoveLayerset(int page, const std::string& name);
  // The recorded active name, else the default set's name.
  std::string GetActiveLayersetName(int page) const;
  // Any name other than the user-defined set's drops the page's user-defined set.
  void SetActiveLayerset(int page, const std::string& name);
  // Appends the page's names in ascending order.
  void GetNames(int page, std::vector<std::string>& names, bool clearFirst) const;
  int GetPageCount() const { return (int)m_sets.size(); }
  // Every layer name among a's first count records occurs among b's.
  static bool HaveSameLayers(int count, const PAN_LAYER* a, const PAN_LAYER* b);
  // Some layer among a's first count records is missing from b's, or b's
  // layer of that name has another state, colour or thaw state.
  static bool LayerStatesDiffer(int count, const PAN_LAYER* a, const PAN_LAYER* b);
  // Copies of the other's sets, each under the first free name of its page
  // (name, name_0, name_1, ...); the active names too when asked.
  void Merge(const C2DLayersetMngr& other, bool copyActiveNames);

 private:
  std::map<int, std::map<std::string, C2DLayerset>> m_sets;
  std::map<int, std::string> m_active;
  bool m_bModified = false;
};

// The name of the one user-defined layer set a page may have (translated once).
const std::string& GetUserDefinedLayersetName();
