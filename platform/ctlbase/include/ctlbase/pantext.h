// Records of the engine's text search (PAN_CTLM_SEARCH), the enumerator of
// a drawing's text strings (PAN_CTLM_GETSTRING), row sorting (PAN_CTLM_SORT)
// and conversions (PAN_CTLM_CONVERT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <windows.h>

#include "ctlbase/panrecords.h"

// ---- Text search ------------------------------------------------------------
//
// PAN_CTLM_SEARCH (w 0, l a PAN_CtlSearchInfo). A position is (page from 1,
// row from 1, column from 0): row r is the r-th text of the page (the pieces
// one entity of a drawing draws, such as the lines of a paragraph, are one
// text, joined by line breaks), the column a byte offset in it. The search
// starts at Start and goes forward (later columns, rows, then pages) or
// backward, never round the document's end. A search that starts at the hit
// this window reported last passes over that hit, so repeating a search from
// its own hit finds the next one. Start page 0 is the current page, row 0
// row 1, a negative column 0.
struct PAN_CtlSearchInfo {
  int32_t nReserved;       // word 0
  int32_t bDown;           // word 1: non-zero forward
  int32_t nMode;           // word 2: kept as given
  int32_t bMatchCase;      // word 3: 0 compares both texts in upper case
  int32_t bWholeWord;      // word 4: the match must be a whole word
  const char* pszText;     // word 5: 8-bit text, 1 to PAN_SEARCH_MAXTEXT bytes
  PAN_CtlCaretPos Start;   // words 6-8
  // Written by the engine:
  int16_t nFound;          // 1 found, 0 not, -1 abandoned (the event callback stopped it)
  int16_t nHits;           // quadrilaterals of the match (one per line it covers)
  PAN_CtlCaretPos Hit;     // words 10-12: where the match starts
  tagPAN_Point Corners[4]; // the first quadrilateral: lower left, lower right, upper right, upper left
  // The block the record held before this search (the caller frees it), and
  // with 2 or more quadrilaterals a new movable block of nHits x 4 points
  // (the caller frees it); null otherwise.
  HGLOBAL hPrevHits;
  HGLOBAL hHits;
};
static_assert(offsetof(PAN_CtlSearchInfo, bDown) == 4 && offsetof(PAN_CtlSearchInfo, bMatchCase) == 12 &&
                  offsetof(PAN_CtlSearchInfo, bWholeWord) == 16,
              "search record words before the text pointer");

// Longest search text (bytes); a longer one is refused with PAN_ERR_BADPARAM.
#define PAN_SEARCH_MAXTEXT 255

// ---- Text strings ---------------------------------------------------------------
//
// PAN_CTLM_GETSTRING with id -1 (l an int32 count) counts the text strings of
// the current page, and with an id from 0 copies that string (l a buffer of
// MAX_PATH characters). With id PAN_STRINGS_ENUMERATE (-2, l a
// PanStringEnumPtr) the engine hands back an enumerator of the text strings
// of every page of the document, in page order, as wide texts; the result is
// their number.
#define PAN_STRINGS_ENUMERATE 0xFFFE

class IPanStringEnum {
 public:
  virtual ~IPanStringEnum() = default;
  // Whether the enumerator stands on a string.
  virtual bool IsValid() const = 0;
  virtual const std::u16string& Current() const = 0;
  virtual void Next() = 0;
};
using PanStringEnumPtr = std::shared_ptr<IPanStringEnum>;

// ---- Sorting ----------------------------------------------------------------
//
// PAN_CTLM_SORT (w 0, l a PAN_CtlSortInfo) orders the rows of the current page
// of a database or spreadsheet document (kinds 3 and 4; others answer
// PAN_ERR_UNSUPPORTED). A row is one text of the page; its columns are
// separated by tabs. Rows keep their places on the page; their contents move.
// Equal keys keep their order. The result is the number of rows sorted.
struct PAN_CtlSortInfo {
  int32_t nColumn;      // key column from 0; a row without it sorts first
  int32_t nKey;         // PAN_SORT_*
  int32_t bDescending;  // non-zero: largest first
  int32_t nFirstRow;    // first row sorted, from 1 (0: 1)
  int32_t nLastRow;     // last row sorted (0: the last of the page)
};
#define PAN_SORT_TEXT 0     // byte order
#define PAN_SORT_NOCASE 1   // byte order of the upper-case texts
#define PAN_SORT_NUMBER 2   // leading numbers; a column without one sorts first

// ---- Conversion ---------------------------------------------------------------
//
// PAN_CTLM_CONVERT (w a kind, l a pointer-sized word holding the kind): the
// engine writes over it the address of its converter for that kind
// (PAN_CONVERTPROC); an unknown kind gets 0 and PAN_ERR_UNSUPPORTED.
#define PAN_CONVERT_PNG 1   // a page as a PNG picture
#define PAN_CONVERT_TEXT 2  // the texts of every page as UTF-8 text, a line each, pages ended by form feeds
#define PAN_CONVERT_DXF 3   // a page's 2D entities as a DXF drawing (layers, linetypes, colours, fills and texts kept)
#define PAN_CONVERT_STL 4   // the visible bodies of a 3D model as STL (ASCII unless nReserved says binary);
                            // PAN_ERR_NOTAVAILABLE and no file when they hold no triangle
// nReserved flags of PAN_CONVERT_STL.
#define PAN_CONVERT_STL_BINARY 0x1
#define PAN_CONVERT_STL_POSITIVE 0x2  // moved so that no coordinate is negative

struct PAN_CtlConvertRequest {
  int32_t nPage = 0;        // PNG, DXF: the page (0: the current one)
  int32_t nWidth = 0;       // PNG: picture size in pixels (0: the window's client size)
  int32_t nHeight = 0;
  int32_t nReserved = 0;    // STL: PAN_CONVERT_STL_* flags
  const char* pszPath = nullptr;  // the file to write (replaced whole)
  const int32_t* pnEntities = nullptr;  // STL: nWidth model entities to write (none: the whole model)
};

// Converts the document of an engine window; returns a PAN_ERR_ code.
typedef int (*PAN_CONVERTPROC)(HWND engine, const PAN_CtlConvertRequest* request);
