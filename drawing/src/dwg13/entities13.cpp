// The entity decoders of the R13/R14 object layout.
//
// Every decoder follows the frame of common.h: begin_entity13 (graphics,
// the object size in bits that locates the handle references, the common
// head, colour, linetype scale, invisibility), its own fields, end_entity13
// (the common handle references), its own handle references. It gives 0
// only when its object cannot be loaded; an object whose fields run past
// its end is passed over with entity kind 0.
#include <cmath>
#include <cstring>

#include "base/hatch_data.h"
#include "base/library.h"
#include "baseio.h"
#include "dwg13/dispatch.h"
#include "dwg13/entity_fields.h"

namespace dwgacc::dwg13 {
namespace {

using E = EntityParseBuffer;

// The limit for texts that may fill the whole buffer.
constexpr int kTextSize = static_cast<int>(sizeof(EntityParseBuffer::text_buffer));
// The smaller limit for TEXT and ATTRIB values and hatch pattern names.
constexpr int kShortText = 256;

// The common course of a decoder: fields runs only when the frame could be begun, and handles only
// when end_entity13 succeeded, with the cursor where the common handles ended. Both callbacks must
// read in the stored order, because a value read too early or too late shifts every later one. The
// result comes from decoded in each case, also when a step was skipped.
template <class Own, class Handles>
int decode(Dwg13Reader& r, const ObjectData& data, uint8_t kind, Own fields, Handles handles) {
  EntityFrame13 f;
  if (begin_entity13(r, data, kind, f)) {
    fields(f.oc);
    if (end_entity13(r, f)) handles(f.oc.c);
  }
  return decoded(r, f.oc);
}

void no_handles(BitCursor&) {}

// Reads the normal and lets mark_extrusion set the flag the caller picks: ocs_extrusion_set for
// entities such as text, circles and inserts, wcs_extrusion_set for lines, points and ellipses.
CE_Point read_extrusion(BitCursor& c, int16_t& flag) {
  const CE_Point p = c.read_3bd();
  mark_extrusion(p, flag);
  return p;
}

// --- Text, attributes, shape, MTEXT, tolerance ---------------------------------------------

// The fields TEXT, ATTRIB and ATTDEF share; the value into value (limit).
// ATTDEF takes the elevation as the alignment point's z at once.
void read_text_fields(Dwg13Reader& r, BitCursor& c, char* value, int limit, bool attdef) {
  E& e = r.ent();
  // The elevation is stored ahead of x and y, so the z of the insertion point is known first.
  const double elevation = c.read_bitdouble();
  e.point_z[0] = elevation;
  e.point_x[0] = c.read_raw_double();
  e.point_y[0] = c.read_raw_double();
  e.alignment_point.x = c.read_raw_double();
  e.alignment_point.y = c.read_raw_double();
  // Provisional for TEXT and ATTRIB, because the alignment codes that decide it come at the end of
  // the record.
  e.alignment_point.z = attdef ? elevation : 0.0;
  e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
  e.thickness = c.read_bitdouble();
  e.oblique_angle = c.read_bitdouble();
  e.rotation = c.read_bitdouble();
  e.text_height = c.read_bitdouble();
  e.width_factor = c.read_bitdouble();
  c.read_text(value, limit);
  e.text_generation = static_cast<uint8_t>(c.read_bitshort());
  e.horizontal_alignment = static_cast<uint8_t>(c.read_bitshort());
  e.vertical_alignment = static_cast<uint8_t>(c.read_bitshort());
  // With elevation 5 and a horizontal alignment of 1 the alignment point gets z = 5; with both
  // codes 0 a TEXT keeps 0, while an ATTDEF has had 5 since the start.
  if (e.horizontal_alignment || e.vertical_alignment) e.alignment_point.z = elevation;
}

void read_style(Dwg13Reader& r, BitCursor& c) {
  r.ent().style_index = style_reference(r, c, kStyleTable);
}

int read_text(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, RK_TEXT,
      [&](ObjectCursor& oc) { read_text_fields(r, oc.c, r.ent().text_buffer, kShortText, false); },
      [&](BitCursor& c) { read_style(r, c); });
}

// ATTRIB and ATTDEF share the layout up to the flags. The value goes to a different buffer for
// each, and ATTDEF alone has a prompt at the end.
int read_attribute(Dwg13Reader& r, const ObjectData& data, bool attdef) {
  E& e = r.ent();
  return decode(
      r, data, attdef ? RK_ATTDEF : RK_ATTRIB,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        if (attdef)
          read_text_fields(r, c, e.attdef_default_buffer, kTextSize, true);
        else
          read_text_fields(r, c, e.attribute_value_buffer, kShortText, false);
        c.read_text(e.tag_buffer, kTextSize);
        e.field_length = c.read_bitshort();
        e.attribute_flags = c.read_raw_char();
        if (attdef) c.read_text(e.prompt_buffer, kTextSize);
      },
      [&](BitCursor& c) { read_style(r, c); });
}

