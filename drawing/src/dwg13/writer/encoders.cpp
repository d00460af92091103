// The encoders of R13/R14 entities: the object head, the common entity data,
// the fields of each kind and the handle references.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/code_page.h"
#include "base/geom.h"
#include "dwg13/bits.h"
#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"
#include "shx/shx_fonts.h"

namespace dwgacc::dwg13 {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// An ellipse is written for a circle or arc record whose minor radius is
// given and differs from its radius.
bool elliptic(double radius, double minor) { return minor > 0 && minor != radius; }

// strnlen stops at the field's size, so a field filled to its last byte with no terminating zero
// is still read within bounds.
std::string text_of(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The direction comes from geom_twisted_ocs_axes for the angle and extrusion. Callers choose the
// length: a major radius for an ellipse axis, 1.0 for an MTEXT direction.
CE_Point scaled_axis(double angle, const CE_Point& extrusion, double length) {
  double x = 0, y = 0, z = 0;
  geom_twisted_ocs_axes(angle, extrusion, &x, &y, &z);
  return {x * length, y * length, z * length};
}

// An image's body: its place, size in pixels, display values and clip
// boundary (the whole picture when the record gives none).
void write_image(const CE_EntImage& i, SpreadWriter& w) {
  auto zero = [](const CE_Point& p) { return p.x == 0 && p.y == 0 && p.z == 0; };
  w.bitlong(0);  // class version
  w.point3(i.insertion);
  // Pixel vectors left at zero become 0.02 drawing units per pixel, so a picture 100 pixels wide
  // spans 2 units. entity_graphics uses the same defaults, and the two must stay equal or the
  // outline no longer matches the picture.
  w.point3(zero(i.u_vector) ? CE_Point{0.02, 0, 0} : i.u_vector);
  w.point3(zero(i.v_vector) ? CE_Point{0, 0.02, 0} : i.v_vector);
  w.point2_raw(i.width, i.height);
  // The low four bits are kept, and a display value of 0 is written as 7.
  w.bitshort(i.display ? i.display & 0x0F : 7);
  w.bit(i.clipping ? 1 : 0);
  w.raw_char(static_cast<uint8_t>(i.brightness & 0xFF));
  w.raw_char(static_cast<uint8_t>(i.contrast & 0xFF));
  w.raw_char(static_cast<uint8_t>(i.fade & 0xFF));
  // A polygon announces its point count but a rectangle does not, so a rectangle's clip_count must
  // be exactly 2, which new_image checks. Another count would shift every field after it.
  if (i.clip_type == CE_IMAGE_CLIP_RECTANGLE || i.clip_type == CE_IMAGE_CLIP_POLYGON) {
    w.bitshort(i.clip_type);
    if (i.clip_type == CE_IMAGE_CLIP_POLYGON) w.bitlong(i.clip_count);
    for (int32_t k = 0; k < i.clip_count; ++k) w.point2_raw(i.clip_points[k].x, i.clip_points[k].y);
  } else {
    // Pixel centres lie on whole numbers, so the edges lie half a pixel outside them: a 640 by 480
    // picture runs from -0.5, -0.5 to 639.5, 479.5.
    w.bitshort(CE_IMAGE_CLIP_RECTANGLE);
    w.point2_raw(-0.5, -0.5);
    w.point2_raw(i.width - 0.5, i.height - 0.5);
  }
}

// Little-endian bytes of the entity graphics stream.
void put_long(std::vector<uint8_t>& out, int32_t v) {
  // The shift works on the unsigned value, so negative numbers give their two's complement bytes;
  // 64 becomes 40 00 00 00 in hexadecimal.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
}
void put_point(std::vector<uint8_t>& out, const CE_Point& p) {
  for (double v : {p.x, p.y, p.z}) {
    uint8_t bytes[8];
    std::memcpy(bytes, &v, 8);
    out.insert(out.end(), bytes, bytes + 8);
  }
}

// An OLE frame's body: its type, the data length, the data's head (its
// corners and the space it lies in) and the data.
void write_ole_frame(const CE_Entity& e, const std::vector<uint8_t>& data, SpreadWriter& w) {
  w.bits(1, 2);  // the type as a bit-short of one byte
  w.raw_char(e.u.ole.version);
  w.bits(0, 2);  // the length as a bit-long of four bytes
  // The head after this length takes 106 bytes: 2 single bytes, 4 corners of 24 bytes and 8 bytes
  // for the space. With 1,000 bytes of data the length is 1,106. A change to the head must change
  // this number too.
  w.raw_long(static_cast<int32_t>(data.size() + 106));
  w.raw_char(0x01);
  w.raw_char(0x55);
  for (const CE_Point& p : {e.u.ole.p0, e.u.ole.p1, e.u.ole.p2, e.u.ole.p3}) {
    w.raw_double(p.x);
    w.raw_double(p.y);
    w.raw_double(p.z);
  }
  // Two four-byte little-endian numbers: 1 and 0 in paper space, 2 and 1 in model space.
  const uint8_t space[8] = {static_cast<uint8_t>(e.paper_space ? 1 : 2), 0, 0, 0,
                            static_cast<uint8_t>(e.paper_space ? 0 : 1), 0, 0, 0};
  for (uint8_t b : space) w.raw_char(b);
  for (uint8_t b : data) w.raw_char(b);
}

}  // namespace

// Builds the graphics stream encode_entity puts before the common data: total size, primitive
// count, then one primitive that starts with its own size. Kinds other than OLE frames and images
// return an empty stream, which encode_entity writes as a cleared flag bit.
std::vector<uint8_t> entity_graphics(const CE_Entity& e) {
  std::vector<uint8_t> out;
  if (e.type == CE_ENT_OLEFRAME) {
    CE_Point low = e.u.ole.extents[0], high = e.u.ole.extents[1];
    if (low.x == high.x && low.y == high.y && low.z == high.z) {
      // No extents given: those of the frame's corners.
      const CE_Point corners[] = {e.u.ole.p0, e.u.ole.p1, e.u.ole.p2, e.u.ole.p3};
      // Both bounds start from a real corner, so the minimum and maximum need no artificial
      // starting values.
      low = high = corners[0];
      for (const CE_Point& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
      }
    }
    // The total counts itself: 4 longs (16 bytes) and 2 points (48 bytes) make 64. The primitive's
    // own size of 56 leaves out the total and the primitive count.
    put_long(out, 64);
    put_long(out, 1);   // one primitive
    put_long(out, 56);  // its size
    put_long(out, 1);   // extents
    put_point(out, low);
    put_point(out, high);
  } else if (e.type == CE_ENT_IMAGE) {
    // A pixel position (x right, y down from the top row, centres on whole
    // numbers) in drawing coordinates.
    const CE_EntImage& i = e.u.image;
    auto zero = [](const CE_Point& p) { return p.x == 0 && p.y == 0 && p.z == 0; };
    const CE_Point u = zero(i.u_vector) ? CE_Point{0.02, 0, 0} : i.u_vector;
    const CE_Point v = zero(i.v_vector) ? CE_Point{0, 0.02, 0} : i.v_vector;
    auto at = [&](double x, double y) {
      // The insertion point is the lower left corner of the picture and v runs upwards, so y is
      // turned over. For a height of 480, pixel 0, 0 gives s = 0.5 and t = 479.5, while y = -0.5
      // gives t = 480, the top edge.
      const double s = x + 0.5, t = i.height - (y + 0.5);
      return CE_Point{i.insertion.x + s * u.x + t * v.x, i.insertion.y + s * u.y + t * v.y,
                      i.insertion.z + s * u.z + t * v.z};
    };
    std::vector<CE_Point> boundary;
    if (i.clip_type == CE_IMAGE_CLIP_POLYGON) {
      for (int32_t k = 0; k < i.clip_count; ++k) boundary.push_back(at(i.clip_points[k].x, i.clip_points[k].y));
    } else {
      double x0 = -0.5, y0 = -0.5, x1 = i.width - 0.5, y1 = i.height - 0.5;
      // The two clip points are opposite corners; the outline below goes round the rectangle they
      // span.
      if (i.clip_type == CE_IMAGE_CLIP_RECTANGLE) {
        x0 = i.clip_points[0].x, y0 = i.clip_points[0].y;
        x1 = i.clip_points[1].x, y1 = i.clip_points[1].y;
      }
      boundary = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    }
    // The outline is closed by repeating its first point. front() needs a point to be there, which
    // holds for polygons that passed new_image, as it takes no fewer than three.
    boundary.push_back(boundary.front());
    const auto n = static_cast<int32_t>(boundary.size());
    // Five longs and n points of 24 bytes. A rectangle has n = 5 with its closing point, giving
    // 140 here and 132 for the primitive, which leaves out the first two longs.
    put_long(out, 24 * n + 20);
    put_long(out, 1);  // one primitive
    put_long(out, 24 * n + 12);
    put_long(out, 6);  // a polyline
    put_long(out, n);
    for (const CE_Point& p : boundary) put_point(out, p);
  }
  return out;
}

// Finds where a justified text starts by measuring it with its style's fonts and stepping back
// from the alignment point. When the fonts cannot be selected the given insertion comes back
// unchanged, and z is always the insertion's own.
CE_Point justified_insertion(const char* font, const char* bigfont, bool vertical_style,
                             const char* text, const CE_Point& alignment, CE_Point insertion,
                             int horizontal, int vertical, int generation, double width,
                             double height, double rotation) {
  // A left text is placed by its insertion point; readers leave the
  // alignment point of such a text at 0, 0.
  if ((horizontal == 0 && (vertical == 0 || vertical == 1)) || !shx_select_fonts(font, bigfont))
    return insertion;
  double end[2] = {0, 0};
  // Measured at height 1 from the origin, so the end point scales directly by height and width
  // factor below.
  shx_text_geometry(text, 1.0, 1.0, 0.0, 0.0, 0, 0, 0, end, vertical_style ? 1 : 0);
  const double w = width > 0 ? width : 1.0, h = height > 0 ? height : 1.0;
  // Vertical text runs down, so its end has a negative y and the sign is turned to get a positive
  // length. The width factor does not enter there.
  const double length = vertical_style ? -h * end[1] : h * w * end[0];
  // Right-justified text steps back its whole length, centred and middle text half of it, other
  // values nothing. With height 2, width factor 0.5 and a measured end of 6 the length is 6;
  // centred at x = 10 without rotation, the text starts at x = 7.
  const double part = horizontal == 2 ? 1.0 : horizontal == 1 || horizontal == 4 ? 0.5 : 0.0;
  const double c = std::cos(rotation), s = std::sin(rotation);
  // The step follows the writing direction: along the rotated baseline, or for a vertical style a
  // quarter turn clockwise from it, which is straight down at rotation 0.
  const double dx = part * length * (vertical_style ? s : c);
  const double dy = part * length * (vertical_style ? -c : s);
  const bool backwards = (generation & 2) != 0, upside_down = (generation & 4) != 0;
  // Backwards text is mirrored in x and upside-down text in y, so each flag reverses the step in
  // its own coordinate alone.
  insertion.x = backwards ? alignment.x + dx : alignment.x - dx;
  insertion.y = upside_down ? alignment.y + dy : alignment.y - dy;
  if (!vertical_style) {
    // Middle alignment lowers the start by half the height and top alignment by all of it, at
    // right angles to the baseline. At rotation 0 a top-aligned text of height 2 starts 2 units
    // below its alignment point.
    const double drop = vertical == 2 ? h / 2 : vertical == 3 ? h : 0.0;
    insertion.x += backwards ? -drop * s : drop * s;
    insertion.y += upside_down ? drop * c : -drop * c;
  }
  return insertion;
}

// Turns line breaks into the MTEXT paragraph code and copies every other byte, so backslashes and
// braces keep their meaning as formatting. A null text gives an empty string.
std::string mtext_contents(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p;) {
    if (*p == '\r' || *p == '\n') {
      out += "\\P";
      // A carriage return and line feed make one break.
      p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
      continue;
    }
    out += *p++;
  }
  return out;
}

