// The reader of DGN design files and cell libraries (slot kind 3).
//
// Opening walks the file once (the pre-scan) to collect the element
// positions, the blocks (cells, shared cells, reference attachments), level
// names and symbology, views, custom line styles and tag sets, and builds the
// slot's tables from them. Afterwards elements are read one at a time: the
// element's bytes are decoded into the values of ElementValues, and those
// are turned into a CE_Entity record.
//
// Files: dgn_reader.cpp (opening, the walk, blocks, colours),
// dgn_geometry.cpp (linkages and geometric elements), dgn_structure.cpp
// (cells, references, tags and file-level elements), dgn_records.cpp
// (records and attributes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/reader.h"
#include "dgn/dgn_format.h"

namespace dwgacc::dgn {

// Modes of read_element.
enum ReadMode { kPrescan = 1, kRead = 2, kTagsOnly = 3, kComponent = 4 };

constexpr int kMaxVertices = 256;
constexpr int kMaxDatabaseLinkages = 16;
constexpr int kMaxLineStyleNames = 128;
constexpr int kMaxProfiles = 16;

struct DatabaseLinkage {
  uint16_t kind = 0;
  int32_t number = 0;
  int32_t key = 0;
};

// One tag of a tag set as its definition element gives it.
struct TagDefinition {
  uint8_t flags = 0;
  std::string name;
  std::string prompt;
  int value_type = 0;  // 1 string, 3 long, 4 real
  std::string text_value;
  int32_t long_value = 0;
  double real_value = 0;
};

// What the decoders take from the element just read.
struct ElementValues {
  int32_t position = 0;
  ElementHeader header;
  int type = 0;  // the element type; a raster component reads as 88
  bool flat = false;
  bool short_reference = false;  // a reference attachment too short to hold its data

  // Display header.
  uint16_t properties = 0;
  int colour = 0, weight = 0, style = 0;

  // Attribute data and its linkages.
  int32_t attribute_position = 0;
  int32_t attribute_size = 0;
  uint32_t linkage_flags = 0;  // 1 line style, 2 identifier, 4 0x0041 byte, 8, 0x10 database
  uint32_t element_id = 0;
  int32_t style_id = 0;
  double style_scale = 1.0;
  uint8_t linkage41 = 0;
  std::array<DatabaseLinkage, kMaxDatabaseLinkages> database{};

  // Orientation.
  CE_Point x_axis = {1, 0, 0};
  CE_Point normal = {0, 0, 1};
  double twist = 0;

  // Points, arcs, text.
  std::array<CE_Point, kMaxVertices> vertices{};
  int vertex_count = 0;
  CE_Point centre = {};
  double start_angle = 0, end_angle = 0;
  double primary_radius = 0, secondary_radius = 0;
  std::string text;
  double text_height = 0, text_width = 0;
  double height_value = 0, length_value = 0;
  int font = 0, justification = 0;
  int line_count = 0, max_line_length = 0;

  // Complex elements.
  int component_count = 0, surface_type = 0, boundary_count = 0;
  int32_t end_position = 0;

  // Cone.
  int cone_type = 0, cone_flag = 0;
  CE_Point cone_centre[2] = {};
  double cone_radius[2] = {};

  // B-splines: the values themselves are in the reader's B-spline arrays.
  int order_u = 0, order_v = 0;
  bool closed_u = false, closed_v = false, rational = false;
  int poles_u = 0, poles_v = 0, knots_u = 0, knots_v = 0;
  bool bspline_complete = false;  // the arrays hold all values the counts name

  // Multi-line: the points are in the reader's multi-line array.
  int profile_count = 0, point_count = 0;
  double cap_angle[2] = {};       // start, end (degrees)
  uint32_t cap_word[2] = {};      // start, end
  int32_t cap_style_id[3] = {};   // start cap, end cap, joints
  double profile_offset[kMaxProfiles] = {};
  uint32_t profile_word[kMaxProfiles] = {};
  int32_t profile_style_id[kMaxProfiles] = {};
  uint8_t multiline_byte57 = 0, multiline_byte59 = 0, multiline_byte60 = 0;

