// The modeless ECAD tool windows a view owns: the entity visibility and
// selectability dialog, the bill of materials and the design verification
// dialog. They post their close message (2094, 2096, 2098) to the view when
// their window goes, and the view deletes them.
#pragma once

#include <EcadBomDlg.h>
#include <EcadLayerDlg.h>
#include <EcadVerifyDlg.h>
#include <PanToolDialog.h>
#include <mcclist.h>

#include <vector>

#include <utility>

class CEntityAccess;

#define WM_NYX_ECADENTITYSV_CLOSED 2094

enum : UINT {
  IDD_ECADENTITYSV = 1569,
};

// Which drawn entity types the view shows and lets the user pick: one row
// per searchable type with a Visibility and a Selection box. Apply sends
// the visibility to the engine and keeps both sets of ticks in the view for
// its current page.
class CEcadEntitySVDlg : public CPanToolDialog {
 public:
  explicit CEcadEntitySVDlg(IPanConvertView* view);
  BOOL CreateTool(CWnd* parent) override;
  void OnApply();
  void OnOK() override;
  void OnCancel() override;
  CMCCListCtrl& GetList() { return m_list; }

 protected:
  afx_msg void OnDestroy();

 private:
  void FillTypeList();
  std::vector<int> Ticks(int column);

  CMCCListCtrl m_list;
  CEntityAccess* m_pAccess;
  std::vector<int> m_visibleSnapshot;
  DECLARE_MESSAGE_MAP()
};

// One attribute the bill of materials offers as a column in its column
// configuration: whether it is chosen, and its name (the record's own copy).
class CEcadBomAttribute {
 public:
  CEcadBomAttribute(CString name, BYTE chosen) : m_bChosen(chosen), m_strName(std::move(name)) {}
  BYTE m_bChosen;
  CString m_strName;
};

