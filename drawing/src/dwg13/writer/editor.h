// Editing of DWG R13/R14 drawings: the record of the changes made while the
// drawing is open, the object encoders and the save.
//
// The drawing file is never written while editing. Every new version of an
// object is kept in memory and appended to one of two side files beside the
// drawing (".w_e" changed objects of the stored drawing, ".w_n" objects
// created since the last save), which journal the edit. A save builds a
// complete new drawing in a file beside the old one (header variables,
// classes, objects in file order with the changed ones replaced, the
// deleted ones left out and the new ones behind them, a new object map,
// the sections after it), with the check values of the format, flushes it
// and renames it over the drawing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/edit_owner.h"
#include "base/library.h"
#include "dwg13/writer/bit_writer.h"
#include "base/states.h"
#include "dwg13/state.h"
#include "dwgacc.h"

namespace dwgacc::dwg13 {

// The side files of an edit (the changes file first, then the new-objects
// file) and the signature they begin with; the scratch file a save writes
// the new drawing into.
inline constexpr const char* kEditSideFiles[2] = {".w_e", ".w_n"};
inline constexpr char kSideTag[8] = {'N', 'Y', 'X', 'W', ' ', '2', '.', '1'};
inline constexpr const char* kSaveScratch = ".w_s";

// The owner record of an edit (base/edit_owner.h): its extension and
// signature. Its note "saved" holds the size and check value (CRC-32) of the
// new drawing a save has written whole into the scratch file and flushed;
// from then on the save is finished even when its process ends.
inline constexpr const char* kOwnerRecord = ".w_o";
inline constexpr const char* kOwnerSignature = "NYXW 2.1 editor";
inline constexpr const char* kSavedNote = "saved";

// The size and check value of a file as the note gives them ("size crc");
// empty when the file cannot be read.
std::string file_stamp(const std::string& path);

// Claims the drawing for an edit and deals with what an edit of it left
// when its process ended: a save that got as far as its note is finished
// (its new drawing renamed into place, unless that was done already);
// anything else is rolled back (the drawing stays as last saved, the
// scratch file goes). The edit's side files go, and the library's
// diagnostics tell what was done. The outcome (CE_RECOVERY_*), or -1 when
// another edit holds the drawing, the record cannot be made or is no
// record, or the save cannot be finished (nothing is removed then).
int recover_side_files(EditOwner& owner, const std::string& drawing_path);

// The layout of one R13/R14 object as far as the editor needs it. Bit
// positions count from the first bit after the size field.
struct ObjectLayout {
  int ms_bytes = 0;       // the size field: 2 or 4 bytes
  int32_t size = 0;       // data bytes
  int type = 0;
  Handle64 handle = {};
  bool entity = false;
  int32_t handle_bit = 0;  // first bit of the handle references
  int32_t size_bit = 0;    // the raw long that holds handle_bit
  int32_t data_bit = 0;    // the object's own data, behind the common data
  // Entities: the common head.
  int mode = 0;            // 0 owned, 1 paper space, 2 model space
  int reactors = 0;
  bool ltype_by_layer = false;
  bool no_links = false;
  int32_t no_links_bit = 0;
  Handle64 owner = {};     // entities of mode 0: the owner as resolved
  bool extended_data = false;  // the object carries extended data
  int32_t xdata_at = 0;        // the first group's size field
  int32_t xdata_end = 0;       // the size 0 that ends the groups
  int32_t reactors_at = 0, xdictionary_end = 0;  // entities: the reactor and extension dictionary handles
  Handle64 xdictionary = {};   // entities: the extension dictionary
  Handle64 layer = {};         // entities: the layer as resolved
  // Entities: the links as resolved (no links: own handle -1 and +1).
  Handle64 prev = {}, next = {};
  int32_t links_at = 0, links_end = 0;  // the bits of the two link handles (equal when none)
  // INSERT and POLYLINE: the owned objects and the SEQEND.
  Handle64 first_owned = {}, last_owned = {}, seqend = {};
};

// One group of extended data: its application and the bits of its size
// field, application handle and data bytes [at, end).
struct ExtendedGroup {
  Handle64 application = {};
  int size = 0;
  int64_t at = 0, data_at = 0, end = 0;
};

// The extended-data groups of an object as parse_object13 found it.
std::vector<ExtendedGroup> extended_groups(const uint8_t* bytes, const ObjectLayout& layout);

// Where an object's handle stream ends (handles are whole bytes, so the
// bits behind the last whole byte from handle_bit on are padding).
inline int64_t object_end_bit(const ObjectLayout& l) {
  const int64_t bits = int64_t{l.size} * 8;
  return bits - (bits - l.handle_bit) % 8;
}

// Parses the object that starts at bytes (its size field); false when it
// does not fit in count bytes or its head cannot be read.
bool parse_object13(const uint8_t* bytes, size_t count, const ClassNumbers& classes,
                    ObjectLayout& out);

// The classes section (from its start sentinel to the end of its end
// sentinel) with entries appended for the classes numbered above the
// highest one read (OLE frames, image definitions, images); empty when it
// cannot be read.
std::vector<uint8_t> rewrite_classes_section(const uint8_t* section, size_t size,
                                             const ClassNumbers& classes);

// The last viewport entity header of a drawing's chain (null when it has
// none or the chain runs in a circle).
Handle64 chain_tail(const Dwg13Reader& r);

// The handle a reference of a code (6, 8, 10 and 12 relative to the own
// handle, the others absolute) names.
Handle64 resolve_reference(uint8_t code, Handle64 value, Handle64 own);

// The DWG object type an entity record is written as (ELLIPSE for a circle
// or arc whose radii differ, MINSERT for an INSERT with several columns or
// rows); 0 for the kinds the writer does not encode.
int entity_object_type(const CE_Entity& e);
// The contents of an MTEXT given its text as the reader gives it out: the
// formatting codes, braces and backslashes as they stand, line breaks
// (carriage return and line feed, either alone) as paragraph breaks \P.
std::string mtext_contents(const char* text);

// The insertion point of a text placed by its alignment point: a left
// text (horizontal 0, vertical 0 or 1) keeps its insertion point; any
// other is moved back from the alignment point by the string's length as the fonts measure
// it (right: all of it, centre and middle: half) along the rotation, and,
// for ordinary styles, down by the height (top) or half of it (middle);
// backwards and upside-down generation flags turn the moves. The z stays.
// Without a font that loads, the record's insertion point stays.
CE_Point justified_insertion(const char* font, const char* bigfont, bool vertical_style,
                             const char* text, const CE_Point& alignment, CE_Point insertion,
                             int horizontal, int vertical, int generation, double width,
                             double height, double rotation);

// The graphics an OLE frame and an image carry for readers that do not
// draw them, as the bytes behind the graphics size: the frame's extents,
// the image's boundary as a closed polyline in drawing coordinates. Empty
// for the other kinds.
std::vector<uint8_t> entity_graphics(const CE_Entity& e);

// The view settings of a viewport as the data of its "ACAD" extended-data
// group: the "MVIEW" list with the layers frozen in it (layers: the handle
// of each layer index). Empty when the data would pass 1,024 bytes or the
// record's layer count passes the layers given.
std::vector<uint8_t> viewport_xdata(const CE_Entity& e, const std::vector<Handle64>& layers);

// The bytes of a file an object carries (ACIS data, OLE data): empty when
// it is missing, empty or too large for an object.
std::vector<uint8_t> read_data_file(const char* path);

// The fields of a VPORT entry behind its name and flags.
void write_vport(const CE_TeVport& v, SpreadWriter& w);
// Appends the object map sections of the entries (handle, offset), sorted by
// handle, and the closing section.
void write_object_map(const std::vector<std::pair<uint64_t, int64_t>>& entries, std::vector<uint8_t>& out);
// The value the file head's check value is combined with, by locator count.
uint16_t head_crc_mask(int locators);

// The handles of a table's records as read (as many as it counts) and of
// those added since.
template <class Record>
std::vector<Handle64> table_handles(const RecordTable<Record>& table, const std::vector<Handle64>& added) {
  std::vector<Handle64> out;
  const int stored = std::min<int>(table.count, static_cast<int>(table.records.size()));
  for (int i = 0; i < stored; ++i) out.push_back(table.records[static_cast<size_t>(i)].handle);
  out.insert(out.end(), added.begin(), added.end());
  return out;
}

// Marks an object (framed as in a drawing) superseded or deleted (the four
// bits behind its type, the reference code of its own handle, all set) or
// live again (all clear). false when the object's head cannot be read.
bool mark_object(std::vector<uint8_t>& object, bool deleted);

class Dwg13Editor : public EditView {
 public:
  explicit Dwg13Editor(Dwg13Reader& reader);
  ~Dwg13Editor();
  Dwg13Editor(const Dwg13Editor&) = delete;
  Dwg13Editor& operator=(const Dwg13Editor&) = delete;

