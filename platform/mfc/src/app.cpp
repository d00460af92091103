// The application object: message loop with idle passes, profile, recent
// files, document templates and the global helpers.
#include "pch.h"

#include <ole/com.h>

#include "afximpl.h"

#include <afxdlgs.h>
#include <cstdlib>
#include <unistd.h>

// Starts and runs an application and gives the rest of the program its global helpers. AfxWinMain
// fills the application object, initialises it and enters Run, which alternates idle passes with
// PumpMessage until WM_QUIT arrives. The application object keeps the document templates, through
// which files are opened, closed and matched, and the recent-file list. Settings go to the
// registry once SetRegistryKey has set a name, otherwise to an INI file, and the recent-file list
// is stored through the same profile calls. The application object has to be constructed before
// AfxWinMain, because its constructor enters it in the module state that AfxGetApp reads.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

class CDocManager {
 public:
  // Holds CDocTemplate pointers untyped, in the order AddDocTemplate received them; readers cast
  // them back. That order decides which template serves OnFileNew and which one wins a tie in
  // OpenDocumentFile.
  CPtrList m_templateList;
};

namespace {
// The program's application object: the one the user-interface thread runs.
CWinApp*& ProgramApp() { return AfxGetAppModuleState()->m_pCurrentWinApp; }
}  // namespace

// A library without an application object of its own runs with the program's.
CWinApp* AfxGetApp() {
  CWinApp* app = AfxGetModuleState()->m_pCurrentWinApp;
  return app ? app : ProgramApp();
}
// Installs app in the current module state and returns the previous entry so that the caller can
// put it back. It reads the raw field without AfxGetApp's fallback, so inside a library the result
// may be null although the program has an application.
CWinApp* AfxSwapApp(CWinApp* app) {
  CWinApp* old = AfxGetModuleState()->m_pCurrentWinApp;
  AfxGetModuleState()->m_pCurrentWinApp = app;
  return old;
}
// Yields the program's object even when called from a library with its own application, because
// that is the one whose loop runs. AfxGetMainWnd, by contrast, goes through AfxGetApp and so
// prefers the library's.
CWinThread* AfxGetThread() { return ProgramApp(); }
CWnd* AfxGetMainWnd() { return AfxGetApp() ? AfxGetApp()->GetMainWnd() : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  // Until a separate resource module is set, or after it is reset to null, resources come from the
  // module's own instance.
  return state->m_hCurrentResourceHandle ? state->m_hCurrentResourceHandle : state->m_hCurrentInstanceHandle;
}
void AfxSetResourceHandle(HINSTANCE h) { AfxGetModuleState()->m_hCurrentResourceHandle = h; }
LPCSTR AfxGetAppName() { return AfxGetApp() && AfxGetApp()->m_pszAppName ? AfxGetApp()->m_pszAppName : ""; }

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
  // Going through the application lets it supply the owner window and the title; before one exists
  // the box appears without either.
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return ::MessageBox(nullptr, lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString s;
  // A missing string still gives a readable prompt: id 1234 shows as "Message 1234".
  if (!s.LoadString(nIDPrompt)) s.Format("Message %u", nIDPrompt);
  // A help id of -1 stands for "none given" and is replaced by the prompt's own id.
  return AfxMessageBox(s, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1) {
  rString.LoadString(nIDS);
  // A null argument removes the placeholder instead of leaving "%1" in the text.
  rString.Replace("%1", lpsz1 ? lpsz1 : "");
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2) {
  rString.LoadString(nIDS);
  rString.Replace("%1", lpsz1 ? lpsz1 : "");
  rString.Replace("%2", lpsz2 ? lpsz2 : "");
}

namespace {
// Objects of this program that containers hold; while the user has no
// control of the program (it was started to serve them), the last one going
// ends it.
long g_oleLocks = 0;
// Starts as TRUE, so a program the user launched stays open when its last lock goes.
BOOL g_oleUserCtrl = TRUE;
}  // namespace

BOOL AfxOleInit() { return SUCCEEDED(OleInitialize(nullptr)); }
void AfxOleLockApp() { ++g_oleLocks; }
void AfxOleUnlockApp() {
  // The test for a positive count keeps an unmatched unlock from going below zero. The close is
  // posted, not sent, so the window handles it from the message loop after the releasing call has
  // returned.
  if (g_oleLocks > 0 && --g_oleLocks == 0 && !g_oleUserCtrl)
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) main->PostMessage(WM_CLOSE);
}
// Just stores the flag. Giving up user control while the lock count is already zero closes
// nothing; that check runs in AfxOleUnlockApp.
void AfxOleSetUserCtrl(BOOL bUserCtrl) { g_oleUserCtrl = bUserCtrl; }
BOOL AfxOleGetUserCtrl() { return g_oleUserCtrl; }
void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }
BOOL AfxPumpMessage() { return ProgramApp() ? ProgramApp()->PumpMessage() : FALSE; }