int read_attrib(Dwg13Reader& r, const ObjectData& data) { return read_attribute(r, data, false); }
int read_attdef(Dwg13Reader& r, const ObjectData& data) { return read_attribute(r, data, true); }

int read_mtext(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_MTEXT,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        set_point(e, 0, c.read_3bd());
        // The normal and the text direction go where the record builder
        // takes them from (the extrusion and point 1); point 2 keeps the normal.
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
        // The same vector goes to two places, so a change to one of them has to be made to the
        // other.
        set_point(e, 2, e.extrusion);
        set_point(e, 1, c.read_3bd());
        e.mtext_rect_width = c.read_bitdouble();
        e.text_height = c.read_bitdouble();
        e.mtext_attachment = c.read_bitshort();
        e.mtext_drawing_direction = c.read_bitshort();
        e.mtext_extents_height = c.read_bitdouble();
        e.mtext_extents_width = c.read_bitdouble();
        c.read_text(e.text_buffer, kTextSize);
      },
      [&](BitCursor& c) { read_style(r, c); });
}

int read_shape(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_SHAPE,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        set_point(e, 0, c.read_3bd());
        e.text_height = c.read_bitdouble();
        e.rotation = c.read_bitdouble();
        // One stored factor fills both x and y of point 4, the slot that holds the scale of an
        // insert.
        e.point_x[4] = e.point_y[4] = c.read_bitdouble();
        e.point_z[4] = 1.0;
        e.oblique_angle = c.read_bitdouble();
        e.thickness = c.read_bitdouble();
        // The low byte of the 16-bit number becomes a text of one character: 0x0184 is kept as
        // 0x84.
        e.text_buffer[0] = static_cast<char>(c.read_bitshort() & 0xFF);
        e.text_buffer[1] = 0;
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
      },
      [&](BitCursor& c) { read_style(r, c); });
}

int read_tolerance(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_TOLERANCE,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        // The value is not used, but must be read to bring the cursor to the text height.
        c.read_bitdouble();
        e.text_height = c.read_bitdouble();
        e.dimension_gap = c.read_bitdouble();
        set_point(e, 0, c.read_3bd());
        set_point(e, 1, c.read_3bd());
        // The normal: point 2, and the extrusion the record builder takes.
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
        set_point(e, 2, e.extrusion);
        // The text may use the full buffer, unlike that of a TEXT entity. The handle behind the
        // common ones refers to a dimension style here, not to a text style.
        c.read_text(e.text_buffer, kTextSize);
      },
      [&](BitCursor& c) { e.dimstyle_index = style_reference(r, c, kDimstyleTable); });
}

// --- Simple geometry ----------------------------------------------------------------------

int read_line(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_LINE,
      [&](ObjectCursor& oc) {
        set_point(e, 0, oc.c.read_3bd());
        set_point(e, 1, oc.c.read_3bd());
        e.thickness = oc.c.read_bitdouble();
        e.extrusion = read_extrusion(oc.c, e.wcs_extrusion_set);
      },
      no_handles);
}

int read_point(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_POINT,
      [&](ObjectCursor& oc) {
        set_point(e, 0, oc.c.read_3bd());
        e.thickness = oc.c.read_bitdouble();
        e.extrusion = read_extrusion(oc.c, e.wcs_extrusion_set);
        // Read and dropped.
        oc.c.read_bitdouble();  // x-axis angle
      },
      no_handles);
}

// CIRCLE (variant 0) and ARC (variant 1).
int read_circle(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  // Registered as variant 1 for type 17 and variant 0 for type 18.
  const bool arc = data.variant == 1;
  return decode(
      r, data, arc ? RK_ARC : RK_CIRCLE,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        set_point(e, 0, c.read_3bd());
        e.radius = c.read_bitdouble();
        e.thickness = c.read_bitdouble();
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
        // A CIRCLE record has no angles. Reading on would take bits that belong to whatever
        // follows the fields.
        if (!arc) return;
        e.start_angle = c.read_bitdouble();
        e.end_angle = c.read_bitdouble();
      },
      no_handles);
}

int read_ellipse(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_ELLIPSE,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        set_point(e, 0, c.read_3bd());
        set_point(e, 1, c.read_3bd());
        e.extrusion = read_extrusion(c, e.wcs_extrusion_set);
        e.axis_ratio = c.read_bitdouble();
        e.start_angle = c.read_bitdouble();
        e.end_angle = c.read_bitdouble();
      },
      no_handles);
}

// SOLID (variant 0) and TRACE (variant 1).
int read_solid(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, data.variant ? RK_TRACE : RK_SOLID,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        e.thickness = c.read_bitdouble();
        // Stored once for the whole figure: each corner has only x and y in the record and
        // receives this value as its z.
        const double elevation = c.read_bitdouble();
        for (int i = 0; i < 4; ++i) {
          e.point_x[i] = c.read_raw_double();
          e.point_y[i] = c.read_raw_double();
          e.point_z[i] = elevation;
        }
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
      },
      no_handles);
}

