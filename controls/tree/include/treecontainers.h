// The panel classes that hosts create: CNyxTree (classic control bars) and
// CBcgNyxTree2 (one docking pane per tab), both over CBaseTree.
#pragma once

#include "nyxtree.h"

#include <map>
#include <vector>

class CSftTree;
class CTreeDlg;
class CNyxDialog;
class CSideTab;
class CBcgNyxDialog2;

// Number of row pictures: 17 general (view picture n is 8 + n), 29 markup
// pictures (markup picture m is 17 + m), 17 PMI type pictures (type t is 46 + t).
#define NYXTREE_ROW_PICTURES 63

// Row, selection, picture and notification logic shared by both containers.
// A panel is what a view hands its tools as its tree panel window (a CWnd
// that owns no window of its own: its tabs and grids are the windows).
class AFX_EXT_CLASS CBaseTree : public CWnd, public INyxTree {
 public:
  explicit CBaseTree(TREEMODE mode);
  ~CBaseTree() override;

  void AddEcadItem(TREEID id, const std::vector<std::string>& texts, int row, int level, int itemId,
                   int unused) override;
  void Add3DComItem(TREEID id, LPCSTR text, int row, int level, int unused, int itemId, int shown,
                    Nyx_ComTreeNodeState state) override;
  void AddComPMIItem(TREEID id, LPCSTR text, int row, int level, int unused, int itemId, ULONG pmiType, int shown,
                     Nyx_ComTreeNodeState state) override;
  void AddPMIItem(TREEID id, LPCSTR text, int row, int level, int picture, int itemId, ULONG pmiType, int shown,
                  double transparency, bool flagged) override;
  void AddItem(TREEID id, LPCSTR text, int row, int level, int picture, int itemId, CRowData* rowData, int shown,
               double transparency) override;
  void AddMrkEntItem(TREEID id, LPCSTR text0, LPCSTR text1, LPCSTR text2, LPCSTR text3, LPCSTR text4, int row,
                     int level, int itemId, int markupPicture) override;
  void AddToCurList(int row) override;
  void AddView(CString name) override;
  void AddtoPreList(int row, int clearFirst) override;
  void ChangeView() override;
  void ClearTreeState(int column, TREEID id) override;
  CString CheckRowName(int rowId) override;
  void ClearRowData() override;
  void ClearSel(TREEID id) override;
  void ClearList(TREEID id) override;
  void DeleteItem(TREEID id, int row) override;
  void DeleteView() override;
  void Execute2DItem(TREEID id) override;
  int EcadTreeNotif(ULONG message, ECAD_TreeMsg* msg) override;
  void HightLightItem(int row, bool select) override;
  int GetItemIndexFromName(TREEID id, std::string name) override;
  ULONG GetTreeHighlightColor(TREEID id) override;
  int GetDependentChildren(TREEID id, int itemId, int kind) override;
  int GetNodeState(int row, int column) override;
  CStringList* Get_PrevIdList() override;
  CStringList* Get_CurIdList() override;
  int GetNumItems(TREEID id) override;
  using INyxTree::GetNumItems;
  int GetIndex_fromItemID(int itemId, TREEID id) override;
  int GetDependentNum(TREEID id, int row, int kind) override;
  CString GetItemLabel(TREEID id, int row) override;
  int GetSelectedItem(TREEID id) override;
  int GetItem_ID(int row, int treeId) override;
  TREEMODE GetTreeMode() override;
  int GetViewIndex() override;
  int GetBookmark() override;
  int GetSel(TREEID id, int row) override;
  int GetSels(TREEID id, int* rows) override;
  int GetItemIndexFromData(TREEID id, ULONG data) override;
  ULONG GetItemDataFromIndex(TREEID id, int row) override;
  void ModifiedCheckBox_Bmp(int checked, int row) override;
  void MrkItemNotify(ULONG message, MRK_ItemInfo* info) override;
  void MakeRowVisible(TREEID id, int row) override;
  void RButton_OnText() override;
  void RButton_OnText2() override;
  void RButton_OnText4(int level) override;
  void RButton_OnText_TreeComponent1() override;
  void RButton_OnText_TreeComponent2() override;
  void RefreshList(int mode, TREEID id) override;
  void RemovefromPreList(int row, int keep) override;
  void RemovefromCurList(int row) override;
  void RemoveAllFromPrev() override;
  void SetText(TREEID id, LPCSTR text, int row) override;
  void SetItemBitmap(TREEID id, int row, int picture) override;
  void StoreItemName(TREEID id, LPCSTR name, int unused, int rowId) override;
  void SetBookmark(int bookmark) override;
  void SetItemData(TREEID id, int row, ULONG data) override;
  void SetSel(TREEID id, int row, int select) override;
  void SetTreeItemTextFont(TREEID id, int row, int column, int charSet, LONG weight) override;
  int SetRedrawFlag(TREEID id, int redraw) override;
  int SetDeferRecalcHorizontalExtent(int defer) override;
  int SetEcadColDataType(TREEID id, int column, unsigned dataType) override;
  int SetTreeHighlightColor(TREEID id, ULONG color) override;
  int TreeExpand(TREEID id, int row, int flag, int allLevels) override;
  int TreeCollapse(TREEID id, int row, int flag) override;
  void TurnOnOffItem(TREEID id) override;
  void UpdateSectionColumn(int itemId, int state) override;
  void UpdateShowHideColumn(int itemId, int state) override;
  void UpdateTreeModel() override;
  void UpdateTranspColumn(double transparency, int itemId) override;
  void UpdateTransformColumn(int itemId, int state) override;
  void UpdateBookMarkTree(int row) override;
  void UpdateMrkEntItem(TREEID id, int row, ULONG data, LPCSTR text0, LPCSTR text1, LPCSTR text2, LPCSTR text3,
                        LPCSTR text4, int markupPicture) override;
  int SortMrkEntTree(int column) override;
  void ResetMrkEntTreeSortingStatus() override;
  int GetTreeItemTextFont(TREEID id, int row, int column, int& charSet, LONG& weight) override;
  void SetTreeItemStatus(TREEID id, int row, int status, int withDependents) override;
  int SaveTabPositions(TREEID id) override;
  int RestoreTabPositions(TREEID preferred) override;
  void SetMrkEntTreeAttribFilterStatus(int column, bool filtered) override;
  const CRowData* GetBmRowData(int index) const override;

