// The least overlay files dialog.
#include <OverlayDlgs.h>
#include <Overlays.h>
#include <afxresponder.h>

INT_PTR CImportOverlayDlg::DoModal() {
  if (AfxCallModalResponder(this) != IDOK) return IDCANCEL;
  m_nAdded = 0;
  for (POSITION p = m_files.GetHeadPosition(); p && m_pOverlays;)
    if (m_pOverlays->AddOverlays(m_files.GetNext(p), 1, 0.0, 0.0, 1.0, 0)) ++m_nAdded;
  return IDOK;
}