// Makes a path absolute by putting the current directory before it; with /home/u current, "a.txt"
// becomes "/home/u/a.txt". The output buffer must hold MAX_PATH characters. A longer path is cut
// to fit and reported by FALSE. An empty path stays empty.
BOOL AfxFullPath(LPSTR lpszPathOut, LPCSTR lpszFileIn) {
  std::string p = NyxLocalPath(lpszFileIn);
  if (!p.empty() && p[0] != '/') {
    char cwd[MAX_PATH];
    if (getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
  }
  snprintf(lpszPathOut, MAX_PATH, "%s", p.c_str());
  return p.size() < MAX_PATH;
}

// Compares the absolute forms character by character, so case matters and "a.txt" equals its full
// path in the current directory. Neither "..", nor links are resolved here.
BOOL AfxComparePath(LPCSTR a, LPCSTR b) {
  char pa[MAX_PATH], pb[MAX_PATH];
  AfxFullPath(pa, a);
  AfxFullPath(pb, b);
  return strcmp(pa, pb) == 0;
}

// Copies the start parameters into the application object, so it has to run before InitInstance,
// where they are normally read. The command line is kept as a pointer, and its buffer must live as
// long as ParseCommandLine may be called.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  AfxGetAppModuleState()->m_hCurrentInstanceHandle = hInstance;
  if (CWinApp* app = ProgramApp()) {
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
  }
  AfxRegisterControlClasses();
  return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;
  // InitInstance runs only if InitApplication succeeded. When either fails, a main window that was
  // already created is destroyed and the loop is skipped, but ExitInstance still runs and supplies
  // the exit code.
  if (!pApp->InitApplication() || !pApp->InitInstance()) {
    if (pApp->m_pMainWnd) pApp->m_pMainWnd->DestroyWindow();
    return pApp->ExitInstance();
  }
  return pApp->Run();
}

// CWinThread ------------------------------------------------------------------------

CWinThread::CWinThread() { memset(&m_msgCur, 0, sizeof m_msgCur); }
CWinThread::~CWinThread() = default;

// After the loop m_msgCur holds WM_QUIT, whose wParam is the code given to PostQuitMessage. If no
// message was ever fetched, the zeroed structure from the constructor gives 0.
int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }

// Tells whether a message justifies a new round of idle work. Timers and paints arrive without
// user action, and counting them would repeat the interface update after each one.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT && pMsg->message != 0x0118 /*WM_SYSTIMER*/;
}

// TRUE means a window on the path up to the main window has consumed the message, and PumpMessage
// then neither translates nor dispatches it.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, pMsg)) return TRUE;
  return FALSE;
}

