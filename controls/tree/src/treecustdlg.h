// The dialog in which the user chooses the shown columns of a grid, and
// whether the ECAD column layout is saved.
#pragma once

#include <afxcmn.h>
#include <sfttree.h>

#include "compoundtree.h"
#include "treeresources.h"

class CTreeCustDlg : public CDialog {
 public:
  enum { IDD = IDD_TREE_CUSTOMIZE };
  explicit CTreeCustDlg(CSftTree* pGrid);
  ~CTreeCustDlg() override;

  CListCtrl& GetList() { return m_list; }
  int GetSaveFlag() const { return m_bSave; }
  // The listed columns, in list order.
  const CArray<CColumnInfo, const CColumnInfo&>& GetColumnList() const { return m_columns; }

  BOOL BuildColumnList();
  void FillList();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnShowAll();
  afx_msg void OnHideAll();
  afx_msg void OnSaveSetting();
  DECLARE_MESSAGE_MAP()

 private:
  CCompoundSftTree* Compound() const;
  int ReadColumns(std::vector<tagColumnEx>& cols) const;

  CListCtrl m_list;
  CSftTree* m_pGrid;
  CArray<CColumnInfo, const CColumnInfo&> m_columns;
  int m_bSave = 0;
};
