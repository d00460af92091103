// The partial print preview: the paper size, printable area and drawing area
// of the current print choices in the print units, and a picture of how the
// engine laid the page out: the paper, the printable area and the drawing
// at a scale, or the sheets side by side with their borders.
#pragma once

#include <afxwin.h>
#include <ctlbase/panprint.h>

// The picture (a static control). Painted on a client device context.
class CPartialPreviewCtrl : public CStatic {
 public:
  void SetRecord(const PAN_CtlPrintOptions* record, bool yUp) {
    m_pRecord = record;
    m_bYUp = yUp;
  }
  // Paints the picture of a client area of that size on a device context.
  void Paint(HDC dc, const CRect& client);

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // The paper, the printable area and the drawing at the record's scale.
  void PaintScaleLayout(HDC dc, const CRect& client, HDC printer);
  // The sheets side by side, their printed parts hatched, their borders.
  void PaintPageLayout(HDC dc, const CRect& client, HDC printer);
  // A printer-pixel point in the picture.
  POINT Map(double x, double y) const;
  RECT MapRect(double left, double top, double right, double bottom) const;

  const PAN_CtlPrintOptions* m_pRecord = nullptr;
  bool m_bYUp = false;
  int m_nLeft = 3, m_nTop = 3;
  double m_dScale = 1;
  double m_dOriginX = 0, m_dOriginY = 0;
  int m_nClientHeight = 0;
};

class CPartialPrintPreviewDlg : public CDialog {
 public:
  enum { IDD = 6507 };
  explicit CPartialPrintPreviewDlg(CWnd* parent);
  ~CPartialPrintPreviewDlg() override;

  // Shows the record modally. units: the print units (0 pixels, 1 inches,
  // 2 millimetres, 3 twips); yUp: the document's y axis points up.
  INT_PTR Show(const PAN_CtlPrintOptions& record, int units, bool yUp);

  BOOL OnInitDialog() override;
  CPartialPreviewCtrl m_preview;  // on static 6101

 protected:
  const PAN_CtlPrintOptions* m_pRecord = nullptr;
  int m_nUnits = 1;
  bool m_bYUp = false;
};
