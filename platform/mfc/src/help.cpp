// Help on what the user works in: the application's help command asks the
// windows in turn (the dialog whose Help button sent it, capture, focus, the
// active window and their parents and owners) for their topic, and dialogs
// and property sheets answer with the topic of their template.
#include "pch.h"
#include <afxdlgs.h>
#include <afxpriv.h>
#include "afximpl.h"

namespace {

// The window's parent, or its owner when it has none.
HWND ParentOwner(HWND h) {
  if (!h) return nullptr;
  if (HWND parent = ::GetParent(h)) return parent;
  return ::GetWindow(h, GW_OWNER);
}

// Asks h and the windows above it for help; TRUE once one answered.
BOOL AskUpwards(HWND h) {
  for (int depth = 0; h && depth < 64; ++depth, h = ParentOwner(h))
    if (::SendMessage(h, WM_COMMANDHELP, 0, 0)) return TRUE;
  return FALSE;
}

// The window whose help command the application is running (a button need
// not hold the focus after its click).
thread_local HWND t_helpOrigin = nullptr;

}  // namespace

BOOL AfxRouteHelpCommand(CWnd* pFrom, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID < ID_HELP_INDEX || nID > ID_DEFAULT_HELP) return FALSE;
  if ((UINT)nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI) return FALSE;
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const HWND saved = t_helpOrigin;
  if (!pHandlerInfo && (UINT)nCode == CN_COMMAND) t_helpOrigin = pFrom ? pFrom->GetSafeHwnd() : nullptr;
  const BOOL handled = app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  t_helpOrigin = saved;
  return handled;
}

void CWinApp::OnHelp() {
  // The focus answers first when it is inside the window the command came
  // from (a page of a sheet), else that window.
  const HWND origin = t_helpOrigin, focus = ::GetFocus();
  if (origin && ::IsWindow(origin) && AskUpwards(focus && ::IsChild(origin, focus) ? focus : origin)) return;
  if (AskUpwards(::GetCapture()) || AskUpwards(focus) || AskUpwards(::GetActiveWindow())) return;
  // Nobody knows a topic: the help's contents.
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->SendMessage(WM_COMMAND, ID_DEFAULT_HELP);
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam) {
  if (lParam == 0 && m_nIDHelp != 0) lParam = LPARAM(HID_BASE_RESOURCE + m_nIDHelp);
  if (lParam == 0) return FALSE;
  if (CWinApp* app = AfxGetApp()) app->WinHelp(DWORD_PTR(lParam), HELP_CONTEXT);
  return TRUE;
}

LRESULT CPropertySheet::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
  CPropertyPage* page = GetActivePage();
  return page && page->GetSafeHwnd() ? page->SendMessage(WM_COMMANDHELP, wParam, lParam) : FALSE;
}

BOOL CPropertySheet::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMANDHELP && !FindMessageEntry(GetMessageMap(), message)) {
    *pResult = OnCommandHelp(wParam, lParam);
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
