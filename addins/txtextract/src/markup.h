// Markup files: read by a hidden markup control whose entities are visited
// for their texts.
#pragma once

#include <string>

#include <notelib/mrkprotocol.h>

#include "extract.h"

namespace txtextract {

// Writes the entities' texts when the document is a markup file the
// control loads; false sends the document to the drivers.
bool ExtractMarkupFile(Extraction& x);
// Destroys the markup control, its hidden parent and the window class.
void DestroyMarkupControl();
// Writes the text of one markup entity at its position; context is the
// extraction's record. Always 0 (go on).
int VisitMarkupEntity(MRK_CtlEntity* entity, void* context);
// Plain text of a note's rich text through a nested driver run over
// temporary files; false when they cannot be made.
bool ConvertRtfToText(const char* rtf, size_t length, std::string& text);

}  // namespace txtextract
