// Drawing functions with Windows names and semantics. 8-bit text is UTF-8,
// UTF-16 text is char16_t; the unsuffixed names are overloads of both.
#pragma once

#include "gditypes.h"

// ---- device contexts ----
HDC CreateCompatibleDC(HDC hdc);
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* dm);
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* dm);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* dm);
// Takes effect between pages: a printer DC is reset before StartPage or after EndPage, not while a
// page is open.
HDC ResetDCA(HDC hdc, const DEVMODEA* dm);
HDC ResetDCW(HDC hdc, const DEVMODEW* dm);
BOOL DeleteDC(HDC hdc);
// Returns a level counted from 1, with 0 for failure, so the result can be handed straight to
// RestoreDC.
int SaveDC(HDC hdc);
// A positive number names a level from SaveDC and a negative one counts back from the latest, so
// -1 undoes the last save. Levels above the restored one are dropped: after three saves, restoring
// 1 discards 2 and 3 as well.
BOOL RestoreDC(HDC hdc, int saved);
int GetDeviceCaps(HDC hdc, int index);
BOOL GdiFlush();
// Calls of this thread that may wait in a batch before they draw (1, the
// default here, draws at once; 0 restores the default). Lines and single
// pixels wait; any other call that could see or change pixels, and GdiFlush,
// draws them first. Read a DIB section's bits only after GdiFlush.
DWORD GdiSetBatchLimit(DWORD limit);
DWORD GdiGetBatchLimit();
BOOL CancelDC(HDC hdc);
int Escape(HDC hdc, int escape, int cbIn, LPCSTR in, LPVOID out);
int ExtEscape(HDC hdc, int escape, int cbIn, LPCSTR in, int cbOut, LPSTR out);
// The overload is chosen by the string and record types, so at least one argument must have a
// type; a call with four plain nulls is ambiguous.
inline HDC CreateDC(LPCSTR d, LPCSTR dev, LPCSTR p, const DEVMODEA* dm) { return CreateDCA(d, dev, p, dm); }
inline HDC CreateDC(LPCWSTR d, LPCWSTR dev, LPCWSTR p, const DEVMODEW* dm) { return CreateDCW(d, dev, p, dm); }
// Takes 8-bit text, as there is no UTF-16 overload beside it.
inline HDC CreateIC(LPCSTR d, LPCSTR dev, LPCSTR p, const DEVMODEA* dm) { return CreateICA(d, dev, p, dm); }
inline HDC ResetDC(HDC hdc, const DEVMODEA* dm) { return ResetDCA(hdc, dm); }
inline HDC ResetDC(HDC hdc, const DEVMODEW* dm) { return ResetDCW(hdc, dm); }

// ---- objects ----
HGDIOBJ GetStockObject(int index);
// Returns the object that was selected before, which the caller keeps and selects back before
// deleting its own. For a region the result is a complexity code such as SIMPLEREGION, not a
// handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// Deselect the object from its DC first. Brushes do not delete their pattern bitmap, so the bitmap
// needs its own call.
BOOL DeleteObject(HGDIOBJ obj);
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// With a null buffer the result is the size needed. The amount filled follows cb: for a DIB
// section, sizeof(BITMAP) yields the leading BITMAP and sizeof(DIBSECTION) the whole record.
int GetObjectA(HGDIOBJ obj, int cb, LPVOID out);
int GetObjectW(HGDIOBJ obj, int cb, LPVOID out);
// The untyped buffer gives overloading nothing to choose by, so this goes to the 8-bit form. To
// fill a LOGFONTW, call GetObjectW by name; here the face name would arrive as 8-bit text.
inline int GetObject(HGDIOBJ obj, int cb, LPVOID out) { return GetObjectA(obj, cb, out); }
BOOL UnrealizeObject(HGDIOBJ obj);

