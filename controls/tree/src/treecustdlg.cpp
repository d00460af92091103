// The column customisation dialog.
#include "treecustdlg.h"

#include <profileutils.h>
#include <uilang.h>

#include <string>
#include <vector>

// Lists a grid's columns with check boxes and writes the ticks back as column widths and hidden
// flags. OnInitDialog runs BuildColumnList and then FillList, so list item i and m_columns[i]
// stand for the same column; OnOK relies on that pairing. The m_nColumn of an entry leads back to
// the grid's own record. OnOK reads those records afresh through ReadColumns, and a compound grid
// is read and written through its active half.
BEGIN_MESSAGE_MAP(CTreeCustDlg, CDialog)
ON_BN_CLICKED(IDC_CUST_SHOW_ALL, &CTreeCustDlg::OnShowAll)
ON_BN_CLICKED(IDC_CUST_HIDE_ALL, &CTreeCustDlg::OnHideAll)
ON_BN_CLICKED(IDC_CUST_SAVE, &CTreeCustDlg::OnSaveSetting)
END_MESSAGE_MAP()

CTreeCustDlg::CTreeCustDlg(CSftTree* pGrid) : CDialog(IDD_TREE_CUSTOMIZE, pGrid), m_pGrid(pGrid) {}

// The flag is stored when the object goes, so it is kept after Cancel as well as after OK.
CTreeCustDlg::~CTreeCustDlg() { CProfileUtils::WriteProfileInt("ECAD", "EDASAVECOLSETTINGS", m_bSave); }

void CTreeCustDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CUST_LIST, m_list);
}

CCompoundSftTree* CTreeCustDlg::Compound() const {
  return m_pGrid && m_pGrid->IsKindOf(RUNTIME_CLASS(CCompoundSftTree)) ? static_cast<CCompoundSftTree*>(m_pGrid)
                                                                         : nullptr;
}

// The column records of the grid, or of the active grid of a compound grid.
int CTreeCustDlg::ReadColumns(std::vector<tagColumnEx>& cols) const {
  CCompoundSftTree* c = Compound();
  if (!c) {
    cols = ColumnsOf(m_pGrid);
    return (int)cols.size();
  }
  // Two calls are needed: with null the compound grid gives only the count, which sizes the buffer
  // that the second call fills.
  cols.resize(c->GetColumnsActive(nullptr));
  return c->GetColumnsActive(cols.data());
}

BOOL CTreeCustDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_TREE_CUSTOMIZE, 0);
  m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  CRect rc;
  m_list.GetClientRect(&rc);
  m_list.InsertColumn(0, "Columns", LVCFMT_LEFT, rc.Width());
  BuildColumnList();
  FillList();
  m_bSave = CProfileUtils::GetProfileIntA("ECAD", "EDASAVECOLSETTINGS", 0);
  CheckDlgButton(IDC_CUST_SAVE, m_bSave ? BST_CHECKED : BST_UNCHECKED);
  return FALSE;
}

BOOL CTreeCustDlg::BuildColumnList() {
  if (!m_pGrid) return FALSE;
  std::vector<tagColumnEx> cols;
  ReadColumns(cols);
  m_columns.RemoveAll();
  int nameAt = 0;
  for (int i = 0; i < (int)cols.size(); ++i) {
    const tagColumnEx& c = cols[i];
    CString title = c.lpszTitle ? c.lpszTitle : "";
    if (title == "DOLVName") nameAt = c.iValue;
    CColumnInfo info;
    info.m_nColumn = i;
    info.m_nWidth = c.width;
    info.m_strTitle = title;
    info.m_bHidden = c.width == 0 && c.wFlags != 0;
    info.m_nDataType = 0;
    info.m_bAscending = 1;
    // Entries are placed by iValue, not by grid position: a record at position 4 with iValue 1
    // becomes entry 1 with m_nColumn 4. Negative values are not listed, and a repeated iValue
    // overwrites the earlier entry.
    if (c.iValue >= 0) m_columns.SetAtGrow(c.iValue, info);
  }
  // Done after the loop, because a removal shifts the later entries down by one and would upset
  // the placing by iValue.
  if (nameAt >= 0 && nameAt < m_columns.GetSize()) m_columns.RemoveAt(nameAt);
  return TRUE;
}

void CTreeCustDlg::FillList() {
  m_list.DeleteAllItems();
  for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
    int item = m_list.InsertItem((int)i, m_columns[i].m_strTitle);
    m_list.SetCheck(item, !m_columns[i].m_bHidden);
  }
}

void CTreeCustDlg::OnShowAll() {
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetCheck(i, TRUE);
}

void CTreeCustDlg::OnHideAll() {
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetCheck(i, FALSE);
  m_list.SetCheck(0, TRUE);
}

void CTreeCustDlg::OnSaveSetting() { m_bSave = IsDlgButtonChecked(IDC_CUST_SAVE) == BST_CHECKED; }

void CTreeCustDlg::OnOK() {
  if (!m_pGrid) return;
  std::vector<tagColumnEx> cols;
  ReadColumns(cols);
  CCompoundSftTree* compound = Compound();
  for (int i = 0; i < m_list.GetItemCount(); ++i) {
    int column = m_columns.GetAt(i).m_nColumn;  // an item beyond the list is an invalid argument
    if (column < 0 || column >= (int)cols.size()) continue;
    if (m_list.GetCheck(i)) {
      int width = compound ? compound->GetColumnWidth(column) : 0;
      // Width 0 stands for hidden, so a ticked column needs another value; 60 is used when no
      // width is known.
      cols[column].width = width ? width : 60;
      cols[column].wFlags &= ~SFTTREE_COLFLAG_HIDDEN;
    } else {
      cols[column].width = 0;
      cols[column].wFlags |= SFTTREE_COLFLAG_HIDDEN;
    }
  }
  if (compound) compound->SetColumnsActive((int)cols.size(), cols.data());
  else m_pGrid->SetColumns((int)cols.size(), cols.data());
  CDialog::EndDialog(IDOK);
}
