// The overlay dialog: lists the overlays laid over the drawing, deletes
// one, or chooses how one is placed again.
#pragma once

#include <afxwin.h>

class COverlays;

#define IDD_OVERLAY_MODIFY 2020
#define IDC_OVERLAY_DELETE 6018
#define IDC_OVERLAY_NUMERIC 6019
#define IDC_OVERLAY_TWOLINES 6020
#define IDC_OVERLAY_MOVE 6021
#define IDC_OVERLAY_X 6022
#define IDC_OVERLAY_Y 6023
#define IDC_OVERLAY_FACTOR 6024
#define IDC_OVERLAY_LIST 6025

class COverlayDlg : public CDialog {
 public:
  COverlayDlg(COverlays* overlays, CWnd* parent);

  // The radio of the chosen modification is checked; the three numbers are
  // editable only for the numeric placement.
  void SetModification(int id);
  // The selected overlay's placement into the three texts.
  void ShowPlacement();
  // Asks, then removes the selected overlay from the set and the list.
  void DeleteSelected();

  // Results, read after OK.
  CString m_strPath;
  int m_nModification;
  double m_dX = 0.0, m_dY = 0.0, m_dFactor = 1.0;
  CString m_strFactor = "1.0", m_strX = "0.0", m_strY = "0.0";

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnDelete() { DeleteSelected(); }
  afx_msg void OnNumeric() { SetModification(IDC_OVERLAY_NUMERIC); }
  afx_msg void OnTwoLines() { SetModification(IDC_OVERLAY_TWOLINES); }
  afx_msg void OnMove() { SetModification(IDC_OVERLAY_MOVE); }
  afx_msg void OnSelChange() { ShowPlacement(); }
  afx_msg void OnNumberDone() { ReadNumbers(); }
  DECLARE_MESSAGE_MAP()

 private:
  void ReadNumbers();
  CListBox* List() const { return static_cast<CListBox*>(GetDlgItem(IDC_OVERLAY_LIST)); }
  COverlays* m_pOverlays;
};

