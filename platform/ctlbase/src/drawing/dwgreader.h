// Readers of DWG, DXF and DGN drawings through the drawing access library.
#pragma once

#include <vector>

#include "ctlbase/document.h"

namespace ctlbase::drawing {

// The drawing readers, in the order the engine asks them.
std::vector<DocumentReader> DrawingReaders();

// Image frames of a drawing whose raster file a resolver found (resources of
// type 4 no longer missing) become the picture.
void ShowResolvedImages(Document& doc);

}  // namespace ctlbase::drawing
