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
  // Stepping back four bits can cross into the previous byte. With position 100 and bit 2 the
  // start is 800 + 2 - 4 = 798, so the data opens at byte 99, bit 6.
  const int64_t start = data.position * 8 + data.bit - 4;
  if (start < 0) return false;
  const int64_t position = start / 8;
  // The length grows by the bytes stepped back, one in the example above, so the end of the
  // readable range stays where it was.
  if (!oc.open(r.window, position, data.remaining + (data.position - position),
               static_cast<int>(start % 8)))
    return false;
  // The unsigned cast keeps a size with its top bit set positive, so it cannot move the handle
  // position backwards.
  const int64_t bits = static_cast<uint32_t>(oc.c.read_raw_long());
  // The size counts from data_start, not from the byte opened above: data_start 200 and 300 bits
  // put the first handle at file bit 1900.
  handle_bit = data.data_start * 8 + bits;
  reactors = oc.c.read_bitshort();
  return oc.c.ok() && reactors >= 0;
}

// Moves to the handle references and reads past the parent, reactor and
// extension dictionary handles.
void skip_owner_handles(BitCursor& c, int64_t handle_bit, int reactors) {
  // The seek is absolute and passes over any data still unread, so a caller must first read every
  // data field it needs.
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
  // The count lies in the data and the entry handles in the handle area, so it is read before the
  // cursor moves there.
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
  // The form has to be tested between the name and the flags, because reading the flags moves the
  // cursor on from this point.
  byte_form = byte_form_index(oc.c);
  flags = oc.c.read_entry_flags(flags_kind, layer_off);
  return oc.c.ok();
}

// The fields gather in tmp and reach the table through store_entry, so a read that fails halfway
// returns 0 without leaving partial fields in the slot. rec only shows that a slot is available.
// The other entry readers follow this pattern.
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
  // The off state is kept in the sign of the colour, so colour 7 becomes -7 for a layer that is
  // off.
  if (off) tmp.colour = -tmp.colour;
  skip_owner_handles(c, handle_bit, reactors);
  // Handles are told apart by their order alone, so this one must be read, though it is not kept,
  // to reach the linetype.
  c.read_handle();  // external reference block
  tmp.ltype = c.read_handle();
  if (!c.ok()) return 0;
  tmp.offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.layers, tmp, handle);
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
  // In the byte form eight more bits lie between the flags and the first field. Without the skip
  // every later value would be read out of place.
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
  tmp.offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.styles, tmp, handle);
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
  // The name alone is passed on to decide whether this linetype is a special one. If it is, the
  // slot's name is cleared, store_entry is not called and the result is 1, as for a stored entry.
  if (take_special_ltype(r, tmp->name, handle)) {
    rec->name[0] = 0;
    return 1;
  }
  BitCursor& c = oc.c;
  if (byte_form) c.skip(8);
  read_ltype_pattern(c, *tmp);
  skip_owner_handles(c, handle_bit, reactors);
  c.read_handle();  // external reference block
  read_dash_styles(c, *tmp);
  if (!c.ok()) return 0;
  tmp->offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.ltypes, *tmp, handle);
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
  read_view_geometry(c, tmp);
  // The five bits are rearranged: 16 becomes 1, 8 becomes 2, 4 stays, 1 becomes 8, and 2 is
  // inverted, giving 16 when clear. So 22 (binary 10110) yields 5, and 0 yields 16.
  const uint32_t bits = c.read_bits(5);
  tmp.view_mode = static_cast<uint8_t>(((bits >> 4) & 1) | ((bits >> 2) & 2) | (bits & 4) |
                                       ((bits & 2) ? 0 : 16) | ((bits & 1) ? 8 : 0));
  if (!c.ok()) return 0;
  tmp.offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.views, tmp, handle);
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
  tmp.offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.ucs, tmp, handle);
}

