#include <CvtDlg.h>
#include <DOLVControl.h>
#include <afxdlgs.h>

#include <filesystem>
#include <system_error>

CCvtDlg::CCvtDlg(CWnd* parent, CDOLVControl* control, int mode) : m_pParent(parent), m_pControl(control), m_nMode(mode) {}

INT_PTR CCvtDlg::DoModal() {
  if (m_nMode != CVTDLG_MODE_SAVE || !m_pControl) return IDCANCEL;
  PAN_CtlFileInfo info{};
  try {
    m_pControl->GetFile(info);
  } catch (CDOLVException*) {
    return IDCANCEL;
  }
  if (!info.szFile[0]) return IDCANCEL;
  std::filesystem::path source(info.szFile);
  CString name = source.filename().c_str();
  CFileDialog dlg(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, m_pParent);
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  std::filesystem::path target((LPCSTR)dlg.GetPathName());
  std::error_code ec;
  if (std::filesystem::exists(target, ec) && std::filesystem::equivalent(source, target, ec)) return IDCANCEL;
  if (!std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec) || ec)
    return IDCANCEL;
  m_strSaved = dlg.GetPathName();
  return IDOK;
}
