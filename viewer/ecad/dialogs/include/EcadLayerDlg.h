// The ECAD layer window of a view: its layer-set row (the document's sets,
// the user-defined set and the page's own sets), loading a set into the
// layer model, Apply to the view, adding and deleting the page's sets, and
// the small dialog that asks a new set's name.
#pragma once

#include <PanToolDialog.h>
#include <afxwin.h>
#include <ctlbase/panrecords.h>

#include <memory>
#include <string>
#include <vector>

class CEcadLogic;
class CEcadLayerList;
class C2DLayersetMngr;

#define WM_NYX_ECADLAYERDLG_CLOSED 2093

enum : UINT { IDD_ECADLAYER = 1507, IDD_ADDLAYERSET = 1556 };

class CAddLayersetDlg : public CDialog {
 public:
  explicit CAddLayersetDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnOkButton();
  afx_msg void OnCancelButton();
  DECLARE_MESSAGE_MAP()
};

class CEcadLayerDlg : public CPanToolDialog {
 public:
  // Combo entries: a document set or the user-defined set not stored for
  // the page (1), a set stored in the view's layer-set manager (2).
  enum { kDocumentSet = 1, kStoredSet = 2 };

  CEcadLayerDlg(CWnd* parent, IPanConvertView* view);
  ~CEcadLayerDlg() override;

  BOOL CreateTool(CWnd* parent) override;
  void OnOK() override { OnApply(); }
  void OnCancel() override { DestroyWindow(); }

  void OnApply();
  void OnAddLayerset();
  void OnDeleteLayerset();
  void OnLayersetSelChange();

  CComboBox& GetCombo() { return m_combo; }
  CEcadLayerList* GetModel() const { return m_pModel.get(); }
  bool IsChanged() const { return m_bChanged; }
  bool IsStoreByName() const { return m_bStoreByName; }
  static std::string UserDefinedName();

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnSelChange();

 private:
  int Page() const;
  void FillLayersetCombo(bool withUserDefined);
  void LoadSelectedLayerset();
  void SwitchToUserDefined(bool clear);
  void UpdateDeleteButton();
  bool IsNewLayersetNameValid(int page, const std::string& name) const;
  std::string SelectedText() const;
  int FindEntry(const std::string& name) const;
  std::vector<PAN_LAYER> ModelRecords() const;

  CComboBox m_combo;
  CEcadLogic* m_pAccess = nullptr;
  C2DLayersetMngr* m_pSets = nullptr;
  std::unique_ptr<CEcadLayerList> m_pModel;
  bool m_bChanged = false;
  bool m_bStoreByName = false;
  int m_nFlip = 0;
  double m_range[4] = {0, 0, 0, 0};
  DECLARE_MESSAGE_MAP()
};
