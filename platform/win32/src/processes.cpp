// Processes: CreateProcess with a link to the child's windows, OpenProcess,
// exit codes, WaitForInputIdle, and the child's side of the link.
//
// The link is a socket pair; the child finds its end through an environment
// variable. The child answers the parent's requests on a thread of its own:
// listing its top-level windows, posting and sending messages to them (sent
// messages reach the window's thread as any cross-thread send does), and
// telling once that its user-interface thread waits for input.
#include <windows.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel_handles.h"
#include "remote.h"
#include "user.h"
#include "win32/process.h"

extern char** environ;

using namespace nyx::win32;
using namespace nyx::win32::detail;

namespace {

constexpr int kChildLinkFd = 200;
constexpr const char* kLinkEnv = "NYX_PARENT_LINK_FD";
// The show state a starting process asked for, as GetStartupInfo reads it.
constexpr const char* kShowEnv = "NYX_STARTUP_SHOW";
constexpr size_t kMaxPacket = 65536 + 64;

enum Op : uint32_t { kEnum = 1, kPost, kSend, kInfo, kIdle = 100, kReply = 200 };

struct Packet {
  uint32_t op = 0;
  uint32_t msg = 0;
  uint64_t h = 0, w = 0, l = 0, extra = 0;
};
static_assert(sizeof(Packet) == 40);

bool SendPacket(int fd, const Packet& p, const void* data = nullptr, size_t n = 0) {
  if (sizeof p + n > kMaxPacket) return false;
  std::vector<char> buf(sizeof p + n);
  std::memcpy(buf.data(), &p, sizeof p);
  if (n) std::memcpy(buf.data() + sizeof p, data, n);
  ssize_t r;
  do r = ::send(fd, buf.data(), buf.size(), MSG_NOSIGNAL);
  while (r < 0 && errno == EINTR);
  return r == ssize_t(buf.size());
}

// 1 a packet, 0 the other side closed, -1 time out or failure.
int RecvPacket(int fd, Packet& p, std::string& data, int timeoutMs) {
  if (timeoutMs >= 0) {
    pollfd pfd{fd, POLLIN, 0};
    int r;
    do r = ::poll(&pfd, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r <= 0) return -1;
  }
  std::vector<char> buf(kMaxPacket);
  ssize_t r;
  do r = ::recv(fd, buf.data(), buf.size(), 0);
  while (r < 0 && errno == EINTR);
  if (r == 0) return 0;
  if (r < ssize_t(sizeof p)) return -1;
  std::memcpy(&p, buf.data(), sizeof p);
  data.assign(buf.data() + sizeof p, size_t(r) - sizeof p);
  return 1;
}

// ---- Starting a child that ends with this process ------------------------------

// The program's path as posix_spawnp would find it: a name without a folder
// is looked up along PATH; empty when it is not found there.
std::string FindOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = ::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(at, end - at);
    std::string file = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (::access(file.c_str(), X_OK) == 0) return file;
    at = end + 1;
  }
  return {};
}

// fork and exec with a death signal set in between, so that the child gets
// SIGTERM when this process ends, however it ends. Should this process end
// before the signal is set, the child sees another parent and leaves at once.
// (The kernel sends the signal when the thread that started the child ends:
// such children are started from threads that live as long as the process,
// the user-interface or rendering thread.) 0 or the errno of the failure.
// `dups` are (from, to) descriptor pairs given to the child.
int SpawnEndingWithParent(pid_t* pid, const std::string& program, char* const argv[], char* const envp[],
                          const std::vector<std::pair<int, int>>& dups, const char* folder) {
  const std::string file = FindOnPath(program);
  if (file.empty()) return ENOENT;
  int report[2];  // the child's errno when exec fails; closed by a good exec
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  if (child == 0) {
    // Only calls that are safe after fork in a process with threads.
    int error = 0;
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
    for (const auto& [from, to] : dups) {
      if (from == to ? ::fcntl(to, F_SETFD, 0) != 0 : ::dup2(from, to) < 0) error = errno;
    }
    if (!error && folder && *folder && ::chdir(folder) != 0) error = errno;
    if (!error) ::execve(file.c_str(), argv, envp);
    if (!error) error = errno;
    ssize_t written;
    do written = ::write(report[1], &error, sizeof error);
    while (written < 0 && errno == EINTR);
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  do got = ::read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == ssize_t(sizeof error) && error) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return error;
  }
  *pid = child;
  return 0;
}

