#include <NyxFileDialog.h>

#include <cstring>

CNyxFileDialog::CNyxFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                               LPCSTR filter, CWnd* parent)
    : CFileDialog(openFileDialog, defaultExtension, fileName, flags, filter, parent) {
  if (flags & OFN_ALLOWMULTISELECT) {
    m_names.assign(7800000, 0);
    if (fileName) strncpy(m_names.data(), fileName, m_names.size() - 1);
    m_ofn.lpstrFile = m_names.data();
    m_ofn.nMaxFile = (DWORD)(m_names.size() / 2);
  }
  if (CWinApp* app = AfxGetApp()) {
    CString last = app->GetProfileString("Options", "LastOpenPath", "");
    if (!last.IsEmpty()) {
      strncpy(m_szInitialDir, last, sizeof m_szInitialDir - 1);
      m_ofn.lpstrInitialDir = m_szInitialDir;
    }
  }
}
