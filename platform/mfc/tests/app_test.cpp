// A multi-document application: templates, child frames, command routing,
// the idle update pass, closing with the save question, the recent-file list
// and the profile.
#include <afxdlgs.h>
#include <afxext.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <afxwin.h>
#include <gtest/gtest.h>
#include <win32/systest.h>
#include <win32/testapi.h>

#include <fstream>
#include <tuple>

namespace {

// Starts a whole MDI application for each test: a main frame with toolbar and status bar, and a
// template that ties document, child frame and view together. Tests post commands to the main
// frame and call DoPendingWork, which dispatches them and runs the idle pass, so toolbar state is
// worth reading after that call. Message boxes and file dialogs are answered by responders, which
// have to be installed before the action that opens one. The child frames append to one global
// list of activations, so a test clears it before the step it measures.
enum { IDR_MAINFRAME = 128, IDR_TESTDOC = 129, ID_TEST_CMD = 32771, ID_APP_CMD = 32772 };

class CTestDoc : public CDocument {
  // The template receives just the runtime class and builds the document through it, hence the
  // dynamic creation macros here and on the view and frames.
  DECLARE_DYNCREATE(CTestDoc)
 public:
  CString m_text;
  void Serialize(CArchive& ar) override {
    // Both branches must handle the same fields in the same order, or files that were already
    // saved read back wrongly.
    if (ar.IsStoring()) ar << m_text;
    else ar >> m_text;
  }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
 public:
  // Serves as record and as state: at 0 the update handler enables the command, at 1 it disables
  // it.
  int m_runs = 0;
  int m_initialUpdates = 0;
  void OnInitialUpdate() override { ++m_initialUpdates; }
  void OnTestCmd() { ++m_runs; }
  // The command runs once per view; afterwards it is disabled.
  void OnUpdateTestCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(m_runs == 0); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(ID_TEST_CMD, &CTestView::OnTestCmd)
  ON_UPDATE_COMMAND_UI(ID_TEST_CMD, &CTestView::OnUpdateTestCmd)
END_MESSAGE_MAP()

// Activation changes the child frames heard: (the child, activated, the
// window that takes the activation).
std::vector<std::tuple<HWND, BOOL, HWND>> g_activations;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    // Recorded before the base handler runs, so entries keep the order in which the messages
    // arrive. Handles are stored instead of pointers because a frame object may be gone by the
    // time the list is compared; a null window means that no child follows.
    g_activations.emplace_back(m_hWnd, bActivate, pActivateWnd ? pActivateWnd->m_hWnd : nullptr);
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CToolBar m_toolBar;
  CStatusBar m_statusBar;
  int OnCreate(LPCREATESTRUCT lpcs) {
    // The base class goes first, and a result of -1 from any step makes window creation fail, so
    // LoadFrame and then InitInstance report failure.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
    // The count has to match the array: one separator pane and one Caps Lock indicator.
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 2)) return -1;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  int m_appCmds = 0;
  CTestApp() : CWinApp("TestApp") {}
  void OnAppCmd() { ++m_appCmds; }
  BOOL InitInstance() override {
    // The application keeps the template and frees it; the test must not delete it.
    AddDocTemplate(new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CTestView)));
    CMainFrame* pMain = new CMainFrame;
    if (!pMain->LoadFrame(IDR_MAINFRAME)) return FALSE;
    // Set after LoadFrame has succeeded, since TearDown takes a non-null pointer as a window it
    // has to close.
    m_pMainWnd = pMain;
    pMain->ShowWindow(SW_SHOW);
    // Reads the profile, so the profile name must be set before InitInstance; at most four recent
    // files are kept.
    LoadStdProfileSettings(4);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_APP_CMD, &CTestApp::OnAppCmd)
END_MESSAGE_MAP()

