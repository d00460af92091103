// The working state of one open DWG R13+ drawing: version and file layout,
// header variables, class numbers, the table records that the table
// decoders fill, the object map, the bit window and the current-entity
// fields that the object decoders fill for the record builders.
//
// One Dwg13Reader lives in the reader object of each open drawing (and one,
// briefly, in an identify), so several drawings are open side by side
// without sharing anything.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/library.h"
#include "base/states.h"
#include "dwg13/bits.h"
#include "dwg13/object_map.h"
#include "dwgacc.h"
#include "dwgacc_draw.h"

namespace dwgacc {

class HatchData;
struct Slot;
}

namespace dwgacc::dwg13 {

struct Dwg16State;

constexpr int kNameSize = 256;   // names: at most 255 characters and a terminator
constexpr int kPathBuffer = 260;
constexpr int kMaxViewports = 32;
constexpr int kMaxDashes = 15;

// Version codes (Dwg13Reader::version_code).
enum : int {
  kAC1012Three = 6,  // R13 with three section locators
  kAC1012 = 7,
  kAC1013 = 8,
  kAC1014 = 9,
  kAC1500 = 10,
  kAC1015 = 11,
  kAC402b = 12,
  kAC1018 = 13,
  kAC701a = 15,
  kAC1021 = 16,
};

// The object head just read (its size, type, own handle, superseded mark,
// extended data and where its data lies).
struct ObjectHeader {
  int32_t object_size = 0;
  int16_t object_type = 0;
  Handle64 object_handle = {};
  int32_t eed_size = 0;      // total bytes of extended data
  int32_t deleted = 0;       // own handle code 15: superseded or deleted
  int32_t data_bits = 0;     // R2000+: size of the data up to the handle references
  int32_t data_start = 0;    // first byte after the size field
  int32_t eed_offset = 0;    // R2004+ head: the first extended-data group
  int32_t eed_bit = 0;
};

// The dimension variables of the header and of a dimension style.
struct DimVars {
  uint8_t dimtol = 0, dimlim = 0, dimtih = 0, dimtoh = 0, dimse1 = 0, dimse2 = 0;
  uint8_t dimalt = 0, dimtofl = 0, dimsah = 0, dimtix = 0, dimsoxd = 0;
  uint8_t dimaltd = 0, dimzin = 0, dimsd1 = 0, dimsd2 = 0, dimtolj = 0, dimjust = 0;
  uint8_t dimfit = 0, dimupt = 0, dimtzin = 0, dimaltz = 0, dimalttz = 0, dimdsep = 0;
  int16_t dimtad = 0, dimazin = 0;
  int16_t dimunit = 0, dimaunit = 0, dimdec = 0, dimtdec = 0, dimaltu = 0, dimalttd = 0;
  int16_t dimadec = 0, dimfrac = 0, dimlunit = 0, dimtmove = 0, dimatfit = 0;
  int16_t dimlwd = 0, dimlwe = 0;
  double dimscale = 0, dimasz = 0, dimexo = 0, dimdli = 0, dimexe = 0, dimrnd = 0;
  double dimdle = 0, dimtp = 0, dimtm = 0, dimtxt = 0, dimcen = 0, dimtsz = 0;
  double dimaltf = 0, dimlfac = 0, dimtvp = 0, dimtfac = 0, dimgap = 0, dimaltrnd = 0;
  int32_t dimclrd = 0, dimclre = 0, dimclrt = 0;
  char dimpost[kNameSize] = {}, dimapost[kNameSize] = {};
  char dimblk[kNameSize] = {}, dimblk1[kNameSize] = {}, dimblk2[kNameSize] = {};
};

// Header variables kept from the header section (R13-R2000 layouts).
struct DrawingHeader {
  Handle64 current_vp_ent_hdr_handle = {};
  uint8_t dimaso = 0, dimsho = 0, plinegen = 0, orthomode = 0, regenmode = 0, fillmode = 0;
  uint8_t qtextmode = 0, psltscale = 0, limcheck = 0, blipmode = 0, skpoly = 0, angdir = 0;
  uint8_t splframe = 0, attreq = 0, attdia = 0, mirrtext = 0, worldview = 0, tilemode = 1;
  uint8_t visretain = 0, delobj = 0, dispsilh = 0, pellipse = 0;
  int16_t usrtimer = 0;
  int32_t plimcheck = 0;
  int16_t proxygraphics = 0, dragmode = 0, treedepth = 0, lunits = 0, luprec = 0;
  int16_t aunits = 0, auprec = 0, osmode = 0, attmode = 0, coords = 0, pdmode = 0;
  int16_t pickstyle = 0, useri[5] = {}, splinesegs = 0, surfu = 0, surfv = 0, surftype = 0;
  int16_t surftab1 = 0, surftab2 = 0, splinetype = 0, shadedge = 0, shadedif = 0;
  int16_t unitmode = 0, maxactvp = 0, isolines = 0, cmljust = 0, textqlty = 0;
  double ltscale = 1, textsize = 0, tracewid = 0, sketchinc = 0, filletrad = 0;
  double thickness = 0, angbase = 0, pdsize = 0, plinewid = 0, userr[5] = {};
  double chamfera = 0, chamferb = 0, chamferc = 0, chamferd = 0, facetres = 0;
  double cmlscale = 0, celtscale = 0;
  int32_t cecolor = 0;
  Handle64 handle_seed = {};
  // Paper space (R2000).
  double psvpscale = 0;
  CE_Point pinsbase = {}, pextmin = {}, pextmax = {}, plimmin = {}, plimmax = {};
  double pelevation = 0;
  CE_Point pucsorg = {}, pucsxdir = {}, pucsydir = {};
  // Model space.
  CE_Point insbase = {}, extmin = {}, extmax = {}, limmin = {}, limmax = {};
  double elevation = 0;
  CE_Point ucsorg = {}, ucsxdir = {}, ucsydir = {};
  // The extents that R13/R14 drawings give and that R2000 layouts overwrite.
  CE_Point r13_extmin = {}, r13_extmax = {};
  DimVars dim;
  // R2000 only.
  int16_t tstackalign = 0, tstacksize = 0, insunits = 0, cepsntype = 0;
  int32_t celweight = 0, lwdisplay = 0, extnames = 0, olestartup = 0, xedit = 0;
  // The "*ACTIVE" viewport, for VIEWCTR, VIEWSIZE, VIEWTWIST and VPOINT.
  CE_Point viewctr = {};
  double viewsize = 0, viewtwist = 0;
  CE_Point vpoint = {};
};

// Handles that lead to the tables.
struct TableHandles {
  Handle64 block_control = {}, layer_control = {}, style_control = {}, ltype_control = {};
  Handle64 view_control = {}, ucs_control = {}, vport_control = {}, appid_control = {};
  Handle64 dimstyle_control = {}, vp_ent_hdr_control = {};
  Handle64 group_dictionary = {}, mlinestyle_dictionary = {}, named_object_dictionary = {};
  Handle64 layout_dictionary = {}, plotsettings_dictionary = {}, plotstyle_dictionary = {};
  Handle64 image_dictionary = {}, image_vars = {};
  Handle64 paper_space_block = {}, model_space_block = {};
  Handle64 bylayer_ltype = {}, byblock_ltype = {}, continuous_ltype = {};
  Handle64 model_space_xdictionary = {};
};

// Object type numbers of the classes this drawing defines (0 when absent).
struct ClassNumbers {
  int32_t ole2frame = 0, co_frame = 0, lwpolyline = 0, hatch = 0, rastervariables = 0;
  int32_t image = 0, imagedef = 0, imagedef_reactor = 0, dictionarywdflt = 0, layout = 0;
  int32_t helix = 0;
  int32_t highest = 499;
  int32_t next_free = 500;
  std::vector<int32_t> entities;  // the numbers the classes section lists as entity classes, ascending
};

// --- Table records -------------------------------------------------------------

struct LayerRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;        // 0x40 referenced, 0x01 frozen, 0x02 frozen in new viewports, 0x04 locked
  int32_t colour = 0;       // negative when the layer is off
  uint8_t colour_kind = 0;  // R2004 and later: CE_COLOR_* of the colour, and its number
  int16_t colour_index = 0;
  Handle64 ltype = {};
  uint8_t lineweight = 0;
  int16_t state = 0;        // R2000: the state bits as stored
};

