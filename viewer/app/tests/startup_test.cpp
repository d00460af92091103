// Start-up and exit in this process: the profile on a first start, the main
// window's state from the command line, DDE execute strings, the automation
// object, the tool libraries and the shared instance flags.
#include <NyxAutoEngine.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxMarkupControl.h>
#include <NyxTools.h>
#include <ole/dispatch.h>
#include <zephtbar.h>

#include "app_fixture.h"

namespace {

using StartupTest = nyxtest::AppTest;

// Starts on an empty profile folder, checks what start-up left behind, then closes the window and
// calls ExitInstance itself, so that the exit status and the messages reported during the exit can
// be checked.
TEST_F(StartupTest, AFirstStartMakesTheProfileAndAnEmptyChild) {
  nyxtest::fs::path profile = dir / "config" / "nyxwin.ini";
  ASSERT_FALSE(nyxtest::fs::exists(profile));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(nyxtest::fs::exists(profile));
  // The default is an empty string, so a missing entry fails here just as an empty one does.
  EXPECT_NE(app->GetProfileString("Options", "LastUse", ""), CString(""));
  NyxSharedSection* shared = NyxGetSharedSection();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->instanceFlag, 1u);
  auto* frame = dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->MDIGetActive(), nullptr) << "an empty view child";
  EXPECT_EQ(app->GetActiveDocType(), 1);
  EXPECT_EQ(app->GetOemText(0), CString("Sorvano"));
  EXPECT_TRUE(Reported("start: ready"));
  EXPECT_TRUE(IsToolbarToolkitReady());
  EXPECT_FALSE(CXPalette::IsSharedPaletteUsed()) << "the toolbar pictures keep their own colours";

  // Closing saves the placement that the next start reads back.
  frame->SendMessage(WM_CLOSE);
  // Find gives -1 when the text is absent, which is also the result for a Position entry that was
  // never written.
  EXPECT_NE(app->GetProfileString("MainWindow", "Position", "").Find("12 "), -1);
  // The close has ended the frame, so the pointer must not be used again; the flag is cleared
  // because this test runs the exit itself.
  app->m_pMainWnd = nullptr;
  started = false;
  EXPECT_EQ(app->ExitInstance(), 0) << "a run without faults ends with status 0";
  EXPECT_FALSE(Reported("message:")) << "no error at exit";
}

TEST_F(StartupTest, TheExitFreesTheMarkupLibrary) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoadMarkupLibrary());
  Stop();
  EXPECT_FALSE(IsMarkupLibraryLoaded());
  EXPECT_TRUE(LoadMarkupLibrary()) << "loaded again on its next use";
}

TEST_F(StartupTest, TheCommandLineChoosesTheMainWindowState) {
  // One row for each command line, with the state expected right after Start. The -Embedding and
  // -Automation rows differ only in the splash decision.
  struct Case {
    const char* line;
    bool visible, minimized, child, splash;
  };
  const Case cases[] = {
      {"", true, false, true, true},
      {"-hide", false, false, true, true},
      {"/minimize", true, true, true, true},
      {"-maximize -hide", false, false, true, true},  // hide wins
      {"-nologo", true, false, true, false},
      {"-Embedding", false, false, false, false},     // no child, no window shown
      {"-Automation", false, false, false, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Start(c.line)) << c.line;
    CWnd* main = app->m_pMainWnd;
    EXPECT_EQ(main->IsWindowVisible() != FALSE, c.visible) << c.line;
    // A minimized window keeps its visible style, so the /minimize row expects both visible and
    // minimized.
    EXPECT_EQ(main->IsIconic() != FALSE, c.minimized) << c.line;
    EXPECT_EQ(static_cast<CMDIFrameWnd*>(main)->MDIGetActive() != nullptr, c.child) << c.line;
    EXPECT_EQ(app->ShowSplashDecision() != FALSE, c.splash) << c.line;
    Stop();
    // The shared flags are reset after each round, so that no row starts with what the run before
    // it left there.
    if (NyxSharedSection* s = NyxGetSharedSection()) *s = NyxSharedSection{};
  }
}

TEST_F(StartupTest, DdeExecuteStringsAreCutAfter515Bytes) {
  ASSERT_TRUE(Start("-nologo"));
  DWORD inst = app->GetDdeInstance();
  ASSERT_NE(inst, 0u);
  std::string text = "INTERNAL " + std::string(1000, 'x');
  // The size counts the terminating zero: 9 characters of prefix and 1000 of filler make 1009,
  // passed as 1010 bytes.
  HDDEDATA data = DdeCreateDataHandle(inst, reinterpret_cast<LPBYTE>(text.data()), (DWORD)text.size() + 1, 0,
                                      nullptr, CF_TEXT, 0);
  EXPECT_EQ(DdeCallback(XTYP_EXECUTE, CF_TEXT, nullptr, nullptr, nullptr, data, 0, 0), (HDDEDATA)DDE_FACK);
  // Format 13 is CF_UNICODETEXT. The same data is refused here, and the queue size of 1 checked
  // below shows that this call added nothing.
  EXPECT_EQ(DdeCallback(XTYP_EXECUTE, 13, nullptr, nullptr, nullptr, data, 0, 0), nullptr) << "text only";
  // The test made the handle and frees it after both calls; the queued text is read only after
  // that, so it cannot depend on the handle.
  DdeFreeDataHandle(data);
  auto queued = app->GetQueuedCommands();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].text.GetLength(), 515);
  EXPECT_EQ(queued[0].source, NyxCmdSource::Dde);
  EXPECT_EQ(DdeCallback(XTYP_CONNECT, 0, nullptr, nullptr, nullptr, nullptr, 0, 0), (HDDEDATA)TRUE)
      << "any topic";
}