int read_3dface(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_3DFACE,
      [&](ObjectCursor& oc) {
        for (int i = 0; i < 4; ++i) set_point(e, i, oc.c.read_3bd());
        e.invisible_edges = static_cast<uint8_t>(oc.c.read_bitshort());
        // The record holds neither normal nor thickness, so the neutral values are set here
        // instead of being read.
        e.extrusion = {0, 0, 1};
        e.thickness = 0;
        e.ocs_extrusion_set = 0;
      },
      no_handles);
}

// RAY (variant 0) and XLINE (variant 1).
int read_ray(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, data.variant ? RK_XLINE : RK_RAY,
      [&](ObjectCursor& oc) {
        set_point(e, 0, oc.c.read_3bd());
        set_point(e, 1, oc.c.read_3bd());
      },
      no_handles);
}

// --- Polylines, vertices, inserts ---------------------------------------------------------

// POLYLINE 2D (variant 15), 3D (16), polyface mesh (29), polygon mesh (30).
int read_polyline(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  // Each polyline type is registered with its own type number as the variant, which selects the
  // field layout below.
  const int type = data.variant;
  return decode(
      r, data, RK_POLYLINE,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        e.vertex_flags = 0;
        switch (type) {
          case 15:
            e.polyline_flags = 0;
            e.has_start_width = e.has_end_width = 0;
            e.polyline_flags = c.read_bitshort();
            e.curve_type = c.read_bitshort();
            e.start_width = c.read_bitdouble();
            // A negative width counts as not given and leaves the flag at 0; a width of exactly 0
            // is a given one.
            e.has_start_width = e.start_width >= 0 ? 1 : 0;
            e.end_width = c.read_bitdouble();
            e.has_end_width = e.end_width >= 0 ? 1 : 0;
            e.thickness = c.read_bitdouble();
            e.elevation = c.read_bitdouble();
            e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
            break;
          case 16:
            e.curve_type = c.read_raw_char();
            e.polyline_flags = c.read_raw_char();
            // Works on the entity, so it has to follow the two bytes just stored.
            derive_3d_polyline(e);
            break;
          case 29:
            // A polyface record holds no flags of its own; 64 is the DXF polyline flag for a
            // polyface mesh.
            e.polyline_flags = 64;
            e.mesh_m_count = c.read_bitshort();
            e.mesh_n_count = c.read_bitshort();
            clear_widths(e);
            break;
          // Variant 30, the polygon mesh, with densities after the two counts.
          default:
            e.polyline_flags = c.read_bitshort();
            e.curve_type = c.read_bitshort();
            e.mesh_m_count = c.read_bitshort();
            e.mesh_n_count = c.read_bitshort();
            e.mesh_m_density = c.read_bitshort();
            e.mesh_n_density = c.read_bitshort();
            clear_widths(e);
            break;
        }
      },
      [&](BitCursor& c) { dwg13_read_handle_group(r, c, false); });
}

int read_vertex_2d(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_VERTEX,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        e.vertex_flags = c.read_raw_char();
        set_point(e, 0, c.read_3bd());
        e.start_width = c.read_bitdouble();
        e.has_start_width = e.has_end_width = 1;
        // A negative start width stands for both widths, and no end width is stored then. With
        // -0.5 both become 0.5 and the next value in the record is already the bulge; reading an
        // end width there would shift the bulge and the tangent.
        if (e.start_width < 0)
          e.start_width = e.end_width = std::fabs(e.start_width);
        else
          e.end_width = c.read_bitdouble();
        e.bulge = c.read_bitdouble();
        e.tangent_direction = c.read_bitdouble();
      },
      no_handles);
}

// Serves types 11, 12 and 13, whose records share this layout of a flag byte and a point.
int read_vertex_3d(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_VERTEX,
      [&](ObjectCursor& oc) {
        e.vertex_flags = oc.c.read_raw_char();
        set_point(e, 0, oc.c.read_3bd());
      },
      no_handles);
}

// A polyface face record; its handle references are read whatever its
// indices (they lie behind the fields by the object's size in bits).
int read_face_record(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_VERTEX, [&](ObjectCursor& oc) { read_face_indices(e, oc.c); }, no_handles);
}

int read_seqend(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, RK_SEQEND, [](ObjectCursor&) {}, no_handles);
}

// INSERT (variant 0) and MINSERT (variant 1).
int read_insert(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  const bool minsert = data.variant == 1;
  return decode(
      r, data, RK_INSERT,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        set_point(e, 0, c.read_3bd());
        // Point 4 takes the scale factors, where preset_entity had left 1.
        set_point(e, 4, c.read_3bd());
        e.rotation = c.read_bitdouble();
        // Rotation, insertion point and scale, in this order. The copy below writes seven doubles,
        // so last_insert must have room for them and its readers depend on the order.
        const double last[7] = {e.rotation,   e.point_x[0], e.point_y[0], e.point_z[0],
                                e.point_x[4], e.point_y[4], e.point_z[4]};
        std::memcpy(e.last_insert, last, sizeof(last));
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
        e.has_attributes = c.read_bit();
        // A plain INSERT keeps the preset grid of one column and one row with no spacing.
        if (!minsert) return;
        e.column_count = c.read_bitshort();
        e.row_count = c.read_bitshort();
        e.column_spacing = c.read_bitdouble();
        e.row_spacing = c.read_bitdouble();
      },
      [&](BitCursor& c) {
        // The block reference comes first among the insert's own handles, so it is taken even when
        // there are no attributes; the attribute handles behind it are read only if the flag
        // announced some.
        if (!take_insert_block(r, c, minsert) || !e.has_attributes) return;
        dwg13_read_handle_group(r, c, false);
        // A set flag with a null first handle means there is nothing to walk to, so the insert is
        // treated as one without attributes.
        if (null_handle(e.first_owned_handle)) e.has_attributes = 0;
      });
}

