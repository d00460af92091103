// The writer of R2004 and R2007 drawing files from plain sections for the container tests.
#include "container_writer.h"

#include <gtest/gtest.h>
#include <wincrypt.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "dwg13/container/decryptor.h"
#include "dwg13/container/r2004_file.h"
#include "dwg13/container/section_file.h"

namespace dwg2004test {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes little-endian and grows the buffer with zeros when the value ends beyond it. That growth
// is what lets add32 append by writing at the current end. 0x7400 is stored as 00 74 00 00.
void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void add32(Bytes& b, uint32_t v) { put32(b, b.size(), v); }
void add64(Bytes& b, uint64_t v) {
  add32(b, static_cast<uint32_t>(v));
  add32(b, static_cast<uint32_t>(v >> 32));
}
void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Rounds up to a multiple of 8: 0 stays 0, 1 gives 8, 8 stays 8.
size_t align8(size_t n) { return (n + 7) / 8 * 8; }

int kind_of(const std::string& name) { return dwgacc::dwg13::section_kind_from_name(name.c_str()); }
// The kinds both writers encrypt under a password. Kind 13 depends on the security byte and is
// handled in build_r2004.
bool encrypted_kind(int kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 7; }

struct Chunk {
  // Offset of the chunk within its section; it becomes the page's place in the section map.
  size_t start;
  Bytes bytes;
};

// Cuts a section into pages, the last one possibly shorter: 2000 bytes at a page size of 700 start
// at 0, 700 and 1400, with 600 bytes in the last. An empty section gives no chunks. The page size
// must not be 0, or the loop would not advance.
std::vector<Chunk> split(const Section& s) {
  std::vector<Chunk> chunks;
  for (size_t at = 0; at < s.bytes.size(); at += s.page_size)
    chunks.push_back({at, Bytes(s.bytes.begin() + static_cast<long>(at),
                                s.bytes.begin() + static_cast<long>(std::min(at + s.page_size, s.bytes.size())))});
  return chunks;
}

// --- R2007 compression ------------------------------------------------------------

// The source positions, in output order, of a literal remainder of r bytes
// (0 to 31), as the format fixes them.
std::vector<int> remainder_order(size_t r) {
  // Entry r names r positions, with ranges running upward. Entry 6, "5 1-4 0", means the first
  // output byte is read from position 5, the next four from 1 to 4 and the last from 0. Writers
  // here use it backwards, putting byte k at position order[k].
  static const char* const kOrder[32] = {
      "", "0", "1 0", "2 1 0", "0-3", "4 0-3", "5 1-4 0", "6 5 1-4 0", "0-7", "8 0-7", "9 1-8 0",
      "10 9 1-8 0", "8-11 0-7", "12 8-11 0-7", "13 9-12 1-8 0", "14 13 9-12 1-8 0", "8-15 0-7",
      "9-16 8 0-7", "17 9-16 1-8 0", "18 17 16 8-15 0-7", "16-19 8-15 0-7", "20 16-19 8-15 0-7",
      "21 20 16-19 8-15 0-7", "22 21 20 16-19 8-15 0-7", "16-23 8-15 0-7", "17-24 16 8-15 0-7",
      "25 17-24 16 8-15 0-7", "26 25 17-24 16 8-15 0-7", "24-27 16-23 8-15 0-7",
      "28 24-27 16-23 8-15 0-7", "29 28 24-27 16-23 8-15 0-7", "30 26-29 18-25 10-17 2-9 1 0"};
  std::vector<int> order;
  std::string text = kOrder[r];
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    const size_t dash = item.find('-');
    const int first = std::stoi(item.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
    for (int i = first; i <= last; ++i) order.push_back(i);
    at = end + 1;
  }
  return order;
}

// Compresses by greedy matching. A copy operation also carries the count of the literals after it,
// so a copy is held back until the next run is known; pending_ and literal_expected_ track that
// state. An object serves for one run, and the data must outlive it because only a reference is
// kept.
class Stream2007 {
 public:
  explicit Stream2007(const Bytes& data) : d_(data) {}

