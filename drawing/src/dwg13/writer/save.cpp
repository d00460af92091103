// The save of an edited R13/R14 drawing: a complete new file written beside
// the drawing and renamed over it.
#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/side_files.h"
#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"

namespace dwgacc::dwg13 {

// Asked after the scratch file is written, after it is flushed, after the note is made, just
// before the rename and after it. An answer of false at any step but the last fails the save as an
// I/O error there would; with no hook set the save runs straight through.
std::function<bool(int step)> dwg13_save_step_hook;

namespace {

// A locator record is 9 bytes: a number, then offset and size as four bytes each, low byte first.
// With five locators the records fill bytes 25 to 69 and the check value stands at 70.
constexpr int kLocatorsAt = 25;
constexpr int kSentinel = 16;
// Tested after an entry has been added, with the two size bytes counted in, so an entry is not
// split between sections.
constexpr size_t kMapSectionLimit = 2032;

// Puts the high half above the low one, so that comparing keys compares handles as numbers: high
// 1, low 2 gives 0x100000002.
uint64_t key(Handle64 h) { return (uint64_t{h.high} << 32) | h.low; }

// The top byte is widened to unsigned before its shift, which keeps it out of the sign bit of an
// int. Callers that need a signed offset or size cast the result to int32_t.
uint32_t get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

bool step(int which) { return !dwg13_save_step_hook || dwg13_save_step_hook(which); }

// Goes on after a short write until all bytes are out. A write that returns zero or an error ends
// it with false, and write_drawing then removes the file.
bool step_and_write(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// The value is XORed into the check value of the file head, so it has to fit the number of
// locators the head holds.
uint16_t head_crc_mask(int locators) {
  switch (locators) {
    case 3: return 0xA598;
    case 4: return 0x8101;
    case 5: return 0x3CC4;
    case 6: return 0x8461;
    default: return 0;
  }
}

// Appends the object map sections of the entries (handle, offset), sorted by handle.
void write_object_map(const std::vector<std::pair<uint64_t, int64_t>>& entries,
                      std::vector<uint8_t>& out) {
  std::vector<uint8_t> section;
  uint64_t last_handle = 0;
  int64_t last_offset = 0;
  auto flush = [&] {
    const size_t size = section.size() + 2;
    // The size is stored high byte first and counts itself but not the check value behind it: 300
    // bytes of entries give 302, written 01 2E.
    std::vector<uint8_t> framed = {static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size & 0xFF)};
    framed.insert(framed.end(), section.begin(), section.end());
    const uint16_t crc = dwg_crc16(framed.data(), framed.size(), 0xC0C1);
    framed.push_back(static_cast<uint8_t>(crc >> 8));
    framed.push_back(static_cast<uint8_t>(crc & 0xFF));
    out.insert(out.end(), framed.begin(), framed.end());
    section.clear();
    // Differences start from zero again in a new section, so its first entry holds a full handle
    // and offset and the section can be read without the one before.
    last_handle = 0;
    last_offset = 0;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entries are differences from the one before: (16, 1000) and (18, 900) are written as 16,
    // 1000 and then 2, -100. The handle difference is unsigned, so the entries must come in
    // ascending order or it wraps round.
    write_modular_char(entries[i].first - last_handle, section);
    write_signed_modular_char(static_cast<int32_t>(entries[i].second - last_offset), section);
    last_handle = entries[i].first;
    last_offset = entries[i].second;
    if (section.size() + 2 >= kMapSectionLimit || i + 1 == entries.size()) flush();
  }
  // A section of size 2 holds no entries and ends the map. An empty list of entries gives this
  // section alone.
  const uint8_t closing[2] = {0x00, 0x02};
  const uint16_t crc = dwg_crc16(closing, 2, 0xC0C1);
  out.insert(out.end(), {0x00, 0x02, static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc & 0xFF)});
}

namespace {

constexpr uint8_t kSecondHeaderSentinel[16] = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                               0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};

// The second file header of R13/R14 drawings repeats the section locators
// and the handle seed: it is written anew with the values of the saved
// drawing. moved gives the new offset of an old one; own is the new offset of
// the header itself. Empty when the header is not of the known layout.
std::vector<uint8_t> rewrite_second_header(const uint8_t* at, size_t available,
                                           const std::function<int64_t(int64_t, bool)>& moved,
                                           int64_t header_growth, int64_t classes_growth,
                                           int64_t map_size, Handle64 seed,
                                           const int32_t* head_offsets, const int32_t* head_sizes,
                                           int locators, int64_t own) {
  if (available < 40 || std::memcmp(at, kSecondHeaderSentinel, 16) != 0) return {};
  const int64_t size = static_cast<int32_t>(get32(at + 16));
  // The size field counts itself, the data, the check value and any bytes behind it, but neither
  // sentinel. Hence 16 bytes before it and 16 after it must fit as well.
  if (size < 20 || 16 + size + 16 > static_cast<int64_t>(available)) return {};
  PackedBits b(at + 20, (size - 4) * 8);
  b.bl();  // where the header stood
  const int64_t prefix_from = b.pos;
  // The locator records follow a prefix of fixed bytes: find them by the
  // first three, which every drawing gives.
  int64_t records_at = -1;
  // The search moves bit by bit because the values before the records vary in length. It starts 8
  // bits in, as the byte just before the first record is the record count, read once the records
  // are found.
  for (int64_t start = prefix_from + 8; start < 700 && records_at < 0; ++start) {
    PackedBits t = b;
    t.pos = start;
    bool match = true;
    for (int i = 0; i < 3 && match; ++i)
      match = t.rc() == static_cast<uint32_t>(i) && t.bl() == head_offsets[i] &&
              t.bl() == head_sizes[i];
    if (match && !t.overrun) records_at = start;
  }
  if (records_at < 0) return {};
  b.pos = records_at - 8;
  const int count = static_cast<int>(b.rc());
  if (count != locators) return {};
  SpreadWriter w;
  std::vector<uint8_t> spread;
  spread_bytes(at + 20, static_cast<size_t>(size - 4), spread);
  // The header's own offset is replaced; the prefix copied next runs up to and including the
  // record count, since b already stands behind it.
  w.bitlong(static_cast<int32_t>(own));
  w.append(spread.data() + prefix_from, static_cast<int>(b.pos - prefix_from));
  for (int i = 0; i < count; ++i) {
    const uint32_t number = b.rc();
    const int64_t offset = static_cast<int32_t>(b.bl());
    int64_t length = static_cast<int32_t>(b.bl());
    int64_t now = offset;
    // A record with offset and size both zero is an unused one and stays so. For the others an
    // offset that cannot be placed in the new file gives up the rewrite, and the old header is
    // copied instead.
    if (offset != 0 || length != 0) {
      now = moved(offset, true);
      if (now < 0) return {};
      if (number == 0) length += header_growth;
      if (number == 1) length += classes_growth;
      if (number == 2) length = map_size;
    }
    w.raw_char(static_cast<uint8_t>(number));
    w.bitlong(static_cast<int32_t>(now));
    w.bitlong(static_cast<int32_t>(length));
  }
  const int handles = b.bs();
  w.bitshort(handles);
  for (int i = 0; i < handles && !b.overrun; ++i) {
    const uint32_t n = b.rc(), number = b.rc();
    uint8_t bytes[16] = {};
    for (uint32_t k = 0; k < n && k < 16; ++k) bytes[k] = static_cast<uint8_t>(b.rc());
    if (n > 8) return {};
    // Handle record 0 is the seed. It may need more bytes than the old one had, so its byte count
    // is written anew, then its bytes from the highest down; the other records are copied.
    if (number == 0) {
      const int count_now = handle_byte_count(seed);
      const uint64_t value = key(seed);
      w.raw_char(static_cast<uint8_t>(count_now));
      w.raw_char(0);
      for (int k = count_now - 1; k >= 0; --k) w.raw_char(static_cast<uint8_t>((value >> (8 * k)) & 0xFF));
    } else {
      w.raw_char(static_cast<uint8_t>(n));
      w.raw_char(static_cast<uint8_t>(number));
      for (uint32_t k = 0; k < n; ++k) w.raw_char(bytes[k]);
    }
  }
  if (b.overrun) return {};
  // The data is padded to a whole byte before the check value: a last bit position of 1001 means
  // 126 bytes. What the size field leaves after the data and the two check bytes is carried over
  // unchanged, with the closing sentinel.
  const int64_t old_data = (b.pos + 7) / 8;  // bytes behind the size field
  const int64_t rest = size - 4 - old_data - 2;  // the bytes behind the check value
  if (rest < 0) return {};
  const std::vector<uint8_t> data = w.pack();
  std::vector<uint8_t> out(at, at + 16);
  append_section_body(out, static_cast<uint32_t>(4 + data.size() + 2 + rest), data);
  const uint8_t* tail = at + 20 + old_data + 2;
  out.insert(out.end(), tail, tail + rest + 16);
  return out;
}

}  // namespace

