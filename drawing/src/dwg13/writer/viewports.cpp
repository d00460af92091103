// Viewports of edited R13/R14 drawings: the view settings kept as "MVIEW"
// extended data, new and changed VIEWPORT entities, their viewport entity
// headers and the chain those headers form.
#include <cstring>
#include <string>

#include "baseio.h"
#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int kVpEntHdrType = 71;
constexpr size_t kMostSettingBytes = 1024;

uint64_t key(Handle64 h) { return (uint64_t{h.high} << 32) | h.low; }
Handle64 from_key(uint64_t v) { return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)}; }

// The items of extended data, each a code byte and its value.
struct Items {
  std::vector<uint8_t> bytes;
  void string(const char* text) {
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    bytes.insert(bytes.end(), {0x00, static_cast<uint8_t>(n), 0x00, 0x1E});
    bytes.insert(bytes.end(), text, text + n);
  }
  void open() { bytes.insert(bytes.end(), {0x02, 0x00}); }
  void close() { bytes.insert(bytes.end(), {0x02, 0x01}); }
  void layer(Handle64 h) {
    bytes.push_back(0x03);
    const uint64_t v = key(h);
    for (int i = 7; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void double_bytes(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void point(const CE_Point& p) {
    bytes.push_back(0x0A);
    double_bytes(p.x), double_bytes(p.y), double_bytes(p.z);
  }
  void real(double d) {
    bytes.push_back(0x28);
    double_bytes(d);
  }
  void word(int v) {
    const auto u = static_cast<uint16_t>(v);
    bytes.insert(bytes.end(), {0x46, static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)});
  }
};

void write_group(SpreadWriter& w, Handle64 application, const std::vector<uint8_t>& data) {
  w.bitshort(static_cast<int>(data.size()));
  w.handle(application, 0x50);
  for (uint8_t b : data) w.raw_char(b);
}

}  // namespace

std::vector<uint8_t> viewport_xdata(const CE_Entity& e, const std::vector<Handle64>& layers) {
  const CE_EntViewport& v = e.u.viewport;
  if (v.layer_count < 0 || (v.layer_visible && static_cast<size_t>(v.layer_count) > layers.size()))
    return {};
  const CE_Point direction = e.extrusion.x == 0 && e.extrusion.y == 0 && e.extrusion.z == 0
                                 ? CE_Point{0, 0, 1}
                                 : e.extrusion;
  // The view centre is the middle of the window, in the frame of the view,
  // taken from the target.
  hmatrix m;
  create_vmatrix(&m, direction.x, direction.y, direction.z, e.angle);
  double tx = v.target.x, ty = v.target.y, tz = v.target.z;
  mult_hmatrix_p(&m, &tx, &ty, &tz);
  const double* window = v.extents;
  Items out;
  out.string("MVIEW");
  out.open();
  out.word(16);
  out.point(v.target);
  out.point(direction);
  out.real(e.angle);
  out.real(window[4] - window[1]);
  out.real((window[0] + window[3]) / 2 - tx);
  out.real((window[1] + window[4]) / 2 - ty);
  out.real(v.lens_length);
  out.real(v.front_clip);
  out.real(v.back_clip);
  for (int word : {int{v.view_mode}, int{v.circle_zoom}, int{v.fast_zoom}, int{v.ucs_icon},
                   int{v.snap_on}, int{v.grid_on}, int{v.snap_style}, int{v.snap_isopair}})
    out.word(word);
  out.real(v.snap_rotation);
  for (double d : {v.snap_base[0], v.snap_base[1], v.snap_spacing[0], v.snap_spacing[1],
                   v.grid_spacing[0], v.grid_spacing[1]})
    out.real(d);
  out.word(0);  // never hidden in plots
  out.open();
  for (int32_t i = 0; v.layer_visible && i < v.layer_count; ++i) {
    if (v.layer_visible[i] != 0) continue;
    if (out.bytes.size() + 9 + 4 > kMostSettingBytes) return {};
    out.layer(layers[static_cast<size_t>(i)]);
  }
  out.close();
  out.close();
  return out.bytes;
}

// The last viewport entity header of the chain: followed from the current
// header (else the first one listed) to the one without a next header.
Handle64 chain_tail(const Dwg13Reader& r) {
  auto find = [&](Handle64 h) -> const VpEntHdrListEntry* {
    if (null_handle(h)) return nullptr;
    for (const VpEntHdrListEntry& e : r.vp_ent_hdr_list)
      if (same_handle(e.own, h)) return &e;
    return nullptr;
  };
  const VpEntHdrListEntry* at = find(r.header.current_vp_ent_hdr_handle);
  if (!at && !r.vp_ent_hdr_list.empty()) at = &r.vp_ent_hdr_list.front();
  for (size_t steps = 0; at && steps < r.vp_ent_hdr_list.size(); ++steps) {
    const VpEntHdrListEntry* next = find(at->next);
    if (!next) return at->own;
    at = next;
  }
  return {};
}

Handle64 Dwg13Editor::acad_appid() const {
  const int stored = std::min<int>(r_.appids.count, static_cast<int>(r_.appids.records.size()));
  for (int i = 0; i < stored; ++i)
    if (std::strcmp(r_.appids.records[static_cast<size_t>(i)].name, "ACAD") == 0)
      return r_.appids.records[static_cast<size_t>(i)].handle;
  return {};
}

std::vector<Handle64> Dwg13Editor::layer_handles() const { return table_handles(r_.layers, new_layers_); }

int Dwg13Editor::layer_index(Handle64 layer) const {
  const std::vector<Handle64> handles = layer_handles();
  for (size_t i = 0; i < handles.size(); ++i)
    if (key(handles[i]) == key(layer)) return static_cast<int>(i);
  return -1;
}

std::vector<uint8_t> Dwg13Editor::encode_vp_header(Handle64 own, Handle64 viewport, Handle64 next,
                                                   bool on, const std::string& name) const {
  SpreadWriter w;
  const int size_at = w.begin_object(kVpEntHdrType, own, 0);
  w.text(name, 256);
  w.bit(0);       // the 64-flag
  w.bitshort(0);  // no external reference
  w.bit(0);       // not dependent on one
  w.bit(on ? 1 : 0);
  w.patch_raw_long(size_at, w.size());
  w.handle(r_.handles.vp_ent_hdr_control, 0x40);
  w.handle({}, 0x30);  // no extension dictionary
  w.handle({}, 0x50);  // no external reference block
  w.handle(viewport, 0x40);
  w.handle(next, 0x50);
  return frame_object(w.pack());
}

// Points a viewport entity header's viewport reference (which 0) or next
// reference (which 1) at a handle: the object is copied with that
// reference replaced.
bool Dwg13Editor::set_vp_header_reference(Handle64 header, int which, Handle64 value) {
  const std::vector<uint8_t> old = latest(header);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || l.type != kVpEntHdrType)
    return false;
  const uint8_t* data = old.data() + l.ms_bytes;
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.handle_bit;
  c.h();  // the control
  for (int i = 0; i < l.reactors && !c.overrun; ++i) c.h();
  c.h();  // extension dictionary
  c.h();  // external reference block
  if (which == 1) c.h();  // the viewport entity
  const int64_t at = c.pos;
  c.h();
  const int64_t end = c.pos;
  if (c.overrun || end > object_end_bit(l)) return false;
  SpreadWriter w;
  copy_bits(data, 0, at, w);
  w.handle(value, which == 1 ? 0x50 : 0x40);
  copy_bits(data, end, object_end_bit(l), w);
  return store(header, frame_object(w.pack()), key(header) >= key(r_.header.handle_seed));
}