// --- Dimensions ---------------------------------------------------------------------------

int read_dimension(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  // The object type itself, 20 to 26, from which read_dimension_points tells which points the
  // record holds.
  const int type = data.variant;
  return decode(
      r, data, RK_DIMENSION,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
        e.text_midpoint[0] = c.read_raw_double();
        e.text_midpoint[1] = c.read_raw_double();
        // Dropped, but read to keep the cursor in step.
        c.read_bitdouble();  // elevation
        e.dimension_flags = c.read_raw_char();
        c.read_text(e.dimension_text, sizeof(E::dimension_text));
        for (int i = 0; i < 5; ++i) c.read_bitdouble();  // text rotation, direction, scale
        e.insert_rotation = c.read_bitdouble();
        e.dim_point_12 = c.read_2rd();
        // A point at (0, 0) counts as not given, while (0, 2) counts as set.
        e.dim_point_12_set = (e.dim_point_12.x != 0 || e.dim_point_12.y != 0) ? 1 : 0;
        read_dimension_points(e, c, type);
      },
      [&](BitCursor& c) {
        const int block = take_block_reference(r, c);
        // Without its block the dimension has nothing to show, so kind 0 has it passed over.
        if (block < 0) {
          e.entity_kind = 0;
          return;
        }
        e.dimension_block_index = static_cast<int16_t>(block);
        // The block of a dimension is placed at unit scale, in the same slot that an insert uses
        // for its factors.
        e.point_x[4] = e.point_y[4] = e.point_z[4] = 1.0;
      });
}

// --- Spline, multiline, leader ------------------------------------------------------------

int read_spline(Dwg13Reader& r, const ObjectData& data) {
  // The presets of preset_entity do not reach the spline fields, so they are cleared here before
  // anything can fail.
  dwg13_reset_spline_fields(r.ent());
  EntityFrame13 f;
  if (begin_entity13(r, data, RK_SPLINE, f)) {
    // The counts are bit-longs in R13/R14 as in later releases.
    if (read_spline_fields(r, f.oc, true) != Fields::kRead) return passed_over(r, f.oc);
    // The result is not tested, since no handles of the spline's own are read after the common
    // ones.
    end_entity13(r, f);
  }
  return decoded(r, f.oc);
}

int read_mline(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  EntityFrame13 f;
  if (begin_entity13(r, data, RK_MLINE, f)) {
    read_mline_fields(r, f.oc.c);
    // The vertices depend on what read_mline_fields has just stored, so the two calls cannot
    // change places.
    if (!read_mline_vertices(r, f.oc)) return passed_over(r, f.oc);
    // The style handle follows the common handles; when those cannot be read, the index is left
    // alone.
    if (end_entity13(r, f)) e.mline_style_index = style_reference(r, f.oc.c, kMlineStyleTable);
  }
  return decoded(r, f.oc);
}

int read_leader(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  EntityFrame13 f;
  if (begin_entity13(r, data, RK_LEADER, f)) {
    BitCursor& c = f.oc.c;
    c.read_bit();
    e.leader_annotation_type = c.read_bitshort();
    // Values outside 0 to 3 become 3, which in DXF means a leader without annotation.
    if (e.leader_annotation_type < 0 || e.leader_annotation_type > 3) e.leader_annotation_type = 3;
    e.leader_path_type = c.read_bitshort();
    // An unknown path type becomes 0, straight segments in DXF terms.
    if (e.leader_path_type != 0 && e.leader_path_type != 1) e.leader_path_type = 0;
    // A negative count is treated as an empty list.
    const int count = std::max<int16_t>(c.read_bitshort(), 0);
    // A point takes at least 6 bits, as each of its three bit-doubles needs 2 or more. A count of
    // 100 therefore needs at least 600 bits in the object, and the test comes before space for the
    // points is requested.
    if (!count_fits(f.oc, count, 6)) return passed_over(r, f.oc);
    CE_Point* points = path_array(r, count);
    // Stops at the first failed read, so a damaged record does not run through the whole count.
    for (int i = 0; i < count && c.ok(); ++i) points[i] = c.read_3bd();
    // Cannot lose anything, as the count came from a 16-bit value.
    e.leader_point_count = static_cast<int16_t>(count);
    c.read_3bd();  // origin
    // The normal: point 0, and the extrusion the record builder takes.
    e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
    set_point(e, 0, e.extrusion);
    set_point(e, 1, c.read_3bd());
    c.read_3bd();                                // offset to the block insertion point
    // This point is present only in releases after kAC1012. Reading it for the older one would
    // shift every field below.
    if (r.version_code > kAC1012) c.read_3bd();  // end-point projection
    e.dimension_gap = c.read_bitdouble();
    e.text_height = c.read_bitdouble();
    e.text_box_width = c.read_bitdouble();
    // These two bits, like the unnamed values further down, are read just to reach the fields
    // behind them.
    c.read_bits(2);
    e.arrowhead_type = c.read_bitshort();
    // Codes outside 0 to 19 fall back to type 0.
    if (e.arrowhead_type < 0 || e.arrowhead_type > 19) e.arrowhead_type = 0;
    e.arrowhead_size = c.read_bitdouble();
    c.read_bits(2);
    c.read_bitshort();
    c.read_bitshort();
    c.read_bits(2);
    // c refers to the cursor inside the frame, which end_entity13 has moved on to the handles.
    if (end_entity13(r, f)) e.dimstyle_index = style_reference(r, c, kDimstyleTable);
  }
  return decoded(r, f.oc);
}

