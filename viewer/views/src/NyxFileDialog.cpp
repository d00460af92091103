// The shared file-open dialog: its multi-selection buffer and initial folder.
#include <NyxFileDialog.h>

#include <cstring>

// Opens the file dialog in the last used folder and, for multiple selection, swaps in a larger
// buffer for the names, filled with zeros so that the copied start name stays terminated.
CNyxFileDialog::CNyxFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                               LPCSTR filter, CWnd* parent)
    : CFileDialog(openFileDialog, defaultExtension, fileName, flags, filter, parent) {
  if (flags & OFN_ALLOWMULTISELECT) {
    m_names.assign(kMultiSelectBytes, 0);
    if (fileName) strncpy(m_names.data(), fileName, m_names.size() - 1);
    m_pSavedFile = m_ofn.lpstrFile;
    m_nSavedMaxFile = m_ofn.nMaxFile;
    m_ofn.lpstrFile = m_names.data();
    m_ofn.nMaxFile = (DWORD)(kMultiSelectBytes / 2);
  }
  if (CWinApp* app = AfxGetApp()) {
    CString last = app->GetProfileString("Options", "LastOpenPath", "");
    if (!last.IsEmpty()) {
      strncpy(m_szInitialDir, last, MAX_PATH);
      m_ofn.lpstrInitialDir = m_szInitialDir;
    }
  }
}

// The members die before the CFileDialog base, so its structure must stop pointing into m_names
// first.
CNyxFileDialog::~CNyxFileDialog() {
  if (m_pSavedFile) {
    m_ofn.lpstrFile = m_pSavedFile;
    m_ofn.nMaxFile = m_nSavedMaxFile;
  }
}
