// The overlay files dialog, so far its least: the person's choice of files
// (from a responder until the dialog's controls exist) is laid over the
// drawing on OK, each placed by the drawings' own data.
#pragma once

#include <afxwin.h>

class COverlays;

class CImportOverlayDlg : public CWnd {
 public:
  CImportOverlayDlg(CWnd* view, COverlays* overlays) : m_pView(view), m_pOverlays(overlays) {}
  // IDOK after the chosen files were added.
  INT_PTR DoModal();
  CStringList m_files;  // the choice
  int m_nAdded = 0;     // how many of them were laid over

 private:
  CWnd* m_pView;
  COverlays* m_pOverlays;
};
