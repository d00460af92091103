// The structure check of PLY files: the header is parsed, then the body is
// read once, value by value, against it.
#include "model3d/plycheck.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace ctlbase::model3d {
namespace {

// Decides whether a PLY file is well formed without building a mesh from it. CheckPly reads the
// header into a list of elements and their properties, refuses counts that the rest of the file is
// too small for, then goes back to the end of the header and lets BodyCheck read the data against
// that list. Text and binary bodies take separate paths but share the test of vertex numbers. The
// first failure ends the check: its reason is set where it is found, and false is passed up.
enum class Type { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

// Takes both the C-like and the sized spelling of a type. For an unknown name t is left as it was.
bool TypeOf(std::string_view name, Type& t) {
  static const struct {
    const char* name;
    Type type;
  } names[] = {{"char", Type::Int8},     {"int8", Type::Int8},       {"uchar", Type::UInt8},   {"uint8", Type::UInt8},
               {"short", Type::Int16},   {"int16", Type::Int16},     {"ushort", Type::UInt16}, {"uint16", Type::UInt16},
               {"int", Type::Int32},     {"int32", Type::Int32},     {"uint", Type::UInt32},   {"uint32", Type::UInt32},
               {"float", Type::Float32}, {"float32", Type::Float32}, {"double", Type::Float64}, {"float64", Type::Float64}};
  for (const auto& n : names)
    if (name == n.name) return (t = n.type), true;
  return false;
}

size_t SizeOf(Type t) {
  switch (t) {
    case Type::Int8:
    case Type::UInt8: return 1;
    case Type::Int16:
    case Type::UInt16: return 2;
    case Type::Float64: return 8;
    default: return 4;
  }
}

bool IsFloat(Type t) { return t == Type::Float32 || t == Type::Float64; }

// Text values are parsed as 64-bit numbers, so this is what refuses 300 for a uint8 or -1 for a
// uint32.
bool InRange(Type t, int64_t v) {
  switch (t) {
    case Type::Int8: return v >= INT8_MIN && v <= INT8_MAX;
    case Type::UInt8: return v >= 0 && v <= UINT8_MAX;
    case Type::Int16: return v >= INT16_MIN && v <= INT16_MAX;
    case Type::UInt16: return v >= 0 && v <= UINT16_MAX;
    case Type::Int32: return v >= INT32_MIN && v <= INT32_MAX;
    case Type::UInt32: return v >= 0 && v <= int64_t(UINT32_MAX);
    default: return true;
  }
}

struct Property {
  std::string name;
  bool list = false;
  Type countType = Type::UInt8;
  Type type = Type::Float32;
  // The items are vertex numbers (of a face, or of a strip where -1 ends a
  // strip).
  bool vertexIndices = false;
  bool strip = false;
};

struct Element {
  std::string name;
  uint64_t count = 0;
  // Kept in the order of the header, which is the order in which the body's values are read.
  std::vector<Property> properties;
};

// Reads the file front to back in blocks.
class Reader {
 public:
  explicit Reader(FILE* f) : f_(f), block_(1 << 16) {}
  // The next byte, or -1 at the end of the file.
  int Get() {
    if (pos_ == end_ && !Fill()) return -1;
    return (unsigned char)block_[pos_++];
  }
  // A value may lie across two blocks, so the copy goes in pieces: 8 bytes with 3 left in the
  // block takes 3, refills and takes 5. On false, part of out may already be written.
  bool Bytes(void* out, size_t n) {
    auto* p = static_cast<char*>(out);
    while (n) {
      if (pos_ == end_ && !Fill()) return false;
      size_t take = std::min(n, end_ - pos_);
      std::memcpy(p, block_.data() + pos_, take);
      p += take, pos_ += take, n -= take;
    }
    return true;
  }
  // A line without its end ("\n" or "\r\n"); false at the end of the file.
  bool Line(std::string& line, size_t maxLength) {
    line.clear();
    int c = Get();
    if (c < 0) return false;
    // The end of the file also ends a line, so a last line without a line break still counts. A
    // line over the limit gives false, just as the end of the file does.
    for (; c >= 0 && c != '\n'; c = Get()) {
      if (line.size() >= maxLength) return false;
      line += char(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  // Counts bytes handed out, not bytes read: after a block of 1000 of which 200 are used, 1000 -
  // (1000 - 200) = 200. CheckPly finds the start of the body with it.
  uint64_t Consumed() const { return consumed_ - (end_ - pos_); }

 private:
  // Overwrites the block, so it may be called only when the block is used up. At the end of the
  // file both positions become 0, which keeps Consumed right.
  bool Fill() {
    end_ = std::fread(block_.data(), 1, block_.size(), f_);
    pos_ = 0;
    consumed_ += end_;
    return end_ > 0;
  }
  FILE* f_;
  std::vector<char> block_;
  size_t pos_ = 0, end_ = 0;
  uint64_t consumed_ = 0;
};

// The words are views into the given text and go stale when it changes, so whatever is kept from
// them must be copied.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// from_chars takes no leading plus, hence its removal. The whole word must be a number that fits:
// 12x, an empty word and a value beyond 64 bits are refused.
bool ParseInteger(std::string_view word, int64_t& v) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  return ec == std::errc() && end == word.data() + word.size();
}

bool ParseFloat(std::string_view word, double& v) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  return ec == std::errc() && end == word.data() + word.size();
}

// One value of a binary body as a whole number (floats are truncated; only
// counts and indices are looked at).
bool ReadBinary(Reader& in, Type t, bool bigEndian, int64_t& v) {
  unsigned char b[8];
  size_t n = SizeOf(t);
  if (!in.Bytes(b, n)) return false;
  // The copies below expect little-endian bytes, so those of a big-endian file are reversed first:
  // 01 02 becomes 02 01, which reads as 258.
  if (bigEndian)
    for (size_t i = 0; i < n / 2; ++i) std::swap(b[i], b[n - 1 - i]);
  switch (t) {
    case Type::Int8: v = int8_t(b[0]); break;
    case Type::UInt8: v = b[0]; break;
    case Type::Int16: { int16_t x; std::memcpy(&x, b, 2); v = x; } break;
    case Type::UInt16: { uint16_t x; std::memcpy(&x, b, 2); v = x; } break;
    case Type::Int32: { int32_t x; std::memcpy(&x, b, 4); v = x; } break;
    case Type::UInt32: { uint32_t x; std::memcpy(&x, b, 4); v = x; } break;
    // The bytes of a float are consumed but give 0. ReadHeader refuses floats as list lengths and
    // vertex numbers, so this value is not relied on.
    case Type::Float32: v = 0; break;
    case Type::Float64: v = 0; break;
  }
  return true;
}

// Header lines and their length are bounded: a file without an end of its
// header is refused, not read to its end.
constexpr int kMaxHeaderLines = 10000;
constexpr size_t kMaxHeaderLine = 4096;
// A line of the text body: 255 list items of a few dozen characters each.
constexpr size_t kMaxBodyLine = 1 << 20;

struct Header {
  enum { Ascii, Little, Big } format = Ascii;
  std::vector<Element> elements;
};

// A property belongs to the element declared last, so the order of lines matters. The header is
// filled as lines are read and is complete only when true is returned.
bool ReadHeader(Reader& in, Header& h, std::string& why) {
  std::string line;
  if (!in.Line(line, kMaxHeaderLine) || line != "ply") return (why = "not a PLY file"), false;
  bool format = false;
  for (int lines = 0; lines < kMaxHeaderLines; ++lines) {
    if (!in.Line(line, kMaxHeaderLine)) return (why = "no end of header"), false;
    auto words = Words(line);
    if (words.empty()) continue;
    const std::string_view key = words[0];
    if (key == "comment" || key == "obj_info") continue;
    if (key == "end_header") {
      if (!format) return (why = "no format line"), false;
      return true;
    }
    if (key == "format") {
      if (words.size() < 2 || format) return (why = "bad format line"), false;
      if (words[1] == "ascii") h.format = Header::Ascii;
      else if (words[1] == "binary_little_endian") h.format = Header::Little;
      else if (words[1] == "binary_big_endian") h.format = Header::Big;
      else return (why = "unknown format"), false;
      format = true;
    } else if (key == "element") {
      int64_t count = -1;
      // The 32-bit limit on counts keeps the products of count and size in CheckPly well within 64
      // bits.
      if (words.size() != 3 || !ParseInteger(words[2], count) || count < 0 || count > int64_t(UINT32_MAX))
        return (why = "bad element count"), false;
      // BodyCheck finds the number of vertices by the element's name, so a name must stand for one
      // element.
      for (const Element& e : h.elements)
        if (e.name == words[1]) return (why = "element declared twice"), false;
      h.elements.push_back({std::string(words[1]), uint64_t(count), {}});
    } else if (key == "property") {
      if (h.elements.empty()) return (why = "property outside an element"), false;
      Element& e = h.elements.back();
      Property p;
      if (words.size() == 5 && words[1] == "list") {
        p.list = true;
        if (!TypeOf(words[2], p.countType) || IsFloat(p.countType) || !TypeOf(words[3], p.type))
          return (why = "bad list property"), false;
        p.name = words[4];
        // Only lists with these names hold vertex numbers. Other lists are still read and checked
        // for their type, but their values are not compared with the number of vertices.
        if ((e.name == "face" || e.name == "tristrips") && (p.name == "vertex_indices" || p.name == "vertex_index")) {
          if (IsFloat(p.type)) return (why = "vertex indices are not whole numbers"), false;
          p.vertexIndices = true;
          p.strip = e.name == "tristrips";
        }
      } else if (words.size() == 3) {
        if (!TypeOf(words[1], p.type)) return (why = "unknown property type"), false;
        p.name = words[2];
      } else {
        return (why = "bad property line"), false;
      }
      e.properties.push_back(std::move(p));
    } else {
      return (why = "unknown header line"), false;
    }
  }
  return (why = "no end of header"), false;
}

class BodyCheck {
 public:
  // The number of vertices comes from the header, so faces can be checked even when they stand
  // before the vertices in the file. Without a vertex element it stays 0, and no number from 0 up
  // passes.
  BodyCheck(Reader& in, const Header& h, std::string& why) : in_(in), h_(h), why_(why) {
    for (const Element& e : h.elements)
      if (e.name == "vertex") vertices_ = int64_t(e.count);
  }

