// A tool library for the tests: it logs every call it receives.
#include <windows.h>

#include <cstring>
#include <string>

namespace {
std::string g_log;
}

extern "C" {

const char* plgtest_log() { return g_log.c_str(); }

void WINAPI RegisterProc(DWORD* toolData, HWND) {
  *toolData = 77;
  g_log += "register;";
}

void WINAPI UnRegisterProc(DWORD toolData, HWND) { g_log += "unregister " + std::to_string(toolData) + ";"; }

void WINAPI GetInfoProc(DWORD, HWND, int*, char* menuText, char*, DWORD, DWORD, DWORD, DWORD, DWORD) {
  strcpy(menuText, "Test &Tool");
  g_log += "info;";
}

int WINAPI OnUpdateProc(DWORD toolData, HWND, HWND, HWND) {
  g_log += "update;";
  return toolData == 77;
}

void WINAPI AToolProc(DWORD toolData, HWND main, HWND, HWND) {
  g_log += "run " + std::to_string(toolData) + (main ? " main;" : ";");
}

// A procedure of a user tool of the library kind: the document, a text, the
// view's visible area (two points of three doubles) and the engine window.
void WINAPI UserToolProc(const char* path, const char* text, const double* extents, HWND engine) {
  bool area = extents && extents[3] > extents[0] && extents[4] > extents[1];
  g_log += std::string("tool ") + (path ? path : "") + (text && *text ? " text" : "") + (area ? " area" : " none") +
           (engine ? " engine;" : ";");
}

}  // extern "C"
