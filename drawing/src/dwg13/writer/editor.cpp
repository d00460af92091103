// The edit of an R13/R14 drawing: object layouts, links, encoders of new
// entities and the side files.
#include "dwg13/writer/editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "base/side_files.h"
#include "dwg13/writer/bit_writer.h"

namespace dwgacc::dwg13 {
namespace {

constexpr char kSideTag[8] = {'N', 'Y', 'X', 'W', ' ', '2', '.', '1'};
constexpr int kBlockHeaderType = 49;

uint64_t key(Handle64 h) { return (uint64_t{h.high} << 32) | h.low; }
Handle64 from_key(uint64_t v) { return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)}; }

// Reads packed bits, most significant first; reads past the end give zeros
// and set the overrun flag.
class PackedBits {
 public:
  PackedBits(const uint8_t* data, int64_t bits) : data_(data), bits_(bits) {}
  int64_t pos = 0;
  bool overrun = false;

  uint32_t bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      int b = 0;
      if (pos < bits_) b = (data_[pos >> 3] >> (7 - (pos & 7))) & 1;
      else overrun = true;
      ++pos;
      v = (v << 1) | static_cast<uint32_t>(b);
    }
    return v;
  }
  uint8_t rc() { return static_cast<uint8_t>(bits(8)); }
  uint32_t rl() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{rc()} << (8 * i);
    return v;
  }
  int bs() {
    switch (bits(2)) {
      case 0: { const int lo = rc(); return static_cast<int16_t>(lo | (rc() << 8)); }
      case 1: return rc();
      case 2: return 0;
      default: return 256;
    }
  }
  int32_t bl() {
    switch (bits(2)) {
      case 0: return static_cast<int32_t>(rl());
      case 1: return rc();
      default: return 0;
    }
  }
  Handle64 h(uint8_t* code = nullptr) {
    const uint8_t first = rc();
    if (code) *code = first >> 4;
    const int n = first & 0x0F;
    uint64_t v = 0;
    if (n > 8) {
      overrun = true;
      return {};
    }
    for (int i = 0; i < n; ++i) v = (v << 8) | rc();
    return from_key(v);
  }

 private:
  const uint8_t* data_;
  int64_t bits_;
};

Handle64 resolve(uint8_t code, Handle64 value, Handle64 own) {
  const uint64_t o = key(own), v = key(value);
  switch (code) {
    case 6: return from_key(o + 1);
    case 8: return from_key(o - 1);
    case 10: return from_key(o + v);
    case 12: return from_key(o - v);
    default: return value;
  }
}

bool is_entity_type(int type, const ClassNumbers& c) {
  if (type > 0 && type < 48 && type != 42) return true;
  return type >= 500 && (type == c.lwpolyline || type == c.hatch || type == c.image ||
                         type == c.ole2frame);
}

// Copies bits [from, to) of packed bytes into a spread writer.
void copy_bits(const uint8_t* data, int64_t from, int64_t to, SpreadWriter& w) {
  for (int64_t i = from; i < to; ++i) w.bit((data[i >> 3] >> (7 - (i & 7))) & 1);
}

}  // namespace

