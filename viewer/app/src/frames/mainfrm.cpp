// The main frame: creation, closing, window placement, the program's own
// messages, raw DDE execute, mode toolbars and status layout, the status
// panes of the active document and the menu state.
#include <3DComControl.h>
#include <ComControl.h>
#include <ComView.h>
#include <DOLVControl.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxGuiFactory.h>
#include <NyxMainFrm.h>
#include <NyxMenuItems.h>
#include <NyxOptionDlgs.h>
#include <NyxScan.h>
#include <NyxSplash.h>
#include <NyxToolbars.h>
#include <NyxTools.h>
#include <NyxUserTools.h>
#include <NyxView.h>
#include <NyxViewHooks.h>
#include <baseio.h>
#include <NyxBrowseDlg.h>
#include <NyxVersionDlgs.h>
#include <dde.h>
#include <panregistry.h>
#include <uilang.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr UINT kStatusBarId = 59393;  // the framework's status bar id
constexpr int kStatusPanes = 10;
constexpr UINT kHyperlinkGoBack = 32040;
constexpr UINT kBatchPrint = 41158;
constexpr UINT kScanSelectSource = 40003;
constexpr UINT kScanAcquire = 40004;
constexpr int kDdeCommandLimit = 260;
constexpr UINT kResetAllToolbars = 41276;
constexpr UINT kCustomizeToolbar = 41275;
constexpr UINT kOptionsClipboard = 32064;
constexpr UINT kOptionsToolbars = 32069;
constexpr UINT kOptionsTools = 32070;
constexpr UINT kOptionsMail = 32060;
constexpr UINT kTrayIconId = 18;
constexpr UINT kAppIconResource = 8;

// A bar layout of another version of the toolkit's format is thrown away.
constexpr DWORD kToolbarLayoutVersion = 7;

// The view shows its document through the outside PDF viewer.
bool IsExchangePdfView(CNyxView* view) {
  return view && (view->IsPdfViewerMode() || NyxGetViewHooks()->IsPdfViewerMode(view));
}

CNyxView* ActiveNyxView(CFrameWnd* child) {
  CView* view = child ? child->GetActiveView() : nullptr;
  return dynamic_cast<CNyxView*>(view);
}

}  // namespace

IMPLEMENT_DYNCREATE(CNyxMainFrame, CBCGPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CNyxMainFrame, CBCGPMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_QUERYENDSESSION()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_COMMAND(ID_FILE_EXIT, &CNyxMainFrame::OnFileExit)
  ON_UPDATE_COMMAND_UI(ID_FILE_EXIT, &CNyxMainFrame::OnUpdateFileExit)
  ON_COMMAND(ID_EXIT_APP, &CNyxMainFrame::OnExitApp)
  ON_COMMAND(ID_SHOW_APP, &CNyxMainFrame::OnShowApp)
  ON_COMMAND(ID_VIEW_TOOLBAR, &CNyxMainFrame::OnViewToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CNyxMainFrame::OnUpdateViewToolbar)
  ON_COMMAND(ID_FILE_CLOSE, &CNyxMainFrame::OnFileClose)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, &CNyxMainFrame::OnUpdateFileClose)
  ON_COMMAND(kBatchPrint, &CNyxMainFrame::OnFileBatchPrint)
  ON_COMMAND(kResetAllToolbars, &CNyxMainFrame::OnResetAllToolbars)
  ON_COMMAND(kCustomizeToolbar, &CNyxMainFrame::OnCustomizeToolbar)
  ON_COMMAND(kScanSelectSource, &CNyxMainFrame::OnScanSelectSource)
  ON_UPDATE_COMMAND_UI(kScanSelectSource, &CNyxMainFrame::OnUpdateScan)
  ON_COMMAND(kScanAcquire, &CNyxMainFrame::OnScanAcquire)
  ON_UPDATE_COMMAND_UI(kScanAcquire, &CNyxMainFrame::OnUpdateScan)
  ON_COMMAND(kOptionsClipboard, &CNyxMainFrame::OnOptionsClipboard)
  ON_UPDATE_COMMAND_UI(kOptionsClipboard, &CNyxMainFrame::OnUpdateSwitchedCommand)
  ON_COMMAND(kOptionsToolbars, &CNyxMainFrame::OnOptionsToolbars)
  ON_UPDATE_COMMAND_UI(kOptionsToolbars, &CNyxMainFrame::OnUpdateSwitchedCommand)
  ON_COMMAND(kOptionsTools, &CNyxMainFrame::OnOptionsTools)
  ON_UPDATE_COMMAND_UI(kOptionsTools, &CNyxMainFrame::OnUpdateSwitchedCommand)
  ON_COMMAND(kOptionsMail, &CNyxMainFrame::OnOptionsMail)
  ON_COMMAND(ID_FILE_BROWSE, &CNyxMainFrame::OnFileBrowse)
  ON_UPDATE_COMMAND_UI(ID_FILE_BROWSE, &CNyxMainFrame::OnUpdateFileBrowse)
  ON_COMMAND(ID_FILE_NEXT, &CNyxMainFrame::OnFileNext)
  ON_UPDATE_COMMAND_UI(ID_FILE_NEXT, &CNyxMainFrame::OnUpdateFileNext)
  ON_COMMAND(ID_FILE_PREVIOUS, &CNyxMainFrame::OnFilePrevious)
  ON_UPDATE_COMMAND_UI(ID_FILE_PREVIOUS, &CNyxMainFrame::OnUpdateFileNext)
  ON_COMMAND(ID_HELP_FILEVERSIONS, &CNyxMainFrame::OnHelpFileVersions)
  ON_COMMAND(ID_HELP_CHANGELANGUAGE, &CNyxMainFrame::OnHelpChangeLanguage)
  ON_UPDATE_COMMAND_UI(kOptionsMail, &CNyxMainFrame::OnUpdateSwitchedCommand)
  ON_MESSAGE(WM_NYX_OPENDOCUMENT, &CNyxMainFrame::OnOpenDocument)
  ON_MESSAGE(WM_NYX_GETCONFIGPATH, &CNyxMainFrame::OnGetConfigPath)
  ON_MESSAGE(WM_NYX_QUEUESCRIPT, &CNyxMainFrame::OnQueueScript)
  ON_MESSAGE(WM_NYX_SETSTATUSTEXT, &CNyxMainFrame::OnSetStatusText)
  ON_MESSAGE(WM_NYX_GETSTATUSTEXT, &CNyxMainFrame::OnGetStatusText)
  ON_MESSAGE(WM_NYX_GETCOMMANDLINE, &CNyxMainFrame::OnGetCommandLine)
  ON_MESSAGE(WM_NYX_GETPROPERTY, &CNyxMainFrame::OnGetProperty)
  ON_MESSAGE(WM_NYX_TRAYNOTIFY, &CNyxMainFrame::OnTrayNotify)
  ON_MESSAGE(WM_NYX_CLOSEPOPUPMENU, &CNyxMainFrame::OnClosePopupMenu)
  ON_MESSAGE(WM_DDE_EXECUTE, &CNyxMainFrame::OnDdeExecute)
  ON_REGISTERED_MESSAGE(BCGM_COMBO_COMMAND, &CNyxMainFrame::OnComboCommand)
  ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZE_CLOSE, &CNyxMainFrame::OnCustomizeClose)
  ON_REGISTERED_MESSAGE(BCGM_TOOLBAR_RBUTTONDOWN, &CNyxMainFrame::OnToolbarContextMenu)
  ON_REGISTERED_MESSAGE(BCGM_TOOLBAR_ONDROP, &CNyxMainFrame::OnToolbarDrop)
