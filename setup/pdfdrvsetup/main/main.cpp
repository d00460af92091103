// pdfdrvsetup: installs (or with -u removes) the PDF converter printer. The
// settings file is the program's own name with ".ini" beside it; -s runs
// without a window. The exit status is 0 when the setup succeeded, else 1.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../src/installer.h"

using namespace pdfdrvsetup;

namespace {

std::vector<std::string> g_tokens;
bool g_succeeded = false;

std::string ProgramPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

class CInstallApp : public CWinApp {
 public:
  CInstallApp() : CWinApp("pdfdrvsetup") {}
  BOOL InitInstance() override {
    RegisterResources();
    const std::filesystem::path program = ProgramPath();
    Options options;
    ReadSettings(std::filesystem::path(program).replace_extension(".ini").string(), options);
    pdfdrvsetup::ParseCommandLine(g_tokens, options);
    const std::string folder = program.parent_path().string();
    if (options.silent) {
      Installer installer(options, folder);
      g_succeeded = installer.Run();
    } else {
      CInstallDlg dlg(options, folder);
      dlg.DoModal();
      g_succeeded = dlg.m_succeeded;
    }
    return FALSE;
  }
};

CInstallApp theApp;

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) g_tokens.push_back(argv[i]);
  AfxWinMain((HINSTANCE)::GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
  return g_succeeded ? 0 : 1;
}
