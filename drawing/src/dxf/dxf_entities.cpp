// Reading one entity of a DXF drawing into the R12 reader state, with the
// entity kinds and fields of DWG R12.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "dxf/dxf_parser.h"

namespace dwgacc {
namespace {

constexpr double kToRadians = 0.0174532925199433;
constexpr int kMaxViewportValues = 16;

struct KindName {
  const char* name;
  uint8_t kind;
};

constexpr KindName kKinds[] = {
    {"LINE", RK_LINE},         {"POINT", RK_POINT},       {"CIRCLE", RK_CIRCLE},
    {"SHAPE", RK_SHAPE},       {"TEXT", RK_TEXT},         {"ARC", RK_ARC},
    {"TRACE", RK_TRACE},       {"SOLID", RK_SOLID},       {"BLOCK", RK_BLOCK},
    {"ENDBLK", RK_ENDBLK},     {"INSERT", RK_INSERT},     {"ATTDEF", RK_ATTDEF},
    {"ATTRIB", RK_ATTRIB},     {"SEQEND", RK_SEQEND},     {"POLYLINE", RK_POLYLINE},
    {"VERTEX", RK_VERTEX},     {"3DLINE", RK_3DLINE},     {"3DFACE", RK_3DFACE},
    {"DIMENSION", RK_DIMENSION}, {"VIEWPORT", RK_VIEWPORT},
    // A table is read as the insert of the anonymous block that draws it.
    {"ACAD_TABLE", RK_INSERT}};

uint8_t kind_of(const char* name) {
  // Names are compared without regard to case; the first letter sorts most out.
  const char first = name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 32) : name[0];
  for (const KindName& k : kKinds)
    if (k.name[0] == first && dxf_iequal(name, k.name)) return k.kind;
  return 0;
}

// Copies at most width characters of a value (UTF-8) into a field, never
// splitting a character.
template <size_t N>
void copy_cut(char (&field)[N], const char* text, size_t width) {
  size_t length = 0, characters = 0;
  while (text[length] && characters < width) {
    size_t next = length + 1;
    while ((static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (next > N - 1) break;
    length = next;
    ++characters;
  }
  std::memcpy(field, text, length);
  field[length] = 0;
}

// The entity fields at their defaults. The long text fields are cleared by
// their first byte only, since every reader of them stops at the terminator.
void reset_state(R12State& s) {
  static_assert(std::is_trivially_copyable_v<R12State>);
  static const R12State kDefaults;
  auto* out = reinterpret_cast<unsigned char*>(&s);
  const auto* in = reinterpret_cast<const unsigned char*>(&kDefaults);
  const size_t text_at = static_cast<size_t>(reinterpret_cast<const unsigned char*>(&kDefaults.text) - in);
  const size_t tag_at = static_cast<size_t>(reinterpret_cast<const unsigned char*>(&kDefaults.tag) - in);
  std::memcpy(out, in, text_at);
  s.text[0] = 0;
  std::memcpy(out + tag_at, in + tag_at, sizeof(R12State) - tag_at);
}

uint8_t low_byte(int16_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The x, y or z of a point group (codes 10-18, 20-28, 30-38 by tens).
double& coordinate(CE_Point& p, int code) {
  const int axis = code / 10 % 10;  // 1 x, 2 y, 3 z
  return axis == 1 ? p.x : axis == 2 ? p.y : p.z;
}

}  // namespace

void DxfParser::reset_entity() {
  reset_state(state_);
  state_.layer_visible = layer_visible_.data();
  z_given_ = false;
  std::fill(std::begin(corner_given_), std::end(corner_given_), false);
  has_true_color_ = false;
}

void DxfParser::apply_common(int code, const char* text, int16_t integer, double real) {
  R12State& s = state_;
  if ((code >= 10 && code <= 13) || (code >= 20 && code <= 23) || (code >= 30 && code <= 33)) {
    coordinate(s.p[code % 10], code) = real;
    corner_given_[code % 10] = true;
    if (code >= 30) z_given_ = true;
    return;
  }
  switch (code) {
    case 5: s.handle = dxf_hex_value(text); break;
    case 6:
      if (std::strcmp(text, "BYBLOCK") == 0) {
        s.linetype = -2;
      } else {
        const int index = find(ltype_names_, tables_[CE_TABLE_LTYPE].count, text);
        if (index >= 0) s.linetype = index;
      }
      break;
    case 7: s.style = find(style_names_, tables_[CE_TABLE_STYLE].count, text); break;
    case 8: s.layer = find(layer_names_, tables_[CE_TABLE_LAYER].count, text); break;
    case 38:
      s.elevation = real;
      if (!z_given_)
        for (int i = 0; i < 4; ++i) s.p[i].z = real;
      break;
    case 39: s.thickness = real; break;
    case 48: s.linetype_scale = real; break;
    case 60: s.deleted = integer == 1 ? 1 : 0; break;  // invisible
    case 62: s.color = integer == 0 ? -2 : integer == 256 ? -1 : integer; break;
    case 67: s.paper_space = integer; break;
    case 420:  // a true colour, kept beside the R12 fields
      has_true_color_ = true;
      true_color_ = static_cast<uint32_t>(std::strtoll(text, nullptr, 10)) & 0xFFFFFF;
      break;
    case 210: s.extrusion.x = real; break;
    case 220: s.extrusion.y = real; break;
    case 230: s.extrusion.z = real; break;
    default: break;
  }
}

void DxfParser::common_group() {
  const DxfGroup& g = groups_.group();
  apply_common(g.code, g.text, g.integer, g.real);
}

// The groups of the entity's own kind; false for the others.
bool DxfParser::kind_group(const DxfGroup& g) {
  R12State& s = state_;
  const int c = g.code;
  switch (s.kind) {
    case RK_CIRCLE:
    case RK_ARC:
      if (c == 40) s.radius = g.real;
      else if (c == 50) s.start_angle = g.real * kToRadians;
      else if (c == 51) s.end_angle = g.real * kToRadians;
      else return false;
      return true;
    case RK_SHAPE:
      if (c == 2) {
        copy_cut(s.shape_name, g.text, 32);
        s.style = 0;
        s.shape_number = 0;
      } else if (c == 40) s.height = g.real;
      else if (c == 41) s.width_factor = g.real;
      else if (c == 50) s.rotation = g.real * kToRadians;
      else if (c == 51) s.oblique_angle = g.real * kToRadians;
      else return false;
      return true;
    case RK_TEXT:
      if (c == 1) copy_cut(s.text, g.text, kDxfTextSize - 1);
      else if (c == 40) s.height = g.real;
      else if (c == 41) s.width_factor = g.real;
      else if (c == 50) s.rotation = g.real * kToRadians;
      else if (c == 51) s.oblique_angle = g.real * kToRadians;
      else if (c == 71) s.generation = low_byte(g.integer);
      else if (c == 72) s.horizontal = low_byte(g.integer);
      else if (c == 73) s.vertical = low_byte(g.integer);
      else return false;
      return true;
    case RK_BLOCK:
      if (c == 1) copy_cut(s.xref_path, g.text, 259);
      else if (c == 2) copy_cut(s.block_name, g.text, 31);
      else if (c == 3) {}  // the second name is not kept
      else if (c == 70) s.block_flags = low_byte(g.integer);
      else return false;
      return true;
    case RK_INSERT:
      if (c == 2) s.block_index = find(block_names_, static_cast<int32_t>(block_names_.size()), g.text);
      else if (c == 41) s.scale.x = g.real;
      else if (c == 42) s.scale.y = g.real;
      else if (c == 43) s.scale.z = g.real;
      else if (c == 44) s.column_spacing = g.real;
      else if (c == 45) s.row_spacing = g.real;
      else if (c == 50) s.rotation = g.real * kToRadians;
      else if (c == 66) s.follows = g.integer;
      else if (c == 70) s.columns = g.integer;
      else if (c == 71) s.rows = g.integer;
      else return false;
      return true;
    case RK_ATTDEF:
    case RK_ATTRIB:
      if (c == 1) copy_cut(s.text, g.text, kDxfTextSize - 1);
      else if (c == 2) copy_cut(s.tag, g.text, kDxfTextSize - 1);
      else if (c == 3 && s.kind == RK_ATTDEF) copy_cut(s.prompt, g.text, kDxfTextSize - 1);
      else if (c == 40) s.height = g.real;
      else if (c == 41) s.width_factor = g.real;
      else if (c == 50) s.rotation = g.real * kToRadians;
      else if (c == 51) s.oblique_angle = g.real * kToRadians;
      else if (c == 70) s.attribute_flags = low_byte(g.integer);
      else if (c == 71) s.generation = low_byte(g.integer);
      else if (c == 72) s.horizontal = low_byte(g.integer);
      else if (c == 73) s.field_length = g.integer;
      else if (c == 74) s.vertical = low_byte(g.integer);
      else return false;
      return true;
    case RK_POLYLINE:
      if (c == 40) s.start_width = g.real;
      else if (c == 41) s.end_width = g.real;
      else if (c == 66) s.follows = low_byte(g.integer);
      else if (c == 70) s.polyline_flags = low_byte(g.integer);
      else if (c == 71) s.m_count = g.integer;
      else if (c == 72) s.n_count = g.integer;
      else if (c == 73) s.m_density = g.integer;
      else if (c == 74) s.n_density = g.integer;
      else if (c == 75) s.curve_type = g.integer;
      else return false;
      return true;
    case RK_VERTEX:
      if (c == 40) s.start_width = g.real;
      else if (c == 41) s.end_width = g.real;
      else if (c == 42) s.bulge = g.real;
      else if (c == 50) s.tangent = g.real * kToRadians;
      else if (c == 70) s.vertex_flags = low_byte(g.integer);
      else if (c >= 71 && c <= 74) s.face[c - 71] = g.integer;
      else return false;
      return true;
    case RK_3DFACE:
      if (c != 70) return false;
      s.invisible_edges = low_byte(g.integer);
      return true;
    case RK_DIMENSION:
      if ((c >= 14 && c <= 16) || (c >= 24 && c <= 26) || (c >= 34 && c <= 36))
        coordinate(s.p[c % 10], c) = g.real;
      else if (c == 1) copy_cut(s.dim_text, g.text, 256);
      else if (c == 2) s.block_index = find(block_names_, static_cast<int32_t>(block_names_.size()), g.text);
      else if (c == 40) s.leader_length = g.real;
      else if (c == 41) s.scale.x = g.real;
      else if (c == 42) s.scale.y = g.real;
      else if (c == 43) s.scale.z = g.real;
      else if (c == 50 || c == 54) s.dim_rotation = g.real * kToRadians;
      else if (c == 70) s.dim_type = low_byte(g.integer);
      else return false;
      return true;
    default:
      return false;
  }
}

// Reads the entity's groups up to the next group 0 and leaves the stream
// at that group.
void DxfParser::read_body() {
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) {
      groups_.seek_back();
      return;
    }
    if (state_.kind == RK_POLYLINE) {
      DxfSequence& q = sequence_;
      switch (g.code) {
        case 6: q.has_linetype = true; q.linetype = g.text; break;
        case 38: q.has_elevation = true; q.elevation = g.real; break;
        case 39: q.has_thickness = true; q.thickness = g.real; break;
        case 62: q.has_color = true; q.color = g.integer; break;
        case 67: q.has_paper_space = true; q.paper_space = g.integer; break;
        case 210:
        case 220:
        case 230:
          q.has_extrusion[g.code / 10 - 21] = true;
          q.extrusion[g.code / 10 - 21] = g.real;
          break;
        default: break;
      }
    }
    // A table's own groups (cells, row heights, its direction as 11/21/31)
    // follow its block reference; the block already draws them.
    if (g.code == 100 && dxf_iequal(g.text, "AcDbTable")) {
      while (groups_.read())
        if (groups_.group().code == 0) {
          groups_.seek_back();
          return;
        }
      return;
    }
    if (!kind_group(g)) common_group();
  }
}

// A TRACE or SOLID given with fewer than four corners repeats its last one.
void DxfParser::complete_corners() {
  R12State& s = state_;
  if (corner_given_[3]) return;
  if (corner_given_[2]) {
    s.p[3] = s.p[2];
  } else {
    s.p[2] = s.p[1];
    s.p[3] = s.p[1];
  }
}

// A SEQEND takes over what its POLYLINE gave, as if it had those groups.
void DxfParser::apply_sequence() {
  DxfSequence& q = sequence_;
  if (!q.open) return;
  if (q.has_linetype) apply_common(6, q.linetype.c_str(), 0, 0);
  if (q.has_color) apply_common(62, "", q.color, 0);
  if (q.has_paper_space) apply_common(67, "", q.paper_space, 0);
  if (q.has_elevation) apply_common(38, "", 0, q.elevation);
  if (q.has_thickness) apply_common(39, "", 0, q.thickness);
  for (int i = 0; i < 3; ++i)
    if (q.has_extrusion[i]) apply_common(210 + 10 * i, "", 0, q.extrusion[i]);
  q.open = false;
}

// A VIEWPORT keeps its view in extended data: frozen layers, the view
// target and direction, and the twist, height and centre of the view. 1
// when the view could be derived. Whatever it gives, the stream ends at the
// group 0 that follows the entity.
int DxfParser::read_viewport() {
  reset_entity();
  R12State& s = state_;
  s.kind = RK_VIEWPORT;
  std::fill(layer_visible_.begin(), layer_visible_.end(), 1);
  double coords[kMaxViewportValues] = {}, reals[kMaxViewportValues] = {};
  int coord_count = 0, real_count = 0;
  bool any = false;
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) {
      groups_.seek_back();
      break;
    }
    any = true;
    switch (g.code) {
      case 40: s.vp_width = g.real; break;
      case 41: s.vp_height = g.real; break;
      case 68: s.vp_status = g.integer; break;
      case 69: s.vp_id = low_byte(g.integer); break;
      case 1003: {
        const int layer = find(layer_names_, tables_[CE_TABLE_LAYER].count, g.text);
        if (layer >= 0 && static_cast<size_t>(layer) < layer_visible_.size())
          layer_visible_[static_cast<size_t>(layer)] = 0;
        break;
      }
      case 1010:
      case 1020:
      case 1030:
        if (coord_count < kMaxViewportValues) coords[coord_count++] = g.real;
        break;
      case 1040:
        if (real_count < kMaxViewportValues) reals[real_count++] = g.real;
        break;
      default: common_group(); break;
    }
  }
  if (!any || coord_count < 6 || real_count < 4) return 0;
  const CE_Point target = {coords[0], coords[1], coords[2]};
  s.view_direction = {coords[3], coords[4], coords[5]};
  s.view_twist = reals[0];
  const double height = reals[1];
  dxf_view_window(s.view_direction, s.view_twist, target, reals[2], reals[3], height, height,
                  true, s.view_window, nullptr);
  return 1;
}

