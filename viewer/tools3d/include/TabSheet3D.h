// A tool window of the 3D tools whose pages are chosen on a tab control.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include <PanToolDialog.h>

// The tab control is the template's AFX_IDC_TAB_CONTROL. Each page is made
// on first use and fills the control's display area; a page whose
// OnKillActive refuses keeps its tab.
class C3DTabSheet : public CPanToolDialog {
 public:
  using CPanToolDialog::CPanToolDialog;
  BOOL SetActivePage(int tab);
  int GetActiveIndex() const { return m_nActive; }
  // The tab control; null before the window exists.
  CTabCtrl* GetTabControl();

 protected:
  // The page of a tab (null beyond the last) and its template.
  virtual CPropertyPage* Page(int tab) const = 0;
  virtual UINT PageTemplate(int tab) const = 0;
  // Takes over the tab control and gives it a tab per page, named by the
  // caption of the page's template.
  void InitTabs();
  // Hides the active page and shows tab's; the old page has been left.
  BOOL ShowPage(int tab);
  afx_msg void OnTabChanging(NMHDR* header, LRESULT* result);
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

  int m_nActive = -1;
  CTabCtrl m_tab;
};
