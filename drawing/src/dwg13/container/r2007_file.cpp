/*
 * Opens an R2007 section container and assembles its sections on request. Open reads the file
 * header, which locates the page map; the page map gives pages their file positions, and the
 * section map, itself stored in such a page, lists the pages of each section. ReadSection relies
 * on the maps these steps leave behind. One decompressor serves all reads, so its output has to be
 * copied before the next page is handled.
 */
#include "dwg13/container/r2007_file.h"

#include <algorithm>
#include <cstring>

#include "dwg13/container/decryptor.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int64_t kFileHeaderOffset = 0x80;
constexpr int64_t kFileHeaderStored = 1275;
constexpr int64_t kFileHeaderData = 1024;
constexpr int64_t kPrefixSize = 32;
constexpr int64_t kPagesStart = 0x480;
constexpr int64_t kSectionHead = 64;
constexpr int64_t kSectionPageRecord = 56;
constexpr uint8_t kPlainHeaderStart[3] = {0x0F, 0x00, 0x5F};


// Header fields by layout: layout 4 ("AC1021"), layout 1 ("AC701a").
struct HeaderFields {
  int page_map_factor, page_map_position, page_map_compressed, page_count;
  int section_map_compressed, section_map_id, section_map_factor;
  int prefix_compressed;  // index of the prefix value holding the data's compressed length
};
// The first seven numbers are byte offsets for Dwg17Header::at, so 0x18 selects values[6]. A page
// map position of -1 means that the header holds none and the map starts at kPagesStart.
constexpr HeaderFields kLayout4 = {0x18, 0x38, 0x50, 0x60, 0xB0, 0xC0, 0xD8, 2};
constexpr HeaderFields kLayout1 = {0x90, -1, 0x68, 0x70, 0xD0, 0xA8, 0xE0, 0};

// A stored page read into a zeroed buffer of its size.
bool read_page(DrawingSource& file, int64_t position, int64_t size, std::vector<uint8_t>& buffer) {
  // The size is checked against the file before the buffer is allocated, so a damaged size cannot
  // ask for a huge one.
  if (size <= 0 || size > file.size() || position < 0) return false;
  buffer.assign(static_cast<size_t>(size), 0);
  return file.read(position, buffer.data(), size) >= 0;
}

// The length of a system page's data: its compressed size rounded up to 8
// bytes, times its repeat factor. false when it is more than the file holds
// (no page can be longer: a damaged size or factor).
bool system_page_length(uint32_t factor, uint32_t compressed, int64_t file_size, int64_t* length) {
  // A compressed size of 13 rounds up to 16, and with factor 3 the length is 48.
  const int64_t rounded = (int64_t{compressed} + 7) / 8 * 8;
  // Dividing the file size avoids the product of two 32-bit values, which could overflow 64 signed
  // bits.
  if (rounded > file_size || (rounded > 0 && int64_t{factor} > file_size / rounded)) return false;
  *length = int64_t{factor} * rounded;
  return true;
}

}  // namespace

CDwg17File::CDwg17File(DwgHostServices* services, void* context, int is_protected,
                       DrawingSource& file, const char* path)
    : CDBaseFile(services, context, is_protected, file, path) {}

// Gives kind 0 for a name holding a zero or a character beyond ASCII; other names are narrowed and
// looked up in the shared name table.
int CDwg17File::SectionKindFromName(const std::u16string& name) {
  std::string narrow;
  for (char16_t c : name) {
    if (c == 0 || c > 0x7F) return 0;
    narrow += static_cast<char>(c);
  }
  return section_kind_from_name(narrow.c_str());
}

bool CDwg17File::ReadSystemPage(int64_t position, int64_t stored, uint32_t factor,
                                uint32_t compressed, int type, std::vector<uint8_t>& out) {
  int64_t length = 0;
  std::vector<uint8_t> buffer;
  // A compressed size above the length, as with factor 0, would make the decompressor read beyond
  // the de-interleaved data.
  if (!system_page_length(factor, compressed, file_.size(), &length) || compressed > length ||
      !read_page(file_, position, stored, buffer) ||
      !Dwg17Interleave::Deinterleave(buffer.data(), length, stored, type))
    return false;
  const uint8_t* data = nullptr;
  int64_t produced = 0;
  if (!decompressor_.Decompress(buffer.data(), compressed, &data, &produced)) return false;
  // The data still lies in the decompressor's own buffer, which the next call overwrites.
  out.assign(data, data + produced);
  return true;
}

