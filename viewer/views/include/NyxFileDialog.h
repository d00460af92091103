// The viewer's file-open dialog, shared by every command that asks for
// files. With OFN_ALLOWMULTISELECT it keeps its own large name buffer.
#pragma once

#include <afxdlgs.h>

#include <vector>

class CNyxFileDialog : public CFileDialog {
 public:
  CNyxFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                 CWnd* parent);

 private:
  std::vector<char> m_names;  // the multi-selection buffer
  char m_szInitialDir[MAX_PATH] = {};
};
