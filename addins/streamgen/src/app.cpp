// The generator's application object: checks the command line and runs the
// main dialog.
#include <StreamGenDlg.h>
#include <afxcmn.h>

CSTREAMGENApp::CSTREAMGENApp() = default;

BOOL CSTREAMGENApp::InitInstance() {
  InitCommonControls();
  if (!IsStreamGenCommandLine(m_lpCmdLine)) {
    AfxMessageBox(kStreamGenRefusal, MB_OK);
    return FALSE;
  }
  CWinApp::InitInstance();
  SetRegistryKey("STREAMGEN");
  RegisterStreamGenResources();
  CSTREAMGENDlg dlg;
  m_pMainWnd = &dlg;
  dlg.RunModal();
  m_pMainWnd = nullptr;
  PAN_FreeControls();
  return FALSE;
}
