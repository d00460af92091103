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
  int read(int64_t offset) { return dwgacc::dwg13::dwg15_read_table_object(*r, offset); }
  std::unique_ptr<dwgacc::dwg13::Dwg13Reader> r = std::make_unique<dwgacc::dwg13::Dwg13Reader>();
};

}  // namespace dwg13test
