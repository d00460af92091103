// The application object: construction, start-up, exit and destruction.
#include <ComView.h>
#include <CrossProbeManager.h>
#include <DOLVException.h>
#include <MarkupView.h>
#include <NyxAboutDlg.h>
#include <NyxApp.h>
#include <NyxAppViewHooks.h>
#include <NyxAutoEngine.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxGuiFactory.h>
#include <NyxLibrary.h>
#include <NyxMainFrm.h>
#include <NyxMarkupControl.h>
#include <NyxMarkupDMS.h>
#include <NyxOle.h>
#include <NyxMapi.h>
#include <NyxScan.h>
#include <NyxSplash.h>
#include <NyxToolbarHost.h>
#include <NyxToolbars.h>
#include <NyxTools.h>
#include <NyxUserTools.h>
#include <StreamGenLink.h>
#include <ThumbDoc.h>
#include <baseio.h>
#include <uilang.h>
#include <versig.h>
#include <zephtbar.h>
#include <win32/filemap.h>

#include "cmdargs.h"
#include "forward/forwards.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <mutex>

namespace {

// The product's version, part of the toolkit's registry key.
constexpr const char* kProductVersion = "1.0";
// First part of the toolkit's registry path, followed by "\NYXWin" and the product version.
// Changing either part makes the toolkit look under a new key, so the layouts saved under the old
// one are no longer found.
constexpr const char* kToolkitCompany = "Halvern";
constexpr UINT kMainFrameResource = 20;
constexpr DWORD kMainFrameAtom = 5312;


// Guards the two sinks and the capture, both while they are replaced and while they are called.
// The lock is not recursive, so a sink or capture must not call Report, ReportError or one of the
// setters on the same thread: it would wait for itself.
std::mutex g_reportLock;
// The sinks and the capture are function statics, built at their first use. The application object
// is a global of another source file, so code run from its constructor could otherwise meet a sink
// that is not constructed yet.
CNyxApp::ReportSink& Sink() {
  static CNyxApp::ReportSink sink;
  return sink;
}
CNyxApp::ReportSink& ErrorSink() {
  static CNyxApp::ReportSink sink;
  return sink;
}
CNyxApp::ReportCapture& Capture() {
  static CNyxApp::ReportCapture capture;
  return capture;
}

void IgnoreSignal(int) {}

// What the views ask of the program, answered while the program runs.
CNyxAppViewHooks g_viewHooks;
CNyxAppMarkupToolbarHooks g_markupToolbarHooks;

// What the toolbar builder asks about views.
CNyxAppToolbarHost g_toolbarHost;

// Each hook is cleared only if it is still this program's own object, so a host set by someone
// else stays. That also makes a second call harmless: ExitInstance calls this, and the destructor
// does so again for runs that end without it.
void ClearViewHooks() {
  if (NyxGetViewHooks() == &g_viewHooks) NyxSetViewHooks(nullptr);
  if (NyxGetMarkupToolbarHooks() == &g_markupToolbarHooks) NyxSetMarkupToolbarHooks(nullptr);
  NyxInstallViewFileHooks(FALSE);
  if (CNyxToolbars::GetHost() == &g_toolbarHost) CNyxToolbars::SetHost(nullptr);
  if (GetThumbHost() == NyxAppThumbHost()) SetThumbHost(nullptr);
}

// The runtime folder holds the shared section and the DDE service's socket,
// whose address must fit 107 bytes: "/dde.#" and a 16-digit hash after the
// folder. A folder that cannot serve is told once, at start-up, since it
// keeps the instances of the program from finding each other.
void CheckRuntimeFolder() {
  // Two failures are told apart: no folder at all (a length of 0, or one that does not fit the
  // buffer) and a folder whose path is too long. For the first there may be no path to show, so
  // the environment's wish or a placeholder is printed instead.
  char dir[4096] = {};
  DWORD n = NyxGetRuntimeDirectory(dir, sizeof dir);
  const char* why = nullptr;
  std::string shown = dir;
  if (n == 0 || n >= sizeof dir) {
    why = "it cannot be made, belongs to another user, or is a link";
    const char* env = std::getenv("NYX_RUNTIME_DIR");
    shown = env && *env ? env : "(the per-user runtime folder)";
  } else if (n + std::strlen("/dde.#") + 16 >= 108) {
    // A folder of 85 characters gives 85 + 6 + 16 = 107 and passes; one of 86 gives 108 and is
    // refused. The limit in the message has to follow this sum if the socket's name changes.
    why = "its path is too long for the DDE service (at most 85 characters)";
  }
  if (!why) return;
  CNyxApp::Report("start: the runtime folder %s cannot be used: %s; no DDE service and no single instance",
                  shown.c_str(), why);
  std::fprintf(stderr, "nyxwin: the runtime folder %s cannot be used: %s\n", shown.c_str(), why);
}

}  // namespace

void RegisterNyxResources();  // resources.cpp

// Null when there is no application object or when it is of another class, so callers that can run
// outside the viewer have to check.
CNyxApp* NyxGetApp() { return dynamic_cast<CNyxApp*>(AfxGetApp()); }

IPanApp* GetPanApp() { return NyxGetApp(); }

void CNyxApp::SetReportSink(ReportSink sink) {
  std::lock_guard<std::mutex> g(g_reportLock);
  Sink() = std::move(sink);
}

