// A small painter that fills a box with a plain colour or an 80-band
// two-colour gradient (strips, diagonal strips or concentric ellipses).
#pragma once

#include <afxwin.h>

class CDC;

class CBgFill {
 public:
  enum { kPlain = 1, kGradient = 4 };
  static constexpr int kBands = 80;

  CBgFill();
  // Paints the description; nothing without a device context. The viewport
  // origin, pen and brush are restored; the clip region is left alone.
  void Paint(CDC* pDC) const;
  // The colour of band i of a gradient from start to end.
  static COLORREF BandColor(COLORREF start, COLORREF end, int band, int easing = 1);
  // Sets the box and its sizes together.
  void SetBox(int x0, int y0, int x1, int y1);

  int m_nKind;
  COLORREF m_color1;
  COLORREF m_color2;
  int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  double m_dHeight;
  double m_dWidth;
  int m_nShape;
  int m_nEasing;

 private:
  void PaintGradient(HDC hdc) const;
};
