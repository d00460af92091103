// The working state of one DXF drawing: what the pre-scan learns about the
// file (form, sections, tables, blocks, header values), the table entries
// built from it, and the entity being read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/hatch_data.h"
#include "base/library.h"
#include "base/states.h"
#include "baseio.h"
#include "dxf/dxf_groups.h"

namespace dwgacc {

struct Wires;

// HEADER values as the file gives them (with the reader's defaults).
struct DxfHeaderValues {
  int version_index = 3;
  int attmode = 0;
  double dimasz = 1.0;
  CE_Point extmin = {-100, -100, -100};
  CE_Point extmax = {100, 100, 100};
  CE_Point insbase = {0, 0, 0};
  double ltscale = 1.0;
  int plinegen = 0;
  int psltscale = 0;
  int tilemode = 1;
  int handling = 0;
  uint32_t handseed = 0;
  CE_Point viewctr = {0, 0, 0};
  double viewsize = 0;
  CE_Point viewdir = {0, 0, 1};
};

// Where a table's entries begin and how many the pre-scan counted.
struct DxfTable {
  int32_t start = 0;
  int32_t count = 0;
};

// The values of the last POLYLINE that its SEQEND takes over.
struct DxfSequence {
  bool open = false;
  bool has_linetype = false, has_color = false, has_paper_space = false;
  bool has_elevation = false, has_thickness = false;
  bool has_extrusion[3] = {};
  std::string linetype;
  int16_t color = 0;
  int16_t paper_space = 0;
  double elevation = 0, thickness = 0;
  double extrusion[3] = {};
};

// An entity of a later release decoded into the state of the DWG R13+
// decoders, with the arrays that state points into.
struct DxfLaterEntity {
  EntityParseBuffer state;
  std::vector<CE_Point> points;  // LWPOLYLINE vertices; LEADER and MLINE points; IMAGE clip boundary
  std::vector<double> bulges, start_widths, end_widths;
  std::vector<double> knots, weights;
  std::vector<CE_Point> controls, fits;
  std::string table_name;  // LEADER, TOLERANCE: dimension style; MLINE: multiline style
  CE_MTextFormat mtext_format{};               // MTEXT: spacing and columns
  std::vector<CE_MLineVertex> mline_vertices;  // MLINE: the vertices with their parameters
  std::string style_handle;                    // MLINE: the style's handle (group 340)
};

// A multiline style of the OBJECTS section, in the fields of CE_MLineInfo.
struct DxfMlineStyle {
  std::string name;
  int32_t flags = 0, fill_color = -1, line_count = 0;
  double start_angle = 0, end_angle = 0;
  double offsets[CE_MAX_MLINE_LINES] = {};
  int32_t colors[CE_MAX_MLINE_LINES] = {};
  std::string linetypes[CE_MAX_MLINE_LINES];
};

// The view window (min x, y, z, max x, y, z) of a view seen along direction
// with twist, centred on the centre in the view's own coordinates: a VPORT
// window lies at the target's depth, a VIEW window spans the height in depth.
void dxf_view_window(const CE_Point& direction, double twist, const CE_Point& target,
                     double centre_x, double centre_y, double width, double height,
                     bool viewport, double* window, hmatrix* matrix);

// Applies a group of a linetype element that follows its length (group 49):
// element type 74, shape number 75, scale 46, rotation 50 (degrees), offsets
// 44 and 45, text 9. Other groups and a null element are ignored.
void dxf_linetype_element_group(const DxfGroup& g, CE_LinetypeElement* element);

class DxfParser {
 public:
  // The code page the text groups are read in (0: undeclared).
  unsigned code_page() const { return groups_.code_page(); }
  // Groups are read through the handle the variable holds.
  DxfParser(const FileHandle& current, const char* path);

  // --- Pre-scan (dxf_prescan.cpp) -------------------------------------------
  // Recognises the file and reads it as far as the open needs; in identify
  // mode only as far as the version. False when the file is not DXF or its
  // version cannot be read.
  bool prescan(bool identify_mode);
  // The identify version code of the version index.
  int version_code() const;
  // The ACADVER header value of the version index.
  int acadver() const;

  // --- Tables and header values (dxf_tables.cpp) ----------------------------
  // Reads with the handle that carries the entities (the open's current one).
  void fill_header_vars(Slot& slot);
  void build_tables(Slot& slot);

