// The web-server bridge: forwards each request to the servlet of the
// rendering server and streams the servlet's answer back, with its status
// and end-to-end headers.
#include <dlfcn.h>
#include <httpext.h>
#include <strings.h>
#include <wininet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr DWORD kBufferSize = 8096;
constexpr const char* kDefaultServer = "localhost";
constexpr int kDefaultPort = 5098;
constexpr const char* kDefaultServletPath = "/servlet/QuorServlet";
constexpr DWORD kDefaultMaxBody = 64u * 1024 * 1024;

char g_settingsFile[4096];
char g_serverName[4096];
int g_serverPort = kDefaultPort;
char g_servletPath[4096];
DWORD g_maxBody = kDefaultMaxBody;
HINTERNET g_root = nullptr;

// The settings file: this library's path with the extension "ini", or
// ".\QuorServletIsapi.ini" when the path has none.
void locateSettings() {
  Dl_info info{};
  std::string path;
  if (dladdr(reinterpret_cast<void*>(&locateSettings), &info) && info.dli_fname) path = info.dli_fname;
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (path.size() < sizeof g_settingsFile && dot != std::string::npos && (slash == std::string::npos || dot > slash))
    path = path.substr(0, dot + 1) + "ini";
  else
    path = ".\\QuorServletIsapi.ini";
  std::strncpy(g_settingsFile, path.c_str(), sizeof g_settingsFile - 1);
}

void readSettings() {
  locateSettings();
  GetPrivateProfileStringA("server", "serverName", "", g_serverName, sizeof g_serverName, g_settingsFile);
  if (!*g_serverName) std::strcpy(g_serverName, kDefaultServer);
  const int port = static_cast<int>(GetPrivateProfileIntA("server", "serverPort", kDefaultPort, g_settingsFile));
  g_serverPort = port < 0 || port > 65535 ? kDefaultPort : port;
  GetPrivateProfileStringA("server", "servletPath", "", g_servletPath, sizeof g_servletPath, g_settingsFile);
  if (!*g_servletPath) std::strcpy(g_servletPath, kDefaultServletPath);
  const int maxBody = static_cast<int>(GetPrivateProfileIntA("server", "maxBodySize", -1, g_settingsFile));
  g_maxBody = maxBody < 0 ? kDefaultMaxBody : static_cast<DWORD>(maxBody);
}

__attribute__((constructor)) void onLoad() {
  g_root = InternetOpenA("My Agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  readSettings();
}

__attribute__((destructor)) void onUnload() {
  if (g_root) InternetCloseHandle(g_root);
  g_root = nullptr;
}

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Header lines ("Name: value", CRLF-ended) without the hop-by-hop headers,
// those a Connection header names, and the listed others.
std::string endToEnd(const std::vector<std::string>& lines, std::set<std::string> drop) {
  for (const char* h : {"connection", "keep-alive", "proxy-authenticate", "proxy-authorization", "proxy-connection",
                        "te", "trailer", "trailers", "transfer-encoding", "upgrade"})
    drop.insert(h);
  for (const std::string& line : lines) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || lower(trim(line.substr(0, colon))) != "connection") continue;
    std::string names = line.substr(colon + 1);
    for (size_t start = 0; start <= names.size();) {
      size_t comma = names.find(',', start);
      if (comma == std::string::npos) comma = names.size();
      const std::string name = lower(trim(names.substr(start, comma - start)));
      if (!name.empty()) drop.insert(name);
      start = comma + 1;
    }
  }
  std::string out;
  for (const std::string& line : lines) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || drop.count(lower(trim(line.substr(0, colon))))) continue;
    out += line + "\r\n";
  }
  return out;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    start = end + 1;
  }
  return out;
}

DWORD fail(EXTENSION_CONTROL_BLOCK* ecb, DWORD code, const char* status) {
  char headers[] = "Content-Length: 0\r\n\r\n";
  ecb->ServerSupportFunction(ecb->ConnID, HSE_REQ_SEND_RESPONSE_HEADER, const_cast<char*>(status), nullptr,
                             reinterpret_cast<LPDWORD>(headers));
  ecb->dwHttpStatusCode = code;
  return HSE_STATUS_SUCCESS;
}

