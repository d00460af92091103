// typedetect: the file-type detection program. Without a screen, the paths
// given on the command line are detected in turn as if typed into the form,
// and the form's three results are printed for each.
#include <afxresponder.h>

#include <cstdio>
#include <filetype.h>

#include "../src/typedetect.h"

using namespace typedetect;

namespace {

int g_argc = 0;
char** g_argv = nullptr;

class CSampApp : public CWinApp {
 public:
  CSampApp() : CWinApp("typedetect") {}
  BOOL InitInstance() override {
    InitFileType();
    RegisterResources();
    CSampView view;
    view.Create(kFormTemplate);
    m_pMainWnd = &view;
    for (int i = 1; i < g_argc; ++i) {
      view.m_path = g_argv[i];
      view.UpdateData(FALSE);
      view.SendMessage(WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);
      std::printf("File: %s\nType: %s\ndm_format: %s\n", (LPCSTR)view.m_file, (LPCSTR)view.m_type,
                  (LPCSTR)view.m_format);
    }
    m_pMainWnd = nullptr;
    view.DestroyWindow();
    return FALSE;
  }
  int ExitInstance() override {
    TermFileType();
    CWinApp::ExitInstance();
    return 0;
  }
};

CSampApp theApp;

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  return AfxWinMain((HINSTANCE)::GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
}