  bool Run() {
    for (const Element& e : h_.elements)
      for (uint64_t i = 0; i < e.count; ++i)
        if (!(h_.format == Header::Ascii ? Text(e) : Binary(e))) return false;
    return true;
  }

 private:
  // With 8 vertices, 0 to 7 pass and 8 fails; -1 passes in a strip but not in a face. The reason
  // is set here, so callers just return false.
  bool Index(const Property& p, int64_t v) {
    if (!p.vertexIndices || (v >= 0 && v < vertices_) || (p.strip && v == -1)) return true;
    return Fail("face names a vertex that does not exist");
  }

  bool Fail(const char* why) {
    why_ = why;
    return false;
  }

  bool Text(const Element& e) {
    auto words = NextLine();
    if (!words) return Fail("file ends inside the elements the header declares");
    size_t w = 0;
    // Uses up the next word of the line and checks it against the type. An integer is also stored
    // in whole when that is given; a float leaves it alone.
    auto number = [&](Type t, int64_t* whole) {
      if (w >= words->size()) return false;
      std::string_view word = (*words)[w++];
      if (IsFloat(t)) {
        double d;
        return ParseFloat(word, d);
      }
      int64_t v;
      if (!ParseInteger(word, v) || !InRange(t, v)) return false;
      if (whole) *whole = v;
      return true;
    };
    for (const Property& p : e.properties) {
      int64_t count = 0;
      if (!p.list) {
        if (!number(p.type, nullptr)) return Fail("bad value in the element data");
        continue;
      }
      if (!number(p.countType, &count) || count < 0) return Fail("bad list length");
      if (count == 0 && p.vertexIndices) return Fail("face without vertices");
      // Tested before the loop, so a huge length fails at once. w never passes the number of
      // words, so the subtraction cannot wrap.
      if (size_t(count) > words->size() - w) return Fail("list longer than its line");
      for (int64_t k = 0; k < count; ++k) {
        int64_t v = 0;
        if (!number(p.type, p.vertexIndices ? &v : nullptr)) return Fail("bad value in the element data");
        if (!Index(p, v)) return false;
      }
    }
    if (w != words->size()) return Fail("more values on a line than the element has");
    return true;
  }

