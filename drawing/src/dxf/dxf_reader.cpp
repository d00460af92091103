// The reader of DXF drawings (slot kind 2): opening, the entity stream on
// two handles, block definitions and block attributes.
//
// A position is the file offset of an entity's group 0. Handle A carries the
// entity stream, handle B the block definitions, so that reading a block
// never moves the main stream; an ENDBLK hands the stream back to handle A.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/builders.h"
#include "base/dispatch.h"
#include "base/file_utils.h"
#include "base/handle_index.h"
#include "base/reader.h"
#include "baseio.h"
#include "dxf/dxf_parser.h"

namespace dwgacc {
namespace {

// Closes a file handle when it goes out of scope.
struct HandleCloser {
  FileHandle handle = 0;
  ~HandleCloser() {
    if (handle) PanCloseFile(handle);
  }
};

// Sets a flag of the slot while it lives.
struct FlagScope {
  int32_t& flag;
  explicit FlagScope(int32_t& f) : flag(f) { flag = 1; }
  ~FlagScope() { flag = 0; }
};

int dxf_identify(const char* path) {
  HandleCloser file;
  if (!PanOpenFile(path, &file.handle, PAN_OPEN_READ)) return 0;
  try {
    auto parser = std::make_unique<DxfParser>(file.handle, path);
    if (!parser->prescan(true)) return 0;
    return static_cast<int>((static_cast<uint32_t>(parser->version_code()) << 16) |
                            CE_IDENTIFY_DXF);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

class DxfReader : public DrawingReader {
 public:
  explicit DxfReader(Slot& slot) : DrawingReader(slot) {}
  ~DxfReader() override { close_files(); }

  // Text of an undeclared code page that was no UTF-8 was read as Windows-1252.
  unsigned text_code_page() override {
    if (!parser_) return 0;
    return parser_->code_page() ? parser_->code_page() : 1252;
  }

  int open(const char* path, int) override {
    if (!PanOpenFile(path, &slot_.handle_a, PAN_OPEN_READ) ||
        !PanOpenFile(path, &slot_.handle_b, PAN_OPEN_READ)) {
      close_files();
      return 0;
    }
    slot_.current_handle = slot_.handle_a;
    parser_ = std::make_unique<DxfParser>(slot_.current_handle, path);
    if (!parser_->prescan(false)) {
      release();
      return 0;
    }
    parser_->fill_header_vars(slot_);
    parser_->build_tables(slot_);
    slot_.mark_tables_opened();
    slot_.entity_start = parser_->entities_start();
    slot_.entity_end = parser_->entities_end();
    slot_.block_start = parser_->blocks_start();
    slot_.block_end = parser_->blocks_end();
    slot_.block_offsets = parser_->block_positions();
    slot_.current_handle = slot_.handle_a;
    return 1;
  }

  int close() override {
    release();
    slot_.attrib_cache = AttributeCache();
    slot_.attrib_owners = AttribOwnerIndex();
    return 1;
  }

  // The read offsets of both handles are the parser's.
  long handle_offset(FileHandle handle) override {
    return parser_ ? parser_->offset(handle) : PanTellFile(handle);
  }
  void set_handle_offset(FileHandle handle, long offset) override {
    if (parser_)
      parser_->set_offset(handle, static_cast<int32_t>(offset));
    else
      PanSeekFile(handle, static_cast<LONG>(offset), 0);
  }

  int first_entity_position(int32_t* position) override {
    *position = parser_->entities_start();
    parser_->set_offset(slot_.handle_a, *position);
    return 1;
  }

  int entity_position(int32_t* position) override {
    *position = parser_->offset(slot_.current_handle);
    return 1;
  }

  int next_entity(CE_Entity* entity) override {
    std::memset(entity, 0, sizeof(*entity));
    entity->drawing = slot_.number;
    entity->position = parser_->offset(slot_.current_handle);
    if (!parser_->read_entity()) return 0;
    const R12State& state = parser_->state();
    ce_fill_common(slot_, *entity, state);
    uint32_t rgb = 0;
    if (parser_->true_color(entity->position, &rgb)) entity->color_kind = CE_COLOR_TRUE;
    if (slot_.scanning()) return 1;
    ce_fill_geometry(slot_, *entity, state);
    if (entity->type == CE_ENT_SHAPE) find_shape(*entity);
    // A block definition read on handle B ends here; the main stream goes on.
    if (entity->type == CE_ENT_ENDBLK) slot_.current_handle = slot_.handle_a;
    return 1;
  }

  int entity_by_position(int32_t position, CE_Entity* entity, int, int) override {
    if (position < 0) return 0;
    parser_->set_offset(slot_.current_handle, position);
    return next_entity(entity);
  }

  int hatch_data(const CE_Entity& entity, HatchData* out) override {
    ce_select_read_handle(slot_, entity.position);
    return parser_->read_hatch(entity.position, out) ? 1 : 0;
  }

  int entity_true_color(const CE_Entity& entity, uint32_t* rgb) override {
    if (parser_->true_color(entity.position, rgb)) return 1;
    if (parser_->entity_position() == entity.position) return 0;
    CE_Entity again;
    ce_select_read_handle(slot_, entity.position);
    if (!entity_by_position(entity.position, &again, 0, 0)) return 0;
    return parser_->true_color(entity.position, rgb) ? 1 : 0;
  }

  int style_truetype(int style, CE_StyleFont* font) override {
    return parser_->style_truetype(style, font) ? 1 : 0;
  }

  int layer_info(int layer, CE_LayerInfo* info) override {
    parser_->layer_info(layer, info);
    return 1;
  }

  int layouts(std::vector<CE_LayoutInfo>* out) override { return parser_->layouts(out) ? 1 : 0; }

  int viewport_view(const CE_Entity& viewport, CE_ViewportView* view, std::vector<uint8_t>* frozen) override {
    ce_select_read_handle(slot_, viewport.position);
    return parser_->read_viewport_view(viewport.position, view, frozen) ? 1 : 0;
  }

  int wires(const CE_Entity& entity, Wires* out) override {
    ce_select_read_handle(slot_, entity.position);
    return parser_->read_wires(entity.position, out) ? 1 : 0;
  }

  // A later entity kind: its fields and type from the groups, the common
  // part as the walk gave it.
  int decode_entity(const CE_Entity& record, CE_Entity* out) override {
    ce_select_read_handle(slot_, record.position);
    DxfLaterEntity* later = parser_->read_later_entity(record.position);
    if (!later) return 0;
    EntityParseBuffer& state = later->state;
    if (!later->table_name.empty()) {
      const int kind = state.entity_kind == RK_MLINE ? CE_TABLE_MLINESTYLE : CE_TABLE_DIMSTYLE;
      const int16_t index = static_cast<int16_t>(std::max(table_index(kind, later->table_name), 0));
      (state.entity_kind == RK_MLINE ? state.mline_style_index : state.dimstyle_index) = index;
    }
    CE_Entity built;
    std::memset(&built, 0, sizeof built);
    if (!ce_fill_common(slot_, built, state, true)) return 0;
    CE_Entity& r = *out;
    r.type = r.entity_type = built.type;
    r.thickness = built.thickness;
    r.extrusion = built.extrusion;
    r.angle = built.angle;
    std::memset(&r.u, 0, sizeof r.u);
    ce_fill_geometry(slot_, r, state);
    return 1;
  }

  int mtext_format(const CE_Entity& mtext, CE_MTextFormat* out) override {
    ce_select_read_handle(slot_, mtext.position);
    DxfLaterEntity* later = parser_->read_later_entity(mtext.position);
    if (!later || later->state.entity_kind != RK_MTEXT) return 0;
    *out = later->mtext_format;
    return 1;
  }

  // The vertices with their parameters, the entity's fields and its style
  // from the OBJECTS section (by handle, else by name).
  int mline_data(const CE_Entity& mline, MLineData* out) override {
    ce_select_read_handle(slot_, mline.position);
    DxfLaterEntity* later = parser_->read_later_entity(mline.position);
    if (!later || later->state.entity_kind != RK_MLINE) return 0;
    const EntityParseBuffer& e = later->state;
    CE_MLineInfo& info = *out->info;
    info.flags = e.mline_open_closed;
    info.justification = e.mline_justification;
    info.scale = e.mline_scale;
    info.extrusion = e.extrusion;
    const size_t n = std::min(later->points.size(), later->mline_vertices.size());
    out->vertices->assign(later->mline_vertices.begin(), later->mline_vertices.begin() + static_cast<long>(n));
    for (size_t i = 0; i < n; ++i) (*out->vertices)[i].point = later->points[i];
    const std::string handle = later->style_handle, name = later->table_name;
    const DxfMlineStyle* style = parser_->mline_style(handle, name);
    if (style) {
      out->style_read = true;
      info.style_known = 1;
      info.style_flags = style->flags;
      info.fill_color = style->fill_color;
      info.start_angle = style->start_angle;
      info.end_angle = style->end_angle;
      info.line_count = style->line_count;
      for (int i = 0; i < style->line_count; ++i) {
        info.offsets[i] = style->offsets[i];
        info.colors[i] = style->colors[i];
        const std::string& lt = style->linetypes[i];
        info.linetypes[i] = dxf_iequal(lt.c_str(), "BYLAYER") ? -1
                            : dxf_iequal(lt.c_str(), "BYBLOCK") ? -2
                                                               : std::max(table_index(CE_TABLE_LTYPE, lt), -1);
      }
      ce_copy_text(info.style_name, style->name.c_str());
    }
    return 1;
  }

  int find_block_by_index(int index) override {
    const std::vector<int32_t>& blocks = parser_->block_positions();
    if (index < 0 || static_cast<size_t>(index) >= blocks.size()) return 0;
    parser_->set_offset(slot_.handle_b, blocks[static_cast<size_t>(index)]);
    return 1;
  }

  int find_block_by_name(const char* name) override {
    const std::vector<CE_TableEntry>& blocks = slot_.tables[CE_TABLE_BLOCK].entries;
    for (size_t i = 0; i < blocks.size(); ++i)
      if (PanStrcmp(blocks[i].u.block.name, name) == 0) return find_block_by_index(static_cast<int>(i));
    return 0;
  }

  int num_attribs_by_position(int32_t position) override { return count_attribs(position); }

  int attrib_by_position(int32_t position, int index, CE_Entity* entity) override {
    const int count = count_attribs(position);
    if (index < 0 || index >= count) return 0;
    ReadPositionGuard keep(slot_);
    return ce_entity_by_position(slot_, slot_.attrib_cache.positions[static_cast<size_t>(index)],
                                 entity, 0, 0);
  }

  int32_t attrib_owner_position(const CE_Entity& attrib) override {
    if (attrib.type != CE_ENT_ATTRIB || !ce_build_attrib_owner_index(slot_)) return 0;
    const std::vector<int32_t>& owners = slot_.attrib_owners.positions;
    const auto after = std::upper_bound(owners.begin(), owners.end(), attrib.position);
    return after == owners.begin() ? 0 : *(after - 1);
  }

 private:
  void close_files() {
    if (slot_.handle_b) PanCloseFile(slot_.handle_b);
    if (slot_.handle_a) PanCloseFile(slot_.handle_a);
    slot_.handle_a = slot_.handle_b = slot_.current_handle = 0;
  }

  void release() {
    parser_.reset();
    close_files();
  }

  // The index of a table entry by name without regard to case, -1 when absent.
  int table_index(int kind, const std::string& name) const {
    const std::vector<CE_TableEntry>& entries = slot_.tables[kind].entries;
    for (size_t i = 0; i < entries.size(); ++i)
      if (dxf_iequal(entries[i].u.named.name, name.c_str())) return static_cast<int>(i);
    return -1;
  }

  // The shape number and style of a SHAPE, from the shape names of the
  // shape-file styles in style order.
  void find_shape(CE_Entity& entity) {
    const std::vector<CE_TableEntry>& styles = slot_.tables[CE_TABLE_STYLE].entries;
    for (size_t i = 0; i < styles.size(); ++i) {
      if (!(styles[i].u.style.flags & 1)) continue;
      int16_t number = 0;
      if (ce_find_shape_by_name(slot_, static_cast<int>(i), &number, entity.u.shape.name)) {
        entity.u.shape.style = static_cast<int32_t>(i);
        entity.u.shape.Index = number;
        return;
      }
    }
  }

  // The number of ATTRIBs between the INSERT at the position and its SEQEND,
  // with their positions in the slot's attribute cache. 0 when the entity
  // there is no INSERT with attributes, or its sequence is cut off. Both
  // read handles are left where they were.
  int count_attribs(int32_t position) {
    ReadPositionGuard keep(slot_);
    CE_Entity insert;
    if (!ce_entity_by_position(slot_, position, &insert, 0, 0)) return 0;
    if (insert.type != CE_ENT_INSERT || !insert.u.insert.attribs_follow) return 0;
    AttributeCache& cache = slot_.attrib_cache;
    if (cache.owner_position != 0 && cache.owner_position == insert.position) return cache.count;
    cache = AttributeCache();
    FlagScope counting(slot_.counting_attribs);
    CE_Entity entity;
    std::vector<int32_t> positions;
    for (;;) {
      if (!next_entity(&entity)) return 0;
      if (entity.type == CE_ENT_SEQEND) break;
      if (entity.type != CE_ENT_ATTRIB) return 0;
      positions.push_back(entity.position);
    }
    cache.positions = std::move(positions);
    cache.count = static_cast<int32_t>(cache.positions.size());
    cache.owner_position = insert.position;
    return cache.count;
  }

  std::unique_ptr<DxfParser> parser_;
};

}  // namespace

DWGACC_REGISTER_READER(DxfReader, CE_KIND_DXF, dxf_identify);

}  // namespace dwgacc
