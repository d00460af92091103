// Reading R2004 and R2007 objects from the objects section: colour fields,
// the object frame every decoder of the tables and dictionaries shares,
// and the reading of the drawing as a whole.
#pragma once

#include <cstdint>

#include "dwg13/objects.h"
#include "dwg13/state.h"
#include "dwg16/state.h"

namespace dwgacc::dwg13 {

// The colour of a colour value by its method nibble (bits 24 to 27): 0
// BYLAYER (-1), 1 BYBLOCK (-2), 2 the RGB triple with red in the low byte,
// 3 the palette colour of the index in the low byte, else 0.
int32_t dwg16_color_to_rgb(uint32_t value);
// A colour field: BS index (dropped), BL value, RC name flags. The colour
// value converted; the flags into *flags when given.
int32_t dwg16_read_cmc_color(BitCursor& c, uint8_t* flags, uint8_t* kind = nullptr,
                             int16_t* index = nullptr);
// The colour name and book name that belong to a field whose flags are 3.
void dwg16_skip_color_names(BitCursor& c, uint8_t flags);

// An object of the objects section opened for a decoder: the head is read
// and the cursor stands on the first bit after the extended data.
struct Object16 {
  ObjectHeader head;
  int64_t offset = 0;  // the object's size field
  int64_t end = 0;     // the byte after the object's CRC
  ObjectCursor oc;
  bool r2007 = false;

  BitCursor& c() { return oc.c; }
  int64_t handle_bit() const { return int64_t{head.data_start} * 8 + head.data_bits; }
  // R2007: the texts of the object have been read; steps past the end of
  // the string area. Nothing in R2004.
  void end_strings();
  // Moves the cursor to the handle references.
  void to_handles() { oc.c.seek_file_bit(handle_bit()); }
};

// Opens the object at the offset; type -1 takes any type. False when the
// offset is outside the section, the head cannot be read, the object leaves
// the section or has another type.
bool open_object16(Dwg13Reader& r, int64_t offset, int type, Object16& o);
// The same by handle through the object map.
bool open_object16(Dwg13Reader& r, Handle64 handle, int type, Object16& o);

// The handles after the fields of a table object or dictionary: owner
// (relative to the object's own handle), reactors and the extended
// dictionary when the object has one. The owner.
Handle64 read_object_prefix_handles(Object16& o, int32_t reactors, bool has_xdictionary);

// Reads the header variables, object map, tables, classes and named
// objects of an open container into the reader: 1, or 0. With
// identify_only set it gives 1 once the header section's sentinel is seen.
int dwg16_read_objects(Dwg13Reader& r);
// The object map from the handles section: 0 when the reader has a map
// already or the section is missing or empty.
int dwg16_read_handles_section(Dwg13Reader& r);
// The classes section.
int dwg16_read_classes_section(Dwg13Reader& r);
int dwg16_read_classes(Dwg13Reader& r, ByteSpan section);
// The header variables from the cursor on the first of the two longs
// where the R2000 list begins (R2004) or on the prelude's end (R2007).
bool dwg16_read_header_vars(Dwg13Reader& r, BitCursor& c);

// The dimension variables of headers and dimension styles, DIMSCALE to
// DIMATFIT (R2007: with the fields it added). flags receives the name
// flags of the text fill colour (R2007), DIMCLRD, DIMCLRE and DIMCLRT; the
// names of each are read from names right behind it when names is given.
void dwg16_read_dimvars(BitCursor& c, BitCursor* names, DimVars& d, bool r2007, uint8_t flags[4]);

// The symbol tables in the order of the driver (layers, linetypes,
// viewports, application ids, blocks, views, text styles, dimension styles
// and, in R2004, UCSs): 1, or 0 at the first table that fails.
int dwg16_read_tables(Dwg13Reader& r);
// The named object dictionary and everything it names that the library
// knows.
int dwg16_read_named_object_dictionary(Dwg13Reader& r);
int dwg16_find_named_object_dictionary(Dwg13Reader& r);
// R2007: the four texts of the plot settings of a layout, behind its data.
void dwg16_read_plot_texts(Object16& o, LayoutRecord& l);
// A layout of the layout records, and the two default layouts.
int dwg16_read_layout(Dwg13Reader& r, int index);
int dwg16_default_layouts(Dwg13Reader& r);
// The TrueType data of the text style at the index, from the extended
// data of the object head just read.
int dwg16_read_style_truetype_data(Dwg13Reader& r, int index, const ObjectHeader& head);

// The binary ACIS data of the REGION, 3DSOLID or BODY whose data the head
// reader found, copied to a new file at path (the version field at byte 15
// set to 700), then its wires and handles read: the size of the file, or 0
// (and no file) when anything fails.
int dwg16_acis(Dwg13Reader& r, const ObjectData& data, const char* path);

// The table counts from the decode counters, after the reading.
void dwg16_store_table_counts(Dwg13Reader& r);

}  // namespace dwgacc::dwg13
