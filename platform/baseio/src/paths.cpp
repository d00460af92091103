// Paths with drive, folder, name and extension parts. Both separators are
// read; '/' is written.
#include "baseio.h"
#include "internal.h"
#include "pathlist.h"

#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using baseio::copyCut;
using baseio::localPath;

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Joining drive, folder, name and ext in that order gives back the path that was split: the folder
// keeps its trailing '/', the extension its leading '.'.
struct Parts {
  std::string drive, folder, name, ext;
};

// When no such file exists, "C:\data\plan.v2.dgn" becomes "C:", "/data/", "plan.v2" and ".dgn".
// Parts that are not there stay empty.
Parts split(const char* path) {
  Parts parts;
  std::string p = localPath(path);
  size_t pos = 0;
  if (p.size() >= 2 && p[1] == ':' && isalpha(static_cast<unsigned char>(p[0]))) {
    parts.drive = p.substr(0, 2);
    pos = 2;
  }
  // Only '/' counts here because localPath has already turned '\' over, except in a path that
  // exists as written.
  size_t slash = p.find_last_of('/');
  if (slash != std::string::npos && slash >= pos) {
    parts.folder = p.substr(pos, slash + 1 - pos);
    pos = slash + 1;
  }
  std::string rest = p.substr(pos);
  // The last dot is sought only behind the last '/', so a dot in a folder name never starts an
  // extension. A name such as ".profile" is all extension, with an empty name.
  size_t dot = rest.find_last_of('.');
  if (dot != std::string::npos) {
    parts.name = rest.substr(0, dot);
    parts.ext = rest.substr(dot);
  } else {
    parts.name = rest;
  }
  return parts;
}

std::string dirOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

// The folder of this library, with a trailing '/'.
std::string libraryDir() {
  // dladdr finds the loaded file that contains the given address; PANGetLibDir serves as an
  // address inside this library. The reported name can be relative, so it is made absolute against
  // the current folder.
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&PANGetLibDir), &info) && info.dli_fname) {
    std::error_code ec;
    fs::path p = fs::absolute(info.dli_fname, ec);
    if (!ec) return dirOf(p.lexically_normal().string());
  }
  return std::string();
}

// The folder of the running executable, read from its /proc link; "" when the link can't be read.
std::string programDir() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : dirOf(p.string());
}

// True for "/x" and "C:/x"; "C:x" counts as relative. Only '/' is recognised, so callers pass text
// that went through localPath.
bool isAbsolute(const std::string& p) {
  return (!p.empty() && p[0] == '/') ||
         (p.size() >= 3 && p[1] == ':' && p[2] == '/' && isalpha(static_cast<unsigned char>(p[0])));
}

// Everything that stat finds and that is not a folder counts as a file. Symbolic links are
// followed.
bool isFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// An empty folder adds no '/', otherwise a relative name would turn into one at the root.
std::string joinFolder(std::string folder, const std::string& name) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

}  // namespace

// The sizes are fixed by contract: drive needs room for 3 characters ("C:" and the terminator),
// the other three buffers for 256 each.
void PANsplitpath(const char* path, char* drive, char* folder, char* name, char* extension) {
  Parts parts = split(path);
  copyCut(drive, 3, parts.drive);
  copyCut(folder, 256, parts.folder);
  copyCut(name, 256, parts.name);
  copyCut(extension, 256, parts.ext);
}

// Missing punctuation is added: "C", "data", "plan", "dgn" give "C:data/plan.dgn". No '/' is put
// between drive and folder, so a rooted folder must bring its own.
void PANmakepath(char* out, const char* drive, const char* folder, const char* name,
                 const char* extension) {
  if (!out) return;
  std::string p;
  if (drive && *drive) {
    p += drive;
    if (p.back() != ':') p += ':';
  }
  if (folder && *folder) {
    p += folder;
    if (!isSeparator(p.back())) p += '/';
  }
  if (name) p += name;
  if (extension && *extension) {
    if (*extension != '.') p += '.';
    p += extension;
  }
  // Separators are converted on the assembled path, since localPath decides by whether the whole
  // path exists. out must hold MAX_PATH characters.
  copyCut(out, MAX_PATH, localPath(p.c_str()));
}

