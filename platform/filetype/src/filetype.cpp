// File-type detection through libmagic and the engine's readers.
#include "filetype.h"

#include <ctlbase.h>
#include <magic.h>
#include <windows.h>

#include <cstring>
#include <mutex>

namespace {

// Asks libmagic for the MIME type and then a hidden engine control for a format name, both created
// by InitFileType and kept in globals under one mutex. Without a MIME type FileType returns 0 and
// the engine is not asked; a missing format name still counts as success.
constexpr size_t kBuffer = 260;
std::mutex g_mu;
magic_t g_magic = nullptr;
HWND g_engine = nullptr;
bool g_loaded = false;

void Put(char* out, const char* text) {
  if (!out) return;
  std::strncpy(out, text ? text : "", kBuffer - 1);
  // strncpy adds no terminator when the text has 259 or more characters.
  out[kBuffer - 1] = 0;
}

// The engine's format name for the file, "" when none reads it.
std::string FormatName(const char* path) {
  if (!g_engine) return "";
  const LRESULT type = SendMessageA(g_engine, PAN_CTLM_GETFILETYPE, 0, reinterpret_cast<LPARAM>(path));
  PAN_ClearCtlErrorCode();
  if (type <= 0) return "";
  // The high 16 bits index the format list: 0x00030001 gives entry 3.
  const size_t index = static_cast<uint32_t>(type) >> 16;
  PAN_CtlFileFmtList list{};
  SendMessageA(g_engine, PAN_CTLM_GETFILEFMTS, 0, reinterpret_cast<LPARAM>(&list));
  std::string name;
  if (list.hFormats) {
    if (index < list.nFormats) {
      const auto* formats = static_cast<const PAN_CtlFileFmt*>(GlobalLock(list.hFormats));
      // strnlen keeps the read inside szDesc even if the description fills it with no terminator.
      name.assign(formats[index].szDesc, strnlen(formats[index].szDesc, sizeof formats[index].szDesc));
      GlobalUnlock(list.hFormats);
    }
    GlobalFree(list.hFormats);
  }
  return name;
}

}  // namespace

extern "C" void InitFileType() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (!g_magic) {
    g_magic = magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR);
    if (g_magic && magic_load(g_magic, nullptr) != 0) {
      magic_close(g_magic);
      // Back to null, so a later InitFileType tries again.
      g_magic = nullptr;
    }
  }
  if (!g_loaded) g_loaded = PAN_LoadControls("filetype.ini", "filetype");
  if (g_loaded && !g_engine) {
    PAN_CtlRect rect{0, 0, 16, 16};
    g_engine = PAN_CreateControl(nullptr, 1, &rect, nullptr, nullptr);
  }
}

extern "C" int FileType(const char* path, char* type, char* format) {
  Put(type, "");
  Put(format, "");
  if (!path || !*path) return 0;
  // Held until both results are copied, because the string from magic_file belongs to the shared
  // handle and its next use may overwrite it.
  std::lock_guard<std::mutex> lock(g_mu);
  const char* mime = g_magic ? magic_file(g_magic, path) : nullptr;
  if (!mime) return 0;
  Put(type, mime);
  Put(format, FormatName(path).c_str());
  return 1;
}

extern "C" void TermFileType() {
  std::lock_guard<std::mutex> lock(g_mu);
  // The control goes before PAN_FreeControls unloads what it runs on.
  if (g_engine) DestroyWindow(g_engine);
  g_engine = nullptr;
  if (g_loaded) PAN_FreeControls();
  g_loaded = false;
  if (g_magic) magic_close(g_magic);
  g_magic = nullptr;
}
