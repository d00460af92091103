// HTTP requests over libcurl: each sent request runs its transfer on a
// thread of its own that hands the answer body over through a small bounded
// buffer, so a reader gets the bytes as they arrive.
#include <curl/curl.h>
#include <strings.h>
#include <wininet.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBufferLimit = 64 * 1024;

struct Handle {
  enum Kind { Root, Connect, Request } kind;
  explicit Handle(Kind k) : kind(k) {}
  virtual ~Handle() = default;
  std::string agent;
};

struct ConnectHandle : Handle {
  ConnectHandle() : Handle(Connect) {}
  std::string server;
  INTERNET_PORT port = 80;
};

struct RequestHandle : Handle {
  RequestHandle() : Handle(Request) {}
  ~RequestHandle() override {
    {
      std::lock_guard<std::mutex> lock(mu);
      cancel = true;
    }
    cv.notify_all();
    if (worker.joinable()) worker.join();
    if (curl) curl_easy_cleanup(curl);
    if (list) curl_slist_free_all(list);
  }
  std::string verb, url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  CURL* curl = nullptr;
  curl_slist* list = nullptr;
  std::thread worker;
  std::mutex mu;
  std::condition_variable cv;
  bool sent = false, headersDone = false, done = false, failed = false, cancel = false;
  std::string statusLine;
  std::vector<std::string> answerHeaders;
  std::string buffer;
};

std::mutex g_handlesMu;
std::set<Handle*> g_handles;

template <class T>
T* lookup(HINTERNET h, Handle::Kind kind) {
  std::lock_guard<std::mutex> lock(g_handlesMu);
  auto* p = reinterpret_cast<Handle*>(h);
  if (!g_handles.count(p) || p->kind != kind) {
    SetLastError(g_handles.count(p) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<T*>(p);
}

HINTERNET publish(Handle* h) {
  std::lock_guard<std::mutex> lock(g_handlesMu);
  g_handles.insert(h);
  return reinterpret_cast<HINTERNET>(h);
}

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<RequestHandle*>(user);
  const std::string line(data, size * n);
  std::lock_guard<std::mutex> lock(r->mu);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new answer (after an interim one) starts afresh.
    r->statusLine = trim(line);
    r->answerHeaders.clear();
  } else if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(r->curl, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 200) {
      r->headersDone = true;
      r->cv.notify_all();
    }
  } else if (!trim(line).empty()) {
    r->answerHeaders.push_back(trim(line));
  }
  return size * n;
}

size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<RequestHandle*>(user);
  std::unique_lock<std::mutex> lock(r->mu);
  r->cv.wait(lock, [&] { return r->cancel || r->buffer.size() < kBufferLimit; });
  if (r->cancel) return 0;
  r->buffer.append(data, size * n);
  r->cv.notify_all();
  return size * n;
}

void addHeaderLine(RequestHandle* r, const std::string& line, DWORD modifiers) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return;
  const std::string name = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
  auto same = std::find_if(r->headers.begin(), r->headers.end(),
                           [&](const auto& h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
  if (same != r->headers.end()) {
    if (modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) return;
    if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
      same->second = value;
      return;
    }
  }
  r->headers.emplace_back(name, value);
}

}  // namespace

extern "C" HINTERNET WINAPI InternetOpenA(LPCSTR agent, DWORD, LPCSTR, LPCSTR, DWORD) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* h = new Handle(Handle::Root);
  h->agent = agent ? agent : "";
  return publish(h);
}

extern "C" HINTERNET WINAPI InternetConnectA(HINTERNET root, LPCSTR server, INTERNET_PORT port, LPCSTR, LPCSTR,
                                             DWORD service, DWORD, DWORD_PTR) {
  Handle* r = lookup<Handle>(root, Handle::Root);
  if (!r) return nullptr;
  if (!server || !*server || service != INTERNET_SERVICE_HTTP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* c = new ConnectHandle;
  c->agent = r->agent;
  c->server = server;
  c->port = port ? port : INTERNET_DEFAULT_HTTP_PORT;
  return publish(c);
}

extern "C" HINTERNET WINAPI HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR object, LPCSTR, LPCSTR,
                                             LPCSTR* acceptTypes, DWORD, DWORD_PTR) {
  auto* c = lookup<ConnectHandle>(connect, Handle::Connect);
  if (!c) return nullptr;
  auto* r = new RequestHandle;
  r->agent = c->agent;
  r->verb = verb && *verb ? verb : "GET";
  std::string path = object && *object ? object : "/";
  if (path[0] != '/') path = "/" + path;
  const bool ipv6 = c->server.find(':') != std::string::npos;
  r->url = "http://" + (ipv6 ? "[" + c->server + "]" : c->server) + ":" + std::to_string(c->port) + path;
  if (acceptTypes && acceptTypes[0]) {
    std::string accept;
    for (LPCSTR* t = acceptTypes; *t; ++t) accept += (accept.empty() ? "" : ", ") + std::string(*t);
    r->headers.emplace_back("Accept", accept);
  }
  return publish(r);
}

