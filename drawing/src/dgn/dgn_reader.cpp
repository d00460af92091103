// DGN reader: identification, opening with its pre-scan and tables, the
// element walk, blocks, colours and complex headers.
#include "dgn/dgn_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/dispatch.h"
#include "baseio.h"
#include "base/geom.h"

namespace dwgacc::dgn {
namespace {

// Level byte 8 (0xC8 with the complex bit and bit 6) and type 9 or 5.
bool has_signature(const uint8_t* b) {
  return (b[0] == 8 || b[0] == 0xC8) && (b[1] == 9 || b[1] == 5);
}

// Types whose elements own the elements behind them.
bool is_complex_header_type(int type) {
  // The pre-scan records the positions of these headers for complex_header_position. The list is
  // wider than the one in overruns, which holds only types whose length is checked.
  switch (type) {
    case 1: case 2: case 7: case 12: case 14: case 18: case 19:
    case 24: case 27: case 34: case 87:
      return true;
    default:
      return false;
  }
}

// The design-file header fields sit at fixed offsets of the first element.
constexpr int kHeaderFieldsEnd = 1264;
constexpr int kViewsOffset = 46;
// View v starts at 46 + 118 x v, so the eight views end at byte 990, well inside the bytes that
// read_design_header loads.
constexpr int kViewSize = 118;

// Elements of the design-file header, level symbology, colour table, level
// names, view extension and line-style names are taken in by the pre-scan.
bool taken_by_prescan(const ElementHeader& h) {
  // In kRead mode read_element returns these with their common values only and does not dispatch
  // them again, so their content is not stored twice.
  if (h.type == 9 || h.type == 10) return true;
  if (h.type == 5) return h.level == 1;
  if (h.type == 66) return h.level == 6 || h.level == 9 || h.level == 23;
  return false;
}

}  // namespace

int dgn_identify(const char* path) {
  int handle = 0;
  if (!PanOpenFile(path, &handle, PAN_OPEN_READ)) return 0;
  uint8_t head[kElementHeaderSize];
  int result = 0;
  if (PanReadFile(head, sizeof head, handle) == static_cast<int>(sizeof head) &&
      has_signature(head)) {
    const ElementHeader h = parse_header(head);
    if (h.type == 9) result = CE_IDENTIFY_DGN;
    if (h.type == 5) result = CE_IDENTIFY_DGN_CELL_LIBRARY;
  }
  PanCloseFile(handle);
  return result;
}

DgnReader::DgnReader(Slot& slot) : DrawingReader(slot) {}
DgnReader::~DgnReader() = default;

int32_t DgnReader::tell() const {
  return slot_.handle_a ? static_cast<int32_t>(PanTellFile(slot_.handle_a)) : -1;
}

bool DgnReader::seek(int32_t position) const {
  return position >= 0 && slot_.handle_a && PanSeekFile(slot_.handle_a, position, 0) == position;
}

// Callers compare the result with the count they asked for, so a short read, an end of file and
// the -1 for no open file all count as failure.
int DgnReader::read(void* buffer, int count) const {
  if (count <= 0) return 0;
  return slot_.handle_a ? PanReadFile(buffer, count, slot_.handle_a) : -1;
}

// --- Opening ---------------------------------------------------------------

int DgnReader::open(const char* path, int) {
  int handle = 0;
  if (!PanOpenFile(path, &handle, PAN_OPEN_READ)) return 0;
  // The handle goes into the slot first because read, seek and tell work through slot_.handle_a.
  slot_.handle_a = slot_.current_handle = handle;
  const LONG size = PanFileSize(handle);
  file_size_ = size > INT_MAX ? INT_MAX : static_cast<int32_t>(size);

  uint8_t head[kElementHeaderSize];
  bool ok = read(head, sizeof head) == static_cast<int>(sizeof head) && has_signature(head);
  line_style_names_.clear();
  if (ok) {
    const ElementHeader h = parse_header(head);
    if (h.type == 5) {
      cell_library_ = true;
      // A cell library starts with a type 5 element, for which no unit fields are read, so a fixed
      // scale is used.
      scale_ = 0.0001;
    } else {
      ok = h.type == 9 && read_design_header();
    }
  }
  if (!ok) {
    PanCloseFile(handle);
    // Cleared so that a later close does not close the same handle again.
    slot_.handle_a = slot_.current_handle = 0;
    return 0;
  }
  // The default colours, unless the pre-scan meets the file's colour table.
  for (int i = 0; i < 256; ++i) colours_[static_cast<size_t>(i)] = default_colour(i);
  file_colours_ = false;
  // The order matters: the pre-scan dispatches some elements, whose conversions depend on the
  // scale, origin and dimension set by read_design_header, and it may replace the default colours.
  // build_tables comes after it, as it draws on the blocks, level names, symbology and styles
  // gathered on the way.
  prescan();
  if (!cell_library_) build_tables();
  if (tag_set_count_ > 0) tag_definitions_.reserve(static_cast<size_t>(largest_tag_count_));
  if (tag_set_count_ > 0 || has_identifiers_) slot_.header.handling = 1;
  slot_.block_offsets.clear();
  for (const BlockListEntry& block : blocks_) slot_.block_offsets.push_back(block.position);
  slot_.mark_tables_opened();
  seek(0);
  return 1;
}

bool DgnReader::read_design_header() {
  ElementBytes header;
  if (!seek(0) || read(header.data(), kHeaderFieldsEnd) != kHeaderFieldsEnd) return false;
  header.set_size(kHeaderFieldsEnd);

  // A zero unit divisor makes every coordinate meaningless: not a drawing.
  const uint32_t subunits = static_cast<uint32_t>(header.long32(1112));
  const uint32_t uors = static_cast<uint32_t>(header.long32(1116));
  if (subunits == 0 || uors == 0) return false;
  // Master units per unit of resolution: 10 subunits of 100 units each give 0.001, so a stored
  // length of 2500 is 2.5 master units. Dividing twice in double avoids an integer product that
  // could overflow.
  scale_ = (1.0 / subunits) / uors;

  active_view_ = header.u8(44) - 1;
  if (active_view_ < 0 || active_view_ > 7) active_view_ = 0;

  // The view test decides whether the file is three-dimensional: a view
  // whose matrix is no proper rotation holds a 2 x 2 rotation.
  for (int v = 0; v < 8; ++v) {
    const int base = kViewsOffset + kViewSize * v;
    View& view = views_[static_cast<size_t>(v)];
    double m[9];
    for (int k = 0; k < 9; ++k) m[k] = header.real(base + 34 + 8 * k);
    const double d = det3(m);
    if (std::fabs(d) <= 1e-8 || std::fabs(d - 1) > 1e-8) {
      // The first four reals are the rows of the 2 x 2 rotation; the z axis is filled in as
      // identity.
      const double flat[9] = {m[0], m[1], 0, m[2], m[3], 0, 0, 0, 1};
      std::memcpy(view.matrix, flat, sizeof flat);
      three_d_ = false;
    } else {
      std::memcpy(view.matrix, m, sizeof m);
      three_d_ = true;
    }
  }

  // The global origin is kept in units of resolution; coordinates are
  // given relative to it, in master units.
  for (int axis = 0; axis < 3; ++axis)
    origin_[axis] = header.real(1240 + 8 * axis) * scale_;
  if (!three_d_) origin_[2] = 0;

  // A second loop over the views, because the corners can be converted only once the first has
  // settled three_d_ and the global origin is known.
  for (int v = 0; v < 8; ++v) {
    const int base = kViewsOffset + kViewSize * v;
    View& view = views_[static_cast<size_t>(v)];
    const uint16_t flags = header.u16(base);
    for (int level = 0; level < 63; ++level) {
      // The level mask is spread over 16-bit words: level 20 is bit 4 of the second word, at base
      // + 4.
      const uint16_t mask = header.u16(base + 2 + 2 * (level / 16));
      view.levels[level] = (mask >> (level % 16)) & 1;
    }
    double o[3];
    for (int axis = 0; axis < 3; ++axis)
      o[axis] = coordinate(header.long32(base + 10 + 4 * axis), axis);
    // The origin is turned into the view's own axes before the extents are added, so both corners
    // are in view coordinates.
    rotate_point(view.matrix, o);
    view.origin = {o[0], o[1], o[2]};
    const double ex = distance(static_cast<uint32_t>(header.long32(base + 22)));
    const double ey = distance(static_cast<uint32_t>(header.long32(base + 26)));
    const double ez = distance(static_cast<uint32_t>(header.long32(base + 30)));
    view.corner = {o[0] + ex, o[1] + ey, o[2] + ez};
    if (!three_d_) view.origin.z = view.corner.z = 0;
    // Bit 0x80 is inverted, the others are carried over: flags 0x0488 give 0 + 2 + 0x80 = 0x82.
    view.flags = ((flags & 0x80) ? 0 : 1) | ((flags & 0x400) ? 2 : 0) |
                 ((flags & 0x1000) ? 4 : 0) | ((flags & 0x2000) ? 8 : 0) |
                 ((flags & 0x08) ? 0x80 : 0);
  }
  return true;
}

void DgnReader::prescan() {
  positions_.clear();
  positions_.reserve(static_cast<size_t>(file_size_ / 200 + 1));
  int32_t at = 0;
  // The position is taken before each read, so when read_element fails, at still holds the start
  // of the element that stopped the chain. The file position itself may by then lie behind that
  // element's header.
  if (seek(0))
    while ((at = tell()) >= 0 && read_element(kPrescan)) {
    }
  // Where the chain of elements stopped: at the end of the file, at the
  // end-of-design marker or at zero words (the rest of a padded block), or
  // at an element the file does not hold whole (cut short), or at bytes
  // that are no element (damaged).
  damage_ = 0;
  damage_at_ = at;
  uint8_t rest[kElementHeaderSize] = {};
  const int n = at >= 0 && at < file_size_ && seek(at) ? read(rest, sizeof rest) : 0;
  const bool marker = n >= 2 && rest[0] == 0xFF && rest[1] == 0xFF;
  const bool zeros = n > 0 && std::all_of(rest, rest + n, [](uint8_t b) { return b == 0; });
  if (n > 0 && !marker && !zeros) {
    // An element at 10000 with wtf 100 needs 204 bytes; in a file of 10100 bytes it is cut short.
    // A header with values out of range, or one that fits the file but was refused, counts as
    // damaged.
    const ElementHeader h = parse_header(rest);
    const bool plausible = n == kElementHeaderSize && h.wtf >= 12 && h.wtf <= 766 && h.type >= 1 && h.type <= 99;
    damage_ = n < kElementHeaderSize || (plausible && static_cast<int64_t>(at) + h.size() > file_size_)
                  ? CE_OPEN_FAILURE_CUT_SHORT
                  : CE_OPEN_FAILURE_DAMAGED;
  }
  seek(0);
}

int DgnReader::damage(int32_t* at) const {
  if (at) *at = damage_at_;
  return damage_;
}

void DgnReader::build_tables() {
  TableDescriptor& blocks = slot_.tables[CE_TABLE_BLOCK];
  for (const BlockListEntry& block : blocks_) {
    CE_TableEntry e{};
    e.kind = CE_TABLE_BLOCK;
    ce_copy_text(e.u.block.name, block.name.c_str());
    e.u.block.flags = block.flags;
    blocks.entries.push_back(e);
  }

  TableDescriptor& layers = slot_.tables[CE_TABLE_LAYER];
  for (int i = 0; i < 63; ++i) {
    CE_TableEntry e{};
    e.kind = CE_TABLE_LAYER;
    e.index = i;
    ce_copy_text(e.u.layer.name, level_names_[static_cast<size_t>(i)].c_str());
    // The high byte is the colour, bits 3 to 7 the weight and bits 0 to 2 the style: 0x0A1B means
    // colour 10, weight 3, style 3. Attributes whose enable bit is off get -32768 instead, and a
    // weight is given negated, here as -3.
    const uint16_t symbology = level_symbology_[static_cast<size_t>(i)];
    if (symbology_enabled_ & 1) {
      e.u.layer.color = symbology >> 8;
      e.u.layer.rgb = colours_[symbology >> 8];
    } else {
      e.u.layer.color = -32768;
    }
    e.u.layer.linetype = (symbology_enabled_ & 2) ? (symbology & 7) : -32768;
    e.u.layer.line_width = (symbology_enabled_ & 4) ? -static_cast<double>((symbology >> 3) & 31)
                                                    : -32768.0;
    e.u.layer.flags = 64;
    layers.entries.push_back(e);
  }

  static const char* const kStyles[] = {"Solid",        "Dotted",          "Medium-dashed",
                                        "Long-dashed",  "Dot-dashed",      "Short-dashed",
                                        "Dash double-dot", "Long dash-short dash"};
  TableDescriptor& linetypes = slot_.tables[CE_TABLE_LTYPE];
  // Runs parallel to the linetype entries: add_linetype appends to both, with id 0 for the eight
  // line codes.
  linetype_ids_.clear();
  auto add_linetype = [&](const char* name, int32_t id) {
    CE_TableEntry e{};
    e.kind = CE_TABLE_LTYPE;
    ce_copy_text(e.u.ltype.name, name);
    e.u.ltype.flags = 64;
    linetypes.entries.push_back(e);
    linetype_ids_.push_back(id);
  };
  // The eight line codes are patterns of the display, in pixels; named line
  // styles live in resource files the drawing does not hold.
  static const std::vector<double> kCodePatterns[] = {
      {}, {0, -3}, {6, -6}, {12, -6}, {9, -3, 0, -3}, {3, -3}, {9, -3, 0, -3, 0, -3},
      {12, -3, 4, -3}};
  slot_.linetype_patterns.clear();
  // The codes must be added first and in order, since a layer's linetype is the style code used as
  // an index. Named styles follow from index 8 and get a table entry but no pattern.
  for (int code = 0; code < 8; ++code) {
    add_linetype(kStyles[code], 0);
    LinetypePattern pattern;
    for (const double length : kCodePatterns[code]) pattern.add(length);
    pattern.finish(0);
    // Not a pattern in drawing units: a painter that ignores the units
    // draws these lines continuous.
    pattern.known = false;
    pattern.device = true;
    slot_.linetype_patterns.push_back(std::move(pattern));
  }
  for (const auto& [id, name] : line_style_names_) add_linetype(name.c_str(), id);
  line_style_names_.clear();

  TableDescriptor& views = slot_.tables[CE_TABLE_VIEW];
  for (const View& view : views_) {
    CE_TableEntry e{};
    e.kind = CE_TABLE_VIEW;
    CE_TeView& t = e.u.view;
    t.flags = static_cast<int32_t>(view.flags);
    t.window[0] = view.origin.x;
    t.window[1] = view.origin.y;
    t.window[2] = view.origin.z;
    t.window[3] = view.corner.x;
    t.window[4] = view.corner.y;
    t.window[5] = view.corner.z;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) t.matrix[r * 4 + c] = view.matrix[r * 3 + c];
    t.matrix[15] = 1.0;
    t.layer_count = 63;
    // The buffer's size, the copied length and layer_count must stay equal, or a reader of the
    // entry would run past the visibility flags.
    t.layer_visible = views.own(63);
    std::memcpy(t.layer_visible, view.levels, 63);
    views.entries.push_back(e);
  }
}

