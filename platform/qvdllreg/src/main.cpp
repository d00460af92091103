// qvdllreg: records a QuickView handler, given as "class id;description;
// handler path", under HKEY_CLASSES_ROOT\CLSID\<class id>.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  // The words of the command line make up one text again.
  std::string text;
  for (int i = 1; i < argc; ++i) text += (i > 1 ? " " : "") + std::string(argv[i]);
  const size_t first = text.find(';');
  const size_t second = first == std::string::npos ? std::string::npos : text.find(';', first + 1);
  if (second == std::string::npos || first == 0) {
    std::fprintf(stderr, "usage: qvdllreg \"{class id};description;handler path\"\n");
    return 2;
  }
  const std::string classId = text.substr(0, first);
  const std::string description = text.substr(first + 1, second - first - 1);
  const std::string handler = text.substr(second + 1);
  if (classId.find('\\') != std::string::npos || handler.empty()) {
    std::fprintf(stderr, "qvdllreg: bad class id or handler\n");
    return 2;
  }
  const std::string key = "CLSID\\" + classId;
  HKEY k = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k) != ERROR_SUCCESS) return 1;
  bool ok = RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(description.c_str()),
                           static_cast<DWORD>(description.size() + 1)) == ERROR_SUCCESS;
  HKEY server = nullptr;
  if (RegCreateKeyA(k, "InprocServer32", &server) == ERROR_SUCCESS) {
    ok = RegSetValueExA(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(handler.c_str()),
                        static_cast<DWORD>(handler.size() + 1)) == ERROR_SUCCESS && ok;
    RegCloseKey(server);
  } else {
    ok = false;
  }
  RegCloseKey(k);
  return ok ? 0 : 1;
}
