// Shape font files: search, loading of the three kinds, selection and the
// big-font definition cache.
#include "shx/shx_fonts.h"

#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "base/library.h"
#include "base/named_file.h"
#include "baseio.h"
#include "shx/shx_internal.h"

namespace dwgacc {
namespace {

constexpr char kShapesSignature10[] = "AutoCAD-86 shapes 1.0";
constexpr char kShapesSignature11[] = "AutoCAD-86 shapes 1.1";
constexpr char kBigfontSignature[] = "AutoCAD-86 bigfont 1.0";
constexpr char kUnifontSignature[] = "AutoCAD-86 unifont 1.0";
constexpr int kBigfontCacheSize = 26;

struct ShapeTable {
  std::vector<int32_t> numbers;
  std::vector<std::vector<uint8_t>> definitions;

  int find(int number) const {
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] == number) return static_cast<int>(i);
    return -1;
  }
};

// When a font file was last changed and its size, to tell a kept font from
// a file that changed since.
struct FileStamp {
  int64_t size = -1;
  int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const char* path) {
  struct stat info;
  if (::stat(path, &info) != 0) return {};
  return {static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// A shapes font or a Unicode font: every definition in memory.
struct TableFont {
  bool loaded = false;
  std::string path;
  FileStamp stamp;
  ShapeTable table;
  int height = 1;  // the "above" value, also the width
};

struct BigFontEntry {
  int32_t number;
  uint32_t length;
  uint32_t offset;
};

struct BigFontCacheEntry {
  int32_t number = 0;
  size_t length = 0;
  std::vector<uint8_t> buffer;  // as large as the longest definition
};

struct BigFont {
  bool loaded = false;
  std::string path;
  FileStamp stamp;
  std::vector<BigFontEntry> index;
  std::vector<std::pair<int, int>> escapes;  // first and last byte, inclusive
  int height = 1;
  int width = 1;
  std::array<BigFontCacheEntry, kBigfontCacheSize> cache;
  int cache_used = 0;
  int cache_next = 0;
};

// Fonts loaded before and replaced since, kept for a caller that switches
// between a few fonts (one per text style) so the files are not read again.
constexpr size_t kSpareFonts = 4;

struct Fonts {
  TableFont shapes;
  BigFont big;
  TableFont uni;
  std::vector<TableFont> spare_shapes, spare_uni;
  std::vector<BigFont> spare_big;
  bool use_shapes = false;
  bool use_big = false;
  bool use_uni = false;
};

Fonts& fonts() {
  static Fonts instance;
  return instance;
}

// Bytes of a file read whole; false when it cannot be opened or read.
bool read_file(const char* path, std::vector<uint8_t>* bytes) {
  FileHandle file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return false;
  const LONG size = PanSeekFile(file, 0, 2);
  bool ok = size >= 0 && PanSeekFile(file, 0, 0) == 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    ok = size == 0 || PanReadFile(bytes->data(), static_cast<int>(size), file) == size;
  }
  PanCloseFile(file);
  return ok;
}

// The first bytes of a file, for the signature check.
bool read_head(const char* path, void* buffer, int count) {
  FileHandle file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return false;
  const bool ok = PanReadFile(buffer, count, file) == count;
  PanCloseFile(file);
  return ok;
}

bool has_signature(const char* path, const char* signature) {
  char head[32] = {};
  const int length = static_cast<int>(std::strlen(signature));
  return read_head(path, head, length) && std::memcmp(head, signature, length) == 0;
}

// A little-endian reader over a byte buffer that fails instead of reading
// past the end.
class ByteCursor {
 public:
  ByteCursor(const std::vector<uint8_t>& bytes, size_t at) : bytes_(bytes), at_(at) {}
  bool u16(uint32_t* value) {
    if (left() < 2) return false;
    *value = static_cast<uint32_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool skip(size_t count) {
    if (left() < count) return false;
    at_ += count;
    return true;
  }
  // The length of the zero-terminated name at the cursor (terminator
  // included), at most limit bytes; 0 when no terminator lies within them.
  size_t name_length(size_t limit) const {
    const size_t end = std::min(bytes_.size(), at_ + limit);
    for (size_t i = at_; i < end; ++i)
      if (bytes_[i] == 0) return i - at_ + 1;
    return 0;
  }
  bool take(size_t count, std::vector<uint8_t>* out) {
    if (left() < count) return false;
    out->assign(bytes_.begin() + static_cast<ptrdiff_t>(at_),
                bytes_.begin() + static_cast<ptrdiff_t>(at_ + count));
    at_ += count;
    return true;
  }
  size_t left() const { return bytes_.size() - at_; }
  size_t at() const { return at_; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_;
};

// Shape numbers of a shapes-font index: numbers above 255 keep only their
// low byte, except that low bytes 0, 1 and 2 stand for 256, 257 and 258.
int32_t shapes_font_number(uint32_t raw) {
  if (raw < 256) return static_cast<int32_t>(raw);
  const uint32_t low = raw & 0xFF;
  return low <= 2 ? static_cast<int32_t>(256 + low) : static_cast<int32_t>(low);
}

bool parse_shapes_font(const std::vector<uint8_t>& bytes, TableFont* font) {
  ByteCursor cursor(bytes, 28);
  uint32_t count = 0;
  if (!cursor.u16(&count) || count == 0) return false;
  std::vector<uint32_t> index(2 * static_cast<size_t>(count));
  for (uint32_t& value : index)
    if (!cursor.u16(&value)) return false;
  font->table.numbers.reserve(count);
  font->table.definitions.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t length = index[2 * i + 1];
    const size_t name = cursor.name_length(length);
    if (name == 0 || cursor.left() < length) return false;
    cursor.skip(name);
    std::vector<uint8_t> definition;
    cursor.take(length - name, &definition);
    definition.push_back(0);  // the terminating command of a shape ending early
    font->table.numbers.push_back(shapes_font_number(index[2 * i]));
    font->table.definitions.push_back(std::move(definition));
  }
  const int description = font->table.find(0);
  if (description >= 0 && !font->table.definitions[description].empty())
    font->height = font->table.definitions[description][0];
  if (font->height == 0) font->height = 1;
  return true;
}

bool parse_unifont(const std::vector<uint8_t>& bytes, TableFont* font) {
  ByteCursor cursor(bytes, 25);
  uint32_t count = 0;
  if (!cursor.u16(&count) || !cursor.skip(4)) return false;
  const size_t description = cursor.name_length(cursor.left());
  if (description == 0 || !cursor.skip(description) || cursor.left() < 6) return false;
  std::vector<uint8_t> above;
  cursor.take(1, &above);
  cursor.skip(5);
  if (above[0] != 0) font->height = above[0];
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t number = 0, length = 0;
    // The list may end with the file where the next shape would begin.
    if (!cursor.u16(&number) || !cursor.u16(&length)) break;
    const size_t name = cursor.name_length(length);
    if (name == 0 || name >= length || cursor.left() < length) return false;
    cursor.skip(name);
    std::vector<uint8_t> definition;
    cursor.take(length - name, &definition);
    definition.push_back(0);
    font->table.numbers.push_back(static_cast<int32_t>(number));
    font->table.definitions.push_back(std::move(definition));
  }
  return true;
}

// Reads the index of a big font; the definitions stay in the file.
bool parse_bigfont(const std::vector<uint8_t>& head, const char* path, BigFont* font) {
  ByteCursor cursor(head, 27);
  uint32_t count = 0, ranges = 0;
  if (!cursor.u16(&count) || !cursor.u16(&ranges)) return false;
  for (uint32_t i = 0; i < ranges; ++i) {
    uint32_t first = 0, last = 0;
    if (!cursor.u16(&first) || !cursor.u16(&last)) return false;
    font->escapes.emplace_back(static_cast<int>(first), static_cast<int>(last));
  }
  uint32_t longest = 0;
  int32_t description_offset = -1;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t number = 0, length = 0, low = 0, high = 0;
    if (!cursor.u16(&number) || !cursor.u16(&length) || !cursor.u16(&low) || !cursor.u16(&high))
      return false;
    const uint32_t offset = low | (high << 16);
    if (length == 0 || offset == 0) continue;
    if (number == 0) {
      if (description_offset < 0) description_offset = static_cast<int32_t>(offset);
      continue;
    }
    font->index.push_back({static_cast<int32_t>(number), length, offset});
    longest = std::max(longest, length);
  }
  if (font->index.empty()) return false;
  if (description_offset >= 0) {
    // The description's first byte after its name is the font's size.
    FileHandle file = 0;
    if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return false;
    int byte = -1;
    if (PanSeekFile(file, description_offset, 0) == description_offset) {
      do byte = PanGetc(file);
      while (byte > 0);
      if (byte == 0) byte = PanGetc(file);
    }
    PanCloseFile(file);
    if (byte > 0) font->height = font->width = byte;
  }
  for (BigFontCacheEntry& entry : font->cache) entry.buffer.assign(longest, 0);
  return true;
}