  // Cells, shared cells, references.
  std::string name, description;
  CE_Point origin = {}, insertion = {};
  CE_Point scale = {1, 1, 1};
  int32_t block_flags = 0;

  // Tag.
  uint32_t tag_target = 0, tag_set = 0;
  int tag_index = 0, tag_value_type = 0;
  std::string tag_text;
  int32_t tag_long = 0;
  double tag_real = 0;

  // Tag set.
  std::string set_name;
  int set_tag_count = 0;
};

struct View {
  uint32_t flags = 0;
  CE_Point origin = {}, corner = {};
  double matrix[9] = {};
  uint8_t levels[64] = {};
};

struct BlockListEntry {
  std::string name;
  int32_t flags = 0;
  int32_t position = 0;
};

// The identify result for a file: 3 design file, 4 cell library, 0 other.
int dgn_identify(const char* path);

class DgnReader : public DrawingReader {
 public:
  explicit DgnReader(Slot& slot);
  ~DgnReader() override;

  int open(const char* path, int mode) override;
  int close() override;
  int damage(int32_t* at) const override;
  int first_entity_position(int32_t* position) override;
  int entity_position(int32_t* position) override;
  int next_entity(CE_Entity* entity) override;
  int entity_by_position(int32_t position, CE_Entity* entity, int edit_map,
                         int in_block) override;
  int find_block_by_index(int index) override;
  int find_block_by_name(const char* name) override;
  int num_attribs_by_position(int32_t position) override;
  int attrib_by_position(int32_t position, int index, CE_Entity* entity) override;
  int32_t attrib_owner_position(const CE_Entity& attrib) override;
  uint32_t color_map(int color) override;
  int32_t complex_header_position(const CE_Entity& entity) override;

 private:
  enum class Assembly { kNone, kBsplineSurface, kBsplineCurve, kTextNode };

  // --- File --------------------------------------------------------------
  int32_t tell() const;
  bool seek(int32_t position) const;
  int read(void* buffer, int count) const;

  // --- Opening (dgn_reader.cpp) ------------------------------------------
  bool read_design_header();
  void prescan();
  void build_tables();

  // --- The walk (dgn_reader.cpp) ---------------------------------------------
  int read_element(int mode);
  // Reads the next element as a component of the element being assembled;
  // false (and nothing consumed) when it is not a component or cannot be read.
  bool read_component();
  bool overruns(const ElementHeader& header, int32_t at) const;
  bool is_element_position(int32_t position) const;
  void dispatch(const ElementHeader& header, int mode, bool two_d);

  // --- Conversions ---------------------------------------------------------
  double coordinate(double uor, int axis) const { return uor * scale_ - origin_[axis]; }
  double distance(double uor) const { return uor * scale_; }
  CE_Point point_from_longs(int offset, bool three, bool swap_halves) const;
  CE_Point point_from_reals(int offset, bool three) const;
  void orientation_from_quaternion(int offset);
  void orientation_from_matrix(const double m[9], bool normalise);

  // --- Geometric elements (dgn_geometry.cpp) --------------------------------
  void decode_linkages();
  void read_line(bool two_d);
  void read_vertices(bool two_d);
  void read_text_node(bool two_d);
  void read_complex_header();
  void read_ellipse(bool two_d);
  void read_arc(bool two_d);
  void read_text(bool two_d);
  void read_text_placement(bool two_d, int font_at, int sizes_at, int placement_at);
  void read_bspline_poles(bool two_d);
  void read_cone();
  void read_bspline_surface();
  void read_bspline_knots();
  void read_bspline_curve();
  void read_bspline_weights();
  void read_multiline();
  bool size_bspline_arrays();