// Formats one line for the sink and the capture; the capture's first argument is false for an
// ordinary line. Text beyond 2047 characters is cut by vsnprintf. With no receiver set it returns
// before formatting, so the arguments are then not looked at.
void CNyxApp::Report(const char* format, ...) {
  std::lock_guard<std::mutex> g(g_reportLock);
  if (!Sink() && !Capture()) return;
  char line[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (Sink()) Sink()(line);
  if (Capture()) Capture()(false, line);
}

void CNyxApp::SetReportCapture(ReportCapture capture) {
  std::lock_guard<std::mutex> g(g_reportLock);
  Capture() = std::move(capture);
}

// Creates the object at first need and keeps it until the destructor. The two queries below test
// the pointer instead of calling this, so a run that never took over a command line does not
// create one: no document is then another run's, and OwnDocument does nothing.
CNyxForwards& CNyxApp::Forwards() {
  if (!m_pForwards) m_pForwards = new CNyxForwards;
  return *m_pForwards;
}

bool CNyxApp::IsOtherRunsDocument(const CDocument* doc) const {
  return m_pForwards && m_pForwards->IsOthers(doc);
}

void CNyxApp::OwnDocument(const CDocument* doc) {
  if (m_pForwards) m_pForwards->Adopt(doc);
}

void CNyxApp::SetErrorSink(ReportSink sink) {
  std::lock_guard<std::mutex> g(g_reportLock);
  ErrorSink() = std::move(sink);
}

// Unlike Report, which serves sink and capture together, this gives the line to the capture alone
// when one is set. Without a capture it goes to both the report and the error sink, so an error
// shows up in each.
void CNyxApp::ReportError(const char* format, ...) {
  std::lock_guard<std::mutex> g(g_reportLock);
  if (!Sink() && !ErrorSink() && !Capture()) return;
  char line[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // A handed-over command line's failures are its run's only (the log of
  // what the instance ran keeps its other lines).
  if (Capture()) {
    Capture()(true, line);
    return;
  }
  if (Sink()) Sink()(line);
  if (ErrorSink()) ErrorSink()(line);
}

// New file and new window share OnNewChild but have separate update rules. The recent-file range
// covers four commands, the same number InitInstance passes to LoadStdProfileSettings; the two
// have to change together.
BEGIN_MESSAGE_MAP(CNyxApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, &CNyxApp::OnNewChild)
  ON_UPDATE_COMMAND_UI(ID_FILE_NEW, &CNyxApp::OnUpdateFileNew)
  ON_COMMAND(ID_WINDOW_NEW, &CNyxApp::OnNewChild)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, &CNyxApp::OnUpdateWindowNew)
  ON_COMMAND(ID_APP_EXIT, &CNyxApp::OnAppExit)
  ON_UPDATE_COMMAND_UI(ID_APP_EXIT, &CNyxApp::OnUpdateAppExit)
  ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
  ON_COMMAND(6203, &CNyxApp::OnHelpKey)
  ON_COMMAND(ID_APP_ABOUT, &CNyxApp::OnAppAbout)
  ON_COMMAND(ID_HELP_INDEX, &CWinApp::OnHelpIndex)
  ON_COMMAND(ID_HELP_USING, &CWinApp::OnHelpUsing)
  ON_COMMAND(ID_CONTEXT_HELP, &CWinApp::OnContextHelp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
  ON_COMMAND(ID_DEFAULT_HELP, &CWinApp::OnHelpIndex)
  ON_COMMAND(32125, &CNyxApp::OnNothing)
  ON_COMMAND(ID_FILE_OPEN, &CNyxApp::OnFileOpen)
  ON_COMMAND(ID_MARKUP_ENTER, &CNyxApp::OnMarkupEnter)
  ON_COMMAND(ID_MARKUP_EXIT, &CNyxApp::OnMarkupExit)
  ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, &CNyxApp::OnUpdateFileOpen)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, &CNyxApp::OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, &CNyxApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

// ---- construction -----------------------------------------------------------------

CNyxApp::CNyxApp() : CWinApp(nullptr) {
  RegisterNyxResources();
  // Every profile call of the program goes to this INI file: no registry key
  // is set for the framework.
  free(const_cast<char*>(m_pszProfileName));
  // The name has to come from strdup: InitInstance frees it when the command line names another
  // profile. The same holds for the application name and the help file path, which are replaced in
  // the same way.
  m_pszProfileName = strdup("nyxwin.ini");
  CTranslationUtils::SetAppProfile(m_pszProfileName);
  m_strDdeService = "ZIDOZUDODORE";
  m_strDdeTopic = "System";
  m_pStreamGen = new CStreamGenLink;
  m_strUiLanguage = "en";
}

CNyxApp::~CNyxApp() {
  ClearViewHooks();
  DestroyPopupMenu();
  m_pMainWnd = nullptr;
  if (HWND plugIn = ::FindWindowA("ZEPHIACWindow", "ZEPH Plug-In IAC Window")) ::SendMessageA(plugIn, 1526, 0, 0);
  // A language change makes the toolkit rebuild its saved bars.
  if (GetProfileLanguage().CompareNoCase(m_strUiLanguage) != 0) {
    // Example: the run used "en" and the profile now names "de.tra". The languages differ, so
    // everything below the toolkit's key is removed, and the next start finds no saved bars with
    // texts in the old language.
    CPanRegistry reg;
    if (reg.OpenKey(HKEY_CURRENT_USER, "Software\\" + GetToolkitRegistryKey()))
      reg.DelNodeChildren();
  }
  // The manager is released through its factory, so this comes before the factory is deleted. Both
  // pointers are then cleared, since the manager is not usable without it.
  if (m_pGuiFactory) {
    m_pGuiFactory->ReleaseGuiManager();
    delete m_pGuiFactory;
    m_pGuiFactory = nullptr;
    m_pGuiManager = nullptr;
  }
  if (m_pStreamGen) {
    // After a normal exit this is the second Shutdown, as ExitInstance has already called it; the
    // call therefore has to stand being repeated.
    m_pStreamGen->Shutdown();
    delete m_pStreamGen;
    m_pStreamGen = nullptr;
  }
  while (!m_scriptQueue.IsEmpty()) delete static_cast<CNyxScriptCmd*>(m_scriptQueue.RemoveHead());
  // The capture goes before the forwards object, so that no line reported from here on reaches a
  // callback that belongs to a handed-over run.
  SetReportCapture(nullptr);
  delete m_pForwards;
  m_pForwards = nullptr;
}

// ---- start-up ----------------------------------------------------------------------

BOOL CNyxApp::InitInstance() {
  // Returning FALSE from this method makes MFC skip the message loop and call ExitInstance, whose
  // result becomes the process status. The early exits therefore only set m_nExitCode or
  // m_bStartFailed and leave the cleaning up to ExitInstance, which has to cope with members that
  // were never created.
  ParseCommandLine(m_cmdInfo);
  Report("start: command line \"%s\"", m_lpCmdLine ? m_lpCmdLine : "");
  CheckRuntimeFolder();

  // 1. One instance does the work; a second one hands its command line over.
  // When no instance answers, this process does the work itself; a forward
  // that the other instance did not take ends with an error.
  // Embedding and automation starts serve their own objects: the process
  // that asked for them waits for this one to register its classes, so
  // they forward nothing.
  NyxSharedSection* shared = NyxGetSharedSection();
  bool serverStart = RunEmbedded() || RunAutomated();
  // An embedding start ends with the last document its containers hold.
  AfxOleSetUserCtrl(RunEmbedded() ? FALSE : TRUE);
  if (serverStart) Report("start: started to serve %s", RunEmbedded() ? "an embedding" : "automation");
  // Result 1 means the other instance took the command line, and this process ends with its exit
  // code untouched. Result 2 means it was not taken, and ends with kExitForwardFailed. Any other
  // result means nobody answered, as when the flag was left behind by a process that is gone;
  // start-up then goes on here.
  if (shared && shared->instanceFlag && !serverStart) {
    Report("start: another instance runs; forwarding the command line to it");
    int forwarded = ForwardCommandLine();
    if (forwarded == 1) return FALSE;
    if (forwarded == 2) {
      m_nExitCode = kExitForwardFailed;
      return FALSE;
    }
    Report("start: no running instance answers; this process opens the files itself");
    shared->forwardingFlag = 0;
  }
  // The section can be null, for instance when the runtime folder cannot be used; the program then
  // runs without marking itself as the instance. Clearing the forwarding flag matters at exit,
  // where the grid control class is unregistered only while it is 0.
  if (shared) {
    shared->instanceFlag = 1;
    shared->forwardingFlag = 0;
  }

  // 2-5. Grid control class, GUI factory, toolkit language, profile, title.
  CSftTree::RegisterApp();
  GetGuiFactory();
  SelectToolkitLanguage();
  CString profile = GetProfileOption();
  // Has to come before the title, the branding, the recent files and the switches are read, since
  // those calls go to whatever profile is current at that moment.
  if (!profile.IsEmpty()) {
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = strdup(profile);
    CTranslationUtils::SetAppProfile(m_pszProfileName);
  }
  Report("start: profile %s, language %s", (LPCSTR)GetFullProfilePath(), (LPCSTR)m_strUiLanguage);
  EnsurePopupMenu();
  free(const_cast<char*>(m_pszAppName));
  m_pszAppName = strdup(CTranslationUtils::sTranslate("AFX_IDS_APP_TITLE"));

  // 6-7. OEM hook and branding.
  if (!LoadOemHook()) {
    Report("start: the OEM hook ended start-up");
    return FALSE;
  }
  ReadOemBranding();
  // The long name falls back to the translated title, so it is empty only when the profile holds
  // an empty entry; the title set above then stays.
  if (!m_strOem[2].IsEmpty()) {
    free(const_cast<char*>(m_pszAppName));
    m_pszAppName = strdup(m_strOem[2]);
  }

  // 8. The toolkit keeps its saved layouts under its own key.
  BCGPSetRegistryKey(GetToolkitRegistryKey());

  // 9-12. DDE server, OLE, recent files, feature switches.
  if (DdeServerStart(TRUE)) Report("start: DDE service %s, topic %s", (LPCSTR)m_strDdeService, (LPCSTR)m_strDdeTopic);
  if (!AfxOleInit()) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDP_OLE_INIT_FAILED", "OLE 2.0 initialization failed!"));
    m_bStartFailed = true;
    return FALSE;
  }
  // Four recent files, read from the profile chosen above, to match the four menu commands in the
  // message map.
  LoadStdProfileSettings(4);
  ReadFeatureSwitches();

  // 13. The toolbar toolkit, its pictures in their own colours.
  InitToolbarToolkit();
  CXPalette::DisableSharedPaletteUse();

  // 14-16. Splash, saved layouts, document templates.
  m_bSplash = ShowSplashDecision();
  CNyxSplashWnd::EnableSplashScreen(m_bSplash != FALSE);
  // Runs before the frame exists, so that outdated window sections are gone before any window can
  // read them.
  ResetLayoutsAfterUpdate();
  RegisterDocTemplates();

  // 17. The main frame.
  CNyxToolbars::SetHost(&g_toolbarHost);
  // Created on the heap because an MFC frame window deletes itself when its window is destroyed.
  // Ownership is thus with the window, and neither ExitInstance nor the destructor deletes it.
  CNyxMainFrame* frame = new CNyxMainFrame;
  if (!frame->LoadFrame(kMainFrameResource, 0x00CF8000)) {
    m_bStartFailed = true;
    return FALSE;
  }
  if (!m_strOem[2].IsEmpty()) frame->SetWindowText(m_strOem[2]);
  // Set only after the frame has its window. ApplyMainWindowPlacement, ShowMainWindow, the scanner
  // and the notification library all reach the frame through this member and do without it while
  // it is null.
  m_pMainWnd = frame;
  PanAddAtom(kMainFrameAtom, (LONG_PTR)frame->m_hWnd);
  // The hooks are installed once the main window is known, so a view that asks something of the
  // program finds the frame in place. ClearViewHooks takes them out again, first thing at exit.
  NyxSetViewHooks(&g_viewHooks);
  NyxSetMarkupToolbarHooks(&g_markupToolbarHooks);
  SetThumbHost(NyxAppThumbHost());
  NyxInstallViewFileHooks(TRUE);
  // The menu bar shows the frame's menu, translated; from now on the active
  // document's kind menu takes its place.
  CTranslationUtils::TranslateMenu(::GetMenu(frame->m_hWnd));
  SetMainMenuHandle(::GetMenu(frame->m_hWnd));
  m_nDocumentMenus = 1;

  // 18-20. User interface, drops, automation.
  if (INyxGuiManager* gui = GetGuiManager()) {
    // The toolkit brings saved toolbars back with plain buttons; the builder
    // makes their combo and drop-down buttons again.
    if (gui->LoadState(frame, 0)) {
      CMDIChildWnd* child = frame->MDIGetActive();
      if (CNyxToolbars* bars = GetNyxToolbars()) bars->RestoreToolbarControls(child ? child->GetActiveView() : nullptr);
    }
    gui->SetVisualLook(GetProfileString("Options", "GUILOOK", "2005"));
    // Any positive button size selects 2; a missing entry, 0 or a negative number selects 0.
    gui->SetLargeIcons(GetProfileInt("Toolbars", "Button Size", 0) > 0 ? 2 : 0);
  }
  frame->DragAcceptFiles(TRUE);
  EnableShellOpen();
  if (!m_pTemplateServer) m_pTemplateServer = new COleTemplateServer;
  // FALSE lets this one process serve several documents of the class, instead of a new process
  // being started for each. The later UpdateRegistry call depends on the template being connected
  // here.
  if (m_pTemplateServer->ConnectTemplate(CLSID_NyxDocument, m_pViewTemplate, FALSE))
    Report("start: document class %s", ole::GuidToString(CLSID_NyxDocument).c_str());
  if (NyxRegisterAutomation()) Report("start: automation object %s", NYX_AUTOMATION_PROGID);

  // 21-23. Managed memory, the engine, services.
  InitManagedMemory();
  // Only an engine exception ends start-up. Another MFC exception is deleted and start-up
  // continues, with m_bEngineLoaded still false because it is set after the load returned;
  // ExitInstance then does not try to free the engine.
  try {
    LoadDOLVControls(m_pszProfileName);
    m_bEngineLoaded = true;
    Report("start: engine loaded");
  } catch (CDOLVException* e) {
    (void)e;
    AfxMessageBox(CTranslationUtils::sTranslate("CANT_INIT_DOLV_LIB", "Cannot initialize DOLV Library"));
    m_bStartFailed = true;
    return FALSE;
  } catch (CException* e) {
    e->Delete();
  }
  m_pMailer = new CNYXMapi("MAPI32.DLL");
  m_pScanner = new CNyxScan(m_pszProfileName, m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
  m_pCrossProbe = new CCrossProbeManager;

  // 24-25. Hidden placement, registration.
  ApplyMainWindowPlacement(SW_HIDE);
  {
    // A trial key shows whether this user may write to the class registry; only then is the
    // document class registered. The disposition tells whether the key was made just now, so an
    // entry that already existed is not deleted.
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "Sorvano.Document\\DummyEntry", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) == ERROR_SUCCESS) {
      RegCloseKey(key);
      if (disposition == REG_CREATED_NEW_KEY) RegDeleteKeyA(HKEY_CLASSES_ROOT, "Sorvano.Document\\DummyEntry");
      if (m_pTemplateServer) m_pTemplateServer->UpdateRegistry(OAT_INPLACE_SERVER, nullptr, nullptr, TRUE);
    }
    NyxUpdateAutomationRegistry();
    RegisterShellFileTypes(FALSE);
    RegisterShellCommands();
  }

  // 26-29. Tool libraries, the first child, printer, the main window.
  int tools = LoadToolDLLs();
  if (tools) Report("start: %d tool libraries", tools);
  // Automation and embedding starts get no first child and no visible window: the frame keeps the
  // hidden placement applied above.
  bool shown = !RunAutomated() && !RunEmbedded();
  if (shown) {
    // The first child also builds the Tools menu, and that happens once only. The tool libraries
    // therefore have to be loaded before this, or their commands would be missing from the menu
    // for the whole run.
    OnNewChild();
    if (CMDIChildWnd* child = frame->MDIGetActive()) child->MDIMaximize();
  }
  frame->ApplyToolbarCommandTable();
  frame->ApplyModeToolbars(GetActiveDocType());
  // A null value deletes the entry, so the number of copies from an earlier run does not carry
  // over to this one. The orientation does carry over, but only as 1 or 2; a missing or other
  // value leaves the printer's own setting.
  WriteProfileString("NyxPrintOptions", "Copies", nullptr);
  int orientation = GetProfileInt("NyxPrintOptions", "Orientation", 0);
  if (orientation == 1 || orientation == 2) m_printUtils.SetPrinterOrientation(orientation);
  if (shown) ShowMainWindow();

  // 30-34. Floating-point signals, DMS notification, default DMS library,
  // command line, switches.
  std::signal(SIGFPE, IgnoreSignal);
  // Needs the main window, whose handle is passed to the library's begin procedure.
  LoadNotifyLibrary();
  CString dmsLibrary = GetProfileString("DMS", "DMSDLL", "");
  if (!dmsLibrary.IsEmpty() && CNyxDMS::InitDefaultLibrary(dmsLibrary))
    Report("start: default DMS library %s", (LPCSTR)CNyxDMS::GetDefaultLibrary());
  InstallMarkupDMS();
  InstallCrossProbeFileChooser();
  // The command line becomes script commands only here, with the frame, the engine and the default
  // DMS library already set up, since the files it names are opened with them.
  CommandLineToScript();
  ApplyDisabledCommands();

  // 35-39.
  CWinApp::InitInstance();
  free(const_cast<char*>(m_pszHelpFilePath));
  m_pszHelpFilePath = strdup(GetDocsPath("nyxwin.hlp"));
  CString full = GetFullProfilePath();
  InitMetafileSettings(full);
  // The generator gets its profile and window before it is asked whether writing is on and before
  // it is started.
  m_pStreamGen->SetIniFile(full, m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
  if (m_pStreamGen->IsWriteEnabled()) m_pStreamGen->StartGenerator();
  ListTranslationFiles();
  Report("start: ready");
  return TRUE;
}

