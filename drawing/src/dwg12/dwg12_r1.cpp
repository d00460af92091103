// Drawings of releases 1.x ("AC1.x"). Their layout differs from later
// releases: the header has no section table and no table descriptors, the
// entities follow the header at a fixed offset up to the end offset the
// header gives, and block definitions stand inline among them. An entity is
// a signed 16-bit kind (negative: deleted), a 16-bit layer number and the
// kind's fields, without a length word, colour or linetype.
//
// The reader takes the block definitions of the entity stream as the BLOCK
// table (the block section is the entity section), so that INSERTs name
// their block by index and the block finds work as for later releases.
#include <algorithm>
#include <cstring>

#include "baseio.h"
#include "dwg12/dwg12_reader.h"

namespace dwgacc {
namespace {

constexpr int32_t kR1EntitiesStart = 0x202;

// Offsets of the header values in an R1.x file.
constexpr size_t kR1EntitiesEnd = 0x24;
constexpr size_t kR1Extmin = 0x32;
constexpr size_t kR1Extmax = 0x42;
constexpr size_t kR1Viewctr = 0x7A;
constexpr size_t kR1Viewsize = 0x92;

// R1.x entity kinds that carry no fields the records show.
constexpr int kR1Repeat = 5;
constexpr int kR1EndRepeat = 6;
constexpr int kR1Load = 10;

}  // namespace

bool Dwg12Reader::read_r1_header() {
  uint8_t header[kR1EntitiesStart] = {};
  if (PanSeekFile(slot_.handle_a, 0, 0) != 0 ||
      PanReadFile(header, sizeof header, slot_.handle_a) != static_cast<int>(sizeof header))
    return false;
  ByteCursor in(header, sizeof header, kR1EntitiesEnd);
  entities_start_ = kR1EntitiesStart;
  entities_declared_end_ = in.i32();
  entities_end_ = entities_declared_end_;
  if (entities_end_ < entities_start_) return false;
  blocks_start_ = entities_start_;
  blocks_end_ = entities_end_;
  blocks_size_ = blocks_end_ - blocks_start_;
  extras_start_ = extras_end_ = extras_size_ = 0;
  header_.extmin = ByteCursor(header, sizeof header, kR1Extmin).point2(0);
  header_.extmax = ByteCursor(header, sizeof header, kR1Extmax).point2(0);
  header_.viewctr = ByteCursor(header, sizeof header, kR1Viewctr).point2(0);
  header_.viewsize = ByteCursor(header, sizeof header, kR1Viewsize).f64();
  if (entities_end_ > PanFileSize(slot_.handle_a)) return false;
  layer_visible_.assign(1, 1);
  return true;
}

// The BLOCK table of an R1.x drawing: one entry per block definition of the
// entity stream, in file order.
bool Dwg12Reader::build_r1_blocks() {
  std::vector<CE_TableEntry>& entries = slot_.tables[CE_TABLE_BLOCK].entries;
  entries.clear();
  block_definition_offsets_.clear();
  const FileHandle saved = slot_.current_handle;
  slot_.current_handle = slot_.handle_a;
  if (PanSeekFile(slot_.handle_a, entities_start_, 0) != entities_start_) return false;
  resolving_r1_blocks_ = false;
  for (;;) {
    const long position = PanTellFile(slot_.handle_a);
    if (position < 0 || position >= entities_end_ || !read_r1_entity()) break;
    if (state_.kind != RK_BLOCK || state_.deleted) continue;
    CE_TableEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.kind = CE_TABLE_BLOCK;
    entry.index = static_cast<int32_t>(entries.size());
    entry.file_offset = static_cast<int32_t>(position);
    ce_copy_text(entry.u.block.name, state_.block_name);
    entry.u.block.offset = static_cast<int32_t>(position - blocks_start_);
    entries.push_back(entry);
    block_definition_offsets_.push_back(entry.u.block.offset);
  }
  resolving_r1_blocks_ = true;
  slot_.current_handle = saved;
  block_flags_.assign(std::max<size_t>(entries.size(), 1), 0);
  if (block_definition_offsets_.empty()) block_definition_offsets_.push_back(0);
  return true;
}

int Dwg12Reader::r1_block_index(const char* name) const {
  const std::vector<CE_TableEntry>& entries = slot_.tables[CE_TABLE_BLOCK].entries;
  for (size_t i = 0; i < entries.size(); ++i)
    if (std::strcmp(entries[i].u.block.name, name) == 0) return static_cast<int>(i);
  return -1;
}

int Dwg12Reader::read_r1_entity() {
  const FileHandle file = slot_.current_handle;
  const long offset = PanTellFile(file);
  if (offset < entities_start_ || offset + 4 > entities_end_) return 0;
  const size_t available =
      std::min<size_t>(record_.size(), static_cast<size_t>(entities_end_ - offset));
  record_.fill(0);
  if (PanReadFile(record_.data(), static_cast<int>(available), file) !=
      static_cast<int>(available))
    return 0;
  ByteCursor in(record_.data(), available);
  const int16_t kind_word = in.i16();
  const int kind = kind_word < 0 ? -kind_word : kind_word;
  state_ = R12State();
  state_.kind = static_cast<uint8_t>(std::min(kind, 127));
  state_.deleted = kind_word < 0 ? 1 : 0;
  state_.layer = in.u16();

  bool ok = true;
  switch (kind) {
    case RK_LINE:
      state_.p[0] = in.point2(0);
      state_.p[1] = in.point2(0);
      break;
    case RK_POINT: state_.p[0] = in.point2(0); break;
    case RK_CIRCLE:
    case RK_ARC:
      state_.p[0] = in.point2(0);
      state_.radius = in.f64();
      if (kind == RK_ARC) {
        state_.start_angle = in.f64();
        state_.end_angle = in.f64();
      }
      break;
    case RK_SHAPE:
      state_.p[0] = in.point2(0);
      state_.height = in.f64();
      state_.rotation = in.f64();
      state_.shape_number = in.u16();
      break;
    case kR1Repeat: break;
    case kR1EndRepeat: in.skip(4 + 16); break;
    case RK_TEXT:
      state_.p[0] = in.point2(0);
      state_.height = in.f64();
      state_.rotation = in.f64();
      in.text16(state_.text, sizeof state_.text);
      to_utf8(state_.text);
      break;
    case RK_TRACE:
    case RK_SOLID:
      for (int n = 0; n < 4; ++n) state_.p[n] = in.point2(0);
      break;
    case kR1Load: in.skip(in.u16()); break;
    case RK_BLOCK:
      in.text16(state_.block_name, 32);
      to_utf8(state_.block_name);
      state_.p[0] = in.point2(0);
      break;
    case RK_ENDBLK: break;
    case RK_INSERT: {
      char name[sizeof state_.block_name] = {};
      in.text16(name, 33);
      to_utf8(name);
      state_.p[0] = in.point2(0);
      state_.scale.x = in.f64();
      state_.scale.y = in.f64();
      state_.rotation = in.f64();
      if (resolving_r1_blocks_) {
        state_.block_index = r1_block_index(name);
        ok = state_.block_index >= 0;
      }
      break;
    }
    default: ok = false; break;
  }
  // A record of a known kind is passed over even when it cannot be used.
  if (in.ok()) PanSeekFile(file, offset + static_cast<long>(in.position()), 0);
  return ok && in.ok() ? 1 : 0;
}

}  // namespace dwgacc
