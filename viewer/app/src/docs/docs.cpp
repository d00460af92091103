// The least of the documents, their template and the document window.
#include <NyxDocs.h>
#include <ThumbDoc.h>

IMPLEMENT_DYNCREATE(CNyxDoc, CDocument)
IMPLEMENT_DYNCREATE(CComDoc, CDocument)
IMPLEMENT_DYNAMIC(CNyxDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNCREATE(CNyxMDIChildWnd, CBCGPMDIChildWnd)

int NyxDocKindOf(CDocument* pDoc) {
  if (auto* d = dynamic_cast<CNyxDoc*>(pDoc)) return d->GetDocKind();
  if (auto* d = dynamic_cast<CComDoc*>(pDoc)) return d->GetDocKind();
  if (auto* d = dynamic_cast<CThumbDoc*>(pDoc)) return d->GetDocKind();
  return 0;
}

CNyxDocTemplate::CNyxDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                 CRuntimeClass* pViewClass, UINT nIDDocStrings, BOOL noSharedResources)
    : CMultiDocTemplate(noSharedResources ? 0x7FFF : nIDResource, pDocClass, pFrameClass, pViewClass),
      m_nRealId(nIDResource) {
  m_strDocStrings.LoadString(nIDDocStrings);
}

BOOL CNyxMDIChildWnd::CloseChild() {
  HWND h = m_hWnd;
  SendMessage(WM_CLOSE);
  return !::IsWindow(h);
}
