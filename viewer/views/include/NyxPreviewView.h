// The print preview of the document views: the preview view that stands in
// a document's frame while it previews, and what a print view may give up
// when the preview zooms.
#pragma once

#include <bcgppreview.h>

// Dialog template of the preview toolbar.
constexpr UINT kNyxPreviewToolBar = 173;

// A print view that keeps a picture of its printed page may let it go;
// the preview asks before it zooms and on clicks.
class INyxPrintImageCache {
 public:
  virtual ~INyxPrintImageCache() = default;
  virtual void ReleasePrintImage() = 0;
};

// A print view whose pages hold pictures made for the print info's page
// size; the preview drops them before it zooms.
class INyxPrintInfoCache {
 public:
  virtual ~INyxPrintInfoCache() = default;
  virtual void ReleasePrintMasks(CPrintInfo* info) = 0;
};

class CNyxPreviewView : public CBCGPPrintPreviewView {
  DECLARE_DYNCREATE(CNyxPreviewView)
 public:
  // Registers the toolbar's template once (under another id for a view
  // whose preview names its own).
  static void RegisterToolBar(UINT id = kNyxPreviewToolBar);

  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnNyxPreviewPrint();
  afx_msg void OnNyxPreviewClose();
  afx_msg void OnNyxZoomIn();
  afx_msg void OnNyxZoomOut();
  afx_msg void OnUpdateNumPage(CCmdUI* pCmdUI);

 protected:
  void ReleaseCachedImage();

  DECLARE_MESSAGE_MAP()
};