extern "C" BOOL WINAPI HttpAddRequestHeadersA(HINTERNET request, LPCSTR text, DWORD length, DWORD modifiers) {
  auto* r = lookup<RequestHandle>(request, Handle::Request);
  if (!r) return FALSE;
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string all = length == DWORD(-1) ? std::string(text) : std::string(text, length);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    addHeaderLine(r, all.substr(start, end - start), modifiers);
    start = end + 1;
  }
  return TRUE;
}

extern "C" BOOL WINAPI HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                                        DWORD optionalLength) {
  auto* r = lookup<RequestHandle>(request, Handle::Request);
  if (!r) return FALSE;
  if (r->sent) {
    SetLastError(ERROR_INTERNET_INVALID_OPERATION);
    return FALSE;
  }
  if (headers && !HttpAddRequestHeadersA(request, headers, headersLength, HTTP_ADDREQ_FLAG_ADD)) return FALSE;
  r->sent = true;
  if (optional && optionalLength) r->body.assign(static_cast<const char*>(optional), optionalLength);
  r->curl = curl_easy_init();
  if (!r->curl) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  CURL* curl = r->curl;
  curl_easy_setopt(curl, CURLOPT_URL, r->url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  if (!r->agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, r->agent.c_str());
  if (strcasecmp(r->verb.c_str(), "HEAD") == 0) {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (!r->body.empty() || strcasecmp(r->verb.c_str(), "POST") == 0 ||
             strcasecmp(r->verb.c_str(), "PUT") == 0) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r->body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r->verb.c_str());
  r->list = curl_slist_append(r->list, "Expect:");
  for (const auto& h : r->headers)
    r->list = curl_slist_append(r->list, (h.first + (h.second.empty() ? ";" : ": " + h.second)).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, r->list);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, r);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, r);
  r->worker = std::thread([r] {
    const CURLcode rc = curl_easy_perform(r->curl);
    std::lock_guard<std::mutex> lock(r->mu);
    r->done = true;
    r->failed = rc != CURLE_OK;
    if (!r->headersDone) r->statusLine.clear();
    r->cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(r->mu);
  r->cv.wait(lock, [&] { return r->headersDone || r->done; });
  if (!r->headersDone) {
    SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI HttpQueryInfoA(HINTERNET request, DWORD level, LPVOID buffer, LPDWORD length, LPDWORD) {
  auto* r = lookup<RequestHandle>(request, Handle::Request);
  if (!r) return FALSE;
  if (!length) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string text;
  {
    std::lock_guard<std::mutex> lock(r->mu);
    if (!r->headersDone) {
      SetLastError(ERROR_INTERNET_INVALID_OPERATION);
      return FALSE;
    }
    // "HTTP/1.1 200 OK": the code after the first blank, the text after the second.
    const size_t sp1 = r->statusLine.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? sp1 : r->statusLine.find(' ', sp1 + 1);
    const DWORD base = level & 0xFFFF;
    if (base == HTTP_QUERY_STATUS_CODE) {
      text = sp1 == std::string::npos ? "" : r->statusLine.substr(sp1 + 1, sp2 == std::string::npos ? sp2 : sp2 - sp1 - 1);
      if (level & HTTP_QUERY_FLAG_NUMBER) {
        if (*length < sizeof(DWORD) || !buffer) {
          *length = sizeof(DWORD);
          SetLastError(ERROR_INSUFFICIENT_BUFFER);
          return FALSE;
        }
        const DWORD code = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
        std::memcpy(buffer, &code, sizeof code);
        *length = sizeof code;
        return TRUE;
      }
    } else if (base == HTTP_QUERY_STATUS_TEXT) {
      text = sp2 == std::string::npos ? "" : r->statusLine.substr(sp2 + 1);
    } else if (base == HTTP_QUERY_RAW_HEADERS_CRLF) {
      text = r->statusLine + "\r\n";
      for (const std::string& h : r->answerHeaders) text += h + "\r\n";
      text += "\r\n";
    } else {
      SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
      return FALSE;
    }
  }
  if (!buffer || *length < text.size() + 1) {
    *length = static_cast<DWORD>(text.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *length = static_cast<DWORD>(text.size());
  return TRUE;
}

extern "C" BOOL WINAPI InternetReadFile(HINTERNET request, LPVOID buffer, DWORD want, LPDWORD got) {
  auto* r = lookup<RequestHandle>(request, Handle::Request);
  if (!r) return FALSE;
  if (!got || (!buffer && want)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *got = 0;
  std::unique_lock<std::mutex> lock(r->mu);
  if (!r->sent) {
    SetLastError(ERROR_INTERNET_INVALID_OPERATION);
    return FALSE;
  }
  r->cv.wait(lock, [&] { return !r->buffer.empty() || r->done || want == 0; });
  const size_t n = std::min<size_t>(want, r->buffer.size());
  std::memcpy(buffer, r->buffer.data(), n);
  r->buffer.erase(0, n);
  *got = static_cast<DWORD>(n);
  r->cv.notify_all();
  if (n == 0 && r->done && r->failed) {
    SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI InternetCloseHandle(HINTERNET h) {
  Handle* p = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_handlesMu);
    p = reinterpret_cast<Handle*>(h);
    if (!g_handles.erase(p)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  delete p;
  return TRUE;
}