END_MESSAGE_MAP()

CNyxMainFrame::CNyxMainFrame() = default;

CNyxMainFrame::~CNyxMainFrame() {
  delete m_pToolbars;
  m_pToolbars = nullptr;
  delete m_pClipboardOptions;
  m_pClipboardOptions = nullptr;
  if (m_pBrowseDlg) {
    if (m_pBrowseDlg->GetSafeHwnd()) m_pBrowseDlg->DestroyWindow();
    delete m_pBrowseDlg;
    m_pBrowseDlg = nullptr;
  }
  m_trayIcon.Remove();
  if (m_pNyxMenuBar) {
    CNyxApp* app = NyxGetApp();
    INyxGuiFactory* factory = app ? app->GetGuiFactory() : nullptr;
    if (factory) factory->ReleaseMenuBar(m_pNyxMenuBar);
    else delete m_pNyxMenuBar;
    m_pNyxMenuBar = nullptr;
  }
  if (m_viewContextMenu.GetSafeHmenu()) m_viewContextMenu.DestroyMenu();
  if (m_treeContextMenu.GetSafeHmenu()) m_treeContextMenu.DestroyMenu();
  if (m_markupPropertyMenu.GetSafeHmenu()) m_markupPropertyMenu.DestroyMenu();
}

HMENU CNyxMainFrame::GetContextMenu(UINT resource) const {
  if (resource == 16) return m_viewContextMenu.GetSafeHmenu();
  if (resource == 278) return m_treeContextMenu.GetSafeHmenu();
  if (resource == 259) return m_markupPropertyMenu.GetSafeHmenu();
  return nullptr;
}

// ---- creation --------------------------------------------------------------------------

void CNyxMainFrame::ResetToolbarLayoutIfChanged() {
  CPanRegistry reg;
  CString layoutKey = "Software\\" + CNyxApp::GetToolkitRegistryKey();
  if (reg.OpenKey(HKEY_CURRENT_USER, layoutKey)) {
    DWORD version = 0;
    if (reg.GetValue("BCGTBARS_IMPL_VER", version) && version != kToolbarLayoutVersion) {
      reg.DelNodeChildren();
      reg.SetValue("BCGTBARS_IMPL_VER", kToolbarLayoutVersion);
    }
    return;
  }
  if (reg.OpenKey(HKEY_CURRENT_USER, layoutKey, TRUE)) reg.SetValue("BCGTBARS_IMPL_VER", kToolbarLayoutVersion);
}

int CNyxMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  CNyxApp* app = NyxGetApp();
  // The tray icon, when there is a task bar to hold it; without it a close
  // ends the program.
  if (!app || !app->IsFeatureDisabled("SystemTray")) AddTrayIcon();
  CNyxSplashWnd::ShowSplashScreen(this);
  ResetToolbarLayoutIfChanged();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  // The file browser waits hidden for the browse command.
  m_pBrowseDlg = new CBrowseDlg(this);
  if (!m_pBrowseDlg->Create(this)) {
    delete m_pBrowseDlg;
    m_pBrowseDlg = nullptr;
  }
  EnableDocking(CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
  if (INyxGuiFactory* factory = app ? app->GetGuiFactory() : nullptr) {
    CString title = CTranslationUtils::sTranslate("MENUBAR_MAINFRAME", "Mainframe Menubar");
    m_pNyxMenuBar = factory->CreateMenuBar(this, 0, 0, title);
    if (m_pNyxMenuBar) {
      m_pNyxMenuBar->EnableDocking(CBRS_ALIGN_TOP);
      m_pNyxMenuBar->DockToFrame();
    }
  }
  m_pClipboardOptions = new CClipBoardOptDlg(this);
  m_nStatusLayout = kStatusNone;
  static const UINT separators[kStatusPanes] = {};
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, kStatusBarId) ||
      !m_wndStatusBar.SetIndicators(separators, kStatusPanes) || !m_wndStatusBar.CreateButtons())
    return -1;
  if (m_viewContextMenu.LoadMenu(16)) CTranslationUtils::TranslateMenu(&m_viewContextMenu);
  if (m_treeContextMenu.LoadMenu(278)) CTranslationUtils::TranslateMenu(&m_treeContextMenu);
  if (m_markupPropertyMenu.LoadMenu(259)) CTranslationUtils::TranslateMenu(&m_markupPropertyMenu);
  // Without its toolbars (no factory, or a picture that did not load) the
  // frame still runs.
  m_pToolbars = new CNyxToolbars(this, this);
  if (!m_pToolbars->Create()) NyxGetApp() ? NyxGetApp()->Report("start: the toolbars could not be made") : void();
  m_pToolbars->ShowViewToolbars(1, 0);
  m_pToolbars->ShowPdfToolbar(0, 0);
  m_pToolbars->ShowCompareToolbars(0, 0);
  m_pToolbars->Show3DViewToolbars(0, 0);
  m_pToolbars->ShowMarkupToolbars(0, 0);
  m_pToolbars->ShowThumbnailToolbar(0, 0);
  return 0;
}

bool CNyxMainFrame::AddTrayIcon() {
  if (m_trayIcon.GetIcon()) return true;
  if (!::FindWindowA("Shell_TrayWnd", nullptr)) return false;
  CString tip = CTranslationUtils::sTranslate("IDR_MAINFRAME");
  HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kAppIconResource));
  return m_trayIcon.Create(this, kTrayIconId, tip, icon, WM_NYX_TRAYNOTIFY);
}

void CNyxMainFrame::RemoveTrayIcon() { m_trayIcon.Remove(); }

void CNyxMainFrame::ApplyToolbarCommandTable() {
  if (m_pToolbars) m_pToolbars->ResetMenuButtonDefaults();
}

// ---- closing ---------------------------------------------------------------------------

BOOL CNyxMainFrame::CloseAllChildren(int limit) {
  CMDIChildWnd* previous = nullptr;
  CMDIChildWnd* first = nullptr;
  for (int step = 0; limit == 0 || step < limit; ++step) {
    CMDIChildWnd* child = MDIGetActive();
    if (!child || child == previous || (limit != 0 && child == first && step > 0)) break;
    if (!first) first = child;
    previous = child;
    auto* nyxChild = dynamic_cast<CNyxMDIChildWnd*>(child);
    CNyxView* view = ActiveNyxView(child);
    if (view && NyxGetViewHooks()->HasOleItems(view)) {
      // It serves an embedding container: it stays; the next one is asked.
      MDINext();
      continue;
    }
    BOOL closed = nyxChild ? nyxChild->CloseChild() : (child->SendMessage(WM_CLOSE), !::IsWindow(child->m_hWnd));
    if (!closed) {  // retried later
      PostMessage(WM_CLOSE);
      return FALSE;
    }
  }
  return TRUE;
}

