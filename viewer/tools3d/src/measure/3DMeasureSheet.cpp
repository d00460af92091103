// The 3D measurement sheet: a window of its own template, which its pages
// will fill.
#include "Tool3DDialogs.h"

C3DMeasurePropSheetDlg::C3DMeasurePropSheetDlg(IPanConvertView* view, BOOL markup)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DMEASURE, "IDS_3DMEASURE", "Measure"), WM_NYX_3DMEASURE_CLOSED),
      m_bMarkup(markup) {}