// Width is in logical units, and 0 means one pixel whatever the mapping. Dash and dot styles hold
// for thin pens; a wider one draws solid.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
// The styles array of nStyle lengths belongs to PS_USERSTYLE; other styles pass 0 and null. A
// cosmetic pen has width 1, and wider lines need PS_GEOMETRIC.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD nStyle, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bmp);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
// A packed DIB is one block: the header, then the colour table, then the pixels with no gap. The
// usage argument tells whether the table holds RGBQUADs or 16-bit palette indexes.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
HFONT CreateFontIndirectA(const LOGFONTA* lf);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
// The arguments run in the order of the LOGFONT fields. The DWORDs from italic on correspond to
// BYTE fields there, so values must fit in 0 to 255.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
inline HFONT CreateFontIndirect(const LOGFONTA* lf) { return CreateFontIndirectA(lf); }
inline HFONT CreateFontIndirect(const LOGFONTW* lf) { return CreateFontIndirectW(lf); }
inline HFONT CreateFont(int h, int w, int esc, int ori, int wt, DWORD it, DWORD ul, DWORD so, DWORD cs, DWORD op,
                        DWORD cp, DWORD q, DWORD pf, LPCSTR face) {
  return CreateFontA(h, w, esc, ori, wt, it, ul, so, cs, op, cp, q, pf, face);
}
inline HFONT CreateFont(int h, int w, int esc, int ori, int wt, DWORD it, DWORD ul, DWORD so, DWORD cs, DWORD op,
                        DWORD cp, DWORD q, DWORD pf, LPCWSTR face) {
  return CreateFontW(h, w, esc, ori, wt, it, ul, so, cs, op, cp, q, pf, face);
}

// ---- bitmaps ----
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// The format comes from the bitmap now selected in hdc. A fresh memory DC holds a 1 by 1
// monochrome bitmap, so passing it gives a monochrome result; pass the DC that the memory DC was
// made from.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Stores the address of the pixels in *bits. That memory belongs to the bitmap and goes away with
// DeleteObject, unless the caller supplied a section; offset matters just in that case.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset);
// Makes a device-dependent bitmap despite the name. The bits, bmi and usage arguments are read
// when init holds CBM_INIT; otherwise the pixels start out undefined.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage);
LONG GetBitmapBits(HBITMAP bmp, LONG cb, LPVOID bits);
LONG SetBitmapBits(HBITMAP bmp, DWORD cb, const void* bits);
// The bitmap must not be selected into a DC. With null bits the call fills in the header instead
// of copying, which lets a caller learn the size first. The bmi buffer needs room for the colour
// table too, not just sizeof(BITMAPINFO).
int GetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
// There is no bitmap argument: the table is that of the DIB section currently selected in hdc, so
// select it first.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);
BOOL GetBitmapDimensionEx(HBITMAP bmp, LPSIZE size);

// ---- palettes ----
HPALETTE CreatePalette(const LOGPALETTE* lp);
// Selecting does not map the colours yet; RealizePalette has to follow before drawing relies on
// them.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
COLORREF GetNearestColor(HDC hdc, COLORREF color);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);

// ---- regions and clipping ----
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Right and bottom lie outside the region: 0,0,10,10 covers pixels 0 to 9, and PtInRegion at x 10
// is false.
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rc);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int fillMode);
HRGN ExtCreateRegion(const XFORM* xf, DWORD count, const RGNDATA* data);
// The dst handle must already be a region, for example an empty one from CreateRectRgn, as its
// contents are replaced. It may be the same as a source; RGN_COPY ignores src2.
int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
int GetRgnBox(HRGN rgn, LPRECT rc);
// Call once with null data to get the byte count, allocate that much, then call again.
DWORD GetRegionData(HRGN rgn, DWORD cb, LPRGNDATA data);
// The DC takes a copy, so the caller still owns rgn and deletes it. A null region removes the
// clipping. Coordinates are device units, unlike the logical ones of IntersectClipRect.
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, LPRECT rc);
// The result is not a complexity code: 1 means a clip region was copied into rgn, 0 that the DC
// has none, and -1 failure. The rgn handle must exist beforehand.
int GetClipRgn(HDC hdc, HRGN rgn);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rc);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL PaintRgn(HDC hdc, HRGN rgn);
BOOL InvertRgn(HDC hdc, HRGN rgn);

