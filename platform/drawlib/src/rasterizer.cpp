// The text rasterizer on the drawing stand-in's translucent text.
#include <drawlib/rasterizer.h>

#include <gdi/gdiextra.h>

#include <cstring>

namespace csi {
namespace {

// Draws translucent text on a device context that it neither creates nor releases. The factory
// accepts a plain or memory DC and returns null for a null handle or another object type. A draw
// creates its font, changes the DC between SaveDC and RestoreDC, and returns what TextOutA
// reported once the clean-up is done.
class CTextRasterizer final : public IRasterizer {
 public:
  explicit CTextRasterizer(HDC hdc) : m_hDC(hdc) {}

  BOOL DrawText(LPCSTR text, const LOGFONTA& font, COLORREF colour, BYTE alpha, int x, int y) override {
    if (!text) return FALSE;
    HFONT made = ::CreateFontIndirectA(&font);
    if (!made) return FALSE;
    int saved = ::SaveDC(m_hDC);
    if (!saved) {
      ::DeleteObject(made);
      return FALSE;
    }
    // Kept so that the new font can be deselected before DeleteObject is called on it.
    HGDIOBJ old = ::SelectObject(m_hDC, made);
    ::SetTextColor(m_hDC, colour);
    ::SetBkMode(m_hDC, TRANSPARENT);
    ::GdiSetTextAlpha(m_hDC, alpha);
    BOOL ok = ::TextOutA(m_hDC, x, y, text, (int)std::strlen(text));
    ::SelectObject(m_hDC, old);
    ::RestoreDC(m_hDC, saved);
    ::DeleteObject(made);
    return ok;
  }

 private:
  HDC m_hDC;
};

}  // namespace

IRasterizer* CreateGdiPlusRasterizer(HDC hdc) {
  if (!hdc) return nullptr;
  DWORD kind = ::GetObjectType(hdc);
  if (kind != OBJ_DC && kind != OBJ_MEMDC) return nullptr;
  return new (std::nothrow) CTextRasterizer(hdc);
}

}  // namespace csi
