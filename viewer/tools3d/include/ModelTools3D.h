// What a 3D view keeps per document over its outside interface: the 3D
// selector (the engine's selected nodes, their highlight and display modes,
// the ancestor walk from a picked body), the model-tree helper (the model tab
// of the tree panel kept in step with the engine's model) and the
// manipulator manager.
#pragma once

#include <viewcore/panview.h>

#include <map>
#include <string>
#include <vector>

class CStringList;
class CPanTreeInfo;
class INyxTree;

class C3DSelector {
 public:
  explicit C3DSelector(IPanConvertView* view) : m_pView(view) {}
  virtual ~C3DSelector();
  C3DSelector(const C3DSelector&) = delete;
  C3DSelector& operator=(const C3DSelector&) = delete;

  int LoadHighlightSettings();
  // Takes the engine's selection again and highlights it.
  int ReloadSelection();
  int HighlightNodes(bool on);
  // The selected nodes (the list emptied first); the root (0, 0) when there
  // are none and addRoot is set. 0 for a null list.
  int GetSelectedNodes(std::vector<PanNodeRef>* nodes, bool addRoot) const;
  // Appends the selected nodes (without the root node unless asked) and
  // answers their count.
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, bool withRoot) const;
  int GetCount() const { return m_pNodes ? (int)m_pNodes->size() : 0; }
  tagPAN_Rect GetSelectionRange() const;
  bool AllSelectedHaveFlag(DWORD mask) const;
  int SetFlagOnSelected(DWORD mode, bool save);
  int SaveDisplayMode();
  bool FindSelectedAncestor(const PanNodeRef& ref, int32_t& node) const;
  bool OnLButtonDown(int x, int y, HWND view);
  void SelectAncestorLevel(int level);

  IPanConvertView* GetView() const { return m_pView; }
  int GetHighlightStyle() const { return m_nStyle; }
  COLORREF GetHighlightColor() const { return m_color; }
  PanNodeRef GetCurrentPick() const { return m_pick; }

 private:
  IPanConvertView* m_pView;
  std::vector<PanNodeRef>* m_pNodes = nullptr;
  int m_nStyle = 0;
  COLORREF m_color = 255;
  PanNodeRef m_pick{0, 0};
};

// Selects bodies by the point under the cursor: Control toggles, Shift adds,
// a plain click replaces the selection; a click on nothing clears it unless
// Control or Shift is held. True when a body was hit.
bool Select3DBodyAtPoint(IPanConvertView* view, UINT keys, POINT point);

class C3DModelTree {
 public:
  explicit C3DModelTree(IPanConvertView* view);
  virtual ~C3DModelTree();
  C3DModelTree(const C3DModelTree&) = delete;
  C3DModelTree& operator=(const C3DModelTree&) = delete;

  IPanConvertView* GetView() const { return m_pView; }
  // The model tab's panel; the view sets it when it makes or drops its panel.
  void SetPanel(INyxTree* panel) { m_pPanel = panel; }
  INyxTree* GetPanel() const { return m_pPanel; }

  // The PMI list filter (kind code -> listed) and visibility map (kind code ->
  // 0 hide, 1 show, 2 the engine's own, other: leave).
  using PmiFilter = std::map<int, bool>;
  using PmiVisibility = std::map<int, int>;
  void Refresh(BOOL resync, const PmiFilter* filter = nullptr, const PmiVisibility* visibility = nullptr);
  // The tab built again from the engine's tree, not only re-synchronised;
  // an engine error leaves it as it is.
  void Rebuild(BOOL resync = TRUE, const PmiFilter* filter = nullptr, const PmiVisibility* visibility = nullptr);
  void SyncSelection();
  void ApplyTreeSelection();
  void ToggleTreeItemSelection();
  void ClearSelection();
  void RestoreSelection();
  void SelectNodeItem(int itemId, bool select);
  int SetHighlightColor(COLORREF colour);
  void DeselectAll();
  void EnableTreeInput(BOOL enable);
  void ShowNode(bool show, int row);
  int ResetNode(int node, int kind);
  int SyncNodeStates(const std::vector<PanNodeRef>* nodes, int kind, int value);
  int UpdateSectionMark(int node, int value);
  int HasUserTransform(int node);
  int HasMissingXref(int node);
  int GetNodeIcon(int node, int icon);
  void FindIdenticalParts();
  void GetSelectedNodes(std::vector<PanNodeRef>& nodes);

  int m_nPage = 0;          // engine page the tab was built for; 0 forces a rebuild
  BOOL m_bPending = FALSE;  // a refresh waits
  BOOL m_bHasPmi = FALSE;
  BOOL m_bHasPmiOrWire = FALSE;
  int m_nExpandLevel = 0;
  CStringList* m_pSelectedRows;  // rows last highlighted, as decimal text

 private:
  int FillTreeLevel(CPanTreeInfo* parent, int firstRow, int depth);
  void AddNodeRow(int row, int level, CPanTreeInfo* node, const int* visible = nullptr);
  void AddPmiRow(int row, int level, CPanTreeInfo* node, int visible);
  bool AnyPmiKindListed(CPanTreeInfo* group) const;
  bool Listed(int kind) const;
  void ClearSectionMarksUp(int node);
  std::string NameOf(CPanTreeInfo* node) const;

  IPanConvertView* m_pView;
  INyxTree* m_pPanel = nullptr;
  const PmiFilter* m_pFilter = nullptr;
  const PmiVisibility* m_pVisibility = nullptr;
};

// PMI kind code (1-16) and the PMI icon code of a PMI or wire entity type.
int PmiKindCodeOfType(const std::string& type);
int PmiIconCodeOfType(const std::string& type);

// The manipulators of manipulate mode.
#include "Manipulator3D.h"
