// The document template and the kind of any document.
#include <ComView.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <ThumbDoc.h>

// Tells callers which kind a document is, and gives documents a template that records in the
// application, for the length of each open, whether the file opens without being shown. The
// template also lets the application's OEM text stand in for the document name.
IMPLEMENT_DYNAMIC(CNyxDocTemplate, CMultiDocTemplate)

int NyxDocKindOf(CDocument* pDoc) {
  if (auto* d = dynamic_cast<CNyxBaseDoc*>(pDoc)) return d->GetDocType();
  if (auto* d = dynamic_cast<CThumbDoc*>(pDoc)) return d->GetDocKind();
  return 0;
}

// ---- template ----------------------------------------------------------------------------------

CNyxDocTemplate::CNyxDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                 CRuntimeClass* pViewClass, UINT nIDDocStrings, BOOL noSharedResources)
    : CMultiDocTemplate(noSharedResources ? 0x7FFF : nIDResource, pDocClass, pFrameClass, pViewClass),
      m_nRealId(nIDResource) {
  // Loaded after the base constructor has run, so the strings come from nIDDocStrings even when
  // the base was given 0x7FFF.
  m_strDocStrings.LoadString(nIDDocStrings);
}

CDocument* CNyxDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  CNyxApp* app = NyxGetApp();
  if (!app) return CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
  // The old value goes back on success and on an exception alike, so an open nested in another
  // leaves the outer one's setting intact.
  int previous = app->m_nOpenInvisibly;
  app->m_nOpenInvisibly = makeVisible ? 0 : 1;
  CDocument* doc = nullptr;
  try {
    doc = CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
  } catch (...) {
    app->m_nOpenInvisibly = previous;
    throw;
  }
  app->m_nOpenInvisibly = previous;
  return doc;
}

BOOL CNyxDocTemplate::GetDocString(CString& text, enum DocStringIndex index) const {
  if (index == docName) {
    CNyxApp* app = NyxGetApp();
    if (app && !app->GetOemText(0).IsEmpty()) {
      text = app->GetOemText(0);
      return TRUE;
    }
  }
  return CMultiDocTemplate::GetDocString(text, index);
}
