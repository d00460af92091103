// Editing operations of the DWG R11/R12 reader and the save: a complete new
// drawing is written beside the old one, flushed, and renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <cerrno>
#include <cstring>

#include "base/file_utils.h"
#include "base/handle_index.h"
#include "base/side_files.h"
#include "baseio.h"
#include "dwg12/dwg12_edit.h"
#include "dwg12/dwg12_reader.h"

namespace dwgacc {
namespace {

// File offsets of the table descriptors in the file header.
constexpr int kDescriptorAt[T_COUNT] = {0x2C, 0x36, 0x40, 0x4A, 0x54, 0x3EF, 0x500, 0x512, 0x522, 0x69F};
constexpr int kTableKindOf[T_COUNT] = {CE_TABLE_BLOCK, CE_TABLE_LAYER, CE_TABLE_STYLE, CE_TABLE_LTYPE,
                                       CE_TABLE_VIEW,  CE_TABLE_UCS,   CE_TABLE_VPORT, CE_TABLE_APPID,
                                       CE_TABLE_DIMSTYLE, CE_TABLE_VP_ENT_HDR};
constexpr int kHeaderEnd = 0x6CF;  // the header blocks of R10 and later
constexpr int kHeaderCrcAt = 1725;
constexpr int kTrailerSize = 154;

void step(int which) {
  if (dwg12_save_step_hook) dwg12_save_step_hook(which);
}

uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
void set16(uint8_t* p, uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
void set32(uint8_t* p, uint32_t v) { set16(p, v); set16(p + 2, v >> 16); }
void set_double(uint8_t* p, double v) { std::memcpy(p, &v, 8); }

// Writes the new file from the old one front to back.
class SaveWriter {
 public:
  SaveWriter(int in, int out) : in_(in), out_(out) {}
  long cursor = 0;   // next byte of the old file
  long written = 0;  // bytes of the new file

  bool write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
      const ssize_t n = ::write(out_, p, left);
      if (n <= 0) return false;
      p += n;
      left -= static_cast<size_t>(n);
    }
    written += static_cast<long>(size);
    return true;
  }
  bool read(long at, void* data, size_t size) const {
    return ::pread(in_, data, size, at) == static_cast<ssize_t>(size);
  }
  bool copy_to(long end) {
    char buffer[8000];
    while (cursor < end) {
      const size_t n = static_cast<size_t>(std::min<long>(end - cursor, sizeof buffer));
      if (!read(cursor, buffer, n) || !write(buffer, n)) return false;
      cursor += static_cast<long>(n);
    }
    return cursor == end;
  }
  // The bytes between two parts of the file (the sentinels that other
  // readers look for in front of each table and section, and whatever else
  // a writer left there) are copied as they stand.
  bool gap(long next) { return next >= cursor && copy_to(next); }

 private:
  int in_;
  int out_;
};

// The live jump entities of a section (position, target word) and, when
// starts is given, the positions of all its records; false for a section
// whose records cannot be walked.
bool jumps_of(const SaveWriter& w, long start, long end,
              std::vector<std::pair<long, int32_t>>* jumps, std::set<long>* starts = nullptr) {
  for (long p = start; p < end;) {
    uint8_t head[8] = {};
    if (!w.read(p, head, 4)) return false;
    const int length = head[2] | (head[3] << 8);
    if (length < 4 || p + length > end) return false;
    if (starts) starts->insert(p);
    if ((head[0] & 0x7F) == RK_JUMP && !(head[0] & 0x80)) {
      if (length < 8 || !w.read(p + 4, head + 4, 4)) return false;
      jumps->push_back({p, static_cast<int32_t>(get32(head + 4))});
    }
    p += length;
  }
  return true;
}

}  // namespace

bool Dwg12Reader::start_edit_cycle() {
  if (!edit_ || version_ != kR11 || !edit_->begin(slot_.path, slot_.header)) {
    edit_.reset();
    return false;
  }
  return true;
}

Dwg12EncodeContext Dwg12Reader::encode_context() const {
  Dwg12EncodeContext context;
  context.layer_count = slot_.tables[CE_TABLE_LAYER].count();
  context.style_count = slot_.tables[CE_TABLE_STYLE].count();
  context.block_count = slot_.tables[CE_TABLE_BLOCK].count();
  context.paper_space_value = paper_space_value_;
  context.code_page = code_page_;
  Slot* slot = &slot_;
  context.shape_number = [slot](const CE_Entity& e) { return ce_shape_number_of(*slot, e, 255); };
  return context;
}

int Dwg12Reader::new_entity(const CE_Entity& entity, int block, uint32_t* handle,
                            const void*) {
  if (handle) handle[0] = handle[1] = 0;
  // A drawing without handles cannot carry the entity into the saved file.
  if (!edit_ || slot_.header.handling == 0 || block < -2) return 0;
  if (entity.layer < 0 || entity.layer >= slot_.tables[CE_TABLE_LAYER].count()) {
    _Error("Layer number is incorrect!!!\n");
    return 0;
  }
  switch (entity.type) {
    case CE_ENT_BLOCK: case CE_ENT_ENDBLK: case CE_ENT_VIEWPORT: return 0;
    default: break;
  }
  // Entities go into the blocks, old and new, but for an external
  // reference; an INSERT goes into none, and an ATTDEF nowhere else.
  const TableDescriptor& blocks = slot_.tables[CE_TABLE_BLOCK];
  Dwg12NewBlock* owner = nullptr;
  std::vector<Dwg12SideRecord>* list = &edit_->new_entities;
  if (block >= 0) {
    const int first_new = blocks.count_at_open;
    if (block >= blocks.count() || entity.type == CE_ENT_INSERT) return 0;
    if (blocks.entries[static_cast<size_t>(block)].u.block.flags & 4) return 0;
    if (block >= first_new) {
      owner = &edit_->new_blocks[static_cast<size_t>(block - first_new)];
      list = &owner->entities;
    } else {
      list = &edit_->added_to_blocks[block];
    }
  } else if (entity.type == CE_ENT_ATTDEF) {
    return 0;
  }
  CE_Entity copy = entity;
  copy.handle[0] = slot_.header.handseed[0];
  copy.handle[1] = slot_.header.handseed[1];
  copy.paper_space = block == -2 ? 1 : 0;
  // An INSERT of a block with attribute definitions gets its attributes.
  std::vector<CE_Entity> attdefs;
  if (copy.type == CE_ENT_INSERT && !attribute_definitions(copy.u.insert.block, &attdefs)) return 0;
  if (copy.type == CE_ENT_INSERT) copy.u.insert.attribs_follow = attdefs.empty() ? 0 : 1;
  std::vector<CE_Entity> records = {copy};
  for (const CE_Entity& attdef : attdefs) records.push_back(r12edit_make_attrib(copy, &attdef));
  if (!attdefs.empty()) records.push_back(r12edit_make_attrib(copy, nullptr));
  std::vector<std::string> encoded;
  uint32_t next[2] = {copy.handle[0], copy.handle[1]};
  for (CE_Entity& record : records) {
    record.handle[0] = next[0];
    record.handle[1] = next[1];
    encoded.push_back(r12edit_encode_entity(record, encode_context(), {}));
    if (encoded.back().empty() || !r12edit_handle_add(next, true, 1, 0)) return 0;
  }
  const Dwg12SideFile target = block >= 0 ? SF_BLK_N : SF_ENT_N;
  for (size_t i = 0; i < records.size(); ++i) {
    const int32_t at = edit_->append(target, encoded[i]);
    if (at < 0) return 0;
    Dwg12SideRecord added;
    added.position = at;
    added.length = static_cast<int32_t>(encoded[i].size());
    added.handle[0] = records[i].handle[0];
    added.handle[1] = records[i].handle[1];
    list->push_back(added);
  }
  if (copy.type == CE_ENT_ATTDEF) {
    if (owner) owner->attdefs.push_back(copy);
    // The block now has attributes: flag 2 of its table record.
    const int flags = blocks.entries[static_cast<size_t>(block)].u.block.flags;
    if (!(flags & 2) && !set_block_flags(block, flags | 2)) return 0;
  }
  slot_.header.handseed[0] = next[0];
  slot_.header.handseed[1] = next[1];
  if (handle) {
    handle[0] = copy.handle[0];
    handle[1] = copy.handle[1];
  }
  mark_changed();
  return 1;
}

