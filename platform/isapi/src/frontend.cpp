// The HTTP/1.1 front end of the extension interface: accepts connections on
// 127.0.0.1, parses one request each and runs the extension on it.
#include <arpa/inet.h>
#include <httpext.h>
#include <isapi_frontend.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr size_t kHeaderLimit = 64 * 1024;  // the front end's own limit
constexpr size_t kPreload = 48 * 1024;       // body bytes handed over with the block

struct Connection {
  int fd = -1;
  std::string leftover;  // body bytes read with the headers, not yet handed over
  bool headerSent = false;
  std::string method, query, rawHeaders, contentLength;
  bool hasQuery = false;
};

bool sendAll(int fd, const char* data, size_t n) {
  while (n) {
    const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void answer(int fd, const char* status) {
  const std::string text = std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  sendAll(fd, text.data(), text.size());
}

BOOL WINAPI getServerVariable(HCONN h, LPSTR name, LPVOID buffer, LPDWORD size) {
  auto* c = reinterpret_cast<Connection*>(h);
  if (!c || !name || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string value;
  if (strcasecmp(name, "ALL_RAW") == 0) value = c->rawHeaders;
  else if (strcasecmp(name, "REQUEST_METHOD") == 0) value = c->method;
  else if (strcasecmp(name, "QUERY_STRING") == 0) value = c->query;
  else if (strcasecmp(name, "CONTENT_LENGTH") == 0) value = c->contentLength.empty() ? "0" : c->contentLength;
  else if (strcasecmp(name, "SERVER_PROTOCOL") == 0) value = "HTTP/1.1";
  else {
    SetLastError(ERROR_INVALID_INDEX);
    return FALSE;
  }
  if (!buffer || *size < value.size() + 1) {
    *size = static_cast<DWORD>(value.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  *size = static_cast<DWORD>(value.size() + 1);
  return TRUE;
}

BOOL WINAPI writeClient(HCONN h, LPVOID buffer, LPDWORD bytes, DWORD) {
  auto* c = reinterpret_cast<Connection*>(h);
  if (!c || !bytes || (*bytes && !buffer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!c->headerSent) {
    // A body without a header: the default status.
    c->headerSent = true;
    const char* head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    if (!sendAll(c->fd, head, std::strlen(head))) return FALSE;
  }
  return sendAll(c->fd, static_cast<const char*>(buffer), *bytes);
}

BOOL WINAPI readClient(HCONN h, LPVOID buffer, LPDWORD size) {
  auto* c = reinterpret_cast<Connection*>(h);
  if (!c || !size || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!c->leftover.empty()) {
    const size_t n = std::min<size_t>(*size, c->leftover.size());
    std::memcpy(buffer, c->leftover.data(), n);
    c->leftover.erase(0, n);
    *size = static_cast<DWORD>(n);
    return TRUE;
  }
  const ssize_t n = ::recv(c->fd, buffer, *size, 0);
  if (n < 0) {
    *size = 0;
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  *size = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WINAPI serverSupport(HCONN h, DWORD request, LPVOID buffer, LPDWORD, LPDWORD dataType) {
  auto* c = reinterpret_cast<Connection*>(h);
  if (!c || request != HSE_REQ_SEND_RESPONSE_HEADER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (c->headerSent) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  c->headerSent = true;
  const char* status = buffer ? static_cast<const char*>(buffer) : "200 OK";
  std::string headers = dataType ? reinterpret_cast<const char*>(dataType) : "";
  // The header block ends with an empty line, which the caller may leave out.
  if (headers.size() < 2 || headers.compare(headers.size() - 2, 2, "\r\n") != 0)
    headers += headers.empty() ? "" : "\r\n";
  if (headers.size() < 4 || headers.compare(headers.size() - 4, 4, "\r\n\r\n") != 0) headers += "\r\n";
  const std::string text = std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\n" + headers;
  return sendAll(c->fd, text.data(), text.size());
}

}  // namespace

struct NyxIsapiFrontEnd::Impl {
  HMODULE module = nullptr;
  PFN_HTTPEXTENSIONPROC proc = nullptr;
  int listener = -1;
  unsigned short port = 0;
  std::thread acceptor;
  std::atomic<bool> stopping{false};
  std::mutex mu;
  std::condition_variable idle;
  int active = 0;

  void serve(int fd);
};

void NyxIsapiFrontEnd::Impl::serve(int fd) {
  Connection c;
  c.fd = fd;
  std::string head;
  size_t end = std::string::npos;
  char chunk[8192];
  while ((end = head.find("\r\n\r\n")) == std::string::npos) {
    if (head.size() > kHeaderLimit) return answer(fd, "431 Request Header Fields Too Large");
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    head.append(chunk, static_cast<size_t>(n));
  }
  c.leftover = head.substr(end + 4);
  head.resize(end + 2);
  const size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  c.rawHeaders = head.substr(lineEnd + 2);
  const size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
  if (sp1 == std::string::npos || sp2 == sp1 || requestLine.compare(sp2 + 1, 5, "HTTP/") != 0)
    return answer(fd, "400 Bad Request");
  c.method = requestLine.substr(0, sp1);
  std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  const size_t q = target.find('?');
  if (q != std::string::npos) {
    c.hasQuery = true;
    c.query = target.substr(q + 1);
    target.resize(q);
  }
  // Content-Length and Transfer-Encoding.
  size_t pos = 0;
  while (pos < c.rawHeaders.size()) {
    const size_t e = c.rawHeaders.find("\r\n", pos);
    const std::string line = c.rawHeaders.substr(pos, e - pos);
    pos = e + 2;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    if (strncasecmp(line.c_str(), "Content-Length", colon) == 0 && colon == 14) c.contentLength = value;
    if (strncasecmp(line.c_str(), "Transfer-Encoding", colon) == 0 && colon == 17)
      return answer(fd, "411 Length Required");
  }
  unsigned long long total = 0;
  if (!c.contentLength.empty()) {
    char* stop = nullptr;
    total = std::strtoull(c.contentLength.c_str(), &stop, 10);
    if (*stop || c.contentLength[0] == '-' || total > 0xFFFFFFFEull) return answer(fd, "400 Bad Request");
  }
  // Up to the preload size of the body goes with the control block.
  std::string preload;
  const size_t want = static_cast<size_t>(std::min<unsigned long long>(total, kPreload));
  while (c.leftover.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) break;  // what has come so far
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    c.leftover.append(chunk, static_cast<size_t>(n));
  }
  preload = c.leftover.substr(0, std::min(want, c.leftover.size()));
  c.leftover.erase(0, preload.size());

  EXTENSION_CONTROL_BLOCK ecb{};
  ecb.cbSize = sizeof ecb;
  ecb.dwVersion = (HSE_VERSION_MAJOR << 16) | HSE_VERSION_MINOR;
  ecb.ConnID = reinterpret_cast<HCONN>(&c);
  ecb.lpszMethod = c.method.data();
  ecb.lpszQueryString = c.hasQuery ? c.query.data() : nullptr;
  ecb.lpszPathInfo = target.data();
  ecb.lpszPathTranslated = target.data();
  ecb.cbTotalBytes = static_cast<DWORD>(total);
  ecb.cbAvailable = static_cast<DWORD>(preload.size());
  ecb.lpbData = reinterpret_cast<LPBYTE>(preload.data());
  std::string contentType;
  ecb.lpszContentType = contentType.data();
  ecb.GetServerVariable = getServerVariable;
  ecb.WriteClient = writeClient;
  ecb.ReadClient = readClient;
  ecb.ServerSupportFunction = serverSupport;
  const DWORD result = proc(&ecb);
  if (!c.headerSent && result == HSE_STATUS_ERROR) answer(fd, "500 Internal Server Error");
}

NyxIsapiFrontEnd::NyxIsapiFrontEnd() : impl_(std::make_unique<Impl>()) {}

NyxIsapiFrontEnd::~NyxIsapiFrontEnd() {
  Stop();
  if (impl_->module) FreeLibrary(impl_->module);
}

bool NyxIsapiFrontEnd::Start(const std::string& extensionPath, unsigned short port) {
  Impl& d = *impl_;
  if (d.listener >= 0) return false;
  if (!d.module) d.module = LoadLibraryA(extensionPath.c_str());
  if (!d.module) return false;
  auto version = reinterpret_cast<PFN_GETEXTENSIONVERSION>(GetProcAddress(d.module, "GetExtensionVersion"));
  d.proc = reinterpret_cast<PFN_HTTPEXTENSIONPROC>(GetProcAddress(d.module, "HttpExtensionProc"));
  HSE_VERSION_INFO info{};
  if (!version || !d.proc || !version(&info)) return false;
  d.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (d.listener < 0) return false;
  const int on = 1;
  setsockopt(d.listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(d.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(d.listener, 64) != 0 ||
      getsockname(d.listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(d.listener);
    d.listener = -1;
    return false;
  }
  d.port = ntohs(addr.sin_port);
  d.stopping = false;
  d.acceptor = std::thread([&d] {
    while (!d.stopping) {
      pollfd p{d.listener, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept4(d.listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      {
        std::lock_guard<std::mutex> lock(d.mu);
        ++d.active;
      }
      std::thread([&d, fd] {
        d.serve(fd);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        std::lock_guard<std::mutex> lock(d.mu);
        if (--d.active == 0) d.idle.notify_all();
      }).detach();
    }
  });
  return true;
}

unsigned short NyxIsapiFrontEnd::Port() const { return impl_->port; }

void NyxIsapiFrontEnd::Stop() {
  Impl& d = *impl_;
  if (d.listener < 0) return;
  d.stopping = true;
  if (d.acceptor.joinable()) d.acceptor.join();
  ::close(d.listener);
  d.listener = -1;
  std::unique_lock<std::mutex> lock(d.mu);
  d.idle.wait(lock, [&] { return d.active == 0; });
}