  // Creates the side files beside the drawing; false (nothing left behind)
  // when one of them exists already or cannot be created. header: the
  // header variables as the drawing gave them; owner: the drawing's owner
  // record, which the save notes itself in (null: no record).
  bool begin(const std::string& drawing_path, const HeaderVars& header, EditOwner* owner = nullptr);
  // Closes and deletes the side files.
  void remove_side_files();
  // Objects were changed or header variables differ from those at the open.
  bool changed() const { return changed_ || header_changed(); }
  // The handle the next new object takes.
  Handle64 seed() const { return seed_; }
  // The first viewport entity header, when the drawing had none and this
  // edit added them (null otherwise).
  Handle64 started_vp_chain() const { return vp_chain_start_; }

  // The editing operations; 1 or 0. An operation that fails leaves the
  // edit as it was before it: objects, maps, handles and side files.
  //
  // A deleted entity leaves its block's chain (its neighbours are linked
  // to each other) and the groups that held it; an INSERT takes its
  // attributes and a POLYLINE its vertices along.
  int delete_entity(Handle64 h) { return atomic([&] { return erase_entity(h); }); }
  // acis_path: the file of a REGION's, 3DSOLID's or BODY's ACIS data (its
  // text as the ACIS output gives it), which such entities need.
  int new_entity(const CE_Entity& entity, int block, Handle64* handle, const char* acis_path = nullptr) {
    return atomic([&] { return create_entity(entity, block, handle, acis_path); });
  }
  // A field the record gives as the entity's current version reads keeps
  // its stored form (an MTEXT's contents with their formatting codes).
  int set_entity(const CE_Entity& entity) { return atomic([&] { return replace_entity(entity); }); }
  // A new APPID, BLOCK (with its BLOCK and ENDBLK entities), LAYER, STYLE
  // or UCS entry listed by its control object, or a GROUP listed by the
  // group dictionary; 1 and its handle, or 0.
  int new_table_entry(int kind, const CE_TableEntry& entry, Handle64* handle) {
    return atomic([&] { return create_table_entry(kind, entry, handle); });
  }
  // Replaces the entry of a kind (application id, block, group, layer,
  // text style, UCS, view, viewport) at an index; 1 or 0. The object keeps
  // its handles (a block its entities), extended data and reactors; a
  // renamed group is renamed in the group dictionary too.
  int set_table_entry(int kind, int index, const CE_TableEntry& entry) {
    return atomic([&] { return replace_table_entry(kind, index, entry); });
  }

