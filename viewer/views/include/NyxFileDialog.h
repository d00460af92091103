// The viewer's file-open dialog, shared by every command that asks for
// files. With OFN_ALLOWMULTISELECT it keeps its own large name buffer; the
// initial folder is the one last opened from ([Options] LastOpenPath).
#pragma once

#include <afxdlgs.h>

#include <vector>

class CNyxFileDialog : public CFileDialog {
 public:
  // The size of the multi-selection buffer in bytes; the dialog is told half
  // of it, in characters.
  static constexpr size_t kMultiSelectBytes = 7800000;

  CNyxFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                 CWnd* parent);
  ~CNyxFileDialog() override;

 private:
  std::vector<char> m_names;  // the multi-selection buffer
  LPSTR m_pSavedFile = nullptr;  // the framework's buffer it replaced
  DWORD m_nSavedMaxFile = 0;
  char m_szInitialDir[MAX_PATH + 1] = {};
};
