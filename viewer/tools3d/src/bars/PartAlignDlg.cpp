// The part align bar: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

CPartAlignDlg::CPartAlignDlg(IPanConvertView* view)
    : CNyxDialogBar(view, Tool3DTemplate(IDD_PARTALIGN, "IDS_PARTALIGN", "Part Align"), WM_NYX_PARTALIGN_CLOSED) {}

int CPartAlignDlg::CreateBar(CWnd* parentFrame, int) { return CDialog::Create(IDD_PARTALIGN, parentFrame) ? 1 : 0; }
