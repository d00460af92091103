// The documents, their template and the document window. So far the least
// that start-up needs: the classes the three templates name, the kind codes
// that the shell asks for and the template's resource rule.
#pragma once

#include <bcgp.h>

// The view document.
class CNyxDoc : public CDocument {
  DECLARE_DYNCREATE(CNyxDoc)
 public:
  // 1 2D view, 3 2D markup, 6 3D view, 7 3D markup.
  virtual int GetDocKind() const { return m_nDocKind; }
  // The full path of the open file; empty without one.
  virtual CString GetFilePath() const { return GetPathName(); }
  // The path the document was opened from.
  virtual CString GetSourcePath() const { return GetPathName(); }

 protected:
  int m_nDocKind = 1;
};

// The compare document (kinds 2 and 8).
class CComDoc : public CDocument {
  DECLARE_DYNCREATE(CComDoc)
 public:
  virtual int GetDocKind() const { return 2; }
};

// The document kind of any document of the program; 0 for none.
int NyxDocKindOf(CDocument* pDoc);

// A document template. With noSharedResources the MFC base gets the id
// 0x7FFF, so that it loads no shared menu, accelerators or icon (menus come
// per document kind); the document strings are loaded from the real id.
class CNyxDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CNyxDocTemplate)
 public:
  CNyxDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                  CRuntimeClass* pViewClass, UINT nIDDocStrings, BOOL noSharedResources);
  UINT GetRealResourceId() const { return m_nRealId; }
  int m_nOwnFlag = 0;

 private:
  UINT m_nRealId;
};

// The document window.
class CNyxMDIChildWnd : public CBCGPMDIChildWnd {
  DECLARE_DYNCREATE(CNyxMDIChildWnd)
 public:
  // Asks the window to close; TRUE when it is gone.
  BOOL CloseChild();
};
