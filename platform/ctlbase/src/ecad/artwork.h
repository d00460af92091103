// Artwork files of printed boards as documents: RS-274X (Gerber) layers and
// Excellon drill files, one layer a file, their ink as filled outlines in
// millimetres. The documents carry the artwork hint, so that a compare sets
// them against the layers of a board.
#pragma once

#include <string>
#include <vector>

#include "ctlbase/document.h"

namespace ctlbase::ecad {

// The document hint of an artwork file.
constexpr uint32_t kArtworkHint = 0x1000000;

// Reads the text of an RS-274X file (`name` names its layer when the file
// gives no function of its own). PAN_ERR_BADFORMAT with `why` naming the
// line on a damaged file; commands it does not know are passed over.
int LoadGerberText(const std::string& text, const std::string& name, LoadContext& ctx, Document& doc,
                   std::string& why);
// The same for an Excellon drill file: holes and routed slots.
int LoadExcellonText(const std::string& text, const std::string& name, LoadContext& ctx, Document& doc,
                     std::string& why);

// True for the first bytes of an RS-274X or of an Excellon file.
bool LooksLikeGerber(const unsigned char* head, size_t n);
bool LooksLikeExcellon(const unsigned char* head, size_t n);

// The readers of both formats, by extension and by content.
std::vector<DocumentReader> ArtworkReaders();

}  // namespace ctlbase::ecad
