// The model check and heal bar: a window of its own template, which its controls will fill.
#include "Tool3DDialogs.h"

CNyxHealDlg::CNyxHealDlg(IPanConvertView* view)
    : CPanToolDialog(view, Tool3DTemplate(IDD_HEALBAR, "IDS_HEALBAR", "Check and Heal"), WM_NYX_HEALBAR_CLOSED) {}