  // The header variable block of the slot, for the variables the save
  // writes (those that differ from the block at the open).
  void set_header(const HeaderVars& vars) { header_ = vars; }
  bool header_changed() const;

  // Extended data of an entity (its latest version): the number of groups,
  // a group's size and application (the APPID index, -1 when unknown) and
  // its bytes (up to size; the count copied).
  int num_extended_data(Handle64 h) const;
  int extended_data(Handle64 h, int group, int32_t* application, std::vector<uint8_t>* data) const;
  // Replaces group n, or adds a group behind the last: a new version of
  // the entity. 1 or 0 (no such group, an empty group, an unknown APPID).
  int set_extended_data(Handle64 h, int group, int application, const uint8_t* data, int size) {
    return atomic([&] { return replace_extended_data(h, group, application, data, size); });
  }
  int new_extended_data(Handle64 h, int application, const uint8_t* data, int size) {
    return atomic([&] { return append_extended_data(h, application, data, size); });
  }

  // Writes the saved drawing to path (a new file) and flushes it; 1 (and
  // the file's stamp, as file_stamp gives it, when stamp is given) or 0.
  // The drawing's own file is not touched.
  int write_drawing(const std::string& path, std::string* stamp = nullptr);
  // The save: the new drawing beside the old one, renamed over it.
  int save(const std::string& drawing_path);

