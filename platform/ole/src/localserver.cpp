// Local servers: classes registered with CLSCTX_LOCAL_SERVER are served on a
// Unix-domain socket in the per-user runtime folder, and CLSCTX_LOCAL_SERVER
// activation starts the class's "LocalServer32" command and talks to it there.
//
// There is no general marshaller. An object made through a local server is
// reached through a proxy that carries IOleObject (DoVerb, Close, GetExtent),
// IDataObject::GetData as enhanced-metafile bytes, IPersistStorage, whose
// storages cross as compound files in the runtime folder (copied in on load,
// copied back on save), and IPersistFile, through which a link opens its
// source file in the server. One connection carries one object; requests and
// replies alternate on it. Frames are a header (operation or result, payload
// length; host byte order, both ends run on this machine) and a payload.
//
// The server side runs a thread that accepts connections from the same user
// only and hands each request to a hidden window of the thread that
// registered the class, so objects are only called on their own thread. The
// client waits for each reply at most the call time-out; a server that dies
// closes the socket and fails the call at once.
//
// A class registered for many clients (REGCLS_MULTIPLEUSE) is found running:
// activation first asks the class's sockets in the runtime folder and starts
// the registered command only when none of them serves. A single-use server
// belongs to the client that started it and refuses to be found.
// The component headers come first: they define names (LOCK_WRITE) that the
// system's file headers define too.
#include "localserver.h"
#include "ole/embed.h"
#include "ole/object.h"

#include <gdi/gdifuncs.h>
#include <win32/filemap.h>
#include <win32/process.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>