TEST_F(StartupTest, AnAutomationClientQueuesCommandsAndSeesTheQueueDrain) {
  ASSERT_TRUE(Start("-nologo"));
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"Sorvano.Application", &clsid), S_OK);
  ole::ComPtr<IDispatch> disp;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, disp.put_void()), S_OK);
  EXPECT_EQ(ole::DispIdOf(disp.get(), "quikfileview"), DISPID_NYX_QUIKFILEVIEW);

  // Asks for the IsIdle property and returns the call's own result, 1 for idle and 0 while
  // commands wait. The second argument is a by-reference string whose pointer must come back
  // unchanged; 0x1 is only compared, never dereferenced.
  auto isIdle = [&] {
    ole::Variant result;
    BSTR untouched = reinterpret_cast<BSTR>(0x1);  // the out value of IsIdle is not touched
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_BSTR | VT_BYREF;
    out.pbstrVal = &untouched;
    EXPECT_EQ(ole::Invoke(disp.get(), DISPID_NYX_GETPROPERTY, DISPATCH_METHOD, {ole::Variant("IsIdle"), out},
                          &result),
              S_OK);
    EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x1));
    return result.lVal;
  };
  EXPECT_EQ(isIdle(), 1);
  ASSERT_EQ(ole::CallMethod(disp.get(), DISPID_NYX_TRANSMITCOMMAND, {ole::Variant("WINDOW MINIMIZE")}), S_OK);
  // TransmitCommand returns with the command still queued; it runs in the Pump below, which is why
  // the state goes from 1 to 0 and back to 1.
  EXPECT_EQ(isIdle(), 0);
  EXPECT_EQ(app->GetQueuedCommands()[0].source, NyxCmdSource::Automation);
  Pump();
  EXPECT_EQ(isIdle(), 1);
  EXPECT_TRUE(app->m_pMainWnd->IsIconic()) << "the command ran";

  // The argument is split at the semicolon, and three commands that show the window and open a
  // maximized child are queued ahead of the two parts.
  ASSERT_EQ(ole::CallMethod(disp.get(), DISPID_NYX_QUIKFILEVIEW, {ole::Variant("A 1;B 2")}), S_OK);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"WINDOW SHOW", "CHILD NEW", "CHILD MAXIMIZE", "A 1", "B 2"}));

  // Returns the call's result, 1 with a document and 0 without, and passes the file name out
  // through value. A string received this way belongs to the caller.
  auto docFileName = [&](BSTR* value) {
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_BSTR | VT_BYREF;
    out.pbstrVal = value;
    ole::Variant result;
    EXPECT_EQ(ole::Invoke(disp.get(), DISPID_NYX_GETPROPERTY, DISPATCH_METHOD, {ole::Variant("DocFileName"), out},
                          &result),
              S_OK);
    return result.lVal;
  };
  // The empty child's document has an empty path.
  BSTR value = nullptr;
  EXPECT_EQ(docFileName(&value), 1);
  // An empty path arrives as an allocated string of length 0, which differs from the null of the
  // case without a document.
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(SysStringLen(value), 0u);
  SysFreeString(value);
  // Without a document: 0 and a null value.
  static_cast<CMDIFrameWnd*>(app->m_pMainWnd)->MDIGetActive()->SendMessage(WM_CLOSE);
  value = SysAllocString(u"old");
  // The call overwrites value without freeing what it held, so this second pointer is the only way
  // left to free the old string.
  BSTR old = value;
  EXPECT_EQ(docFileName(&value), 0);
  EXPECT_EQ(value, nullptr);
  SysFreeString(old);  // the client's own old value was its to free
}

TEST_F(StartupTest, ToolLibrariesBesideTheProgramAreRegisteredAndRun) {
  ASSERT_TRUE(Start("-nologo"));
  int index = FindToolDLLByName("PLG_NYXTEST.DLL");
  ASSERT_GE(index, 0) << "loaded at start-up";
  CAToolDLL* tool = GetToolDLL(index);
  EXPECT_EQ(tool->m_strMenuText, CString("Test &Tool"));
  EXPECT_TRUE(IsToolDLLEnabledByIndex(index));
  EXPECT_EQ(RunToolDLLByIndex(index), 1);
  // Valid indexes end at the count minus one, so the count itself is the first index out of range
  // and yields 0.
  EXPECT_EQ(RunToolDLLByIndex(GetToolDLLCount()), 0);
  // The test library exports its own call log; reading it shows which entry points the program
  // called and in what order.
  auto log = reinterpret_cast<const char* (*)()>(::GetProcAddress(tool->m_hModule, "plgtest_log"));
  ASSERT_NE(log, nullptr);
  EXPECT_NE(std::string(log()).find("register;info;update;run 77 main;"), std::string::npos) << log();
  // A second reference keeps the library mapped when Stop releases the program's own. Without it,
  // log would point into unloaded code when it is called after Stop.
  HMODULE keep = ::LoadLibraryA((nyxtest::ProgramFolder() / "plg_nyxtest.dll").c_str());
  Stop();
  EXPECT_EQ(GetToolDLLCount(), 0);
  // The 77 matches the value logged by the run above, so the tool is unregistered under the same
  // number it ran with.
  EXPECT_NE(std::string(log()).find("unregister 77;"), std::string::npos) << log();
  ::FreeLibrary(keep);
}

}  // namespace
