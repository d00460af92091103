// Symbol tables, dictionaries and named objects of R2000 drawings.
#include <cmath>
#include <cstring>
#include <string>

#include "base/library.h"
#include "baseio.h"
#include "dwg13/header.h"
#include "dwg13/objects.h"
#include "dwg13/tables.h"

namespace dwgacc::dwg13 {
namespace {

constexpr double kTwoPi = 6.283185307179586;

CE_Point read_3bd(BitCursor& c) {
  CE_Point p;
  p.x = c.read_bitdouble();
  p.y = c.read_bitdouble();
  p.z = c.read_bitdouble();
  return p;
}

void read_3bd(BitCursor& c, double* v) {
  for (int i = 0; i < 3; ++i) v[i] = c.read_bitdouble();
}

// Opens an entry: the reactor count, the name and the flag fields.
bool open_entry(Dwg13Reader& r, const ObjectData& data, ObjectCursor& oc, int32_t& reactors,
                char* name, int capacity, int flags_kind, uint8_t& flags) {
  if (!oc.open(r.window, data)) return false;
  reactors = oc.c.read_bitlong();
  oc.c.read_text(name, capacity);
  flags = oc.c.read_entry_flags15(flags_kind);
  return oc.c.ok() && reactors >= 0;
}

// Moves to the handle references and reads past the parent, reactor and
// extension dictionary handles.
void to_handles(BitCursor& c, const ObjectData& data, int32_t reactors) {
  c.seek_file_bit(data.handle_bit());
  c.read_handle();
  for (int32_t i = 0; i < reactors && c.ok(); ++i) c.read_handle();
  c.read_handle();
}

// --- Control objects ---------------------------------------------------------------

int read_control(Dwg13Reader& r, const ObjectData& data, Control kind) {
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  const int32_t reactors = c.read_bitlong();
  const bool long_count = kind == Control::kAppid || kind == Control::kDimstyle;
  const int32_t count = long_count ? c.read_bitlong() : c.read_bitshort();
  const int extra = kind == Control::kDimstyle ? c.read_raw_char() : 0;
  if (!c.ok() || reactors < 0) return 0;
  to_handles(c, data, reactors);
  for (int i = 0; i < extra && c.ok(); ++i) c.read_handle();
  if (!c.ok()) return 0;
  return store_control_handles(r, c, kind, count, true);
}

// --- Entries ------------------------------------------------------------------------

int read_layer(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  LayerRecord* rec = r.layers.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  LayerRecord tmp;
  if (!open_entry(r, data, oc, reactors, tmp.name, kNameSize, 0, tmp.flags)) return 0;
  BitCursor& c = oc.c;
  const int16_t v = c.read_bitshort();
  tmp.state = static_cast<int16_t>(v & 0x1F);
  tmp.lineweight = static_cast<uint8_t>((v >> 5) & 0x7F);
  // Frozen, frozen in new viewports and locked have their own flag bits; a
  // layer that is off keeps its colour negative.
  if (v & 1) tmp.flags |= 0x01;
  if (v & 4) tmp.flags |= 0x02;
  if (v & 8) tmp.flags |= 0x04;
  tmp.colour = c.read_bitshort();
  if ((v & 2) && tmp.colour > 0) tmp.colour = -tmp.colour;
  to_handles(c, data, reactors);
  c.read_handle();  // external reference block
  c.read_handle();  // plot style
  tmp.ltype = c.read_handle();
  if (!c.ok()) return 0;
  if (handle_value(tmp.ltype) >= handle_value(r.header.handle_seed)) return 0;
  tmp.handle = handle;
  *rec = tmp;
  ++r.layers.decoded;
  return 1;
}

int read_style(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  StyleRecord* rec = r.styles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  StyleRecord tmp;
  if (!open_entry(r, data, oc, reactors, tmp.name, 80, 0, tmp.flags)) return 0;
  BitCursor& c = oc.c;
  if (c.read_bit()) tmp.flags |= 1;
  if (c.read_bit()) tmp.flags |= 4;
  tmp.fixed_height = c.read_bitdouble();
  tmp.width_factor = c.read_bitdouble();
  tmp.oblique_angle = c.read_bitdouble();
  tmp.generation = c.read_raw_char();
  tmp.last_height = c.read_bitdouble();
  char font[kPathBuffer] = {}, bigfont[kPathBuffer] = {};
  c.read_text(font, kNameSize);
  c.read_text(bigfont, kNameSize);
  if (!c.ok()) return 0;
  tmp.font = font;
  tmp.bigfont = bigfont;
  tmp.handle = handle;
  *rec = std::move(tmp);
  ++r.styles.decoded;
  return 1;
}

int read_ltype(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  LtypeRecord* rec = r.ltypes.next();
  if (!rec) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  const int32_t reactors = c.read_bitlong();
  auto tmp = std::make_unique<LtypeRecord>();
  c.read_text(tmp->name, kNameSize);
  if (!c.ok() || reactors < 0) return 0;
  if (take_special_ltype(r, tmp->name, handle)) {
    rec->name[0] = 0;
    return 1;
  }
  tmp->flags = c.read_entry_flags15(0);
  c.read_text(tmp->description, kNameSize);
  tmp->pattern_length = c.read_bitdouble();
  tmp->alignment = c.read_raw_char();
  const int dashes = c.read_raw_char();
  tmp->dash_count = static_cast<int16_t>(dashes);
  for (int i = 0; i < dashes && c.ok(); ++i) {
    DashRecord d;
    const double length = c.read_bitdouble();
    d.shape_code = c.read_bitshort();
    d.x_offset = c.read_raw_double();
    d.y_offset = c.read_raw_double();
    d.scale = c.read_bitdouble();
    d.rotation = c.read_bitdouble();
    d.shape_flags = c.read_bitshort();
    if (i >= kMaxDashes) continue;
    tmp->dash_length[i] = length;
    if (d.shape_flags != 0) tmp->dashes[static_cast<size_t>(i)] = std::make_unique<DashRecord>(d);
  }
  char area[256];
  for (char& ch : area) ch = static_cast<char>(c.read_raw_char());
  size_t at = 0;
  for (int i = 0; i < kMaxDashes && i < dashes; ++i) {
    auto& d = tmp->dashes[static_cast<size_t>(i)];
    if (!d || !(d->shape_flags & 2)) continue;
    size_t n = 0;
    while (at + n < sizeof(area) && area[at + n]) ++n;
    std::memcpy(d->text, area + at, std::min<size_t>(n, kNameSize));
    at = std::min(sizeof(area), at + n + 1);
  }
  to_handles(c, data, reactors);
  c.read_handle();  // external reference block
  for (int i = 0; i < kMaxDashes && i < dashes && c.ok(); ++i) {
    const Handle64 style = c.read_handle();
    if (auto& d = tmp->dashes[static_cast<size_t>(i)]) d->style = style;
  }
  if (!c.ok()) return 0;
  tmp->handle = handle;
  *rec = std::move(*tmp);
  ++r.ltypes.decoded;
  return 1;
}

int read_view(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  ViewRecord* rec = r.views.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  ViewRecord tmp;
  if (!open_entry(r, data, oc, reactors, tmp.name, kNameSize, 0, tmp.flags)) return 0;
  BitCursor& c = oc.c;
  tmp.height = c.read_bitdouble();
  tmp.width = c.read_bitdouble();
  tmp.center_x = c.read_raw_double();
  tmp.center_y = c.read_raw_double();
  read_3bd(c, tmp.target);
  read_3bd(c, tmp.direction);
  tmp.twist = c.read_bitdouble();
  tmp.lens_length = c.read_bitdouble();
  tmp.front_clip = c.read_bitdouble();
  tmp.back_clip = c.read_bitdouble();
  tmp.view_mode = static_cast<uint8_t>(c.read_bits(4));
  c.read_raw_char();  // render mode
  tmp.paper_space = c.read_bit();
  if (!c.ok()) return 0;
  tmp.handle = handle;
  *rec = tmp;
  ++r.views.decoded;
  return 1;
}

int read_ucs(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  UcsRecord* rec = r.ucs.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  UcsRecord tmp;
  if (!open_entry(r, data, oc, reactors, tmp.name, kNameSize, 0, tmp.flags)) return 0;
  read_3bd(oc.c, tmp.origin);
  read_3bd(oc.c, tmp.x_axis);
  read_3bd(oc.c, tmp.y_axis);
  if (!oc.c.ok()) return 0;
  tmp.handle = handle;
  *rec = tmp;
  ++r.ucs.decoded;
  return 1;
}

int read_vport(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  if (!r.vports.allocated()) return 0;
  if (r.vports.decoded >= kMaxViewports) return 1;
  VportRecord* rec = r.vports.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  VportRecord v;
  if (!open_entry(r, data, oc, reactors, v.name, kNameSize, 0, v.flags)) return 0;
  BitCursor& c = oc.c;
  v.height = c.read_bitdouble();
  v.width = c.read_bitdouble();
  v.center_x = c.read_raw_double();
  v.center_y = c.read_raw_double();
  read_3bd(c, v.target);
  read_3bd(c, v.direction);
  v.twist = c.read_bitdouble();
  for (int i = 0; v.twist < 0 && i < 1000; ++i) v.twist += kTwoPi;
  if (v.twist < 0 || std::isnan(v.twist)) return 0;
  v.lens_length = c.read_bitdouble();
  v.front_clip = c.read_bitdouble();
  v.back_clip = c.read_bitdouble();
  const uint32_t mode = c.read_bits(4);
  v.view_mode = static_cast<uint8_t>(((mode >> 3) & 1) | ((mode >> 1) & 2) | ((mode << 1) & 4) |
                                     ((mode & 1) ? 0 : 16));
  c.read_raw_char();  // render mode
  v.lower_left[0] = c.read_raw_double();
  v.lower_left[1] = c.read_raw_double();
  v.upper_right[0] = c.read_raw_double();
  v.upper_right[1] = c.read_raw_double();
  if (c.read_bit()) v.view_mode |= 8;
  v.circle_zoom = c.read_bitshort();
  v.fast_zoom = c.read_bit();
  v.ucs_icon = static_cast<uint8_t>(c.read_bit() ? 1 : 0);
  if (c.read_bit()) v.ucs_icon |= 2;
  v.grid_on = c.read_bit();
  v.grid_spacing[0] = c.read_raw_double();
  v.grid_spacing[1] = c.read_raw_double();
  v.snap_on = c.read_bit();
  v.snap_style = c.read_bit();
  v.snap_isopair = c.read_bitshort();
  v.snap_rotation = c.read_bitdouble();
  v.snap_base[0] = c.read_raw_double();
  v.snap_base[1] = c.read_raw_double();
  v.snap_spacing[0] = c.read_raw_double();
  v.snap_spacing[1] = c.read_raw_double();
  if (!c.ok()) return 0;
  v.handle = handle;
  v.offset = rec->offset;
  *rec = v;
  ++r.vports.decoded;
  return 1;
}

int read_appid(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  AppidRecord* rec = r.appids.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  AppidRecord tmp;
  if (!open_entry(r, data, oc, reactors, tmp.name, kNameSize, 0, tmp.flags)) return 0;
  tmp.handle = handle;
  *rec = tmp;
  ++r.appids.decoded;
  return 1;
}

int read_dimstyle(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  DimstyleRecord* rec = r.dimstyles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  auto tmp = std::make_unique<DimstyleRecord>();
  if (!open_entry(r, data, oc, reactors, tmp->name, kNameSize, 0, tmp->flags)) return 0;
  BitCursor& c = oc.c;
  DimVars& d = tmp->dim;
  auto low8 = [](int16_t v) { return static_cast<uint8_t>(v & 0xFF); };
  c.read_text(d.dimpost, kNameSize);
  c.read_text(d.dimapost, kNameSize);
  d.dimscale = c.read_bitdouble();
  d.dimasz = c.read_bitdouble();
  d.dimexo = c.read_bitdouble();
  d.dimdli = c.read_bitdouble();
  d.dimexe = c.read_bitdouble();
  d.dimrnd = c.read_bitdouble();
  d.dimdle = c.read_bitdouble();
  d.dimtp = c.read_bitdouble();
  d.dimtm = c.read_bitdouble();
  d.dimtol = c.read_bit();
  d.dimlim = c.read_bit();
  d.dimtih = c.read_bit();
  d.dimtoh = c.read_bit();
  d.dimse1 = c.read_bit();
  d.dimse2 = c.read_bit();
  d.dimtad = low8(c.read_bitshort());
  d.dimzin = low8(c.read_bitshort());
  d.dimazin = low8(c.read_bitshort());
  d.dimtxt = c.read_bitdouble();
  d.dimcen = c.read_bitdouble();
  d.dimtsz = c.read_bitdouble();
  d.dimaltf = c.read_bitdouble();
  d.dimlfac = c.read_bitdouble();
  d.dimtvp = c.read_bitdouble();
  d.dimtfac = c.read_bitdouble();
  d.dimgap = c.read_bitdouble();
  d.dimaltrnd = c.read_bitdouble();
  d.dimalt = c.read_bit();
  d.dimaltd = low8(c.read_bitshort());
  d.dimtofl = c.read_bit();
  d.dimsah = c.read_bit();
  d.dimtix = c.read_bit();
  d.dimsoxd = c.read_bit();
  d.dimclrd = c.read_bitshort();
  d.dimclre = c.read_bitshort();
  d.dimclrt = c.read_bitshort();
  d.dimadec = c.read_bitshort();
  d.dimdec = c.read_bitshort();
  d.dimtdec = c.read_bitshort();
  d.dimaltu = c.read_bitshort();
  d.dimalttd = c.read_bitshort();
  d.dimaunit = c.read_bitshort();
  d.dimfrac = c.read_bitshort();
  d.dimlunit = c.read_bitshort();
  d.dimdsep = low8(c.read_bitshort());
  d.dimtmove = c.read_bitshort();
  d.dimjust = low8(c.read_bitshort());
  d.dimsd1 = c.read_bit();
  d.dimsd2 = c.read_bit();
  d.dimtolj = low8(c.read_bitshort());
  d.dimtzin = low8(c.read_bitshort());
  d.dimaltz = low8(c.read_bitshort());
  d.dimalttz = low8(c.read_bitshort());
  d.dimupt = c.read_bit();
  d.dimatfit = c.read_bitshort();
  d.dimlwd = c.read_bitshort();
  d.dimlwe = c.read_bitshort();
  c.read_bit();
  to_handles(c, data, reactors);
  c.read_handle();
  tmp->dimtxsty = c.read_handle();
  tmp->dimldrblk = c.read_handle();
  tmp->dimblk = c.read_handle();
  tmp->dimblk1 = c.read_handle();
  tmp->dimblk2 = c.read_handle();
  if (!c.ok()) return 0;
  tmp->handle = handle;
  *rec = *tmp;
  ++r.dimstyles.decoded;
  return 1;
}

int read_vp_ent_hdr(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  if (r.vp_ent_hdr_list.size() >= kMaxViewports) return 1;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  const int32_t reactors = c.read_bitlong();
  c.read_text(nullptr, 0);
  c.read_entry_flags15(0);
  const uint8_t on = c.read_bit();
  if (!c.ok() || reactors < 0) return 0;
  c.seek_file_bit(data.handle_bit());
  read_relative_handle(c, handle);
  for (int32_t i = 0; i < reactors && c.ok(); ++i) c.read_handle();
  c.read_handle();
  c.read_handle();
  VpEntHdrListEntry entry;
  entry.own = handle;
  entry.viewport = c.read_handle();
  entry.next = c.read_handle();
  if (!c.ok()) return 0;
  if (!null_handle(entry.viewport) && r.vp_entities.size() < kMaxViewports) {
    VpEntityRecord vp;
    vp.viewport = entry.viewport;
    if (!on) vp.display_order = 0;
    r.vp_entities.push_back(vp);
  }
  r.vp_ent_hdr_list.push_back(entry);
  return 1;
}

int read_block_header(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  BlockRecord* rec = r.blocks.next();
  if (!rec) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  const int32_t reactors = c.read_bitlong();
  BlockRecord tmp;
  c.read_text(tmp.name, kNameSize);
  if (!c.ok() || reactors < 0) return 0;
  if (PanStricmp(tmp.name, "*MODEL_SPACE") == 0)
    r.model_space_header_offset = static_cast<int32_t>(data.object_start);
  else if (PanStricmp(tmp.name, "*PAPER_SPACE") == 0)
    r.paper_space_header_end = static_cast<int32_t>(data.position + data.remaining);
  tmp.flags = c.read_entry_flags15(2);
  tmp.overlaid = c.read_bit();
  c.read_bit();  // loaded
  tmp.base = read_3bd(c);
  char path[kPathBuffer] = {};
  c.read_text(path, kNameSize);
  const int64_t end_bit = (data.position + data.remaining) * 8;
  while (c.ok() && c.read_raw_char() != 0) {
    if (c.file_bit() > end_bit) return 0;
  }
  c.read_text(nullptr, 0);  // description
  const int32_t preview = c.read_bitlong();
  if (!c.ok() || preview < 0 || preview > data.remaining) return 0;
  c.seek_file_bit(c.file_bit() + int64_t{preview} * 8);
  c.seek_file_bit(data.handle_bit());
  const Handle64 owner = read_relative_handle(c, handle);
  if (!same_handle(owner, r.handles.block_control)) return 0;
  for (int32_t i = 0; i < reactors && c.ok(); ++i) c.read_handle();
  tmp.xdictionary = c.read_handle();
  c.read_handle();  // null
  tmp.block_entity = c.read_handle();
  if (!(tmp.flags & 4)) {
    tmp.first_entity = c.read_handle();
    tmp.last_entity = c.read_handle();
  }
  tmp.endblk_entity = c.read_handle();
  if (!c.ok()) return 0;
  if (PanStricmp(tmp.name, "*MODEL_SPACE") == 0) {
    r.handles.model_space_xdictionary = tmp.xdictionary;
    tmp.xdictionary = {};
  }
  if (path[0]) tmp.xref_path = resolve_xref_path(r, path, tmp.name);
  tmp.handle = handle;
  tmp.header_offset = static_cast<int32_t>(data.object_start);
  *rec = std::move(tmp);
  ++r.blocks.decoded;
  return 1;
}

// --- Dictionaries and named objects -------------------------------------------------

int read_dictionary(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  const int reactors = c.read_bitshort();
  const int32_t count = c.read_bitlong();
  c.read_bitshort();  // cloning
  c.read_raw_char();  // hard owner
  if (!c.ok() || reactors < 0 || count < 0 || count > data.remaining ||
      count > static_cast<int64_t>(r.object_map.entries().size()))
    return 0;
  std::vector<std::string> names(static_cast<size_t>(count));
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    char name[kNameSize] = {};
    c.read_text(name, kNameSize);
    names[static_cast<size_t>(i)] = name;
  }
  c.seek_file_bit(data.handle_bit());
  read_relative_handle(c, handle);
  for (int i = 0; i < reactors && c.ok(); ++i) c.read_handle();
  read_relative_handle(c, handle);
  std::vector<Handle64> items;
  for (int32_t i = 0; i < count && c.ok(); ++i) items.push_back(c.read_handle());
  if (!c.ok()) return 0;

