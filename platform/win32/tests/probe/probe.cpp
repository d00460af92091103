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

// The entry point notes each call in NYXPROBE_EVENTS ("A" attach, "D"
// detach) and refuses the load while NYXPROBE_REFUSE is set.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  char events[64] = {};
  GetEnvironmentVariableA("NYXPROBE_EVENTS", events, sizeof events);
  std::strncat(events, reason == DLL_PROCESS_ATTACH ? "A" : "D", sizeof events - std::strlen(events) - 1);
  SetEnvironmentVariableA("NYXPROBE_EVENTS", events);
  return reason != DLL_PROCESS_ATTACH || GetEnvironmentVariableA("NYXPROBE_REFUSE", nullptr, 0) == 0;
}
