// The CE_ functions of entities: the entity stream and its filter stack,
// reading by position and handle, editing, extended data, attributes, block
// lookup, ACIS data and DGN complex elements.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "base/dispatch.h"
#include "base/handle_index.h"
#include "base/library.h"
#include "base/reader.h"
#include "baseio.h"
#include "dwgacc.h"

namespace dwgacc {
namespace {

// Linear search over a short list; the kind rules below are built on it, so a kind joins a rule by
// being added to that rule's list.
bool is_kind(const Slot& slot, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), slot.kind) != kinds.end();
}

// Gate for the stream, block lookup and attribute reading calls: a slot of another kind gets 0
// before its reader is asked.
bool reads_entities(const Slot& slot) {
  return is_kind(slot, {CE_KIND_DWG12, CE_KIND_DXF, CE_KIND_DGN, CE_KIND_DWG13});
}

// For these two kinds the entity stream is selected through handle_a and block lookups through
// handle_b, so code that moves between the two has to set current_handle before it calls the
// reader.
bool has_two_handles(const Slot& slot) { return is_kind(slot, {CE_KIND_DWG12, CE_KIND_DXF}); }

// An open drawing of kind 1 or 19 opened for editing.
Slot* editable_slot(int drawing) {
  Slot* slot = ce_open_slot(drawing);
  // An open drawing that is not editable gives null just as an unknown one does, so the 0 that
  // callers return for null does not tell the two apart.
  if (!slot || !slot->editable() || !is_kind(*slot, {CE_KIND_DWG12, CE_KIND_DWG13})) return nullptr;
  return slot;
}

// The open slot of a record's extended-data call: the record must come from
// the same drawing.
Slot* xdata_slot(int drawing, const CE_Entity* entity) {
  Slot* slot = ce_open_slot(drawing);
  if (!slot || !entity || entity->drawing != drawing) return nullptr;
  return slot;
}

}  // namespace

int ce_first_entity_position(Slot& slot, int32_t* position) {
  if (!slot.in_use || !position || !reads_entities(slot)) return 0;
  // A block lookup may have left current_handle on handle_b; going back to handle_a puts the slot
  // on the entity stream before the reader is asked.
  if (has_two_handles(slot)) slot.current_handle = slot.handle_a;
  return slot.reader->first_entity_position(position);
}

// Unlike ce_first_entity_position this leaves current_handle alone, so asking for the position
// does not switch the slot between its two handles.
int ce_entity_position(Slot& slot, int32_t* position) {
  if (!slot.in_use || !position || !reads_entities(slot)) return 0;
  return slot.reader->entity_position(position);
}

// Reads on until the filter accepts a record or the reader returns 0. Rejected records are written
// to *entity too, so after a 0 the caller's record may hold one that the filter refused.
int ce_next_entity_filtered(Slot& slot, CE_Entity* entity) {
  if (!slot.in_use || !entity || !reads_entities(slot)) return 0;
  for (;;) {
    const int result = slot.reader->next_entity(entity);
    if (!result) return 0;
    if (slot.filter_count == 0) return result;
    // The stack counts from 1, so filter_count is itself the index of the top filter. Only that
    // one is asked: with three filters pushed, those at 1 and 2 have no say until the third is
    // popped.
    const CE_Filter top = slot.filters[slot.filter_count];
    // The filter is handed the address of the entity_type field, not of the record's start, so a
    // filter must not treat its argument as a CE_Entity pointer.
    if (top(reinterpret_cast<const char*>(entity) + offsetof(CE_Entity, entity_type)))
      return result;
  }
}

int ce_entity_by_position(Slot& slot, int32_t position, CE_Entity* entity, int edit_map,
                          int in_block) {
  if (!slot.in_use || !entity || !reads_entities(slot)) return 0;
  // Kinds other than DGN choose the handle from the position itself, so a caller can pass a
  // position without selecting a handle first. This changes the slot's read state; callers that
  // must keep the stream where it was hold a ReadPositionGuard, as CE_GetViewportView does.
  if (slot.kind != CE_KIND_DGN) ce_select_read_handle(slot, position);
  return slot.reader->entity_by_position(position, entity, edit_map, in_block);
}

