// The edit of an R13/R14 drawing: object layouts, links, encoders of new
// entities and the side files.
#include "dwg13/writer/editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

#include "base/side_files.h"
#include "dwg13/common.h"
#include "dwg13/writer/bit_writer.h"

namespace dwgacc::dwg13 {

Handle64 resolve_reference(uint8_t code, Handle64 value, Handle64 own) {
  const uint64_t o = (uint64_t{own.high} << 32) | own.low, v = (uint64_t{value.high} << 32) | value.low;
  uint64_t r = v;
  switch (code) {
    case 6: r = o + 1; break;
    case 8: r = o - 1; break;
    case 10: r = o + v; break;
    case 12: r = o - v; break;
    default: return value;
  }
  return {static_cast<uint32_t>(r), static_cast<uint32_t>(r >> 32)};
}

namespace {

constexpr int kBlockHeaderType = 49;

uint64_t key(Handle64 h) { return (uint64_t{h.high} << 32) | h.low; }
Handle64 from_key(uint64_t v) { return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)}; }

Handle64 resolve(uint8_t code, Handle64 value, Handle64 own) { return resolve_reference(code, value, own); }

bool is_entity_type(int type, const ClassNumbers& c) {
  if (type > 0 && type < 48 && type != 42) return true;
  // Classes: those the classes section lists as entities (proxies among them).
  return type >= 500 && (type == c.lwpolyline || type == c.hatch || type == c.image ||
                         type == c.ole2frame ||
                         std::binary_search(c.entities.begin(), c.entities.end(), type));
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
  out.xdata_at = static_cast<int32_t>(c.pos);
  for (int size_field = c.bs(); size_field != 0 && !c.overrun; size_field = c.bs()) {
    if (size_field < 0) return false;
    out.extended_data = true;
    c.h();
    c.pos += int64_t{size_field} * 8;
    out.xdata_end = static_cast<int32_t>(c.pos);
  }
  if (!out.extended_data) out.xdata_end = out.xdata_at;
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
    c.bs();  // colour
    c.bd();  // linetype scale
    c.bs();  // invisibility
  } else {
    out.size_bit = static_cast<int32_t>(c.pos);
    out.handle_bit = static_cast<int32_t>(c.rl());
    out.reactors = c.bl();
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
  out.reactors_at = static_cast<int32_t>(c.pos);
  for (int i = 0; i < out.reactors && !c.overrun; ++i) c.h();
  out.xdictionary = c.h();
  out.xdictionary_end = static_cast<int32_t>(c.pos);
  {
    uint8_t code = 0;
    const Handle64 v = c.h(&code);
    out.layer = resolve(code, v, out.handle);
  }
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

std::function<bool(Handle64 object)> dwg13_store_hook;

Dwg13Editor::Dwg13Editor(Dwg13Reader& reader) : r_(reader), seed_(reader.header.handle_seed) {}

Dwg13Editor::~Dwg13Editor() { remove_side_files(); }

bool Dwg13Editor::begin(const std::string& drawing_path, const HeaderVars& header, EditOwner* owner) {
  header_ = snapshot_ = header;
  owner_ = owner;
  // A save noted before was finished: its side files are gone.
  if (owner_ && !owner_->note(kSavedNote, "")) return false;
  if (owner_) owner_->clear_change();
  if (!ce_create_side_files(drawing_path, kEditSideFiles, 2, kSideTag, sizeof kSideTag, side_paths_,
                            side_fds_))
    return false;
  side_ends_[0] = side_ends_[1] = sizeof kSideTag;
  seed_ = r_.header.handle_seed;
  for (const BlockRecord& b : r_.blocks.records)
    if (!null_handle(b.handle)) block_ends_[key(b.handle)] = {b.first_entity, b.last_entity};
  last_vp_header_ = vp_chain_tail();
  image_dictionary_ = r_.handles.image_dictionary;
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

bool Dwg13Editor::shown_at(int64_t position, Handle64* h, bool* made) const {
  const int64_t stored = static_cast<int64_t>(r_.file.size());
  if (position > stored) {
    const int64_t i = position - stored - 1;
    if (i >= static_cast<int64_t>(new_handles_.size())) return false;
    const uint64_t k = new_handles_[static_cast<size_t>(i)];
    *h = Handle64{static_cast<uint32_t>(k), static_cast<uint32_t>(k >> 32)};
    *made = true;
    return true;
  }
  // The stored objects changed or deleted lie below the seed at the open.
  const uint64_t first_made = key(r_.header.handle_seed);
  auto at = [&](uint64_t k) {
    const Handle64 o{static_cast<uint32_t>(k), static_cast<uint32_t>(k >> 32)};
    if (r_.object_map.lookup(o) != position) return false;
    *h = o;
    *made = false;
    return true;
  };
  for (auto v = versions_.begin(); v != versions_.end() && v->first < first_made; ++v)
    if (at(v->first)) return true;
  for (auto d = deleted_.begin(); d != deleted_.end() && *d < first_made; ++d)
    if (at(*d)) return true;
  return false;
}

const std::vector<uint8_t>* Dwg13Editor::version(Handle64 h) const {
  const uint64_t k = key(h);
  if (deleted_.count(k)) return nullptr;
  const auto v = versions_.find(k);
  return v == versions_.end() ? nullptr : &v->second;
}

int32_t Dwg13Editor::made_position(Handle64 h) const {
  const uint64_t k = key(h);
  if (k < key(r_.header.handle_seed)) return 0;
  if (made_indexed_ > new_handles_.size()) {
    made_index_.clear();
    made_indexed_ = 0;
  }
  for (; made_indexed_ < new_handles_.size(); ++made_indexed_)
    made_index_[new_handles_[made_indexed_]] = static_cast<int32_t>(made_indexed_);
  const auto found = made_index_.find(k);
  if (found == made_index_.end() || static_cast<size_t>(found->second) >= new_handles_.size() ||
      new_handles_[static_cast<size_t>(found->second)] != k)
    return 0;
  return static_cast<int32_t>(static_cast<int64_t>(r_.file.size()) + 1 + found->second);
}

bool Dwg13Editor::block_ends(Handle64 header, Handle64* first, Handle64* last) const {
  const auto ends = block_ends_.find(key(header));
  if (ends == block_ends_.end()) return false;
  for (const BlockRecord& b : r_.blocks.records)
    if (same_handle(b.handle, header) && same_handle(b.first_entity, ends->second.first) &&
        same_handle(b.last_entity, ends->second.second))
      return false;
  *first = ends->second.first;
  *last = ends->second.second;
  return true;
}

int Dwg13Editor::made_entry(int table, Handle64 h) const {
  auto find = [&](const std::vector<Handle64>& made, int stored) {
    for (size_t j = 0; j < made.size(); ++j)
      if (same_handle(made[j], h)) return stored + static_cast<int>(j);
    return -1;
  };
  switch (table) {
    case kLayerTable:
      return find(new_layers_, std::min<int>(r_.layers.count, static_cast<int>(r_.layers.records.size())));
    case kStyleTable:
      return find(new_styles_, std::min<int>(r_.styles.count, static_cast<int>(r_.styles.records.size())));
    case kBlockTable: {
      std::vector<Handle64> headers;
      for (const NewBlock& b : new_blocks_) headers.push_back(b.header);
      return find(headers, std::min<int>(r_.block_entry_count, static_cast<int>(r_.blocks.records.size())));
    }
    default:
      return -1;
  }
}

int Dwg13Editor::made_entries(int table) const {
  switch (table) {
    case kLayerTable: return static_cast<int>(new_layers_.size());
    case kStyleTable: return static_cast<int>(new_styles_.size());
    case kBlockTable: return static_cast<int>(new_blocks_.size());
    default: return 0;
  }
}

bool mark_object(std::vector<uint8_t>& object, bool deleted) {
  if (object.size() < 4) return false;
  const int ms = (object[1] & 0x80) ? 4 : 2;
  PackedBits c(object.data() + ms, int64_t{static_cast<int64_t>(object.size()) - ms} * 8);
  c.bs();
  const int64_t at = c.pos + int64_t{ms} * 8;
  if (c.overrun || at + 4 > static_cast<int64_t>(object.size()) * 8) return false;
  for (int64_t i = at; i < at + 4; ++i) {
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (i & 7));
    uint8_t& byte = object[static_cast<size_t>(i >> 3)];
    byte = deleted ? byte | bit : byte & ~bit;
  }
  // The check value follows the marked bits.
  const size_t crc_at = object.size() - 2;
  const uint16_t crc = dwg_crc16(object.data(), crc_at, 0xC0C1);
  object[crc_at] = static_cast<uint8_t>(crc & 0xFF);
  object[crc_at + 1] = static_cast<uint8_t>(crc >> 8);
  return true;
}

// Marks the copy of an object in a side file superseded (the journal keeps
// every copy; only the latest is live).
void Dwg13Editor::mark_side_copy(uint64_t k) {
  const auto at = side_copies_.find(k);
  const auto v = versions_.find(k);
  if (at == side_copies_.end() || v == versions_.end()) return;
  std::vector<uint8_t> marked = v->second;
  const int fd = side_fds_[at->second.first];
  remember(k);
  if (fd >= 0 && mark_object(marked, true))
    (void)!ce_write_all_at(fd, marked.data(), marked.size(), at->second.second);
  side_copies_.erase(at);
}

// What an operation changed, to put back when it fails: the first value of
// every version, side copy and block ends it touched, the deleted entities
// it added, the ends of the side files and the lists and values that only
// grow or are set.
struct Dwg13Editor::Undo {
  std::map<uint64_t, std::optional<std::vector<uint8_t>>> versions;
  std::map<uint64_t, std::optional<std::pair<int, int64_t>>> copies;
  std::map<uint64_t, std::optional<std::pair<Handle64, Handle64>>> ends;
  std::vector<uint64_t> deleted;
  int64_t side_ends[2] = {0, 0};
  bool changed = false;
  Handle64 seed = {}, last_vp_header = {}, vp_chain_start = {}, image_dictionary = {};
  ClassNumbers classes;
  size_t new_handles = 0, new_layers = 0, new_appids = 0, new_styles = 0, new_ucs = 0,
         new_blocks = 0, new_vp_headers = 0, new_views = 0, new_vports = 0, new_image_defs = 0,
         new_groups = 0;
  std::vector<size_t> attdefs;  // of each new block
};

void Dwg13Editor::begin_undo() {
  undo_ = std::make_unique<Undo>();
  Undo& u = *undo_;
  u.side_ends[0] = side_ends_[0];
  u.side_ends[1] = side_ends_[1];
  u.changed = changed_;
  u.seed = seed_;
  u.last_vp_header = last_vp_header_;
  u.vp_chain_start = vp_chain_start_;
  u.image_dictionary = image_dictionary_;
  u.classes = r_.classes;
  u.new_handles = new_handles_.size();
  u.new_layers = new_layers_.size();
  u.new_appids = new_appids_.size();
  u.new_styles = new_styles_.size();
  u.new_ucs = new_ucs_.size();
  u.new_blocks = new_blocks_.size();
  u.new_vp_headers = new_vp_headers_.size();
  u.new_views = new_views_.size();
  u.new_vports = new_vports_.size();
  u.new_image_defs = new_image_defs_.size();
  u.new_groups = new_groups_.size();
  for (const NewBlock& b : new_blocks_) u.attdefs.push_back(b.attdefs.size());
}

void Dwg13Editor::remember(uint64_t k) {
  if (!undo_) return;
  if (!undo_->versions.count(k)) {
    const auto v = versions_.find(k);
    undo_->versions[k] = v == versions_.end() ? std::nullopt : std::optional(v->second);
  }
  if (!undo_->copies.count(k)) {
    const auto c = side_copies_.find(k);
    undo_->copies[k] = c == side_copies_.end() ? std::nullopt : std::optional(c->second);
  }
}

void Dwg13Editor::remember_ends(uint64_t block_header) {
  if (!undo_ || undo_->ends.count(block_header)) return;
  const auto e = block_ends_.find(block_header);
  undo_->ends[block_header] = e == block_ends_.end() ? std::nullopt : std::optional(e->second);
}

void Dwg13Editor::end_undo(bool keep) {
  std::unique_ptr<Undo> taken = std::move(undo_);
  if (keep || !taken) return;
  Undo& u = *taken;
  for (const auto& [k, version] : u.versions) {
    if (version)
      versions_[k] = *version;
    else
      versions_.erase(k);
  }
  for (const auto& [k, copy] : u.copies) {
    if (!copy) {
      side_copies_.erase(k);
      continue;
    }
    side_copies_[k] = *copy;
    // The copy in the side file goes back to its bytes before the
    // operation (it may have been marked superseded).
    const auto v = u.versions.find(k);
    const int fd = side_fds_[copy->first];
    if (fd >= 0 && v != u.versions.end() && v->second)
      (void)!ce_write_all_at(fd, v->second->data(), v->second->size(), copy->second);
  }
  for (const auto& [k, ends] : u.ends) {
    if (ends)
      block_ends_[k] = *ends;
    else
      block_ends_.erase(k);
  }
  for (uint64_t k : u.deleted) deleted_.erase(k);
  for (int i = 0; i < 2; ++i) {
    side_ends_[i] = u.side_ends[i];
    if (side_fds_[i] >= 0) (void)!::ftruncate(side_fds_[i], static_cast<off_t>(side_ends_[i]));
  }
  changed_ = u.changed;
  seed_ = u.seed;
  last_vp_header_ = u.last_vp_header;
  vp_chain_start_ = u.vp_chain_start;
  image_dictionary_ = u.image_dictionary;
  r_.classes = u.classes;
  new_handles_.resize(u.new_handles);
  made_index_.clear();
  made_indexed_ = 0;
  new_layers_.resize(u.new_layers);
  new_appids_.resize(u.new_appids);
  new_styles_.resize(u.new_styles);
  new_ucs_.resize(u.new_ucs);
  new_blocks_.resize(u.new_blocks);
  new_vp_headers_.resize(u.new_vp_headers);
  new_views_.resize(u.new_views);
  new_vports_.resize(u.new_vports);
  new_image_defs_.resize(u.new_image_defs);
  new_groups_.resize(u.new_groups);
  for (size_t i = 0; i < new_blocks_.size() && i < u.attdefs.size(); ++i)
    new_blocks_[i].attdefs.resize(u.attdefs[i]);
}

bool Dwg13Editor::store(Handle64 h, std::vector<uint8_t> object, bool is_new) {
  const int which = is_new ? 1 : 0;
  const int fd = side_fds_[which];
  remember(key(h));
  if (dwg13_store_hook && !dwg13_store_hook(h)) return false;
  if (fd < 0 || !ce_write_all_at(fd, object.data(), object.size(), side_ends_[which])) return false;
  mark_side_copy(key(h));
  side_copies_[key(h)] = {which, side_ends_[which]};
  side_ends_[which] += static_cast<int64_t>(object.size());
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
  remember_ends(key(block_header));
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

int Dwg13Editor::create_table_entry(int kind, const CE_TableEntry& entry, Handle64* handle) {
  if (kind == CE_TABLE_BLOCK) {
    const char* name = entry.u.block.name;
    const size_t length = strnlen(name, sizeof entry.u.block.name);
    const Handle64 control = control_of(CE_TABLE_BLOCK);
    const int stored_layers = std::min<int>(r_.layers.count, static_cast<int>(r_.layers.records.size()));
    if (null_handle(control) || length == 0 || length >= sizeof entry.u.block.name || stored_layers <= 0)
      return 0;
    const Handle64 h = seed_;
    const Handle64 block = from_key(key(h) + 1), endblk = from_key(key(h) + 2);
    SpreadWriter w;
    const int size_at = w.begin_object(kBlockHeaderType, h, 0);
    w.text(stored_text(std::string(name, length)), 255);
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
    remember_ends(key(h));
    block_ends_[key(h)] = {Handle64{}, Handle64{}};
    new_blocks_.push_back({h, {}});
    if (handle) *handle = h;
    return 1;
  }
  if (kind == CE_TABLE_GROUP) return new_group(entry, handle);
  if (kind == CE_TABLE_IMAGEDEF) return new_image_def(entry, handle);
  if (kind == CE_TABLE_VP_ENT_HDR) return new_vp_header(entry, handle);
  return new_named_entry(kind, entry, handle);
}

// Writes a new entity behind the last one of its block and links it in.
int Dwg13Editor::new_block_entity(const CE_Entity& e, Handle64 header, Handle64 h, Handle64 owner,
                                  const SpreadWriter* more_handles, const SpreadWriter* groups) {
  const auto ends = block_ends_.find(key(header));
  if (ends == block_ends_.end()) return 0;
  const Handle64 last = ends->second.second;
  std::vector<uint8_t> object = encode_entity(e, h, owner, last, {}, more_handles, nullptr, groups);
  if (object.empty() || !store(h, std::move(object), true)) return 0;
  new_handles_.push_back(key(h));
  if (!null_handle(last) && !relink(last, nullptr, &h)) return 0;
  const Handle64 first = null_handle(ends->second.first) ? h : ends->second.first;
  return set_block_ends(header, first, h) ? 1 : 0;
}

std::vector<uint8_t> read_data_file(const char* path) {
  constexpr std::streamoff kMostBytes = 64 << 20;
  std::vector<uint8_t> out;
  if (!path || !*path) return out;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return out;
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kMostBytes) return out;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(out.data()), size)) out.clear();
  return out;
}

