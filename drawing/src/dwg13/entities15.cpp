// The entity decoders of the R2000 object layout, shared by R2000, R2004
// and R2007 drawings (the version differences are read where they lie).
//
// Every decoder follows the frame of common.h: begin_entity15, its own
// fields, end_entity15 (which seeks the handle references by the object's
// data size), its own handle references. It gives 0 only when its object
// cannot be loaded; an object whose fields run past its end is passed over
// with entity kind 0.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/hatch_data.h"
#include "base/library.h"
#include "dwg13/dispatch.h"
#include "dwg13/entity_fields.h"

namespace dwgacc::dwg13 {
namespace {

using E = EntityParseBuffer;

constexpr double kTwoPi = 6.283185307179586;
// The same limit is passed for the text value, the attribute value, the ATTDEF default, the tag
// and the prompt, so each of those buffers must be at least as large as text_buffer.
constexpr int kTextSize = static_cast<int>(sizeof(EntityParseBuffer::text_buffer));

// The reader keeps a separate flag for each version, so is_r2004 alone does not cover R2007. Tests
// on is_r2007 alone concern fields or an order that differ only there.
bool r2004_or_later(const Dwg13Reader& r) { return r.is_r2004 || r.is_r2007; }

// Runs the frame around the fields and handles readers of a decoder.
template <class Own, class Handles>
int decode(Dwg13Reader& r, const ObjectData& data, uint8_t kind, Own fields, Handles handles) {
  EntityFrame15 f;
  if (begin_entity15(r, data, kind, f)) {
    fields(f.oc.c);
    if (end_entity15(r, data, f)) handles(f.oc.c);
  }
  return decoded(r, f.oc);
}

void no_handles(BitCursor&) {}

// --- Text, attributes, shape ------------------------------------------------------------

// The fields TEXT, ATTRIB and ATTDEF share; the value (before R2007) into value.
void read_text_fields(Dwg13Reader& r, BitCursor& c, char* value) {
  E& e = r.ent();
  const uint8_t flags = c.read_raw_char();
  const double elevation = (flags & 0x01) ? 0.0 : c.read_raw_double();
  e.point_z[0] = elevation;
  e.point_x[0] = c.read_raw_double();
  e.point_y[0] = c.read_raw_double();
  // Without a stored alignment point the insertion point stands in for it. Otherwise each
  // coordinate is coded against the matching insertion coordinate, so point 0 must be filled
  // before this.
  if (flags & 0x02) {
    e.alignment_point = {e.point_x[0], e.point_y[0], 0};
  } else {
    e.alignment_point.x = c.read_default_double(e.point_x[0]);
    e.alignment_point.y = c.read_default_double(e.point_y[0]);
  }
  e.alignment_point.z = elevation;
  e.extrusion = c.read_extrusion();
  mark_extrusion(e.extrusion, e.ocs_extrusion_set);
  e.thickness = c.read_thickness();
  e.oblique_angle = (flags & 0x04) ? 0.0 : c.read_raw_double();
  e.rotation = (flags & 0x08) ? 0.0 : c.read_raw_double();
  e.text_height = c.read_raw_double();
  e.width_factor = (flags & 0x10) ? 1.0 : c.read_raw_double();
  // Before R2007 the value lies in the middle of the fields. In R2007 the callers read it after
  // the other fields, so reading it here would take the wrong data.
  if (!r.is_r2007) c.read_text(value, kTextSize);
  e.text_generation = (flags & 0x20) ? 0 : static_cast<uint8_t>(c.read_bitshort());
  e.horizontal_alignment = (flags & 0x40) ? 0 : static_cast<uint8_t>(c.read_bitshort());
  e.vertical_alignment = (flags & 0x80) ? 0 : static_cast<uint8_t>(c.read_bitshort());
}

// The text style behind the common handles; every text entity has linetype 0.
void read_style(Dwg13Reader& r, BitCursor& c) {
  r.ent().style_index = style_reference(r, c, kStyleTable);
  r.ent().linetype_index = 0;
}

int read_text(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_TEXT,
      [&](BitCursor& c) {
        read_text_fields(r, c, e.text_buffer);
        if (r.is_r2007) c.read_text(e.text_buffer, kTextSize);
      },
      [&](BitCursor& c) { read_style(r, c); });
}

// ATTRIB and ATTDEF: the value goes to value; ATTDEF adds its prompt.
int read_attribute(Dwg13Reader& r, const ObjectData& data, uint8_t kind, char* value) {
  E& e = r.ent();
  return decode(
      r, data, kind,
      [&](BitCursor& c) {
        read_text_fields(r, c, value);
        if (!r.is_r2007) c.read_text(e.tag_buffer, kTextSize);
        e.field_length = c.read_bitshort();
        e.attribute_flags = c.read_raw_char();
        if (r.is_r2007) {
          c.read_bit();
          c.read_text(value, kTextSize);
          c.read_text(e.tag_buffer, kTextSize);
        }
        if (kind == RK_ATTDEF) c.read_text(e.prompt_buffer, kTextSize);
      },
      [&](BitCursor& c) { read_style(r, c); });
}

int read_attrib(Dwg13Reader& r, const ObjectData& data) {
  return read_attribute(r, data, RK_ATTRIB, r.ent().attribute_value_buffer);
}

int read_attdef(Dwg13Reader& r, const ObjectData& data) {
  return read_attribute(r, data, RK_ATTDEF, r.ent().attdef_default_buffer);
}

int read_shape(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  // Slot 4 of the point arrays holds the scale. It is preset to 1.0 because the record gives just
  // the y and x factors; z keeps the preset.
  e.point_x[4] = e.point_y[4] = e.point_z[4] = 1.0;
  return decode(
      r, data, RK_SHAPE,
      [&](BitCursor& c) {
        set_point(e, 0, c.read_3bd());
        e.point_y[4] = c.read_bitdouble();
        // The record builder takes the shape's size from the text height.
        e.text_height = e.point_y[4];
        e.rotation = c.read_bitdouble();
        e.point_x[4] = c.read_bitdouble();
        e.oblique_angle = c.read_bitdouble();
        e.thickness = c.read_bitdouble();
        // The shape number travels in the text buffer as a single character, of which the low byte
        // is kept: 0x0141 becomes 0x41. The zero behind it ends the string.
        e.text_buffer[0] = static_cast<char>(c.read_bitshort() & 0xFF);
        e.text_buffer[1] = 0;
        e.extrusion = c.read_3bd();
        mark_extrusion(e.extrusion, e.ocs_extrusion_set);
      },
      [&](BitCursor& c) {
        read_style(r, c);
        e.linetype_scale = 1.0;
        // A SHAPE record has none of these fields, so they are cleared lest values of an earlier
        // text entity remain in the shared entity buffer.
        e.text_generation = e.horizontal_alignment = e.vertical_alignment = 0;
      });
}

// --- Blocks and inserts -------------------------------------------------------------------

int read_block(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, RK_BLOCK,
      [&](BitCursor& c) { c.read_text(r.ent().block_name, sizeof(E::block_name)); }, no_handles);
}