bool Dwg12Reader::attribute_definitions(int block, std::vector<CE_Entity>* attdefs) {
  attdefs->clear();
  const TableDescriptor& blocks = slot_.tables[CE_TABLE_BLOCK];
  if (block < 0 || block >= blocks.count()) return true;  // the encoder refuses it
  if (block >= blocks.count_at_open) {
    *attdefs = edit_->new_blocks[static_cast<size_t>(block - blocks.count_at_open)].attdefs;
    return true;
  }
  if (!(blocks.entries[static_cast<size_t>(block)].u.block.flags & 2)) return true;
  // A block of the drawing: its ATTDEFs up to its ENDBLK.
  ReadPositionGuard keep(slot_);
  const FileHandle current = slot_.current_handle;
  slot_.current_handle = slot_.handle_b;
  bool ok = find_block_by_index(block) != 0;
  CE_Entity e;
  for (int n = 0; ok && n < 100000; ++n) {
    int32_t position = 0;
    if (!entity_position(&position) || !next_entity(&e)) {
      ok = false;
      break;
    }
    if (e.type == CE_ENT_ENDBLK) break;
    if (e.type == CE_ENT_ATTDEF && !(e.flags & CE_FLAG_DELETED)) attdefs->push_back(e);
  }
  // Then those added in the cycle, in front of its ENDBLK.
  const auto added = edit_->added_to_blocks.find(block);
  for (size_t i = 0; ok && added != edit_->added_to_blocks.end() && i < added->second.size(); ++i) {
    ok = entity_by_position(added->second[i].position, &e, 1, 1) != 0;
    if (ok && e.type == CE_ENT_ATTDEF) attdefs->push_back(e);
  }
  slot_.current_handle = current;
  return ok;
}

bool Dwg12Reader::swapped_record(FileHandle file, long offset, std::string* bytes,
                                 long* old_end) {
  if (!edit_ || (file != slot_.handle_a && file != slot_.handle_b) ||
      (edit_->replaced.empty() && edit_->replaced_in_blocks.empty()))
    return false;
  Dwg12SideFile side = SF_COUNT;
  const Dwg12SideRecord* found = edit_->replacement(static_cast<int32_t>(offset), &side);
  if (!found) return false;
  uint8_t head[4];
  if (!read_head(static_cast<int32_t>(offset), head) || !edit_->read(side, *found, bytes) ||
      bytes->size() < 4)
    return false;
  *old_end = offset + (head[2] | (head[3] << 8));
  return true;
}

bool Dwg12Reader::stored_version(const CE_Entity& entity, std::string* bytes,
                                 Dwg12SideFile* file, int32_t* at,
                                 Dwg12SideRecord** cycle_record) {
  // Entities made in this cycle, of the entity section and of blocks.
  int block = -1;
  *cycle_record = edit_->new_record(entity.handle[0], entity.handle[1], file, &block);
  if (*cycle_record) {
    *at = (*cycle_record)->position;
    return edit_->read(*file, **cycle_record, bytes);
  }
  const int32_t position = entity.position;
  if (section_end_of(position) == 0 || edit_->deleted.count(position)) return false;
  if (const Dwg12SideRecord* replaced = edit_->replacement(position, file)) {
    *at = replaced->position;
    return edit_->read(*file, *replaced, bytes);
  }
  // An entity read through a jump is stored where the jump leads; its new
  // version takes the jump's place.
  uint8_t head[4];
  const int32_t stored_at = live_record_at(position, head);
  if (stored_at < 0) return false;
  const int length = head[2] | (head[3] << 8);
  if (length < 8) return false;
  bytes->assign(static_cast<size_t>(length), '\0');
  *file = SF_COUNT;  // the drawing itself
  *at = position;
  const long keep = PanTellFile(slot_.handle_a);
  const bool ok = PanSeekFile(slot_.handle_a, stored_at, 0) == stored_at &&
                  PanReadFile(bytes->data(), length, slot_.handle_a) == length;
  PanSeekFile(slot_.handle_a, keep, 0);
  return ok;
}

int32_t Dwg12Reader::live_record_at(int32_t position, uint8_t head[4]) {
  for (int jumps = 0; jumps <= 4; ++jumps) {
    if (!read_head(position, head)) return -1;
    if ((head[0] & 0x7F) != RK_JUMP || (head[0] & 0x80)) return position;
    uint8_t word[4];
    const long keep = PanTellFile(slot_.handle_a);
    const bool ok = PanSeekFile(slot_.handle_a, position + 4, 0) == position + 4 &&
                    PanReadFile(word, 4, slot_.handle_a) == 4;
    PanSeekFile(slot_.handle_a, keep, 0);
    if (!ok) return -1;
    const long target = jump_target(static_cast<int32_t>(get32(word)));
    if (!in_sections(target)) return -1;
    position = static_cast<int32_t>(target);
  }
  return -1;
}

long Dwg12Reader::jump_target(int32_t word) const {
  if (word < 0) return (word & 0xFFFFFF) + static_cast<long>(extras_start_);
  if (word & 0x40000000) return (word & 0xFFFFFF) + static_cast<long>(blocks_start_);
  return word;
}

bool Dwg12Reader::read_stored_entity(const CE_Entity& entity, CE_Entity* was) {
  {
    ReadPositionGuard keep(slot_);
    const int32_t skip = slot_.skip_attrib_owner;
    slot_.skip_attrib_owner = 1;
    const int read = entity_by_position(entity.position, was, 0, 0);
    slot_.skip_attrib_owner = skip;
    if (!read) return false;
  }
  return was->handle[0] == entity.handle[0] && was->handle[1] == entity.handle[1] &&
         was->type == entity.type;
}