struct BlockRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;        // 0x01 anonymous, 0x02 attributes, 0x04 xref, 0x20, 0x40 referenced
  int32_t header_offset = 0;  // the BLOCK_HEADER object
  std::optional<std::string> xref_path;
  CE_Point base = {};
  Handle64 xdictionary = {};
  int32_t overlaid = 0;
  // The BLOCK entity, the first and last entities and the ENDBLK entity.
  Handle64 block_entity = {}, first_entity = {}, last_entity = {}, endblk_entity = {};
  std::vector<Handle64> owned;  // entities the block owns, where a reader lists them
};

// One entry of the block list of the entity walk, per block record.
struct BlockListEntry {
  int16_t added = 0;
  int32_t changed = 0;
  Handle64 reserved[2] = {};
  Handle64 first_entity = {};
  Handle64 last_entity = {};
};

struct StyleRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;        // 0x01 shape file, 0x04 vertical, 0x40 referenced
  double fixed_height = 0, width_factor = 1, oblique_angle = 0;
  uint8_t generation = 0;
  double last_height = 0;
  std::string font, bigfont;
};

struct DashRecord {
  double x_offset = 0, y_offset = 0, scale = 0, rotation = 0;
  int16_t shape_code = 0, shape_flags = 0;
  char text[kNameSize + 1] = {};
  Handle64 style = {};
};