namespace {

// A value of the header variables section replaced: the bits [from, to) of
// the section's data and what stands there instead.
struct Replacement {
  int64_t from = 0, to = 0;
  SpreadWriter bits;
};

bool same_point(const CE_Point& a, const CE_Point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// Compares the values that rewrite_header_section can write. A variable added to one must be added
// to the other, or its change is either not noticed or not written. The handle seed is tested
// apart, by write_drawing.
bool Dwg13Editor::header_changed() const {
  const HeaderVars& a = header_;
  const HeaderVars& b = snapshot_;
  bool same = a.attmode == b.attmode && a.dimasz == b.dimasz && same_point(a.extmax, b.extmax) &&
              same_point(a.extmin, b.extmin) && same_point(a.insbase, b.insbase) &&
              a.ltscale == b.ltscale && a.plinegen == b.plinegen && a.psltscale == b.psltscale &&
              a.tilemode == b.tilemode && a.current_vp_header[0] == b.current_vp_header[0] &&
              a.current_vp_header[1] == b.current_vp_header[1];
  for (int i = 0; i < 5; ++i) same = same && a.useri[i] == b.useri[i] && a.userr[i] == b.userr[i];
  return !same;
}

// The header variables section with the values that changed since the
// drawing was opened written anew (the handle seed, the variables a caller
// may set); the rest is copied bit for bit. The section's size field and
// check value follow its new length.
std::vector<uint8_t> Dwg13Editor::rewrite_header_section() const {
  // An empty result means the section could not be rewritten, and write_drawing then fails the
  // save rather than drop the changes.
  const int64_t start = r_.section_offsets[0];
  const int64_t data_start = r_.header_data_start;
  const int64_t size = r_.header_size;
  const std::vector<uint8_t>& f = r_.file;
  if (start <= 0 || data_start + size + 2 + kSentinel > static_cast<int64_t>(f.size())) return {};
  const int64_t bits = size * 8;
  PackedBits c(f.data() + data_start, bits);
  std::vector<Replacement> changes;
  const HeaderVars& now = header_;
  const HeaderVars& was = snapshot_;
  // Reads the old value once to learn where it ends, since the new one may take a different number
  // of bits. Positions refer to the old data throughout, so earlier changes do not shift later
  // ones. It moves c, which is why the loops below note the next position first.
  auto replace = [&](int64_t from, const std::function<void()>& skip,
                     const std::function<void(SpreadWriter&)>& write) {
    c.pos = from;
    skip();
    Replacement r;
    r.from = from;
    r.to = c.pos;
    write(r.bits);
    changes.push_back(std::move(r));
  };
  auto skip_bd = [&] { c.bd(); };
  auto skip_bs = [&] { c.bs(); };
  auto skip_h = [&] { c.h(); };
  const int32_t* m = r_.header_marks;
  // One mark that is missing or outside the data refuses the whole rewrite, even if the value it
  // points to has not changed.
  for (int i = 0; i < kMarkCount; ++i)
    if (m[i] <= 0 || m[i] >= bits) return {};
  if (now.current_vp_header[0] != was.current_vp_header[0] ||
      now.current_vp_header[1] != was.current_vp_header[1])
    replace(m[kMarkViewportHeader], skip_h, [&](SpreadWriter& w) {
      w.handle({now.current_vp_header[0], now.current_vp_header[1]}, 0x50);
    });
  // Flags: PLINEGEN is the second, PSLTSCALE the seventh, TILEMODE the 19th.
  const struct {
    int bit;
    bool changed;
    int value;
  } flags[] = {{1, now.plinegen != was.plinegen, static_cast<int>(now.plinegen)},
               {6, now.psltscale != was.psltscale, now.psltscale & 0xFF},
               {18, now.tilemode != was.tilemode, now.tilemode & 0xFF}};
  for (const auto& flag : flags)
    if (flag.changed)
      replace(m[kMarkFlags] + flag.bit, [&] { c.bits(1); },
              [&](SpreadWriter& w) { w.bit(flag.value != 0); });
  if (now.attmode != was.attmode)
    replace(m[kMarkAttmode], skip_bs, [&](SpreadWriter& w) { w.bitshort(now.attmode); });
  c.pos = m[kMarkUseri];
  // A bit-short takes from 2 to 18 bits, so the place of the third value is known only after
  // reading the first two.
  for (int i = 0; i < 5; ++i) {
    const int64_t at = c.pos;
    c.bs();
    const int64_t next = c.pos;
    if (now.useri[i] != was.useri[i])
      replace(at, skip_bs, [&](SpreadWriter& w) { w.bitshort(now.useri[i]); });
    c.pos = next;
  }
  // LTSCALE, eight doubles copied, USERR1 to USERR5.
  c.pos = m[kMarkLtscale];
  for (int i = 0; i < 14; ++i) {
    const int64_t at = c.pos;
    c.bd();
    const int64_t next = c.pos;
    // Index 0 is LTSCALE, 1 to 8 give null and are passed over, 9 to 13 are the user reals: index
    // 11 is userr[2], USERR3.
    const double* value = i == 0 ? &now.ltscale : i >= 9 ? &now.userr[i - 9] : nullptr;
    const double* old = i == 0 ? &was.ltscale : i >= 9 ? &was.userr[i - 9] : nullptr;
    if (value && *value != *old) replace(at, skip_bd, [&](SpreadWriter& w) { w.bitdouble(*value); });
    c.pos = next;
  }
  if (key(seed_) != key(r_.header.handle_seed)) {
    const int32_t seed_from = r_.handle_seed_bits[0];
    if (seed_from <= 0 || seed_from >= bits) return {};
    replace(seed_from, skip_h, [&](SpreadWriter& w) { w.handle(seed_, 0); });
  }
  // INSBASE, EXTMIN, EXTMAX of model space: each coordinate on its own.
  const CE_Point* points_now[3] = {&now.insbase, &now.extmin, &now.extmax};
  const CE_Point* points_was[3] = {&was.insbase, &was.extmin, &was.extmax};
  c.pos = m[kMarkInsbase];
  for (int i = 0; i < 9; ++i) {
    const int64_t at = c.pos;
    c.bd();
    const int64_t next = c.pos;
    // Index 5 is point 1, coordinate 2: the z of EXTMIN. This counts on x, y and z standing in
    // this order in CE_Point with nothing between them.
    const double* v = &points_now[i / 3]->x + i % 3;
    const double* o = &points_was[i / 3]->x + i % 3;
    if (*v != *o) replace(at, skip_bd, [&](SpreadWriter& w) { w.bitdouble(*v); });
    c.pos = next;
  }
  if (now.dimasz != was.dimasz) {
    c.pos = m[kMarkDimscale];
    c.bd();
    replace(c.pos, skip_bd, [&](SpreadWriter& w) { w.bitdouble(now.dimasz); });
  }
  if (c.overrun) return {};
  // The changes were gathered variable by variable, not in the order of the data, while the copy
  // below only moves forward.
  std::sort(changes.begin(), changes.end(),
            [](const Replacement& a, const Replacement& b) { return a.from < b.from; });

  std::vector<uint8_t> spread;
  spread_bytes(f.data() + data_start, static_cast<size_t>(size), spread);
  SpreadWriter w;
  int64_t copied = 0;
  // With changes at [100, 102) and [500, 566) this copies bits 0 to 99, the first new value, bits
  // 102 to 499, the second, and the rest after the loop. Overlapping changes are refused.
  for (const Replacement& r : changes) {
    if (r.from < copied || r.to > bits) return {};
    w.append(spread.data() + copied, static_cast<int>(r.from - copied));
    w.append(r.bits);
    copied = r.to;
  }
  w.append(spread.data() + copied, static_cast<int>(bits - copied));
  const std::vector<uint8_t> data = w.pack();
  std::vector<uint8_t> out(f.begin() + start, f.begin() + start + kSentinel);
  append_section_body(out, data);
  const int64_t end_sentinel = data_start + size + 2;
  out.insert(out.end(), f.begin() + end_sentinel, f.begin() + end_sentinel + kSentinel);
  return out;
}

// Builds the whole file in memory first, so that a drawing it cannot handle is refused before
// anything reaches the disk. Returns 1 once the file is written, flushed and closed, else 0; stamp
// is set only on success.
int Dwg13Editor::write_drawing(const std::string& path, std::string* stamp) {
  const std::vector<uint8_t>& f = r_.file;
  const int locators = std::clamp(r_.locator_count, 0, 5);
  if (r_.version_code > kAC1014 || locators < 3 || f.size() < static_cast<size_t>(kLocatorsAt + 9 * locators + 2))
    return 0;
  const int64_t header_at = r_.section_offsets[0];
  const int64_t header_end = header_at + r_.section_sizes[0];
  const int64_t objects_at = r_.object_map.lowest_offset();
  const int64_t map_at = r_.section_offsets[2];
  const int64_t map_end = map_at + r_.section_sizes[2];
  const int64_t file_end = static_cast<int64_t>(f.size());
  // The sections must stand in the order header variables, objects, map, because moved below tells
  // from the range an offset lies in how far it shifts.
  if (header_at <= 0 || header_end > objects_at || objects_at > map_at || map_end > file_end)
    return 0;

  // The head is copied with its old locators, preview address and check value; they are patched at
  // the end, when the new offsets are known.
  std::vector<uint8_t> out(f.begin(), f.begin() + header_at);
  // Header variables: written anew when new objects moved the handle seed
  // or a caller changed one.
  if (key(seed_) != key(r_.header.handle_seed) || header_changed()) {
    const std::vector<uint8_t> header = rewrite_header_section();
    if (header.empty()) return 0;
    out.insert(out.end(), header.begin(), header.end());
  } else {
    out.insert(out.end(), f.begin() + header_at, f.begin() + header_end);
  }
  // Up to here old and new file differ in the header section alone, so the difference of the two
  // ends is its growth: an old end of 5000 and a new one of 5006 give 6.
  const int64_t header_growth = static_cast<int64_t>(out.size()) - header_end;
  // The classes section, with the entries of classes given out since the
  // drawing was read, and whatever lies before the first object.
  const int64_t classes_at = r_.section_offsets[1];
  const int64_t classes_end = classes_at + r_.section_sizes[1];
  int64_t classes_growth = 0;
  // The next free class number lies beyond the highest one read only if classes were given out
  // since. Otherwise the section is copied along with the bytes around it.
  if (r_.classes.next_free > r_.classes.highest + 1) {
    if (classes_at < header_end || classes_end > objects_at || classes_end <= classes_at) return 0;
    const std::vector<uint8_t> classes =
        rewrite_classes_section(f.data() + classes_at, static_cast<size_t>(classes_end - classes_at), r_.classes);
    if (classes.empty()) return 0;
    out.insert(out.end(), f.begin() + header_end, f.begin() + classes_at);
    out.insert(out.end(), classes.begin(), classes.end());
    classes_growth = static_cast<int64_t>(classes.size()) - (classes_end - classes_at);
    out.insert(out.end(), f.begin() + classes_end, f.begin() + objects_at);
  } else {
    out.insert(out.end(), f.begin() + header_end, f.begin() + objects_at);
  }

  // Objects in file order, then the new ones.
  std::vector<std::pair<uint64_t, int64_t>> map;
  std::vector<ObjectMapEntry> stored = r_.object_map.entries();
  std::sort(stored.begin(), stored.end(),
            [](const ObjectMapEntry& a, const ObjectMapEntry& b) { return a.offset < b.offset; });
  for (const ObjectMapEntry& e : stored) {
    const Handle64 h = {e.handle_low, e.handle_high};
    if (deleted_.count(key(h))) continue;
    std::vector<uint8_t> object = latest(h);
    // The save fails here rather than write a drawing that lacks the object.
    if (object.empty()) return 0;  // an object of the map that cannot be read
    map.push_back({key(h), static_cast<int64_t>(out.size())});
    out.insert(out.end(), object.begin(), object.end());
  }
  for (uint64_t k : new_handles_) {
    if (deleted_.count(k)) continue;
    const auto v = versions_.find(k);
    if (v == versions_.end()) return 0;
    map.push_back({k, static_cast<int64_t>(out.size())});
    out.insert(out.end(), v->second.begin(), v->second.end());
  }
  // Gathered in file order, but write_object_map needs ascending handles.
  std::sort(map.begin(), map.end());
  const int64_t new_map_at = static_cast<int64_t>(out.size());
  write_object_map(map, out);
  const int64_t new_map_end = static_cast<int64_t>(out.size());
  const int64_t tail_growth = new_map_end - map_end;

  // The second file header behind the map, written anew where its layout
  // is the known one (else copied as it stands).
  int64_t second_at = -1, second_size = 0, second_growth = 0;
  for (int64_t p = map_end; p + 20 <= file_end && second_at < 0; ++p)
    if (std::memcmp(f.data() + p, kSecondHeaderSentinel, 16) == 0) second_at = p;
  // A size that is too small or runs past the end of the file makes the header count as absent,
  // and its bytes are copied with the rest of the tail.
  if (second_at >= 0) second_size = 16 + static_cast<int32_t>(get32(f.data() + second_at + 16)) + 16;
  if (second_at >= 0 && (second_size < 36 || second_at + second_size > file_end)) second_at = -1;

  // Offsets of the old file in the new one.
  auto moved = [&](int64_t offset) -> int64_t {
    // With header_end 5000, header growth 6, classes_end 6000 and classes growth 40, offset 4000
    // stays, 5100 becomes 5106 and 6000 becomes 6046. Offsets among the objects, or inside the map
    // past its start, give -1, as these parts are laid out anew.
    if (offset < header_end) return offset;
    if (offset < objects_at)
      return offset + header_growth + (classes_growth != 0 && offset >= classes_end ? classes_growth : 0);
    if (offset == map_at) return new_map_at;
    if (offset >= map_end)
      return offset + tail_growth + (second_at >= 0 && offset > second_at ? second_growth : 0);
    return -1;
  };
  std::vector<uint8_t> second;
  bool settled = false;
  // The header holds offsets of varying bit length, and offsets behind it depend on its own
  // length. It is therefore rewritten until its growth equals the one assumed, starting from 0: a
  // first pass that grows by 2 needs a second that gives 2 again. Without agreement in three
  // passes the old header is kept.
  for (int pass = 0; second_at >= 0 && pass < 3 && !settled; ++pass) {
    second = rewrite_second_header(
        f.data() + second_at, static_cast<size_t>(file_end - second_at),
        [&](int64_t offset, bool) { return moved(offset); }, header_growth, classes_growth,
        new_map_end - new_map_at, seed_, r_.section_offsets, r_.section_sizes, locators,
        moved(second_at));
    if (second.empty()) break;
    const int64_t growth = static_cast<int64_t>(second.size()) - second_size;
    settled = growth == second_growth;
    second_growth = growth;
  }
  if (!settled) second.clear();
  if (second.empty()) {
    // moved still reads this growth for the locators and the preview below, so it must be zero
    // when the old header is copied.
    second_growth = 0;
    out.insert(out.end(), f.begin() + map_end, f.end());
  } else {
    out.insert(out.end(), f.begin() + map_end, f.begin() + second_at);
    out.insert(out.end(), second.begin(), second.end());
    out.insert(out.end(), f.begin() + second_at + second_size, f.end());
  }
  // The place of a record in the list, not its number byte, decides which size is corrected. The
  // map's size is replaced outright, as the map was built from scratch.
  for (int i = 0; i < locators; ++i) {
    uint8_t* loc = out.data() + kLocatorsAt + 9 * i;
    const int64_t offset = static_cast<int32_t>(get32(loc + 1));
    int64_t size = static_cast<int32_t>(get32(loc + 5));
    if (offset == 0 && size == 0) continue;
    const int64_t now = moved(offset);
    if (now < 0) return 0;
    if (i == 0) size += header_growth;
    if (i == 1) size += classes_growth;
    if (i == 2) size = new_map_end - new_map_at;
    put32(loc + 1, static_cast<uint32_t>(now));
    put32(loc + 5, static_cast<uint32_t>(size));
  }
  // The preview image and its entries.
  const int64_t preview = static_cast<int32_t>(get32(out.data() + 13));
  if (preview > 0 && preview + 21 <= file_end) {
    const int64_t now = moved(preview);
    if (now < 0) return 0;
    put32(out.data() + 13, static_cast<uint32_t>(now));
    // The count stands 20 bytes into the preview, behind a 16-byte sentinel and a 4-byte size. The
    // entries of 9 bytes follow, and their image addresses count from the start of the file, so
    // they must move too: that of the second entry is at 31.
    const int count = std::min<int>(out[static_cast<size_t>(now) + 20], 3);
    for (int i = 0; i < count; ++i) {
      const size_t at = static_cast<size_t>(now) + 21 + 9 * i + 1;
      if (at + 4 > out.size()) return 0;
      const int64_t image = static_cast<int32_t>(get32(out.data() + at));
      const int64_t image_now = image > 0 ? moved(image) : image;
      if (image_now < 0) return 0;
      put32(out.data() + at, static_cast<uint32_t>(image_now));
    }
  }
  // Comes after the patches to the locators and the preview address, which lie in the bytes it
  // covers. It is stored low byte first, unlike the check values of the object map.
  const size_t crc_at = kLocatorsAt + 9 * static_cast<size_t>(locators);
  const uint16_t crc = dwg_crc16(out.data(), crc_at, 0) ^ head_crc_mask(r_.locator_count);
  out[crc_at] = static_cast<uint8_t>(crc & 0xFF);
  out[crc_at + 1] = static_cast<uint8_t>(crc >> 8);

  // O_EXCL makes the save fail if something already stands at this path, instead of writing over
  // it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  // The flush has to succeed before save notes the stamp, since recovery takes a scratch file that
  // matches the note for a finished drawing.
  const bool ok = step_and_write(fd, out) && step(R13_SAVE_WRITTEN) && ::fsync(fd) == 0 &&
                  step(R13_SAVE_FLUSHED);
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.c_str());
    return 0;
  }
  // Must keep the form file_stamp gives, size, blank and CRC-32 in decimal, because recovery
  // compares the two as strings.
  if (stamp) *stamp = std::to_string(out.size()) + " " + std::to_string(crc32_z(0, out.data(), out.size()));
  return 1;
}

