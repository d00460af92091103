// The drawing table and the library-wide state behind the CE_ functions.
//
// Every open drawing lives in one of 19 slots (slot 0 is never used, so a
// drawing number is the index of its slot). A slot holds what every reader
// shares: the path, kind and version, the header variables, the table-entry
// arrays, the two read handles of the entity stream and its section bounds,
// the handle index, the filter stack and the reader object that serves the
// slot's format. Readers keep their own working state in their reader object.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dwgacc.h"
#include "dwgacc_draw.h"

namespace dwgacc {

class DrawingReader;

constexpr int kSlotCount = 20;          // drawing numbers 1 .. 19
constexpr int kMaxFilters = 7;          // filters per drawing
constexpr int kTableKinds = 15;         // table descriptors 1 .. 15
constexpr int kWorkBlockSize = 48000;   // scratch block of every open drawing
constexpr int kPathSize = 260;

// A baseio file handle; 0 is no file.
using FileHandle = int;

// Header variables of a drawing, in the order the savers write them back.
struct HeaderVars {
  int32_t acadver;
  int32_t attmode;
  double dimasz;
  CE_Point extmax;
  CE_Point extmin;
  int32_t handling;
  uint32_t handseed[2];          // low, high
  uint32_t current_vp_header[2]; // R13+: handle of the current viewport entity header
  CE_Point insbase;
  double ltscale;
  double plinegen;               // 0.0 or 1.0
  int32_t psltscale;
  int32_t tilemode;
  CE_Point viewctr;
  double viewsize;
  double viewtwist;
  CE_Point vpoint;
  int32_t useri[5];
  double userr[5];
};
static_assert(sizeof(HeaderVars) == 264);

// One entry of the handle index: where the entity with a handle lies.
struct HandleIndexEntry {
  uint32_t handle_low;
  uint32_t handle_high;
  int32_t position;
  int32_t replacement;  // position of the entity's rewritten copy, 0 when none
  int32_t block;        // -1 entity section, else the block definition's index
};
static_assert(sizeof(HandleIndexEntry) == 20);

// The entries of one table kind. Memory that entries point to (layer
// visibility bytes of VIEW and VPORT entries, member handles of GROUP
// entries) is taken from own() and lives as long as the drawing is open.
struct TableDescriptor {
  int32_t count_at_open = 0;
  std::vector<CE_TableEntry> entries;
  std::deque<std::vector<uint8_t>> owned;

  int32_t count() const { return static_cast<int32_t>(entries.size()); }
  // A zero-filled block of the given size that stays put until the drawing closes.
  uint8_t* own(size_t bytes);
};

// Shape numbers and names of the shape file of one STYLE entry.
struct ShapeEntry {
  int32_t number;
  char name[32];
};
struct ShapeRecord {
  int32_t loaded = 0;
  std::vector<ShapeEntry> shapes;
};

// The dash pattern of one LTYPE entry as its reader found it; known stays
// false for formats or entries that keep none.
struct LinetypePattern {
  bool known = false;
  bool device = false;  // lengths are pixels of the display, not drawing units
  double length = 0;
  int32_t alignment = 0;
  std::vector<CE_LinetypeElement> elements;

  // A new element of the given length (at most CE_MAX_LINETYPE_ELEMENTS are
  // kept; null past them). Lengths that are not finite count as 0.
  CE_LinetypeElement* add(double element_length);
  // The last element, or null.
  CE_LinetypeElement* last() { return elements.empty() ? nullptr : &elements.back(); }
  // Completes the pattern: the total length given (when finite and above 0)
  // or else the sum of the element lengths; known becomes true.
  void finish(double total);
};

// The fonts of a STYLE entry as CE_GetStyleFont found them, with the names
// they were found for (a changed entry is looked up again).
struct StyleFontCache {
  bool valid = false;
  std::string font, bigfont;
  CE_StyleFont found{};
};

// Positions of the INSERTs of a drawing, in file order, for finding the
// owner of an ATTRIB.
struct AttribOwnerIndex {
  bool complete = false;
  bool building = false;
  std::vector<int32_t> positions;
};

// The attribute positions of the INSERT last asked about.
struct AttributeCache {
  int32_t owner_position = 0;
  int32_t count = 0;
  std::vector<int32_t> positions;
};

struct Slot {
  int number = 0;                   // the drawing number (never changes)
  char path[kPathSize] = {};        // as passed to CE_Open
  int32_t in_use = 0;
  int16_t kind = 0;                 // CE_KIND_*
  uint16_t version_code = 0;        // high word of the identify result
  int32_t open_mode = 0;            // kinds 1 and 19: the mode of CE_Open
  int32_t unchanged = 0;            // 1 while an editable drawing has no unsaved change
  int32_t recovery = 0;             // CE_RECOVERY_*: what the open did about an ended edit's side files

  // The entity stream. Kinds 1 and 2 read through two handles on the same
  // file: handle A carries the entities, handle B the block definitions;
  // the current handle is the one the next read goes through. Kind 3 reads
  // through handle A. Kinds 1 and 19 keep the current entity position here.
  FileHandle handle_a = 0;
  FileHandle handle_b = 0;
  FileHandle current_handle = 0;
  FileHandle preview_handle = 0;
  int32_t current_position = 0;
  FileHandle saved_handle = 0;      // the read position saved by editing operations
  int32_t saved_position = 0;

