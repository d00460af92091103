// The blended picture control: the face and the bitmap are mixed pixel by
// pixel in a memory picture, which is then copied to the window.
#include "transparentimage.h"

#include <afxgdi.h>
#include <gdi/dibinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

BEGIN_MESSAGE_MAP(CTransparentImage, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CTransparentImage::SetImage(UINT nIDBitmap) {
  m_nBitmap = nIDBitmap;
  if (m_hWnd) Invalidate();
}

void CTransparentImage::SetTransparency(int alpha) {
  m_nAlpha = std::clamp(alpha, 0, 255);
  if (m_hWnd) Invalidate();
}

BOOL CTransparentImage::OnEraseBkgnd(CDC*) { return TRUE; }  // painted whole in OnPaint

namespace {
// A 32-bit top-down DIB section of w x h; bits receives its pixels.
HBITMAP MakePicture(int w, int h, uint32_t** bits) {
  BITMAPINFO bmi = GdiTopDown32Info(w, h);
  void* p = nullptr;
  HBITMAP b = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<uint32_t*>(p);
  return b;
}
}  // namespace

void CTransparentImage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  if (w <= 0 || h <= 0) return;
  uint32_t* out = nullptr;
  HBITMAP picture = MakePicture(w, h, &out);
  if (!picture || !out) {
    if (picture) ::DeleteObject(picture);
    return;
  }
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const uint32_t facePixel = (uint32_t)GetRValue(face) << 16 | (uint32_t)GetGValue(face) << 8 | GetBValue(face);
  std::fill(out, out + (size_t)w * h, facePixel);

  HBITMAP image = m_nBitmap ? AfxLoadBitmap(m_nBitmap) : nullptr;
  DIBSECTION ds{};
  if (image && ::GetObject(image, sizeof ds, &ds) == sizeof ds && ds.dsBm.bmBits && ds.dsBm.bmBitsPixel == 32) {
    const int iw = ds.dsBm.bmWidth, ih = ds.dsBm.bmHeight;
    const bool topDown = ds.dsBmih.biHeight < 0;
    const int x0 = (w - iw) / 2, y0 = (h - ih) / 2;
    const auto* src = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    for (int y = 0; y < ih; ++y) {
      const int ty = y0 + y;
      if (ty < 0 || ty >= h) continue;
      const uint8_t* row = src + (size_t)(topDown ? y : ih - 1 - y) * ds.dsBm.bmWidthBytes;
      for (int x = 0; x < iw; ++x) {
        const int tx = x0 + x;
        if (tx < 0 || tx >= w) continue;
        const uint8_t* p = row + 4 * x;  // B, G, R, A
        const int a = p[3] * m_nAlpha / 255;
        uint32_t& d = out[(size_t)ty * w + tx];
        auto mix = [a](int back, int fore) { return back + (fore - back) * a / 255; };
        d = (uint32_t)mix((d >> 16) & 0xFF, p[2]) << 16 | (uint32_t)mix((d >> 8) & 0xFF, p[1]) << 8 |
            (uint32_t)mix(d & 0xFF, p[0]);
      }
    }
  }
  if (image) ::DeleteObject(image);

  HDC mem = ::CreateCompatibleDC(dc.GetSafeHdc());
  HGDIOBJ old = ::SelectObject(mem, picture);
  ::BitBlt(dc.GetSafeHdc(), 0, 0, w, h, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(picture);
}