struct LtypeRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  char description[kNameSize] = {};
  uint8_t flags = 0;
  int16_t alignment = 0;
  double pattern_length = 0;
  int16_t dash_count = 0;
  double dash_length[kMaxDashes] = {};
  std::array<std::unique_ptr<DashRecord>, kMaxDashes> dashes;
};

struct ViewRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;
  double height = 0, width = 0, center_x = 0, center_y = 0;
  double target[3] = {}, direction[3] = {};
  double twist = 0, front_clip = 0, back_clip = 0, lens_length = 0;
  uint8_t view_mode = 0;
  int32_t paper_space = 0;
};

struct UcsRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;
  double origin[3] = {}, x_axis[3] = {}, y_axis[3] = {};
};

struct VportRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;
  double height = 0, width = 0, center_x = 0, center_y = 0;
  double direction[3] = {}, target[3] = {};
  double lower_left[2] = {}, upper_right[2] = {};
  double twist = 0, front_clip = 0, back_clip = 0, lens_length = 0;
  uint8_t view_mode = 0, ucs_icon = 0, snap_on = 0, snap_style = 0;
  int16_t snap_isopair = 0;
  double snap_base[2] = {}, snap_spacing[2] = {}, snap_rotation = 0;
  uint8_t grid_on = 0;
  double grid_spacing[2] = {};
  uint8_t fast_zoom = 0;
  int16_t circle_zoom = 0;
};

struct AppidRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;
};

struct DimstyleRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  uint8_t flags = 0;
  DimVars dim;
  Handle64 dimtxsty = {}, dimldrblk = {}, dimblk = {}, dimblk1 = {}, dimblk2 = {};
};

// A viewport entity registered by its viewport entity header.
struct VpEntityRecord {
  Handle64 viewport = {};
  uint8_t list_position = 0;
  int16_t display_order = -1;
};

struct VpEntHdrListEntry {
  Handle64 own = {};
  Handle64 viewport = {};
  Handle64 next = {};
  uint8_t on = 1;
};

struct GroupRecord {
  Handle64 handle = {};
  char name[kNameSize] = {};
  char description[kNameSize] = {};
  int16_t count = 0;
  int16_t unnamed = 0;
  int16_t selectable = 0;
  std::vector<Handle64> entities;
};