// The bytes of the file that hold a big font's header and index.
bool read_bigfont_head(const char* path, std::vector<uint8_t>* bytes) {
  FileHandle file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return false;
  uint8_t counts[31] = {};
  bool ok = PanReadFile(counts, 31, file) == 31;
  if (ok) {
    const size_t count = counts[27] | (counts[28] << 8);
    const size_t ranges = counts[29] | (counts[30] << 8);
    const size_t size = 31 + 4 * ranges + 8 * count;
    bytes->assign(counts, counts + 31);
    bytes->resize(size);
    const int rest = static_cast<int>(size - 31);
    ok = rest == 0 || PanReadFile(bytes->data() + 31, rest, file) == rest;
  }
  PanCloseFile(file);
  return ok;
}

// The shape table of a selected shapes font or Unicode font, else null.
const ShapeTable* selected_table(int kind) {
  const Fonts& f = fonts();
  if (kind == SHX_SHAPES && f.use_shapes) return &f.shapes.table;
  if (kind == SHX_UNIFONT && f.use_uni) return &f.uni.table;
  return nullptr;
}

bool same_path(const std::string& loaded, const char* path) {
  return PanStricmp(loaded.c_str(), path) == 0;
}

// The three loaders share their frame: the already-loaded check, the
// signature check that leaves the loaded font alone, the release, and the
// release again when the file turns out damaged.
template <class Font, class Parse>
int load_font(Font& font, std::vector<Font>& spares, const char* path,
              std::initializer_list<const char*> signatures, Parse parse) {
  if (!path || !path[0]) return 0;
  if (font.loaded && same_path(font.path, path)) return 1;
  const FileStamp stamp = stamp_of(path);
  for (size_t i = 0; i < spares.size() && stamp.size >= 0; ++i) {
    if (!same_path(spares[i].path, path) || !(spares[i].stamp == stamp)) continue;
    // A font kept from before and unchanged on disk: the loaded one is kept
    // in its place.
    std::swap(font, spares[i]);
    if (!spares[i].loaded) spares.erase(spares.begin() + static_cast<ptrdiff_t>(i));
    return 1;
  }
  bool signed_ok = false;
  for (const char* signature : signatures) signed_ok = signed_ok || has_signature(path, signature);
  if (!signed_ok) return 0;
  if (font.loaded) {
    spares.insert(spares.begin(), std::move(font));
    if (spares.size() > kSpareFonts) spares.pop_back();
  }
  font = Font();
  try {
    if (!parse(font)) {
      font = Font();
      return 0;
    }
  } catch (const std::bad_alloc&) {
    font = Font();
    return 0;
  }
  font.path = path;
  font.stamp = stamp;
  font.loaded = true;
  return 1;
}

}  // namespace