  // The viewport entity headers as table entries: those the drawing listed
  // when it was read, then those added since, each as its latest version
  // gives it (an unreadable one left empty).
  std::vector<CE_TableEntry> vp_header_entries() const;
  // The viewport and next header a viewport entity header's latest version
  // names; false when it cannot be read.
  bool vp_header_links(Handle64 header, Handle64* viewport, Handle64* next) const;
  // The last header of the chain, followed through every header the control
  // object lists (the table gives at most 32 of them) and those added since;
  // null when there is none or the chain runs in a circle.
  Handle64 vp_chain_tail() const;

  // The latest version of an object (framed as in a drawing); empty when
  // the object is unknown or deleted.
  std::vector<uint8_t> latest(Handle64 h) const;
  // What the edit shows the entity stream (EditView).
  bool shown_at(int64_t position, Handle64* h, bool* made) const override;
  const std::vector<uint8_t>* version(Handle64 h) const override;
  int32_t made_position(Handle64 h) const override;
  bool block_ends(Handle64 header, Handle64* first, Handle64* last) const override;
  int made_entry(int table, Handle64 h) const override;
  int made_entries(int table) const override;

  // The attributes of an INSERT made in this edit (their handles, in their
  // order) and the index of the block it inserts (-1 when not found); false
  // when h names no entity made in this edit (or a deleted one).
  bool new_insert_attributes(Handle64 h, std::vector<Handle64>* attributes, int* block) const;
  // The index of the layer with this handle, layers added in the edit
  // included; -1 when none has it.
  int layer_index(Handle64 layer) const;

  // The number of the shape a SHAPE record names in its style's shape file,
  // -1 when there is none (the drawing's shape lists answer it).
  std::function<int(const CE_Entity&)> shape_number;
  // The font files of a text style (found as the drawing's texts find them)
  // and whether it is a vertical style; false for an unknown style.
  std::function<bool(int style, std::string* font, std::string* bigfont, bool* vertical)> style_fonts;

 private:
  int erase_entity(Handle64 h);
  int create_entity(const CE_Entity& entity, int block, Handle64* handle, const char* acis_path);
  int replace_entity(const CE_Entity& entity);
  int create_table_entry(int kind, const CE_TableEntry& entry, Handle64* handle);
  int replace_table_entry(int kind, int index, const CE_TableEntry& entry);
  int replace_extended_data(Handle64 h, int group, int application, const uint8_t* data, int size);
  int append_extended_data(Handle64 h, int application, const uint8_t* data, int size);

  // Runs an editing operation; when it fails (or throws) everything it
  // changed is put back. Operations that other operations call join the
  // outer one.
  template <class Operation>
  int atomic(Operation&& op) {
    if (undo_) return op();
    begin_undo();
    int result = 0;
    try {
      result = op();
    } catch (...) {
      end_undo(false);
      throw;
    }
    end_undo(result != 0);
    return result;
  }
  struct Undo;
  std::unique_ptr<Undo> undo_;
  void begin_undo();
  // Keeps the operation's changes, or puts the state it began from back.
  void end_undo(bool keep);
  // Called before the version, side copy or block ends of an object change.
  void remember(uint64_t k);
  void remember_ends(uint64_t block_header);
  // Takes a deleted entity out of the groups that hold it.
  bool remove_from_groups(Handle64 member);
  std::vector<Handle64> new_groups_;

