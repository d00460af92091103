// The handle index of DXF, DWG R1.x-R12 and DGN drawings, its index files,
// and the attribute-owner index of DXF drawings.
#pragma once

#include <cstdint>

#include "base/library.h"
#include "dwgacc.h"

namespace dwgacc {

// Reads the entity with a handle into the record: 1, or 0. The handle
// (-1, -1) only makes sure the index is built and gives 1.
int ce_get_entity_by_handle(int drawing, uint32_t low, uint32_t high, CE_Entity* entity);

// Builds the handle index by walking the drawing (filters are not applied).
// 1, or 0 when memory runs out (the index then stays incomplete).
int ce_build_handle_index(Slot& slot);

// Sorts the index by handle when it is marked unsorted.
void ce_sort_handle_index(Slot& slot);

// The entry with a handle: binary search of a sorted index with a linear
// scan as fallback; null when absent.
const HandleIndexEntry* ce_index_find(const Slot& slot, uint32_t low, uint32_t high);

// Builds the ascending list of INSERT positions (filters are not applied).
// 1 when complete, 0 when memory runs out.
int ce_build_attrib_owner_index(Slot& slot);

int ce_index_drawing(int drawing, const char* index_path);
int ce_get_index_filename(int drawing, char* buffer);

}  // namespace dwgacc
