// The compare control's single-document template: it makes the frame as a
// child of the control and tells which compare mode the document shows.
#pragma once

#include <afxwin.h>

class CNyxCompareXCtrl;

class CNyxCompareXDocTemplate : public CSingleDocTemplate {
 public:
  CNyxCompareXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view,
                          CNyxCompareXCtrl* owner);
  // A new untitled document (path null) or a file; the control's frame and
  // the single document are reused after the document agrees to go.
  CDocument* OpenDocumentFile(LPCSTR path, BOOL bMakeVisible = TRUE) override;
  CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other) override;
  CNyxCompareXCtrl* Owner() const { return m_pOwner; }

  // 0: 2D (two file windows and a result window); non-zero: 3D. Written
  // only by the view's mode switch.
  BOOL m_b3D = FALSE;

 private:
  CNyxCompareXCtrl* m_pOwner;
};
