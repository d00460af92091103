// The assembly explode dialog: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DExplodeDlg::C3DExplodeDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DEXPLODE, "IDS_3DEXPLODE", "Explode"), WM_NYX_3DEXPLODE_CLOSED) {}
