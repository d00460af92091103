// The reader of DWG drawings from release 1.x to release 12 (slot kind 1).
//
// One Dwg12Reader serves one open drawing. It reads the fixed file header
// (section addresses, table descriptors, header values), builds the slot's
// table entries once at open and decodes entities on demand into its
// R12State, from which the builders make CE_Entity records.
//
// The entity stream runs on two handles of the drawing file: handle A for
// the entity section (and the extra entity section that jump entities lead
// to), handle B for block definitions. A position is the absolute offset of
// an entity in the file.
//
// Releases 1.x keep a layout of their own (no table section, entities
// without a length word, block definitions inline in the entity stream):
// see dwg12_r1.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/reader.h"
#include "base/states.h"
#include "dwg12/dwg12_bytes.h"
#include "dwg12/dwg12_edit.h"

namespace dwgacc {

class Dwg12EditCycle;

// Version indexes of the file versions.
constexpr int kR1 = -1;          // "AC1.x"
constexpr int kR2 = 0;           // "AC2.x", AC1001, AC1002
constexpr int kR26 = 1;          // AC1003
constexpr int kR9 = 2;           // AC1004, AC1005
constexpr int kR10 = 3;          // AC1006
constexpr int kR11 = 4;          // AC1009 (R11 and R12)
// USERR1 to USERR5 of an R11/R12 header: five doubles from here.
constexpr size_t kUserrOffset = 0x379;
constexpr int kNotThisFormat = -99;

// The version index of the first bytes of a file, or kNotThisFormat.
int dwg12_version_index(const uint8_t* head, size_t size);
// The version code that identify reports for a version index.
uint16_t dwg12_version_code(int version_index);
// (version code << 16) | 1 for a DWG R1.x-R12 file, else 0.
int dwg12_identify(const char* path);

// A table descriptor of the file header.
struct Dwg12Table {
  int32_t size = 0;     // record size
  int32_t count = 0;    // record count
  uint16_t word = 0;    // not interpreted
  int32_t offset = 0;   // file offset of record 0
};

// Table kinds in the order of the file header.
enum Dwg12TableIndex {
  T_BLOCK, T_LAYER, T_STYLE, T_LTYPE, T_VIEW, T_UCS, T_VPORT, T_APPID, T_DIMSTYLE, T_VX,
  T_COUNT
};

// One entry of the block position index: where each block definition lies.
struct Dwg12BlockPosition {
  uint16_t added = 0;        // entities added to the block while editing
  uint32_t changed = 0;      // 1 when an entity of the block changed while editing
  uint32_t found = 0;        // 1 when the definition was found and walked
  uint32_t start = 0;        // offset of the definition in the block section
  uint32_t sort_key = 0;     // the same offset; the entries are sorted on it
  uint32_t bytes_added = 0;  // bytes of entities added while editing
  uint32_t block_handle[2] = {};   // low, high
  uint32_t endblk_handle[2] = {};  // low, high
};

// One application group of an entity's extended data.
struct Dwg12XdataGroup {
  int32_t application = 0;  // APPID index
  int32_t position = 0;     // offset of the group's bytes in the data (behind its 1001 group)
  int32_t length = 0;       // bytes of the group
};

// A VIEWPORT's entry in the viewport entity table.
struct Dwg12ViewportEntry {
  int32_t position = -1;
  int16_t status = 0;
};

class Dwg12Reader : public DrawingReader {
 public:
  explicit Dwg12Reader(Slot& slot);
  ~Dwg12Reader() override;

  int open(const char* path, int mode) override;
  int close() override;
  int update() override;
  void note_change() override;

  // --- editing (dwg12_save.cpp) ---
  int set_table_entry(int kind, int index, const CE_TableEntry& entry) override;
  int new_table_entry(int kind, const CE_TableEntry& entry) override;
  int set_entity(const CE_Entity& entity) override;
  int set_attrib_by_position(int32_t position, int index, const CE_Entity& entity) override;
  int new_extended_data(const CE_Entity& entity, int application, const void* data,
                        int size) override;
  int set_extended_data(const CE_Entity& entity, int group, int application, const void* data,
                        int size) override;
  int new_entity(const CE_Entity& entity, int block, uint32_t* handle,
                 const void* acis_source) override;
  int delete_entity_by_position(int32_t position) override;
  int delete_entity_by_handle(uint32_t low, uint32_t high) override;

  long handle_offset(FileHandle handle) override { return tell(handle); }
  void set_handle_offset(FileHandle handle, long offset) override { seek(handle, offset); }
  int first_entity_position(int32_t* position) override;
  int entity_position(int32_t* position) override;
  int next_entity(CE_Entity* entity) override;
  int damage(int32_t* at) const override {
    if (at) *at = damaged_at_;
    return damaged_at_ ? CE_OPEN_FAILURE_DAMAGED : 0;
  }
  // With edit_map the position is one in the side file of the entities
  // made in the edit cycle: of the blocks with in_block, else of the entity
  // section. The stream then goes on in that file.
  int entity_by_position(int32_t position, CE_Entity* entity, int edit_map,
                         int in_block) override;
  // Entities made in the edit cycle are found in its side files.
  int locate_handle(uint32_t low, uint32_t high, HandleLocation* where) override;
  // The attributes of an INSERT made in the edit cycle follow it in its side file.
  int num_attribs_by_handle(uint32_t low, uint32_t high) override;
  int attrib_by_handle(uint32_t low, uint32_t high, int index, CE_Entity* entity) override;
  int set_attrib_by_handle(uint32_t low, uint32_t high, int index,
                           const CE_Entity& entity) override;
  int find_block_by_index(int index) override;
  int find_block_by_name(const char* name) override;

