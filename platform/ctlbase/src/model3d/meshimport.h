// Mesh files read by the import library in a short-lived child process: the
// scene comes back as plain records, so that a fault of the library ends
// only the child.
#pragma once

#include <string>

#include "ctlbase/document.h"
#include "model3d/meshrecords.h"

namespace ctlbase::model3d {

// Reads the mesh file through the import library in a child process (the
// program `ctlbase_meshimport` beside this library, started afresh, so that
// it owes nothing to the locks of the caller's threads) and
// returns PAN_ERR_NONE with the scene, PAN_ERR_INTERRUPTED when ctx asked to
// stop (the child is ended), or PAN_ERR_BADFORMAT with `why` saying what the
// library reported or that it failed on the file.
int ImportMeshFile(const std::string& path, LoadContext& ctx, ImportedScene& scene, std::string& why);

}  // namespace ctlbase::model3d