// --- The walk ----------------------------------------------------------------

bool DgnReader::is_element_position(int32_t position) const {
  return std::binary_search(positions_.begin(), positions_.end(), position);
}

// A cell or complex element whose length runs past the end of the file, or
// whose component count its length cannot hold, is refused.
bool DgnReader::overruns(const ElementHeader& h, int32_t at) const {
  switch (h.type) {
    case 1: case 2: case 7: case 12: case 14: case 18: case 19: case 34:
      break;
    default:
      return false;
  }
  const int64_t end = static_cast<int64_t>(at) + 38 + 2 * static_cast<int64_t>(bytes_.u16(36));
  if (end > file_size_) return true;
  if (h.type == 1 || h.type == 2 || h.type == 34) return false;
  // Every component is at least 30 bytes long.
  const int64_t room = end - (static_cast<int64_t>(at) + h.size());
  // With 100 words behind byte 38 the element ends 238 bytes after its start; a header of 48 bytes
  // leaves 190, enough for 6 components of 30 bytes but not for 7.
  return 30 * static_cast<int64_t>(bytes_.u16(38)) > std::max<int64_t>(room, 0);
}

// Reads the element at the file position into bytes_ and, outside an assembly, starts a new
// element_. It returns 1 with the file behind the element, and behind its components if a reader
// took them in. On 0 the file position is not restored, so a caller that wants to go on must seek
// back itself.
int DgnReader::read_element(int mode) {
  const bool assembling = assembly_ != Assembly::kNone;
  const int32_t at = tell();
  if (at < 0) return 0;
  // Only starts recorded by the pre-scan are accepted, so a seek into the middle of an element
  // does not yield nonsense. The binary search relies on positions_ being filled in file order.
  if (mode == kRead && !is_element_position(at)) return 0;

  uint8_t* b = bytes_.data();
  if (read(b, kElementHeaderSize) != kElementHeaderSize) return 0;
  const ElementHeader h = parse_header(b);
  if (h.wtf == 0) return 0;
  // These limits must be checked before the body is read: 766 words make 1536 bytes, which fits
  // the buffer. Deleted elements are exempt because their body is never loaded.
  if (!h.deleted && (h.wtf < 13 || h.wtf > 766 || h.type < 1 || h.type > 99)) return 0;
  if (static_cast<int64_t>(at) + h.size() > file_size_) return 0;
  if (h.deleted) {
    // 12 words make 28 bytes, the header alone; fewer would seek back into the header just read.
    // Only the header counts as read, so fields behind it give zero.
    if (h.wtf < 12 || !seek(at + h.size())) return 0;
    bytes_.set_size(kElementHeaderSize);
  } else {
    const int rest = h.size() - kElementHeaderSize;
    if (rest > 0 && read(b + kElementHeaderSize, rest) != rest) return 0;
    bytes_.set_size(h.size());
    if (overruns(h, at)) return 0;
  }

  // Components of an assembly skip this block, so that the header's element_ survives while they
  // are read.
  if (!assembling) {
    element_ = ElementValues();
    ElementValues& v = element_;
    v.position = at;
    v.header = h;
    v.type = h.type;
    v.flat = h.flat();
    v.properties = bytes_.u16(32);
    const uint16_t symbology = bytes_.u16(34);
    v.colour = symbology >> 8;
    v.weight = (symbology >> 3) & 31;
    v.style = symbology & 7;
    if (!h.deleted && (h.type == 1 || h.type == 36 || (v.properties & 0x0800))) {
      const int index = bytes_.u16(30);
      // The index at 30 counts the words between byte 32 and the attributes. With wtf 30 and index
      // 10, the element has 64 bytes, the attributes start at 52 and 30 - 10 - 14 = 6 words
      // remain.
      const int words = h.wtf - index - 14;
      if (words >= 1 && words <= 749) {
        v.attribute_size = 2 * words;
        v.attribute_position = at + 32 + 2 * index;
      }
    }
    if (!h.deleted) decode_linkages();
  }

  if (mode == kPrescan) {
    positions_.push_back(at);
    if (!has_identifiers_ && !h.deleted) {
      // Types 35 and 36 keep their identifier in the body, and the pre-scan does not dispatch
      // them, so it is looked up here directly. Other types carry it as a linkage, already
      // decoded.
      if (h.type == 35)
        has_identifiers_ = bytes_.le32(160) != 0;
      else if (h.type == 36)
        has_identifiers_ = bytes_.u8(104) != 0;
      else
        has_identifiers_ = (element_.linkage_flags & 2) != 0;
    }
    // Headers that are themselves components are left out, so a nested element is traced to its
    // outermost header.
    if (!h.deleted && !h.component && is_complex_header_type(h.type))
      complex_headers_.push_back(at);
    // During the pre-scan only these types reach their readers. The components of a text node or
    // B-spline are therefore not taken in with their header, and their positions are recorded one
    // by one.
    switch (h.type) {
      case 2: case 5: case 10: case 34: case 66: case 90:
        break;
      default:
        return 1;
    }
  }
  if (mode == kRead && taken_by_prescan(h)) return 1;
  if (mode == kTagsOnly && h.type != 37) return 1;
  if (h.deleted) return 1;

  // A flat element in a three-dimensional file is read with the two-dimensional layout.
  dispatch(h, mode, !three_d_ || h.flat());
  return 1;
}