void CNyxApp::RegisterDocTemplates() {
  // AddDocTemplate hands each template to MFC, which deletes it with the application object. The
  // members are plain pointers kept for the server menus, the automation server and ExitInstance,
  // and must not be deleted.
  m_pViewTemplate = new CNyxDocTemplate(8, RUNTIME_CLASS(CNyxDoc), RUNTIME_CLASS(CNyxMDIChildWnd),
                                        RUNTIME_CLASS(CMarkupView), 8, TRUE);
  AddDocTemplate(m_pViewTemplate);
  m_pThumbTemplate = new CNyxDocTemplate(329, RUNTIME_CLASS(CThumbDoc), RUNTIME_CLASS(CNyxMDIChildWnd),
                                         RUNTIME_CLASS(CThumbView), 5, TRUE);
  AddDocTemplate(m_pThumbTemplate);
  m_pCompareTemplate = new CNyxDocTemplate(19, RUNTIME_CLASS(CComDoc), RUNTIME_CLASS(CNyxMDIChildWnd),
                                           RUNTIME_CLASS(CComView), 19, TRUE);
  AddDocTemplate(m_pCompareTemplate);
  // In-place server menus (no such resources: MFC's defaults) and frame.
  m_pViewTemplate->SetServerInfo(9, 10, RUNTIME_CLASS(CNyxInPlaceFrame));
  m_pThumbTemplate->SetServerInfo(330, 331, RUNTIME_CLASS(CNyxInPlaceFrame));
  m_pCompareTemplate->SetServerInfo(9, 10, RUNTIME_CLASS(CNyxInPlaceFrame));
}

