// The transparency dialog: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DViewTranpDlg::C3DViewTranpDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DTRANSPARENCY, "IDS_3DTRANSPARENCY", "Transparency"), WM_NYX_3DTRANSPARENCY_CLOSED) {}