int read_endblk(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, RK_ENDBLK, [](BitCursor&) {}, no_handles);
}

int read_seqend(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, RK_SEQEND, [](BitCursor&) {}, no_handles);
}

// The handles of the owned objects (attributes, vertices) of R2004 and
// later: count handles, the first and the last kept, then the SEQEND.
void read_owned_handles(Dwg13Reader& r, BitCursor& c, int32_t count) {
  E& e = r.ent();
  r.owned_handles.clear();
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    const Handle64 h = c.read_handle();
    if (i == 0) e.first_owned_handle = h;
    e.last_owned_handle = h;
    r.owned_handles.push_back(h);
  }
  e.seqend_handle = c.read_handle();
}

// INSERT (variant 0) and MINSERT (variant 1).
int read_insert(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  const bool minsert = data.variant == 1;
  // Lives outside both callbacks because the count stands among the fields while the handles it
  // counts come after end_entity15.
  int32_t owned = 0;
  return decode(
      r, data, RK_INSERT,
      [&](BitCursor& c) {
        set_point(e, 0, c.read_3bd());
        double sx = 1.0, sy = 1.0, sz = 1.0;
        // Two bits tell how the scale is stored. Code 0 gives x in full, with y and z coded
        // against x. Code 1 means x is 1 and codes y and z against 1. Code 2 gives one value for
        // all three axes, so a single 2.5 yields 2.5, 2.5, 2.5. Code 3 stores nothing and leaves
        // all three at 1.
        switch (c.read_bits2()) {
          case 0:
            sx = c.read_raw_double();
            sy = c.read_default_double(sx);
            sz = c.read_default_double(sx);
            break;
          case 1:
            sy = c.read_default_double(1.0);
            sz = c.read_default_double(1.0);
            break;
          case 2:
            sx = sy = sz = c.read_raw_double();
            break;
          default:
            break;
        }
        e.point_x[4] = sx;
        e.point_y[4] = sy;
        e.point_z[4] = sz;
        e.rotation = c.read_bitdouble();
        // The array is copied by position, so its order is the layout of last_insert: rotation,
        // insertion point, scale. It has to be built after the rotation and scale are known.
        const double last[7] = {e.rotation, e.point_x[0], e.point_y[0], e.point_z[0], sx, sy, sz};
        std::memcpy(e.last_insert, last, sizeof(last));
        e.extrusion = c.read_3bd();
        mark_extrusion(e.extrusion, e.ocs_extrusion_set);
        e.has_attributes = c.read_bit();
        // The count is taken as unsigned 16 bits, so a stored value with the top bit set stays
        // recognisable as such in the handles callback instead of turning negative.
        if (e.has_attributes && r2004_or_later(r)) owned = static_cast<uint16_t>(c.read_bitshort());
        if (minsert) {
          e.column_count = c.read_bitshort();
          e.row_count = c.read_bitshort();
          // A zero count would make an array without any insert, so it is raised to one: 0 columns
          // by 3 rows is taken as 1 by 3.
          if (e.column_count == 0) e.column_count = 1;
          if (e.row_count == 0) e.row_count = 1;
          e.column_spacing = c.read_bitdouble();
          e.row_spacing = c.read_bitdouble();
        }
      },
      [&](BitCursor& c) {
        // The block reference stands in front of the attribute handles and is taken even when
        // there are no attributes, which is why this call must stay on the left of the test. If it
        // fails, the attribute handles are left unread.
        if (!take_insert_block(r, c, minsert) || !e.has_attributes) return;
        // Before R2004 there is no count; the attributes are given by a group of handles. A null
        // first handle means that there are none, whatever the flag in the record said.
        if (!r2004_or_later(r)) {
          dwg13_read_handle_group(r, c, false);
          if (null_handle(e.first_owned_handle)) e.has_attributes = 0;
          return;
        }
        // A count of 0x8000 or more is not believed and the insert is treated as having no
        // attributes. Smaller counts are limited to 256, so 300 becomes 256 while 40000 drops the
        // attributes altogether.
        if (owned & 0x8000) {
          e.has_attributes = 0;
          return;
        }
        owned = std::min(owned, 256);
        if (owned == 0) e.has_attributes = 0;
        read_owned_handles(r, c, owned);
      });
}

// --- Polylines and vertices ---------------------------------------------------------------

int read_vertex_2d(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_VERTEX,
      [&](BitCursor& c) {
        e.vertex_flags = c.read_raw_char();
        const CE_Point p = c.read_3bd();
        set_point(e, 0, {p.x, p.y, e.elevation});
        e.start_width = c.read_bitdouble();
        // A negative start width is a short form for equal widths, with no end width stored behind
        // it. A stored -0.5 gives 0.5 for both, and reading an end width in that case would shift
        // the bulge and everything after it.
        if (e.start_width < 0) {
          e.start_width = e.end_width = std::fabs(e.start_width);
        } else {
          e.end_width = c.read_bitdouble();
        }
        e.bulge = c.read_bitdouble();
        c.read_bitdouble();  // tangent direction
        e.has_start_width = e.has_end_width = 1;
      },
      no_handles);
}

int read_vertex_3d(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_VERTEX,
      [&](BitCursor& c) {
        e.vertex_flags = c.read_raw_char();
        set_point(e, 0, c.read_3bd());
      },
      no_handles);
}