  int num_extended_data(const CE_Entity& entity) override;
  int extended_data_size(const CE_Entity& entity, int group, int32_t* application) override;
  int extended_data(const CE_Entity& entity, int group, int32_t* application, void* buffer,
                    int size) override;

  int32_t attrib_owner_position(const CE_Entity& attrib) override;
  // Text of a drawing that names no code page was read as Windows-1252.
  unsigned text_code_page() override { return code_page_ ? code_page_ : 1252; }

  // For tests and the editor: the block position index built at open.
  const std::vector<Dwg12BlockPosition>& block_positions() const { return block_positions_; }

 private:
  // --- file level (dwg12_file.cpp) ---
  // Reads the header, tables and block positions of the opened path.
  bool read_drawing(const char* path);
  bool open_file(const char* path);
  bool read_header();
  bool check_extents(long file_size) const;
  void copy_header_vars();
  bool build_block_positions();
  void release();

  // --- editing (dwg12_save.cpp) ---
  bool start_edit_cycle();
  // Ends a cycle whose save failed: the side files go; the backup copy goes
  // only while the drawing itself is in place, else it becomes the drawing.
  void end_failed_cycle();
  bool save_edits(bool keep_open);
  bool write_saved_drawing(int in, int out, long old_size);
  bool reload();
  bool read_head(int32_t position, uint8_t head[4]);
  // Where the record at a drawing position lies once the jumps that lead
  // from there are followed, with its head; -1 when it cannot be read.
  int32_t live_record_at(int32_t position, uint8_t head[4]);
  // The file offset a jump entity's target word names.
  long jump_target(int32_t word) const;
  bool deleted_in_cycle(FileHandle file, long offset) const;
  // The end of the entity or block section that holds a position, else 0.
  int32_t section_end_of(int32_t position) const;
  // The new version of the record at a drawing offset when the edit cycle
  // replaced it, with the offset behind the old version.
  bool swapped_record(FileHandle file, long offset, std::string* bytes, long* old_end);
  // The live version of an entity of the drawing's entity section or of the
  // cycle's new entities, as stored: its bytes and where they lie.
  bool stored_version(const CE_Entity& entity, std::string* bytes, Dwg12SideFile* file,
                      int32_t* at, Dwg12SideRecord** cycle_record);
  Dwg12EncodeContext encode_context() const;
  // The entity at the record's position as read now; false unless it has
  // the record's handle and type.
  bool read_stored_entity(const CE_Entity& entity, CE_Entity* was);
  // Appends a new version of an entity to its side file and marks the one it
  // replaces deleted there.
  int store_new_version(const CE_Entity& entity, Dwg12SideRecord* cycle_record, Dwg12SideFile file,
                        int32_t at, const std::string& record);
  // Adds an application group (group -1) or replaces group i of an
  // entity's extended data.
  int edit_extended_data(const CE_Entity& entity, int group, int application, const void* data,
                         int size);
  // --- table entries while editing (dwg12_table_edit.cpp) ---
  bool table_record(int kind, int index, std::string* bytes);
  int new_block(const CE_TableEntry& entry);
  // Sets the flags of a block's table record (a new version of it).
  bool set_block_flags(int block, int flags);
  // The ATTDEFs of a block, for the attributes of a new INSERT.
  bool attribute_definitions(int block, std::vector<CE_Entity>* attdefs);
  void take_table_values(int kind, CE_TableEntry& stored, const CE_TableEntry& given);

  // --- tables (dwg12_tables.cpp) ---
  bool read_tables();
  bool read_record(const Dwg12Table& table, int index, std::array<uint8_t, 1024>& record,
                   int32_t* offset);
  // Reads every record of a table into the slot's entries of a kind; fill
  // completes each entry, its cursor standing behind the name.
  using RecordFill = std::function<void(int index, CE_TableEntry& entry, ByteCursor& fields)>;
  bool read_records(int kind, const Dwg12Table& table, const RecordFill& fill);
  // Layer visibility of a VIEW or VPORT entry: one byte per layer, 0 for the
  // layers that are off.
  uint8_t* layer_visibility_for_entry(int kind);