namespace {

// The contents of a stored MTEXT (its text field as it stands).
std::string stored_mtext(const uint8_t* data, const ObjectLayout& l) {
  // The layout's bit positions count from the byte after the size prefix, so data must already
  // point there, as kept_data does in encode_entity.
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.data_bit;
  // The values have variable length, so each must be read to find where the next begins; there is
  // no fixed offset to the text.
  for (int i = 0; i < 11; ++i) c.bd();  // three points, the width and the height
  c.bs();                                // attachment
  c.bs();                                // drawing direction
  c.bd();                                // extents
  c.bd();
  const std::string contents = c.text();
  // A record that ends too early gives an empty string, which reads_as turns down, so the caller
  // encodes the text anew.
  return c.overrun ? std::string() : contents;
}

}  // namespace

std::string Dwg13Editor::stored_text(const std::string& utf8) const {
  // A negative code page is passed as 0; the cast alone would make a huge unsigned number of it.
  return ce_text_from_utf8(utf8.c_str(), static_cast<unsigned>(std::max(r_.window.code_page, 0)));
}

// Whether stored 8-bit text reads as a record's text: as the reader gives
// it (in UTF-8 from the drawing's code page, cut to the reader's buffer).
bool Dwg13Editor::reads_as(const std::string& stored, const char* text) const {
  if (!text || stored.empty()) return false;
  std::vector<char> read(sizeof(EntityParseBuffer::text_buffer), '\0');
  std::u16string units;
  // The cast through uint8_t keeps bytes above 0x7F from being sign-extended: 0xE9 becomes 0x00E9,
  // not 0xFFE9.
  for (char ch : stored) units.push_back(static_cast<char16_t>(static_cast<uint8_t>(ch)));
  narrow_text(units.data(), static_cast<int>(units.size()), false, r_.window.code_page, read.data(),
              static_cast<int>(read.size()));
  return std::strcmp(read.data(), text) == 0;
}