// Restores the saved position and size with the given show state; a negative value keeps the saved
// state. SW_HIDE is 0, which is why the test below includes zero. FALSE before the frame has a
// window.
BOOL CNyxApp::ApplyMainWindowPlacement(int showCommand) {
  auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd);
  if (!frame || !frame->GetSafeHwnd()) return FALSE;
  WINDOWPLACEMENT wp{};
  frame->LoadWindowPlacement(&wp);
  if (showCommand >= 0) wp.showCmd = (UINT)showCommand;
  return ::SetWindowPlacement(frame->m_hWnd, &wp);
}

void CNyxApp::ShowMainWindow() {
  auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd);
  if (!frame) return;
  WINDOWPLACEMENT wp{};
  frame->LoadWindowPlacement(&wp);
  // The options are looked for as text anywhere in the command line, and the first match in this
  // order wins: "-maximize -hide" gives a hidden window. Without any of them the saved state is
  // used.
  const char* line = m_lpCmdLine ? m_lpCmdLine : "";
  int cmd = (int)wp.showCmd;
  if (strstr(line, "-hide") || strstr(line, "/hide")) cmd = SW_HIDE;
  else if (strstr(line, "-minimize") || strstr(line, "/minimize")) cmd = SW_MINIMIZE;
  else if (strstr(line, "-maximize") || strstr(line, "/maximize")) cmd = SW_SHOWMAXIMIZED;
  else if (strstr(line, "-restore") || strstr(line, "/restore")) cmd = SW_RESTORE;
  wp.showCmd = (UINT)cmd;
  ::SetWindowPlacement(frame->m_hWnd, &wp);
  // The placement carries the position and the state together; the explicit ShowWindow and
  // UpdateWindow then make the state take effect and paint the frame before the remaining start-up
  // work goes on.
  frame->ShowWindow(cmd);
  frame->UpdateWindow();
  Report("start: main window %s", cmd == SW_HIDE ? "hidden" : cmd == SW_MINIMIZE ? "minimized"
                                  : cmd == SW_SHOWMAXIMIZED                     ? "maximized"
                                                                                : "shown");
}

