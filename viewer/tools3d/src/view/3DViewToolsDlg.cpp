// The 3D view tools dialog: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DViewToolsDlg2::C3DViewToolsDlg2(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DVIEWTOOLS, "IDS_3DVIEWTOOLS", "3D View Tools"), WM_NYX_3DVIEWTOOLS_CLOSED) {}