void CNyxMainFrame::OnClose() {
  if (m_lpfnCloseProc || !IsWindowEnabled()) return;
  CNyxApp* app = NyxGetApp();
  // Without a tray icon to go on running in (or with Shift held), closing
  // ends the program.
  if ((app && app->IsFeatureDisabled("SystemTray")) || (::GetKeyState(VK_SHIFT) & 0x8000) || !m_trayIcon.GetIcon())
    m_nExitRequested = 1;
  if (!CloseAllChildren(1000)) return;
  if (m_nExitRequested) {
    if (!MDIGetActive()) SaveWindowPlacement();
    if (app) app->DestroyPopupMenu();
    if (GetSafeHwnd()) CBCGPMDIFrameWnd::OnClose();
    return;
  }
  if (m_pBrowseDlg && m_pBrowseDlg->GetSafeHwnd()) m_pBrowseDlg->ShowWindow(SW_HIDE);
  ShowWindow(SW_HIDE);
}

BOOL CNyxMainFrame::OnQueryEndSession() {
  // Print preview ends first.
  if (m_lpfnCloseProc) m_lpfnCloseProc(this);
  if (!CloseAllChildren(0)) return FALSE;
  if (!MDIGetActive()) SaveWindowPlacement();
  CBCGPMDIFrameWnd::OnClose();
  return TRUE;
}

void CNyxMainFrame::OnFileExit() { OnClose(); }

void CNyxMainFrame::OnExitApp() {
  m_nExitRequested = 1;
  OnClose();
}

void CNyxMainFrame::OnUpdateFileExit(CCmdUI* pCmdUI) {
  CNyxApp* app = NyxGetApp();
  pCmdUI->Enable(app && !app->IsBusy() && app->IsCommandEnabled(ID_FILE_EXIT));
}

void CNyxMainFrame::OnShowApp() {
  CNyxApp* app = NyxGetApp();
  if (!app) return;
  app->ReadFeatureSwitches();
  app->ApplyDisabledCommands();
  if (IsIconic()) SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  else ShowWindow(SW_SHOW);
  BuildToolsMenu(FALSE);
  BuildToolDLLMenu(FALSE);
  app->SetMainMenuHandle(app->GetMainMenuHandle());
  if (!MDIGetActive()) {
    app->OnNewChild();
    if (CMDIChildWnd* child = MDIGetActive()) child->MDIMaximize();
    RecalcLayout();
  }
  SetFocus();
}

// ---- painting, timer, palette ----------------------------------------------------------

void CNyxMainFrame::OnPaint() {
  if (!m_pPrintPreviewState) {
    Default();
    return;
  }
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(192, 192, 192));
}

void CNyxMainFrame::OnTimer(UINT_PTR) { UpdateCursorPane(); }

void CNyxMainFrame::OnPaletteChanged(CWnd* focus) {
  HWND focusWnd = focus ? focus->GetSafeHwnd() : nullptr;
  SendMessageToDescendants(WM_PALETTECHANGED, (WPARAM)focusWnd, 0, TRUE);
}

BOOL CNyxMainFrame::OnQueryNewPalette() {
  CMDIChildWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  if (!view) return FALSE;
  view->SendMessage(WM_QUERYNEWPALETTE);
  return TRUE;
}

// ---- commands ------------------------------------------------------------------------

void CNyxMainFrame::OnViewToolbar() {
  m_nModeToolbars = m_nModeToolbars ? 0 : 1;
  CNyxApp* app = NyxGetApp();
  ApplyModeToolbars(app ? app->GetActiveDocType() : 0);
}

void CNyxMainFrame::OnUpdateViewToolbar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nModeToolbars != 0); }

void CNyxMainFrame::OnFileClose() {
  CMDIChildWnd* child = MDIGetActive();
  if (!child) return;
  auto* doc = dynamic_cast<CNyxBaseDoc*>(child->GetActiveDocument());
  if (doc && doc->HasHyperlinkHistory()) {
    child->SendMessage(WM_COMMAND, kHyperlinkGoBack);
    return;
  }
  if (auto* nyxChild = dynamic_cast<CNyxMDIChildWnd*>(child)) nyxChild->CloseChild();
  else child->SendMessage(WM_CLOSE);
}

void CNyxMainFrame::OnUpdateFileClose(CCmdUI* pCmdUI) {
  CNyxApp* app = NyxGetApp();
  if (app && app->IsBusy()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  CMDIChildWnd* child = MDIGetActive();
  auto* doc = child ? dynamic_cast<CNyxBaseDoc*>(child->GetActiveDocument()) : nullptr;
  if (!app || !app->GetMainMenuHandle() || !doc) return;
  pCmdUI->Enable(doc->HasHyperlinkHistory() || child != nullptr);
}

void CNyxMainFrame::OnFileBatchPrint() {
  CNyxApp* app = NyxGetApp();
  if (!app) return;
  app->OnNewChild();
  CMDIChildWnd* child = MDIGetActive();
  if (!child) return;
  child->MDIMaximize();
  if (CView* view = child->GetActiveView()) view->PostMessage(WM_COMMAND, kBatchPrint);
}

void CNyxMainFrame::OnResetAllToolbars() {
  if (!m_pToolbars) return;
  CString text = CTranslationUtils::sTranslate("IDS_MSGBOX_RESET_ALL_TOOLBARS", "Reset All Toolbars");
  if (AfxMessageBox(text, MB_ICONQUESTION | MB_OKCANCEL) != IDOK) return;
  m_pToolbars->BuildAllLists();
  CMDIChildWnd* child = MDIGetActive();
  m_pToolbars->RestoreToolbarControls(child ? child->GetActiveView() : nullptr);
  m_pToolbars->ResetMenuButtonDefaults();
  m_pToolbars->RelayoutVisibleToolbars();
  CNyxApp* app = NyxGetApp();
  ApplyModeToolbars(app ? app->GetActiveDocType() : 0);
  RecalcLayout();
}

void CNyxMainFrame::OnUpdateScan(CCmdUI* pCmdUI) {
  CNyxApp* app = NyxGetApp();
  CNyxScan* scan = app ? app->GetScanner() : nullptr;
  pCmdUI->Enable(scan && scan->IsAvailable() && app->IsCommandEnabled(pCmdUI->m_nID));
}

void CNyxMainFrame::OnScanSelectSource() {
  CNyxApp* app = NyxGetApp();
  CNyxScan* scan = app ? app->GetScanner() : nullptr;
  if (!scan || !scan->IsAvailable()) return;
  // The first use loads the library; a library that does not start leaves
  // the scanner unavailable, and that use is told so all the same.
  if (scan->SelectSource() == 0)
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_ERROR_SCAN", "Scanning failed."), MB_OK);
}

void CNyxMainFrame::OnScanAcquire() {
  CNyxApp* app = NyxGetApp();
  CNyxScan* scan = app ? app->GetScanner() : nullptr;
  if (!scan || !scan->IsAvailable()) return;
  char name[MAX_PATH] = {};
  PanMakeTmpName(name);
  bool ok = name[0] && scan->Acquire(name) != 0;
  struct stat st {};
  if (ok) ok = ::stat(name, &st) == 0 && st.st_size > 0;
  if (!ok) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_ERROR_SCAN", "Scanning failed."), MB_OK);
    if (name[0]) ::DeleteFileA(name);
    return;
  }
  app->OnNewChild();
  CMDIChildWnd* child = MDIGetActive();
  auto* doc = child ? dynamic_cast<CNyxDoc*>(child->GetActiveDocument()) : nullptr;
  if (!doc) {
    ::DeleteFileA(name);
    return;
  }
  CNyxDocTemplate* tmpl = app->GetViewTemplate();
  int counter = tmpl ? (int)tmpl->m_nUntitledCount : 0;
  CString title;
  title.Format("%s%d", (LPCSTR)CTranslationUtils::sTranslate("AFX_IDS_UNTITLED", "Untitled"), counter);
  if (tmpl) ++tmpl->m_nUntitledCount;
  doc->SetTitleOverride(title);
  child->UpdateWindow();
  app->OpenDocumentFile(name);
  // The open empties the document first, its title override too: the scan
  // keeps its own title, not the temporary file's name.
  doc->SetTitleOverride(title);
  doc->SetTitle(title);
  doc->m_nPromptOnClose = 1;
  doc->m_nTempFile = 1;
}

