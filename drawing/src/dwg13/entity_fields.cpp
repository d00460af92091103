/*
 * Decodes the type-specific fields of entities from a bit cursor into the reader's current entity,
 * r.ent(), and derives values the stream does not hold. Long data goes into vectors the reader
 * keeps and reuses; the entity merely points into them, so decoding another entity can overwrite
 * or move what an earlier one showed. Reading is strictly sequential: values nobody wants are
 * still consumed, and loops test c.ok() to stop when the data runs out. Order matters between some
 * methods: MLINE fields must be read before the vertices, and show_all_layers must run before
 * freeze_layer.
 */
#include "dwg13/entity_fields.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/geom.h"
#include "base/states.h"
#include "base/library.h"
#include "baseio.h"

namespace dwgacc::dwg13 {
namespace {

// Serves both as the size of the stack buffer and as the longest block write_acis_data accepts, so
// a block is held whole before it is written.
constexpr int kAcisBuffer = 4096;

// A table kind without a case counts as empty, so no stored index into it resolves. Blocks use
// block_entry_count, which can differ from the number of block records.
int stored_count(const Dwg13Reader& r, int table) {
  switch (table) {
    case kLayerTable:
      return r.layers.count;
    case kLtypeTable:
      return r.ltypes.count;
    case kStyleTable:
      return r.styles.count;
    case kBlockTable:
      return r.block_entry_count;
    case kMlineStyleTable:
      return r.mlinestyles.count;
    case kDimstyleTable:
      return r.dimstyles.count;
    default:
      return 0;
  }
}

// The entries of a table, with those an edit in progress added.
int table_count(const Dwg13Reader& r, int table) {
  return stored_count(r, table) + (r.edit_view ? r.edit_view->made_entries(table) : 0);
}

// Compares exactly, without a tolerance, so points that differ in the last bit, or hold a NaN, are
// different.
bool same_point(const CE_Point& a, const CE_Point& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

// For example (0, 0, -1) is off by 2 in z and sets the flag, while (0, 0, 1.00000005) still counts
// as the default. As the flag is left alone otherwise, the caller must have cleared it for a new
// entity.
void mark_extrusion(const CE_Point& e, int16_t& flag) {
  if (std::fabs(e.x) > 1e-7 || std::fabs(e.y) > 1e-7 || std::fabs(e.z - 1.0) > 1e-7) flag = 1;
}

int resolve_reference(const Dwg13Reader& r, BitCursor& c, int table) {
  // Has to come before c.ahead() is taken, because the search for a handle sees just the bits
  // reported there.
  c.ensure();
  int16_t index = -1;
  const int bits = dwg13_read_handle_ref(r, &index, c, c.ahead(), table);
  if (bits <= 0) return -1;
  // The cursor moves on even when the index turns out to be out of range, so the next reference is
  // read from the right place. When no handle was found it stays where it was.
  c.skip(bits);
  return index >= 0 && index < table_count(r, table) ? index : -1;
}

int take_block_reference(Dwg13Reader& r, BitCursor& c) {
  const int i = resolve_reference(r, c, kBlockTable);
  if (i < 0) return -1;
  // A block added by an edit in progress has no record yet.
  if (i >= std::min<int>(r.block_entry_count, static_cast<int>(r.blocks.records.size()))) {
    // Cleared so that the block does not take over values left in the entity buffer.
    r.ent().block_base_point = {};
    r.ent().block_flags = 0;
    return i;
  }
  const BlockRecord& b = r.blocks.records[static_cast<size_t>(i)];
  r.ent().block_base_point = b.base;
  r.ent().block_flags = b.flags;
  return i;
}

// The product is formed in 64 bits, so a large 32-bit count cannot wrap round. With 1000 bits
// left, 55 items of 18 bits (990) fit and 56 (1008) do not; a negative count does not fit either.
bool count_fits(const ObjectCursor& oc, int64_t count, int min_bits) {
  return count >= 0 && count * min_bits <= oc.bits_left();
}

CE_Point* path_array(Dwg13Reader& r, int64_t count) {
  CE_Point* p = grow_array(r.path_points, std::max<int64_t>(count, 1));
  r.ent().path_points = p;
  return p;
}

// Needs the line and vertex counts that read_mline_fields has stored. With 2 lines a vertex takes
// at least 18 + 8 = 26 bits: nine doubles of 2 bits each, and two 2-bit counts per line.
bool read_mline_vertices(Dwg13Reader& r, ObjectCursor& oc) {
  EntityParseBuffer& e = r.ent();
  BitCursor& c = oc.c;
  const int count = std::max<int16_t>(e.mline_vertex_count, 0);
  // A vertex takes at least 18 bits, a line of it 4.
  if (!count_fits(oc, count, 18 + 4 * e.mline_line_count)) return false;
  CE_Point* points = path_array(r, count);
  // With a sink the vertices are recorded whole; without one just their points are kept. It is
  // emptied first so that it holds this MLINE alone.
  std::vector<CE_MLineVertex>* sink = r.mline_sink;
  if (sink) sink->clear();
  for (int i = 0; i < count && c.ok(); ++i) {
    CE_MLineVertex v{};
    v.point = points[i] = c.read_3bd();
    v.direction = c.read_3bd();
    v.miter = c.read_3bd();
    for (int line = 0; line < e.mline_line_count && c.ok(); ++line) {
      const int segments = c.read_bitshort();
      for (int k = 0; k < segments && c.ok(); ++k) {
        const double p = c.read_bitdouble();
        // Values beyond the fixed arrays are dropped but have been read, which keeps the cursor in
        // step with the next field.
        if (line < CE_MAX_MLINE_LINES && k < CE_MAX_MLINE_PARAMS) v.params[line][k] = p;
      }
      if (line < CE_MAX_MLINE_LINES) v.param_counts[line] = std::max(segments, 0);
      const int fills = c.read_bitshort();
      // Fill parameters are read only to get past them.
      for (int k = 0; k < fills && c.ok(); ++k) c.read_bitdouble();
    }
    if (sink) sink->push_back(v);
  }
  return c.ok();
}

void read_mline_fields(Dwg13Reader& r, BitCursor& c) {
  EntityParseBuffer& e = r.ent();
  e.mline_scale = c.read_bitdouble();
  e.mline_justification = c.read_raw_char();
  e.mline_base_point = c.read_3bd();
  e.extrusion = c.read_3bd();
  mark_extrusion(e.extrusion, e.wcs_extrusion_set);
  e.mline_open_closed = c.read_bitshort();
  e.mline_line_count = c.read_raw_char();
  e.mline_vertex_count = c.read_bitshort();
}

// Each type stores its points in an order of its own, so the reads in a case must not be
// rearranged. A point that a type lacks keeps its former value in the entity.
void read_dimension_points(EntityParseBuffer& e, BitCursor& c, int type) {
  switch (type) {
    case 20:
      e.dim_point_10 = c.read_3bd();
      e.dim_point_13 = c.read_3bd();
      e.dim_point_14 = c.read_3bd();
      // A byte follows the points of this type and chooses the code: nonzero gives 7, zero gives
      // 6.
      e.dimension_flags = c.read_raw_char() ? 7 : 6;
      break;
    case 21:
    case 22:
      e.dim_point_13 = c.read_3bd();
      e.dim_point_14 = c.read_3bd();
      e.dim_point_10 = c.read_3bd();
      c.read_bitdouble();  // extension line rotation
      // Type 22 has no such value in its data; reading one would shift everything after it.
      if (type == 21) e.dimension_rotation = c.read_bitdouble();
      e.dimension_flags = type == 21 ? 0 : 1;
      break;
    case 23:
      e.dim_point_10 = c.read_3bd();
      e.dim_point_13 = c.read_3bd();
      e.dim_point_14 = c.read_3bd();
      e.dim_point_15 = c.read_3bd();
      e.dimension_flags = 5;
      break;
    case 24:
      e.dim_point_16 = c.read_2rd();
      e.dim_point_13 = c.read_3bd();
      e.dim_point_14 = c.read_3bd();
      e.dim_point_15 = c.read_3bd();
      e.dim_point_10 = c.read_3bd();
      e.dimension_flags = 2;
      break;
    case 25:
      e.dim_point_10 = c.read_3bd();
      e.dim_point_15 = c.read_3bd();
      c.read_bitdouble();  // leader length
      e.dimension_flags = 4;
      break;
    default:
      // The same values as for type 25, but with the two points in the opposite order, so the
      // cases cannot be merged.
      e.dim_point_15 = c.read_3bd();
      e.dim_point_10 = c.read_3bd();
      c.read_bitdouble();  // leader length
      e.dimension_flags = 3;
      break;
  }
}

bool take_insert_block(Dwg13Reader& r, BitCursor& c, bool minsert) {
  EntityParseBuffer& e = r.ent();
  const int block = take_block_reference(r, c);
  if (block < 0) {
    e.entity_kind = 0;
    return false;
  }
  e.block_index = static_cast<int16_t>(block);
  // Tested again because take_block_reference also accepts a block added by an edit, which has an
  // index but no record to look at.
  const BlockRecord* b = block < r.block_entry_count && block < static_cast<int>(r.blocks.records.size())
                             ? &r.blocks.records[static_cast<size_t>(block)]
                             : nullptr;
  // The buffer is written for every block, so an ordinary one gets an empty text instead of an
  // older path.
  ce_copy_text(e.text_buffer, b && (b->flags & 4) && b->xref_path ? b->xref_path->c_str() : "");
  // A MINSERT carries its own counts and spacings, which are left untouched here.
  if (!minsert) {
    e.column_count = e.row_count = 1;
    e.column_spacing = e.row_spacing = 0;
  }
  return true;
}

// Flags 1 with curve type 2 become 9, then 9 | 4 = 13, with curve type 6. The whole flag word is
// compared first, so the 4 must be added afterwards. Flag words other than 0 and 1 skip the first
// step.
void derive_3d_polyline(EntityParseBuffer& e) {
  if (e.polyline_flags == 0)
    e.polyline_flags = 8;
  else if (e.polyline_flags == 1)
    e.polyline_flags = 9;
  if (e.curve_type == 1 || e.curve_type == 2) {
    e.curve_type = static_cast<int16_t>(e.curve_type == 1 ? 5 : 6);
    e.polyline_flags = static_cast<int16_t>(e.polyline_flags | 4);
  }
  clear_widths(e);
}

void read_face_indices(EntityParseBuffer& e, BitCursor& c) {
  e.vertex_flags = 128;
  set_point(e, 0, {});
  e.face_vertex_count = 0;
  // Indices behind the terminating zero are not read, so the slots are cleared beforehand. The
  // values 3, 4, 5, 0 give a count of 3; a negative index counts as a vertex.
  for (int16_t& i : e.face_vertex_index) i = 0;
  for (int i = 0; i < 4; ++i) {
    e.face_vertex_index[i] = c.read_bitshort();
    if (e.face_vertex_index[i] == 0) break;
    ++e.face_vertex_count;
  }
}

Fields read_spline_fields(Dwg13Reader& r, ObjectCursor& oc, bool long_counts) {
  EntityParseBuffer& e = r.ent();
  BitCursor& c = oc.c;
  auto count = [&] {
    // Counts are narrowed to 16 bits, so a long count of 40000 becomes -25536 and the entity is
    // passed over below.
    return static_cast<int16_t>(long_counts ? c.read_bitlong() : c.read_bitshort());
  };
  const int scenario = c.read_bitshort();
  e.spline_degree = c.read_bitshort();
  if (scenario == 1) {
    e.spline_rational = c.read_bit();
    e.spline_closed = c.read_bit();
    e.spline_periodic = c.read_bit();
    // A spline that is rational and closed but not periodic gets 4 | 2 = 6.
    e.spline_flags = static_cast<int16_t>((e.spline_rational ? 4 : 0) | (e.spline_closed ? 2 : 0) |
                                          (e.spline_periodic ? 1 : 0));
    e.knot_tolerance = c.read_bitdouble();
    e.control_tolerance = c.read_bitdouble();
    const int16_t knots = count();
    const int16_t controls = count();
    // Read before the size check, since it decides whether a control point needs 6 or 8 bits.
    e.spline_weighted = c.read_bit();
    // A knot takes at least 2 bits, a control point 6 (8 with its weight).
    if (!c.ok() || knots < 0 || controls < 0 ||
        !count_fits(oc, int64_t{knots} * 2 + int64_t{controls} * (e.spline_weighted ? 8 : 6), 1))
      return Fields::kPassOver;
    e.knot_count = knots;
    e.control_point_count = controls;
    // The arrays hold at least one entry, so their pointers are usable even for a count of 0.
    // Weights are set up for a weighted spline only; consult spline_weighted before using them.
    if (e.spline_weighted) e.weights = grow_array(r.spline_weights, std::max<int>(controls, 1));
    e.knots = grow_array(r.spline_knots, std::max<int>(knots, 1));
    for (int i = 0; i < knots && c.ok(); ++i) e.knots[i] = c.read_bitdouble();
    e.control_points = grow_array(r.spline_control_points, std::max<int>(controls, 1));
    for (int i = 0; i < controls && c.ok(); ++i) {
      e.control_points[i] = c.read_3bd();
      if (e.spline_weighted) e.weights[i] = c.read_bitdouble();
    }
    // Also returned when the cursor ran out in the loops; decoded() is what turns that state into
    // entity kind 0.
    return Fields::kRead;
  }
  if (scenario != 2) return Fields::kPassOver;
  e.spline_flags = 32;
  e.fit_tolerance = c.read_bitdouble();
  e.begin_tangent = c.read_3bd();
  e.end_tangent = c.read_3bd();
  const int32_t fits = long_counts ? c.read_bitlong() : c.read_bitshort();
  // The limit also keeps the count within the 16 bits of fit_point_count.
  if (fits > kVertexLimit) return long_counts ? Fields::kFail : Fields::kPassOver;
  if (!c.ok() || fits < 0 || !count_fits(oc, fits, 6)) return Fields::kPassOver;
  e.fit_point_count = static_cast<int16_t>(fits);
  e.fit_points = grow_array(r.spline_fit_points, std::max(fits, 1));
  for (int i = 0; i < fits && c.ok(); ++i) e.fit_points[i] = c.read_3bd();
  // Fitting needs every fit point, so it is left out when the data ended early.
  if (c.ok()) fit_spline(r);
  return Fields::kRead;
}

Fields read_lwpolyline_fields(Dwg13Reader& r, ObjectCursor& oc, bool r13) {
  EntityParseBuffer& e = r.ent();
  BitCursor& c = oc.c;
  const int flags = static_cast<uint16_t>(c.read_bitshort());
  e.lwpolyline_flags = flags;
  // Translates the stored bits into polyline flags: 0x200 becomes 1 and 0x100 becomes 0x80, so
  // 0x300 gives 0x81.
  e.polyline_flags = static_cast<int16_t>(((flags & 0x200) ? 1 : 0) | ((flags & 0x100) ? 0x80 : 0));
  clear_widths(e);
  // The optional values follow in the order 4, 8, 2, 1, each present only with its bit, so these
  // tests must keep their order.
  if (flags & 4) {
    e.start_width = e.end_width = c.read_bitdouble();
    // A negative width means that no width is set.
    e.has_start_width = e.has_end_width = e.start_width >= 0 ? 1 : 0;
  }
  e.elevation = (flags & 8) ? c.read_bitdouble() : 0.0;
  e.thickness = (flags & 2) ? c.read_bitdouble() : 0.0;
  e.extrusion = (flags & 1) ? c.read_3bd() : CE_Point{0, 0, 1};
  mark_extrusion(e.extrusion, e.ocs_extrusion_set);
  const int32_t n = r13 ? static_cast<int16_t>(c.read_bitlong()) : c.read_bitlong();
  const int32_t bulges = (flags & 0x10) ? c.read_bitlong() : 0;
  // Consumed only to stay in step; the width loop goes by the number of stored points.
  if (flags & 0x20) c.read_bitlong();  // widths
  if (!c.ok()) return Fields::kPassOver;
  // A negative point count without bulges ends here too, because 0 > -1.
  if (bulges > n) return Fields::kFail;
  // Every point takes at least 4 bits (the first 128); 128 in R13/R14.
  if (!count_fits(oc, n, r13 ? 128 : 4)) return Fields::kPassOver;
  read_lwpolyline_vertices(r, c, flags, n, !r13);
  return Fields::kRead;
}

void read_lwpolyline_vertices(Dwg13Reader& r, BitCursor& c, int flags, int32_t n, bool defaulted) {
  EntityParseBuffer& e = r.ent();
  const int32_t room = std::clamp<int32_t>(n, 1, kVertexLimit);
  // All arrays reach their full size before their addresses go into the entity, as growing one
  // later could move it.
  for (auto* v : {&r.work_bulges, &r.work_start_widths, &r.work_end_widths}) grow_array(*v, room);
  e.lwpolyline_points = grow_array(r.work_points, room);
  e.lwpolyline_bulges = r.work_bulges.data();
  e.lwpolyline_start_widths = r.work_start_widths.data();
  e.lwpolyline_end_widths = r.work_end_widths.data();
  e.lwpolyline_count = 0;
  e.lwpolyline_has_widths = 0;
  double x = 0, y = 0;
  for (int32_t i = 0; i < n && c.ok(); ++i) {
    if (i == 0 || !defaulted) {
      x = c.read_raw_double();
      y = c.read_raw_double();
    } else {
      // The previous x and y are the defaults, so both must survive from one round to the next.
      x = c.read_default_double(x);
      y = c.read_default_double(y);
    }
    set_point(e, 0, {x, y, e.elevation});
    // Points past the limit are still read, because the bulges come after the last of them.
    if (e.lwpolyline_count < kVertexLimit) {
      r.work_points[static_cast<size_t>(e.lwpolyline_count)] = {x, y, e.elevation};
      // The array is reused, so a bulge from an earlier polyline must not show through when flag
      // 0x10 is absent.
      r.work_bulges[static_cast<size_t>(e.lwpolyline_count)] = 0;
      ++e.lwpolyline_count;
    }
  }
  const int32_t stored = e.lwpolyline_count;
  // When the limit is reached, as with 20000 points, bulges stay 0 and the width loop does not
  // run, leaving lwpolyline_has_widths at 0.
  const bool keep = stored < kVertexLimit;
  if (flags & 0x10) {
    for (int32_t i = 0; i < n && c.ok(); ++i) {
      e.bulge = c.read_bitdouble();
      if (keep && i < stored) r.work_bulges[static_cast<size_t>(i)] = e.bulge;
    }
  }
  const double constant_start = e.has_start_width ? e.start_width : 0;
  const double constant_end = e.has_end_width ? e.end_width : 0;
  for (int32_t i = 0; i < stored && c.ok() && keep; ++i) {
    double start = 0, end = 0;
    if (flags & 0x20) {
      e.start_width = c.read_bitdouble();
      e.has_start_width = e.start_width >= 0 ? 1 : 0;
      e.end_width = c.read_bitdouble();
      e.has_end_width = e.end_width >= 0 ? 1 : 0;
      start = e.has_start_width ? e.start_width : 0;
      end = e.has_end_width ? e.end_width : 0;
    } else if (flags & 4) {
      start = constant_start;
      end = constant_end;
    }
    r.work_start_widths[static_cast<size_t>(i)] = start;
    r.work_end_widths[static_cast<size_t>(i)] = end;
    if (start != 0 || end != 0) e.lwpolyline_has_widths = 1;
  }
}

void fit_spline(Dwg13Reader& r) {
  EntityParseBuffer& e = r.ent();
  const int n = std::max<int>(e.fit_point_count, 0);
  const CE_Point& begin = e.begin_tangent;
  const CE_Point& end = e.end_tangent;
  const bool same_tangents = begin.x != 0 && begin.y != 0 && begin.z != 0 && same_point(begin, end);
  if (n > 0 && same_point(e.fit_points[n - 1], e.fit_points[0])) {
    e.spline_flags = static_cast<int16_t>(e.spline_flags | 1);
    if (same_tangents) e.spline_flags = static_cast<int16_t>(e.spline_flags | 2);
  }
  const int count = std::max(n + e.spline_degree - 1, 0);
  e.control_point_count = static_cast<int16_t>(count);
  // The fitting fills n + 2 points whatever the degree. With 5 fit points, degree 3 gives a count
  // of 7; degree 1 gives 5, yet 7 places are needed.
  const int room = std::max({count, n + 2, 1});
  CE_Point* control = grow_array(r.spline_control_points, room);
  std::fill(control, control + room, CE_Point{});
  e.control_points = control;
  std::vector<double> parameters(static_cast<size_t>(std::max(n, 1)));
  int fit_count = n;
  spline_fit_points(parameters.data(), e.fit_points, &fit_count, begin, end, control);
}

// The target is turned into the view's frame and added to the centre, which must already be in
// point 0. With height 10, aspect 1.5, centre (2, 3) and a target at the origin, the half sizes
// are 7.5 and 5 and the window runs from (-5.5, -2) to (9.5, 8). Both corners share one depth.
void viewport_window(EntityParseBuffer& e) {
  hmatrix m;
  create_vmatrix(&m, e.view_direction.x, e.view_direction.y, e.view_direction.z, e.view_twist);
  double tx = e.view_target.x, ty = e.view_target.y, tz = e.view_target.z;
  mult_hmatrix_p(&m, &tx, &ty, &tz);
  const double w = 0.5 * e.viewport_aspect * e.view_height;
  const double h = 0.5 * e.view_height;
  const double cx = e.point_x[0], cy = e.point_y[0];
  const double window[6] = {cx + tx - w, cy + ty - h, tz, cx + tx + w, cy + ty + h, tz};
  std::memcpy(e.view_window, window, sizeof(window));
}

void show_all_layers(Dwg13Reader& r) {
  // Assigning resets every byte, so layers frozen for an earlier viewport are visible again. One
  // byte exists even without layers.
  r.layer_visible.assign(static_cast<size_t>(std::max(r.layers.count, 1)), 1);
  r.ent().layer_visible = r.layer_visible.data();
}

void freeze_layer(Dwg13Reader& r, Handle64 layer) {
  // A handle that matches no layer is ignored, as is an index beyond the array that
  // show_all_layers made.
  const int i = find_layer_by_handle(r, layer);
  if (i >= 0 && i < r.layers.count && i < static_cast<int>(r.layer_visible.size()))
    r.layer_visible[static_cast<size_t>(i)] = 0;
}

void take_viewport_numbers(Dwg13Reader& r) {
  EntityParseBuffer& e = r.ent();
  // Set first, so that a viewport without a record does not keep another one's numbers.
  e.vp_entity_flag = 0;
  e.vp_entity_on = -1;
  const int i = find_vp_entity_by_handle(r, r.head.object_handle);
  if (i < 0) return;
  e.vp_entity_flag = r.vp_entities[static_cast<size_t>(i)].list_position;
  e.vp_entity_on = r.vp_entities[static_cast<size_t>(i)].display_order;
}

double image_angle(const CE_Point& u) {
  if (u.x == 0) return 1.5707963267948966;
  if (u.y == 0) return 0;
  return std::atan2(u.y, u.x);
}

// The first record with the entity's handle wins. Without a match, path and name stay as they
// were.
void take_image_definition(Dwg13Reader& r) {
  EntityParseBuffer& e = r.ent();
  const int32_t n =
      std::min<int32_t>(r.image_defs.count, static_cast<int32_t>(r.image_defs.records.size()));
  for (int32_t i = 0; i < n; ++i) {
    const ImageDefRecord& d = r.image_defs.records[static_cast<size_t>(i)];
    if (!same_handle(d.handle, e.image_def_handle)) continue;
    ce_copy_text(e.image_def_path, d.path ? d.path->c_str() : "");
    ce_copy_text(e.image_def_name, d.name);
    return;
  }
}

bool read_image_clip(Dwg13Reader& r, BitCursor& c) {
  EntityParseBuffer& e = r.ent();
  // Reset first, so every early return leaves the image without a clip.
  e.image_clip_type = 0;
  e.image_clip_point_count = 0;
  e.image_clip_points = nullptr;
  const int type = c.read_bitshort();
  // For other types nothing more is read, and that counts as success as long as the cursor is
  // good.
  if (!c.ok() || (type != 1 && type != 2)) return c.ok();
  const int32_t n = type == 1 ? 2 : c.read_bitlong();
  if (!c.ok() || n < 0) return false;
  // The first kVertexLimit vertices; the handles do not follow them.
  const int32_t kept = std::min(n, kVertexLimit);
  r.image_clip_points.assign(static_cast<size_t>(std::max(kept, 1)), CE_Point{});
  for (int32_t k = 0; k < kept && c.ok(); ++k) r.image_clip_points[static_cast<size_t>(k)] = c.read_2rd();
  if (!c.ok() || kept == 0) return c.ok();
  // Filled in only after all vertices were read, so a failed read does not expose a partial
  // boundary.
  e.image_clip_type = type;
  e.image_clip_point_count = kept;
  e.image_clip_points = r.image_clip_points.data();
  return true;
}

// The mapping mirrors the range 0x21 to 0x7E and is its own inverse: 65 gives 94, and 94 gives 65.
// A space would become 127, outside the range, so it is kept.
uint8_t acis_decode_char(uint8_t c) {
  if (c == ' ') return c;
  if (c < 0x20 || c > 0x7E) return '*';
  return static_cast<uint8_t>(159 - c);
}

int write_acis_data(BitCursor& c, const char* path) {
  int file = 0;
  if (!path || !PanOpenFile(path, &file, PAN_OPEN_CREATE_WRITE)) return 0;
  uint8_t buffer[kAcisBuffer];
  int64_t total = 0;
  bool ok = true;
  for (;;) {
    const int32_t n = c.read_bitlong();
    if (!c.ok() || n < 0 || n > kAcisBuffer) {
      ok = false;
      break;
    }
    if (n == 0) break;
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t b = c.read_raw_char();
      // Control bytes such as line ends go through unchanged; acis_decode_char alone would turn
      // them into '*'.
      buffer[i] = b >= 0x20 && b <= 0x7E ? acis_decode_char(b) : b;
    }
    // The total is bounded because the result is returned as an int.
    if (!c.ok() || PanWriteFile(buffer, n, file) != n || total + n > INT32_MAX) {
      ok = false;
      break;
    }
    total += n;
  }
  // Closed before the file may be unlinked; a failed close counts as a failed write.
  if (PanCloseFile(file) != 0) ok = false;
  if (!ok) {
    PanUnlink(path);
    return 0;
  }
  return static_cast<int>(total);
}

}  // namespace dwgacc::dwg13
