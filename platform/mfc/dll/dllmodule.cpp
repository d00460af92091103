// The framework's part inside a library built with it: the library's entry
// point, which starts the library's application object when the library is
// loaded and ends it (and forgets the library's resources) when it is unloaded.
#include <afxwin.h>

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) return AfxDllProcessAttach(hInstance);
  if (dwReason == DLL_PROCESS_DETACH) AfxDllProcessDetach(hInstance);
  return TRUE;
}
