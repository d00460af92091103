// The entity stream of R13+ drawings: reading the object at the current
// position into a record, moving on to the entity that follows it, finding
// blocks and handles, the attribute owner and the preview images.
//
// The stream follows the links of the objects: a block header leads to the
// first entity of its block, every entity to its next one, the last one
// (through its owner) to the block's BLOCK entity, which leads to its
// ENDBLK, which leads to the next block header of the block list. The
// attributes of an INSERT and the vertices of a POLYLINE follow their owner
// and end with its SEQEND, which leads on to the owner's next entity.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/builders.h"
#include "dwg13/common.h"
#include "dwg13/dispatch.h"
#include "dwg13/reader.h"
#include "dwg13/walk.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int kBlockHeaderRecord = 46;
constexpr int kBlockHeaderType = 49;

// The links of an entity as the move to the next one needs them.
struct Links {
  int type = 0;  // record type, or the object type of a summary
  Handle64 own = {};
  Handle64 owner = {}, prev = {}, next = {};
  uint8_t owner_code = 0, prev_code = 0, next_code = 0;
  int32_t paper_space = 0;
  int16_t has_attributes = 0;
  // INSERT and POLYLINE: first and last owned object and SEQEND; block
  // header: BLOCK entity, first and last entity, ENDBLK.
  Handle64 x = {}, y = {}, z = {}, w = {};
};

Handle64 handle_of(const uint32_t (&link)[2]) { return {link[1], link[0]}; }

// A handle reference resolved against the handle of the object holding it.
Handle64 resolve(uint8_t code, Handle64 value, Handle64 own) {
  const uint64_t o = handle_value(own), v = handle_value(value);
  switch (code) {
    case 0x30:
    case 0x40:
    case 0x50:
      return value;
    case 0x60:
      return make_handle(o + 1);
    case 0x80:
      return make_handle(o - 1);
    case 0xC0:
      return make_handle(o - v);
    default:
      return make_handle(o + v);
  }
}

// The number of block list entries the walk uses: the blocks present at
// open and the two spaces.
int32_t walked_blocks(const Dwg13Reader& r) {
  return std::min<int32_t>(r.block_entry_count + 2, static_cast<int32_t>(r.blocks.records.size()));
}

int block_list_index(const Dwg13Reader& r, Handle64 h) {
  for (int32_t i = 0; i < walked_blocks(r); ++i)
    if (same_handle(r.blocks.records[static_cast<size_t>(i)].handle, h)) return i;
  return -1;
}

// The block header owning an entity without an owner reference: the
// paper-space or the model-space one.
Handle64 space_header(const Dwg13Reader& r, int32_t paper_space) {
  const int32_t i = r.block_entry_count + (paper_space ? 1 : 0);
  return i < walked_blocks(r) ? r.blocks.records[static_cast<size_t>(i)].handle : Handle64{};
}

Handle64 owner_of(const Dwg13Reader& r, const Links& l) {
  return l.owner_code == 0 ? space_header(r, l.paper_space) : resolve(l.owner_code, l.owner, l.own);
}

Handle64 next_of(const Links& l) {
  if (l.prev_code == 0 && l.next_code == 0) return make_handle(handle_value(l.own) + 1);
  return resolve(l.next_code, l.next, l.own);
}

// The links of the current entity of the reader (own handle from the head).
Links links_of_current(const Dwg13Reader& r, int type) {
  const EntityParseBuffer& e = r.ent();
  Links l;
  l.type = type;
  l.own = r.head.object_handle;
  l.owner = e.owner_handle;
  l.owner_code = e.owner_handle_code;
  l.prev = e.prev_entity_handle;
  l.prev_code = e.prev_handle_code;
  l.next = e.next_entity_handle;
  l.next_code = e.next_handle_code;
  l.paper_space = e.in_paper_space;
  l.has_attributes = e.has_attributes;
  l.x = e.first_owned_handle;
  l.y = e.last_owned_handle;
  l.z = e.seqend_handle;
  return l;
}

int decode_at(Dwg13Reader& r, int64_t position) {
  r.object_position = position;
  return r.r13_layout() ? dwg13_read_entity(r) : dwg15_read_entity(r);
}

