// The docking toolkit's print preview view: the framework's preview view
// under the toolkit's name, for views that derive their preview from it.
#pragma once

#include <afxpreview.h>

class AFX_EXT_CLASS CBCGPPrintPreviewView : public CPreviewView {
  DECLARE_DYNCREATE(CBCGPPrintPreviewView)
};
