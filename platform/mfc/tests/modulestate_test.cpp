// Module states: a library's own application object and resources, found in
// the library's state and not outside it; the caller's state back after each
// procedure, also when it throws; windows answering in their own state.
#include <afxrescode.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The library's module and exported procedures. Nothing here unloads it: the tests call
// FreeLibrary themselves, and the pointers must not be called after that.
struct Library {
  HMODULE module = nullptr;
  CWinApp* (*ownApp)() = nullptr;
  CWinApp* (*app)() = nullptr;
  int (*resources)(UINT, char*, char*) = nullptr;
  void (*call)(void (*)(), bool) = nullptr;

  bool Load() {
    module = ::LoadLibraryA("mfctestdll.dll");
    if (!module) return false;
    // GetProcAddress knows no types, so each cast has to match the signature of the exported
    // procedure by hand.
    ownApp = reinterpret_cast<CWinApp* (*)()>(::GetProcAddress(module, "mfctest_own_app"));
    app = reinterpret_cast<CWinApp* (*)()>(::GetProcAddress(module, "mfctest_app"));
    resources = reinterpret_cast<int (*)(UINT, char*, char*)>(::GetProcAddress(module, "mfctest_resources"));
    call = reinterpret_cast<void (*)(void (*)(), bool)>(::GetProcAddress(module, "mfctest_call"));
    return ownApp && app && resources && call;
  }
};

// The library appends a letter at its start and exit, a capital when it finds its own application
// current. The log is kept in the environment and can therefore still be read after the unload.
std::string Events() {
  char events[64] = {};
  ::GetEnvironmentVariableA("MFCTESTDLL_EVENTS", events, sizeof events);
  return events;
}

class ModuleStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::SetEnvironmentVariableA("MFCTESTDLL_EVENTS", "");
    // The library uses the same id for its own text and dialog, so the answer shows whose
    // resources were searched first.
    AfxRegisterString(61500, "the program's text");
    CDialogTemplateDesc dialog;
    dialog.caption = "Program dialog";
    AfxRegisterDialogTemplate(61500, dialog);
  }
  // Made anew for each test and before SetUp; constructing it makes it the application that
  // AfxGetApp returns in the program's state.
  CWinApp program{"Program"};
};

TEST_F(ModuleStateTest, LibraryResourcesAreFoundInItsStateAndTheProgramsOutside) {
  Library lib;
  ASSERT_TRUE(lib.Load());
  char text[64], caption[64];
  // 3 is the width of the library's bitmap; 0 would mean that none was found.
  EXPECT_EQ(lib.resources(61500, text, caption), 3);
  EXPECT_STREQ(text, "the library's text");
  EXPECT_STREQ(caption, "Library dialog");
  // The library's state searches the program's resources after its own.
  AfxRegisterString(61502, "program only");
  lib.resources(61502, text, caption);
  EXPECT_STREQ(text, "program only");

  CString outside;
  ASSERT_TRUE(outside.LoadString(61500));
  EXPECT_STREQ(outside, "the program's text");
  EXPECT_FALSE(outside.LoadString(61501)) << "the library's own string is not the program's";
  EXPECT_STREQ(AfxFindDialogTemplate(61500)->caption.c_str(), "Program dialog");
  EXPECT_EQ(AfxLoadBitmap(61500), nullptr);

  // Resources of an unloaded library are gone with it.
  HINSTANCE program = AfxGetResourceHandle();
  // Makes the library the first place searched from the program's state, so that the handle still
  // names it after the unload. The lookup must then pass over the missing module and go on to the
  // program's resources.
  AfxSetResourceHandle(lib.module);
  EXPECT_TRUE(outside.LoadString(61501));
  ASSERT_TRUE(::FreeLibrary(lib.module));
  EXPECT_FALSE(outside.LoadString(61501));
  EXPECT_TRUE(outside.LoadString(61500)) << "the program's stay";
  // The handle belongs to the program's state and outlasts this test, so it is put back for the
  // tests that follow.
  AfxSetResourceHandle(program);
}

TEST_F(ModuleStateTest, TheLibrarysApplicationLivesFromLoadToUnload) {
  Library lib;
  ASSERT_TRUE(lib.Load());
  EXPECT_EQ(Events(), "I") << "initialised in its own state when loaded";
  CWinApp* own = lib.ownApp();
  EXPECT_EQ(lib.app(), own);
  EXPECT_STREQ(own->m_pszAppName, "Test library");
  EXPECT_EQ(AfxGetApp(), &program) << "the program's application stays the process's";
  ASSERT_TRUE(::FreeLibrary(lib.module));
  // From here own points into the unloaded library and is not used again.
  EXPECT_EQ(Events(), "IX");
  EXPECT_EQ(AfxGetApp(), &program);

  // An application that refuses to start refuses the load.
  ::SetEnvironmentVariableA("MFCTESTDLL_EVENTS", "");
  ::SetEnvironmentVariableA("MFCTESTDLL_REFUSE", "1");
  EXPECT_EQ(::LoadLibraryA("mfctestdll.dll"), nullptr);
  ::SetEnvironmentVariableA("MFCTESTDLL_REFUSE", nullptr);
  EXPECT_EQ(Events(), "IX") << "a refused start exits once, not again at the unload";
}

// Globals because the library takes a plain function pointer, and a lambda converts to one only if
// it captures nothing.
CWinApp* g_seen = nullptr;
CWinApp* g_answered = nullptr;
HWND g_window = nullptr;

class CProgramWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // Notes which application is current while the message is handled, whatever state the sender
    // was in.
    if (message == WM_USER + 1) g_answered = AfxGetApp();
    return CWnd::WindowProc(message, w, l);
  }
};

TEST_F(ModuleStateTest, TheCallersStateComesBackAfterEachProcedureAndWindowsAnswerInTheirOwn) {
  Library lib;
  ASSERT_TRUE(lib.Load());
  CProgramWnd window;
  ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  g_window = window.m_hWnd;
  AFX_MODULE_STATE* before = AfxGetModuleState();
  // The first pass returns normally, the second leaves the library by an exception; the same
  // checks follow both.
  for (bool fail : {false, true}) {
    // Cleared for each pass, so that the second cannot succeed on what the first one stored.
    g_seen = g_answered = nullptr;
    try {
      // The callback is the program's code running in the library's state, so it sees the
      // library's application. The message it sends makes the window switch to the program's state
      // and back.
      lib.call([] {
        g_seen = AfxGetApp();
        ::SendMessage(g_window, WM_USER + 1, 0, 0);
      }, fail);
      EXPECT_FALSE(fail);
    } catch (int) {
      EXPECT_TRUE(fail);
    }
    EXPECT_EQ(g_seen, lib.ownApp()) << fail;
    EXPECT_EQ(g_answered, &program) << "a program window answers in the program's state";
    // The library's state guard is undone by the unwinding too, so the thrown int must not leave
    // its state current.
    EXPECT_EQ(AfxGetModuleState(), before) << fail;
    EXPECT_EQ(AfxGetApp(), &program);
  }
  window.DestroyWindow();
  ::FreeLibrary(lib.module);
}

}  // namespace
