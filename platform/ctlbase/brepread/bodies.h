// The distinct bodies of a model measured and meshed in forked workers of
// the reader: a worker that crashes, runs past its time or holds more
// memory than allowed is ended and another goes on where it stopped, a
// body that meshes too slowly whole is meshed face by face, and a face that
// meshes too slowly is meshed again with coarser settings (at last left
// out), each step told in a note.
#pragma once

#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "frames.h"
#include "model3d/breprecords.h"

namespace brepread {

struct MeshBudget {
  double faceSeconds = 1;    // a face of the chosen resolution
  double totalSeconds = 60;  // all meshing; past it, the coarsest settings
  size_t megabytes = 0;      // a worker's resident memory (0: no limit)
};

// Measures (when `exact`) and meshes the bodies `which` of `shapes` at the
// level into records[i] (records has one entry per shape). `names` name the
// bodies in notes.
void MeshBodies(const std::vector<TopoDS_Shape>& shapes, const std::vector<uint32_t>& which, int level, bool exact,
                const MeshBudget& budget, const std::vector<std::string>& names, Frames& frames,
                std::vector<ctlbase::model3d::BrepBodyRecord>& records);

}  // namespace brepread
