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
  // A negative reactor count is refused here, so callers can hand it to to_handles without testing
  // it again.
  return oc.c.ok() && reactors >= 0;
}

// Moves to the handle references and reads past the parent, reactor and
// extension dictionary handles.
void to_handles(BitCursor& c, const ObjectData& data, int32_t reactors) {
  // The seek is absolute, so all wanted data fields must be read before this call; unread ones are
  // passed over.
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
  // Only the appid and dimstyle controls store the count as a bit-long. Reading the wrong width
  // would misplace whatever follows it.
  const bool long_count = kind == Control::kAppid || kind == Control::kDimstyle;
  const int32_t count = long_count ? c.read_bitlong() : c.read_bitshort();
  const int extra = kind == Control::kDimstyle ? c.read_raw_char() : 0;
  if (!c.ok() || reactors < 0) return 0;
  to_handles(c, data, reactors);
  // A dimstyle control has extra handles between the owner handles and the entry handles. With
  // extra equal to 2, two are passed over and store_control_handles starts at the first real
  // entry.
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
  // One value packs several fields: the low five bits are the state and the next seven the
  // lineweight. For 163 (binary 10100011) the state is 3 and the lineweight 5, so the layer is
  // frozen and off.
  const int16_t v = c.read_bitshort();
  tmp.state = static_cast<int16_t>(v & 0x1F);
  tmp.lineweight = static_cast<uint8_t>((v >> 5) & 0x7F);
  // Frozen, frozen in new viewports and locked have their own flag bits; a
  // layer that is off keeps its colour negative.
  if (v & 1) tmp.flags |= 0x01;
  // These bits change place on the way into the flags: 4 becomes 0x02 and 8 becomes 0x04, so a
  // value of 12 adds 0x06 to what open_entry read.
  if (v & 4) tmp.flags |= 0x02;
  if (v & 8) tmp.flags |= 0x04;
  tmp.colour = c.read_bitshort();
  // The test for a positive colour keeps one that is already negative from being turned back to
  // positive.
  if ((v & 2) && tmp.colour > 0) tmp.colour = -tmp.colour;
  to_handles(c, data, reactors);
  c.read_handle();  // external reference block
  c.read_handle();  // plot style
  tmp.ltype = c.read_handle();
  if (!c.ok()) return 0;
  // The handle seed is the next free handle, so a linetype handle at or above it cannot belong to
  // an existing object and the layer is refused. The header must therefore be read before the
  // tables.
  if (handle_value(tmp.ltype) >= handle_value(r.header.handle_seed)) return 0;
  return store_entry(r.layers, tmp, handle);
}

int read_style(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  StyleRecord* rec = r.styles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  StyleRecord tmp;
  // The name capacity is 80 here, not the kNameSize that the other entries pass.
  if (!open_entry(r, data, oc, reactors, tmp.name, 80, 0, tmp.flags)) return 0;
  BitCursor& c = oc.c;
  // These two single bits come directly after the common flag fields and are added to them, the
  // first as 1 and the second as 4.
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
  return store_entry(r.styles, tmp, handle);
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
  // The test needs only the name, so it comes before the flags and pattern. A special linetype
  // ends here with result 1, an empty slot name and no call to store_entry.
  if (take_special_ltype(r, tmp->name, handle)) {
    rec->name[0] = 0;
    return 1;
  }
  tmp->flags = c.read_entry_flags15(0);
  read_ltype_pattern(c, *tmp);
  to_handles(c, data, reactors);
  c.read_handle();  // external reference block
  read_dash_styles(c, *tmp);
  if (!c.ok()) return 0;
  return store_entry(r.ltypes, *tmp, handle);
}

int read_view(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  ViewRecord* rec = r.views.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  ViewRecord tmp;
  if (!open_entry(r, data, oc, reactors, tmp.name, kNameSize, 0, tmp.flags)) return 0;
  BitCursor& c = oc.c;
  read_view_geometry(c, tmp);
  // The four mode bits are kept as they are read, without the rearranging that the R13/R14 reader
  // does.
  tmp.view_mode = static_cast<uint8_t>(c.read_bits(4));
  c.read_raw_char();  // render mode
  tmp.paper_space = c.read_bit();
  if (!c.ok()) return 0;
  return store_entry(r.views, tmp, handle);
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
  return store_entry(r.ucs, tmp, handle);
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
  read_view_geometry(c, v);
  // Whole turns are added until the twist is no longer negative: -7.0 becomes -0.717 and then
  // 5.566. The limit of 1000 ends the loop for values so large that adding a turn changes nothing.
  // A twist above one turn is not reduced.
  for (int i = 0; v.twist < 0 && i < 1000; ++i) v.twist += kTwoPi;
  // A twist still negative after 1000 turns is refused. NaN needs its own test, because it
  // compares false with 0 and passes both the loop and the first condition.
  if (v.twist < 0 || std::isnan(v.twist)) return 0;
  read_vport_settings(c, v, true);
  if (!c.ok()) return 0;
  // Storing v would otherwise replace the offset the slot already holds, so it is carried over
  // first.
  v.offset = rec->offset;
  return store_entry(r.vports, v, handle);
}