// ---- The parent's side --------------------------------------------------------

struct ExitState {
  std::mutex mu;
  std::condition_variable cv;
  bool ended = false;
  DWORD code = 0;
  bool terminated = false;
  DWORD terminateCode = 0;
};

struct ChildLink {
  int fd = -1;
  pid_t pid = 0;
  std::mutex mu;  // one request at a time
  bool idle = false;
  bool closed = false;
  ~ChildLink() {
    if (fd >= 0) ::close(fd);
  }
  // Reads until a reply (or the idle note when waitIdle); false when the
  // child is gone or the time ran out. Called with mu held.
  int Read(Packet& reply, std::string& data, int timeoutMs, bool waitIdle) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (closed) return 0;
      int left = -1;
      if (timeoutMs >= 0) {
        left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left < 0) left = 0;
      }
      int r = RecvPacket(fd, reply, data, left);
      if (r == 0) closed = true;
      if (r <= 0) return r;
      if (reply.op == kIdle) {
        idle = true;
        if (waitIdle) return 1;
        continue;
      }
      if (reply.op == kReply && !waitIdle) return 1;
    }
  }
  // A request and its reply; false when the child does not answer.
  bool Request(const Packet& req, const void* data, size_t n, Packet& reply, std::string& replyData) {
    std::lock_guard<std::mutex> lock(mu);
    if (closed || !SendPacket(fd, req, data, n)) return false;
    return Read(reply, replyData, -1, false) == 1;
  }
};

struct LinkTable {
  std::mutex mu;
  std::vector<std::shared_ptr<ChildLink>> links;  // handle index - 1
};
LinkTable& Links() {
  static auto* t = new LinkTable;
  return *t;
}

std::shared_ptr<ChildLink> LinkOf(HWND h, uint32_t* local) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  size_t index = size_t((v >> 32) & 0x3FFFFFFF);
  if (local) *local = uint32_t(v);
  std::lock_guard<std::mutex> lock(Links().mu);
  if (index == 0 || index > Links().links.size()) return nullptr;
  return Links().links[index - 1];
}

HWND RemoteHandle(size_t index, uint64_t local) {
  return reinterpret_cast<HWND>(kRemoteWindowBit | (uintptr_t(index) << 32) | uintptr_t(uint32_t(local)));
}

