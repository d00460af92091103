#include <NyxView.h>

IMPLEMENT_DYNCREATE(CNyxView, CView)
