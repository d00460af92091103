// Symbol tables and dictionaries of R13/R14 drawings.
#include <cstring>
#include <string>

#include "base/library.h"
#include "baseio.h"
#include "dwg13/objects.h"
#include "dwg13/tables.h"

namespace dwgacc::dwg13 {
namespace {

// Opens the object's data at the object size in bits (4 bits before the
// position the head reader gives), which locates the handle references, and
// reads the reactor count. handle_bit receives the first handle bit.
bool open_data(Dwg13Reader& r, const ObjectData& data, ObjectCursor& oc, int& reactors,
               int64_t& handle_bit) {
  const int64_t start = data.position * 8 + data.bit - 4;
  if (start < 0) return false;
  const int64_t position = start / 8;
  if (!oc.open(r.window, position, data.remaining + (data.position - position),
               static_cast<int>(start % 8)))
    return false;
  const int64_t bits = static_cast<uint32_t>(oc.c.read_raw_long());
  handle_bit = data.data_start * 8 + bits;
  reactors = oc.c.read_bitshort();
  return oc.c.ok() && reactors >= 0;
}

// Moves to the handle references and reads past the parent, reactor and
// extension dictionary handles.
void skip_owner_handles(BitCursor& c, int64_t handle_bit, int reactors) {
  c.seek_file_bit(handle_bit);
  c.read_handle();
  for (int i = 0; i < reactors && c.ok(); ++i) c.read_handle();
  c.read_handle();
}

// True when the external-reference index after the name is in its byte form.
bool byte_form_index(BitCursor& c) { return c.peek_bits(3) == 1; }

// --- Control objects ---------------------------------------------------------------

int read_control(Dwg13Reader& r, const ObjectData& data, Control kind) {
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  const int32_t count = c.read_bitlong();
  skip_owner_handles(c, handle_bit, reactors);
  if (!c.ok()) return 0;
  return store_control_handles(r, c, kind, count, false);
}

// --- Entries ------------------------------------------------------------------------

// Opens an entry object: the reactor count, the name (256 bytes) and the flags.
bool open_entry(Dwg13Reader& r, const ObjectData& data, ObjectCursor& oc, int& reactors,
                int64_t& handle_bit, char* name, int flags_kind, uint8_t& flags, bool& byte_form,
                uint8_t* layer_off = nullptr) {
  if (!open_data(r, data, oc, reactors, handle_bit)) return false;
  oc.c.read_text(name, kNameSize, true);
  byte_form = byte_form_index(oc.c);
  flags = oc.c.read_entry_flags(flags_kind, layer_off);
  return oc.c.ok();
}

int read_layer(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  LayerRecord* rec = r.layers.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  uint8_t off = 0;
  LayerRecord tmp;
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp.name, 1, tmp.flags, byte_form, &off)) return 0;
  BitCursor& c = oc.c;
  tmp.colour = c.read_bitshort();
  if (off) tmp.colour = -tmp.colour;
  skip_owner_handles(c, handle_bit, reactors);
  c.read_handle();  // external reference block
  tmp.ltype = c.read_handle();
  if (!c.ok()) return 0;
  tmp.handle = handle;
  tmp.offset = static_cast<int32_t>(data.object_start);
  *rec = tmp;
  ++r.layers.decoded;
  return 1;
}

int read_style(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  StyleRecord* rec = r.styles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  StyleRecord tmp;
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp.name, 3, tmp.flags, byte_form)) return 0;
  BitCursor& c = oc.c;
  if (byte_form) c.skip(8);
  tmp.fixed_height = c.read_bitdouble();
  tmp.width_factor = c.read_bitdouble();
  tmp.oblique_angle = c.read_bitdouble();
  tmp.generation = c.read_raw_char();
  tmp.last_height = c.read_bitdouble();
  char font[kPathBuffer] = {}, bigfont[kPathBuffer] = {};
  c.read_text(font, kNameSize, true);
  c.read_text(bigfont, kNameSize, true);
  if (!c.ok()) return 0;
  tmp.font = font;
  tmp.bigfont = bigfont;
  tmp.handle = handle;
  tmp.offset = static_cast<int32_t>(data.object_start);
  *rec = std::move(tmp);
  ++r.styles.decoded;
  return 1;
}

int read_ltype(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  LtypeRecord* rec = r.ltypes.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  auto tmp = std::make_unique<LtypeRecord>();
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp->name, 0, tmp->flags, byte_form)) return 0;
  if (take_special_ltype(r, tmp->name, handle)) {
    rec->name[0] = 0;
    return 1;
  }
  BitCursor& c = oc.c;
  if (byte_form) c.skip(8);
  c.read_text(tmp->description, kNameSize, true);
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
  skip_owner_handles(c, handle_bit, reactors);
  c.read_handle();  // external reference block
  for (int i = 0; i < kMaxDashes && i < dashes && c.ok(); ++i) {
    const Handle64 style = c.read_handle();
    if (auto& d = tmp->dashes[static_cast<size_t>(i)]) d->style = style;
  }
  if (!c.ok()) return 0;
  tmp->handle = handle;
  tmp->offset = static_cast<int32_t>(data.object_start);
  *rec = std::move(*tmp);
  ++r.ltypes.decoded;
  return 1;
}