// Decodes an object from a copy of it in place of the drawing's objects,
// one byte in (an object never stands at 0); the drawing's come back
// afterwards.
int decode_copy(Dwg13Reader& r, const uint8_t* object, size_t size, std::vector<uint8_t>& bytes) {
  bytes.assign(size + 1, 0);
  std::memcpy(bytes.data() + 1, object, size);
  struct Swap {
    Dwg13Reader& r;
    ByteSpan objects = r.objects, source = r.window.source();
    int64_t end = r.object_data_end, limit = r.window.limit();
    ~Swap() {
      r.objects = objects;
      r.object_data_end = end;
      r.window.attach(source, limit);
    }
  } swap{r};
  r.objects = {bytes.data(), static_cast<int64_t>(bytes.size())};
  r.object_data_end = r.objects.size;
  r.window.attach(r.objects, r.objects.size);
  return decode_at(r, 1);
}

// The position of an object in the stream: where the drawing holds it, or
// the one the edit in progress gave an object it made.
int32_t position_of(const Dwg13Reader& r, Handle64 h) {
  const int32_t made = r.edit_view ? r.edit_view->made_position(h) : 0;
  return made > 0 ? made : r.object_map.lookup(h);
}

// Decodes the object at a stream position as the edit in progress shows
// it: an object it changed or made in its latest version (flags take
// CE_FLAG_REWRITTEN or CE_FLAG_ADDED), one it deleted as stored but flagged
// deleted, the others as the drawing holds them.
int decode_shown(Dwg13Reader& r, int64_t position, uint32_t* flags) {
  Handle64 h = {};
  bool made = false;
  if (!r.edit_view || !r.edit_view->shown_at(position, &h, &made)) return decode_at(r, position);
  const std::vector<uint8_t>* version = r.edit_view->version(h);
  if (!version) {
    if (made) return 0;
    *flags |= CE_FLAG_DELETED;
    return decode_at(r, position);
  }
  *flags |= made ? CE_FLAG_ADDED : CE_FLAG_REWRITTEN;
  return decode_copy(r, version->data(), version->size(), r.shown_copy);
}

// The links of the object with the handle (its summary): block headers
// from their records, anything else decoded.
bool summary(Dwg13Reader& r, Handle64 h, Links& out) {
  if (null_handle(h)) return false;
  const int block = block_list_index(r, h);
  if (block >= 0) {
    const BlockRecord& b = r.blocks.records[static_cast<size_t>(block)];
    out = Links{};
    out.type = kBlockHeaderType;
    out.own = h;
    out.x = b.block_entity;
    out.y = b.first_entity;
    out.z = b.last_entity;
    out.w = b.endblk_entity;
    if (r.edit_view) r.edit_view->block_ends(h, &out.y, &out.z);
    return true;
  }
  const int32_t position = position_of(r, h);
  uint32_t flags = 0;
  if (position <= 0 || !decode_shown(r, position, &flags)) return false;
  out = links_of_current(r, r.head.object_type);
  return true;
}

// The links of an object whose decode failed, from its common data and
// handle references alone.
bool common_links(Dwg13Reader& r, int64_t position, Links& out) {
  const bool r13 = r.r13_layout();
  const int bits = r13 ? dwg13_read_object_header(r, position, r.head)
                       : dwg15_read_object_header(r, position, r.head);
  if (bits < 0) return false;
  const ObjectData data = object_data_after_head(r.head, position, bits);
  if (!object_fits(r, data)) return false;
  preset_entity(r, 0, r13 ? Layout::kR13 : Layout::kR2000);
  EntityParseBuffer& e = r.ent();
  if (r13) {
    EntityFrame13 f;
    if (!begin_entity13(r, data, 0, f) || !end_entity13(r, f)) return false;
  } else {
    EntityFrame15 f;
    if (!begin_entity15(r, data, 0, f) || !end_entity15(r, data, f)) return false;
  }
  out = links_of_current(r, 0);
  out.x = out.y = out.z = {};
  e.entity_kind = 0;
  return true;
}

// The block header owning a BLOCK or ENDBLK entity: its block list index, or -1.
int owning_block(const Dwg13Reader& r, const Links& l) {
  return block_list_index(r, owner_of(r, l));
}