  // --- entities (dwg12_entities.cpp) ---
  // Decodes the entity at the current handle's offset into state_: 1; -1
  // for a record whose fields cannot be decoded (the stream then stands
  // behind it); 0 at the end of the sections or where no record can be read.
  int read_entity(int depth);
  // The record at the stream position; pass_over goes on past records that
  // cannot be decoded (walks do, reads by position do not).
  int read_record(CE_Entity* entity, bool pass_over);
  bool in_sections(long offset) const;
  // The optional fields in front of the kind's fields.
  bool decode_common(ByteCursor& in, uint8_t kind, uint32_t head, long entity_offset);
  bool decode_viewport_xdata(ByteCursor xdata);
  bool decode_kind(ByteCursor& in, uint8_t kind, uint16_t option, uint32_t head);
  // TEXT (attribute 0), ATTDEF and ATTRIB (attribute: their kind).
  bool decode_text(ByteCursor& in, uint16_t option, int attribute);
  bool decode_text_options(ByteCursor& in, uint16_t option);
  bool decode_dimension(ByteCursor& in, uint16_t option);
  bool decode_polyline(ByteCursor& in, uint16_t option);
  bool decode_vertex(ByteCursor& in, uint16_t option);
  bool valid_block(int block) const;
  void finish_record(CE_Entity* entity);

  // --- releases 1.x (dwg12_r1.cpp) ---
  bool read_r1_header();
  bool build_r1_blocks();
  int read_r1_entity();
  int r1_block_index(const char* name) const;

  // Text of the drawing's code page into UTF-8 in place.
  template <size_t N>
  void to_utf8(char (&field)[N]) const {
    ce_text_to_utf8(field, N, code_page_);
  }

  // The read handles of the side files of the entities made in the edit
  // cycle (.e_n and .b_n), which the reader keeps the offsets of; the
  // stream reads all handles through these.
  static constexpr FileHandle kNewEntities = -2;
  static constexpr FileHandle kNewBlockEntities = -3;
  static bool is_side_handle(FileHandle handle) {
    return handle == kNewEntities || handle == kNewBlockEntities;
  }
  long tell(FileHandle handle) const;
  bool seek(FileHandle handle, long offset);
  int read_from(FileHandle handle, void* bytes, int count);

  // --- lookups (dwg12_lookup.cpp) ---
  // The positions in .e_n of the attributes of an INSERT made in the edit
  // cycle; false for any other handle.
  bool new_insert_attributes(uint32_t low, uint32_t high, std::vector<int32_t>* positions);
  int count_xdata_groups(const CE_Entity& entity);
  // The extended data of the entity's version in the edit cycle, when the
  // cycle replaced or made it (live: the answer is the cycle's, even empty).
  bool live_xdata(const CE_Entity& entity, std::string* data, bool* live);
  bool build_attrib_owner_index();
  bool walk_for_inserts(int32_t start, int32_t end, bool block_section);

  // Section bounds of the file (absolute offsets).
  int version_ = 0;
  // Where a walk of the entity section stopped at a record that is none
  // (its length runs past any record's), before the section's end; 0: none.
  int32_t damaged_at_ = 0;
  // The Windows code page of the drawing's text (R11 and later name one in
  // the header); 0 for the library's default.
  unsigned code_page_ = 0;
  int32_t entities_start_ = 0;
  int32_t entities_declared_end_ = 0;
  int32_t entities_end_ = 0;  // the entity end bound
  int32_t blocks_start_ = 0;
  int32_t blocks_size_ = 0;
  int32_t blocks_end_ = 0;
  int32_t extras_start_ = 0;
  int32_t extras_size_ = 0;
  int32_t extras_end_ = 0;
  Dwg12Table tables_[T_COUNT];
  Dwg12Table vx_edit_;  // size, count word and offset kept for the editor

  // Header values as read.
  HeaderVars header_ = {};
  uint8_t handseed_bytes_[8] = {};

  std::array<uint8_t, 1024> record_ = {};  // table records and release 1.x entities
  std::vector<uint8_t> entity_record_;      // the entity record read last, behind its head
  R12State state_;
  // Lists beside the table entries.
  std::vector<int32_t> block_definition_offsets_;
  std::vector<uint8_t> block_flags_;
  std::vector<uint8_t> style_flags_;
  std::vector<double> style_widths_;
  std::vector<std::string> style_fonts_;
  std::vector<Dwg12ViewportEntry> viewports_;
  std::vector<uint8_t> layer_visible_;
  std::vector<Dwg12BlockPosition> block_positions_;

  // Entity registers.
  uint8_t current_block_flags_ = 0;
  uint16_t option_words_[33] = {};  // the option word of the last entity of each kind
  int16_t paper_space_value_ = 0;
  bool resolving_r1_blocks_ = true;  // R1.x: INSERTs look their block up by name
  uint8_t extended_flags_ = 0;
  bool state_swapped_ = false;  // the last record read was a new version of the edit cycle
  long side_offsets_[2] = {};   // of kNewEntities and kNewBlockEntities

  // The edit cycle of an editable drawing, else null.
  std::unique_ptr<Dwg12EditCycle> edit_;

  // Caches of the lookups.
  // The application groups of the entity counted last, with its data.
  struct XdataOwner {
    int32_t position = 0, xdata_position = 0;
    uint32_t handle[2] = {};
    bool operator==(const XdataOwner&) const = default;
  };
  std::vector<Dwg12XdataGroup> xdata_groups_;
  std::string xdata_bytes_;
  XdataOwner xdata_owner_;
};

}  // namespace dwgacc