namespace ole {
namespace {

enum Op : uint32_t {
  kCreate = 1,
  kDoVerb,
  kClose,
  kGetExtent,
  kGetData,
  kInitNew,
  kLoad,
  kSave,
  kIsDirty,
  kLoadFile,
  kSaveFile,
  kGetCurFile,
  kProbe,  // asked of a running server found in the folder: S_OK when it serves many clients
};

constexpr uint32_t kMaxPayload = 256u << 20;
std::atomic<DWORD> g_startMs{60000};
std::atomic<DWORD> g_callMs{60000};

struct Header {
  uint32_t code;  // operation, or the HRESULT of a reply
  uint32_t length;
};

bool WriteAll(int fd, const void* data, size_t n) {
  auto* p = static_cast<const char*>(data);
  while (n) {
    ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

// Reads n bytes, waiting until the deadline; false on time-out or EOF.
bool ReadAll(int fd, void* data, size_t n, std::chrono::steady_clock::time_point deadline) {
  auto* p = static_cast<char*>(data);
  while (n) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd pf{fd, POLLIN, 0};
    int r = ::poll(&pf, 1, int(std::min<long long>(left.count(), 1000)));
    if (r < 0 && errno != EINTR) return false;
    if (r <= 0) continue;
    ssize_t got = ::recv(fd, p, n, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
  }
  return true;
}

bool SendFrame(int fd, uint32_t code, const std::vector<BYTE>& payload) {
  if (payload.size() > kMaxPayload) return false;
  Header h{code, uint32_t(payload.size())};
  return WriteAll(fd, &h, sizeof h) && (payload.empty() || WriteAll(fd, payload.data(), payload.size()));
}

enum class ReadResult { ok, closed, timeout };

ReadResult ReadFrame(int fd, Header* h, std::vector<BYTE>* payload, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Tell a closed socket from a slow one: EOF before the header is "closed".
  pollfd pf{fd, POLLIN, 0};
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return ReadResult::timeout;
    int r = ::poll(&pf, 1, int(std::min<long long>(left.count(), 1000)));
    if (r > 0) break;
    if (r < 0 && errno != EINTR) return ReadResult::closed;
  }
  if (!ReadAll(fd, h, sizeof *h, deadline)) return ReadResult::closed;
  if (h->length > kMaxPayload) return ReadResult::closed;
  payload->resize(h->length);
  if (h->length && !ReadAll(fd, payload->data(), h->length, deadline)) return ReadResult::closed;
  return ReadResult::ok;
}

void PutU32(std::vector<BYTE>& out, uint32_t v) {
  BYTE b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}
uint32_t GetU32(const std::vector<BYTE>& in, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= in.size()) std::memcpy(&v, in.data() + at, 4);
  return v;
}
std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }
std::string Text(const std::vector<BYTE>& b, size_t at = 0) {
  return at <= b.size() ? std::string(b.begin() + long(at), b.end()) : std::string();
}

std::string RuntimeFolder() {
  char dir[4096] = {};
  DWORD n = NyxGetRuntimeDirectory(dir, sizeof dir);
  return n && n < sizeof dir ? std::string(dir) : std::string();
}

// The names of a class's sockets before the serving process id: by the
// class id, and by a hash of it for long folders (both ends hash alike).
std::string SocketPrefix(REFCLSID clsid, bool hashed) {
  std::string guid = GuidToString(clsid).substr(1, 36);
  if (!hashed) return "ole." + guid + ".";
  uint64_t h = 1469598103934665603ULL;
  for (char c : guid) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char hex[17];
  snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::string("ole#") + hex + ".";
}

// The socket of a class served by process pid.
std::string SocketPath(const std::string& dir, REFCLSID clsid, long pid) {
  for (bool hashed : {false, true}) {
    std::string path = dir + "/" + SocketPrefix(clsid, hashed) + std::to_string(pid);
    if (path.size() < sizeof(sockaddr_un{}.sun_path)) return path;
  }
  return std::string();
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string TempStoragePath(const std::string& dir, const char* what) {
  static std::atomic<unsigned> counter{0};
  return dir + "/olestg." + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." + what;
}

HRESULT CopyStorageToFile(IStorage* from, const std::string& path) {
  ComPtr<IStorage> file;
  std::u16string wide = Utf8ToUtf16(path);
  HRESULT hr = StgCreateDocfile(reinterpret_cast<const WCHAR*>(wide.c_str()),
                                STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, file.put());
  if (FAILED(hr)) return hr;
  hr = from->CopyTo(0, nullptr, nullptr, file.get());
  if (SUCCEEDED(hr)) hr = file->Commit(STGC_DEFAULT);
  return hr;
}

HRESULT CopyFileToStorage(const std::string& path, IStorage* to) {
  ComPtr<IStorage> file;
  std::u16string wide = Utf8ToUtf16(path);
  HRESULT hr = StgOpenStorage(reinterpret_cast<const WCHAR*>(wide.c_str()), nullptr,
                              STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, file.put());
  if (FAILED(hr)) return hr;
  hr = file->CopyTo(0, nullptr, nullptr, to);
  if (SUCCEEDED(hr)) hr = to->Commit(STGC_DEFAULT);
  return hr;
}

// ===================================================================== server

constexpr UINT kServeMessage = 0x0400 + 0x3DF;

struct Registration {
  DWORD cookie = 0;
  CLSID clsid{};
  ComPtr<IUnknown> factory;
  bool singleUse = false;
  HWND window = nullptr;
  int listenFd = -1;
  std::string path;
  bool served = false;  // a single-use class made its one object
};

struct Connection {
  int fd = -1;
  HWND window = nullptr;
  std::shared_ptr<Registration> reg;
  ComPtr<IUnknown> object;       // touched on the window's thread only
  ComPtr<IStorage> storage;      // the storage the object was given
};

struct Request {
  Connection* conn;
  uint32_t op;
  const std::vector<BYTE>* in;
  std::vector<BYTE> out;
  HRESULT hr = E_UNEXPECTED;
};

HRESULT Serve(Request& r) {
  Connection& c = *r.conn;
  const std::vector<BYTE>& in = *r.in;
  if (r.op == kCreate) {
    if (c.object) return E_UNEXPECTED;
    ComPtr<IClassFactory> factory = c.reg->factory.as<IClassFactory>();
    if (!factory) return E_NOINTERFACE;
    return factory->CreateInstance(nullptr, IID_IUnknown, c.object.put_void());
  }
  if (!c.object) return OLE_E_NOTRUNNING;
  switch (r.op) {
    case kDoVerb: {
      ComPtr<IOleObject> ole = c.object.as<IOleObject>();
      if (!ole) return E_NOINTERFACE;
      return ole->DoVerb(LONG(GetU32(in, 0)), nullptr, nullptr, -1, nullptr, nullptr);
    }
    case kClose: {
      ComPtr<IOleObject> ole = c.object.as<IOleObject>();
      if (!ole) return E_NOINTERFACE;
      return ole->Close(GetU32(in, 0));
    }
    case kGetExtent: {
      ComPtr<IOleObject> ole = c.object.as<IOleObject>();
      if (!ole) return E_NOINTERFACE;
      SIZEL size{};
      HRESULT hr = ole->GetExtent(GetU32(in, 0), &size);
      PutU32(r.out, uint32_t(size.cx));
      PutU32(r.out, uint32_t(size.cy));
      return hr;
    }
    case kGetData: {
      ComPtr<IDataObject> data = c.object.as<IDataObject>();
      if (!data) return E_NOINTERFACE;
      FORMATETC format{CLIPFORMAT(GetU32(in, 0)), nullptr, GetU32(in, 4), -1, GetU32(in, 8)};
      if (format.cfFormat != CF_ENHMETAFILE || !(format.tymed & TYMED_ENHMF)) return DV_E_FORMATETC;
      format.tymed = TYMED_ENHMF;
      STGMEDIUM medium{};
      HRESULT hr = data->GetData(&format, &medium);
      if (FAILED(hr)) return hr;
      if (medium.tymed != TYMED_ENHMF || !medium.hEnhMetaFile) {
        ReleaseStgMedium(&medium);
        return DV_E_TYMED;
      }
      UINT n = GetEnhMetaFileBits(medium.hEnhMetaFile, 0, nullptr);
      r.out.resize(n);
      if (n) GetEnhMetaFileBits(medium.hEnhMetaFile, n, r.out.data());
      ReleaseStgMedium(&medium);
      return n ? S_OK : E_FAIL;
    }
    case kIsDirty: {
      ComPtr<IPersistStorage> persist = c.object.as<IPersistStorage>();
      return persist ? persist->IsDirty() : E_NOINTERFACE;
    }
    case kInitNew:
    case kLoad: {
      ComPtr<IPersistStorage> persist = c.object.as<IPersistStorage>();
      if (!persist) return E_NOINTERFACE;
      std::u16string wide = Utf8ToUtf16(Text(in));
      ComPtr<IStorage> stg;
      HRESULT hr = StgOpenStorage(reinterpret_cast<const WCHAR*>(wide.c_str()), nullptr,
                                  STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, stg.put());
      if (FAILED(hr)) return hr;
      hr = r.op == kLoad ? persist->Load(stg.get()) : persist->InitNew(stg.get());
      if (SUCCEEDED(hr)) c.storage = stg;
      return hr;
    }
    case kSave: {
      ComPtr<IPersistStorage> persist = c.object.as<IPersistStorage>();
      if (!persist) return E_NOINTERFACE;
      std::u16string wide = Utf8ToUtf16(Text(in));
      ComPtr<IStorage> stg;
      HRESULT hr = StgCreateDocfile(reinterpret_cast<const WCHAR*>(wide.c_str()),
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stg.put());
      if (FAILED(hr)) return hr;
      CLSID clsid{};
      if (SUCCEEDED(persist->GetClassID(&clsid))) WriteClassStg(stg.get(), clsid);
      hr = persist->Save(stg.get(), FALSE);
      if (SUCCEEDED(hr)) hr = stg->Commit(STGC_DEFAULT);
      persist->SaveCompleted(nullptr);
      return hr;
    }
    case kLoadFile: {
      ComPtr<IPersistFile> file = c.object.as<IPersistFile>();
      if (!file) return E_NOINTERFACE;
      std::u16string wide = Utf8ToUtf16(Text(in, 4));
      return file->Load(reinterpret_cast<LPCOLESTR>(wide.c_str()), GetU32(in, 0));
    }
    case kSaveFile: {
      ComPtr<IPersistFile> file = c.object.as<IPersistFile>();
      if (!file) return E_NOINTERFACE;
      // remember, whether a name follows, the name
      std::u16string wide = Utf8ToUtf16(Text(in, 8));
      return file->Save(GetU32(in, 4) ? reinterpret_cast<LPCOLESTR>(wide.c_str()) : nullptr, GetU32(in, 0));
    }
    case kGetCurFile: {
      ComPtr<IPersistFile> file = c.object.as<IPersistFile>();
      if (!file) return E_NOINTERFACE;
      LPOLESTR name = nullptr;
      HRESULT hr = file->GetCurFile(&name);
      if (name) {
        r.out = Bytes(Utf16ToUtf8(Utf16View(reinterpret_cast<const char16_t*>(name))));
        CoTaskMemFree(name);
      }
      return hr;
    }
    default:
      return E_NOTIMPL;
  }
}

LRESULT CALLBACK ServeWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg != kServeMessage) return DefWindowProcA(hwnd, msg, w, l);
  auto* r = reinterpret_cast<Request*>(l);
  if (w) {
    // The client went away: let go of its object on this thread.
    r->conn->object.reset();
    r->conn->storage.reset();
    return 0;
  }
  r->hr = Serve(*r);
  return 0;
}

