// The file-type detection program: a form with the path to test and the
// type and format name the detection library finds for it.
#pragma once

#include <afxdlgs.h>

namespace typedetect {

constexpr UINT kFormTemplate = 102, kAboutTemplate = 100;

// The form: path to test (1000), tested file (1002), type (1003) and format
// name (1004); Browse (1001) and Detect (1005).
class CSampView : public CDialog {
 public:
  CSampView();
  CString m_path, m_file, m_type, m_format;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDetect();
  void OnBrowse();
};

class CAboutDlg : public CDialog {
 public:
  CAboutDlg() : CDialog(kAboutTemplate) {}
};

// Registers the templates (once).
void RegisterResources();

}  // namespace typedetect
