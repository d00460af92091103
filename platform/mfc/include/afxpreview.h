// Print preview of the framework: the preview view, its device context and
// what a frame gives up while it previews.
#pragma once

// Print preview ---------------------------------------------------------------------------

#include "afxdlgs.h"
#include "afxext.h"
#include "afxwin.h"

#include <vector>

// Commands of the preview toolbar.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306
// The framework's own preview toolbar (a dialog bar template).
#define AFX_IDD_PREVIEW_TOOLBAR 30722
#define AFX_IDP_COMMAND_FAILURE 0xF180

// What a frame gives up while it shows a preview, and gets back after it.
struct CPrintPreviewState {
  UINT nIDMainPane = AFX_IDW_PANE_FIRST;
  HMENU hMenu = nullptr;
  DWORD dwStates = 0;
  CView* pViewActiveOld = nullptr;
  void (*lpfnCloseProc)(CFrameWnd* pFrameWnd) = nullptr;
  HACCEL hAccelTable = nullptr;
  std::vector<HWND> hiddenBars;  // control bars hidden for the preview
};

// A device context that draws a printer's page onto a picture at a scale:
// the printer is the attribute DC (m_hAttribDC), and m_hDC answers the
// printer's capabilities while its output lands scaled on the page picture.
class AFX_EXT_CLASS CPreviewDC : public CDC {
  DECLARE_DYNAMIC(CPreviewDC)
 public:
  CPreviewDC();
  ~CPreviewDC() override;
  CPreviewDC(const CPreviewDC&) = delete;
  CPreviewDC& operator=(const CPreviewDC&) = delete;
  // The printer previewed (not owned).
  void SetAttribDC(HDC hDC);
  // Screen pixels per printer pixel, per axis.
  void SetScale(double sx, double sy);
  // The whole paper in printer pixels (the printable area is within it).
  CSize GetPaperSize() const;
  CPoint GetPrintableOffset() const;
  // A fresh white picture of the paper at the scale; m_hDC then draws on
  // it. FALSE without a printer.
  BOOL BeginPage();
  // Lets go of the page's picture so that it can be shown; the DC keeps
  // answering for the printer.
  void EndPage();
  // The picture of the last page begun (owned by this DC), and its size.
  HBITMAP GetPageBitmap() const { return m_hPage; }
  CSize GetPageSize() const { return m_sizePage; }
  // A printer point (device units) on the page picture.
  CPoint PrinterToPage(CPoint pt) const;

  double m_scaleX = 1, m_scaleY = 1;

 private:
  void Release();
  HBITMAP m_hPage = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  CSize m_sizePage;
};

// The view that replaces a frame's view while it previews the printed
// pages: it asks the print view to print each shown page into a preview DC
// and shows the pages on a grey ground, one or two at a time, fitted to the
// window or zoomed in.
class AFX_EXT_CLASS CPreviewView : public CView {
  DECLARE_DYNCREATE(CPreviewView)
 public:
  enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };
  CPreviewView();
  ~CPreviewView() override;

  // Starts the print job of the view in preview mode; FALSE when the view
  // declines (OnPreparePrinting) or no printer exists.
  virtual BOOL SetPrintView(CView* pPrintView);
  // Ends the preview: the print view's OnEndPrintPreview puts its frame
  // back and destroys this view.
  virtual void OnPreviewClose();
  // Shows the page numbers in the frame's message bar.
  virtual void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed);
  void SetZoomState(UINT nNewState);
  void SetCurrentPage(UINT nPage, BOOL bClearRatios = TRUE);
  // The rectangle of the i-th shown page in client coordinates, and the
  // screen pixels per printer pixel it is drawn at.
  CRect GetPageRect(int i) const;
  double GetScale() const { return m_scale; }
  CView* GetPrintView() const { return m_pPrintView; }
  UINT GetCurrentPage() const { return m_nCurrentPage; }

  void OnDraw(CDC* pDC) override;

  afx_msg void OnPreviewPrint();
  afx_msg void OnPreviewCloseCmd();
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnNumPageChange();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

  CPrintPreviewState* m_pPreviewState = nullptr;  // owned once the preview runs
  CDialogBar* m_pToolBar = nullptr;               // auto-deleting
  CView* m_pOrigView = nullptr;
  CView* m_pPrintView = nullptr;
  CPreviewDC* m_pPreviewDC = nullptr;
  CPrintInfo* m_pPreviewInfo = nullptr;
  CPrintDialog* m_pPrintDialog = nullptr;  // the job's printer
  UINT m_nZoomState = ZOOM_OUT;
  UINT m_nZoomOutPages = 1;  // pages shown when zoomed out
  UINT m_nPages = 1;         // pages shown now
  UINT m_nMaxPages = 2;      // most pages shown at once
  UINT m_nCurrentPage = 1;
  CPoint m_ptScroll;         // scroll position when zoomed in

 protected:
  // What the preview prints through: the print view's printing operations,
  // unless a derived preview prints for an object that is no view.
  virtual bool HasPrintTarget() const { return m_pPrintView != nullptr; }
  virtual BOOL TargetPreparePrinting(CPrintInfo* pInfo) { return m_pPrintView->OnPreparePrinting(pInfo); }
  virtual void TargetBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { m_pPrintView->OnBeginPrinting(pDC, pInfo); }
  virtual void TargetPrepareDC(CDC* pDC, CPrintInfo* pInfo) { m_pPrintView->OnPrepareDC(pDC, pInfo); }
  virtual void TargetPrint(CDC* pDC, CPrintInfo* pInfo) { m_pPrintView->OnPrint(pDC, pInfo); }
  // Ends the preview; false when there is no target to end it.
  virtual bool TargetEndPreview(CDC* pDC, CPrintInfo* pInfo, POINT point);
  // The preview job once the target is known: the print information, the
  // target's preparation, the printer and the page layout.
  BOOL BeginPreviewJob();
  // Prepares the print view for a page; FALSE when the job has no such
  // page, which also fixes the job's last page.
  BOOL PreparePage(UINT nPage);
  // The pages that exist from m_nCurrentPage on, up to m_nPages.
  UINT CountShownPages();
  void ComputeLayout();
  void ScrollBy(int dx, int dy);
  double m_scale = 1;  // screen pixels per inch of paper divided by printer pixels per inch
  CSize m_sizePaper;   // the printer's paper the layout was made for
  CSize m_sizePage;    // shown paper in screen pixels
  CSize m_sizeTotal;   // the scrolled area when zoomed in
  BOOL m_bEnding = FALSE;

  DECLARE_MESSAGE_MAP()
};
