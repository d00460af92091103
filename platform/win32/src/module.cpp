// Shared libraries over dlopen, and process information.
#include <windows.h>

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sysutil.h"
#include "win32/process.h"

extern char** environ;

using namespace nyx::win32;

namespace {

// Libraries loaded through LoadLibrary: load address → dlopen handle and the
// number of loads not yet freed.
struct Loaded {
  void* handle = nullptr;
  int count = 0;
};
std::mutex g_modMu;
std::map<void*, Loaded>& loaded() {
  static auto* m = new std::map<void*, Loaded>;
  return *m;
}

// A library's own entry point (DllMain), called after its first load and
// before its last unload; null when the library has none of its own.
typedef BOOL(WINAPI* EntryPoint)(HINSTANCE, DWORD, LPVOID);
EntryPoint entryOf(void* handle, void* base) {
  void* sym = ::dlsym(handle, "DllMain");
  Dl_info info{};
  if (!sym || !::dladdr(sym, &info) || info.dli_fbase != base) return nullptr;  // a dependency's
  return reinterpret_cast<EntryPoint>(sym);
}

std::string programPath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The load address of the object holding `address`, or null.
void* baseOf(const void* address) {
  Dl_info info{};
  if (!address || !::dladdr(address, &info)) return nullptr;
  return info.dli_fbase;
}

void* baseOfHandle(void* handle) {
  struct link_map* lm = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return nullptr;
  return baseOf(lm->l_ld);
}

void* programBase() {
  static void* base = [] {
    void* self = ::dlopen(nullptr, RTLD_NOW);
    return self ? baseOfHandle(self) : nullptr;
  }();
  return base;
}

bool endsWithNoCase(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && iequals(std::string_view(s).substr(s.size() - n), tail);
}

// The files LoadLibrary tries for a name, in order.
std::vector<std::string> candidates(const char* name) {
  std::string p = posixPath(name);
  size_t slash = p.find_last_of('/');
  std::string folder = slash == std::string::npos ? parentFolder(programPath()) : p.substr(0, slash == 0 ? 1 : slash);
  std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  if (folder.back() != '/') folder += '/';
  std::vector<std::string> out{folder + file};
  if (file.find('.') == std::string::npos) out.push_back(folder + file + ".dll");  // the default extension
  std::string stem;
  if (endsWithNoCase(file, ".dll") || endsWithNoCase(file, ".ocx"))
    stem = file.substr(0, file.size() - 4);
  else if (file.find('.') == std::string::npos)
    stem = file;
  if (!stem.empty()) {
    out.push_back(folder + "lib" + stem + ".so");
    out.push_back(folder + stem + ".so");
  }
  return out;
}

// The dlopen handle behind a module handle; null when it is none. A handle
// not loaded through LoadLibrary is looked up without taking a reference.
void* dlHandleOf(HMODULE module, bool& temporary) {
  temporary = false;
  {
    std::lock_guard<std::mutex> lock(g_modMu);
    auto it = loaded().find(module);
    if (it != loaded().end()) return it->second.handle;
  }
  if (module == programBase()) return ::dlopen(nullptr, RTLD_NOW);
  Dl_info info{};
  if (!::dladdr(module, &info) || info.dli_fbase != module || !info.dli_fname) return nullptr;
  temporary = true;
  return ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

std::string moduleFile(HMODULE module) {
  if (!module || module == programBase()) return programPath();
  Dl_info info{};
  if (!::dladdr(module, &info) || info.dli_fbase != module || !info.dli_fname || !*info.dli_fname) return {};
  char real[PATH_MAX];
  return ::realpath(info.dli_fname, real) ? std::string(real) : std::string(info.dli_fname);
}

// Finds an environment variable, exactly or else without regard to case.
// The name under which the environment holds a variable, its case
// ignored (as Windows does); the name given when it holds none.
std::string envName(const char* name) {
  size_t n = std::strlen(name);
  if (std::getenv(name)) return name;
  for (char** e = environ; e && *e; ++e)
    if (std::strlen(*e) > n && (*e)[n] == '=' && iequals(std::string_view(*e, n), name)) return std::string(*e, n);
  return name;
}

const char* findEnv(const char* name) {
  if (!name || !*name) return nullptr;
  if (const char* v = std::getenv(name)) return v;
  size_t n = std::strlen(name);
  for (char** e = environ; e && *e; ++e)
    if (std::strlen(*e) > n && (*e)[n] == '=' && iequals(std::string_view(*e, n), name)) return *e + n + 1;
  return nullptr;
}

std::string commandLine() {
  std::string raw;
  readWholeFile("/proc/self/cmdline", raw);
  std::string out;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    std::string arg = raw.substr(start, end - start);
    start = end + 1;
    if (!out.empty()) out += ' ';
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
      out += arg;
      continue;
    }
    out += Win32QuoteCommandLineWord(arg);
  }
  return out;
}

}  // namespace

extern "C" HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE, DWORD) {
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD error = ERROR_MOD_NOT_FOUND;
  for (const std::string& file : candidates(lpLibFileName)) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = ERROR_BAD_EXE_FORMAT;
      continue;
    }
    void* base = baseOfHandle(handle);
    if (!base) {
      ::dlclose(handle);
      continue;
    }
    bool first = false;
    {
      std::lock_guard<std::mutex> lock(g_modMu);
      Loaded& l = loaded()[base];
      if (l.handle) ::dlclose(handle);  // one dlopen reference per library is enough
      else l.handle = handle, first = true;
      ++l.count;
    }
    // The library's entry point hears of its first load; a refusal unloads it.
    EntryPoint entry = first ? entryOf(handle, base) : nullptr;
    if (entry && !entry(static_cast<HINSTANCE>(base), DLL_PROCESS_ATTACH, nullptr)) {
      entry(static_cast<HINSTANCE>(base), DLL_PROCESS_DETACH, nullptr);
      {
        std::lock_guard<std::mutex> lock(g_modMu);
        loaded().erase(base);
      }
      ::dlclose(handle);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
    return static_cast<HMODULE>(base);
  }
  SetLastError(error);
  return nullptr;
}

