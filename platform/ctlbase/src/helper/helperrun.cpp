// Helper programs of the engine run and watched: started beside this
// library with a pipe as their descriptor 3, their progress relayed, their
// result frame read back, and ended when stuck or asked to stop.
#include "helper/helperrun.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <win32/process.h>

#include "helper/frames.h"
#include "helper/procstat.h"


namespace ctlbase::helper {
namespace {

// The environment of a helper. In sanitizer builds the helper is
// instrumented too: a crash or an abort of the library it runs ends it by
// its signal (a refusal of the file) instead of a sanitizer report, a failed
// allocation returns null (the library throws its own out-of-memory), and
// the limit on its memory is the parent's watch, not the sanitizer's.
std::vector<std::string> HelperEnvironment() {
  std::vector<std::string> env = NyxChildEnvironment();
  std::erase_if(env, [](const std::string& e) { return e.rfind("ASAN_OPTIONS=", 0) == 0; });
  const char* own = std::getenv("ASAN_OPTIONS");
  std::string options = own ? own : "";
#if defined(__SANITIZE_ADDRESS__)
  if (!options.empty()) options += ':';
  options += "handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0:"
             "allocator_may_return_null=1:detect_leaks=0:hard_rss_limit_mb=0";
#endif
  if (!options.empty()) env.push_back("ASAN_OPTIONS=" + options);
  return env;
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
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, kOutput);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = HelperEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int err =
        out < 0 ? errno : ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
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
    started_ = MonotonicSeconds();
    return true;
  }
  enum class Got { Data, Silence, End };
  // Reads what the child wrote into `in`, at most one block, waiting at most
  // a second: Data, Silence when nothing came, End at the end of its output
  // or when it is stuck or over a limit (it is then ended).
  Got Read(std::string& in) {
    for (;;) {
      if (OverLimits()) return Got::End;
      pollfd p{fd_, POLLIN, 0};
      // Short waits while memory is watched: it can grow fast.
      const int wait = limits_.megabytes ? 100 : 1000;
      int r = ::poll(&p, 1, wait);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) {
        waited_ += wait;
        if (waited_ < 1000) continue;
        waited_ = 0;
        long long ticks = CpuTicks(pid_);
        if (ticks != lastTicks_) lastTicks_ = ticks, idle_ = 0;
        else if (++idle_ >= limits_.stallSeconds) return (stuck = true), Got::End;
        if (limits_.quietSeconds > 0 && ++quiet_ >= limits_.quietSeconds) return (stuck = true), Got::End;
        return Got::Silence;
      }
      char block[1 << 16];
      ssize_t n = ::read(fd_, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Got::End;
      in.append(block, size_t(n));
      idle_ = quiet_ = 0;
      return Got::Data;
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
  double Seconds() const { return MonotonicSeconds() - started_; }
  bool stuck = false, overTime = false, overMemory = false;

 private:
  bool OverLimits() {
    if (limits_.megabytes && ResidentMb(pid_) > limits_.megabytes) overMemory = true;
    else if (limits_.seconds > 0 && Seconds() > limits_.seconds) overTime = true;
    else return false;
    ::kill(pid_, SIGKILL);
    return true;
  }
  int Wait() {
    int status = 0;
    rusage use{};
    while (::wait4(pid_, &status, 0, &use) < 0 && errno == EINTR) {
    }
    // What it (and the children it waited for) held at the most.
    if (limits_.megabytes && (size_t(use.ru_maxrss) >> 10) > limits_.megabytes) overMemory = true;
    pid_ = -1;
    return status;
  }
  Limits limits_;
  pid_t pid_ = -1;
  int fd_ = -1;
  long long lastTicks_ = -1;
  int idle_ = 0, quiet_ = 0, waited_ = 0;
  double started_ = 0;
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
            const char* status, Limits limits, const SideFrames& side) {
  Outcome out;
  Child child(limits);
  if (!child.Start(ProgramBesideLibrary(name), args, input)) {
    out.startError = errno ? errno : ENOENT;
    return out;
  }
  // The caller hears of it at most ten times a second.
  double told = -1;
  auto progress = [&] {
    if (child.Seconds() - told < 0.1) return true;
    told = child.Seconds();
    return ctx.Progress(status);
  };
  std::string in;
  size_t at = 0;
  for (bool open = true; open && !out.kind;) {
    switch (child.Read(in)) {
      case Child::Got::End: open = false; continue;
      case Child::Got::Silence:
        if (!progress()) return (out.interrupted = true), out;  // the child ends with `child`
        continue;
      case Child::Got::Data: break;
    }
    while (!out.kind && at < in.size()) {
      if (in[at] == kProgress) {
        ++at;
        if (!progress()) return (out.interrupted = true), out;
        continue;
      }
      uint64_t n;
      if (in.size() - at < 9) break;
      std::memcpy(&n, in.data() + at + 1, 8);
      if (in.size() - at - 9 < n) break;
      const char kind = in[at];
      std::string body = in.substr(at + 9, size_t(n));
      in.erase(0, at + 9 + size_t(n));
      at = 0;
      if (side && side(kind, body)) continue;
      // The result is the child's last frame.
      out.kind = kind;
      out.body = std::move(body);
    }
    if (at == in.size()) in.clear(), at = 0;
  }
  const int wait = child.Finish(out.kind != 0 || child.stuck || child.overTime || child.overMemory);
  out.stuck = child.stuck;
  out.overTime = child.overTime;
  out.overMemory = child.overMemory;
  if (out.overMemory) out.kind = 0, out.body.clear();
  if (!out.kind && !out.stuck && WIFSIGNALED(wait)) out.signal = WTERMSIG(wait);
  return out;
}

}  // namespace ctlbase::helper
