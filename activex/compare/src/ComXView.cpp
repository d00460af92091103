// The compare control's compare view.
#include "ComXView.h"

#include "NyxCompareXRuntime.h"

namespace nyxcomparex {

NYXCOMPAREX_IMPLEMENT_DYNCREATE(CComView, CComView)

CComView::CComView() = default;
CComView::~CComView() = default;

}  // namespace nyxcomparex