extern "C" HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibraryExA(lpLibFileName, nullptr, 0); }

extern "C" HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  OptUtf8 name(lpLibFileName);
  return LoadLibraryExA(name.get(), nullptr, 0);
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!lpProcName || reinterpret_cast<uintptr_t>(lpProcName) <= 0xFFFF) {  // ordinals do not exist here
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  bool temporary = false;
  void* handle = dlHandleOf(hModule ? hModule : static_cast<HMODULE>(programBase()), temporary);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* sym = ::dlsym(handle, lpProcName);
  if (temporary) ::dlclose(handle);
  if (!sym) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(sym);
}

extern "C" BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  void* handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_modMu);
    auto it = loaded().find(hLibModule);
    if (it == loaded().end()) {
      // Handles from GetModuleHandle hold no reference; freeing them is harmless.
      if (baseOf(hLibModule) == hLibModule) return TRUE;
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    if (--it->second.count == 0) {
      handle = it->second.handle;
      loaded().erase(it);
    }
  }
  if (handle) {
    if (EntryPoint entry = entryOf(handle, hLibModule)) entry(static_cast<HINSTANCE>(hLibModule), DLL_PROCESS_DETACH, nullptr);
    ::dlclose(handle);
  }
  return TRUE;
}

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return static_cast<HMODULE>(programBase());
  for (const std::string& file : candidates(lpModuleName)) {
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) continue;
    void* base = baseOfHandle(handle);
    ::dlclose(handle);
    if (base) return static_cast<HMODULE>(base);
  }
  // A library loaded from elsewhere, by its file name.
  struct Match {
    std::vector<std::string> names;
    void* base = nullptr;
  } match;
  for (const std::string& file : candidates(lpModuleName)) match.names.push_back(file.substr(file.find_last_of('/') + 1));
  ::dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) -> int {
        auto* m = static_cast<Match*>(data);
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        std::string name = info->dlpi_name;
        name = name.substr(name.find_last_of('/') + 1);
        for (const std::string& want : m->names) {
          if (name == want) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
              if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                m->base = baseOf(reinterpret_cast<void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr));
                return 1;
              }
            }
          }
        }
        return 0;
      },
      &match);
  if (!match.base) SetLastError(ERROR_MOD_NOT_FOUND);
  return static_cast<HMODULE>(match.base);
}

extern "C" BOOL WINAPI GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
  if (!phModule) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phModule = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) ? static_cast<HMODULE>(baseOf(lpModuleName))
                                                                  : GetModuleHandleA(lpModuleName);
  if (!*phModule) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

namespace {
// Copies a module's file name; a name cut short returns the buffer size.
template <class C>
DWORD copyModuleFile(HMODULE module, C* out, DWORD size) {
  std::string file = moduleFile(module);
  if (file.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::basic_string<C> text;
  if constexpr (sizeof(C) == 1)
    text = file;
  else
    text = utf8ToUtf16(file);
  DWORD n = copyTruncated(text, out, size);
  if (n < text.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return n;
}
}  // namespace

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  return copyModuleFile(hModule, lpFilename, nSize);
}

extern "C" DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  return copyModuleFile(hModule, lpFilename, nSize);
}

extern "C" LPSTR WINAPI GetCommandLineA(void) {
  static std::string* line = new std::string(commandLine());
  return line->data();
}

extern "C" LPWSTR WINAPI GetCommandLineW(void) {
  static std::u16string* line = new std::u16string(utf8ToUtf16(GetCommandLineA()));
  return line->data();
}

extern "C" DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  const char* v = findEnv(lpName);
  if (!v) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return copyOrNeeded(v, lpBuffer, nSize);
}

extern "C" BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue) {
  if (!lpName || !*lpName || std::strchr(lpName, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Names are not case-sensitive: "Path" sets PATH when that is there.
  const std::string name = envName(lpName);
  int r = lpValue ? ::setenv(name.c_str(), lpValue, 1) : ::unsetenv(name.c_str());
  if (r != 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
  if (!lpSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string out;
  for (const char* p = lpSrc; *p;) {
    const char* close = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
    if (close && close > p + 1) {
      std::string name(p + 1, close);
      if (const char* v = findEnv(name.c_str())) {
        out += v;
        p = close + 1;
        continue;
      }
      out.append(p, close);  // unknown names stay as written; the closing '%' may open the next
      p = close;
      continue;
    }
    out += *p++;
  }
  DWORD need = static_cast<DWORD>(out.size() + 1);
  if (lpDst && nSize >= need) std::memcpy(lpDst, out.c_str(), need);
  return need;
}

extern "C" BOOL WINAPI GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  std::string name(host);
  name = name.substr(0, name.find('.'));
  if (!lpBuffer || *nSize <= name.size()) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

extern "C" BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[4096];
  if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found) name = found->pw_name;
  else if (const char* u = std::getenv("USER")) name = u;
  if (!lpBuffer || *pcbBuffer <= name.size()) {
    *pcbBuffer = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
  *pcbBuffer = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}