BOOL CWinThread::PumpMessage() {
  // GetMessage waits while the queue is empty and returns zero for WM_QUIT, which makes this FALSE
  // the signal to leave the loop.
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

// lCount 0: update the user interface of every frame (toolbars, status bars,
// dialog bars) through WM_IDLEUPDATECMDUI; lCount 1: drop temporary objects.
BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // A hidden or missing main window skips the update, since there is nothing on screen to
    // refresh.
    if (CWnd* pMain = m_pMainWnd; pMain && pMain->GetSafeHwnd() && pMain->IsWindowVisible()) {
      ::SendMessage(pMain->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      pMain->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else if (lCount == 1) {
    // Wrapper objects handed out by FromHandle are released here, so such a pointer must not be
    // kept across a return to the message loop.
    CWnd::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
  }
  // Asks for another pass only after pass 0, so a normal idle round is passes 0 and 1.
  return lCount < 1;
}

int CWinThread::Run() {
  LONG lIdleCount = 0;
  for (;;) {
    // With an empty queue, OnIdle(0) returns TRUE and OnIdle(1) FALSE, which leaves the count at 2
    // and goes on to wait in PumpMessage. A key press resets the count to 0 and both passes run
    // again; after a timer it stays at 2, and OnIdle(2) does no work here.
    while (!::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) break;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) lIdleCount = 0;
    } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// A CUserException is dropped silently, as its cause is taken to be known to the user. The
// exception is deleted here, so the caller must not touch it afterwards.
void CWinThread::ProcessWndProcException(CException* e, const MSG*) {
  if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) e->ReportError();
  e->Delete();
}

// CWinApp ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) {
  // The strings are strdup copies because the destructor releases them with free; a subclass that
  // replaces one must use malloc-compatible memory too.
  m_pszAppName = lpszAppName ? strdup(lpszAppName) : nullptr;
  // An object defined in a library is that library's application; any
  // other is the program's.
  if (AFX_MODULE_STATE* library = AfxLibraryStateOf(this)) library->m_pCurrentWinApp = this;
  else ProgramApp() = this;
  m_pDocManager = new CDocManager;
}

CWinApp::~CWinApp() {
  if (m_pDocManager) {
    for (POSITION p = m_pDocManager->m_templateList.GetHeadPosition(); p;) {
      // GetNext moves the position on before the template is deleted, so the walk does not depend
      // on the deleted object. Templates without m_bAutoDelete belong to someone else and are left
      // alone.
      CDocTemplate* t = static_cast<CDocTemplate*>(m_pDocManager->m_templateList.GetNext(p));
      if (t->m_bAutoDelete) delete t;
    }
    delete m_pDocManager;
  }
  delete m_pRecentFileList;
  // m_pszExeName is not freed here because InitApplication may have made it the same pointer as
  // m_pszAppName.
  free(const_cast<char*>(m_pszAppName));
  free(const_cast<char*>(m_pszProfileName));
  free(const_cast<char*>(m_pszRegistryKey));
  free(const_cast<char*>(m_pszHelpFilePath));
  AfxForgetApp(this);
}

// Fills in names that are still unset, each from the one before: application name from the title
// string or "app", executable name from that, profile name by adding ".ini". With the name "demo"
// the profile becomes "demo.ini". Names set earlier are kept.
BOOL CWinApp::InitApplication() {
  if (!m_pszAppName) {
    CString title;
    m_pszAppName = strdup(title.LoadString(AFX_IDS_APP_TITLE) ? (LPCSTR)title : "app");
  }
  if (!m_pszExeName) m_pszExeName = m_pszAppName;
  if (!m_pszProfileName) {
    CString ini = CString(m_pszExeName) + ".ini";
    m_pszProfileName = strdup(ini);
  }
  return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  // Saves the recent files at shutdown, while the application and its profile names still exist.
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  return CWinThread::ExitInstance();
}

int CWinApp::Run() {
  // Without a main window nothing would later end the loop, so the quit message is posted in
  // advance and Run returns by itself.
  if (!m_pMainWnd) AfxPostQuitMessage(0);
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  BOOL more = CWinThread::OnIdle(lCount);
  if (lCount == 0) {
    // Documents get their idle time too.
    for (POSITION pt = GetFirstDocTemplatePosition(); pt;) {
      CDocTemplate* t = GetNextDocTemplate(pt);
      for (POSITION pd = t->GetFirstDocPosition(); pd;) t->GetNextDoc(pd)->OnIdle();
    }
  }
  return more;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

// Works off queued messages and idle passes from inside a long operation, without waiting for new
// input. Returns TRUE once the queue is empty after an idle round, and FALSE when PumpMessage met
// WM_QUIT, in which case the caller should unwind.
BOOL CWinApp::DoPendingWork() {
  MSG msg;
  for (;;) {
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!PumpMessage()) return FALSE;
    }
    LONG n = 0;
    while (OnIdle(n++)) {
      // A message that arrives between passes interrupts the idle work; the outer loop then pumps
      // it and starts again at pass 0.
      if (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
    }
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  }
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
  CWnd* pMain = AfxGetMainWnd();
  return ::MessageBox(pMain ? pMain->GetSafeHwnd() : nullptr, lpszPrompt, AfxGetAppName(), nType);
}

