// Editing of DWG R11/R12 drawings: the edit cycle with its side files, the
// record check value, the entity and table-record encoders and the save.
//
// Editing never rewrites the drawing. Deleted entities are kept as a set of
// positions in memory, new entities and table records go to side files
// beside the drawing, and a save writes a complete new drawing beside the
// old one, flushes it and renames it over the old one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/edit_owner.h"
#include "base/library.h"
#include "dwgacc.h"

namespace dwgacc {

// Flags of an R11/R12 entity record's flag word: which optional fields
// follow its common part. Shared by the entity reader and the encoders.
namespace r12_record {
constexpr uint32_t kColour = 0x0100;
constexpr uint32_t kLinetype = 0x0200;
constexpr uint32_t kElevation = 0x0400;
constexpr uint32_t kThickness = 0x0800;
constexpr uint32_t kHandle = 0x2000;
constexpr uint32_t kExtendedFlags = 0x4000;
constexpr uint32_t kFollows = 0x8000;
// The longest record (head and check value included) that is read or written.
constexpr uint32_t kLongestLength = 32004;
}  // namespace r12_record

// The check value of R11/R12 records, headers and trailers: the reflected
// CRC-16 of polynomial 0xA001 started at 0xC0C1.
uint16_t dwg12_crc16(const uint8_t* bytes, long length);

// 64-bit handle arithmetic on a (low, high) pair; false on overflow.
bool r12edit_handle_add(uint32_t handle[2], bool add, uint32_t low, uint32_t high);

// Side files of an edit cycle, in this order.
enum Dwg12SideFile { SF_ENT_M, SF_ENT_N, SF_TAB_M, SF_TAB_N, SF_BLK_M, SF_BLK_N, SF_COUNT };

// A record kept in a side file.
struct Dwg12SideRecord {
  int32_t position = 0;
  int32_t length = 0;
  uint32_t handle[2] = {};  // entities: low, high
};

// A block defined in the edit cycle: its BLOCK, its entities and its ENDBLK,
// all in .b_n.
struct Dwg12NewBlock {
  int index = 0;  // of its BLOCK table entry
  Dwg12SideRecord block, endblk;
  std::vector<Dwg12SideRecord> entities;
  std::vector<CE_Entity> attdefs;  // as given, for the attributes of its INSERTs
};

// The record of a handle among records made in an edit cycle, found by a
// binary search (records are appended as their handles are given out, so
// their handles ascend); null when absent.
Dwg12SideRecord* dwg12_find_new_record(std::vector<Dwg12SideRecord>& records, uint32_t low,
                                       uint32_t high);

inline constexpr const char* kOutputStarted = "started";

// The state of one edit cycle: from an editable open (or a save) to the
// next save or the close.
class Dwg12EditCycle {
 public:
  ~Dwg12EditCycle();

  // Takes the drawing for this editor: the owner record (.own) beside it
  // names this process. What an editor that no longer runs left behind is
  // dealt with first, before the drawing is read: a save it had written out
  // whole is completed, its other files are removed, and what was done is
  // reported. The outcome (CE_RECOVERY_*), or -1 while another editor holds
  // the drawing, or when the record cannot be made.
  int claim(const std::string& drawing_path);
  // Creates the six signed side files and a copy of the drawing beside it
  // (after claim). A file of one of these names that exists already (a
  // user's file) refuses the cycle: nothing is overwritten. On failure
  // everything created is removed again.
  bool begin(const std::string& drawing_path, const HeaderVars& header);
  // Closes and deletes the side files and the backup copy.
  void remove_files();
  // The owner record, for the save's notes: "output" is kOutputStarted
  // while the save writes its output file and the output's identity
  // (ce_file_identity) once it is whole and flushed.
  EditOwner& owner() { return owner_; }

  // The backup copy stays on disk when the files are removed.
  void keep_backup() { backup_path_.clear(); }
  // Appends a record to a side file; its position, or -1.
  int32_t append(Dwg12SideFile file, const std::string& bytes);
  bool read(Dwg12SideFile file, const Dwg12SideRecord& record, std::string* bytes) const;
  // Reads up to count bytes of a side file at a position below its end;
  // the number read, or -1.
  int read_at(Dwg12SideFile file, long position, void* bytes, int count) const;
  // Where the next record of a side file goes.
  int32_t end_of(Dwg12SideFile file) const { return side_end_[file]; }
  // Sets the deleted bit of the entity record at a side-file position.
  bool mark_deleted(Dwg12SideFile file, int32_t position);

  const std::string& path_of(Dwg12SideFile file) const { return side_paths_[file]; }
  const std::string& backup_path() const { return backup_path_; }
  const std::string& drawing_path() const { return drawing_; }
  bool active() const { return active_; }

