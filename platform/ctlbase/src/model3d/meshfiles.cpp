// Mesh files (STL, OBJ, PLY, glTF, 3DS) read by the import library: each
// file's node hierarchy becomes assemblies and parts, each mesh a body.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "model3d/modeldoc.h"

namespace ctlbase::model3d {
namespace {

// Triangles a mesh file may hold in all.
constexpr size_t kMaxTriangles = 50'000'000;
// Node hierarchies deeper than this are cut there.
constexpr int kMaxNodeDepth = 64;

class Progress : public Assimp::ProgressHandler {
 public:
  explicit Progress(LoadContext& ctx) : ctx_(ctx) {}
  bool Update(float) override {
    if (!ctx_.Progress("Loading model")) stopped = true;
    return !stopped;
  }
  bool stopped = false;

 private:
  LoadContext& ctx_;
};

CPanTransform FromAssimp(const aiMatrix4x4& m) {
  // The library's matrices act on column vectors; ours on row vectors.
  CPanTransform t;
  const float* f = &m.a1;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t.m[j][i] = f[i * 4 + j];
  return t;
}

struct SceneReader {
  const aiScene& scene;
  Model& model;
  size_t triangles = 0;
  std::string error;

  std::shared_ptr<Mesh> MeshOf(const aiMesh& am) {
    auto mesh = std::make_shared<Mesh>();
    // Equal points once: formats like STL repeat them for every triangle.
    struct Hash {
      size_t operator()(const aiVector3D& v) const {
        uint32_t b[3];
        std::memcpy(b, &v.x, 4);
        std::memcpy(b + 1, &v.y, 4);
        std::memcpy(b + 2, &v.z, 4);
        return (size_t(b[0]) * 73856093u) ^ (size_t(b[1]) * 19349663u) ^ (size_t(b[2]) * 83492791u);
      }
    };
    std::unordered_map<aiVector3D, uint32_t, Hash> seen;
    std::vector<uint32_t> index(am.mNumVertices);
    for (unsigned i = 0; i < am.mNumVertices; ++i) {
      aiVector3D v = am.mVertices[i];
      if (v.x == 0) v.x = 0;  // -0 and +0 are one place
      if (v.y == 0) v.y = 0;
      if (v.z == 0) v.z = 0;
      auto [it, added] = seen.try_emplace(v, uint32_t(mesh->points.size()));
      if (added) mesh->points.push_back({double(v.x), double(v.y), double(v.z)});
      index[i] = it->second;
    }
    for (unsigned f = 0; f < am.mNumFaces; ++f) {
      const aiFace& face = am.mFaces[f];
      if (face.mNumIndices != 3) continue;
      if (face.mIndices[0] >= am.mNumVertices || face.mIndices[1] >= am.mNumVertices ||
          face.mIndices[2] >= am.mNumVertices)
        continue;
      mesh->triangles.push_back({index[face.mIndices[0]], index[face.mIndices[1]], index[face.mIndices[2]]});
    }
    return mesh;
  }