bool parse_object13(const uint8_t* bytes, size_t count, const ClassNumbers& classes,
                    ObjectLayout& out) {
  out = {};
  if (!bytes || count < 4) return false;
  uint32_t size = bytes[0] | (bytes[1] << 8);
  out.ms_bytes = 2;
  if (size & 0x8000) {
    size = (size & 0x7FFF) | (static_cast<uint32_t>(bytes[2] | (bytes[3] << 8)) << 15);
    out.ms_bytes = 4;
  }
  if (size == 0 || size > 0x7FFFFFF || out.ms_bytes + size + 2 > count) return false;
  out.size = static_cast<int32_t>(size);
  const uint8_t* data = bytes + out.ms_bytes;
  PackedBits c(data, int64_t{size} * 8);
  out.type = c.bs();
  out.handle = c.h();
  // Extended data: groups of a size, an application handle and the bytes.
  for (int size_field = c.bs(); size_field != 0 && !c.overrun; size_field = c.bs()) {
    if (size_field < 0) return false;
    out.extended_data = true;
    c.h();
    c.pos += int64_t{size_field} * 8;
  }
  out.entity = is_entity_type(out.type, classes);
  if (out.entity) {
    if (c.bits(1)) {
      const int64_t graphics = c.rl();
      c.pos += graphics * 8;
    }
    out.size_bit = static_cast<int32_t>(c.pos);
    out.handle_bit = static_cast<int32_t>(c.rl());
    out.mode = static_cast<int>(c.bits(2));
    out.reactors = c.bl();
    out.ltype_by_layer = c.bits(1) != 0;
    out.no_links_bit = static_cast<int32_t>(c.pos);
    out.no_links = c.bits(1) != 0;
  } else {
    out.size_bit = static_cast<int32_t>(c.pos);
    out.handle_bit = static_cast<int32_t>(c.rl());
    out.reactors = c.bs();
  }
  out.data_bit = static_cast<int32_t>(c.pos);
  if (c.overrun || out.handle_bit <= 0 || out.handle_bit > out.size * 8 || out.reactors < 0)
    return false;
  if (!out.entity) return true;
  c.pos = out.handle_bit;
  if (out.mode == 0) {
    uint8_t code = 0;
    const Handle64 v = c.h(&code);
    out.owner = resolve(code, v, out.handle);
  }
  for (int i = 0; i < out.reactors && !c.overrun; ++i) c.h();
  out.xdictionary = c.h();
  c.h();  // layer
  if (!out.ltype_by_layer) c.h();
  out.links_at = out.links_end = static_cast<int32_t>(c.pos);
  if (out.no_links) {
    out.prev = from_key(key(out.handle) - 1);
    out.next = from_key(key(out.handle) + 1);
  } else {
    uint8_t code = 0;
    Handle64 v = c.h(&code);
    out.prev = resolve(code, v, out.handle);
    v = c.h(&code);
    out.next = resolve(code, v, out.handle);
    out.links_end = static_cast<int32_t>(c.pos);
  }
  return !c.overrun;
}

Dwg13Editor::~Dwg13Editor() { remove_side_files(); }

bool Dwg13Editor::begin(const std::string& drawing_path) {
  const char* extensions[2] = {".w_e", ".w_n"};
  if (!ce_create_side_files(drawing_path, extensions, 2, kSideTag, sizeof kSideTag, side_paths_,
                            side_fds_))
    return false;
  seed_ = r_.header.handle_seed;
  for (const BlockRecord& b : r_.blocks.records)
    if (!null_handle(b.handle)) block_ends_[key(b.handle)] = {b.first_entity, b.last_entity};
  return true;
}

void Dwg13Editor::remove_side_files() { ce_remove_side_files(side_paths_, side_fds_, 2); }

std::vector<uint8_t> Dwg13Editor::latest(Handle64 h) const {
  const uint64_t k = key(h);
  if (deleted_.count(k)) return {};
  const auto v = versions_.find(k);
  if (v != versions_.end()) return v->second;
  const int32_t offset = r_.object_map.lookup(h);
  if (offset <= 0 || static_cast<size_t>(offset) + 4 > r_.file.size()) return {};
  // Stored objects are copied as they stand: only their size is read.
  const uint8_t* p = r_.file.data() + offset;
  size_t size = p[0] | (p[1] << 8), ms = 2;
  if (size & 0x8000) size = (size & 0x7FFF) | (static_cast<size_t>(p[2] | (p[3] << 8)) << 15), ms = 4;
  if (static_cast<size_t>(offset) + ms + size + 2 > r_.file.size()) return {};
  return std::vector<uint8_t>(p, p + ms + size + 2);
}

bool Dwg13Editor::store(Handle64 h, std::vector<uint8_t> object, bool is_new) {
  const int fd = side_fds_[is_new ? 1 : 0];
  if (fd < 0 || !ce_write_all(fd, object.data(), object.size())) return false;
  versions_[key(h)] = std::move(object);
  changed_ = true;
  return true;
}

