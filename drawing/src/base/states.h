// The two reader states from which the record builders make CE_Entity
// records: R12State, filled by the DXF and DWG R1.x-R12 readers, and
// EntityParseBuffer, filled by the DWG R13+ object decoders. Each holds one
// entity, the one decoded last; the builders (builders.h) read it right
// after the decode.
#pragma once

#include <cstdint>

#include "dwgacc.h"

namespace dwgacc {

// Reader entity kinds of R12State::kind and EntityParseBuffer::entity_kind.
enum ReaderKindCode : uint8_t {
  RK_LINE = 1,
  RK_POINT = 2,
  RK_CIRCLE = 3,
  RK_SHAPE = 4,
  RK_TEXT = 7,
  RK_ARC = 8,
  RK_TRACE = 9,
  RK_SOLID = 11,
  RK_BLOCK = 12,
  RK_ENDBLK = 13,
  RK_INSERT = 14,
  RK_ATTDEF = 15,
  RK_ATTRIB = 16,
  RK_SEQEND = 17,
  RK_JUMP = 18,
  RK_POLYLINE = 19,
  RK_VERTEX = 20,
  RK_3DLINE = 21,
  RK_3DFACE = 22,
  RK_DIMENSION = 23,
  RK_VIEWPORT = 24,
  RK_ELLIPSE = 25,
  RK_MTEXT = 26,
  RK_MLINE = 27,
  RK_3DSOLID = 28,
  RK_BODY = 29,
  RK_REGION = 30,
  RK_SPLINE = 31,
  RK_RAY = 32,
  RK_XLINE = 33,
  RK_TOLERANCE = 34,
  RK_LEADER = 35,
  RK_OLEFRAME = 36,
  RK_LWPOLYLINE = 60,
  RK_IMAGE = 61,
  RK_HATCH = 64,
  RK_COMMENT = 99,
  RK_PROXY = 200,
};

// The current entity of the DXF and DWG R1.x-R12 readers. Points are kept in
// p[], whose meaning depends on the kind:
//   LINE, 3DLINE       p[0] start, p[1] end
//   POINT              p[0]
//   CIRCLE, ARC        p[0] centre (radius, start_angle, end_angle)
//   SHAPE, TEXT        p[0] insertion point; TEXT p[1] alignment point
//   ATTDEF, ATTRIB     p[0] insertion point, p[1] alignment point
//   TRACE, SOLID,
//   3DFACE             p[0] .. p[3] the corners
//   BLOCK              p[0] base point
//   INSERT             p[0] insertion point
//   VERTEX             p[0]
//   DIMENSION          p[0] .. p[6] the points of groups 10 to 16: definition
//                      point, text midpoint, clone insertion point, and the
//                      further definition points
//   VIEWPORT           p[0] centre
struct R12State {
  // Common part.
  uint8_t kind = 0;            // ReaderKindCode
  uint8_t deleted = 0;
  int32_t color = -1;          // -1 BYLAYER, -2 BYBLOCK
  int32_t layer = 0;
  int32_t linetype = -1;       // -1 BYLAYER, -2 BYBLOCK
  double linetype_scale = 1.0;
  double thickness = 0;
  double elevation = 0;
  CE_Point extrusion = {0, 0, 1};
  double rotation = 0;         // SHAPE, TEXT, INSERT, ATTDEF, ATTRIB
  int32_t paper_space = 0;
  uint8_t handle_bytes[10] = {};  // DWG R12: most significant first
  int32_t handle_length = 0;      // DWG R12: bytes in the file (may exceed 10)
  uint32_t handle = 0;            // DXF: the value of group 5
  int32_t xdata_position = 0;
  int32_t xdata_size = 0;

  CE_Point p[7] = {};

  // Curves.
  double radius = 0;
  double start_angle = 0;
  double end_angle = 0;

