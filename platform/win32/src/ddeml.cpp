// The DDE management library over Unix-domain sockets.
//
// A registered service is a listening socket in the per-user runtime folder,
// served by a thread of the instance. That thread never calls the
// application: it sends each callback to a hidden window of the instance's
// thread and writes the answer back to the client. Frames on the socket are
// a header (type, sequence number, payload length; host byte order, since
// both ends run on this machine) and a payload of at most 64 KiB. A poke or a
// request names its item in the payload; a request is answered by a data
// frame (a presence word and the data) instead of the acknowledgement word.
#include <ddeml.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ipc.h"
#include "sysutil.h"

using namespace nyx::win32;

namespace {

constexpr UINT kCallMessage = 0x0400 + 0x3DE;  // to the instance window
constexpr uint32_t kMaxPayload = 64 * 1024;
constexpr DWORD kConnectTimeoutMs = 20000;
constexpr int kPartialFrameTimeoutS = 5;  // a peer that stops inside a frame is dropped

enum FrameType : uint32_t { kConnect = 1, kExecute = 2, kReply = 3, kPoke = 4, kRequest = 5, kData = 6 };

struct FrameHeader {
  uint32_t type;
  uint32_t seq;
  uint32_t length;
};

// ---- string handles ----------------------------------------------------------------

struct StringAtom {
  std::string text;
  long refs = 0;
};

struct Strings {
  std::mutex mu;
  std::map<std::string, uintptr_t> byKey;  // upper-cased text
  std::map<uintptr_t, StringAtom> byId;
  uintptr_t next = 0x100;
};

Strings& strings() {
  static auto* s = new Strings;
  return *s;
}

std::string foldKey(std::string_view s) {
  std::string k(s);
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

HSZ addString(std::string_view text) {
  Strings& s = strings();
  std::lock_guard<std::mutex> lock(s.mu);
  std::string key = foldKey(text);
  auto it = s.byKey.find(key);
  uintptr_t id;
  if (it != s.byKey.end()) {
    id = it->second;
  } else {
    id = s.next++;
    s.byKey[key] = id;
    s.byId[id].text = std::string(text);
  }
  ++s.byId[id].refs;
  return reinterpret_cast<HSZ>(id);
}

bool releaseString(HSZ h) {
  Strings& s = strings();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.byId.find(reinterpret_cast<uintptr_t>(h));
  if (it == s.byId.end()) return false;
  if (--it->second.refs <= 0) {
    s.byKey.erase(foldKey(it->second.text));
    s.byId.erase(it);
  }
  return true;
}

bool stringOf(HSZ h, std::string* out) {
  Strings& s = strings();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.byId.find(reinterpret_cast<uintptr_t>(h));
  if (it == s.byId.end()) return false;
  *out = it->second.text;
  return true;
}

// ---- data handles --------------------------------------------------------------------

struct DataObject {
  std::vector<BYTE> bytes;
  UINT format = 0;
};

struct DataTable {
  std::mutex mu;
  std::map<uintptr_t, std::shared_ptr<DataObject>> byId;
  uintptr_t next = 0x10000;
};

DataTable& dataTable() {
  static auto* t = new DataTable;
  return *t;
}

HDDEDATA addData(std::vector<BYTE> bytes, UINT format) {
  auto d = std::make_shared<DataObject>();
  d->bytes = std::move(bytes);
  d->format = format;
  DataTable& t = dataTable();
  std::lock_guard<std::mutex> lock(t.mu);
  uintptr_t id = t.next;
  t.next += 4;
  t.byId[id] = d;
  return reinterpret_cast<HDDEDATA>(id);
}

std::shared_ptr<DataObject> dataOf(HDDEDATA h) {
  DataTable& t = dataTable();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.byId.find(reinterpret_cast<uintptr_t>(h));
  return it == t.byId.end() ? nullptr : it->second;
}

bool removeData(HDDEDATA h) {
  std::shared_ptr<DataObject> doomed;
  DataTable& t = dataTable();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.byId.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.byId.end()) return false;
  doomed = std::move(it->second);
  t.byId.erase(it);
  return true;
}

// ---- instances and conversations -------------------------------------------------------

struct Conversation {
  DWORD instance = 0;
  int fd = -1;
  bool server = false;
  HSZ service = nullptr;
  HSZ topic = nullptr;
  uint32_t seq = 0;
  ~Conversation() {
    if (fd >= 0) ::close(fd);
    if (service) releaseString(service);
    if (topic) releaseString(topic);
  }
};

struct Listener {
  HSZ service = nullptr;
  std::string path;
  ino_t inode = 0;
  int listenFd = -1;
  int wake[2] = {-1, -1};
  std::thread thread;
  std::atomic<bool> done{false};
};

struct Instance {
  DWORD id = 0;
  PFNCALLBACK callback = nullptr;
  DWORD commands = 0;
  HWND window = nullptr;
  std::atomic<UINT> lastError{DMLERR_NO_ERROR};
  std::atomic<bool> closing{false};
  std::vector<std::unique_ptr<Listener>> listeners;
};

struct State {
  std::mutex mu;
  std::map<DWORD, std::shared_ptr<Instance>> instances;
  std::map<uintptr_t, std::shared_ptr<Conversation>> conversations;
  DWORD nextInstance = 1;
  uintptr_t nextConversation = 0x1000;
  std::atomic<long long> acceptedUser{-1};
};

State& state() {
  static auto* s = new State;
  return *s;
}

std::shared_ptr<Instance> instanceOf(DWORD id) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.instances.find(id);
  return it == s.instances.end() ? nullptr : it->second;
}

