/* The public header is C: this file compiles it as C, with its layout checks. */
#include "dwgacc.h"

int dwgacc_header_compiles_as_c(void) { return (int)sizeof(CE_Entity); }
