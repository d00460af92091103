// The thumbnail browser's document and view. So far the classes the
// thumbnail template names; the document is of kind 5.
#pragma once

#include <afxwin.h>

class CThumbDoc : public CDocument {
  DECLARE_DYNCREATE(CThumbDoc)
 public:
  int GetDocKind() const { return 5; }
};

class CThumbView : public CView {
  DECLARE_DYNCREATE(CThumbView)
};