const char* ServeWindowClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ServeWindowProc;
    wc.lpszClassName = "NyxOleLocalServer";
    RegisterClassA(&wc);
    return "NyxOleLocalServer";
  }();
  return name;
}

bool PeerIsUs(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// One thread serves every registration and connection of the process.
class Server {
 public:
  static Server& Get() {
    static auto* s = new Server;
    return *s;
  }

  HRESULT Add(std::shared_ptr<Registration> reg) {
    std::string dir = RuntimeFolder();
    if (dir.empty()) return CO_E_SERVER_EXEC_FAILURE;
    reg->path = SocketPath(dir, reg->clsid, ::getpid());
    sockaddr_un addr;
    if (!FillAddress(reg->path, &addr)) return CO_E_SERVER_EXEC_FAILURE;
    ::unlink(reg->path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return CO_E_SERVER_EXEC_FAILURE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(reg->path.c_str(), 0600) != 0 ||
        ::listen(fd, 8) != 0) {
      ::close(fd);
      ::unlink(reg->path.c_str());
      return CO_E_SERVER_EXEC_FAILURE;
    }
    reg->listenFd = fd;
    reg->window = CreateWindowExA(0, ServeWindowClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> lock(mu_);
      regs_[reg->cookie] = reg;
      EnsureThread();
    }
    Wake();
    return S_OK;
  }

  void Remove(DWORD cookie) {
    std::shared_ptr<Registration> reg;
    {
      std::lock_guard<std::mutex> lock(mu_);
      auto it = regs_.find(cookie);
      if (it == regs_.end()) return;
      reg = it->second;
      regs_.erase(it);
      // The socket's name goes at once, so that nothing finds the class
      // after the revocation returns; the serving thread closes the socket.
      if (!reg->path.empty()) ::unlink(reg->path.c_str());
      reg->path.clear();
      closing_.push_back(reg);
    }
    Wake();
  }

 private:
  void EnsureThread() {
    if (thread_started_) return;
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    thread_started_ = true;
    std::thread([this] { Run(); }).detach();
  }

  void Wake() {
    char b = 1;
    if (wake_[1] >= 0) (void)!::write(wake_[1], &b, 1);
  }

  static void CloseListener(Registration& reg) {
    if (reg.listenFd < 0) return;
    ::close(reg.listenFd);
    reg.listenFd = -1;
    if (!reg.path.empty()) ::unlink(reg.path.c_str());
    reg.path.clear();
  }

  void Run() {
    std::vector<std::unique_ptr<Connection>> conns;
    for (;;) {
      std::vector<std::shared_ptr<Registration>> regs;
      {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& r : closing_) CloseListener(*r);
        closing_.clear();
        for (auto& [cookie, r] : regs_)
          if (r->listenFd >= 0) regs.push_back(r);
      }
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
      for (auto& r : regs) fds.push_back({r->listenFd, POLLIN, 0});
      for (auto& c : conns) fds.push_back({c->fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
      if (fds[0].revents) {
        char buf[64];
        while (::read(wake_[0], buf, sizeof buf) > 0) {
        }
      }
      // Connections first: the ones accepted below have no poll entry yet.
      size_t base = 1 + regs.size();
      for (size_t i = 0; i + base < fds.size(); ++i) {
        if (!fds[base + i].revents) continue;
        if (!ServeOne(*conns[i])) Drop(*conns[i]);
      }
      for (size_t i = 0; i < regs.size(); ++i) {
        if (!(fds[1 + i].revents & POLLIN)) continue;
        int fd = ::accept4(regs[i]->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (!PeerIsUs(fd)) {
          ::close(fd);
          continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->reg = regs[i];
        c->window = regs[i]->window;
        conns.push_back(std::move(c));
      }
      std::erase_if(conns, [](const std::unique_ptr<Connection>& c) { return c->fd < 0; });
    }
  }

  bool ServeOne(Connection& c) {
    Header h;
    std::vector<BYTE> payload;
    if (ReadFrame(c.fd, &h, &payload, 5000) != ReadResult::ok) return false;
    Request r{&c, h.code, &payload, {}, E_UNEXPECTED};
    Registration& reg = *c.reg;
    if (h.code == kProbe) {
      // Only a class for many clients is shared with clients that found it.
      r.hr = reg.singleUse ? CO_E_SERVER_EXEC_FAILURE : S_OK;
    } else if (h.code == kCreate && reg.singleUse && reg.served) {
      r.hr = CO_E_SERVER_EXEC_FAILURE;
    } else {
      DWORD_PTR ignored = 0;
      if (!IsWindow(c.window) || !SendMessageTimeoutA(c.window, kServeMessage, 0, reinterpret_cast<LPARAM>(&r),
                                                      SMTO_NORMAL, INFINITE, &ignored))
        r.hr = CO_E_SERVER_EXEC_FAILURE;
      // A single-use class has served its client: later ones start a
      // server of their own.
      if (h.code == kCreate && reg.singleUse && SUCCEEDED(r.hr)) {
        reg.served = true;
        std::lock_guard<std::mutex> lock(mu_);
        CloseListener(reg);
      }
    }
    return SendFrame(c.fd, uint32_t(r.hr), r.out);
  }

  static void Drop(Connection& c) {
    Request r{&c, 0, nullptr, {}, S_OK};
    DWORD_PTR ignored = 0;
    if (IsWindow(c.window))
      SendMessageTimeoutA(c.window, kServeMessage, 1, reinterpret_cast<LPARAM>(&r), SMTO_NORMAL, INFINITE, &ignored);
    ::close(c.fd);
    c.fd = -1;
  }

  std::mutex mu_;
  std::map<DWORD, std::shared_ptr<Registration>> regs_;
  std::vector<std::shared_ptr<Registration>> closing_;
  bool thread_started_ = false;
  int wake_[2] = {-1, -1};
};

// ===================================================================== client

// A started server process, reaped by a thread of its own.
struct ServerProcess {
  pid_t pid = -1;
  std::atomic<bool> exited{false};
};

class Channel {
 public:
  Channel(int fd, std::shared_ptr<ServerProcess> process) : fd_(fd), process_(std::move(process)) {}
  ~Channel() {
    if (fd_ >= 0) ::close(fd_);
  }
  HRESULT Call(uint32_t op, const std::vector<BYTE>& in, std::vector<BYTE>* out) {
    std::lock_guard<std::mutex> lock(mu_);
    if (fd_ < 0) return RPC_E_DISCONNECTED;
    if (!SendFrame(fd_, op, in)) return Broken(RPC_E_SERVER_DIED);
    Header h;
    std::vector<BYTE> payload;
    switch (ReadFrame(fd_, &h, &payload, g_callMs.load())) {
      case ReadResult::timeout:
        return Broken(RPC_E_TIMEOUT);
      case ReadResult::closed:
        return Broken(RPC_E_SERVER_DIED);
      case ReadResult::ok:
        break;
    }
    if (out) *out = std::move(payload);
    return HRESULT(h.code);
  }

 private:
  // A connection whose reply is late or lost is of no further use: a late
  // reply would answer the next request.
  HRESULT Broken(HRESULT hr) {
    ::close(fd_);
    fd_ = -1;
    return hr;
  }
  std::mutex mu_;
  int fd_;
  std::shared_ptr<ServerProcess> process_;
};

class Proxy final : public Object<IOleObject, IDataObject, IPersistStorage, IPersistFile> {
 public:
  Proxy(REFCLSID clsid, std::shared_ptr<Channel> channel) : clsid_(clsid), channel_(std::move(channel)) {}

  // IOleObject
  STDMETHOD(SetClientSite)(IOleClientSite* site) override {
    site_ = ComPtr<IOleClientSite>(site);
    return S_OK;
  }
  STDMETHOD(GetClientSite)(IOleClientSite** site) override {
    if (!site) return E_POINTER;
    *site = ComPtr<IOleClientSite>(site_).detach();
    return S_OK;
  }
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHOD(Close)(DWORD option) override {
    std::vector<BYTE> in;
    PutU32(in, option);
    return channel_->Call(kClose, in, nullptr);
  }
  STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** out) override { return NoOut(out); }
  STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetClipboardData)(DWORD, IDataObject** out) override { return NoOut(out); }
  STDMETHOD(DoVerb)(LONG verb, tagMSG*, IOleClientSite*, LONG, HWND, LPCRECT) override {
    // Only the verbs that work across processes: in-place verbs need the
    // container's windows, which belong to this process.
    if (verb != OLEIVERB_OPEN && verb != OLEIVERB_SHOW && verb != OLEIVERB_HIDE && verb != OLEIVERB_PRIMARY)
      return OLEOBJ_S_INVALIDVERB;
    std::vector<BYTE> in;
    PutU32(in, uint32_t(verb));
    return channel_->Call(kDoVerb, in, nullptr);
  }
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** out) override { return NoOut(out); }
  STDMETHOD(Update)() override { return S_OK; }
  STDMETHOD(IsUpToDate)() override { return S_OK; }
  STDMETHOD(GetUserClassID)(CLSID* clsid) override { return GetClassID(clsid); }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR* out) override { return NoOut(out); }
  STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) override {
    if (!size) return E_POINTER;
    std::vector<BYTE> in, out;
    PutU32(in, aspect);
    HRESULT hr = channel_->Call(kGetExtent, in, &out);
    if (FAILED(hr)) return hr;
    if (out.size() != 8) return E_UNEXPECTED;
    size->cx = LONG(GetU32(out, 0));
    size->cy = LONG(GetU32(out, 4));
    return hr;
  }
  STDMETHOD(Advise)(IAdviseSink*, DWORD* out) override {
    if (out) *out = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(Unadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) override { return NoOut(out); }
  STDMETHOD(GetMiscStatus)(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = 0;
    return S_OK;
  }
  STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }

  // IDataObject
  STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_POINTER;
    *medium = STGMEDIUM{};
    if (format->cfFormat != CF_ENHMETAFILE || !(format->tymed & TYMED_ENHMF)) return DV_E_FORMATETC;
    std::vector<BYTE> in, out;
    PutU32(in, format->cfFormat);
    PutU32(in, format->dwAspect);
    PutU32(in, TYMED_ENHMF);
    HRESULT hr = channel_->Call(kGetData, in, &out);
    if (FAILED(hr)) return hr;
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(out.size()), out.data());
    if (!emf) return E_UNEXPECTED;
    medium->tymed = TYMED_ENHMF;
    medium->hEnhMetaFile = emf;
    return S_OK;
  }
  STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(QueryGetData)(FORMATETC* format) override {
    if (!format) return E_POINTER;
    return format->cfFormat == CF_ENHMETAFILE && (format->tymed & TYMED_ENHMF) ? S_OK : DV_E_FORMATETC;
  }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** out) override { return NoOut(out); }
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD* out) override {
    if (out) *out = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA** out) override { return NoOut(out); }

  // IPersistStorage
  STDMETHOD(GetClassID)(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = clsid_;
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return channel_->Call(kIsDirty, {}, nullptr); }
  STDMETHOD(InitNew)(IStorage* stg) override { return Hand(kInitNew, stg); }
  STDMETHOD(Load)(IStorage* stg) override { return Hand(kLoad, stg); }
  STDMETHOD(Save)(IStorage* stg, BOOL) override {
    if (!stg) return E_INVALIDARG;
    std::string dir = RuntimeFolder();
    if (dir.empty()) return STG_E_ACCESSDENIED;
    std::string path = TempStoragePath(dir, "save");
    HRESULT hr = channel_->Call(kSave, Bytes(path), nullptr);
    if (SUCCEEDED(hr)) hr = CopyFileToStorage(path, stg);
    ::unlink(path.c_str());
    return hr;
  }
  STDMETHOD(SaveCompleted)(IStorage*) override { return S_OK; }
  STDMETHOD(HandsOffStorage)() override { return S_OK; }

  // IPersistFile (IsDirty is the one above). Paths cross as absolute paths:
  // a server found running has a working folder of its own.
  STDMETHOD(Load)(LPCOLESTR name, DWORD mode) override {
    if (!name) return E_INVALIDARG;
    std::vector<BYTE> in;
    PutU32(in, mode);
    std::string path = AbsolutePath(name);
    in.insert(in.end(), path.begin(), path.end());
    return channel_->Call(kLoadFile, in, nullptr);
  }
  STDMETHOD(Save)(LPCOLESTR name, BOOL remember) override {
    std::vector<BYTE> in;
    PutU32(in, uint32_t(remember));
    PutU32(in, name ? 1 : 0);
    if (name) {
      std::string path = AbsolutePath(name);
      in.insert(in.end(), path.begin(), path.end());
    }
    return channel_->Call(kSaveFile, in, nullptr);
  }
  STDMETHOD(SaveCompleted)(LPCOLESTR) override { return S_OK; }
  STDMETHOD(GetCurFile)(LPOLESTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<BYTE> reply;
    HRESULT hr = channel_->Call(kGetCurFile, {}, &reply);
    if (FAILED(hr)) return hr;
    *out = TaskStrDup(Utf8ToUtf16(Text(reply)));
    return *out ? hr : E_OUTOFMEMORY;
  }

 protected:
  ~Proxy() override {
    if (!loaded_.empty()) ::unlink(loaded_.c_str());
  }

 private:
  template <class T>
  static HRESULT NoOut(T** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_NOTIMPL;
  }
  static std::string AbsolutePath(LPCOLESTR name) {
    std::string path = Utf16ToUtf8(Utf16View(reinterpret_cast<const char16_t*>(name)));
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec || path.empty() ? path : abs.string();
  }
  // Gives the server a copy of the storage as a file it keeps open.
  HRESULT Hand(uint32_t op, IStorage* stg) {
    if (!stg) return E_INVALIDARG;
    std::string dir = RuntimeFolder();
    if (dir.empty()) return STG_E_ACCESSDENIED;
    std::string path = TempStoragePath(dir, "load");
    HRESULT hr = CopyStorageToFile(stg, path);
    if (SUCCEEDED(hr)) hr = channel_->Call(op, Bytes(path), nullptr);
    if (FAILED(hr)) {
      ::unlink(path.c_str());
      return hr;
    }
    if (!loaded_.empty()) ::unlink(loaded_.c_str());
    loaded_ = path;
    return hr;
  }

  CLSID clsid_;
  std::shared_ptr<Channel> channel_;
  ComPtr<IOleClientSite> site_;
  std::string loaded_;
};

