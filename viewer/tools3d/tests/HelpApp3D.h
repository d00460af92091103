// The tests' application with the viewer's help command: ID_HELP goes to
// the framework's help on the window in use, and the help topics it is
// asked to show are kept.
#pragma once

#include <afxres.h>
#include <afxwin.h>

#include <vector>

class CHelpRecordingApp : public CWinApp {
 public:
  explicit CHelpRecordingApp(LPCSTR name) : CWinApp(name) {}
  void WinHelpInternal(DWORD_PTR data, UINT command) override {
    if (command == HELP_CONTEXT) topics.push_back(data);
  }
  std::vector<DWORD_PTR> topics;

  // Clicks the dialog's Help button (57670); answers the topics shown, each
  // as the template number.
  std::vector<UINT> PressHelp(CWnd* dialog) {
    topics.clear();
    CWnd* button = dialog ? dialog->GetDlgItem(ID_HELP) : nullptr;
    if (!button) return {};
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
    std::vector<UINT> shown;
    for (DWORD_PTR t : topics) shown.push_back(UINT(t - HID_BASE_RESOURCE));
    return shown;
  }

  // The viewer's help commands, as its application maps them.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if ((nID == ID_HELP || nID == ID_DEFAULT_HELP) && UINT(nCode) == CN_COMMAND) {
      if (!pHandlerInfo) nID == ID_HELP ? OnHelp() : OnHelpIndex();
      return TRUE;
    }
    return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
};
