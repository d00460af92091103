// A document-management library that answers from a folder: the folder of
// $NYX_DMSTEST_FOLDER (else "dmstest" in the configuration folder) holds
// dms.ini with a [Session] section and one [Object <id>] section a
// document or markup: File (beside dms.ini unless absolute), Base, Markups
// (ids separated by ";"), Master, Consolidated, Names (attribute names
// separated by ";"), and "attr:<name>" and "va:<name>" values.
#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

int g_connection = 0;

std::string Folder() {
  const char* env = std::getenv("NYX_DMSTEST_FOLDER");
  if (env && *env) return env;
  char config[1024] = {};
  NyxGetConfigDirectory(config, sizeof config);
  return (fs::path(config) / "dmstest").string();
}

std::string Ini() { return (fs::path(Folder()) / "dms.ini").string(); }

std::string Get(const std::string& section, const std::string& key) {
  char value[4096] = {};
  ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, Ini().c_str());
  return value;
}

std::string Object(const char* id) { return std::string("Object ") + (id ? id : ""); }

std::string FileOf(const char* id) {
  std::string file = Get(Object(id), "File");
  if (file.empty()) return {};
  fs::path p(file);
  return (p.is_absolute() ? p : fs::path(Folder()) / p).lexically_normal().string();
}

bool Known(const char* id) { return id && *id && !Get(Object(id), "File").empty(); }

// Answers go to a text buffer of `size` bytes, or to a string object when
// no size is given.
int PutText(void* output, int size, const std::string& text) {
  if (!output) return 1;
  if (size > 0) {
    std::strncpy(static_cast<char*>(output), text.c_str(), (size_t)size - 1);
    static_cast<char*>(output)[size - 1] = 0;
  } else {
    *static_cast<CString*>(output) = text.c_str();
  }
  return 0;
}

std::string Preset(void* output, int size) {
  if (!output) return {};
  return size > 0 ? std::string(static_cast<const char*>(output), strnlen(static_cast<const char*>(output), size))
                  : std::string((LPCSTR) * static_cast<CString*>(output));
}

int PutInt(void* output, const std::string& text) {
  if (!output || text.empty()) return 1;
  *static_cast<int32_t*>(output) = std::atoi(text.c_str());
  return 0;
}

}  // namespace

extern "C" {

int NyxRegisterProc(void** connection, HWND, const char*) {
  if (!connection) return 1;
  *connection = &g_connection;
  return 0;
}
int NyxUnRegisterProc(void*) { return 0; }

// Mode 6: the markups of the document named by input, one text after the
// other, ended by an empty one.
int NyxSelectProc(void* connection, int, int mode, int, char* input, char* output) {
  if (connection != &g_connection || mode != 6 || !output || !Known(input)) return 1;
  std::string list = Get(Object(input), "Markups");
  size_t at = 0, end = 0;
  const size_t size = 2600;
  std::memset(output, 0, size);
  while (!list.empty() && at <= list.size()) {
    size_t cut = list.find(';', at);
    std::string id = list.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
    if (!id.empty() && end + id.size() + 2 <= size) {
      std::memcpy(output + end, id.c_str(), id.size());
      end += id.size() + 1;
    }
    if (cut == std::string::npos) break;
    at = cut + 1;
  }
  return end ? 0 : 7;
}

// The local file of an object (mode 6, item 9).
int NyxOpenProc(void* connection, int, int, int, const char* first, const char*, char* output) {
  if (connection != &g_connection || !Known(first)) return 1;
  return PutText(output, 260, FileOf(first));
}

int NyxSaveProc() { return 1; }
int NyxCloseProc() { return 0; }
int NyxNewProc() { return 1; }
int NyxSaveAsProc() { return 1; }
int NyxDMActionProc() { return 1; }
int NyxSetDocInfoProc() { return 1; }

int NyxGetDocInfoProc(void* connection, int, int scope, int code, const char* first, const char* second,
                      void* output, int size) {
  if (connection != &g_connection) return 1;
  const char* id = first && *first ? first : second;
  if (scope == 1) {
    switch (code) {
      case 8: return PutText(output, size, Get("Session", "User"));
      case 23: return PutText(output, size, Get("Session", "OSUser"));
      case 13: return PutText(output, size, Get("Session", "DocBase"));
      case 14: return PutText(output, size, Get("Session", "Host"));
      case 9: return PutText(output, size, Get("Session", "Session"));
      case 21: return PutInt(output, Get("Session", "Packaging"));
      case 15: {
        // The object whose file is the local path.
        std::error_code ec;
        std::string ids = Get("Session", "Objects");
        size_t at = 0;
        while (at <= ids.size()) {
          size_t cut = ids.find(';', at);
          std::string candidate = ids.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
          if (!candidate.empty() && second && fs::equivalent(FileOf(candidate.c_str()), second, ec))
            return PutText(output, size, candidate);
          if (cut == std::string::npos) break;
          at = cut + 1;
        }
        return 1;
      }
      case 16: {
        if (!Known(id)) return 1;
        std::string base = Get(Object(id), "Base");
        return PutText(output, size, base.empty() ? id : base);
      }
      case 6:
        return Known(id) ? PutText(output, size, Get(Object(id), "Names")) : 1;
    }
    return 1;
  }
  if (!Known(id)) return 1;
  switch (code) {
    case 6: return PutText(output, size, Get(Object(id), "Names"));
    case 7:
    case 24: {
      std::string name = code == 24 ? "owner_os_name" : Preset(output, size);
      std::string value = Get(Object(id), "attr:" + name);
      return value.empty() ? 1 : PutText(output, size, value);
    }
    case 28: {
      std::string value = Get(Object(id), "va:" + Preset(output, size));
      return PutText(output, size, value);
    }
    case 17: return PutInt(output, Get(Object(id), "Master"));
    case 18: return PutInt(output, Get(Object(id), "Consolidated"));
  }
  return 1;
}

int RirGetInfoProc() { return 1; }

}  // extern "C"