// ---- mode toolbars and status layout ---------------------------------------------------

int CNyxMainFrame::ShowModeToolbars(int mode) {
  int previous = m_nModeToolbars;
  m_nModeToolbars = mode == -1 ? !m_nModeToolbars : (mode != 0);
  CNyxApp* app = NyxGetApp();
  ApplyModeToolbars(app ? app->GetActiveDocType() : 0);
  return previous;
}

void CNyxMainFrame::ApplyModeToolbars(int kind) {
  if (m_pToolbars) {
    bool view = false, compare = false, markup = false, thumb = false, view3D = false, markup3D = false, pdf = false;
    bool noDocument = false;
    if (m_nModeToolbars) {
      CMDIChildWnd* child = MDIGetActive();
      CNyxView* active = ActiveNyxView(child);
      bool pdfViewer = IsExchangePdfView(active);
      switch (kind) {
        case 0: break;
        case 1: view = true, pdf = pdfViewer; break;
        case 2:
        case 8: compare = true; break;
        case 3: view = markup = true, pdf = pdfViewer; break;
        case 5: thumb = true; break;
        case 6: view3D = true; break;
        case 7: view3D = markup3D = true; break;
        default: noDocument = true; break;
      }
    }
    auto cmd = [](bool on) { return on ? SW_SHOW : 0; };
    m_pToolbars->ShowViewToolbars(cmd(view), 0);
    m_pToolbars->ShowCompareToolbars(cmd(compare), 0);
    m_pToolbars->ShowMarkupToolbars(cmd(markup), 0);
    m_pToolbars->ShowThumbnailToolbar(cmd(thumb), 0);
    m_pToolbars->Show3DViewToolbars(cmd(view3D), 0);
    m_pToolbars->Show3DMarkupToolbars(cmd(markup3D), 0);
    m_pToolbars->ShowPdfToolbar(cmd(pdf), 0);
    if (noDocument) m_pToolbars->ShowPlainViewToolbars(SW_SHOW, 0);
    if (GetSafeHwnd()) RecalcLayout();
  }
  bool timer = true;
  switch (kind) {
    case 2:
    case 8: SetCompareStatusLayout(), timer = false; break;
    case 5: SetThumbnailStatusLayout(), timer = false; break;
    case 6:
    case 7: SetViewStatusLayout(), timer = false; break;
    default: SetViewStatusLayout(); break;
  }
  if (!GetSafeHwnd()) return;
  if (timer && !m_bCursorTimer) m_bCursorTimer = SetTimer(kCursorTimer, 250, nullptr) != 0;
  else if (!timer && m_bCursorTimer) {
    KillTimer(kCursorTimer);
    m_bCursorTimer = FALSE;
  }
  m_wndStatusBar.PlaceButtons();
}

// ---- status bar -------------------------------------------------------------------------

int CNyxMainFrame::GetStatusCharWidth() {
  if (!m_wndStatusBar.GetSafeHwnd()) return 10;
  CClientDC dc(&m_wndStatusBar);
  if (!dc.GetSafeHdc()) return 10;
  CFont* font = m_wndStatusBar.GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  int a = (int)(tm.tmAveCharWidth * 1.25);
  return a > 0 ? a : 10;
}

int CNyxMainFrame::ApplyStatusLayout(int layout, const int* widths, int count) {
  if (m_nStatusLayout == layout) return 1;
  if (!m_wndStatusBar.GetSafeHwnd()) return 0;
  std::vector<UINT> ids((size_t)count + 1, 0);
  if (!m_wndStatusBar.SetIndicators(ids.data(), count + 1)) return 0;
  int a = GetStatusCharWidth();
  for (int i = 0; i < count; ++i) m_wndStatusBar.SetPaneInfo(i, 0, SBPS_NORMAL, widths[i] * a);
  m_wndStatusBar.SetPaneInfo(count, 0, SBPS_STRETCH, 2048);
  m_nStatusLayout = layout;
  m_wndStatusBar.PlaceButtons();
  return 1;
}

int CNyxMainFrame::SetViewStatusLayout() {
  static const int widths[] = {2, 2, 12, 25, 5, 9, 13, 10, 20};
  return ApplyStatusLayout(kStatusView, widths, 9);
}

int CNyxMainFrame::SetCompareStatusLayout() {
  static const int widths[] = {2, 14, 20, 5, 9, 12, 10};
  return ApplyStatusLayout(kStatusCompare, widths, 7);
}

int CNyxMainFrame::SetThumbnailStatusLayout() {
  static const int widths[] = {2, 2, 15, 27, 12, 10, 15};
  return ApplyStatusLayout(kStatusThumbnail, widths, 7);
}

void CNyxMainFrame::SetPane(int pane, LPCSTR text) {
  if (!m_wndStatusBar.GetSafeHwnd() || pane < 0 || pane >= m_wndStatusBar.GetCount()) return;
  if (m_wndStatusBar.GetPaneText(pane) != text) m_wndStatusBar.SetPaneText(pane, text);
}