  HeaderVars saved_header = {};
  long file_size = 0;                       // size of the drawing when the cycle began
  std::set<int32_t> deleted;                // drawing positions deleted in this cycle
  std::vector<Dwg12SideRecord> new_entities;        // main entity section, in .e_n
  // New versions of entities of the drawing, by the drawing position of the
  // entity they replace: of the entity section in .e_m, of the block
  // definitions in .b_m.
  std::map<int32_t, Dwg12SideRecord> replaced;
  std::map<int32_t, Dwg12SideRecord> replaced_in_blocks;
  // The new version of the drawing's record at a position and the side file
  // that holds it; null when the cycle did not replace it.
  const Dwg12SideRecord* replacement(int32_t position, Dwg12SideFile* file) const;
  std::vector<Dwg12NewBlock> new_blocks;
  // Entities added to the drawing's own blocks, in .b_n, by block index.
  std::map<int, std::vector<Dwg12SideRecord>> added_to_blocks;
  // The latest version of an entity made in this cycle (of the entity
  // section, a new block with its BLOCK and ENDBLK, or a block of the
  // drawing), with the side file that holds it and its block (-1 for the
  // entity section); null for any other handle.
  Dwg12SideRecord* new_record(uint32_t low, uint32_t high, Dwg12SideFile* file, int* block);
  std::vector<Dwg12SideRecord> new_table_records[16];  // by table kind, in .t_n
  // New versions of the drawing's table records, in .t_m, by kind and index.
  std::map<int, Dwg12SideRecord> changed_table_records[16];

 private:
  std::string drawing_;
  std::string side_paths_[SF_COUNT];
  int side_fds_[SF_COUNT] = {-1, -1, -1, -1, -1, -1};
  int32_t side_end_[SF_COUNT] = {};
  std::string backup_path_;
  bool backup_made_ = false;
  bool active_ = false;
  EditOwner owner_;
};

// What the entity encoders need to know of the drawing.
struct Dwg12EncodeContext {
  int layer_count = 0x7FFF;
  int style_count = 1;
  int block_count = 0;
  int16_t paper_space_value = 0;  // of new paper-space entities
  unsigned code_page = 0;         // of the drawing's text (0: the default)
  // The number of a SHAPE record's shape in its style's shape file, or -1.
  std::function<int(const CE_Entity&)> shape_number;
  // A new version of a stored TEXT, ATTDEF, ATTRIB or SHAPE falls back on
  // the stored style (and shape number) where the record's are not valid.
  int stored_style = 0;
  int stored_shape_number = 0;
};

// The R11/R12 record kind of a CE_Entity record type, 0 for none.
int r12edit_kind_of(int type);
// Encodes an entity as an R11/R12 record. With stored bytes (the version it
// replaces) the record keeps their kind, handle, extended data and
// paper-space value; without them it is a new entity, and POLYLINE, VERTEX
// and DIMENSION are refused. VIEWPORT is never encoded. Empty when the
// record cannot be encoded.
std::string r12edit_encode_entity(const CE_Entity& entity, const Dwg12EncodeContext& context,
                                  const std::string& stored);
// The ATTRIB that an ATTDEF gives a new INSERT (its common part, the
// ATTDEF's texts and fields, points moved by the insertion point), or with
// no ATTDEF the SEQEND behind the attributes.
CE_Entity r12edit_make_attrib(const CE_Entity& insert, const CE_Entity* attdef);
// A new entity with a default context.
std::string r12edit_encode_new_entity(const CE_Entity& entity);
// Encodes an APPID, LAYER, STYLE, UCS, VIEW or VPORT table record of an
// R11/R12 drawing over the bytes of its old version (for a new entry: zero
// bytes of the table's record size with the R11 word). A STYLE keeps the
// old version's font name with keep_font. Empty when the entry cannot be
// encoded or its record would not have the table's record size.
// Names go into the drawing's code page (0: the default).
std::string r12edit_encode_table_record(int kind, const CE_TableEntry& entry,
                                        const std::string& base, bool keep_font,
                                        unsigned code_page);
// A new LAYER table record; empty unless record_size is the LAYER record size.
std::string r12edit_encode_layer(const CE_TableEntry& entry, int record_size,
                                 unsigned code_page);

// Steps of the save, for tests that stop a save part of the way.
enum Dwg12SaveStep {
  SAVE_OUTPUT_CREATED = 1, SAVE_HEADER_WRITTEN, SAVE_ENTITIES_WRITTEN, SAVE_TABLES_WRITTEN,
  SAVE_TAIL_WRITTEN, SAVE_PATCHED, SAVE_FLUSHED, SAVE_RENAMED, SAVE_REOPENED, SAVE_STEP_COUNT
};
// Called at each step of every save when set (tests only).
extern std::function<void(int step)> dwg12_save_step_hook;

// The largest values the header and trailer fields of an R11/R12 drawing
// hold (tests lower them): the file offset at which the reader takes a
// section or a table (it refuses a drawing that puts one further), the
// sizes of the block and extra sections (24 bits beside their flags), the
// start of the extra section (28 bits) and the entries of a table (16 bits,
// read signed). A save whose drawing would need a larger value fails.
struct Dwg12Limits {
  int64_t offset = 50000000;
  int64_t section_size = 0xFFFFFF;
  int64_t extras_start = 0x0FFFFFFF;
  int64_t table_count = 0x7FFF;
};
extern Dwg12Limits dwg12_limits;
bool dwg12_offset_fits(int64_t offset);

}  // namespace dwgacc