int read_face_record(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_VERTEX, [&](BitCursor& c) { read_face_indices(e, c); }, no_handles);
}

// The owned vertices and SEQEND behind a polyline's common handles.
void read_polyline_handles(Dwg13Reader& r, BitCursor& c, int32_t owned) {
  if (r2004_or_later(r))
    read_owned_handles(r, c, owned);
  else
    dwg13_read_handle_group(r, c, false);
}

// POLYLINE 2D (variant 15), 3D (16), polyface mesh (29), polygon mesh (30).
int read_polyline(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  int32_t owned = 0;
  const int type = data.variant;
  return decode(
      r, data, RK_POLYLINE,
      [&](BitCursor& c) {
        e.vertex_flags = 0;
        switch (type) {
          case 15:
            e.polyline_flags = c.read_bitshort();
            c.read_bitshort();  // curve type
            e.start_width = c.read_bitdouble();
            // The flag tells whether the polyline carries a width of its own; a negative stored
            // width counts as none, while zero is a valid width.
            e.has_start_width = e.start_width >= 0 ? 1 : 0;
            e.end_width = c.read_bitdouble();
            e.has_end_width = e.end_width >= 0 ? 1 : 0;
            e.thickness = c.read_thickness();
            e.elevation = c.read_bitdouble();
            e.extrusion = c.read_extrusion();
            mark_extrusion(e.extrusion, e.ocs_extrusion_set);
            break;
          case 16:
            e.curve_type = c.read_raw_char();
            e.polyline_flags = c.read_raw_char();
            // Needs both the curve type and the flags, so it comes after the two reads.
            derive_3d_polyline(e);
            break;
          case 29:
            // A polyface record stores no flags word, so the value is set here. Its vertex and
            // face counts are read just to advance.
            e.polyline_flags = 64;
            c.read_bitshort();  // vertices
            c.read_bitshort();  // faces
            clear_widths(e);
            break;
          default:
            e.polyline_flags = c.read_bitshort();
            c.read_bitshort();  // curve type
            e.mesh_m_count = c.read_bitshort();
            e.mesh_n_count = c.read_bitshort();
            e.mesh_m_density = c.read_bitshort();
            e.mesh_n_density = c.read_bitshort();
            clear_widths(e);
            break;
        }
        // The owned count is the last field of each of the four layouts, so it is read once behind
        // the switch.
        if (r2004_or_later(r)) owned = c.read_bitlong();
      },
      [&](BitCursor& c) { read_polyline_handles(r, c, owned); });
}

// Does not use decode because its field reader has three outcomes: a failure ends with 0, a record
// to be passed over goes through passed_over, and otherwise the frame is closed. There are no
// handles of its own to read, so the result of end_entity15 is not needed.
int read_lwpolyline(Dwg13Reader& r, const ObjectData& data) {
  EntityFrame15 f;
  if (begin_entity15(r, data, RK_LWPOLYLINE, f)) {
    const Fields read = read_lwpolyline_fields(r, f.oc, false);
    if (read == Fields::kFail) return 0;
    if (read == Fields::kPassOver) return passed_over(r, f.oc);
    end_entity15(r, data, f);
  }
  return decoded(r, f.oc);
}

// --- Simple geometry ----------------------------------------------------------------------

int read_arc_or_circle(Dwg13Reader& r, const ObjectData& data, bool arc) {
  E& e = r.ent();
  return decode(
      r, data, arc ? RK_ARC : RK_CIRCLE,
      [&](BitCursor& c) {
        set_point(e, 0, c.read_3bd());
        e.radius = c.read_bitdouble();
        e.thickness = c.read_thickness();
        e.extrusion = c.read_extrusion();
        mark_extrusion(e.extrusion, e.ocs_extrusion_set);
        // A circle ends here. Its record has no angles, and the angle fields of the entity buffer
        // are left as they were.
        if (!arc) return;
        e.start_angle = c.read_bitdouble();
        e.end_angle = c.read_bitdouble();
      },
      no_handles);
}

int read_arc(Dwg13Reader& r, const ObjectData& data) { return read_arc_or_circle(r, data, true); }
int read_circle(Dwg13Reader& r, const ObjectData& data) {
  return read_arc_or_circle(r, data, false);
}

int read_line(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_LINE,
      [&](BitCursor& c) {
        // The coordinates are stored in pairs, start then end for each axis, and the end is coded
        // against the start. The start of each axis must therefore be read before its end. With
        // the flat bit set no z values are stored and both become 0.
        const bool flat = c.read_bit();
        e.point_x[0] = c.read_raw_double();
        e.point_x[1] = c.read_default_double(e.point_x[0]);
        e.point_y[0] = c.read_raw_double();
        e.point_y[1] = c.read_default_double(e.point_y[0]);
        e.point_z[0] = e.point_z[1] = 0;
        if (!flat) {
          e.point_z[0] = c.read_raw_double();
          e.point_z[1] = c.read_default_double(e.point_z[0]);
        }
        e.thickness = c.read_thickness();
        e.extrusion = c.read_extrusion();
        // Lines, points and ellipses mark the world-coordinate flag, unlike the flat entities here
        // such as arcs, circles and solids, which mark the object-coordinate flag.
        mark_extrusion(e.extrusion, e.wcs_extrusion_set);
      },
      no_handles);
}

int read_point(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_POINT,
      [&](BitCursor& c) {
        e.lineweight = 0;
        set_point(e, 0, c.read_3bd());
        e.thickness = c.read_thickness();
        e.extrusion = c.read_extrusion();
        mark_extrusion(e.extrusion, e.wcs_extrusion_set);
        e.point_x[1] = c.read_bitdouble();
      },
      [&](BitCursor&) {
        // Set in the handles callback and not among the fields, so that these values are written
        // after end_entity15 has done its work.
        e.linetype_index = 0;
        e.linetype_scale = 1.0;
      });
}