// Peeks at the top bit of the first byte, the mark of a component. If the next element is none or
// cannot be read, the file returns to its start, so it can still be read as an element of its own.
bool DgnReader::read_component() {
  const int32_t at = tell();
  uint8_t first = 0;
  const bool is_component = read(&first, 1) == 1 && (first & 0x80);
  seek(at);
  if (!is_component) return false;
  if (read_element(kComponent)) return true;
  seek(at);
  return false;
}

void DgnReader::dispatch(const ElementHeader& h, int mode, bool two_d) {
  // Components of an assembly add to the values of their header.
  if (assembly_ == Assembly::kTextNode) {
    if (h.type == 17) read_text(two_d);
    return;
  }
  // A component of another type is read past without effect, and no nested header can start an
  // assembly inside this one.
  if (assembly_ != Assembly::kNone) {
    if (h.type == 21) read_bspline_poles(two_d);
    if (h.type == 26) read_bspline_knots();
    if (h.type == 28) read_bspline_weights();
    return;
  }
  switch (h.type) {
    case 1: read_cell_library_header(); break;
    case 2: read_cell_header(two_d, mode); break;
    case 3: read_line(two_d); break;
    case 4: case 6: case 11: case 22: read_vertices(two_d); break;
    case 5: read_group_data(mode); break;
    case 7: read_text_node(two_d); break;
    case 10: read_level_symbology(); break;
    case 12: case 14: case 18: case 19: read_complex_header(); break;
    case 15: read_ellipse(two_d); break;
    case 16: read_arc(two_d); break;
    case 17: read_text(two_d); break;
    case 23: read_cone(); break;
    case 24: read_bspline_surface(); break;
    case 27: read_bspline_curve(); break;
    case 34: read_shared_cell_definition(mode); break;
    case 35: read_shared_cell_instance(two_d); break;
    case 36: read_multiline(); break;
    case 37: read_tag(two_d); break;
    case 66: read_application_element(mode); break;
    case 90: read_raster_reference(); break;
    default: break;  // 21, 25, 26, 28 only serve B-spline headers
  }
}