int Dwg12Reader::set_entity(const CE_Entity& entity) {
  if (!edit_ || slot_.header.handling == 0) return 0;
  if (entity.flags & CE_FLAG_DELETED) {
    _Error("You can not modify a deleted entity!\n");
    return 0;
  }
  switch (entity.type) {
    case CE_ENT_ENDBLK: case CE_ENT_SEQEND: case CE_ENT_VIEWPORT: return 0;
    default: break;
  }
  if (entity.type < CE_ENT_LINE || entity.type > CE_ENT_DIMENSION) return 0;
  std::string stored;
  Dwg12SideFile file = SF_COUNT;
  int32_t at = 0;
  Dwg12SideRecord* cycle_record = nullptr;
  if (!stored_version(entity, &stored, &file, &at, &cycle_record)) return 0;
  if (stored[0] & 0x80) {
    _Error("You can not modify a deleted entity!\n");
    return 0;
  }
  // The stored version, decoded: its handle must be the record's, and its
  // style and shape stand in for invalid ones of the record.
  Dwg12EncodeContext context = encode_context();
  if (!cycle_record) {
    CE_Entity was;
    if (!read_stored_entity(entity, &was)) return 0;
    switch (was.type) {
      case CE_ENT_SHAPE:
        context.stored_style = was.u.shape.style;
        context.stored_shape_number = was.u.shape.Index;
        break;
      case CE_ENT_TEXT: context.stored_style = was.u.text.style; break;
      case CE_ENT_ATTDEF:
      case CE_ENT_ATTRIB: context.stored_style = was.u.attdef.style; break;
      default: break;
    }
  } else if (r12edit_kind_of(entity.type) != (stored[0] & 0x7F)) {
    return 0;
  }
  const std::string record = r12edit_encode_entity(entity, context, stored);
  if (record.empty()) return 0;
  return store_new_version(entity, cycle_record, file, at, record);
}

int Dwg12Reader::store_new_version(const CE_Entity& entity, Dwg12SideRecord* cycle_record,
                                   Dwg12SideFile file, int32_t at, const std::string& record) {
  // New versions of the drawing's entities: .b_m for those of its blocks.
  const bool in_blocks = section_end_of(entity.position) == blocks_end_;
  const Dwg12SideFile target = cycle_record ? file : in_blocks ? SF_BLK_M : SF_ENT_M;
  const int32_t written = edit_->append(target, record);
  if (written < 0) return 0;
  // The version it replaces is marked deleted where it lies in a side file;
  // the drawing itself is not touched.
  if (file != SF_COUNT && !edit_->mark_deleted(file, at)) return 0;
  Dwg12SideRecord now;
  now.position = written;
  now.length = static_cast<int32_t>(record.size());
  now.handle[0] = entity.handle[0];
  now.handle[1] = entity.handle[1];
  if (cycle_record)
    *cycle_record = now;
  else
    (in_blocks ? edit_->replaced_in_blocks : edit_->replaced)[entity.position] = now;
  xdata_groups_.clear();
  // The attributes of later INSERTs come from the latest ATTDEF.
  if (entity.type == CE_ENT_ATTDEF)
    for (Dwg12NewBlock& block : edit_->new_blocks)
      for (CE_Entity& attdef : block.attdefs)
        if (attdef.handle[0] == entity.handle[0] && attdef.handle[1] == entity.handle[1])
          attdef = entity;
  mark_changed();
  return 1;
}

int Dwg12Reader::set_attrib_by_position(int32_t position, int index, const CE_Entity& entity) {
  if (!edit_) return 0;
  CE_Entity record;
  if (!attrib_record(position, index, entity, &record)) return 0;
  record.flags |= CE_FLAG_REWRITTEN;
  return set_entity(record);
}

int Dwg12Reader::new_extended_data(const CE_Entity& entity, int application, const void* data,
                                   int size) {
  return edit_extended_data(entity, -1, application, data, size);
}

int Dwg12Reader::set_extended_data(const CE_Entity& entity, int group, int application,
                                   const void* data, int size) {
  return group < 0 ? 0 : edit_extended_data(entity, group, application, data, size);
}

int Dwg12Reader::edit_extended_data(const CE_Entity& entity, int group, int application,
                                    const void* data, int size) {
  if (!edit_ || slot_.header.handling == 0 || !data || size <= 0 ||
      (entity.flags & CE_FLAG_DELETED) || entity.type == CE_ENT_VIEWPORT)
    return 0;
  if (application < 0 || application >= slot_.tables[CE_TABLE_APPID].count()) return 0;
  std::string stored;
  Dwg12SideFile file = SF_COUNT;
  int32_t at = 0;
  Dwg12SideRecord* cycle_record = nullptr;
  if (!stored_version(entity, &stored, &file, &at, &cycle_record) || (stored[0] & 0x80)) return 0;
  CE_Entity was;
  if (!cycle_record && !read_stored_entity(entity, &was)) return 0;
  // The application group: its 1001 group, then the caller's groups (which
  // may begin with that 1001 group already).
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  std::string added;
  if (!(size >= 3 && bytes[0] == 1 && (bytes[1] | (bytes[2] << 8)) == application)) {
    added.push_back('\x01');
    added.push_back(static_cast<char>(application & 0xFF));
    added.push_back(static_cast<char>(application >> 8));
  }
  added.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));

  const uint32_t head = static_cast<uint8_t>(stored[0]) | (static_cast<uint8_t>(stored[1]) << 8);
  uint8_t flags = 0;
  size_t rest = 8;  // where the bytes behind the extended data begin
  std::string groups;
  if (head & 0x4000) {
    flags = static_cast<uint8_t>(stored[8]);
    rest = 9;
    if (flags & 2) {
      if (stored.size() < 11) return 0;
      const size_t n = static_cast<uint8_t>(stored[9]) | (static_cast<uint8_t>(stored[10]) << 8);
      if (11 + n + 2 > stored.size()) return 0;
      groups = stored.substr(11, n);
      rest = 11 + n;
    }
  }
  if (group < 0) {
    groups += added;
  } else {
    // The application groups at the outer level: group i runs from its
    // 1001 group to the next one or the end.
    std::vector<size_t> starts;
    size_t offset = 0;
    int level = 0;
    while (offset < groups.size()) {
      const uint8_t code = static_cast<uint8_t>(groups[offset]);
      if (code == 1 && level == 0) starts.push_back(offset);
      ++offset;
      const uint8_t* value = reinterpret_cast<const uint8_t*>(groups.data()) + offset;
      const size_t left = groups.size() - offset;
      long value_size = -1;
      switch (code) {
        case 0: case 4: value_size = left >= 1 ? 1 + static_cast<long>(value[0]) : 1; break;
        case 1: case 3: case 70: value_size = 2; break;
        case 2:
          value_size = 1;
          if (left >= 1) level += value[0] == 0 ? 1 : -1;
          break;
        case 5: case 40: case 41: case 42: value_size = 8; break;
        case 10: case 11: case 12: case 13: value_size = 24; break;
        case 71: value_size = 4; break;
        default: break;
      }
      if (value_size < 0 || static_cast<size_t>(value_size) > left) return 0;
      offset += static_cast<size_t>(value_size);
    }
    if (static_cast<size_t>(group) >= starts.size()) return 0;
    const size_t from = starts[static_cast<size_t>(group)];
    const size_t to = static_cast<size_t>(group) + 1 < starts.size() ? starts[group + 1] : groups.size();
    groups.replace(from, to - from, added);
  }
  if (groups.size() > 0xFFFF) return 0;
  std::string record = stored.substr(0, 8);
  record[1] = static_cast<char>(record[1] | 0x40);
  record.push_back(static_cast<char>(flags | 2));
  record.push_back(static_cast<char>(groups.size() & 0xFF));
  record.push_back(static_cast<char>(groups.size() >> 8));
  record += groups;
  record += stored.substr(rest, stored.size() - 2 - rest);
  const size_t total = record.size() + 2;
  if (total > r12_record::kLongestLength) return 0;
  record[2] = static_cast<char>(total & 0xFF);
  record[3] = static_cast<char>(total >> 8);
  const uint16_t crc = dwg12_crc16(reinterpret_cast<const uint8_t*>(record.data()),
                                   static_cast<long>(record.size()));
  record.push_back(static_cast<char>(crc & 0xFF));
  record.push_back(static_cast<char>(crc >> 8));
  return store_new_version(entity, cycle_record, file, at, record);
}

