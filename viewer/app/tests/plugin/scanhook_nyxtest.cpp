// A scanner library for the tests: its answers come from the [TestScanner]
// section of the profile it is started with (Init: the handle to give, 0 a
// failed start; Select: the select-source answer; Image: the file an
// acquire copies into the path it is given, none: the acquire fails;
// Log: the file every call it receives is added to, one a line).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_profile;

std::string Setting(const char* key) {
  char value[MAX_PATH] = {};
  ::GetPrivateProfileStringA("TestScanner", key, "", value, sizeof value, g_profile.c_str());
  return value;
}

void Log(const std::string& call) {
  std::string file = Setting("Log");
  if (FILE* f = file.empty() ? nullptr : std::fopen(file.c_str(), "a")) {
    std::fprintf(f, "%s\n", call.c_str());
    std::fclose(f);
  }
}

bool CopyInto(const std::string& from, const char* to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(to, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, n, out);
  std::fclose(in);
  return std::fclose(out) == 0;
}

}  // namespace

extern "C" {

int WINAPI Scan_Init_Proc(const char* profile, HWND owner) {
  g_profile = profile ? profile : "";
  Log(std::string("init") + (owner ? " owner" : ""));
  std::string handle = Setting("Init");
  return handle.empty() ? 7 : std::atoi(handle.c_str());
}

void WINAPI Scan_Free_Proc(int handle) { Log("free " + std::to_string(handle)); }

int WINAPI Scan_SelectSource_Proc(int handle) {
  Log("select " + std::to_string(handle));
  std::string answer = Setting("Select");
  return answer.empty() ? 1 : std::atoi(answer.c_str());
}

int WINAPI Scan_Acquire_Proc(int handle, const char* path) {
  Log("acquire " + std::to_string(handle));
  std::string image = Setting("Image");
  return !image.empty() && path && CopyInto(image, path) ? 1 : 0;
}

int WINAPI Scan_PreTranslateMessage_Proc(int handle, MSG* message) {
  // Only the library's own message is its; the rest pass unlogged.
  if (!message || message->message != WM_USER + 77) return 0;
  Log("pretranslate " + std::to_string(handle));
  return 1;
}

}  // extern "C"