int ce_find_block_by_index(Slot& slot, int index) {
  if (!slot.in_use || !reads_entities(slot)) return 0;
  // A DGN index goes to the reader unchecked; for the other kinds it must lie in 0 to
  // count_at_open - 1. With 10 blocks at opening and 2 added since, index 9 is looked up and index
  // 10 gives 0.
  if (slot.kind != CE_KIND_DGN) {
    // Blocks added since the drawing was opened cannot be found by index.
    if (index < 0 || index >= slot.tables[CE_TABLE_BLOCK].count_at_open) return 0;
    // Selected only after the index check, so a refused index leaves the slot on the handle it
    // had.
    if (has_two_handles(slot)) slot.current_handle = slot.handle_b;
  }
  return slot.reader->find_block_by_index(index);
}

int32_t ce_attrib_owner_position(Slot& slot, const CE_Entity& attrib) {
  if (!slot.in_use || !reads_entities(slot)) return 0;
  return slot.reader->attrib_owner_position(attrib);
}

// There is one saved pair per slot: a second save before the restore overwrites the first, so
// saves cannot be nested. Only the two slot fields are kept; no file offset is read here.
void ce_save_read_position(Slot& slot) {
  slot.saved_handle = slot.current_handle;
  slot.saved_position = slot.current_position;
}

// Needs an earlier ce_save_read_position on the same slot. The saved pair is not cleared, so
// restoring twice gives the same state.
void ce_restore_read_position(Slot& slot) {
  slot.current_handle = slot.saved_handle;
  slot.current_position = slot.saved_position;
}

}  // namespace dwgacc

using namespace dwgacc;

extern "C" {

int CE_GetFirstEntityPosition(int drawing, int32_t* position) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot ? ce_first_entity_position(*slot, position) : 0;
  });
}

int CE_GetEntityPosition(int drawing, int32_t* position) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot ? ce_entity_position(*slot, position) : 0;
  });
}

// Moves the entity stream to a given position. What has to move differs by kind, but in each
// accepted case the reader is told last, through position_set, once the slot's own fields agree
// with the new position.
int CE_SetEntityPosition(int drawing, int32_t position) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot) return 0;
    switch (slot->kind) {
      case CE_KIND_DWG12:
      case CE_KIND_DXF:
        slot->current_handle = slot->handle_a;
        // Both handles are moved, so a later switch of current_handle does not go back to an old
        // offset. Either may be null, and the two may be the same handle, which is then moved
        // once.
        if (slot->handle_a) slot->reader->set_handle_offset(slot->handle_a, position);
        if (slot->handle_b && slot->handle_b != slot->handle_a)
          slot->reader->set_handle_offset(slot->handle_b, position);
        // A DXF slot keeps its former current_position; only the handle offsets and the reader
        // learn the new one.
        if (slot->kind == CE_KIND_DWG12) slot->current_position = position;
        break;
      case CE_KIND_DGN:
        if (slot->handle_a) PanSeekFile(slot->handle_a, position, 0);
        break;
      case CE_KIND_DWG13:
        // Nothing is sought for this kind: the position is only recorded in the slot and passed to
        // the reader below.
        slot->current_handle = slot->handle_a;
        slot->current_position = position;
        break;
      default:
        // Other kinds leave here, before position_set, with nothing changed.
        return 0;
    }
    slot->reader->position_set(position);
    return 1;
  });
}

int CE_GetNextEntity(int drawing, CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot ? ce_next_entity_filtered(*slot, entity) : 0;
  });
}

int CE_GetEntityByPosition(int drawing, int32_t position, CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    // The two zeros are edit_map and in_block, which outside callers cannot set.
    return slot ? ce_entity_by_position(*slot, position, entity, 0, 0) : 0;
  });
}

int CE_GetEntityByHandle(int drawing, uint32_t low, uint32_t high, CE_Entity* entity) {
  return ce_guarded(0, [&] { return ce_get_entity_by_handle(drawing, low, high, entity); });
}

// Takes the handle as two adjacent 32-bit words, low word first, in the same order as the low and
// high arguments of CE_GetEntityByHandle.
int CE_GetEntityByHandle_VB(int drawing, const uint32_t* handle, CE_Entity* entity) {
  return ce_guarded(0, [&] {
    return handle ? ce_get_entity_by_handle(drawing, handle[0], handle[1], entity) : 0;
  });
}

int CE_PushFilter(int drawing, CE_Filter filter) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !filter || slot->filter_count >= kMaxFilters) return 0;
    // The count is raised before the store, so the first filter goes to index 1 and the last one
    // allowed to index kMaxFilters. Index 0 is not written here.
    slot->filters[++slot->filter_count] = filter;
    return 1;
  });
}

