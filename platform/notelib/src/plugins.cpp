// Entity plug-in libraries: found by name pattern, loaded by full path.
#include "plugins.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <notelib.h>

#include "records.h"

namespace fs = std::filesystem;

namespace notelib {

namespace {
// Kept to the end of the process: entities released during exit may still
// ask for their plug-in.
std::vector<std::unique_ptr<PlugIn>>& List() {
  static auto* list = new std::vector<std::unique_ptr<PlugIn>>;
  return *list;
}

bool IsPlugInFileName(const std::string& name) {
  if (name.size() < 5 || strncasecmp(name.c_str(), "rir_", 4) != 0) return false;
  std::string ext = fs::path(name).extension().string();
  return strcasecmp(ext.c_str(), ".dll") == 0 || strcasecmp(ext.c_str(), ".so") == 0;
}

template <class F>
void Bind(void* handle, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
}

void LoadFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && IsPlugInFileName(entry.path().filename().string())) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) MrkAddEntityPlugIn(file.c_str());
}
}  // namespace

int PlugInCount() { return int(List().size()); }

PlugIn* PlugInAt(int index) {
  return index >= 0 && index < PlugInCount() ? List()[size_t(index)].get() : nullptr;
}

PlugIn* PlugInOfKind(int kind) { return PlugInAt(kind - MRK_KIND_PLUGIN_FIRST); }

PlugIn* PlugInByName(const std::string& fileName) {
  for (auto& p : List())
    if (strcasecmp(p->fileName.c_str(), fileName.c_str()) == 0) return p.get();
  return nullptr;
}

PlugIn* PlugInByStem(const std::string& stem) {
  for (auto& p : List())
    if (strcasecmp(fs::path(p->fileName).stem().c_str(), stem.c_str()) == 0) return p.get();
  return nullptr;
}

void LoadPlugInFolders() {
  static bool done = false;
  if (done) return;
  done = true;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LoadPlugInFolders), &info) && info.dli_fname)
    LoadFolder(fs::absolute(info.dli_fname).parent_path());
  if (const char* extra = std::getenv("NOTELIB_PLUGIN_PATH")) {
    std::string all = extra;
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      if (end > start) LoadFolder(all.substr(start, end - start));
      start = end + 1;
    }
  }
}

void UnloadPlugIns() {
  // Kinds stay numbered for the life of the process: entities may still name
  // them, so libraries stay loaded.
}

}  // namespace notelib

using namespace notelib;

int MrkAddEntityPlugIn(const char* fullPath) {
  if (!fullPath || !*fullPath) return 0;
  fs::path path(fullPath);
  if (!path.is_absolute() || !IsPlugInFileName(path.filename().string())) return 0;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(path, ec);
  for (auto& p : List())
    if (p->path == canonical.string() || strcasecmp(p->fileName.c_str(), path.filename().c_str()) == 0) return p->kind;
  void* handle = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return 0;
  auto plugin = std::make_unique<PlugIn>();
  plugin->path = canonical.string();
  plugin->fileName = path.filename().string();
  plugin->handle = handle;
  Bind(handle, "WhoIAm", plugin->whoIAm);
  Bind(handle, "InitEntity", plugin->initEntity);
  Bind(handle, "ReleaseEntity", plugin->releaseEntity);
  Bind(handle, "Translate", plugin->translate);
  Bind(handle, "WriteEntity", plugin->writeEntity);
  Bind(handle, "ReadEntity", plugin->readEntity);
  Bind(handle, "DoEdit", plugin->doEdit);
  Bind(handle, "DoCopy", plugin->doCopy);
  Bind(handle, "Draw", plugin->draw);
  Bind(handle, "SelectionTest", plugin->selectionTest);
  Bind(handle, "GetControlPoints", plugin->getControlPoints);
  Bind(handle, "BoundingBox", plugin->boundingBox);
  Bind(handle, "MouseProc", plugin->mouseProc);
  // A library without the exports every entity needs is not a plug-in.
  if (!plugin->whoIAm || !plugin->initEntity || !plugin->draw || !plugin->writeEntity || !plugin->readEntity) {
    dlclose(handle);
    return 0;
  }
  plugin->kind = MRK_KIND_PLUGIN_FIRST + PlugInCount();
  List().push_back(std::move(plugin));
  return List().back()->kind;
}