// ---- attributes ----
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
// Returns the previous mode. Modes start at 1, which leaves 0 free to mean failure.
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
// After choosing HALFTONE, set the brush origin again with SetBrushOrgEx, or brushes can come out
// misaligned.
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC hdc, LPPOINT pt);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt);
int SetArcDirection(HDC hdc, int dir);
int GetArcDirection(HDC hdc);
// Shows when the stock DC_BRUSH is the selected brush; other brushes keep their own colour.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF GetDCBrushColor(HDC hdc);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
COLORREF GetDCPenColor(HDC hdc);
int SetGraphicsMode(HDC hdc, int mode);
int GetGraphicsMode(HDC hdc);
DWORD SetMapperFlags(HDC hdc, DWORD flags);

// ---- coordinate spaces ----
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt);
// Counts in MM_ISOTROPIC and MM_ANISOTROPIC; the other modes fix their extents. In MM_ISOTROPIC
// set the window extent before the viewport extent, since the viewport is what gets adjusted to
// keep the scales equal.
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL GetWindowExtEx(HDC hdc, LPSIZE sz);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL GetViewportExtEx(HDC hdc, LPSIZE sz);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
// Multiplies before dividing: an extent of 300 with xn 2 and xd 3 becomes 200. Neither divisor may
// be 0.
BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old);
BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old);
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count);
// Device x is (x - window origin) * viewport extent / window extent + viewport origin. With
// origins 100 and 20 and extents 1000 and 500, x 300 becomes 200 * 500 / 1000 + 20 = 120.
BOOL LPtoDP(HDC hdc, LPPOINT pts, int count);
BOOL GetDCOrgEx(HDC hdc, LPPOINT pt);

// ---- lines and shapes ----
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
// Leaves the end pixel undrawn but moves the current position there, so chained segments do not
// paint a joint twice.
BOOL LineTo(HDC hdc, int x, int y);
// Neither uses nor moves the current position; PolylineTo does both.
BOOL Polyline(HDC hdc, const POINT* pts, int count);
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count);
BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys);
// Needs a start point plus three for each curve, so 4, 7 or 10 points. PolyBezierTo starts at the
// current position and takes a multiple of 3.
BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD count);
BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD count);
// With the default graphics mode the right and bottom edges are excluded, so 0,0,10,10 outlines
// pixels 0 to 9.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The last two points need not lie on the curve: the arc runs between the rays from the ellipse's
// centre through them, in the direction set by SetArcDirection.
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
// Has to draw the waiting batch before it can read, so a loop alternating it with SetPixelV gains
// nothing from a higher batch limit.
COLORREF GetPixel(HDC hdc, int x, int y);

// ---- block transfers ----
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop);
// Opposite signs in source and destination widths or heights mirror the image. How dropped rows
// and columns are merged follows SetStretchBltMode.
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop);
int StretchDIBits(HDC hdc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* bmi, UINT usage);

// ---- text ----
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
// The count is in char16_t units, while the 8-bit form counts bytes: an e with an acute accent is
// 1 here and 2 there.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const INT* dx);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR text, UINT count, const INT* dx);
// Returns the height in the high word and the width in the low word. With no tab array, stops fall
// at every eight average character widths.
LONG TabbedTextOutA(HDC hdc, int x, int y, LPCSTR text, int count, int nTabs, const INT* tabs, int tabOrigin);
DWORD GetTabbedTextExtentA(HDC hdc, LPCSTR text, int count, int nTabs, const INT* tabs);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
// Writes to fit how many leading characters stay within maxExtent; with a null fit that limit is
// ignored. Entries of dx are running widths from the start, not single advances.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm);
// The installed fonts (fontconfig): one call a face and style matching the
// description's face name (every face when empty) and character set
// (DEFAULT_CHARSET for all); the record is an ENUMLOGFONTEXA. Stops when
// the callback returns 0 and returns its last answer.
int EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lf, FONTENUMPROCA proc, LPARAM lParam, DWORD flags);
BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm);
int GetTextFaceA(HDC hdc, int count, LPSTR face);
// Both ends are included, so widths needs last - first + 1 entries: 32 to 126 takes 95.
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths);
UINT GetTextCharset(HDC hdc);
inline BOOL TextOut(HDC h, int x, int y, LPCSTR t, int c) { return TextOutA(h, x, y, t, c); }
inline BOOL TextOut(HDC h, int x, int y, LPCWSTR t, int c) { return TextOutW(h, x, y, t, c); }
inline BOOL ExtTextOut(HDC h, int x, int y, UINT o, const RECT* r, LPCSTR t, UINT c, const INT* dx) {
  return ExtTextOutA(h, x, y, o, r, t, c, dx);
}
inline BOOL ExtTextOut(HDC h, int x, int y, UINT o, const RECT* r, LPCWSTR t, UINT c, const INT* dx) {
  return ExtTextOutW(h, x, y, o, r, t, c, dx);
}
inline LONG TabbedTextOut(HDC h, int x, int y, LPCSTR t, int c, int n, const INT* tabs, int org) {
  return TabbedTextOutA(h, x, y, t, c, n, tabs, org);
}
inline BOOL GetTextExtentPoint32(HDC h, LPCSTR t, int c, LPSIZE s) { return GetTextExtentPoint32A(h, t, c, s); }
inline BOOL GetTextExtentPoint32(HDC h, LPCWSTR t, int c, LPSIZE s) { return GetTextExtentPoint32W(h, t, c, s); }
inline BOOL GetTextExtentPoint(HDC h, LPCSTR t, int c, LPSIZE s) { return GetTextExtentPoint32A(h, t, c, s); }
inline BOOL GetTextMetrics(HDC h, LPTEXTMETRICA tm) { return GetTextMetricsA(h, tm); }
inline BOOL GetTextMetrics(HDC h, LPTEXTMETRICW tm) { return GetTextMetricsW(h, tm); }
inline int GetTextFace(HDC h, int c, LPSTR f) { return GetTextFaceA(h, c, f); }

