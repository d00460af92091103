// The re-center dialog: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DReCenterDlg::C3DReCenterDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DRECENTER, "IDS_3DRECENTER", "Re-center"), WM_NYX_3DRECENTER_CLOSED) {}