// The hook is optional: without the library, or without its entry procedure, start-up goes on.
// Only an entry procedure that returns 0 stops it, and InitInstance then ends without marking the
// start as failed, so the exit status is not turned into kExitStartFailed.
bool CNyxApp::LoadOemHook() {
  m_hOemHook = NyxLoadProgramLibrary("oemhook.dll");
  if (!m_hOemHook) return true;
  using EnterProc = int(WINAPI*)(HINSTANCE);
  auto enter = reinterpret_cast<EnterProc>(::GetProcAddress(m_hOemHook, "Enter_OEM"));
  if (!enter) return true;
  // Kept because Exit_OEM gets the same value back at exit.
  m_nOemStart = enter(m_hInstance);
  return m_nOemStart != 0;
}

// Does nothing when the profile names no library or it does not load. The begin procedure runs
// before the notification pointer is fetched, so no notification can reach the library ahead of
// it.
void CNyxApp::LoadNotifyLibrary() {
  CString name = GetProfileString("DMS", "NOTIFYDLL", "");
  if (name.IsEmpty()) return;
  m_hNotifyLib = NyxLoadProgramLibrary(name);
  if (!m_hNotifyLib) return;
  using BeginProc = void(WINAPI*)(HWND);
  if (auto begin = reinterpret_cast<BeginProc>(::GetProcAddress(m_hNotifyLib, "NyxNotifyProcBegin")))
    begin(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
  m_pfnNotifyProc = reinterpret_cast<NotifyProc>(::GetProcAddress(m_hNotifyLib, "NyxNotifyProc"));
}

void CNyxApp::FreeNotifyLibrary() {
  if (!m_hNotifyLib) return;
  using EndProc = void(WINAPI*)(HWND);
  if (auto end = reinterpret_cast<EndProc>(::GetProcAddress(m_hNotifyLib, "NyxNotifyProcEnd")))
    end(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
  // Cleared before the library is freed, so that no later notification jumps into unloaded code.
  m_pfnNotifyProc = nullptr;
  ::FreeLibrary(m_hNotifyLib);
  m_hNotifyLib = nullptr;
}

// ---- exit ------------------------------------------------------------------------------

int CNyxApp::ExitInstance() {
  // Views must stop asking the program questions before the objects that would answer are taken
  // apart below. The rest of the method frees what InitInstance made and tests for null, as
  // start-up may have ended at any step.
  ClearViewHooks();
  if (m_pTemplateServer) {
    m_pTemplateServer->Revoke();
    delete m_pTemplateServer;
    m_pTemplateServer = nullptr;
  }
  // The templates outlive the menu table (they go with the application
  // object): their server menus go now.
  for (CNyxDocTemplate* t : {m_pViewTemplate, m_pThumbTemplate, m_pCompareTemplate}) {
    if (!t) continue;
    // The handles are set to null as they are destroyed; the templates live on for a while, and
    // their own destruction then finds no menu to destroy a second time.
    for (HMENU* menu : {&t->m_hMenuEmbedding, &t->m_hMenuInPlaceServer})
      if (*menu) ::DestroyMenu(std::exchange(*menu, nullptr));
  }
  if (m_pStreamGen) m_pStreamGen->Shutdown();
  NyxSharedSection* shared = NyxGetSharedSection();
  // A forward in progress keeps the grid control class registered. The flag is read here before
  // the next line clears it.
  if (!shared || shared->forwardingFlag == 0) CSftTree::UnregisterApp();
  if (shared) shared->forwardingFlag = 0;
  FreeToolDLLs();
  FreeMarkupLibrary();
  CNyxDMS::FreeLibraries();
  // The engine is freed only by the process that loaded it: a second
  // instance that forwarded its command line, or a start-up that ended
  // early, has nothing to free and no error to report.
  if (m_bEngineLoaded) {
    try {
      FreeDOLVControls();
      m_bEngineLoaded = false;
    } catch (CDOLVException* e) {
      (void)e;
      AfxMessageBox(CTranslationUtils::sTranslate("CANT_FREE_DOLV_LIB", "Cannot free DOLV Library"));
      // A nonzero code set here is kept by ExitCode, which replaces only 0. The engine stays
      // marked as loaded because freeing it did not succeed.
      m_nExitCode = -1;
      return ExitCode();
    }
  }
  CleanupManagedMemory();
  delete m_pMailer;
  m_pMailer = nullptr;
  // The scanner is unloaded while its object still exists; deleting a null pointer on the next
  // line is harmless when start-up never got this far.
  if (m_pScanner) m_pScanner->Unload();
  delete m_pScanner;
  m_pScanner = nullptr;
  delete m_pCrossProbe;
  m_pCrossProbe = nullptr;
  NyxRevokeAutomation();
  DdeShutdown(TRUE);
  if (m_hOemHook) {
    using ExitProc = void(WINAPI*)(HINSTANCE, int);
    if (auto exitProc = reinterpret_cast<ExitProc>(::GetProcAddress(m_hOemHook, "Exit_OEM")))
      exitProc(m_hInstance, m_nOemStart);
  }
  FreeNotifyLibrary();
  if (m_hToolkitRes) {
    // The toolkit has to let go of the library's texts before the library is freed. If it uses
    // another resource handle by now, that one is left alone.
    if (BCGCBProGetResourceHandle() == (HINSTANCE)m_hToolkitRes) BCGCBProSetResourceHandle(nullptr);
    ::FreeLibrary(m_hToolkitRes);
    m_hToolkitRes = nullptr;
  }
  // Switched off before the kind menus are freed, so that they no longer stand in for the frame's
  // menu.
  m_nDocumentMenus = 0;
  CNyxBaseDoc::FreeKindMenus();
  CWinApp::ExitInstance();
  return ExitCode();
}

// A failed start turns a code of 0 into kExitStartFailed, but does not hide a more specific code
// that was set earlier. Two of the codes are reported as errors and so also reach the error sink;
// the others are ordinary report lines.
int CNyxApp::ExitCode() {
  if (m_bStartFailed && m_nExitCode == 0) m_nExitCode = kExitStartFailed;
  if (m_nExitCode == kExitBadArgument) ReportError("exit: code %d: a file could not be opened", m_nExitCode);
  else if (m_nExitCode == kExitCommandFailed) ReportError("exit: code %d: a command failed", m_nExitCode);
  else Report("exit: code %d", m_nExitCode);
  return m_nExitCode;
}

// ---- small services of start-up ------------------------------------------------------

BOOL CNyxApp::PreTranslateMessage(MSG* pMsg) {
  // While the program is busy, messages get no special treatment here: FALSE lets them go on to
  // normal dispatch, but accelerators and the splash and scanner filters are skipped. Otherwise
  // the splash comes first, then the scanner, then the framework, and the first to take a message
  // ends the search.
  if (m_nBusyCount > 0) return FALSE;
  if (CNyxSplashWnd::PreTranslateAppMessage(pMsg)) return TRUE;
  if (m_pScanner && m_pScanner->PreTranslateMessage(pMsg)) return TRUE;
  return CWinApp::PreTranslateMessage(pMsg);
}

int CNyxApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  if (nIDPrompt == 61829) return IDOK;  // a container that could not be told of a change
  // Written before the box opens, so the text is in the report even while the box still waits for
  // an answer.
  Report("message: %s", lpszPrompt ? lpszPrompt : "");
  return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
}

// For "nyxwin.hlp" and "de" the relative path is "../docs/de/nyxwin.hlp", which is then joined to
// the program's folder. A null or empty language means the current one. If the path cannot be
// normalized, the joined form is returned with its ".." still inside.
CString CNyxApp::GetDocsPath(LPCSTR file, LPCSTR language) {
  CString lang = language && *language ? CString(language) : CTranslationUtils::sGetCurLangAbbr();
  CString rel;
  rel.Format("../docs/%s/%s", (LPCSTR)lang, file ? file : "");
  char out[MAX_PATH] = {};
  PAN_GetModuleDirFile(out, rel);
  char norm[MAX_PATH] = {};
  return PAN_GetNormalizedFName(out, norm, sizeof norm) ? CString(norm) : CString(out);
}

// Backslashes become slashes first, so one test covers both spellings: "C:\a\x.ini" becomes
// "C:/a/x.ini" and is returned at once, as is "//server/x.ini". A bare "nyxwin.ini" gets the
// configuration folder in front, and "sub/x.ini" is normalized, or returned as it is when that
// fails.
CString CNyxApp::GetFullProfilePath() {
  CString name(m_pszProfileName ? m_pszProfileName : "");
  name.Replace('\\', '/');
  // Absolute names stay; a drive letter or a network name counts as absolute.
  if (name.Left(1) == "/" || (name.GetLength() > 1 && name[1] == ':')) return name;
  if (name.Find('/') < 0) {  // a bare name lives where the INI functions look
    char dir[MAX_PATH] = {};
    NyxGetConfigDirectory(dir, sizeof dir);
    CString folder(dir);
    if (folder.Right(1) != "/") folder += "/";
    return folder + name;
  }
  char full[MAX_PATH] = {};
  return PAN_GetNormalizedFName(name, full, sizeof full) ? CString(full) : name;
}

// Remembers the language this run uses, which the destructor later compares with the profile's. A
// language not in the table, such as "en", or a library that does not load leaves the toolkit with
// its built-in texts.
void CNyxApp::SelectToolkitLanguage() {
  m_strUiLanguage = CTranslationUtils::sGetCurLangAbbr();
  static const struct {
    const char* lang;
    const char* library;
  } libraries[] = {{"fr", "BCGCBProResFR.dll"}, {"de", "BCGCBProResDE.dll"}, {"ko", "BCGCBProResKO.dll"},
                   {"ja", "BCGCBProResJA.dll"}, {"zh", "BCGCBProResZH.dll"}, {"tw", "BCGCBProResTW.dll"}};
  for (const auto& l : libraries)
    if (m_strUiLanguage.CompareNoCase(l.lang) == 0) {
      // The library holds the toolkit's texts only: the toolkit gets it, the
      // application keeps its own resources.
      m_hToolkitRes = NyxLoadProgramLibrary(l.library);
      if (m_hToolkitRes) BCGCBProSetResourceHandle((HINSTANCE)m_hToolkitRes);
      return;
    }
}

void CNyxApp::ReadOemBranding() {
  CString title = CTranslationUtils::sTranslate("AFX_IDS_APP_TITLE");
  CString year = PanGetBuildYear();
  m_strOem[0] = GetProfileString("OEM", "PRODUCT", title);
  m_strOem[2] = GetProfileString("OEM", "LONGNAME", title);
  m_strOem[1] = GetProfileString("OEM", "NICKNAME", CTranslationUtils::sTranslate("IDS_OEM_NICKNAME"));
  m_strOem[3] = GetProfileString("OEM", "VERSION", PanGetNyxVersion());
  m_strOem[4] = GetProfileString("OEM", "COPYRIGHT", CTranslationUtils::sTranslate("IDS_OEM_COPYRIGHT") + year);
}

CString CNyxApp::GetToolkitRegistryKey() { return CString(kToolkitCompany) + "\\NYXWin" + kProductVersion; }

// Drops the saved window sections when the program file is newer than the last use. Without a
// "LastUse" entry the text reads as 0, so the sections are dropped then too. If the program file
// cannot be examined, nothing is changed.
void CNyxApp::ResetLayoutsAfterUpdate() {
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, program, sizeof program);
  struct stat st;
  if (PanStat(program, &st) != 0) return;
  unsigned long lastUse = strtoul(GetProfileString("Options", "LastUse", ""), nullptr, 10);
  unsigned long built = (unsigned long)(st.st_mtime & 0xFFFFFFFF);
  if (lastUse < built) {
    for (const char* section : {"CViewModeMainWnd", "CViewModeAuxWnd", "CViewEcadModeMainWnd", "CViewEcadModeAuxWnd",
                                "CThumbModeWnd", "CMarkModeMainWnd", "CMarkModeAccessWnd", "CMarkModeEntitiesWnd",
                                "CMarkModeColorWnd"})
      WriteProfileString(section, nullptr, nullptr);
  }
  unsigned long now = (unsigned long)(time(nullptr) & 0xFFFFFFFF);
  CString value;
  // The later of the two times is stored because the clock may be behind the file's time. With
  // built 1000 and now 900, storing 900 would drop the layouts at every start; storing 1000 makes
  // the next test 1000 < 1000, which is false.
  value.Format("%lu", std::max(now, built));
  WriteProfileString("Options", "LastUse", value);
}

