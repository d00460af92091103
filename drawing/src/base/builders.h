// Record builders: turn the entity a reader decoded (states.h) into a
// CE_Entity record.
//
// A reader clears the record, sets its drawing number and position, decodes
// the entity and calls ce_fill_common; unless the slot is scanning() it then
// calls ce_fill_geometry. Both read the state as it stands. Building an
// ATTRIB looks up its owning INSERT through the slot's reader (the read
// position is restored afterwards, the reader state is not), so a reader must
// not rely on its state after ce_fill_geometry of an ATTRIB.
#pragma once

#include <cstdint>

#include "base/library.h"
#include "base/states.h"
#include "dwgacc.h"

namespace dwgacc {

// The record type of a reader entity kind (0 for kinds without a record type).
int ce_record_type(int reader_kind);

// Type codes and the common part; 1 for a known reader kind, 0 (record type
// 0) otherwise. For the R13+ state r2000 selects lineweight and plot style;
// the handle is left to the R13+ reader.
int ce_fill_common(Slot& slot, CE_Entity& record, const R12State& state);
int ce_fill_common(Slot& slot, CE_Entity& record, const EntityParseBuffer& state, bool r2000);

// The fields of the record's type (types without own fields are left as
// they are). Call after ce_fill_common.
void ce_fill_geometry(Slot& slot, CE_Entity& record, const R12State& state);
void ce_fill_geometry(Slot& slot, CE_Entity& record, const EntityParseBuffer& state);

// Up to 8 handle bytes, most significant first, as a 64-bit handle.
void ce_handle_from_bytes(const uint8_t* bytes, int count, uint32_t* low, uint32_t* high);

// 1 and the name of the block that the ATTRIB's owning INSERT references
// (name has room for 257 bytes), or 0.
int ce_find_attrib_block_name(Slot& slot, const CE_Entity& attrib, char* name);

}  // namespace dwgacc