  // --- Entities (dxf_entities.cpp) ------------------------------------------
  // Reads the entity at the stream position into state(): 1, or 0 at ENDSEC,
  // EOF, the end of the data or on a read error. Afterwards the stream
  // stands at the group 0 that follows the entity.
  int read_entity();
  const R12State& state() const { return state_; }

  // Where a handle reads next (the group reader keeps these offsets).
  int32_t offset(FileHandle handle) { return groups_.offset(handle); }
  void set_offset(FileHandle handle, int32_t offset) { groups_.set_offset(handle, offset); }

  // --- Drawing aids (dxf_draw.cpp) -------------------------------------------
  // Reads the pattern lines and boundary paths of the HATCH whose group 0
  // lies at the position, through the current handle. False when no HATCH
  // is there.
  bool read_hatch(int32_t position, HatchData* out);

  // --- Pages and colours (dxf_pages.cpp) -------------------------------------
  // The true colour (group 420) of the entity read last and where it began.
  bool true_color(int32_t position, uint32_t* rgb) const {
    if (position != entity_position_ || !has_true_color_) return false;
    *rgb = true_color_;
    return true;
  }
  int32_t entity_position() const { return entity_position_; }
  // The true colour and plot flag of LAYER entry `index` (1 when known).
  bool layer_info(int index, CE_LayerInfo* info);
  // The TrueType face a STYLE entry names in its "ACAD" extended data (1000)
  // and the flags, character set and pitch and family beside it (1071).
  bool style_truetype(int index, CE_StyleFont* font) const;
  // The LAYOUT objects of the OBJECTS section, with the blocks of their
  // paper space; false when there are none.
  bool layouts(std::vector<CE_LayoutInfo>* out);
  // The R2000 groups of the VIEWPORT at the position over what the view
  // holds already (its R12 form); frozen gets a byte per layer.
  bool read_viewport_view(int32_t position, CE_ViewportView* view, std::vector<uint8_t>* frozen);
  // The wire edges of a MESH or of an ACIS entity (3DSOLID, BODY, REGION,
  // the surfaces) at the position.
  bool read_wires(int32_t position, Wires* out);

  // --- Later entity kinds (dxf_later.cpp) -------------------------------------
  // Reads the entity whose group 0 lies at the position, through the current
  // handle, when it is one of the later kinds the walk leaves undecoded.
  // The result lives in the parser until the next call. Null when no such
  // entity is there or its groups cannot be read to its end.
  DxfLaterEntity* read_later_entity(int32_t position);
  // The MLINESTYLE object of the OBJECTS section with the handle (else the
  // name) given; null when there is none.
  const DxfMlineStyle* mline_style(const std::string& handle, const std::string& name);

  const std::vector<int32_t>& block_positions() const { return block_positions_; }
  int32_t entities_start() const { return entities_start_; }
  int32_t entities_end() const { return entities_end_; }
  int32_t blocks_start() const { return blocks_start_; }
  int32_t blocks_end() const { return blocks_end_; }

 private:
  enum class Section { None, Header, Tables, Blocks, Entities };
  enum class HeaderResult { Other, Version, Failed };

  // Pre-scan parts.
  bool next_group();
  bool detect_form();
  HeaderResult read_header_var();
  int begin_table();
  void count_table_group(int kind);
  void list_block_group();
  void count_viewports();
  void widen_ranges(int code, double value);
  void finish_prescan();
  void note_entity_layer(const char* name);
  void collect_entity_layers();

  // Table entries.
  bool begin_entry(const char* type);
  template <class Store>
  void read_entry_groups(Store store);
  void read_layer_entry(CE_TableEntry& entry);
  bool read_ltype_entry(CE_TableEntry& entry, LinetypePattern* pattern);
  void read_style_entry(CE_TableEntry& entry, int index);
  void read_ucs_entry(CE_TableEntry& entry);
  void read_flags_entry(CE_TableEntry& entry, const char* type);
  struct ViewValues;
  bool read_view_entry(CE_TableEntry& entry, ViewValues* values);
  bool read_vport_entry(CE_TableEntry& entry, ViewValues* values);
  uint8_t* layer_visibility(Slot& slot, int kind);
  bool find_active_viewport(ViewValues* values);

