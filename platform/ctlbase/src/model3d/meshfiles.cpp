// Mesh files (STL, OBJ, PLY, glTF, 3DS) read by the import library: each
// file's node hierarchy becomes assemblies and parts, each mesh a body.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "model3d/meshimport.h"
#include "model3d/modeldoc.h"
#include "model3d/plycheck.h"
#include "model3d/pointindex.h"

namespace ctlbase::model3d {
namespace {

// Triangles a mesh file may hold in all.
constexpr size_t kMaxTriangles = 50'000'000;

CPanTransform FromLibrary(const float* f) {
  // The library's matrices act on column vectors; ours on row vectors.
  CPanTransform t;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t.m[j][i] = f[i * 4 + j];
  return t;
}

struct SceneReader {
  const ImportedScene& scene;
  Model& model;
  size_t triangles = 0;
  std::string error;

  static std::shared_ptr<Mesh> MeshOf(const ImportedMesh& im) {
    auto mesh = std::make_shared<Mesh>();
    // Equal points once: formats like STL repeat them for every triangle.
    PointIndex<float> seen;
    const size_t count = im.points.size() / 3;
    std::vector<uint32_t> index(count);
    for (size_t i = 0; i < count; ++i) {
      const float x = im.points[i * 3], y = im.points[i * 3 + 1], z = im.points[i * 3 + 2];
      bool added = false;
      index[i] = seen.Of(x, y, z, &added);
      if (added) mesh->points.push_back({x == 0 ? 0.0 : double(x), y == 0 ? 0.0 : double(y), z == 0 ? 0.0 : double(z)});
    }
    for (size_t c = 0; c + 2 < im.corners.size(); c += 3)
      mesh->triangles.push_back({index[im.corners[c]], index[im.corners[c + 1]], index[im.corners[c + 2]]});
    return mesh;
  }

  bool Bodies(const ImportedNode& n, Node& part) {
    for (uint32_t m : n.meshes) {
      const ImportedMesh& im = scene.meshes[m];
      if (!im.triangles) continue;
      triangles += im.faces;
      if (triangles > kMaxTriangles) {
        error = "too many triangles";
        return false;
      }
      // A point that is no finite number is damage (noise in a binary file
      // reads as such numbers), not geometry.
      for (float v : im.points)
        if (!std::isfinite(v)) {
          error = "a point of mesh " + std::to_string(m + 1) + " is not a finite number: the file is damaged";
          return false;
        }
      std::string name = !im.name.empty() ? im.name : "Body " + std::to_string(part.children.size() + 1);
      Node& body = model.AddBody(part, name, MeshOf(im));
      if (im.colored) {
        auto level = [](float c) { return BYTE(std::clamp(c, 0.f, 1.f) * 255 + 0.5f); };
        body.color = RGB(level(im.rgb[0]), level(im.rgb[1]), level(im.rgb[2]));
        body.fileColor = body.color;
      }
    }
    return true;
  }

  // A node with children is an assembly (its own meshes a part in it); a
  // node with meshes only is a part.
  bool Walk(const ImportedNode& n, Node& parent) {
    const std::string& name = n.name;
    if (n.children.empty()) {
      if (n.meshes.empty()) return true;
      Node& part = model.Add(parent, NodeKind::Part, name.empty() ? "Part" : name);
      part.local = FromLibrary(n.matrix);
      return Bodies(n, part);
    }
    Node& assembly = model.Add(parent, NodeKind::Assembly, name.empty() ? "Assembly" : name);
    assembly.local = FromLibrary(n.matrix);
    if (!n.meshes.empty()) {
      Node& part = model.Add(assembly, NodeKind::Part, name.empty() ? "Part" : name);
      if (!Bodies(n, part)) return false;
    }
    for (uint32_t c : n.children)
      if (!Walk(scene.nodes[c], assembly)) return false;
    return true;
  }
};

// A binary glTF file: its header's length and every chunk within the file.
// The import library reserves what a chunk's length says before it reads it
// (2 GB for a length of 0x7FFFFFFF in a file of 2 KB). True for files that
// are not binary glTF; otherwise false with `why` saying what is wrong.
bool CheckGlb(const std::string& path, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;  // the reader says why it cannot open it
  auto u32 = [](const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  };
  unsigned char head[12];
  bool ok = true;
  if (std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, "glTF", 4) == 0) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    const uint32_t declared = u32(head + 8);
    if (ec || declared > size) {
      why = "it declares " + std::to_string(declared) + " bytes in a file of " + std::to_string(size);
      ok = false;
    }
    uint64_t at = sizeof head;
    for (int chunk = 1; ok && at + 8 <= declared; ++chunk) {
      unsigned char c[8];
      if (std::fseek(f, long(at), SEEK_SET) != 0 || std::fread(c, 1, sizeof c, f) != sizeof c) break;
      const uint64_t length = u32(c);
      if (at + 8 + length > declared) {
        why = "chunk " + std::to_string(chunk) + " is " + std::to_string(length) + " bytes where the file has " +
              std::to_string(declared - at - 8) + " left";
        ok = false;
      }
      at += 8 + length;
    }
  }
  std::fclose(f);
  return ok;
}

int LoadMeshFile(const std::string& path, LoadContext& ctx, Document& doc, const char* format) {
  if (std::strcmp(format, "glTF model") == 0) {
    std::string why;
    if (!CheckGlb(path, why)) {
      ctx.reason = "corrupt glTF model file (" + why + ")";
      return PAN_ERR_BADFORMAT;
    }
  }
  // The import library's PLY reader trusts the file's counts and indices:
  // files that do not hold together are refused before it sees them.
  if (std::strcmp(format, "PLY mesh") == 0) {
    std::string why;
    if (!CheckPly(path, why)) {
      ctx.reason = "corrupt PLY mesh file (" + why + ")";
      return PAN_ERR_BADFORMAT;
    }
  }
  ImportedScene scene;
  std::string why;
  int code = ImportMeshFile(path, ctx, scene, why);
  if (code == PAN_ERR_INTERRUPTED) return code;
  if (code != PAN_ERR_NONE) {
    if (why.size() > 120) why.resize(120);
    ctx.reason = std::string("corrupt ") + format + " file" + (why.empty() ? "" : " (" + why + ")");
    return code;
  }
  auto model = std::make_shared<Model>();
  model->name = std::filesystem::path(path).stem().string();
  SceneReader r{scene, *model};
  const ImportedNode& root = scene.nodes[0];
  model->Root().local = FromLibrary(root.matrix);
  bool ok = r.Bodies(root, model->Root().children.empty() && !root.meshes.empty()
                               ? model->Add(model->Root(), NodeKind::Part, model->name)
                               : model->Root());
  for (size_t i = 0; ok && i < root.children.size(); ++i) ok = r.Walk(scene.nodes[root.children[i]], model->Root());
  if (!ok) {
    ctx.reason = std::string(format) + " file: " + r.error;
    return PAN_ERR_BADFORMAT;
  }
  if (r.triangles == 0) {
    ctx.reason = std::string(format) + " file without triangles";
    return PAN_ERR_BADFORMAT;
  }
  doc.kind = PAN_KIND_VECTOR;
  doc.description = format;
  doc.model = std::move(model);
  doc.hints |= PAN_HINT_FACETED;
  AddModelPage(doc);
  return PAN_ERR_NONE;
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