// The handle of the entity after l: 1 and the handle (null at the end of
// the stream), or 0 when it cannot be found.
int following(Dwg13Reader& r, Links l, Handle64& next) {
  next = {};
  switch (l.type) {
    case kBlockHeaderRecord: {
      const int i = block_list_index(r, l.own);
      if (i < 0) return 0;
      next = r.block_list[static_cast<size_t>(i)].first_entity;
      Handle64 last;
      if (r.edit_view) r.edit_view->block_ends(l.own, &next, &last);
      if (null_handle(next)) next = r.blocks.records[static_cast<size_t>(i)].block_entity;
      return 1;
    }
    case CE_ENT_BLOCK: {
      const int i = owning_block(r, l);
      if (i < 0) return 0;
      next = r.blocks.records[static_cast<size_t>(i)].endblk_entity;
      return 1;
    }
    case CE_ENT_ENDBLK: {
      const int i = owning_block(r, l);
      if (i < 0) return 0;
      if (i + 1 >= walked_blocks(r)) return 1;  // the end
      next = r.blocks.records[static_cast<size_t>(i) + 1].handle;
      return 1;
    }
    case CE_ENT_INSERT:
    case CE_ENT_POLYLINE:
      if ((l.type == CE_ENT_POLYLINE || l.has_attributes) && !null_handle(l.x)) {
        next = l.x;
        return 1;
      }
      break;
    case CE_ENT_SEQEND: {
      // Continue behind the owner.
      Links owner;
      if (!summary(r, owner_of(r, l), owner)) return 0;
      l = owner;
      break;
    }
    default:
      break;
  }
  next = next_of(l);
  if (!null_handle(next)) return 1;
  // The last of its chain: on to its owner's BLOCK entity or SEQEND.
  Links owner;
  if (!summary(r, owner_of(r, l), owner)) return 0;
  next = owner.type == kBlockHeaderType ? owner.x : owner.z;
  return null_handle(next) ? 0 : 1;
}

// Moves the stream to the entity after l: 1, or 0 (the stream then ends).
int advance(Dwg13Reader& r, Slot& slot, const Links& l) {
  Handle64 next;
  const int found = following(r, l, next);
  slot.current_position = found && !null_handle(next) ? position_of(r, next) : 0;
  return found && (null_handle(next) || slot.current_position != 0) ? 1 : 0;
}

// The block record's values in a BLOCK entity's or block header's record.
void fill_block(const Dwg13Reader& r, CE_Entity& record, const char* name) {
  CE_EntBlock& b = record.u.block;
  ce_copy_text(b.name, name);
  ce_copy_text(b.written_name, " ");
  for (const BlockRecord& block : r.blocks.records) {
    if (std::strcmp(block.name, name) != 0) continue;
    b.base = block.base;
    b.flags = block.flags;
    ce_copy_text(b.xref_path, (block.flags & 4) && block.xref_path ? block.xref_path->c_str() : "");
    return;
  }
}

void fill_shape_name(const Slot& slot, CE_Entity& record) {
  const int style = record.u.shape.style;
  if (style < 0 || style >= static_cast<int>(slot.shapes.size())) return;
  for (const ShapeEntry& shape : slot.shapes[static_cast<size_t>(style)].shapes) {
    if (shape.number != record.u.shape.Index) continue;
    ce_copy_text(record.u.shape.name, shape.name);
    return;
  }
}

// The kind-specific steps behind the record builders.
void finish_record(const Dwg13Reader& r, const Slot& slot, int kind, CE_Entity& record) {
  const EntityParseBuffer& e = r.ent();
  switch (kind) {
    case RK_SHAPE:
      fill_shape_name(slot, record);
      break;
    case RK_BLOCK:
      fill_block(r, record, e.block_name);
      break;
    case 39: {  // a block header: the values of its own block
      const int i = block_list_index(r, r.head.object_handle);
      fill_block(r, record, i >= 0 ? r.blocks.records[static_cast<size_t>(i)].name : e.block_name);
      break;
    }
    case RK_VIEWPORT:
      record.u.viewport.status = e.vp_entity_flag;
      record.u.viewport.id = e.vp_entity_on;
      break;
    default:
      break;
  }
}

// The record of the object just decoded: its common part and handle.
void fill_common_record(const Dwg13Reader& r, Slot& slot, CE_Entity& record) {
  ce_fill_common(slot, record, r.ent(), !r.r13_layout());
  record.handle[0] = r.head.object_handle.low;
  record.handle[1] = r.head.object_handle.high;
}