int Connect(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class LocalFactory final : public Object<IClassFactory> {
 public:
  // pending: a connection already made, used by the first instance (a
  // single-use server takes one connection only).
  LocalFactory(REFCLSID clsid, std::string path, std::shared_ptr<ServerProcess> process, int pending)
      : clsid_(clsid), path_(std::move(path)), process_(std::move(process)), pending_(pending) {}
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    int fd = std::exchange(pending_, -1);
    if (fd < 0) fd = Connect(path_);
    if (fd < 0) return process_->exited ? RPC_E_SERVER_DIED : CO_E_SERVER_EXEC_FAILURE;
    auto channel = std::make_shared<Channel>(fd, process_);
    HRESULT hr = channel->Call(kCreate, {}, nullptr);
    if (FAILED(hr)) return hr;
    return CreateObject<Proxy>(riid, ppv, clsid_, channel);
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }

 protected:
  ~LocalFactory() override {
    if (pending_ >= 0) ::close(pending_);
  }

 private:
  CLSID clsid_;
  std::string path_;
  std::shared_ptr<ServerProcess> process_;
  int pending_;
};

// Splits a command line into arguments: blanks separate, double quotes group
// (a backslash before a double quote keeps it).
std::vector<std::string> SplitCommand(const std::string& line) {
  std::vector<std::string> args;
  std::string cur;
  bool inQuotes = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      cur += '"';
      ++i;
      have = true;
    } else if (c == '"') {
      inQuotes = !inQuotes;
      have = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (have) args.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) args.push_back(cur);
  return args;
}