class MdiAppTest : public ::testing::Test {
 protected:
  // Resources are registered first because LoadFrame and the template look them up by id during
  // InitInstance.
  void SetUp() override {
    AfxRegisterString(IDR_MAINFRAME, "Test App");
    // Newlines separate the fields. The second, Doc, is the base of new titles (Doc1, Doc2); the
    // fourth is the file filter's text and the fifth its extension.
    AfxRegisterString(IDR_TESTDOC, "\nDoc\nTest document\nTest files (*.tst)\n.tst\n\n");
    AfxRegisterMenu(IDR_MAINFRAME, {{"&File", {{"&New", ID_FILE_NEW}, {"E&xit", ID_APP_EXIT}}}});
    AfxRegisterMenu(IDR_TESTDOC, {{"&File", {{"&Close", ID_FILE_CLOSE}, {"&Save", ID_FILE_SAVE}}},
                                  {"&Test", {{"&Run", ID_TEST_CMD}, {"&App", ID_APP_CMD}}}});
    // The 0 is a separator and still takes an index, so ID_TEST_CMD sits at index 2; the tests
    // therefore go through CommandToIndex.
    AfxRegisterToolBar(IDR_MAINFRAME, {ID_FILE_NEW, 0, ID_TEST_CMD, ID_APP_CMD});
    AfxRegisterAccelerators(IDR_TESTDOC, {{FVIRTKEY | FCONTROL, 'R', ID_TEST_CMD}});
    app = std::make_unique<CTestApp>();
    // A fixed file name, so what one application object writes is there for the next one.
    app->m_pszProfileName = strdup("mdi_test.ini");
    ASSERT_TRUE(AfxWinInit(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOW));
    ASSERT_TRUE(app->InitApplication());
    ASSERT_TRUE(app->InitInstance());
    main = static_cast<CMainFrame*>(app->m_pMainWnd);
  }
  // Responders left by a test may refer to its dead local variables, so they go first. The closing
  // window then gets No for an answer, which lets modified documents close without a file dialog.
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    AfxSetModalResponder(nullptr);
    if (app->m_pMainWnd) {
      NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDNO; });
      app->m_pMainWnd->SendMessage(WM_CLOSE);
      NyxTest_SetMessageBoxResponder(nullptr);
    }
    // Handles messages left over from closing while the application object still exists.
    app->DoPendingWork();
    app.reset();
  }
  // Returns null when no child is active. The cast relies on every template used here creating
  // CTestView.
  CTestView* ActiveView() {
    CMDIChildWnd* child = main->MDIGetActive();
    return child ? static_cast<CTestView*>(child->GetActiveView()) : nullptr;
  }
  // Reads the style left by the last idle pass, so pump with DoPendingWork before asking.
  bool ButtonDisabled(UINT id) {
    return (main->m_toolBar.GetButtonStyle(main->m_toolBar.CommandToIndex(id)) & TBBS_DISABLED) != 0;
  }
  std::unique_ptr<CTestApp> app;
  CMainFrame* main = nullptr;
};

