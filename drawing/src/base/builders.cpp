// Record builders: CE_Entity records from the entities the readers decoded.
#include "base/builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/dispatch.h"
#include "base/geom.h"

namespace dwgacc {
namespace {

// A full turn in radians, used both as the end angle of a plain circle and in the test for a
// closed ellipse.
constexpr double kTwoPi = 6.283185307179586;

// The R13+ buffer keeps coordinates in three parallel arrays, so point i has to be gathered from
// all of them. The index isn't checked. Index 4 doesn't go through here: INSERT and SHAPE read it
// directly as scale values.
CE_Point point_of(const EntityParseBuffer& s, int i) {
  return {s.point_x[i], s.point_y[i], s.point_z[i]};
}

// Returns a reference into the slot's own table, not a copy, so an index must be checked against
// count() before entries is used.
const TableDescriptor& blocks_of(const Slot& slot) { return slot.tables[CE_TABLE_BLOCK]; }

// --- R12 state --------------------------------------------------------------

void fill_line(CE_Entity& r, const R12State& s) {
  r.u.line.from = s.p[0];
  r.u.line.to = s.p[1];
}

void fill_point(CE_Entity& r, const R12State& s) { r.u.point.point = s.p[0]; }

// Writes a true circle. fill_ellipse also starts from this for a closed ellipse and then
// overwrites the axis, second radius, ratio and angles, so a field added here may need a matching
// override there.
void fill_circle(CE_Entity& r, const CE_Point& centre, double radius) {
  CE_EntCircle& c = r.u.circle;
  c.center = centre;
  // The major axis is a vector from the centre whose length is the radius: a radius of 5 gives {5,
  // 0, 0}.
  c.major_axis = {radius, 0, 0};
  c.radius_x = radius;
  c.radius_y = radius;
  c.ratio = 1.0;
  c.start_angle = 0;
  c.end_angle = kTwoPi;
}

// Sets the five fields that all arcs have. The ratio and the start and end parameters are left
// alone here; fill_ellipse adds them for an open ellipse. R12 arcs pass the same radius twice.
void fill_arc(CE_Entity& r, const CE_Point& centre, double radius_x, double radius_y,
              double start, double end) {
  CE_EntArc& a = r.u.arc;
  a.center = centre;
  a.radius_x = radius_x;
  a.radius_y = radius_y;
  a.start_angle = start;
  a.end_angle = end;
}

void fill_shape(CE_Entity& r, const R12State& s) {
  CE_EntShape& e = r.u.shape;
  e.insertion = s.p[0];
  e.style = s.style;
  e.Index = s.shape_number;
  ce_copy_text(e.name, s.shape_name);
  e.height = s.height;
  e.width_factor = s.width_factor;
  e.oblique_angle = s.oblique_angle;
}

void fill_text(CE_Entity& r, const R12State& s) {
  CE_EntText& t = r.u.text;
  t.insertion = s.p[0];
  t.alignment = s.p[1];
  ce_copy_text(t.text, s.text);
  t.style = s.style;
  t.height = s.height;
  t.width_factor = s.width_factor;
  t.oblique_angle = s.oblique_angle;
  t.horizontal = s.horizontal;
  t.vertical = s.vertical;
  t.generation = s.generation;
}

// The reference to an array of four fixes the target size at compile time, but points is a bare
// pointer, so the caller must supply at least four readable points.
void fill_corners(CE_Point (&corner)[4], const CE_Point* points) {
  for (int i = 0; i < 4; ++i) corner[i] = points[i];
}

// Prefers the block table over the entity for the name and flags. written_name keeps the name as
// it stood in the entity, so the two can differ when the table entry is found.
void fill_block(Slot& slot, CE_Entity& r, const R12State& s) {
  CE_EntBlock& b = r.u.block;
  b.base = s.p[0];
  ce_copy_text(b.written_name, s.block_name);
  ce_copy_text(b.xref_path, s.xref_path);
  const TableDescriptor& blocks = blocks_of(slot);
  // The index can lie outside the table, so both ends are checked: with three blocks, 0 to 2 read
  // the table, while -1 or 3 fall back to the entity. Name and flags come from the same source in
  // either case.
  if (s.block_table_index >= 0 && s.block_table_index < blocks.count()) {
    const CE_TeBlock& entry = blocks.entries[s.block_table_index].u.block;
    ce_copy_text(b.name, entry.name);
    b.flags = entry.flags;
  } else {
    ce_copy_text(b.name, s.block_name);
    b.flags = s.block_flags;
  }
}

void fill_insert(CE_Entity& r, const R12State& s) {
  CE_EntInsert& i = r.u.insert;
  i.insertion = s.p[0];
  i.block = s.block_index;
  i.scale_x = s.scale.x;
  i.scale_y = s.scale.y;
  i.scale_z = s.scale.z;
  i.columns = s.columns;
  i.rows = s.rows;
  i.column_spacing = s.column_spacing;
  i.row_spacing = s.row_spacing;
  i.zero = 0;
  // Reduces the state's value to exactly 0 or 1.
  i.attribs_follow = s.follows ? 1 : 0;
}

// ATTDEF and ATTRIB share their layout; prompt is the ATTDEF prompt.
void fill_attribute(CE_EntAttdef& a, const R12State& s, const char* prompt) {
  a.flags = static_cast<int16_t>(s.attribute_flags);
  a.value_type = 0;
  a.insertion = s.p[0];
  a.alignment = s.p[1];
  ce_copy_text(a.tag, s.tag);
  ce_copy_text(a.prompt, prompt);
  ce_copy_text(a.value.text, s.text);
  a.field_length = s.field_length;
  a.style = s.style;
  a.height = s.height;
  a.width_factor = s.width_factor;
  a.oblique_angle = s.oblique_angle;
  a.horizontal = s.horizontal;
  a.vertical = s.vertical;
  a.generation = s.generation;
}

void fill_polyline(CE_Entity& r, const R12State& s) {
  CE_EntPolyline& p = r.u.polyline;
  p.flags = s.polyline_flags;
  p.curve_type = s.curve_type;
  // The elevation travels as the z of a point whose x and y are zero; the polyline's real
  // positions are in its VERTEX records.
  p.point = {0, 0, s.elevation};
  p.start_width = s.start_width;
  p.end_width = s.end_width;
  p.m_count = s.m_count;
  p.n_count = s.n_count;
  p.m_density = s.m_density;
  p.n_density = s.n_density;
}

void fill_vertex(CE_Entity& r, const R12State& s) {
  CE_EntVertex& v = r.u.vertex;
  v.flags = s.vertex_flags;
  v.point = s.p[0];
  v.start_width = s.start_width;
  v.end_width = s.end_width;
  v.bulge = s.bulge;
  v.tangent = s.tangent;
  // The four face entries are copied as they stand, whatever the vertex flags say.
  for (int i = 0; i < 4; ++i) v.face[i] = s.face[i];
}

void fill_3dface(CE_Entity& r, const R12State& s) {
  r.u.face.invisible = static_cast<int16_t>(s.invisible_edges);
  fill_corners(r.u.face.corner, s.p);
}

void fill_dimension(Slot& slot, CE_Entity& r, const R12State& s) {
  CE_EntDimension& d = r.u.dimension;
  d.block = s.block_index;
  d.p0 = s.p[0];
  d.pMid = s.p[1];
  d.pClone = s.p[2];
  d.pDef1 = s.p[3];
  d.pDef2 = s.p[4];
  d.pDef3 = s.p[5];
  d.pDef4 = s.p[6];
  // Both fields are copied for the DWG12 kind alone. For other kinds they keep what the record
  // held before, which is why the reader has to clear the record first.
  if (slot.kind == CE_KIND_DWG12) {
    d.leader_length = s.leader_length;
    d.angle = s.dim_angle;
  }
  d.dim_type = static_cast<int16_t>(s.dim_type);
  ce_copy_text(d.text, s.dim_text);
  d.text_rotation = s.dim_rotation;
  d.style = s.style;
  d.height = s.height;
  d.width_factor = s.width_factor;
  d.oblique_angle = s.oblique_angle;
}

// Turns a centre and size into two opposite corners. Centre (10, 5) with width 4 and height 2
// gives (8, 4) and (12, 6); both corners take the centre's z.
void viewport_corners(CE_EntViewport& v, const CE_Point& centre, double width, double height) {
  v.lower_left = {centre.x - width / 2, centre.y - height / 2, centre.z};
  v.upper_right = {centre.x + width / 2, centre.y + height / 2, centre.z};
}

void fill_viewport(Slot& slot, CE_Entity& r, const R12State& s) {
  CE_EntViewport& v = r.u.viewport;
  viewport_corners(v, s.p[0], s.vp_width, s.vp_height);
  v.status = s.vp_status;
  v.id = s.vp_id;
  // The byte count is that of the record's field, so view_window in the state must be at least as
  // large and have the same element layout.
  std::memcpy(v.extents, s.view_window, sizeof(v.extents));
  v.width = s.vp_width;
  v.height = s.vp_height;
  // For a viewport the common extrusion and angle carry the view direction and twist. This
  // replaces what ce_fill_common stored, so the geometry has to be filled after the common part.
  r.extrusion = s.view_direction;
  r.angle = s.view_twist;
  // The count tells how many layers the table has, and goes with the flags pointer set next.
  v.layer_count = slot.tables[CE_TABLE_LAYER].count();
  // Stores a pointer into the reader state, not a copy, so it is good only as long as that state
  // is kept. The cast is needed because the state is const here and the record's field is not.
  v.layer_visible = const_cast<uint8_t*>(s.layer_visible);
}

// --- R13+ state ---------------------------------------------------------------

void fill_text(CE_Entity& r, const EntityParseBuffer& s) {
  CE_EntText& t = r.u.text;
  t.insertion = point_of(s, 0);
  t.alignment = s.alignment_point;
  ce_copy_text(t.text, s.text_buffer);
  t.style = s.style_index;
  t.height = s.text_height;
  t.width_factor = s.width_factor;
  t.oblique_angle = s.oblique_angle;
  t.horizontal = s.horizontal_alignment;
  t.vertical = s.vertical_alignment;
  t.generation = s.text_generation;
}

// The value is passed in because its source depends on the type: an ATTDEF gives its default
// buffer, an ATTRIB its value buffer. The ATTRIB call also passes an empty prompt.
void fill_attribute(CE_EntAttdef& a, const EntityParseBuffer& s, const char* prompt,
                    const char* value) {
  a.flags = s.attribute_flags;
  a.value_type = 0;
  a.insertion = point_of(s, 0);
  a.alignment = s.alignment_point;
  ce_copy_text(a.tag, s.tag_buffer);
  ce_copy_text(a.prompt, prompt);
  ce_copy_text(a.value.text, value);
  a.field_length = s.field_length;
  a.style = s.style_index;
  a.height = s.text_height;
  a.width_factor = s.width_factor;
  a.oblique_angle = s.oblique_angle;
  a.horizontal = s.horizontal_alignment;
  a.vertical = s.vertical_alignment;
  a.generation = s.text_generation;
}

// Entered with the record typed as a circle, since ce_record_type maps ellipses to that. A full
// ellipse stays a circle record with a ratio; a partial one is retyped as an arc.
void fill_ellipse(Slot& slot, CE_Entity& r, const EntityParseBuffer& s) {
  const CE_Point centre = point_of(s, 0);
  const CE_Point axis = point_of(s, 1);
  // Point 1 is the major axis as a vector from the centre, so its length is the major radius: (3,
  // 4, 0) gives 5.
  const double major = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  r.extrusion = s.extrusion;
  // A zero-length axis has no direction and would divide by zero. The angle that ce_fill_common
  // stored then stays.
  if (major > 0) {
    const CE_Point unit_axis = {axis.x / major, axis.y / major, axis.z / major};
    r.angle = geom_ocs_angle(unit_axis, s.extrusion);
  }
  // Both ends must match within 0.001, so 0 to 6.2832 counts as closed, and 0 to 3.14 becomes an
  // arc.
  const bool closed = std::fabs(s.start_angle) < 0.001 && std::fabs(s.end_angle - kTwoPi) < 0.001;
  if (closed) {
    fill_circle(r, centre, major);
    // Replaces the x-aligned axis that fill_circle assumed with the real one, so the direction of
    // the ellipse is kept.
    r.u.circle.major_axis = axis;
    // A major radius of 10 with ratio 0.5 gives 5. A ratio of zero or less would leave no usable
    // second radius, so the major one is used; the ratio field below still receives the value as
    // read.
    r.u.circle.radius_y = s.axis_ratio > 0 ? major * s.axis_ratio : major;
    r.u.circle.ratio = s.axis_ratio;
    r.u.circle.start_angle = s.start_angle;
    r.u.circle.end_angle = s.end_angle;
    return;
  }
  // Both type fields must change together, because they tell a consumer which member of the union
  // to read. The caller has already chosen its case, so the retyped record isn't filled a second
  // time.
  r.type = r.entity_type = CE_ENT_ARC;
  // Clears the whole union before it is used with the arc layout, so arc fields not set below read
  // as zero. The extrusion and angle set above lie outside the union and survive.
  std::memset(&r.u, 0, sizeof(r.u));
  fill_arc(r, centre, major, major * s.axis_ratio, s.start_angle, s.end_angle);
  r.u.arc.ratio = s.axis_ratio;
  // The ellipse's limits are stored twice, as the arc's angles by fill_arc and as its parameters
  // here.
  r.u.arc.start_param = s.start_angle;
  r.u.arc.end_param = s.end_angle;
  (void)slot;
}

void fill_dimension(CE_Entity& r, const EntityParseBuffer& s) {
  CE_EntDimension& d = r.u.dimension;
  d.block = s.dimension_block_index;
  d.p0 = s.dim_point_10;
  // The text midpoint is held as two coordinates; its z comes from the dimension's elevation.
  d.pMid = {s.text_midpoint[0], s.text_midpoint[1], s.dimension_elevation};
  d.pClone = s.dim_point_12;
  d.pDef1 = s.dim_point_13;
  d.pDef2 = s.dim_point_14;
  d.pDef3 = s.dim_point_15;
  d.pDef4 = s.dim_point_16;
  d.dim_type = s.dimension_flags;
  ce_copy_text(d.text, s.dimension_text);
  d.text_rotation = s.dimension_rotation;
  d.style = s.style_index;
  d.height = s.text_height;
  d.width_factor = s.width_factor;
  d.oblique_angle = s.oblique_angle;
}

void fill_viewport(Slot& slot, CE_Entity& r, const EntityParseBuffer& s) {
  CE_EntViewport& v = r.u.viewport;
  // The centre is held as two coordinates, and its z is taken from point 0.
  const CE_Point centre = {s.viewport_center[0], s.viewport_center[1], s.point_z[0]};
  viewport_corners(v, centre, s.viewport_width, s.viewport_height);
  std::memcpy(v.extents, s.view_window, sizeof(v.extents));
  v.target = s.view_target;
  v.front_clip = s.front_clip;
  v.back_clip = s.back_clip;
  v.lens_length = s.lens_length;
  v.view_mode = s.view_mode;
  v.ucs_icon = s.ucs_icon_visible;
  v.snap_on = static_cast<uint8_t>(s.snap_on);
  v.snap_style = static_cast<uint8_t>(s.isometric_snap);
  v.snap_base[0] = s.snap_base[0];
  v.snap_base[1] = s.snap_base[1];
  v.snap_spacing[0] = s.snap_spacing[0];
  v.snap_spacing[1] = s.snap_spacing[1];
  v.snap_rotation = s.snap_angle;
  v.grid_on = static_cast<uint8_t>(s.grid_on);
  v.grid_spacing[0] = s.grid_spacing[0];
  v.grid_spacing[1] = s.grid_spacing[1];
  v.fast_zoom = static_cast<uint8_t>(s.fast_zoom);
  v.circle_zoom = s.circle_zoom;
  // As in the R12 version, the view direction and twist replace the common extrusion and angle.
  r.extrusion = s.view_direction;
  r.angle = s.view_twist;
  v.layer_count = slot.tables[CE_TABLE_LAYER].count();
  // Borrowed from the state, so the pointer must not be used once the state is reused.
  v.layer_visible = const_cast<uint8_t*>(s.layer_visible);
}

// The text is placed in a buffer owned by the slot and the record only points at it. A record kept
// beyond the next use of that buffer must have its text copied out first.
void fill_mtext(Slot& slot, CE_Entity& r, const EntityParseBuffer& s) {
  CE_EntMText& m = r.u.mtext;
  r.extrusion = s.extrusion;
  // The angle is worked out from the direction in point 1 and the extrusion, replacing the
  // rotation stored by ce_fill_common.
  r.angle = geom_ocs_angle(point_of(s, 1), s.extrusion);
  m.insertion = point_of(s, 0);
  m.style = s.style_index;
  m.height = s.text_height;
  m.width_factor = 1.0;
  m.reference_width = s.mtext_rect_width;
  m.attachment = s.mtext_attachment;
  m.direction = s.mtext_drawing_direction;
  // Grows the buffer when it is too small and otherwise reuses it. Growing can move the storage,
  // so data() must be taken after this step and never before.
  if (slot.work_block.size() < static_cast<size_t>(kWorkBlockSize))
    slot.work_block.assign(kWorkBlockSize, 0);
  ce_copy_text(slot.work_block.data(), slot.work_block.size(), s.text_buffer);
  m.text = slot.work_block.data();
}

// The four arrays are passed as pointers into the state, with their lengths in nKnot, nCont and
// nFit. Weights have no count of their own. Copy them before the state is reused.
void fill_spline(CE_Entity& r, const EntityParseBuffer& s) {
  CE_EntSpline& p = r.u.spline;
  p.degree = s.spline_degree;
  p.wFlags = s.spline_flags;
  p.nKnot = s.knot_count;
  p.nCont = s.control_point_count;
  p.nFit = s.fit_point_count;
  p.tlrFit = s.fit_tolerance;
  p.tlrCont = s.control_tolerance;
  p.tlrFitSpline = s.knot_tolerance;
  p.stTang = s.begin_tangent;
  p.endTang = s.end_tangent;
  p.lpKnots = s.knots;
  p.lpWeights = s.weights;
  p.lpConts = s.control_points;
  p.lpFits = s.fit_points;
}

// The flag bits decide which optional parts are handed over: 4 for a constant width, 16 for
// bulges, 32 for widths per vertex. Flags of 20 (16 + 4) give a constant width and bulges. Parts
// not selected stay as the reader left them in the record, so a cleared record shows null
// pointers.
void fill_lwpolyline(CE_Entity& r, const EntityParseBuffer& s) {
  CE_EntLwPolyline& p = r.u.lwpolyline;
  p.dwFlags = static_cast<uint16_t>(s.polyline_flags);
  p.data_flags = s.lwpolyline_flags;
  if (s.lwpolyline_flags & 4) p.constant_width = s.start_width;
  p.numVertices = s.lwpolyline_count;
  // With no vertices the pointer isn't set, so a consumer must look at numVertices before
  // following it.
  if (s.lwpolyline_count > 0) p.vertices = s.lwpolyline_points;
  if (s.lwpolyline_flags & 16) p.bulges = s.lwpolyline_bulges;
  if (s.lwpolyline_flags & 32) {
    p.start_widths = s.lwpolyline_start_widths;
    p.end_widths = s.lwpolyline_end_widths;
  }
}

void fill_image(CE_Entity& r, const EntityParseBuffer& s) {
  CE_EntImage& i = r.u.image;
  i.insertion = s.image_insertion_point;
  i.width = s.image_size[0];
  i.height = s.image_size[1];
  i.brightness = s.image_brightness;
  i.contrast = s.image_contrast;
  i.fade = s.image_fade;
  ce_copy_text(i.file_name, s.image_def_name);
  ce_copy_text(i.resolved_name, s.image_def_path);
  i.u_vector = s.image_u_vector;
  i.v_vector = s.image_v_vector;
  // Four separate switches of the state are packed into one bit set.
  i.display = (s.image_show ? CE_IMAGE_SHOW : 0) | (s.image_show_unaligned ? CE_IMAGE_SHOW_UNALIGNED : 0) |
              (s.image_use_clip ? CE_IMAGE_USE_CLIP : 0) | (s.image_use_transparency ? CE_IMAGE_TRANSPARENT : 0);
  i.clipping = s.image_clipping ? 1 : 0;
  // A clip boundary counts only with points, a positive count and one of the two known types.
  // Otherwise type, count and pointer are all zeroed together, so a polygon type with zero points
  // gives 0, 0 and null, never a mixture.
  const bool clip = s.image_clip_points && s.image_clip_point_count > 0 &&
                    (s.image_clip_type == CE_IMAGE_CLIP_RECTANGLE || s.image_clip_type == CE_IMAGE_CLIP_POLYGON);
  i.clip_type = clip ? s.image_clip_type : 0;
  i.clip_count = clip ? s.image_clip_point_count : 0;
  i.clip_points = clip ? s.image_clip_points : nullptr;
}

// The owner's block name of an ATTRIB, looked up with the read position kept.
void fill_attrib_owner(Slot& slot, CE_Entity& r) {
  // With this switch set the owner isn't looked up and the name field stays as it was.
  if (slot.skip_attrib_owner) return;
  // 257 bytes is the room that ce_find_attrib_block_name requires of its caller.
  char name[257] = {};
  {
    // The lookup reads another entity through the same slot. The inner scope ends the guard, and
    // so restores the position, as soon as the lookup is done.
    ReadPositionGuard keep(slot);
    // A failed lookup is not an error for the ATTRIB; it simply gets an empty name.
    if (!ce_find_attrib_block_name(slot, r, name)) name[0] = 0;
  }
  ce_copy_text(r.u.attrib.Set, name);
}

}  // namespace

// Two reader kinds share one record type: an ellipse is first a circle, and fill_ellipse later
// decides whether it stays one. Code that must tell them apart has to look at the reader kind, not
// the record type.
int ce_record_type(int reader_kind) {
  switch (reader_kind) {
    case RK_LINE: return CE_ENT_LINE;
    case RK_POINT: return CE_ENT_POINT;
    case RK_CIRCLE:
    case RK_ELLIPSE: return CE_ENT_CIRCLE;
    case RK_SHAPE: return CE_ENT_SHAPE;
    case RK_TEXT: return CE_ENT_TEXT;
    case RK_ARC: return CE_ENT_ARC;
    case RK_TRACE: return CE_ENT_TRACE;
    case RK_SOLID: return CE_ENT_SOLID;
    case RK_BLOCK: return CE_ENT_BLOCK;
    case RK_ENDBLK: return CE_ENT_ENDBLK;
    case RK_INSERT: return CE_ENT_INSERT;
    case RK_ATTDEF: return CE_ENT_ATTDEF;
    case RK_ATTRIB: return CE_ENT_ATTRIB;
    case RK_SEQEND: return CE_ENT_SEQEND;
    case RK_POLYLINE: return CE_ENT_POLYLINE;
    case RK_VERTEX: return CE_ENT_VERTEX;
    case RK_3DFACE: return CE_ENT_3DFACE;
    case RK_DIMENSION: return CE_ENT_DIMENSION;
    case RK_VIEWPORT: return CE_ENT_VIEWPORT;
    case RK_MTEXT: return CE_ENT_MTEXT;
    case RK_MLINE: return CE_ENT_MLINE;
    case RK_3DSOLID: return CE_ENT_3DSOLID;
    case RK_BODY: return CE_ENT_BODY;
    case RK_REGION: return CE_ENT_REGION;
    case RK_SPLINE: return CE_ENT_SPLINE;
    case RK_RAY: return CE_ENT_RAY;
    case RK_XLINE: return CE_ENT_XLINE;
    case RK_TOLERANCE: return CE_ENT_TOLERANCE;
    case RK_LEADER: return CE_ENT_LEADER;
    case RK_OLEFRAME: return CE_ENT_OLEFRAME;
    case RK_LWPOLYLINE: return CE_ENT_LWPOLYLINE;
    case RK_IMAGE: return CE_ENT_IMAGE;
    case RK_HATCH: return CE_ENT_HATCH;
    case RK_PROXY: return CE_ENT_PROXY;
    default:
      // These kinds have no names here and are shifted by a fixed 7: 37 becomes 44 and 58 becomes
      // 65.
      if (reader_kind >= 37 && reader_kind <= 58) return reader_kind + 7;
      // Kind 59 breaks the step of 7, which would give 66, so it has its own case.
      if (reader_kind == 59) return 67;
      return CE_ENT_NONE;
  }
}

namespace {

// The kind of a colour given as a number: -1 BYLAYER, -2 BYBLOCK, else an
// index colour.
void number_colour(CE_Entity& r) {
  r.color_kind = r.color == -1 ? CE_COLOR_BYLAYER : r.color == -2 ? CE_COLOR_BYBLOCK : CE_COLOR_INDEX;
  // BYLAYER is stored as index 256 and BYBLOCK as 0; other numbers pass through, so colour 7 gives
  // index 7.
  r.color_index = static_cast<int16_t>(r.color == -1 ? 256 : r.color == -2 ? 0 : r.color);
}

}  // namespace

// Fills all common fields even for an unknown kind and reports that through the result. Flags are
// added with OR, so bits the reader set earlier are kept.
int ce_fill_common(Slot& slot, CE_Entity& r, const R12State& s) {
  const int type = ce_record_type(s.kind);
  r.type = r.entity_type = type;
  r.color = s.color;
  number_colour(r);
  r.layer = s.layer;
  r.linetype = s.linetype;
  r.linetype_scale = s.linetype_scale;
  r.thickness = s.thickness;
  r.line_width = 0;
  r.extrusion = s.extrusion;
  r.angle = s.rotation;
  r.paper_space = s.paper_space;
  // A DXF handle arrives as one number and fills the low half. The other kinds deliver handle
  // bytes, which are split into low half at index 0 and high half at index 1.
  if (slot.kind == CE_KIND_DXF) {
    r.handle[0] = s.handle;
    r.handle[1] = 0;
  } else {
    ce_handle_from_bytes(s.handle_bytes, std::min(s.handle_length, 10), &r.handle[0],
                         &r.handle[1]);
  }
  r.xdata_position = s.xdata_position;
  r.xdata_size = s.xdata_size;
  // The R12 state carries no plot style or lineweight, so the record gets the same -1 and 255 that
  // the R13+ version uses when r2000 is false.
  r.plot_style = -1;
  r.lineweight = 255;
  // Either a position or a size is enough to mark extended data.
  if (s.xdata_position || s.xdata_size) r.flags |= CE_FLAG_HAS_XDATA;
  if (s.deleted) r.flags |= CE_FLAG_DELETED;
  return type != CE_ENT_NONE ? 1 : 0;
}

int ce_fill_common(Slot&, CE_Entity& r, const EntityParseBuffer& s, bool r2000) {
  const int type = ce_record_type(s.entity_kind);
  r.type = r.entity_type = type;
  r.color = s.colour;
  // A non-zero kind means the state already holds a resolved kind and index. Zero leaves both to
  // be derived from the plain colour number.
  if (s.colour_kind) {
    r.color_kind = s.colour_kind;
    r.color_index = s.colour_index;
  } else {
    number_colour(r);
  }
  r.layer = s.layer_index;
  r.linetype = s.linetype_index;
  r.linetype_scale = s.linetype_scale;
  r.thickness = s.thickness;
  r.line_width = 0;
  r.extrusion = s.extrusion;
  r.angle = s.rotation;
  r.paper_space = s.in_paper_space;
  r.xdata_position = 0;
  r.xdata_size = s.extended_data_size;
  // The three links store the high half at index 0 and the low half at index 1, the opposite order
  // to the handle filled by the R12 version.
  r.owner_link[0] = s.owner_handle.high;
  r.owner_link[1] = s.owner_handle.low;
  r.prev_link[0] = s.prev_entity_handle.high;
  r.prev_link[1] = s.prev_entity_handle.low;
  r.next_link[0] = s.next_entity_handle.high;
  r.next_link[1] = s.next_entity_handle.low;
  r.owner_link_code = s.owner_handle_code;
  r.prev_link_code = s.prev_handle_code;
  r.next_link_code = s.next_handle_code;
  r.plot_style = r2000 ? s.plotstyle_index : -1;
  r.lineweight = r2000 ? s.lineweight : 255;
  // The position was set to 0 above, so the size alone decides the flag here.
  if (s.extended_data_size) r.flags |= CE_FLAG_HAS_XDATA;
  if (s.invisible) r.flags |= CE_FLAG_DELETED;
  return type != CE_ENT_NONE ? 1 : 0;
}

// Chooses by the record type, so ce_fill_common must have run. A type not listed leaves the union
// untouched.
void ce_fill_geometry(Slot& slot, CE_Entity& r, const R12State& s) {
  switch (r.type) {
    case CE_ENT_LINE: fill_line(r, s); break;
    case CE_ENT_POINT: fill_point(r, s); break;
    case CE_ENT_CIRCLE: fill_circle(r, s.p[0], s.radius); break;
    case CE_ENT_SHAPE: fill_shape(r, s); break;
    case CE_ENT_TEXT: fill_text(r, s); break;
    case CE_ENT_ARC: fill_arc(r, s.p[0], s.radius, s.radius, s.start_angle, s.end_angle); break;
    case CE_ENT_TRACE:
    // TRACE and SOLID both go through the trace member of the union.
    case CE_ENT_SOLID: fill_corners(r.u.trace.corner, s.p); break;
    case CE_ENT_BLOCK: fill_block(slot, r, s); break;
    case CE_ENT_INSERT: fill_insert(r, s); break;
    case CE_ENT_ATTDEF: fill_attribute(r.u.attdef, s, s.prompt); break;
    case CE_ENT_ATTRIB:
      fill_attribute(r.u.attdef, s, "");
      // Must come last: the lookup runs the slot's reader and may overwrite the state behind s, so
      // every field taken from s has to be copied before it.
      fill_attrib_owner(slot, r);
      break;
    case CE_ENT_POLYLINE: fill_polyline(r, s); break;
    case CE_ENT_VERTEX: fill_vertex(r, s); break;
    case CE_ENT_3DFACE: fill_3dface(r, s); break;
    case CE_ENT_DIMENSION: fill_dimension(slot, r, s); break;
    case CE_ENT_VIEWPORT: fill_viewport(slot, r, s); break;
    default: break;
  }
}

void ce_fill_geometry(Slot& slot, CE_Entity& r, const EntityParseBuffer& s) {
  switch (r.type) {
    case CE_ENT_LINE:
      r.u.line.from = point_of(s, 0);
      r.u.line.to = point_of(s, 1);
      break;
    case CE_ENT_POINT: r.u.point.point = point_of(s, 0); break;
    case CE_ENT_CIRCLE:
      // The record type is the same for both, so the reader kind has to separate a real circle
      // from an ellipse.
      if (s.entity_kind == RK_ELLIPSE)
        fill_ellipse(slot, r, s);
      else
        fill_circle(r, point_of(s, 0), s.radius);
      break;
    case CE_ENT_SHAPE: {
      CE_EntShape& e = r.u.shape;
      e.insertion = point_of(s, 0);
      e.style = s.style_index;
      // The shape number is the first byte of the text buffer. The cast keeps it non-negative
      // where char is signed: byte 0xC8 gives 200, not -56.
      e.Index = static_cast<uint8_t>(s.text_buffer[0]);
      ce_copy_text(e.name, " ");
      e.height = s.text_height;
      // Index 4 of the point arrays holds scale values; INSERT below takes its three scales from
      // the same place.
      e.width_factor = s.point_x[4];
      e.oblique_angle = s.oblique_angle;
      break;
    }
    case CE_ENT_TEXT: fill_text(r, s); break;
    case CE_ENT_ARC:
      // The second radius is scaled by the axis ratio: radius 4 with ratio 1 gives two equal
      // radii, with ratio 0.5 it gives 2.
      fill_arc(r, point_of(s, 0), s.radius, s.radius * s.axis_ratio, s.start_angle, s.end_angle);
      break;
    case CE_ENT_TRACE:
    case CE_ENT_SOLID:
    case CE_ENT_3DFACE: {
      // Gathered into a local array first, because fill_corners needs consecutive points and the
      // buffer keeps x, y and z apart.
      CE_Point corners[4];
      for (int i = 0; i < 4; ++i) corners[i] = point_of(s, i);
      if (r.type == CE_ENT_3DFACE) {
        r.u.face.invisible = s.invisible_edges;
        fill_corners(r.u.face.corner, corners);
      } else {
        fill_corners(r.u.trace.corner, corners);
      }
      break;
    }
    case CE_ENT_BLOCK:
      ce_copy_text(r.u.block.name, s.block_name);
      ce_copy_text(r.u.block.written_name, " ");
      break;
    case CE_ENT_INSERT: {
      CE_EntInsert& i = r.u.insert;
      i.insertion = point_of(s, 0);
      i.block = s.block_index;
      i.scale_x = s.point_x[4];
      i.scale_y = s.point_y[4];
      i.scale_z = s.point_z[4];
      i.columns = s.column_count;
      i.rows = s.row_count;
      i.column_spacing = s.column_spacing;
      i.row_spacing = s.row_spacing;
      i.zero = 0;
      i.attribs_follow = s.has_attributes ? 1 : 0;
      break;
    }
    case CE_ENT_ATTDEF:
      fill_attribute(r.u.attdef, s, s.prompt_buffer, s.attdef_default_buffer);
      break;
    case CE_ENT_ATTRIB:
      fill_attribute(r.u.attdef, s, "", s.attribute_value_buffer);
      // Last for the same reason as in the R12 version: s may not be relied on afterwards.
      fill_attrib_owner(slot, r);
      break;
    case CE_ENT_POLYLINE: {
      CE_EntPolyline& p = r.u.polyline;
      p.flags = s.polyline_flags;
      p.curve_type = s.curve_type;
      p.point = {0, 0, s.elevation};
      p.start_width = s.start_width;
      p.end_width = s.end_width;
      p.m_count = s.mesh_m_count;
      p.n_count = s.mesh_n_count;
      p.m_density = s.mesh_m_density;
      p.n_density = s.mesh_n_density;
      break;
    }
    case CE_ENT_VERTEX: {
      CE_EntVertex& v = r.u.vertex;
      v.flags = s.vertex_flags;
      v.point = point_of(s, 0);
      v.start_width = s.start_width;
      v.end_width = s.end_width;
      v.bulge = s.bulge;
      v.tangent = s.tangent_direction;
      for (int i = 0; i < 4; ++i) v.face[i] = s.face_vertex_index[i];
      break;
    }
    case CE_ENT_DIMENSION: fill_dimension(r, s); break;
    case CE_ENT_VIEWPORT: fill_viewport(slot, r, s); break;
    case CE_ENT_MTEXT: fill_mtext(slot, r, s); break;
    case CE_ENT_SPLINE: fill_spline(r, s); break;
    case CE_ENT_RAY:
    case CE_ENT_XLINE:
      r.u.ray.p0 = point_of(s, 0);
      r.u.ray.p1 = point_of(s, 1);
      break;
    case CE_ENT_MLINE: {
      CE_EntMLine& m = r.u.mline;
      m.wJust = s.mline_justification;
      m.fClosed = s.mline_open_closed;
      m.nStyle = s.mline_style_index;
      m.scale = s.mline_scale;
      m.nVertex = s.mline_vertex_count;
      // Points at the state's path buffer, which LEADER uses as well, so the vertices last only
      // until the state is filled again.
      m.lpVertices = s.path_points;
      break;
    }
    case CE_ENT_TOLERANCE:
      r.extrusion = s.extrusion;
      // As for MTEXT, the angle follows from the direction in point 1, not from the common
      // rotation.
      r.angle = geom_ocs_angle(point_of(s, 1), s.extrusion);
      r.u.tolerance.p0 = point_of(s, 0);
      ce_copy_text(r.u.tolerance.szText, s.text_buffer);
      r.u.tolerance.nDim = s.dimstyle_index;
      break;
    case CE_ENT_LEADER:
      r.extrusion = s.extrusion;
      r.angle = geom_ocs_angle(point_of(s, 1), s.extrusion);
      r.u.leader.nDim = s.dimstyle_index;
      r.u.leader.wType = s.leader_path_type;
      r.u.leader.nVertex = s.leader_point_count;
      r.u.leader.lpVertices = s.path_points;
      r.u.leader.arrowhead = s.leader_arrowhead_on ? 1 : 0;
      r.u.leader.dim_color = s.leader_dim_color;
      r.u.leader.arrow_size = s.leader_arrow_size;
      r.u.leader.dim_scale = s.leader_dim_scale;
      break;
    case CE_ENT_OLEFRAME: {
      CE_EntOleFrame& o = r.u.ole;
      o.version = s.ole_version;
      CE_Point* corners[4] = {&o.p0, &o.p1, &o.p2, &o.p3};
      // The corners lie in one flat array of twelve numbers, three to a corner: corner 2 takes
      // elements 6, 7 and 8.
      for (int i = 0; i < 4; ++i)
        *corners[i] = {s.ole_corners[3 * i], s.ole_corners[3 * i + 1], s.ole_corners[3 * i + 2]};
      break;
    }
    case CE_ENT_LWPOLYLINE: fill_lwpolyline(r, s); break;
    case CE_ENT_IMAGE: fill_image(r, s); break;
    case CE_ENT_HATCH:
      ce_copy_text(r.u.hatch.pattern, s.hatch_pattern_name);
      r.u.hatch.solid_fill = s.hatch_solid_fill ? 1 : 0;
      r.u.hatch.associative = s.hatch_associative ? 1 : 0;
      break;
    case CE_ENT_PROXY: r.u.proxy.size = s.proxy_graphic_size; break;
    default: break;
  }
}

void ce_handle_from_bytes(const uint8_t* bytes, int count, uint32_t* low, uint32_t* high) {
  uint64_t value = 0;
  // A negative count becomes 0 and yields a zero handle; more than 8 bytes are cut to the first 8,
  // which is what 64 bits can hold.
  const int n = std::min(std::max(count, 0), 8);
  // Each byte pushes the earlier ones up by eight bits: 01 2A gives 0x12A, and 01 00 00 00 02
  // gives high 1 and low 2.
  for (int i = 0; i < n; ++i) value = (value << 8) | bytes[i];
  *low = static_cast<uint32_t>(value);
  *high = static_cast<uint32_t>(value >> 32);
}

// Goes from the ATTRIB to its owner's position, loads that entity, and uses its block index to
// find the name. Every failure returns 0 without touching name, so the caller must set it up
// beforehand.
int ce_find_attrib_block_name(Slot& slot, const CE_Entity& attrib, char* name) {
  if (!name || attrib.type != CE_ENT_ATTRIB) return 0;
  const int32_t owner = ce_attrib_owner_position(slot, attrib);
  // Position 0 means no owner was found. The attribute's own position is refused too, since
  // loading it would bring back the ATTRIB instead of an INSERT.
  if (owner == 0 || owner == attrib.position) return 0;
  CE_Entity insert;
  std::memset(&insert, 0, sizeof(insert));
  // An ATTRIB flagged as added has its owner looked up with edit_map set to 1, others with 0.
  const int edit_map = (attrib.flags & CE_FLAG_ADDED) ? 1 : 0;
  if (!ce_entity_by_position(slot, owner, &insert, edit_map, 0)) return 0;
  // The insert member of the union may be read only after this check.
  if (insert.type != CE_ENT_INSERT) return 0;
  const TableDescriptor& blocks = blocks_of(slot);
  const int index = insert.u.insert.block;
  if (index < 0 || index >= blocks.count()) return 0;
  ce_copy_text(name, 257, blocks.entries[index].u.block.name);
  return 1;
}

// Zeroes the counts, which makes array contents left from an earlier spline count as absent. The
// arrays themselves aren't cleared, so they mean nothing without their counts.
void dwg13_reset_spline_fields(EntityParseBuffer& s) {
  s.spline_degree = 0;
  s.spline_flags = 0;
  s.knot_count = 0;
  s.control_point_count = 0;
  s.fit_point_count = 0;
  s.knot_tolerance = 0;
  s.control_tolerance = 0;
  s.fit_tolerance = 0;
  s.begin_tangent = {0, 0, 0};
  s.end_tangent = {0, 0, 0};
}

}  // namespace dwgacc