void CNyxApp::DeleteManagedTempFile() {
  // Only a file of our own temporary names in the temporary folder is
  // deleted: the setting is text anybody can edit.
  CString old = CProfileUtils::GetProfileStringA("Options", "MngTempFname", "");
  if (!old.IsEmpty()) {
    char temp[MAX_PATH] = {}, dir[MAX_PATH] = {}, name[256] = {}, ext[256] = {}, norm[MAX_PATH] = {},
         tempNorm[MAX_PATH] = {};
    PanGetTempPath(sizeof temp, temp);
    PAN_GetNormalizedFName(old, norm, sizeof norm);
    PAN_GetNormalizedFName(temp, tempNorm, sizeof tempNorm);
    PANsplitpath(norm, nullptr, dir, name, ext);
    CString folder(dir);
    // The folders are compared as plain text, so the slash that the split leaves at the end is cut
    // off first.
    if (folder.Right(1) == "/") folder = folder.Left(folder.GetLength() - 1);
    CString base = CString(name) + ext;
    struct stat st;
    // All conditions must hold: the file lies directly in the temporary folder, its name fits the
    // pattern, and it is a regular file. lstat does not follow links, so a symbolic link with a
    // fitting name is refused.
    if (folder == tempNorm && PanStrwildcmp("pan*.tmp", base) && lstat(norm, &st) == 0 && S_ISREG(st.st_mode))
      PanUnlink(norm);
    // The entry goes even when the file was refused or already missing, so the same name is not
    // tried again at the next start.
    CProfileUtils::DeleteProfileEntry("Options", "MngTempFname");
  }
}

