// Lookups over DWG R1.x-R12 entities: the application groups of extended
// data, the owner of an ATTRIB, and finding block definitions by index and
// by name.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/dispatch.h"
#include "baseio.h"
#include "dwg12/dwg12_reader.h"

namespace dwgacc {
namespace {

// Sets a flag of the slot for the life of the guard.
template <class T>
class FlagGuard {
 public:
  FlagGuard(T& flag, T value) : flag_(flag), old_(flag) { flag_ = value; }
  ~FlagGuard() { flag_ = old_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  T& flag_;
  T old_;
};

// Bytes of the value of an extended-data group after its code byte; -1 for
// an unknown code. data points at the value.
long group_value_size(uint8_t code, const uint8_t* data, size_t left) {
  switch (code) {
    case 0:
    case 4: return left >= 1 ? 1 + static_cast<long>(data[0]) : 1;
    case 1:
    case 3:
    case 70: return 2;
    case 2: return 1;
    case 5:
    case 40:
    case 41:
    case 42: return 8;
    case 10:
    case 11:
    case 12:
    case 13: return 24;
    case 71: return 4;
    default: return -1;
  }
}

}  // namespace

// --- extended data ------------------------------------------------------------

bool Dwg12Reader::live_xdata(const CE_Entity& entity, std::string* data, bool* live) {
  *live = false;
  if (!edit_) return false;
  std::string stored;
  Dwg12SideFile file = SF_COUNT;
  int32_t at = 0;
  Dwg12SideRecord* cycle_record = nullptr;
  // Only versions of the edit cycle are read here; the drawing's own records
  // are read where the record says.
  if (!stored_version(entity, &stored, &file, &at, &cycle_record) || file == SF_COUNT) return false;
  *live = true;
  data->clear();
  if (stored.size() < 8 || (stored[0] & 0x80)) return true;
  const uint32_t head = static_cast<uint8_t>(stored[0]) | (static_cast<uint8_t>(stored[1]) << 8);
  if (!(head & r12_record::kExtendedFlags) || stored.size() < 11 || !(stored[8] & 2)) return true;
  const size_t n = static_cast<uint8_t>(stored[9]) | (static_cast<uint8_t>(stored[10]) << 8);
  if (11 + n > stored.size()) return true;
  data->assign(stored, 11, n);
  return true;
}

int Dwg12Reader::count_xdata_groups(const CE_Entity& entity) {
  xdata_groups_.clear();
  xdata_bytes_.clear();
  // A version of the edit cycle holds the data in a side file.
  bool live = false;
  std::string data;
  if (!live_xdata(entity, &data, &live)) {
    if (live) return 0;
    if (entity.xdata_position == 0 || !(entity.flags & CE_FLAG_HAS_XDATA)) return 0;
    const FileHandle file = slot_.handle_a;
    const long kept = PanTellFile(file);
    uint8_t length_bytes[2] = {};
    bool ok = PanSeekFile(file, entity.xdata_position, 0) == entity.xdata_position &&
              PanReadFile(length_bytes, 2, file) == 2;
    const size_t n = length_bytes[0] | (length_bytes[1] << 8);
    if (ok && n > 0) {
      data.assign(n, '\0');
      ok = PanReadFile(data.data(), static_cast<int>(n), file) == static_cast<int>(n);
    }
    PanSeekFile(file, kept, 0);
    if (!ok) return 0;
  }

  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const size_t n = data.size();
  std::vector<Dwg12XdataGroup> groups;
  size_t offset = 0;
  int level = 0;
  while (offset < n) {
    const uint8_t code = bytes[offset++];
    const long size = group_value_size(code, bytes + offset, n - offset);
    if (size < 0) return 0;
    if (code == 2 && offset < n) level += bytes[offset] == 0 ? 1 : -1;
    if (code == 1 && level == 0 && offset + 2 <= n) {
      Dwg12XdataGroup group;
      group.application = static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
      group.position = static_cast<int32_t>(offset) + 2;
      if (!groups.empty()) {
        Dwg12XdataGroup& previous = groups.back();
        previous.length = group.position - previous.position - 3;
      }
      groups.push_back(group);
    }
    offset += static_cast<size_t>(size);
  }
  // The last value ran past the end of the data.
  if (offset > n || groups.empty()) return 0;
  Dwg12XdataGroup& last = groups.back();
  last.length = static_cast<int32_t>(n) - last.position;
  xdata_groups_ = std::move(groups);
  xdata_bytes_ = std::move(data);
  xdata_owner_ = {entity.position, entity.xdata_position, entity.handle[0], entity.handle[1]};
  return static_cast<int>(xdata_groups_.size());
}

int Dwg12Reader::num_extended_data(const CE_Entity& entity) {
  return count_xdata_groups(entity);
}

int Dwg12Reader::extended_data_size(const CE_Entity& entity, int group, int32_t* application) {
  if (group < 0) return 0;
  // The groups are kept for the entity counted last; anything else counts
  // again.
  const XdataOwner owner = {entity.position, entity.xdata_position, entity.handle[0],
                            entity.handle[1]};
  const bool reuse = !xdata_groups_.empty() && owner == xdata_owner_;
  if (!reuse && count_xdata_groups(entity) == 0) return 0;
  if (static_cast<size_t>(group) >= xdata_groups_.size()) return 0;
  if (application) *application = xdata_groups_[group].application;
  return xdata_groups_[group].length;
}

int Dwg12Reader::extended_data(const CE_Entity& entity, int group, int32_t* application,
                               void* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int length = extended_data_size(entity, group, application);
  if (length <= 0) return 0;
  const int want = std::min(length, size);
  const size_t at = static_cast<size_t>(xdata_groups_[group].position);
  if (at + static_cast<size_t>(want) > xdata_bytes_.size()) return 0;
  std::memcpy(buffer, xdata_bytes_.data() + at, static_cast<size_t>(want));
  return want;
}

// --- blocks -------------------------------------------------------------------

int Dwg12Reader::find_block_by_index(int index) {
  if (index < 0 || index >= static_cast<int>(slot_.block_offsets.size())) return 0;
  const int64_t at = static_cast<int64_t>(slot_.block_offsets[index]) + blocks_start_;
  const FileHandle file = slot_.current_handle;
  if (at < 0 || at >= PanFileSize(file)) return 0;
  if (PanSeekFile(file, static_cast<LONG>(at), 0) != at) return 0;
  slot_.current_block_index = index;
  CE_Entity entity;
  const int found = next_entity(&entity) && entity.type == CE_ENT_BLOCK;
  PanSeekFile(file, static_cast<LONG>(at), 0);
  slot_.current_handle = file;
  slot_.current_block_index = index;
  return found ? 1 : 0;
}

int Dwg12Reader::find_block_by_name(const char* name) {
  const TableDescriptor& blocks = slot_.tables[CE_TABLE_BLOCK];
  for (int i = 0; i < blocks.count(); ++i) {
    if (PanStrcmp(blocks.entries[i].u.block.name, name) != 0) continue;
    const int64_t at = static_cast<int64_t>(blocks.entries[i].u.block.offset) + blocks_start_;
    if (PanSeekFile(slot_.current_handle, static_cast<LONG>(at), 0) != at) return 0;
    slot_.current_block_index = i;
    return 1;
  }
  return 0;
}

// --- attributes ---------------------------------------------------------------

// INSERT positions of one section in file order.
bool Dwg12Reader::walk_for_inserts(int32_t start, int32_t end, bool block_section) {
  slot_.current_handle = block_section ? slot_.handle_b : slot_.handle_a;
  if (PanSeekFile(slot_.current_handle, start, 0) != start) return false;
  CE_Entity entity;
  int32_t position = start;
  while (position < end && next_entity(&entity)) {
    if (entity.type == CE_ENT_INSERT) slot_.attrib_owners.positions.push_back(entity.position);
    if (!entity_position(&position)) break;
  }
  return true;
}

// The INSERTs of the entity section and of the block definitions, in file
// order; built once per drawing.
bool Dwg12Reader::build_attrib_owner_index() {
  AttribOwnerIndex& owners = slot_.attrib_owners;
  if (owners.complete) return true;
  ReadPositionGuard keep(slot_);
  FlagGuard<bool> building(owners.building, true);
  owners.positions.clear();
  walk_for_inserts(entities_start_, entities_end_, false);
  if (version_ != kR1 && blocks_end_ > blocks_start_)
    walk_for_inserts(blocks_start_, blocks_end_, true);
  std::sort(owners.positions.begin(), owners.positions.end());
  owners.complete = true;
  return true;
}

// The owner of an ATTRIB is the last INSERT before it in the same section:
// the entity section or the block definitions.
// --- entities made in the edit cycle --------------------------------------------

int Dwg12Reader::locate_handle(uint32_t low, uint32_t high, HandleLocation* where) {
  // Handles from the cycle's first one on belong to entities made in it.
  const uint32_t* first = edit_ ? edit_->saved_header.handseed : nullptr;
  if (!first || ce_compare_handles(low, high, first[0], first[1]) < 0) return -1;
  Dwg12SideFile file = SF_COUNT;
  int block = -1;
  const Dwg12SideRecord* found = edit_->new_record(low, high, &file, &block);
  if (!found) return 0;
  where->position = found->position;
  where->edit_map = 1;
  where->block = file == SF_BLK_N ? block : -1;
  return 1;
}

bool Dwg12Reader::new_insert_attributes(uint32_t low, uint32_t high,
                                        std::vector<int32_t>* positions) {
  positions->clear();
  if (!edit_) return false;
  // INSERTs are made in the entity section only, their ATTRIBs and SEQEND
  // listed behind them.
  std::vector<Dwg12SideRecord>& records = edit_->new_entities;
  const Dwg12SideRecord* insert = dwg12_find_new_record(records, low, high);
  if (!insert) return false;
  uint8_t head[4];
  if (edit_->read_at(SF_ENT_N, insert->position, head, 4) != 4 || (head[0] & 0x7F) != RK_INSERT)
    return true;
  if (!(head[1] & 0x80)) return true;  // no attributes follow
  for (size_t i = static_cast<size_t>(insert - records.data()) + 1; i < records.size(); ++i) {
    if (edit_->read_at(SF_ENT_N, records[i].position, head, 4) != 4) break;
    if ((head[0] & 0x7F) != RK_ATTRIB) break;
    positions->push_back(records[i].position);
  }
  return true;
}

int Dwg12Reader::num_attribs_by_handle(uint32_t low, uint32_t high) {
  std::vector<int32_t> positions;
  if (!new_insert_attributes(low, high, &positions)) return DrawingReader::num_attribs_by_handle(low, high);
  return static_cast<int>(positions.size());
}

int Dwg12Reader::attrib_by_handle(uint32_t low, uint32_t high, int index, CE_Entity* entity) {
  std::vector<int32_t> positions;
  if (!new_insert_attributes(low, high, &positions))
    return DrawingReader::attrib_by_handle(low, high, index, entity);
  if (index < 0 || static_cast<size_t>(index) >= positions.size()) return 0;
  ReadPositionGuard keep(slot_);
  const long side[2] = {side_offsets_[0], side_offsets_[1]};
  const int read = entity_by_position(positions[static_cast<size_t>(index)], entity, 1, 0);
  side_offsets_[0] = side[0];
  side_offsets_[1] = side[1];
  return read;
}

int Dwg12Reader::set_attrib_by_handle(uint32_t low, uint32_t high, int index,
                                      const CE_Entity& entity) {
  std::vector<int32_t> positions;
  if (!new_insert_attributes(low, high, &positions))
    return DrawingReader::set_attrib_by_handle(low, high, index, entity);
  CE_Entity stored;
  if (!attrib_by_handle(low, high, index, &stored)) return 0;
  CE_Entity record = in_place_of(entity, stored);
  record.flags |= CE_FLAG_REWRITTEN;
  return set_entity(record);
}

int32_t Dwg12Reader::attrib_owner_position(const CE_Entity& attrib) {
  if (attrib.type != CE_ENT_ATTRIB) return 0;
  if (attrib.flags & CE_FLAG_ADDED) {
    // An ATTRIB made in the edit cycle: the INSERT listed in front of its
    // attributes, where it lies in .e_n.
    if (!edit_) return 0;
    std::vector<Dwg12SideRecord>& records = edit_->new_entities;
    const Dwg12SideRecord* found = dwg12_find_new_record(records, attrib.handle[0], attrib.handle[1]);
    for (size_t i = found ? static_cast<size_t>(found - records.data()) : 0; found && i-- > 0;) {
      uint8_t head[4];
      if (edit_->read_at(SF_ENT_N, records[i].position, head, 4) != 4) return 0;
      const int kind = head[0] & 0x7F;
      if (kind == RK_INSERT) return records[i].position;
      if (kind != RK_ATTRIB) return 0;
    }
    return 0;
  }
  if (!build_attrib_owner_index()) return 0;
  const bool in_entities = attrib.position >= entities_start_ && attrib.position < entities_end_;
  const int32_t section_start = in_entities ? entities_start_ : blocks_start_;
  const int32_t section_end = in_entities ? entities_end_ : blocks_end_;
  const std::vector<int32_t>& positions = slot_.attrib_owners.positions;
  auto after = std::lower_bound(positions.begin(), positions.end(), attrib.position);
  if (after == positions.begin()) return 0;
  const int32_t owner = *(after - 1);
  return owner >= section_start && owner < section_end ? owner : 0;
}

}  // namespace dwgacc