// REGION, 3DSOLID, BODY: the kind is the dispatcher's; the ACIS data is
// read only by the ACIS output.
int read_acis_entity(Dwg13Reader& r, const ObjectData& data) {
  // The kind is passed by value before the frame begins, so the dispatcher has to set it first: 30
  // for type 37, 28 for 38 and 29 for 39.
  return decode(
      r, data, r.ent().entity_kind, [](ObjectCursor&) {}, no_handles);
}

// --- Block, end-block and viewport entities -----------------------------------------------

int read_block(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, RK_BLOCK,
      [&](ObjectCursor& oc) { oc.c.read_text(r.ent().block_name, sizeof(E::block_name)); },
      no_handles);
}

int read_endblk(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, RK_ENDBLK, [](ObjectCursor&) {}, no_handles);
}

// The view settings of an R13/R14 viewport, from the "MVIEW" list of its
// extended data: the reals, the 16-bit values and the frozen layers in
// their order.
struct ViewSettings {
  // Numbers are collected flat in stored order, a point adding three entries, because the settings
  // are identified later by their index alone.
  std::vector<double> reals;
  std::vector<int16_t> shorts;
  std::vector<Handle64> frozen;
  // Stays true once the list was seen, so a second "MVIEW" string or a later group adds nothing.
  bool found = false;
};

// An extended-data string: length byte, code page (2 bytes), characters.
void read_eed_string(BitCursor& c, char* out, int capacity) {
  const int n = c.read_raw_char();
  c.read_raw_short();
  for (int i = 0; i < n && c.ok(); ++i) {
    const char ch = static_cast<char>(c.read_raw_char());
    // Characters beyond the capacity are read and dropped, so the cursor still ends behind the
    // string.
    if (out && i < capacity - 1) out[i] = ch;
  }
  // The length is one byte, at most 255, so a buffer of 256 takes any string whole; for 5
  // characters the terminator goes to out[5].
  if (out && capacity > 0) out[std::min(n, capacity - 1)] = 0;
}

// Reads the items of one extended-data group up to end_bit, collecting the
// values that follow its "MVIEW" string up to the end of its list.
void read_view_settings(BitCursor& c, int64_t end_bit, ViewSettings& v) {
  // Counts the open braces of the group.
  int depth = 0;
  bool inside = false;
  // An item needs at least the 8 bits of its code, so fewer bits than that before the end finish
  // the group.
  while (c.ok() && c.file_bit() + 8 <= end_bit) {
    // One byte: the DXF extended-data code less 1000, so 0 is a string, 40 a real and 70 a 16-bit
    // integer.
    const int code = c.read_raw_char();
    switch (code) {
      case 0: {
        char text[256];
        read_eed_string(c, text, sizeof(text));
        if (!v.found && std::strcmp(text, "MVIEW") == 0) v.found = inside = true;
        break;
      }
      case 2:
        // 0 opens a list and any other value closes one. After "MVIEW" the opening brace gives
        // depth 1; a nested pair goes to 2 and back to 1, and the brace that brings the depth to 0
        // ends the settings.
        if (c.read_raw_char() == 0) {
          ++depth;
        } else if (--depth <= 0 && inside) {
          return;
        }
        break;
      case 3:
      // Layer and entity handles both take eight bytes, but only layer handles name frozen layers.
      case 5: {
        uint8_t bytes[8];
        for (uint8_t& b : bytes) b = c.read_raw_char();
        if (inside && code == 3) v.frozen.push_back(handle_from_bytes(bytes, 8));
        break;
      }
      case 4:
        // Binary data: the length byte is read first, then that many bytes are skipped.
        c.skip(8 * c.read_raw_char());
        break;
      case 10:
      case 11:
      case 12:
      case 13:
        // Codes 10 to 13 are points, stored as three doubles.
        for (int i = 0; i < 3; ++i) {
          const double d = c.read_raw_double();
          if (inside) v.reals.push_back(d);
        }
        break;
      case 40:
      case 41:
      case 42: {
        const double d = c.read_raw_double();
        if (inside) v.reals.push_back(d);
        break;
      }
      case 70: {
        const int16_t s = c.read_raw_short();
        if (inside) v.shorts.push_back(s);
        break;
      }
      case 71:
        // The 32-bit integer is read to step over it and is not collected.
        c.read_raw_long();
        break;
      default:
        // Without knowing the length of the item there is no way to find the next one; the caller
        // moves the cursor to the end of the group itself.
        return;  // not an item this reader knows: the rest is passed over
    }
  }
}