  // Selects or deselects a row of a tab's grid.
  void HightLightItem(TREEID id, int row, bool select);
  // Whether any ancestor of the row is selected.
  bool IsItemParentSelected(TREEID id, int row);
  HBITMAP GetRowPicture(int index) const;

 protected:
  virtual CSftTree* GetTreeCtrl(int id) = 0;
  virtual CTreeDlg* GetTreeDlg(int id) = 0;
  virtual CWnd* GetParentWnd() = 0;

  // Maps 6 to 5 and 8 to 7; tells whether the lower grid of a compound grid is meant.
  static TREEID AdjustTabId(TREEID id, bool* lower);
  // The grid an ECAD-capable operation works on: the lower or upper grid of a
  // compound grid, or the grid itself.
  CSftTree* GetEcadTarget(TREEID id, bool* compound = nullptr);
  // Grows the item-id caches to hold entries up to the TREEID (5 and 7 also
  // cover their lower grids).
  void GrowItemIdCaches(TREEID id);
  void MarkStale(int id);
  void DeleteRowData();  // bookmark row data and model row records
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  void SetCheckCell(int row, int column, int kind, int style);
  void SetModelColumn(int itemId, int column, int state, int style);
  // Ticks or empties column 0 of the caret row, then notifies the host.
  void ToggleCaretRow(CSftTree* grid);

  CStringList* m_pPrevList;
  CStringList* m_pCurList;
  int m_nSelCount = 0;
  TREEMODE m_mode;
  int m_nViewIndex = 0;
  int m_bRestoreSelection = 0;
  HBITMAP m_rowPictures[NYXTREE_ROW_PICTURES] = {};
  CPtrList m_bookmarkRowData;  // CRowData*, null allowed
  CPtrList m_modelRowRecords;  // CRowData*
  struct ItemIdCache {
    std::map<int, int> rows;
    int stale = 1;
  };
  std::vector<ItemIdCache> m_itemIdCaches;
  int m_nBookmark = 0;
  int m_bDeferRecalc = 0;
};

// The classic container: a full bar with one page of all tabs, and a side tab
// shown in its place when the panel is collapsed.
class AFX_EXT_CLASS CNyxTree : public CBaseTree {
 public:
  explicit CNyxTree(TREEMODE mode);
  ~CNyxTree() override;

