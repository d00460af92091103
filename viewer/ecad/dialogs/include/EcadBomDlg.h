// The bill-of-materials dialogs of an ECAD view: the column configuration,
// the scope question (current page or whole design) and the modeless result
// list with its export and selection of the listed parts in the view.
#pragma once

#include <PanToolDialog.h>
#include <afxcmn.h>
#include <ctlbase/panobservers.h>
#include <panlistctrl.h>

#include <memory>
#include <string>
#include <vector>

class CEntityAccess;
class CEcadBom;

#define WM_NYX_ECADBOM_CLOSED 2096

enum : UINT {
  IDD_ECADBOMSCOPE = 1568,
  IDD_ECADBOMCONFIG = 1523,
  IDD_ECADBOM = 1521,
};

// Current page or entire design; the answer is remembered in the profile.
class CEcadBomScopeDlg : public CDialog {
 public:
  explicit CEcadBomScopeDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // 1 when the current page was chosen.
  int m_nCurrentPage = 1;
};

// Which attributes become columns. Modal; the chosen names and the scope
// are read after IDOK.
class CEcadBomConfigDlg : public CDialog, public IProcessObserver {
 public:
  CEcadBomConfigDlg(CWnd* parent, CEntityAccess* access);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool IsCancelled() override;

  const std::vector<std::string>& GetChosenNames() const { return m_names; }
  int GetCurrentPage() const { return m_nCurrentPage; }
  BOOL IsRunning() const { return m_bRunning; }
  CListCtrl& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);

 private:
  void Collect();
  void FillList();
  void UpdateOkButton();

  CButton m_ok;
  CListCtrl m_list;
  CEntityAccess* m_pAccess;
  std::vector<std::string> m_names;
  int m_nCurrentPage = 1;
  BOOL m_bRunning = FALSE;
  BOOL m_bStop = FALSE;
  DECLARE_MESSAGE_MAP()
};

// The rows of the bill of materials for the chosen columns. It fills itself
// once when its window is made; a failed start destroys the window, which
// tells the view to delete the dialog.
class CEcadBomDlg : public CPanToolDialog, public IProcessObserver {
 public:
  CEcadBomDlg(CWnd* parentFrame, IPanConvertView* view, std::vector<std::string> names, int wholeDesign);
  ~CEcadBomDlg() override;

  BOOL CreateTool(CWnd* parent) override;
  bool IsCancelled() override;
  void OnOK() override;
  void OnCancel() override;

  const std::vector<std::string>& GetNames() const { return m_names; }
  int GetWholeDesign() const { return m_nWholeDesign; }
  CPanListCtrl& GetList() { return m_list; }
  const CEcadBom* GetBom() const { return m_pBom.get(); }
  BOOL IsRunning() const { return m_bRunning; }
  // Selects in the view every part the selected rows list.
  void SelectListedParts();

 protected:
  afx_msg void OnExport();
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);
  afx_msg void OnListDoubleClick(NMHDR* header, LRESULT* result);
  afx_msg void OnListKeyDown(NMHDR* header, LRESULT* result);
  afx_msg void OnSelectCommand();

 private:
  bool Fill();

  CPanListCtrl m_list;
  CEntityAccess* m_pAccess = nullptr;
  std::unique_ptr<CEcadBom> m_pBom;
  std::vector<std::string> m_names;
  int m_nWholeDesign;
  int m_nRefDesColumn;
  BOOL m_bRunning = FALSE;
  BOOL m_bStop = FALSE;
  DECLARE_MESSAGE_MAP()
};