BOOL CWinApp::SaveAllModified() {
  // Stops at the first template that refuses, so later templates are not asked.
  for (POSITION p = GetFirstDocTemplatePosition(); p;)
    if (!GetNextDocTemplate(p)->SaveAllModified()) return FALSE;
  return TRUE;
}

// Understands the shell's "[open("path")]" and "[print("path")]".
BOOL CWinApp::OnDDECommand(LPSTR lpszCommand) {
  CString cmd(lpszCommand);
  for (LPCSTR verb : {"[open(\"", "[print(\""}) {
    // The verb is compared without regard to case, and the path runs to the first closing quote,
    // parenthesis and bracket. "[Open("/d/a.txt")]" yields /d/a.txt; a command without that ending
    // is refused.
    if (cmd.Left((int)strlen(verb)).CompareNoCase(verb) != 0) continue;
    CString rest = cmd.Mid((int)strlen(verb));
    int end = rest.Find("\")]");
    if (end < 0) return FALSE;
    CString path = rest.Left(end);
    CDocument* pDoc = OpenDocumentFile(path);
    if (!pDoc) return FALSE;
    if (verb[1] == 'p') {
      POSITION pos = pDoc->GetFirstViewPosition();
      // SendMessage returns after the print command has been handled, so the document is closed
      // only afterwards.
      if (CView* pView = pDoc->GetNextView(pos)) pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
      pDoc->OnCloseDocument();
    }
    return TRUE;
  }
  return FALSE;
}

void CWinApp::WinHelpInternal(DWORD_PTR, UINT) {}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  pTemplate->LoadTemplate();
  m_pDocManager->m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->m_templateList.GetHeadPosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return static_cast<CDocTemplate*>(m_pDocManager->m_templateList.GetNext(pos));
}

int CWinApp::GetOpenDocumentCount() {
  int n = 0;
  for (POSITION pt = GetFirstDocTemplatePosition(); pt;) {
    CDocTemplate* t = GetNextDocTemplate(pt);
    for (POSITION pd = t->GetFirstDocPosition(); pd; t->GetNextDoc(pd)) ++n;
  }
  return n;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION p = GetFirstDocTemplatePosition(); p;) GetNextDocTemplate(p)->CloseAllDocuments(bEndSession);
}

// Asks every template how well it fits the file and lets the best one open it. Null means no
// template made an attempt or the opening failed.
CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
  CDocTemplate* pBest = nullptr;
  CDocument* pOpen = nullptr;
  CDocTemplate::Confidence best = CDocTemplate::noAttempt;
  for (POSITION p = GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* t = GetNextDocTemplate(p);
    CDocument* pMatch = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, pMatch);
    // Strictly greater, so of two equally confident templates the one added first wins, and one
    // that answers noAttempt is not chosen.
    if (c > best) {
      best = c;
      pBest = t;
      pOpen = pMatch;
    }
  }
  // The file is not loaded a second time: the frame of the document's first view is brought
  // forward and the existing document returned.
  if (best == CDocTemplate::yesAlreadyOpen && pOpen) {
    POSITION pos = pOpen->GetFirstViewPosition();
    if (CView* pView = pOpen->GetNextView(pos))
      if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->ActivateFrame();
    return pOpen;
  }
  return pBest ? pBest->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

// fileName is both the suggestion shown and the result; cancelling leaves it unchanged.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate*) {
  CFileDialog dlg(bOpenFileDialog, nullptr, fileName, lFlags | OFN_HIDEREADONLY);
  if (dlg.DoModal() != IDOK) return FALSE;
  fileName = dlg.GetPathName();
  return TRUE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU) {
    // Sixteen is the limit because the menu commands run from ID_FILE_MRU_FILE1 to
    // ID_FILE_MRU_FILE16. Asking for 20 gives a list of 16, and 0 leaves the application without a
    // list.
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", (int)std::min(nMaxMRU, 16u));
    m_pRecentFileList->ReadList();
  }
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

