// Formatting of entity records into report text, line by line per type.
#include "report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace entlister {
namespace {

// The position in this table is the display type stored in entity_type, so names must stay in
// place: 1 gives "LINE", 11 gives "INSERT" and 43 gives the last entry. A name inserted in the
// middle would shift the label of each type after it.
const char* const kTypeNames[] = {
    "UNKNOWN",     "LINE",      "POINT",        "ELLIPSE",        "SHAPE",        "TEXT",
    "ARC",         "TRACE",     "SOLID",        "BLOCK",          "ENDBLOCK",     "INSERT",
    "ATTDEF",      "ATTRIB",    "SEQEND",       "POLYLINE",       "VERTEX",       "3DFACE",
    "DIMENSION",   "VIEWPORT",  "MTEXT",        "3DSOLID",        "BODY",         "REGION",
    "SPLINE",      "RAY",       "XLINE",        "MLINE",          "TOLERANCE",    "LEADER",
    "OLE FRAME",   "CMPLX HDR", "VERTICES",     "ATTDEF SET",     "CONE",         "SPLINE SURF",
    "RASTER DATA", "CELL LIB HDR", "GROUP DATA ELM", "MSTATION ELM", "LWPolyline", "Image",
    "Hatch",       "Acad_Proxy_Entity"};
// The bound 44 is repeated as a literal in EntityTypeName, so a change in the table's length has
// to be made here and there together; this check stops the build when only the table was changed.
static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == 44);

// Looked up by linkage type minus one in LinkageDatabaseName, as the types start at 1: type 1 is
// "DMRS" and type 8 is "ODBC".
const char* const kDatabaseNames[] = {"DMRS", "INFORMIX", "XBASE", "RIS", "FERRUN", "INGRES", "SYBASE", "ODBC"};

// A text field of the record, never read past its end even when the record
// carries no terminator.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
// Takes the array by reference so that the bound comes from the field's own declaration. A plain
// pointer does not match this form; a field reached through one, as in AttdefSetList, has to pass
// its size itself.
template <size_t N>
std::string Text(const char (&field)[N]) {
  return Text(field, N);
}

// N and P are short forms for the lines below. Both return a temporary string, so the c_str()
// taken from one is valid only until the end of the statement that prints it and must not be kept
// in a variable.
std::string N(double v) { return FormatNumber(v); }
std::string P(const CE_Point& p) { return FormatPoint(p.x, p.y, p.z); }

// Arrays the record points to: listed only when the pointer is there and
// the count is positive.
template <typename T>
bool Listable(const T* array, int32_t count) {
  // Callers put their heading behind this test as well as the loop, so an absent array leaves no
  // heading without lines. The count is signed, and a negative one is treated like zero.
  return array && count > 0;
}

// Writes the part that entities of different types have in common. kind and version are the two
// halves of the identify code as FormatEntity splits it; they decide which of the lines for DGN or
// for certain DWG versions appear.
void Header(const CE_Entity& e, int kind, int version, std::string& out) {
  out += Separator();
  std::string h;
  // The name comes from entity_type, while TypeLines chooses its lines by the separate field type.
  // The two are not interchangeable: only entity_type indexes the name table.
  AppendF(h, "Entity/Element\t=  %s\r\n", EntityTypeName(e.entity_type));
  AppendF(h, "Space\t=  %s\t ", e.paper_space == 0 ? "Model Space" : "Paper Space");
  AppendF(h, "\t Layer/Level\t=  %d\r\n", e.layer);
  // The two negative markers are tested before the RGB form, because splitting them into bytes
  // would print them as real colours: -1 would come out as RGB(255,255,255). For DWG with a
  // version half of 0x1000 or more the value is packed with red in the low byte, so 0x00FF8040
  // prints as RGB(64,128,255). Otherwise the number is printed as it is.
  if (e.color == -1)
    h += "Color\t=  BYLAYER\t\t ";
  else if (e.color == -2)
    h += "Color\t=  BYBLOCK\t\t ";
  else if (kind == CE_IDENTIFY_DWG && version >= 0x1000)
    AppendF(h, "%sColor\t= RGB(%d,%d,%d)    \t\t", "", e.color & 0xFF, (e.color >> 8) & 0xFF, (e.color >> 16) & 0xFF);
  else
    AppendF(h, "Color\t=  %d      \t\t ", e.color);
  // Same markers as for the colour, -1 for the layer's and -2 for the block's line type; other
  // values print as a number, with no name looked up.
  if (e.linetype == -1)
    h += "Ltype\t=  BYLAYER\r\n";
  else if (e.linetype == -2)
    h += "Ltype\t=  BYBLOCK\r\n";
  else
    AppendF(h, "Ltype\t=  %d\r\n", e.linetype);
  // This piece ends in tabs and not in a line end, so the twist value lands on the same report
  // line.
  AppendF(h, "ltscale\t= %s\t\t\t ", N(e.linetype_scale).c_str());
  AppendF(h, "twist\t= %s\r\n", N(e.angle).c_str());
  // For DGN the sign of the width carries its unit: a negative one counts pixels and is printed
  // without the sign, so -3 gives "3.00000 Pixels" and 3 gives "3.00000". No line end is written,
  // so zthickness follows on the same line; for other kinds it starts the line.
  if (kind == CE_IDENTIFY_DGN) {
    if (e.line_width < 0)
      AppendF(h, "width\t= %s Pixels\t\t\t ", N(std::fabs(e.line_width)).c_str());
    else
      AppendF(h, "width\t= %s\t\t\t ", N(e.line_width).c_str());
  }
  AppendF(h, "zthickness\t= %s\r\n", N(e.thickness).c_str());
  AppendF(h, "extrusion = (%s)\r\n", P(e.extrusion).c_str());
  // The high byte of the version half has to be exactly 0x0F, so 0x0F00 to 0x0FFF get these two
  // lines and other versions, as well as DXF and DGN, do not.
  if (kind == CE_IDENTIFY_DWG && (version >> 8) == 0x0F) {
    // The line weight marks layer and block with 0xFF and 0xFE, unlike the colour, line type and
    // plot style, which use -1 and -2. Other values are shown in hexadecimal, 25 as 0x19.
    if (e.lineweight == 0xFF)
      h += "lineweight\t= BYLAYER\r\n";
    else if (e.lineweight == 0xFE)
      h += "lineweight\t= BYBLOCK\r\n";
    else
      AppendF(h, "lineweight\t= 0x%X\r\n", e.lineweight);
    if (e.plot_style == -1)
      h += "plotstyleindex = BYLAYER\r\n";
    else if (e.plot_style == -2)
      h += "plotstyleindex = BYBLOCK\r\n";
    else
      AppendF(h, "plotstyleindex = 0x%X\r\n", static_cast<unsigned>(e.plot_style));
  }
  // The text in h already ends its last line, so the extra line end here makes the blank line
  // between the common part and the lines of the type.
  AppendF(out, "%s\r\n", h.c_str());
}

