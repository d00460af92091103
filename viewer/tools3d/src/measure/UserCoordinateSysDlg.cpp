// The user coordinate systems dialog: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

CUserCoordinateSysDlg::CUserCoordinateSysDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_USERCOORDSYS, "IDS_USERCOORDSYS", "Coordinate Systems"), WM_NYX_USERCOORDSYS_CLOSED) {}
