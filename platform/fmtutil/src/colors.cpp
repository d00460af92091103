// The standard colour-number table, read from the base I/O library's
// palette so that every writer and reader of colour numbers agrees.
#include "fmtutil.h"

#include <baseio.h>

void CreateDefaultColors(unsigned char* red, unsigned char* green, unsigned char* blue) {
  if (!red || !green || !blue) return;
  for (int i = 0; i < 256; ++i) {
    const COLORREF c = GetAcadRGBColor(i);
    red[i] = GetRValue(c);
    green[i] = GetGValue(c);
    blue[i] = GetBValue(c);
  }
}
