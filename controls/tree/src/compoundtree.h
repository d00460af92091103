// The compound grid of the components and nets tabs: an upper grid (itself)
// with a lower association grid, each under a caption, and a column list per
// grid with every column's data type and sort direction.
#pragma once

#include <sfttree.h>

#include <nyxtree.h>

#include <vector>

class CTreeDlg;

// The column records of a grid; the titles point into the grid.
inline std::vector<tagColumnEx> ColumnsOf(const CSftTree* grid) {
  std::vector<tagColumnEx> cols(grid->GetColumns());
  grid->GetColumns(cols.data());
  return cols;
}

// One column of a grid as the compound grid and the column dialog keep it.
struct CColumnInfo {
  CColumnInfo() = default;
  int m_nColumn = 0;
  int m_nWidth = 0;
  CString m_strTitle = "Unknown";
  int m_bHidden = 0;
  int m_nDataType = 0;  // 0 text, 1 integer, 2 real
  int m_bAscending = 1;
};

// A label that draws its text without a background.
class CTranspStatic : public CStatic {
 public:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CCompoundSftTree : public CSftTree {
  DECLARE_DYNAMIC(CCompoundSftTree)
 public:
  CCompoundSftTree(TREEID id, CTreeDlg* pPage);
  ~CCompoundSftTree() override;

  void SetPaneFlag(int flag) { m_nPaneFlag = flag; }
  int GetPaneFlag() const { return m_nPaneFlag; }
  TREEID GetTreeId() const { return (TREEID)m_nTreeId; }
  CSftTree* GetLowerTree() const { return m_pLower; }
  void SetLowerActive(int flag) { m_bLowerActive = flag; }
  int GetLowerActive() const { return m_bLowerActive; }
  CTranspStatic& GetUpperCaption() { return m_upperCaption; }
  CTranspStatic& GetLowerCaption() { return m_lowerCaption; }

  int GetColumnsActive(tagColumnEx* columns);
  BOOL SetColumnsActive(int count, const tagColumnEx* columns);
  int GetHeaderButtonOf(int lower);
  BOOL SortDependentsOf(int column, SFTTREE_SORTPROC compare, int lower);
  int FindRowByName(LPCSTR name, int lower);
  void ResetContentOf(int lower);
  int SetSelOf(int row, BOOL select, int lower);
  int GetSelCountOf(int lower);
  void SetCtlColorsOf(const tagTreeColors* colors, int lower);
  void GetCtlColorsOf(tagTreeColors* colors, int lower);

  int GetColumnInfoCount(int lower);
  int GetColumnDataType(int column, int lower);
  int GetColumnAscending(int column, int lower);
  void SetColumnDataType(int column, int type, int lower);
  void ToggleColumnAscending(int column, int lower);
  int GetColumnWidth(int column);
  void RebuildUpperColumnInfo();
  void RebuildLowerColumnInfo();
  void SetCaptionFont(CFont* pFont);
  void ShowGrids(int show);

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  CSftTree* Grid(int lower);
  CArray<CColumnInfo, const CColumnInfo&>& List(int lower) { return lower && m_pLower ? m_lowerColumns : m_upperColumns; }
  CRect Area();
  static void Rebuild(CSftTree* grid, CArray<CColumnInfo, const CColumnInfo&>& list);

  int m_nPaneFlag = 0;
  int m_nTreeId;
  CTreeDlg* m_pPage;
  CSftTree* m_pLower = nullptr;
  int m_bLowerActive = 0;
  CArray<CColumnInfo, const CColumnInfo&> m_upperColumns;
  CArray<CColumnInfo, const CColumnInfo&> m_lowerColumns;
  CTranspStatic m_upperCaption;
  CTranspStatic m_lowerCaption;
};
