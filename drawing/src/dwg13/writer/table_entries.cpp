// Table entries of edited R13/R14 drawings: the objects of application ids,
// layers, text styles, UCSs, views and viewports, new ones and replacements
// of any entry of these kinds and of blocks; new and changed groups with
// the group dictionary that names them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "baseio.h"

#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"

namespace dwgacc::dwg13 {
namespace {

uint64_t key(Handle64 h) { return (uint64_t{h.high} << 32) | h.low; }

int entry_type(int kind) {
  switch (kind) {
    case CE_TABLE_APPID: return 67;
    case CE_TABLE_BLOCK: return 49;
    case CE_TABLE_LAYER: return 51;
    case CE_TABLE_STYLE: return 53;
    case CE_TABLE_UCS: return 63;
    case CE_TABLE_VIEW: return 61;
    case CE_TABLE_VPORT: return 65;
    default: return 0;
  }
}

std::string text_of(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

template <class Record>
Handle64 stored_or_added(const RecordTable<Record>& table, const std::vector<Handle64>& added, int index) {
  const int stored = std::min<int>(table.count, static_cast<int>(table.records.size()));
  if (index >= 0 && index < stored) return table.records[static_cast<size_t>(index)].handle;
  const size_t at = static_cast<size_t>(index - stored);
  return index >= stored && at < added.size() ? added[at] : Handle64{};
}

// The four view mode bits of views and viewports: perspective, front clip,
// back clip, and front clip not at the eye.
void write_view_mode(int mode, SpreadWriter& w) {
  w.bit(mode & 1);
  w.bit(mode & 2 ? 1 : 0);
  w.bit(mode & 4 ? 1 : 0);
  w.bit(mode & 16 ? 0 : 1);
}

// A view given by its window in the frame of its matrix: written centred on
// its target, the twist the angle between its frame and the untwisted frame
// of the same direction.
void write_view(const CE_TeView& v, SpreadWriter& w) {
  const double* win = v.window;
  hmatrix view;
  std::memcpy(view.m, v.matrix, sizeof view.m);
  view.unit = 0;
  view.reserved = 0;
  const CE_Point direction = {v.matrix[8], v.matrix[9], v.matrix[10]};
  hmatrix plain, product;
  create_vmatrix(&plain, direction.x, direction.y, direction.z, 0.0);
  transpose_hmatrix(&plain);
  mult_hmatrix(&product, &view, &plain);
  const double p00 = product.m[0][0], p01 = product.m[0][1];
  double twist = p00 == 0 && p01 == 0 ? 0.0 : std::atan2(p01, p00);
  if (std::fabs(twist) < 0.0001) twist = 0.0;
  hmatrix back = view;
  transpose_hmatrix(&back);
  double tx = win[0] + 0.5 * (win[3] - win[0]), ty = win[1] + 0.5 * (win[4] - win[1]),
         tz = win[2] + 0.5 * (win[5] - win[2]);
  mult_hmatrix_p(&back, &tx, &ty, &tz);
  w.bitdouble(win[4] - win[1]);
  w.bitdouble(win[3] - win[0]);
  w.point2_raw(0.0, 0.0);
  w.point3({tx, ty, tz});
  w.point3(direction);
  w.bitdouble(twist);
  w.bitdouble(v.lens_length);
  w.bitdouble(v.front_clip);
  w.bitdouble(v.back_clip);
  write_view_mode(v.view_mode, w);
  w.bit(v.view_mode & 8 ? 1 : 0);
}

double unit_clamped(double v) { return v < 0 ? 0.0 : v > 1 ? 1.0 : v; }

}  // namespace

void write_vport(const CE_TeVport& v, SpreadWriter& w) {
  const double* win = v.window;
  hmatrix m;
  create_vmatrix(&m, v.direction.x, v.direction.y, v.direction.z, v.twist);
  double tx = v.target.x, ty = v.target.y, tz = v.target.z;
  mult_hmatrix_p(&m, &tx, &ty, &tz);
  w.bitdouble(win[4] - win[1]);
  w.bitdouble(win[3] - win[0]);
  w.point2_raw(win[0] + 0.5 * (win[3] - win[0]) - tx, win[1] + 0.5 * (win[4] - win[1]) - ty);
  w.point3(v.target);
  w.point3(v.direction);
  w.bitdouble(v.twist);
  w.bitdouble(v.lens_length);
  w.bitdouble(v.front_clip);
  w.bitdouble(v.back_clip);
  write_view_mode(v.view_mode, w);
  w.point2_raw(unit_clamped(v.lower_left[0]), unit_clamped(v.lower_left[1]));
  w.point2_raw(unit_clamped(v.upper_right[0]), unit_clamped(v.upper_right[1]));
  w.bit(v.view_mode & 8 ? 1 : 0);
  w.bitshort(std::clamp<int>(v.circle_zoom, 1, 20000));
  w.bit(v.fast_zoom ? 1 : 0);
  w.bit(v.ucs_icon & 1);
  w.bit(v.ucs_icon & 2 ? 1 : 0);
  w.bit(v.grid_on ? 1 : 0);
  w.point2_raw(v.grid_spacing[0], v.grid_spacing[1]);
  w.bit(v.snap_on ? 1 : 0);
  w.bit(v.snap_style ? 1 : 0);
  w.bitshort(v.snap_isopair >= 0 && v.snap_isopair <= 2 ? v.snap_isopair : 0);
  w.bitdouble(v.snap_rotation);
  w.point2_raw(v.snap_base[0], v.snap_base[1]);
  w.point2_raw(v.snap_spacing[0], v.snap_spacing[1]);
}


Handle64 Dwg13Editor::style_handle(int index) const { return stored_or_added(r_.styles, new_styles_, index); }

Handle64 Dwg13Editor::control_of(int kind) const {
  switch (kind) {
    case CE_TABLE_APPID: return r_.handles.appid_control;
    case CE_TABLE_BLOCK: return r_.handles.block_control;
    case CE_TABLE_LAYER: return r_.handles.layer_control;
    case CE_TABLE_STYLE: return r_.handles.style_control;
    case CE_TABLE_UCS: return r_.handles.ucs_control;
    case CE_TABLE_VIEW: return r_.handles.view_control;
    case CE_TABLE_VPORT: return r_.handles.vport_control;
    default: return {};
  }
}

Handle64 Dwg13Editor::entry_handle(int kind, int index) const {
  switch (kind) {
    case CE_TABLE_APPID: return appid_handle(index);
    case CE_TABLE_BLOCK: return index >= 0 ? block_header_of(index, false) : Handle64{};
    case CE_TABLE_LAYER: return layer_handle(index);
    case CE_TABLE_STYLE: return style_handle(index);
    case CE_TABLE_UCS: return stored_or_added(r_.ucs, new_ucs_, index);
    case CE_TABLE_VIEW: return stored_or_added(r_.views, new_views_, index);
    case CE_TABLE_VPORT: return stored_or_added(r_.vports, new_vports_, index);
    case CE_TABLE_GROUP: return stored_or_added(r_.groups, new_groups_, index);
    default: return {};
  }
}

std::vector<uint8_t> Dwg13Editor::encode_table_entry(int kind, const CE_TableEntry& entry, Handle64 own,
                                                     const std::vector<uint8_t>* kept) {
  const int type = entry_type(kind);
  // New blocks come with their BLOCK and ENDBLK entities (new_table_entry).
  if (type == 0 || (kind == CE_TABLE_BLOCK && !kept)) return {};
  ObjectLayout kl;
  if (kept && (!parse_object13(kept->data(), kept->size(), r_.classes, kl) || kl.type != type)) return {};
  const uint8_t* kd = kept ? kept->data() + kl.ms_bytes : nullptr;
  const std::string name = text_of(entry.u.named.name, sizeof entry.u.named.name);
  if (name.empty()) return {};
  const Handle64 control = control_of(kind);
  if (null_handle(control)) return {};
  SpreadWriter w;
  w.bitshort(type);
  w.handle(own, 0);
  if (kept) copy_bits(kd, kl.xdata_at, kl.xdata_end, w);
  w.bitshort(0);  // the end of the extended data
  const int size_at = w.size();
  w.raw_long(0);
  w.bitlong(kept ? kl.reactors : 0);
  w.text(stored_text(name), 256);
  // The 64-flag, the external reference index and the dependent bit: kept
  // from the old version, else clear.
  PackedBits old(kd, kept ? int64_t{kl.size} * 8 : 0);
  if (kept) {
    old.pos = kl.data_bit;
    old.text();
    const int64_t from = old.pos;
    old.bits(1);
    old.bs();
    old.bits(1);
    if (old.overrun) return {};
    copy_bits(kd, from, old.pos, w);
  } else {
    w.bit(0);
    w.bitshort(0);
    w.bit(0);
  }
  Handle64 ltype = {};
  switch (kind) {
    case CE_TABLE_APPID:
      w.raw_char(0);
      break;
    case CE_TABLE_LAYER: {
      const int32_t flags = entry.u.layer.flags;
      const int32_t colour = entry.u.layer.color;
      w.bit(flags & 1);
      w.bit(colour < 0 ? 1 : 0);
      w.bit(flags & 2 ? 1 : 0);
      w.bit(flags & 4 ? 1 : 0);
      w.bitshort(colour < 0 ? -colour : colour == 0 ? 7 : colour);
      const int index = entry.u.layer.linetype;
      ltype = index >= 0 && index < r_.ltypes.count && index < static_cast<int>(r_.ltypes.records.size())
                  ? r_.ltypes.records[static_cast<size_t>(index)].handle
                  : r_.handles.continuous_ltype;
      break;
    }
    case CE_TABLE_STYLE: {
      const CE_TeStyle& s = entry.u.style;
      w.bit(s.flags & 1);         // shape file
      w.bit(s.flags & 4 ? 1 : 0);  // vertical
      w.bitdouble(s.height);
      w.bitdouble(s.width_factor > 0 ? s.width_factor : 1.0);
      w.bitdouble(s.oblique_angle);
      w.raw_char(static_cast<uint8_t>(s.generation & 0xFF));
      w.bitdouble(s.height > 0 ? s.height : 1.0);  // last height
      w.text(text_of(s.font, sizeof s.font), 256);
      w.text(text_of(s.bigfont, sizeof s.bigfont), 256);
      break;
    }
    case CE_TABLE_UCS:
      w.point3(entry.u.ucs.origin);
      w.point3(entry.u.ucs.x_axis);
      w.point3(entry.u.ucs.y_axis);
      break;
    case CE_TABLE_VIEW:
      write_view(entry.u.view, w);
      break;
    case CE_TABLE_VPORT:
      write_vport(entry.u.vport, w);
      break;
    case CE_TABLE_BLOCK: {
      // The anonymous and attribute bits change; whether the block is an
      // external reference (which decides its handles) stays.
      old.bits(1);
      old.bits(1);
      const int64_t rest = old.pos;
      if (old.overrun) return {};
      w.bit(entry.u.block.flags & 1);
      w.bit(entry.u.block.flags & 2 ? 1 : 0);
      copy_bits(kd, rest, kl.handle_bit, w);
      break;
    }
  }
  w.patch_raw_long(size_at, w.size());
  if (kept) {
    // The handles as they were (a block keeps its entities); a layer's
    // linetype is the last of them.
    int64_t end = object_end_bit(kl);
    if (kind == CE_TABLE_LAYER) {
      PackedBits h(kd, int64_t{kl.size} * 8);
      h.pos = kl.handle_bit;
      for (int i = 0; i < 3 + kl.reactors; ++i) h.h();
      end = h.pos;
      if (h.overrun) return {};
    }
    copy_bits(kd, kl.handle_bit, end, w);
  } else {
    w.handle(control, 0x40);
    w.handle({}, 0x30);  // no extension dictionary
    w.handle({}, 0x50);  // no external reference block
  }
  if (kind == CE_TABLE_LAYER) w.handle(ltype, 0x50);
  return frame_object(w.pack());
}

// A new application id, layer, text style or UCS, listed by its control
// object.
int Dwg13Editor::new_named_entry(int kind, const CE_TableEntry& entry, Handle64* handle) {
  const Handle64 h = seed_;
  std::vector<uint8_t> object = encode_table_entry(kind, entry, h, nullptr);
  if (object.empty()) return 0;
  take_handle();
  if (!store(h, std::move(object), true)) return 0;
  new_handles_.push_back(key(h));
  if (!add_to_control(control_of(kind), h)) return 0;
  switch (kind) {
    case CE_TABLE_APPID: new_appids_.push_back(h); break;
    case CE_TABLE_LAYER: new_layers_.push_back(h); break;
    case CE_TABLE_STYLE: new_styles_.push_back(h); break;
    case CE_TABLE_UCS: new_ucs_.push_back(h); break;
    case CE_TABLE_VIEW: new_views_.push_back(h); break;
    case CE_TABLE_VPORT: new_vports_.push_back(h); break;
  }
  if (handle) *handle = h;
  return 1;
}

int Dwg13Editor::replace_table_entry(int kind, int index, const CE_TableEntry& entry) {
  if (kind == CE_TABLE_VP_ENT_HDR) return set_vp_header(index, entry);
  const Handle64 h = entry_handle(kind, index);
  if (null_handle(h)) return 0;
  if (kind == CE_TABLE_GROUP) return replace_group(h, index, entry);
  const std::vector<uint8_t> old = latest(h);
  if (old.empty()) return 0;
  std::vector<uint8_t> object = encode_table_entry(kind, entry, h, &old);
  if (object.empty()) return 0;
  return store(h, std::move(object), key(h) >= key(r_.header.handle_seed)) ? 1 : 0;
}

}  // namespace dwgacc::dwg13

namespace dwgacc::dwg13 {

namespace {

constexpr int kGroupType = 72;

// Where the parts of a dictionary stand: its count (a bit-short in R13
// dictionaries without reactors, else a bit-long, then in R13/R14 the byte
// behind it), the bits of each name and the item handles as resolved.
struct DictionaryLayout {
  bool short_count = false;
  int32_t count = 0;
  int64_t count_end = 0, names_end = 0, items_end = 0;
  std::vector<std::pair<int64_t, int64_t>> names;  // the bits of each name
  std::vector<std::string> texts;                   // each name as stored
  std::vector<Handle64> items;
};

bool parse_dictionary(const uint8_t* data, const ObjectLayout& l, int version, DictionaryLayout& out) {
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.data_bit;
  out.short_count = l.reactors == 0 && version < kAC1013;
  out.count = out.short_count ? c.bs() : c.bl();
  out.count_end = c.pos;
  if (version >= kAC1013) c.rc();
  if (out.count < 0 || out.count > l.size) return false;
  for (int32_t i = 0; i < out.count && !c.overrun; ++i) {
    const int64_t at = c.pos;
    out.texts.push_back(c.text());
    out.names.push_back({at, c.pos});
  }
  out.names_end = c.pos;
  c.pos = l.handle_bit;
  c.h();  // parent
  for (int i = 0; i < l.reactors && !c.overrun; ++i) c.h();
  c.h();  // extension dictionary
  for (int32_t i = 0; i < out.count && !c.overrun; ++i) {
    uint8_t code = 0;
    const Handle64 v = c.h(&code);
    out.items.push_back(resolve_reference(code, v, l.handle));
  }
  out.items_end = c.pos;
  return !c.overrun && out.names_end <= l.handle_bit;
}

// A group's own data: description, unnamed and selectable values and the
// member count.
void write_group_data(const CE_TeGroup& g, const std::string& description, int unnamed, int selectable,
                      SpreadWriter& w) {
  w.text(description, 256);
  w.bitshort(unnamed);
  w.bitshort(selectable);
  w.bitlong(g.count);
}

}  // namespace

// Appends an item (name and handle) to a dictionary: its count, its names
// and its item handles grow by one.
bool Dwg13Editor::add_to_dictionary(Handle64 dictionary, const std::string& name, Handle64 item) {
  const std::vector<uint8_t> old = latest(dictionary);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || l.entity) return false;
  const uint8_t* data = old.data() + l.ms_bytes;
  DictionaryLayout d;
  if (!parse_dictionary(data, l, r_.version_code, d) || (d.short_count && d.count >= 0x7FFF) ||
      d.count == 0x7FFFFFFF)
    return false;
  SpreadWriter w;
  copy_bits(data, 0, l.data_bit, w);
  if (d.short_count)
    w.bitshort(d.count + 1);
  else
    w.bitlong(d.count + 1);
  copy_bits(data, d.count_end, d.names_end, w);
  w.text(stored_text(name), 256);
  copy_bits(data, d.names_end, l.handle_bit, w);
  w.patch_raw_long(l.size_bit, w.size());
  copy_bits(data, l.handle_bit, d.items_end, w);
  w.handle(item, 0x20);
  copy_bits(data, d.items_end, object_end_bit(l), w);
  return store(dictionary, frame_object(w.pack()), key(dictionary) >= key(r_.header.handle_seed));
}

// Gives the item of a dictionary the name name: a new version of the
// dictionary, unless the item has that name already.
bool Dwg13Editor::rename_in_dictionary(Handle64 dictionary, Handle64 item, const std::string& name) {
  const std::vector<uint8_t> old = latest(dictionary);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || l.entity) return false;
  const uint8_t* data = old.data() + l.ms_bytes;
  DictionaryLayout d;
  if (!parse_dictionary(data, l, r_.version_code, d)) return false;
  const auto at = std::find_if(d.items.begin(), d.items.end(), [&](Handle64 h) { return same_handle(h, item); });
  if (at == d.items.end()) return false;
  const size_t i = static_cast<size_t>(at - d.items.begin());
  const std::string stored = stored_text(name);
  if (d.texts[i] == stored) return true;
  SpreadWriter w;
  copy_bits(data, 0, d.names[i].first, w);
  w.text(stored, 256);
  copy_bits(data, d.names[i].second, l.handle_bit, w);
  w.patch_raw_long(l.size_bit, w.size());
  copy_bits(data, l.handle_bit, object_end_bit(l), w);
  return store(dictionary, frame_object(w.pack()), key(dictionary) >= key(r_.header.handle_seed));
}

