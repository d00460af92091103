// Registering and unregistering COM servers (libraries and programs) and
// type libraries.
#include <ole/typelib.h>
#include <strings.h>
#include <unistd.h>
#include <win32/process.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "pdmsetup.h"

namespace {

// The mode flags of the running call.
bool g_quiet = false, g_unregister = false, g_typeLib = false;

// The first word of a text: leading control characters and blanks and
// leading pairs of quotes skipped, quotes group blanks and are dropped, at
// most 4096 characters.
std::string FirstToken(const char* text) {
  const char* p = text ? text : "";
  for (;;) {
    while (*p > 0 && static_cast<unsigned char>(*p) <= 32) ++p;
    if (p[0] == '"' && p[1] == '"') {
      p += 2;
      continue;
    }
    break;
  }
  std::string out;
  bool quoted = false;
  for (; *p && out.size() < 4096; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && static_cast<unsigned char>(*p) <= 32) break;
    out += *p;
  }
  return out;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string SystemText(DWORD code) {
  char text[512] = {};
  return pdmsetup::ErrorText(code, text, sizeof text - 1);
}

// Registers or unregisters one file; the failure's text in `error`.
// With `inProcOnly` (a bare switch ended the options) the file is an
// in-process server whatever its extension.
bool Register(const std::string& given, bool inProcOnly, std::string& error) {
  // Options decide the mode; the extension decides it unless the type
  // library mode was chosen.
  const std::string ext = std::filesystem::path(given).extension().string();
  enum { kInProc, kTypeLib, kLocal } mode = kInProc;
  if (inProcOnly) {
    mode = kInProc;
  } else if (g_typeLib) {
    mode = kTypeLib;
  } else if (ext.empty()) {
    error = "You must specify a file extension for " + Quoted(given);
    return false;
  } else if (strcasecmp(ext.c_str(), ".TLB") == 0) {
    mode = kTypeLib;
  } else if (strcasecmp(ext.c_str(), ".EXE") == 0) {
    mode = kLocal;
  }
  std::string path = given;
  for (char& c : path)
    if (c == '\\') c = '/';
  std::error_code ec;
  path = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "File " + Quoted(given) + " not found";
    return false;
  }
  if (mode == kInProc) {
    char previous[4096] = {};
    const bool havePrevious = getcwd(previous, sizeof previous) != nullptr;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (chdir(folder.c_str()) != 0) {
      error = "Failed to load " + Quoted(given);
      return false;
    }
    bool ok = false;
    // The library by its full path: nothing is searched for.
    if (HMODULE module = LoadLibraryA(path.c_str())) {
      const char* entry = g_unregister ? "DllUnregisterServer" : "DllRegisterServer";
      auto call = reinterpret_cast<LONG (*)()>(GetProcAddress(module, entry));
      if (!call) error = std::string(entry) + " procedure not found in " + Quoted(given);
      else if (call() != 0) error = std::string("Call to ") + entry + " failed in " + Quoted(given);
      else ok = true;
      FreeLibrary(module);
    } else {
      error = "Failed to load " + Quoted(given);
    }
    if (havePrevious && chdir(previous) != 0) {
    }
    return ok;
  }
  if (mode == kTypeLib) {
    ole::TypeLibFile lib;
    HRESULT hr = ole::ReadTypeLibFile(path, lib);
    if (SUCCEEDED(hr)) {
      if (g_unregister) {
        hr = UnRegisterTypeLib(lib.info.libid, lib.info.major, lib.info.minor, lib.info.lcid, lib.syskind);
      } else {
        if (!lib.helpFile.empty()) {
          std::string help = lib.helpFile;
          for (char& c : help)
            if (c == '\\') c = '/';
          lib.info.helpDir = std::filesystem::path(help).parent_path().string();
        }
        hr = ole::RegisterTypeLibInfo(lib.info);
      }
    }
    if (FAILED(hr)) {
      char text[64];
      std::snprintf(text, sizeof text, "COM error 0x%08X", static_cast<unsigned>(hr));
      error = hr == TYPE_E_INVDATAREAD        ? std::string("Error reading the type library ") + Quoted(given)
              : hr == TYPE_E_CANTLOADLIBRARY  ? std::string("Error loading the type library ") + Quoted(given)
              : hr == TYPE_E_REGISTRYACCESS   ? std::string("Error accessing the OLE registry.")
                                              : std::string(text);
      return false;
    }
    return true;
  }
  // Local server: the program in quotes, so that a path with blanks stays
  // one word; not waited for.
  std::string command = Quoted(path) + (g_unregister ? " /unregserver" : " /regserver");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    error = SystemText(GetLastError());
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace

extern "C" PdmBool16 KwelTegSvr(const char* file, const char* options, char* message, int32_t size) {
  g_quiet = g_unregister = g_typeLib = false;
  std::string error;
  bool ok = false;
  try {
    const std::string name = FirstToken(file);
    // Options: "-x" or "/x" tokens by their second character.
    bool scanEnded = false;
    const char* p = options ? options : "";
    while (*p && !scanEnded) {
      while (*p == ' ' || *p == '\t') ++p;
      const char* start = p;
      while (*p && *p != ' ' && *p != '\t') ++p;
      const std::string token(start, p);
      if (token.empty() || (token[0] != '-' && token[0] != '/')) continue;
      if (token.size() < 2) {
        scanEnded = true;
        break;
      }
      switch (token[1]) {
        case 'q': case 'Q': g_quiet = true; break;
        case 't': case 'T': g_typeLib = true; break;
        case 'u': case 'U': g_unregister = true; break;
        default: break;
      }
    }
    ok = Register(name, scanEnded, error);
  } catch (const std::exception& e) {
    error = e.what();
    ok = false;
  }
  if (!ok && !g_quiet) pdmsetup::CopyOut(message, size, error.c_str());
  return ok ? -1 : 0;
}