// A connection to a running server of the class that serves many clients
// and runs as this user; -1 when none does. Sockets of processes that ended
// refuse the connection.
int ConnectRunning(const std::string& dir, REFCLSID clsid, std::string* path) {
  std::error_code ec;
  std::vector<std::string> prefixes{SocketPrefix(clsid, false), SocketPrefix(clsid, true)};
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    for (const std::string& prefix : prefixes) {
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      std::string pid = name.substr(prefix.size());
      if (pid.find_first_not_of("0123456789") != std::string::npos || std::stol(pid) == long(::getpid())) continue;
      int fd = Connect(entry.path().string());
      if (fd < 0) continue;
      if (!PeerIsUs(fd)) {
        ::close(fd);
        continue;
      }
      Header h;
      std::vector<BYTE> reply;
      if (SendFrame(fd, kProbe, {}) &&
          ReadFrame(fd, &h, &reply, std::min<DWORD>(g_callMs.load(), 5000)) == ReadResult::ok &&
          h.code == uint32_t(S_OK)) {
        *path = entry.path().string();
        return fd;
      }
      ::close(fd);
    }
  }
  return -1;
}

bool ReadLocalServerCommand(REFCLSID clsid, std::string* command) {
  std::string key = "CLSID\\" + GuidToString(clsid) + "\\LocalServer32";
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  char buf[4096] = {};
  DWORD type = 0, cb = sizeof buf - 1;
  LSTATUS st = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb);
  RegCloseKey(h);
  if (st != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  *command = std::string(buf, strnlen(buf, cb));
  return !command->empty();
}

}  // namespace