// --- Conversions ---------------------------------------------------------------

CE_Point DgnReader::point_from_longs(int offset, bool three, bool swap_halves) const {
  auto value = [&](int at) {
    return static_cast<double>(swap_halves ? bytes_.long32(at) : bytes_.le32(at));
  };
  return {coordinate(value(offset), 0), coordinate(value(offset + 4), 1),
          three ? coordinate(value(offset + 8), 2) : 0.0};
}

CE_Point DgnReader::point_from_reals(int offset, bool three) const {
  return {coordinate(bytes_.real(offset), 0), coordinate(bytes_.real(offset + 8), 1),
          three ? coordinate(bytes_.real(offset + 16), 2) : 0.0};
}

void DgnReader::orientation_from_quaternion(int offset) {
  double q[4];  // w, x, y, z as stored
  // The two divisions amount to one by 2147483646, so a long of 1073741823 gives 0.5. The stored
  // order starts with w, while quaternion_matrix takes it last.
  for (int i = 0; i < 4; ++i) q[i] = bytes_.long32(offset + 4 * i) / 1073741823.0 / 2;
  double m[9];
  quaternion_matrix(q[1], q[2], q[3], q[0], m);
  orientation_from_matrix(m, false);
}

// x axis, normal and twist of a rotation matrix (rows); with normalise the
// columns are scaled to unit length first.
void DgnReader::orientation_from_matrix(const double m[9], bool normalise) {
  double x = 1, z = 1;
  if (normalise) {
    // The matrix is held by rows, so a column is every third value: 0, 3, 6 for x and 2, 5, 8 for
    // z. A zero column is divided by 1 and stays zero.
    x = std::sqrt(m[0] * m[0] + m[3] * m[3] + m[6] * m[6]);
    z = std::sqrt(m[2] * m[2] + m[5] * m[5] + m[8] * m[8]);
    if (x == 0) x = 1;
    if (z == 0) z = 1;
  }
  element_.x_axis = {m[0] / x, m[3] / x, m[6] / x};
  element_.normal = {m[2] / z, m[5] / z, m[8] / z};
  element_.twist = geom_ocs_angle(element_.x_axis, element_.normal);
}