  bool store(Handle64 h, std::vector<uint8_t> object, bool is_new);
  bool relink(Handle64 h, const Handle64* prev, const Handle64* next);
  bool set_block_ends(Handle64 block_header, Handle64 first, Handle64 last);
  // owner: the block header of an entity inside a block, null in a space.
  // more_handles: the handles behind the common ones (an INSERT's block and
  // attributes).
  // kept: the version the entity replaces, whose extended data, reactors
  // and extension dictionary the new one keeps. groups: the extended-data
  // groups to write in place of the kept ones.
  std::vector<uint8_t> encode_entity(const CE_Entity& e, Handle64 own, Handle64 owner,
                                     Handle64 prev, Handle64 next,
                                     const SpreadWriter* more_handles = nullptr,
                                     const std::vector<uint8_t>* kept = nullptr,
                                     const SpreadWriter* groups = nullptr);
  // Text of a record (UTF-8) as the drawing stores it, in its code page.
  std::string stored_text(const std::string& utf8) const;
  bool reads_as(const std::string& stored, const char* text) const;
  Handle64 block_header_of(int block, bool paper_space) const;
  Handle64 layer_handle(int index) const;
  bool add_to_control(Handle64 control, Handle64 entry);
  Handle64 take_handle();
  bool owned_objects(const std::vector<uint8_t>& object, const ObjectLayout& l,
                     std::vector<Handle64>& out) const;
  struct OwnedTail {
    bool attribs = false;  // INSERT: attributes follow (POLYLINE: always)
    Handle64 block = {}, first = {}, last = {}, seqend = {};
  };
  bool owned_tail(const std::vector<uint8_t>& object, const ObjectLayout& l, OwnedTail& out) const;
  bool block_has_attdefs(int block) const;
  std::vector<uint8_t> rewrite_header_section() const;
  EditOwner* owner_ = nullptr;