// The lines ATTDEF and ATTRIB share: points, flags and tag first, ...
template <typename A>
void AttributeLines(const A& a, std::string& out) {
  AppendF(out, "Ins. point\t=  (%s)\r\n", P(a.insertion).c_str());
  AppendF(out, "Align. point\t=  (%s)\r\n", P(a.alignment).c_str());
  // The cast keeps the printed number in 0 to 65535 even when the top bit is set: a 16-bit field
  // holding -1 is shown as 65535. The other 16-bit flags and codes in this file are cast for the
  // same reason.
  AppendF(out, "Flags\t\t= %d\r\n", static_cast<uint16_t>(a.flags));
  AppendF(out, "Tag\t\t= %s\r\n", Text(a.tag).c_str());
}

// ... then the value (label "Default Value\t" or "Value\t\t") and the text layout.
template <typename A>
void AttributeTail(const A& a, const char* valueLabel, std::string& out) {
  // The three members of value are alternatives, and value_type tells which one holds the data, so
  // only the matching one may be read. A code other than 0, 1 or 2 leaves out the value line and
  // the layout lines still follow.
  switch (static_cast<uint16_t>(a.value_type)) {
    case 0: AppendF(out, "%s= %s\r\n", valueLabel, Text(a.value.text).c_str()); break;
    case 1: AppendF(out, "%s= %d\r\n", valueLabel, a.value.integer); break;
    case 2: AppendF(out, "%s= %f\r\n", valueLabel, a.value.real); break;
    default: break;
  }
  AppendF(out, "Length\t\t=  %d\r\n", a.field_length);
  AppendF(out, "Style\t\t=  %d\r\n", a.style);
  AppendF(out, "Height\t\t=  %s\r\n", N(a.height).c_str());
  AppendF(out, "WFactor\t=  %s\r\n", N(a.width_factor).c_str());
  AppendF(out, "Oblique \t=  %s\r\n", N(a.oblique_angle).c_str());
  AppendF(out, "JustifyX\t=  %d\r\n", static_cast<uint16_t>(a.horizontal));
  AppendF(out, "JustifyY\t=  %d\r\n", static_cast<uint16_t>(a.vertical));
}

// Writes numbered points, or nothing at all, heading included, when the array is missing or the
// count is not positive. A null title gives the points without a heading. The label lpVertices is
// fixed, whoever calls.
void PointList(const char* title, const CE_Point* points, int32_t count, std::string& out) {
  if (!Listable(points, count)) return;
  if (title) out += title;
  for (int32_t i = 0; i < count; ++i) AppendF(out, "lpVertices[%d]\t= (%s)\r\n", i, P(points[i]).c_str());
}

// Writes one control point for both the spline curve and the spline surface. The caller must have
// checked the points array and the range of i, as neither is tested here.
void ContPoints(const CE_Point* points, const double* weights, bool rational, int32_t i, std::string& out) {
  AppendF(out, "lpConts[%d]\t= (%s)", i, P(points[i]).c_str());
  // Weights need both the rational flag and the array. The line is finished in either branch, so a
  // point without a weight still ends its own line.
  if (rational && weights)
    AppendF(out, ", weight\t= %s\r\n", N(weights[i]).c_str());
  else
    out += "\r\n";
}

