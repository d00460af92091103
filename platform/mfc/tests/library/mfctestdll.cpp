// A library built with the framework for the module-state tests: its own
// application object, a string, a dialog template and a bitmap of its own
// (string 61500 also exists in the program), and procedures that run in the
// library's state.
#include <afxrescode.h>
#include <afxwin.h>

#include <cstring>

namespace {

// A 3 by 1 opaque PNG.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x94, 0x82, 0x83, 0xe3, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc6, 0x00, 0x0e, 0xfb, 0x02,
    0xfe, 0x14, 0x74, 0x58, 0x42, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

void Note(const char* event) {
  char events[64] = {};
  ::GetEnvironmentVariableA("MFCTESTDLL_EVENTS", events, sizeof events);
  std::strncat(events, event, sizeof events - std::strlen(events) - 1);
  ::SetEnvironmentVariableA("MFCTESTDLL_EVENTS", events);
}

// The resources are there from the moment the library is loaded.
const bool g_resources = [] {
  HMODULE self = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Note), &self);
  AfxRegisterString(self, 61500, "the library's text");
  AfxRegisterString(self, 61501, "only in the library");
  CDialogTemplateDesc dialog;
  dialog.caption = "Library dialog";
  AfxRegisterDialogTemplate(self, 61500, dialog);
  AfxRegisterBitmap(self, 61500, kPicture, sizeof kPicture);
  return true;
}();

class CTestLibraryApp : public CWinApp {
 public:
  CTestLibraryApp() : CWinApp("Test library") {}
  BOOL InitInstance() override {
    Note(AfxGetApp() == this && AfxGetInstanceHandle() == m_hInstance ? "I" : "i");
    return ::GetEnvironmentVariableA("MFCTESTDLL_REFUSE", nullptr, 0) == 0;
  }
  int ExitInstance() override {
    Note(AfxGetApp() == this ? "X" : "x");
    return CWinApp::ExitInstance();
  }
};

CTestLibraryApp theApp;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) CWinApp* mfctest_own_app() { return &theApp; }

__attribute__((visibility("default"))) CWinApp* mfctest_app() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxGetApp();
}

// The string, the dialog caption and the bitmap's width found in the
// library's state ("" and 0 when absent).
__attribute__((visibility("default"))) int mfctest_resources(UINT id, char* text, char* caption) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString s;
  s.LoadString(id);
  std::strcpy(text, s);
  const CDialogTemplateDesc* t = AfxFindDialogTemplate(id);
  std::strcpy(caption, t ? t->caption.c_str() : "");
  HBITMAP bitmap = AfxLoadBitmap(id);
  BITMAP bm{};
  if (bitmap) ::GetObject(bitmap, sizeof bm, &bm), ::DeleteObject(bitmap);
  return bitmap ? bm.bmWidth : 0;
}

// Calls back from inside the library's state, then throws through the caller.
__attribute__((visibility("default"))) void mfctest_call(void (*callback)(), bool fail) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  callback();
  if (fail) throw 7;
}

}  // extern "C"
