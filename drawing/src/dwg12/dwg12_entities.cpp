// Entity records of DWG R2.x-R12 drawings: one record at the current
// handle's offset is decoded into the reader state, then built into a
// CE_Entity record.
//
// A record: kind byte (bit 7: deleted), presence flags byte, 16-bit length
// (head included), layer index, option word, the optional common fields and
// the kind's fields. Every field is read through a bounded cursor: a record
// whose fields run past its bytes cannot be decoded, and the stream stands
// behind it. Style, block and layer indexes are given as the record holds
// them, also where the tables hold no such entry.
#include <algorithm>
#include <cstring>

#include "base/builders.h"
#include "base/dispatch.h"
#include "baseio.h"
#include "dwg12/dwg12_reader.h"

namespace dwgacc {
namespace {

using namespace r12_record;

constexpr uint32_t kLongestRecord = kLongestLength - 4;
// The record buffer is never smaller than this, so that short records read
// as zeros behind their end.
constexpr size_t kSmallestBuffer = 1024;
constexpr int kMaxJumps = 4;

bool bit(uint16_t option, int n) { return (option >> n) & 1; }

// LINE, POINT, 3DLINE and 3DFACE of R10 and later carry z values unless the
// elevation bit says they have none.
bool has_own_z(uint8_t kind) {
  return kind == RK_LINE || kind == RK_POINT || kind == RK_3DLINE || kind == RK_3DFACE;
}

}  // namespace

bool Dwg12Reader::in_sections(long offset) const {
  auto inside = [offset](int64_t start, int64_t end) { return offset >= start && offset < end; };
  return inside(entities_start_, entities_end_) || inside(extras_start_, extras_end_) ||
         inside(blocks_start_, blocks_end_);
}

bool Dwg12Reader::valid_block(int block) const {
  return block >= 0 && block < slot_.tables[CE_TABLE_BLOCK].count();
}

long Dwg12Reader::tell(FileHandle handle) const {
  if (!is_side_handle(handle)) return PanTellFile(handle);
  return edit_ ? side_offsets_[handle == kNewEntities ? 0 : 1] : -1;
}

bool Dwg12Reader::seek(FileHandle handle, long offset) {
  if (!is_side_handle(handle)) return PanSeekFile(handle, offset, 0) == offset;
  if (!edit_ || offset < 0) return false;
  side_offsets_[handle == kNewEntities ? 0 : 1] = offset;
  return true;
}

int Dwg12Reader::read_from(FileHandle handle, void* bytes, int count) {
  if (!is_side_handle(handle)) return PanReadFile(bytes, count, handle);
  if (!edit_) return -1;
  long& offset = side_offsets_[handle == kNewEntities ? 0 : 1];
  const int read = edit_->read_at(handle == kNewEntities ? SF_ENT_N : SF_BLK_N, offset, bytes, count);
  if (read > 0) offset += read;
  return read;
}

int Dwg12Reader::read_entity(int depth) {
  if (version_ == kR1) return read_r1_entity();
  const FileHandle file = slot_.current_handle;
  const long offset = tell(file);
  if (offset < 0) return 0;
  if ((file == slot_.handle_a || file == slot_.handle_b) && !in_sections(offset)) return 0;
  // The side files of new entities hold records behind their signature.
  if (is_side_handle(file) && offset < 8) return 0;
  uint8_t head_bytes[4];
  // A record replaced in the edit cycle is read in its new version; the
  // stream goes on behind the old one.
  std::string swapped;
  long swapped_end = 0;
  if (swapped_record(file, offset, &swapped, &swapped_end)) {
    std::memcpy(head_bytes, swapped.data(), 4);
    if (!seek(file, swapped_end)) return 0;
  } else if (read_from(file, head_bytes, 4) != 4) {
    return 0;
  }
  const uint32_t head = head_bytes[0] | (head_bytes[1] << 8) | (head_bytes[2] << 16) |
                        (static_cast<uint32_t>(head_bytes[3]) << 24);
  const uint8_t kind = head_bytes[0] & 0x7F;
  const bool deleted_here = (head_bytes[0] & 0x80) != 0;
  const bool deleted = deleted_here || deleted_in_cycle(file, offset);
  const uint32_t rest = ((head >> 16) & 0xFFFF) - 4u;

  const double previous_thickness = state_.thickness;
  state_ = R12State();
  state_swapped_ = false;
  state_.kind = kind;
  state_.deleted = deleted ? 1 : 0;
  if (rest > kLongestRecord) {
    // No record is this long: what stands here is no entity, and the
    // section's entities stop before its end.
    if (!deleted && file == slot_.handle_a && offset >= entities_start_ && offset < entities_end_ && !damaged_at_)
      damaged_at_ = static_cast<int32_t>(offset);
    return deleted ? 1 : 0;
  }

  // The whole record is read, however long it is.
  const size_t count = swapped.empty() ? rest : std::min<size_t>(rest, swapped.size() - 4);
  entity_record_.assign(std::max(count, kSmallestBuffer), 0);
  if (!swapped.empty())
    std::memcpy(entity_record_.data(), swapped.data() + 4, count);
  else if (read_from(file, entity_record_.data(), static_cast<int>(count)) != static_cast<int>(count))
    return 0;
  const long entity_end = swapped.empty() ? offset + 4 + static_cast<long>(rest) : swapped_end;
  state_swapped_ = !swapped.empty();

  if (kind == RK_JUMP && !deleted_here) {
    // A jump: the entity at the target stands in its place (deleted with
    // the jump in the edit cycle), and the stream goes on behind the jump.
    ByteCursor in(entity_record_.data(), count);
    const int32_t word = in.i32();
    if (!in.ok() || depth >= kMaxJumps) return -1;
    const long target = jump_target(word);
    const long behind = tell(file);
    int result = seek(file, target) ? read_entity(depth + 1) : -1;
    // A jump whose target cannot be read is passed over like a record that
    // cannot be decoded.
    if (result == 0) result = -1;
    if (!seek(file, behind)) result = 0;
    if (result > 0 && deleted) state_.deleted = 1;
    return result;
  }

  ByteCursor layer_at(entity_record_.data(), count);
  const uint16_t layer = layer_at.u16();
  state_.layer = deleted || kind == RK_JUMP ? 0 : layer;
  uint16_t option = layer_at.u16();
  ByteCursor in(entity_record_.data(), count, 4);
  if (kind == RK_VERTEX || kind == RK_SEQEND || kind == RK_JUMP)
    state_.thickness = previous_thickness;

  bool ok = layer_at.ok() && decode_common(in, kind, head, offset);
  if (ok) {
    if (version_ < kR10) {
      // Option bits that releases before R10 do not define.
      switch (kind) {
        case RK_LINE: case RK_POINT: case RK_CIRCLE: case RK_ARC: case RK_TRACE: case RK_SOLID:
        case RK_BLOCK: option &= ~1u; break;
        case RK_TEXT: option &= ~0x80u; break;
        case RK_INSERT: case RK_ATTDEF: case RK_ATTRIB: option &= ~0x100u; break;
        case RK_POLYLINE: option &= 0xFE07u; break;
        case RK_VERTEX: option &= 0xC01Fu; break;
        case RK_DIMENSION: option &= ~0x4E00u; break;
        default: break;
      }
    }
    if (kind < 33 && (kind != RK_3DFACE || version_ >= kR10)) option_words_[kind] = option;
    if (kind == RK_POLYLINE || kind == RK_INSERT) state_.follows = (head & kFollows) ? 1 : 0;
    ok = decode_kind(in, kind, option, head) && in.ok();
  }
  // The stream goes on behind the record whatever became of it; a record of
  // the entity section that does not decode is damage there.
  if (!ok && !deleted && file == slot_.handle_a && offset >= entities_start_ && offset < entities_end_ && !damaged_at_)
    damaged_at_ = static_cast<int32_t>(offset);
  if (!ok || !swapped.empty()) {
    if (!seek(file, entity_end)) return 0;
  }
  return ok ? 1 : -1;
}

bool Dwg12Reader::decode_common(ByteCursor& in, uint8_t kind, uint32_t head, long entity_offset) {
  extended_flags_ = 0;
  if (version_ >= kR11 && (head & kExtendedFlags)) extended_flags_ = in.u8();
  if (extended_flags_ & 2) {
    state_.xdata_position = static_cast<int32_t>(entity_offset + 4 + in.position());
    ByteCursor xdata(entity_record_.data(), in.size(), in.position());
    const uint16_t n = in.u16();
    state_.xdata_size = n;
    if (kind == RK_VIEWPORT) {
      if (!in.ok() || n > in.left()) return false;
      if (!decode_viewport_xdata(ByteCursor(entity_record_.data(), in.position() + n, xdata.position())))
        return false;
    }
    if (!in.skip(n)) return false;
  }
  if (head & kColour) {
    const uint8_t colour = in.u8();
    state_.color = colour == 0 ? -2 : colour;
  }
  if (head & kLinetype) {
    const uint8_t linetype = version_ >= kR11 ? static_cast<uint8_t>(in.u16() & 0xFF) : in.u8();
    state_.linetype = linetype >= 254 ? -2 : linetype;
  }
  if ((head & kElevation) && !(version_ >= kR10 && has_own_z(kind))) state_.elevation = in.f64();
  if (head & kThickness) state_.thickness = in.f64();
  if (version_ >= kR10 && (head & kHandle)) {
    const uint8_t length = in.u8();
    const size_t kept = std::min<size_t>(length, sizeof state_.handle_bytes);
    for (size_t i = 0; i < kept; ++i) state_.handle_bytes[i] = in.u8();
    in.skip(length - kept);
    state_.handle_length = length;
  }
  if (extended_flags_ & 4) {
    paper_space_value_ = in.i16();
    state_.paper_space = 1;
  }
  return in.ok();
}

// The view of a VIEWPORT from the groups of its extended data; the cursor
// stands at the data's length word.
bool Dwg12Reader::decode_viewport_xdata(ByteCursor x) {
  const size_t start = x.position();
  x.skip(6);
  const uint8_t k = x.u8();
  if (!x.ok()) return false;
  const size_t g = start + 10 + k;
  auto value = [&](size_t offset) { return ByteCursor(entity_record_.data(), x.size(), g + offset); };
  // Three values of 8 bytes, each behind its own group code.
  bool complete = true;
  auto coordinates = [&](size_t offset) {
    CE_Point p;
    p.x = value(offset).f64();
    p.y = value(offset + 9).f64();
    ByteCursor z = value(offset + 18);
    p.z = z.f64();
    complete = complete && z.ok();
    return p;
  };
  const CE_Point target = coordinates(3);
  const CE_Point direction = coordinates(28);
  const double twist = value(53).f64();
  const double height = value(62).f64();
  const double centre_x = value(71).f64();
  const double centre_y = value(80).f64();
  ByteCursor fixed_end = value(205);
  if (!complete || !fixed_end.skip(2)) return false;

  // Frozen layers: groups of code 3 with a layer index each.
  std::fill(layer_visible_.begin(), layer_visible_.end(), 1);
  ByteCursor frozen = value(207);
  while (frozen.left() > 0) {
    const uint8_t code = frozen.u8();
    if (code != 3) break;
    int index = frozen.i16();
    if (!frozen.ok()) return false;
    if (index < 0) index = 0;
    // A layer the LAYER table does not hold has no visibility to set.
    if (static_cast<size_t>(index) < layer_visible_.size()) layer_visible_[index] = 0;
  }

  hmatrix matrix;
  create_vmatrix(&matrix, direction.x, direction.y, direction.z, twist);
  double tx = target.x, ty = target.y, tz = target.z;
  mult_hmatrix_p(&matrix, &tx, &ty, &tz);
  const double aspect = 1.0;
  state_.view_direction = direction;
  state_.view_twist = twist;
  state_.view_window[0] = tx + centre_x - aspect * 0.5 * height;
  state_.view_window[1] = centre_y + ty - 0.5 * height;
  state_.view_window[2] = tz;
  state_.view_window[3] = tx + centre_x + aspect * 0.5 * height;
  state_.view_window[4] = centre_y + ty + 0.5 * height;
  state_.view_window[5] = tz;
  return true;
}

// The optional fields that TEXT, ATTDEF and ATTRIB share, by the option
// bits of TEXT (the attribute kinds have them one bit higher).
bool Dwg12Reader::decode_text_options(ByteCursor& in, uint16_t option) {
  const double elevation = state_.elevation;
  if (bit(option, 0)) state_.rotation = in.f64();
  if (bit(option, 1)) state_.width_factor = in.f64();
  if (bit(option, 2)) state_.oblique_angle = in.f64();
  if (bit(option, 3)) {
    state_.style = in.u8();
    if (state_.style > 35) state_.style = 0;
  }
  if (bit(option, 4)) state_.generation = in.u8();
  if (bit(option, 5)) state_.horizontal = in.u8();
  if (bit(option, 6)) state_.p[1] = in.point2(elevation);
  if (bit(option, 7)) state_.extrusion = in.point3();
  if (bit(option, 8)) state_.vertical = in.u8();
  return true;
}

bool Dwg12Reader::decode_text(ByteCursor& in, uint16_t option, int attribute) {
  state_.p[0] = in.point2(state_.elevation);
  state_.height = in.f64();
  in.text16(state_.text, sizeof state_.text);
  to_utf8(state_.text);
  if (attribute == 0) return decode_text_options(in, option);
  if (attribute == RK_ATTDEF) in.text16(state_.prompt, sizeof state_.prompt);
  in.text16(state_.tag, sizeof state_.tag);
  to_utf8(state_.prompt);
  to_utf8(state_.tag);
  state_.attribute_flags = in.u8();
  if (bit(option, 0)) state_.field_length = in.u8();
  return decode_text_options(in, static_cast<uint16_t>(option >> 1));
}

bool Dwg12Reader::decode_dimension(ByteCursor& in, uint16_t option) {
  const double elevation = state_.elevation;
  const bool r10 = version_ >= kR10;
  state_.block_index = in.u16();
  state_.p[0] = in.point2(elevation);
  if (r10) state_.p[0].z = in.f64();
  state_.p[1] = in.point2(elevation);
  if (bit(option, 0)) state_.p[2] = in.point2(elevation);
  if (bit(option, 1)) state_.dim_type = in.u8();
  if (bit(option, 2)) in.text16(state_.dim_text, sizeof state_.dim_text);
  to_utf8(state_.dim_text);
  // The further definition points are 3D from R10 on; before, they are
  // plane points at the elevation like the others.
  for (int n = 3; n <= 5; ++n) {
    if (!bit(option, n)) continue;
    state_.p[n] = in.point2(elevation);
    if (r10) state_.p[n].z = in.f64();
  }
  if (bit(option, 6)) state_.p[6] = in.point2(elevation);
  if (bit(option, 7)) state_.leader_length = in.f64();
  if (bit(option, 8)) state_.dim_angle = in.f64();
  for (int n = 9; n <= 11; ++n)
    if (bit(option, n)) in.f64();
  if (bit(option, 14)) state_.extrusion = in.point3();
  return true;
}

bool Dwg12Reader::decode_polyline(ByteCursor& in, uint16_t option) {
  state_.vertex_flags = 0;
  if (bit(option, 0)) state_.polyline_flags = in.u8();
  if (bit(option, 1)) state_.start_width = in.f64();
  if (bit(option, 2)) state_.end_width = in.f64();
  if (bit(option, 3)) state_.extrusion = in.point3();
  if (bit(option, 4)) state_.m_count = in.i16();
  if (bit(option, 5)) state_.n_count = in.i16();
  if (bit(option, 6)) state_.m_density = in.i16();
  if (bit(option, 7)) state_.n_density = in.i16();
  if (bit(option, 8) && (state_.m_count != 0 || state_.n_count != 0)) state_.curve_type = in.u8();
  return true;
}

bool Dwg12Reader::decode_vertex(ByteCursor& in, uint16_t option) {
  if (bit(option, 14)) {
    // A face record of a polyface mesh: up to four vertex indexes.
    state_.p[0] = {0, 0, 0};
    if (bit(option, 3)) state_.vertex_flags = in.u8();
    for (int n = 0; n < 4; ++n) {
      if (!bit(option, 5 + n)) continue;
      const int16_t index = in.i16();
      if (index == 0) break;
      state_.face[n] = index;
    }
    return true;
  }
  state_.p[0] = in.point2(state_.elevation);
  if (bit(option, 0)) state_.start_width = in.f64();
  if (bit(option, 1)) state_.end_width = in.f64();
  if (bit(option, 2)) state_.bulge = in.f64();
  if (bit(option, 3)) state_.vertex_flags = in.u8();
  if (bit(option, 4)) state_.tangent = in.f64();
  return true;
}

bool Dwg12Reader::decode_kind(ByteCursor& in, uint8_t kind, uint16_t option, uint32_t head) {
  const double elevation = state_.elevation;
  const bool r10 = version_ >= kR10;
  // LINE, POINT, 3DLINE and 3DFACE of R10 and later: z values unless the
  // elevation bit is set.
  const bool own_z = r10 && !(head & kElevation);
  switch (kind) {
    case RK_LINE:
    case RK_3DLINE:
      for (int n = 0; n < 2; ++n) {
        state_.p[n] = in.point2(elevation);
        if (own_z || (!r10 && kind == RK_3DLINE && bit(option, n))) state_.p[n].z = in.f64();
      }
      if (kind == RK_LINE && bit(option, 0)) state_.extrusion = in.point3();
      return true;
    case RK_POINT:
      state_.p[0] = in.point2(elevation);
      if (own_z) state_.p[0].z = in.f64();
      if (bit(option, 0)) state_.extrusion = in.point3();
      return true;
    case RK_CIRCLE:
    case RK_ARC:
      state_.p[0] = in.point2(elevation);
      state_.radius = in.f64();
      if (kind == RK_ARC) {
        state_.start_angle = in.f64();
        state_.end_angle = in.f64();
      }
      if (bit(option, 0)) state_.extrusion = in.point3();
      return true;
    case RK_TRACE:
    case RK_SOLID:
      for (int n = 0; n < 4; ++n) state_.p[n] = in.point2(elevation);
      if (bit(option, 0)) state_.extrusion = in.point3();
      return true;
    case RK_3DFACE:
      for (int n = 0; n < 4; ++n) {
        state_.p[n] = in.point2(elevation);
        if (r10 ? own_z : bit(option, n)) state_.p[n].z = in.f64();
      }
      if (r10 && bit(option, 0)) state_.invisible_edges = in.u8();
      return true;
    case RK_SHAPE:
      state_.p[0] = in.point2(elevation);
      state_.height = in.f64();
      state_.shape_number = in.u8();
      if (option & 1) state_.rotation = in.f64();
      state_.style = in.u8();
      return true;
    case RK_TEXT: return decode_text(in, option, 0);
    case RK_BLOCK:
      state_.p[0] = in.point2(elevation);
      if (bit(option, 0)) state_.p[0].z = in.f64();
      if (bit(option, 1)) in.text16(state_.xref_path, sizeof state_.xref_path);
      if (bit(option, 2)) in.text16(state_.block_name, 32);
      to_utf8(state_.xref_path);
      to_utf8(state_.block_name);
      return true;
    case RK_ENDBLK:
      current_block_flags_ = 0;
      return true;
    case RK_INSERT: {
      state_.block_index = in.u16();
      // The flags of a block the BLOCK table does not hold are none.
      current_block_flags_ = valid_block(state_.block_index) &&
                                     static_cast<size_t>(state_.block_index) < block_flags_.size()
                                 ? block_flags_[state_.block_index]
                                 : 0;
      state_.p[0] = in.point2(elevation);
      if (bit(option, 0)) state_.scale.x = in.f64();
      if (bit(option, 1)) state_.scale.y = in.f64();
      if (bit(option, 2)) state_.rotation = in.f64();
      if (bit(option, 3)) state_.scale.z = in.f64();
      if (bit(option, 4)) state_.columns = in.i16();
      if (bit(option, 5)) state_.rows = in.i16();
      if (bit(option, 6)) state_.column_spacing = in.f64();
      if (bit(option, 7)) state_.row_spacing = in.f64();
      if (bit(option, 8)) state_.extrusion = in.point3();
      return true;
    }
    case RK_ATTDEF:
    case RK_ATTRIB: return decode_text(in, option, kind);
    case RK_POLYLINE: return decode_polyline(in, option);
    case RK_VERTEX: return decode_vertex(in, option);
    case RK_DIMENSION: return decode_dimension(in, option);
    case RK_VIEWPORT:
      state_.p[0] = in.point3();
      state_.vp_width = in.f64();
      state_.vp_height = in.f64();
      state_.vp_id = in.u8();
      state_.layer_visible = layer_visible_.data();
      return true;
    case RK_SEQEND:
    case RK_JUMP:
      return true;
    default:
      // Kinds without fields of their own here (5, 6, 10 and 25 to 32);
      // kind 0 and kinds above 32 do not exist.
      return kind != 0 && kind <= 32;
  }
}

// The kind-dependent parts the builders take from the slot, then the record.
void Dwg12Reader::finish_record(CE_Entity* entity) {
  const bool known = ce_fill_common(slot_, *entity, state_) != 0;
  // A new version from the edit cycle: its extended data is not where the
  // record says until the save. An entity made in the cycle is read from
  // its side file.
  if (state_swapped_) entity->flags |= CE_FLAG_REWRITTEN;
  if (is_side_handle(slot_.current_handle)) entity->flags |= CE_FLAG_ADDED;
  if (slot_.scanning() || !known) return;
  switch (state_.kind) {
    case RK_SHAPE: {
      const int style = state_.style;
      if (style >= 0 && style < static_cast<int>(slot_.shapes.size())) {
        for (const ShapeEntry& shape : slot_.shapes[style].shapes) {
          if (shape.number != state_.shape_number) continue;
          ce_copy_text(state_.shape_name, shape.name);
          break;
        }
      }
      break;
    }
    case RK_BLOCK: {
      // The BLOCK table entry whose definition starts here, else the block
      // the last block find or positioned read fell into.
      int index = slot_.current_block_index;
      for (int i = 0; i < slot_.tables[CE_TABLE_BLOCK].count(); ++i) {
        if (static_cast<int64_t>(blocks_start_) + block_definition_offsets_[i] == entity->position) {
          index = i;
          slot_.current_block_index = i;
          break;
        }
      }
      state_.block_table_index = index;
      if (valid_block(index))
        ce_copy_text(state_.xref_path, slot_.tables[CE_TABLE_BLOCK].entries[index].u.block.xref_path);
      break;
    }
    case RK_VIEWPORT:
      state_.vp_status = 1;
      for (const Dwg12ViewportEntry& viewport : viewports_) {
        if (viewport.position != entity->position) continue;
        state_.vp_status = viewport.status;
        break;
      }
      break;
    default: break;
  }
  // Building an ATTRIB reads its owner through this reader: the state is not
  // used after this call.
  ce_fill_geometry(slot_, *entity, state_);
}

int Dwg12Reader::next_entity(CE_Entity* entity) { return read_record(entity, true); }

int Dwg12Reader::read_record(CE_Entity* entity, bool pass_over) {
  for (;;) {
    std::memset(entity, 0, sizeof *entity);
    entity->drawing = slot_.number;
    int32_t position = 0;
    if (!entity_position(&position)) return 0;
    entity->position = position;
    const int read = read_entity(0);
    if (read == 0) return 0;
    // A record whose fields cannot be decoded is passed over on a walk; the
    // stream stands behind it.
    if (read < 0) {
      if (pass_over) continue;
      return 0;
    }
    break;
  }
  finish_record(entity);
  return 1;
}

int Dwg12Reader::entity_by_position(int32_t position, CE_Entity* entity, int edit_map,
                                    int in_block) {
  if (edit_map) {
    // An entity made in the edit cycle: none without editing.
    if (!edit_) return 0;
    slot_.current_position = position;
    slot_.current_handle = in_block ? kNewBlockEntities : kNewEntities;
    if (!seek(slot_.current_handle, position)) return 0;
    return read_record(entity, false);
  }
  slot_.current_position = position;
  const bool in_blocks = !(position >= entities_start_ && position < entities_end_) &&
                         position >= blocks_start_ && position < blocks_end_;
  slot_.current_handle = in_blocks ? slot_.handle_b : slot_.handle_a;
  if (position < 0 || PanSeekFile(slot_.current_handle, position, 0) != position) return 0;
  return read_record(entity, false);
}

}  // namespace dwgacc