bool shx_find_font_file(const char* drawing_path, const char* font_name, std::string* found) {
  if (!found) return false;
  found->clear();
  if (!font_name || !font_name[0]) return false;
  char extension[256] = {};
  PANsplitpath(font_name, nullptr, nullptr, nullptr, extension);
  return ce_find_named_file(font_name, {extension[0] ? "" : ".shx"},
                            drawing_path ? drawing_path : "", library().font_paths, found);
}

int shx_load_shapes_font(const char* path) {
  return load_font(fonts().shapes, fonts().spare_shapes, path, {kShapesSignature10, kShapesSignature11},
                   [&](TableFont& font) {
                     std::vector<uint8_t> bytes;
                     return read_file(path, &bytes) && parse_shapes_font(bytes, &font);
                   });
}

int shx_load_unifont(const char* path) {
  return load_font(fonts().uni, fonts().spare_uni, path, {kUnifontSignature}, [&](TableFont& font) {
    std::vector<uint8_t> bytes;
    return read_file(path, &bytes) && parse_unifont(bytes, &font);
  });
}

int shx_load_bigfont(const char* path) {
  return load_font(fonts().big, fonts().spare_big, path, {kBigfontSignature}, [&](BigFont& font) {
    std::vector<uint8_t> head;
    return read_bigfont_head(path, &head) && parse_bigfont(head, path, &font);
  });
}

