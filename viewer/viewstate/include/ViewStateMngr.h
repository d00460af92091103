// Saved view states of a document view (2D: page, extents, rotation and flip
// of drawing and markups; 3D: page, extents, model transform, camera and the
// model-tree state), shared by id and reference count, and their set.
#pragma once

#include <ModelTreeState.h>
#include <ctlbase/panrecords.h>
#include <viewcore/pangeom.h>
#include <viewcore/panuserdata.h>
#include <viewcore/panview.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct PanStatePoint {
  double x = 0, y = 0, z = 0;
  bool operator==(const PanStatePoint&) const = default;
};

class CViewState : public IPanUserPersistData {
 public:
  CViewState(int kind, IPanViewStateProxy* proxy) : m_nKind(kind), m_pProxy(proxy) {}
  CViewState(const CViewState&) = default;
  // Kind codes of the stored records; a reader tells 3D records by bit 1.
  static constexpr long kCode2D = 1, kCode3D = 2;

  virtual bool Capture() = 0;
  virtual bool Apply() = 0;
  int AddRef() { return ++m_nRefs; }
  int Release() { return --m_nRefs; }
  virtual CViewState* Clone() const = 0;
  virtual bool IsSame(const CViewState& other) const = 0;

  bool Is3D() const { return m_nKind == 1; }
  int GetID() const { return m_nID; }
  void SetID(int id) { m_nID = id; }
  int GetRefCount() const { return m_nRefs; }
  int GetPage() const { return m_nPage; }
  void SetProxy(IPanViewStateProxy* proxy) { m_pProxy = proxy; }

 protected:
  int WriteHeader(CPanStorage& storage, long code);
  // Reads id, reference count, kind code and page into the out values.
  bool ReadHeader(CPanStorage& storage, int& id, short& refs, int& page);
  int m_nKind;
  int m_nID = -1;
  short m_nRefs = 0;
  int m_nPage = -1;
  IPanViewStateProxy* m_pProxy;
};

class CViewState2D : public CViewState {
 public:
  explicit CViewState2D(IPanViewStateProxy* proxy) : CViewState(0, proxy) {}
  int Write(CPanStorage& storage) override;
  int Read(CPanStorage& storage) override;
  bool Capture() override;
  bool Apply() override;
  CViewState* Clone() const override { return new CViewState2D(*this); }
  bool IsSame(const CViewState& other) const override;

  PanStatePoint m_low, m_high;
  double m_dRotation = 0;
  double m_dMarkupRotation = 0;
  int m_nFlip = 0;
  int m_nMarkupFlip = 0;
};

class CViewState3D : public CViewState {
 public:
  explicit CViewState3D(IPanViewStateProxy* proxy);
  CViewState3D(const CViewState3D& other);
  CViewState3D& operator=(CViewState3D&&) = default;
  int Write(CPanStorage& storage) override;
  int Read(CPanStorage& storage) override;
  // Page, extents, model transform, camera and the model-tree state.
  bool Capture() override;
  // Moves to the stored view over [Options] AnimatedTransitionDuration
  // milliseconds (0: at once), then restores the model-tree state.
  bool Apply() override;
  CViewState* Clone() const override { return new CViewState3D(*this); }
  bool IsSame(const CViewState& other) const override;
  CModelTreeState* GetModelTreeState() const { return m_pTree.get(); }

  PanStatePoint m_low, m_high;
  double m_transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  PanStatePoint m_position, m_target, m_up;
  std::unique_ptr<CModelTreeState> m_pTree;
};

// A design file imported into a 3D view.
struct ImportedDesign {
  int page = -1;
  unsigned handle = 0;
  std::string path;
  int firstNode = 0;
  bool loaded = false;
  int nodeCount = 0;
  // The design's own file information, read by the import (zero until it
  // is loaded).
  PAN_CtlFileInfo fileInfo{};
};

class CViewStateMngr : public IPanUserPersistDataSet {
 public:
  explicit CViewStateMngr(IPanViewStateProxy* proxy, IPanConvertView* owner = nullptr)
      : m_pProxy(proxy), m_pOwner(owner) {}
  CViewStateMngr(const CViewStateMngr& other);
  CViewStateMngr& operator=(const CViewStateMngr&) = delete;
  ~CViewStateMngr() override;

  int Write(CPanStorage& storage) override;
  // All or nothing: a count beyond the bytes left, a record cut short, a
  // string length beyond its bytes or a model-tree record of an unknown
  // format refuse the whole body and leave the set as it was.
  int Read(CPanStorage& storage) override;
  const char* GetVersionTag() const override { return kPanUserDataVersion; }
  const char* GetSetName() const override { return "ViewState"; }
  bool IsModified() const override { return false; }
  void SetModified(bool) override {}

  IPanViewStateProxy* GetProxy() const { return m_pProxy; }
  IPanConvertView* GetOwner() const { return m_pOwner; }
  // The view's list of imported designs; null when the view keeps none.
  void SetDesignList(std::vector<ImportedDesign>* designs) { m_pDesigns = designs; }
  std::vector<ImportedDesign>* GetDesignList() const { return m_pDesigns; }
  void SetOwner(IPanConvertView* owner) { m_pOwner = owner; }

  // Designs imported into a 3D view's model through its engine control.
  // Load: the design's file (the view's own resolution of a document
  // reference first, else the file of that name beside the document) read
  // into the model; the design takes the page, the engine's handle, its
  // first node index and its node count. False without owner, proxy,
  // control or model-tree index, or when the engine refuses the file.
  bool LoadImportedDesign(ImportedDesign& design, int page);
  // A new design loaded and listed: its first node index, 0 on failure.
  int AddImportedDesign(const std::string& path, int page);
  // The page's listed designs that are not loaded are loaded; one that comes
  // back at another first node index leaves a pending remap for the page.
  bool LoadImportedDesigns(int page);
  // The design whose top node this is leaves the model and the list; the
  // page's 3D states and the designs behind it move down by its node count.
  bool RemoveImportedDesign(uint32_t rootNode, int page);

  // The id of the captured state (an equal stored state is shared); -1 when
  // nothing could be captured.
  int CaptureViewState(bool is3D);
  bool DeleteViewState(int id);
  bool ApplyViewState(int id);
  bool CaptureForKey(int key, bool is3D);
  int GetStateIDForKey(int key) const;
  bool UnlinkKey(int key);
  bool ImportStates(const CViewStateMngr& other, std::map<int, int>& map);
  void AddPendingRemap(int page, uint32_t first, uint32_t last, int shift);
  void ApplyPendingRemap(int page);
  void RemapStates(int page, const C3DNodeIndexRemapper& remapper);
  int ComputeNextID();
  // Stores a state made elsewhere under the next id with one reference.
  int AddState(CViewState* state);

  int GetCurrentPageKey() const { return m_nCurrentPageKey; }
  void SetCurrentPageKey(int key) { m_nCurrentPageKey = key; }
  const CViewState* GetState(int id) const;
  const std::map<int, CViewState*>& GetStates() const { return m_states; }
  const std::map<int, int>& GetKeyLinks() const { return m_links; }
  int GetNextID() const { return m_nNextID; }

 private:
  IPanViewStateProxy* m_pProxy;
  IPanConvertView* m_pOwner;
  std::vector<ImportedDesign>* m_pDesigns = nullptr;
  int m_nNextID = 0;
  std::map<int, CViewState*> m_states;
  std::map<int, int> m_links;
  int m_nCurrentPageKey = -1;
  std::map<int, C3DNodeIndexRemapper> m_remaps;
};