struct MlineStyleRecord {
  Handle64 handle = {};
  char name[kNameSize] = {};
  char description[kNameSize] = {};
  int16_t line_count = 0;
  int16_t flags = 0;
  int32_t fill_colour = 0;
  double start_angle = 0, end_angle = 0;
  double offsets[16] = {};
  int32_t colours[16] = {};
  int16_t linetypes[16] = {};
};

struct ImageDefRecord {
  Handle64 handle = {};
  std::optional<std::string> path;
  int32_t loaded = 0;
  char name[kNameSize] = {};
  int32_t data_offset = 0;
  int16_t units = 0;
  double width = 0, height = 0, pixel_width = 0, pixel_height = 0;
};

struct NamedObjectRecord {
  Handle64 handle = {};
  char name[kNameSize] = {};
};

struct LayoutRecord {
  Handle64 handle = {};
  Handle64 paper_space_block = {};
  Handle64 last_active_viewport = {};
  char name[kNameSize] = {};
  char printer[kNameSize] = {}, page_setup[kNameSize] = {}, paper_size[kNameSize] = {};
  char plot_view[kNameSize] = {}, style_sheet[kNameSize] = {};
  double paper_width = 0, paper_height = 0, plot_origin[2] = {};
  double margins[4] = {};  // left, bottom, right, top
  double window_min[2] = {}, window_max[2] = {};
  int16_t paper_units = 0, plot_type = 0, plot_rotation = 0, scale_type = 0;
  int16_t plot_layout_flags = 0;
  double scale_factor = 0, paper_image_origin[2] = {}, reserved = 0;
  double real_world_units = 0, drawing_units = 0;
  char layout_name[kNameSize] = {};
  int16_t tab_order = 0;
  int16_t layout_flags = 0;
  double elevation = 0;
  CE_Point insbase = {}, ucs_x_axis = {}, ucs_y_axis = {};
  CE_Point extmin = {}, extmax = {}, limmin = {}, limmax = {}, ucs_origin = {};
  int16_t ortho_type = 0;
};

// The records of one table: capacity records, the count the control object
// or dictionary gave (or, after the read, the number read) and the index of
// the record the next entry object fills.
template <class Record>
struct RecordTable {
  std::vector<Record> records;
  int32_t count = 0;
  int32_t decoded = 0;

  bool allocated() const { return !records.empty(); }
  // count records (at least one), zero-filled; false for a negative count.
  bool allocate(int32_t n, int32_t capacity = -1);
  void release() {
    records.clear();
    records.shrink_to_fit();
  }
  // The record the next entry object fills, or null when the table is
  // missing or full.
  Record* next() {
    return decoded >= 0 && decoded < count && decoded < static_cast<int32_t>(records.size())
               ? &records[static_cast<size_t>(decoded)]
               : nullptr;
  }
};

template <class Record>
bool RecordTable<Record>::allocate(int32_t n, int32_t capacity) {
  if (n < 0) return false;
  if (capacity < 0) capacity = n;
  records.clear();
  records.resize(static_cast<size_t>(std::max<int32_t>(capacity, 1)));
  count = n;
  decoded = 0;
  return true;
}

// The preview directory of the file.
struct PreviewDirectory {
  int32_t address = 0;
  uint8_t count = 0;
  uint8_t code[3] = {};
  int32_t offset[3] = {};
};

// Where the R13/R14 header variables that an edit may replace begin:
// the current viewport entity header (H), the 24 flags from DIMSAV on,
// ATTMODE (BS), USERI1 (then the other shorts), LTSCALE (then the other
// doubles, USERR1 the tenth), INSBASE (then EXTMIN, EXTMAX) and DIMSCALE
// (DIMASZ next).
enum HeaderMark {
  kMarkViewportHeader, kMarkFlags, kMarkAttmode, kMarkUseri, kMarkLtscale, kMarkInsbase,
  kMarkDimscale, kMarkCount
};