// Its kind's fields. The builders may read other entities (an ATTRIB its
// INSERT): the walk is set aside meanwhile.
void fill_kind_record(Dwg13Reader& r, Slot& slot, CE_Entity& record) {
  const WalkMark walk = r.walk;
  r.walk = {};
  const int kind = r.ent().entity_kind;
  ce_fill_geometry(slot, record, r.ent());
  r.walk = walk;
  finish_record(r, slot, kind, record);
}

// --- The guard against cycles of links --------------------------------------

void walk_begin(Dwg13Reader& r, int32_t position) {
  if (++r.walk_generations == 0) {
    std::fill(r.walk_stamps.begin(), r.walk_stamps.end(), 0u);
    r.walk_generations = 1;
  }
  r.walk = {r.walk_generations, position, 0};
}

// Marks the object at the position as read by the walk; false when the
// walk read it before. Positions the object map does not list (a caller's
// own) are not marked.
bool walk_visit(Dwg13Reader& r, int32_t position) {
  if (r.walk_offsets.empty()) {
    for (const ObjectMapEntry& e : r.object_map.entries())
      if (e.offset > 0) r.walk_offsets.push_back(e.offset);
    // The map lists the objects in file order, mostly: sorted already.
    if (!std::is_sorted(r.walk_offsets.begin(), r.walk_offsets.end()))
      std::sort(r.walk_offsets.begin(), r.walk_offsets.end());
    r.walk_offsets.erase(std::unique(r.walk_offsets.begin(), r.walk_offsets.end()), r.walk_offsets.end());
    r.walk_stamps.assign(r.walk_offsets.size(), 0u);
  }
  // Objects mostly follow one another in the file: the one after the last
  // visited comes first, then the bisection.
  size_t index = r.walk_hint + 1;
  if (index >= r.walk_offsets.size() || r.walk_offsets[index] != position) {
    const auto at = std::lower_bound(r.walk_offsets.begin(), r.walk_offsets.end(), position);
    if (at == r.walk_offsets.end() || *at != position) return true;
    index = static_cast<size_t>(at - r.walk_offsets.begin());
  }
  r.walk_hint = index;
  uint32_t& stamp = r.walk_stamps[index];
  if (stamp == r.walk.generation) return false;
  stamp = r.walk.generation;
  return true;
}

bool cut_after(const Dwg13Reader& r, int32_t position) {
  return std::binary_search(r.walk_cuts.begin(), r.walk_cuts.end(), position);
}

void cut(Dwg13Reader& r, int32_t position) {
  const auto at = std::lower_bound(r.walk_cuts.begin(), r.walk_cuts.end(), position);
  if (at == r.walk_cuts.end() || *at != position) r.walk_cuts.insert(at, position);
}

// Reads the object at the stream position into the record and moves the
// stream on. A positioned read (positioned) neither marks nor checks the
// walk: it may read an object the walk read.
int read_and_advance(Dwg13Reader& r, Slot& slot, CE_Entity* record, bool positioned) {
  // The record is cleared by the library's memset (wide stores), not by the
  // string instruction the compiler puts in for a known size.
  size_t size = sizeof(*record);
  asm("" : "+r"(size));
  std::memset(record, 0, size);
  record->drawing = slot.number;
  const int32_t position = slot.current_position;
  record->position = position;
  if (position <= 0) return 0;
  if (!positioned) {
    // A stream positioned elsewhere than the walk stood begins a new walk.
    if (r.walk.generation == 0 || r.walk.next != position) walk_begin(r, position);
    if (!walk_visit(r, position)) {
      // Back at an object of this walk: the link that led here closes a
      // cycle; it ends this walk and every later one.
      if (r.walk.last > 0) cut(r, r.walk.last);
      slot.current_position = r.walk.next = 0;
      return 0;
    }
    r.walk.last = position;
  }
  Links links;
  uint32_t shown = 0;
  const bool decoded = decode_shown(r, position, &shown) != 0;
  // Without an edit record a superseded object is not read.
  const bool usable = decoded && !r.head.deleted;
  if (decoded) {
    fill_common_record(r, slot, *record);
    record->flags |= shown;
    // The links are taken before the builders read other entities.
    links = links_of_current(r, record->type);
    if (!slot.scanning()) fill_kind_record(r, slot, *record);
  } else if (!common_links(r, position, links)) {
    slot.current_position = 0;
    if (!positioned) r.walk.next = 0;
    return 0;
  }
  int moved = 1;
  if (cut_after(r, position))
    slot.current_position = 0;
  else
    moved = advance(r, slot, links);
  if (!positioned) r.walk.next = slot.current_position;
  return usable && moved ? 1 : 0;
}

}  // namespace

