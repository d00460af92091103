// The part align bar: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

CPartAlignDlg::CPartAlignDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_PARTALIGN, "IDS_PARTALIGN", "Part Align"), WM_NYX_PARTALIGN_CLOSED) {}