TEST_F(MdiAppTest, CommandsReachTheActiveViewAndTheIdlePassShowsTheirState) {
  app->OnFileNew();
  CTestView* first = ActiveView();
  app->OnFileNew();
  CTestView* second = ActiveView();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(app->GetOpenDocumentCount(), 2);
  EXPECT_EQ(first->m_initialUpdates, 1);
  EXPECT_EQ(first->GetDocument()->GetTitle(), "Doc1");
  EXPECT_EQ(second->GetDocument()->GetTitle(), "Doc2");

  // The child's template menu is the frame's menu while a child is active.
  CMenu* bar = main->GetMenu();
  ASSERT_NE(bar, nullptr);
  // File and Test from IDR_TESTDOC; the main frame's own menu has a single popup, so a count of 1
  // would mean the menus were not switched.
  EXPECT_EQ(bar->GetMenuItemCount(), 2u);

  app->DoPendingWork();
  EXPECT_FALSE(ButtonDisabled(ID_TEST_CMD));

  main->PostMessage(WM_COMMAND, ID_TEST_CMD);
  app->DoPendingWork();
  EXPECT_EQ(second->m_runs, 1);
  EXPECT_EQ(first->m_runs, 0);
  // The run raised m_runs to 1, and the idle pass after it asked the update handler again.
  EXPECT_TRUE(ButtonDisabled(ID_TEST_CMD));
  EXPECT_FALSE(ButtonDisabled(ID_APP_CMD));  // handled by the application

  // A disabled command does not run.
  main->PostMessage(WM_COMMAND, ID_TEST_CMD);
  app->DoPendingWork();
  EXPECT_EQ(second->m_runs, 1);

  // Activating the other child enables it again; the toolbar button runs it there.
  main->MDIActivate(first->GetParentFrame());
  // The first view still has m_runs at 0, so its update handler enables the button.
  app->DoPendingWork();
  EXPECT_EQ(ActiveView(), first);
  EXPECT_FALSE(ButtonDisabled(ID_TEST_CMD));
  EXPECT_TRUE(main->m_toolBar.PressButton(main->m_toolBar.CommandToIndex(ID_TEST_CMD)));
  // Nothing is pumped in between, so the button's command must have run before PressButton
  // returned.
  EXPECT_EQ(first->m_runs, 1);

  // Commands nobody below handles reach the application; menus are updated
  // when they open.
  main->PostMessage(WM_COMMAND, ID_APP_CMD);
  app->DoPendingWork();
  EXPECT_EQ(app->m_appCmds, 1);
  CMenu* test = main->GetMenu()->GetSubMenu(1);
  // Sent by hand, as no user opens the popup; this message triggers the update handlers for its
  // items. Index 1 is the Test popup.
  main->SendMessage(WM_INITMENUPOPUP, (WPARAM)test->m_hMenu, 1);
  EXPECT_TRUE(test->GetMenuState(ID_TEST_CMD, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(test->GetMenuState(ID_APP_CMD, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MdiAppTest, ClosingAModifiedDocumentAsksAndHonoursTheAnswer) {
  app->OnFileNew();
  CTestView* view = ActiveView();
  CTestDoc* doc = static_cast<CTestDoc*>(view->GetDocument());
  doc->m_text = "payload";
  // Without the flag the document would close without asking.
  doc->SetModifiedFlag();
  CFrameWnd* frame = view->GetParentFrame();

  std::vector<std::string> asked;
  struct Case {
    int answer;
    bool closed;
  };
  // Cancel keeps it; Yes saves through the file dialog and closes.
  int answer = IDCANCEL;
  // Captures by reference, so assigning to answer changes the next reply without installing a new
  // responder.
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT type) {
    asked.push_back(text);
    // The mask strips icon and default-button bits, leaving the set of buttons.
    EXPECT_EQ(type & MB_TYPEMASK, (UINT)MB_YESNOCANCEL);
    return answer;
  });
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Doc1"), std::string::npos);

  // Yes with a cancelled file dialog: nothing saved, the document stays.
  answer = IDYES;
  // The new document has no path, so Yes leads to the file dialog, and cancelling that must cancel
  // the close as well.
  AfxSetModalResponder([](CWnd*) { return (INT_PTR)IDCANCEL; });
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);

  AfxSetModalResponder([](CWnd* dlg) {
    // The cast holds because saving is the sole step here that opens a modal dialog. The path must
    // be set before IDOK is returned.
    static_cast<CFileDialog*>(dlg)->SetResultPath("saved.tst");
    return (INT_PTR)IDOK;
  });
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->GetOpenDocumentCount(), 0);
  EXPECT_EQ(main->MDIGetActive(), nullptr);

  // The saved file opens again, and the path went to the recent-file list.
  CDocument* reopened = app->OpenDocumentFile("saved.tst");
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(static_cast<CTestDoc*>(reopened)->m_text, "payload");
  EXPECT_EQ(reopened->GetTitle(), "saved.tst");
  ASSERT_NE(app->m_pRecentFileList, nullptr);
  // Looks for a substring, as the entry may hold a full path; Find gives -1 when there is no
  // match.
  EXPECT_NE((*app->m_pRecentFileList)[0].Find("saved.tst"), -1);
  // Opening it again activates the open document.
  EXPECT_EQ(app->OpenDocumentFile("saved.tst"), reopened);
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);

  // No: closes without saving.
  reopened->SetModifiedFlag();
  answer = IDNO;
  // Drops the three questions asked so far: Cancel, Yes with a cancelled dialog, and Yes with a
  // path.
  asked.clear();
  // Closing destroys the document, so reopened must not be used after this call.
  reopened->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(app->GetOpenDocumentCount(), 0);
}

TEST_F(MdiAppTest, RecentFilesAndProfileSurviveANewApplicationObject) {
  { std::ofstream("a.tst", std::ios::binary).write("\0\0\0\0", 4); }
  ASSERT_NE(app->OpenDocumentFile("a.tst"), nullptr);
  // The failed open must not enter the recent list either: a.tst is still expected at position 0
  // below.
  EXPECT_FALSE(app->OpenDocumentFile("missing.tst"));
  app->WriteProfileInt("Options", "Zoom", 7);
  app->WriteProfileString("Options", "Name", "x y");
  // The zero byte would end a value treated as text, and 0xff would show a sign error.
  BYTE blob[] = {0, 0x7f, 0xff};
  app->WriteProfileBinary("Options", "Blob", blob, sizeof blob);
  main->SendMessage(WM_CLOSE);  // ends the application: lists are written
  app->ExitInstance();
  TearDown();
  // Replaces app and main with new objects, so earlier pointers into the old application are dead;
  // the framework's own TearDown later ends this second one.
  SetUp();
  EXPECT_NE((*app->m_pRecentFileList)[0].Find("a.tst"), -1);
  EXPECT_EQ(app->GetProfileInt("Options", "Zoom", 0), 7u);
  EXPECT_EQ(app->GetProfileString("Options", "Name"), "x y");
  LPBYTE data = nullptr;
  UINT n = 0;
  ASSERT_TRUE(app->GetProfileBinary("Options", "Blob", &data, &n));
  EXPECT_EQ(std::vector<BYTE>(data, data + n), std::vector<BYTE>(blob, blob + 3));
  // GetProfileBinary allocates the buffer and the caller owns it.
  delete[] data;
  // A recent-file command opens it.
  EXPECT_TRUE(app->OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

}  // namespace

namespace {

TEST_F(MdiAppTest, ChildAcceleratorsRunCommandsOfTheFocusedView) {
  app->OnFileNew();
  CTestView* view = ActiveView();
  ASSERT_NE(view, nullptr);
  // Accelerators are looked up from the window that has the focus, so the view needs it before a
  // key is posted.
  view->SetFocus();
  struct Case {
    bool control;
    int runs;
  };
  // The plain key must come first: m_runs adds up over both rounds, and one run disables the
  // command.
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    NyxTest_ResetInput();
    NyxTest_SetKeyDown(VK_CONTROL, c.control);
    EXPECT_EQ(NyxTest_PostKey('R', TRUE), view->m_hWnd);
    app->DoPendingWork();
    EXPECT_EQ(view->m_runs, c.runs) << c.control;
  }
  // Key state is shared, so a held Ctrl would leak into later tests.
  NyxTest_ResetInput();
}

}  // namespace

