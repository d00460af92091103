// Packed device-independent bitmaps (a BITMAPINFOHEADER, its colour table and
// the pixel rows, bottom row first) kept in movable global memory blocks.
#pragma once

#include <windows.h>
#include <wingdi.h>

typedef HGLOBAL HDIB;

// A new block holding the bitmap's pixels. Bitmaps of up to 8 bits per pixel
// keep their depth and take their colour table from the palette when one is
// given (else from the bitmap); deeper bitmaps become 24 bits per pixel. Null
// when the bitmap is not one or memory runs out. The caller frees the block.
HDIB BitmapToDIB(HBITMAP bitmap, HPALETTE palette);

// Readings of a locked block (0 for null or a header that is not one).
DWORD DIBWidth(LPCSTR dib);
DWORD DIBHeight(LPCSTR dib);
WORD DIBNumColors(LPCSTR dib);
// Bytes of the colour table.
WORD PaletteSize(LPCSTR dib);
// The first pixel row.
LPSTR FindDIBBits(LPSTR dib);

// Draws the part source (left, top, right, bottom in image pixels, top row 0)
// of the image stretched into destination (device context units), with the
// palette selected when one is given. FALSE when nothing was drawn.
BOOL PaintDIB(HDC hdc, const RECT* destination, HDIB dib, const RECT* source, HPALETTE palette);