// The head of the record at a drawing position: kind byte, flags, length.
bool Dwg12Reader::read_head(int32_t position, uint8_t head[4]) {
  const long keep = PanTellFile(slot_.handle_a);
  const bool ok = PanSeekFile(slot_.handle_a, position, 0) == position &&
                  PanReadFile(head, 4, slot_.handle_a) == 4;
  PanSeekFile(slot_.handle_a, keep, 0);
  return ok;
}

int32_t Dwg12Reader::section_end_of(int32_t position) const {
  if (position >= entities_start_ && position < entities_end_) return entities_end_;
  if (position >= blocks_start_ && position < blocks_end_) return blocks_end_;
  return 0;
}

int Dwg12Reader::delete_entity_by_position(int32_t position) {
  const int32_t section_end = section_end_of(position);
  if (!edit_ || section_end == 0) return 0;
  // An entity read through a jump goes with the jump; its kind is that of
  // the record the jump leads to.
  uint8_t head[4], live[4];
  if (!read_head(position, head)) return 0;
  if ((head[0] & 0x80) || edit_->deleted.count(position)) return 1;
  if (live_record_at(position, live) < 0) return 0;
  const int kind = live[0] & 0x7F;
  switch (kind) {
    case 0: case RK_BLOCK: case RK_ENDBLK: case RK_ATTDEF: case RK_ATTRIB: case RK_SEQEND:
    case RK_VERTEX: case RK_VIEWPORT: case RK_JUMP:
      return 0;
    default: break;
  }
  std::vector<int32_t> marked = {position};
  int32_t at = position + (head[2] | (head[3] << 8));
  const bool complex = kind == RK_POLYLINE || (kind == RK_INSERT && (live[1] & 0x80));
  while (complex) {
    // The vertices or attributes up to and including the SEQEND go with it.
    uint8_t tail[4], tail_live[4];
    if (at >= section_end || !read_head(at, tail) || (tail[2] | (tail[3] << 8)) < 4 ||
        live_record_at(at, tail_live) < 0)
      return 0;
    marked.push_back(at);
    at += tail[2] | (tail[3] << 8);
    if ((tail_live[0] & 0x7F) == RK_SEQEND) break;
  }
  edit_->deleted.insert(marked.begin(), marked.end());
  mark_changed();
  return 1;
}

int Dwg12Reader::delete_entity_by_handle(uint32_t low, uint32_t high) {
  if (!edit_ || slot_.header.handling == 0) return 0;
  // An entity of a block defined in this cycle.
  for (Dwg12NewBlock& block : edit_->new_blocks) {
    Dwg12SideRecord* found = dwg12_find_new_record(block.entities, low, high);
    if (!found) continue;
    if (!edit_->mark_deleted(SF_BLK_N, found->position)) return 0;
    block.entities.erase(block.entities.begin() + (found - block.entities.data()));
    auto& attdefs = block.attdefs;
    attdefs.erase(std::remove_if(attdefs.begin(), attdefs.end(),
                                 [&](const CE_Entity& a) {
                                   return a.handle[0] == low && a.handle[1] == high;
                                 }),
                  attdefs.end());
    mark_changed();
    return 1;
  }
  for (auto& [index, records] : edit_->added_to_blocks) {
    Dwg12SideRecord* found = dwg12_find_new_record(records, low, high);
    if (!found) continue;
    if (!edit_->mark_deleted(SF_BLK_N, found->position)) return 0;
    records.erase(records.begin() + (found - records.data()));
    mark_changed();
    return 1;
  }
  // An entity made in this cycle: its latest version goes.
  auto& added = edit_->new_entities;
  if (Dwg12SideRecord* found = dwg12_find_new_record(added, low, high)) {
    const size_t i = static_cast<size_t>(found - added.data());
    std::string bytes;
    if (!edit_->read(SF_ENT_N, added[i], &bytes)) return 0;
    const int kind = bytes[0] & 0x7F;
    if (kind == RK_ATTRIB || kind == RK_SEQEND) return 0;
    // An INSERT takes its attributes and their SEQEND with it.
    size_t end = i + 1;
    if (kind == RK_INSERT && (bytes[1] & 0x80)) {
      for (; end < added.size(); ++end) {
        if (!edit_->read(SF_ENT_N, added[end], &bytes)) return 0;
        if ((bytes[0] & 0x7F) == RK_SEQEND) {
          ++end;
          break;
        }
      }
    }
    for (size_t k = i; k < end; ++k)
      if (!edit_->mark_deleted(SF_ENT_N, added[k].position)) return 0;
    added.erase(added.begin() + static_cast<long>(i), added.begin() + static_cast<long>(end));
    mark_changed();
    return 1;
  }
  const FileHandle current = slot_.current_handle;
  const long offset = PanTellFile(current);
  const int32_t position = slot_.current_position;
  CE_Entity entity;
  const int found = ce_get_entity_by_handle(slot_.number, low, high, &entity);
  slot_.current_handle = current;
  slot_.current_position = position;
  PanSeekFile(current, offset, 0);
  if (!found) return 0;
  return delete_entity_by_position(entity.position);
}

bool Dwg12Reader::deleted_in_cycle(FileHandle file, long offset) const {
  return edit_ && (file == slot_.handle_a || file == slot_.handle_b) &&
         edit_->deleted.count(static_cast<int32_t>(offset)) != 0;
}