// Splits the command line at blanks and tabs outside quotes, then passes each argument to
// ParseParam. For example, -p "my file.txt" gives the flag p and then the parameter my file.txt,
// marked as last.
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  std::vector<std::string> args;
  std::string cur;
  // any records that a quote was seen, so that "" counts as an empty argument instead of vanishing
  // like repeated blanks.
  bool quoted = false, any = false;
  for (const char* p = m_lpCmdLine ? m_lpCmdLine : ""; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      any = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (any || !cur.empty()) args.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += *p;
    }
  }
  if (any || !cur.empty()) args.push_back(cur);
  for (size_t i = 0; i < args.size(); ++i) {
    const char* a = args[i].c_str();
    BOOL flag = (a[0] == '-' || a[0] == '/');
    rCmdInfo.ParseParam(flag ? a + 1 : a, flag, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      // OnFileNew returns nothing, so success is judged by whether a main window exists
      // afterwards.
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    default:
      return TRUE;
  }
}

// Setting a name moves all profile calls from the INI file to the registry, so call it before
// LoadStdProfileSettings or the recent files are read from the other store.
void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  free(const_cast<char*>(m_pszRegistryKey));
  m_pszRegistryKey = lpszRegistryKey ? strdup(lpszRegistryKey) : nullptr;
}

// Opens or creates Software, the registry name and the application name below the current user's
// key. The caller must close the returned key; the two intermediate ones are closed here. Null
// means no registry name is set or a step failed.
HKEY CWinApp::GetAppRegistryKey() {
  if (!m_pszRegistryKey) return nullptr;
  HKEY hSoft = nullptr, hCompany = nullptr, hApp = nullptr;
  DWORD disp;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoft) != ERROR_SUCCESS &&
      RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr, &hSoft, &disp) !=
          ERROR_SUCCESS)
    return nullptr;
  if (RegCreateKeyEx(hSoft, m_pszRegistryKey, 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr, &hCompany, &disp) ==
      ERROR_SUCCESS) {
    RegCreateKeyEx(hCompany, m_pszAppName ? m_pszAppName : "app", 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr,
                   &hApp, &disp);
    RegCloseKey(hCompany);
  }
  RegCloseKey(hSoft);
  return hApp;
}

// The section is created if absent, even when the caller just wants to read. The caller closes the
// result; the parent key can be closed first because the handles are independent.
HKEY CWinApp::GetSectionKey(LPCSTR lpszSection) {
  HKEY hApp = GetAppRegistryKey();
  if (!hApp) return nullptr;
  HKEY hSection = nullptr;
  DWORD disp;
  RegCreateKeyEx(hApp, lpszSection, 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr, &hSection, &disp);
  RegCloseKey(hApp);
  return hSection;
}

