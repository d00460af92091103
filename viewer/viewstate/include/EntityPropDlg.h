// The modeless entity properties window of an ECAD view: the chosen entity
// and its related entities grouped by type in a tree, the attributes of the
// entity picked in the tree, and back, forward and expand through the
// entities shown. It posts its close message (2097) to the view when its
// window goes.
#pragma once

#include <PanToolDialog.h>
#include <afxcmn.h>
#include <viewcore/vecentity.h>

#include <deque>
#include <functional>
#include <map>

#define WM_NYX_ENTITYPROPS_CLOSED 2097

class CEntityAccess;

enum : UINT {
  IDD_ENTITYPROPS = 1509,
  IDC_ENTITYPROP_BACK = 1002,
  IDC_ENTITYPROP_FORWARD = 1003,
  IDC_ENTITYPROP_EXPAND = 1005,
  IDC_ENTITYPROP_TREE = 6052,
  IDC_ENTITYPROP_TEXT = 6053,
};

class CEntityPropDlg : public CPanToolDialog {
 public:
  // The view's ECAD selection as it stands when asked.
  using SelectionSource = std::function<CVecEntityList()>;
  CEntityPropDlg(IPanConvertView* view, CEntityAccess* access = nullptr, SelectionSource selection = nullptr);
  ~CEntityPropDlg() override;

  // The entity and its related entities in the tree; false without an
  // entity or entity access.
  bool ShowEntity(const IVecEntityPtr& entity);
  // The entity's type and displayable attributes in the text.
  bool ShowProperties(const IVecEntityPtr& entity);
  // A selection of exactly one entity is shown and added to the history.
  void ShowSelection();

  CTreeCtrl& GetTree() { return m_tree; }
  CString GetText() const;
  const std::deque<IVecEntityPtr>& GetBackHistory() const { return m_back; }
  const std::deque<IVecEntityPtr>& GetForwardHistory() const { return m_forward; }
  // The entity a tree item shows, empty for the group items.
  IVecEntityPtr GetItemEntity(HTREEITEM item) const;
  CString GetToolTipText(UINT button) const;

 protected:
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  afx_msg void OnBack();
  afx_msg void OnForward();
  afx_msg void OnExpand();
  afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnTreeDblClk(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  CVecEntityList Selection() const { return m_selection ? m_selection() : CVecEntityList(); }
  void EnableButton(UINT id, bool on);
  void ExpandAll(HTREEITEM item);

  CEntityAccess* m_pAccess;
  SelectionSource m_selection;
  CTreeCtrl m_tree;
  CToolTipCtrl m_tips;
  std::map<HTREEITEM, IVecEntityPtr> m_items;
  std::deque<IVecEntityPtr> m_back;
  std::deque<IVecEntityPtr> m_forward;
};
