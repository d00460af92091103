// The page of a tree panel: a child dialog that owns the grids of the panel's
// tabs, their pictures and fonts, and turns what the user does in the grids
// into calls of its tree container.
#pragma once

#include <afxcmn.h>
#include <sfttree.h>

#include <nyxtree.h>

#include "treeresources.h"

class CCompoundSftTree;

class CTreeDlg : public CDialog {
 public:
  enum { IDD = IDD_TREE_PAGE };

  CTreeDlg();
  explicit CTreeDlg(INyxTree* pTree);
  ~CTreeDlg() override;

  void SetTree(INyxTree* pTree) { m_pTree = pTree; }
  INyxTree* GetTree() const { return m_pTree; }
  // 0 for a multi-tab page; the one TREEID of a single-tab page.
  void SetSingleTab(TREEID id) { m_nSingleTab = id; }
  TREEID GetSingleTab() const { return (TREEID)m_nSingleTab; }

  BOOL CreateTreeCtrl(TREEID id);
  CSftTree* GetTreeCtrl(TREEID id);
  // Forgets a grid without destroying it (the compound grid takes its lower grid).
  void DetachTreeCtrl(TREEID id) { m_gridMap.RemoveKey(id); }
  CSftTree* GetCurrentGrid() const { return m_pCurrentGrid; }
  int GetTabIndex(TREEID id);
  TREEID GetTabTreeId(int index);
  void SetTabIndex(TREEID id, int index) { m_tabMap.SetAt(id, index); }
  int GetTabCount() const { return (int)m_tabMap.GetCount(); }
  CTabCtrl& GetTabStrip() { return m_tabStrip; }
  CImageList& GetTabImages() { return m_tabImages; }
  void ShowTab(int index, int show);
  void RemoveTab(int index);
  void EnableInput(int enable);
  void Customize();

  // Cell pictures of a grid (null: the models grid). Kind 0 empty box,
  // 1 ticked box, 2 greyed box; state 0-4 the compare-state pictures.
  int SetCompareStatePicture(int row, int column, BOOL deleteOld, int state, WORD style, CSftTree* grid = nullptr);
  int SetCheckPicture(int row, int column, BOOL deleteOld, int kind, WORD style, CSftTree* grid = nullptr);
  HBITMAP GetCheckedPicture() const { return m_hChecked; }
  HBITMAP GetUncheckedPicture() const { return m_hUnchecked; }
  HBITMAP GetGreyedPicture() const { return m_hGreyed; }
  HBITMAP GetComparePicture(int state) const { return state >= 0 && state < 5 ? m_hCompare[state] : nullptr; }
  CFont* GetHeaderFont() const { return m_pHeaderFont; }

  void SetItemTextFont(TREEID id, int row, int column, int charSet, LONG weight);
  BOOL GetItemTextFont(TREEID id, int row, int column, int& charSet, LONG& weight);
  void SetItemStatus(TREEID id, int row, int status, int withDependents);
  BOOL SortMarkups(int column, BOOL ascending);
  BOOL ResortMarkups(int column);
  HBITMAP GetHeaderPicture(int column);
  void ResetMarkupSort();
  void SetMarkupFilter(int column, BYTE flag);
  int GetMarkupSortState(int column) const { return column >= 0 && column < 5 ? m_markupSort[column] : -1; }
  BOOL HighlightCompoundSelection(int which);
  void SaveAllEcadColumns();
  void SaveEcadColumns(TREEID id, CSftTree* grid);
  void SetEcadColumns(TREEID id, CSftTree* grid);
  BOOL ReportEcadSelection(TREEID id);
  BOOL SortCompoundColumn(int which);
  CString GetCompareStateText(int row);
  CToolTipCtrl* GetToolTip() const { return m_pToolTip; }
  int GetLastWidth() const { return m_nLastWidth; }

  // The compound grid last right-clicked in a single-tab page (any page).
  static CCompoundSftTree* s_pLastCompound;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // The tab given to container operations from this page.
  TREEID Tab() const { return m_nSingleTab ? (TREEID)m_nSingleTab : TREE_CURRENT; }
  CPoint CursorIn(CSftTree* grid) const;
  void PlaceGrid(CSftTree* grid, int show);
  void HandleGridNotify(int id, int code, CSftTree* grid);
  void ExpandToggle(CSftTree* grid);
  void RebuildSelection(CSftTree* grid);
  void OnModelClick(CSftTree* grid);
  void OnModelSelChange(CSftTree* grid);
  void OnModelRightClick(CSftTree* grid);
  void OnCompareHover(CSftTree* grid);
  void OnMarkupSelChange(CSftTree* grid);
  void OnMarkupClick(CSftTree* grid);
  void OnMarkupActivate(CSftTree* grid);
  void OnMarkupHeaderClick(CSftTree* grid);
  void OnEcadClick(TREEID id);
  BOOL OnCompoundRightClick(int which);
  int MarkupGroupState(CSftTree* grid, int row);
  int SetMarkupGroup(CSftTree* grid, int row, int state);
  void SendMarkup(UINT message, CSftTree* grid, int row, int selState);
  CCompoundSftTree* CurrentCompound() const;

  CTabCtrl m_tabStrip;
  CSftTree* m_pCurrentGrid = nullptr;
  HBITMAP m_hChecked = nullptr, m_hUnchecked = nullptr;
  HBITMAP m_hGreyed = nullptr;
  CFont* m_pHeaderFont = nullptr;
  HBITMAP m_hStateHeaders[3] = {};
  HBITMAP m_hCompare[5] = {};
  CArray<HFONT, HFONT> m_cellFonts;
  CMap<TREEID, TREEID, CSftTree*, CSftTree*> m_gridMap;
  CMap<TREEID, TREEID, int, int> m_tabMap;
  CImageList m_tabImages;
  INyxTree* m_pTree = nullptr;
  HBITMAP m_hItemPictures[3] = {};
  HBITMAP m_hBookmarkPictures[3] = {};
  HBITMAP m_hRowHeaderPicture = nullptr;
  int m_nLastWidth = 0;
  BOOL m_bSelectionRefreshed = FALSE;
  BOOL m_bClickRefreshed = FALSE;
  int m_nToggleState = 0;
  int m_markupSort[5] = {-1, -1, -1, -1, -1};
  int m_markupFilter[5] = {};
  HBITMAP m_hMarkupHeaders[5] = {};
  COLORREF m_defaultHighlight = 0;
  CToolTipCtrl* m_pToolTip = nullptr;
  int m_nToolTipRow = -1, m_nToolTipColumn = -1;
  int m_nSingleTab = 0;
};

// The caption of a tab: its translation, or empty for an identifier that is no tab.
CString TreeTabCaption(TREEID id);

// Window procedure put in front of the markups grid's own: Delete, Ctrl+Z and
// Ctrl+A become notifications; every key still reaches the grid.
LRESULT CALLBACK MarkupGridWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The markups grid's own procedure (the same for every markups grid).
extern WNDPROC g_markupGridProc;
