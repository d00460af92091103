#include <MarkupView.h>

IMPLEMENT_DYNCREATE(CMarkupView, CNyxView)