// Rewrites the links of an entity (those given; the others kept). The
// object keeps its data; its handle references get both links written out.
bool Dwg13Editor::relink(Handle64 h, const Handle64* prev, const Handle64* next) {
  const std::vector<uint8_t> old = latest(h);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || !l.entity)
    return false;
  const uint8_t* data = old.data() + l.ms_bytes;
  SpreadWriter w;
  copy_bits(data, 0, l.links_at, w);
  w.patch(l.no_links_bit, 0, 1);
  w.handle(prev ? *prev : l.prev, 0x40);
  w.handle(next ? *next : l.next, 0x40);
  copy_bits(data, l.links_end, int64_t{l.size} * 8, w);
  const bool is_new = key(h) >= key(r_.header.handle_seed);
  return store(h, frame_object(w.pack()), is_new);
}

// Rewrites the first and last entity of a block header.
bool Dwg13Editor::set_block_ends(Handle64 block_header, Handle64 first, Handle64 last) {
  const std::vector<uint8_t> old = latest(block_header);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) ||
      l.type != kBlockHeaderType)
    return false;
  const uint8_t* data = old.data() + l.ms_bytes;
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.handle_bit;
  c.h();  // the block control
  for (int i = 0; i < l.reactors; ++i) c.h();
  c.h();  // extension dictionary
  c.h();  // null
  c.h();  // BLOCK entity
  const int64_t at = c.pos;
  c.h();
  c.h();
  const int64_t end = c.pos;
  if (c.overrun) return false;
  SpreadWriter w;
  copy_bits(data, 0, at, w);
  w.handle(first, 0x40);
  w.handle(last, 0x40);
  copy_bits(data, end, int64_t{l.size} * 8, w);
  if (!store(block_header, frame_object(w.pack()), key(block_header) >= key(r_.header.handle_seed)))
    return false;
  block_ends_[key(block_header)] = {first, last};
  return true;
}

Handle64 Dwg13Editor::take_handle() {
  const Handle64 h = seed_;
  seed_ = from_key(key(seed_) + 1);
  return h;
}

Handle64 Dwg13Editor::block_header_of(int block, bool paper_space) const {
  if (block < 0) return paper_space ? r_.handles.paper_space_block : r_.handles.model_space_block;
  const int stored = std::min<int>(r_.block_entry_count, static_cast<int>(r_.blocks.records.size()));
  if (block < stored) return r_.blocks.records[static_cast<size_t>(block)].handle;
  const size_t added = static_cast<size_t>(block - stored);
  return added < new_blocks_.size() ? new_blocks_[added].header : Handle64{};
}

