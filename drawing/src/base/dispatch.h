// The reader calls behind the CE_ functions, for the library's own use
// (builders, handle index, readers calling back into the interface). They
// check the slot kinds and prepare the stream as the CE_ functions do, but
// take a slot and throw nothing across; filters are applied only by
// ce_next_entity_filtered.
#pragma once

#include <cstdint>

#include "base/library.h"
#include "dwgacc.h"

namespace dwgacc {

int ce_first_entity_position(Slot& slot, int32_t* position);
int ce_entity_position(Slot& slot, int32_t* position);
int ce_next_entity_filtered(Slot& slot, CE_Entity* entity);
// edit_map and in_block as the handle index gives them (0 for plain reads).
int ce_entity_by_position(Slot& slot, int32_t position, CE_Entity* entity, int edit_map,
                          int in_block);
int ce_find_block_by_index(Slot& slot, int index);
int32_t ce_attrib_owner_position(Slot& slot, const CE_Entity& attrib);

// Copies the current handle and current entity position into the saved
// read position of the slot, and back.
void ce_save_read_position(Slot& slot);
void ce_restore_read_position(Slot& slot);

// Closes an open drawing through its reader and frees the slot whatever the
// reader's close gives; the reader's result.
int ce_close_slot(Slot& slot);

// Runs f and gives its result, or failure when it throws: no exception
// leaves a CE_ function.
template <class R, class F>
R ce_guarded(R failure, F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    return failure;
  }
}

}  // namespace dwgacc