int read_view(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  ViewRecord* rec = r.views.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  ViewRecord tmp;
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp.name, 0, tmp.flags, byte_form)) return 0;
  BitCursor& c = oc.c;
  tmp.height = c.read_bitdouble();
  tmp.width = c.read_bitdouble();
  tmp.center_x = c.read_raw_double();
  tmp.center_y = c.read_raw_double();
  for (double& v : tmp.target) v = c.read_bitdouble();
  for (double& v : tmp.direction) v = c.read_bitdouble();
  tmp.twist = c.read_bitdouble();
  tmp.lens_length = c.read_bitdouble();
  tmp.front_clip = c.read_bitdouble();
  tmp.back_clip = c.read_bitdouble();
  const uint32_t bits = c.read_bits(5);
  tmp.view_mode = static_cast<uint8_t>(((bits >> 4) & 1) | ((bits >> 2) & 2) | (bits & 4) |
                                       ((bits & 2) ? 0 : 16) | ((bits & 1) ? 8 : 0));
  if (!c.ok()) return 0;
  tmp.handle = handle;
  tmp.offset = static_cast<int32_t>(data.object_start);
  *rec = tmp;
  ++r.views.decoded;
  return 1;
}

int read_ucs(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  UcsRecord* rec = r.ucs.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  UcsRecord tmp;
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp.name, 0, tmp.flags, byte_form)) return 0;
  BitCursor& c = oc.c;
  for (double& v : tmp.origin) v = c.read_bitdouble();
  for (double& v : tmp.x_axis) v = c.read_bitdouble();
  for (double& v : tmp.y_axis) v = c.read_bitdouble();
  if (!c.ok()) return 0;
  tmp.handle = handle;
  tmp.offset = static_cast<int32_t>(data.object_start);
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
  int reactors = 0;
  bool byte_form = false;
  VportRecord v;
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, v.name, 0, v.flags, byte_form)) return 0;
  BitCursor& c = oc.c;
  if (byte_form) c.skip(8);
  v.height = c.read_bitdouble();
  v.width = c.read_bitdouble();
  v.center_x = c.read_raw_double();
  v.center_y = c.read_raw_double();
  for (double& x : v.target) x = c.read_bitdouble();
  for (double& x : v.direction) x = c.read_bitdouble();
  v.twist = c.read_bitdouble();
  v.lens_length = c.read_bitdouble();
  v.front_clip = c.read_bitdouble();
  v.back_clip = c.read_bitdouble();
  const uint32_t mode = c.read_bits(4);
  v.view_mode = static_cast<uint8_t>(((mode >> 3) & 1) | ((mode >> 1) & 2) | ((mode << 1) & 4) |
                                     ((mode & 1) ? 0 : 16));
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
  v.offset = static_cast<int32_t>(data.object_start);
  *rec = v;
  ++r.vports.decoded;
  return 1;
}

int read_appid(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  AppidRecord* rec = r.appids.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  AppidRecord tmp;
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp.name, 0, tmp.flags, byte_form)) return 0;
  tmp.handle = handle;
  tmp.offset = static_cast<int32_t>(data.object_start);
  *rec = tmp;
  ++r.appids.decoded;
  return 1;
}

int read_dimstyle(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  DimstyleRecord* rec = r.dimstyles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  auto tmp = std::make_unique<DimstyleRecord>();
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp->name, 0, tmp->flags, byte_form)) return 0;
  tmp->handle = handle;
  tmp->offset = static_cast<int32_t>(data.object_start);
  *rec = *tmp;
  ++r.dimstyles.decoded;
  return 1;
}

int read_vp_ent_hdr(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  if (r.vp_ent_hdr_list.size() >= kMaxViewports) return 1;
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  c.read_text(nullptr, 0, true);
  c.skip(4);
  const uint8_t on = c.read_bit();
  skip_owner_handles(c, handle_bit, reactors);
  c.read_handle();  // external reference block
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
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  char name[kNameSize] = {};
  c.read_text(name, kNameSize, true);
  if (!c.ok()) return 0;
  if (PanStricmp(name, "*MODEL_SPACE") == 0)
    r.model_space_header_offset = static_cast<int32_t>(data.object_start);
  else if (PanStricmp(name, "*PAPER_SPACE") == 0)
    r.paper_space_header_end = static_cast<int32_t>(data.position + data.remaining);
  BlockRecord* rec = r.blocks.next();
  if (!rec) return 0;
  BlockRecord tmp;
  std::memcpy(tmp.name, name, sizeof(name));
  tmp.flags = c.read_entry_flags(2);
  tmp.handle = handle;
  tmp.base.x = c.read_bitdouble();
  tmp.base.y = c.read_bitdouble();
  tmp.base.z = c.read_bitdouble();
  char path[kPathBuffer] = {};
  c.read_text(path, kNameSize, true);
  skip_owner_handles(c, handle_bit, reactors);
  c.read_handle();  // null
  tmp.block_entity = c.read_handle();
  if (!(tmp.flags & 4)) {
    tmp.first_entity = c.read_handle();
    tmp.last_entity = c.read_handle();
  }
  tmp.endblk_entity = c.read_handle();
  if (!c.ok()) return 0;
  if (path[0]) tmp.xref_path = resolve_xref_path(r, path, tmp.name);
  tmp.offset = static_cast<int32_t>(data.object_start);
  tmp.header_offset = tmp.offset;
  *rec = std::move(tmp);
  ++r.blocks.decoded;
  return 1;
}

