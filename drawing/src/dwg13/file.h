// The file level of DWG R13 and later drawings: identification, the file
// header and section locators, the parse that fills the reader state, and
// what an open hands to the drawing slot.
#pragma once

#include <cstdint>

#include "base/library.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// (identify code << 16) | 1, or 0 when the file is not an R13+ drawing or
// cannot be read. Reads only the file header; nothing stays open.
int dwg13_identify(const char* path);
// True for the release texts ("AC1015") of the drawings this reader reads.
bool dwg13_signature_known(const char* text);

// Reads the drawing at path into the reader state: 1, or 0 when the file
// cannot be read or any step of the parse fails.
int dwg13_open(Dwg13Reader& r, const char* path);

// The parse of an open (or, with identify_only set, of an identify).
int dwg13_parse(Dwg13Reader& r);

// List positions of the paper-space viewports (by the VP_ENT_HDR control's
// list) and display orders (along the chain of viewport entity headers from
// the current one; with TILEMODE 1 from the one after it).
void dwg13_number_viewports(Dwg13Reader& r);

// Fills the slot from an opened reader: the header-variable store and the
// table entries of kinds 1 to 14 (counts as opened included). 1, or 0.
int dwg13_fill_slot(const Dwg13Reader& r, Slot& slot);
void dwg13_copy_header_vars(const Dwg13Reader& r, HeaderVars& store);
int dwg13_build_table_entries(const Dwg13Reader& r, Slot& slot);

// R2004 and R2007 drawings keep their sections in a container. The reader
// of those sections fills the state from the header on (header variables,
// classes, object map, tables) and gives 1, or 0. Until one is installed
// such drawings identify but do not open.
using SectionReader = int (*)(Dwg13Reader& r);
void set_section_reader(SectionReader reader);

}  // namespace dwgacc::dwg13
