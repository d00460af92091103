#include "ExtractedFiles.h"

#include <baseio.h>
#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>

namespace {

std::mutex g_lock;
std::set<std::string>& Noted() {
  static std::set<std::string> files;
  return files;
}

std::string Normalized(LPCSTR path) {
  char out[MAX_PATH] = {};
  return path && *path && PAN_GetNormalizedFName(path, out, sizeof out) ? std::string(out) : std::string();
}

}  // namespace

void NyxNoteExtractedFile(LPCSTR path) {
  std::string p = Normalized(path);
  if (p.empty()) return;
  std::lock_guard<std::mutex> g(g_lock);
  Noted().insert(p);
}

void NyxForgetExtractedFile(LPCSTR path) {
  std::string p = Normalized(path);
  std::lock_guard<std::mutex> g(g_lock);
  Noted().erase(p);
}

BOOL NyxIsExtractedTempFile(LPCSTR path) {
  std::string p = Normalized(path);
  if (p.empty()) return FALSE;
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!Noted().count(p)) return FALSE;
  }
  char temp[MAX_PATH] = {};
  if (!PanGetTempPath(sizeof temp, temp)) return FALSE;
  std::string folder = Normalized(temp);
  if (folder.empty() || p.size() <= folder.size() + 1 || p.compare(0, folder.size(), folder) != 0 ||
      p[folder.size()] != '/')
    return FALSE;
  struct stat st;
  return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