void CNyxApp::InitManagedMemory() {
  // First the file left by an earlier run, whatever the current mode: the entry holds one name
  // only, and a new name written below would make the old file unknown.
  DeleteManagedTempFile();
  int manage = CProfileUtils::GetProfileIntA("Options", "ManageMemoryUsage", 2);
  if (manage != 1 && manage != 3) return;
  char tmp[MAX_PATH] = {};
  if (PanMakeTmpName(tmp)) CProfileUtils::WriteProfileStringA("Options", "MngTempFname", tmp);
  // A limit of 1 or more is the user's and stays. Otherwise half of the free memory is stored as a
  // negative number: 8000000000 free bytes give -4000000000. Being below 1, that value is worked
  // out anew at each start. The cast to a signed type comes before the minus, which on an unsigned
  // number would wrap around.
  if (CProfileUtils::GetProfileIntA("Options", "MaxManagedMemUsage", 0) < 1) {
    MEMORYSTATUS ms{};
    ms.dwLength = sizeof ms;
    GlobalMemoryStatus(&ms);
    CString v;
    v.Format("%lld", -(long long)(ms.dwAvailPhys / 2));
    CProfileUtils::WriteProfileStringA("Options", "MaxManagedMemUsage", v);
  }
}

void CNyxApp::CleanupManagedMemory() {
  int manage = CProfileUtils::GetProfileIntA("Options", "ManageMemoryUsage", 2);
  if (manage == 1 || manage == 3) DeleteManagedTempFile();
}

namespace {

// Writes a text value only when it differs; failures are ignored.
void SetRegistryString(HKEY root, LPCSTR key, LPCSTR valueName, LPCSTR text) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &h) == ERROR_SUCCESS) {
    char current[1024] = {};
    DWORD size = sizeof current, type = 0;
    bool same = RegQueryValueExA(h, valueName, nullptr, &type, (LPBYTE)current, &size) == ERROR_SUCCESS &&
                type == REG_SZ && strcmp(current, text) == 0;
    RegCloseKey(h);
    if (same) return;
  }
  if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS) return;
  RegSetValueExA(h, valueName, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
  RegCloseKey(h);
}

}  // namespace