// ---- printing ----
int StartDocA(HDC hdc, const DOCINFOA* di);
int StartDocW(HDC hdc, const DOCINFOW* di);
inline int StartDoc(HDC hdc, const DOCINFOA* di) { return StartDocA(hdc, di); }
inline int StartDoc(HDC hdc, const DOCINFOW* di) { return StartDocW(hdc, di); }
// Pages go inside a document: StartDoc, then StartPage and EndPage for each sheet, then EndDoc.
// Results of 0 or less mean failure.
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);

// ---- metafiles ----
HDC CreateMetaFileA(LPCSTR file);
// Ends the recording and destroys hdc, so the DC must not be used or deleted afterwards. The
// handle returned is freed with DeleteMetaFile, not DeleteObject.
HMETAFILE CloseMetaFile(HDC hdc);
BOOL DeleteMetaFile(HMETAFILE mf);
HMETAFILE GetMetaFileA(LPCSTR file);
HMETAFILE CopyMetaFileA(HMETAFILE mf, LPCSTR file);
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT cb, LPVOID data);
HMETAFILE SetMetaFileBitsEx(UINT cb, const BYTE* data);
BOOL PlayMetaFile(HDC hdc, HMETAFILE mf);
// The frame is in hundredths of a millimetre, so a 100 mm width is 10000. The description holds
// two strings, each ended by a null, with one more null after them.
HDC CreateEnhMetaFileA(HDC ref, LPCSTR file, const RECT* frame, LPCSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
// Frees the handle; a metafile stored on disk keeps its file.
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
HENHMETAFILE GetEnhMetaFileA(LPCSTR file);
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE emf, LPCSTR file);
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT cb, LPBYTE data);
HENHMETAFILE SetEnhMetaFileBits(UINT cb, const BYTE* data);
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT cb, LPENHMETAHEADER header);
// Scales the picture's frame to fit rc, which is in logical units of hdc.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rc);
BOOL GdiComment(HDC hdc, UINT cb, const BYTE* data);
inline HDC CreateMetaFile(LPCSTR file) { return CreateMetaFileA(file); }
inline HMETAFILE GetMetaFile(LPCSTR file) { return GetMetaFileA(file); }
inline HMETAFILE CopyMetaFile(HMETAFILE mf, LPCSTR file) { return CopyMetaFileA(mf, file); }
inline HDC CreateEnhMetaFile(HDC r, LPCSTR f, const RECT* rc, LPCSTR d) { return CreateEnhMetaFileA(r, f, rc, d); }
inline HENHMETAFILE GetEnhMetaFile(LPCSTR file) { return GetEnhMetaFileA(file); }
inline HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE e, LPCSTR f) { return CopyEnhMetaFileA(e, f); }