HCONV addConversation(std::shared_ptr<Conversation> c) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  uintptr_t id = s.nextConversation;
  s.nextConversation += 4;
  s.conversations[id] = std::move(c);
  return reinterpret_cast<HCONV>(id);
}

std::shared_ptr<Conversation> conversationOf(HCONV h) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.conversations.find(reinterpret_cast<uintptr_t>(h));
  return it == s.conversations.end() ? nullptr : it->second;
}

std::shared_ptr<Conversation> takeConversation(HCONV h) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.conversations.find(reinterpret_cast<uintptr_t>(h));
  if (it == s.conversations.end()) return nullptr;
  auto c = std::move(it->second);
  s.conversations.erase(it);
  return c;
}

void setError(DWORD instance, UINT error) {
  if (auto inst = instanceOf(instance)) inst->lastError = error;
}

// ---- frames ----------------------------------------------------------------------------

bool readFull(int fd, void* buffer, size_t n) {
  auto* p = static_cast<char*>(buffer);
  while (n) {
    ssize_t r = ::recv(fd, p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool writeFull(int fd, const void* buffer, size_t n) {
  auto* p = static_cast<const char*>(buffer);
  while (n) {
    ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool sendFrame(int fd, uint32_t type, uint32_t seq, const void* payload, size_t length) {
  if (length > kMaxPayload) return false;
  FrameHeader h{type, seq, static_cast<uint32_t>(length)};
  return writeFull(fd, &h, sizeof h) && (!length || writeFull(fd, payload, length));
}

bool readFrame(int fd, FrameHeader* h, std::vector<BYTE>* payload) {
  if (!readFull(fd, h, sizeof *h) || h->length > kMaxPayload) return false;
  payload->resize(h->length);
  return !h->length || readFull(fd, payload->data(), h->length);
}

bool sendReply(int fd, uint32_t seq, uint32_t value) { return sendFrame(fd, kReply, seq, &value, sizeof value); }

void setTimeouts(int fd) {
  struct timeval tv {kPartialFrameTimeoutS, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool fillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool servicePath(HSZ service, std::string* out) {
  std::string name, dir;
  if (!stringOf(service, &name) || name.empty() || !runtimeDir(&dir)) return false;
  *out = runtimeObjectPath(dir, "dde.", name, true);
  return true;
}

// Serves messages sent to this thread while it waits, so that a process can
// be the client of its own service.
void serveSentMessages() {
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

// Waits for the answer of type `type` with sequence number seq.
enum class Answer { kGot, kTimedOut, kBroken };
Answer awaitAnswer(int fd, uint32_t seq, DWORD timeoutMs, uint32_t type, std::vector<BYTE>* payload) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Answer::kTimedOut;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 10)));
    if (r < 0 && errno != EINTR) return Answer::kBroken;
    if (r <= 0) {
      serveSentMessages();
      continue;
    }
    FrameHeader h;
    if (!readFrame(fd, &h, payload)) return Answer::kBroken;
    if (h.type != kReply && h.type != kData) return Answer::kBroken;
    if (h.seq != seq) continue;  // the late answer to a request that timed out
    return h.type == type ? Answer::kGot : Answer::kBroken;
  }
}

Answer awaitReply(int fd, uint32_t seq, DWORD timeoutMs, uint32_t* value) {
  std::vector<BYTE> payload;
  Answer a = awaitAnswer(fd, seq, timeoutMs, kReply, &payload);
  if (a != Answer::kGot) return a;
  if (payload.size() != sizeof(uint32_t)) return Answer::kBroken;
  std::memcpy(value, payload.data(), sizeof *value);
  return Answer::kGot;
}

// The payload of a poke or a request: format, item length, item, data.
std::vector<BYTE> itemPayload(UINT format, const std::string& item, const std::vector<BYTE>& data) {
  std::vector<BYTE> out(2 * sizeof(uint32_t));
  uint32_t head[2] = {format, static_cast<uint32_t>(item.size())};
  std::memcpy(out.data(), head, sizeof head);
  out.insert(out.end(), item.begin(), item.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

bool readItemPayload(const std::vector<BYTE>& payload, uint32_t* format, std::string* item, std::vector<BYTE>* data) {
  uint32_t head[2];
  if (payload.size() < sizeof head) return false;
  std::memcpy(head, payload.data(), sizeof head);
  if (payload.size() - sizeof head < head[1]) return false;
  *format = head[0];
  auto at = payload.begin() + sizeof head;
  item->assign(at, at + head[1]);
  data->assign(at + head[1], payload.end());
  return true;
}

// ---- the instance window and the server thread ------------------------------------------------

struct Call {
  DWORD instance;
  UINT type, format;
  HCONV conversation;
  HSZ hsz1, hsz2;
  HDDEDATA data;
  ULONG_PTR data1, data2;
};

LRESULT CALLBACK InstanceWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg != kCallMessage) return DefWindowProcA(hwnd, msg, w, l);
  const Call* c = reinterpret_cast<const Call*>(l);
  auto inst = instanceOf(c->instance);
  if (!inst || inst->closing || !inst->callback) return 0;
  HDDEDATA r = inst->callback(c->type, c->format, c->conversation, c->hsz1, c->hsz2, c->data, c->data1, c->data2);
  // A transaction leaves a posted message behind, as DDE messages do, so a
  // message loop that waits for one wakes up and runs its idle work.
  PostMessageA(hwnd, WM_NULL, 0, 0);
  return reinterpret_cast<LRESULT>(r);
}

const char* instanceWindowClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = InstanceWindowProc;
    wc.lpszClassName = "NyxDdeInstance";
    RegisterClassA(&wc);
    return "NyxDdeInstance";
  }();
  return name;
}

HDDEDATA callBack(const std::shared_ptr<Instance>& inst, Call call) {
  call.instance = inst->id;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(inst->window, kCallMessage, 0, reinterpret_cast<LPARAM>(&call), SMTO_NORMAL, INFINITE,
                           &result))
    return nullptr;
  return reinterpret_cast<HDDEDATA>(result);
}