  bool Bodies(const aiNode& n, Node& part) {
    for (unsigned i = 0; i < n.mNumMeshes; ++i) {
      if (n.mMeshes[i] >= scene.mNumMeshes || !scene.mMeshes[n.mMeshes[i]]) continue;
      const aiMesh& am = *scene.mMeshes[n.mMeshes[i]];
      if (!(am.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
      triangles += am.mNumFaces;
      if (triangles > kMaxTriangles) {
        error = "too many triangles";
        return false;
      }
      std::string name = am.mName.length ? am.mName.C_Str() : "Body " + std::to_string(part.children.size() + 1);
      Node& body = model.AddBody(part, name, MeshOf(am));
      if (am.mMaterialIndex < scene.mNumMaterials && scene.mMaterials[am.mMaterialIndex]) {
        aiColor3D c;
        if (scene.mMaterials[am.mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS)
          body.color = RGB(BYTE(std::clamp(c.r, 0.f, 1.f) * 255 + 0.5f), BYTE(std::clamp(c.g, 0.f, 1.f) * 255 + 0.5f),
                           BYTE(std::clamp(c.b, 0.f, 1.f) * 255 + 0.5f));
        body.fileColor = body.color;
      }
    }
    return true;
  }

  // A node with children is an assembly (its own meshes a part in it); a
  // node with meshes only is a part.
  bool Walk(const aiNode& n, Node& parent, int depth) {
    if (depth > kMaxNodeDepth) return true;
    std::string name = n.mName.length ? n.mName.C_Str() : "";
    if (n.mNumChildren == 0) {
      if (n.mNumMeshes == 0) return true;
      Node& part = model.Add(parent, NodeKind::Part, name.empty() ? "Part" : name);
      part.local = FromAssimp(n.mTransformation);
      return Bodies(n, part);
    }
    Node& assembly = model.Add(parent, NodeKind::Assembly, name.empty() ? "Assembly" : name);
    assembly.local = FromAssimp(n.mTransformation);
    if (n.mNumMeshes) {
      Node& part = model.Add(assembly, NodeKind::Part, name.empty() ? "Part" : name);
      if (!Bodies(n, part)) return false;
    }
    for (unsigned i = 0; i < n.mNumChildren; ++i)
      if (n.mChildren[i] && !Walk(*n.mChildren[i], assembly, depth + 1)) return false;
    return true;
  }
};

// The import library's PLY reader waits for ever on a file that holds fewer
// elements than its header declares: such files are refused before it sees
// them. Each element needs at least its fixed-size properties (binary) or
// two characters per property (text).
bool PlyPlausible(const std::string& path, std::string& why) {
  std::ifstream f(path, std::ios::binary);
  std::string line;
  bool binary = false, header = false;
  struct Element {
    uint64_t count = 0;
    uint64_t minBytes = 0;
  };
  std::vector<Element> elements;
  size_t headerBytes = 0;
  auto size = [](const std::string& type) -> uint64_t {
    if (type == "char" || type == "uchar" || type == "int8" || type == "uint8") return 1;
    if (type == "short" || type == "ushort" || type == "int16" || type == "uint16") return 2;
    if (type == "double" || type == "float64") return 8;
    return 4;
  };
  for (int lines = 0; lines < 10000 && std::getline(f, line); ++lines) {
    headerBytes += line.size() + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "format") {
      std::string kind;
      in >> kind;
      binary = kind != "ascii";
    } else if (word == "element") {
      std::string name;
      double count = -1;
      in >> name >> count;
      if (!(count >= 0) || count > 1e12) {
        why = "bad element count";
        return false;
      }
      elements.push_back({uint64_t(count), 0});
    } else if (word == "property" && !elements.empty()) {
      std::string type, countType;
      in >> type;
      if (type == "list") {
        in >> countType;
        elements.back().minBytes += binary ? size(countType) : 2;
      } else {
        elements.back().minBytes += binary ? size(type) : 2;
      }
    } else if (word == "end_header") {
      header = true;
      break;
    }
  }
  if (!header) {
    why = "no end of header";
    return false;
  }
  uint64_t fileSize = std::filesystem::file_size(path);
  uint64_t need = 0;
  for (const auto& e : elements) {
    uint64_t each = std::max<uint64_t>(e.minBytes, 1);
    if (e.count > (UINT64_MAX / 2) / each) return (why = "header declares too many elements"), false;
    need += e.count * each;
    if (need > fileSize) break;
  }
  if (need > fileSize - std::min<uint64_t>(fileSize, headerBytes)) {
    why = "header declares more elements than the file holds";
    return false;
  }
  return true;
}

int LoadMeshFile(const std::string& path, LoadContext& ctx, Document& doc, const char* format) {
  if (std::strcmp(format, "PLY mesh") == 0) {
    std::string why;
    if (!PlyPlausible(path, why)) {
      ctx.reason = "corrupt PLY mesh file (" + why + ")";
      return PAN_ERR_BADFORMAT;
    }
  }
  Assimp::Importer importer;
  // Points and lines are not part of a solid model.
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  Progress progress(ctx);
  importer.SetProgressHandler(&progress);
  const aiScene* scene = importer.ReadFile(
      path, aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure);
  int code = PAN_ERR_NONE;
  if (progress.stopped) {
    code = PAN_ERR_INTERRUPTED;
  } else if (!scene || !scene->mRootNode) {
    std::string why = importer.GetErrorString();
    if (why.size() > 120) why.resize(120);
    ctx.reason = std::string("corrupt ") + format + " file" + (why.empty() ? "" : " (" + why + ")");
    code = PAN_ERR_BADFORMAT;
  } else {
    auto model = std::make_shared<Model>();
    model->name = std::filesystem::path(path).stem().string();
    SceneReader r{*scene, *model};
    model->Root().local = FromAssimp(scene->mRootNode->mTransformation);
    bool ok = r.Bodies(*scene->mRootNode, model->Root().children.empty() && scene->mRootNode->mNumMeshes
                                              ? model->Add(model->Root(), NodeKind::Part, model->name)
                                              : model->Root());
    for (unsigned i = 0; ok && i < scene->mRootNode->mNumChildren; ++i)
      if (scene->mRootNode->mChildren[i]) ok = r.Walk(*scene->mRootNode->mChildren[i], model->Root(), 1);
    if (!ok) {
      ctx.reason = std::string(format) + " file: " + r.error;
      code = PAN_ERR_BADFORMAT;
    } else if (r.triangles == 0) {
      ctx.reason = std::string(format) + " file without triangles";
      code = PAN_ERR_BADFORMAT;
    } else {
      doc.kind = PAN_KIND_VECTOR;
      doc.description = format;
      doc.model = std::move(model);
      doc.hints |= PAN_HINT_FACETED;
      AddModelPage(doc);
    }
  }
  importer.SetProgressHandler(nullptr);  // ours is not the importer's to free
  return code;
}

DocumentReader MeshReader(const char* name, const char* extensions, std::vector<std::string> exts,
                          std::string magic = {}) {
  DocumentReader r;
  r.name = name;
  r.extensions = extensions;
  r.kind = PAN_KIND_VECTOR;
  r.probe = [exts, magic](const unsigned char* head, size_t n, const std::string& ext) {
    if (std::find(exts.begin(), exts.end(), ext) != exts.end()) return true;
    return !magic.empty() && n >= magic.size() && std::memcmp(head, magic.data(), magic.size()) == 0;
  };
  std::string format = name;
  r.load = [format](const std::string& path, LoadContext& ctx, Document& doc) {
    return LoadMeshFile(path, ctx, doc, format.c_str());
  };
  return r;
}

}  // namespace

std::vector<DocumentReader> MeshReaders() {
  std::vector<DocumentReader> r;
  r.push_back(MeshReader("STL mesh", "*.stl;*.STL", {".stl"}));
  r.push_back(MeshReader("Wavefront OBJ mesh", "*.obj;*.OBJ", {".obj"}));
  r.push_back(MeshReader("PLY mesh", "*.ply;*.PLY", {".ply"}, "ply\n"));
  r.push_back(MeshReader("glTF model", "*.gltf;*.glb", {".gltf", ".glb"}, "glTF"));
  r.push_back(MeshReader("3D Studio mesh", "*.3ds;*.3DS", {".3ds"}));
  return r;
}

}  // namespace ctlbase::model3d