int CE_PopFilter(int drawing) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || slot->filter_count <= 0) return 0;
    // Clears the top entry, then lowers the count: with two filters, entry 2 becomes null and
    // filter 1 decides again.
    slot->filters[slot->filter_count--] = nullptr;
    return 1;
  });
}

int CE_SetEntity(int drawing, CE_Entity entity) {
  return ce_guarded(0, [&] {
    Slot* slot = editable_slot(drawing);
    return slot ? slot->reader->set_entity(entity) : 0;
  });
}

int CE_NewEntity(int drawing, CE_Entity entity, int block, uint32_t* handle) {
  return ce_guarded(0, [&] {
    // Cleared before any check, so a refused call leaves a zero handle and not the caller's old
    // value.
    if (handle) handle[0] = handle[1] = 0;
    Slot* slot = editable_slot(drawing);
    return slot ? slot->reader->new_entity(entity, block, handle, nullptr) : 0;
  });
}

int CE_DelEntityByPosition(int drawing, int32_t position) {
  return ce_guarded(0, [&] {
    Slot* slot = editable_slot(drawing);
    return slot ? slot->reader->delete_entity_by_position(position) : 0;
  });
}

int CE_DelEntityByHandle(int drawing, uint32_t low, uint32_t high) {
  return ce_guarded(0, [&] {
    Slot* slot = editable_slot(drawing);
    return slot ? slot->reader->delete_entity_by_handle(low, high) : 0;
  });
}

int CE_GetNumExtendedData(int drawing, const CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = xdata_slot(drawing, entity);
    if (!slot) return 0;
    // A DGN element has at most one block of extended data, so its count is 1 or 0. DXF records
    // get 0 from the check below.
    if (slot->kind == CE_KIND_DGN) return entity->xdata_size != 0 ? 1 : 0;
    if (!is_kind(*slot, {CE_KIND_DWG12, CE_KIND_DWG13})) return 0;
    return slot->reader->num_extended_data(*entity);
  });
}

int CE_GetExtendedDataSize(int drawing, const CE_Entity* entity, int group,
                           int32_t* application) {
  return ce_guarded(0, [&] {
    Slot* slot = xdata_slot(drawing, entity);
    if (!slot) return 0;
    if (slot->kind == CE_KIND_DGN) {
      // The group number is not looked at for DGN, and the application is reported as 0.
      if (application) *application = 0;
      return entity->xdata_size;
    }
    if (!is_kind(*slot, {CE_KIND_DWG12, CE_KIND_DWG13})) return 0;
    return slot->reader->extended_data_size(*entity, group, application);
  });
}

int CE_GetExtendedData(int drawing, const CE_Entity* entity, int group, int32_t* application,
                       void* buffer, int size) {
  return ce_guarded(0, [&] {
    Slot* slot = xdata_slot(drawing, entity);
    if (!slot || !buffer) return 0;
    if (slot->kind == CE_KIND_DGN) {
      // The attribute data of the element, read from the file; the entity
      // stream stays where it was.
      if (application) *application = 0;
      // Never more than the caller's buffer holds: 120 bytes of data and a size of 64 read 64. A
      // zero or negative size gives a count that the next check refuses.
      const int count = std::min(entity->xdata_size, size);
      if (count <= 0 || !slot->handle_a) return 0;
      // Has to stand before the seek, which moves the same handle that CE_SetEntityPosition uses
      // for the DGN stream. It lasts until the lambda returns, so the failed seek and the short
      // read are covered as well.
      ReadPositionGuard keep(*slot);
      if (PanSeekFile(slot->handle_a, entity->xdata_position, 0) != entity->xdata_position)
        return 0;
      const int read = PanReadFile(buffer, count, slot->handle_a);
      // A short read returns the bytes actually read, so the result can be less than both the
      // buffer and xdata_size; a failed read becomes 0.
      return read > 0 ? read : 0;
    }
    if (!is_kind(*slot, {CE_KIND_DWG12, CE_KIND_DWG13})) return 0;
    return slot->reader->extended_data(*entity, group, application, buffer, size);
  });
}

