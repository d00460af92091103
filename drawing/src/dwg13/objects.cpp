#include "dwg13/objects.h"

#include <cstring>
#include <string>

#include "baseio.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int kHeadLoad13 = 40;
constexpr int kHeadLoad15 = 45;
constexpr int kHeadReload15 = 40;
constexpr int kHeadLoad16 = 35;

template <class Table>
int find_in(const Table& table, int32_t count, Handle64 h) {
  const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(table.records.size()));
  for (int32_t i = 0; i < n; ++i)
    if (same_handle(table.records[static_cast<size_t>(i)].handle, h)) return i;
  return -1;
}

// Steps over the extended-data groups that follow the first size n: each
// an application handle and n bytes, then the next size. The window is
// reloaded (reload bytes) behind every group. The total of the sizes, or
// -1 when a size is negative, a group leaves the object or a load fails.
int64_t skip_extended_data(Dwg13Reader& r, BitCursor& c, int64_t offset, int64_t end_bits,
                           int32_t n, int reload, int64_t* bits_out) {
  int64_t total = n;
  while (n != 0) {
    if (n < 0) return -1;
    c.read_handle();
    const int64_t used = c.file_bit() - offset * 8 + int64_t{n} * 8;
    if (!c.ok() || used > end_bits) return -1;
    if (!r.window.load(offset + used / 8, reload, 0)) return -1;
    c = BitCursor(r.window, static_cast<int>(used % 8));
    n = c.read_bitshort();
    total += n;
  }
  if (!c.ok()) return -1;
  if (bits_out) *bits_out = c.file_bit() - offset * 8;
  return total;
}

// Size, type, data size in bits, superseded mark and own handle of an
// R2000+ object head.
void read_head15(BitCursor& c, int64_t offset, ObjectHeader& head) {
  head.object_size = read_object_size(c);
  head.data_start = static_cast<int32_t>(offset + (head.object_size > 0x7FFF ? 4 : 2));
  head.object_type = c.read_bitshort();
  head.data_bits = c.read_raw_long();
  head.deleted = c.peek_bits(4) == 0xF ? 1 : 0;
  head.object_handle = c.read_handle();
}

bool file_exists(const std::string& path) { return direct_f(path.c_str()) == 1; }

// The drawing's own folder, with its trailing separator.
std::string drawing_folder(const Dwg13Reader& r) {
  char drive[3] = {}, folder[256] = {};
  PANsplitpath(r.path.c_str(), drive, folder, nullptr, nullptr);
  return std::string(drive) + folder;
}

// The first existing file named name in the drawing's folder or along the
// search paths, made absolute; empty when none.
std::string find_named_file(const Dwg13Reader& r, const std::string& name) {
  if (name.empty() || name == "." || name == "..") return {};
  const std::string beside = drawing_folder(r) + name;
  std::string found;
  if (file_exists(beside)) {
    found = beside;
  } else if (!r.xref_paths.empty()) {
    char out[MAX_PATH] = {};
    if (PANsearchpaths(name.c_str(), r.xref_paths.c_str(), out)) found = out;
  }
  if (found.empty()) return {};
  char full[kPathBuffer] = {};
  if (!PAN_GetNormalizedFName(found.c_str(), full, sizeof(full))) return {};
  return full;
}

void split_name(const std::string& path, std::string& name, std::string& ext) {
  char n[256] = {}, e[256] = {};
  PANsplitpath(path.c_str(), nullptr, nullptr, n, e);
  name = n;
  ext = e;
}

}  // namespace

// --- Lookups ------------------------------------------------------------------------

int find_layer_by_handle(const Dwg13Reader& r, Handle64 h) {
  return find_in(r.layers, r.layers.count, h);
}
int find_style_by_handle(const Dwg13Reader& r, Handle64 h) {
  return find_in(r.styles, r.styles.count, h);
}
int find_block_by_handle(const Dwg13Reader& r, Handle64 h) {
  if (same_handle(h, r.handles.model_space_block) || same_handle(h, r.handles.paper_space_block))
    return -1;
  return find_in(r.blocks, static_cast<int32_t>(r.blocks.records.size()), h);
}
int find_ltype_by_handle(const Dwg13Reader& r, Handle64 h) {
  const int i = find_in(r.ltypes, r.ltypes.count, h);
  if (i >= 0 || null_handle(h)) return i;
  if (same_handle(h, r.handles.bylayer_ltype)) return r.ltypes.count;
  if (same_handle(h, r.handles.byblock_ltype)) return r.ltypes.count + 1;
  return -1;
}
int find_mlinestyle_by_handle(const Dwg13Reader& r, Handle64 h) {
  return find_in(r.mlinestyles, r.mlinestyles.count, h);
}
int find_dimstyle_by_handle(const Dwg13Reader& r, Handle64 h) {
  return find_in(r.dimstyles, r.dimstyles.count, h);
}
int find_vp_entity_by_handle(const Dwg13Reader& r, Handle64 h) {
  for (size_t i = 0; i < r.vp_entities.size(); ++i)
    if (same_handle(r.vp_entities[i].viewport, h)) return static_cast<int>(i);
  return -1;
}

// --- Cursors and heads --------------------------------------------------------------

bool ObjectCursor::open(BitWindow& window, int64_t position, int64_t remaining, int bit) {
  context = {position, remaining, 0};
  c = BitCursor(window, 0, &context);
  if (remaining <= 0 || bit < 0 || bit > 7) return false;
  if (!window.refill(c, context, bit) || context.valid <= bit) return false;
  return true;
}

