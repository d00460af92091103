/*
 * Reads the object at the reader's position and routes it to the decoder registered for its layout
 * and type. The two entry functions read the object head and pass its bit count to decode, which
 * clears the current entity with preset_entity, finds a route and runs the decoder, or the generic
 * one when the route is empty. Afterwards it moves object_position by the object's size, not by
 * how far the decoder read. The route tables are shared state that register_entity_decoder must
 * fill before the first object is decoded.
 */
#include "dwg13/dispatch.h"

#include "dwg13/common.h"
#include "dwg13/tables.h"

namespace dwgacc::dwg13 {
namespace {

// Object types 1 to 79 index their table directly; slot 0 stays empty.
constexpr int kFixedTypes = 80;
// Class keys -1 to -7 are negated to index theirs.
constexpr int kClassKeys = 8;

struct Route {
  EntityDecoder decoder = nullptr;
  int variant = 0;
};

struct Routes {
  Route fixed[kFixedTypes];
  Route classes[kClassKeys];
};

Routes& routes(Layout layout) {
  // A function-local static is built at its first use, so decoders may register while other files'
  // globals are still being initialised.
  static Routes tables[2];
  return tables[layout == Layout::kR13 ? 0 : 1];
}

// These types take their kind from table_object_kind and do not go through a route.
bool table_type(int type) { return type == 42 || (type >= 48 && type <= 73); }

// The kinds of REGION, 3DSOLID and BODY, set before their decoder runs.
uint8_t acis_kind(int type) { return type == 37 ? 30 : type == 38 ? 28 : 29; }

Route route_of(const Dwg13Reader& r, int type, Layout layout) {
  const Routes& t = routes(layout);
  if (type > 0 && type < kFixedTypes) return t.fixed[type];
  const ClassNumbers& k = r.classes;
  // The drawing's own class numbers come before the proxy range, which would otherwise swallow
  // them: in R13 a type 502 equal to k.image gives kImageClass, while a 502 that matches no number
  // gives kProxyClass.
  const int key = type == k.image                                     ? kImageClass
                  : layout == Layout::kR2000 && k.helix > 0 && type == k.helix ? kHelixClass
                  : layout == Layout::kR13 && type == k.ole2frame     ? kOle2FrameClass
                  : layout == Layout::kR13 && type == k.lwpolyline    ? kLwpolylineClass
                  : layout == Layout::kR13 && type == k.hatch         ? kHatchClass
                  : layout == Layout::kR13 && type == k.co_frame      ? kCoFrameClass
                  : type >= (layout == Layout::kR13 ? 500 : 498)      ? kProxyClass
                                                                      : 0;
  return key ? t.classes[-key] : Route{};
}

// Decodes the object whose head took head_bits at the object position.
int decode(Dwg13Reader& r, int head_bits, Layout layout) {
  const int type = r.head.object_type;
  if (r.acis_output_mode) return type >= 37 && type <= 39 ? head_bits : 0;
  const ObjectData at = object_data_after_head(r.head, r.object_position, head_bits);
  if (!object_fits(r, at)) return 0;
  r.object_position = at.position;
  preset_entity(r, type, layout);
  int ok = 1;
  if (table_type(type)) {
    r.ent().entity_kind = static_cast<uint8_t>(table_object_kind(r, type));
  } else {
    // Must follow preset_entity, which clears the kind; the ACIS decoder takes it from the entity.
    if (type >= 37 && type <= 39) r.ent().entity_kind = acis_kind(type);
    const Route route = route_of(r, type, layout);
    ObjectData data = at;
    data.variant = route.variant;
    if (route.decoder)
      ok = route.decoder(r, data);
    else
      ok = layout == Layout::kR13 ? dwg13_read_generic_entity(r, data)
                                  : dwg15_read_generic_entity(r, data);
  }
  if (!ok) return 0;
  // Taken from the object's size, so a decoder that stopped early or passed the object over still
  // leads to the next object.
  r.object_position = at.position + at.remaining;
  if (type == 34) r.ent().in_paper_space = 1;
  return 1;
}

}  // namespace

bool register_entity_decoder(Layout layout, int key, EntityDecoder decoder, int variant) {
  Routes& t = routes(layout);
  // A key outside both tables, such as 0, 80 or -8, is ignored and the result is still true.
  if (key > 0 && key < kFixedTypes)
    t.fixed[key] = {decoder, variant};
  else if (key < 0 && -key < kClassKeys)
    t.classes[-key] = {decoder, variant};
  return true;
}

void dwg13_reset_polyline_fields(EntityParseBuffer& e) {
  e.polyline_flags = 0;
  e.curve_type = 0;
  e.vertex_flags = 0;
  e.mesh_m_count = e.mesh_n_count = 0;
  e.mesh_m_density = e.mesh_n_density = 0;
  e.start_width = e.end_width = 0;
  e.bulge = 0;
}

void dwg13_reset_text_fields(EntityParseBuffer& e) {
  e.text_buffer[0] = 0;
  e.point_x[0] = e.point_y[0] = e.point_z[0] = 0;
  // preset_entity runs this after the polyline reset, so the widths end at -1 with their flags at
  // 0, not at 0.
  e.start_width = e.end_width = -1.0;
  e.has_start_width = e.has_end_width = 0;
  e.text_height = 0;
  e.oblique_angle = 0;
}

void dwg13_reset_point_fields(EntityParseBuffer& e) {
  for (int i = 0; i < 4; ++i) e.point_x[i] = e.point_y[i] = e.point_z[i] = 0;
  // Point 4 holds the scale factors of an insert, so its neutral value is 1.
  e.point_x[4] = e.point_y[4] = e.point_z[4] = 1.0;
  e.alignment_point = {};
  e.block_index = 0;
  e.has_attributes = 0;
  e.column_count = e.row_count = 1;
  e.column_spacing = e.row_spacing = 0;
  for (int16_t& f : e.face_vertex_index) f = 0;
}

void dwg13_reset_dimension_fields(EntityParseBuffer& e) {
  e.dim_point_10 = e.dim_point_12 = e.dim_point_13 = {};
  e.dim_point_14 = e.dim_point_15 = e.dim_point_16 = {};
  e.text_midpoint[0] = e.text_midpoint[1] = 0;
  e.dim_point_12_set = 0;
  e.dimension_flags = 0;
  e.dimension_text[0] = 0;
  e.dimension_rotation = 0;
}

void preset_entity(Dwg13Reader& r, int type, Layout layout) {
  EntityParseBuffer& e = r.ent();
  // SEQEND and the vertex types keep the elevation and the extrusion flags that their polyline
  // left in the entity.
  const bool inherits = type == 6 || (type >= 10 && type <= 14);
  if (!inherits) {
    e.elevation = 0;
    e.wcs_extrusion_set = e.ocs_extrusion_set = 0;
  }
  e.extrusion = {0, 0, 1};
  e.linetype_scale = 1.0;
  e.axis_ratio = 1.0;
  e.rotation = 0;
  e.thickness = 0;
  e.layer_index = 0;
  e.linetype_index = -1;
  e.colour = -1;
  e.colour_kind = 0;
  e.colour_index = 0;
  e.entity_kind = 0;
  // ATTRIB and SEQEND (R13/R14 also the vertices) stay in their owner's space.
  const bool keeps_space = type == 2 || type == 6 ||
                           (layout == Layout::kR13 && type >= 10 && type <= 13);
  if (!keeps_space) e.in_paper_space = 0;
  dwg13_reset_polyline_fields(e);
  dwg13_reset_text_fields(e);
  dwg13_reset_point_fields(e);
  dwg13_reset_dimension_fields(e);
  e.owner_handle = e.prev_entity_handle = e.next_entity_handle = {};
  e.owner_handle_code = e.prev_handle_code = e.next_handle_code = 0;
  e.first_owned_handle = e.last_owned_handle = e.seqend_handle = e.endblk_handle = {};
}

int dwg15_read_entity(Dwg13Reader& r) {
  const int bits = dwg15_read_object_header(r, r.object_position, r.head);
  return bits < 0 ? 0 : decode(r, bits, Layout::kR2000);
}

int dwg13_read_entity(Dwg13Reader& r) {
  const int bits = dwg13_read_object_header(r, r.object_position, r.head);
  if (bits < 0) return 0;
  const int type = r.head.object_type;
  // Numbers from 74 to 499 lie between the fixed types and the R13 class numbers.
  if (type <= 0 || (type >= 74 && type < 500)) return 0;
  return decode(r, bits, Layout::kR13);
}

int dwg15_read_generic_entity(Dwg13Reader& r, const ObjectData& data) {
  EntityFrame15 f;
  const bool ok = begin_entity15(r, data, 0, f) && end_entity15(r, data, f);
  // Kind 0 makes the caller pass the object over. A loaded object counts as success even when its
  // fields or handles could not be read, so the walk goes on.
  r.ent().entity_kind = 0;
  return ok || f.oc.loaded() ? 1 : 0;
}

int dwg13_read_generic_entity(Dwg13Reader& r, const ObjectData& data) {
  EntityFrame13 f;
  const bool ok = begin_entity13(r, data, 0, f) && end_entity13(r, f);
  r.ent().entity_kind = 0;
  return ok || f.oc.loaded() ? 1 : 0;
}

}  // namespace dwgacc::dwg13