  TableHandles& t = r.handles;
  if (same_handle(handle, t.named_object_dictionary)) {
    if (!r.named_objects.allocate(count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
      NamedObjectRecord& rec = r.named_objects.records[static_cast<size_t>(i)];
      rec.handle = items[static_cast<size_t>(i)];
      ce_copy_text(rec.name, names[static_cast<size_t>(i)].c_str());
      const std::string& name = names[static_cast<size_t>(i)];
      if (name == "ACAD_IMAGE_DICT") t.image_dictionary = rec.handle;
      if (name == "ACAD_IMAGE_VARS") t.image_vars = rec.handle;
      if (name == "ACAD_LAYOUT") t.layout_dictionary = rec.handle;
    }
  }
  auto fill = [&](auto& table, bool keep_names) {
    if (!table.allocate(count)) return false;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (null_handle(items[static_cast<size_t>(i)])) continue;
      auto& rec = table.records[static_cast<size_t>(kept++)];
      rec.handle = items[static_cast<size_t>(i)];
      if (keep_names) ce_copy_text(rec.name, names[static_cast<size_t>(i)].c_str());
    }
    table.count = kept;
    return true;
  };
  if (same_handle(handle, t.group_dictionary) && !fill(r.groups, true)) return 0;
  if (same_handle(handle, t.mlinestyle_dictionary) && !fill(r.mlinestyles, false)) return 0;
  if (!null_handle(t.image_dictionary) && same_handle(handle, t.image_dictionary) &&
      !fill(r.image_defs, true))
    return 0;
  if (!null_handle(t.layout_dictionary) && same_handle(handle, t.layout_dictionary) &&
      !fill(r.layouts, true))
    return 0;
  return 1;
}

int read_group(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  GroupRecord* rec = r.groups.next();
  if (!rec) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  const int32_t reactors = c.read_bitlong();
  GroupRecord tmp;
  c.read_text(tmp.description, kNameSize);
  tmp.unnamed = static_cast<int16_t>(c.read_bitshort() & 0xFF);
  tmp.selectable = static_cast<int16_t>(c.read_bitshort() & 0xFF);
  tmp.count = c.read_bitshort();
  if (!c.ok() || reactors < 0 || tmp.count < 0 || tmp.count > data.remaining)
    return 0;
  c.seek_file_bit(data.handle_bit());
  read_relative_handle(c, handle);
  for (int32_t i = 0; i < reactors && c.ok(); ++i) read_relative_handle(c, handle);
  read_relative_handle(c, handle);
  for (int i = 0; i < tmp.count && c.ok(); ++i) tmp.entities.push_back(c.read_handle());
  if (!c.ok()) return 0;
  const GroupRecord* named = find_record_by_handle(r.groups, handle);
  std::memcpy(tmp.name, named ? named->name : rec->name, sizeof(tmp.name));
  tmp.handle = handle;
  *rec = std::move(tmp);
  ++r.groups.decoded;
  return 1;
}

int read_mlinestyle(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  MlineStyleRecord* rec = r.mlinestyles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  oc.c.read_bitlong();
  MlineStyleRecord tmp;
  if (!read_mlinestyle_fields(oc.c, tmp)) return oc.c.ok() ? 1 : 0;
  tmp.handle = handle;
  *rec = tmp;
  ++r.mlinestyles.decoded;
  return 1;
}

int read_imagedef(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  ImageDefRecord* rec = r.image_defs.next();
  if (!rec) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  ImageDefRecord tmp;
  c.read_bitlong();  // reactors
  c.read_bitlong();  // class version
  tmp.width = c.read_raw_double();
  tmp.height = c.read_raw_double();
  char path[kPathBuffer] = {};
  c.read_text(path, kNameSize);
  tmp.loaded = c.read_bit();
  tmp.units = c.read_raw_char();
  tmp.pixel_width = c.read_raw_double();
  tmp.pixel_height = c.read_raw_double();
  if (!c.ok()) return 0;
  if (path[0]) tmp.path = resolve_image_path(r, path);
  const ImageDefRecord* named = find_record_by_handle(r.image_defs, handle);
  std::memcpy(tmp.name, named ? named->name : rec->name, sizeof(tmp.name));
  tmp.handle = handle;
  tmp.data_offset = static_cast<int32_t>(data.position);
  *rec = std::move(tmp);
  ++r.image_defs.decoded;
  return 1;
}

bool tiny(const CE_Point& a, const CE_Point& b) {
  return std::fabs(b.x - a.x) < 1e-10 && std::fabs(b.y - a.y) < 1e-10 &&
         std::fabs(b.z - a.z) < 1e-10;
}

int read_layout(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  LayoutRecord* rec = r.layouts.next();
  if (!rec) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  auto tmp = std::make_unique<LayoutRecord>();
  LayoutRecord& l = *tmp;
  const int32_t reactors = c.read_bitlong();
  c.read_text(l.page_setup, kNameSize);
  c.read_text(l.printer, kNameSize);
  l.plot_layout_flags = c.read_bitshort();
  for (double& m : l.margins) m = c.read_bitdouble();
  l.paper_width = c.read_bitdouble();
  l.paper_height = c.read_bitdouble();
  c.read_text(l.paper_size, kNameSize);
  l.plot_origin[0] = c.read_bitdouble();
  l.plot_origin[1] = c.read_bitdouble();
  l.paper_units = c.read_bitshort();
  l.plot_rotation = c.read_bitshort();
  l.plot_type = c.read_bitshort();
  l.window_min[0] = c.read_bitdouble();
  l.window_min[1] = c.read_bitdouble();
  l.window_max[0] = c.read_bitdouble();
  l.window_max[1] = c.read_bitdouble();
  c.read_text(l.plot_view, kNameSize);
  l.real_world_units = c.read_bitdouble();
  l.drawing_units = c.read_bitdouble();
  c.read_text(l.style_sheet, kNameSize);
  l.scale_type = c.read_bitshort();
  l.scale_factor = c.read_bitdouble();
  l.paper_image_origin[0] = c.read_bitdouble();
  l.paper_image_origin[1] = c.read_bitdouble();
  c.read_text(l.layout_name, kNameSize);
  l.tab_order = c.read_bitshort();
  l.layout_flags = c.read_bitshort();
  l.ucs_origin = read_3bd(c);
  l.limmin.x = c.read_raw_double();
  l.limmin.y = c.read_raw_double();
  l.limmax.x = c.read_raw_double();
  l.limmax.y = c.read_raw_double();
  l.insbase = read_3bd(c);
  l.ucs_x_axis = read_3bd(c);
  l.ucs_y_axis = read_3bd(c);
  l.elevation = c.read_bitdouble();
  l.limmin.z = l.limmax.z = l.elevation;
  l.ortho_type = c.read_bitshort();
  l.extmin = read_3bd(c);
  l.extmax = read_3bd(c);
  if (!c.ok() || reactors < 0) return 0;
  c.seek_file_bit(data.handle_bit());
  read_relative_handle(c, handle);
  for (int32_t i = 0; i < reactors && c.ok(); ++i) read_relative_handle(c, handle);
  read_relative_handle(c, handle);
  l.paper_space_block = read_relative_handle(c, handle);
  l.last_active_viewport = read_relative_handle(c, handle);
  if (!c.ok()) return 0;
  if (tiny(l.extmin, l.extmax)) {
    const bool model = l.tab_order == 0;
    l.extmin = model ? r.header.extmin : r.header.pextmin;
    l.extmax = model ? r.header.extmax : r.header.pextmax;
  }
  r.header.r13_extmin = l.extmin;
  r.header.r13_extmax = l.extmax;
  const LayoutRecord* named = find_record_by_handle(r.layouts, handle);
  std::memcpy(l.name, named ? named->name : rec->name, sizeof(l.name));
  l.handle = handle;
  *rec = l;
  ++r.layouts.decoded;
  return 1;
}

using Decoder = int (*)(Dwg13Reader&, Handle64, const ObjectData&);

template <Control kind>
int control(Dwg13Reader& r, Handle64, const ObjectData& d) {
  return read_control(r, d, kind);
}

Decoder decoder_for(const Dwg13Reader& r, int type) {
  switch (type) {
    case kDictionary: return read_dictionary;
    case kBlockControl: return control<Control::kBlock>;
    case kBlockHeader: return read_block_header;
    case kLayerControl: return control<Control::kLayer>;
    case kLayer: return read_layer;
    case kStyleControl: return control<Control::kStyle>;
    case kStyle: return read_style;
    case kLtypeControl: return control<Control::kLtype>;
    case kLtype: return read_ltype;
    case kViewControl: return control<Control::kView>;
    case kView: return read_view;
    case kUcsControl: return control<Control::kUcs>;
    case kUcs: return read_ucs;
    case kVportControl: return control<Control::kVport>;
    case kVport: return read_vport;
    case kAppidControl: return control<Control::kAppid>;
    case kAppid: return read_appid;
    case kDimstyleControl: return control<Control::kDimstyle>;
    case kDimstyle: return read_dimstyle;
    case kVpEntHdrControl: return control<Control::kVpEntHdr>;
    case kVpEntHdr: return read_vp_ent_hdr;
    case kGroup: return read_group;
    case kMlineStyle: return read_mlinestyle;
    default:
      if (r.classes.imagedef && type == r.classes.imagedef) return read_imagedef;
      if (r.classes.layout && type == r.classes.layout) return read_layout;
      return nullptr;
  }
}

}  // namespace