CString CNyxMainFrame::GetStatusPaneText(int pane) const {
  if (!m_wndStatusBar.GetSafeHwnd() || pane < 0 || pane >= m_wndStatusBar.GetCount()) return CString();
  return m_wndStatusBar.GetPaneText(pane);
}

void CNyxMainFrame::ShowStatusBar(bool show) {
  if (!m_wndStatusBar.GetSafeHwnd()) return;
  m_wndStatusBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
  RecalcLayout();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CNyxMainFrame::ClearStatusPanes() {
  int last = m_nStatusLayout == kStatusView ? 9 : 7;
  for (int i = 0; i <= last; ++i) SetPane(i, "");
}

CString CNyxMainFrame::FormatZoomText(long zoom) {
  CString text;
  if (zoom != 0) text.Format("%lu%%", (unsigned long)zoom / 1000);
  return text;
}

CString CNyxMainFrame::FormatPageText(UINT page, int count) {
  CString text;
  if (page == 0) return text;
  if (count < 1) text.Format("pg %u", page);
  else text.Format("pg %u/%d", page, count);
  return text;
}

CString CNyxMainFrame::FormatSizeText(long size) {
  CString text;
  text.Format("%lu bytes", (unsigned long)(uint32_t)size);
  return text;
}

CString CNyxMainFrame::FormatDateText(long date) {
  time_t t = (time_t)(uint32_t)date;
  struct tm local {};
  char buffer[32] = {};
  if (!localtime_r(&t, &local) || !strftime(buffer, sizeof buffer, "%Y/%m/%d", &local)) return CString();
  return CString(buffer);
}

void CNyxMainFrame::UpdateStatusBar(int clear) {
  CNyxApp* app = NyxGetApp();
  if (app && app->IsBusy()) return;
  CMDIChildWnd* child = MDIGetActive();
  if (!child) {
    for (int i = 0; i <= 5; ++i) SetPane(i, "");
    return;
  }
  CView* view = child->GetActiveView();
  if (auto* nyxView = dynamic_cast<CNyxView*>(view)) UpdateViewStatus(clear, nyxView);
  else if (dynamic_cast<CComView*>(view)) UpdateCompareStatus(clear, view);
  else ClearStatusPanes();
}

void CNyxMainFrame::UpdateViewStatus(int clear, CNyxView* view) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  const PAN_CtlFileInfo* info = view ? &view->GetFileInfo() : nullptr;
  CNyxDoc* doc = view ? dynamic_cast<CNyxDoc*>(view->GetDocument()) : nullptr;
  if (clear || !doc || !control || !control->GetSafeHwnd() || info->nType == 0) {
    ClearStatusPanes();
    return;
  }
  SetPane(0, "");
  SetPane(1, "");
  SetPane(2, doc->GetFileName());
  if (m_nStatusLayout != kStatusView) return;
  char desc[sizeof info->szDesc + 1] = {};
  memcpy(desc, info->szDesc, sizeof info->szDesc);
  SetPane(3, desc);
  SetPane(4, FormatZoomText(control->GetZoom(2)));
  SetPane(5, FormatPageText(control->GetPage(), control->GetNumPages()));
  SetPane(6, FormatSizeText(info->nSize));
  SetPane(7, FormatDateText(info->nDate));
  UpdateCursorPane();
}

void CNyxMainFrame::UpdateCompareStatus(int clear, CView* shown) {
  auto* view = dynamic_cast<CComView*>(shown);
  IComDocument* doc = view ? view->GetComDocument() : nullptr;
  PAN_CtlFileInfo info{};
  CString name;
  UINT page = 0;
  int pages = 0;
  long zoom = 0;
  bool write = false;
  if (view && view->Is3DCompare()) {
    if (m_pToolbars) m_pToolbars->UpdateUcsCombo(view);
    C3DComControl* control = view->Get3DControl();
    int side = view->GetActiveCompareSide();
    if (control && control->GetSafeHwnd()) control->GetDocumentInfo(info);
    write = !clear && doc && control && side != 2 && info.nType != 0 && !view->HasBothNodeSets();
    if (write) {
      name = doc->GetSideFilePath(side == 0);
      name = name.Mid(std::max(name.ReverseFind('/'), name.ReverseFind('\\')) + 1);
      zoom = control->GetZoom(2);
      // The second model's page is its own, not the control's.
      page = side == 0 ? control->GetPage() : (UINT)std::max<int>(info.Insert.nPage, 1);
      pages = side == 0 ? control->GetNumPages() : info.nPages;
    }
  } else if (view) {
    CComControl* control = view->GetActiveSide();
    if (control && control->GetSafeHwnd()) info = view->GetActiveFileInfo();
    write = !clear && doc && control && control != view->GetResultControl() && info.nType != 0;
    if (write) {
      name = GetControlFileName(control).c_str();
      zoom = control->GetZoom(2);
      page = control->GetPage();
      pages = control->GetNumPages();
    }
  }
  if (!write) {
    ClearStatusPanes();
    return;
  }
  SetPane(0, "");
  SetPane(1, name.MakeLower());
  if (m_nStatusLayout != kStatusCompare) return;
  char desc[sizeof info.szDesc + 1] = {};
  memcpy(desc, info.szDesc, sizeof info.szDesc);
  SetPane(2, desc);
  SetPane(3, FormatZoomText(zoom));
  SetPane(4, FormatPageText(page, pages));
  SetPane(5, FormatSizeText(info.nSize));
  SetPane(6, FormatDateText(info.nDate));
}

void CNyxMainFrame::UpdateCursorPane() {
  if (m_nStatusLayout != kStatusView) return;
  CMDIChildWnd* child = MDIGetActive();
  CNyxView* view = ActiveNyxView(child);
  CNyxApp* app = NyxGetApp();
  int kind = app ? app->GetActiveDocType() : 0;
  if (!view || view->GetFileInfo().nType == 0 || !(kind == 1 || kind == 3 || kind == 6 || kind == 7)) return;
  CDOLVControl* control = view->GetViewControl();
  HWND window = control ? control->GetSafeHwnd() : nullptr;
  if (!window) return;
  POINT pt{};
  ::GetCursorPos(&pt);
  ::ScreenToClient(window, &pt);
  RECT client{};
  ::GetClientRect(window, &client);
  if (!::PtInRect(&client, pt)) {
    SetPane(8, "");
    return;
  }
  if (kind == 6 || kind == 7) {
    SetPane(8, "");
    return;
  }
  tagPAN_Point world{(double)pt.x, (double)pt.y, 0};
  control->ClientToWorld(world);
  CString text;
  switch (view->GetFileInfo().nType) {
    case 1: text.Format("[%d, %d]", (int)world.x, (int)world.y); break;
    case 2:
      view->GetCalibration().Apply(world.x, world.y);
      text.Format("[%.3lg, %.3lg]", world.x, world.y);
      break;
    default: text.Format("[%d, %d]", (int)pt.x, (int)pt.y); break;
  }
  SetPane(8, text);
}

// ---- menus -----------------------------------------------------------------------------

