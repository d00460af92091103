// The toolkit's colour palette: a grid of colour cells and an optional
// other-colour button that opens a colour dialog.
#pragma once

#include <afxwin.h>

#include <vector>

class CPalette;

class AFX_EXT_CLASS CBCGPColorBar : public CWnd {
  DECLARE_DYNAMIC(CBCGPColorBar)
 public:
  CBCGPColorBar();
  ~CBCGPColorBar() override;

  // Creates the palette as a child at rect. nColumns <= 0 gives 8 columns;
  // without a palette the 40 standard colours are shown.
  BOOL CreateControl(CWnd* pParentWnd, const CRect& rect, UINT nID, int nColumns = -1,
                     CPalette* pPalette = nullptr);
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_Color; }
  void EnableOtherButton(LPCSTR lpszLabel, BOOL bAltColorDlg = TRUE, BOOL bEnableCustomColors = TRUE);
  void SetHorzMargin(int nMargin) { m_nHorzMargin = nMargin; }
  void SetVertMargin(int nMargin) { m_nVertMargin = nMargin; }
  int GetColumns() const { return m_nColumns; }
  const std::vector<COLORREF>& GetColors() const { return m_colors; }

  // Cell and other-button rectangles in client coordinates.
  CRect GetCellRect(int index) const;
  CRect GetOtherButtonRect() const;
  // What a click at a client point does: a cell chooses its colour, the
  // other-colour button asks OpenColorDialog; a choice is reported to the
  // parent as WM_COMMAND with the control id.
  void ClickAt(CPoint point);

  // Opens the colour dialog for the other-colour button; TRUE when it ran.
  // colorRes stays as it was when nothing was chosen.
  virtual BOOL OpenColorDialog(const COLORREF colorDefault, COLORREF& colorRes);

  static constexpr int kCellSize = 18;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  void Notify();

  std::vector<COLORREF> m_colors;
  COLORREF m_Color = (COLORREF)-1;
  int m_nColumns = 8;
  int m_nHorzMargin = 4;
  int m_nVertMargin = 4;
  BOOL m_bOtherButton = FALSE;
  CString m_strOtherLabel;
};
