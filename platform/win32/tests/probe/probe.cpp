// A small library the module tests load by path and by name.
#include <windows.h>

#include <cstring>

extern "C" int nyxprobe_answer() { return 42; }

// A movable block made here and locked, read and freed by the caller.
extern "C" HGLOBAL nyxprobe_text(const char* text) {
  HGLOBAL h = GlobalAlloc(GHND, std::strlen(text) + 1);
  std::strcpy(static_cast<char*>(GlobalLock(h)), text);
  GlobalUnlock(h);
  return h;
}

extern "C" HMODULE nyxprobe_self() {
  HMODULE h = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&nyxprobe_self), &h);
  return h;
}
