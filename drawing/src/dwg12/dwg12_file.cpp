// File level of the DWG R1.x-R12 reader: identification, the file header,
// opening and closing, stream positions and the block position index.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/dispatch.h"
#include "baseio.h"
#include "dwg12/dwg12_edit.h"
#include "dwg12/dwg12_reader.h"

namespace dwgacc {
namespace {

// Decides whether a file is a drawing of R12 or earlier, parses its fixed-offset header into
// section bounds, table descriptors and header variables, and runs the open, edit and close cycle
// on top of that. An open runs in a fixed order: optional edit claim, file handles, header,
// tables, then the block index, since each step uses what the one before it left in the reader and
// its slot. A failure on the way closes the handles again. Sections and tables are checked against
// limits and the real file size before any table is read. The slot holds the two file handles and
// receives the results for the code that walks entities.
constexpr int32_t kRecordSizeLimit = 500;
constexpr int32_t kNoBound = 0x0FFFFFFF;

// Six-character version strings of later releases, which this reader refuses.
constexpr const char* kRefused[] = {"AC1012", "AC1013", "AC1014", "AC1500", "AC1015",
                                    "AC402b", "AC1018", "AC701a", "AC1021"};

// "AC" and four digits from 1010 up: a release after R12, known or not.
bool is_later_release(const uint8_t* head) {
  // Reads the four characters after "AC" as a decimal number: "AC1012" gives 1012 and is refused,
  // "AC1009" gives 1009 and passes. One non-digit makes the answer false, so strings such as
  // "AC402b" are stopped only by the kRefused list.
  int value = 0;
  for (int i = 2; i < 6; ++i) {
    if (!std::isdigit(head[i])) return false;
    value = value * 10 + (head[i] - '0');
  }
  return value >= 1010;
}

bool starts_with(const uint8_t* head, const char* text) {
  return std::memcmp(head, text, std::strlen(text)) == 0;
}

// Takes the cursor by value, so the caller's cursor does not move. The fields add up to ten bytes
// (2 + 2 + 2 + 4), which is the stride read_header uses between consecutive tables.
Dwg12Table table_at(ByteCursor at) {
  Dwg12Table table;
  table.size = at.i16();
  table.count = at.i16();
  table.word = at.u16();
  table.offset = at.i32();
  return table;
}

double double_at(const uint8_t* header, size_t size, size_t offset) {
  ByteCursor in(header, size, offset);
  return in.f64();
}

int16_t short_at(const uint8_t* header, size_t size, size_t offset) {
  ByteCursor in(header, size, offset);
  return in.i16();
}

}  // namespace

Dwg12Limits dwg12_limits;

// The limit itself is accepted, and it is read from dwg12_limits on every call, so a change to
// that global takes effect at once.
bool dwg12_offset_fits(int64_t offset) { return offset >= 0 && offset <= dwg12_limits.offset; }

// The order of tests matters. Refusals come first because the last line takes every remaining "AC"
// string for kR11; "AC1009" gets there because no earlier test matches it. Fewer than six bytes
// are refused before anything is compared.
int dwg12_version_index(const uint8_t* head, size_t size) {
  if (size < 6 || head[0] != 'A' || head[1] != 'C') return kNotThisFormat;
  for (const char* refused : kRefused)
    if (std::memcmp(head, refused, 6) == 0) return kNotThisFormat;
  // A later release must never be read as R12 (unknown "AC" strings are
  // otherwise taken for R12 and left to the header checks).
  if (is_later_release(head)) return kNotThisFormat;
  if (starts_with(head, "AC1.")) return kR1;
  if (starts_with(head, "AC2.") || starts_with(head, "AC1001") || starts_with(head, "AC1002"))
    return kR2;
  if (starts_with(head, "AC1003")) return kR26;
  if (starts_with(head, "AC1004") || starts_with(head, "AC1005")) return kR9;
  if (starts_with(head, "AC1006")) return kR10;
  return kR11;
}

// Anything not listed, kNotThisFormat included, yields the R11/R12 code, so callers must rule out
// kNotThisFormat first, as dwg12_identify does.
uint16_t dwg12_version_code(int version_index) {
  switch (version_index) {
    case kR1: return 0x0100;
    case kR2: return 0x0205;
    case kR26: return 0x0206;
    case kR9: return 0x0900;
    case kR10: return 0x0A00;
    default: return 0x0C00;
  }
}

// Returns 0 for "not this format" and for any open or read failure. Otherwise the version code is
// in the upper 16 bits and 1 in the lower: an R10 file gives 0x0A000001. Dwg12Reader::open shifts
// right by 16 to get the code back.
int dwg12_identify(const char* path) {
  int file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return 0;
  uint8_t head[6] = {};
  const int read = PanReadFile(head, sizeof head, file);
  PanCloseFile(file);
  if (read != static_cast<int>(sizeof head)) return 0;
  const int version = dwg12_version_index(head, sizeof head);
  if (version == kNotThisFormat) return 0;
  return static_cast<int>((static_cast<uint32_t>(dwg12_version_code(version)) << 16) | 1u);
}

DWGACC_REGISTER_READER(Dwg12Reader, CE_KIND_DWG12, dwg12_identify);

Dwg12Reader::Dwg12Reader(Slot& slot) : DrawingReader(slot) {}

Dwg12Reader::~Dwg12Reader() { release(); }

// If the second open fails, the first handle stays in the slot; the caller must call release(), as
// read_drawing does.
bool Dwg12Reader::open_file(const char* path) {
  if (!PanOpenFile(path, &slot_.handle_a, PAN_OPEN_READ)) return false;
  if (!PanOpenFile(path, &slot_.handle_b, PAN_OPEN_READ)) return false;
  slot_.current_handle = slot_.handle_a;
  return true;
}

// Zeroing the handles makes a repeated call harmless, which matters because close() and the
// destructor both come here. The comparison keeps a handle shared by both fields from being closed
// twice.
void Dwg12Reader::release() {
  if (slot_.handle_b && slot_.handle_b != slot_.handle_a) PanCloseFile(slot_.handle_b);
  if (slot_.handle_a) PanCloseFile(slot_.handle_a);
  slot_.handle_a = slot_.handle_b = slot_.current_handle = 0;
}

bool Dwg12Reader::read_header() {
  for (Dwg12Table& table : tables_) table = Dwg12Table();
  header_ = HeaderVars();
  header_.tilemode = 1;
  header_.ltscale = 1.0;
  header_.attmode = 1;
  code_page_ = 0;

  uint8_t head[6] = {};
  if (PanSeekFile(slot_.handle_a, 0, 0) != 0 || PanReadFile(head, 6, slot_.handle_a) != 6)
    return false;
  version_ = dwg12_version_index(head, sizeof head);
  if (version_ == kNotThisFormat) return false;
  // R1 leaves here for its own header reader, so none of the offsets and checks below apply to it.
  if (version_ == kR1) return read_r1_header();

  // The header blocks this version has, read in one piece.
  const size_t size = version_ >= kR10 ? 0x6CF : 0x280;
  // This is 1743 bytes from R10 on and 640 before. Reads outside the version checks must fit the
  // shorter buffer; the furthest, vpoint at 0x239, takes three doubles and ends at 0x251.
  std::vector<uint8_t> header(size);
  if (PanSeekFile(slot_.handle_a, 0, 0) != 0 ||
      PanReadFile(header.data(), static_cast<int>(size), slot_.handle_a) != static_cast<int>(size)) {
    // Only a file shorter than the header is noted as cut short; another seek or read failure just
    // returns false.
    if (PanFileSize(slot_.handle_a) < static_cast<long>(size)) ce_note_cut_short();
    return false;
  }
  const uint8_t* h = header.data();
  // Six 32-bit values run from 0x14 up to 0x2C, where the first table descriptor begins. Sizes
  // keep their low 24 bits, and extras_start_ loses its top four: 0x40000200 becomes 0x200.
  ByteCursor sections(h, size, 0x14);
  entities_start_ = sections.i32();
  entities_declared_end_ = sections.i32();
  blocks_start_ = sections.i32();
  blocks_size_ = static_cast<int32_t>(sections.u32() & 0xFFFFFF);
  extras_start_ = static_cast<int32_t>(sections.u32() & 0x0FFFFFFF);
  extras_size_ = static_cast<int32_t>(sections.u32() & 0xFFFFFF);
  // The table index doubles as the position in the file, so the order of the T_ constants from
  // T_BLOCK to T_VIEW must not change. Index 1, for example, is read at 0x36.
  for (int t = T_BLOCK; t <= T_VIEW; ++t) tables_[t] = table_at(ByteCursor(h, size, 0x2C + 10 * t));

  ByteCursor values(h, size, 0x5E);
  header_.insbase = values.point3();
  const int16_t plinegen = values.i16();
  header_.plinegen = plinegen == 1 ? 1.0 : 0.0;
  header_.extmin = values.point2(0);
  if (version_ >= kR10) header_.extmin.z = values.f64();
  ByteCursor extmax(h, size, 0x90);
  header_.extmax = extmax.point2(0);
  if (version_ >= kR10) header_.extmax.z = extmax.f64();
  ByteCursor view(h, size, 0xC8);
  header_.viewctr = view.point2(0);
  header_.viewsize = double_at(h, size, 0xE0);
  if (version_ >= kR10) {
    header_.ltscale = double_at(h, size, 0x132);
    const int16_t psltscale = short_at(h, size, 0x156);
    header_.psltscale = psltscale == 1 ? 1 : 0;
  }
  const int16_t attmode = short_at(h, size, 0x192);
  // A value outside 0 to 2 falls back to 1, the same default set at the top.
  header_.attmode = attmode >= 0 && attmode <= 2 ? attmode : 1;
  header_.dimasz = double_at(h, size, 0x1AB);
  header_.vpoint = ByteCursor(h, size, 0x239).point3();
  if (version_ == kR10) header_.viewtwist = double_at(h, size, 0x251);

  if (version_ >= kR10) {
    tables_[T_UCS] = table_at(ByteCursor(h, size, 0x3EF));
    tables_[T_VPORT] = table_at(ByteCursor(h, size, 0x500));
    // The ten bytes at 0x69F are read here as 2 + 4 + 4 for vx_edit_, and from R11 on a second
    // time below as an ordinary table descriptor.
    ByteCursor vx(h, size, 0x69F);
    vx_edit_.size = vx.i16();
    vx_edit_.count = vx.i32();
    vx_edit_.offset = vx.i32();
  }
  if (version_ >= kR11) {
    // R10 has no APPID and DIMSTYLE tables: its bytes at these places
    // belong to the entity section.
    tables_[T_APPID] = table_at(ByteCursor(h, size, 0x512));
    tables_[T_DIMSTYLE] = table_at(ByteCursor(h, size, 0x522));
    header_.handling = short_at(h, size, 0x4EC);
    // Kept as raw bytes; copy_header_vars turns them into the two handle words.
    std::memcpy(handseed_bytes_, h + 0x4EE, 8);
    header_.tilemode = h[0x631];
    for (int i = 0; i < 5; ++i) header_.userr[i] = double_at(h, size, kUserrOffset + 8 * static_cast<size_t>(i));
    code_page_ = ce_drawing_code_page(short_at(h, size, 0x541));
    tables_[T_VX] = table_at(ByteCursor(h, size, 0x69F));
  }

  // The entity section ends at the first of the following sections.
  entities_end_ = kNoBound;
  // Bounds before the entity start are ignored, so an absent section with start 0 does not count.
  // With entities at 0x800, a declared end of 0x3000, blocks at 0x2800 and extras at 0, the end
  // becomes 0x2800. If no bound qualifies, kNoBound stays and read_drawing puts the file size in
  // its place.
  for (int32_t bound : {entities_declared_end_, blocks_start_, extras_start_})
    if (bound >= entities_start_ && bound < kNoBound) entities_end_ = std::min(entities_end_, bound);
  extras_end_ = extras_start_ + extras_size_;
  blocks_end_ = blocks_start_ + blocks_size_;

  for (int t : {T_LAYER, T_STYLE, T_LTYPE, T_VIEW, T_UCS, T_VPORT, T_BLOCK, T_APPID, T_DIMSTYLE,
                T_VX})
    if (tables_[t].count < 0) return false;
  for (int32_t offset : {entities_start_, entities_declared_end_, blocks_start_,
                         tables_[T_BLOCK].offset, tables_[T_LAYER].offset,
                         tables_[T_STYLE].offset, tables_[T_LTYPE].offset,
                         tables_[T_VPORT].offset})
    if (!dwg12_offset_fits(offset)) return false;
  for (int t : {T_LAYER, T_STYLE, T_LTYPE, T_BLOCK, T_VPORT})
    if (tables_[t].size < 0 || tables_[t].size > kRecordSizeLimit) return false;
  if (!check_extents(PanFileSize(slot_.handle_a))) {
    ce_note_cut_short();
    return false;
  }

  // Every layer starts as visible, and the list has at least one entry even when the layer table
  // is empty.
  layer_visible_.assign(std::max(tables_[T_LAYER].count, 1), 1);
  return true;
}

// Everything the header declares must lie in the file: a cut file is refused
// rather than read into stale bytes.
bool Dwg12Reader::check_extents(long file_size) const {
  if (file_size < 0) return false;
  // An empty range passes wherever it starts, since absent sections may carry any offset. The sum
  // is done in 64 bits so that large offsets cannot wrap.
  auto inside = [&](int64_t start, int64_t length) {
    return length == 0 || (start >= 0 && length > 0 && start + length <= file_size);
  };
  if (entities_start_ > file_size) return false;
  if (entities_end_ != kNoBound && entities_end_ > file_size) return false;
  if (!inside(blocks_start_, blocks_size_) || !inside(extras_start_, extras_size_)) return false;
  for (const Dwg12Table& table : tables_) {
    if (table.count == 0) continue;
    // 100 records of 37 bytes at offset 1000 need a file of at least 4700 bytes. A record size of
    // 0 counts as 1, so a table with entries still needs a plausible offset.
    if (table.size < 0 ||
        !inside(table.offset, static_cast<int64_t>(table.count) * std::max(table.size, 1)))
      return false;
  }
  return true;
}

void Dwg12Reader::copy_header_vars() {
  static constexpr int32_t kAcadver[] = {1, 2, 2, 9, 10, 12};
  HeaderVars& h = slot_.header;
  h = header_;
  // Indexed by distance from kR1, so the array must follow the order of the version constants; kR2
  // and kR26 both report 2.
  h.acadver = kAcadver[version_ - kR1];
  uint32_t high = 0, low = 0;
  // The eight bytes are most significant first, while the result stores the low word first: bytes
  // ending in 01 2F, the rest zero, give handseed[0] = 0x12F and handseed[1] = 0. This must follow
  // the copy of header_, which would overwrite it.
  for (int i = 0; i < 4; ++i) high = (high << 8) | handseed_bytes_[i];
  for (int i = 4; i < 8; ++i) low = (low << 8) | handseed_bytes_[i];
  h.handseed[0] = low;
  h.handseed[1] = high;
}

int Dwg12Reader::open(const char* path, int mode) {
  slot_.kind = CE_KIND_DWG12;
  // Only R11/R12 drawings can be edited. The editor takes the drawing
  // before it is read, so that what an editor that no longer runs left of
  // a save is dealt with first; a running editor keeps it out.
  if (mode & 2) {
    // An unrecognized file identifies as 0, which differs from the R11 code too, so this one
    // comparison refuses both older versions and foreign files before any claim is made.
    if ((static_cast<uint32_t>(dwg12_identify(path)) >> 16) != dwg12_version_code(kR11)) return 0;
    edit_ = std::make_unique<Dwg12EditCycle>();
    const int recovered = edit_->claim(path);
    if (recovered < 0) {
      edit_.reset();
      return 0;
    }
    slot_.recovery = recovered;
  }
  // Dropping edit_ on failure means a later close() finds no cycle to save.
  if (!read_drawing(path)) {
    edit_.reset();
    return 0;
  }
  slot_.open_mode = mode;
  if ((mode & 2) && !start_edit_cycle()) {
    release();
    return 0;
  }
  return 1;
}

bool Dwg12Reader::read_drawing(const char* path) {
  if (!open_file(path) || !read_header()) {
    release();
    return false;
  }
  if (entities_end_ == kNoBound) entities_end_ = PanFileSize(slot_.handle_a);
  copy_header_vars();
  if (!read_tables()) {
    release();
    return false;
  }
  slot_.mark_tables_opened();
  slot_.entity_start = entities_start_;
  slot_.entity_end = entities_end_;
  slot_.block_start = blocks_start_;
  slot_.block_end = blocks_end_;
  slot_.block_offsets.assign(block_definition_offsets_.begin(), block_definition_offsets_.end());
  // The list ends with an extra 0, so it is one entry longer than the number of block definitions.
  slot_.block_offsets.push_back(0);
  // Comes last because the block search and entity walk work on the slot, whose tables, section
  // bounds and offsets must already be filled in.
  if (!build_block_positions()) {
    release();
    return false;
  }
  slot_.current_handle = slot_.handle_a;
  return true;
}

int Dwg12Reader::close() {
  int result = 1;
  if (edit_ && edit_->active()) {
    // Saving comes before release(), while the handles are still open. A failed save makes the
    // result 0, but the reader is still torn down completely.
    if (!save_edits(false)) {
      end_failed_cycle();
      result = 0;
    }
  }
  edit_.reset();
  release();
  return result;
}

// One entry per block: where its definition starts, whether the block find
// reaches it, and the handles of its BLOCK and ENDBLK entities.
bool Dwg12Reader::build_block_positions() {
  const int count = slot_.tables[CE_TABLE_BLOCK].count();
  block_positions_.assign(static_cast<size_t>(count), Dwg12BlockPosition());
  CE_Entity entity;
  for (int i = 0; i < count; ++i) {
    Dwg12BlockPosition& entry = block_positions_[i];
    entry.found = 1;
    if (!ce_find_block_by_index(slot_, i)) {
      entry.start = entry.sort_key = static_cast<uint32_t>(block_definition_offsets_[i]);
      entry.found = 0;
      continue;
    }
    // Must be taken right after the find, before the walk below moves the file position. It is
    // relative to the block section: position 5200 with blocks_start_ 5000 gives 200.
    entry.start = entry.sort_key =
        static_cast<uint32_t>(PanTellFile(slot_.current_handle) - blocks_start_);
    // Stops at the first ENDBLK so as not to run into the next definition; if none comes,
    // endblk_handle keeps its initial value.
    while (ce_next_entity_filtered(slot_, &entity)) {
      if (entity.type == CE_ENT_BLOCK) {
        entry.block_handle[0] = entity.handle[0];
        entry.block_handle[1] = entity.handle[1];
      } else if (entity.type == CE_ENT_ENDBLK) {
        entry.endblk_handle[0] = entity.handle[0];
        entry.endblk_handle[1] = entity.handle[1];
        break;
      }
    }
  }
  // After sorting, an entry's index is no longer its block table index. Blocks with equal keys end
  // up in no particular order.
  std::sort(block_positions_.begin(), block_positions_.end(),
            [](const Dwg12BlockPosition& a, const Dwg12BlockPosition& b) {
              return a.sort_key < b.sort_key;
            });
  slot_.current_handle = slot_.handle_a;
  return true;
}

int Dwg12Reader::first_entity_position(int32_t* position) {
  // The seek counts as successful only if it reports the requested offset; otherwise neither the
  // slot's position nor the output is changed.
  if (PanSeekFile(slot_.current_handle, entities_start_, 0) != entities_start_) return 0;
  slot_.current_position = entities_start_;
  *position = entities_start_;
  return 1;
}

int Dwg12Reader::entity_position(int32_t* position) {
  // A negative offset means failure, and the output is then left untouched.
  const long offset = tell(slot_.current_handle);
  if (offset < 0) return 0;
  *position = static_cast<int32_t>(offset);
  return 1;
}

}  // namespace dwgacc
