// One docking pane of the docking container: a toolkit docking bar that holds
// a single-tab page.
#pragma once

#include <bcgp.h>

#include "treedlg.h"

// Posted to the main window when the user presses the left button in a pane,
// so that an open popup menu closes.
#define WM_NYX_CLOSEPOPUPMENU 1591

class CBcgNyxDialog2 : public CBCGPDockingControlBar {
 public:
  CBcgNyxDialog2(INyxTree* pTree, TREEID id);
  ~CBcgNyxDialog2() override;

  CTreeDlg& GetPage() { return m_page; }
  TREEID GetTreeId() const { return m_nTreeId; }
  // -1 floating in a mini frame; else the alignment of the pane's tab group,
  // or its own. The flag (cleared first) tells whether the pane is tabbed.
  int GetDockAlignment(BOOL* pTabbed);
  // With 0 undocks the pane; otherwise its frame docks it at the dock bar id.
  void DockAt(int dock, UINT nDockBarID);
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CTreeDlg m_page;
  TREEID m_nTreeId;
};