// Closes the request and connection handles when the call ends.
struct Handles {
  HINTERNET connect = nullptr, request = nullptr;
  ~Handles() {
    if (request) InternetCloseHandle(request);
    if (connect) InternetCloseHandle(connect);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL WINAPI GetExtensionVersion(HSE_VERSION_INFO* version) {
  if (!version) return FALSE;
  version->dwExtensionVersion = (HSE_VERSION_MAJOR << 16) | HSE_VERSION_MINOR;
  std::strncpy(version->lpszExtensionDesc, "Orbal extension for IIS", HSE_MAX_EXT_DLL_NAME_LEN - 1);
  version->lpszExtensionDesc[HSE_MAX_EXT_DLL_NAME_LEN - 1] = 0;
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) DWORD WINAPI HttpExtensionProc(EXTENSION_CONTROL_BLOCK* ecb) {
  if (!ecb) return HSE_STATUS_ERROR;
  ecb->dwHttpStatusCode = 0;

  // Object name: servlet path and query, within the 8095-character name.
  std::string object = g_servletPath;
  if (ecb->lpszQueryString) {
    object += "?";
    object += ecb->lpszQueryString;
  }
  if (object.size() > kBufferSize - 1) return fail(ecb, 414, "414 URI Too Long");

  // The body, whole, before anything is forwarded.
  const DWORD total = ecb->cbTotalBytes;
  if (total > g_maxBody) return fail(ecb, 413, "413 Payload Too Large");
  std::vector<char> body;
  try {
    body.assign(total, 0);
  } catch (const std::bad_alloc&) {
    return fail(ecb, 503, "503 Service Unavailable");
  }
  DWORD held = std::min(ecb->cbAvailable, total);
  if (held && ecb->lpbData) std::memcpy(body.data(), ecb->lpbData, held);
  while (held < total) {
    DWORD n = total - held;
    if (!ecb->ReadClient(ecb->ConnID, body.data() + held, &n) || n == 0) break;
    held += n;
  }
  // A client that stopped early sent no complete request.
  if (held < total) return fail(ecb, 400, "400 Bad Request");

  // The client's headers, end-to-end only; the body length is the bridge's.
  std::vector<char> raw(kBufferSize);
  DWORD rawSize = kBufferSize;
  char allRaw[] = "ALL_RAW";
  if (!ecb->GetServerVariable(ecb->ConnID, allRaw, raw.data(), &rawSize)) {
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) return fail(ecb, 431, "431 Request Header Fields Too Large");
    raw[0] = 0;
  }
  const std::string headers = endToEnd(splitLines(raw.data()), {"content-length", "expect"});

  Handles h;
  LPCSTR accept[] = {"*/*", nullptr};
  bool sent = g_root &&
              (h.connect = InternetConnectA(g_root, g_serverName, static_cast<INTERNET_PORT>(g_serverPort), nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0)) &&
              (h.request = HttpOpenRequestA(h.connect, ecb->lpszMethod, object.c_str(), nullptr, nullptr, accept,
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION, 0));
  if (sent && !headers.empty())
    sent = HttpAddRequestHeadersA(h.request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                  HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  sent = sent && HttpSendRequestA(h.request, nullptr, 0, total ? body.data() : nullptr, total);
  if (!sent) return fail(ecb, 502, "502 Bad Gateway");
  body.clear();
  body.shrink_to_fit();

  // The servlet's status and end-to-end headers.
  DWORD code = 0, size = sizeof code;
  HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr);
  std::vector<char> text(256);
  size = static_cast<DWORD>(text.size());
  if (!HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_TEXT, text.data(), &size, nullptr)) text[0] = 0;
  size = 0;
  HttpQueryInfoA(h.request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  std::vector<char> answerRaw(size + 1);
  if (!HttpQueryInfoA(h.request, HTTP_QUERY_RAW_HEADERS_CRLF, answerRaw.data(), &size, nullptr)) answerRaw[0] = 0;
  std::vector<std::string> answerLines = splitLines(answerRaw.data());
  if (!answerLines.empty()) answerLines.erase(answerLines.begin());  // the status line
  std::string status = std::to_string(code ? code : 502) + " " + (text[0] ? text.data() : "");
  std::string answerHeaders = endToEnd(answerLines, {}) + "\r\n";
  ecb->ServerSupportFunction(ecb->ConnID, HSE_REQ_SEND_RESPONSE_HEADER, status.data(), nullptr,
                             reinterpret_cast<LPDWORD>(answerHeaders.data()));

  // The body, chunk by chunk as it arrives.
  std::vector<char> chunk(kBufferSize);
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(h.request, chunk.data(), kBufferSize, &got)) {
      ok = false;
      break;
    }
    DWORD written = got;
    if (!ecb->WriteClient(ecb->ConnID, chunk.data(), &written, HSE_IO_SYNC)) {
      ok = false;
      break;
    }
    if (got == 0) break;
  }
  ecb->dwHttpStatusCode = ok ? code : 502;
  return HSE_STATUS_SUCCESS;
}
