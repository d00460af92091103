// The single-document application inside the viewer control: its template
// (owned by the control, frames made as children of the control window),
// its document with the load routine, its frame and the view that holds the
// engine window.
#pragma once

#include <afxwin.h>

class CSorvanoXCtrl;

#define IDR_MAINFRAME_VIEWX 10025

class CNyxXDocTemplate : public CSingleDocTemplate {
 public:
  CNyxXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view, CSorvanoXCtrl* owner);
  CDocument* OpenDocumentFile(LPCSTR path, BOOL bMakeVisible = TRUE) override;
  CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other) override;
  CSorvanoXCtrl* Owner() const { return m_pOwner; }

 private:
  CSorvanoXCtrl* m_pOwner;
};

class CNyxXDoc : public CDocument {
  DECLARE_DYNCREATE(CNyxXDoc)
 public:
  BOOL OnNewDocument() override { return CDocument::OnNewDocument() ? 1 : 0; }
  BOOL OnOpenDocument(LPCSTR path) override { return LoadFile(path); }
  // Opens the file (an empty path closes the shown one) in the first view's
  // engine window through the owner control; 0 without a view or when the
  // engine cannot open the file.
  BOOL LoadFile(LPCSTR path);
};

// The frame: a child of the control window, knowing its control.
class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CSorvanoXCtrl* m_pOwnerCtrl = nullptr;  // not owned; set before the window exists
};

// The view of the control: the engine window over its client area.
class CNyxXView : public CView {
  DECLARE_DYNCREATE(CNyxXView)
 public:
  HWND EngineWindow() const { return m_hEngine; }
  CSorvanoXCtrl* OwnerControl() const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  HWND m_hEngine = nullptr;
};