// What an edit in progress shows the entity stream (the editor gives it):
// the latest versions of the objects it changed or made, the positions of
// the objects it made (behind the drawing's bytes, one each in the order
// made) and the ends of the blocks whose entities it changed.
class EditView {
 public:
  virtual ~EditView() = default;
  // The object at a position that the edit changed or deleted (a stored
  // one) or made (made set); false for the others.
  virtual bool shown_at(int64_t position, Handle64* h, bool* made) const = 0;
  // The latest version of an object the edit changed or made, framed as in
  // a drawing; null for one it deleted.
  virtual const std::vector<uint8_t>* version(Handle64 h) const = 0;
  // The position of an object the edit made; 0 for the others.
  virtual int32_t made_position(Handle64 h) const = 0;
  // The first and last entity of a block (by its header) where the edit
  // changed them; false where they are as stored.
  virtual bool block_ends(Handle64 header, Handle64* first, Handle64* last) const = 0;
  // The index of a layer, text style or block the edit added (a table of
  // dwg13_read_handle_ref, by its entry's handle; -1 for the others), and
  // how many of them it added.
  virtual int made_entry(int table, Handle64 h) const = 0;
  virtual int made_entries(int table) const = 0;
};

struct Dwg13Reader {
  std::string path;
  char signature[7] = {};
  int version_code = 0;
  uint16_t identify_code = 0;
  int release = 0;                 // ACADVER: 13 to 17
  bool is_r14 = false;             // AC1013, AC1014
  bool is_r2000 = false;           // AC1500, AC1015
  bool is_r2004 = false;           // AC402b, AC1018
  bool is_r2007 = false;           // AC701a, AC1021
  bool more_locators = false;      // more than three section locators
  bool is_protected = false;
  bool protected_not_opened = false;
  bool identify_only = false;

  int16_t code_page = 0;
  int32_t locator_count = 0;
  int32_t section_offsets[5] = {};
  int32_t section_sizes[5] = {};
  int64_t section3_end = 0;
  int32_t header_size = 0;
  int64_t header_data_start = 0;
  // R13/R14: the window bits of HANDSEED in the header variables (from the
  // header data start), for the writer of edited drawings.
  int32_t handle_seed_bits[2] = {};
  // R13/R14: the window bits (from the header data start) where the
  // variables the writer replaces begin: see HeaderMark.
  int32_t header_marks[kMarkCount] = {};
  PreviewDirectory preview;

  // The drawing's bytes; objects are read from `objects` (the drawing for
  // R13-R2000) up to object_data_end. An identify reads the file header
  // through probe_handle instead.
  std::vector<uint8_t> file;
  int probe_handle = 0;
  ByteSpan objects;
  int64_t object_data_end = 0;
  BitWindow window;

  DrawingHeader header;
  TableHandles handles;
  ClassNumbers classes;
  ObjectMap object_map;
  EditMap edit_map;

  RecordTable<BlockRecord> blocks;       // ordinary blocks, then *MODEL_SPACE, *PAPER_SPACE
  int32_t block_entry_count = 0;
  std::vector<BlockListEntry> block_list;
  RecordTable<LayerRecord> layers;
  RecordTable<StyleRecord> styles;
  RecordTable<LtypeRecord> ltypes;       // ordinary linetypes, then BYBLOCK, BYLAYER
  RecordTable<ViewRecord> views;
  RecordTable<UcsRecord> ucs;
  RecordTable<VportRecord> vports;
  RecordTable<AppidRecord> appids;
  RecordTable<DimstyleRecord> dimstyles;
  std::vector<Handle64> vp_ent_hdr_handles;       // of the VP_ENT_HDR control, null ones too
  std::vector<VpEntHdrListEntry> vp_ent_hdr_list; // at most 32
  std::vector<VpEntityRecord> vp_entities;        // at most 32
  Handle64 first_vp_ent_hdr = {};
  Handle64 last_vp_ent_hdr = {};
  RecordTable<NamedObjectRecord> named_objects;
  RecordTable<GroupRecord> groups;
  RecordTable<MlineStyleRecord> mlinestyles;
  RecordTable<ImageDefRecord> image_defs;
  RecordTable<LayoutRecord> layouts;

  int32_t model_space_header_offset = 0;  // start of the model-space entities
  int32_t paper_space_header_end = 0;