  // Entity parts.
  void reset_entity();
  void apply_common(int code, const char* text, int16_t integer, double real);
  void common_group();
  bool kind_group(const DxfGroup& g);
  void read_body();
  void complete_corners();
  void apply_sequence();
  int read_viewport();
  void skip_entity();

  int find(const std::vector<std::string>& names, int32_t count, const char* name);

  // Pages and colours: what the LAYER and BLOCK_RECORD tables and the
  // OBJECTS section add, read once on first use.
  struct LayerExtra {
    uint32_t handle = 0;
    bool has_rgb = false;
    uint32_t rgb = 0;
    bool plot = true;
  };
  void scan_table_extras();
  void scan_layouts();
  bool find_objects_section();
  bool extras_scanned_ = false, layouts_scanned_ = false;
  std::vector<LayerExtra> layer_extras_;
  std::unordered_map<uint32_t, std::string> block_records_;  // handle: name
  std::vector<CE_LayoutInfo> layouts_;
  // Later entity kinds.
  struct ImageDefinition {
    std::string path, name;
  };
  bool read_later_groups(uint8_t kind, DxfLaterEntity& out);
  void read_image_definitions();
  bool mline_styles_read_ = false;
  std::vector<DxfMlineStyle> mline_styles_;
  std::unordered_map<uint32_t, size_t> mline_style_handles_;
  std::unique_ptr<DxfLaterEntity> later_;
  bool image_definitions_read_ = false;
  std::unordered_map<uint32_t, ImageDefinition> image_definitions_;

  // Lookup of a name list by its names without regard to case, built on first
  // use; the lists do not change once the pre-scan is over.
  struct NameIndex {
    const std::vector<std::string>* names = nullptr;
    int32_t count = -1;
    size_t size = 0;
    std::unordered_map<std::string, int> first;
  };
  NameIndex name_indexes_[4];
  std::string lookup_key_;

  std::string path_;
  DxfGroupReader groups_;
  bool data_ended_ = false;  // the pre-scan met the end of the data
  DxfHeaderValues header_;

  // Sections.
  bool header_seen_ = false, header_complete_ = false;
  bool entities_seen_ = false;
  bool utf8_text_ = false;  // release 2007 and later, or a byte-order mark: text is UTF-8
  int32_t tables_start_ = 0, blocks_start_ = 0, entities_start_ = 0;
  int32_t blocks_end_ = 0, entities_end_ = 0;

  // Table counts and starts by CE_TableEntry kind, and the name lists.
  DxfTable tables_[kTableKinds + 1];
  std::vector<std::string> layer_names_, ltype_names_, style_names_, style_fonts_;
  struct StyleFace {
    std::string face;
    uint32_t flags = 0;  // the 1071 value: flags in the high byte, character set, pitch and family
    bool has_flags = false;
  };
  std::vector<StyleFace> style_faces_;  // by STYLE entry, as read
  std::vector<uint8_t> style_flags_;
  std::vector<double> style_widths_;
  std::vector<uint32_t> style_handles_;  // group 5 of each STYLE entry, 0 when none
  bool vport_entry_open_ = false;
  // Layers named by entities and blocks, for a drawing without LAYER table.
  std::vector<std::string> entity_layers_;
  std::unordered_set<std::string> entity_layer_keys_;
  bool layers_from_entities_ = false;

  // Blocks.
  std::vector<int32_t> block_positions_;
  std::vector<std::string> block_names_;
  std::vector<uint8_t> block_flags_;
  std::vector<std::string> block_xrefs_;
  bool block_open_ = false;

  // ENTITIES as seen by the pre-scan.
  int viewports_left_ = 0;  // VIEWPORT entities the pre-scan has yet to pass
  int group_budget_ = 0;
  bool x_range_ = false, y_range_ = false;
  double x_min_ = 0, x_max_ = 0, y_min_ = 0, y_max_ = 0;

  // The entity being read.
  R12State state_;
  std::vector<uint8_t> layer_visible_;
  bool z_given_ = false;
  bool corner_given_[4] = {};
  DxfSequence sequence_;
  int32_t entity_position_ = -1;
  bool has_true_color_ = false;
  uint32_t true_color_ = 0;
};

}  // namespace dwgacc
