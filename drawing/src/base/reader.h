// The interface between the CE_ functions and the format readers.
//
// Each format (DWG R1.x-R12, DXF, DGN, DWG R13+) has one reader class derived
// from DrawingReader and registers it once for its slot kind with
// DWGACC_REGISTER_READER in one of its own source files. CE_Open creates one
// reader object per opened drawing and keeps it in the drawing's slot until
// CE_Close; the object holds the reader's working state for that drawing, so
// drawings of any kinds can be open side by side.
//
// The CE_ functions check the drawing number, the slot kinds that serve the
// call and the editable flag before they call a reader, and do the work that
// is common to all readers themselves (filters, handle lookup through the
// handle index, header variables, table entries, layer and block flags). A
// method that a reader does not override gives the call's failure result.
//
// Before calling a reader the CE_ functions position the stream as follows:
// - first_entity_position, kinds 1 and 2: handle A is made current;
// - find_block_by_index and find_block_by_name, kinds 1 and 2: handle B is
//   made current (find_block_by_index only for an index below the BLOCK count
//   at open, for kinds 1, 2 and 19);
// - entity_by_position, kinds 1, 2 and 19: ce_select_read_handle for the position;
// - CE_SetEntityPosition is done without the reader: kind 1 makes handle A
//   current, seeks handles A and B and sets current_position; kind 2 makes
//   handle A current and seeks handles A and B; kind 3 seeks handle A; kind
//   19 makes handle A current and sets current_position. position_set() is
//   called afterwards.
//
// What the readers keep in the slot (library.h): the read handles (a reader
// zeroes a handle it closes; CE_Close closes those left open), the section
// bounds and block offsets of kinds 1 and 2, the header variables, the table
// entries, and for kind 19 the current entity position. Records are built
// from R12State or EntityParseBuffer with the builders of builders.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/library.h"
#include "dwgacc.h"
#include "dwgacc_draw.h"

namespace dwgacc {

class HatchData;
struct Wires;

// The multiline data of CE_GetMLine as a reader gives it: the entity's
// fields and vertices, and its style when the reader reads the style
// itself (else the caller takes it from the MLINESTYLE table entry the
// record names).
struct MLineData {
  CE_MLineInfo* info = nullptr;  // filled by the reader
  std::vector<CE_MLineVertex>* vertices = nullptr;
  bool style_read = false;
};

// Where an entity found by handle lies (see DrawingReader::locate_handle).
struct HandleLocation {
  int32_t position = 0;
  int32_t edit_map = 0;   // 1: the position is in the file of new entities
  int32_t block = -1;     // kind 1: the block definition holding the entity
};

class DrawingReader {
 public:
  explicit DrawingReader(Slot& slot) : slot_(slot) {}
  virtual ~DrawingReader();
  DrawingReader(const DrawingReader&) = delete;
  DrawingReader& operator=(const DrawingReader&) = delete;

  // --- Opening, closing, saving -------------------------------------------
  // Opens the file and fills the slot: header variables, table entries (with
  // mark_tables_opened()), for kinds 1 and 2 the read handles, the section
  // bounds and the block offsets. The slot's number, kind, version code,
  // path and open mode are set before the call; the slot counts as in use
  // during it, so the CE_ functions may be called on it. 1, or 0 after
  // releasing what was taken (the slot is then freed).
  virtual int open(const char* path, int mode) = 0;
  // Closes the drawing (writing back an edited one) and releases the
  // reader's resources. The slot is freed afterwards whatever the result;
  // 0 reports a failed write-back.
  virtual int close() = 0;
  virtual int update() { return 0; }
  // A change of an editable drawing: the slot's unchanged flag goes, and
  // the editor notes the change where an editor that finds the edit left
  // behind looks (note_change).
  void mark_changed() {
    slot_.unchanged = 0;
    note_change();
  }
  virtual void note_change() {}

  // --- Table entries (editable kinds 1 and 19) -----------------------------
  virtual int set_table_entry(int kind, int index, const CE_TableEntry& entry);
  virtual int new_table_entry(int kind, const CE_TableEntry& entry);

