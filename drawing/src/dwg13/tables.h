// What the R13/R14 and R2000 table readers share: the pass that reads every
// control object, entry and dictionary by handle, and a few field readers.
#pragma once

#include <cstdint>
#include <string>

#include "dwg13/bits.h"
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
  // The table counts become the numbers of entries read; false when the two
  // space blocks were not both read.
  bool finish();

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

// The control objects.
enum class Control { kBlock, kLayer, kStyle, kLtype, kView, kUcs, kVport, kAppid, kDimstyle, kVpEntHdr };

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

// A multiline style after its reactor count: false (and nothing kept) for
// a style with fewer than 2 or more than 16 lines.
bool read_mlinestyle_fields(BitCursor& c, MlineStyleRecord& rec);

// The stored path of an external-reference block, resolved; when no file is
// found, the file name part of the block name with ".dwg".
std::string resolve_xref_path(const Dwg13Reader& r, const char* stored, const char* block_name);
// The stored path of an image definition, resolved where a file is found.
std::string resolve_image_path(const Dwg13Reader& r, const char* stored);

}  // namespace dwgacc::dwg13