bool Dwg13Editor::link_vp_header(Handle64 header, Handle64 next) { return set_vp_header_reference(header, 1, next); }

// A deleted viewport leaves no header pointing at it.
bool Dwg13Editor::release_vp_headers(Handle64 viewport) {
  for (Handle64 h : all_vp_headers()) {
    Handle64 shown = {}, next = {};
    if (vp_header_links(h, &shown, &next) && same_handle(shown, viewport) && !set_vp_header_reference(h, 0, {}))
      return false;
  }
  return true;
}

// The headers as the table lists them (read, then added).
std::vector<Handle64> Dwg13Editor::vp_headers() const {
  std::vector<Handle64> out;
  for (const VpEntHdrListEntry& e : r_.vp_ent_hdr_list) out.push_back(e.own);
  out.insert(out.end(), new_vp_headers_.begin(), new_vp_headers_.end());
  return out;
}

// Every header of the drawing's control object, then those added.
std::vector<Handle64> Dwg13Editor::all_vp_headers() const {
  std::vector<Handle64> out;
  for (Handle64 h : r_.vp_ent_hdr_handles)
    if (!null_handle(h)) out.push_back(h);
  out.insert(out.end(), new_vp_headers_.begin(), new_vp_headers_.end());
  return out;
}

bool Dwg13Editor::vp_header_links(Handle64 header, Handle64* viewport, Handle64* next) const {
  const std::vector<uint8_t> object = latest(header);
  ObjectLayout l;
  if (object.empty() || !parse_object13(object.data(), object.size(), r_.classes, l) || l.type != kVpEntHdrType)
    return false;
  PackedBits c(object.data() + l.ms_bytes, int64_t{l.size} * 8);
  c.pos = l.handle_bit;
  c.h();
  for (int i = 0; i < l.reactors && !c.overrun; ++i) c.h();
  c.h();
  c.h();
  *viewport = c.h();
  *next = c.h();
  return !c.overrun;
}

