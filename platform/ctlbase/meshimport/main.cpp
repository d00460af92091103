// The child of a mesh import: reads the file named by its argument through
// the import library, turns the scene into plain records and writes them,
// with its progress, to descriptor 3 (a pipe to the importing process).
// Started afresh by the importer rather than forked from it, it holds no
// lock that a thread of the importer had taken.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "model3d/meshrecords.h"

using namespace ctlbase;
using namespace ctlbase::model3d;

namespace {

class ChildProgress : public Assimp::ProgressHandler {
 public:
  explicit ChildProgress(int fd) : fd_(fd) {}
  bool Update(float) override { return helper::WriteProgress(fd_); }

 private:
  int fd_;
};

ImportedScene FromLibrary(const aiScene& scene) {
  ImportedScene s;
  s.meshes.resize(scene.mMeshes ? scene.mNumMeshes : 0);
  for (size_t i = 0; i < s.meshes.size(); ++i) {
    const aiMesh* am = scene.mMeshes[i];
    ImportedMesh& m = s.meshes[i];
    if (!am) continue;
    m.name = am->mName.C_Str();
    m.faces = am->mNumFaces;
    m.triangles = (am->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) && am->mVertices && am->mFaces;
    if (!m.triangles) continue;
    m.points.resize(size_t(am->mNumVertices) * 3);
    for (unsigned v = 0; v < am->mNumVertices; ++v) {
      m.points[v * 3] = am->mVertices[v].x;
      m.points[v * 3 + 1] = am->mVertices[v].y;
      m.points[v * 3 + 2] = am->mVertices[v].z;
    }
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
      const aiFace& face = am->mFaces[f];
      if (face.mNumIndices != 3 || !face.mIndices) continue;
      if (face.mIndices[0] >= am->mNumVertices || face.mIndices[1] >= am->mNumVertices ||
          face.mIndices[2] >= am->mNumVertices)
        continue;
      m.corners.insert(m.corners.end(), face.mIndices, face.mIndices + 3);
    }
    const aiMaterial* material =
        scene.mMaterials && am->mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[am->mMaterialIndex] : nullptr;
    aiColor3D c;
    if (material && material->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) {
      m.colored = true;
      m.rgb[0] = c.r, m.rgb[1] = c.g, m.rgb[2] = c.b;
    }
  }
  // The hierarchy breadth first; a node met a second time (the library's
  // graph is not always a tree) and nodes below the depth limit are left out.
  struct Pending {
    const aiNode* node;
    int depth;
  };
  std::deque<Pending> queue{{scene.mRootNode, 0}};
  std::unordered_set<const aiNode*> seen{scene.mRootNode};
  while (!queue.empty()) {
    const Pending p = queue.front();
    queue.pop_front();
    ImportedNode n;
    n.name = p.node->mName.C_Str();
    const float* f = &p.node->mTransformation.a1;
    std::copy(f, f + 16, n.matrix);
    n.depth = p.depth;
    for (unsigned i = 0; p.node->mMeshes && i < p.node->mNumMeshes; ++i)
      if (p.node->mMeshes[i] < s.meshes.size()) n.meshes.push_back(p.node->mMeshes[i]);
    for (unsigned i = 0; p.node->mChildren && i < p.node->mNumChildren; ++i) {
      const aiNode* c = p.node->mChildren[i];
      if (!c || p.depth + 1 > kMaxNodeDepth || !seen.insert(c).second) continue;
      n.children.push_back(uint32_t(s.nodes.size() + 1 + queue.size()));
      queue.push_back({c, p.depth + 1});
    }
    s.nodes.push_back(std::move(n));
  }
  return s;
}

[[noreturn]] void Run(const std::string& path, int fd) {
  // A fault of the library ends the child quietly; the parent tells why.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, SIG_DFL);
  try {
    Assimp::Importer importer;
    // Points and lines are not part of a solid model.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    ChildProgress progress(fd);
    importer.SetProgressHandler(&progress);
    const aiScene* scene = importer.ReadFile(
        path, aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure);
    if (!scene || !scene->mRootNode) helper::WriteFrame(fd, kError, importer.GetErrorString());
    else helper::WriteFrame(fd, kScene, Pack(FromLibrary(*scene)));
    importer.SetProgressHandler(nullptr);  // ours is not the importer's to free
    ::_exit(0);  // what the library holds goes with the process
  } catch (const std::bad_alloc&) {
    helper::WriteFrame(fd, kError, "out of memory");
  } catch (...) {
    helper::WriteFrame(fd, kError, "");
  }
  ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Run(argv[1], helper::kOutput);
}
