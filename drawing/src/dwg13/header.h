// The header variables section and the classes section of R13-R2000 drawings.
#pragma once

#include <cstdint>

#include "dwg13/bits.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// DIMASO to PDMODE of R2000 and later headers (R2004 and later: with a
// flag behind LIMCHECK and three longs behind PDMODE).
void read_header_modes15(BitCursor& c, DrawingHeader& h, bool r2004);
// USERI1 to TEXTQLTY and LTSCALE to CELTSCALE, as every R13+ header holds them.
void read_header_shorts(BitCursor& c, DrawingHeader& h);
void read_header_doubles(BitCursor& c, DrawingHeader& h);
// DIMSCALE to DIMTM; DIMTOL to DIMAZIN; DIMTXT to DIMGAP.
void read_dim_doubles17(BitCursor& c, DimVars& d);
void read_dim_switches15(BitCursor& c, DimVars& d);
void read_dim_sizes15(BitCursor& c, DimVars& d);

// Reads past the four doubles and four texts that open every header section.
void skip_header_prelude(BitCursor& c);
// The variables after the prelude, R13/R14 and R2000 layouts. False when the
// section ran past the loaded bytes.
bool read_header13(Dwg13Reader& r, BitCursor& c);
bool read_header15(Dwg13Reader& r, BitCursor& c);

// The dimension variables of R2000 headers and dimension styles: DIMPOST to
// DIMGAP, DIMALTRND to DIMCLRT (in the order of the table, or with DIMALTRND
// behind DIMSOXD), and DIMADEC to DIMATFIT.
void read_dimvars15_head(BitCursor& c, DimVars& d);
void read_dimalt15(BitCursor& c, DimVars& d, bool alternative);
void read_dimvars15_tail(BitCursor& c, DimVars& d);

// Reads the classes section: the highest class number, the next free one
// and the numbers of the classes the readers route by name. 1, or 0 when the
// section cannot be read, its size is out of range or the class list runs
// more than one byte past it.
int dwg13_read_classes(Dwg13Reader& r, int64_t offset, int64_t size);

}  // namespace dwgacc::dwg13
