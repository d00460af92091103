// Windows of other processes of this user: a process that publishes its
// windows answers the others over a socket in the user's runtime folder
// ("peer.<pid>"): finding a top-level window by class and title, sending and
// posting messages, window queries, and handing over the memory of a file
// mapping (DuplicateHandle from that process).
//
// Every request runs on a connection of its own (idle ones are kept), so a
// window procedure that is sent a message while its thread waits for a reply
// can itself reach the other process. While a thread waits for a reply it
// serves the messages other threads send to it, as a sending thread does on
// Windows; a sent message from another process reaches the window's thread
// through the serving thread's SendMessage.
#include <windows.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ipc.h"
#include "kernel_handles.h"
#include "remote.h"
#include "win32/filemap.h"
#include "win32/process.h"

namespace {

using namespace nyx::win32;

enum Op : uint32_t { kFind = 1, kSend, kPost, kInfo, kDup, kPlace };

struct Packet {
  uint32_t op = 0;
  uint32_t msg = 0;
  uint64_t h = 0, w = 0, l = 0, extra = 0;
};
static_assert(sizeof(Packet) == 40);

constexpr size_t kMaxPacket = 4096;

std::string PeerPath(pid_t pid) {
  std::string dir;
  if (!runtimeDir(&dir)) return {};
  return dir + "/peer." + std::to_string(pid);
}

bool SendAll(int fd, const Packet& p, const std::string& data = {}, int passFd = -1) {
  std::string buf(reinterpret_cast<const char*>(&p), sizeof p);
  buf += data;
  if (buf.size() > kMaxPacket) return false;
  iovec iov{buf.data(), buf.size()};
  msghdr m{};
  m.msg_iov = &iov;
  m.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (passFd >= 0) {
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
  }
  ssize_t r;
  do r = ::sendmsg(fd, &m, MSG_NOSIGNAL);
  while (r < 0 && errno == EINTR);
  return r == ssize_t(buf.size());
}

// 1 a packet (with a descriptor when one came), 0 closed, -1 failure.
int Receive(int fd, Packet& p, std::string& data, int* gotFd = nullptr) {
  std::vector<char> buf(kMaxPacket);
  iovec iov{buf.data(), buf.size()};
  msghdr m{};
  m.msg_iov = &iov;
  m.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  ssize_t r;
  do r = ::recvmsg(fd, &m, MSG_CMSG_CLOEXEC);
  while (r < 0 && errno == EINTR);
  if (r == 0) return 0;
  if (r < 0) return -1;
  int passed = -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&passed, CMSG_DATA(c), sizeof(int));
  if (gotFd) *gotFd = passed;
  else if (passed >= 0) ::close(passed);
  if (r < ssize_t(sizeof p)) {
    if (gotFd && passed >= 0) ::close(passed), *gotFd = -1;
    return -1;
  }
  std::memcpy(&p, buf.data(), sizeof p);
  data.assign(buf.data() + sizeof p, size_t(r) - sizeof p);
  return 1;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// ---- serving ------------------------------------------------------------------

HWND LocalHandle(uint64_t value) { return reinterpret_cast<HWND>(uintptr_t(uint32_t(value))); }

void Serve(int fd) {
  Packet req;
  std::string data;
  while (Receive(fd, req, data) == 1) {
    Packet reply;
    std::string out;
    int passFd = -1;
    HWND h = LocalHandle(req.h);
    switch (req.op) {
      case kFind: {
        // Class and title, each after a flag byte that says whether it is given.
        size_t cut = data.find('\0');
        if (cut == std::string::npos || data.size() < 2) break;
        std::string cls = data.substr(1, cut - 1), title = data.substr(cut + 2);
        if (!title.empty() && title.back() == '\0') title.pop_back();
        HWND found = FindWindowExA(nullptr, nullptr, data[0] ? cls.c_str() : nullptr,
                                   data.size() > cut + 1 && data[cut + 1] ? title.c_str() : nullptr);
        reply.w = uint64_t(uintptr_t(found));
        break;
      }
      case kSend:
        reply.w = uint64_t(SendMessageA(h, req.msg, WPARAM(req.w), LPARAM(req.l)));
        break;
      case kPost: {
        // The answer leaves before the message is posted: handling the
        // message may end this process before a later answer could leave,
        // and the poster would take the post for failed.
        const bool ok = ::IsWindow(h) && !IsRemoteWindow(h);
        reply.w = ok;
        if (!SendAll(fd, reply, out, -1)) {
          ::close(fd);
          return;
        }
        if (ok) PostMessageA(h, req.msg, WPARAM(req.w), LPARAM(req.l));
        continue;
      }
      case kInfo: {
        if (!::IsWindow(h) || IsRemoteWindow(h)) break;
        DWORD pid = 0;
        reply.w = 1;
        reply.l = GetWindowThreadProcessId(h, &pid);
        char text[512] = {};
        GetWindowTextA(h, text, sizeof text);
        out = text;
        break;
      }
      case kPlace: {
        // x and y in w, width and height in l (32 bits each), the flags in
        // msg; the window's place in the z-order stays.
        if (!::IsWindow(h) || IsRemoteWindow(h)) break;
        const int x = int(int32_t(uint32_t(req.w))), y = int(int32_t(uint32_t(req.w >> 32)));
        const int cx = int(int32_t(uint32_t(req.l))), cy = int(int32_t(uint32_t(req.l >> 32)));
        reply.w = SetWindowPos(h, nullptr, x, y, cx, cy, req.msg | SWP_NOZORDER | SWP_NOOWNERZORDER);
        break;
      }
      case kDup: {
        uint64_t size = 0;
        int mine = mappingDescriptor(reinterpret_cast<HANDLE>(uintptr_t(req.h)), &size);
        if (mine >= 0) {
          reply.w = 1;
          reply.l = size;
          passFd = mine;
        }
        break;
      }
      default:
        continue;
    }
    if (!SendAll(fd, reply, out, passFd)) break;
  }
  ::close(fd);
}

struct Listener {
  std::mutex mu;
  int fd = -1;
  std::string path;
  pid_t pid = 0;
};
Listener& TheListener() {
  static auto* l = new Listener;
  return *l;
}

void Unpublish() {
  Listener& l = TheListener();
  if (l.pid == ::getpid() && !l.path.empty()) ::unlink(l.path.c_str());
}

// ---- asking -------------------------------------------------------------------

struct Pool {
  std::mutex mu;
  std::multimap<pid_t, int> idle;
};
Pool& ThePool() {
  static auto* p = new Pool;
  return *p;
}

int Connect(pid_t pid) {
  {
    Pool& p = ThePool();
    std::lock_guard<std::mutex> lock(p.mu);
    auto it = p.idle.find(pid);
    if (it != p.idle.end()) {
      int fd = it->second;
      p.idle.erase(it);
      return fd;
    }
  }
  std::string path = PeerPath(pid);
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !SameUser(fd)) {
    // A socket left by a process that ended goes.
    if (errno == ECONNREFUSED && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(path.c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

void GiveBack(pid_t pid, int fd) {
  Pool& p = ThePool();
  std::lock_guard<std::mutex> lock(p.mu);
  p.idle.emplace(pid, fd);
}

// One request and its reply. While waiting, messages sent to this thread by
// other threads are served. False when the process does not answer.
bool Ask(pid_t pid, const Packet& req, const std::string& data, Packet& reply, std::string& replyData,
         int* gotFd = nullptr) {
  int fd = Connect(pid);
  if (fd < 0) return false;
  if (!SendAll(fd, req, data)) {
    ::close(fd);
    return false;
  }
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, 5);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      if (Receive(fd, reply, replyData, gotFd) != 1) break;
      GiveBack(pid, fd);
      return true;
    }
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  ::close(fd);
  return false;
}

pid_t PidOf(HWND h) { return pid_t((reinterpret_cast<uintptr_t>(h) >> 32) & 0x1FFFFFFF); }
uint32_t LocalOf(HWND h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }

HWND PeerHandle(pid_t pid, uint64_t local) {
  return reinterpret_cast<HWND>(kRemoteWindowBit | kPeerWindowBit | (uintptr_t(pid) << 32) | uintptr_t(uint32_t(local)));
}

// A message sent or posted (`op`) to a window of another process; false
// when the process does not answer.
bool AskWindow(Op op, HWND h, UINT msg, WPARAM w, LPARAM l, Packet& reply) {
  Packet req;
  req.op = op;
  req.msg = msg;
  req.h = LocalOf(h);
  req.w = w;
  req.l = uint64_t(l);
  std::string data;
  return Ask(PidOf(h), req, {}, reply, data);
}

}  // namespace

namespace nyx::win32 {

LRESULT PeerSend(HWND h, UINT msg, WPARAM w, LPARAM l) {
  Packet reply;
  if (msg == WM_COPYDATA || !AskWindow(kSend, h, msg, w, l, reply)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return LRESULT(reply.w);
}

BOOL PeerPost(HWND h, UINT msg, WPARAM w, LPARAM l) {
  Packet reply;
  if (!AskWindow(kPost, h, msg, w, l, reply) || !reply.w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PeerPlace(HWND h, int x, int y, int cx, int cy, UINT flags) {
  Packet req, reply;
  req.op = kPlace;
  req.msg = flags;
  req.h = LocalOf(h);
  req.w = uint64_t(uint32_t(x)) | (uint64_t(uint32_t(y)) << 32);
  req.l = uint64_t(uint32_t(cx)) | (uint64_t(uint32_t(cy)) << 32);
  std::string data;
  if (!Ask(PidOf(h), req, {}, reply, data) || !reply.w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

bool PeerInfo(HWND h, DWORD* tid, DWORD* pid, std::string* title) {
  Packet req, reply;
  req.op = kInfo;
  req.h = LocalOf(h);
  std::string data;
  if (!Ask(PidOf(h), req, {}, reply, data) || !reply.w) return false;
  if (tid) *tid = DWORD(reply.l);
  if (pid) *pid = DWORD(PidOf(h));
  if (title) *title = data;
  return true;
}

HWND PeerFind(LPCSTR className, LPCSTR windowName) {
  if (className && IS_INTRESOURCE(className)) return nullptr;
  std::string dir;
  if (!runtimeDir(&dir)) return nullptr;
  std::vector<pid_t> pids;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (std::strncmp(e->d_name, "peer.", 5) != 0) continue;
      pid_t pid = pid_t(std::atol(e->d_name + 5));
      if (pid > 0 && pid != ::getpid()) pids.push_back(pid);
    }
    ::closedir(d);
  }
  std::string query;
  query += char(className ? 1 : 0);
  query += className ? className : "";
  query += '\0';
  query += char(windowName ? 1 : 0);
  query += windowName ? windowName : "";
  for (pid_t pid : pids) {
    Packet req, reply;
    req.op = kFind;
    std::string data;
    if (Ask(pid, req, query, reply, data) && reply.w) return PeerHandle(pid, reply.w);
  }
  return nullptr;
}

}  // namespace nyx::win32

extern "C" {

BOOL NyxPublishWindows(void) {
  Listener& l = TheListener();
  std::lock_guard<std::mutex> lock(l.mu);
  if (l.fd >= 0 && l.pid == ::getpid()) return TRUE;
  std::string path = PeerPath(::getpid());
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 16) != 0) {
    if (fd >= 0) ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  l.fd = fd;
  l.path = path;
  l.pid = ::getpid();
  static std::atomic<bool> registered{false};
  if (!registered.exchange(true)) std::atexit(Unpublish);
  std::thread([fd] {
    for (;;) {
      int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      if (!SameUser(c)) {
        ::close(c);
        continue;
      }
      std::thread(Serve, c).detach();
    }
  }).detach();
  return TRUE;
}

HWND NyxWindowOfProcess(DWORD processId, DWORD value) {
  if (!value) return nullptr;
  if (processId == DWORD(::getpid())) return reinterpret_cast<HWND>(uintptr_t(value));
  return PeerHandle(pid_t(processId), value);
}

DWORD NyxWindowValue(HWND hWnd) { return DWORD(uint32_t(reinterpret_cast<uintptr_t>(hWnd))); }

BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                            LPHANDLE lpTargetHandle, DWORD, BOOL, DWORD dwOptions) {
  auto pidOf = [](HANDLE process) -> pid_t {
    if (process == GetCurrentProcess()) return ::getpid();
    return pid_t(GetProcessId(process));
  };
  pid_t source = pidOf(hSourceProcessHandle), target = pidOf(hTargetProcessHandle);
  if (!lpTargetHandle || source <= 0 || target != ::getpid()) {
    SetLastError(source <= 0 || !lpTargetHandle ? ERROR_INVALID_HANDLE : ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  *lpTargetHandle = nullptr;
  if (source == ::getpid()) {
    auto object = kernelObject(hSourceHandle);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    *lpTargetHandle = addKernelObject(object);
    if (dwOptions & DUPLICATE_CLOSE_SOURCE) removeKernelObject(hSourceHandle);
    return TRUE;
  }
  // Only the memory of file mappings crosses processes.
  Packet req, reply;
  req.op = kDup;
  req.h = uint64_t(uintptr_t(hSourceHandle));
  std::string data;
  int fd = -1;
  if (!Ask(source, req, {}, reply, data, &fd) || !reply.w || fd < 0) {
    if (fd >= 0) ::close(fd);
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpTargetHandle = adoptMapping(fd, true);
  return TRUE;
}

}  // extern "C"