// --- Entity stream -------------------------------------------------------------

int DgnReader::close() {
  if (slot_.handle_a) PanCloseFile(slot_.handle_a);
  slot_.handle_a = slot_.current_handle = 0;
  return 1;
}

int DgnReader::first_entity_position(int32_t* position) {
  if (!seek(0)) return 0;
  *position = 0;
  return 1;
}

int DgnReader::entity_position(int32_t* position) {
  const int32_t at = tell();
  if (at < 0) return 0;
  *position = at;
  return 1;
}

int DgnReader::next_entity(CE_Entity* entity) {
  std::memset(entity, 0, sizeof *entity);
  entity->drawing = slot_.number;
  const int32_t at = tell();
  if (at < 0) return 0;
  entity->position = at;
  // Returns 0 at the end of the elements as well as on a position the pre-scan did not record.
  if (!read_element(kRead)) return 0;
  int sub_kind = 0;
  const int kind = entity_kind(&sub_kind);
  fill_common(*entity, kind, sub_kind);
  // Needs the flags set by fill_common. An element of kind 0 still returns 1, with only its common
  // fields, so the walk goes on past it; a scan also does without the kind's own fields.
  if (kind != 0 && !(entity->flags & CE_FLAG_DELETED) && !slot_.scanning())
    fill_kind(*entity, kind, sub_kind);
  return 1;
}

