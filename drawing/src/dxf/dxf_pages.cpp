// What DXF drawings of release 2000 and later add for pages and colours:
// layer true colours and plot flags, the LAYOUT objects with the blocks of
// their paper space, the R2000 groups of VIEWPORT entities, and the wire
// edges of MESH entities and of ACIS data.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/wires.h"
#include "dxf/dxf_parser.h"

namespace dwgacc {
namespace {

// Reads a drawing a second time for data that the pre-scan does not keep, starting from the
// section offsets it recorded. The table and OBJECTS scans run at most once each and leave their
// results in members, and the layout scan needs the block record names that the table scan
// collects. The viewport and wire readers work per call instead, seeking to the group 0 of one
// entity and reading up to the next group 0. All of them move the same group stream and leave it
// where they stopped, so a caller that was reading in sequence has to seek again.
constexpr double kToRadians = 0.0174532925199433;
constexpr size_t kMaxLayouts = CE_MAX_LAYOUTS;

// Parses in 64 bits and then cuts to 32, so a colour written as a negative number keeps its bit
// pattern: "-1" becomes 0xFFFFFFFF. Text without digits gives 0.
uint32_t decimal(const char* text) { return static_cast<uint32_t>(std::strtoll(text, nullptr, 10)); }

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// The LAYER and BLOCK_RECORD tables once more, for what the R12 entries do
// not keep: the layers' handles, true colours (420) and plot flags (290),
// and the names of the block records by handle.
void DxfParser::scan_table_extras() {
  if (extras_scanned_) return;
  // Set before the work, so a table section that cannot be reached is not tried again; the lists
  // then stay empty.
  extras_scanned_ = true;
  if (tables_start_ <= 0 || !groups_.seek(tables_start_)) return;
  enum class Table { Other, Layer, BlockRecord } table = Table::Other;
  bool entry = false;
  uint32_t record_handle = 0;
  std::string record_name;
  // Handle and name may come in either order, so a block record is stored only when the next group
  // 0 closes it. It has to run before entry is cleared. A record without a handle is dropped,
  // which keeps 0 out of the map's keys.
  auto end_record = [&] {
    if (table == Table::BlockRecord && entry && record_handle) block_records_[record_handle] = record_name;
    record_handle = 0;
    record_name.clear();
  };
  bool next_names_table = false;
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) {
      end_record();
      entry = false;
      if (dxf_iequal(g.text, "ENDSEC") || dxf_iequal(g.text, "EOF")) break;
      if (dxf_iequal(g.text, "TABLE")) {
        next_names_table = true;
        table = Table::Other;
      } else if (dxf_iequal(g.text, "ENDTAB")) {
        table = Table::Other;
      } else if (table == Table::Layer && dxf_iequal(g.text, "LAYER")) {
        entry = true;
        // Elements are appended in file order, because layer_info finds them by index and the
        // frozen list of a viewport uses the same order.
        if (layer_extras_.size() < 100000) layer_extras_.emplace_back();
      } else if (table == Table::BlockRecord && dxf_iequal(g.text, "BLOCK_RECORD")) {
        entry = true;
      }
      continue;
    }
    // The table's name is taken only from the group directly after "0 TABLE". With any other group
    // there the table stays Other and its entries are passed over.
    if (next_names_table) {
      next_names_table = false;
      if (g.code == 2) {
        table = dxf_iequal(g.text, "LAYER")          ? Table::Layer
                : dxf_iequal(g.text, "BLOCK_RECORD") ? Table::BlockRecord
                                                     : Table::Other;
        continue;
      }
    }
    // Groups between the table's name and its first entry belong to the table itself; its own
    // handle (5) must not be taken for that of a layer or block record.
    if (!entry) continue;
    if (table == Table::Layer && !layer_extras_.empty()) {
      LayerExtra& l = layer_extras_.back();
      if (g.code == 5) l.handle = dxf_hex_value(g.text);
      if (g.code == 420) {
        l.has_rgb = true;
        // Keeps the low 24 bits: 16711680 gives 0xFF0000.
        l.rgb = decimal(g.text) & 0xFFFFFF;
      } else if (g.code == 290) {
        l.plot = decimal(g.text) != 0;
      }
    } else if (table == Table::BlockRecord) {
      if (g.code == 5) record_handle = dxf_hex_value(g.text);
      else if (g.code == 2) record_name = g.text;
    }
  }
}

