// The print property sheet and its main page, the print options: pages,
// area, scaling, alignment and the choices of [NyxPrintOptions]; the page
// owns the margins, header/footer, watermark, stamps and pens pages and is
// what the print job reads every choice through.
#pragma once

#include <afxdlgs.h>
#include <ctlbase/panrecords.h>
#include <trapropsheet.h>

#include <memory>
#include <vector>

class CDOLVControl;
class IPanConvertView;
class CNyxMarginsDlg;
class CNyxHdrFtrDlg;
class CNyxWatermarkDlg;
class CNyxStampDlg;
class CNyxPrintPensDlg;

#define WM_NYX_PRINTSHEET_LOCK 1124
#define WM_NYX_PRINTSHEET_PREVIEWENABLE 1125
#define IDC_PARTIAL_PREVIEW 6100
#define NYX_PRINT_SELECT_REGION 6114

// The sheet: the six pages, and a Partial Preview button unless the batch
// list prints.
class CPrintPropSheetDlg : public CTranslatablePropSheet {
 public:
  CPrintPropSheetDlg(UINT captionId, CWnd* parent, UINT firstPage = 0);
  ~CPrintPropSheetDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL m_bCreatePreviewButton = TRUE;
  CButton m_previewButton;
};

class CNyxPrintOptionsDlg : public CPropertyPage {
 public:
  enum { IDD = 6502 };
  CNyxPrintOptionsDlg(CWnd* parent, CPrintDialog* printDialog, CDOLVControl* control, IPanConvertView* view,
                      BOOL preview, BOOL batch, CPropertySheet* sheet);
  ~CNyxPrintOptionsDlg() override;

  void LoadSettings();
  void SaveSettings();
  // Every choice the print job needs; loads the profile first.
  void GetPrintSettings(int& pages, int& fromPage, int& toPage, int& area, int& scalingMode, double& factor1,
                        double& factor2, int& unitCode, BOOL& forceToBlack, int& adjustResolution, BOOL& printNotes,
                        BOOL& oneNotePerPage, int& thicknessScaleUnits, short& thicknessScaleCount,
                        const double*& thicknessScale, BOOL& printToFile, UINT& copies, int& alignment,
                        double offsets[2]);
  void ComputeScaling(int& unitCode, int& scalingMode, double& factor1, double& factor2, double* offsets);
  BOOL CanPrintToScale() const;
  // The number of sheets the range needs at the page's scale on the
  // printer's paper; 0 when it cannot be told.
  int SheetsNeeded(const tagPAN_Rect& range);
  // A vector drawing needing more than 32 sheets: the message, and the
  // scaling turns to fit. True when the scale was refused.
  bool RefuseBadScaling(const tagPAN_Rect& range);

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateControls();

  // "75%" -> 0.75 and the pair 3 / 4.
  static double ParseScalingFactor(LPCSTR text, double* numerator = nullptr, double* denominator = nullptr);
  // Up to 32 positive numbers of a comma-separated text.
  static bool ParseThicknessScaleList(LPCSTR text, std::vector<double>& list);
  // The display name of a paper-size code (English), "" for an unknown one.
  static CString GetPaperName(int paperSize);
  static CString GetPrintUnitsName(int units);

  CNyxMarginsDlg* GetMarginsPage() const { return m_pMargins.get(); }
  CNyxHdrFtrDlg* GetHeaderFooterPage() const { return m_pHdrFtr.get(); }
  CNyxWatermarkDlg* GetWatermarkPage() const { return m_pWatermark.get(); }
  CNyxStampDlg* GetStampsPage() const { return m_pStamps.get(); }
  CNyxPrintPensDlg* GetPensPage() const { return m_pPens.get(); }

  bool m_bLoaded = false;
  int m_nFileKind = 0;
  int m_nPages = 0, m_nFromPage = 1, m_nToPage = 1;
  int m_nArea = 0;
  int m_nScaling = 0;
  double m_dFactor1 = 1.0, m_dFactor2 = 1.0;
  CString m_strScalingFactor;
  int m_nUnits = 1;
  int m_nAlignment = 1;
  bool m_bAlignmentEnabled = true;
  double m_dOffsetX = 0, m_dOffsetY = 0;
  int m_bForceToBlack = 0, m_bPrintNotes = 0, m_bOneNotePerPage = 0, m_bPrintToFile = 0, m_bPrintFirstPageOnly = 0;
  int m_bPrintRowHeaders = 1, m_bPrintColumnHeaders = 1;
  UINT m_nCopies = 0;
  int m_nAdjustResolution = 1;
  int m_nThicknessScaleUnits = 0;
  std::vector<double> m_thicknessScale;
  tagPAN_Rect m_region{};
  bool m_bRegionValid = false;
  bool m_bRegionFromView = false;

  CPrintDialog* m_pPrintDialog;
  CDOLVControl* m_pControl;
  IPanConvertView* m_pView;
  BOOL m_bPreview, m_bBatch;
  CPropertySheet* m_pSheet;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  int PageCount();
  HDC PrinterDC() const;
  std::unique_ptr<CNyxMarginsDlg> m_pMargins;
  std::unique_ptr<CNyxHdrFtrDlg> m_pHdrFtr;
  std::unique_ptr<CNyxWatermarkDlg> m_pWatermark;
  std::unique_ptr<CNyxStampDlg> m_pStamps;
  std::unique_ptr<CNyxPrintPensDlg> m_pPens;
};