std::vector<uint8_t> Dwg13Editor::encode_entity(const CE_Entity& e, Handle64 own,
                                                Handle64 owner, Handle64 prev, Handle64 next,
                                                const SpreadWriter* more_handles) {
  int type = 0;
  switch (e.type) {
    case CE_ENT_LINE: type = 19; break;
    case CE_ENT_CIRCLE: type = 18; break;
    case CE_ENT_POINT: type = 27; break;
    case CE_ENT_BLOCK: type = 4; break;
    case CE_ENT_ENDBLK: type = 5; break;
    case CE_ENT_SEQEND: type = 6; break;
    case CE_ENT_ATTDEF: type = 3; break;
    case CE_ENT_ATTRIB: type = 2; break;
    case CE_ENT_INSERT: type = 7; break;
    default: return {};
  }
  const bool zero_extrusion = e.extrusion.x == 0 && e.extrusion.y == 0 && e.extrusion.z == 0;
  const CE_Point extrusion = zero_extrusion ? CE_Point{0, 0, 1} : e.extrusion;
  Handle64 style = {};
  if (type == 2 || type == 3) {
    const int index = e.u.attdef.style;
    const int styles = std::min<int>(r_.styles.count, static_cast<int>(r_.styles.records.size()));
    if (styles <= 0) return {};
    style = r_.styles.records[static_cast<size_t>(index >= 0 && index < styles ? index : 0)].handle;
  }
  const Handle64 layer = layer_handle(e.layer);
  if (null_handle(layer)) return {};
  Handle64 ltype = {};
  const bool by_layer = e.linetype == -1;
  if (e.linetype == -2) {
    ltype = r_.handles.byblock_ltype;
  } else if (!by_layer) {
    if (e.linetype < 0 || e.linetype >= r_.ltypes.count ||
        e.linetype >= static_cast<int>(r_.ltypes.records.size()))
      return {};
    ltype = r_.ltypes.records[static_cast<size_t>(e.linetype)].handle;
  }
  SpreadWriter w;
  w.bitshort(type);
  w.handle(own, 0);
  w.bitshort(0);  // no extended data
  w.bit(0);       // no graphics
  const int size_at = w.size();
  w.raw_long(0);
  w.bits(!null_handle(owner) ? 0 : e.paper_space ? 1 : 2, 2);
  w.bitlong(0);  // reactors
  w.bit(by_layer ? 1 : 0);
  w.bit(0);  // links written out
  w.bitshort(e.color == -1 ? 256 : e.color == -2 ? 0 : e.color);
  w.bitdouble(e.linetype_scale == 0.0 ? 1.0 : e.linetype_scale);
  w.bitshort((e.flags & CE_FLAG_DELETED) ? 1 : 0);
  switch (type) {
    case 19:
      w.point3(e.u.line.from);
      w.point3(e.u.line.to);
      w.bitdouble(e.thickness);
      w.point3(e.extrusion);
      break;
    case 27:
      w.point3(e.u.point.point);
      w.bitdouble(e.thickness);
      w.point3(e.extrusion);
      w.bitdouble(0.0);
      break;
    case 18:
      w.point3(e.u.circle.center);
      w.bitdouble(e.u.circle.radius_x);
      w.bitdouble(e.thickness);
      w.point3(e.extrusion);
      break;
    case 4:
      w.text(e.u.block.name, 255);
      break;
    case 2:
    case 3: {
      // ATTRIB and ATTDEF records share their layout up to the prompt.
      const CE_EntAttdef& a = e.u.attdef;
      w.bitdouble(a.insertion.z);
      w.point2_raw(a.insertion.x, a.insertion.y);
      w.point2_raw(a.alignment.x, a.alignment.y);
      w.point3(extrusion);
      w.bitdouble(e.thickness);
      w.bitdouble(a.oblique_angle);
      w.bitdouble(e.angle);
      w.bitdouble(a.height);
      w.bitdouble(a.width_factor == 0.0 ? 1.0 : a.width_factor);
      w.text(std::string(a.value.text, strnlen(a.value.text, sizeof a.value.text)), 255);
      w.bitshort(a.generation);
      w.bitshort(a.horizontal);
      w.bitshort(a.vertical);
      w.text(std::string(a.tag, strnlen(a.tag, sizeof a.tag)), 255);
      w.bitshort(a.field_length);
      w.raw_char(static_cast<uint8_t>(a.flags));
      if (type == 3) w.text(std::string(a.prompt, strnlen(a.prompt, sizeof a.prompt)), 255);
      break;
    }
    case 7: {
      const CE_EntInsert& i = e.u.insert;
      w.point3(i.insertion);
      w.point3({i.scale_x == 0 ? 1.0 : i.scale_x, i.scale_y == 0 ? 1.0 : i.scale_y,
                i.scale_z == 0 ? 1.0 : i.scale_z});
      w.bitdouble(e.angle);
      w.point3(extrusion);
      w.bit(i.attribs_follow ? 1 : 0);
      break;
    }
  }
  w.patch_raw_long(size_at, w.size());
  if (!null_handle(owner)) w.handle(owner, 0x40);
  w.handle({}, 0x30);  // no extension dictionary
  w.handle(layer, 0x50);
  if (!by_layer) w.handle(ltype, 0x50);
  w.handle(prev, 0x40);
  w.handle(next, 0x40);
  if (type == 2 || type == 3) w.handle(style, 0x50);
  if (more_handles) w.append(*more_handles);
  return frame_object(w.pack());
}

Handle64 Dwg13Editor::layer_handle(int index) const {
  const int stored = std::min<int>(r_.layers.count, static_cast<int>(r_.layers.records.size()));
  if (index >= 0 && index < stored) return r_.layers.records[static_cast<size_t>(index)].handle;
  const size_t added = static_cast<size_t>(index - stored);
  return index >= stored && added < new_layers_.size() ? new_layers_[added] : Handle64{};
}