bool DxfParser::layer_info(int index, CE_LayerInfo* info) {
  scan_table_extras();
  // Fails without touching info when the table has no such entry, as in a drawing whose layers
  // were only gathered from its entities. Without a group 420 the colour fields keep what the
  // caller put there.
  if (index < 0 || static_cast<size_t>(index) >= layer_extras_.size()) return false;
  const LayerExtra& l = layer_extras_[static_cast<size_t>(index)];
  info->plot = l.plot ? 1 : 0;
  if (l.has_rgb) {
    info->true_color = 1;
    info->rgb = l.rgb;
    info->color_kind = CE_COLOR_TRUE;
  }
  return true;
}

// Puts the stream at the group that follows "0 SECTION, 2 OBJECTS". The
// section is looked for in the raw bytes first (it comes last, after the
// entities): "SECTION" and "OBJECTS" as the values of two groups in a row,
// which the group reader then confirms.
bool DxfParser::find_objects_section() {
  const int32_t size = groups_.file_size();
  // The search starts at the latest section start known, which spares reading the earlier part of
  // the file.
  const int32_t from = std::max({tables_start_, blocks_start_, entities_start_, int32_t(0)});
  if (size <= from) return false;
  // Each step advances by 1 MiB but reads 64 bytes more. A section name that lies across a step,
  // or right after one, is thus seen in the earlier buffer together with the lines before it.
  const int32_t kChunk = 1 << 20, kOverlap = 64;
  std::vector<char> buffer;
  auto at_byte = [&](int i) { return buffer[static_cast<size_t>(i)]; };
  // The start of the line before the one that starts at i (ASCII), or -1.
  auto line_before = [&](int i) {
    // Passes back over the line end before i and on to the newline before that; if the buffer
    // begins first, the result is 0. In "SECTION\n  2\nOBJECTS" the name starts at 12, the line
    // before it at 8, and the one before that at 0.
    int k = i - 1;
    while (k >= 0 && (at_byte(k) == '\n' || at_byte(k) == '\r')) --k;
    while (k >= 0 && at_byte(k) != '\n') --k;
    return k + 1;
  };
  // Allows spaces on both sides of the word but nothing else on the line, so a longer word that
  // begins with it does not match. The end of the buffer counts as a line end.
  auto line_is = [&](int start, const char* word) {
    const int n = static_cast<int>(std::strlen(word));
    int i = start;
    while (i < static_cast<int>(buffer.size()) && at_byte(i) == ' ') ++i;
    if (i + n > static_cast<int>(buffer.size()) || std::memcmp(&buffer[static_cast<size_t>(i)], word, static_cast<size_t>(n)) != 0)
      return false;
    i += n;
    while (i < static_cast<int>(buffer.size()) && at_byte(i) == ' ') ++i;
    return i >= static_cast<int>(buffer.size()) || at_byte(i) == '\r' || at_byte(i) == '\n';
  };
  for (int32_t at = from; at < size; at += kChunk) {
    const int32_t want = std::min(kChunk + kOverlap, size - at);
    buffer.resize(static_cast<size_t>(want));
    if (!groups_.seek(at)) return false;
    const int got = groups_.read_raw(buffer.data(), want);
    if (got <= 0) return false;
    // Cut to what was read, so that the lookups do not meet bytes that are not from the file.
    buffer.resize(static_cast<size_t>(got));
    for (int i = 0; i + 7 <= got; ++i) {
      if (at_byte(i) != 'O' || std::memcmp(&buffer[static_cast<size_t>(i)], "OBJECTS", 7) != 0) continue;
      int32_t start = -1;
      if (groups_.binary()) {
        // "SECTION\0", then the code of group 2 in one or two bytes.
        for (int code_bytes : {1, 2}) {
          // With the name at 100 and a code of one byte, the code is at 99 and "SECTION" with its
          // zero fills 91 to 98. The comparison covers 8 bytes to include that zero.
          const int s = i - code_bytes - 8;
          if (s >= 0 && std::memcmp(&buffer[static_cast<size_t>(s)], "SECTION", 8) == 0) start = at + i - code_bytes;
        }
      } else if (i == 0 || at_byte(i - 1) == '\n') {
        const int code_line = line_before(i);
        const int section_line = code_line > 0 ? line_before(code_line) : -1;
        if (code_line > 0 && section_line >= 0 && line_is(section_line, "SECTION")) start = at + code_line;
      }
      // A start still at -1 is below from and drops out here. Seeking for the check does no harm
      // to the search: the buffer is a copy, and the next step seeks for itself.
      if (start < from || !groups_.seek(start) || !groups_.read()) continue;
      if (groups_.group().code == 2 && dxf_iequal(groups_.group().text, "OBJECTS")) return true;
    }
    if (got < want) break;
  }
  return false;
}