// Gives the fixed type number of a kind, or 0 for kinds that have none here; encode_entity takes
// images and OLE frames from the class numbers instead. The record's values can change the type: a
// circle with radii 5 and 3 is an ellipse (35), with a minor radius of 0 or 5 a circle (18).
int entity_object_type(const CE_Entity& e) {
  switch (e.type) {
    case CE_ENT_LINE: return 19;
    case CE_ENT_POINT: return 27;
    case CE_ENT_SHAPE: return 33;
    case CE_ENT_CIRCLE: return elliptic(e.u.circle.radius_x, e.u.circle.radius_y) ? 35 : 18;
    case CE_ENT_TEXT: return 1;
    case CE_ENT_ARC: return elliptic(e.u.arc.radius_x, e.u.arc.radius_y) ? 35 : 17;
    case CE_ENT_TRACE: return 32;
    case CE_ENT_SOLID: return 31;
    case CE_ENT_BLOCK: return 4;
    case CE_ENT_ENDBLK: return 5;
    case CE_ENT_INSERT: return e.u.insert.columns > 1 || e.u.insert.rows > 1 ? 8 : 7;
    case CE_ENT_ATTDEF: return 3;
    case CE_ENT_ATTRIB: return 2;
    case CE_ENT_SEQEND: return 6;
    case CE_ENT_3DFACE: return 28;
    case CE_ENT_MTEXT: return 44;
    case CE_ENT_SPLINE: return 36;
    case CE_ENT_RAY: return 40;
    case CE_ENT_XLINE: return 41;
    case CE_ENT_VIEWPORT: return 34;
    case CE_ENT_REGION: return 37;
    case CE_ENT_3DSOLID: return 38;
    case CE_ENT_BODY: return 39;
    default: return 0;
  }
}