  Bytes run() {
    // The first run: 23 bytes.
    out_ = {0x0F, 0x00};
    const std::vector<int> order = remainder_order(23);
    uint8_t in[23];
    // The inverse of the reader's order. The list for 23 begins with 22, so the first data byte
    // goes to position 22, and data byte 15 lands at position 0.
    for (size_t k = 0; k < 23; ++k) in[order[k]] = d_[k];
    out_.insert(out_.end(), in, in + 23);
    size_t pos = 23, literal_start = 23;
    // Maps four bytes of data to the positions where they occur, in rising order, so that a search
    // from the back meets the nearest one first.
    std::map<uint32_t, std::vector<size_t>> seen;
    auto key = [&](size_t p) {
      return static_cast<uint32_t>(d_[p] | (d_[p + 1] << 8) | (d_[p + 2] << 16) | (uint32_t{d_[p + 3]} << 24));
    };
    // Later matches may start inside the opening run; positions 20 to 22 are left out because
    // their four bytes would cross its end.
    for (size_t p = 0; p + 4 <= 23 && p + 4 <= d_.size(); ++p) seen[key(p)].push_back(p);
    while (pos < d_.size()) {
      size_t best = 0, best_from = 0;
      if (pos + 4 <= d_.size()) {
        auto& list = seen[key(pos)];
        // Looks at no more than 32 candidates, which bounds the work on repetitive data.
        for (auto it = list.rbegin(); it != list.rend() && it - list.rbegin() < 32; ++it) {
          // The distance must fit in two bytes. The remaining candidates lie further back still,
          // so the search can stop.
          if (pos - *it > 0xFFFF) break;
          size_t n = 0;
          while (pos + n < d_.size() && n < 255 && d_[*it + n] == d_[pos + n]) ++n;
          // A strict comparison keeps the nearer source when two matches are equally long. Lengths
          // stop at 255 because op has eight bits for them.
          if (n > best) best = n, best_from = *it;
        }
      }
      if (best >= 4) {
        // The literals before the match must go out first: they complete the copy still waiting,
        // which copy() would otherwise emit with a literal count of 0.
        literals(literal_start, pos - literal_start);
        copy(best, pos - best_from);
        // Positions inside the copied stretch are indexed too, so later data can match from the
        // middle of it.
        for (size_t q = pos; q < pos + best && q + 4 <= d_.size(); ++q) seen[key(q)].push_back(q);
        pos += best;
        literal_start = pos;
      } else {
        if (pos + 4 <= d_.size()) seen[key(pos)].push_back(pos);
        ++pos;
      }
    }
    // The tail that found no match, followed by a last copy if no literals came after it.
    literals(literal_start, pos - literal_start);
    flush();
    return out_;
  }