void CNyxApp::RegisterShellCommands() {
  char program[MAX_PATH] = {}, shortPath[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, program, sizeof program);
  // The command below has no quotes around the program, so the short form, which has no blanks, is
  // preferred. When there is none, the full path is used.
  if (!::GetShortPathNameA(program, shortPath, sizeof shortPath)) strcpy(shortPath, program);
  for (POSITION p = GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* t = GetNextDocTemplate(p);
    CString typeId;
    if (!t->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty()) continue;
    CString command;
    // The doubled percent sign comes out of Format as one, leaving "%1" in quotes for the shell to
    // replace with the document, so that a path with blanks stays one argument.
    command.Format("%s \"%%1\"", shortPath);
    SetRegistryString(HKEY_CLASSES_ROOT, typeId + "\\shell\\open\\command", nullptr, command);
  }
  char folder[MAX_PATH] = {};
  PANGetBinDir(folder);
  const char* appPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nyxwin.exe";
  SetRegistryString(HKEY_LOCAL_MACHINE, appPaths, nullptr, program);
  SetRegistryString(HKEY_LOCAL_MACHINE, appPaths, "Path", folder);
}

// Accepts only a first line of exactly three parts: "Deutsch,German,3" gives the two texts and the
// number 3. The fields are filled after all checks, so a refused file leaves them as they were;
// the file name is the caller's to set.
BOOL TranslationFileInfo::ReadHeader(LPCSTR path) {
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead)) return FALSE;
  CString line;
  BOOL ok = file.ReadString(line);
  file.Close();
  if (!ok) return FALSE;
  CStringArray parts;
  if (CStringUtils::SplitString(line, ",", parts) != 3) return FALSE;
  text1 = parts[0];
  text2 = parts[1];
  number = PAN_atoi(parts[2]);
  return TRUE;
}

int CNyxApp::ListTranslationFiles() {
  // Emptied first, so a repeated call does not list a file twice and a failure leaves an empty
  // list.
  m_translationFiles.clear();
  char folder[MAX_PATH] = {};
  if (!PANGetBinDir(folder)) return 0;
  WIN32_FIND_DATAA fd;
  // The pattern takes names of two characters before the extension, such as "de.tra". Folder and
  // name are joined directly, so the folder has to end with a separator.
  HANDLE h = ::FindFirstFileA(CString(folder) + "??.tra", &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    TranslationFileInfo info;
    info.fileName = fd.cFileName;
    if (info.ReadHeader(CString(folder) + fd.cFileName)) m_translationFiles.push_back(info);
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
  return (int)m_translationFiles.size();
}

// The profile switch is tested first, then the command line, as text found anywhere in it. A
// process started for an embedding shows no splash, since its window stays hidden.
BOOL CNyxApp::ShowSplashDecision() {
  if (GetProfileInt("Options", "NOLOGO", 0)) return FALSE;
  const char* line = m_lpCmdLine ? m_lpCmdLine : "";
  for (const char* text : {"-nologo", "/nologo", "-Embedding", "/Embedding"})
    if (strstr(line, text)) return FALSE;
  return TRUE;
}

CString CNyxApp::GetProfileLanguage() {
  CString name = GetProfileString("Options", "TRA_NAME", "");
  // "DE.tra" gives "de". A name without a dot, or with nothing before it, gives no language and so
  // ends up as "en".
  int dot = name.Find('.');
  CString lang = dot > 0 ? name.Left(dot) : CString();
  lang.MakeLower();
  // No translation file is the default language, not a language of its own.
  return lang.IsEmpty() ? CString("en") : lang;
}

// ---- commands and small shared services ------------------------------------------------

void CNyxApp::OnNewChild() {
  // The framework makes the new child first; the Tools menu is built afterwards, when there is a
  // menu to add to.
  CWinApp::OnFileNew();
  BuildToolsMenuOnce(TRUE);
}

void CNyxApp::BuildToolsMenuOnce(BOOL refresh) {
  // The flag keeps later children from adding the same tools again. With refresh, the main menu is
  // set to itself once more so that the menu bar takes up the new items.
  if (m_nToolsMenuBuilt) return;
  BuildToolsMenu(FALSE);
  BuildToolDLLMenu(FALSE);
  m_nToolsMenuBuilt = 1;
  if (refresh) SetMainMenuHandle(GetMainMenuHandle());
}

void CNyxApp::OnUpdateFileNew(CCmdUI* pCmdUI) { pCmdUI->Enable(IsCommandEnabled(ID_FILE_NEW)); }

void CNyxApp::OnAppExit() { CWinApp::OnAppExit(); }

// Exit is off while any busy section is open, so the program cannot be closed in the middle of
// such work.
void CNyxApp::OnUpdateAppExit(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nBusyCount == 0); }

void CNyxApp::OnHelpKey() { WinHelpInternal((DWORD_PTR) "", 0x105); }

void CNyxApp::OnAppAbout() {
  CNyxAboutDlg dlg(m_strOem[2], m_strOem[3], m_strOem[4], m_pMainWnd);
  dlg.DoModal();
}

int CNyxApp::GetActiveDocType() {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
  // 0 also stands for a frame that has no window yet and for a frame without children, so start-up
  // code can call this at any time.
  if (!frame || !frame->GetSafeHwnd()) return 0;
  CMDIChildWnd* child = frame->MDIGetActive();
  return child ? NyxDocKindOf(child->GetActiveDocument()) : 0;
}

HMENU CNyxApp::EnsurePopupMenu() {
  // Made at first request and shared from then on. DestroyPopupMenu clears the handle, so a later
  // request makes a new menu instead of returning a destroyed one.
  if (!m_hPopupMenu) m_hPopupMenu = ::CreatePopupMenu();
  return m_hPopupMenu;
}

void CNyxApp::DestroyPopupMenu() {
  if (m_hPopupMenu) ::DestroyMenu(m_hPopupMenu);
  m_hPopupMenu = nullptr;
}

// Returns the mode it replaces, so a caller can put it back when done.
int CNyxApp::SetScriptMode(int mode) {
  int old = m_nScriptMode;
  m_nScriptMode = mode;
  return old;
}
