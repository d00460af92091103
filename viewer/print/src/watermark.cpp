// The watermark: its settings, its font and drawing it.
#include <Watermark.h>

#include <algorithm>

CWatermark::~CWatermark() {
  if (m_hFont) ::DeleteObject(m_hFont);
}

void CWatermark::Set(LPCSTR text, int orientation, LPCSTR face, int size, int style, double xFactor,
                     double yFactor, COLORREF colour, int alpha) {
  m_strText = text ? text : "";
  m_nOrientation = orientation;
  m_strFace = face ? face : "";
  m_nSize = size;
  m_nStyle = style;
  m_dXFactor = std::clamp(xFactor, 0.0, 1.0);
  m_dYFactor = std::clamp(yFactor, 0.0, 1.0);
  m_colour = colour;
  m_nAlpha = std::clamp(alpha, 0, 255);
  m_rect = RECT{};
  if (m_hFont) ::DeleteObject(m_hFont);
  LOGFONTA lf{};
  lf.lfHeight = -std::max(1, size);
  // Style bits: 1 bold, 2 italic, 4 underline. Orientation 0 lies along the
  // diagonal, 1 horizontal.
  lf.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & 2) ? 1 : 0;
  lf.lfUnderline = (style & 4) ? 1 : 0;
  lf.lfEscapement = lf.lfOrientation = orientation == 0 ? 450 : 0;
  lstrcpynA(lf.lfFaceName, m_strFace, LF_FACESIZE);
  m_hFont = ::CreateFontIndirectA(&lf);
}

void CWatermark::Draw(CDC* dc, POINT point) {
  if (!dc || m_strText.IsEmpty()) return;
  HDC hdc = dc->GetSafeHdc();
  HGDIOBJ old = m_hFont ? ::SelectObject(hdc, m_hFont) : nullptr;
  int mode = ::SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColour = ::SetTextColor(hdc, m_colour);
  ::TextOutA(hdc, point.x, point.y, m_strText, m_strText.GetLength());
  // Where it went: the text box, turned with the diagonal text.
  SIZE extent{};
  ::GetTextExtentPoint32A(hdc, m_strText, m_strText.GetLength(), &extent);
  if (m_nOrientation == 0) {
    const double s = 0.7072;  // sine and cosine of 45 degrees, rounded up
    m_rect = RECT{point.x, (LONG)(point.y - extent.cx * s) - 1, (LONG)(point.x + (extent.cx + extent.cy) * s) + 1,
                  (LONG)(point.y + extent.cy * s) + 1};
  } else {
    m_rect = RECT{point.x, point.y, point.x + extent.cx, point.y + extent.cy};
  }
  ::SetTextColor(hdc, oldColour);
  ::SetBkMode(hdc, mode);
  if (old) ::SelectObject(hdc, old);
}