void apply_view_settings(E& e, const ViewSettings& v) {
  // After the version: target, direction, twist, view height, view centre,
  // lens length, front and back clip; eight 16-bit settings; the snap and
  // grid values.
  auto real = [&](size_t i) { return i < v.reals.size() ? v.reals[i] : 0.0; };
  // A list that ended early supplies zeros, as for the reals, so a short "MVIEW" list cannot index
  // past its values.
  auto word = [&](size_t i) { return static_cast<int16_t>(i < v.shorts.size() ? v.shorts[i] : 0); };
  // The indices follow from the flat list: the target point takes reals 0 to 2, the direction 3 to
  // 5, and the twist is 6.
  e.view_target = {real(0), real(1), real(2)};
  e.view_direction = {real(3), real(4), real(5)};
  e.view_twist = real(6);
  e.view_height = real(7);
  // Point 0 takes the view centre in x and y, while its z holds the z of the viewport's own
  // centre, stored by read_viewport.
  e.point_x[0] = real(8);
  e.point_y[0] = real(9);
  e.lens_length = real(10);
  e.front_clip = real(11);
  e.back_clip = real(12);
  // Starts at 1 because 16-bit value 0 is not one of the settings used here.
  e.view_mode = word(1);
  e.circle_zoom = word(2);
  e.fast_zoom = word(3);
  e.ucs_icon_visible = word(4);
  e.snap_on = word(5);
  e.grid_on = word(6);
  e.isometric_snap = word(7);
  // Goes on at 13, straight after the back clip at 12: the 16-bit values stored between them went
  // to their own list and take no index here.
  e.snap_angle = real(13);
  e.snap_base[0] = real(14);
  e.snap_base[1] = real(15);
  e.snap_spacing[0] = real(16);
  e.snap_spacing[1] = real(17);
  e.grid_spacing[0] = real(18);
  e.grid_spacing[1] = real(19);
}

// The R13/R14 VIEWPORT: the object head stopped at its first extended-data
// group (data lies 4 bits behind that group's size), whose "MVIEW" list
// holds the view settings; the entity's own fields follow the extended data.
int read_viewport(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  // Steps back over the 4 bits to the end of the first group's size. With position 100 and bit 2
  // this is bit 802 - 4 = 798, thus byte 99, bit 6, and the length passed to open grows by that
  // one byte.
  const int64_t start = data.position * 8 + data.bit - 4;
  const int64_t end_bit = (data.position + data.remaining) * 8;
  if (start < 0) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, start / 8, data.remaining + (data.position - start / 8),
               static_cast<int>(start % 8)))
    return 0;
  BitCursor& c = oc.c;
  ViewSettings view;
  int64_t total = 0;
  // The settings are the "ACAD" application's (any application's when the
  // drawing lists none).
  Handle64 acad = {};
  for (int32_t i = 0;
       i < std::min<int32_t>(r.appids.count, static_cast<int32_t>(r.appids.records.size())); ++i)
    if (PanStricmp(r.appids.records[static_cast<size_t>(i)].name, "ACAD") == 0)
      acad = r.appids.records[static_cast<size_t>(i)].handle;
  // The first size was already taken by the object head; each later one is read in front of its
  // group, and a size of 0 ends the list.
  for (int32_t size = r.head.eed_size; size != 0 && c.ok(); size = c.read_bitshort()) {
    const Handle64 application = c.read_handle();
    // The size counts bytes from behind the application handle.
    const int64_t group_end = c.file_bit() + int64_t{size} * 8;
    // A negative size would move the cursor backwards, and one past the object would leave it, so
    // the object is passed over.
    if (size < 0 || group_end > end_bit) return passed_over(r, oc);
    if (!view.found && (null_handle(acad) || same_handle(application, acad)))
      read_view_settings(c, group_end, view);
    // Done whatever the settings reader consumed, since it may have stopped at the end of its list
    // or at an unknown item, or not have run at all.
    c.seek_file_bit(group_end);
    total += size;
  }
  // The sum is held in 64 bits and tested before it is narrowed below.
  if (!c.ok() || total > INT32_MAX) return passed_over(r, oc);
  // Until now this held the size of the first group alone.
  r.head.eed_size = static_cast<int32_t>(total);
  e.extended_data_size = r.head.eed_size;

  // The entity's own frame begins with the graphics flag that follows.
  ObjectData rest = data;
  // begin_entity13 expects a data position 4 bits behind the graphics flag, where the cursor now
  // stands. Without extended data the cursor has not moved from start, and adding 4 gives back the
  // position that came in.
  const int64_t at = c.file_bit() + 4;
  rest.position = at / 8;
  rest.bit = static_cast<int>(at % 8);
  // Shortened by the whole bytes passed, so the end of the object stays where it was.
  rest.remaining = data.position + data.remaining - rest.position;
  const int result = decode(
      r, rest, RK_VIEWPORT,
      [&](ObjectCursor& fields) {
        BitCursor& f = fields.c;
        // Set after the common head, so it replaces the invisibility that was read there.
        e.invisible = 0;
        const CE_Point centre = f.read_3bd();
        e.viewport_center[0] = centre.x;
        e.viewport_center[1] = centre.y;
        e.point_z[0] = centre.z;
        e.viewport_width = f.read_bitdouble();
        e.viewport_height = f.read_bitdouble();
        // A height of zero gives an aspect of 0 instead of a division by zero.
        e.viewport_aspect = e.viewport_height != 0 ? e.viewport_width / e.viewport_height : 0;
      },
      [](BitCursor& f) { f.read_handle(); });  // the viewport entity header
  // The settings are applied only to a viewport whose own fields were read; an object passed over
  // keeps kind 0 and none of them.
  if (!result || e.entity_kind != RK_VIEWPORT) return result;
  apply_view_settings(e, view);
  // Clears the freezing first, so that just the layers in this viewport's list end up frozen.
  show_all_layers(r);
  for (const Handle64& h : view.frozen) freeze_layer(r, h);
  take_viewport_numbers(r);
  // Comes last because it works on the entity, whose view settings and viewport size must be in
  // place.
  viewport_window(e);
  return 1;
}