bool peerAccepted(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  long long accepted = state().acceptedUser.load();
  uid_t want = accepted < 0 ? ::geteuid() : static_cast<uid_t>(accepted);
  return cred.uid == want;
}

struct Client {
  int fd = -1;
  HCONV conversation = nullptr;  // null until the connect was accepted
};

// Handles one frame of a client; false when the client is to be dropped.
bool serveFrame(const std::shared_ptr<Instance>& inst, Listener& l, Client& c) {
  FrameHeader h;
  std::vector<BYTE> payload;
  if (!readFrame(c.fd, &h, &payload)) return false;
  if (h.type == kConnect && !c.conversation) {
    std::string text(payload.begin(), payload.end());
    size_t zero = text.find('\0');
    std::string topicName = zero == std::string::npos ? std::string() : text.substr(zero + 1);
    if (auto z = topicName.find('\0'); z != std::string::npos) topicName.resize(z);
    HSZ topic = addString(topicName);
    DdeKeepStringHandle(inst->id, l.service);
    HDDEDATA ok = callBack(inst, Call{0, XTYP_CONNECT, 0, nullptr, topic, l.service, nullptr, 0, 0});
    if (!ok) {
      releaseString(topic);
      releaseString(l.service);
      sendReply(c.fd, h.seq, 0);
      return false;
    }
    auto conv = std::make_shared<Conversation>();
    conv->instance = inst->id;
    conv->fd = c.fd;  // the conversation owns the socket from now on
    conv->server = true;
    conv->service = l.service;
    conv->topic = topic;
    c.conversation = addConversation(conv);
    if (!sendReply(c.fd, h.seq, 1)) return false;
    callBack(inst, Call{0, XTYP_CONNECT_CONFIRM, 0, c.conversation, topic, l.service, nullptr, 0, 0});
    return true;
  }
  if ((h.type == kPoke || h.type == kRequest) && c.conversation) {
    uint32_t format;
    std::string itemName;
    std::vector<BYTE> bytes;
    auto conv = conversationOf(c.conversation);
    if (!conv || !readItemPayload(payload, &format, &itemName, &bytes)) return false;
    HSZ item = addString(itemName);
    if (h.type == kPoke) {
      HDDEDATA data = addData(std::move(bytes), format);
      HDDEDATA r = callBack(inst, Call{0, XTYP_POKE, format, c.conversation, conv->topic, item, data, 0, 0});
      removeData(data);
      releaseString(item);
      return sendReply(c.fd, h.seq, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r)));
    }
    HDDEDATA r = callBack(inst, Call{0, XTYP_REQUEST, format, c.conversation, conv->topic, item, nullptr, 0, 0});
    releaseString(item);
    // The answer's data handle goes with the transaction.
    std::vector<BYTE> answer(sizeof(uint32_t));
    uint32_t present = 0;
    if (auto d = r ? dataOf(r) : nullptr) {
      present = 1;
      answer.insert(answer.end(), d->bytes.begin(), d->bytes.end());
      removeData(r);
    }
    std::memcpy(answer.data(), &present, sizeof present);
    return sendFrame(c.fd, kData, h.seq, answer.data(), answer.size());
  }
  if (h.type == kExecute && c.conversation && payload.size() >= sizeof(uint32_t)) {
    uint32_t format;
    std::memcpy(&format, payload.data(), sizeof format);
    auto conv = conversationOf(c.conversation);
    if (!conv) return false;
    HDDEDATA data = addData(std::vector<BYTE>(payload.begin() + sizeof format, payload.end()), format);
    HDDEDATA r = callBack(inst, Call{0, XTYP_EXECUTE, format, c.conversation, conv->topic, nullptr, data, 0, 0});
    removeData(data);
    return sendReply(c.fd, h.seq, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r)));
  }
  return false;
}

