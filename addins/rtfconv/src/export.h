// Text layer to RTF text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rtfconv {

struct ExportSettings {
  uint32_t windowTextColor = 0x000000;  // written for the automatic text colour
  uint32_t windowColor = 0xFFFFFF;      // written for the automatic background
  // Reads a linked picture file whole; false when it cannot be read.
  std::function<bool(const std::string& path, std::string& bytes)> readFile;
};

enum ExportStatus { kExportOk = 0, kExportNoMemory = 3, kExportFailed = 9, kExportBadVersion = 10 };

// Writes the record as RTF into `out`. On a failure `out` holds the text
// written up to it.
int ExportRtf(const uint8_t* record, size_t size, const ExportSettings& settings, std::string& out);

}  // namespace rtfconv