void Dwg12Reader::end_failed_cycle() {
  const std::string backup = edit_->backup_path();
  struct stat status;
  if (!backup.empty() && ::stat(slot_.path, &status) != 0 && errno == ENOENT) {
    // The drawing is gone: its copy takes its place and is not removed.
    if (::rename(backup.c_str(), slot_.path) != 0) {
      edit_->keep_backup();
    }
  }
  edit_->remove_files();
}

int Dwg12Reader::update() { return save_edits(true) ? 1 : 0; }

void Dwg12Reader::note_change() {
  if (edit_) edit_->owner().note_change();
}

// Writes the new drawing into out; the new section addresses are patched in
// the output only.
bool Dwg12Reader::write_saved_drawing(int in, int out, long old_size) {
  Dwg12EditCycle& cycle = *edit_;
  SaveWriter w(in, out);
  if (entities_start_ < kHeaderEnd || old_size < entities_end_ + kTrailerSize) return false;
  // The trailer must be the one this writer knows: it repeats the sections.
  uint8_t trailer[kTrailerSize];
  if (!w.read(old_size - kTrailerSize, trailer, sizeof trailer) ||
      static_cast<int32_t>(get32(trailer + 4)) != entities_start_)
    return false;

  // Header, with the changed header values.
  std::vector<uint8_t> header(static_cast<size_t>(entities_start_));
  if (!w.read(0, header.data(), header.size())) return false;
  const HeaderVars& now = slot_.header;
  const HeaderVars& was = cycle.saved_header;
  auto point = [&](int at, const CE_Point& a, const CE_Point& b, bool z) {
    if (a.x != b.x) set_double(&header[at], a.x);
    if (a.y != b.y) set_double(&header[at + 8], a.y);
    if (z && a.z != b.z) set_double(&header[at + 16], a.z);
  };
  point(0x5E, now.insbase, was.insbase, true);
  point(0x78, now.extmin, was.extmin, true);
  point(0x90, now.extmax, was.extmax, true);
  if (now.plinegen != was.plinegen) set16(&header[0x76], static_cast<int>(now.plinegen));
  if (now.ltscale != was.ltscale) set_double(&header[0x132], now.ltscale);
  if (now.psltscale != was.psltscale) set16(&header[0x156], now.psltscale);
  if (now.attmode != was.attmode) set16(&header[0x192], now.attmode);
  if (now.dimasz != was.dimasz) set_double(&header[0x1AB], now.dimasz);
  if (now.tilemode != was.tilemode) header[0x631] = static_cast<uint8_t>(now.tilemode);
  for (size_t i = 0; i < 5; ++i)
    if (now.userr[i] != was.userr[i]) {
      if (version_ < kR11) return false;
      set_double(&header[kUserrOffset + 8 * i], now.userr[i]);
    }
  if (!w.write(header.data(), header.size())) return false;
  w.cursor = entities_start_;
  step(SAVE_HEADER_WRITTEN);

  // Entity section: the records deleted in this cycle are dropped, the new
  // ones follow the last record.
  struct Changed {
    int32_t position, old_length, new_length;
  };
  std::vector<Changed> changed;
  long entity_delta = 0;
  // A jump of the entity or block section to a record of the extra entity
  // section is replaced by that record, which leaves the extra section; the
  // other jumps are pointed at their targets' new places once everything is
  // written. A record two jumps lead to is taken in by the first; the second
  // then leads to it there.
  std::vector<std::pair<long, int32_t>> jumps;
  std::set<long> extra_records;
  std::map<long, long> inlined;   // extra record -> the jump it replaced
  std::set<long> inlined_jumps;
  if (!jumps_of(w, entities_start_, entities_end_, &jumps) ||
      !jumps_of(w, blocks_start_, blocks_end_, &jumps))
    return false;
  if (extras_start_ != 0 && !jumps_of(w, extras_start_, extras_end_, &jumps, &extra_records))
    return false;
  // A jump deleted or replaced in the cycle is not written; the record of
  // the extra section it led to goes too unless a live jump leads there,
  // and so on along a chain of jumps.
  auto gone = [&](long at) {
    const int32_t p = static_cast<int32_t>(at);
    return cycle.deleted.count(p) || cycle.replaced.count(p) || cycle.replaced_in_blocks.count(p);
  };
  std::set<long> dropped;
  for (bool more = true; more;) {
    more = false;
    std::set<long> live_targets;
    for (const auto& [at, word] : jumps)
      if (!gone(at) && !dropped.count(at)) live_targets.insert(jump_target(word));
    for (const auto& [at, word] : jumps) {
      const long target = jump_target(word);
      if ((gone(at) || dropped.count(at)) && extra_records.count(target) && !live_targets.count(target) &&
          dropped.insert(target).second)
        more = true;
    }
  }
  // The live record a jump at p takes in, in bytes; false when it stays a jump.
  auto take_in = [&](long p, int length, std::string* record) {
    uint8_t word[4], head[4];
    if (length < 8 || !w.read(p + 4, word, 4)) return false;
    const long target = jump_target(static_cast<int32_t>(get32(word)));
    if (!extra_records.count(target) || inlined.count(target) || !w.read(target, head, 4) ||
        (head[0] & 0x80))
      return false;
    record->assign(static_cast<size_t>(head[2] | (head[3] << 8)), '\0');
    if (!w.read(target, record->data(), record->size())) return false;
    inlined[target] = p;
    inlined_jumps.insert(p);
    return true;
  };
  bool blocks_edited = false;
  for (const int32_t p : cycle.deleted)
    blocks_edited = blocks_edited || (p >= blocks_start_ && p < blocks_end_);
  blocks_edited = blocks_edited || !cycle.replaced_in_blocks.empty();
  for (const auto& [index, records] : cycle.added_to_blocks)
    blocks_edited = blocks_edited || !records.empty();
  for (const auto& [at, word] : jumps)
    blocks_edited = blocks_edited ||
                    (at >= blocks_start_ && at < blocks_end_ && extra_records.count(jump_target(word)));
  for (long p = entities_start_; p < entities_end_;) {
    uint8_t head[8] = {};
    if (!w.read(p, head, 4)) return false;
    const int length = head[2] | (head[3] << 8);
    if (length < 4 || p + length > entities_end_) return false;
    const auto replaced = cycle.replaced.find(static_cast<int32_t>(p));
    if (cycle.deleted.count(static_cast<int32_t>(p))) {
      if (!w.copy_to(p)) return false;
      w.cursor = p + length;
      changed.push_back({static_cast<int32_t>(p), length, 0});
      entity_delta -= length;
    } else if (replaced != cycle.replaced.end()) {
      // The new version takes the old one's place in the stream.
      std::string bytes;
      if (!w.copy_to(p) || !cycle.read(SF_ENT_M, replaced->second, &bytes) ||
          !w.write(bytes.data(), bytes.size()))
        return false;
      w.cursor = p + length;
      changed.push_back({static_cast<int32_t>(p), length, replaced->second.length});
      entity_delta += replaced->second.length - length;
    } else if ((head[0] & 0x7F) == RK_JUMP && !(head[0] & 0x80)) {
      std::string record;
      if (take_in(p, length, &record)) {
        if (!w.copy_to(p) || !w.write(record.data(), record.size())) return false;
        w.cursor = p + length;
        const int taken = static_cast<int>(record.size());
        changed.push_back({static_cast<int32_t>(p), length, taken});
        entity_delta += taken - length;
      }
    }
    p += length;
  }
  if (!w.copy_to(entities_end_)) return false;
  for (const Dwg12SideRecord& record : cycle.new_entities) {
    std::string bytes;
    if (!cycle.read(SF_ENT_N, record, &bytes) || !w.write(bytes.data(), bytes.size())) return false;
    entity_delta += record.length;
  }
  auto moved_entity = [&](int32_t position) {
    long delta = 0;
    for (const Changed& c : changed)
      if (c.position < position) delta += c.new_length - c.old_length;
    return static_cast<int32_t>(position + delta);
  };
  step(SAVE_ENTITIES_WRITTEN);

  // Tables in file order, each with its new records behind the old ones.
  int32_t table_at[T_COUNT] = {};
  int32_t table_count[T_COUNT] = {};
  for (int t = 0; t < T_COUNT; ++t) {
    const Dwg12Table& table = tables_[t];
    const long next_start = t + 1 < T_COUNT ? tables_[t + 1].offset : blocks_start_;
    if (!w.gap(table.offset)) return false;
    table_at[t] = static_cast<int32_t>(w.written);
    const int at_open = slot_.tables[kTableKindOf[t]].count_at_open;
    const int old_count = t == T_VX ? table.count : at_open;
    // Records changed in the cycle in place of the drawing's.
    for (const auto& [index, record] : cycle.changed_table_records[kTableKindOf[t]]) {
      std::string bytes;
      const long at = table.offset + static_cast<long>(index) * table.size;
      if (index >= old_count || !w.copy_to(at) || record.length != table.size ||
          !cycle.read(SF_TAB_M, record, &bytes) || !w.write(bytes.data(), bytes.size()))
        return false;
      w.cursor = at + table.size;
    }
    if (!w.copy_to(table.offset + static_cast<long>(old_count) * table.size)) return false;
    table_count[t] = old_count;
    for (const Dwg12SideRecord& record : cycle.new_table_records[kTableKindOf[t]]) {
      std::string bytes;
      if (!cycle.read(SF_TAB_N, record, &bytes) || record.length != table.size ||
          !w.write(bytes.data(), bytes.size()))
        return false;
      ++table_count[t];
    }
    if (w.cursor > next_start) return false;  // tables out of file order
  }
  if (!w.gap(blocks_start_)) return false;
  const long section_delta = w.written - w.cursor;
  long block_delta = 0;
  for (const Dwg12NewBlock& block : cycle.new_blocks) {
    block_delta += block.block.length + block.endblk.length;
    for (const Dwg12SideRecord& record : block.entities) block_delta += record.length;
  }
  step(SAVE_TABLES_WRITTEN);

  // Block section, extra entity section and footer are copied as they are;
  // the blocks defined in the cycle follow the drawing's.
  // Entities of the drawing's blocks deleted or changed in the cycle: the
  // block section is written record by record.
  std::vector<Changed> block_changes;
  std::vector<Changed> block_insertions;  // entities added in front of an ENDBLK
  std::map<long, int> block_at;           // BLOCK positions of the drawing's blocks
  for (int i = 0; i < slot_.tables[CE_TABLE_BLOCK].count_at_open; ++i)
    block_at[blocks_start_ + static_cast<long>(block_definition_offsets_[i])] = i;
  int current_block = -1;
  for (long p = blocks_start_; blocks_edited && p < blocks_end_;) {
    uint8_t head[4] = {};
    if (!w.read(p, head, 4)) return false;
    const int length = head[2] | (head[3] << 8);
    if (length < 4 || p + length > blocks_end_) return false;
    int kind = head[0] & 0x7F;
    // A jump to the extra section: the record it leads to stands in its place.
    std::string taken;
    if (kind == RK_JUMP && !(head[0] & 0x80) && take_in(p, length, &taken)) kind = taken[0] & 0x7F;
    const bool live = !taken.empty() || !(head[0] & 0x80);
    if (kind == RK_BLOCK && block_at.count(p)) current_block = block_at[p];
    const auto added = cycle.added_to_blocks.find(current_block);
    if (kind == RK_ENDBLK && live && added != cycle.added_to_blocks.end() &&
        !added->second.empty()) {
      if (!w.copy_to(p)) return false;
      int32_t inserted = 0;
      for (const Dwg12SideRecord& record : added->second) {
        std::string bytes;
        if (!cycle.read(SF_BLK_N, record, &bytes) || !w.write(bytes.data(), bytes.size())) return false;
        inserted += record.length;
      }
      block_insertions.push_back({static_cast<int32_t>(p), 0, inserted});
      current_block = -1;
    }
    const auto replaced = cycle.replaced_in_blocks.find(static_cast<int32_t>(p));
    if (cycle.deleted.count(static_cast<int32_t>(p))) {
      if (!w.copy_to(p)) return false;
      w.cursor = p + length;
      block_changes.push_back({static_cast<int32_t>(p), length, 0});
    } else if (replaced != cycle.replaced_in_blocks.end()) {
      std::string bytes;
      if (!w.copy_to(p) || !cycle.read(SF_BLK_M, replaced->second, &bytes) ||
          !w.write(bytes.data(), bytes.size()))
        return false;
      w.cursor = p + length;
      block_changes.push_back({static_cast<int32_t>(p), length, replaced->second.length});
    } else if (!taken.empty()) {
      if (!w.copy_to(p) || !w.write(taken.data(), taken.size())) return false;
      w.cursor = p + length;
      block_changes.push_back({static_cast<int32_t>(p), length, static_cast<int32_t>(taken.size())});
    }
    p += length;
  }
  if (!w.copy_to(blocks_end_)) return false;
  const long new_blocks_start = blocks_start_ + section_delta;
  // Where a record of the block section stands in the new one.
  auto moved_block = [&](long position) {
    long delta = 0;
    for (const Changed& c : block_changes)
      if (c.position < position) delta += c.new_length - c.old_length;
    for (const Changed& c : block_insertions)
      if (c.position <= position) delta += c.new_length;
    return position + section_delta + delta;
  };
  for (const Changed& c : block_changes) block_delta += c.new_length - c.old_length;
  for (const Changed& c : block_insertions) block_delta += c.new_length;
  // Every block that was given entities was found up to its ENDBLK.
  long to_place = 0, placed = 0;
  for (const auto& [index, records] : cycle.added_to_blocks)
    for (const Dwg12SideRecord& record : records) to_place += record.length;
  for (const Changed& c : block_insertions) placed += c.new_length;
  if (placed != to_place) return false;
  const int block_size = tables_[T_BLOCK].size;
  for (const Dwg12NewBlock& block : cycle.new_blocks) {
    const long start = w.written - new_blocks_start;
    std::vector<Dwg12SideRecord> records = {block.block};
    records.insert(records.end(), block.entities.begin(), block.entities.end());
    records.push_back(block.endblk);
    for (const Dwg12SideRecord& record : records) {
      std::string bytes;
      if (!cycle.read(SF_BLK_N, record, &bytes) || !w.write(bytes.data(), bytes.size())) return false;
    }
    // Its table record learns where the definition begins.
    std::vector<uint8_t> table_record(static_cast<size_t>(std::max(block_size, 0)));
    const long at = table_at[T_BLOCK] + static_cast<long>(block.index) * block_size;
    if (block_size < 0x29 || ::pread(out, table_record.data(), table_record.size(), at) != block_size)
      return false;
    set32(&table_record[0x23], static_cast<uint32_t>(start) | 0x40000000u);
    set16(&table_record[block_size - 2], dwg12_crc16(table_record.data(), block_size - 2));
    if (::pwrite(out, table_record.data(), table_record.size(), at) != block_size) return false;
  }
  if (w.written - new_blocks_start != blocks_size_ + block_delta) return false;
  // The drawing's blocks whose definitions moved: their table records.
  for (int i = 0; i < slot_.tables[CE_TABLE_BLOCK].count_at_open && blocks_edited; ++i) {
    const long old_start = blocks_start_ + static_cast<long>(block_definition_offsets_[i]);
    const long now = moved_block(old_start) - new_blocks_start;
    if (now == block_definition_offsets_[i]) continue;
    std::vector<uint8_t> table_record(static_cast<size_t>(std::max(block_size, 0)));
    const long at = table_at[T_BLOCK] + static_cast<long>(i) * block_size;
    if (block_size < 0x29 || ::pread(out, table_record.data(), table_record.size(), at) != block_size)
      return false;
    const uint32_t word = get32(&table_record[0x23]);
    set32(&table_record[0x23], (word & 0xF0000000u) | static_cast<uint32_t>(now));
    set16(&table_record[block_size - 2], dwg12_crc16(table_record.data(), block_size - 2));
    if (::pwrite(out, table_record.data(), table_record.size(), at) != block_size) return false;
  }
  long previous_end = blocks_end_;
  // The extra section without the records that jumps took in.
  std::vector<Changed> extra_changes;
  long extras_delta = 0;
  if (extras_start_ != 0) {
    if (!w.gap(extras_start_)) return false;
    std::set<long> leaving = dropped;
    for (const auto& [target, jump] : inlined) leaving.insert(target);
    for (const long target : leaving) {
      uint8_t head[4];
      if (!w.read(target, head, 4) || !w.copy_to(target)) return false;
      const int length = head[2] | (head[3] << 8);
      w.cursor = target + length;
      extra_changes.push_back({static_cast<int32_t>(target), length, 0});
      extras_delta -= length;
    }
    if (!w.copy_to(extras_end_)) return false;
    previous_end = extras_end_;
  }
  const long footer = static_cast<long>(get32(trailer + kTrailerSize - 22));
  if (w.cursor != previous_end || footer + 16 > old_size) return false;
  if (!w.gap(footer + 16) || !w.copy_to(old_size)) return false;
  step(SAVE_TAIL_WRITTEN);
  const long new_extras_start = extras_start_ + section_delta + block_delta;

  // Where a byte of the old file stands in the new one; -1 for bytes that
  // are not carried over.
  auto new_address = [&](long old) -> long {
    if (old >= entities_start_ && old < entities_end_)
      return cycle.deleted.count(static_cast<int32_t>(old)) ? -1 : moved_entity(static_cast<int32_t>(old));
    if (old >= blocks_start_ && old < blocks_end_)
      return cycle.deleted.count(static_cast<int32_t>(old)) ? -1 : moved_block(old);
    if (extras_start_ != 0 && old >= extras_start_ && old < extras_end_) {
      if (dropped.count(old)) return -1;
      // A record a jump took in stands where the jump stood.
      const auto in = inlined.find(old);
      if (in != inlined.end())
        return in->second < entities_end_ ? moved_entity(static_cast<int32_t>(in->second))
                                          : moved_block(in->second);
      long delta = 0;
      for (const Changed& c : extra_changes)
        if (c.position < old) delta += c.new_length - c.old_length;
      return new_extras_start + (old - extras_start_) + delta;
    }
    return -1;
  };
  for (const auto& [at, word] : jumps) {
    if (gone(at) || dropped.count(at) || inlined_jumps.count(at)) continue;
    const long target = jump_target(word);
    // A target outside the sections was never read; it is left as it is.
    if (!in_sections(target)) continue;
    const long now_at = new_address(at);
    long now_target = new_address(target);
    if (now_at < 0 || now_target < 0) return false;
    // A target named relative to its section stays so while it is there.
    if (word < 0 && !inlined.count(target))
      now_target = (word & static_cast<int32_t>(0xFF000000u)) | ((now_target - new_extras_start) & 0xFFFFFF);
    else if (word >= 0 && (word & 0x40000000))
      now_target = (word & static_cast<int32_t>(0xFF000000u)) | (now_target - new_blocks_start);
    if (now_at == at && now_target == word) continue;
    uint8_t jump[64];
    if (::pread(out, jump, 4, now_at) != 4) return false;
    const int length = jump[2] | (jump[3] << 8);
    if (length < 8 || length > static_cast<int>(sizeof jump) ||
        ::pread(out, jump, static_cast<size_t>(length), now_at) != length)
      return false;
    set32(jump + 4, static_cast<uint32_t>(now_target));
    if (length >= 10) set16(jump + length - 2, dwg12_crc16(jump, length - 2));
    if (::pwrite(out, jump, static_cast<size_t>(length), now_at) != length) return false;
  }

  // Viewport entities named by the VX table: their new places.
  for (int i = 0; i < table_count[T_VX]; ++i) {
    const int size = tables_[T_VX].size;
    std::vector<uint8_t> record(static_cast<size_t>(std::max(size, 0)));
    const long at = table_at[T_VX] + static_cast<long>(i) * size;
    if (size < 0x27 || ::pread(out, record.data(), record.size(), at) != size) return false;
    const int32_t word = static_cast<int32_t>(get32(&record[0x23]));
    const long now_at = in_sections(word) ? new_address(word) : -1;
    if (now_at >= 0 && now_at != word) {
      set32(&record[0x23], static_cast<uint32_t>(now_at));
      set16(&record[size - 2], dwg12_crc16(record.data(), size - 2));
      if (::pwrite(out, record.data(), record.size(), at) != size) return false;
    }
  }

  // The new drawing must be one that the reader opens: every section and
  // table where it looks for them, and every size, count and address of
  // the header and the trailer within the bits its field has. Otherwise
  // the save fails here, before the drawing is touched.
  const Dwg12Limits& most = dwg12_limits;
  const int64_t new_footer = footer + section_delta + block_delta + extras_delta;
  std::vector<std::pair<int64_t, int64_t>> fields = {
      {entities_start_, most.offset},
      {static_cast<int64_t>(entities_declared_end_) + entity_delta, most.offset},
      {static_cast<int64_t>(blocks_start_) + section_delta, most.offset},
      {static_cast<int64_t>(blocks_size_) + block_delta, most.section_size},
      {new_footer, UINT32_MAX}};
  if (extras_start_ != 0) {
    fields.push_back({new_extras_start, most.extras_start});
    fields.push_back({static_cast<int64_t>(extras_size_) + extras_delta, most.section_size});
  }
  for (int t = 0; t < T_COUNT; ++t) {
    fields.push_back({table_at[t], most.offset});
    fields.push_back({table_count[t], most.table_count});
  }
  for (const auto& [value, largest] : fields)
    if (value < 0 || value > largest) return false;

  // The new addresses, in the header and the trailer of the output.
  const long e = w.written;
  auto shift = [&](int32_t address) { return static_cast<uint32_t>(address + section_delta); };
  set32(&header[24], static_cast<uint32_t>(entities_declared_end_ + entity_delta));
  set32(&header[28], shift(blocks_start_));
  set32(&header[32], (get32(&header[32]) & 0xFF000000u) |
                         static_cast<uint32_t>(blocks_size_ + block_delta));
  if (extras_start_ != 0) {
    set32(&header[36], (get32(&header[36]) & 0xF0000000u) | (shift(extras_start_) + block_delta));
    set32(&header[40], (get32(&header[40]) & 0xFF000000u) |
                           static_cast<uint32_t>(extras_size_ + extras_delta));
  }
  for (int t = 0; t < T_COUNT; ++t) {
    set16(&header[kDescriptorAt[t] + 2], static_cast<uint32_t>(table_count[t]));
    set32(&header[kDescriptorAt[t] + 6], static_cast<uint32_t>(table_at[t]));
  }
  set16(&header[0x4EC], static_cast<uint32_t>(now.handling));
  for (int i = 0; i < 4; ++i) {
    header[0x4EE + i] = static_cast<uint8_t>(now.handseed[1] >> (24 - 8 * i));
    header[0x4F2 + i] = static_cast<uint8_t>(now.handseed[0] >> (24 - 8 * i));
  }
  // Only what changed is written: a check value is made again when a byte
  // it covers changed, and the trailer takes the header's values that did.
  std::vector<uint8_t> old_header(kHeaderEnd);
  if (!w.read(0, old_header.data(), old_header.size())) return false;
  auto header_changed = [&](int at, int count) {
    return std::memcmp(&header[static_cast<size_t>(at)], &old_header[static_cast<size_t>(at)],
                       static_cast<size_t>(count)) != 0;
  };
  if (header_changed(0, kHeaderCrcAt))
    set16(&header[kHeaderCrcAt], dwg12_crc16(header.data(), kHeaderCrcAt));
  if (header_changed(0, kHeaderEnd) && ::pwrite(out, header.data(), kHeaderEnd, 0) != kHeaderEnd) return false;

  uint8_t* r = trailer;
  uint8_t old_trailer[kTrailerSize];
  std::memcpy(old_trailer, trailer, sizeof old_trailer);
  auto mirror = [&](int trailer_at, int header_at, int count) {
    if (header_changed(header_at, count)) std::memcpy(r + trailer_at, &header[static_cast<size_t>(header_at)], static_cast<size_t>(count));
  };
  mirror(8, 24, 4);
  mirror(12, 28, 4);
  if (extras_start_ != 0 && header_changed(36, 4))
    set32(r + 16, (get32(r + 16) & 0xF0000000u) | (get32(&header[36]) & 0x0FFFFFFFu));
  mirror(20, 0x4EC, 2);
  mirror(22, 0x4EE, 8);
  for (int t = 0; t < T_COUNT; ++t) {
    mirror(36 + 10 * t, kDescriptorAt[t] + 2, 2);
    mirror(38 + 10 * t, kDescriptorAt[t] + 6, 4);
  }
  if (new_footer != footer) set32(r + kTrailerSize - 22, static_cast<uint32_t>(new_footer));
  if (std::memcmp(r, old_trailer, 136) != 0) {
    set16(r + kTrailerSize - 18, dwg12_crc16(r, 136));
    if (::pwrite(out, r, kTrailerSize, e - kTrailerSize) != kTrailerSize) return false;
  }
  step(SAVE_PATCHED);
  return ::fsync(out) == 0;
}

