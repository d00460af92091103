// The line-style table of a document (PAN_CTLM_GETLINESTYLETABLE 1116).
#pragma once

#include <cstdint>

// One entry, asked as every list: w 0 answers the count, then w the count
// and l an array of entries. The engine allocates each pElements with malloc
// (nElements doubles: > 0 dash, < 0 gap, 0 dot; null when there are none);
// the caller frees them with free.
struct tagPAN_CtlLineStyle {
  int32_t nID;               // from 1, in table order
  int32_t nElements;
  const double* pElements;
  double dScale;             // the drawing's scale of its patterns
  uint32_t dwFlags;          // PAN_LINESTYLE_*
  int32_t nReserved;
};
#define PAN_LINESTYLE_PIXELS 0x1   // lengths in device pixels, not drawing units
#define PAN_LINESTYLE_COMPLEX 0x2  // the pattern carries shapes or texts
