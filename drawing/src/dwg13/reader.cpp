// The reader of R13 to R2007 drawings: opening, the code page of its texts, saving edits and closing.
#include "dwg13/reader.h"

#include <algorithm>
#include <cstring>

#include "base/file_utils.h"
#include "baseio.h"
#include "dwg13/file.h"
#include "dwg13/walk.h"
#include "dwg13/writer/editor.h"
#include "shx/shx_fonts.h"

namespace dwgacc::dwg13 {

Dwg13DrawingReader::Dwg13DrawingReader(Slot& slot) : DrawingReader(slot) {}
Dwg13DrawingReader::~Dwg13DrawingReader() = default;

int Dwg13DrawingReader::load(const char* path) {
  reading_.reset();
  state_ = std::make_unique<Dwg13Reader>();
  state_->xref_paths = library().xref_paths;
  if (!dwg13_open(*state_, path) || !dwg13_fill_slot(*state_, slot_)) {
    state_.reset();
    return 0;
  }
  return 1;
}

int Dwg13DrawingReader::open(const char* path, int mode) {
  if (mode != CE_OPEN_READ && mode != CE_OPEN_EDIT) return 0;
  if (mode == CE_OPEN_READ) return load(path);
  // The drawing is claimed for the edit; what an edit whose process ended
  // left is finished or rolled back before the drawing is read.
  const int recovered = recover_side_files(owner_, path);
  if (recovered < 0) return 0;
  slot_.recovery = recovered;
  // Only R13 and R14 drawings are written back.
  if (!load(path) || state_->version_code > kAC1014 || !begin_edit(path)) {
    state_.reset();
    owner_.release();
    return 0;
  }
  return 1;
}

// A new edit of the drawing as read: its side files and the shape lookup
// that SHAPE entities need.
bool Dwg13DrawingReader::begin_edit(const char* path) {
  edit_ = std::make_unique<Dwg13Editor>(*state_);
  Slot* slot = &slot_;
  edit_->shape_number = [slot](const CE_Entity& e) { return ce_shape_number_of(*slot, e, 0x7FFF); };
  edit_->style_fonts = [slot](int style, std::string* font, std::string* bigfont, bool* vertical) {
    const TableDescriptor& styles = slot->tables[CE_TABLE_STYLE];
    if (style < 0 || style >= styles.count()) return false;
    const CE_TeStyle& s = styles.entries[static_cast<size_t>(style)].u.style;
    if (!shx_find_font_file(slot->path, s.font, font)) font->clear();
    if (!shx_find_font_file(slot->path, s.bigfont, bigfont)) bigfont->clear();
    *vertical = (s.flags & 4) != 0;
    return true;
  };
  if (edit_->begin(path, slot_.header, &owner_)) {
    // Reads show the edit: changed and new entities in their latest versions.
    state_->edit_view = edit_.get();
    return true;
  }
  edit_.reset();
  return false;
}

// Writes the changes into a new drawing that replaces the old one; with
// keep_editing the drawing is read again and a new edit begins.
int Dwg13DrawingReader::save_edits(bool keep_editing) {
  if (!edit_) return 0;
  edit_->set_header(slot_.header);
  if (slot_.unchanged || !edit_->changed()) {
    if (!keep_editing) edit_->remove_side_files();
    return 1;
  }
  if (!edit_->save(slot_.path)) return 0;
  state_->edit_view = nullptr;
  edit_.reset();
  slot_.unchanged = 1;
  if (!keep_editing) return 1;
  if (!load(slot_.path)) return 0;
  return begin_edit(slot_.path) ? 1 : 0;
}

unsigned Dwg13DrawingReader::text_code_page() {
  if (!state_ || state_->window.code_page <= 0) return 1252;
  return static_cast<unsigned>(state_->window.code_page);
}

int Dwg13DrawingReader::close() {
  const int result = edit_ ? save_edits(false) : 1;
  if (state_) state_->edit_view = nullptr;
  edit_.reset();
  // The side files are gone: the owner record goes too.
  owner_.release();
  reading_.reset();
  state_.reset();
  shx_free_fonts();
  return result;
}

int Dwg13DrawingReader::update() { return save_edits(true); }

void Dwg13DrawingReader::note_change() {
  if (edit_) owner_.note_change();
}

int Dwg13DrawingReader::set_entity(const CE_Entity& entity) {
  if (!edit_ || !edit_->set_entity(entity)) return 0;
  mark_changed();
  return 1;
}

int Dwg13DrawingReader::new_entity(const CE_Entity& entity, int block, uint32_t* handle,
                                   const void* acis_source) {
  if (!edit_) return 0;
  Handle64 h = {};
  if (!edit_->new_entity(entity, block, &h, static_cast<const char*>(acis_source))) return 0;
  if (handle) {
    handle[0] = h.low;
    handle[1] = h.high;
  }
  slot_.header.handseed[0] = edit_->seed().low;
  slot_.header.handseed[1] = edit_->seed().high;
  if (entity.type == CE_ENT_VIEWPORT) list_vp_headers();
  // The first viewport of a drawing begins the viewport entity header chain.
  const Handle64 chain = edit_->started_vp_chain();
  if (!null_handle(chain) && slot_.header.current_vp_header[0] == 0 && slot_.header.current_vp_header[1] == 0) {
    slot_.header.current_vp_header[0] = chain.low;
    slot_.header.current_vp_header[1] = chain.high;
  }
  mark_changed();
  return 1;
}

namespace {

// A table entry as the slot lists it after it was written (a group's
// member handles copied into the table's memory).
CE_TableEntry as_listed(TableDescriptor& table, int kind, int index, const CE_TableEntry& entry) {
  CE_TableEntry listed = entry;
  if (kind == CE_TABLE_GROUP) {
    const size_t n = static_cast<size_t>(std::max(entry.u.group.count, 0));
    auto* handles = reinterpret_cast<uint32_t*>(table.own(std::max<size_t>(n, 1) * 8));
    if (n) std::memcpy(handles, entry.u.group.handles, n * 8);
    listed.u.group.handles = handles;
  }
  listed.kind = kind;
  listed.index = index;
  if (kind == CE_TABLE_LAYER) {
    if (listed.u.layer.color == 0) listed.u.layer.color = 7;
    listed.u.layer.rgb = GetAcadRGBColor(listed.u.layer.color);
  }
  return listed;
}

}  // namespace

int Dwg13DrawingReader::set_table_entry(int kind, int index, const CE_TableEntry& entry) {
  if (!edit_ || kind < 1 || kind > kTableKinds) return 0;
  TableDescriptor& table = slot_.tables[kind];
  if (index < 0 || index >= table.count()) return 0;
  // A name another entry of the table has is refused (viewport entity
  // headers go without names).
  for (int i = 0; i < table.count() && kind != CE_TABLE_VP_ENT_HDR; ++i)
    if (i != index && PanStricmp(table.entries[static_cast<size_t>(i)].u.named.name, entry.u.named.name) == 0)
      return 0;
  if (!edit_->set_table_entry(kind, index, entry)) return 0;
  if (kind == CE_TABLE_VP_ENT_HDR)
    list_vp_headers();
  else
    table.entries[static_cast<size_t>(index)] = as_listed(table, kind, index, entry);
  mark_changed();
  return 1;
}

int Dwg13DrawingReader::new_table_entry(int kind, const CE_TableEntry& entry) {
  if (!edit_) return -1;
  TableDescriptor& table = slot_.tables[kind];
  for (const CE_TableEntry& existing : table.entries)
    if (kind != CE_TABLE_VP_ENT_HDR && PanStricmp(existing.u.named.name, entry.u.named.name) == 0) return -1;
  Handle64 h = {};
  if (!edit_->new_table_entry(kind, entry, &h)) return -1;
  const int index = table.count();
  if (kind == CE_TABLE_VP_ENT_HDR)
    list_vp_headers();
  else
    table.entries.push_back(as_listed(table, kind, index, entry));
  // A new shape-file style brings the names of its shapes.
  if (kind == CE_TABLE_STYLE) {
    slot_.shapes.resize(static_cast<size_t>(index) + 1);
    if ((entry.u.style.flags & 1) && ce_load_shape_names(slot_, index)) slot_.shapes[static_cast<size_t>(index)].loaded = 1;
  }
  slot_.header.handseed[0] = edit_->seed().low;
  slot_.header.handseed[1] = edit_->seed().high;
  mark_changed();
  return index;
}

int Dwg13DrawingReader::delete_entity_by_handle(uint32_t low, uint32_t high) {
  if (!edit_ || !edit_->delete_entity({low, high})) return 0;
  // The groups that held the entity no longer list it.
  for (CE_TableEntry& entry : slot_.tables[CE_TABLE_GROUP].entries) {
    CE_TeGroup& g = entry.u.group;
    if (!g.handles) continue;
    int32_t kept = 0;
    for (int32_t i = 0; i < g.count; ++i) {
      if (g.handles[2 * i] == low && g.handles[2 * i + 1] == high) continue;
      g.handles[2 * kept] = g.handles[2 * i];
      g.handles[2 * kept + 1] = g.handles[2 * i + 1];
      ++kept;
    }
    g.count = kept;
  }
  mark_changed();
  return 1;
}

int Dwg13DrawingReader::delete_entity_by_position(int32_t position) {
  if (!edit_) return 0;
  CE_Entity entity;
  std::memset(&entity, 0, sizeof entity);
  const int32_t keep = slot_.current_position;
  const int found = entity_by_position(position, &entity, 0, 0);
  slot_.current_position = keep;
  if (!found) return 0;
  return delete_entity_by_handle(entity.handle[0], entity.handle[1]);
}

// The slot's viewport entity headers as the edit has them.
void Dwg13DrawingReader::list_vp_headers() {
  if (edit_) slot_.tables[CE_TABLE_VP_ENT_HDR].entries = edit_->vp_header_entries();
}

Dwg13Editor& Dwg13DrawingReader::objects() {
  if (edit_) return *edit_;
  if (!reading_) reading_ = std::make_unique<Dwg13Editor>(*state_);
  return *reading_;
}

int Dwg13DrawingReader::num_extended_data(const CE_Entity& entity) {
  if (!state_ || state_->version_code > kAC1014) return 0;
  return objects().num_extended_data({entity.handle[0], entity.handle[1]});
}

int Dwg13DrawingReader::extended_data_size(const CE_Entity& entity, int group,
                                           int32_t* application) {
  if (!state_ || state_->version_code > kAC1014) return 0;
  return objects().extended_data({entity.handle[0], entity.handle[1]}, group, application, nullptr);
}

int Dwg13DrawingReader::extended_data(const CE_Entity& entity, int group, int32_t* application,
                                      void* buffer, int size) {
  if (!state_ || state_->version_code > kAC1014 || !buffer || size <= 0) return 0;
  std::vector<uint8_t> data;
  if (!objects().extended_data({entity.handle[0], entity.handle[1]}, group, application, &data))
    return 0;
  const size_t n = std::min(data.size(), static_cast<size_t>(size));
  std::memcpy(buffer, data.data(), n);
  return static_cast<int>(n);
}

int Dwg13DrawingReader::set_extended_data(const CE_Entity& entity, int group, int application,
                                          const void* data, int size) {
  if (!edit_ || !edit_->set_extended_data({entity.handle[0], entity.handle[1]}, group, application,
                                          static_cast<const uint8_t*>(data), size))
    return 0;
  mark_changed();
  return 1;
}

int Dwg13DrawingReader::new_extended_data(const CE_Entity& entity, int application,
                                          const void* data, int size) {
  if (!edit_ || !edit_->new_extended_data({entity.handle[0], entity.handle[1]}, application,
                                          static_cast<const uint8_t*>(data), size))
    return 0;
  mark_changed();
  return 1;
}

int Dwg13DrawingReader::num_attribs_by_handle(uint32_t low, uint32_t high) {
  std::vector<Handle64> attributes;
  int block = -1;
  if (!edit_ || !edit_->new_insert_attributes({low, high}, &attributes, &block))
    return DrawingReader::num_attribs_by_handle(low, high);
  return static_cast<int>(attributes.size());
}

int Dwg13DrawingReader::attrib_by_handle(uint32_t low, uint32_t high, int index, CE_Entity* entity) {
  std::vector<Handle64> attributes;
  int block = -1;
  if (!edit_ || !edit_->new_insert_attributes({low, high}, &attributes, &block))
    return DrawingReader::attrib_by_handle(low, high, index, entity);
  if (index < 0 || static_cast<size_t>(index) >= attributes.size()) return 0;
  const std::vector<uint8_t> object = edit_->latest(attributes[static_cast<size_t>(index)]);
  if (!dwg13_read_object_copy(*state_, slot_, object, entity) || entity->type != CE_ENT_ATTRIB) return 0;
  // The drawing's read knows the layers it was saved with; a layer added in
  // this edit is found by the editor, as the save will find it.
  ObjectLayout layout;
  if (parse_object13(object.data(), object.size(), state_->classes, layout)) {
    const int layer = edit_->layer_index(layout.layer);
    if (layer >= 0) entity->layer = layer;
  }
  entity->flags |= CE_FLAG_ADDED;
  const TableDescriptor& blocks = slot_.tables[CE_TABLE_BLOCK];
  if (block >= 0 && block < blocks.count())
    ce_copy_text(entity->u.attrib.Set, blocks.entries[static_cast<size_t>(block)].u.block.name);
  return 1;
}

int Dwg13DrawingReader::set_attrib_by_handle(uint32_t low, uint32_t high, int index, const CE_Entity& entity) {
  std::vector<Handle64> attributes;
  int block = -1;
  if (!edit_ || !edit_->new_insert_attributes({low, high}, &attributes, &block))
    return DrawingReader::set_attrib_by_handle(low, high, index, entity);
  CE_Entity stored;
  return attrib_by_handle(low, high, index, &stored) ? set_entity(in_place_of(entity, stored)) : 0;
}

int dwg13_password_callback(void*, const char* section, const char* key,
                            const char* default_text, int size, char* buffer, int) {
  if (!buffer) return 0;
  if (size > 0) ce_copy_text(buffer, static_cast<size_t>(size), default_text);
  if (!section || !key || std::strcmp(section, "options") != 0 ||
      std::strcmp(key, "password") != 0 || size < 0)
    return 0;
  return library().password.take(buffer, size);
}

namespace {
int identify(const char* path) { return dwg13_identify(path); }
}  // namespace

DWGACC_REGISTER_READER(Dwg13DrawingReader, CE_KIND_DWG13, identify);

}  // namespace dwgacc::dwg13
