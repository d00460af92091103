// A reader state over objects placed one after another in memory.
#pragma once

#include <memory>
#include <vector>

#include "dwg13/objects.h"
#include "dwg13/state.h"

namespace dwg13test {

struct Objects {
  explicit Objects(int version = dwgacc::dwg13::kAC1015) {
    r->file.assign(16, 0);
    r->version_code = version;
    r->is_r2000 = version == dwgacc::dwg13::kAC1015;
    r->is_r2004 = version == dwgacc::dwg13::kAC1018;
    r->header.handle_seed = dwgacc::dwg13::make_handle(0x1000);
    map_of(100);
  }
  // Adds an object and gives its offset.
  int64_t add(const std::vector<uint8_t>& object) {
    const int64_t at = static_cast<int64_t>(r->file.size());
    r->file.insert(r->file.end(), object.begin(), object.end());
    r->objects = {r->file.data(), static_cast<int64_t>(r->file.size())};
    r->object_data_end = r->objects.size;
    r->window.attach(r->objects, r->object_data_end);
    r->window.version_code = r->version_code;
    return at;
  }
  // An object map of n objects (handles 1 to n), so that table counts up to
  // n are plausible.
  void map_of(int n) {
    std::vector<uint8_t> map;
    const int size = 2 * n + 2;
    map.push_back(static_cast<uint8_t>(size >> 8));
    map.push_back(static_cast<uint8_t>(size & 0xFF));
    for (int i = 0; i < n; ++i) map.insert(map.end(), {0x01, 0x01});
    map.insert(map.end(), {0, 0, 0x00, 0x02, 0x01, 0xD0});
    r->object_map.read({map.data(), static_cast<int64_t>(map.size())}, 0);
  }
  int read(int64_t offset) { return dwgacc::dwg13::dwg15_read_table_object(*r, offset); }
  std::unique_ptr<dwgacc::dwg13::Dwg13Reader> r = std::make_unique<dwgacc::dwg13::Dwg13Reader>();
};

}  // namespace dwg13test