// Reads the attribute definitions as raw bytes in records of 880: flags at 0, type at 2, prompt at
// 56, tag at 313 and value at 576. These offsets must match what the record's producer writes; the
// compiler checks none of them.
void AttdefSetList(const CE_EntAttdefSet& s, std::string& out) {
  if (s.nAttdef == 0) return;
  out += "The Attdefs are ...... \r\n";
  // A count other than zero has already put out the heading, so a null array or a negative count
  // leaves the heading with nothing below it.
  if (!Listable(static_cast<const unsigned char*>(s.lpAttdefs), s.nAttdef)) return;
  const unsigned char* base = static_cast<const unsigned char*>(s.lpAttdefs);
  for (int32_t i = 0; i < s.nAttdef; ++i) {
    // The index is widened before the multiplication, so the offset is computed in size_t and not
    // in 32 bits. Record 3 starts at byte 2640.
    const unsigned char* d = base + static_cast<size_t>(i) * 880;
    uint16_t flags, type;
    // Copied out instead of read through a cast pointer, so the code depends on neither the
    // alignment of the record nor the aliasing rules.
    std::memcpy(&flags, d, 2);
    std::memcpy(&type, d + 2, 2);
    AppendF(out, "Index %d :\r\n", i);
    AppendF(out, "\twFlags\t= %d\r\n", flags);
    AppendF(out, "\twType\t= %d\r\n", type);
    // Each text is bounded by the start of the field behind it: 263 bytes for the tag, 257 for the
    // prompt and, below, 304 for a text value that runs to the end of the record.
    AppendF(out, "\tszTag\t= %s\r\n", Text(reinterpret_cast<const char*>(d + 313), 576 - 313).c_str());
    AppendF(out, "\tszPrompt\t= %s\r\n", Text(reinterpret_cast<const char*>(d + 56), 313 - 56).c_str());
    // Text, 32-bit integer and double share offset 576, and type selects how the bytes are read.
    // Another type prints its flags, tag and prompt but no value line.
    if (type == 0) {
      AppendF(out, "\tszVal\t= %s\r\n", Text(reinterpret_cast<const char*>(d + 576), 880 - 576).c_str());
    } else if (type == 1) {
      int32_t v;
      std::memcpy(&v, d + 576, 4);
      AppendF(out, "\tszVal\t= %d\r\n", v);
    } else if (type == 2) {
      double v;
      std::memcpy(&v, d + 576, 8);
      AppendF(out, "\tszVal\t= %s\r\n", N(v).c_str());
    }
  }
}

// Names the wType of a complex header. The caller prints the number beside the name, so a value
// that ends up as "unknown" can still be told from the report.
const char* ComplexName(int t) {
  switch (t) {
    case 1: return "complex chain";
    case 2: return "complex shape";
    case 3: return "3D surface";
    case 4: return "3D solid";
    default: return "unknown";
  }
}

// Counterpart of ComplexName for vertex elements. The codes overlap with different meanings, 2
// being "complex shape" there and "shape" here, so the two functions cannot stand in for each
// other.
const char* VerticesName(int t) {
  switch (t) {
    case 1: return "line string";
    case 2: return "shape";
    case 3: return "curve";
    default: return "unknown";
  }
}

