// The look-up of markup entity plug-ins beside a program or control.
#include <EntityPlugIns.h>

#include <strings.h>

#include <filesystem>

// Looks in one folder, not its subfolders, for a plug-in file by name, ignoring case. A wanted
// "Foo.DLL" is also met by "foo.so", since the .dll ending is swapped for .so. A folder that can't
// be opened gives false.
bool EntityPlugInLiesIn(const std::string& folder, const char* fileName) {
  if (!fileName || !*fileName) return false;
  const std::string wanted = fileName;
  std::string built;
  const size_t dot = wanted.rfind('.');
  if (dot != std::string::npos && strcasecmp(wanted.c_str() + dot, ".dll") == 0) built = wanted.substr(0, dot) + ".so";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (strcasecmp(name.c_str(), wanted.c_str()) == 0 || (!built.empty() && strcasecmp(name.c_str(), built.c_str()) == 0))
      return true;
  }
  return false;
}
