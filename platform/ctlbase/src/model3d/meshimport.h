// Mesh files read by the import library in a short-lived child process: the
// scene comes back as plain records, so that a fault of the library ends
// only the child.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ctlbase/document.h"

namespace ctlbase::model3d {

// Node hierarchies deeper than this are cut there.
constexpr int kMaxNodeDepth = 64;

struct ImportedMesh {
  std::string name;
  uint32_t faces = 0;         // faces of every kind, as the library counts them
  bool triangles = false;     // the mesh holds triangles (only then are the lists filled)
  std::vector<float> points;  // x, y, z of each vertex
  std::vector<uint32_t> corners;  // three vertex numbers a triangle
  bool colored = false;
  float rgb[3] = {0, 0, 0};  // the diffuse colour of its material, 0 to 1
};

struct ImportedNode {
  std::string name;
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row-major, on column vectors
  std::vector<uint32_t> meshes;
  std::vector<uint32_t> children;  // always nodes after this one
  int depth = 0;                   // 0: the root
};

// Node 0 is the root; every other node is the child of exactly one earlier
// node, so the hierarchy is a tree.
struct ImportedScene {
  std::vector<ImportedMesh> meshes;
  std::vector<ImportedNode> nodes;
};

// Reads the mesh file through the import library in a child process and
// returns PAN_ERR_NONE with the scene, PAN_ERR_INTERRUPTED when ctx asked to
// stop (the child is ended), or PAN_ERR_BADFORMAT with `why` saying what the
// library reported or that it failed on the file.
int ImportMeshFile(const std::string& path, LoadContext& ctx, ImportedScene& scene, std::string& why);

}  // namespace ctlbase::model3d
