// Boards and schematics of the KiCad design tool as ECAD documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ctlbase/document.h"

namespace ctlbase::ecad {

// Files past this size are refused before they are read (a design takes
// up to ten times its file's size in memory while it is read).
constexpr uint64_t kMaxKicadFileBytes = uint64_t(200) << 20;

// Reads a board (.kicad_pcb) or schematic (.kicad_sch) file into `doc`; on
// a fault PAN_ERR_BADFORMAT (or the file error) with `why` naming the line.
// Tokens the reader does not know are passed over.
int LoadKicadDocument(const std::string& path, LoadContext& ctx, Document& doc, std::string& why);

// Whether a file's name or first bytes make it a board or schematic.
bool IsKicadFile(const unsigned char* head, size_t n, const std::string& ext);

}  // namespace ctlbase::ecad
