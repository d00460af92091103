/* The drawing-aid header is C too: this file compiles it as C. */
#include "dwgacc_draw.h"

int dwgacc_draw_header_compiles_as_c(void) {
  return (int)(sizeof(CE_StrokePoint) + sizeof(CE_LinetypeElement) + sizeof(CE_HatchInfo));
}