  int AddTab(TREEID id) override;
  void CreateTree(CFrameWnd* pFrame) override;
  void ChangeTreeView(TREEID id, int show) override;
  void Customize() override;
  void DeleteTree() override;
  void EnableMouseKeyboardButtonInput(int enable) override;
  void HideTab(TREEID id) override;
  void RemoveTab(TREEID id) override;
  bool IsDialogBarVisible() override;
  bool IsTreeCreated() override;
  bool IsTabAdded(TREEID id) override;
  bool IsTabVisible(TREEID id) override;
  bool IsTreeDestroyed() override;
  int GetCurrentTab() override;
  int GetNumItems() override;
  using CBaseTree::GetNumItems;
  void RecalSize(bool move) override;
  void ReDrawWindow(TREEID id) override;
  void RunDeferredUpdate() override;
  void SetTabSelected(int index) override;
  void ShowDialogBar(bool show) override;
  void ShowTab(TREEID id) override;
  int TreeStatus() override;

  void ChangeView() override;
  void ClearTreeState(int column, TREEID id) override;
  void Execute2DItem(TREEID id) override;
  void TurnOnOffItem(TREEID id) override;
  void RefreshList(int mode, TREEID id) override;
  void HightLightItem(int row, bool select) override;
  using CBaseTree::HightLightItem;
  int GetIndex_fromItemID(int itemId, TREEID id) override;

  // Shows the side tab in place of the full bar, or the full bar (on the tab
  // index) in place of the side tab.
  void SwitchDlgBars(int index);
  int GetParentIndex(int row);
  TREEID GetCurTabId();
  CNyxDialog* GetFullBar() const { return m_pFullBar; }
  CSideTab* GetSideTab() const { return m_pSideTab; }

 protected:
  CSftTree* GetTreeCtrl(int id) override;
  CTreeDlg* GetTreeDlg(int id) override;
  CWnd* GetParentWnd() override;
  TREEID Resolve(TREEID id);
  void DestroyBars();

  CNyxDialog* m_pFullBar = nullptr;
  CSideTab* m_pSideTab = nullptr;
  CFrameWnd* m_pParentFrame = nullptr;
};

// The docking container: one docking pane per tab, positions kept in the
// profile section [TreeTabPositions].
class AFX_EXT_CLASS CBcgNyxTree2 : public CBaseTree {
 public:
  explicit CBcgNyxTree2(TREEMODE mode);
  ~CBcgNyxTree2() override;

  int AddTab(TREEID id) override;
  void CreateTree(CFrameWnd* pFrame) override;
  void ChangeTreeView(TREEID id, int show) override;
  void Customize() override;
  void DeleteTree() override;
  void EnableMouseKeyboardButtonInput(int enable) override;
  void HideTab(TREEID id) override;
  void RemoveTab(TREEID id) override;
  bool IsDialogBarVisible() override;
  bool IsTreeCreated() override;
  bool IsTabAdded(TREEID id) override;
  bool IsTabVisible(TREEID id) override;
  bool IsTreeDestroyed() override;
  int GetCurrentTab() override;
  int GetNumItems() override;
  using CBaseTree::GetNumItems;
  void RecalSize(bool move) override;
  void ReDrawWindow(TREEID id) override;
  void RunDeferredUpdate() override;
  void SetTabSelected(int id) override;
  void ShowDialogBar(bool show) override;
  void ShowTab(TREEID id) override;
  int TreeStatus() override;
  int SaveTabPositions(TREEID id) override;
  int RestoreTabPositions(TREEID preferred) override;

  CBcgNyxDialog2* GetPane(int id) const { return id >= 0 && id < 9 ? m_panes[id] : nullptr; }

 protected:
  CSftTree* GetTreeCtrl(int id) override;
  CTreeDlg* GetTreeDlg(int id) override;
  CWnd* GetParentWnd() override;

  int getBarCount();
  CBcgNyxDialog2* getFirstBar();
  CBcgNyxDialog2* findBarInPos(int alignment);
  CBcgNyxDialog2* FindTabAtPosition(int alignment);
  int GetActiveTabID(CBcgNyxDialog2* pane);
  int SetActiveTabByID(CBcgNyxDialog2* pane, int id);
  CRect GetTreeDimensions(CBcgNyxDialog2* pane);
  void DockTabToPosition(CBcgNyxDialog2* pane, int alignment);
  int UnDockBar(CBcgNyxDialog2* pane);
  // Where a pane is: -1 floating, else the alignment of its tab group or its own.
  int PanePosition(CBcgNyxDialog2* pane);

  CBcgNyxDialog2* m_panes[9] = {};
  CFrameWnd* m_pParentFrame = nullptr;
  bool m_bCreated = false;
};