int Dwg13Editor::create_entity(const CE_Entity& e, int block, Handle64* handle, const char* acis_path) {
  // Regions, solids and bodies come with their ACIS data, the others without.
  const bool solid = e.type == CE_ENT_REGION || e.type == CE_ENT_3DSOLID || e.type == CE_ENT_BODY;
  if (solid != (acis_path != nullptr)) return 0;
  if (solid) {
    acis_text_ = read_data_file(acis_path);
    if (acis_text_.empty()) return 0;
    struct Clear {
      std::vector<uint8_t>& v;
      ~Clear() { v.clear(); }
    } clear{acis_text_};
    return add_entity(e, block, handle);
  }
  return add_entity(e, block, handle);
}

int Dwg13Editor::add_entity(const CE_Entity& e, int block, Handle64* handle) {
  // Viewports go into paper space only.
  if (e.type == CE_ENT_VIEWPORT) return block == -2 ? new_viewport(e, handle) : 0;
  if (e.type == CE_ENT_IMAGE) return new_image(e, block, handle);
  if (e.type == CE_ENT_OLEFRAME) return new_ole_frame(e, block, handle);
  const Handle64 header = block_header_of(block, e.paper_space != 0);
  if (null_handle(header) || !block_ends_.count(key(header))) return 0;
  const Handle64 owner = block >= 0 ? header : Handle64{};
  const Handle64 h = seed_;
  if (e.type != CE_ENT_INSERT) {
    // Frames of blocks and complex entities come with their owners.
    const int type = entity_object_type(e);
    if (type == 0 || type == 2 || type == 4 || type == 5 || type == 6) return 0;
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

int Dwg13Editor::replace_entity(const CE_Entity& e) {
  const Handle64 h = {e.handle[0], e.handle[1]};
  const std::vector<uint8_t> old = latest(h);
  ObjectLayout l;
  if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || !l.entity)
    return 0;
  // Frames of blocks and complex entities are not replaced; inserts and
  // attributes stay what they are.
  const int type = entity_object_type(e);
  if ((type == 34) != (l.type == 34)) return 0;
  if (type == 34) return set_viewport(e, old, l);
  const bool was_insert = l.type == 7 || l.type == 8, is_insert = type == 7 || type == 8;
  if (type == 0 || type == 4 || type == 5 || type == 6 || (type == 2) != (l.type == 2) ||
      was_insert != is_insert || l.type == 4 || l.type == 5 || l.type == 6 || (type >= 37 && type <= 39) ||
      (l.type >= 10 && l.type <= 16) || l.type == 29 || l.type == 30)
    return 0;
  // An INSERT keeps its attributes (and then its block); one without them
  // cannot take a block with attribute definitions.
  SpreadWriter more;
  CE_Entity placed = e;
  if (is_insert) {
    OwnedTail tail;
    const Handle64 block = block_header_of(e.u.insert.block, false);
    if (e.u.insert.block < 0 || null_handle(block) || !owned_tail(old, l, tail)) return 0;
    more.handle(block, 0x50);
    if (tail.attribs) {
      if (!same_handle(block, tail.block)) return 0;
      more.handle(tail.first, 0x40);
      more.handle(tail.last, 0x40);
      more.handle(tail.seqend, 0x30);
    } else if (block_has_attdefs(e.u.insert.block)) {
      return 0;
    }
    placed.u.insert.attribs_follow = tail.attribs ? 1 : 0;
  }
  // The new version keeps the extended data, reactors and extension
  // dictionary of the old one.
  placed.paper_space = l.mode == 1;
  std::vector<uint8_t> object = encode_entity(placed, h, l.mode == 0 ? l.owner : Handle64{}, l.prev,
                                              l.next, is_insert ? &more : nullptr, &old);
  if (object.empty()) return 0;
  return store(h, std::move(object), key(h) >= key(r_.header.handle_seed)) ? 1 : 0;
}

bool Dwg13Editor::block_has_attdefs(int block) const {
  const int stored = std::min<int>(r_.block_entry_count, static_cast<int>(r_.blocks.records.size()));
  if (block >= 0 && block < stored) return (r_.blocks.records[static_cast<size_t>(block)].flags & 2) != 0;
  const size_t added = static_cast<size_t>(block - stored);
  return block >= stored && added < new_blocks_.size() && !new_blocks_[added].attdefs.empty();
}

// The handles behind the common ones of an INSERT (its block and, with
// attributes, the first and last and the SEQEND) or a POLYLINE (the first
// and last vertex and the SEQEND).
bool Dwg13Editor::owned_tail(const std::vector<uint8_t>& object, const ObjectLayout& l,
                             OwnedTail& out) const {
  out = {};
  const bool insert = l.type == 7 || l.type == 8;
  PackedBits c(object.data() + l.ms_bytes, int64_t{l.size} * 8);
  out.attribs = !insert;
  if (insert) {
    // Insertion point, scale, rotation, extrusion, then the attributes flag.
    c.pos = l.data_bit;
    for (int i = 0; i < 10; ++i) c.bd();
    out.attribs = c.bits(1) != 0;
  }
  c.pos = l.links_end;
  uint8_t code = 0;
  if (insert) {
    const Handle64 v = c.h(&code);
    out.block = resolve(code, v, l.handle);
  }
  if (out.attribs) {
    Handle64* targets[3] = {&out.first, &out.last, &out.seqend};
    for (Handle64* t : targets) {
      const Handle64 v = c.h(&code);
      *t = resolve(code, v, l.handle);
    }
  }
  return !c.overrun;
}

// The objects an INSERT with attributes or a POLYLINE owns, SEQEND last;
// false when the chain cannot be followed.
bool Dwg13Editor::owned_objects(const std::vector<uint8_t>& object, const ObjectLayout& l,
                                std::vector<Handle64>& out) const {
  const bool insert = l.type == 7 || l.type == 8;
  const bool polyline = l.type == 15 || l.type == 16 || l.type == 29 || l.type == 30;
  if (!insert && !polyline) return true;
  OwnedTail tail;
  if (!owned_tail(object, l, tail)) return false;
  if (!tail.attribs) return true;
  Handle64 at = tail.first;
  for (int guard = 0; !null_handle(at) && guard < 1000000; ++guard) {
    const std::vector<uint8_t> part = latest(at);
    ObjectLayout pl;
    if (part.empty() || !parse_object13(part.data(), part.size(), r_.classes, pl)) return false;
    out.push_back(at);
    if (same_handle(at, tail.last)) break;
    at = pl.next;
  }
  if (!null_handle(tail.seqend)) out.push_back(tail.seqend);
  return true;
}

bool Dwg13Editor::new_insert_attributes(Handle64 h, std::vector<Handle64>* attributes, int* block) const {
  attributes->clear();
  *block = -1;
  if (key(h) < key(r_.header.handle_seed)) return false;
  const std::vector<uint8_t> object = latest(h);
  ObjectLayout l;
  if (object.empty() || !parse_object13(object.data(), object.size(), r_.classes, l) || !l.entity) return false;
  OwnedTail tail;
  if ((l.type != 7 && l.type != 8) || !owned_tail(object, l, tail)) return true;
  const int stored = std::min<int>(r_.block_entry_count, static_cast<int>(r_.blocks.records.size()));
  for (int i = 0; i < stored && *block < 0; ++i)
    if (same_handle(r_.blocks.records[static_cast<size_t>(i)].handle, tail.block)) *block = i;
  for (size_t i = 0; i < new_blocks_.size() && *block < 0; ++i)
    if (same_handle(new_blocks_[i].header, tail.block)) *block = stored + static_cast<int>(i);
  if (!tail.attribs || !owned_objects(object, l, *attributes)) {
    attributes->clear();
    return true;
  }
  if (!attributes->empty() && !null_handle(tail.seqend)) attributes->pop_back();
  return true;
}

int Dwg13Editor::erase_entity(Handle64 h) {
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
  // The attributes of an INSERT and the vertices of a POLYLINE, and their
  // SEQEND, go with it.
  std::vector<Handle64> owned;
  if (!owned_objects(old, l, owned)) return 0;
  owned.push_back(h);
  Handle64 first = ends->second.first, last = ends->second.second;
  const bool is_first = same_handle(first, h), is_last = same_handle(last, h);
  const Handle64 prev = is_first ? Handle64{} : l.prev;
  const Handle64 next = is_last ? Handle64{} : l.next;
  if (l.type == 34 && !release_vp_headers(h)) return 0;
  if (!null_handle(prev) && !relink(prev, nullptr, &next)) return 0;
  if (!null_handle(next) && !relink(next, &prev, nullptr)) return 0;
  if (is_first || is_last) {
    if (is_first) first = next;
    if (is_last) last = prev;
    if (!set_block_ends(header, first, last)) return 0;
  }
  if (!remove_from_groups(h)) return 0;
  for (Handle64 o : owned) {
    mark_side_copy(key(o));
    remember(key(o));
    if (deleted_.insert(key(o)).second && undo_) undo_->deleted.push_back(key(o));
    versions_.erase(key(o));
  }
  changed_ = true;
  return 1;
}

// Each GROUP that lists the entity gets a new version without it (its count
// one less). A group that cannot be read is left as it is.
bool Dwg13Editor::remove_from_groups(Handle64 member) {
  constexpr int kGroupType = 72;
  for (const Handle64 g : table_handles(r_.groups, new_groups_)) {
    const std::vector<uint8_t> old = latest(g);
    ObjectLayout l;
    if (old.empty() || !parse_object13(old.data(), old.size(), r_.classes, l) || l.entity ||
        l.type != kGroupType)
      continue;
    const uint8_t* data = old.data() + l.ms_bytes;
    PackedBits c(data, int64_t{l.size} * 8);
    c.pos = l.data_bit;
    c.text();  // description
    c.bs();    // unnamed
    c.bs();    // selectable
    const int64_t count_at = c.pos;
    const int32_t count = c.bl();
    const int64_t count_end = c.pos;
    c.pos = l.handle_bit;
    c.h();  // parent
    for (int i = 0; i < l.reactors && !c.overrun; ++i) c.h();
    c.h();  // extension dictionary
    std::vector<std::pair<int64_t, int64_t>> dropped;  // the member references to leave out
    for (int32_t i = 0; i < count && !c.overrun; ++i) {
      const int64_t at = c.pos;
      uint8_t code = 0;
      const Handle64 v = c.h(&code);
      if (same_handle(resolve(code, v, l.handle), member)) dropped.push_back({at, c.pos});
    }
    if (c.overrun || count <= 0 || dropped.empty() || count_end > l.handle_bit) continue;
    SpreadWriter w;
    copy_bits(data, 0, count_at, w);
    w.bitlong(count - static_cast<int32_t>(dropped.size()));
    copy_bits(data, count_end, l.handle_bit, w);
    w.patch_raw_long(l.size_bit, w.size());
    int64_t from = l.handle_bit;
    for (const auto& [at, end] : dropped) {
      copy_bits(data, from, at, w);
      from = end;
    }
    copy_bits(data, from, object_end_bit(l), w);
    if (!store(g, frame_object(w.pack()), key(g) >= key(r_.header.handle_seed))) return false;
  }
  return true;
}

}  // namespace dwgacc::dwg13