int CE_SetExtendedData(int drawing, const CE_Entity* entity, int group, int application,
                       const void* data, int size) {
  return ce_guarded(0, [&] {
    Slot* slot = editable_slot(drawing);
    // Two separate conditions: the drawing must be editable, and the record must carry this
    // drawing's number. xdata_slot is called here only for its check.
    if (!slot || !xdata_slot(drawing, entity)) return 0;
    return slot->reader->set_extended_data(*entity, group, application, data, size);
  });
}

int CE_NewExtendedData(int drawing, const CE_Entity* entity, int application, const void* data,
                       int size) {
  return ce_guarded(0, [&] {
    Slot* slot = editable_slot(drawing);
    if (!slot || !xdata_slot(drawing, entity)) return 0;
    return slot->reader->new_extended_data(*entity, application, data, size);
  });
}

int CE_GetNumAttribsByPosition(int drawing, int32_t position) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !reads_entities(*slot)) return 0;
    return slot->reader->num_attribs_by_position(position);
  });
}

int CE_GetNumAttribsByHandle(int drawing, uint32_t low, uint32_t high) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !reads_entities(*slot)) return 0;
    return slot->reader->num_attribs_by_handle(low, high);
  });
}

// The position is passed on together with the index of the attribute wanted; the index is not
// checked here but left to the reader.
int CE_GetAttribByPosition(int drawing, int32_t position, int index, CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !entity || !reads_entities(*slot)) return 0;
    return slot->reader->attrib_by_position(position, index, entity);
  });
}

int CE_GetAttribByHandle(int drawing, uint32_t low, uint32_t high, int index,
                         CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !entity || !reads_entities(*slot)) return 0;
    return slot->reader->attrib_by_handle(low, high, index, entity);
  });
}

int CE_SetAttribByPosition(int drawing, int32_t position, int index, CE_Entity entity) {
  return ce_guarded(0, [&] {
    Slot* slot = editable_slot(drawing);
    return slot ? slot->reader->set_attrib_by_position(position, index, entity) : 0;
  });
}

int CE_SetAttribByHandle(int drawing, uint32_t low, uint32_t high, int index,
                         CE_Entity entity) {
  return ce_guarded(0, [&] {
    Slot* slot = editable_slot(drawing);
    return slot ? slot->reader->set_attrib_by_handle(low, high, index, entity) : 0;
  });
}

int32_t CE_GetAttribOwnerPosition(int drawing, const CE_Entity* attrib) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot && attrib ? ce_attrib_owner_position(*slot, *attrib) : 0;
  });
}

int CE_FindBlockByIndex(int drawing, int index) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot ? ce_find_block_by_index(*slot, index) : 0;
  });
}

int CE_FindBlockByName(int drawing, const char* name) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !name || !reads_entities(*slot)) return 0;
    // As in ce_find_block_by_index, the block handle has to be selected first. There is no
    // count_at_open test on this path, so the name goes to the reader whatever the number of
    // blocks.
    if (has_two_handles(*slot)) slot->current_handle = slot->handle_b;
    return slot->reader->find_block_by_name(name);
  });
}

int CE_ACISOut(int drawing, uint32_t low, uint32_t high, const char* path) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    // Reading ACIS data out needs only an open drawing of this kind, not an editable one;
    // CE_ACISIn needs both.
    if (!slot || slot->kind != CE_KIND_DWG13 || !path) return 0;
    return slot->reader->acis_out(low, high, path);
  });
}

int CE_ACISIn(int drawing, CE_Entity entity, const void* acis_source, int block,
              uint32_t* handle) {
  return ce_guarded(0, [&] {
    if (handle) handle[0] = handle[1] = 0;
    Slot* slot = editable_slot(drawing);
    if (!slot || slot->kind != CE_KIND_DWG13) return 0;
    // Accepts the types from CE_ENT_3DSOLID to CE_ENT_REGION inclusive, so the test relies on the
    // numeric order of those constants; a type numbered between them is accepted too.
    if (entity.type < CE_ENT_3DSOLID || entity.type > CE_ENT_REGION) return 0;
    // The same reader call as in CE_NewEntity, which passes null where the ACIS source goes.
    return slot->reader->new_entity(entity, block, handle, acis_source);
  });
}

int32_t CE_GetComplexHeaderPosition(int drawing, const CE_Entity* entity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || slot->kind != CE_KIND_DGN || !entity) return 0;
    return slot->reader->complex_header_position(*entity);
  });
}

}  // extern "C"
