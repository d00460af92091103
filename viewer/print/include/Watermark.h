// The on-screen watermark: a line of text that the document view lays over
// the engine's picture, in its font, colour and direction, at a place given
// as factors of the view's width and height. Printed sheets draw their own
// watermark.
#pragma once

#include <afxwin.h>

class CWatermark {
 public:
  // Arial, 12 units high, normal weight, horizontal.
  CWatermark();
  ~CWatermark();
  CWatermark(const CWatermark&) = delete;
  CWatermark& operator=(const CWatermark&) = delete;

  // Layout 0 diagonal, 1 horizontal, 2 vertical; style 1 bold, 2 italic, 3
  // both. Factors above 1 are taken as 1 (others are kept); the font is
  // made anew.
  void Set(LPCSTR text, int orientation, LPCSTR face, int size, int style, double xFactor, double yFactor,
           COLORREF colour, int alpha);
  // Draws the text transparently with its top-left corner at the point and
  // keeps the text's box there.
  void Draw(CDC* dc, POINT point);

  const CString& GetText() const { return m_strText; }
  int GetOrientation() const { return m_nOrientation; }
  const CString& GetFace() const { return m_strFace; }
  int GetSize() const { return m_nSize; }
  int GetStyle() const { return m_nStyle; }
  double GetXFactor() const { return m_dXFactor; }
  double GetYFactor() const { return m_dYFactor; }
  COLORREF GetColor() const { return m_colour; }
  int GetAlpha() const { return m_nAlpha; }
  HFONT GetFont() const { return m_hFont; }
  // The box the text covered when it was last drawn (empty before).
  const RECT& GetRect() const { return m_rect; }

 private:
  CString m_strText;
  int m_nOrientation = 1;
  CString m_strFace = "Serif";
  int m_nSize = 12;
  int m_nStyle = 0;
  double m_dXFactor = 0.5, m_dYFactor = 0.5;
  COLORREF m_colour = 255;
  int m_nAlpha = 128;
  HFONT m_hFont = nullptr;
  RECT m_rect{};
};
