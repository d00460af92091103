// Web addresses opened in the user's browser: a child process started with
// the address as its only argument.
#include <barext.h>
#include <spawn.h>
#include <sys/wait.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {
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
    unsigned char c = (unsigned char)*p;
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`') return false;
  }
  return true;
}

void CPanURLLinkButton::SetBrowserProgram(LPCSTR program) { g_browser = program && *program ? program : "xdg-open"; }

BOOL CPanURLLinkButton::GotoURL(LPCSTR url, int) {
  if (!CStringUtils::IsValidURL(url)) return FALSE;
  std::string program = g_browser, address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int error = program.find('/') == std::string::npos
                  ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ)
                  : posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ);
  if (error) return FALSE;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return TRUE;
}
