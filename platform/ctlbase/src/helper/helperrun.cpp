// Helper programs of the engine run and watched: started beside this
// library with a pipe as their descriptor 3, their progress relayed, their
// result frame read back, and ended when stuck or asked to stop.
#include "helper/helperrun.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "helper/frames.h"

namespace ctlbase::helper {
namespace {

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
  explicit Child(Limits limits) : limits_(limits) {}
  ~Child() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  // Starts the program with the pipe's writing end as its descriptor 3;
  // false with errno set when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args, int input) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    int out = fds[1];
    if (out == kOutput) out = ::fcntl(fds[1], F_DUPFD_CLOEXEC, kOutput + 1);  // dup2 onto itself would keep close-on-exec
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, kOutput);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int err = out < 0 ? errno : ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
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
        else if (++idle_ >= limits_.stallSeconds) return (stuck = true), false;
        if (limits_.quietSeconds > 0 && ++quiet_ >= limits_.quietSeconds) return (stuck = true), false;
        continue;
      }
      char block[1 << 16];
      ssize_t n = ::read(fd_, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      in.append(block, size_t(n));
      idle_ = quiet_ = 0;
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
  Limits limits_;
  pid_t pid_ = -1;
  int fd_ = -1;
  long long lastTicks_ = -1;
  int idle_ = 0, quiet_ = 0;
};

}  // namespace

std::string ProgramBesideLibrary(const char* name) {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&ProgramBesideLibrary), &info) || !info.dli_fname) return name;
  std::error_code ec;
  const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
  return ((ec ? std::filesystem::path(info.dli_fname) : library).parent_path() / name).string();
}

Outcome Run(const char* name, const std::vector<std::string>& args, int input, LoadContext& ctx,
            const char* status, Limits limits) {
  Outcome out;
  Child child(limits);
  if (!child.Start(ProgramBesideLibrary(name), args, input)) {
    out.startError = errno ? errno : ENOENT;
    return out;
  }
  std::string in;
  size_t at = 0;
  while (!out.kind && child.Read(in)) {
    while (!out.kind && at < in.size()) {
      if (in[at] == kProgress) {
        ++at;
        if (!ctx.Progress(status)) {
          out.interrupted = true;  // the child ends with `child`
          return out;
        }
        continue;
      }
      uint64_t n;
      if (in.size() - at < 9) break;
      std::memcpy(&n, in.data() + at + 1, 8);
      if (in.size() - at - 9 < n) break;
      // The result is the child's last frame.
      out.kind = in[at];
      in.erase(0, at + 9);
      in.resize(n);
      out.body = std::move(in);
      in.clear();
      at = 0;
    }
    if (at == in.size()) in.clear(), at = 0;
  }
  out.stuck = child.stuck;
  const int wait = child.Finish(out.kind != 0 || out.stuck);
  if (!out.kind && !out.stuck && WIFSIGNALED(wait)) out.signal = WTERMSIG(wait);
  return out;
}

}  // namespace ctlbase::helper
