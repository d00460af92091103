// The PMI visibility dialog: per PMI type whether its annotations are listed
// in the model tree and whether they are shown (shown, hidden or as the
// model defines), kept in the profile and handed to the model tree.
#pragma once

#include <afxwin.h>
#include <viewcore/panview.h>

#include <map>

class CMCCListCtrl;
class C3DModelTree;

#define IDD_3DPMIVISIBILITY 1132
#define IDC_3DPMI_LIST 5507
#define IDC_3DPMI_TREE_ALL 5295
#define IDC_3DPMI_TREE_NONE 5296
#define IDC_3DPMI_VIEW_ALL 5297
#define IDC_3DPMI_VIEW_NONE 5298
#define IDC_3DPMI_VIEW_DEFAULT 5270

class C3DPMIVisibDlg : public CDialog {
 public:
  // View states of the view column.
  enum { kHidden = 0, kShown = 1, kAsModel = 2 };
  explicit C3DPMIVisibDlg(IPanConvertView* view, CWnd* parent = nullptr);
  ~C3DPMIVisibDlg() override;

  // PMI type index (0-16) to the model tree's kind code (1-16) and back; 0
  // for an index or code without a counterpart.
  static int TypeIndexToKindCode(int index);
  static int KindCodeToTypeIndex(int code);
  // Runs the dialog for a view and, when the user accepts it, rebuilds the
  // view's model tree with the chosen listed types and view states. Returns
  // whether it was accepted.
  static BOOL RunForView(IPanConvertView* view, CWnd* parent, C3DModelTree* tree);

  // The listed flags and view states by kind code.
  void GetTypeFlags(std::map<int, bool>& flags) const;
  void GetTypeStates(std::map<int, int>& states) const;
  BOOL IsChanged() const { return m_bChanged; }
  CMCCListCtrl& GetList() { return *m_pList; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnTreeAll();
  afx_msg void OnTreeNone();
  afx_msg void OnViewAll();
  afx_msg void OnViewNone();
  afx_msg void OnViewDefault();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadSettings();
  CMCCListCtrl* m_pList;
  IPanConvertView* m_pView;
  std::map<int, BYTE> m_treeMap;
  std::map<int, int> m_viewMap;
  std::map<int, BYTE> m_treeOpened;
  std::map<int, int> m_viewOpened;
  BYTE m_bChanged = 0;
};

// The settings without the dialog, keyed by kind code: the listed flags of
// codes 1-5 and 7-16, the view states of codes 1-5, 7-12 and 16.
void LoadPmiVisibilitySettings(std::map<int, bool>& flags, std::map<int, int>& states);
