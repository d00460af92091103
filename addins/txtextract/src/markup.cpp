// Markup files through the hidden markup control.
#include "markup.h"

namespace txtextract {

bool ExtractMarkupFile(Extraction&) { return false; }

void DestroyMarkupControl() {}

}  // namespace txtextract
