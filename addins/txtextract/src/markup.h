// Markup files: read by a hidden markup control whose entities are visited
// for their texts.
#pragma once

#include "extract.h"

namespace txtextract {

// Writes the entities' texts when the document is a markup file the
// control loads; false sends the document to the drivers.
bool ExtractMarkupFile(Extraction& x);
// Destroys the markup control, its hidden parent and the window class.
void DestroyMarkupControl();

}  // namespace txtextract