// Appends the lines that belong to one type. u is a set of alternatives selected by e.type, so
// each case may read only the member of its own type. The function works on out alone and keeps no
// state; context is needed only for the name of an inserted block. Types without a case add
// nothing, and the entity is still reported by its common part.
void TypeLines(const CE_Entity& e, const ReportContext& context, std::string& out) {
  const auto& u = e.u;
  switch (e.type) {
    case CE_ENT_LINE:
      AppendF(out, "From point\t=  (%s)\r\n", P(u.line.from).c_str());
      AppendF(out, "To point\t=  (%s)\r\n", P(u.line.to).c_str());
      break;
    case CE_ENT_POINT: AppendF(out, "Point\t=  (%s)\r\n", P(u.point.point).c_str()); break;
    case CE_ENT_CIRCLE:
      AppendF(out, "Centre\t\t=  (%s)\r\n", P(u.circle.center).c_str());
      AppendF(out, "RadiusX\t=  %s\r\n", N(u.circle.radius_x).c_str());
      AppendF(out, "RadiusY\t=  %s\r\n", N(u.circle.radius_y).c_str());
      break;
    case CE_ENT_SHAPE:
      AppendF(out, "Ins. point\t=  (%s)\r\n", P(u.shape.insertion).c_str());
      AppendF(out, "Style\t\t=  %d\r\n", u.shape.style);
      AppendF(out, "Index\t\t=  %d\r\n", u.shape.Index);
      AppendF(out, "Name\t\t=  %s\r\n", Text(u.shape.name).c_str());
      AppendF(out, "Height\t\t=  %s\r\n", N(u.shape.height).c_str());
      AppendF(out, "WFactor\t=  %s\r\n", N(u.shape.width_factor).c_str());
      AppendF(out, "Oblique \t=  %s\r\n", N(u.shape.oblique_angle).c_str());
      break;
    case CE_ENT_TEXT:
      AppendF(out, "Ins. point\t=  (%s)\r\n", P(u.text.insertion).c_str());
      AppendF(out, "Align. point\t=  (%s)\r\n", P(u.text.alignment).c_str());
      AppendF(out, "Text\t\t=  %s\r\n", Text(u.text.text).c_str());
      AppendF(out, "Style\t\t=  %d\r\n", u.text.style);
      AppendF(out, "Height\t\t=  %s\r\n", N(u.text.height).c_str());
      AppendF(out, "WFactor\t=  %s\r\n", N(u.text.width_factor).c_str());
      AppendF(out, "Oblique \t=  %s\r\n", N(u.text.oblique_angle).c_str());
      AppendF(out, "JustifyX\t=  %d\r\n", static_cast<uint16_t>(u.text.horizontal));
      AppendF(out, "JustifyY\t=  %d\r\n", static_cast<uint16_t>(u.text.vertical));
      AppendF(out, "GenFlags\t=  %d\r\n", static_cast<uint16_t>(u.text.generation));
      break;
    case CE_ENT_ARC:
      AppendF(out, "Centre\t\t=  (%s)\r\n", P(u.arc.center).c_str());
      AppendF(out, "RadiusX\t=  %s\r\n", N(u.arc.radius_x).c_str());
      AppendF(out, "RadiusY\t=  %s\r\n", N(u.arc.radius_y).c_str());
      AppendF(out, "Start Angle\t=  %s\r\n", N(u.arc.start_angle).c_str());
      AppendF(out, "End Angle\t=  %s\r\n", N(u.arc.end_angle).c_str());
      break;
    // Trace and solid are both read through the trace member. The corners are stored from 0 and
    // labelled from 1, so corner[0] is "Point1".
    case CE_ENT_TRACE:
    case CE_ENT_SOLID:
      for (int i = 0; i < 4; ++i) AppendF(out, "Point%d\t=  (%s)\r\n", i + 1, P(u.trace.corner[i]).c_str());
      break;
    case CE_ENT_INSERT: {
      const CE_EntInsert& in = u.insert;
      std::string name;
      // The lookup is optional and may fail, for instance when the table has no entry for the
      // index. Only the name line is dropped then; the index below is printed in any case.
      if (context.blockName && context.blockName(in.block, name)) AppendF(out, "Block name\t=  %s\r\n", name.c_str());
      AppendF(out, "Block index\t=  %d\r\n", in.block);
      AppendF(out, "Insertion point\t=  (%s)\r\n", P(in.insertion).c_str());
      AppendF(out, "Scale\t=  (%s)\r\n", FormatPoint(in.scale_x, in.scale_y, in.scale_z).c_str());
      // The array lines are left out only for a single copy. One row with four columns fails the
      // test and prints both counts and the spacing, column spacing first.
      if (!(in.rows == 1 && in.columns == 1)) {
        AppendF(out, "nRows\t=  %d\r\n", in.rows);
        AppendF(out, "nColumns\t=  %d\r\n", in.columns);
        AppendF(out, "Spacing\t=  (%s)\r\n", FormatPoint(in.column_spacing, in.row_spacing, in.zero).c_str());
      }
      AppendF(out, "Has attributes\t=  %s\r\n", in.attribs_follow ? "YES" : "NO");
      break;
    }
    case CE_ENT_ATTDEF:
      AttributeLines(u.attdef, out);
      AppendF(out, "Prompt\t\t= %s\r\n", Text(u.attdef.prompt).c_str());
      AttributeTail(u.attdef, "Default Value\t", out);
      break;
    case CE_ENT_ATTRIB:
      AttributeLines(u.attrib, out);
      AppendF(out, "Set\t\t= %s\r\n", Text(u.attrib.Set).c_str());
      AttributeTail(u.attrib, "Value\t\t", out);
      break;
    // Covers the polyline's own record only. Its vertices are separate entities that follow in the
    // drawing; Lister::List reads them up to the SEQEND and passes each one through FormatEntity.
    case CE_ENT_POLYLINE: {
      const CE_EntPolyline& p = u.polyline;
      AppendF(out, "Flags\t\t= %d\r\n", p.flags);
      AppendF(out, "Type\t\t= %d\r\n", p.curve_type);
      AppendF(out, "Point\t\t=  (%s)\r\n", P(p.point).c_str());
      AppendF(out, "StWidth\t=  %s\r\n", N(p.start_width).c_str());
      AppendF(out, "EndWidth\t=  %s\r\n", N(p.end_width).c_str());
      AppendF(out, "nMeshM\t= %d\r\n", p.m_count);
      AppendF(out, "nMeshN\t= %d\r\n", p.n_count);
      AppendF(out, "nSurfM\t\t= %d\r\n", p.m_density);
      AppendF(out, "nSurfN\t\t= %d\r\n", p.n_density);
      break;
    }
    case CE_ENT_VERTEX: {
      const CE_EntVertex& v = u.vertex;
      AppendF(out, "\tFlags\t\t= %d\t", v.flags);
      AppendF(out, "\tPoint\t\t=  (%s)\r\n", P(v.point).c_str());
      AppendF(out, "\tStWidth\t=  %s\t", N(v.start_width).c_str());
      AppendF(out, "\tEndWidth\t=  %s\r\n", N(v.end_width).c_str());
      AppendF(out, "\tBulge\t\t=  %s\t", N(v.bulge).c_str());
      AppendF(out, "\tTangent\t=  %s\r\n", N(v.tangent).c_str());
      // Two values share a report line: an even i ends in a tab and an odd i in a line end, so
      // Vertex1 and Vertex2 stand together above Vertex3 and Vertex4.
      for (int i = 0; i < 4; ++i)
        AppendF(out, "\tVertex%d\t\t=  %s%s", i + 1, N(v.face[i]).c_str(), i % 2 == 0 ? "\t" : "\r\n");
      break;
    }
    case CE_ENT_3DFACE:
      AppendF(out, "Flags\t= %d\r\n", static_cast<uint16_t>(u.face.invisible));
      for (int i = 0; i < 4; ++i) AppendF(out, "Point%d\t=  (%s)\r\n", i + 1, P(u.face.corner[i]).c_str());
      break;
    case CE_ENT_DIMENSION: {
      const CE_EntDimension& d = u.dimension;
      AppendF(out, "Block index\t= %d\r\n", d.block);
      AppendF(out, "p0\t\t=  (%s)\r\n", P(d.p0).c_str());
      AppendF(out, "pMid\t\t=  (%s)\r\n", P(d.pMid).c_str());
      AppendF(out, "pClone\t\t=  (%s)\r\n", P(d.pClone).c_str());
      AppendF(out, "pDef1\t\t=  (%s)\r\n", P(d.pDef1).c_str());
      AppendF(out, "pDef2\t\t=  (%s)\r\n", P(d.pDef2).c_str());
      AppendF(out, "pDef3\t\t=  (%s)\r\n", P(d.pDef3).c_str());
      AppendF(out, "Type\t\t= %d\r\n", static_cast<uint16_t>(d.dim_type));
      AppendF(out, "Text\t\t=  %s\r\n", Text(d.text).c_str());
      AppendF(out, "Style\t\t=  %d\r\n", d.style);
      AppendF(out, "Height\t\t=  %s\r\n", N(d.height).c_str());
      AppendF(out, "WFactor\t=  %s\r\n", N(d.width_factor).c_str());
      AppendF(out, "Rotation \t=  %s\r\n", N(d.text_rotation).c_str());
      AppendF(out, "Oblique \t=  %s\r\n", N(d.oblique_angle).c_str());
      AppendF(out, "JustifyX\t=  %d\r\n", static_cast<uint16_t>(d.horizontal));
      AppendF(out, "JustifyY\t=  %d\r\n", static_cast<uint16_t>(d.vertical));
      AppendF(out, "GenFlags\t=  %d\r\n", static_cast<uint16_t>(d.generation));
      break;
    }
    case CE_ENT_MTEXT: {
      const CE_EntMText& m = u.mtext;
      AppendF(out, "Ins. point\t=  (%s)\r\n", P(m.insertion).c_str());
      AppendF(out, "Style\t\t=  %d\r\n", m.style);
      AppendF(out, "Height\t\t=  %s\r\n", N(m.height).c_str());
      AppendF(out, "WFactor\t=  %s\r\n", N(m.width_factor).c_str());
      AppendF(out, "Attach\t\t= %d\r\n", static_cast<uint16_t>(m.attachment));
      AppendF(out, "Draw\t\t= %d\r\n", static_cast<uint16_t>(m.direction));
      out += "\r\nText in the mtext entity :\r\n";
      // The text is reached through a pointer and not held in a fixed field, so it is taken up to
      // its terminator with no size limit. A null pointer is replaced by an empty text, since
      // appending null to a string is undefined.
      out += m.text ? m.text : "";
      out += "\r\n";
      break;
    }
    case CE_ENT_3DSOLID: out += "This entity is a 3d solid, no properties\r\n"; break;
    case CE_ENT_BODY: out += "This entity is a body, no properties\r\n"; break;
    case CE_ENT_REGION: out += "This entity is a region, no properties\r\n"; break;
    case CE_ENT_SPLINE: {
      const CE_EntSpline& s = u.spline;
      AppendF(out, "degree\t\t= %d\r\n", s.degree);
      AppendF(out, "wFlags\t\t= %d\r\n", static_cast<uint16_t>(s.wFlags));
      AppendF(out, "nKnot\t\t= %d\r\n", s.nKnot);
      AppendF(out, "nCont\t\t= %d\r\n", s.nCont);
      AppendF(out, "nFit\t\t= %d\r\n", s.nFit);
      AppendF(out, "tlrFit\t\t= %s\r\n", N(s.tlrFit).c_str());
      AppendF(out, "tlrCont\t\t= %s\r\n", N(s.tlrCont).c_str());
      AppendF(out, "tlrFitSpline\t= %s\r\n", N(s.tlrFitSpline).c_str());
      AppendF(out, "stTang\t\t= (%s)\r\n", P(s.stTang).c_str());
      AppendF(out, "endTang\t= (%s)\r\n", P(s.endTang).c_str());
      // The counts were printed above whatever they hold; each of the three lists below appears
      // only if its own array is present, independently of the other two.
      if (Listable(s.lpKnots, s.nKnot)) {
        out += "\r\nSpline knots :\r\n";
        for (int32_t i = 0; i < s.nKnot; ++i) AppendF(out, "lpKnots[%d]\t= %s\r\n", i, N(s.lpKnots[i]).c_str());
      }
      if (Listable(s.lpConts, s.nCont)) {
        out += "\r\nSpline control pts and weights (if rational) :\r\n";
        // Bit 0x4 of wFlags marks a rational spline: with wFlags 12 the weights are shown, with
        // wFlags 8 they are not.
        for (int32_t i = 0; i < s.nCont; ++i) ContPoints(s.lpConts, s.lpWeights, s.wFlags & 0x4, i, out);
      }
      if (Listable(s.lpFits, s.nFit)) {
        out += "\r\nSpline fit points :\r\n";
        for (int32_t i = 0; i < s.nFit; ++i) AppendF(out, "lpFits[%d]\t= (%s)\r\n", i, P(s.lpFits[i]).c_str());
      }
      break;
    }
    // Both types are read through the ray member and differ in the report only by the name in the
    // common part.
    case CE_ENT_RAY:
    case CE_ENT_XLINE:
      AppendF(out, "p0\t=  (%s)\r\n", P(u.ray.p0).c_str());
      AppendF(out, "p1\t=  (%s)\r\n", P(u.ray.p1).c_str());
      break;
    case CE_ENT_MLINE:
      AppendF(out, "wJust\t\t= %d\r\n", static_cast<uint16_t>(u.mline.wJust));
      AppendF(out, "fClosed\t\t= %d\r\n", u.mline.fClosed);
      AppendF(out, "nStyle\t\t= %d\r\n", u.mline.nStyle);
      AppendF(out, "scale\t\t= %s\r\n", N(u.mline.scale).c_str());
      AppendF(out, "nVertex\t\t= %d\r\n", u.mline.nVertex);
      PointList("\r\nMLine vertices :\r\n", u.mline.lpVertices, u.mline.nVertex, out);
      break;
    case CE_ENT_TOLERANCE:
      AppendF(out, "p0\t= (%s)\r\n", P(u.tolerance.p0).c_str());
      AppendF(out, "szText\t= %s\r\n", Text(u.tolerance.szText).c_str());
      AppendF(out, "nDim\t= %d\r\n", u.tolerance.nDim);
      break;
    case CE_ENT_LEADER:
      AppendF(out, "nDim\t\t= %d\r\n", u.leader.nDim);
      AppendF(out, "wType\t\t= %d\r\n", static_cast<uint16_t>(u.leader.wType));
      AppendF(out, "nVertex\t\t= %d\r\n", u.leader.nVertex);
      PointList("\r\nLeader vertices :\r\n", u.leader.lpVertices, u.leader.nVertex, out);
      break;
    case CE_ENT_OLEFRAME: {
      const CE_EntOleFrame& o = u.ole;
      AppendF(out, "Ole Version = %d\r\n\r\n", o.version);
      out += "Ole Frame Points:\r\n";
      // Pointers to the four separate fields let one loop print them as p0 to p3. These
      // coordinates use %f and so show six decimals, where P would give five.
      const CE_Point* corners[] = {&o.p0, &o.p1, &o.p2, &o.p3};
      for (int i = 0; i < 4; ++i)
        AppendF(out, "p%d = ( %f, %f, %f )\r\n", i, corners[i]->x, corners[i]->y, corners[i]->z);
      break;
    }
    case CE_ENT_DGN_COMPLEX_HEADER: {
      const CE_EntComplexHeader& c = u.complex;
      // Converted once, so that the printed number and the name looked up from it come from the
      // same value.
      const uint16_t t = static_cast<uint16_t>(c.wType);
      AppendF(out, "wType\t= %d (%s)\r\n", t, ComplexName(t));
      AppendF(out, "nEntity\t= %d\r\n", c.nEntity);
      AppendF(out, "wReserved[0]\t= %d\r\n", static_cast<uint16_t>(c.wReserved[0]));
      AppendF(out, "wReserved[1]\t= %d\r\n", static_cast<uint16_t>(c.wReserved[1]));
      break;
    }
    case CE_ENT_DGN_VERTEX_ELEMENT: {
      const CE_EntVertexElement& v = u.vertex_element;
      const uint16_t t = static_cast<uint16_t>(v.wType);
      AppendF(out, "wType\t\t= %d (%s)\r\n", t, VerticesName(t));
      AppendF(out, "fClosed\t\t= %d\r\n", v.fClosed);
      AppendF(out, "nVertex\t\t= %d\r\n", v.nVertex);
      // Passes no title, so the points follow the count directly, unlike those of MLINE and
      // LEADER.
      PointList(nullptr, v.lpVertices, v.nVertex, out);
      break;
    }
    case CE_ENT_DGN_ATTDEF_SET:
      AppendF(out, "szName\t= %s\r\n", Text(u.attdef_set.szName).c_str());
      AppendF(out, "nAttdef\t= %d\r\n", u.attdef_set.nAttdef);
      AttdefSetList(u.attdef_set, out);
      break;
    case CE_ENT_DGN_CONE:
      AppendF(out, "fSurf\t\t= %d\r\n", u.cone.fSurf);
      AppendF(out, "wType\t\t= %d\r\n", static_cast<uint16_t>(u.cone.wType));
      AppendF(out, "radius1\t\t= %s\r\n", N(u.cone.radius1).c_str());
      AppendF(out, "radius2\t\t= %s\r\n", N(u.cone.radius2).c_str());
      AppendF(out, "centre1\t\t= (%s)\r\n", P(u.cone.centre1).c_str());
      AppendF(out, "centre2\t\t= (%s)\r\n", P(u.cone.centre2).c_str());
      break;
    case CE_ENT_DGN_BSPLINE_SURFACE: {
      const CE_EntBSplineSurface& s = u.bspline_surface;
      AppendF(out, "degreeU\t= %d\r\n", s.degreeU);
      AppendF(out, "degreeV\t= %d\r\n", s.degreeV);
      AppendF(out, "wFlags\t= %d\r\n", static_cast<uint16_t>(s.wFlags));
      AppendF(out, "nKnotU\t= %d\r\n", s.nKnotU);
      AppendF(out, "nKnotV\t= %d\r\n", s.nKnotV);
      AppendF(out, "nContU\t= %d\r\n", s.nContU);
      AppendF(out, "nContV\t= %d\r\n", s.nContV);
      if (Listable(s.lpKnotsU, s.nKnotU)) {
        out += "\r\nSpline knots (U-direction):\r\n";
        for (int32_t i = 0; i < s.nKnotU; ++i) AppendF(out, "lpKnotsU[%d]\t= %s\r\n", i, N(s.lpKnotsU[i]).c_str());
      }
      if (Listable(s.lpKnotsV, s.nKnotV)) {
        out += "\r\nSpline knots (V-direction):\r\n";
        for (int32_t i = 0; i < s.nKnotV; ++i) AppendF(out, "lpKnotsV[%d]\t= %s\r\n", i, N(s.lpKnotsV[i]).c_str());
      }
      // Both directions are tested separately, because two negative counts would give a positive
      // product. The heading already includes "Row[0]", which the loop below therefore never
      // writes.
      if (s.nContU > 0 && s.nContV > 0 && s.lpConts) {
        out += "\r\nSpline control pts and weights (if rational) :\r\nRow[0] ......\r\n";
        // Multiplied in 64 bits, as the product of two valid counts can exceed 32: 50000 by 50000
        // gives 2500000000.
        const int64_t total = static_cast<int64_t>(s.nContU) * s.nContV;
        for (int64_t k = 0; k < total; ++k) {
          ContPoints(s.lpConts, s.lpWeights, s.wFlags & 0x4, static_cast<int32_t>(k), out);
          // The points lie row after row with nContU in each. With nContU 4 and nContV 3, "Row[1]"
          // is written after point 3 and "Row[2]" after point 7; after point 11 the row would be
          // 3, which is not below nContV, so no heading is left at the end without points.
          const int64_t row = (k + 1) / s.nContU;
          if ((k + 1) % s.nContU == 0 && row < s.nContV) AppendF(out, "Row[%d] ......\r\n", static_cast<int>(row));
        }
      }
      break;
    }
    case CE_ENT_DGN_RASTER:
    case CE_ENT_DGN_GROUP_DATA:
    case CE_ENT_DGN_APPLICATION: out += "This entity has no properties!\r\n"; break;
    case CE_ENT_DGN_CELL_LIBRARY_HEADER:
      AppendF(out, "szName\t= %s\r\n", Text(u.cell_library.szName).c_str());
      AppendF(out, "wType\t= %d\r\n", static_cast<uint16_t>(u.cell_library.wType));
      AppendF(out, "dwEndPos\t= %d\r\n", static_cast<int32_t>(u.cell_library.dwEndPos));
      break;
    case CE_ENT_LWPOLYLINE: {
      const CE_EntLwPolyline& l = u.lwpolyline;
      AppendF(out, "dwFlags = %d\r\n", static_cast<int32_t>(l.dwFlags));
      // Bits of data_flags tell which optional parts are present: 0x04 one constant width, 0x10
      // bulges and 0x20 widths per vertex. With 0x30 each vertex is followed by its bulge and its
      // two widths, and the constant width line is left out.
      if (l.data_flags & 0x04) AppendF(out, "Constant Width = %f\r\n", l.constant_width);
      AppendF(out, "numVertices = %d\r\n", l.numVertices);
      if (Listable(l.vertices, l.numVertices)) {
        out += "\r\nLWPolyline Vertices :\r\n";
        for (int32_t i = 0; i < l.numVertices; ++i) {
          AppendF(out, "Vertex[%d] = ( %f, %f, %f ) \r\n", i, l.vertices[i].x, l.vertices[i].y, l.vertices[i].z);
          if ((l.data_flags & 0x10) && l.bulges) AppendF(out, "Bulge[%d] = %f\r\n", i, l.bulges[i]);
          // The pointers are tested besides the flag, and the widths are printed as a pair: if
          // either array is missing, neither value appears.
          if ((l.data_flags & 0x20) && l.start_widths && l.end_widths) {
            AppendF(out, "stWidth[%d] = %f\r\n", i, l.start_widths[i]);
            AppendF(out, "endWidth[%d] = %f\r\n", i, l.end_widths[i]);
          }
        }
      }
      break;
    }
    case CE_ENT_IMAGE: {
      const CE_EntImage& m = u.image;
      AppendF(out, "Insertion point = ( %f, %f, %f )\r\n", m.insertion.x, m.insertion.y, m.insertion.z);
      AppendF(out, "Image Width = %f\r\n", m.width);
      AppendF(out, "Image Height = %f\r\n", m.height);
      AppendF(out, "Image Brightness = %d\r\n", m.brightness);
      AppendF(out, "Image Contrast = %d\r\n", m.contrast);
      AppendF(out, "Image Fade = %d\r\n", m.fade);
      AppendF(out, "Image Filename = %s\r\n", Text(m.file_name).c_str());
      break;
    }
    case CE_ENT_HATCH:
      AppendF(out, "Hatch Name = %s\r\n", Text(u.hatch.pattern).c_str());
      if (u.hatch.solid_fill) out += "Solid Fill";
      out += u.hatch.associative ? "Associative\r\n" : "Not associative\r\n";
      break;
    case CE_ENT_PROXY: AppendF(out, "Proxy Size = %d\r\n", u.proxy.size); break;
    default: break;
  }
}

}  // namespace

