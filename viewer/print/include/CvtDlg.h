// The conversion dialog: output format and sub-format from the conversion
// library, output file, area, size or scale, units, resolution, colour
// depth, pages and the 3D options, remembered in "Output Options" and
// "Export Options"; OK converts the view's document while a cancel window
// shows source and target. Its operations also fill the converters' option
// records for the batch conversion.
//
// A second form saves the document shown in an engine control (a
// conversion or scan result held in a temporary file) under a name the
// user chooses.
#pragma once

#include <afxwin.h>
#include <convcore.h>
#include <ctlbase.h>

#include <memory>
#include <string>
#include <vector>

class CDOLVControl;
class CCvtPenThickness;
class CCvtCancelDlg;

#define CVTDLG_MODE_SAVE 102

class CCvtDlg : public CDialog {
 public:
  enum { IDD = 102 };
  // The save form.
  CCvtDlg(CWnd* parent, CDOLVControl* control, int mode);
  // The conversion form: parent, the view's engine window, its conversion
  // range (none: zeros), overlays (a COverlays) or none, the markup control's
  // window, the markup files open in the view, embedded (no cancel window, no
  // Batch button) and the resource (102, the batch dialog 103).
  CCvtDlg(CWnd* parent, HWND control, const tagPAN_Rect* range, CObject* overlays, HWND markupWindow,
          std::vector<std::string> markups, BYTE embedded, UINT resource);
  ~CCvtDlg() override;

  INT_PTR DoModal() override;
  const CString& GetSavedPath() const { return m_strSaved; }
  // The output file of the last OK.
  const CString& GetOutputPath() const { return m_strOutputFile; }

  // ---- the dialog's own operations, in their order ----
  virtual void ReadPageRange();
  virtual BOOL LoadSettings();
  virtual void SaveSettings();
  virtual int GetPageCount();
  virtual int GetLayerStates(std::vector<PAN_LAYER>* layers);
  virtual void UpdateScopeControls();
  virtual void UpdateSourceInfo();
  virtual void FillFormatList();
  virtual void FillSubFormatList();
  virtual void FillColorDepthList();
  virtual void UpdateScaleControls();
  virtual void FillUnitList();
  virtual void UpdateResolutionControls();
  virtual void FillPageSizeList(BOOL enable, BOOL show);
  virtual void UpdateSizeEdits(const CCvtFormat* format, BOOL enable, BOOL show);
  virtual void UpdateSizeControls();
  virtual void UpdateOutputName();
  virtual void UpdatePageControls();
  virtual BOOL UsesSizeEdits(const CCvtFormat* format);
  virtual BOOL ShowsResolution(const CCvtFormat* format);
  virtual BOOL IsSingleDocument() { return TRUE; }
  virtual BOOL PageRangeApplies();
  virtual void SetDefaultPageMode();
  virtual void SaveLayerStates();
  virtual void ClearLayerStates();

  // ---- further operations ----
  const PAN_CtlFileInfo& GetFileInfo();
  // 1 when the engine window shows a 3D model (its file information read
  // afresh), else 0.
  int IsLayeredDocument();
  double GetScaleFactor() const;
  void UpdateScaleText(BOOL save);
  void UpdateBatchCheck();
  const CCvtFormat* GetSelectedFormat();
  const CCvtFormat* GetSelectedSubFormat();
  const CCvtFormat* FindFormatByModule(const CString& module);
  int GetUnits();
  // Converts the units of the shown values to a new units code.
  void ConvertUnits(int newUnits);

  // ---- options and converter calls ----
  std::vector<CCvtFormat>& GetFormats();
  void FillCvtOptions(CCvtOptions& options, bool withPens);
  void FillPenOptions(CCvtOptions& options);
  std::vector<CPanEntityID> GetSelectedEntityIds();
  BOOL GetInputRange(tagPAN_Rect& range, BOOL flag);
  BOOL GetOutputSizeFromScale(double scale, double& width, double& height);
  // False when the converter failed (the warning was shown, unless the
  // user cancelled).
  BOOL Run2DConversion(CConvert& converter);
  void Fill3DOptions(CCvtOptions3D& options);
  BOOL Run3DConversion(CConvert3D& converter);
  // True when the PDF printer is installed.
  static BOOL IsPdfPrinterInstalled();