// --- Class objects ------------------------------------------------------------------------

int read_ole2frame(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_OLEFRAME,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        // Colour and linetype scale from the common head are replaced by their neutral values.
        e.colour = -1;
        e.linetype_scale = 1.0;
        e.ole_flags = c.read_bitshort();
        c.read_bits(2);
        e.ole_data_length = c.read_raw_long();
        c.read_bits(16);
        // The number of doubles read is the size of the array, so resizing ole_corners would
        // change how the record is read.
        for (double& v : e.ole_corners) v = c.read_raw_double();
      },
      no_handles);
}

int read_co_frame(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, 65,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        // Read for its place in the record, like the three 16-bit values and the bit further down.
        c.read_bitshort();
        e.co_frame_vector = c.read_3bd();
        e.co_frame_value_a = c.read_bitdouble();
        e.co_frame_value_b = c.read_bitdouble();
        set_point(e, 0, c.read_3bd());
        e.extrusion = read_extrusion(c, e.wcs_extrusion_set);
        e.co_frame_value_c = c.read_bitdouble();
        for (int i = 0; i < 3; ++i) c.read_bitshort();
        c.read_bit();
        c.read_text(e.co_frame_text, sizeof(E::co_frame_text));
      },
      no_handles);
}

int read_lwpolyline(Dwg13Reader& r, const ObjectData& data) {
  EntityFrame13 f;
  if (begin_entity13(r, data, RK_LWPOLYLINE, f)) {
    const Fields read = read_lwpolyline_fields(r, f.oc, true);
    // kFail ends the decode with 0, which the dispatcher reports as a failed read; kPassOver gives
    // up this object and lets the walk go on.
    if (read == Fields::kFail) return 0;
    if (read == Fields::kPassOver) return passed_over(r, f.oc);
    end_entity13(r, f);
  }
  return decoded(r, f.oc);
}

int read_hatch(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_HATCH,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        e.hatch_elevation = c.read_bitdouble();
        e.extrusion = read_extrusion(c, e.ocs_extrusion_set);
        c.read_text(e.hatch_pattern_name, kShortText);
        e.hatch_solid_fill = c.read_bit();
        e.hatch_associative = c.read_bit();
        // Without a sink the rest of the fields stays unread. This does not disturb the common
        // handles, which are located by the object's size in bits.
        if (r.hatch_sink) {
          // Paths and pattern lines only when asked for them (CE_GetHatch).
          r.hatch_sink->info.elevation = std::isfinite(e.hatch_elevation) ? e.hatch_elevation : 0;
          uint32_t path_flags = 0;
          read_hatch_body(c, path_flags, e.hatch_solid_fill != 0, r.hatch_sink);
        }
      },
      no_handles);
}

