/*
 * Converts GDI bitmaps into packed images held in one movable block, and stretches such images
 * onto a device context. The conversion builds a header in a local buffer, sizes the block from
 * it, lets GetDIBits fill in the pixels and then writes the palette's colours into the table.
 * Painting locks the block and finds the pixels through the same readers that callers use on a
 * locked pointer. Those readers share one header check, so a pointer it rejects reads as 0 or
 * null.
 */
#include "bitmapapi.h"

#include <cstring>
#include <vector>

namespace {

const BITMAPINFOHEADER* Header(LPCSTR dib) {
  auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
  if (!h || h->biSize < sizeof(BITMAPINFOHEADER) || h->biWidth <= 0 || h->biHeight == 0) return nullptr;
  return h;
}

// Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes and not 15.
DWORD Stride(LONG width, WORD bits) { return DWORD((width * bits + 31) / 32 * 4); }

// Locks a block for the life of the object.
class Locked {
 public:
  explicit Locked(HGLOBAL h) : h_(h), p_(h ? static_cast<char*>(GlobalLock(h)) : nullptr) {}
  ~Locked() {
    if (p_) GlobalUnlock(h_);
  }
  char* get() const { return p_; }

 private:
  HGLOBAL h_;
  char* p_;
};

}  // namespace

DWORD DIBWidth(LPCSTR dib) {
  auto* h = Header(dib);
  return h ? DWORD(h->biWidth) : 0;
}

DWORD DIBHeight(LPCSTR dib) {
  auto* h = Header(dib);
  return h ? DWORD(h->biHeight < 0 ? -h->biHeight : h->biHeight) : 0;
}

WORD DIBNumColors(LPCSTR dib) {
  auto* h = Header(dib);
  if (!h) return 0;
  if (h->biClrUsed) return WORD(h->biClrUsed);
  return h->biBitCount <= 8 ? WORD(1u << h->biBitCount) : 0;
}

WORD PaletteSize(LPCSTR dib) { return WORD(DIBNumColors(dib) * sizeof(RGBQUAD)); }

LPSTR FindDIBBits(LPSTR dib) {
  auto* h = Header(dib);
  // The header's own biSize is added, so a longer header shifts the pixels along.
  return h ? dib + h->biSize + PaletteSize(dib) : nullptr;
}

HDIB BitmapToDIB(HBITMAP bitmap, HPALETTE palette) {
  BITMAP bm{};
  if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return nullptr;
  int depth = bm.bmPlanes * bm.bmBitsPixel;
  // Depths round up to the next one kept here: 2 becomes 4, while 16 and 32 become 24.
  WORD bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
  DWORD colours = bits <= 8 ? 1u << bits : 0;

  std::vector<char> info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = bm.bmWidth;
  bi->bmiHeader.biHeight = bm.bmHeight;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = bits;
  bi->bmiHeader.biCompression = BI_RGB;
  DWORD image = Stride(bm.bmWidth, bits) * DWORD(bm.bmHeight);
  bi->bmiHeader.biSizeImage = image;

  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  HPALETTE oldPal = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  HDIB dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, info.size() + image);
  bool ok = false;
  if (dib) {
    // This lock must end with the enclosing block, before GlobalFree can run on the failure path.
    Locked p(dib);
    std::memcpy(p.get(), info.data(), info.size());
    auto* out = reinterpret_cast<BITMAPINFO*>(p.get());
    // Fewer rows than asked for count as failure.
    ok = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), p.get() + info.size(), out, DIB_RGB_COLORS) == bm.bmHeight;
    if (ok && palette && colours) {
      // The palette gives the colour table of a palette-based image.
      PALETTEENTRY entries[256];
      UINT n = GetPaletteEntries(palette, 0, colours, entries);
      // If the palette is shorter than the table, the remaining entries keep the colours GetDIBits
      // wrote.
      for (UINT i = 0; i < n && i < colours; ++i)
        out->bmiColors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    // GetDIBits may have rewritten the header; keep it as made here.
    if (ok) {
      out->bmiHeader.biSizeImage = image;
      // Zero makes DIBNumColors go by the depth, so FindDIBBits lands on the offset the pixels
      // were written to.
      out->bmiHeader.biClrUsed = 0;
    }
  }
  if (palette) SelectPalette(dc, oldPal, FALSE);
  DeleteDC(dc);
  if (!ok && dib) {
    GlobalFree(dib);
    dib = nullptr;
  }
  return dib;
}

BOOL PaintDIB(HDC hdc, const RECT* destination, HDIB dib, const RECT* source, HPALETTE palette) {
  if (!hdc || !destination || !dib || !source) return FALSE;
  Locked p(dib);
  auto* h = Header(p.get());
  if (!h) return FALSE;
  HPALETTE oldPal = nullptr;
  if (palette) {
    oldPal = SelectPalette(hdc, palette, TRUE);
    RealizePalette(hdc);
  }
  int height = int(DIBHeight(p.get()));
  int sw = source->right - source->left, sh = source->bottom - source->top;
  // Rows of a bottom-up image count from its last row.
  int sy = h->biHeight > 0 ? height - source->bottom : source->top;
  SetStretchBltMode(hdc, COLORONCOLOR);
  int rows = StretchDIBits(hdc, destination->left, destination->top, destination->right - destination->left,
                           destination->bottom - destination->top, source->left, sy, sw, sh, FindDIBBits(p.get()),
                           reinterpret_cast<const BITMAPINFO*>(p.get()), DIB_RGB_COLORS, SRCCOPY);
  if (palette) SelectPalette(hdc, oldPal, TRUE);
  return rows > 0;
}
