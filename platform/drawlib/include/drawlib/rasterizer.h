// The rasterizer of the drawing helpers: text drawn with a font, a colour
// and an opacity onto a device context that can blend (raster and printer
// DCs; metafile DCs cannot).
#pragma once

#include <windows.h>
#include <wingdi.h>

namespace csi {

class IRasterizer {
 public:
  virtual ~IRasterizer() = default;
  // Draws one line of UTF-8 text at (x, y) in logical units, placed by the
  // DC's text alignment, with the font (its escapement turns the line),
  // the colour and the opacity (255 opaque, 0 invisible). The DC's own
  // font, colours and opacity are left as they were.
  virtual BOOL DrawText(LPCSTR text, const LOGFONTA& font, COLORREF colour, BYTE alpha, int x, int y) = 0;
};

// A rasterizer on the DC, or null when the DC cannot blend (a metafile DC,
// no DC). The caller deletes it.
IRasterizer* CreateGdiPlusRasterizer(HDC hdc);

}  // namespace csi
