// The table entries and header values of an open DXF drawing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "baseio.h"
#include "dxf/dxf_parser.h"

namespace dwgacc {
namespace {

// Turns the table sections and header values that the scan of a DXF file located into the slot's
// table entries and header variables. build_tables seeks to each table and runs one entry reader
// per counted entry; a reader checks the opening group 0, collects the groups up to the next group
// 0 and then fills the entry from defaults and what it found. The readers share one group stream,
// so each must stop exactly where the next entry begins. Names, fonts and block data come from the
// parser's own lists instead. fill_header_vars works without those tables and moves the same
// stream.
constexpr double kToRadians = 0.0174532925199433;

// Widths of the entry names; longer names are cut.
constexpr size_t kLayerName = 32, kLtypeName = 32, kLtypeDescription = 48, kStyleName = 32,
                 kUcsName = 31, kViewName = 32, kVportName = 32, kAppidName = 31,
                 kDimstyleName = 31, kBlockName = 31;

// Text is UTF-8: the width counts characters, and a cut never splits one.
void copy_cut(char* field, size_t field_size, const std::string& text, size_t width) {
  // length is in bytes and ends on a whole character; characters is what the width limits.
  // Whichever limit comes first stops the copy: twenty two-byte characters in a 32-byte field stop
  // at 15 characters, 30 bytes, because a sixteenth would need byte 32, which the terminator
  // takes.
  size_t length = 0, characters = 0;
  while (length < text.size()) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so next moves on to the start of the
    // following one.
    size_t next = length + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (characters == width || next > field_size - 1) break;
    length = next;
    ++characters;
  }
  ce_copy_text(field, field_size, text.substr(0, length).c_str());
}

}  // namespace

// The values of a VIEW or VPORT entry that its table entry and the header
// variables are made from.
struct DxfParser::ViewValues {
  std::string name;
  int flags = 0;
  double centre[2] = {0, 0};
  // Straight down the z axis, the plan view, when an entry gives no direction.
  CE_Point direction = {0, 0, 1};
  CE_Point target = {0, 0, 0};
  // An entry without sizes thus gets a window of 10 by 10. width is set by VIEW entries only and
  // aspect by VPORT entries only.
  double height = 10, width = 10, aspect = 1, twist = 0;
};

// The window is laid out as x, y, z of the lower corner, then x, y, z of the upper one. The target
// is carried through the view matrix and the centre added to it, since the centre is relative to
// the target in view coordinates. With the target at the origin, centre (5, 5), width 10 and
// height 6, x runs from 0 to 10 and y from 2 to 8.
void dxf_view_window(const CE_Point& direction, double twist, const CE_Point& target,
                     double centre_x, double centre_y, double width, double height,
                     bool viewport, double* window, hmatrix* matrix) {
  hmatrix m;
  create_vmatrix(&m, direction.x, direction.y, direction.z, twist);
  double tx = target.x, ty = target.y, tz = target.z;
  mult_hmatrix_p(&m, &tx, &ty, &tz);
  window[0] = centre_x + tx - 0.5 * width;
  window[1] = centre_y + ty - 0.5 * height;
  window[3] = centre_x + tx + 0.5 * width;
  window[4] = centre_y + ty + 0.5 * height;
  // A viewport has no depth of its own, so both z values are the target's; a view gets a depth
  // equal to its height, centred on 0.
  window[2] = viewport ? tz : -0.5 * height;
  window[5] = viewport ? tz : 0.5 * height;
  // Callers that need only the window pass null.
  if (matrix) *matrix = m;
}

