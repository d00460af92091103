// The print request records that printing hands the engine: the lay-out
// request of a page on sheets (PAN_CtlPrintOptions) and the drawing of a
// range onto a device context (PAN_CtlRenderOptions), with the sheets the
// engine hands back.
#pragma once

#include <ctlbase/panmsgs.h>
#include <ctlbase/panprint.h>
#include <ctlbase/panrecords.h>

#include <cstddef>

// Render flags beyond the engine's own names.
#define NYX_RENDER_NOROWHEADERS 0x2000
#define NYX_RENDER_NOCOLHEADERS 0x4000
#define NYX_RENDER_REGION 0x8000

// The field order and widths of the engine's records (pointers and handles
// native; the PRINTDLG pointer comes first, so the offsets after it are
// those of this build).
static_assert(offsetof(PAN_CtlPrintOptions, nUnits) == sizeof(void*));
static_assert(offsetof(PAN_CtlPrintOptions, dScaleDrawing) % 8 == 0 &&
              offsetof(PAN_CtlPrintOptions, dScalePaper) == offsetof(PAN_CtlPrintOptions, dScaleDrawing) + 8 &&
              offsetof(PAN_CtlPrintOptions, Range) == offsetof(PAN_CtlPrintOptions, dScalePaper) + 8 &&
              offsetof(PAN_CtlPrintOptions, dwFlags) == offsetof(PAN_CtlPrintOptions, Range) + 48 &&
              offsetof(PAN_CtlPrintOptions, nAlignment) == offsetof(PAN_CtlPrintOptions, dwFlags) + 4 &&
              offsetof(PAN_CtlPrintOptions, dOffsetX) == offsetof(PAN_CtlPrintOptions, nAlignment) + 4);
static_assert(sizeof(PAN_CtlRenderOptions) >= 104 && offsetof(PAN_CtlRenderOptions, rcDest) == 60);

// A lay-out request that owns what the engine hands back: zeroed when made,
// and the two sheet blocks freed with it.
class CNyxPrintRequest {
 public:
  CNyxPrintRequest();
  ~CNyxPrintRequest();
  CNyxPrintRequest(const CNyxPrintRequest&) = delete;
  CNyxPrintRequest& operator=(const CNyxPrintRequest&) = delete;

  PAN_CtlPrintOptions& Record() { return m_rec; }
  const PAN_CtlPrintOptions& Record() const { return m_rec; }
  PAN_CtlPrintOptions* operator->() { return &m_rec; }

  // Frees the sheet blocks and zeroes the record again.
  void Reset();
  // The engine's answer is usable: 1 to maxSheets sheets and both lay-out
  // values non-zero.
  bool IsLayoutSound(int maxSheets = 32) const;
  // The number of sheets whose range and rectangle the blocks really hold.
  int SheetCount() const;
  // The document range and device rectangle of one sheet; false outside
  // the sheets the blocks hold.
  bool GetSheet(int sheet, tagPAN_Rect& range, RECT& device) const;

 private:
  void FreeBlocks();
  PAN_CtlPrintOptions m_rec;
};

// A zeroed render request of a print: the target, the range and rectangle,
// and flags from the lay-out record's opaque bit and the job's choices.
struct NyxRenderChoices {
  bool band = false;          // drawing into a band bitmap
  bool forceToBlack = false;
  bool noRowHeaders = false;  // spreadsheet headers left out
  bool noColumnHeaders = false;
  bool region = false;        // the job prints a selected region
};
DWORD NyxPrintRenderFlags(DWORD printFlags, const NyxRenderChoices& choices);
void NyxInitRenderOptions(PAN_CtlRenderOptions& render, HDC dc, const tagPAN_Rect& range, const RECT& target,
                          DWORD printFlags, const NyxRenderChoices& choices);
