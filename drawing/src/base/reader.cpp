// The registry of format readers by slot kind, and what a reader does for an
// operation it does not override (mostly: nothing, with result 0).
#include "base/reader.h"

#include <vector>

#include "base/dispatch.h"
#include "base/handle_index.h"
#include "baseio.h"

namespace dwgacc {

namespace {

// Kept behind registry() as a function-local static because readers register from static
// initializers of other source files, whose order is not fixed; the first call constructs it,
// whichever file calls first.
struct Registry {
  std::vector<ReaderKind> kinds;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// A linear search; at most one entry per slot kind exists, since both ways of adding look here
// first. The pointer goes into the vector, so adding or erasing an entry can invalidate it.
ReaderKind* find_mutable(int slot_kind) {
  for (ReaderKind& kind : registry().kinds)
    if (kind.slot_kind == slot_kind) return &kind;
  return nullptr;
}

// Position of an entity found by handle, or 0.
int32_t position_by_handle(Slot& slot, uint32_t low, uint32_t high) {
  // Position 0 stands for not found, which lets the handle forms below test the result directly.
  CE_Entity entity;
  if (!ce_get_entity_by_handle(slot.number, low, high, &entity)) return 0;
  return entity.position;
}

}  // namespace

// The first registration of a kind stays; a second one changes nothing and gives false.
bool register_reader(const ReaderKind& kind) {
  if (find_mutable(kind.slot_kind)) return false;
  registry().kinds.push_back(kind);
  return true;
}

const ReaderKind* find_reader(int slot_kind) { return find_mutable(slot_kind); }

ScopedReader::ScopedReader(const ReaderKind& kind)
    : slot_kind_(kind.slot_kind), had_previous_(false), previous_{} {
  // The registered entry is copied before it is overwritten in place. With none registered, the
  // new one is appended and the destructor erases it. Nested objects for one kind must end in
  // reverse order, or an older entry is put back too early.
  if (ReaderKind* existing = find_mutable(kind.slot_kind)) {
    previous_ = *existing;
    had_previous_ = true;
    *existing = kind;
  } else {
    registry().kinds.push_back(kind);
  }
}

ScopedReader::~ScopedReader() {
  auto& kinds = registry().kinds;
  for (auto it = kinds.begin(); it != kinds.end(); ++it) {
    if (it->slot_kind != slot_kind_) continue;
    if (had_previous_)
      *it = previous_;
    else
      kinds.erase(it);
    // Leaves at once, because erase() has invalidated the iterator.
    return;
  }
}

DrawingReader::~DrawingReader() = default;

int DrawingReader::set_table_entry(int, int, const CE_TableEntry&) { return 0; }
int DrawingReader::new_table_entry(int, const CE_TableEntry&) { return -1; }
long DrawingReader::handle_offset(FileHandle handle) { return PanTellFile(handle); }

void DrawingReader::set_handle_offset(FileHandle handle, long offset) {
  PanSeekFile(handle, static_cast<LONG>(offset), 0);
}

void DrawingReader::position_set(int32_t) {}
int DrawingReader::locate_handle(uint32_t, uint32_t, HandleLocation*) { return -1; }
int DrawingReader::find_block_by_index(int) { return 0; }
int DrawingReader::find_block_by_name(const char*) { return 0; }
int DrawingReader::set_entity(const CE_Entity&) { return 0; }
int DrawingReader::new_entity(const CE_Entity&, int, uint32_t*, const void*) { return 0; }
int DrawingReader::delete_entity_by_position(int32_t) { return 0; }
int DrawingReader::delete_entity_by_handle(uint32_t, uint32_t) { return 0; }
int DrawingReader::num_extended_data(const CE_Entity&) { return 0; }
int DrawingReader::extended_data_size(const CE_Entity&, int, int32_t*) { return 0; }
int DrawingReader::extended_data(const CE_Entity&, int, int32_t*, void*, int) { return 0; }
int DrawingReader::set_extended_data(const CE_Entity&, int, int, const void*, int) { return 0; }
int DrawingReader::new_extended_data(const CE_Entity&, int, const void*, int) { return 0; }
// The ATTRIBs of an INSERT follow it in the entity stream up to its SEQEND;
// the positions of one INSERT's attributes are kept in the slot.
int DrawingReader::num_attribs_by_position(int32_t position) {
  // Both the read of the INSERT and the walk over its attributes move the stream; the guard puts
  // it back on each return path.
  ReadPositionGuard keep(slot_);
  CE_Entity insert;
  if (!ce_entity_by_position(slot_, position, &insert, 0, 0)) return 0;
  // Tested before the cache, so an INSERT now marked deleted gives 0 even when its attributes were
  // counted earlier.
  if (insert.type != CE_ENT_INSERT || !insert.u.insert.attribs_follow ||
      (insert.flags & CE_FLAG_DELETED))
    return 0;
  AttributeCache& cache = slot_.attrib_cache;
  if (cache.owner_position != 0 && cache.owner_position == insert.position) return cache.count;
  const int32_t counting_before = slot_.counting_attribs;
  // Makes scanning() true, so next_entity fills only the common part of each record, enough for
  // the type and position used here. The earlier value is put back afterwards, not 0, in case a
  // count was already under way.
  slot_.counting_attribs = 1;
  // Owner 0 marks the cache as empty while the list is rebuilt; the owner is set last, once count
  // and positions agree.
  cache.owner_position = 0;
  cache.count = 0;
  cache.positions.clear();
  // The walk relies on the stream standing just behind the INSERT. For INSERT, ATTRIB, ATTRIB,
  // SEQEND it stores two positions, and reading the SEQEND ends it.
  CE_Entity entity;
  while (next_entity(&entity) && entity.type == CE_ENT_ATTRIB) cache.positions.push_back(entity.position);
  slot_.counting_attribs = counting_before;
  cache.count = static_cast<int32_t>(cache.positions.size());
  cache.owner_position = insert.position;
  return cache.count;
}

int DrawingReader::num_attribs_by_handle(uint32_t low, uint32_t high) {
  const int32_t position = position_by_handle(slot_, low, high);
  return position ? num_attribs_by_position(position) : 0;
}

int DrawingReader::attrib_by_position(int32_t position, int index, CE_Entity* entity) {
  ReadPositionGuard keep(slot_);
  // A count above 0 means the cache now belongs to this INSERT; with 0 it may still hold another
  // one's positions, and the range test then rejects every index. A reader that overrides the
  // count must fill the cache too, or override this method.
  const int count = num_attribs_by_position(position);
  if (index < 0 || index >= count) return 0;
  return ce_entity_by_position(slot_, slot_.attrib_cache.positions[static_cast<size_t>(index)], entity, 0, 0);
}

int DrawingReader::attrib_by_handle(uint32_t low, uint32_t high, int index, CE_Entity* entity) {
  const int32_t position = position_by_handle(slot_, low, high);
  return position ? attrib_by_position(position, index, entity) : 0;
}

int DrawingReader::attrib_record(int32_t position, int index, const CE_Entity& entity, CE_Entity* record) {
  CE_Entity stored;
  {
    // The guard ends with this block, so the stream is back in place before the caller goes on to
    // write the record.
    ReadPositionGuard keep(slot_);
    if (!attrib_by_position(position, index, &stored)) return 0;
  }
  *record = in_place_of(entity, stored);
  return 1;
}

CE_Entity DrawingReader::in_place_of(const CE_Entity& entity, const CE_Entity& stored) {
  CE_Entity record = entity;
  record.position = stored.position;
  // Both type fields are set, so whatever type the caller's record carried is dropped.
  record.type = record.entity_type = stored.type;
  record.handle[0] = stored.handle[0];
  record.handle[1] = stored.handle[1];
  return record;
}

// The caller's record replaces the stored attribute: it takes the stored
// one's position, type and handle.
int DrawingReader::set_attrib_by_position(int32_t position, int index, const CE_Entity& entity) {
  CE_Entity record;
  // Goes through the virtual set_entity, so a reader that overrides that one gets attribute
  // editing with it; with the default the result is 0.
  return attrib_record(position, index, entity, &record) ? set_entity(record) : 0;
}

int DrawingReader::set_attrib_by_handle(uint32_t low, uint32_t high, int index,
                                        const CE_Entity& entity) {
  const int32_t position = position_by_handle(slot_, low, high);
  return position ? set_attrib_by_position(position, index, entity) : 0;
}

int32_t DrawingReader::attrib_owner_position(const CE_Entity&) { return 0; }
// 0 is also the RGB value of black, so the result alone does not show that a reader has no colour
// table.
uint32_t DrawingReader::color_map(int) { return 0; }
void* DrawingReader::preview(int) { return nullptr; }
int DrawingReader::acis_out(uint32_t, uint32_t, const char*) { return 0; }
int32_t DrawingReader::complex_header_position(const CE_Entity&) { return 0; }

}  // namespace dwgacc