  // Text family (TEXT, SHAPE, ATTDEF, ATTRIB, DIMENSION).
  double height = 1.0;
  double width_factor = 1.0;
  double oblique_angle = 0;
  int32_t style = 0;
  int16_t horizontal = 0;
  int16_t vertical = 0;
  int16_t generation = 0;
  char text[7169] = {};        // TEXT string, ATTRIB value, ATTDEF default value
  char tag[264] = {};
  char prompt[264] = {};
  int32_t attribute_flags = 0;
  int32_t field_length = 0;

  // SHAPE.
  int32_t shape_number = 0;
  char shape_name[264] = {};

  // BLOCK.
  char block_name[257] = {};   // the name the BLOCK entity carries
  char xref_path[260] = {};
  int32_t block_flags = 0;
  // The BLOCK table entry of the definition being read, -1 when unknown; its
  // name and flags go into the record.
  int32_t block_table_index = -1;

  // INSERT (block_index also DIMENSION).
  int32_t block_index = 0;
  CE_Point scale = {1, 1, 1};
  int32_t columns = 1;
  int32_t rows = 1;
  double column_spacing = 0;
  double row_spacing = 0;
  int32_t follows = 0;         // INSERT: attributes follow; POLYLINE: vertices follow

  // POLYLINE and VERTEX.
  int32_t polyline_flags = 0;
  int32_t curve_type = 0;
  int32_t vertex_flags = 0;
  double start_width = 0;
  double end_width = 0;
  double bulge = 0;
  double tangent = 0;
  int32_t m_count = 0;
  int32_t n_count = 0;
  int32_t m_density = 0;
  int32_t n_density = 0;
  int32_t face[4] = {};

  // 3DFACE.
  int32_t invisible_edges = 0;

  // DIMENSION.
  int32_t dim_type = 0;
  char dim_text[258] = {};
  double dim_rotation = 0;     // text rotation
  double leader_length = 0;    // DWG R12 only
  double dim_angle = 0;        // DWG R12 only

  // VIEWPORT.
  double vp_width = 0;
  double vp_height = 0;
  int32_t vp_status = 0;
  int32_t vp_id = 0;
  CE_Point view_direction = {0, 0, 1};
  double view_twist = 0;
  double view_window[6] = {};  // min x, y, z, max x, y, z
  const uint8_t* layer_visible = nullptr;  // one byte per layer, owned by the reader
};

// Handles as the R13+ decoders keep them.
struct Handle64 {
  uint32_t low;
  uint32_t high;
};

// The current entity of the DWG R13+ decoders. Names and meanings follow the
// decoders; the notes say what the builders take from where.
struct EntityParseBuffer {
  // Common fields.
  uint8_t entity_kind = 0;
  int32_t colour = -1;
  // R2004 and later: what the colour is (CE_COLOR_*) and its number; 0 when
  // the colour is a number (the record builder then tells the kind).
  uint8_t colour_kind = 0;
  int16_t colour_index = 0;
  int16_t linetype_index = -1;
  double linetype_scale = 1.0;
  uint8_t invisible = 0;          // becomes record flag bit 0
  uint8_t lineweight = 0;
  int16_t layer_index = 0;
  int16_t plotstyle_index = 0;
  double thickness = 0;
  CE_Point extrusion = {0, 0, 1};
  int16_t ocs_extrusion_set = 0;
  int16_t wcs_extrusion_set = 0;
  double elevation = 0;
  int32_t in_paper_space = 0;
  Handle64 owner_handle = {};
  uint8_t owner_handle_code = 0;  // reference code in the high four bits
  Handle64 prev_entity_handle = {};
  uint8_t prev_handle_code = 0;
  Handle64 next_entity_handle = {};
  uint8_t next_handle_code = 0;
  Handle64 first_owned_handle = {};
  Handle64 last_owned_handle = {};
  Handle64 seqend_handle = {};
  Handle64 endblk_handle = {};
  int32_t extended_data_size = 0;