int CDwg17File::ReadHeader() {
  if (!file_.read_exact(0, version_, 6)) return 0;
  if (std::memcmp(version_, "AC1021", 6) == 0)
    layout_ = 4;
  else if (std::memcmp(version_, "AC701a", 6) == 0)
    layout_ = 1;
  else
    return 0;
  std::vector<uint8_t> stored(kFileHeaderStored, 0);
  if (file_.read(kFileHeaderOffset, stored.data(), kFileHeaderStored) < 0 ||
      !Dwg17Interleave::Deinterleave(stored.data(), kFileHeaderData, kFileHeaderStored,
                                     Dwg17Interleave::kFileHeader))
    return 0;
  Dwg17Header& h = layout_ == 1 ? header1_ : header4_;
  std::memcpy(h.prefix, stored.data(), sizeof(h.prefix));
  for (int i = 0; i < 4; ++i) h.prefix_values[i] = le32(stored.data() + 16 + 4 * i);
  const HeaderFields& f = layout_ == 1 ? kLayout1 : kLayout4;
  const int64_t compressed = h.prefix_values[f.prefix_compressed];
  // The compressed data follows the 32-byte prefix within the 1024 data bytes, so at most 992
  // bytes can belong to it.
  if (compressed > kFileHeaderData - kPrefixSize) return 0;
  const uint8_t* data = nullptr;
  int64_t produced = 0;
  if (!decompressor_.Decompress(stored.data() + kPrefixSize, compressed, &data, &produced)) return 0;
  // Values beyond the decompressed data keep their zeros, and data beyond 57 values (228 bytes) is
  // ignored.
  for (int i = 0; i < 57 && 4 * i + 4 <= produced; ++i) h.values[i] = le32(data + 4 * i);
  return 1;
}

int CDwg17File::ReadPageMap() {
  const Dwg17Header& h = header();
  const HeaderFields& f = layout_ == 1 ? kLayout1 : kLayout4;
  const int64_t position = f.page_map_position < 0 ? kPagesStart : h.at(f.page_map_position) + kPagesStart;
  const uint32_t factor = h.at(f.page_map_factor), compressed = h.at(f.page_map_compressed);
  int64_t codewords = 0, data_bytes = 0, length = 0;
  if (!system_page_length(factor, compressed, file_.size(), &length)) return 0;
  // The header gives no stored size for the page map, so it is worked out from the number of
  // codewords the data length needs.
  Dwg17Interleave::GetBlockLayout(Dwg17Interleave::kPageMap, length, &codewords, &data_bytes);
  std::vector<uint8_t> map;
  if (!ReadSystemPage(position, codewords * Dwg17Interleave::kCodeword, factor, compressed,
                      Dwg17Interleave::kPageMap, map))
    return 0;
  // The page count in the header is capped by the 16-byte records really present in the map.
  const int64_t count = std::min<int64_t>(h.at(f.page_count), static_cast<int64_t>(map.size()) / 16);
  // The map stores sizes but no positions: pages lie one after another in map order. With sizes
  // 0x400 and 0x200 the first page is at 0x480, the second at 0x880 and a third at 0xA80. Every
  // record therefore has to advance the position, whatever its id.
  int64_t at = kPagesStart;
  for (int64_t i = 0; i < count; ++i) {
    Dwg17PageInfo page;
    page.size = le32(&map[static_cast<size_t>(16 * i)]);
    page.id = static_cast<int32_t>(le32(&map[static_cast<size_t>(16 * i + 8)]));
    page.position = at;
    // For a repeated id, emplace keeps the first page.
    page_map_.emplace(page.id, page);
    at += page.size;
  }
  return 1;
}

int CDwg17File::ReadSectionMap() {
  const Dwg17Header& h = header();
  const HeaderFields& f = layout_ == 1 ? kLayout1 : kLayout4;
  // The header names the section map by page id only, so the page map must have been read before.
  const auto page = page_map_.find(static_cast<int32_t>(h.at(f.section_map_id)));
  if (page == page_map_.end()) return 0;
  std::vector<uint8_t> map;
  if (!ReadSystemPage(page->second.position, page->second.size, h.at(f.section_map_factor),
                      h.at(f.section_map_compressed), Dwg17Interleave::kSectionMap, map))
    return 0;
  const int64_t end = static_cast<int64_t>(map.size());
  // A record that runs past the data ends the map.
  for (int64_t p = 0; p + kSectionHead <= end;) {
    Dwg17SectionInfo info;
    for (int i = 0; i < 8; ++i) {
      info.head[i][0] = le32(&map[static_cast<size_t>(p + 8 * i)]);
      info.head[i][1] = le32(&map[static_cast<size_t>(p + 8 * i + 4)]);
    }
    p += kSectionHead;
    // The name length counts bytes, two for each UTF-16 unit.
    const int64_t name_length = info.head[4][0];
    const int64_t page_count = info.head[7][0];
    if (name_length > end - p) break;
    for (int64_t i = 0; i + 1 < name_length; i += 2) {
      const char16_t c = static_cast<char16_t>(map[static_cast<size_t>(p + i)] |
                                               (map[static_cast<size_t>(p + i + 1)] << 8));
      // A zero unit ends the name early, but the position still advances by the full name length
      // to reach the page records.
      if (c == 0) break;
      info.name += c;
    }
    p += name_length;
    info.kind = SectionKindFromName(info.name);
    // Comparing with a quotient keeps the records inside the map: with 112 bytes left, two pages
    // fit and a count of 3 ends the map, dropping this section.
    if (page_count > (end - p) / kSectionPageRecord) break;
    for (int64_t i = 0; i < page_count; ++i, p += kSectionPageRecord) {
      Dwg17SectionPage sp;
      for (int v = 0; v < 7; ++v) {
        sp.values[v][0] = le32(&map[static_cast<size_t>(p + 8 * v)]);
        sp.values[v][1] = le32(&map[static_cast<size_t>(p + 8 * v + 4)]);
      }
      info.pages.push_back(sp);
    }
    // Sections without data are left out, so ReadSection reports them as not found.
    if (info.data_size() != 0) sections_.push_back(std::move(info));
  }
  return sections_.empty() ? 0 : 1;
}

