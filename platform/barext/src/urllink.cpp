// Web addresses opened in the user's browser: a child process started with
// the address as its only argument.
#include <barext.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <win32/process.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>


namespace {
// Shared by the whole process. GotoURL copies it at each start, so a change affects later starts
// only.
std::string g_browser = "xdg-open";
}

bool CStringUtils::IsValidURL(LPCSTR text) {
  if (!text) return false;
  static const char* const kSchemes[] = {"http://", "https://", "ftp://", "mailto:"};
  const char* rest = nullptr;
  for (const char* scheme : kSchemes)
    if (strncasecmp(text, scheme, std::strlen(scheme)) == 0) rest = text + std::strlen(scheme);
  if (!rest || !*rest) return false;
  for (const char* p = text; *p; ++p) {
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as negative chars they would fall
    // under the 0x20 limit.
    unsigned char c = (unsigned char)*p;
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`') return false;
  }
  return true;
}

void CPanURLLinkButton::SetBrowserProgram(LPCSTR program) { g_browser = program && *program ? program : "xdg-open"; }

namespace {

// Gives -1 for the terminating zero as well, which lets IsLocalPage stop at a cut-off escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower((unsigned char)c));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A "file://" address of an existing local page: an absolute path to a
// regular .htm or .html file.
bool IsLocalPage(LPCSTR url) {
  static const char kScheme[] = "file://";
  if (!url || strncasecmp(url, kScheme, sizeof kScheme - 1) != 0) return false;
  std::string path;
  for (const char* p = url + sizeof kScheme - 1; *p; ++p) {
    if ((unsigned char)*p <= 0x20) return false;
    if (*p == '%') {
      // The second digit is read only after a valid first one, so a '%' at the end never reads
      // past the terminator. "%41" gives 4 * 16 + 1 = 65, 'A'.
      int high = HexValue(p[1]), low = high < 0 ? -1 : HexValue(p[2]);
      if (low < 0) return false;
      char c = char(high * 16 + low);
      // A decoded zero would end the path early in the c_str() calls below, so that a different
      // file would be examined.
      if (c == 0) return false;
      path += c;
      p += 2;
    } else {
      path += *p;
    }
  }
  if (path.empty() || path[0] != '/') return false;
  size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  if (strcasecmp(ext.c_str(), ".html") != 0 && strcasecmp(ext.c_str(), ".htm") != 0) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string CPanURLLinkButton::FileURL(LPCSTR path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char* p = path ? path : ""; *p; ++p) {
    // Works byte by byte, so a blank becomes "%20" and a multi-byte UTF-8 character becomes
    // several escapes. IsLocalPage reverses this.
    unsigned char c = (unsigned char)*p;
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      url += char(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

BOOL CPanURLLinkButton::GotoURL(LPCSTR url, int) {
  if (!CStringUtils::IsValidURL(url) && !IsLocalPage(url)) return FALSE;
  std::string program = g_browser, address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  std::vector<std::string> env = NyxChildEnvironment();
  // These pointers lead into the strings of env, which must stay unchanged until the spawn call
  // returns.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int error = program.find('/') == std::string::npos
                  ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, envp.data())
                  : posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data());
  if (error) return FALSE;
  // Waits for the child so that it does not remain a zombie, without holding up the caller. TRUE
  // therefore means started, not that the page was shown. The pid is captured by value because the
  // thread outlives this call.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return TRUE;
}