// The LAYOUT objects: the name and tab order and limits of AcDbLayout, and
// the block record of their paper space (its group 330).
void DxfParser::scan_layouts() {
  if (layouts_scanned_) return;
  layouts_scanned_ = true;
  // Has to come before the OBJECTS search, since it moves the stream as well as filling
  // block_records_.
  scan_table_extras();
  if (!find_objects_section()) return;
  struct Found {
    CE_LayoutInfo info{};
    uint32_t block_record = 0;
  };
  std::vector<Found> found;
  bool layout = false, own_part = false;
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) {
      if (dxf_iequal(g.text, "ENDSEC") || dxf_iequal(g.text, "EOF")) break;
      // Past the limit layout stays false, so the groups of further LAYOUT objects are ignored and
      // do not reach the last one stored.
      layout = dxf_iequal(g.text, "LAYOUT") && found.size() < kMaxLayouts;
      own_part = false;
      if (layout) {
        found.emplace_back();
        found.back().info.block = CE_LAYOUT_UNKNOWN;
      }
      continue;
    }
    if (!layout) continue;
    if (g.code == 100) {
      // The plot settings and owner handle ahead of this marker use some of the same codes (1 and
      // 330 among them), so values count only in the object's own part.
      own_part = dxf_iequal(g.text, "AcDbLayout");
      continue;
    }
    if (!own_part) continue;
    CE_LayoutInfo& l = found.back().info;
    switch (g.code) {
      case 1: ce_copy_text(l.name, sizeof l.name, g.text); break;
      case 71: l.tab_order = g.integer; break;
      case 10: l.limits_min.x = finite_or(g.real, 0); break;
      case 20: l.limits_min.y = finite_or(g.real, 0); break;
      case 11: l.limits_max.x = finite_or(g.real, 0); break;
      case 21: l.limits_max.y = finite_or(g.real, 0); break;
      case 330: found.back().block_record = dxf_hex_value(g.text); break;
      default: break;
    }
  }
  for (Found& f : found) {
    // A layout without a group 330 looks up handle 0, which is never a key, and stays
    // CE_LAYOUT_UNKNOWN.
    auto record = block_records_.find(f.block_record);
    if (record != block_records_.end()) {
      const std::string& name = record->second;
      // The pre-scan leaves blocks of exactly these two names out of block_names_, so they need
      // constants. A name such as "*Paper_Space0" is an ordinary listed block and gets its index.
      if (dxf_iequal(name.c_str(), "*Model_Space")) {
        f.info.block = CE_LAYOUT_MODEL;
      } else if (dxf_iequal(name.c_str(), "*Paper_Space")) {
        f.info.block = CE_LAYOUT_STREAM_PAPER;
      } else {
        const int index = find(block_names_, static_cast<int32_t>(block_names_.size()), name.c_str());
        if (index >= 0) f.info.block = index;
      }
    }
    layouts_.push_back(f.info);
  }
}

bool DxfParser::layouts(std::vector<CE_LayoutInfo>* out) {
  scan_layouts();
  if (layouts_.empty()) return false;
  *out = layouts_;
  return true;
}

// The R2000 form of a VIEWPORT: its own groups after the AcDbViewport
// marker. The R12 form (extended data) stays when the entity has none.
bool DxfParser::read_viewport_view(int32_t position, CE_ViewportView* view, std::vector<uint8_t>* frozen) {
  if (!groups_.seek(position) || !groups_.read()) return false;
  if (groups_.group().code != 0 || !dxf_iequal(groups_.group().text, "VIEWPORT")) return false;
  bool own = false, seen = false;
  double width = 0, height = 0, view_height = 0, centre_x = 0, centre_y = 0, twist = 0;
  CE_Point direction = {0, 0, 1}, target = {0, 0, 0};
  std::vector<uint32_t> frozen_handles;
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) break;
    if (g.code == 100) {
      own = dxf_iequal(g.text, "AcDbViewport");
      seen = seen || own;
      continue;
    }
    if (g.code >= 1000) own = false;  // extended data ends the entity's own groups
    if (!own) continue;
    switch (g.code) {
      case 40: width = g.real; break;
      case 41: height = g.real; break;
      case 12: centre_x = g.real; break;
      case 22: centre_y = g.real; break;
      case 16: direction.x = g.real; break;
      case 26: direction.y = g.real; break;
      case 36: direction.z = g.real; break;
      case 17: target.x = g.real; break;
      case 27: target.y = g.real; break;
      case 37: target.z = g.real; break;
      case 45: view_height = g.real; break;
      case 51: twist = g.real * kToRadians; break;
      case 68: view->status = g.integer; break;
      case 69: view->id = g.integer; break;
      case 331:
      case 341:
        if (frozen_handles.size() < 100000) frozen_handles.push_back(dxf_hex_value(g.text));
        break;
      default: break;
    }
  }
  // Without the marker nothing has been written to the view, and the call still succeeds.
  if (!seen) return true;
  if (!(std::isfinite(width) && std::isfinite(height) && std::isfinite(view_height))) return true;
  // The window takes the viewport's proportions: 200 by 100 on paper with a view height of 50
  // shows 100 by 50. A height of zero or less counts as square.
  const double aspect = height > 0 ? width / height : 1;
  view->direction = direction;
  view->target = target;
  view->twist = finite_or(twist, 0);
  dxf_view_window(direction, view->twist, target, centre_x, centre_y, view_height * aspect, view_height, true,
                  view->window, nullptr);
  if (!frozen_handles.empty()) {
    scan_table_extras();
    std::unordered_map<uint32_t, size_t> by_handle;
    // Layers without a handle are left out, and for a repeated handle the first layer is kept.
    for (size_t i = 0; i < layer_extras_.size(); ++i)
      if (layer_extras_[i].handle) by_handle.emplace(layer_extras_[i].handle, i);
    // One byte per layer in table order, 1 for frozen; handles that match no layer are ignored.
    // Without frozen handles the caller's vector is left as it was.
    frozen->assign(layer_extras_.size(), 0);
    for (uint32_t h : frozen_handles)
      if (auto at = by_handle.find(h); at != by_handle.end()) (*frozen)[at->second] = 1;
  }
  return true;
}