// SOLID (variant 0) and TRACE (variant 1).
int read_solid(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, data.variant ? RK_TRACE : RK_SOLID,
      [&](BitCursor& c) {
        e.thickness = c.read_thickness();
        e.elevation = c.read_bitdouble();
        // The corners are stored as x and y only; the one elevation read above gives all four
        // their z.
        for (int i = 0; i < 4; ++i) {
          e.point_x[i] = c.read_raw_double();
          e.point_y[i] = c.read_raw_double();
          e.point_z[i] = e.elevation;
        }
        e.extrusion = c.read_extrusion();
        mark_extrusion(e.extrusion, e.ocs_extrusion_set);
      },
      [&](BitCursor&) {
        e.linetype_index = 0;
        e.linetype_scale = 1.0;
      });
}

int read_3dface(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_3DFACE,
      [&](BitCursor& c) {
        const bool no_flags = c.read_bit();
        const bool flat = c.read_bit();
        e.point_x[0] = c.read_raw_double();
        e.point_y[0] = c.read_raw_double();
        e.point_z[0] = flat ? 0.0 : c.read_raw_double();
        // Each corner is coded against the one before it, so the loop has to run upwards. The flat
        // bit concerns just the first corner's z: in a flat face the second corner's z is coded
        // against 0, the third against the second, and so on.
        for (int i = 1; i < 4; ++i) {
          e.point_x[i] = c.read_default_double(e.point_x[i - 1]);
          e.point_y[i] = c.read_default_double(e.point_y[i - 1]);
          e.point_z[i] = c.read_default_double(e.point_z[i - 1]);
        }
        e.invisible_edges = no_flags ? 0 : static_cast<uint8_t>(c.read_bitshort());
      },
      [&](BitCursor&) {
        e.linetype_index = 0;
        e.linetype_scale = 1.0;
      });
}

int read_ellipse(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_ELLIPSE,
      [&](BitCursor& c) {
        set_point(e, 0, c.read_3bd());
        set_point(e, 1, c.read_3bd());
        e.extrusion = c.read_3bd();
        mark_extrusion(e.extrusion, e.wcs_extrusion_set);
        e.axis_ratio = c.read_bitdouble();
        e.start_angle = c.read_bitdouble();
        e.end_angle = c.read_bitdouble();
      },
      no_handles);
}

// RAY (variant 0) and XLINE (variant 1).
int read_ray(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, data.variant ? RK_XLINE : RK_RAY,
      [&](BitCursor& c) {
        set_point(e, 0, c.read_3bd());
        set_point(e, 1, c.read_3bd());
      },
      [&](BitCursor&) { e.thickness = 0; });
}

// --- Dimensions ---------------------------------------------------------------------------

void read_dimension_common(Dwg13Reader& r, BitCursor& c) {
  E& e = r.ent();
  e.extrusion = c.read_3bd();
  mark_extrusion(e.extrusion, e.ocs_extrusion_set);
  const CE_Point mid = c.read_2rd();
  e.text_midpoint[0] = mid.x;
  e.text_midpoint[1] = mid.y;
  e.dimension_elevation = c.read_bitdouble();
  e.dimension_flags = c.read_raw_char();
  if (!r.is_r2007) c.read_text(e.dimension_text, sizeof(E::dimension_text));
  c.read_bitdouble();  // text rotation
  c.read_bitdouble();  // horizontal direction
  c.read_3bd();        // insertion scale
  e.insert_rotation = c.read_bitdouble();
  c.read_bitshort();   // attachment point
  c.read_bitshort();   // line spacing style
  c.read_bitdouble();  // line spacing factor
  c.read_bitdouble();  // actual measurement
  if (r.is_r2007) c.read_bits(3);
  const CE_Point p12 = c.read_2rd();
  e.dim_point_12 = {p12.x, p12.y, e.dimension_elevation};
  // The elevation counts as well: a point stored as 0, 0 is still marked as set when the elevation
  // is 3, and unset only when all three are zero.
  e.dim_point_12_set = (p12.x != 0 || p12.y != 0 || e.dimension_elevation != 0) ? 1 : 0;
}

// The anonymous block of a dimension, behind the common handles.
void read_dimension_block(Dwg13Reader& r, BitCursor& c) {
  E& e = r.ent();
  e.linetype_index = 0;
  const int block = take_block_reference(r, c);
  if (block < 0) {
    e.entity_kind = 0;
    return;
  }
  e.dimension_block_index = static_cast<int16_t>(block);
  e.point_x[4] = e.point_y[4] = e.point_z[4] = 1.0;
}

// One decoder per dimension type: the type's points and its type code.
int read_dimension(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  const int type = data.variant;
  return decode(
      r, data, RK_DIMENSION,
      [&](BitCursor& c) {
        read_dimension_common(r, c);
        read_dimension_points(e, c, type);
        if (r.is_r2007) c.read_text(e.dimension_text, sizeof(E::dimension_text));
      },
      [&](BitCursor& c) { read_dimension_block(r, c); });
}

// --- Viewport -----------------------------------------------------------------------------

