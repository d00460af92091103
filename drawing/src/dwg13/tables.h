// What the R13/R14 and R2000 table readers share: the pass that reads every
// control object, entry and dictionary by handle, and a few field readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "dwg13/bits.h"
#include "dwg13/objects.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// Object types of the table objects and dictionaries.
enum : int {
  kDictionary = 42,
  kBlockControl = 48,
  kBlockHeader = 49,
  kLayerControl = 50,
  kLayer = 51,
  kStyleControl = 52,
  kStyle = 53,
  kLtypeControl = 56,
  kLtype = 57,
  kViewControl = 60,
  kView = 61,
  kUcsControl = 62,
  kUcs = 63,
  kVportControl = 64,
  kVport = 65,
  kAppidControl = 66,
  kAppid = 67,
  kDimstyleControl = 68,
  kDimstyle = 69,
  kVpEntHdrControl = 70,
  kVpEntHdr = 71,
  kGroup = 72,
  kMlineStyle = 73,
};

// The current-object kind of a table object or dictionary type: 37 for a
// dictionary, 38 to 59 for the control objects, entries, groups and
// multiline styles in type order, 66 for an image definition, 67 for a
// layout; 0 for any other type.
int table_object_kind(const Dwg13Reader& r, int type);

// The control objects.
enum class Control { kBlock, kLayer, kStyle, kLtype, kView, kUcs, kVport, kAppid, kDimstyle, kVpEntHdr };

// The decoders of the table objects of one layout (null: passed over).
using TableDecoder = int (*)(Dwg13Reader& r, Handle64 handle, const ObjectData& data);
struct TableDecoders {
  int (*control)(Dwg13Reader& r, const ObjectData& data, Control kind);
  TableDecoder dictionary, block_header, layer, style, ltype, view, ucs, vport, appid, dimstyle;
  TableDecoder vp_ent_hdr, group, mlinestyle, imagedef, layout;
};
using HeadReader = int (*)(Dwg13Reader& r, int64_t offset, ObjectHeader& head);

// Reads the table object at the offset (which must lie before the object
// map) with the head reader and the decoder of its type, and moves the
// offset past it. 1 also for a type without a decoder.
int read_table_object(Dwg13Reader& r, int64_t& offset, HeadReader head_reader,
                      const TableDecoders& decoders);

// The table pass: objects are found through the object map and read by the
// table object reader of the drawing's layout.
class TablePass {
 public:
  using ReadObject = int (*)(Dwg13Reader&, int64_t&);
  TablePass(Dwg13Reader& r, ReadObject read) : r_(r), read_(read) {}

  // A control object or dictionary: false when it is not in the map or
  // cannot be read.
  bool read_object(Handle64 handle);
  // The entries whose handles the control object or dictionary placed in
  // the records: an entry the map does not know is passed over; one that
  // cannot be read fails.
  template <class Record>
  bool read_entries(RecordTable<Record>& table) {
    table.decoded = 0;
    const int32_t n = std::min<int32_t>(table.count, static_cast<int32_t>(table.records.size()));
    for (int32_t i = 0; i < n; ++i)
      if (!read_entry(table.records[static_cast<size_t>(i)].handle)) return false;
    return true;
  }
  template <class Record>
  bool read_table(Handle64 control, RecordTable<Record>& table) {
    return read_object(control) && read_entries(table);
  }
  // The BLOCK control, every block header and the block list.
  bool read_blocks();
  // The VP_ENT_HDR control and every header it lists.
  bool read_vp_ent_hdrs();
  // The table counts become the numbers of entries read (the block count
  // leaves out the two space blocks) and the fields of the current entity
  // that a table pass leaves behind are cleared; false when the two space
  // blocks were not both read.
  bool finish();
  // Every table and dictionary in the order of the file level; 1 or 0.
  int run();

 private:
  bool read_entry(Handle64 handle);

  Dwg13Reader& r_;
  ReadObject read_;
};

// The record of the table holding the handle, searched from the next record
// to fill on (the dictionary left the entry's name there).
template <class Record>
const Record* find_record_by_handle(const RecordTable<Record>& table, Handle64 handle) {
  const int32_t n = std::min<int32_t>(table.count, static_cast<int32_t>(table.records.size()));
  for (int32_t i = std::max(table.decoded, 0); i < n; ++i)
    if (same_handle(table.records[static_cast<size_t>(i)].handle, handle))
      return &table.records[static_cast<size_t>(i)];
  return nullptr;
}


