/*
 * Converts a text layer record between its byte form and a TextLayer. ParseTextLayer checks the
 * version, then follows the offsets in the header to the blocks and the fixed objects, with a
 * Reader that refuses to step past the end. SerializeTextLayer writes the same layout front to
 * back and fills in sizes and offsets once they are known. FixedObjectLength serves both
 * directions, so they agree on where a fixed object ends.
 */
#include "layer.h"

#include <bit>
#include <cstring>
#include <limits>

namespace rtfconv {

static_assert(std::endian::native == std::endian::little,
              "records are copied as they lie in memory");

namespace {

// Cursor over bytes it does not own. pos_ stays at or below n_, so n_ - pos_ cannot wrap, and a
// call that fails leaves the position where it was.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool Seek(size_t at) {
    if (at > n_) return false;
    pos_ = at;
    return true;
  }
  size_t Pos() const { return pos_; }
  bool Has(size_t len) const { return len <= n_ - pos_; }
  template <typename T>
  bool Get(T& v) {
    if (!Has(sizeof(T))) return false;
    std::memcpy(&v, p_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  const uint8_t* Take(size_t len) {
    if (!Has(len)) return nullptr;
    const uint8_t* at = p_ + pos_;
    pos_ += len;
    return at;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

// A count of 0 succeeds and gives an empty vector.
template <typename T>
bool GetArray(Reader& r, size_t count, std::vector<T>& out) {
  const uint8_t* at = r.Take(count * sizeof(T));
  if (!at) return false;
  out.resize(count);
  if (count) std::memcpy(out.data(), at, count * sizeof(T));
  return true;
}

bool ParseBlock(Reader& r, Block& b) {
  uint32_t len = 0;
  // The stored length leaves out the terminating zero, hence the extra byte; it is stepped over
  // and not kept in b.text.
  if (!r.Get(len) || !r.Has(size_t(len) + 1)) return false;
  const uint8_t* text = r.Take(size_t(len) + 1);
  b.text.assign(reinterpret_cast<const char*>(text), len);
  uint32_t rest = 0;
  TextBlockCounts counts{};
  if (!r.Get(rest)) return false;
  // The size in `rest` counts from just after its own field.
  const size_t restStart = r.Pos();
  if (!r.Has(rest) || rest < sizeof(counts) || !r.Get(counts)) return false;
  if (!GetArray(r, counts.runs, b.runs) || !GetArray(r, counts.fonts, b.fonts) ||
      !GetArray(r, counts.paragraphs, b.paragraphs) || !GetArray(r, counts.formats, b.formats))
    return false;
  b.objects.resize(counts.objects);
  for (Picture& pic : b.objects) {
    if (!r.Get(pic.head)) return false;
    const uint8_t* data = r.Take(pic.head.dataSize);
    if (!data) return false;
    pic.data.assign(data, data + pic.head.dataSize);
  }
  // The arrays and pictures may end before the stated size but not after it. The Seek steps over
  // bytes left at the end, so the next block is read from its true start.
  if (r.Pos() - restStart > rest) return false;
  return r.Seek(restStart + rest);
}

template <typename T>
void Put(std::vector<uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

template <typename T>
void PutArray(std::vector<uint8_t>& out, const std::vector<T>& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(v.data());
  out.insert(out.end(), p, p + v.size() * sizeof(T));
}

template <typename T>
bool FitsU16(const std::vector<T>& v) {
  return v.size() <= std::numeric_limits<uint16_t>::max();
}

}  // namespace

// With a 52-byte head and a payload length of 8 the result is 60; if only 59 bytes are there, 8 >
// 7 gives 0. The first check keeps the subtraction from wrapping.
size_t FixedObjectLength(const uint8_t* bytes, size_t size) {
  if (size < TX_FIXED_HEAD) return 0;
  uint32_t payload = 0;
  std::memcpy(&payload, bytes + TX_FIXED_LENGTH_AT, sizeof(payload));
  if (payload > size - TX_FIXED_HEAD) return 0;
  return TX_FIXED_HEAD + size_t(payload);
}

// After Malformed, `out` may hold part of the record.
ParseResult ParseTextLayer(const uint8_t* bytes, size_t size, TextLayer& out) {
  out = TextLayer{};
  Reader r(bytes, size);
  TextLayerHeader h{};
  uint16_t version = 0;
  // The version is read alone first, so a short record of another version gives BadVersion and not
  // Malformed.
  if (!bytes || !r.Get(version)) return ParseResult::Malformed;
  if (version != TX_FORMAT_VERSION) return ParseResult::BadVersion;
  r.Seek(0);
  if (!r.Get(h) || !r.Seek(h.firstBlock)) return ParseResult::Malformed;
  out.blocks.resize(h.blockCount);
  for (Block& b : out.blocks)
    if (!ParseBlock(r, b)) return ParseResult::Malformed;
  // Without fixed objects, firstFixed is not looked at.
  if (h.fixedCount == 0) return ParseResult::Ok;
  if (!r.Seek(h.firstFixed)) return ParseResult::Malformed;
  for (uint16_t i = 0; i < h.fixedCount; ++i) {
    size_t len = FixedObjectLength(bytes + r.Pos(), size - r.Pos());
    const uint8_t* at = len ? r.Take(len) : nullptr;
    if (!at) return ParseResult::Malformed;
    out.fixedObjects.emplace_back(reinterpret_cast<const char*>(at), len);
  }
  return ParseResult::Ok;
}

bool SerializeTextLayer(const TextLayer& layer, std::vector<uint8_t>& out) {
  out.clear();
  if (!FitsU16(layer.blocks) || !FitsU16(layer.fixedObjects)) return false;
  TextLayerHeader h{};
  h.version = TX_FORMAT_VERSION;
  h.blockCount = uint16_t(layer.blocks.size());
  h.firstBlock = sizeof(TextLayerHeader);
  h.fixedCount = uint16_t(layer.fixedObjects.size());
  Put(out, h);
  for (const Block& b : layer.blocks) {
    if (!FitsU16(b.runs) || !FitsU16(b.fonts) || !FitsU16(b.paragraphs) || !FitsU16(b.formats) ||
        !FitsU16(b.objects) || b.text.size() > std::numeric_limits<uint32_t>::max())
      return false;
    Put(out, uint32_t(b.text.size()));
    out.insert(out.end(), b.text.begin(), b.text.end());
    out.push_back(0);
    // Kept as an index because the vector may move while it grows. The zero written here is
    // replaced when the block is complete.
    const size_t restAt = out.size();
    Put(out, uint32_t(0));
    TextBlockCounts c{};
    c.runs = uint16_t(b.runs.size());
    c.fonts = uint16_t(b.fonts.size());
    c.paragraphs = uint16_t(b.paragraphs.size());
    c.formats = uint16_t(b.formats.size());
    c.objects = uint16_t(b.objects.size());
    Put(out, c);
    PutArray(out, b.runs);
    PutArray(out, b.fonts);
    PutArray(out, b.paragraphs);
    PutArray(out, b.formats);
    for (const Picture& pic : b.objects) {
      // ParseBlock takes exactly dataSize bytes, so a mismatch would shift all that follows.
      if (pic.data.size() != pic.head.dataSize) return false;
      Put(out, pic.head);
      out.insert(out.end(), pic.data.begin(), pic.data.end());
    }
    const size_t rest = out.size() - restAt - sizeof(uint32_t);
    if (rest > std::numeric_limits<uint32_t>::max()) return false;
    const uint32_t rest32 = uint32_t(rest);
    std::memcpy(out.data() + restAt, &rest32, sizeof(rest32));
  }
  if (out.size() > std::numeric_limits<uint32_t>::max()) return false;
  const uint32_t fixedAt = uint32_t(out.size());
  // The header went out before the blocks, so the offset is patched into it here.
  std::memcpy(out.data() + offsetof(TextLayerHeader, firstFixed), &fixedAt, sizeof(fixedAt));
  for (const std::string& f : layer.fixedObjects) {
    // If a string were longer than its head says, the parser would look for the next object at the
    // wrong byte.
    if (FixedObjectLength(reinterpret_cast<const uint8_t*>(f.data()), f.size()) != f.size())
      return false;
    out.insert(out.end(), f.begin(), f.end());
  }
  return out.size() <= std::numeric_limits<uint32_t>::max();
}

}  // namespace rtfconv
