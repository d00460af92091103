// An in-process server for the registration tests: its entries record
// themselves under HKEY_CLASSES_ROOT\PdmTestServer.
#include <windows.h>

extern "C" LONG DllRegisterServer() {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, "PdmTestServer", &key) != ERROR_SUCCESS) return 1;
  RegCloseKey(key);
  return 0;
}

extern "C" LONG DllUnregisterServer() { return RegDeleteKeyA(HKEY_CLASSES_ROOT, "PdmTestServer") == ERROR_SUCCESS ? 0 : 1; }