int read_image(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  // preset_entity does not touch the image fields, so they are set here before the frame is begun;
  // an image that cannot be read then does not show the values of the one before it.
  e.image_brightness = e.image_contrast = 50;
  e.image_fade = 0;
  e.image_show = e.image_show_unaligned = e.image_use_transparency = e.image_use_clip = 0;
  e.image_clipping = 0;
  e.image_clip_type = e.image_clip_point_count = 0;
  // Drops the clip points of an earlier image together with their count.
  e.image_clip_points = nullptr;
  return decode(
      r, data, RK_IMAGE,
      [&](ObjectCursor& oc) {
        BitCursor& c = oc.c;
        c.read_bitlong();  // class version
        e.image_insertion_point = c.read_3bd();
        e.image_u_vector = c.read_3bd();
        e.image_v_vector = c.read_3bd();
        e.image_size[0] = c.read_raw_double();
        e.image_size[1] = c.read_raw_double();
        // Derived from the u vector, so it has to follow that read.
        e.image_angle = image_angle(e.image_u_vector);
        // Four switches in one value: 7 sets show, show unaligned and clip and leaves transparency
        // off.
        const int display = c.read_bitshort();
        e.image_show = (display & 1) ? 1 : 0;
        e.image_show_unaligned = (display & 2) ? 1 : 0;
        e.image_use_clip = (display & 4) ? 1 : 0;
        e.image_use_transparency = (display & 8) ? 1 : 0;
        e.image_clipping = c.read_bit();
        e.image_brightness = c.read_raw_char();
        e.image_contrast = c.read_raw_char();
        e.image_fade = c.read_raw_char();
        read_image_clip(r, c);
      },
      [&](BitCursor& c) {
        // take_image_definition is given just the reader, so the handle must be in the entity
        // before the call.
        e.image_def_handle = c.read_handle();
        take_image_definition(r);
      });
}

// Any other class: the graphics size and the common data only.
int read_proxy(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  e.proxy_graphic_size = 0;
  // The graphics flag lies 4 bits before the data position.
  const int64_t flag_bit = data.position * 8 + data.bit - 4;
  if (flag_bit >= 0) {
    // A cursor of its own, so that looking at the flag and the size does not move the one decode
    // opens from the same data.
    ObjectCursor probe;
    if (probe.open(r.window, flag_bit / 8, data.remaining + (data.position - flag_bit / 8),
                   static_cast<int>(flag_bit % 8)) &&
        probe.c.read_bit())
      e.proxy_graphic_size = probe.c.read_raw_long();
  }
  return decode(
      r, data, RK_PROXY, [](ObjectCursor&) {}, no_handles);
}

// --- Registration -------------------------------------------------------------------------

bool register_all() {
  const Layout L = Layout::kR13;
  register_entity_decoder(L, 1, read_text);
  register_entity_decoder(L, 2, read_attrib);
  register_entity_decoder(L, 3, read_attdef);
  register_entity_decoder(L, 4, read_block);
  register_entity_decoder(L, 5, read_endblk);
  register_entity_decoder(L, 6, read_seqend);
  register_entity_decoder(L, 7, read_insert, 0);
  register_entity_decoder(L, 8, read_insert, 1);
  register_entity_decoder(L, 10, read_vertex_2d);
  for (int type : {11, 12, 13}) register_entity_decoder(L, type, read_vertex_3d);
  register_entity_decoder(L, 14, read_face_record);
  // The type number doubles as the variant, so read_polyline can tell the four layouts apart; the
  // dimension types below do the same.
  for (int type : {15, 16, 29, 30}) register_entity_decoder(L, type, read_polyline, type);
  // ARC is type 17 and CIRCLE 18, the reverse of their variant numbers.
  register_entity_decoder(L, 17, read_circle, 1);
  register_entity_decoder(L, 18, read_circle, 0);
  register_entity_decoder(L, 19, read_line);
  for (int type = 20; type <= 26; ++type) register_entity_decoder(L, type, read_dimension, type);
  register_entity_decoder(L, 27, read_point);
  register_entity_decoder(L, 28, read_3dface);
  register_entity_decoder(L, 31, read_solid, 0);
  register_entity_decoder(L, 32, read_solid, 1);
  register_entity_decoder(L, 33, read_shape);
  register_entity_decoder(L, 34, read_viewport);
  register_entity_decoder(L, 35, read_ellipse);
  register_entity_decoder(L, 36, read_spline);
  for (int type : {37, 38, 39}) register_entity_decoder(L, type, read_acis_entity);
  register_entity_decoder(L, 40, read_ray, 0);
  register_entity_decoder(L, 41, read_ray, 1);
  register_entity_decoder(L, 44, read_mtext);
  register_entity_decoder(L, 45, read_leader);
  register_entity_decoder(L, 46, read_tolerance);
  register_entity_decoder(L, 47, read_mline);
  register_entity_decoder(L, kImageClass, read_image);
  register_entity_decoder(L, kOle2FrameClass, read_ole2frame);
  register_entity_decoder(L, kLwpolylineClass, read_lwpolyline);
  register_entity_decoder(L, kHatchClass, read_hatch);
  register_entity_decoder(L, kCoFrameClass, read_co_frame);
  register_entity_decoder(L, kProxyClass, read_proxy);
  return true;
}

// Runs the registration while globals are initialised, ahead of main or of the library's first
// call.
const bool registered = register_all();

}  // namespace
}  // namespace dwgacc::dwg13
