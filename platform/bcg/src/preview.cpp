// The docking toolkit's print preview view.
#include <bcgppreview.h>

IMPLEMENT_DYNCREATE(CBCGPPrintPreviewView, CPreviewView)