int32_t read_object_size(BitCursor& c) {
  const uint32_t first = static_cast<uint16_t>(c.read_raw_short());
  if (!(first & 0x8000)) return static_cast<int32_t>(first);
  const uint32_t second = static_cast<uint16_t>(c.read_raw_short());
  return static_cast<int32_t>((first & 0x7FFF) | (second << 15));
}

ObjectData object_data_after_head(const ObjectHeader& head, int64_t offset, int head_bits) {
  ObjectData d;
  d.object_start = offset;
  d.position = offset + head_bits / 8;
  d.bit = head_bits % 8;
  d.remaining = object_total_bytes(head.object_size) - head_bits / 8;
  d.data_start = head.data_start;
  d.data_bits = head.data_bits;
  return d;
}

bool object_fits(const Dwg13Reader& r, const ObjectData& data) {
  return data.remaining > 0 && data.position >= 0 &&
         data.position + data.remaining <= r.objects.size;
}

namespace {

// An object whose size runs past the bytes that hold the objects is no
// object: nothing of it is read.
bool size_fits(const Dwg13Reader& r, int64_t offset, int32_t size) {
  return size >= 0 && offset + object_total_bytes(size) <= r.objects.size;
}

}  // namespace

int dwg13_read_object_header(Dwg13Reader& r, int64_t offset, ObjectHeader& head) {
  head = {};
  if (offset <= 0 || !r.window.load(offset, kHeadLoad13, 0)) return -1;
  BitCursor c(r.window);
  head.object_size = read_object_size(c);
  if (!size_fits(r, offset, head.object_size)) return -1;
  head.data_start = static_cast<int32_t>(offset + (head.object_size > 0x7FFF ? 4 : 2));
  head.object_type = c.read_bitshort();
  head.deleted = c.peek_bits(4) == 0xF ? 1 : 0;
  head.object_handle = c.read_handle();
  const int32_t first = c.read_bitshort();
  const int64_t end_bits = object_total_bytes(head.object_size) * 8;
  int64_t used = 0;
  int64_t total = first;
  if (head.object_type == 34) {
    used = c.file_bit() - offset * 8;
    if (!c.ok()) return -1;
  } else {
    total = skip_extended_data(r, c, offset, end_bits, first, kHeadLoad13, &used);
    if (total < 0) return -1;
  }
  if (head.object_size < 0 || used > end_bits || total > INT32_MAX) return -1;
  head.eed_size = static_cast<int32_t>(total);
  r.ent().extended_data_size = head.eed_size;
  return static_cast<int>(used) + 4;
}

int dwg15_read_object_header(Dwg13Reader& r, int64_t offset, ObjectHeader& head) {
  head = {};
  if (offset <= 0 || !r.window.load(offset, kHeadLoad15, 0)) return -1;
  BitCursor c(r.window);
  read_head15(c, offset, head);
  if (!size_fits(r, offset, head.object_size)) return -1;
  const int32_t first = c.read_bitshort();
  const int64_t end_bits = object_total_bytes(head.object_size) * 8;
  int64_t used = 0;
  const int64_t total = skip_extended_data(r, c, offset, end_bits, first, kHeadReload15, &used);
  if (total < 0 || head.object_size < 0 || used > end_bits || total > INT32_MAX) return -1;
  head.eed_size = static_cast<int32_t>(total);
  r.ent().extended_data_size = head.eed_size;
  return static_cast<int>(used);
}

int dwg16_read_object_header(Dwg13Reader& r, int64_t& offset, ObjectHeader& head,
                             int64_t& remaining, int& bit, int* head_bits) {
  head = {};
  const int64_t o = offset;
  if (!r.window.load_at_bit(o, kHeadLoad16, 0)) return 0;
  BitCursor c(r.window);
  read_head15(c, o, head);
  if (!size_fits(r, o, head.object_size)) return 0;
  const int size_bits = head.object_size > 0x7FFF ? 32 : 16;
  int32_t n = c.read_bitshort();
  head.eed_size = n;
  if (!c.ok() || head.object_size < 0) return 0;
  const int64_t h = c.file_bit() - o * 8;
  const int64_t end_bits = object_total_bytes(head.object_size) * 8;
  int64_t m = h;
  if (n != 0) {
    head.eed_offset = static_cast<int32_t>(o + h / 8);
    head.eed_bit = static_cast<int32_t>(h % 8);
    while (n != 0) {
      if (n < 0) return 0;
      c.read_handle();
      m = c.file_bit() - o * 8 + int64_t{n} * 8;
      if (!c.ok() || m > end_bits || !r.window.load_at_bit(o + m / 8, kHeadLoad16, 0)) return 0;
      c = BitCursor(r.window, static_cast<int>(m % 8));
      n = c.read_bitshort();
      if (!c.ok()) return 0;
      m = c.file_bit() - o * 8;
    }
  }
  offset = o + m / 8;
  bit = static_cast<int>(m % 8);
  remaining = object_total_bytes(head.object_size) - h / 8;
  if (head_bits) *head_bits = static_cast<int>(m - size_bits);
  return 1;
}

// --- Paths ------------------------------------------------------------------------

bool dwg13_find_xref_file(const Dwg13Reader& r, std::string& path) {
  std::string name, ext;
  split_name(path, name, ext);
  if (name.empty()) return false;
  const std::string found = find_named_file(r, name + ".dwg");
  if (found.empty() || found.size() >= kPathBuffer) return false;
  path = found;
  return true;
}

bool dwg13_find_image_file(const Dwg13Reader& r, std::string& path) {
  std::string name, ext;
  split_name(path, name, ext);
  if (ext.empty() || name.empty()) return false;
  const std::string found = find_named_file(r, name + ext);
  if (found.empty() || found.size() >= kPathBuffer) return false;
  path = found;
  return true;
}

}  // namespace dwgacc::dwg13
