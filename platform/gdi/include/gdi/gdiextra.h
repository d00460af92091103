// Services of the drawing stand-in that have no Windows counterpart: where
// printers are configured, the virtual display, and pictures of windows.
#pragma once

#include <wingdi.h>

#include <cstdint>
#include <functional>
#include <vector>

// Printers come from an INI file. Section [Printers] key Default names the
// default printer (NoDefault=1: none is the default) and key Names lists
// all printers separated by commas; each printer has its own section with
// Folder (where each job's PDF goes), Paper (a DMPAPER_ code),
// Orientation, Resolution (dots per inch), Margin (unprintable border in
// millimetres), Color and Comment. Without a file
// two printers exist: "Nyx PDF Printer", the default, and the document
// converter's "Sorvano Document Converter"; a file that lists no printer
// has the first only. Their jobs write into the file a job names, else into
// NYX_PRINT_FOLDER or the working folder. The file is found in
// NYX_PRINTERS_INI, else set here.
void GdiSetPrinterSettingsFile(const char* path);
// Sends every job of the default printer into this folder (tests use it).
void GdiSetPrintFolder(const char* folder);
// Path of the PDF written by the last finished job of this process.
const char* GdiLastPrintFile();
// Why the last job of this process that failed (StartDoc, StartPage or
// EndDoc) did, as "cannot write PATH: REASON"; empty while the job started
// last has not failed.
const char* GdiLastPrintFailure();

// A DC that writes vector files through cairo as a printer DC writes PDF:
// StartDoc (lpszOutput names the file), StartPage, drawing, EndPage, EndDoc.
// Pages are widthMm x heightMm with the whole page printable, drawn in
// device units of dpi dots per inch. An SVG file holds one page: a second
// StartPage fails. Null for a bad format or size.
#define GDI_FILE_PDF 0
#define GDI_FILE_PS 1
#define GDI_FILE_SVG 2
HDC GdiCreateVectorFileDC(int format, double widthMm, double heightMm, int dpi);

// Draws UTF-8 text with the selected font's face under an affine map of
// its own space onto the DC: text space has x along the base line and y
// downwards, one em a unit (the font's height and width are not used);
// m = {xx, yx, xy, yy} maps it to logical units from the reference point
// (x, y), which the DC's text alignment places. Glyphs keep their outlines
// through the map (slanted, sheared or mirrored text). FALSE on metafile
// DCs and for bad arguments; text seen edge on draws nothing.
BOOL GdiTextOutAffine(HDC hdc, double x, double y, const double m[4], LPCSTR text, int count);

// Fills polygons (alternate rule, logical coordinates; the pen is not used)
// with colours running from c0 to c1: GDI_GRADIENT_LINEAR along the line from
// (x0, y0) to (x1, y1), each colour beyond its end; GDI_GRADIENT_MIRRORED
// there and back (c0 at both ends, c1 in the middle); GDI_GRADIENT_RADIAL out
// from the centre (x0, y0) to the circle through (x1, y1). FALSE on
// metafile DCs and for bad arguments (the caller then fills solid).
#define GDI_GRADIENT_LINEAR 0
#define GDI_GRADIENT_MIRRORED 1
#define GDI_GRADIENT_RADIAL 2
BOOL GdiGradientPolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys, int kind, double x0, double y0,
                            double x1, double y1, COLORREF c0, COLORREF c1);

// Draws with cairo onto the page of a print job or vector file DC: `draw`
// gets the page's cairo context with its user space the DC's logical space,
// cut to the DC's clip region; what it draws lies over what was drawn before
// and goes into the file as vectors. FALSE, and nothing called, on any other
// DC (pixels and metafiles take a picture drawn by other means).
typedef struct _cairo cairo_t;
typedef void (*GDICAIRODRAWPROC)(cairo_t* cr, void* context);
BOOL GdiDrawCairo(HDC hdc, GDICAIRODRAWPROC draw, void* context);

// Whether solid lines drawn on pages from now on are gathered into paths of
// one pen and clip (on, the default) or each drawn by itself as it comes;
// returns the previous setting. The picture is the same either way (tests
// compare the two).
BOOL GdiSetPageStrokeGathering(BOOL on);

