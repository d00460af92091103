// The stamps page of the print sheet: raster or vector files printed at a
// fixed place on the paper, placed on a small preview of the paper and
// stored in [NyxPrintStamp].
#pragma once

#include <afxdlgs.h>
#include <afxext.h>

#include <memory>
#include <vector>

class CDOLVControl;

// One stamp: top left corner and size on the paper, in inches (0) or
// millimetres (1), and the pages it goes on (0 first only, 1 all but the
// first, 2 every page).
class STAMPInfo : public CObject {
 public:
  STAMPInfo(double x, double y, double width, double height, LPCSTR fileName, int units, int pageChoice);
  ~STAMPInfo() override;
  // The stamp's rectangle on a sheet whose paper is paper (device units)
  // and paperWidthMm x paperHeightMm.
  void MapToPage(RECT& out, const RECT& paper, double paperWidthMm, double paperHeightMm) const;

  double m_x, m_y, m_width, m_height;
  int m_nUnits;
  int m_nPageChoice;
  CString m_strFileName;
  // The hidden engine window that renders the stamp when it prints.
  CWnd* m_pImage = nullptr;
};

class CNyxStampDlg : public CPropertyPage {
 public:
  enum { IDD = 6503 };
  CNyxStampDlg(CWnd* parent = nullptr, CDOLVControl* control = nullptr);
  ~CNyxStampDlg() override;

  // The stamps (loaded first); they stay the page's.
  const std::vector<STAMPInfo*>& GetStampList();
  void SetPrinterPageSize(HDC printerDC);
  void LoadSettings();
  void SaveSettings();
  // The paper in the edited unit: the one limit of the fields and of the
  // fit test.
  double PaperWidthInUnit() const;
  double PaperHeightInUnit() const;
  bool StampFitsOnPaper() const;
  // The selected record takes the edited values.
  void StoreFields();
  // The paper drawn in an area, keeping the paper's proportions.
  static CRect FitPaperRect(const CRect& area, int w, int h);
  // The tracker's rectangle back into the edited values.
  void TrackerToFields(const CRect& paper);

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAddStamp();
  void OnRemoveStamp();
  void OnUnitsChange();
  void OnSelectStamp();
  // A press in the page (client coordinates).
  void OnPress(CPoint point);
  // The paper rectangle in the preview area's client coordinates.
  CRect PaperInPreview() const;

  bool m_bLoaded = false;
  std::vector<STAMPInfo*> m_stamps;
  CRectTracker m_tracker;
  CDOLVControl* m_pControl;
  HDC m_hPrinterDC = nullptr;
  double m_dPaperWidth = 215, m_dPaperHeight = 279;  // millimetres
  double m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  int m_nUnits = 0;
  int m_nPageChoice = 2;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void EnableEdits(bool on);
  int Selected() const;
  void PaintPreview();
  // Reads the fields; a stamp that leaves the paper is refused with a
  // message. False when the fields could not be read or were refused.
  bool ReadFields();
};