// Writes one complete object: head, extended data, graphics, common data, the kind's fields, then
// the handles. An empty result means the entity is refused. kept is the entity's earlier object,
// whose extended data, reactors and extension dictionary are carried over; groups, when given,
// replaces the extended data. Solids take their data from acis_text_ and OLE frames from
// ole_data_, so the caller must fill those first.
std::vector<uint8_t> Dwg13Editor::encode_entity(const CE_Entity& e, Handle64 own,
                                                Handle64 owner, Handle64 prev, Handle64 next,
                                                const SpreadWriter* more_handles,
                                                const std::vector<uint8_t>* kept,
                                                const SpreadWriter* groups) {
  // Images take the number of their class.
  const int type = e.type == CE_ENT_IMAGE      ? r_.classes.image
                   : e.type == CE_ENT_OLEFRAME ? r_.classes.ole2frame
                                               : entity_object_type(e);
  // Also reached when an image or OLE frame class has no number yet, which is why new_image and
  // new_ole_frame call take_class before they encode.
  if (type == 0) return {};
  ObjectLayout kl;
  if (kept && !parse_object13(kept->data(), kept->size(), r_.classes, kl)) return {};
  const uint8_t* kept_data = kept ? kept->data() + kl.ms_bytes : nullptr;
  const bool zero_extrusion = e.extrusion.x == 0 && e.extrusion.y == 0 && e.extrusion.z == 0;
  const CE_Point extrusion = zero_extrusion ? CE_Point{0, 0, 1} : e.extrusion;
  // Kinds with a text style.
  int style_index = -1;
  if (type == 1) style_index = e.u.text.style;
  if (type == 2 || type == 3) style_index = e.u.attdef.style;
  if (type == 44) style_index = e.u.mtext.style;
  // A style index outside the table takes the first style.
  Handle64 style = {};
  if (type == 1 || type == 2 || type == 3 || type == 44) {
    style = style_handle(style_index);
    // style_index is set to 0 together with the handle, so that placed measures the text with the
    // fonts of the style that is written.
    if (null_handle(style)) style = style_handle(style_index = 0);
    if (null_handle(style)) return {};
  }
  // A justified text starts where its alignment point and length put it.
  auto placed = [&](const CE_Point& alignment, const CE_Point& insertion, const char* text, int h, int v,
                    int g, double width, double height) {
    std::string font, bigfont;
    bool vertical = false;
    // The names are cleared on failure so that nothing half filled in reaches the measurement.
    if (!style_fonts || !style_fonts(style_index, &font, &bigfont, &vertical)) font.clear(), bigfont.clear();
    return justified_insertion(font.c_str(), bigfont.c_str(), vertical, text, alignment, insertion, h, v, g,
                               width, height, e.angle);
  };
  // A shape names its shape-file style and a shape found in that file.
  int shape = -1;
  if (type == 33) {
    // Unlike a text, a shape has no fallback to the first style: its number has meaning only in
    // its own shape file, so a missing one refuses the entity.
    shape = shape_number ? shape_number(e) : -1;
    style = style_handle(e.u.shape.style);
    if (shape < 0 || null_handle(style)) return {};
  }
  const Handle64 layer = layer_handle(e.layer);
  if (null_handle(layer)) return {};
  Handle64 ltype = {};
  const bool by_layer = e.linetype == -1;
  // -1 is BYLAYER and writes no linetype handle, -2 is BYBLOCK, and other values index the table.
  // The index is checked against both the count and the records held, since the vector may be
  // shorter than the count.
  if (e.linetype == -2) {
    ltype = r_.handles.byblock_ltype;
  } else if (!by_layer) {
    if (e.linetype < 0 || e.linetype >= r_.ltypes.count ||
        e.linetype >= static_cast<int>(r_.ltypes.records.size()))
      return {};
    ltype = r_.ltypes.records[static_cast<size_t>(e.linetype)].handle;
  }
  // The writer is local, so a refusal further down simply drops the bits written so far.
  SpreadWriter w;
  w.bitshort(type);
  w.handle(own, 0);
  if (groups)
    w.append(*groups);
  else if (kept)
    copy_bits(kept_data, kl.xdata_at, kl.xdata_end, w);
  w.bitshort(0);  // the end of the extended data
  const std::vector<uint8_t> graphics = entity_graphics(e);
  w.bit(graphics.empty() ? 0 : 1);
  if (!graphics.empty()) {
    w.raw_long(static_cast<int32_t>(graphics.size()));
    for (uint8_t b : graphics) w.raw_char(b);
  }
  // A placeholder of fixed width, so patching it later moves nothing. It receives the number of
  // bits before the handles.
  const int size_at = w.size();
  w.raw_long(0);
  // Mode 0 announces an owner handle, 1 is paper space and 2 model space. The same test must guard
  // the owner handle after the fields, or readers take the wrong handle for each that follows.
  w.bits(!null_handle(owner) ? 0 : e.paper_space ? 1 : 2, 2);
  // The count must match the reactor handles copied from kept after the fields; a new entity has
  // none of either.
  w.bitlong(kept ? kl.reactors : 0);
  w.bit(by_layer ? 1 : 0);
  w.bit(0);  // links written out
  // Colour: BYLAYER 256, BYBLOCK 0, an index up to 257; SEQEND always BYLAYER.
  const int colour16 = static_cast<int16_t>(e.color & 0xFFFF);
  // Values outside the range fall back to BYLAYER: 5 stays 5, 300 becomes 256, and 0x8005 is
  // negative as 16 bits and becomes 256 as well.
  int colour = e.color == -1 ? 256 : e.color == -2 ? 0 : colour16 >= 0 && colour16 <= 257 ? colour16 : 256;
  if (type == 6) colour = 256;
  w.bitshort(colour);
  const bool unit_scale = type == 4 || type == 5 || type == 6;
  w.bitdouble(unit_scale || e.linetype_scale == 0.0 ? 1.0 : e.linetype_scale);
  // A deleted entity that is still encoded stays in the drawing as an invisible one.
  w.bitshort((e.flags & CE_FLAG_DELETED) ? 1 : 0);  // invisible
  switch (type) {
    case 19:
      w.point3(e.u.line.from);
      w.point3(e.u.line.to);
      w.bitdouble(e.thickness);
      w.point3(extrusion);
      break;
    case 27:
      w.point3(e.u.point.point);
      w.bitdouble(e.thickness);
      w.point3(extrusion);
      w.bitdouble(0.0);
      break;
    case 18:
      w.point3(e.u.circle.center);
      w.bitdouble(e.u.circle.radius_x);
      w.bitdouble(e.thickness);
      w.point3(extrusion);
      break;
    case 33: {
      const CE_EntShape& sh = e.u.shape;
      w.point3(sh.insertion);
      w.bitdouble(sh.height);
      w.bitdouble(e.angle);
      w.bitdouble(sh.width_factor > 0 ? sh.width_factor : 1.0);
      w.bitdouble(sh.oblique_angle);
      w.bitdouble(e.thickness);
      w.bitshort(shape);
      w.point3(extrusion);
      break;
    }
    case 17:
      w.point3(e.u.arc.center);
      w.bitdouble(e.u.arc.radius_x);
      w.bitdouble(e.thickness);
      w.point3(extrusion);
      w.bitdouble(e.u.arc.start_angle);
      w.bitdouble(e.u.arc.end_angle);
      break;
    case 35: {
      // A circle record gives its major axis, ratio and parameters; an arc
      // record its radii and angles, the axis turned by its rotation.
      CE_Point centre, axis;
      double ratio, start, end;
      if (e.type == CE_ENT_CIRCLE) {
        const CE_EntCircle& c = e.u.circle;
        // The ratio of an ellipse is minor to major, so a minor radius above the major one is
        // refused rather than swapped.
        if (c.radius_y > c.radius_x) return {};
        centre = c.center;
        axis = c.major_axis;
        if (axis.x == 0 && axis.y == 0 && axis.z == 0) axis = scaled_axis(e.angle, extrusion, c.radius_x);
        // Without a ratio of its own the record's radii give it: 3 and 5 make 0.6.
        ratio = c.ratio > 0 ? c.ratio : c.radius_y / c.radius_x;
        start = c.start_angle;
        // Start and end both 0 mean the whole ellipse, written as 0 to two pi; an arc record's
        // angles are written as they are.
        end = c.start_angle == 0 && c.end_angle == 0 ? kTwoPi : c.end_angle;
      } else {
        const CE_EntArc& a = e.u.arc;
        if (a.radius_y > a.radius_x) return {};
        centre = a.center;
        axis = scaled_axis(e.angle, extrusion, a.radius_x);
        ratio = a.radius_y / a.radius_x;
        start = a.start_angle;
        end = a.end_angle;
      }
      w.point3(centre);
      w.point3(axis);
      w.point3(extrusion);
      w.bitdouble(ratio);
      w.bitdouble(start);
      w.bitdouble(end);
      break;
    }
    case 31:
    case 32: {
      const CE_EntTrace& t = e.u.trace;
      w.bitdouble(e.thickness);
      // The corners are written in x and y alone, and the fourth corner's z stands as the
      // elevation of them all.
      w.bitdouble(t.corner[3].z);
      for (const CE_Point& p : t.corner) w.point2_raw(p.x, p.y);
      w.point3(extrusion);
      break;
    }
    case 28:
      for (const CE_Point& p : e.u.face.corner) w.point3(p);
      w.bitshort(e.u.face.invisible & 0x0F);
      break;
    case 40:
    case 41:
      w.point3(e.u.ray.p0);
      w.point3(e.u.ray.p1);
      break;
    case 1: {
      const CE_EntText& t = e.u.text;
      // Generation, horizontal and vertical are brought into range before placed uses them, so the
      // computed position agrees with the values written.
      const int generation = t.generation == 0 || (t.generation >= 2 && t.generation <= 6) ? t.generation : 0;
      const int horizontal = t.horizontal >= 0 && t.horizontal <= 5 ? t.horizontal : 0;
      const int vertical = t.vertical >= 0 && t.vertical <= 3 ? t.vertical : 0;
      const std::string text = text_of(t.text, sizeof t.text);
      // Height and width factor go in unadjusted, because justified_insertion replaces values that
      // are not positive by 1.0 just as the fields below do.
      const CE_Point at = placed(t.alignment, t.insertion, text.c_str(), horizontal, vertical, generation,
                                 t.width_factor, t.height);
      w.bitdouble(at.z);
      w.point2_raw(at.x, at.y);
      w.point2_raw(t.alignment.x, t.alignment.y);
      w.point3(extrusion);
      w.bitdouble(e.thickness);
      w.bitdouble(t.oblique_angle);
      w.bitdouble(e.angle);
      w.bitdouble(t.height > 0 ? t.height : 1.0);
      w.bitdouble(t.width_factor > 0 ? t.width_factor : 1.0);
      w.text(stored_text(text), 256);
      w.bitshort(generation);
      w.bitshort(horizontal);
      w.bitshort(vertical);
      break;
    }
    case 44: {
      const CE_EntMText& m = e.u.mtext;
      if (!m.text) return {};
      w.point3(m.insertion);
      w.point3(extrusion);
      w.point3(scaled_axis(e.angle, extrusion, 1.0));
      w.bitdouble(m.reference_width);
      w.bitdouble(m.height);
      w.bitshort(m.attachment >= 1 && m.attachment <= 9 ? m.attachment : 1);
      w.bitshort(m.direction >= 1 && m.direction <= 5 ? m.direction : 1);
      w.bitdouble(0.0);  // extents height
      w.bitdouble(0.0);  // extents width
      // Contents that read as the record's text are the version's own;
      // other text is written with its formatting codes as it stands.
      const std::string stored = kept && kl.type == 44 ? stored_mtext(kept_data, kl) : std::string();
      // Reusing the stored bytes also keeps what the record cannot hold, such as text beyond the
      // reader's buffer.
      w.text(kept && kl.type == 44 && reads_as(stored, m.text) ? stored : stored_text(mtext_contents(m.text)));
      break;
    }
    case 36: {
      // Counts as bit-longs; the arrays hold what the counts announce.
      const CE_EntSpline& s = e.u.spline;
      const bool fitted = (s.wFlags & 0x20) != 0;
      constexpr int kMostPoints = 1 << 20;
      w.bitshort(fitted ? 2 : 1);
      w.bitshort(s.degree);
      if (fitted) {
        if (s.nFit < 2 || s.nFit > kMostPoints || !s.lpFits) return {};
        const CE_Point& first = s.lpFits[0];
        const CE_Point& last = s.lpFits[s.nFit - 1];
        // A closed fit spline whose ends differ gets its first point once more at the end: 4
        // points are announced as 5. The count and the extra point depend on the same flag and
        // must stay together.
        const bool close = (s.wFlags & 1) && (first.x != last.x || first.y != last.y || first.z != last.z);
        w.bitdouble(s.tlrFit >= 0 ? s.tlrFit : 0.0);
        w.point3(s.stTang);
        w.point3(s.endTang);
        w.bitlong(s.nFit + (close ? 1 : 0));
        for (int i = 0; i < s.nFit; ++i) w.point3(s.lpFits[i]);
        if (close) w.point3(first);
      } else {
        const bool rational = (s.wFlags & 4) != 0;
        const int knots = std::max<int>(s.nKnot, 0);
        // These checks come before the first and last points are read, since those index the array
        // by the count. A spline without knots may have a null knot array, but a rational one
        // needs its weights.
        if (s.nCont < 2 || s.nCont > kMostPoints || knots > kMostPoints || !s.lpConts ||
            (rational && !s.lpWeights) || (knots > 0 && !s.lpKnots))
          return {};
        const CE_Point& first = s.lpConts[0];
        const CE_Point& last = s.lpConts[s.nCont - 1];
        w.bit(rational);
        w.bit((s.wFlags & 2) != 0);
        // Closed is decided by the end points meeting, not by the record's flag.
        w.bit(first.x == last.x && first.y == last.y && first.z == last.z);
        w.bitdouble(s.tlrFitSpline >= 0 ? s.tlrFitSpline : 0.0);  // knot tolerance
        w.bitdouble(s.tlrCont >= 0 ? s.tlrCont : 0.0);  // control tolerance
        w.bitlong(knots);
        w.bitlong(s.nCont);
        // Written a second time to tell readers that a weight follows each control point, so it
        // must agree with the loop below.
        w.bit(rational);
        for (int i = 0; i < knots; ++i) w.bitdouble(s.lpKnots[i]);
        for (int i = 0; i < s.nCont; ++i) {
          w.point3(s.lpConts[i]);
          if (rational) w.bitdouble(s.lpWeights[i] > 0 ? s.lpWeights[i] : 1.0);
        }
      }
      break;
    }
    case 4:
      w.text(text_of(e.u.block.name, sizeof e.u.block.name), 255);
      break;
    case 37:
    case 38:
    case 39: {
      // The ACIS text in blocks of at most 4,096 bytes, its printable
      // characters coded as the format keeps them; an empty block ends it.
      if (acis_text_.empty()) return {};
      w.bit(0);  // not empty
      w.bit(1);
      w.bitshort(1);  // version
      // 10,000 bytes go out as blocks of 4,096, 4,096 and 1,808, each behind its length.
      for (size_t at = 0; at < acis_text_.size(); at += 4096) {
        const size_t n = std::min<size_t>(4096, acis_text_.size() - at);
        w.bitlong(static_cast<int32_t>(n));
        for (size_t k = at; k < at + n; ++k) {
          const uint8_t b = acis_text_[k];
          // The coding is its own inverse over 0x21 to 0x7E: 'A' (65) becomes 94, and 94 becomes
          // 65 again. Spaces and control characters pass unchanged.
          w.raw_char(b > 0x20 && b <= 0x7E ? static_cast<uint8_t>(159 - b) : b);
        }
      }
      w.bitlong(0);
      w.bit(1);  // wireframe data
      w.bit(1);  // a point
      w.point3({0, 0, 0});
      w.bitlong(4);  // isolines
      w.bit(1);
      w.bitlong(0);  // wires
      w.bitlong(0);  // silhouettes
      w.bit(1);
      break;
    }
    case 34: {
      // The paper-space rectangle as its centre, width and height.
      const CE_EntViewport& v = e.u.viewport;
      const double width = v.upper_right.x - v.lower_left.x;
      const double height = v.upper_right.y - v.lower_left.y;
      // Corners 2, 1 and 12, 9 give the centre 7, 5, width 10 and height 8.
      w.point3({v.lower_left.x + width / 2, v.lower_left.y + height / 2, 0.0});
      w.bitdouble(width);
      w.bitdouble(height);
      break;
    }
    case 2:
    case 3: {
      // ATTRIB and ATTDEF records share their layout up to the prompt.
      const CE_EntAttdef& a = e.u.attdef;
      const int generation = a.generation == 0 || (a.generation >= 2 && a.generation <= 6) ? a.generation : 0;
      const int horizontal = a.horizontal >= 0 && a.horizontal <= 5 ? a.horizontal : 0;
      const int vertical = a.vertical >= 0 && a.vertical <= 3 ? a.vertical : 0;
      const std::string value = text_of(a.value.text, sizeof a.value.text);
      const CE_Point at = placed(a.alignment, a.insertion, value.c_str(), horizontal, vertical, generation,
                                 a.width_factor, a.height);
      w.bitdouble(at.z);
      w.point2_raw(at.x, at.y);
      w.point2_raw(a.alignment.x, a.alignment.y);
      w.point3(extrusion);
      w.bitdouble(e.thickness);
      w.bitdouble(a.oblique_angle);
      w.bitdouble(e.angle);
      w.bitdouble(a.height);
      w.bitdouble(a.width_factor == 0.0 ? 1.0 : a.width_factor);
      w.text(stored_text(value), 256);
      w.bitshort(generation);
      w.bitshort(horizontal);
      w.bitshort(vertical);
      w.text(stored_text(text_of(a.tag, sizeof a.tag)), 256);
      w.bitshort(a.field_length);
      // Flags outside 0 to 15 are written as none.
      w.raw_char(static_cast<uint8_t>(a.flags >= 0 && a.flags <= 15 ? a.flags : 0));
      if (type == 3) w.text(stored_text(text_of(a.prompt, sizeof a.prompt)), 256);
      break;
    }
    case 7:
    case 8: {
      const CE_EntInsert& i = e.u.insert;
      w.point3(i.insertion);
      // A scale of 0 is written as 1; negative scales, which mirror the block, are kept.
      w.point3({i.scale_x == 0 ? 1.0 : i.scale_x, i.scale_y == 0 ? 1.0 : i.scale_y,
                i.scale_z == 0 ? 1.0 : i.scale_z});
      w.bitdouble(e.angle);
      w.point3(extrusion);
      w.bit(i.attribs_follow ? 1 : 0);
      if (type == 8) {
        // Type 8 needs just one count above 1, so the other may be 0: 3 columns and 0 rows are
        // written as 3 and 1.
        w.bitshort(i.columns > 1 ? i.columns : 1);
        w.bitshort(i.rows > 1 ? i.rows : 1);
        w.bitdouble(i.column_spacing);
        w.bitdouble(i.row_spacing);
      }
      break;
    }
    default:  // ENDBLK, SEQEND: the common data only
      // Images and OLE frames carry class numbers that match no case above, so they arrive here
      // and are told apart by the record's kind.
      if (e.type == CE_ENT_IMAGE) write_image(e.u.image, w);
      if (e.type == CE_ENT_OLEFRAME) write_ole_frame(e, ole_data_, w);
      break;
  }
  // This must come after the last field and before the first handle, because readers find the
  // handles by this size.
  w.patch_raw_long(size_at, w.size());
  if (!null_handle(owner)) w.handle(owner, 0x40);
  // Reactors and extension dictionary are copied as one run of bits, in step with the reactor
  // count written in the common data.
  if (kept)
    copy_bits(kept_data, kl.reactors_at, kl.xdictionary_end, w);  // reactors, extension dictionary
  else
    w.handle({}, 0x30);  // no extension dictionary
  // Handles are told apart by their order and by flags written earlier: the linetype is left out
  // exactly when the BYLAYER bit is set, while both links are written even when null, as the bit
  // after it announces.
  w.handle(layer, 0x50);
  if (!by_layer) w.handle(ltype, 0x50);
  w.handle(prev, 0x40);
  w.handle(next, 0x40);
  if (!null_handle(style)) w.handle(style, 0x50);
  // Handles particular to a kind come last; for a new image these are its definition and an empty
  // reactor.
  if (more_handles) w.append(*more_handles);
  return frame_object(w.pack());
}

}  // namespace dwgacc::dwg13
