// A control file for the setup tests: registering creates the viewer
// control's class key, unregistering removes it.
#include <windows.h>

#include <string>

namespace {
const std::string kKey = "CLSID\\{6A1E0D54-3B7C-4D8E-9F21-5C0B7A4E3D10}";
}

extern "C" LONG DllRegisterServer() {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, (kKey + "\\InprocServer32").c_str(), &key) != ERROR_SUCCESS) return 1;
  RegCloseKey(key);
  return 0;
}

extern "C" LONG DllUnregisterServer() {
  RegDeleteKeyA(HKEY_CLASSES_ROOT, (kKey + "\\InprocServer32").c_str());
  return 0;
}