  Dwg13Reader& r_;
  std::string side_paths_[2];
  int side_fds_[2] = {-1, -1};
  // Where the latest copy of an object stands in the side files: the file
  // (0 or 1) and the offset. A copy that a newer one replaces is marked.
  std::map<uint64_t, std::pair<int, int64_t>> side_copies_;
  int64_t side_ends_[2] = {0, 0};
  void mark_side_copy(uint64_t k);
  bool changed_ = false;
  HeaderVars header_ = {}, snapshot_ = {};
  std::map<uint64_t, std::vector<uint8_t>> versions_;  // changed and new objects
  std::vector<uint64_t> new_handles_;                  // in creation order
  // The index in new_handles_ of each handle indexed so far (made_position).
  mutable std::map<uint64_t, int32_t> made_index_;
  mutable size_t made_indexed_ = 0;
  std::set<uint64_t> deleted_;
  std::map<uint64_t, std::pair<Handle64, Handle64>> block_ends_;  // first, last entity
  Handle64 seed_ = {};
  std::vector<Handle64> new_layers_;  // layer indexes from the count at open on
  std::vector<Handle64> new_appids_;  // likewise for application ids
  std::vector<Handle64> new_styles_, new_ucs_;  // text styles, UCSs
  Handle64 style_handle(int index) const;
  Handle64 control_of(int kind) const;
  Handle64 entry_handle(int kind, int index) const;
  // kept: the version an entry replaces.
  std::vector<uint8_t> encode_table_entry(int kind, const CE_TableEntry& entry, Handle64 own,
                                          const std::vector<uint8_t>* kept);
  int new_named_entry(int kind, const CE_TableEntry& entry, Handle64* handle);
  int new_group(const CE_TableEntry& entry, Handle64* handle);
  bool add_to_dictionary(Handle64 dictionary, const std::string& name, Handle64 item);
  bool rename_in_dictionary(Handle64 dictionary, Handle64 item, const std::string& name);
  int replace_group(Handle64 h, int index, const CE_TableEntry& entry);
  bool write_group_members(const CE_TeGroup& g, SpreadWriter& w) const;
  Handle64 appid_handle(int index) const;
  int appid_index(Handle64 h) const;
  // The entity with its groups replaced by groups (a new version).
  int rewrite_extended_data(Handle64 h, const std::vector<uint8_t>& old, const ObjectLayout& l,
                            const SpreadWriter& groups);
  // Blocks added since the last save (block indexes from the count at open
  // on): the block header and the attribute definitions written into it.
  struct NewBlock {
    Handle64 header = {};
    std::vector<CE_Entity> attdefs;
  };
  std::vector<NewBlock> new_blocks_;
  int new_block_entity(const CE_Entity& e, Handle64 header, Handle64 h, Handle64 prev,
                       const SpreadWriter* more_handles, const SpreadWriter* groups = nullptr);
  // Viewports: the "ACAD" application, the layer handles by index, a new
  // viewport with its viewport entity header(s), a changed one, a viewport
  // entity header object and the rewrite of a header's next reference.
  Handle64 acad_appid() const;
  std::vector<Handle64> layer_handles() const;
  int new_viewport(const CE_Entity& e, Handle64* handle);
  int set_viewport(const CE_Entity& e, const std::vector<uint8_t>& old, const ObjectLayout& l);
  std::vector<uint8_t> encode_vp_header(Handle64 own, Handle64 viewport, Handle64 next, bool on,
                                        const std::string& name) const;
  bool link_vp_header(Handle64 header, Handle64 next);
  bool set_vp_header_reference(Handle64 header, int which, Handle64 value);
  bool release_vp_headers(Handle64 viewport);
  std::vector<Handle64> vp_headers() const;
  std::vector<Handle64> all_vp_headers() const;
  int set_vp_header(int index, const CE_TableEntry& entry);
  int new_vp_header(const CE_TableEntry& entry, Handle64* handle);
  std::vector<Handle64> new_vp_headers_;  // added since the last save
  Handle64 last_vp_header_ = {};          // the last header of the chain
  Handle64 vp_chain_start_ = {};          // the first header, when this edit began the chain
  std::vector<Handle64> new_views_, new_vports_;
  // Images: the class number of a kind (given out when the drawing has
  // none), a new dictionary listed by the named object dictionary, image
  // definitions and IMAGE entities.
  int take_class(int32_t ClassNumbers::*field);
  Handle64 new_dictionary(const std::string& name);
  int new_image_def(const CE_TableEntry& entry, Handle64* handle);
  Handle64 image_def_for(const CE_EntImage& image) const;
  int new_image(const CE_Entity& e, int block, Handle64* handle);
  Handle64 image_dictionary_ = {};
  // The ACIS text of the solid being encoded (empty otherwise), and a new
  // entity with that text taken.
  std::vector<uint8_t> acis_text_;
  int add_entity(const CE_Entity& entity, int block, Handle64* handle);
  // OLE frames: a new one with the bytes of its file as OLE data (kept
  // here while it is encoded).
  int new_ole_frame(const CE_Entity& e, int block, Handle64* handle);
  std::vector<uint8_t> ole_data_;
  std::vector<std::pair<Handle64, std::string>> new_image_defs_;
};

// Steps of the save, for tests that make one fail or end the process
// there: the scratch file written, flushed, the save noted in the owner
// record, the scratch file about to be renamed over the drawing, and
// renamed (nothing is left to fail then: the answer is not asked).
enum Dwg13SaveStep {
  R13_SAVE_WRITTEN = 1,
  R13_SAVE_FLUSHED,
  R13_SAVE_RENAMED,
  R13_SAVE_NOTED,
  R13_SAVE_REPLACED
};
// Called at each step of every save when set (tests only); a false answer
// makes the step fail.
extern std::function<bool(int step)> dwg13_save_step_hook;
// Called before every object version the edit writes to a side file when
// set (tests only); a false answer makes the write fail.
extern std::function<bool(Handle64 object)> dwg13_store_hook;

}  // namespace dwgacc::dwg13