void dropClient(const std::shared_ptr<Instance>& inst, Client& c, bool tell) {
  if (c.conversation) {
    if (tell) callBack(inst, Call{0, XTYP_DISCONNECT, 0, c.conversation, nullptr, nullptr, nullptr, 0, 0});
    takeConversation(c.conversation);  // closes the socket
  } else if (c.fd >= 0) {
    ::close(c.fd);
  }
  c = Client{};
}

void serve(std::shared_ptr<Instance> inst, Listener* l) {
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> fds{{l->listenFd, POLLIN, 0}, {l->wake[0], POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) break;
    for (size_t i = 0; i < clients.size(); ++i) {
      if (!fds[i + 2].revents) continue;
      if (!serveFrame(inst, *l, clients[i])) dropClient(inst, clients[i], true);
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0 && !c.conversation; });
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(l->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0 && !peerAccepted(fd)) {
        ::close(fd);
      } else if (fd >= 0) {
        setTimeouts(fd);
        Client c;
        c.fd = fd;
        clients.push_back(c);
      }
    }
  }
  for (Client& c : clients) dropClient(inst, c, !inst->closing);
  l->done = true;
}

void stopListener(Listener& l) {
  if (l.thread.joinable()) {
    char b = 1;
    (void)!::write(l.wake[1], &b, 1);
    // The server thread may be waiting for this thread to run a callback.
    while (!l.done) {
      serveSentMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    l.thread.join();
  }
  if (l.listenFd >= 0) ::close(l.listenFd);
  struct stat st;
  if (!l.path.empty() && ::lstat(l.path.c_str(), &st) == 0 && st.st_ino == l.inode) ::unlink(l.path.c_str());
  for (int& fd : l.wake)
    if (fd >= 0) ::close(fd);
  if (l.service) releaseString(l.service);
}

// Listens on the service's socket; DMLERR_NO_ERROR or the error.
UINT startListener(const std::shared_ptr<Instance>& inst, HSZ service) {
  auto l = std::make_unique<Listener>();
  sockaddr_un addr;
  if (!servicePath(service, &l->path) || !fillAddress(l->path, &addr)) return DMLERR_SYS_ERROR;
  // A socket that still answers belongs to a live server.
  int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) {
    bool live = ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(probe);
    if (live) return DMLERR_DLL_USAGE;
  }
  ::unlink(l->path.c_str());
  l->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (l->listenFd < 0) return DMLERR_SYS_ERROR;
  struct stat st;
  if (::bind(l->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(l->path.c_str(), 0600) != 0 || ::listen(l->listenFd, 16) != 0 || ::lstat(l->path.c_str(), &st) != 0 ||
      ::pipe2(l->wake, O_CLOEXEC) != 0) {
    ::close(l->listenFd);
    l->listenFd = -1;
    return DMLERR_SYS_ERROR;
  }
  l->inode = st.st_ino;
  DdeKeepStringHandle(inst->id, service);
  l->service = service;
  l->thread = std::thread(serve, inst, l.get());
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  inst->listeners.push_back(std::move(l));
  return DMLERR_NO_ERROR;
}

}  // namespace