  // ---- window ----
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnFormatChange();
  void OnSubFormatChange();
  void OnUnitsChange();
  void OnPens();
  void OnBrowse();
  void OnBatch();
  void OnAreaRadio();
  void OnKillResolution();
  void OnKillWidth();
  void OnKillHeight();
  void OnSizeRadio();
  void OnScaleSelect();
  void OnScaleKillFocus();
  void OnPageRadio(int id);
  void OnKillFirstPage();
  // Fills the controls from the members and restores the scale text.
  void ShowMembers();

  // ---- request state ----
  int m_nArea = -1;              // 0 extents, 1 displayed area, 2 selected entities
  int m_nEntityChoice = -1;      // 0 all, 1 selected (3D formats)
  int m_nPositiveTriangles = 0;
  int m_nSizeMode = -1;          // 0 by scale, 1 by size
  int m_nColorDepthIndex = -1, m_nFormatIndex = -1, m_nSubFormatIndex = -1, m_nPageSizeIndex = -1,
      m_nUnitsIndex = -1;
  CString m_strOutputFile;
  double m_dWidth = 0, m_dHeight = 0;
  double m_dResolution = 0;      // as shown
  CString m_strScale;
  int m_nPageMode = 2;           // 0 all, 1 range, 2 current
  UINT m_nFirstPage = 1, m_nLastPage = 1;
  double m_dRasterWidth = 0, m_dRasterHeight = 0;
  double m_dVectorWidth = 0, m_dVectorHeight = 0;
  double m_dRasterResolution = 200;
  double m_dVectorResolution = 1016;
  int m_nXResolution = 0, m_nYResolution = 0;
  int m_nUnits = 1;              // 0 pixels, 1 inches, 2 millimetres
  double m_dResolutionInches = 0;
  CString m_strOutputDir;
  CCvtPenThickness* m_pPenThickness = nullptr;
  std::vector<double> m_thicknessScale;
  bool m_bThicknessScaleRead = false;
  int m_nThicknessScaleUnits = 0;
  tagPAN_Rect m_inputRange{};
  HWND m_hEngine = nullptr;
  HWND m_hMarkup = nullptr;
  CObject* m_pOverlays = nullptr;
  std::vector<std::string>* m_pMarkups = nullptr;
  PAN_CtlFileInfo m_fileInfo{};
  std::vector<CCvtFormat> m_formats;
  bool m_bFormatsRead = false;
  BYTE m_bEmbedded = 0;
  bool m_bTranslate = true;
  UINT m_nResource = IDD;

  // The last conversion's converter error (CVT_OK, CVT_ERR_CANCELED, ...).
  int m_nLastError = CVT_OK;
  // The cancel window of the running conversion (tests press its Cancel).
  CCvtCancelDlg* m_pCancelDlg = nullptr;

 protected:
  CString ComboLineText(int id, int line);
  int ComboCurSel(int id);
  void Show(int id, BOOL show);
  void Enable(int id, BOOL enable);
  BOOL IsVisibleEnabled(int id);

 private:
  // The save form.
  CWnd* m_pSaveParent = nullptr;
  CDOLVControl* m_pControl = nullptr;
  int m_nMode = 0;
  bool m_bConversion = false;
  CString m_strSaved;
  std::vector<std::string> m_markups;
};

// The overlays (a COverlays) into the option record: place and engine
// window of each.
void AddOverlaysToCvtOptions(CObject* overlays, CCvtOptions& options);

// The default vector page size from "PAGESIZEINCH" or "PAGESIZEMM" chosen
// by a selector (the units code): 1 "B" of inches; 0, 2, 3, 4 "A4", "A2",
// "A1", "A0" of millimetres; 0 x 0 otherwise.
void GetDefaultPageSize(int selector, double& width, double& height);
