// Tree panel library: side panels of tabbed tree grids (models, views,
// bookmarks, markups, ECAD components and nets) beside a document view.
//
// A host keeps its panel only as an INyxTree pointer. The panel talks back by
// messages sent (not posted) to the frame window given to CreateTree: the
// WM_NYX_TREE_* messages below with the records below.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

// Tabs. The value is also the docking pane's control id.
enum TREEID : int {
  TREE_MODELS = 1,
  TREE_VIEWS = 2,
  TREE_BOOKMARKS = 3,
  TREE_MARKUPS = 4,
  TREE_COMPONENTS = 5,       // upper grid of the components compound grid
  TREE_COMPONENT_ASSOC = 6,  // its lower (association) grid; never a tab of its own
  TREE_NETS = 7,             // upper grid of the nets compound grid
  TREE_NET_ASSOC = 8,        // its lower grid; never a tab of its own
  TREE_NONE = 9,             // no tab
  TREE_CURRENT = 10,         // the tab shown now (classic container)
  TREE_ALL = 11,             // every tab (SaveTabPositions)
};

// Panel modes, given to the container's constructor.
enum TREEMODE : int {
  TREEMODE_2D = 0,
  TREEMODE_3D = 1,
  TREEMODE_3D_COMPARE = 2,
};

// Compare state of a row of the 3D compare tree.
enum Nyx_ComTreeNodeState : int {
  NYX_COMTREE_UNCHANGED = 0,
  NYX_COMTREE_REMOVED = 1,
  NYX_COMTREE_ADDED = 2,
  NYX_COMTREE_MODIFIED = 3,
  NYX_COMTREE_MOVED = 4,
};

// Messages to the panel's parent window (wParam, lParam as noted).
#define WM_NYX_TREE_CHECK 1031          // 1 row ticked, 0 row emptied, 2 selection changed; TreeRowRef* or 0
#define WM_NYX_TREE_CONTEXT 1032        // context kind 0-8; 0
#define WM_NYX_TREE_VIEW 1033           // view row; 0
#define WM_NYX_TREE_REFRESHMODEL 1034   // 0; 0
#define WM_NYX_TREE_CLEARSTATE 1035     // state column; item id
#define WM_NYX_TREE_EXECUTE 1036        // row; CRowData* of the bookmark row (may be null)
#define WM_NYX_TREE_MARKUPSEL 1037      // 0; MRK_ItemInfo*
#define WM_NYX_TREE_MARKUPOPEN 1038     // 0; MRK_ItemInfo*
#define WM_NYX_TREE_MARKUPDELETE 1039   // 0; 0 (Delete key in the markups tab)
#define WM_NYX_TREE_MARKUPUNDO 1040     // 0; 0 (Ctrl+Z)
#define WM_NYX_TREE_MARKUPCTRLA 1041    // 0; 0 (Ctrl+A)
#define WM_NYX_TREE_ECAD 1042           // 0; ECAD_TreeMsg*

// Sent with WM_NYX_TREE_CHECK; the host reads the first field.
struct TreeRowRef {
  int row;       // caret row
  int selCount;  // selected rows
};
static_assert(sizeof(TreeRowRef) == 8);

// Sent with the markup messages.
struct MRK_ItemInfo {
  int level;
  int row;
  int itemData;
  int selState;  // 0 or 1
};
static_assert(sizeof(MRK_ItemInfo) == 16);

// The ECAD exchange (WM_NYX_TREE_ECAD). The host answers by filling what data
// points to during the call:
//   0 value 0, int* count of components; 1 value 0, int* count of nets;
//   2 value TREEID 5-8, std::vector<EcadColumnDesc>* to fill with the columns;
//   3 value 6 / 4 value 8 / 5 value 0 / 6 value 0, std::vector<std::string>*
//     selection of the components / nets / component associations / net
//     associations grid (last column's texts);
//   7 value TREEID 5-8, std::vector<EcadColumnDesc>* column layout to store.
struct ECAD_TreeMsg {
  int kind;
  int value;
  void* data;
};
static_assert(offsetof(ECAD_TreeMsg, value) == 4 && offsetof(ECAD_TreeMsg, data) == 8);

// A column of a component or net grid.
struct EcadColumnDesc {
  int value = 0;       // the host's value
  int width = 0;       // pixels
  std::string title;
  int hidden = 0;
  int dataType = 0;    // 0 text, 1 integer, 2 real
  int sortFlag = 0;
};