namespace {

class CPaneWnd : public CWnd {
  DECLARE_DYNCREATE(CPaneWnd)
 public:
  // The splitter creates the pane from its runtime class and nobody else holds it, so it frees
  // itself with its last message.
  void PostNcDestroy() override { delete this; }
};
IMPLEMENT_DYNCREATE(CPaneWnd, CWnd)

// A child frame whose view sits in the second pane of a static splitter.
class CSplitChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CSplitChild)
 public:
  CSplitterWnd m_split;
  // The base version is not called, since it would create the view directly in the frame. The
  // chain stops at the first failure and returns FALSE, which fails the frame.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    return m_split.CreateStatic(this, 1, 2) &&
           m_split.CreateView(0, 0, RUNTIME_CLASS(CPaneWnd), CSize(0, 0), pContext) &&
           m_split.CreateView(0, 1, pContext->m_pNewViewClass, CSize(100, 100), pContext);
  }
};
IMPLEMENT_DYNCREATE(CSplitChild, CMDIChildWnd)

TEST_F(MdiAppTest, ViewInASplitterPaneBecomesTheActiveView) {
  auto* tmpl = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CSplitChild),
                                     RUNTIME_CLASS(CTestView));
  app->AddDocTemplate(tmpl);
  // Opened through the template itself, because with two templates registered OnFileNew would have
  // to choose.
  CDocument* doc = tmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CSplitChild* child = static_cast<CSplitChild*>(main->MDIGetActive());
  ASSERT_NE(child, nullptr);
  CWnd* pane = child->m_split.GetPane(0, 1);
  // CSplitChild never names an active view, so the frame has to find it inside the splitter.
  EXPECT_EQ(child->GetActiveView(), pane);
  EXPECT_TRUE(child->m_split.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CPaneWnd)));
  int cur, min;
  child->m_split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 0);
  CRect split, view;
  child->m_split.GetClientRect(&split);
  pane->GetWindowRect(&view);
  // The first column is 0 wide, so the last pane takes everything but the splitter bar; its
  // requested 100 is not kept.
  EXPECT_EQ(view.Width(), split.Width() - child->m_split.m_cxSplitter);
  // Commands reach the view in the pane.
  main->PostMessage(WM_COMMAND, ID_TEST_CMD);
  app->DoPendingWork();
  EXPECT_EQ(static_cast<CTestView*>(pane)->m_runs, 1);
}

TEST_F(MdiAppTest, AClosingChildHandsTheActivationOnOrToNone) {
  app->OnFileNew();
  HWND first = main->MDIGetActive()->m_hWnd;
  HMENU docMenu = ::GetMenu(main->m_hWnd);
  // Makes the later menu comparisons meaningful: equal handles could not show a switch.
  ASSERT_NE(docMenu, main->m_hMenuDefault);
  app->OnFileNew();
  HWND second = main->MDIGetActive()->m_hWnd;
  ASSERT_NE(first, second);
  g_activations.clear();
  ::SendMessage(second, WM_CLOSE, 0, 0);
  EXPECT_EQ(main->MDIGetActive()->m_hWnd, first);
  using A = std::tuple<HWND, BOOL, HWND>;
  // The closing child is deactivated before its successor is activated, and both messages name the
  // successor.
  EXPECT_EQ(g_activations, (std::vector<A>{{second, FALSE, first}, {first, TRUE, first}}));
  EXPECT_EQ(::GetMenu(main->m_hWnd), docMenu);

  // The last child hears that no child follows; the frame gets its own menu back.
  g_activations.clear();
  ::SendMessage(first, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_EQ(main->MDIGetActive(), nullptr);
  EXPECT_EQ(g_activations, (std::vector<A>{{first, FALSE, nullptr}}));
  EXPECT_EQ(::GetMenu(main->m_hWnd), main->m_hMenuDefault);
}

}  // namespace