int shx_select_fonts(const char* font_path, const char* bigfont_path) {
  Fonts& f = fonts();
  f.use_shapes = f.use_big = f.use_uni = false;
  if (font_path && font_path[0]) {
    if (shx_load_unifont(font_path))
      f.use_uni = true;
    else if (shx_load_shapes_font(font_path))
      f.use_shapes = true;
  }
  if (bigfont_path && bigfont_path[0] && shx_load_bigfont(bigfont_path)) f.use_big = true;
  return f.use_shapes || f.use_big || f.use_uni ? 1 : 0;
}

bool shx_font_selected(ShxFontKind kind) {
  const Fonts& f = fonts();
  switch (kind) {
    case SHX_SHAPES: return f.use_shapes;
    case SHX_BIGFONT: return f.use_big;
    case SHX_UNIFONT: return f.use_uni;
  }
  return false;
}

int shx_find_shape_index(int kind, int number) {
  if (kind == SHX_BIGFONT) {
    const Fonts& f = fonts();
    if (!f.use_big) return -1;
    for (size_t i = 0; i < f.big.index.size(); ++i)
      if (f.big.index[i].number == number) return static_cast<int>(i);
    return -1;
  }
  const ShapeTable* table = selected_table(kind);
  return table ? table->find(number) : -1;
}

int shx_is_bigfont_escape(int byte) {
  const Fonts& f = fonts();
  if (!f.use_big) return 0;
  for (const auto& range : f.big.escapes)
    if (byte >= range.first && byte <= range.second) return 1;
  return 0;
}

int shx_load_bigfont_shape(int number, const uint8_t** definition, size_t* length) {
  BigFont& big = fonts().big;
  if (!big.loaded || !definition || !length) return 0;
  for (int i = 0; i < big.cache_used; ++i) {
    if (big.cache[i].number != number) continue;
    *definition = big.cache[i].buffer.data();
    *length = big.cache[i].length;
    return 1;
  }
  const BigFontEntry* entry = nullptr;
  for (const BigFontEntry& candidate : big.index) {
    if (candidate.number == number) {
      entry = &candidate;
      break;
    }
  }
  if (!entry) return 0;
  FileHandle file = 0;
  if (!PanOpenFile(big.path.c_str(), &file, PAN_OPEN_READ)) return 0;
  BigFontCacheEntry& slot = big.cache[big.cache_next];
  bool ok = PanSeekFile(file, static_cast<LONG>(entry->offset), 0) ==
            static_cast<LONG>(entry->offset);
  size_t left = entry->length;
  // The name is counted off the definition's length.
  while (ok && left > 0) {
    const int byte = PanGetc(file);
    ok = byte >= 0;
    --left;
    if (byte == 0) break;
  }
  ok = ok && left > 0 && left <= slot.buffer.size() &&
       PanReadFile(slot.buffer.data(), static_cast<int>(left), file) == static_cast<int>(left);
  PanCloseFile(file);
  if (!ok) return 0;
  slot.number = number;
  slot.length = left;
  big.cache_next = (big.cache_next + 1) % kBigfontCacheSize;
  big.cache_used = std::min(big.cache_used + 1, kBigfontCacheSize);
  *definition = slot.buffer.data();
  *length = slot.length;
  return 1;
}

void shx_free_fonts() {
  Fonts& f = fonts();
  f = Fonts();
}

int shx_shape_definition(int kind, int number, ShxDefinition* definition) {
  *definition = ShxDefinition();
  if (kind == SHX_BIGFONT) {
    if (shx_find_shape_index(SHX_BIGFONT, number) < 0) return 0;
    // A definition that cannot be read still counts as drawn.
    shx_load_bigfont_shape(number, &definition->bytes, &definition->length);
    return 1;
  }
  const ShapeTable* table = selected_table(kind);
  const int index = table ? table->find(number) : -1;
  if (index < 0) return 0;
  definition->bytes = table->definitions[static_cast<size_t>(index)].data();
  definition->length = table->definitions[static_cast<size_t>(index)].size();
  return 1;
}

void shx_font_size(int kind, double* width, double* height) {
  const Fonts& f = fonts();
  double w = 1, h = 1;
  switch (kind) {
    case SHX_SHAPES: w = h = f.shapes.height; break;
    case SHX_UNIFONT: w = h = f.uni.height; break;
    case SHX_BIGFONT:
      w = f.big.width;
      h = f.big.height;
      break;
    default: break;
  }
  *width = w;
  *height = h;
}

}  // namespace dwgacc