  // --- Structure elements (dgn_structure.cpp) --------------------------------
  void read_cell_library_header();
  void read_cell_header(bool two_d, int mode);
  void read_group_data(int mode);
  void read_colour_table();
  void read_reference_attachment(int mode);
  void read_shared_cell_definition(int mode);
  void read_shared_cell_instance(bool two_d);
  void read_raster_reference();
  void read_level_symbology();
  void read_application_element(int mode);
  void read_level_names();
  void read_view_extension();
  void read_line_style_names();
  void read_tag_set(int mode);
  void read_tag(bool two_d);
  void add_block(const std::string& name, int32_t flags, bool unique);

  // --- Records and attributes (dgn_records.cpp) -----------------------------
  int entity_kind(int* sub_kind) const;
  void fill_common(CE_Entity& e, int kind, int sub_kind);
  void fill_kind(CE_Entity& e, int kind, int sub_kind);
  void fill_line(CE_Entity& e);
  void fill_vertices(CE_Entity& e, int sub_kind);
  void fill_ellipse(CE_Entity& e);
  void fill_text(CE_Entity& e);
  void fill_text_node(CE_Entity& e);
  void fill_bspline_curve(CE_Entity& e);
  void fill_bspline_surface(CE_Entity& e);
  void fill_multiline(CE_Entity& e);
  void fill_insert(CE_Entity& e);
  void fill_tag_set(CE_Entity& e);
  void fill_tag(CE_Entity& e);
  int find_block(const std::string& name) const;
  int find_line_style(int32_t style_id) const;
  bool build_tag_list();
  int count_tags(uint32_t element_id);
  int attribute_count(int32_t position, uint32_t* element_id);

  // --- State -------------------------------------------------------------
  ElementBytes bytes_;
  ElementValues element_;
  Assembly assembly_ = Assembly::kNone;

  bool cell_library_ = false;
  bool three_d_ = false;
  bool has_identifiers_ = false;
  double scale_ = 1.0;
  double origin_[3] = {};  // global origin in master units
  int active_view_ = 0;
  int32_t file_size_ = 0;
  // Where the chain of elements stopped before the end of the design, and
  // why (CE_OPEN_FAILURE_CUT_SHORT or _DAMAGED; 0: it ran to the end).
  int damage_ = 0;
  int32_t damage_at_ = 0;

  std::vector<int32_t> positions_;        // every element of the pre-scan, ascending
  std::vector<int32_t> complex_headers_;  // positions of complex headers, ascending
  std::vector<BlockListEntry> blocks_;
  std::array<std::string, 64> level_names_;
  std::array<uint16_t, 63> level_symbology_{};
  int symbology_enabled_ = 0;  // 1 colour, 2 style, 4 weight
  std::array<View, 8> views_;
  std::vector<std::pair<int32_t, std::string>> line_style_names_;
  std::vector<int32_t> linetype_ids_;     // one per LTYPE entry
  std::array<uint32_t, 256> colours_{};
  bool file_colours_ = false;  // the file's colour table replaced the default one

  // B-spline assembly.
  std::vector<CE_Point> poles_;
  std::vector<double> weights_, knots_u_, knots_v_;
  int bspline_row_ = 0;
  int text_length_ = 0;  // bytes of the text-node text in the work block

  std::vector<CE_Point> vertex_block_;
  std::vector<CE_Point> multiline_points_;

  // Tag sets and tags.
  int tag_set_count_ = 0;
  int largest_tag_count_ = 0;
  std::vector<TagDefinition> tag_definitions_;  // of the set read last
  std::vector<CE_EntAttdef> tag_block_;         // of the set filled last
  bool filling_tag_ = false;
  uint32_t last_filled_set_ = 0;
  bool has_last_filled_set_ = false;
  std::vector<std::pair<uint32_t, int32_t>> tag_list_;  // target identifier, tag position
  bool tag_list_built_ = false;
  std::vector<int32_t> tag_positions_;  // tags of the identifier counted last
  uint32_t counted_id_ = 0;
  bool has_counted_id_ = false;
};

}  // namespace dwgacc::dgn
