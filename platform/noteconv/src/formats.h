// The foreign formats noteconv reads and writes.
#pragma once

#include <string>
#include <vector>

#include "markupio.h"

namespace noteconv {

// False when the file is not of the format (nothing is added then).
bool ReadDxf(const std::string& path, std::vector<NewEntity>& out);
bool ReadJson(const std::string& path, std::vector<NewEntity>& out);
// An ASCII DXF (R12) of the markup's entities.
// The markups added to a copy of the document's DWG drawing (versions 1 R12,
// 2 R13, 3 R14; the document must be of that release), saved at output.
bool WriteDwg(const std::string& document, const std::vector<Item>& items, int version, const std::string& output,
              std::string& error);
std::string DxfOf(const std::vector<Item>& items, const std::vector<std::string>& layers);

}  // namespace noteconv
