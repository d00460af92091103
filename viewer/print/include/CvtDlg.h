// The conversion dialog. So far its save mode: the document shown in an
// engine control (a conversion or scan result held in a temporary file) is
// saved under a name the user chooses.
#pragma once

#include <afxwin.h>

class CDOLVControl;

#define CVTDLG_MODE_SAVE 102

class CCvtDlg {
 public:
  CCvtDlg(CWnd* parent, CDOLVControl* control, int mode);
  // IDOK when the document was saved; IDCANCEL when the user cancelled or
  // the save failed (the shown file is then left alone).
  INT_PTR DoModal();
  const CString& GetSavedPath() const { return m_strSaved; }

 private:
  CWnd* m_pParent;
  CDOLVControl* m_pControl;
  int m_nMode;
  CString m_strSaved;
};