namespace dwgacc::dwg13 {

std::vector<ExtendedGroup> extended_groups(const uint8_t* bytes, const ObjectLayout& l) {
  std::vector<ExtendedGroup> out;
  PackedBits c(bytes + l.ms_bytes, int64_t{l.size} * 8);
  c.pos = l.xdata_at;
  while (c.pos < l.xdata_end && !c.overrun) {
    ExtendedGroup g;
    g.at = c.pos;
    g.size = c.bs();
    g.application = c.h();
    g.data_at = c.pos;
    c.pos += int64_t{g.size} * 8;
    g.end = c.pos;
    if (g.size <= 0 || c.pos > l.xdata_end) break;
    out.push_back(g);
  }
  return out;
}

Handle64 Dwg13Editor::appid_handle(int index) const {
  const int stored = std::min<int>(r_.appids.count, static_cast<int>(r_.appids.records.size()));
  if (index >= 0 && index < stored) return r_.appids.records[static_cast<size_t>(index)].handle;
  const size_t added = static_cast<size_t>(index - stored);
  return index >= stored && added < new_appids_.size() ? new_appids_[added] : Handle64{};
}

int Dwg13Editor::appid_index(Handle64 h) const {
  const int stored = std::min<int>(r_.appids.count, static_cast<int>(r_.appids.records.size()));
  for (int i = 0; i < stored; ++i)
    if (same_handle(r_.appids.records[static_cast<size_t>(i)].handle, h)) return i;
  for (size_t i = 0; i < new_appids_.size(); ++i)
    if (same_handle(new_appids_[i], h)) return stored + static_cast<int>(i);
  return -1;
}

namespace {

// The latest version of an entity and its layout; false when it is not one.
bool entity_layout(const std::vector<uint8_t>& object, const ClassNumbers& classes, ObjectLayout& l) {
  return !object.empty() && parse_object13(object.data(), object.size(), classes, l) && l.entity;
}

void write_group(SpreadWriter& w, Handle64 application, const uint8_t* data, int size) {
  w.bitshort(size);
  w.handle(application, 0x50);
  for (int i = 0; i < size; ++i) w.raw_char(data[i]);
}

}  // namespace

int Dwg13Editor::num_extended_data(Handle64 h) const {
  const std::vector<uint8_t> object = latest(h);
  ObjectLayout l;
  if (!entity_layout(object, r_.classes, l)) return 0;
  return static_cast<int>(extended_groups(object.data(), l).size());
}

int Dwg13Editor::extended_data(Handle64 h, int group, int32_t* application,
                               std::vector<uint8_t>* data) const {
  const std::vector<uint8_t> object = latest(h);
  ObjectLayout l;
  if (!entity_layout(object, r_.classes, l)) return 0;
  const std::vector<ExtendedGroup> groups = extended_groups(object.data(), l);
  if (group < 0 || static_cast<size_t>(group) >= groups.size()) return 0;
  const ExtendedGroup& g = groups[static_cast<size_t>(group)];
  if (application) *application = appid_index(g.application);
  if (data) {
    PackedBits c(object.data() + l.ms_bytes, int64_t{l.size} * 8);
    c.pos = g.data_at;
    data->resize(static_cast<size_t>(g.size));
    for (uint8_t& b : *data) b = c.rc();
  }
  return g.size;
}

int Dwg13Editor::rewrite_extended_data(Handle64 h, const std::vector<uint8_t>& old,
                                       const ObjectLayout& l, const SpreadWriter& groups) {
  const uint8_t* data = old.data() + l.ms_bytes;
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.xdata_end;
  if (c.bs() != 0 || c.overrun) return 0;
  const int64_t after = c.pos;
  SpreadWriter w;
  copy_bits(data, 0, l.xdata_at, w);
  w.append(groups);
  w.bitshort(0);
  const int64_t delta = w.size() - after;
  copy_bits(data, after, object_end_bit(l), w);
  w.patch_raw_long(static_cast<int>(l.size_bit + delta), static_cast<int32_t>(l.handle_bit + delta));
  return store(h, frame_object(w.pack()), key(h) >= key(r_.header.handle_seed)) ? 1 : 0;
}

int Dwg13Editor::replace_extended_data(Handle64 h, int group, int application, const uint8_t* data,
                                   int size) {
  const Handle64 app = appid_handle(application);
  if (!data || size <= 0 || size > 0x7FFF || null_handle(app)) return 0;
  const std::vector<uint8_t> old = latest(h);
  ObjectLayout l;
  if (!entity_layout(old, r_.classes, l)) return 0;
  const std::vector<ExtendedGroup> groups = extended_groups(old.data(), l);
  if (group < 0 || static_cast<size_t>(group) >= groups.size()) return 0;
  SpreadWriter w;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (static_cast<int>(i) == group)
      write_group(w, app, data, size);
    else
      copy_bits(old.data() + l.ms_bytes, groups[i].at, groups[i].end, w);
  }
  return rewrite_extended_data(h, old, l, w);
}

int Dwg13Editor::append_extended_data(Handle64 h, int application, const uint8_t* data, int size) {
  const Handle64 app = appid_handle(application);
  if (!data || size <= 0 || size > 0x7FFF || null_handle(app)) return 0;
  const std::vector<uint8_t> old = latest(h);
  ObjectLayout l;
  if (!entity_layout(old, r_.classes, l)) return 0;
  SpreadWriter w;
  copy_bits(old.data() + l.ms_bytes, l.xdata_at, l.xdata_end, w);
  write_group(w, app, data, size);
  return rewrite_extended_data(h, old, l, w);
}

}  // namespace dwgacc::dwg13