  // Kinds 1 and 2: the entity section and the block section, [start, end).
  int32_t entity_start = 0;
  int32_t entity_end = 0;
  int32_t block_start = 0;
  int32_t block_end = 0;
  // One offset per block definition: kind 1 relative to the block section
  // start, kind 2 the absolute offset of the block's BLOCK entity.
  std::vector<int32_t> block_offsets;
  // Kind 1: the block definition the last positioned read fell into.
  int32_t current_block_index = 0;

  HeaderVars header = {};
  TableDescriptor tables[kTableKinds + 1];  // index 0 unused
  std::vector<ShapeRecord> shapes;           // one per STYLE entry
  std::vector<LinetypePattern> linetype_patterns;  // by LTYPE entry index
  std::vector<StyleFontCache> style_fonts;         // by STYLE entry index

  // Handle index (kinds 1, 2, 3) and the index file in use.
  std::vector<HandleIndexEntry> handle_index;
  int32_t index_complete = 0;
  int32_t index_unsorted = 0;
  int32_t building_handle_index = 0;
  char index_file[kPathSize] = {};

  AttribOwnerIndex attrib_owners;
  AttributeCache attrib_cache;
  int32_t counting_attribs = 0;     // set while a reader counts attributes
  int32_t skip_attrib_owner = 0;    // set while ATTRIB records must not look up their owner

  int32_t filter_count = 0;
  CE_Filter filters[kMaxFilters + 1] = {};  // entry 0 unused

  std::vector<char> work_block;     // kWorkBlockSize bytes while open

  std::unique_ptr<DrawingReader> reader;

  Slot();
  ~Slot();
  Slot(Slot&&) noexcept;
  Slot& operator=(Slot&&) noexcept;

  bool editable() const { return (open_mode & 2) != 0; }
  // True while the next-entity readers must fill only the common part of a
  // record (the handle index, the attribute-owner index or an attribute
  // count is being built).
  bool scanning() const {
    return building_handle_index || attrib_owners.building || counting_attribs;
  }
  TableDescriptor& table(int kind) { return tables[kind]; }
  // Records the current entry counts as the counts at open.
  void mark_tables_opened();
};

// The password for protected drawings. It is handed out once per open and
// wiped after that open and when the library is reset or unloaded.
class PasswordStore {
 public:
  static constexpr int kMaxLength = 80;
  // 1 when stored; 0 for a longer text (the stored one stays).
  int set(const char* text);
  // Copies the password into buffer (size bytes) and gives its length, or 0
  // when none is set or it does not fit. Marks the password as used.
  int take(char* buffer, int size);
  bool used() const { return used_; }
  void wipe();

 private:
  char text_[kMaxLength + 1] = {};
  bool used_ = false;
};

struct Library {
  int32_t loaded = 0;
  Slot slots[kSlotCount];
  std::vector<std::string> font_paths;  // at most 10, each ending in a separator
  std::string xref_paths;               // a stored folder list, at most 1023 characters
  PasswordStore password;
  int32_t identify_in_progress = 0;
  // Why the last CE_Open failed (CE_OPEN_FAILURE_*), and the release text
  // of the file's first bytes.
  int32_t open_failure = 0;
  char open_release[8] = {};
};

Library& library();

// A reader found that the file ends before data its header declares: the
// open (or identify) under way fails as cut short.
void ce_note_cut_short();

// The slot of a drawing number, or null outside 1 .. 19.
Slot* ce_slot(int drawing);
// The slot of a drawing number when it holds an open drawing, else null.
Slot* ce_open_slot(int drawing);
// Frees everything a slot holds and makes it free again.
void ce_release_slot(Slot& slot);

// Zero-fills the drawing table and all library-wide values. Does not close
// the drawings; callers close them first.
void ce_reset_library();
// The drawing number of the open drawing whose path equals the text exactly, or -1.
int ce_find_slot_by_path(const char* path);
// -1, 0 or 1: the high words compared unsigned first, then the low words.
int ce_compare_handles(uint32_t a_low, uint32_t a_high, uint32_t b_low, uint32_t b_high);
// Kinds 1 and 2: makes the handle of the section holding the position
// current (handle A for the entity section, handle B for the block section;
// for kind 1 also the current block index). Positions outside both change nothing.
void ce_select_read_handle(Slot& slot, int32_t position);

// The walk under way of a reader that guards its walks against cycles.
struct WalkMark {
  uint32_t generation = 0;  // the walk's visited objects carry this mark
  int32_t next = 0;         // where the walk reads next
  int32_t last = 0;         // the object it read last
};

// The read position of a slot (current handle, current entity position,
// the offsets of both read handles, and of the current handle when it is
// another one, and the reader's walk), restored when the guard ends.
class ReadPositionGuard {
 public:
  explicit ReadPositionGuard(Slot& slot);
  ~ReadPositionGuard();
  ReadPositionGuard(const ReadPositionGuard&) = delete;
  ReadPositionGuard& operator=(const ReadPositionGuard&) = delete;

 private:
  Slot& slot_;
  FileHandle current_;
  int32_t position_;
  long offset_a_;
  long offset_b_;
  long offset_current_;
  WalkMark walk_;
};

// Sets the filter stack of a slot aside while the guard lives.
class FilterBypass {
 public:
  explicit FilterBypass(Slot& slot);
  ~FilterBypass();
  FilterBypass(const FilterBypass&) = delete;
  FilterBypass& operator=(const FilterBypass&) = delete;

 private:
  Slot& slot_;
  int32_t count_;
};

// Copies text into a field of size bytes, cutting it and always terminating.
void ce_copy_text(char* field, size_t size, const char* text);
template <size_t N>
void ce_copy_text(char (&field)[N], const char* text) {
  ce_copy_text(field, N, text);
}

}  // namespace dwgacc