Handle64 Dwg13Editor::vp_chain_tail() const {
  const std::vector<Handle64> headers = all_vp_headers();
  auto listed = [&](Handle64 h) {
    for (Handle64 o : headers)
      if (same_handle(o, h)) return true;
    return false;
  };
  if (headers.empty()) return {};
  Handle64 at = listed(r_.header.current_vp_ent_hdr_handle) ? r_.header.current_vp_ent_hdr_handle : headers.front();
  for (size_t steps = 0; steps < headers.size(); ++steps) {
    Handle64 viewport = {}, next = {};
    if (!vp_header_links(at, &viewport, &next) || !listed(next)) return at;
    at = next;
  }
  return {};
}

std::vector<CE_TableEntry> Dwg13Editor::vp_header_entries() const {
  std::vector<CE_TableEntry> out;
  for (Handle64 h : vp_headers()) {
    CE_TableEntry e;
    std::memset(&e, 0, sizeof e);
    e.kind = CE_TABLE_VP_ENT_HDR;
    e.index = static_cast<int32_t>(out.size());
    const std::vector<uint8_t> object = latest(h);
    ObjectLayout l;
    if (!object.empty() && parse_object13(object.data(), object.size(), r_.classes, l) &&
        l.type == kVpEntHdrType) {
      const uint8_t* data = object.data() + l.ms_bytes;
      PackedBits c(data, int64_t{l.size} * 8);
      c.pos = l.data_bit;
      const std::string name = c.text();
      c.bits(1);
      c.bs();
      c.bits(1);
      e.u.vp_ent_hdr.on = static_cast<int16_t>(c.bits(1));
      Handle64 viewport = {}, next = {};
      if (!c.overrun && vp_header_links(h, &viewport, &next)) {
        std::memcpy(e.u.vp_ent_hdr.name, name.data(), std::min<size_t>(name.size(), 1));
        e.u.vp_ent_hdr.viewport[0] = viewport.low;
        e.u.vp_ent_hdr.viewport[1] = viewport.high;
        e.u.vp_ent_hdr.next[0] = next.low;
        e.u.vp_ent_hdr.next[1] = next.high;
      }
    }
    out.push_back(e);
  }
  return out;
}

namespace {

std::string header_name(const CE_TeVpEntHdr& v) { return std::string(v.name, strnlen(v.name, 1)); }

}  // namespace

// Replaces the viewport entity header at an index of the list (not the one
// read last).
int Dwg13Editor::set_vp_header(int index, const CE_TableEntry& entry) {
  const std::vector<Handle64> headers = vp_headers();
  if (index < 0 || static_cast<size_t>(index) >= headers.size() || null_handle(r_.handles.vp_ent_hdr_control))
    return 0;
  const Handle64 h = headers[static_cast<size_t>(index)];
  const CE_TeVpEntHdr& v = entry.u.vp_ent_hdr;
  const Handle64 viewport = {v.viewport[0], v.viewport[1]}, next = {v.next[0], v.next[1]};
  if (latest(h).empty() || (!null_handle(next) && latest(next).empty())) return 0;
  if (!store(h, encode_vp_header(h, viewport, next, v.on != 0, header_name(v)),
             key(h) >= key(r_.header.handle_seed)))
    return 0;
  // The header that ended the chain and now leads on: new viewports follow its next one.
  if (same_handle(h, last_vp_header_) && !null_handle(next)) last_vp_header_ = next;
  return 1;
}