// Returns 0 when nothing is there, 1 for a file and 2 for a folder; callers that want a file must
// compare with 1.
int direct_f(const char* path) {
  if (!path || !*path) return 0;
  struct stat st;
  if (stat(localPath(path).c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

// ext may come with or without its dot, and case matters. A null or empty ext matches only a path
// that has no extension.
int extension(const char* path, const char* ext) {
  std::string want = ext ? ext : "";
  if (!want.empty() && want[0] != '.') want.insert(0, 1, '.');
  return split(path).ext == want ? 1 : 0;
}

// The first hit in list order wins. For "sub/a.ref" in "/x;/y" the tries are /x/sub/a.ref,
// /x/a.ref, /y/sub/a.ref and /y/a.ref. An absolute name is looked for by its bare file name only.
// out is emptied first, so it holds "" after a miss.
int PANsearchpaths(const char* name, const char* paths, char* out) {
  if (out) out[0] = '\0';
  if (!out || !name || !*name || !paths) return 0;
  std::string wanted = localPath(name);
  Parts parts = split(name);
  std::string base = parts.name + parts.ext;
  for (const std::string& listed : PanSplitPathList(paths)) {
    std::string folder = localPath(listed.c_str());
    if (folder.empty()) continue;
    // The name as given (when relative), then its bare file name.
    if (!isAbsolute(wanted)) {
      std::string candidate = joinFolder(folder, wanted);
      if (isFile(candidate)) {
        copyCut(out, MAX_PATH, candidate);
        return 1;
      }
    }
    if (!base.empty()) {
      std::string candidate = joinFolder(folder, base);
      if (isFile(candidate)) {
        copyCut(out, MAX_PATH, candidate);
        return 1;
      }
    }
  }
  return 0;
}

// An absolute name is passed on as it is; a relative one is set behind the library's folder and
// its "." and ".." steps are folded. The file need not exist.
char* PAN_GetModuleDirFile(char* out, const char* name) {
  if (!out) return nullptr;
  std::string n = localPath(name);
  std::string full;
  if (isAbsolute(n)) {
    full = n;
  } else {
    std::string dir = libraryDir();
    if (dir.empty()) {
      out[0] = '\0';
      return nullptr;
    }
    full = fs::path(dir + n).lexically_normal().string();
  }
  copyCut(out, MAX_PATH, full);
  return out;
}

int PANGetBinDir(char* out) {
  if (!out) return 0;
  std::string dir = programDir();
  copyCut(out, MAX_PATH, dir);
  return dir.empty() ? 0 : 1;
}

int PANGetLibDir(char* out) {
  if (!out) return 0;
  std::string dir = libraryDir();
  copyCut(out, MAX_PATH, dir);
  return dir.empty() ? 0 : 1;
}

// Keeps drive and folder of path and swaps in name: "C:/a/b.dgn" with "c.ref" gives "C:/a/c.ref".
char* PANsubstitute_dir(char* out, const char* path, const char* name) {
  if (!out) return nullptr;
  Parts parts = split(path);
  copyCut(out, MAX_PATH, joinFolder(parts.drive + parts.folder, localPath(name)));
  return out;
}

// Success is judged by the folder being there afterwards, because create_directories returns false
// for one that already existed.
int PANmakedir(const char* path) {
  if (!path || !*path) return 0;
  std::string p = localPath(path);
  std::error_code ec;
  fs::create_directories(p, ec);
  return fs::is_directory(p, ec) ? 1 : 0;
}

char* PAN_GetNormalizedFName(const char* path, char* out, int size) {
  if (!out || size <= 0) return nullptr;
  out[0] = '\0';
  if (!path || !*path) return nullptr;
  std::error_code ec;
  // Normalizing works on the text alone, so the file need not exist and symbolic links are not
  // resolved.
  fs::path p = fs::absolute(localPath(path), ec);
  if (ec) return nullptr;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  // A result that doesn't fit is refused, not cut, since a cut path would name something else.
  // "/a/bc" has 5 characters and needs a size of at least 6.
  if (static_cast<int>(s.size()) >= size) return nullptr;
  copyCut(out, size, s);
  return out;
}

// The current folder belongs to the whole process, so this changes what relative paths mean for
// every thread.
int ChangeDirectory(const char* path) {
  if (!path || !*path) return 0;
  return chdir(localPath(path).c_str()) == 0 ? 1 : 0;
}