// Appends formatted text of any length. A first pass formats into a stack buffer and learns the
// full length; only a result that does not fit is formatted again, straight into out. The
// arguments are unchecked, so each must match its format specifier, and a std::string has to be
// passed as c_str().
void AppendF(std::string& out, const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  // The first vsnprintf leaves args unusable, so a possible second pass needs its own copy, taken
  // before the first one runs.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  // n leaves out the terminator: 511 characters still fit in the 512 bytes, and 512 take the
  // second pass. An empty result or a formatting error, with n zero or negative, leaves out
  // unchanged.
  if (n > 0 && static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    const size_t at = out.size();
    // Grown by one character more than the text, because vsnprintf also writes a terminator; the
    // second resize cuts that character off so it does not end up inside the report.
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
    out.resize(at + static_cast<size_t>(n));
  }
  // Stands outside the branches, since the copy must be released whether or not the second pass
  // used it.
  va_end(again);
}

// Five decimals with no trimming of zeros, so 2.5 becomes "2.50000".
std::string FormatNumber(double value) {
  std::string s;
  AppendF(s, "%.5lf", value);
  return s;
}

// Gives the three values without brackets, as in "1.00000, 2.00000, 0.00000"; the parentheses
// around points in the report come from the callers' formats.
std::string FormatPoint(double x, double y, double z) {
  std::string s;
  AppendF(s, "%.5lf, %.5lf, %.5lf", x, y, z);
  return s;
}