// --- Dictionaries and the objects they list ---------------------------------------

int read_dictionary(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  const int32_t count = (reactors == 0 && r.version_code < kAC1013) ? c.read_bitshort()
                                                                       : c.read_bitlong();
  if (r.version_code >= kAC1013) c.read_raw_char();
  if (!c.ok() || count < 0 || count > data.remaining ||
      count > static_cast<int64_t>(r.object_map.entries().size()))
    return 0;
  const TableHandles& t = r.handles;
  const bool named = same_handle(handle, t.named_object_dictionary);
  const bool group = same_handle(handle, t.group_dictionary);
  const bool mline = same_handle(handle, t.mlinestyle_dictionary);
  const bool image = !null_handle(t.image_dictionary) && same_handle(handle, t.image_dictionary);
  if (named && !r.named_objects.allocate(count)) return 0;
  if (group && !r.groups.allocate(count)) return 0;
  if (mline && !r.mlinestyles.allocate(count)) return 0;
  if (image && !r.image_defs.allocate(count)) return 0;

  std::vector<std::string> names(static_cast<size_t>(count));
  int image_dict_index = -1, image_vars_index = -1;
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    if (i == 0 && r.version_code == kAC1013) {
      const int16_t peek = BitCursor(c).read_bitshort();
      if (peek < 0 || peek > 255) c.skip(8);
    }
    char name[kNameSize] = {};
    c.read_text(name, kNameSize, true);
    names[static_cast<size_t>(i)] = name;
    if (std::strcmp(name, "ACAD_IMAGE_DICT") == 0) image_dict_index = i;
    if (std::strcmp(name, "ACAD_IMAGE_VARS") == 0) image_vars_index = i;
  }
  skip_owner_handles(c, handle_bit, reactors);
  int32_t kept = 0;
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    const Handle64 item = c.read_handle();
    const std::string& name = names[static_cast<size_t>(i)];
    if (named) {
      NamedObjectRecord& rec = r.named_objects.records[static_cast<size_t>(i)];
      rec.handle = item;
      ce_copy_text(rec.name, name.c_str());
      if (i == image_dict_index) r.handles.image_dictionary = item;
      if (i == image_vars_index) r.handles.image_vars = item;
    }
    if (null_handle(item)) continue;
    const size_t k = static_cast<size_t>(kept);
    if (group) {
      r.groups.records[k].handle = item;
      ce_copy_text(r.groups.records[k].name, name.c_str());
    } else if (mline) {
      r.mlinestyles.records[k].handle = item;
    } else if (image) {
      r.image_defs.records[k].handle = item;
      ce_copy_text(r.image_defs.records[k].name, name.c_str());
    }
    ++kept;
  }
  if (!c.ok()) return 0;
  if (group) r.groups.count = kept;
  if (mline) r.mlinestyles.count = kept;
  if (image) r.image_defs.count = kept;
  return 1;
}

int read_group(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  GroupRecord* rec = r.groups.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  GroupRecord tmp;
  c.read_text(tmp.description, kNameSize, true);
  tmp.unnamed = static_cast<int16_t>(c.read_bitshort() & 0xFF);
  tmp.selectable = static_cast<int16_t>(c.read_bitshort() & 0xFF);
  tmp.count = c.read_bitshort();
  skip_owner_handles(c, handle_bit, reactors);
  if (!c.ok() || tmp.count < 0 || tmp.count > data.remaining)
    return 0;
  for (int i = 0; i < tmp.count && c.ok(); ++i) tmp.entities.push_back(c.read_handle());
  if (!c.ok()) return 0;
  // The name came with the dictionary entry whose handle this record held.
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
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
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
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  ImageDefRecord tmp;
  c.skip(2);  // class version
  tmp.width = c.read_raw_double();
  tmp.height = c.read_raw_double();
  char path[kPathBuffer] = {};
  c.read_text(path, kNameSize, true);
  tmp.loaded = c.read_bit();
  tmp.units = c.read_raw_char();
  tmp.pixel_width = c.read_raw_double();
  tmp.pixel_height = c.read_raw_double();
  for (int i = 0; i < 4; ++i) c.read_handle();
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
      return nullptr;
  }
}

}  // namespace

int dwg13_read_table_object(Dwg13Reader& r, int64_t& offset) {
  if (offset <= 0 || offset >= r.object_data_end) return 0;
  ObjectHeader& head = r.head;
  const int bits = dwg13_read_object_header(r, offset, head);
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

int dwg13_read_tables(Dwg13Reader& r) {
  TablePass pass(r, dwg13_read_table_object);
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
  return pass.finish() ? 1 : 0;
}

}  // namespace dwgacc::dwg13
