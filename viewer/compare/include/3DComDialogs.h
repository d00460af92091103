// The 3D compare dialogs: the compare-sets dialog, in which the user picks
// the nodes of each model that the compare is restricted to, and the
// node-compare dialog, which lists how the selected node differs between
// the models (attributes or placement).
#pragma once

#include <3DCompareState.h>
#include <afxcmn.h>
#include <afxwin.h>
#include <viewcore/pan3dcompare.h>

#include <memory>
#include <string>
#include <vector>

class IPanCompareView;
class C3DNodeNamer;

enum : UINT {
  IDD_3DCOMSETS = 1148,
  // The node-compare template; 1147 is taken by another tool's template,
  // and stays the dialog's help context.
  IDD_3DNODECOMPARE = 11147,
  kNodeCompareHelpContext = 1147,
  IDC_3DCOMSETS_GROUP = 7652,
  IDC_3DCOMSETS_TREE1 = 5612,
  IDC_3DCOMSETS_TREE2 = 5620,
  IDC_3DCOMSETS_GROUP1 = 5613,
  IDC_3DCOMSETS_ACTIVATE1 = 5614,
  IDC_3DCOMSETS_CLEAR1 = 5615,
  IDC_3DCOMSETS_LIST1 = 5619,
  IDC_3DCOMSETS_GROUP2 = 5450,
  IDC_3DCOMSETS_ACTIVATE2 = 5616,
  IDC_3DCOMSETS_CLEAR2 = 5617,
  IDC_3DCOMSETS_LIST2 = 5618,
  IDB_3DCOMSETS_ACTIVE = 1078,
  IDB_3DCOMSETS_INACTIVE = 1083,
  IDC_NODECOMPARE_ATTRIBS = 5609,
  IDC_NODECOMPARE_TRANSFORM = 5611,
  IDC_NODECOMPARE_CHANGED = 5509,
  IDC_NODECOMPARE_ADDED = 5508,
  IDC_NODECOMPARE_REMOVED = 5507,
  IDC_NODECOMPARE_STATIC_CHANGED = 7651,
  IDC_NODECOMPARE_STATIC_ADDED = 7649,
  IDC_NODECOMPARE_STATIC_REMOVED = 7650,
  WM_NYX_NODECOMPAREDLGCLOSED = 1906,
};

class C3DComTreeCtrl : public CTreeCtrl {
 public:
  uint32_t m_nExtra = 0;
};

class C3DComSetsDlg : public CDialog {
 public:
  C3DComSetsDlg(CWnd* parent, IPanCompareView* owner);
  ~C3DComSetsDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  void FillTrees();
  void AddChildren(C3DComTreeCtrl& tree, CPanTreeInfo* node, HTREEITEM parent);
  void ExpandTree(C3DComTreeCtrl& tree, HTREEITEM item);
  void SetActiveSet(bool first);
  // Adds the node to the active set's list, unless it or a node above it is
  // there; nodes below it leave the list.
  void AddToActiveSet(CPanTreeInfo* node, const std::string& text);
  void RemoveItems(CListBox& list, const std::vector<uint32_t>& ids);
  void ResetTreeSelection();
  void UpdateOkButton();
  void UpdateListExtent(CListBox& list);
  void ClearSet(bool first);

  C3DComTreeCtrl& GetTree(bool first) { return first ? m_tree1 : m_tree2; }
  CListBox& GetList(bool first) { return first ? m_list1 : m_list2; }
  bool IsFirstSetActive() const { return m_bFirstActive; }
  UINT GetButtonImage(bool first) const { return m_nImage[first ? 0 : 1]; }
  // The id lists OK hands to the view: a node's id, or a page's children's.
  std::vector<uint32_t> SetIds(bool first);

 protected:
  afx_msg void OnActivate1() { SetActiveSet(true); }
  afx_msg void OnActivate2() { SetActiveSet(false); }
  afx_msg void OnClear1() { ClearSet(true); }
  afx_msg void OnClear2() { ClearSet(false); }
  afx_msg void OnTree1Changed(NMHDR*, LRESULT* result);
  afx_msg void OnTree2Changed(NMHDR*, LRESULT* result);
  afx_msg int OnVKeyToItem(UINT key, CListBox* list, UINT caret);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  void OnTreeChanged(bool first);

  C3DComTreeCtrl m_tree2;
  C3DComTreeCtrl m_tree1;
  IPanCompareView* m_pOwner;
  std::unique_ptr<C3DNodeNamer> m_pNamer;
  HBITMAP m_hActive = nullptr;
  HBITMAP m_hInactive = nullptr;
  bool m_bReacting = true;
  bool m_bFirstActive = true;
  UINT m_nImage[2] = {0, 0};
  CListBox m_list1;
  CListBox m_list2;
};

class C3DNodeComDlg : public CDialog {
 public:
  C3DNodeComDlg(CWnd* parent, IPanCompareView* owner);

  BOOL OnInitDialog() override;
  void Refresh();
  void UpdateFromSelection();
  void UpdateControls();
  void FillLists();
  int GetViewMode() const { return m_nViewMode; }
  const C3DNodeCompareRecord& GetRecord() const { return m_record; }
  CListCtrl& GetChangedList() { return m_changed; }
  CListCtrl& GetAddedList() { return m_added; }
  CListCtrl& GetRemovedList() { return m_removed; }

 protected:
  afx_msg void OnModeAttributes();
  afx_msg void OnModeTransform();
  afx_msg void OnHelp();
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  std::string AttributeText(uint32_t node, const std::string& name);

  CListCtrl m_changed;
  CListCtrl m_removed;
  CListCtrl m_added;
  int m_nViewMode = 0;
  C3DNodeCompareRecord m_record;
  IPanCompareView* m_pOwner;
};

// The rotation of a transform as angles about x, y and z (radians), applied
// in that order.
CPanPoint ToEulerAnglesXYZ(const CPanTransform& t);
