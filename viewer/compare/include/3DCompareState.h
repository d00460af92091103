// The state of a 3D compare: the two models' trees taken from the one
// engine model tree, the node map that pairs their nodes by path and holds
// the combined compare tree, the per-node results and body states, and the
// two engine requests (graphical compare, identical parts).
#pragma once

#include <windows.h>

#include <ctlbase/pandesign.h>
#include <ctlbase/panrecords.h>
#include <viewcore/pan3dcompare.h>
#include <viewcore/pangeom.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CPanTreeInfo;

// Compare states in a node's flags word; (flags >> 8) & 7 reads 1 removed,
// 2 added, 3 modified, 4 moved, 0 unchanged.
enum : uint32_t {
  COMPARE_FLAG_REMOVED = 0x100,
  COMPARE_FLAG_ADDED = 0x200,
  COMPARE_FLAG_MODIFIED = 0x300,
  COMPARE_FLAG_MOVED = 0x400,
  COMPARE_FLAG_UNCHANGED = 0x800,
};

// How a node present in both models differs.
struct C3DNodeCompareRecord {
  BYTE bAttributesEqual = 1;
  std::vector<std::string> changedAttributes;
  std::vector<std::string> addedAttributes;    // only the second node has them
  std::vector<std::string> removedAttributes;  // only the first node has them
  BYTE bGeometryIdentical = 1;
  BYTE bLocalPlacementEqual = 1;
  CPanTransform firstLocal;
  CPanTransform secondLocal;  // corrected by the identical-part transform
  int32_t bWorldPlacementEqual = 1;
  CPanTransform identicalTransform;
};

class C3DGraphicalCompareRequest : public IVec3DGraphicalCompareRequest {
 public:
  double GetTolerance() const override { return m_dTolerance; }
  double GetSecondValue() const override { return m_dSecond; }
  uint32_t GetRedColor() const override { return m_red; }
  uint32_t GetBlueColor() const override { return m_blue; }
  uint32_t GetGreenColor() const override { return m_green; }
  int32_t GetDisplayMode() const override { return m_nMode; }
  std::vector<uint32_t>& GetFirstBodies() override { return m_lists[0]; }
  std::vector<uint32_t>& GetSecondBodies() override { return m_lists[1]; }
  std::vector<uint32_t>& GetFirstNodes() override { return m_lists[2]; }
  std::vector<uint32_t>& GetSecondNodes() override { return m_lists[3]; }
  void SetBodyStates(const std::map<uint32_t, uint8_t>& states) override {
    if (&states != &m_bodyStates) m_bodyStates = states;
  }
  std::map<uint32_t, uint8_t>& GetBodyStates() override { return m_bodyStates; }
  bool IsTreeChanged() const override { return m_bTreeChanged != 0; }

  void SetDisplayMode(int32_t mode) { m_nMode = mode; }
  void SetTreeChanged(BYTE changed) { m_bTreeChanged = changed; }

 private:
  double m_dTolerance = 0.001;
  double m_dSecond = 0.0;
  uint32_t m_red = 0x0000FF, m_green = 0x00FF00, m_blue = 0xFF0000;
  int32_t m_nMode = 0;
  std::vector<uint32_t> m_lists[4];
  std::map<uint32_t, uint8_t> m_bodyStates;
  BYTE m_bTreeChanged = 0;
};

class C3DIdentDetectRequest : public IVec3DIdentDetectRequest {
 public:
  C3DIdentDetectRequest(uint32_t first, uint32_t second) : m_first(first), m_second(second) {}
  uint32_t GetFirstNode() const override { return m_first; }
  uint32_t GetSecondNode() const override { return m_second; }
  void SetIdentical(bool identical) override { m_bIdentical = identical; }
  void SetTransform(const CPanTransform& transform) override { m_transform = transform; }
  bool IsIdentical() const { return m_bIdentical != 0; }
  const CPanTransform& GetTransform() const { return m_transform; }

 private:
  uint32_t m_first;
  uint32_t m_second;
  BYTE m_bIdentical = 0;
  CPanTransform m_transform;
};

// Pairs the nodes of the two side trees (which it does not own) by path
// and builds the compare tree (which it owns).
class C3DCompareNodeMap {
 public:
  using PathTable = std::map<std::string, CPanTreeInfo*>;
  using ParentTable = std::map<std::string, std::string>;

