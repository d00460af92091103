// Print request records: the lay-out request and its sheets, render requests.
#include <PrintRecords.h>

#include <algorithm>
#include <cstring>

// Keeps a print request whose sheets lie in two global memory blocks, one with page ranges and one
// with device rectangles, and fills in render options. The request owns both blocks and frees them
// on Reset and destruction. Readers go through GetSheet, which relies on SheetCount to stay inside
// the blocks.
CNyxPrintRequest::CNyxPrintRequest() { std::memset(&m_rec, 0, sizeof m_rec); }

CNyxPrintRequest::~CNyxPrintRequest() { FreeBlocks(); }

void CNyxPrintRequest::FreeBlocks() {
  for (HGLOBAL* h : {&m_rec.hSheetRanges, &m_rec.hSheetRects}) {
    // A handle that is no longer valid is skipped, and clearing it below makes a second call
    // harmless.
    if (*h && ::GlobalFlags(*h) != GMEM_INVALID_HANDLE) ::GlobalFree(*h);
    *h = nullptr;
  }
}

void CNyxPrintRequest::Reset() {
  // Must come before the memset, which would wipe the handles and leak their blocks.
  FreeBlocks();
  std::memset(&m_rec, 0, sizeof m_rec);
}

bool CNyxPrintRequest::IsLayoutSound(int maxSheets) const {
  return m_rec.nSheets >= 1 && m_rec.nSheets <= maxSheets && m_rec.nAcross != 0 && m_rec.nDown != 0;
}

int CNyxPrintRequest::SheetCount() const {
  if (m_rec.nSheets <= 0 || !m_rec.hSheetRanges || !m_rec.hSheetRects) return 0;
  size_t ranges = ::GlobalSize(m_rec.hSheetRanges) / sizeof(tagPAN_Rect);
  size_t rects = ::GlobalSize(m_rec.hSheetRects) / sizeof(RECT);
  // The smallest count wins: 5 sheets with room for 3 ranges give 3.
  return (int)std::min<size_t>({(size_t)m_rec.nSheets, ranges, rects});
}

// On failure range and device keep their values; a block that did get locked is still unlocked.
bool CNyxPrintRequest::GetSheet(int sheet, tagPAN_Rect& range, RECT& device) const {
  if (sheet < 0 || sheet >= SheetCount()) return false;
  auto* ranges = static_cast<const tagPAN_Rect*>(::GlobalLock(m_rec.hSheetRanges));
  auto* rects = static_cast<const RECT*>(::GlobalLock(m_rec.hSheetRects));
  bool ok = ranges && rects;
  if (ok) {
    range = ranges[sheet];
    device = rects[sheet];
  }
  if (ranges) ::GlobalUnlock(m_rec.hSheetRanges);
  if (rects) ::GlobalUnlock(m_rec.hSheetRects);
  return ok;
}

DWORD NyxPrintRenderFlags(DWORD printFlags, const NyxRenderChoices& c) {
  DWORD flags = PAN_RENDER_PRINTING;
  if (printFlags & PAN_PRINT_OPAQUE) flags |= PAN_RENDER_BACKGROUND;
  if (c.band) flags |= PAN_RENDER_BAND;
  if (c.forceToBlack) flags |= PAN_RENDER_BLACK;
  if (c.noRowHeaders) flags |= NYX_RENDER_NOROWHEADERS;
  if (c.noColumnHeaders) flags |= NYX_RENDER_NOCOLHEADERS;
  if (c.region) flags |= NYX_RENDER_REGION;
  return flags;
}

void NyxInitRenderOptions(PAN_CtlRenderOptions& render, HDC dc, const tagPAN_Rect& range, const RECT& target,
                          DWORD printFlags, const NyxRenderChoices& choices) {
  // Fields not set below stay zero.
  std::memset(&render, 0, sizeof render);
  render.hDC = dc;
  render.Range = range;
  render.dwFlags = NyxPrintRenderFlags(printFlags, choices);
  render.rcDest = target;
}
