// DGN reader: CE_Entity records of the decoded elements, and the
// attributes of elements (the tags that name them).
#include <algorithm>
#include <cstring>

#include "base/dispatch.h"
#include "base/handle_index.h"
#include "baseio.h"
#include "dgn/dgn_reader.h"

namespace dwgacc::dgn {
namespace {

// The comparison is exact, with no tolerance, so a shape whose last point differs from its first
// in the last bit counts as open.
bool same_point(const CE_Point& a, const CE_Point& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Codes run in groups of three per column, and the groups 3 to 5 and 9 to 11 fall through to 0.
// Code 7 gives 1 here, 2 from vertical_justification and 5 from attachment_point.
int16_t horizontal_justification(int j) {
  if (j >= 0 && j <= 2) return 0;
  if (j >= 6 && j <= 8) return 1;
  if (j >= 12 && j <= 14) return 2;
  return 0;
}

// The place inside the group of three decides: first 3, second 2, third 1. Codes outside the three
// groups named here give 0.
int16_t vertical_justification(int j) {
  switch (j) {
    case 0: case 6: case 12: return 3;
    case 1: case 7: case 13: return 2;
    case 2: case 8: case 14: return 1;
    default: return 0;
  }
}

// Unlike the two functions above, this one also places the codes between the groups: 3 to 5 share
// the results of 0 to 2, and 9 to 11 those of 12 to 14. Results count along the rows, so codes 0,
// 6 and 12 give 1, 2 and 3.
int16_t attachment_point(int j) {
  switch (j) {
    case 0: case 3: return 1;
    case 1: case 4: return 4;
    case 2: case 5: return 7;
    case 6: return 2;
    case 7: return 5;
    case 8: return 8;
    case 9: case 12: return 3;
    case 10: case 13: return 6;
    case 11: case 14: return 9;
    default: return 0;
  }
}

// The pointer is borrowed from the vector and holds only until that vector is next refilled. An
// empty vector gives null, because data() may return a non-null pointer there.
template <class T>
T* data_or_null(std::vector<T>& values) {
  return values.empty() ? nullptr : values.data();
}

// Value types of the file (1 string, 3 long, 4 real) as record value types.
int16_t record_value_type(int file_type) {
  // An unknown type also comes out as 0, like a string; the callers test the file's own type
  // before they copy a value.
  return file_type == 3 ? 1 : file_type == 4 ? 2 : 0;
}

// The bits change order on the way: 21 becomes 1, 19 becomes 2 and 20 becomes 4. A word of
// 0x280000 has bits 21 and 19 set and gives 3.
int32_t cap_flags(uint32_t word) {
  return ((word >> 21) & 1 ? 1 : 0) | ((word >> 19) & 1 ? 2 : 0) | ((word >> 20) & 1 ? 4 : 0);
}

// The file offset of a slot, put back when the guard ends.
class OffsetGuard {
 public:
  explicit OffsetGuard(const Slot& slot)
      : handle_(slot.handle_a), offset_(handle_ ? PanTellFile(handle_) : -1) {}
  // Runs on every way out of the caller, early returns included. A slot without a handle holds -1
  // and is left alone.
  ~OffsetGuard() {
    if (handle_ && offset_ >= 0) PanSeekFile(handle_, offset_, 0);
  }
  // A copy would move the file a second time when it ended, so there is none.
  OffsetGuard(const OffsetGuard&) = delete;
  OffsetGuard& operator=(const OffsetGuard&) = delete;

 private:
  // Has to stay declared before offset_, whose initialiser reads it.
  int handle_;
  LONG offset_;
};

}  // namespace

// Works on the values left in element_, so the element must have been decoded first. The sub kind
// separates element types that share one record kind and is 0 for the rest.
int DgnReader::entity_kind(int* sub_kind) const {
  const ElementValues& v = element_;
  *sub_kind = 0;
  switch (v.type) {
    case 1: return CE_ENT_DGN_CELL_LIBRARY_HEADER;
    case 2: case 35: case 90: return CE_ENT_INSERT;
    case 3:
      // Tested before the end points are compared, so an element with this bit stays an XLINE even
      // when both points coincide.
      if (v.properties & 0x8000) return CE_ENT_XLINE;
      // A line of no length is reported as a point, unless it is deleted.
      if (!v.header.deleted && same_point(v.vertices[0], v.vertices[1])) return CE_ENT_POINT;
      return CE_ENT_LINE;
    case 4: case 22: *sub_kind = 1; return CE_ENT_DGN_VERTEX_ELEMENT;
    case 6: *sub_kind = 2; return CE_ENT_DGN_VERTEX_ELEMENT;
    case 11: *sub_kind = 3; return CE_ENT_DGN_VERTEX_ELEMENT;
    // The level decides what a type 5 element is: level 9 is a reference attachment and becomes an
    // insert, as does type 66 at level 5 below.
    case 5: return v.header.level == 9 ? CE_ENT_INSERT : CE_ENT_DGN_GROUP_DATA;
    case 7: return CE_ENT_MTEXT;
    case 12: *sub_kind = 1; return CE_ENT_DGN_COMPLEX_HEADER;
    case 14: *sub_kind = 2; return CE_ENT_DGN_COMPLEX_HEADER;
    case 18: *sub_kind = 3; return CE_ENT_DGN_COMPLEX_HEADER;
    case 19: *sub_kind = 4; return CE_ENT_DGN_COMPLEX_HEADER;
    case 15: return CE_ENT_CIRCLE;
    case 16: return CE_ENT_ARC;
    case 17: return CE_ENT_TEXT;
    case 23: return CE_ENT_DGN_CONE;
    case 24: return CE_ENT_DGN_BSPLINE_SURFACE;
    case 27: return CE_ENT_SPLINE;
    case 34: return CE_ENT_BLOCK;
    case 36: return CE_ENT_MLINE;
    case 37: return CE_ENT_ATTRIB;
    case 66:
      if (v.header.level == 5) return CE_ENT_INSERT;
      if (v.header.level == 24) return CE_ENT_DGN_ATTDEF_SET;
      return CE_ENT_DGN_APPLICATION;
    case 87: case 88: return CE_ENT_DGN_RASTER;
    // An element of any other type gets a record with only its type and flags, and attribute_count
    // treats it as unable to have attributes.
    default: return CE_ENT_NONE;
  }
}

// Has to run before fill_kind: fill_line reads the type set here, and fill_ellipse may replace the
// extrusion.
void DgnReader::fill_common(CE_Entity& e, int kind, int) {
  const ElementValues& v = element_;
  e.type = e.entity_type = kind;
  // A reference attachment too short to hold its data is marked deleted too, so that its unread
  // values are not taken for a real attachment.
  e.flags = (v.header.deleted || v.short_reference ? CE_FLAG_DELETED : 0u) |
            (v.header.component ? CE_FLAG_COMPLEX_COMPONENT : 0u) |
            (v.attribute_size > 0 ? CE_FLAG_HAS_XDATA : 0u);
  if (kind == CE_ENT_NONE) return;
  e.color = v.colour;
  e.color_kind = CE_COLOR_INDEX;  // of the design's colour table
  e.color_index = static_cast<int16_t>(v.colour);
  e.layer = v.header.level;
  // A plain style number is itself the index of its line type; only a style given by a linkage
  // needs the search, which begins at entry 8.
  e.linetype = (v.linkage_flags & 1) ? find_line_style(v.style_id) : v.style;
  e.linetype_scale = v.style_scale;
  e.thickness = 0;
  // The weight is stored negated: weight 3 becomes -3.0.
  e.line_width = -static_cast<double>(v.weight);
  e.extrusion = v.normal;
  e.angle = v.twist;
  // Without an identifier linkage the handle keeps whatever the record held before.
  if (v.linkage_flags & 2) e.handle[0] = v.element_id;
  e.xdata_position = v.attribute_position;
  e.xdata_size = v.attribute_size;
  e.linkage41 = v.linkage41;
  // All the slots are copied, not just those in use, so the record's array needs room for
  // kMaxDatabaseLinkages entries.
  if (v.linkage_flags & 0x10)
    for (int i = 0; i < kMaxDatabaseLinkages; ++i) {
      const DatabaseLinkage& d = v.database[static_cast<size_t>(i)];
      e.linkages[i].kind = d.kind;
      e.linkages[i].number = d.number;
      e.linkages[i].key = d.key;
    }
}

// Fills the part of the record that belongs to the kind. Several kinds receive pointers into the
// reader's or the slot's own buffers, so such a record has to be used before a later read refills
// them.
void DgnReader::fill_kind(CE_Entity& e, int kind, int sub_kind) {
  const ElementValues& v = element_;
  switch (kind) {
    case CE_ENT_LINE:
    case CE_ENT_POINT:
      fill_line(e);
      break;
    case CE_ENT_XLINE:
      e.u.ray.p0 = v.vertices[0];
      e.u.ray.p1 = v.vertices[1];
      break;
    case CE_ENT_DGN_VERTEX_ELEMENT:
      fill_vertices(e, sub_kind);
      break;
    case CE_ENT_CIRCLE:
      fill_ellipse(e);
      break;
    case CE_ENT_ARC:
      e.u.arc.center = v.centre;
      e.u.arc.radius_x = v.primary_radius;
      e.u.arc.radius_y = v.secondary_radius;
      e.u.arc.start_angle = v.start_angle;
      e.u.arc.end_angle = v.end_angle;
      break;
    case CE_ENT_TEXT:
      fill_text(e);
      break;
    case CE_ENT_MTEXT:
      fill_text_node(e);
      break;
    case CE_ENT_DGN_COMPLEX_HEADER:
      e.u.complex.wType = static_cast<int16_t>(sub_kind);
      e.u.complex.nEntity = v.component_count;
      e.u.complex.wReserved[0] = static_cast<int16_t>(v.surface_type);
      e.u.complex.wReserved[1] = static_cast<int16_t>(v.boundary_count);
      break;
    case CE_ENT_DGN_CONE:
      e.u.cone.fSurf = v.cone_flag;
      e.u.cone.wType = static_cast<int16_t>(v.cone_type);
      e.u.cone.radius1 = v.cone_radius[0];
      e.u.cone.radius2 = v.cone_radius[1];
      e.u.cone.centre1 = v.cone_centre[0];
      e.u.cone.centre2 = v.cone_centre[1];
      break;
    case CE_ENT_SPLINE:
      fill_bspline_curve(e);
      break;
    case CE_ENT_DGN_BSPLINE_SURFACE:
      fill_bspline_surface(e);
      break;
    case CE_ENT_MLINE:
      fill_multiline(e);
      break;
    case CE_ENT_INSERT:
      fill_insert(e);
      break;
    case CE_ENT_BLOCK:
      e.u.block.base = v.origin;
      ce_copy_text(e.u.block.name, v.name.c_str());
      e.u.block.flags = v.block_flags;
      e.u.block.end_position = v.end_position;
      break;
    case CE_ENT_DGN_CELL_LIBRARY_HEADER:
      ce_copy_text(e.u.cell_library.szName, v.name.c_str());
      e.u.cell_library.wType = static_cast<int16_t>(v.block_flags);
      e.u.cell_library.dwEndPos = static_cast<uint32_t>(v.end_position);
      break;
    case CE_ENT_DGN_ATTDEF_SET:
      fill_tag_set(e);
      break;
    case CE_ENT_ATTRIB:
      fill_tag(e);
      break;
    default:  // raster data, group data and application elements: common part only
      break;
  }
}

void DgnReader::fill_line(CE_Entity& e) {
  if (e.type == CE_ENT_POINT) {
    e.u.point.point = element_.vertices[0];
    return;
  }
  e.u.line.from = element_.vertices[0];
  e.u.line.to = element_.vertices[1];
}

void DgnReader::fill_vertices(CE_Entity& e, int sub_kind) {
  const ElementValues& v = element_;
  int count = v.vertex_count;
  int closed = 0;
  // A repeated closing point becomes the closed flag and is dropped. Five vertices with the fifth
  // equal to the first give closed = 1 and a count of 4. The sub kind plays no part.
  if (count >= 2 && same_point(v.vertices[0], v.vertices[static_cast<size_t>(count - 1)])) {
    closed = 1;
    --count;
  }
  // The copy outlives the next decoding of element_, but not the next vertex element, which reuses
  // the same block.
  vertex_block_.assign(v.vertices.begin(), v.vertices.begin() + count);
  e.u.vertex_element.wType = static_cast<int16_t>(sub_kind);
  e.u.vertex_element.fClosed = closed;
  e.u.vertex_element.nVertex = count;
  e.u.vertex_element.lpVertices = data_or_null(vertex_block_);
}

void DgnReader::fill_ellipse(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntCircle& c = e.u.circle;
  c.center = v.centre;
  c.radius_x = v.primary_radius;
  c.radius_y = v.secondary_radius;
  // Guards the division: a primary radius of zero gives a ratio of 1.
  c.ratio = v.primary_radius > 0 ? v.secondary_radius / v.primary_radius : 1.0;
  c.start_angle = v.start_angle;
  c.end_angle = v.end_angle;
  // In the flat case the major axis lies along X with the primary radius as its length, and the
  // normal copied by fill_common is replaced by Z.
  if (!three_d_ || v.flat) {
    c.major_axis = {v.primary_radius, 0, 0};
    e.extrusion = {0, 0, 1};
  } else {
    c.major_axis = v.x_axis;
  }
}

void DgnReader::fill_text(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntText& t = e.u.text;
  t.insertion = v.insertion;
  ce_copy_text(t.text, v.text.c_str());
  t.style = v.font;
  t.height = v.text_height;
  t.width_factor = v.length_value;
  t.horizontal = horizontal_justification(v.justification);
  t.vertical = vertical_justification(v.justification);
  // The sign carries the mirroring, and the length is looked at first: negative gives 2. Only
  // otherwise does a negative height give 4.
  t.generation = v.length_value < 0 ? 2 : v.height_value < 0 ? 4 : 0;
}

void DgnReader::fill_text_node(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntMText& t = e.u.mtext;
  t.insertion = v.insertion;
  t.style = v.font;
  t.height = v.text_height;
  t.width_factor = v.length_value;
  // The text of a node is gathered in the slot's work block rather than in element_, so the
  // pointer holds only until that block is used again.
  t.text = data_or_null(slot_.work_block);
  t.attachment = attachment_point(v.justification);
  t.direction = 5;
}

void DgnReader::fill_bspline_curve(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntSpline& s = e.u.spline;
  // The file stores the order, which is one more than the degree: order 4 is a cubic, degree 3.
  s.degree = v.order_u - 1;
  // A closed curve sets both low bits, so a closed rational one gives 7. In the surface record the
  // same two bits stand for U and V separately.
  s.wFlags = static_cast<int16_t>((v.rational ? 4 : 0) | (v.closed_u ? 3 : 0));
  // Counts and pointers are handed out only when the arrays hold every value the counts name;
  // otherwise a caller looping over the counts would run past their end.
  if (!v.bspline_complete) return;
  s.nKnot = v.knots_u;
  s.nCont = v.poles_u;
  s.lpKnots = data_or_null(knots_u_);
  s.lpWeights = data_or_null(weights_);
  s.lpConts = data_or_null(poles_);
}

void DgnReader::fill_bspline_surface(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntBSplineSurface& s = e.u.bspline_surface;
  s.degreeU = v.order_u - 1;
  s.degreeV = v.order_v - 1;
  s.wFlags = static_cast<int16_t>((v.rational ? 4 : 0) | (v.closed_u ? 1 : 0) |
                                  (v.closed_v ? 2 : 0));
  if (!v.bspline_complete) return;
  s.nKnotU = v.knots_u;
  s.nKnotV = v.knots_v;
  s.nContU = v.poles_u;
  s.nContV = v.poles_v;
  // Curves and surfaces share the U knots, weights and poles of the reader, so the next B-spline
  // of either sort replaces them.
  s.lpKnotsU = data_or_null(knots_u_);
  s.lpKnotsV = data_or_null(knots_v_);
  s.lpWeights = data_or_null(weights_);
  s.lpConts = data_or_null(poles_);
}

void DgnReader::fill_multiline(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntMLine& m = e.u.mline;
  // The number of points really held is used here, not the element's own point_count.
  const int count = static_cast<int>(multiline_points_.size());
  const bool closed =
      count > 2 && same_point(multiline_points_.front(), multiline_points_.back());
  m.wJust = 1;
  m.fClosed = closed ? 1 : 0;
  m.nStyle = 0;
  m.scale = 1.0;
  // The closing point is left out of the count but stays in the array behind the pointer: five
  // points with equal ends give 4 vertices.
  m.nVertex = closed ? count - 1 : count;
  m.lpVertices = data_or_null(multiline_points_);

  // The drawing's one multi-line style describes the element read last.
  CE_TableEntry entry{};
  entry.kind = CE_TABLE_MLINESTYLE;
  CE_TeMlineStyle& s = entry.u.mlinestyle;
  s.flags = (v.multiline_byte60 == 2 ? 1 : 0) | (v.multiline_byte57 == 2 ? 2 : 0);
  s.start_caps = cap_flags(v.cap_word[0]);
  s.end_caps = cap_flags(v.cap_word[1]);
  s.start_angle = v.cap_angle[0];
  s.end_angle = v.cap_angle[1];
  s.line_count = v.profile_count;
  // Relies on profile_count being no more than kMaxProfiles, the size of the profile arrays.
  for (int i = 0; i < v.profile_count; ++i) {
    const uint32_t word = v.profile_word[i];
    s.offsets[i] = v.profile_offset[i];
    // Bit 18 says whether bits 8 to 15 hold a colour. The word 0x40500 gives colour 5; with the
    // bit clear the result is -32768.
    s.colors[i] = (word & (1u << 18)) ? static_cast<int32_t>((word >> 8) & 0xFF) : -32768;
    // A style identifier takes precedence over the word. Without one, bit 16 says whether the low
    // three bits hold a style, so 0x10003 gives 3.
    if (v.profile_style_id[i] != 0)
      s.linetypes[i] = find_line_style(v.profile_style_id[i]);
    else
      s.linetypes[i] = (word & (1u << 16)) ? static_cast<int32_t>(word & 7) : -32768;
  }
  s.fill_color = v.multiline_byte59;
  std::vector<CE_TableEntry>& styles = slot_.tables[CE_TABLE_MLINESTYLE].entries;
  // The table is cut back to this single entry, which is what the style index 0 in the record
  // refers to.
  styles.assign(1, entry);
}

void DgnReader::fill_insert(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntInsert& i = e.u.insert;
  if (v.type == 2 || v.type == 35) {
    // A cell whose name is not in the block table gets block 0, whereas a reference below keeps
    // the -1 of find_block.
    i.block = std::max(find_block(v.name), 0);
    if (v.linkage_flags & 2) {
      // Counting may walk the whole file through element_, and v is only a reference to it. The
      // copy ensures that the insertion point and scale read further down are still those of this
      // cell.
      const ElementValues kept = element_;
      i.attribs_follow = count_tags(kept.element_id) > 0 ? 1 : 0;
      element_ = kept;
    }
  } else {
    // The block of a reference is looked up by the stored file name in the description; the
    // element's name is only the logical name.
    i.block = find_block(v.description);
    i.external = 1;
    i.origin = v.origin;
    ce_copy_text(i.logical_name, v.name.c_str());
    // The file name as the attachment stores it.
    ce_copy_text(i.reference_path, v.description.c_str());
    i.end_position = v.end_position;
    i.block_flags = v.block_flags;
  }
  i.insertion = v.insertion;
  i.scale_x = v.scale.x;
  i.scale_y = v.scale.y;
  i.scale_z = v.scale.z;
  i.columns = i.rows = 1;
}

void DgnReader::fill_tag_set(CE_Entity& e) {
  const ElementValues& v = element_;
  CE_EntAttdefSet& s = e.u.attdef_set;
  ce_copy_text(s.szName, v.set_name.c_str());
  // The element may announce more tags than were decoded; the smaller number keeps the loop inside
  // tag_definitions_.
  const int count = std::min(v.set_tag_count, static_cast<int>(tag_definitions_.size()));
  tag_block_.assign(static_cast<size_t>(count), CE_EntAttdef{});
  for (int k = 0; k < count; ++k) {
    const TagDefinition& d = tag_definitions_[static_cast<size_t>(k)];
    CE_EntAttdef& a = tag_block_[static_cast<size_t>(k)];
    ce_copy_text(a.tag, d.name.c_str());
    ce_copy_text(a.prompt, d.prompt.c_str());
    // The flag bits are rearranged: 1 and 4 stay, 2 becomes 8 and 8 becomes 2. File flags 3
    // therefore give 9.
    a.flags = static_cast<int16_t>(((d.flags & 1) ? 1 : 0) | ((d.flags & 2) ? 8 : 0) |
                                   ((d.flags & 4) ? 4 : 0) | ((d.flags & 8) ? 2 : 0));
    a.value_type = record_value_type(d.value_type);
    if (d.value_type == 1) ce_copy_text(a.value.text, d.text_value.c_str());
    if (d.value_type == 3) a.value.integer = d.long_value;
    if (d.value_type == 4) a.value.real = d.real_value;
    a.height = 1.0;
    a.width_factor = 1.0;
    a.horizontal = 1;
    a.vertical = 2;
  }
  s.nAttdef = count;
  s.lpAttdefs = data_or_null(tag_block_);
  // Remembers whose definitions tag_block_ now holds, so that fill_tag can bring them back. A set
  // without an identifier cannot be fetched again and is recorded as none.
  last_filled_set_ = (v.linkage_flags & 2) ? v.element_id : 0;
  has_last_filled_set_ = (v.linkage_flags & 2) != 0;
}

void DgnReader::fill_tag(CE_Entity& e) {
  // A copy, not a reference as in the other fill methods, because looking up the tag set decodes
  // other elements into element_.
  const ElementValues v = element_;
  CE_EntAttrib& a = e.u.attrib;
  a.insertion = v.insertion;
  a.horizontal = horizontal_justification(v.justification);
  a.vertical = vertical_justification(v.justification);
  a.style = v.font;
  a.height = v.text_height;
  a.width_factor = v.length_value;
  a.value_type = record_value_type(v.tag_value_type);
  if (v.tag_value_type == 1) ce_copy_text(a.value.text, v.tag_text.c_str());
  if (v.tag_value_type == 3) a.value.integer = v.tag_long;
  if (v.tag_value_type == 4) a.value.real = v.tag_real;
  // attrib_owner_position later finds the owning element through this link.
  e.prev_link[0] = v.tag_target;
  e.prev_link[1] = v.tag_set;
  e.next_link[0] = static_cast<uint32_t>(v.tag_index);

  // The set's name and the tag's name and flags come from the tag-set
  // definition, read by its identifier. A tag met on that road (an
  // identifier that names a tag) does not look further.
  if (filling_tag_) return;
  filling_tag_ = true;
  // Clears the flag on every way out; left set, it would keep all later tags from getting their
  // names.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{filling_tag_};
  FilterBypass no_filters(slot_);
  // The lookups move the file offset, and the caller's sequential reading has to go on from where
  // it stood.
  OffsetGuard keep(slot_);
  // Both values are taken before the lookup, since fill_tag_set overwrites them.
  const bool had_set = has_last_filled_set_;
  const uint32_t previous_set = last_filled_set_;
  CE_Entity set;
  // The type is checked as well, because the identifier may belong to an element that is not a tag
  // set.
  if (v.tag_set != 0 && ce_get_entity_by_handle(slot_.number, v.tag_set, 0, &set) &&
      set.type == CE_ENT_DGN_ATTDEF_SET) {
    ce_copy_text(a.Set, set.u.attdef_set.szName);
    if (v.tag_index >= 0 && v.tag_index < set.u.attdef_set.nAttdef) {
      // These definitions live in tag_block_, so the name and flags must be copied out before the
      // earlier set is filled again below. In a set of three, indexes 0 to 2 are accepted.
      const auto* definitions = static_cast<const CE_EntAttdef*>(set.u.attdef_set.lpAttdefs);
      ce_copy_text(a.tag, definitions[v.tag_index].tag);
      a.flags = definitions[v.tag_index].flags;
    }
  }
  // Records handed out earlier point at the definitions of the set filled
  // before: fill that one again.
  if (had_set && (!has_last_filled_set_ || last_filled_set_ != previous_set))
    ce_get_entity_by_handle(slot_.number, previous_set, 0, &set);
  // Gives the tag's own values back to whoever goes on to use element_ after this call.
  element_ = v;
}

// The first block of that name wins when there are duplicates; -1 means none.
int DgnReader::find_block(const std::string& name) const {
  const TableDescriptor& table = slot_.tables[CE_TABLE_BLOCK];
  for (int i = 0; i < table.count(); ++i)
    if (name == table.entries[static_cast<size_t>(i)].u.block.name) return i;
  return -1;
}

// The search skips the first eight entries, which belong to the plain style numbers. An identifier
// that is not found gives the number of table entries, one past the last index.
int DgnReader::find_line_style(int32_t style_id) const {
  for (size_t i = 8; i < linetype_ids_.size(); ++i)
    if (linetype_ids_[i] == style_id) return static_cast<int>(i);
  return slot_.tables[CE_TABLE_LTYPE].count();
}

// --- Attributes ------------------------------------------------------------------

bool DgnReader::build_tag_list() {
  // The walk over the whole file is done once; later calls use the list as it is, even when it is
  // empty.
  if (tag_list_built_) return true;
  OffsetGuard keep(slot_);
  const ElementValues kept = element_;
  tag_list_.clear();
  if (seek(0)) {
    while (read_element(kTagsOnly)) {
      const ElementValues& v = element_;
      // Tags are added in file order, which therefore becomes the order of an element's attribute
      // indexes. Deleted tags are left out.
      if (v.header.type == 37 && !v.header.deleted) tag_list_.emplace_back(v.tag_target, v.position);
    }
  }
  element_ = kept;
  tag_list_built_ = true;
  return true;
}

// Besides the count it leaves the matching positions in tag_positions_, where attrib_by_position
// picks them up by index.
int DgnReader::count_tags(uint32_t element_id) {
  build_tag_list();
  tag_positions_.clear();
  for (const auto& [target, position] : tag_list_)
    if (target == element_id) tag_positions_.push_back(position);
  counted_id_ = element_id;
  has_counted_id_ = true;
  return static_cast<int>(tag_positions_.size());
}

// The number of tags that name the element at the position, and its
// identifier; 0 for an element that cannot have attributes, -1 when none
// can be read there.
int DgnReader::attribute_count(int32_t position, uint32_t* element_id) {
  *element_id = 0;
  if (!seek(position) || !read_element(kRead)) return -1;
  int sub_kind = 0;
  const int kind = entity_kind(&sub_kind);
  const ElementValues& v = element_;
  // Tags attach by identifier, so an element without one, or with identifier 0, has none. Tags and
  // tag sets do not carry attributes themselves.
  if (kind == CE_ENT_NONE || kind == CE_ENT_ATTRIB || kind == CE_ENT_DGN_ATTDEF_SET ||
      v.header.deleted || v.short_reference || !(v.linkage_flags & 2) || v.element_id == 0)
    return 0;
  *element_id = v.element_id;
  // Going through one element's attributes asks for the same identifier each time, and this spares
  // a new scan of the tag list.
  if (has_counted_id_ && counted_id_ == v.element_id)
    return static_cast<int>(tag_positions_.size());
  return count_tags(v.element_id);
}

int DgnReader::num_attribs_by_position(int32_t position) {
  OffsetGuard keep(slot_);
  slot_.counting_attribs = 1;
  uint32_t id = 0;
  const int count = attribute_count(position, &id);
  slot_.counting_attribs = 0;
  // The -1 of an unreadable element is turned into 0, so callers cannot tell it from an element
  // without tags.
  return std::max(count, 0);
}

int DgnReader::attrib_by_position(int32_t position, int index, CE_Entity* entity) {
  OffsetGuard keep(slot_);
  uint32_t id = 0;
  const int count = attribute_count(position, &id);
  // Also catches counts of 0 and -1, for which no index passes. Beyond this line tag_positions_
  // belongs to the element asked for.
  if (index < 0 || index >= count) return 0;
  if (!seek(tag_positions_[static_cast<size_t>(index)])) return 0;
  return ce_next_entity_filtered(slot_, entity) ? 1 : 0;
}

// A result of 0 means that the record is not a tag or that its owner was not found.
int32_t DgnReader::attrib_owner_position(const CE_Entity& attrib) {
  if (attrib.type != CE_ENT_ATTRIB) return 0;
  OffsetGuard keep(slot_);
  // Makes sure the handle index is built.
  if (!ce_get_entity_by_handle(slot_.number, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr)) return 0;
  // A linear search in which the first entry with the identifier wins; only the low half of the
  // handle is compared, as the tag's target has 32 bits.
  for (const HandleIndexEntry& entry : slot_.handle_index)
    if (entry.handle_low == attrib.prev_link[0]) return entry.position;
  return 0;
}

}  // namespace dwgacc::dgn
