// Mesh files read by the import library in a child process: the child reads
// the file, turns the scene into plain records and writes them, with its
// progress, into a pipe; the parent reads them back, relays the progress and
// ends the child when asked to stop. A fault of the library (a crash, an
// abort, memory it never frees) ends with the child.
#include "model3d/meshimport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_set>

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "ctlbase/panmsgs.h"

namespace ctlbase::model3d {
namespace {

// Frames the child writes: a progress step, an error text or the scene.
constexpr char kProgress = 'P';
constexpr char kError = 'E';
constexpr char kScene = 'S';

// A child that neither writes nor uses the processor for this long is stuck
// (a lock it inherited in use by a thread that is not there) and is ended.
constexpr int kStallSeconds = 30;

// ---- Records to bytes and back ----------------------------------------------

class Packer {
 public:
  void U32(uint32_t v) { Raw(&v, 4); }
  void F32(const float* v, size_t n) { Raw(v, n * 4); }
  void Text(const std::string& s) {
    U32(uint32_t(s.size()));
    Raw(s.data(), s.size());
  }
  template <class T>
  void List(const std::vector<T>& v) {
    U32(uint32_t(v.size()));
    Raw(v.data(), v.size() * sizeof(T));
  }
  std::string bytes;

 private:
  void Raw(const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); }
};

class Unpacker {
 public:
  Unpacker(const char* p, size_t n) : p_(p), end_(p + n) {}
  bool U32(uint32_t& v) { return Raw(&v, 4); }
  bool F32(float* v, size_t n) { return Raw(v, n * 4); }
  bool Text(std::string& s) {
    uint32_t n;
    if (!U32(n) || n > Left()) return false;
    s.assign(p_, n);
    p_ += n;
    return true;
  }
  template <class T>
  bool List(std::vector<T>& v) {
    uint32_t n;
    if (!U32(n) || n > Left() / sizeof(T)) return false;
    v.resize(n);
    return Raw(v.data(), n * sizeof(T));
  }
  size_t Left() const { return size_t(end_ - p_); }

 private:
  bool Raw(void* out, size_t n) {
    if (n > Left()) return false;
    if (n) std::memcpy(out, p_, n);
    p_ += n;
    return true;
  }
  const char* p_;
  const char* end_;
};

std::string Pack(const ImportedScene& s) {
  Packer o;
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

// Reads the records back and checks that they hold together: vertex numbers
// inside their mesh, mesh numbers inside the scene, children after their
// parent and each node the child of one node only.
bool Unpack(const std::string& bytes, ImportedScene& s) {
  Unpacker in(bytes.data(), bytes.size());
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

// ---- The child --------------------------------------------------------------

bool WriteAll(int fd, const void* p, size_t n) {
  auto* c = static_cast<const char*>(p);
  while (n) {
    ssize_t w = ::write(fd, c, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    c += w, n -= size_t(w);
  }
  return true;
}

bool WriteFrame(int fd, char kind, const std::string& body) {
  uint64_t n = body.size();
  return WriteAll(fd, &kind, 1) && WriteAll(fd, &n, 8) && WriteAll(fd, body.data(), body.size());
}

class ChildProgress : public Assimp::ProgressHandler {
 public:
  explicit ChildProgress(int fd) : fd_(fd) {}
  bool Update(float) override { return WriteAll(fd_, &kProgress, 1); }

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

[[noreturn]] void RunChild(const std::string& path, int fd) {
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
    if (!scene || !scene->mRootNode) WriteFrame(fd, kError, importer.GetErrorString());
    else WriteFrame(fd, kScene, Pack(FromLibrary(*scene)));
    importer.SetProgressHandler(nullptr);  // ours is not the importer's to free
    ::_exit(0);  // what the library holds goes with the process
  } catch (const std::bad_alloc&) {
    WriteFrame(fd, kError, "out of memory");
  } catch (...) {
    WriteFrame(fd, kError, "");
  }
  // The parent's stack below us is not ours to unwind, its buffers and exit
  // handlers not ours to run.
  ::_exit(0);
}

// ---- The parent -------------------------------------------------------------

// Processor time of a process in clock ticks, -1 when unknown.
long long CpuTicks(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t at = stat.rfind(')');  // the program name may hold blanks
  if (at == std::string::npos) return -1;
  std::istringstream in(stat.substr(at + 2));
  std::string field;
  long long user = 0, system = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) user = std::atoll(field.c_str());
    if (i == 15) system = std::atoll(field.c_str());
  }
  return user + system;
}

class Child {
 public:
  ~Child() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  bool Start(const std::string& path) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      RunChild(path, fds[1]);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      return false;
    }
    fd_ = fds[0];
    return true;
  }
  // Reads what the child wrote into `in`, at most one block; false at the
  // end of its output or when it is stuck.
  bool Read(std::string& in) {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      int r = ::poll(&p, 1, 1000);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) {
        long long ticks = CpuTicks(pid_);
        if (ticks != lastTicks_) lastTicks_ = ticks, idle_ = 0;
        else if (++idle_ >= kStallSeconds) return (stuck = true), false;
        continue;
      }
      char block[1 << 16];
      ssize_t n = ::read(fd_, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      in.append(block, size_t(n));
      idle_ = 0;
      return true;
    }
  }
  // Ends the child and waits for it; its wait status. The child has nothing
  // more to give once its result is read.
  int Finish(bool done) {
    ::close(fd_);
    fd_ = -1;
    if (done) ::kill(pid_, SIGKILL);
    return Wait();
  }
  bool stuck = false;

 private:
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }
  pid_t pid_ = -1;
  int fd_ = -1;
  long long lastTicks_ = -1;
  int idle_ = 0;
};

}  // namespace

int ImportMeshFile(const std::string& path, LoadContext& ctx, ImportedScene& scene, std::string& why) {
  Child child;
  if (!child.Start(path)) {
    why = "cannot start the mesh import: " + std::string(std::strerror(errno));
    return PAN_ERR_BADFORMAT;
  }
  std::string in;
  size_t at = 0;
  char result = 0;
  std::string body;
  while (!result && child.Read(in)) {
    while (!result && at < in.size()) {
      if (in[at] == kProgress) {
        ++at;
        if (!ctx.Progress("Loading model")) return PAN_ERR_INTERRUPTED;  // the child ends with `child`
        continue;
      }
      uint64_t n;
      if (in.size() - at < 9) break;
      std::memcpy(&n, in.data() + at + 1, 8);
      if (in.size() - at - 9 < n) break;
      // The result is the child's last frame.
      result = in[at];
      in.erase(0, at + 9);
      in.resize(n);
      body = std::move(in);
      in.clear();
      at = 0;
    }
    if (at == in.size()) in.clear(), at = 0;
  }
  const bool stuck = child.stuck;
  const int status = child.Finish(result != 0);
  if (result == kError) {
    why = body;
    return PAN_ERR_BADFORMAT;
  }
  if (result == kScene && Unpack(body, scene)) return PAN_ERR_NONE;
  if (stuck) why = "the mesh import stopped responding";
  else if (WIFSIGNALED(status)) why = "the import library failed on this file (signal " + std::to_string(WTERMSIG(status)) + ")";
  else why = "the import library failed on this file";
  scene = {};
  return PAN_ERR_BADFORMAT;
}

}  // namespace ctlbase::model3d
