// RTF text to text layer.
#pragma once

#include "layer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtfconv {

struct ImportSettings {
  bool linkMode = false;
  // Folder in which linked picture names are resolved; without one,
  // linked pictures are refused.
  std::string pictureFolder;
  size_t maxBlocks = SIZE_MAX;
};

struct LinkEntry {
  uint16_t type = 0;
  uint32_t offset = 0;  // document offset (links above type 18 only)
  std::string data;
};

struct ImportResult {
  TextLayer layer;
  // Link mode only:
  std::vector<std::pair<uint32_t, uint32_t>> backgroundRanges;  // first, end
  std::vector<LinkEntry> textLinks;                             // types up to 18
  std::vector<LinkEntry> placedLinks;                           // types from 19
  std::vector<uint32_t> sectionBreaks;
};

enum ImportStatus { kImportOk = 0, kImportNotRtf = 1, kImportNoMemory = 3 };

// Position just past the last "}" of the text, or 0 when there is none.
size_t RtfExtent(std::string_view text);

// Reads `rtf` (the text up to its last "}"). Errors inside the RTF end the
// reading and keep what was read.
int ImportRtf(std::string_view rtf, const ImportSettings& settings, ImportResult& out);

}  // namespace rtfconv
