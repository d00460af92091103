// The margins page of the print sheet: four paper margins in inches or
// millimetres, kept within what the printer can print unless the user
// ignores that, stored in [NyxPrintMargins].
#pragma once

#include <afxdlgs.h>

class CNyxMarginsDlg : public CPropertyPage {
 public:
  enum { IDD = 6501 };
  explicit CNyxMarginsDlg(CWnd* parent = nullptr);

  // The printer's DC; unless minimum margins are ignored, the margins are
  // pulled into the printable range.
  void SetPrinterDC(HDC dc);
  // The margins in the print-settings unit (1 inches, 2 millimetres, 4
  // twips); loads the profile first.
  void GetMargins(short& unitCode, double& left, double& top, double& right, double& bottom, BOOL& ignoreMin);
  void LoadSettings();
  // Writes [NyxPrintMargins] once the page has loaded.
  void SaveSettings();
  // Pulls the margins between the printer's minimum and maximum; true when
  // nothing moved. With write the page takes the pulled values.
  bool EnforceMinimumMargins(double& left, double& top, double& right, double& bottom, bool write);

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnUnitsChange();
  void OnMinimum();

  bool m_bLoaded = false;
  HDC m_hPrinterDC = nullptr;
  int m_nMarginUnits = 0;  // 0 inches, 1 millimetres, 2 twips
  double m_dLeft = 0, m_dTop = 0, m_dRight = 0, m_dBottom = 0;
  int m_bIgnoreMin = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The printer DC unit of the margin unit.
  int DCUnit() const;
};
