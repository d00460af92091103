// What the entity decoders of both object layouts share: reference
// resolution against the tables, the growing arrays of long entities, the
// fit-point spline, the viewport's view window and layer visibility, the
// image definition and angle, and the ACIS data writer.
#pragma once

#include <cstdint>
#include <vector>

#include "dwg13/common.h"
#include "dwg13/objects.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// Vertices an LWPOLYLINE keeps, fit points a SPLINE may have, clip points
// an IMAGE keeps.
constexpr int kVertexLimit = 13312;

// The result of a decoder: 0 when its object could not be loaded, else 1
// (entity kind 0 when its fields ran past the object).
inline int decoded(Dwg13Reader& r, const ObjectCursor& oc) {
  if (!oc.loaded()) return 0;
  if (!oc.c.ok()) r.ent().entity_kind = 0;
  return 1;
}
// The result of a decoder that passes its entity over (kind 0).
inline int passed_over(Dwg13Reader& r, const ObjectCursor& oc) {
  if (!oc.loaded()) return 0;
  r.ent().entity_kind = 0;
  return 1;
}

// How a decoder's shared part of an entity ended.
enum class Fields { kRead, kPassOver, kFail };

inline void set_point(EntityParseBuffer& e, int i, const CE_Point& p) {
  e.point_x[i] = p.x;
  e.point_y[i] = p.y;
  e.point_z[i] = p.z;
}

// Sets the flag when the extrusion differs from (0, 0, 1) by more than 1e-7
// in a coordinate (never clears it).
void mark_extrusion(const CE_Point& extrusion, int16_t& flag);

// Resolves the first handle ahead of the cursor, within what is loaded of
// the object, that names a record of the table (HandleTable), and moves the
// cursor past it. The record index when it lies from 0 below the table's
// count (for blocks: the ordinary blocks), else -1.
int resolve_reference(const Dwg13Reader& r, BitCursor& c, int table);

// A text style, dimension style or multiline style reference: its index,
// or 0 when none resolves.
inline int16_t style_reference(const Dwg13Reader& r, BitCursor& c, int table) {
  const int i = resolve_reference(r, c, table);
  return static_cast<int16_t>(i < 0 ? 0 : i);
}

// The block reference of an INSERT, MINSERT or dimension: the block index
// with the record's base point and flags copied into the current entity;
// -1 (the entity is to be dropped) when no ordinary block resolves.
int take_block_reference(Dwg13Reader& r, BitCursor& c);

// True when count items of at least min_bits bits each can lie in the
// object's bits ahead of the cursor (so that a count read from the file
// never sizes an array the object could not fill).
bool count_fits(const ObjectCursor& oc, int64_t count, int min_bits);

// Grows an array to at least count entries and gives its data; the data
// stays put until the array grows again.
template <class T>
T* grow_array(std::vector<T>& v, int64_t count) {
  if (count > static_cast<int64_t>(v.size())) v.resize(static_cast<size_t>(count));
  return v.data();
}

// The path-point array of a LEADER or MLINE with room for count points
// (at least one); the current entity points at it.
CE_Point* path_array(Dwg13Reader& r, int64_t count);

// MLINE: the fields before the vertices, then the vertices (points kept;
// directions and the segment and area-fill parameters of every line passed
// over). False when the counts do not fit the object.
// The HATCH fields behind the associative flag, up to the seed points
// (entities15.cpp); path flags are or-ed into path_flags and, with a sink,
// paths and pattern lines are recorded there.
void read_hatch_path(BitCursor& c, uint32_t& path_flags, HatchData* sink);
void read_hatch_body(BitCursor& c, uint32_t& path_flags, bool solid_fill, HatchData* sink);

void read_mline_fields(Dwg13Reader& r, BitCursor& c);
bool read_mline_vertices(Dwg13Reader& r, ObjectCursor& oc);

// The points and type code of a dimension of the object type.
void read_dimension_points(EntityParseBuffer& e, BitCursor& c, int type);
// The block reference of an INSERT or MINSERT behind the common handles:
// the block index, the referenced path of an external block in the text
// buffer and, for an INSERT, one column and row. False (the entity is to
// be dropped) when no ordinary block resolves.
bool take_insert_block(Dwg13Reader& r, BitCursor& c, bool minsert);
// Widths and bulge 0, with their flags.
inline void clear_widths(EntityParseBuffer& e) {
  e.start_width = e.end_width = e.bulge = 0;
  e.has_start_width = e.has_end_width = 0;
}
// The flag words of a 3D POLYLINE from its spline and closed flags.
void derive_3d_polyline(EntityParseBuffer& e);
// The up to four vertex indices of a polyface face record.
void read_face_indices(EntityParseBuffer& e, BitCursor& c);

// SPLINE, after the common data: counts as BL (the format's) or BS; a fit-point
// spline gets its control points.
Fields read_spline_fields(Dwg13Reader& r, ObjectCursor& oc, bool long_counts);
// LWPOLYLINE, after the common data: the points as RD pairs (R13/R14, with
// a 16-bit point count) or defaulted doubles.
Fields read_lwpolyline_fields(Dwg13Reader& r, ObjectCursor& oc, bool r13);

// LWPOLYLINE: the n points (the first as two RD, the others as two RD, or
// with defaulted set as two DD defaulting to the point before), then with
// flag 0x10 the bulges and with 0x20 the width pairs, into the reader's
// vertex arrays (at most kVertexLimit vertices; bulges and widths only
// while fewer are kept). flags is the LWPOLYLINE's flag word; a constant
// width (flag 4) must already be in start_width.
void read_lwpolyline_vertices(Dwg13Reader& r, BitCursor& c, int flags, int32_t n, bool defaulted);

// The control points of a fit-point spline: n + degree - 1 of them (at
// least n + 2, what the fitting gives) from the fit points and tangents,
// with the closed and tangent flags added.
void fit_spline(Dwg13Reader& r);

// The view window of a viewport from its view centre, target, direction,
// twist, height and aspect ratio.
void viewport_window(EntityParseBuffer& e);
// Every layer visible, or the layer of the handle frozen in the viewport.
void show_all_layers(Dwg13Reader& r);
void freeze_layer(Dwg13Reader& r, Handle64 layer);
// The list position and display order of the viewport from the viewport
// entity records (0 and -1 when it has none).
void take_viewport_numbers(Dwg13Reader& r);

// The IMAGE's angle from its U vector, and its definition's path and name.
double image_angle(const CE_Point& u);
void take_image_definition(Dwg13Reader& r);
// The clip boundary that follows an IMAGE's fade (type BS; a rectangle's
// two corners or a polygon's count BL and vertices, 2RD each) into the
// entity, in the drawing's pixel coordinates; false when it cannot be read.
bool read_image_clip(Dwg13Reader& r, BitCursor& c);

// ACIS data: the readable counterpart of an enciphered byte, and the
// writer of the data blocks (BL length, that many RC; 0 ends) from the
// cursor into a file created at the path. The bytes written, or 0 when the
// file cannot be written, a block is longer than the 4096-byte buffer or
// the data runs past the object; no file is left behind then.
uint8_t acis_decode_char(uint8_t c);
int write_acis_data(BitCursor& c, const char* path);

}  // namespace dwgacc::dwg13
