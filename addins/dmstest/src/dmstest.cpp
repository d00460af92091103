// A document-management library that answers from a folder: the folder of
// $NYX_DMSTEST_FOLDER (else "dmstest" in the configuration folder) holds
// dms.ini with a [Session] section and one [Object <id>] section a
// document or markup: File (beside dms.ini unless absolute), Base, Markups
// (ids separated by ";"), Master, Consolidated, Names (attribute names
// separated by ";"), and "attr:<name>" and "va:<name>" values.
//
// The viewer's documents are the other files of the folder, their file
// names the references (also as "::ODMA\dmstest\<name>"):
// - select.txt answers a selection: "cancel" (1), "decline" (2), or one
//   reference a line (one: 0, several: the list, 7); without it: cancel;
// - an open copies the file into the program's private temporary folder
//   (dms in the runtime folder); a save writes the local copy back beside
//   a temporary name and renames it over the folder's file;
// - <reference>.items holds key=value lines: an item number ("1=42"), a
//   keyed item ("7:Owner=Jane", "4:2=sheet2.json", "30:<action>=<answer>"),
//   "open=cancel|empty|fail", "save=fail|as <reference>";
// - [Session] Unterminated=1 makes selection, open and item 0 fill their
//   buffers to the last byte, with no terminator.
// Every call is logged: dmstest_log() gives the lines, calls.log in the
// folder keeps them too.
#include <afxwin.h>
#include <win32/filemap.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int g_connection = 0;
HWND g_mainWindow = nullptr;
std::string g_log;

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


// ---- the viewer's documents -------------------------------------------------------------------

void Log(std::string line) {
  if (g_mainWindow && !::IsWindowEnabled(g_mainWindow)) line += " (main window disabled)";
  g_log += line + "\n";
  std::ofstream(fs::path(Folder()) / "calls.log", std::ios::app) << line << "\n";
}

std::string Text(const char* text) { return text ? text : ""; }

// The file name of a reference: the name itself, or what follows
// "::ODMA\dmstest\" (the form the viewer passes on unchanged).
std::string NameOf(const char* reference) {
  static const std::string prefix = "::ODMA\\dmstest\\";
  std::string name = Text(reference);
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

// A reference of the viewer: names a file of the folder.
bool IsDocument(const char* reference) {
  std::string name = NameOf(reference);
  if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(Folder()) / name, ec) && !Known(reference);
}

std::map<std::string, std::string> Items(const std::string& reference) {
  std::map<std::string, std::string> items;
  std::ifstream in(fs::path(Folder()) / (reference + ".items"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq != std::string::npos) items[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return items;
}

bool Unterminated() { return Get("Session", "Unterminated") == "1"; }

// Fills a buffer to its last byte, leaving no terminator.
void Fill(char* buffer, size_t size, char c) { std::memset(buffer, c, size); }

std::string TempFolder() {
  char runtime[MAX_PATH] = {};
  DWORD n = NyxGetRuntimeDirectory(runtime, sizeof runtime);
  if (n == 0 || n >= sizeof runtime) return {};
  std::string folder = std::string(runtime) + "/dms";
  std::error_code ec;
  fs::create_directory(folder, ec);
  return folder;
}

// The local copy of a document in the private temporary folder; empty when
// it cannot be made.
std::string LocalCopy(const std::string& reference) {
  std::string folder = TempFolder();
  if (folder.empty()) return {};
  std::error_code ec;
  fs::path target = fs::path(folder) / reference;
  fs::copy_file(fs::path(Folder()) / reference, target, fs::copy_options::overwrite_existing, ec);
  return ec ? std::string() : target.string();
}

int PutAnswer(char* buffer, size_t size, const std::string& text) {
  std::memset(buffer, 0, size);
  std::strncpy(buffer, text.c_str(), size - 1);
  return 0;
}

int SelectDocuments(int mode, int option, const char* context, char* output) {
  Log("NyxSelectProc mode=" + std::to_string(mode) + " option=" + std::to_string(option) + " context=" +
      Text(context));
  constexpr size_t size = 64000;
  if (Unterminated()) {
    Fill(output, size, 'x');
    return 0;
  }
  std::ifstream in(fs::path(Folder()) / "select.txt");
  std::vector<std::string> references;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) references.push_back(line);
  }
  if (references.empty() || references[0] == "cancel") return 1;
  if (references[0] == "decline") return 2;
  std::memset(output, 0, size);
  size_t end = 0;
  for (const std::string& r : references) {
    if (end + r.size() + 2 > size) break;
    std::memcpy(output + end, r.c_str(), r.size());
    end += r.size() + 1;
  }
  return references.size() == 1 ? 0 : 7;
}

