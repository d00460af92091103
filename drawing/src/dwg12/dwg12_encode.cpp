// Encoders of R11/R12 entity records: a CE_Entity record becomes the bytes
// of a new entity, or of a new version of a stored entity that keeps the
// stored version's handle, extended data and paper-space value.
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>

#include "base/code_page.h"
#include "dwg12/dwg12_edit.h"

namespace dwgacc {
namespace {

using namespace r12_record;


// Only the low 8 bits are kept, so a negative value goes out as its two's complement byte: -1
// becomes 0xFF. Callers check the range first where a larger value must be refused.
void put8(std::string& out, int value) { out.push_back(static_cast<char>(value & 0xFF)); }

// Low byte first, so 0x1234 is stored as 34 12. get16 reads the same order back.
void put16(std::string& out, int value) {
  put8(out, value);
  put8(out, value >> 8);
}

void put_double(std::string& out, double value) {
  char bytes[8];
  std::memcpy(bytes, &value, 8);  // the machine is little-endian like the format
  out.append(bytes, 8);
}

void put_xy(std::string& out, const CE_Point& p) {
  put_double(out, p.x);
  put_double(out, p.y);
}

void put_xyz(std::string& out, const CE_Point& p) {
  put_xy(out, p);
  put_double(out, p.z);
}

// A text in the drawing's code page: a 16-bit count of its bytes and the
// terminating zero, the bytes, the zero.
void put_text(std::string& out, const char* text, size_t field_size, unsigned code_page) {
  // strnlen stops at field_size, so a field filled to its last byte without a terminating zero is
  // not read past its end.
  const std::string utf8(text, strnlen(text, field_size));
  const std::string stored = ce_text_from_utf8(utf8.c_str(), code_page);
  // The count is taken after the conversion to the code page, whose byte count can differ from the
  // UTF-8 one. "AB" gives count 3 and five bytes in all: 03 00 41 42 00.
  put16(out, static_cast<int>(stored.size() + 1));
  out += stored;
  out.push_back('\0');
}

// The bound itself is not near zero: 0.00005 counts as 0, 0.0001 does not. It decides whether
// elevations, z values and the thickness of a new version are written at all.
bool near_zero(double value) { return std::fabs(value) < 0.0001; }

// Counts and sizes of a record fit the field the format gives them: 16 bits
// read signed, or a byte.
bool fits_word(int value) { return value >= INT16_MIN && value <= INT16_MAX; }
bool fits_byte(int value) { return value >= 0 && value <= 0xFF; }

// An exact comparison without tolerance: a normal that is off by the smallest amount is written
// out in full.
bool is_default_extrusion(const CE_Point& e) { return e.x == 0 && e.y == 0 && e.z == 1; }

// R11/R12 circles and arcs are round: a record with a second radius or an
// axis ratio of its own is an ellipse, which they cannot hold.
bool is_round(double radius, double second_radius, double ratio) {
  // A second radius or ratio of 0 or less counts as not given. Radius 5 with second radius 5 and
  // ratio 1 is round; radius 5 with second radius 3 is not.
  return (second_radius <= 0 || second_radius == radius) && (ratio <= 0 || ratio == 1);
}

uint16_t get16(const std::string& b, size_t at) {
  // The casts to uint8_t keep a byte from 0x80 up from being sign-extended into the high half. The
  // caller must have checked that at + 1 lies inside the string.
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// What a new version takes over from the stored one.
struct Stored {
  uint32_t head = 0;          // kind byte and presence flags
  uint16_t option = 0;
  bool has_extended = false;  // an extended flags byte follows the option word
  uint8_t extended = 0;
  std::string xdata;          // length word and bytes, when extended bit 1
  uint8_t linetype_high = 0;
  std::string handle;         // length byte and bytes
  int16_t paper_space = 0;    // when extended bit 2
  size_t fields_at = 0;       // where the kind's fields begin
  std::string further;        // DIMENSION: the doubles of option bits 9 to 11
};

// Takes the common part of a stored record apart; false when it is cut short.
bool parse_stored(const std::string& b, Stored* s) {
  // The fixed head is four words: kind and flags, length, layer, option. The optional common
  // fields start behind it.
  size_t at = 8;
  // Captures at by reference, so each call tests from the position reached so far.
  auto need = [&](size_t n) { return at + n <= b.size(); };
  // With nothing more asked for, this still proves that the 8 head bytes exist, which the reads of
  // bytes 0, 1, 6 and 7 below rely on.
  if (!need(0)) return false;
  s->head = static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8);
  s->option = get16(b, 6);
  if (s->head & kExtendedFlags) {
    if (!need(1)) return false;
    s->has_extended = true;
    s->extended = static_cast<uint8_t>(b[at++]);
  }
  // extended stays 0 when the record has no extended flags byte, so this test and the one for bit
  // 4 below need no second look at the head.
  if (s->extended & 2) {
    if (!need(2)) return false;
    const size_t n = get16(b, at);
    if (!need(2 + n)) return false;
    // The length word is kept together with its bytes, so the encoder can append the string
    // unchanged. A length of 5 gives 7 bytes here.
    s->xdata = b.substr(at, 2 + n);
    at += 2 + n;
  }
  if (s->head & kColour) at += 1;
  if (s->head & kLinetype) {
    if (!need(2)) return false;
    // The low byte is the linetype index, which the new version sets anew; only the high byte is
    // carried over.
    s->linetype_high = static_cast<uint8_t>(b[at + 1]);
    at += 2;
  }
  const int kind = b[0] & 0x7F;
  // For these kinds the elevation bit means that the points have no z values, and no elevation
  // double follows. Skipping 8 bytes for them would shift every later field.
  const bool own_z = kind == 1 || kind == 2 || kind == 21 || kind == 22;
  if ((s->head & kElevation) && !own_z) at += 8;
  if (s->head & kThickness) at += 8;
  if (s->head & kHandle) {
    if (!need(1)) return false;
    const size_t n = static_cast<uint8_t>(b[at]);
    if (!need(1 + n)) return false;
    // As with the extended data, the length byte stays in front so that the handle can be copied
    // back as it is.
    s->handle = b.substr(at, 1 + n);
    at += 1 + n;
  }
  if (s->extended & 4) {
    if (!need(2)) return false;
    s->paper_space = static_cast<int16_t>(get16(b, at));
    at += 2;
  }
  s->fields_at = at;
  return true;
}

// The doubles that a stored DIMENSION keeps under option bits 9 to 11, which
// no record field carries: a new version keeps them.
bool parse_stored_dimension(const std::string& b, Stored* s) {
  // Block index word, the first point with three doubles, the middle point with two: 42 bytes that
  // are there whatever the option word says. The steps below must follow the order in which
  // encode_fields writes a DIMENSION.
  size_t at = s->fields_at + 2 + 24 + 16;
  const uint16_t option = s->option;
  auto bit = [option](int n) { return (option >> n) & 1; };
  if (bit(0)) at += 16;
  if (bit(1)) at += 1;
  if (bit(2)) {
    if (at + 2 > b.size()) return false;
    // The count already includes the terminating zero, so the word and the count together pass the
    // whole text.
    at += 2 + get16(b, at);
  }
  for (int n = 3; n <= 5; ++n)
    if (bit(n)) at += 24;
  if (bit(6)) at += 16;
  if (bit(7)) at += 8;
  if (bit(8)) at += 8;
  for (int n = 9; n <= 11; ++n) {
    if (!bit(n)) continue;
    // The skips above are not checked one by one; this test stops the copy when they have led past
    // the end of the record.
    if (at + 8 > b.size()) return false;
    // The doubles are joined without gaps. With bits 9 and 11 set further holds 16 bytes, and
    // encode_fields sets the same two bits again, so bits and bytes stay in step.
    s->further += b.substr(at, 8);
    at += 8;
  }
  return true;
}

// The elevation a record of a kind without z values of its own carries.
double elevation_of(const CE_Entity& e) {
  // LINE, POINT and 3DFACE fall to the default because flat decides their elevation bit. BLOCK
  // does too, since it writes the z of its base under an option bit of its own.
  switch (e.type) {
    case CE_ENT_CIRCLE: return e.u.circle.center.z;
    case CE_ENT_ARC: return e.u.arc.center.z;
    case CE_ENT_SHAPE: return e.u.shape.insertion.z;
    case CE_ENT_TEXT: return e.u.text.insertion.z;
    case CE_ENT_TRACE:
    // One elevation serves all four corners; the z values of the other three are not looked at.
    case CE_ENT_SOLID: return e.u.trace.corner[0].z;
    case CE_ENT_INSERT: return e.u.insert.insertion.z;
    case CE_ENT_ATTDEF: return e.u.attdef.insertion.z;
    case CE_ENT_ATTRIB: return e.u.attrib.insertion.z;
    case CE_ENT_POLYLINE: return e.u.polyline.point.z;
    case CE_ENT_VERTEX: return e.u.vertex.point.z;
    case CE_ENT_DIMENSION: return e.u.dimension.pMid.z;
    default: return 0;
  }
}

// LINE, POINT and 3DFACE: whether every z is (nearly) 0, so the record
// carries plane points.
bool flat(const CE_Entity& e) {
  // One z that counts is enough to give every point a z: a LINE from z 0 to z 5 writes both.
  switch (e.type) {
    case CE_ENT_LINE: return near_zero(e.u.line.from.z) && near_zero(e.u.line.to.z);
    case CE_ENT_POINT: return near_zero(e.u.point.point.z);
    case CE_ENT_3DFACE:
      for (const CE_Point& p : e.u.face.corner)
        if (!near_zero(p.z)) return false;
      return true;
    default: return false;
  }
}

// Must agree with the kinds that parse_stored treats as having their own z, or stored and new
// versions would be laid out differently.
bool own_z_type(int type) {
  return type == CE_ENT_LINE || type == CE_ENT_POINT || type == CE_ENT_3DFACE;
}

// TEXT, ATTDEF and ATTRIB share their text options, the attribute kinds one
// option bit higher.
struct TextFields {
  // encode_fields fills this struct by position in a braced list, so a change of the member order
  // must be made there too.
  double rotation, width_factor, oblique_angle;
  int style, generation, horizontal, vertical;
  CE_Point alignment, extrusion;
};

// A value of zero is left out and its bit stays clear. The fields must go out in this order, which
// decode_text_options follows when it reads them.
void put_text_options(std::string& body, uint16_t* option, int shift, const TextFields& t) {
  // With shift 0 generation sets 0x10, with shift 1 it sets 0x20. The attribute kinds need the
  // shift because their bit 0 announces the field length.
  auto set = [&](int n) { *option |= static_cast<uint16_t>(1u << (n + shift)); };
  if (t.rotation != 0) { set(0); put_double(body, t.rotation); }
  if (t.width_factor != 0) { set(1); put_double(body, t.width_factor); }
  if (t.oblique_angle != 0) { set(2); put_double(body, t.oblique_angle); }
  if (t.style != 0) { set(3); put8(body, t.style); }
  if (t.generation != 0) { set(4); put8(body, t.generation); }
  if (t.horizontal != 0) { set(5); put8(body, t.horizontal); }
  // Only x and y decide and only they are stored; an alignment point that differs from zero in z
  // alone is left out.
  if (t.alignment.x != 0 || t.alignment.y != 0) { set(6); put_xy(body, t.alignment); }
  if (!is_default_extrusion(t.extrusion)) { set(7); put_xyz(body, t.extrusion); }
  if (t.vertical != 0) { set(8); put8(body, t.vertical); }
}

// The kind's fields behind the common part; false for a record that cannot
// be encoded.
bool encode_fields(const CE_Entity& e, const Dwg12EncodeContext& context, bool write_z,
                   const Stored* stored, std::string& body, uint16_t* option) {
  // z follows only for a kind with its own z whose elevation bit is clear, so both ends of a LINE
  // and all corners of a 3DFACE are treated alike.
  auto point = [&](const CE_Point& p) {
    put_xy(body, p);
    if (write_z) put_double(body, p.z);
  };
  // The bit number differs by kind: 0 for most, 3 for POLYLINE, 8 for INSERT.
  auto extrusion_under = [&](int n) {
    if (is_default_extrusion(e.extrusion)) return;
    *option |= static_cast<uint16_t>(1u << n);
    put_xyz(body, e.extrusion);
  };
  // A style index outside the table falls back to the stored one in a new version and to 0 in a
  // new entity. With 3 styles, index 5 is replaced and index 2 stays.
  auto text_style = [&](int style) {
    if (style >= 0 && style < context.style_count) return style;
    return stored ? context.stored_style : 0;
  };
  switch (e.type) {
    case CE_ENT_LINE:
      point(e.u.line.from);
      point(e.u.line.to);
      extrusion_under(0);
      return true;
    case CE_ENT_POINT:
      point(e.u.point.point);
      extrusion_under(0);
      return true;
    case CE_ENT_CIRCLE:
      // False makes the caller return an empty string; whatever is already in body is thrown away
      // with it, so checks may also stand behind writes.
      if (!is_round(e.u.circle.radius_x, e.u.circle.radius_y, e.u.circle.ratio)) return false;
      put_xy(body, e.u.circle.center);
      put_double(body, e.u.circle.radius_x);
      extrusion_under(0);
      return true;
    case CE_ENT_ARC:
      if (!is_round(e.u.arc.radius_x, e.u.arc.radius_y, e.u.arc.ratio)) return false;
      put_xy(body, e.u.arc.center);
      put_double(body, e.u.arc.radius_x);
      put_double(body, e.u.arc.start_angle);
      put_double(body, e.u.arc.end_angle);
      extrusion_under(0);
      return true;
    case CE_ENT_TRACE:
    case CE_ENT_SOLID:
      for (const CE_Point& p : e.u.trace.corner) put_xy(body, p);
      extrusion_under(0);
      return true;
    case CE_ENT_SHAPE: {
      int number = context.shape_number ? context.shape_number(e) : -1;
      int style = e.u.shape.style;
      // Number and style are taken from the stored version together, because the reader looks a
      // shape number up among the shapes of its style. A new entity has nothing to fall back on
      // and is refused.
      if (number < 0) {
        if (!stored) return false;
        number = context.stored_shape_number;
        style = context.stored_style;
      }
      put_xy(body, e.u.shape.insertion);
      put_double(body, e.u.shape.height);
      put8(body, number);
      *option |= 2;
      if (e.angle != 0) {
        *option |= 1;
        // The rotation stands between the number and the style byte, not behind them.
        put_double(body, e.angle);
      }
      put8(body, style);
      return true;
    }
    case CE_ENT_TEXT: {
      const CE_EntText& t = e.u.text;
      put_xy(body, t.insertion);
      put_double(body, t.height);
      put_text(body, t.text, sizeof t.text, context.code_page);
      put_text_options(body, option, 0,
                       {e.angle, t.width_factor, t.oblique_angle, text_style(t.style), t.generation,
                        t.horizontal, t.vertical, t.alignment, e.extrusion});
      return true;
    }
    case CE_ENT_ATTDEF:
    case CE_ENT_ATTRIB: {
      // The two share their layout; an ATTRIB has no prompt.
      const CE_EntAttdef& a = e.u.attdef;
      put_xy(body, a.insertion);
      put_double(body, a.height);
      put_text(body, a.value.text, sizeof a.value.text, context.code_page);
      // The prompt sits between value and tag, which is the order decode_text expects. An ATTRIB
      // goes straight from value to tag.
      if (e.type == CE_ENT_ATTDEF) put_text(body, a.prompt, sizeof a.prompt, context.code_page);
      put_text(body, a.tag, sizeof a.tag, context.code_page);
      put8(body, a.flags);
      // The field is a single byte; without the check 256 would be stored as 0.
      if (!fits_byte(a.field_length)) return false;
      if (a.field_length != 0) {
        *option |= 1;
        put8(body, a.field_length);
      }
      put_text_options(body, option, 1,
                       {e.angle, a.width_factor, a.oblique_angle, text_style(a.style), a.generation,
                        a.horizontal, a.vertical, a.alignment, e.extrusion});
      return true;
    }
    case CE_ENT_BLOCK: {
      const CE_EntBlock& b = e.u.block;
      put_xy(body, b.base);
      if (b.base.z != 0) {
        *option |= 1;
        put_double(body, b.base.z);
      }
      if (b.xref_path[0]) {
        *option |= 2;
        put_text(body, b.xref_path, sizeof b.xref_path, context.code_page);
      }
      // A non-empty written_name takes precedence over name. If both are empty, neither the text
      // nor its option bit is written.
      const char* name = b.written_name[0] ? b.written_name : b.name;
      if (name[0]) {
        *option |= 4;
        put_text(body, name, sizeof b.name, context.code_page);
      }
      return true;
    }
    case CE_ENT_ENDBLK: return true;
    case CE_ENT_SEQEND:
      // A new SEQEND carries a zero word; a new version keeps none.
      if (!stored) body.append(4, '\0');
      return true;
    case CE_ENT_INSERT: {
      const CE_EntInsert& i = e.u.insert;
      // The index is stored unchanged, so one outside the BLOCK table is refused rather than
      // replaced.
      if (i.block < 0 || i.block >= context.block_count) return false;
      put16(body, i.block);
      put_xy(body, i.insertion);
      // Only a value equal to unless is left out. The scales pass 0, so a scale of 1 is written
      // out.
      auto real = [&](int n, double value, double unless) {
        if (value == unless) return;
        *option |= static_cast<uint16_t>(1u << n);
        put_double(body, value);
      };
      real(0, i.scale_x, 0);
      real(1, i.scale_y, 0);
      real(2, e.angle, 0);
      real(3, i.scale_z, 0);
      if (!fits_word(i.columns) || !fits_word(i.rows)) return false;
      // A count of 1 is implied by a clear bit. A count of 0 sets the bit and is stored as 1.
      if (i.columns != 1) {
        *option |= 1u << 4;
        put16(body, i.columns == 0 ? 1 : i.columns);
      }
      if (i.rows != 1) {
        *option |= 1u << 5;
        put16(body, i.rows == 0 ? 1 : i.rows);
      }
      real(6, i.column_spacing, 0);
      real(7, i.row_spacing, 0);
      extrusion_under(8);
      return true;
    }
    case CE_ENT_POLYLINE: {
      const CE_EntPolyline& p = e.u.polyline;
      // All four are checked before anything is written, since put16 would silently cut a larger
      // count: 65537 would become 1.
      for (const int count : {p.m_count, p.n_count, p.m_density, p.n_density})
        if (!fits_word(count)) return false;
      auto word = [&](int n, int value) {
        if (value == 0) return;
        *option |= static_cast<uint16_t>(1u << n);
        put16(body, value);
      };
      if (p.flags != 0) {
        *option |= 1;
        put8(body, p.flags);
      }
      if (p.start_width != 0) { *option |= 2; put_double(body, p.start_width); }
      if (p.end_width != 0) { *option |= 4; put_double(body, p.end_width); }
      extrusion_under(3);
      word(4, p.m_count);
      word(5, p.n_count);
      word(6, p.m_density);
      word(7, p.n_density);
      // The curve type goes only where the stored version had one.
      if (stored && (stored->option & 0x100) && (p.m_count != 0 || p.n_count != 0)) {
        *option |= 0x100;
        // decode_polyline reads this byte only with bit 8 set and a nonzero count, so it is
        // written under the same test. It must stay the last field.
        put8(body, p.curve_type);
      }
      return true;
    }
    case CE_ENT_VERTEX: {
      const CE_EntVertex& v = e.u.vertex;
      // One nonzero index makes this a face record: option bit 14 is set and the point, widths,
      // bulge and tangent are not written.
      const bool face = v.face[0] != 0 || v.face[1] != 0 || v.face[2] != 0 || v.face[3] != 0;
      if (face) {
        *option |= 0x4000;
        if (v.flags != 0) {
          *option |= 8;
          put8(body, v.flags);
        }
        for (int n = 0; n < 4; ++n) {
          // Zero indexes are skipped and the bits tell which ones remain. Indexes 1, 0, 3, 4 set
          // bits 5, 7 and 8, which with bit 14 gives option 0x41A0 when there are no flags.
          if (v.face[n] == 0) continue;
          *option |= static_cast<uint16_t>(1u << (5 + n));
          put16(body, v.face[n]);
        }
        return true;
      }
      // The z of the point is not lost here: elevation_of gives it to the common part.
      put_xy(body, v.point);
      if (v.start_width != 0) { *option |= 1; put_double(body, v.start_width); }
      if (v.end_width != 0) { *option |= 2; put_double(body, v.end_width); }
      if (v.bulge != 0) { *option |= 4; put_double(body, v.bulge); }
      if (v.flags != 0) { *option |= 8; put8(body, v.flags); }
      if (v.tangent != 0) { *option |= 16; put_double(body, v.tangent); }
      return true;
    }
    case CE_ENT_3DFACE:
      for (const CE_Point& p : e.u.face.corner) point(p);
      if (e.u.face.invisible != 0) {
        *option |= 1;
        put8(body, e.u.face.invisible);
      }
      return true;
    case CE_ENT_DIMENSION: {
      const CE_EntDimension& d = e.u.dimension;
      if (d.block < 0 || d.block >= context.block_count) return false;
      put16(body, d.block);
      // The first point carries its own z, while the middle point is plane and its z goes out as
      // the elevation of the record.
      put_xyz(body, d.p0);
      put_xy(body, d.pMid);
      auto nonzero = [](const CE_Point& p) { return p.x != 0 || p.y != 0 || p.z != 0; };
      if (d.pClone.x != 0 || d.pClone.y != 0) { *option |= 1; put_xy(body, d.pClone); }
      if (d.dim_type != 0) { *option |= 2; put8(body, d.dim_type); }
      *option |= 4;
      // Written even when empty: the count is then 1 and a single zero byte follows.
      put_text(body, d.text, sizeof d.text, context.code_page);
      const CE_Point* further[3] = {&d.pDef1, &d.pDef2, &d.pDef3};
      for (int n = 0; n < 3; ++n) {
        // A point with all three values zero is left out, and its bit stays clear.
        if (!nonzero(*further[n])) continue;
        *option |= static_cast<uint16_t>(1u << (3 + n));
        put_xyz(body, *further[n]);
      }
      if (nonzero(d.pDef4)) { *option |= 1u << 6; put_xy(body, d.pDef4); }
      if (d.leader_length != 0) { *option |= 1u << 7; put_double(body, d.leader_length); }
      if (d.angle != 0) { *option |= 1u << 8; put_double(body, d.angle); }
      // The carried doubles belong behind the angle and before the extrusion, in the order of
      // their option bits. Bits 0x0E00 are 9 to 11, the ones parse_stored_dimension collected.
      if (stored) {
        *option |= stored->option & 0x0E00;
        body += stored->further;
      }
      if (!is_default_extrusion(e.extrusion)) {
        *option |= 1u << 14;
        put_xyz(body, e.extrusion);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Gives the kind byte of a record, or 0 for a type that has none. The encoder also compares it
// with the stored kind, so a new version cannot change the type of an entity.
int r12edit_kind_of(int type) {
  switch (type) {
    case CE_ENT_LINE: return 1;
    case CE_ENT_POINT: return 2;
    case CE_ENT_CIRCLE: return 3;
    case CE_ENT_SHAPE: return 4;
    case CE_ENT_TEXT: return 7;
    case CE_ENT_ARC: return 8;
    case CE_ENT_TRACE: return 9;
    case CE_ENT_SOLID: return 11;
    case CE_ENT_BLOCK: return 12;
    case CE_ENT_ENDBLK: return 13;
    case CE_ENT_INSERT: return 14;
    case CE_ENT_ATTDEF: return 15;
    case CE_ENT_ATTRIB: return 16;
    case CE_ENT_SEQEND: return 17;
    case CE_ENT_POLYLINE: return 19;
    case CE_ENT_VERTEX: return 20;
    case CE_ENT_3DFACE: return 22;
    case CE_ENT_DIMENSION: return 23;
    case CE_ENT_VIEWPORT: return 24;
    default: return 0;
  }
}

std::string r12edit_encode_entity(const CE_Entity& e, const Dwg12EncodeContext& context,
                                  const std::string& stored_bytes) {
  // Empty stored bytes mean a new entity, and this flag picks between the two sets of rules below.
  // Each failure returns an empty string.
  const bool replacing = !stored_bytes.empty();
  const int kind = r12edit_kind_of(e.type);
  // VIEWPORT has a kind, but its records are not encoded.
  if (kind == 0 || e.type == CE_ENT_VIEWPORT) return {};
  // These three can only be written as new versions of stored entities.
  if (!replacing && (e.type == CE_ENT_POLYLINE || e.type == CE_ENT_VERTEX ||
                     e.type == CE_ENT_DIMENSION))
    return {};
  // The layer is stored as a word, so an index above 0x7FFF is refused even if the table were that
  // long.
  if (e.layer < 0 || e.layer >= context.layer_count || e.layer > 0x7FFF) return {};
  Stored stored;
  if (replacing) {
    // The mask ignores the deleted bit of the stored kind byte.
    if (!parse_stored(stored_bytes, &stored) || (stored_bytes[0] & 0x7F) != kind) return {};
    if (e.type == CE_ENT_DIMENSION && !parse_stored_dimension(stored_bytes, &stored)) return {};
  }

  // The kind byte keeps its deleted bit. The bits for colour, linetype, elevation, thickness and
  // handle are dropped here and set again below from the new values, so that each bit matches what
  // common holds.
  uint32_t head = replacing ? (stored.head & (0xFF | 0x1000 | kExtendedFlags | kFollows))
                            : static_cast<uint32_t>(kind);
  // Colour: none for BYLAYER (-1, 256), byte 0 for BYBLOCK (-2). A new
  // entity takes colour 0 as none, a new version keeps it as byte 0.
  int colour = -1;
  if (e.color == -2 || (replacing && e.color == 0)) colour = 0;
  else if (e.color >= 1 && e.color <= 255) colour = e.color;
  if (colour >= 0) head |= kColour;
  // Linetype: none for BYLAYER, 254 for BYBLOCK; a new entity writes the
  // indexes from 1 on, a new version any index.
  int linetype = -1;
  // Indexes 254 and 255 are not written, because decode_common reads both as BYBLOCK.
  if (e.linetype == -2) linetype = 254;
  else if (e.linetype >= (replacing ? 0 : 1) && e.linetype <= 253) linetype = e.linetype;
  if (linetype >= 0) head |= kLinetype;
  const bool own_z = own_z_type(e.type);
  const double elevation = elevation_of(e);
  // The bit has opposite meanings. For LINE, POINT and 3DFACE it says that there are no z values;
  // for the other kinds it says that an elevation double follows.
  if (own_z ? flat(e) : !near_zero(elevation)) head |= kElevation;
  // A thickness of 0.00005 is written for a new entity but dropped from a new version.
  if (replacing ? !near_zero(e.thickness) : e.thickness != 0) head |= kThickness;
  const uint64_t handle = (static_cast<uint64_t>(e.handle[1]) << 32) | e.handle[0];
  // A new version always takes the stored handle, or none if the stored one had none; e.handle
  // counts for new entities only.
  if (replacing ? !stored.handle.empty() : handle != 0) head |= kHandle;
  const bool paper = !replacing && e.paper_space != 0;
  if (paper) head |= kExtendedFlags;
  if (!replacing && e.type == CE_ENT_INSERT && e.u.insert.attribs_follow) head |= kFollows;

  // The common fields go out in the order in which parse_stored and decode_common take them:
  // extended flags and data, colour, linetype, elevation, thickness, handle, paper space.
  std::string common;
  if (replacing) {
    if (stored.has_extended) {
      put8(common, stored.extended);
      common += stored.xdata;
    }
  } else if (paper) {
    // Bit 4 of the extended flags announces the paper space word at the end of the common part.
    put8(common, 0x04);
  }
  if (head & kColour) put8(common, colour);
  if (head & kLinetype) put16(common, linetype | (replacing ? stored.linetype_high << 8 : 0));
  if ((head & kElevation) && !own_z) put_double(common, elevation);
  if (head & kThickness) put_double(common, e.thickness);
  if (head & kHandle) {
    if (replacing) {
      common += stored.handle;
    } else {
      // The handle takes as few bytes as it needs, high byte first: 0x1A3 gives length 2 and the
      // bytes 01 A3.
      int length = 8;
      while (length > 1 && ((handle >> (8 * (length - 1))) & 0xFF) == 0) --length;
      put8(common, length);
      for (int i = length - 1; i >= 0; --i) put8(common, static_cast<int>(handle >> (8 * i)));
    }
  }
  if (replacing ? (stored.extended & 4) != 0 : paper)
    put16(common, replacing ? stored.paper_space : context.paper_space_value);

  uint16_t option = 0;
  std::string body;
  // Needs the finished head: z values are written exactly when the elevation bit of such a kind is
  // clear.
  const bool write_z = own_z && !(head & kElevation);
  if (!encode_fields(e, context, write_z, replacing ? &stored : nullptr, body, &option)) return {};

  std::string record;
  put16(record, static_cast<int>(head));
  put16(record, 0);  // the length, stored last
  put16(record, e.layer);
  put16(record, option);
  record += common;
  record += body;
  // The 2 added bytes are the checksum still to come. A new flat LINE without optional fields has
  // 8 head bytes and 32 bytes of points, so its length is 42.
  const size_t length = record.size() + 2;
  if (length > kLongestLength) return {};
  // The length has to be in place before the checksum is taken, since that covers every byte
  // before it.
  record[2] = static_cast<char>(length & 0xFF);
  record[3] = static_cast<char>(length >> 8);
  put16(record, dwg12_crc16(reinterpret_cast<const uint8_t*>(record.data()),
                            static_cast<long>(record.size())));
  return record;
}

// Makes the ATTRIB that follows an INSERT from an ATTDEF of its block, or with a null attdef the
// SEQEND that closes the row. The prompt is not taken over, as an ATTRIB has none.
CE_Entity r12edit_make_attrib(const CE_Entity& insert, const CE_Entity* attdef) {
  CE_Entity out = {};
  // The INSERT's common part.
  std::memcpy(&out, &insert, offsetof(CE_Entity, u));
  // The flags and the place of the extended data describe the INSERT's own record and must not
  // pass to the new entity.
  out.flags = 0;
  out.xdata_position = out.xdata_size = 0;
  if (!attdef) {
    out.type = out.entity_type = CE_ENT_SEQEND;
    return out;
  }
  out.type = out.entity_type = CE_ENT_ATTRIB;
  out.angle = insert.angle + attdef->angle;
  const CE_EntAttdef& d = attdef->u.attdef;
  CE_EntAttrib& a = out.u.attrib;
  const CE_Point& at = insert.u.insert.insertion;
  a.flags = d.flags;
  // The definition's point is moved by the insertion point: (1, 2, 0) in a block inserted at (10,
  // 20, 0) becomes (11, 22, 0).
  a.insertion = {d.insertion.x + at.x, d.insertion.y + at.y, d.insertion.z + at.z};
  a.alignment = {d.alignment.x + at.x, d.alignment.y + at.y, d.alignment.z + at.z};
  std::memcpy(a.tag, d.tag, sizeof a.tag);
  std::memcpy(&a.value, &d.value, sizeof a.value);
  a.field_length = d.field_length;
  a.style = d.style;
  a.height = d.height;
  a.width_factor = d.width_factor;
  a.oblique_angle = d.oblique_angle;
  a.horizontal = d.horizontal;
  a.vertical = d.vertical;
  a.generation = d.generation;
  return out;
}

// Layer, block and style indexes are checked against the counts of a default context, and with no
// stored bytes the rules for new entities apply.
std::string r12edit_encode_new_entity(const CE_Entity& entity) {
  Dwg12EncodeContext context;
  return r12edit_encode_entity(entity, context, {});
}

}  // namespace dwgacc