// Appends an entry to a table's control object: the count and the list of
// entry handles grow by one.
bool Dwg13Editor::add_to_control(Handle64 control, Handle64 entry) {
  const std::vector<uint8_t> old = latest(control);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || l.entity)
    return false;
  const uint8_t* data = old.data() + l.ms_bytes;
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.data_bit;
  const int32_t count = c.bl();
  const int64_t count_end = c.pos;
  c.pos = l.handle_bit;
  c.h();  // owner
  for (int i = 0; i < l.reactors; ++i) c.h();
  c.h();  // extension dictionary
  for (int i = 0; i < count; ++i) c.h();
  const int64_t entries_end = c.pos;
  if (c.overrun || count < 0 || count == 0x7FFFFFFF) return false;
  SpreadWriter w;
  copy_bits(data, 0, l.data_bit, w);
  w.bitlong(count + 1);
  copy_bits(data, count_end, l.handle_bit, w);
  const int handle_bit = w.size();
  w.patch_raw_long(l.size_bit, handle_bit);
  copy_bits(data, l.handle_bit, entries_end, w);
  w.handle(entry, 0x20);
  copy_bits(data, entries_end, int64_t{l.size} * 8, w);
  return store(control, frame_object(w.pack()), false);
}

int Dwg13Editor::new_table_entry(int kind, const CE_TableEntry& entry, Handle64* handle) {
  if (kind == CE_TABLE_BLOCK) {
    const char* name = entry.u.block.name;
    const size_t length = strnlen(name, sizeof entry.u.block.name);
    const Handle64 control = r_.handles.block_control;
    const int stored_layers = std::min<int>(r_.layers.count, static_cast<int>(r_.layers.records.size()));
    if (null_handle(control) || length == 0 || length >= sizeof entry.u.block.name || stored_layers <= 0)
      return 0;
    const Handle64 h = seed_;
    const Handle64 block = from_key(key(h) + 1), endblk = from_key(key(h) + 2);
    SpreadWriter w;
    w.bitshort(kBlockHeaderType);
    w.handle(h, 0);
    w.bitshort(0);  // no extended data
    const int size_at = w.size();
    w.raw_long(0);
    w.bitshort(0);  // reactors
    w.text(std::string(name, length), 255);
    w.bit(0);       // not referenced
    w.bitshort(0);  // no external reference
    w.bit(0);       // not dependent on one
    w.bit(entry.u.block.flags & 1);         // anonymous
    w.bit(entry.u.block.flags & 2 ? 1 : 0);  // has attribute definitions
    w.bit(0);       // not an external reference
    w.bit(0);       // not overlaid
    w.point3({0, 0, 0});
    w.text("", 255);  // no external reference path
    w.patch_raw_long(size_at, w.size());
    w.handle(control, 0x40);
    w.handle({}, 0x30);  // no extension dictionary
    w.handle({}, 0x50);
    w.handle(block, 0x30);
    w.handle({}, 0x40);  // first entity
    w.handle({}, 0x40);  // last entity
    w.handle(endblk, 0x30);
    CE_Entity ends = {};
    ends.type = CE_ENT_BLOCK;
    ends.linetype = -1;
    std::memcpy(ends.u.block.name, name, length);
    std::vector<uint8_t> block_entity = encode_entity(ends, block, h, {}, {});
    ends.type = CE_ENT_ENDBLK;
    std::vector<uint8_t> endblk_entity = encode_entity(ends, endblk, h, {}, {});
    if (block_entity.empty() || endblk_entity.empty()) return 0;
    for (int i = 0; i < 3; ++i) take_handle();
    if (!store(h, frame_object(w.pack()), true) || !store(block, std::move(block_entity), true) ||
        !store(endblk, std::move(endblk_entity), true))
      return 0;
    for (Handle64 added : {h, block, endblk}) new_handles_.push_back(key(added));
    if (!add_to_control(control, h)) return 0;
    block_ends_[key(h)] = {Handle64{}, Handle64{}};
    new_blocks_.push_back({h, {}});
    if (handle) *handle = h;
    return 1;
  }
  if (kind != CE_TABLE_LAYER && kind != CE_TABLE_APPID) return 0;
  const Handle64 control = kind == CE_TABLE_LAYER ? r_.handles.layer_control : r_.handles.appid_control;
  const char* name = entry.u.named.name;
  const size_t length = strnlen(name, sizeof entry.u.named.name);
  if (null_handle(control) || length == 0 || length >= sizeof entry.u.named.name) return 0;
  const Handle64 h = seed_;
  SpreadWriter w;
  w.bitshort(kind == CE_TABLE_LAYER ? 51 : 67);
  w.handle(h, 0);
  w.bitshort(0);  // no extended data
  const int size_at = w.size();
  w.raw_long(0);
  w.bitshort(0);  // reactors
  w.text(std::string(name, length), 255);
  w.bit(0);        // not referenced
  w.bitshort(0);   // no external reference
  w.bit(0);        // not dependent on one
  Handle64 ltype = {};
  if (kind == CE_TABLE_LAYER) {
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
  } else {
    w.raw_char(0);
  }
  w.patch_raw_long(size_at, w.size());
  w.handle(control, 0x40);
  w.handle({}, 0x30);  // no extension dictionary
  w.handle({}, 0x50);  // no external reference block
  if (kind == CE_TABLE_LAYER) w.handle(ltype, 0x50);
  take_handle();
  if (!store(h, frame_object(w.pack()), true)) return 0;
  new_handles_.push_back(key(h));
  if (!add_to_control(control, h)) return 0;
  if (kind == CE_TABLE_LAYER) new_layers_.push_back(h);
  if (handle) *handle = h;
  return 1;
}

