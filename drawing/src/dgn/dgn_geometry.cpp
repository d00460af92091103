// DGN reader: attribute linkages and the geometric elements.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "baseio.h"
#include "dgn/dgn_reader.h"

namespace dwgacc::dgn {
namespace {

// Turns the bytes of one element, held in bytes_, into the values of element_: linkages, lines,
// vertices, texts, curves, cones, B-splines and multi-lines. Where a reader takes two_d, it picks
// between the flat layout and the longer spatial one, with a third coordinate and, for oriented
// elements, a quaternion instead of an angle. Text nodes and B-splines span several elements:
// their readers take the header's fields, set assembly_ and call read_component, which overwrites
// bytes_ but leaves element_ alone. The component readers then fill the work block or the pole,
// weight and knot arrays. assembly_ must return to kNone afterwards.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kTextSize = 0.006;  // text size units per unit of resolution
constexpr double kFraction = 2147483647.0;

// Database linkage kinds of the user identifiers that have one.
int database_kind(uint16_t user) {
  switch (user) {
    case 0x5E62: return 8;
    case 0x3948: return 2;
    case 0x1971: return 3;
    case 0x71FB: return 4;
    case 0x6091: return 5;
    case 0x0F81: return 5;
    case 0x3A77: return 6;
    case 0x4F58: return 7;
    default: return 0;
  }
}

}  // namespace

// attribute_position counts from the start of the file and bytes_ from the start of the element,
// hence the subtraction. read_element sets both before it calls this.
void DgnReader::decode_linkages() {
  ElementValues& v = element_;
  if (v.attribute_size <= 0) return;
  int offset = v.attribute_position - v.position;
  int words = v.attribute_size / 2;
  auto add_database = [&](int kind, int32_t number, int32_t key) {
    v.linkage_flags |= 0x10;
    // An entry whose number and key are both zero counts as free. Once the array is full, a
    // further linkage sets the flag but is dropped.
    for (DatabaseLinkage& entry : v.database) {
      if (entry.number == 0 && entry.key == 0) {
        entry = {static_cast<uint16_t>(kind), number, key};
        return;
      }
    }
  };
  auto word = [&](int i) { return bytes_.u16(offset + 2 * i); };
  auto long_at = [&](int i) { return bytes_.le32(offset + 2 * i); };

  while (words >= 3) {
    const uint16_t head = word(0);
    const uint16_t user = word(1);
    int length;
    if (head & 0x8000) {
      length = 4;
      add_database(1, user, long_at(2));
    } else {
      // The low byte counts the words behind the head: 0x1003 gives 4 words, or 8 bytes. Adding 1
      // also keeps the length above zero, so the loop moves on even when that byte is 0.
      length = 1 + (head & 0xFF);
      switch (user) {
        case 0x79F9:
          v.linkage_flags |= 1;
          // The id fills words 2 and 3, the modifier flags words 4 and 5, and the scale words 6 to
          // 9; that is why a scale needs a length of 10.
          v.style_id = long_at(2);
          // The modifier flags say whether a scale follows.
          if ((long_at(4) & 1) && length >= 10) v.style_scale = bytes_.real(offset + 12);
          break;
        case 0x7D2F:
          v.linkage_flags |= 2;
          v.element_id = static_cast<uint32_t>(long_at(2));
          break;
        case 0x0041:
          v.linkage_flags |= 4;
          v.linkage41 = static_cast<uint8_t>(word(4) & 0xFF);
          break;
        case 0x80D4:
          v.linkage_flags |= 8;
          break;
        case 0x7D28:
          break;
        default:
          if (const int kind = database_kind(user)) {
            add_database(kind, word(3), long_at(4));
          } else {
            // An identifier that is not listed is itself kept as the number, and four words
            // replace the length given by the head.
            add_database(1, user, long_at(2));
            length = 4;
          }
          break;
      }
    }
    offset += 2 * length;
    words -= length;
  }
}

void DgnReader::read_line(bool two_d) {
  ElementValues& v = element_;
  v.vertices[0] = point_from_longs(36, !two_d, true);
  v.vertices[1] = point_from_longs(two_d ? 44 : 48, !two_d, true);
  v.vertex_count = 2;
}

void DgnReader::read_vertices(bool two_d) {
  ElementValues& v = element_;
  const int step = two_d ? 8 : 12;
  // A count larger than the element can hold is cut: a flat element of 62 bytes has room for (62 -
  // 38) / 8 = 3 vertices.
  const int room = std::max(0, (bytes_.size() - 38) / step);
  v.vertex_count = std::min({static_cast<int>(bytes_.u16(36)), kMaxVertices, room});
  for (int i = 0; i < v.vertex_count; ++i)
    v.vertices[static_cast<size_t>(i)] = point_from_longs(38 + step * i, !two_d, true);
}

// The node's own fields must be taken before the first read_component, which puts the next element
// into bytes_. Without a work block the lines stay unread and the file is left in front of them.
void DgnReader::read_text_node(bool two_d) {
  ElementValues& v = element_;
  v.line_count = bytes_.u16(38);
  v.component_count = v.line_count;
  v.max_line_length = bytes_.u8(43);
  read_text_placement(two_d, 44, 50, 58);

  // The lines follow as text components; their characters go to the work block.
  std::vector<char>& block = slot_.work_block;
  if (block.empty()) return;
  // Each line needs its characters and CR LF, and the whole a closing zero: 3 lines of 10
  // characters clear 3 x 12 + 1 = 37 bytes. read_text appends without writing a terminator.
  const size_t clear = std::min(
      block.size(), static_cast<size_t>(v.max_line_length + 2) * v.line_count + 1);
  std::memset(block.data(), 0, clear);
  text_length_ = 0;
  assembly_ = Assembly::kTextNode;
  for (int i = 0; i < v.line_count; ++i)
    if (!read_component()) break;
  assembly_ = Assembly::kNone;
}

void DgnReader::read_complex_header() {
  ElementValues& v = element_;
  v.component_count = bytes_.u16(38);
  // The word at 36 counts the words behind byte 38: 100 words put the end 238 bytes after the
  // header's start. overruns computes the same end.
  v.end_position = v.position + 2 * bytes_.u16(36) + 38;
  if (v.type == 18 || v.type == 19) {
    v.surface_type = bytes_.u8(40);
    v.boundary_count = bytes_.u8(41) + 1;
  }
}

void DgnReader::read_ellipse(bool two_d) {
  ElementValues& v = element_;
  v.primary_radius = distance(bytes_.real(36));
  v.secondary_radius = distance(bytes_.real(44));
  if (two_d) {
    v.twist = angle_from_long(bytes_.long32(52));
    v.centre = point_from_reals(56, false);
  } else {
    orientation_from_quaternion(52);
    v.centre = point_from_reals(68, true);
  }
  v.start_angle = 0;
  v.end_angle = kTwoPi;
}

void DgnReader::read_arc(bool two_d) {
  ElementValues& v = element_;
  const double start = angle_from_long(bytes_.long32(36));
  // The sweep is stored as sign and magnitude.
  const int32_t sweep_long = bytes_.long32(40);
  const double sign = sweep_long < 0 ? -1.0 : 1.0;
  const int32_t magnitude = sweep_long & 0x7FFFFFFF;
  // A magnitude of zero means the full circle, not an empty arc.
  const double sweep = magnitude ? angle_from_long(magnitude) * sign : kTwoPi;
  v.primary_radius = distance(bytes_.real(44));
  v.secondary_radius = distance(bytes_.real(52));
  if (two_d) {
    v.twist = angle_from_long(bytes_.long32(60));
    v.centre = point_from_reals(64, false);
  } else {
    orientation_from_quaternion(60);
    v.centre = point_from_reals(76, true);
  }
  // Arcs run counter-clockwise from start to end.
  if (sign < 0) {
    // A start of 90 degrees with a sweep of -30 is kept as 60 to 90, so the order of the two
    // angles no longer depends on the direction.
    v.start_angle = start + sweep;
    v.end_angle = start;
  } else {
    v.start_angle = start;
    v.end_angle = start + sweep;
  }
}

void DgnReader::read_text(bool two_d) {
  // The count follows the origin: from 46, an angle and two longs lead to 58, a quaternion and
  // three longs to 74. The characters begin two bytes after the count.
  const int count_at = two_d ? 58 : 74;
  const std::string text = bytes_.text(count_at + 2, std::min<int>(bytes_.u8(count_at), 255));
  if (assembly_ == Assembly::kTextNode) {
    // A line of a text node: appended to the node's text.
    std::vector<char>& block = slot_.work_block;
    const std::string line = text + "\r\n";
    for (char c : line) {
      if (text_length_ + 1 >= static_cast<int>(block.size())) break;
      block[static_cast<size_t>(text_length_++)] = c;
    }
    // Leaving before the placement is read keeps the insertion, size and font of the node.
    return;
  }
  element_.text = text;
  read_text_placement(two_d, 36, 38, 46);
}

// Font and justification bytes, the length and height multipliers, and the
// rotation (or quaternion) followed by the origin, at the offsets of a text
// or text-node element.
void DgnReader::read_text_placement(bool two_d, int font_at, int sizes_at, int placement_at) {
  ElementValues& v = element_;
  v.font = bytes_.u8(font_at);
  v.justification = bytes_.u8(font_at + 1);
  const double length = bytes_.long32(sizes_at);
  const double height = bytes_.long32(sizes_at + 4);
  if (two_d) {
    v.twist = angle_from_long(bytes_.long32(placement_at));
    v.insertion = point_from_longs(placement_at + 4, false, true);
  } else {
    orientation_from_quaternion(placement_at);
    v.insertion = point_from_longs(placement_at + 16, true, true);
  }
  v.text_height = distance(height) * kTextSize;
  v.text_width = distance(length) * kTextSize;
  v.height_value = distance(height);
  v.length_value = distance(length);
}

void DgnReader::read_cone() {
  ElementValues& v = element_;
  const uint16_t word = bytes_.u16(36);
  v.cone_type = word & 7;
  v.cone_flag = (word >> 15) & 1;
  orientation_from_quaternion(38);
  v.cone_centre[0] = point_from_reals(54, true);
  v.cone_radius[0] = distance(bytes_.real(78));
  v.cone_centre[1] = point_from_reals(86, true);
  v.cone_radius[1] = distance(bytes_.real(110));
}

// --- B-splines ------------------------------------------------------------------

// Sizes the B-spline arrays for the counts of the header just read. Counts
// that the file cannot hold are refused: the assembly is then abandoned.
bool DgnReader::size_bspline_arrays() {
  ElementValues& v = element_;
  // Widened before multiplying, as two 16-bit counts can exceed 32 bits. A file of 8000 bytes
  // allows at most 1001 poles, so a wrong header cannot claim gigabytes.
  const int64_t poles = static_cast<int64_t>(v.poles_u) * v.poles_v;
  // Each pole takes at least 8 bytes of the file.
  if (poles > file_size_ / 8 + 1) return false;
  poles_.assign(static_cast<size_t>(poles), CE_Point{});
  weights_.assign(v.rational ? static_cast<size_t>(poles) : 0, 0.0);
  knots_u_.assign(static_cast<size_t>(v.knots_u), 0.0);
  knots_v_.assign(static_cast<size_t>(v.knots_v), 0.0);
  bspline_row_ = 0;
  v.bspline_complete = true;
  return true;
}

void DgnReader::read_bspline_curve() {
  ElementValues& v = element_;
  const uint8_t flags = bytes_.u8(40);
  // The low four bits hold the order less 2: flags 0x82 mean order 4, closed and not rational.
  v.order_u = (flags & 0x0F) + 2;
  v.closed_u = (flags & 0x80) != 0;
  v.rational = (flags & 0x40) != 0;
  v.poles_u = bytes_.u16(42);
  v.knots_u = bytes_.u16(44);
  v.poles_v = 1;
  if (!size_bspline_arrays()) return;
  // Set before the first component is read, or read_element would reset element_ and lose the
  // counts just taken. The calls follow the file's order: knots, poles, weights; dispatch picks
  // the reader by element type.
  assembly_ = Assembly::kBsplineCurve;
  if (v.knots_u != 0) read_component();
  read_component();
  if (v.rational) read_component();
  assembly_ = Assembly::kNone;
}

void DgnReader::read_bspline_surface() {
  ElementValues& v = element_;
  const uint8_t u_flags = bytes_.u8(40);
  v.order_u = (u_flags & 0x0F) + 2;
  v.closed_u = (u_flags & 0x80) != 0;
  v.rational = (u_flags & 0x40) != 0;
  v.poles_u = bytes_.u16(42);
  v.knots_u = bytes_.u16(44);
  const uint8_t v_flags = bytes_.u8(48);
  v.order_v = (v_flags & 0x0F) + 2;
  v.closed_v = (v_flags & 0x80) != 0;
  v.poles_v = bytes_.u16(50);
  v.knots_v = bytes_.u16(52);
  const int boundaries = bytes_.u16(56);
  if (!size_bspline_arrays()) return;
  assembly_ = Assembly::kBsplineSurface;
  if (v.knots_u != 0 || v.knots_v != 0) read_component();
  if (boundaries != 0) {
    // Boundaries are passed over; the first element of another type stays.
    for (;;) {
      const int32_t at = tell();
      uint8_t head[2] = {};
      const bool boundary = read(head, 2) == 2 && (head[1] & 0x7F) == 25;
      seek(at);
      if (!boundary || !read_component()) break;
    }
  }
  for (int row = 0; row < v.poles_v; ++row) {
    // Each row of poles is an element of its own, followed by its weights if rational;
    // bspline_row_ tells both readers which row they fill.
    bspline_row_ = row;
    if (!read_component()) break;
    if (v.rational && !read_component()) break;
  }
  assembly_ = Assembly::kNone;
}

void DgnReader::read_bspline_poles(bool two_d) {
  const ElementValues& v = element_;
  const int step = two_d ? 8 : 12;
  const int room = std::max(0, (bytes_.size() - 38) / step);
  const int count = std::min({static_cast<int>(bytes_.u16(36)), room, v.poles_u});
  // Rows lie one behind the other: with 5 poles in u, pole 3 of row 2 goes to index 13.
  const size_t row = static_cast<size_t>(bspline_row_) * static_cast<size_t>(v.poles_u);
  for (int i = 0; i < count && row + static_cast<size_t>(i) < poles_.size(); ++i)
    poles_[row + static_cast<size_t>(i)] = point_from_longs(38 + step * i, !two_d, true);
}

void DgnReader::read_bspline_knots() {
  const int room = std::max(0, (bytes_.size() - 36) / 4);
  const int count = std::min(room, static_cast<int>(knots_u_.size() + knots_v_.size()));
  for (int i = 0; i < count; ++i) {
    // Knots are fractions of the largest positive long, so 2147483647 gives 1.0. The u knots come
    // first and the v knots follow in the same element.
    const double knot = bytes_.long32(36 + 4 * i) / kFraction;
    const size_t k = static_cast<size_t>(i);
    if (k < knots_u_.size())
      knots_u_[k] = knot;
    else
      knots_v_[k - knots_u_.size()] = knot;
  }
}

void DgnReader::read_bspline_weights() {
  const ElementValues& v = element_;
  const int room = std::max(0, (bytes_.size() - 36) / 4);
  const int count = std::min(room, v.poles_u);
  const size_t row = static_cast<size_t>(bspline_row_) * static_cast<size_t>(v.poles_u);
  for (int i = 0; i < count && row + static_cast<size_t>(i) < weights_.size(); ++i)
    weights_[row + static_cast<size_t>(i)] = bytes_.long32(36 + 4 * i) / kFraction;
}

// --- Multi-line -------------------------------------------------------------------

void DgnReader::read_multiline() {
  ElementValues& v = element_;
  // The long at 28 counts the words behind itself: 60 words end the parts at 28 + 120 + 4 = 152.
  // read_element finds the attribute linkages from the same place, so the style-block loop must
  // stop there. The 64-bit sum cannot wrap on a huge count.
  const int parts_end = std::min<int64_t>(
      bytes_.size(), 28 + 2 * static_cast<int64_t>(static_cast<uint32_t>(bytes_.long32(28))) + 4);
  v.colour = bytes_.u8(35);
  v.style = bytes_.u8(34) & 7;
  v.weight = (bytes_.u8(34) >> 3) & 31;
  v.cap_angle[0] = bytes_.real(36) * 180 / M_PI;
  v.cap_angle[1] = bytes_.real(44) * 180 / M_PI;
  const int profiles = bytes_.u8(55);
  v.profile_count = std::min(profiles, kMaxProfiles);
  v.multiline_byte57 = bytes_.u8(57);
  v.multiline_byte59 = bytes_.u8(59);
  v.multiline_byte60 = bytes_.u8(60);
  v.cap_word[0] = static_cast<uint32_t>(bytes_.le32(72));
  v.cap_word[1] = static_cast<uint32_t>(bytes_.le32(76));
  v.normal = {bytes_.le32(92) / kFraction, bytes_.le32(96) / kFraction,
              bytes_.le32(100) / kFraction};
  if (const uint8_t id = bytes_.u8(104)) {
    v.element_id = id;
    v.linkage_flags |= 2;
  }
  int offset = 108;
  // Profiles beyond kMaxProfiles are still stepped over, because the points start behind the last
  // stored one: 4 profiles put them at 108 + 32 = 140.
  for (int i = 0; i < profiles; ++i, offset += 8) {
    if (i >= kMaxProfiles) continue;
    v.profile_offset[i] = distance(bytes_.le32(offset));
    v.profile_word[i] = static_cast<uint32_t>(bytes_.le32(offset + 4));
  }
  const int points = bytes_.u8(56);
  const int room = std::max(0, (parts_end - offset) / 16);
  v.point_count = std::min(points, room);
  multiline_points_.resize(static_cast<size_t>(v.point_count));
  for (int i = 0; i < v.point_count; ++i) {
    multiline_points_[static_cast<size_t>(i)] = point_from_longs(offset, true, false);
    offset += 16;
  }
  v.vertex_count = std::max(0, v.point_count - 1);
  // Style blocks: length in words (header included), kind and a mask.
  while (offset + 4 <= parts_end) {
    const int length = bytes_.u8(offset);
    const int kind = bytes_.u8(offset + 1);
    const uint16_t mask = bytes_.u16(offset + 2);
    // A zero length would leave offset where it is and loop forever.
    if (length == 0 || (kind != 2 && kind != 4)) break;
    int at = offset + 4;
    if (kind == 2) {
      for (int bit = 0; bit < 16; ++bit)
        if (mask & (1u << bit)) {
          // Ids are packed, one for each set bit: mask 0x0005 takes two longs and puts them in
          // slots 0 and 2.
          v.profile_style_id[bit] = bytes_.le32(at);
          at += 4;
        }
    } else {
      // Bits 1 to 3 map to slots 0 to 2, so mask 0x000A fills slots 0 and 2.
      for (int bit = 1; bit <= 3; ++bit)
        if (mask & (1u << bit)) {
          v.cap_style_id[bit - 1] = bytes_.le32(at);
          at += 4;
        }
    }
    offset += 2 * length;
  }
}

}  // namespace dwgacc::dgn
