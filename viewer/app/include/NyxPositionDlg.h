// A dialog that reopens where the user last left it: the placement is kept
// in the profile under a section and an entry the derived dialog names.
#pragma once

#include <afxwin.h>

class CPositionDlg : public CDialog {
 public:
  CPositionDlg(UINT templateId, CWnd* parent, CString section, CString entry);
  BOOL OnInitDialog() override;

  virtual CString GetPlacementEntry() { return m_strPlacementEntry; }
  virtual CString GetPlacementSection() { return m_strPlacementSection; }
  // Stores the placement (when both names are given) and completes the
  // window's destruction.
  virtual void SavePlacement();

 protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CString m_strPlacementEntry;
  CString m_strPlacementSection;
};