 private:
  // A copy waits for the literal count of the run that follows it.
  void copy(size_t length, size_t distance) {
    // Two matches in a row leave a copy without literals between them, so the earlier one is
    // written now with a count of 0.
    if (pending_) op(0);
    pending_ = true;
    pending_length_ = length;
    pending_distance_ = distance;
  }
  // Emits the waiting copy (a copy of nothing when none waits) with the
  // literal count n.
  void op(int n) {
    // The length is split over the first and last byte, and n, which must be 0 to 7, takes the low
    // three bits of the last. Length 13, distance 300 and n = 5 give 25 2C 01 0D in hex.
    const size_t length = pending_ ? pending_length_ : 0;
    const size_t distance = pending_ ? pending_distance_ : 0;
    out_.push_back(static_cast<uint8_t>(0x20 | (length & 7)));
    out_.push_back(static_cast<uint8_t>(distance & 0xFF));
    out_.push_back(static_cast<uint8_t>(distance >> 8));
    out_.push_back(static_cast<uint8_t>((length & 0xF8) | n));
    pending_ = false;
    // A count of 0 means a run with its own length bytes may follow directly.
    literal_expected_ = n == 0;
  }
  void flush() {
    if (pending_) op(0);
  }
  void length_bytes(size_t r) {
    // Needs r of at least 8. Runs of 8 to 22 take one byte. Longer ones add an excess over 23: 24
    // gives 0F 01, and 1000 gives 0F FF D2 02, since 1000 - 23 - 255 = 722 = 0x2D2.
    if (r - 8 <= 0x0E) {
      out_.push_back(static_cast<uint8_t>(r - 8));
      return;
    }
    out_.push_back(0x0F);
    size_t e = r - 23;
    if (e < 0xFF) {
      out_.push_back(static_cast<uint8_t>(e));
      return;
    }
    out_.push_back(0xFF);
    size_t w = e - 0xFF;
    // A pair FF FF means more follows, so an excess of exactly 0xFFFF still ends with the pair 00
    // 00.
    for (; w >= 0xFFFF; w -= 0xFFFF) out_.insert(out_.end(), {0xFF, 0xFF});
    out_.push_back(static_cast<uint8_t>(w & 0xFF));
    out_.push_back(static_cast<uint8_t>(w >> 8));
  }
  // A literal run: the whole run after one operation, its bytes placed so
  // that the decompressor's reordering gives them back in order (groups of
  // 32 with their quarters reversed, then the remainder in the order the
  // format fixes for its length).
  void literals(size_t from, size_t r) {
    if (r == 0) return;
    if (r < 8) {
      // A short run puts its length in the waiting copy, or in a copy of length 0 when none waits.
      op(static_cast<int>(r));
    } else {
      // A run of 8 or more follows an operation without literals.
      if (pending_ || !literal_expected_) op(0);
      length_bytes(r);
    }
    literal_expected_ = false;
    size_t p = from;
    // The first byte written comes from p + 24 and the last from p + 7: the quarters change places
    // while the bytes inside them stay in order.
    for (size_t left = r; left >= 32; left -= 32, p += 32)
      for (size_t j = 0; j < 32; ++j) out_.push_back(d_[p + 8 * (3 - j / 8) + j % 8]);
    const size_t rest = from + r - p;
    const std::vector<int> order = remainder_order(rest);
    std::vector<uint8_t> in(rest);
    // For a run of 70, two groups of 32 leave 6 bytes. The first of these goes to position 5, the
    // last to position 0 and the middle four stay where they are.
    for (size_t k = 0; k < rest; ++k) in[static_cast<size_t>(order[k])] = d_[p + k];
    out_.insert(out_.end(), in.begin(), in.end());
  }

  const Bytes& d_;
  Bytes out_;
  bool literal_expected_ = false;
  bool pending_ = false;
  size_t pending_length_ = 0, pending_distance_ = 0;
};

// A stored R2007 page: compressed when that is shorter (or when asked),
// encrypted when asked, interleaved when it is a data page.
struct Page2007 {
  int64_t id = 0;
  Bytes stored;
  // The compressed size is the length before interleaving adds its padding, and it equals the
  // uncompressed size for a page kept as it is. The offset counts from the start of the section.
  size_t uncompressed = 0, compressed = 0, offset = 0;
};

Page2007 data_page(const Bytes& chunk, bool compress, bool force, const std::string* password) {
  Page2007 p;
  Bytes data = chunk;
  if (compress && chunk.size() > 23) {
    Bytes packed = compress2007(chunk);
    // Packed bytes that are not shorter are dropped. The section map has no flag for this, so
    // equal sizes are what marks an uncompressed page.
    if (packed.size() < chunk.size()) data = packed;
    else EXPECT_FALSE(force) << "a page that must be compressed does not shrink";
  }
  // Encryption works on the final bytes, after compression and before interleaving, so a reader
  // has to undo the steps in the opposite order.
  if (password) encrypt(*password, data.data(), data.size());
  p.uncompressed = chunk.size();
  p.compressed = data.size();
  // A codeword takes 251 data bytes here, rounded up over the 8-aligned size: 600 bytes need 3
  // codewords and so 765 stored bytes.
  const size_t codewords = (align8(data.size()) + 250) / 251;
  p.stored = interleave2007(data, codewords, 251);
  return p;
}

// A system page (page map, section map): compressed and interleaved.
Bytes system_page(const Bytes& data, size_t* compressed) {
  // System pages hold 239 data bytes per codeword rather than 251. The packed size goes back to
  // the caller because the file header must state it.
  const Bytes packed = compress2007(data);
  *compressed = packed.size();
  return interleave2007(packed, (align8(packed.size()) + 238) / 239, 239);
}

// Widens character by character, which is right for the ASCII names used here.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

// --- Compression and interleaving ----------------------------------------------------

Bytes compress2004(const Bytes& data) {
  // Writes literal runs without any copies, so the result is longer than the input but exercises
  // the run lengths. Empty data gives just the end mark 0x11.
  Bytes out;
  size_t pos = 0;
  auto run = [&](size_t n) {
    // Runs of 4 to 18 take one byte, 1 to 15. Longer ones start with 0, and each further 0 adds
    // 255 until a nonzero byte ends the count: 568 gives 00 00 00 28 in hex, since 568 - 18 - 2 *
    // 255 = 40.
    if (n <= 18) {
      out.push_back(static_cast<uint8_t>(n - 3));
    } else {
      out.push_back(0);
      size_t v = n - 18;
      for (; v > 255; v -= 255) out.push_back(0);
      out.push_back(static_cast<uint8_t>(v));
    }
    out.insert(out.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + n));
    pos += n;
  };
  EXPECT_TRUE(data.empty() || data.size() >= 4) << "literal runs hold 4 bytes or more";
  // The limit is 36 so that at least 4 bytes remain for the second run, the shortest length a run
  // can have.
  if (data.size() >= 36) run(32);
  if (pos < data.size()) run(data.size() - pos);
  out.push_back(0x11);
  return out;
}

