#include "dwg13/object_map.h"

#include <algorithm>

namespace dwgacc::dwg13 {
namespace {

constexpr int kSectionBuffer = 2048;

template <class Entry>
bool entry_below(const Entry& e, uint32_t low, uint32_t high) {
  return e.handle_high != high ? e.handle_high < high : e.handle_low < low;
}

}  // namespace

template <class Entry>
size_t search_map(const std::vector<Entry>& entries, uint32_t low, uint32_t high, size_t* hint) {
  if (hint) {
    // The first entry of the handle, as the bisection finds it.
    auto is = [&](size_t i) { return entries[i].handle_low == low && entries[i].handle_high == high; };
    for (size_t i = *hint; i < entries.size() && i <= *hint + 1; ++i)
      if (is(i) && (i == 0 || !is(i - 1))) return *hint = i;
    const size_t found = search_map(entries, low, high);
    if (found < entries.size()) *hint = found;
    return found;
  }
  auto it = std::lower_bound(entries.begin(), entries.end(), 0,
                             [&](const Entry& e, int) { return entry_below(e, low, high); });
  if (it == entries.end() || it->handle_low != low || it->handle_high != high)
    return entries.size();
  return static_cast<size_t>(it - entries.begin());
}

template size_t search_map(const std::vector<ObjectMapEntry>&, uint32_t, uint32_t, size_t*);
template size_t search_map(const std::vector<EditMapEntry>&, uint32_t, uint32_t, size_t*);

int read_modular_char(const uint8_t* bytes, int count, int form, uint32_t* high, uint32_t* low) {
  uint64_t value = 0;
  for (int i = 0; i < count && i < 10; ++i) {
    const uint8_t b = bytes[i];
    const int shift = 7 * i;
    if (b & 0x80) {
      value |= uint64_t{b & 0x7Fu} << shift;
      continue;
    }
    bool negative = false;
    if (form == 2) {
      value |= uint64_t{b & 0x3Fu} << shift;
      negative = (b & 0x40) != 0;
    } else {
      value |= uint64_t{b & 0x7Fu} << shift;
    }
    uint32_t lo = static_cast<uint32_t>(value);
    if (negative) lo = 0u - lo;
    *low = lo;
    *high = static_cast<uint32_t>(value >> 32);
    return i + 1;
  }
  return 0;
}

int ObjectMap::read(ByteSpan file, int64_t offset) {
  clear();
  if (!file.data || offset < 0) return 0;
  int64_t pos = offset;
  while (true) {
    if (pos + 2 > file.size) return clear(), 0;
    const int size = (file.data[pos] << 8) | file.data[pos + 1];
    pos += 2;
    if (size <= 2) break;
    if (size > kSectionBuffer || pos + size > file.size) return clear(), 0;
    const uint8_t* data = file.data + pos;
    const int data_size = size - 2;
    uint64_t handle = 0;
    int32_t object_offset = 0;
    int p = 0;
    while (p < data_size) {
      uint32_t high = 0, low = 0;
      int used = read_modular_char(data + p, data_size - p, 1, &high, &low);
      if (!used) return clear(), 0;
      p += used;
      handle += (uint64_t{high} << 32) | low;
      used = read_modular_char(data + p, data_size - p, 2, &high, &low);
      if (!used) return clear(), 0;
      p += used;
      object_offset = static_cast<int32_t>(static_cast<uint32_t>(object_offset) + low);
      entries_.push_back({static_cast<uint32_t>(handle), static_cast<uint32_t>(handle >> 32),
                          object_offset, 0});
    }
    pos += size;
  }
  assign(std::move(entries_));
  return 1;
}

void ObjectMap::assign(std::vector<ObjectMapEntry> entries) {
  entries_ = std::move(entries);
  lowest_offset_ = 0xFFFFFFFFu;
  for (const ObjectMapEntry& e : entries_)
    lowest_offset_ = std::min(lowest_offset_, static_cast<uint32_t>(e.offset));
  // Lookups bisect; a map stored out of order is put in order first.
  auto below = [](const ObjectMapEntry& a, const ObjectMapEntry& b) {
    return entry_below(a, b.handle_low, b.handle_high);
  };
  if (!std::is_sorted(entries_.begin(), entries_.end(), below))
    std::stable_sort(entries_.begin(), entries_.end(), below);
}

int32_t ObjectMap::lookup(uint32_t low, uint32_t high, int which) const {
  const size_t i = search_map(entries_, low, high, &hint_);
  if (i == entries_.size()) return 0;
  return which == 1 ? entries_[i].edited_offset : entries_[i].offset;
}

void ObjectMap::clear() {
  entries_.clear();
  lowest_offset_ = 0xFFFFFFFFu;
}

int32_t EditMap::lookup(uint32_t low, uint32_t high, int which) const {
  const size_t i = search_map(entries_, low, high, &hint_);
  if (i == entries_.size()) return 0;
  return which == 1 ? entries_[i].group : entries_[i].offset;
}

int32_t EditMap::next_new_object(int32_t group, size_t& position) const {
  for (size_t i = position; i < entries_.size(); ++i) {
    if (entries_[i].group == group) {
      position = i + 1;
      return entries_[i].offset;
    }
  }
  return 0;
}

}  // namespace dwgacc::dwg13
