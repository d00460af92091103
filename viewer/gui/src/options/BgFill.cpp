// The gradient painter of the background previews.
#include "BgFill.h"

#include <afxgdi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

// Rounds half away from zero and keeps the result an int.
int Round(double v) {
  double r = std::round(v);
  if (!(r > INT_MIN)) return INT_MIN;
  if (!(r < INT_MAX)) return INT_MAX;
  return (int)r;
}

int Trunc(double v) {
  if (!(v > INT_MIN)) return INT_MIN;
  if (!(v < INT_MAX)) return INT_MAX;
  return (int)v;
}

}  // namespace

CBgFill::CBgFill()
    : m_nKind(0), m_color1(0xFFFFFFFF), m_color2(0xFFFFFFFF), m_dHeight(0), m_dWidth(0), m_nShape(0), m_nEasing(1) {}

void CBgFill::SetBox(int x0, int y0, int x1, int y1) {
  m_x0 = x0;
  m_y0 = y0;
  m_x1 = x1;
  m_y1 = y1;
  m_dHeight = (double)y1 - y0;
  m_dWidth = (double)x1 - x0;
}

COLORREF CBgFill::BandColor(COLORREF start, COLORREF end, int band, int easing) {
  const int n = kBands;
  const bool brighter = Brightness(start) >= Brightness(end);
  double t;
  if (!easing) t = (double)band / (n - 1);
  else if (brighter) t = (double)band * band / ((double)(n - 1) * (n - 1));
  else t = std::sqrt((double)band) / std::sqrt((double)(n - 1));
  auto channel = [t](int s, int e) { return std::clamp(Trunc(s + t * (e - s)), 0, 255); };
  return RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
             channel(GetBValue(start), GetBValue(end)));
}

void CBgFill::Paint(CDC* pDC) const {
  if (!pDC || !pDC->GetSafeHdc()) return;
  HDC hdc = pDC->GetSafeHdc();
  POINT oldOrg;
  ::SetViewportOrgEx(hdc, m_x0, m_y0, &oldOrg);
  if (m_nKind == kGradient && m_nShape != 0) {
    PaintGradient(hdc);
  } else if (m_nKind == kGradient || m_nKind == kPlain) {
    HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(NULL_PEN));
    HBRUSH brush = ::CreateSolidBrush(m_color1 & 0xFFFFFF);
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    ::Rectangle(hdc, 0, 0, Trunc(m_dWidth) + 1, Trunc(m_dHeight) + 1);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(brush);
  }
  ::SetViewportOrgEx(hdc, oldOrg.x, oldOrg.y, nullptr);
}

void CBgFill::PaintGradient(HDC hdc) const {
  const int n = kBands;
  const double W = m_dWidth, H = m_dHeight;
  COLORREF start = m_color1 & 0xFFFFFF, end = m_color2 & 0xFFFFFF;
  if (m_nShape == 13) std::swap(start, end);
  HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = nullptr;
  for (int i = 0; i < n; ++i) {
    HBRUSH brush = ::CreateSolidBrush(BandColor(start, end, i, m_nEasing));
    HGDIOBJ prev = ::SelectObject(hdc, brush);
    if (i == 0) oldBrush = prev;
    else ::DeleteObject(prev);
    double l = 0, t = 0, r = W, b = H;
    bool rect = true;
    switch (m_nShape) {
      case 1: t = i * H / n; b = (i + 1) * H / n; break;
      case 2: t = H - (i + 1) * H / n; b = H - i * H / n; break;
      case 3: l = i * W / n; r = (i + 1) * W / n; break;
      case 4: l = W - (i + 1) * W / n; r = W - i * W / n; break;
      case 13:
        rect = false;
        l = i * W / (2 * n);
        t = i * H / (2 * n);
        r = W + 1 - i * W / (2 * n);
        b = H + 1 - i * H / (2 * n);
        break;
      case 17: case 18: case 19: case 20: {
        const double s = (W + H) / n, d0 = i * s, d1 = (i + 1) * s;
        POINT p[5];
        auto at = [](double x, double y) { return POINT{Trunc(x), Trunc(y)}; };
        switch (m_nShape) {
          case 17: p[0] = at(d0, 0); p[1] = at(d1, 0); p[2] = at(0, d1); p[3] = at(0, d0); break;
          case 18:
            p[0] = at(W + H - d0, 0); p[1] = at(W + H - d1, 0); p[2] = at(0, W + H - d1); p[3] = at(0, W + H - d0);
            break;
          case 19: p[0] = at(d0, H); p[1] = at(d1, H); p[2] = at(0, H - d1); p[3] = at(0, H - d0); break;
          default:
            p[0] = at(W + H - d0, H); p[1] = at(W + H - d1, H); p[2] = at(0, d1 - W); p[3] = at(0, d0 - W);
            break;
        }
        p[4] = p[0];
        ::Polygon(hdc, p, 5);
        continue;
      }
      default: break;
    }
    const int L = Round(l) - 1, T = Round(t) - 1, R = Round(r) + 1, B = Round(b) + 1;
    if (rect) ::Rectangle(hdc, L, T, R, B);
    else ::Ellipse(hdc, L, T, R, B);
  }
  if (oldBrush) ::DeleteObject(::SelectObject(hdc, oldBrush));
  ::SelectObject(hdc, oldPen);
}