// An entity of a kind the reader does not decode still keeps what every
// entity has: its handle, layer, linetype, colour, paper-space flag,
// thickness, linetype scale and invisibility.
void DxfParser::skip_entity() {
  reset_entity();
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    switch (g.code) {
      case 0: groups_.seek_back(); return;
      case 5:
      case 6:
      case 8:
      case 39:
      case 48:
      case 60:
      case 62:
      case 67:
      case 420: common_group(); break;
      default: break;
    }
  }
}

int DxfParser::read_entity() {
  state_.kind = 0;
  groups_.clear_error();
  if (!groups_.read()) return 0;
  const DxfGroup& g = groups_.group();
  if (g.code == 0) {
    if (dxf_iequal(g.text, "ENDSEC") || dxf_iequal(g.text, "EOF")) return 0;
    const uint8_t kind = kind_of(g.text);
    const int32_t position = g.start;
    entity_position_ = position;
    has_true_color_ = false;
    if (kind == 0) {
      skip_entity();
    } else if (kind == RK_VIEWPORT) {
      read_viewport();
    } else {
      reset_entity();
      state_.kind = kind;
      if (kind == RK_SHAPE) state_.height = 0;
      if (kind == RK_VERTEX) std::fill(std::begin(state_.face), std::end(state_.face), -1);
      if (kind == RK_POLYLINE) {
        sequence_ = DxfSequence();
        sequence_.open = true;
      }
      read_body();
      if (kind == RK_TRACE || kind == RK_SOLID) complete_corners();
      if (kind == RK_SEQEND) apply_sequence();
      if (kind == RK_BLOCK) {
        // The block definition this BLOCK entity begins, for its table entry.
        const auto at = std::find(block_positions_.begin(), block_positions_.end(), position);
        if (at != block_positions_.end())
          state_.block_table_index = static_cast<int32_t>(at - block_positions_.begin());
      }
    }
  } else if (g.code == 999) {
    state_.kind = RK_COMMENT;
  }
  return groups_.read_error() ? 0 : 1;
}

}  // namespace dwgacc
