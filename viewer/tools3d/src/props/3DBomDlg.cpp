// The 3D bill of materials: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DBomDlg::C3DBomDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DBOM, "IDS_3DBOM", "Bill of Materials"), WM_NYX_3DBOM_CLOSED) {}
