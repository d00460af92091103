// The compare view. So far the class the compare template names.
#pragma once

#include <afxwin.h>

class CComView : public CView {
  DECLARE_DYNCREATE(CComView)
};
