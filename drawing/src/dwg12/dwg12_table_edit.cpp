// Table entries of R11/R12 drawings changed and added while editing: the
// record encoders of the APPID, LAYER, STYLE, UCS, VIEW and VPORT tables and
// the operations that keep their records in the table side files.
#include <cmath>
#include <cstring>

#include "base/code_page.h"
#include "base/library.h"
#include "baseio.h"
#include "dwg12/dwg12_edit.h"
#include "dwg12/dwg12_reader.h"

namespace dwgacc {
namespace {

// Stores the low 16 bits with the low byte first, so 0x4000 becomes 00 40 and -1 becomes FF FF.
// There is no bounds check: the caller must have made sure that at + 1 lies inside the record.
void set16(std::string& r, size_t at, int value) {
  r[at] = static_cast<char>(value & 0xFF);
  r[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Copied bytewise because the fields start at odd offsets such as 0x23, where a double could not
// be stored through a pointer cast.
void set_double(std::string& r, size_t at, double value) { std::memcpy(&r[at], &value, 8); }

void set_doubles(std::string& r, size_t at, std::initializer_list<double> values) {
  for (double v : values) {
    set_double(r, at, v);
    at += 8;
  }
}

// The name (1 to 31 bytes in the drawing's code page) in its zero-filled
// 32-byte field.
bool set_name(std::string& r, const char* name, unsigned code_page) {
  // A name with no terminator within 257 bytes is refused before it is converted. All checks come
  // ahead of the first write, so a refused name leaves the record as it was.
  if (strnlen(name, 257) == 257) return false;
  const std::string stored = ce_text_from_utf8(name, code_page);
  // The length is checked after the conversion, as the number of bytes can differ between UTF-8
  // and the code page. The limit of 31 leaves at least one zero at the end of the field.
  if (stored.empty() || stored.size() > 31) return false;
  std::memset(&r[1], 0, 32);
  std::memcpy(&r[1], stored.data(), stored.size());
  return true;
}

// The flags word of an entry of a kind.
int flags_of(int kind, const CE_TableEntry& e) {
  switch (kind) {
    case CE_TABLE_APPID: return e.u.appid.flags;
    case CE_TABLE_LAYER: return e.u.layer.flags;
    case CE_TABLE_STYLE: return e.u.style.flags;
    case CE_TABLE_UCS: return e.u.ucs.flags;
    case CE_TABLE_VIEW: return e.u.view.flags;
    case CE_TABLE_VPORT: return e.u.vport.flags;
    default: return 0;
  }
}

// Maps the public table kind to the reader's own table number, since slot_.tables goes by kind and
// tables_ by this number. The -1 also tells callers that a kind is not handled by the general
// encoder; BLOCK is one of these.
int table_index_of(int kind) {
  switch (kind) {
    case CE_TABLE_APPID: return T_APPID;
    case CE_TABLE_LAYER: return T_LAYER;
    case CE_TABLE_STYLE: return T_STYLE;
    case CE_TABLE_UCS: return T_UCS;
    case CE_TABLE_VIEW: return T_VIEW;
    case CE_TABLE_VPORT: return T_VPORT;
    default: return -1;
  }
}

}  // namespace

// Builds a record by writing the entry's values over a copy of base, so bytes that no case sets,
// such as the word at 0x21, carry over from it. The length of base decides the length of the
// record. An empty string means the entry or the size was refused.
std::string r12edit_encode_table_record(int kind, const CE_TableEntry& e, const std::string& base,
                                        bool keep_font, unsigned code_page) {
  std::string r = base;
  const size_t size = r.size();
  // 0x23 + 2 is 37 bytes: one of flags, 32 of name, two for the word at 0x21 and two for the
  // checksum. An APPID record has nothing more, hence the exact test.
  if (size < 0x23 + 2 || (kind == CE_TABLE_APPID && size != 37)) return {};
  const CE_TeNamed& named = e.u.named;
  if (!set_name(r, named.name, code_page)) return {};
  r[0] = static_cast<char>(flags_of(kind, e) & 0xFF);
  constexpr size_t p = 0x23;  // behind the name and the R11 word
  // Takes the end of the last field and leaves room for the two checksum bytes, which would
  // otherwise overwrite that field.
  auto fits = [size](size_t end) { return end + 2 <= size; };
  switch (kind) {
    case CE_TABLE_APPID: break;
    case CE_TABLE_LAYER:
      // 35 bytes up to p, two 16-bit values and the checksum make 41.
      if (size != 41) return {};
      set16(r, p, e.u.layer.color);
      set16(r, p + 2, e.u.layer.linetype);
      break;
    case CE_TABLE_STYLE: {
      const CE_TeStyle& s = e.u.style;
      if (!fits(0x44 + 33)) return {};
      // The three doubles fill bytes 35 to 58. Bytes 59 to 67, ahead of the font at 0x44, are left
      // as base has them.
      set_doubles(r, p, {s.height, s.width_factor, s.oblique_angle});
      // The font as the drawing names it stays unless another is given.
      if (!keep_font) {
        if (strnlen(s.font, sizeof s.font) == sizeof s.font) return {};
        const std::string font = ce_text_from_utf8(s.font, code_page);
        // At most 32 bytes go into the 33-byte field, so the font keeps a closing zero. An empty
        // font is accepted, unlike an empty name.
        if (font.size() > 32) return {};
        std::memset(&r[0x44], 0, 33);
        std::memcpy(&r[0x44], font.data(), font.size());
      }
      break;
    }
    case CE_TABLE_UCS: {
      const CE_TeUcs& u = e.u.ucs;
      if (!fits(p + 72)) return {};
      set_doubles(r, p, {u.origin.x, u.origin.y, u.origin.z, u.x_axis.x, u.x_axis.y, u.x_axis.z,
                         u.y_axis.x, u.y_axis.y, u.y_axis.z});
      break;
    }
    case CE_TABLE_VIEW: {
      const CE_TeView& v = e.u.view;
      // The fields take 116 bytes: seven doubles to 56, a 16-bit value to 58, four doubles to 90,
      // three doubles to 114 and the view mode. With p and the checksum the record needs at least
      // 153 bytes.
      if (!fits(p + 116)) return {};
      const double height = 2 * v.window[5];
      const double width = v.window[3] - v.window[0];
      // The viewing direction is the third row of the 4 by 4 matrix, whose elements lie row after
      // row.
      const double dx = v.matrix[8], dy = v.matrix[9], dz = v.matrix[10];
      set_doubles(r, p, {height, v.center_x, v.center_y, width, dx, dy, dz});
      set16(r, p + 56, 1);
      // The target: the window's middle less the centre, back in the world.
      hmatrix m = {};
      std::memcpy(m.m, v.matrix, sizeof m.m);
      // In view coordinates first: with window[0] = 2, a width of 10 and center_x = 3, tx is 2 + 5
      // - 3 = 4. The depth is taken as 0.
      double tx = v.window[0] + 0.5 * width - v.center_x;
      double ty = v.window[1] + 0.5 * height - v.center_y;
      double tz = 0;
      // The transpose of a pure rotation is its inverse, so it turns the view coordinates back
      // into world ones without a general inversion. This relies on the matrix holding neither
      // scale nor translation.
      hmatrix back = {};
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) back.m[i][j] = m.m[j][i];
      mult_hmatrix_p(&back, &tx, &ty, &tz);
      set_doubles(r, p + 58, {tx, ty, tz, v.lens_length});
      // The twist: the matrix against the untwisted one of its direction.
      hmatrix plain = {}, relative = {}, plain_t = {};
      create_vmatrix(&plain, dx, dy, dz, 0);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) plain_t.m[i][j] = plain.m[j][i];
      // Multiplying by the transpose of the untwisted matrix cancels the part that comes from the
      // direction. For an untwisted view the identity remains, and atan2(0, 1) gives 0.
      mult_hmatrix(&relative, &m, &plain_t);
      double twist = std::atan2(relative.m[0][1], relative.m[0][0]);
      // The angle is in radians; rounding noise from the matrix products is stored as an exact 0.
      if (std::fabs(twist) < 0.0001) twist = 0;
      set_doubles(r, p + 90, {twist, v.front_clip, v.back_clip});
      set16(r, p + 114, v.view_mode);
      break;
    }
    case CE_TABLE_VPORT: {
      const CE_TeVport& v = e.u.vport;
      if (v.flags & 0x80) return {};
      // 18 doubles, eight 16-bit values and seven doubles: 35 + 144 + 16 + 56, and 2 for the
      // checksum, make a minimum of 253 bytes. The lists below must keep these counts and their
      // order.
      if (!fits(p + 8 * 18 + 16 + 8 * 7)) return {};
      const double height = v.window[4] - v.window[1];
      hmatrix m = {};
      create_vmatrix(&m, v.direction.x, v.direction.y, v.direction.z, v.twist);
      // The target is brought into view coordinates so that its x can be added to center_x and
      // compared with the window's edge.
      double tx = v.target.x, ty = v.target.y, tz = v.target.z;
      mult_hmatrix_p(&m, &tx, &ty, &tz);
      // Twice the distance from the view's middle to the right edge, over the height. With a right
      // edge of 12, center_x 4, tx 2 and height 6 it is 2 * (12 - 6) / 6 = 2. A height near zero
      // gives 1.0 instead of a division by it.
      const double aspect =
          std::fabs(height) < 0.0001 ? 1.0 : 2 * (v.window[3] - (v.center_x + tx)) / height;
      set_doubles(r, p, {v.lower_left[0], v.lower_left[1], v.upper_right[0], v.upper_right[1],
                         v.target.x, v.target.y, v.target.z, v.direction.x, v.direction.y,
                         v.direction.z, v.twist, height, v.center_x, v.center_y, aspect,
                         v.lens_length, v.front_clip, v.back_clip});
      size_t at = p + 8 * 18;
      for (int value : {static_cast<int>(v.view_mode), static_cast<int>(v.circle_zoom),
                        static_cast<int>(v.fast_zoom), static_cast<int>(v.ucs_icon),
                        static_cast<int>(v.snap_on), static_cast<int>(v.grid_on),
                        static_cast<int>(v.snap_style), static_cast<int>(v.snap_isopair)}) {
        set16(r, at, value);
        at += 2;
      }
      set_doubles(r, at, {v.snap_rotation, v.snap_base[0], v.snap_base[1], v.snap_spacing[0],
                          v.snap_spacing[1], v.grid_spacing[0], v.grid_spacing[1]});
      break;
    }
    default: return {};
  }
  // Has to come last, since the checksum covers every byte before its own two; a field set after
  // it would make the record fail its check.
  set16(r, size - 2, dwg12_crc16(reinterpret_cast<const uint8_t*>(r.data()),
                                 static_cast<long>(size) - 2));
  return r;
}

std::string r12edit_encode_layer(const CE_TableEntry& entry, int record_size,
                                 unsigned code_page) {
  if (record_size != 41) return {};
  std::string base(41, '\0');
  // The same start as new_table_entry gives its records: zeros, with the word at 0x21 set to FFFF.
  set16(base, 0x21, 0xFFFF);
  return r12edit_encode_table_record(CE_TABLE_LAYER, entry, base, false, code_page);
}

// The record of a table entry (of the kinds that are written, and BLOCK) as
// it stands now: its latest version in a side file, else the drawing's.
bool Dwg12Reader::table_record(int kind, int index, std::string* bytes) {
  const int t = kind == CE_TABLE_BLOCK ? T_BLOCK : table_index_of(kind);
  if (t < 0) return false;
  const TableDescriptor& table = slot_.tables[kind];
  const int size = tables_[t].size;
  if (index >= table.count_at_open) {
    const auto& added = edit_->new_table_records[kind];
    const size_t n = static_cast<size_t>(index - table.count_at_open);
    return n < added.size() && edit_->read(SF_TAB_N, added[n], bytes);
  }
  const auto& changed = edit_->changed_table_records[kind];
  const auto found = changed.find(index);
  if (found != changed.end()) return edit_->read(SF_TAB_M, found->second, bytes);
  bytes->assign(static_cast<size_t>(size), '\0');
  const long at = tables_[t].offset + static_cast<long>(index) * size;
  // The drawing's file position is put back after the read, whether it succeeded or not, so a
  // caller in the middle of reading is not disturbed.
  const long keep = PanTellFile(slot_.handle_a);
  const bool ok = PanSeekFile(slot_.handle_a, at, 0) == at &&
                  PanReadFile(bytes->data(), size, slot_.handle_a) == size;
  PanSeekFile(slot_.handle_a, keep, 0);
  return ok;
}

// Takes a changed or new entry's values into the slot's entry.
void Dwg12Reader::take_table_values(int kind, CE_TableEntry& stored, const CE_TableEntry& given) {
  CE_TableEntry updated = stored;
  updated.u = given.u;
  switch (kind) {
    case CE_TABLE_LAYER: updated.u.layer.rgb = GetAcadRGBColor(updated.u.layer.color); break;
    case CE_TABLE_VIEW:
      // The layer count and the visibility pointer are the reader's own, so the caller's values
      // must not replace them.
      updated.u.view.layer_count = stored.u.view.layer_count;
      updated.u.view.layer_visible = stored.u.view.layer_visible;
      break;
    case CE_TABLE_VPORT:
      updated.u.vport.layer_count = stored.u.vport.layer_count;
      updated.u.vport.layer_visible = stored.u.vport.layer_visible;
      break;
    case CE_TABLE_STYLE: {
      const int index = stored.index;
      // The per-style arrays mirror the table by index. new_table_entry extends them before it
      // calls here, so that a new style finds its place.
      if (index >= 0 && static_cast<size_t>(index) < style_widths_.size()) {
        style_flags_[index] = static_cast<uint8_t>(updated.u.style.flags);
        style_widths_[index] = updated.u.style.width_factor;
        style_fonts_[index] = updated.u.style.font;
      }
      slot_.style_fonts.clear();
      break;
    }
    default: break;
  }
  stored = updated;
}

// Changes an entry in place and returns 1, or 0 when refused. The record is encoded and appended
// before anything in memory is touched, so a refusal or a failed write leaves the table as it was.
int Dwg12Reader::set_table_entry(int kind, int index, const CE_TableEntry& entry) {
  if (!edit_ || table_index_of(kind) < 0) return 0;
  TableDescriptor& table = slot_.tables[kind];
  if (index < 0 || index >= table.count()) return 0;
  CE_TableEntry& stored = table.entries[static_cast<size_t>(index)];
  const int stored_flags = flags_of(kind, stored);
  if (stored_flags & 0x80) return 0;
  // Bit 1 of a style's flags cannot be changed: going from 0x41 to 0x01 passes here, from 0x41 to
  // 0x40 does not.
  if (kind == CE_TABLE_STYLE && ((stored_flags ^ entry.u.style.flags) & 1)) return 0;
  // A new name must not be another entry's.
  for (const CE_TableEntry& other : table.entries)
    if (&other != &stored && PanStricmp(other.u.named.name, entry.u.named.name) == 0) return 0;
  std::string base;
  // Starting from the latest version rather than the drawing's keeps the bytes the encoder does
  // not set through repeated changes.
  if (!table_record(kind, index, &base)) return 0;
  // An unchanged font keeps its stored bytes, so it does not go through the code page conversion
  // again.
  const bool keep_font =
      kind == CE_TABLE_STYLE && std::strcmp(stored.u.style.font, entry.u.style.font) == 0;
  const std::string record = r12edit_encode_table_record(kind, entry, base, keep_font, code_page_);
  if (record.empty()) return 0;
  const bool added = index >= table.count_at_open;
  const Dwg12SideFile file = added ? SF_TAB_N : SF_TAB_M;
  const int32_t at = edit_->append(file, record);
  if (at < 0) return 0;
  // Side files are only appended to here; pointing the index at the new position is what makes
  // this version replace the earlier one.
  const Dwg12SideRecord side{at, static_cast<int32_t>(record.size()), {}};
  if (added)
    edit_->new_table_records[kind][static_cast<size_t>(index - table.count_at_open)] = side;
  else
    edit_->changed_table_records[kind][index] = side;
  take_table_values(kind, stored, entry);
  if (kind == CE_TABLE_LAYER && static_cast<size_t>(index) < layer_visible_.size())
    layer_visible_[static_cast<size_t>(index)] = 1;
  mark_changed();
  return 1;
}

// Adds a block as three records: the table entry, and the BLOCK and ENDBLK entities with handles
// of their own. Returns the new index or -1. The table, the edit's lists and the handle seed
// change only after all three have been encoded and appended.
int Dwg12Reader::new_block(const CE_TableEntry& entry) {
  // Blocks are written with their BLOCK and ENDBLK, which need handles.
  if (slot_.header.handling == 0) return -1;
  TableDescriptor& table = slot_.tables[CE_TABLE_BLOCK];
  const CE_TeBlock& given = entry.u.block;
  for (const CE_TableEntry& existing : table.entries)
    if (PanStricmp(existing.u.block.name, given.name) == 0) return -1;
  const int size = tables_[T_BLOCK].size;
  // The last field set below ends at 0x27, and the checksum adds two bytes: 0x29. In longer
  // records the bytes between stay FF.
  if (size < 0x29) return -1;
  // The table record: its definition offset is known at the save.
  std::string record(static_cast<size_t>(size), '\xFF');
  if (!set_name(record, given.name, code_page_)) return -1;
  record[0] = static_cast<char>(given.flags & 0xFF);
  set16(record, 0x21, 0xFFFF);
  set16(record, 0x23, 0);
  set16(record, 0x25, 0x4000);
  set16(record, size - 2, dwg12_crc16(reinterpret_cast<const uint8_t*>(record.data()), size - 2));

  CE_Entity block = {};
  block.type = block.entity_type = CE_ENT_BLOCK;
  block.color = block.linetype = -1;
  block.extrusion = {0, 0, 1};
  // BLOCK takes the current handle seed and ENDBLK the one after it: a seed of 1F gives 1F and 20,
  // and the seed becomes 21. The work is done on a copy, so a failure uses up no handles.
  block.handle[0] = slot_.header.handseed[0];
  block.handle[1] = slot_.header.handseed[1];
  std::memcpy(block.u.block.name, given.name, sizeof block.u.block.name);
  if (given.flags & 4) std::memcpy(block.u.block.xref_path, given.xref_path, sizeof given.xref_path);
  CE_Entity endblk = block;
  endblk.type = endblk.entity_type = CE_ENT_ENDBLK;
  std::memset(&endblk.u, 0, sizeof endblk.u);
  uint32_t next[2] = {block.handle[0], block.handle[1]};
  if (!r12edit_handle_add(next, true, 1, 0)) return -1;
  endblk.handle[0] = next[0];
  endblk.handle[1] = next[1];
  if (!r12edit_handle_add(next, true, 1, 0)) return -1;
  const std::string block_bytes = r12edit_encode_entity(block, encode_context(), {});
  const std::string endblk_bytes = r12edit_encode_entity(endblk, encode_context(), {});
  // Both entities are tested before the first append, so one that cannot be encoded leaves nothing
  // behind in the side files.
  if (block_bytes.empty() || endblk_bytes.empty()) return -1;

  const int32_t at = edit_->append(SF_TAB_N, record);
  const int32_t block_at = edit_->append(SF_BLK_N, block_bytes);
  const int32_t endblk_at = edit_->append(SF_BLK_N, endblk_bytes);
  if (at < 0 || block_at < 0 || endblk_at < 0) return -1;
  edit_->new_table_records[CE_TABLE_BLOCK].push_back({at, size, {}});
  Dwg12NewBlock added_block;
  // Taken before the entry is pushed, so it equals added.index below; the two must stay the same.
  added_block.index = table.count();
  added_block.block = {block_at, static_cast<int32_t>(block_bytes.size()),
                       {block.handle[0], block.handle[1]}};
  added_block.endblk = {endblk_at, static_cast<int32_t>(endblk_bytes.size()),
                        {endblk.handle[0], endblk.handle[1]}};
  edit_->new_blocks.push_back(added_block);

  CE_TableEntry added = {};
  added.kind = CE_TABLE_BLOCK;
  added.index = table.count();
  added.record_size = size;
  added.file_offset = tables_[T_BLOCK].offset + added.index * size;
  std::memcpy(added.u.block.name, given.name, sizeof added.u.block.name);
  // The copy takes the whole field, which need not end in a zero, so the last byte is forced to
  // one.
  added.u.block.name[sizeof added.u.block.name - 1] = 0;
  if (given.flags & 4) std::memcpy(added.u.block.xref_path, given.xref_path, sizeof given.xref_path);
  added.u.block.xref_path[sizeof added.u.block.xref_path - 1] = 0;
  added.u.block.flags = given.flags & 0xFF;
  table.entries.push_back(added);
  const size_t count = static_cast<size_t>(table.count());
  // These arrays are indexed by block number and must reach the new entry before its flags are
  // stored; its definition offset stays 0 for now.
  if (block_flags_.size() < count) block_flags_.resize(count, 0);
  if (block_definition_offsets_.size() < count) block_definition_offsets_.resize(count, 0);
  block_flags_[count - 1] = static_cast<uint8_t>(added.u.block.flags);
  slot_.header.handseed[0] = next[0];
  slot_.header.handseed[1] = next[1];
  mark_changed();
  return added.index;
}

// Changes only the flags byte of the block's latest record, then renews the checksum and appends
// the result. It does not call mark_changed itself.
bool Dwg12Reader::set_block_flags(int block, int flags) {
  TableDescriptor& table = slot_.tables[CE_TABLE_BLOCK];
  std::string record;
  if (!table_record(CE_TABLE_BLOCK, block, &record)) return false;
  record[0] = static_cast<char>(flags & 0xFF);
  set16(record, record.size() - 2,
        dwg12_crc16(reinterpret_cast<const uint8_t*>(record.data()), static_cast<long>(record.size()) - 2));
  // A block made in the cycle has its record in .t_n, one of the drawing in .t_m.
  const bool added = block >= table.count_at_open;
  const int32_t at = edit_->append(added ? SF_TAB_N : SF_TAB_M, record);
  if (at < 0) return false;
  // For an added block only the position changes, as the rewritten record has the same length.
  if (added)
    edit_->new_table_records[CE_TABLE_BLOCK][static_cast<size_t>(block - table.count_at_open)].position = at;
  else
    edit_->changed_table_records[CE_TABLE_BLOCK][block] = {at, static_cast<int32_t>(record.size()), {}};
  table.entries[static_cast<size_t>(block)].u.block.flags = flags & 0xFF;
  block_flags_[static_cast<size_t>(block)] = static_cast<uint8_t>(flags);
  return true;
}

int Dwg12Reader::new_table_entry(int kind, const CE_TableEntry& entry) {
  // Has to come before table_index_of, which gives -1 for BLOCK and would refuse it.
  if (edit_ && kind == CE_TABLE_BLOCK) return new_block(entry);
  const int t = table_index_of(kind);
  if (!edit_ || t < 0) return -1;
  TableDescriptor& table = slot_.tables[kind];
  for (const CE_TableEntry& existing : table.entries)
    if (PanStricmp(existing.u.named.name, entry.u.named.name) == 0) return -1;
  // A negative size is raised to 0, as the cast would turn it into a huge length; the next test
  // then refuses it.
  std::string base(static_cast<size_t>(std::max(tables_[t].size, 0)), '\0');
  if (base.size() < 0x25) return -1;
  set16(base, 0x21, 0xFFFF);
  // The base holds no font yet, so keep_font is false and the given one is always written.
  const std::string record = r12edit_encode_table_record(kind, entry, base, false, code_page_);
  if (record.empty()) return -1;
  const int32_t at = edit_->append(SF_TAB_N, record);
  if (at < 0) return -1;
  edit_->new_table_records[kind].push_back({at, static_cast<int32_t>(record.size()), {}});
  CE_TableEntry added = {};
  added.kind = kind;
  added.index = table.count();
  added.record_size = static_cast<int32_t>(record.size());
  added.file_offset = tables_[t].offset + added.index * tables_[t].size;
  // The arrays that run parallel to the table grow here, ahead of take_table_values, which fills
  // in the style's values by index and keeps the layer fields set below.
  switch (kind) {
    case CE_TABLE_LAYER: layer_visible_.push_back(1); break;
    case CE_TABLE_STYLE:
      style_flags_.push_back(0);
      style_widths_.push_back(1.0);
      style_fonts_.emplace_back();
      // The shapes grow only if there are some already; an empty list stays empty.
      if (!slot_.shapes.empty()) slot_.shapes.emplace_back();
      break;
    case CE_TABLE_VIEW:
    case CE_TABLE_VPORT: {
      const uint8_t* visible = layer_visibility_for_entry(kind);
      if (kind == CE_TABLE_VIEW) {
        added.u.view.layer_count = slot_.tables[CE_TABLE_LAYER].count();
        added.u.view.layer_visible = const_cast<uint8_t*>(visible);
      } else {
        added.u.vport.layer_count = slot_.tables[CE_TABLE_LAYER].count();
        added.u.vport.layer_visible = const_cast<uint8_t*>(visible);
      }
      break;
    }
    default: break;
  }
  take_table_values(kind, added, entry);
  table.entries.push_back(added);
  mark_changed();
  return added.index;
}

}  // namespace dwgacc
