// Application commands and small shared services: queries about the active
// document, the toolbar builder of the main frame, the symbol folder, the
// file-list filler, help with its on-line fallback and the update rules of
// the application's own commands.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <NyxViewHooks.h>
#include <baseio.h>
#include <uilang.h>

#include <cstring>

namespace {

CDocument* ActiveChildDocument(CWnd* main) {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(main);
  CMDIChildWnd* child = frame && frame->GetSafeHwnd() ? frame->MDIGetActive() : nullptr;
  return child ? child->GetActiveDocument() : nullptr;
}

}  // namespace

BOOL CNyxApp::IsActiveDocEcad() {
  auto* doc = dynamic_cast<CNyxBaseDoc*>(ActiveChildDocument(m_pMainWnd));
  return doc && doc->m_nEcad != 0;
}

BOOL CNyxApp::IsActiveDoc2DVector() {
  auto* doc = dynamic_cast<CNyxBaseDoc*>(ActiveChildDocument(m_pMainWnd));
  return doc && doc->m_nNot2DVector == 0;
}

BOOL CNyxApp::IsActiveViewExchangePDF() {
  CNyxView* view = FindNyxViewOfDoc(ActiveChildDocument(m_pMainWnd));
  return view && (view->IsPdfViewerMode() || NyxGetViewHooks()->IsPdfViewerMode(view));
}

CNyxToolbars* GetNyxToolbars() {
  CWinApp* app = AfxGetApp();
  auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr;
  return frame ? frame->GetToolbars() : nullptr;
}

CString CNyxApp::GetSymbolFolder() {
  CString user = GetProfileString("Markup Options", "USERSYMBOLPATH", "");
  if (GetProfileInt("Markup Options", "SYMBOLAUTOPATH", 1) == 0 && !user.IsEmpty()) return user;
  char module[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, module, sizeof module);
  char folder[MAX_PATH] = {};
  PANsubstitute_dir(folder, module, "symbols");
  return folder;
}

int FillFileList(CWnd* window, LPCSTR pattern, UINT flags, BOOL listBox) {
  if (!window || !window->GetSafeHwnd() || !pattern) return 0;
  UINT add = listBox ? LB_ADDSTRING : CB_ADDSTRING;
  UINT insert = listBox ? LB_INSERTSTRING : CB_INSERTSTRING;
  UINT data = listBox ? LB_SETITEMDATA : CB_SETITEMDATA;
  int count = 0;
  WIN32_FIND_DATAA found{};
  HANDLE h = ::FindFirstFileA(pattern, &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      LRESULT index = window->SendMessage(add, 0, (LPARAM)found.cFileName);
      if (index < 0) continue;
      window->SendMessage(data, (WPARAM)index, 0);
      ++count;
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
  }
  if (flags & 0x10) {
    char drive[MAX_PATH] = {}, folder[MAX_PATH] = {}, all[MAX_PATH] = {};
    PANsplitpath(pattern, drive, folder, nullptr, nullptr);
    PANmakepath(all, drive, folder, "*", ".*");
    int position = 0;
    h = ::FindFirstFileA(all, &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        LRESULT index = window->SendMessage(insert, (WPARAM)position, (LPARAM)found.cFileName);
        if (index < 0) continue;
        window->SendMessage(data, (WPARAM)index, 1);
        ++position;
        ++count;
      } while (::FindNextFileA(h, &found));
      ::FindClose(h);
    }
  }
  return count;
}

void MaximizeMdiChild(CMDIChildWnd* child) {
  if (!child || !child->GetSafeHwnd()) return;
  if (HWND client = ::GetParent(child->GetSafeHwnd())) ::SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)child->GetSafeHwnd(), 0);
}

// The help file when it exists; otherwise the on-line help page of the
// current language, then the English one; the framework's help last.
void CNyxApp::WinHelpInternal(DWORD_PTR data, UINT command) {
  if (m_pszHelpFilePath && direct_f(m_pszHelpFilePath)) {
    CWinApp::WinHelpInternal(data, command);
    return;
  }
  CString page = GetDocsPath("SorvanoOnLineHelp.html");
  if (!page.IsEmpty() && direct_f(page)) {
    OpenHelpPage(page);
    return;
  }
  CString english = GetDocsPath("SorvanoOnLineHelp.html", "en");
  if (english != page && !english.IsEmpty() && direct_f(english)) {
    OpenHelpPage(english);
    return;
  }
  CWinApp::WinHelpInternal(data, command);
}

// The page goes to the browser as a file address.
void CNyxApp::OpenHelpPage(LPCSTR path) {
  m_strLastHelpPage = path ? path : "";
  Report("help: page %s", (LPCSTR)m_strLastHelpPage);
  if (!NyxOpenPageInBrowser(m_strLastHelpPage))
    Report("help: the browser did not start for %s", (LPCSTR)m_strLastHelpPage);
}

void CNyxApp::OnUpdateFileOpen(CCmdUI* pCmdUI) {
  pCmdUI->Enable(IsRecentFileEnabled() && IsCommandEnabled(ID_FILE_OPEN));
}

void CNyxApp::OnUpdateWindowNew(CCmdUI* pCmdUI) {
  if (!IsCommandEnabled(ID_WINDOW_NEW)) {
    pCmdUI->Enable(FALSE);
    return;
  }
  CNyxView* view = FindNyxViewOfDoc(ActiveChildDocument(m_pMainWnd));
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  pCmdUI->Enable(!control || control->IsDead() || control->GetStatus() == 0);
}