// Input of 23 bytes or fewer reports a test failure and gives an empty result, since the opening
// run would read past its end.
Bytes compress2007(const Bytes& data) {
  EXPECT_GT(data.size(), 23u);
  return data.size() > 23 ? Stream2007(data).run() : Bytes();
}

// Spreads the codewords so that byte j of codeword i lies at i + j * codewords. With 3 codewords
// of 251, data byte 252 is byte 1 of codeword 1 and lands at 4. The last 255 - k bytes of a
// codeword stay zero. The caller must ask for enough codewords, as data beyond codewords * k is
// not stored.
Bytes interleave2007(const Bytes& data, size_t codewords, size_t k) {
  Bytes stored(codewords * 255, 0);
  for (size_t i = 0; i < codewords; ++i)
    for (size_t j = 0; j < k; ++j) {
      const size_t at = i * k + j;
      stored[i + j * codewords] = at < data.size() ? data[at] : 0;
    }
  return stored;
}

// --- Protection --------------------------------------------------------------------------

void encrypt(const std::string& password, uint8_t* bytes, size_t n) {
  // The key text is the upper-cased password with a zero after every character. A new key is
  // derived on each call, so the RC4 stream restarts and pages can be decrypted independently. The
  // function returns void because the ASSERT macros need that.
  Bytes key;
  for (char c : password) {
    key.push_back(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(c))));
    key.push_back(0);
  }
  HCRYPTPROV prov = 0;
  HCRYPTHASH hash = 0;
  HCRYPTKEY k = 0;
  ASSERT_TRUE(CryptAcquireContextA(&prov, nullptr, "Test Provider", PROV_DSS_DH, CRYPT_VERIFYCONTEXT));
  ASSERT_TRUE(CryptCreateHash(prov, CALG_MD5, 0, 0, &hash));
  ASSERT_TRUE(CryptHashData(hash, key.data(), static_cast<DWORD>(key.size()), 0));
  // The upper 16 bits of the flags give the key length in bits, the same 40 that security_section
  // records.
  ASSERT_TRUE(CryptDeriveKey(prov, CALG_RC4, hash, 40u << 16, &k));
  DWORD length = static_cast<DWORD>(n);
  // RC4: encrypting and decrypting are the same operation.
  ASSERT_TRUE(CryptDecrypt(k, 0, TRUE, 0, bytes, &length));
  CryptDestroyKey(k);
  CryptDestroyHash(hash);
  CryptReleaseContext(prov, 0);
}

// Records the provider, algorithm and key length that encrypt uses, so the values in the two
// functions must change together.
Bytes security_section(const Protection& p) {
  Bytes s;
  add32(s, 12);
  add32(s, 0);
  add32(s, 0xABCD);
  add32(s, PROV_DSS_DH);
  const std::u16string name = wide("Test Provider");
  // Length in bytes without a terminator: 13 characters give 26.
  add32(s, static_cast<uint32_t>(2 * name.size()));
  for (char16_t c : name) {
    s.push_back(static_cast<uint8_t>(c));
    s.push_back(0);
  }
  add32(s, CALG_RC4);
  add32(s, 40);
  add32(s, 0);
  if (p.verification_block) {
    Bytes check(dwgacc::dwg13::CDecryptor::kCheckText, dwgacc::dwg13::CDecryptor::kCheckText + 16);
    // A reader can test a password by decrypting these 16 bytes and comparing them with the known
    // text.
    encrypt(p.password, check.data(), check.size());
    append(s, check);
  }
  return s;
}

