// A STEP or IGES file read through the kernel's XDE readers: the assembly
// tree as node records (names, instances, placements, colours, layers) and
// the distinct bodies the nodes show, each once however many instances
// place it, with the colours and levels of its faces.
#pragma once

#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "frames.h"
#include "model3d/breprecords.h"
#include "textcheck.h"

namespace brepread {

struct DistinctBody {
  TopoDS_Shape shape;
  std::vector<uint32_t> faceColours;  // by face, in the order of the body's face map
  std::vector<uint32_t> faceLayers;
};

struct ReadModel {
  ctlbase::model3d::BrepSceneRecord scene;  // units, layers and nodes (bodies come from the mesher)
  std::vector<DistinctBody> bodies;
};

// Reads the file; empty, or why it could not be read. `check` is what the
// text check found (the entities' types name the kernel's complaints).
// `plain` reads an IGES file by the kernel's plain reader instead: its
// shapes, without names and colours.
std::string ReadModelFile(const std::string& path, bool step, bool plain, const TextCheck& check, Frames& frames,
                          ReadModel& out);

}  // namespace brepread
