// The control container's program: registers the libraries it is given,
// creates the control of a ProgID in a window and runs a script against it.
#include <dlfcn.h>
#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "HostScript.h"

namespace {

// Status 2 marks a wrong command line; a failed start or script gives 1.
int Usage() {
  std::cerr << "usage: sorvanox_host [--register LIBRARY]... [--progid PROGID] [--size WIDTHxHEIGHT] [SCRIPT]\n"
               "  The script (standard input without one) holds set, get, call, render and pump lines.\n";
  return 2;
}

// The library's own registration entry point.
bool Register(const std::string& library) {
  // The handle is never closed, because the control's code has to stay loaded while the program
  // runs. RTLD_GLOBAL offers its symbols to libraries loaded later.
  void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!module) {
    std::cerr << "cannot load " << library << ": " << dlerror() << '\n';
    return false;
  }
  auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
  if (!reg || reg() != S_OK) {
    std::cerr << library << " does not register itself\n";
    return false;
  }
  return true;
}

}  // namespace

// Libraries are registered while the arguments are read, which puts them before the ProgID lookup
// that depends on them.
int main(int argc, char** argv) {
  std::string progid = "SORVANOX.SorvanoXCtrl.1", script;
  int width = 800, height = 600;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--register" && i + 1 < argc) {
      if (!Register(argv[++i])) return 1;
    } else if (a == "--progid" && i + 1 < argc) {
      progid = argv[++i];
    } else if (a == "--size" && i + 1 < argc) {
      // Both numbers must be there and positive, as in 640x480.
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return Usage();
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return Usage();
    } else if (script.empty()) {
      script = a;
    } else {
      return Usage();
    }
  }
  OleInitialize(nullptr);
  CLSID clsid{};
  // Widens character by character, which is right for an ASCII ProgID.
  std::u16string wide(progid.begin(), progid.end());
  if (CLSIDFromProgID(wide.c_str(), &clsid) != S_OK) {
    std::cerr << "no control is registered as " << progid << '\n';
    return 1;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "SorvanoXHost";
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, "SorvanoXHost", "sorvanox_host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width,
                               height, nullptr, nullptr, nullptr, nullptr);
  int failures = 0;
  {
    // The inner block ends the host's life before OleUninitialize.
    ole::ControlHost host;
    // The control fills the window's client area.
    RECT client{0, 0, width, height};
    // The size given is that of the whole window; its client area is smaller by the frame and
    // title.
    if (frame) GetClientRect(frame, &client);
    HRESULT hr = frame ? host.create(clsid, frame, client) : E_FAIL;
    if (FAILED(hr)) {
      std::cerr << "cannot create " << progid << '\n';
      if (frame) DestroyWindow(frame);
      return 1;
    }
    if (script.empty() || script == "-") {
      failures = sorvanoxhost::RunScript(host, std::cin, std::cout, std::cerr);
    } else {
      std::ifstream in(script);
      if (!in) {
        std::cerr << "cannot read " << script << '\n';
        host.destroy();
        DestroyWindow(frame);
        return 1;
      }
      failures = sorvanoxhost::RunScript(host, in, std::cout, std::cerr);
    }
    // The control goes before the window that holds it.
    host.destroy();
  }
  DestroyWindow(frame);
  OleUninitialize();
  // The count is reduced to 0 or 1 because an exit status keeps only eight bits: 256 failures
  // would read as success.
  return failures ? 1 : 0;
}