  // --- Entity stream ---------------------------------------------------------
  // The read offset of one of the slot's file handles, and setting it. A
  // reader that reads through its own buffers keeps the offsets itself and
  // answers for them; others leave them to the handles.
  virtual long handle_offset(FileHandle handle);
  virtual void set_handle_offset(FileHandle handle, long offset);

  virtual int first_entity_position(int32_t* position) = 0;
  virtual int entity_position(int32_t* position) = 0;
  virtual void position_set(int32_t position);
  // What a reader keeps of the walk under way beyond its position (the
  // guard against cycles of links), for reads that position the stream and
  // put it back (ReadPositionGuard): the walk is set aside (an empty mark:
  // none under way) and restored.
  virtual WalkMark walk_mark() const { return {}; }
  virtual void restore_walk(const WalkMark&) {}
  // Reads the entity at the stream position into the record (cleared first,
  // drawing number and position set), without filters. While the slot is
  // scanning() only the common part is filled. 0 at the end or on failure.
  virtual int next_entity(CE_Entity* entity) = 0;
  // edit_map and in_block come from the handle index (0 for CE_GetEntityByPosition).
  virtual int entity_by_position(int32_t position, CE_Entity* entity, int edit_map,
                                 int in_block) = 0;
  // Finds an entity by handle without the handle index: 1 found, 0 not
  // found, -1 when the handle index is to be searched instead (the default).
  virtual int locate_handle(uint32_t low, uint32_t high, HandleLocation* where);
  virtual int find_block_by_index(int index);
  virtual int find_block_by_name(const char* name);

  // --- Editing (editable kinds 1 and 19) -----------------------------------
  virtual int set_entity(const CE_Entity& entity);
  virtual int new_entity(const CE_Entity& entity, int block, uint32_t* handle,
                         const void* acis_source);
  virtual int delete_entity_by_position(int32_t position);
  virtual int delete_entity_by_handle(uint32_t low, uint32_t high);

  // --- Extended data (kinds 1 and 19; kind 3 is served by the CE_ layer) ----
  virtual int num_extended_data(const CE_Entity& entity);
  virtual int extended_data_size(const CE_Entity& entity, int group, int32_t* application);
  virtual int extended_data(const CE_Entity& entity, int group, int32_t* application,
                            void* buffer, int size);
  virtual int set_extended_data(const CE_Entity& entity, int group, int application,
                                const void* data, int size);
  virtual int new_extended_data(const CE_Entity& entity, int application, const void* data,
                                int size);

  // --- Attributes ----------------------------------------------------------
  virtual int num_attribs_by_position(int32_t position);
  // The handle forms default to the position forms of the entity found by handle.
  virtual int num_attribs_by_handle(uint32_t low, uint32_t high);
  virtual int attrib_by_position(int32_t position, int index, CE_Entity* entity);
  virtual int attrib_by_handle(uint32_t low, uint32_t high, int index, CE_Entity* entity);
  // The stored attribute i of an INSERT as the record that replaces it: the
  // caller's values with the stored position, type and handle; 1 or 0.
  int attrib_record(int32_t position, int index, const CE_Entity& entity, CE_Entity* record);
  // The caller's record of an attribute with the stored attribute's
  // position, type and handle, as it replaces that one.
  static CE_Entity in_place_of(const CE_Entity& entity, const CE_Entity& stored);
  virtual int set_attrib_by_position(int32_t position, int index, const CE_Entity& entity);
  virtual int set_attrib_by_handle(uint32_t low, uint32_t high, int index,
                                   const CE_Entity& entity);
  virtual int32_t attrib_owner_position(const CE_Entity& attrib);

  // --- Others ----------------------------------------------------------------
  // Kind 3: RGB of a colour number 0 .. 255 from the drawing's colour table.
  virtual uint32_t color_map(int color);
  // Kind 19: a movable memory block (GlobalAlloc) holding the preview image.
  virtual void* preview(int image_kind);
  // Whether the drawing's data stop before their end (CE_OPEN_FAILURE_CUT_SHORT
  // or CE_OPEN_FAILURE_DAMAGED; 0 when they do not, or the reader cannot
  // tell), and where (a byte offset).
  virtual int damage(int32_t* at) const {
    if (at) *at = 0;
    return 0;
  }
  virtual int acis_out(uint32_t low, uint32_t high, const char* path);
  virtual int32_t complex_header_position(const CE_Entity& entity);