// The save: the new drawing in the scratch file, its note in the owner
// record, then the rename over the drawing. A process that ends before the
// note leaves the drawing as it was; one that ends after it leaves a save
// that the next editable open finishes (recover_side_files).
int Dwg13Editor::save(const std::string& drawing_path) {
  const std::string scratch = ce_side_path(drawing_path, kSaveScratch);
  std::string stamp;
  if (!write_drawing(scratch, &stamp)) return 0;
  // The note goes before the rename: recovery can then finish the save from the scratch file, or
  // see by the stamp that the drawing was already replaced.
  if ((owner_ && !owner_->note(kSavedNote, stamp)) || !step(R13_SAVE_NOTED) ||
      !step(R13_SAVE_RENAMED) || ::rename(scratch.c_str(), drawing_path.c_str()) != 0) {
    ::unlink(scratch.c_str());
    // An empty note counts as none in recovery, so the abandoned save is not looked for later.
    if (owner_) owner_->note(kSavedNote, "");
    return 0;
  }
  // The note stays until the next edit begins: the side files go first.
  ce_sync_folder_of(drawing_path);
  // The answer is ignored, as the drawing has been replaced by now and the save can no longer
  // fail.
  step(R13_SAVE_REPLACED);
  return 1;
}

}  // namespace dwgacc::dwg13