extern "C" {

UINT WINAPI DdeInitializeA(LPDWORD pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD) {
  if (!pidInst) return DMLERR_INVALIDPARAMETER;
  if (*pidInst) {  // re-initialisation changes the commands only
    auto inst = instanceOf(*pidInst);
    if (!inst) return DMLERR_INVALIDPARAMETER;
    inst->commands = afCmd;
    return DMLERR_NO_ERROR;
  }
  auto inst = std::make_shared<Instance>();
  inst->callback = pfnCallback;
  inst->commands = afCmd;
  inst->window = CreateWindowExA(0, instanceWindowClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!inst->window) return DMLERR_SYS_ERROR;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  inst->id = s.nextInstance++;
  s.instances[inst->id] = inst;
  *pidInst = inst->id;
  return DMLERR_NO_ERROR;
}

BOOL WINAPI DdeUninitialize(DWORD idInst) {
  auto inst = instanceOf(idInst);
  if (!inst) return FALSE;
  inst->closing = true;
  std::vector<std::unique_ptr<Listener>> listeners;
  std::vector<HCONV> clients;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    listeners.swap(inst->listeners);
    for (const auto& [id, c] : s.conversations)
      if (c->instance == idInst && !c->server) clients.push_back(reinterpret_cast<HCONV>(id));
  }
  for (auto& l : listeners) stopListener(*l);
  for (HCONV c : clients) takeConversation(c);
  DestroyWindow(inst->window);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  s.instances.erase(idInst);
  return TRUE;
}

UINT WINAPI DdeGetLastError(DWORD idInst) {
  auto inst = instanceOf(idInst);
  if (!inst) return DMLERR_INVALIDPARAMETER;
  return inst->lastError.exchange(DMLERR_NO_ERROR);
}

HSZ WINAPI DdeCreateStringHandleA(DWORD idInst, LPCSTR psz, int iCodePage) {
  if (!instanceOf(idInst)) return nullptr;
  if (!psz || (iCodePage != 0 && iCodePage != CP_WINANSI)) {
    setError(idInst, DMLERR_INVALIDPARAMETER);
    return nullptr;
  }
  if (!*psz) return nullptr;  // the empty string has the null handle
  return addString(psz);
}

BOOL WINAPI DdeFreeStringHandle(DWORD idInst, HSZ hsz) {
  if (!instanceOf(idInst)) return FALSE;
  return hsz ? releaseString(hsz) : TRUE;
}

BOOL WINAPI DdeKeepStringHandle(DWORD, HSZ hsz) {
  Strings& s = strings();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.byId.find(reinterpret_cast<uintptr_t>(hsz));
  if (it == s.byId.end()) return FALSE;
  ++it->second.refs;
  return TRUE;
}

DWORD WINAPI DdeQueryStringA(DWORD, HSZ hsz, LPSTR psz, DWORD cchMax, int) {
  std::string text;
  if (hsz && !stringOf(hsz, &text)) return 0;
  if (!psz) return static_cast<DWORD>(text.size());
  return copyTruncated(text, psz, cchMax);
}

