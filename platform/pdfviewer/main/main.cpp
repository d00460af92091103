// The PDF viewer program: loads the plug-ins of its "plug_ins" folder,
// makes its windows reachable from the user's other processes and runs
// until it is told to quit.
#include <windows.h>
#include <win32/process.h>

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "pdfviewer/host.h"

int main() {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::filesystem::path folder = n > 0 ? std::filesystem::path(std::string(self, size_t(n))).parent_path() : ".";
  if (!NyxPublishWindows()) return 2;
  pdfviewer::LoadPlugIns((folder / "plug_ins").string());
  MSG m;
  while (!pdfviewer::QuitRequested() && GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  pdfviewer::UnloadPlugIns();
  return 0;
}