// Deletes a key with all its subkeys.
LONG AfxDelRegTreeHelper(HKEY hParent, LPCSTR name) {
  HKEY hKey = nullptr;
  LONG r = RegOpenKeyEx(hParent, name, 0, KEY_READ | KEY_WRITE, &hKey);
  if (r != ERROR_SUCCESS) return r;
  for (;;) {
    char sub[256];
    DWORD n = sizeof sub;
    // Index 0 is read each time because deleting a subkey moves the next one into its place.
    if (RegEnumKeyEx(hKey, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A subkey that cannot be deleted would come up at index 0 forever, so the loop stops here and
    // the outcome of the final RegDeleteKey is returned.
    if (AfxDelRegTreeHelper(hKey, sub) != ERROR_SUCCESS) break;
  }
  RegCloseKey(hKey);
  return RegDeleteKey(hParent, name);
}

BOOL CWinApp::DelRegTree(HKEY hParentKey, const CString& strKeyName) {
  return AfxDelRegTreeHelper(hParentKey, strKeyName) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
  if (m_pszRegistryKey) {
    HKEY hSection = GetSectionKey(lpszSection);
    if (!hSection) return lpszDefault;
    DWORD type = 0, size = 0;
    CString value = lpszDefault;
    if (RegQueryValueEx(hSection, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
      // One byte more than the stored size keeps the text terminated even if the registry value
      // was written without its zero.
      std::string buf(size + 1, '\0');
      if (RegQueryValueEx(hSection, lpszEntry, nullptr, &type, (LPBYTE)buf.data(), &size) == ERROR_SUCCESS)
        value = buf.c_str();
    }
    RegCloseKey(hSection);
    return value;
  }
  std::string buf(4096, '\0');
  for (;;) {
    DWORD n = ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buf.data(),
                                        (DWORD)buf.size(), m_pszProfileName);
    // A result of size minus one may mean the text was cut. With 4096 bytes, 4095 characters fail
    // this test and the read is repeated with 8192; 4094 are accepted.
    if (n + 1 < buf.size()) return CString(buf.c_str());
    buf.resize(buf.size() * 2);
  }
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
  if (m_pszRegistryKey) {
    // A null entry deletes the whole section, while a null value further down deletes that one
    // entry. The INI call at the end follows the same convention.
    if (!lpszEntry) {
      HKEY hApp = GetAppRegistryKey();
      if (!hApp) return FALSE;
      BOOL ok = AfxDelRegTreeHelper(hApp, lpszSection) == ERROR_SUCCESS;
      RegCloseKey(hApp);
      return ok;
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (!hSection) return FALSE;
    LONG r = lpszValue ? RegSetValueEx(hSection, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)strlen(lpszValue) + 1)
                       : RegDeleteValue(hSection, lpszEntry);
    RegCloseKey(hSection);
    return r == ERROR_SUCCESS;
  }
  return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  if (m_pszRegistryKey) {
    HKEY hSection = GetSectionKey(lpszSection);
    if (!hSection) return (UINT)nDefault;
    DWORD value = (DWORD)nDefault, type = 0, size = sizeof value;
    // The query may already have written into value before the type turns out wrong, so the
    // default is put back. Data longer than four bytes makes the query fail and gives the default
    // as well.
    if (RegQueryValueEx(hSection, lpszEntry, nullptr, &type, (LPBYTE)&value, &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      value = (DWORD)nDefault;
    RegCloseKey(hSection);
    return value;
  }
  return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
  if (m_pszRegistryKey) {
    HKEY hSection = GetSectionKey(lpszSection);
    if (!hSection) return FALSE;
    DWORD v = (DWORD)nValue;
    LONG r = RegSetValueEx(hSection, lpszEntry, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
    RegCloseKey(hSection);
    return r == ERROR_SUCCESS;
  }
  // The INI form is decimal text, which GetPrivateProfileInt reads back; 16 bytes hold any 32-bit
  // int with its sign and terminator.
  char buf[16];
  snprintf(buf, sizeof buf, "%d", nValue);
  return WriteProfileString(lpszSection, lpszEntry, buf);
}

// In the INI file binary values are hexadecimal text, two letters per byte
// ('A' + high nibble, 'A' + low nibble).
BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  *ppData = nullptr;
  *pBytes = 0;
  // On success the caller owns *ppData and releases it with delete[]; on failure it gets null and
  // a count of 0. An empty registry value succeeds with a count of 0, whereas an empty INI text
  // returns FALSE.
  if (m_pszRegistryKey) {
    HKEY hSection = GetSectionKey(lpszSection);
    if (!hSection) return FALSE;
    DWORD type = 0, size = 0;
    BOOL ok = FALSE;
    if (RegQueryValueEx(hSection, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
      *ppData = new BYTE[size ? size : 1];
      ok = RegQueryValueEx(hSection, lpszEntry, nullptr, &type, *ppData, &size) == ERROR_SUCCESS;
      *pBytes = size;
    }
    RegCloseKey(hSection);
    if (!ok) {
      delete[] *ppData;
      *ppData = nullptr;
      *pBytes = 0;
    }
    return ok;
  }
  CString s = GetProfileString(lpszSection, lpszEntry, "");
  int n = s.GetLength() / 2;
  if (n == 0) return FALSE;
  *ppData = new BYTE[n];
  for (int i = 0; i < n; ++i) {
    // "DP" decodes to 3 and 15 and so to the byte 0x3F. A letter outside 'A' to 'P' rejects the
    // whole value, not just that byte.
    int hi = s[2 * i] - 'A', lo = s[2 * i + 1] - 'A';
    if (hi < 0 || hi > 15 || lo < 0 || lo > 15) {
      delete[] *ppData;
      *ppData = nullptr;
      return FALSE;
    }
    (*ppData)[i] = (BYTE)(hi << 4 | lo);
  }
  *pBytes = (UINT)n;
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  if (m_pszRegistryKey) {
    HKEY hSection = GetSectionKey(lpszSection);
    if (!hSection) return FALSE;
    LONG r = RegSetValueEx(hSection, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(hSection);
    return r == ERROR_SUCCESS;
  }
  std::string s;
  for (UINT i = 0; i < nBytes; ++i) {
    // The inverse of the decoding in GetProfileBinary: 0x3F has the nibbles 3 and 15 and is
    // written as "DP".
    s += (char)('A' + (pData[i] >> 4));
    s += (char)('A' + (pData[i] & 15));
  }
  return WriteProfileString(lpszSection, lpszEntry, s.c_str());
}

void CWinApp::OnFileNew() {
  POSITION p = GetFirstDocTemplatePosition();
  // New documents come from the template that was added first.
  if (p) GetNextDocTemplate(p)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString name;
  if (DoPromptFileName(name, 0, OFN_FILEMUSTEXIST, TRUE, nullptr)) OpenDocumentFile(name);
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dlg(TRUE);
  dlg.DoModal();
}

void CWinApp::OnAppExit() {
  // Closing goes through the main window, as if the user had closed it, so its WM_CLOSE handler
  // can still decline.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return FALSE;
  int n = (int)(nID - ID_FILE_MRU_FILE1);
  if (n < 0 || n >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[n].IsEmpty()) return FALSE;
  // A copy, so the path stays the same even if the list shifts while the document is being opened.
  CString path = (*m_pRecentFileList)[n];
  // An entry that no longer opens is taken out of the list. The command still counts as handled;
  // FALSE is kept for ids without an entry.
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(n);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (m_pRecentFileList) m_pRecentFileList->UpdateMenu(pCmdUI);
  else pCmdUI->Enable(FALSE);
}

void CWinApp::OnHelpIndex() { WinHelpInternal(0, 0x000B /*HELP_FINDER*/); }
void CWinApp::OnHelpFinder() { WinHelpInternal(0, 0x000B); }
void CWinApp::OnHelpUsing() { WinHelpInternal(0, 0x0004 /*HELP_HELPONHELP*/); }
void CWinApp::OnContextHelp() {}

// Command line ---------------------------------------------------------------------------

CCommandLineInfo::CCommandLineInfo()
    : m_nShellCommand(FileNew), m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE) {}
CCommandLineInfo::~CCommandLineInfo() = default;

// Interprets one argument. Flags set the command or the start mode, and unknown ones are ignored.
// Of the others the first is the file name; further ones matter only for pt, as printer, driver
// and port in that order.
void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
  if (bFlag) {
    if (strcasecmp(pszParam, "p") == 0) m_nShellCommand = FilePrint;
    else if (strcasecmp(pszParam, "pt") == 0) m_nShellCommand = FilePrintTo;
    else if (strcasecmp(pszParam, "dde") == 0) m_nShellCommand = FileDDE;
    else if (strcasecmp(pszParam, "Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (strcasecmp(pszParam, "Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    } else if (strcasecmp(pszParam, "nologo") == 0) {
      m_bShowSplash = FALSE;
    }
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    // A file name turns the default command into FileOpen but leaves one chosen by an earlier
    // flag: "-p a.txt" stays FilePrint.
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  } else if (m_nShellCommand == FilePrintTo) {
    if (m_strPrinterName.IsEmpty()) m_strPrinterName = pszParam;
    else if (m_strDriverName.IsEmpty()) m_strDriverName = pszParam;
    else m_strPortName = pszParam;
  }
}

// Recent files -----------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nSize(nSize), m_arrNames(new CString[nSize > 0 ? nSize : 1]), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen) {}

CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

CString& CRecentFileList::operator[](int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
  return m_arrNames[nIndex];
}

// Puts the full path at the front without duplicates. The search stops at a match or at the last
// slot, and the entries before it move down one. In a, b, c, d, adding c gives c, a, b, d; adding
// e gives e, a, b, c and drops d.
void CRecentFileList::Add(LPCSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName) return;
  char full[MAX_PATH];
  AfxFullPath(full, lpszPathName);
  int i = 0;
  for (; i < m_nSize - 1; ++i)
    if (AfxComparePath(m_arrNames[i], full)) break;
  for (; i > 0; --i) m_arrNames[i] = m_arrNames[i - 1];
  m_arrNames[0] = full;
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) return;
  // Closes the gap by moving later entries up, so used entries stay together at the front, as
  // UpdateMenu expects when it stops at the first empty one.
  for (int i = nIndex; i < m_nSize - 1; ++i) m_arrNames[i] = m_arrNames[i + 1];
  m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::ReadList() {
  CWinApp* pApp = AfxGetApp();
  for (int i = 0; i < m_nSize; ++i) {
    CString key;
    // Keys count from 1: with the format "File%d", entry 0 is stored as File1. WriteList has to
    // use the same numbering.
    key.Format(m_strEntryFormat, i + 1);
    m_arrNames[i] = pApp->GetProfileString(m_strSectionName, key, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* pApp = AfxGetApp();
  for (int i = 0; i < m_nSize; ++i) {
    CString key;
    key.Format(m_strEntryFormat, i + 1);
    // An empty slot is written as null, which removes its key, so names dropped from the list do
    // not return at the next start.
    pApp->WriteProfileString(m_strSectionName, key, m_arrNames[i].IsEmpty() ? nullptr : (LPCSTR)m_arrNames[i]);
  }
}

// Replaces the first recent-file item of the menu by the list's entries.
void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  CMenu* pMenu = pCmdUI->m_pMenu;
  if (!pMenu || m_arrNames[0].IsEmpty()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  UINT first = pCmdUI->m_nID;
  // Items from an earlier update are removed first; otherwise each opening of the menu would add
  // the files again.
  for (int i = 0; i < m_nSize; ++i) pMenu->DeleteMenu(first + i, MF_BYCOMMAND);
  int n = 0;
  for (int i = 0; i < m_nSize && !m_arrNames[i].IsEmpty(); ++i, ++n) {
    CString name;
    GetDisplayName(name, i, nullptr, 0);
    CString text;
    text.Format("&%d %s", i + 1, (LPCSTR)name);
    // Inserting by position keeps the files where the placeholder stood, and the ids run on from
    // the first so that OnOpenRecentFile can recover the index.
    pMenu->InsertMenu(pCmdUI->m_nIndex + i, MF_STRING | MF_BYPOSITION, first + i, text);
  }
  // Moves the caller's walk to the last inserted item: with index 5 and three files the items
  // stand at 5, 6 and 7, and the index becomes 7. At least one entry exists here, so n - 1 is not
  // negative.
  pCmdUI->m_nIndex += n - 1;
  pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
  // Marks the item as dealt with, so the menu update does not disable it for lack of an Enable
  // call.
  pCmdUI->m_bEnableChanged = TRUE;
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCSTR, int, BOOL) const {
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty()) return FALSE;
  strName = m_arrNames[nIndex];
  if (m_nMaxDisplayLength > 0 && strName.GetLength() > m_nMaxDisplayLength) {
    int slash = strName.ReverseFind('/');
    // With a limit of 20, "/home/user/docs/report.txt" has 26 characters and becomes
    // ".../report.txt". A name without a slash keeps its last characters up to the limit, after
    // the dots.
    strName = "..." + strName.Mid(slash >= 0 ? slash : strName.GetLength() - m_nMaxDisplayLength);
  }
  return TRUE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  char msg[512];
  // The exception's own text comes first, then the string named by nMessageID, then the fixed
  // sentence, so the box is not left blank when the exception has no description.
  if (!GetErrorMessage(msg, sizeof msg)) {
    CString s;
    if (!nMessageID || !s.LoadString(nMessageID)) s = "An unsupported operation was attempted.";
    snprintf(msg, sizeof msg, "%s", (LPCSTR)s);
  }
  return AfxMessageBox(msg, nType);
}