int WINAPI DdeCmpStringHandles(HSZ hsz1, HSZ hsz2) {
  uintptr_t a = reinterpret_cast<uintptr_t>(hsz1), b = reinterpret_cast<uintptr_t>(hsz2);
  return a < b ? -1 : a > b ? 1 : 0;
}

HDDEDATA WINAPI DdeNameService(DWORD idInst, HSZ hsz1, HSZ, UINT afCmd) {
  auto inst = instanceOf(idInst);
  if (!inst) return nullptr;
  if (afCmd & DNS_REGISTER) {
    if (!hsz1 || (inst->commands & APPCMD_CLIENTONLY)) {
      inst->lastError = DMLERR_INVALIDPARAMETER;
      return nullptr;
    }
    UINT err = startListener(inst, hsz1);
    if (err != DMLERR_NO_ERROR) {
      inst->lastError = err;
      return nullptr;
    }
    return reinterpret_cast<HDDEDATA>(1);
  }
  if (afCmd & DNS_UNREGISTER) {
    std::vector<std::unique_ptr<Listener>> stopping;
    {
      State& s = state();
      std::lock_guard<std::mutex> lock(s.mu);
      for (auto it = inst->listeners.begin(); it != inst->listeners.end();) {
        if (!hsz1 || (*it)->service == hsz1) {
          stopping.push_back(std::move(*it));
          it = inst->listeners.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& l : stopping) stopListener(*l);
    return reinterpret_cast<HDDEDATA>(1);
  }
  // DNS_FILTERON / DNS_FILTEROFF alone: a service only ever hears its own name.
  return reinterpret_cast<HDDEDATA>(1);
}

HCONV WINAPI DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, PCONVCONTEXT) {
  auto inst = instanceOf(idInst);
  if (!inst) return nullptr;
  std::string path, topic;
  sockaddr_un addr;
  if (!hszService || !servicePath(hszService, &path) || !fillAddress(path, &addr) ||
      (hszTopic && !stringOf(hszTopic, &topic))) {
    inst->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  std::string service;
  stringOf(hszService, &service);
  auto conv = std::make_shared<Conversation>();
  conv->instance = idInst;
  conv->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The server is checked as it checks its clients: nothing is sent to a
  // socket whose listener is another user.
  if (conv->fd < 0 || ::connect(conv->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      !peerAccepted(conv->fd)) {
    inst->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  setTimeouts(conv->fd);
  std::string payload = service + '\0' + topic + '\0';
  uint32_t accepted = 0;
  uint32_t seq = ++conv->seq;
  if (!sendFrame(conv->fd, kConnect, seq, payload.data(), payload.size()) ||
      awaitReply(conv->fd, seq, kConnectTimeoutMs, &accepted) != Answer::kGot || !accepted) {
    inst->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  DdeKeepStringHandle(idInst, hszService);
  conv->service = hszService;
  if (hszTopic && DdeKeepStringHandle(idInst, hszTopic)) conv->topic = hszTopic;
  return addConversation(conv);
}

BOOL WINAPI DdeDisconnect(HCONV hConv) {
  auto conv = conversationOf(hConv);
  if (!conv || conv->server) return FALSE;  // a server's side ends with its client
  return takeConversation(hConv) != nullptr;
}

HDDEDATA WINAPI DdeClientTransaction(LPBYTE pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                                     DWORD dwTimeout, LPDWORD pdwResult) {
  if (pdwResult) *pdwResult = 0;
  auto conv = conversationOf(hConv);
  if (!conv || conv->server) return nullptr;
  std::vector<BYTE> bytes;
  if (cbData == static_cast<DWORD>(-1)) {  // a data handle, given away to the transaction
    auto d = dataOf(reinterpret_cast<HDDEDATA>(pData));
    if (!d) {
      setError(conv->instance, DMLERR_INVALIDPARAMETER);
      return nullptr;
    }
    bytes = d->bytes;
    removeData(reinterpret_cast<HDDEDATA>(pData));
  } else if (pData) {
    bytes.assign(pData, pData + cbData);
  }
  if (wType != XTYP_EXECUTE && wType != XTYP_POKE && wType != XTYP_REQUEST) {
    setError(conv->instance, DMLERR_NOTPROCESSED);
    return nullptr;
  }
  std::string item;
  if (wType != XTYP_EXECUTE && (!hszItem || !stringOf(hszItem, &item))) {
    setError(conv->instance, DMLERR_INVALIDPARAMETER);
    return nullptr;
  }
  std::vector<BYTE> payload;
  uint32_t format = wFmt;
  if (wType == XTYP_EXECUTE) {
    payload.resize(sizeof(uint32_t));
    std::memcpy(payload.data(), &format, sizeof format);
    payload.insert(payload.end(), bytes.begin(), bytes.end());
  } else {
    payload = itemPayload(format, item, wType == XTYP_POKE ? bytes : std::vector<BYTE>{});
  }
  if (dwTimeout == TIMEOUT_ASYNC || payload.size() > kMaxPayload) {
    setError(conv->instance, DMLERR_INVALIDPARAMETER);
    return nullptr;
  }
  uint32_t seq = ++conv->seq;
  uint32_t type = wType == XTYP_EXECUTE ? kExecute : wType == XTYP_POKE ? kPoke : kRequest;
  if (!sendFrame(conv->fd, type, seq, payload.data(), payload.size())) {
    setError(conv->instance, DMLERR_SERVER_DIED);
    return nullptr;
  }
  if (wType == XTYP_REQUEST) {
    std::vector<BYTE> answer;
    uint32_t present = 0;
    Answer a = awaitAnswer(conv->fd, seq, dwTimeout, kData, &answer);
    if (a != Answer::kGot || answer.size() < sizeof present) {
      setError(conv->instance, a == Answer::kTimedOut ? DMLERR_DATAACKTIMEOUT : DMLERR_SERVER_DIED);
      return nullptr;
    }
    std::memcpy(&present, answer.data(), sizeof present);
    if (!present) {
      setError(conv->instance, DMLERR_NOTPROCESSED);
      return nullptr;
    }
    if (pdwResult) *pdwResult = DDE_FACK;
    return addData(std::vector<BYTE>(answer.begin() + sizeof present, answer.end()), wFmt);
  }
  uint32_t flags = 0;
  Answer a = awaitReply(conv->fd, seq, dwTimeout, &flags);
  if (a == Answer::kBroken) {
    setError(conv->instance, DMLERR_SERVER_DIED);
    return nullptr;
  }
  if (a == Answer::kTimedOut) {
    setError(conv->instance, wType == XTYP_POKE ? DMLERR_POKEACKTIMEOUT : DMLERR_EXECACKTIMEOUT);
    return nullptr;
  }
  if (pdwResult) *pdwResult = flags;
  if (!(flags & DDE_FACK)) {
    setError(conv->instance, DMLERR_NOTPROCESSED);
    return nullptr;
  }
  return reinterpret_cast<HDDEDATA>(1);
}

HDDEDATA WINAPI DdeCreateDataHandle(DWORD idInst, LPBYTE pSrc, DWORD cb, DWORD cbOff, HSZ, UINT wFmt, UINT) {
  if (!instanceOf(idInst)) return nullptr;
  std::vector<BYTE> bytes(cb);
  if (pSrc && cb) std::memcpy(bytes.data(), pSrc + cbOff, cb);
  return addData(std::move(bytes), wFmt);
}

DWORD WINAPI DdeGetData(HDDEDATA hData, LPBYTE pDst, DWORD cbMax, DWORD cbOff) {
  auto d = dataOf(hData);
  if (!d || cbOff > d->bytes.size()) return 0;
  DWORD available = static_cast<DWORD>(d->bytes.size() - cbOff);
  if (!pDst) return available;
  DWORD n = std::min(available, cbMax);
  if (n) std::memcpy(pDst, d->bytes.data() + cbOff, n);
  return n;
}

LPBYTE WINAPI DdeAccessData(HDDEDATA hData, LPDWORD pcbDataSize) {
  auto d = dataOf(hData);
  if (!d) return nullptr;
  if (pcbDataSize) *pcbDataSize = static_cast<DWORD>(d->bytes.size());
  return d->bytes.data();
}

BOOL WINAPI DdeUnaccessData(HDDEDATA hData) { return dataOf(hData) != nullptr; }

BOOL WINAPI DdeFreeDataHandle(HDDEDATA hData) { return removeData(hData); }

void NyxTest_DdeSetAcceptedUser(DWORD uid) {
  state().acceptedUser = uid == static_cast<DWORD>(-1) ? -1LL : static_cast<long long>(uid);
}

}  // extern "C"
