#include <ThumbDoc.h>

IMPLEMENT_DYNCREATE(CThumbDoc, CDocument)
IMPLEMENT_DYNCREATE(CThumbView, CView)