// --- R2004 -------------------------------------------------------------------------------

Bytes build_r2004(const std::vector<Section>& input, const Options& o) {
  // Works on a copy, since the security section is added behind the caller's sections.
  std::vector<Section> sections = input;
  if (o.protection) sections.push_back({"AcDb:Security", security_section(*o.protection)});
  struct Page {
    int32_t number;
    Bytes bytes;
  };
  std::vector<Page> pages;
  Bytes map_data(116, 0);
  for (const Section& s : sections) {
    const int kind = kind_of(s.name);
    const bool compress = kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 7;
    // Compares addresses, which works because s is a reference into the vector and nothing is
    // added during the loop.
    const bool first_section = &s == &sections.front();
    // An override of 0 means none. It changes the stated size alone; the pages still hold the real
    // bytes.
    const uint32_t declared = first_section && o.declared_size ? o.declared_size : static_cast<uint32_t>(s.bytes.size());
    Bytes info;
    add32(info, declared);
    add32(info, 0);
    const std::vector<Chunk> chunks = split(s);
    add32(info, static_cast<uint32_t>(chunks.size()));
    for (int i = 0; i < 5; ++i) add32(info, i == 0 ? 0x7400 : 0);
    Bytes name(64, 0);
    // Copies at most 63 bytes, so the 64-byte field keeps a closing zero.
    std::memcpy(name.data(), s.name.data(), std::min<size_t>(s.name.size(), 63));
    append(info, name);
    for (const Chunk& c : chunks) {
      Bytes data = compress ? compress2004(c.bytes) : c.bytes;
      if (o.protection && (encrypted_kind(kind) || (kind == 13 && (o.protection->security_byte & 6))))
        encrypt(o.protection->password, data.data(), data.size());
      const int32_t number = static_cast<int32_t>(pages.size()) + 1;
      Bytes page(32, 0);
      append(page, data);
      pages.push_back({number, page});
      add32(info, static_cast<uint32_t>(number));
      const bool first_page = first_section && &c == &chunks.front();
      // Counts the packed bytes without the 32 bytes in front of them, whereas the page map counts
      // the whole page.
      add32(info, first_page && o.declared_page_size ? o.declared_page_size : static_cast<uint32_t>(data.size()));
      add32(info, static_cast<uint32_t>(c.start));
      add32(info, 0);
    }
    append(map_data, info);
  }
  if (o.empty_section_map) map_data.assign(100, 0);
  // Puts a 20-byte header before the packed data: signature, unpacked size, packed size and two
  // zeros.
  auto system_page = [](uint32_t signature, const Bytes& data) {
    const Bytes packed = compress2004(data);
    Bytes page;
    add32(page, signature);
    add32(page, static_cast<uint32_t>(data.size()));
    add32(page, static_cast<uint32_t>(packed.size()));
    add32(page, 0);
    add32(page, 0);
    append(page, packed);
    return page;
  };
  // The page map lists every page with its size; a gap is a negative number
  // followed by four more values.
  Bytes page_map;
  Bytes body;
  // The page map gives sizes and no addresses, so a page's position is the sum of the sizes before
  // it. Entry and bytes are therefore added together, in the same order.
  auto place = [&](int32_t number, const Bytes& bytes) {
    add32(page_map, static_cast<uint32_t>(number));
    add32(page_map, static_cast<uint32_t>(bytes.size()));
    append(body, bytes);
  };
  for (const Page& p : pages) place(p.number, p.bytes);
  int32_t next = static_cast<int32_t>(pages.size()) + 1;
  const Bytes section_map = system_page(0x4163003B, map_data);
  if (o.decoy_section_map) place(next++, system_page(0x4163003B, Bytes(116, 0)));
  if (o.page_map_gap) {
    // The gap takes 64 bytes of the file but no page number. The real section map comes after it,
    // so a reader that skips the gap's size looks for that map in the wrong place.
    place(-1, Bytes(64, 0xEE));
    for (int i = 0; i < 4; ++i) add32(page_map, 0);
  }
  place(next++, section_map);
  Bytes file(0x100, 0);
  std::memcpy(file.data(), "AC1018", 6);
  file[24] = o.protection ? o.protection->security_byte : 0;
  append(file, body);
  const uint32_t page_map_address = static_cast<uint32_t>(file.size());
  append(file, system_page(0x41630E3B, page_map));
  // The address counts from the end of the 0x100-byte file header and is stored masked. The page
  // map is not listed in itself, so this field is the way to it.
  put32(file, 212, (page_map_address - 0x100) ^ dwgacc::dwg13::CDwg16File::HeaderMask());
  return file;
}

