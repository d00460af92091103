// The reader of slot kind 19: DWG R13 and later drawings.
//
// One Dwg13DrawingReader serves one open drawing and owns its Dwg13Reader
// state (state.h). The open reads the whole file, parses it (file.h) and
// fills the slot with the header variables and the table entries; the
// entity walk works on the same state.
#pragma once

#include <memory>

#include "base/edit_owner.h"
#include "base/reader.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

class Dwg13Editor;

class Dwg13DrawingReader : public DrawingReader {
 public:
  explicit Dwg13DrawingReader(Slot& slot);
  ~Dwg13DrawingReader() override;

  int open(const char* path, int mode) override;
  int close() override;
  // Editable R13/R14 drawings (writer/editor.h): the save, and the changes
  // recorded until then. Reads show the edit (the editor is the reader's
  // EditView): changed and new entities in their latest versions.
  int update() override;
  void note_change() override;
  int set_entity(const CE_Entity& entity) override;
  int new_entity(const CE_Entity& entity, int block, uint32_t* handle,
                 const void* acis_source) override;
  int delete_entity_by_position(int32_t position) override;
  int new_table_entry(int kind, const CE_TableEntry& entry) override;
  int set_table_entry(int kind, int index, const CE_TableEntry& entry) override;
  int delete_entity_by_handle(uint32_t low, uint32_t high) override;
  // Extended data of an entity: its latest version while editing.
  int num_extended_data(const CE_Entity& entity) override;
  int extended_data_size(const CE_Entity& entity, int group, int32_t* application) override;
  int extended_data(const CE_Entity& entity, int group, int32_t* application, void* buffer,
                    int size) override;
  int set_extended_data(const CE_Entity& entity, int group, int application, const void* data,
                        int size) override;
  int new_extended_data(const CE_Entity& entity, int application, const void* data,
                        int size) override;

  // The attributes of an INSERT made in this edit: read from the versions
  // the edit holds (records of position 0 with CE_FLAG_ADDED), and changed.
  int num_attribs_by_handle(uint32_t low, uint32_t high) override;
  int attrib_by_handle(uint32_t low, uint32_t high, int index, CE_Entity* entity) override;
  int set_attrib_by_handle(uint32_t low, uint32_t high, int index, const CE_Entity& entity) override;

  // The entity stream, block finds, attribute owners and previews (walk.h).
  int first_entity_position(int32_t* position) override;
  int entity_position(int32_t* position) override;
  void position_set(int32_t position) override;
  WalkMark walk_mark() const override;
  void restore_walk(const WalkMark& mark) override;
  int next_entity(CE_Entity* entity) override;
  int entity_by_position(int32_t position, CE_Entity* entity, int edit_map,
                         int in_block) override;
  int locate_handle(uint32_t low, uint32_t high, HandleLocation* where) override;
  int find_block_by_index(int index) override;
  int find_block_by_name(const char* name) override;
  int32_t attrib_owner_position(const CE_Entity& attrib) override;
  void* preview(int image_kind) override;
  // Reads the HATCH again with the hatch decoders recording (walk.cpp).
  int hatch_data(const CE_Entity& entity, HatchData* out) override;
  // Reads an MLINE or MTEXT again with its decoder recording what the
  // record lacks (walk.cpp).
  int mline_data(const CE_Entity& entity, MLineData* out) override;
  int mtext_format(const CE_Entity& entity, CE_MTextFormat* out) override;
  // Colours, plot flags and layouts (pages.cpp).
  int entity_true_color(const CE_Entity& entity, uint32_t* rgb) override;
  int layer_info(int layer, CE_LayerInfo* info) override;
  int layouts(std::vector<CE_LayoutInfo>* out) override;
  int style_truetype(int style, CE_StyleFont* font) override;
  // acis.cpp
  int acis_out(uint32_t low, uint32_t high, const char* path) override;
  int wires(const CE_Entity& entity, Wires* out) override;
  // The code page the file header names (Windows-1252 when it names none
  // this reader knows); texts come out of it as UTF-8 (file.cpp).
  unsigned text_code_page() override;

  Dwg13Reader& state() { return *state_; }

 private:
  int load(const char* path);
  // The editor of the drawing, or one that only reads (no side files).
  Dwg13Editor& objects();
  void list_vp_headers();
  int save_edits(bool keep_editing);
  bool begin_edit(const char* path);

  std::unique_ptr<Dwg13Reader> state_;
  // The owner record of an editable drawing, held until it closes.
  EditOwner owner_;
  std::unique_ptr<Dwg13Editor> edit_;
  std::unique_ptr<Dwg13Editor> reading_;
};

// The answer to the section container's request for a password, in the
// shape of a profile-string lookup: the default text is copied into the
// buffer; for section "options" and key "password" (exact case), a size
// that is not negative and a stored password shorter than the size, the
// password is copied instead and its length returned. 0 otherwise.
int dwg13_password_callback(void* context, const char* section, const char* key,
                            const char* default_text, int size, char* buffer, int reserved);

}  // namespace dwgacc::dwg13