int dwg13_first_entity_position(Dwg13Reader& r, Slot& slot, int32_t* position) {
  const int32_t model = r.block_entry_count;
  const int32_t offset =
      model < walked_blocks(r) ? r.blocks.records[static_cast<size_t>(model)].header_offset : 0;
  slot.current_position = offset;
  if (position) *position = offset;
  return offset > 0 ? 1 : 0;
}

int dwg13_get_next_entity(Dwg13Reader& r, Slot& slot, CE_Entity* record) {
  return read_and_advance(r, slot, record, false);
}

int dwg13_read_object_copy(Dwg13Reader& r, Slot& slot, const std::vector<uint8_t>& object, CE_Entity* record) {
  std::memset(record, 0, sizeof(*record));
  record->drawing = slot.number;
  if (object.empty()) return 0;
  // The decoders read the copy in place of the drawing's objects, one byte
  // in (an object never stands at 0); the drawing's come back afterwards.
  struct Skip {
    Slot& slot;
    int32_t skip = slot.skip_attrib_owner;
    ~Skip() { slot.skip_attrib_owner = skip; }
  } skip{slot};
  slot.skip_attrib_owner = 1;
  if (decode_copy(r, object.data(), object.size(), r.shown_copy) == 0 || r.head.deleted) return 0;
  fill_common_record(r, slot, *record);
  fill_kind_record(r, slot, *record);
  record->position = 0;
  return 1;
}

int dwg13_find_block_by_index(Dwg13Reader& r, Slot& slot, int index) {
  if (index < 0 || index >= r.block_entry_count || index >= walked_blocks(r)) return 0;
  const int32_t offset = r.blocks.records[static_cast<size_t>(index)].header_offset;
  if (offset <= 0) return 0;
  slot.current_position = offset;
  return 1;
}

int32_t dwg13_attrib_owner_position(const Dwg13Reader& r, const CE_Entity& attrib) {
  if (attrib.type != CE_ENT_ATTRIB) return 0;
  const Handle64 own = {attrib.handle[0], attrib.handle[1]};
  const Handle64 owner =
      resolve(static_cast<uint8_t>(attrib.owner_link_code), handle_of(attrib.owner_link), own);
  return position_of(r, owner);
}

void* dwg13_get_preview(const Dwg13Reader& r, int image_kind) {
  if (image_kind != 2 && image_kind != 3) return nullptr;
  int64_t at = 0;
  for (int i = 0; i < r.preview.count; ++i)
    if (r.preview.code[i] == image_kind) at = r.preview.offset[i];
  const ByteSpan file = {r.file.data(), static_cast<int64_t>(r.file.size())};
  auto u32 = [&](int64_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, file.data + offset, 4);
    return static_cast<int64_t>(v);
  };
  int64_t size = 0;          // bytes copied from the entry
  int64_t header = 0;        // bytes put in front of them
  int64_t pixel_offset = 0;  // bitmap: where the pixels start in the file made
  if (at <= 0) return nullptr;
  if (image_kind == 2) {
    if (at + 40 > file.size) return nullptr;
    const int64_t colours = u32(at + 32);
    if (colours > 256) return nullptr;
    const int64_t pixels = 40 + 4 * colours;
    size = pixels + u32(at + 20);
    header = 14;
    pixel_offset = pixels + 14;
  } else {
    if (at + 32 > file.size) return nullptr;
    size = 2 * u32(at + 28) + 22;
  }
  if (size > file.size - at) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size + header));
  if (!block) return nullptr;
  uint8_t* out = static_cast<uint8_t*>(GlobalLock(block));
  if (!out) {
    GlobalFree(block);
    return nullptr;
  }
  if (header) {
    const uint32_t total = static_cast<uint32_t>(size + header);
    const uint32_t offset = static_cast<uint32_t>(pixel_offset);
    out[0] = 'B';
    out[1] = 'M';
    std::memcpy(out + 2, &total, 4);
    std::memcpy(out + 10, &offset, 4);
  }
  std::memcpy(out + header, file.data + at, static_cast<size_t>(size));
  GlobalUnlock(block);
  return block;
}

