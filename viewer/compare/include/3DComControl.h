// The 3D compare control: one engine window holding both models (the
// second imported into the first's document), its compare state and node
// sets, and the translation of compare-tree nodes to each model's nodes in
// the engine requests it passes on.
#pragma once

#include <3DCompareState.h>
#include <ComControl.h>
#include <viewcore/pan3dcompare.h>

#include <memory>
#include <string>
#include <vector>

class C3DComControl : public CComControl, public IPan3DComCtl {
  DECLARE_DYNCREATE(C3DComControl)
 public:
  C3DComControl();
  ~C3DComControl() override;

  // As CComControl::CreateSide without a clone source and without the
  // caption and resizing; throws CDOLVException 24 when no window results.
  BOOL Create3D(const RECT& rect, CWnd* parent, UINT id, PAN_NOTIFYPROC notifyProc, PAN_EVENTPROC eventProc,
                BOOL paintByView);

  // ---- The compare state ----
  // Opens the second model (true on success); its cached rendition when
  // the metafile cache holds one.
  BOOL OpenCompareFile(LPCSTR path, UINT page);
  void ResetCompareState();
  int GetCompareMode() const;
  BOOL SetCompareMode(int mode);
  // The record of the model shown: mode 0 the first, 1 the second, 2 zeros.
  void GetDocumentInfo(PAN_CtlFileInfo& info);
  C3DCompareState* GetCompareState() const { return m_pState.get(); }
  BOOL IsModelLoaded() const { return m_bModelLoaded; }
  BOOL IsCachedRendition() const { return m_bCachedRendition; }
  const std::vector<uint32_t>& GetNodeSet1() const { return m_set1; }
  const std::vector<uint32_t>& GetNodeSet2() const { return m_set2; }

  // ---- IPan3DComCtl ----
  CPanTreeInfo* GetFirstTreeInfo() override;
  CPanTreeInfo* GetSecondTreeInfo() override;
  bool GetNodeEntry(uint32_t node, C3DNodeCompareRecord& record) override;
  int SetNodeSets(int unused, const std::vector<uint32_t>* set1, const std::vector<uint32_t>* set2) override;
  void GetSecondFileInfo(PAN_CtlFileInfo& info) override;
  void GetFirstFileInfo(PAN_CtlFileInfo& info) override;
  std::string GetModelFileName(bool first) override;
  uint32_t GetMatchedNode(uint32_t node, bool first) override;
  bool FindNodeByMatch(uint32_t modelNode, uint32_t& node) override;
  bool GetMatchedNode1(uint32_t node, uint32_t& out) override;
  bool GetMatchedNode2(uint32_t node, uint32_t& out) override;

  // ---- Engine operations on compare-tree nodes, passed to each model's
  // matching node ----
  void GetPageSize(tagPAN_Rect& rect, UINT page) override;
  void SelectEntity(int mode, const PAN_EntityRef& entity) override;
  void HighlightNode(int mode, uint32_t node) override;
  void ShowEntity(const PAN_CtlShowEntityRequest& request) override;
  void SetVisible(bool visible, const PAN_EntityRef& entity, BOOL flag = FALSE) override;
  void SetDisplayMode(DWORD flags, const PAN_EntityRef& entity, BOOL flag = FALSE) override;
  // The compare tree's page node (a copy) added to info.
  void GetModelTree(CPanTreeInfo* info, int mode) override;
  // The hits, their nodes given as compare-tree nodes where one matches.
  void GetHits(CPanRayTrace& request) override;
  // The related entities of both models' matches of a compare-tree node,
  // merged: each pair's node as its compare-tree node, every node once.
  void GetEntityPairs(DOLV_EntityListRequest& request) override;

 private:
  // Runs op for the node's first-model match, then for its second-model
  // match; node 0 runs it once unchanged.
  template <class Op>
  void ForMatches(uint32_t node, Op op);

  std::unique_ptr<C3DCompareState> m_pState;
  std::vector<uint32_t> m_set1;
  std::vector<uint32_t> m_set2;
  int32_t m_bCachedRendition = 0;
  BYTE m_bModelLoaded = 0;
};