int read_vport(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  if (!r.vports.allocated()) return 0;
  // Viewports beyond the limit are passed over with result 1, not reported as a failure; an
  // unallocated table gives 0 instead.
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
  read_view_geometry(c, v);
  read_vport_settings(c, v, false);
  if (!c.ok()) return 0;
  v.offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.vports, v, handle);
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
  tmp.offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.appids, tmp, handle);
}

// Only the name, flags and offset are filled in here; the dimension settings stay as
// DimstyleRecord initialises them.
int read_dimstyle(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  DimstyleRecord* rec = r.dimstyles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  bool byte_form = false;
  auto tmp = std::make_unique<DimstyleRecord>();
  int64_t handle_bit = 0;
  if (!open_entry(r, data, oc, reactors, handle_bit, tmp->name, 0, tmp->flags, byte_form)) return 0;
  tmp->offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.dimstyles, *tmp, handle);
}

int read_vp_ent_hdr(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  if (r.vp_ent_hdr_list.size() >= kMaxViewports) return 1;
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  // The name is not kept, but it still has to be read so that the cursor reaches the bits behind
  // it.
  c.read_text(nullptr, 0, true);
  c.skip(4);
  const uint8_t on = c.read_bit();
  skip_owner_handles(c, handle_bit, reactors);
  c.read_handle();  // external reference block
  VpEntHdrListEntry entry;
  entry.own = handle;
  entry.viewport = c.read_handle();
  entry.next = c.read_handle();
  entry.on = on;
  if (!c.ok()) return 0;
  // The cursor is checked before either list grows, so a failed read changes neither. A header
  // with a null viewport is still listed but adds no viewport entity, so the lists can differ in
  // length.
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
  // These offsets are recorded before a slot is requested, so they stay set even if the rest
  // fails. The paper space value is the byte just behind the object: position 5000 with 120
  // remaining gives 5120.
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
  // With flag 4 set the stream holds no first and last entity handles. Reading them anyway would
  // take the endblk handle for the first entity.
  if (!(tmp.flags & 4)) {
    tmp.first_entity = c.read_handle();
    tmp.last_entity = c.read_handle();
  }
  tmp.endblk_entity = c.read_handle();
  if (!c.ok()) return 0;
  if (path[0]) tmp.xref_path = resolve_xref_path(r, path, tmp.name);
  tmp.offset = static_cast<int32_t>(data.object_start);
  tmp.header_offset = tmp.offset;
  return store_entry(r.blocks, tmp, handle);
}

// --- Dictionaries and the objects they list ---------------------------------------