// --- R2007 -------------------------------------------------------------------------------

Bytes build_r2007(const std::vector<Section>& input, const Options& o) {
  std::vector<Section> sections = input;
  const Protection* p = o.protection;
  if (p) sections.push_back({"AcDb:Security", security_section(*p)});
  std::vector<Page2007> pages;
  Bytes map_data;
  for (const Section& s : sections) {
    const int kind = kind_of(s.name);
    const bool encrypted = p && !p->plain_header && encrypted_kind(kind);
    const std::vector<Chunk> chunks = split(s);
    const std::u16string name = wide(s.name);
    const size_t first_page = pages.size();
    for (const Chunk& c : chunks) {
      // The header of a protected drawing is compressed even when raw pages are asked for, and
      // data_page reports a failure if it does not shrink.
      const bool header_check = kind == 1 && p;
      Page2007 page = data_page(c.bytes, !o.raw_pages || header_check, header_check,
                                encrypted ? &p->password : nullptr);
      page.id = static_cast<int64_t>(pages.size()) + 1;
      const bool spaced = &s == &sections.front();
      // Gaps widen with the page's index in the first section: with a gap of 50, the third page
      // moves from 800 to 900.
      page.offset = c.start + (spaced ? (pages.size() - first_page) * o.page_gap : 0);
      pages.push_back(std::move(page));
    }
    const bool first_section = &s == &sections.front();
    const size_t gaps = first_section ? (chunks.size() - 1) * o.page_gap : 0;
    // The gaps belong to the section's size, one fewer than it has pages.
    add64(map_data, first_section && o.declared_size ? o.declared_size : s.bytes.size() + gaps);
    add64(map_data, 0x7400);
    add64(map_data, encrypted ? 1 : 0);
    add64(map_data, 0);
    // Bytes including the two closing zeros: "AcDb:Header" has 11 characters and gives 24.
    add64(map_data, 2 * (name.size() + 1));
    add64(map_data, 0);
    add64(map_data, 4);
    add64(map_data, chunks.size());
    for (char16_t ch : name) {
      map_data.push_back(static_cast<uint8_t>(ch));
      map_data.push_back(0);
    }
    map_data.insert(map_data.end(), {0, 0});
    for (size_t i = first_page; i < pages.size(); ++i) {
      add64(map_data, pages[i].offset);
      add64(map_data, pages[i].stored.size());
      add64(map_data, static_cast<uint64_t>(pages[i].id));
      add64(map_data, first_section && i == first_page && o.declared_page_size ? o.declared_page_size
                                                                            : pages[i].uncompressed);
      add64(map_data, pages[i].compressed);
      add64(map_data, 0);
      add64(map_data, 0);
    }
  }
  size_t section_map_compressed = 0;
  Page2007 section_map;
  // The section map is stored as one more page after the data pages, and the header refers to it
  // by this number.
  section_map.id = static_cast<int64_t>(pages.size()) + 1;
  section_map.stored = system_page(map_data, &section_map_compressed);
  pages.push_back(section_map);

  // The page map: layout 4 keeps it behind the pages, layout 1 at 0x480 as
  // the first page it lists.
  Bytes page_map, page_map_stored;
  size_t page_map_compressed = 0;
  const int64_t page_map_id = static_cast<int64_t>(pages.size()) + 1;
  // In layout 1 the page map lists its own stored size, which can alter how it compresses. It is
  // rebuilt until the size written matches the size obtained. Stored sizes are multiples of 255,
  // so a few changed bytes rarely matter. A wrong size would shift the position of the pages
  // behind it. Layout 4 needs one pass.
  for (size_t own = 0, last = 1;;) {
    page_map.clear();
    if (o.layout1) {
      add64(page_map, own);
      add64(page_map, static_cast<uint64_t>(page_map_id));
    }
    for (const Page2007& page : pages) {
      add64(page_map, page.stored.size());
      add64(page_map, static_cast<uint64_t>(page.id));
    }
    page_map_stored = system_page(page_map, &page_map_compressed);
    if (!o.layout1 || page_map_stored.size() == own || last == own) break;
    last = own;
    own = page_map_stored.size();
  }

  Bytes file(0x480, 0);
  std::memcpy(file.data(), o.layout1 ? "AC701a" : "AC1021", 6);
  file[24] = p ? p->security_byte : 0;
  if (o.layout1) append(file, page_map_stored);
  for (const Page2007& page : pages) append(file, page.stored);
  const size_t page_map_position = file.size();
  if (!o.layout1) append(file, page_map_stored);
  // Layout 1 lists the page map as a page, so it counts as well.
  const uint32_t page_count = static_cast<uint32_t>(pages.size() + (o.layout1 ? 1 : 0));

  Bytes header(0x118, 0);
  if (o.layout1) {
    put32(header, 0x38, 0x7777777);  // not used by this layout
    put32(header, 0x90, 1);
    put32(header, 0x68, static_cast<uint32_t>(page_map_compressed));
    put32(header, 0x70, page_count);
    put32(header, 0xD0, static_cast<uint32_t>(section_map_compressed));
    put32(header, 0xA8, static_cast<uint32_t>(section_map.id));
    put32(header, 0xE0, 1);
  } else {
    // An override of 0 keeps the true value, here and for the compressed size below.
    put32(header, 0x18, o.page_map_factor ? o.page_map_factor : 1);
    // Measured from 0x480, where the pages begin.
    put32(header, 0x38, static_cast<uint32_t>(page_map_position - 0x480));
    put32(header, 0x50, o.page_map_compressed ? o.page_map_compressed : static_cast<uint32_t>(page_map_compressed));
    put32(header, 0x60, page_count);
    put32(header, 0xB0, static_cast<uint32_t>(section_map_compressed));
    put32(header, 0xC0, static_cast<uint32_t>(section_map.id));
    put32(header, 0xD8, 1);
  }
  const Bytes packed = compress2007(header);
  Bytes data(32, 0);
  // The packed size goes into the 32 bytes before the data, at a place that depends on the layout.
  put32(data, o.layout1 ? 16 : 24, static_cast<uint32_t>(packed.size()));
  append(data, packed);
  // Three codewords of 239 bytes hold 717; anything beyond that would be lost in interleaving.
  EXPECT_LE(data.size(), 717u);
  const Bytes stored = interleave2007(data, 3, 239);
  // The 765 stored bytes run from 0x80 to 0x37D and so stay clear of the pages at 0x480.
  std::copy(stored.begin(), stored.end(), file.begin() + 0x80);
  return file;
}

