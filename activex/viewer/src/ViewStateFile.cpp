// Reading and writing the view-state file's frame, bounded by the file.
#include "ViewStateFile.h"

#include <cstring>

namespace sorvanox {

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A zero-terminated text of the block at `at` with its 16-bit length before
// it; false when it does not fit or lacks its zero.
bool ReadText(const std::vector<uint8_t>& block, size_t& at, std::string& text) {
  if (at + 2 > block.size()) return false;
  size_t length = size_t(block[at]) | size_t(block[at + 1]) << 8;
  at += 2;
  if (length == 0 || at + length > block.size() || block[at + length - 1] != 0) return false;
  text.assign(reinterpret_cast<const char*>(&block[at]), strnlen(reinterpret_cast<const char*>(&block[at]), length));
  at += length;
  return true;
}

}  // namespace

std::vector<uint8_t> ViewStateBlockHeader(const std::string& versionTag, const std::string& setName) {
  std::vector<uint8_t> out;
  for (const std::string* s : {&versionTag, &setName}) {
    PutU16(out, uint16_t(s->size() + 1));
    out.insert(out.end(), s->begin(), s->end());
    out.push_back(0);
  }
  return out;
}

std::string ViewStateFileBytes(const std::vector<uint8_t>& block) {
  std::string out(4, '\0');
  uint32_t n = uint32_t(block.size());
  for (int i = 0; i < 4; ++i) out[i] = char(n >> (8 * i));
  out.append(reinterpret_cast<const char*>(block.data()), block.size());
  return out;
}

bool ParseViewStateFile(const std::string& file, std::vector<uint8_t>& block, ViewStateBlock& parsed) {
  if (file.size() < 4) return false;
  int32_t n = int32_t(GetU32(reinterpret_cast<const uint8_t*>(file.data())));
  if (n <= 0 || size_t(n) > file.size() - 4) return false;
  block.assign(file.begin() + 4, file.begin() + 4 + n);
  size_t at = 0;
  if (!ReadText(block, at, parsed.versionTag) || !ReadText(block, at, parsed.setName)) return false;
  if (at + 10 > block.size()) return false;
  parsed.stateOffset = at;
  parsed.stateFlags = GetU32(&block[at + 6]);
  return true;
}

}  // namespace sorvanox
