// The light tools dialog: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DLightToolsDlg::C3DLightToolsDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DLIGHTTOOLS, "IDS_3DLIGHTTOOLS", "Lights"), WM_NYX_3DLIGHTTOOLS_CLOSED) {}