// The first of the names, up to the count and the first empty one, that
// equals the name without regard to case; -1 when none does.
int DxfParser::find(const std::vector<std::string>& names, int32_t count, const char* name) {
  // Folds A to Z only; other bytes, such as those of accented UTF-8 letters, have to match
  // exactly.
  auto lower = [](std::string& key, const char* text) {
    key.assign(text);
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  };
  // The index is chosen in three steps: the one already built for this list, else an unused one,
  // else the first, which is then rebuilt for the new list.
  NameIndex* index = nullptr;
  for (NameIndex& ix : name_indexes_)
    if (ix.names == &names) index = &ix;
  if (!index)
    for (NameIndex& ix : name_indexes_)
      if (!ix.names) {
        index = &ix;
        break;
      }
  if (!index) index = &name_indexes_[0];
  // An index is recognised by the list's address, the count and the list's size. The names
  // themselves are not compared, so a name replaced in place does not trigger a rebuild.
  if (index->names != &names || index->count != count || index->size != names.size()) {
    index->names = &names;
    index->count = count;
    index->size = names.size();
    index->first.clear();
    // A negative count is taken as 0, and a count beyond the list is held to its size.
    const size_t limit = std::min(names.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < limit && !names[i].empty(); ++i) {
      lower(lookup_key_, names[i].c_str());
      // emplace leaves an existing key alone, so of two names that differ only in case the lower
      // index wins.
      index->first.emplace(lookup_key_, static_cast<int>(i));
    }
  }
  // An empty name is never indexed, so looking one up gives -1.
  lower(lookup_key_, name);
  const auto found = index->first.find(lookup_key_);
  return found == index->first.end() ? -1 : found->second;
}

// Reads the entry's type group; an entry that does not begin where it
// should is left with its defaults and the stream where it was.
bool DxfParser::begin_entry(const char* type) {
  const bool read = groups_.read() != 0;
  const DxfGroup& g = groups_.group();
  if (read && g.code == 0 && dxf_iequal(g.text, type)) return true;
  // Also reached when a different entry type or the end was read, so that the group is still there
  // for the next reader.
  groups_.seek_back();
  return false;
}

// Hands the entry's groups to store, up to the next group 0.
template <class Store>
void DxfParser::read_entry_groups(Store store) {
  // store sees the reader's current group, which the next read replaces, so it must copy any text
  // it wants to keep. The closing group 0 is put back because begin_entry of the next entry has to
  // read it.
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    if (g.code == 0) {
      groups_.seek_back();
      return;
    }
    store(g);
  }
}

void DxfParser::read_layer_entry(CE_TableEntry& entry) {
  std::string name;
  // These stand when the groups are absent: color 7 and the first linetype.
  int color = 7, linetype = 0, flags = 0;
  if (begin_entry("LAYER")) {
    read_entry_groups([&](const DxfGroup& g) {
      switch (g.code) {
        case 2: name = g.text; break;
        // Looked up in the parser's name list, not in the slot, because build_tables fills LAYER
        // before LTYPE. An unknown name gives -1.
        case 6: linetype = find(ltype_names_, tables_[CE_TABLE_LTYPE].count, g.text); break;
        // The sign is kept: layer_visibility takes a negative color as a layer that is off.
        case 62: color = g.integer; break;
        case 70: flags = g.integer & 0xFF; break;
        default: break;
      }
    });
  }
  CE_TeLayer& layer = entry.u.layer;
  copy_cut(layer.name, sizeof(layer.name), name, kLayerName);
  layer.color = color;
  layer.rgb = GetAcadRGBColor(color);
  layer.linetype = linetype;
  layer.flags = flags;
}

// One LTYPE entry and its dash pattern; false when the entry is BYBLOCK or
// BYLAYER.
bool DxfParser::read_ltype_entry(CE_TableEntry& entry, LinetypePattern* pattern) {
  std::string name, description;
  int flags = 0;
  double total = 0;
  *pattern = LinetypePattern();
  if (begin_entry("LTYPE")) {
    read_entry_groups([&](const DxfGroup& g) {
      if (g.code == 2) name = g.text;
      if (g.code == 3) description = g.text;
      if (g.code == 70) flags = g.integer & 0xFF;
      // Group 72 carries the alignment as a character code, 65 for 'A'; other values are stored as
      // 0.
      if (g.code == 72) pattern->alignment = g.integer == 'A' ? 'A' : 0;
      if (g.code == 40) total = g.real;
      // Must come before the element groups below: a 49 starts a new element, and the groups that
      // follow it describe that element through last().
      if (g.code == 49) pattern->add(g.real);
      dxf_linetype_element_group(g, pattern->last());
      // The style of a shape or text element, by its handle.
      if (g.code == 340 && pattern->last()) {
        const uint32_t handle = dxf_hex_value(g.text);
        // Handle 0 matches no style. The stored value is the style's index in the table, not its
        // handle.
        for (size_t k = 0; handle && k < style_handles_.size(); ++k)
          if (style_handles_[k] == handle) pattern->last()->style = static_cast<int32_t>(k);
      }
    });
  }
  // Done after the loop, when the dashes and the total length have been collected whatever their
  // order.
  pattern->finish(total);
  CE_TeLtype& ltype = entry.u.ltype;
  copy_cut(ltype.name, sizeof(ltype.name), name, kLtypeName);
  copy_cut(ltype.description, sizeof(ltype.description), description, kLtypeDescription);
  ltype.flags = flags;
  // An entry that did not begin properly has an empty name and so returns true, which ends the
  // loop in build_tables that passes over the two special names.
  return !dxf_iequal(name.c_str(), "BYBLOCK") && !dxf_iequal(name.c_str(), "BYLAYER");
}