  // Point slots: 0 insertion point, centre, vertex or first point (VIEWPORT:
  // point_z[0] is the z of the centre); 1 second point (LINE end, ELLIPSE
  // major axis, RAY/XLINE direction, MTEXT, TOLERANCE and LEADER x
  // direction); 0 .. 3 corners; 4 scale factors (SHAPE: width factor in point_x[4]).
  double point_x[5] = {};
  double point_y[5] = {};
  double point_z[5] = {};
  CE_Point alignment_point = {};

  // Text fields.
  char text_buffer[7168] = {};    // SHAPE: the shape number in its first byte
  char tag_buffer[7168] = {};
  char attribute_value_buffer[7168] = {};
  char attdef_default_buffer[7168] = {};
  char prompt_buffer[7168] = {};
  double text_height = 0;
  double rotation = 0;
  double oblique_angle = 0;
  double width_factor = 1.0;
  uint8_t text_generation = 0;
  uint8_t horizontal_alignment = 0;
  uint8_t vertical_alignment = 0;
  int16_t style_index = 0;
  int16_t field_length = 0;
  uint8_t attribute_flags = 0;

  // Block and insert fields.
  char block_name[256] = {};
  int16_t block_index = 0;
  CE_Point block_base_point = {};
  uint8_t block_flags = 0;
  int16_t has_attributes = 0;
  int16_t column_count = 1;
  int16_t row_count = 1;
  double column_spacing = 0;
  double row_spacing = 0;
  double last_insert[7] = {};

  // Polyline and vertex fields.
  uint8_t vertex_flags = 0;
  int16_t polyline_flags = 0;
  int16_t curve_type = 0;
  double start_width = -1.0;      // LWPOLYLINE: the constant width
  double end_width = -1.0;
  int16_t has_start_width = 0;
  int16_t has_end_width = 0;
  double bulge = 0;
  double tangent_direction = 0;
  int16_t face_vertex_index[4] = {};
  int32_t face_vertex_count = 0;
  int16_t mesh_m_count = 0;
  int16_t mesh_n_count = 0;
  int16_t mesh_m_density = 0;
  int16_t mesh_n_density = 0;
  int32_t lwpolyline_flags = 0;
  // LWPOLYLINE vertex arrays, owned by the reader.
  CE_Point* lwpolyline_points = nullptr;
  double* lwpolyline_bulges = nullptr;
  double* lwpolyline_start_widths = nullptr;
  double* lwpolyline_end_widths = nullptr;
  int32_t lwpolyline_count = 0;
  int32_t lwpolyline_has_widths = 0;

  // Curve fields.
  double radius = 0;
  double start_angle = 0;
  double end_angle = 0;
  double axis_ratio = 1.0;
  int16_t spline_flags = 0;
  int16_t spline_degree = 0;
  int16_t knot_count = 0;
  int16_t control_point_count = 0;
  int16_t fit_point_count = 0;
  double knot_tolerance = 0;
  double control_tolerance = 0;
  double fit_tolerance = 0;
  uint8_t spline_rational = 0;
  uint8_t spline_closed = 0;
  uint8_t spline_periodic = 0;
  uint8_t spline_weighted = 0;
  CE_Point begin_tangent = {};
  CE_Point end_tangent = {};
  double* knots = nullptr;        // arrays owned by the reader
  double* weights = nullptr;
  CE_Point* fit_points = nullptr;
  CE_Point* control_points = nullptr;
  uint8_t invisible_edges = 0;

  // Dimension fields.
  uint8_t dimension_flags = 0;    // the dimension type after the decode
  double text_midpoint[2] = {};
  double dimension_elevation = 0;
  char dimension_text[256] = {};
  double insert_rotation = 0;
  CE_Point dim_point_10 = {};
  CE_Point dim_point_12 = {};
  CE_Point dim_point_13 = {};
  CE_Point dim_point_14 = {};
  CE_Point dim_point_15 = {};
  CE_Point dim_point_16 = {};
  int16_t dim_point_12_set = 0;
  double dimension_rotation = 0;
  int16_t dimension_block_index = 0;

