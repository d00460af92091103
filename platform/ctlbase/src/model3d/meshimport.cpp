// Mesh files read by the import library in a helper program: the helper
// (ctlbase_meshimport, see meshimport/main.cpp) reads the file, turns the
// scene into plain records and writes them, with its progress, into a pipe
// (helper/helperrun.h); a fault of the library (a crash, an abort, memory it
// never frees) ends with the helper.
#include "model3d/meshimport.h"

#include <cstring>

#include "ctlbase/panmsgs.h"
#include "helper/helperrun.h"

namespace ctlbase::model3d {
namespace {

// Reads the records back and checks that they hold together: vertex numbers
// inside their mesh, mesh numbers inside the scene, children after their
// parent and each node the child of one node only.
bool Unpack(const std::string& bytes, ImportedScene& s) {
  helper::Unpacker in(bytes);
  uint32_t meshes = 0, nodes = 0;
  if (!in.U32(meshes) || meshes > in.Left()) return false;
  s.meshes.resize(meshes);
  for (ImportedMesh& m : s.meshes) {
    uint32_t flags;
    if (!in.Text(m.name) || !in.U32(m.faces) || !in.U32(flags) || !in.F32(m.rgb, 3) || !in.List(m.points) ||
        !in.List(m.corners))
      return false;
    m.triangles = flags & 1;
    m.colored = flags & 2;
    if (m.points.size() % 3 || m.corners.size() % 3) return false;
    for (uint32_t c : m.corners)
      if (c >= m.points.size() / 3) return false;
  }
  if (!in.U32(nodes) || nodes == 0 || nodes > in.Left()) return false;
  s.nodes.resize(nodes);
  std::vector<int> depthOf(nodes, -1);  // set by the parent
  depthOf[0] = 0;
  for (uint32_t i = 0; i < nodes; ++i) {
    ImportedNode& n = s.nodes[i];
    uint32_t depth;
    if (!in.Text(n.name) || !in.F32(n.matrix, 16) || !in.U32(depth) || depth > kMaxNodeDepth || !in.List(n.meshes) ||
        !in.List(n.children))
      return false;
    if (int(depth) != depthOf[i]) return false;
    n.depth = int(depth);
    for (uint32_t m : n.meshes)
      if (m >= meshes) return false;
    for (uint32_t c : n.children) {
      if (c <= i || c >= nodes || depthOf[c] >= 0) return false;
      depthOf[c] = n.depth + 1;
    }
  }
  return in.Left() == 0;
}

}  // namespace

int ImportMeshFile(const std::string& path, LoadContext& ctx, ImportedScene& scene, std::string& why) {
  const helper::Outcome run = helper::Run("ctlbase_meshimport", {path}, -1, ctx, "Loading model");
  if (run.startError) {
    why = "cannot start the mesh import: " + std::string(std::strerror(run.startError));
    return PAN_ERR_BADFORMAT;
  }
  if (run.interrupted) return PAN_ERR_INTERRUPTED;
  if (run.kind == kError) {
    why = run.body;
    return PAN_ERR_BADFORMAT;
  }
  if (run.kind == kScene && Unpack(run.body, scene)) return PAN_ERR_NONE;
  if (run.stuck) why = "the mesh import stopped responding";
  else if (run.signal) why = "the import library failed on this file (signal " + std::to_string(run.signal) + ")";
  else why = "the import library failed on this file";
  scene = {};
  return PAN_ERR_BADFORMAT;
}

}  // namespace ctlbase::model3d
