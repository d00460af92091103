// Readers of DWG, DXF and DGN drawings through the drawing access library.
#pragma once

#include <vector>

#include "ctlbase/document.h"

namespace ctlbase::drawing {

// The drawing readers, in the order the engine asks them.
std::vector<DocumentReader> DrawingReaders();

}  // namespace ctlbase::drawing