int read_dictionary(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  BitCursor& c = oc.c;
  // The count is a bit-short only before AC1013 and without reactors; in the other cases it is a
  // bit-long.
  const int32_t count = (reactors == 0 && r.version_code < kAC1013) ? c.read_bitshort()
                                                                       : c.read_bitlong();
  if (r.version_code >= kAC1013) c.read_raw_char();
  // The count is bounded before it sizes the vector and the tables: an object with 400 bytes left
  // cannot claim 70000 names, nor more items than the object map has entries.
  if (!c.ok() || count < 0 || count > data.remaining ||
      count > static_cast<int64_t>(r.object_map.entries().size()))
    return 0;
  const TableHandles& t = r.handles;
  // The image dictionary's handle is learned while reading the named object dictionary, so that
  // one has to be read first; until then image is false and the image items are not stored. The
  // null test keeps an unset handle from matching.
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
    // The peek runs on a temporary copy, so c itself does not move. A value outside 0 to 255 means
    // eight extra bits stand before the first name: 12 is read as it stands, while 300 causes the
    // skip.
    if (i == 0 && r.version_code == kAC1013) {
      const int16_t peek = BitCursor(c).read_bitshort();
      if (peek < 0 || peek > 255) c.skip(8);
    }
    char name[kNameSize] = {};
    c.read_text(name, kNameSize, true);
    // Names and handles lie in separate areas and are paired by index, so the names are held until
    // the handles are read.
    names[static_cast<size_t>(i)] = name;
    if (std::strcmp(name, "ACAD_IMAGE_DICT") == 0) image_dict_index = i;
    if (std::strcmp(name, "ACAD_IMAGE_VARS") == 0) image_vars_index = i;
  }
  skip_owner_handles(c, handle_bit, reactors);
  int32_t kept = 0;
  for (int32_t i = 0; i < count && c.ok(); ++i) {
    const Handle64 item = c.read_handle();
    const std::string& name = names[static_cast<size_t>(i)];
    // Named objects keep their positions in the dictionary, null handles included, so the two
    // indexes found above still fit.
    if (named) {
      NamedObjectRecord& rec = r.named_objects.records[static_cast<size_t>(i)];
      rec.handle = item;
      ce_copy_text(rec.name, name.c_str());
      if (i == image_dict_index) r.handles.image_dictionary = item;
      if (i == image_vars_index) r.handles.image_vars = item;
    }
    if (null_handle(item)) continue;
    // The other tables are packed: handles A, null, B fill records 0 and 1, and the count set
    // after the loop is 2, not 3.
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
  // The member count is a bit-long (the same bits as a bit-short below 256).
  const int32_t members = c.read_bitlong();
  skip_owner_handles(c, handle_bit, reactors);
  // A handle takes at least one byte, so more members than remaining bytes cannot be genuine; this
  // is refused before the list grows.
  if (!c.ok() || members < 0 || members > data.remaining)
    return 0;
  // count holds 16 bits and stops at 32767, while entities receives each handle: 40000 members
  // give count 32767 and a list of 40000.
  tmp.count = static_cast<int16_t>(std::min<int32_t>(members, 0x7FFF));
  for (int32_t i = 0; i < members && c.ok(); ++i) tmp.entities.push_back(c.read_handle());
  if (!c.ok()) return 0;
  // The name came with the dictionary entry whose handle this record held.
  take_listed_name(r.groups, handle, tmp);
  return store_entry(r.groups, tmp, handle);
}

int read_mlinestyle(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  MlineStyleRecord* rec = r.mlinestyles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int reactors = 0;
  int64_t handle_bit = 0;
  if (!open_data(r, data, oc, reactors, handle_bit)) return 0;
  MlineStyleRecord tmp;
  // A false result has two meanings. With the cursor still good the style is passed over, giving 1
  // with nothing stored; with a failed cursor it is an error, giving 0.
  if (!read_mlinestyle_fields(oc.c, tmp)) return oc.c.ok() ? 1 : 0;
  return store_entry(r.mlinestyles, tmp, handle);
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
  skip_owner_handles(c, handle_bit, reactors);
  if (!c.ok()) return 0;
  if (path[0]) tmp.path = resolve_image_path(r, path);
  take_listed_name(r.image_defs, handle, tmp);
  tmp.data_offset = static_cast<int32_t>(data.position);
  return store_entry(r.image_defs, tmp, handle);
}

// The decoders are matched by position, and most share one signature, so two swapped entries would
// compile without complaint. The last slot, which holds read_layout in the R2000 table, is null
// here.
constexpr TableDecoders kDecoders = {
    read_control, read_dictionary, read_block_header, read_layer, read_style, read_ltype,
    read_view,    read_ucs,        read_vport,        read_appid, read_dimstyle,
    read_vp_ent_hdr, read_group,   read_mlinestyle,   read_imagedef, nullptr,
};

}  // namespace

// The handling of an object is shared code; this supplies the header reader and decoders for
// R13/R14. offset goes by reference, so the caller sees any change to it.
int dwg13_read_table_object(Dwg13Reader& r, int64_t& offset) {
  return read_table_object(r, offset, dwg13_read_object_header, kDecoders);
}

int dwg13_read_tables(Dwg13Reader& r) { return TablePass(r, dwg13_read_table_object).run(); }

}  // namespace dwgacc::dwg13