// The members' references of a group, which must be objects of the drawing.
bool Dwg13Editor::write_group_members(const CE_TeGroup& g, SpreadWriter& w) const {
  for (int32_t i = 0; i < g.count; ++i) {
    const Handle64 member = {g.handles[2 * i], g.handles[2 * i + 1]};
    if (latest(member).empty()) return false;
    w.handle(member, 0x50);
  }
  return true;
}

// A new GROUP listed by the group dictionary: its members must be objects
// of the drawing.
int Dwg13Editor::new_group(const CE_TableEntry& entry, Handle64* handle) {
  const CE_TeGroup& g = entry.u.group;
  const std::string name = text_of(g.name, sizeof g.name);
  const Handle64 dictionary = r_.handles.group_dictionary;
  if (name.empty() || null_handle(dictionary) || g.count < 0 || (g.count > 0 && !g.handles)) return 0;
  const Handle64 h = seed_;
  SpreadWriter w;
  const int size_at = w.begin_object(kGroupType, h, 1);  // the dictionary is its reactor
  write_group_data(g, stored_text(text_of(g.description, sizeof g.description)), g.flags & 64 ? 1 : 0, g.flags & 1, w);
  w.patch_raw_long(size_at, w.size());
  w.handle(dictionary, 0x40);  // parent
  w.handle(dictionary, 0x40);  // reactor
  w.handle({}, 0x30);          // no extension dictionary
  if (!write_group_members(g, w)) return 0;
  take_handle();
  if (!store(h, frame_object(w.pack()), true)) return 0;
  new_handles_.push_back(key(h));
  if (!add_to_dictionary(dictionary, name, h)) return 0;
  new_groups_.push_back(h);
  if (handle) *handle = h;
  return 1;
}

