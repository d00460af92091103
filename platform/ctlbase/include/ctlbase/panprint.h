// The engine's print request (PAN_CTLM_VALIDATEMARGINS, PAN_CTLM_PRINTPREVIEW,
// PAN_CTLM_PRINT): how a document page is laid out on printed sheets. The
// record stays in the process: field order and widths are the engine's,
// pointers and handles native.
#pragma once

#include <cstdint>

#include <windows.h>
#include <wingdi.h>

#include "ctlbase/panrecords.h"

// The head of the print dialog's record (PRINTDLG) that the print request
// points at: the engine prints on its device context.
struct PAN_PrintDlgHead {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
};

// Print units (nUnits): a drawing length L prints as L x dScalePaper /
// dScaleDrawing of these.
#define PAN_PRINTUNITS_PIXELS 0
#define PAN_PRINTUNITS_INCHES 1
#define PAN_PRINTUNITS_MM 2
#define PAN_PRINTUNITS_TWIPS 3
// Margin units (nMarginUnits).
#define PAN_MARGINUNITS_INCHES 1
#define PAN_MARGINUNITS_MM 2
#define PAN_MARGINUNITS_TWIPS 4
// Flags.
#define PAN_PRINT_OPAQUE 0x1         // fill the background
#define PAN_PRINT_IGNOREMIN 0x800    // margins may lie in the printer's unprintable border
#define PAN_PRINT_FIRSTSHEET 0x40000 // print only the first sheet of the page

struct PAN_CtlPrintOptions {
  PAN_PrintDlgHead* pPrintDlg;   // the print dialog's record; its hDC is the target
  int16_t nUnits;                // PAN_PRINTUNITS_*
  double dScaleDrawing;          // 0: fit the range on one sheet
  double dScalePaper;            // 0: fit
  tagPAN_Rect Range;             // the world range to print (all zero: the page)
  DWORD dwFlags;                 // PAN_PRINT_*
  int32_t nAlignment;            // 0: offsets below; else centred
  double dOffsetX, dOffsetY;     // in print units, from the printable area's top left
  int16_t nMarginUnits;          // PAN_MARGINUNITS_*
  double dTop, dLeft, dBottom, dRight;
  LOGFONTA HeaderFont;           // of the six texts (empty face: the system font)
  const char* pszTexts[6];       // header left, centre, right; footer left, centre, right
  const char* pszEmpty;
  // Filled by PAN_CTLM_PRINTPREVIEW and PAN_CTLM_PRINT:
  int32_t nSheets;               // sheets the page prints on
  int16_t nAcross, nDown;        // sheets side by side and one under the other (at least 1)
  BYTE bReserved[32];
  HGLOBAL hSheetRanges;          // nSheets world ranges (tagPAN_Rect), row by row from the top
  HGLOBAL hSheetRects;           // nSheets device rectangles (RECT) on their sheets
  int32_t nHeaderFloor;          // header band height in device pixels (0: no header)
  int32_t nFooterFloor;          // footer band height
  BYTE bReserved2[16];
};
