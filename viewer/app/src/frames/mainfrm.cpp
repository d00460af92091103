// The main frame: creation, closing, window placement and the program's own
// messages that need no documents.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <baseio.h>
#include <uilang.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNCREATE(CNyxMainFrame, CBCGPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CNyxMainFrame, CBCGPMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_COMMAND(ID_FILE_EXIT, &CNyxMainFrame::OnFileExit)
  ON_UPDATE_COMMAND_UI(ID_FILE_EXIT, &CNyxMainFrame::OnUpdateFileExit)
  ON_COMMAND(ID_EXIT_APP, &CNyxMainFrame::OnExitApp)
  ON_COMMAND(ID_SHOW_APP, &CNyxMainFrame::OnShowApp)
  ON_MESSAGE(WM_NYX_OPENDOCUMENT, &CNyxMainFrame::OnOpenDocument)
  ON_MESSAGE(WM_NYX_GETCONFIGPATH, &CNyxMainFrame::OnGetConfigPath)
  ON_MESSAGE(WM_NYX_QUEUESCRIPT, &CNyxMainFrame::OnQueueScript)
  ON_MESSAGE(WM_NYX_SETSTATUSTEXT, &CNyxMainFrame::OnSetStatusText)
  ON_MESSAGE(WM_NYX_GETSTATUSTEXT, &CNyxMainFrame::OnGetStatusText)
  ON_MESSAGE(WM_NYX_GETCOMMANDLINE, &CNyxMainFrame::OnGetCommandLine)
  ON_MESSAGE(WM_NYX_GETPROPERTY, &CNyxMainFrame::OnGetProperty)
END_MESSAGE_MAP()

CNyxMainFrame::CNyxMainFrame() = default;

CNyxMainFrame::~CNyxMainFrame() {
  if (m_viewContextMenu.GetSafeHmenu()) m_viewContextMenu.DestroyMenu();
  if (m_treeContextMenu.GetSafeHmenu()) m_treeContextMenu.DestroyMenu();
}

HMENU CNyxMainFrame::GetContextMenu(UINT resource) const {
  if (resource == 16) return m_viewContextMenu.GetSafeHmenu();
  if (resource == 278) return m_treeContextMenu.GetSafeHmenu();
  return nullptr;
}

int CNyxMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  EnableDocking(CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
  // The context menus, loaded and translated once.
  if (m_viewContextMenu.LoadMenu(16)) CTranslationUtils::TranslateMenu(&m_viewContextMenu);
  if (m_treeContextMenu.LoadMenu(278)) CTranslationUtils::TranslateMenu(&m_treeContextMenu);
  return 0;
}

void CNyxMainFrame::OnClose() {
  if (m_lpfnCloseProc || !IsWindowEnabled()) return;
  CNyxApp* app = NyxGetApp();
  // There is no tray icon to go on running in: closing ends the program.
  m_nExitRequested = 1;
  CMDIChildWnd* previous = nullptr;
  for (int step = 0; step < 1000; ++step) {
    CMDIChildWnd* child = MDIGetActive();
    if (!child || child == previous) break;
    previous = child;
    auto* nyxChild = dynamic_cast<CNyxMDIChildWnd*>(child);
    BOOL closed = nyxChild ? nyxChild->CloseChild() : (child->SendMessage(WM_CLOSE), !::IsWindow(child->m_hWnd));
    if (!closed) {  // retried later
      PostMessage(WM_CLOSE);
      return;
    }
  }
  if (m_nExitRequested) {
    SaveWindowPlacement();
    if (app) app->DestroyPopupMenu();
    CBCGPMDIFrameWnd::OnClose();
    return;
  }
  ShowWindow(SW_HIDE);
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
  if (!MDIGetActive()) {
    app->OnNewChild();
    if (CMDIChildWnd* child = MDIGetActive()) child->MDIMaximize();
    RecalcLayout();
  }
  SetFocus();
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

LRESULT CNyxMainFrame::OnGetConfigPath(WPARAM w, LPARAM l) {
  char* buffer = reinterpret_cast<char*>(l);
  CWinApp* app = AfxGetApp();
  if (!buffer || !app || w > 1) return 1;
  char path[MAX_PATH] = {};
  if (w == 0) PanStrncpy(path, app->m_pszProfileName, MAX_PATH);
  else PAN_GetModuleDirFile(path, "nyxwinreg.ini");
  PanStrncpy(buffer, path, MAX_PATH);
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
  m_strStatusText = l ? reinterpret_cast<LPCSTR>(l) : "";
  return 0;
}

LRESULT CNyxMainFrame::OnGetStatusText(WPARAM w, LPARAM l) {
  char* buffer = reinterpret_cast<char*>(l);
  int size = (int)w;
  if (!buffer || size < 2) return 0;
  int n = std::min(m_strStatusText.GetLength(), size - 2);
  memcpy(buffer, (LPCSTR)m_strStatusText, (size_t)n);
  buffer[n] = 0;
  buffer[size - 1] = 0;
  return 0;
}

LRESULT CNyxMainFrame::OnGetCommandLine(WPARAM, LPARAM l) {
  CWinApp* app = AfxGetApp();
  if (l && app) strcpy(reinterpret_cast<char*>(l), app->m_lpCmdLine ? app->m_lpCmdLine : "");
  return 1;
}

LRESULT CNyxMainFrame::OnGetProperty(WPARAM w, LPARAM l) {
  CNyxApp* app = NyxGetApp();
  if (!l || !app) return 0;
  char* buffer = reinterpret_cast<char*>(l);
  CString name(buffer);
  return app->GetAutomationProperty(name, buffer, (int)w);
}