int dwg15_read_table_object(Dwg13Reader& r, int64_t& offset) {
  if (offset <= 0 || offset >= r.object_data_end) return 0;
  ObjectHeader& head = r.head;
  const int bits = dwg15_read_object_header(r, offset, head);
  if (bits < 0) return 0;
  const ObjectData data = object_data_after_head(head, offset, bits);
  if (!object_fits(r, data)) return 0;
  if (const Decoder decoder = decoder_for(r, head.object_type)) {
    r.ent().entity_kind = table_object_kind(r, head.object_type);
    if (!decoder(r, head.object_handle, data)) return 0;
  }
  offset = data.position + data.remaining;
  return 1;
}

int dwg15_read_tables(Dwg13Reader& r) {
  TablePass pass(r, dwg15_read_table_object);
  const TableHandles& t = r.handles;
  if (!pass.read_blocks()) return 0;
  if (!pass.read_table(t.layer_control, r.layers)) return 0;
  if (!pass.read_table(t.style_control, r.styles)) return 0;
  if (!pass.read_table(t.ltype_control, r.ltypes)) return 0;
  if (!pass.read_table(t.view_control, r.views)) return 0;
  if (!pass.read_table(t.ucs_control, r.ucs)) return 0;
  if (!pass.read_table(t.vport_control, r.vports)) return 0;
  if (!pass.read_table(t.appid_control, r.appids)) return 0;
  if (!pass.read_table(t.dimstyle_control, r.dimstyles)) return 0;
  if (!pass.read_vp_ent_hdrs()) return 0;
  if (!pass.read_object(t.named_object_dictionary)) return 0;
  if (!pass.read_object(t.group_dictionary) || !pass.read_entries(r.groups)) return 0;
  if (!pass.read_object(t.mlinestyle_dictionary) || !pass.read_entries(r.mlinestyles)) return 0;
  if (!null_handle(t.image_dictionary) &&
      (!pass.read_object(t.image_dictionary) || !pass.read_entries(r.image_defs)))
    return 0;
  if (!null_handle(t.layout_dictionary) &&
      (!pass.read_object(t.layout_dictionary) || !pass.read_entries(r.layouts)))
    return 0;
  return pass.finish() ? 1 : 0;
}

}  // namespace dwgacc::dwg13
