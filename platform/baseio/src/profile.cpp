// Profile values through the Windows stand-in's private-profile functions,
// and the resource search that reads its folders from a profile.
#include "baseio.h"
#include "internal.h"

#include <string>
#include <windows.h>

DWORD PanGetPrivateProfileString(const char* section, const char* key, const char* default_value,
                                 char* buffer, DWORD size, const char* file) {
  return GetPrivateProfileStringA(section, key, default_value, buffer, size, file);
}

int PanGetPrivateProfileInt(const char* section, const char* key, int default_value,
                            const char* file) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, default_value, file));
}

// The empty default marks a missing entry, so default_value is returned for a missing or empty
// one. Text that is present but holds no number gives 0.0 from PAN_atof, not the default.
double PanGetPrivateProfileReal(const char* section, const char* key, double default_value,
                                const char* file) {
  char buf[256];
  GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file);
  return buf[0] ? PAN_atof(buf) : default_value;
}

BOOL PanWritePrivateProfileString(const char* section, const char* key, const char* value,
                                  const char* file) {
  return WritePrivateProfileStringA(section, key, value, file);
}

// Tries path itself first, then builds one folder list from rule and hands it to PANsearchpaths.
// found and status are reset before the arguments are checked, so they are defined after a failure
// too.
int PANSearchResourcePath(const char* path, char* found, int found_size, const char* rule,
                          const char* options, int* status, const char* profile,
                          const char* base_folder) {
  (void)options;
  if (status) *status = 0;
  if (found && found_size > 0) found[0] = '\0';
  if (!found || found_size <= 0 || !path || !*path) return 0;
  if (direct_f(path) == 1) {
    baseio::copyCut(found, found_size, baseio::localPath(path));
    if (status) *status = 1;
    return 1;
  }
  std::string places = rule && *rule ? rule : "$(BaseFile);$(Paths=XRefPaths)";
  std::string folders;
  size_t start = 0;
  // Using <= is harmless for the last item: end is then the length and start moves one past it.
  // For "a;b" the items start at 0 and 2, and start = 4 ends the loop.
  while (start <= places.size()) {
    size_t end = places.find(';', start);
    if (end == std::string::npos) end = places.size();
    std::string item = places.substr(start, end - start);
    start = end + 1;
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (item == "$(BaseFile)") {
      item = base_folder ? base_folder : "";
    } else if (item.rfind("$(Paths=", 0) == 0 && item.back() == ')') {
      // Takes the key between the 8-character prefix and the ')': "$(Paths=XRefPaths)" has 18
      // characters, so 9 are taken from position 8. The profile value may itself be a ';' list, as
      // it is spliced into folders unchanged.
      std::string key = item.substr(8, item.size() - 9);
      char value[1024] = "";
      if (profile && *profile)
        GetPrivateProfileStringA("Options", key.c_str(), "", value, sizeof value, profile);
      item = value;
    }
    if (item.empty()) continue;
    if (!folders.empty()) folders += ';';
    folders += item;
  }
  // PANsearchpaths takes no size and may fill MAX_PATH characters, so the hit goes through a
  // buffer of that size before it is cut to found_size.
  char hit[MAX_PATH];
  if (!PANsearchpaths(path, folders.c_str(), hit)) return 0;
  baseio::copyCut(found, found_size, hit);
  if (status) *status = 1;
  return 1;
}