// Only height, oblique angle, big font and the TrueType face are read from the stream here; name,
// font, flags and width factor come from the parser's style lists at the same index.
void DxfParser::read_style_entry(CE_TableEntry& entry, int index) {
  double height = 0, oblique = 0;
  StyleFace face;
  bool acad = false;
  if (begin_entry("STYLE")) {
    read_entry_groups([&](const DxfGroup& g) {
      if (g.code == 40) height = g.real;
      if (g.code == 50) oblique = g.real * kToRadians;
      if (g.code == 4) ce_copy_text(entry.u.style.bigfont, g.text);
      // The extended data of "ACAD": the face's name, then its flags.
      if (g.code == 1001) acad = dxf_iequal(g.text, "ACAD");
      if (acad && g.code == 1000 && face.face.empty()) face.face = g.text;
      // Flags count only after a face name, and only the first value is taken.
      if (acad && g.code == 1071 && !face.face.empty() && !face.has_flags) {
        // Read through 64 bits, so signed and unsigned spellings end in the same 32 bits: both -1
        // and 4294967295 give 0xFFFFFFFF.
        face.flags = static_cast<uint32_t>(std::strtoll(g.text, nullptr, 10));
        face.has_flags = true;
      }
    });
  }
  if (index >= 0) {
    if (style_faces_.size() <= static_cast<size_t>(index)) style_faces_.resize(static_cast<size_t>(index) + 1);
    // Stored even when no face was found; the empty name is what makes style_truetype return false
    // for this style.
    style_faces_[static_cast<size_t>(index)] = face;
  }
  CE_TeStyle& style = entry.u.style;
  const auto i = static_cast<size_t>(index);
  // A negative index has become a huge size_t above and fails this test.
  if (i < style_names_.size()) {
    copy_cut(style.name, sizeof(style.name), style_names_[i], kStyleName);
    ce_copy_text(style.font, style_fonts_[i].c_str());
    style.flags = style_flags_[i];
    style.width_factor = style_widths_[i];
  }
  style.height = height;
  style.oblique_angle = oblique;
}

bool DxfParser::style_truetype(int index, CE_StyleFont* font) const {
  if (index < 0 || static_cast<size_t>(index) >= style_faces_.size()) return false;
  const StyleFace& f = style_faces_[static_cast<size_t>(index)];
  if (f.face.empty()) return false;
  ce_copy_text(font->face_name, sizeof font->face_name, f.face.c_str());
  // Without flags the three numeric fields stay as the caller set them.
  if (f.has_flags) {
    // The flag word is split by bytes: 0x0300CC22 gives 3 combined with the named bit, charset
    // 0xCC and pitch and family 0x22. Bits 16 to 23 are not passed on.
    font->truetype_flags = static_cast<int32_t>((f.flags >> 24) | CE_TRUETYPE_NAMED);
    font->charset = static_cast<int32_t>((f.flags >> 8) & 0xFF);
    font->pitch_family = static_cast<int32_t>(f.flags & 0xFF);
  }
  return true;
}