// What a host attaches to a row (bookmark rows, model rows).
class AFX_EXT_CLASS CRowData {
 public:
  CRowData();
  CRowData(const CRowData& other);
  CRowData& operator=(const CRowData& other);
  virtual ~CRowData();

  void SetTarget(CString target);
  CString GetTarget() const;
  void SetRowID(CString rowId);
  CString GetRowID() const;
  void SetItemName(CString name);
  CString GetItemName() const;

 private:
  CString m_strTarget;
  CString m_strRowID;
  CString m_strItemName;
};

// The panel as hosts drive it. Rows are zero-based grid rows; an item id is
// the host's number for a row.
class AFX_EXT_CLASS INyxTree {
 public:
  virtual ~INyxTree() {}
  virtual int AddTab(TREEID id) = 0;
  virtual void AddEcadItem(TREEID id, const std::vector<std::string>& texts, int row, int level, int itemId,
                           int unused) = 0;
  virtual void Add3DComItem(TREEID id, LPCSTR text, int row, int level, int unused, int itemId, int shown,
                            Nyx_ComTreeNodeState state) = 0;
  virtual void AddComPMIItem(TREEID id, LPCSTR text, int row, int level, int unused, int itemId, ULONG pmiType,
                             int shown, Nyx_ComTreeNodeState state) = 0;
  virtual void AddPMIItem(TREEID id, LPCSTR text, int row, int level, int picture, int itemId, ULONG pmiType,
                          int shown, double transparency, bool flagged) = 0;
  virtual void AddItem(TREEID id, LPCSTR text, int row, int level, int picture, int itemId, CRowData* rowData,
                       int shown, double transparency) = 0;
  virtual void AddMrkEntItem(TREEID id, LPCSTR text0, LPCSTR text1, LPCSTR text2, LPCSTR text3, LPCSTR text4,
                             int row, int level, int itemId, int markupPicture) = 0;
  virtual void AddToCurList(int row) = 0;
  virtual void AddView(CString name) = 0;
  virtual void AddtoPreList(int row, int clearFirst) = 0;
  virtual void ChangeView() = 0;
  virtual void ClearTreeState(int column, TREEID id) = 0;
  virtual void CreateTree(CFrameWnd* pFrame) = 0;
  virtual void ChangeTreeView(TREEID id, int show) = 0;
  virtual CString CheckRowName(int rowId) = 0;
  virtual void ClearRowData() = 0;
  virtual void ClearSel(TREEID id) = 0;
  virtual void ClearList(TREEID id) = 0;
  virtual void Customize() = 0;
  virtual void DeleteItem(TREEID id, int row) = 0;
  virtual void DeleteTree() = 0;
  virtual void DeleteView() = 0;
  virtual void EnableMouseKeyboardButtonInput(int enable) = 0;
  virtual void Execute2DItem(TREEID id) = 0;
  virtual int EcadTreeNotif(ULONG message, ECAD_TreeMsg* msg) = 0;
  virtual void HideTab(TREEID id) = 0;
  virtual void RemoveTab(TREEID id) = 0;
  virtual void HightLightItem(int row, bool select) = 0;
  virtual bool IsDialogBarVisible() = 0;
  virtual bool IsTreeCreated() = 0;
  virtual bool IsTabAdded(TREEID id) = 0;
  virtual bool IsTabVisible(TREEID id) = 0;
  virtual bool IsTreeDestroyed() = 0;
  virtual int GetItemIndexFromName(TREEID id, std::string name) = 0;
  virtual ULONG GetTreeHighlightColor(TREEID id) = 0;
  virtual int GetCurrentTab() = 0;
  virtual int GetDependentChildren(TREEID id, int itemId, int kind) = 0;
  virtual int GetNodeState(int row, int column) = 0;
  virtual CStringList* Get_PrevIdList() = 0;
  virtual CStringList* Get_CurIdList() = 0;
  virtual int GetNumItems(TREEID id) = 0;
  virtual int GetNumItems() = 0;
  virtual int GetIndex_fromItemID(int itemId, TREEID id) = 0;
  virtual int GetDependentNum(TREEID id, int row, int kind) = 0;
  virtual CString GetItemLabel(TREEID id, int row) = 0;
  virtual int GetSelectedItem(TREEID id) = 0;
  virtual int GetItem_ID(int row, int treeId) = 0;
  virtual TREEMODE GetTreeMode() = 0;
  virtual int GetViewIndex() = 0;
  virtual int GetBookmark() = 0;
  virtual int GetSel(TREEID id, int row) = 0;
  virtual int GetSels(TREEID id, int* rows) = 0;
  virtual int GetItemIndexFromData(TREEID id, ULONG data) = 0;
  virtual ULONG GetItemDataFromIndex(TREEID id, int row) = 0;
  virtual void ModifiedCheckBox_Bmp(int checked, int row) = 0;
  virtual void MrkItemNotify(ULONG message, MRK_ItemInfo* info) = 0;
  virtual void MakeRowVisible(TREEID id, int row) = 0;
  virtual void RecalSize(bool move) = 0;
  virtual void RButton_OnText() = 0;
  virtual void RButton_OnText2() = 0;
  virtual void RButton_OnText4(int level) = 0;
  virtual void RButton_OnText_TreeComponent1() = 0;
  virtual void RButton_OnText_TreeComponent2() = 0;
  virtual void RefreshList(int mode, TREEID id) = 0;
  virtual void RemovefromPreList(int row, int keep) = 0;
  virtual void RemovefromCurList(int row) = 0;
  virtual void RemoveAllFromPrev() = 0;
  virtual void ReDrawWindow(TREEID id) = 0;
  virtual void RunDeferredUpdate() = 0;
  virtual void SetTabSelected(int tab) = 0;
  virtual void SetText(TREEID id, LPCSTR text, int row) = 0;
  virtual void ShowDialogBar(bool show) = 0;
  virtual void SetItemBitmap(TREEID id, int row, int picture) = 0;
  virtual void StoreItemName(TREEID id, LPCSTR name, int unused, int rowId) = 0;
  virtual void SetBookmark(int bookmark) = 0;
  virtual void SetItemData(TREEID id, int row, ULONG data) = 0;
  virtual void SetSel(TREEID id, int row, int select) = 0;
  virtual void SetTreeItemTextFont(TREEID id, int row, int column, int charSet, LONG weight) = 0;
  virtual int SetRedrawFlag(TREEID id, int redraw) = 0;
  virtual int SetDeferRecalcHorizontalExtent(int defer) = 0;
  virtual void ShowTab(TREEID id) = 0;
  virtual int SetEcadColDataType(TREEID id, int column, unsigned dataType) = 0;
  virtual int SetTreeHighlightColor(TREEID id, ULONG color) = 0;
  virtual int TreeStatus() = 0;
  virtual int TreeExpand(TREEID id, int row, int flag, int allLevels) = 0;
  virtual int TreeCollapse(TREEID id, int row, int flag) = 0;
  virtual void TurnOnOffItem(TREEID id) = 0;
  virtual void UpdateSectionColumn(int itemId, int state) = 0;
  virtual void UpdateShowHideColumn(int itemId, int state) = 0;
  virtual void UpdateTreeModel() = 0;
  virtual void UpdateTranspColumn(double transparency, int itemId) = 0;
  virtual void UpdateTransformColumn(int itemId, int state) = 0;
  virtual void UpdateBookMarkTree(int row) = 0;
  virtual void UpdateMrkEntItem(TREEID id, int row, ULONG data, LPCSTR text0, LPCSTR text1, LPCSTR text2,
                                LPCSTR text3, LPCSTR text4, int markupPicture) = 0;
  virtual int SortMrkEntTree(int column) = 0;
  virtual void ResetMrkEntTreeSortingStatus() = 0;
  virtual int GetTreeItemTextFont(TREEID id, int row, int column, int& charSet, LONG& weight) = 0;
  virtual void SetTreeItemStatus(TREEID id, int row, int status, int withDependents) = 0;
  virtual int SaveTabPositions(TREEID id) = 0;
  virtual int RestoreTabPositions(TREEID preferred) = 0;
  virtual void SetMrkEntTreeAttribFilterStatus(int column, bool filtered) = 0;
  virtual const CRowData* GetBmRowData(int index) const = 0;
};

// Libraries with a module state of their own call this once at the end of
// their start-up so that they find the library's dialogs and pictures.
AFX_EXT_API void InitTreeExtDLL();