bool Dwg12Reader::save_edits(bool keep_open) {
  if (!edit_) return false;
  if (slot_.unchanged) {
    if (!keep_open) edit_->remove_files();
    return true;
  }
  const std::string path = slot_.path;
  const std::string output = ce_side_path(path, ".twk");
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat status;
  // Another program that changed the drawing since the cycle began wins.
  if (::fstat(in, &status) != 0 || status.st_size != edit_->file_size) {
    ::close(in);
    return false;
  }
  // The output is noted before it is made, and again once it is whole: an
  // editor that finds this save cut short then knows what to do with it.
  EditOwner& owner = edit_->owner();
  if (::access(output.c_str(), F_OK) == 0 || !owner.note("output", kOutputStarted)) {
    ::close(in);
    return false;
  }
  const int out = ::open(output.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    owner.note("output", "");
    return false;
  }
  step(SAVE_OUTPUT_CREATED);
  bool ok = write_saved_drawing(in, out, static_cast<long>(status.st_size));
  ::close(in);
  ok = ::close(out) == 0 && ok;
  // Whole and flushed: the file is noted by its identity, which the drawing
  // takes over with the rename.
  const std::string written = ok ? ce_file_identity(output) : std::string();
  ok = ok && !written.empty() && owner.note("output", written);
  step(SAVE_FLUSHED);
  // The old drawing is replaced in one step; until then it stays as it was.
  if (!ok || ::rename(output.c_str(), path.c_str()) != 0) {
    ::unlink(output.c_str());
    owner.note("output", "");
    return false;
  }
  ce_sync_folder_of(path);
  step(SAVE_RENAMED);
  // The new file is the drawing now: read it again and end the cycle.
  edit_->remove_files();
  if (!reload()) return false;
  step(SAVE_REOPENED);
  if (keep_open && !edit_->begin(path, slot_.header)) return false;
  slot_.unchanged = 1;
  return true;
}

bool Dwg12Reader::reload() {
  release();
  for (TableDescriptor& table : slot_.tables) {
    table.entries.clear();
    table.owned.clear();
    table.count_at_open = 0;
  }
  slot_.handle_index.clear();
  slot_.index_complete = 0;
  slot_.attrib_owners = AttribOwnerIndex();
  block_definition_offsets_.clear();
  block_flags_.clear();
  style_flags_.clear();
  style_widths_.clear();
  style_fonts_.clear();
  viewports_.clear();
  xdata_groups_.clear();
  return read_drawing(slot_.path);
}

}  // namespace dwgacc