void DxfParser::read_ucs_entry(CE_TableEntry& entry) {
  std::string name;
  CE_TeUcs& ucs = entry.u.ucs;
  if (begin_entry("UCS")) {
    read_entry_groups([&](const DxfGroup& g) {
      // Group codes pick the point by their last digit and the coordinate by their tens: 21 is
      // points[1]->y, the y of the x axis.
      CE_Point* points[3] = {&ucs.origin, &ucs.x_axis, &ucs.y_axis};
      if (g.code == 2) name = g.text;
      if (g.code == 70) ucs.flags = g.integer & 0xFF;
      if (g.code >= 10 && g.code <= 12) points[g.code - 10]->x = g.real;
      if (g.code >= 20 && g.code <= 22) points[g.code - 20]->y = g.real;
      if (g.code >= 30 && g.code <= 32) points[g.code - 30]->z = g.real;
    });
  }
  copy_cut(ucs.name, sizeof(ucs.name), name, kUcsName);
}

// APPID and DIMSTYLE entries: a name and flags; a dimension style's arrow
// size (41) and overall scale (40).
void DxfParser::read_flags_entry(CE_TableEntry& entry, const char* type) {
  std::string name;
  int flags = 0;
  double arrow = 0, scale = 0;
  if (begin_entry(type)) {
    read_entry_groups([&](const DxfGroup& g) {
      if (g.code == 2) name = g.text;
      if (g.code == 70) flags = g.integer & 0xFF;
      // Zero, negative and non-finite sizes are ignored, so 0 in the finished entry means that no
      // usable value was given.
      if (g.code == 41 && std::isfinite(g.real) && g.real > 0) arrow = g.real;
      if (g.code == 40 && std::isfinite(g.real) && g.real > 0) scale = g.real;
    });
  }
  if (std::strcmp(type, "DIMSTYLE") == 0) {
    entry.u.dimstyle.arrow_size = arrow;
    entry.u.dimstyle.scale = scale;
  }
  // Both kinds are written through the appid member, which relies on the name and flags lying at
  // the same place in the dimension style's member of the union.
  copy_cut(entry.u.appid.name, sizeof(entry.u.appid.name), name,
           std::strcmp(type, "APPID") == 0 ? kAppidName : kDimstyleName);
  entry.u.appid.flags = flags;
}

// Resets the values first, so a caller can reuse one object without carrying over the previous
// entry. On false they hold the defaults and the table entry is untouched.
bool DxfParser::read_view_entry(CE_TableEntry& entry, ViewValues* v) {
  *v = ViewValues();
  if (!begin_entry("VIEW")) return false;
  read_entry_groups([&](const DxfGroup& g) {
    switch (g.code) {
      case 2: v->name = g.text; break;
      case 10: v->centre[0] = g.real; break;
      case 20: v->centre[1] = g.real; break;
      case 11: v->direction.x = g.real; break;
      case 21: v->direction.y = g.real; break;
      case 31: v->direction.z = g.real; break;
      case 12: v->target.x = g.real; break;
      case 22: v->target.y = g.real; break;
      case 32: v->target.z = g.real; break;
      case 40: v->height = g.real; break;
      case 41: v->width = g.real; break;
      case 50: v->twist = g.real * kToRadians; break;
      case 70: v->flags = g.integer & 0xFF; break;
      default: break;
    }
  });
  CE_TeView& view = entry.u.view;
  copy_cut(view.name, sizeof(view.name), v->name, kViewName);
  view.flags = v->flags;
  hmatrix m;
  dxf_view_window(v->direction, v->twist, v->target, v->centre[0], v->centre[1], v->width,
                  v->height, false, view.window, &m);
  // The view keeps the matrix as well as the window; viewports do not store one.
  std::memcpy(view.matrix, m.m, sizeof(view.matrix));
  return true;
}

