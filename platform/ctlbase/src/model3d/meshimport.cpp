// Mesh files read by the import library in a child process: the child (the
// program ctlbase_meshimport, see meshimport/main.cpp) reads the file, turns
// the scene into plain records and writes them, with its progress, into a
// pipe; the parent reads them back, relays the progress and ends the child
// when asked to stop. A fault of the library (a crash, an abort, memory it
// never frees) ends with the child. The child is a program started afresh,
// not a fork of the caller: a fork of a process with other threads (a
// renderer's workers, say) inherits the locks they held at that moment,
// and the library's first allocation could wait for one of them forever.
#include "model3d/meshimport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ctlbase/panmsgs.h"

namespace ctlbase::model3d {
namespace {

// A child that neither writes nor uses the processor for this long is stuck
// and is ended.
constexpr int kStallSeconds = 30;

// ---- Records to bytes and back ----------------------------------------------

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

// The child program, beside this library.
std::string ChildProgram() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&ImportMeshFile), &info) || !info.dli_fname) return "ctlbase_meshimport";
  std::error_code ec;
  const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
  return ((ec ? std::filesystem::path(info.dli_fname) : library).parent_path() / "ctlbase_meshimport").string();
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
  // Starts the child program with the pipe's writing end as its
  // descriptor 3; false with errno set when it cannot be started.
  bool Start(const std::string& path) {
    const std::string program = ChildProgram();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    int out = fds[1];
    if (out == 3) out = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 4);  // dup2 onto itself would keep close-on-exec
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 3);
    std::string file = path;
    char* argv[] = {const_cast<char*>(program.c_str()), file.data(), nullptr};
    const int err = out < 0 ? errno : ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out != fds[1] && out >= 0) ::close(out);
    ::close(fds[1]);
    if (err != 0) {
      ::close(fds[0]);
      pid_ = -1;
      errno = err;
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
  // more to give once its result is read, and a stuck one never ends by
  // itself.
  int Finish(bool end) {
    ::close(fd_);
    fd_ = -1;
    if (end) ::kill(pid_, SIGKILL);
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
  const int status = child.Finish(result != 0 || stuck);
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