int OpenDocument(int mode, int option, const char* context, char* reference, char* path) {
  Log("NyxOpenProc mode=" + std::to_string(mode) + " option=" + std::to_string(option) + " context=" +
      Text(context) + " reference=" + Text(reference));
  if (Unterminated()) {
    Fill(reference, 2080, 'r');
    Fill(path, 260, 'p');
    return 0;
  }
  if (!IsDocument(reference)) return 3;
  std::string how = Items(NameOf(reference))["open"];
  if (how == "cancel") return 1;
  if (how == "fail") return 4;
  if (how == "empty") return PutAnswer(path, 260, "");
  std::string copy = LocalCopy(NameOf(reference));
  if (copy.empty()) return 4;
  return PutAnswer(path, 260, copy);
}

int SaveDocument(int mode, const char* context, const char* reference, const char* path, char* newReference,
                 char* newPath) {
  Log("NyxSaveProc mode=" + std::to_string(mode) + " context=" + Text(context) + " reference=" + Text(reference) +
      " path=" + Text(path));
  if (!IsDocument(reference) || !path) return 3;
  std::string how = Items(NameOf(reference))["save"];
  if (how == "fail") return 5;
  std::string old = NameOf(reference);
  std::string prefix = Text(reference).substr(0, Text(reference).size() - old.size());
  std::string name = how.compare(0, 3, "as ") == 0 ? how.substr(3) : old;
  if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) return 5;
  // The new content goes beside the folder's file under a temporary name,
  // then replaces it in one step.
  std::error_code ec;
  fs::path target = fs::path(Folder()) / name;
  fs::path temporary = fs::path(Folder()) / ("." + name + ".saving");
  fs::copy_file(path, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return 5;
  }
  std::string copy = LocalCopy(name);
  if (copy.empty()) return 5;
  PutAnswer(newReference, 2080, prefix + name);
  return PutAnswer(newPath, 260, copy);
}

int32_t PresetNumber(const void* output) {
  int32_t n = 0;
  std::memcpy(&n, output, sizeof n);
  return n;
}

int DocumentInfo(int item, const char* context, const char* reference, void* output, int size) {
  auto items = Items(NameOf(reference));
  auto find = [&](const std::string& key, std::string& value) {
    auto it = items.find(key);
    if (it == items.end()) return false;
    value = it->second;
    return true;
  };
  std::string value;
  switch (item) {
    case 0:
      if (Unterminated() && output && size > 0) {
        Fill(static_cast<char*>(output), (size_t)size, 'd');
        return 0;
      }
      return find("0", value) ? PutText(output, size, value) : 1;
    case 1: case 2: case 3: case 5:
      return find(std::to_string(item), value) ? PutInt(output, value) : 1;
    case 4:
      return output && find("4:" + std::to_string(PresetNumber(output)), value) ? PutText(output, size, value) : 1;
    case 6:
      return find("6", value) ? PutText(output, 0, value) : 1;
    case 7: case 28:
      return find(std::to_string(item) + ":" + Preset(output, 0), value) ? PutText(output, 0, value) : 1;
    case 30: {
      std::string action = Preset(output, size);
      if (!find("30:" + action, value)) {
        items = Items(NameOf(context));  // the document's answer for its markups
        find("30:" + action, value);
      }
      return value.empty() ? 0 : PutText(output, size, value);  // unknown: the action name stays
    }
    case 32:
      return items.count("32") ? 0 : 1;
    default:
      // A text item (33, 34, 35, 11 and the caller's items): the answer
      // when there is one, else the preset text stays.
      if (!output || size <= 0) return 1;
      if (find(std::to_string(item), value)) return PutText(output, size, value);
      return item == 33 || item == 35 ? 1 : 0;
  }
}

}  // namespace

