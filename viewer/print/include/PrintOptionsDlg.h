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
class CPrintDialog;

#define WM_NYX_PRINTSHEET_LOCK 1124
#define WM_NYX_PRINTSHEET_PREVIEWENABLE 1125
#define IDC_PARTIAL_PREVIEW 6100
#define NYX_PRINT_SELECT_REGION 6114

// The print area a file keeps (PAN_CTLM_GETFILEPRINTSETTINGS) in document
// coordinates: scaled and moved by the file's insertion. False when the
// file keeps none.
bool NyxGetFilePrintLimits(CDOLVControl* control, tagPAN_Rect& range);
// The printer's name, paper (form name, else the paper size's name) and
// orientation texts, and its copies; false when its settings cannot be read.
bool NyxPrinterLines(HGLOBAL devMode, CString& device, CString& paper, CString& orientation, short* copies);
// Print Setup over a print dialog: the system's dialog makes a new printer
// DC (the old one is deleted), the application adopts the printer and
// [NyxPrintOptions] keeps it; cancelled, the old DC and flags are back.
// Copies other than 0 go to the printer's settings first.
bool NyxRunPrintSetup(CPrintDialog* dialog, UINT copies);
// Before an Extents print of a vector file that asks for it (hint
// 0x2000000) the page rectangle becomes the view extents.
void ResetViewExtentsToPage(CDOLVControl* control, const PAN_CtlFileInfo& info);
// [NyxPrintOptions] AutoOrientation; on by default for text files and for
// vector files with flag 0x800.
BOOL GetAutoOrientationSetting(const PAN_CtlFileInfo& info);
// The orientation that suits a document page on the dialog's paper: a
// portrait printer turns landscape for a page wider than high and back;
// given is returned when nothing can be told.
short ChooseOrientationForPage(CDOLVControl* control, CPrintDialog* dialog, int page, short given);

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

// Enables (enable not 0) or disables the dialog's item of that id; nothing
// when the dialog has no such item.
void EnableDlgItem(CWnd* dialog, int id, BOOL enable);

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
  // Whether the document the print view holds is of a kind printed at a
  // scale factor (1, 2, 3, 4 and 6); asked of its engine window each time.
  BOOL CanPrintToScale() const;
  // The number of sheets the range needs at the page's scale on the
  // printer's paper; 0 when it cannot be told.
  int SheetsNeeded(const tagPAN_Rect& range);
  // A vector drawing needing more than 32 sheets: the message, and the
  // scaling turns to fit. True when the scale was refused.
  bool RefuseBadScaling(const tagPAN_Rect& range);
  // Lays the current page out with the page's choices (not yet saved) and
  // shows its sheets in the partial preview dialog.
  void OnPartialPreview();

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The unit names beside the factor and the offsets.
  void UpdateUnitLabels();
  void UpdateControls();

  // "75%" -> 0.75 and the pair 3 / 4.
  static double ParseScalingFactor(LPCSTR text, double* numerator = nullptr, double* denominator = nullptr);
  // Up to 32 positive numbers of a comma-separated text.
  static bool ParseThicknessScaleList(LPCSTR text, std::vector<double>& list);
  // The display name of a paper-size code, in French when the interface
  // speaks French; "" for an unknown code.
  static CString GetPaperName(int paperSize);
  static CString GetPaperName(int paperSize, bool french);
  static CString GetPrintUnitsName(int units);
  static CString GetPrintUnitsLongName(int units);

  // What the print job tells of its view before the page shows: pan mode,
  // the number of selected items and whether the view has markup notes
  // (pan mode and the selection are first read from the view).
  void SetViewState(bool panMode, int selectionCount, bool hasNotes) {
    m_bPanMode = panMode, m_nViewSelectionCount = selectionCount, m_bViewHasNotes = hasNotes;
  }
  // The document range to print for the chosen area: 0 the page, 1 the
  // displayed view, 2 the limits stored in the file, 3 the region.
  void ComputePrintSettings(tagPAN_Rect& range);
  // The file keeps a print area of its own.
  BOOL HasFilePrintLimits();
  // Area 3 without a region outside pan mode: the region is picked first.
  BOOL NeedsRegionSelection() const { return m_nArea == 3 && !m_bPanMode && !m_bRegionValid; }
  // Printer name, paper and orientation lines; the printer DC handed to
  // the pages that measure with it.
  void ShowPrinterInfo();
  // Print Setup: the system's printer dialog over the job's printer.
  void OnPrinterProperties();
  void OnPrinterChanged();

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
  bool m_bPanMode = false;
  int m_nViewSelectionCount = 0;
  bool m_bViewHasNotes = false;
  bool m_bRegionSelectable = true;  // the Select button may be used
  bool m_bViewSelection = false;    // pan mode with items selected
  bool m_bFileHasLimits = false;
  bool m_bNotesPrintable = false;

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
  CString m_partialTexts[6];  // header and footer texts of the partial preview's request
};