// Whether the gathered paths of PDF pages are written by the drawing layer
// itself (on, the default) or by cairo; returns the previous setting. The
// pages show the same pixels either way (tests compare the two).
BOOL GdiSetPageStrokeWriter(BOOL on);

// Runs of texts (texts of one look gathered as lines are, each written as a
// text object of its own when the file is finished) that were left whole
// so far in the process because cairo's page did not hold them as drawn.
unsigned long GdiPageTextRunsUnsplit(void);
// Texts of such runs written by the drawing layer itself so far in the
// process (cairo shown only the first of a run and the glyphs its fonts
// lacked).
unsigned long GdiPageTextsWrittenByUs(void);
// Runs of those whose text object was ended by a marker of no group, so
// that a text shown right after one could not join it.
unsigned long GdiPageTextRunsEnded(void);

// A memory DC that shows a printer's page on the bitmap selected into it:
// it answers the printer's device capabilities, and its device units (the
// printer's pixels of the printable area) are drawn scaled by sx, sy with
// the printable area's corner at (x, y) of the bitmap, clipped to that
// area. LPtoDP, DPtoLP and clip regions work in the printer's pixels.
HDC GdiCreatePreviewDC(HDC printer, double sx, double sy, int x, int y);

// Opacity of the text a DC draws from now on (255 opaque, 0 invisible),
// kept and restored with the DC's state; returns the previous one. Text on
// a raster surface is blended, on a printer page drawn translucent. Only
// text is affected; metafile DCs do not record it.
BYTE GdiSetTextAlpha(HDC hdc, BYTE alpha);

// Whether lines and fills a DC draws on pixels from now on are anti-aliased
// (edges blended with what lies below) rather than set pixel by pixel, kept
// and restored with the DC's state; returns the previous setting. Only
// solid pens and brushes drawn with R2_COPYPEN on 32-bit pixels are
// smoothed; page and metafile DCs are not affected.
BOOL GdiSetSmoothing(HDC hdc, BOOL on);

// Deferred drawing. From GdiBeginDeferred on, a memory DC keeps the lines,
// polygons, pixels, pattern fills, DIB copies, text and made images drawn on
// it, each with the DC's state at the time, instead of drawing them; every
// other call on it that draws, and any read of its bitmap's pixels, draws
// what it keeps first, so that nothing is seen out of order. The calls
// answer as they would (SetPixel the colour the pixel gets, whether or not
// its clip lets it through). GdiPlayDeferred draws what is kept on the
// calling thread and ends the deferral: only text takes the drawing lock,
// so several threads draw their own DCs at once; until it returns no other
// thread may use the DC or its bitmap. This lets a thread that owns the
// documents walk them into many DCs quickly while each DC's owner makes the
// pixels. FALSE for a DC that is no memory DC or records a metafile.
BOOL GdiBeginDeferred(HDC hdc);
BOOL GdiPlayDeferred(HDC hdc);
BOOL GdiIsDeferring(HDC hdc);

// Copies rows of 0x00RRGGBB pixels (top down, the area's width by its
// height, all 0 when `make` gets them) that `make` fills onto the area, as
// StretchDIBits copies a 32-bit top-down DIB of that size. On a deferring DC
// `make` runs when the drawing is drawn, on the thread that draws it (it
// must use only what it holds); elsewhere at once. FALSE for an empty area;
// nothing is drawn when make gives false.
BOOL GdiDrawMadeImage(HDC hdc, const RECT& area, std::function<bool(uint32_t* rows)> make);

// Size of the virtual display that screen and window DCs draw into.
void GdiSetScreenSize(int width, int height);
HBITMAP GdiGetScreenBitmap();

// Writes a bitmap (any depth) as a PNG file.
BOOL GdiSaveBitmapPng(HBITMAP bmp, const char* path);
// Paints a window and its children (WM_ERASEBKGND and WM_PAINT, each into its
// part of one picture) and writes the picture as a PNG file.
HBITMAP GdiRenderWindow(HWND hwnd);
BOOL GdiRenderWindowToPng(HWND hwnd, const char* path);

// The characters the text functions have laid out so far in the process:
// the work text costs, which tests bound for a call.
unsigned long long GdiTextCharactersLaidOut(void);