bool DxfParser::read_wires(int32_t position, Wires* out) {
  if (!groups_.seek(position) || !groups_.read()) return false;
  // head refers to the reader's current group, so the entity type must be settled before the next
  // read replaces it.
  const DxfGroup& head = groups_.group();
  if (head.code != 0) return false;
  const bool mesh = dxf_iequal(head.text, "MESH");
  static const char* const kAcis[] = {"3DSOLID",         "BODY",           "REGION",         "SURFACE",
                                      "PLANESURFACE",    "EXTRUDEDSURFACE", "LOFTEDSURFACE", "REVOLVEDSURFACE",
                                      "SWEPTSURFACE"};
  const bool acis = std::any_of(std::begin(kAcis), std::end(kAcis), [&](const char* k) { return dxf_iequal(head.text, k); });
  if (!mesh && !acis) return false;
  // Integers of codes 90 to 99 stand as text in the ASCII form.
  auto integer = [&](const DxfGroup& g) -> int64_t {
    return groups_.binary() ? g.integer : std::strtoll(g.text, nullptr, 10);
  };
  std::vector<CE_Point> vertices;
  std::vector<int32_t> faces;
  std::string sat;
  int64_t vertices_left = 0, faces_left = 0;
  bool in_mesh = false;
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) break;
    if (g.code == 100) {
      in_mesh = dxf_iequal(g.text, "AcDbSubDMesh");
      continue;
    }
    if (acis) {
      // Group 1 begins a new line of the text and group 3 continues the current one: 1 "ab", 3
      // "cd", 1 "ef" join, once decoded, as "abcd", a newline and "ef".
      if (g.code == 1) sat += (sat.empty() ? "" : "\n") + acis_dxf_decode(g.text);
      else if (g.code == 3) sat += acis_dxf_decode(g.text);
      if (sat.size() > (64u << 20)) return false;
      continue;
    }
    if (!in_mesh) continue;
    switch (g.code) {
      // The announced count only limits how many vertices are accepted. Nothing is reserved from
      // it, so memory grows with the groups really present.
      case 92: vertices_left = std::clamp<int64_t>(integer(g), 0, 10000000); break;
      case 10:
        if (vertices_left > 0) vertices.push_back({g.real, 0, 0});
        break;
      case 20:
        if (vertices_left > 0 && !vertices.empty()) vertices.back().y = g.real;
        break;
      case 30:
        if (vertices_left > 0 && !vertices.empty()) {
          // Group 30 completes a vertex, so the count goes down here and not at group 10.
          vertices.back().z = g.real;
          --vertices_left;
        }
        break;
      // Counts the 90 groups to come, not the faces: one quadrilateral takes 5, its corner count
      // and four indices.
      case 93: faces_left = std::clamp<int64_t>(integer(g), 0, 50000000); break;
      case 94: faces_left = 0; break;  // the edge list that follows is not the faces'
      case 90:
        if (faces_left > 0) {
          faces.push_back(int32_t(std::clamp<int64_t>(integer(g), INT32_MIN, INT32_MAX)));
          --faces_left;
        }
        break;
      default: break;
    }
  }
  // The loop also ends on a read error; checking before out is filled keeps half an entity from
  // being drawn.
  if (groups_.read_error()) return false;
  if (mesh) {
    mesh_wires(vertices, faces, out);
    return true;
  }
  return acis_wires(sat, out);
}

}  // namespace dwgacc
