// The compare control's document template.
#include "CompareXDocTemplate.h"

#include <uilang.h>

#include "CompareXMainFrm.h"
#include "NyxCompareXCtrl.h"

// Keeps one document and one frame for the control and uses both again when another file is
// opened. OpenDocumentFile first lets a present document refuse through SaveModified, or else
// makes a document whose frame comes from CreateNewFrame. It then loads the content and runs the
// first update of the views. CreateNewFrame gives the frame its owner before the window exists and
// hands it to the control once it stands.
CNyxCompareXDocTemplate::CNyxCompareXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame,
                                                 CRuntimeClass* view, CNyxCompareXCtrl* owner)
    : CSingleDocTemplate(id, doc, frame, view), m_pOwner(owner) {}

CDocument* CNyxCompareXDocTemplate::OpenDocumentFile(LPCSTR path, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    if (!doc->SaveModified()) return nullptr;
    frame = m_pOwner ? m_pOwner->Frame() : nullptr;
  } else {
    doc = CreateNewDocument();
    if (doc) {
      // With auto-delete off, a failing frame that takes its view along leaves the document alive,
      // so the delete below frees it just once.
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
  if (!frame) return nullptr;
  if (!path) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      // A frame made in this call is destroyed on failure; a reused one stays with the control.
      if (created) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(path)) {
      if (created) frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(path, FALSE);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

CFrameWnd* CNyxCompareXDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  auto* frame = static_cast<CCompareXMainFrm*>(m_pFrameClass->CreateObject());
  if (!frame) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  frame->m_pOwnerCtrl = m_pOwner;
  // A window that was made and failed deletes its frame as it goes.
  bool gone = false;
  frame->m_pGone = &gone;
  const BOOL loaded = frame->LoadFrame(m_nIDResource, WS_CHILD, m_pOwner, &context);
  if (gone) return nullptr;
  // The flag is a local variable, so the frame must forget its address before this call returns.
  frame->m_pGone = nullptr;
  if (!loaded) {
    if (frame->m_hWnd) frame->DestroyWindow();
    else delete frame;
    return nullptr;
  }
  if (m_pOwner && !m_pOwner->Frame()) m_pOwner->SetFrame(frame);
  return frame;
}
