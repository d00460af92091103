// The print options of the compare view: the printer, black printing and
// the area (extents or the displayed view); the margins and the header and
// footer font come from the 2D print settings as they are stored.
#pragma once

#include <afxdlgs.h>

class CComPrintOptionsDlg : public CDialog {
 public:
  enum { IDD = 6508 };
  CComPrintOptionsDlg(CWnd* parent, CPrintDialog* printDialog);

  void LoadSettings();
  // Writes ForceToBlack and Area once the settings were read.
  void SaveSettings();
  // Loads first. printExtents unless the displayed view prints; unitCode
  // and marginUnitCode in the print-settings codes (1 inches, 2 mm, 4
  // twips).
  void GetPrintSettings(BOOL& forceToBlack, BOOL& printExtents, LOGFONTA& font, COLORREF& colour, int& unitCode,
                        short& marginUnitCode, double& left, double& top, double& right, double& bottom);
  void ShowPrinterInfo();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  bool m_bLoaded = false;
  int m_bForceToBlack = 0;
  int m_nArea = 0;  // 0 extents, 1 the displayed view
  int m_nUnits = 1;
  int m_nMarginUnits = 0;  // 0 inches, 1 millimetres, 2 twips
  double m_dLeft = 0, m_dTop = 0, m_dRight = 0, m_dBottom = 0;
  LOGFONTA m_font{};
  COLORREF m_colour = 0;
  CPrintDialog* m_pPrintDialog;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