void SetLocalServerTimeout(DWORD startMs, DWORD callMs) {
  g_startMs = startMs;
  g_callMs = callMs;
}

namespace detail {

HRESULT ServeLocalClass(DWORD cookie, REFCLSID clsid, IUnknown* factory, DWORD flags) {
  auto reg = std::make_shared<Registration>();
  reg->cookie = cookie;
  reg->clsid = clsid;
  reg->factory = ComPtr<IUnknown>(factory);
  reg->singleUse = flags == REGCLS_SINGLEUSE;
  return Server::Get().Add(std::move(reg));
}

void StopServingLocalClass(DWORD cookie) { Server::Get().Remove(cookie); }

HRESULT LocalClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  std::string command;
  if (!ReadLocalServerCommand(clsid, &command)) return REGDB_E_CLASSNOTREG;
  std::vector<std::string> args = SplitCommand(command);
  if (args.empty()) return CO_E_SERVER_EXEC_FAILURE;
  std::string dir = RuntimeFolder();
  if (dir.empty()) return CO_E_SERVER_EXEC_FAILURE;

  std::string running;
  if (int fd = ConnectRunning(dir, clsid, &running); fd >= 0)
    return CreateObject<LocalFactory>(riid, ppv, clsid, running, std::make_shared<ServerProcess>(), fd);

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = NyxChildEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  auto process = std::make_shared<ServerProcess>();
  if (::posix_spawn(&process->pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
    return CO_E_SERVER_EXEC_FAILURE;
  std::thread([process] {
    int status = 0;
    while (::waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    process->exited = true;
  }).detach();

  // Wait for the server to register the class.
  std::string path = SocketPath(dir, clsid, process->pid);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_startMs.load());
  int fd = -1;
  for (;;) {
    fd = Connect(path);
    if (fd >= 0) break;
    if (process->exited) return CO_E_SERVER_EXEC_FAILURE;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(process->pid, SIGTERM);
      return CO_E_SERVER_EXEC_FAILURE;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return CreateObject<LocalFactory>(riid, ppv, clsid, path, process, fd);
}

}  // namespace detail
}  // namespace ole