// Writes a new entity behind the last one of its block and links it in.
int Dwg13Editor::new_block_entity(const CE_Entity& e, Handle64 header, Handle64 h, Handle64 owner,
                                  const SpreadWriter* more_handles) {
  const auto ends = block_ends_.find(key(header));
  if (ends == block_ends_.end()) return 0;
  const Handle64 last = ends->second.second;
  std::vector<uint8_t> object = encode_entity(e, h, owner, last, {}, more_handles);
  if (object.empty() || !store(h, std::move(object), true)) return 0;
  new_handles_.push_back(key(h));
  if (!null_handle(last) && !relink(last, nullptr, &h)) return 0;
  const Handle64 first = null_handle(ends->second.first) ? h : ends->second.first;
  return set_block_ends(header, first, h) ? 1 : 0;
}

int Dwg13Editor::new_entity(const CE_Entity& e, int block, Handle64* handle) {
  const Handle64 header = block_header_of(block, e.paper_space != 0);
  if (null_handle(header) || !block_ends_.count(key(header))) return 0;
  const Handle64 owner = block >= 0 ? header : Handle64{};
  const Handle64 h = seed_;
  if (e.type != CE_ENT_INSERT) {
    if (e.type != CE_ENT_LINE && e.type != CE_ENT_CIRCLE && e.type != CE_ENT_POINT &&
        e.type != CE_ENT_ATTDEF)
      return 0;
    // Attribute definitions go into blocks added since the last save.
    const int stored = std::min<int>(r_.block_entry_count, static_cast<int>(r_.blocks.records.size()));
    if (e.type == CE_ENT_ATTDEF && (block < stored || static_cast<size_t>(block - stored) >= new_blocks_.size()))
      return 0;
    take_handle();
    if (!new_block_entity(e, header, h, owner, nullptr)) return 0;
    if (e.type == CE_ENT_ATTDEF) new_blocks_[static_cast<size_t>(block - stored)].attdefs.push_back(e);
    if (handle) *handle = h;
    return 1;
  }
  // An INSERT: its block must exist; with attributes following, one ATTRIB
  // per attribute definition of a block added since the last save and a SEQEND.
  const int stored = std::min<int>(r_.block_entry_count, static_cast<int>(r_.blocks.records.size()));
  const int target = e.u.insert.block;
  const Handle64 inserted = block_header_of(target, false);
  if (target < 0 || null_handle(inserted)) return 0;
  const std::vector<CE_Entity> none;
  const std::vector<CE_Entity>& attdefs =
      target >= stored && static_cast<size_t>(target - stored) < new_blocks_.size()
          ? new_blocks_[static_cast<size_t>(target - stored)].attdefs
          : none;
  CE_Entity insert = e;
  const bool attributes = e.u.insert.attribs_follow && !attdefs.empty();
  insert.u.insert.attribs_follow = attributes ? 1 : 0;
  const uint64_t n = attributes ? attdefs.size() : 0;
  SpreadWriter more;
  more.handle(inserted, 0x50);
  if (attributes) {
    more.handle(from_key(key(h) + 1), 0x40);
    more.handle(from_key(key(h) + n), 0x40);
    more.handle(from_key(key(h) + n + 1), 0x30);
  }
  for (uint64_t i = 0; i < (attributes ? n + 2 : 1); ++i) take_handle();
  if (!new_block_entity(insert, header, h, owner, &more)) return 0;
  for (uint64_t i = 0; i < n; ++i) {
    CE_Entity a = attdefs[i];
    a.type = CE_ENT_ATTRIB;
    a.layer = e.layer;
    a.paper_space = e.paper_space;
    a.u.attdef.insertion.x += e.u.insert.insertion.x;
    a.u.attdef.insertion.y += e.u.insert.insertion.y;
    a.u.attdef.insertion.z += e.u.insert.insertion.z;
    a.u.attdef.alignment.x += e.u.insert.insertion.x;
    a.u.attdef.alignment.y += e.u.insert.insertion.y;
    a.u.attdef.alignment.z += e.u.insert.insertion.z;
    const Handle64 own = from_key(key(h) + 1 + i);
    const Handle64 prev = i == 0 ? Handle64{} : from_key(key(own) - 1);
    const Handle64 next = i + 1 == n ? Handle64{} : from_key(key(own) + 1);
    std::vector<uint8_t> object = encode_entity(a, own, h, prev, next);
    if (object.empty() || !store(own, std::move(object), true)) return 0;
    new_handles_.push_back(key(own));
  }
  if (attributes) {
    CE_Entity seqend = {};
    seqend.type = CE_ENT_SEQEND;
    seqend.layer = e.layer;
    seqend.linetype = -1;
    const Handle64 own = from_key(key(h) + n + 1);
    std::vector<uint8_t> object = encode_entity(seqend, own, h, {}, {});
    if (object.empty() || !store(own, std::move(object), true)) return 0;
    new_handles_.push_back(key(own));
  }
  if (handle) *handle = h;
  return 1;
}

