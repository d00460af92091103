// COM+ applications and the word processor: shutting down an application by
// part of its name, and closing a running or new word processor.
#include <comadmin.h>
#include <ole/automation.h>
#include <ole/com.h>
#include <ole/dispatch.h>
#include <ole/rot.h>
#include <windows.h>

#include <cctype>
#include <string>

#include "pdmsetup.h"

namespace {
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

extern "C" PdmBool8 ShutdownApplication(const char* application) {
  try {
    comadmin::Catalog catalog;
    if (!application || !catalog.Populate()) return 0;
    const std::string wanted = Upper(application);
    for (const std::string& name : catalog.Applications())
      if (Upper(name).find(wanted) != std::string::npos) return catalog.ShutdownApplication(name) ? 1 : 0;
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" void ActivateAndCloseWord(int32_t useRunning) {
  try {
    const bool initialised = SUCCEEDED(CoInitialize(nullptr));
    CLSID clsid{};
    if (SUCCEEDED(CLSIDFromProgID(u"Word.application", &clsid))) {
      IDispatch* word = nullptr;
      if (useRunning & 0xFFFF) {
        IUnknown* running = nullptr;
        if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running))) {
          running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&word));
          running->Release();
        }
      } else {
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                         reinterpret_cast<void**>(&word));
      }
      if (word) {
        const DISPID quit = ole::DispIdOf(word, "Quit");
        if (quit != DISPID_UNKNOWN) ole::CallMethod(word, quit);
        word->Release();
      }
    }
    if (initialised) CoUninitialize();
  } catch (...) {
  }
}
