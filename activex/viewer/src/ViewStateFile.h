// The view-state file of the viewer control: a 32-bit length N, then a block
// of N bytes holding the set's version tag and name (each a 16-bit length
// with its terminating zero) and the view state as it writes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvanox {

struct ViewStateBlock {
  std::string versionTag;
  std::string setName;
  size_t stateOffset = 0;  // where the view state starts in the block
  uint32_t stateFlags = 0; // the flag word of the state's first ten bytes
  bool Is3D() const { return (stateFlags & 0x2) != 0; }
};

// The block header: L1, the tag, L2, the name (both zero-terminated).
std::vector<uint8_t> ViewStateBlockHeader(const std::string& versionTag, const std::string& setName);

// The whole file from the block.
std::string ViewStateFileBytes(const std::vector<uint8_t>& block);

// Reads the file's bytes: false unless N is above 0 and lies within the
// file, both lengths lie within the block with a zero at their end, and ten
// bytes of view state follow. `block` gets the N bytes.
bool ParseViewStateFile(const std::string& file, std::vector<uint8_t>& block, ViewStateBlock& parsed);

}  // namespace sorvanox
