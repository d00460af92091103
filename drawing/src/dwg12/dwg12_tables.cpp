// Symbol tables of DWG R2.x-R12 drawings: each table record becomes one
// CE_TableEntry of the slot, read once at open.
#include <algorithm>
#include <cstring>
#include <functional>

#include "base/library.h"
#include "base/named_file.h"
#include "baseio.h"
#include "dwg12/dwg12_reader.h"
#include "shx/shx_fonts.h"

namespace dwgacc {
namespace {

// Only this many bytes of a record are kept, the size of the buffer that read_record fills. A
// longer record is cut here, while the step from record to record stays the table's own size.
constexpr size_t kRecordMax = 1024;

// The start of an entry: kind, index, record size and offset, and (for
// named tables) the name of at most 32 characters at record offset 1.
void begin_entry(CE_TableEntry& entry, int kind, int index, const Dwg12Table& table,
                 int32_t offset, const uint8_t* record, bool named, unsigned code_page) {
  // Whatever a kind's fill step leaves alone therefore reads as zero, such as all the view fields
  // of a VPORT record that carries only flags.
  std::memset(&entry, 0, sizeof entry);
  entry.kind = kind;
  entry.index = index;
  entry.record_size = table.size;
  entry.file_offset = offset;
  if (named) {
    // One byte more than the stored name, so a name that uses all 32 bytes still ends in a zero.
    char name[33] = {};
    std::memcpy(name, record + 1, 32);
    ce_copy_text(entry.u.named.name, name);
    ce_text_to_utf8(entry.u.named.name, sizeof entry.u.named.name, code_page);
  }
}

// The field in the record need not end in a zero: the string takes exactly count bytes, and
// c_str() then ends the text at the first zero among them or behind them. The conversion to UTF-8
// works in place, so the copy has to come first.
void copy_field_text(char* field, size_t field_size, const uint8_t* bytes, size_t count,
                     unsigned code_page) {
  std::string text(reinterpret_cast<const char*>(bytes), count);
  ce_copy_text(field, field_size, text.c_str());
  ce_text_to_utf8(field, field_size, code_page);
}

// The view window of a VIEW or VPORT: the target in the view's frame, then
// the centred rectangle around it.
struct ViewFrame {
  hmatrix matrix;
  double tx, ty, tz;
};

// The target goes into tx, ty and tz in drawing coordinates and is multiplied in place, so after
// the call they hold its position in the view's frame. The matrix must be built before that step.
ViewFrame view_frame(const CE_Point& direction, double twist, const CE_Point& target) {
  ViewFrame frame;
  create_vmatrix(&frame.matrix, direction.x, direction.y, direction.z, twist);
  frame.tx = target.x;
  frame.ty = target.y;
  frame.tz = target.z;
  mult_hmatrix_p(&frame.matrix, &frame.tx, &frame.ty, &frame.tz);
  return frame;
}

// The name of an external reference's drawing file: found beside the
// drawing or along the xref search paths, else the bare name with ".dwg".
std::string xref_file(const std::string& stored, const char* drawing_path) {
  // A path that is found but too long for kPathSize, less 3, counts as not found and gives way to
  // the bare name.
  std::string found;
  if (ce_find_named_file(stored, {"", ".dwg"}, drawing_path,
                         ce_split_search_paths(library().xref_paths), &found) &&
      found.size() < static_cast<size_t>(kPathSize) - 3)
    return found;
  // Folder and extension of the stored name are dropped, so "refs/wall.dwg" comes back as
  // "wall.dwg".
  char name[256] = {};
  PANsplitpath(stored.c_str(), nullptr, nullptr, name, nullptr);
  return std::string(name) + ".dwg";
}

}  // namespace

// Fetches one record by its index. The buffer is cleared first because the fill steps read at
// fixed positions whatever the record size is, and must find zeros, not the previous record,
// behind a short one.
bool Dwg12Reader::read_record(const Dwg12Table& table, int index,
                              std::array<uint8_t, 1024>& record, int32_t* offset) {
  record.fill(0);
  // Worked out in 64 bits so that index times size cannot overflow: offset 5000, size 130 and
  // index 3 give 5390.
  const int64_t at = static_cast<int64_t>(table.offset) + static_cast<int64_t>(index) * table.size;
  const int want = static_cast<int>(std::min<int64_t>(table.size, kRecordMax));
  *offset = static_cast<int32_t>(at);
  // Compared with the 64-bit position, so a seek that ends anywhere else fails the read.
  if (PanSeekFile(slot_.handle_a, static_cast<LONG>(at), 0) != at) return false;
  // A table with record size 0 counts as read and gives all-zero records. A short read is a
  // failure.
  return want == 0 || PanReadFile(record.data(), want, slot_.handle_a) == want;
}

// Builds one byte per layer, 0 where the colour is negative and 1 elsewhere, with an extra 1 at
// the end. Colours 7, -3 and 1 give 1, 0, 1, 1. The buffer is taken from the table of the given
// kind, not from LAYER.
uint8_t* Dwg12Reader::layer_visibility_for_entry(int kind) {
  const TableDescriptor& layers = slot_.tables[CE_TABLE_LAYER];
  uint8_t* visible = slot_.tables[kind].own(static_cast<size_t>(layers.count()) + 1);
  for (int i = 0; i < layers.count(); ++i)
    visible[i] = layers.entries[i].u.layer.color < 0 ? 0 : 1;
  visible[layers.count()] = 1;
  return visible;
}

// Sizes the entries to the table's count, then reads, starts and fills them one by one. It stops
// at the first record that can't be read, and the entries from there on keep their default state.
// The fill steps also look into record_ directly, which holds their record only until the next
// read.
bool Dwg12Reader::read_records(int kind, const Dwg12Table& table, const RecordFill& fill) {
  std::vector<CE_TableEntry>& entries = slot_.tables[kind].entries;
  entries.assign(static_cast<size_t>(table.count), CE_TableEntry());
  // From R11 on the fields begin two bytes later. The base 0x21 is the flag byte plus the 32 name
  // bytes.
  const size_t s = version_ >= kR11 ? 2 : 0;
  for (int i = 0; i < table.count; ++i) {
    int32_t offset = 0;
    if (!read_record(table, i, record_, &offset)) return false;
    // VX records have no name, and a VPORT record with flag bit 7 carries
    // nothing but its flags.
    const bool named = kind != CE_TABLE_VP_ENT_HDR && !(kind == CE_TABLE_VPORT && (record_[0] & 0x80));
    begin_entry(entries[i], kind, i, table, offset, record_.data(), named, code_page_);
    // The cursor is bounded by the whole buffer, not by the table's record size, so fields behind
    // a short record read as zero.
    ByteCursor fields(record_.data(), record_.size(), 0x21 + s);
    fill(i, entries[i], fields);
  }
  return true;
}

// Sets up one fill step per table, sizes the side arrays that those steps index by record, then
// runs the tables in a fixed order. The first table that fails ends the run. R1 drawings take
// their own path and reach none of this.
bool Dwg12Reader::read_tables() {
  if (version_ == kR1) return build_r1_blocks();
  const int layer_count = tables_[T_LAYER].count;
  // Serves DIMSTYLE as well as APPID, so the flags of both go through u.appid.
  auto flags_only = [&](int, CE_TableEntry& entry, ByteCursor&) { entry.u.appid.flags = record_[0]; };

  // Holds at least one element, even for a drawing without blocks.
  block_definition_offsets_.assign(static_cast<size_t>(std::max(tables_[T_BLOCK].count, 1)), 0);
  block_flags_.assign(block_definition_offsets_.size(), 0);
  auto block = [&](int i, CE_TableEntry& entry, ByteCursor&) {
    ByteCursor in(record_.data(), record_.size(), version_ >= kR11 ? 0x23 : 0x21);
    const uint32_t word = in.u32();
    // The top bits of the word are not part of the offset: four are masked off from R11 on, two
    // before. 0x40001234 gives 0x1234 either way, but 0x10001234 loses its top digit only from R11
    // on.
    const int32_t definition =
        static_cast<int32_t>(version_ >= kR11 ? word & 0x0FFFFFFF : word & 0x3FFFFFFF);
    entry.u.block.flags = record_[0];
    entry.u.block.offset = definition;
    block_definition_offsets_[i] = definition;
    block_flags_[i] = record_[0];
    // Flag bit 4 marks an external reference. Its file is looked up by the block name, which
    // begin_entry has already stored.
    if (record_[0] & 4)
      ce_copy_text(entry.u.block.xref_path, xref_file(entry.u.block.name, slot_.path).c_str());
  };

  auto layer = [&](int, CE_TableEntry& entry, ByteCursor&) {
    ByteCursor in(record_.data(), record_.size(), version_ >= kR11 ? 0x23 : 0x21);
    // The sign is kept, since layer_visibility_for_entry tells a hidden layer by its negative
    // colour.
    entry.u.layer.color = in.i16();
    entry.u.layer.linetype = in.i16();
    entry.u.layer.rgb = GetAcadRGBColor(entry.u.layer.color);
    entry.u.layer.flags = record_[0];
  };

  slot_.linetype_patterns.assign(static_cast<size_t>(std::max(tables_[T_LTYPE].count, 0)),
                                 LinetypePattern());
  auto ltype = [&](int i, CE_TableEntry& entry, ByteCursor& in) {
    // Reads at the cursor's position without moving it, which is why the 48 bytes are skipped
    // afterwards.
    copy_field_text(entry.u.ltype.description, sizeof entry.u.ltype.description,
                    record_.data() + in.position(), 48, code_page_);
    entry.u.ltype.flags = record_[0];
    // Behind the description: alignment, dash count, pattern length and up
    // to 12 dash lengths.
    in.skip(48);
    LinetypePattern& pattern = slot_.linetype_patterns[static_cast<size_t>(i)];
    pattern.alignment = in.u8() == 'A' ? 'A' : 0;
    // The count is capped at the 12 lengths a record can hold. The pattern length comes before the
    // dashes in the record, but goes to the pattern only once they have all been added.
    const int dashes = std::min<int>(in.u8(), 12);
    const double total = in.f64();
    for (int k = 0; k < dashes && in.ok(); ++k) pattern.add(in.f64());
    pattern.finish(total);
  };

  style_flags_.assign(static_cast<size_t>(tables_[T_STYLE].count) + 1, 0);
  style_widths_.assign(static_cast<size_t>(std::max(tables_[T_STYLE].count, 1)), 1.0);
  style_fonts_.assign(style_widths_.size(), std::string());
  auto style = [&](int i, CE_TableEntry& entry, ByteCursor& in) {
    const double height = in.f64();
    double width = in.f64();
    const double oblique = in.f64();
    // A width outside 0.001 to 1000000 becomes 1.0, so a stored 0 does not squash the text to
    // nothing.
    if (width < 0.001 || width > 1000000.0) width = 1.0;
    char font[kPathSize] = {};
    const size_t at = version_ >= kR11 ? 0x44 : 0x42;
    std::memcpy(font, record_.data() + at, 32);
    to_utf8(font);
    // The big-font file follows the 64 bytes of the font file, when the
    // record holds it.
    if (tables_[T_STYLE].size > static_cast<int32_t>(at + 64)) {
      char big[kPathSize] = {};
      std::memcpy(big, record_.data() + at + 64, 64);
      to_utf8(big);
      ce_copy_text(entry.u.style.bigfont, big);
    }
    // The font found beside the drawing or along the font search paths,
    // else the name as stored.
    std::string found;
    // An empty font name is not searched for and stays empty. A path too long for the entry's
    // field also falls back to the stored name, so that entry and style_fonts_ hold the same text.
    style_fonts_[i] = font[0] && shx_find_font_file(slot_.path, font, &found) &&
                              found.size() < sizeof entry.u.style.font
                          ? found
                          : font;
    ce_copy_text(entry.u.style.font, style_fonts_[i].c_str());
    entry.u.style.flags = record_[0];
    entry.u.style.width_factor = width;
    entry.u.style.height = height;
    entry.u.style.oblique_angle = oblique;
    style_flags_[i] = record_[0];
    style_widths_[i] = width;
  };

  auto ucs = [&](int, CE_TableEntry& entry, ByteCursor& in) {
    entry.u.ucs.origin = in.point3();
    entry.u.ucs.x_axis = in.point3();
    entry.u.ucs.y_axis = in.point3();
    entry.u.ucs.flags = record_[0];
  };

  // The record gives a centre and a size, the entry a box around it. With frame.tx and frame.ty at
  // 0, centre (10, 5), width 8 and height 4 give x from 6 to 14, y from 3 to 7 and z from -2 to 2.
  auto view = [&](int, CE_TableEntry& entry, ByteCursor& in) {
    const double height = in.f64();
    const double centre_x = in.f64();
    const double centre_y = in.f64();
    const double width = in.f64();
    const CE_Point direction = in.point3();
    const ViewFrame frame = view_frame(direction, 0, {0, 0, 0});
    CE_TeView& v = entry.u.view;
    v.flags = record_[0];
    v.window[0] = centre_x + frame.tx - 0.5 * width;
    v.window[1] = centre_y + frame.ty - 0.5 * height;
    v.window[2] = -0.5 * height;
    v.window[3] = centre_x + frame.tx + 0.5 * width;
    v.window[4] = centre_y + frame.ty + 0.5 * height;
    v.window[5] = 0.5 * height;
    std::memcpy(v.matrix, frame.matrix.m, sizeof v.matrix);
    v.center_x = centre_x;
    v.center_y = centre_y;
    v.layer_count = layer_count;
    v.layer_visible = layer_visibility_for_entry(CE_TABLE_VIEW);
  };

  auto vport = [&](int, CE_TableEntry& entry, ByteCursor& in) {
    CE_TeVport& v = entry.u.vport;
    v.flags = record_[0];
    // Leaves the rest as begin_entry cleared it, with layer_count 0 and no visibility list.
    if (record_[0] & 0x80) return;
    v.lower_left[0] = in.f64();
    v.lower_left[1] = in.f64();
    v.upper_right[0] = in.f64();
    v.upper_right[1] = in.f64();
    const CE_Point target = in.point3();
    const CE_Point direction = in.point3();
    const double twist = in.f64();
    const double height = in.f64();
    const double centre_x = in.f64();
    const double centre_y = in.f64();
    const double aspect = in.f64();
    v.lens_length = in.f64();
    v.front_clip = in.f64();
    v.back_clip = in.f64();
    v.view_mode = in.i16();
    v.circle_zoom = in.i16();
    // These switches take two bytes each in the record, so u16 keeps the cursor in step although
    // only the low byte is stored.
    v.fast_zoom = static_cast<uint8_t>(in.u16());
    v.ucs_icon = static_cast<uint8_t>(in.u16());
    v.snap_on = static_cast<uint8_t>(in.u16());
    v.grid_on = static_cast<uint8_t>(in.u16());
    v.snap_style = static_cast<uint8_t>(in.u16());
    v.snap_isopair = in.i16();
    v.snap_rotation = in.f64();
    v.snap_base[0] = in.f64();
    v.snap_base[1] = in.f64();
    v.snap_spacing[0] = in.f64();
    v.snap_spacing[1] = in.f64();
    v.grid_spacing[0] = in.f64();
    v.grid_spacing[1] = in.f64();

    const ViewFrame frame = view_frame(direction, twist, target);
    // The record has no width, so it comes from height times aspect: height 4 and aspect 1.5 reach
    // 3 to each side of the centre.
    v.window[0] = centre_x + frame.tx - 0.5 * height * aspect;
    v.window[1] = centre_y + frame.ty - 0.5 * height;
    v.window[2] = frame.tz;
    v.window[3] = centre_x + frame.tx + 0.5 * height * aspect;
    v.window[4] = centre_y + frame.ty + 0.5 * height;
    v.window[5] = frame.tz;
    v.direction = direction;
    v.target = target;
    v.twist = twist;
    v.center_x = centre_x;
    v.center_y = centre_y;
    v.layer_count = layer_count;
    v.layer_visible = layer_visibility_for_entry(CE_TABLE_VPORT);
  };

  viewports_.assign(static_cast<size_t>(tables_[T_VX].count), Dwg12ViewportEntry());
  auto vx = [&](int i, CE_TableEntry&, ByteCursor&) {
    ByteCursor in(record_.data(), record_.size(), 0x23);
    // With the top bit set, the rest counts from extras_start_: 0x80000100 with a start of 0x5000
    // gives 0x5100. All bits set is a value of its own, kept as -1.
    uint32_t position = in.u32();
    if (position != 0xFFFFFFFFu && (position & 0x80000000u))
      position = (position & 0x7FFFFFFFu) + static_cast<uint32_t>(extras_start_);
    viewports_[i].position = static_cast<int32_t>(position);
    viewports_[i].status = record_[0] != 0 ? 1 : 0;
  };

  // The order matters: VIEW and VPORT entries take the LAYER entries' colours.
  return read_records(CE_TABLE_APPID, tables_[T_APPID], flags_only) &&
         read_records(CE_TABLE_BLOCK, tables_[T_BLOCK], block) &&
         read_records(CE_TABLE_DIMSTYLE, tables_[T_DIMSTYLE], flags_only) &&
         read_records(CE_TABLE_LAYER, tables_[T_LAYER], layer) &&
         read_records(CE_TABLE_LTYPE, tables_[T_LTYPE], ltype) &&
         read_records(CE_TABLE_STYLE, tables_[T_STYLE], style) &&
         read_records(CE_TABLE_UCS, tables_[T_UCS], ucs) &&
         read_records(CE_TABLE_VIEW, tables_[T_VIEW], view) &&
         read_records(CE_TABLE_VPORT, tables_[T_VPORT], vport) &&
         read_records(CE_TABLE_VP_ENT_HDR, tables_[T_VX], vx);
}

}  // namespace dwgacc