int CDwg17File::Open() {
  int result = ReadHeader() && ReadPageMap() && ReadSectionMap() ? 1 : 0;
  // The password is checked only once header and maps are readable; the security flags are read
  // even after a failure.
  if (result && is_protected()) result = CheckPassword();
  ReadSecurityFlags();
  return result;
}

// Builds the section in the shared section buffer, page by page: read, de-interleave, decrypt,
// decompress, append. This order undoes the storage steps and must not change. The first section
// of the kind is used, and any page that fails makes the whole section fail.
int CDwg17File::ReadSection(int kind) {
  const Dwg17SectionInfo* info = nullptr;
  for (const Dwg17SectionInfo& s : sections_) {
    if (s.kind != kind) continue;
    info = &s;
    break;
  }
  if (!info) return 0;
  const int64_t size = info->data_size();
  // Each page yields at most kOutputLimit bytes, so a larger section size is refused before memory
  // is prepared for it.
  if (size > static_cast<int64_t>(info->pages.size()) * Dwg17Decompressor::kOutputLimit ||
      !PlausibleSectionSize(size))
    return 0;
  PrepareSectionBuffer(size);
  const uint32_t flags = GetSectionFlags(kind);
  std::vector<uint8_t> buffer;
  for (const Dwg17SectionPage& sp : info->pages) {
    const int64_t used = static_cast<int64_t>(section_buffer().size());
    // Gaps between pages read as zeros: a page at offset 0x8000 after 0x7000 bytes is preceded by
    // 0x1000 zeros.
    if (sp.offset() > used && !AppendZeros(static_cast<size_t>(sp.offset() - used))) return 0;
    const auto page = page_map_.find(sp.id());
    if (page == page_map_.end()) return 0;
    if (!read_page(file_, page->second.position, page->second.size, buffer)) return 0;
    const int64_t stored = static_cast<int64_t>(buffer.size());
    const int64_t compressed = sp.compressed(), uncompressed = sp.uncompressed();
    // The steps below process this many bytes of the buffer, so the compressed size must not
    // exceed what was stored.
    if (compressed > stored || uncompressed > Dwg17Decompressor::kOutputLimit) return 0;
    if (info->encoding() == 4 &&
        !Dwg17Interleave::Deinterleave(buffer.data(), compressed, stored, Dwg17Interleave::kDataPage))
      return 0;
    // These start bytes show a header that is not encrypted. The flag stays set, so decryption is
    // skipped for the sections read afterwards too.
    if (kind == kSectionHeader && stored >= 3 && std::memcmp(buffer.data(), kPlainHeaderStart, 3) == 0)
      plain_header_ = 1;
    if ((flags & kSectionDecrypted) && !plain_header_) {
      if (!decryptor() || !decryptor()->Decrypt(buffer.data(), static_cast<size_t>(compressed)))
        return 0;
      // A decrypted header has to begin with the same bytes; otherwise the key did not fit and
      // error 2 is set.
      if (kind == kSectionHeader && std::memcmp(buffer.data(), kPlainHeaderStart, 3) != 0) {
        SetError(2);
        return 0;
      }
    }
    const uint8_t* bytes = buffer.data();
    int64_t available = stored;
    // Only a compressed size below the uncompressed one marks compressed data; otherwise the
    // stored bytes are taken as they are.
    if (compressed < uncompressed) {
      if (!decompressor_.Decompress(buffer.data(), compressed, &bytes, &available)) return 0;
    } else if (uncompressed > stored) {
      return 0;
    }
    // A short page gives zeros to its uncompressed size.
    const int64_t taken = std::clamp<int64_t>(available, 0, uncompressed);
    if (!AppendSection(bytes, static_cast<size_t>(taken)) ||
        !AppendZeros(static_cast<size_t>(uncompressed - taken)))
      return 0;
  }
  return static_cast<int64_t>(section_buffer().size()) == size ? 1 : 0;
}

}  // namespace dwgacc::dwg13