int read_viewport(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  // The number of frozen layers comes from the fields and is used when the handles are read, so it
  // is kept outside both callbacks.
  int32_t frozen = 0;
  bool twist_ok = true;
  const int result = decode(
      r, data, RK_VIEWPORT,
      [&](BitCursor& c) {
        const CE_Point centre = c.read_3bd();
        e.viewport_center[0] = centre.x;
        e.viewport_center[1] = centre.y;
        e.point_z[0] = centre.z;
        e.viewport_width = c.read_bitdouble();
        e.viewport_height = c.read_bitdouble();
        // A viewport of zero height gets an aspect of 0 instead of a division by zero.
        e.viewport_aspect = e.viewport_height != 0 ? e.viewport_width / e.viewport_height : 0;
        e.view_target = c.read_3bd();
        e.view_direction = c.read_3bd();
        e.view_twist = c.read_bitdouble();
        // Brings a negative twist up by full turns: -1 becomes about 5.283. The loop stops after
        // 1000 turns, so a hugely negative angle cannot hold it for long. A twist still negative
        // then, such as -7000, makes the decoder return 0. Twists above a full turn are left as
        // they are.
        for (int i = 0; i < 1000 && e.view_twist < 0; ++i) e.view_twist += kTwoPi;
        twist_ok = !(e.view_twist < 0);
        e.view_height = c.read_bitdouble();
        e.lens_length = c.read_bitdouble();
        e.front_clip = c.read_bitdouble();
        e.back_clip = c.read_bitdouble();
        e.snap_angle = c.read_bitdouble();
        const CE_Point view = c.read_2rd();
        e.point_x[0] = view.x;
        e.point_y[0] = view.y;
        const CE_Point base = c.read_2rd(), snap = c.read_2rd(), grid = c.read_2rd();
        e.snap_base[0] = base.x;
        e.snap_base[1] = base.y;
        e.snap_spacing[0] = snap.x;
        e.snap_spacing[1] = snap.y;
        e.grid_spacing[0] = grid.x;
        e.grid_spacing[1] = grid.y;
        e.circle_zoom = c.read_bitshort();
        if (r.is_r2007) c.read_bitshort();  // grid major
        frozen = c.read_bitshort();
        // One status word holds several switches. A value of 0x220, for example, turns on the UCS
        // icon (0x20) and the grid (0x200) and leaves the other three off.
        const uint32_t status = static_cast<uint32_t>(c.read_bitlong());
        e.ucs_icon_visible = (status & 0x20) ? 1 : 0;
        e.fast_zoom = (status & 0x80) ? 1 : 0;
        e.snap_on = (status & 0x100) ? 1 : 0;
        e.grid_on = (status & 0x200) ? 1 : 0;
        e.isometric_snap = (status & 0x400) ? 1 : 0;
        // The fields behind (style sheet, render mode, UCS) are not kept.
      },
      [&](BitCursor& c) {
        // The handles name just the layers frozen in this viewport, so all layers are shown first.
        // Without that, layers frozen for an earlier viewport would stay frozen here.
        show_all_layers(r);
        for (int32_t i = 0; i < frozen && c.ok(); ++i) freeze_layer(r, c.read_handle());
      });
  if (!result || !twist_ok) return 0;
  // Both calls work from the reader and entity buffer after the fields and handles have been read,
  // so they cannot move into the callbacks above.
  take_viewport_numbers(r);
  viewport_window(e);
  return 1;
}

// --- Annotation ---------------------------------------------------------------------------

// Skips a colour of R2004 and later (index, value, name flags and, before
// R2007, the names); the name flags.
uint8_t skip_colour(Dwg13Reader& r, BitCursor& c) {
  c.read_bitshort();
  c.read_bitlong();
  const uint8_t names = c.read_raw_char();
  if (names == 3 && !r.is_r2007) {
    c.read_text(nullptr, 0);
    c.read_text(nullptr, 0);
  }
  return names;
}

int read_mtext(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_MTEXT,
      [&](BitCursor& c) {
        set_point(e, 0, c.read_3bd());
        e.extrusion = c.read_3bd();
        mark_extrusion(e.extrusion, e.ocs_extrusion_set);
        set_point(e, 1, c.read_3bd());
        e.mtext_rect_width = c.read_bitdouble();
        if (r.is_r2007) c.read_bitdouble();  // rectangle height
        e.text_height = c.read_bitdouble();
        e.mtext_attachment = c.read_bitshort();
        e.mtext_drawing_direction = c.read_bitshort();
        e.mtext_extents_height = c.read_bitdouble();
        e.mtext_extents_width = c.read_bitdouble();
        if (!r.is_r2007) c.read_text(e.text_buffer, kTextSize);
        const int spacing_style = c.read_bitshort();
        const double spacing = c.read_bitdouble();
        // The comma joins the two assignments into one statement, so both depend on the sink being
        // present. The values are read before the test, as the cursor must advance with or without
        // a sink.
        if (CE_MTextFormat* f = r.mtext_sink) f->line_spacing_style = spacing_style, f->line_spacing_factor = spacing;
        uint8_t names = 0;
        if (r2004_or_later(r)) {
          if (!c.read_bit() && !c.read_bit()) {
            c.read_bits(8);
            if (c.read_bit()) {
              c.read_bitdouble();  // background scale
              names = skip_colour(r, c);
            }
            c.skip(33);
          }
        }
        if (r.is_r2007) {
          c.read_bit();
          c.read_text(e.text_buffer, kTextSize);
          // These are the colour names that skip_colour left unread in R2007; they follow the text
          // contents.
          if (names == 3) {
            c.read_text(nullptr, 0);
            c.read_text(nullptr, 0);
          }
        }
      },
      [&](BitCursor& c) {
        e.linetype_index = 0;
        // Uses resolve_reference because a missing style must be noticed here. It then falls back
        // to style 0, and if both extents are zero as well the text is emptied.
        const int style = resolve_reference(r, c, kStyleTable);
        if (style >= 0) {
          e.style_index = static_cast<int16_t>(style);
          return;
        }
        e.style_index = 0;
        if (e.mtext_extents_height == 0 && e.mtext_extents_width == 0) e.text_buffer[0] = 0;
      });
}

int read_leader(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  EntityFrame15 f;
  if (begin_entity15(r, data, RK_LEADER, f)) {
    BitCursor& c = f.oc.c;
    c.read_bit();
    e.leader_annotation_type = c.read_bitshort();
    // Values out of range are replaced, not refused: an annotation type of 7 or -1 becomes 3, and
    // below a path type other than 0 or 1 becomes 0.
    if (e.leader_annotation_type < 0 || e.leader_annotation_type > 3) e.leader_annotation_type = 3;
    e.leader_path_type = c.read_bitshort();
    if (e.leader_path_type != 0 && e.leader_path_type != 1) e.leader_path_type = 0;
    const int count = std::max<int16_t>(c.read_bitshort(), 0);
    // Checked before any array is obtained, since the count comes from the drawing. A point has
    // three coordinates of at least two bits each, so 1000 points need at least 6000 bits; a count
    // that cannot fit makes the leader be passed over.
    if (!count_fits(f.oc, count, 6)) return passed_over(r, f.oc);
    CE_Point* points = path_array(r, count);
    for (int i = 0; i < count && c.ok(); ++i) points[i] = c.read_3bd();
    // All stored points are read so that the cursor reaches the next field, but the count that is
    // published is limited to kVertexLimit.
    e.leader_point_count = static_cast<int16_t>(std::min(count, kVertexLimit));
    e.leader_origin = c.read_3bd();
    // The normal: the record builder takes it from the extrusion.
    e.extrusion = c.read_3bd();
    set_point(e, 0, e.extrusion);
    mark_extrusion(e.extrusion, e.ocs_extrusion_set);
    set_point(e, 1, c.read_3bd());
    c.read_3bd();  // offset to the block insertion point
    c.read_3bd();  // end-point projection
    e.text_height = c.read_bitdouble();
    e.text_box_width = c.read_bitdouble();
    c.read_bit();  // hook line
    e.leader_arrowhead_on = c.read_bit();
    if (end_entity15(r, data, f)) {
      // Read and dropped because it stands in front of the dimension style; without this read the
      // style reference would be taken from the wrong handle.
      c.read_handle();  // the associated annotation
      e.dimstyle_index = style_reference(r, c, kDimstyleTable);
    }
  }
  return decoded(r, f.oc);
}