// --- The reader of slot kind 19 ---------------------------------------------------------

int Dwg13DrawingReader::first_entity_position(int32_t* position) {
  return dwg13_first_entity_position(*state_, slot_, position);
}

int Dwg13DrawingReader::entity_position(int32_t* position) {
  if (position) *position = slot_.current_position;
  return 1;
}

// The walk goes on when the stream is set where it stands; elsewhere the
// next read begins a new one.
void Dwg13DrawingReader::position_set(int32_t) {}

WalkMark Dwg13DrawingReader::walk_mark() const { return state_ ? state_->walk : WalkMark{}; }

void Dwg13DrawingReader::restore_walk(const WalkMark& mark) {
  if (state_) state_->walk = mark;
}

int Dwg13DrawingReader::next_entity(CE_Entity* entity) {
  return dwg13_get_next_entity(*state_, slot_, entity);
}

int Dwg13DrawingReader::entity_by_position(int32_t position, CE_Entity* entity, int edit_map, int) {
  if (edit_map) {
    // Drawings are open for reading: there are no new objects.
    std::memset(entity, 0, sizeof(*entity));
    return 0;
  }
  slot_.current_position = position;
  return read_and_advance(*state_, slot_, entity, true);
}

int Dwg13DrawingReader::hatch_data(const CE_Entity& entity, HatchData* out) {
  CE_Entity again;
  struct Sink {
    HatchData*& field;
    ~Sink() { field = nullptr; }
  } sink{state_->hatch_sink};
  sink.field = out;
  const int read = entity_by_position(entity.position, &again, 0, 0);
  return read && again.type == CE_ENT_HATCH && again.handle[0] == entity.handle[0] &&
                 again.handle[1] == entity.handle[1]
             ? 1
             : 0;
}

int Dwg13DrawingReader::mline_data(const CE_Entity& entity, MLineData* out) {
  CE_Entity again;
  struct Sink {
    std::vector<CE_MLineVertex>*& field;
    ~Sink() { field = nullptr; }
  } sink{state_->mline_sink};
  sink.field = out->vertices;
  const int read = entity_by_position(entity.position, &again, 0, 0);
  if (!read || again.type != CE_ENT_MLINE || again.handle[0] != entity.handle[0] ||
      again.handle[1] != entity.handle[1])
    return 0;
  const EntityParseBuffer& e = state_->ent();
  out->info->flags = e.mline_open_closed;
  out->info->justification = e.mline_justification;
  out->info->scale = e.mline_scale;
  out->info->extrusion = again.extrusion;
  return 1;
}

int Dwg13DrawingReader::mtext_format(const CE_Entity& entity, CE_MTextFormat* out) {
  CE_Entity again;
  struct Sink {
    CE_MTextFormat*& field;
    ~Sink() { field = nullptr; }
  } sink{state_->mtext_sink};
  sink.field = out;
  const int read = entity_by_position(entity.position, &again, 0, 0);
  return read && again.type == CE_ENT_MTEXT && again.handle[0] == entity.handle[0] &&
                 again.handle[1] == entity.handle[1]
             ? 1
             : 0;
}

int Dwg13DrawingReader::locate_handle(uint32_t low, uint32_t high, HandleLocation* where) {
  const int32_t position = position_of(*state_, Handle64{low, high});
  if (position <= 0) return 0;
  if (where) {
    where->position = position;
    where->edit_map = 0;
    where->block = -1;
  }
  return 1;
}

int Dwg13DrawingReader::find_block_by_index(int index) {
  return dwg13_find_block_by_index(*state_, slot_, index);
}

int Dwg13DrawingReader::find_block_by_name(const char* name) {
  const TableDescriptor& blocks = slot_.tables[CE_TABLE_BLOCK];
  const int n = std::min(blocks.count(), blocks.count_at_open);
  for (int i = 0; i < n; ++i)
    if (std::strcmp(blocks.entries[static_cast<size_t>(i)].u.block.name, name) == 0)
      return dwg13_find_block_by_index(*state_, slot_, i);
  return 0;
}

int32_t Dwg13DrawingReader::attrib_owner_position(const CE_Entity& attrib) {
  return dwg13_attrib_owner_position(*state_, attrib);
}

void* Dwg13DrawingReader::preview(int image_kind) { return dwg13_get_preview(*state_, image_kind); }

}  // namespace dwgacc::dwg13
