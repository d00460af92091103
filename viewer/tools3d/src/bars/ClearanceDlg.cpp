// The clearance and interference bar: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

C3DClearanceDlg::C3DClearanceDlg(IPanConvertView* view)
    : CNyxDialogBar(view, Tool3DTemplate(IDD_CLEARANCE, "IDS_CLEARANCE", "Clearance"), WM_NYX_CLEARANCE_CLOSED) {}

int C3DClearanceDlg::CreateBar(CWnd* parentFrame, int) { return CDialog::Create(IDD_CLEARANCE, parentFrame) ? 1 : 0; }