  // Binary values follow one another without separators, so even those nobody looks at must be
  // read to reach the next. Bytes after the last element are not examined.
  bool Binary(const Element& e) {
    const bool big = h_.format == Header::Big;
    for (const Property& p : e.properties) {
      int64_t v = 0;
      if (!p.list) {
        if (!ReadBinary(in_, p.type, big, v)) return Fail("file ends inside the elements the header declares");
        continue;
      }
      int64_t count = 0;
      if (!ReadBinary(in_, p.countType, big, count)) return Fail("file ends inside the elements the header declares");
      if (count < 0) return Fail("bad list length");
      if (count == 0 && p.vertexIndices) return Fail("face without vertices");
      for (int64_t k = 0; k < count; ++k) {
        if (!ReadBinary(in_, p.type, big, v)) return Fail("file ends inside the elements the header declares");
        if (!Index(p, v)) return false;
      }
    }
    return true;
  }

  // The words of the next line that is not blank; null at the end.
  const std::vector<std::string_view>* NextLine() {
    // The returned words are good until the next call, which reuses both line_ and words_.
    while (in_.Line(line_, kMaxBodyLine)) {
      words_ = Words(line_);
      if (!words_.empty()) return &words_;
    }
    return nullptr;
  }

  Reader& in_;
  const Header& h_;
  std::string& why_;
  int64_t vertices_ = 0;
  std::string line_;
  std::vector<std::string_view> words_;
};

}  // namespace

bool CheckPly(const std::string& path, std::string& why) {
  // Opened as binary, so that offsets are true bytes; the pointer closes the file on each way out.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return (why = "cannot read the file"), false;
  Reader in(f.get());
  Header h;
  if (!ReadHeader(in, h, why)) return false;
  // Each element needs at least its fixed-size values (binary) or two
  // characters a value (text): a header that declares more than the file
  // can hold is refused before the body is read.
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return (why = "cannot read the file"), false;
  const uint64_t size = uint64_t(std::ftell(f.get()));
  const uint64_t body = size - std::min(size, in.Consumed());
  uint64_t need = 0;
  for (const Element& e : h.elements) {
    // A binary file of 8 vertices with three floats (12 bytes each) and 6 faces with a uchar list
    // (1 byte each, for the length alone) needs at least 96 + 6 = 102 bytes. An element without
    // properties counts as 1 byte, which ties its count to the size of the file.
    uint64_t each = 0;
    for (const Property& p : e.properties)
      each += h.format == Header::Ascii ? 2 : SizeOf(p.list ? p.countType : p.type);
    need += e.count * std::max<uint64_t>(each, 1);
    if (need > body) return (why = "header declares more elements than the file holds"), false;
  }
  // The first Reader had read ahead and the size test moved the file position, so reading starts
  // again at the first byte after the header, with an empty block.
  if (std::fseek(f.get(), long(in.Consumed()), SEEK_SET) != 0) return (why = "cannot read the file"), false;
  Reader rest(f.get());
  return BodyCheck(rest, h, why).Run();
}

}  // namespace ctlbase::model3d
