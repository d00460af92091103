// Starting programs from a command line (WinExec): the words are cut as the
// Windows argument rules cut them and the program runs as a child process
// that a thread of its own waits for.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <thread>

#include "win32/process.h"

extern char** environ;

std::vector<std::string> Win32SplitCommandLine(const char* line) {
  std::vector<std::string> words;
  if (!line) return words;
  const char* p = line;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string word;
    bool quoted = false;
    while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
      if (*p == '\\') {
        size_t slashes = 0;
        while (*p == '\\') ++slashes, ++p;
        if (*p == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2) word += *p++;
        } else {
          word.append(slashes, '\\');
        }
      } else if (*p == '"') {
        if (quoted && p[1] == '"') {
          word += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        word += *p++;
      }
    }
    words.push_back(word);
  }
  return words;
}

std::string Win32QuoteCommandLineWord(const std::string& word) {
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  return out + '"';
}

namespace {

std::mutex& OwnVariablesLock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& OwnVariables() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

bool NyxSetOwnEnvironmentVariable(const char* name, const char* value) {
  std::lock_guard<std::mutex> hold(OwnVariablesLock());
  if (std::getenv(name)) return false;
  OwnVariables().push_back(name);
  return ::setenv(name, value, 1) == 0;
}

std::vector<std::string> NyxChildEnvironment() {
  std::lock_guard<std::mutex> hold(OwnVariablesLock());
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const bool own = std::any_of(OwnVariables().begin(), OwnVariables().end(), [&](const std::string& name) {
      return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
    });
    if (!own) env.emplace_back(entry);
  }
  return env;
}

extern "C" UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT) {
  std::vector<std::string> words = Win32SplitCommandLine(lpCmdLine);
  if (words.empty() || words[0].empty()) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = NyxChildEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // A program named without a folder is looked up on the search path.
  int error = words[0].find('/') == std::string::npos
                  ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data())
                  : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  if (error) return error == ENOENT ? 2 : 0;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 33;
}
