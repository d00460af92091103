// The colour palette: cells of the standard colours, an other-colour button
// and the colour dialog behind it.
#include "pch.h"

#include <afxdlgs.h>
#include <afxgdi.h>

#include "bcgpcolorbar.h"

// Shows a grid of colour swatches and reports a choice to the parent window. Painting and hit
// testing both take their geometry from GetCellRect and GetOtherButtonRect, so what is drawn and
// what reacts to a click stay in step. A click goes through ClickAt, which stores the new colour
// in m_Color before Notify sends WM_COMMAND, so the parent can read GetColor while it handles the
// message.
IMPLEMENT_DYNAMIC(CBCGPColorBar, CWnd)

BEGIN_MESSAGE_MAP(CBCGPColorBar, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
// The toolkit's default palette, row by row for eight columns.
const COLORREF kStandard[40] = {
    RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
    RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
    RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
    RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
    RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
    RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255)};
}  // namespace

CBCGPColorBar::CBCGPColorBar() : m_colors(std::begin(kStandard), std::end(kStandard)) {}

CBCGPColorBar::~CBCGPColorBar() = default;

BOOL CBCGPColorBar::CreateControl(CWnd* pParentWnd, const CRect& rect, UINT nID, int nColumns, CPalette*) {
  m_nColumns = nColumns > 0 ? nColumns : 8;
  return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.Width(),
                  rect.Height(), pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, (HMENU)(UINT_PTR)nID);
}

// The colour need not be one of the cells; when none matches, OnPaint draws no selection frame.
void CBCGPColorBar::SetColor(COLORREF color) {
  m_Color = color;
  if (m_hWnd) Invalidate();
}

void CBCGPColorBar::EnableOtherButton(LPCSTR lpszLabel, BOOL, BOOL) {
  // A null label removes the button, while an empty string still gives one, without text.
  m_bOtherButton = lpszLabel != nullptr;
  m_strOtherLabel = lpszLabel ? lpszLabel : "";
}

CRect CBCGPColorBar::GetCellRect(int index) const {
  // With 8 columns and margins of 4, index 10 is column 2 of row 1, so its cell is (40, 22, 58,
  // 40).
  int x = m_nHorzMargin + (index % m_nColumns) * kCellSize;
  int y = m_nVertMargin + (index / m_nColumns) * kCellSize;
  return CRect(x, y, x + kCellSize, y + kCellSize);
}

CRect CBCGPColorBar::GetOtherButtonRect() const {
  if (!m_bOtherButton) return CRect(0, 0, 0, 0);
  // Rounds up so that a partly filled last row counts: 40 colours in 8 columns give 5 rows, and
  // with a margin of 4 the button starts at 4 + 90 + 2 = 96.
  int rows = ((int)m_colors.size() + m_nColumns - 1) / m_nColumns;
  int top = m_nVertMargin + rows * kCellSize + 2;
  return CRect(m_nHorzMargin, top, m_nHorzMargin + m_nColumns * kCellSize, top + 22);
}

void CBCGPColorBar::OnPaint() {
  CPaintDC dc(this);
  for (int i = 0; i < (int)m_colors.size(); ++i) {
    CRect r = GetCellRect(i);
    r.DeflateRect(2, 2);
    dc.Draw3dRect(&r, RGB(128, 128, 128), RGB(128, 128, 128));
    r.DeflateRect(1, 1);
    dc.FillSolidRect(&r, m_colors[i]);
    if (m_colors[i] == m_Color) {
      // The frame uses the full cell, outside the deflated swatch, so it does not cover the
      // colour.
      CRect sel = GetCellRect(i);
      dc.Draw3dRect(&sel, RGB(0, 0, 0), RGB(0, 0, 0));
    }
  }
  if (m_bOtherButton) {
    CRect r = GetOtherButtonRect();
    dc.DrawEdge(&r, EDGE_RAISED, BF_RECT);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strOtherLabel, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void CBCGPColorBar::OnLButtonUp(UINT, CPoint point) { ClickAt(point); }

void CBCGPColorBar::ClickAt(CPoint point) {
  for (int i = 0; i < (int)m_colors.size(); ++i) {
    if (GetCellRect(i).PtInRect(point)) {
      m_Color = m_colors[i];
      Notify();
      return;
    }
  }
  if (m_bOtherButton && GetOtherButtonRect().PtInRect(point)) {
    // The value -1 marks "nothing chosen", so an override that returns TRUE without setting a
    // colour changes and reports nothing.
    COLORREF chosen = (COLORREF)-1;
    if (OpenColorDialog(m_Color, chosen) && chosen != (COLORREF)-1) {
      m_Color = chosen;
      Notify();
    }
  }
}

BOOL CBCGPColorBar::OpenColorDialog(const COLORREF colorDefault, COLORREF& colorRes) {
  CColorDialog dlg(colorDefault, CC_FULLOPEN);
  if (dlg.DoModal() != IDOK) return FALSE;
  colorRes = dlg.GetColor();
  return TRUE;
}

void CBCGPColorBar::Notify() {
  // The parent may destroy this window while it handles the choice.
  HWND parent = ::GetParent(m_hWnd);
  // The id is read and the repaint requested before the message goes out, because SendMessage
  // returns after the parent's handler has run. Nothing may touch the members after it.
  UINT id = (UINT)::GetDlgCtrlID(m_hWnd);
  if (m_hWnd) Invalidate();
  if (parent) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)m_hWnd);
}
