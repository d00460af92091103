// Loading of the drawing access library by name from the engine's folder.
#include "drawing/dwglib.h"

#include <memory>

#include <windows.h>
#include <win32/module.h>

#include "ctlbase/ctltest.h"

namespace ctlbase::drawing {
namespace {

// Finds the drawing library, fills a DwgLib with its functions and starts it, once for the
// process. Library() runs Load() on first use and keeps the result, a failed one included, so
// later calls return the same table or the same reason without trying again. SetLibraryPath()
// drops that result, and the next Library() call loads afresh. The two globals below are read and
// written under Mutex().
struct Loaded {
  // A plain handle: destroying a Loaded does not unload the module, which SetLibraryPath() relies
  // on.
  HMODULE module = nullptr;
  DwgLib lib;
  bool ok = false;
  std::string reason;
};

std::string g_override;
std::unique_ptr<Loaded> g_loaded;

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder of the library holding this code (the engine), else "".
std::string EngineFolder() {
  HMODULE self = nullptr;
  // The address of a function in this code picks out the module that holds it; the reference count
  // stays unchanged, so there is nothing to release.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&FolderOf), &self))
    return {};
  char buf[4096] = {};
  DWORD n = GetModuleFileNameA(self, buf, sizeof buf);
  // A length that fills the whole buffer means the path was cut off, so it is dropped like a
  // failure.
  if (n == 0 || n >= sizeof buf) return {};
  return FolderOf(buf);
}

std::string ProgramFolder() {
  char buf[4096] = {};
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return {};
  return FolderOf(buf);
}

// F is deduced from the field, so the field's declared type alone decides the signature; nothing
// checks it against the library.
template <class F>
bool Find(HMODULE m, const char* name, F& fn) {
  fn = reinterpret_cast<F>(GetProcAddress(m, name));
  return fn != nullptr;
}

std::unique_ptr<Loaded> Load() {
  auto l = std::make_unique<Loaded>();
  std::vector<std::string> candidates;
  if (!g_override.empty()) {
    // A set path replaces the usual places; if it does not load, they are not tried.
    candidates.push_back(g_override);
  } else {
    for (const std::string& folder : {EngineFolder(), ProgramFolder()})
      if (!folder.empty()) candidates.push_back(folder + "/dwgacc.dll");
  }
  for (const auto& c : candidates) {
    l->module = LoadLibraryA(c.c_str());
    // The first module that loads is final: if it lacks a function, the next folder is not tried.
    if (l->module) break;
  }
  if (!l->module) {
    l->reason = "drawing library dwgacc not found";
    return l;
  }
  DwgLib& d = l->lib;
  HMODULE m = l->module;
  // These are required: the chain stops at the first name missing, leaving the later fields null.
  bool ok = Find(m, "CE_LoadLibrary", d.StartLibrary) && Find(m, "CE_Identify", d.Identify) &&
            Find(m, "CE_Open", d.Open) && Find(m, "CE_Close", d.Close) &&
            Find(m, "CE_GetHeaderVar", d.GetHeaderVar) && Find(m, "CE_GetNumTableEntries", d.GetNumTableEntries) &&
            Find(m, "CE_GetTableEntryByIndex", d.GetTableEntryByIndex) && Find(m, "CE_IsLayerOn", d.IsLayerOn) &&
            Find(m, "CE_IsLayerFrozen", d.IsLayerFrozen) && Find(m, "CE_IsLayerLocked", d.IsLayerLocked) &&
            Find(m, "CE_GetColorMap", d.GetColorMap) &&
            Find(m, "CE_GetFirstEntityPosition", d.GetFirstEntityPosition) &&
            Find(m, "CE_SetEntityPosition", d.SetEntityPosition) && Find(m, "CE_GetNextEntity", d.GetNextEntity) &&
            Find(m, "CE_FindBlockByIndex", d.FindBlockByIndex);
  if (!ok) {
    l->reason = "drawing library dwgacc lacks a function";
    return l;
  }
  // From here on a missing function just stays null and does not fail the load, so callers test
  // each one before use; the void* ones are cast to their signature at the call.
  d.GetLinetypePattern = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetLinetypePattern"));
  d.GetTextStrokes = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetTextStrokes"));
  d.GetStyleFont = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetStyleFont"));
  d.GetHatch = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetHatch"));
  d.GetGlyphStrokes = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetGlyphStrokes"));
  d.GetMTextFormat = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetMTextFormat"));
  d.GetMLine = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetMLine"));
  d.GetHatchGradient = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetHatchGradient"));
  d.GetEntityTrueColor = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetEntityTrueColor"));
  d.GetLayerInfo = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetLayerInfo"));
  d.GetLayouts = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetLayouts"));
  d.GetViewportView = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetViewportView"));
  d.DecodeEntity = reinterpret_cast<void*>(GetProcAddress(m, "CE_DecodeEntity"));
  d.GetWires = reinterpret_cast<void*>(GetProcAddress(m, "CE_GetWires"));
  d.GetOpenFailure = reinterpret_cast<int (*)(char*)>(GetProcAddress(m, "CE_GetOpenFailure"));
  d.GetDrawingDamage = reinterpret_cast<int (*)(int, int32_t*)>(GetProcAddress(m, "CE_GetDrawingDamage"));
  // Zero means failure; ok is set only after this, so Library() hands out no table that has not
  // started.
  if (!d.StartLibrary("", "", 0)) {
    l->reason = "drawing library dwgacc did not start";
    return l;
  }
  l->ok = true;
  return l;
}

}  // namespace

// Recursive, so a caller already holding it for its library calls can still call Library(), which
// locks it again.
std::recursive_mutex& Mutex() {
  static std::recursive_mutex m;
  return m;
}

const DwgLib* Library(std::string* reason) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  if (!g_loaded) g_loaded = Load();
  if (!g_loaded->ok) {
    // Written only on failure; on success the caller's string keeps what it held.
    if (reason) *reason = g_loaded->reason;
    return nullptr;
  }
  return &g_loaded->lib;
}

void SetLibraryPath(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  g_override = path;
  // The module stays loaded: records read from it may still be in use.
  g_loaded.reset();
}

}  // namespace ctlbase::drawing

// Null acts as the empty path and brings back the usual places.
void ctlbase::test::SetDrawingLibrary(const char* path) { ctlbase::drawing::SetLibraryPath(path ? path : ""); }
