// The on-screen watermark: its settings, its font and drawing it.
#include <Watermark.h>

#include <algorithm>

namespace {

// Keeps the watermark's text, look and GDI font, and writes the text on a device context without
// filling its background. The constructor makes a first font so that Draw has one before Set is
// called; Set replaces it, and Draw only selects it.
HFONT MakeFont(int height, int angle, int weight, bool italic, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = 0;
  lf.lfEscapement = 0;
  lf.lfOrientation = angle;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = FF_SWISS;
  lstrcpynA(lf.lfFaceName, face ? face : "", LF_FACESIZE);
  return ::CreateFontIndirectA(&lf);
}

}  // namespace

CWatermark::CWatermark() { m_hFont = MakeFont(12, 0, FW_NORMAL, false, "Arial"); }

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
  // The factors are capped at 1, with no lower limit.
  m_dXFactor = std::min(xFactor, 1.0);
  m_dYFactor = std::min(yFactor, 1.0);
  m_colour = colour;
  m_nAlpha = alpha;
  // Angles are in tenths of a degree: orientation 0 gives 45 degrees, 2 gives 90, any other value
  // 0.
  int angle = orientation == 0 ? 450 : orientation == 2 ? 900 : 0;
  int weight = (style == 1 || style == 3) ? FW_BOLD : FW_NORMAL;
  bool italic = style == 2 || style == 3;
  // The old font can be deleted because Draw never leaves it selected.
  if (m_hFont) ::DeleteObject(m_hFont);
  m_hFont = MakeFont(size, angle, weight, italic, m_strFace);
}

void CWatermark::Draw(CDC* dc, POINT point) {
  if (!dc) return;
  HDC hdc = dc->GetSafeHdc();
  int saved = ::SaveDC(hdc);
  HGDIOBJ old = m_hFont ? ::SelectObject(hdc, m_hFont) : nullptr;
  ::SetTextColor(hdc, m_colour);
  ::SetBkMode(hdc, TRANSPARENT);
  SIZE extent{};
  ::GetTextExtentPoint32A(hdc, m_strText, m_strText.GetLength(), &extent);
  // Drawn at 10,20 with an extent of 80 by 12, the text has the rectangle 10,20,90,32.
  m_rect = RECT{point.x, point.y, point.x + extent.cx, point.y + extent.cy};
  ::TextOutA(hdc, point.x, point.y, m_strText, m_strText.GetLength());
  if (old) ::SelectObject(hdc, old);
  ::RestoreDC(hdc, saved);
}