int read_appid(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  AppidRecord* rec = r.appids.next();
  if (!rec) return 0;
  ObjectCursor oc;
  int32_t reactors = 0;
  AppidRecord tmp;
  if (!open_entry(r, data, oc, reactors, tmp.name, kNameSize, 0, tmp.flags)) return 0;
  return store_entry(r.appids, tmp, handle);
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
  // The three helpers read one continuous run of fields, each starting where the one before
  // stopped, so their order cannot change.
  read_dimvars15_head(c, d);
  read_dimalt15(c, d, false);
  read_dimvars15_tail(c, d);
  d.dimlwd = c.read_bitshort();
  d.dimlwe = c.read_bitshort();
  c.read_bit();
  to_handles(c, data, reactors);
  // One unused handle precedes the text style. Without this read the five handles below would each
  // be taken from one place too early.
  c.read_handle();
  tmp->dimtxsty = c.read_handle();
  tmp->dimldrblk = c.read_handle();
  tmp->dimblk = c.read_handle();
  tmp->dimblk1 = c.read_handle();
  tmp->dimblk2 = c.read_handle();
  if (!c.ok()) return 0;
  return store_entry(r.dimstyles, *tmp, handle);
}

int read_vp_ent_hdr(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  if (r.vp_ent_hdr_list.size() >= kMaxViewports) return 1;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  BitCursor& c = oc.c;
  const int32_t reactors = c.read_bitlong();
  // Neither the name nor the flags are kept, but both must be read for the cursor to reach the on
  // bit.
  c.read_text(nullptr, 0);
  c.read_entry_flags15(0);
  const uint8_t on = c.read_bit();
  if (!c.ok() || reactors < 0) return 0;
  c.seek_file_bit(data.handle_bit());
  // This handle is resolved against the object's own handle, which is why the object's handle is
  // passed in and to_handles is not used.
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
  // These offsets are set before the remaining fields are read, so they hold even when a later
  // check rejects the block.
  if (PanStricmp(tmp.name, "*MODEL_SPACE") == 0)
    r.model_space_header_offset = static_cast<int32_t>(data.object_start);
  else if (PanStricmp(tmp.name, "*PAPER_SPACE") == 0)
    r.paper_space_header_end = static_cast<int32_t>(data.position + data.remaining);
  tmp.flags = c.read_entry_flags15(2);
  tmp.overlaid = c.read_bit();
  c.read_bit();  // loaded
  tmp.base = c.read_3bd();
  char path[kPathBuffer] = {};
  c.read_text(path, kNameSize);
  const int64_t end_bit = (data.position + data.remaining) * 8;
  // A run of bytes ended by a zero is passed over here. The comparison with the object's end stops
  // the loop when no zero turns up, instead of letting it run on into the next objects.
  while (c.ok() && c.read_raw_char() != 0) {
    if (c.file_bit() > end_bit) return 0;
  }
  c.read_text(nullptr, 0);  // description
  const int32_t preview = c.read_bitlong();
  if (!c.ok() || preview < 0 || preview > data.remaining) return 0;
  c.seek_file_bit(c.file_bit() + int64_t{preview} * 8);
  c.seek_file_bit(data.handle_bit());
  // A block header has to be owned by the block control object; one with another owner is refused,
  // so that control's handle must be known beforehand.
  const Handle64 owner = read_relative_handle(c, handle);
  if (!same_handle(owner, r.handles.block_control)) return 0;
  for (int32_t i = 0; i < reactors && c.ok(); ++i) c.read_handle();
  tmp.xdictionary = c.read_handle();
  c.read_handle();  // null
  tmp.block_entity = c.read_handle();
  // Flag 4 means the two entity handles are absent, and the next handle is already the endblk one.
  if (!(tmp.flags & 4)) {
    tmp.first_entity = c.read_handle();
    tmp.last_entity = c.read_handle();
  }
  tmp.endblk_entity = c.read_handle();
  if (!c.ok()) return 0;
  // The model space dictionary is kept with the reader's handles instead of in the block record,
  // whose own field is cleared. This waits until the reads have succeeded.
  if (PanStricmp(tmp.name, "*MODEL_SPACE") == 0) {
    r.handles.model_space_xdictionary = tmp.xdictionary;
    tmp.xdictionary = {};
  }
  if (path[0]) tmp.xref_path = resolve_xref_path(r, path, tmp.name);
  tmp.header_offset = static_cast<int32_t>(data.object_start);
  return store_entry(r.blocks, tmp, handle);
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
  // Both limits are applied before the count sizes the vector of names and, later, the tables.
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
  // The item handles are collected in full before any table is touched, so a read that fails
  // partway leaves the tables and the reader's handles unchanged.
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
      // These handles let later calls recognise the image and layout dictionaries, so the named
      // object dictionary must be read before them or their items are not stored.
      if (name == "ACAD_IMAGE_DICT") t.image_dictionary = rec.handle;
      if (name == "ACAD_IMAGE_VARS") t.image_vars = rec.handle;
      if (name == "ACAD_LAYOUT") t.layout_dictionary = rec.handle;
    }
  }
  // Packs the entries that are not null into the front of a table and lowers its count to match:
  // handles A, null, B give two records. keep_names is tested at run time, so the record type of
  // each table passed in needs a name field, even where no name is kept.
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
  // A dictionary that matches none of these handles stores nothing and still returns 1.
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
  // The handles are still to come at this point, and each needs at least one byte, so the
  // remaining size bounds the member count.
  if (!c.ok() || reactors < 0 || tmp.count < 0 || tmp.count > data.remaining)
    return 0;
  c.seek_file_bit(data.handle_bit());
  read_relative_handle(c, handle);
  // The owner, reactor and dictionary handles are resolved against the group's own handle, while
  // the members below are read with plain read_handle.
  for (int32_t i = 0; i < reactors && c.ok(); ++i) read_relative_handle(c, handle);
  read_relative_handle(c, handle);
  for (int i = 0; i < tmp.count && c.ok(); ++i) tmp.entities.push_back(c.read_handle());
  if (!c.ok()) return 0;
  take_listed_name(r.groups, handle, tmp);
  return store_entry(r.groups, tmp, handle);
}