// Reads count entry handles of a control object from the cursor into the
// records of its table (allocated here), keeping the handles the table
// wants: BLOCK appends *MODEL_SPACE and *PAPER_SPACE and LTYPE the BYBLOCK
// and BYLAYER linetypes behind the ones kept (their lists hold count + 2
// handles); VPORT keeps at most 32 (R2000: only handles the object map
// knows, their offsets stored); VP_ENT_HDR keeps every handle. 0 for a
// count the table refuses or a list that runs past the object.
int store_control_handles(Dwg13Reader& r, BitCursor& c, Control kind, int32_t count, bool r2000);

// The BYBLOCK and BYLAYER linetypes take no linetype record: true for a
// linetype object that is one of them (by name in any letter case, or by the
// handle the header gave), whose handle then becomes the drawing's.
bool take_special_ltype(Dwg13Reader& r, const char* name, Handle64 handle);

// The view geometry of VIEW and VPORT entries: height, width, centre (RD),
// target, direction, twist, lens length, front and back clip.
template <class Record>
void read_view_geometry(BitCursor& c, Record& v) {
  v.height = c.read_bitdouble();
  v.width = c.read_bitdouble();
  v.center_x = c.read_raw_double();
  v.center_y = c.read_raw_double();
  for (double& x : v.target) x = c.read_bitdouble();
  for (double& x : v.direction) x = c.read_bitdouble();
  v.twist = c.read_bitdouble();
  v.lens_length = c.read_bitdouble();
  v.front_clip = c.read_bitdouble();
  v.back_clip = c.read_bitdouble();
}

// The VPORT fields after the geometry: the four view mode bits (R2000: a
// render mode byte behind them), the corners, UCSFOLLOW, zoom, icon, grid
// and snap settings.
void read_vport_settings(BitCursor& c, VportRecord& v, bool render_mode);
// The same from the corners on (UCSFOLLOW sets 8 in the view mode).
void read_vport_window_settings(BitCursor& c, VportRecord& v);

// Copies into the entry the name that its dictionary left in the record
// listing the entry's handle (the record to fill when none lists it).
template <class Record>
void take_listed_name(const RecordTable<Record>& table, Handle64 handle, Record& entry) {
  const Record* listed = find_record_by_handle(table, handle);
  if (!listed && table.decoded >= 0 && table.decoded < static_cast<int32_t>(table.records.size()))
    listed = &table.records[static_cast<size_t>(table.decoded)];
  if (listed) std::memcpy(entry.name, listed->name, sizeof(entry.name));
}

// Moves an entry read into the next record of its table, with its handle:
// 1, or 0 when the table is missing or full.
template <class Record>
int store_entry(RecordTable<Record>& table, Record& entry, Handle64 handle) {
  Record* rec = table.next();
  if (!rec) return 0;
  entry.handle = handle;
  *rec = std::move(entry);
  ++table.decoded;
  return 1;
}

// The plot settings that open a layout (and a plot settings object): page
// setup name to paper image origin. r2004: no plot view name, three shorts
// at the end; texts: the four texts among them are read in their place
// (R2007 objects keep them behind their data).
void read_plot_settings(BitCursor& c, LayoutRecord& l, bool r2004, bool texts);
// The settings of a layout behind its name: tab order, flags, UCS, limits
// (z the elevation), insertion base, elevation, orthographic type, extents.
void read_layout_settings(BitCursor& c, LayoutRecord& l);

// A linetype after its flags: description, pattern length, alignment, the
// dashes (15 kept) and the texts of text dashes from the 256-byte strings
// area; and the shape style handles of the dashes.
void read_ltype_pattern(BitCursor& c, LtypeRecord& l);
// Pattern length, alignment and the dashes (the first 15 kept).
void read_ltype_dashes(BitCursor& c, LtypeRecord& l);
// The texts of the first 15 dashes whose shape flags have 2, taken in turn
// from a strings area of area_bytes whose characters take char_bytes (the
// low byte kept); the cursor moves past the whole area.
void read_ltype_texts(BitCursor& c, LtypeRecord& l, int area_bytes, int char_bytes);
void read_dash_styles(BitCursor& c, LtypeRecord& l);

// A multiline style after its reactor count: false (and nothing kept) for
// a style with fewer than 2 or more than 16 lines.
bool read_mlinestyle_fields(BitCursor& c, MlineStyleRecord& rec);

// The stored path of an external-reference block, resolved; when no file is
// found, the file name part of the block name with ".dwg".
std::string resolve_xref_path(const Dwg13Reader& r, const char* stored, const char* block_name);
// The stored path of an image definition, resolved where a file is found.
std::string resolve_image_path(const Dwg13Reader& r, const char* stored);

}  // namespace dwgacc::dwg13