extern "C" {

const char* dmstest_log() { return g_log.c_str(); }
void dmstest_clear_log() { g_log.clear(); }

int NyxRegisterProc(void** connection, HWND mainWindow, const char* product) {
  if (!connection) return 1;
  *connection = &g_connection;
  g_mainWindow = mainWindow;
  Log("NyxRegisterProc " + Text(product));
  return 0;
}
int NyxUnRegisterProc(void*) {
  Log("NyxUnRegisterProc");
  g_mainWindow = nullptr;
  return 0;
}

// Mode 6 for a document of dms.ini: its markups, one text after the other,
// ended by an empty one. Anything else: the folder's documents.
int NyxSelectProc(void* connection, int, int mode, int option, char* input, char* output) {
  if (connection != &g_connection || !output) return 1;
  if (mode != 6 || !Known(input)) return SelectDocuments(mode, option, input, output);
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

// The local file of a dms.ini object (mode 6, item 9), else a local copy
// of the folder's document.
int NyxOpenProc(void* connection, int, int mode, int option, const char* first, char* reference, char* output) {
  if (connection != &g_connection || !reference || !output) return 1;
  if (!Known(reference)) return OpenDocument(mode, option, first, reference, output);
  return PutText(output, 260, FileOf(reference));
}

#ifndef DMSTEST_WITHOUT_SAVE
int NyxSaveProc(void* connection, int, int mode, const char* context, const char* reference, const char* path,
                char* newReference, char* newPath) {
  if (connection != &g_connection || !newReference || !newPath) return 1;
  return SaveDocument(mode, context, reference, path, newReference, newPath);
}
#endif

int NyxCloseProc(void*, int, int mode, const char* context, const char* reference, const char* path, void*) {
  Log("NyxCloseProc mode=" + std::to_string(mode) + " context=" + Text(context) + " reference=" + Text(reference) +
      " path=" + Text(path));
  return 0;
}
int NyxNewProc() { return 1; }
int NyxSaveAsProc() { return 1; }
int NyxDMActionProc() { return 1; }

int NyxSetDocInfoProc(void* connection, int, int mode, int item, const char* context, const char* reference,
                      const char* value) {
  if (connection != &g_connection) return 1;
  Log("NyxSetDocInfoProc mode=" + std::to_string(mode) + " item=" + std::to_string(item) + " context=" +
      Text(context) + " reference=" + Text(reference) + " value=" + Text(value));
  return 0;
}

int NyxGetDocInfoProc(void* connection, int, int scope, int code, const char* first, const char* second,
                      void* output, int size) {
  if (connection != &g_connection) return 1;
  std::string line = "NyxGetDocInfoProc mode=" + std::to_string(scope) + " item=" + std::to_string(code) +
                     " context=" + Text(first) + " reference=" + Text(second);
  if (code == 11 && output && size > 0) {
    const char* text = static_cast<const char*>(output);
    line += " text=" + std::string(text, strnlen(text, (size_t)size));
  }
  Log(line);
  if (IsDocument(second)) return DocumentInfo(code, first, second, output, size);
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

// A value of the session ("user_id" reads [Session] user_id).
int RirGetInfoProc(int, const char* name, char* output) {
  Log("RirGetInfoProc " + Text(name));
  std::string value = name ? Get("Session", name) : std::string();
  if (value.empty() || !output) return 1;
  return PutAnswer(output, 260, value);
}

}  // extern "C"