struct ProcessObject : WaitableObject {
  pid_t pid = 0;
  std::shared_ptr<ExitState> exit;  // a child of this process
  std::shared_ptr<ChildLink> link;
  int pidfd = -1;  // another process
  ~ProcessObject() override {
    if (pidfd >= 0) ::close(pidfd);
  }
  bool Running() {
    if (exit) {
      std::lock_guard<std::mutex> lock(exit->mu);
      return !exit->ended;
    }
    if (pidfd >= 0) {
      pollfd pfd{pidfd, POLLIN, 0};
      return ::poll(&pfd, 1, 0) == 0;
    }
    return ::kill(pid, 0) == 0 || errno == EPERM;
  }
  DWORD Wait(DWORD ms) override {
    if (exit) {
      std::unique_lock<std::mutex> lock(exit->mu);
      auto ended = [&] { return exit->ended; };
      if (ms == INFINITE) exit->cv.wait(lock, ended);
      else if (!exit->cv.wait_for(lock, std::chrono::milliseconds(ms), ended)) return WAIT_TIMEOUT;
      return WAIT_OBJECT_0;
    }
    if (pidfd >= 0) {
      pollfd pfd{pidfd, POLLIN, 0};
      int r;
      do r = ::poll(&pfd, 1, ms == INFINITE ? -1 : int(ms));
      while (r < 0 && errno == EINTR);
      return r > 0 ? WAIT_OBJECT_0 : r == 0 ? WAIT_TIMEOUT : WAIT_FAILED;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (Running()) {
      if (ms != INFINITE && std::chrono::steady_clock::now() >= until) return WAIT_TIMEOUT;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WAIT_OBJECT_0;
  }
};

std::shared_ptr<ProcessObject> ProcessOf(HANDLE h) {
  auto p = kernelObjectAs<ProcessObject>(h);
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

// ---- The child's side ---------------------------------------------------------

void ServeParent(int fd) {
  Packet req;
  std::string data;
  while (RecvPacket(fd, req, data, -1) == 1) {
    Packet reply;
    reply.op = kReply;
    std::string out;
    HWND h = reinterpret_cast<HWND>(uintptr_t(req.h));
    switch (req.op) {
      case kEnum: {
        // Handles, thread ids and titles of the top-level windows.
        Lock lk(St().mx);
        for (Wnd* c : St().desktop->children) {
          uint64_t handle = reinterpret_cast<uintptr_t>(c->h);
          out.append(reinterpret_cast<const char*>(&handle), sizeof handle);
        }
        reply.w = out.size() / sizeof(uint64_t);
        break;
      }
      case kInfo: {
        Lock lk(St().mx);
        Wnd* w = Get(h);
        if (w && w->state == WndState::Alive) {
          reply.w = 1;
          reply.l = w->tid;
          out = w->text;
        }
        break;
      }
      case kPost:
        reply.w = PostMessageA(h, req.msg, WPARAM(req.w), LPARAM(req.l));
        break;
      case kSend:
        if (req.msg == WM_COPYDATA) {
          COPYDATASTRUCT cds{};
          cds.dwData = ULONG_PTR(req.extra);
          cds.cbData = DWORD(data.size());
          cds.lpData = data.empty() ? nullptr : data.data();
          reply.w = uint64_t(SendMessageA(h, WM_COPYDATA, WPARAM(req.w), reinterpret_cast<LPARAM>(&cds)));
        } else {
          reply.w = uint64_t(SendMessageA(h, req.msg, WPARAM(req.w), LPARAM(req.l)));
        }
        break;
      default:
        continue;
    }
    if (!SendPacket(fd, reply, out.data(), out.size())) break;
  }
  ::close(fd);
}

}  // namespace

namespace nyx::win32 {

void NotifyInputIdle() {
  static std::atomic<bool> done{false};
  if (done.load(std::memory_order_relaxed) || done.exchange(true)) return;
  const char* value = ::getenv(kLinkEnv);
  if (!value) return;
  int fd = std::atoi(value);
  ::unsetenv(kLinkEnv);
  if (fd < 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return;
  Packet idle;
  idle.op = kIdle;
  SendPacket(fd, idle);
  std::thread(ServeParent, fd).detach();
}

BOOL RemotePost(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (IsPeerWindow(h)) return PeerPost(h, msg, w, l);
  uint32_t local = 0;
  auto link = LinkOf(h, &local);
  Packet req, reply;
  req.op = kPost;
  req.msg = msg;
  req.h = local;
  req.w = w;
  req.l = uint64_t(l);
  std::string data;
  if (!link || !link->Request(req, nullptr, 0, reply, data) || !reply.w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LRESULT RemoteSend(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (IsPeerWindow(h)) return PeerSend(h, msg, w, l);
  uint32_t local = 0;
  auto link = LinkOf(h, &local);
  Packet req, reply;
  req.op = kSend;
  req.msg = msg;
  req.h = local;
  req.w = w;
  req.l = uint64_t(l);
  const void* data = nullptr;
  size_t n = 0;
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
    if (!cds || cds->cbData > 65536 || (cds->cbData && !cds->lpData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    req.extra = cds->dwData;
    data = cds->lpData;
    n = cds->cbData;
  }
  std::string replyData;
  if (!link || !link->Request(req, data, n, reply, replyData)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return LRESULT(reply.w);
}

namespace {
bool Info(HWND h, DWORD* tid, std::string* title) {
  uint32_t local = 0;
  auto link = LinkOf(h, &local);
  Packet req, reply;
  req.op = kInfo;
  req.h = local;
  std::string data;
  if (!link || !link->Request(req, nullptr, 0, reply, data) || !reply.w) return false;
  if (tid) *tid = DWORD(reply.l);
  if (title) *title = data;
  return true;
}
}  // namespace

BOOL RemoteIsWindow(HWND h) {
  if (IsPeerWindow(h)) return PeerInfo(h, nullptr, nullptr, nullptr) ? TRUE : FALSE;
  return Info(h, nullptr, nullptr) ? TRUE : FALSE;
}

int RemoteGetText(HWND h, LPSTR buffer, int maxCount) {
  std::string title;
  if (IsPeerWindow(h) ? !PeerInfo(h, nullptr, nullptr, &title) : !Info(h, nullptr, &title)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  size_t n = std::min(title.size(), size_t(maxCount - 1));
  std::memcpy(buffer, title.data(), n);
  buffer[n] = 0;
  return int(n);
}

DWORD RemoteThreadProcessId(HWND h, LPDWORD processId) {
  DWORD tid = 0;
  if (IsPeerWindow(h)) {
    if (!PeerInfo(h, &tid, processId, nullptr)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    return tid;
  }
  auto link = LinkOf(h, nullptr);
  if (!link || !Info(h, &tid, nullptr)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = DWORD(link->pid);
  return tid;
}

void AppendRemoteTopLevel(std::vector<HWND>& list) {
  std::vector<std::shared_ptr<ChildLink>> links;
  {
    std::lock_guard<std::mutex> lock(Links().mu);
    links = Links().links;
  }
  for (size_t i = 0; i < links.size(); ++i) {
    if (!links[i] || links[i]->closed) continue;
    Packet req, reply;
    req.op = kEnum;
    std::string data;
    if (!links[i]->Request(req, nullptr, 0, reply, data)) continue;
    for (size_t at = 0; at + sizeof(uint64_t) <= data.size(); at += sizeof(uint64_t)) {
      uint64_t local = 0;
      std::memcpy(&local, data.data() + at, sizeof local);
      list.push_back(RemoteHandle(i + 1, local));
    }
  }
}

}  // namespace nyx::win32

extern "C" {

BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID, LPCSTR lpCurrentDirectory,
                           LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  std::vector<std::string> words = Win32SplitCommandLine(lpCommandLine);
  std::string program = lpApplicationName ? lpApplicationName : words.empty() ? std::string() : words[0];
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (words.empty()) words.push_back(program);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::vector<std::string> env = NyxChildEnvironment();
  std::erase_if(env, [](const std::string& e) { return e.rfind(kLinkEnv, 0) == 0 && e[std::strlen(kLinkEnv)] == '='; });
  env.push_back(std::string(kLinkEnv) + "=" + std::to_string(kChildLinkFd));
  const bool showGiven = lpStartupInfo && (lpStartupInfo->dwFlags & STARTF_USESHOWWINDOW);
  for (auto it = env.begin(); it != env.end();)
    it = it->rfind(kShowEnv, 0) == 0 && (*it)[std::strlen(kShowEnv)] == '=' ? env.erase(it) : it + 1;
  if (showGiven) env.push_back(std::string(kShowEnv) + "=" + std::to_string(lpStartupInfo->wShowWindow));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::pair<int, int>> dups = {{pair[1], kChildLinkFd}};
  if (bInheritHandles && lpStartupInfo && (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    const HANDLE std[3] = {lpStartupInfo->hStdInput, lpStartupInfo->hStdOutput, lpStartupInfo->hStdError};
    for (int i = 0; i < 3; ++i) {
      const int fd = std[i] ? fileDescriptorOf(std[i]) : -1;
      if (fd >= 0) dups.emplace_back(fd, i);
    }
  }
  pid_t pid = 0;
  int error = 0;
  if (dwCreationFlags & NYX_CREATE_ENDS_WITH_PARENT) {
    error = SpawnEndingWithParent(&pid, program, argv.data(), envp.data(), dups, lpCurrentDirectory);
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [from, to] : dups) posix_spawn_file_actions_adddup2(&actions, from, to);
    if (lpCurrentDirectory && *lpCurrentDirectory) posix_spawn_file_actions_addchdir_np(&actions, lpCurrentDirectory);
    error = program.find('/') == std::string::npos
                ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data())
                : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
  }
  ::close(pair[1]);
  if (error) {
    ::close(pair[0]);
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (dwCreationFlags & IDLE_PRIORITY_CLASS) ::setpriority(PRIO_PROCESS, id_t(pid), 19);

  auto exit = std::make_shared<ExitState>();
  std::thread([pid, exit] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(exit->mu);
    exit->ended = true;
    exit->code = exit->terminated ? exit->terminateCode
                 : WIFEXITED(status) ? DWORD(WEXITSTATUS(status))
                                     : DWORD(128 + WTERMSIG(status));
    exit->cv.notify_all();
  }).detach();
  auto link = std::make_shared<ChildLink>();
  link->fd = pair[0];
  link->pid = pid;
  {
    std::lock_guard<std::mutex> lock(Links().mu);
    Links().links.push_back(link);
  }
  auto make = [&] {
    auto p = std::make_shared<ProcessObject>();
    p->pid = pid;
    p->exit = exit;
    p->link = link;
    return addKernelObject(p);
  };
  if (lpProcessInformation) {
    lpProcessInformation->hProcess = make();
    lpProcessInformation->hThread = make();
    lpProcessInformation->dwProcessId = DWORD(pid);
    lpProcessInformation->dwThreadId = DWORD(pid);
  }
  return TRUE;
}

VOID WINAPI GetStartupInfoA(LPSTARTUPINFOA info) {
  if (!info) return;
  *info = STARTUPINFOA{};
  info->cb = sizeof *info;
  if (const char* show = std::getenv(kShowEnv)) {
    info->dwFlags = STARTF_USESHOWWINDOW;
    info->wShowWindow = static_cast<WORD>(std::atoi(show));
  }
}

HANDLE WINAPI OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
  pid_t pid = pid_t(dwProcessId);
  if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<ProcessObject>();
  p->pid = pid;
#ifdef SYS_pidfd_open
  p->pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
#endif
  return addKernelObject(p);
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto p = ProcessOf(hProcess);
  if (!p || !lpExitCode) return FALSE;
  if (p->exit) {
    std::lock_guard<std::mutex> lock(p->exit->mu);
    *lpExitCode = p->exit->ended ? p->exit->code : STILL_ACTIVE;
  } else {
    *lpExitCode = p->Running() ? STILL_ACTIVE : 0;
  }
  return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  auto p = ProcessOf(hProcess);
  if (!p) return FALSE;
  if (p->exit) {
    std::lock_guard<std::mutex> lock(p->exit->mu);
    if (p->exit->ended) return TRUE;
    p->exit->terminated = true;
    p->exit->terminateCode = uExitCode;
  }
  return ::kill(p->pid, SIGKILL) == 0 ? TRUE : FALSE;
}

DWORD WINAPI GetProcessId(HANDLE hProcess) {
  auto p = ProcessOf(hProcess);
  return p ? DWORD(p->pid) : 0;
}

DWORD WINAPI WaitForInputIdle(HANDLE hProcess, DWORD dwMilliseconds) {
  auto p = ProcessOf(hProcess);
  if (!p || !p->link) return WAIT_FAILED;
  std::lock_guard<std::mutex> lock(p->link->mu);
  if (p->link->idle) return 0;
  Packet note;
  std::string data;
  int r = p->link->Read(note, data, dwMilliseconds == INFINITE ? -1 : int(dwMilliseconds), true);
  if (p->link->idle) return 0;
  return r < 0 ? WAIT_TIMEOUT : WAIT_FAILED;
}

}  // extern "C"