  // --- Drawing aids (dwgacc_draw.h) ------------------------------------------
  // The pattern lines and boundary paths of a HATCH record this reader gave
  // (read again from the record's position). The read position is restored
  // by the caller. 1, or 0 when the reader keeps no hatch data.
  virtual int hatch_data(const CE_Entity& entity, HatchData* out);
  // Pages and colours (api_pages.cpp has the defaults): the entity's true
  // colour as 0xRRGGBB (0 when it has none); a layer's true colour and plot
  // flag over the defaults the caller filled from its table entry; the
  // layouts (0 when the format keeps none); the view of a VIEWPORT over the
  // one the caller filled from the record read again (frozen: one byte per
  // layer, 1 frozen). The read position is restored by the caller.
  virtual int entity_true_color(const CE_Entity& entity, uint32_t* rgb);
  virtual int layer_info(int layer, CE_LayerInfo* info);
  virtual int layouts(std::vector<CE_LayoutInfo>* out);
  virtual int viewport_view(const CE_Entity& viewport, CE_ViewportView* view, std::vector<uint8_t>* frozen);
  // The TrueType face a text style names, with its flags, character set and
  // pitch and family (the CE_StyleFont fields); 0 when the style names none.
  virtual int style_truetype(int style, CE_StyleFont* font);
  // The wire edges of a record that draws nothing itself (a mesh, an ACIS
  // body), read again from its position; the caller restores the read
  // position. 1 when the record has any.
  virtual int wires(const CE_Entity& entity, Wires* out);
  // The full record of an entity this reader's walk left undecoded (read
  // again from the record's position; the caller restores the read
  // position). out holds a copy of the record on entry. 1, or 0 when the
  // reader decodes no such entity there.
  virtual int decode_entity(const CE_Entity& record, CE_Entity* out);
  // What an MTEXT or MLINE record lacks (read again from the record's
  // position; the caller restores the read position and has zeroed the
  // outputs). 1, or 0 when the reader keeps no such data for the record.
  virtual int mtext_format(const CE_Entity& mtext, CE_MTextFormat* out);
  virtual int mline_data(const CE_Entity& mline, MLineData* out);
  // The code page of the drawing's 8-bit text before the reader gave it as
  // UTF-8 (so that big fonts get their double bytes back); 0 when the text
  // was not converted.
  virtual unsigned text_code_page() { return 0; }

 protected:
  Slot& slot_;
};

// A format reader as registered for its slot kind.
struct ReaderKind {
  int slot_kind;  // CE_KIND_*
  // The identify result for a file ((version code << 16) | identify kind),
  // 0 when the file is not of this format. Leaves nothing open.
  int (*identify)(const char* path);
  std::unique_ptr<DrawingReader> (*create)(Slot& slot);
};

// Registers the reader of a slot kind; false when that kind has one already.
bool register_reader(const ReaderKind& kind);
// The reader registered for a slot kind, or null.
const ReaderKind* find_reader(int slot_kind);

// Puts a reader in place of the registered one of its slot kind while the
// object lives (for tests).
class ScopedReader {
 public:
  explicit ScopedReader(const ReaderKind& kind);
  ~ScopedReader();
  ScopedReader(const ScopedReader&) = delete;
  ScopedReader& operator=(const ScopedReader&) = delete;

 private:
  int slot_kind_;
  bool had_previous_;
  ReaderKind previous_;
};

template <class R>
std::unique_ptr<DrawingReader> make_reader(Slot& slot) {
  return std::make_unique<R>(slot);
}

// Registers ReaderClass for a slot kind when the library is loaded, e.g.
//   DWGACC_REGISTER_READER(DxfReader, CE_KIND_DXF, dxf_identify);
#define DWGACC_REGISTER_READER(ReaderClass, slot_kind, identify_function) \
  static const bool dwgacc_registered_##ReaderClass = ::dwgacc::register_reader( \
      {slot_kind, identify_function, &::dwgacc::make_reader<ReaderClass>})

}  // namespace dwgacc
