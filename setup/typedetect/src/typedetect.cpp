// The detection form: Detect asks the detection library about the path,
// Browse picks the path first.
#include "typedetect.h"

#include <afxrescode.h>
#include <baseio.h>
#include <filetype.h>

#include <mutex>

namespace typedetect {
namespace {
// Runs a dialog that names the type of one file. RegisterResources has to run before a CSampView
// is created, because it registers the template the view is built from. A click reaches OnCommand,
// which passes it to OnDetect or OnBrowse; both work on the member strings, and UpdateData moves
// those to and from the edit boxes.
constexpr int kPath = 1000, kBrowse = 1001, kFile = 1002, kType = 1003, kFormat = 1004, kDetect = 1005;
}

void RegisterResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc form;
    form.caption = "Sample Ferrun Application";
    form.cx = 420;
    form.cy = 220;
    form.items = {{"Button", "Test file....", 1100, BS_GROUPBOX, 6, 4, 408, 60},
                  {"Static", "File", 1101, 0, 14, 26, 40, 20},
                  {"Edit", "", kPath, WS_BORDER | WS_TABSTOP, 56, 24, 250, 22},
                  {"Button", "&Browse...", kBrowse, WS_TABSTOP, 312, 24, 90, 24},
                  {"Button", "File Information", 1102, BS_GROUPBOX, 6, 70, 408, 110},
                  {"Static", "File", 1103, 0, 14, 92, 70, 20},
                  {"Edit", "", kFile, WS_BORDER | ES_READONLY, 90, 90, 312, 22},
                  {"Static", "Type", 1104, 0, 14, 120, 70, 20},
                  {"Edit", "", kType, WS_BORDER | ES_READONLY, 90, 118, 312, 22},
                  {"Static", "dm_format", 1105, 0, 14, 148, 70, 20},
                  {"Edit", "", kFormat, WS_BORDER | ES_READONLY, 90, 146, 312, 22},
                  {"Button", "&Detect", kDetect, BS_DEFPUSHBUTTON | WS_TABSTOP, 312, 188, 90, 26}};
    AfxRegisterDialogTemplate(kFormTemplate, form);
    CDialogTemplateDesc about;
    about.caption = "About Ferrun Automatic file type detection";
    about.cx = 300;
    about.cy = 100;
    about.items = {{"Static", "Ferrun Automatic file type detection Version 1.0", 1110, 0, 10, 10, 280, 20},
                   {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 64, 85, 26}};
    AfxRegisterDialogTemplate(kAboutTemplate, about);
  });
}

CSampView::CSampView() : CDialog(kFormTemplate) {}

void CSampView::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kPath, m_path);
  DDX_Text(pDX, kFile, m_file);
  DDX_Text(pDX, kType, m_type);
  DDX_Text(pDX, kFormat, m_format);
}

BOOL CSampView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // BN_CLICKED sits in the high word and the control id in the low word, so other notifications
  // from the same controls go on to the base class.
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kDetect) {
    OnDetect();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kBrowse) {
    OnBrowse();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CSampView::OnDetect() {
  // Without a window the caller's m_path is used as it stands.
  if (m_hWnd) UpdateData(TRUE);
  // On this return the three results keep the previous file's values, while m_path already holds
  // the rejected path.
  if (direct_f(m_path) != 1) {
    ::MessageBoxA(m_hWnd, "The file does not exist!", "Sample Ferrun Application", MB_OK);
    return;
  }
  CWaitCursor wait;
  // Zeroed buffers make a name that FileType leaves unwritten come out as an empty string.
  char type[260] = {}, format[260] = {};
  FileType(m_path, type, format);
  m_file = m_path;
  m_type = type;
  m_format = format;
  if (m_hWnd) UpdateData(FALSE);
}

void CSampView::OnBrowse() {
  CFileDialog dialog(TRUE, "*.*", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  m_path = dialog.GetPathName();
  // The new path must reach the edit box first: OnDetect starts by reading the boxes back and
  // would otherwise overwrite m_path with the old text.
  if (m_hWnd) UpdateData(FALSE);
  OnDetect();
}

}  // namespace typedetect
