// The viewer control's template, document, frame and view.
#include "SorvanoXDoc.h"

#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <uilang.h>

#include "SorvanoXCtrl.h"

IMPLEMENT_DYNCREATE(CNyxXDoc, CDocument)
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CNyxXView, CView)

CNyxXDocTemplate::CNyxXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view,
                                   CSorvanoXCtrl* owner)
    : CSingleDocTemplate(id, doc, frame, view), m_pOwner(owner) {}

CDocument* CNyxXDocTemplate::OpenDocumentFile(LPCSTR path, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    if (!doc->SaveModified()) return nullptr;
    frame = m_pOwner ? m_pOwner->Frame() : nullptr;
  } else {
    doc = CreateNewDocument();
    if (doc) {
      BOOL autoDelete = doc->m_bAutoDelete;
      doc->m_bAutoDelete = FALSE;
      frame = CreateNewFrame(doc, nullptr);
      doc->m_bAutoDelete = autoDelete;
    }
    if (!doc || !frame) {
      AfxMessageBox(CTranslationUtils::sTranslate("AFX_IDP_FAILED_TO_CREATE_DOC"), MB_OK);
      delete doc;
      return nullptr;
    }
    created = true;
  }
  if (!path) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      if (created) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    BOOL modified = doc->IsModified();
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(path)) {
      if (created) {
        frame->DestroyWindow();
      } else if (!doc->IsModified()) {
        doc->SetModifiedFlag(modified);
      } else {
        SetDefaultTitle(doc);
        doc->OnNewDocument();
      }
      return nullptr;
    }
    doc->SetPathName(path, FALSE);
  }
  if (created && m_pOwner && !m_pOwner->Frame()) m_pOwner->SetFrame(static_cast<CMainFrame*>(frame));
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

CFrameWnd* CNyxXDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  auto* frame = static_cast<CMainFrame*>(m_pFrameClass->CreateObject());
  if (!frame) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  frame->m_pOwnerCtrl = m_pOwner;
  if (!frame->LoadFrame(m_nIDResource, WS_CHILD, m_pOwner, &context)) {
    if (!frame->m_hWnd) delete frame;
    return nullptr;
  }
  return frame;
}

BOOL CNyxXDoc::LoadFile(LPCSTR path) {
  POSITION pos = GetFirstViewPosition();
  auto* view = dynamic_cast<CNyxXView*>(GetNextView(pos));
  if (!view) return 0;
  // A file the engine cannot open fails the open, so that the template
  // reports it.
  CSorvanoXCtrl* ctrl = view->OwnerControl();
  if (ctrl && !ctrl->ApplyFileToEngine(path ? path : "", view->EngineWindow())) return 0;
  return 1;
}

// ---- the view -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxXView, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSorvanoXCtrl* CNyxXView::OwnerControl() const {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  return frame ? frame->m_pOwnerCtrl : nullptr;
}

int CNyxXView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  PAN_CtlRect r{0, 0, cs->cx > 0 ? cs->cx : 1, cs->cy > 0 ? cs->cy : 1};
  m_hEngine = PAN_CreateControl(m_hWnd, 100, &r, nullptr, nullptr);
  return 0;
}

void CNyxXView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_hEngine && cx > 0 && cy > 0) ::MoveWindow(m_hEngine, 0, 0, cx, cy, TRUE);
}

void CNyxXView::OnDestroy() {
  if (CSorvanoXCtrl* ctrl = OwnerControl()) ctrl->EngineWindowGone(m_hEngine);
  if (m_hEngine) ::DestroyWindow(m_hEngine);
  m_hEngine = nullptr;
  CView::OnDestroy();
}
