// The partial print preview: how the engine laid the page out on sheets,
// each sheet's part of the document drawn as a numbered tile over the
// printed range, with the sheet count and the paper size of a sheet.
#pragma once

#include <afxwin.h>

class CNyxPrintRequest;

// The picture of the tiles.
class CSheetLayoutWnd : public CWnd {
 public:
  const CNyxPrintRequest* m_pRequest = nullptr;
  bool m_bYUp = true;  // document y grows upwards (drawings)
  // The tile of a sheet in client coordinates; empty when there is none.
  CRect TileRect(int sheet) const;
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CPartialPrintPreviewDlg : public CDialog {
 public:
  enum { IDD = 6507 };
  explicit CPartialPrintPreviewDlg(CWnd* parent);
  ~CPartialPrintPreviewDlg() override;

  // Shows the request's sheets modally. units: 0 pixels, 1 inches, 2
  // millimetres, for the sheet size; yUp: the document's y axis points up.
  INT_PTR ShowPreview(const CNyxPrintRequest& request, int units, bool yUp);
  // "3 sheets (3 x 1)", and the printable size of a sheet in the units.
  CString SheetText() const;
  CString SizeText() const;

  BOOL OnInitDialog() override;
  CSheetLayoutWnd m_layout;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  const CNyxPrintRequest* m_pRequest = nullptr;
  int m_nUnits = 1;
  bool m_bYUp = true;
};
