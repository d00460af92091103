// The 3D search sheet: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DSearchPropSheetDlg::C3DSearchPropSheetDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DSEARCH, "IDS_3DSEARCH", "Search"), WM_NYX_3DSEARCH_CLOSED) {}