// Reads the sections of a real drawing through the container under test. A file that cannot be
// read gives no bytes, hence no container and an empty list. A section that fails to load is left
// out, so callers may get fewer than four.
std::vector<Section> drawing_sections(const std::string& path, int version_code) {
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
  dwgacc::dwg13::MemorySource source({bytes.data(), static_cast<int64_t>(bytes.size())});
  dwgacc::dwg13::CDBaseFile* container = nullptr;
  std::vector<Section> sections;
  if (!dwgacc::dwg13::dwg16_create_section_container(&container, nullptr, nullptr, 0, version_code,
                                                      source, path.c_str()))
    return sections;
  const std::pair<int, const char*> kinds[] = {
      {1, "AcDb:Header"}, {3, "AcDb:Classes"}, {4, "AcDb:Handles"}, {7, "AcDb:AcDbObjects"}};
  for (auto [kind, name] : kinds) {
    dwgacc::dwg13::ByteSpan span;
    // The bytes are copied because the container is destroyed before the sections are returned.
    if (dwgacc::dwg13::dwg16_get_section_file(container, &span, kind))
      sections.push_back({name, Bytes(span.data, span.data + span.size)});
  }
  dwgacc::dwg13::dwg16_destroy_section_container(&container);
  return sections;
}

}  // namespace dwg2004test