int read_mlinestyle(Dwg13Reader& r, Handle64 handle, const ObjectData& data) {
  MlineStyleRecord* rec = r.mlinestyles.next();
  if (!rec) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, data)) return 0;
  oc.c.read_bitlong();
  MlineStyleRecord tmp;
  // A false result with a good cursor means the style is passed over, not that reading failed, so
  // it returns 1.
  if (!read_mlinestyle_fields(oc.c, tmp)) return oc.c.ok() ? 1 : 0;
  return store_entry(r.mlinestyles, tmp, handle);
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
  take_listed_name(r.image_defs, handle, tmp);
  tmp.data_offset = static_cast<int32_t>(data.position);
  return store_entry(r.image_defs, tmp, handle);
}

// True when the two points agree within 1e-10 on all three axes, as two zero points do. A NaN
// coordinate makes it false.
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
  read_plot_settings(c, l, false, true);
  c.read_text(l.layout_name, kNameSize);
  read_layout_settings(c, l);
  if (!c.ok() || reactors < 0) return 0;
  c.seek_file_bit(data.handle_bit());
  read_relative_handle(c, handle);
  for (int32_t i = 0; i < reactors && c.ok(); ++i) read_relative_handle(c, handle);
  read_relative_handle(c, handle);
  l.paper_space_block = read_relative_handle(c, handle);
  l.last_active_viewport = read_relative_handle(c, handle);
  if (!c.ok()) return 0;
  // A layout whose extents collapse to a point takes them from the header instead: the model
  // extents for tab order 0, the paper extents for other tabs. The header must already be filled
  // in.
  if (tiny(l.extmin, l.extmax)) {
    const bool model = l.tab_order == 0;
    l.extmin = model ? r.header.extmin : r.header.pextmin;
    l.extmax = model ? r.header.extmax : r.header.pextmax;
  }
  // Each layout that gets this far overwrites these two header fields, so the last one read
  // decides their values.
  r.header.r13_extmin = l.extmin;
  r.header.r13_extmax = l.extmax;
  take_listed_name(r.layouts, handle, l);
  return store_entry(r.layouts, l, handle);
}

// The order must follow the fields of TableDecoders, since entries with the same signature can be
// swapped without a compile error.
constexpr TableDecoders kDecoders = {
    read_control, read_dictionary, read_block_header, read_layer, read_style, read_ltype,
    read_view,    read_ucs,        read_vport,        read_appid, read_dimstyle,
    read_vp_ent_hdr, read_group,   read_mlinestyle,   read_imagedef, read_layout,
};

}  // namespace

int dwg15_read_table_object(Dwg13Reader& r, int64_t& offset) {
  return read_table_object(r, offset, dwg15_read_object_header, kDecoders);
}

// The pass object exists only during this call, so the results that remain are those kept in the
// reader.
int dwg15_read_tables(Dwg13Reader& r) { return TablePass(r, dwg15_read_table_object).run(); }

}  // namespace dwgacc::dwg13