// Works like read_view_entry but with other group codes: here 12 and 22 are the centre, which in a
// VIEW belong to the target, and 41 is the aspect ratio instead of the width.
bool DxfParser::read_vport_entry(CE_TableEntry& entry, ViewValues* v) {
  *v = ViewValues();
  if (!begin_entry("VPORT")) return false;
  read_entry_groups([&](const DxfGroup& g) {
    switch (g.code) {
      case 2: v->name = g.text; break;
      case 12: v->centre[0] = g.real; break;
      case 22: v->centre[1] = g.real; break;
      case 16: v->direction.x = g.real; break;
      case 26: v->direction.y = g.real; break;
      case 36: v->direction.z = g.real; break;
      case 17: v->target.x = g.real; break;
      case 27: v->target.y = g.real; break;
      case 37: v->target.z = g.real; break;
      case 40: v->height = g.real; break;
      case 41: v->aspect = g.real; break;
      case 51: v->twist = g.real * kToRadians; break;
      case 70: v->flags = g.integer & 0xFF; break;
      default: break;
    }
  });
  CE_TeVport& vport = entry.u.vport;
  copy_cut(vport.name, sizeof(vport.name), v->name, kVportName);
  vport.flags = v->flags;
  vport.direction = v->direction;
  vport.target = v->target;
  vport.twist = v->twist;
  // The width follows from height and aspect: height 10 with aspect 1.5 gives a window 15 wide.
  dxf_view_window(v->direction, v->twist, v->target, v->centre[0], v->centre[1],
                  v->height * v->aspect, v->height, true, vport.window, nullptr);
  return true;
}

// One byte per layer for a VIEW or VPORT entry: 0 for the layers that are off.
uint8_t* DxfParser::layer_visibility(Slot& slot, int kind) {
  const std::vector<CE_TableEntry>& layers = slot.tables[CE_TABLE_LAYER].entries;
  // At least one byte is requested, so a drawing without layers still gets an array.
  uint8_t* visible = slot.tables[kind].own(std::max<size_t>(layers.size(), 1));
  for (size_t i = 0; i < layers.size(); ++i) visible[i] = layers[i].u.layer.color < 0 ? 0 : 1;
  return visible;
}

void DxfParser::build_tables(Slot& slot) {
  // LAYER has to come before VIEW and VPORT, whose entries take the layer count and the visibility
  // bytes from the finished layer table.
  static const int kOrder[] = {CE_TABLE_APPID, CE_TABLE_BLOCK, CE_TABLE_DIMSTYLE,
                               CE_TABLE_LAYER, CE_TABLE_LTYPE, CE_TABLE_STYLE,
                               CE_TABLE_UCS,   CE_TABLE_VIEW,  CE_TABLE_VPORT};
  for (const int kind : kOrder) {
    TableDescriptor& table = slot.tables[kind];
    // Blocks are counted by their recorded positions and filled from the parser's lists, so no
    // seek is needed for them.
    const int32_t count = kind == CE_TABLE_BLOCK ? static_cast<int32_t>(block_positions_.size())
                                                 : tables_[kind].count;
    table.entries.assign(static_cast<size_t>(count), CE_TableEntry{});
    if (kind != CE_TABLE_BLOCK && count > 0) groups_.seek(tables_[kind].start);
    const int32_t layers = slot.tables[CE_TABLE_LAYER].count();
    ViewValues values;
    for (int32_t i = 0; i < count; ++i) {
      CE_TableEntry& entry = table.entries[static_cast<size_t>(i)];
      entry.kind = kind;
      switch (kind) {
        case CE_TABLE_APPID: read_flags_entry(entry, "APPID"); break;
        case CE_TABLE_DIMSTYLE: read_flags_entry(entry, "DIMSTYLE"); break;
        case CE_TABLE_BLOCK:
          copy_cut(entry.u.block.name, sizeof(entry.u.block.name), block_names_[i], kBlockName);
          entry.u.block.flags = block_flags_[i];
          // Bit 4 marks an external reference; only such a block has its path copied.
          if ((entry.u.block.flags & 4) != 0)
            copy_cut(entry.u.block.xref_path, sizeof(entry.u.block.xref_path), block_xrefs_[i],
                     sizeof(entry.u.block.xref_path) - 1);
          break;
        case CE_TABLE_LAYER:
          // The layer names were gathered from entities, so there are no LAYER entries to read and
          // each layer gets default properties.
          if (layers_from_entities_) {
            CE_TeLayer& layer = entry.u.layer;
            copy_cut(layer.name, sizeof(layer.name), layer_names_[static_cast<size_t>(i)],
                     kLayerName);
            layer.color = 7;
            layer.rgb = GetAcadRGBColor(7);
            // The first linetype when there is one, else -1 for none.
            layer.linetype = tables_[CE_TABLE_LTYPE].count > 0 ? 0 : -1;
            layer.flags = 0;
          } else {
            read_layer_entry(entry);
          }
          break;
        case CE_TABLE_LTYPE:
          // BYBLOCK and BYLAYER are not counted, so they are passed over here too.
          slot.linetype_patterns.resize(static_cast<size_t>(count));
          // Reads on until an ordinary linetype fills this place, so entries and patterns keep the
          // same index. The entry is cleared after a skipped one, which has already written its
          // name and description into it.
          while (!read_ltype_entry(entry, &slot.linetype_patterns[static_cast<size_t>(i)]))
            entry.u.ltype = CE_TeLtype{};
          break;
        case CE_TABLE_STYLE: read_style_entry(entry, i); break;
        case CE_TABLE_UCS: read_ucs_entry(entry); break;
        case CE_TABLE_VIEW:
          read_view_entry(entry, &values);
          entry.u.view.layer_count = layers;
          entry.u.view.layer_visible = layer_visibility(slot, kind);
          break;
        case CE_TABLE_VPORT:
          read_vport_entry(entry, &values);
          entry.u.vport.layer_count = layers;
          entry.u.vport.layer_visible = layer_visibility(slot, kind);
          break;
        default: break;
      }
    }
  }
}