int Dwg13Editor::set_entity(const CE_Entity& e) {
  const Handle64 h = {e.handle[0], e.handle[1]};
  const std::vector<uint8_t> old = latest(h);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || !l.entity)
    return 0;
  // The encoders write no extended data, reactors or extension dictionary:
  // an entity that has them is not replaced, so that none is lost.
  if (l.extended_data || l.reactors > 0 || !null_handle(l.xdictionary)) return 0;
  CE_Entity placed = e;
  placed.paper_space = l.mode == 1;
  std::vector<uint8_t> object = encode_entity(placed, h, l.mode == 0 ? l.owner : Handle64{}, l.prev, l.next);
  if (object.empty()) return 0;
  return store(h, std::move(object), key(h) >= key(r_.header.handle_seed)) ? 1 : 0;
}

int Dwg13Editor::delete_entity(Handle64 h) {
  const std::vector<uint8_t> old = latest(h);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || !l.entity)
    return 0;
  // Attributes, vertices, BLOCK and ENDBLK go with their owners.
  if (l.type == 2 || l.type == 4 || l.type == 5 || l.type == 6 || (l.type >= 10 && l.type <= 14))
    return 0;
  const Handle64 header = l.mode == 0 ? l.owner : block_header_of(-1, l.mode == 1);
  const auto ends = block_ends_.find(key(header));
  if (ends == block_ends_.end()) return 0;
  Handle64 first = ends->second.first, last = ends->second.second;
  const bool is_first = same_handle(first, h), is_last = same_handle(last, h);
  const Handle64 prev = is_first ? Handle64{} : l.prev;
  const Handle64 next = is_last ? Handle64{} : l.next;
  if (!null_handle(prev) && !relink(prev, nullptr, &next)) return 0;
  if (!null_handle(next) && !relink(next, &prev, nullptr)) return 0;
  deleted_.insert(key(h));
  versions_.erase(key(h));
  changed_ = true;
  if (is_first || is_last) {
    if (is_first) first = next;
    if (is_last) last = prev;
    if (!set_block_ends(header, first, last)) return 0;
  }
  return 1;
}

}  // namespace dwgacc::dwg13