  // The entity walk: the file offset of the next object to decode, and the
  // mode in which the dispatchers give only the heads of REGION, 3DSOLID
  // and BODY objects (for their ACIS data).
  int64_t object_position = 0;
  bool acis_output_mode = false;
  // The guard of the walk against cycles of links: a walk of a sound
  // drawing reads every object once, so one that comes back to an object
  // it read has met a cycle; it ends there, and the link that closed the
  // cycle is cut for every later walk. A walk marks the objects it reads
  // with its generation (walk_stamps, by the index of the object's offset
  // in walk_offsets); a new walk takes a new one. Positioning the stream
  // where the walk stands, or a read that puts the position back, keeps
  // the walk.
  WalkMark walk;
  // An edit in progress (null when none), and the copy of the version the
  // last read took from it (records may point into it until the next read).
  const EditView* edit_view = nullptr;
  std::vector<uint8_t> shown_copy;
  uint32_t walk_generations = 0;        // the last generation given out
  std::vector<int32_t> walk_offsets;    // the object offsets, ascending (made at the first walk)
  std::vector<uint32_t> walk_stamps;
  size_t walk_hint = 0;                 // the index of walk_offsets visited last
  std::vector<int32_t> walk_cuts;       // objects whose successor is the end, ascending
  // Set while a HATCH is read again for its pattern lines and boundary
  // paths (CE_GetHatch); the hatch decoders record into it.
  HatchData* hatch_sink = nullptr;
  // Set while an MLINE or MTEXT is read again for what its record lacks
  // (CE_GetMLine, CE_GetMTextFormat): the vertices with their directions
  // and parameters, the line spacing.
  std::vector<CE_MLineVertex>* mline_sink = nullptr;
  CE_MTextFormat* mtext_sink = nullptr;
  // R2004 and later: the attributes or vertices of the INSERT or POLYLINE
  // read last, in their order; their entities carry no links of their own.
  std::vector<Handle64> owned_handles;

  // The object head last read and the current entity.
  ObjectHeader head;
  std::unique_ptr<EntityParseBuffer> entity = std::make_unique<EntityParseBuffer>();

  // One byte per layer: the layer visibility of the viewport decoded last.
  std::vector<uint8_t> layer_visible;
  // Work arrays of the decoders and record builders: the LWPOLYLINE
  // vertices, the SPLINE arrays, the points of LEADER and MLINE and the
  // clip boundary of IMAGE. The current entity points into them; they grow
  // as entities need and are kept until the drawing closes.
  std::vector<CE_Point> work_points;
  std::vector<double> work_bulges, work_start_widths, work_end_widths;
  std::vector<double> spline_knots, spline_weights;
  std::vector<CE_Point> spline_fit_points, spline_control_points;
  std::vector<CE_Point> path_points;
  std::vector<CE_Point> image_clip_points;

  // Search paths and the drawing's folder for external references and images.
  std::string xref_paths;

  // R2004 and R2007: the section container and what only those drawings
  // keep (dwg16/state.h).
  std::shared_ptr<Dwg16State> dwg16;

  bool r13_layout() const { return version_code < kAC1500; }
  EntityParseBuffer& ent() { return *entity; }
  const EntityParseBuffer& ent() const { return *entity; }
};

// --- Lookups by handle (-1 when not found) ----------------------------------------

int find_layer_by_handle(const Dwg13Reader& r, Handle64 h);
int find_style_by_handle(const Dwg13Reader& r, Handle64 h);
// The space blocks give -1.
int find_block_by_handle(const Dwg13Reader& r, Handle64 h);
// Not found: the BYLAYER handle gives the linetype count, BYBLOCK the count + 1.
int find_ltype_by_handle(const Dwg13Reader& r, Handle64 h);
int find_mlinestyle_by_handle(const Dwg13Reader& r, Handle64 h);
int find_dimstyle_by_handle(const Dwg13Reader& r, Handle64 h);
int find_vp_entity_by_handle(const Dwg13Reader& r, Handle64 h);

}  // namespace dwgacc::dwg13