  C3DCompareNodeMap(CPanTreeInfo* first, CPanTreeInfo* second, uint32_t word = 0);
  ~C3DCompareNodeMap();
  C3DCompareNodeMap(const C3DCompareNodeMap&) = delete;
  C3DCompareNodeMap& operator=(const C3DCompareNodeMap&) = delete;

  CPanTreeInfo* BuildCompareTree(HWND control);
  CPanTreeInfo* GetCompareTree() const { return m_pCompareTree; }
  void BuildPathMaps(CPanTreeInfo* node, const std::string& path, PathTable& paths, ParentTable* parents);
  static std::string MakeNodePath(const CPanTreeInfo* node, const std::string& parentPath,
                                  std::map<std::string, int>& counters);
  C3DNodeCompareRecord CompareNodes(CPanTreeInfo* a, CPanTreeInfo* b, HWND control);
  void Clear();

  // Compare-tree node id -> (first-model id, second-model id), 0 for none.
  const std::map<uint32_t, std::pair<uint32_t, uint32_t>>& GetMatchTable() const { return m_matches; }
  const std::map<uint32_t, C3DNodeCompareRecord>& GetResults() const { return m_results; }
  const std::map<uint32_t, uint8_t>& GetBodyStates() const { return m_bodyStates; }

 private:
  CPanTreeInfo* m_pFirst;
  CPanTreeInfo* m_pSecond;
  CPanTreeInfo* m_pCompareTree = nullptr;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_matches;
  std::map<uint32_t, C3DNodeCompareRecord> m_results;
  std::map<uint32_t, uint8_t> m_bodyStates;
  uint32_t m_nWord;
};

class C3DCompareState {
 public:
  C3DCompareState();
  ~C3DCompareState();
  C3DCompareState(const C3DCompareState&) = delete;
  C3DCompareState& operator=(const C3DCompareState&) = delete;

  CPanTreeInfo* BuildFirstTree(HWND control, const std::vector<uint32_t>* set);
  CPanTreeInfo* BuildSecondTree(HWND control, const std::vector<uint32_t>* set);
  static void CollectNodeIds(std::vector<uint32_t>& nodes, std::vector<uint32_t>& bodies, const CPanTreeInfo* node);
  // Rebuilds both trees (restricted to the sets given) and the node map;
  // answers the compare tree.
  CPanTreeInfo* RebuildTrees(HWND control, const std::vector<uint32_t>* set1, const std::vector<uint32_t>* set2);
  bool GetMatchedNode1(uint32_t node, uint32_t& out) const;
  bool GetMatchedNode2(uint32_t node, uint32_t& out) const;
  bool FindNodeByMatch(uint32_t modelNode, uint32_t& out) const;
  bool ApplyMode(int mode, HWND control);
  CPanRange GetCompareExtents(HWND control, int mode) const;
  bool ImportSecondModel(HWND control, PAN_CtlImportFile& record);
  void RemoveSecondModel(HWND control);

  int GetMode() const { return m_nMode; }
  C3DCompareNodeMap* GetNodeMap() const { return m_pNodeMap; }
  C3DGraphicalCompareRequest& GetRequest() { return m_request; }
  uint32_t GetImportedRoot() const { return m_nImportedRoot; }
  const PAN_CtlFileInfo& GetSecondFileInfo() const { return m_secondInfo; }
  CPanTreeInfo* GetFirstTree() const { return m_pFirstTree; }
  CPanTreeInfo* GetSecondTree() const { return m_pSecondTree; }
  const std::vector<uint32_t>& GetList(int index) const { return m_lists[index]; }
  BYTE IsTreeChanged() const { return m_bTreeChanged; }
  BYTE IsRestricted() const { return m_bRestricted; }

 private:
  C3DCompareNodeMap* m_pNodeMap = nullptr;
  C3DGraphicalCompareRequest m_request;
  uint32_t m_nImportedRoot = 0;
  uint32_t m_nImportSecond = 0;
  PAN_CtlFileInfo m_secondInfo{};
  int32_t m_nMode = 0;
  CPanTreeInfo* m_pFirstTree = nullptr;
  CPanTreeInfo* m_pSecondTree = nullptr;
  // The first model's bodies, the second's bodies, the first's nodes, the
  // second's nodes.
  std::vector<uint32_t> m_lists[4];
  uint32_t m_nWord = 0;
  BYTE m_bTreeChanged = 0;
  BYTE m_bRestricted = 0;
};
