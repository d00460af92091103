/*
 * Gives the view class its MFC runtime class for dynamic creation.
 */
#include <ComView.h>

IMPLEMENT_DYNCREATE(CComView, CView)