  // Annotation fields.
  double mtext_rect_width = 0;
  double mtext_extents_height = 0;
  double mtext_extents_width = 0;
  int16_t mtext_attachment = 0;
  int16_t mtext_drawing_direction = 0;
  int16_t leader_annotation_type = 0;
  int16_t leader_path_type = 0;
  int16_t leader_point_count = 0;
  CE_Point leader_origin = {};
  int32_t leader_arrowhead_on = 0;
  int32_t leader_dim_color = -1;    // the style override's, -1 none
  double leader_arrow_size = 0;     // the style override's, 0 none
  double leader_dim_scale = 0;      // the style override's, 0 none
  int16_t arrowhead_type = 0;
  double arrowhead_size = 0;
  double dimension_gap = 0;
  double text_box_width = 0;
  int16_t dimstyle_index = 0;
  double mline_scale = 0;
  uint8_t mline_justification = 0;
  CE_Point mline_base_point = {};
  int16_t mline_open_closed = 0;
  uint8_t mline_line_count = 0;
  int16_t mline_vertex_count = 0;
  int16_t mline_style_index = 0;
  CE_Point* path_points = nullptr;  // LEADER points, MLINE vertices

  // VIEWPORT fields.
  double viewport_center[2] = {};
  double viewport_width = 0;
  double viewport_height = 0;
  double viewport_aspect = 0;
  CE_Point view_target = {};
  CE_Point view_direction = {0, 0, 1};
  double view_twist = 0;
  double view_height = 0;
  double lens_length = 0;
  double front_clip = 0;
  double back_clip = 0;
  double snap_angle = 0;
  double snap_base[2] = {};
  double snap_spacing[2] = {};
  double grid_spacing[2] = {};
  int16_t circle_zoom = 0;
  int16_t ucs_icon_visible = 0;
  int16_t fast_zoom = 0;
  int16_t snap_on = 0;
  int16_t grid_on = 0;
  int16_t isometric_snap = 0;
  int16_t view_mode = 0;
  double view_window[6] = {};
  uint8_t vp_entity_flag = 0;
  int16_t vp_entity_on = 0;
  const uint8_t* layer_visible = nullptr;  // one byte per layer, owned by the reader

  // Hatch, OLE, image and proxy fields.
  char hatch_pattern_name[260] = {};
  uint8_t hatch_solid_fill = 0;
  uint8_t hatch_associative = 0;
  double hatch_elevation = 0;
  int32_t ole_flags = 0;
  int32_t ole_data_length = 0;
  uint8_t ole_version = 0;
  double ole_corners[12] = {};
  CE_Point co_frame_vector = {};
  char co_frame_text[260] = {};
  double co_frame_value_a = 0;
  double co_frame_value_b = 0;
  double co_frame_value_c = 0;
  CE_Point image_insertion_point = {};
  CE_Point image_u_vector = {};
  CE_Point image_v_vector = {};
  double image_size[2] = {};
  double image_angle = 0;
  Handle64 image_def_handle = {};
  int16_t image_brightness = 50;
  int16_t image_contrast = 50;
  int16_t image_fade = 0;
  int32_t image_show = 0;
  int32_t image_show_unaligned = 0;
  int32_t image_use_transparency = 0;
  int32_t image_use_clip = 0;
  int32_t image_clipping = 0;
  char image_def_path[260] = {};
  char image_def_name[260] = {};
  // The clip boundary as the entity gives it (pixel coordinates).
  int32_t image_clip_type = 0;
  int32_t image_clip_point_count = 0;
  CE_Point* image_clip_points = nullptr;
  int32_t proxy_graphic_size = 0;
};

// Clears the SPLINE fields (degree, flags, counts, tolerances, tangents).
void dwg13_reset_spline_fields(EntityParseBuffer& buffer);

}  // namespace dwgacc
