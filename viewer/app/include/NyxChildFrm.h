// The document window (MDI child frame) and its splitter: the bookmark
// preview pane beside the document's view, closing, activation and the tree
// panels' notifications passed on to the active view.
#pragma once

#include <bcgp.h>

#include "NyxPreviewPane.h"

class CNyxView;

// A static splitter of one row and two columns: the preview pane and the
// view. While the preview column is collapsed the splitter shows no bar and
// swallows the mouse, so the pane cannot be dragged open.
class CNyxSplitterWnd : public CSplitterWnd {
  DECLARE_DYNAMIC(CNyxSplitterWnd)
 public:
  CNyxSplitterWnd();
  ~CNyxSplitterWnd() override;

  void RecalcLayout() override;
  void OnInvertTracker(const CRect& rect) override;
  // False only when pane (0, 0) is a preview pane whose column is collapsed.
  virtual BOOL IsSplitterActive();
  // Keep the bar sizes aside and draw no bar (only while the bars show).
  virtual void HideSplitterBars();
  // Give the bar sizes back (only while the bars are hidden).
  virtual void ShowSplitterBars();
  BOOL AreBarsShown() const { return m_bBarsShown; }

 protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  DECLARE_MESSAGE_MAP()

  int m_cxSavedSplitter;
  int m_cxSavedBorderShare;
  int m_cxSavedSplitterGap;
  BOOL m_bBarsShown = FALSE;
};

// The window of every document. The tree panels of its view send their
// notifications here (they are sent, never posted).
class CNyxMDIChildWnd : public CBCGPMDIChildWnd {
  DECLARE_DYNCREATE(CNyxMDIChildWnd)
 public:
  CNyxMDIChildWnd();
  ~CNyxMDIChildWnd() override;

  // Closes the window when nothing keeps it: 1 when it is gone, 0 when it
  // refused (busy application, OLE items, a refused close prompt, a markup
  // or engine window that would not go: those last re-post WM_CLOSE).
  BOOL CloseChild();
  CNyxSplitterWnd& GetSplitter() { return m_wndSplitter; }
  // Not a frame while its view shows the print preview.
  BOOL IsFrameWnd() const override;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) override;
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnPaint();
  // Tree notifications (WM_NYX_TREE_*), passed to the active view.
  afx_msg LRESULT OnTreeContext(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeView(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeCheck(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeClearState(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeRefreshModel(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeExecute(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMarkupDelete(WPARAM w, LPARAM l);
  // A markup-tab row selected or deselected goes to the markup view's
  // control; an activated row opens its entity.
  afx_msg LRESULT OnTreeMarkupSel(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMarkupOpen(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMarkupUndo(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMarkupRedo(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeEcad(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()

  // The active view when it is a main view; null otherwise.
  CNyxView* GetActiveNyxView() const;
  // Runs a command of the active markup view as its menu item would; 1
  // whatever the view is.
  LRESULT RunMarkupViewCommand(UINT id);
  // The view's transient windows go when the child is minimised or loses
  // the activation to another child: its text search, its information
  // pop-ups, the markup view's floating window, its interactive tool and
  // its mouse mode.
  void CloseTransientWindows(CNyxView* view);

  CNyxSplitterWnd m_wndSplitter;
};