int Dwg13Editor::new_vp_header(const CE_TableEntry& entry, Handle64* handle) {
  const Handle64 control = r_.handles.vp_ent_hdr_control;
  const CE_TeVpEntHdr& v = entry.u.vp_ent_hdr;
  const Handle64 viewport = {v.viewport[0], v.viewport[1]}, next = {v.next[0], v.next[1]};
  if (null_handle(control) || (!null_handle(next) && latest(next).empty())) return 0;
  const Handle64 h = take_handle();
  if (!store(h, encode_vp_header(h, viewport, next, v.on != 0, header_name(v)), true)) return 0;
  new_handles_.push_back(key(h));
  new_vp_headers_.push_back(h);
  if (!add_to_control(control, h)) return 0;
  if (handle) *handle = h;
  return 1;
}

// A new viewport in paper space with its "MVIEW" settings and its viewport
// entity header; a drawing without headers gets a first one (the paper
// space's) ahead of it. A viewport that is on joins the end of the chain.
// Everything that can refuse the viewport is checked before anything is
// written.
int Dwg13Editor::new_viewport(const CE_Entity& e, Handle64* handle) {
  const Handle64 acad = acad_appid();
  const Handle64 control = r_.handles.vp_ent_hdr_control;
  const Handle64 space = block_header_of(-1, true);
  if (null_handle(acad) || null_handle(control) || null_handle(space) || !block_ends_.count(key(space)))
    return 0;
  const std::vector<uint8_t> settings = viewport_xdata(e, layer_handles());
  if (settings.empty()) return 0;
  const bool had_headers = !r_.vp_ent_hdr_handles.empty() || !new_vp_headers_.empty();
  const bool on = e.u.viewport.status >= 1;
  const Handle64 h = seed_;
  const Handle64 first = from_key(key(h) + 1);
  const Handle64 own_header = had_headers ? first : from_key(key(h) + 2);
  SpreadWriter more, groups;
  more.handle(own_header, 0x50);
  write_group(groups, acad, settings);
  CE_Entity placed = e;
  placed.paper_space = 1;
  for (int i = 0; i < (had_headers ? 2 : 3); ++i) take_handle();
  if (!new_block_entity(placed, space, h, {}, &more, &groups)) return 0;
  if (!had_headers) {
    if (!store(first, encode_vp_header(first, {}, on ? own_header : Handle64{}, true, ""), true))
      return 0;
    new_handles_.push_back(key(first));
    new_vp_headers_.push_back(first);
    if (!add_to_control(control, first)) return 0;
    vp_chain_start_ = first;
    last_vp_header_ = first;
  }
  if (!store(own_header, encode_vp_header(own_header, h, {}, on, ""), true)) return 0;
  new_handles_.push_back(key(own_header));
  new_vp_headers_.push_back(own_header);
  if (!add_to_control(control, own_header)) return 0;
  if (on && !null_handle(last_vp_header_)) {
    if (had_headers && !link_vp_header(last_vp_header_, own_header)) return 0;
    last_vp_header_ = own_header;
  }
  if (handle) *handle = h;
  return 1;
}

// A changed viewport keeps its header, extended data of other applications
// and its reactors; its "ACAD" group is built anew from the record (added
// when it had none).
int Dwg13Editor::set_viewport(const CE_Entity& e, const std::vector<uint8_t>& old, const ObjectLayout& l) {
  const Handle64 acad = acad_appid();
  if (null_handle(acad)) return 0;
  const std::vector<uint8_t> settings = viewport_xdata(e, layer_handles());
  if (settings.empty()) return 0;
  const uint8_t* data = old.data() + l.ms_bytes;
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.links_end;
  uint8_t code = 0;
  const Handle64 value = c.h(&code);
  if (c.overrun) return 0;
  const Handle64 header = resolve_reference(code, value, l.handle);
  SpreadWriter more, groups;
  more.handle(header, 0x50);
  bool replaced = false;
  for (const ExtendedGroup& g : extended_groups(old.data(), l)) {
    if (!replaced && same_handle(g.application, acad)) {
      write_group(groups, acad, settings);
      replaced = true;
    } else {
      copy_bits(data, g.at, g.end, groups);
    }
  }
  if (!replaced) write_group(groups, acad, settings);
  CE_Entity placed = e;
  placed.paper_space = l.mode == 1;
  std::vector<uint8_t> object = encode_entity(placed, l.handle, l.mode == 0 ? l.owner : Handle64{},
                                              l.prev, l.next, &more, &old, &groups);
  if (object.empty()) return 0;
  return store(l.handle, std::move(object), key(l.handle) >= key(r_.header.handle_seed)) ? 1 : 0;
}

}  // namespace dwgacc::dwg13