// Starts each entity's common part and also the "ENTITIES FOUND" head in Lister::WriteReport. The
// line ends are CR LF throughout because a multiline edit control breaks lines only at that pair.
std::string Separator() { return std::string(110, '-') + "\r\n"; }

// Takes the number from the record as it comes: negative values and values of 44 or more give
// "UNKNOWN", just as 0 does through the table. The returned text is static and is not to be freed.
const char* EntityTypeName(int displayType) {
  return displayType >= 0 && displayType < 44 ? kTypeNames[displayType] : "UNKNOWN";
}

const char* LinkageDatabaseName(int linkageType) {
  // The range test comes first because 0 would otherwise index the entry before the table.
  return linkageType >= 1 && linkageType <= 8 ? kDatabaseNames[linkageType - 1] : "UNKNOWN";
}

// Builds the report of one entity: common part, lines of the type, then database links. It only
// appends to out, so the caller decides whether to start from an empty string, as Lister::Format
// does.
void FormatEntity(const CE_Entity& entity, const ReportContext& context, std::string& out) {
  const int kind = context.identCode & 0xFFFF;
  // The identify code holds the file kind in its low 16 bits and the version in its high 16 bits.
  // A code of 0x0F020001 splits into kind 1 and version 0x0F02, whose high byte 0x0F is what
  // Header tests for the line weight.
  const int version = (static_cast<uint32_t>(context.identCode) >> 16) & 0xFFFF;
  // Vertices go without the separator and the common part, so they read as a continuation of the
  // polyline listed before them; the caller writes the "Vertex:" line instead.
  if (entity.type != CE_ENT_VERTEX) Header(entity, kind, version, out);
  TypeLines(entity, context, out);
  out += "\r\n";
  for (const CE_Linkage& l : entity.linkages) {
    // The first entry with both number and key zero ends the list, and entries behind it are not
    // looked at. An entry with only one of them zero, such as table 0 with key 7, is still
    // printed.
    if (l.number == 0 && l.key == 0) break;
    AppendF(out, "%s Database: Table[%d] MS_LINK = %d\r\n", LinkageDatabaseName(l.kind), l.number, l.key);
  }
  out += "\r\n\r\n";
}

}  // namespace entlister