int DgnReader::entity_by_position(int32_t position, CE_Entity* entity, int, int) {
  if (!seek(position)) return 0;
  return ce_next_entity_filtered(slot_, entity);
}

int DgnReader::find_block_by_index(int index) {
  const TableDescriptor& table = slot_.tables[CE_TABLE_BLOCK];
  // build_tables makes one entry for each item of blocks_, in the same order, so one index serves
  // both. A cell library gets no tables here, which is why both sizes are checked.
  if (index < 0 || index >= table.count() || index >= static_cast<int>(blocks_.size())) return 0;
  return seek(blocks_[static_cast<size_t>(index)].position) ? 1 : 0;
}

int DgnReader::find_block_by_name(const char* name) {
  const TableDescriptor& table = slot_.tables[CE_TABLE_BLOCK];
  // The comparison is exact, case included, and the first of several equal names wins.
  for (int i = 0; i < table.count() && i < static_cast<int>(blocks_.size()); ++i)
    if (std::strcmp(table.entries[static_cast<size_t>(i)].u.block.name, name) == 0)
      return seek(blocks_[static_cast<size_t>(i)].position) ? 1 : 0;
  return 0;
}

uint32_t DgnReader::color_map(int color) {
  return color >= 0 && color <= 255 ? colours_[static_cast<size_t>(color)] : 0;
}

int32_t DgnReader::complex_header_position(const CE_Entity& entity) {
  if (entity.drawing != slot_.number || !(entity.flags & CE_FLAG_COMPLEX_COMPONENT) ||
      (entity.flags & CE_FLAG_DELETED) || complex_headers_.empty())
    return 0;
  const int32_t p = entity.position;
  if (complex_headers_.front() >= p) return 0;
  // The last header that starts before the element.
  const auto above = std::upper_bound(complex_headers_.begin(), complex_headers_.end(), p);
  // With headers at 100, 900 and 2000, a component at 1200 finds 2000 as the first above it and
  // returns 900. The earlier test of the front entry makes sure there is one to step back to.
  return *(above - 1);
}

DWGACC_REGISTER_READER(DgnReader, CE_KIND_DGN, dgn_identify);

}  // namespace dwgacc::dgn