// A group replaced: its description, flags and members in a new version
// that keeps its extended data, reactors and extension dictionary, and its
// name in the group dictionary (and in the reader's record of a stored
// group). Flags as the group is listed (its unnamed and selectable values
// taken together) keep both values as they are stored.
int Dwg13Editor::replace_group(Handle64 h, int index, const CE_TableEntry& entry) {
  const CE_TeGroup& g = entry.u.group;
  const std::string name = text_of(g.name, sizeof g.name);
  const Handle64 dictionary = r_.handles.group_dictionary;
  if (name.empty() || null_handle(dictionary) || g.count < 0 || (g.count > 0 && !g.handles)) return 0;
  const std::vector<uint8_t> old = latest(h);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || l.entity || l.type != kGroupType)
    return 0;
  const uint8_t* data = old.data() + l.ms_bytes;
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.data_bit;
  c.text();  // description
  int unnamed = c.bs(), selectable = c.bs();
  c.bl();  // member count
  const int64_t data_end = c.pos;
  c.pos = l.handle_bit;
  c.h();  // parent
  for (int i = 0; i < l.reactors && !c.overrun; ++i) c.h();
  c.h();  // extension dictionary
  const int64_t members_at = c.pos;
  if (c.overrun || data_end > l.handle_bit) return 0;
  const int listed = ((unnamed & 0xFF) ? 1 : 0) | ((selectable & 0xFF) ? 1 : 0);
  if (g.flags != listed) {
    unnamed = g.flags & 64 ? 1 : 0;
    selectable = g.flags & 1;
  }
  SpreadWriter w;
  copy_bits(data, 0, l.data_bit, w);
  write_group_data(g, stored_text(text_of(g.description, sizeof g.description)), unnamed, selectable, w);
  copy_bits(data, data_end, l.handle_bit, w);
  w.patch_raw_long(l.size_bit, w.size());
  copy_bits(data, l.handle_bit, members_at, w);
  if (!write_group_members(g, w)) return 0;
  if (!store(h, frame_object(w.pack()), key(h) >= key(r_.header.handle_seed))) return 0;
  if (!rename_in_dictionary(dictionary, h, name)) return 0;
  const int stored = std::min<int>(r_.groups.count, static_cast<int>(r_.groups.records.size()));
  if (index < stored) ce_copy_text(r_.groups.records[static_cast<size_t>(index)].name, name.c_str());
  return 1;
}

}  // namespace dwgacc::dwg13
