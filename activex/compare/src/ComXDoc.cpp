// The compare control's compare document.
#include "ComXDoc.h"

namespace nyxcomparex {

IMPLEMENT_DYNCREATE(CComDoc, CDocument)

CComDoc::CComDoc() = default;
CComDoc::~CComDoc() = default;

}  // namespace nyxcomparex
