// The streaming-file generator program: the application object and the
// process entry.
#include <StreamGenDlg.h>

#include <string>

CSTREAMGENApp theApp;

int main(int argc, char** argv) {
  // The command line after the program name, words joined by blanks.
  static std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  return AfxWinMain((HINSTANCE)::GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
}
