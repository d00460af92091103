// The bars of the classic container: the full bar that holds the page, and
// the side tab shown in its place when the panel is collapsed.
#pragma once

#include <afxcmn.h>
#include <afxext.h>

#include "treedlg.h"

class CNyxTree;

class CNyxDialog : public CControlBar {
 public:
  CNyxDialog();
  explicit CNyxDialog(CNyxTree* pTree);
  ~CNyxDialog() override;

  void SetTree(CNyxTree* pTree) { m_pTree = pTree; }
  CTreeDlg& GetPage() { return m_page; }
  CSize GetFloatSize() const { return m_sizeFloat; }
  CSize GetHorzSize() const { return m_sizeHorz; }
  CSize GetVertSize() const { return m_sizeVert; }
  UINT GetDockBarId() const { return m_nDockBarID; }
  CRect GetSizingEdge() const { return m_rectSizing; }
  CRect GetCollapseButton() const { return m_rectCollapseBtn; }
  CRect GetFloatButton() const { return m_rectFloatBtn; }
  CRect GetGripper() const { return m_rectGripper; }
  BOOL IsTracking() const { return m_bTracking; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // Paints the caption buttons and the gripper.
  virtual void NcPaintGripper(CDC* pDC);
  virtual BOOL Create(CFrameWnd* pParent, LPCSTR title, DWORD style);

 protected:
  BOOL CreateBarWindow(CFrameWnd* pParent, LPCSTR title, DWORD style);
  bool Floating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
  // Where the buttons and the gripper are, for the bar's current alignment.
  virtual void LayoutNonClient();
  void StartTracking();
  void StopTracking();
  void DrawTracker();

  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  COLORREF m_clrHighlight, m_clrShadow;
  CTreeDlg m_page;
  CRect m_rectSizing;
  CRect m_rectTracker;
  CSize m_sizeFloat{10, 10};
  CSize m_sizeHorz{10, 10};
  CSize m_sizeVert{10, 10};
  CPoint m_ptStartCenter;
  BOOL m_bFrameChanging = FALSE;
  CRect m_rectFloatBtn;
  CRect m_rectCollapseBtn;
  CRect m_rectGripper;
  CNyxTree* m_pTree = nullptr;
  BOOL m_bTracking = FALSE;
  UINT m_nDockBarID = 0;
  CWnd* m_pChild = nullptr;
};

class CMyTabCtrl : public CTabCtrl {
 public:
  void SetTree(CNyxTree* pTree) { m_pTree = pTree; }
  virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
  virtual LRESULT OnNcHitTest(CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
  CNyxTree* m_pTree = nullptr;
};

class CSideTabDlg : public CDialog {
 public:
  enum { IDD = IDD_SIDE_TAB };
  CSideTabDlg();
  void SetTree(CNyxTree* pTree);
  CMyTabCtrl& GetTabStrip() { return m_tabStrip; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override {}
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  CMyTabCtrl m_tabStrip;
  CNyxTree* m_pTree = nullptr;
  CImageList m_images;
};

class CSideTab : public CNyxDialog {
 public:
  CSideTab();
  ~CSideTab() override;
  CSideTabDlg& GetSideDlg() { return m_sideDlg; }
  void NcPaintGripper(CDC* pDC) override;
  BOOL Create(CFrameWnd* pParent, LPCSTR title, DWORD style) override;

 protected:
  void LayoutNonClient() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  CSideTabDlg m_sideDlg;
  CWnd* m_pSideChild = nullptr;
};