int read_tolerance(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_TOLERANCE,
      [&](BitCursor& c) {
        set_point(e, 0, c.read_3bd());
        set_point(e, 1, c.read_3bd());
        e.extrusion = c.read_3bd();
        mark_extrusion(e.extrusion, e.ocs_extrusion_set);
        c.read_text(e.text_buffer, kTextSize);
      },
      [&](BitCursor& c) {
        e.dimstyle_index = style_reference(r, c, kDimstyleTable);
        e.linetype_index = 0;
        e.mtext_rect_width = 0;
      });
}

// The fields must be read before the vertices, which follow them in the record. Vertices that
// cannot be read make the entity be passed over before any handle is touched.
int read_mline(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  EntityFrame15 f;
  if (begin_entity15(r, data, RK_MLINE, f)) {
    read_mline_fields(r, f.oc.c);
    if (!read_mline_vertices(r, f.oc)) return passed_over(r, f.oc);
    if (end_entity15(r, data, f)) {
      e.mline_style_index = style_reference(r, f.oc.c, kMlineStyleTable);
      e.linetype_index = 0;
    }
  }
  return decoded(r, f.oc);
}

// --- Spline, solids, hatch ----------------------------------------------------------------

int read_spline(Dwg13Reader& r, const ObjectData& data) {
  // Done before the frame is opened, so the spline fields are clean even when the object cannot be
  // loaded. Helix objects also come through this decoder.
  dwg13_reset_spline_fields(r.ent());
  EntityFrame15 f;
  if (begin_entity15(r, data, RK_SPLINE, f)) {
    const Fields read = read_spline_fields(r, f.oc, true);
    // A failed read also clears the entity kind, so that the 0 returned does not leave a
    // half-filled spline behind in the buffer.
    if (read == Fields::kFail) {
      r.ent().entity_kind = 0;
      return 0;
    }
    if (read == Fields::kPassOver) return passed_over(r, f.oc);
    end_entity15(r, data, f);
  }
  return decoded(r, f.oc);
}

// REGION, 3DSOLID, BODY: the kind is the dispatcher's; the ACIS data is
// read only by the ACIS output.
int read_acis_entity(Dwg13Reader& r, const ObjectData& data) {
  return decode(
      r, data, r.ent().entity_kind, [](BitCursor&) {}, no_handles);
}

}  // namespace

// Reads a boundary path of a HATCH; records in flags the path flags and,
// with a sink, the path's points.
void read_hatch_path(BitCursor& c, uint32_t& flags, HatchData* sink) {
  const uint32_t f = static_cast<uint32_t>(c.read_bitlong());
  flags |= f;
  if (sink) sink->begin_path(static_cast<int32_t>(f & 0xFFFF));
  // With this bit the boundary is one polyline, stored as points with optional bulges. Otherwise
  // it is a list of separate edges, each with its own type byte. The closed bit comes before the
  // points but is handed over after them.
  if (f & 2) {
    const bool bulges = c.read_bit();
    const bool closed = c.read_bit();
    const int32_t n = c.read_bitlong();
    for (int32_t i = 0; i < n && c.ok(); ++i) {
      const CE_Point p = c.read_2rd();
      const double bulge = bulges ? c.read_bitdouble() : 0;
      if (sink) sink->add_bulge_vertex(p.x, p.y, bulge);
    }
    if (sink) sink->end_bulges(closed);
  } else {
    const int32_t n = c.read_bitlong();
    for (int32_t i = 0; i < n && c.ok();) {
      switch (c.read_raw_char()) {
        case 0:
          // This continue goes on with the for loop and jumps over the ++i at its end, so a zero
          // byte does not use up one of the n edges. A run of zeros is ended by c.ok() when the
          // data runs out.
          continue;  // no data, and not a segment
        case 1: {
          const CE_Point a = c.read_2rd();
          const CE_Point b = c.read_2rd();
          if (sink) sink->add_line_edge(a.x, a.y, b.x, b.y);
          break;
        }
        case 2: {
          const CE_Point centre = c.read_2rd();
          const double radius = c.read_bitdouble();
          const double start = c.read_bitdouble();
          const double end = c.read_bitdouble();
          const bool ccw = c.read_bit();
          // Recorded only while the cursor is still good, so an arc whose values ran past the end
          // is not added with meaningless numbers. The ellipse and spline edges are treated alike.
          if (sink && c.ok()) sink->add_arc_edge(centre.x, centre.y, radius, start, end, ccw);
          break;
        }
        case 3: {
          const CE_Point centre = c.read_2rd();
          const CE_Point major = c.read_2rd();
          const double ratio = c.read_bitdouble();
          const double start = c.read_bitdouble();
          const double end = c.read_bitdouble();
          const bool ccw = c.read_bit();
          if (sink && c.ok())
            sink->add_ellipse_edge(centre.x, centre.y, major.x, major.y, ratio, start, end, ccw);
          break;
        }
        // Takes spline edges, and any other type byte lands here too.
        default: {
          const int32_t degree = c.read_bitlong();
          const bool rational = c.read_bit();
          c.read_bit();  // periodic
          const int32_t knots = c.read_bitlong();
          const int32_t controls = c.read_bitlong();
          // The vectors grow as values arrive and are not sized from the stored counts, so a huge
          // count costs no memory: the loops stop when the data ends. Control points take two
          // entries each, so 4 controls give 8 numbers. The weights stay empty unless the spline
          // is rational.
          std::vector<double> knot_values, control_xy, weights;
          for (int32_t k = 0; k < knots && c.ok(); ++k) {
            const double knot = c.read_bitdouble();
            if (sink) knot_values.push_back(knot);
          }
          for (int32_t k = 0; k < controls && c.ok(); ++k) {
            const CE_Point p = c.read_2rd();
            const double weight = rational ? c.read_bitdouble() : 1.0;
            if (!sink) continue;
            control_xy.insert(control_xy.end(), {p.x, p.y});
            if (rational) weights.push_back(weight);
          }
          if (sink && c.ok()) sink->add_spline_edge(degree, knot_values, control_xy, weights);
          break;
        }
      }
      ++i;
    }
  }
  if (sink) sink->end_path();
  // Read to bring the cursor to the next path or, after the last one, to the hatch style.
  c.read_bitlong();  // source boundary objects
}

