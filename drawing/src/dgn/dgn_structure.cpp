// DGN reader: cells, shared cells, reference attachments, tags and the
// file-level elements that the pre-scan takes in.
#include <algorithm>
#include <cmath>

#include "dgn/dgn_reader.h"

namespace dwgacc::dgn {
namespace {

// Decodes structural DGN elements from bytes_ at fixed offsets and puts the result in element_, or
// in reader-wide tables such as level_names_ and colours_. Group data and application elements are
// first dispatched by their header level to a decoder. In kPrescan mode the cell, reference and
// tag-set decoders only gather block entries and tag counts, then return early; in other modes
// they go on to placement and details. Cell transforms are split into column scales and a unit
// matrix, from which the orientation is taken.
constexpr double kCellTransform = 107374.1823 * 2;
constexpr double kTextSize = 0.006;

double length3(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

// A zero-terminated string from the element at *offset: the first keep
// characters of it; *offset moves behind its terminator. False when the
// element ends before the terminator.
bool take_string(const ElementBytes& bytes, int* offset, int keep, std::string* out) {
  out->clear();
  // *offset is written only on success, so a caller that gets false still holds the old position,
  // while out may hold part of the text.
  for (int at = *offset; at < bytes.size(); ++at) {
    const uint8_t c = bytes.u8(at);
    if (c == 0) {
      *offset = at + 1;
      return true;
    }
    // Characters beyond keep are dropped but still scanned: with keep 3, "abcd" gives "abc" and
    // *offset moves by 5.
    if (static_cast<int>(out->size()) < keep) *out += static_cast<char>(c);
  }
  return false;
}

}  // namespace

void DgnReader::add_block(const std::string& name, int32_t flags, bool unique) {
  // The search compares names alone, so with unique set the first entry keeps its flags and
  // position and later ones of that name are dropped.
  if (unique)
    for (const BlockListEntry& block : blocks_)
      if (block.name == name) return;
  blocks_.push_back({name, flags, element_.position});
}

void DgnReader::read_cell_library_header() {
  ElementValues& v = element_;
  const uint16_t symbology = bytes_.u16(40);
  v.colour = symbology >> 8;
  v.weight = (symbology >> 3) & 31;
  v.style = symbology & 7;
  // The long at 32 is taken as stored: its high half names the first three.
  v.name = radix50_name(bytes_.u16(34), bytes_.u16(32));
  // The word at 36 counts 16-bit words behind the first 38 bytes: a count of 100 puts the end 238
  // bytes past the start.
  v.end_position = v.position + 2 * bytes_.u16(36) + 38;
  v.block_flags = static_cast<int16_t>(bytes_.u16(28));
}

void DgnReader::read_cell_header(bool two_d, int mode) {
  ElementValues& v = element_;
  v.end_position = v.position + 2 * bytes_.u16(36) + 38;
  v.name = radix50_name(bytes_.u16(38), bytes_.u16(40));
  v.block_flags = 64;
  // The pre-scan needs only the name and the position, so the transform is not decoded there.
  if (mode == kPrescan) {
    add_block(v.name, 64, true);
    return;
  }
  double m[9];
  if (two_d) {
    double t[4];
    // The matrix is stored as scaled integers: a long of 214748 comes out as about 1.0. The four
    // longs end at 84, where the insertion point begins.
    for (int i = 0; i < 4; ++i) t[i] = bytes_.long32(68 + 4 * i) / kCellTransform;
    const double m2[9] = {t[0], t[1], 0, t[2], t[3], 0, 0, 0, 1};
    std::copy(m2, m2 + 9, m);
    v.insertion = point_from_longs(84, false, true);
  } else {
    for (int i = 0; i < 9; ++i) m[i] = bytes_.long32(76 + 4 * i) / kCellTransform;
    v.insertion = point_from_longs(112, true, true);
  }
  // Scales are the column lengths; a mirrored cell has a negative y scale.
  double scale[3];
  for (int c = 0; c < 3; ++c) scale[c] = length3(m[c], m[3 + c], m[6 + c]);
  double unit[9];
  // A column of length zero is divided by 1 and stays zero, which avoids a division by zero.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) unit[3 * r + c] = m[3 * r + c] / (scale[c] != 0 ? scale[c] : 1);
  if (two_d) {
    // The first column is the turned x axis. With t = {0, -2, 2, 0} both scales are 2, unit[3] is
    // 1 and unit[0] is 0, so the twist is a quarter turn.
    v.twist = std::atan2(unit[3], unit[0]);
    v.x_axis = {unit[0], unit[3], 0};
  } else {
    orientation_from_matrix(unit, false);
  }
  // A negative determinant means a mirrored matrix, which column lengths cannot show. For t = {-1,
  // 0, 0, 1} the twist is half a turn and the scale becomes (1, -1).
  if (det3(unit) < 0) scale[1] = -scale[1];
  v.scale = {scale[0], scale[1], two_d ? 1.0 : scale[2]};
}

void DgnReader::read_shared_cell_definition(int mode) {
  ElementValues& v = element_;
  v.name = bytes_.text(164, 16);
  v.block_flags = 64;
  if (mode == kPrescan) {
    // Unlike cell headers, definitions are listed without the name check, so repeated names each
    // get an entry.
    add_block(v.name, 64, false);
    return;
  }
  v.end_position = v.position + 2 * bytes_.u16(36) + 38;
  v.origin = point_from_longs(64, true, false);
}

void DgnReader::read_shared_cell_instance(bool two_d) {
  ElementValues& v = element_;
  v.name = bytes_.text(164, 16);
  // Zero means that no id is stored; then element_id and linkage_flags stay as they were.
  if (const int32_t id = bytes_.le32(160)) {
    v.element_id = static_cast<uint32_t>(id);
    v.linkage_flags |= 2;
  }
  v.insertion = point_from_longs(148, true, false);
  double d[9];
  for (int i = 0; i < 9; ++i) d[i] = bytes_.real(76 + 8 * i);
  double m[9];
  if (!two_d) {
    std::copy(d, d + 9, m);
  } else {
    // In 2D only the first four reals count. They become the upper left of a 3x3 matrix whose last
    // column is (0, 0, 1), which makes the z scale 1.
    const double flat[9] = {d[0], d[1], 0, d[2], d[3], 0, 0, 0, 1};
    std::copy(flat, flat + 9, m);
  }
  double scale[3];
  for (int c = 0; c < 3; ++c) scale[c] = length3(m[c], m[3 + c], m[6 + c]);
  double unit[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) unit[3 * r + c] = m[3 * r + c] / (scale[c] != 0 ? scale[c] : 1);
  orientation_from_matrix(unit, false);
  if (det3(unit) < 0) scale[1] = -scale[1];
  v.scale = {scale[0], scale[1], scale[2]};
}

void DgnReader::read_group_data(int mode) {
  ElementValues& v = element_;
  if (v.header.level == 1) {
    if (mode == kPrescan) read_colour_table();
    return;
  }
  if (v.header.level != 9) return;
  // A reference attachment must hold its 502 bytes behind the first two words.
  if (2 * v.header.wtf < 502) {
    // Set in both modes: a short attachment is flagged and gets neither a block entry nor decoded
    // fields.
    v.short_reference = true;
    return;
  }
  read_reference_attachment(mode);
}

// The colour table: a screen flag word at 36, then 256 RGB triples, the
// background (index 255) first and indexes 0-254 behind it. The first
// complete table of the file holds.
void DgnReader::read_colour_table() {
  constexpr int kTable = 38, kEnd = kTable + 256 * 3;
  // The last triple ends at byte 806, so a shorter element is passed over and a later table can
  // still be taken.
  if (file_colours_ || element_.header.size() < kEnd) return;
  auto rgb = [&](int at) {
    return static_cast<uint32_t>(bytes_.u8(at)) | static_cast<uint32_t>(bytes_.u8(at + 1)) << 8 |
           static_cast<uint32_t>(bytes_.u8(at + 2)) << 16;
  };
  // Red goes into the lowest byte: stored bytes 1, 2, 3 give 0x030201.
  colours_[255] = rgb(kTable);
  for (int i = 0; i < 255; ++i) colours_[static_cast<size_t>(i)] = rgb(kTable + 3 + 3 * i);
  file_colours_ = true;
}

void DgnReader::read_reference_attachment(int mode) {
  ElementValues& v = element_;
  v.description = bytes_.text(38, std::min<int>(bytes_.u16(36), 64));  // attached file name
  v.name = bytes_.text(294, std::min<int>(bytes_.u16(292), 21));        // logical name
  v.block_flags = (bytes_.u8(106) & 2) ? 0x44 : 4;
  if (mode == kPrescan) {
    // The block is listed under the attached file name, not the logical name, so two attachments
    // of one file share the first one's entry.
    add_block(v.description, v.block_flags, true);
    return;
  }
  // The origin lies in the referenced file; the insertion point in this one.
  v.origin = {distance(bytes_.long32(188)), distance(bytes_.long32(192)),
              distance(bytes_.long32(196))};
  v.insertion = point_from_longs(280, true, true);
  v.end_position = v.position + v.header.size();
  const double s = bytes_.real(272);
  v.scale = {s, s, s};
  double m[9];
  for (int i = 0; i < 9; ++i) m[i] = bytes_.real(200 + 8 * i);
  // When the last five reals are all near zero, the first four are taken as a 2x2 matrix; {1, 0,
  // 0, 1, 0, ...} becomes the 3x3 identity. A true 3x3 rotation cannot match, since its last row
  // would be zero.
  if (std::fabs(m[4]) <= 1e-8 && std::fabs(m[5]) < 1e-8 && std::fabs(m[6]) < 1e-8 &&
      std::fabs(m[7]) < 1e-8 && std::fabs(m[8]) < 1e-8) {
    const double flat[9] = {m[0], m[1], 0, m[2], m[3], 0, 0, 0, 1};
    std::copy(flat, flat + 9, m);
  }
  orientation_from_matrix(m, false);
}

void DgnReader::read_raster_reference() {
  ElementValues& v = element_;
  // Only the type is set for a component; the fields below are left alone.
  if (bytes_.u8(40) != 0 || v.header.component) {
    v.type = 88;  // a raster component
    return;
  }
  v.description = bytes_.text(42, 66);
  v.name = bytes_.text(154, 66);
  v.origin = v.insertion = point_from_reals(114, true);
  v.end_position = v.position + v.header.size();
  v.block_flags = 72;
  double x = distance(bytes_.real(146));
  double y = distance(bytes_.real(138));
  if (v.properties & 0x0800) std::swap(x, y);
  v.scale = {x, y, 1};
}

void DgnReader::read_level_symbology() {
  for (int i = 0; i < 63; ++i) level_symbology_[static_cast<size_t>(i)] = bytes_.u16(28 + 2 * i);
  const int32_t enable = element_.header.range[5];
  // Without bit 0x8000 all three result bits are set. With it the bits are rearranged, and bit 1
  // counts when clear: 0x8004 gives 1 | 2 = 3, and 0x8003 gives 4.
  if (!(enable & 0x8000)) {
    symbology_enabled_ = 7;
  } else {
    symbology_enabled_ = ((enable & 4) ? 1 : 0) | ((enable & 1) ? 0 : 2) | ((enable & 2) ? 4 : 0);
  }
}

void DgnReader::read_application_element(int mode) {
  switch (element_.header.level) {
    case 5: read_reference_attachment(mode); break;
    case 6: read_level_names(); break;
    case 9: read_view_extension(); break;
    case 23: read_line_style_names(); break;
    case 24: read_tag_set(mode); break;
    default: break;
  }
}

void DgnReader::read_level_names() {
  const int count = bytes_.u16(40);
  for (int i = 0; i < count; ++i) {
    const int record = 42 + 104 * i;
    if (record + 2 > bytes_.size()) break;
    const int number = bytes_.u16(record);
    // A number outside 1-63 ends the whole list, which also keeps the index below within the
    // table.
    if (number < 1 || number > 63) break;
    level_names_[static_cast<size_t>(number - 1)] = bytes_.text(record + 2, 102);
  }
}

void DgnReader::read_view_extension() {
  for (int i = 0; i < 8; ++i) {
    const int32_t flags = bytes_.long32(52 + 120 * i);
    // Bits are only added here; flags already set for the view are never cleared.
    views_[static_cast<size_t>(i)].flags |= ((flags & 1) ? 0x10u : 0u) |
                                            ((flags & 0x400) ? 0x20u : 0u) |
                                            ((flags & 0x800) ? 0x40u : 0u);
  }
}

void DgnReader::read_line_style_names() {
  const int count = bytes_.u16(38);
  int offset = 42;
  // The count is in bytes, not entries: an id with the name "DASH" uses 4 + 5 = 9 of them.
  for (int used = 0; used < count && offset + 4 <= bytes_.size();) {
    const int32_t id = bytes_.le32(offset);
    int after = offset + 4;
    std::string name;
    if (!take_string(bytes_, &after, 255, &name)) break;
    // Once the table is full, further entries are still walked but not kept.
    if (static_cast<int>(line_style_names_.size()) < kMaxLineStyleNames)
      line_style_names_.emplace_back(id, name);
    used += after - offset;
    offset = after;
  }
}

void DgnReader::read_tag_set(int mode) {
  ElementValues& v = element_;
  const int count = bytes_.u16(44);
  // The pre-scan only counts the sets and finds the largest tag count.
  if (mode == kPrescan) {
    ++tag_set_count_;
    largest_tag_count_ = std::max(largest_tag_count_, count);
    return;
  }
  v.set_tag_count = count;
  // The list holds the definitions of one set at a time, so reading the next set replaces them.
  tag_definitions_.clear();
  int offset = 48;
  std::string skipped;
  if (!take_string(bytes_, &offset, 39, &v.set_name) ||
      !take_string(bytes_, &offset, 0, &skipped))
    return;
  for (int i = 0; i < count; ++i) {
    TagDefinition tag;
    if (!take_string(bytes_, &offset, 39, &tag.name)) break;
    // Should this step pass the end of the element, the next take_string fails and ends the loop.
    offset += 2;
    if (!take_string(bytes_, &offset, 256, &tag.prompt)) break;
    if (offset + 7 > bytes_.size()) break;
    tag.value_type = bytes_.u16(offset);
    tag.flags = bytes_.u8(offset + 4);
    offset += 7;
    // The value's size depends on its type: a terminated text, 4 bytes or 8 bytes. Other types use
    // up no bytes here.
    if (tag.value_type == 1) {
      if (!take_string(bytes_, &offset, 256, &tag.text_value)) break;
    } else if (tag.value_type == 3) {
      tag.long_value = bytes_.le32(offset);
      offset += 4;
    } else if (tag.value_type == 4) {
      tag.real_value = bytes_.real(offset);
      offset += 8;
    }
    // Only completely read tags are added, so an element that ends early can leave fewer
    // definitions than set_tag_count says.
    tag_definitions_.push_back(std::move(tag));
  }
}

void DgnReader::read_tag(bool two_d) {
  ElementValues& v = element_;
  v.tag_target = static_cast<uint32_t>(bytes_.le32(44));
  v.insertion = point_from_longs(56, !two_d, false);
  v.tag_set = static_cast<uint32_t>(bytes_.le32(68));
  v.tag_index = bytes_.u16(72);
  v.tag_value_type = bytes_.u16(74);
  const double height = bytes_.le32(108);
  const double length = bytes_.le32(112);
  v.height_value = distance(height);
  // The text size is the stored size times 0.006, while height_value keeps the unscaled distance.
  v.text_height = distance(height) * kTextSize;
  v.length_value = distance(length);
  v.text_width = distance(length) * kTextSize;
  if (two_d) {
    v.twist = angle_from_long(bytes_.le32(116));
  } else {
    double q[4];
    // Maps the stored integers to -1..1: 2147483646 gives 1.0.
    for (int i = 0; i < 4; ++i) q[i] = bytes_.le32(116 + 4 * i) / 1073741823.0 / 2;
    double m[9];
    // The first stored component is passed last, behind the other three.
    quaternion_matrix(q[1], q[2], q[3], q[0], m);
    orientation_from_matrix(m, false);
  }
  v.font = bytes_.u8(144);
  v.justification = bytes_.u8(145);
  const int32_t length_of_value = bytes_.le32(150);
  switch (v.tag_value_type) {
    case 1:
      // The stored length is clamped before use: -1 reads nothing and 300 reads 255 bytes.
      v.tag_text = bytes_.text(154, std::clamp<int32_t>(length_of_value, 0, 255));
      break;
    case 3:
      v.tag_long = bytes_.le32(154);
      break;
    case 4:
      v.tag_real = bytes_.real(154);
      break;
    default:
      break;
  }
}

}  // namespace dwgacc::dgn