CMenu* CNyxMainFrame::FindMenuContaining(CMenu* menu, int id, unsigned* position) {
  if (position) *position = (unsigned)-1;
  if (!menu || !menu->GetSafeHmenu()) return nullptr;
  int count = menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    CMenu* popup = menu->GetSubMenu(i);
    if (!popup) continue;
    if (IndexOfCommand(popup, id) >= 0) {
      if (position) *position = (unsigned)i;
      return menu;
    }
    if (CMenu* found = FindMenuContaining(popup, id, position)) return found;
  }
  return nullptr;
}

int CNyxMainFrame::IndexOfCommand(CMenu* menu, int id) {
  if (!menu || !menu->GetSafeHmenu()) return -1;
  int count = menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i)
    if ((int)menu->GetMenuItemID(i) == id) return i;
  return -1;
}

void CNyxMainFrame::UpdateMenuState() {
  CMDIChildWnd* child = MDIGetActive();
  auto* doc = child ? dynamic_cast<CNyxDoc*>(child->GetActiveDocument()) : nullptr;
  CNyxView* view = ActiveNyxView(child);
  if (!doc || !view) return;
  const PAN_CtlFileInfo& info = view->GetFileInfo();
  int type = info.nType;
  CDOLVControl* control = view->GetViewControl();
  int pages = type != 0 && control ? control->GetNumPages() : 1;
  HMENU handle = doc->GetDefaultMenu();
  if (!handle) {
    CNyxApp* app = NyxGetApp();
    if (HMENU bar = app ? app->GetMainMenuHandle() : nullptr) CTranslationUtils::TranslateMenu(CMenu::FromHandle(bar));
    return;
  }
  CMenu* menu = CMenu::FromHandle(handle);
  bool pdf = IsExchangePdfView(view);
  bool busy = control && !control->IsDead() && control->GetStatus() != 0;
  auto rule = [&](int id, bool enabled) {
    unsigned pos = 0;
    if (CMenu* holder = FindMenuContaining(menu, id, &pos))
      holder->EnableMenuItem(pos, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  };
  rule(32030, (type == 1 || type == 2) && !pdf && !busy);
  rule(32114, type >= 1 && type <= 6);
  rule(32110, type >= 1 && type <= 6);
  rule(32100, type == 1 || type == 2);
  rule(32084, type == 1 || (type == 2 && !pdf));
  rule(32104, type == 2 && !pdf);
  bool paging = type >= 1 && type <= 6 && pages != 1;
  rule(32096, paging);
  unsigned pos = 0;
  if (CMenu* holder = FindMenuContaining(menu, 32096, &pos))
    if (CMenu* popup = holder->GetSubMenu((int)pos))
      for (int id : {32095, 32097}) {
        int index = IndexOfCommand(popup, id);
        if (index >= 0) popup->EnableMenuItem((UINT)index, MF_BYPOSITION | MF_ENABLED);
      }
  rule(32117, type == 2 && !busy);
  rule(32082, type != 0);
  BuildToolsMenu(FALSE);
  BuildToolDLLMenu(FALSE);
  if (CNyxApp* app = NyxGetApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
}

// ---- window placement --------------------------------------------------------------------

void CNyxMainFrame::SaveWindowPlacement() {
  if (!GetSafeHwnd()) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!::GetWindowPlacement(m_hWnd, &wp)) return;
  CString text;
  const RECT& r = wp.rcNormalPosition;
  text.Format("%d %d %d %d %d %d %d %d %d %d %d", 12, (int)wp.flags, (int)wp.showCmd, (int)wp.ptMinPosition.x,
              (int)wp.ptMinPosition.y, (int)wp.ptMaxPosition.x, (int)wp.ptMaxPosition.y, (int)r.left, (int)r.top,
              (int)r.right, (int)r.bottom);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString("MainWindow", "Position", text);
}

int CNyxMainFrame::ParsePlacementNumber(const char** p) {
  const char* s = *p;
  while (*s == ' ') ++s;
  long long value = 0;
  bool negative = false;
  for (;;) {
    char c = *s;
    if (!c) break;
    ++s;
    if (c == '-') negative = !negative;
    else if (c >= '0' && c <= '9') value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    else break;  // the character that ends the number is consumed too
  }
  *p = s;
  return (int)(negative ? -value : value);
}

void CNyxMainFrame::ClampToDisplay(RECT* r) {
  if (!r) return;
  long long x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  long long cx = std::max(1, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
  long long cy = std::max(1, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  long long w = std::clamp<long long>((long long)r->right - r->left, 1, cx);
  long long h = std::clamp<long long>((long long)r->bottom - r->top, 1, cy);
  long long left = std::clamp<long long>(r->left, x, x + cx - w);
  long long top = std::clamp<long long>(r->top, y, y + cy - h);
  *r = RECT{(LONG)left, (LONG)top, (LONG)(left + w), (LONG)(top + h)};
}

void CNyxMainFrame::LoadWindowPlacement(WINDOWPLACEMENT* out) {
  if (!out) return;
  int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
  memset(out, 0, sizeof *out);
  out->length = 44;
  out->ptMinPosition = POINT{-1, -1};
  out->ptMaxPosition = POINT{-1, -1};
  out->rcNormalPosition = RECT{50, 0, cx - 50, cy - ::GetSystemMetrics(SM_CYICONSPACING) - 20};
  CWinApp* app = AfxGetApp();
  CString text = app ? app->GetProfileString("MainWindow", "Position", "") : CString();
  const char* p = text;
  if (text.IsEmpty() || ParsePlacementNumber(&p) != 12) {
    out->flags = WPF_SETMINPOSITION;
    out->showCmd = SW_SHOW;
    return;
  }
  out->flags = (UINT)ParsePlacementNumber(&p);
  out->showCmd = (UINT)ParsePlacementNumber(&p);
  if (out->showCmd == SW_SHOWMINIMIZED) out->showCmd = SW_SHOW;
  // A show state the system does not know loads as a normal window, not as
  // a hidden one.
  if (out->showCmd > SW_MAX) out->showCmd = SW_SHOWNORMAL;
  for (int i = 0; i < 4; ++i) ParsePlacementNumber(&p);  // positions are not restored
  LONG* edges[4] = {&out->rcNormalPosition.left, &out->rcNormalPosition.top, &out->rcNormalPosition.right,
                    &out->rcNormalPosition.bottom};
  for (int i = 0; i < 4; ++i) {
    int v = ParsePlacementNumber(&p);
    int limit = (i % 2 == 0) ? cx : cy;
    if (v != -1 && v <= limit) *edges[i] = v;
  }
  ClampToDisplay(&out->rcNormalPosition);
}

// ---- the program's own messages -------------------------------------------------------------

LRESULT CNyxMainFrame::OnOpenDocument(WPARAM w, LPARAM l) {
  CNyxApp* app = NyxGetApp();
  if (!l || !app) return 1;
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  if (!dynamic_cast<CNyxDoc*>(doc) || w == 1) {
    app->OnNewChild();
    child = MDIGetActive();
    if (child) child->MDIMaximize();
    doc = child ? child->GetActiveDocument() : nullptr;
  }
  if (!doc) return 1;
  app->OpenDocumentFile(reinterpret_cast<LPCSTR>(l));
  return 0;
}

// The receiver's buffer of a path request holds MAX_PATH characters; a
// path that does not fit is refused rather than cut.
LRESULT CNyxMainFrame::OnGetConfigPath(WPARAM w, LPARAM l) {
  char* buffer = reinterpret_cast<char*>(l);
  CWinApp* app = AfxGetApp();
  if (!buffer || !app || w > 1) return 1;
  char path[MAX_PATH + 1] = {};
  if (w == 0) {
    const char* profile = app->m_pszProfileName ? app->m_pszProfileName : "";
    if (strlen(profile) >= MAX_PATH) return 1;
    strcpy(path, profile);
  } else if (!PAN_GetModuleDirFile(path, "nyxwinreg.ini") || strlen(path) >= MAX_PATH) {
    return 1;
  }
  memcpy(buffer, path, strlen(path) + 1);
  return 0;
}

LRESULT CNyxMainFrame::OnQueueScript(WPARAM w, LPARAM l) {
  CNyxApp* app = NyxGetApp();
  if (!l || !app) return 1;
  NyxCmdSource source = (w & kNyxQueueFromDocument) ? NyxCmdSource::Document : NyxCmdSource::Internal;
  app->QueueScriptCommands(reinterpret_cast<LPCSTR>(l), nullptr, (w & 1) == 0, source);
  PostMessage(WM_NULL);
  return 0;
}

LRESULT CNyxMainFrame::OnSetStatusText(WPARAM, LPARAM l) {
  if (!l) return 1;
  m_strStatusText = reinterpret_cast<LPCSTR>(l);
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  if ((dynamic_cast<CNyxDoc*>(doc) || dynamic_cast<CComDoc*>(doc)) && m_wndStatusBar.GetSafeHwnd()) {
    m_wndStatusBar.SetMessageText(m_strStatusText);
  }
  return 0;
}

// At most w - 1 characters and the terminating zero; a buffer of less than
// one character is refused.
LRESULT CNyxMainFrame::OnGetStatusText(WPARAM w, LPARAM l) {
  char* buffer = reinterpret_cast<char*>(l);
  if (!buffer || (INT_PTR)w < 1) return 1;
  size_t size = (size_t)w;
  size_t n = std::min((size_t)m_strStatusText.GetLength(), size > 1 ? size - 2 : 0);
  memcpy(buffer, (LPCSTR)m_strStatusText, n);
  buffer[n] = 0;
  buffer[size - 1] = 0;
  return 0;
}

// w is the size of the buffer: a command line that does not fit is cut; a
// buffer of less than one character is refused (0; the answer is 1 after a
// copy).
LRESULT CNyxMainFrame::OnGetCommandLine(WPARAM w, LPARAM l) {
  CWinApp* app = AfxGetApp();
  char* buffer = reinterpret_cast<char*>(l);
  if (!buffer || !app || (INT_PTR)w < 1) return 0;
  const char* line = app->m_lpCmdLine ? app->m_lpCmdLine : "";
  size_t n = std::min(strlen(line), (size_t)w - 1);
  memcpy(buffer, line, n);
  buffer[n] = 0;
  return 1;
}

LRESULT CNyxMainFrame::OnGetProperty(WPARAM w, LPARAM l) {
  CNyxApp* app = NyxGetApp();
  if (!l || !app || (INT_PTR)w < 1) return 0;
  char* buffer = reinterpret_cast<char*>(l);
  // The name is read within the buffer's size only.
  CString name(buffer, (int)strnlen(buffer, (size_t)w));
  return app->GetAutomationProperty(name, buffer, (int)w);
}

LRESULT CNyxMainFrame::OnTrayNotify(WPARAM w, LPARAM l) {
  CNyxApp* app = NyxGetApp();
  if (app && app->IsFeatureDisabled("SystemTray")) return 0;
  return m_trayIcon.OnTrayNotification((unsigned)w, (unsigned)l);
}

// ---- option dialogs ----------------------------------------------------------------------

void CNyxMainFrame::OnUpdateSwitchedCommand(CCmdUI* pCmdUI) {
  CNyxApp* app = NyxGetApp();
  pCmdUI->Enable(app && app->IsCommandEnabled(pCmdUI->m_nID));
}

// ---- file browser ------------------------------------------------------------------------

// The browser's commands are switched by their ids and the "Browse" feature.
static bool BrowseAllowed(UINT id) {
  CNyxApp* app = NyxGetApp();
  return app && app->IsCommandEnabled(id) && !app->IsFeatureDisabled("Browse");
}

bool CNyxMainFrame::CanStepFiles(UINT id) {
  CMDIChildWnd* child = MDIGetActive();
  return BrowseAllowed(id) && child && child->GetActiveView();
}

void CNyxMainFrame::OnUpdateFileBrowse(CCmdUI* pCmdUI) { pCmdUI->Enable(BrowseAllowed(pCmdUI->m_nID)); }

void CNyxMainFrame::OnFileBrowse() {
  if (!BrowseAllowed(ID_FILE_BROWSE) || !m_pBrowseDlg || !m_pBrowseDlg->GetSafeHwnd()) return;
  m_pBrowseDlg->ShowWindow(SW_SHOWNOACTIVATE);
  m_pBrowseDlg->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CNyxMainFrame::OnUpdateFileNext(CCmdUI* pCmdUI) { pCmdUI->Enable(CanStepFiles(pCmdUI->m_nID)); }

void CNyxMainFrame::OnFileNext() {
  if (CanStepFiles(ID_FILE_NEXT)) StepBrowserFile(1);
}

void CNyxMainFrame::OnFilePrevious() {
  if (CanStepFiles(ID_FILE_PREVIOUS)) StepBrowserFile(-1);
}

void CNyxMainFrame::StepBrowserFile(int step) {
  if (!m_pBrowseDlg || !m_pBrowseDlg->RefreshList(nullptr, FALSE)) return;
  auto* list = static_cast<CListBox*>(m_pBrowseDlg->GetDlgItem(IDC_BROWSE_LIST));
  if (!list) return;
  int count = list->GetCount(), selected = list->GetCurSel(), found = -1;
  if (selected >= 0)
    for (int i = selected + step; i >= 0 && i < count; i += step)
      if (list->GetItemData(i) == 0) {
        found = i;
        break;
      }
  if (found < 0) {
    // Past either end (or nothing selected): warn and start over at the
    // other end.
    ::MessageBeep(MB_ICONWARNING);
    found = step > 0 ? 0 : count - 1;
  }
  list->SetCurSel(found);
  m_pBrowseDlg->OpenSelected();
}

// ---- Help menu dialogs ------------------------------------------------------------------

void CNyxMainFrame::OnHelpFileVersions() {
  CFileVersionDlg dlg(this);
  dlg.DoModal();
}

void CNyxMainFrame::OnHelpChangeLanguage() {
  CLangChangeDlg dlg(this);
  dlg.DoModal();
}

void CNyxMainFrame::OnOptionsClipboard() {
  if (m_pClipboardOptions) m_pClipboardOptions->DoModal();
}

void CNyxMainFrame::OnOptionsToolbars() {
  try {
    CShowToolbarsDlg dlg(this);
    if (dlg.DoModal() == IDOK) {
      CNyxApp* app = NyxGetApp();
      if (INyxGuiManager* gui = app ? app->GetGuiManager() : nullptr) {
        gui->SetLargeIcons(dlg.IsLargeButtons() ? 2 : 0);
        ApplyModeToolbars(app->GetActiveDocType());
      }
    }
  } catch (CMemoryException* e) {
    e->Delete();
    AfxMessageBox(CTranslationUtils::sTranslate("IDP_NO_MEMORY", "Out of memory."), MB_OK);
  }
  RecalcLayout();
}

void CNyxMainFrame::OnOptionsTools() {
  CListToolsDlg dlg(this);
  dlg.DoModal();
}

void CNyxMainFrame::OnOptionsMail() {
  CMailOptionsDlg dlg(this);
  dlg.DoModal();
}

LRESULT CNyxMainFrame::OnClosePopupMenu(WPARAM, LPARAM) {
  CNyxApp* app = NyxGetApp();
  if (INyxGuiManager* gui = app ? app->GetGuiManager() : nullptr) gui->ClosePopupMenu();
  return 0;
}

LRESULT CNyxMainFrame::OnComboCommand(WPARAM w, LPARAM) {
  PostMessage(WM_COMMAND, w, 0);
  return 0;
}

BOOL CNyxMainFrame::GetToolbarButtonToolTipText(CBCGPToolbarButton* button, CString& text) {
  text.Empty();
  if (!button) return TRUE;
  UINT id = button->m_nID;
  auto* dropDown = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, button);
  if (dropDown && GetMenuButtonDefault(id) && dropDown->GetDefaultCommand()) id = dropDown->GetDefaultCommand();
  CString key;
  if (key.LoadString(id)) text = CTranslationUtils::sTranslate(key);
  int lf = text.Find('\n');
  if (lf > 0) text = text.Mid(lf + 1);
  return TRUE;
}

BOOL CNyxMainFrame::OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) {
  if (pMenuPopup) NyxReplaceMarkupMenuItems(pMenuPopup->GetMenuBar(), GetContextMenu(259));
  return TRUE;
}

BOOL CNyxMainFrame::OnSetMenu(HMENU hMenu) {
  CNyxApp* app = NyxGetApp();
  return CBCGPMDIFrameWnd::OnSetMenu(app && !app->GetScriptMode() ? nullptr : hMenu);
}

// The catalogue goes to the toolkit's dialog, which then opens.
void CNyxMainFrame::OnCustomizeToolbar() {
  CNyxApp* app = NyxGetApp();
  INyxGuiManager* gui = app ? app->GetGuiManager() : nullptr;
  if (!gui || !m_pToolbars) return;
  m_pToolbars->RegisterCommands();
  // While the dialog is open the bars are those of the active document.
  if (gui->CreateCustomizeDialog()) {
    ApplyModeToolbars(app->GetActiveDocType());
    RecalcLayout();
  }
}

LRESULT CNyxMainFrame::OnToolbarContextMenu(WPARAM, LPARAM l) {
  CNyxApp* app = NyxGetApp();
  if (!app || !app->GetGuiManager()) return 0;
  CMenu menu;
  if (!menu.LoadMenu(267)) return 0;
  CTranslationUtils::TranslateMenu(&menu);
  CMenu* popup = menu.GetSubMenu(0);
  LRESULT result = popup ? app->TrackPopupMenu(popup->GetSafeHmenu(), (short)LOWORD(l), (short)HIWORD(l), this) : 0;
  menu.DestroyMenu();
  return result;
}

LRESULT CNyxMainFrame::OnToolbarDrop(WPARAM w, LPARAM) {
  auto* dropDown = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, reinterpret_cast<CBCGPToolbarButton*>(w));
  if (!dropDown) return 0;
  UINT fallback = GetMenuButtonDefault(dropDown->m_nID);
  if (fallback && (!dropDown->m_bDefaultCommand || dropDown->GetDefaultCommand() == 0))
    dropDown->SetDefaultCommand(fallback);
  return 0;
}

LRESULT CNyxMainFrame::OnCustomizeClose(WPARAM, LPARAM) {
  CMDIChildWnd* child = MDIGetActive();
  if (m_pToolbars) m_pToolbars->RestoreToolbarControls(child ? child->GetActiveView() : nullptr);
  CNyxApp* app = NyxGetApp();
  ApplyModeToolbars(app ? app->GetActiveDocType() : 0);
  RecalcLayout();
  return 0;
}

// ---- raw DDE execute -------------------------------------------------------------------

// w: the sender's window; l: the command handle. A command of 260
// characters or more (or one that is not text ending within its block) is
// refused without an answer; a command that arrives while the frame is
// disabled is answered negatively and dropped.
LRESULT CNyxMainFrame::OnDdeExecute(WPARAM w, LPARAM l) {
  HWND sender = reinterpret_cast<HWND>(w);
  UINT_PTR handle = 0;
  if (!UnpackDDElParam(WM_DDE_EXECUTE, l, nullptr, &handle) || !handle) return 0;
  HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
  SIZE_T size = ::GlobalSize(block);
  const char* data = size ? static_cast<const char*>(::GlobalLock(block)) : nullptr;
  if (!data) return 0;
  size_t length = strnlen(data, (size_t)size);
  if (length >= (size_t)kDdeCommandLimit || length == (size_t)size) {
    ::GlobalUnlock(block);
    return 0;
  }
  char command[kDdeCommandLimit] = {};
  memcpy(command, data, length);
  ::GlobalUnlock(block);
  bool enabled = IsWindowEnabled() != FALSE;
  if (sender && ::IsWindow(sender))
    ::PostMessage(sender, WM_DDE_ACK, (WPARAM)m_hWnd, PackDDElParam(WM_DDE_ACK, enabled ? DDE_FACK : 0, handle));
  if (!enabled) return 0;
  CNyxApp* app = NyxGetApp();
  if (!app) return 0;
  CString text = command;
  if (app->GetProfileInt("Options", "NEWCHILD", 0) != 0 && text.Left(7) == "[open(\"" && text.GetLength() >= 9) {
    // [open("path")] becomes CHILD NEW;VIEW "path".
    CString quoted = text.Mid(6);
    quoted = quoted.Left(quoted.GetLength() - 2);
    text = "CHILD NEW;VIEW " + quoted;
  }
  app->OnDDECommand(text.GetBuffer());
  text.ReleaseBuffer();
  return 0;
}
