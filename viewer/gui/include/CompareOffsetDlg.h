// The modeless dialog of a compare view in which the user types the x and y
// offset and the scale of the second drawing; Apply and OK hand them to that
// side's compare control.
#pragma once

#include <afxwin.h>

class CComControl;

#define IDD_COMPARE_OFFSET 6512

class CNyxCompareOffsetDlg : public CDialog {
 public:
  CNyxCompareOffsetDlg(CComControl* control, CWnd* parent);
  using CDialog::Create;
  BOOL Create(CWnd* parent);

  double m_dOffsetX = 0, m_dOffsetY = 0, m_dScale = 1;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  // Reads the edits; a scale not above 0 is refused with a message. Else
  // the control takes the alignment and re-places its view.
  bool Apply();

 private:
  CComControl* m_pControl;
};
