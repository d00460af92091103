// The records a mesh import hands back, and how the import's child writes
// them: frames of a kind byte, a 64-bit length and the body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helper/frames.h"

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

// Frames the child writes besides progress: an error text or the scene.
inline constexpr char kError = 'E';
inline constexpr char kScene = 'S';

inline std::string Pack(const ImportedScene& s) {
  helper::Packer o;
  o.U32(uint32_t(s.meshes.size()));
  for (const ImportedMesh& m : s.meshes) {
    o.Text(m.name);
    o.U32(m.faces);
    o.U32(uint32_t(m.triangles) | uint32_t(m.colored) << 1);
    o.F32(m.rgb, 3);
    o.List(m.points);
    o.List(m.corners);
  }
  o.U32(uint32_t(s.nodes.size()));
  for (const ImportedNode& n : s.nodes) {
    o.Text(n.name);
    o.F32(n.matrix, 16);
    o.U32(uint32_t(n.depth));
    o.List(n.meshes);
    o.List(n.children);
  }
  return std::move(o.bytes);
}

}  // namespace ctlbase::model3d