// The HATCH fields behind the associative flag, up to the seed points: the
// boundary paths, style, pattern type and pattern lines. The path flags go
// to path_flags; with a sink everything is recorded there.
void read_hatch_body(BitCursor& c, uint32_t& path_flags, bool solid_fill, HatchData* sink) {
  const int32_t paths = c.read_bitlong();
  for (int32_t i = 0; i < paths && c.ok(); ++i) read_hatch_path(c, path_flags, sink);
  const int style = c.read_bitshort();
  const int pattern_type = c.read_bitshort();
  if (sink) {
    sink->info.style = style;
    sink->info.pattern_type = pattern_type;
  }
  // A solid fill has no pattern, so neither the angle, scale and double flag nor the pattern lines
  // are stored. Reading them anyway would misplace everything that follows.
  if (!solid_fill) {
    const double angle = c.read_bitdouble();
    const double scale = c.read_bitdouble();
    const bool is_double = c.read_bit();
    if (sink) {
      // Angles and scales that are infinite or not a number reach the sink as 0.
      sink->info.angle = std::isfinite(angle) ? angle : 0;
      sink->info.scale = std::isfinite(scale) ? scale : 0;
      sink->info.is_double = is_double;
    }
    const int lines = c.read_bitshort();
    for (int i = 0; i < lines && c.ok(); ++i) {
      double v[5];
      for (double& value : v) value = c.read_bitdouble();
      // Without a sink the line is null and is handed on to add_dash as it is; the dashes must be
      // read in either case.
      CE_HatchLine* line = sink ? sink->add_line(v[0], v[1], v[2], v[3], v[4]) : nullptr;
      const int dashes = c.read_bitshort();
      for (int k = 0; k < dashes && c.ok(); ++k) HatchData::add_dash(line, c.read_bitdouble());
    }
  }
}

