// The main frame of the viewer. So far: creation, closing (ending the
// program or going to the tray), the window placement in the profile and the
// program's own messages that need no documents.
#pragma once

#include <bcgp.h>

class CNyxMainFrame : public CBCGPMDIFrameWnd {
  DECLARE_DYNCREATE(CNyxMainFrame)
 public:
  CNyxMainFrame();
  ~CNyxMainFrame() override;

  // Writes [MainWindow] "Position" from the window's placement.
  void SaveWindowPlacement();
  // The saved placement, with the defaults for what is missing or off screen.
  void LoadWindowPlacement(WINDOWPLACEMENT* out);
  // Reads one number of the saved placement text at *p and moves past it;
  // numbers beyond an int's reach are cut to it.
  static int ParsePlacementNumber(const char** p);
  // Moves and shrinks a window rectangle until it lies on the virtual
  // display (at least one pixel wide and high).
  static void ClampToDisplay(RECT* r);

  // The context menus loaded and translated at creation: 16 (the views')
  // and 278 (the tree panel's); null for another resource.
  HMENU GetContextMenu(UINT resource) const;

  int m_nExitRequested = 0;
  CString m_strStatusText;
  void* m_pPrintPreviewState = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnFileExit();
  afx_msg void OnExitApp();
  afx_msg void OnShowApp();
  afx_msg void OnUpdateFileExit(CCmdUI* pCmdUI);
  afx_msg LRESULT OnOpenDocument(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetConfigPath(WPARAM w, LPARAM l);
  afx_msg LRESULT OnQueueScript(WPARAM w, LPARAM l);
  afx_msg LRESULT OnSetStatusText(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetStatusText(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetCommandLine(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetProperty(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()

  CMenu m_viewContextMenu;
  CMenu m_treeContextMenu;
};