// Stops at the first entry named *ACTIVE. On false, values may hold the last entry read, so they
// are to be used only on true. The stream is left after the entry read last.
bool DxfParser::find_active_viewport(ViewValues* values) {
  const int32_t count = tables_[CE_TABLE_VPORT].count;
  if (count <= 0 || !groups_.seek(tables_[CE_TABLE_VPORT].start)) return false;
  CE_TableEntry scratch{};
  for (int32_t i = 0; i < count; ++i) {
    read_vport_entry(scratch, values);
    if (dxf_iequal(values->name.c_str(), "*ACTIVE")) return true;
  }
  return false;
}

void DxfParser::fill_header_vars(Slot& slot) {
  HeaderVars& h = slot.header;
  // Without a header section, fixed defaults describe a plan view of 100 by 100 centred on (50,
  // 50).
  if (!header_seen_) {
    h.acadver = 12;
    h.attmode = 1;
    h.dimasz = 0.18;
    h.extmin = {0, 0, 0};
    h.extmax = {100, 100, 100};
    h.insbase = {0, 0, 0};
    h.ltscale = 1.0;
    h.plinegen = 1.0;
    h.psltscale = 0;
    h.tilemode = 1;
    h.viewctr = {50, 50, 0};
    h.viewsize = 100;
    h.viewtwist = 0;
    h.vpoint = {0, 0, 1};
    // A drawing whose first entity has a handle counts as handled.
    h.handling = 0;
    h.handseed[0] = h.handseed[1] = 0;
    // Reading the first entity moves the stream and overwrites state_, so callers must position
    // the stream again before reading on.
    if (groups_.seek(entities_start_) && read_entity() && state_.handle != 0) {
      h.handling = 1;
      h.handseed[0] = 0xFFFFFFFFu;
    }
    return;
  }
  const DxfHeaderValues& v = header_;
  h.acadver = acadver();
  h.attmode = v.attmode;
  h.dimasz = v.dimasz;
  h.extmin = v.extmin;
  h.extmax = v.extmax;
  h.handling = v.handling;
  h.handseed[0] = v.handseed;
  h.handseed[1] = 0;
  h.insbase = v.insbase;
  h.ltscale = v.ltscale;
  h.plinegen = v.plinegen;
  h.psltscale = v.psltscale;
  h.tilemode = v.tilemode;
  h.viewctr = v.viewctr;
  h.viewsize = v.viewsize;
  // The header values supply no twist; it stays 0 unless the active viewport gives one below.
  h.viewtwist = 0;
  h.vpoint = v.viewdir;
  ViewValues active;
  // The active viewport overrides the header's view, except for the z of the centre, which remains
  // the header's.
  if (find_active_viewport(&active)) {
    h.viewctr.x = active.centre[0];
    h.viewctr.y = active.centre[1];
    h.viewsize = active.height;
    h.viewtwist = active.twist;
    h.vpoint = active.direction;
  }
}

}  // namespace dwgacc
