// The 3D entity search sheet: the main page (scope, type, PMI, attribute
// conditions, results), the advanced page (location and size) and the
// attribute condition dialog.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include <PanToolDialog.h>
#include <TabSheet3D.h>
#include <panlistctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "Search3D.h"

enum : UINT { IDD_3DSEARCHMAIN = 1157, IDD_3DSEARCHADV = 1158, IDD_3DATTRIBUTE = 1159 };

class C3DMainSearchDlg;
class C3DSearchPropSheetDlg;

class CAttributeDlg : public CDialog {
 public:
  CAttributeDlg(C3DMainSearchDlg* page, int documentUnit);
  BOOL OnInitDialog() override;
  void OnOK() override;
  // A new criterion for the caller to delete; null when none.
  C3DAttributeCriteria* BuildCriterion() const;
  void AttributeChanged(int op);
  void AnyValueChanged();

  C3DLogic::SearchAttribute m_attribute;
  int m_nOperator = 0;
  std::string m_strValue;
  int m_nUnit1 = 0;
  int m_nUnit2 = 0;
  std::string m_strSeparator;
  std::string m_strUnits;
  std::vector<C3DLogic::SearchAttribute> m_attributes;
  int m_nEditMode = 0;
  int m_bAnyValue = 0;
  int m_nKind = 0;
  bool m_bAccepted = false;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnAttributeChange();
  afx_msg void OnAnyValue();
  DECLARE_MESSAGE_MAP()

 private:
  void FillOperators(int op);
  void FillValues();
  C3DMainSearchDlg* m_pPage;
  int m_nDocUnit;
  int m_nAttribute = 0;
  std::vector<std::string> m_suggested;
};

class C3DAdvSearchDlg : public CPropertyPage {
 public:
  C3DAdvSearchDlg(C3DSearchPropSheetDlg* sheet, IPanConvertView* view);
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void UpdateEnables();

  double m_loc1[3] = {0, 0, 0}, m_loc2[3] = {1, 1, 1};
  double m_sizeMin[3] = {0, 0, 0}, m_sizeMax[3] = {1, 1, 1};
  int m_bFits = 1, m_bContains = 1, m_bLocation = 0, m_bSize = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnEnable();
  DECLARE_MESSAGE_MAP()

 private:
  IPanConvertView* m_pView;
};

class C3DMainSearchDlg : public CPropertyPage {
 public:
  C3DMainSearchDlg(C3DSearchPropSheetDlg* sheet, IPanConvertView* view);
  ~C3DMainSearchDlg() override;
  BOOL OnInitDialog() override;
  void UpdateControls();
  std::string CurrentTypeName();
  void AddCondition();
  void EditCondition();
  void DeleteConditions();
  void SuggestValues(const std::string& attribute, std::vector<std::string>& values);
  // Adds this page's conditions to the list (after reading the controls).
  void AddCriteria(C3DSearchCriteriaList& criteria);
  void ShowResults(const CVecEntityList& results);
  void HighlightResults();
  void ExportResults();
  // The dialog a condition command runs (a test answers it).
  virtual INT_PTR RunAttributeDialog(CAttributeDlg& dlg) { return dlg.DoModal(); }

  CPanListCtrl m_grid;
  CPanListCtrl m_results;
  int m_nScope = 0, m_nType = 0, m_nPmi = 0, m_nPmiType = 0, m_bPmiParent = 0;
  std::vector<C3DAttributeCriteria> m_conditions;
  std::vector<boost::any> m_resultRefs;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnSearch();
  afx_msg void OnSelChange();
  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnDelete();
  afx_msg void OnExport();
  afx_msg void OnGridClick(NMHDR* header, LRESULT* result);
  afx_msg void OnResultChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnResultMenu(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void FitConditionColumn();
  CComboBox* TypeCombo();
  CComboBox* PmiTypeCombo();
  C3DSearchPropSheetDlg* m_pSheet;
  IPanConvertView* m_pView;
  std::unique_ptr<C3DLogic> m_pLogic;
  bool m_bHasPmi = false;
};

// Two pages on two tabs: 0 the main conditions and the results, 1 the
// location and size.
class C3DSearchPropSheetDlg : public C3DTabSheet {
 public:
  explicit C3DSearchPropSheetDlg(IPanConvertView* view);
  ~C3DSearchPropSheetDlg() override;
  BOOL CreateTool(CWnd* parent) override;
  // The search: the pages' conditions, then the results on the main page.
  void Search();
  C3DMainSearchDlg& GetMainPage() { return *m_pMain; }
  C3DAdvSearchDlg& GetAdvancedPage() { return *m_pAdvanced; }

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  CPropertyPage* Page(int tab) const override;
  UINT PageTemplate(int tab) const override;

 private:
  std::unique_ptr<C3DMainSearchDlg> m_pMain;
  std::unique_ptr<C3DAdvSearchDlg> m_pAdvanced;
};
