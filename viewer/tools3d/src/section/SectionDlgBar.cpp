// The section bar: a window of its own template, which its controls will
// fill.
#include "Tool3DDialogs.h"

CNyxSecDlgBar::CNyxSecDlgBar(IPanConvertView* view, int mode)
    : CPanToolDialog(view, Tool3DTemplate(IDD_SECTIONBAR, "IDS_SECTIONBAR", "Section"), WM_NYX_SECTIONBAR_CLOSED),
      m_nMode(mode) {}