namespace {

int read_hatch(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  EntityFrame15 f;
  if (begin_entity15(r, data, RK_HATCH, f)) {
    BitCursor& c = f.oc.c;
    HatchData* const sink = r.hatch_sink;
    // Remembers the name flags of the first two gradient colours. In R2007 the names are stored
    // after the seed points, and these flags tell then which have to be skipped.
    uint8_t gradient_names[2] = {};
    if (r2004_or_later(r)) {
      CE_HatchGradient g{};
      const int gradient = c.read_bitshort();
      c.read_bitshort();  // reserved
      g.angle = c.read_bitdouble();
      g.shift = c.read_bitdouble();
      g.one_color = c.read_bitshort() != 0;
      g.tint = c.read_bitdouble();
      const int colours = c.read_bitshort();
      for (int i = 0; i < colours && c.ok(); ++i) {
        const double value = c.read_bitdouble();
        // The colour: its number, then its value (0xC2 in the high byte: RGB).
        const int index = c.read_bitshort();
        const uint32_t rgb = static_cast<uint32_t>(c.read_bitlong());
        const uint8_t names = c.read_raw_char();
        if (names == 3 && !r.is_r2007) {
          c.read_text(nullptr, 0);
          c.read_text(nullptr, 0);
        }
        if (i < 2) gradient_names[i] = names;
        // Colours beyond the array are read but not stored, and color_count therefore never
        // exceeds CE_MAX_GRADIENT_COLORS.
        if (i < CE_MAX_GRADIENT_COLORS) {
          CE_GradientColor& k = g.colors[i];
          k.value = std::isfinite(value) ? value : 0;
          // The high byte of the value tells how the colour is given. 0xC3 puts an index in the
          // low byte, so 0xC3000005 becomes index 5. 0xC2 marks a true colour, so 0xC2FF8000 gives
          // RGB 0xFF8000 and keeps the index read separately.
          k.index = (rgb >> 24) == 0xC3 ? static_cast<int32_t>(rgb & 0xFF) : index;
          k.true_color = (rgb >> 24) == 0xC2;
          k.rgb = rgb & 0xFFFFFF;
          g.color_count = i + 1;
        }
      }
      if (!r.is_r2007) c.read_text(g.name, sizeof g.name);
      for (double* v : {&g.angle, &g.shift, &g.tint})
        if (!std::isfinite(*v)) *v = 0;
      // Both assignments depend on the sink. In R2007 the gradient name is still empty at this
      // point and is written into the sink's copy further down, so this copy has to come first.
      if (sink) sink->info.gradient = gradient != 0, sink->gradient = g;
    }
    e.elevation = c.read_bitdouble();
    if (sink) sink->info.elevation = std::isfinite(e.elevation) ? e.elevation : 0;
    e.extrusion = c.read_3bd();
    mark_extrusion(e.extrusion, e.ocs_extrusion_set);
    if (!r.is_r2007) c.read_text(e.hatch_pattern_name, sizeof(E::hatch_pattern_name));
    e.hatch_solid_fill = c.read_bit();
    e.hatch_associative = c.read_bit();
    uint32_t path_flags = 0;
    read_hatch_body(c, path_flags, e.hatch_solid_fill != 0, sink);
    if ((path_flags & 5) == 5) c.read_bitdouble();  // pixel size
    const int seeds = c.read_bitshort();
    // A seed count outside 0 to 54 is taken as a sign of a misread record: the entity kind is
    // cleared and neither the seeds nor the R2007 texts are read.
    if (seeds < 0 || seeds > 54) {
      e.entity_kind = 0;
    } else {
      for (int i = 0; i < seeds; ++i) c.read_2rd();
      if (r.is_r2007) {
        // R2007 stores its texts in the order of the fields they belong to: the names of the
        // gradient colours, the pattern name, the gradient name. Unwanted names must be skipped or
        // the pattern name would receive one of them.
        for (uint8_t names : gradient_names) {
          if (names != 3) continue;
          c.read_text(nullptr, 0);
          c.read_text(nullptr, 0);
        }
        c.read_text(e.hatch_pattern_name, sizeof(E::hatch_pattern_name));
        char name[sizeof(CE_HatchGradient::name)] = {};
        c.read_text(name, sizeof name);  // gradient name
        if (sink) std::memcpy(sink->gradient.name, name, sizeof name);
      }
    }
    // Saved and put back so that a kind of 0 from a bad seed count survives end_entity15.
    const uint8_t kind = e.entity_kind;
    end_entity15(r, data, f);
    e.entity_kind = kind;
  }
  return decoded(r, f.oc);
}

// --- OLE frame, image, proxy --------------------------------------------------------------

int read_ole2frame(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  return decode(
      r, data, RK_OLEFRAME,
      [&](BitCursor& c) {
        e.lineweight = 0;
        e.ole_flags = c.read_bitshort();
        c.read_bits(4);
        e.ole_data_length = c.read_raw_long();
        c.read_bits(16);
        for (double& v : e.ole_corners) v = c.read_raw_double();
      },
      no_handles);
}

int read_image(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  EntityFrame15 f;
  // Opens the object itself in place of begin_entity15, because the graphics in front of the
  // common data have to be skipped here first.
  if (!f.oc.open(r.window, data)) return 0;
  e.entity_kind = RK_IMAGE;
  // Cleared before anything can fail, so an image that is passed over early does not keep the clip
  // points of an earlier one.
  e.image_clip_type = e.image_clip_point_count = 0;
  e.image_clip_points = nullptr;
  BitCursor& c = f.oc.c;
  if (c.read_bit()) {
    // Graphics (the clipped frame) in front of the fields: passed over.
    BitCursor probe = c;
    const int64_t bytes = static_cast<uint32_t>(probe.read_raw_long());
    const int64_t end_bit = c.file_bit() + 32 + bytes * 8;
    if (!probe.ok() || bytes >= data.remaining) return passed_over(r, f.oc);
    c.seek_file_bit(end_bit);
  }
  dwg15_read_entity_mode(c, f.mode);
  dwg15_read_common_entity_data(r, c, f.mode);
  c.read_bitlong();  // class version
  e.image_insertion_point = c.read_3bd();
  e.image_u_vector = c.read_3bd();
  e.image_v_vector = c.read_3bd();
  const CE_Point size = c.read_2rd();
  e.image_size[0] = size.x;
  e.image_size[1] = size.y;
  e.image_angle = image_angle(e.image_u_vector);
  const int display = c.read_bitshort();
  // The display word is a set of bits. A value of 13 (1 + 4 + 8) shows the image, uses the clip
  // boundary and transparency, and leaves the unaligned display off.
  e.image_show = (display & 1) ? 1 : 0;
  e.image_show_unaligned = (display & 2) ? 1 : 0;
  e.image_use_clip = (display & 4) ? 1 : 0;
  e.image_use_transparency = (display & 8) ? 1 : 0;
  e.image_clipping = c.read_bit();
  e.image_brightness = c.read_raw_char();
  e.image_contrast = c.read_raw_char();
  e.image_fade = c.read_raw_char();
  read_image_clip(r, c);
  if (end_entity15(r, data, f)) {
    e.image_def_handle = c.read_handle();
    // Called once the definition handle is stored in the entity buffer, and not at all when the
    // handle references could not be reached.
    take_image_definition(r);
  }
  return decoded(r, f.oc);
}

int read_proxy(Dwg13Reader& r, const ObjectData& data) {
  E& e = r.ent();
  EntityFrame15 f;
  if (!f.oc.open(r.window, data)) return 0;
  e.entity_kind = RK_PROXY;
  BitCursor& c = f.oc.c;
  // Set to 0 first, so a proxy without graphics, or one passed over for a bad size, does not
  // report the size of an earlier one.
  e.proxy_graphic_size = 0;
  if (c.read_bit()) {
    // Here the cursor itself reads the size, unlike in read_image, so it already stands at the
    // first graphics byte and the jump is just size times 8 bits. Negative sizes and sizes not
    // below the remaining data are refused before the seek.
    const int32_t size = c.read_raw_long();
    if (!c.ok() || size < 0 || size >= data.remaining) return passed_over(r, f.oc);
    e.proxy_graphic_size = size;
    c.seek_file_bit(c.file_bit() + int64_t{size} * 8);
  }
  dwg15_read_entity_mode(c, f.mode);
  dwg15_read_common_entity_data(r, c, f.mode);
  end_entity15(r, data, f);
  return decoded(r, f.oc);
}

// --- Registration -------------------------------------------------------------------------

bool register_all() {
  const Layout L = Layout::kR2000;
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
  // The type is passed as the variant too, because read_polyline chooses its layout by it; the
  // dimensions below do the same for their points.
  for (int type : {15, 16, 29, 30}) register_entity_decoder(L, type, read_polyline, type);
  register_entity_decoder(L, 17, read_arc);
  register_entity_decoder(L, 18, read_circle);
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
  register_entity_decoder(L, 74, read_ole2frame);
  register_entity_decoder(L, 77, read_lwpolyline);
  register_entity_decoder(L, 78, read_hatch);
  register_entity_decoder(L, kImageClass, read_image);
  register_entity_decoder(L, kProxyClass, read_proxy);
  // A helix carries the spline it is drawn as first; its own data (axis,
  // radius, turns) follows and is left unread.
  register_entity_decoder(L, kHelixClass, read_spline);
  return true;
}

// Its initialisation is what runs register_all, during the program's static initialisation. The
// value itself carries no information; register_all returns true just so that it can initialise a
// constant.
const bool registered = register_all();

}  // namespace
}  // namespace dwgacc::dwg13
