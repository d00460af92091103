// The desktop viewer program: the application object and the process entry.
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxUsage.h>
#include <win32/profilekeep.h>

#include <cstdio>
#include <string>

CNyxApp theApp;

namespace {

// The command line as one text, arguments with blanks in double quotes.
std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!line.empty()) line += ' ';
    if (arg.empty() || arg.find_first_of(" \t") != std::string::npos) line += '"' + arg + '"';
    else line += arg;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  // Help, version and unknown switches are answered before anything starts.
  int answered = NyxAnswerSwitches(argc - 1, argv + 1, stdout, stderr);
  if (answered >= 0) return answered;
  CNyxApp::SetReportSink([](const char* line) {
    std::printf("nyxwin: %s\n", line);
    std::fflush(stdout);
  });
  CNyxApp::SetErrorSink([](const char* line) { std::fprintf(stderr, "nyxwin: %s\n", line); });
  // Engine errors that no handler shows are kept in the report.
  SetDOLVErrorSink([](const char* line) { CNyxApp::Report("%s", line); });
  static std::string commandLine = JoinArguments(argc, argv);
  CNyxApp::SetArgumentVector(argc, argv);
  // Runs side by side share the profile folder: what one run sets (the
  // conversion's output, say) never steers another's work.
  NyxProfileKeepOwnWrites(TRUE);
  // The process ends with the status the application reports at exit.
  return AfxWinMain((HINSTANCE)::GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
